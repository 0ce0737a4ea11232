#include "common/fichiers.h"

#include "common/erreur.h"
#include "common/texte_ansi.h"
#include "common/profil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "velorand/ini.h"

#include <cerrno>
#include <cstring>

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

QString RepertoireWindows(const EspaceTravail& espace) { return espace.windows(); }

QString RepertoireSysteme(const EspaceTravail& espace) { return RepertoireWindows(espace); }

QString RepertoireTemp() {
  QString t = QDir::tempPath();
  if (!t.endsWith(u'/')) t += u'/';
  return t;
}

QString RepertoireLog(const EspaceTravail& espace) {
  const QString dossier = espace.log();
  if (!QDir().mkpath(dossier)) throw Erreur(numeros::AccesFichier, QStringLiteral("Erreur d'accès au chemin/fichier"));
  return dossier + u'/';
}

QString CauseEchecFichier(int erreur) {
  switch (erreur) {
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("le disque est plein");
    case EIO:
      return QStringLiteral("erreur d'entrée-sortie du disque");
    case EACCES:
    case EPERM:
      return QStringLiteral("accès refusé");
    case EROFS:
      return QStringLiteral("le disque est en lecture seule");
    case ENOENT:
    case ENOTDIR:
      return QStringLiteral("dossier introuvable");
    default:
      return QStringLiteral("erreur système %1 (%2)").arg(erreur).arg(QString::fromLocal8Bit(std::strerror(erreur)));
  }
}

void EcrireFichierPourAutres(const QString& chemin, const QByteArray& octets) {
  errno = 0;
  if (velorand::ini::writeFileAtomically(QFile::encodeName(chemin).toStdString(), octets.toStdString())) return;
  const int erreur = errno != 0 ? errno : EIO;
  throw Erreur(numeros::AccesFichier,
               QStringLiteral("Impossible d'écrire le fichier %1 : %2.").arg(chemin, CauseEchecFichier(erreur)));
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
  const QString absente = QStringLiteral("#NULL#");
  const QByteArray s = versAnsi(section), k = versAnsi(cle);
  const QString valeur = LireTexte(source, s.constData(), k.constData(), absente, 1024);
  if (valeur != absente)
    EcrireTexte(cible, s.constData(), k.constData(), valeur);
  else
    SupprimerCle(cible, s.constData(), k.constData());
}

}  // namespace velorand
