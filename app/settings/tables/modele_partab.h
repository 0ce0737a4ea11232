#pragma once
// The grid model of the reference-table editor: a Qt SQL table model on the
// program's one connection (the patient, detail and sending bases reached
// through it), written when the user leaves a row, a deletion at once, each
// write in a unit of work. The mode's own rules: mode 14's identifying
// columns locked on existing rows, mode 10's empty ages stored as Null,
// mode 4 on the situation's speciality, mode 8's row without an emitter
// named as the start of every new emitter's counter.

#include "settings/tables/modes_partab.h"

#include <QSqlTableModel>

#include <functional>

namespace velorand {
class Dialogues;
}
namespace velorand::data {
class BasesDonnees;
}

namespace velorand::settings::tables {

class ModeleTablePartab : public QSqlTableModel {
 public:
  // specialite: the current situation's speciality (mode 4); -1: none.
  // Raises Erreur when the mode is unknown or the table cannot be opened.
  ModeleTablePartab(data::BasesDonnees& bases, Dialogues& dialogues, int mode, int specialite = -1);

  const ModePartab& mode() const { return mode_; }
  // The columns the window shows (mode 3 and 24: a selection of them).
  bool colonneVisible(int colonne) const;

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& valeur, int role = Qt::EditRole) override;
  bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
  // The window writes a row when the current row leaves it, at OK and at
  // closing (submitAll): the view's own submit, as it closes an editor, is none.
  bool submit() override { return true; }

 protected:
  QString orderByClause() const override;
  bool updateRowInTable(int row, const QSqlRecord& values) override;
  bool insertRowIntoTable(const QSqlRecord& values) override;
  bool deleteRowFromTable(int row) override;

 private:
  bool ecrire(const std::function<bool()>& ecriture);
  QSqlRecord agesNuls(QSqlRecord r) const;

  data::BasesDonnees& bases_;
  Dialogues& dialogues_;
  const ModePartab& mode_;
};

}  // namespace velorand::settings::tables
