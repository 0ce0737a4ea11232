#pragma once
// The report of a saved care sheet to the patient's medical file kept by the
// practice-management program Orvomed: its acts and total appended to the
// patient's consultation row of the day. That program's database is an
// SQLite file named by [path] mdb of its settings file (the practitioner's
// chefini); its patient table is matched by name, first name and birth date
// (or the patient open in that program), names compared without case and
// with accents tolerated, in code.

#include "common/montant.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace velorand {
struct ContexteApplication;
struct EspaceTravail;
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::payments::rapport {

struct FeuilleAReporter {
  QString nom, prenom;   // as on the card
  QString naissance;     // yyyymmdd as on the card
  QStringList actes;     // the typed act lines, in order
  Montant total;
  QDate aujourdhui;
};

enum class Rapport {
  Reporte,     // the consultation row received the sheet
  RienAFaire,  // a link, the patient or today's row is missing: nothing written
};

// The report itself. A failure of the practice database (locked, damaged,
// not a database) raises Erreur naming it; nothing is half written.
// `attenteVerrou`: how long a lock held by the other program is waited for.
Rapport ReporterActes(data::BasesDonnees& bd, const EspaceTravail& espace, qint32 idps, const FeuilleAReporter& feuille,
                      int attenteVerrouMs = 2000);

// Whether a name of the practice database matches the one read from the
// card: case-blind, any character but a letter, a digit, "é" or "è" matching
// any one character, "e" and "c" matching their accented forms.
bool NomCorrespond(const QString& carte, const QString& dossier);

// ReporterActesDossierPatient for the sheet just saved: never raises; a
// failure is said in French, naming the practice database. Nothing is
// reported for a beneficiary without card identity. True when reported.
bool ReporterActesDossierPatient(ContexteApplication& ctx, int attenteVerrouMs = 2000);

}  // namespace velorand::payments::rapport
