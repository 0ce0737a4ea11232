#pragma once
// What the care-pathway settings windows share: the program's title on their
// boxes, the forcing flags every save sets, the rate and duration forms.

#include "common/formulaire/modele_formulaire.h"

#include <QHash>
#include <QRect>
#include <QString>
#include <QVariant>

namespace velorand {
struct ContexteApplication;
struct DonneesCPS;
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::rules {

namespace parcours {

// The model of a settings window: its controls with their design places
// (twips, in their parent) that the thin window lays out as they are.
class ModeleReglages : public ModeleFormulaire {
 public:
  using ModeleFormulaire::ModeleFormulaire;
  QRect place(const QString& nom) const { return places_.value(nom); }

 protected:
  void placer(const DefinitionControle& d) {
    ajouter(d);
    places_.insert(d.nom, d.dessin);
  }

 private:
  QHash<QString, QRect> places_;
};

inline const QString kTitreReglages = QStringLiteral("Velorand");

// A refusal: one box with an OK button titled with the program's name.
void Refuser(ContexteApplication& ctx, const QString& texte);

// Sets the forcing parameter (FORCAGET, FORCAGEN) to "1"; a failed write raises
// Erreur, so that the unit of work it belongs to is rolled back.
void PoserForcage(data::BasesDonnees& base, const char* nom);

// A number as "######0.00" shows it on a French workstation ("12,50"); Null: "".
QString FormeDeuxDecimales(const QVariant& valeur);

// The speciality code of the card's current billing situation on two digits
// ("01"), empty when no situation is current.
QString CodeSpecialiteSituation(const DonneesCPS& cps);

}  // namespace parcours
}  // namespace velorand::rules
