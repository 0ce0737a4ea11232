// System errors reach the user's messages in French: from an errno, from a
// file that failed (its English system text read back), or from Qt's own kind.
#include "common/fichiers.h"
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
  if (!interdit.open(QIODevice::WriteOnly))  // root writes anywhere
    EXPECT_EQ(TexteErreurFichier(interdit), QStringLiteral("Permission refusée")) << interdit.errorString().toStdString();
  QFile::setPermissions(dossier, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
