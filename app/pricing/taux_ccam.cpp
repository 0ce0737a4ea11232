/*
 * Computes the rate and justification of a CCAM act, reusing the accident, base and arbitration
 * steps of the NGAP computation. The regroupement code stands in for the act code in the rate
 * tables, while the services supply the prevention and act rules, asked before and after the base
 * stage. As for NGAP, ctx carries the regime from the base stage to the exoneration stage. The
 * justification is text here, since it may be a letter, and regime 10 adds a supplement for
 * special codes at the end.
 */
#include "pricing/taux_ccam.h"

#include "caresheet/referentiel_ccam.h"
#include "common/dialogues.h"
#include "pricing/exonerations.h"
#include "pricing/prix_actes.h"
#include "pricing/taux_acte.h"
#include "common/conversions.h"

namespace velorand::pricing {

namespace {

bool codeSpecial(const QString& code) {
  for (const char* c : {"ADP", "PFM", "PFE", "PDA", "TOR"})
    if (code == QLatin1String(c)) return true;
  return false;
}


// Text that is not a number gives 0, which the arbitration treats like an absent justification.
int versEntier(const QString& texte) {
  bool ok = false;
  const int n = texte.trimmed().toInt(&ok);
  return ok ? n : 0;
}

}  // namespace

int TauxCodeSpecial(int taux, const QString& code) { return codeSpecial(code) ? taux + 70 : taux; }

// Undoes the supplement, so 140 with ADP gives 70 again. A rate of 100 or less counts as carrying
// no supplement and is returned unchanged.
int TauxCodeSpecialInverse(int taux, const QString& code) {
  return taux > 100 && codeSpecial(code) ? taux - 70 : taux;
}

int TauxAMOActeCCAM(ContexteTaux& ctx, ServicesCCAM& s, ActeCCAM& a) {
  const QString regroupement = a.regroupement.trimmed();
  const QDate dateActe = LireDateSaisie(a.dateActe);

  // A line whose exoneration is forced keeps its justification; with "0" it
  // takes the theoretical rate of its regroupement code.
  if (a.ccam && a.exonerationForcee && s.referentiel.ActeExisteSRT(dateActe, a.code)) {
    // A kept justification returns 1 with the line untouched, but only if the AMO amount is not
    // forced too; if it is, the full computation below runs.
    if (a.justification != QLatin1String("0")) {
      if (!a.montantAMOForce) return 1;
    } else {
      PaireTaux theorique;
      if (TauxTheorique(ctx.bases, a.regime, a.categorie, regroupement, theorique) == -8) {
        s.dialogues.message(QString(), QStringLiteral("Le code regroupement CCAM ne permet pas de déterminer le taux "
                                                      "de remboursement de base"));
        a.taux = 70;
      } else {
        a.taux = theorique.taux;
        if (a.regime == 10) a.taux = TauxCodeSpecial(a.taux, regroupement);
      }
      // Status 0 tells the caller that only the rate was set: the justification is still "0" and
      // ctx has not been written.
      return 0;
    }
  }

  ctx.regimetaux = a.regime;
  ctx.couverturetaux = a.couverture;
  if (a.ald.isEmpty()) a.ald = QStringLiteral("N");
  if (a.accident.isEmpty()) a.accident = QStringLiteral("N");

  if (a.regime < 1 || a.regime > 99) return -4;
  if (!(a.categorie == QLatin1String("R") || a.categorie == QLatin1String("A") || a.categorie == QLatin1String("H") ||
        a.categorie == QLatin1String("D") || a.categorie == QLatin1String("B")))
    return -2;
  const auto specialite = CleNumerique(a.specialite);
  if (!specialite || *specialite == 0) return -6;

  a.taux = 0;
  QDate dateDroits;
  int statut = cards::rights::ChoisirDateDroits(a.dateActe, a.datePrescription, a.dateFeuille, a.categorie, *specialite,
                                         a.pasEnSerie, a.dateDernierActe, dateDroits, a.regime, ctx.feuille.feuilledentaire);
  if (statut < 0) return statut;
  ctx.couverturetaux.clear();

  auto fin = [&](int taux, const QString& justification) {
    a.taux = taux;
    a.justification = justification;
    return 1;
  };

  PairesCandidates paires;
  const int statutAccident = TauxAccidentMaterniteSMG(ctx, paires.accident);
  if (paires.accident.taux == 100) return fin(100, QString::number(paires.accident.justification));

  int tauxRegle = 0;
  QString justificationRegle;
  // Asked before the base stage, so a prevention rule prevails over whatever the rate tables would
  // give.
  if (s.regles.ExoPrevention(dateActe, a.code, tauxRegle, justificationRegle)) return fin(tauxRegle, justificationRegle);

  if (a.justification == QLatin1String("R")) a.justification = QStringLiteral("0");

  PaireTaux base;
  statut = TauxBaseCategorie(ctx, a.regime, a.categorie, a.couverture, a.ald, a.accident, dateDroits, regroupement,
                             *specialite, base, a.tauxComplementaire, statutAccident);
  if (statut < 0) return statut;
  const bool accidentOuMaternite = ctx.feuille.accidentOuMaternite();
  // The marker -1 must leave as 0 here, before the act rule and the arbitration could compare it
  // as a rate.
  if (base.taux == -1) return fin(0, QString::number(base.justification));
  if (base.taux == 100 && !accidentOuMaternite) return fin(100, QString::number(base.justification));

  if (s.regles.ExoActe(a.ligne, a.emplacement, a.convention, dateActe, a.code, a.ccam, a.base, a.baseHorsForfait, a.baseTheorique,
                       tauxRegle, justificationRegle))
    return fin(tauxRegle, justificationRegle);

  EntreeExoneration e;
  e.regime = ctx.regimetaux;
  e.categorie = a.categorie;
  e.coefficient = 1;
  e.codegestion = a.codegestion;
  e.indicateur1 = a.indicateur1;
  e.indicateur2 = a.indicateur2;
  e.indicateur3 = a.indicateur3;
  e.dateDernierActe = a.dateDernierActe;
  if (a.categorie == QLatin1String("R")) {
    e.acte = regroupement;
    statut = ReglesExonerationR(ctx, e, paires);
    // Category R survives a missing theoretical rate by assuming 70 without justification;
    // categories A and H return -8 to the caller instead.
    if (statut == -8) paires.theorique = {70, 0};
  } else if (a.categorie == QLatin1String("A") || a.categorie == QLatin1String("H")) {
    const int sp = *specialite;
    if (sp != 24 && sp != 26 && sp != 27 && sp != 28 && sp != 29 && sp != 50) return -6;
    // Categories A and H pass the act code itself to the exoneration rules, where category R
    // passes the regroupement code.
    e.acte = a.code;
    statut = ReglesExonerationAH(ctx, e, paires);
    if (statut < 0) return statut;
  } else {
    return -2;
  }
  if (statut < 0 && statut != -8) return statut;

  int taux = 0;
  // The letter C gives 100 and stays as the justification, with no arbitration. It only counts
  // when no earlier exit answered, since those replace it.
  if (a.justification == QLatin1String("C")) {
    taux = 100;
  } else {
    const int entree = versEntier(a.justification);
    const auto& f = ctx.feuille;
    const PaireTaux retenue = ArbitrageAccidentExoneration(base, paires, accidentOuMaternite);
    taux = retenue.taux;
    int justification = retenue.justification;
    const bool electronique = f.fsevalid == QLatin1String("O");
    // At equal rates the theoretical pair is taken only for an invoice that is not electronic and
    // has a card, which lets the entry justification apply. With (70, 0) above a base of 0, entry
    // 3 gives 100 and entry 9 gives 80. Unlike the NGAP computation, entry 4 needs no ALD
    // indicator.
    if (paires.theorique.taux > taux || (paires.theorique.taux == taux && !electronique && !f.fsesansvitale)) {
      taux = paires.theorique.taux;
      if (electronique) {
        justification = paires.theorique.justification;
      } else if (f.fsesansvitale) {
        // the justification stays
      } else if (paires.theorique.justification != 0) {
        justification = paires.theorique.justification;
      } else if (entree == 1 || entree == 3 || entree == 4 || entree == 5 || entree == 6 || entree == 7) {
        justification = entree;
        taux = 100;
      } else if (entree == 9) {
        justification = 9;
        taux = 80;
      } else {
        justification = 0;
      }
    }
    a.justification = QString::number(justification);
  }
  // Added after the arbitration, which must compare plain rates: 70 with ADP leaves as 140, and a
  // C line as 170. The exits through fin do not pass here and carry no supplement.
  if (a.regime == 10) taux = TauxCodeSpecial(taux, regroupement);
  a.taux = taux;
  return 1;
}

}  // namespace velorand::pricing
