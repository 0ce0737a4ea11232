/*
 * Turns a régime, caisse and centre into the recipient body and computer centre of the care
 * sheets, or into a refusal message. DeterminerDestinataire decides without touching the context:
 * fixed combinations first, then a rule per régime number, then a query of table orgadest for the
 * régimes left over. ControlerRegimeCaisseCentre applies that decision to the card held in the
 * context, or shows the message and drops the beneficiary. The small helpers keep number parsing
 * and zero padding the same in the rules, the query and the messages.
 */
#include "caresheet/regime_caisse_centre.h"

#include "common/conversions.h"
#include "common/contexte.h"
#include "data/bases.h"

#include <cmath>

namespace velorand::caresheet {

namespace {

// Blank text is ruled out first, so that it counts as no number rather than as 0.
bool estNombre(const QString& texte) { return !texte.trimmed().isEmpty() && EstNumerique(QVariant(texte)); }

// Leading zeros vanish here, so "0751" and "751" compare equal. Callers test estNombre first where
// 0 must not stand for bad text.
qint64 nombre(const QString& texte) { return std::llround(NZDouble(QVariant(texte))); }

// Format "000" / "0000": at least that many digits.
QString chiffres(qint64 n, int largeur) {
  // The sign is kept out of the padding: -5 on 3 digits gives "-005". Longer numbers are not cut.
  const QString t = QString::number(std::llabs(n)).rightJustified(largeur, u'0');
  return n < 0 ? QStringLiteral("-") + t : t;
}

QString sur3(const QString& texte) { return chiffres(nombre(texte), 3); }

// Text that is not a number passes unchanged, so a message shows it as it was read.
QString centre4(const QString& centre) { return estNombre(centre) ? chiffres(nombre(centre), 4) : centre; }

// The number-to-text form: a blank before a number that is not negative.
QString avecBlanc(qint64 n) { return n >= 0 ? QStringLiteral(" ") + QString::number(n) : QString::number(n); }

DestinataireRegime accepte(const QString& orgadest, const QString& centreinfo = QStringLiteral("000")) {
  return {true, orgadest, centreinfo, {}};
}

DestinataireRegime refuse(const QString& message) { return {false, {}, {}, message}; }

}  // namespace

DestinataireRegime DeterminerDestinataire(data::BasesDonnees& bases, const QString& R, const QString& C,
                                          const QString& Ce) {
  // A régime that is not a number becomes 0 and ends in the "Régime inconnu" refusal, unless one
  // of the first two tests below accepts it.
  const qint64 N = estNombre(R) ? nombre(R) : 0;

  // These tests compare exact text and must precede the switch. Régime 4 with centre "3490" gives
  // "349" here but would give "110" below, and régime 1 with "999" and "9999" would lose its
  // computer centre "999". The first two apply whatever the régime.
  if (C == QLatin1String("349")) return accepte(QStringLiteral("349"));
  if (Ce == QLatin1String("0349")) return accepte(QStringLiteral("349"));
  if (C == QLatin1String("999") && N == 1 && Ce == QLatin1String("9999"))
    return accepte(QStringLiteral("999"), QStringLiteral("999"));
  if (C == QLatin1String("352") && N == 2 && Ce == QLatin1String("3491")) return accepte(QStringLiteral("352"));
  if (C == QLatin1String("311") && N == 3 && Ce == QLatin1String("1300")) return accepte(QStringLiteral("390"));
  if (C == QLatin1String("354") && N == 3 && Ce == QLatin1String("1300")) return accepte(QStringLiteral("391"));
  if (Ce == QLatin1String("3490") && N == 4) return accepte(QStringLiteral("349"));

  const QString refusA = QStringLiteral("Caisse gestionnaire invalide (") + avecBlanc(N) + QStringLiteral(" / ") + C +
                         QStringLiteral(")");
  const QString refusB = QStringLiteral("Couple Caisse gestionnaire / centre gestionnaire invalide (") + avecBlanc(N) +
                         QStringLiteral(" / ") + C + QStringLiteral("/") + Ce + QStringLiteral(")");
  const bool cNum = estNombre(C);
  const bool coupleNum = cNum && estNombre(Ce);
  static const qint64 P[] = {751, 781, 911, 921, 931, 941, 951};
  // For régimes 93, 94 and 96, a caisse in this list is not itself the recipient.
  const bool dansP = cNum && std::find(std::begin(P), std::end(P), nombre(C)) != std::end(P);

  switch (N) {
    case 1: case 5: case 6: case 7: case 8: case 9: case 10: case 14: case 15: case 16: case 90: case 92: case 95:
      // Caisse 0 is refused for régime 1 only; the other régimes of this group accept it as "000".
      if (!cNum || (N == 1 && nombre(C) == 0)) return refuse(refusA);
      return accepte(sur3(C));
    case 2: {
      if (!cNum) return refuse(refusA);
      const QString F = sur3(C);
      // A last digit 5 is replaced by 1: caisse "835" gives "831".
      return accepte(F.endsWith(u'5') ? F.left(2) + QStringLiteral("1") : F);
    }
    case 4:
      return accepte(QStringLiteral("110"));
    case 12:
      return accepte(QStringLiteral("001"));
    case 91:
      if (!coupleNum) return refuse(refusB);
      return accepte(nombre(C) == 751 && nombre(Ce) == 501 ? QStringLiteral("999") : sur3(C));
    case 93:
      if (!coupleNum) return refuse(refusB);
      // Caisse 751 with centre 0512 gives "512"; a caisse outside the list, such as 123, gives
      // "123".
      return accepte(dansP ? sur3(Ce) : sur3(C));
    case 94:
      if (!coupleNum) return refuse(refusB);
      if (!dansP) return accepte(sur3(C));
      // Same choice as régime 93, except that centre 511 is sent to "514".
      return accepte(nombre(Ce) == 511 ? QStringLiteral("514") : sur3(Ce));
    case 96:
      if (!coupleNum) return refuse(refusB);
      return accepte(dansP ? QStringLiteral("751") : sur3(C));
    case 0:
      return refuse(QStringLiteral("Régime inconnu : 0  Abandon du patient en cours"));
    default:
      break;
  }

  // The table holds numbers: a caisse that is not one can match no row.
  if (!cNum) return refuse(refusA);
  // Régimes without a case above, such as 3 or 11, are looked up here. Régime and caisse are bound
  // as numbers, but centre as text padded to four digits, so "12" is searched as "0012".
  QSqlQuery q = bases.executer(
      QStringLiteral("select destinataire, centreinfo from orgadest where regime = ? and caisse = ? and centre = ?"),
      {N, nombre(C), centre4(Ce)});
  if (!q.next())
    return refuse(QStringLiteral("Triplet régime/caisse/centre gestionnaire invalide (") + avecBlanc(N) +
                  QStringLiteral(" / ") + C + QStringLiteral(" / ") + centre4(Ce) + QStringLiteral(")"));
  // A Null computer centre gets the same "000" that the fixed rules use by default.
  const QString centreinfo = q.value(1).isNull() ? QStringLiteral("000") : chiffres(NZEntier(q.value(1)), 3);
  return accepte(chiffres(NZEntier(q.value(0)), 3), centreinfo);
}

void ControlerRegimeCaisseCentre(ContexteApplication& ctx) {
  const AssureVitale& a = ctx.cartes.vitale.assure;
  ControlerRegimeCaisseCentre(ctx, a.regime, a.caisse, a.centre);
}

void ControlerRegimeCaisseCentre(ContexteApplication& ctx, const QString& regime, const QString& caisse,
                                 const QString& centre) {
  if (ctx.cartes.benec < 1) return;
  CarteVitale& v = ctx.cartes.vitale;
  const DestinataireRegime d = DeterminerDestinataire(*ctx.bases, regime, caisse, centre);
  // The result goes to the card's fields even when the three values were typed; the card's own
  // régime, caisse and centre stay as they are. A refusal leaves orgadest and centreinfo
  // unchanged.
  if (d.accepte) {
    v.orgadest = d.orgadest;
    v.centreinfo = d.centreinfo;
    return;
  }
  ctx.dialogues.message(QStringLiteral("Velorand"), d.refus, Dialogues::Icone::Aucune, Dialogues::Boutons::Ok);
  // The patient is abandoned: no beneficiary and no card applied to the sheet.
  ctx.cartes.benec = 0;
  ctx.cartes.vitalelue = false;
}

}  // namespace velorand::caresheet
