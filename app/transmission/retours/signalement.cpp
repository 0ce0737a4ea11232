/*
 * Looks for unannounced processing errors, flags them inside a transaction, and lets the number of
 * rows the update really changed, not the earlier count, decide whether the user is asked.
 */
#include "transmission/retours/signalement.h"

#include "common/contexte.h"
#include "common/dialogues.h"
#include "data/bases.h"

#include <QDateTime>

namespace velorand::transmission::retours {

const char* const QuestionErreursTraitement =
    "Vous avez reçu des erreurs de traitement. Voulez-vous visualiser maintenant la liste des erreurs ? \r\n\r\n"
    "Vous pouvez accéder à cette liste à tout moment par le menu 'Transmission', option 'Erreurs de traitement'.";

bool SignalerErreursTraitement(ContexteApplication& ctx, const std::function<void()>& afficherListe) {
  // Without the list to offer, the errors are left to the next announcement.
  if (!afficherListe) return false;
  data::BasesDonnees& bd = *ctx.bases;
  // A plain read first, so that a call with nothing new opens no transaction. A row whose flag is
  // NULL does not match "= 0" and is not counted.
  QSqlQuery q = bd.executer(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_SIGNALEE = 0"));
  if (!q.next() || q.value(0).toLongLong() == 0) return false;
  int marquees = 0;
  bd.enTransaction(
      [&] {
        // Tests the flag again: rows already signalled keep their date, and rows added since the
        // count are included (3 counted, 2 more arrived: 5 marked, one question).
        QSqlQuery u = bd.executer(
            QStringLiteral("UPDATE ERREURS_RSP SET ERSP_SIGNALEE = -1, ERSP_DATE_SIGN = ? WHERE ERSP_SIGNALEE = 0"),
            {bd.valeurDateHeure(QDateTime::currentDateTime())});
        marquees = u.numRowsAffected();
      },
      {QStringLiteral("envoi")});
  if (marquees <= 0) return false;  // another workstation signalled them meanwhile
  // Asked outside the transaction, which is not held open while the user decides; after a No the
  // rows stay marked.
  if (ctx.dialogues.message(QStringLiteral("Velorand"), QString::fromUtf8(QuestionErreursTraitement),
                            Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) == Dialogues::Oui)
    afficherListe();
  return true;
}

}  // namespace velorand::transmission::retours
