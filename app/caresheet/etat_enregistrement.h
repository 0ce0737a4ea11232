#pragma once
// The save's own state in the sheet state (ctx.feuille.enregistrement): the
// patient of the last secured save, the flags the save raises while it
// works, and the beneficiary-choice answers it reads.

#include <QString>

namespace velorand {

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
};

}  // namespace velorand
