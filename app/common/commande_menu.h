#pragma once
// One row of a menu's command table: the entry's control name (index: its
// place in a control array) and the command it runs. Areas below the shell
// give their commands as these rows; the main menu connects them.

#include <QString>

#include <functional>

namespace velorand {

struct CommandeMenu {
  QString nom;
  std::function<void()> commande;
  int index = -1;
};

}  // namespace velorand
