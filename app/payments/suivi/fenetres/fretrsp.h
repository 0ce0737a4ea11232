#pragma once
// "Gestion des retours de règlements" (fretrsp): one row per received RSP
// file with what it paid and what was expected; marks, printing of the list
// or of the detail of its lines, marking treated, the RSP viewer, and the
// returns follow-up (fretours) on one file by a double-click.

#include "payments/suivi/fenetres/liste_suivi.h"
#include "transmission/retours/selection_rsp.h"

#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace velorand::payments::suivi {

class Fretours;

class Fretrsp : public ListeSuivi {
  Q_OBJECT
 public:
  Fretrsp(ContexteApplication& ctx, ServicesListe& services, QWidget* parent = nullptr);

  QLineEdit *datdeb = nullptr, *datfin = nullptr;
  QCheckBox *Check1 = nullptr, *Check3 = nullptr;
  QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr,
              *Command5 = nullptr, *Command6 = nullptr;

  // Shows the window and loads the list.
  void ouvrir();
  void selectionrsp();
  // selectiondetailrsp: the detail rows (Griddetail), false when nothing was loaded.
  bool selectiondetailrsp(bool optionselection);
  const transmission::retours::DetailRSP& Griddetail() const { return detail_; }
  const QList<qint32>& identrsplignes() const { return liste_.identrspligne; }

  void marquerTraites();     // with the question
  void exporterOuMarquer();  // Command3 / explb
  void imprimer(bool selection);
  void ouvrirRetours(int ligne);  // double-click
  void visualiser();

  // The returns follow-up opened by the last double-click.
  Fretours* retours() const { return retours_; }

 protected:
  bool traitee(int ligne) const override { return cellule(ligne, 17) == u"T"; }
  bool marquesDeRetours() const override { return true; }
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  transmission::retours::ListeRSP liste_;
  transmission::retours::DetailRSP detail_;
  QPointer<Fretours> retours_;
};

}  // namespace velorand::payments::suivi
