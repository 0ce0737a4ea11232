#pragma once
// Conversions the pricing makes for every act, done without a text in
// between where the result is provably the same.

#include "common/montant.h"

#include <QDate>
#include <QString>

namespace velorand::pricing {

// The double a decimal's text reads back as (Decimal::versDouble). With the
// mantissa and the power of ten both exact in a double, the one division is
// correctly rounded as the text's reading is; other values go by the text.
inline double DecimalEnDouble(const Decimal& d) {
  static constexpr double puissances[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr qint64 exact = qint64(1) << 53;
  const qint64 m = d.mantisse();
  const int e = d.echelle();
  if (m > -exact && m < exact && e >= 0 && e <= 22) return static_cast<double>(m) / puissances[e];
  return d.versDouble();
}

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
