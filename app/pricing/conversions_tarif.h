#pragma once
// Conversions the pricing makes for every act, done without a text in
// between where the result is provably the same.

#include <QDate>
#include <QString>

namespace velorand::pricing {

// A date as "dd/MM/yyyy" (QDate::toString's text), written by hand for the
// years of four digits.
inline QString TexteJourMoisAnnee(const QDate& date) {
  if (!date.isValid() || date.year() < 1000 || date.year() > 9999) return date.toString(QStringLiteral("dd/MM/yyyy"));
  int a = 0, m = 0, j = 0;
  date.getDate(&a, &m, &j);
  const char16_t t[10] = {char16_t(u'0' + j / 10), char16_t(u'0' + j % 10), u'/',
                          char16_t(u'0' + m / 10), char16_t(u'0' + m % 10), u'/',
                          char16_t(u'0' + a / 1000), char16_t(u'0' + a / 100 % 10),
                          char16_t(u'0' + a / 10 % 10), char16_t(u'0' + a % 10)};
  return QString(reinterpret_cast<const QChar*>(t), 10);
}

}  // namespace velorand::pricing
