#include "caresheet/etat_reglement.h"

#include "common/contexte.h"
#include "caresheet/monnaie_feuille.h"
#include "common/monnaie.h"

#include <optional>

namespace velorand::caresheet {

namespace {

bool chiffre(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

bool chiffres(QStringView v) {
  for (QChar c : v)
    if (!chiffre(c)) return false;
  return true;
}

// Digits, at most one separator after the first digit and digits after it;
// or the separator and digits.
bool corpsDeNombre(QStringView v, QChar separateur) {
  if (v.isEmpty()) return false;
  if (chiffre(v.front())) {
    qsizetype i = 1;
    while (i < v.size() && chiffre(v[i])) ++i;
    return i == v.size() || (v[i] == separateur && chiffres(v.sliced(i + 1)));
  }
  return v.size() >= 2 && v.front() == separateur && chiffres(v.sliced(1));
}

// The form ^[+-]?(\d+(S\d*)?|S\d+)$ (ASCII digits, S the separator), read by
// hand: the save reads the amount paid some five times, and a match of the
// expression cost more than the rest of the reading.
bool formeDeNombre(QStringView t, QChar separateur) {
  // A lone surrogate makes no expression: no text ever had that form.
  if (separateur.isSurrogate()) return false;
  if (corpsDeNombre(t, separateur)) return true;
  return !t.isEmpty() && (t.front() == u'+' || t.front() == u'-') && corpsDeNombre(t.sliced(1), separateur);
}

std::optional<Decimal> nombre(const QString& texte, QChar separateur) {
  const QString t = texte.trimmed();
  if (!formeDeNombre(t, separateur)) return std::nullopt;
  QString p = t;
  p.replace(separateur, QLatin1Char('.'));
  if (p.endsWith(QLatin1Char('.'))) p.chop(1);
  if (p.startsWith(QLatin1Char('.'))) p.prepend(QLatin1Char('0'));
  p.replace(QLatin1String("-."), QLatin1String("-0.")).replace(QLatin1String("+."), QLatin1String("+0."));
  try {
    return Decimal::DepuisTexte(p);
  } catch (const Erreur&) {
    return std::nullopt;  // too many digits for the amount type
  }
}

}  // namespace

std::optional<Decimal> LireMontantRegle(const QString& texte, QChar separateurDecimal) {
  if (const auto n = nombre(texte, separateurDecimal)) return n;
  const qsizetype point = texte.indexOf(QLatin1Char('.'));
  if (point < 0) return std::nullopt;
  QString t = texte;
  if (point == 0) t = QStringLiteral("0") + QString(separateurDecimal) + t.mid(1);
  else t[point] = separateurDecimal;
  return nombre(t.trimmed(), separateurDecimal);
}

EtatReglement AfficherMontantsRembourses(const ContexteApplication& ctx, const QString& montantregle, bool tpamo,
                                         bool tpcomp, QChar separateurDecimal) {
  EtatReglement etat;
  const auto paye = LireMontantRegle(montantregle, separateurDecimal);
  if (!paye) {
    etat.montantInvalide = true;
    return etat;
  }
  const facture& f = ctx.feuille.facfse;
  const Montant du = tpamo || tpcomp ? f.mtdu : f.mttotal;
  const Decimal solde = VersAutreMonnaie(ctx, ctx.feuille.montantdejaregle - du).valeur() + *paye;
  const Decimal tolerance(9, 3);
  const bool regle = !(solde > tolerance) && !(solde < -tolerance);
  etat.regpar = !regle;
  etat.enregreg = regle;
  return etat;
}

}  // namespace velorand::caresheet
