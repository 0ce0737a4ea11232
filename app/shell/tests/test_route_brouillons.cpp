// Drafts on a new demo workspace whose drafts are managed ([general]
// gestionbrouillon 1), driven through the main window as the program wires it
// (offscreen, the simulated reader): a patient without card chosen by
// Fonction › "&Choisir patient", "C" typed, "&Brouillon": the status bar says
// the sheet was kept; the patient chosen again brings it back, and so does
// Fichier › "Ouvrir &Brouillon". A card's sheet kept as a draft leaves the
// reader watched: the next card is read as it goes in. A second sheet for the
// same patient refused by "Non" says so in the status bar. A draft whose sheet
// was saved since (its deletion refused) is marked with that invoice: the card
// read again leaves it, and the list says it billed before taking it back. A
// card read after a patient without card starts from the card's mode and a
// clear status bar.
#include "programme_demo.h"
#include "velorand_dossiers.h"

#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "caresheet/fenetres/formsoin.h"
#include "common/contexte.h"
#include "common/profil.h"
#include "data/bases.h"
#include "payments/fenetres/brouillons_qt.h"
#include "records/fenetres/frmpatient_qt.h"
#include "shell/fenetres/barre_outils.h"
#include "shell/fenetres/minuteries.h"
#include "shell/tests/guet_fenetre.h"
#include "velorand/utf8_qt.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace velorand;
using essai::Attendre;

class RouteBrouillons : public ::testing::Test {
 protected:
  void SetUp() override {
    p.preparer = [](const QString& ini) { EcrireTexte(ini, "general", "gestionbrouillon", QStringLiteral("1")); };
    ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n", essai::RepondreModeDegrade));
  }

  // MARTIN taken by Fonction › "&Choisir patient", No to the accident question.
  void ChoisirMartin() {
    p.script->repondre(Dialogues::Non);
    EXPECT_TRUE(essai::ChoisirPatientALaMain(p)) << p.questions();
  }

  void Cliquer(const char* bouton) {
    auto* b = qobject_cast<QPushButton*>(p.fenetres->formsoin()->fenetre()->controle(N(bouton)));
    ASSERT_NE(b, nullptr) << bouton;
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << bouton;
    b->click();
    QApplication::processEvents();
  }

  int Brouillons() {
    QSqlQuery q = p.ctx->bases->executer(N("SELECT count(*) FROM brouillon_DES"));
    return q.next() ? q.value(0).toInt() : -1;
  }
  QString Etat() { return p.frm->barreEtat().texte(0); }

  essai::ProgrammeDemo p;
};

TEST_F(RouteBrouillons, LeBrouillonDUnPatientSansCarteRevientQuandIlEstChoisiDeNouveau) {
  ContexteApplication& ctx = *p.ctx;
  const qint32 id = essai::PatientALaMain(p);
  ASSERT_GT(id, 0);
  ASSERT_NO_FATAL_FAILURE(ChoisirMartin());
  ASSERT_EQ(ctx.idpatientcourant, id) << p.questions();
  caresheet::FeuilleSoinsFormsoin& fs = *p.fenetres->formsoin();
  essai::TaperActeC(fs);
  ASSERT_EQ(ctx.feuille.facfse.mttotal, Montant::DepuisCentimes(3000)) << p.questions();

  ASSERT_NO_FATAL_FAILURE(Cliquer("Command5"));
  ASSERT_EQ(Brouillons(), 1) << p.questions();
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, QString());
  EXPECT_TRUE(Etat().contains(N("gardée dans le brouillon pour MARTIN Lucie"))) << Etat().toStdString();

  // Chosen again the same way: the kept sheet is back, priced.
  ASSERT_NO_FATAL_FAILURE(ChoisirMartin());
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("C")) << p.questions();
  EXPECT_EQ(ctx.feuille.facfse.mttotal, Montant::DepuisCentimes(3000)) << p.questions();
  EXPECT_TRUE(Etat().contains(N("Brouillon repris pour MARTIN Lucie"))) << Etat().toStdString();

  // Kept again; Fichier › "Ouvrir Brouillon" lists it and "&Reprendre" brings it back.
  ASSERT_NO_FATAL_FAILURE(Cliquer("Command5"));
  ASSERT_EQ(ctx.feuille.saisiefse[0].prestasaisie, QString());
  QAction* ouvrir = p.frm->menu().entree(N("brouillon_lire"));
  ASSERT_NE(ouvrir, nullptr);
  EXPECT_TRUE(ouvrir->isVisible());
  QStringList lignes;
  p.script->repondre(Dialogues::Non);  // the accident question of the patient taken back
  const bool ouverte = essai::Repondre(N("brouillons"), [&] { ouvrir->trigger(); }, [&](QWidget* w) {
    auto* f = qobject_cast<payments::FenetreBrouillons*>(w);
    ASSERT_NE(f, nullptr);
    for (int r = 0; r < f->liste->rowCount(); ++r)
      lignes << f->liste->item(r, 0)->text() + u'|' + f->liste->item(r, 3)->text();
    f->reprendre->click();
  });
  ASSERT_TRUE(ouverte) << p.questions();
  EXPECT_EQ(lignes, QStringList{N("MARTIN Lucie|C")});
  EXPECT_EQ(ctx.idpatientcourant, id);
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("C")) << p.questions();
  EXPECT_EQ(ctx.feuille.facfse.mttotal, Montant::DepuisCentimes(3000)) << p.questions();
}

// The card's sheet kept as a draft, the card taken out, another card put in:
// it is read as it goes in, as after a save.
TEST_F(RouteBrouillons, ApresUnBrouillonLaCarteSuivanteEstLueQuandElleEntre) {
  ContexteApplication& ctx = *p.ctx;
  auto* minuteries = p.frm->findChild<shell::MinuteriesPrincipales*>();
  ASSERT_NE(minuteries, nullptr);
  ASSERT_TRUE(minuteries->timervitale.isActive());
  int tours = 0;
  QObject::connect(&minuteries->timervitale, &QTimer::timeout, [&tours] { ++tours; });
  const auto attendreTours = [&](int n) {
    const int depart = tours;
    return Attendre([&] { return tours >= depart + n; }, 60);
  };
  const std::string autreCarte = essai::CarteVoisine(p);
  shell::test::GuetFenetre choix(QStringLiteral("Choix bénéficiaire carte Vitale"));

  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", "vitale-famille"}), 0);
  ASSERT_TRUE(Attendre([&] { return choix.vues == 1 && ctx.idpatientcourant != 0; }, 60)) << p.questions();
  essai::TaperActeC(*p.fenetres->formsoin());
  ASSERT_NO_FATAL_FAILURE(Cliquer("Command5"));
  ASSERT_EQ(Brouillons(), 1) << p.questions();
  // The card stays in a while, then comes out.
  ASSERT_TRUE(attendreTours(3));
  EXPECT_EQ(choix.vues, 1) << p.questions();
  ASSERT_EQ(velorand::testing::lecteurDemo({"remove", "vitale"}), 0);
  ASSERT_TRUE(attendreTours(3));

  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", autreCarte}), 0);
  EXPECT_TRUE(Attendre([&] { return choix.vues == 2 && ctx.cartes.vitale.assure.nir.startsWith(N("1850399654321")); }, 60))
      << p.questions();
}

// A second sheet of the same patient: "Non" to the question saves nothing and
// the status bar says so, instead of telling the previous save.
TEST_F(RouteBrouillons, NonALaNouvelleFeuilleDuMemePatientEstDitDansLaBarreDEtat) {
  ContexteApplication& ctx = *p.ctx;
  ASSERT_NO_FATAL_FAILURE(p.lireVitale());
  caresheet::FeuilleSoinsFormsoin& fs = *p.fenetres->formsoin();
  caresheet::ModeleFormsoin& m = fs.modele();
  const auto facturer = [&] {
    m.definirValeur(N("tpamo"), 0);
    m.definirValeur(N("tpcomp"), 0);
    essai::TaperActeC(fs);
    m.definirValeur(N("Checkjemt"), 1);
  };
  facturer();
  ASSERT_NO_FATAL_FAILURE(essai::EnregistrerFeuille(p));
  ASSERT_TRUE(Etat().contains(N("enregistrée et signée"))) << Etat().toStdString() << p.questions();
  // The card read again for the next sheet of the same patient.
  p.frm->menu().entree(N("entvitale"))->trigger();
  ASSERT_TRUE(Attendre([&] { return ctx.cartes.benec > 0; })) << p.questions();
  facturer();
  QSqlQuery q = ctx.bases->executer(N("SELECT count(*) FROM stockage_DES"));
  ASSERT_TRUE(q.next());
  const int avant = q.value(0).toInt();
  q.finish();
  p.script->repondre(Dialogues::Non);
  ASSERT_NO_FATAL_FAILURE(essai::EnregistrerFeuille(p));
  ASSERT_NE(p.questions().find("Nouvelle feuille de soins pour le même patient ?"), std::string::npos) << p.questions();
  q = ctx.bases->executer(N("SELECT count(*) FROM stockage_DES"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), avant);
  EXPECT_TRUE(Etat().contains(N("non enregistrée"))) << Etat().toStdString();
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("C"));
}

// The card's sheet kept as a draft, taken back by reading the card again,
// saved, its deletion refused (Enter on the Part's "Non"): the draft is marked
// with that invoice; the card read again brings it back no more, and the
// drafts' list shows the invoice and asks before taking it back.
TEST_F(RouteBrouillons, UnBrouillonFactureNeRevientPlusDeLuiMeme) {
  ContexteApplication& ctx = *p.ctx;
  ASSERT_NO_FATAL_FAILURE(p.lireVitale());
  caresheet::FeuilleSoinsFormsoin& fs = *p.fenetres->formsoin();
  caresheet::ModeleFormsoin& m = fs.modele();
  const auto lireCarte = [&] {
    const qint32 patient = ctx.idpatientcourant;
    ctx.idpatientcourant = 0;
    p.frm->menu().entree(N("entvitale"))->trigger();
    ASSERT_TRUE(Attendre([&] { return ctx.idpatientcourant == patient && ctx.cartes.benec > 0; })) << p.questions();
  };
  const auto facture = [&] {
    QSqlQuery q = ctx.bases->executer(N("SELECT SDES_FSE_FACTUREE, SDES_DATE_FACTUREE FROM brouillon_DES"));
    return q.next() ? std::make_pair(q.value(0).toInt(), q.value(1).toDate()) : std::make_pair(-1, QDate());
  };
  essai::TaperActeC(fs);
  ASSERT_NO_FATAL_FAILURE(Cliquer("Command5"));
  ASSERT_EQ(Brouillons(), 1) << p.questions();
  ASSERT_NO_FATAL_FAILURE(lireCarte());
  ASSERT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("C")) << p.questions();
  EXPECT_TRUE(Etat().contains(N("Brouillon repris"))) << Etat().toStdString();

  m.definirValeur(N("tpamo"), 0);
  m.definirValeur(N("tpcomp"), 0);
  m.definirValeur(N("Checkjemt"), 1);
  ASSERT_NO_FATAL_FAILURE(essai::EnregistrerFeuille(p));
  QSqlQuery q = ctx.bases->executer(N("SELECT SDES_CODE, SDES_DATFSE FROM stockage_DES"));
  ASSERT_TRUE(q.next()) << p.questions();
  const qint32 fse = q.value(0).toInt();
  const QDate date = q.value(1).toDate();
  q.finish();
  ASSERT_NE(p.questions().find("Suppression de la feuille en préparation dans le brouillon ?"), std::string::npos)
      << p.questions();
  ASSERT_EQ(Brouillons(), 1);
  EXPECT_EQ(facture(), std::make_pair(fse, date));
  const QString billed = N("FSE n° %1 du %2").arg(fse).arg(date.toString(N("dd/MM/yyyy")));

  // The card read again: the sheet stays empty, the status bar says why.
  ASSERT_NO_FATAL_FAILURE(lireCarte());
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, QString()) << p.questions();
  EXPECT_TRUE(Etat().contains(N("a été facturé depuis (%1)").arg(billed))) << Etat().toStdString();

  // Fichier › "Ouvrir Brouillon": the list names the invoice; "Reprendre"
  // asks first, and Oui brings the sheet back.
  QString ligne;
  p.script->repondre(Dialogues::Oui);  // taken back all the same
  p.script->repondre(Dialogues::Ok);   // the card's complementary requests reset
  p.script->repondre(Dialogues::Non);  // the accident question of the patient taken back
  const bool ouverte = essai::Repondre(N("brouillons"), [&] { p.frm->menu().entree(N("brouillon_lire"))->trigger(); },
                                       [&](QWidget* w) {
                                         auto* f = qobject_cast<payments::FenetreBrouillons*>(w);
                                         ASSERT_NE(f, nullptr);
                                         ligne = f->liste->item(0, 4)->text();
                                         f->reprendre->click();
                                       });
  ASSERT_TRUE(ouverte) << p.questions();
  EXPECT_EQ(ligne, billed);
  EXPECT_NE(p.questions().find(N("Ce brouillon a déjà été facturé : %1.").arg(billed).toStdString()), std::string::npos)
      << p.questions();
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("C")) << p.questions();
}

// A patient without card: his degraded draft taken back from the list and
// kept again by "&Brouillon", whose new sheet for him says "Mode sécurisé
// impossible sans lecture de carte VITALE"; then a card goes in. The card
// read starts from the card's secured mode and a clear status bar: nothing
// said of the previous patient stays, and "Enregistrer" is usable once an act
// is typed.
TEST_F(RouteBrouillons, UneCarteLueApresUnPatientSansCarteRepartDuModeDeLaCarte) {
  ContexteApplication& ctx = *p.ctx;
  ASSERT_GT(essai::PatientALaMain(p), 0);
  ASSERT_NO_FATAL_FAILURE(ChoisirMartin());
  caresheet::FeuilleSoinsFormsoin& fs = *p.fenetres->formsoin();
  caresheet::ModeleFormsoin& m = fs.modele();
  essai::TaperActeC(fs);
  ASSERT_NO_FATAL_FAILURE(Cliquer("Command5"));
  ASSERT_EQ(Brouillons(), 1) << p.questions();
  p.script->repondre(Dialogues::Non);  // the accident question of the patient taken back
  ASSERT_TRUE(essai::Repondre(N("brouillons"), [&] { p.frm->menu().entree(N("brouillon_lire"))->trigger(); },
                              [&](QWidget* w) { qobject_cast<payments::FenetreBrouillons*>(w)->reprendre->click(); }))
      << p.questions();
  ASSERT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("C")) << p.questions();
  ASSERT_EQ(m.c(N("mdfse(2)")).valeur, 1) << p.questions();  // "Dégradée"
  const std::size_t avant = p.questions().size();
  ASSERT_NO_FATAL_FAILURE(Cliquer("Command5"));
  ASSERT_NE(p.questions().find("Mode sécurisé impossible", avant), std::string::npos) << p.questions();
  ASSERT_TRUE(Etat().contains(N("MARTIN"))) << Etat().toStdString();

  shell::test::GuetFenetre choix(QStringLiteral("Choix bénéficiaire carte Vitale"));
  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", "vitale-famille"}), 0);
  ASSERT_TRUE(Attendre([&] { return choix.vues == 1 && ctx.cartes.vitalelue && ctx.cartes.benec > 0; }, 60))
      << p.questions();
  QApplication::processEvents();
  EXPECT_EQ(m.c(N("mdfse(0)")).valeur, 1) << p.questions();  // "Sécurisée"
  EXPECT_EQ(m.c(N("mdfse(3)")).valeur, 0) << p.questions();
  EXPECT_EQ(ctx.feuille.facfse.ident.fsevalid, N("O"));
  EXPECT_EQ(Etat(), N("État"));
  essai::TaperActeC(fs);
  m.definirValeur(N("Checkjemt"), 1);
  EXPECT_TRUE(m.c(N("enregreg")).actif) << p.questions();
}

}  // namespace
