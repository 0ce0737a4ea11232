// libpq on the driver's connection (libpq_pilote.h); the parameters are
// tested against the driver's written values in tests/test_execution_postgres.cpp.
#include "data/libpq_pilote.h"

#include "data/valeurs_liees.h"

#include <QDate>
#include <QSqlDriver>

#include <charconv>
#include <cmath>
#include <limits>

namespace velorand::data {

PGconn* connexionPostgres(const QSqlDriver* d) {
  if (!d || !d->isOpen() || d->isOpenError()) return nullptr;
  const QVariant h = d->handle();
  // The driver's handle, named by libpq's struct (pg_conn) or its typedef.
  if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
    return nullptr;
  return *static_cast<PGconn* const*>(h.constData());
}

void finirPilote(PGconn* c) {
  if (PQtransactionStatus(c) != PQTRANS_ACTIVE) return;
  while (PGresult* r = PQgetResult(c)) PQclear(r);
}

QString marquesNumerotees(const QString& sql) {
  QString texte;
  texte.reserve(sql.size() + sql.size() / 4);
  QChar fermante;
  int n = 0;
  for (const QChar c : sql) {
    if (!fermante.isNull()) {
      if (c == fermante) fermante = QChar();
      texte += c;
    } else if (c == u'?') {
      texte += u'$' + QString::number(++n);
    } else {
      if (c == u'\'' || c == u'"' || c == u'`') fermante = c;
      texte += c;
    }
  }
  return texte;
}

bool parametrePostgres(const QVariant& v, Oid type, std::string& tampon, qsizetype& decalage) {
  constexpr Oid kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kFloat4 = 700, kFloat8 = 701, kBpchar = 1042,
                kVarchar = 1043, kNumeric = 1700;
  if (nulleSelonPilote(v)) {
    decalage = -1;
    return true;
  }
  decalage = qsizetype(tampon.size());
  const bool nombre = type == kInt2 || type == kInt4 || type == kInt8 || type == kNumeric || type == kFloat4 ||
                      type == kFloat8;
  const int genre = v.metaType().id();
  switch (genre) {
    case QMetaType::QString: {
      const QString& s = *static_cast<const QString*>(v.constData());
      // As the driver's text is encoded (QString::toUtf8, which writes a
      // lone surrogate as '?'); an ASCII text byte for byte. A zero
      // character cannot go as a parameter.
      const std::size_t n = std::size_t(s.size());
      tampon.resize(std::size_t(decalage) + n + 1);
      char* __restrict o = tampon.data() + decalage;
      const char16_t* __restrict u = reinterpret_cast<const char16_t*>(s.constData());
      // Copied and checked in one pass without a branch, which the
      // compiler runs on several characters at once.
      unsigned hors = 0;
      for (std::size_t k = 0; k < n; ++k) {
        hors |= unsigned(char16_t(u[k] - 1u) >= 0x7fu);
        o[k] = char(u[k]);
      }
      if (hors) {
        tampon.resize(std::size_t(decalage));
        if (s.contains(QChar(0))) return false;
        const QByteArray utf8 = s.toUtf8();
        tampon.append(utf8.constData(), std::size_t(utf8.size()));
        tampon += '\0';
      }
      return true;
    }
    case QMetaType::QDate: {
      // yyyy-MM-dd, as Qt::ISODate writes the years 1 to 9999.
      const QDate d = *static_cast<const QDate*>(v.constData());
      int an = 0, mois = 0, jour = 0;
      d.getDate(&an, &mois, &jour);
      if (an < 1 || an > 9999) {
        tampon += d.toString(Qt::ISODate).toLatin1().toStdString();
        break;
      }
      char t[11] = {char('0' + an / 1000), char('0' + an / 100 % 10), char('0' + an / 10 % 10), char('0' + an % 10),
                    '-', char('0' + mois / 10), char('0' + mois % 10), '-', char('0' + jour / 10),
                    char('0' + jour % 10), '\0'};
      tampon.append(t, 11);
      return true;
    }
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULongLong: {
      if (!nombre && type != kText && type != kVarchar && type != kBpchar) return false;
      const void* x = v.constData();
      qint64 n = 0;
      quint64 u = 0;
      bool nonSigne = false;
      switch (genre) {
        case QMetaType::Int: n = *static_cast<const int*>(x); break;
        case QMetaType::Short: n = *static_cast<const short*>(x); break;
        case QMetaType::LongLong: n = *static_cast<const qlonglong*>(x); break;
        case QMetaType::UInt: n = *static_cast<const uint*>(x); break;
        case QMetaType::UShort: n = *static_cast<const ushort*>(x); break;
        default:
          u = *static_cast<const qulonglong*>(x);
          nonSigne = u > quint64(std::numeric_limits<qint64>::max());
          n = qint64(u);
          break;
      }
      // Out of an integer type's range the two are refused with other
      // words: such a value goes the driver's way.
      if (nonSigne && (type == kInt2 || type == kInt4 || type == kInt8)) return false;
      if ((type == kInt2 && (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())) ||
          (type == kInt4 && (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())))
        return false;
      char t[24];
      const auto r = nonSigne ? std::to_chars(t, t + sizeof t - 1, u) : std::to_chars(t, t + sizeof t - 1, n);
      *r.ptr = '\0';
      tampon.append(t, std::size_t(r.ptr - t) + 1);
      return true;
    }
    case QMetaType::Double:
    {
      const double d = *static_cast<const double*>(v.constData());
      if (!nombre || type == kInt2 || type == kInt4 || type == kInt8 || !qIsFinite(d)) return false;
      // The amounts of a sheet written by hand; other values by Qt.
      if (centiemesSimples(d, tampon)) return true;
      tampon += v.toString().toLatin1().toStdString();
      break;
    }
    default: return false;
  }
  tampon += '\0';
  return true;
}

bool centiemesSimples(double d, std::string& tampon) {
  if (!(d > -10000.0 && d < 10000.0)) return false;
  const double c = d * 100.0;
  const long long k = std::llround(c);
  if (double(k) / 100.0 != d) return false;
  const unsigned long long a = k < 0 ? 0ULL - (unsigned long long)(k) : (unsigned long long)(k);
  char t[16];
  char* o = t;
  if (k < 0) *o++ = '-';
  o = std::to_chars(o, t + sizeof t, a / 100).ptr;
  const unsigned f = unsigned(a % 100);
  if (f != 0) {
    *o++ = '.';
    *o++ = char('0' + f / 10);
    if (f % 10 != 0) *o++ = char('0' + f % 10);
  }
  *o++ = '\0';
  tampon.append(t, std::size_t(o - t));
  return true;
}

}  // namespace velorand::data
