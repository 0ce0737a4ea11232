#pragma once
// The AMO rate rules by practitioner category and regime: the general
// regimes and regime 9 (Banque de France), regime 4 (SNCF) in every
// category and regime 5 (RATP) for pharmacy. Each answers a rate request
// (calcul_taux.h) and returns its status.

#include "pricing/calcul_taux.h"

namespace velorand::pricing {

int TauxCategorieR(ContexteTaux& ctx, DemandeTaux& demande);
int TauxCategorieA(ContexteTaux& ctx, DemandeTaux& demande);
int TauxCategorieH(ContexteTaux& ctx, DemandeTaux& demande);
int TauxCategorieRRegime9(ContexteTaux& ctx, DemandeTaux& demande);
int TauxCategorieARegime9(ContexteTaux& ctx, DemandeTaux& demande);
// The regime-4 rules may translate the situation into a general-regime code
// looked up as regime 1: ctx.regimetaux and ctx.couverturetaux then hold 1
// and that code.
int TauxCategorieRRegime4(ContexteTaux& ctx, DemandeTaux& demande);
int TauxCategorieARegime4(ContexteTaux& ctx, DemandeTaux& demande);
int TauxCategorieHRegime4(ContexteTaux& ctx, DemandeTaux& demande);
int TauxCategorieHRegime5(ContexteTaux& ctx, DemandeTaux& demande);

// A coverage code made of digits written as its value on `largeur` digits
// (00900 on 4 gives "0900", 01600 gives "1600"); any other text unchanged.
QString FormatCouverture(const QString& couverture, int largeur);

}  // namespace velorand::pricing
