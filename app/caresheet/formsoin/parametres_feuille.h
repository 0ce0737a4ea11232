#pragma once
// The care sheet's layout settings: the paper look of the practitioner's
// speciality (panel proportions, titles, act columns, line count, colours),
// read from the general parameter file (velorand.ini, one section per
// speciality "speciaNN") and the form's first size from the main INI.

#include "caresheet/noms_feuille.h"

#include <QString>

namespace velorand::caresheet {

// Where the settings come from. specialiteSituation: field 13 of the current
// practitioner situation, empty when no situation is current.
struct SourcesParamFeuille {
  QString iniLocal;    // main INI (vlsoin.ini)
  QString iniGeneral;  // general parameter file (velorand.ini), as a path
  QString specialiteSituation;
  bool situationCourante = false;
};

// ChargerParamFeuille: reads every setting; `precedent` gives the value kept
// when a key is not read (sectionfse without a situation). Values out of
// range are clamped (16-bit fields, 1 to MaxLignesFeuille lines).
ParamFeuille ChargerParamFeuille(const SourcesParamFeuille& sources, const ParamFeuille& precedent = {});

// The leading number of a setting's text, rounded half to even (12.5 -> 12,
// 13.5 -> 14, "abc" -> 0).
qint64 EntierParametre(const QString& texte);

}  // namespace velorand::caresheet
