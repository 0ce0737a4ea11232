/*
 * Runs the start-up checks in a fixed order: the settings of the two conventions, the library with
 * its SRT and STS parts, the configuration read through the reader, then the component and reader
 * versions. Findings go to the user through ctx.dialogues; a fatal one leaves by a FinProgramme
 * exception, the others return and let the start go on. The results stay in ctx.cartes, where
 * configposte holds the workstation's block and lecteurV140 tells whether the reader's software is
 * accepted. The order matters, because the configuration is read through the library checked
 * before it, and its groups are fetched only after a read that returned 0.
 */
#include "shell/verification_systeme.h"

#include "cards/bibliotheques_absentes.h"
#include "common/erreur.h"
#include "common/gestion_erreur_sv.h"
#include "common/journal.h"
#include "common/programmes.h"
#include "common/versions.h"
#include "sesamvitale.h"
#include "shell/demarrage.h"
#include "common/profil.h"

#include <QDir>
#include <QFile>

namespace velorand::shell {
namespace {

// Lowest accepted value of ORVOSV_VersionNumber, itself included: 33349 ends the start and 33350
// passes.
constexpr int kVersionMinimale = 33350;
// This and the next two are return codes of ORVOSV_LireConfiguration that get a message of their
// own. They appear in decimal in the log and in the boxes, so 0x8FFF is written there as 36863.
constexpr int kGalssInaccessible = 0x8FFF;
constexpr int kLecteurMuet = 32780;
constexpr int kErreurProtocole = 512;
// Handed to Ceder between the two configuration reads, and again after Galsvw32.exe has been
// closed.
constexpr int kPause = 1001;
const QString kCRLF = QStringLiteral("\r\n");

QString orvosv32Ini(const ContexteApplication& ctx) { return ctx.espace.profil(QStringLiteral("orvosv32.ini")); }

QString titreProgramme() { return QStringLiteral("Velorand"); }

QString versionCourte() {
  const VersionFichier v = VersionProgramme();
  return QStringLiteral("Velorand V.%1.%2").arg(v.majeur).arg(v.mineur);
}

// A numeric field: leading blanks skipped, then the leading decimal number.
long nombreChamp(const SSVbloc& bloc, int i) {
  // A block may hold fewer fields than expected. A missing field counts as 0, which is below each
  // minimum tested here, so it is handled like a version that is too old.
  if (i < 0 || i >= bloc.champ.size()) return 0;
  const QByteArray t = bloc.champ[i].trimmed();
  long n = 0;
  qsizetype k = 0;
  bool negatif = false;
  if (k < t.size() && (t[k] == '-' || t[k] == '+')) negatif = t[k++] == '-';
  // Leading zeros do no harm: "0534" gives 534. Reading stops at the first character that is not a
  // digit, and a field without digits gives 0. The bound is tested before each step, so n can
  // reach 999999999 at most and still fits a 32-bit long.
  for (; k < t.size() && t[k] >= '0' && t[k] <= '9' && n < 100000000; ++k) n = n * 10 + (t[k] - '0');
  return negatif ? -n : n;
}

// Never returns: callers rely on the exception to skip the rest of their checks, and have no
// return after the call.
void fin(int code = sorties::VerificationSysteme) { throw FinProgramme(code); }

void boite(ContexteApplication& ctx, const QString& titre, const QString& texte, Dialogues::Icone icone) {
  ctx.dialogues.message(titre, texte, icone, Dialogues::Boutons::Ok);
}

// Steps 1 and 2: the settings files of the two CCAM conventions.
void verifierConventions(ContexteApplication& ctx) {
  const QString ini = orvosv32Ini(ctx);
  const QString sesamini = LireTexte(ini, "options", "sesamini", {}, 255);
  const QString sesamini2 = LireTexte(ini, "options", "sesamini2", {}, 255);
  // A lone first file is copied to the second setting. With conv1 and conv2 both at 1 the two
  // names are then equal, which leads to the second warning below instead of the first.
  if (!sesamini.isEmpty() && sesamini2.isEmpty()) EcrireTexte(ini, "options", "sesamini2", sesamini);

  // The warnings concern only a workstation where both conventions are switched on, and only until
  // the user has asked not to see them again.
  if (LireEntier(ini, "options", "pasmsgconv", 0) != 0 || LireEntier(ini, "options", "conv1", 0) != 1 ||
      LireEntier(ini, "options", "conv2", 0) != 1)
    return;
  // Uses the values read before the copy above. That makes no difference here, because the copy
  // happens only when the first one is not empty.
  if (sesamini.isEmpty() && sesamini2.isEmpty()) {
    const auto r = ctx.dialogues.message(
        titreProgramme(),
        QStringLiteral("Attention l'utilisation de la CCAM par des praticiens de conventions différentes nécessite une "
                       "configuration spéciale") +
            kCRLF + QStringLiteral("Veuillez contacter le support technique") + kCRLF +
            QStringLiteral("Répondez non pour réinitialiser") + kCRLF +
            QStringLiteral("Annulez pour ne plus afficher ce message"),
        Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNonAnnuler);
    if (r == Dialogues::Annuler) {
      EcrireTexte(ini, "options", "pasmsgconv", QStringLiteral("1"));
    } else if (r == Dialogues::Non) {
      // Either answer switches one convention off: yes writes conv2=0, no writes conv1=0. The test
      // on conv1 and conv2 above then returns early at the next start. A yes to the first box
      // writes nothing, so that question comes back.
      const auto secteur = ctx.dialogues.message(
          QStringLiteral("Réinitialisation des CCAM multiples"),
          QStringLiteral("Etes-vous en secteur 1 ou en secteur 2 ayant signé le contrat d'accès aux soins ?"),
          Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon);
      EcrireTexte(ini, "options", secteur == Dialogues::Oui ? "conv2" : "conv1", QStringLiteral("0"));
    }
    return;
  }
  // Read again so that the copied value is seen, and with a default for a setting still empty. If
  // only sesamini2 is set, it is compared with c:\windows\sesam.ini.
  const QString fichier1 = LireTexte(ini, "options", "sesamini", QStringLiteral("c:\\windows\\sesam.ini"), 255);
  const QString fichier2 = LireTexte(ini, "options", "sesamini2", QStringLiteral("c:\\windows\\sesam.ini"), 255);
  // Case is ignored, as in Windows file names: SESAM.INI and sesam.ini are one file and bring up
  // the warning.
  if (fichier1.compare(fichier2, Qt::CaseInsensitive) != 0) return;
  const auto r = ctx.dialogues.message(
      titreProgramme(),
      QStringLiteral("Attention l'utilisation de la CCAM par des praticiens de conventions différentes nécessite deux "
                     "fichiers différents") +
          kCRLF + QStringLiteral("Fichier pour conv1 : ") + fichier1 + kCRLF + QStringLiteral("Fichier pour conv2 : ") +
          fichier2 + kCRLF + QStringLiteral("Veuillez contacter le support technique") + kCRLF +
          QStringLiteral("Annulez pour ne plus afficher ce message"),
      Dialogues::Icone::Aucune, Dialogues::Boutons::OkAnnuler);
  if (r == Dialogues::Annuler) EcrireTexte(ini, "options", "pasmsgconv", QStringLiteral("1"));
}

QString messageBibliothequeIntrouvable() {
  return QStringLiteral("Le fichier ORVOSV32.DLL nécessaire au fonctionnement de Velorand n'a pas pu être chargé.") +
         kCRLF + QStringLiteral("Les causes possibles sont les suivantes :") + kCRLF + kCRLF +
         QStringLiteral("1) Le fichier ORVOSV32.DLL n'existe sur votre système : réinstallez Velorand en mise à jour "
                        "pour corriger le problème.") +
         kCRLF + kCRLF +
         QStringLiteral("2) Une bibliothèque nécessaire au fonctionnement de ORVOSV32.DLL n'existe pas sur votre "
                        "système ou n'est pas de la bonne version : ") +
         QStringLiteral("exécutez le programme ORVOSV32.exe par la commande Démarrer/Exécuter/ORVOSV32.EXE pour "
                        "obtenir plus d'informations sur le problème rencontré.") +
         kCRLF + kCRLF + QStringLiteral("Fin de l'exécution de Velorand");
}

// Steps 4 to 6: the library, SRT and STS.
void verifierBibliotheques(ContexteApplication& ctx) {
  // An Erreur raised by any call in this block ends the program after a box, so SRT and STS are
  // not tried with a library that could not be loaded.
  try {
    if (ctx.orvosv32.ORVOSV_VersionNumber() < kVersionMinimale) {
      ctx.dialogues.message(
          titreProgramme(),
          QStringLiteral("DEMARRAGE IMPOSSIBLE : ") + kCRLF + kCRLF +
              QStringLiteral("Le fichier ORVOSV32.DLL installé sur votre ") +
              QStringLiteral("système n'est pas de la bonne version.") + kCRLF +
              QStringLiteral("Une version 3.30/32 bits (ou supérieure) est nécessaire au bon fonctionnement") + kCRLF +
              QStringLiteral("de votre version de Velorand."),
          Dialogues::Icone::Aucune, Dialogues::Boutons::Ok);
      fin();
    }
    int srt = ctx.orvosv32.ORVOSV_SRT_InitLIB(0);
    // On yes, the modifications file is deleted and the initialisation runs again, its new result
    // replacing the first. On no, the code is kept and goes to GestionErreurSV below, as any other
    // would.
    if (srt == SV_SRT_MODIFICATIONS_INCOMPATIBLES) {
      const auto r = ctx.dialogues.message(
          titreProgramme(),
          QStringLiteral("Les modifications que vous avez apportées manuellement") + kCRLF +
              QStringLiteral("dans le référentiel CCAM ne sont plus compatibles avec") + kCRLF +
              QStringLiteral("le nouveau référentiel installé.") + kCRLF + kCRLF +
              QStringLiteral("Voulez-vous que Velorand supprime ces modifications ?") + kCRLF + kCRLF +
              QStringLiteral("ATTENTION : si vous répondez non à cette question, le") + kCRLF +
              QStringLiteral("nouveau référentiel ne pourra pas être utilisé..."),
          Dialogues::Icone::Exclamation, Dialogues::Boutons::OuiNon);
      if (r == Dialogues::Oui) {
        const QString sesam = ctx.espace.profil(ctx.parametres.fichiersesamini);
        QString dossier = LireTexte(sesam, "SRT", "RepertoireTable", QStringLiteral("C:\\Program Files\\sesam\\srt"), 255);
        if (!dossier.endsWith(QLatin1Char('\\')) && !dossier.endsWith(QLatin1Char('/'))) dossier += QLatin1Char('\\');
        const QString modifref = ctx.espace.profil(dossier + QStringLiteral("modifref.srt"));
        // A file that is not there is no error. One that cannot be deleted throws, and the catch
        // below shows the error and ends the start.
        if (QFile::exists(modifref) && !QFile::remove(modifref))
          throw Erreur(numeros::AccesFichier, QStringLiteral("Erreur d'accès au fichier %1").arg(modifref));
        srt = ctx.orvosv32.ORVOSV_SRT_InitLIB(0);
      }
    }
    // Libraries found missing at the settings' load were said then.
    const bool dit = ctx.cartes.bibliothequesSVabsentes;
    // Two results are passed over: the library being initialised already, and a library missing
    // when that was already reported at the settings' load, which would only repeat the message.
    // The STS result is treated in the same way.
    if (srt != SV_SRT_DEJA_INITIALISE && !(dit && cards::BibliothequeSVAbsente(srt))) GestionErreurSV(ctx, srt, true, {});
    const int sts = ctx.orvosv32.ORVOSV_STS_InitLIB();
    if (sts != SV_STS_DEJA_INITIALISE && !(dit && cards::BibliothequeSVAbsente(sts))) GestionErreurSV(ctx, sts, true, {});
  } catch (const Erreur& e) {
    // A file not found is taken to be the library itself, hence the long explanation of its
    // causes. Other errors are shown with their own text. Both paths end the program.
    if (e.numero() == numeros::FichierIntrouvable)
      boite(ctx, titreProgramme(), messageBibliothequeIntrouvable(), Dialogues::Icone::Critique);
    else
      AfficheErreur(ctx, QStringLiteral("Erreur dans la fonction VerificationSysteme"), e);
    fin();
  }
}

// Fetches one group of the last configuration read into a buffer filled with blanks and cuts it
// into fields. It returns true only if the group at that index has the expected type. The block is
// overwritten even when the type differs, so callers use it only after true.
bool groupe(ContexteApplication& ctx, int index, int type, SSVbloc& bloc) {
  QByteArray tampon(tailles::Configuration, ' ');
  if (ctx.orvosv32.ORVOSV_RecupStruct(index, tampon, tailles::Configuration) < 0) return false;
  bloc = DecoupeBufferSSV(tampon);
  return bloc.typegroupe == type;
}

QString versionsComposants(long ssv, long galss, long pss) {
  return QStringLiteral(" (") + NombreMessage(ssv) + QStringLiteral(" / ") + NombreMessage(galss) +
         QStringLiteral(" / ") + NombreMessage(pss) + QStringLiteral(")");
}

// A configuration read that failed twice; the versions are those of a
// component check that has not run.
void erreurConfiguration(ContexteApplication& ctx, int code) {
  // With zeros the text reads " ( 0 /  0 /  0)"; the doubled blanks come from NombreMessage.
  const QString versions = versionsComposants(0, 0, 0);
  if (code == kGalssInaccessible) {
    boite(ctx, titreProgramme(), QStringLiteral("Fonctionnalites du galss inaccessibles") + kCRLF + versionCourte(),
          Dialogues::Icone::Critique);
  } else if (code == kLecteurMuet || code == kErreurProtocole) {
    const bool protocole = code == kErreurProtocole;
    boite(ctx, titreProgramme(),
          (protocole ? QStringLiteral("Erreur de protocole pendant un échange avec le lecteur : ")
                     : QStringLiteral("Pas de réponse du lecteur : ")) +
              NombreMessage(code) + kCRLF +
              (protocole ? QStringLiteral("Vous devez relancer Velorand")
                         : QStringLiteral("Vous devez vérifier le lecteur de carte et son branchement")) +
              kCRLF + versionCourte() + versions,
          Dialogues::Icone::Critique);
    // Galsvw32.exe is closed after the box has been answered, then given time to go. A silent
    // reader lets the start continue from there; a protocol error closes it once more and ends the
    // program.
    FermeProgramme(ctx, QStringLiteral("Galsvw32.exe"), {}, {});
    Ceder(kPause);
    if (protocole) {
      FermeProgramme(ctx, QStringLiteral("Galsvw32.exe"), {}, {});
      fin();
    }
  } else {
    boite(ctx, titreProgramme(), QStringLiteral("Erreur acces galss : ") + NombreMessage(code), Dialogues::Icone::Aucune);
    boite(ctx, titreProgramme(),
          QStringLiteral("Votre machine ne contient pas la bonne version des API Sesam-Vitale ou votre lecteur n'est "
                         "pas installé.") +
              kCRLF + QStringLiteral("Vous devez vérifier le lecteur ou réinstaller Velorand.") + kCRLF +
              versionCourte() + versions,
          Dialogues::Icone::Critique);
  }
  // Reached by every branch except the protocol error, so a start that goes on with a failed
  // reader still gets its trace options.
  ReinitOptionsTraceSSV(ctx);
}

}  // namespace

// A number that is not negative gets a blank where the minus sign would stand, so 512 becomes "
// 512". This is why the messages show two blanks after a colon, and the tests compare them that
// way.
QString NombreMessage(long n) { return n < 0 ? QString::number(n) : QStringLiteral(" ") + QString::number(n); }

void ReinitOptionsTraceSSV(const ContexteApplication& ctx) {
  static const char* const kCles[] = {"AffichageBlocsSSV",
                                      "AffichageMessages",
                                      "AffichageBlocsFSE",
                                      "AffichageBlocsLot",
                                      "AffichageBlocsTLA",
                                      "AffichageBlocsSRTControleComplet",
                                      "AffichageBlocsSRTConsulterDonnee",
                                      "AffichageBlocsSRTModifierDonnee",
                                      "AffichageBlocsSRTAnnulerModification",
                                      "AffichageBlocsSRTAppliquerRegle",
                                      "AffichageBlocsSRTControlerDonnees",
                                      "AffichageBlocsSTSAssistance",
                                      "AffichageBlocsSTSTarification",
                                      "AffichageBlocsDebug",
                                      "FichierSeul",
                                      "LogErreurSV",
                                      "DumpAll",
                                      "DumpLast"};
  const QString ini = orvosv32Ini(ctx);
  // Only a missing or empty option is set to 0; a value already present is kept. Running this
  // several times therefore changes nothing more.
  for (const char* cle : kCles)
    if (LireTexte(ini, "Options", cle, {}, 255).isEmpty()) EcrireTexte(ini, "Options", cle, QStringLiteral("0"));
}

void VerificationSysteme(ContexteApplication& ctx) {
  // Comes before the switch below, so the convention settings are checked even on a workstation
  // where the system check is turned off.
  verifierConventions(ctx);
  if (LireEntier(ctx.fichierinilocal, "general", "desactiververifsysteme", 0) != 0) return;

  verifierBibliotheques(ctx);

  // No reader version to speak of when the libraries that talk to it are missing.
  if (LireEntier(ctx.fichierinilocal, "general", "paslect", 0) == 0 && !ctx.cartes.bibliothequesSVabsentes)
    ctx.cartes.lecteurV140 = true;

  SSVbloc bloc;
  // Without a reader a single read is enough: a failure is neither logged nor shown, no version is
  // compared, and configposte keeps its former content unless group 60 was obtained.
  if (ctx.cartes.sanslecteur) {
    if (ctx.orvosv32.ORVOSV_LireConfiguration() == 0 && groupe(ctx, 0, 60, bloc)) ctx.cartes.configposte = bloc;
    ReinitOptionsTraceSSV(ctx);
    return;
  }

  int code = ctx.orvosv32.ORVOSV_LireConfiguration();
  // A first failure is only logged, then tried again after a pause. Only the code of the second
  // failure is shown to the user, and unless it is the protocol error the start goes on without
  // the version checks.
  if (code != 0) {
    EcrireJournal(ctx, QStringLiteral("Erreur retournée par lire configuration : ") + QString::number(code));
    Ceder(kPause);
    code = ctx.orvosv32.ORVOSV_LireConfiguration();
    if (code != 0) {
      EcrireJournal(ctx, QStringLiteral("Erreur retournée par lire configuration 2eme essai : ") + QString::number(code));
      erreurConfiguration(ctx, code);
      return;
    }
  }

  if (groupe(ctx, 0, 60, bloc)) {
    ctx.cartes.configposte = bloc;
    const long ssv = nombreChamp(bloc, 0), galss = nombreChamp(bloc, 1), pss = nombreChamp(bloc, 2);
    // Each component has its own minimum and one too low is enough to stop. With 0533|0326|0325
    // the box ends in "( 533:534 /  326:326 /  325:325)", each version found standing before the
    // one required. Without a group 60 this test is skipped.
    if (ssv < 534 || galss < 326 || pss < 325) {
      boite(ctx, QStringLiteral("Velorand"),
            QStringLiteral("Votre machine ne contient pas la bonne version du Socle Technique de Référence "
                           "Sesam-Vitale. Vous devez réinstaller Velorand.") +
                kCRLF + versionCourte() + QStringLiteral(" (") + NombreMessage(ssv) + QStringLiteral(":534 / ") +
                NombreMessage(galss) + QStringLiteral(":326 / ") + NombreMessage(pss) + QStringLiteral(":325)"),
            Dialogues::Icone::Critique);
      fin();
    }
  }

  SSVbloc lecteur;
  // No usable reader group is not fatal: there is no version to judge, and the start goes on.
  if (!groupe(ctx, 1, 61, lecteur)) {
    ReinitOptionsTraceSSV(ctx);
    return;
  }
  // value(5) gives an empty name when the block is too short, which then falls under the general
  // rule below. Upper case lets "Telemise" match.
  const QString nom = QString::fromLatin1(lecteur.champ.value(5)).toUpper();
  long version = nombreChamp(lecteur, 6);
  bool convient;
  if (nom.startsWith(QLatin1String("TELEMISE"))) {
    // This reader gives the version that counts in its second packet, four fields further on. With
    // Telemise|0500|d|c|APPLI|0299 field 6 holds 500, but field 10 holds 299 and the reader is
    // refused.
    version = nombreChamp(lecteur, 10);
    convient = version > 299;
  } else if (nom.startsWith(QLatin1String("TLA"))) {
    // A TLA has a lower threshold than the other readers: 199 is refused and 200 accepted, where
    // the others need at least 300.
    convient = version >= 200;
  } else {
    convient = version > 299;
  }
  if (convient) {
    ctx.cartes.lecteurV140 = true;
    ReinitOptionsTraceSSV(ctx);
    return;
  }
  ctx.cartes.lecteurV140 = false;
  boite(ctx, QStringLiteral("Velorand"),
        QStringLiteral("Votre lecteur ne contient pas la bonne version du logiciel lecteur. Vous devez exécuter "
                       "l'assistant d'installation Velorand ou mettre à jour manuellement votre lecteur."),
        Dialogues::Icone::Critique);
  fin();
}

}  // namespace velorand::shell
