#pragma once
// The thin windows of the personal act lists: ListeActes, paramListeActes and
// Frecupperso over their controllers, and the care sheet's personal act list
// (ListeActes of caresheet/liste_actes.h) they answer.

#include "acts/fenetres/controleur_liste_actes.h"
#include "acts/fenetres/controleur_param_liste.h"
#include "acts/fenetres/controleur_recopie.h"
#include "caresheet/liste_actes.h"
#include "common/formulaire/fenetres/liaison_qt.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>

class QTabBar;
class QKeyEvent;
class QTableWidget;

namespace velorand {
struct ContexteApplication;
}

namespace velorand::acts {

class FenetreListeActes : public QDialog, public FenetresListeActes {
 public:
  FenetreListeActes(ContexteApplication& ctx, ControleurListeActes& c, QWidget* parent = nullptr);
  QTableWidget* grille(int onglet) const;
  QTabBar* onglets() const { return onglets_; }
  QWidget* widget(const QString& nom) const { return liaison_.widget(nom); }
  QTimer& minuterie() { return timer1_; }

  void ParametrerListe() override;
  void RecopierActes() override;
  std::optional<QString> SaisirDescription(const QString& proposition) override;

  void reject() override;

 protected:
  bool eventFilter(QObject* objet, QEvent* evenement) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void montrerGrilles();
  void apres();  // Timer1 as the controller left it
  ContexteApplication& ctx_;
  ControleurListeActes& c_;
  LiaisonQt liaison_;
  QTabBar* onglets_ = nullptr;
  QTableWidget* grilles_[3] = {nullptr, nullptr, nullptr};
  QTimer timer1_;
};

class FenetreParamListe : public QDialog {
 public:
  FenetreParamListe(ContexteApplication& ctx, ControleurParamListe& c, QWidget* parent = nullptr);
  LiaisonQt& liaison() { return liaison_; }

 private:
  void montrerSelections();
  ContexteApplication& ctx_;
  ControleurParamListe& c_;
  LiaisonQt liaison_;
  bool echo_ = false;
};

class FenetreRecopie : public QDialog {
 public:
  FenetreRecopie(ContexteApplication& ctx, ControleurRecopie& c, QWidget* parent = nullptr);
  LiaisonQt& liaison() { return liaison_; }

 private:
  LiaisonQt liaison_;
};

// paramListeActes shown modally (the main menu's mnuparlistepreso).
void AfficherParamListeActes(ContexteApplication& ctx, QWidget* parent);

// The care sheet's personal act list: the window ListeActes, modal, placed
// from `position` (twips from the main window's top-left corner).
class ListeActesPersonnels : public caresheet::ListeActes {
 public:
  // ame: the care-sheet form's AME box (none: unticked).
  ListeActesPersonnels(ContexteApplication& ctx, QWidget* parent, std::function<bool()> ame = {})
      : ctx_(ctx), parent_(parent), ame_(std::move(ame)) {}
  void Afficher(int ligne, const QPoint& position) override;

 private:
  ContexteApplication& ctx_;
  QPointer<QWidget> parent_;
  std::function<bool()> ame_;
};

}  // namespace velorand::acts
