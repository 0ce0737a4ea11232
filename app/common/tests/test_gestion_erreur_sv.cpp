/*
 * Checks how an error code becomes a text and what the handling routine does with it.
 * MessageErreurSV builds a heading from the code and adds a text found by exact code first, then
 * by a pattern on its leading hexadecimal digits; without either, the heading stands alone.
 * GestionErreurSV returns the code it was given and, except for the silent codes, keeps the
 * message in the context, shows it on request and logs it if the settings ask for it. Most tests
 * use scripted dialogs so that nothing blocks, and the last one opens a real Qt box.
 */
#include <gtest/gtest.h>

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_qt.h"
#include "common/dialogues_scriptees.h"
#include "common/gestion_erreur_sv.h"
#include "common/tests/modal_scripte.h"
#include "common/texte_ansi.h"
#include "velorand_application.h"
#include "velorand/ini.h"
#include "velorand_testing.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>

#include <filesystem>

using namespace velorand;

namespace {

// Messages use a carriage return and line feed between lines. The tests both build expected texts
// with it and split actual ones on it, so the two must stay the same.
const QString kSaut = QStringLiteral("\r\n");

// The separator's trailing space stays before the line break, so the first line of a message ends
// in " : ". A code without a text has neither the colon nor the break.
QString avecTexte(const QString& tete, const QString& texte) { return tete + QStringLiteral(" : ") + kSaut + texte; }

// Builds the usual heading from the sign of the code. The cast to an unsigned 32-bit value gives a
// negative code its two's complement digits, so -2 becomes 0xFFFFFFFE. It does not suit 99999,
// whose heading has no hexadecimal part, nor codes such as -12, which are negative but carry the
// SESAM-Vitale heading.
QString tete(int code) {
  return QStringLiteral("Erreur %1 0x%2 (%3)")
      .arg(code < 0 ? QStringLiteral("ORVOSV") : QStringLiteral("SESAM-Vitale"),
           QString::number(static_cast<quint32>(code), 16).toUpper(), QString::number(code));
}

}  // namespace

// One example of each way a code can resolve, with expected headings written out in full rather
// than computed. 61441 is 0xF001 and has its own text; 0xD612 has none and takes the D61 pattern;
// 0xF081 matches nothing and gets the heading alone. -12 is not one of the library's own codes:
// its unsigned form 0xFFFFFFF4 begins with FFF, which leads to the internal error text.
TEST(GestionErreurSV, MessagesDeLaTable) {
  struct Cas {
    int code;
    QString attendu;
  } cas[] = {
      {61441, avecTexte("Erreur SESAM-Vitale 0xF001 (61441)", "Carte de Professionnel de Santé absente du lecteur")},
      {0xD003, avecTexte("Erreur SESAM-Vitale 0xD003 (53251)", "Pas de valeur à la date de référence")},
      {0x8FFF, avecTexte("Erreur SESAM-Vitale 0x8FFF (36863)", "Fonctionnalités du GALSS inaccessibles.")},
      {0x40, avecTexte("Erreur SESAM-Vitale 0x40 (64)", "Echange abandonné par le lecteur (lecteur réinitialisé).")},
      {0xF006, avecTexte("Erreur SESAM-Vitale 0xF006 (61446)",
                         "Carte de Professionnel de Santé non autorisée à formater une facture ou un lot de factures.") +
                   kSaut + "Si vous souhaitez formater une facture, vous pouvez utiliser le mode désynchronisé."},
      {0xF084, avecTexte("Erreur SESAM-Vitale 0xF084 (61572)", "Problème de chargement interne au lecteur")},
      {0xDFEF, avecTexte("Erreur SESAM-Vitale 0xDFEF (57327)", "Saturation de la mémoire vive")},
      // Ranges keyed on the first three hexadecimal digits.
      {0x9123, avecTexte("Erreur SESAM-Vitale 0x9123 (37155)",
                         "9iii : Format du iiième champ de l'ensemble des groupes mémoires fournis en entrée non valide")},
      {0xD612, avecTexte("Erreur SESAM-Vitale 0xD612 (54802)",
                         "D61i : Un fichier de tables externes du module STS no i est inaccessible")},
      {0xA850, avecTexte("Erreur SESAM-Vitale 0xA850 (43088)",
                         "A??? - A800 = i : Nombre de champs incorrect dans le ième groupe de la zone mémoire "
                         "présentée en entrée")},
      {0xF804, avecTexte("Erreur SESAM-Vitale 0xF804 (63492)", "Erreur de paramètre")},
      {0xFD01, avecTexte("Erreur SESAM-Vitale 0xFD01 (64769)", "FDii : Contenu du iième ARL incorrect")},
      // No entry: no colon, no text.
      {3, "Erreur SESAM-Vitale 0x3 (3)"},
      {0xF081, "Erreur SESAM-Vitale 0xF081 (61569)"},
      {65536, "Erreur SESAM-Vitale 0x10000 (65536)"},
      {99999, "Erreur SESAM-Vitale 99999 : " + kSaut + "Fonction inexistante dans la bibliothèque SSVW32.DLL"},
      // The library's own codes.
      {-2, avecTexte("Erreur ORVOSV 0xFFFFFFFE (-2)", "Buffer trop petit")},
      {-4, avecTexte("Erreur ORVOSV 0xFFFFFFFC (-4)", "Structure non existante")},
      {-3, avecTexte("Erreur ORVOSV 0xFFFFFFFD (-3)", "Impossible d'ouvrir ou de lire le fichier")},
      {-8, avecTexte("Erreur ORVOSV 0xFFFFFFF8 (-8)",
                     "La bibliothèque SESAM-Vitale a renvoyé plusieurs zones de sortie au lieu d'une seule")},
      {-9, avecTexte("Erreur ORVOSV 0xFFFFFFF7 (-9)", "Impossible de charger la bibliothèque de compression ZLIB.DLL.") +
               kSaut + "Cette bibliothèque n'existe pas sur votre système ou n'est pas de la bonne version."},
      {-11, avecTexte("Erreur ORVOSV 0xFFFFFFF5 (-11)",
                      "Erreur rencontrée pendant la décompression d'un fichier avec ZLIB.DLL.")},
      {-90, avecTexte("Erreur ORVOSV 0xFFFFFFA6 (-90)",
                      "Impossible de charger la bibliothèque SESAM-Vitale depuis le dossier indiqué par repdll")},
      {-91, avecTexte("Erreur ORVOSV 0xFFFFFFA5 (-91)", "Fonction introuvable dans la bibliothèque SESAM-Vitale")},
      {-92, avecTexte("Erreur ORVOSV 0xFFFFFFA4 (-92)",
                      "Erreur interne de la bibliothèque ORVOSV32 (mémoire insuffisante ou erreur du système de "
                      "fichiers) : l'opération a été arrêtée")},
      {-12, avecTexte("Erreur SESAM-Vitale 0xFFFFFFF4 (-12)", "Erreur interne aux services SESAM-Vitale")},
  };
  // The code is streamed because the loop has one assertion for the whole table, and the number
  // identifies the row that failed.
  for (const auto& c : cas) EXPECT_EQ(MessageErreurSV(c.code), c.attendu) << c.code;
}

// Every listed code has a text of its own, even inside the ranges.
TEST(GestionErreurSV, ChaqueCodeExactASonPropreTexte) {
  // Codes standing alone are listed here and unbroken runs are added by the loops below. Several
  // lie inside a pattern, such as 0xA000 or 0xDFEF, and would receive the pattern's text if the
  // exact lookup did not come first.
  QList<int> codes = {0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0040, 0x0200, 0x0400, 0x0800, 0x800A, 0x8014,
                      0x8FFF, 0xA000, 0xC100, 0xC200, 0xC300, 0xD100, 0xD102, 0xD103, 0xD121, 0xD122, 0xD200,
                      0xD201, 0xD600, 0xD610, 0xD611, 0xD620, 0xD621, 0xD630, 0xD631, 0xD640, 0xD641, 0xD650,
                      0xD651, 0xD670, 0xD680, 0xD700, 0xD7F0, 0xD800, 0xDF00, 0xDF01, 0xDFEF, 0xDFFC, 0xDFFE,
                      0xDFFF, 0xE100, 0xE300, 0xE310, 0xF011, 0xF040, 0xF052, 0xF082, 0xF084, 0xF088, 0xF0F0,
                      0xF0FF, 0xF100, 0xF101, 0xF388, 0xF398, 0xF600, 0xF6F1, 0xF6F2, 0xF807, 0xF810, 0xFC01,
                      0xFC02, 0xFD00, 0xFDFF, 0xFE00, 0xFF00};
  for (int c = 0x8001; c <= 0x8007; ++c) codes << c;
  for (int c = 0x800C; c <= 0x8012; ++c) codes << c;
  for (int c = 0xD000; c <= 0xD009; ++c) codes << c;
  for (int c = 0xD106; c <= 0xD109; ++c) codes << c;
  for (int c = 0xD110; c <= 0xD115; ++c) codes << c;
  for (int c = 0xF001; c <= 0xF007; ++c) codes << c;
  for (int c = 0xF014; c <= 0xF019; ++c) codes << c;
  for (int c = 0xF022; c <= 0xF026; ++c) codes << c;
  for (int c = 0xF030; c <= 0xF035; ++c) codes << c;
  for (int c = 0xF091; c <= 0xF097; ++c) codes << c;
  for (int c = 0xF800; c <= 0xF803; ++c) codes << c;
  for (int c = 0xFB00; c <= 0xFB07; ++c) codes << c;
  for (int c = -11; c <= -1; ++c) codes << c;
  codes << 99999;
  // Guards the list itself: 71 codes written out, 88 from the loops and 99999 make 160. Adding a
  // code to the list means raising this number too.
  ASSERT_EQ(codes.size(), 160);

  // Pattern texts with an "ii" placeholder are recognised by that placeholder below. These two
  // have none, so they are compared by their whole text.
  const QStringList textesDesPlages = {"Erreur de paramètre", "Erreur interne aux services SESAM-Vitale"};
  for (int code : codes) {
    const QStringList lignes = MessageErreurSV(code).split(kSaut);
    // A message without a text has a single line, and the checks below read the second one, so the
    // test stops here instead of indexing past the end.
    ASSERT_GE(lignes.size(), 2) << code;
    EXPECT_FALSE(lignes[1].isEmpty()) << code;
    EXPECT_FALSE(textesDesPlages.contains(lignes[1])) << code;
    EXPECT_FALSE(lignes[1].contains(QStringLiteral("ii"))) << code << " " << lignes[1].toStdString();
  }
}

// 0 and -99 are returned like any other code but leave no trace. Showing is requested and logging
// is switched on, so the absence of a box and of a log file comes from the codes themselves. The
// earlier message must survive, or a success would wipe out the error that a caller still wants to
// read.
TEST(GestionErreurSV, SuccesEtCodesMuetsNeTouchentARien) {
  velorand::testing::ContexteEssai essai;
  const velorand::testing::TempWorkspace& ws = essai.espace();
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  ctx.DernierMessageSV = QStringLiteral("avant");
  ini::writeString(ctx.fichierinilocal.toStdString(), "Options", "LogErreurSV", "1");
  for (int code : {0, -99}) EXPECT_EQ(GestionErreurSV(ctx, code, true), code);
  EXPECT_TRUE(boites.questions().empty());
  EXPECT_EQ(ctx.DernierMessageSV, QStringLiteral("avant"));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(ws.path("log/ORVOsv32.log"))));
}

// The third argument decides only whether a box opens; the message is kept in the context either
// way. The fourth is the caption, and an empty one is replaced by the general caption checked
// here.
TEST(GestionErreurSV, MontreGardeEtRenvoieLeCode) {
  velorand::testing::ContexteEssai essai;
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;

  EXPECT_EQ(GestionErreurSV(ctx, 61441, true, QString()), 61441);
  ASSERT_EQ(boites.questions().size(), 1u);
  const auto& q = boites.questions()[0];
  EXPECT_EQ(q.titre, QStringLiteral("Une Erreur SESAM-Vitale a été rencontrée"));
  EXPECT_EQ(q.texte, MessageErreurSV(61441));
  EXPECT_EQ(q.icone, Dialogues::Icone::Exclamation);
  EXPECT_EQ(q.boutons, Dialogues::Boutons::Ok);
  EXPECT_EQ(ctx.DernierMessageSV, MessageErreurSV(61441));

  EXPECT_EQ(GestionErreurSV(ctx, -2, false, QStringLiteral("Lots")), -2);
  // The count is still 1 from the first call, so the silent call opened no box even though it
  // replaced the stored message.
  EXPECT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(ctx.DernierMessageSV, MessageErreurSV(-2));
}

// Logging depends on the setting being 1, not merely on its being present. It is also independent
// of display: the first logged call shows no box, the second does, and both are written.
TEST(GestionErreurSV, JournaliseSurDemandeDansLeDossierJournalDeLEspace) {
  velorand::testing::ContexteEssai essai;
  const velorand::testing::TempWorkspace& ws = essai.espace();
  ContexteApplication& ctx = essai.ctx;
  const std::string log = ws.path("log/ORVOsv32.log");

  // With 2 the file must not even be created. The later write spells the section in lower case,
  // which reaches the same entry since INI sections ignore case.
  ini::writeString(ctx.fichierinilocal.toStdString(), "Options", "LogErreurSV", "2");
  GestionErreurSV(ctx, 53251, false);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(log)));

  ini::writeString(ctx.fichierinilocal.toStdString(), "options", "LogErreurSV", "1");
  GestionErreurSV(ctx, 53251, false);
  GestionErreurSV(ctx, -2, true, QStringLiteral("Lots"));
  // An entry is the caption, " : ", the message and a blank line. The first call gives no caption
  // and so gets the general one, the second starts with "Lots", and it is added after the first
  // rather than replacing it.
  const QString attendu = QStringLiteral("Une Erreur SESAM-Vitale a été rencontrée : Erreur SESAM-Vitale 0xD003 (53251) : "
                                         "\r\nPas de valeur à la date de référence\r\n\r\n"
                                         "Lots : Erreur ORVOSV 0xFFFFFFFE (-2) : \r\nBuffer trop petit\r\n\r\n");
  // Compared as bytes because the log is written in the ANSI encoding: accented letters would not
  // match the UTF-8 form of the expected text.
  EXPECT_EQ(QByteArray::fromStdString(velorand::testing::readFile(log)), versAnsi(attendu));
}

// A log that cannot be opened must cost nothing but the log entry. The error is still shown, kept
// and returned, since the user needs it more than the file does.
TEST(GestionErreurSV, UnJournalNonInscriptibleEstSaute) {
  velorand::testing::ContexteEssai essai;
  const velorand::testing::TempWorkspace& ws = essai.espace();
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  ini::writeString(ctx.fichierinilocal.toStdString(), "Options", "LogErreurSV", "1");
  // A folder where the log file should be.
  std::filesystem::create_directories(ws.path("log/ORVOsv32.log"));
  EXPECT_EQ(GestionErreurSV(ctx, 0xF011, true), 0xF011);
  EXPECT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(ctx.DernierMessageSV, MessageErreurSV(0xF011));
}

// The quoted text of every code, through the routine as the callers use it.
TEST(GestionErreurSV, ChaqueCodeCiteDonneSonTexte) {
  velorand::testing::ContexteEssai essai;
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  // The expected lines are held without their line breaks and joined for the comparison, since
  // some codes, such as 0xF006 and -9, have a text of two lines. 0xF032 and 0xF084 share the same
  // wording on purpose of the table, so equal texts there are expected.
  struct Cas {
    int code;
    QStringList lignes;
  } cas[] = {
      {0xD112, {QStringLiteral("Groupe 3430 incohérent")}},
      {0xD600, {QStringLiteral("Image du référentiel électronique déjà en mémoire OU module STS non encore initialisé")}},
      {0xD621, {QStringLiteral("Version du fichier modifref.srt incompatible avec la bibliothèque de fonctions")}},
      {0xD670, {QStringLiteral("Les modules STS sont déjà initialisés")}},
      {0xDF00, {QStringLiteral("Impossible de charger le référentiel CCAM")}},
      {0xE310, {QStringLiteral("La DRE est non sécurisée car un lecteur de version antérieure à la 1.40 est branché sur le poste de travail")}},
      {0xF001, {QStringLiteral("Carte de Professionnel de Santé absente du lecteur")}},
      {0xF002, {QStringLiteral("Carte de Professionnel de Santé bloquée.")}},
      {0xF003, {QStringLiteral("Opération impossible : le code porteur que vous avez saisi est faux.")}},
      {0xF004, {QStringLiteral("Carte de Professionnel de Santé non valide.")}},
      {0xF005, {QStringLiteral("Carte de Professionnel de Santé retirée du lecteur.")}},
      {0xF006, {QStringLiteral("Carte de Professionnel de Santé non autorisée à formater une facture ou un lot de factures."), QStringLiteral("Si vous souhaitez formater une facture, vous pouvez utiliser le mode désynchronisé.")}},
      {0xF007, {QStringLiteral("Carte de Professionnel de Santé inaccessible")}},
      {0xF011, {QStringLiteral("Carte Vitale absente du lecteur")}},
      {0xF014, {QStringLiteral("Défaut de communication avec la carte Vitale.")}},
      {0xF015, {QStringLiteral("Carte Vitale retirée du lecteur.")}},
      {0xF016, {QStringLiteral("Code du régime d'assurance maladie inscrit sur la carte Vitale non géré par le lecteur.")}},
      {0xF017, {QStringLiteral("Anomalie de la date d'exonération du ticket modérateur de l'assuré")}},
      {0xF018, {QStringLiteral("Anomalie de la date d'exonération du ticket modérateur du bénéficiaire")}},
      {0xF019, {QStringLiteral("Incohérence des données mutuelles et AMC situées en carte")}},
      {0xF022, {QStringLiteral("Sécurisation d'une série de lots en cours ou version du logiciel lecteur incorrecte (< 2.0) pour cette opération")}},
      {0xF023, {QStringLiteral("Numéro d'immatriculation transmis différent de celui de la carte Vitale.")}},
      {0xF024, {QStringLiteral("Carte Professionnel de Santé ne correspondant pas à l'operation demandée.")}},
      {0xF025, {QStringLiteral("Le numéro de situation fourni en entrée ne figure pas sur la CPS.")}},
      {0xF026, {QStringLiteral("Les deux cartes introduites dans le lecteur sont incompatibles : l'une est une carte de test alors que l'autre est une carte réelle ou type de CPS présente incompatible avec les lots à traiter")}},
      {0xF030, {QStringLiteral("Erreur du lecteur de cartes à puces.")}},
      {0xF031, {QStringLiteral("Délai de saisie du code porteur atteint")}},
      {0xF032, {QStringLiteral("Problème de chargement interne au lecteur")}},
      {0xF084, {QStringLiteral("Problème de chargement interne au lecteur")}},
      {0xF033, {QStringLiteral("Version logiciel déjà hébergée ou obsolète")}},
      {0xF034, {QStringLiteral("Le format du logiciel lecteur est incorrect")}},
      {0xF035, {QStringLiteral("La taille du logiciel lecteur est trop importante par rapport à la mémoire du lecteur")}},
      {0xF040, {QStringLiteral("La mémoire du TLA est insuffisante")}},
      {0xF052, {QStringLiteral("Entête FSE non initialisée sur le TLA")}},
      {0xF082, {QStringLiteral("Le délai de confirmation est atteint")}},
      {0xF088, {QStringLiteral("Date invalide lors de la mise à jour de la date du lecteur ou champs du groupe 51 incorrects dans ChargerApplication")}},
      {0xF091, {QStringLiteral("Le lecteur de cartes a refusé la mise à jour")}},
      {0xF092, {QStringLiteral("L'utilisateur a refusé la mise à jour")}},
      {0xF093, {QStringLiteral("La version du logiciel est déjà hébergée ou obsolète")}},
      {0xF094, {QStringLiteral("La mise à jour de l'application TLA est impossible car des données sont mémorisées dans le TLA")}},
      {0xF095, {QStringLiteral("Taille du logiciel trop importante par rapport à la mémoire du lecteur")}},
      {0xF096, {QStringLiteral("L'application à charger n'est pas authentique")}},
      {0xF097, {QStringLiteral("Le format du logiciel est incorrect")}},
      {0xF0F0, {QStringLiteral("Présence simultanée de périodes de droits mutuelles et AMC")}},
      {0xF0FF, {QStringLiteral("Message du lecteur incohérent.")}},
      {0xF100, {QStringLiteral("Erreur de synchronisation dans les échanges entre le lecteur et l'ordinateur")}},
      {0xF101, {QStringLiteral("Nom de ressource inexistant dans le fichier de configuration GALSS.INI ou ressources incompatibles.")}},
      {0xF600, {QStringLiteral("La fonction InitialiserBibliothèque n'est pas encore appelée ou la fonction Terminer a déjà été appelée")}},
      {0xFD00, {QStringLiteral("Pas d'ARL dans le fichier de retour.")}},
      {0xFF00, {QStringLiteral("Le lecteur est en mode de sécurisation des lots en série.")}},
      {-2, {QStringLiteral("Buffer trop petit")}},
      {-4, {QStringLiteral("Structure non existante")}},
      {-5, {QStringLiteral("Ordre d'appel des fonctions incorrect")}},
      {-6, {QStringLiteral("Mauvais type de structure passé en argument")}},
      {-7, {QStringLiteral("Problème dans la structure passée en argument")}},
      {-9, {QStringLiteral("Impossible de charger la bibliothèque de compression ZLIB.DLL."), QStringLiteral("Cette bibliothèque n'existe pas sur votre système ou n'est pas de la bonne version.")}},
      {-10, {QStringLiteral("Erreur rencontrée pendant la compression d'un fichier avec ZLIB.DLL.")}},
      {-11, {QStringLiteral("Erreur rencontrée pendant la décompression d'un fichier avec ZLIB.DLL.")}},
      {0xDFEF, {QStringLiteral("Saturation de la mémoire vive")}},
  };
  // Each message is read back from the context rather than from MessageErreurSV, so this also
  // covers the storing. Every code goes through the same context, and each call must replace the
  // message of the one before.
  for (const auto& c : cas) {
    EXPECT_EQ(GestionErreurSV(ctx, c.code, false), c.code);
    EXPECT_EQ(ctx.DernierMessageSV, avecTexte(tete(c.code), c.lignes.join(kSaut))) << c.code;
  }
  // Display was off for the whole table, so not one box may have been asked for.
  EXPECT_TRUE(boites.questions().empty());
}

// Each pattern at both ends of its keys; the listed codes inside a pattern
// keep their own text; a short code is padded only for its key.
TEST(GestionErreurSV, ChaqueMotifParSesBornesEtLesCodesExactsQuIlContient) {
  // For each pattern, codes holds values that must get its text, mostly the lowest and highest,
  // and exacts holds codes within its reach that have a text of their own. 0xF803 and 0xF804 show
  // why order matters: both start with F80, yet the first has its own text and the second falls to
  // the pattern. A new exact code inside a pattern belongs in exacts, and a bound may have to
  // move.
  struct Motif {
    QList<int> codes;
    QList<int> exacts;
    QString texte;
  } motifs[] = {
      {{0x9000, 0x9FFF}, {}, "9iii : Format du iiième champ de l'ensemble des groupes mémoires fournis en entrée non valide"},
      {{0xA001, 0xA7FF}, {0xA000}, "Aiii : Identifiant du iiième groupe des groupes mémoires fournis en entrée non géré par la fonction"},
      {{0xA800, 0xAFFF}, {}, "A??? - A800 = i : Nombre de champs incorrect dans le ième groupe de la zone mémoire présentée en entrée"},
      {{0xB000, 0xBFFF}, {}, "Bnnn : Le groupe nnn de la zone présentée en entrée manque ou est présent plusieurs fois"},
      {{0xD612, 0xD61F}, {0xD610, 0xD611}, "D61i : Un fichier de tables externes du module STS no i est inaccessible"},
      {{0xD622, 0xD62F}, {0xD620, 0xD621}, "D62i : La version d'un fichier de tables externes est incompatible avec la version du module STS no i"},
      {{0xD632, 0xD63F}, {0xD630, 0xD631}, "D63i : Un fichier de tables externes du module STS no i n'est pas intègre"},
      {{0xD642, 0xD64F}, {0xD640, 0xD641}, "D64i : Un fichier de tables externes du module STS no i n'est pas valide"},
      {{0xD652, 0xD65F}, {0xD650, 0xD651}, "D65i : Un fichier de tables externes du module STS no i n'est pas complet"},
      {{0xD660, 0xD66F}, {}, "D66i : Le nom d'un fichier de tables externes du module STS no i est différent de celui indiqué dans son entête"},
      {{0xDFE0, 0xDFEE}, {0xDFEF}, "DFEi : Erreur interne du module STS no i"},
      {{0xE000, 0xE0FF}, {}, "E0ii : Groupe 1610 de la prestation ii présentée en entrée incorrect OU incompatibilité 1610/1620/1810 en entrée des STS"},
      {{0xE200, 0xE2FF}, {}, "E2ii : Valeur du iième champ incorrecte"},
      {{0xF610, 0xF61F}, {}, "F61i : Le fichier contenant les tables SSV, identifié par i est inaccessible"},
      {{0xF620, 0xF62F}, {}, "F62i : Le fichier contenant les tables SSV, identifié par i est incompatible avec la bibliothèque"},
      {{0xF630, 0xF63F}, {}, "F63i : Le fichier contenant les tables SSV, identifié par i est non intègre"},
      {{0xF640, 0xF64F}, {}, "F64i : Le fichier contenant les tables SSV, identifié par i a une structure interne incorrecte"},
      {{0xF650, 0xF65F}, {}, "F65i : Des tables du fichier contenant les tables SSV identifié par i n'ont pas pu être chargée"},
      {{0xF660, 0xF66F}, {}, "F66i : Le nom du fichier contenant les tables SSV identifié par i est incorrect"},
      {{0xF804, 0xF8FF}, {0xF800, 0xF801, 0xF802, 0xF803, 0xF807, 0xF810}, "Erreur de paramètre"},
      {{0xF900, 0xFAFF}, {}, "F??? - F900 = i : ième groupe de données non valide ou mal positionné dans la zone d'entrée"},
      {{0xFD01, 0xFDFE}, {0xFD00, 0xFDFF}, "FDii : Contenu du iième ARL incorrect"},
      {{0xFF01, 0xFFFF, -12, -100}, {0xFF00}, "Erreur interne aux services SESAM-Vitale"},
  };
  // A single context serves the whole table, and its scripted dialogs are never used because
  // display is off in each call.
  velorand::testing::ContexteEssai essai;
  ContexteApplication& ctx = essai.ctx;
  for (const auto& m : motifs) {
    for (int code : m.codes) {
      EXPECT_EQ(GestionErreurSV(ctx, code, false), code);
      // The heading is built here rather than with tete(), because the last pattern includes -12
      // and -100. Their unsigned forms, 0xFFFFFFF4 and 0xFFFFFF9C, start with FFF and so share the
      // pattern of 0xFFFF, with the SESAM-Vitale heading instead of ORVOSV.
      EXPECT_EQ(ctx.DernierMessageSV,
                avecTexte(QStringLiteral("Erreur SESAM-Vitale 0x%1 (%2)")
                              .arg(QString::number(static_cast<quint32>(code), 16).toUpper())
                              .arg(code),
                          m.texte))
          << code;
    }
    for (int code : m.exacts) {
      GestionErreurSV(ctx, code, false);
      const QStringList lignes = ctx.DernierMessageSV.split(kSaut);
      // Exactly two lines are required: the heading and one line of text. Fewer would mean that no
      // text was found, and the next check could not read its line.
      ASSERT_EQ(lignes.size(), 2) << code;
      // Comparing with the whole pattern text also covers patterns with a single "i", such as
      // D61i, which a search for "ii" would not recognise.
      EXPECT_NE(lignes[1], m.texte) << code;
      EXPECT_FALSE(lignes[1].isEmpty()) << code;
    }
  }
  // Between the patterns, or a key taken from the padded text: no text.
  for (int code : {0x8FFE, 0xC000, 0xD670 + 1, 0xF600 + 1, 0xF700, 0xFE01, 0x900, 0x9F, 0x10000})
    EXPECT_EQ(MessageErreurSV(code), QStringLiteral("Erreur SESAM-Vitale 0x%1 (%2)")
                                         .arg(QString::number(static_cast<quint32>(code), 16).toUpper())
                                         .arg(code))
        << code;
}

// The real box: caption, exclamation, one OK, the arrow while it is open and
// the pointer in use before it given back.
TEST(GestionErreurSV, LaBoiteQtDeLErreurEtLePointeurRendu) {
  // The application object has to exist before any dialog or cursor is used.
  velorand::testing::ApplicationTests();
  DialoguesQt boites;
  // The context is given the real Qt dialogs in place of the scripted ones, so the call further
  // down opens an actual window. The dialogs are declared first and therefore outlive the context
  // that points to them.
  velorand::testing::ContexteEssai essai{{.dialogues = &boites}};
  ContexteApplication& ctx = essai.ctx;
  // Stands for a caller that is busy when the error occurs, which makes it possible to see the
  // pointer change and come back.
  QApplication::setOverrideCursor(Qt::WaitCursor);

  QString titreVu, texteVu;
  QMessageBox::Icon iconeVue = QMessageBox::NoIcon;
  // Only the number of buttons is read once the box has closed, since the buttons belong to the
  // box.
  QList<QAbstractButton*> boutonsVus;
  Qt::CursorShape curseurPendant = Qt::WaitCursor;
  // Copied while the box is still open, to prove that the message is stored before it is shown.
  // Code that runs during the box can then already read it.
  QString messageDejaGarde;
  // The step is registered before the call that opens the box, because that call does not return
  // until a button is pressed. The click at its end is what lets the test go on, and the values
  // are copied out first because the box may be gone afterwards.
  velorand::test::jouerModal({[&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    // Inside the lambda this leaves only the lambda, not the test, and keeps the lines below from
    // using a null pointer.
    ASSERT_NE(box, nullptr);
    titreVu = box->windowTitle();
    texteVu = box->text();
    iconeVue = box->icon();
    boutonsVus = box->buttons();
    curseurPendant = QApplication::overrideCursor()->shape();
    messageDejaGarde = ctx.DernierMessageSV;
    box->button(QMessageBox::Ok)->click();
  }});

  EXPECT_EQ(GestionErreurSV(ctx, 61441, true, QString()), 61441);
  EXPECT_EQ(titreVu, QStringLiteral("Une Erreur SESAM-Vitale a été rencontrée"));
  // The box shows a plain line feed where the stored message has a carriage return and line feed,
  // so the displayed text is spelled out here instead of being compared with MessageErreurSV.
  EXPECT_EQ(texteVu, QStringLiteral("Erreur SESAM-Vitale 0xF001 (61441) : \nCarte de Professionnel de Santé absente du lecteur"));
  // Qt has no exclamation icon by that name; the interface's Exclamation appears as Warning.
  EXPECT_EQ(iconeVue, QMessageBox::Warning);
  ASSERT_EQ(boutonsVus.size(), 1);
  EXPECT_EQ(curseurPendant, Qt::ArrowCursor);
  EXPECT_EQ(messageDejaGarde, MessageErreurSV(61441));
  // The wait cursor must be back on top once the box has closed. The line after it removes the one
  // this test set, so that later tests start without it.
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  QApplication::restoreOverrideCursor();
}
