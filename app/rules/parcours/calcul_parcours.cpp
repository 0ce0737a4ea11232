/*
 * Works out the majoration of one act from the T14 rules and the ceiling that bounds it. The
 * caller loads the rules with ChargerT14, fills an EntreesParcours with the card's codes, the
 * situation and the ceiling, then hands both to CalculerParcours for an act, which writes
 * acte.mtm. Rule order carries meaning from the query to the calculation, since a later match
 * replaces an earlier one. ChargerParametresParcours derives a ceiling from two parameters and the
 * convention prices. Nothing is kept between calls.
 */
#include "rules/parcours/calcul_parcours.h"

#include "common/contexte.h"
#include "common/conversions.h"
#include "common/pliage.h"
#include "data/bases.h"
#include "data/parametres.h"
#include "data/valeur_texte.h"

#include <QSqlQuery>

namespace velorand::rules::parcours {
namespace {

// A stored 0 stands for any card code, but a Null rejects the row. The SQL filter of ChargerT14
// agrees, since Null = 0 is not true in SQL.
bool CodeCorrespond(const QVariant& regle, int valeur) {
  if (regle.isNull()) return false;
  return regle.toInt() == 0 || regle.toInt() == valeur;
}

}  // namespace

// With a sheet, regime, caisse and parcours are filtered in SQL, and the other columns are left to
// CalculerParcours. Both queries must keep "order by id", because the last matching row wins.
QList<RegleT14> ChargerT14(data::BasesDonnees& bases, const EntreesParcours* sheet) {
  QList<RegleT14> regles;
  const QString colonnes = QStringLiteral(
      "select natureassu, regime, caisse, Prestation, justifexo, parcours, topMT, tauxhorsparcours from T14");
  // For one sheet only the rows that can match its card and situation are
  // read: the same rows CalculerParcours would keep, in the same order.
  QSqlQuery q = sheet ? bases.executer(colonnes + QStringLiteral(" where (regime = 0 or regime = ?) and (caisse = 0 or "
                                                                 "caisse = ?) and (parcours is null or parcours = '' "
                                                                 "or parcours = ?) order by id"),
                                       {sheet->regime, sheet->caisse, sheet->situation})
                      : bases.executer(colonnes + QStringLiteral(" order by id"));
  while (q.next()) {
    RegleT14 r;
    r.natureassu = data::texte(q.value(0));
    r.regime = q.value(1);
    r.caisse = q.value(2);
    r.prestation = data::texte(q.value(3));
    r.justifexo = data::texte(q.value(4));
    r.parcours = data::texte(q.value(5));
    r.topMT = data::texte(q.value(6));
    // A Null rate becomes 0, so from 31/01/2009 such a row, when it matches, brings the majoration
    // to 0 even after an earlier match.
    r.tauxhorsparcours = q.value(7).isNull() ? 0.0 : q.value(7).toDouble();
    regles << r;
  }
  return regles;
}

void CalculerParcours(const sheet::facture& f, const sheet::lignesaisie& ligne,
                      sheet::prestation_facturee& acte, const EntreesParcours& e, const QList<RegleT14>& t14) {
  // Blanks are dropped first, so a topMT made only of spaces compares as "N".
  QString topmt = f.topMT;
  topmt.remove(u' ');
  if (topmt.isEmpty()) topmt = QStringLiteral("N");
  // Reset before the early returns, so that no amount from a former calculation stays on the act.
  acte.mtm = Montant();
  // A line date that is no date: no majoration (the invoice check reports the date).
  const QDate date = LireDateSaisie(ligne.datesaisie);
  if (!date.isValid() || date < QDate(2006, 1, 1) || !f.modulationtaux) return;
  const bool at = f.acctfse == QLatin1String("O"), mat = f.matfse == QLatin1String("O");
  const QString justif = QString::number(acte.codjustif);
  // The loop does not stop at a match: each further matching row overwrites acte.mtm.
  for (const RegleT14& r : t14) {
    // Accident sheets take the "T" rows, maternity sheets the "A" rows, and "M" needs neither
    // flag. A sheet with both flags accepts "T" and "A" rows alike.
    const bool nature = (r.natureassu == QLatin1String("T") && at) || (r.natureassu == QLatin1String("A") && mat) ||
                        (r.natureassu == QLatin1String("M") && !at && !mat);
    if (!nature || !CodeCorrespond(r.regime, e.regime) || !CodeCorrespond(r.caisse, e.caisse)) continue;
    // "T141" in this column is no act code: it accepts CCAM acts and those the callback confirms.
    // Without a callback only the CCAM acts pass.
    if (!(r.prestation.isEmpty() || r.prestation == acte.presta ||
          (r.prestation == QLatin1String("T141") &&
           (acte.prestaCCAM || (e.acteSoumisMTM && e.acteSoumisMTM(acte.presta))))))
      continue;
    if (!r.justifexo.isEmpty() && r.justifexo != justif) continue;
    if (!r.parcours.isEmpty() && r.parcours != e.situation) continue;
    if (!r.topMT.isEmpty() && r.topMT != topmt) continue;
    if (acte.tauxremb <= 0) continue;
    const Decimal base = acte.baseremb.valeur();
    const Decimal base2 = Montant::ArrondiMontant(base).valeur();
    if (date < QDate(2009, 1, 31)) {
      // The rounded base serves the comparison with the ceiling, the amount kept is worked from
      // the unrounded one. At 20 %, 20.00 gives 4.00 and is kept, 30.00 gives 6.00 and becomes
      // 5.00.
      const Montant v = Montant::ArrondiMontant((base2 * Decimal::Entier(20)).diviseParPuissanceDix(2));
      // That single day the regime-3 rate was 25 %.
      const int taux = (r.regime.toInt() == 3 && e.regime == 3 && ligne.datesaisie == QLatin1String("16/01/2008")) ? 25 : 20;
      acte.mtm = v >= Montant::DepuisCentimes(500)
                     ? Montant::DepuisCentimes(500)
                     : Montant::ArrondiMontant((base * Decimal::Entier(taux)).diviseParPuissanceDix(2));
    } else {
      // From this date the rate comes from the row and the ceiling from the caller. With a rate of
      // 40 and a ceiling of 5.00, a base of 10.00 gives 4.00, and 25.00 gives 10.00, brought down
      // to 5.00.
      const Decimal t = Decimal::DepuisDouble(r.tauxhorsparcours);
      const Montant v = Montant::ArrondiMontant((base2 * t).diviseParPuissanceDix(2));
      acte.mtm = v >= e.plafondmtm ? e.plafondmtm : Montant::ArrondiMontant((base * t).diviseParPuissanceDix(2));
    }
  }
}

// A table name cannot be bound, so the suffix is reduced to "E" or nothing before it enters the
// SQL text.
double PrixConventionActe(data::BasesDonnees& bases, const QString& suffixeeuro, const QString& code, const QDate& jour) {
  QSqlQuery q = bases.executer(QStringLiteral("select prixconv from prixprest%1 where convention = 1 and Prestation = ? "
                                              "and finvalid >= ? order by finvalid")
                                   .arg(suffixeeuro.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0
                                            ? QStringLiteral("E")
                                            : QString()),
                               {MajusculeSansAccent(code), bases.valeurDate(jour)});
  if (!q.next() || q.value(0).isNull()) return 0.0;
  return q.value(0).toDouble();
}

Montant ChargerParametresParcours(data::BasesDonnees& bases, const QString& suffixeeuro, const QDate& jour,
                                  const std::function<void(const QString&)>& journal) {
  QString nomcodes = QStringLiteral("ACTE_HP"), nomtaux = QStringLiteral("TAUX_UNCAM");
  const QString codes = data::LireParametre(bases, nomcodes, QStringLiteral("CS+MPC"));
  const QString texte = data::LireParametre(bases, nomtaux, QStringLiteral("1000"));
  bool ok = false;
  const double taux = texte.trimmed().toDouble(&ok);
  if (!ok) {
    if (journal) journal(QStringLiteral("Paramètre TAUX_UNCAM non numérique (%1) : plafond de la majoration à 5,00").arg(texte));
    return Montant::DepuisCentimes(500);
  }
  double somme = 0.0;
  // A code without a price adds 0. Prices of 23.00 and 2.00 with a rate of 1000 give 25.00 * 1000
  // / 10000 = 2.50.
  for (const QString& code : codes.split(u'+')) somme += PrixConventionActe(bases, suffixeeuro, code, jour);
  return ArrondiMontant(somme * taux / 100.0 / 100.0);
}

// A code absent from prestations answers false, as an exempted one does.
bool ActeSoumisMTM(data::BasesDonnees& bases, const QString& code) {
  QSqlQuery q = bases.executer(QStringLiteral("select nonsoumisemtm from prestations where code = ?"), {code.trimmed()});
  return q.next() && NZBooleen(q.value(0)) == 0;
}

}  // namespace velorand::rules::parcours
