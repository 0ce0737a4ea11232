/*
 * Appends dated lines to a text log and, while a transmission is running, repeats them in a log
 * window if one is attached. It also formats run-time errors and shows them in a critical box.
 * SignalerErreur does both, and the log line and the box take their wording from TexteErreur so
 * that they can be matched.
 */
#include "common/journal.h"
#include "common/afficher_log.h"

#include "common/contexte.h"
#include "common/erreur.h"
#include "common/texte_ansi.h"
#include "common/profil.h"

#include <QDir>

#include <QFile>

namespace velorand {

QString LigneJournal(const QDateTime& quand, const QString& message) {
  // Case matters in this format: MM is the month, mm the minutes.
  return quand.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" : ") + message;
}

void AfficherLog(ContexteApplication& ctx, const QString& legende, const QString& ligne, const QString& nom,
                 bool afficher, bool attendre, const QString& fichierIni) {
  // The mirror takes the line before the caption, the reverse of this function. Both are strings,
  // so the compiler would not notice a swap. Without a mirror the call does nothing.
  if (ctx.miroirJournal) ctx.miroirJournal->AfficherLog(ligne, legende, nom, afficher, attendre, fichierIni);
}

QString CheminJournal(const EspaceTravail& espace) { return espace.log() + QStringLiteral("/Velorand.log"); }

void EcrireJournal(ContexteApplication& ctx, const QString& message) {
  QDir().mkpath(ctx.espace.log());
  QFile journal(CheminJournal(ctx.espace));
  if (!journal.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  // One write per line, so that workstations sharing the file do not interleave within a line.
  const QByteArray ligne = versAnsi(LigneJournal(QDateTime::currentDateTime(), message)) + "\r\n";
  if (journal.write(ligne) != ligne.size()) return;
  // Closed before the mirror is called, so the file is not held open while the window works.
  journal.close();
  // Tested before the setting, so outside a run, or without a mirror, a log line needs no INI
  // lookup.
  if (!ctx.scrutation.transmissionencours || !ctx.miroirJournal) return;
  if (LireEntier(ctx.fichierinilocal, "options", "logfenetre", 0) != 1) return;
  ctx.miroirJournal->AfficherLog(LigneJournal(QDateTime::currentDateTime(), message),
                                 QStringLiteral("Velorand télétransmission"), QStringLiteral("Velorandlog"),
                                 ctx.scrutation.transmissionencours, false, ctx.fichierinilocal);
}

QString TexteErreur(const QString& contexte, int numero, const QString& description) {
  return (contexte.isEmpty() ? QStringLiteral("ERREUR : ") : contexte + QStringLiteral(" : ")) + QString::number(numero) +
         QStringLiteral(" (") + description + u')';
}

void AfficheErreur(ContexteApplication& ctx, const QString& contexte, int numero, const QString& description) {
  ctx.dialogues.message(QStringLiteral("Velorand"), TexteErreur(contexte, numero, description),
                        Dialogues::Icone::Critique, Dialogues::Boutons::Ok);
}

void SignalerErreur(ContexteApplication& ctx, const QString& contexte, int numero, const QString& description) {
  // The log comes first, so the write has been attempted before the box appears.
  EcrireJournal(ctx, TexteErreur(contexte, numero, description));
  AfficheErreur(ctx, contexte, numero, description);
}

void AfficheErreur(ContexteApplication& ctx, const QString& contexte, const Erreur& erreur) {
  AfficheErreur(ctx, contexte, erreur.numero(), erreur.description());
}

}  // namespace velorand
