#pragma once
// The main menu bar: ten top-level entries, their tree, captions, shortcut
// keys and design states (hidden, disabled, ticked). Every entry is a QAction
// named after its control (the entries of a control array are "nom(i)").
// A command entry shows greyed until the window or an area connects its
// command (brancher); the entries that run nothing are marked so in the tree.

#include "common/commande_menu.h"

#include <QAction>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class QMenuBar;
class QMenu;

namespace velorand::shell {

using velorand::CommandeMenu;

class MenuPrincipal {
 public:
  // Builds the whole tree into `barre`.
  explicit MenuPrincipal(QMenuBar* barre);

  // The entry of that control name (index: its place in a control array), or null.
  QAction* entree(const QString& nom, int index = -1) const;
  // The ten top-level entries, from left to right.
  const QList<QAction*>& hautNiveau() const { return hautNiveau_; }

  // The state the program gives the entry; it shows greyed anyway while its
  // command is not connected.
  void activer(const QString& nom, bool actif, int index = -1);
  bool actifVoulu(const QString& nom, int index = -1) const;
  void montrer(const QString& nom, bool visible, int index = -1);
  void legende(const QString& nom, const QString& texte);
  // Connects the entry's command; the entry then follows its wanted state.
  void brancher(const QString& nom, std::function<void()> commande, int index = -1);
  // Connects each row of a command table. A row whose entry the menu does
  // not hold, or whose entry runs nothing, is a wiring fault (logic_error).
  void brancher(const QList<CommandeMenu>& table);
  bool branche(const QString& nom, int index = -1) const;
  // The tree says the entry runs nothing (it does nothing, or can never be chosen).
  bool sansCommande(const QString& nom, int index = -1) const;

  // ActiveMenus: the ten top-level entries together.
  void activerHautNiveau(bool actif);
  // One action per key: the actions inside `fenetre` (an inner window's own
  // menu) give up the shortcuts the menu's entries hold.
  void cederRaccourcis(QWidget* fenetre) const;

 private:
  void appliquer(QAction* a);
  QHash<QString, QAction*> entrees_;
  QList<QAction*> hautNiveau_;
};

}  // namespace velorand::shell
