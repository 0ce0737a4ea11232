/*
 * Turns the payments of a sheet into display strings, one per payment and in the order received.
 * LibellesPayeurs and CodesPayeurs are parallel tables built on first use: ListeReglements finds a
 * payer code's position in the second, then reads the label at that position in the list its
 * caller passes. Any change of order or length must be made in both tables.
 */
#include "caresheet/reglements/liste_reglements.h"

namespace velorand::caresheet {

const QStringList& LibellesPayeurs() {
  static const QStringList l{QStringLiteral("Paiement patient"),
                             QStringLiteral("Avance patient"),
                             QStringLiteral("Tiers payant AMO (mode manuel)"),
                             QStringLiteral("Tiers payant mutuelle (mode manuel)"),
                             QStringLiteral("AMG"),
                             QStringLiteral("Paiement différé"),
                             QStringLiteral("Paiement patient suivant")};
  return l;
}

const QList<int>& CodesPayeurs() {
  static const QList<int> c{payeurs::Patient, payeurs::Avance, payeurs::TiersAMO,      payeurs::TiersMutuelle,
                            payeurs::AMG,     payeurs::Differe, payeurs::PatientSuivant};
  return c;
}

QStringList ListeReglements(const QList<LigneReglement>& lignes, const QStringList& libellesPayeurs,
                            const QStringList& libellesModes, QChar separateur) {
  if (lignes.isEmpty()) return {QStringLiteral("Aucun règlement enregistré")};
  QStringList items;
  for (const LigneReglement& l : lignes) {
    // indexOf gives -1 for an unknown code, and the caller's list may be shorter than the codes;
    // either way the payer stays blank and the payment is still listed.
    const qsizetype position = CodesPayeurs().indexOf(l.codepayeur);
    const QString payeur = position >= 0 && position < libellesPayeurs.size() ? libellesPayeurs.at(position).trimmed()
                                                                              : QString();
    const QString mode = l.indexmode >= 0 && l.indexmode < libellesModes.size() ? libellesModes.at(l.indexmode)
                                                                                : QString();
    QString montant = l.montant.texte();
    // The amount's text has a point, so 1250 cents goes from "12.50" to "12,50" when the separator
    // is a comma.
    montant.replace(QLatin1Char('.'), separateur);
    items << payeur + QStringLiteral("  ") + mode + QStringLiteral("\t  ") + montant + QStringLiteral("\t\t") +
                 l.banquepayeur;
  }
  return items;
}

}  // namespace velorand::caresheet
