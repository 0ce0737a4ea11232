/*
 * Reads the personal acts from the table chosen by suffixeeuro, formats them for display and
 * writes their pasliste flag back. ActesListe gives rows that carry their own key, and
 * DefinirPasliste uses that key to find them again, so the rows can be passed straight from one to
 * the other.
 */
#include "acts/personnels/parametrage_liste.h"

#include "caresheet/actes_personnels.h"
#include "caresheet/references_actes.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "data/bases.h"

#include <QSqlQuery>

namespace velorand::acts {

namespace {

QString prixVirgule(double prix) { return QString::number(prix, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); }

}  // namespace

// Without its leading zero: the personal acts are stored under "1", not "01",
// and a "01" would list none of them.
QString SpecialiteListe(ContexteApplication& ctx) {
  return caresheet::SpecialiteSansZeros(DonneesCPS::champ(ctx.cartes.cps.situationCourante(), 13).trimmed());
}

QList<ActeListe> ActesListe(ContexteApplication& ctx, bool pasliste) {
  QList<ActeListe> actes;
  if (!ctx.bases) return actes;
  const QString specialite = SpecialiteListe(ctx);
  // A null pasliste counts as 0, so such an act is shown. The operator is put into the text
  // because only values can be bound. A code present under both the speciality and "ALL" gives two
  // rows.
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("select specialite, acte_saisi, acte, coef_autorise, prix_acte from %1 where (specialite = ? or "
                     "specialite = 'ALL') and acte_saisi <> 'FERIE' and acte_saisi <> 'NUIT' and acte_saisi <> "
                     "'FERIESFI' and acte_saisi <> 'NUITSFI' and coalesce(pasliste, 0) %2 0 order by acte_saisi, "
                     "specialite")
          .arg(caresheet::TableSaisieActes(ctx.parametres.suffixeeuro),
               pasliste ? QStringLiteral("<>") : QStringLiteral("=")),
      {specialite});
  while (q.next())
    actes.append({NZChaine(q.value(0)), NZChaine(q.value(1)), NZChaine(q.value(2)),
                  q.value(3).isNull() || q.value(3).toInt() != 0, NZDouble(q.value(4))});
  return actes;
}

QString LigneParametrage(const ActeListe& a) {
  // An identical code, case aside, is tested first and is not repeated: "C" at 25 gives "(25,00
  // €)" even if coefAutorise is false. Otherwise "V2" for "V" without a coefficient gives "(V)".
  const bool meme = a.acte.compare(a.acteSaisi, Qt::CaseInsensitive) == 0;
  QString suite;
  if (meme)
    suite = prixVirgule(a.prix) + QStringLiteral(" €");
  else if (!a.coefAutorise)
    suite = a.acte;
  else
    suite = a.acte + QStringLiteral(" à ") + prixVirgule(a.prix) + QStringLiteral(" €");
  return a.acteSaisi + u'\t' + u'(' + suite + u')';
}

QString TextePrixListe(double prix) { return prixVirgule(prix) + QStringLiteral(" €     "); }

void DefinirPasliste(ContexteApplication& ctx, const QList<ActeListe>& actes, bool valeur) {
  if (!ctx.bases || actes.isEmpty()) return;
  data::BasesDonnees& b = *ctx.bases;
  const QString table = caresheet::TableSaisieActes(ctx.parametres.suffixeeuro);
  b.enTransaction([&] {
    // The speciality comes from the row, not from the practitioner: an act read under "ALL" is
    // changed on that shared row.
    for (const ActeListe& a : actes)
      b.executer(QStringLiteral("update %1 set pasliste = ? where specialite = ? and acte_saisi = ?").arg(table),
                 {valeur ? 1 : 0, a.specialite, a.acteSaisi});
  });
}

}  // namespace velorand::acts
