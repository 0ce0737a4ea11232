#pragma once
// A workstation for the report and the exports: fresh SQLite bases, a main INI
// and an orvosv32.ini whose repdll names the SESAM-Vitale stand-ins, the
// service library initialised for this workspace with its SRT and STS parts.
#include "velorand_dossiers.h"
#include "settings_test.h"

#include "common/liaison_orvosv32.h"
#include "common/tests/contexte_essai.h"
#include "velorand_lancer.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <utility>
#include <vector>

namespace velorand::settings::test {

class PosteSesam : public ::testing::Test {
 protected:
  PosteSesam() : b(data::Moteur::SQLite) {
    applicationFenetres();
    ini = QString::fromStdString(b.espace().path("etc/vlsoin.ini"));
    ctx.fichierinilocal = ini;
    ctx.parametres.nomfichierini = QStringLiteral("vlsoin.ini");
    const std::string etc = b.espace().path("etc/");
    velorand::testing::writeFile(etc + "vlsoin.ini",
                                 "[general]\r\nvelorandini=velorand.ini\r\nbasefactu=bd\\sesam32.mdb\r\n"
                                 "basepatient=bd\\patient.mdb\r\nbaseenvoi=bd\\sesam32.mdb\r\nbasedetail=bd\\detail.mdb\r\n"
                                 "resvitale=Log_SV\r\n");
    velorand::testing::writeFile(etc + "orvosv32.ini", "[Options]\r\nrepdll=" + velorand::testing::dossierSesam() + "\r\nsesamini=" + etc +
                                                           "sesam.ini\r\nsesamini2=" + etc + "sesam2.ini\r\n");
    velorand::testing::writeFile(etc + "sesam.ini", "[SRT]\r\nconvention=1\r\nRepertoireTable=srt\r\n");
    velorand::testing::writeFile(etc + "galss.ini", "[CANAL1.PAD1.LAD1]\r\nNomLAD=CPS\r\n[CANAL1.PAD1.LAD3]\r\nNomLAD=Log_SV\r\n");
    ctx.cartes.ressourcevitale = QStringLiteral("Log_SV");
    EXPECT_EQ(ctx.orvosv32.ORVOSV_InitLIB(), 0);
    ctx.orvosv32.ORVOSV_SRT_InitLIB(0);
    ctx.orvosv32.ORVOSV_STS_InitLIB();
  }
  QString racine() const { return QString::fromStdString(b.espace().root()); }
  // The text with the workspace's folder, the temporary folder, the program, its version and its date
  // replaced by names.
  QString neutre(QString texte) const {
    // The longest path first: one may lie inside another (a checkout in the temporary folder).
    std::vector<std::pair<QString, QString>> chemins{
        {QString::fromStdString(velorand::testing::dossierSesam()), QStringLiteral("@SESAM@")},
        {racine(), QStringLiteral("@RACINE@")},
        {QDir::tempPath() + QLatin1Char('/'), QStringLiteral("@TEMP@/")},
        {QCoreApplication::applicationFilePath(), QStringLiteral("@PROGRAMME@")}};
    std::stable_sort(chemins.begin(), chemins.end(),
                     [](const auto& x, const auto& y) { return x.first.size() > y.first.size(); });
    for (const auto& [chemin, nom] : chemins) texte.replace(chemin, nom);
    static const QRegularExpression version(QStringLiteral("(Velorand version )\\d\\d\\.\\d\\d\\.\\d\\d"));
    texte.replace(version, QStringLiteral("\\1@VERSION@"));
    static const QRegularExpression outils(QStringLiteral("(Bibliothèque d'outils ORVOUTI32 version )\\d\\.\\d\\d "));
    texte.replace(outils, QStringLiteral("\\1@OUTILS@ "));
    static const QRegularExpression date(QStringLiteral("(Date de génération : ).*"));
    texte.replace(date, QStringLiteral("\\1@DATE@"));
    return texte;
  }

  // The bases' workstation, its service library the build's.
  velorand::testing::OptionsContexte poste() const {
    velorand::testing::OptionsContexte o = b.poste();
    o.dossierBibliotheque = velorand::testing::dossierLib();
    return o;
  }

  data::test::BasesDeTest b;
  velorand::testing::ContexteEssai essai{poste()};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  QString ini;
};

}  // namespace velorand::settings::test
