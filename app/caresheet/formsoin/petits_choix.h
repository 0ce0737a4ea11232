#pragma once
// The logic of two small choices over the care sheet: the replaced
// practitioner (choixremplace) and the payment mode that replaces "to be
// chosen later" at the save (choixmodereg).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

namespace velorand {

namespace data {
class BasesDonnees;
}

// One replacement row of table remplacant as the choice lists it: its key,
// the replaced practitioner's number and key, his situation, his names
// (empty when table praticien has no such practitioner).
struct Remplacement {
  qint32 ident = 0;
  QString identremplace;
  qint32 situationremplace = 0;
  QString nom, prenom;
};

// The replacements of the substitute's card `identremplacant` in situation
// `situation`, in key order.
QList<Remplacement> ChargerRemplacements(data::BasesDonnees& bases, const QString& identremplacant,
                                         int situation);

// The answer of the choice: the chosen row's key, or this mark when the
// replacement is not to apply (Annuler, or the close box, which counts as
// Annuler).
constexpr qint32 RemplacementAnnule = -99;

// The payment mode of the list (its item data, the mode's ident) can stand
// for the one "to be chosen later" (ident 10): an entry is selected and it is
// not that mode.
bool ModeReglementChoisi(const QList<QVariant>& identifiants, int index);

// The tooth chart (Formdent): the caption of tooth label `index` (0 to 51),
// the tooth's two-digit ISO 3950 number; empty outside.
QString NumeroDent(int index);

// The CCAM detail's field viewer (CCAMdetailChamp): its window title from the
// field's label (each carriage return and each line feed a blank), and the
// value as its box shows it (each carriage return and each line feed a line
// break of its own).
QString TitreChampCCAM(const QString& champ);
QString ValeurChampCCAM(const QString& valeur);

}  // namespace velorand
