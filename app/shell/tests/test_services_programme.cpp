// What the lower areas ask of the higher ones is built in one place: the
// program's services, every one of them given; one left unset stops the
// start with a French message naming it.
#include "programme_demo.h"

#include "common/erreur.h"
#include "shell/programme/services_programme.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace velorand;

// The program on a new demo workspace: it started, so every service is
// given; each one taken from them stops the start.
TEST(ServicesProgramme, UnServiceManquantArreteLeDemarrage) {
  // The demo program holds the context whose services are read below, so it is declared first and
  // stays alive for the whole test, through each of the tries in the loop.
  essai::ProgrammeDemo demo;
  // A fatal failure inside demarrer only leaves demarrer itself. The wrapper ends this test too,
  // so that demo.ctx is not read after a start that failed.
  ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\n"));
  // Taken by value and const: this is the complete set from which each case below starts again.
  const ServicesAires programme = demo.ctx->services;
  // The control case. The complete set has to pass first, otherwise a throw in the loop could come
  // from a service that was already unset and would prove nothing about the one taken away.
  EXPECT_NO_THROW(shell::VerifierServices(programme));
  // Each row pairs the name expected in the message with the one member to unset. The four
  // callbacks of feuilleConventions have a row each but share one name, so the loss of any of them
  // must be reported under that same name.
  const struct {
    const char* service;
    // Works on the caller's copy through the reference; the rows unset a member by assigning {} to
    // it, or nullptr in the case of questions.
    std::function<void(ServicesAires&)> retirer;
  } cas[] = {
      {"banques du lien Lb2035", [](ServicesAires& s) { s.feuille.banquesLb2035 = {}; }},
      {"transfert des retours RSP vers Lb2035", [](ServicesAires& s) { s.transmission.transfertRSPLb2035 = {}; }},
      {"suppression d'une facture dans Lb2035", [](ServicesAires& s) { s.transmission.suppressionFSELb2035 = {}; }},
      {"code porteur de la seconde carte", [](ServicesAires& s) { s.tla.codePin2 = {}; }},
      {"fenêtre d'informations du TLA", [](ServicesAires& s) { s.tla.fenetreInfo = {}; }},
      {"saisie de forçage du type de TLA", [](ServicesAires& s) { s.tla.questions = nullptr; }},
      {"transfert d'une facture vers Lb2035", [](ServicesAires& s) { s.tla.transfertFactureLb2035 = {}; }},
      {"droits du praticien sur le TLA", [](ServicesAires& s) { s.facturation.regleTLA = {}; }},
      {"fenêtre d'assistance STS", [](ServicesAires& s) { s.facturation.fenetreSTS = {}; }},
      {"saisie de l'assistance STS", [](ServicesAires& s) { s.facturation.saisieSTS = {}; }},
      {"liste des erreurs de traitement", [](ServicesAires& s) { s.facturation.listeErreurs = {}; }},
      {"choix de l'imprimante d'une facture", [](ServicesAires& s) { s.facturation.choixImprimanteMessage = {}; }},
      {"police d'impression d'une facture",
       [](ServicesAires& s) { s.facturation.policeImpressionMessage = {}; }},
      {"impression de la copie", [](ServicesAires& s) { s.facturation.impressionCopie = {}; }},
      {"vidage mémoire", [](ServicesAires& s) { s.facturation.vidageMemoire = {}; }},
      {"impression du reçu", [](ServicesAires& s) { s.facturation.impressionRecu = {}; }},
      {"erreurs du contrôle SRT", [](ServicesAires& s) { s.facturation.fenetreErreursSRT = {}; }},
      {"aperçu d'un document rempli", [](ServicesAires& s) { s.dossiers.apercuDocument = {}; }},
      {"vidage mémoire de la liste d'actes", [](ServicesAires& s) { s.actes.vidageMemoireListe = {}; }},
      {"tarification de la feuille de soins", [](ServicesAires& s) { s.feuille.tarification = {}; }},
      {"référentiel CCAM", [](ServicesAires& s) { s.feuille.referentielCCAM = {}; }},
      {"appel du service de tarification complémentaire", [](ServicesAires& s) { s.feuille.appelSTS = {}; }},
      {"montants complémentaires manuels", [](ServicesAires& s) { s.feuille.fenetreMtCompManuel = {}; }},
      {"séries de groupes vidées au chargement", [](ServicesAires& s) { s.feuille.viderGroupesFSE = {}; }},
      {"règles CCAM de la tarification", [](ServicesAires& s) { s.tarification.reglesCCAM = {}; }},
      {"dialogue de forçage", [](ServicesAires& s) { s.actes.dialogueForcage = {}; }},
      {"lecture de la carte de l'exécutant", [](ServicesAires& s) { s.actes.lectureCPSExecutant = {}; }},
      {"choix de la convention", [](ServicesAires& s) { s.regles.fenetreChoixConvention = {}; }},
      {"contrats particuliers", [](ServicesAires& s) { s.regles.contratsSpeciaux = {}; }},
      {"nouvelle feuille après l'éditeur des conventions",
       [](ServicesAires& s) { s.regles.feuilleConventions.ContratFeuille = {}; }},
      {"nouvelle feuille après l'éditeur des conventions",
       [](ServicesAires& s) { s.regles.feuilleConventions.NouvelleFeuille = {}; }},
      {"nouvelle feuille après l'éditeur des conventions",
       [](ServicesAires& s) { s.regles.feuilleConventions.RazIdentitePatient = {}; }},
      {"nouvelle feuille après l'éditeur des conventions",
       [](ServicesAires& s) { s.regles.feuilleConventions.OterBeneficiaire = {}; }},
      {"éditeur des tables des conventions", [](ServicesAires& s) { s.regles.editeurTablesConventions = {}; }},
      {"annonces dans la barre d'état", [](ServicesAires& s) { s.facturation.annonceEtat = {}; }},
      {"classement du fichier XML", [](ServicesAires& s) { s.facturation.classementFichierXML = {}; }},
      {"stockage des factures du retour de visite", [](ServicesAires& s) { s.tla.retourVisite.creerStockage = {}; }},
      {"paiements des factures du retour de visite",
       [](ServicesAires& s) { s.tla.retourVisite.enregistrerPaiements = {}; }},
      {"nouvelle feuille après le retour de visite",
       [](ServicesAires& s) { s.tla.retourVisite.initialiserFeuille = {}; }},
  };
  for (const auto& c : cas) {
    // Adds the service name to any failure reported in this turn, since the checks below sit on
    // the same lines for every row.
    SCOPED_TRACE(c.service);
    // A fresh copy for each row keeps exactly one member unset. With a shared copy the removals
    // would add up, and the check could name a service taken away in an earlier turn.
    ServicesAires s = programme;
    c.retirer(s);
    try {
      shell::VerifierServices(s);
      // Reached only when the check returns without throwing. The failure is not fatal, so the
      // remaining rows are still tried.
      ADD_FAILURE() << "le démarrage continue sans le service";
    } catch (const Erreur& e) {
      const std::string texte = e.description().toStdString();
      // rfind with position 0 can match only at the very start, so 0 means that the text begins
      // with this sentence and npos that it does not.
      EXPECT_EQ(texte.rfind("Velorand ne peut pas démarrer : le service « ", 0), 0u) << texte;
      EXPECT_NE(texte.find(c.service), std::string::npos) << texte;
    }
  }
}

}  // namespace
