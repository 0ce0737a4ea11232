#pragma once
// The acts area's part of the application context: the CCAM base once
// opened, the context the CCAM windows are opened with, the act chosen in the
// search window, whether the SRT reference was changed, and the last
// practitioner whose CCAM settings were kept.

#include "sheet/etat_feuille.h"
#include "common/montant.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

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

// One entry of a CCAM work line's table of controls (slots 0 to 41 used,
// 42 never filled; see CTRLCCAM_InitTableControles).
struct ControleCCAM {
  QString code;
  bool parligne = false;  // run on every line; false: on the first line only
  bool effectue = false;  // run (or skipped) in the current check
  bool valide = false;    // nothing found in the current check
  QString message;        // empty until the table is filled
  bool forcable = false;
  bool force = false;     // forced by the user; kept from one check to the next
};
constexpr int DernierControleCCAM = 42;

// One CCAM act of the entry line opened in the detailed entry; its values are
// the act slot's of the same names until the entry is stored.
struct lignetravailCCAM {
  QString presta;                     // the CCAM act code; empty: not in use
  qint32 numprest = 0;                // the slot it was loaded from; 0: added in the entry
  QString complementp;
  QString qualifdep;
  Montant montantpaye;
  QString codjustifCCAM = sheet::Blancs(1);
  QString rmo;
  QString ep = sheet::Blancs(1);
  QString datep = sheet::Blancs(10);
  QString detaildent;                 // two digits at positions 1, 4, 7 ... (up to 16 teeth)
  sheet::tableaumodificateursCCAM modCCAM;
  QString extensionCCAM = sheet::Blancs(1);
  QString activiteCCAM = sheet::Blancs(1);
  QString phasetraitementCCAM = sheet::Blancs(1);
  QString associationCCAM = sheet::Blancs(1);  // one blank: none
  QString remboursementexceptionnelCCAM = sheet::Blancs(1);
  QString supplementchargeCCAM = sheet::Blancs(1);
  QString DonneesCCAM = sheet::Blancs(4);
  QString regroupementCCAM = sheet::Blancs(4);
  std::array<ControleCCAM, DernierControleCCAM + 1> controles{};
  Montant prixunitaire;
  Montant montantpersonnelpresta;
  Montant montantavantgratuit;        // kept while the qualifier "G" is entered
  // Given by hand: (0) justification, (1) amount, (2) base, (3) unit price,
  // (4) AMO amount; (5) not used. A rule never overwrites a forced value.
  std::array<bool, 6> donneeforcee{};
  Montant baseremb;
  Montant baserembthAMO;
  Montant baserembhorsforfait;
  qint16 tauxremb = 0;
  Montant rembamo;
};

// One NGAP act of the entry line opened in the detailed entry.
struct lignedetailNGAP {
  qint32 numprest = 0;  // the act slot
  QString complementp;
  QString qualifdep;
  Montant montantpaye;
  qint16 codjustif = 0;
  QString rmo;
  QString ep = sheet::Blancs(1);
  QString datep = sheet::Blancs(10);
  QString detaildent;
  qint16 denombrement = 0;
};

// The detailed entry's work data: work line w is lignesCCAM[w - 1], detail
// line n is lignesDetail[n - 1] (nblignesCCAM is lignesCCAM.size()).
struct SaisieDetaillee {
  qint16 lignesaisiedetail = 0;       // the entry line opened
  QList<lignedetailNGAP> lignesDetail;
  QList<lignetravailCCAM> lignesCCAM;
  qint32 nblignesCCAMinitial = 0;     // the lines loaded from the entry line's slots
  QString datprest;                   // the care date typed in the entry (dd/mm/yyyy)
  Decimal majorationdetail;           // the majoration of the act priced last
};

// One error of the detailed entry's CCAM check: the work line (from 1) and
// the slot of its control table, and the text shown.
struct ErreurCCAM {
  qint32 ligne = 0;
  qint32 controle = 0;
  QString message;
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
  // The detailed entry's work lines and the errors of its last CCAM check
  // (the SRT full control of a saved invoice keeps its own list).
  SaisieDetaillee saisiedetail;
  QList<ErreurCCAM> erreursCCAM;
  // The detailed entry opens or redraws, or the sheet is recomputed around
  // it: the CCAM price and base warnings stay silent.
  bool chargementencours = false;
};

}  // namespace velorand
