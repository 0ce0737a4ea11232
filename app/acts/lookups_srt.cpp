/*
 * Turns questions to SRT into plain C++ values. Each function packs its arguments into entry
 * groups, passes a table name and a date to ConsulterSRT, then reads the answer by group and field
 * position. An absent field becomes the function's neutral value: a zero amount, an empty text or
 * false. The TraitementCode passed along decides what is done with a failure, so two functions
 * with the same result type may differ in what the user sees. No state is kept between calls.
 */
#include "acts/lookups_srt.h"

#include "acts/question_srt.h"
#include "caresheet/affectation.h"
#include "common/erreur.h"

#include <cmath>

namespace velorand::acts {

namespace {

using T = TraitementCode;

QDate aujourdhui() { return QDate::currentDate(); }

// The first field of every group equals `code`.
bool listeContient(const ReponseSRT& r, const QByteArray& code) {
  // An empty answer runs no turn and gives false; a group without a first field matches nothing
  // and the search goes on.
  for (int k = 0; k < r.groupes.size(); ++k)
    if (r.champ(k, 0) == code) return true;
  return false;
}

// A code searched in a list table (activities, regroupement or association codes).
bool codeListe(ContexteApplication& ctx, const QString& table, const QDate& date, const QList<GroupeEntree>& entree,
               const QString& code, T traitement) {
  const ReponseSRT r = ConsulterSRT(ctx, table, date, entree, traitement);
  // The searched code goes through Groupe like the entry fields, so the comparison is made between
  // bytes built the same way as those sent to SRT. The validity test comes first: a failed
  // question lists nothing.
  return r.valable && listeContient(r, Groupe(0, {code.trimmed()}).champs.first());
}

}  // namespace

// "2550" is read as 2550, divided by 100 and returned as 25.50. Text after the leading number is
// ignored, and a number too long to be held gives 0 instead of an exception.
Montant CCAM_CentimesEnMontant(const QByteArray& texte) {
  try {
    return Montant::ArrondiMontant(caresheet::LireNombreTete(QString::fromLatin1(texte)).diviseParPuissanceDix(2));
  } catch (const Erreur&) {
    // Digits beyond any amount: no amount.
    return Montant();
  }
}

Montant CCAM_PrixUnitaireSRT(ContexteApplication& ctx, const QString& code, const QString& activite,
                             const QString& phase, const QDate& date, bool& modifie) {
  modifie = false;
  const ReponseSRT r =
      ConsulterSRT(ctx, QStringLiteral("CCAM-37"), date, {Groupe(3102, {code, activite, phase})}, T::Silencieux);
  if (!r.valable) return Montant();
  // Groups are counted from 0, so type(1) is the second one. The flag is set before the price is
  // read: it can be true even when the price field is missing and 0 is returned.
  modifie = r.type(1) == 3130;
  const auto prix = r.champ(0, 0, 3117);
  return prix ? CCAM_CentimesEnMontant(*prix) : Montant();
}

QString CCAM_LibelleSRT(ContexteApplication& ctx, bool libelleLong, const QString& code) {
  const ReponseSRT r = ConsulterSRT(ctx, libelleLong ? QStringLiteral("CCAM-8") : QStringLiteral("CCAM-7"),
                                    aujourdhui(), {Groupe(3100, {code})}, T::Silencieux);
  const auto libelle = r.champ(0, 0, 3112);
  return libelle ? Texte(*libelle) : QString();
}

bool CCAM_ActeExisteSRT(ContexteApplication& ctx, const QDate& date, const QString& code) {
  // Any failing code answers false: after 0xD003 (no value at the date) and
  // the like, nothing usable is in the output groups.
  const ReponseSRT r = ConsulterSRT(ctx, QStringLiteral("CCAM-1"), date, {Groupe(3100, {code})}, T::Silencieux, true);
  // A missing field compares unequal to "O", so an unusable answer gives false without a separate
  // validity test.
  return r.champ(0, 0, 3116) == QByteArray("O");
}

QString CCAM_CodeRegroupementSRT(ContexteApplication& ctx, const QString& code, const QString& activite,
                                 const QDate& date) {
  const ReponseSRT r =
      ConsulterSRT(ctx, QStringLiteral("CCAM-42"), date, {Groupe(3101, {code, activite})}, T::Silencieux);
  const auto regroupement = r.champ(0, 0, 3118);
  return regroupement ? Texte(*regroupement).trimmed() : QString();
}

Montant CCAM_SupplementCabinetSRT(ContexteApplication& ctx, const QString& code, const QString& activite,
                                  const QString& phase, const QDate& date) {
  const ReponseSRT r =
      ConsulterSRT(ctx, QStringLiteral("CCAM-39"), date, {Groupe(3102, {code, activite, phase})}, T::Silencieux);
  const auto montant = r.champ(0, 0, 3117);
  return montant ? CCAM_CentimesEnMontant(*montant) : Montant();
}

bool CCAM_SupplementCabinetApplicable(ContexteApplication& ctx, const QString& code, const QString& activite,
                                      const QString& phase, const QDate& date, Montant& montant) {
  montant = Montant();
  const ReponseSRT type = ConsulterSRT(ctx, QStringLiteral("CCAM-22"), date, {Groupe(3100, {code})}, T::Silencieux);
  if (!type.valable) return false;
  // The type refuses the supplement only when the first group really is a 3118; another group type
  // lets the CCAM-39 question decide. In a 3118 group, a missing field differs from "3" and
  // refuses too.
  if (type.type(0) == 3118 && type.champ(0, 0) != QByteArray("3")) return false;
  const ReponseSRT r =
      ConsulterSRT(ctx, QStringLiteral("CCAM-39"), date, {Groupe(3102, {code, activite, phase})}, T::Silencieux);
  const auto supplement = r.champ(0, 0, 3117);
  // montant was set to 0 at the start, so each refusal leaves 0 there. A supplement of 0 is still
  // a yes: callers must test the returned value, not the amount.
  if (!supplement) return false;
  montant = CCAM_CentimesEnMontant(*supplement);
  return true;
}

bool CCAM_ModificateursCompatibles(ContexteApplication& ctx, QString& modificateur1, QString& modificateur2,
                                   const QDate& date) {
  // Trimming comes before the empty test, so a modifier made of blanks counts as none. The
  // caller's strings stay trimmed whatever the answer.
  modificateur1 = modificateur1.trimmed();
  modificateur2 = modificateur2.trimmed();
  if (modificateur1.isEmpty() || modificateur2.isEmpty()) return true;
  const ReponseSRT r = ConsulterSRT(ctx, QStringLiteral("TB09-1"), date,
                                    {Groupe(3121, {modificateur1}), Groupe(3121, {modificateur2})}, T::Silencieux);
  return r.champ(0, 0, 3116) == QByteArray("O");
}

bool CCAM_ActivitesActe(ContexteApplication& ctx, const QDate& date, const QString& activite, const QString& code) {
  if (activite.isEmpty()) return true;
  if (activite.trimmed().size() > 1) return false;
  // The activity is looked for in the list SRT gives for the act; the act code is the only entry.
  return codeListe(ctx, QStringLiteral("CCAM-2"), date, {Groupe(3100, {code})}, activite, T::Journalise);
}

bool CCAM_PhasesActe(ContexteApplication& ctx, const QDate& date, const QString& phase, const QString& code,
                     const QString& activite) {
  if (phase.isEmpty()) return true;
  const QString p = phase.trimmed();
  if (p.size() > 1) return false;
  const ReponseSRT r =
      ConsulterSRT(ctx, QStringLiteral("CCAM-4a"), date, {Groupe(3101, {code, activite})}, T::Journalise);
  const auto nombre = r.champ(0, 0);
  if (!nombre) return false;
  // As numbers: an act of 10 phases accepts phase 9.
  bool okNombre = false, okPhase = false;
  const int phases = Texte(*nombre).trimmed().toInt(&okNombre);
  const int numero = p.toInt(&okPhase);
  // Strictly greater, because phases are numbered from 0: with 3 phases, 0, 1 and 2 are accepted
  // and 3 is refused. A count or a phase that is not a number is refused as well.
  return okNombre && okPhase && phases > numero;
}

bool CCAM_CodesRegroupement(ContexteApplication& ctx, const QString& code, const QDate& date) {
  if (code.isEmpty()) return true;
  return codeListe(ctx, QStringLiteral("TB13-1"), date, {}, code, T::Affiche);
}

bool CCAM_ListeTB022(ContexteApplication& ctx, const QString& code, const QDate& date) {
  if (code.isEmpty()) return true;
  return codeListe(ctx, QStringLiteral("TB02-2"), date, {}, code, T::Affiche);
}

bool CCAM_ModificateurTarifant(ContexteApplication& ctx, const QDate& date, const QString& modificateur) {
  const ReponseSRT forfait =
      ConsulterSRT(ctx, QStringLiteral("TB11-1"), date, {Groupe(3121, {modificateur})}, T::Journalise);
  const auto montant = forfait.champ(0, 0);
  // Without a flat amount the answer is already false, and the second question is not asked.
  if (!montant) return false;
  const ReponseSRT coef =
      ConsulterSRT(ctx, QStringLiteral("TB11-2"), date, {Groupe(3121, {modificateur})}, T::Journalise);
  const auto coefficient = coef.champ(0, 0);
  if (!coefficient) return false;
  // Either condition is enough. Amount 0 with coefficient 1000 changes nothing and gives false;
  // amount 0 with 1150 gives true. The coefficient is rounded to a whole number before it is
  // compared.
  return NombreTete(*montant) != 0 || std::llround(NombreTete(*coefficient)) != 1000;
}

qint16 CCAM_NombreModificateursSRT(ContexteApplication& ctx, const QDate& date) {
  const ReponseSRT r = ConsulterSRT(ctx, QStringLiteral("TB15-2"), date, {}, T::Affiche);
  const auto nombre = r.champ(0, 0, 3111);
  return nombre ? static_cast<qint16>(std::llround(NombreTete(*nombre))) : 0;
}

QString CCAM_ConsulterCCAM10(ContexteApplication& ctx, const QString& code) {
  const ReponseSRT r = ConsulterSRT(ctx, QStringLiteral("CCAM-10"), aujourdhui(), {Groupe(3100, {code})}, T::Silencieux);
  const auto valeur = r.champ(0, 0, 3112);
  return valeur ? Texte(*valeur) : QString();
}

}  // namespace velorand::acts
