#pragma once
// The areas around the shell as it calls them: one small interface per area
// (card reading, care sheet, XML import, transmission, purge). An area not
// built yet answers through the least-behaviour placeholder of its own
// folder; the purge has none: the main window makes the program's own when it
// is given none. Their state is not here: it is the areas' part of the
// context (ctx.cartes...).

#include "acts/fenetres_actes.h"
#include "cards/lecture_cartes.h"
#include "caresheet/feuille_soins.h"
#include "maintenance/purge.h"
#include "shell/commandes/tables_reference.h"
#include "transmission/transmission.h"
#include "xmlimport/import_xml.h"

#include <memory>

namespace velorand::shell {

struct Aires {
  std::unique_ptr<LectureCartes> cartes;
  std::unique_ptr<FeuilleSoins> feuille;
  std::unique_ptr<ImportXml> xml;
  std::unique_ptr<Transmission> transmission;
  std::unique_ptr<Purge> purge;
  // The windows of the reference-table commands (editor, reference update, rule windows).
  std::unique_ptr<commandes::FenetresTables> tables;
  // The CCAM reference windows and the express act-creation forms; while they
  // are the placeholder their menu entries stay greyed.
  std::unique_ptr<velorand::actes::FenetresActes> fenetresActes;

  // Gives each area not given its placeholder (the purge: see above).
  void completer(ContexteApplication& ctx) {
    if (!cartes) cartes = std::make_unique<LectureCartesProvisoire>(ctx);
    if (!feuille) feuille = std::make_unique<FeuilleSoinsProvisoire>(ctx);
    if (!xml) xml = std::make_unique<ImportXmlProvisoire>(ctx);
    if (!transmission) transmission = std::make_unique<TransmissionProvisoire>();
    if (!tables) tables = std::make_unique<commandes::FenetresTablesProvisoire>(ctx);
    if (!fenetresActes) fenetresActes = std::make_unique<velorand::actes::FenetresActesProvisoire>(ctx);
  }
};

}  // namespace velorand::shell
