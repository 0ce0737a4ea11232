#pragma once
// The default values a patient typed by hand receives (fdefpat "Valeurs par
// défaut patient"): section defpatient1 of the main INI, read with their
// defaults and shown as the dialog's boxes show them, written back as typed.
// The patient form's "Défaut" button reads the same values.

#include <QString>

namespace velorand {
class Dialogues;
}  // namespace velorand

namespace velorand::caresheet {

struct DefautsPatient {
  QString regime, caisse, centre, gestion, qualite, cp, ville;  // Text1 to Text7
  bool operator==(const DefautsPatient&) const = default;
};

// The boxes' texts from the file: numbers with their leading zeros (01, 999,
// 9999, 00), a value that does not start with digits as 0.
DefautsPatient LireDefautsPatient(const QString& fichierini);

// "&OK": the seven texts written as typed. False, after saying which file
// could not be written, when a write failed.
bool EcrireDefautsPatient(const QString& fichierini, const DefautsPatient& valeurs, Dialogues& dialogues);

}  // namespace velorand::caresheet
