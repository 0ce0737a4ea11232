#pragma once
// The care sheet's side of its pricing. The computation belongs to the
// pricing area, above the care sheet: the program gives it as a service
// (ctx.services.feuille.tarification), with the form's boxes it reads. The two pricing
// inputs the form handles itself are here: the flat contribution's amount
// setting, and the complementary amounts reset before a coverage change.

#include "caresheet/noms_feuille.h"
#include "caresheet/services_feuille.h"
#include "common/montant.h"

#include <QString>

#include <functional>

namespace velorand {
struct ContexteApplication;
class Dialogues;
namespace cards::rights {
struct SourceDroits;
}
}  // namespace velorand

namespace velorand::caresheet {

// The form's boxes the computation reads.
struct CasesFormulaire {
  bool degradee = false;    // mode "Dégradée"
  bool nouveauNe = false;   // "Acte nouveau-né"
  bool prevention = false;  // "Action de prévention"
  bool actserie = false;
  bool caseAME = false;
  bool alsacemoselle = false;
  bool medecinsncf100 = false;    // "100% par Médecin SNCF"
  bool prescriptionsncf = false;  // "Prescription par Médecin SNCF"
  bool tla = false;               // mode "TLA"
  // The entry selected in the prescriber speciality list (-1: none) and its
  // speciality code.
  int indexspeciaprescrip = -1;
  int speciaprescrip = 0;
  // The care-pathway situation selected in listmt; empty: none selected.
  QString situationparcours;
  bool operator==(const CasesFormulaire&) const = default;
};

// montantPAV of the settings ("18,00" by default); a text that is not an
// amount gives 18.00.
Montant MontantPAV(const QString& texte);

// Before a change of the coverage is computed: when the complementary
// insurer pays directly (tpcomp) through the complementary tarification
// service, every complementary amount of the sheet goes back to 0; a forced
// one only when the user answers Yes.
void RazMontantCompForce(EtatFeuille& etat, bool tpcomp, bool utilisationSTS, Dialogues& dialogues);

}  // namespace velorand::caresheet
