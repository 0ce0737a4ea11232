#pragma once
// "Suivi des retours CPAM" (fretours): the payment-return lines of a period
// or of one received RSP file; marks and their total, the FSE's totals on a
// click, the automatic and manual processing, printing and export of the
// list, the RSP viewer.

#include "payments/suivi/fenetres/liste_suivi.h"
#include "payments/suivi/selection_retours.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace velorand::payments::suivi {

class Fretours : public ListeSuivi {
  Q_OBJECT
 public:
  struct Mode {
    bool moderetoursrsp = false;
    qint32 identrspcourant = 0;
  };
  Fretours(ContexteApplication& ctx, ServicesListe& services, Mode mode, QWidget* parent = nullptr);

  QGroupBox* Frame1 = nullptr;
  QLineEdit *datdeb = nullptr, *datfin = nullptr, *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr,
            *Text4 = nullptr;
  QCheckBox *Check1[3] = {}, *Check2 = nullptr, *Check3 = nullptr, *Check4 = nullptr;
  QLabel* totfse = nullptr;
  QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr,
              *Command5 = nullptr, *Command6 = nullptr;
  QAction* visursp = nullptr;

  void ouvrir();
  void selection();
  void Valider();          // "&Traiter les retours auto"
  void MarquerTraite();    // "&MarquerTraité"
  void exporterLb2035();   // explb
  void selectionnerProches();
  void informationEmetteur();
  void visualiser();
  void clicGrille(int ligne, int colonne);
  // The grid's double-click: the stored invoice of the row's FSE number.
  void doubleClic(int ligne);

  const ListeRetours& rsretour() const { return liste_; }
  const Mode& mode() const { return mode_; }

 protected:
  bool traitee(int ligne) const override { return cellule(ligne, 9) == u"T"; }
  bool marquesDeRetours() const override { return true; }

 private:
  Mode mode_;
  ListeRetours liste_;
  bool chargementencours_ = false;
};

}  // namespace velorand::payments::suivi
