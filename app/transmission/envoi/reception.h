#pragma once
// Received files of the mailboxes' In and Err folders: each file not yet
// registered is processed by its kind in one unit of work that first adds its
// RECEPTION_ARL row; a file whose processing is rolled back stays unregistered
// and is read again at the next run. Acknowledgements, returns, service
// messages, opposition lists and normed files are applied only when the
// sender named by their companion (or the mail layer's private record) is
// trusted and vouched for by what the practice's mail server recorded
// ([ParamEnv] serveurauthentification: the name of its verdicts).

#include "transmission/envoi/boites.h"
#include "transmission/etats_lot.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::transmission {

enum class GenreFichier { ARL, RSP, REM, MES, FIC, VIR, OPP, ARP, CNV, XXX, Compagnon, Inconnu };
// The kind of a received file from the first three letters of its name.
GenreFichier GenreDe(const QString& nom);

// The sender of a companion, read in the section the file opens with and
// nowhere else: Emetteur of [Velorand] (written by the mail decoder from the
// parsed header) or FromAddr of [RSS_Message] (the health network's own
// report); the bare address (inside "<>" when a display name is there).
// Empty when the file opens otherwise or that section names none.
QString ExpediteurCompagnon(const QByteArray& contenu);
// "Nom <a@b.fr>" -> "a@b.fr"; an address alone unchanged; blanks removed.
QString AdresseNue(const QString& adresse);
// True when `domaine` is `domaineDefaut` or one of its sub-domains, one of
// `domainesEnvoi` or one of `domainesConfiance` (compared without case).
bool DomaineAccepte(const QString& domaine, const QString& domaineDefaut, const QStringList& domainesEnvoi,
                    const QStringList& domainesConfiance);
// A CNV sender is trusted when its bare address equals a whole entry of the
// ","/";" list, or its domain equals an entry "@domain"; never when empty.
bool EmetteurCNVDeConfiance(const QString& expediteur, const QString& liste);

// Why the announced sender `expediteur` of a companion is not vouched for,
// empty when it is: the envelope sender the practice's mail server recorded
// (ReturnPath) must be of its domain (or a sub-domain); and when `serveur`
// names the server, the topmost Authentication-Results (AuthResults1, the
// one the server adds; lower ones are the sender's text) must bear that name
// and pass DKIM (header.d / header.i) or SPF
// (smtp.mailfrom) for that domain. The reason names both addresses.
// `exigence`: why this workspace needs the server's verdict (ExigenceVerdict);
// with one, a verdict is required and an empty `serveur` is itself the
// reason, naming the setting to fill.
QString RaisonExpediteurNonGaranti(const QByteArray& compagnon, const QString& expediteur, const QString& serveur,
                                   const QString& exigence = {});

// A workspace made for the demo or the tests ([ParamEnv] espaceessai = 1,
// written by their workspace creation, never by a practice's): its insurers'
// peer and mail servers run on this machine.
bool EspaceEssai(ContexteApplication& ctx);
// Why received answers need the practice's server's verdict, empty when they
// do not: always, except in a demo or test workspace whose receiving servers
// are all on the loopback address. A practice that reads a remote mailbox
// through a local relay or tunnel has a loopback POP3 server, and its mail
// still comes from outside this machine.
QString ExigenceVerdict(bool espaceEssai, const QStringList& distants);
QString ExigenceVerdict(ContexteApplication& ctx);

// True when the POP3 server text of a mail account ("host", "host:port",
// "[v6]:port", "pop3s://host") is away from the loopback address: decided
// on the addresses the name resolves to (any other than loopback, or none,
// counts as away), never on the name's text.
bool ServeurReceptionDistant(const QString& serveur);
// The POP3 servers of the workspace's mail accounts (orvosv32.ini and
// rss.ini of the profile) that are away from the loopback address.
QStringList ServeursReceptionDistants(ContexteApplication& ctx);

// The kinds applied only once their sender is vouched for: acknowledgements,
// returns, service messages and opposition lists (normed files have a check
// of their own; delivery reports and set-aside messages only tell the user).
bool ExpediteurControle(GenreFichier genre);
// The mail layers' private record of the sender of a received file that no
// companion names: ".<name>.expediteur" beside it, opening as a companion.
QString CheminFicheExpediteur(const QString& chemin);

enum class VerdictExpediteur { Applicable, Attente };
struct ControleExpediteur {
  VerdictExpediteur verdict = VerdictExpediteur::Applicable;
  QString expediteur;  // the address read, when any
  QString raison;      // why the file waits
};
// The sender check of a received file of mailbox `boite` (a kind of
// ExpediteurControle): the sender its companion (ARL, RSP) or else its private
// record names, neither older than the file, must be of an accepted domain
// and vouched for (RaisonExpediteurNonGaranti), whatever GenererETx says.
ControleExpediteur ControlerExpediteur(ContexteApplication& ctx, const QString& boite, const QString& chemin,
                                       GenreFichier genre);

// The value of key `cle` of section `section` in INI-formed text (both without case).
QString ValeurIni(const QByteArray& contenu, const QString& section, const QString& cle);

// The serial numbers an opposition list holds, 20 characters, zero-padded.
QStringList NumerosOpposition(const QByteArray& contenu);

struct OptionsReception {
  bool interactif = true;
  // The run's counters; null: the calls count for themselves.
  CompteursRun* run = nullptr;
};

// The lots an acknowledgement or a service message refused since `depuis`
// (their reception), each told as "lot N° 12 (n° transmis 5, 1 facture(s)) :
// LOT REFUSE: FICHIER ILLISIBLE (type 1, code 1001)", oldest first.
QStringList LotsRefusesDepuis(ContexteApplication& ctx, const QDateTime& depuis);

// TraiterBALArrivee / TraiterBALErreurs: every mailbox's In / Err folder;
// `boite` non-empty: that mailbox only. The number of files registered.
int TraiterBALArrivee(ContexteApplication& ctx, const OptionsReception& options, const QString& boite = {});
int TraiterBALErreurs(ContexteApplication& ctx, const OptionsReception& options, const QString& boite = {});

// An RSP file is read by retours::TraiterFichierRSP inside the file's unit
// (its registration key as the returns' identrsp); a failure shows its
// message when interactive, rolls the unit back and is recorded once as a
// processing error; after the commit the file's payments go to the
// accounting program (retours::TransfererRetoursLb2035).
// The RECEPTION_ARL rows whose received file is gone, deleted by their keys
// inside the caller's unit of work: the rows of mailbox `codebal` (bound),
// or of every mailbox when it is empty. A row whose folder does not exist
// (an unmounted root, a mailbox folder gone) is kept, with an event-log line
// per folder: its file may only be out of reach. The number of rows deleted.
int SupprimerReceptionsFichiersAbsents(ContexteApplication& ctx, const QString& codebal);
// PurgerReceptionsFichiersAbsents: the same for the mailbox of `noidentfac`
// (its first 8 characters) in a unit of its own, before the run processes
// that mailbox. A failure is written to the event log; the run goes on.
void PurgerReceptionsFichiersAbsents(ContexteApplication& ctx, const QString& noidentfac);

// What a sent lot without acknowledgement becomes after `jours` days since
// its last sending and `envois` sendings: nullopt (stays sent) before
// `delai` days, then to send again while `envois` < `maximum`, else by hand.
std::optional<EtatDuLot> EtatApresDelaiSansARL(int jours, int envois, int delai, int maximum);
// TransTraiterLotsPraticienSansARL: applies that rule to the emitter's sent
// lots (state 3); a lot put to hand processing gets a processing error and
// its invoices refused. The number of lots moved.
int TransTraiterLotsPraticienSansARL(ContexteApplication& ctx, const QString& emetteur, CompteursRun* run = nullptr);

// TraiterFichiersConventions: the normed files waiting in the Conv folders,
// offered for import (question Yes/No when interactive); each imported file
// is kept as ".old". `importer` stands for frmimptab: its ResultatImportTable
// (1 imported, 0 the file waits). Unset: the file waits.
void TraiterFichiersConventions(ContexteApplication& ctx, bool interactif,
                                const std::function<int(const QString& chemin, int genre)>& importer = {});
// TraiterFichierNorme: the kind of a normed file (1 conventions, 2 regroupements), 0 when its structure is wrong.
int GenreFichierNorme(const QString& chemin);

}  // namespace velorand::transmission
