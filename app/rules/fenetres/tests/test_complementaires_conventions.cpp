// The convention editor fmajcomp and the automatic update settings
// ParamImportConventions under the offscreen platform: opened with an AMC
// number, the user's typing, clicks and keys reaching the controllers, what
// each window shows and writes.
#include "rules/fenetres/complementaires_conventions_qt.h"

#include "../../parcours/tests/parcours_test.h"
#include "fenetres_test.h"
#include "common/tests/bureau_note.h"
#include "common/profil.h"
#include "data/bases.h"
#include "velorand_application.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::complementaires;
using namespace velorand::rules::parcours::test;
using namespace velorand::rules::test;

namespace {

// Sends a key by its code and without text, for keys such as Escape; `taper` does the reverse,
// with text and key code 0.
void touche(QWidget* w, int code) {
  QKeyEvent appui(QEvent::KeyPress, code, Qt::NoModifier);
  QApplication::sendEvent(w, &appui);
}

// Runs each window through the shared `essai` hook. A test sets `action` before opening the
// window; the hook queues it, then rejects the dialog if it is still visible, so that the modal
// call returns. `action` is a global holding a lambda that captures the test's locals by
// reference, so the destructor must empty it before another test runs.
class Conventions : public ::testing::Test {
 protected:
  Conventions() {
    f.ctx.services.regles.essaiFenetresConventions = &essai;
    // The row counts checked below need an empty table.
    f.Executer(N("delete from mutuelles4"));
    f.ListesLivrees();
  }
  ~Conventions() override { action = nullptr; }
  // Inserts a convention and returns its number, read back as the highest one in the table. That
  // is right only if numbers grow with each insertion. Every row gets STS code 8.
  qint32 Ligne(const char* contrat, const char* signataire, const char* libelle, int specialite = 1) {
    f.Executer(N("insert into mutuelles4 (specialite, numcontrat, identsignataire, libelleorganisme, aiguillageSTS) "
                 "values (?, ?, ?, ?, '8')"),
               {specialite, N(contrat), N(signataire), N(libelle)});
    QSqlQuery q = f.ctx.bases->executer(N("select max(numero) from mutuelles4"));
    q.next();
    return q.value(0).toInt();
  }
  QApplication& app = velorand::testing::ApplicationTests();
  FeuilleParcours f;
};

// Two of the four rows must be listed: the searched number is the contract of the first and the
// signatory of the second. The third has the number but speciality 19, and the fourth matches
// nowhere.
TEST_F(Conventions, FmajcompOuvertAvecUnNumeroAMC) {
  const qint32 a = Ligne("12345678", "SIGB", "MUTUELLE A");
  const qint32 b = Ligne("99999999", "12345678", "MUTUELLE B");
  Ligne("12345678", "SIGC", "AUTRE SPECIALITE", 19);
  Ligne("55555555", "SIGD", "SANS RAPPORT");
  // Proves that the action ran; without it a window that never opened would skip every check in
  // the lambda and still pass.
  bool vu = false;
  action = [&](QDialog* d) {
    vu = true;
    EXPECT_EQ(d->windowTitle(), N("Mise à jour des conventions complémentaires"));
    EXPECT_EQ(d->size(), QSize(707, 469));
    auto* liste = enfant<QTreeWidget>(d, "ListView1");
    ASSERT_EQ(liste->topLevelItemCount(), 2);
    // By signatory: "12345678" before "SIGB"; the number is the first column.
    EXPECT_EQ(liste->topLevelItem(0)->text(0), QString::number(b));
    EXPECT_EQ(liste->topLevelItem(1)->text(0), QString::number(a));
    EXPECT_EQ(liste->headerItem()->text(0), N("Numéro"));
    EXPECT_EQ(liste->font().family(), N("Arial"));
    EXPECT_EQ(liste->font().pointSize(), 8);
    // The first row is shown on opening, without a click.
    EXPECT_EQ(enfant<QLineEdit>(d, "libAMC")->text(), N("MUTUELLE B"));
    EXPECT_FALSE(enfant<QLineEdit>(d, "libAMC")->isEnabled());
    // Disabled when opened with an AMC number; the next test opens the window without one and
    // finds the button enabled.
    EXPECT_FALSE(enfant<QPushButton>(d, "Command1")->isEnabled());
    // A row clicked is shown.
    liste->setCurrentItem(liste->topLevelItem(1));
    EXPECT_EQ(enfant<QLineEdit>(d, "libAMC")->text(), N("MUTUELLE A"));
    // Typed search text: the list follows.
    auto* recherche = enfant<QLineEdit>(d, "Text1");
    recherche->clear();
    taper(recherche, N("5"));
    // Contract 12345678 also contains a 5 but is not listed: the search matches the start of the
    // number.
    ASSERT_EQ(liste->topLevelItemCount(), 1);
    EXPECT_EQ(enfant<QLineEdit>(d, "libAMC")->text(), N("SANS RAPPORT"));
    // A new convention with a typed STS code.
    enfant<QPushButton>(d, "Nouveau")->click();
    EXPECT_FALSE(liste->isVisible());
    auto* sts = enfant<QComboBox>(d, "Combo1");
    EXPECT_EQ(sts->currentText(), N("8"));
    EXPECT_TRUE(enfant<QLineEdit>(d, "AMC")->isEnabled());
    taper(enfant<QLineEdit>(d, "AMC"), N("77777777"));
    taper(enfant<QLineEdit>(d, "signataire"), N("5SIG"));
    taper(enfant<QLineEdit>(d, "typconv"), N("ro"));
    // Selecting the text first makes the typed U replace the proposed 8 instead of following it.
    sts->lineEdit()->selectAll();
    taper(sts->lineEdit(), N("U"));
    enfant<QCheckBox>(d, "Check1(1)")->click();
    enfant<QPushButton>(d, "Valider")->click();
    EXPECT_TRUE(f.dialogues.questions().empty());
    EXPECT_TRUE(liste->isVisible());
    // The search for 5 is still in force: it keeps 55555555 and finds the new row by its signatory
    // 5SIG, not by its contract 77777777.
    EXPECT_EQ(liste->topLevelItemCount(), 2);
    // Escape is "Fermer".
    touche(d, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
  };
  AfficherFmajcomp(f.ctx, f.ctx.cartes.cps, N("12345678"), nullptr);
  EXPECT_TRUE(vu);
  QSqlQuery q = f.ctx.bases->executer(
      N("select typeconvention, aiguillageSTS, dreannul, specialite from mutuelles4 where numcontrat = '77777777'"));
  ASSERT_TRUE(q.next());
  // Typed as "ro", stored in capitals.
  EXPECT_EQ(q.value(0).toString(), N("RO"));
  EXPECT_EQ(q.value(1).toString(), N("U"));
  // The ticked Check1(1) is stored as the letter O.
  EXPECT_EQ(q.value(2).toString(), N("O"));
  EXPECT_EQ(q.value(3).toInt(), 1);
  // The place kept for the next opening.
  EXPECT_FALSE(LireTexte(f.ctx.fichierinilocal, "fmajcomp", "top").isEmpty());
}

// "Ancienne table": the window hidden, the table editor opened, the window
// unloaded with its place kept; the sheet's contract is not acted upon.
TEST_F(Conventions, AncienneTableOuvreLEditeurDeTablesALaPlaceDeLaFenetre) {
  Ligne("12345678", "SIGB", "MUTUELLE A");
  int ouvertures = 0, reprises = 0;
  // The first callback gives SIGB, the signatory of the row this test edits. The other three only
  // count, so a total of 0 shows that neither the edit nor the closing called them.
  f.ctx.services.regles.feuilleConventions = {[] { return N("SIGB"); },
                                              [&] {
                                                ++reprises;
                                                return true;
                                              },
                                              [&] { ++reprises; },
                                              [&] { ++reprises; }};
  bool cacheeALOuverture = false;
  QDialog* fenetre = nullptr;
  f.ctx.services.regles.editeurTablesConventions = [&] {
    ++ouvertures;
    // Read while the editor is being opened: checking after the call would not show that the
    // window was hidden first. `fenetre` is filled in by the action.
    cacheeALOuverture = fenetre && !fenetre->isVisible();
  };
  action = [&](QDialog* d) {
    fenetre = d;
    // The list as its definition lays it out.
    auto* liste = enfant<QTreeWidget>(d, "ListView1");
    EXPECT_EQ(liste->columnCount(), 11);
    EXPECT_EQ(liste->headerItem()->text(4), N("Libellé AMC"));
    // Integer division at each step: 10335 * 170 / 1000 gives 1756 twips, and 1756 / 15 gives 117
    // pixels.
    EXPECT_EQ(liste->columnWidth(4), 10335 * 170 / 1000 / 15);
    ASSERT_EQ(liste->topLevelItemCount(), 1);
    EXPECT_EQ(liste->topLevelItem(0)->text(4), N("MUTUELLE A"));
    // The sheet's contract changed: its row shows the new label at once. Then the old table.
    enfant<QPushButton>(d, "modifier")->click();
    auto* libelle = enfant<QLineEdit>(d, "libAMC");
    libelle->selectAll();
    taper(libelle, N("MUTUELLE UN"));
    enfant<QPushButton>(d, "Valider")->click();
    EXPECT_EQ(liste->topLevelItem(0)->text(4), N("MUTUELLE UN"));
    auto* ancienne = enfant<QPushButton>(d, "Command1");
    EXPECT_EQ(ancienne->text(), N("Ancienne table"));
    ASSERT_TRUE(ancienne->isEnabled());
    ancienne->click();
    // The button has already hidden the window, so the hook does not reject it afterwards.
    EXPECT_FALSE(d->isVisible());
  };
  AfficherFmajcomp(f.ctx, f.ctx.cartes.cps, {}, nullptr);
  EXPECT_EQ(ouvertures, 1);
  EXPECT_TRUE(cacheeALOuverture);
  EXPECT_TRUE(f.dialogues.questions().empty());
  EXPECT_EQ(reprises, 0);
  EXPECT_FALSE(LireTexte(f.ctx.fichierinilocal, "fmajcomp", "top").isEmpty());
}

// The window's data come from the practitioner inserted here. The identifier shown, 123456789, is
// the number 12345678 followed by its key 9, and speciality 01 appears with its label.
TEST_F(Conventions, ParamImportConventionsMontreEtGarde) {
  // The speciality as the card's situation stores it.
  f.Executer(N("insert into praticien (nomps, noidentfac, cleidentfac, specialite) values ('DOC', '12345678', '9', '01')"));
  QSqlQuery q = f.ctx.bases->executer(N("select max(IdPS) from praticien"));
  q.next();
  // Identifies the practitioner whose billing number the window looks up.
  f.ctx.cartes.praticien.idpscourant = q.value(0).toInt();
  velorand::test::BureauNote bureau;
  f.ctx.bureau = &bureau;
  const QString dossier = QString::fromStdString(f.b.espace().path("BAL/12345678/Conv/"));
  int traitements = 0;
  ServicesImportConventions s;
  // Any other number gets an empty path, so the folder text checked on Command2 also proves which
  // number was passed.
  s.dossierConventions = [&](const QString& no) { return no == N("12345678") ? dossier : QString(); };
  s.adresseMail = [](qint32) { return N("12345678@demo.invalid"); };
  // Starts as true so that the false expected below can only come from the callback.
  bool boutonsPendant = true;
  QDialog* fenetre = nullptr;
  s.traiterFichiers = [&] {
    ++traitements;
    // Sampled inside the processing, the only moment at which the buttons are expected to be
    // disabled.
    boutonsPendant = enfant<QPushButton>(fenetre, "Command1")->isEnabled();
  };
  // The key ends with the billing number, so each practitioner has a separate list of senders.
  EcrireTexte(f.ctx.espace.profil(N("orvosv32.ini")), "Conventions", "EmetteursDeConfiance12345678", N("a@b.fr"));
  action = [&](QDialog* d) {
    fenetre = d;
    EXPECT_EQ(d->windowTitle(), N("Procédures de mise à jour automatique des tables de conventions"));
    EXPECT_EQ(d->size(), QSize(648, 388));
    EXPECT_EQ(enfant<QPushButton>(d, "Command2")->text(), QDir::toNativeSeparators(dossier));
    // Four lines, each ended by a carriage return and a line feed (one line break on screen).
    EXPECT_EQ(enfant<QPlainTextEdit>(d, "Text1")->toPlainText(),
              N("Identifiant : 123456789\nSpécialité : 01 (Médecine générale)\nSocle Technique de Référence : "
                "1.40.9.1\nBoite aux lettres SESAM-Vitale : 12345678@demo.invalid\n"));
    EXPECT_TRUE(enfant<QPlainTextEdit>(d, "Text1")->isReadOnly());
    auto* emetteurs = enfant<QPlainTextEdit>(d, "Text2");
    EXPECT_EQ(emetteurs->toPlainText(), N("a@b.fr"));
    enfant<QPushButton>(d, "Command2")->click();
    // The test desktop records the address instead of opening it. The folder must also exist after
    // the click.
    ASSERT_EQ(bureau.urls.size(), 1);
    EXPECT_EQ(bureau.urls.first(), QUrl::fromLocalFile(dossier));
    EXPECT_TRUE(QDir(dossier).exists());
    enfant<QPushButton>(d, "Command3")->click();
    EXPECT_EQ(traitements, 1);
    EXPECT_FALSE(boutonsPendant);
    EXPECT_TRUE(enfant<QPushButton>(d, "Command1")->isEnabled());
    emetteurs->setPlainText(N("  a@b.fr; conv@mutuelle.fr  ") + QString(5000, u'x'));
    // The pasted text is longer than 5000 characters and must be cut to the limit.
    EXPECT_EQ(emetteurs->toPlainText().size(), kLongueurEmetteurs);
    emetteurs->setPlainText(N("  a@b.fr\nconv@mutuelle.fr  "));
    // Escape is "&Fermer": the list kept trimmed, on one line.
    touche(d, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
  };
  AfficherParamImportConventions(f.ctx, f.ctx.cartes.praticien.idpscourant, s, nullptr);
  // The line break typed between the two senders has become a semicolon, and the outer spaces are
  // gone.
  EXPECT_EQ(LireEmetteursDeConfiance(f.ctx, N("12345678")), N("a@b.fr;conv@mutuelle.fr"));
  // `bureau` is a local of this test while the fixture lives on until its destructor, so the
  // pointer is cleared here.
  f.ctx.bureau = nullptr;
}

// With practitioner 0 there is no billing number to find: one message is shown and the window
// never opens. The empty services are enough because the test expects to stop before they are
// needed.
TEST_F(Conventions, SansIdentificationDeFacturationRienNeSOuvre) {
  bool ouverte = false;
  action = [&](QDialog*) { ouverte = true; };
  f.ctx.cartes.praticien.idpscourant = 0;
  AfficherParamImportConventions(f.ctx, f.ctx.cartes.praticien.idpscourant, {}, nullptr);
  EXPECT_FALSE(ouverte);
  ASSERT_EQ(f.dialogues.questions().size(), 1u);
  EXPECT_EQ(f.dialogues.questions()[0].texte,
            N("Erreur grave : Impossible de récupérer l'identification de facturation du praticien en cours"));
}

}  // namespace
