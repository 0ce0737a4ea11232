#pragma once
// The form-state model of Formsoin (common/formulaire/modele_formulaire.h)
// with the controls of the design (act line 0 only). Its captions stay apart
// from the text (legende) but for labels and text boxes; its controller
// clicks through it as the form's code raises a Click, whatever the control's
// state. The window mirrors it both ways; tests drive it without a window.

#include "caresheet/formsoin/controles_formsoin.h"
#include "common/formulaire/modele_formulaire.h"

namespace velorand {

class ModeleFormsoin : public ModeleFormulaire {
 public:
  ModeleFormsoin();
};

}  // namespace velorand
