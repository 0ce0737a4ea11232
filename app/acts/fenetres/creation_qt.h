#pragma once
// The thin windows of the express act creation (Formcreateacte,
// FormCreateActeCCAM and the CCAM tariff file import CCAMhorscab it opens) and
// of the tariff test tools, their openers, and the program's answer to the
// main window's creation commands.

#include "acts/fenetres/creation_ccam.h"
#include "acts/fenetres/creation_import_ccam.h"
#include "acts/fenetres/creation_ngap.h"
#include "acts/fenetres/creation_test_tarifs.h"
#include "acts/fenetres/ccam_fenetres_qt.h"
#include "acts/fenetres_actes.h"
#include "common/formulaire/fenetres/liaison_qt.h"

#include <QDialog>

class QTabWidget;
class QTimer;
class QTreeWidget;

namespace velorand::acts {

class FenetreCreationNGAP : public QDialog {
 public:
  FenetreCreationNGAP(ContexteApplication& ctx, ControleurCreationNGAP& c, QWidget* parent = nullptr);
  QWidget* widget(const QString& nom) const { return liaison_.widget(nom); }
  QTabWidget* pages() const { return pages_; }

 private:
  void montrerDisposition();
  ControleurCreationNGAP& c_;
  LiaisonQt liaison_;
  QTabWidget* pages_ = nullptr;
};

class FenetreCreationCCAM : public QDialog {
 public:
  FenetreCreationCCAM(ContexteApplication& ctx, ControleurCreationCCAM& c, QWidget* parent = nullptr);
  QWidget* widget(const QString& nom) const { return liaison_.widget(nom); }

 protected:
  // Whatever closes it: its place written to [FormCreateActeCCAM] when in its normal state.
  void done(int r) override;

 private:
  ContexteApplication& ctx_;
  ControleurCreationCCAM& c_;
  LiaisonQt liaison_;
};

// CCAMhorscab "Actes CCAM": the controls placed in twips as the controller
// lays them out, its list a check-box report of four columns.
class FenetreImportCCAM : public QDialog {
 public:
  FenetreImportCCAM(ContexteApplication& ctx, ControleurImportCCAM& c, QWidget* parent = nullptr);
  ~FenetreImportCCAM() override;
  QWidget* widget(const QString& nom) const { return liaison_.widget(nom); }
  QTreeWidget* liste() const { return liste_; }
  // The close box and Escape: a running search stops first.
  void reject() override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void montrerLignes(int depuis);
  void placer();

  ContexteApplication& ctx_;
  ControleurImportCCAM& c_;
  LiaisonQt liaison_;
  QTreeWidget* liste_ = nullptr;
  QTimer* tranche_ = nullptr;
  bool echo_ = false;
};

// CCAMhorscab, modal: the file asked first; nothing shown when the CCAM base
// does not open.
void OuvrirImportCCAM(ContexteApplication& ctx, QWidget* parent = nullptr);

class FenetreTestTarifs : public QDialog {
 public:
  FenetreTestTarifs(ContexteApplication& ctx, ControleurTestTarifs& c, QWidget* parent = nullptr);
  QWidget* widget(const QString& nom) const { return liaison_.widget(nom); }

 private:
  LiaisonQt liaison_;
};

// ftesttarifs, modal; recalculer: the care sheet's recompute.
void OuvrirTestTarifs(ContexteApplication& ctx, const std::function<void()>& recalculer, QWidget* parent = nullptr);

// Modal, nothing set before.
void OuvrirFormcreateacte(ContexteApplication& ctx, QWidget* parent = nullptr);
void OuvrirFormCreateActeCCAM(ContexteApplication& ctx, QWidget* parent = nullptr);

// The acts area's windows the main window opens: the express creation forms,
// and the CCAM search and re-indexing windows.
class FenetresCreationActes : public FenetresActes {
 public:
  explicit FenetresCreationActes(ContexteApplication& ctx, QWidget* parent = nullptr)
      : ctx_(ctx), parent_(parent) {}
  void CCAM_AfficherRecherche(const RechercheCCAM& r) override { acts::CCAM_AfficherRecherche(ctx_, r, parent_); }
  bool CCAM_VerifierIndexation(bool forcer, bool progression) override {
    return CCAM_VerifierIndexationFenetre(ctx_, forcer, progression, parent_);
  }
  void Formcreateacte() override { OuvrirFormcreateacte(ctx_, parent_); }
  void FormCreateActeCCAM() override { OuvrirFormCreateActeCCAM(ctx_, parent_); }

 private:
  ContexteApplication& ctx_;
  QWidget* parent_;
};

}  // namespace velorand::acts
