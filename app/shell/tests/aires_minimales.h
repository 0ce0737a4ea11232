#pragma once
// The least areas a main window under test can stand on, for the tests that
// do not look at them: no card is ever found, a care sheet without a form, no
// XML file, nothing to send.
#include "acts/fenetres/creation_qt.h"
#include "cards/lecture_cartes.h"
#include "caresheet/feuille_soins.h"
#include "common/contexte.h"
#include "shell/aires.h"
#include "shell/programme/fenetres_programme.h"
#include "transmission/transmission.h"
#include "xmlimport/import_xml.h"

#include <QTimer>

namespace velorand::shell::test {

// A reading ends as one that found no card: the PIN not taken as
// accepted, the no-card interval.
class LectureCartesMinimale : public cards::LectureCartes {
 public:
  explicit LectureCartesMinimale(ContexteApplication& ctx) : ctx_(ctx) {}
  void LectureCPS(QTimer& minuterie) override {
    const auto& s = ctx_.scrutation;
    if (ctx_.cartes.sanslecteur || s.lecturecpsencours || s.lecturevitaleencours) return;
    ctx_.cartes.codeporteurvalide = false;
    minuterie.setInterval(ctx_.parametres.intervallecpssanscarte);
  }
  void LectureVitale(QTimer&) override {}
  void IndicesChampsPeriodes() override {}
  bool VerifCaissePraticien() override { return true; }
  void ChargeOptionsPraticien() override {}
  void ChargeLibelleSpecialite() override {}

 private:
  ContexteApplication& ctx_;
};

// Every call does nothing; there is no form.
class FeuilleSoinsMinimale : public caresheet::FeuilleSoins {
 public:
  void ChargerParamFeuille() override {}
  void ConstruireFeuilleSoins() override {}
  void AfficherDroitsPatient() override {}
  void ChargeActesPersonnels() override {}
  void ChargerSaisieActes(int, int, int) override {}
  void ChargeListeBanques() override {}
  void RevenirAuxActes() override {}
  void CalculerRemboursements() override {}
  void CalculerTotauxFeuille() override {}
  void AfficherMontantsRembourses() override {}
  void InitialiserFeuilleSoins() override {}
  void InitialiserFeuilleSoinsRechargement() override {}
  void AfficherFormsoin(QWidget*) override {}
  QWidget* Formsoin() override { return nullptr; }
  void ActiverFormsoin(bool) override {}
  bool CoteAssure() const override { return false; }
  void DesactiverDesynchronise() override {}
  bool DesynchroniseSelectionne() override { return false; }
  bool DesynchroniseDisponible() override { return false; }
  void SelectionnerDesynchronise() override {}
  void ChoisirModeSansVitale() override {}
  void MarquerFeuilleSansVitale(bool) override {}
  void ImprimerFeuilleSoinsAuto(const QString&, const QString&) override {}
  void EnregistrerFeuille() override {}
};

// No file is ever found; the timer only checks [general] gestionxml at each tick.
class ImportXmlMinimal : public ImportXml {
 public:
  explicit ImportXmlMinimal(ContexteApplication& ctx) : ctx_(ctx) {}
  void InitFichierXML(QTimer& minuterie) override {
    ctx_.scrutation.importxmlencours = false;
    minuterie.start();
  }
  int DetecterFichierXML() override { return -1; }
  const DonneesImportXml& donneesImportXml() const override { return donnees_; }
  int ControlerPatientXML() override { return -1; }
  void CreerPatientXML() override {}
  void RechercherPatientXML() override {}
  int ControlerSituationSansVitale() override { return -1; }
  void LireCarteVitaleXML(QTimer&) override {}
  int ControlerIdentFSEXML() override { return -1; }
  int RemplirFSEXML() override { return -1; }

 private:
  ContexteApplication& ctx_;
  DonneesImportXml donnees_;
};

class TransmissionMinimale : public Transmission {
 public:
  void VerifierEnvoiAutomatique() override {}
  void SignalerErreursTraitement() override {}
  void IntervalleAffichageAlerte(int) override {}
};

// The areas of a window around the test's care sheet: the program's windows
// and the areas it makes over the window, the least of the rest.
inline Aires AiresAutour(ContexteApplication& ctx, std::unique_ptr<caresheet::FeuilleSoins> feuille) {
  Aires a;
  a.feuille = std::move(feuille);
  a.cartes = std::make_unique<LectureCartesMinimale>(ctx);
  a.xml = std::make_unique<ImportXmlMinimal>(ctx);
  a.fenetresActes = std::make_unique<acts::FenetresCreationActes>(ctx);
  a.fabriques = FabriquesDuProgramme(ctx);
  return a;
}

}  // namespace velorand::shell::test
