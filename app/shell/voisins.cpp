/*
 * Answers the reader counter call from a simulated card file: the resource name is checked first,
 * then the file's existence gives the presence flag and its modification time the counter.
 */
#include "shell/voisins.h"

#include "velorand/workspace.h"

#include <QFileInfo>

namespace velorand::shell {

void IndicesChampsGroupes4(ContexteApplication&) {}

void LireCompteurCarte(const QString& ressource, int, qint32& compteur, qint32& presence, qint32& autre) {
  autre = 0;
  compteur = presence = 0;
  // The resource names a file of the reader's folder, never a path.
  if (ressource.isEmpty() || ressource.contains(QLatin1Char('/')) || ressource.contains(QLatin1Char('\\')) ||
      ressource.startsWith(QLatin1Char('.')))
    return;
  const QFileInfo carte(QString::fromStdString(workspace::root()) + QStringLiteral("/lecteur/") + ressource +
                        QStringLiteral(".carte"));
  presence = carte.isFile() ? 1 : 0;
  // The mask keeps the low 31 bits of the seconds, so the counter fits a qint32 and is not
  // negative.
  compteur = presence ? static_cast<qint32>(carte.lastModified().toSecsSinceEpoch() & 0x7fffffff) : 0;
}

}  // namespace velorand::shell
