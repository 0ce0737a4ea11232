#pragma once
// Message boxes of the windows: a modal QMessageBox, shown with the normal
// mouse pointer whatever pointer the caller had set.

#include "common/dialogues.h"

class QWidget;

namespace velorand {

class DialoguesQt : public Dialogues {
 public:
  explicit DialoguesQt(QWidget* parent = nullptr) : parent_(parent) {}

 protected:
  Reponse afficher(const QString& titre, const QString& texte, Icone icone, Boutons boutons,
                   int boutonParDefaut) override;

 private:
  QWidget* parent_;
};

}  // namespace velorand
