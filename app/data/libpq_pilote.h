#pragma once
// libpq on the connection Qt's PostgreSQL driver opened: its handle, the
// driver's leftovers dropped, and values sent as parameters the way the
// server reads the driver's written values (libpq_pilote.cpp). Shared by
// the kept statements on libpq's interface and the reads taken ahead.

#include <QString>
#include <QVariant>

#include <libpq-fe.h>

#include <string>

class QSqlDriver;

namespace velorand::data {

// libpq's handle of the driver's open connection; none when it is not open.
PGconn* connexionPostgres(const QSqlDriver* driver);

// What the driver's last statement left unread on the connection (its end,
// or rows no caller read) is dropped, as the driver drops it before each
// statement it sends: a query of the driver still reading them finds no
// more, as it would after the driver's next statement.
void finirPilote(PGconn* c);

// The driver's numbering of the marks: ? outside quotes becomes $1, $2...
QString marquesNumerotees(const QString& sql);

// A value as a text parameter of type `type`, when the server reads it as it
// reads the driver's written value: a text or a date (quoted, read by the
// type's input function either way), an integer into a number or text type,
// a finite double into a number type. Its text, ended by a zero, is added to
// tampon and its place given in decalage (-1: Null); false for any other
// value, which then goes the driver's way.
bool parametrePostgres(const QVariant& v, Oid type, std::string& tampon, qsizetype& decalage);

// A double of at most two decimals below 10 000 in size, written as Qt
// writes it (QVariant::toString: the shortest text, here never with an
// exponent); false for any other value.
bool centiemesSimples(double d, std::string& tampon);

}  // namespace velorand::data
