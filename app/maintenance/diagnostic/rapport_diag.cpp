#include "maintenance/diagnostic/rapport_diag.h"

#include "common/contexte.h"
#include "common/texte_ansi.h"
#include "data/bases.h"

#include <QFile>
#include <QSqlQuery>

namespace velorand::maintenance::diag {

void EcrireRapport(const EtatDiag& etat, bool nouveau, const QString& texte, bool finligne) {
  if (etat.fichierrapport.isEmpty()) return;
  QFile f(etat.fichierrapport);
  if (!f.open(nouveau ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::WriteOnly | QIODevice::Append)) return;
  QByteArray octets = versAnsi(texte);
  if (finligne) octets += "\r\n";
  f.write(octets);
  f.close();
}

QString DossierDiag(const ContexteApplication& ctx) { return ctx.espace.racine + QStringLiteral("/Diag/"); }

QString SuffixeRapport(int index) {
  static const char* const kSuffixes[kNombreTests] = {"POP.log", "SMTP.log", "LECTEUR.log", "DISQUE.log"};
  return index >= 0 && index < kNombreTests ? QString::fromLatin1(kSuffixes[index]) : QString();
}

QString NomDiag(const EtatDiag& etat) {
  // The identifier comes from the base: only its letters and digits go into a file name.
  QString nom = QStringLiteral("Diag");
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
