#pragma once
// Formsoin, the care-sheet window: a thin Qt form built from the control
// table, bound both ways to the form-state model, placed by the layout's
// rectangles (twips). It holds no rule: every event goes to the controller.

#include "caresheet/formsoin/controleur_formsoin.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QKeyEvent;
class QMouseEvent;
class QTabWidget;
class QTimer;

namespace velorand::caresheet {

class Formsoin : public QWidget {
  Q_OBJECT
 public:
  Formsoin(ControleurFormsoin& controleur, QWidget* parent = nullptr);
  ~Formsoin() override;

  // The widget of a control (null for a timer or a control not loaded).
  QWidget* controle(const QString& nom) const { return w_.value(nom); }
  ControleurFormsoin& controleur() { return c_; }

  // Focus of the window (the window system's activation): polling permissions.
  void activation(bool active);

  static constexpr int TwipsParPixel = 15;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* objet, QEvent* e) override;

 private:
  void construire();
  QWidget* creer(const QString& nom);
  void rafraichir(const QString& nom);
  void appliquerGeometrie();
  void garderDansLaPage(QWidget* page);
  void appliquerPolices();
  bool toucheBoite(QObject* objet, const QString& nom, QKeyEvent* e);
  bool sourisBoite(const QString& nom, QMouseEvent* e);
  QWidget* parentDe(const EtatControle& c);
  template <typename F>
  void signaler(F&& f);

  ControleurFormsoin& c_;
  ModeleFormsoin& m_;
  QHash<QString, QPointer<QWidget>> w_;
  QHash<QWidget*, QString> noms_;
  QTabWidget* onglets_ = nullptr;
  bool echo_ = false;  // a model change being shown: no echo back
  QTimer* curseur_ = nullptr;  // the caret's blink (Timercurseur)
  QString curseurMasque_;      // the act box drawn without its caret by the blink
};

}  // namespace velorand::caresheet
