#pragma once
// What the invoice area holds for the run (ctx.factures): the group array of the invoice being
// formatted with its builders' context, and what the last description of a
// stored invoice left for its message window.

#include "invoice/groupes_fse.h"

#include <QString>
#include <QStringList>

namespace velorand {

// The check's answers kept from one sheet to the next for as long as the
// same beneficiary is billed: an answer about one patient's free-care series
// or work accident does not settle another patient's sheet.
struct ReponsesControleBeneficiaire {
  QString beneficiaire;  // whom they were given for
  int serieSMG = 0;      // 2: the free-care series notice was accepted
  int armateur = 0;      // work accident, regime 06: 0 not asked, 1 the ship-owner pays, 2 not
};

// What the last invoice check found: its anomalies, in the order shown, and
// whether it ended before its last test (Cancel, a blocking anomaly).
struct ResultatControle {
  QStringList anomalies;
  bool interrompu = false;
};

struct EtatFactures {
  ReponsesControleBeneficiaire reponsesbeneficiaire;
  ResultatControle controle;
  // The acts the last check counted for the accounting link.
  int nbActesTransfert = 0;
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
