#include "xmlimport/import_xml.h"

#include "common/contexte.h"
#include "common/profil.h"
#include "xmlimport/controles_xml.h"
#include "xmlimport/patient_xml.h"

#include <QTimer>

namespace velorand {

void ImportXmlProvisoire::InitFichierXML(QTimer& minuterie) {
  ctx_.scrutation.importxmlencours = false;
  minuterie.start();
}

namespace importxml {

QString LireFichierXMLParametre(const QString& fichierIni) {
  return LireTexte(fichierIni, "trfse", "fichierxml", QStringLiteral("c:\\Velorand\\trfse.xml")).left(255);
}

ImportXmlVelorand::ImportXmlVelorand(ContexteApplication& ctx, FormulaireCartes& formulaire,
                                     droits::FormulaireDroits& cases, vitale::LecteurVitale& lecteur,
                                     vitale::FenetresVitale& fenetres)
    : ctx_(ctx), cases_(cases), lecture_{lecteur, formulaire, fenetres} {}

void ImportXmlVelorand::InitFichierXML(QTimer& minuterie) {
  fichierxml_ = LireFichierXMLParametre(ctx_.fichierinilocal);
  ctx_.scrutation.importxmlencours = false;
  minuterie.start();
}

const DonneesImportXml& ImportXmlVelorand::donneesImportXml() const {
  const DonneesXML& x = ctx_.importxml.donnees;
  vue_ = {x.BENEFNOM, x.BENEFPRENOM, x.PATIENTASSURENOM, x.BENEFSSASSURE, x.IDFSEFORCERMODE, x.IDFSEATTCMU};
  return vue_;
}

int ImportXmlVelorand::ControlerPatientXML() { return importxml::ControlerPatientXML(ctx_); }
void ImportXmlVelorand::CreerPatientXML() { importxml::CreerPatientXML(ctx_); }
void ImportXmlVelorand::RechercherPatientXML() { importxml::RechercherPatientXML(ctx_, lecture_.formulaire); }
int ImportXmlVelorand::ControlerSituationSansVitale() { return importxml::ControlerSituationSansVitale(ctx_, cases_); }
void ImportXmlVelorand::LireCarteVitaleXML(QTimer& minuterie) { importxml::LireCarteVitaleXML(ctx_, lecture_, minuterie); }
int ImportXmlVelorand::ControlerIdentFSEXML() { return importxml::ControlerIdentFSEXML(ctx_); }

}  // namespace importxml
}  // namespace velorand
