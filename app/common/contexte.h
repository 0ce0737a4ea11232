#pragma once
// The application context: the program's shared state in one object, created
// at start-up (a test makes a fresh one) and handed by reference to windows
// and logic. Each area adds its own members here (connections, card data,
// care-sheet data, the group array, settings loaded at start-up).

#include "acts/etat_actes.h"
#include "cards/cartes.h"
#include "sheet/etat_feuille.h"
#include "invoice/etat_factures.h"
#include "printing/etat_impression.h"
#include "records/etat_dossiers.h"
#include "caresheet/reglements/etat_reglements.h"
#include "rules/etat_complementaires.h"
#include "rules/etat_parcours.h"
#include "tla/etat_tla.h"
#include "transmission/etat_transmission.h"
#include "xmlimport/etat_importxml.h"
#include "acts/services_actes.h"
#include "caresheet/services_feuille.h"
#include "invoice/services_facturation.h"
#include "pricing/services_tarification.h"
#include "rules/services_regles.h"
#include "records/services_dossiers.h"
#include "tla/services_tla.h"
#include "transmission/services_transmission.h"
#include "common/dialogues.h"
#include "common/espace.h"
#include "common/etat_listes.h"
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
// orvosv32.ini) that belong to no one area; each area's own are in its part
// of the context.
struct ParametresCharges {
  QString nomfichierini = QStringLiteral("vlsoin.ini");  // the main INI as the command line named it
  QString fichiersesamini = QStringLiteral("sesam.ini");
  QString fichiersesamini2 = QStringLiteral("sesam.ini");
  int devisetarifs = 1;  // start-up forces euros unless [options] devisetrans says otherwise
  QString suffixeeuro;
  qint32 intervallecpssanscarte = 3000, intervallecpsaveccarte = 50000;
  qint32 intervallevitalesanscarte = 5000, intervallevitaleaveccarte = 50000;
  bool modetestDAZE = false;
  QString fichierinigeneral;
  qint32 agrementencours = 0;
  QString symboleeuro;
  int liencartebancaire = 0;
  bool modecentresante = false;  // health-centre mode: the CPS reading takes only centre cards
  QDate datealignementAMPI = QDate(2001, 1, 1);  // [options] datealignementampi, as the start-up took it
  // The drafts: main INI [general] gestionbrouillon; read by the beneficiary
  // choice, the sheet, the save. (The draft tables' prefix is the storage's:
  // invoice/stockage.h.)
  int brouillonsactifs = 0;
  // [RSS] test (the card reading proposes the test fund with it) and
  // [general] domainedefaut (the mail domain the sending and the beneficiary
  // choice's forcing default to).
  qint32 testRSS = 0;
  QString domainemessagerie;
  // The portable terminal is in use for the current practitioner: [general]
  // TLA not 0, read at start-up and again when a practitioner's options are
  // loaded, which clears it for the specialities that cannot use it. The
  // one flag every TLA reader looks at.
  bool tlaactif = false;
};

// Card polling and the busy flags that keep the card readings, the XML
// import and the login from stepping on each other (one UI thread: these
// guard against re-entry through yields, not against threads).
struct EtatScrutation {
  bool scrutationcps = false, scrutationvitale = false;  // polling allowed
  bool lecturecpsencours = false, lecturevitaleencours = false, importxmlencours = false;
  bool lecturecps2encours = false;  // the second (executant) card is being read
  bool lecturevitaledemandee = false;  // the Vitale reading was asked for explicitly
  bool lecturevitaleenregistrement = false;  // the save reads the card again: a card no longer there is forgotten
  bool modeimportxml = false;          // [general] gestionxml = 1
  bool choixsituationencours = false, choixbeneficiaireencours = false;
  bool reconstruirefeuille = false;    // lay the care sheet out again at the next CPS tick
  bool loginencours = false, loginaffiche = false, praticienlogin = false;
  bool transmissionencours = false;    // a transmission run is in progress
  qint32 compteurattenteconnexion = 0;  // seconds still to wait for a dial-up connection

  // The care sheet has the focus again (a window or a question over it has
  // closed): both pollings work, as the sheet's own focus lets them.
  void rendreALaFeuille() { scrutationcps = scrutationvitale = true; }
};

// What the lower areas ask of the higher ones, one struct per asking area,
// built once by the program (shell/programme/services_programme.h), which
// refuses to start with one missing. A test sets those it needs.
struct ServicesAires {
  caresheet::ServicesFeuille feuille;
  velorand::transmission::ServicesTransmission transmission;
  velorand::invoice::ServicesFacturation facturation;
  velorand::tla::ServicesTLA tla;
  velorand::records::ServicesDossiers dossiers;
  velorand::acts::ServicesAireActes actes;
  velorand::pricing::ServicesTarification tarification;
  velorand::rules::complementaires::ServicesRegles regles;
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
  // Each area's part of the state.
  cards::EtatCartes cartes;                      // practitioner and Vitale cards, who is billing, the reader
  sheet::EtatFeuille feuille;                    // the care sheet
  EtatFactures factures;                  // invoices and drafts
  caresheet::EtatReglements reglements;              // the payments of the sheet in entry
  rules::EtatComplementaires complementaires;    // complementary insurers, CMU, AME
  rules::EtatParcours parcours;                  // the care pathway of the sheet in entry
  EtatTransmission transmission;          // transmission runs
  EtatTLA tla;                            // the portable terminal
  EtatActes actes;                        // the CCAM reference: its base, the CCAM windows' context
  EtatImpression impression;              // the printer chosen for the run
  EtatDossiers dossiers;                  // the patient window's use and sheet flags
  EtatImportXml importxml;                // the care-sheet XML import: the last file's data record
  // The list definitions held for the run.
  EtatListes listes;
  // Card polling and busy flags (main window timers, card readings, login).
  EtatScrutation scrutation;
  // Settings loaded at start-up (ChargeParametres).
  ParametresCharges parametres;
  // What the lower areas ask of the higher ones.
  ServicesAires services;
};

}  // namespace velorand
