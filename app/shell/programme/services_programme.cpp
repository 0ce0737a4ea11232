#include "shell/programme/services_programme.h"

#include "acts/detail/fenetres/forcage_detail_qt.h"
#include "acts/referentiel_ccam_srt.h"
#include "acts/regles_ccam.h"
#include "common/erreur.h"
#include "invoice/groups/feuille_en_saisie.h"
#include "invoice/stockage_tla.h"
#include "pricing/tarification_feuille.h"
#include "rules/fenetres/complementaires_choix_convention_qt.h"
#include "settings/refupdate/contrats.h"
#include "invoice/fenetres/frmcontrolecomplet.h"
#include "invoice/fenetres/frmsts_qt.h"
#include "maintenance/vidage.h"
#include "payments/lb2035/branchement_lb2035.h"
#include "tla/fenetres/frminfo_qt.h"
#include "printing/fenetres/impression_qt.h"
#include "printing/fenetres/recu_qt.h"
#include "tla/registre_tla.h"
#include "transmission/boites/fenetres/boites_fenetres.h"
#include "transmission/signfse_voisins.h"
#include "xmlimport/fichier_xml.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

#include <utility>

namespace velorand::shell {

namespace {

// The terminal's debug input box ([FORCAGE_DEBUG] typeTLA).
class QuestionsTLAQt : public tla::QuestionsTLA {
 public:
  std::optional<QString> saisie(const QString& titre, const QString& invite, const QString& defaut) override {
    bool ok = false;
    const QString r = QInputDialog::getText(nullptr, titre, invite, QLineEdit::Normal, defaut, &ok);
    if (!ok) return std::nullopt;
    return r;
  }
};

// The invoice area's: the transmission's terminal rule, the mailboxes' error
// list, the printing's printer choice and receipt, the maintenance's memory dump.
void DonnerServicesFacturation(invoice::ServicesFacturation& f) {
  // The invoice check asks the portable terminal's rule of the transmission area.
  f.regleTLA = &transmission::PraticienAutoriseTLA;
  // The complementary tarification shows its assistance window frmSTS, and
  // its support prompts in an input box.
  f.fenetreSTS = &invoice::AfficherFrmSTS;
  f.saisieSTS = [](const QString& invite, const QString& valeur) -> std::optional<QString> {
    bool ok = false;
    const QString r = QInputDialog::getText(QApplication::activeWindow(), QStringLiteral("Velorand"), invite,
                                            QLineEdit::Normal, valeur, &ok);
    if (!ok) return std::nullopt;
    return r;
  };
  // The invoice description's "Visualiser les erreurs" opens the mailboxes' error list.
  f.listeErreurs = &transmission::boites::AfficherErreursFacture;
  // A receipt of mode 3 goes to the receipt printer.
  f.impressionRecu = [](ContexteApplication& ctx, const QString& document) { printing::ImprimerRecu(ctx, document); };
  // The invoice description's "Imprimer" asks for the printer or a PDF file first.
  f.choixImprimanteMessage = [](ContexteApplication& ctx, QPrinter& printer, QWidget* parent) {
    if (!printing::ChoisirImprimante(ctx, parent)) return false;
    printing::AppliquerChoix(ctx, printer);
    return true;
  };
  f.policeImpressionMessage = &printing::PoliceImpression;
  // The save writes the memory dump of maintenance when orvosv32.ini asks for it, never shown.
  f.vidageMemoire = [](ContexteApplication& ctx, bool nomDate) { maintenance::AnalyseMemoire(ctx, false, nomDate); };
  // The invoice check's SRT control lists its errors in the CCAM control window.
  f.fenetreErreursSRT = [](ContexteApplication& c) {
    return std::make_unique<invoice::FenetreErreursSRTModale>(c.fichierinilocal, nullptr);
  };
  // The copies of stored sheets are the care-sheet form's: printing::BrancherImpressionFeuille.
  // The save files the sheet's care-sheet XML file that the XML import keeps.
  f.classementFichierXML = &xmlimport::ClasserFeuilleXML;
}

}  // namespace

ServicesAires ServicesDuProgramme(std::function<void()> codePin2) {
  ServicesAires s;
  // The care-sheet form prices its acts through the pricing area.
  pricing::BrancherTarificationFeuille(s);
  // The care sheet and the pricing ask the CCAM reference of the acts area.
  acts::BrancherReferentielCCAM(s);
  // The sheet's computation runs the CCAM rules of the acts area.
  acts::BrancherReglesCCAM(s);
  // The detailed entry's check opens its forcing dialog.
  acts::BrancherDialogueForcage(s);
  // The convention searches show their choice window over the active window.
  s.regles.fenetreChoixConvention = rules::complementaires::FenetreChoixConventionDuProgramme();
  // The normed convention import lays the special contract rows of the reference update.
  settings::refupdate::BrancherContratsSpeciaux(s);
  // The care-sheet form's load empties the invoice's group series.
  s.feuille.viderGroupesFSE = &invoice::ViderGroupesFSE;
  // The terminal's return of visit stores its invoices through the invoice storage.
  invoice::BrancherStockageTLA(s);
  // The care sheet's banks, the returns of the transmission run, the removal
  // of a cancelled invoice and the terminal's unload reach the accounting link.
  payments::lb2035::BrancherLienLb2035(s);
  // The terminal's card check shows the second PIN form; its report, frmInfo.
  s.tla.codePin2 = std::move(codePin2);
  s.tla.fenetreInfo = &tla::AfficherFrmInfo;
  static QuestionsTLAQt questionsTLA;  // holds no state
  s.tla.questions = &questionsTLA;

  DonnerServicesFacturation(s.facturation);
  // A filled receipt or request is shown in the program's own view, with print and PDF.
  s.dossiers.apercuDocument = [](ContexteApplication& ctx, const QString& document) {
    printing::AfficherDocumentRTF(ctx, document, QApplication::activeWindow());
  };
  // The personal act list's entry box dumps the invoice in progress in approval mode, shown.
  s.actes.vidageMemoireListe = [](ContexteApplication& ctx) { maintenance::AnalyseMemoire(ctx, true, true); };
  return s;
}

void VerifierServices(const ServicesAires& s) {
  const std::pair<const char*, bool> services[] = {
      {"banques du lien Lb2035 (feuille de soins)", bool(s.feuille.banquesLb2035)},
      {"transfert des retours RSP vers Lb2035 (transmission)", bool(s.transmission.transfertRSPLb2035)},
      {"suppression d'une facture dans Lb2035 (transmission)", bool(s.transmission.suppressionFSELb2035)},
      {"code porteur de la seconde carte (TLA)", bool(s.tla.codePin2)},
      {"fenêtre d'informations du TLA (TLA)", bool(s.tla.fenetreInfo)},
      {"saisie de forçage du type de TLA (TLA)", s.tla.questions != nullptr},
      {"transfert d'une facture vers Lb2035 (TLA)", bool(s.tla.transfertFactureLb2035)},
      {"droits du praticien sur le TLA (facturation)", bool(s.facturation.regleTLA)},
      {"fenêtre d'assistance STS (facturation)", bool(s.facturation.fenetreSTS)},
      {"saisie de l'assistance STS (facturation)", bool(s.facturation.saisieSTS)},
      {"liste des erreurs de traitement d'une facture (facturation)", bool(s.facturation.listeErreurs)},
      {"choix de l'imprimante d'une facture (facturation)", bool(s.facturation.choixImprimanteMessage)},
      {"police d'impression d'une facture (facturation)", bool(s.facturation.policeImpressionMessage)},
      {"impression de la copie d'une feuille de soins (facturation)", bool(s.facturation.impressionCopie)},
      {"vidage mémoire de l'enregistrement (facturation)", bool(s.facturation.vidageMemoire)},
      {"impression du reçu (facturation)", bool(s.facturation.impressionRecu)},
      {"fenêtre des erreurs du contrôle SRT (facturation)", bool(s.facturation.fenetreErreursSRT)},
      {"aperçu d'un document rempli (dossiers)", bool(s.dossiers.apercuDocument)},
      {"vidage mémoire de la liste d'actes (actes)", bool(s.actes.vidageMemoireListe)},
      {"tarification de la feuille de soins (feuille de soins)", bool(s.feuille.tarification)},
      {"référentiel CCAM (feuille de soins)", bool(s.feuille.referentielCCAM)},
      {"appel du service de tarification complémentaire (feuille de soins)", bool(s.feuille.appelSTS)},
      {"fenêtre des montants complémentaires manuels (feuille de soins)", bool(s.feuille.fenetreMtCompManuel)},
      {"séries de groupes vidées au chargement (feuille de soins)", bool(s.feuille.viderGroupesFSE)},
      {"règles CCAM de la tarification (tarification)", bool(s.tarification.reglesCCAM)},
      {"dialogue de forçage de la saisie détaillée (actes)", bool(s.actes.dialogueForcage)},
      {"lecture de la carte de l'exécutant (actes)", bool(s.actes.lectureCPSExecutant)},
      {"fenêtre de choix de la convention (règles)", bool(s.regles.fenetreChoixConvention)},
      {"contrats particuliers de l'import des conventions (règles)", bool(s.regles.contratsSpeciaux)},
      {"nouvelle feuille après l'éditeur des conventions (règles)",
       s.regles.feuilleConventions.ContratFeuille && s.regles.feuilleConventions.NouvelleFeuille &&
           s.regles.feuilleConventions.RazIdentitePatient && s.regles.feuilleConventions.OterBeneficiaire},
      {"éditeur des tables des conventions (règles)", bool(s.regles.editeurTablesConventions)},
      {"annonces dans la barre d'état (facturation)", bool(s.facturation.annonceEtat)},
      {"classement du fichier XML d'une feuille enregistrée (facturation)", bool(s.facturation.classementFichierXML)},
      {"stockage des factures du retour de visite (TLA)", bool(s.tla.retourVisite.creerStockage)},
      {"paiements des factures du retour de visite (TLA)", bool(s.tla.retourVisite.enregistrerPaiements)},
      {"nouvelle feuille après le retour de visite (TLA)", bool(s.tla.retourVisite.initialiserFeuille)},
  };
  for (const auto& [nom, present] : services)
    if (!present)
      throw Erreur(numeros::ErreurInattendue, QStringLiteral("Velorand ne peut pas démarrer : le service « ") +
                                                  QString::fromUtf8(nom) + QStringLiteral(" » n'est pas branché."));
}

}  // namespace velorand::shell
