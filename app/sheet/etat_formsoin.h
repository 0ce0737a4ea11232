#pragma once
// The care-sheet form's share of the sheet state (ctx.feuille.formsoin): the
// layout settings in force, the act grid's scrolling and focus, the form's
// own flags. Plain data; the controller and the layout change it.

#include <QString>
#include <QtGlobal>

#include <array>

namespace velorand::sheet {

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

struct EtatFormsoin {
  // ChargerParamFeuille's settings.
  ParamFeuille param;
  // The act grid: row r shows entry line premiereligneaffichee + r.
  qint16 premiereligneaffichee = 0;
  qint16 lignefocus = 0;       // line whose act box has the focus
  qint16 lignecourante = 0;    // line being edited (analysed and bound when left)
  qint16 dernierelignechargee = 0;  // highest line element loaded
  bool ignorerfocus = false;   // an arrow move is under way
  bool affectationsuspendue = false;
  // Around a recomputation after the personal act list: the CCAM rule
  // checks do not warn about prices the reference did not compute.
  bool alertesccammasquees = false;
  bool clignotementcurseur = false;  // the caret's blink state
  bool miseenpageencours = false;  // the form loads or is laid out
  bool rectoaffiche = false;   // the assured side is shown
  bool formsoincharge = false; // from the load's lists to the unload
  bool nouveauprescripteur = false;
  bool nouvellebanque = false;
  // The prescriber's speciality chosen in speciaprescrip: one of the listed
  // codes (7, 18, 19, 36, 70, 77), and its row's ouvratp.
  bool specialiteprescripteurliste = false;
  bool specialiteprescripteurouvratp = false;
  // The payment panel: the bank text last typed or picked, the currency of
  // its amounts (1 euro, 0 franc).
  QString banquesaisie;
  int devisereglement = 1;
};

}  // namespace velorand::sheet
