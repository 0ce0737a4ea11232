/*
 * Compares an invoice amount with the amount handed over, each in euros or francs, and words the
 * difference in both currencies. CalculerRendu converts both to euros, subtracts, and formats the
 * result; MontantsUtilisables tells beforehand whether two typed texts can be used.
 */
#include "payments/rendu_monnaie.h"

#include "caresheet/etat_reglement.h"
#include "common/monnaie.h"
#include "caresheet/reglements/saisie_reglement.h"

#include <cmath>

namespace velorand::payments {

namespace {

std::optional<double> lire(const QString& texte, QChar separateur) {
  // An empty text counts as zero here, whereas MontantsUtilisables refuses it.
  if (texte.isEmpty()) return 0.0;
  const auto d = caresheet::LireMontantRegle(texte, separateur);
  if (!d) return std::nullopt;
  return d->versDouble();
}

QString format(double valeur, QChar separateur) {
  // "#######0.00", no grouping: halves away from zero on the decimal form, as
  // every converted amount (a binary 1.005 would give 1.00).
  return caresheet::TexteMontant(AuCentime(Decimal::DepuisDouble(valeur)), separateur);
}

}  // namespace

bool CNumeric(const QString& texte) {
  // An empty text passes, and so does "1,2,3": MontantsUtilisables therefore tests for emptiness
  // and has both texts parsed as well.
  for (QChar c : texte)
    if (!c.isDigit() && c != QLatin1Char(',') && c != QLatin1Char('.')) return false;
  return true;
}

bool MontantsUtilisables(const QString& facture, const QString& donne, QChar separateur) {
  if (facture.isEmpty() || donne.isEmpty() || !CNumeric(facture) || !CNumeric(donne)) return false;
  return caresheet::LireMontantRegle(facture, separateur) && caresheet::LireMontantRegle(donne, separateur);
}

std::optional<RenduMonnaie> CalculerRendu(const QString& facture, bool factureEnFrancs, const QString& donne,
                                          bool donneEnFrancs, QChar separateur) {
  const auto f = lire(facture, separateur);
  const auto g = lire(donne, separateur);
  if (!f || !g) return std::nullopt;
  constexpr double taux = 6.55957;
  const double fe = factureEnFrancs ? *f / taux : *f;
  const double ge = donneEnFrancs ? *g / taux : *g;
  double d = ge - fe;
  RenduMonnaie r;
  r.du = d < 0;
  const QString mots = r.du ? QStringLiteral(" du par le patient ") : QStringLiteral(" à rendre au patient ");
  // Absorbs conversion remainders: 100 francs make 15.2449 euros, so 15.24 euros handed over leave
  // -0.0049, shown as zero instead of -0.03 francs.
  if (d > -0.03 && d < 0.03) d = 0;
  r.euros = QStringLiteral("Montant") + mots + QStringLiteral("en Euro(s) ") + format(d, separateur);
  // Converted from the unrounded euros: 10 gives 65.5957, shown as 65.60.
  r.francs = QStringLiteral("Montant") + mots + QStringLiteral("en Franc(s) ") + format(d * taux, separateur);
  return r;
}

QString MontantFactureInitial(const QString& montantregle, QChar separateur) {
  const auto d = caresheet::LireMontantRegle(montantregle, separateur);
  if (!d) return QString();
  return caresheet::TexteMontant(Montant::ArrondiMontant(*d), separateur);
}

}  // namespace velorand::payments
