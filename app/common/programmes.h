#pragma once
// Programs, documents and windows. Programs start from a program path and an
// argument list, never through a shell, and are tracked by process id: only
// the programs this one started can be closed. Documents and web pages open
// with the desktop's handler (Bureau).

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <vector>

namespace velorand {

struct ContexteApplication;

// One entry of ou32_TabTaskList.
struct TacheFenetre {
  QString titre;
  QString classe;
};

// A program and its arguments.
struct Commande {
  QString programme;
  QStringList arguments;
  bool vide() const { return programme.trimmed().isEmpty(); }
};

// The programs this one started. Each is held by a process file descriptor,
// so a signal can never reach another process that took over its id. Leaving
// the program leaves them running.
class ProgrammesLances {
 public:
  ProgrammesLances() = default;
  ~ProgrammesLances();
  ProgrammesLances(const ProgrammesLances&) = delete;
  ProgrammesLances& operator=(const ProgrammesLances&) = delete;

  // Starts the program without waiting; `dossier` (may be empty) is its
  // working folder. Returns its process id, or -1 with the reason in `erreur`
  // (in French; the message that shows it names the program).
  qint64 Lancer(const Commande& commande, const QString& dossier, QString* erreur = nullptr);
  // Process ids of the started programs still running whose program file
  // name ends with `fin` (without regard to case).
  QList<qint64> Chercher(const QString& fin);
  bool EnCours(qint64 pid);
  // Whether a program started from this very program path still runs.
  bool Tourne(const QString& programme);
  // Asks the program to end (SIGTERM), then kills it when it is still there
  // after two seconds. True when it has ended.
  bool Terminer(qint64 pid);

 private:
  struct Lance {
    qint64 pid;
    int pidfd;
    QString programme;
  };
  void oublierTermines();
  std::vector<Lance> lances_;
};

// The message box that ExecuteFichier shows for a result: none for success
// (above 31) and for the results without a box.
struct BoiteMessage {
  QString titre;
  QString texte;
};
std::optional<BoiteMessage> MessageExecuteFichier(int resultat, const QString& programme, const QString& fichier);

// Opens `fichier` with `programme` (its only argument), or with the
// desktop's handler when programme is empty; failures show the box above.
// Returns the result (above 31 for success; 2 not found; 11 could not start;
// 31 no handler).
int ExecuteFichier(ContexteApplication& ctx, const QString& programme, const QString& fichier);

// The window list in ou32_TabTaskList form (entry 0 holds the loading message)
// from a buffer of "<#F>"-separated class and title texts.
QList<TacheFenetre> ListeTachesDepuisTampon(const QString& tampon);
// Reloads ctx.ou32_TabTaskList from the application's windows; returns the
// number of windows, 0 on failure (the list is then left as it was).
int ChargerListeTaches(ContexteApplication& ctx);

// Cuts the command to its program word (blanks trimmed, cut before the first
// blank) and returns the folder of that program (the text before its last
// separator, or the whole word). The process's current folder is not changed:
// a program is given its working folder when it starts.
QString ChangeRepertoireCourant(QString& commande);

// What LanceProgramme did.
enum class Lancement { Rien, Ramene, DejaOuvert, Lance, Echec };
// Brings back the first of the application's windows whose title contains
// `titre`; otherwise, unless a program this one started from the same path
// still runs (DejaOuvert: the desktop gives no way to raise another
// program's window, the caller says it), starts the program, in its own
// folder when changerdossier is true. Failures show "Une erreur s'est produite.".
Lancement LanceProgramme(ContexteApplication& ctx, const Commande& commande, const QString& titre, bool changerdossier,
                         int affichage);
// The status bar's words for a program already open.
QString TexteDejaOuvert(const Commande& commande);

// nom without ".exe": closes the application's window titled exactly nom.
// nom with ".exe": ends each program started by this one whose file name
// ends with nom (with or without its ".exe"); when one cannot be ended,
// starts `commande` instead; then shows `message` when it is not blank.
void FermeProgramme(ContexteApplication& ctx, const QString& nom, const Commande& commande, const QString& message);

// Starts the simulator named by [simulateur] program of the main INI.
// A failure to start raises Erreur 53.
void LanceSimulateur(ContexteApplication& ctx);

// The map-search page for an address typed by the user, the address encoded.
QUrl AdressePlan(const QString& adresse);
// The maker's site with the desktop's browser; no address, or no browser to
// open it, is told in a box.
void OuvrirSiteInternet(ContexteApplication& ctx);
void OuvrePlan(ContexteApplication& ctx, const QString& adresse);

}  // namespace velorand
