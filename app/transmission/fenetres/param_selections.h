#pragma once
// paramSelections ("Paramétrage des sélections par défaut"): the default
// filter boxes of the preparation window's tabs and of the outgoing mailbox.
// Mode 1 shows the PdT tab's boxes, 2 the TLA tab's, 0 both, 4 only the
// outgoing mailbox's five lot-state boxes (3 belongs to a window not built
// yet and shows nothing). "Enregistrer" writes the shown boxes, "Annuler"
// nothing, the return to the installation settings empties their keys after
// a question. The caller is not told which command closed it.

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace velorand {
struct ContexteApplication;
}

namespace velorand::transmission {

class ParamSelections : public QDialog {
  Q_OBJECT
 public:
  ParamSelections(ContexteApplication& ctx, int mode, QWidget* parent = nullptr);

  QGroupBox *cadrePdT = nullptr, *cadreTLA = nullptr;
  std::array<QCheckBox*, 9> casesPdT{};
  std::array<QCheckBox*, 9> casesTLA{};  // only boxes 1, 5 and 6 exist
  QGroupBox* cadreOutBox = nullptr;
  std::array<QCheckBox*, 5> casesOutBox{};
  QPushButton *Enregistrer = nullptr, *Annuler = nullptr, *Standard = nullptr;

 private:
  void enregistrer();
  void revenirAuStandard();

  ContexteApplication& ctx_;
  int mode_;
};

}  // namespace velorand::transmission
