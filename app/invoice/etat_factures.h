#pragma once
// What the invoice area holds for the run (ctx.factures): the group array of the invoice being
// formatted with its builders' context, and what the last description of a
// stored invoice left for its message window.

#include "invoice/groupes_fse.h"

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
  // The last STS answer held information 140518 (waives the convention's
  // "exclusively in tiers payant" test).
  bool informationSTS140518 = false;
};

// The check's answers kept from one sheet to the next for as long as the
// same beneficiary is billed: an answer about one patient's free-care series
// or work accident does not settle another patient's sheet.
struct ReponsesControleBeneficiaire {
  QString beneficiaire;  // whom they were given for
  int serieSMG = 0;      // 2: the free-care series notice was accepted
  int armateur = 0;      // work accident, regime 06: 0 not asked, 1 the ship-owner pays, 2 not
};

struct EtatFactures {
  ReponsesControleFacture reponsescontrolefacture;
  // The acts the last invoice check counted, read by the accounting link.
  int nbactestransfert = 0;
  ReponsesControleBeneficiaire reponsesbeneficiaire;
  // fsessv and indexfsessv, the builders' context and the size counters.
  invoice::TableauGroupesFSE fsessv;
  invoice::ContexteConstructeurs constructeurs;
  invoice::CompteursTaille compteurs;
  // The number the last description was asked for, blanks removed, and
  // whether that invoice's first processing error is still to correct.
  QString nofseaffichee;
  bool erreursnontraitees = false;
  // A paper copy of a stored invoice is being printed.
  bool copieencours = false;
};

}  // namespace velorand
