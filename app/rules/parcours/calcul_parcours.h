#pragma once
// The out-of-pathway majoration of an act (mtm) from table T14, and the
// ceiling of that majoration from 31/01/2009 (plafondmtm). The rules of T14
// are read once per recomputation of the sheet and handed to each act.

#include "common/montant.h"
#include "sheet/etat_feuille.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace velorand {
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::rules {

namespace parcours {

struct RegleT14 {
  QString natureassu;
  QVariant regime, caisse;
  QString prestation, justifexo, parcours, topMT;
  double tauxhorsparcours = 0.0;
};


// What the majoration reads besides the act.
struct EntreesParcours {
  QString situation;      // the selected caption, "NON DETERMINE" when none
  int regime = 0, caisse = 0;  // the card's codes, by numeric value
  Montant plafondmtm = Montant::DepuisCentimes(500);
  std::function<bool(const QString& code)> acteSoumisMTM;
};

// The rows of T14 in ascending id: when several match, the last one decides.
// sheet: only the rows its card codes and situation can match.
QList<RegleT14> ChargerT14(data::BasesDonnees& bases, const EntreesParcours* sheet = nullptr);

// Sets acte.mtm (0 when no rule applies).
void CalculerParcours(const sheet::facture& f, const sheet::lignesaisie& ligne,
                      sheet::prestation_facturee& acte, const EntreesParcours& e, const QList<RegleT14>& t14);

// prixconv of the convention price of `code` in force on `jour` (the row of
// the earliest finvalid on or after it); 0 when none.
double PrixConventionActe(data::BasesDonnees& bases, const QString& suffixeeuro, const QString& code, const QDate& jour);
// ACTE_HP prices times TAUX_UNCAM / 10000; 5.00 when TAUX_UNCAM is no number
// (said once through `journal`).
Montant ChargerParametresParcours(data::BasesDonnees& bases, const QString& suffixeeuro, const QDate& jour,
                                  const std::function<void(const QString&)>& journal = {});
// The act is in prestations and not exempted from the majoration.
bool ActeSoumisMTM(data::BasesDonnees& bases, const QString& code);

}  // namespace parcours
}  // namespace velorand::rules
