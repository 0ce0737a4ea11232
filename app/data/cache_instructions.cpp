// The statements kept prepared for the units of work (executerPreparee);
// executer's own kept statements are cache_instructions.h's.
#include "data/cache_instructions.h"
#include "data/classement_sql.h"
#include "data/lectures_gardees.h"

#include <QSqlError>

namespace velorand::data {

std::optional<QSqlQuery> BasesDonnees::lancerGardee(const QString& sql, std::size_t empreinte,
                                                    const QVariantList& valeurs, int essai) {
  if (!cache_) cache_ = std::make_shared<CacheInstructions>(connexion());
  const bool natif = registreSQLite_ && mecanismes_.interfacesNatives;
  std::unique_ptr<QSqlQuery> q = cache_->prendre({sql, empreinte}, natif ? -1 : valeurs.size());
  bool ok = true;
  // On PostgreSQL a write returning no row runs on libpq's own interface.
  if (!q && moteur_ == Moteur::PostgreSQL && mecanismes_.interfacesNatives &&
      !commencePar(sql, QLatin1StringView("select")))
    q = requetePostgres(cache_->base, sql);
  if (!q) {
    q = natif ? requeteSQLite(cache_->base, registreSQLite_) : std::make_unique<QSqlQuery>(cache_->base);
    q->setForwardOnly(true);
    ok = q->prepare(sql);
  }
  if (ok) ok = lancerRequete(*q, valeurs);
  if (ok) return QSqlQuery(new ResultatPrete(cache_, sql, empreinte, std::move(q)));
  // Prepared again at the next call: the failure may have come with the connection.
  for (std::unique_ptr<QSqlQuery>& libre : cache_->retirer({sql, empreinte})) libererALaFin(std::move(libre));
  try {
    traiterEchec(*q, sql, essai);
  } catch (...) {
    libererALaFin(std::move(q));
    throw;
  }
  return std::nullopt;
}

QSqlQuery& BasesDonnees::executerPreparee(const QString& sql, const QVariantList& valeurs) {
  if (!transaction_)
    throw ErreurBase(numeros::ErreurMoteur, QStringLiteral("Instruction préparée hors transaction : ") + sql.left(200));
  rouvrirSiPerdue();
  refuserSiRompue();
  if (Memoire* memoire = memoireDe(this)) oublierApres(*memoire, sql);
  if (debutEnAttente_) envoyerDebut();
  ++instructionsExecutees_;
  return lancerPreparee(preparee(sql), sql, valeurs);
}

QSqlQuery& BasesDonnees::preparee(const QString& sql) {
  auto it = preparees_.find(sql);
  if (it == preparees_.end()) {
    std::unique_ptr<QSqlQuery> q;
    if (moteur_ == Moteur::PostgreSQL && mecanismes_.interfacesNatives &&
        !commencePar(sql, QLatin1StringView("select")))
      q = requetePostgres(connexion(), sql);
    if (q) {
      it = preparees_.emplace(sql, std::move(q)).first;
      return *it->second;
    }
    q = registreSQLite_ && mecanismes_.interfacesNatives ? requeteSQLite(connexion(), registreSQLite_)
                                                         : std::make_unique<QSqlQuery>(connexion());
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
      traiterEchec(*q, sql, 1);
      throw ErreurBase(numeros::ErreurMoteur, texteErreurMoteur(QString(), sql, sql.left(200)));
    }
    it = preparees_.emplace(sql, std::move(q)).first;
  }
  return *it->second;
}

bool BasesDonnees::lancerRequete(QSqlQuery& q, const QVariantList& valeurs) {
  ResultatNatif* natif = resultatNatif(q);
  if (auto* sqlite = dynamic_cast<ResultatSQLite*>(natif)) return sqlite->lancer(valeurs);
  if (auto* pq = dynamic_cast<ResultatPostgres*>(natif)) return pq->lancer(valeurs);
  for (qsizetype i = 0; i < valeurs.size(); ++i) q.bindValue(static_cast<int>(i), valeurs[i]);
  return q.exec();
}

QSqlQuery& BasesDonnees::lancerPreparee(QSqlQuery& q, const QString& sql, const QVariantList& valeurs) {
  if (lancerRequete(q, valeurs)) return q;
  // Prepared again at the next call: the failure may have come with the connection.
  const auto it = preparees_.find(sql);
  std::unique_ptr<QSqlQuery> echouee = std::move(it->second);
  preparees_.erase(it);
  try {
    traiterEchec(*echouee, sql, 1);
  } catch (...) {
    libererALaFin(std::move(echouee));
    throw;
  }
  throw ErreurBase(numeros::ErreurMoteur, texteErreurMoteur(QString(), sql, sql.left(200)));
}
void BasesDonnees::changerMecanismes(const Mecanismes& m) {
  if (transaction_)
    throw ErreurBase(numeros::ErreurMoteur, QStringLiteral("Changement des mécanismes de la base dans une transaction"));
  // The kept statements are made again on the interfaces now chosen.
  if (m.interfacesNatives != mecanismes_.interfacesNatives) {
    cache_.reset();
    preparees_.clear();
  }
  mecanismes_ = m;
}

void BasesDonnees::terminerPreparees() {
  // A bound on the statements kept (writes whose text varies start afresh)
  // is kept by marquerTransaction(false), after the COMMIT or ROLLBACK.
  for (auto& [sql, q] : preparees_) q->finish();
}

void BasesDonnees::libererALaFin(std::unique_ptr<QSqlQuery> q) {
  // A lost connection freed them already.
  if (transaction_ && moteur_ == Moteur::PostgreSQL && !aRouvrir_) aLiberer_.push_back(std::move(q));
}

}  // namespace velorand::data
