#pragma once
// The rows of the reads kept within an operation (lectures_memorisees.h), as
// executer serves them: the kept reads of the connection's operation under
// way, and what a statement that is not a kept read does to them.

#include "data/bases.h"
#include "data/classement_sql.h"
#include "data/valeurs_liees.h"

#include <QHash>
#include <QSqlRecord>
#include <QSqlResult>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace velorand::data {

// The rows of the reads kept while a LecturesMemorisees lives, per
// connection, in the thread that made them.
struct LectureGardee {
  QSqlRecord colonnes;
  std::vector<QVariantList> lignes;
  int taille = -1;
  int lignesTouchees = -1;
  mutable bool servie = false;  // given to a caller (one taken ahead may never be)
};

// A kept read's key: its text and its values, each with its type, so that
// two reads with one key bind the same values.
struct CleLecture {
  QString sql;
  QVariantList valeurs;
  std::size_t empreinte = 0;
  // The words of its text, found at the first write it is weighed against.
  mutable std::optional<MotsDuTexte> mots;

  // Null as the driver binds it: a null text is Null, an empty one is not.
  static bool nulle(const QVariant& x) { return nulleSelonPilote(x); }

  // empreinteDuTexte: qHash(texte), kept with the text's other answers.
  CleLecture(const QString& texte, std::size_t empreinteDuTexte, const QVariantList& v) : sql(texte), valeurs(v) {
    std::size_t h = empreinteDuTexte;
    // Read through a const list: the key shares the caller's values, and a
    // non-const walk would copy them all.
    for (const QVariant& x : std::as_const(valeurs)) {
      const int type = x.metaType().id();
      const bool nul = nulle(x);
      h = qHashMulti(h, type, nul);
      if (nul) continue;
      switch (type) {
        case QMetaType::QString: h = qHashMulti(h, *static_cast<const QString*>(x.constData())); break;
        case QMetaType::Int: h = qHashMulti(h, x.toInt()); break;
        case QMetaType::LongLong: h = qHashMulti(h, x.toLongLong()); break;
        case QMetaType::Bool: h = qHashMulti(h, x.toBool()); break;
        case QMetaType::QDate: h = qHashMulti(h, x.toDate().toJulianDay()); break;
        default: h = qHashMulti(h, x.toString()); break;
      }
    }
    empreinte = h;
  }

  bool operator==(const CleLecture& autre) const {
    if (empreinte != autre.empreinte || valeurs.size() != autre.valeurs.size() || sql != autre.sql) return false;
    for (qsizetype i = 0; i < valeurs.size(); ++i) {
      const QVariant &a = valeurs[i], &b = autre.valeurs[i];
      const bool nul = nulle(a);
      if (a.metaType() != b.metaType() || nul != nulle(b)) return false;
      if (!nul && !(a == b)) return false;
    }
    return true;
  }
};

struct HachageCle {
  std::size_t operator()(const CleLecture& cle) const noexcept { return cle.empreinte; }
};
// A scope opened on a connection: an operation's (the objects made within it
// join it), or a suspension (SuspensionLectures), which keeps nothing.
struct Memoire {
  int profondeur = 0;      // the objects that opened or joined it
  bool active = true;      // false: a suspension
  bool enLecture = false;  // executer runs the read whose rows it keeps
  QString operation;       // the named operation the outermost object stands for
  bool aPrendre = false;   // its usual reads to take ahead at its next read (a server)
  std::unordered_map<CleLecture, std::shared_ptr<const LectureGardee>, HachageCle> lectures;
};

// The connection's innermost scope while it keeps reads; none otherwise.
Memoire* memoireDe(const BasesDonnees* bases);
// The read cache's part of executer: a kept read's rows (run once, then
// served again); for any other statement, the kept rows it changes
// forgotten, and none.
std::optional<QSqlQuery> ServirOuOublier(BasesDonnees& bases, const QString& sql, const Classement& c,
                                         const QVariantList& valeurs);
// A read already kept, found by its text and values before its text is
// classified: only a text classified as a read to keep is ever kept. None
// when it is not kept (executer then classifies it).
std::optional<QSqlQuery> ServirSiGardee(BasesDonnees& bases, const QString& sql, const QVariantList& valeurs);
// What the named operations of a connection noted, as it closes.
void oublierHabitudes(const BasesDonnees* bases);
void oublierApres(Memoire& memoire, const QString& sql, const Classement& c);
void oublierApres(Memoire& memoire, const QString& sql);

// A kept read's rows, served again.
class ResultatMemorise final : public QSqlResult {
 public:
  ResultatMemorise(const QSqlDriver* driver, const QString& sql, std::shared_ptr<const LectureGardee> lecture)
      : QSqlResult(driver), lecture_(std::move(lecture)) {
    QSqlResult::setQuery(sql);
    QSqlResult::setForwardOnly(true);
    setSelect(true);
    setActive(true);
    setAt(QSql::BeforeFirstRow);
  }

 protected:
  QVariant data(int i) override {
    const QVariantList& ligne = lecture_->lignes[static_cast<std::size_t>(at())];
    return i >= 0 && i < ligne.size() ? ligne[i] : QVariant();
  }
  bool isNull(int i) override { return data(i).isNull(); }
  bool reset(const QString&) override { return false; }
  bool fetch(int i) override {
    if (i < 0 || i >= static_cast<int>(lecture_->lignes.size())) return false;
    setAt(i);
    return true;
  }
  bool fetchFirst() override { return fetch(0); }
  bool fetchLast() override { return fetch(static_cast<int>(lecture_->lignes.size()) - 1); }
  int size() override { return lecture_->taille; }
  int numRowsAffected() override { return lecture_->lignesTouchees; }
  QSqlRecord record() const override { return lecture_->colonnes; }

 private:
  std::shared_ptr<const LectureGardee> lecture_;
};

}  // namespace velorand::data
