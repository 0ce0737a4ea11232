#pragma once
// The generic reference-table editor frmpartab: one table of the bases in a
// grid, modeless, one window per mode; "Imprimer la liste" and OK, which
// sets the mode's forcing parameter when a row was written.

#include "settings/tables/modele_partab.h"

#include <QWidget>

#include <memory>

class QPushButton;
class QTableView;

namespace velorand {
struct ContexteApplication;
}

namespace velorand::settings {

class FenetrePartab : public QWidget {
 public:
  // Raises Erreur when the mode is unknown or its table cannot be opened.
  FenetrePartab(ContexteApplication& ctx, int mode, QWidget* parent = nullptr);
  ~FenetrePartab() override;
  tables::ModeleTablePartab& modele() { return *modele_; }
  QTableView* grille() const { return grille_; }
  QPushButton* boutonOK() const { return ok_; }
  QPushButton* boutonImprimer() const { return imprimer_; }
  // The list on the printer (pdf: into that file instead, for tests).
  void imprimer(const QString& pdf = {});

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* objet, QEvent* e) override;

 private:
  void valider();
  // The grid's keys: true when the key was taken.
  bool ajouterLigne();
  bool supprimerLignes();
  // A row not yet in the table ("*" in its record selector).
  bool nouvelleLigne(int ligne) const;
  // The current row has left `ligne`: written, or dropped when new and empty.
  void quitterLigne(int ligne);

  ContexteApplication& ctx_;
  std::unique_ptr<tables::ModeleTablePartab> modele_;
  QTableView* grille_ = nullptr;
  QPushButton* imprimer_ = nullptr;
  QPushButton* ok_ = nullptr;
};

// Opens the editor of `mode`, or raises its window when it is open already.
// The window it shows (owned by itself: it is deleted when closed).
FenetrePartab* AfficherPartab(ContexteApplication& ctx, int mode, QWidget* proprietaire);

}  // namespace velorand::settings
