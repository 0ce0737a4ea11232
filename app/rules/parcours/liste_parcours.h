#pragma once
// The situation list of the care sheet (Formsoin.listmt) and the pathway
// codes it gives: topMT, IPS and the flags of the out-of-pathway majoration.
// The care sheet hands its pathway boxes over through FormeParcours.

#include "rules/etat_parcours.h"
#include "rules/parcours/situations.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::rules {

struct CartesRegles;
struct FeuilleEtCartes;

namespace parcours {

class FormeParcours {
 public:
  virtual ~FormeParcours() = default;
  virtual ListeSituations liste() const = 0;
  // Hidden, emptied, filled with these captions, shown again.
  virtual void remplir(const QStringList& legendes) = 0;
  // Entry `index` selected (-1: none), as a click on it.
  virtual void selectionner(int index) = 0;
  virtual bool jesuismt() const = 0;     // "je suis le méd. traitant" (Checkjemt)
  virtual bool autremt() const = 0;      // "autre M.T." (Checkdeclmt)
  virtual bool aucunmt() const = 0;      // "aucun" (Checkpasmt)
  virtual bool ame() const = 0;          // "AME" (CASAME)
  virtual QString datefds() const = 0;   // the sheet's date box as typed
  virtual void activerNomsOriente() = 0; // nomoriente and prenomoriente enabled
};

// What the list remembers between two refills: the sheet's in ctx.parcours.
using EtatListeParcours = EtatParcours;

// -1 when the list is switched off ([general] gestionparcours = 0), else 0.
// premier = 1: the first entry selected rather than the previous caption.
// s: the sheet in entry and its cards, handed by the caller.
int RemplirListeParcours(ContexteApplication& ctx, const FeuilleEtCartes& s, FormeParcours& forme,
                         EtatListeParcours& etat, long premier = 0);
void ControlerParcours(ContexteApplication& ctx, const FeuilleEtCartes& s, FormeParcours& forme);

// The pathway entry before an invoice is built: each anomaly shown through
// `anomalie` (true: the user goes on, false: he abandons). 0 sound, -2 an
// anomaly accepted, -1 abandoned. nom, prenom: the orienting doctor's names.
int VerifierSaisieParcours(ContexteApplication& ctx, const FeuilleEtCartes& s, const FormeParcours& forme,
                           const QString& nom, const QString& prenom,
                           const std::function<bool(const QString&)>& anomalie);

bool GeneralisteRecemmentInstalle(ContexteApplication& ctx, const CartesRegles& cartes, const FormeParcours& forme);
bool InstalleZoneSousMedicalisee(ContexteApplication& ctx, const CartesRegles& cartes, const FormeParcours& forme);
// 1: within the specific direct-access ages, 2: within the other range, 0: neither.
int AgeAccesDirectSpecifique(ContexteApplication& ctx, const FeuilleEtCartes& s);
// Null gives 999.
int EntierOuMax(const QVariant& v);

}  // namespace parcours
}  // namespace velorand::rules
