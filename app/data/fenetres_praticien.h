#pragma once
// What the practitioner records ask of windows: the password input boxes, the
// practitioner's convention options window Formoptps1 and the refill of the
// care sheet's bank list. Windows give the Qt side (FenetresPraticienQt);
// tests give a script.

#include "data/praticien_courant.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace velorand {

// The option columns of the practitioner's row, as Formoptps1 loads them.
struct OptionsRowPraticien {
  QVariant optioncoordination;  // text or Null
  QVariant datepreminstall;     // QDate or Null
  QVariant dateinstallsm;       // QDate or Null
  QString specialite;           // field 13 of the current situation
  bool situation = true;        // a situation is current (the layout follows its speciality)
};

class FenetresPraticien {
 public:
  virtual ~FenetresPraticien() = default;
  // An input box with the program's title; the text typed, masked on screen.
  // Cancelled: std::nullopt.
  virtual std::optional<QString> saisirMotDePasse(const QString& invite) = 0;
  // Formoptps1, modal: OK sets optioncoordinationpraticien, datepreminstallpraticien
  // and dateinstallsmpraticien of `praticien` and returns true; another close
  // leaves them and returns false (the caller then stores nothing).
  virtual bool Formoptps1(const OptionsRowPraticien& row, PraticienCourant& praticien) = 0;
  // ChargeListeBanques: refills the care sheet's bank list for the
  // practitioner just made current (no care sheet: nothing to refill).
  virtual void ChargeListeBanques() = 0;
};

}  // namespace velorand
