#pragma once
// The thin windows of the convention tables: fmajcomp, the convention editor
// (its list view laid out by the list definition fmajcomp_liste, its STS code
// a combo box the user may type into), and ParamImportConventions, the
// automatic update settings (two texts of several lines).

#include "common/formulaire/fenetres/liaison_qt.h"
#include "rules/conventions/editeur_conventions.h"
#include "rules/conventions/reglages_import.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QPlainTextEdit;
class QTreeWidget;

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::rules {

namespace complementaires {

class FenetreFmajcomp : public QDialog {
 public:
  FenetreFmajcomp(ContexteApplication& ctx, ControleurFmajcomp& c, QWidget* proprietaire = nullptr);
  ~FenetreFmajcomp() override;
  QWidget* w(const char* nom) const;
  QTreeWidget* liste() const { return liste_; }
  QComboBox* codeSTS() const { return sts_; }

 protected:
  void reject() override;  // Escape and the close box: "Fermer"
  void done(int r) override;

 private:
  void montrer(const QString& nom);

  ControleurFmajcomp& c_;
  LiaisonQt liaison_;
  QTreeWidget* liste_;
  QComboBox* sts_;
  bool ferme_ = false;
  bool echo_ = false;
};

class FenetreParamImportConventions : public QDialog {
 public:
  FenetreParamImportConventions(ContexteApplication& ctx, ControleurParamImportConventions& c,
                                QWidget* proprietaire = nullptr);
  ~FenetreParamImportConventions() override;
  QWidget* w(const char* nom) const;
  QPlainTextEdit* informations() const { return info_; }
  QPlainTextEdit* emetteurs() const { return emetteurs_; }

 protected:
  void reject() override;  // Escape: "&Fermer"

 private:
  ControleurParamImportConventions& c_;
  LiaisonQt liaison_;
  QPlainTextEdit* info_;
  QPlainTextEdit* emetteurs_;
};

// The editor, modal, for the speciality of the practitioner card `cps`;
// `contrat` goes into its search box (the beneficiary choice's AMC number),
// empty from the menu.
void AfficherFmajcomp(ContexteApplication& ctx, const DonneesCPS& cps, const QString& contrat, QWidget* proprietaire);
// idps: the current practitioner's row.
void AfficherParamImportConventions(ContexteApplication& ctx, qint32 idps, ServicesImportConventions services,
                                    QWidget* proprietaire);

}  // namespace complementaires
}  // namespace velorand::rules
