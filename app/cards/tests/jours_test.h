#pragma once
// A date written "dd/mm/yyyy" in the tests' tables.

#include <QDate>
#include <QString>

inline QDate jour(const char* t) { return QDate::fromString(QString::fromLatin1(t), QStringLiteral("dd/MM/yyyy")); }
