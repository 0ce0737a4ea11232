#pragma once
// The acts area's part of the application context: the CCAM base once
// opened, the context the CCAM windows are opened with, the act chosen in the
// search window, whether the SRT reference was changed, and the last
// practitioner whose CCAM settings were kept.

#include "common/montant.h"

#include <QDate>
#include <QString>

namespace velorand {

// The act chosen in the CCAM search window; an empty `acte`: nothing chosen.
struct ActeChoisiCCAM {
  QString acte;
  QString activite;
  QString phase;
  QString libellecourt;
  QString libelle;
  Montant montant;
};

// What the entry points of the CCAM windows set before a window loads; each
// overwrites only what it is given, the rest keeps its last value.
struct ContexteFenetresCCAM {
  QString fichieriniCCAM;              // where the window keeps its place
  QString acteCCAMdetail;              // the act the detail window shows
  bool ajoutpersoCCAMautorise = false;
  bool modificationCCAMautorisee = false;
  bool autresdonneesCCAMvisible = false;
  QString activitedefautCCAM;
  QString phasedefautCCAM;
  QString caisseCCAM;                  // the executing practitioner's fund (group 3120)
  QDate dateCCAM;                      // reference date of the lookups
  QString specialiteCCAM;
};

struct EtatActes {
  // CCAM_OuvrirBase found the CCAM base answering (BDCCAM set): later calls
  // answer at once.
  bool baseCCAMouverte = false;
  ContexteFenetresCCAM fenetresCCAM;
  ActeChoisiCCAM acteCCAMchoisi;
  // A change or cancellation was made in the SRT reference since the search
  // window last closed.
  bool referentielCCAMmodifie = false;
  // The idps of the last CCAM_EnregistrerInfosPraticien (0 before the first).
  qint32 idpsInfosPraticien = 0;
};

}  // namespace velorand
