#include "acts/detail_biologie.h"

#include "common/contexte.h"
#include "common/erreur.h"
#include "common/journal.h"
#include "data/bases.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

#include <optional>

namespace velorand::actes {

namespace {

// A code as tnb keys it: digits only, blanks around; none otherwise.
std::optional<qint64> CodeEntier(const QString& texte) {
  const QString t = texte.trimmed();
  if (t.isEmpty() || t.size() > 9) return std::nullopt;
  for (QChar c : t)
    if (!c.isDigit() || c.unicode() > 127) return std::nullopt;
  return t.toLongLong();
}

QList<qint64> ListeIncompatibles(const QString& texte) {
  static const QRegularExpression separateurs(QStringLiteral("[^0-9]+"));
  QList<qint64> codes;
  for (const QString& c : texte.split(separateurs, Qt::SkipEmptyParts)) codes << c.toLongLong();
  return codes;
}

}  // namespace

bool LireTNB(data::BasesDonnees& bases, const QString& code) {
  const std::optional<qint64> n = CodeEntier(code);
  if (!n) return false;
  QSqlQuery q = bases.executer(QStringLiteral("select code from tnb where code = ?"), {*n});
  return q.next();
}

bool CodesIncompatiblesTNB(QList<CodeTNB>& liste, data::BasesDonnees& bases) {
  QList<std::optional<qint64>> codes;
  QList<std::optional<QList<qint64>>> listes;  // none: the code is not in tnb
  for (const CodeTNB& c : liste) {
    const std::optional<qint64> n = CodeEntier(c.code);
    codes << n;
    if (!n) {
      listes << std::nullopt;
      continue;
    }
    QSqlQuery q = bases.executer(QStringLiteral("select codesincompatibles from tnb where code = ?"), {*n});
    if (q.next())
      listes << ListeIncompatibles(q.value(0).toString());
    else
      listes << std::nullopt;
  }
  bool trouve = false;
  for (int i = 0; i < liste.size(); ++i) {
    bool marque = !listes[i].has_value();
    for (int j = 0; j < liste.size() && !marque; ++j) {
      if (!codes[j]) continue;
      const bool iNommeJ = listes[i] && listes[i]->contains(*codes[j]);
      const bool jNommeI = j != i && listes[j] && codes[i] && listes[j]->contains(*codes[i]);
      marque = iNommeJ || jNommeI;
    }
    liste[i].incompatible = marque;
    trouve = trouve || marque;
  }
  return trouve;
}

bool DET_DecouperListePlus(ContexteApplication& ctx, int specialite, const QString& texte, QList<CodeTNB>* codes) {
  if (texte.isEmpty() || specialite != 37) return true;
  QList<CodeTNB> liste;
  try {
    for (const QString& morceau : texte.split(u'+')) {
      // An empty piece (a "+" at the end or doubled) is no code.
      if (!LireTNB(*ctx.bases, morceau)) return false;
      liste << CodeTNB{morceau.trimmed(), false};
    }
    const bool refuse = CodesIncompatiblesTNB(liste, *ctx.bases);
    if (codes) *codes = liste;
    return !refuse;
  } catch (const Erreur& e) {
    EcrireJournal(ctx, QStringLiteral("Table des actes de biologie (tnb) de la base de détail illisible : ") +
                           e.description());
    return false;
  }
}

}  // namespace velorand::actes
