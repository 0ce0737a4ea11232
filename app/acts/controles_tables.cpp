/*
 * Puts single questions to the SRT tables for a CCAM line and reduces each reply to a Boolean, a
 * number or a label. A function builds its entry groups, queries the table, then reads the reply
 * by position and field type. No state is kept here between calls. The functions differ mainly in
 * what a missing answer means: some test valable first and choose their own default, others let
 * the absent field decide, so the two kinds must not be merged without checking the result on
 * failure.
 */
#include "acts/controles_tables.h"

#include "acts/question_srt.h"
#include "sheet/etat_feuille.h"
#include "common/texte_ansi.h"

#include <cmath>

namespace velorand::acts {

namespace {

using T = TraitementCode;

// The last argument is fixed at true for the questions that pass through here, so in failure
// handling they differ only by the treatment. CTRLCCAM_TypesModificateurs calls ConsulterSRT
// directly and leaves that argument out.
ReponseSRT consulter(ContexteApplication& ctx, const char* table, const QDate& date, const QList<GroupeEntree>& entree,
                     T traitement) {
  return ConsulterSRT(ctx, QString::fromLatin1(table), date, entree, traitement, true);
}

// The pairs (code, label) of every group: the first code equal to `code`.
bool chercherPaire(const ReponseSRT& r, const QString& code, QString* libelle) {
  // The comparison is made on ANSI bytes, without trimming or case folding, so "a" does not match
  // "A".
  const QByteArray cherche = versAnsi(code);
  // Stepping by two visits only the codes: in {A, label A, B, label B} it looks at 0 and 2, so a
  // label that equals the code cannot match. Both the announced count and the real list size bound
  // the index, because either may be the smaller.
  for (const SSVbloc& g : r.groupes)
    for (int i = 0; i < g.nbchamps && i < g.champ.size(); i += 2)
      if (g.champ[i] == cherche) {
        // A code in last place has no label: with three fields, index 2 matches, 3 is out of range
        // and the label becomes empty.
        if (libelle) *libelle = i + 1 < g.nbchamps && i + 1 < g.champ.size() ? Texte(g.champ[i + 1]) : QString();
        return true;
      }
  return false;
}

// An absent field compares unequal to "O", so a reply without the field reads as no.
bool oui(const ReponseSRT& r, qint32 type) { return r.champ(0, 0, type) == QByteArray("O"); }

// A "yyyymmdd" field of a group 3113; none when absent, empty or not a date.
std::optional<QDate> date3113(const ReponseSRT& r) {
  const auto champ = r.champ(0, 0, 3113);
  if (!champ || champ->trimmed().isEmpty()) return std::nullopt;
  const QDate d = QDate::fromString(QString::fromLatin1(champ->trimmed()), QStringLiteral("yyyyMMdd"));
  // Eight digits are not enough: "20240230" gives an invalid QDate and counts as no date.
  if (!d.isValid()) return std::nullopt;
  return d;
}

}  // namespace

bool CTRLCCAM_ActiviteActe(ContexteApplication& ctx, const QDate& date, const QString& code, const QString& activite,
                           QString* libelle) {
  const ReponseSRT r = consulter(ctx, "CCAM-2", date, {Groupe(3100, {code})}, T::Journalise);
  // libelle is not written here, nor when the code is not found, so it may still hold the caller's
  // earlier text.
  if (!r.valable) return true;
  return chercherPaire(r, activite, libelle);
}

qint16 CTRLCCAM_PhaseMaximale(ContexteApplication& ctx, const QDate& date, const QString& code,
                              const QString& activite) {
  const ReponseSRT r = consulter(ctx, "CCAM-4a", date, {Groupe(3101, {code, activite})}, T::Journalise);
  if (!r.valable) return 0;
  // Another group, or none: what reading group 0 gave (its type, -4 for none).
  const auto phases = r.champ(0, 0, 3111);
  if (!phases) return static_cast<qint16>(r.type(0));
  // Phases count from 0: a number of 3 gives 2, the highest of phases 0, 1 and 2.
  return static_cast<qint16>(std::llround(NombreTete(*phases)) - 1);
}

bool CTRLCCAM_ModificateursActe(ContexteApplication& ctx, const QDate& date, const QString& code,
                                const QString& activite, const QString& modificateur, QString* libelle) {
  const ReponseSRT r = consulter(ctx, "CCAM-6", date, {Groupe(3101, {code, activite})}, T::Journalise);
  if (!r.valable) return true;
  return chercherPaire(r, modificateur, libelle);
}

bool CTRLCCAM_FraisDeplacement(ContexteApplication& ctx, const QDate& date, const QString& code,
                               const QString& indemnite) {
  const ReponseSRT r = consulter(ctx, "CCAM-41", date, {Groupe(3100, {code})}, T::AfficheSuite);
  // valable is not tested; a reply without the field falls to false, so here a missing answer
  // refuses the allowance.
  const auto valeur = r.champ(0, 0, 3118);
  if (!valeur) return false;
  if (*valeur == "A") return true;
  if (*valeur == "B") return indemnite == QLatin1String("IK");
  if (*valeur == "C") return indemnite == QLatin1String("ID");
  return false;
}

bool CTRLCCAM_EntentePrealable(ContexteApplication& ctx, const QDate& date, const QString& code) {
  return oui(consulter(ctx, "CCAM-24", date, {Groupe(3100, {code})}, T::AfficheSuite), 3116);
}

bool CTRLCCAM_JourFerie(ContexteApplication& ctx, const QDate& date, const QString& caisse) {
  // The copy loses every space, inner ones included: "01 751 0000" is sent as "017510000".
  QString fonds = caisse;
  fonds.remove(u' ');
  return oui(consulter(ctx, "TB08-1", date, {Groupe(3120, {fonds})}, T::AfficheSuite), 3116);
}

bool CTRLCCAM_CompatibiliteModificateurs(ContexteApplication& ctx, const QDate& date, const QString& modificateur1,
                                         const QString& modificateur2) {
  // The modifiers travel as two groups of the same type in one query, in the caller's order; the
  // reverse order is not tried.
  return oui(consulter(ctx, "TB09-1", date, {Groupe(3121, {modificateur1}), Groupe(3121, {modificateur2})},
                       T::Journalise),
             3116);
}

bool CTRLCCAM_ModificateurRepetable(ContexteApplication& ctx, const QDate& date, const QString& modificateur) {
  return oui(consulter(ctx, "TB10-2", date, {Groupe(3121, {modificateur})}, T::AfficheSuite), 3116);
}

bool CTRLCCAM_FacturableSeul(ContexteApplication& ctx, const QDate& date, const QString& code, int nblignesCCAM) {
  const ReponseSRT r = consulter(ctx, "CCAM-9", date, {Groupe(3100, {code})}, T::AfficheSuite);
  // With "2", one line gives false and two lines give true. An absent field never equals "2", so
  // the act then passes.
  return !(r.champ(0, 0, 3118) == QByteArray("2") && nblignesCCAM == 1);
}

bool CTRLCCAM_ActeDentaire(ContexteApplication& ctx, const QDate& date, const QString& code, const QString& activite,
                           const QString& phase, qint32& minimum) {
  const ReponseSRT r = consulter(ctx, "CCAM-43a", date, {Groupe(3102, {code, activite, phase})}, T::Journalise);
  // This test must come before the "O" test: a failed reply without the 3116 field would otherwise
  // read as "not a dental act".
  if (!r.valable) {
    minimum = 0;
    return true;
  }
  if (!oui(r, 3116)) {
    minimum = 0;
    return false;
  }
  // The yes or no came from group 0; the number of teeth is in the next group.
  const auto dents = r.champ(1, 0, 3111);
  if (!dents) return false;
  minimum = static_cast<qint32>(std::llround(NombreTete(*dents)));
  return true;
}

bool CTRLCCAM_CodeRegroupement(ContexteApplication& ctx, const QDate& date, const QString& code,
                               const QString& activite, QString& regroupement, QString& dateRegroupement) {
  const ReponseSRT r = consulter(ctx, "CCAM-42", date, {Groupe(3101, {code, activite})}, T::Journalise);
  const auto valeur = r.champ(0, 0, 3118);
  if (!valeur) return false;
  // Written before the date is looked for, so regroupement may have changed even when the result
  // is false.
  regroupement = Texte(*valeur).trimmed();
  const auto jour = r.champ(1, 0, 3130);
  if (!jour) return false;
  const QString j = QString::fromLatin1(*jour);
  // The characters are only moved around: "20240315" becomes "15/03/2024".
  dateRegroupement = j.mid(6, 2) + u'/' + j.mid(4, 2) + u'/' + j.left(4);
  return true;
}

bool CTRLCCAM_TB1819(ContexteApplication& ctx, const QDate& date, const QString& code) {
  const ReponseSRT debut = consulter(ctx, "CCAM-18", date, {Groupe(3100, {code})}, T::Journalise);
  if (!debut.valable) return false;
  if (const auto d = date3113(debut); d && *d > date) return false;
  // The start is asked as of the act's date but the end as of today, so an end date that only
  // today's table holds still counts for an earlier act.
  const ReponseSRT fin = consulter(ctx, "CCAM-19", QDate::currentDate(), {Groupe(3100, {code})}, T::AfficheSuite);
  // Strict comparison keeps the last day: for an act on 10 March, an end of 10 March passes and
  // one of 9 March fails.
  if (const auto f = date3113(fin); f && *f < date) return false;
  return true;
}

bool CTRLCCAM_ModificateurConnu(ContexteApplication& ctx, const QDate& date, const QString& modificateur) {
  const ReponseSRT r = consulter(ctx, "TB11-3", date, {}, T::AfficheSuite);
  const QByteArray cherche = versAnsi(modificateur);
  // Looks only at the first field of each group, where chercherPaire also visits the later even
  // positions.
  for (int k = 0; k < r.groupes.size(); ++k)
    if (r.champ(k, 0) == cherche) return true;
  return false;
}

qint16 CTRLCCAM_TypeActe(ContexteApplication& ctx, const QDate& date, const QString& code) {
  const ReponseSRT r = consulter(ctx, "CCAM-22", date, {Groupe(3100, {code})}, T::Journalise);
  const auto type = r.champ(0, 0, 3118);
  return type ? static_cast<qint16>(std::llround(NombreTete(*type))) : qint16(-1);
}

bool CTRLCCAM_TypesModificateurs(ContexteApplication& ctx, const QDate& date,
                                 sheet::tableaumodificateursCCAM& modificateurs, int nombre) {
  // Positions run from 1 to 4. All are blanked first, so that an early return leaves no type from
  // a former call beside a changed modifier.
  for (int i = 1; i <= 4; ++i) modificateurs.modAMC[static_cast<std::size_t>(i)] = sheet::Blancs(1);
  // A nombre above 4 is cut to 4; with 2, positions 3 and 4 are not asked.
  for (int i = 1; i <= nombre && i <= 4; ++i) {
    const QString& m = modificateurs.modAMO[static_cast<std::size_t>(i)];
    if (m.trimmed().isEmpty()) continue;
    const ReponseSRT r = ConsulterSRT(ctx, QStringLiteral("TB15-1"), date, {Groupe(3121, {m})}, T::Affiche);
    if (!r.valable) return false;
    // An answer without a field leaves the position blank.
    if (const auto type = r.champ(0, 0))
      modificateurs.modAMC[static_cast<std::size_t>(i)] = sheet::Fixe(Texte(*type), 1);
  }
  return true;
}

bool CTRLCCAM_SupplementCharge(ContexteApplication& ctx, const QDate& date, const QString& code,
                               const QString& activite, const QString& phase, const QString& colonne) {
  const ReponseSRT r = consulter(ctx, "CCAM-39", date, {Groupe(3102, {code, activite, phase})}, T::Journalise);
  const auto montant = r.champ(0, 0, 3117);
  // A missing or zero amount means there is no supplement to check, whatever the column. With
  // 12.5, only column "C" passes.
  if (!montant || NombreTete(*montant) == 0) return true;
  return colonne == QLatin1String("C");
}

bool CCAM_LibelleCodeTB113(ContexteApplication& ctx, const QString& code, QString& libelle) {
  const ReponseSRT r = consulter(ctx, "TB11-3", QDate::currentDate(), {}, T::AfficheSuite);
  QString trouve;
  if (!chercherPaire(r, code, &trouve)) return false;
  libelle = trouve;
  return true;
}

}  // namespace velorand::acts
