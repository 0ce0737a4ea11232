// A care sheet without card on a new demo workspace, driven through the main
// window as the program wires it (offscreen, the simulated reader): the
// practitioner card and its PIN, Fonction › "&Choisir patient", a stored
// patient searched and chosen, OK, No to the accident question, "C" typed on
// the first act line, paid by the patient, the save: the sheet is stored for
// that patient, a degraded-mode FSE (type G). The practitioner is no
// speciality 37, so the sheet goes "Dégradée", whose coverage dialog is given
// the general-regime label.
#include "espace_demo.h"
#include "repondeur_pin.h"
#include "velorand_lancer.h"

#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "caresheet/fenetres/formsoin.h"
#include "cards/dialogs/fenetres_cps_qt.h"
#include "common/contexte.h"
#include "common/profil.h"
#include "data/bases.h"
#include "records/fenetres/frmpatient_qt.h"
#include "shell/demarrage.h"
#include "shell/fenetres/frmmain.h"
#include "shell/fenetres/menu_principal.h"
#include "shell/programme/fenetres_programme.h"
#include "shell/script_reponses.h"
#include "velorand_application.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace velorand;

QString N(const char* t) { return QString::fromUtf8(t); }

bool Attendre(const std::function<bool()>& fait, int secondes = 30) {
  QElapsedTimer t;
  t.start();
  while (!fait()) {
    if (t.elapsed() > secondes * 1000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

TEST(SansCarte, UnPatientChoisiPuisSaFeuilleEnregistree) {
  velorand::testing::ApplicationTests();
  velorand::testing::TempWorkspace ws;
  essai::remplirEspaceDemo(ws);
  setenv("VELORAND_WORKSPACE", ws.root().c_str(), 1);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(ws.path("registre")));
  const QString ini = QString::fromStdString(ws.path("etc/vlsoin.ini"));
  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "cps", "cps-medecin"}), 0);
  // The PIN, then No to the accident question; any other box takes its default button.
  velorand::testing::writeFile(ws.path("reponses.txt"), "pin=1234\nOk\nOk\nNon\n");
  auto script = std::make_unique<shell::ScriptReponses>(QString::fromStdString(ws.path("reponses.txt")));
  auto questions = [&] { return velorand::testing::readFile(ws.path("reponses.txt.journal")); };
  auto ctx = std::make_unique<ContexteApplication>(*script, QString::fromStdString(ws.root()));
  shell::BrancherCrochetsProgramme();
  // The PIN window answered as a person would; "Mode dégradé": a coverage label chosen, "&OUI".
  essai::RepondeurPin repondeur([](QWidget* fenetre) {
    if (fenetre->objectName() != QLatin1String("frmchoixdegrade") || fenetre->property("repondu").toBool()) return;
    fenetre->setProperty("repondu", true);
    // The general-regime default label, then "&OUI".
    if (auto* libelles = fenetre->findChild<QComboBox*>(N("Combo1")); libelles && libelles->count() > 1) {
      libelles->setCurrentIndex(1);
      emit libelles->activated(1);
    }
    QTimer::singleShot(0, fenetre->findChild<QPushButton*>(N("Command2")), &QPushButton::click);
  });
  auto fenetres = std::make_unique<shell::FenetresProgramme>(*ctx, script.get());
  shell::ResultatDemarrage r = shell::Main(*ctx, *fenetres, ini, QStringLiteral(VELORAND_BIN_DIR "/velorand"));
  std::unique_ptr<shell::FenetrePrincipale> principale = std::move(r.fenetreprincipale);
  ASSERT_TRUE(principale) << r.code;
  auto* frm = dynamic_cast<shell::FrmMain*>(principale.get());
  ASSERT_NE(frm, nullptr);
  ASSERT_TRUE(Attendre([&] { return ctx->cartes.codeporteurvalide; }, 40)) << questions();

  // A patient of the practice, stored earlier.
  QSqlQuery q = ctx->bases->executer(
      N("insert into patient (nom, prenom, nomassu, prenomassu, dnaiss, secuassu, clesecuassu, regime, caissegest, "
        "centregest, codegestion, qualite, ranggem, typeimmat) values ('MARTIN', 'Lucie', 'MARTIN', 'Lucie', ?, "
        "'2850575123456', ?, '01', 751, 1, '10', 0, '1', 'A') returning identifiant"),
      {ctx->bases->valeurDate(QDate(1985, 5, 12)), QStringLiteral("%1").arg(97 - 2850575123456LL % 97, 2, 10, QLatin1Char('0'))});
  ASSERT_TRUE(q.next());
  const qint32 id = q.value(0).toInt();
  q.finish();

  // Fonction › "&Choisir patient": the window searched, the patient taken, OK.
  bool vu = false;
  QTimer choix;
  QObject::connect(&choix, &QTimer::timeout, [&] {
    auto* f = dynamic_cast<dossiers::FenetreFrmPatient*>(QApplication::activeModalWidget());
    if (!f || vu) return;
    vu = true;
    EXPECT_EQ(f->windowTitle(), N("Sélection des patients"));
    f->findChild<QLineEdit*>(N("critrech"))->setText(N("martin"));
    f->modele().critrech = N("martin");
    f->findChild<QPushButton*>(N("Command1"))->click();
    QTimer::singleShot(0, f->findChild<QPushButton*>(N("cok")), &QPushButton::click);
  });
  choix.start(100);
  QAction* entree = frm->menu().entree(N("choipat"));
  ASSERT_TRUE(entree && entree->isEnabled());
  entree->trigger();
  ASSERT_TRUE(vu) << questions();
  EXPECT_EQ(ctx->idpatientcourant, id) << questions();
  EXPECT_EQ(ctx->feuille.facfse.accfse, N("N"));

  // "C" on the first act line, left with the Down key; the save.
  FeuilleSoinsFormsoin& fs = *fenetres->formsoin();
  ModeleFormsoin& m = fs.modele();
  QWidget* acte = fs.fenetre()->controle(N("cp(0)"));
  acte->setFocus();
  m.donnerFocus(N("cp(0)"));
  QApplication::processEvents();
  for (auto [cle, texte] : {std::pair{int(Qt::Key_C), N("c")}, std::pair{int(Qt::Key_Down), QString()}}) {
    QKeyEvent appui(QEvent::KeyPress, cle, Qt::NoModifier, texte);
    QApplication::sendEvent(acte, &appui);
    QApplication::processEvents();
  }
  EXPECT_EQ(ctx->feuille.facfse.mttotal, Montant::DepuisCentimes(3000)) << questions();
  // A treating doctor: the care-pathway situation the save asks for.
  m.definirValeur(N("Checkjemt"), 1);
  // Paid by the patient: the amount's box left, the payment mode chosen.
  fs.fenetre()->controle(N("Montantregle"))->setFocus();
  m.donnerFocus(N("Montantregle"));
  QApplication::processEvents();
  m.definirIndex(N("Comboreglement"), 1);
  ASSERT_TRUE(m.c(N("enregreg")).actif) << questions();
  qobject_cast<QPushButton*>(fs.fenetre()->controle(N("enregreg")))->click();
  QApplication::processEvents();
  QSqlQuery s = ctx->bases->executer(N("select SDES_NOMPATIENT, SDES_TYPE_FSE from stockage_DES"));
  QStringList feuilles;
  while (s.next()) feuilles << s.value(0).toString().trimmed() + u'|' + s.value(1).toString();
  s.finish();
  EXPECT_EQ(feuilles, QStringList{N("MARTIN|G")}) << questions();

  repondeur.arreter();
  choix.stop();
  principale.reset();
  fenetres.reset();
  ctx.reset();
  velorand::testing::lecteurDemo({"remove"});
  unsetenv("VELORAND_WORKSPACE");
}

}  // namespace
