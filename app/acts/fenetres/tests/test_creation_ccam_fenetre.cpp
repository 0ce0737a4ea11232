// FormCreateActeCCAM driven through its model: the code typed in capitals and
// checked at its seventh character, the format and reference refusals, a
// stored code the reference learnt deleted at load, the save with its
// personal row, the price change keeping that row, the untick, "&Annuler".
#include "acts/fenetres/creation_qt.h"

#include "acts/personnels/tables_praticien.h"
#include "acts/personnels/tests/personnels_test.h"
#include "common/profil.h"
#include "velorand_application.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

class CreationCCAMFenetre : public AvecActesPersonnels {
 protected:
  void SetUp() override {
    velorand::testing::ApplicationTests();
    AvecActesPersonnels::SetUp();
    Ouvrir(data::Moteur::SQLite);
  }
  QString dernierMessage() { return boites.questions().empty() ? QString() : boites.questions().back().texte; }
  void regroupements(ModeleFormulaire& m) {
    // The stand-in's TB13-1 may be empty: the list as the reference would give it.
    if (m.c(N("cbRegroup")).elements.isEmpty()) m.ajouterElement(N("cbRegroup"), N("ADE - Actes de diagnostic"));
  }
};

TEST_F(CreationCCAMFenetre, ControlesDuCode) {
  // A code the reference knows is dropped from ActesCCAM at load.
  sql(N("insert into ActesCCAM (CodeActeCCAM, Libelle, CodeRegroupement, PrixUnitaire) values ('AAAA001', 'x', 'ADE', 1)"));
  sql(N("insert into ActesCCAM (CodeActeCCAM, Libelle, CodeRegroupement, PrixUnitaire) values ('ZZZZ001', 'z', 'ADE', 1)"));
  ControleurCreationCCAM c(*ctx);
  c.Load();
  ModeleCreationCCAM& m = c.modele();
  EXPECT_EQ(m.c(N("cbCodeActe")).elements, QStringList{N("ZZZZ001")});
  EXPECT_EQ(compter(N("select count(*) from ActesCCAM where CodeActeCCAM = 'AAAA001'")), 0);
  EXPECT_EQ(m.c(N("tbPU")).texte, N("0,00"));
  EXPECT_FALSE(m.c(N("btnOK")).actif);
  const QString format = N("Le code acte CCAM doit être composé de 7 caractères : 4 lettres et 3 chiffres");
  for (const char* code : {"ABC1234", "ABCD12E"}) {
    m.definirTexte(N("cbCodeActe"), N(code));
    EXPECT_EQ(dernierMessage(), format) << code;
    EXPECT_EQ(m.c(N("cbCodeActe")).texte, QString());
  }
  m.definirTexte(N("cbCodeActe"), N("ABC12"));
  m.donnerFocus(N("btnAnnuler"));
  EXPECT_EQ(dernierMessage(), format);
  m.definirTexte(N("cbCodeActe"), N("aaaa001"));
  EXPECT_TRUE(dernierMessage().startsWith(N("Cet acte existe dans le référentiel CCAM.")));
  EXPECT_FALSE(c.enEdition());
  m.definirTexte(N("cbCodeActe"), N("abcd123"));
  EXPECT_EQ(m.c(N("cbCodeActe")).texte, N("ABCD123"));
  EXPECT_TRUE(c.enEdition());
  EXPECT_FALSE(m.c(N("cbCodeActe")).actif);
  EXPECT_TRUE(m.c(N("btnOK")).actif);
  // "&Annuler" leaves the edit, then closes.
  int fermetures = 0;
  c.fermer = [&] { ++fermetures; };
  m.cliquer(N("btnAnnuler"));
  EXPECT_FALSE(c.enEdition());
  EXPECT_EQ(fermetures, 0);
  m.cliquer(N("btnAnnuler"));
  EXPECT_EQ(fermetures, 1);
}

TEST_F(CreationCCAMFenetre, EnregistrementAvecLaLignePersonnelle) {
  ControleurCreationCCAM c(*ctx);
  c.Load();
  ModeleCreationCCAM& m = c.modele();
  regroupements(m);
  m.definirTexte(N("cbCodeActe"), N("ABCD123"));
  m.definirTexte(N("tbLibelle"), N("Acte hors cabinet"));
  m.definirTexte(N("tbPU"), N("12.5"));
  m.cliquer(N("btnOK"));
  EXPECT_EQ(dernierMessage(), N("Le code regroupement est obligatoire"));
  m.definirIndex(N("cbRegroup"), 0);
  m.definirTexte(N("tbPU"), N("x"));
  m.cliquer(N("btnOK"));
  EXPECT_EQ(dernierMessage(), N("Le prix unitaire est invalide"));
  m.definirTexte(N("tbPU"), N("12.5"));
  m.definirValeur(N("cbPersos"), 1);
  m.cliquer(N("btnOK"));
  EXPECT_FALSE(c.enEdition());
  const auto a = LireActeCCAMLocal(*ctx->bases, N("ABCD123"));
  ASSERT_TRUE(a && a->prix);
  EXPECT_EQ(a->prix->texteEcran(), N("12,50"));
  EXPECT_EQ(a->regroupement, m.c(N("cbRegroup")).elements.value(0).left(3));
  EXPECT_EQ(compter(N("select count(*) from CCAM_Praticien where idps = 20 and code_acte = 'ABCD123' and "
                      "acteperso <> 0 and frequence = 0 and montant = 12.5")),
            1);
  // 12,50 -> 14,00 keeps the row; then unticked: the row stays, untaken.
  m.definirTexte(N("cbCodeActe"), N("ABCD123"));
  EXPECT_TRUE(m.estCoche(N("cbPersos")));
  EXPECT_EQ(m.c(N("tbPU")).texte, N("12,50"));
  m.definirTexte(N("tbPU"), N("14"));
  m.cliquer(N("btnOK"));
  EXPECT_EQ(compter(N("select count(*) from CCAM_Praticien where code_acte = 'ABCD123'")), 1);
  EXPECT_EQ(compter(N("select count(*) from CCAM_Praticien where code_acte = 'ABCD123' and montant = 14")), 1);
  m.definirTexte(N("cbCodeActe"), N("ABCD123"));
  m.definirValeur(N("cbPersos"), 0);
  m.cliquer(N("btnOK"));
  EXPECT_EQ(compter(N("select count(*) from CCAM_Praticien where code_acte = 'ABCD123' and acteperso = 0")), 1);
  // The deletion asks first.
  m.definirTexte(N("cbCodeActe"), N("ABCD123"));
  boites.repondre(Dialogues::Non);
  m.cliquer(N("btnSupprimer"));
  EXPECT_EQ(dernierMessage(), N("Etes-vous sûr de vouloir supprimer le code acte 'ABCD123' ?"));
  EXPECT_TRUE(LireActeCCAMLocal(*ctx->bases, N("ABCD123")));
  boites.repondre(Dialogues::Oui);
  m.cliquer(N("btnSupprimer"));
  EXPECT_FALSE(LireActeCCAMLocal(*ctx->bases, N("ABCD123")));
  EXPECT_EQ(compter(N("select count(*) from CCAM_Praticien where code_acte = 'ABCD123'")), 0);
}

// A price typed with a third decimal: the program's half-up rounding, shown and stored.
TEST_F(CreationCCAMFenetre, UnPrixATroisDecimalesArrondiAuCentimeSuperieur) {
  ControleurCreationCCAM c(*ctx);
  c.Load();
  ModeleCreationCCAM& m = c.modele();
  regroupements(m);
  m.definirTexte(N("cbCodeActe"), N("ABCD124"));
  m.definirIndex(N("cbRegroup"), 0);
  m.definirTexte(N("tbPU"), N("1.005"));
  m.definirValeur(N("cbPersos"), 1);
  m.cliquer(N("btnOK"));
  const auto a = LireActeCCAMLocal(*ctx->bases, N("ABCD124"));
  ASSERT_TRUE(a && a->prix);
  EXPECT_EQ(a->prix->texteEcran(), N("1,01"));
  EXPECT_EQ(compter(N("select count(*) from CCAM_Praticien where code_acte = 'ABCD124' and montant = 1.01")), 1);
}

}  // namespace

namespace {

TEST_F(CreationCCAMFenetre, EchapQuitteLaSaisiePuisFerme) {
  ControleurCreationCCAM c(*ctx);
  FenetreCreationCCAM f(*ctx, c);
  c.Load();
  f.show();
  c.modele().definirTexte(N("cbCodeActe"), N("ABCD123"));
  ASSERT_TRUE(c.enEdition());
  QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&f, &echap);
  EXPECT_FALSE(c.enEdition());
  EXPECT_TRUE(f.isVisible());
  QApplication::sendEvent(&f, &echap);
  EXPECT_FALSE(f.isVisible());
}

// The code box is a combo with typing: the code typed in its edit part, in
// capitals, checked at its seventh character; Enter takes the focus to
// "&Annuler", which checks the code being left.
TEST_F(CreationCCAMFenetre, LeCodeSeTapeDansLaListe) {
  ControleurCreationCCAM c(*ctx);
  FenetreCreationCCAM f(*ctx, c);
  c.Load();
  f.show();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  ModeleCreationCCAM& m = c.modele();
  auto* code = qobject_cast<QComboBox*>(f.widget(N("cbCodeActe")));
  ASSERT_TRUE(code);
  ASSERT_TRUE(code->isEditable());
  code->setFocus();
  QTest::keyClicks(code, N("abcd12"));
  EXPECT_EQ(m.c(N("cbCodeActe")).texte, N("ABCD12"));
  EXPECT_EQ(code->currentText(), N("ABCD12"));
  EXPECT_EQ(code->lineEdit()->cursorPosition(), 6);
  EXPECT_FALSE(c.enEdition());
  QTest::keyClick(code, Qt::Key_3);
  EXPECT_EQ(m.c(N("cbCodeActe")).texte, N("ABCD123"));
  EXPECT_TRUE(c.enEdition());
  EXPECT_EQ(m.focus(), N("tbLibelle"));
  EXPECT_TRUE(f.widget(N("tbLibelle"))->hasFocus());
  // The label box is multi-line: Enter starts a new line.
  auto* libelle = qobject_cast<QPlainTextEdit*>(f.widget(N("tbLibelle")));
  ASSERT_TRUE(libelle);
  QTest::keyClicks(libelle, N("Acte"));
  QTest::keyClick(libelle, Qt::Key_Return);
  QTest::keyClicks(libelle, N("hors cabinet"));
  EXPECT_EQ(m.c(N("tbLibelle")).texte, N("Acte\r\nhors cabinet"));
  EXPECT_TRUE(f.isVisible());
  m.cliquer(N("btnAnnuler"));
  ASSERT_FALSE(c.enEdition());
  // Enter on a code cut short: the focus goes to "&Annuler", the code is checked.
  code->setFocus();
  QTest::keyClicks(code, N("abc"));
  QTest::keyClick(code, Qt::Key_Return);
  EXPECT_EQ(dernierMessage(), N("Le code acte CCAM doit être composé de 7 caractères : 4 lettres et 3 chiffres"));
  EXPECT_EQ(m.c(N("cbCodeActe")).texte, QString());
  // On an empty box Enter only moves the focus.
  code->setFocus();
  QTest::keyClick(code, Qt::Key_Return);
  EXPECT_EQ(m.focus(), N("btnAnnuler"));
  EXPECT_TRUE(f.widget(N("btnAnnuler"))->hasFocus());
  EXPECT_TRUE(f.isVisible());
}

// The window opens where it was last closed, 1620 twips from the top and 2500
// from the left the first time.
TEST_F(CreationCCAMFenetre, LaPositionEstGardee) {
  {
    ControleurCreationCCAM c(*ctx);
    FenetreCreationCCAM f(*ctx, c);
    EXPECT_EQ(f.pos(), QPoint(2500 / 15, 1620 / 15));
    f.move(40, 30);
    f.reject();
  }
  EXPECT_EQ(LireEntier(ctx->fichierinilocal, "FormCreateActeCCAM", "top", 0), 450);
  EXPECT_EQ(LireEntier(ctx->fichierinilocal, "FormCreateActeCCAM", "left", 0), 600);
  ControleurCreationCCAM c(*ctx);
  FenetreCreationCCAM f(*ctx, c);
  EXPECT_EQ(f.pos(), QPoint(40, 30));
}

}  // namespace
