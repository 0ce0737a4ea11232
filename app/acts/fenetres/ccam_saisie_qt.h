#pragma once
// The value dialogs of the CCAM windows: CCAMsaisieNumerique (a value typed
// in digits) and CCAMsaisieRegroupement (a code chosen among "TB13-1"), each
// with a date of effect; "&Enregistrer" stays disabled until both are valid,
// and a change the reference refuses keeps the dialog open with what was typed.

#include "acts/ccam_saisie.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velorand {

struct ContexteApplication;

namespace acts {

class DialogueSaisieCCAM : public QDialog {
 public:
  // regroupement: the code list instead of a typed value.
  DialogueSaisieCCAM(ContexteApplication& ctx, bool regroupement, QWidget* parent = nullptr);

  // The public variables, then Afficher; false when the code list could not
  // be loaded (its message shown): the dialog is not to be shown.
  QString code_ccam;
  QDate date_effet;
  QString libelle_origine;
  QString valeur_origine;
  std::optional<ModificationCCAM> modification;
  int longueur_max = 7;
  bool Afficher();

  QLineEdit* effet() const { return effet_; }
  QLineEdit* valeur() const { return valeur_; }
  QComboBox* codes() const { return combo1_; }
  QPushButton* enregistrer() const { return enreg_; }

 protected:
  bool eventFilter(QObject* objet, QEvent* e) override;

 private:
  void VerifSaisie();
  void Enregistrer();

  ContexteApplication& ctx_;
  bool regroupement_;
  QLineEdit* effet_;
  QLineEdit* valeur_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QLabel* libelle_;
  QPushButton* enreg_;
};

// CCAMnouveauRegroupement: a new regroupement code (capitals, 3 characters at
// most) and its label added from a date of effect; "&Enregistrer" stays
// disabled until the three are given.
class DialogueNouveauRegroupement : public QDialog {
 public:
  DialogueNouveauRegroupement(ContexteApplication& ctx, QWidget* parent = nullptr);
  QDate date_effet;
  void Afficher();

  QLineEdit* effet() const { return effet_; }
  QLineEdit* code() const { return code_; }
  QLineEdit* libelle() const { return lib_; }
  QPushButton* enregistrer() const { return enreg_; }

 private:
  void VerifSaisie();

  ContexteApplication& ctx_;
  QLineEdit* effet_;
  QLineEdit* code_;
  QLineEdit* lib_;
  QPushButton* enreg_;
};

// The dialog of a detail line's table, shown modally (nothing for a table it does not change).
void ModifierDonneeCCAM(ContexteApplication& ctx, const QString& table, const QString& valeur,
                        const GroupesDetailCCAM& groupes, const QDate& date, QWidget* parent);

}  // namespace acts
}  // namespace velorand
