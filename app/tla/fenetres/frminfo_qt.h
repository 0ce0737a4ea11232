#pragma once
// frmInfo: a read-only text and OK (Enter and Escape), resizable down to
// 2000 by 2000 twips, its text box and button following the size.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace velorand::tla {

class FrmInfo : public QDialog {
 public:
  FrmInfo(const QString& titre, const QString& texte, QWidget* parent = nullptr);
  QPlainTextEdit* texte() const { return texte_; }
  QPushButton* ok() const { return ok_; }
  static constexpr int TwipsParPixel = 15;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QPlainTextEdit* texte_;
  QPushButton* ok_;
};

// The window the report shows: frmInfo, modal.
void AfficherFrmInfo(const QString& titre, const QString& texte);

}  // namespace velorand::tla
