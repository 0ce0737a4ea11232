// The care-sheet window under the offscreen platform, opened by the main
// window's Load on the demo workspace: its act lines from the demo settings,
// the switch between the assured and the acts sides, a resize laid out
// again, and the Down and Up keys of an act box moving across the lines,
// scrolling past the rows shown; an act typed in a line's box, bound to a
// slot when the line is left, with the sheet's total; a new sheet started on
// the open form. With VELORAND_CAPTURE set, the form's
// picture is saved there (the README's picture, docs/feuille-de-soins.png).
#include "caresheet/formsoin/montant_local.h"
#include "caresheet/fenetres/boite_actes.h"
#include "caresheet/fenetres/fenetres_prescription.h"
#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "caresheet/fenetres/formsoin.h"
#include "common/tests/modal_scripte.h"
#include "caresheet/references_actes.h"
#include "caresheet/utilitaires_feuille.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "data/tests/bases_test.h"
#include "shell/fenetres/frmmain.h"
#include "shell/tests/espace_demo.h"
#include "shell/tests/fenetre_principale_test.h"
#include "velorand_testing.h"
#include "velorand/utf8_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QTabWidget>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

using namespace velorand;

namespace {

// An amount as the form writes it, with the user's decimal separator.
QString L(const char* t) { return QString::fromLatin1(t).replace(u',', caresheet::SeparateurDecimalUtilisateur()); }

class FenetreFormsoin : public ::testing::Test {
 protected:
  FenetreFormsoin() {
    shell::test::application();
    essai::remplirEspaceDemo(ws);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(ws.path("registre")));
    ctx = velorand::testing::ContexteSurEspace({.racine = ws.root(), .dialogues = &boites});
    ctx->parametres.fichierinigeneral = QStringLiteral("velorand.ini");
    ctx->complementaires.gestioncmuactive = 1;
    auto feuille = std::make_unique<caresheet::FeuilleSoinsFormsoin>(*ctx);
    f = feuille.get();
    principale = std::make_unique<shell::FrmMain>(*ctx, shell::test::AiresAutour(*ctx, std::move(feuille)));
    principale->finProgramme = [] {};
    principale->resize(1100, 800);
    principale->ActiveMenus(true);
    principale->show();
    QApplication::processEvents();
  }
  ~FenetreFormsoin() override { principale.reset(); }

  // A beneficiary chosen by hand, no card read, on a real base.
  cards::EtatCartes& beneficiaireSansCarte() {
    ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
    cards::EtatCartes& c = ctx->cartes;
    c.positions = cards::PositionsDisposition(0);
    c.vitale.assure.regime = N("01");
    BeneficiaireVitale ben;
    ben.champs = QStringList(20);
    c.vitale.benef = {ben};
    c.benec = 1;
    c.vitalelue = false;
    return c;
  }

  caresheet::Formsoin& fenetre() { return *f->fenetre(); }
  QWidget* w(const char* nom) { return fenetre().controle(N(nom)); }
  QWidget* w(const QString& nom) { return fenetre().controle(nom); }
  QString texte(const QString& nom) {
    if (auto* b = qobject_cast<QPushButton*>(w(nom))) return b->text();
    if (auto* a = qobject_cast<caresheet::BoiteActes*>(w(nom))) return a->texte();
    return {};
  }
  void touche(int cle) {
    QWidget* cible = w(f->modele().focus());
    ASSERT_NE(cible, nullptr);
    QKeyEvent appui(QEvent::KeyPress, cle, Qt::NoModifier);
    QApplication::sendEvent(cible, &appui);
    QApplication::processEvents();
  }

  velorand::testing::TempWorkspace ws;
  DialoguesScriptees boites;
  std::unique_ptr<ContexteApplication> ctx;
  caresheet::FeuilleSoinsFormsoin* f = nullptr;
  std::unique_ptr<shell::FrmMain> principale;
};

TEST_F(FenetreFormsoin, SOuvreDansLaFenetrePrincipaleAvecLaDispositionDemo) {
  ASSERT_NE(f->Formsoin(), nullptr);
  auto* cadre = qobject_cast<QMdiSubWindow*>(f->Formsoin()->parentWidget());
  ASSERT_NE(cadre, nullptr);
  EXPECT_EQ(cadre->mdiArea(), principale->zoneDocuments());
  EXPECT_TRUE(f->Formsoin()->isVisible());
  // The demo's general practitioner sheet: 8 act lines.
  EXPECT_EQ(ctx->feuille.formsoin.param.nblignesfeuille, 8);
  for (int i = 0; i < 8; ++i) {
    ASSERT_NE(w(Indice("cp", i)), nullptr) << i;
    EXPECT_TRUE(w(Indice("cp", i))->isVisible()) << i;
    EXPECT_EQ(texte(Indice("bta", i)), QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
  }
  EXPECT_EQ(w("cp(8)"), nullptr);
  EXPECT_TRUE(w("SSPanelverso")->isVisible());
  EXPECT_FALSE(w("SSPanelrecto")->isVisible());
  EXPECT_EQ(qobject_cast<QLabel*>(w("Label1"))->text(), QStringLiteral("FEUILLE DE SOINS"));
  // The acts side fills the form less the options column and the button bar.
  const QSize t = f->controleur().tailleForme();
  EXPECT_EQ(w("SSPanelverso")->width(), (t.width() - 2370) / caresheet::Formsoin::TwipsParPixel);
  // The main window's save button now has a form to save.
  EXPECT_TRUE(f->Formsoin()->isEnabled());
}

// The captions cut among the visible children of `parent`: a box's text and
// indicator, a button's or a label's text, wider than the widget.
QStringList LegendesCoupees(QWidget* parent) {
  QStringList fautes;
  for (QWidget* e : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!e->isVisible()) continue;
    int voulu = 0;
    QString texte;
    if (auto* b = qobject_cast<QPushButton*>(e)) {
      texte = b->text();
      voulu = b->fontMetrics().horizontalAdvance(QString(texte).remove(u'&')) + 8;
    } else if (auto* c = qobject_cast<QAbstractButton*>(e)) {
      texte = c->text();
      voulu = c->sizeHint().width();
    } else if (auto* l = qobject_cast<QLabel*>(e); l && !l->wordWrap()) {
      texte = l->text();
      voulu = l->fontMetrics().horizontalAdvance(texte) + l->width() - l->contentsRect().width();
    }
    if (!texte.isEmpty() && voulu > e->width())
      fautes << e->objectName() + N(" « ") + texte + N(" » ") + QString::number(voulu) + N(" > ") +
                    QString::number(e->width());
  }
  return fautes;
}

// The visible children of `parent` drawn over one another (`legendes`: only
// those with a caption, boxes and labels).
QStringList Chevauchements(QWidget* parent, bool legendes = false) {
  QStringList fautes;
  QList<QWidget*> enfants;
  for (QWidget* e : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (e->isVisible() && (!legendes || qobject_cast<QAbstractButton*>(e) || qobject_cast<QLabel*>(e))) enfants << e;
  for (qsizetype i = 0; i < enfants.size(); ++i)
    for (qsizetype j = i + 1; j < enfants.size(); ++j)
      if (enfants[i]->geometry().intersects(enfants[j]->geometry()))
        fautes << enfants[i]->objectName() + N(" sur ") + enfants[j]->objectName();
  return fautes;
}

// At 1024 x 768, the form at its first size: the captions of the accident
// frame, of the invoice modes and of the care pathway whole, within their
// frame, none over another; the "Facture" tab's frames apart.
TEST_F(FenetreFormsoin, LesLegendesTiennentA1024) {
  principale->resize(1024, 768);
  QApplication::processEvents();
  auto* onglets = fenetre().findChild<QTabWidget*>();
  ASSERT_NE(onglets, nullptr);
  for (const auto& [onglet, cadres] : {std::pair{0, QStringList{N("Frame1"), N("Frame9")}},
                                       {1, QStringList{N("Frame18"), N("Frame16"), N("Frame17"), N("Frame4"), N("Panelparcours")}}}) {
    onglets->setCurrentIndex(onglet);
    QApplication::processEvents();
    for (const QString& nom : cadres) {
      QWidget* cadre = w(nom);
      ASSERT_NE(cadre, nullptr) << nom.toStdString();
      ASSERT_TRUE(cadre->isVisible()) << nom.toStdString();
      if (nom == u"Frame1" || nom == u"Frame18" || nom == u"Panelparcours") {
        EXPECT_TRUE(LegendesCoupees(cadre).isEmpty()) << LegendesCoupees(cadre).join(N(" | ")).toStdString();
      }
      // The pathway's name boxes overlap by design (the first name's box over the name's edge).
      const bool legendes = nom == u"Panelparcours";
      EXPECT_TRUE(Chevauchements(cadre, legendes).isEmpty())
          << Chevauchements(cadre, legendes).join(N(" | ")).toStdString();
      // Nothing reaches beyond the frame's right edge.
      for (QWidget* e : cadre->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (e->isVisible()) {
          EXPECT_LE(e->geometry().right(), cadre->width()) << e->objectName().toStdString();
        }
      }
    }
    EXPECT_TRUE(Chevauchements(onglets->currentWidget()).isEmpty())
        << Chevauchements(onglets->currentWidget()).join(N(" | ")).toStdString();
  }
  EXPECT_EQ(onglets->tabText(1), N("Facture"));
}

// At 1024 and 1366 pixels wide, on a screen of 768 and on shorter rooms: the
// payment panel's captions whole, none over another ("banque émettrice" and
// "HP"), and the place of execution's frame whole inside its tab, its
// captions whole.
TEST_F(FenetreFormsoin, LeReglementEtLeLieuTiennent) {
  auto* onglets = fenetre().findChild<QTabWidget*>();
  ASSERT_NE(onglets, nullptr);
  for (const QSize ecran : {QSize(1024, 768), QSize(1366, 768), QSize(1366, 700), QSize(1024, 650)}) {
    principale->resize(ecran);
    QApplication::processEvents();
    QWidget* reglement = w("Frame8");
    ASSERT_NE(reglement, nullptr);
    ASSERT_TRUE(reglement->isVisible());
    EXPECT_TRUE(LegendesCoupees(reglement).isEmpty()) << ecran.width() << " " << LegendesCoupees(reglement).join(N(" | ")).toStdString();
    EXPECT_TRUE(Chevauchements(reglement, true).isEmpty())
        << ecran.width() << " " << Chevauchements(reglement, true).join(N(" | ")).toStdString();
    onglets->setCurrentIndex(1);
    QApplication::processEvents();
    auto* lieu = qobject_cast<QGroupBox*>(w("Frame5"));
    ASSERT_NE(lieu, nullptr);
    ASSERT_TRUE(lieu->isVisible());
    EXPECT_LE(lieu->geometry().bottom(), lieu->parentWidget()->height()) << ecran.width();
    EXPECT_GE(lieu->width(), lieu->fontMetrics().horizontalAdvance(lieu->title()) + 16) << ecran.width();
    for (QWidget* e : lieu->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (e->isVisible()) {
        EXPECT_LE(e->geometry().bottom(), lieu->height()) << e->objectName().toStdString();
      }
    }
    EXPECT_TRUE(LegendesCoupees(lieu).isEmpty()) << LegendesCoupees(lieu).join(N(" | ")).toStdString();
  }
}

TEST_F(FenetreFormsoin, ChangeDeCoteEtRedisposeAuRedimensionnement) {
  f->controleur().btrecto_Click();
  QApplication::processEvents();
  EXPECT_TRUE(w("SSPanelrecto")->isVisible());
  EXPECT_FALSE(w("SSPanelverso")->isVisible());
  EXPECT_TRUE(f->CoteAssure());
  f->controleur().btverso_Click();
  QApplication::processEvents();
  EXPECT_FALSE(w("SSPanelrecto")->isVisible());
  EXPECT_TRUE(w("SSPanelverso")->isVisible());

  const int avant = w("cp(0)")->width();
  auto* cadre = qobject_cast<QMdiSubWindow*>(f->Formsoin()->parentWidget());
  cadre->resize(cadre->width() + 300, cadre->height() + 150);
  QApplication::processEvents();
  const QSize t = f->controleur().tailleForme();
  EXPECT_EQ(t.width(), fenetre().width() * caresheet::Formsoin::TwipsParPixel);
  EXPECT_GT(w("cp(0)")->width(), avant);
  EXPECT_EQ(w("SSPanelverso")->width(), (t.width() - 2370) / caresheet::Formsoin::TwipsParPixel);
  // The form never goes below its smallest size.
  cadre->resize(200, 150);
  QApplication::processEvents();
  EXPECT_GE(fenetre().width(), caresheet::LargeurMinFeuille / caresheet::Formsoin::TwipsParPixel);
}

TEST_F(FenetreFormsoin, PoliceDesCasesACocherDepuisLIniPrincipal) {
  EcrireTexte(ctx->fichierinilocal, "general", "policecheckbox", QStringLiteral("Arial"));
  f->ConstruireFeuilleSoins();
  QApplication::processEvents();
  EXPECT_EQ(w("CheckSMG")->font().family(), QStringLiteral("Arial"));
  EXPECT_EQ(w("CheckSMG")->font().pointSize(), 8);
  for (const char* nom : {"Check4", "carnetmed", "decavf", "s(0)", "mdfse(0)"})
    EXPECT_NE(w(nom)->font().family(), QStringLiteral("Arial")) << nom;
}

TEST_F(FenetreFormsoin, LesFlechesParcourentLesLignesAuDelaDesVisibles) {
  ctx->feuille.saisiefse[0].prestasaisie = N("C");
  ctx->feuille.saisiefse[9].prestasaisie = N("V+IK");
  w("cp(0)")->setFocus();
  f->modele().donnerFocus(N("cp(0)"));
  QApplication::processEvents();
  for (int i = 0; i < 10; ++i) touche(Qt::Key_Down);
  const sheet::EtatFormsoin& e = ctx->feuille.formsoin;
  EXPECT_EQ(f->modele().focus(), N("cp(7)"));
  EXPECT_EQ(e.lignefocus, 10);
  EXPECT_EQ(e.premiereligneaffichee, 3);
  EXPECT_EQ(texte(N("bta(0)")), N("04"));
  EXPECT_EQ(texte(N("bta(7)")), N("11"));
  EXPECT_EQ(texte(N("cp(6)")), N("V+IK"));
  // Typing goes to the focused line.
  QKeyEvent lettre(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
  QApplication::sendEvent(w(N("cp(7)")), &lettre);
  EXPECT_EQ(ctx->feuille.saisiefse[10].prestasaisie, N("C"));
  for (int i = 0; i < 10; ++i) touche(Qt::Key_Up);
  EXPECT_EQ(f->modele().focus(), N("cp(0)"));
  EXPECT_EQ(e.premiereligneaffichee, 0);
  EXPECT_EQ(e.lignefocus, 0);
  EXPECT_EQ(texte(N("cp(0)")), N("C"));

  if (const QByteArray capture = qgetenv("VELORAND_CAPTURE"); !capture.isEmpty()) {
    for (int i = 0; i < 3; ++i) touche(Qt::Key_Down);
    fenetre().grab().save(QString::fromLocal8Bit(capture));
  }
}

TEST_F(FenetreFormsoin, ActeTapeLieAvecUnTotal) {
  ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
  ctx->bases->executer(QStringLiteral("insert into %1 (specialite, acte_saisi, acte, prix_acte) values ('ALL', 'C', 'C', 25)")
                           .arg(caresheet::TableSaisieActes(ctx->parametres.suffixeeuro)));
  f->ChargerSaisieActes(1, 3, 3);
  w("cp(0)")->setFocus();
  f->modele().donnerFocus(N("cp(0)"));
  QApplication::processEvents();
  QKeyEvent lettre(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
  QApplication::sendEvent(w("cp(0)"), &lettre);
  QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QApplication::sendEvent(w("cp(0)"), &x);
  // The line in entry shows the caret after the text and the unknown code in red.
  auto* boite = qobject_cast<caresheet::BoiteActes*>(w("cp(0)"));
  ASSERT_TRUE(boite->dessin);
  EXPECT_EQ(boite->dessin().curseur, 2);
  EXPECT_EQ(boite->dessin().rouges, (QList<bool>{true, true}));
  QKeyEvent retour(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(w("cp(0)"), &retour);
  EXPECT_EQ(boite->dessin().rouges, (QList<bool>{false}));
  touche(Qt::Key_Down);
  EXPECT_EQ(texte(N("cp(0)")), N("C"));
  const qint16 emplacement = ctx->feuille.saisiefse[0].prestfac[0];
  ASSERT_GT(emplacement, 0);
  EXPECT_EQ(ctx->feuille.facfse.prest[static_cast<std::size_t>(emplacement)].presta, N("C"));
  EXPECT_EQ(ctx->feuille.facfse.mttotal, Montant::DepuisCentimes(2500));
  EXPECT_EQ(qobject_cast<QLineEdit*>(w("c(5)"))->text(), L("25,00"));
  // Off the line: no caret, no red.
  EXPECT_EQ(boite->dessin().curseur, -1);
}

// "Maternité" clicked on the form with a complementary amount forced by hand:
// the situation list filled again by the click does not ask on its own, so
// the reset question comes once.
TEST_F(FenetreFormsoin, MaterniteCliqueeDemandeUneFoisLaRemiseAZeroDuComplementaire) {
  ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
  SSVbloc situation;
  situation.champ = QList<QByteArray>(16);
  situation.champ[12] = "1";
  situation.champ[13] = "01";
  situation.champ[14] = "1";
  ctx->cartes.cps.situcps = {SSVbloc{}, situation};
  ctx->cartes.cps.situec = 1;
  ctx->cartes.praticien.categoriepraticien = N("R");
  ctx->cartes.vitale.assure.regime = N("01");
  BeneficiaireVitale assure;
  assure.codeALD = N("0");
  assure.codeSituation = N("0104");
  ctx->cartes.vitale.benef = {assure};
  ctx->cartes.benec = 1;
  ctx->cartes.vitalelue = true;
  ctx->feuille.facfse.ident.fsevalid = N("O");
  ctx->bases->executer(QStringLiteral("insert into %1 (specialite, acte_saisi, acte, prix_acte) values ('ALL', 'C', 'C', 25)")
                           .arg(caresheet::TableSaisieActes(ctx->parametres.suffixeeuro)));
  f->ChargerSaisieActes(1, 3, 3);
  w("cp(0)")->setFocus();
  f->modele().donnerFocus(N("cp(0)"));
  QApplication::processEvents();
  QKeyEvent lettre(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
  QApplication::sendEvent(w("cp(0)"), &lettre);
  touche(Qt::Key_Down);
  const qint16 emplacement = ctx->feuille.saisiefse[0].prestfac[0];
  ASSERT_GT(emplacement, 0);
  sheet::prestation_facturee& c = ctx->feuille.facfse.prest[static_cast<std::size_t>(emplacement)];
  c.rembcomp = Montant::DepuisCentimes(500);
  c.rembcompforce = true;
  ctx->cartes.praticien.utilisationSTS = true;
  // A contract typed by hand, its convention known.
  ctx->bases->executer(N("insert into mutuelles4 (numcontrat, typecontrat, specialite) values ('C1', 0, 1)"));
  QSqlQuery convention = ctx->bases->executer(N("select max(numero) from mutuelles4"));
  ASSERT_TRUE(convention.next());
  ctx->complementaires.contratcourant.numero = N("C1");
  ctx->complementaires.numeroconvention = convention.value(0).toInt();
  ctx->feuille.facfse.cc.contrat = N("C1").leftJustified(10);
  ctx->feuille.facfse.cc.modegestion = 1;
  ctx->feuille.facfse.mutuelleforcee = true;
  f->modele().definirValeur(N("tpcomp"), 1);
  ASSERT_TRUE(f->modele().estCoche(N("tpcomp")));
  ASSERT_TRUE(c.rembcompforce);
  auto* mater = qobject_cast<QAbstractButton*>(w("mater"));
  ASSERT_NE(mater, nullptr);
  mater->show();
  mater->setEnabled(true);
  const QStringList situationsAvant = f->modele().c(N("listmt")).elements;
  const std::size_t avant = boites.questions().size();
  boites.repondre(Dialogues::Non);
  boites.repondre(Dialogues::Non);
  mater->click();
  QApplication::processEvents();
  EXPECT_TRUE(f->modele().estCoche(N("mater")));
  ASSERT_NE(f->modele().c(N("listmt")).elements, situationsAvant) << "the list is filled again";
  QStringList questions;
  for (std::size_t i = avant; i < boites.questions().size(); ++i) questions << boites.questions()[i].texte;
  EXPECT_EQ(questions.join(N(" | ")).toStdString(), "Réinitialisation montant complémentaire forcé ? 5,00");
  EXPECT_EQ(c.rembcomp, Montant::DepuisCentimes(500)) << "No keeps it";
}

// The form's default button (an imported sheet's "En&registrer"): Enter in
// a box clicks it; a button keeps its own Enter.
TEST_F(FenetreFormsoin, EntreeCliqueLeBoutonParDefaut) {
  int clics = 0;
  f->modele().brancher(N("enregreg"), Evenement::Click, [&] { ++clics; });
  f->modele().activer(N("enregreg"), true);
  f->modele().montrer(N("enregreg"), true);
  QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(w("datefds"), &entree);
  EXPECT_EQ(clics, 0) << "no default button yet";
  f->modele().definirParDefaut(N("enregreg"));
  EXPECT_TRUE(qobject_cast<QPushButton*>(w("enregreg"))->isDefault());
  QApplication::sendEvent(w("datefds"), &entree);
  EXPECT_EQ(clics, 1);
  QApplication::sendEvent(w("cp(0)"), &entree);
  EXPECT_EQ(clics, 2);
  f->modele().activer(N("enregreg"), false);
  QApplication::sendEvent(w("datefds"), &entree);
  EXPECT_EQ(clics, 2) << "a disabled default button takes no Enter";
}

TEST_F(FenetreFormsoin, NouvelleFeuilleSurLeFormulaireOuvert) {
  ctx->feuille.saisiefse[3].prestasaisie = N("C");
  f->controleur().btrecto_Click();
  f->modele().definirTexte(N("c(5)"), L("25,00"));
  f->modele().definirLegende(N("mtpaye"), L("25,00"));
  // Cancelled: nothing changes.
  boites.repondre(Dialogues::Annuler);
  EXPECT_FALSE(NouvelleFeuille(*ctx, *f));
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].texte, QStringLiteral("Attention la feuille précédente va être annulée !"));
  EXPECT_TRUE(f->CoteAssure());
  EXPECT_EQ(f->modele().c(N("c(5)")).texte, L("25,00"));
  boites.repondre(Dialogues::Ok);
  ctx->scrutation.scrutationvitale = false;
  EXPECT_TRUE(NouvelleFeuille(*ctx, *f));
  EXPECT_FALSE(f->CoteAssure());
  EXPECT_TRUE(w("SSPanelverso")->isVisible());
  EXPECT_EQ(qobject_cast<QLineEdit*>(w("c(5)"))->text(), L("0,00"));
  // The act box left on the way to the date recomputed the empty sheet.
  EXPECT_EQ(qobject_cast<QLabel*>(w("mtpaye"))->text(), L("0,00"));
  EXPECT_EQ(f->modele().focus(), N("cp(0)"));
  EXPECT_TRUE(ctx->feuille.saisiefse[3].prestasaisie.isEmpty());
  EXPECT_TRUE(ctx->scrutation.scrutationvitale);
}

// "Dégradée" clicked on the form of a beneficiary chosen without a card:
// "Mode dégradé" over the form, each label of its list once; the close box
// refuses, a typed code is taken.
TEST_F(FenetreFormsoin, DialogueModeDegradeAuDessusDuFormulaire) {
  cards::EtatCartes& c = beneficiaireSansCarte();
  auto* degradee = qobject_cast<QRadioButton*>(w("mdfse(2)"));
  ASSERT_NE(degradee, nullptr);
  QString titre;
  QStringList libelles;
  velorand::test::jouerModal({[&](QWidget* d) {
    titre = d->windowTitle();
    if (auto* liste = d->findChild<QComboBox*>(N("Combo1")))
      for (int i = 0; i < liste->count(); ++i) libelles << liste->itemText(i);
    d->close();
  }});
  f->modele().definirValeur(N("mdfse(3)"), 1);
  degradee->click();
  EXPECT_EQ(titre, QStringLiteral("Mode dégradé"));
  // Each label once: the default first, not again at its place.
  EXPECT_EQ(libelles.count(N("Pas d'exo taux régime général")), 1) << libelles.join(u'|').toStdString();
  EXPECT_EQ(f->controleur().options.reponsecouverture, caresheet::CouvertureRefusee);

  velorand::test::jouerModal({[](QWidget* d) {
    auto* code = d->findChild<QLineEdit*>(N("Text2"));
    for (QChar t : QStringLiteral("30105")) {
      QKeyEvent appui(QEvent::KeyPress, t.unicode(), Qt::NoModifier, QString(t));
      QApplication::sendEvent(code, &appui);
    }
    EXPECT_FALSE(d->findChild<QPushButton*>(N("Command3"))->isVisible());  // no "&NON"
    d->findChild<QPushButton*>(N("Command2"))->click();
  }});
  f->modele().definirValeur(N("mdfse(3)"), 1);
  degradee->click();
  EXPECT_EQ(f->controleur().options.reponsecouverture, caresheet::CouvertureAcceptee);
  EXPECT_EQ(c.codecouverturesaisi, N("30105"));
  EXPECT_EQ(f->modele().c(N("Combonpj")).index, 1);  // "Attestation de droits"
  EXPECT_TRUE(degradee->isChecked());
}

// "Désynchronisé" clicked for a beneficiary chosen without a card read nor a
// PIN: "Sécurisée" comes with it and the sheet is a secured FSE, still so at
// the save; back to "Normal", "Sécurisée" without the card is refused.
TEST_F(FenetreFormsoin, DesynchroniseSecuriseSansCarteLue) {
  cards::EtatCartes& c = beneficiaireSansCarte();
  c.codeporteurvalide = false;
  auto* onglets = w("optfds") ? qobject_cast<QTabWidget*>(w("optfds")) : nullptr;
  auto cliquer = [&](const char* nom) {
    auto* bouton = qobject_cast<QRadioButton*>(w(nom));
    ASSERT_NE(bouton, nullptr) << nom;
    for (QWidget* p = bouton; onglets && p; p = p->parentWidget())
      if (const int i = onglets->indexOf(p); i >= 0) onglets->setCurrentIndex(i);
    QApplication::processEvents();
    ASSERT_TRUE(bouton->isVisible()) << nom;
    QTest::mouseClick(bouton, Qt::LeftButton, Qt::NoModifier, QPoint(6, bouton->height() / 2));
    QApplication::processEvents();
    EXPECT_TRUE(bouton->isChecked()) << nom;
  };
  ASSERT_TRUE(qobject_cast<QRadioButton*>(w("signature140(1)"))->isChecked());
  f->modele().definirValeur(N("mdfse(3)"), 1);
  ASSERT_EQ(ctx->feuille.facfse.ident.fsevalid, N("N"));
  cliquer("signature140(2)");
  EXPECT_TRUE(qobject_cast<QRadioButton*>(w("mdfse(0)"))->isChecked());
  EXPECT_EQ(ctx->feuille.facfse.ident.fsevalid, N("O"));
  f->controleur().RevaliderModeSecurise();
  EXPECT_EQ(ctx->feuille.facfse.ident.fsevalid, N("O"));
  cliquer("signature140(1)");
  f->modele().definirValeur(N("mdfse(3)"), 1);
  QTest::mouseClick(w("mdfse(0)"), Qt::LeftButton, Qt::NoModifier, QPoint(6, w("mdfse(0)")->height() / 2));
  QApplication::processEvents();
  EXPECT_FALSE(qobject_cast<QRadioButton*>(w("mdfse(0)"))->isChecked());
  EXPECT_EQ(ctx->feuille.facfse.ident.fsevalid, N("N"));
  EXPECT_TRUE(boites.questions().empty());
}

// Delete in the colleague's name box, as typed: the colleague goes after the
// question, the box is emptied.
TEST_F(FenetreFormsoin, ToucheSupprDansLaZoneNomDuConfrere) {
  ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
  ctx->bases->executer(N("insert into confrere (nom, prenom) values ('MARTIN', 'ANNE')"));
  f->modele().definirTexte(N("nomoriente"), N("MARTIN"));
  f->modele().definirTexte(N("prenomoriente"), N("ANNE"));
  QApplication::processEvents();
  auto* boite = qobject_cast<QComboBox*>(w("nomoriente"));
  ASSERT_NE(boite, nullptr);
  ASSERT_NE(boite->lineEdit(), nullptr);
  boite->lineEdit()->setCursorPosition(0);
  // No: the colleague stays and the key edits nothing.
  boites.repondre(Dialogues::Non);
  QKeyEvent suppr(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(boite->lineEdit(), &suppr);
  EXPECT_EQ(boite->lineEdit()->text(), N("MARTIN"));
  boites.repondre(Dialogues::Oui);
  QApplication::sendEvent(boite->lineEdit(), &suppr);
  QApplication::processEvents();
  EXPECT_TRUE(boite->lineEdit()->text().isEmpty());
  QSqlQuery q = ctx->bases->executer(N("select count(*) from confrere"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 0);
  ASSERT_EQ(boites.questions().size(), 2u);
  EXPECT_TRUE(boites.questions()[0].texte.startsWith(QStringLiteral("Confirmez-vous la suppression du confrère MARTIN ANNE")));
}

// In the colleague's name box the caret keys do nothing; typing still types.
TEST_F(FenetreFormsoin, LesTouchesDeCurseurNeFontRienDansLaZoneNomDuConfrere) {
  f->modele().definirTexte(N("nomoriente"), N("MARTIN"));
  QApplication::processEvents();
  auto* boite = qobject_cast<QComboBox*>(w("nomoriente"));
  ASSERT_NE(boite, nullptr);
  ASSERT_NE(boite->lineEdit(), nullptr);
  boite->lineEdit()->setCursorPosition(3);
  for (Qt::Key k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End}) {
    QKeyEvent touche(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(boite->lineEdit(), &touche);
    EXPECT_EQ(boite->lineEdit()->cursorPosition(), 3) << k;
  }
  QKeyEvent lettre(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, N("X"));
  QApplication::sendEvent(boite->lineEdit(), &lettre);
  EXPECT_EQ(boite->lineEdit()->text(), N("MARXTIN"));
}

// The accident's fund and number boxes take the French digit row as digits.
TEST_F(FenetreFormsoin, LesNumerosDAccidentPrennentLaRangeeDesChiffres) {
  // (box, what "&é" gives: the key box holds one character)
  for (const auto& [nom, attendu] : {std::pair{"regacc", "12"}, {"caisseacc", "12"}, {"centacc", "12"},
                                     {"noacc", "12"}, {"cleacc", "1"}}) {
    auto* boite = qobject_cast<QLineEdit*>(w(nom));
    ASSERT_NE(boite, nullptr) << nom;
    f->modele().definirTexte(N(nom), QString());
    QApplication::processEvents();
    for (const QChar c : N("&é")) {
      QKeyEvent touche(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(boite, &touche);
    }
    EXPECT_EQ(f->modele().c(N(nom)).texte, N(attendu)) << nom;
  }
}

// The collection date steps with the date keys, the minus of the main row
// too; the digit row stays as typed and its key-down records nothing.
TEST_F(FenetreFormsoin, LaDateDEncaissementNePrendQueLesTouchesDeDate) {
  f->modele().montrer(N("datenc"), true);
  QApplication::processEvents();
  auto* boite = qobject_cast<QLineEdit*>(w("datenc"));
  ASSERT_NE(boite, nullptr);
  struct Cas {
    const char* avant;
    Qt::Key cle;
    Qt::KeyboardModifiers mod;
    const char* texte;
    const char* apres;
  };
  for (const Cas& c : {Cas{"15/04/2024", Qt::Key_Minus, Qt::NoModifier, "-", "14/04/2024"},
                       Cas{"15/04/2024", Qt::Key_Minus, Qt::KeypadModifier, "-", "14/04/2024"},
                       Cas{"15/04/2024", Qt::Key_Plus, Qt::NoModifier, "+", "16/04/2024"},
                       Cas{"15/04/2024", Qt::Key_N, Qt::NoModifier, "n", "15/03/2024"},
                       Cas{"", Qt::Key_Eacute, Qt::NoModifier, "é", "é"},
                       Cas{"", Qt::Key_Ampersand, Qt::NoModifier, "&", "&"}}) {
    f->modele().definirTexte(N("datenc"), N(c.avant));
    QApplication::processEvents();
    boite->setFocus();
    boite->end(false);
    ctx->feuille.MoinsPaveNumerique = false;
    QKeyEvent touche(QEvent::KeyPress, c.cle, c.mod, N(c.texte));
    QApplication::sendEvent(boite, &touche);
    QApplication::processEvents();
    EXPECT_EQ(f->modele().c(N("datenc")).texte, N(c.apres)) << c.avant << " " << c.texte;
    EXPECT_FALSE(ctx->feuille.MoinsPaveNumerique) << c.texte;
  }
}

// The default act of a new sheet arrives in the first act box as key presses.
TEST_F(FenetreFormsoin, ActeParDefautTapeDansLaPremiereZoneActe) {
  EcrireTexte(ctx->fichierinilocal, "general", "prestadefaut", N(" c+k "));
  f->InitialiserFeuilleSoins();
  EXPECT_EQ(f->modele().focus(), N("cp(0)"));
  EXPECT_EQ(ctx->feuille.saisiefse[0].prestasaisie, N("C+K"));
  EXPECT_EQ(texte(N("cp(0)")), N("C+K"));
  // A stored invoice reloaded: no focus move, nothing typed.
  f->modele().donnerFocus(N("datefds"));
  f->InitialiserFeuilleSoinsRechargement();
  EXPECT_EQ(f->modele().focus(), N("datefds"));
  EXPECT_TRUE(ctx->feuille.saisiefse[0].prestasaisie.isEmpty());
}

}  // namespace

TEST_F(FenetreFormsoin, TouchesDateDePrescriptionClicCouvertureEtDialogueRPPS) {
  auto* date = qobject_cast<QLineEdit*>(w("saiprescripteur(0)"));
  ASSERT_NE(date, nullptr);
  f->modele().definirTexte(N("saiprescripteur(0)"), N("28/02/2025"));
  QApplication::processEvents();
  EXPECT_EQ(date->text(), N("28/02/2025"));
  QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, N("+"));
  QApplication::sendEvent(date, &plus);
  QApplication::processEvents();
  EXPECT_EQ(date->text(), N("01/03/2025"));
  EXPECT_EQ(ctx->feuille.facfse.datpres, N("01/03/2025"));

  // A click on the coverage code shows the chosen beneficiary's rights.
  BeneficiaireVitale b;
  b.perdamo = {QStringList{N("20050101"), QString()}};
  ctx->cartes.vitale.benef = {b};
  ctx->cartes.benec = 1;
  const std::size_t avant = boites.questions().size();
  QMouseEvent clic(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(w("codecouverture"), &clic);
  ASSERT_EQ(boites.questions().size(), avant + 1);
  EXPECT_TRUE(boites.questions().back().texte.contains(N("01/01/2005\tINDETERMINEE")));

  // Ticking Check6 opens the RPPS dialog; Annuler leaves the sheet as it was.
  bool vu = false;
  QTimer::singleShot(0, [&] {
    for (QWidget* fenetre : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<caresheet::FenetreRPPS*>(fenetre); d && d->isVisible()) {
        vu = true;
        d->option(1)->click();
        d->annuler()->click();
      }
  });
  f->modele().definirValeur(N("Check6"), 1);
  EXPECT_TRUE(vu);
  EXPECT_FALSE(ctx->feuille.facfse.prescripteursalarie);
  EXPECT_EQ(ctx->feuille.facfse.speciaprescripteur, 0);
}

namespace {

// The payer list takes typing; what is typed over a third payer chosen from
// the list puts the payment mode and the bank back to their first entries.
TEST_F(FenetreFormsoin, LePayeurTapeRemetLeModeEtLaBanque) {
  auto* tiers = qobject_cast<QComboBox*>(w("Combotiers"));
  auto* mode = qobject_cast<QComboBox*>(w("Comboreglement"));
  auto* banque = qobject_cast<QComboBox*>(w("Combobanque"));
  ASSERT_TRUE(tiers && mode && banque);
  ASSERT_TRUE(tiers->isEditable());
  for (const char* nom : {"Combotiers", "Comboreglement", "Combobanque"}) f->modele().activer(N(nom), true);
  if (banque->count() < 2)
    for (const char* b : {"BANQUE A", "BANQUE B"}) f->modele().ajouterElement(N("Combobanque"), N(b));
  ASSERT_GE(tiers->count(), 3);
  ASSERT_GE(mode->count(), 2);
  QApplication::processEvents();
  f->modele().definirIndex(N("Combotiers"), 2);
  f->modele().definirIndex(N("Comboreglement"), 1);
  f->modele().definirIndex(N("Combobanque"), 1);
  QApplication::processEvents();
  ASSERT_EQ(tiers->currentIndex(), 2);
  ASSERT_EQ(mode->currentIndex(), 1);
  tiers->lineEdit()->setFocus();
  QTest::keyClick(tiers->lineEdit(), Qt::Key_End);
  QTest::keyClicks(tiers->lineEdit(), QStringLiteral(" X"));
  QApplication::processEvents();
  EXPECT_TRUE(tiers->currentText().endsWith(QStringLiteral(" X")));
  EXPECT_EQ(f->modele().c(N("Comboreglement")).index, 0);
  EXPECT_EQ(f->modele().c(N("Combobanque")).index, 0);
  EXPECT_EQ(mode->currentIndex(), 0);
}

}  // namespace
