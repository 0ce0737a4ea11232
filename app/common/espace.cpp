#include "common/espace.h"

#include "velorand/workspace.h"

#include <QFile>

namespace velorand {

QString EspaceTravail::chemin(const QString& cheminWindows) const {
  return QFile::decodeName(
      QByteArray::fromStdString(workspace::localPath(QFile::encodeName(racine).toStdString(),
                                                     QFile::encodeName(cheminWindows).toStdString())));
}

QString EspaceTravail::profil(const QString& nom) const {
  if (!nom.contains(QLatin1Char('/')) && !nom.contains(QLatin1Char('\\'))) return windows() + QLatin1Char('/') + nom;
  return chemin(nom);
}

}  // namespace velorand
