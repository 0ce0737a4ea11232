/*
 * Builds the names of the diagnostic reports and writes their text to disk. IdentifiantDiag reads
 * an identifier and key from the base; NomDiag takes them from the state, and FichierRapport joins
 * that name to the folder and the test's suffix. EcrireRapport writes to the state's
 * fichierrapport, so that path must be set first. Nothing here creates the folder.
 */
#include "maintenance/diagnostic/rapport_diag.h"

#include "common/contexte.h"
#include "common/texte_ansi.h"
#include "data/bases.h"

#include <QFile>
#include <QSqlQuery>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velorand::maintenance::diag {

void EcrireRapport(const EtatDiag& etat, bool nouveau, const QString& texte, bool finligne) {
  if (etat.fichierrapport.isEmpty()) return;
  // Owner only: the reports name the practitioner, his servers and mailboxes.
  const int fd = ::open(QFile::encodeName(etat.fichierrapport).constData(),
                        O_WRONLY | O_CREAT | O_CLOEXEC | (nouveau ? O_TRUNC : O_APPEND), 0600);
  if (fd < 0) return;
  ::fchmod(fd, 0600);  // a report written before, with wider rights
  QByteArray octets = versAnsi(texte);
  if (finligne) octets += "\r\n";
  // write may take only part of the bytes, so each turn resumes at `fait`.
  for (qsizetype fait = 0; fait < octets.size();) {
    const ssize_t n = ::write(fd, octets.constData() + fait, static_cast<size_t>(octets.size() - fait));
    // Tested before the general failure below: an interrupted call wrote nothing and is retried
    // from the same offset.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    fait += n;
  }
  ::close(fd);
}

QString DossierDiag(const ContexteApplication& ctx) { return ctx.espace.racine + QStringLiteral("/Diag/"); }

QString SuffixeRapport(int index) {
  // Same order as IndexTest, whose values index this array.
  static const char* const kSuffixes[kNombreTests] = {"POP.log", "SMTP.log", "LECTEUR.log", "DISQUE.log"};
  return index >= 0 && index < kNombreTests ? QString::fromLatin1(kSuffixes[index]) : QString();
}

QString NomDiag(const EtatDiag& etat) {
  // The identifier comes from the base: only its letters and digits go into a file name.
  QString nom = QStringLiteral("Diag");
  // " 12-3" and "4" give "Diag1234"; no separator or dot can get into the path.
  for (const QChar c : etat.identdiag.trimmed() + etat.clediag.trimmed())
    if (c.unicode() < 128 && c.isLetterOrNumber()) nom += c;
  return nom;
}

QString FichierRapport(const ContexteApplication& ctx, const EtatDiag& etat, int index) {
  return DossierDiag(ctx) + NomDiag(etat) + SuffixeRapport(index);
}

void IdentifiantDiag(ContexteApplication& ctx, QString& ident, QString& cle) {
  ident.clear();
  cle.clear();
  if (!ctx.bases) return;
  // The billing number and key are required even when the national pair is returned; without such
  // a row both outputs stay empty.
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("SELECT noidentfac, cleidentfac, noidentnat, cleidentnat FROM praticien WHERE idps = ? "
                     "AND noidentfac IS NOT NULL AND cleidentfac IS NOT NULL"),
      {ctx.cartes.praticien.idpscourant});
  if (!q.next()) return;
  if (ctx.transmission.protocoletransmission == 1) {
    const QString nat = q.value(2).toString();
    ident = nat.left(qMax(0, nat.size() - 1));
    cle = q.value(3).toString();
  } else {
    ident = q.value(0).toString();
    cle = q.value(1).toString();
  }
}

}  // namespace velorand::maintenance::diag
