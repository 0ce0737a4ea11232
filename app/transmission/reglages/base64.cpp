/*
 * Converts between bytes and Base64 text, with overloads that pass through the ANSI code page for
 * strings. Both directions work on groups of 3 bytes held in one 24-bit number and cut into four
 * 6-bit values. Decoding reports a wrong length with a box and an empty result, but throws for a
 * bad character or group, so callers have two kinds of failure to handle.
 */
#include "transmission/reglages/base64.h"

#include "common/dialogues.h"
#include "common/erreur.h"
#include "common/texte_ansi.h"

namespace velorand::transmission {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of `kAlphabet`: the ranges must follow its order. "=" also gives -1, so the decoder
// handles padding before calling this.
int Valeur(QChar c) {
  const char16_t u = c.unicode();
  if (u >= 'A' && u <= 'Z') return u - 'A';
  if (u >= 'a' && u <= 'z') return u - 'a' + 26;
  if (u >= '0' && u <= '9') return u - '0' + 52;
  if (u == '+') return 62;
  if (u == '/') return 63;
  return -1;
}
}  // namespace

quint16 CodeCaractere(const QString& texte) {
  if (texte.isEmpty()) return 0;
  // Going through quint8 keeps codes above 127 positive; a signed char would widen to a large
  // quint16.
  return static_cast<quint8>(versAnsi(texte.left(1)).at(0));
}

QString Base64Encode(const QByteArray& octets) {
  QString sortie;
  sortie.reserve((octets.size() + 2) / 3 * 4);
  for (qsizetype i = 0; i < octets.size(); i += 3) {
    // Missing bytes count as 0. The single byte 0x41 gives 0x410000, hence "QQAA", whose last two
    // characters are then replaced to make "QQ==".
    const quint32 n = (static_cast<quint32>(static_cast<quint8>(octets[i])) << 16) |
                      (i + 1 < octets.size() ? static_cast<quint32>(static_cast<quint8>(octets[i + 1])) << 8 : 0u) |
                      (i + 2 < octets.size() ? static_cast<quint32>(static_cast<quint8>(octets[i + 2])) : 0u);
    for (int decalage = 18; decalage >= 0; decalage -= 6) sortie += QLatin1Char(kAlphabet[(n >> decalage) & 63]);
  }
  const qsizetype reste = octets.size() % 3;
  if (reste == 1) sortie.replace(sortie.size() - 2, 2, QStringLiteral("=="));
  if (reste == 2) sortie.replace(sortie.size() - 1, 1, QStringLiteral("="));
  return sortie;
}

QString Base64Encode(const QString& texte) { return Base64Encode(versAnsi(texte)); }

QByteArray Base64Decode(Dialogues& dialogues, const QString& texte) {
  QString propre = texte;
  // Only the CR LF pair is removed; a lone line feed stays and counts as a character.
  propre.remove(QStringLiteral("\r\n"));
  propre.remove(QLatin1Char('\t'));
  propre.remove(QLatin1Char(' '));
  if (propre.size() % 4 != 0) {
    dialogues.message(QString(), QStringLiteral("Erreur 1, Base64Decode"));
    return {};
  }
  QByteArray sortie;
  sortie.reserve(propre.size() / 4 * 3);
  for (qsizetype i = 0; i < propre.size(); i += 4) {
    int compte = 3;
    quint32 v = 0;
    for (qsizetype j = i; j < i + 4; ++j) {
      int valeur = 0;
      if (propre[j] == QLatin1Char('=')) {
        // Padding adds a zero value but takes one byte off the output: "QQ==" leaves `compte` at 1
        // and yields 0x41.
        --compte;
      } else {
        valeur = Valeur(propre[j]);
        if (valeur < 0) throw Erreur(ErreurCaractereBase64, QStringLiteral("Bad character In Base64 string."));
      }
      v = v * 64 + static_cast<quint32>(valeur);
    }
    // Four "=" stand for no byte at all: bad input, not a negative count.
    if (compte < 0)
      throw Erreur(ErreurGroupeBase64,
                   QStringLiteral("Texte Base64 incorrect : le groupe %1 ne contient que des « = ».").arg(i / 4 + 1));
    const char octets[3] = {static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 8) & 0xff),
                            static_cast<char>(v & 0xff)};
    // `compte` must not be negative here, as append would then look for a terminating zero that
    // `octets` lacks.
    sortie.append(octets, compte);
  }
  return sortie;
}

QString Base64DecodeTexte(Dialogues& dialogues, const QString& texte) {
  return depuisAnsi(Base64Decode(dialogues, texte));
}

}  // namespace velorand::transmission
