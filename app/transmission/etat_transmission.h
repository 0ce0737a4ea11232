#pragma once
// What the transmission area holds for the run (ctx.transmission): the
// settings the start-up loads for it and whether a transmission run is in
// progress.

#include <QString>

namespace velorand {

struct EtatTransmission {
  bool transmissionencours = false;  // a transmission run is in progress
  int protocoletransmission = 1;     // main INI [ParamEnv] protocole
  int compressionenvoi = 0;          // [ParamEnv] compression
  QString suffixecompression;        // "/Z" with compression
  int delaisansARL = 2;              // [ParamEnv] delairetranssipasarl, 2 to 10 days
  int nbmaxtransmissions = 2;        // [ParamEnv] nbmaxtranslot, at least 2
  qint32 testRSS = 0;                // [RSS] test
  QString centretestRSS;             // [RSS] centretest
  QString domainemessagerie;         // [general] domainedefaut
};

}  // namespace velorand
