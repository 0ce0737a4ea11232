/*
 * Builds a practice's workspace from the files embedded in the program, and serves the command
 * line that asks for it. The command parses its arguments, makes the folder private, checks the
 * library folder, and then has the workspace filled. The main settings file gets its final name
 * last, so its presence marks a finished workspace: a later run changes nothing there, while an
 * interrupted one can be run again. Failures travel as Erreur and end as a message on stderr with
 * exit code 1.
 */
#include "shell/nouvel_espace.h"

#include "common/erreur.h"
#include "common/espace.h"
#include "common/fichiers.h"
#include "common/profil.h"
#include "data/bases.h"
#include "records/documents/modeles_documents.h"

#include "velorand/workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <cstdlib>

namespace velorand::shell {

namespace {

// Relative to the workspace root. The same path also names the embedded file, under the resource
// prefix.
const QString kIni = QStringLiteral("etc/vlsoin.ini");

// The settings files of a practice's workspace: (delivered file, place).
const QList<std::pair<QString, QString>>& fichiersLivres() {
  static const QList<std::pair<QString, QString>> liste = {
      {QStringLiteral(":/velorand/espace-praticien/etc/orvosv32.ini"), QStringLiteral("etc/orvosv32.ini")},
      {QStringLiteral(":/velorand/espace-praticien/etc/galss.ini"), QStringLiteral("etc/galss.ini")},
      {QStringLiteral(":/velorand/espace-praticien/etc/sesam.ini"), QStringLiteral("etc/sesam.ini")},
      {QStringLiteral(":/velorand/espace-praticien/etc/sesam2.ini"), QStringLiteral("etc/sesam2.ini")},
      {QStringLiteral(":/velorand/espace-praticien/etc/velorand.ini"), QStringLiteral("etc/velorand.ini")},
      // The reference copy of the main settings, which "Réinitialiser la
      // position des fenêtres" reads back, beside the reference base: one
      // folder, as the two names are one on a system that ignores case.
      {QStringLiteral(":/velorand/espace-praticien/etc/vlsoin.ini"), QStringLiteral("ref/vlsoin.ini")},
      // The list definitions hold no practice's value: the demo's serve.
      {QStringLiteral(":/velorand/demo-workspace/VLlistes.ini"), QStringLiteral("VLlistes.ini")},
  };
  return liste;
}

// The path is a Qt resource built into the program, so a failure here means the program was built
// without that file, not that the workspace is at fault.
QByteArray livre(const QString& ressource) {
  QFile f(ressource);
  if (!f.open(QIODevice::ReadOnly))
    throw Erreur(numeros::FichierIntrouvable, QStringLiteral("Fichier livré introuvable dans le programme : ") + ressource);
  return f.readAll();
}

void creerDossier(const QString& chemin) {
  if (!velorand::workspace::makeDirs(QFile::encodeName(chemin).toStdString()))
    throw Erreur(numeros::AccesFichier, QStringLiteral("Impossible de créer le dossier %1.").arg(chemin));
}

}  // namespace

// Returns with cree false and no files when the workspace already has its main settings; other
// failures throw. The list of files names only what this run made, so after an interrupted run it
// can be shorter than the workspace's content.
ResultatNouvelEspace CreerEspacePraticien(const QString& racine) {
  ResultatNouvelEspace r;
  const QDir dossier(racine);
  if (QFileInfo::exists(dossier.filePath(kIni))) return r;
  const EspaceTravail espace{racine};
  // These folders come first because the settings files below are written into etc and ref.
  for (const QString& d : {QStringLiteral("etc"), QStringLiteral("log"), QStringLiteral("bd"), QStringLiteral("ref")})
    creerDossier(dossier.filePath(d));
  for (const auto& [ressource, place] : fichiersLivres()) {
    const QString chemin = dossier.filePath(place);
    if (QFileInfo::exists(chemin)) continue;  // the practice's own, or a run cut short
    EcrireFichierPourAutres(chemin, livre(ressource));
    r.fichiers << place;
  }
  // The bases are made from the main settings before these take their name.
  const QString iniSansNom = dossier.filePath(kIni + QStringLiteral(".nouveau"));
  // Written under a temporary name, without the existence test used above: a copy left by an
  // interrupted run does not stop the new one.
  EcrireFichierPourAutres(iniSansNom, livre(QStringLiteral(":/velorand/espace-praticien/") + kIni));
  const data::ParametresBases parametres = data::LireParametresBases(iniSansNom, espace);
  // Called for its effect alone: opening makes the bases at the paths just read from the settings.
  data::BasesDonnees::ouvrir(parametres);
  // The configured path is shown relative to the workspace root, like the other entries of the
  // list.
  r.fichiers << QDir::cleanPath(dossier.relativeFilePath(parametres.chemins.facturation));
  // A false result adds nothing to the list, and the creation goes on.
  if (data::CreerBaseReference(parametres.baseReference, parametres.donneesDemo))
    r.fichiers << dossier.relativeFilePath(parametres.baseReference);
  documents::LivrerModeles(racine);
  // Must stay after every step that can fail, since the test at the top of this function takes
  // this name as proof that all is done. QFile::rename does not overwrite: it fails if the target
  // has appeared meanwhile.
  if (!QFile::rename(iniSansNom, dossier.filePath(kIni)))
    throw Erreur(numeros::AccesFichier, QStringLiteral("Impossible de nommer %1.").arg(dossier.filePath(kIni)));
  r.fichiers << kIni;
  r.cree = true;
  return r;
}

// The option names are filled in from the constants, which keeps this advice in step with what the
// command accepts.
QString PhraseRepdll() {
  return QStringLiteral(
      "La clé repdll de la section [Options] de etc/orvosv32.ini doit nommer le dossier qui contient les "
      "bibliothèques SESAM-Vitale du poste (libssvw32.so, libsrtw32.so, libstsw32.so et libcpsw32.so) : sans "
      "elles, aucune carte n'est lue (vide, elles sont cherchées dans les dossiers de bibliothèques du système ; "
      "velorand %1 [dossier] %2 <dossier des bibliothèques> la renseigne).")
      .arg(QString::fromLatin1(kOptionNouvelEspace), QString::fromLatin1(kOptionRepdll));
}

QString UsageVelorand() {
  return QStringLiteral(
             "Usage : velorand [dossier/etc/vlsoin.ini]\n"
             "          démarre Velorand sur l'espace de travail de ce fichier de paramètres (sans fichier : "
             "l'espace de $VELORAND_WORKSPACE, sinon ~/.local/share/velorand).\n"
             "        velorand %1 [dossier] [%2 dossier des bibliothèques SESAM-Vitale]\n"
             "          crée l'espace de travail d'un cabinet (sans dossier : l'espace par défaut).\n"
             "        velorand %3\n"
             "          affiche cette aide.\n")
      .arg(QString::fromLatin1(kOptionNouvelEspace), QString::fromLatin1(kOptionRepdll), QString::fromLatin1(kOptionAide));
}

// Accepts a null pointer, which strcmp would not.
bool EstOptionAide(const char* argument) {
  return argument && (std::strcmp(argument, kOptionAide) == 0 || std::strcmp(argument, "-h") == 0);
}

// The usage was asked for, so it goes to stdout with code 0; the usage line printed after a wrong
// argument goes to stderr with code 1.
int CommandeAide() {
  std::fputs(UsageVelorand().toUtf8().constData(), stdout);
  return 0;
}

int CommandeNouvelEspace(const QStringList& arguments) {
  QString dossier, repdll;
  bool repdllDonne = false;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    // The option and the folder may come in either order. The option as last argument has no
    // value, so it falls through to the usage error, as does a second --repdll or a second folder.
    // The word after the option is taken as its value even if it starts with "-".
    if (arguments[i] == QLatin1String(kOptionRepdll) && i + 1 < arguments.size() && !repdllDonne) {
      repdll = arguments[++i];
      repdllDonne = true;
    } else if (!arguments[i].startsWith(QLatin1Char('-')) && dossier.isEmpty()) {
      dossier = arguments[i];
    } else {
      std::fprintf(stderr, "Velorand : usage : velorand %s [dossier de l'espace de travail] [%s dossier des bibliothèques SESAM-Vitale]\n",
                   kOptionNouvelEspace, kOptionRepdll);
      return 1;
    }
  }
  // An empty value must be caught here, because the overload below reads an empty repdll as
  // "option not given".
  if (repdllDonne && repdll.trimmed().isEmpty()) {
    std::fprintf(stderr, "Velorand : %s demande le dossier des bibliothèques SESAM-Vitale.\n", kOptionRepdll);
    return 1;
  }
  return CommandeNouvelEspace(dossier, repdll);
}

// An empty dossier means the default workspace and an empty repdll means no library folder.
// Relative paths are resolved against the current folder. Returns the process's exit code.
int CommandeNouvelEspace(const QString& dossier, const QString& repdll) {
  const QString racine = QDir::cleanPath(QFileInfo(dossier.isEmpty() ? QFile::decodeName(QByteArray::fromStdString(
                                                                            velorand::workspace::root()))
                                                                      : dossier)
                                             .absoluteFilePath());
  // Kept in a variable because the environment and the messages below, including the one in the
  // catch block, all use it.
  const QByteArray nom = QFile::encodeName(QDir::toNativeSeparators(racine));
  // The workspace is its user's only, as the program keeps it.
  setenv("VELORAND_WORKSPACE", nom.constData(), 1);
  try {
    if (QFileInfo::exists(racine) && !QFileInfo(racine).isDir())
      throw Erreur(numeros::AccesFichier, QStringLiteral("%1 existe et n'est pas un dossier.").arg(racine));
    // makePrivate takes no path: it finds the workspace through the environment, so the variable
    // has to be set before this call.
    if (!velorand::workspace::makePrivate())
      throw Erreur(numeros::AccesFichier, QStringLiteral("le dossier ne peut pas être réservé à l'utilisateur."));
    // Checked before anything is copied, so a mistyped library folder stops the command before any
    // settings file is written.
    const QString dossierBibliotheques =
        repdll.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(repdll).absoluteFilePath());
    if (!dossierBibliotheques.isEmpty() && !QFileInfo(dossierBibliotheques).isDir())
      throw Erreur(numeros::FichierIntrouvable,
                   QStringLiteral("le dossier des bibliothèques SESAM-Vitale %1 n'existe pas.").arg(dossierBibliotheques));
    const ResultatNouvelEspace r = CreerEspacePraticien(racine);
    // An existing workspace is not an error: the code is 0. A library folder given with it is not
    // applied; the user is told which key to edit instead.
    if (!r.cree) {
      std::printf("L'espace de travail %s existe déjà (etc/vlsoin.ini) : rien n'a été modifié.\n", nom.constData());
      if (!dossierBibliotheques.isEmpty())
        std::printf("Pour changer le dossier des bibliothèques, modifiez la clé repdll de %s/etc/orvosv32.ini.\n",
                    nom.constData());
      return 0;
    }
    // Comes after the creation because it edits the etc/orvosv32.ini put in place there.
    if (!dossierBibliotheques.isEmpty() &&
        !EcrireTexte(QDir(racine).filePath(QStringLiteral("etc/orvosv32.ini")), "Options", "repdll", dossierBibliotheques))
      throw Erreur(numeros::AccesFichier, QStringLiteral("Impossible d'écrire la clé repdll dans etc/orvosv32.ini."));
    std::printf("Espace de travail créé : %s\n", nom.constData());
    for (const QString& f : r.fichiers) std::printf("  %s\n", QFile::encodeName(f).constData());
    // The middle line depends on the option: either the folder just recorded, or the advice on how
    // to fill in the key.
    std::printf(
        "Les bases ont reçu la référence nationale livrée avec le programme (ref/radid32iv.mdb pour ses mises à jour).\n"
        "%s\n"
        "Démarrez Velorand sur cet espace, la carte CPS dans le lecteur : velorand %s/etc/vlsoin.ini\n"
        "Au premier démarrage, il demande le code de la carte CPS, le mot de passe du praticien, ses options "
        "conventionnelles et le numéro de sa caisse primaire.\n",
        (dossierBibliotheques.isEmpty() ? PhraseRepdll()
                                        : QStringLiteral("Bibliothèques SESAM-Vitale (repdll) : ") + dossierBibliotheques)
            .toUtf8()
            .constData(),
        nom.constData());
    return 0;
  } catch (const Erreur& e) {
    std::fprintf(stderr, "Velorand : l'espace de travail %s n'a pas pu être créé : %s\n", nom.constData(),
                 e.description().toUtf8().constData());
    return 1;
  }
}

}  // namespace velorand::shell
