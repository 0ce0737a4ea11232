// test-servers: postgres
// Leaving the contract box as displayed looks the contract up among the
// conventions and completes the routing, host, domain and processing boxes,
// on both engines; an unknown contract leaves them as they were.

#include "beneficiaries/controleur_choixbenvit.h"
#include "beneficiaries/tests/reponses_test.h"
#include "cards/vitale/formulaire_cartes.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "data/tests/bases_test.h"
#include "data/tests/carte_test.h"
#include "velorand_testing.h"
#include "velorand/utf8_qt.h"

#include <QDir>

using namespace velorand;
using namespace velorand::beneficiaries;
using velorand::beneficiaries::test::PasDeQuestion;

namespace {

// Text4 and Text6 have no "before" field because the loop starts them at D.INIT and HIN in each
// row. An expectation that still shows those two words therefore means the boxes were not written.
struct CasContrat {
  const char* nom;
  // Spliced as is into the insert, so each value carries its own SQL quotes and the order must
  // stay numcontrat, typeaccord, Routage, hote, domaine, attestationpapier.
  const char* convention;  // the mutuelles4 row's values (numcontrat first); null: none
  const char* routage;     // Text3 before leaving Text2
  const char* trt;         // Text5 before
  // Expected Text3, Text4, Text5, Text6, and whether Text4/Text6 are enabled.
  const char *text3, *text4, *text5, *text6;
  bool actives;
};

class RechercheContrat : public ::testing::TestWithParam<data::Moteur> {};

}  // namespace

TEST_P(RechercheContrat, LeContratAfficheCompleteLesBoites) {
  // In the first row the typed dr ends as DR, D.INIT gives way to CONV.FR, HIN to H01 and Trt 01
  // to 00. The second keeps an empty Trt and swaps the typed dr for DX. In the third the blank
  // host and domain end as empty texts. In the last the routing still ends in capitals, though no
  // convention is found.
  const CasContrat table[] = {
      {"convention DRE sans attestation: routage saisi, hôte et domaine de la convention, Trt 00",
       "'99990001', 'N', 'DR', 'H01', 'CONV.FR', '0'", "dr", "01", "DR", "CONV.FR", "00", "H01", true},
      {"attestation exigée: le routage de la convention remplace le saisi",
       "'99990001', 'N', 'DX', 'H02', 'AUTRE.FR', '1'", "dr", "", "DX", "AUTRE.FR", "", "H02", true},
      {"routé par l'AMO: hôte et domaine grisés, Trt gardé",
       "'99990001', 'N', 'RO', ' ', ' ', '0'", "ro", "01", "RO", "", "01", "", false},
      {"contrat inconnu: rien ne change", nullptr, "dr", "01", "DR", "D.INIT", "01", "HIN", true},
  };
  for (const CasContrat& c : table) {
    SCOPED_TRACE(c.nom);
    // Built inside the loop, so a row gets its own workspace and base and can't find the
    // convention of the row before.
    velorand::testing::ContexteEssai essai;
    const velorand::testing::TempWorkspace& ws = essai.espace();
    DialoguesScriptees& boites = essai.boites;
    ContexteApplication& ctx = essai.ctx;
    data::test::application();
    QDir().mkpath(ctx.espace.windows());
    ctx.fichierinilocal = ctx.espace.windows() + QStringLiteral("/vlsoin.ini");
    data::ParametresBases p;
    if (GetParam() == data::Moteur::SQLite)
      p = data::test::parametresSQLite(ws.root());
    else
      p.serveur = data::test::nouvelleBasePostgres();
    ctx.bases = data::BasesDonnees::ouvrir(p);
    ctx.feuille.facfse.datfse = QDate(2026, 6, 15);
    ctx.feuille.saisiefse[0].datesaisie = QStringLiteral("15/06/2026");  // line 0 dated, as the form dates it
    ctx.cartes.positions = cards::PositionsDisposition(2);
    ctx.cartes.vitale = data::test::carteFamille();
    // A general practitioner: the conventions of speciality 1, signed by the AMC itself.
    SSVbloc situation;
    // The list is sized first because assigning by index doesn't grow a QList; index 13 needs at
    // least 14 elements.
    situation.champ = QList<QByteArray>(21);
    situation.champ[13] = "01";
    ctx.cartes.cps.situcps[1] = situation;
    // Same index as the situcps slot filled just above; the two must change together.
    ctx.cartes.cps.situec = 1;
    if (c.convention)
      ctx.bases->executer(
          N("insert into mutuelles4 (numcontrat, typeaccord, Routage, hote, domaine, attestationpapier, specialite, "
            "identsignataire, criteresecondaire) values (%1, 1, '99990001', '')")
              .arg(QString::fromLatin1(c.convention)));
    cards::FormulaireCartesDonnees formulaire(ctx.feuille);
    PasDeQuestion questions;
    ControleurChoixBenvit f(ctx, formulaire, nullptr, questions, ctx.cartes.vitale, QDate(2026, 6, 15));
    f.Charger();
    ModeleChoixBenvit& m = f.modele();
    ASSERT_EQ(m.c(N("Text2")).texte, N("99990001"));
    // The starting texts go in after Charger, so that loading can't overwrite them.
    m.definirTexte(N("Text3"), QString::fromLatin1(c.routage));
    m.definirTexte(N("Text4"), N("D.INIT"));
    m.definirTexte(N("Text5"), QString::fromLatin1(c.trt));
    m.definirTexte(N("Text6"), N("HIN"));
    // The case under test is a contract left as displayed, so nothing may count as modified before
    // Text2 is left. A failed ASSERT ends the whole test, and the remaining rows don't run.
    ASSERT_FALSE(f.etat().compmodifiee);
    m.quitter(N("Text2"));
    EXPECT_EQ(m.c(N("Text3")).texte, QString::fromLatin1(c.text3));
    EXPECT_EQ(m.c(N("Text4")).texte, QString::fromLatin1(c.text4));
    EXPECT_EQ(m.c(N("Text5")).texte, QString::fromLatin1(c.text5));
    EXPECT_EQ(m.c(N("Text6")).texte, QString::fromLatin1(c.text6));
    EXPECT_EQ(m.c(N("Text4")).actif, c.actives);
    EXPECT_EQ(m.c(N("Text6")).actif, c.actives);
    // Holds for the unknown contract too, as does the absence of any dialogue below.
    EXPECT_TRUE(m.c(N("Check2")).visible);
    EXPECT_TRUE(boites.questions().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Moteurs, RechercheContrat, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL));
