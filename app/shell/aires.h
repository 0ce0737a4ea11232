#pragma once
// The areas around the shell as it calls them: one small interface per area
// (card reading, care sheet, XML import, transmission, purge, the windows of
// the reference tables and of the acts). The program makes them all in one
// place (shell/programme) and hands them to the main window whole; tests hand
// their own. Their state is not here: it is the areas' part of the context
// (ctx.cartes...).

#include "acts/fenetres_actes.h"
#include "cards/lecture_cartes.h"
#include "caresheet/feuille_soins.h"
#include "maintenance/autopurg.h"
#include "maintenance/purge.h"
#include "shell/commandes/tables_reference.h"
#include "transmission/transmission.h"
#include "xmlimport/import_xml.h"

#include <functional>
#include <memory>

class QTimer;
class QWidget;

namespace velorand::shell {

// What the main window gives the areas that live over it.
struct HoteAires {
  QWidget* fenetre = nullptr;      // the owner of their windows
  QTimer* connexion = nullptr;     // Timerconnexion, the transmission's countdown
  maintenance::CrochetsAutoPurg purge;  // the compaction's hold on the window and the sheet
};

struct Aires {
  std::unique_ptr<cards::LectureCartes> cartes;
  std::unique_ptr<caresheet::FeuilleSoins> feuille;
  std::unique_ptr<ImportXml> xml;
  // The CCAM reference windows and the express act-creation forms.
  std::unique_ptr<velorand::acts::FenetresActes> fenetresActes;
  // Made by the main window once it stands, from what it gives them, unless given
  // made: the transmission, the purge, the windows of the reference-table
  // commands (editor, reference update, rule windows).
  std::unique_ptr<Transmission> transmission;
  std::unique_ptr<Purge> purge;
  std::unique_ptr<commandes::FenetresTables> tables;
  struct Fabriques {
    std::function<std::unique_ptr<Transmission>(const HoteAires&)> transmission;
    std::function<std::unique_ptr<Purge>(const HoteAires&)> purge;
    std::function<std::unique_ptr<commandes::FenetresTables>(const HoteAires&)> tables;
  } fabriques;
};

}  // namespace velorand::shell
