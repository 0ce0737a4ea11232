#include "printing/fenetres/sortie_pdf.h"

#include "common/erreur.h"
#include "common/fichiers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velorand::printing {

namespace {

[[noreturn]] void Echec(const QString& cible, int erreur) {
  throw Erreur(numeros::AccesFichier, QStringLiteral("Impossible d'écrire le fichier %1 : %2.")
                                          .arg(QDir::toNativeSeparators(cible), CauseEchecFichier(erreur)));
}

// The temporaries: ".<pdf>.velorand-<pid>-<6 digits>", each locked by its
// writer while it lives. A writer killed mid-print leaves its own unlocked.
const QRegularExpression& NomTemporaire() {
  static const QRegularExpression e(QStringLiteral("^\\..+\\.velorand-[0-9]+-[0-9]{6}$"));
  return e;
}

// Removes the temporaries that writers killed mid-print left in the folder:
// the unlocked ones only; a print still running keeps its own.
void NettoyerTemporaires(const QString& dossier) {
  for (const QString& nom : QDir(dossier).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (!NomTemporaire().match(nom).hasMatch()) continue;
    const QByteArray t = QFile::encodeName(dossier + u'/' + nom);
    const int fd = ::open(t.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(t.constData());
    ::close(fd);
  }
}

}  // namespace

FichierPdf::FichierPdf(QPrinter& printer) : printer_(printer) {
  if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) return;
  cible_ = printer.outputFileName();
  const QFileInfo info(cible_);
  NettoyerTemporaires(info.absolutePath());
  // Created as the PDF itself would be (the umask applies), or with the mode of the file it replaces.
  for (int essai = 0; essai < 100 && temporaire_.isEmpty(); ++essai) {
    const QString nom = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".velorand-") +
                        QString::number(::getpid()) + u'-' +
                        QString::number(QRandomGenerator::global()->generate() % 1000000u).rightJustified(6, u'0');
    const QByteArray n = QFile::encodeName(nom);
    const int fd = ::open(n.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      Echec(cible_, errno);
    }
    // Locked until placed or removed; still named by its path once locked
    // (another print's cleaning may have taken it for a dead writer's in between).
    struct stat ouvert {}, nomme {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &ouvert) != 0 || ::stat(n.constData(), &nomme) != 0 ||
        ouvert.st_ino != nomme.st_ino || ouvert.st_dev != nomme.st_dev) {
      ::close(fd);
      continue;
    }
    struct stat st {};
    if (::stat(QFile::encodeName(cible_).constData(), &st) == 0) ::fchmod(fd, st.st_mode & 0777);
    verrou_ = fd;
    temporaire_ = nom;
  }
  if (temporaire_.isEmpty()) Echec(cible_, EEXIST);
  printer.setOutputFileName(temporaire_);
}

FichierPdf::~FichierPdf() {
  if (cible_.isEmpty()) return;
  printer_.setOutputFileName(cible_);
  if (!temporaire_.isEmpty()) QFile::remove(temporaire_);
  if (verrou_ >= 0) ::close(verrou_);
}

void FichierPdf::placer() {
  if (cible_.isEmpty()) return;
  printer_.setOutputFileName(cible_);
  const QByteArray t = QFile::encodeName(temporaire_);
  const int fd = ::open(t.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Echec(cible_, errno);
  // The PDF writer does not report its failed writes: a whole file ends with its trailer.
  char fin[64] = {};
  const off_t taille = ::lseek(fd, 0, SEEK_END);
  const off_t debut = taille > static_cast<off_t>(sizeof fin) ? taille - static_cast<off_t>(sizeof fin) : 0;
  const ssize_t lu = taille > 0 ? ::pread(fd, fin, static_cast<size_t>(taille - debut), debut) : 0;
  const bool entier = lu > 0 && QByteArray(fin, static_cast<qsizetype>(lu)).contains("%%EOF");
  const bool ok = entier && ::fsync(fd) == 0;
  const int erreur = entier ? errno : ENOSPC;
  ::close(fd);
  if (!ok) Echec(cible_, erreur);
  if (::rename(t.constData(), QFile::encodeName(cible_).constData()) != 0) Echec(cible_, errno);
  temporaire_.clear();
  const int dossier = ::open(QFile::encodeName(QFileInfo(cible_).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dossier >= 0) {
    ::fsync(dossier);
    ::close(dossier);
  }
}

}  // namespace velorand::printing
