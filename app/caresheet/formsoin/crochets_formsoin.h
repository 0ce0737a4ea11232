#pragma once
// What the care-sheet form calls of the other care-sheet parts and areas: the
// act-string parser and entry box, the line binding, the pricing, the new-
// sheet reset, the patient identity. Each has a least behaviour here
// (CrochetsFormsoinProvisoires) until its part is built; the controller only
// ever calls this interface.

#include <QString>

namespace velorand {

struct ContexteApplication;
class ModeleFormsoin;

// The current patient's identity as the beneficiary choice left it.
struct IdentitePatient {
  QString nom, prenom, nomassure, prenomassure;
};

class CrochetsFormsoin {
 public:
  virtual ~CrochetsFormsoin() = default;

  // The new-sheet reset (InitialiserFeuilleSoins).
  virtual void InitialiserFeuilleSoins() = 0;
  // The speciality and prescriber lists (ChargeListesSpecialites).
  virtual void ChargeListesSpecialites() = 0;
  // The act string of entry line `ligne`, shown in the act box of grid row
  // `rangee`: parsed (true when it has errors), bound to act slots.
  virtual bool AnalyserSaisiePresta(int rangee, int ligne) = 0;
  virtual void AffecterLignePrestations(int ligne) = 0;
  // Pricing, totals and their display.
  virtual void CalculerRemboursements() = 0;
  virtual void CalculerTotauxFeuille() = 0;
  virtual void AfficherMontantsRembourses() = 0;
  // The act box of row `rangee` redrawn with line `ligne`'s text, caret at its
  // end; with garderFond false it takes the focus colour first.
  virtual void AfficherSaisiePresta(int rangee, int ligne, bool garderFond) = 0;
  // Editing keys of an act box: a typed character (KeyPress) and the special
  // keys End, Home, Left, Right, Delete (KeyDown).
  virtual void SaisiePrestaTouche(int rangee, int ligne, QChar touche) = 0;
  virtual void SaisiePrestaToucheSpeciale(int rangee, int ligne, int touche, int maj) = 0;
  // The assured person's address on the assured side (AfficherAdresseAssure).
  virtual void AfficherAdresseAssure() = 0;
  // Empties the group array of the invoice being formatted.
  virtual void ViderGroupesFSE() = 0;
  virtual IdentitePatient identitePatient() = 0;
};

// The least behaviour: the act box shows the typed text as it is (upper
// case, Backspace deletes) and is painted back when its line is left, the
// text counting as right; totals come from CalculerTotauxFeuille; the rest
// does nothing.
class CrochetsFormsoinProvisoires : public CrochetsFormsoin {
 public:
  CrochetsFormsoinProvisoires(ContexteApplication& ctx, ModeleFormsoin& modele) : ctx_(ctx), modele_(modele) {}

  void InitialiserFeuilleSoins() override {}
  void ChargeListesSpecialites() override {}
  bool AnalyserSaisiePresta(int rangee, int ligne) override;
  void AffecterLignePrestations(int) override {}
  void CalculerRemboursements() override {}
  void CalculerTotauxFeuille() override;
  void AfficherMontantsRembourses() override {}
  void AfficherSaisiePresta(int rangee, int ligne, bool garderFond) override;
  void SaisiePrestaTouche(int rangee, int ligne, QChar touche) override;
  void SaisiePrestaToucheSpeciale(int, int, int, int) override {}
  void AfficherAdresseAssure() override {}
  void ViderGroupesFSE() override {}
  IdentitePatient identitePatient() override { return {}; }

 private:
  ContexteApplication& ctx_;
  ModeleFormsoin& modele_;
};

}  // namespace velorand
