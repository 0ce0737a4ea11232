/*
 * Validates, lists, saves and deletes the CCAM acts held in the local base, along with the current
 * practitioner's personal row for the same act. That row is found by practitioner, code and
 * amount, so the amount a caller passes decides which row is touched. Saving and deleting handle
 * both rows in one transaction. Listing also writes: it removes the local acts that SRT
 * recognises.
 */
#include "acts/creation/creation_ccam.h"

#include "acts/lookups_srt.h"
#include "acts/personnels/tables_praticien.h"
#include "common/contexte.h"
#include "common/outils_texte.h"
#include "data/bases.h"
#include "rules/parcours/regroupements.h"

#include <QDateTime>
#include <QSqlQuery>

#include <cmath>

namespace velorand::acts {

namespace {
// The last two values are the activity "1" and phase "0" that EnregistrerActeCCAMExpress stores;
// if they differed, a saved row could not be found again.
IdentiteActePraticien Identite(const ContexteApplication& ctx, const QString& code, Montant montant) {
  return {ctx.cartes.praticien.idpscourant, code, montant, QStringLiteral("1"), QStringLiteral("0")};
}
}  // namespace

bool CodeActeCCAMValide(const QString& code) {
  if (code.size() != 7) return false;
  for (int i = 0; i < 7; ++i) {
    const QChar c = code.at(i);
    if (i < 4 ? (c < u'A' || c > u'Z') : (c < u'0' || c > u'9')) return false;
  }
  return true;
}

QStringList ChargerCodesActesCCAM(ContexteApplication& ctx) {
  QStringList codes, connus;
  QSqlQuery q = ctx.bases->executer(QStringLiteral("select CodeActeCCAM from ActesCCAM order by CodeActeCCAM"));
  while (q.next()) codes << q.value(0).toString();
  const QDate aujourdhui = QDate::currentDate();
  QStringList l;
  // Splits the codes before anything is deleted, so the SRT questions stay outside the transaction
  // below.
  for (const QString& c : codes) (CCAM_ActeExisteSRT(ctx, aujourdhui, c) ? connus : l) << c;
  if (!connus.isEmpty())
    ctx.bases->enTransaction([&] {
      for (const QString& c : connus) SupprimerActeCCAMLocal(*ctx.bases, c);
    });
  return l;
}

QStringList ChargerRegroupementsCCAM(ContexteApplication& ctx) {
  QStringList l;
  // Without an answer from the reference the list is simply empty.
  if (auto r = rules::parcours::RegroupementsSRT(ctx, QDate::currentDate()))
    for (const auto& [code, libelle] : *r) l << code + QStringLiteral(" - ") + libelle;
  return l;
}

std::optional<Montant> LirePrixUnitaire(const QString& texte) {
  QString t = texte.trimmed();
  // The trial replaces the points on a copy, so text that is not a number either way keeps its
  // point.
  if (t.contains(u'.') && EstNumerique(QString(t).replace(u'.', u','))) t.replace(t.indexOf(u'.'), 1, u',');
  if (t.isEmpty() || !EstNumerique(t)) return std::nullopt;
  // The program's amount rounding: a typed 1.005 is 1.01, not the binary number's 1.00.
  return ArrondiMontant(VirguleEnPoint(t).remove(u' ').toDouble());
}

bool ActePersonnelCoche(ContexteApplication& ctx, const QString& code, Montant montant) {
  const auto r = TrouverActePraticien(*ctx.bases, Identite(ctx, code, montant));
  return r && r->acteperso;
}

void EnregistrerActeCCAMExpress(ContexteApplication& ctx, const ActeCCAMExpress& a) {
  data::BasesDonnees& b = *ctx.bases;
  b.enTransaction([&] {
    EnregistrerActeCCAMLocal(b, {a.code, a.libelle, a.regroupement, a.prix});
    // The search uses the old amount: if the price goes from 20 to 25, the row is found at 20 and
    // moved to 25. Searching at 25 would miss it and add a second row.
    std::optional<ActePraticien> perso = TrouverActePraticien(b, Identite(ctx, a.code, a.prixPerso.value_or(a.prix)));
    if (a.perso) {
      // Starting from the row found keeps its id and the fields not set below.
      ActePraticien p = perso.value_or(ActePraticien{});
      p.idps = ctx.cartes.praticien.idpscourant;
      p.code = a.code;
      p.activite = QStringLiteral("1");
      p.phase = QStringLiteral("0");
      p.libelle.clear();
      p.libelleLong.clear();
      p.montant = a.prix;
      p.acteperso = true;
      if (perso) ModifierActePraticien(b, p);
      else AjouterActePraticien(b, p);
    } else if (perso) {
      // Unticking keeps the row and its old amount; only the flag changes.
      perso->acteperso = false;
      ModifierActePraticien(b, *perso);
    }
  });
}

void SupprimerActeCCAMExpress(ContexteApplication& ctx, const QString& code, Montant montant) {
  data::BasesDonnees& b = *ctx.bases;
  b.enTransaction([&] {
    if (LireActeCCAMLocal(b, code)) SupprimerActeCCAMLocal(b, code);
    // Only the row at this amount goes; personal rows of the same code at other amounts stay.
    if (const auto p = TrouverActePraticien(b, Identite(ctx, code, montant))) SupprimerActePraticien(b, p->id);
  });
}

}  // namespace velorand::acts
