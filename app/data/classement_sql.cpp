// The classifier of statement texts (classement_sql.h).
#include "data/classement_sql.h"

#include <QRegularExpression>

#include <algorithm>

namespace velorand::data {

bool commencePar(const QString& sql, QLatin1StringView mot) {
  qsizetype i = 0;
  while (i < sql.size() && sql[i].isSpace()) ++i;
  const QStringView texte = QStringView(sql).mid(i);
  return texte.size() >= mot.size() && texte.left(mot.size()).compare(mot, Qt::CaseInsensitive) == 0 &&
         (texte.size() == mot.size() || !texte[mot.size()].isLetterOrNumber());
}

namespace {

// The table a write changes (INSERT INTO t, UPDATE t, DELETE FROM t, a schema
// or quotes around it); empty for any other statement.
QString tableEcriteLue(const QString& sql) {
  static const QRegularExpression ecriture(
      QStringLiteral(R"(^\s*(?:insert(?:\s+or\s+\w+)?\s+into|replace\s+into|update(?:\s+or\s+\w+)?|delete\s+from)\s+)"
                     R"re((?:"?\w+"?\s*\.\s*)?"?(\w+)"?(?:\s|\(|$))re"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = ecriture.match(sql);
  // UPDATE ONLY t (PostgreSQL): not understood, so every kept read is forgotten.
  if (!m.hasMatch() || m.captured(1).compare(QLatin1StringView("only"), Qt::CaseInsensitive) == 0) return QString();
  return m.captured(1);
}

Classement classerTexte(const QString& sql) {
  static const QRegularExpression effets(
      QStringLiteral(R"(\b(nextval|setval|for\s+update|for\s+share|pg_advisory\w*)\b)"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression sequence(QStringLiteral(R"(\b(nextval|setval)\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression autres(
      QStringLiteral(R"(\b(for\s+update|for\s+share|pg_advisory\w*|insert|update|delete)\b)"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression neutre(
      QStringLiteral(R"(^\s*(begin(\s+(immediate|exclusive|deferred))?|commit|end)\s*;?\s*$)"),
      QRegularExpression::CaseInsensitiveOption);
  Classement c;
  // A read is matched once for its effects: a sequence's number is one of
  // them, and no read is the start or the commit of a unit.
  const bool select = commencePar(sql, QLatin1StringView("select"));
  const bool effet = select && effets.match(sql).hasMatch();
  c.memorisable = select && !effet;
  c.sequence = effet && sequence.match(sql).hasMatch() && !autres.match(sql).hasMatch();
  c.neutre = !select && neutre.match(sql).hasMatch();
  c.empreinte = qHash(sql);
  if (!select) c.table = tableEcriteLue(sql);
  // Reads and writes are kept prepared; a statement that changes the schema
  // drops what was kept (PostgreSQL refuses a kept statement whose columns
  // changed).
  if (select) {
    c.genre = GenreInstruction::Donnees;
  } else {
    for (const char* mot : {"insert", "update", "delete", "with"})
      if (commencePar(sql, QLatin1StringView(mot))) c.genre = GenreInstruction::Donnees;
    for (const char* mot : {"create", "drop", "alter", "attach", "detach"})
      if (commencePar(sql, QLatin1StringView(mot))) c.genre = GenreInstruction::Schema;
  }
  return c;
}

}  // namespace

Classement classement(const QString& sql) { return classerTexte(sql); }

QString tableEcrite(const QString& sql) { return classement(sql).table; }

// The tables a statement writes: a write's own (tableEcrite); for a WITH
// whose parts write, every table written in it (a word after UPDATE that is
// no table only forgets more). Empty for any other statement, a WITH that
// writes nothing visible (a function's effect) or a MERGE.
QStringList tablesEcrites(const QString& sql) { return tablesEcrites(sql, classement(sql)); }

QStringList tablesEcrites(const QString& sql, const Classement& c) {
  if (!commencePar(sql, QLatin1StringView("with"))) return c.table.isEmpty() ? QStringList{} : QStringList{c.table};
  static const QRegularExpression ecriture(
      QStringLiteral(R"re(\b(?:insert\s+into|update|delete\s+from)\s+(?:only\s+)?(?:"?\w+"?\s*\.\s*)?"?(\w+)"?)re"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression fusion(QStringLiteral(R"(\bmerge\b)"), QRegularExpression::CaseInsensitiveOption);
  if (fusion.match(sql).hasMatch()) return {};
  QStringList tables;
  for (auto it = ecriture.globalMatch(sql); it.hasNext();) tables << it.next().captured(1);
  return tables;
}

namespace {

// A letter of a word, as nomme() and MotsDuTexte cut words.
bool lettreDeMot(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

}  // namespace

// `texte` names `table` as a word of its own, whatever the case.
bool nomme(const QString& texte, const QString& table) {
  for (qsizetype i = texte.indexOf(table, 0, Qt::CaseInsensitive); i >= 0;
       i = texte.indexOf(table, i + 1, Qt::CaseInsensitive)) {
    const qsizetype fin = i + table.size();
    if ((i == 0 || !lettreDeMot(texte[i - 1])) && (fin == texte.size() || !lettreDeMot(texte[fin]))) return true;
  }
  return false;
}

namespace {

// A word's letters folded as a case-insensitive search folds them. A
// surrogate stays as it is: nomme() never finds a word with one (below).
std::uint32_t empreinte(QStringView mot) {
  std::uint32_t h = 2166136261u;
  for (QChar c : mot) h = (h ^ c.toCaseFolded().unicode()) * 16777619u;
  return h;
}

}  // namespace

MotsDuTexte MotsDuTexte::de(const QString& texte) {
  MotsDuTexte m;
  const qsizetype n = texte.size();
  for (qsizetype i = 0; i < n;) {
    if (!lettreDeMot(texte[i])) {
      ++i;
      continue;
    }
    qsizetype fin = i + 1;
    while (fin < n && lettreDeMot(texte[fin])) ++fin;
    m.empreintes.push_back(empreinte(QStringView(texte).sliced(i, fin - i)));
    i = fin;
  }
  std::sort(m.empreintes.begin(), m.empreintes.end());
  m.empreintes.erase(std::unique(m.empreintes.begin(), m.empreintes.end()), m.empreintes.end());
  return m;
}

bool MotsDuTexte::peutNommer(const QString& table) const {
  // A table that is not one word (or holds a surrogate) is left to nomme().
  if (table.isEmpty()) return true;
  for (QChar c : table)
    if (!lettreDeMot(c) || c.isSurrogate()) return true;
  return std::binary_search(empreintes.begin(), empreintes.end(), empreinte(table));
}

}  // namespace velorand::data
