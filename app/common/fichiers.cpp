/*
 * Gives the program its small file services and its French wording of system errors. The quiet
 * ones (size, deletion, INI copy) swallow failures or return -1, while the log folder and the
 * atomic write throw Erreur with numeros::AccesFichier. The wording rests on one table,
 * kErreursSysteme, read in two directions: from an errno to French, and from strerror's text found
 * in a Qt message back to its errno. The file and process variants try that second way first and
 * fall back on Qt's own error kind when no system cause is recognised.
 */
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
  // A folder or a missing path stops at isFile(), before the open is tried; an empty file gives 0,
  // not -1.
  if (!QFileInfo(chemin).isFile() || !f.open(QIODevice::ReadOnly)) return -1;
  // Sizes up to 2147483647 come back unchanged. Beyond, the low 32 bits are reread as signed:
  // 3221225472 bytes give -1073741824.
  return static_cast<qint32>(static_cast<quint32>(static_cast<quint64>(f.size()) & 0xFFFFFFFFu));
}

void SupprimeFichier(const QString& chemin) {
  const QFileInfo info(chemin);
  const QString nom = info.fileName();
  if (!nom.contains(u'*') && !nom.contains(u'?')) {
    // A path ending in a separator has an empty name part and comes here too; isDir() then leaves
    // the folder alone.
    if (!info.isDir()) QFile::remove(chemin);
    return;
  }
  // Wildcards only in the name part: the folder itself is taken as written.
  QDir dossier = info.dir();
  // QDir::Files without QDir::Dirs keeps folders out even when their name matches, and Hidden and
  // System bring in entries a plain listing skips. Without QDir::CaseSensitive the match ignores
  // case: *.TXT also takes a.txt.
  for (const QString& f : dossier.entryList({nom}, QDir::Files | QDir::Hidden | QDir::System))
    QFile::remove(dossier.filePath(f));
}

// The end falls on a whole second of the clock, so the wait can be up to a second short: 2 seconds
// asked at 10.9 end at 12.0. Handlers of the form can run meanwhile, so a caller must expect its
// state to have changed on return.
void Attendre(int secondes) {
  if (secondes == 0) return;
  // The clock in whole seconds, as the wait is counted.
  const qint64 fin = QDateTime::currentSecsSinceEpoch() + secondes;
  // Tested at the end, so pending events are handled at least once, even for a negative duration.
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The short sleep keeps the loop from using a whole processor when no event is waiting; it is
    // skipped once the time is up.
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

// Written to follow a colon in a longer message, hence the lower case. Neighbouring codes share
// one cause: a full disk and an exceeded quota read the same.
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
    default: {
      // The text is never empty (a table entry or the numbered fallback), so t[0] exists. EFBIG,
      // for instance, becomes "fichier trop volumineux".
      QString t = TexteErreurSysteme(erreur);
      t[0] = t[0].toLower();
      return t;
    }
  }
}

namespace {
struct ErreurConnue {
  int numero;
  const char* texte;
};
// A row added here serves both directions. ENXIO and ENODEV share their French text but need a row
// each, since the lookup goes by number.
constexpr ErreurConnue kErreursSysteme[] = {
    {EACCES, "Permission refusée"},
    {EPERM, "Opération non permise"},
    {ENOENT, "Fichier ou dossier introuvable"},
    {ENOTDIR, "Un élément du chemin n'est pas un dossier"},
    {EISDIR, "C'est un dossier"},
    {EEXIST, "Le fichier existe déjà"},
    {ENOSPC, "Plus de place sur le disque"},
    {EDQUOT, "Quota de disque dépassé"},
    {EIO, "Erreur d'entrée-sortie"},
    {EROFS, "Disque en lecture seule"},
    {EBUSY, "Fichier ou périphérique occupé"},
    {EMFILE, "Trop de fichiers ouverts"},
    {ENFILE, "Trop de fichiers ouverts sur le système"},
    {EFBIG, "Fichier trop volumineux"},
    {ENAMETOOLONG, "Nom de fichier trop long"},
    {ENOTEMPTY, "Dossier non vide"},
    {ELOOP, "Trop de liens symboliques"},
    {EXDEV, "Déplacement impossible entre deux disques"},
    {EINTR, "Opération interrompue"},
    {EAGAIN, "Ressource momentanément indisponible"},
    {ENOMEM, "Mémoire insuffisante"},
    {ETXTBSY, "Fichier en cours d'utilisation"},
    {EINVAL, "Argument invalide"},
    {ENXIO, "Périphérique introuvable"},
    {ENODEV, "Périphérique introuvable"},
    {ECONNREFUSED, "Connexion refusée"},
    {ETIMEDOUT, "Délai de connexion dépassé"},
};
}  // namespace

QString TexteErreurSysteme(int erreur) {
  for (const ErreurConnue& e : kErreursSysteme)
    if (e.numero == erreur) return QString::fromUtf8(e.texte);
  // A number outside the table stays visible to the user: 999 gives "Erreur système 999".
  return QStringLiteral("Erreur système %1").arg(erreur);
}

namespace {
// Qt words a system failure with strerror's (English) text, sometimes after its own: its errno, 0 if none.
int ErreurNommee(const QString& texteSysteme) {
  for (const ErreurConnue& e : kErreursSysteme) {
    const QString anglais = QString::fromLocal8Bit(std::strerror(e.numero));
    // Every string contains the empty one, so without the isEmpty() test a blank strerror text
    // would match at once. The search is for a part of the message because Qt may put its own
    // words before it.
    if (!anglais.isEmpty() && texteSysteme.contains(anglais, Qt::CaseInsensitive)) return e.numero;
  }
  return 0;
}
}  // namespace

QString TexteErreurFichier(QFileDevice::FileError erreur, const QString& texteSysteme) {
  // The system's cause says more than Qt's kind: an OpenError whose text holds "Permission denied"
  // becomes "Permission refusée", not "Ouverture impossible".
  if (const int e = ErreurNommee(texteSysteme)) return TexteErreurSysteme(e);
  switch (erreur) {
    case QFileDevice::NoError: return QStringLiteral("Aucune erreur");
    case QFileDevice::ReadError: return QStringLiteral("Erreur de lecture");
    case QFileDevice::WriteError: return QStringLiteral("Erreur d'écriture");
    case QFileDevice::FatalError: return QStringLiteral("Erreur grave du système de fichiers");
    case QFileDevice::ResourceError: return QStringLiteral("Ressources insuffisantes (disque plein ?)");
    case QFileDevice::OpenError: return QStringLiteral("Ouverture impossible");
    case QFileDevice::AbortError: return QStringLiteral("Opération abandonnée");
    case QFileDevice::TimeOutError: return QStringLiteral("Délai dépassé");
    case QFileDevice::RemoveError: return QStringLiteral("Suppression impossible");
    case QFileDevice::RenameError: return QStringLiteral("Renommage impossible");
    case QFileDevice::PositionError: return QStringLiteral("Position impossible dans le fichier");
    case QFileDevice::ResizeError: return QStringLiteral("Changement de taille impossible");
    case QFileDevice::PermissionsError: return QStringLiteral("Permission refusée");
    case QFileDevice::CopyError: return QStringLiteral("Copie impossible");
    case QFileDevice::UnspecifiedError: break;
  }
  return QStringLiteral("Erreur inconnue");
}

QString TexteErreurFichier(const QFileDevice& fichier) {
  return TexteErreurFichier(fichier.error(), fichier.errorString());
}

QString TexteErreurProcessus(QProcess::ProcessError erreur, const QString& texteSysteme) {
  if (const int e = ErreurNommee(texteSysteme)) return TexteErreurSysteme(e);
  switch (erreur) {
    case QProcess::FailedToStart: return QStringLiteral("Le programme n'a pas pu démarrer");
    case QProcess::Crashed: return QStringLiteral("Le programme s'est arrêté anormalement");
    case QProcess::Timedout: return QStringLiteral("Délai dépassé");
    case QProcess::WriteError: return QStringLiteral("Erreur d'écriture vers le programme");
    case QProcess::ReadError: return QStringLiteral("Erreur de lecture depuis le programme");
    case QProcess::UnknownError: break;
  }
  return QStringLiteral("Erreur inconnue");
}

void EcrireFichierPourAutres(const QString& chemin, const QByteArray& octets) {
  // Cleared first, so that a value left by an earlier call is not taken for the cause of this
  // failure.
  errno = 0;
  if (velorand::ini::writeFileAtomically(QFile::encodeName(chemin).toStdString(), octets.toStdString())) return;
  // A failure that set no errno is reported as an input-output error rather than as number 0.
  const int erreur = errno != 0 ? errno : EIO;
  throw Erreur(numeros::AccesFichier,
               QStringLiteral("Impossible d'écrire le fichier %1 : %2.").arg(chemin, CauseEchecFichier(erreur)));
}

void DecoupeChemin(const QString& chemin, QString& dossier, QString& nom, QString& extension) {
  const qsizetype p = std::max(chemin.lastIndexOf(u'\\'), chemin.lastIndexOf(u'/')) + 1;  // 0 when none
  dossier = chemin.left(p);
  const qsizetype point = chemin.lastIndexOf(u'.');
  // A dot before the name belongs to a folder: in "C:\v1.2\notes" p is 8 and the dot is at 5, so
  // the name is "notes" with no extension. No dot at all gives -1 and comes here too. Only the
  // last dot splits: "a.tar.gz" gives "a.tar" and "gz", and ".profil" an empty name with the
  // extension "profil".
  if (point < p) {
    extension.clear();
    nom = chemin.mid(p);
  } else {
    extension = chemin.mid(point + 1);
    nom = chemin.mid(p, point - p);
  }
}

void CopierCleIni(const QString& section, const QString& cle, const QString& source, const QString& cible) {
  // Passed as the default value, it tells an absent key from one that is present but empty: the
  // empty one is copied, the absent one removed from the target.
  const QString absente = QStringLiteral("#NULL#");
  const QByteArray s = versAnsi(section), k = versAnsi(cle);
  const QString valeur = LireTexte(source, s.constData(), k.constData(), absente, 1024);
  if (valeur != absente)
    EcrireTexte(cible, s.constData(), k.constData(), valeur);
  else
    SupprimerCle(cible, s.constData(), k.constData());
}

}  // namespace velorand
