#include "cards/convention_srt.h"

#include "common/profil.h"

namespace velorand::cards {

int ModeSRTConvention(const DonneesCPS& carte, const PraticienCourant& praticien) {
  const SSVbloc& s = carte.situationCourante();
  const QString c = s.champ.size() > 12 ? DonneesCPS::champ(s, 12) : QString();
  if (c == QLatin1String("1")) return 0;
  if ((c == QLatin1String("2") || c == QLatin1String("3")) && praticien.optioncoordinationpraticien == QLatin1String("O"))
    return 0;
  return 2;
}

void InitSRTConvention(ContexteApplication& ctx, const DonneesCPS& carte, const PraticienCourant& praticien) {
  ctx.orvosv32.ORVOSV_SRT_TermLIB();
  if (carte.situec < 1) return;
  const int mode = ModeSRTConvention(carte, praticien);
  ctx.orvosv32.ORVOSV_SRT_InitLIB(mode);
  const QString ini = ctx.espace.profil(QStringLiteral("orvosv32.ini"));
  const char* cle = mode == 0 ? "conv1" : "conv2";
  if (LireEntier(ini, "options", cle, 0) == 0) EcrireTexte(ini, "options", cle, QStringLiteral("1"));
}

void InitSRTConvention(ContexteApplication& ctx) { InitSRTConvention(ctx, ctx.cartes.cps, ctx.cartes.praticien); }

}  // namespace velorand::cards
