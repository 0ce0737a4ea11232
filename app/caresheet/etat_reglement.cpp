#include "caresheet/etat_reglement.h"

#include "common/contexte.h"
#include "caresheet/monnaie_feuille.h"
#include "common/monnaie.h"

#include <QRegularExpression>

#include <optional>

namespace velorand {

namespace {

std::optional<Decimal> nombre(const QString& texte, QChar separateur) {
  const QString t = texte.trimmed();
  // Compiled once per separator: the save reads the amount paid several times.
  thread_local std::optional<QChar> pour;
  thread_local QRegularExpression forme;
  if (pour != separateur) {
    const QString s = QRegularExpression::escape(QString(separateur));
    forme = QRegularExpression(QStringLiteral("^[+-]?(\\d+(%1\\d*)?|%1\\d+)$").arg(s));
    pour = separateur;
  }
  if (!forme.match(t).hasMatch()) return std::nullopt;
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

}  // namespace velorand
