/*
 * Decides whether a date is a public holiday, or a day treated like one, from the SRT reference
 * data first and the local database second. EstFerieOuFinDeSemaine relies on EstJourFerie, which
 * consults the reference only under its CCAM condition and turns to the database whenever the
 * reference does not say yes. A reference lookup goes through the library's SRT input zone, so its
 * order matters: open the zone, complete it, consult, then collect the groups.
 */
#include "invoice/controle/feries.h"

#include "caresheet/jours_feries.h"
#include "common/contexte.h"
#include "common/erreur.h"
#include "common/groupesv.h"
#include "common/liaison_orvosv32.h"

namespace velorand::facturation {

bool FeriesReferenceSRT::JourFerie(const QDate& date, int caisse) {
  try {
    if (!date.isValid() || sv_.ORVOSV_SRT_CommencerZoneEntree() != 0) return false;
    GroupeSV groupe;
    groupe.TypeDeGroupe(3120);
    groupe.AjouterChamp(QByteArray::number(caisse));
    const QByteArray texte = groupe.Buffer();
    if (sv_.ORVOSV_SRT_CompleterZoneEntree(texte, static_cast<int>(texte.size())) != 0) return false;
    if (sv_.ORVOSV_SRT_ConsulterDonnee(QStringLiteral("TB08-1"), date.toString(QStringLiteral("yyyyMMdd"))) != 0)
      return false;
    QList<SSVbloc> groupes;
    if (RecupererStructures(sv_, tailles::Groupes, groupes) != 0 || groupes.isEmpty()) return false;
    const SSVbloc& g = groupes.first();
    return g.typegroupe == 3116 && !g.champ.isEmpty() && g.champ[0] == "O";
  } catch (const Erreur&) {
    // A failed lookup reads as "no", so EstJourFerie still asks the local database.
    return false;
  }
}

bool EstJourFerie(ContexteApplication& ctx, FeriesReference& reference, const QDate& date) {
  if (!date.isValid()) throw Erreur(numeros::TypeIncompatible, QStringLiteral("Incompatibilité de type"));
  if (date >= QDate(2003, 1, 1) && ctx.cartes.praticien.gestionCCAM &&
      reference.JourFerie(date, ctx.cartes.praticien.caissepraticien))
    return true;
  return ctx.bases && velorand::EstJourFerie(*ctx.bases, date);
}

bool EstFerieOuFinDeSemaine(ContexteApplication& ctx, FeriesReference& reference, const QString&, const QDate& date,
                            const QString& specialite) {
  if (EstJourFerie(ctx, reference, date)) return true;
  if (date.dayOfWeek() == Qt::Sunday) return true;
  if (date.dayOfWeek() != Qt::Saturday) return false;
  bool ok = false;
  const int code = specialite.trimmed().toInt(&ok);
  // Saturday counts except for specialities 19, 29 and 36; a text that is not a number leaves ok
  // false and so counts too.
  return !(ok && (code == 19 || code == 29 || code == 36));
}

}  // namespace velorand::facturation
