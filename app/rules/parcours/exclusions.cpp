/*
 * Decides which acts of a sheet fall under the care pathway and records the answer in their
 * codeT153. ReporterParcoursActes walks the entry lines and combines three tests: the speciality
 * of the line's performer, the T152 exclusions by card, age and contract, and the T153 exclusions
 * by act. T152 and T153 list exclusions, so a row found means "not concerned". The first act of a
 * line must be settled before the others, since some of them copy its answer. The remaining
 * functions answer questions about the whole sheet without changing it.
 */
#include "rules/parcours/exclusions.h"

#include "rules/date_dernier_acte.h"
#include "common/contexte.h"
#include "rules/cartes_regles.h"
#include "common/conversions.h"
#include "data/bases.h"
#include "data/regles_actes.h"
#include "rules/parcours/masques.h"
#include "data/valeur_texte.h"
#include "rules/parcours/valeurs_colonnes.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace velorand::rules::parcours {
namespace {

// Bounds both the lines and the acts within a line, so saisiefse and prestfac must each hold at
// least this many slots.
constexpr int LignesMax = 202;

// Unlike trimmed(), this also takes out the spaces inside the text.
QString Blanchi(const QString& t) {
  QString r = t;
  r.remove(u' ');
  return r;
}

// prestfac holds indexes into facfse.prest and a 0 ends the list, so callers test the slot for 0
// before asking for its act.
const sheet::prestation_facturee& Acte(const sheet::EtatFeuille& feuille, int ligne, int position) {
  return feuille.facfse.prest[static_cast<std::size_t>(feuille.saisiefse[static_cast<std::size_t>(ligne)]
                                                           .prestfac[static_cast<std::size_t>(position)])];
}

}  // namespace

// Reads the first eight characters as year, month, day, so "19800215" is 15/02/1980. A text that
// fits no date gives an invalid QDate, which callers must test.
QDate DateCarte(const QString& naissance) {
  const QString t = naissance.left(8);
  if (t.size() == 8)
    if (const QDate d = DateAuxPlaces(t, 0, 4, 6); d.isValid()) return d;
  return QDate::fromString(t, QStringLiteral("yyyyMMdd"));
}

// Returns true when the pathway applies, that is when no row of T152 excludes the sheet. Empty d1
// and d2 are filled in the caller's variables with the first line's date and the last act's date;
// dates already given are kept.
bool ExclusionParcours(ContexteApplication& ctx, const FeuilleEtCartes& s, QString& d1, QString& d2, bool ame) {
  if (d1.isEmpty()) d1 = s.feuille.saisiefse[0].datesaisie;
  if (d2.isEmpty()) {
    d2 = DateDernierActe(s.feuille).toString(QStringLiteral("dd/MM/yyyy"));
  }
  if (s.feuille.facfse.smgfse == QLatin1String("O") || ame || s.cartes.benec == 0) return false;
  // Without bases (tools, sheets built in memory) no exclusion table can be
  // read: the acts stay outside the pathway, as no rule can place them in it.
  if (!ctx.bases) return true;
  const AssureVitale& assure = s.cartes.vitale.assure;
  // A beneficiary the card does not hold has no birth date: no row matches him.
  const BeneficiaireVitale* beneficiaire = s.cartes.beneficiaire();
  const QDate naissance = beneficiaire ? DateCarte(beneficiaire->naissance) : QDate();
  const QDate date1 = LireDateSaisie(d1), date2 = LireDateSaisie(d2);
  const QString contrat = Blanchi(s.feuille.facfse.cc.contrat);
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("select regime, caisse, centre, NIR, mutuelle, agemina, agemaxa from T152 order by ident"));
  while (q.next()) {
    const int agemin = EntierColonne(q.value(5));
    int agemax = EntierColonne(q.value(6));
    // An upper age of 0 means no limit.
    if (agemax == 0) agemax = 999;
    const auto code = [&](int i, const QString& valeur) { return EntierColonne(q.value(i)) == 0 || EntierColonne(q.value(i)) == valeur.toInt(); };
    if (!code(0, assure.regime) || !code(1, assure.caisse) || !code(2, assure.centre)) continue;
    // Without a birth date or either act date no row can match, and the answer ends up true.
    if (!naissance.isValid() || !date1.isValid() || !date2.isValid()) continue;
    // Both bounds are strict. For a birth on 15/03/2010 and ages 0 to 16, the first date must come
    // after 15/03/2010 and the last before 15/03/2026.
    if (!(date1 > naissance.addYears(agemin) && date2 < naissance.addYears(agemax))) continue;
    const QString nir = data::texte(q.value(3)), mutuelle = data::texte(q.value(4));
    // An empty mask accepts any value. The first row that passes every test excludes, so the row
    // order does not alter the answer.
    if (!nir.isEmpty() && !MasqueCorrespond(assure.nir, nir)) continue;
    if (!mutuelle.isEmpty() && !MasqueCorrespond(contrat, mutuelle)) continue;
    return false;
  }
  return true;
}

// True when no T153 row excludes the act. Acts without a readable date, or dated before
// 01/07/2005, are never concerned.
bool RechercherT153(ContexteApplication& ctx, const sheet::EtatFeuille& feuille, int ligne, int position) {
  const sheet::lignesaisie& l = feuille.saisiefse[static_cast<std::size_t>(ligne)];
  const QDate date = LireDateSaisie(l.datesaisie);
  if (!date.isValid() || date < QDate(2005, 7, 1)) return false;
  const sheet::prestation_facturee& a = Acte(feuille, ligne, position);
  const QString code = Blanchi(a.presta);
  QString sql;
  QVariantList valeurs;
  if (!a.prestaCCAM) {
    QSqlQuery p = data::LignePrestation(*ctx.bases, code);
    // An act whose type is not "A" follows the first act of its line, so that act's codeT153 must
    // be set beforehand. Asked about the first act itself, this returns the value already stored
    // there.
    if (p.next() && data::texte(p.value(QStringLiteral("Type"))) != QLatin1String("A")) return Acte(feuille, ligne, 0).codeT153 != 0;
    sql = QStringLiteral("select 1 from T153 where (Prestation is null or Prestation = ?) and acteCCAM is null"
                         " and (justifexo is null or justifexo = '' or justifexo = ?)");
    valeurs = {code, QString::number(a.codjustif)};
  } else {
    // For a CCAM act, Prestation is compared with the grouping code and acteCCAM with the act
    // code. The values must stay in the order of the question marks.
    sql = QStringLiteral("select 1 from T153 where (Prestation is null or Prestation = '' or Prestation = ?)"
                         " and (acteCCAM is null or acteCCAM = '' or acteCCAM = ?)"
                         " and (justifexo is null or justifexo = '' or justifexo = ?)");
    valeurs = {Blanchi(a.regroupementCCAM), code, a.codjustifCCAM};
  }
  const sheet::facture& f = feuille.facfse;
  // The letters differ from those of T14: here maternity is "R" and accident "A", while in
  // CalculerParcours "A" is maternity. Maternity wins when both flags are set.
  const QString nature = f.matfse == QLatin1String("O")    ? QStringLiteral("R")
                         : f.acctfse == QLatin1String("O") ? QStringLiteral("A")
                                                           : QStringLiteral("M");
  sql += QStringLiteral(" and (natureassu is null or natureassu = '' or natureassu = ?)");
  valeurs << nature;
  return !ctx.bases->executer(sql, valeurs).next();
}

// One concerned act is enough. T152 and the speciality are not looked at, and acts that follow
// their line's first one rely on the codeT153 already stored.
bool ActesConcernesParcours(ContexteApplication& ctx, const FeuilleEtCartes& s) {
  if (s.cartes.benec <= 0 || s.cartes.cps.situec <= 0) return false;
  for (int i = 0; i < LignesMax; ++i) {
    const sheet::lignesaisie& l = s.feuille.saisiefse[static_cast<std::size_t>(i)];
    if (sheet::FinDesLignes(l)) break;
    for (int j = 0; j < LignesMax && l.prestfac[static_cast<std::size_t>(j)] != 0; ++j)
      if (RechercherT153(ctx, s.feuille, i, j)) return true;
  }
  return false;
}

bool ContexteUrgenceActes(ContexteApplication& ctx, const FeuilleEtCartes& s) {
  if (s.cartes.benec <= 0 || s.cartes.cps.situec <= 0) return false;
  // These pointers lead into the sheet, which must not change before the comparison below is over.
  QList<const sheet::prestation_facturee*> actes;
  for (int i = 0; i < LignesMax; ++i) {
    const sheet::lignesaisie& l = s.feuille.saisiefse[static_cast<std::size_t>(i)];
    if (sheet::FinDesLignes(l)) break;
    // A blank line is passed over; only FinDesLignes ends the walk.
    if (l.prestasaisie.isEmpty()) continue;
    for (int j = 0; j < LignesMax && l.prestfac[static_cast<std::size_t>(j)] != 0; ++j) actes << &Acte(s.feuille, i, j);
  }
  // Without this return the query would be built with an empty "in ()" list.
  if (actes.isEmpty()) return false;
  // The table read once for the sheet, only the rows a code of the sheet can
  // match: a Null Prestation or one of its act codes (a CCAM act compares it
  // with its grouping code). Its literals may carry a blank: compared
  // trimmed; a Null column matches anything.
  QVariantList codes;
  // Each code is bound once, and the placeholders are counted from this list: three distinct codes
  // give "?,?,?".
  for (const sheet::prestation_facturee* a : actes) {
    const QString c = a->prestaCCAM ? a->regroupementCCAM.trimmed() : a->presta.trimmed();
    if (!codes.contains(c)) codes << c;
  }
  QSqlQuery q = ctx.bases->executer(QStringLiteral("select ccam, modCCAM, Prestation, complement from T05BIS where "
                                                   "Prestation is null or trim(Prestation) in (%1)")
                                        .arg(QStringList(codes.size(), QStringLiteral("?")).join(u',')),
                                    codes);
  struct Ligne {
    // nullopt keeps a Null column, which matches anything, apart from an empty text, which matches
    // only an empty value.
    std::optional<QString> ccam, modccam, prestation, complement;
  };
  QList<Ligne> lignes;
  const auto champ = [&q](int i) {
    return q.value(i).isNull() ? std::nullopt : std::optional<QString>(q.value(i).toString().trimmed());
  };
  while (q.next()) lignes.append({champ(0), champ(1), champ(2), champ(3)});
  const auto egal = [](const std::optional<QString>& colonne, const QString& valeur) {
    return !colonne || *colonne == valeur;
  };
  for (const sheet::prestation_facturee* a : actes) {
    const QString code = a->presta.trimmed();
    for (const Ligne& r : lignes) {
      if (a->prestaCCAM) {
        // A row with a complement can only concern acts outside CCAM, just as one with a ccam or
        // modCCAM value can only concern CCAM acts.
        if (r.complement || !egal(r.ccam, code) || !egal(r.prestation, a->regroupementCCAM.trimmed())) continue;
        // Any one of the modifiers in slots 1 to 4 may match; slot 0 is not read. A Null modCCAM
        // matches at the first turn.
        for (int m = 1; m <= 4; ++m)
          if (egal(r.modccam, a->modCCAM.modAMO[static_cast<std::size_t>(m)].trimmed())) return true;
      } else if (!r.ccam && !r.modccam && egal(r.prestation, code) && egal(r.complement, a->complementp.trimmed())) {
        return true;
      }
    }
  }
  return false;
}

bool SpecialiteConcerneeParcours(ContexteApplication& ctx, const QString& code) {
  QSqlQuery q = ctx.bases->executer(QStringLiteral("select excluparc from specialites where code = ?"),
                                    {Blanchi(code).toInt()});
  // A speciality missing from the table counts as not concerned.
  if (!q.next()) return false;
  return NZBooleen(q.value(0)) == 0;
}

void ReporterParcoursActes(ContexteApplication& ctx, const FeuilleEtCartes& s, bool nonConcerne, bool ame) {
  // The stored codeT153 values stay as they were in this case; they are not cleared.
  if (nonConcerne) return;
  for (int i = 0; i < LignesMax; ++i) {
    sheet::lignesaisie& l = s.feuille.saisiefse[static_cast<std::size_t>(i)];
    if (sheet::FinDesLignes(l)) break;
    if (l.prestasaisie.isEmpty() || l.prestfac[0] == 0) continue;
    sheet::prestation_facturee& premier = s.feuille.facfse.prest[static_cast<std::size_t>(l.prestfac[0])];
    // Provisional value, needed because RechercherT153 reads it back when the first act is not of
    // type "A".
    premier.codeT153 = 1;
    const QString specia = Blanchi(l.executantligne.specia);
    if (!specia.isEmpty() && !SpecialiteConcerneeParcours(ctx, specia)) premier.codeT153 = 0;
    if (premier.codeT153 == 0) continue;
    // Copies, because ExclusionParcours may write to them. Giving the line's date twice makes the
    // age test bear on this line instead of the whole sheet.
    QString d1 = l.datesaisie, d2 = l.datesaisie;
    // Asked once per line, since neither the card nor the date changes from one act to the next.
    const bool applique = ExclusionParcours(ctx, s, d1, d2, ame);
    for (int j = 0; j < LignesMax && l.prestfac[static_cast<std::size_t>(j)] != 0; ++j) {
      sheet::prestation_facturee& a =
          s.feuille.facfse.prest[static_cast<std::size_t>(l.prestfac[static_cast<std::size_t>(j)])];
      if (a.presta.isEmpty()) continue;
      // The acts go in order from position 0, so the first one's final answer is stored before the
      // others read it. If it becomes 0, a later act outside CCAM with a type other than "A" gets
      // 0 too.
      a.codeT153 = applique && RechercherT153(ctx, s.feuille, i, j) ? 1 : 0;
    }
  }
}

}  // namespace velorand::rules::parcours
