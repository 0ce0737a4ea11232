#pragma once
// The exoneration stages by practitioner category: after the base rate, the
// small rules that may fill the accident pair (work accident, maternity), the
// exoneration pair (exoneration indicators, series of acts, heavy acts) and
// the theoretical pair (the act's theoretical rate from prestadiv).

#include "pricing/calcul_taux.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace velorand::pricing {

struct EntreeExoneration {
  int regime = 0;          // the working regime (regimetaux)
  QString categorie;
  QString acte;            // the act code (a CCAM act: its regroupement code in category R)
  QVariant coefficient;    // category R: not a number gives -20
  QString codegestion;     // the assured person's management code ("N3": AMPI rate of that code)
  QString indicateur1;     // "O": exoneration indicator giving justification 1
  QString indicateur2;     // "O": exoneration indicator giving justification 3
  QString indicateur3;     // "O": series indicator (justification 3)
  QDate dateDernierActe;   // before the AMPI alignment date: the AMPI rules of regime 3
};

struct PairesCandidates {
  PaireTaux accident;
  PaireTaux exoneration;
  PaireTaux theorique;
};

// Category R: status 0 or 1, -20 (coefficient not a number) or -8 (no
// prestadiv row, or an empty rate there, in the theoretical step).
int ReglesExonerationR(ContexteTaux& ctx, const EntreeExoneration& e, PairesCandidates& paires);
// Categories A and H: status 0 or 1, or -8.
int ReglesExonerationAH(ContexteTaux& ctx, const EntreeExoneration& e, PairesCandidates& paires);

// The theoretical rate of an act: regime 10 the CRPCEN column, category R
// and act "IFA" 70 (the row must exist), otherwise trtheorRGA; justification
// 0. No row, or an empty value in the column read: rate 0, status -8.
int TauxTheorique(data::BasesDonnees& bases, int regime, const QString& categorie, const QString& acte,
                  PaireTaux& theorique);
// The AMPI theoretical rate (regime 3 before its alignment): TRtheorAMPIN3
// for management code "N3", else TRtheorAMPI.
int TauxTheoriqueAMPI(data::BasesDonnees& bases, const QString& acte, const QString& codegestion,
                      PaireTaux& theorique);

}  // namespace velorand::pricing
