#pragma once
// The mailbox folders of the workspace and the small helpers every step of a
// transmission run shares: folder paths, the processing-error rows, a refused
// lot's invoices.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::transmission {

// Folders of a practitioner's mailbox, as CheminsBALPraticien numbers them.
enum class DossierBAL { Racine = 0, Praticien = 1, In = 2, Out = 3, Err = 4, Conv = 5, Div = 6 };

// The mailbox root ([general] balpath mapped into the workspace), ending with "/".
QString RacineBAL(ContexteApplication& ctx);
// CheminsBALPraticien: the folder `index` of the mailbox of `nofacturation`
// (its first 8 characters), ending with "/"; creates nothing.
QString CheminsBALPraticien(ContexteApplication& ctx, const QString& nofacturation, DossierBAL index);
// The billing number (noidentfac) of the current practitioner, who must have
// both a billing number and its key. None: the error box "Erreur grave :
// Impossible de récupérer l'identification de facturation du praticien en
// cours" and the empty text. A database error goes to the caller.
QString NoFacturationPraticienCourant(ContexteApplication& ctx);
// NumeroBAL: the first 8 characters of an emitter, the mailbox folder's name.
QString NumeroBAL(const QString& emetteur);
// True when an answer naming `emetteur` (an emitter identifier, or a longer
// text that ends with one) may act in mailbox `boite`: empty, one of the
// mailbox's own emitters, or in replacement mode the replaced practitioner,
// whose answers the reception asks for.
bool EmetteurDeLaBoite(ContexteApplication& ctx, const QString& boite, const QString& emetteur);
// LoginRSS: the account section of an emitter.
QString LoginRSS(const QString& emetteur);
// The mailbox folders under the root (names not ending in "OLD"), sorted.
QStringList BoitesAuxLettres(ContexteApplication& ctx);

// CreerBoitesAuxLettres: the root and, for every practitioner with an
// invoicing number, its folder and subfolders. On a folder it cannot make it
// shows "Impossible de créer le répertoire boite aux lettres '...'." and
// returns false; the program goes on.
bool CreerBoitesAuxLettres(ContexteApplication& ctx);

// What a run counts and keeps while it goes: its subject prefix, result and counters.
struct CompteursRun {
  QString prefixesujet;
  QString resultattransmission;
  bool transmissionok = true;
  int nblotsenvoyes = 0;     // lot rows sent by the senders
  int fichiersrecus = 0;     // received files applied and registered
  int nouvelleserreurs = 0;  // processing errors written
};

// One processing error (ERREURS_RSP) inside the caller's unit of work. lot: the
// lot's ENV_CODE (0: none), facture: 0 for a whole lot.
struct ErreurTraitement {
  qint32 facture = 0;
  qint32 lot = 0;
  QString libelle, remarques, codebal, nomfichier, cheminfichier;
};
// `run`: the run's counters (new processing errors), when a run is under way.
void CreerErreurTraitement(ContexteApplication& ctx, const ErreurTraitement& e, CompteursRun* run = nullptr);
// The same unless the lot already has an error of that label not yet dealt
// with: a failure met again at every run is told once. True when written.
bool CreerErreurTraitementUneFois(ContexteApplication& ctx, const ErreurTraitement& e, CompteursRun* run = nullptr);

// MarquerLotRefuse: every invoice of the lot acknowledged and refused.
void MarquerLotRefuse(ContexteApplication& ctx, qint32 lot);

}  // namespace velorand::transmission
