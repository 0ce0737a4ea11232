/*
 * Passes settings between program text and the ini functions, which do the file work. Paths go
 * down as UTF-8, while values are converted to and from Windows-1252. No file content is kept here
 * between calls. Ceder is separate and only pumps the event loop.
 */
#include "common/profil.h"

#include "common/texte_ansi.h"
#include "velorand/ini.h"

#include <QCoreApplication>

namespace velorand {
namespace {

// The file's path as the INI reader takes it (UTF-8).
std::string CheminUtf8(const QString& fichier) { return fichier.toStdString(); }

}  // namespace

QString LireTexte(const QString& fichier, const char* section, const char* cle, const QString& defaut, int taille) {
  // As with a Windows buffer size, taille counts the terminator: 250 leaves 249 characters. The
  // test keeps a size of 0 or less from wrapping to a huge unsigned value.
  const std::size_t max = taille > 1 ? static_cast<std::size_t>(taille - 1) : 0;
  return depuisAnsi(ini::readString(CheminUtf8(fichier), section, cle, versAnsi(defaut).toStdString(), max));
}

std::optional<QString> LireTexteSiPresent(const QString& fichier, const char* section, const char* cle, int taille) {
  // Looked up first because LireTexte with an empty default returns the same text for a missing
  // key and an empty one.
  if (!ini::find(CheminUtf8(fichier), section, cle)) return std::nullopt;
  return LireTexte(fichier, section, cle, {}, taille);
}

long LireEntier(const QString& fichier, const char* section, const char* cle, long defaut) {
  return ini::readInt(CheminUtf8(fichier), section, cle, defaut);
}

std::optional<QByteArray> ContenuProfil(const QString& fichier) {
  auto octets = ini::contents(fichier.toStdString());
  if (!octets) return std::nullopt;
  return QByteArray::fromStdString(*octets);
}

bool SectionPresente(const QString& fichier, const char* section) {
  for (const std::string& s : ini::sections(fichier.toStdString()))
    if (QString::fromStdString(s).compare(QLatin1String(section), Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool EcrireTexte(const QString& fichier, const char* section, const char* cle, const QString& valeur) {
  return ini::writeString(fichier.toStdString(), section, cle, versAnsi(valeur).toStdString());
}

bool SupprimerCle(const QString& fichier, const char* section, const char* cle) {
  return ini::removeKey(fichier.toStdString(), section, cle);
}

void Ceder(int fois) {
  if (!QCoreApplication::instance()) return;
  // Pending events are handled inside this call, so slots may change the caller's state before it
  // returns.
  for (int i = 0; i < fois; ++i) QCoreApplication::processEvents();
}

}  // namespace velorand
