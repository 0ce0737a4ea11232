/*
 * Converts file names between the Windows way, their place under racine and the form shown to the
 * user.
 */
#include "common/espace.h"

#include "velorand/workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velorand {

QString EspaceTravail::chemin(const QString& cheminWindows) const {
  return QFile::decodeName(
      QByteArray::fromStdString(workspace::localPath(QFile::encodeName(racine).toStdString(),
                                                     QFile::encodeName(cheminWindows).toStdString())));
}

QString EspaceTravail::profil(const QString& nom) const {
  // "sesam.ini" gives racine + "/etc/sesam.ini"; a single slash or backslash sends the name
  // through chemin() instead.
  if (!nom.contains(QLatin1Char('/')) && !nom.contains(QLatin1Char('\\'))) return windows() + QLatin1Char('/') + nom;
  return chemin(nom);
}

QString EspaceTravail::nomAffiche(const QString& fichier) const {
  if (fichier.isEmpty() || racine.isEmpty()) return fichier;
  // Both sides are made absolute first. With racine "/w", "/w/bd/x.db" gives "bd/x.db", while
  // "/v/x.db" gives "../v/x.db" and so is returned as it came.
  const QString relatif = QDir(QFileInfo(racine).absoluteFilePath()).relativeFilePath(QFileInfo(fichier).absoluteFilePath());
  if (relatif.isEmpty() || relatif == QLatin1String(".") || relatif == QLatin1String("..") || relatif.startsWith(QLatin1String("../")) ||
      QDir::isAbsolutePath(relatif))
    return fichier;
  return relatif;
}

}  // namespace velorand
