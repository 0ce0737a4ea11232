#pragma once
// The demo practitioner card as its reading leaves the context, for the tests
// that read a Vitale card after it through the stand-ins.

#include "common/contexte.h"

#include <QDate>

// The readers' resources, PIN 1234 checked, situation 1 of two, category R, a
// V1.40 reader; the sheet dated 15 April 2026.
inline void CartePraticienLue(velorand::ContexteApplication& ctx) {
  velorand::cards::EtatCartes& c = ctx.cartes;
  c.ressourcecps = QStringLiteral("CPS");
  c.ressourcevitale = QStringLiteral("Log_SV");
  c.codeporteur = QStringLiteral("1234");
  c.codeporteurvalide = true;
  c.cps.situcps = QList<velorand::SSVbloc>(2);
  c.cps.situec = 1;
  c.praticien.categoriepraticien = QStringLiteral("R");
  c.lecteurV140 = true;
  ctx.feuille.facfse.datfse = QDate(2026, 4, 15);
  ctx.feuille.saisiefse[0].datesaisie = QStringLiteral("15/04/2026");  // line 0 dated, as the form dates it
}
