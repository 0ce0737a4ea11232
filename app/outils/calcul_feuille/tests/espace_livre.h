#pragma once
// A new workspace whose bases the program creates with the shipped reference
// (data/reference), shared by a suite's cases, and a sheet priced on it by
// calcul-feuille.
#include "velorand_dossiers.h"
#include "velorand_testing.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace velorand::outils::test {

// The calcul-feuille program of this build.
inline QString ProgrammeCalculFeuille() { return QString::fromStdString(velorand::testing::dossierBin() + "/calcul-feuille"); }

template <class Cas>
class SurEspaceLivre : public ::testing::TestWithParam<Cas> {
 protected:
  static void SetUpTestSuite() {
    espace_ = new velorand::testing::TempWorkspace;
    // No base yet: the program creates them with the reference.
    velorand::testing::writeFile(espace_->path("etc/vlsoin.ini"), "[general]\nTLA=0\n[options]\ndevisetrans=2\n");
  }
  static void TearDownTestSuite() {
    delete espace_;
    espace_ = nullptr;
  }
  // calcul-feuille's answer for the sheet; empty, with the failure said, when it fails.
  static QJsonObject Calculer(const QJsonObject& feuille) {
    QProcess p;
    p.start(ProgrammeCalculFeuille(),
            {QStringLiteral("--ini"), QString::fromStdString(espace_->path("etc/vlsoin.ini")), QStringLiteral("-")});
    p.write(QJsonDocument(feuille).toJson());
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
      ADD_FAILURE() << "calcul-feuille did not finish";
      return {};
    }
    if (p.exitCode() != 0) {
      ADD_FAILURE() << p.readAllStandardError().toStdString();
      return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
  }
  static std::string Texte(const QJsonObject& o) { return QJsonDocument(o).toJson().toStdString(); }

  static inline velorand::testing::TempWorkspace* espace_ = nullptr;
};

}  // namespace velorand::outils::test
