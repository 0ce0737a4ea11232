/*
 * Prepares and starts the external update tool. Both launch functions first write the arguments
 * file, then resolve the tool's path, check that it is an executable file and start it from its
 * own folder. The start-up path takes its mode from the main INI and reports nothing, while the
 * assistant asks the user first and shows a message on failure.
 */
#include "shell/mise_a_jour.h"

#include "common/programmes.h"
#include "common/profil.h"

#include <QDir>
#include <QFileInfo>

namespace velorand::shell {
namespace {

QString fichierArguments(const ContexteApplication& ctx) { return ctx.espace.profil(QStringLiteral("Orvomaj.ini")); }

// A folder can carry the execute permission as well, hence the test for a plain file.
bool programmeExiste(const QString& chemin) {
  const QFileInfo f(chemin);
  return f.isFile() && f.isExecutable();
}

// The development file server's prefix ([Orvomaj] serveurdeveloppement): a
// program folder under it starts the tool from C:\velorand\ instead.
QString cheminAssistant(ContexteApplication& ctx) {
  // An empty prefix must be ruled out first, because it would match every folder.
  const QString prefixe = LireTexte(ctx.fichierinilocal, "Orvomaj", "serveurdeveloppement");
  const QString dossier = DossierProgramme(ctx);
  if (!prefixe.isEmpty() && dossier.left(prefixe.size()).compare(prefixe, Qt::CaseInsensitive) == 0)
    return ctx.espace.profil(QStringLiteral("C:\\velorand\\Orvomaj"));
  return CheminOrvomaj(ctx);
}

}  // namespace

// The widths are minimums: a build of 123456 keeps its six digits.
QString TexteVersionMiseAJour(const VersionFichier& v) {
  return QStringLiteral("%1.%2.%3")
      .arg(v.majeur, 2, 10, QLatin1Char('0'))
      .arg(v.mineur, 2, 10, QLatin1Char('0'))
      .arg(v.build, 5, 10, QLatin1Char('0'));
}

QString DossierProgramme(const ContexteApplication& ctx) {
  // The size test keeps a root of "/" from being reduced to nothing; "/srv/velorand//" becomes
  // "/srv/velorand".
  QString dossier = ctx.espace.racine.trimmed();
  while (dossier.size() > 1 && dossier.endsWith(QLatin1Char('/'))) dossier.chop(1);
  return dossier;
}

QString CheminOrvomaj(ContexteApplication& ctx) {
  // A configured path goes through the workspace's path translation, the default one does not.
  const QString chemin = LireTexte(ctx.fichierinilocal, "Orvomaj", "programme");
  if (!chemin.isEmpty()) return ctx.espace.profil(chemin);
  return DossierProgramme(ctx) + QStringLiteral("/Orvomaj");
}

bool EcrireArgumentsMiseAJour(ContexteApplication& ctx) {
  const QString ini = fichierArguments(ctx);
  bool ok = EcrireTexte(ini, "arguments", "logiciel", QStringLiteral("Velorand"));
  // The write stands before "&& ok" so that each key is attempted even after an earlier one
  // failed.
  ok = EcrireTexte(ini, "arguments", "cheminlogiciel", DossierProgramme(ctx)) && ok;
  ok = EcrireTexte(ini, "arguments", "version", TexteVersionMiseAJour(VersionProgramme())) && ok;
  ok = EcrireTexte(ini, "arguments", "fichierini", ctx.parametres.nomfichierini) && ok;
  return ok;
}

// The arguments file is refreshed at each start-up, even when no tool is installed or no mode is
// set.
void LanceMiseAJour(ContexteApplication& ctx) {
  EcrireArgumentsMiseAJour(ctx);
  const QString outil = CheminOrvomaj(ctx);
  if (!programmeExiste(outil)) return;
  QString argument;
  // Download takes precedence over Verif when both are non-zero; with both at 0 nothing is
  // started.
  if (LireEntier(ctx.fichierinilocal, "Orvomaj", "Download", 0) != 0)
    argument = QStringLiteral("-download");
  else if (LireEntier(ctx.fichierinilocal, "Orvomaj", "Verif", 0) != 0)
    argument = QStringLiteral("-verif");
  else
    return;
  ctx.programmesLances.Lancer(Commande{outil, {argument}}, QFileInfo(outil).absolutePath());
}

bool LanceAssistantMiseAJour(ContexteApplication& ctx) {
  const auto r = ctx.dialogues.message(QStringLiteral("Velorand"),
                                       QStringLiteral("Attention vous allez quitter Velorand pour lancer cette procédure") +
                                           QStringLiteral("\n\r") + QStringLiteral("Etes-vous sur de vouloir poursuivre ?"),
                                       Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon);
  // Any answer but Oui leaves the arguments file untouched.
  if (r != Dialogues::Oui) return false;
  EcrireArgumentsMiseAJour(ctx);
  const QString outil = cheminAssistant(ctx);
  // Lancer is not called when the program is missing; a negative result from it counts as a failed
  // start and gives the same message.
  if (!programmeExiste(outil) || ctx.programmesLances.Lancer(Commande{outil, {}}, QFileInfo(outil).absolutePath()) < 0) {
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("Votre répertoire Velorand ne contient l'assistant de mise à jour.") +
                              QStringLiteral("\r") + QStringLiteral("Vérifiez votre configuration."),
                          Dialogues::Icone::Exclamation, Dialogues::Boutons::Ok);
    return false;
  }
  return true;
}

}  // namespace velorand::shell
