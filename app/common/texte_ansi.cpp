#include "common/texte_ansi.h"

#include "velorand/text1252.h"

namespace velorand {

QByteArray versAnsi(const QString& texte) {
  // Windows-1252 is Latin-1 outside 0x80-0x9F: a text without those (or
  // anything beyond 0xFF) converts byte for byte, without the round trip.
  bool latin1 = true;
  for (QChar c : texte) {
    const char16_t u = c.unicode();
    if (u > 0xFF || (u >= 0x80 && u < 0xA0)) {
      latin1 = false;
      break;
    }
  }
  if (latin1) return texte.toLatin1();
  const QByteArray utf8 = texte.toUtf8();
  const std::string ansi = text1252::fromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
  return QByteArray(ansi.data(), static_cast<qsizetype>(ansi.size()));
}

namespace {
// Windows-1252 is Latin-1 outside 0x80-0x9F: bytes without those convert one
// for one, without the round trip through UTF-8.
bool SansSpecial1252(const char* octets, qsizetype taille) {
  for (qsizetype i = 0; i < taille; ++i) {
    const auto b = static_cast<unsigned char>(octets[i]);
    if (b >= 0x80 && b < 0xA0) return false;
  }
  return true;
}
}  // namespace

QString depuisAnsi(const QByteArray& octets) {
  if (SansSpecial1252(octets.constData(), octets.size())) return QString::fromLatin1(octets);
  const std::string utf8 = text1252::toUtf8(std::string_view(octets.constData(), static_cast<std::size_t>(octets.size())));
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString depuisAnsi(const std::string& octets) {
  if (SansSpecial1252(octets.data(), static_cast<qsizetype>(octets.size())))
    return QString::fromLatin1(octets.data(), static_cast<qsizetype>(octets.size()));
  const std::string utf8 = text1252::toUtf8(octets);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace velorand
