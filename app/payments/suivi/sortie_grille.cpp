/*
 * Cuts a received file into records at each "@" or LF, dropping CR, NUL and empty records:
 * "A@\r\nB" gives "A" and "B", with no blank between.
 */
#include "payments/suivi/sortie_grille.h"

#include "common/texte_ansi.h"

namespace velorand::payments::suivi {

QStringList EnregistrementsFichier(const QByteArray& contenu) {
  QStringList r;
  QByteArray courant;
  for (qsizetype i = 0; i < contenu.size(); ++i) {
    const char c = contenu[i];
    if (c == '@' || c == '\n') {
      if (!courant.isEmpty()) r << depuisAnsi(courant);
      courant.clear();
    } else if (c != '\r' && c != '\0') {
      courant += c;
    }
  }
  if (!courant.isEmpty()) r << depuisAnsi(courant);
  return r;
}

}  // namespace velorand::payments::suivi
