#pragma once
// What the portable terminal asks of the areas above it and of the program's
// windows. The program builds them once (shell/programme) and checks that
// none is missing; a test sets on its own context those it needs.

#include <QString>
#include <QtGlobal>

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::tla {

class QuestionsTLA;

// What the return of visit asks of the areas above the terminal's. Unset:
// the stored invoice cannot be created (the TLA invoices stay on the
// terminal), no payments are recorded, the care sheet is not reset.
struct CrochetsRetourVisite {
  // CreerStockage over an empty descriptor whose key is "0": the new
  // SDES_CODE, 0 when none could be created (its box shown).
  std::function<qint32(ContexteApplication&)> creerStockage;
  // EnregistrerPaiementsFacture of a stored invoice of practitioner idps.
  std::function<void(ContexteApplication&, qint32 code, qint32 idps)> enregistrerPaiements;
  // InitialiserFeuilleSoins: a new, empty care sheet.
  std::function<void(ContexteApplication&)> initialiserFeuille;
};

// True when the invoice's records are in the receipts file.
using TransfertFactureStockee = std::function<bool(ContexteApplication& ctx, qint64 code, int mode)>;

struct ServicesTLA {
  // The second-card PIN form fcodepin2, shown modally. Unset: the form counts as cancelled.
  std::function<void()> codePin2;
  // The window frmInfo (caption, text), shown modally.
  std::function<void(const QString& titre, const QString& texte)> fenetreInfo;
  // The input box of [FORCAGE_DEBUG] typeTLA. Unset: the default is taken.
  QuestionsTLA* questions = nullptr;
  // The accounting link's TransfertFactureStockeeLb2035 (payments), mode 2 for
  // each invoice the unload creates. Unset: nothing is transferred.
  TransfertFactureStockee transfertFactureLb2035;
  // The return of visit's invoice storage and payments (invoice) and its new
  // sheet (the main window).
  CrochetsRetourVisite retourVisite;
};

}  // namespace velorand::tla
