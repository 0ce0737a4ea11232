// The demo conventions of a new workspace: the family card's AMC has two
// conventions, so the beneficiary's OK offers "Choix convention
// complémentaire"; the one chosen is the sheet's convention.
#include "beneficiaries/controleur_choixbenvit.h"
#include "beneficiaries/tests/choixbenvit_test.h"
#include "cards/vitale/formulaire_cartes.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "data/tests/bases_test.h"
#include "data/tests/carte_test.h"
#include "rules/complementaires/choix_convention.h"
#include "velorand_testing.h"

#include <QDir>
#include <QSqlQuery>

using namespace velorand;
using namespace velorand::beneficiaries;

namespace {

// Takes the form from loading to Valider over a base that the fixture opens itself and a card it
// trims to one AMC record. Each test first installs fenetreChoixConvention, the callback that
// stands in for the choice window, picks a line and confirms. Charger, the edits and Valider
// follow in that order, and the callback runs inside Valider. The outcome is then read from the
// returned result, and in the first test also from the context and the base.
class ConventionsDemo : public ::testing::Test {
 protected:
  ConventionsDemo() {
    test::PreparerContexte(ctx, ws.root());
    // A new workspace's bases, with their reference data.
    data::ParametresBases p = data::test::parametresSQLite(ws.root() + "/neuf");
    p.nomenclature = true;
    // SQLite creates a database file but not its folder, so the folder has to exist before the
    // bases are opened.
    QDir().mkpath(QString::fromStdString(ws.root() + "/neuf"));
    ctx.bases = data::BasesDonnees::ouvrir(p);
    // The practitioner's card copies the standard rows for his speciality.
    ctx.bases->executer(QStringLiteral("update mutuelles4 set specialite = 1 where numcontrat = '99990001' and "
                                       "identsignataire is not null"));
    ctx.cartes.positions = cards::PositionsDisposition(2);
    ctx.cartes.vitale = data::test::carteFamille();
    // Emma's AMC data (routed "01") without a mutuelle.
    ctx.cartes.vitale.benef[0].mutuelles.clear();
    ctx.cartes.vitale.benef[0].perdmut.clear();
    ctx.cartes.vitale.benef[0].donneescomp = {{"99990001", "99990001", "12345678", "02", "202001010000",
                                               "203512310000", "01", "999", "demo.invalid", "1", "1", ""}};
  }

  // Declared first because ws and ctx are references into it, and members are initialised in
  // declaration order.
  velorand::testing::ContexteEssai essai;
  const velorand::testing::TempWorkspace& ws = essai.espace();
  ContexteApplication& ctx = essai.ctx;
};

}  // namespace

TEST_F(ConventionsDemo, LaCarteFamilleOffreLeChoixDeSesDeuxConventions) {
  int fenetres = 0;
  QStringList libelles;
  // The lambda works on locals by reference, so they must outlive Valider, which calls it.
  ctx.services.regles.fenetreChoixConvention = [&](rules::complementaires::ChoixConvention& c) {
    ++fenetres;
    for (int i = 0; i < c.nombreLignes(); ++i) libelles << c.ligne(i)[5];
    // cliquerLigne counts from 1 while ligne counts from 0: 2 picks ligne(1), the "HORS TP"
    // convention expected below.
    c.cliquerLigne(2);
    c.ok();
  };
  cards::FormulaireCartesDonnees formulaire(ctx.feuille);
  test::QuestionsScriptees questions;
  ControleurChoixBenvit f(ctx, formulaire, nullptr, questions, ctx.cartes.vitale, QDate(2026, 6, 15));
  f.Charger();
  f.modele().definirValeur(QStringLiteral("Option2"), 1);
  ASSERT_EQ(f.modele().c(QStringLiteral("Text3")).texte, QStringLiteral("01"));
  const std::optional<ResultatChoixBenvit> r = f.Valider();
  ASSERT_TRUE(r);
  EXPECT_GE(fenetres, 1);
  // The labels pile up if the window opens more than once, so only the first opening's two lines
  // are compared.
  EXPECT_EQ(libelles.mid(0, 2), (QStringList{QStringLiteral("MUTUELLE DEMO"), QStringLiteral("MUTUELLE DEMO HORS TP")}));
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("select numero from mutuelles4 where libelleorganisme = 'MUTUELLE DEMO HORS TP'"));
  // A query starts before its first row; value(0) is readable only after next() succeeds.
  ASSERT_TRUE(q.next());
  EXPECT_EQ(r->numeroconvention, q.value(0).toInt());
  // Valider itself has already put the number in the context; no AppliquerConfirmation is called
  // here.
  EXPECT_EQ(ctx.complementaires.numeroconvention, q.value(0).toInt());
}

// The contract's box left while the convention choice is up (the window
// takes the focus): the member number typed before stays, and the sheet's
// contract carries it.
TEST_F(ConventionsDemo, QuitterLeContratPendantLeChoixGardeLAdherent) {
  cards::FormulaireCartesDonnees formulaire(ctx.feuille);
  test::QuestionsScriptees questions;
  ControleurChoixBenvit f(ctx, formulaire, nullptr, questions, ctx.cartes.vitale, QDate(2026, 6, 15));
  QStringList adherentsPendantLeChoix;
  ctx.services.regles.fenetreChoixConvention = [&](rules::complementaires::ChoixConvention& c) {
    // Leaving this box after an edit can empty the other complementary boxes, which is what would
    // lose the member number.
    f.modele().quitter(QStringLiteral("Text2"));
    adherentsPendantLeChoix << f.modele().c(QStringLiteral("Text1")).texte;
    c.cliquerLigne(1);
    c.ok();
  };
  f.Charger();
  f.modele().definirValeur(QStringLiteral("Option2"), 1);
  f.modele().definirTexte(QStringLiteral("Text1"), QStringLiteral("A7654321"));
  const QString contrat = f.modele().c(QStringLiteral("Text2")).texte;
  ASSERT_FALSE(contrat.isEmpty());
  // Shortened by one character then restored: the contract has been edited, yet ends with the text
  // it started with.
  f.modele().definirTexte(QStringLiteral("Text2"), contrat.chopped(1));
  f.modele().definirTexte(QStringLiteral("Text2"), contrat);
  const std::optional<ResultatChoixBenvit> r = f.Valider();
  ASSERT_TRUE(r);
  // Without this check a window that never opened would leave nothing to compare.
  ASSERT_FALSE(adherentsPendantLeChoix.isEmpty());
  EXPECT_EQ(adherentsPendantLeChoix.value(0), QStringLiteral("A7654321"));
  EXPECT_EQ(r->contrat.adherent, QStringLiteral("A7654321"));
  EXPECT_EQ(r->facfse.cc.noadherent, QStringLiteral("A7654321"));
}
