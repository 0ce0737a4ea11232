#pragma once
// The save's own state in the sheet state (ctx.feuille.enregistrement): the
// patient of the last secured save, the flags the save raises while it
// works, and the beneficiary-choice answers it reads.

#include <QString>

namespace velorand::sheet {

struct EtatEnregistrement {
  // The last patient that reached the secured-mode checks; forgotten: "99999999" and empty.
  QString nirdernierefeuille;
  QString nomdernierefeuille;
  void oublierPatient() {
    nirdernierefeuille = QStringLiteral("99999999");
    nomdernierefeuille.clear();
  }
  // The typed acts are analysed without their messages.
  bool analysesilencieuse = false;
  // Written by the beneficiary choice: the complementary data changed by
  // hand, the CMU typed by hand, the answer to the CMU certificate question.
  bool donneesAMCmodifiees = false;
  bool cmusaisiemain = false;
  int reponseattestationcmu = 0;
  // The amount to pay at the last save, for the card-payment command.
  QString montantapayer;
  // Why the last save stored nothing when a failure of the bases or of the
  // program stopped it (a lost server, a full disk), as said to the user;
  // empty after a save that stored its sheet or that a check or the user
  // stopped.
  QString echecenregistrement;
};

}  // namespace velorand::sheet
