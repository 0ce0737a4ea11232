#include "acts/detail_biologie.h"

#include "common/contexte.h"
#include "common/erreur.h"
#include "common/journal.h"
#include "data/bases.h"

#include <QSqlQuery>
#include <QStringList>

#include <optional>

namespace velorand::acts {

namespace {

// A code as tnb keys it: digits only, blanks around; none otherwise.
std::optional<qint64> CodeEntier(const QString& texte) {
  const QString t = texte.trimmed();
  if (t.isEmpty() || t.size() > 9) return std::nullopt;
  for (QChar c : t)
    if (!c.isDigit() || c.unicode() > 127) return std::nullopt;
  return t.toLongLong();
}

// A code of a list as the incompatibility search reads it: its leading
// digits once trimmed, 0 when there are none (or too many to be a code).
qint64 NombreEnTete(const QString& texte) {
  const QString t = texte.trimmed();
  qsizetype n = 0;
  while (n < t.size() && t.at(n).unicode() < 128 && t.at(n).isDigit()) ++n;
  return n == 0 || n > 9 ? 0 : t.left(n).toLongLong();
}

}  // namespace

bool LireTNB(data::BasesDonnees& bases, const QString& code) {
  const std::optional<qint64> n = CodeEntier(code);
  if (!n) return false;
  QSqlQuery q = bases.executer(QStringLiteral("select code from tnb where code = ?"), {*n});
  return q.next();
}

bool CodesIncompatiblesTNB(QList<CodeTNB>& liste, data::BasesDonnees& bases) {
  QList<qint64> codes;
  for (const CodeTNB& c : liste) codes << NombreEnTete(c.code);
  bool trouve = false;
  for (qsizetype i = 0; i < liste.size(); ++i) {
    QSqlQuery q = bases.executer(QStringLiteral("select codesincompatibles from tnb where code = ?"), {codes[i]});
    bool marque = !q.next();
    // A code is searched only in the list of a code typed before it (or its
    // own), on four digits at least, wherever it stands in that text.
    const QString incompatibles = marque ? QString() : q.value(0).toString();
    for (qsizetype j = i; j < liste.size() && !marque; ++j)
      marque = incompatibles.contains(QStringLiteral("%1").arg(codes[j], 4, 10, QLatin1Char('0')));
    if (marque) liste[i].incompatible = true;
    trouve = trouve || marque;
  }
  return trouve;
}

bool DET_DecouperListePlus(ContexteApplication& ctx, int specialite, const QString& texte, QList<CodeTNB>* codes) {
  if (texte.isEmpty() || specialite != 37) return true;
  QList<CodeTNB> liste;
  try {
    // One code alone has nothing to be incompatible with, not even its own list.
    if (!texte.contains(u'+')) {
      if (codes) codes->clear();
      return LireTNB(*ctx.bases, texte);
    }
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

}  // namespace velorand::acts
