/*
 * Derives the numeric-code flag from the speciality alone; the probe of tnb can fail without
 * changing the result.
 */
#include "data/base_tarifs_metier.h"

#include "data/bases.h"

namespace velorand::data {

bool OuvrirBaseTarifsSpecialite(BasesDonnees& bases, const QString& specialite) {
  bool ok = false;
  const int n = specialite.trimmed().toInt(&ok);
  if (!ok) return false;
  if (n >= 37 && n <= 40) {
    try {
      // No row need match code 0: an empty result raises nothing, only a failed statement does.
      bases.executer(QStringLiteral("select code from tnb where code = ?"), {0});
    } catch (const Erreur& e) {
      bases.journaliser(QStringLiteral("Table nationale de biologie inaccessible (spécialité %1) : %2")
                            .arg(specialite.trimmed(), e.description()));
    }
  }
  return n == 50 || (n >= 38 && n <= 40);
}

}  // namespace velorand::data
