#pragma once
// The care sheet as the shell calls it (FeuilleSoins), with its form
// Formsoin: the model, the controller and the window.

#include "caresheet/feuille_soins.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/utilitaires_feuille.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QMdiSubWindow;

namespace velorand::cards::rights {
class FenetresDroits;
}

namespace velorand::caresheet {

class Formsoin;

// The care sheet's frame kept inside the main window's area: on a laptop's
// screen the area is lower than the sheet's set height, whose lower part
// (the shares, "En&registrer", "&Brouillon") would lie out of view.
class AjustementSousFenetre : public QObject {
 public:
  AjustementSousFenetre(QMdiSubWindow* cadre, QWidget* zone);
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QPointer<QMdiSubWindow> cadre_;
  QWidget* zone_;
};

class FeuilleSoinsFormsoin : public FeuilleSoins, public FormulaireNouvelleFeuille {
 public:
  // crochets: the other parts' services (null: the wired ones, CrochetsFormsoinFeuille).
  explicit FeuilleSoinsFormsoin(ContexteApplication& ctx, std::unique_ptr<CrochetsFormsoin> crochets = {});
  ~FeuilleSoinsFormsoin() override;

  void ChargerParamFeuille() override { controleur_.ChargerParamFeuille(); }
  void ConstruireFeuilleSoins() override;
  void AfficherDroitsPatient() override { controleur_.AfficherDroitsPatient(); }
  void ChargeListeBanques() override { controleur_.ChargeListeBanques(); }
  // The personal act list and the act entry of the speciality, into ctx.feuille.
  void ChargeActesPersonnels() override;
  void ChargerSaisieActes(int specialite, int niveauSaisie, int niveauAnalyse) override;
  // The form computes and shows its amounts through its hooks as its boxes
  // change (the XML fill ends so); a call from outside adds nothing.
  void CalculerRemboursements() override {}
  void CalculerTotauxFeuille() override {}
  void AfficherMontantsRembourses() override {}
  void RevenirAuxActes() override;
  void InitialiserFeuilleSoins() override { controleur_.InitialiserFeuilleSoins(); }
  void InitialiserFeuilleSoinsRechargement() override { controleur_.InitialiserFeuilleSoins(true); }
  void BrancherFenetrePrincipale(std::function<void()> quitter, std::function<void(bool)> menuMiseEnForme) override {
    controleur_.quitterProgramme = std::move(quitter);
    controleur_.menuMiseEnForme = std::move(menuMiseEnForme);
  }
  // loadsoin: the form loaded and shown in the main window's document area.
  void AfficherFormsoin(QWidget* zoneDocuments) override;
  QWidget* Formsoin() override;
  void ActiverFormsoin(bool actif) override;
  bool CoteAssure() const override;
  void DesactiverDesynchronise() override;
  bool DesynchroniseSelectionne() override;
  bool DesynchroniseDisponible() override;
  void SelectionnerDesynchronise() override;

  // The new sheet (NouvelleFeuille) on the form; each step needs the form
  // loaded but the yield and the pointer.
  void BasculerPanneauActes() override;
  void AfficherPrescripteur() override;
  // The save: the sheet date checked, then the form's save command.
  void EnregistrerFeuille() override;
  std::optional<SaisieDetailleeFeuille> OuvrirSaisieDetaillee() override;
  // The whole sheet printed (the XML import's automatic printing): the
  // chosen beneficiary's names, through the form's print command.
  void ImprimerFeuilleSoinsAuto(const QString& nompatientimprime, const QString& prenompatientimprime) override;
  // The imported sheet's "Sans Vitale" option, through its own click handling.
  void ChoisirModeSansVitale() override;
  void MarquerFeuilleSansVitale(bool pieceJustificative) override;
  bool QuitterFeuilleEnCours() override;
  bool LaisserFeuillePourPreparation() override;
  // "&Nouvelle feuille pour le même patient" and "Nouvelle feuille pour
  // nou&veau Patient": a sheet holding acts is kept in the draft, dropped or
  // gone back to first.
  void NouvelleFeuilleMemePatient() override;
  void NouvelleFeuilleNouveauPatient() override;
  void ViderReglement() override;
  void PlacerFocusDebut() override;
  void Ceder(int fois) override;
  void CurseurParDefaut() override;

  ControleurFormsoin* Controleur() override { return &controleur_; }
  FormulaireNouvelleFeuille* FormulaireNouvelle() override { return this; }

  ModeleFormsoin& modele() { return modele_; }
  ControleurFormsoin& controleur() { return controleur_; }
  velorand::caresheet::Formsoin* fenetre();

 private:
  // The sheet emptied for a new patient, once the question allowed it.
  void ViderPourNouveauPatient();
  ContexteApplication& ctx_;
  ModeleFormsoin modele_;
  ControleurFormsoin controleur_;
  QPointer<velorand::caresheet::Formsoin> fenetre_;
  QPointer<QMdiSubWindow> cadre_;
  // The rights dialogs, over the form once it is shown.
  std::unique_ptr<cards::rights::FenetresDroits> fenetresDroits_;
};

}  // namespace velorand::caresheet
