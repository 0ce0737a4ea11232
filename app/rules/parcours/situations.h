#pragma once
// The situations of the care-pathway list (Formsoin.listmt): their captions
// are data, every rule compares the selected caption with them exactly.

#include <QString>
#include <QStringList>

namespace velorand::rules::parcours {

enum class Situation {
  Indiquez,
  MedecinTraitant,
  NouveauMT,
  Urgence,
  HorsParcours,
  HorsAccesDirect,
  AccesDirectSpecifique,
  HorsResidence,
  OrienteMT,
  OrienteAutreMedecin,
  MedecinArmees,
  MTRemplace,
  GeneralisteRecemmentInstalle,
  ZoneSousMedicalisee,
  NonConcerne,
};

const QString& Legende(Situation s);

// What the list shows: its entries and the selected one (-1: none).
struct ListeSituations {
  QStringList elements;
  int index = -1;
  QString selection() const { return index >= 0 && index < elements.size() ? elements[index] : QString(); }
  // The predicates: the selected entry's text is the situation's caption.
  bool est(Situation s) const { return index >= 0 && selection() == Legende(s); }
};

}  // namespace velorand::rules::parcours
