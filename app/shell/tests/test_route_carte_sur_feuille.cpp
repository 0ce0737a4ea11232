// A Vitale card read onto a sheet that is not its own, on a new demo
// workspace as the program runs it (offscreen, the simulated reader): a patient of the practice taken by hand for a degraded
// sheet (its supporting document "AttCMU,BS"), a consultation typed and not
// saved, then another patient's card put in and read ("Lire carte Vitale").
// The previous sheet is asked about once, before the card's beneficiary
// choice (kept in the draft, dropped, or gone back to); dropped, the new
// patient's sheet starts empty, its supporting document cleared as a new
// sheet's, and the ALD carry-over is not asked (no act left to carry).
// Annuler keeps the sheet and its patient, the card not applied and not
// offered again while it stays in. Acts typed before any patient, or for the
// card's own insured person, go to the card's beneficiary without the
// question, the ALD carry-over asked once.
#include "shell/tests/guet_fenetre.h"
#include "programme_demo.h"

#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "common/contexte.h"
#include "data/bases.h"
#include "records/fenetres/frmpatient_qt.h"
#include "shell/fenetres/minuteries.h"
#include "velorand/utf8_qt.h"
#include "velorand_qstring_gtest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace velorand;
using essai::Attendre;

using GuetFenetre = shell::test::GuetFenetre;

// The beneficiary choice's ALD question answered Yes as the window shows,
// before its OK runs.
class RepondreALD : public QObject {
 public:
  RepondreALD() { qApp->installEventFilter(this); }
  ~RepondreALD() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
      if (auto* oui = static_cast<QWidget*>(o)->findChild<QRadioButton*>(N("Option3")); oui && oui->isVisible())
        oui->click();
    return false;
  }
};

int Occurrences(const std::string& texte, const char* motif) {
  int n = 0;
  for (std::size_t p = texte.find(motif); p != std::string::npos; p = texte.find(motif, p + 1)) ++n;
  return n;
}

const char* const kPrecedente = "Attention la feuille précédente va être annulée !";
const char* const kReporterAld = "Voulez-vous reporter le choix ald";

// The demo family's card, its assured person's ALD period lasting (the test
// does not depend on today's date), under an ALD code the choice asks about.
std::string CarteFamille(essai::ProgrammeDemo& p) {
  QString texte = QString::fromStdString(
      velorand::testing::readFile(velorand::testing::dossierSource() + "/data/sesam/cartes/vitale-famille.carte"));
  texte.replace(QStringLiteral("fin = 202612310000\ncodeald = 4"), QStringLiteral("fin = 209912310000\ncodeald = 2"));
  const std::string chemin = p.ws.path("famille.carte");
  velorand::testing::writeFile(chemin, texte.toStdString());
  return chemin;
}

class RouteCarteSurFeuille : public ::testing::Test {
 protected:
  // The script's answers after the PIN; the degraded-mode window takes its
  // general-regime label and "Attestation de droits", "&OUI".
  void demarrer(const std::string& reponses) {
    ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n" + reponses, essai::RepondreModeDegrade));
    auto* minuteries = p.frm->findChild<shell::MinuteriesPrincipales*>();
    ASSERT_NE(minuteries, nullptr);
    QObject::connect(&minuteries->timervitale, &QTimer::timeout, [this] { ++tours; });
  }
  bool attendreTours(int n) {
    const int depart = tours;
    return Attendre([&] { return tours >= depart + n; }, 60);
  }
  // A patient of the practice chosen by hand (Fonction › "&Choisir patient"), No to the accident question.
  // `nir`: the assured person's number (the card's own insured person, or another).
  void patientALaMain(qint64 nir = 2850575123456LL) {
    ContexteApplication& ctx = *p.ctx;
    martin = essai::PatientALaMain(p, nir);
    ASSERT_GT(martin, 0);
    ASSERT_TRUE(essai::ChoisirPatientALaMain(p)) << p.questions();
    ASSERT_EQ(ctx.idpatientcourant, martin) << p.questions();
  }
  caresheet::ModeleFormsoin& feuille() { return p.fenetres->formsoin()->modele(); }
  // The other patient's card put in and read by "Lire carte Vitale" (F2).
  void lireCarte() {
    ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", CarteFamille(p)}), 0);
    p.frm->menu().entree(N("entvitale"))->trigger();
    QApplication::processEvents();
  }

  essai::ProgrammeDemo p;
  int tours = 0;
  qint32 martin = 0;
};

TEST_F(RouteCarteSurFeuille, LaFeuillePrecedenteEstDemandeeUneFoisPuisRepartDeRien) {
  // No to the accident question, then No to the previous sheet's: not kept in the draft.
  ASSERT_NO_FATAL_FAILURE(demarrer("Non\nNon\n"));
  ContexteApplication& ctx = *p.ctx;
  ASSERT_NO_FATAL_FAILURE(patientALaMain());
  essai::TaperActeC(*p.fenetres->formsoin());
  ASSERT_FALSE(ctx.feuille.saisiefse[0].prestasaisie.isEmpty()) << p.questions();
  ASSERT_EQ(feuille().c(N("Combonpj")).index, 1) << "the degraded sheet's AttCMU,BS";

  GuetFenetre choix(N("Choix bénéficiaire carte Vitale"));
  ASSERT_NO_FATAL_FAILURE(lireCarte());
  ASSERT_TRUE(Attendre([&] { return choix.vues == 1 && ctx.cartes.benec > 0 && ctx.cartes.vitalelue; }, 60))
      << p.questions();
  ASSERT_TRUE(attendreTours(3));
  const std::string journal = p.questions();
  EXPECT_EQ(Occurrences(journal, kPrecedente), 1) << journal;
  EXPECT_EQ(Occurrences(journal, kReporterAld), 0) << journal;
  EXPECT_EQ(choix.vues, 1);
  EXPECT_NE(ctx.idpatientcourant, martin);
  EXPECT_TRUE(ctx.feuille.saisiefse[0].prestasaisie.isEmpty()) << "the typed act went with the previous sheet";
  EXPECT_EQ(feuille().c(N("Combonpj")).index, -1) << "a new sheet's supporting document";
  EXPECT_EQ(ctx.feuille.facfse.ident.fsevalid, N("O"));
}

TEST_F(RouteCarteSurFeuille, AnnulerGardeLaFeuilleEtSonPatient) {
  ASSERT_NO_FATAL_FAILURE(demarrer("Non\nAnnuler\n"));
  ContexteApplication& ctx = *p.ctx;
  ASSERT_NO_FATAL_FAILURE(patientALaMain());
  essai::TaperActeC(*p.fenetres->formsoin());
  GuetFenetre choix(N("Choix bénéficiaire carte Vitale"));
  ASSERT_NO_FATAL_FAILURE(lireCarte());
  ASSERT_EQ(Occurrences(p.questions(), kPrecedente), 1) << p.questions();
  // The sheet's focus back: polled again while the card stays in, not asked again.
  ctx.scrutation.scrutationvitale = true;
  ASSERT_TRUE(attendreTours(4));
  EXPECT_EQ(Occurrences(p.questions(), kPrecedente), 1) << p.questions();
  EXPECT_EQ(choix.vues, 0);
  EXPECT_EQ(ctx.idpatientcourant, martin);
  EXPECT_FALSE(ctx.feuille.saisiefse[0].prestasaisie.isEmpty());
  EXPECT_EQ(feuille().c(N("Combonpj")).index, 1);
}

// The patient taken by hand is the card's insured person: the acts stay, unasked.
TEST_F(RouteCarteSurFeuille, LaCarteDuMemeAssureGardeLesActes) {
  ASSERT_NO_FATAL_FAILURE(demarrer("Non\n"));
  ContexteApplication& ctx = *p.ctx;
  ASSERT_NO_FATAL_FAILURE(patientALaMain(2850399123456LL));
  essai::TaperActeC(*p.fenetres->formsoin());
  GuetFenetre choix(N("Choix bénéficiaire carte Vitale"));
  ASSERT_NO_FATAL_FAILURE(lireCarte());
  ASSERT_TRUE(Attendre([&] { return choix.vues == 1 && ctx.cartes.benec > 0 && ctx.cartes.vitalelue; }, 60))
      << p.questions();
  EXPECT_EQ(Occurrences(p.questions(), kPrecedente), 0) << p.questions();
  EXPECT_FALSE(ctx.feuille.saisiefse[0].prestasaisie.isEmpty());
}

TEST_F(RouteCarteSurFeuille, DesActesSansPatientVontALaCarte) {
  // Yes to the ALD carry-over.
  ASSERT_NO_FATAL_FAILURE(demarrer("Oui\n"));
  ContexteApplication& ctx = *p.ctx;
  // The choice answered "Oui" to "Soins en rapport avec l'ALD ?" as it shows.
  RepondreALD ald;
  ASSERT_TRUE(attendreTours(2));
  ASSERT_EQ(ctx.cartes.benec, 0);
  essai::TaperActeC(*p.fenetres->formsoin());
  ASSERT_FALSE(ctx.feuille.saisiefse[0].prestasaisie.isEmpty());
  GuetFenetre choix(N("Choix bénéficiaire carte Vitale"));
  ASSERT_NO_FATAL_FAILURE(lireCarte());
  ASSERT_TRUE(Attendre([&] { return choix.vues == 1 && ctx.cartes.benec > 0 && ctx.cartes.vitalelue; }, 60))
      << p.questions();
  ASSERT_TRUE(attendreTours(3));
  const std::string journal = p.questions();
  EXPECT_EQ(Occurrences(journal, kPrecedente), 0) << journal;
  EXPECT_EQ(Occurrences(journal, kReporterAld), 1) << journal;
  EXPECT_FALSE(ctx.feuille.saisiefse[0].prestasaisie.isEmpty());
  EXPECT_EQ(ctx.feuille.saisiefse[0].ald, N("O")) << journal;
}

}  // namespace
