/*
 * Opens one table of the mode list as an editable grid and sends its rows to the database. The
 * constructor fixes the mode, then the table and its filter, and loads the rows; data and setData
 * apply the mode's rules to what is shown and typed. Changes wait in Qt's cache until submitAll,
 * which calls the three row overrides. These all pass through ecrire, which wraps the write in a
 * unit of work and reports a refusal to the user.
 */
#include "settings/tables/modele_partab.h"

#include "common/dialogues.h"
#include "common/erreur.h"
#include "data/bases.h"
#include "settings/titre_parametres.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace velorand::settings::tables {

namespace {

// Raises before the model can hold an unknown mode. The reference points into a static table, so
// mode_ can keep it for the model's whole life.
const ModePartab& modeConnu(int mode) {
  const ModePartab* m = ModeDuPartab(mode);
  if (!m) throw Erreur(5, kTableNonParametrable);
  return *m;
}

}  // namespace

ModeleTablePartab::ModeleTablePartab(data::BasesDonnees& bases, Dialogues& dialogues, int mode, int specialite)
    : QSqlTableModel(nullptr, bases.connexion()), bases_(bases), dialogues_(dialogues), mode_(modeConnu(mode)) {
  setEditStrategy(QSqlTableModel::OnRowChange);
  // PostgreSQL folds the schema's unquoted names to lower case.
  const QString table = QString::fromLatin1(mode_.table);
  setTable(bases.moteur() == data::Moteur::PostgreSQL ? table.toLower() : table);
  // Has to follow setTable, which clears any filter set earlier. With speciality 19 the rows kept
  // are those without a speciality and those of 19; with -1, only the former.
  if (mode_.mode == 4) {
    // The speciality is a number: written as one, never as the card's text.
    setFilter(specialite >= 0 ? QStringLiteral("specialite is null or specialite = %1").arg(specialite)
                              : QStringLiteral("specialite is null"));
  }
  // setTable returns nothing, so an empty record is the sign that the table was not found. The
  // select call already uses this class's orderByClause, which needs mode_ to be set.
  if (record().isEmpty() || !select())
    throw Erreur(3078, QStringLiteral("La table %1 ne peut être ouverte : %2")
                           .arg(QString::fromLatin1(mode_.table), bases.texteEchec(lastError(), table)));
  if (mode_.mode == 4) setHeaderData(0, Qt::Horizontal, QStringLiteral("contrat"));
}

// Replaces Qt's clause, so the order comes from the mode alone and a sort column set on the model
// has no effect. Mode 1 gives "ORDER BY regime, caisse".
QString ModeleTablePartab::orderByClause() const {
  return mode_.ordre ? QStringLiteral("ORDER BY ") + QString::fromLatin1(mode_.ordre) : QString();
}

// Case is ignored because the database may return the names in lower case. The pieces are not
// trimmed, so the mode's list must have no spaces around its commas.
bool ModeleTablePartab::colonneVisible(int colonne) const {
  if (!mode_.colonnes) return true;
  const QString nom = record().fieldName(colonne);
  for (const QString& c : QString::fromLatin1(mode_.colonnes).split(u','))
    if (c.compare(nom, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The label replaces a Null for display only: the edit role still returns the Null, so the label
// is never taken for a stored value. Qt heads an inserted, unsaved row with "*", and such a row
// shows its empty emitter as it is.
QVariant ModeleTablePartab::data(const QModelIndex& index, int role) const {
  const QVariant v = QSqlTableModel::data(index, role);
  if (role == Qt::DisplayRole && mode_.mode == 8 && index.isValid() && v.isNull() &&
      record().fieldName(index.column()).compare(QLatin1String("emetteur"), Qt::CaseInsensitive) == 0 &&
      headerData(index.row(), Qt::Vertical).toString() != QLatin1String("*"))
    return kNouveauxEmetteurs;
  return v;
}

bool ModeleTablePartab::setData(const QModelIndex& index, const QVariant& valeur, int role) {
  if (role == Qt::EditRole && mode_.mode == 14 && index.isValid()) {
    // The fields that identify a regrouping: fixed once the row exists.
    static const QStringList kBloquees = {QStringLiteral("AMC"), QStringLiteral("typconv"), QStringLiteral("critsec"),
                                          QStringLiteral("orgsignataire")};
    const QString nom = record().fieldName(index.column());
    const bool nouvelle = headerData(index.row(), Qt::Vertical).toString() == QLatin1String("*");
    bool bloquee = false;
    for (const QString& b : kBloquees) bloquee = bloquee || b.compare(nom, Qt::CaseInsensitive) == 0;
    if (bloquee && !nouvelle) {
      // Compared as text so that closing an editor without a change raises no message. A Null and
      // an empty text count as equal.
      const QVariant ancienne = data(index, Qt::EditRole);
      if (ancienne.toString() != valeur.toString()) {
        dialogues_.message(kTitre, QStringLiteral("Donnée non modifiable : ") + ancienne.toString());
        return false;
      }
    }
  }
  return QSqlTableModel::setData(index, valeur, role);
}

bool ModeleTablePartab::removeRows(int row, int count, const QModelIndex& parent) {
  // A deletion is written at once.
  if (!QSqlTableModel::removeRows(row, count, parent)) return false;
  // Qt sends a deletion through submit(), which this class turns into a no-op, so submitAll has to
  // do it. Removing a row that was never saved leaves nothing pending and needs no write.
  if (editStrategy() != OnManualSubmit && isDirty()) return submitAll();
  return true;
}

// Works on a copy, so the cached row keeps what was typed. Only empty texts become Null; numbers,
// including 0, and Nulls pass unchanged.
QSqlRecord ModeleTablePartab::agesNuls(QSqlRecord r) const {
  if (mode_.mode != 10) return r;
  for (const char* age : {"ageminm", "agemina", "agemaxm", "agemaxa"}) {
    const int i = r.indexOf(QString::fromLatin1(age));
    if (i >= 0 && !r.isNull(i) && r.value(i).typeId() == QMetaType::QString && r.value(i).toString().isEmpty())
      r.setNull(i);
  }
  return r;
}

// Errors stop here: an Erreur becomes a message and a false result, so none crosses Qt's submit
// code. The false keeps the row pending for the user to correct or cancel. The catch resets fait
// because valider itself may throw after a successful write.
bool ModeleTablePartab::ecrire(const std::function<bool()>& ecriture) {
  bool fait = false;
  QString refus;
  try {
    data::UniteDeTravail unite(bases_);
    fait = ecriture();
    if (fait) unite.valider();
    else refus = bases_.texteEchec(lastError(), QString::fromLatin1(mode_.table));
  } catch (const Erreur& e) {
    refus = e.description();
    fait = false;
  }
  if (!fait) {
    dialogues_.message(kTitre, QStringLiteral("La ligne n'a pas pu être enregistrée dans la table %1 : %2\n"
                                              "Corrigez-la ou annulez la saisie (Échap).")
                                   .arg(QString::fromLatin1(mode_.table), refus));
    return false;
  }
  return true;
}

// The base method is called by its full name here and in the two overrides below; an unqualified
// call would come back to the override without end.
bool ModeleTablePartab::updateRowInTable(int row, const QSqlRecord& values) {
  return ecrire([&] { return QSqlTableModel::updateRowInTable(row, agesNuls(values)); });
}

bool ModeleTablePartab::insertRowIntoTable(const QSqlRecord& values) {
  return ecrire([&] { return QSqlTableModel::insertRowIntoTable(agesNuls(values)); });
}

bool ModeleTablePartab::deleteRowFromTable(int row) {
  return ecrire([&] { return QSqlTableModel::deleteRowFromTable(row); });
}

}  // namespace velorand::settings::tables
