#pragma once
// The frame both CCAM error dialogs share (frmForcage of the detailed entry,
// frmControleComplet of the invoice's full control): the errors to correct
// above, those that may be forced below with a check box each, the buttons
// at the bottom, "Fermer" the default and Escape. No close box: the buttons
// close it. Its place is kept in the main INI section [Forcage], in twips;
// it is never narrower than 9600 twips and its height is held at 6500.

#include <QDialog>
#include <QString>

class QLabel;
class QTreeWidget;
class QPushButton;

namespace velorand::acts {

class CadreErreursCCAM : public QDialog {
  Q_OBJECT
 public:
  // titreForcables: the second line of Label2. avecFermerTout: the button
  // "Cocher &Toutes les erreurs et fermer" (Command4).
  CadreErreursCCAM(const QString& fichierIni, const QString& titreForcables, bool avecFermerTout,
                   QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  // Report views of one column, "Libellé de l'erreur rencontrée".
  QTreeWidget* listNF = nullptr;
  QTreeWidget* listF = nullptr;
  QPushButton* Command2 = nullptr;  // "&Cocher toutes les erreurs"
  QPushButton* Command3 = nullptr;  // "&Décocher toutes les erreurs"
  QPushButton* Command4 = nullptr;  // "Cocher &Toutes les erreurs et fermer"; null when absent
  QPushButton* Command1 = nullptr;  // "Fermer"

  static constexpr int TwipsParPixel = 15;
  static constexpr int LargeurMinTwips = 9600;
  static constexpr int HauteurTwips = 6500;

 protected:
  // One item: its text, the index of its error, in listF (with its tick) or listNF.
  void ajouter(bool forcable, const QString& texte, int index, bool coche);
  // A tick changed: the error of that index follows it.
  virtual void forcer(int index, bool force) = 0;
  void cocherTout(bool coche);
  void resizeEvent(QResizeEvent* e) override;
  void done(int r) override;

 private:
  QString fichierIni_;
  bool remplissage_ = false;
};

}  // namespace velorand::acts
