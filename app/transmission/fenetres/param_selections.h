#pragma once
// paramSelections ("Paramétrage des sélections par défaut"): the default
// filter boxes of the invoice list windows. Mode 1 shows the preparation
// window's PdT boxes, 2 its TLA boxes, 3 the invoice management window's, 4
// the outgoing mailbox's lot states, 0 all four frames stacked (the options
// dialog). "&Enregistrer" (enabled by the first change) writes the shown
// frames, "&Annuler" and the close box nothing; the return to the
// installation settings empties the shown frames' keys after a question.
// The caller is not told which command closed it.

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace velorand {
struct ContexteApplication;
}

namespace velorand::transmission {

// The layout of a mode, in twips: the top of each frame (-1: hidden), of
// Command3, of the two buttons, and the form's height.
struct DispositionParamSelections {
  std::array<int, 4> hautsCadres{-1, -1, -1, -1};
  int hautStandard = 0, hautBoutons = 0, hauteur = 0;
};
DispositionParamSelections DisposerParamSelections(int mode);

class ParamSelections : public QDialog {
  Q_OBJECT
 public:
  ParamSelections(ContexteApplication& ctx, int mode, QWidget* parent = nullptr);

  // Frame1 to Frame4; a frame the mode does not show is not built (null).
  QGroupBox *cadrePdT = nullptr, *cadreTLA = nullptr, *cadreGestion = nullptr;
  std::array<QCheckBox*, 9> casesPdT{};
  std::array<QCheckBox*, 9> casesTLA{};  // only boxes 1, 5 and 6 exist
  std::array<QCheckBox*, 9> casesGestion{};
  QGroupBox* cadreOutBox = nullptr;
  std::array<QCheckBox*, 5> casesOutBox{};
  QPushButton *Enregistrer = nullptr, *Annuler = nullptr, *Standard = nullptr;

  // Loads the shown boxes from the main INI.
  void Charger();

 private:
  void enregistrer(bool effacer);
  void revenirAuStandard();

  ContexteApplication& ctx_;
  int mode_;
};

}  // namespace velorand::transmission
