/*
 * Puts the SRT controls of the detailed entry and reads their answers. A control of one group goes
 * through Controler, which reduces the answer to accepted or not; the rules go through
 * AppliquerRegleSRT, and their findings become errors on the work lines. A false result does not
 * say why: a refusal, a failed question and an invalid date look the same. The lines' control
 * tables must be filled beforehand, since their codes and messages are used here.
 */
#include "acts/controles_srt.h"

#include "acts/controles_ccam.h"
#include "acts/question_srt.h"
#include "caresheet/affectation.h"
#include "common/contexte.h"

#include <optional>

namespace velorand::acts {

namespace {

// One control of one group: true when SRT accepts the data (code 0).
bool Controler(ContexteApplication& ctx, const QString& controle, const QDate& date, const GroupeEntree& groupe,
               bool afficher) {
  // No question is put for an invalid date and nothing is shown; the caller sees the same false as
  // for a refusal.
  if (!date.isValid()) return false;
  const QString jour = DateSRT(date);
  const ReponseSRT r = PoserQuestionSRT(
      ctx, {groupe}, [&](BibliothequeSV& sv) { return sv.ORVOSV_SRT_ControlerDonnees(controle, jour); },
      afficher ? TraitementCode::Affiche : TraitementCode::Journalise, true);
  return r.code == 0;
}

enum class Regle { Compatibilite, Association };

// The zone of every work line (3310) with the controls forced on it (3530);
// findings read until the end group 3531 or the last group.
bool ReglesLignes(ContexteApplication& ctx, const QDate& date, Regle regle) {
  if (!date.isValid()) return false;
  const SaisieDetaillee& d = ctx.actes.saisiedetail;
  const sheet::lignesaisie* saisie = d.lignesaisiedetail >= 0 && d.lignesaisiedetail <= sheet::DerniereLigne
                                  ? &ctx.feuille.saisiefse[static_cast<std::size_t>(d.lignesaisiedetail)]
                                  : nullptr;
  QString numero = saisie ? saisie->executantligne.numident.trimmed() : QString();
  QString cle = saisie ? saisie->executantligne.cleident.trimmed() : QString();
  // Number and key are replaced together, so a key typed without a number is not paired with the
  // number from the card.
  if (numero.isEmpty()) {
    numero = ctx.cartes.cps.champSituation(8);
    cle = ctx.cartes.cps.champSituation(9);
  }
  QList<GroupeRegle> zone;
  for (qint32 v = 1; v <= d.lignesCCAM.size(); ++v) {
    const lignetravailCCAM& l = d.lignesCCAM[v - 1];
    // The line is numbered from 1, and the findings give that number back in their field 0. With
    // two lines and slot 14 forced on the second, the zone is 3310 (1), 3310 (2), 3530 (2, RC5). A
    // forced slot 0 is not sent.
    zone.append({Groupe(3310, {QString::number(v), DateRegleSRT(date), l.presta, l.activiteCCAM, numero, cle}), false});
    for (int k = 1; k <= DernierControleCCAM; ++k)
      if (l.controles[static_cast<std::size_t>(k)].force)
        zone.append({Groupe(3530, {QString::number(v), l.controles[static_cast<std::size_t>(k)].code}), false});
  }
  const bool compatibilite = regle == Regle::Compatibilite;
  const ReponseSRT r = AppliquerRegleSRT(
      ctx, compatibilite ? QStringLiteral("C-Compatibilite") : QStringLiteral("C-Association"), zone, false);
  // This exit adds no error itself, so the caller must test the result: on an empty list
  // CTRLCCAM_ErreursToutesForcees answers true.
  if (r.code != 0) return false;
  bool reponse = true;
  for (int i = 0; i < r.groupes.size() && r.type(i) != 3531; ++i) {
    const std::optional<qint32> k = EntierSRT(r.champ(i, 0));
    const std::optional<QByteArray> genre = r.champ(i, 2);
    const QString g = genre ? Texte(*genre) : QString();
    // A finding naming no work line, or too short, is recorded on line 1
    // under the rule's slot with what SRT gave: never on a line that is not there.
    const bool valable = k && *k >= 1 && *k <= d.lignesCCAM.size();
    if (compatibilite) {
      if (g != QLatin1String("3") && g != QLatin1String("4")) continue;
      const std::optional<QByteArray> texte = r.champ(i, 3);
      // Kind 3 goes to slot 36 and kind 4 to slot 37. An empty SRT text makes AjouterErreurCCAM
      // fall back on the slot's own message.
      if (valable && texte)
        AjouterErreurCCAM(ctx, QString(), *k, g == QLatin1String("3") ? 36 : 37, Texte(*texte));
      else
        AjouterErreurCCAM(ctx, QString(), 1, 36, texte ? Texte(*texte) : QString());
      reponse = false;
      continue;
    }
    const char* message = nullptr;
    bool siCode = false;  // the error holds when the line has an association code
    if (g == QLatin1String("P")) {
      message = "Association prévue : vous ne devez pas indiquer de code association pour la prestation ";
      siCode = true;
    } else if (g == QLatin1String("N")) {
      message = "Association non prévue : vous devez indiquer un code association pour la prestation ";
    } else if (g == QLatin1String("E")) {
      message = "Association non prévue de type dentaire : vous devez indiquer un code association pour la prestation ";
    } else if (g == QLatin1String("D")) {
      message = "Association prévue de type dentaire : vous ne devez pas indiquer de code association pour la prestation ";
      siCode = true;
    } else {
      continue;
    }
    // Without a line there is no association code to look at, so the finding counts as an error in
    // any case; trimmed() drops the blank meant to precede the act code.
    if (!valable) {
      AjouterErreurCCAM(ctx, QString(), 1, 6, QString::fromUtf8(message).trimmed());
      reponse = false;
      continue;
    }
    const lignetravailCCAM& l = d.lignesCCAM[*k - 1];
    const bool code = !l.associationCCAM.trimmed().isEmpty();
    // P and D are errors on a line with an association code, N and E on a line without. With code
    // "1" on the line, P is recorded and N is passed over.
    if (code != siCode) continue;
    AjouterErreurCCAM(ctx, QString(), *k, 6, QString::fromUtf8(message) + l.presta);
    reponse = false;
  }
  return reponse;
}

}  // namespace

bool CTRLCCAM_AgeModificateur(ContexteApplication& ctx, const QDate& date, const QString& modificateur,
                              const QString& naissance) {
  return Controler(ctx, QStringLiteral("C-Age-1"), date, Groupe(3210, {naissance, modificateur}), true);
}

bool CTRLCCAM_Executant(ContexteApplication& ctx, const QDate& date, const QString& specialite, const QString& code,
                        const QString& activite) {
  if (code.trimmed().isEmpty()) return false;
  return Controler(ctx, QStringLiteral("C-Executant"), date, Groupe(3220, {specialite, code, activite}), false);
}

bool CTRLCCAM_NatureAssurance(ContexteApplication& ctx, const QDate& date, const QString& nature,
                              const QString& code) {
  return Controler(ctx, QStringLiteral("C-Assurance"), date, Groupe(3230, {nature, code}), true);
}

// The birth date is checked against the act, activity and phase here, against a modifier in
// CTRLCCAM_AgeModificateur; a failed question is logged, not shown.
bool CTRLCCAM_AgeActe(ContexteApplication& ctx, const QDate& date, const QString& naissance, const QString& code,
                      const QString& activite, const QString& phase) {
  return Controler(ctx, QStringLiteral("C-Age-2"), date, Groupe(3250, {naissance, code, activite, phase}), false);
}

bool CTRLCCAM_CodageCCAMObligatoire(ContexteApplication& ctx, const QDate& date, const QString& specialite,
                                    const QString& code) {
  return Controler(ctx, QStringLiteral("C-Ccam"), date, Groupe(3200, {specialite, code}), true);
}

bool CTRLCCAM_AgrementRadio(ContexteApplication& ctx, const QDate& date, const QString& code, const QString& activite,
                            const QString& agrement) {
  const ReponseSRT r =
      ConsulterSRT(ctx, QStringLiteral("CCAM-40a"), date, {Groupe(3101, {code, activite})}, TraitementCode::Journalise,
                   true);
  // When the table cannot be read, or does not answer "O" below, the act passes without "C-Radio"
  // being asked; a failure of "C-Radio" itself gives false.
  if (r.code != 0 || !r.valable) return true;
  const std::optional<QByteArray> oui = r.champ(0, 0, 3116);
  if (!oui || Texte(*oui) != QLatin1String("O")) return true;
  return Controler(ctx, QStringLiteral("C-Radio"), date, Groupe(3240, {agrement, code, activite}), true);
}

bool CTRLCCAM_NumerosDents(ContexteApplication& ctx, const QDate& date, qint32 ligne) {
  const SaisieDetaillee& d = ctx.actes.saisiedetail;
  if (ligne < 1 || ligne > d.lignesCCAM.size()) return false;
  const lignetravailCCAM& l = d.lignesCCAM[ligne - 1];
  // Tested before the date, so a line without teeth passes even when the date is invalid.
  if (l.detaildent.trimmed().isEmpty()) return true;
  if (!date.isValid()) return false;
  // The teeth as sent: the question keeps them to name a refused one.
  QStringList dents{QStringLiteral("1")};
  for (int k = 1; k <= 16; ++k) {
    // Tooth k takes two characters from offset 3k-3, the third being skipped: in "11 12", k = 1
    // reads "11" at 0 and k = 2 reads "12" at 3. A number read as 0 is sent empty, which keeps
    // tooth k at index k behind the leading "1".
    const int n = static_cast<int>(caresheet::LireNombreTete(l.detaildent.mid(3 * k - 3, 2)).versDouble());
    dents.append(n == 0 ? QString() : QString::number(n));
  }
  GroupeEntree g2200{2200, {}};
  for (const QString& t : dents) g2200.champs.append(t.toLatin1());
  const ReponseSRT r = AppliquerRegleSRT(
      ctx, QStringLiteral("C-Dent"),
      {{Groupe(3300, {QStringLiteral("1"), DateRegleSRT(date), l.presta, l.activiteCCAM, l.phasetraitementCCAM}), true},
       {g2200, false}});
  if (r.code != 0) return false;
  // A missing field refuses no tooth.
  for (int k = 1; k <= 16; ++k) {
    const std::optional<QByteArray> f = r.champ(0, k);
    if (f && *f == "N")
      AjouterErreurCCAM(ctx, QString(), ligne, 22,
                        QStringLiteral("Le numéro de dent ") + dents[k] +
                            QStringLiteral(" n'est pas compatible avec l'acte ") + l.presta);
  }
  // Refused teeth do not make the result false; the caller finds them in erreursCCAM.
  return true;
}

bool CTRLCCAM_CompatibiliteActes(ContexteApplication& ctx, const QDate& date) {
  return ReglesLignes(ctx, date, Regle::Compatibilite);
}

bool CTRLCCAM_Association(ContexteApplication& ctx, const QDate& date) {
  return ReglesLignes(ctx, date, Regle::Association);
}

}  // namespace velorand::acts
