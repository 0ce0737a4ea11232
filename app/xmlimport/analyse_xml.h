#pragma once
// The care-sheet XML file and its parser. The practice program writes a small
// subset of XML in Windows-1252 and this byte scanner is the format contract
// with it: a general XML reader would refuse files it accepts (a bare "&" in a
// name), so it is kept as it is. It decodes no reference, expands no entity,
// never refuses a file and holds nothing beyond the current path, tag and
// text: a file gives the fields it holds up to where it ends.

#include "xmlimport/etat_importxml.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace velorand {

struct ContexteApplication;

namespace xmlimport {

// The entries of the care sheet's supporting-document list (Combonpj):
// "Aucune", "AttCMU,BS", "Carte assuré", "Carte Vitale".
inline constexpr int EntreesPieceJustificative = 4;

// The highest act line and list entry a file can fill (16-bit counters);
// anything beyond is ignored.
inline constexpr int MaxEntreesXML = 32767;

struct ParametresAnalyseXML {
  int entreesCombonpj = EntreesPieceJustificative;
  bool che10 = false;  // [options] che10 = 1: a series of acts by default
  QDateTime maintenant;  // the start of the parse (IDFSEDATEFSE's reset value)
};

struct AnalyseXML {
  DonneesXML donnees;
  // Values ignored for want of a place or a form, for the event log.
  QStringList remarques;
  // Values no sheet can be made from (a care date that does not exist, an
  // amount beyond any act's), each naming its field and act line: the
  // import refuses the file.
  QStringList refus;
};

// The bounds of an act line's PRIX (euros) and QTE.
inline constexpr double PrixMaxXML = 99999.99;
inline constexpr double QuantiteMaxXML = 9999;

// A fresh record: every field at its value after reset.
DonneesXML InitDonneesXML(bool che10, const QDateTime& maintenant);

// The file's bytes, its root tag "<TRFSE>" included (scanning starts after
// its seventh byte; the last byte closes the root and is not looked at).
AnalyseXML AnalyserFichierXML(const QByteArray& fichier, const ParametresAnalyseXML& parametres);

// The same into ctx.importxml.donnees, with [options] che10 and the remarks
// written to the event log; the values refused (AnalyseXML::refus).
QStringList AnalyserFichierXML(ContexteApplication& ctx, const QByteArray& fichier);
// ctx.importxml.donnees emptied (a refused file).
void InitDonneesXML(ContexteApplication& ctx);

// What the sheet keeps of the file (ctx.feuille.xml) taken again from
// ctx.importxml.donnees: after each change of the record that the sheet reads.
void DonnerFichierALaFeuille(ContexteApplication& ctx);

// The tests of values the workstation applies in the French regional form.
// A date: day, month and year (d/m/yyyy, separators "/", "-" or ".", a year
// of two digits read 1930 to 2029), or yyyy-mm-dd.
std::optional<QDate> DateRegionale(const QString& texte);
// A number: EstNumerique's form (decimal comma, grouping blanks, sign, exponent).
std::optional<double> NombreRegional(const QString& texte);
// Leading and trailing spaces removed (only spaces: not tabs nor line ends).
QString SansEspacesAutour(const QString& texte);

}  // namespace xmlimport
}  // namespace velorand
