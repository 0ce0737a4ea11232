/*
 * Runs the start-up from the write test of the workspace to the shown main window. Main first
 * tests the folders, installs the delivered CCAM tables, loads the settings and shows the start
 * messages; only then does it create the window, read the card or ask for a login, and prepare the
 * care sheet. The outcome travels in ResultatDemarrage: the window is handed over at the very end,
 * and an early end leaves it null with an exit code. FinProgramme and Erreur thrown by a step are
 * turned into such a code in Main.
 */
#include "shell/demarrage.h"

#include "common/erreur.h"
#include "common/journal.h"
#include "data/praticiens.h"
#include "shell/chargement_parametres.h"
#include "shell/mise_a_jour.h"
#include "shell/reglages_principale.h"
#include "shell/titre_shell.h"
#include "common/profil.h"
#include "records/documents/modeles_documents.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>


namespace velorand::shell {
namespace {

// Copies source over cible through a temporary file renamed into place, so
// that cible is either the old file or the whole new one.
bool copierEnPlace(const QString& source, const QString& cible) {
  const QString temporaire = cible + QStringLiteral(".tmp");
  // QFile::copy() refuses to overwrite, so a temporary file left by an interrupted run would make
  // each later copy fail.
  QFile::remove(temporaire);
  if (!QFile::copy(source, temporaire)) return false;
  // The copy takes over the source's permissions; from a read-only source it could not be opened
  // for writing below, and its date would not be set.
  QFile::setPermissions(temporaire, QFile::permissions(temporaire) | QFileDevice::WriteOwner);
  // Keep the delivered file's date: the next start compares it again.
  {
    QFile f(temporaire);
    if (f.open(QIODevice::ReadWrite))
      f.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
  }
  // QFile::rename() does not replace an existing file, so the old one has to go first.
  if (QFile::exists(cible) && !QFile::remove(cible)) {
    QFile::remove(temporaire);
    return false;
  }
  if (!QFile::rename(temporaire, cible)) {
    QFile::remove(temporaire);
    return false;
  }
  return true;
}

// Handles one convention, 1 or 2, each with its own option, INI name and delivered file. Nothing
// happens unless its option is 1 in orvosv32.ini and the delivered file exists.
void installerConvention(ContexteApplication& ctx, int convention) {
  const QString orvosv32 = ctx.espace.profil(QStringLiteral("orvosv32.ini"));
  const QString livre = DossierProgramme(ctx) + (convention == 1 ? QStringLiteral("/tablebin.srt") : QStringLiteral("/tablebin2.srt"));
  if (LireEntier(orvosv32, "options", convention == 1 ? "conv1" : "conv2", 0) != 1 || !QFile::exists(livre)) return;

  // Only a failed copy clears this. A delivered table older than the installed one is therefore
  // removed as well, and is not compared again at the next start.
  bool supprimer = true;
  const QString sesam = LireTexte(orvosv32, "options", convention == 1 ? "sesamini" : "sesamini2",
                                  QStringLiteral("sesam.ini"), 255);
  const QString dossier = sesam.isEmpty() ? QString() : LireTexte(ctx.espace.profil(sesam), "SRT", "RepertoireTable", {}, 255);
  // The installed name is tablebin.srt for both conventions: tablebin2.srt loses its 2 on the way,
  // and only the folder named by the convention's INI tells the two apart.
  const QString installe = dossier.isEmpty() ? QString() : ctx.espace.profil(dossier + QStringLiteral("\\tablebin.srt"));
  if (!installe.isEmpty() && QFile::exists(installe)) {
    const QDateTime dateLivre = QFileInfo(livre).lastModified();
    const QDateTime dateInstalle = QFileInfo(installe).lastModified();
    // Year, month and day in this order compare as text just as the dates do, and the time of day
    // is left out. A table delivered at 08:00 and one installed at 17:00 the same day count as
    // equal, so the delivered one goes in.
    const QString format = QStringLiteral("yyyyMMdd");
    if (dateLivre.toString(format) >= dateInstalle.toString(format)) {
      // The backup comes first: if it fails, && skips the second copy and the installed table is
      // not touched.
      if (copierEnPlace(installe, installe + QStringLiteral(".old")) && copierEnPlace(livre, installe)) {
        ctx.dialogues.message(kTitre,
                              QStringLiteral("Mise a jour de la CCAM CONV%1 par la version du : ").arg(convention) +
                                  QLocale().toString(dateLivre, QLocale::ShortFormat),
                              Dialogues::Icone::Aucune, Dialogues::Boutons::Ok);
      } else {
        // The delivered file stays for the next start.
        supprimer = false;
        EcrireJournal(ctx, QStringLiteral("Installation de %1 dans %2 impossible").arg(livre, installe));
      }
    }
  }
  if (supprimer && !QFile::remove(livre))
    EcrireJournal(ctx, QStringLiteral("Suppression de %1 impossible").arg(livre));
}

// Steps 4 and 5: the start-up message and the program file's date.
void messagesDemarrage(ContexteApplication& ctx, const QString& programme) {
  const QString texte = LireTexte(ctx.fichierinilocal, "general", "message", {}, 500);
  if (!texte.isEmpty()) ctx.dialogues.message(kTitre, texte, Dialogues::Icone::Information);
  const QFileInfo fichier(programme);
  const QDateTime maintenant = QDateTime::currentDateTime();
  // A program file dated in the future means that the computer's clock is behind. An empty path
  // skips the test.
  if (!programme.isEmpty() && fichier.isFile() && fichier.lastModified() > maintenant)
    ctx.dialogues.message(kTitre,
                          QStringLiteral("Attention la date du jour est antérieure à la date du programme !") +
                              QStringLiteral("\n\r") + QStringLiteral("Date du jour : ") +
                              maintenant.date().toString(QStringLiteral("dd/MM/yyyy")),
                          Dialogues::Icone::Aucune, Dialogues::Boutons::Ok);
}

}  // namespace

// The parenthesis naming the other run appears only for a pid above 0: pid 4312 on POSTE2 gives "
// (processus 4312 sur POSTE2)".
QString MessageEspaceDejaOuvert(const QString& racine, qint64 pid, const QString& machine) {
  const QString qui = pid > 0 ? QStringLiteral(" (processus %1 sur %2)").arg(pid).arg(machine) : QString();
  return QStringLiteral("Velorand est déjà ouvert sur cet espace de travail") + qui + QStringLiteral(" :\r\n") +
         QDir::toNativeSeparators(racine) +
         QStringLiteral("\r\n\r\nUtilisez la fenêtre déjà ouverte. Deux Velorand sur le même espace de travail se "
                        "partageraient le lecteur de cartes, les boîtes aux lettres et les envois automatiques.");
}

// Creates the folders that are missing before testing them, so a new workspace is not refused just
// for being empty. The result of mkpath() needs no check, since a folder that could not be made
// fails the file test. The trial file is deleted when essai goes out of scope.
QStringList DossiersNonInscriptibles(const EspaceTravail& espace) {
  QStringList refuses;
  for (const QString& dossier : {espace.racine, espace.windows(), espace.log()}) {
    QDir().mkpath(dossier);
    // Trying a file is the only sure test (permissions, read-only mounts, ACLs).
    QTemporaryFile essai(dossier + QStringLiteral("/.velorand-essai-XXXXXX"));
    if (!essai.open()) refuses << QDir::toNativeSeparators(dossier);
  }
  return refuses;
}

void InstalleTablesCCAM(ContexteApplication& ctx) {
  installerConvention(ctx, 1);
  installerConvention(ctx, 2);
}

// The order of the steps matters: each one may rely on the state in ctx left by those before it.
// Unwritable folders bring only a warning and the start goes on, without delivering models and
// help. A cancelled login is a normal end with code 0, not an error.
ResultatDemarrage Main(ContexteApplication& ctx, FenetresDemarrage& fenetres, const QString& ligneCommande,
                       const QString& programme) {
  ResultatDemarrage resultat;
  try {
    // Said once here: afterwards every write (log, settings, bases) would fail one by one.
    const QStringList refuses = DossiersNonInscriptibles(ctx.espace);
    if (!refuses.isEmpty()) {
      ctx.dialogues.message(kTitre,
                            QStringLiteral("Velorand ne peut pas écrire dans l'espace de travail : ") +
                                refuses.join(QStringLiteral(", ")) +
                                QStringLiteral(".\r\nLe journal, les réglages et les bases ne seront pas "
                                               "enregistrés. Vérifiez les droits d'accès de ce dossier."),
                            Dialogues::Icone::Exclamation, Dialogues::Boutons::Ok);
    } else {
      // A new workspace gets the document models delivered with the program.
      SignalerErreurs(ctx, QStringLiteral("Modèles de documents"),
                      [&] { documents::LivrerModeles(ctx.espace.racine); });
      SignalerErreurs(ctx, QStringLiteral("Aide"), [&] { LivrerAide(ctx.espace.racine); });
    }
    InstalleTablesCCAM(ctx);
    ChargeParametres(ctx, fenetres, ligneCommande);
    LanceMiseAJour(ctx);
    messagesDemarrage(ctx, programme);

    std::unique_ptr<FenetrePrincipale> fenetre = fenetres.creerFenetrePrincipale(ctx);
    // Caught at the end of this function, which shows it and returns ErreurInattendue.
    if (!fenetre) throw Erreur(91, QStringLiteral("Variable objet ou variable de bloc With non définie"));
    // The first call also runs the window's Load, so it has to precede the questions put to the
    // window below. The menus stay disabled until the card reading is over.
    fenetre->ActiveMenus(false);
    // Done before the next test, which asks whether this mode is selected. With a reader and
    // okdesynchro at 0 the mode is switched off here, so the card is read.
    if (LireEntier(ctx.fichierinilocal, "general", "okdesynchro", 0) == 0) fenetre->DesactiverDesynchronise();
    if ((!ctx.cartes.sanslecteur && !fenetre->DesynchroniseSelectionne()) || ctx.cartes.codeporteurvalide)
      fenetre->LectureCPS();
    else
      fenetre->Afficher();
    fenetre->ActiveMenus(true);
    // A login no practitioner can pass (a new workspace is made by its first
    // CPS reading) is not offered: the user is told why and the run ends.
    if (!ctx.cartes.codeporteurvalide && ctx.bases && !data::PraticienAvecMotDePasse(*ctx.bases)) {
      ctx.dialogues.message(
          kTitre,
          QStringLiteral("Aucun praticien ne peut encore se connecter à cet espace de travail : le premier démarrage "
                         "l'identifie par sa carte CPS, qui n'a pas été lue.") +
              (ctx.cartes.bibliothequesSVabsentes
                   ? QStringLiteral("\r\nLes bibliothèques SESAM-Vitale manquent : renseignez la clé repdll de "
                                    "orvosv32.ini (section [Options]) puis redémarrez Velorand.")
                   : QStringLiteral("\r\nInsérez la carte CPS dans le lecteur puis redémarrez Velorand.")) +
              QStringLiteral("\r\nVelorand se ferme."),
          Dialogues::Icone::Exclamation, Dialogues::Boutons::Ok);
      // The user has just been told why, so the run ends as a normal one. The window still belongs
      // to the local pointer and is destroyed on return.
      resultat.code = sorties::Normale;
      return resultat;
    }
    // A valid card holder code skips the login form; otherwise the form must identify someone for
    // the start to go on.
    if (!ctx.cartes.codeporteurvalide && !fenetre->Login(fenetres)) {
      resultat.code = sorties::Normale;
      return resultat;
    }
    fenetre->InitSRTConvention();
    // Automatic Vitale reading needs both a reader and the setting at 1; without the key it stays
    // off.
    if (!ctx.cartes.sanslecteur && LireEntier(ctx.fichierinilocal, "general", "lectureautovitale", 0) == 1)
      fenetre->ActiverScrutationVitale();
    if (fenetre->ModeImportXml()) fenetre->InitFichierXML();
    fenetre->InitialiserFeuilleSoins();
    fenetre->Afficher();
    // Handed over only once everything has succeeded: an earlier return or exception destroys the
    // window with the local pointer.
    resultat.fenetreprincipale = std::move(fenetre);
  } catch (const FinProgramme& f) {
    resultat.fenetreprincipale.reset();
    resultat.code = f.code();
  } catch (const Erreur& e) {
    // An error no step handles ends the program after its box.
    AfficheErreur(ctx, {}, e);
    resultat.fenetreprincipale.reset();
    resultat.code = sorties::ErreurInattendue;
  }
  return resultat;
}

}  // namespace velorand::shell
