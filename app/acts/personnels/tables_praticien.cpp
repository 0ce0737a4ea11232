/*
 * Builds bound SQL for the two personal act tables and turns result rows into structs. The queries
 * that return whole CCAM_Praticien rows share one column list, which the row reader takes by
 * position; the insert and the update likewise share one value list in placeholder order. The two
 * save functions look for an existing row first and then choose between update and insert. No
 * transaction is opened here, so that lookup and the write that follows belong together only
 * inside the caller's unit of work.
 */
#include "acts/personnels/tables_praticien.h"

#include "common/conversions.h"
#include "data/bases.h"
#include "data/motif.h"

#include <QSqlQuery>

namespace velorand::acts {

namespace {

// The order is a contract with lire, which reads columns 0 to 9 by index: a column added or moved
// here must move there too.
const QString kColonnes =
    QStringLiteral("id, idps, code_acte, activite, phase, libelle, libelle_long, montant, acteperso, frequence");

// A Null amount reads as 0 and the amount is rounded to cents, so the identity built from the
// struct compares like the SQL below. Any non-zero acteperso counts as personal.
ActePraticien lire(const QSqlQuery& q) {
  ActePraticien a;
  a.id = q.value(0).toLongLong();
  a.idps = q.value(1).toInt();
  a.code = NZChaine(q.value(2));
  a.activite = NZChaine(q.value(3));
  a.phase = NZChaine(q.value(4));
  a.libelle = NZChaine(q.value(5));
  a.libelleLong = NZChaine(q.value(6));
  a.montant = ArrondiMontant(NZDouble(q.value(7)));
  a.acteperso = NZDouble(q.value(8)) != 0;
  a.frequence = static_cast<qint32>(NZDouble(q.value(9)));
  return a;
}

// Nine values in the order of the insert's placeholders and of the update's set list. The id is
// left out: the insert lets the engine assign it, and the update appends it last for its where
// clause.
QVariantList valeurs(const ActePraticien& a) {
  return {
      a.idps,     a.code, a.activite, a.phase, a.libelle, a.libelleLong, a.montant.versDouble(), a.acteperso ? 1 : 0,
      a.frequence};
}

}  // namespace

std::optional<ActePraticien> TrouverActePraticien(data::BasesDonnees& b, const IdentiteActePraticien& i,
                                                  std::optional<bool> acteperso) {
  // Three states: no condition, personal only, or not personal, where a Null acteperso counts as
  // not personal. Only these fixed texts are spliced into the query; the values stay bound.
  const QString perso = !acteperso ? QString()
                        : *acteperso ? QStringLiteral("and coalesce(acteperso, 0) <> 0 ")
                                     : QStringLiteral("and coalesce(acteperso, 0) = 0 ");
  // The stored amount is scaled, rounded and cast, so 12.83 becomes 1283 and equals centimes()
  // exactly, with no comparison of floating-point values.
  QSqlQuery q = b.executer(QStringLiteral("select %1 from CCAM_Praticien where idps = ? and code_acte = ? and "
                                          "cast(round(montant * 100) as bigint) = ? and activite = ? and phase = ? "
                                          "%2order by id")
                               .arg(kColonnes, perso),
                           {i.idps, i.code, i.montant.centimes(), i.activite, i.phase});
  if (!q.next()) return std::nullopt;
  return lire(q);
}

std::optional<ActePraticien> TrouverActePraticienAuMontant(data::BasesDonnees& b, qint32 idps, const QString& code,
                                                           Montant montant) {
  QSqlQuery q = b.executer(QStringLiteral("select %1 from CCAM_Praticien where idps = ? and code_acte = ? and "
                                          "cast(round(montant * 100) as bigint) = ? order by id")
                               .arg(kColonnes),
                           {idps, code, montant.centimes()});
  if (!q.next()) return std::nullopt;
  return lire(q);
}

qint64 AjouterActePraticien(data::BasesDonnees& b, const ActePraticien& a) {
  QSqlQuery q = b.executer(QStringLiteral("insert into CCAM_Praticien (idps, code_acte, activite, phase, libelle, "
                                          "libelle_long, montant, acteperso, frequence) values (?, ?, ?, ?, ?, ?, ?, "
                                          "?, ?) returning id"),
                           valeurs(a));
  // 0 is also the id of an act not stored yet, so a caller can test the result against it.
  return q.next() ? q.value(0).toLongLong() : 0;
}

// The identity columns are rewritten too, so a row can move to another identity. An id that is not
// in the table changes nothing.
void ModifierActePraticien(data::BasesDonnees& b, const ActePraticien& a) {
  b.executer(QStringLiteral("update CCAM_Praticien set idps = ?, code_acte = ?, activite = ?, phase = ?, libelle = ?, "
                            "libelle_long = ?, montant = ?, acteperso = ?, frequence = ? where id = ?"),
             valeurs(a) + QVariantList{a.id});
}

void SupprimerActePraticien(data::BasesDonnees& b, qint64 id) {
  b.executer(QStringLiteral("delete from CCAM_Praticien where id = ?"), {id});
}

// The lookup gives no acteperso, so a personal and a merely used row are both candidates and the
// lowest id wins. The id held by acte is ignored. All other columns are replaced, the counter
// included: a row at frequence 5 saved with an acte at 0 ends at 0.
qint64 EnregistrerActePraticien(data::BasesDonnees& b, const ActePraticien& acte) {
  if (const auto present = TrouverActePraticien(b, acte.identite())) {
    ActePraticien a = acte;
    a.id = present->id;
    ModifierActePraticien(b, a);
    return a.id;
  }
  return AjouterActePraticien(b, acte);
}

QList<ActePraticien> ActesPersonnelsCCAM(data::BasesDonnees& b, qint32 idps, OrdreActes ordre) {
  QSqlQuery q = b.executer(
      QStringLiteral("select %1 from CCAM_Praticien where idps = ? and coalesce(acteperso, 0) <> 0 "
                     "order by %2")
          .arg(kColonnes, ordre == OrdreActes::ParCode ? QStringLiteral("code_acte, id") : QStringLiteral("id")),
      {idps});
  QList<ActePraticien> actes;
  while (q.next()) actes.append(lire(q));
  return actes;
}

QList<ActePraticien> ActesListeRecherche(data::BasesDonnees& b, qint32 idps, const QString& prefixe,
                                         const QString& motCle, bool frequents) {
  // A Null label is compared as an empty string, and upper on both sides makes the label search
  // ignore case. The frequents branch does not test acteperso, so personal acts that were also
  // used appear there.
  QSqlQuery q = b.executer(
      QStringLiteral("select %1 from CCAM_Praticien where idps = ? and code_acte like ? escape '\\' and "
                     "upper(coalesce(libelle, '')) like upper(?) escape '\\' and %2")
          .arg(kColonnes, frequents ? QStringLiteral("coalesce(frequence, 0) > 0 order by frequence desc, id")
                                    : QStringLiteral("coalesce(acteperso, 0) <> 0 order by code_acte, id")),
      {idps, data::PrefixeLike(prefixe), QStringLiteral("%") + data::PrefixeLike(motCle)});
  QList<ActePraticien> actes;
  while (q.next()) actes.append(lire(q));
  return actes;
}

MarquesActePraticien LireMarquesActePraticien(data::BasesDonnees& b, const IdentiteActePraticien& i) {
  QSqlQuery q = b.executer(QStringLiteral("select coalesce(acteperso, 0), coalesce(frequence, 0) from CCAM_Praticien "
                                          "where idps = ? and code_acte = ? and cast(round(montant * 100) as bigint) = "
                                          "? and activite = ? and phase = ?"),
                           {i.idps, i.code, i.montant.centimes(), i.activite, i.phase});
  // Several rows can share an identity, so the marks are gathered over all of them: a personal row
  // at frequence 0 and another row at frequence 3 give both marks. Without a row both stay false.
  MarquesActePraticien m;
  while (q.next()) {
    m.perso = m.perso || NZDouble(q.value(0)) != 0;
    m.frequent = m.frequent || NZDouble(q.value(1)) > 0;
  }
  return m;
}

std::optional<ActeCCAMLocal> LireActeCCAMLocal(data::BasesDonnees& b, const QString& code) {
  QSqlQuery q = b.executer(
      QStringLiteral(
          "select CodeActeCCAM, Libelle, CodeRegroupement, PrixUnitaire from ActesCCAM where CodeActeCCAM = ?"),
      {code});
  if (!q.next()) return std::nullopt;
  ActeCCAMLocal a{NZChaine(q.value(0)), NZChaine(q.value(1)), NZChaine(q.value(2)), std::nullopt};
  // A Null price stays none, which keeps it distinct from a price of 0.
  if (!q.value(3).isNull()) a.prix = ArrondiMontant(q.value(3).toDouble());
  return a;
}

void EnregistrerActeCCAMLocal(data::BasesDonnees& b, const ActeCCAMLocal& a) {
  // The absent price is a null variant typed as double, so it is bound as SQL Null and reads back
  // as none.
  const QVariant prix = a.prix ? QVariant(a.prix->versDouble()) : QVariant(QMetaType(QMetaType::Double));
  QSqlQuery q = b.executer(QStringLiteral("select CodeActeCCAM from ActesCCAM where CodeActeCCAM = ?"), {a.code});
  const bool present = q.next();
  // Releases the select before the write on the same table runs.
  q.finish();
  if (present)
    b.executer(QStringLiteral("update ActesCCAM set Libelle = ?, CodeRegroupement = ?, PrixUnitaire = ? where "
                              "CodeActeCCAM = ?"),
               {a.libelle, a.regroupement, prix, a.code});
  else
    b.executer(QStringLiteral("insert into ActesCCAM (CodeActeCCAM, Libelle, CodeRegroupement, PrixUnitaire) values "
                              "(?, ?, ?, ?)"),
               {a.code, a.libelle, a.regroupement, prix});
}

void SupprimerActeCCAMLocal(data::BasesDonnees& b, const QString& code) {
  b.executer(QStringLiteral("delete from ActesCCAM where CodeActeCCAM = ?"), {code});
}

}  // namespace velorand::acts
