#pragma once
// The two toolbars of the main window (tbToolBar(0) small icons, tbToolBar(1)
// large icons with an optional text), their 30 entries, and the status bar
// with its three panels ("État", the date, the time).

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QLabel;
class QMainWindow;
class QSettings;
class QStatusBar;
class QTimer;
class QToolBar;

namespace velorand::shell {

struct BoutonBarre {
  const char* cle;  // nullptr: a separator
  const char* description;
  const char* bulleGrande;
  const char* bullepetite;
  int image;
};
// The 30 entries, in their order.
const QList<BoutonBarre>& BoutonsBarreOutils();

class BarresOutils {
 public:
  // Creates both toolbars (hidden) in the window; a click on a button calls
  // `clic` with the button's key.
  BarresOutils(QMainWindow* fenetre, std::function<void(const QString&)> clic);

  QToolBar* barre(int i) const { return barres_[i]; }
  // The button of that key on toolbar i (keys compared exactly).
  QAction* bouton(int i, const QString& cle) const;
  void activerBouton(const QString& cle, bool actif);  // on both toolbars
  void cacher();
  // Shows toolbar i (1: with its descriptions as captions when `texte`) in
  // the arrangement saved in the store.
  void montrer(int i, bool texte, QSettings& registre);
  // Saves the arrangement of each visible toolbar (small one first).
  void enregistrerDisposition(QSettings& registre) const;
  void activer(bool actif);  // ActiveMenus

 private:
  void restaurerDisposition(int i, QSettings& registre);
  QToolBar* barres_[2] = {nullptr, nullptr};
};

// The status bar: "État" or the last announcement, the date, the time (kept current).
// Keeps a wrapping label as high as its text needs at its width.
class HauteurTexte : public QObject {
 public:
  explicit HauteurTexte(QLabel* l);
  void ajuster();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QLabel* l_;
};

class BarreEtat {
 public:
  explicit BarreEtat(QMainWindow* fenetre);
  QStatusBar* barre() const { return barre_; }
  QString texte(int panneau) const;
  // The first pane says `texte` (empty: "État" again).
  void annoncer(const QString& texte);

 private:
  void rafraichir();
  QStatusBar* barre_;
  QLabel* panneaux_[3];
  QTimer* horloge_;
};

}  // namespace velorand::shell
