#pragma once
// What the invoice area holds for the run (ctx.factures): the drafts'
// settings that the start-up loads.

#include <QString>

namespace velorand {

// The invoice check's answers and one-time findings for the sheet in entry;
// 0: not asked yet.
struct ReponsesControleFacture {
  int depassementincompatibleaccepte = 0;  // fee overrun code incompatible with the context
  int pavbaseforceeacceptee = 0;           // PAV and forced-base warning
  int facturescomptees = 0;                // the sheet's invoices have been counted
  int service140518 = 0;                   // the convention's service list holds "140518"
  int ententeprealable = 0;                // "Une Entente préalable est elle nécessaire"
  int armateur = 0;                        // work accident, regime 06: paid by the shipowner
  int tiersdroitsechus = 0;                // third-party payment with rights ended
  int seriesmg = 0;                        // series of acts under free medical care
  int traitementSF = 0;                    // SF treatment of a pregnancy at home
};

struct EtatFactures {
  int brouillonsactifs = 0;  // main INI [general] gestionbrouillon
  QString prefixebrouillon;  // "brouillon": the draft tables' prefix
  ReponsesControleFacture reponsescontrolefacture;
};

}  // namespace velorand
