#include "common/fichiers.h"

#include "common/erreur.h"
#include "common/texte_ansi.h"
#include "velorand/ini.h"
#include "velorand/workspace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace velorand {

qint32 TailleFichier(const QString& chemin) {
  QFile f(chemin);
  if (!QFileInfo(chemin).isFile() || !f.open(QIODevice::ReadOnly)) return -1;
  return static_cast<qint32>(static_cast<quint32>(static_cast<quint64>(f.size()) & 0xFFFFFFFFu));
}

void SupprimeFichier(const QString& chemin) {
  const QFileInfo info(chemin);
  const QString nom = info.fileName();
  if (!nom.contains(u'*') && !nom.contains(u'?')) {
    if (!info.isDir()) QFile::remove(chemin);
    return;
  }
  // Wildcards only in the name part: the folder itself is taken as written.
  QDir dossier = info.dir();
  for (const QString& f : dossier.entryList({nom}, QDir::Files | QDir::Hidden | QDir::System))
    QFile::remove(dossier.filePath(f));
}

void Attendre(int secondes) {
  if (secondes == 0) return;
  // The clock in whole seconds, as the wait is counted.
  const qint64 fin = QDateTime::currentSecsSinceEpoch() + secondes;
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (QDateTime::currentSecsSinceEpoch() < fin) QThread::msleep(10);
  } while (QDateTime::currentSecsSinceEpoch() < fin);
}

QString RepertoireWindows() { return QString::fromStdString(workspace::windowsDir()); }

QString RepertoireSysteme() { return RepertoireWindows(); }

QString RepertoireTemp() {
  QString t = QDir::tempPath();
  if (!t.endsWith(u'/')) t += u'/';
  return t;
}

QString RepertoireLog() {
  const std::string dossier = workspace::logDir();
  if (!workspace::makeDirs(dossier))
    throw Erreur(numeros::AccesFichier, QStringLiteral("Erreur d'accès au chemin/fichier"));
  return QString::fromStdString(dossier) + u'/';
}

void DecoupeChemin(const QString& chemin, QString& dossier, QString& nom, QString& extension) {
  const qsizetype p = std::max(chemin.lastIndexOf(u'\\'), chemin.lastIndexOf(u'/')) + 1;  // 0 when none
  dossier = chemin.left(p);
  const qsizetype point = chemin.lastIndexOf(u'.');
  if (point < p) {
    extension.clear();
    nom = chemin.mid(p);
  } else {
    extension = chemin.mid(point + 1);
    nom = chemin.mid(p, point - p);
  }
}

void CopierCleIni(const QString& section, const QString& cle, const QString& source, const QString& cible) {
  static const std::string kAbsente = "#NULL#";
  const std::string s = versAnsi(section).toStdString(), k = versAnsi(cle).toStdString();
  const std::string valeur = ini::readString(source.toStdString(), s, k, kAbsente, 1023);
  if (valeur != kAbsente)
    ini::writeString(cible.toStdString(), s, k, valeur);
  else
    ini::removeKey(cible.toStdString(), s, k);
}

}  // namespace velorand
