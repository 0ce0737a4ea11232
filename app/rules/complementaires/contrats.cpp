/*
 * Works out what a complementary contract pays: which row of mutuelles4 applies to an act, the
 * amount that row gives, its ceiling, and the limit on the sheet's total. CalculPartComplementaire
 * drives the per-act path: it derives the family from the card's speciality, has
 * RechercherRegleContrat fill a RegleContrat, applies the amount mode, then caps the result with
 * LimiteActeContrat. Separately, ChargerContrat wraps ChargerContratMutuelle, which finds the
 * convention by the contract's own row or through the searches and records it in
 * ctx.complementaires. Several rows can share a contract number, so the row order of the queries
 * decides which one counts.
 */
#include "rules/complementaires/contrats.h"

#include "common/contexte.h"
#include "common/conversions.h"
#include "common/profil.h"
#include "data/bases.h"
#include "rules/complementaires/recherche_conventions.h"

#include <QSqlRecord>

namespace velorand::rules::complementaires {

namespace {

Decimal D(const QVariant& v) { return Decimal::DepuisDouble(NZDouble(v)); }
int E(const QVariant& v) { return static_cast<int>(NZEntier(v)); }
const Decimal kCent = Decimal::Entier(100);

// Single management for a contract routed by the AMO (or not routed), else separate (DRE).
int ModeParRoutage(const QString& routage) { return routage.isEmpty() || routage == QLatin1String("RO") ? 1 : 2; }

// Rates are held as whole percentages: 25 at 70 gives 17.50. Nothing is rounded to cents here;
// callers round where they need it.
Decimal Pourcent(const Decimal& v, const Decimal& taux) { return (v * taux).diviseParPuissanceDix(2); }

}  // namespace

// noamc and numeroconvention go in as starting values and are overwritten by the lookup, so they
// are set in t before the call.
ContratTrouve ChargerContrat(ContexteApplication& ctx, const EntreeContrat& e, const QString& noamc, qint32 choisie) {
  ContratTrouve t;
  t.noamc = noamc;
  t.numeroconvention = choisie;
  t.trouve = ChargerContratMutuelle(ctx, e, t.noamc, t.numeroconvention, t.modegestion);
  // A lookup that finds nothing keeps nothing of the convention chosen before.
  if (!t.trouve && choisie != 0 && t.numeroconvention == choisie)
    t.numeroconvention = ctx.complementaires.numeroconvention = 0;
  return t;
}

// 0 stands for "no row" and is also the answer without a database, so ContratConnu then says the
// contract is unknown.
qint32 PremiereLigneContrat(ContexteApplication& ctx, const QString& contrat) {
  if (!ctx.bases) return 0;
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("select numero from mutuelles4 where numcontrat = ? order by numero"), {contrat});
  return q.next() ? static_cast<qint32>(NZEntier(q.value(0))) : 0;
}

bool ContratConnu(ContexteApplication& ctx, const QString& contrat) { return PremiereLigneContrat(ctx, contrat) != 0; }

std::optional<int> SpecialiteCourante(const DonneesCPS& cps) {
  bool ok = false;
  // An empty field fails toInt as well, so it gives none rather than speciality 0.
  const int n = cps.champSituation(13).toInt(&ok);
  return ok ? std::optional<int>(n) : std::nullopt;
}

void TypeContrat(ContexteApplication& ctx, ContratCourant& contrat) {
  // Reset first, so that an empty number, a missing database or a contract without rows cannot
  // leave the type of an earlier contract in place.
  contrat.type = 0;
  if (contrat.numero.isEmpty() || !ctx.bases) return;
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("select typecontrat from mutuelles4 where numcontrat = ? order by numero"), {contrat.numero});
  if (q.next()) contrat.type = E(q.value(0));
}

int RechercherRegleContrat(ContexteApplication& ctx, const DonneesCPS& cps, ContratCourant& contrat, int tauxamo,
                           const QString& typepresta, const QString& acte, RegleContrat& r) {
  if (!ctx.bases) return 0;
  data::BasesDonnees& base = *ctx.bases;
  // The INI option splits the contract's rows into two sets, types from 90 up or types up to 89. A
  // row whose typecontrat is Null satisfies neither comparison and is left out in both cases.
  const QString filtre = LireEntier(ctx.fichierinilocal, "options", "transfertversoct", 0) == 1
                             ? QStringLiteral(" and typecontrat > 89")
                             : QStringLiteral(" and typecontrat < 90");
  // An act with no AMO share is ruled by the stnrpres and nrres columns, and by rows without a
  // convent value; the acts below use stmalpres and malpres instead.
  if (tauxamo == 0) {
    // Rows for the act before the rows for every act (Nulls last on both engines).
    QSqlQuery q = base.executer(QStringLiteral("select * from mutuelles4 where numcontrat = ? and convent is null") +
                                    filtre +
                                    QStringLiteral(" order by case when presta is null then 1 else 0 end, presta desc,"
                                                   " numero"),
                                {contrat.numero});
    // Tells "the contract has no row at all" from "it has rows, but none for this act": the first
    // clears the rule and the contract type, the second leaves both as the caller passed them.
    bool une = false;
    while (q.next()) {
      une = true;
      const QSqlRecord l = q.record();
      const QString presta = NZChaine(l.value(QStringLiteral("presta")));
      // The family must match exactly, so a row with a Null typepresta is passed over here. An
      // empty presta is accepted as the general row, and the sort has already put rows naming the
      // act ahead of it.
      if (NZChaine(l.value(QStringLiteral("typepresta"))) != typepresta || (presta != acte && !presta.isEmpty()))
        continue;
      r.mode = E(l.value(QStringLiteral("stnrpres")));
      r.taux = D(l.value(QStringLiteral("nrres")));
      r.modelimite = E(l.value(QStringLiteral("stratlimit")));
      r.limforfait = D(l.value(QStringLiteral("limforfait")));
      r.tauxlimite = D(l.value(QStringLiteral("tauxlimit")));
      contrat.type = E(l.value(QStringLiteral("typecontrat")));
      return 0;
    }
    if (!une) {
      r.mode = 0;
      r.taux = Decimal();
      r.modelimite = 0;
      r.limforfait = Decimal();
      r.tauxlimite = Decimal();
      contrat.type = 0;
    }
    return 0;
  }
  const QString conv = cps.champSituation(12);
  QSqlQuery q = base.executer(
      QStringLiteral("select * from mutuelles4 where numcontrat = ? and (convent is null or convent = ?) and "
                     "(typepresta is null or typepresta = ?) and (presta is null or presta = ?)") +
          filtre + QStringLiteral(" order by numero"),
      {contrat.numero, conv, typepresta, acte});
  while (q.next()) {
    const QSqlRecord l = q.record();
    // The query also lets through rows with a Null presta, but only a row naming the act is taken
    // in this pass; the general row of the family is looked for afterwards.
    if (NZChaine(l.value(QStringLiteral("presta"))) != acte) continue;
    r.mode = E(l.value(QStringLiteral("stmalpres")));
    r.taux = D(l.value(QStringLiteral("malpres")));
    r.modelimite = E(l.value(QStringLiteral("stratlimit")));
    r.tauxlimite = Decimal::Entier(NZEntier(l.value(QStringLiteral("tauxlimit"))));
    r.limite1 = D(l.value(QStringLiteral("limite1")));
    r.limforfait = D(l.value(QStringLiteral("limforfait")));
    contrat.type = E(l.value(QStringLiteral("typecontrat")));
    return 0;
  }
  // Fallback when no row names the act: the family's general row, lowest numero first. If this
  // finds nothing either, the rule keeps the caller's values, which for a fresh RegleContrat means
  // mode 0 and no amount.
  QSqlQuery g = base.executer(
      QStringLiteral("select * from mutuelles4 where numcontrat = ? and (convent is null or convent = ?) and "
                     "typepresta = ? and presta is null and stnrpres = 0 order by numero"),
      {contrat.numero, conv, typepresta});
  if (!g.next()) return 0;
  const QSqlRecord l = g.record();
  r.mode = E(l.value(QStringLiteral("stmalpres")));
  r.taux = Decimal::Entier(NZEntier(l.value(QStringLiteral("malpres"))));
  r.modelimite = E(l.value(QStringLiteral("stratlimit")));
  r.limite1 = Decimal::Entier(NZEntier(l.value(QStringLiteral("limite1"))));
  r.limforfait = Decimal::Entier(NZEntier(l.value(QStringLiteral("limforfait"))));
  contrat.type = E(l.value(QStringLiteral("typecontrat")));
  return 0;
}

Decimal LimiteActeContrat(Montant montant, Montant base, int tauxamo, const RegleContrat& r) {
  const Decimal H = montant.valeur();
  const Decimal B = base.valeur();
  const Decimal T = Decimal::Entier(tauxamo);
  // The AMO share as paid, in cents, is what modes 0 and 1 subtract, while amo keeps the exact
  // value for the modes that take a proportion of it. With a base of 8.25 at 70, Ap is 5.78 and
  // amo stays 5.775.
  const Decimal Ap = Montant::ArrondiMontant(Pourcent(B, T)).valeur();
  const Decimal& L = r.tauxlimite;
  const Decimal amo = Pourcent(B, T);
  Decimal plafond;
  // With a fee of 30, a base of 25 and an AMO rate of 70, Ap is 17.50: mode 0 leaves 12.50, mode 2
  // with L at 40 gives 10, and mode 4 with L at 40 gives 7. A mode not listed gives a ceiling of
  // 0.
  switch (r.modelimite) {
    case 0: plafond = H - Ap; break;
    case 1: plafond = Pourcent(H, L) - Ap; break;
    case 2: plafond = Pourcent(Montant::ArrondiMontant(B).valeur(), L); break;
    case 3: plafond = r.limite1; break;
    case 4: plafond = Pourcent(amo, L); break;
    case 5: plafond = r.limforfait + Pourcent(amo, L); break;
    case 6: plafond = amo * L; break;
    case 7: plafond = r.limforfait; break;
    default: plafond = Decimal(); break;
  }
  // Modes 0 and 1 can fall below zero: a fee of 30 limited to 50 percent is 15, less 17.50 already
  // covered, which becomes 0 instead of -2.50.
  return plafond.estNegatif() ? Decimal() : plafond;
}

Montant CalculPartComplementaire(ContexteApplication& ctx, const DonneesCPS& cps, ContratCourant& contrat,
                                 Montant montant, Montant base, int tauxamo, const QString& acte, double, int) {
  // A card without a usable speciality counts as 0 and so falls in family "M".
  const int specialite = SpecialiteCourante(cps).value_or(0);
  const QString famille = specialite == 18 || specialite == 19 || specialite == 36 ? QStringLiteral("D")
                                                                                    : QStringLiteral("M");
  RegleContrat r;
  RechercherRegleContrat(ctx, cps, contrat, tauxamo, famille, acte, r);
  const Decimal H = montant.valeur();
  const Decimal B = Montant::ArrondiMontant(base.valeur()).valeur();
  const Decimal T = Decimal::Entier(tauxamo);
  const Decimal A = Montant::ArrondiMontant(Pourcent(B, T)).valeur();
  Montant m;
  // With a fee of 30, a base of 25 and an AMO share of 17.50, mode 1 at 100 gives 12.50, mode 2 at
  // 30 gives 7.50, mode 3 at 100 gives 7.50 and mode 4 at 100 gives 30. Mode 0 or an unknown mode
  // leaves m at zero.
  switch (r.mode) {
    case 1: m = Montant::ArrondiMontant(Pourcent(H, r.taux) - A); break;
    case 2: m = Montant::ArrondiMontant(Pourcent(B, r.taux)); break;
    case 3: m = Montant::ArrondiMontant(Pourcent(B - A, r.taux)); break;
    case 4: m = Montant::ArrondiMontant(Pourcent(H, r.taux)); break;
    default: break;
  }
  // The ceiling is compared unrounded; the act's share is then rounded once,
  // here, since the act slot holds cents. Every reader of that share (sheet
  // totals, the 1610 amount, the invoice totals, the checks) rounds it per
  // act anyway, and capping a whole-cent amount then rounding equals capping
  // at the rounded ceiling, so nothing read changes (3 x 5.775 gives 17.34,
  // as the acts sent add up). A positive ceiling under half a cent gives 0:
  // an act sent with 0 must not count as having a complementary amount.
  const Decimal plafond = LimiteActeContrat(montant, base, tauxamo, r);
  // A zero or negative result is replaced by the rule's fixed amount, and this return comes before
  // the ceiling test, so the fixed amount is not capped. Without a rule limforfait is 0 and so is
  // the answer.
  if (m.centimes() <= 0) return Montant::ArrondiMontant(r.limforfait);
  if (m.valeur() > plafond) return Montant::ArrondiMontant(plafond);
  return m;
}

// Works on the sheet's own contract object, so the rule lookup may update the type held in
// ctx.complementaires.contratcourant.
Montant CalculPartComplementaire(ContexteApplication& ctx, const DonneesCPS& cps, Montant montant, Montant base,
                                 int tauxamo, const QString& acte) {
  return CalculPartComplementaire(ctx, cps, ctx.complementaires.contratcourant, montant, base, tauxamo, acte);
}

Montant LimiteForfaitContrat(ContexteApplication& ctx, const QString& contrat, Montant total) {
  if (!ctx.bases) return total;
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("select limforfait, franchise, seuil from mutuelles4 where numcontrat = ? and typepresta = 'F' "
                     "order by numero"),
      {contrat});
  if (!q.next()) return total;
  Decimal r = total.valeur();
  const Decimal forfait = D(q.value(0));
  // A ceiling of 0 means no ceiling. The order of steps matters: ceiling, then deductible, then
  // threshold. A total of 100 with ceiling 80, deductible 10 and threshold 20 gives 70; a total of
  // 25 drops to 15, under the threshold, and gives nothing.
  if (!forfait.estNul() && forfait < r) r = forfait;
  r = r - D(q.value(1));
  if (r.estNegatif()) r = Decimal();
  // The threshold is compared with what remains after the deductible; an amount equal to it is
  // kept.
  if (D(q.value(2)) > r) return Montant();
  return Montant::ArrondiMontant(r);
}

bool ChargerContratMutuelle(ContexteApplication& ctx, const EntreeContrat& e, QString& contratsortie,
                            qint32& numeroconvention, int& modegestion) {
  EtatComplementaires& c = ctx.complementaires;
  const QString ame = c.numcontratame;
  // The contract's own convention row is the lowest numero among its rows without a presta, so
  // rows written for one act are not taken for it.
  auto ligneContrat = [&]() -> std::optional<qint32> {
    if (!ctx.bases) return std::nullopt;
    QSqlQuery q = ctx.bases->executer(
        QStringLiteral("select numero from mutuelles4 where numcontrat = ? and presta is null order by numero"),
        {e.contrat});
    if (!q.next()) return std::nullopt;
    return static_cast<qint32>(NZEntier(q.value(0)));
  };
  if (e.contrat != ame) {
    if (e.modeCMU) {
      // A management mode other than 1 or 2 is replaced by the one the routing implies. When the
      // CMU contract has no row of its own, control goes on to the searches with this mode already
      // set, and it stands unless they report an origin.
      modegestion = *e.modeCMU == 1 || *e.modeCMU == 2 ? *e.modeCMU : ModeParRoutage(e.routage);
      if (const std::optional<qint32> n = ligneContrat()) {
        c.numeroconvention = *n;
        numeroconvention = *n;
        return true;
      }
    }
    EntreeRecherche r{e.contrat, e.regime, e.caisse, e.centre, e.routage, e.numeroAMC2, e.criteres, e.amcCarte,
                      e.specialite};
    int origine = 0;
    // Any routing other than "RO", an empty one included, starts with the AMC search.
    const bool trouve = e.routage != QLatin1String("RO")
                            ? RechercherConventionsAMC(ctx, r, contratsortie, numeroconvention, origine)
                            : RechercherConventionsRO(ctx, r, contratsortie, numeroconvention, origine);
    // Copied whether or not the search succeeded, so the shared state and the caller's number
    // agree.
    c.numeroconvention = numeroconvention;
    // The search that decided gives the mode: the AMC one separate management
    // (DRE), the RO one single management; none when the RO search stopped on
    // several correspondences.
    if (origine == 1 || origine == 2) modegestion = origine;
    return trouve;
  }
  const std::optional<qint32> n = ligneContrat();
  if (!n) {
    // Only the shared number is cleared; the caller's numeroconvention keeps its value, which is
    // why ChargerContrat resets a choice that was not confirmed.
    c.numeroconvention = 0;
    return false;
  }
  c.numeroconvention = *n;
  numeroconvention = *n;
  modegestion = 1;
  return true;
}

}  // namespace velorand::rules::complementaires
