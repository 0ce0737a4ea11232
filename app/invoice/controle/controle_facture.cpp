#include "invoice/controle/controle_facture.h"

#include "caresheet/formsoin/controleur_formsoin.h"

namespace velorand::facturation {

// Least form until the check's sections are built: nothing found.
bool ControlerFacture(ControleurFormsoin&) { return false; }

}  // namespace velorand::facturation
