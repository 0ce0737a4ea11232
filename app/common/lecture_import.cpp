/*
 * Reads a whole import file into lines of text, or refuses it with an error that names the file
 * and the reason. The bytes are first read under a size limit, then checked for signs of another
 * encoding or of binary content, and only then converted and split. That order matters: the checks
 * work on raw bytes, and the line numbers in the messages are found by counting line feeds in
 * them. No partial result is returned.
 */
#include "common/lecture_import.h"

#include "common/erreur.h"
#include "common/fichiers.h"
#include "common/texte_ansi.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velorand {

namespace {

// Being noreturn, it lets callers go on without an else after a failed check. Both arguments are
// given in one arg() call, so a "%2" inside the path is not taken for a placeholder.
[[noreturn]] void refuser(const QString& chemin, const QString& raison) {
  throw Erreur(numeros::AccesFichier,
               QStringLiteral("Le fichier %1 n'est pas importé : %2.").arg(chemin, raison));
}

// The line (from 1) holding the byte at `position`.
qsizetype ligneDe(const QByteArray& octets, qsizetype position) {
  return octets.left(position).count('\n') + 1;
}

QByteArray lireBorne(const QString& chemin, qint64 maximum) {
  const QByteArray nom = QFile::encodeName(chemin);
  struct stat st {};
  if (::stat(nom.constData(), &st) != 0) refuser(chemin, CauseEchecFichier(errno));
  // Checked before opening, since opening a pipe or a device can block or have effects of its own.
  if (!S_ISREG(st.st_mode))
    refuser(chemin, QStringLiteral("ce n'est pas un fichier ordinaire (dossier, tube ou périphérique)"));
  if (st.st_size > maximum)
    refuser(chemin, QStringLiteral("il est trop volumineux (%1 octets, au plus %2)").arg(st.st_size).arg(maximum));
  // Non-blocking: a pipe put in place of the file after the check does not hold the reading.
  const int fd = ::open(nom.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) refuser(chemin, CauseEchecFichier(errno));
  QByteArray octets;
  QString echec;
  // The path may lead to something else since the first check, so the type is tested again on the
  // open descriptor. From here on failures are kept in echec instead of thrown, so that the
  // descriptor is closed before refuser is called.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    echec = QStringLiteral("ce n'est pas un fichier ordinaire (dossier, tube ou périphérique)");
  } else {
    char tampon[65536];
    for (;;) {
      const ssize_t n = ::read(fd, tampon, sizeof tampon);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        echec = CauseEchecFichier(errno);
        break;
      }
      if (n == 0) break;
      // The size seen earlier is not relied on, as the file can grow while it is read. The test
      // precedes the append, so octets never exceeds maximum; a file of exactly maximum bytes is
      // accepted.
      if (octets.size() + n > maximum) {
        echec = QStringLiteral("il est trop volumineux (plus de %1 octets)").arg(maximum);
        break;
      }
      octets.append(tampon, n);
    }
  }
  ::close(fd);
  if (!echec.isEmpty()) refuser(chemin, echec);
  return octets;
}

// The length of the well-formed UTF-8 sequence of two bytes or more that
// starts at `i`; 0 when none does.
int sequenceUtf8(const QByteArray& octets, qsizetype i) {
  // Past the end it gives 0, which is no continuation byte, so a sequence cut off by the end of
  // the file returns 0 without a separate length test.
  const auto octet = [&](qsizetype k) { return k < octets.size() ? static_cast<unsigned char>(octets[k]) : 0u; };
  const unsigned c = octet(i);
  int n = 0;
  unsigned bas = 0x80, haut = 0xBF;  // bounds of the second byte
  // 0xC0 and 0xC1 are left out because they could only start overlong forms. The narrower
  // second-byte bounds below exclude the other overlong forms (after 0xE0 and 0xF0), the
  // surrogates (after 0xED) and values above U+10FFFF (after 0xF4).
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) bas = 0xA0;
    if (c == 0xED) haut = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) bas = 0x90;
    if (c == 0xF4) haut = 0x8F;
  } else {
    return 0;
  }
  if (octet(i + 1) < bas || octet(i + 1) > haut) return 0;
  for (int k = 2; k < n; ++k)
    if (octet(i + k) < 0x80 || octet(i + k) > 0xBF) return 0;
  return n;
}

void controlerAnsi(const QString& chemin, const QByteArray& octets) {
  if (octets.startsWith("\xEF\xBB\xBF"))
    refuser(chemin, QStringLiteral("il est encodé en UTF-8 (marque en tête) ; un fichier Windows-1252 (ANSI) est attendu"));
  if (octets.startsWith("\xFF\xFE") || octets.startsWith("\xFE\xFF"))
    refuser(chemin, QStringLiteral("il est encodé en UTF-16 ; un fichier Windows-1252 (ANSI) est attendu"));
  // Bytes above 0x7F in UTF-8 sequences and alone: a file mostly in UTF-8 is
  // one, even with a stray byte that makes it invalid UTF-8.
  qsizetype enUtf8 = 0, seuls = 0, premiereSequence = -1;
  for (qsizetype i = 0; i < octets.size(); ++i) {
    const auto c = static_cast<unsigned char>(octets[i]);
    if (c == 0)
      refuser(chemin, QStringLiteral("ligne %1 : octet nul, ce n'est pas un fichier texte Windows-1252 (ANSI)")
                          .arg(ligneDe(octets, i)));
    if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F)
      refuser(chemin, QStringLiteral("ligne %1 : octet de contrôle 0x%2, ce n'est pas un fichier texte Windows-1252 "
                                     "(ANSI)")
                          .arg(ligneDe(octets, i))
                          .arg(c, 2, 16, QLatin1Char('0')));
    // Reached only for a byte outside a recognised sequence: in 0xC3 0x81 the second byte is
    // skipped by the jump below and counts as UTF-8.
    if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
      refuser(chemin, QStringLiteral("ligne %1 : octet 0x%2 sans caractère en Windows-1252, ce n'est pas un fichier "
                                     "texte Windows-1252 (ANSI)")
                          .arg(ligneDe(octets, i))
                          .arg(c, 2, 16, QLatin1Char('0')));
    if (c < 0x80) continue;
    if (const int n = sequenceUtf8(octets, i); n > 0) {
      if (premiereSequence < 0) premiereSequence = i;
      // Counted in bytes, not characters, to compare with the lone bytes. The index then moves to
      // the last byte of the sequence, and the loop's own step passes it.
      enUtf8 += n;
      i += n - 1;
    } else {
      ++seuls;
    }
  }
  // One two-byte sequence and one lone byte give 2 against 1, so the file is refused; with two
  // lone bytes the tie lets it through. Plain ASCII gives 0 against 0 and passes. A refusal
  // implies at least one sequence, so premiereSequence is set.
  if (enUtf8 > seuls)
    refuser(chemin, QStringLiteral("ligne %1 : il est encodé en UTF-8 (caractères accentués écrits sur plusieurs "
                                   "octets) ; un fichier Windows-1252 (ANSI) est attendu")
                        .arg(ligneDe(octets, premiereSequence)));
}

}  // namespace

QStringList LireLignesImport(const QString& chemin, qint64 maximum) {
  const QByteArray octets = lireBorne(chemin, maximum);
  // An empty file is valid and has no lines; it must leave here, before the test for a final line
  // feed.
  if (octets.isEmpty()) return {};
  controlerAnsi(chemin, octets);
  if (!octets.endsWith('\n'))
    refuser(chemin, QStringLiteral("ligne %1 : la dernière ligne n'a pas de fin de ligne, le fichier est incomplet")
                        .arg(ligneDe(octets, octets.size())));
  // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty tail; dropping the tail and one carriage
  // return per line leaves "a" and "b". Blank lines are kept, so element i is line i + 1 of the
  // file.
  QStringList lignes = depuisAnsi(octets).split(QLatin1Char('\n'));
  lignes.removeLast();  // after the last line's end
  for (QString& l : lignes)
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
  return lignes;
}

}  // namespace velorand
