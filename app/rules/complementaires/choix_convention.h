#pragma once
// choixconvention "Choix convention complémentaire": the conventions among
// which the user picks the one of the sheet. The logic holds the listed
// rows, the selection, the answer (ctx.complementaires.numeroconventionchoisie
// and contratconventionchoisie) and the window's layout in [choixconvention];
// a thin window shows it, given by the program
// (ctx.services.regles.fenetreChoixConvention).

#include "rules/complementaires/conventions.h"
#include "rules/services_regles.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::rules::complementaires {

constexpr int kColonnesChoixConvention = 17;

// Place and widths in twips. Widths count only when `colonnes` (col1width above 0).
struct DispositionChoixConvention {
  int top = 2100, left = 2000, width = 9300;
  bool colonnes = false;
  std::array<int, kColonnesChoixConvention> largeurs{};
};

class ChoixConvention {
 public:
  // The load: the layout from the main INI, the first row selected.
  explicit ChoixConvention(ContexteApplication& ctx);

  static const QStringList& entetes();
  // The designed widths of the columns, in twips.
  static const std::array<int, kColonnesChoixConvention>& largeursDessin();
  static constexpr int kHauteur = 2700;

  // Lists the rows (all of them with an empty filter, else those whose
  // secondary criterion matches the regime, caisse and centre joined in the
  // filter); one row listed is already the answer. The number listed.
  int remplirlistecomp(const QList<Convention>& lignes, const QString& filtre);

  int nombreLignes() const { return static_cast<int>(numerosliste_.size()); }
  const QStringList& ligne(int i) const { return lignes_.at(i); }  // from 0
  qint32 numero(int i) const { return numerosliste_.at(i); }
  int ligneselectionnee() const { return ligneselectionnee_; }  // from 1

  void cliquerLigne(int index);  // from 1
  void ok();                     // Command1
  void annuler();                // Command2
  // Form_Unload, whatever closed it: the layout written when the window was
  // in its normal state. Closing never changes the answer.
  void fermer(bool etatNormal, const DispositionChoixConvention& d);
  bool ferme() const { return ferme_; }

  const DispositionChoixConvention& disposition() const { return disposition_; }
  ContexteApplication& ctx() { return ctx_; }
  // Resize: the buttons' lefts and the list's width for a window width.
  static int gaucheOK(int largeur) { return largeur - 1800; }
  static int gaucheAnnuler(int largeur) { return largeur - 3400; }
  static int largeurListe(int largeur) { return largeur - 400; }

 private:
  ContexteApplication& ctx_;
  QList<qint32> numerosliste_;
  QList<QStringList> lignes_;
  int ligneselectionnee_ = 1;
  bool ferme_ = false;
  DispositionChoixConvention disposition_;
};

// Shows the choice through the window given (modal); without it the choice
// ends as its close box would.
void MontrerChoixConvention(ChoixConvention& choix);
// True while the window is shown (the lost-focus handlers of choixbenvit's
// contract and frmcompmanuel's routing wait).
bool ChoixConventionVisible();

// The "Accord" cell of a typeaccord value.
QString TexteAccord(const QString& typeaccord);

}  // namespace velorand::rules::complementaires
