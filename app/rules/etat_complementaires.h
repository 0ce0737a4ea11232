#pragma once
// What the complementary-insurers area holds for the run (ctx.complementaires):
// the CMU and AME contract numbers and options that the start-up loads, the
// current contract and the complementary tarification's call state.

#include <QString>

namespace velorand::rules {

// The CMU choice of the sheet (frmcmu): the option taken, the contract typed
// for another CMU contract, the direct sending, and whether it was cancelled.
struct ChoixCMU {
  bool cmuannule = false;
  bool cmucaisse = false;
  bool cmureferencee = false;
  bool cmuautrecontrat = false;
  QString contratcmusaisi;  // at most 10 characters
  bool cmusortant = false;
  bool cmuenvoidirect = false;
  bool operator==(const ChoixCMU&) const = default;
};

struct EtatComplementaires {
  int gestioncmuactive = 0;          // main INI [general] gestionCMU
  bool gestiontiersmutuelle = true;
  QString numcontratcmu, numcontratcmubis, numcontratcmuter, numcontratame;
  // The complementary contract applied to the sheet (contratcourant): its
  // number, empty for none, and its contract type (0 when no row gives it).
  struct ContratCourant {
    QString numero;
    int type = 0;
  } contratcourant;
  // The mutuelles4 row applied to the sheet (0: none, -1: the beneficiary
  // choice found none), and the answer of the convention choice window
  // (0 and empty: nothing chosen).
  qint32 numeroconvention = 0;
  qint32 numeroconventionchoisie = 0;
  QString contratconventionchoisie;
  // Complementary tarification: the call reason, and a complementary amount
  // typed in its dialog (compforce).
  QString motifappelSTS = QStringLiteral("P");
  bool compforce = false;
  // The CMU choice, and the contract handed between frmcompmanuel and its
  // caller (empty: the entry was cancelled).
  ChoixCMU cmu;
  QString contratmanuel;
};

}  // namespace velorand::rules
