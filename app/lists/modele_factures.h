#pragma once
// The rows of an invoice list as the grid shows them: the rows kept as read
// from the query, each cell formatted when the view asks for it, and the
// "Sél" marks, one flag per row.

#include "lists/liste_factures.h"

#include <QAbstractTableModel>
#include <QTimer>

#include <vector>

namespace velorand::lists {

// The lists' column captions.
QStringList EntetesListe(GenreListe genre);

class ModeleFactures : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ModeleFactures(GenreListe genre, QObject* parent = nullptr);
  // The rows; an empty list shows one blank row.
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  // The tooltip of the insurers' refund headings: what those columns count.
  QString bulleRemboursement;

  // Takes the rows of a load (moved in); none marked. The rows it drops
  // are freed a slice at a time while the event loop waits (a long list's
  // texts take tens of milliseconds to free, which the new list's first
  // screen would otherwise wait for).
  void Remplacer(std::vector<LigneFacture> lignes);
  // Rows dropped and not freed yet.
  size_t aLiberer() const;
  // Appends the next rows of the same load, marked when every row was marked
  // since the load began (as they would have been, read with the others).
  void Ajouter(std::vector<LigneFacture> lignes);
  const std::vector<LigneFacture>& lignes() const { return lignes_; }
  // The row `ligne` (0-based) when there is one.
  const LigneFacture* ligne(int ligne) const;
  // The twelve cells of row `ligne` as shown (the blank row: empty cells).
  QStringList Cellules(int ligne) const;

  // "Sél": the marks of the rows, any count.
  const std::vector<bool>& marques() const { return marques_; }
  bool marquee(int ligne) const;
  int nombreMarquees() const;
  void MarquerTout(bool marque);
  // Toggles rows first to last (0-based; outside the list: ignored).
  void Basculer(int premiere, int derniere);

 private:
  void MarquesChangees(int premiere, int derniere);
  GenreListe genre_;
  QStringList entetes_;
  std::vector<LigneFacture> lignes_;
  std::vector<bool> marques_;
  bool suiteMarquee_ = false;  // the rows still to come are marked
  std::vector<std::vector<LigneFacture>> anciennes_;  // dropped by reloads, to free
  QTimer liberation_;
};

}  // namespace velorand::lists
