#pragma once
// The accounting program Lb2035's exchange files: lb2035.lb (receipts) and
// noemie.lb (insurer returns). One line layout for both (EcritureLb2035):
// nineteen comma-separated fields, text fields quoted and cut to their
// width, Windows-1252, CR LF. Every writer builds all the lines of one
// transfer first and appends them at once: the file with the transfer is
// written beside and renamed over, so the accounting program never imports
// half a sheet, even after a crash or a failure within the write. A file that
// is a link to the accounting program's own file, or that is not this user's,
// is appended to in place instead, and stays what it is: whole or not at all
// there too, through an undo journal beside it that the next writer applies.

#include "common/erreur.h"
#include "data/praticien_courant.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QFile;

namespace velorand {
struct ContexteApplication;
struct EspaceTravail;
class Decimal;
}  // namespace velorand

namespace velorand::payments::lb2035 {

// The accounting program holds its files or tables (its session is open).
constexpr int SessionOuverte = 3051;
// A table that cannot be updated (the version 6 tables are not readable here).
constexpr int TableNonModifiable = 3027;
// A path of the link settings that cannot be used: said as it is.
constexpr int CheminRefuse = 52;
// Another Velorand is writing the exchange file: a moment later it is free.
constexpr int EcritureEnCours = 70;

struct EcritureLb2035 {
  QString date;            // dd/mm/yy (receipts) or dd/mm/yyyy (returns, not cut)
  QString journal;         // "01" or "90"
  QString mode;            // "0", "1", "6", "7", "9"
  QString montant;         // already in the file's number form
  QString pourcentage;     // "100" or "0"
  QString libelle;
  QString piece;
  QString nature = QStringLiteral("A");
  QString rubrique;
  QString depassement = QStringLiteral("0.00");
  QString compte;
  QString tiers;           // trimmed, then cut
  QString quantite = QStringLiteral("1.0");
  QString zone14;
  QString banque;
  QString detaille;        // "T", "F" or empty
  QString zone17;
  QString dateencaissement;
  QString devise;          // "1" francs, "2" euros
};

// How fields 1, 16 and 18 are written, by the kind of line.
enum class GenreLigne {
  LigneUnique,         // single summary line of a sheet: 16 bare, 18 quoted
  ActeParLigneSaisie,  // 16 quoted, 18 nothing
  ActeParActe,         // 16 bare, 18 nothing
  Reglement,           // 16 quoted, 18 quoted
  ReglementNul,        // 16 bare, 18 quoted
  TiersPayant,         // 16 bare, 18 nothing
  RetourRSP,           // date bare, 16 quoted, 18 nothing (noemie.lb)
  Stockee,             // records of a stored invoice: 16 quoted, 18 nothing
  RecuPatientStockee,  // its patient receipt in grouped records: 16 quoted, 18 quoted
};

// The line without its line end, every field cut to its width. A double quote
// inside a text is written as an apostrophe (the format has no escape and
// the importer would split the field); a line break as a blank.
QString LigneLb2035(const EcritureLb2035& e, GenreLigne genre);

// "######0.00" with "." whatever the locale: -1850 gives "-18.50".
QString FormatMontant(qint64 centimes);
// "#####0.0" with ".": the value rounded half away to one decimal.
QString FormatQuantite(const Decimal& valeur);

// Piece of invoice n: "FSE" + n below 100000, else "F" + its last 7 digits.
QString PieceFSE(qint64 numero);

// The error of a transfer: its number and what failed, in French.
class ErreurLb2035 : public Erreur {
 public:
  using Erreur::Erreur;
};

// Maps a path of the settings ("C:\Lb2035\01\lb2035.lb") into the workspace.
// A drive-relative or relative path may not climb out of the workspace
// ("..\..\x"): ErreurLb2035 then. A POSIX absolute path is kept as typed.
QString CheminLocal(const EspaceTravail& espace, const QString& chemin);

// The receipts file as the settings name it: cherecettes ending with a
// backslash gets "lb2035.lb"; empty, the folder of chelien (its last 10
// characters dropped) + "lb2035.lb". Stored back into cherecettes.
// Empty chelien: empty result (no link). A chelien under 10 characters:
// ErreurLb2035 "Le chemin du lien Lb2035 n'est pas valide".
QString ResoudreCheminRecettes(ComptaPraticien& compta);

// The export-result guard: a receipts file whose last byte is 26 holds what
// the accounting program exported. The question of the guard; false on No.
// On Yes the file is deleted. Raises ErreurLb2035 when it cannot be read.
bool GardeResultatExport(ContexteApplication& ctx, const QString& chemin);

// Opens the exchange file `chemin` in `mode` and takes its lock, the one the
// accounting program holds while it imports the file. Held elsewhere: by
// another Velorand of this machine, ErreurLb2035 EcritureEnCours naming its
// process; else ErreurLb2035 3051 (naming the program when this machine
// runs it); any other failure, ErreurLb2035 75. Once locked, an in-place
// write a killed writer left unfinished is undone from its journal
// (".lb2035.lb-journal"): the file holds whole transfers only.
void VerrouillerEchange(QFile& f, const QString& chemin, QIODevice::OpenMode mode);

// The accounting program under Wine, or over a network file system, locks
// its files with POSIX byte-range locks rather than flock(): beside the flock
// lock, one of those is taken on the open file `fd` (shared to read, else
// exclusive). False when another process holds a conflicting one.
bool VerrouPosix(int fd, bool ecrire);

// Puts `apres` in the exchange file `f`, locked on `chemin`, which holds
// `avant`. A regular file of this user is replaced whole: written beside,
// synced, given the group and mode of the file it replaces and renamed over,
// so that it holds whole transfers at every instant; the temporaries that
// killed writers left beside it are removed first. A symbolic link (to the
// accounting program's own file), a file of another user or with other names,
// or one whose group or folder this user cannot keep, is rewritten where it
// stands: only its bytes after the common beginning of `avant` and `apres`
// (an append writes only the new lines), the old ones noted first in the
// journal beside it, which a folder closed to this user refuses. Any failure
// leaves the file as it was and raises ErreurLb2035 75.
void EcrireEchange(QFile& f, const QString& chemin, const QByteArray& avant, const QByteArray& apres);
// The same with `apres` already written and synced in `temporaire` (the
// removal's file): renamed over, or copied into the file and removed.
void RemplacerParTemporaire(QFile& f, const QString& chemin, const QString& temporaire, const QByteArray& avant,
                            const QByteArray& apres);

// Appends `lignes` (CR LF each) through EcrireEchange. A file held elsewhere
// gives the errors of VerrouillerEchange; any failure leaves the file as it
// was and raises ErreurLb2035.
void AjouterLignes(const QString& chemin, const QStringList& lignes);

// What one transfer appended: the exchange file and its lines.
struct AjoutLb2035 {
  QString chemin;
  QStringList lignes;
};

// Takes back what a transfer appended: the last place its lines stand in the
// file as one block of whole lines, under the file's lock. False when they
// are no longer there (the accounting program imported or changed the file
// meanwhile): the file is left alone. Raises ErreurLb2035 as AjouterLignes.
bool RetirerAjout(const AjoutLb2035& ajout);

// The messages of a failed transfer: 3051 "Une session d'LB2035 est ouverte !"
// with what it refuses (`refus`), a refused path of the settings by its own
// text, else "Lien Lb2035 Erreur n° ..."; and the event-log line with what failed.
void SignalerErreurLb2035(ContexteApplication& ctx, const Erreur& e,
                          const QString& refus = QStringLiteral("Fermer cette session pour comptabiliser des actes."));

// The payer label the accounting program books a tiers-payant amount under:
// "CPAM" unless a mask [options] parcodetpamoN (regime 2, caisse 3, centre 4;
// "?" in the caisse or centre part matches any character, the regime must
// be equal) gives [options] corcodetpamoN; the last matching mask wins.
QString LibelleCaisseTPLb2035(const QString& fichierini, const QString& regime, const QString& caisse,
                              const QString& centre);
// The complementary payer label: LibelleCaisseTPLb2035 when modegestion is 1, else "CPAM".
QString LibelleCaisseTPCompLb2035(const QString& fichierini, int modegestion, const QString& regime,
                                  const QString& caisse, const QString& centre);

}  // namespace velorand::payments::lb2035
