/*
 * Tells whether the context of a sheet allows an exceeding qualifier or a coordination majoration,
 * and builds the list of qualifiers to choose from. The two searches read a silent table in
 * opposite ways: without an A0T2 row the qualifier is refused, without a T17BIS row the majoration
 * is allowed. Both answer true when the context has no bases. The T17BIS search takes its row
 * through a function, so the same decision serves direct reads and callers that supply the row
 * themselves.
 */
#include "rules/parcours/depassements.h"

#include "rules/date_dernier_acte.h"
#include "common/contexte.h"
#include "rules/cartes_regles.h"
#include "common/conversions.h"
#include "data/bases.h"
#include "rules/parcours/exclusions.h"

#include <QSqlQuery>

namespace velorand::rules::parcours {
// Two gates in turn: a row of A0T2 for the context, then the act's own permission. The option is
// normalised in the caller's variable before anything else, so it changes even when there are no
// bases.
bool RechercherA0T2(ContexteApplication& ctx, const QString& qualifdep, const QString& specialite,
                    const QString& convention, QString& optioncoordination, bool cmu, int declarationMT,
                    const QString& ips, const QString& code) {
  if (optioncoordination != QLatin1String("O")) optioncoordination = QStringLiteral("N");
  if (!ctx.bases) return true;
  QString spe = specialite.trimmed();
  // Specialities 22 and 23 follow the rows of 01.
  if (spe == QLatin1String("22") || spe == QLatin1String("23")) spe = QStringLiteral("01");
  const int s = spe.toInt();
  const QString q = qualifdep.trimmed();
  // Yes/No columns hold 0 or a non-zero truth (-1 or 1, by the engine that wrote them).
  const auto ouinon = [](const char* colonne, bool vrai) {
    // coalesce makes a Null column count as No. The column names are literals of this function,
    // never input.
    return QStringLiteral("coalesce(%1, 0) %2 0").arg(QLatin1String(colonne), vrai ? QStringLiteral("<>") : QStringLiteral("="));
  };
  // specialite = 0 covers every speciality and nonspecialite takes one out of it. A Null
  // nonspecialite makes the comparison unknown in SQL, so that row is not counted.
  QSqlQuery r = ctx.bases->executer(
      QStringLiteral("select count(*) from A0T2 where convention = ? and coord = ? and (specialite = 0 or "
                     "specialite = ?) and nonspecialite <> ? and qd = ? and IPS = ? and %1 and %2")
          .arg(ouinon("CMUC", cmu), ouinon("declamt", declarationMT == 1)),
      {convention.trimmed().toInt(), optioncoordination, s, s, q, ips});
  if (!r.next() || r.value(0).toInt() == 0) return false;
  // Only these four qualifiers have a permission column. For the others the A0T2 row alone
  // decides.
  const char* colonne = q == QLatin1String("A")   ? "da"
                        : q == QLatin1String("B") ? "daed"
                        : q == QLatin1String("M") ? "dm"
                        : q == QLatin1String("C") ? "dmde"
                                                  : nullptr;
  if (!colonne) return true;
  // The act's own permission, whatever act the entry loaded last.
  QSqlQuery p = ctx.bases->executer(
      QStringLiteral("select %1 from prestaqual where codeprestation = ?").arg(QLatin1String(colonne)),
      {code.trimmed()});
  // An act without a prestaqual row is allowed: only a row that does not say yes refuses.
  return !p.next() || EstOui(p.value(0));
}

// Only the first row counts, so the order by in `sql` decides which one. ctx.bases must be set
// here; RechercherT17BIS checks it before it calls.
LigneT17BIS LireLigneT17BIS(ContexteApplication& ctx, const QString& sql, int convention, const QString& code) {
  QSqlQuery r = ctx.bases->executer(sql, {convention, code});
  if (!r.next()) return std::nullopt;
  return std::array<QVariant, 3>{r.value(0), r.value(1), r.value(2)};
}

bool RechercherT17BIS(ContexteApplication& ctx, const FeuilleEtCartes& s, const QString& convention,
                      const QString& optioncoordination, bool cmu, const QString& ips, const QString& code) {
  return RechercherT17BIS(ctx, s, convention, optioncoordination, cmu, ips, code,
                          [&ctx](const QString& sql, int c, const QString& a) {
                            return LireLigneT17BIS(ctx, sql, c, a);
                          });
}

bool RechercherT17BIS(ContexteApplication& ctx, const FeuilleEtCartes& s, const QString& convention,
                      const QString& optioncoordination, bool cmu, const QString& ips, const QString& code,
                      const std::function<LigneT17BIS(const QString& sql, int convention, const QString& code)>& lire) {
  if (!ctx.bases) return true;
  const sheet::facture& f = s.feuille.facfse;
  // An "S" situation with third-party complementary payment on this one contract is treated as CMU
  // even when the caller passes cmu false.
  const bool enCMU = cmu || (f.tpcomp == QLatin1String("O") && ips == QLatin1String("S") &&
                             f.cc.contrat.trimmed() == QLatin1String("75500017"));
  // The four texts made once (the check asks at every act).
  static const auto texte = [](const char* coord, const char* colonne) {
    return QStringLiteral("select encmu, horscmu, parcours from T17BIS where convention = ? and "
                          "coalesce(coord, 0) %1 0 and acte = ? and coalesce(%2, 0) <> 0 order by id")
        .arg(QLatin1String(coord), QLatin1String(colonne));
  };
  // First index: coordination option, second: CMU. Option "O" outside CMU takes textes[1][0],
  // which asks for coord <> 0 and horscmu <> 0. Being static, the texts are built at the first
  // call only.
  static const QString textes[2][2] = {{texte("=", "horscmu"), texte("=", "encmu")},
                                       {texte("<>", "horscmu"), texte("<>", "encmu")}};
  const LigneT17BIS r = lire(textes[optioncoordination == QLatin1String("O") ? 1 : 0][enCMU ? 1 : 0],
                             convention.trimmed().toInt(), code);
  if (!r) return true;
  // The row holds encmu at 0 and horscmu at 1, the reverse of the second index of textes.
  if (!EstOui((*r)[enCMU ? 0 : 1])) return false;
  if (ips.trimmed().isEmpty() && code.trimmed() == QLatin1String("MCC")) {
    const BeneficiaireVitale* beneficiaire = s.cartes.beneficiaire();
    const QDate naissance = beneficiaire ? DateCarte(beneficiaire->naissance) : QDate();
    const QDate dernier = DateDernierActe(s.feuille);
    if (naissance.isValid() && f.datfse.isValid() && dernier.isValid() && dernier < naissance.addYears(16))
      return true;
  }
  const QString parcours = (*r)[2].isNull() ? QString() : (*r)[2].toString();
  // The parcours column names the situations that are refused: "SN" refuses "S", and a Null
  // refuses none. The empty ips is tested first because contains() is true for an empty string.
  return ips.isEmpty() || !parcours.contains(ips);
}

QStringList RemplirListeQualificatifs(const QString& categoriepraticien) {
  QStringList l{QStringLiteral("D - Entente directe"), QString::fromUtf8("E - Exigence particulière"),
                QString::fromUtf8("F - Déplacement non prescrit"), QStringLiteral("G - Acte gratuit"),
                QStringLiteral("N - Non remboursable")};
  // These four are the qualifiers that RechercherA0T2 checks against prestaqual, offered to
  // category "R" alone.
  if (categoriepraticien == QLatin1String("R"))
    l << QString::fromUtf8("A - Dépassement autorisé") << QString::fromUtf8("M - Dépassement maîtrisé")
      << QString::fromUtf8("B - Dépassement autorisé et entente directe")
      << QString::fromUtf8("C - Dépassement maîtrisé et exigence particulière");
  l << QStringLiteral("L - Prestation soumise à un accord de prise en charge SMG");
  return l;
}

}  // namespace velorand::rules::parcours
