/*
 * Drives the backup tab as a set of named controls held in ModeleOptions and the keys of the main
 * INI. ChargerSauvegardes turns the keys into a selected mode and filled boxes, and the handlers
 * set by BrancherSauvegardes refill those boxes when another mode is chosen.
 * EnregistrerSauvegardes then writes the keys of the selected mode, asking first through
 * TexteConfirmationSauvegarde except in the copy mode. The shared state is sauvegardemodifiee,
 * raised by the handlers, and fichierIni, which loading must set before a mode handler can read
 * its proposals.
 */
#include "settings/sauvegardes_options.h"

#include "common/contexte.h"
#include "common/erreur.h"
#include "common/journal.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "settings/aides_options.h"
#include "settings/catalogue_options.h"
#include "velorand/utf8_qt.h"

#include <QDir>

namespace velorand::settings {

namespace {

// Used both when the copy mode is chosen and when it is loaded, so the label reads the same either
// way.
const QString kLibelleCopie = QStringLiteral(
    "Liste des dossiers et fichiers à sauvegarder (séparer les noms de dossiers ou de fichiers par une virgule)");
const QString kParametresWindows = QStringLiteral("Paramètres de l'utilitaire de sauvegarde intégré à Windows");
const QString kJeuParDefaut = QStringLiteral("/F C:\\velorAND.BKF");

// A key of the main INI as the tab reads it: at most 254 characters, empty when absent.
QString Cle(ContexteApplication& ctx, const char* section, const char* cle, const QString& defaut = {}) {
  return LireTexte(ctx.fichierinilocal, section, cle, defaut, 255);
}

// Throws when the INI refuses the value, so the writes that would follow are not attempted;
// nothing here undoes the keys already written before it.
void Ecrire(ContexteApplication& ctx, const char* section, const char* cle, const QString& valeur) {
  if (!EcrireTexte(ctx.fichierinilocal, section, cle, valeur))
    throw Erreur(numeros::ErreurInattendue,
                 QStringLiteral("Le réglage %1 de la section [%2] n'a pas pu être écrit dans %3.")
                     .arg(QString::fromLatin1(cle), QString::fromLatin1(section),
                          QDir::toNativeSeparators(ctx.fichierinilocal)));
}

// The first ticked button in the order of kModesSauvegarde wins. An empty result means that no
// mode is selected, which the save treats as nothing to confirm.
QString ModeChoisi(const ModeleOptions& m) {
  for (const char* mode : kModesSauvegarde)
    if (m.estCoche(N(mode))) return N(mode);
  return {};
}

// The list and its label in or out of reach together.
void ActiverListe(ModeleOptions& m, bool actif) {
  m.activer(N(frmoptions::kFichiersASauvegarder), actif);
  m.activer(N(frmoptions::kLegendeFichiersASauvegarder), actif);
}

// Looks at the last three characters without the dot, in any case: "C:\Velorand.zip" and
// "c:\savezip" both match. An empty text does not match, so callers test for it separately.
bool FinitParZip(const QString& t) { return t.right(3).compare(QLatin1String("ZIP"), Qt::CaseInsensitive) == 0; }

// Drops the last character whatever it is, so it expects a folder ending with its separator:
// "C:\bal\" gives "C:\bal". An empty text stays empty.
QString SansDernier(const QString& t) { return t.left(std::max<qsizetype>(0, t.size() - 1)); }

// What a mode proposes when the user chooses it.
void ChoisirMode(ModeleOptions& m, const QString& mode, const QString& ini) {
  // File names are appended to this folder directly, so it has to end with a separator.
  const QString W = m.dossierwindows;
  const QString text17 = N(frmoptions::kDestinationSauvegarde);
  // Set before the branches so that every change of mode hides the number of versions again,
  // except on entering the copy mode.
  m.montrer(QStringLiteral("nbcpy"), mode == QLatin1String("pascompressfc"));
  if (mode == QLatin1String("pascompress")) {
    m.definirTexte(N(frmoptions::kLegendeDestinationSauvegarde), kParametresWindows);
    m.definirTexte(N(frmoptions::kLegendeFichiersASauvegarder), QStringLiteral("Liste des fichiers à sauvegarder"));
    ActiverListe(m, false);
    // The key parxp501 can still hold an archive name. A value such as "C:\Velorand.zip" is no use
    // as a backup set here, so it gives way to kJeuParDefaut, as an empty one does.
    QString p = LireTexte(ini, "general", "parxp501", {}, 255);
    if (p.isEmpty() || FinitParZip(p)) p = kJeuParDefaut;
    m.definirTexte(text17, p);
  } else if (mode == QLatin1String("pascompressfc")) {
    m.definirTexte(N(frmoptions::kLegendeDestinationSauvegarde), QStringLiteral("Dossier de destination"));
    m.definirTexte(N(frmoptions::kLegendeFichiersASauvegarder), kLibelleCopie);
    ActiverListe(m, true);
    // The proposals come from the INI and not from the boxes, so choosing this mode replaces
    // whatever was typed there with the last saved list and destination.
    QString liste = LireTexte(ini, "options", "backuplist", {}, 255);
    if (liste.isEmpty())
      liste = QStringLiteral("c:\\velorand,c:\\windows\\vlsoin.ini,c:\\windows\\orvosv32.ini,c:\\windows\\velorAND.ini");
    m.definirTexte(N(frmoptions::kFichiersASauvegarder), liste);
    m.definirTexte(text17, LireTexte(ini, "options", "backupfile", {}, 255));
    QString versions = LireTexte(ini, "options", "noncompnbversion", {}, 255);
    // Saving the ZIP mode writes "0" in this key. Coming back to the copy mode therefore has to
    // read "0" like an absent value and propose one version.
    if (versions.isEmpty() || versions == QLatin1String("0")) versions = QStringLiteral("1");
    m.definirTexte(QStringLiteral("nbcpy"), versions);
  } else if (mode == QLatin1String("compressbak")) {
    m.definirTexte(N(frmoptions::kLegendeDestinationSauvegarde), kParametresWindows);
    m.definirTexte(N(frmoptions::kLegendeFichiersASauvegarder),
                   QStringLiteral("Liste des fichiers à sauvegarder (séparer les sélections ou les noms de fichiers "
                                  "par un espace)"));
    ActiverListe(m, true);
    // This list is separated by spaces, while the copy and ZIP modes separate theirs with commas,
    // so a list cannot be carried from one mode to another unchanged.
    m.definirTexte(N(frmoptions::kFichiersASauvegarder), QStringLiteral("C:\\velorAND\\bal\\*.* C:\\velorand\\bd\\*.* ") + W +
                                                QStringLiteral("galss.ini ") + W + QStringLiteral("orvosv32.ini ") + W +
                                                QStringLiteral("vlsoin.ini"));
    m.activer(text17, true);
    // Here the destination already in the box is kept, not read again from the INI. It is replaced
    // only when empty or when it ends in ZIP, as after a passage through the ZIP mode, which puts
    // "C:\Velorand.zip" there.
    const QString p = m.c(text17).texte;
    if (p.isEmpty() || FinitParZip(p)) m.definirTexte(text17, kJeuParDefaut);
  } else if (mode == QLatin1String("compresszip")) {
    m.definirTexte(N(frmoptions::kLegendeDestinationSauvegarde), QStringLiteral("Fichier ZIP de destination"));
    m.definirTexte(N(frmoptions::kLegendeFichiersASauvegarder),
                   QStringLiteral("Liste des fichiers à sauvegarder (séparer les noms de dossiers ou de fichiers par "
                                  "une virgule)"));
    ActiverListe(m, true);
    // The two data folders go in as whole folders without their final separator, then the three
    // INI files. With dossierbal at "D:\bal\", the list starts with "D:\bal,".
    m.definirTexte(N(frmoptions::kFichiersASauvegarder), SansDernier(m.dossierbal) + u',' + SansDernier(m.dossierbasefactu) + u',' +
                                                W + QStringLiteral("galss.ini,") + W + QStringLiteral("orvosv32.ini,") +
                                                W + QStringLiteral("vlsoin.ini"));
    m.definirTexte(text17, QStringLiteral("C:\\Velorand.zip"));
  }
}

}  // namespace

// Passauver works in reverse: the controls are within reach when its value is 0. This changes
// reach only, never the selected mode or the texts.
void ActiverSauvegardes(ModeleOptions& m) {
  const bool actif = m.c(QStringLiteral("Passauver")).valeur == 0;
  for (const char* mode : kModesSauvegarde) m.activer(N(mode), actif);
  for (const char* n : {frmoptions::kLegendeUtilitaireSauvegarde, frmoptions::kLegendeDestinationSauvegarde, frmoptions::kLegendeFichiersASauvegarder, frmoptions::kUtilitaireSauvegarde, frmoptions::kDestinationSauvegarde, frmoptions::kFichiersASauvegarder}) m.activer(N(n), actif);
}

void BrancherSauvegardes(ModeleOptions& m) {
  for (const char* mode : kModesSauvegarde) {
    const QString nom = N(mode);
    // The name is captured by copy because it belongs to one turn of the loop. The model is
    // captured by reference and must outlive its handlers.
    m.brancher(nom, Evenement::Click, [&m, nom] {
      // Two clicks are ignored: those raised while the tab is being loaded, which would mark it as
      // changed and overwrite the loaded texts, and those that leave the button unticked.
      if (m.chargementencours || !m.estCoche(nom)) return;
      m.sauvegardemodifiee = true;
      ChoisirMode(m, nom, m.fichierIni);
    });
  }
  m.brancher(QStringLiteral("Passauver"), Evenement::Click, [&m] { ActiverSauvegardes(m); });
  for (const char* boite : {frmoptions::kFichiersASauvegarder, frmoptions::kUtilitaireSauvegarde, frmoptions::kDestinationSauvegarde})
    m.brancher(N(boite), Evenement::Change, [&m] {
      if (!m.chargementencours) m.sauvegardemodifiee = true;
    });
  m.brancher(N(frmoptions::kChoisirUtilitaireSauvegarde), Evenement::Click, [&m] {
    // The file chooser is supplied from outside and may not be set, in which case the button does
    // nothing. A cancelled choice returns no value and leaves the box as it was.
    if (!m.choisirFichier) return;
    const std::optional<QString> f =
        m.choisirFichier(QStringLiteral("Choix d'un utilitaire de sauvegarde spécifique"),
                         QStringLiteral("Programmes (*.exe);;Fichiers de commande (*.bat *.cmd);;Tous (*.*)"));
    if (f) m.definirTexte(N(frmoptions::kUtilitaireSauvegarde), *f);
  });
}

void ChargerSauvegardes(ContexteApplication& ctx, ModeleOptions& m) {
  const QString& ini = ctx.fichierinilocal;
  // Kept in the model because the mode handlers run later without the application context and need
  // the path to read their proposals.
  m.fichierIni = ini;
  m.definirTexte(QStringLiteral("Frame_Sauvegardes"),
                 QStringLiteral("Sauvegardes pour système : ") + QString::number(m.versionsysteme));
  // Starts from the uncompressed mode with the list out of reach; the keys read below only move
  // the tab away from this state.
  m.definirValeur(QStringLiteral("pascompress"), 1);
  m.activer(N(frmoptions::kFichiersASauvegarder), false);
  m.montrer(QStringLiteral("nbcpy"), false);
  // The copy key takes precedence: when it is set, the CAB and ZIP keys are not even read.
  const bool copie = LireEntier(ini, "options", "noncomprbcpy", 0) != 0;
  if (copie) {
    m.definirValeur(QStringLiteral("pascompressfc"), 1);
    ActiverListe(m, true);
    m.definirTexte(N(frmoptions::kLegendeDestinationSauvegarde), QStringLiteral("Dossier de destination"));
    m.definirTexte(N(frmoptions::kLegendeFichiersASauvegarder), kLibelleCopie);
    // Loading shows the stored values as they are, even empty ones. The default list and the
    // default number of versions are proposed only by ChoisirMode, when the user picks the mode.
    m.definirTexte(N(frmoptions::kFichiersASauvegarder), Cle(ctx, "options", "backuplist"));
    m.definirTexte(N(frmoptions::kDestinationSauvegarde), Cle(ctx, "options", "backupfile"));
    m.montrer(QStringLiteral("nbcpy"), true);
    m.definirTexte(QStringLiteral("nbcpy"), Cle(ctx, "options", "noncompnbversion"));
  } else if (LireEntier(ini, "options", "compressionbackup", 0) != 0) {
    m.definirValeur(QStringLiteral("compressbak"), 1);
    m.activer(N(frmoptions::kFichiersASauvegarder), true);
    m.definirTexte(N(frmoptions::kFichiersASauvegarder), Cle(ctx, "options", "compressionbackuplist"));
  }
  if (!copie) {
    // Tested apart from the CAB key and after it. If both keys are non-zero, the ZIP settings are
    // applied last. Both modes keep their list in the same key, so the list shown does not depend
    // on which one wins.
    if (LireEntier(ini, "options", "compressionzip", 0) != 0) {
      m.definirValeur(QStringLiteral("compresszip"), 1);
      m.activer(N(frmoptions::kFichiersASauvegarder), true);
      m.definirTexte(N(frmoptions::kDestinationSauvegarde), Cle(ctx, "general", "parxp501", QStringLiteral("C:\\Velorand.zip")));
      m.definirTexte(N(frmoptions::kFichiersASauvegarder), Cle(ctx, "options", "compressionbackuplist"));
    } else {
      // Reached in the uncompressed and CAB modes, which share this destination key with the ZIP
      // mode but have another default.
      m.definirTexte(N(frmoptions::kDestinationSauvegarde), Cle(ctx, "general", "parxp501", QStringLiteral("c:\\savvl.bkf")));
    }
  }
  // Shown in every mode: the save writes it in every mode, so a hidden one would be lost.
  m.definirTexte(N(frmoptions::kUtilitaireSauvegarde), Cle(ctx, "options", "strbackup"));
}

// The copy mode has no paragraph of its own because its save returns before any confirmation. With
// that mode, or none, only the heading and the question remain.
QString TexteConfirmationSauvegarde(const ModeleOptions& m) {
  const QString mode = ModeChoisi(m);
  const QString W = m.dossierwindows;
  const QString liste = m.c(N(frmoptions::kFichiersASauvegarder)).texte;
  const QString cible = m.c(N(frmoptions::kDestinationSauvegarde)).texte;
  QStringList l{QStringLiteral("ATTENTION !   INFORMATION TRES IMPORTANTE ! : "), QString()};
  if (mode == QLatin1String("pascompress")) {
    l << QStringLiteral("Vous avez demandé la désactivation de l'option de compression des sauvegardes. ") << QString()
      << QStringLiteral("Vous devrez vérifier que l'utilitaire de sauvegarde utilisé ")
      << QStringLiteral("sauvegarde bien les dossiers et fichiers suivants :") << QString();
    for (const QString& f : {m.dossierbasefactu + QStringLiteral("*.*"), m.dossierbal + QStringLiteral("*.*"),
                             W + QStringLiteral("galss.ini"), W + QStringLiteral("orvosv32.ini"),
                             W + QStringLiteral("vlsoin.ini")})
      l << QStringLiteral("- ") + f;
  } else if (mode == QLatin1String("compresszip")) {
    l << QStringLiteral("Vous avez demandé l'activation de l'option de compression ZIP des sauvegardes. ") << QString()
      << QString() << QStringLiteral("Les dossiers et fichiers suivants :") << QString() << liste << QString()
      << QStringLiteral("seront compressés dans le fichier ") + cible << QString() << QString();
    // Compares the first two characters, the drive, of the destination with those of the first
    // entry in the list. "C:\Velorand.zip" against "c:\velorand\bal,D:\x" gives "C:" on both sides
    // and adds the warning; the later entries are not looked at.
    if (cible.left(2).compare(liste.left(2), Qt::CaseInsensitive) == 0)
      l << QStringLiteral("ATTENTION LA SAUVEGARDE EST REALISEE SUR LE MEME DISQUE") << QString()
        << QStringLiteral("QUE LES DONNEES !!! ") << QString() << QString();
  } else if (mode == QLatin1String("compressbak")) {
    l << QStringLiteral("Vous avez demandé l'activation de l'option de compression CAB des sauvegardes. ") << QString()
      << QString() << QStringLiteral("Les dossiers et fichiers suivants :") << QString() << liste << QString()
      << QStringLiteral("seront compressés dans le fichier 'savvl.cab'.") << QString() << QString()
      << QStringLiteral("Vous devrez vérifier que l'utilitaire de sauvegarde utilisé ")
      << QStringLiteral("sauvegarde bien le fichier 'savvl.cab'.") << QString();
  }
  l << QString() << QStringLiteral("Confirmez-vous votre option de sauvegarde ?");
  return l.join(QStringLiteral("\r\n"));
}

void EnregistrerSauvegardes(ContexteApplication& ctx, const ModeleOptions& m) {
  const QString& ini = ctx.fichierinilocal;
  const QString mode = ModeChoisi(m);
  const QString text17 = m.c(N(frmoptions::kDestinationSauvegarde)).texte;
  const QString text5 = m.c(N(frmoptions::kFichiersASauvegarder)).texte;
  // Written ahead of every return below, so the utility is saved even when no backup is wanted,
  // nothing was changed or the confirmation is refused.
  Ecrire(ctx, "options", "strbackup", m.c(N(frmoptions::kUtilitaireSauvegarde)).texte.trimmed());
  if (mode == QLatin1String("compresszip")) Ecrire(ctx, "options", "Compressionbackupfile", text17.trimmed());
  // The copy mode is saved without a question and without looking at Passauver or the change mark,
  // so its keys are rewritten at each save. The two compression keys are cleared first because the
  // modes exclude one another.
  if (mode == QLatin1String("pascompressfc")) {
    Ecrire(ctx, "options", "compressionzip", QStringLiteral("0"));
    Ecrire(ctx, "options", "compressionbackup", QStringLiteral("0"));
    Ecrire(ctx, "options", "backupfile", text17);
    Ecrire(ctx, "options", "backuplist", text5);
    const QString versions = m.c(QStringLiteral("nbcpy")).texte;
    Ecrire(ctx, "options", "noncompnbversion", versions.isEmpty() ? QStringLiteral("1") : versions);
    // One condition is enough, and they are tested in this order: with versionsysteme at 6,
    // UtiliserRobocopy is not called.
    if (m.versionsysteme >= 6 || m.copiesysteme || UtiliserRobocopy(ctx)) {
      Ecrire(ctx, "options", "noncomprbcpy", QStringLiteral("1"));
    } else {
      Ecrire(ctx, "options", "noncomprbcpy", QStringLiteral("0"));
      Ecrire(ctx, "general", "parxp501", text17.trimmed());
    }
    return;
  }
  // From here on the keys are touched only if a backup is wanted, the tab was changed and a mode
  // is selected.
  if (m.c(QStringLiteral("Passauver")).valeur != 0 || !m.sauvegardemodifiee || mode.isEmpty()) return;
  if (ctx.dialogues.message(QStringLiteral("Velorand"), TexteConfirmationSauvegarde(m), Dialogues::Icone::Exclamation,
                            Dialogues::Boutons::OuiNon, 1) != Dialogues::Oui)
    return;
  // Read before any mode key is rewritten, since the branches below need to know which compression
  // was in force until now.
  const bool cab = LireEntier(ini, "options", "compressionbackup", 0) != 0;
  const bool zip = LireEntier(ini, "options", "compressionzip", 0) != 0;
  // Leaving the copy mode: its key goes, or the next load would show it again.
  if (mode != QLatin1String("compresszip") && LireEntier(ini, "options", "noncomprbcpy", 0) != 0)
    Ecrire(ctx, "options", "noncomprbcpy", QStringLiteral("0"));
  if (mode == QLatin1String("pascompress")) {
    if (cab || zip) {
      Ecrire(ctx, "options", "compressionzip", QStringLiteral("0"));
      Ecrire(ctx, "options", "compressionbackup", QStringLiteral("0"));
    }
  } else if (mode == QLatin1String("compresszip")) {
    const QString W = m.dossierwindows;
    // Empty boxes fall back to a usable archive and list, so that the ZIP mode is never switched
    // on without a destination or anything to save.
    const QString cible = text17.isEmpty() ? QStringLiteral("C:\\Velorand.zip") : text17;
    const QString liste = text5.isEmpty() ? QStringLiteral("C:\\velorAND\\bal,C:\\velorand\\bd,") + W +
                                                QStringLiteral("galss.ini,") + W + QStringLiteral("orvosv32.ini,") +
                                                W + QStringLiteral("vlsoin.ini")
                                          : text5;
    Ecrire(ctx, "options", "compressionzip", QStringLiteral("1"));
    Ecrire(ctx, "options", "compressionbackup", QStringLiteral("0"));
    Ecrire(ctx, "options", "Compressionbackupfile", cible);
    Ecrire(ctx, "options", "Compressionbackuplist", liste);
    // This branch clears the copy mode itself, which is why the test above leaves the ZIP mode
    // out. The number of versions, the folder and the list go with it, so a later return to the
    // copy mode starts from the defaults.
    Ecrire(ctx, "options", "noncomprbcpy", QStringLiteral("0"));
    Ecrire(ctx, "options", "noncompnbversion", QStringLiteral("0"));
    Ecrire(ctx, "options", "backupfile", QString());
    Ecrire(ctx, "options", "backuplist", QString());
  } else if (mode == QLatin1String("compressbak")) {
    if (cab) {
      // CAB compression was already on, so only the list is renewed. The other branch is the
      // actual switch to CAB, the one recorded in the journal.
      Ecrire(ctx, "options", "compressionzip", QStringLiteral("0"));
      Ecrire(ctx, "options", "Compressionbackuplist", text5);
    } else {
      EcrireJournal(ctx, QStringLiteral("ATTENTION : Activation de la compression des sauvegardes"));
      const QString W = m.dossierwindows;
      Ecrire(ctx, "options", "compressionbackup", QStringLiteral("1"));
      Ecrire(ctx, "options", "Compressionbackupfile", QStringLiteral("C:\\savvl.cab"));
      Ecrire(ctx, "options", "Compressionbackuplist",
             m.dossierbasefactu + QStringLiteral("*.* ") + m.dossierbal + QStringLiteral("*.* ") + W +
                 QStringLiteral("galss.ini ") + W + QStringLiteral("vlsoin.ini ") + W + QStringLiteral("orvosv32.ini"));
      Ecrire(ctx, "options", "compressionzip", QStringLiteral("0"));
    }
  }
  // Reached only when every write has succeeded; a refused confirmation or an exception leaves the
  // mark up and the next save asks again. The model is const here, so this member has to be
  // mutable.
  m.sauvegardemodifiee = false;
}

}  // namespace velorand::settings
