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
  // The run under way: its subject prefix, result and counters.
  QString prefixesujet;
  QString resultattransmission;
  bool transmissionok = true;
  int nblotsenvoyes = 0;             // lot rows sent by the senders
  int fichiersrecus = 0;             // received files applied and registered
  int nouvelleserreurs = 0;          // processing errors written
  bool avertissementETxEcrit = false;  // the GenererETx 0 line of this run is written
};

}  // namespace velorand
