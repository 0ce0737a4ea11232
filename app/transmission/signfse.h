#pragma once
// The preparation window SignFSE as a model and a controller, without any
// widget: the list and its marks, the grid selection, the command states
// and captions, the reload request, and the handlers of the list and of the
// commands. The Qt window binds its widgets to the model and calls the
// handlers; tests drive the controller on a seeded base.

#include "transmission/liste_fs.h"
#include "transmission/lots.h"
#include "transmission/suppression_facture.h"
#include "tla/chargement_tla.h"
#include "transmission/etat_transmission.h"

#include <QMap>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::transmission {

// A command button: enabled and caption.
struct EtatBouton {
  bool actif = true;
  QString legende;
};

struct ModeleSignFSE {
  FiltresListe filtres;
  ListeFS liste;
  std::vector<bool> marques;  // mark of grid row n at index n - 1
  QString titre;
  // The grid selection: rows from 1, columns 0 to 7.
  int selStartRow = 1, selStartCol = 1, selEndCol = 1;
  bool listeARecharger = false;
  int versionTLA = 0;  // 1: a 1.3x terminal is connected, 3: 1.40, 0: not determined
  QString tampontouches;  // the grid's last typed characters, at most 9
  // bAuto, bRien, bSigner, bEnvoi, bImpARL, bTrans, bARL, bDelete, bTLA1 to bTLA8.
  QMap<QString, EtatBouton> boutons;
  int selectionPraticien = 0;  // entry of comboPrat; 0: "(Tous)"
  QList<PraticienListe> praticiens;
  // The window's life: no tab click is served before the first tick; a tab
  // change asks the tick to run the automatic selection of the new tab.
  bool fenetrePrete = false, selectionAutoAFaire = false;
  int selectionAuto = 1;  // [signfse] selectauto as read at load
  // The default boxes of each tab were applied during this opening.
  bool filtresPdTCharges = false, filtresTLACharges = false;
  qint32 praticienDefaut = 0;  // [signfse] PraticienDef
  // The week's news page was reported missing: a completed navigation does
  // not show the news panel.
  bool actualitesAbsentes = false;
  // 0: the PdT tab, 1: the TLA tab. Before a change of tab, the tab left.
  int ongletCourant = 0;
};

// What the controller needs from the neighbouring areas (the portable
// terminal's practitioner check, the invoice description, the PIN window).
struct VoisinsSignFSE {
  // TLA_PraticienAutorise(idps, no terminal check, no identification): 0, 1 or 2.
  std::function<int(qint32 idps)> praticienAutoriseTLA;
  // The text description of a stored invoice (its own modal window).
  std::function<void(qint32 code)> decrireFacture;
  // TLA_VerifierCPS: false stops the preparation.
  std::function<bool()> verifierCPS;
  // The PIN window of the lot building; nullopt when cancelled.
  std::function<std::optional<QString>()> demanderCodePorteur;
  // VisualiserFacture: the acknowledgement view of an invoice (its own modal window).
  std::function<void(qint32 code)> visualiserFacture;
  // The automatic selection of the TLA tab (the click of bTLA1); empty:
  // the controller's own SelectionAutoTLA.
  std::function<void()> selectionAutoTLA;
  // The print offer's printing and the accounting removals of bDelete.
  ServicesSuppressionFacture suppression;
  // The connected terminal (identification, version, practitioner level,
  // serial number); empty members: the terminal area's routines.
  tla::OperationsTerminal terminal;
  // TLA_CPSPresente: 0 usable, -1 no card, -2 no valid PIN.
  std::function<int()> cpsPresente;
  // The terminal area's return of visit, beneficiary unloading and report.
  std::function<void(qint32 idps, const QString& identification, const QString& serie)> retourVisite,
      dechargerBeneficiaires;
  std::function<void()> afficherInformations;
};

class ControleurSignFSE {
 public:
  ControleurSignFSE(ContexteApplication& ctx, ModeleSignFSE& modele, VoisinsSignFSE voisins = {});

  // LoadFS: the list again from the filters; every mark cleared.
  void LoadFS();
  // The record of grid row n (from 1), or null beyond the list.
  const QSqlRecord* Ligne(int n) const;
  // The invoice numbers of the marked rows, in grid order.
  QList<qint32> Marquees() const;

  // Click on the grid at (row, column).
  void ClicGrille(int ligne, int colonne);
  void DoubleClicGrille();
  void ToucheGrille(QChar caractere);
  void SelectionAuto();
  void ToutDeselectionner();
  // bSigner: true when it signed (a reload is then requested).
  bool Signer();
  // bEnvoi: the preparation; false when TLA_VerifierCPS refused.
  bool Preparer();
  // The tick of Timer1.
  void Tick();
  // bARL: the acknowledgement view of the selected invoice.
  void VisualiserARL();
  // bDelete and bTLA8: delete, cancel, restore or process by hand the
  // selected invoice; the list is reloaded when rows were written.
  void SupprimerFacture();

  // ChargerSelectionsDefaut: the default boxes of the selected tab, once per
  // opening and tab, then PraticienDef. True when the boxes were set (a
  // reload is then requested).
  bool ChargerSelectionsDefaut();
  // After the default-filter dialog, whatever closed it: both tabs take
  // their stored defaults again, the selected one at once.
  bool ApresParamSelections();
  // Click of comboPrat: entry 0 is "(Tous)".
  void ChoisirPraticien(int entree);
  // The change of a filter box or search box.
  void FiltreModifie() { m_.listeARecharger = true; }
  // The window's unload: the next opening applies the default filters again.
  void Decharger();

  void ActualiserBoutons(bool ligne);
  int maxfseparlot = MaxFSEParLotDefaut;

  // The change of tab, its first part: nothing before the window is ready
  // (false); else the settings of the tab left (`courants`) are saved, the
  // tab entered becomes current and, for the TLA tab, the connected
  // terminal's kind is determined. `aRemettre` gets the saved settings of
  // the tab entered, when it has some.
  bool ChangerOnglet(bool versTLA, const FiltresOnglet& courants, std::optional<FiltresOnglet>& aRemettre);
  // Its end, once the controls hold the tab's settings: the defaults of the
  // tab, a reload and its automatic selection at once.
  void TerminerChangementOnglet();
  // "&Fermer": nothing is put back at the next opening.
  void OublierFiltresOnglets();
  // bTLA1: marks every invoice still to load or reload that is not
  // cancelled (with a 1.3x terminal, FSE alone only).
  void SelectionAutoTLA();
  // bTLA3, bTLA5, bTLA7.
  void RetourVisite();
  void DechargerBeneficiaires();
  void InformationsTLA();
  // bTLA4 and bTLA6: the marked invoices into the terminal or its simulator.
  void ChargerTLA();
  void ChargerSimulateur();

 private:
  bool Preparable(const QSqlRecord& r) const;
  QList<QSqlRecord> LignesMarquees() const;
  // The chosen practitioner's row (nullopt for "(Tous)").
  std::optional<PraticienListe> PraticienChoisi() const;
  bool CasTerminal(const QSqlRecord& r) const;
  void Marquer(int ligne, bool marque);

  ContexteApplication& ctx_;
  ModeleSignFSE& m_;
  VoisinsSignFSE voisins_;
};

// Invoices of the current practitioner stored and left unsigned (a stop
// between the store and the signing): offered for signing, each signed on
// Yes. True when none is left unsigned.
bool ProposerSignatureNonSignees(ContexteApplication& ctx);

// The names of the PdT and TLA commands, in place order.
QStringList BoutonsPdT();
QStringList BoutonsTLA();

// "Délai de transmission atteint (...)" and its second line for the limit (3 or 8 days).
QString TexteDelaiAtteint(int limite);

// The hidden key sequence of the grid (compared in capitals).
inline constexpr const char* SequenceAnnulation = "/TORNADE*";

// The news page's week of `jour`: weeks begin on Sunday and week 1 holds
// 1 January. The page address takes the year and the week without a leading
// zero ("20075"); the seen-week key [actualites] dejavu is written and
// compared with two digits ("200705"), as the news window writes it, so that
// weeks 1 to 9 are not taken for earlier than a week already seen.
int SemaineActualites(const QDate& jour);
QString TexteSemaineAdresse(const QDate& jour);
QString CleSemaineDejavu(const QDate& jour);
// The news page is to be opened: [actualites] aucune is not 1 and the week's
// key is above dejavu.
bool ActualitesAOuvrir(const QDate& jour, long aucune, const QString& dejavu);

// The date search box: its text after a change (ddmmyyyy or ddmmyy forming a
// date become dd/mm/yyyy), and whether it shows a date (drawn in the window
// text colour, red otherwise).
QString FormaterDateFiltre(const QString& texte);
bool DateFiltreValide(const QString& texte);
// A key typed in a search box: the French digit row read as digits; in the
// date box the date stepping keys then change the text (the key comes back 0,
// swallowed) when it holds a date.
int ToucheRecherche(int code, bool paveNumerique);
int ToucheDate(QString& texte, int code, bool paveNumerique);

// The address of the week's news page: [actualites] adresse (a base address;
// empty, the default: no page), the year-and-week text and ".htm".
QString AdresseActualites(const QString& ini, const QDate& jour);
// The news panel's "Fermer": "Ne plus afficher cette information" writes the
// week into dejavu, "Ne plus afficher aucune information" writes aucune = 1.
void FermerActualites(const QString& ini, const QDate& jour, bool cetteInformation, bool aucuneInformation);

// Marks the invoice and its associated FSE or DRE cancelled in one unit of
// work, with a journal line naming the invoice.
void AnnulerFactureEtAssociee(ContexteApplication& ctx, qint32 code);

}  // namespace velorand::transmission
