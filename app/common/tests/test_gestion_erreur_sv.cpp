#include <gtest/gtest.h>

#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/gestion_erreur_sv.h"
#include "common/texte_ansi.h"
#include "velorand/ini.h"
#include "velorand_testing.h"

#include <QFile>

#include <filesystem>

using namespace velorand;

namespace {

const QString kSaut = QStringLiteral("\r\n");

QString avecTexte(const QString& tete, const QString& texte) { return tete + QStringLiteral(" : ") + kSaut + texte; }

}  // namespace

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
  for (const auto& c : cas) EXPECT_EQ(MessageErreurSV(c.code), c.attendu) << c.code;
}

// Every listed code has a text of its own, even inside the ranges.
TEST(GestionErreurSV, ChaqueCodeExactASonPropreTexte) {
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
  ASSERT_EQ(codes.size(), 160);

  const QStringList textesDesPlages = {"Erreur de paramètre", "Erreur interne aux services SESAM-Vitale"};
  for (int code : codes) {
    const QStringList lignes = MessageErreurSV(code).split(kSaut);
    ASSERT_GE(lignes.size(), 2) << code;
    EXPECT_FALSE(lignes[1].isEmpty()) << code;
    EXPECT_FALSE(textesDesPlages.contains(lignes[1])) << code;
    EXPECT_FALSE(lignes[1].contains(QStringLiteral("ii"))) << code << " " << lignes[1].toStdString();
  }
}

TEST(GestionErreurSV, SuccesEtCodesMuetsNeTouchentARien) {
  velorand::testing::TempWorkspace ws;
  DialoguesScriptees boites;
  ContexteApplication ctx(boites, QString::fromStdString(ws.root()));
  ctx.DernierMessageSV = QStringLiteral("avant");
  ini::writeString(ctx.fichierinilocal.toStdString(), "Options", "LogErreurSV", "1");
  for (int code : {0, -99}) EXPECT_EQ(GestionErreurSV(ctx, code, true), code);
  EXPECT_TRUE(boites.questions().empty());
  EXPECT_EQ(ctx.DernierMessageSV, QStringLiteral("avant"));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(ws.path("log/ORVOsv32.log"))));
}

TEST(GestionErreurSV, MontreGardeEtRenvoieLeCode) {
  velorand::testing::TempWorkspace ws;
  DialoguesScriptees boites;
  ContexteApplication ctx(boites, QString::fromStdString(ws.root()));

  EXPECT_EQ(GestionErreurSV(ctx, 61441, true, QString()), 61441);
  ASSERT_EQ(boites.questions().size(), 1u);
  const auto& q = boites.questions()[0];
  EXPECT_EQ(q.titre, QStringLiteral("Une Erreur SESAM-Vitale a été rencontrée"));
  EXPECT_EQ(q.texte, MessageErreurSV(61441));
  EXPECT_EQ(q.icone, Dialogues::Icone::Exclamation);
  EXPECT_EQ(q.boutons, Dialogues::Boutons::Ok);
  EXPECT_EQ(ctx.DernierMessageSV, MessageErreurSV(61441));

  EXPECT_EQ(GestionErreurSV(ctx, -2, false, QStringLiteral("Lots")), -2);
  EXPECT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(ctx.DernierMessageSV, MessageErreurSV(-2));
}

TEST(GestionErreurSV, JournaliseSurDemandeDansLeDossierJournalDeLEspace) {
  velorand::testing::TempWorkspace ws;
  DialoguesScriptees boites;
  ContexteApplication ctx(boites, QString::fromStdString(ws.root()));
  const std::string log = ws.path("log/ORVOsv32.log");

  ini::writeString(ctx.fichierinilocal.toStdString(), "Options", "LogErreurSV", "2");
  GestionErreurSV(ctx, 53251, false);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(log)));

  ini::writeString(ctx.fichierinilocal.toStdString(), "options", "LogErreurSV", "1");
  GestionErreurSV(ctx, 53251, false);
  GestionErreurSV(ctx, -2, true, QStringLiteral("Lots"));
  const QString attendu = QStringLiteral("Une Erreur SESAM-Vitale a été rencontrée : Erreur SESAM-Vitale 0xD003 (53251) : "
                                         "\r\nPas de valeur à la date de référence\r\n\r\n"
                                         "Lots : Erreur ORVOSV 0xFFFFFFFE (-2) : \r\nBuffer trop petit\r\n\r\n");
  EXPECT_EQ(QByteArray::fromStdString(velorand::testing::readFile(log)), versAnsi(attendu));
}

TEST(GestionErreurSV, UnJournalNonInscriptibleEstSaute) {
  velorand::testing::TempWorkspace ws;
  DialoguesScriptees boites;
  ContexteApplication ctx(boites, QString::fromStdString(ws.root()));
  ini::writeString(ctx.fichierinilocal.toStdString(), "Options", "LogErreurSV", "1");
  // A folder where the log file should be.
  std::filesystem::create_directories(ws.path("log/ORVOsv32.log"));
  EXPECT_EQ(GestionErreurSV(ctx, 0xF011, true), 0xF011);
  EXPECT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(ctx.DernierMessageSV, MessageErreurSV(0xF011));
}
