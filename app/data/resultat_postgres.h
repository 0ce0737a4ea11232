#pragma once
// On PostgreSQL a kept statement that returns no row (the save's units) runs
// on libpq's own interface: Qt's driver, at each run, names every value
// bound (":N") and writes each into the text of an EXECUTE statement that
// the server parses again, as much processor time as the rest of the save's
// store. Sent as parameters, the values reach the same input function of
// each parameter's type that the driver's quoted texts reach; a value the
// server would read otherwise when written (a date and time, a boolean,
// bytes, a double outside a number column...) makes the run go the driver's
// way, through the driver, on the same prepared statement. Errors carry the
// driver's texts and codes.

#include "data/bases.h"
#include "data/valeurs_liees.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <QCoreApplication>

#include <libpq-fe.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace velorand::data {

// A double of at most two decimals below 10 000 in size, written as Qt
// writes it (QVariant::toString: the shortest text, here never with an
// exponent); false for any other value.
bool centiemesSimples(double d, std::string& tampon);

class ResultatPostgres final : public QSqlResult {
 public:
  explicit ResultatPostgres(const QSqlDriver* driver) : QSqlResult(driver) {}
  ~ResultatPostgres() override { liberer(); }

  // Prepares sql on the server when it returns no row and the connection
  // is idle (outside any transaction: a refusal leaves nothing to undo);
  // false otherwise, nothing left on the server.
  bool preparerSansLignes(const QString& sql) { return preparer(sql, false); }

  // The same for a read whose rows lireLignes gives (the reads taken ahead).
  bool preparer(const QString& sql, bool avecLignes) {
    liberer();
    PGconn* c = connexion();
    if (!c) return false;
    finirPilote(c);
    if (PQtransactionStatus(c) != PQTRANS_IDLE) return false;
    static std::atomic<quint64> compteur{0};
    const QByteArray nom = "velorand_pq_" + QByteArray::number(++compteur, 16);
    PGresult* r = PQprepare(c, nom.constData(), marquesNumerotees(sql).toUtf8().constData(), 0, nullptr);
    const bool prepare = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!prepare) return false;
    nom_ = nom;
    conn_ = c;
    pid_ = PQbackendPID(c);
    r = PQdescribePrepared(c, nom_.constData());
    const bool sansLignes = PQresultStatus(r) == PGRES_COMMAND_OK && (avecLignes || PQnfields(r) == 0);
    types_.clear();
    for (int i = 0; sansLignes && i < PQnparams(r); ++i) types_.push_back(PQparamtype(r, i));
    PQclear(r);
    if (!sansLignes) {
      liberer();
      return false;
    }
    QSqlResult::setQuery(sql);
    return true;
  }

  bool lancer(const QVariantList& valeurs) {
    debuter();
    PGconn* c = connexion();
    if (!parametresPrets(c, valeurs)) return parLeTexte(valeurs);
    PGresult* r = PQexecPrepared(c, nom_.constData(), int(valeurs.size()), pointeurs_.data(), nullptr, nullptr, 0);
    return conclure(r, c);
  }

  // The rows of a read prepared with preparer(sql, true), its values as
  // parameters, every row at once (PQclear is the caller's); none when a
  // value cannot go as one or the run failed: the caller then runs it the
  // driver's way, which meets the failure and says it.
  // parametres: false when a value could not go as one.
  PGresult* lireLignes(const QVariantList& valeurs, bool& parametres) {
    PGconn* c = connexion();
    parametres = parametresPrets(c, valeurs);
    if (!parametres) return nullptr;
    PGresult* r = PQexecPrepared(c, nom_.constData(), int(valeurs.size()), pointeurs_.data(), nullptr, nullptr, 0);
    if (PQresultStatus(r) == PGRES_TUPLES_OK) return r;
    PQclear(r);
    return nullptr;
  }

  bool enEchec() const { return enEchec_; }
  const QSqlDriver* pilote() const { return driver(); }
  // Prepared on the driver's connection as it is now (not on one since lost).
  bool surConnexion() const { return memeConnexion(connexion()); }

 protected:
  void setLastError(const QSqlError& e) override {
    enEchec_ = e.isValid();
    QSqlResult::setLastError(e);
  }
  QVariant data(int i) override { return interne_ ? interne_->value(i) : QVariant(); }
  bool isNull(int i) override { return interne_ ? interne_->isNull(i) : true; }
  bool reset(const QString& sql) override {
    liberer();
    debuter();
    interne_ = requeteDuPilote();
    return suivre(interne_->exec(sql));
  }
  bool prepare(const QString& sql) override {
    debuter();
    if (preparerSansLignes(sql)) return true;
    // Prepared by the driver, which runs it from then on.
    interne_ = requeteDuPilote();
    const bool ok = interne_->prepare(sql);
    if (!ok) setLastError(interne_->lastError());
    preparePilote_ = ok;
    return ok;
  }
  bool exec() override {
    if (!preparePilote_ || !interne_) return lancer(boundValues());
    const QList<QVariant>& valeurs = boundValues();
    for (qsizetype i = 0; i < valeurs.size(); ++i) interne_->bindValue(int(i), valeurs[i]);
    return suivre(interne_->exec());
  }
  bool fetchNext() override {
    if (interne_) return suivre(interne_->next());
    if (at() + 1 >= lignes_) return false;
    setAt(at() + 1);
    return true;
  }
  bool fetchFirst() override {
    if (at() != QSql::BeforeFirstRow) return false;
    return fetchNext();
  }
  bool fetch(int i) override {
    if (!isActive() || i < 0) return false;
    while (at() < i)
      if (!fetchNext()) return false;
    return at() == i;
  }
  bool fetchLast() override {
    if (!isActive()) return false;
    int i = at();
    if (i == QSql::AfterLastRow) return false;
    if (i == QSql::BeforeFirstRow) i = 0;
    while (fetchNext()) ++i;
    setAt(i);
    return true;
  }
  int size() override { return interne_ ? interne_->size() : -1; }
  int numRowsAffected() override { return interne_ ? interne_->numRowsAffected() : lignesTouchees_; }
  QSqlRecord record() const override { return interne_ ? interne_->record() : QSqlRecord(); }
  // As the driver answers (a server from 8.1 on): the session's last number taken.
  QVariant lastInsertId() const override {
    if (interne_) return interne_->lastInsertId();
    QSqlQuery q(driver()->createResult());
    if (q.exec(QStringLiteral("SELECT lastval();")) && q.next()) return q.value(0);
    return QVariant();
  }

 private:
  PGconn* connexion() const {
    const QSqlDriver* d = driver();
    if (!d || !d->isOpen() || d->isOpenError()) return nullptr;
    const QVariant h = d->handle();
    // The driver's handle, named by libpq's struct (pg_conn) or its typedef.
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
      return nullptr;
    return *static_cast<PGconn* const*>(h.constData());
  }

  // The connection it was prepared on. A connection opened again after a
  // loss may get the old one's address: its server process tells them apart.
  bool memeConnexion(PGconn* c) const { return c && c == conn_ && PQbackendPID(c) == pid_; }

  // The values as parameters, in tampon_ and pointeurs_, when each can go as one.
  bool parametresPrets(PGconn* c, const QVariantList& valeurs) {
    if (c) finirPilote(c);
    // A connection gone: the driver's way, which finds it as it does.
    bool parametres = memeConnexion(c) && !nom_.isEmpty() && valeurs.size() == qsizetype(types_.size()) &&
                      PQtransactionStatus(c) != PQTRANS_UNKNOWN;
    // The values' texts end to end in one buffer, each ended by a zero; its
    // room kept from run to run.
    tampon_.clear();
    const std::size_t n = std::size_t(valeurs.size());
    decalages_.resize(n);
    for (std::size_t i = 0; parametres && i < n; ++i)
      parametres = parametre(valeurs[qsizetype(i)], types_[i], tampon_, decalages_[i]);
    pointeurs_.resize(n);
    for (std::size_t i = 0; parametres && i < n; ++i)
      pointeurs_[i] = decalages_[i] < 0 ? nullptr : tampon_.data() + decalages_[i];
    return parametres;
  }

  // What the driver's last statement left unread on the connection (its
  // end, or rows no caller read) is dropped, as the driver drops it before
  // each statement it sends: a query of the driver still reading them finds
  // no more, as it would after the driver's next statement.
  static void finirPilote(PGconn* c) {
    if (PQtransactionStatus(c) != PQTRANS_ACTIVE) return;
    while (PGresult* r = PQgetResult(c)) PQclear(r);
  }

  std::unique_ptr<QSqlQuery> requeteDuPilote() const {
    auto q = std::make_unique<QSqlQuery>(driver()->createResult());
    q->setForwardOnly(true);
    return q;
  }

  void debuter() {
    if (enEchec_) setLastError(QSqlError());
    interne_.reset();
    preparePilote_ = false;
    lignes_ = 0;
    lignesTouchees_ = 0;
    setAt(QSql::BeforeFirstRow);
    setActive(false);
    setSelect(false);
  }

  // The state of the driver's query that ran for this one.
  bool suivre(bool ok) {
    setSelect(interne_->isSelect());
    setActive(interne_->isActive());
    setAt(interne_->at());
    if (!ok) setLastError(interne_->lastError());
    return ok;
  }

  // The driver's way: the values written into EXECUTE's text as the
  // driver writes them, sent by the driver (which ends any run of its own
  // still under way on the connection, as it does before each statement).
  bool parLeTexte(const QVariantList& valeurs) {
    QString texte = QStringLiteral("EXECUTE ") + QString::fromLatin1(nom_);
    if (!valeurs.isEmpty()) {
      texte += QStringLiteral(" (");
      for (qsizetype i = 0; i < valeurs.size(); ++i) {
        const QVariant& v = valeurs[i];
        QSqlField champ(QString(), v.metaType());
        if (!nulleSelonPilote(v)) champ.setValue(v);
        if (i > 0) texte += QStringLiteral(", ");
        texte += driver()->formatValue(champ);
      }
      texte += u')';
    }
    interne_ = requeteDuPilote();
    return suivre(interne_->exec(texte));
  }

  bool conclure(PGresult* r, PGconn* c) {
    if (!r) {
      setLastError(QSqlError(QStringLiteral("QPSQL: ") +
                                 QCoreApplication::translate("QPSQLResult", "Unable to send query"),
                             QString::fromUtf8(PQerrorMessage(c)), QSqlError::StatementError));
      return false;
    }
    const ExecStatusType etat = PQresultStatus(r);
    if (etat == PGRES_COMMAND_OK || etat == PGRES_TUPLES_OK) {
      const char* touchees = PQcmdTuples(r);
      lignesTouchees_ = QByteArray::fromRawData(touchees, qstrlen(touchees)).toInt();
      lignes_ = etat == PGRES_TUPLES_OK ? PQntuples(r) : 0;
      PQclear(r);
      setSelect(etat == PGRES_TUPLES_OK);
      setActive(true);
      return true;
    }
    const QString code = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
    PQclear(r);
    setLastError(QSqlError(QStringLiteral("QPSQL: ") +
                               QCoreApplication::translate("QPSQLResult", "Unable to create query"),
                           QString::fromUtf8(PQerrorMessage(c)) + QStringLiteral("(%1)").arg(code),
                           QSqlError::StatementError, code));
    return false;
  }

  // The prepared statement goes with its query, through the driver; on a
  // connection opened again it went with the old one.
  void liberer() {
    if (nom_.isEmpty()) return;
    const QByteArray nom = std::exchange(nom_, QByteArray());
    if (memeConnexion(connexion())) requeteDuPilote()->exec(QStringLiteral("DEALLOCATE ") + QString::fromLatin1(nom));
    conn_ = nullptr;
  }

  // The driver's numbering of the marks: ? outside quotes becomes $1, $2...
  static QString marquesNumerotees(const QString& sql) {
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

  // A value as a parameter of type `type`, when the server reads it as it
  // reads the driver's written value: a text or a date (quoted, read by the
  // type's input function either way), an integer into a number or text
  // type, a finite double into a number type. Its text is added to tampon,
  // its place given in decalage (-1: Null).
  static bool parametre(const QVariant& v, Oid type, std::string& tampon, qsizetype& decalage) {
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

  QByteArray nom_;            // of the statement prepared on the server
  PGconn* conn_ = nullptr;    // the connection it was prepared on
  int pid_ = 0;               // its server process
  std::vector<Oid> types_;    // of its parameters
  std::string tampon_;                 // the run's parameters, end to end
  std::vector<qsizetype> decalages_;   // each one's place in tampon_; -1: Null
  std::vector<const char*> pointeurs_;
  std::unique_ptr<QSqlQuery> interne_;  // the driver's query that ran for this one, if one did
  bool preparePilote_ = false;          // interne_ holds the statement, prepared by the driver
  int lignes_ = 0;
  int lignesTouchees_ = 0;
  bool enEchec_ = false;  // lastError().isValid()
};

// A kept query over a statement returning no row, prepared on libpq's own
// interface; none when the statement returns rows, the connection is in a
// transaction or the server refuses it (the driver then prepares it and says why).
std::unique_ptr<QSqlQuery> requetePostgres(const QSqlDatabase& db, const QString& sql);
ResultatPostgres* resultatPostgres(QSqlQuery& q);

}  // namespace velorand::data
