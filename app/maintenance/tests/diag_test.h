#pragma once
// A workspace with the SESAM-Vitale stand-ins, fresh SQLite bases, a mailbox
// root and a temporary folder of its own, and a context over them, for the
// diagnostic tool's tests.
#include "velorand_dossiers.h"
#include "../../common/tests/sesam_liaison.h"
#include "../../data/tests/contexte_test.h"

#include "velorand_application.h"

#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "data/bases.h"
#include "maintenance/diagnostic/rapport_diag.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace velorand::maintenance::test {

class AvecDiag : public AvecSesamLiaison {
 protected:
  void SetUp() override {
    AvecSesamLiaison::SetUp();
    velorand::testing::ApplicationTests();  // the window's tests need widgets: the one application is a QApplication
    data::test::application();
    ctx_ = data::test::ContexteEspace(boites_, ws_.root());
    ctx_->cartes.ressourcevitale = QStringLiteral("Log_SV");
    racine_ = QString::fromStdString(ws_.path("BAL")) + u'/';
    EcrireTexte(ctx_->fichierinilocal, "general", "balpath", racine_);
    QDir().mkpath(racine_);
    temp_ = QString::fromStdString(ws_.path("tmp"));
    QDir().mkpath(temp_);
    avaitTmp_ = qEnvironmentVariableIsSet("TMPDIR");
    ancienTmp_ = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp_.toLocal8Bit());
  }
  void TearDown() override {
    if (avaitTmp_)
      qputenv("TMPDIR", ancienTmp_);
    else
      qunsetenv("TMPDIR");
    orvosv_test::LecteurDemo({"oublier", "SSV_LireConfig"});
    ctx_->bases.reset();
    AvecSesamLiaison::TearDown();
  }

  // The report of test `index` under `etat`, its lines (CR LF split), decoded.
  QStringList Lignes(const diag::EtatDiag& etat) const {
    QFile f(etat.fichierrapport);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString t = depuisAnsi(f.readAll());
    if (t.endsWith(QStringLiteral("\r\n"))) t.chop(2);
    return t.split(QStringLiteral("\r\n"));
  }
  diag::EtatDiag Etat(int index) const {
    diag::EtatDiag e;
    e.identdiag = QStringLiteral("12345678");
    e.clediag = QStringLiteral("9");
    QDir().mkpath(diag::DossierDiag(*ctx_));
    e.fichierrapport = diag::FichierRapport(*ctx_, e, index);
    return e;
  }
  // `n` empty files under `dossier`.
  static void Fichiers(const QString& dossier, int n, const QString& prefixe = QStringLiteral("f")) {
    QDir().mkpath(dossier);
    for (int i = 0; i < n; ++i) {
      QFile f(dossier + u'/' + prefixe + QString::number(i));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
  }

  DialoguesScriptees boites_;
  std::unique_ptr<ContexteApplication> ctx_;
  QString racine_, temp_;
  QByteArray ancienTmp_;
  bool avaitTmp_ = false;
};

}  // namespace velorand::maintenance::test
