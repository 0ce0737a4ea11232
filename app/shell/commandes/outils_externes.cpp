/*
 * Starts the outside tools, opens the help, the event log and a web page, and puts back a saved
 * copy of the general parameter file. Programs go through lancer, which checks the file before
 * handing it to ctx.programmesLances; help and web pages go to ctx.bureau, which may be null. The
 * maintenance and installation launches ask first and return true only when the tool started,
 * which is what their caller needs to know before ending the program.
 */
#include "shell/commandes/outils_externes.h"
#include "common/fichiers.h"

#include "common/bureau.h"
#include "common/journal.h"
#include "common/profil.h"
#include "common/programmes.h"
#include "shell/reglages_principale.h"
#include "shell/titre_shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace velorand::shell::commandes {

namespace {

bool executable(const QString& chemin) {
  const QFileInfo f(chemin);
  // Folders usually carry the execute permission too, so isFile is what rules them out. A symbolic
  // link is judged by its target.
  return f.isFile() && f.isExecutable();
}

// Trailing slashes go so that a tool's name can be appended with its own: "/opt/vl//" gives
// "/opt/vl". The size test stops at one character, so "/" is not reduced to nothing.
QString racine(const ContexteApplication& ctx) {
  QString r = ctx.espace.racine;
  while (r.size() > 1 && r.endsWith(QLatin1Char('/'))) r.chop(1);
  return r;
}

// erreur is optional and is filled here when the file is not an executable; later failures are
// left to Lancer to describe.
bool lancer(ContexteApplication& ctx, const QString& programme, const QStringList& arguments, QString* erreur = nullptr) {
  if (!executable(programme)) {
    if (erreur) *erreur = QStringLiteral("programme introuvable");
    return false;
  }
  // The tool's own folder goes along with the command, and a negative result counts as not
  // started.
  return ctx.programmesLances.Lancer(Commande{programme, arguments}, QFileInfo(programme).absolutePath(), erreur) >= 0;
}

// Where the program looked, for whoever installs the tool there.
QString Introuvable(const QString& chemin) {
  return QStringLiteral("Programme cherché : %1 (un exécutable de ce nom, sans extension). Vérifiez votre configuration.")
      .arg(QDir::toNativeSeparators(chemin));
}

void exclamation(ContexteApplication& ctx, const QString& texte) {
  ctx.dialogues.message(kTitre, texte, Dialogues::Icone::Exclamation, Dialogues::Boutons::Ok);
}

}  // namespace

bool ConfirmerQuitterPourOutil(ContexteApplication& ctx) {
  // Only an explicit Yes goes on; any other answer counts as a refusal.
  return ctx.dialogues.message(kTitre,
                               QStringLiteral("Attention vous allez quitter Velorand pour lancer cette procédure") +
                                   QStringLiteral("\n\r") + QStringLiteral("Etes-vous sur de vouloir poursuivre ?"),
                               Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon, 0) == Dialogues::Oui;
}

bool LancerMaintenance(ContexteApplication& ctx) {
  if (!ConfirmerQuitterPourOutil(ctx)) return false;
  const QString outil = racine(ctx) + QStringLiteral("/VLmaint");
  if (lancer(ctx, outil, {})) return true;
  exclamation(ctx, QStringLiteral("Votre répertoire Velorand ne contient pas l'outil de maintenance (VLmaint).") +
                       QStringLiteral("\r") + Introuvable(outil));
  return false;
}

bool LancerInstallation(ContexteApplication& ctx) {
  if (!ConfirmerQuitterPourOutil(ctx)) return false;
  const QString prefixe = LireTexte(ctx.fichierinilocal, "Orvomaj", "serveurdeveloppement");
  const QString dossier = racine(ctx);
  // The start of the program folder is compared without regard to case: with the prefix
  // "/srv/inst" and the folder "/SRV/Inst/vl", the first 9 characters match and vlinst comes from
  // C:\velorand as the workspace maps it. The empty test is needed because an empty prefix would
  // match every folder.
  const QString outil = (!prefixe.isEmpty() && dossier.left(prefixe.size()).compare(prefixe, Qt::CaseInsensitive) == 0)
                            ? ctx.espace.chemin(QStringLiteral("C:\\velorand\\vlinst"))
                            : dossier + QStringLiteral("/vlinst");
  if (lancer(ctx, outil, {})) return true;
  exclamation(ctx, QStringLiteral("Votre répertoire Velorand ne contient pas l'assistant d'installation (vlinst).") +
                       QStringLiteral("\r") + Introuvable(outil));
  return false;
}

void OuvrirAide(ContexteApplication& ctx) {
  const QString aide = FichierAide(ctx.espace);
  // Said, not silent: the program delivers its help itself, so a missing file is a fault to report.
  if (aide.isEmpty()) {
    ctx.dialogues.message(kTitre,
                          QStringLiteral("Le fichier d'aide aide_velorand.html est absent du dossier %1 ; il y est "
                                         "remis au prochain démarrage de Velorand.")
                              .arg(QDir::toNativeSeparators(ctx.espace.racine)),
                          Dialogues::Icone::Exclamation);
    return;
  }
  // Checked after the missing file, so that absence is told even when there is no desktop handler.
  if (!ctx.bureau) return;
  if (!ctx.bureau->AfficherAide(aide))
    ctx.dialogues.message(kTitre, QStringLiteral("Le fichier d'aide %1 n'a pas pu être ouvert.").arg(aide),
                          Dialogues::Icone::Exclamation);
}

void VoirJournal(ContexteApplication& ctx, const std::function<void(const QString&)>& visionneuse) {
  const QString journal = CheminJournal(ctx.espace);
  // The first executable found settles it: if it fails to start, the user is told and neither the
  // second place nor the viewer is tried. The viewer serves only when both places lack the
  // program.
  for (const QString& editeur : {racine(ctx) + QStringLiteral("/Orvopad"), ctx.espace.chemin(QStringLiteral("c:\\velorand\\Orvopad"))}) {
    if (!executable(editeur)) continue;
    QString erreur;
    if (lancer(ctx, editeur, {journal}, &erreur)) return;
    exclamation(ctx, QStringLiteral("Application ") + editeur + QStringLiteral(" introuvable !"));
    return;
  }
  if (visionneuse) visionneuse(journal);
}

void OuvrirTeleservicesAM(ContexteApplication& ctx) {
  const QString adresse = LireTexte(ctx.fichierinilocal, "general", "siteTS", {}, 255);
  // An absent or short setting ends quietly, without a message. The length is taken before
  // trimming, so surrounding blanks count towards it.
  if (adresse.size() <= 10 || !ctx.bureau) return;
  const QUrl url(adresse.trimmed(), QUrl::StrictMode);
  const QString schema = url.scheme().toLower();
  // Strict parsing leaves a malformed address invalid instead of repairing it. The scheme test
  // keeps file paths and other handlers from reaching the desktop, and an address typed without
  // its scheme is refused here too.
  if (!url.isValid() || url.host().isEmpty() || (schema != QLatin1String("http") && schema != QLatin1String("https"))) {
    ctx.dialogues.message(kTitre, QStringLiteral("L'adresse des téléservices (siteTS) n'est pas une adresse web http ou https : ") +
                                      adresse,
                          Dialogues::Icone::Exclamation);
    return;
  }
  ctx.bureau->OuvrirUrl(url);
}

int DerniereCopieIni(const QString& fichierIni) {
  // Drops the three letters of the extension but keeps the dot, so "velorand.ini" gives
  // "velorand." and then "velorand.001". The name must therefore end in a three-letter extension.
  const QString base = fichierIni.left(fichierIni.size() - 3);
  int n = 1;
  // Stops at the first gap: with 001, 002 and 004 present, n reaches 3 and the result is 2. When
  // 001 to 999 all exist, n reaches 1000 and the result is -1.
  while (QFileInfo::exists(base + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')))) {
    if (++n >= 1000) return -1;
  }
  return n - 1;
}

void RestaurerVelorandIni(ContexteApplication& ctx) {
  const QString t = LireTexte(ctx.fichierinilocal, "general", "velorandini", {}, 255);
  // Three characters or fewer would leave nothing once the extension is cut off below.
  if (t.trimmed().size() <= 3) {
    exclamation(ctx, QStringLiteral("Le chemin du fichier de paramètres généraux ([general] velorandini) est vide ou "
                                    "incomplet : aucune sauvegarde ne peut être recherchée."));
    return;
  }
  // t stays as written in the INI and is what the messages show; fichier is the mapped path used
  // for the disk work.
  const QString fichier = ctx.espace.chemin(t);
  const int n = DerniereCopieIni(fichier);
  if (n < 0) {
    exclamation(ctx, QStringLiteral("Il y a plus de 999 sauvegardes du velorand.ini : la dernière ne peut pas être "
                                    "déterminée. Aucun fichier n'a été remplacé."));
    return;
  }
  if (n == 0) {
    exclamation(ctx, QStringLiteral("Aucun fichier de sauvegarde du velorand.ini n'a été trouvé."));
    return;
  }
  // Must be padded as in DerniereCopieIni, or the copy it found would not be named: 7 gives "007".
  const QString suffixe = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
  const QString copieAffichee = t.left(t.size() - 3) + suffixe;
  const QString copie = fichier.left(fichier.size() - 3) + suffixe;
  const auto r = ctx.dialogues.message(
      kTitre,
      QStringLiteral("Voulez-vous vraiment remplacer le fichier : \r\n\r\n") + t + QStringLiteral("\r\n\r\npar le fichier :\r\n\r\n") +
          copieAffichee,
      Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon, 1);
  if (r != Dialogues::Oui) return;
  QFile source(copie);
  QSaveFile cible(fichier);
  QByteArray contenu;
  bool ok = source.open(QIODevice::ReadOnly);
  if (ok) {
    contenu = source.readAll();
    // readAll gives back what it could read even after an error, so this test keeps a partial copy
    // from being installed.
    ok = source.error() == QFileDevice::NoError;
  }
  // QSaveFile writes to a temporary file and replaces the target only at commit. The chain stops
  // at the first failure, so a short write never reaches commit and the existing file stays as it
  // was.
  ok = ok && cible.open(QIODevice::WriteOnly) && cible.write(contenu) == contenu.size() && cible.commit();
  if (!ok) {
    // The source's error is preferred; without one, the failure came from writing the target.
    exclamation(ctx, QStringLiteral("Le fichier %1 n'a pas pu être remplacé par %2 : %3\r\nLe fichier d'origine est inchangé.")
                         .arg(t, copieAffichee, source.error() != QFileDevice::NoError ? TexteErreurFichier(source) : TexteErreurFichier(cible)));
    return;
  }
  exclamation(ctx, QStringLiteral("Vous devez quitter Velorand pour prendre en compte les modifications..."));
}

}  // namespace velorand::shell::commandes
