/*
 * Turns what is typed in a value dialog into input groups and sends them to SRT as one change.
 * ModificationDetail picks the identifying groups and the value's group type, and
 * EnregistrerValeurCCAM puts the typed value behind them. That change and a new regroupement code
 * both go through EnvoyerModificationCCAM, which opens the zone, fills it and then asks for the
 * operation, in that order.
 */
#include "acts/ccam_saisie.h"

#include "common/contexte.h"
#include "common/gestion_erreur_sv.h"
#include "common/groupesv.h"
#include "common/liaison_orvosv32.h"

namespace velorand::acts {

std::optional<ModificationCCAM> ModificationDetail(const QString& table, const GroupesDetailCCAM& g) {
  if (table == QLatin1String("CCAM-37") || table == QLatin1String("CCAM-39"))
    return ModificationCCAM{g.groupes(EntreeDetail::Phase), 3117};
  if (table == QLatin1String("CCAM-47a")) return ModificationCCAM{g.groupes(EntreeDetail::CaissePhase), 3114};
  if (table == QLatin1String("CCAM-42")) return ModificationCCAM{g.groupes(EntreeDetail::Activite), 3110};
  return std::nullopt;
}

std::optional<QDate> DateEffet(const QString& effet) {
  // "5/3/2024" is read by the second form at the latest; a text neither form reads gives no date,
  // and SaisieNumeriqueValide then refuses.
  for (const QString& forme : {QStringLiteral("dd/MM/yyyy"), QStringLiteral("d/M/yyyy")}) {
    const QDate d = QDate::fromString(effet.trimmed(), forme);
    if (d.isValid()) return d;
  }
  return std::nullopt;
}

bool SaisieNumeriqueValide(const QString& valeur, int longueurMax, const QString& effet) {
  if (valeur.isEmpty() || valeur.size() > longueurMax) return false;
  // QChar::isDigit would also take decimal digits of other scripts; here a sign, a comma or a
  // blank is refused too.
  for (const QChar c : valeur)
    if (c < u'0' || c > u'9') return false;
  return DateEffet(effet).has_value();
}

namespace {

// The change asked: the zone, each group, the operation; the first failure (shown) stops it.
bool EnvoyerModificationCCAM(ContexteApplication& ctx, const QString& table, const QList<GroupeEntree>& groupes,
                             const QDate& effet) {
  BibliothequeSV& sv = ctx.orvosv32;
  if (GestionErreurSV(ctx, sv.ORVOSV_SRT_CommencerZoneEntree(), true) != 0) return false;
  GroupeSV groupe;
  for (const GroupeEntree& e : groupes) {
    // One GroupeSV serves the whole loop, so its fields are cleared first, or a group would also
    // carry those of the one before.
    groupe.SupprimerChamps();
    groupe.TypeDeGroupe(e.type);
    for (const QByteArray& c : e.champs) groupe.AjouterChamp(c);
    if (GestionErreurSV(ctx, sv.ORVOSV_SRT_CompleterZoneEntree(groupe.Buffer(), groupe.Taillebuffer()), true) != 0)
      return false;
  }
  if (GestionErreurSV(ctx, sv.ORVOSV_SRT_ModifierDonnee(table, DateSRT(effet)), true) != 0) return false;
  ctx.actes.referentielCCAMmodifie = true;
  return true;
}

}  // namespace

bool EnregistrerValeurCCAM(ContexteApplication& ctx, const QString& table, const std::optional<ModificationCCAM>& m,
                           const QString& valeur, const QString& valeurOrigine, const QDate& effet) {
  // For CCAM-42 the zone holds the Activite groups, then a 3110 group with the new value.
  if (valeur != valeurOrigine && m) return EnvoyerModificationCCAM(ctx, table, m->entree + QList<GroupeEntree>{Groupe(m->typeValeur, {valeur})}, effet);
  ctx.actes.referentielCCAMmodifie = true;
  return true;
}

bool AjouterRegroupementCCAM(ContexteApplication& ctx, const QString& code, const QString& libelle, const QDate& effet) {
  return EnvoyerModificationCCAM(ctx, QStringLiteral("TB13-1"), {Groupe(3118, {code.toUpper(), libelle})}, effet);
}

std::optional<QList<QPair<QString, QString>>> CodesRegroupementCCAM(ContexteApplication& ctx, const QDate& date) {
  const ReponseSRT r = ConsulterSRT(ctx, QStringLiteral("TB13-1"), date, {}, TraitementCode::Affiche, true);
  if (!r.valable) return std::nullopt;
  QList<QPair<QString, QString>> codes;
  // A 3118 group holding a code alone gives an empty label, as value(1) returns a default beyond
  // the end.
  for (const SSVbloc& g : r.groupes)
    if (g.typegroupe == 3118 && !g.champ.isEmpty())
      codes.append({Texte(g.champ.value(0)), Texte(g.champ.value(1))});
  return codes;
}

QString NombreEnTete(const QString& texte) {
  int i = 0;
  while (i < texte.size() && (texte[i].isDigit() || texte[i] == u'.')) ++i;
  // "12.5 %" gives "12.5"; a text starting with anything but a digit or a dot gives an empty
  // string.
  return texte.left(i);
}

}  // namespace velorand::acts
