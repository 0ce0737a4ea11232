/*
 * Puts questions to the SRT service through the library held by the context and turns the output
 * groups into a ReponseSRT. Input groups are converted to bytes first, added one by one to a fresh
 * zone, and only then is the operation run and its output collected. ConsulterSRT is a dated table
 * query built on PoserQuestionSRT, while AppliquerRegleSRT runs its own sequence because display
 * is chosen group by group. The small functions at the end convert dates on the way in and fields
 * on the way out.
 */
#include "acts/question_srt.h"

#include "caresheet/affectation.h"
#include "common/contexte.h"
#include "common/gestion_erreur_sv.h"
#include "common/groupesv.h"
#include "common/liaison_orvosv32.h"
#include "common/texte_ansi.h"

namespace velorand::acts {

GroupeEntree Groupe(qint32 type, std::initializer_list<QString> champs) {
  GroupeEntree g{type, {}};
  for (const QString& c : champs) g.champs.append(versAnsi(c));
  return g;
}

// Returning -4 instead of failing lets callers compare types without checking bounds first.
qint32 ReponseSRT::type(int k) const {
  if (k < 0 || k >= groupes.size()) return -4;
  return groupes[k].typegroupe;
}

std::optional<QByteArray> ReponseSRT::champ(int k, int i) const {
  if (k < 0 || k >= groupes.size() || i < 0) return std::nullopt;
  const SSVbloc& g = groupes[k];
  // Both the declared field count and the real size of the list are tested, so a mismatch between
  // them cannot lead to a read past the end.
  if (i >= g.nbchamps || i >= g.champ.size()) return std::nullopt;
  return g.champ[i];
}

std::optional<QByteArray> ReponseSRT::champ(int k, int i, qint32 attendu) const {
  if (type(k) != attendu) return std::nullopt;
  return champ(k, i);
}

// On an early return the operation's code is filled in, but `valable` stays false and there are no
// groups.
ReponseSRT PoserQuestionSRT(ContexteApplication& ctx, const QList<GroupeEntree>& entree, const OperationSRT& operation,
                            TraitementCode traitement, bool afficherEntree) {
  BibliothequeSV& sv = ctx.orvosv32;
  ReponseSRT r;
  const int debut = sv.ORVOSV_SRT_CommencerZoneEntree();
  if (afficherEntree) GestionErreurSV(ctx, debut, true);
  GroupeSV groupe;
  for (const GroupeEntree& e : entree) {
    // The same GroupeSV serves every input group, so the previous group's fields must go before
    // new ones are added.
    groupe.SupprimerChamps();
    groupe.TypeDeGroupe(e.type);
    for (const QByteArray& c : e.champs) groupe.AjouterChamp(c);
    const int code = sv.ORVOSV_SRT_CompleterZoneEntree(groupe.Buffer(), groupe.Taillebuffer());
    if (afficherEntree) GestionErreurSV(ctx, code, true);
  }
  r.code = operation(sv);
  switch (traitement) {
    case TraitementCode::Silencieux:
      if (r.code != 0) return r;
      break;
    case TraitementCode::Affiche:
      // The decision rests on what GestionErreurSV returns, whereas the silent case tests the
      // operation's code itself.
      if (GestionErreurSV(ctx, r.code, true) != 0) return r;
      break;
    case TraitementCode::Journalise:
      if (GestionErreurSV(ctx, r.code, false) != 0) return r;
      break;
    case TraitementCode::AfficheSuite:
      GestionErreurSV(ctx, r.code, true);
      break;
  }
  // Every group whole: a group too long for the usual buffer (-2) is read
  // again with the largest; a group that cannot be read ends the list (the
  // groups before it stay).
  if (RecupererStructures(sv, tailles::Regles, r.groupes) == -2) {
    // Drops what the first pass had gathered, so that the result holds only the groups of the
    // second pass.
    r.groupes.clear();
    RecupererStructures(sv, tailles::ListesCCAM, r.groupes);
  }
  r.valable = true;
  return r;
}

ReponseSRT AppliquerRegleSRT(ContexteApplication& ctx, const QString& regle, const QList<GroupeRegle>& entree,
                             bool afficherDebut) {
  BibliothequeSV& sv = ctx.orvosv32;
  ReponseSRT r;
  const int debut = sv.ORVOSV_SRT_CommencerZoneEntree();
  if (afficherDebut) GestionErreurSV(ctx, debut, true);
  GroupeSV groupe;
  for (const GroupeRegle& e : entree) {
    groupe.SupprimerChamps();
    groupe.TypeDeGroupe(e.groupe.type);
    for (const QByteArray& c : e.groupe.champs) groupe.AjouterChamp(c);
    const int code = sv.ORVOSV_SRT_CompleterZoneEntree(groupe.Buffer(), groupe.Taillebuffer());
    if (e.affiche) GestionErreurSV(ctx, code, true);
  }
  r.code = sv.ORVOSV_SRT_AppliquerRegle(regle);
  // The returned value is not used: a refused rule still has its groups read, and `valable` ends
  // up true whatever the code.
  GestionErreurSV(ctx, r.code, false);
  if (RecupererStructures(sv, tailles::Regles, r.groupes) == -2) {
    r.groupes.clear();
    RecupererStructures(sv, tailles::ListesCCAM, r.groupes);
  }
  r.valable = true;
  return r;
}

ReponseSRT ConsulterSRT(ContexteApplication& ctx, const QString& table, const QDate& date,
                        const QList<GroupeEntree>& entree, TraitementCode traitement, bool afficherEntree) {
  // The empty answer has code 0 as well, so callers must look at `valable` to tell it from a
  // successful question.
  if (!date.isValid()) return {};
  const QString jour = DateSRT(date);
  // Capturing by reference is enough, since the operation runs before PoserQuestionSRT returns.
  return PoserQuestionSRT(
      ctx, entree, [&](BibliothequeSV& sv) { return sv.ORVOSV_SRT_ConsulterDonnee(table, jour); }, traitement,
      afficherEntree);
}

QString DateSRT(const QDate& date) { return date.toString(QStringLiteral("yyyyMMdd")); }

// For 8 March 2024 this gives "202403080000".
QString DateRegleSRT(const QDate& date) { return DateSRT(date) + QStringLiteral("0000"); }

std::optional<qint32> EntierSRT(const std::optional<QByteArray>& champ) {
  if (!champ) return std::nullopt;
  bool ok = false;
  // Surrounding blanks are accepted and leading zeros are harmless: " 007 " gives 7. "12.5" or an
  // empty field gives none rather than 0.
  const qint32 n = Texte(*champ).trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return n;
}

QString Texte(const QByteArray& champ) { return depuisAnsi(champ); }

double NombreTete(const QByteArray& champ) {
  return caresheet::LireNombreTete(QString::fromLatin1(champ)).versDouble();
}

}  // namespace velorand::acts
