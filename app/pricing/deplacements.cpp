/*
 * Bounds the travel base of one act by what was paid and by a tariff, and writes the result into
 * the base of the act passed in. CalculerIndemniteDeplacement picks the practitioner or auxiliary
 * rules from the category; these pick a capping helper by act code, and the helper usually reads
 * its tariff through ligneTarif. The int returned is 1 when a base was set, and 0 or negative when
 * no tariff applied.
 */
#include "pricing/deplacements.h"

#include "data/bases.h"
#include "pricing/prix_actes.h"

#include <QSqlQuery>

#include <optional>

namespace velorand::pricing {

namespace {

// The tariff row of the speciality, convention and zone valid at the date
// (both ends included); the latest validity start when several match.
std::optional<QSqlQuery> ligneTarif(data::BasesDonnees& bases, const QString& suffixeeuro, const ActeDeplacement& a,
                                    const char* colonne) {
  const QString table = TablePrixDeplacements(suffixeeuro);
  const auto specialite = CleNumerique(a.specialite), convention = CleNumerique(a.convention), zone = CleNumerique(a.zone);
  // A key with no numeric value gives the same empty result as a missing row, so callers handle
  // both alike.
  if (!specialite || !convention || !zone) return std::nullopt;
  const QVariant date = bases.valeurDate(a.date);
  // Only the column name goes into the text, since SQL cannot bind a name; callers pass fixed
  // literals. The id settles ties between rows starting on the same day.
  QSqlQuery q = bases.executer(QStringLiteral("select %1 from %2 where specia = ? and convention = ? and zonetarif = ? "
                                              "and debutvalid <= ? and finvalid >= ? order by debutvalid desc, id")
                                   .arg(QLatin1String(colonne), table),
                               {*specialite, *convention, *zone, date, date});
  // The query is returned already placed on its row, so callers read value(0) without calling
  // next().
  if (!q.next()) return std::nullopt;
  return q;
}

// ID and IF: the fee bounded by the flat amount, for a practitioner under
// the convention; 0 outside it.
int plafonnerForfait(data::BasesDonnees& bases, const QString& suffixeeuro, ActeDeplacement& a, bool id) {
  const auto convention = CleNumerique(a.convention);
  if (convention && *convention == 0) {
    a.base = Montant();
    return 1;
  }
  // ID and IF part ways on failure: ID clears the base, while IF leaves it as it came in.
  if (!convention || *convention > 3) {
    if (id) a.base = Montant();
    return -17;
  }
  const auto q = ligneTarif(bases, suffixeeuro, a, id ? "indemid" : "indemif");
  if (!q) {
    if (!id) return 0;
    a.base = Montant();
    return -18;
  }
  const Montant plafond = Montant::ArrondiMontant(MontantColonne(q->value(0)));
  a.base = a.montantPaye <= plafond ? a.montantPaye : plafond;
  return 1;
}

int plafonnerIFA(data::BasesDonnees& bases, const QString& suffixeeuro, ActeDeplacement& a, const Decimal& multiple) {
  const auto q = ligneTarif(bases, suffixeeuro, a, "indemifa");
  if (!q) return -18;
  const Montant tarif = Montant::ArrondiMontant(MontantColonne(q->value(0)) * multiple);
  a.base = a.montantPaye < tarif ? a.montantPaye : tarif;
  return 1;
}

// With a price of 0.50 and 12 kilometres the tariff is 6.00: a fee of 8.00 gives a base of 6.00, a
// fee of 5.00 stays 5.00.
int plafonnerKilometres(data::BasesDonnees& bases, const QString& suffixeeuro, ActeDeplacement& a,
                        const Decimal& kilometres) {
  const char* colonne = a.acte == QLatin1String("IK")    ? "prixik"
                        : a.acte == QLatin1String("IKM") ? "prixikm"
                        : a.acte == QLatin1String("IKS") ? "prixiks"
                                                         : nullptr;
  if (!colonne) return -18;
  const auto q = ligneTarif(bases, suffixeeuro, a, colonne);
  if (!q) return -18;
  const Decimal tarif = MontantColonne(q->value(0)) * kilometres;
  // The comparison uses the unrounded tariff; rounding happens only when the tariff becomes the
  // base.
  a.base = tarif < a.montantPaye.valeur() ? Montant::ArrondiMontant(tarif) : a.montantPaye;
  return 1;
}

// Must list the same codes as the column choice in plafonnerKilometres, which answers -18 for
// others.
bool kilometrique(const QString& acte) {
  return acte == QLatin1String("IK") || acte == QLatin1String("IKM") || acte == QLatin1String("IKS");
}

int deplacementPraticien(data::BasesDonnees& bases, const QString& suffixeeuro, ActeDeplacement& a) {
  // Without a numeric speciality, -1 matches no special case and the ID rule applies.
  const int specialite = CleNumerique(a.specialite).value_or(-1);
  if (kilometrique(a.acte)) return plafonnerKilometres(bases, suffixeeuro, a, a.quantite);
  if (specialite == 21) {
    if (a.acte == QLatin1String("IFA")) return plafonnerIFA(bases, suffixeeuro, a, a.quantite);
    if (a.acte == QLatin1String("IF")) return plafonnerForfait(bases, suffixeeuro, a, false);
    return -18;
  }
  if (specialite == 19 || specialite == 36) {
    if (a.acte == QLatin1String("IF")) return plafonnerForfait(bases, suffixeeuro, a, false);
    return -18;
  }
  if (a.acte == QLatin1String("ID")) return plafonnerForfait(bases, suffixeeuro, a, true);
  return -18;
}

int deplacementAuxiliaire(data::BasesDonnees& bases, const QString& suffixeeuro, ActeDeplacement& a) {
  // Quantity 2 with a denombrement of 3 counts six times the tariff; practitioners' acts use the
  // quantity alone.
  const Decimal multiple = a.quantite * Decimal::Entier(a.denombrement);
  if (a.acte == QLatin1String("IFA")) return plafonnerIFA(bases, suffixeeuro, a, multiple);
  if (kilometrique(a.acte)) return plafonnerKilometres(bases, suffixeeuro, a, multiple);
  for (const char* code : {"IFN", "IFO", "IFP", "IFR", "IFS"}) {
    if (a.acte != QLatin1String(code)) continue;
    // The flat amount bounds the fee like every other travel tariff: a base
    // above a lower fee would have the insurer pay back more than was paid.
    const Montant tarif = Montant::ArrondiMontant(kForfaitDeplacementAuxiliaire * multiple);
    a.base = a.montantPaye < tarif ? a.montantPaye : tarif;
    return 1;
  }
  // An unlisted code leaves the base untouched and gives 0, where the practitioner rules give -18.
  return 0;
}

}  // namespace

// Keeps what follows the first nine characters of the price table's name, so it depends on that
// prefix length.
QString TablePrixDeplacements(const QString& suffixeeuro) {
  // The same check as the price table's: only "" or "e" name a tariff table.
  return QStringLiteral("prixdep") + TablePrixPrestations(suffixeeuro).mid(9);
}

int CalculerIndemniteDeplacement(data::BasesDonnees& bases, const QString& suffixeeuro, ActeDeplacement& acte) {
  if (acte.categorie == QLatin1String("R")) return deplacementPraticien(bases, suffixeeuro, acte);
  if (acte.categorie == QLatin1String("A")) return deplacementAuxiliaire(bases, suffixeeuro, acte);
  return -2;
}

}  // namespace velorand::pricing
