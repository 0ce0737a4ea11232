#pragma once
// The application context: the program's shared state in one object, created
// at start-up (a test makes a fresh one) and handed by reference to windows
// and logic. Each area adds its own members here (connections, card data,
// care-sheet data, the group array, settings loaded at start-up).

#include "cards/cartes.h"
#include "common/dialogues.h"
#include "common/espace.h"
#include "common/interface_ssv.h"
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

// The settings the start-up loads into memory for the run (main INI,
// orvosv32.ini), and what the system check learns of the reader.
struct ParametresCharges {
  QString nomfichierini = QStringLiteral("vlsoin.ini");  // the main INI as the command line named it
  QString fichiersesamini = QStringLiteral("sesam.ini");
  QString fichiersesamini2 = QStringLiteral("sesam.ini");
  int devisetarifs = 0;
  QString suffixeeuro;
  QString prefixebrouillon;
  qint32 intervallecpssanscarte = 3000, intervallecpsaveccarte = 50000;
  qint32 intervallevitalesanscarte = 5000, intervallevitaleaveccarte = 50000;
  bool tlaactif = false;
  int brouillonsactifs = 0;
  int gestioncmuactive = 0;
  bool gestiontiersmutuelle = true;
  bool modetestDAZE = false;
  QString fichierinigeneral;
  QString cheminbasebrouillon, cheminbasemedic, cheminbasedetail, cheminbasepatient, cheminbasefactu, cheminbaseenvoi;
  QString numcontratcmu, numcontratcmubis, numcontratcmuter, numcontratame;
  qint32 agrementencours = 0;
  qint32 testRSS = 0;
  QString centretestRSS;
  int protocoletransmission = 1;
  int compressionenvoi = 0;
  QString suffixecompression;
  QString symboleeuro;
  int delaisansARL = 2;
  int nbmaxtransmissions = 2;
  int liencartebancaire = 0;
  bool modecentresante = false;
  QString domainemessagerie;
  QChar curseursaisie = QLatin1Char('_');
  qint32 couleurcurseursaisie = 0xC0C0C0;
};

// Card polling and the busy flags that keep the card readings, the XML
// import and the login from stepping on each other (one UI thread: these
// guard against re-entry through yields, not against threads).
struct EtatScrutation {
  bool scrutationcps = false, scrutationvitale = false;  // polling allowed
  bool lecturecpsencours = false, lecturevitaleencours = false, importxmlencours = false;
  bool lecturevitaledemandee = false;  // the Vitale reading was asked for explicitly
  bool modeimportxml = false;          // [general] gestionxml = 1
  bool choixsituationencours = false, choixbeneficiaireencours = false;
  bool reconstruirefeuille = false;    // lay the care sheet out again at the next CPS tick
  bool loginencours = false, loginaffiche = false, praticienlogin = false;
  QString seriederniervitale;
  qint32 compteurattenteconnexion = 0;  // seconds still to wait for a dial-up connection
};

struct ContexteApplication {
  // racine: the workspace root, as main() decided it.
  // dossierBibliotheque: folder of liborvosv32.so (empty: found by name).
  ContexteApplication(Dialogues& dialogues, const QString& racine, const QString& dossierBibliotheque = {});
  ContexteApplication(const ContexteApplication&) = delete;
  ContexteApplication& operator=(const ContexteApplication&) = delete;

  // The message boxes in use.
  Dialogues& dialogues;
  // The workspace: its root plays the program folder, its etc/ the Windows folder.
  EspaceTravail espace;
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
  // The card area: practitioner and Vitale cards, who is billing, the reader.
  EtatCartes cartes;
  // Card polling and busy flags (main window timers, card readings, login).
  EtatScrutation scrutation;
  // Settings loaded at start-up (ChargeParametres).
  ParametresCharges parametres;
};

}  // namespace velorand
