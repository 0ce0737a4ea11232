#pragma once
// The date at which an act's rights are read, from the act, prescription and
// sheet dates, the practitioner's category and whether the act is one of a
// series.

#include <QDate>
#include <QString>

namespace velorand::cards::rights {

// The rights date of an act. 1, or -3 when the date it needs is not a valid
// date; dateDroits is written only for categories R, A and H.
int ChoisirDateDroits(const QString& dateActe, const QString& datePrescription, const QDate& dateFeuille,
                      const QString& categorie, int specialite, bool pasEnSerie, const QDate& dateDernierActe,
                      QDate& dateDroits, int regime, bool feuilledentaire);

// The same with the act's date already read (the date its text reads as).
int ChoisirDateDroits(const QDate& dateActe, const QString& datePrescription, const QDate& dateFeuille,
                      const QString& categorie, int specialite, bool pasEnSerie, const QDate& dateDernierActe,
                      QDate& dateDroits, int regime, bool feuilledentaire);

}  // namespace velorand::cards::rights
