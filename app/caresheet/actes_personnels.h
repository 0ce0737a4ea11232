#pragma once
// What depends on the speciality of the practitioner situation that became
// current (after a login, a card reading, a situation choice): the prices of
// the night, holiday and emergency supplements, the optional check of the
// personal tariffs against the NGAP tariffs, the personal act list shown on
// the care sheet, the numeric act codes of the speciality and the biology
// menu entry.

#include <QDate>
#include <QString>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::caresheet {

// The speciality as the personal tariffs write it: "01" gives "1"; a text
// that is not a number is kept as it is (trimmed).
QString SpecialiteSansZeros(const QString& specialite);

// Formats of the list ("#######0.00") and of the tariff question ("####.00"),
// with the decimal comma.
QString FormatPrixListe(double prix);
QString FormatPrixQuestion(double prix);

// Loads everything above for the current situation of ctx.cartes into
// ctx.feuille; questions go through ctx.dialogues. Raises Erreur without a
// current situation or on a database error. The speciality's tariff base
// is opened (data::OuvrirBaseTarifsSpecialite) and gives the numeric-codes flag. When a personal price is
// updated, the act-string parser's rows loaded for the speciality are read again.
void ChargeActesPersonnels(ContexteApplication& ctx, const QDate& aujourdhui = QDate::currentDate());

}  // namespace velorand::caresheet
