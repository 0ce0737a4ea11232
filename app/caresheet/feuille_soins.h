#pragma once
// What the shell and the other areas call of the care sheet (its data, its
// form Formsoin, its totals). The program's is FeuilleSoinsFormsoin.

#include "cards/feuille_cartes.h"
#include "caresheet/tarification_feuille.h"

#include <QDate>

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velorand::caresheet {

class ControleurFormsoin;
class FormulaireNouvelleFeuille;

// What the detailed act entry (the main window's F8) takes of the sheet's
// current line and asks back of it.
struct SaisieDetailleeFeuille {
  int ligne = 0;           // the current entry line
  CasesFormulaire cases;   // the boxes the pricing reads
  bool concerneALD = false;
  // The chosen beneficiary's ALD code at a date (CodeALDBenef).
  std::function<QString(const QDate&)> codeALD;
  // The prescription date box ("traitement prescrit le") as typed.
  QString datePrescription;
  // The line parsed again; the line bound and the sheet recomputed (the CCAM
  // warnings silent); the pathway's list and check; the focus to the save
  // button; analyseligneinhibee cleared (OK and Cancel).
  std::function<void()> analyser, recalculer, parcours, focaliserEnregistrement, finAnalyseInhibee;
};

// Beside what the card readings call of it (FeuilleSoinsCartes: its layout,
// construction, rights shown, personal acts, act entry and amounts).
class FeuilleSoins : public cards::FeuilleSoinsCartes {
 public:
  // The reset for a new sheet.
  virtual void InitialiserFeuilleSoins() = 0;
  // The same before a stored invoice is reloaded into the form (re-edit,
  // copy printing, reload during transmission): the focus stays where it is
  // and no default act is typed.
  virtual void InitialiserFeuilleSoinsRechargement() = 0;

  // What the form asks of the main window: the end of the program through
  // its closing sequence, and "&Mise en forme FSE" enabled or greyed.
  virtual void BrancherFenetrePrincipale(std::function<void()> quitter, std::function<void(bool)> menuMiseEnForme) {
    (void)quitter;
    (void)menuMiseEnForme;
  }

  // Before the program ends: a sheet holding acts not saved is kept in the
  // draft, dropped, or gone back to (false: the program stays).
  virtual bool QuitterFeuilleEnCours() { return true; }
  // Before the preparation of the stored invoices: the same question; a sheet
  // kept in the draft or dropped leaves the form empty (false: gone back to
  // the sheet, the preparation does not open).
  virtual bool LaisserFeuillePourPreparation() { return true; }

  // The form: shown inside the main window's document area (loadsoin); null until then.
  virtual void AfficherFormsoin(QWidget* zoneDocuments) = 0;
  virtual QWidget* Formsoin() = 0;
  virtual void ActiverFormsoin(bool actif) = 0;
  // The insured-person side is shown (else the act side).
  virtual bool CoteAssure() const = 0;
  // Signature mode "Désynchronisé" (element 2 of signature140).
  virtual void DesactiverDesynchronise() = 0;
  virtual bool DesynchroniseSelectionne() = 0;
  virtual bool DesynchroniseDisponible() = 0;  // enabled and visible
  virtual void SelectionnerDesynchronise() = 0;

  // Filled from outside (the XML file).
  virtual void ChoisirModeSansVitale() = 0;
  // Marks the sheet as made without the card; with pieceJustificative the
  // supporting-document list takes its entry 3.
  virtual void MarquerFeuilleSansVitale(bool pieceJustificative) = 0;

  // Printing and saving of the sheet. The automatic print bears the patient
  // name and first name its caller gives (nompatientimprime, prenompatientimprime).
  virtual void ImprimerFeuilleSoinsAuto(const QString& nompatientimprime, const QString& prenompatientimprime) = 0;
  virtual void EnregistrerFeuille() = 0;  // the form's save button enregreg

  // The detailed entry's opening on the current line: analyseligneinhibee
  // set, and what the entry needs. None without a form.
  virtual std::optional<SaisieDetailleeFeuille> OuvrirSaisieDetaillee() { return std::nullopt; }

  // What the main window's commands work on: the form's controller (documents,
  // patients, practitioners, act lines and copies) and its new-sheet steps;
  // null for a sheet shown without a form.
  virtual ControleurFormsoin* Controleur() { return nullptr; }
  virtual FormulaireNouvelleFeuille* FormulaireNouvelle() { return nullptr; }
  // "&Nouvelle feuille pour le même patient" and "Nouvelle feuille pour
  // nou&veau Patient"; nothing without a form.
  virtual void NouvelleFeuilleMemePatient() {}
  virtual void NouvelleFeuilleNouveauPatient() {}
};

}  // namespace velorand::caresheet
