/*
 * Prepares received files for another reception, moves the invoice counter forward and turns typed
 * answers into numbers. ForcerRetraitement and DecalerNumerosFacture each make their changes in
 * one enTransaction call and bring the result out through a variable captured by reference. The
 * pattern built from the user's criterion reaches the DELETE as a bound value. The two answer
 * parsers touch no database and share one half-to-even rounding.
 */
#include "shell/commandes/retours_forces.h"

#include "common/erreur.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

#include <cmath>
#include <optional>

namespace velorand::shell::commandes {

namespace {
// Highest number the shift may consume: with 999999990 as the last number given, n = 9 is accepted
// and n = 10 is refused.
constexpr qint64 kNumeroMaximum = 999999999;

// VB's rounding of a number to a whole one: a half goes to the even number.
double arrondiPair(double v) { return std::nearbyint(v); }
}  // namespace

// Characters that LIKE would treat as wildcards are escaped, so they match themselves: "rsp_1*"
// becomes "RSP\_1%". Letters are upper-cased because the queries compare with
// UPPER(REC_NOM_FICHIER).
QString MotifLikeCritere(const QString& critere) {
  QString motif;
  for (const QChar c : critere) {
    if (c == QLatin1Char('*'))
      motif += QLatin1Char('%');
    else if (c == QLatin1Char('?'))
      motif += QLatin1Char('_');
    else if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
      motif += QLatin1Char('\\') + c;
    else
      motif += c.toUpper();
  }
  return motif;
}

int ForcerRetraitement(data::BasesDonnees& bases, const QString& critere) {
  int n = 0;
  bases.enTransaction(
      [&] {
        n = bases.executer(QStringLiteral("DELETE FROM RECEPTION_ARL WHERE UPPER(REC_NOM_FICHIER) LIKE ? ESCAPE '\\'"),
                           {MotifLikeCritere(critere)})
                .numRowsAffected();
        // This test is exact and case-sensitive: "rsp*" or "RSP1*" deletes reception rows but
        // leaves the payment tables alone.
        if (critere == QLatin1String("RSP*")) {
          bases.executer(QStringLiteral("DELETE FROM retourpaiements"));
          // Only the payer that the reconciliation emptied comes back to the fund:
          // a payer still named (DIF, AMG...) is not yet matched and would be lost.
          bases.executer(QStringLiteral("UPDATE paiements SET typetierspayant = 'CPAM' WHERE modereglement = '9' AND "
                                        "(typetierspayant = '' OR typetierspayant IS NULL)"));
          bases.executer(QStringLiteral("UPDATE paiements SET montantpaye = 0 WHERE modereglement = '9'"));
        }
      },
      {QStringLiteral("envoi")});
  return n;
}

int RspTraitesAbsents(data::BasesDonnees& bases) {
  int n = 0;
  QSqlQuery q = bases.executer(
      QStringLiteral("SELECT REC_CHEMIN_FICHIER FROM RECEPTION_ARL WHERE UPPER(REC_NOM_FICHIER) LIKE 'RSP%'"));
  // An empty path counts as absent too, since QFileInfo::exists is false for it.
  while (q.next())
    if (!QFileInfo::exists(q.value(0).toString())) ++n;
  return n;
}

std::optional<int> NombreDecalage(const QString& reponse) {
  bool ok = false;
  const double v = reponse.trimmed().toDouble(&ok);
  // The range is checked before rounding, so 0.6 and 10000.4 are refused, while 2.5 gives 2 and
  // 3.5 gives 4. NaN needs the isfinite test because it passes both comparisons.
  if (!ok || !std::isfinite(v) || v < 1 || v > 10000) return std::nullopt;
  return static_cast<int>(arrondiPair(v));
}

qint64 NumeroEnTete(const QString& reponse) {
  // Exponents are not part of the match: "12abc" gives 12, "1e3" gives 1 and "-3.5x" gives -4.
  static const QRegularExpression debut(QStringLiteral(R"(^\s*([+-]?(\d+(\.\d*)?|\.\d+)))"));
  const auto m = debut.match(reponse);
  if (!m.hasMatch()) return 0;
  const double v = m.captured(1).toDouble();
  if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return 0;
  return static_cast<qint64>(arrondiPair(v));
}

qint64 DecalerNumerosFacture(data::BasesDonnees& bases, int n) {
  qint64 prochain = 0;
  bases.enTransaction(
      [&] {
        // Set again inside the body so that the early return below yields 0 whatever an earlier
        // run of it left.
        prochain = 0;
        QSqlQuery z = bases.executer(QStringLiteral("SELECT count(*) FROM stockage_DES WHERE SDES_CODE = 0"));
        if (z.next() && z.value(0).toLongLong() > 0) return;
        z.finish();
        // The start is the larger of the counter and the highest stored number, so rows inserted
        // with an explicit number are not met again. Counter 120, highest row 125 and n = 10 give
        // 135 consumed and 136 returned.
        qint64 dernier = 0;
        if (bases.moteur() == data::Moteur::PostgreSQL) {
          QSqlQuery q = bases.executer(QStringLiteral(
              "SELECT GREATEST(COALESCE(pg_sequence_last_value(pg_get_serial_sequence('stockage_des', 'sdes_code')::regclass), 0), "
              "COALESCE((SELECT MAX(SDES_CODE) FROM stockage_DES), 0))"));
          dernier = q.next() ? q.value(0).toLongLong() : 0;
        } else {
          QSqlQuery q = bases.executer(
              QStringLiteral("SELECT MAX(n) FROM (SELECT seq AS n FROM main.sqlite_sequence WHERE name = 'stockage_DES' "
                             "UNION ALL SELECT MAX(SDES_CODE) FROM stockage_DES)"));
          dernier = q.next() ? q.value(0).toLongLong() : 0;
        }
        const qint64 cible = dernier + n;  // the last number consumed
        if (cible > kNumeroMaximum)
          throw Erreur(6, QStringLiteral("Décalage impossible : le numéro de facture dépasserait 999 999 999 "
                                         "(dernier numéro donné : %1).")
                              .arg(dernier));
        // The two-argument setval marks the value as consumed, so the next one drawn is cible + 1.
        // SQLite has no sqlite_sequence row for a table until its first automatic number, hence
        // the INSERT when the UPDATE touches nothing.
        if (bases.moteur() == data::Moteur::PostgreSQL) {
          bases.executer(QStringLiteral("SELECT setval(pg_get_serial_sequence('stockage_des', 'sdes_code'), ?)"), {cible});
        } else if (bases.executer(QStringLiteral("UPDATE main.sqlite_sequence SET seq = ? WHERE name = 'stockage_DES'"),
                                  {cible})
                       .numRowsAffected() == 0) {
          bases.executer(QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) VALUES ('stockage_DES', ?)"), {cible});
        }
        prochain = cible + 1;
      },
      {QStringLiteral("facturation")});
  return prochain;
}

}  // namespace velorand::shell::commandes
