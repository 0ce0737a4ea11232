#pragma once
// What the main window's XML timer calls of the care-sheet XML import: the
// import's steps over the care sheet and the card reading.

#include "caresheet/formsoin/options_feuille.h"
#include "xmlimport/carte_xml.h"
#include "xmlimport/etat_importxml.h"
#include "xmlimport/fichier_xml.h"
#include "xmlimport/remplissage_xml.h"

#include <QElapsedTimer>
#include <QString>

class QTimer;

namespace velorand {

struct ContexteApplication;

namespace cards::rights {
class FormulaireDroits;
}

// What the cycle reads of the file's data record (ctx.importxml.donnees).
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
  // -1: no file (or not readable); otherwise the data record holds it.
  virtual int DetecterFichierXML() = 0;
  virtual const DonneesImportXml& donneesImportXml() const = 0;
  virtual int ControlerPatientXML() = 0;
  virtual void CreerPatientXML() = 0;
  virtual void RechercherPatientXML() = 0;
  virtual int ControlerSituationSansVitale() = 0;
  virtual void LireCarteVitaleXML(QTimer& minuterie) = 0;
  virtual int ControlerIdentFSEXML() = 0;
  virtual int RemplirFSEXML() = 0;
  // The automatic save of the sheet taken stored nothing: its file is set
  // aside (xmlimport::MettreDeCoteFeuilleNonEnregistree); none by default.
  virtual void FeuilleNonEnregistree() {}
};

namespace xmlimport {

// The import over the care-sheet form and the Vitale reading.
class ImportXmlVelorand : public ImportXml {
 public:
  // options: the care sheet's per-sheet values the file's mode, situation and
  // complementary values go to (null: none); feuille: the care sheet the file
  // fills (null: none, RemplirFSEXML answers -1).
  ImportXmlVelorand(ContexteApplication& ctx, cards::FormulaireCartes& formulaire,
                    cards::rights::FormulaireDroits& cases, cards::vitale::LecteurVitale& lecteur,
                    cards::vitale::FenetresVitale& fenetres, caresheet::EtatOptionsFeuille* options = nullptr,
                    caresheet::ControleurFormsoin* feuille = nullptr);
  // Reads [trfse] fichierxml, clears importxmlencours and starts the timer.
  void InitFichierXML(QTimer& minuterie) override;
  int DetecterFichierXML() override;
  // A view of ctx.importxml.donnees, as it is at this call.
  const DonneesImportXml& donneesImportXml() const override;
  int ControlerPatientXML() override;
  void CreerPatientXML() override;
  void RechercherPatientXML() override;
  int ControlerSituationSansVitale() override;
  void LireCarteVitaleXML(QTimer& minuterie) override;
  int ControlerIdentFSEXML() override;
  int RemplirFSEXML() override;
  void FeuilleNonEnregistree() override;

  // The input box asking an unknown prescriber's identifier (null: none, left unidentified).
  DemandeTexte demanderTexte;

  // [trfse] fichierxml as InitFichierXML read it.
  const QString& fichierxml() const { return suivi_.fichierxml; }

 private:
  void remplirOptions();
  ContexteApplication& ctx_;
  cards::rights::FormulaireDroits& cases_;
  LectureCarteXML lecture_;
  caresheet::EtatOptionsFeuille* options_;
  caresheet::ControleurFormsoin* feuille_;
  SuiviFichierXML suivi_;
  QElapsedTimer horloge_;
  mutable DonneesImportXml vue_;
};

// The care sheet's values for an imported sheet: the forced mode, the no-card
// situation and the complementary values of the file.
void RemplirOptionsFeuilleXML(const DonneesXML& x, caresheet::EtatOptionsFeuille& options);

// The path of the file to take: main INI [trfse] fichierxml, at most 255 characters.
QString LireFichierXMLParametre(const QString& fichierIni);

}  // namespace xmlimport
}  // namespace velorand
