#pragma once
// A workspace with its billing base, three practitioners (two with a billing
// number and key, one without its key) and the mailbox root, for the settings
// windows' tests.
#include "velorand_dossiers.h"
#include "data/tests/bases_test.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"

#include <QApplication>

#include <memory>

namespace velorand::transmission::test {

inline QApplication& ApplicationWidgets() {
  static int argc = 1;
  static char nom[] = "test";
  static char* argv[] = {nom, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance())
                                 ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                 : new QApplication(argc, argv);
  return *app;
}

class AvecPraticiens : public ::testing::Test {
 protected:
  // fenetres: a widget application (windows under test); without, a core one,
  // and the service library journals its boxes instead of showing them.
  explicit AvecPraticiens(bool fenetres = true) : fenetres_(fenetres) {}
  void SetUp() override {
    if (fenetres_)
      ApplicationWidgets();
    else
      data::test::application();
    ctx_ = velorand::testing::ContexteSurEspace({.racine = ws_.root(),
                                                 .dialogues = &dialogues_,
                                                 .dossierBibliotheque = velorand::testing::dossierLib(),
                                                 .bases = data::test::BasesEssai()});
    EcrireTexte(ctx_->fichierinilocal, "general", "balpath", QString::fromStdString(ws_.path("BAL")) + QLatin1Char('/'));
    ctx_->bases->executer(QStringLiteral("DELETE FROM praticien"));
    Praticien(QStringLiteral("MARTIN"), QStringLiteral("Anne"), QStringLiteral("01234567"), QStringLiteral("8"),
              QStringLiteral("810001234567"));
    Praticien(QStringLiteral("SANSCLE"), QStringLiteral("Paul"), QStringLiteral("07654321"), QVariant(),
              QStringLiteral("810007654321"));
    Praticien(QStringLiteral("DURAND"), QStringLiteral("Luc"), QStringLiteral("09876543"), QStringLiteral("2"),
              QStringLiteral("810009876543"));
  }
  void TearDown() override { ctx_->bases.reset(); }

  void Praticien(const QString& nom, const QString& prenom, const QVariant& fac, const QVariant& cle, const QVariant& nat) {
    ctx_->bases->executer(
        QStringLiteral("INSERT INTO praticien (nomps, prenomps, noidentfac, cleidentfac, noidentnat) VALUES (?, ?, ?, ?, ?)"),
        {nom, prenom, fac, cle, nat});
  }
  QString Orvosv32() const { return QString::fromStdString(ws_.path("etc/orvosv32.ini")); }
  QString Rss() const { return QString::fromStdString(ws_.path("etc/rss.ini")); }
  std::string Fichier(const std::string& rel) const { return velorand::testing::readFile(ws_.path(rel)); }
  // The texts of the boxes shown so far, and forgets them.
  QStringList Messages() {
    QStringList l;
    for (const auto& q : dialogues_.questions()) l << q.texte;
    dialogues_ = DialoguesScriptees();
    return l;
  }

  bool fenetres_;
  velorand::testing::TempWorkspace ws_;
  DialoguesScriptees dialogues_;
  std::unique_ptr<ContexteApplication> ctx_;
};

}  // namespace velorand::transmission::test
