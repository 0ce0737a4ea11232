/*
 * Gives a test suite a real FrmMain to drive while areas it calls are replaced by counters.
 * FenetreTest prepares the workspace, the settings path and the context; creer then makes a new
 * Appels, hands the counting areas a reference to it and moves them into the window. A call from
 * the window to a counted method ends in Appels::note, and the test reads the outcome through
 * `compte`. A test has to call creer before it touches `fenetre` or `compte`, since both are null
 * until then.
 */
#pragma once
// A main window on a fresh workspace, under the offscreen platform: its
// context with scripted message boxes, its own per-user settings store, and
// areas around it that count their calls.
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "shell/fenetres/frmmain.h"
#include "aires_minimales.h"
#include "shell/programme/fenetres_programme.h"
#include "acts/fenetres/creation_qt.h"
#include "common/profil.h"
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

// Qt allows one application object per process, so a running one is reused. A new one is never
// deleted, and argc and argv are static because QApplication refers to them as long as it lives.
inline QApplication& application() {
  static int argc = 1;
  static char nom[] = "test";
  static char* argv[] = {nom, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance())
                                 ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                 : new QApplication(argc, argv);
  return *app;
}

// The areas around the window, each counting its calls in one shared book;
// `pendant` lets a test act inside a call.
struct Appels {
  // Mostly counts, but the keys "saisie a b" and "purge element" hold arguments of the latest call
  // instead.
  QMap<QString, int> appels;
  std::function<void(const QString&)> pendant;
  DonneesImportXml xml;
  int detecter = -1;
  void note(const char* nom) {
    // Counted before `pendant` runs, so a callback made during the first call already reads 1.
    appels[QString::fromLatin1(nom)]++;
    if (pendant) pendant(QString::fromLatin1(nom));
  }
  int value(const char* nom) const { return appels.value(QString::fromLatin1(nom)); }
};

class CartesComptees : public LectureCartesMinimale {
 public:
  CartesComptees(ContexteApplication& ctx, Appels& a) : LectureCartesMinimale(ctx), a_(a) {}
  void LectureCPS(QTimer&) override { a_.note("LectureCPS"); }
  void LectureVitale(QTimer&) override { a_.note("LectureVitale"); }

 private:
  Appels& a_;
};

class FeuilleComptee : public FeuilleSoinsMinimale {
 public:
  explicit FeuilleComptee(Appels& a) : a_(a) {}
  void ChargerParamFeuille() override { a_.note("ChargerParamFeuille"); }
  void ConstruireFeuilleSoins() override { a_.note("ConstruireFeuilleSoins"); }
  void AfficherDroitsPatient() override { a_.note("AfficherDroitsPatient"); }
  void ChargeActesPersonnels() override { a_.note("ChargeActesPersonnels"); }
  void ChargerSaisieActes(int, int a, int b) override {
    a_.note("ChargerSaisieActes");
    // Packs both arguments into one number: a=2 and b=3 give 23. This can be read back while b
    // stays between 0 and 9; a later call overwrites it.
    a_.appels[QStringLiteral("saisie a b")] = a * 10 + b;
  }

 private:
  Appels& a_;
};

class XmlCompte : public ImportXmlMinimal {
 public:
  XmlCompte(ContexteApplication& ctx, Appels& a) : ImportXmlMinimal(ctx), a_(a) {}
  int DetecterFichierXML() override {
    a_.note("DetecterFichierXML");
    return a_.detecter;
  }
  // A reference into the shared book, so what a test puts in compte->xml after creer is what the
  // window reads next.
  const DonneesImportXml& donneesImportXml() const override { return a_.xml; }
  void RechercherPatientXML() override { a_.note("RechercherPatientXML"); }

 private:
  Appels& a_;
};

class TransmissionComptee : public TransmissionMinimale {
 public:
  explicit TransmissionComptee(Appels& a) : a_(a) {}
  void VerifierEnvoiAutomatique() override { a_.note("VerifierEnvoiAutomatique"); }
  void SignalerErreursTraitement() override { a_.note("SignalerErreursTraitement"); }

 private:
  Appels& a_;
};

class PurgeComptee : public Purge {
 public:
  explicit PurgeComptee(Appels& a) : a_(a) {}
  void frmquestionpurge() override { a_.note("frmquestionpurge"); }
  void AfficherParametresPurge(int element) override {
    a_.note("AfficherParametresPurge");
    a_.appels[QStringLiteral("purge element")] = element;
  }

 private:
  Appels& a_;
};

class FenetreTest : public ::testing::Test {
 protected:
  FenetreTest() {
    application();
    ini = QString::fromStdString(ws.path("etc/vlsoin.ini"));
    registre = QString::fromStdString(ws.path("registre"));
    // Set before the context and the window are built, because a QSettings object that already
    // exists keeps its old path.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, registre);
    ctx = velorand::testing::ContexteSurEspace({.racine = ws.root(), .dialogues = &boites});
    ctx->fichierinilocal = ini;
  }
  // The window goes first: `compte` is declared after `fenetre` and would otherwise be destroyed
  // before it, while the areas still refer to it.
  ~FenetreTest() override { fenetre.reset(); }

  void ecrire(const char* section, const char* cle, const QString& valeur) { EcrireTexte(ini, section, cle, valeur); }
  QString lire(const char* section, const char* cle) { return LireTexte(ini, section, cle, QStringLiteral("#absent")); }

  // Creates the window; the first ActiveMenus runs its Load. vraiePurge: the
  // program's own purge. The table windows and the acts windows are the
  // program's unless the test gave its own.
  FrmMain& creer(bool vraiePurge = false) {
    compte = std::make_unique<Appels>();
    Aires aires;
    aires.cartes = std::make_unique<CartesComptees>(*ctx, *compte);
    aires.feuille = std::make_unique<FeuilleComptee>(*compte);
    aires.xml = std::make_unique<XmlCompte>(*ctx, *compte);
    aires.transmission = std::make_unique<TransmissionComptee>(*compte);
    if (!vraiePurge) aires.purge = std::make_unique<PurgeComptee>(*compte);
    aires.fabriques = FabriquesDuProgramme(*ctx);
    // The move empties the member, so a test's own windows serve one creer; the next call falls
    // back to the program's.
    aires.fenetresActes = fenetresActes ? std::move(fenetresActes) : std::make_unique<acts::FenetresCreationActes>(*ctx);
    fenetre = std::make_unique<FrmMain>(*ctx, std::move(aires));
    // The end of the program becomes a count the test can check.
    fenetre->finProgramme = [this] { ++fins; };
    return *fenetre;
  }
  QString journal() {
    QFile f(QString::fromStdString(ws.path("log/Velorand.log")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    // The log is Windows-1252.
    QString s;
    // The cast keeps bytes above 0x7F from turning negative: 0xE9 becomes U+00E9, é.
    for (char c : f.readAll()) s += QChar(static_cast<unsigned char>(c));
    return s;
  }

  velorand::testing::TempWorkspace ws;
  QString ini, registre;
  DialoguesScriptees boites;
  std::unique_ptr<ContexteApplication> ctx;
  std::unique_ptr<FrmMain> fenetre;
  std::unique_ptr<Appels> compte;
  // The CCAM and act-creation windows handed to the next window (none: the program's).
  std::unique_ptr<acts::FenetresActes> fenetresActes;
  int fins = 0;
};

}  // namespace velorand::shell::test
