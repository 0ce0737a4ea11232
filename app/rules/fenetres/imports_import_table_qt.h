#pragma once
// The window frmimptab over its logic (rules/imports/import_table.h): the
// list with a check box on each line and the six commands; the hourglass
// while it loads, then the reading; its layout written when it closes.

#include "rules/imports/import_table.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QTreeWidget;

namespace velorand::rules::complementaires {

class FenetreImportTable : public QDialog {
 public:
  // attenteMs: the load's wait under the hourglass before the reading.
  FenetreImportTable(ImportTable& import, QWidget* parent = nullptr, int attenteMs = 2000);
  QTreeWidget* liste() const { return liste_; }
  QPushButton* bouton(int n) const { return boutons_.at(n - 1); }  // Command1 .. Command6
  // The reading has run (the first tick).
  bool lu() const { return import_.lu(); }

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void done(int r) override;

 private:
  void premierTop();
  void remplir();
  void cochesDepuisLogique();
  void commande(const std::function<bool()>& action);

  ImportTable& import_;
  QTreeWidget* liste_;
  QList<QPushButton*> boutons_;
  int attenteMs_;
  bool attenteLancee_ = false;
  bool curseur_ = false;
  bool remplissage_ = false;
};

// Opens frmimptab modally with that Tag (1 conventions, 2 regroupements) on
// `fichier` (empty: the user chooses it), for the practitioner card `cartes`;
// its ResultatImportTable.
int OuvrirImportTable(ContexteApplication& ctx, const CartesRegles& cartes, int tag, const QString& fichier = {},
                      QWidget* parent = nullptr);
// The opener as the transmission run takes it (path, kind); `cartes` gives
// the practitioner card at the time of each import.
std::function<int(const QString& chemin, int genre)> ImportateurTable(ContexteApplication& ctx,
                                                                      std::function<CartesRegles()> cartes,
                                                                      QWidget* parent = nullptr);
// The load's wait and the file choice are ctx.services.regles's
// attenteImportTable and choixFichierImportTable (tests shorten the one and
// script the other).

}  // namespace velorand::rules::complementaires
