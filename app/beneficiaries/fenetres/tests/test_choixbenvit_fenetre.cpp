// The real window of the beneficiary choice (offscreen) opened by the Vitale
// reading of a layout-2 demo card with two beneficiaries, through the service
// library and the stand-ins: the known patient offers "Mise à jour Patient",
// the unknown one "Création patient" ticked; the line clicked and OK hand
// that beneficiary to the care sheet; Annuler hands none.

#include "velorand_dossiers.h"
#include "velorand_application.h"
#include "common/tests/sesam_liaison.h"
#include "data/tests/contexte_test.h"
#include "cards/tests/carte_praticien_test.h"

#include "beneficiaries/fenetres/choixbenvit_qt.h"
#include "cards/dialogs/fenetres_cps_qt.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

using namespace velorand;
using namespace velorand::beneficiaries;

namespace {

QApplication& applicationQt() {
  return velorand::testing::ApplicationTests();
}

class ChoixBenvitFenetre : public AvecSesamLiaison {
 protected:
  void SetUp() override {
    AvecSesamLiaison::SetUp();
    applicationQt();
    ctx_ = data::test::ContexteEspace(boites_, ws_.root());
    CartePraticienLue(*ctx_);
    formulaire_ = std::make_unique<cards::FormulaireCartesDonnees>(ctx_->feuille);
    fenetres_ = std::make_unique<FenetresVitaleQt>(*ctx_, fenetresCPS_);
    lecteur_ = std::make_unique<cards::vitale::LecteurVitale>(*ctx_, *formulaire_, *fenetres_);
    EXPECT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-medecin"}), 0);
    EXPECT_EQ(orvosv_test::LecteurDemo({"insert", "vitale", "vitale-famille"}), 0);
  }
  void TearDown() override {
    lecteur_.reset();
    ctx_->bases.reset();
    EXPECT_EQ(orvosv_test::LecteurDemo({"remove"}), 0);
    AvecSesamLiaison::TearDown();
  }
  // Reads the card as a new one; `agir` drives the open form.
  void lire(std::function<void(FenetreChoixBenvit&)> agir) {
    int ouvertes = 0;
    fenetres_->ouverte = [&](FenetreChoixBenvit& f) {
      ++ouvertes;
      // Once the form runs its own loop (bounded: a form left open fails the test).
      QTimer::singleShot(0, &f, [&f, agir] { agir(f); });
      QTimer::singleShot(20000, &f, [&f] { f.reject(); });
    };
    ctx_->scrutation.scrutationvitale = true;
    lecteur_->LireVitaleCommande(minuterie_);
    EXPECT_EQ(ouvertes, 1);
  }
  static QCheckBox* cas(FenetreChoixBenvit& f, const char* nom) {
    return qobject_cast<QCheckBox*>(f.widget(QString::fromLatin1(nom)));
  }
  int patients() {
    QSqlQuery q = ctx_->bases->executer(QStringLiteral("select count(*) from patient"));
    return q.next() ? q.value(0).toInt() : -1;
  }

  DialoguesScriptees boites_;
  cards::cps::FenetresCPSQt fenetresCPS_;
  std::unique_ptr<ContexteApplication> ctx_;
  std::unique_ptr<cards::FormulaireCartesDonnees> formulaire_;
  std::unique_ptr<FenetresVitaleQt> fenetres_;
  std::unique_ptr<cards::vitale::LecteurVitale> lecteur_;
  QTimer minuterie_;
};

}  // namespace

TEST_F(ChoixBenvitFenetre, PatientConnuOuACreerPuisLeBeneficiaireChoisiVaALaFeuille) {
  // First reading: nobody is a patient yet; OK on Emma creates her row.
  lire([this](FenetreChoixBenvit& f) {
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Choix bénéficiaire carte Vitale"));
    EXPECT_TRUE(cas(f, "optpat0")->isChecked());
    EXPECT_TRUE(cas(f, "optpat1")->isHidden());
    boites_.repondre(Dialogues::Non);  // Emma's contract is not among the conventions: dropped
    boites_.repondre(Dialogues::Non);  // no accident
    qobject_cast<QPushButton*>(f.widget(QStringLiteral("Command1")))->click();
  });
  ASSERT_EQ(ctx_->cartes.benec, 1);
  ASSERT_EQ(patients(), 1);

  // Second reading: Emma is known and unchanged, Lucas is not; Lucas is chosen.
  bool vu = false;
  lire([this, &vu](FenetreChoixBenvit& f) {
    auto* liste = qobject_cast<QListWidget*>(f.widget(QStringLiteral("List1")));
    ASSERT_EQ(liste->count(), 2);
    EXPECT_EQ(liste->item(1)->text(), QStringLiteral("DEMOFAMILLE ( 20/06/2015 DEMOFAMILLE Lucas)"));
    EXPECT_EQ(cas(f, "optpat1")->text(), QStringLiteral("Mise à jour Patient"));
    EXPECT_FALSE(cas(f, "optpat1")->isHidden());
    EXPECT_FALSE(cas(f, "optpat1")->isChecked());  // the row does not differ from the card
    EXPECT_FALSE(cas(f, "optpat0")->isChecked());
    liste->setCurrentRow(1);
    EXPECT_EQ(cas(f, "optpat0")->text(), QStringLiteral("Création patient"));
    EXPECT_TRUE(cas(f, "optpat0")->isChecked());
    EXPECT_TRUE(cas(f, "optpat1")->isHidden());
    vu = true;
    boites_.repondre(Dialogues::Non);  // no accident
    qobject_cast<QPushButton*>(f.widget(QStringLiteral("Command1")))->click();
  });
  EXPECT_TRUE(vu);
  EXPECT_EQ(ctx_->cartes.benec, 2);
  EXPECT_TRUE(ctx_->cartes.vitalelue);
  EXPECT_EQ(ctx_->cartes.identitepatient.mid(0, 2), (QStringList{"DEMOFAMILLE", "Lucas"}));
  EXPECT_EQ(patients(), 2);
  QSqlQuery q = ctx_->bases->executer(QStringLiteral("select prenom from patient where identifiant = ?"),
                                      {ctx_->idpatientcourant});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("Lucas"));
}

TEST_F(ChoixBenvitFenetre, AnnulerLaisseLaFeuilleSansBeneficiaire) {
  lire([](FenetreChoixBenvit& f) { qobject_cast<QPushButton*>(f.widget(QStringLiteral("Command3")))->click(); });
  EXPECT_EQ(ctx_->cartes.benec, 0);
  EXPECT_FALSE(ctx_->cartes.vitalelue);
  EXPECT_EQ(patients(), 0);
}
