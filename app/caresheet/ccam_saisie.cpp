/*
 * Answers questions about a CCAM code, mostly through the service library: the code goes in as an
 * input group, a table is consulted at a date, and the first output group comes back. Each of
 * these methods accepts only the group type it expects and reads its field 0. A failed step yields
 * no group, which the callers turn into false or an empty text. ActeExisteLocal asks the database
 * instead.
 */
#include "caresheet/ccam_saisie.h"

#include "common/groupesv.h"
#include "common/liaison_orvosv32.h"
#include "common/texte_ansi.h"
#include "data/bases.h"

#include <optional>

namespace velorand {

namespace {

// Asks `table` at `date` about the act `code`; the first output group, or
// none when the reference answers an error or nothing.
std::optional<SSVbloc> consulter(BibliothequeSV& sv, const QString& table, const QDate& date, const QString& code) {
  // Each step runs only if the one before it returned 0; an invalid date ends here without a call
  // to the library.
  if (!date.isValid() || sv.ORVOSV_SRT_CommencerZoneEntree() != 0) return std::nullopt;
  GroupeSV groupe;
  groupe.TypeDeGroupe(3100);
  groupe.AjouterChamp(versAnsi(code));
  const QByteArray texte = groupe.Buffer();
  if (sv.ORVOSV_SRT_CompleterZoneEntree(texte, static_cast<int>(texte.size())) != 0) return std::nullopt;
  if (sv.ORVOSV_SRT_ConsulterDonnee(table, date.toString(QStringLiteral("yyyyMMdd"))) != 0) return std::nullopt;
  QList<SSVbloc> groupes;
  if (RecupererStructures(sv, tailles::Groupes, groupes) != 0 || groupes.isEmpty()) return std::nullopt;
  return groupes.first();
}

// A blank or malformed field gives an invalid date, which TB1819 takes as no limit on that side.
QDate dateSRT(const QByteArray& champ) { return QDate::fromString(QString::fromLatin1(champ.trimmed()), QStringLiteral("yyyyMMdd")); }

}  // namespace

bool ReferentielCCAMSesam::ActeExisteSRT(const QDate& date, const QString& code) {
  const auto g = consulter(sv_, QStringLiteral("CCAM-1"), date, code);
  return g && g->typegroupe == 3116 && g->champ.value(0) == "O";
}

bool ReferentielCCAMSesam::ActeExisteLocal(const QString& code) {
  if (!bases_) return false;
  QSqlQuery q = bases_->executer(QStringLiteral("select CodeActeCCAM from ActesCCAM where CodeActeCCAM = ?"), {code});
  return q.next();
}

bool ReferentielCCAMSesam::TB1819(const QDate& date, const QString& code) {
  const auto debut = consulter(sv_, QStringLiteral("CCAM-18"), date, code);
  if (!debut || debut->typegroupe != 3113) return false;
  const QDate d = dateSRT(debut->champ.value(0));
  if (d.isValid() && date < d) return false;
  const auto fin = consulter(sv_, QStringLiteral("CCAM-19"), aujourdhui_, code);
  if (!fin || fin->typegroupe != 3113) return false;
  const QDate f = dateSRT(fin->champ.value(0));
  // The last day is included: an end of 20240331 accepts 31 March and refuses 1 April.
  return !f.isValid() || date <= f;
}

QString ReferentielCCAMSesam::ConsulterCCAM10(const QString& code) {
  const auto g = consulter(sv_, QStringLiteral("CCAM-10"), aujourdhui_, code);
  if (!g || g->typegroupe != 3112) return QString();
  return depuisAnsi(g->champ.value(0));
}

}  // namespace velorand
