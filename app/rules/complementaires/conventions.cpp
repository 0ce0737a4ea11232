/*
 * Maps rows of mutuelles4 and mutregroup to structs and back, and checks a convention typed by
 * hand. Reading and inserting share one list of text columns, kTexte, paired by index with the
 * members given by champTexte, while numbers and the Null-sensitive columns are handled one by
 * one. For a typed row, ControlerConventionSaisie runs ReglesConventionSaisie, which also
 * normalises the row, and shows its messages; AjouterConvention does not run these checks itself,
 * so the caller must do so first.
 */
#include "rules/complementaires/conventions.h"

#include "common/conversions.h"
#include "common/dialogues.h"
#include "data/bases.h"

#include <QSqlRecord>

namespace velorand::rules::complementaires {

namespace {

// Column names, in exactly the order of the pointers in champTexte. A name added, removed or moved
// here needs the same change there: a mismatch would put texts in the wrong members, and a longer
// list here would read past the end of champs.
const char* const kTexte[] = {"numcontrat",       "identsignataire", "libellesignataire", "libelleorganisme",
                              "typeconvention",   "criteresecondaire", "typeaccord",      "Routage",
                              "hote",             "domaine",         "oper",              "aiguillageSTS",
                              "activationsts",    "dreannul",        "dremodif",          "conventiongroupee",
                              "attestationpapier", "mutnumcorresp",  "convent",           "typeps",
                              "typepresta",       "presta",          "ortpres",           "phres",
                              "typassure",        "obsstrateg",      "obslimit"};

QString* champTexte(Convention& c, int i) {
  QString* champs[] = {&c.numcontrat,   &c.identsignataire, &c.libellesignataire, &c.libelleorganisme,
                       &c.typeconvention, &c.criteresecondaire, &c.typeaccord,    &c.Routage,
                       &c.hote,         &c.domaine,         &c.oper,              &c.aiguillageSTS,
                       &c.activationsts, &c.dreannul,       &c.dremodif,          &c.conventiongroupee,
                       &c.attestationpapier, &c.mutnumcorresp, &c.convent,        &c.typeps,
                       &c.typepresta,   &c.presta,          &c.ortpres,           &c.phres,
                       &c.typassure,    &c.obsstrateg,      &c.obslimit};
  return champs[i];
}

constexpr int kNbTextes = sizeof(kTexte) / sizeof(kTexte[0]);

double Nombre(const QVariant& v) { return NZDouble(v); }

}  // namespace

std::optional<bool> Convention::groupee() const {
  if (conventiongroupee == QLatin1String("1")) return true;
  if (conventiongroupee == QLatin1String("0")) return false;
  return std::nullopt;
}

Convention LireConvention(const QSqlRecord& r) {
  Convention c;
  auto v = [&](const char* nom) { return r.value(QLatin1String(nom)); };
  c.numero = static_cast<qint32>(NZEntier(v("numero")));
  c.specialite = v("specialite");
  for (int i = 0; i < kNbTextes; ++i) *champTexte(c, i) = NZChaine(v(kTexte[i]));
  c.typecontrat = NZChaine(v("typecontrat"));
  // NZChaine turns Null into an empty text, yet the two mean opposite things for this column, so
  // the Null is remembered apart for critere().
  c.critereNul = v("criteresecondaire").isNull();
  c.stmalpres = static_cast<int>(NZEntier(v("stmalpres")));
  c.stnrpres = static_cast<int>(NZEntier(v("stnrpres")));
  c.stratlimit = static_cast<int>(NZEntier(v("stratlimit")));
  c.malpres = Nombre(v("malpres"));
  c.nrres = Nombre(v("nrres"));
  c.tauxlimit = Nombre(v("tauxlimit"));
  c.limite1 = Nombre(v("limite1"));
  c.limforfait = Nombre(v("limforfait"));
  c.franchise = Nombre(v("franchise"));
  c.seuil = Nombre(v("seuil"));
  return c;
}

std::optional<Convention> LireConvention(data::BasesDonnees& base, qint32 numero) {
  QSqlQuery q = base.executer(QStringLiteral("select * from mutuelles4 where numero = ?"), {numero});
  if (!q.next()) return std::nullopt;
  return LireConvention(q.record());
}

qint32 AjouterConvention(data::BasesDonnees& base, const Convention& c) {
  QStringList colonnes{QStringLiteral("specialite"), QStringLiteral("typecontrat")};
  // An empty type is written as Null; a text that is not a number becomes 0 through toInt.
  QVariantList valeurs{c.specialite, c.typecontrat.isEmpty() ? QVariant() : QVariant(c.typecontrat.toInt())};
  // champTexte hands out pointers to writable members, so it needs a copy of the const argument.
  Convention copie = c;
  for (int i = 0; i < kNbTextes; ++i) {
    colonnes << QString::fromLatin1(kTexte[i]);
    const QString t = *champTexte(copie, i);
    // A null QString, such as a member left unassigned, is stored as Null, and an empty but
    // non-null one as an empty text. Lookups that test "presta is null" tell these apart.
    valeurs << (t.isNull() ? QVariant() : QVariant(t));
  }
  const char* nombres[] = {"stmalpres", "stnrpres", "stratlimit", "malpres", "nrres", "tauxlimit",
                           "limite1",   "limforfait", "franchise", "seuil"};
  // Same order as nombres. The first three are whole-number columns and must stay in front, since
  // the loop converts by position (i < 3).
  const double v[] = {double(c.stmalpres), double(c.stnrpres), double(c.stratlimit), c.malpres, c.nrres,
                      c.tauxlimit,         c.limite1,          c.limforfait,         c.franchise, c.seuil};
  for (int i = 0; i < 10; ++i) {
    colonnes << QString::fromLatin1(nombres[i]);
    valeurs << (i < 3 ? QVariant(static_cast<int>(v[i])) : QVariant(v[i]));
  }
  QStringList marques;
  for (int i = 0; i < colonnes.size(); ++i) marques << QStringLiteral("?");
  // Only column names from the constants above go into the SQL text; the values are bound, one "?"
  // per column. The returning clause gives back the number the engine assigned.
  QSqlQuery q = base.executer(QStringLiteral("insert into mutuelles4 (%1) values (%2) returning numero")
                                  .arg(colonnes.join(u','), marques.join(u',')),
                              valeurs);
  return q.next() ? static_cast<qint32>(NZEntier(q.value(0))) : 0;
}

Regroupement LireRegroupement(const QSqlRecord& r) {
  auto t = [&](const char* nom) { return NZChaine(r.value(QLatin1String(nom))); };
  // The braces fill Regroupement by position, so these names must follow the declaration order of
  // its members.
  return {t("AMC"), t("critsec"), t("orgsignataire"), t("libelleOC"), t("typconv"), t("Libelletyp"), t("libelleOS")};
}

QStringList ReglesConventionSaisie(Convention& c) {
  // Done before the checks because they compare with "RO": a typed "ro" then allows code "U". The
  // caller's row keeps the upper case even when a rule fails. The STS code itself is not
  // converted, so "m" is refused.
  c.typeconvention = c.typeconvention.toUpper();
  c.Routage = c.Routage.toUpper();
  QStringList messages;
  const QString& a = c.aiguillageSTS;
  // An empty code passes this test and is judged by the last rule, so it never produces two
  // messages. A single blank counts as a valid code and does not trigger that last rule.
  const bool codeValide = a.isEmpty() || a == QLatin1String(" ") || a == QLatin1String("4") ||
                          a == QLatin1String("8") || a == QLatin1String("M") || a == QLatin1String("R") ||
                          (a == QLatin1String("U") && c.typeconvention == QLatin1String("RO"));
  if (!codeValide) messages << QStringLiteral("Code aiguillage STS invalide");
  if (c.attestationpapier == QLatin1String("1") && c.typeaccord == QLatin1String(" "))
    messages << QStringLiteral("Mode tiers payant et hors tiers payant incompatible avec indicateur d'usage de "
                               "l'attestation à 1") +
                    SautLigneComplementaires() + QStringLiteral("Vous devez créer deux lignes de convention dans ce cas");
  // Leaving the code empty is accepted only with an explicit "N"; an empty activationsts counts as
  // active and gives the message.
  if (a.isEmpty() && c.activationsts != QLatin1String("N"))
    messages << QStringLiteral("Code aiguillage STS invalide ou indiquer désactiver STS");
  return messages;
}

bool ControlerConventionSaisie(Dialogues& dialogues, Convention& c) {
  // The rules run in full before the first box opens, so the user sees every failure, in rule
  // order.
  const QStringList messages = ReglesConventionSaisie(c);
  for (const QString& m : messages) dialogues.message(QStringLiteral("Velorand"), m);
  return messages.isEmpty();
}

QString PrefixeLikeExact(const QString& texte) {
  QString r;
  for (const QChar ch : texte) {
    // The escape character is itself escaped, or a backslash in the text would change the meaning
    // of the character after it. For example 5_0% becomes 5\_0\%%, where only the last % is a
    // wildcard. An empty text gives "%" alone, which matches any non-Null value.
    if (ch == u'\\' || ch == u'%' || ch == u'_') r += u'\\';
    r += ch;
  }
  return r + u'%';
}

}  // namespace velorand::rules::complementaires
