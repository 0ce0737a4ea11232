/*
 * Reads reference rows: the first row of an act code, or the rows of a dated table whose period
 * holds a given day. The period test is done here and not in the SQL, so the query text and its
 * bound values do not depend on the date.
 */
#include "pricing/lignes_datees.h"

#include "data/bases.h"
#include "data/regles_actes.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velorand::pricing {

namespace {

// <0, 0 or >0 as the stored value stands to the date for the engine.
int Comparer(const QVariant& stocke, const QVariant& date, data::Moteur moteur) {
  if (moteur == data::Moteur::PostgreSQL && stocke.metaType().id() == QMetaType::QDate &&
      date.metaType().id() == QMetaType::QDate) {
    const QDate a = stocke.toDate(), b = date.toDate();
    return a < b ? -1 : a > b ? 1 : 0;
  }
  if (moteur == data::Moteur::PostgreSQL && stocke.metaType().id() == QMetaType::QDateTime) {
    // A timestamp is set against the start of the day, so a period ending at midnight of the care
    // date still holds it.
    const QDateTime a = stocke.toDateTime(), b = date.toDate().startOfDay();
    return a < b ? -1 : a > b ? 1 : 0;
  }
  // Text against the date's text: what a TEXT column compares.
  return QString::compare(stocke.toString(), date.toString(), Qt::CaseSensitive);
}

}  // namespace

std::optional<QSqlRecord> LigneActe(data::BasesDonnees& bases, TableActes table, const QString& code) {
  QSqlQuery q = table == TableActes::Prestations ? data::LignePrestation(bases, code)
                                                 : data::LignePrestadiv(bases, code);
  if (!q.next()) return std::nullopt;
  return q.record();
}

std::vector<QVariantList> LignesValides(data::BasesDonnees& bases, const QString& selection,
                                        const QVariantList& valeurs, const QDate& date) {
  std::vector<QVariantList> lignes;
  const QVariant d = bases.valeurDate(date);
  if (d.isNull()) return lignes;
  QSqlQuery q = bases.executer(selection, valeurs);
  // The last two columns are the period; n is both the count of columns returned and the index of
  // debutvalid.
  const int n = q.record().count() - 2;
  while (q.next()) {
    const QVariant debut = q.value(n);
    const QVariant fin = q.value(n + 1);
    if (debut.isNull() || fin.isNull()) continue;
    // Skips the row without ending the loop: periods may overlap, and each matching row is kept in
    // the query's order.
    if (Comparer(debut, d, bases.moteur()) > 0 || Comparer(fin, d, bases.moteur()) < 0) continue;
    QVariantList ligne;
    ligne.reserve(n);
    for (int i = 0; i < n; ++i) ligne << q.value(i);
    lignes.push_back(std::move(ligne));
  }
  return lignes;
}

}  // namespace velorand::pricing
