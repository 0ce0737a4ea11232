#pragma once
// The seven timers of the main window and their handlers. All are created
// stopped; code starts them. A handler that yields (a reading's waits, a
// message box) lets the other timers run, but a tick of a timer whose handler
// is still running is dropped: a handler is never entered twice.

#include "common/contexte.h"
#include "common/journal.h"
#include "data/lectures_memorisees.h"
#include "shell/aires.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::shell {

// Runs f unless the handler it guards is already running (entered again
// through a yield); the flag is released however f ends.
template <typename F>
void SansReentree(bool& enCours, F&& f) {
  if (enCours) return;
  enCours = true;
  struct Fin {
    bool& b;
    ~Fin() { b = false; }
  } fin{enCours};
  f();
}

// A handler as the event loop enters it: never twice at once, an error it
// raises goes to the error routine instead of into the event loop, and it
// reads the bases, never the reads kept by an operation it interrupted
// (a save waiting on a box).
template <typename F>
void Gerer(ContexteApplication& ctx, bool& enCours, F&& f) {
  SansReentree(enCours, [&] {
    const data::SuspensionLectures lectures(ctx.bases.get());
    SignalerErreurs(ctx, QString(), f);
  });
}

class MinuteriesPrincipales : public QObject {
  Q_OBJECT
 public:
  MinuteriesPrincipales(ContexteApplication& ctx, Aires& aires, QObject* parent = nullptr);

  QTimer timercps, timervitale, Timxml, TimerSignalerRejets, TimerEnvoiAuto, Timerconnexion, Timercps2;

  // The handlers, as a tick runs them.
  void timercps_Timer();
  void timervitale_Timer();
  void Timxml_Timer();
  void TimerSignalerRejets_Timer();
  void TimerEnvoiAuto_Timer();
  void Timerconnexion_Timer();

  // Stops every timer but Timerconnexion (the database compaction).
  void ArreterTout();

 private:
  ContexteApplication& ctx_;
  Aires& aires_;
  bool cpsEnCours_ = false, vitaleEnCours_ = false, xmlEnCours_ = false, rejetsEnCours_ = false,
       envoiEnCours_ = false, connexionEnCours_ = false;
};

}  // namespace velorand::shell
