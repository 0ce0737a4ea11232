/*
 * Turns one patient row from a portable-terminal visit into two results: the ticks and texts of
 * the visit's context, written to the caller's struct, and the coverage periods, written to the
 * shared card data under the beneficiary index ctx.cartes.benec. The refusals come first, so a
 * refused row leaves both untouched. The context is then read from the row alone, and last the
 * period list is cleared and refilled from the database, one appended entry per row.
 */
#include "cards/rights/contexte_tla.h"

#include "common/contexte.h"
#include "data/bases.h"

#include <QSqlQuery>

namespace velorand::cards::rights {

namespace {
QString texte(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
// 5 March 2024 becomes "202403050000"; a Null or invalid date gives an empty text, which stands
// for an open bound.
QString dateCarte(const QVariant& v) {
  if (v.isNull()) return {};
  const QDate d = data::BasesDonnees::lireDate(v);
  return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0000") : QString();
}
QString jourMois(const QVariant& v) {
  const QDate d = v.isNull() ? QDate() : data::BasesDonnees::lireDate(v);
  return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}
}  // namespace

void AjoutePeriodeAMO(ContexteApplication& ctx, const QVariant& debut, const QVariant& fin, const QVariant& codeald,
                      const QVariant& codesitu) {
  ctx.cartes.vitale.beneficiaire(ctx.cartes.benec)
      .percc.append({dateCarte(debut), dateCarte(fin), texte(codeald), texte(codesitu)});
}

bool ChargeContexteTLA(ContexteApplication& ctx, data::BasesDonnees& base, const QSqlRecord& patient,
                       ContexteVisiteTLA& visite) {
  if (ctx.cartes.benec == 0 || patient.isEmpty()) return false;
  const QVariant recup = patient.value(QStringLiteral("tla_recup"));
  // Only an explicit false blocks the load: a Null flag passes like true.
  if (!recup.isNull() && !recup.toBool()) {
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("Les données patient ont été modifiées depuis leur déchargement du TLA.\n"
                                         "Il est impossible de les utiliser pour faire une facture TLA."),
                          Dialogues::Icone::Exclamation);
    return false;
  }
  // At most one context applies; a type other than these three leaves `visite` as it came, and the
  // periods are still loaded.
  const QString type = texte(patient.value(QStringLiteral("tla_typecontexte")));
  if (type == QLatin1String("ML")) {
    const QString date = jourMois(patient.value(QStringLiteral("tla_dateaccdc")));
    if (texte(patient.value(QStringLiteral("tla_accidentdc"))) == QLatin1String("O") && !date.isEmpty()) {
      visite.accident = true;
      visite.dateacc = date;
    }
  } else if (type == QLatin1String("MT")) {
    const QString date = jourMois(patient.value(QStringLiteral("tla_datemater")));
    if (!date.isEmpty()) {
      visite.maternite = true;
      visite.datmat = date;
    }
  } else if (type == QLatin1String("AT")) {
    const QString date = jourMois(patient.value(QStringLiteral("tla_dateacctrav")));
    const QVariant numero = patient.value(QStringLiteral("tla_noacctrav"));
    // The date wins over the number, which is read only when no valid date exists.
    if (!date.isEmpty()) {
      visite.accidentTravail = true;
      visite.dateacc = date;
    } else if (!numero.isNull()) {
      const QString n = numero.toString();
      visite.accidentTravail = true;
      // The last character is the key and the rest is padded to eight digits: "1234567" gives
      // "00123456" and key "7".
      visite.noacc = QStringLiteral("%1").arg(n.left(n.size() - 1).trimmed().toLongLong(), 8, 10, QLatin1Char('0'));
      visite.cleacc = n.right(1);
    }
  }

  // The periods loaded now alone, by start date on either engine.
  ctx.cartes.vitale.beneficiaire(ctx.cartes.benec).percc.clear();
  // SQL engines disagree on where Null sorts, so the case expression forces Null starts first; id
  // settles equal dates.
  QSqlQuery q = base.executer(
      QStringLiteral("select datedebut, datefin, codeald, codesitu from periodecodecouv where idpatient = ? "
                     "order by case when datedebut is null then 0 else 1 end, datedebut, id"),
      {patient.value(QStringLiteral("identifiant"))});
  while (q.next()) AjoutePeriodeAMO(ctx, q.value(0), q.value(1), q.value(2), q.value(3));
  return true;
}

}  // namespace velorand::cards::rights
