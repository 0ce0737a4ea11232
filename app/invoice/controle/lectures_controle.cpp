/*
 * Remembers what the invoice check reads about act codes, so that a question asked again costs no
 * new query. A database lookup searches its own map first, and on a miss reads the row and stores
 * the answer, even when there is no row. Reading the rules of a code also hands the rows fetched
 * on the way to Lecteur, which fills the maps behind the type and prestadiv questions. Nothing
 * here refreshes an entry, so a row changed after its first read is not seen by the same object.
 */
#include "invoice/controle/lectures_controle.h"

#include "common/contexte.h"
#include "common/conversions.h"
#include "data/bases.h"
#include "data/regles_actes.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velorand::invoice {
namespace {

QString Texte(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

// The columns of the rows read for the rules kept for the walk's other
// questions, under the trimmed code those ask with.
class LecturesControle::Lecteur final : public data::LecteurLignesActe {
 public:
  // The code is held by reference, so a Lecteur must not outlive the string it was given; regles
  // uses it only for the duration of one call.
  Lecteur(LecturesControle& l, const QString& code) : l_(l), code_(code) {}
  // try_emplace leaves an answer that is already cached untouched.
  void prestation(const QSqlQuery& q, const QSqlRecord& noms) override { l_.types_.try_emplace(code_, Type(q, noms)); }
  void prestadiv(const QSqlQuery& q, const QSqlRecord& noms) override {
    l_.prestadiv_.try_emplace(code_, Colonnes(q, noms));
  }

  // No value means that there is no row; a row whose type is null gives an empty text instead. The
  // query must already stand on its row.
  static std::optional<QString> Type(const QSqlQuery& q, const QSqlRecord& noms) {
    if (!q.isValid()) return std::nullopt;
    return Texte(data::ValeurColonne(q, noms, data::colonnes::kType));
  }
  static Prestadiv Colonnes(const QSqlQuery& q, const QSqlRecord& noms) {
    if (!q.isValid()) return std::nullopt;
    // colonnePrestadiv indexes this array with the value of ColonnePrestadiv, so the order here
    // must follow that enumeration.
    return std::array<QString, 3>{NZChaine(data::ValeurColonne(q, noms, data::colonnes::kPrescription)),
                                  NZChaine(data::ValeurColonne(q, noms, data::colonnes::kMajNuit)),
                                  NZChaine(data::ValeurColonne(q, noms, data::colonnes::kIndDepl))};
  }

 private:
  LecturesControle& l_;
  const QString& code_;
};

const data::ReglesPresta& LecturesControle::regles(ContexteApplication& ctx, const QString& code) {
  const auto it = regles_.find(code);
  if (it != regles_.end()) return it->second;
  // The rows are shared only under the same key: the other questions trim
  // the code, the rules read it as it stands.
  Lecteur lecteur(*this, code);
  // For a code such as "AB " no reader is passed: its rows would be filed under a key the trimmed
  // questions never use. Those questions then run their own query.
  data::ReglesPresta r = data::LireReglesPresta(*ctx.bases, code, code == code.trimmed() ? &lecteur : nullptr);
  return regles_.emplace(code, std::move(r)).first->second;
}

std::optional<QString> LecturesControle::colonnePrestadiv(ContexteApplication& ctx, const QString& code,
                                                          ColonnePrestadiv colonne) {
  QString cle = code.trimmed();
  auto it = prestadiv_.find(cle);
  if (it == prestadiv_.end()) {
    QSqlQuery q = data::LignePrestadiv(*ctx.bases, cle);
    const QSqlRecord noms = q.record();
    // When no row is found the query is left invalid, which Colonnes turns into "no value"; that
    // absence is cached like any answer.
    q.next();
    it = prestadiv_.emplace(std::move(cle), Lecteur::Colonnes(q, noms)).first;
  }
  if (!it->second) return std::nullopt;
  return (*it->second)[static_cast<std::size_t>(colonne)];
}

std::optional<QString> LecturesControle::typePrestation(ContexteApplication& ctx, const QString& code) {
  QString cle = code.trimmed();
  auto it = types_.find(cle);
  if (it == types_.end()) {
    QSqlQuery q = data::LignePrestation(*ctx.bases, cle);
    const QSqlRecord noms = q.record();
    q.next();
    it = types_.emplace(std::move(cle), Lecteur::Type(q, noms)).first;
  }
  return it->second;
}

// The code is both key and query value as it stands, untrimmed, unlike in the type and prestadiv
// questions. Rows with specia 0 apply to every speciality, and the list keeps the order of the
// ids.
const QList<QString>& LecturesControle::associes(ContexteApplication& ctx, int specia, const QString& code) {
  auto cle = std::make_pair(specia, code);
  const auto it = associes_.find(cle);
  if (it != associes_.end()) return it->second;
  QList<QString> l;
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("select associe from prestaass where (specia = 0 or specia = ?) and presta = ? order by id"),
      {specia, code});
  while (q.next()) l.append(Texte(q.value(0)));
  return associes_.emplace(std::move(cle), std::move(l)).first->second;
}

const QList<float>& LecturesControle::coefficientsEntente(ContexteApplication& ctx, const QString& code,
                                                          int specialite) {
  auto cle = std::make_pair(code.trimmed(), specialite);
  const auto it = ententes_.find(cle);
  if (it != ententes_.end()) return it->second;
  // The query takes the trimmed code from the key, so the key may be moved only afterwards.
  QList<float> l = data::CoefficientsEntente(*ctx.bases, cle.first, specialite);
  return ententes_.emplace(std::move(cle), std::move(l)).first->second;
}

// Keeps only the last speciality asked. The outer optional tells whether one is kept, the inner
// whether it was a number: "19" gives 19, "A1" gives no value and is not parsed again while the
// same text returns.
std::optional<int> LecturesControle::numeroSpecialite(const QString& specialite) {
  if (!specialite_ || specialite_->first != specialite) {
    bool ok = false;
    const int n = specialite.trimmed().toInt(&ok);
    specialite_.emplace(specialite, ok ? std::optional<int>(n) : std::nullopt);
  }
  return specialite_->second;
}

}  // namespace velorand::invoice
