#pragma once
// The statement cache: the statements executer keeps prepared on one
// connection and lends to its callers (CacheInstructions, ResultatPrete), and
// the writes executerPreparee keeps for the units of work
// (cache_instructions.cpp). Tested in tests/test_instructions_preparees.cpp
// and tests/test_instructions_gardees.cpp.

#include "data/bases.h"
#include "data/resultat_postgres.h"
#include "data/resultat_sqlite.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlResult>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace velorand::data {

// The statements executer keeps prepared on one connection: for each text,
// the queries prepared from it that no caller holds now. Bounded: a text
// holding values changes at every call and must not fill it.
struct CacheInstructions {
  explicit CacheInstructions(QSqlDatabase connexion) : base(std::move(connexion)) {}

  static constexpr std::size_t MaxTextes = 256;
  static constexpr std::size_t MaxLibres = 4;  // per text: the nesting a caller may reach

  struct Entree {
    std::vector<std::unique_ptr<QSqlQuery>> libres;
    quint64 usage = 0;
  };

  // A text with its hash (qHash, kept with the text's other answers by
  // classement): executer's look-ups do not hash the whole text again.
  struct TexteHache {
    const QString& sql;
    std::size_t empreinte;
  };
  struct Hachage {
    using is_transparent = void;
    std::size_t operator()(const QString& sql) const noexcept { return qHash(sql); }
    std::size_t operator()(const TexteHache& t) const noexcept { return t.empreinte; }
  };
  struct Egal {
    using is_transparent = void;
    bool operator()(const QString& a, const QString& b) const noexcept { return a == b; }
    bool operator()(const TexteHache& a, const QString& b) const noexcept { return a.sql == b; }
    bool operator()(const QString& a, const TexteHache& b) const noexcept { return a == b.sql; }
  };

  // A kept query of this text that binds `valeurs`, or none.
  std::unique_ptr<QSqlQuery> prendre(const TexteHache& sql, qsizetype valeurs) {
    auto it = entrees.find(sql);
    if (it == entrees.end() || it->second.libres.empty()) return nullptr;
    it->second.usage = ++horloge;
    std::unique_ptr<QSqlQuery> q = std::move(it->second.libres.back());
    it->second.libres.pop_back();
    // Another count of values than the last run: prepared afresh, so that
    // the engine says the mismatch and no stale value is bound. (-1: bound
    // afresh at each run, ResultatSQLite.)
    if (valeurs >= 0 && !dynamic_cast<ResultatPostgres*>(resultatNatif(*q)) && q->boundValues().size() != valeurs)
      return nullptr;
    return q;
  }

  void rendre(const TexteHache& sql, std::unique_ptr<QSqlQuery> q) {
    auto it = entrees.find(sql);
    if (it == entrees.end()) {
      if (entrees.size() >= MaxTextes) oublierAnciens();
      it = entrees.emplace(sql.sql, Entree{}).first;
    }
    it->second.usage = ++horloge;
    if (it->second.libres.size() < MaxLibres) it->second.libres.push_back(std::move(q));
  }

  // Takes out the free queries of this text, for the caller to free.
  std::vector<std::unique_ptr<QSqlQuery>> retirer(const TexteHache& sql) {
    std::vector<std::unique_ptr<QSqlQuery>> retirees;
    if (auto it = entrees.find(sql); it != entrees.end()) {
      retirees = std::move(it->second.libres);
      entrees.erase(it);
    }
    return retirees;
  }

  // The least used half goes.
  void oublierAnciens() {
    std::vector<quint64> usages;
    usages.reserve(entrees.size());
    for (const auto& [sql, e] : entrees) usages.push_back(e.usage);
    std::nth_element(usages.begin(), usages.begin() + static_cast<std::ptrdiff_t>(usages.size() / 2), usages.end());
    const quint64 seuil = usages[usages.size() / 2];
    for (auto it = entrees.begin(); it != entrees.end();) it = it->second.usage < seuil ? entrees.erase(it) : std::next(it);
  }

  QSqlDatabase base;  // held: a lookup by name takes a global lock
  std::unordered_map<QString, Entree, Hachage, Egal> entrees;
  quint64 horloge = 0;
};
// The query executer returns for a kept statement: it reads through the
// kept query and gives it back to the cache, its run ended, when the caller
// drops it. A caller that runs another statement on it keeps it.
class ResultatPrete final : public QSqlResult {
 public:
  ResultatPrete(const std::shared_ptr<CacheInstructions>& cache, const QString& sql, std::size_t empreinte,
                std::unique_ptr<QSqlQuery> q)
      : QSqlResult(q->driver()), cache_(cache), sql_(sql), empreinte_(empreinte), q_(std::move(q)) {
    QSqlResult::setQuery(sql);
    QSqlResult::setForwardOnly(true);
    suivre(true);
  }
  ~ResultatPrete() override {
    if (!rendre_) return;
    if (const std::shared_ptr<CacheInstructions> cache = cache_.lock()) {
      q_->finish();
      cache->rendre({sql_, empreinte_}, std::move(q_));
    }
  }
  QVariant handle() const override { return q_->result() ? q_->result()->handle() : QVariant(); }

 protected:
  QVariant data(int i) override { return q_->value(i); }
  bool isNull(int i) override { return q_->isNull(i); }
  bool fetch(int i) override { return lu(q_->seek(i)); }
  bool fetchFirst() override { return lu(q_->first()); }
  bool fetchLast() override { return lu(q_->last()); }
  bool fetchNext() override { return lu(q_->next()); }
  bool fetchPrevious() override { return lu(q_->previous()); }
  int size() override { return q_->size(); }
  int numRowsAffected() override { return q_->numRowsAffected(); }
  // A kept statement's columns straight from it: q_->record() would also
  // set the row's values, which the caller's query sets again.
  QSqlRecord record() const override {
    if (const ResultatNatif* natif = resultatNatif(*q_)) return natif->colonnes();
    return q_->record();
  }
  QVariant lastInsertId() const override { return q_->lastInsertId(); }
  void detachFromResultSet() override { q_->finish(); }
  bool nextResult() override { return suivre(q_->nextResult()); }
  void setForwardOnly(bool oui) override {
    QSqlResult::setForwardOnly(oui);
    q_->setForwardOnly(oui);
  }
  void setNumericalPrecisionPolicy(QSql::NumericalPrecisionPolicy p) override {
    QSqlResult::setNumericalPrecisionPolicy(p);
    q_->setNumericalPrecisionPolicy(p);
  }
  // Another statement run on the caller's query: the kept one is its own now.
  bool reset(const QString& sql) override {
    rendre_ = false;
    return suivre(q_->exec(sql));
  }
  bool savePrepare(const QString& sql) override { return prepare(sql); }
  bool prepare(const QString& sql) override {
    rendre_ = false;
    const bool ok = q_->prepare(sql);
    setLastError(q_->lastError());
    return ok;
  }
  bool exec() override {
    const QList<QVariant>& valeurs = boundValues();
    for (qsizetype i = 0; i < valeurs.size(); ++i) q_->bindValue(static_cast<int>(i), valeurs[i]);
    const bool ok = q_->exec();
    if (!ok) rendre_ = false;
    return suivre(ok);
  }

 private:
  bool lu(bool ok) {
    setAt(q_->at());
    return ok;
  }
  bool suivre(bool ok) {
    setSelect(q_->isSelect());
    setActive(q_->isActive());
    setAt(q_->at());
    // No error on either side: nothing to copy (lastError() copies).
    const ResultatNatif* natif = resultatNatif(*q_);
    const bool echecInterne = natif ? natif->enEchec() : true;
    if (echecInterne || enEchec_) setLastError(q_->lastError());
    return ok;
  }
  void setLastError(const QSqlError& e) override {
    enEchec_ = e.isValid();
    QSqlResult::setLastError(e);
  }

  std::weak_ptr<CacheInstructions> cache_;
  bool enEchec_ = false;  // lastError().isValid()
  QString sql_;
  std::size_t empreinte_;  // qHash(sql_)
  std::unique_ptr<QSqlQuery> q_;
  bool rendre_ = true;
};

}  // namespace velorand::data
