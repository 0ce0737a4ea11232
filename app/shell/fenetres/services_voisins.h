#pragma once
// What the main window and the login form call in the areas around them (card
// reading, care sheet, XML import, transmission, returns, purge...). Each
// procedure keeps the name its area gives it. This base class is the stand-in
// used until those areas are built: every procedure does the least it can
// (nothing, or "nothing found"). An area that is built overrides its part.

#include <QString>

class QSqlRecord;

class QTimer;
class QWidget;

namespace velorand {
struct ContexteApplication;
}

namespace velorand::shell {

// What DetecterFichierXML took from a dropped care-sheet file.
struct DonneesImportXml {
  QString benefnom, benefprenom;  // BENEFNOM, BENEFPRENOM
  QString assurenom;              // PATIENTASSURENOM
  QString benefssassure;          // BENEFSSASSURE
  int modeforce = 0;              // IDFSEFORCERMODE: 0, 1 or 2
  bool cmu = false;
};

class ServicesVoisins {
 public:
  virtual ~ServicesVoisins() = default;

  // Card reading: the practitioner card and the Vitale card.
  // Until card reading is built no card is ever read: a reading ends as one
  // that found no card (PIN no longer taken as accepted, the no-card interval).
  virtual void LectureCPS(QTimer& minuterie);
  virtual void LectureVitale(QTimer& /*minuterie*/) {}
  virtual void IndicesChampsPeriodes() {}
  // The situation billed under (0: none) and the chosen beneficiary (0: none).
  virtual int situec() const { return situec_; }
  virtual void setSituec(int s) { situec_ = s; }
  virtual int benec() const { return 0; }
  // The current practitioner, after a login by name: situation `situation`
  // of the card data made from the practitioner row rsPraticien.
  virtual void PraticienDepuisCPS(int situation, const QSqlRecord& rsPraticien);
  virtual qint32 idpscourant() const { return idpscourant_; }
  // The category letter of a speciality code (H, A, B, R; empty when not a number).
  virtual QString CategoriePS(const QString& specialite) const;
  virtual void setCategoriePraticien(const QString& /*categorie*/) {}
  virtual void ChargeActesPersonnels() {}
  virtual void VerifCaissePraticien() {}
  virtual void ChargeOptionsPraticien() {}
  virtual void ChargeLibelleSpecialite() {}
  // Field 13 (speciality) of the current situation; empty without one.
  virtual QString SpecialiteSituationCourante() const { return {}; }
  virtual void ChargerSaisieActes(int /*specialite*/, int /*a*/, int /*b*/) {}
  virtual void InitSRTConvention() {}

  // The care sheet: its layout, its reset, its form Formsoin.
  virtual void ChargerParamFeuille() {}
  virtual void ConstruireFeuilleSoins() {}
  virtual void AfficherDroitsPatient() {}
  virtual void InitialiserFeuilleSoins() {}
  // loadsoin: shows Formsoin inside the main window's document area.
  virtual void AfficherFormsoin(QWidget* /*zoneDocuments*/) {}
  virtual QWidget* Formsoin() { return nullptr; }
  virtual void ActiverFormsoin(bool /*actif*/) {}
  // Signature mode "Désynchronisé" (element 2 of signature140).
  virtual void DesactiverDesynchronise() {}
  virtual bool DesynchroniseSelectionne() { return false; }
  virtual bool DesynchroniseDisponible() { return false; }  // enabled and visible
  virtual void SelectionnerDesynchronise() {}
  // The care sheet shows its insured-person side (else its act side).
  virtual bool CoteAssure() const { return false; }
  virtual void RemplirIdentiteDepuisCarte() {}
  virtual void ChoisirModeSansVitale() {}
  // Marks the sheet as made without the card (fsesansvitale); with
  // pieceJustificative, the supporting-document list takes its entry 3.
  virtual void MarquerFeuilleSansVitale(bool /*pieceJustificative*/) {}
  virtual void EnregistrerFeuille() {}  // the form's save button enregreg

  // Pricing and printing of the sheet.
  virtual void CalculerRemboursements() {}
  virtual void CalculerTotauxFeuille() {}
  virtual void AfficherMontantsRembourses() {}
  virtual void ImprimerFeuilleSoinsAuto() {}

  // XML care-sheet import.
  virtual void InitFichierXML(QTimer& minuterie);
  virtual int DetecterFichierXML() { return -1; }
  virtual const DonneesImportXml& donneesImportXml() const { return importXml_; }
  virtual int ControlerPatientXML() { return -1; }
  virtual void CreerPatientXML() {}
  virtual void RechercherPatientXML() {}
  virtual int ControlerSituationSansVitale() { return -1; }
  virtual void LireCarteVitaleXML(QTimer& /*minuterie*/) {}
  virtual int ControlerIdentFSEXML() { return -1; }
  virtual int RemplirFSEXML() { return -1; }

  // Transmission, returns, purge, news.
  virtual void VerifierEnvoiAutomatique() {}
  virtual void SignalerErreursTraitement() {}
  virtual void frmquestionpurge() {}
  virtual void AfficherParametresPurge(int /*element*/) {}
  virtual void IntervalleAffichageAlerte(int /*ms*/) {}

  explicit ServicesVoisins(ContexteApplication& ctx) : ctx_(ctx) {}

 protected:
  ContexteApplication& ctx_;

 private:
  int situec_ = 0;
  qint32 idpscourant_ = 0;
  DonneesImportXml importXml_;
};

}  // namespace velorand::shell
