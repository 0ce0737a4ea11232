#pragma once
// The care sheet's layout settings: the paper look of the practitioner's
// speciality (panel proportions, titles, act columns, line count, colours),
// read from the general parameter file (velorand.ini, one section per
// speciality "speciaNN") and the form's first size from the main INI.

#include <QString>

#include <array>

namespace velorand::caresheet {

// One placement of the care sheet. gau, hau, lar, top are thousandths of the
// enclosing panel's width or height.
struct ElementFeuille {
  QString pan = QStringLiteral("0");  // "0": not shown
  QString tit;
  qint16 gau = 0, hau = 0, lar = 0, top = 0;
  bool montre() const { return pan != QLatin1String("0"); }
};

// Elements 0 to 7 (acts-side panels), 11 to 14 (prescription block), 51 to
// 55 (act-grid columns); the others exist and are never read.
constexpr int NombreElementsFeuille = 57;

// Bounds kept on the line count: at least one line (element 0 of the line
// controls is the form's own), at most the lines the keyboard reaches.
constexpr int MinLignesFeuille = 1;
constexpr int MaxLignesFeuille = 201;

struct ParamFeuille {
  qint32 largeurfeuille = 10000, hauteurfeuille = 10000;  // twips
  QString specialitefeuille;
  QString sectionrecto, sectionverso, sectionfse;
  qint32 couleurpg = 0, couleurpp = 0, couleurpl = 0, couleurzs = 12648447;
  QString titregeneral;
  qint16 nblignesfeuille = MinLignesFeuille;
  std::array<ElementFeuille, NombreElementsFeuille> elements{};
};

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
