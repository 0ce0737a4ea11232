#include "printing/fenetres/sortie_pdf.h"

#include "common/erreur.h"
#include "common/fichiers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velorand::printing {

namespace {

[[noreturn]] void Echec(const QString& cible, int erreur) {
  throw Erreur(numeros::AccesFichier, QStringLiteral("Impossible d'écrire le fichier %1 : %2.")
                                          .arg(QDir::toNativeSeparators(cible), CauseEchecFichier(erreur)));
}

}  // namespace

FichierPdf::FichierPdf(QPrinter& printer) : printer_(printer) {
  if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) return;
  cible_ = printer.outputFileName();
  const QFileInfo info(cible_);
  // Created as the PDF itself would be (the umask applies), or with the mode of the file it replaces.
  for (int essai = 0; essai < 100 && temporaire_.isEmpty(); ++essai) {
    const QString nom = info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.' +
                        QString::number(QRandomGenerator::global()->generate() % 1000000u).rightJustified(6, u'0');
    const int fd = ::open(QFile::encodeName(nom).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      Echec(cible_, errno);
    }
    struct stat st {};
    if (::stat(QFile::encodeName(cible_).constData(), &st) == 0) ::fchmod(fd, st.st_mode & 0777);
    ::close(fd);
    temporaire_ = nom;
  }
  if (temporaire_.isEmpty()) Echec(cible_, EEXIST);
  printer.setOutputFileName(temporaire_);
}

FichierPdf::~FichierPdf() {
  if (cible_.isEmpty()) return;
  printer_.setOutputFileName(cible_);
  if (!temporaire_.isEmpty()) QFile::remove(temporaire_);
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
