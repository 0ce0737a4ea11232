#pragma once
// What the transmission area holds for the run (ctx.transmission): the
// settings the start-up loads for it (whether a run is in progress is a busy
// flag of ctx.scrutation).

#include <QString>

#include <array>

namespace velorand {

// The filter settings of one tab of the preparation window, as its controls
// hold them: the nine boxes, the practitioner entry, the five search texts.
struct FiltresOnglet {
  std::array<bool, 9> cases{};
  int praticien = 0;
  QString patient, noss, nolot, nofse, datefse;
  bool operator==(const FiltresOnglet&) const = default;
};

// Each tab's settings as it was last left. They outlive the window: only its
// "&Fermer" button clears the flags, so that another way of closing it keeps
// them for the next opening.
struct OngletsSignFSE {
  FiltresOnglet pdt, tla;
  bool pdtMemorises = false, tlaMemorises = false;
};

struct EtatTransmission {
  int protocoletransmission = 1;     // main INI [ParamEnv] protocole
  int compressionenvoi = 0;          // [ParamEnv] compression
  QString suffixecompression;        // "/Z" with compression
  int delaisansARL = 2;              // [ParamEnv] delairetranssipasarl, 2 to 10 days
  int nbmaxtransmissions = 2;        // [ParamEnv] nbmaxtranslot, at least 2
  QString centretestRSS;             // [RSS] centretest
  OngletsSignFSE onglets;            // the preparation window's saved filters per tab
};

}  // namespace velorand
