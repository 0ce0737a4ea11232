// test-servers: postgres
// The hand-over of the beneficiary's confirmation to the care sheet on both
// engines, case by case: the SNCF prescription of situation 401, maternity,
// free medical care, the complementary health aid, the treating doctor, the
// ALD answer carried over to the typed lines, the patient's draft, the
// secured mode and the member number.

#include "beneficiaries/controleur_choixbenvit.h"
#include "beneficiaries/tests/reponses_test.h"
#include "cards/vitale/formulaire_cartes.h"
#include "cards/vitale/lecture_vitale.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/profil.h"
#include "data/patient.h"
#include "data/tests/bases_test.h"
#include "data/tests/carte_test.h"
#include "velorand_testing.h"

#include <QDir>
#include <QSqlQuery>

#include <functional>
#include "cards/tests/fenetres_vitale_premier.h"
#include "velorand/utf8_qt.h"

using namespace velorand;
using namespace velorand::beneficiaries;
using velorand::beneficiaries::test::DialoguesParTexte;
using velorand::beneficiaries::test::PasDeQuestion;

namespace {

// One case's workstation: its own workspace, bases, card and sheet.
class BancRemise {
 public:
  // The initialisers rely on the declaration order of the members at the end of the class: ctx
  // must be bound before formulaire takes its sheet, and fenetres must exist before lecteur
  // receives it.
  explicit BancRemise(data::Moteur moteur) : formulaire(ctx.feuille), lecteur(ctx, formulaire, fenetres) {
    data::test::application();
    QDir().mkpath(ctx.espace.windows());
    ctx.fichierinilocal = ctx.espace.windows() + QStringLiteral("/vlsoin.ini");
    data::ParametresBases p;
    if (moteur == data::Moteur::SQLite)
      p = data::test::parametresSQLite(ws.root());
    else
      p.serveur = data::test::nouvelleBasePostgres();
    ctx.bases = data::BasesDonnees::ouvrir(p);
    ctx.feuille.facfse.datfse = QDate(2026, 6, 15);
    ctx.feuille.saisiefse[0].datesaisie = QStringLiteral("15/06/2026");  // line 0 dated, as the form dates it
    ctx.feuille.facfse.tpamo = QStringLiteral("N");
    ctx.feuille.facfse.tpcomp = QStringLiteral("N");
    ctx.cartes.positions = cards::PositionsDisposition(2);
    ctx.cartes.vitale = data::test::carteFamille();
    ctx.cartes.praticien.categoriepraticien = QStringLiteral("M");
    ctx.cartes.praticien.idpscourant = 7;
    // Eight elements, so that indexes 5 and 6 exist. They hold the practitioner's name and first
    // name, which the treating doctor case matches against DUPONT/JEANNE.
    ctx.cartes.cps.bloc1cps.champ = QList<QByteArray>(8);
    ctx.cartes.cps.bloc1cps.champ[5] = "DUPONT";
    ctx.cartes.cps.bloc1cps.champ[6] = "Jeanne";
    // The one convention row that the cases start from. Its typeaccord is T; the case on service
    // 11 turns it into N before confirming.
    ctx.bases->executer(N("insert into mutuelles4 (numcontrat, typecontrat, typeconvention, criteresecondaire, "
                          "typeaccord, Routage, oper) values ('99990001', 2, 'MU', 'CRIT1', 'T', 'RO', 'OPER1')"));
    // Default answer for a question containing ACCIDENT. The cases append their own rules with <<,
    // which keeps this one; assigning a new list would lose it.
    boites.regles = {{N("ACCIDENT"), Dialogues::Non}};
  }

  // The situation code and ALD code of Emma's AMO period.
  void periode(const char* situation, const char* ald = "0") {
    ctx.cartes.vitale.benef[0].percc[0].codesitu = QString::fromLatin1(situation);
    ctx.cartes.vitale.benef[0].percc[0].codeald = QString::fromLatin1(ald);
  }
  // Called from a case's preparation, it gives the confirmation a row to match, so the patient is
  // updated rather than created. The returned identifier links the doctors and drafts that the
  // case inserts.
  qint32 patientExistant() { return data::CreerPatient(*ctx.bases, ctx.cartes.vitale, 1, {}); }
  void ligne(int i, const char* acte) {
    ctx.feuille.saisiefse[static_cast<std::size_t>(i)].datesaisie = QStringLiteral("15/06/2026");
    ctx.feuille.saisiefse[static_cast<std::size_t>(i)].prestasaisie = QString::fromLatin1(acte);
  }
  // Searches for a fragment in the texts of the dialogues shown so far. The match is
  // case-sensitive, and the fragment is read as UTF-8 so that accents compare correctly.
  bool demande(const char* extrait) const {
    for (const QString& t : boites.textes)
      if (t.contains(QString::fromUtf8(extrait))) return true;
    return false;
  }

  // OK on Emma's line, the card applied (the patient row updated, or created
  // when none matches), then the hand-over.
  std::optional<ResultatChoixBenvit> confirmer() {
    // The controller is built here and not in the constructor, so that it sees the card, base and
    // parameters as the case prepared them.
    ControleurChoixBenvit f(ctx, formulaire, nullptr, questions, ctx.cartes.vitale, QDate(2026, 6, 15));
    f.Charger();
    f.modele().definirValeur(QStringLiteral("Option4"), 1);
    // Runs after Option4 is set and before Valider, so a case can still change the choice's boxes;
    // the ALD case sets Option3 here.
    if (avantOK) avantOK(f.modele());
    std::optional<ResultatChoixBenvit> r = f.Valider();
    if (!r) return r;
    cards::vitale::ChoixBeneficiaireVitale choix(lecteur, formulaire);
    // Creation is tested before update, so it wins if both flags are set; with neither, the
    // patient row is left alone.
    const cards::vitale::DecisionPatient d = r->creerpatient ? cards::vitale::DecisionPatient::Creer
                                      : r->majpatient ? cards::vitale::DecisionPatient::MettreAJour
                                                      : cards::vitale::DecisionPatient::Aucune;
    // The result counts beneficiaries from 1 and valider from 0: beneficiary 1 is passed as 0. An
    // empty result here or from Valider fails the case at the ASSERT in the loop. The pointer to
    // cc refers into r, which must stay alive during the call.
    if (!choix.valider(r->beneficiaire - 1, r->carte, d, &r->facfse.cc)) return std::nullopt;
    // Comes last because it works from the patient row that valider has just updated or created.
    // The callback only records the draft codes, so the cases can check which drafts would be
    // reloaded.
    AppliquerConfirmation(ctx, formulaire, *r, [this](qint32 code) { recharges << code; });
    return r;
  }

  // Declared before essai, which receives its address, and so destroyed after it.
  DialoguesParTexte boites;
  velorand::testing::ContexteEssai essai{{.dialogues = &boites}};
  const velorand::testing::TempWorkspace& ws = essai.espace();
  ContexteApplication& ctx = essai.ctx;
  cards::FormulaireCartesDonnees formulaire;
  cards::vitale::test::FenetresVitalePremierBeneficiaire fenetres;
  cards::vitale::LecteurVitale lecteur;
  PasDeQuestion questions;
  // Draft codes in the order the hand-over asked for them; empty means that no reload was
  // requested.
  QList<qint32> recharges;
  std::function<void(ModeleChoixBenvit&)> avantOK;  // the choice's boxes set before OK
};

// preparer runs on a fresh bench before the confirmation, verifier after it with the confirmed
// result. State to be proved cleared or kept has to be planted in preparer.
struct CasRemise {
  const char* nom;
  std::function<void(BancRemise&)> preparer;
  std::function<void(BancRemise&, const ResultatChoixBenvit&)> verifier;
};

class RemiseFeuille : public ::testing::TestWithParam<data::Moteur> {};

}  // namespace

TEST_P(RemiseFeuille, ParCas) {
  using F = BancRemise;
  // Returns -1 when the box has no entry, which tells a box never written or removed from one set
  // to 0. The verifier lambdas capture this helper by reference, so it must be declared before the
  // table.
  auto cases = [](F& t, const char* nom) { return t.formulaire.cases.value(N(nom), -1); };
  const CasRemise table[] = {
      {"auxiliaire en situation 401, prescription SNCF",
       [](F& t) {
         t.ctx.cartes.praticien.categoriepraticien = N("A");
         t.periode("0401");
         // Appended to the default rules; the fragment has to appear in the question's text for
         // the answer to apply.
         t.boites.regles << qMakePair(N("médecin SNCF"), Dialogues::Oui);
       },
       [&](F& t, const ResultatChoixBenvit&) {
         EXPECT_TRUE(t.demande(" Attention Situation 401 hors ALD\n\rLa prescription a-t-elle été établie"));
         EXPECT_EQ(cases(t, "Check5"), 1);
         EXPECT_TRUE(t.formulaire.inactives.value(N("Check5")));
       }},
      {"auxiliaire en situation 401, autre prescripteur",
       [](F& t) {
         t.ctx.cartes.praticien.categoriepraticien = N("B");
         t.periode("0401");
         t.boites.regles << qMakePair(N("médecin SNCF"), Dialogues::Non);
         // Ticked beforehand, so the 0 expected below shows that the answer No clears the box;
         // without this it could not be told from a box that was off already.
         t.formulaire.cases[N("Check5")] = 1;
       },
       [&](F& t, const ResultatChoixBenvit&) {
         EXPECT_EQ(cases(t, "Check5"), 0);
         EXPECT_FALSE(t.formulaire.inactives.value(N("Check5")));
       }},
      {"médecin en situation 401: pas de question SNCF",
       [](F& t) { t.periode("0401"); },
       [&](F& t, const ResultatChoixBenvit& r) {
         // Same situation 0401 as the two cases above, but with category M from the constructor:
         // the category alone decides whether the question is put.
         EXPECT_FALSE(t.demande("SNCF"));
         EXPECT_EQ(cases(t, "Check5"), -1);
         // The rest of the hand-over: no accident (page 1), secured mode, member number.
         EXPECT_EQ(t.formulaire.onglet, 1);
         EXPECT_EQ(t.formulaire.caseFeuille(N("Check1(0)")), 0);
         EXPECT_EQ(t.ctx.feuille.facfse.accfse, N("N"));
         EXPECT_EQ(cases(t, "mdfse(0)"), 1);
         // The fallback text makes a missing noadh entry fail even when the contract's member
         // number is empty.
         EXPECT_EQ(t.formulaire.textes.value(N("noadh"), N("<aucun>")), r.contrat.adherent);
       }},
      {"situation de maternité",
       [](F& t) { t.periode("0405"); },
       [&](F& t, const ResultatChoixBenvit&) {
         // Page 0 here, against page 1 in the ordinary case above.
         EXPECT_EQ(t.formulaire.onglet, 0);
         EXPECT_EQ(cases(t, "mater"), 1);
       }},
      {"soins médicaux gratuits acceptés",
       [](F& t) {
         t.periode("0405");
         // The situation is still 0405, as in the maternity case; these three values of the
         // insured person are what bring up the free care question.
         t.ctx.cartes.vitale.assure.regime = N("08");
         t.ctx.cartes.vitale.assure.caisse = N("835");
         t.ctx.cartes.vitale.assure.centre = N("0300");
         t.boites.regles << qMakePair(N("soins médicaux gratuits"), Dialogues::Ok);
       },
       [&](F& t, const ResultatChoixBenvit&) {
         EXPECT_EQ(t.formulaire.onglet, 0);
         EXPECT_EQ(cases(t, "CheckSMG"), 1);
         EXPECT_EQ(cases(t, "mater"), -1);  // nothing follows free care
       }},
      {"soins médicaux gratuits refusés",
       [](F& t) {
         t.periode("0405");
         t.ctx.cartes.vitale.assure.regime = N("08");
         t.ctx.cartes.vitale.assure.caisse = N("835");
         t.ctx.cartes.vitale.assure.centre = N("0300");
         t.boites.regles << qMakePair(N("soins médicaux gratuits"), Dialogues::Annuler);
       },
       [&](F& t, const ResultatChoixBenvit&) {
         EXPECT_TRUE(t.demande("Le patient entre dans le cadre des soins médicaux gratuits"));
         EXPECT_EQ(t.formulaire.onglet, 1);
         EXPECT_EQ(cases(t, "CheckSMG"), -1);
         // A refusal doesn't fall back on maternity: with the same 0405 the box stays without an
         // entry and the sheet opens on page 1.
         EXPECT_EQ(cases(t, "mater"), -1);
       }},
      {"aide à la complémentaire par le service AMO 11",
       [](F& t) {
         t.ctx.cartes.praticien.categoriepraticien = N("R");
         t.ctx.cartes.vitale.benef[0].codeservice = N("11");
         // No where clause is needed, since the constructor's insert is the row this case means to
         // change.
         t.ctx.bases->executer(N("update mutuelles4 set typeaccord = 'N'"));
       },
       [&](F& t, const ResultatChoixBenvit&) {
         EXPECT_TRUE(t.ctx.feuille.facfse.aideacquiscomp);
         // The constructor set tpamo to N, so O can only come from the confirmation.
         EXPECT_EQ(t.ctx.feuille.facfse.tpamo, N("O"));
       }},
      {"sans aide à la complémentaire",
       [](F& t) {
         t.ctx.cartes.praticien.categoriepraticien = N("R");
         // Left over on purpose from an earlier sheet; the hand-over must reset the flag and not
         // merely leave it unset.
         t.ctx.feuille.facfse.aideacquiscomp = true;
       },
       [&](F& t, const ResultatChoixBenvit&) { EXPECT_FALSE(t.ctx.feuille.facfse.aideacquiscomp); }},
      {"le praticien est le médecin traitant déclaré",
       [](F& t) {
         const qint32 id = t.patientExistant();
         // The stored form is name/first name. The card says Jeanne and the row JEANNE, so the
         // match must not depend on case.
         t.ctx.bases->executer(N("update patient set Convention = 'DUPONT/JEANNE' where identifiant = ?"), {id});
       },
       [&](F& t, const ResultatChoixBenvit&) {
         EXPECT_EQ(cases(t, "Checkjemt"), 1);
         EXPECT_EQ(cases(t, "Checkdeclmt"), -1);
       }},
      {"un autre médecin traitant déclaré",
       [](F& t) {
         const qint32 id = t.patientExistant();
         // The blanks around both names are deliberate: the form is expected to receive MARTIN and
         // Paul trimmed.
         t.ctx.bases->executer(N("insert into confrere (identconfrere, nom, prenom) values (3, ' MARTIN ', 'Paul ')"));
         t.ctx.bases->executer(N("insert into confrere (identconfrere, nom, prenom) values (4, 'ANCIEN', 'Luc')"));
         // A decoy, inserted first: taking the patient's first linked doctor would give ANCIEN.
         // The next row, whose TRT carries a trailing blank, is the one that must be picked.
         t.ctx.bases->executer(N("insert into medtraitant (identgene, identconfrere, convention) values (?, 4, 'ORI')"),
                               {id});
         t.ctx.bases->executer(N("insert into medtraitant (identgene, identconfrere, convention) values (?, 3, 'TRT ')"),
                               {id});
         t.formulaire.cases[N("Checkjemt")] = 1;
       },
       [&](F& t, const ResultatChoixBenvit&) {
         EXPECT_EQ(cases(t, "Checkdeclmt"), 1);
         EXPECT_EQ(t.formulaire.textes.value(N("nomoriente")), N("MARTIN"));
         EXPECT_EQ(t.formulaire.textes.value(N("prenomoriente")), N("Paul"));
       }},
      {"aucun médecin traitant: le parcours est remis à zéro",
       [](F& t) {
         // Leftovers of a previous patient. With no treating doctor found, both entries must be
         // removed altogether, hence -1 and not 0 below.
         t.formulaire.cases[N("Checkjemt")] = 1;
         t.formulaire.textes[N("nomoriente")] = N("ANCIEN");
       },
       [&](F& t, const ResultatChoixBenvit&) {
         EXPECT_EQ(cases(t, "Checkjemt"), -1);
         EXPECT_FALSE(t.formulaire.textes.contains(N("nomoriente")));
       }},
      {"réponse ALD reportée sur les lignes déjà saisies",
       [](F& t) {
         // A code other than 0 is needed here: the next case, with 0, is never asked about
         // carrying the answer over.
         t.periode("0100", "4");
         for (int i = 0; i < 5; ++i) t.ligne(i, "C");
         t.ligne(6, "C");  // after the empty line 5
         t.avantOK = [](ModeleChoixBenvit& m) { m.definirValeur(N("Option3"), 1); };
         t.boites.regles << qMakePair(N("reporter le choix ald"), Dialogues::Oui);
       },
       [&](F& t, const ResultatChoixBenvit&) {
         EXPECT_EQ(t.ctx.feuille.facfse.aldfse, N("O"));
         for (int i = 0; i < 5; ++i) EXPECT_EQ(t.ctx.feuille.saisiefse[static_cast<std::size_t>(i)].ald, N("O")) << i;
         EXPECT_EQ(t.ctx.feuille.saisiefse[6].ald, QString());
       }},
      {"code ALD 0: pas de report",
       [](F& t) {
         t.periode("0100", "0");
         t.ligne(0, "C");
       },
       [&](F& t, const ResultatChoixBenvit&) {
         EXPECT_FALSE(t.demande("reporter le choix ald"));
         EXPECT_EQ(t.ctx.feuille.saisiefse[0].ald, QString());
       }},
      {"brouillon du patient rechargé",
       [](F& t) {
         t.ctx.parametres.brouillonsactifs = 1;
         const qint32 id = t.patientExistant();
         // Draft 42 belongs to practitioner 7, the current one in the constructor, and draft 43 to
         // practitioner 8. Both are for the same patient, so the expected list of 42 alone shows
         // that the practitioner is part of the search.
         t.ctx.bases->executer(
             N("insert into brouillon_DES (SDES_CODE, SDES_CODE_PRATICIEN, SDES_NOPATIENT) values (42, 7, ?)"), {id});
         t.ctx.bases->executer(
             N("insert into brouillon_DES (SDES_CODE, SDES_CODE_PRATICIEN, SDES_NOPATIENT) values (43, 8, ?)"), {id});
       },
       [&](F& t, const ResultatChoixBenvit& r) {
         EXPECT_TRUE(r.brouillon);
         EXPECT_EQ(t.recharges, QList<qint32>{42});
       }},
      {"gestion des brouillons autre que 1: rien n'est rechargé",
       [](F& t) {
         // Everything else matches the case above, including a draft for practitioner 7; only this
         // value holds back the reload.
         t.ctx.parametres.brouillonsactifs = 2;
         const qint32 id = t.patientExistant();
         t.ctx.bases->executer(
             N("insert into brouillon_DES (SDES_CODE, SDES_CODE_PRATICIEN, SDES_NOPATIENT) values (42, 7, ?)"), {id});
       },
       [&](F& t, const ResultatChoixBenvit&) { EXPECT_TRUE(t.recharges.isEmpty()); }},
      {"patient créé par la confirmation: pas de brouillon",
       [](F& t) { t.ctx.parametres.brouillonsactifs = 1; },
       [&](F& t, const ResultatChoixBenvit& r) {
         EXPECT_FALSE(r.brouillon);
         EXPECT_TRUE(t.recharges.isEmpty());
       }},
  };
  for (const CasRemise& c : table) {
    SCOPED_TRACE(c.nom);
    // On the heap: the context and the sheet are too big for the test's stack.
    auto banc = std::make_unique<BancRemise>(GetParam());
    BancRemise& t = *banc;
    // Preparation must come before confirmer, which reads the bench's state as it finds it.
    c.preparer(t);
    const std::optional<ResultatChoixBenvit> r = t.confirmer();
    // On failure the dialogue texts are printed, which shows where the confirmation stopped. The
    // ASSERT leaves the whole test, so later cases don't run for that engine.
    ASSERT_TRUE(r) << t.boites.textes.join(u'|').toStdString();
    c.verifier(t, *r);
  }
}

// Each engine runs the full table as a separate test, so a failure on one doesn't hide the result
// on the other.
INSTANTIATE_TEST_SUITE_P(Moteurs, RemiseFeuille, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL));
