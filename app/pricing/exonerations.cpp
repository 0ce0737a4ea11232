/*
 * Fills the accident, exoneration and theoretical rate pairs of an act from the sheet's flags and
 * the act's indicators. The two stage functions run small rules in a fixed order on one
 * PairesCandidates; a later rule can overwrite an earlier one, so the order decides the result. A
 * small rule returns 1 when it wrote a pair and 0 when it left the pairs alone. The theoretical
 * rate comes last, read from prestadiv, and several paths return before reaching it.
 */
#include "pricing/exonerations.h"

#include "common/conversions.h"
#include "data/bases.h"
#include "data/regles_actes.h"
#include "pricing/lignes_datees.h"
#include "pricing/taux_tables.h"

#include <initializer_list>

namespace velorand::pricing {

namespace {

bool oui(const QString& indicateur) { return indicateur == QLatin1String("O"); }

bool parmi(const QString& valeur, std::initializer_list<const char*> liste) {
  for (const char* e : liste)
    if (valeur == QLatin1String(e)) return true;
  return false;
}

// Chooses between the two rule sets of regime 3; an act dated on the alignment day itself already
// falls under the later set.
bool avantAlignement(const ContexteTaux& ctx, const EntreeExoneration& e) {
  return e.dateDernierActe < ctx.feuille.dateAlignementAMPI;
}

int RegleAccidentMaternite(const ContexteTaux& ctx, PairesCandidates& p) {
  if (!ctx.feuille.accidentOuMaternite()) return 0;
  p.accident = {100, 0};
  return 1;
}

// Indicator 1 wins over indicator 2, and a justification already set is kept: after
// RegleCoefficient60 left {100, 3}, indicator 1 gives 100 with justification 3, not 1.
int RegleIndicateursExo(const EntreeExoneration& e, PairesCandidates& p) {
  int candidat = 0;
  if (oui(e.indicateur1))
    candidat = 1;
  else if (oui(e.indicateur2))
    candidat = 3;
  else
    return 0;
  p.exoneration.taux = 100;
  if (p.exoneration.justification == 0) p.exoneration.justification = candidat;
  return 1;
}

int RegleIndicateursExoPH4(const EntreeExoneration& e, PairesCandidates& p) {
  if (e.acte.trimmed() != QLatin1String("PH4")) return RegleIndicateursExo(e, p);
  if (!oui(e.indicateur1) && !oui(e.indicateur2)) return 0;
  // The justification stays as it was, so from an empty pair PH4 gives rate 35 with justification
  // 0.
  p.exoneration.taux = 35;
  return 1;
}

int RegleSerie(const ContexteTaux& ctx, const EntreeExoneration& e, PairesCandidates& p) {
  if (!ctx.feuille.actserie || !oui(e.indicateur3)) return 0;
  p.exoneration = {100, 3};
  return 1;
}

int RegleSerieSansCase(const EntreeExoneration& e, PairesCandidates& p) {
  if (!oui(e.indicateur3)) return 0;
  p.exoneration = {100, 3};
  return 1;
}

int RegleSeriePH4(const ContexteTaux& ctx, const EntreeExoneration& e, PairesCandidates& p) {
  if (!ctx.feuille.actserie || !oui(e.indicateur3)) return 0;
  p.exoneration = {e.acte.trimmed() == QLatin1String("PH4") ? 35 : 100, 3};
  return 1;
}

// The bound is inclusive: act K with coefficient 60 gets {100, 3}, with 59.5 the pair is
// unchanged.
int RegleCoefficient60(const EntreeExoneration& e, double coefficient, PairesCandidates& p) {
  if (!parmi(e.acte.trimmed(), {"D", "DC", "K", "KC", "KE", "Z", "ORT", "TO"}) || coefficient < 60.0) return 0;
  p.exoneration = {100, 3};
  return 1;
}

// The indicator step, the same in both stages.
void etapeIndicateurs(const ContexteTaux& ctx, const EntreeExoneration& e, PairesCandidates& p) {
  if (e.regime == 3) {
    if (!avantAlignement(ctx, e))
      RegleIndicateursExoPH4(e, p);
    else
      RegleIndicateursExo(e, p);
  } else if (e.regime == 4 || e.regime == 5 || e.regime == 7) {
    RegleIndicateursExo(e, p);
  } else {
    RegleIndicateursExoPH4(e, p);
  }
}

int etapeTheorique(ContexteTaux& ctx, const EntreeExoneration& e, PairesCandidates& p) {
  if (e.regime == 3 && avantAlignement(ctx, e)) return TauxTheoriqueAMPI(ctx.bases, e.acte, e.codegestion, p.theorique);
  return TauxTheorique(ctx.bases, e.regime, e.categorie, e.acte, p.theorique);
}


}  // namespace

int TauxTheorique(data::BasesDonnees& bases, int regime, const QString& categorie, const QString& acte,
                  PaireTaux& theorique) {
  // Cleared before the read, so each failing path leaves rate 0 instead of a rate from an earlier
  // call.
  theorique = {};
  const std::optional<QSqlRecord> q = LigneActe(bases, TableActes::Prestadiv, acte.trimmed());
  if (!q) return -8;
  int taux = 0;
  // Regime 10 is tested before the IFA case, so IFA in regime 10 takes the rate of its column, not
  // 70.
  if (regime == 10) {
    if (!LirePourcentage(q->value(QStringLiteral("trtheorCRPCEN")), taux)) return -8;
  } else if (categorie == QLatin1String("R") && acte.trimmed() == QLatin1String("IFA")) {
    taux = 70;
  } else if (!LirePourcentage(q->value(QStringLiteral("trtheorRGA")), taux)) {
    return -8;
  }
  theorique.taux = taux;
  return 1;
}

int TauxTheoriqueAMPI(data::BasesDonnees& bases, const QString& acte, const QString& codegestion, PaireTaux& theorique) {
  theorique = {};
  QSqlQuery q = data::LignePrestadiv(bases, acte.trimmed());
  if (!q.next()) return -8;
  int taux = 0;
  if (!LirePourcentage(q.value(codegestion == QLatin1String("N3") ? QStringLiteral("TRtheorAMPIN3") : QStringLiteral("TRtheorAMPI")),
                       taux))
    return -8;
  theorique.taux = taux;
  return 1;
}

int ReglesExonerationR(ContexteTaux& ctx, const EntreeExoneration& e, PairesCandidates& p) {
  // Unlike the A and H stage, this one does not reset the pairs on entry: what the caller put in
  // accident and exoneration survives, and this failure clears the theoretical pair alone.
  if (!EstNumerique(e.coefficient)) {
    p.theorique = {};
    return -20;
  }
  const double coefficient = NZDouble(e.coefficient);
  if (ctx.feuille.accidentOuMaternite()) RegleAccidentMaternite(ctx, p);
  if (parmi(e.acte.trimmed(), {"D", "DC", "K", "KC", "KCC", "KE", "Z", "ZN", "ORT", "TO", "SF"}))
    RegleCoefficient60(e, coefficient, p);
  if (oui(e.indicateur1) || oui(e.indicateur2)) etapeIndicateurs(ctx, e, p);
  if (oui(e.indicateur3)) {
    int applique = 0;
    if (e.regime == 3)
      applique = avantAlignement(ctx, e) ? RegleSerie(ctx, e, p) : RegleSeriePH4(ctx, e, p);
    else if (e.regime == 7)
      applique = RegleSerie(ctx, e, p);
    else if (e.regime == 4 || e.regime == 10)
      applique = RegleSerieSansCase(e, p);
    else
      applique = RegleSeriePH4(ctx, e, p);
    // When the series rule did not apply, an exoneration already at 100 ends the stage with the
    // theoretical pair untouched; at 35 or 0 it goes on to the next test.
    if (applique == 0 && p.exoneration.taux == 100) return 1;
  }
  if (e.regime == 4 || e.regime == 7) return 1;
  const int statut = etapeTheorique(ctx, e, p);
  // Success of the theoretical step gives 0 here, whereas the A and H stage returns 1 for the same
  // outcome.
  return statut < 0 ? statut : 0;
}

int ReglesExonerationAH(ContexteTaux& ctx, const EntreeExoneration& e, PairesCandidates& p) {
  p = {};
  // matfse sets the accident pair in every regime, acctfse in regime 4 alone.
  if (ctx.feuille.matfse == QLatin1String("O") || (ctx.feuille.acctfse == QLatin1String("O") && e.regime == 4))
    p.accident = {100, 0};
  if (oui(e.indicateur1) || oui(e.indicateur2)) {
    // Indicator 1 or 2 closes the stage: the series rule and the theoretical lookup are skipped,
    // so the theoretical rate stays 0.
    etapeIndicateurs(ctx, e, p);
    return 0;
  }
  if (oui(e.indicateur3)) {
    if (e.regime == 3) {
      if (avantAlignement(ctx, e))
        RegleSerie(ctx, e, p);
      else
        RegleSeriePH4(ctx, e, p);
    } else if (e.regime == 4) {
      RegleSerieSansCase(e, p);
    } else {
      RegleSeriePH4(ctx, e, p);
    }
  }
  if (e.regime == 4 || e.regime == 7 || e.regime == 9) return 1;
  const int statut = etapeTheorique(ctx, e, p);
  return statut < 0 ? statut : 1;
}

}  // namespace velorand::pricing
