// frmOptions under the offscreen platform: an edit still open in the grid is
// checked and stored when OK is pressed, then asked and written; a refused
// edit shows its message and its opening value; Annuler writes nothing.
#include "settings_test.h"

#include "common/profil.h"
#include "settings/aides_options.h"
#include "settings/fenetres/frmoptions.h"
#include "velorand_clavier_essai.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace velorand;
using namespace velorand::settings;
using namespace velorand::settings::test;

namespace {

class Options : public ::testing::Test {
 protected:
  Options() { applicationFenetres(); }
  // Starts editing the value of `ligne` and types `texte` into its editor, left open.
  void taper(FrmOptions& f, int ligne, const QString& texte) {
    f.show();
    f.SSTab1->setCurrentWidget(f.dbgParam->parentWidget());
    const QModelIndex i = f.dbgParam->model()->index(ligne, 1);
    f.dbgParam->setCurrentIndex(i);
    f.dbgParam->edit(i);
    QApplication::processEvents();
    auto* editeur = f.dbgParam->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editeur, nullptr);
    editeur->setText(texte);
  }
  Poste poste;
};

TEST_F(Options, UneSaisieEnCoursEstControleeEtEnregistreeParOK) {
  FrmOptions f(poste.ctx, nullptr);
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Options"));
  EXPECT_EQ(f.SSTab1->tabText(0), QStringLiteral("Général"));
  EXPECT_EQ(f.SSTab1->tabText(f.SSTab1->indexOf(f.dbgParam->parentWidget())), QStringLiteral("Paramètres"));
  EXPECT_EQ(f.dbgParam->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Valeur"));
  taper(f, 11, QStringLiteral(" 1100 "));
  poste.boites.repondre(Dialogues::Oui);
  f.cmdok->click();
  ASSERT_EQ(poste.boites.questions().size(), 2u);
  EXPECT_TRUE(poste.boites.questions()[0].texte.contains(QStringLiteral("Nouvelle valeur : 1100")));
  EXPECT_EQ(poste.boites.questions()[1].texte, QStringLiteral("La plupart des modifications effectuées ne prendront effet "
                                                              "qu'au prochain démarrage de Velorand"));
  EXPECT_EQ(poste.lireParametre("TAUX_UNCAM"), QStringLiteral("1100"));
  EXPECT_FALSE(f.isVisible());
}

TEST_F(Options, RefusPuisAnnulation) {
  FrmOptions f(poste.ctx, nullptr);
  taper(f, 0, QStringLiteral("12a"));
  f.dbgParam->validerSaisie();
  ASSERT_EQ(poste.boites.questions().size(), 1u);
  EXPECT_EQ(poste.boites.questions()[0].texte, QStringLiteral("Ce paramètre doit contenir une valeur numérique."));
  EXPECT_EQ(f.dbgParam->model()->index(0, 1).data().toString(), QStringLiteral("294600"));
  taper(f, 1, QStringLiteral("1800"));
  f.cmdCancel->click();
  EXPECT_EQ(poste.lireParametre("TAUX_DA"), QStringLiteral("1750"));
  EXPECT_EQ(poste.boites.questions().size(), 1u);
}

TEST_F(Options, LesOngletsDansLeurOrdreEtLeurAcces) {
  EcrireTexte(poste.ini, "general", "lienlb2035", QStringLiteral("1"));
  FrmOptions f(poste.ctx, nullptr);
  QStringList onglets;
  for (int i = 0; i < f.SSTab1->count(); ++i) onglets << f.SSTab1->tabText(i);
  EXPECT_EQ(onglets, (QStringList{QStringLiteral("Général"), QStringLiteral("Facture"), QStringLiteral("Praticien"),
                                  QStringLiteral("Lien Lb2035"), QStringLiteral("Lien Orvomed"),
                                  QStringLiteral("Divers"), QStringLiteral("Paramètres"), QStringLiteral("Sauvegardes")}));
  // Where a user finds the controls: each on its tab.
  auto onglet = [&](const char* nom) {
    QWidget* w = f.controle(QString::fromLatin1(nom));
    for (int i = 0; w && i < f.SSTab1->count(); ++i)
      if (f.SSTab1->widget(i)->isAncestorOf(w)) return f.SSTab1->tabText(i);
    return QString();
  };
  EXPECT_EQ(onglet("wsts"), QStringLiteral("Praticien"));
  EXPECT_EQ(onglet("modefse140(1)"), QStringLiteral("Facture"));
  EXPECT_EQ(onglet("chkcurseur"), QStringLiteral("Général"));
  EXPECT_EQ(onglet("montantPAV"), QStringLiteral("Divers"));
  EXPECT_EQ(onglet("Option13(0)"), QStringLiteral("Lien Lb2035"));
  EXPECT_EQ(onglet("compresszip"), QStringLiteral("Sauvegardes"));
  // The STS formula checked as the box is left.
  ModeleOptions& m = f.modele();
  m.definirTexte(QStringLiteral("formdef"), QStringLiteral("1000"));
  m.quitter(QStringLiteral("formdef"));
  EXPECT_EQ(m.c(QStringLiteral("formdef")).texte, QString());
  ASSERT_EQ(poste.boites.questions().size(), 1u);
  EXPECT_EQ(poste.boites.questions()[0].texte,
            QStringLiteral("Le numéro de formule par défaut dans les STS doit être compris entre 001 et 999"));
  // The cursor colour through a scripted colour dialog: black leaves it.
  m.choisirCouleur = [](qint32) -> std::optional<qint32> { return 0; };
  m.cliquer(QStringLiteral("Command14"));
  EXPECT_EQ(m.c(QStringLiteral("SSPanel8")).fond, 0xC0C0C0);
  m.choisirCouleur = [](qint32) -> std::optional<qint32> { return 0x0000FF; };
  m.cliquer(QStringLiteral("Command14"));
  EXPECT_EQ(m.c(QStringLiteral("SSPanel8")).fond, 0x0000FF);
}

// A 5.x kernel is no system without a copy tool: the copy backup mode the
// user chose is saved as chosen, and loads again.
TEST_F(Options, LaCopieChoisieResteSurUnNoyau5) {
  FrmOptions f(poste.ctx, nullptr);
  ModeleOptions& m = f.modele();
  m.versionsysteme = 5.15;  // what the window reads on a 5.15 kernel
  m.cliquer(QStringLiteral("pascompressfc"));
  m.definirTexte(QStringLiteral("Text17"), QStringLiteral("/sauvegardes"));
  f.update_options();
  EXPECT_EQ(LireTexte(poste.ini, "options", "noncomprbcpy"), QStringLiteral("1"));
  EXPECT_EQ(LireTexte(poste.ini, "options", "backupfile"), QStringLiteral("/sauvegardes"));
  FrmOptions g(poste.ctx, nullptr);
  EXPECT_TRUE(g.modele().estCoche(QStringLiteral("pascompressfc")));
}

// The accounting link's three accounts sit in their frame, the two
// third-party codes under their column titles.
TEST_F(Options, LesComptesDeRecettesDansLeurCadre) {
  EcrireTexte(poste.ini, "general", "lienlb2035", QStringLiteral("1"));
  FrmOptions f(poste.ctx, nullptr);
  auto* cadre = f.findChild<QGroupBox*>(QStringLiteral("FrameComptes"));
  ASSERT_NE(cadre, nullptr);
  EXPECT_EQ(cadre->title(), QStringLiteral("Comptes de recettes"));
  QStringList titres;
  for (const QLabel* l : cadre->findChildren<QLabel*>()) titres << l->text();
  EXPECT_EQ(titres, (QStringList{QStringLiteral("Numéro de compte de recettes (7000, 7010,..)"), QStringLiteral("TP AMO"),
                                 QStringLiteral("TP Comp")}));
  for (const char* nom : {"Text14", "Text8", "Text9"}) EXPECT_NE(cadre->findChild<QLineEdit*>(QLatin1String(nom)), nullptr) << nom;
  // The number boxes read the French digit row: é types 2.
  for (const char* nom : {"Text14", "Text8", "Text9", "wact", "wpha", "Text12", "Text13", "Text10", "Text11", "nocaiss",
                          "nocontratAME", "PMSS"}) {
    auto* e = f.findChild<QLineEdit*>(QLatin1String(nom));
    ASSERT_NE(e, nullptr) << nom;
    e->setEnabled(true);
    e->clear();
    QKeyEvent touche(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("é"));
    QApplication::sendEvent(e, &touche);
    EXPECT_EQ(e->text(), QStringLiteral("2")) << nom;
  }
  EXPECT_EQ(f.modele().c(QStringLiteral("wact")).texte, QStringLiteral("2"));
  EXPECT_EQ(f.cmdCancel->text(), QStringLiteral("&Annuler"));
}

}  // namespace

// The print frames' font and size take what is typed, not only their lists;
// the margins read the digit row, the keypad's minus too (the dialog records
// no key-down of its own). OK stores them in the speciality's layout.
TEST_F(Options, LaPoliceEtLaTailleSeTapent) {
  FrmOptions f(poste.ctx, nullptr);
  f.show();
  QApplication::processEvents();
  struct Cas {
    const char* nom;
    const char* touches;
    Qt::KeyboardModifiers mod;
    const char* attendu;
  };
  for (const Cas& c : {Cas{"Combo1", "Arial Black", Qt::NoModifier, "Arial Black"},
                       Cas{"Combo2", "14", Qt::NoModifier, "14"},
                       Cas{"Combo3", "Verdana", Qt::NoModifier, "Verdana"},
                       Cas{"Combo4", "7", Qt::NoModifier, "7"},
                       Cas{"Text10", "&é", Qt::NoModifier, "12"},
                       Cas{"Text11", "-", Qt::KeypadModifier, "6"}}) {
    QWidget* w = f.controle(QString::fromLatin1(c.nom));
    auto* combo = qobject_cast<QComboBox*>(w);
    QLineEdit* e = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(w);
    ASSERT_NE(e, nullptr) << c.nom;
    for (int i = 0; i < f.SSTab1->count(); ++i)
      if (f.SSTab1->widget(i)->isAncestorOf(w)) f.SSTab1->setCurrentIndex(i);
    e->setFocus();
    e->selectAll();
    velorand::testing::Frapper(e, QString::fromUtf8(c.touches), c.mod);
    EXPECT_EQ(f.modele().c(QString::fromLatin1(c.nom)).texte, QString::fromUtf8(c.attendu)) << c.nom;
  }
  f.cmdok->click();
  EXPECT_FALSE(f.isVisible());
  const QString general = FichierGeneral(poste.ctx);
  EXPECT_EQ(LireTexte(general, "recto01", "police"), QStringLiteral("Arial Black"));
  EXPECT_EQ(LireTexte(general, "recto01", "taille"), QStringLiteral("14"));
  EXPECT_EQ(LireTexte(general, "verso01", "police"), QStringLiteral("Verdana"));
  EXPECT_EQ(LireTexte(general, "verso01", "taille"), QStringLiteral("7"));
  EXPECT_EQ(LireTexte(general, "recto01", "margeh"), QStringLiteral("12"));
  EXPECT_EQ(LireTexte(general, "recto01", "margeg"), QStringLiteral("6"));
}

// The dialog has no default button: Enter in a box presses none (not the
// defaults-dialog button, not a "Parcourir"); on a focused button, that one.
TEST_F(Options, EntreeDansUneBoiteNePresseAucunBouton) {
  EcrireTexte(poste.ini, "general", "lienlb2035", QStringLiteral("1"));
  FrmOptions f(poste.ctx, nullptr);
  int selections = 0;
  f.executerParamSelections = [&](QDialog&) { ++selections; };
  f.show();
  QApplication::processEvents();
  const QString lien = f.cheminlien->text();
  for (const char* nom : {"depass", "Text1", "Text7", "nocaiss"}) {
    auto* e = f.findChild<QLineEdit*>(QLatin1String(nom));
    ASSERT_NE(e, nullptr) << nom;
    for (int i = 0; i < f.SSTab1->count(); ++i)
      if (f.SSTab1->widget(i)->isAncestorOf(e)) f.SSTab1->setCurrentIndex(i);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_TRUE(f.isVisible()) << nom;
  }
  // A box on the tab of "Paramétrage des sélections par défaut".
  f.SSTab1->setCurrentIndex(0);
  QLineEdit* general = nullptr;
  for (QLineEdit* e : f.SSTab1->widget(0)->findChildren<QLineEdit*>())
    if (e->isVisible() && e->isEnabled() && !general) general = e;
  ASSERT_NE(general, nullptr);
  general->setFocus();
  QTest::keyClick(general, Qt::Key_Return);
  EXPECT_EQ(selections, 0);
  EXPECT_TRUE(poste.boites.questions().empty());
  EXPECT_EQ(f.cheminlien->text(), lien);
  f.SSTab1->setCurrentIndex(0);
  f.Command10->setFocus();
  QTest::keyClick(f.Command10, Qt::Key_Return);
  EXPECT_EQ(selections, 1);
  EXPECT_TRUE(f.isVisible());
}

TEST_F(Options, DefilerLesImprimantesDeQuittanceSelectionneLaPremiereMontree) {
  FrmOptions f(poste.ctx, nullptr);
  ModeleOptions& m = f.modele();
  for (int i = 1; i <= 40; ++i) m.ajouterElement(QStringLiteral("List4"), QStringLiteral("Imprimante %1").arg(i));
  m.definirValeur(Indice("Option1", 3), 1);
  f.show();
  QApplication::processEvents();
  auto* liste = qobject_cast<QListWidget*>(f.controle(QStringLiteral("List4")));
  ASSERT_TRUE(liste);
  liste->setFixedHeight(80);
  QApplication::processEvents();
  liste->verticalScrollBar()->setValue(10);
  QApplication::processEvents();
  ASSERT_TRUE(liste->currentItem());
  EXPECT_EQ(liste->currentItem(), liste->itemAt(QPoint(1, 1)));
  EXPECT_EQ(m.c(QStringLiteral("List4")).index, liste->currentRow());
  EXPECT_GT(liste->currentRow(), 0);
}

// "Editer automatiquement sur :" offers a PDF file after the printers, as
// every print does: receipts print on a workstation without a printer.
TEST_F(Options, LesRecusPeuventAllerDansUnFichierPdf) {
  FrmOptions f(poste.ctx, nullptr);
  ModeleOptions& m = f.modele();
  const QStringList liste = m.c(QStringLiteral("List4")).elements;
  ASSERT_FALSE(liste.isEmpty());
  EXPECT_EQ(liste.last(), QStringLiteral("Fichier PDF"));
  m.definirValeur(Indice("Option1", 3), 1);
  m.definirIndex(QStringLiteral("List4"), static_cast<int>(liste.size() - 1));
  f.update_options();
  EXPECT_EQ(LireTexte(poste.ini, "options", "printerrecu"), QStringLiteral("Fichier PDF"));
  FrmOptions g(poste.ctx, nullptr);
  EXPECT_EQ(g.modele().c(QStringLiteral("List4")).index, g.modele().c(QStringLiteral("List4")).elements.size() - 1);
}

namespace {

// The place is written only from the normal state, whichever way the dialog
// closes; Appliquer saves and leaves it open.
TEST_F(Options, LaPlaceSeulementDepuisLEtatNormal) {
  const struct {
    Qt::WindowState etat;
    bool ecrite;
  } cas[] = {{Qt::WindowNoState, true}, {Qt::WindowMaximized, false}, {Qt::WindowMinimized, false}};
  for (const auto& k : cas) {
    for (const char* cle : {"width", "height", "top", "left"}) EcrireTexte(poste.ini, "frmoptions", cle, QStringLiteral("7"));
    FrmOptions f(poste.ctx, nullptr);
    f.show();
    f.setWindowState(k.etat);
    QApplication::processEvents();
    f.modele().definirValeur(QStringLiteral("opbouti"), 1);
    f.cmdApply->click();
    EXPECT_TRUE(f.isVisible()) << k.etat;
    EXPECT_EQ(LireEntier(poste.ini, "options", "opbouti", 0), 1) << k.etat;
    f.cmdCancel->click();
    EXPECT_FALSE(f.isVisible()) << k.etat;
    for (const char* cle : {"width", "height", "top", "left"})
      EXPECT_EQ(LireTexte(poste.ini, "frmoptions", cle) != QStringLiteral("7"), k.ecrite) << k.etat << cle;
    EcrireTexte(poste.ini, "options", "opbouti", QStringLiteral("0"));
  }
}

}  // namespace
