// System errors reach the user's messages in French: from an errno, from a
// file or a program that failed (its English system text read back), or from
// Qt's own kind.
#include "common/fichiers.h"
#include "common/programmes.h"
#include "velorand_testing.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <gtest/gtest.h>

using namespace velorand;

TEST(TexteErreurSysteme, ChaqueErreurCouranteEstDiteEnFrancais) {
  const std::pair<int, const char*> cas[] = {{EACCES, "Permission refusée"},
                                             {ENOENT, "Fichier ou dossier introuvable"},
                                             {ENOSPC, "Plus de place sur le disque"},
                                             {EIO, "Erreur d'entrée-sortie"},
                                             {EROFS, "Disque en lecture seule"}};
  for (const auto& [numero, texte] : cas) {
    EXPECT_EQ(TexteErreurSysteme(numero), QString::fromUtf8(texte)) << numero;
    // Qt's text of the same failure, as errorString() gives it.
    EXPECT_EQ(TexteErreurFichier(QFileDevice::OpenError, QString::fromLocal8Bit(std::strerror(numero))),
              QString::fromUtf8(texte))
        << numero;
  }
  EXPECT_EQ(TexteErreurSysteme(123456), QStringLiteral("Erreur système 123456"));
  // No system text: Qt's kind of failure.
  EXPECT_EQ(TexteErreurFichier(QFileDevice::OpenError, QStringLiteral("Unknown error")),
            QStringLiteral("Ouverture impossible"));
  EXPECT_EQ(TexteErreurFichier(QFileDevice::WriteError, QString()), QStringLiteral("Erreur d'écriture"));
  EXPECT_EQ(CauseEchecFichier(EMFILE), QStringLiteral("trop de fichiers ouverts"));
}

TEST(TexteErreurSysteme, UnFichierQuiNeSOuvrePasNommeSaCauseEnFrancais) {
  velorand::testing::TempWorkspace ws;
  QFile absent(QString::fromStdString(ws.path("nulle/part.txt")));
  ASSERT_FALSE(absent.open(QIODevice::ReadOnly));
  EXPECT_EQ(TexteErreurFichier(absent), QStringLiteral("Fichier ou dossier introuvable"));
  const QString dossier = QString::fromStdString(ws.path("ferme"));
  ASSERT_TRUE(QDir().mkpath(dossier));
  QFile::setPermissions(dossier, QFile::ReadOwner | QFile::ExeOwner);
  QFile interdit(dossier + QStringLiteral("/x.txt"));
  if (!interdit.open(QIODevice::WriteOnly)) {  // root writes anywhere
    EXPECT_EQ(TexteErreurFichier(interdit), QStringLiteral("Permission refusée")) << interdit.errorString().toStdString();
  }
  QFile::setPermissions(dossier, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A program that cannot start: its cause in French, never Qt's English text.
TEST(TexteErreurSysteme, UnProgrammeQuiNeDemarrePasDitSaCauseEnFrancais) {
  velorand::testing::TempWorkspace ws;
  const QString texte = QString::fromStdString(ws.path("lisez-moi.txt"));
  velorand::testing::writeFile(texte.toStdString(), "pas un programme");
  QFile::setPermissions(texte, QFile::ReadOwner | QFile::WriteOwner);
  const std::pair<QString, const char*> cas[] = {
      {QString::fromStdString(ws.path("absent/programme")), "Fichier ou dossier introuvable"},
      {texte, "Permission refusée"},  // no execute bit: refused even to root
  };
  ProgrammesLances lances;
  for (const auto& [programme, cause] : cas) {
    QString erreur;
    EXPECT_LT(lances.Lancer({programme, {}}, {}, &erreur), 0) << programme.toStdString();
    EXPECT_EQ(erreur, QString::fromUtf8(cause)) << programme.toStdString();
  }
  EXPECT_EQ(TexteErreurProcessus(QProcess::Crashed, QStringLiteral("Process crashed")),
            QStringLiteral("Le programme s'est arrêté anormalement"));
}
