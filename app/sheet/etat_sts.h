#pragma once
// What the complementary tarification (STS) holds for the run (ctx.feuille.sts): the
// groups sent and read by the last call for the sheet in entry, the groups the
// assistance window added after it, and the call's messages. The call reason
// is the complementary area's (ctx.complementaires.motifappelSTS).

#include "common/interface_ssv.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace velorand::sheet {

struct EtatSTS {
  // Every input group sent, in order, over all invoices of the sheet.
  QList<SSVbloc> groupesentreeSTS;
  // Every output group read, in order, then the message groups the module
  // adds and the groups the assistance window adds.
  QList<SSVbloc> groupessortieSTS;
  // The output count when the call of the sheet's last invoice ended; the
  // groups after it were added by the window.
  int nbsortiesappelSTS = 0;
  // The output count when the call of the sheet's last invoice started: its
  // act numbers reach act slots through that invoice's corr_prest only.
  int debutsortiesappelSTS = 0;
  // The act number passed with the last assistance call (parametreSTS).
  qint32 noprestationSTS = 0;
  bool erreursSTS = false;
  QString texteerreursSTS;  // each line: code " : " text [" (Prestation " n ")"] CR LF
  bool avertissementsSTS = false;
  QString texteavertissementsSTS;
  // The user changed an act's complementary amount in the window since the
  // sheet's STS data were last reset: the AMC forcing lists are kept.
  bool montantsSTSmodifies = false;
};

}  // namespace velorand::sheet
