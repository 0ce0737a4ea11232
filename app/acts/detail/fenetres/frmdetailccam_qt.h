#pragma once
// The detailed act entry window frmdetailCCAM: a thin window over the
// entry's model and controller, laid out in twips by the controller and
// turned into pixels here (15 twips a pixel, as the other windows).

#include "acts/detail/controleur_detail.h"
#include "acts/detail/modele_detail.h"
#include "common/formulaire/fenetres/liaison_qt.h"

#include <QDialog>

namespace velorand::caresheet {
class FeuilleSoins;
}  // namespace velorand::caresheet

class QListWidget;
class QScrollBar;

namespace velorand::acts {

class ListeRechercheQt;

class FrmDetailCCAM : public QDialog {
 public:
  static constexpr int TwipsParPixel = 15;

  FrmDetailCCAM(ContexteApplication& ctx, OuvertureDetail ouverture, QWidget* parent = nullptr,
                std::unique_ptr<FenetresDetail> fenetres = {});
  ~FrmDetailCCAM() override;

  ModeleDetailCCAM& modele() { return m_; }
  ControleurDetailCCAM& controleur() { return c_; }
  QWidget* widget(const QString& nom) const { return liaison_.widget(nom); }
  QScrollBar* scrlbar() const { return scrlbar_; }
  QScrollBar* scrollbarCCAM() const { return scrollbarCCAM_; }
  QListWidget* listeOptions() const { return listeOptions_; }
  ListeRechercheQt* listrech() const { return listrech_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void done(int r) override;
  void reject() override;
  bool eventFilter(QObject* objet, QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void disposer();
  // The command buttons' row, each as wide as its caption needs.
  void placerBoutons();
  // The words of the CCAM grid's heading, each over its column.
  void placerEntetesCCAM();
  void placerEntetesNGAP();
  void placer(const QString& nom);
  void appliquerSupplement(const QString& nom);
  void montrerDefilements();
  void montrerListeChoix();
  // CCAM_mnuActe on the code box of a CCAM row, at the mouse.
  void menuActe(int rangee);
  static int px(double twips);

  ContexteApplication& ctx_;
  ModeleDetailCCAM m_;
  ControleurDetailCCAM c_;
  LiaisonQt liaison_;
  QScrollBar* scrlbar_ = nullptr;
  QScrollBar* scrollbarCCAM_ = nullptr;
  QListWidget* listeOptions_ = nullptr;
  ListeRechercheQt* listrech_ = nullptr;
  bool miseEnPage_ = false;
  bool ferme_ = false;
};

// The main window's F8 on the care sheet's line: the opener's check (its
// message when the line cannot be detailed), then the window, modal.
// True when the entry was stored (OK).
bool OuvrirSaisieDetaillee(ContexteApplication& ctx, OuvertureDetail ouverture, const std::function<void()>& analyser,
                           QWidget* parent);

// saidetail "&Saisie détaillée" (F8): the entry opened on the care sheet's
// current line, for the practitioner's options; nothing without a care sheet.
// relecturedroits is held while the window is open.
void saidetail_Click(ContexteApplication& ctx, caresheet::FeuilleSoins& feuille, QWidget* parent);

}  // namespace velorand::acts
