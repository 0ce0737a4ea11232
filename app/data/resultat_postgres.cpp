// The kept statements on a server run on libpq's own interface
// (resultat_postgres.h); tested against Qt's driver in tests/test_execution_postgres.cpp.
#include "data/resultat_postgres.h"

#include "data/valeurs_liees.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>

#include <atomic>

namespace velorand::data {

bool ResultatPostgres::preparerSansLignes(const QString& sql) {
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
  const bool sansLignes = PQresultStatus(r) == PGRES_COMMAND_OK && PQnfields(r) == 0;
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

bool ResultatPostgres::lancer(const QVariantList& valeurs) {
  debuter();
  PGconn* c = connexion();
  if (!parametresPrets(c, valeurs)) return parLeTexte(valeurs);
  PGresult* r = PQexecPrepared(c, nom_.constData(), int(valeurs.size()), pointeurs_.data(), nullptr, nullptr, 0);
  return conclure(r, c);
}

bool ResultatPostgres::reset(const QString& sql) {
  liberer();
  debuter();
  interne_ = requeteDuPilote();
  return suivre(interne_->exec(sql));
}

bool ResultatPostgres::prepare(const QString& sql) {
  debuter();
  if (preparerSansLignes(sql)) return true;
  // Prepared by the driver, which runs it from then on.
  interne_ = requeteDuPilote();
  const bool ok = interne_->prepare(sql);
  if (!ok) setLastError(interne_->lastError());
  preparePilote_ = ok;
  return ok;
}

bool ResultatPostgres::exec() {
  if (!preparePilote_ || !interne_) return lancer(boundValues());
  const QList<QVariant>& valeurs = boundValues();
  for (qsizetype i = 0; i < valeurs.size(); ++i) interne_->bindValue(int(i), valeurs[i]);
  return suivre(interne_->exec());
}

bool ResultatPostgres::fetchNext() {
  if (interne_) return suivre(interne_->next());
  if (at() + 1 >= lignes_) return false;
  setAt(at() + 1);
  return true;
}

bool ResultatPostgres::fetchLast() {
  if (!isActive()) return false;
  int i = at();
  if (i == QSql::AfterLastRow) return false;
  if (i == QSql::BeforeFirstRow) i = 0;
  while (fetchNext()) ++i;
  setAt(i);
  return true;
}

// As the driver answers (a server from 8.1 on): the session's last number taken.
QVariant ResultatPostgres::lastInsertId() const {
  if (interne_) return interne_->lastInsertId();
  QSqlQuery q(driver()->createResult());
  if (q.exec(QStringLiteral("SELECT lastval();")) && q.next()) return q.value(0);
  return QVariant();
}

// The values as parameters, in tampon_ and pointeurs_, when each can go as one.
bool ResultatPostgres::parametresPrets(PGconn* c, const QVariantList& valeurs) {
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
    parametres = parametrePostgres(valeurs[qsizetype(i)], types_[i], tampon_, decalages_[i]);
  pointeurs_.resize(n);
  for (std::size_t i = 0; parametres && i < n; ++i)
    pointeurs_[i] = decalages_[i] < 0 ? nullptr : tampon_.data() + decalages_[i];
  return parametres;
}

std::unique_ptr<QSqlQuery> ResultatPostgres::requeteDuPilote() const {
  auto q = std::make_unique<QSqlQuery>(driver()->createResult());
  q->setForwardOnly(true);
  return q;
}

void ResultatPostgres::debuter() {
  if (enEchec()) setLastError(QSqlError());
  interne_.reset();
  preparePilote_ = false;
  lignes_ = 0;
  lignesTouchees_ = 0;
  setAt(QSql::BeforeFirstRow);
  setActive(false);
  setSelect(false);
}

// The state of the driver's query that ran for this one.
bool ResultatPostgres::suivre(bool ok) {
  setSelect(interne_->isSelect());
  setActive(interne_->isActive());
  setAt(interne_->at());
  if (!ok) setLastError(interne_->lastError());
  return ok;
}

// The driver's way: the values written into EXECUTE's text as the
// driver writes them, sent by the driver (which ends any run of its own
// still under way on the connection, as it does before each statement).
bool ResultatPostgres::parLeTexte(const QVariantList& valeurs) {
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

bool ResultatPostgres::conclure(PGresult* r, PGconn* c) {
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
void ResultatPostgres::liberer() {
  if (nom_.isEmpty()) return;
  const QByteArray nom = std::exchange(nom_, QByteArray());
  if (memeConnexion(connexion())) requeteDuPilote()->exec(QStringLiteral("DEALLOCATE ") + QString::fromLatin1(nom));
  conn_ = nullptr;
}

std::unique_ptr<QSqlQuery> requetePostgres(const QSqlDatabase& db, const QString& sql) {
  auto* r = new ResultatPostgres(db.driver());
  if (!r->preparerSansLignes(sql)) {
    delete r;
    return nullptr;
  }
  auto q = std::make_unique<QSqlQuery>(r);
  q->setForwardOnly(true);
  return q;
}

}  // namespace velorand::data
