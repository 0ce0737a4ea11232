// The statements kept on a SQLite connection, on SQLite's own interface
// (resultat_sqlite.h); tested against Qt's driver in tests/test_execution_sqlite.cpp.
#include "data/resultat_sqlite.h"

#include "data/valeurs_liees.h"

#include <QSqlDriver>
#include <QSqlField>

namespace velorand::data {

// Runs prepared statements straight on SQLite's C interface behind Qt's QSqlResult. prepare
// compiles the text; lancer binds the values and already takes the first step; fetchNext hands out
// that first row, then steps on through avancer, which has lire copy each row into ligne_ for
// data. record builds its columns from the declared types and the types seen in the first row. The
// results on one connection share a registry: finaliserTout ends all their statements and clears
// the connection, after which prepare fails and a run finds no statement.
void RegistreSQLite::finaliserTout() {
  // finaliser does not touch vivants, so the set can be walked while its statements end.
  for (ResultatSQLite* r : vivants) r->finaliser();
  connexion = nullptr;
}

ResultatSQLite::ResultatSQLite(const QSqlDriver* driver, std::shared_ptr<RegistreSQLite> registre)
    : ResultatNatif(driver), registre_(std::move(registre)) {
  // The registry holds a bare pointer, so the destructor must take it out again.
  registre_->vivants.insert(this);
}

// Leaves the registry first, so that finaliserTout cannot reach a destroyed result. The statement
// ends here in the body, while the values and the buffer bound in place still exist.
ResultatSQLite::~ResultatSQLite() {
  registre_->vivants.erase(this);
  finaliser();
}

bool ResultatSQLite::lancer(const QVariantList& valeurs) {
  ligne_.clear();
  premiereEnAttente_ = false;
  premiere_ = false;
  fin_ = false;
  typesPremiere_.clear();
  enregistrement_.reset();
  if (enEchec()) setLastError(QSqlError());
  colonnes_ = stmt_ ? sqlite3_column_count(stmt_) : 0;
  if (descriptions_.size() != std::size_t(colonnes_)) descriptions_.clear();
  if (!stmt_) {
    // An empty text: the driver reports no query (or the count of values).
    if (!valeurs.isEmpty()) return echecNombre();
    return echecSansInstruction();
  }
  int res = sqlite3_reset(stmt_);
  if (res != SQLITE_OK) {
    setLastError(erreur(QStringLiteral("Unable to reset statement"), QSqlError::StatementError, res));
    finaliser();
    return false;
  }
  // A reset keeps the bindings of the run before, so a shorter list would run with old values.
  // Checked before valeurs_ is replaced, as those bindings still point into it.
  if (sqlite3_bind_parameter_count(stmt_) != valeurs.size()) return echecNombre();
  // Texts and byte arrays are bound in place: the values are kept until
  // the next run, as the driver keeps its bound values.
  // (Read through a const list: shared with the caller's, not copied.)
  valeurs_ = valeurs;
  // Counts the UTF-16 units of every text, ASCII or not: "abc" and "é" ask for 4 bytes. That is
  // enough, as lier writes one byte per unit.
  qsizetype caracteres = 0;
  for (const QVariant& v : std::as_const(valeurs_))
    if (v.userType() == QMetaType::QString) caracteres += static_cast<const QString*>(v.constData())->size();
  // Sized before any text is bound: the buffer does not move under them.
  if (octets_.size() < caracteres) octets_.resize(caracteres);
  curseur_ = octets_.data();
  for (int i = 0; i < valeurs_.size(); ++i) {
    res = lier(i + 1, std::as_const(valeurs_)[i]);
    if (res != SQLITE_OK) {
      setLastError(erreur(QStringLiteral("Unable to bind parameters"), QSqlError::StatementError, res));
      // With the statement gone, later runs fail until prepare is called again.
      finaliser();
      return false;
    }
  }
  // SQLite does the work in the step: without it an INSERT would not have run on return, nor its
  // failure be known. The outcome waits in premiere_ for fetchNext.
  premiere_ = avancer(true);
  premiereEnAttente_ = true;
  // avancer answers false both for no row and for an error; only the error makes the run fail.
  if (enEchec()) {
    setSelect(false);
    setActive(false);
    return false;
  }
  setSelect(colonnes_ > 0);
  setActive(true);
  return true;
}

// Clearing stmt_ lets the failure paths, prepare, the registry and the destructor each call this
// without ending a statement twice.
void ResultatSQLite::finaliser() {
  if (!stmt_) return;
  sqlite3_finalize(stmt_);
  stmt_ = nullptr;
}

QVariant ResultatSQLite::data(int i) {
  // ligne_ holds the first row as soon as lancer returns; the negative positions (before the first
  // row, after the last) keep it hidden until fetchNext moves onto it.
  if (i < 0 || i >= ligne_.size() || at() < 0) return QVariant();
  return ligne_[i];
}

bool ResultatSQLite::prepare(const QString& sql) {
  if (!driver() || !driver()->isOpen() || driver()->isOpenError()) return false;
  finaliser();
  ligne_.clear();
  typesPremiere_.clear();
  enregistrement_.reset();
  descriptions_.clear();
  colonnes_ = 0;
  premiereEnAttente_ = false;
  fin_ = false;
  setAt(QSql::BeforeFirstRow);
  setActive(false);
  setSelect(false);
  const void* reste = nullptr;
  // In bytes, closing zero included: "SELECT 1" gives (8 + 1) * 2 = 18.
  const auto taille = int((sql.size() + 1) * sizeof(QChar));
  if (!registre_->connexion) return false;
  // The persistent flag tells SQLite that the statement will be kept and run many times.
  const int res = sqlite3_prepare16_v3(registre_->connexion, sql.constData(), taille, SQLITE_PREPARE_PERSISTENT,
                                       &stmt_, &reste);
  if (res != SQLITE_OK) {
    setLastError(erreur(QStringLiteral("Unable to execute statement"), QSqlError::StatementError, res));
    finaliser();
    return false;
  }
  // SQLite compiles only the first statement and points reste past it. "SELECT 1; " leaves a blank
  // and passes; "SELECT 1; SELECT 2" is refused, and so is a comment after the semicolon.
  if (reste && !QString(reinterpret_cast<const QChar*>(reste)).trimmed().isEmpty()) {
    setLastError(erreur(QStringLiteral("Unable to execute multiple statements at a time"),
                        QSqlError::StatementError, SQLITE_MISUSE));
    finaliser();
    return false;
  }
  // A blank text compiles without error to no statement: prepare succeeds and lancer reports the
  // failure.
  colonnes_ = stmt_ ? sqlite3_column_count(stmt_) : 0;
  preparations_ = 0;
  return true;
}

bool ResultatSQLite::fetchNext() {
  // avancer resets the statement at its end, so one more step would run it again from the start;
  // fin_ prevents that.
  if (fin_) return false;
  if (premiereEnAttente_) {
    premiereEnAttente_ = false;
    if (!premiere_) {
      fin_ = true;
      return false;
    }
  } else if (!avancer(false)) {
    fin_ = true;
    return false;
  }
  setAt(at() + 1);
  return true;
}

// Rows only go forward, so each one left is read and the last kept. From before the first of three
// rows, i goes from -1 to 2, and the position is put back there from AfterLastRow.
bool ResultatSQLite::fetchLast() {
  if (fin_) return false;
  int i = at();
  QVariantList derniere;
  while (fetchNext()) {
    ++i;
    derniere = ligne_;
  }
  if (at() == QSql::AfterLastRow) {
    ligne_ = derniere;
    setAt(i);
    return true;
  }
  return fetch(i);
}

// SQLite keeps this count per connection, not per statement: read it before another statement
// changes rows.
int ResultatSQLite::numRowsAffected() { return registre_->connexion ? sqlite3_changes(registre_->connexion) : -1; }

QVariant ResultatSQLite::lastInsertId() const {
  if (isActive() && registre_->connexion) {
    // Also the connection's own; 0 means it has inserted no row yet.
    const qint64 id = sqlite3_last_insert_rowid(registre_->connexion);
    if (id) return id;
  }
  return QVariant();
}

QSqlRecord ResultatSQLite::record() const {
  // Kept at two levels: enregistrement_ for this run, decrit_ across runs. An emptied
  // descriptions_ forces a new description even when the types match.
  if (!isActive() || !isSelect()) return QSqlRecord();
  if (!enregistrement_) {
    // The same first row's types as a run before: the same description.
    if (!descriptions_.empty() && typesDecrits_ == typesPremiere_) {
      enregistrement_ = decrit_;
    } else {
      enregistrement_ = decrire();
      decrit_ = *enregistrement_;
      typesDecrits_ = typesPremiere_;
    }
  }
  return *enregistrement_;
}

void ResultatSQLite::detachFromResultSet() {
  // Ends a read still under way, and the lock it holds, but keeps the statement for the next run.
  if (stmt_) sqlite3_reset(stmt_);
}

// The driver's binding of one value.
int ResultatSQLite::lier(int n, const QVariant& v) {
  if (nulleSelonPilote(v)) return sqlite3_bind_null(stmt_, n);
  switch (v.userType()) {
    case QMetaType::QByteArray: {
      const auto* octets = static_cast<const QByteArray*>(v.constData());
      // SQLITE_STATIC makes no copy: v must be an element of valeurs_, not a passing value.
      return sqlite3_bind_blob(stmt_, n, octets->constData(), int(octets->size()), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool: return sqlite3_bind_int(stmt_, n, v.toInt());
    case QMetaType::Double: return sqlite3_bind_double(stmt_, n, v.toDouble());
    // UInt takes the 64-bit call: 4000000000 does not fit in a signed 32-bit integer.
    case QMetaType::UInt:
    case QMetaType::LongLong: return sqlite3_bind_int64(stmt_, n, v.toLongLong());
    case QMetaType::QString: {
      const auto* texte = static_cast<const QString*>(v.constData());
      // ASCII is the same bytes in UTF-8: bound as such from one buffer,
      // where SQLite would convert the UTF-16 into a new allocation a
      // character at a time. Any other text as the driver binds it.
      const qsizetype taille = texte->size();
      if (taille > 0) {
        const char16_t* source = reinterpret_cast<const char16_t*>(texte->constData());
        char16_t bits = 0;
        for (qsizetype i = 0; i < taille; ++i) {
          bits |= source[i];
          curseur_[i] = static_cast<char>(source[i]);
        }
        // bits gathers every unit's bits: "Az" gives 0x41 | 0x7A = 0x7B and passes, while "é"
        // (0xE9) does not. In that case curseur_ stays put and the next text overwrites the bytes
        // copied.
        if (bits < 0x80) {
          const char* ascii = curseur_;
          curseur_ += taille;
          return sqlite3_bind_text(stmt_, n, ascii, int(taille), SQLITE_STATIC);
        }
      }
      return sqlite3_bind_text16(stmt_, n, texte->unicode(), int(taille * sizeof(QChar)), SQLITE_STATIC);
    }
    default: {
      const QString texte = v.toString();
      // texte dies on return, so SQLite must take its own copy.
      return sqlite3_bind_text16(stmt_, n, texte.unicode(), int(texte.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
  }
}

// One step: the row's values read as the driver reads them; false at the
// end or on an error (set as the driver sets it).
bool ResultatSQLite::avancer(bool premiere) {
  // Reached between two rows when finaliserTout has ended the statement meanwhile.
  if (!stmt_) {
    setLastError(QSqlError(QStringLiteral("Unable to fetch row"), QStringLiteral("No query"), QSqlError::ConnectionError));
    setAt(QSql::AfterLastRow);
    return false;
  }
  int res = sqlite3_step(stmt_);
  if (premiere) {
    // Another connection changed the schema: SQLite prepared the statement
    // again at this step, maybe with other columns.
    const int preparations = sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0);
    // The counter is read without being cleared, hence the comparison with the last one seen.
    // lancer counted the columns before this step, so they are counted again.
    if (preparations != preparations_) {
      preparations_ = preparations;
      colonnes_ = sqlite3_column_count(stmt_);
      descriptions_.clear();
    }
  }
  switch (res) {
    case SQLITE_ROW:
      if (premiere) {
        typesPremiere_.resize(std::size_t(colonnes_));
        // Read before lire, since SQLite no longer guarantees a column's type once its value has
        // been converted.
        for (int i = 0; i < colonnes_; ++i) typesPremiere_[std::size_t(i)] = sqlite3_column_type(stmt_, i);
      }
      lire();
      return true;
    case SQLITE_DONE:
      // -1 is no SQLite type: with no row seen, decrire has only the declared types.
      if (premiere) typesPremiere_.assign(std::size_t(colonnes_), -1);
      setAt(QSql::AfterLastRow);
      sqlite3_reset(stmt_);
      return false;
    case SQLITE_CONSTRAINT:
    case SQLITE_ERROR:
      // The generic code: the reset gives the specific one.
      res = sqlite3_reset(stmt_);
      setLastError(erreur(QStringLiteral("Unable to fetch row"), QSqlError::ConnectionError, res));
      setAt(QSql::AfterLastRow);
      return false;
    default:
      // The message is the connection's latest, so it is taken before the reset.
      setLastError(erreur(QStringLiteral("Unable to fetch row"), QSqlError::ConnectionError, res));
      sqlite3_reset(stmt_);
      setAt(QSql::AfterLastRow);
      return false;
  }
}

// Each value is copied, because SQLite's own buffers do not last beyond the next step.
void ResultatSQLite::lire() {
  ligne_.resize(colonnes_);
  for (int i = 0; i < colonnes_; ++i) {
    QVariant& v = ligne_[i];
    switch (sqlite3_column_type(stmt_, i)) {
      case SQLITE_BLOB:
        v = QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, i)), sqlite3_column_bytes(stmt_, i));
        break;
      case SQLITE_INTEGER: v = qint64(sqlite3_column_int64(stmt_, i)); break;
      case SQLITE_FLOAT:
        // Under the two integer policies a real loses its fraction: 2.7 is read as 2.
        switch (numericalPrecisionPolicy()) {
          case QSql::LowPrecisionInt32: v = sqlite3_column_int(stmt_, i); break;
          case QSql::LowPrecisionInt64: v = qint64(sqlite3_column_int64(stmt_, i)); break;
          default: v = sqlite3_column_double(stmt_, i); break;
        }
        break;
      case SQLITE_NULL: v = QVariant(QMetaType::fromType<QString>()); break;
      default:
        // The length comes from the byte count, 6 / 2 = 3 for "abc", so a zero inside the text
        // does not cut it.
        v = QString(reinterpret_cast<const QChar*>(sqlite3_column_text16(stmt_, i)),
                    sqlite3_column_bytes16(stmt_, i) / qsizetype(sizeof(QChar)));
        break;
    }
  }
}

QSqlRecord ResultatSQLite::decrire() const {
  // Names, tables and declared types do not depend on the values, so they are asked of SQLite once
  // and kept between runs.
  if (descriptions_.empty()) {
    for (int i = 0; i < colonnes_; ++i) {
      Description d;
      d.nom = QString(reinterpret_cast<const QChar*>(sqlite3_column_name16(stmt_, i))).remove(u'"');
      d.table = QString(reinterpret_cast<const QChar*>(sqlite3_column_table_name16(stmt_, i))).remove(u'"');
      const QString declare(reinterpret_cast<const QChar*>(sqlite3_column_decltype16(stmt_, i)));
      if (!declare.isEmpty()) d.type = typeDeclare(declare);
      descriptions_.push_back(std::move(d));
    }
  }
  QSqlRecord r;
  for (int i = 0; i < colonnes_; ++i) {
    const Description& d = descriptions_[std::size_t(i)];
    const int stp = std::size_t(i) < typesPremiere_.size() ? typesPremiere_[std::size_t(i)] : -1;
    int type = d.type;
    // An expression such as count(*) has no declared type, so the first row's value decides. A
    // declared type wins over the value seen. The field may say Int where lire gives a qint64.
    if (type == QMetaType::UnknownType) {
      switch (stp) {
        case SQLITE_INTEGER: type = QMetaType::Int; break;
        case SQLITE_FLOAT: type = QMetaType::Double; break;
        case SQLITE_BLOB: type = QMetaType::QByteArray; break;
        case SQLITE_TEXT: type = QMetaType::QString; break;
        default: type = QMetaType::UnknownType; break;
      }
    }
    QSqlField champ(d.nom, QMetaType(type), d.table);
    champ.setSqlType(stp);
    r.append(champ);
  }
  return r;
}

// Whole names are compared, except for numeric: "NUMERIC(10,2)" gives Double, while "BIGINT" and
// "VARCHAR(20)" fall through to QString.
int ResultatSQLite::typeDeclare(const QString& nom) {
  const QString t = nom.toLower();
  if (t == QLatin1String("integer") || t == QLatin1String("int")) return QMetaType::Int;
  if (t == QLatin1String("double") || t == QLatin1String("float") || t == QLatin1String("real") ||
      t.startsWith(QLatin1String("numeric")))
    return QMetaType::Double;
  if (t == QLatin1String("blob")) return QMetaType::QByteArray;
  if (t == QLatin1String("boolean") || t == QLatin1String("bool")) return QMetaType::Bool;
  return QMetaType::QString;
}

QSqlError ResultatSQLite::erreur(const QString& texte, QSqlError::ErrorType genre, int code) const {
  // Describes the connection's latest call, so erreur must come right after the one that failed.
  const void* message = registre_->connexion ? sqlite3_errmsg16(registre_->connexion) : nullptr;
  return QSqlError(texte, message ? QString(reinterpret_cast<const QChar*>(message)) : QString(), genre,
                   QString::number(code));
}

bool ResultatSQLite::echecNombre() {
  setLastError(QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError));
  return false;
}

bool ResultatSQLite::echecSansInstruction() {
  setLastError(QSqlError(QStringLiteral("Unable to fetch row"), QStringLiteral("No query"), QSqlError::ConnectionError));
  setAt(QSql::AfterLastRow);
  setSelect(false);
  setActive(false);
  return false;
}

// A query of the kept statements on a SQLite connection.
std::unique_ptr<QSqlQuery> requeteSQLite(const QSqlDatabase& db, const std::shared_ptr<RegistreSQLite>& registre) {
  // The query owns the result and deletes it. Nothing is prepared yet: the caller must do so
  // before running it.
  auto q = std::make_unique<QSqlQuery>(new ResultatSQLite(db.driver(), registre));
  q->setForwardOnly(true);
  return q;
}

}  // namespace velorand::data
