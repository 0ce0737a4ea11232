#pragma once
// The application context: the program's shared state in one object, created
// at start-up (a test makes a fresh one) and handed by reference to windows
// and logic. Each area adds its own members here (connections, card data,
// care-sheet data, the group array, settings loaded at start-up).

#include "common/dialogues.h"
#include "common/liaison_orvosv32.h"
#include "common/programmes.h"

#include <QList>
#include <QString>

#include <memory>

namespace velorand {

class Bureau;
class MiroirJournal;
namespace data {
class BasesDonnees;
}

struct ContexteApplication {
  // racine: the workspace root (empty: the default of velorand/workspace.h).
  // dossierBibliotheque: folder of liborvosv32.so (empty: found by name).
  explicit ContexteApplication(Dialogues& dialogues, const QString& racine = {},
                               const QString& dossierBibliotheque = {});
  ContexteApplication(const ContexteApplication&) = delete;
  ContexteApplication& operator=(const ContexteApplication&) = delete;

  // The message boxes in use.
  Dialogues& dialogues;
  // Workspace root; its etc/ plays the Windows folder.
  QString racine;
  // The main settings file (vlsoin.ini).
  QString fichierinilocal;
  // The last message built by GestionErreurSV.
  QString DernierMessageSV;
  // The service library.
  BibliothequeSV orvosv32;

  // The desktop (windows, document handler) and the log window; null until the windows exist.
  Bureau* bureau = nullptr;
  MiroirJournal* miroirJournal = nullptr;
  // Set while a transmission run is in progress.
  bool transmissionencours = false;
  // The web site that OuvrirSiteInternet opens.
  QString adressesiteinternet;
  // The application's windows as ChargerListeTaches loaded them last.
  QList<TacheFenetre> ou32_TabTaskList;
  // The programs this one started.
  ProgrammesLances programmesLances;

  // The databases (BDFacturation, BDEnvoi, BDPatient, BDBrouillon...), opened
  // once at start-up by data::OuvrirBases; null before.
  std::shared_ptr<data::BasesDonnees> bases;
  // Key of the current patient (0: none).
  qint32 idpatientcourant = 0;
};

}  // namespace velorand
