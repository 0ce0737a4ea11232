#pragma once
// What the main window's XML timer calls of the care-sheet XML import, and
// its least-behaviour placeholder until the import is built: no file is
// ever found.

#include <QString>

class QTimer;

namespace velorand {

struct ContexteApplication;

// What DetecterFichierXML took from a dropped care-sheet file.
struct DonneesImportXml {
  QString benefnom, benefprenom;  // BENEFNOM, BENEFPRENOM
  QString assurenom;              // PATIENTASSURENOM
  QString benefssassure;          // BENEFSSASSURE
  int modeforce = 0;              // IDFSEFORCERMODE: 0, 1 or 2
  bool cmu = false;
};

class ImportXml {
 public:
  virtual ~ImportXml() = default;
  // Reads [trfse] fichierxml, clears importxmlencours and starts the timer.
  virtual void InitFichierXML(QTimer& minuterie) = 0;
  // -1: no file (or not readable); otherwise donneesImportXml() holds it.
  virtual int DetecterFichierXML() = 0;
  virtual const DonneesImportXml& donneesImportXml() const = 0;
  virtual int ControlerPatientXML() = 0;
  virtual void CreerPatientXML() = 0;
  virtual void RechercherPatientXML() = 0;
  virtual int ControlerSituationSansVitale() = 0;
  virtual void LireCarteVitaleXML(QTimer& minuterie) = 0;
  virtual int ControlerIdentFSEXML() = 0;
  virtual int RemplirFSEXML() = 0;
};

class ImportXmlProvisoire : public ImportXml {
 public:
  explicit ImportXmlProvisoire(ContexteApplication& ctx) : ctx_(ctx) {}
  // No file to watch yet: the timer only checks [general] gestionxml at each tick.
  void InitFichierXML(QTimer& minuterie) override;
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

}  // namespace velorand
