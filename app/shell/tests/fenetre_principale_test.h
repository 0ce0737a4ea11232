#pragma once
// A main window on a fresh workspace, under the offscreen platform: its
// context with scripted message boxes, its own per-user settings store, and
// neighbour procedures that count their calls.
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "shell/fenetres/frmmain.h"
#include "shell/profil.h"
#include "velorand_testing.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velorand::shell::test {

inline QApplication& application() {
  static int argc = 1;
  static char nom[] = "test";
  static char* argv[] = {nom, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance())
                                 ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                 : new QApplication(argc, argv);
  return *app;
}

// Neighbour procedures that count their calls; `avant` lets a test act inside one.
class VoisinsComptes : public ServicesVoisins {
 public:
  using ServicesVoisins::ServicesVoisins;
  QMap<QString, int> appels;
  std::function<void(const QString&)> pendant;
  int situecTest = 0, benecTest = 0;
  DonneesImportXml xml;
  int detecter = -1;

  void note(const char* nom) {
    appels[QString::fromLatin1(nom)]++;
    if (pendant) pendant(QString::fromLatin1(nom));
  }
  void LectureCPS(QTimer&) override { note("LectureCPS"); }
  void LectureVitale(QTimer&) override { note("LectureVitale"); }
  void ChargerParamFeuille() override { note("ChargerParamFeuille"); }
  void ConstruireFeuilleSoins() override { note("ConstruireFeuilleSoins"); }
  void AfficherDroitsPatient() override { note("AfficherDroitsPatient"); }
  void VerifierEnvoiAutomatique() override { note("VerifierEnvoiAutomatique"); }
  void SignalerErreursTraitement() override { note("SignalerErreursTraitement"); }
  void frmquestionpurge() override { note("frmquestionpurge"); }
  void AfficherParametresPurge(int element) override {
    note("AfficherParametresPurge");
    appels[QStringLiteral("purge element")] = element;
  }
  int situec() const override { return situecTest; }
  void setSituec(int s) override { situecTest = s; }
  int benec() const override { return benecTest; }
  int DetecterFichierXML() override {
    note("DetecterFichierXML");
    return detecter;
  }
  const DonneesImportXml& donneesImportXml() const override { return xml; }
  void RechercherPatientXML() override { note("RechercherPatientXML"); }
  void ChargeActesPersonnels() override { note("ChargeActesPersonnels"); }
  void ChargerSaisieActes(int, int a, int b) override {
    note("ChargerSaisieActes");
    appels[QStringLiteral("saisie a b")] = a * 10 + b;
  }
};

class FenetreTest : public ::testing::Test {
 protected:
  FenetreTest() {
    application();
    ini = QString::fromStdString(ws.path("etc/vlsoin.ini"));
    registre = QString::fromStdString(ws.path("registre"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, registre);
    ctx = std::make_unique<ContexteApplication>(boites, QString::fromStdString(ws.root()));
    ctx->fichierinilocal = ini;
  }
  ~FenetreTest() override { fenetre.reset(); }

  void ecrire(const char* section, const char* cle, const QString& valeur) { EcrireTexte(ini, section, cle, valeur); }
  QString lire(const char* section, const char* cle) { return LireTexte(ini, section, cle, QStringLiteral("#absent")); }

  // Creates the window; the first ActiveMenus runs its Load.
  FrmMain& creer() {
    auto v = std::make_unique<VoisinsComptes>(*ctx);
    voisins = v.get();
    fenetre = std::make_unique<FrmMain>(*ctx, std::move(v));
    fenetre->finProgramme = [this] { ++fins; };
    return *fenetre;
  }
  QString journal() {
    QFile f(QString::fromStdString(ws.path("log/Velorand.log")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    // The log is Windows-1252.
    QString s;
    for (char c : f.readAll()) s += QChar(static_cast<unsigned char>(c));
    return s;
  }

  velorand::testing::TempWorkspace ws;
  QString ini, registre;
  DialoguesScriptees boites;
  std::unique_ptr<ContexteApplication> ctx;
  std::unique_ptr<FrmMain> fenetre;
  VoisinsComptes* voisins = nullptr;
  int fins = 0;
};

}  // namespace velorand::shell::test
