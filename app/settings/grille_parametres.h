#pragma once
// The program parameters grid of the options dialog: twelve named parameters
// of table parametres with their descriptions, defaults and editing rules,
// checked as an edit is stored, written one by one after a question each.

#include "common/dialogues.h"

#include <QAbstractTableModel>
#include <QChar>
#include <QList>
#include <QString>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::settings {

struct ParametreGrille {
  QString libelle;         // column "Paramètre"
  QString nom;             // key of table parametres
  QString valeur;          // column "Valeur", changed by accepted edits
  QString ancienneValeur;  // the value of the opening (or of the last write)
  QChar typeValeur;        // 'N' digits only, 'A' any text
  bool modifiable = true;
  bool obligatoire = false;
  qint16 longueurMin = 0;  // 0: no minimum
  qint16 longueurMax = 0;  // 0: no maximum
  bool majuscules = false;
};

// The twelve rows, their values read from the billing base (the default where
// the table has no row of that name; VAL_CS, VAL_MPC and VAL_MCS default to
// the regulated price of the current practitioner's situation).
QList<ParametreGrille> InitialiserListeParametres(ContexteApplication& ctx);

// What the check of an edited value leaves in the cell, and the message to
// show (empty: none).
struct ControleParametre {
  QString valeur;
  QString message;
  bool refuse = false;  // the opening value was put back
};
ControleParametre ControlerValeurParametre(const ParametreGrille& p, const QString& saisie);

// Asks, for each row whose value differs from its reference, whether to write
// it, and writes it on Yes. A write the base refuses is said, naming the
// parameter, and the next row follows. A written value becomes the reference.
void EnregistrerParametresModifies(ContexteApplication& ctx, QList<ParametreGrille>& liste);

// The grid's rows for a view: column 0 the description (read-only), column 1
// the value (editable). An edit is checked before it reaches the list; its
// message goes through the context's message boxes.
class ModeleGrilleParametres : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ModeleGrilleParametres(ContexteApplication& ctx, QObject* parent = nullptr);

  // Fills the list again from the base.
  void charger();
  // EnregistrerParametresModifies on the list.
  void enregistrer();
  const QList<ParametreGrille>& liste() const { return liste_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 private:
  ContexteApplication& ctx_;
  QList<ParametreGrille> liste_;
};

}  // namespace velorand::settings
