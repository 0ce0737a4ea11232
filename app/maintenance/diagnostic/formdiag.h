#pragma once
// The diagnostic tool FormDiag ("Outil de diagnostic"): four rows of a test
// button and its indicator (orange: not run or running, green: passed, red:
// errors), the complete test, the support archive and "&Fermer". The model
// and controller hold every rule; the window (fenetres/formdiag_qt.h) is thin.

#include "common/formulaire/modele_formulaire.h"
#include "maintenance/diagnostic/rapport_diag.h"

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::maintenance::diag {

class ModeleFormDiag : public ModeleFormulaire {
 public:
  ModeleFormDiag();
  // The indicator that shows for test i: "orange", "vert" or "rouge".
  QString indicateur(int index) const;
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace formdiag {
inline constexpr const char* kDossierSupport = "Command2";
inline constexpr const char* kFermer = "Command1";
}  // namespace formdiag

// Runs test `index` with the state as the window set it; an error raised
// inside it is written to the report as "ERREUR : " and the text, and fails it.
bool ExecuterTest(ContexteApplication& ctx, EtatDiag& etat, int index);

struct CrochetsFormDiag {
  // Runs one test; ExecuterTest by default.
  std::function<bool(EtatDiag& etat, int index)> test;
  // Shows a report in the program's read-only viewer; nothing by default.
  std::function<void(const QString& chemin)> ouvrirRapport;
  // Lets the window's events run.
  std::function<void()> rafraichir;
  // Unloads the window.
  std::function<void()> fermer;
};

class ControleurFormDiag {
 public:
  ControleurFormDiag(ContexteApplication& ctx, ModeleFormDiag& modele, CrochetsFormDiag crochets = {});
  // The window's load: the identifier and key, the four orange indicators.
  void Charger();
  // btnTest(i): one test. False when it failed (or another was running).
  bool LancerTest(int index);
  // btnTestAll: the four in the order POP3, SMTP, reader, file system.
  void TestComplet();
  // An indicator's click: the report of that row.
  void OuvrirRapport(int index);
  // Command2: the complete test, then the support archive.
  void GenererDossierSupport();

  EtatDiag etat;
  // The indices in the order the tests ran (for the window's tests).
  QList<int> ordre;

 private:
  void Indicateur(int index, const QString& visible);
  void Boutons(bool actifs);

  ContexteApplication& ctx_;
  ModeleFormDiag& m_;
  CrochetsFormDiag c_;
  bool enCours_ = false;  // a test is running: the other commands wait their turn
};

// The support archive: "Diag" + ident + key + ".zip" in Diag/, built under a
// temporary name, renamed, then the older archives removed. The reports, the
// settings files (password keys emptied in the copies) and logs, and the
// mailbox folders when `boites`. Its path; an Erreur naming the cause when it
// could not be written (the older archives are then kept).
QString ConstruireArchiveSupport(ContexteApplication& ctx, const EtatDiag& etat, bool boites);

// An INI text with the value of every password key emptied.
QByteArray IniSansMotsDePasse(const QByteArray& texte);

}  // namespace velorand::maintenance::diag
