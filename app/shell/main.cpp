// The program velorand: velorand [main INI], or velorand --nouvel-espace
// [folder] [--repdll folder] to make a practice's workspace (shell/nouvel_espace.h). The workspace is the folder
// above the main INI's etc/ folder, else the default one ($VELORAND_WORKSPACE,
// else ~/.local/share/velorand). The context holds it for the whole program;
// the service library learns it from the environment. With VELORAND_DIALOGUES
// set, a script answers the questions. A second run on a workspace already
// open says so and ends.

#include "common/bureau_qt.h"
#include "common/memoire_privee.h"
#include "common/dialogues_qt.h"
#include "common/fenetre_journal.h"
#include "common/sablier_qt.h"
#include "shell/demarrage.h"
#include "shell/verrou_espace.h"
#include "shell/fenetres/application.h"
#include "shell/nouvel_espace.h"
#include "shell/programme/fenetres_programme.h"
#include "shell/script_reponses.h"

#include "velorand/workspace.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The workspace of a run, decided here once: the folder whose etc/ holds the
// main INI of the command line, else the default one (velorand/workspace.h).
QString racineEspace(const QString& ligneCommande) {
  if (!ligneCommande.isEmpty()) {
    const QDir dossier = QFileInfo(ligneCommande).absoluteDir();
    if (dossier.dirName() == QLatin1String("etc")) return QFileInfo(dossier.absolutePath()).absolutePath();
  }
  return QFile::decodeName(QByteArray::fromStdString(velorand::workspace::root()));
}

}  // namespace

int main(int argc, char** argv) {
  // The PIN typed and the passwords read pass through this process's memory:
  // no core file of it, no debugger of the same user.
  if (!velorand::RefuserVidagesMemoire())
    std::fprintf(stderr, "Velorand : les vidages mémoire du programme n'ont pas pu être désactivés : %s\n",
                 std::strerror(errno));
  // Made without a window: the command runs from a terminal or a script.
  if (argc > 1 && std::strcmp(argv[1], velorand::shell::kOptionNouvelEspace) == 0) {
    QCoreApplication application(argc, argv);
    return velorand::shell::CommandeNouvelEspace(QCoreApplication::arguments().mid(2));
  }
  // --help prints the usage: it is not a settings file's path.
  if (argc > 1 && velorand::shell::EstOptionAide(argv[1])) return velorand::shell::CommandeAide();
  velorand::shell::ApplicationVelorand application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velorand"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/velorand/velorand.png")));
  velorand::shell::ChargerTraductionsQt();
  velorand::InstallerSablierQt();

  // The whole command line, as the program was given it.
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  const QString ligneCommande = arguments.join(QLatin1Char(' '));

  const QString racine = racineEspace(ligneCommande);
  // The service library (another deliverable) finds the workspace through it.
  setenv("VELORAND_WORKSPACE", QFile::encodeName(racine).constData(), 1);
  // Bases, logs, traces and mail of the workspace: its user's only.
  if (!velorand::workspace::makePrivate())
    std::fprintf(stderr, "Velorand : l'espace de travail %s n'a pas pu être réservé à l'utilisateur\n",
                 QFile::encodeName(racine).constData());

  std::unique_ptr<velorand::shell::ScriptReponses> script = velorand::shell::ScriptReponses::depuisEnvironnement();
  velorand::DialoguesQt dialoguesQt;
  velorand::Dialogues& dialogues = script ? static_cast<velorand::Dialogues&>(*script) : dialoguesQt;

  // One run per workspace: two would share its card reader, its mailboxes
  // and its timers. The lock of a run that crashed went with its process.
  const velorand::shell::VerrouEspace verrou(racine);
  if (verrou.autreExecution()) {
    dialogues.message(QStringLiteral("Velorand"),
                      velorand::shell::MessageEspaceDejaOuvert(racine, verrou.pid(), verrou.machine()),
                      velorand::Dialogues::Icone::Exclamation);
    return velorand::shell::sorties::EspaceDejaOuvert;
  }
  if (!verrou.tenu())
    std::fprintf(stderr, "Velorand : le verrou de l'espace de travail %s n'a pas pu être pris (%s)\n",
                 QFile::encodeName(racine).constData(), verrou.erreur().toLocal8Bit().constData());
  velorand::ContexteApplication ctx(dialogues, racine);
  // The desktop's windows and document handler; a scripted run opens nothing on the desktop.
  velorand::BureauQt bureau;
  if (!script) ctx.bureau = &bureau;
  velorand::shell::BrancherCrochetsProgramme();
  // The transmission log window: loaded by its first line, unloaded at every run's end.
  velorand::FenetreJournal fenetreJournal;
  ctx.miroirJournal = &fenetreJournal;
  velorand::shell::FenetresProgramme fenetres(ctx, script.get());
  application.signalerVers(&ctx);

  velorand::shell::ResultatDemarrage resultat =
      velorand::shell::Main(ctx, fenetres, ligneCommande, QCoreApplication::applicationFilePath());
  if (!resultat.fenetreprincipale) return resultat.code;
  if (script && script->quitter()) {
    velorand::shell::FenetrePrincipale* fenetre = resultat.fenetreprincipale.get();
    QTimer::singleShot(0, [fenetre] { fenetre->Quitter(); });
  }
  return QApplication::exec();
}
