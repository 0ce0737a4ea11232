/*
 * Starts, finds and stops outside programs, and opens files and web pages through the desktop.
 * ProgrammesLances keeps a process descriptor for the programs it started and can still track; its
 * searches first drop those that have ended. LanceProgramme looks for an existing window, then for
 * a tracked process, and only then starts a copy. Window lists and URLs go through ctx.bureau,
 * which may be null, and failures reach the user through ctx.dialogues or, for the simulator, as
 * an Erreur.
 */
#include "common/programmes.h"

#include "common/bureau.h"
#include "common/contexte.h"
#include "common/erreur.h"
#include "common/fichiers.h"
#include "common/texte_ansi.h"
#include "common/profil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace velorand {
namespace {

const QString kSeparateur = QStringLiteral("<#F>");

// A pidfd stays tied to this one process, whereas the system may give a bare pid to another
// program once the first has ended. A negative result means that no descriptor was obtained.
int ouvrirPidfd(qint64 pid) { return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0u)); }

bool signaler(int pidfd, int signal) { return ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0u) == 0; }

// The descriptor becomes readable when the process has ended.
bool termine(int pidfd, int delaiMs) {
  // With a delay of 0 this only looks and does not wait. A poll error returns -1 and so counts as
  // still running.
  pollfd p{pidfd, POLLIN, 0};
  return ::poll(&p, 1, delaiMs) > 0;
}

bool programmeTrouvable(const QString& programme) {
  // A name with a slash is checked as a path; a bare name is searched for in the PATH.
  if (programme.contains(u'/')) return QFileInfo(programme).isFile();
  return !QStandardPaths::findExecutable(programme).isEmpty();
}

}  // namespace

// Only the descriptors are released; the programs go on running.
ProgrammesLances::~ProgrammesLances() {
  for (const Lance& l : lances_) ::close(l.pidfd);
}

qint64 ProgrammesLances::Lancer(const Commande& commande, const QString& dossier, QString* erreur) {
  QProcess p;
  p.setProgram(commande.programme.trimmed());
  p.setArguments(commande.arguments);
  if (!dossier.isEmpty()) p.setWorkingDirectory(dossier);
  // With the null device as input, the program reads end of file at once instead of waiting on
  // this program's input.
  p.setStandardInputFile(QProcess::nullDevice());
  qint64 pid = -1;
  if (!p.startDetached(&pid) || pid <= 0) {
    if (erreur) *erreur = TexteErreurProcessus(p.error(), p.errorString());
    return -1;
  }
  const int fd = ouvrirPidfd(pid);
  if (fd < 0) return pid;  // already ended: nothing left to track
  // The trimmed name is what Chercher and Tourne compare with later; the arguments are not kept.
  lances_.push_back({pid, fd, commande.programme.trimmed()});
  return pid;
}

void ProgrammesLances::oublierTermines() {
  // The predicate closes the descriptor of an entry just before that entry is removed, so none is
  // leaked or closed twice.
  std::erase_if(lances_, [](const Lance& l) {
    if (!termine(l.pidfd, 0)) return false;
    ::close(l.pidfd);
    return true;
  });
}

// Compares the end of the file name without case: "simul" finds "/opt/VL_Simul". An empty fin
// matches all tracked programs.
QList<qint64> ProgrammesLances::Chercher(const QString& fin) {
  oublierTermines();
  QList<qint64> pids;
  const QString f = fin.toLower();
  for (const Lance& l : lances_)
    if (QFileInfo(l.programme).fileName().toLower().endsWith(f)) pids << l.pid;
  return pids;
}

bool ProgrammesLances::EnCours(qint64 pid) {
  oublierTermines();
  return std::any_of(lances_.begin(), lances_.end(), [pid](const Lance& l) { return l.pid == pid; });
}

// The match is exact, with case and path, but ignores arguments: the same program started on
// another file counts as running.
bool ProgrammesLances::Tourne(const QString& programme) {
  oublierTermines();
  const QString p = programme.trimmed();
  return std::any_of(lances_.begin(), lances_.end(), [&p](const Lance& l) { return l.programme == p; });
}

// Asks with SIGTERM, then forces with SIGKILL, waiting up to 2 seconds after each, so the caller
// can be blocked for about 4 seconds. An unknown pid gives false. A process that survives both
// stays in the list with its descriptor open, so a later call can try again.
bool ProgrammesLances::Terminer(qint64 pid) {
  auto it = std::find_if(lances_.begin(), lances_.end(), [pid](const Lance& l) { return l.pid == pid; });
  if (it == lances_.end()) return false;
  bool fini = termine(it->pidfd, 0);
  if (!fini && signaler(it->pidfd, SIGTERM)) fini = termine(it->pidfd, 2000);
  if (!fini && signaler(it->pidfd, SIGKILL)) fini = termine(it->pidfd, 2000);
  if (fini) {
    ::close(it->pidfd);
    lances_.erase(it);
  }
  return fini;
}

std::optional<BoiteMessage> MessageExecuteFichier(int resultat, const QString& programme, const QString& fichier) {
  QString ligne;
  switch (resultat) {
    case 0: ligne = QStringLiteral("Mémoire saturée."); break;
    case 2: ligne = QStringLiteral("Fichier exécutable non trouvé."); break;
    case 3: ligne = QStringLiteral("Chemin invalide"); break;
    // These codes still produce a box, with its title and first line but no explanation.
    case 5: case 6: case 12: case 13: break;
    case 8: case 14: ligne = QStringLiteral("Le fichier exécutable est inconnu."); break;
    case 10: ligne = QStringLiteral("Mauvaise version de windows "); break;
    case 11: ligne = QStringLiteral("Le fichier exécutable est invalide."); break;
    case 15: ligne = QStringLiteral("Mauvaise version de windows (Real-mode)."); break;
    case 16: ligne = QStringLiteral("Le fichier exécutable est déjà ouvert."); break;
    case 19: ligne = QStringLiteral("Le fichier exécutable est compressé."); break;
    case 20: ligne = QStringLiteral("DLL invalide."); break;
    case 21: ligne = QStringLiteral("Cette application fonctionne sous MS.Windows 32 bit."); break;
    case 31: ligne = QStringLiteral("Ces deux fichiers ne sont pas associés."); break;
    // Any code outside the table, such as the 33 that ExecuteFichier uses for success, means there
    // is nothing to show.
    default: return std::nullopt;
  }
  BoiteMessage b{QStringLiteral("Attention  Erreur n° ") + QString::number(resultat),
                 QStringLiteral("Erreur lors du shell de ") + programme + u' ' + fichier + QStringLiteral(" !")};
  if (!ligne.isEmpty()) b.texte += QStringLiteral("\r\n") + ligne;
  return b;
}

// With a program name, the file becomes its only argument; without one, the desktop chooses the
// application for the file. Both ways end in a code that MessageExecuteFichier turns into a box or
// into nothing, and the caller receives the same code.
int ExecuteFichier(ContexteApplication& ctx, const QString& programme, const QString& fichier) {
  constexpr int kSucces = 33, kIntrouvable = 2, kInvalide = 11, kNonAssocie = 31;
  int resultat = kSucces;
  if (!programme.isEmpty()) {
    QStringList arguments;
    if (!fichier.isEmpty()) arguments << fichier;
    // Tested before the launch so that a missing program (2) is told apart from one that is found
    // but does not start (11).
    if (!programmeTrouvable(programme))
      resultat = kIntrouvable;
    else if (ctx.programmesLances.Lancer({programme, arguments}, ctx.espace.racine) < 0)
      resultat = kInvalide;
  } else if (!QFileInfo::exists(fichier)) {
    resultat = kIntrouvable;
  } else if (!ctx.bureau || !ctx.bureau->OuvrirUrl(QUrl::fromLocalFile(QFileInfo(fichier).absoluteFilePath()))) {
    resultat = kNonAssocie;
  }
  if (const auto boite = MessageExecuteFichier(resultat, programme, fichier))
    ctx.dialogues.message(boite->titre, boite->texte, Dialogues::Icone::Critique, Dialogues::Boutons::Ok);
  return resultat;
}

// Pieces between separators alternate, class then title: "<#F>A<#F>T1<#F>B<#F>T2<#F>" gives T1
// with class A at index 1 and T2 with class B at index 2. A class with no title after it is
// dropped.
QList<TacheFenetre> ListeTachesDepuisTampon(const QString& tampon) {
  // Index 0 is kept for the summary message, so windows are numbered from 1.
  QList<TacheFenetre> liste(1);
  qsizetype debut = tampon.indexOf(kSeparateur);
  bool classeLue = false;
  QString classe;
  while (debut >= 0) {
    debut += kSeparateur.size();
    const qsizetype suivant = tampon.indexOf(kSeparateur, debut);
    if (suivant < 0) break;  // text after the final separator
    const QString texte = tampon.mid(debut, suivant - debut);
    if (!classeLue) {
      classe = texte;
    } else {
      liste.append({texte, classe});
    }
    classeLue = !classeLue;
    // The separator that closes one piece also opens the next; the top of the loop steps over it.
    debut = suivant;
  }
  const QString message = QStringLiteral("La liste des taches a été chargée de ou32_TabTaskList(1) à ou32_TabTaskList(") +
                          QString::number(liste.size() - 1) + u')';
  liste[0] = {message, message};
  return liste;
}

// Returns the number of windows. Without a desktop, or when it reports an error, the previous list
// stays as it was; a buffer without separators resets it to the single entry 0.
int ChargerListeTaches(ContexteApplication& ctx) {
  QString tampon;
  if (!ctx.bureau || ctx.bureau->ListeFenetres(tampon) < 0) return 0;
  if (!tampon.contains(kSeparateur)) {
    ctx.ou32_TabTaskList = QList<TacheFenetre>(1);
    return 0;
  }
  ctx.ou32_TabTaskList = ListeTachesDepuisTampon(tampon);
  return static_cast<int>(ctx.ou32_TabTaskList.size() - 1);
}

// Changes its argument as well as returning a value: "/opt/vl/prog -x" is cut to "/opt/vl/prog"
// and "/opt/vl" is returned. Without a slash or backslash, the word itself comes back.
QString ChangeRepertoireCourant(QString& commande) {
  commande = commande.trimmed();
  const qsizetype blanc = commande.indexOf(u' ');
  if (blanc >= 0) commande.truncate(blanc);
  const qsizetype separateur = std::max(commande.lastIndexOf(u'\\'), commande.lastIndexOf(u'/'));
  return separateur < 0 ? commande : commande.left(separateur);
}

Lancement LanceProgramme(ContexteApplication& ctx, const Commande& commande, const QString& titre, bool changerdossier,
                         int affichage) {
  if (commande.vide()) return Lancement::Rien;
  const auto echec = [&] {
    ctx.dialogues.message(QStringLiteral("Attention"),
                          QStringLiteral("Une erreur s'est produite.\r\nChargement de ") + commande.programme +
                              QStringLiteral(" annulée."),
                          Dialogues::Icone::Exclamation, Dialogues::Boutons::Ok);
  };
  ChargerListeTaches(ctx);
  // Entry 0 is the summary message, not a window. The first title containing titre decides: if
  // that window cannot be brought forward, the call ends in Echec rather than starting a second
  // copy. An empty titre matches the first window listed.
  for (qsizetype i = 1; i < ctx.ou32_TabTaskList.size(); ++i) {
    const TacheFenetre& t = ctx.ou32_TabTaskList[i];
    if (!t.titre.contains(titre)) continue;
    if (ctx.bureau && ctx.bureau->RamenerFenetre(t.classe.trimmed(), t.titre.trimmed(), affichage))
      return Lancement::Ramene;
    echec();
    return Lancement::Echec;
  }
  // Its own windows are not in the list: a second copy would work on the same files.
  if (ctx.programmesLances.Tourne(commande.programme)) return Lancement::DejaOuvert;
  QString dossier;
  if (changerdossier) {
    // A copy, because ChangeRepertoireCourant cuts the text it is given and the launch below needs
    // the whole program name.
    QString mot = commande.programme;
    dossier = ChangeRepertoireCourant(mot);
    if (!QFileInfo(dossier).isDir()) {
      echec();
      dossier.clear();
    }
  }
  if (ctx.programmesLances.Lancer(commande, dossier) < 0) {
    echec();
    return Lancement::Echec;
  }
  return Lancement::Lance;
}

QString TexteDejaOuvert(const Commande& commande) {
  return QStringLiteral("Le programme %1 est déjà ouvert : utilisez sa fenêtre.")
      .arg(QFileInfo(commande.programme.trimmed()).fileName());
}

// A name without ".exe" is taken as a window title and left to the desktop. Otherwise the programs
// started from here are searched by file name, and the message is shown once for each one handled.
void FermeProgramme(ContexteApplication& ctx, const QString& nom, const Commande& commande, const QString& message) {
  const QString n = nom.toLower();
  if (!n.contains(QStringLiteral(".exe"))) {
    if (ctx.bureau) ctx.bureau->FermerFenetre(nom);
    return;
  }
  if (nom.isEmpty()) return;
  QList<qint64> pids = ctx.programmesLances.Chercher(n);
  if (n.endsWith(QStringLiteral(".exe"))) {
    // The name is also tried without its suffix, so "vl_simul.exe" finds a program started as
    // "VL_Simul".
    for (qint64 pid : ctx.programmesLances.Chercher(n.chopped(4)))
      if (!pids.contains(pid)) pids << pid;
  }
  for (qint64 pid : pids) {
    bool fait = ctx.programmesLances.Terminer(pid);
    // When the process cannot be ended, the given command is run instead. Success then means that
    // this command started, not that the program has closed.
    if (!fait && !commande.vide()) fait = ctx.programmesLances.Lancer(commande, {}) > 0;
    if (fait && !message.trimmed().isEmpty())
      ctx.dialogues.message(QStringLiteral("Velorand"), message, Dialogues::Icone::Information, Dialogues::Boutons::Ok);
  }
}

void LanceSimulateur(ContexteApplication& ctx) {
  const QString defaut = QDir(ctx.espace.racine).filePath(QStringLiteral("VL_Simul"));
  const QString ligne = LireTexte(ctx.fichierinilocal, "simulateur", "program", defaut, 201);
  // Split into words the way a command line is written; no shell runs it.
  QStringList mots = QProcess::splitCommand(ligne);
  QString erreur;
  // The empty test must come first, since takeFirst needs an element. Braces evaluate from left to
  // right, so the program name is already out of mots when the rest is passed as arguments.
  if (mots.isEmpty() || ctx.programmesLances.Lancer({mots.takeFirst(), mots}, {}, &erreur) < 0)
    throw Erreur(numeros::FichierIntrouvable, QStringLiteral("Fichier introuvable"));
}

QUrl AdressePlan(const QString& adresse) {
  // The address is encoded as a whole before it joins the query, so an "&" or "#" in it cannot end
  // the search text: "A&B" becomes "A%26B". fromEncoded then takes those escapes as they are.
  return QUrl::fromEncoded(QByteArrayLiteral("https://www.openstreetmap.org/search?query=") +
                               QUrl::toPercentEncoding(adresse),
                           QUrl::StrictMode);
}

void OuvrirSiteInternet(ContexteApplication& ctx) {
  const QString adresse = ctx.adressesiteinternet.trimmed();
  if (adresse.isEmpty()) {
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("Aucune adresse de site internet n'est renseignée ([general] siteinternet)."),
                          Dialogues::Icone::Exclamation);
    return;
  }
  // fromUserInput completes an address typed without a scheme. A missing desktop and a failed
  // opening lead to the same message below.
  if (ctx.bureau && ctx.bureau->OuvrirUrl(QUrl::fromUserInput(adresse))) return;
  ctx.dialogues.message(QStringLiteral("Velorand"),
                        QStringLiteral("Le site internet %1 n'a pas pu être ouvert : aucun navigateur internet n'est "
                                       "disponible sur ce poste pour l'afficher.")
                            .arg(adresse),
                        Dialogues::Icone::Exclamation);
}

void OuvrePlan(ContexteApplication& ctx, const QString& adresse) {
  if (ctx.bureau) ctx.bureau->OuvrirUrl(AdressePlan(adresse));
}

}  // namespace velorand
