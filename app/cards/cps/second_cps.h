#pragma once
// The other PIN dialogs' logic (fcodepin2 for the second card, fcodepinFSE
// for signing lots), fcodepin's idle time-out at start-up, and the second
// (executant) card's reading with its situation choice (choixsitucps2).
// Windows are thin over the classes here; tests drive them directly.

#include <QString>
#include <QStringList>

#include <utility>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::cards::cps {

class FenetresCPS;

// fcodepin2: reads the second card with the typed PIN.
class SaisiePinCPS2 {
 public:
  explicit SaisiePinCPS2(ContexteApplication& ctx) : ctx_(ctx) {}
  static bool OkActif(const QString&) { return true; }
  // OK: reads the second card, then wipes `texte`. True when the window closes.
  bool valider(QString& texte);
  // Annuler: no PIN for the reading that follows. (The close box changes nothing.)
  void annuler();
  int dernierCode() const { return code_; }

 private:
  ContexteApplication& ctx_;
  int code_ = 0;
};

// fcodepinFSE: hands the typed PIN to the lot signing; reads no card.
class SaisiePinFSE {
 public:
  // The load: no PIN until OK.
  explicit SaisiePinFSE(ContexteApplication& ctx);
  static bool OkActif(const QString& texte) { return texte.size() == 4; }
  // OK: the typed text becomes codeporteurFSE; `texte` is wiped.
  void valider(QString& texte);
  void annuler();

 private:
  ContexteApplication& ctx_;
};

// fcodepin's idle time-out: a tick every 5 s. Only the start-up showing
// (Tag "1") shows "Quitter Velorand" and ends the program once more ticks
// than [general] timercodepinlecteur (default 6, read at each tick) passed
// without a key press.
class DelaiPinDemarrage {
 public:
  static constexpr int IntervalleMs = 5000;
  DelaiPinDemarrage(QString fichierIni, bool demarrage) : ini_(std::move(fichierIni)), demarrage_(demarrage) {}
  void touche() { tics_ = 0; }
  // True when the program must end now.
  bool tic();
  bool quitterVisible() const { return quitterVisible_; }
  bool demarrage() const { return demarrage_; }

 private:
  QString ini_;
  bool demarrage_;
  bool quitterVisible_ = false;
  int tics_ = 0;
};

// The PIN for the lots of one preparation run, through fcodepinFSE; without
// a reader none is asked. False when there is none (cancelled, no reader):
// the caller rolls its run back. The caller overwrites codeporteurFSE
// (EffacerPin) once its lots are closed.
bool DemanderPinFSE(ContexteApplication& ctx, FenetresCPS& fenetres);

// choixsitucps2 over the second card's situations 1 to indexgroupecps - 1.
class ChoixSituationCPS2 {
 public:
  explicit ChoixSituationCPS2(ContexteApplication& ctx);
  const QStringList& lignes() const { return lignes_; }
  int ligneInitiale() const { return lignes_.isEmpty() ? -1 : 0; }
  // OK on row `ligne`: true when the dialog closes (situec2 set, the executant recorded).
  bool valider(int ligne);

 private:
  ContexteApplication& ctx_;
  QStringList lignes_;
};

// The detailed act entry's "Lire CPS": the second card read again as a new
// one, its PIN asked (fcodepin2) unless typed on the reader, one situation
// chosen and its executant recorded.
void LectureCPSExecutant(ContexteApplication& ctx, FenetresCPS& fenetres);
// One reading of the second card: at most TentativesLectureCPS2 attempts,
// with PauseLectureCPS2 between two (the pending messages run, then a short
// wait for the reader).
constexpr int TentativesLectureCPS2 = 10;
constexpr int PauseLectureCPS2Ms = 100;
void PauseLectureCPS2();
void LectureCPS2(ContexteApplication& ctx, FenetresCPS& fenetres);
// The situations of the second card just read: one is taken, several are chosen.
void LectureSituationsCPS2(ContexteApplication& ctx, FenetresCPS& fenetres);

}  // namespace velorand::cards::cps
