/*
 * Reads, lists, writes and deletes rows of the personal act table whose name is built from the
 * euro suffix. Typed codes pass through CodeActeSaisi on every lookup, write and delete, so the
 * same typing always reaches the same key. Both write functions share ecrire, which updates a row
 * and inserts it only when the update touched nothing. Writes and deletes run inside enTransaction
 * with the "facturation" base named. Reading falls back from a speciality's row to the ALL row,
 * while listing and deleting match the given speciality exactly.
 */
#include "settings/tarifs/actes_personnels.h"

#include "data/bases.h"
#include "settings/tarifs/periodes.h"

namespace velorand::settings::tarifs {

namespace {

QString table(const QString& suffixeeuro) { return NomTableTarifs("saisie_actes", suffixeeuro); }

QString texte(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// An absent number is bound as a null of type double, so the column is emptied instead of
// receiving 0.
QVariant nombre(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double)); }

// True as the Yes/No columns hold it.
constexpr int kVrai = -1;

// Speciality and code together are the key. The remaining columns are overwritten as a whole, so
// the caller must fill in the complete act, including what it doesn't want changed.
void ecrire(data::BasesDonnees& b, const QString& t, const QString& specialite, const ActePersonnel& a, bool couper) {
  const QString code = CodeActeSaisi(a.acteSaisi);
  QString equiv = a.acteEquiv.toUpper();
  if (couper) equiv = equiv.left(50);
  // The order here must follow both the set clause and the insert's column list after the two key
  // columns, since the values are bound by position.
  const QVariantList valeurs{a.acte.toUpper(),
                             equiv,
                             a.coefAutorise ? kVrai : 0,
                             nombre(a.prix ? a.prix : std::optional<double>(0.0)),
                             a.complement.toUpper(),
                             a.qualif.toUpper(),
                             nombre(a.ancienPrix),
                             a.ancienPrixFin.isValid() ? b.valeurDate(a.ancienPrixFin) : QVariant(),
                             a.pasListe ? kVrai : 0};
  // The update has its keys in the where clause, so they are appended last; the insert below puts
  // them first.
  QVariantList maj = valeurs;
  maj << specialite << code;
  QSqlQuery q = b.executer(QStringLiteral("update %1 set acte = ?, acte_equiv = ?, coef_autorise = ?, prix_acte = ?, "
                                          "complement_prest = ?, qualif_depense = ?, ancien_prix_acte = ?, "
                                          "ANCIEN_PRIX_DATE_FIN = ?, pasliste = ? where specialite = ? and acte_saisi = ?")
                               .arg(t),
                           maj);
  // Zero rows affected means the key doesn't exist yet.
  if (q.numRowsAffected() > 0) return;
  QVariantList ins{specialite, code};
  ins << valeurs;
  b.executer(QStringLiteral("insert into %1 (specialite, acte_saisi, acte, acte_equiv, coef_autorise, prix_acte, "
                            "complement_prest, qualif_depense, ancien_prix_acte, ANCIEN_PRIX_DATE_FIN, pasliste) "
                            "values (?,?,?,?,?,?,?,?,?,?,?)")
                 .arg(t),
             ins);
}

}  // namespace

// Trimming comes before the cut, so leading spaces don't use up the 10 characters: "
// consultation" gives "CONSULTATI".
QString CodeActeSaisi(const QString& texte) { return texte.trimmed().toUpper().left(10); }

std::optional<ActePersonnel> LireActePersonnel(data::BasesDonnees& b, const QString& suffixeeuro,
                                               const QString& specialite, const QString& acte) {
  const QString cible = specialite.isEmpty() ? kToutesSpecialites : specialite;
  // At most the speciality's row and the ALL row are expected. The case expression sorts the
  // speciality's own as 0 and ALL as 1, so reading just the first record gives the own row
  // priority.
  QSqlQuery q = b.executer(
      QStringLiteral("select specialite, acte_saisi, acte, acte_equiv, coef_autorise, prix_acte, complement_prest, "
                     "qualif_depense, ancien_prix_acte, ANCIEN_PRIX_DATE_FIN, pasliste from %1 "
                     "where (specialite = ? or specialite = 'ALL') and acte_saisi = ? "
                     "order by case when specialite = 'ALL' then 1 else 0 end")
          .arg(table(suffixeeuro)),
      {cible, CodeActeSaisi(acte)});
  if (!q.next()) return std::nullopt;
  ActePersonnel a;
  a.specialite = texte(q.value(0));
  a.acteSaisi = texte(q.value(1));
  a.acte = texte(q.value(2));
  a.acteEquiv = texte(q.value(3));
  // Writing stores -1 for true, but any non-zero value reads as true and null as false.
  a.coefAutorise = !q.value(4).isNull() && q.value(4).toInt() != 0;
  if (!q.value(5).isNull()) a.prix = q.value(5).toDouble();
  a.complement = texte(q.value(6));
  a.qualif = texte(q.value(7));
  if (!q.value(8).isNull()) a.ancienPrix = q.value(8).toDouble();
  a.ancienPrixFin = data::BasesDonnees::lireDate(q.value(9));
  a.pasListe = !q.value(10).isNull() && q.value(10).toInt() != 0;
  return a;
}

QStringList ListeActesPersonnels(data::BasesDonnees& b, const QString& suffixeeuro, const QString& specialite) {
  QSqlQuery q = b.executer(
      QStringLiteral("select acte_saisi, acte, prix_acte from %1 where specialite = ? order by acte_saisi")
          .arg(table(suffixeeuro)),
      {specialite});
  QStringList lignes;
  while (q.next()) {
    const QString saisi = texte(q.value(0)), acte = texte(q.value(1));
    QString l = saisi + QStringLiteral(" (");
    if (acte != saisi) l += acte + QStringLiteral(" à ");
    l += TexteMontant(q.value(2).isNull() ? std::optional<double>() : q.value(2).toDouble()) + u')';
    lignes << l;
  }
  return lignes;
}

void EcrireActePersonnel(data::BasesDonnees& b, const QString& suffixeeuro, const QStringList& specialites,
                         const ActePersonnel& a) {
  const QString t = table(suffixeeuro);
  b.enTransaction([&] {
    for (const QString& s : specialites) ecrire(b, t, s, a, true);
  }, {QStringLiteral("facturation")});
}

void EcrireActeToutesSpecialites(data::BasesDonnees& b, const QString& suffixeeuro, const ActePersonnel& a) {
  const QString t = table(suffixeeuro);
  b.enTransaction([&] {
    // Rows of single specialities must go first: LireActePersonnel prefers them, so a leftover one
    // would hide the common row.
    b.executer(QStringLiteral("delete from %1 where acte_saisi = ?").arg(t), {CodeActeSaisi(a.acteSaisi)});
    ecrire(b, t, kToutesSpecialites, a, false);
  }, {QStringLiteral("facturation")});
}

bool SupprimerActePersonnel(data::BasesDonnees& b, const QString& suffixeeuro, const QString& specialite,
                            const QString& acte) {
  bool fait = false;
  b.enTransaction([&] {
    // No fallback to ALL here: a speciality that merely shares the common row gets false and that
    // row stays.
    QSqlQuery q = b.executer(QStringLiteral("delete from %1 where specialite = ? and acte_saisi = ?").arg(table(suffixeeuro)),
                             {specialite, CodeActeSaisi(acte)});
    fait = q.numRowsAffected() > 0;
  }, {QStringLiteral("facturation")});
  return fait;
}

}  // namespace velorand::settings::tarifs
