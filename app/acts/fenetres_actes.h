#pragma once
// The CCAM reference windows and the express act-creation forms as the main
// window's commands open them: the CCAM search (CCAM_AfficherRecherche), the
// re-indexing (CCAM_VerifierIndexation, after CCAM_OuvrirBase), the express
// NGAP form Formcreateacte and the express CCAM form FormCreateActeCCAM. The
// program hands its windows to the main window (acts::FenetresCreationActes).

#include "common/contexte.h"

#include <QDate>
#include <QString>

namespace velorand::acts {

// What the CCAM search is opened with, in the order of its arguments.
struct RechercheCCAM {
  QString fichierIni;         // the main INI
  bool selection = false;     // selection mode: the "add to the personal acts" button
  bool edition = true;        // the CCAM data may be changed
  bool autresDonnees = true;  // the button to the other CCAM data shown
  QString activite = QStringLiteral("1"), phase = QStringLiteral("0");
  QString caisse;             // the practitioner's fund number
  QDate date;                 // the reference date (the care sheet's)
  QString specialite;         // empty: no speciality label
  bool progression = true;    // the progress window when the index is rebuilt
  QString codeActe;           // blank: nothing preset
};

class FenetresActes {
 public:
  virtual ~FenetresActes() = default;
  // Modal; the act the window hands back is not used by the menu.
  virtual void CCAM_AfficherRecherche(const RechercheCCAM& recherche) = 0;
  // forcer: rebuild without comparing versions or asking; each tells its own errors.
  virtual bool CCAM_VerifierIndexation(bool forcer, bool progression) = 0;
  // Modal forms, nothing set before.
  virtual void Formcreateacte() = 0;
  virtual void FormCreateActeCCAM() = 0;
};

}  // namespace velorand::acts
