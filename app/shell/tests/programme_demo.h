#pragma once
// The program on a new demo workspace as it runs it (offscreen, the
// simulated reader): the workspace filled, the demo practitioner card
// inserted (or another, or none for a login), the start-up with scripted answers, the card's PIN and the
// convention choice answered as a person would, and the wait for the card to be read; the end puts it all away.

#include "velorand_dossiers.h"
#include "espace_demo.h"
#include "repondeur_pin.h"
#include "velorand_lancer.h"

#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "caresheet/fenetres/formsoin.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_qt.h"
#include "data/bases.h"
#include "records/fenetres/frmpatient_qt.h"
#include "shell/demarrage.h"
#include "shell/fenetres/frmmain.h"
#include "shell/fenetres/menu_principal.h"
#include "shell/programme/fenetres_programme.h"
#include "shell/script_reponses.h"
#include "velorand_application.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velorand::essai {

// Lets the event loop run until fait() or the time is out.
inline bool Attendre(const std::function<bool()>& fait, int secondes = 30) {
  QElapsedTimer t;
  t.start();
  while (!fait()) {
    if (t.elapsed() > secondes * 1000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

// Types `texte` then Down into the care sheet's act box of row `rangee`, as
// a user does: the line is analysed and priced. `effacer` Backspaces first
// (the box puts the caret after the line's text when it takes the focus).
inline void TaperActe(caresheet::FeuilleSoinsFormsoin& fs, const QString& texte, int rangee = 0, int effacer = 0) {
  const QString nom = QStringLiteral("cp(%1)").arg(rangee);
  QWidget* acte = fs.fenetre()->controle(nom);
  acte->setFocus();
  fs.modele().donnerFocus(nom);
  QApplication::processEvents();
  std::vector<std::pair<int, QString>> touches(static_cast<std::size_t>(effacer), {int(Qt::Key_Backspace), QString()});
  // A letter's or digit's key code is its upper-case character.
  for (const QChar c : texte) touches.emplace_back(int(c.toUpper().unicode()), QString(c.toLower()));
  touches.emplace_back(int(Qt::Key_Down), QString());
  for (const auto& [cle, t] : touches) {
    QKeyEvent appui(QEvent::KeyPress, cle, Qt::NoModifier, t);
    QApplication::sendEvent(acte, &appui);
    QApplication::processEvents();
  }
}

// Types "C" into the first act box: a consultation.
inline void TaperActeC(caresheet::FeuilleSoinsFormsoin& fs) { TaperActe(fs, QStringLiteral("C")); }

// Runs `reponse` once on the first modal window named `nom` while `action` runs.
inline bool Repondre(const QString& nom, const std::function<void()>& action,
                     const std::function<void(QWidget*)>& reponse) {
  bool vu = false;
  QTimer guet;
  QObject::connect(&guet, &QTimer::timeout, [&] {
    QWidget* f = QApplication::activeModalWidget();
    if (!f || vu || f->objectName() != nom) return;
    vu = true;
    reponse(f);
  });
  guet.start(50);
  action();
  return vu;
}

// The script's answers, but a box whose text `reelle` picks is the program's
// own modal window, for the test to answer there.
class ScriptEtBoites : public shell::ScriptReponses {
 public:
  using ScriptReponses::ScriptReponses;
  std::function<bool(const QString& texte)> reelle;
  // Told of every box asked, before it is answered.
  std::function<void(const QString& titre, const QString& texte, Icone icone)> vue;

 protected:
  Reponse afficher(const QString& titre, const QString& texte, Icone icone, Boutons boutons,
                   int boutonParDefaut) override {
    if (vue) vue(titre, texte, icone);
    if (reelle && reelle(texte)) return DialoguesQt().message(titre, texte, icone, boutons, boutonParDefaut);
    return ScriptReponses::afficher(titre, texte, icone, boutons, boutonParDefaut);
  }
};

class ProgrammeDemo {
 public:
  ~ProgrammeDemo() { terminer(); }

  // reponses: the script's answers (the PIN first); autre: the other windows
  // the PIN's answerer answers. Run under ASSERT_NO_FATAL_FAILURE.
  void demarrer(const std::string& reponses, std::function<void(QWidget*)> autre = {}) {
    velorand::testing::ApplicationTests();
    // Dates and amounts the French way, as the program's application sets them.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    if (espaceDemo) remplirEspaceDemo(ws);
    setenv("VELORAND_WORKSPACE", ws.root().c_str(), 1);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(ws.path("registre")));
    ini = QString::fromStdString(ws.path("etc/vlsoin.ini"));
    if (preparer) preparer(ini);
    if (!carte.empty()) {
      ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "cps", carte}), 0);
    }
    velorand::testing::writeFile(ws.path("reponses.txt"), reponses);
    auto boites = std::make_unique<ScriptEtBoites>(QString::fromStdString(ws.path("reponses.txt")));
    boites->reelle = boitesReelles;
    boites->vue = boiteVue;
    script = std::move(boites);
    ctx = velorand::testing::ContexteSurEspace({.racine = ws.root(), .dialogues = script.get()});
    shell::BrancherCrochetsProgramme();
    // The convention choice the demo family card's contract opens: OK on its
    // first line, as a person would; the other windows go to `autre`.
    repondeur.emplace([this, autre = std::move(autre)](QWidget* w) {
      if (w->objectName() != QLatin1String("choixconvention")) {
        if (autre) autre(w);
        return;
      }
      if (w->property("repondu").toBool()) return;
      w->setProperty("repondu", true);
      ++choixconvention;
      if (auto* ok = w->findChild<QPushButton*>(QStringLiteral("Command1")))
        QTimer::singleShot(0, ok, &QPushButton::click);
    });
    fenetres = std::make_unique<shell::FenetresProgramme>(*ctx, script.get());
    shell::ResultatDemarrage r = shell::Main(*ctx, *fenetres, ini, QString::fromStdString(velorand::testing::dossierBin() + "/velorand"));
    principale = std::move(r.fenetreprincipale);
    codeSortie = r.code;
    if (sansFenetre) {
      ASSERT_FALSE(principale) << questions();
      return;
    }
    ASSERT_TRUE(principale) << r.code;
    frm = dynamic_cast<shell::FrmMain*>(principale.get());
    ASSERT_NE(frm, nullptr);
    ASSERT_TRUE(Attendre([&] { return carte.empty() ? ctx->cartes.praticien.idpscourant > 0 : ctx->cartes.codeporteurvalide; },
                         40))
        << questions();
  }
  // The demo family's Vitale card put in the reader and read, by "Lire carte
  // Vitale" (parMenu) or by the reader's polling, until its patient is the
  // sheet's. Run under ASSERT_NO_FATAL_FAILURE.
  void lireVitale(bool parMenu = true) {
    ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", "vitale-famille"}), 0);
    if (parMenu) frm->menu().entree(QStringLiteral("entvitale"))->trigger();
    ASSERT_TRUE(Attendre([&] { return ctx->idpatientcourant != 0; })) << questions();
  }
  // Started with the PIN only (every other box takes its default button), the
  // demo family's card read and "C" typed into the first act box. Run under
  // ASSERT_NO_FATAL_FAILURE.
  void demarrerAvecActeC() {
    ASSERT_NO_FATAL_FAILURE(demarrer("pin=1234\n"));
    ASSERT_NO_FATAL_FAILURE(lireVitale());
    TaperActeC(*fenetres->formsoin());
  }
  // The script's journal of the questions asked.
  std::string questions() const { return velorand::testing::readFile(ws.path("reponses.txt.journal")); }

  void terminer() {
    if (!ctx) return;
    if (repondeur) repondeur->arreter();
    // A run of the program is a process of its own: the complementary
    // tarification's library ends its session as the process end would, so
    // that the next run in this process reads its own workspace's settings.
    ctx->orvosv32.ORVOSV_STS_TermLIB();
    principale.reset();
    fenetres.reset();
    ctx.reset();
    velorand::testing::lecteurDemo({"remove"});
    unsetenv("VELORAND_WORKSPACE");
  }

  velorand::testing::TempWorkspace ws;
  // False: the test made the workspace itself (a practice's).
  bool espaceDemo = true;
  // True: the start-up is expected to end without a main window (its code in codeSortie).
  bool sansFenetre = false;
  int codeSortie = 0;
  QString ini;
  // Run on the filled workspace before the start-up (settings of the test's own).
  std::function<void(const QString& ini)> preparer;
  // The practitioner card in the reader at start-up (a demo card's name or a
  // path); empty: none, the practitioner logs in by the script's login line.
  std::string carte = "cps-medecin";
  // The boxes shown as the program's own windows rather than answered by the
  // script (by their text); the test answers them through `autre`.
  std::function<bool(const QString& texte)> boitesReelles;
  // Told of every box the program asks (its title, text and icon).
  std::function<void(const QString& titre, const QString& texte, Dialogues::Icone icone)> boiteVue;
  std::unique_ptr<shell::ScriptReponses> script;
  std::unique_ptr<ContexteApplication> ctx;
  std::optional<RepondeurPin> repondeur;
  std::unique_ptr<shell::FenetresProgramme> fenetres;
  std::unique_ptr<shell::FenetrePrincipale> principale;
  shell::FrmMain* frm = nullptr;
  int choixconvention = 0;  // the convention choices answered
};

// The sheet's payment chosen and "En&registrer" clicked, as a user does.
// Run under ASSERT_NO_FATAL_FAILURE.
inline void EnregistrerFeuille(ProgrammeDemo& p) {
  caresheet::FeuilleSoinsFormsoin& fs = *p.fenetres->formsoin();
  caresheet::ModeleFormsoin& m = fs.modele();
  fs.fenetre()->controle(QStringLiteral("Montantregle"))->setFocus();
  m.donnerFocus(QStringLiteral("Montantregle"));
  QApplication::processEvents();
  m.definirIndex(QStringLiteral("Comboreglement"), 1);
  ASSERT_TRUE(m.c(QStringLiteral("enregreg")).actif) << p.questions();
  qobject_cast<QPushButton*>(fs.fenetre()->controle(QStringLiteral("enregreg")))->click();
  QApplication::processEvents();
}

// "Mode dégradé" answered as a person would: the general-regime label chosen, "&OUI".
inline void RepondreModeDegrade(QWidget* fenetre) {
  if (fenetre->objectName() != QLatin1String("frmchoixdegrade") || fenetre->property("repondu").toBool()) return;
  fenetre->setProperty("repondu", true);
  if (auto* libelles = fenetre->findChild<QComboBox*>(QStringLiteral("Combo1")); libelles && libelles->count() > 1) {
    libelles->setCurrentIndex(1);
    emit libelles->activated(1);
  }
  QTimer::singleShot(0, fenetre->findChild<QPushButton*>(QStringLiteral("Command2")), &QPushButton::click);
}

// A patient of the practice stored earlier, MARTIN Lucie; `nir`: the assured
// person's number. Its identifier, 0 when the row was not written.
inline qint32 PatientALaMain(ProgrammeDemo& p, qint64 nir = 2850575123456LL) {
  data::BasesDonnees& b = *p.ctx->bases;
  QSqlQuery q = b.executer(
      QStringLiteral("insert into patient (nom, prenom, nomassu, prenomassu, dnaiss, secuassu, clesecuassu, regime, "
                     "caissegest, centregest, codegestion, qualite, ranggem, typeimmat) values ('MARTIN', 'Lucie', "
                     "'MARTIN', 'Lucie', ?, ?, ?, '01', 751, 1, '10', 0, '1', 'A') returning identifiant"),
      {b.valeurDate(QDate(1985, 5, 12)), QString::number(nir), QStringLiteral("%1").arg(97 - nir % 97, 2, 10, QLatin1Char('0'))});
  return q.next() ? q.value(0).toInt() : 0;
}

// Fonction › "&Choisir patient": `critere` searched, the first patient taken
// by OK. True once the window was answered; `titre`: its caption.
inline bool ChoisirPatientALaMain(ProgrammeDemo& p, const QString& critere = QStringLiteral("martin"),
                                  QString* titre = nullptr) {
  bool vu = false;
  QTimer choix;
  QObject::connect(&choix, &QTimer::timeout, [&] {
    auto* f = dynamic_cast<records::FenetreFrmPatient*>(QApplication::activeModalWidget());
    if (!f || vu) return;
    vu = true;
    if (titre) *titre = f->windowTitle();
    f->findChild<QLineEdit*>(QStringLiteral("critrech"))->setText(critere);
    f->modele().critrech = critere;
    f->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QTimer::singleShot(0, f->findChild<QPushButton*>(QStringLiteral("cok")), &QPushButton::click);
  });
  choix.start(100);
  p.frm->menu().entree(QStringLiteral("choipat"))->trigger();
  return vu;
}

// Another family's card, in the workspace: the demo family's with its own
// serial number and insured person (1850399654321, DEMOVOISIN).
inline std::string CarteVoisine(ProgrammeDemo& p) {
  QString texte = QString::fromStdString(
      velorand::testing::readFile(velorand::testing::dossierSource() + "/data/sesam/cartes/vitale-famille.carte"));
  texte.replace(QStringLiteral("99000000000000000001"), QStringLiteral("99000000000000000091"))
      .replace(QStringLiteral("2850399123456"), QStringLiteral("1850399654321"))
      .replace(QStringLiteral("= 22\n"), QStringLiteral("= 88\n"))
      .replace(QStringLiteral("DEMOFAMILLE"), QStringLiteral("DEMOVOISIN"));
  const std::string chemin = p.ws.path("voisin.carte");
  velorand::testing::writeFile(chemin, texte.toStdString());
  return chemin;
}

}  // namespace velorand::essai
