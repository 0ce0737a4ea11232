#include "invoice/controle/lectures_controle.h"

#include "common/contexte.h"
#include "common/conversions.h"
#include "data/bases.h"
#include "data/regles_actes.h"

#include <QSqlQuery>

namespace velorand::invoice {
namespace {

QString Texte(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

std::optional<QString> LecturesControle::colonnePrestadiv(ContexteApplication& ctx, const QString& code,
                                                          const char* colonne) {
  auto cle = std::make_pair(code.trimmed(), QString::fromLatin1(colonne));
  const auto it = prestadiv_.find(cle);
  if (it != prestadiv_.end()) return it->second;
  std::optional<QString> v;
  QSqlQuery q = data::LignePrestadiv(*ctx.bases, cle.first);
  if (q.next()) v = NZChaine(q.value(QLatin1String(colonne)));
  prestadiv_.emplace(std::move(cle), v);
  return v;
}

std::optional<QString> LecturesControle::typePrestation(ContexteApplication& ctx, const QString& code) {
  QString cle = code.trimmed();
  const auto it = types_.find(cle);
  if (it != types_.end()) return it->second;
  std::optional<QString> v;
  QSqlQuery q = data::LignePrestation(*ctx.bases, cle);
  if (q.next()) v = Texte(q.value(QStringLiteral("Type")));
  types_.emplace(std::move(cle), v);
  return v;
}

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
  QList<float> l = data::CoefficientsEntente(*ctx.bases, cle.first, specialite);
  return ententes_.emplace(std::move(cle), std::move(l)).first->second;
}

}  // namespace velorand::invoice
