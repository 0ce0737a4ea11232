#pragma once
// The billing history of one patient (historiquefacturation): the rows of
// the tab "Factures", one per paying party of each stored invoice, and of
// the tab "Règlements non traités" from the insurers' payment rows.

#include "data/bases.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace velorand::lists {

// "Date", "Payeur", "Mt du", "Mt Payé", "Mt Tot.", "Fse".
QStringList EntetesHistorique();

// The invoices whose patient name and first name are exactly these (a typed
// "*" or "?" as a wildcard), newest first; `dentaireCMU` tells a dental act
// of the complementary CMU.
QList<QStringList> HistoriqueFactures(data::BasesDonnees& bases, const QString& nom, const QString& prenom,
                                      const std::function<bool(const QString&)>& dentaireCMU);
// The payment rows of payer CPAM or COMP whose patient is "nom prenom", newest first.
QList<QStringList> ReglementsNonTraites(data::BasesDonnees& bases, const QString& nom, const QString& prenom);

// The history's grid: its rows as filled, one blank row at least, the
// amounts and the invoice number right-aligned.
class ModeleHistorique : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ModeleHistorique(QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  void Remplacer(QList<QStringList> lignes);

 private:
  QStringList entetes_;
  QList<QStringList> lignes_;
};

}  // namespace velorand::lists
