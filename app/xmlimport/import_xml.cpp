/*
 * Gives the main window's XML timer one object for the import's steps, whose work is done by free
 * functions. The file's values pass from step to step through ctx.importxml.donnees, while suivi_
 * carries the file watch from one tick to the next. InitFichierXML comes first, since it sets the
 * path that detection watches.
 */
#include "xmlimport/import_xml.h"

#include "common/contexte.h"
#include "common/profil.h"
#include "xmlimport/controles_xml.h"
#include "xmlimport/patient_xml.h"

#include <QTimer>

namespace velorand {

namespace xmlimport {

QString LireFichierXMLParametre(const QString& fichierIni) {
  return LireTexte(fichierIni, "trfse", "fichierxml", QStringLiteral("c:\\Velorand\\trfse.xml")).left(255);
}

void RemplirOptionsFeuilleXML(const DonneesXML& x, caresheet::EtatOptionsFeuille& options) {
  options.modefacturexml = x.IDFSEFORCERMODE;
  options.situationssvitaleXML = x.IDFSESITUATIONSSVITALE;
  options.complementaireXML = {x.IDFSECONTRATCOMP, x.IDFSEADHCOMP, x.IDFSEROUTAGECOMP, x.IDFSEDOMAINECOMP,
                               x.IDFSEASSURECOMP};
}

// ctx_ and cases_ are references, options_ and feuille_ pointers that are not owned: what they
// designate must outlive this object.
ImportXmlVelorand::ImportXmlVelorand(ContexteApplication& ctx, cards::FormulaireCartes& formulaire,
                                     cards::rights::FormulaireDroits& cases, cards::vitale::LecteurVitale& lecteur,
                                     cards::vitale::FenetresVitale& fenetres, caresheet::EtatOptionsFeuille* options,
                                     caresheet::ControleurFormsoin* feuille)
    : ctx_(ctx), cases_(cases), lecture_{lecteur, formulaire, fenetres}, options_(options), feuille_(feuille) {}

void ImportXmlVelorand::remplirOptions() {
  if (options_) RemplirOptionsFeuilleXML(ctx_.importxml.donnees, *options_);
}

void ImportXmlVelorand::InitFichierXML(QTimer& minuterie) {
  suivi_.fichierxml = LireFichierXMLParametre(ctx_.fichierinilocal);
  ctx_.scrutation.importxmlencours = false;
  minuterie.start();
}

// The clock starts at the first call and is never restarted: suivi_ keeps times taken from it,
// which a restart would make meaningless.
int ImportXmlVelorand::DetecterFichierXML() {
  if (!horloge_.isValid()) horloge_.start();
  return xmlimport::DetecterFichierXML(ctx_, suivi_, horloge_.elapsed());
}

// Takes the same suivi_ as the detection, so that the user's warning stays once per session.
void ImportXmlVelorand::FeuilleNonEnregistree() { xmlimport::MettreDeCoteFeuilleNonEnregistree(ctx_, suivi_); }

// The reference returned is to vue_, which the next call overwrites: copy what must outlast it.
const DonneesImportXml& ImportXmlVelorand::donneesImportXml() const {
  const DonneesXML& x = ctx_.importxml.donnees;
  vue_ = {x.BENEFNOM, x.BENEFPRENOM, x.PATIENTASSURENOM, x.BENEFSSASSURE, x.IDFSEFORCERMODE, x.IDFSEATTCMU};
  return vue_;
}

// The xmlimport:: prefix is needed: without it the name would find the member, which takes no
// argument.
int ImportXmlVelorand::ControlerPatientXML() { return xmlimport::ControlerPatientXML(ctx_); }
void ImportXmlVelorand::CreerPatientXML() { xmlimport::CreerPatientXML(ctx_); }
// The sheet's values are the file's before the patient or card step, so that
// the "Sans Vitale" option that follows finds them; again after the checks,
// which may route a CMU contract.
void ImportXmlVelorand::RechercherPatientXML() {
  remplirOptions();
  xmlimport::RechercherPatientXML(ctx_, lecture_.formulaire);
}
int ImportXmlVelorand::ControlerSituationSansVitale() { return xmlimport::ControlerSituationSansVitale(ctx_, cases_); }
void ImportXmlVelorand::LireCarteVitaleXML(QTimer& minuterie) {
  remplirOptions();
  xmlimport::LireCarteVitaleXML(ctx_, lecture_, minuterie);
  // The cycle copies the card's identity onto the sheet when the first beneficiary was chosen.
  if (ctx_.cartes.benec == 1) CopierIdentiteCarteXML(ctx_, lecture_.formulaire);
}

int ImportXmlVelorand::ControlerIdentFSEXML() {
  // The answer is kept while the options are copied again, because the checks may have changed the
  // record; the copy is made on a refusal too.
  const int r = xmlimport::ControlerIdentFSEXML(ctx_);
  remplirOptions();
  return r;
}

int ImportXmlVelorand::RemplirFSEXML() {
  if (!feuille_) return -1;
  return xmlimport::RemplirFSEXML(ctx_, *feuille_, demanderTexte);
}

}  // namespace xmlimport
}  // namespace velorand
