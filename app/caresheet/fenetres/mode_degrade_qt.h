#pragma once
// The window of "Mode dégradé" (frmchoixdegrade): the no-card coverage
// window of the rights area over the dialog's entry, with the kind of
// supporting document to choose and no "&NON". The close box, Escape and
// "&Annuler" refuse.

#include "cards/dialogs/fenetres_droits_qt.h"
#include "caresheet/formsoin/mode_degrade.h"

namespace velorand::caresheet {

class FenetreModeDegrade : public cards::rights::FenetreSansVitale {
 public:
  explicit FenetreModeDegrade(ChoixModeDegrade& logique, QWidget* parent = nullptr);
};

// Shows the window modally; its effect is in `logique`.
void AfficherModeDegrade(QWidget* parent, ChoixModeDegrade& logique);

}  // namespace velorand::caresheet
