#pragma once
// The event log "Velorand.log" of the workspace (one line per event: date,
// a blank, time, " : ", message; Windows-1252, CR LF), its live mirror in the
// log window during a transmission run, and the run-time error box.

#include "common/erreur.h"
#include "common/espace.h"

#include <QDateTime>
#include <QString>

namespace velorand {

struct ContexteApplication;

// The window that mirrors the event log (the log window of the transmission).
class MiroirJournal {
 public:
  virtual ~MiroirJournal() = default;
  // Appends `ligne`; `legende` is the window's caption, `nomParametres` the
  // section of `fichierIni` that keeps its placement; `afficher` shows it.
  virtual void AfficherLog(const QString& ligne, const QString& legende, const QString& nomParametres, bool afficher,
                           bool attendre, const QString& fichierIni) = 0;
};

// "dd/mm/yyyy hh:mm:ss : message", always in this fixed form.
QString LigneJournal(const QDateTime& quand, const QString& message);
// <workspace>/log/Velorand.log
QString CheminJournal(const EspaceTravail& espace);
// Appends one line. A failure to write loses the line silently (and skips the
// mirror); the log is never worth stopping the program for. The line is
// mirrored when [options] logfenetre = 1 in the main INI and a transmission
// run is in progress.
void EcrireJournal(ContexteApplication& ctx, const QString& message);

// "ERREUR : 13 (description)", or "contexte : 13 (description)".
QString TexteErreur(const QString& contexte, int numero, const QString& description);
// Shows that text in a critical box titled "Velorand".
void AfficheErreur(ContexteApplication& ctx, const QString& contexte, int numero, const QString& description);
void AfficheErreur(ContexteApplication& ctx, const QString& contexte, const Erreur& erreur);

// The log line and the box of SignalerErreurs.
void SignalerErreur(ContexteApplication& ctx, const QString& contexte, int numero, const QString& description);

// Runs f where the event loop calls in (a menu command, a timer, a form's
// handler): an error it raises is written to the event log and shown by the
// error routine, and the program goes on. Nothing escapes into the event loop.
template <typename F>
void SignalerErreurs(ContexteApplication& ctx, const QString& contexte, F&& f) {
  try {
    f();
  } catch (const Erreur& e) {
    SignalerErreur(ctx, contexte, e.numero(), e.description());
  } catch (const std::exception& e) {
    SignalerErreur(ctx, contexte, numeros::ErreurInattendue, QString::fromLocal8Bit(e.what()));
  }
}

}  // namespace velorand
