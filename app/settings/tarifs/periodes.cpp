/*
 * Stores and reads dated prices in any tariff table, the caller giving the table, the key columns
 * with their values, and the amount columns. Both ends of a period are included in it.
 * EcrirePeriode makes room for a new period by cutting, reusing or deleting the rows it overlaps,
 * so it issues several statements that belong together; callers wrap it, like SupprimerPeriode, in
 * EnUnePasse. Table and column names go into the SQL text as they are, while values are bound, so
 * the names must come from the code and not from typed text.
 */
#include "settings/tarifs/periodes.h"

#include "common/erreur.h"
#include "data/bases.h"

#include <QHash>

namespace velorand::settings::tarifs {

// The hundreds keep apart zones whose labels start with the same number: "30 C" is 130 and "30
// CHL" is 330. The array size is fixed, so it has to change with the entries.
const std::array<ZoneTarif, 30> kZonesTarifs = {{
    {"40 NC Zone A ou pharmacie non conventionnée", 40},
    {"50 NC Zone B", 50},
    {"60 NC Zone C", 60},
    {"70 NC Zone D", 70},
    {"10 C Zone A sans ID ou pharmacie conventionnée", 110},
    {"11 C Zone A avec ID(PARIS)", 111},
    {"20 C Zone B sans ID", 120},
    {"22 C Zone B avec ID(LYON-MARSEILLE)", 122},
    {"23 C Zone B avec ID(300000 habitants et plus)", 123},
    {"24 C Zone B avec ID(100000 habitants et plus)", 124},
    {"25 C Zone B avec ID(50000 habitants et plus)", 125},
    {"30 C Zone C sans ID(auxiliaires médicaux sauf infirmiers)", 130},
    {"   C Antilles", 198},
    {"   C Guyane - Réunion", 197},
    {"   C Mayotte", 196},
    {"80 CD Zone B sans ID", 280},
    {"81 CD Zone A avec ID(PARIS)", 281},
    {"82 CD Zone B avec ID(LYON-MARSEILLE)", 282},
    {"83 CD Zone B avec ID(300000 habitants et plus)", 283},
    {"84 CD Zone B avec ID(100000 habitants et plus)", 284},
    {"85 CD Zone B avec ID(50000 habitants et plus)", 285},
    {"   CD Antilles", 298},
    {"   CD Guyane - Réunion", 297},
    {"   CD Mayotte", 296},
    {"30 CHL Zone B sans ID", 330},
    {"31 CHL Zone A avec ID(PARIS)", 331},
    {"32 CHL Zone B avec ID(LYON-MARSEILLE)", 332},
    {"33 CHL Zone B avec ID(300000 habitants et plus)", 333},
    {"34 CHL Zone B avec ID(100000 habitants et plus)", 334},
    {"35 CHL Zone B avec ID(50000 habitants et plus)", 335},
}};

// Blanks and case in the suffix don't count: "prixdep" with " e " gives prixdepE, and any other
// suffix, empty included, gives prixdep.
QString NomTableTarifs(const char* base, const QString& suffixeeuro) {
  const QString nom = QString::fromLatin1(base);
  return suffixeeuro.trimmed().compare(QLatin1String("e"), Qt::CaseInsensitive) == 0 ? nom + u'E' : nom;
}

namespace {

// One placeholder per key column, so cle.valeurs must follow the order of cle.colonnes and be
// bound at that place in the statement.
QString condition(const CleTarif& cle) {
  QStringList c;
  for (const QString& col : cle.colonnes) c << col + QStringLiteral(" = ?");
  return c.join(QStringLiteral(" and "));
}

// A null column stays distinct from a price of 0.
std::optional<double> montant(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  return v.toDouble();
}

struct Ligne {
  qint64 id;
  QDate debut, fin;
  QVariantList montants;
};

// max() returns one row even for an empty table, with null in it, hence the isNull test; numbering
// then starts at 0. Reading the maximum and inserting are two statements, so writers must not
// interleave: on PostgreSQL the lock in EnUnePasse sees to that.
qint64 prochainNumero(data::BasesDonnees& b, const QString& table) {
  QSqlQuery q = b.executer(QStringLiteral("select max(numero) from %1").arg(table));
  return q.next() && !q.value(0).isNull() ? q.value(0).toLongLong() + 1 : 0;
}

void inserer(data::BasesDonnees& b, const QString& table, const CleTarif& cle, const QStringList& colonnesMontants,
             const QVariantList& montants, const QDate& debut, const QDate& fin, bool numerote) {
  // Names and values are appended in the same order, key, amounts, dates, then numero, because
  // they are matched by position only.
  QStringList colonnes = cle.colonnes + colonnesMontants;
  colonnes << QStringLiteral("debutvalid") << QStringLiteral("finvalid");
  QVariantList valeurs = cle.valeurs + montants;
  valeurs << b.valeurDate(debut) << b.valeurDate(fin);
  if (numerote) {
    colonnes << QStringLiteral("numero");
    valeurs << prochainNumero(b, table);
  }
  QStringList marques;
  for (qsizetype i = 0; i < colonnes.size(); ++i) marques << QStringLiteral("?");
  b.executer(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, colonnes.join(u','), marques.join(u',')),
             valeurs);
}

}  // namespace

QList<PeriodeTarif> LirePeriodes(data::BasesDonnees& b, const QString& table, const CleTarif& cle,
                                 const QStringList& colonnesMontants) {
  // Newest period first; the two dates sit just after the amounts, whose count therefore gives
  // their index.
  QSqlQuery q = b.executer(QStringLiteral("select %1, debutvalid, finvalid from %2 where %3 order by debutvalid desc")
                               .arg(colonnesMontants.join(u','), table, condition(cle)),
                           cle.valeurs);
  QList<PeriodeTarif> periodes;
  while (q.next()) {
    PeriodeTarif p;
    for (int i = 0; i < colonnesMontants.size(); ++i) p.montants << montant(q.value(i));
    p.debut = data::BasesDonnees::lireDate(q.value(colonnesMontants.size()));
    p.fin = data::BasesDonnees::lireDate(q.value(colonnesMontants.size() + 1));
    periodes << p;
  }
  return periodes;
}

// The new amounts cover exactly the days typed, and every other day keeps the
// price it had: cutting a stored row only at the new start would leave the
// days after an inner period unpriced, and a row taken over keeping its later
// end would bill the new amounts past the end typed. Hence the row added after
// an inner period, the taken-over row brought back to the new end, one row per
// period, and an end before the start refused for every tariff table.
void EcrirePeriode(data::BasesDonnees& b, const QString& table, const CleTarif& cle,
                   const QStringList& colonnesMontants, const QList<Decimal>& montants, const QDate& debut,
                   const QDate& fin, bool numerote) {
  // A period of a single day, start equal to end, is accepted.
  if (!debut.isValid() || !fin.isValid() || fin < debut)
    throw Erreur(numeros::TypeIncompatible, QStringLiteral("La période du %1 au %2 n'est pas valide.")
                                                 .arg(debut.toString(QStringLiteral("dd/MM/yyyy")),
                                                      fin.toString(QStringLiteral("dd/MM/yyyy"))));
  QVariantList nouveaux;
  for (const Decimal& m : montants) nouveaux << m.versDouble();
  QList<Ligne> lignes;
  {
    // All rows are read before the first write, so the loop below works on the state before the
    // change and never meets the rows it inserts itself.
    QSqlQuery q = b.executer(QStringLiteral("select id, debutvalid, finvalid, %1 from %2 where %3 order by debutvalid, id")
                                 .arg(colonnesMontants.join(u','), table, condition(cle)),
                             cle.valeurs);
    while (q.next()) {
      Ligne l{q.value(0).toLongLong(), data::BasesDonnees::lireDate(q.value(1)),
              data::BasesDonnees::lireDate(q.value(2)), {}};
      // Kept as raw values, so a null amount is still null when the row is copied for the days
      // after the new period.
      for (int i = 0; i < colonnesMontants.size(); ++i) l.montants << q.value(3 + i);
      lignes << l;
    }
  }
  QStringList affectations;
  for (const QString& c : colonnesMontants) affectations << c + QStringLiteral(" = ?");
  const QString majMontants = QStringLiteral("update %1 set %2, debutvalid = ?, finvalid = ? where id = ?")
                                  .arg(table, affectations.join(u','));
  const QString majFin = QStringLiteral("update %1 set finvalid = ? where id = ?").arg(table);
  bool repris = false;
  // Example: a stored row covers 01/01 to 31/12 and the new period is 01/03 to 31/03. The old
  // amounts are inserted again for 01/04 to 31/12, the stored row is cut to end the day before
  // 01/03, and, no row having been taken over, the new amounts are inserted after the loop.
  for (const Ligne& l : lignes) {
    // A row with an empty date cannot be placed: it is left as it is.
    if (!l.debut.isValid() || !l.fin.isValid() || l.fin < debut || l.debut > fin) continue;
    if (l.fin > fin)  // the days after the new period keep their amounts
      inserer(b, table, cle, colonnesMontants, l.montants, fin.addDays(1), l.fin, numerote);
    if (l.debut < debut) {
      // This row keeps its id and its amounts; only its end moves, to the day before the new
      // start.
      b.executer(majFin, {b.valeurDate(debut.addDays(-1)), l.id});
    } else if (!repris) {
      QVariantList v = nouveaux;
      v << b.valeurDate(debut) << b.valeurDate(fin) << l.id;
      b.executer(majMontants, v);
      repris = true;
    } else {
      // One row per period: a second copy would make the price ambiguous.
      b.executer(QStringLiteral("delete from %1 where id = ?").arg(table), {l.id});
    }
  }
  // Reached with repris false when nothing overlapped or when every overlapping row began before
  // the new start.
  if (!repris) inserer(b, table, cle, colonnesMontants, nouveaux, debut, fin, numerote);
}

// Deletes at most one row, the one with the lowest id among those starting exactly on debut.
// Neighbouring periods are not stretched, so the days it covered lose that price.
bool SupprimerPeriode(data::BasesDonnees& b, const QString& table, const CleTarif& cle, const QDate& debut) {
  if (!debut.isValid()) return false;
  QVariantList v = cle.valeurs;
  v << b.valeurDate(debut);
  QSqlQuery q = b.executer(
      QStringLiteral("select min(id) from %1 where %2 and debutvalid = ?").arg(table, condition(cle)), v);
  if (!q.next() || q.value(0).isNull()) return false;
  b.executer(QStringLiteral("delete from %1 where id = ?").arg(table), {q.value(0)});
  return true;
}

void EnUnePasse(data::BasesDonnees& b, const QString& table, const std::function<void()>& travail) {
  b.enTransaction(
      [&] {
        // Taken before travail reads anything, so that a second pass on the same table waits and
        // then sees the first one's rows. PostgreSQL frees this lock when the transaction ends.
        // Lower case gives one key to a table name however it is spelled.
        if (b.moteur() == data::Moteur::PostgreSQL)
          b.executer(QStringLiteral("select pg_advisory_xact_lock(hashtext(?))"), {table.toLower()});
        travail();
      },
      {QStringLiteral("facturation")});
}

QString TexteMontant(const std::optional<double>& montant) {
  if (!montant) return {};
  return Decimal::DepuisDouble(*montant).reduit().texte().replace(u'.', u',');
}

// Empty text and text that is not a number both give nullopt; a caller that must tell them apart
// has to test the text itself.
std::optional<Decimal> LireMontant(const QString& texte) {
  const QString t = texte.trimmed();
  if (t.isEmpty()) return std::nullopt;
  try {
    return Decimal::DepuisTexte(t);
  } catch (const Erreur&) {
    return std::nullopt;
  }
}

}  // namespace velorand::settings::tarifs
