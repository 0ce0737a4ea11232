#pragma once
// The states of a lot (ENVOI_LOT.ENV_ETAT) and the moves allowed between
// them, in one table with the states those moves give the lot's invoices
// (invoice/stockage.h):
// the lot building creates lots in state 1 and takes signed invoices out of
// "no lot"; every other writer of ENV_ETAT asks here whether its move holds.

#include "invoice/stockage.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace velorand::transmission {

enum class EtatDuLot : int {
  AEnvoyerAncien = 0,  // to send (older rows)
  AEnvoyer = 1,        // to send, also to send again
  Differe = 2,
  Envoye = 3,
  Acquitte = 4,        // ENV_ACCEPTE tells accepted or refused
  Empaquete = 5,
  ATraiterMain = 6,
  TraiteMain = 7
};

// The answer of EtatLot (liste_fs.h) when no row is found, the state is outside 0 to 7, or on any error.
constexpr int EtatLotInconnu = 99;

// The state a stored ENV_ETAT value gives; nullopt outside 0 to 7 (Null included).
std::optional<EtatDuLot> EtatLotDe(const QVariant& valeur);

// An interrupted sending: a packed lot (state 5) that still holds the mark
// its sender writes before handing the message over (ENV_DEBUT_ENVOI_SUJET,
// cleared when the sending is recorded). Not a state of its own, so stored
// rows and other workstations keep reading 0 to 7.
bool EnvoiInterrompu(const QVariant& etat, const QVariant& debutEnvoiSujet);

// Who moves a lot.
enum class Acteur {
  Construction,      // lot building: a new lot
  Empaquetage,       // packing
  Envoi,             // the senders
  TraitementARL,     // acknowledgement processing
  ARLTardif,         // an acknowledgement come late for a lot never acknowledged
  SansARL,           // sent lots without acknowledgement after the delay
  CommandeBoite,     // mailbox commands (defer, reactivate, refuse, accept, end of manual processing)
  SequenceCachee     // the mailbox's hidden key sequences: any state to 1, 2, 4 or 6
};

// One table of the lot moves and of the state each move gives the lot's
// invoices (invoice::EtatDe of their flags), so that the lot and invoice
// states move together in one place.
struct MouvementLot {
  Acteur acteur;
  std::vector<int> de;  // states a lot may leave (-1: no lot yet; empty: any state)
  EtatDuLot vers;
  std::optional<bool> accepte;  // for an acknowledgement: accepted or refused
  std::optional<invoice::EtatFacture> factures;  // the invoices' state after; nullopt: unchanged
};
const std::vector<MouvementLot>& MouvementsLot();

// True when `acteur` may move a lot from `de` (nullopt: no lot yet) to `vers`.
bool PassageLotPermis(Acteur acteur, std::optional<EtatDuLot> de, EtatDuLot vers);
// The state the lot's invoices take with that move (nullopt: they keep theirs).
std::optional<invoice::EtatFacture> EtatFacturesApres(Acteur acteur, EtatDuLot vers, bool accepte = true);

// An invoice may be put into a new lot: signed, not cancelled, of type E, I,
// S or G, in no lot. SDES_NO_LOT Null counts as no lot.
bool FactureMettableEnLot(const invoice::DrapeauxFacture& d, const QString& typefse, const QVariant& nolot);

// The one command of the preparation window on a stored invoice (bDelete,
// bTLA8): what it does follows from the invoice's flags.
enum class CasFacture {
  ImprimerTraitee,   // cancelled and processed by hand: the print offer only
  TraitementManuel,  // cancelled, to process by hand: print offer, then the end of the processing
  Restaurer,         // cancelled
  Annuler,           // signed
  Supprimer          // not signed
};
CasFacture CasDe(const invoice::DrapeauxFacture& d);

// A refused invoice of an acknowledged lot (state 4) with none of the
// cancelled, accepted and hand-processing flags: the command first marks it
// cancelled and to process by hand.
bool RefuseeAMarquer(const invoice::DrapeauxFacture& d, int etatLot);

// One move of the command, in the same table as the lot moves: the case it
// starts from, the caption the command shows there, the flags the invoice
// (and its associated FSE or DRE, `paire`) has after it; `supprimee`: the
// rows are gone.
struct MouvementFacture {
  CasFacture cas;
  const char* legende;
  std::optional<bool> annulee, atraiterman, traiteman;
  bool paire = false;
  bool supprimee = false;
};
const std::vector<MouvementFacture>& MouvementsFacture();
const MouvementFacture& MouvementDe(CasFacture cas);
// The flags after the move of `cas` (a deleted invoice keeps the ones given).
invoice::DrapeauxFacture DrapeauxApres(CasFacture cas, invoice::DrapeauxFacture d);

}  // namespace velorand::transmission
