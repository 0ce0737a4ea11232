/*
 * Searches the CCAM acts and their tree in the database and prepares the results for display. A
 * search has two stages: a clause function builds the condition with its values, then ActesCCAM
 * appends that condition to its select and binds the values in order. Each "?" in a clause must
 * therefore have its value at the same rank. Functions that read the database return an empty list
 * or no value when the context has no database. Choosing an act also asks SRT for its price.
 */
#include "acts/recherche_ccam.h"

#include "acts/lookups_srt.h"
#include "common/contexte.h"
#include "common/outils_texte.h"
#include "data/bases.h"

#include <QSqlQuery>

namespace velorand::acts {

namespace {

// The first condition opens the clause with "where"; later ones are joined by `oper`. No brackets
// are added, so a condition containing "or" must bring its own.
void AjouterWhere(ClauseCCAM& c, const QString& condition, const QString& oper) {
  c.where = c.where.isEmpty() ? QStringLiteral(" where ") + condition : c.where + u' ' + oper + u' ' + condition;
}

// The dots come on top of the limit: a text cut at 140 takes 143 characters.
QString Coupe(const QString& texte, int longueur) {
  return texte.size() > longueur ? texte.left(longueur) + QStringLiteral("...") : texte;
}

}  // namespace

// The user's text as a like pattern: quotes become blanks, "*" any run of
// characters, and the database's own wildcards ("%", "_") typed by the user
// stay wildcards. The value is bound, never written into the statement.
QString MotifCCAM(QString texte) {
  EnleveQuotes(texte);
  QString motif;
  for (const QChar c : texte) {
    // The statements declare the backslash as escape character, so a typed one is doubled to stand
    // for itself. Left single, it would change the meaning of the character after it.
    if (c == u'\\')
      motif += QStringLiteral("\\\\");
    else
      motif += c == u'*' ? QChar(u'%') : c;
  }
  return motif;
}

QList<NoeudCCAM> ChargerArbreCCAM(ContexteApplication& ctx) {
  QList<NoeudCCAM> noeuds;
  if (!ctx.bases) return noeuds;
  QSqlQuery q = ctx.bases->executer(QStringLiteral("select id, libelle, parent from CCAM_Arborescence order by id"));
  while (q.next()) noeuds.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong()});
  return noeuds;
}

// Meant to select nothing, which holds as long as no act has id 0.
ClauseCCAM ClauseAucune() { return {QStringLiteral(" where id = 0"), {}}; }

ClauseCCAM ClauseGroupe(qint64 groupe) { return {QStringLiteral(" where parent = ?"), {groupe}}; }

// The code, if given, must match, and so must the group of words. Inside that group the words are
// joined by "and" when commentCombiner is 0, otherwise by "or". Values are added in the order
// their placeholders appear, code first.
ClauseCCAM ClauseCriteres(const CriteresCCAM& c) {
  ClauseCCAM clause;
  if (!c.code.isEmpty()) {
    AjouterWhere(clause, QStringLiteral("upper(acte) like upper(?) escape '\\'"), QStringLiteral("and"));
    // The added "%" makes this a prefix search: "HB" becomes "HB%" and finds the codes that begin
    // with it.
    clause.valeurs << MotifCCAM(c.code) + u'%';
  }
  QString groupe;
  const QString oper = c.commentCombiner == 0 ? QStringLiteral(" and ") : QStringLiteral(" or ");
  for (const QString& mot : c.mots) {
    // An empty word would become "%%", which matches any label; joined by "or", it would make the
    // other words pointless.
    if (mot.isEmpty()) continue;
    const QString motif = u'%' + MotifCCAM(mot) + u'%';
    QString condition;
    if (c.ouSeChercher == 0) {
      condition = QStringLiteral("upper(libelle) like upper(?) escape '\\'");
      clause.valeurs << motif;
    } else {
      condition = QStringLiteral("(upper(libelle) like upper(?) escape '\\' or upper(notes) like upper(?) escape '\\')");
      // The condition has two placeholders, one for the label and one for the notes, so the
      // pattern is bound twice.
      clause.valeurs << motif << motif;
    }
    groupe += (groupe.isEmpty() ? QString() : oper) + condition;
  }
  // "and" binds tighter than "or" in SQL. Without the brackets, code and word1 or word2 would also
  // accept acts that match word2 but not the code.
  if (!groupe.isEmpty()) AjouterWhere(clause, u'(' + groupe + u')', QStringLiteral("and"));
  // With no criterion left, an empty clause would list the whole table, so the clause that matches
  // nothing is returned instead.
  return clause.where.isEmpty() ? ClauseAucune() : clause;
}

QList<ActeListeCCAM> ActesCCAM(ContexteApplication& ctx, const ClauseCCAM& clause) {
  QList<ActeListeCCAM> actes;
  if (!ctx.bases) return actes;
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("select id, acte, libelle, parent from CCAM_Acte") + clause.where + QStringLiteral(" order by acte"),
      clause.valeurs);
  while (q.next())
    actes.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong()});
  return actes;
}

// Zero and one have their own wording, cut at 140 characters. Any other count is put before the
// general label, which is cut at 80.
QString TexteCompteActes(qint32 nombre, const QString& libelle, const QString& singulier, const QString& zero) {
  if (nombre == 0) return Coupe(zero, 140);
  if (nombre == 1) return QStringLiteral("1 ") + Coupe(singulier, 140);
  return QString::number(nombre) + u' ' + Coupe(libelle, 80);
}

// Counts 240 per started run of 100 characters, with at least one: 0 to 100 characters give 240,
// 101 give 480 and 250 give 720.
int HauteurLigneCCAM(const QString& libelle) { return 240 * std::max<int>(1, (libelle.size() + 99) / 100); }

QString SansSautsFinaux(QString texte) {
  while (!texte.isEmpty() && (texte.back() == u'\r' || texte.back() == u'\n')) texte.chop(1);
  return texte;
}

std::optional<QString> NotesGroupeCCAM(ContexteApplication& ctx, qint64 id) {
  if (!ctx.bases) return std::nullopt;
  QSqlQuery q = ctx.bases->executer(QStringLiteral("select notes from CCAM_Arborescence where id = ?"), {id});
  if (!q.next()) return std::nullopt;
  // Line feeds are widened to CR LF before the end is trimmed: "a\nb\n" becomes "a\r\nb". A group
  // without notes gives an empty text, while an unknown id gives no value.
  return SansSautsFinaux(q.value(0).toString().replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

// `notes` may be null when the caller does not want them, and it is left untouched when the act is
// not found.
std::optional<ActeListeCCAM> ActeCCAM(ContexteApplication& ctx, const QString& code, QString* notes) {
  if (!ctx.bases) return std::nullopt;
  QSqlQuery q =
      ctx.bases->executer(QStringLiteral("select id, acte, libelle, parent, notes from CCAM_Acte where acte = ?"), {code});
  if (!q.next()) return std::nullopt;
  if (notes) *notes = SansSautsFinaux(q.value(4).toString());
  return ActeListeCCAM{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong()};
}

std::optional<ActeChoisiCCAM> ChoisirActeCCAM(ContexteApplication& ctx, const QString& code, const QString& activite,
                                               const QString& phase) {
  if (!ctx.bases) return std::nullopt;
  QSqlQuery q = ctx.bases->executer(QStringLiteral("select acte, libelle_court, libelle from CCAM_Acte where acte = ?"),
                                    {code});
  if (!q.next()) return std::nullopt;
  ActeChoisiCCAM a;
  a.acte = q.value(0).toString();
  a.activite = activite;
  a.phase = phase;
  a.libellecourt = q.value(1).toString();
  a.libelle = q.value(2).toString();
  bool modifie = false;
  // The price is the one SRT gives for today's date. It is asked with the code as read from the
  // table, together with the caller's activity and phase.
  a.montant = CCAM_PrixUnitaireSRT(ctx, a.acte, activite, phase, QDate::currentDate(), modifie);
  return a;
}

// Cuts at 200 characters without adding dots, unlike the labels above.
QString DescriptionSauvegarde(const QString& saisie) { return saisie.left(200); }

}  // namespace velorand::acts
