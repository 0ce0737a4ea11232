// The library's questions and dialogs answered Yes or OK, under a Qt widget
// application (offscreen), as in the program: the load into the reader goes
// through to the stand-in, the mail-login dialog hands its entries over, the
// access-profile choice is kept.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "sesam_orvosv.h"
#include "velorand/ini.h"

namespace {

// Answers every modal window that opens: Yes to a question, OK to a box, and
// the dialogs with the entries given. Bounded in time.
class Repondeur {
 public:
  Repondeur(std::string utilisateur, std::string motDePasse)
      : utilisateur_(std::move(utilisateur)), motDePasse_(std::move(motDePasse)) {
    // The exports under test block inside a modal window's own event loop, so answers can only
    // come from a timer that this loop also serves. The object must therefore exist before the
    // call.
    minuterie_.setInterval(10);
    QObject::connect(&minuterie_, &QTimer::timeout, [this] { Repondre(); });
    minuterie_.start();
  }
  // In order of appearance: a message box leaves its text, any other dialog its object name.
  std::vector<std::string> vus;
  std::vector<std::pair<QRgb, QRgb>> couleurs;  // each dialog's background and text

 private:
  void Repondre() {
    // Ticks count even when no window is open: 3000 ticks of 10 ms give about 30 seconds for the
    // object's whole life, not per window.
    if (++tours_ > 3000) {
      minuterie_.stop();
      return;
    }
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    // QMessageBox derives from QDialog, so it has to be tested first; otherwise the cast below
    // would catch it too.
    if (auto* boite = qobject_cast<QMessageBox*>(w)) {
      vus.push_back(boite->text().toStdString());
      if (auto* oui = boite->button(QMessageBox::Yes)) oui->click();
      else if (auto* ok = boite->button(QMessageBox::Ok)) ok->click();
      return;
    }
    auto* dialogue = qobject_cast<QDialog*>(w);
    if (!dialogue) return;
    vus.push_back(dialogue->objectName().toStdString());
    couleurs.push_back({dialogue->palette().color(QPalette::Window).rgb(),
                        dialogue->palette().color(QPalette::WindowText).rgb()});
    // findChild gives null for a widget the dialog lacks, so the same steps serve both the login
    // dialog and the profile dialog.
    if (auto* nom = dialogue->findChild<QLineEdit*>(QStringLiteral("edit1014")))
      nom->setText(QString::fromStdString(utilisateur_));
    if (auto* mot = dialogue->findChild<QLineEdit*>(QStringLiteral("edit1015")))
      mot->setText(QString::fromStdString(motDePasse_));
    if (auto* liste = dialogue->findChild<QComboBox*>(QStringLiteral("combo1001"))) liste->setCurrentIndex(0);
    if (auto* toujours = dialogue->findChild<QCheckBox*>(QStringLiteral("check1017"))) toujours->setChecked(true);
    // Clicked last, because accepting ends the dialog and the entries must already be in place.
    if (auto* boutons = dialogue->findChild<QDialogButtonBox*>())
      for (auto* b : boutons->buttons())
        if (boutons->buttonRole(b) == QDialogButtonBox::AcceptRole) b->click();
  }

  std::string utilisateur_, motDePasse_;
  QTimer minuterie_;
  int tours_ = 0;
};

class DialoguesQt : public AvecSesam {
 protected:
  // The platform is chosen when QApplication is built, so the variable is set first. QApplication
  // keeps references to argc and argv, which is why they are static.
  static void SetUpTestSuite() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char nom[] = "test";
    static char* argv[] = {nom, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  // Destroyed here rather than with the static objects at process exit.
  static void TearDownTestSuite() { application_.reset(); }
  static std::unique_ptr<QApplication> application_;
};

std::unique_ptr<QApplication> DialoguesQt::application_;

}  // namespace

TEST_F(DialoguesQt, OuiChargeLApplicationDansLeLecteur) {
  const std::string fichier = ws_.path("appli/LECT1234.MNT");
  // The explicit length keeps the zero byte; the journal line below must then report 3 octets.
  velorand::testing::writeFile(fichier, std::string("\x01\x00\xFF", 3));
  Repondeur repondeur("", "");
  EXPECT_EQ(ORVOSV(ORVOSV_ChargerApplication)("CPS", "\x01\xFF\xFF", "", fichier.c_str()), 0);
  EXPECT_EQ(repondeur.vus, (std::vector<std::string>{"Voulez-vous commencer le chargement de l'application dans le lecteur ?"}));
  EXPECT_NE(JournalSsv().find("SSV_ChargerAppli lecteur=\"CPS\" zones=1 application=\"1234\" 3 octets -> 0x0000"), std::string::npos)
      << JournalSsv();
}

TEST_F(DialoguesQt, LeDialogueDeConnexionMessagerieRendSesSaisies) {
  // Port 1 of the local machine keeps the attempt off the network and lets the connection fail
  // after the dialog was accepted.
  velorand::testing::writeFile(ws_.path("etc/orvosv32.ini"),
                               "[Options]\n[Compte]\nMailAddr=a@example.invalid\nPop3Server=127.0.0.1:1\n");
  Repondeur repondeur("utilisateur", "secret");
  ASSERT_EQ(ORVOSV(ORVOSV_INTERNETinit)(), 0);
  // The entries were taken (not CANCEL: -40); the connection then fails.
  EXPECT_EQ(ORVOSV(ORVOSV_INTERNETloginPOP)("Compte"), -17);
  ORVOSV(ORVOSV_INTERNETclose)();
  // Stops the test before vus[0] and vus[1] are read if a window is absent.
  ASSERT_GE(repondeur.vus.size(), 2u);
  EXPECT_EQ(repondeur.vus[0], "DialogueConnexionMessagerie");
  const std::pair<QRgb, QRgb> gris{qRgb(192, 192, 192), qRgb(0, 0, 0)};
  // One pair for at least two windows, since message boxes add no colours.
  EXPECT_EQ(repondeur.couleurs, (std::vector<std::pair<QRgb, QRgb>>{gris}));
  EXPECT_NE(repondeur.vus[1].find("pop3_connect"), std::string::npos) << repondeur.vus[1];
  // The typed password must not end up in the settings file.
  EXPECT_EQ(velorand::testing::readFile(ws_.path("etc/orvosv32.ini")).find("secret"), std::string::npos);
}

TEST_F(DialoguesQt, LeChoixDeProfilEstGardeSurDemande) {
  // No EntreeRAS at the start, so the value read at the end was written during this run.
  velorand::testing::writeFile(ws_.path("etc/orvosv32.ini"), "[Options]\n");
  Repondeur repondeur("", "");
  EXPECT_EQ(ORVOSV(ORVOSV_WANADOOinit)(), 0);
  ORVOSV(ORVOSV_WANADOOclose)();
  EXPECT_EQ(repondeur.vus, std::vector<std::string>{"DialogueProfilWanadoo"});
  EXPECT_EQ(repondeur.couleurs,
            (std::vector<std::pair<QRgb, QRgb>>{{qRgb(192, 192, 192), qRgb(0, 0, 0)}}));
  // The first entry of the list, picked by index 0, is stored with its accent as the single
  // Latin-1 byte E9.
  EXPECT_EQ(velorand::ini::readString(ws_.path("etc/orvosv32.ini"), "Wanadoo", "EntreeRAS"),
            "[Connexion par r\xe9seau local]");
}
