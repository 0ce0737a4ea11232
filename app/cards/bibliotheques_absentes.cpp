#include "cards/bibliotheques_absentes.h"

#include "common/saut_ligne.h"
#include "orvosv32.h"

#include <QDir>

namespace velorand::cards {

bool BibliothequeSVAbsente(int code) {
  return code == ORVOSV_ERR_BIBLIOTHEQUE_SV_ABSENTE || code == ORVOSV_ERR_FONCTION_SV_ABSENTE;
}

QString MessageBibliothequesSVAbsentes(const QString& fichierOrvosv32) {
  return QStringLiteral("Les bibliothèques SESAM-Vitale n'ont pas pu être chargées : les cartes ne seront pas lues.") +
         SautLigne() +
         QStringLiteral("Dans %1, section [Options], la clé repdll doit nommer le dossier qui contient libssvw32.so, "
                        "libsrtw32.so, libstsw32.so et libcpsw32.so.")
             .arg(QDir::toNativeSeparators(fichierOrvosv32)) +
         SautLigne() +
         QStringLiteral("Velorand continue sans lire les cartes : renseignez la clé puis redémarrez Velorand.");
}

void DireBibliothequesSVAbsentes(Dialogues& boites, const QString& fichierOrvosv32, const QString& avant) {
  static QStringList dejaDits;
  if (dejaDits.contains(fichierOrvosv32)) return;
  dejaDits << fichierOrvosv32;
  boites.message(QStringLiteral("Velorand"),
                 avant.isEmpty() ? MessageBibliothequesSVAbsentes(fichierOrvosv32)
                                 : avant + SautLigne() + SautLigne() +
                                       QStringLiteral("Les bibliothèques SESAM-Vitale n'ont pas pu être chargées : "
                                                      "Velorand continue sans lire les cartes. Renseignez la clé puis "
                                                      "redémarrez Velorand."));
}

}  // namespace velorand::cards
