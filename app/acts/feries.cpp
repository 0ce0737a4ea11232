/*
 * Answers in two stages: the holiday test comes first, and the weekday and speciality count only
 * when it says no.
 */
#include "acts/feries.h"

#include "acts/controles_tables.h"
#include "caresheet/jours_feries.h"
#include "common/contexte.h"
#include "common/erreur.h"

namespace velorand::acts {

bool FeriesReferenceSRT::JourFerie(const QDate& date, int caisse) {
  return CTRLCCAM_JourFerie(ctx_, date, QString::number(caisse));
}

bool EstJourFerie(ContexteApplication& ctx, FeriesReference& reference, const QDate& date) {
  if (!date.isValid()) throw Erreur(numeros::TypeIncompatible, QStringLiteral("Incompatibilité de type"));
  // Either source is enough for a yes; with no database open and no yes from the reference, the
  // answer is false.
  if (date >= QDate(2003, 1, 1) && ctx.cartes.praticien.gestionCCAM &&
      reference.JourFerie(date, ctx.cartes.praticien.caissepraticien))
    return true;
  return ctx.bases && velorand::caresheet::EstJourFerie(*ctx.bases, date);
}

bool EstFerieOuFinDeSemaine(ContexteApplication& ctx, FeriesReference& reference, const QString&, const QDate& date,
                            const QString& specialite) {
  if (EstJourFerie(ctx, reference, date)) return true;
  if (date.dayOfWeek() == Qt::Sunday) return true;
  if (date.dayOfWeek() != Qt::Saturday) return false;
  bool ok = false;
  const int code = specialite.trimmed().toInt(&ok);
  // The code is read as a number, so "019" counts as 19; an empty or non-numeric speciality fails
  // the conversion and answers true.
  return !(ok && (code == 19 || code == 29 || code == 36));
}

}  // namespace velorand::acts
