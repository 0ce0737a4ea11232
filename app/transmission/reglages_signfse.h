#pragma once
// The preparation window's settings (section signfse of the main INI), its
// default filters, the layout of its resize as numbers (twips), what its
// closing writes, and the purge proposal of its closing.

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::transmission {

// The grid's column widths (twips) when the INI has none.
constexpr std::array<int, 8> LargeursColonnesDefaut{690, 750, 1935, 1800, 1335, 750, 1845, 690};
constexpr int LargeurMinimum = 9555, HauteurMinimum = 4140;

struct ReglagesSignFSE {
  int width = 9555, height = 6060, top = 0, left = 0;
  int timer = 1000, boutondef = 1, maxfseparlot = 20, selectauto = 1;
  std::array<int, 8> colonnes = LargeursColonnesDefaut;
  bool premierlancement = false;  // the one-time adjustments were made at this opening
};

// Reads the section at the window's load; a place outside the screen comes
// back to 0. At the first opening ([signfse] premierlancement140 = 1) makes
// the one-time adjustments and writes Check5Def and premierlancement140 "0".
ReglagesSignFSE ChargerReglagesSignFSE(const QString& ini, int largeurEcran, int hauteurEcran);

// The default filter boxes of a tab (Ckfs1 to CkFS9), Check1Def.. or TLACheck1Def...
std::array<bool, 9> CasesParDefaut(const QString& ini, bool tla);

// The keys the default-filter dialog owns: Check1Def to Check9Def on the PdT
// tab; TLACheck1Def, TLACheck5Def and TLACheck6Def on the TLA tab (boxes 1, 5
// and 6). Its "Enregistrer" writes "1" or "0" into them; its return to the
// installation settings writes them empty, so the readers' defaults apply.
QList<int> CasesParametrables(bool tla);
void EcrireCasesParDefaut(const QString& ini, bool tla, const std::array<bool, 9>& cases);
void EffacerCasesParDefaut(const QString& ini, bool tla);

// The nine default boxes of an invoice list's section (gestionfse,
// Bordaccordo), Check1Def to Check9Def: a key absent or empty reads as its
// default, any other number but 0 as ticked.
constexpr std::array<bool, 9> CasesGestionLivrees{false, true, true, true, true, true, false, false, false};
std::array<bool, 9> CasesSection(const QString& ini, const char* section, const std::array<bool, 9>& defauts);
// "1" or "0" for each box; empty values with `effacer` (the defaults apply again).
void EcrireCasesSection(const QString& ini, const char* section, const std::array<bool, 9>& cases, bool effacer = false);

// The layout of a resize, in twips.
struct DispositionSignFSE {
  // Below the minimum size: only the size to take (a new resize follows).
  std::optional<std::pair<int, int>> agrandir;
  int largeurFiltres = 0, largeurListe = 0, hauteurListe = 0, largeurOnglets = 0, largeurOnglet = 0;
  int hautRangeeHaute = 0, hautRangeeBasse = 0, gaucheFermer = 0, largeurSupprimer = 0;
};
DispositionSignFSE Disposer(int largeur, int hauteur, int hautListe, int largeurFermer, int largeurARL, bool gestionTLA);

// The closing: the place when the window is in its normal state, the column
// widths always.
void EnregistrerReglagesSignFSE(const QString& ini, bool etatNormal, int width, int height, int top, int left,
                                const std::array<int, 8>& colonnes);

// The purge proposal of the closing: [purge] purgeafaire = "1" with an
// event-log line when the stored invoices exceed nombresel or the count took
// longer than dureesel seconds; nothing when a purge is already proposed.
void ProposerPurge(ContexteApplication& ctx);

}  // namespace velorand::transmission
