/*
 * Prices CCAM acts by sending numbered groups to the SRT rules and writing the answers back,
 * either to the slots of the care sheet or to the work lines of the detailed entry. Each rule call
 * builds a zone of groups, sends it through AppliquerRegleSRT and reads the answer only for an
 * accepted code. The steps feed each other: the unit price goes into the base request, then the
 * bases and the rate go into the invoice exoneration request. Rules that cover several acts find
 * the target through the number in field 0 of the answer, and values flagged in donneeforcee are
 * not overwritten by the answer. ReglesCCAMSRT offers the same work as a service.
 */
#include "acts/regles_ccam.h"

#include "caresheet/parcours_actes.h"
#include "acts/question_srt.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/journal.h"
#include "common/saut_ligne.h"
#include "pricing/taux_ccam.h"

#include <cmath>
#include <optional>

namespace velorand::acts {

namespace {

// The codes SRT gives for an inconsistent group 3430: C-ExoPrevention goes on.
constexpr int kGroupe3430Incoherent1 = 0xD112;
constexpr int kGroupe3430Incoherent2 = 0xD115;

QString Numero(qint32 n) { return QString::number(n); }                                   // "###0"
// Pads to at least four digits: 7 gives "0007", where Numero gives "7". The C-exofacture zones
// number their acts this way.
QString Numero4(qint32 n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }  // "0000"
QString Centimes(Montant m) { return QString::number(m.centimes()); }
QString Centimes(const Decimal& euros) {
  return QString::number(Montant::ArrondiMontant(euros).centimes());
}
// A one-character justification through the pattern "0": a digit as it is.
QString Justification(const QString& code) { return code.trimmed(); }

// Amounts travel in centimes in both directions: a field holding 2550 is read as 25.50 euros.
Montant MontantLu(const QByteArray& champ) { return Montant::DepuisCentimes(std::llround(NombreTete(champ))); }

GroupeRegle Affiche(const GroupeEntree& g) { return {g, true}; }
GroupeRegle NonVerifie(const GroupeEntree& g) { return {g, false}; }

// Opens the zone of every rule here except C-ExoPrevention, which is sent without it.
GroupeEntree Groupe3400(const ContexteApplication& ctx, const QString& convention) {
  return Groupe(3400, {convention, QString::number(ctx.cartes.praticien.caissepraticien)});
}

// The executant of an entry line: its own number and key, else the billing
// situation's (fields 8 and 9).
QPair<QString, QString> ExecutantLigne(const ContexteApplication& ctx, const sheet::lignesaisie& ligne) {
  // A number made only of blanks counts as none. Number and key are taken from the same source in
  // both cases, so the key of one executant never goes out with the number of another.
  const QString numero = ligne.executantligne.numident.trimmed();
  if (numero.isEmpty()) return {ctx.cartes.cps.champSituation(8), ctx.cartes.cps.champSituation(9)};
  return {numero, ligne.executantligne.cleident.trimmed()};
}

// Both ends of the range are valid indexes; anything else gives null, which LigneOuverte turns
// into an empty line.
const sheet::lignesaisie* LigneSaisie(const sheet::EtatFeuille& etat, int j) {
  if (j < 0 || j > sheet::DerniereLigne) return nullptr;
  return &etat.saisiefse[static_cast<std::size_t>(j)];
}

// The order of the tests matters: with both flags set the group carries "N", not "E". With neither
// set the field is sent empty.
QString IndicateurNouveauNe(const sheet::facture& f) {
  if (f.actenouveaune) return QStringLiteral("N");
  if (f.acteexoneranthorsfact) return QStringLiteral("E");
  return {};
}

// Text that is not a number gives 0, so a blank regime is never taken for regime 10; "010" does
// count as 10.
int Regime(const ContexteApplication& ctx) { return ctx.cartes.vitale.assure.regime.trimmed().toInt(); }

// Any one of these three states is enough to keep Avertir from opening a dialogue.
bool Silencieux(const ContexteApplication& ctx) {
  return ctx.scrutation.importxmlencours || ctx.actes.chargementencours || ctx.feuille.formsoin.alertesccammasquees;
}

// An answer naming no act or line sent: ignored, noted in the event log.
void Ignorer(ContexteApplication& ctx, const QString& regle, const ReponseSRT& r, int k) {
  // A missing number is logged as empty text, so the entry is written even when the group has no
  // field 0.
  const std::optional<QByteArray> f0 = r.champ(k, 0);
  EcrireJournal(ctx, QStringLiteral("Règle %1 : groupe %2 ignoré (numéro « %3 » non envoyé ou valeur illisible)")
                         .arg(regle)
                         .arg(r.type(k))
                         .arg(f0 ? Texte(*f0) : QString()));
}

// Field i of group k of `r`, empty when missing.
QByteArray Champ(const ReponseSRT& r, int k, int i) { return r.champ(k, i).value_or(QByteArray()); }

// ---------------------------------------------------------------------------
// Work lines.

lignetravailCCAM* LigneTravail(SaisieDetaillee& d, qint32 w) {
  if (w < 1 || w > d.lignesCCAM.size()) return nullptr;
  return &d.lignesCCAM[w - 1];
}

// Always gives a usable reference. The empty line is static because it is returned by reference
// and must outlive the call.
const sheet::lignesaisie& LigneOuverte(const ContexteApplication& ctx, const SaisieDetaillee& d) {
  static const sheet::lignesaisie vide;
  const sheet::lignesaisie* l = LigneSaisie(ctx.feuille, d.lignesaisiedetail);
  return l ? *l : vide;
}

// Group 0 of an exoneration rule: its rate and justification when its rate,
// trimmed, is not empty.
void LireExoneration(const ReponseSRT& r, qint16& taux, QString& justification) {
  // A rate that is present but unreadable gives 0 and the justification is still taken. A missing
  // or blank rate leaves both outputs as the caller set them, which is why the callers clear them
  // first.
  const std::optional<QByteArray> t = r.champ(0, 1, 3431);
  if (!t || Texte(*t).trimmed().isEmpty()) return;
  taux = static_cast<qint16>(EntierSRT(*t).value_or(0));
  justification = Texte(Champ(r, 0, 2));
}

// ---------------------------------------------------------------------------
// The care sheet's acts.

struct ActeFeuille {
  // Index in facfse.prest, and also the number that names the act in the groups. The line pointer
  // below goes into the sheet given to ActesFeuille, so the list must not outlive that sheet.
  int slot;
  const sheet::lignesaisie* ligne;
  QDate date;
};

// The CCAM acts of the sheet, in its order; none without a chosen
// beneficiary and a billing situation. An act whose line date is not a date
// is not sent (the invoice check reports that date).
QList<ActeFeuille> ActesFeuille(const ContexteApplication& ctx, const sheet::EtatFeuille& etat) {
  QList<ActeFeuille> actes;
  if (ctx.cartes.benec <= 0 || ctx.cartes.cps.situec <= 0) return actes;
  for (int j = 0; j <= sheet::DerniereLigne; ++j) {
    const sheet::lignesaisie& l = etat.saisiefse[static_cast<std::size_t>(j)];
    // The end marker stops the whole scan, whereas a line without an entered act is only skipped
    // and the lines after it are still read.
    if (sheet::FinDesLignes(l)) break;
    if (l.prestasaisie.isEmpty()) continue;
    const QDate date = LireDateSaisie(l.datesaisie);
    for (int k = 0; k <= sheet::DerniereLigne; ++k) {
      // prestfac lists slots up to the first 0, while a number outside the slots is passed over
      // without ending the list. With 3, 5, 0, 7 the acts in slots 3 and 5 are candidates and 7 is
      // never reached.
      const int s = l.prestfac[static_cast<std::size_t>(k)];
      if (s == 0) break;
      if (s < 1 || s > sheet::DernierEmplacementLibre) continue;
      if (!etat.facfse.prest[static_cast<std::size_t>(s)].prestaCCAM || !date.isValid()) continue;
      actes.append({s, &l, date});
    }
  }
  return actes;
}

// The slot named by field 0 of group k when it is one of the acts sent.
sheet::prestation_facturee* ActeNomme(sheet::EtatFeuille& etat, const QList<ActeFeuille>& actes,
                                          const ReponseSRT& r, int k) {
  // The number answered is compared with the slots sent before it serves as an index. An
  // unreadable number, or one for a slot that was not sent, gives null and cannot reach another
  // act.
  const std::optional<qint32> s = EntierSRT(Champ(r, k, 0));
  if (!s) return nullptr;
  for (const ActeFeuille& a : actes)
    if (a.slot == *s) return &etat.facfse.prest[static_cast<std::size_t>(*s)];
  return nullptr;
}

// Entries count from 1 and index 0 is not sent: with nb at 2, elements 1 and 2 each give a group
// 3530. The second test keeps a too large nb inside the array.
void Forcages(QList<GroupeRegle>& zone, const sheet::prestation_facturee& p, int s) {
  for (int m = 1; m <= p.forcageCCAM.nb && m < p.forcageCCAM.elements.size(); ++m)
    zone.append(Affiche(Groupe(3530, {Numero(s), p.forcageCCAM.elements[m]})));
}

// The flag is set only once the message has been shown. A warning held back while the program is
// silent can therefore still appear at a later call.
void Avertir(ContexteApplication& ctx, bool& vu, const QString& texte) {
  if (Silencieux(ctx) || vu) return;
  ctx.dialogues.message(QStringLiteral("Velorand"), texte, Dialogues::Icone::Information, Dialogues::Boutons::Ok);
  vu = true;
}

// One C-Pu call covers all the acts of the sheet: the common group, then for each act its group
// 3410 followed by its forcings. Without an act nothing is asked. If the rule fails, every price
// stays as it was and the user is warned through flag 0 of alertesccamvues.
void PrixUnitaireFacture(ContexteApplication& ctx, sheet::EtatFeuille& etat, const QString& convention) {
  const QList<ActeFeuille> actes = ActesFeuille(ctx, etat);
  if (actes.isEmpty()) return;
  QList<GroupeRegle> zone{Affiche(Groupe3400(ctx, convention))};
  for (const ActeFeuille& a : actes) {
    const sheet::prestation_facturee& p = etat.facfse.prest[static_cast<std::size_t>(a.slot)];
    zone.append(NonVerifie(
        Groupe(3410, {Numero(a.slot), DateRegleSRT(a.date), p.presta, p.activiteCCAM, p.phasetraitementCCAM})));
    Forcages(zone, p, a.slot);
  }
  const ReponseSRT r = AppliquerRegleSRT(ctx, QStringLiteral("C-Pu"), zone);
  if (r.code != 0) {
    Avertir(ctx, etat.alertesccamvues[0],
            Lignes({QStringLiteral("ATTENTION : Le référentiel CCAM n'a pas pu calculer le prix unitaire d'un ou "
                                   "plusieurs actes de la facture."),
                    QStringLiteral("Utilisez l'écran de saisie détaillée (F8) pour corriger la saisie ou accepter "
                                   "les forcages proposés.")}));
    return;
  }
  for (int j = 0; j < actes.size(); ++j) {
    // Groups of another type are passed over. The act is then found by its slot number and not by
    // the position of the group in the answer.
    if (r.type(j) != 3411) continue;
    sheet::prestation_facturee* p = ActeNomme(etat, actes, r, j);
    if (!p) {
      Ignorer(ctx, QStringLiteral("C-Pu"), r, j);
      continue;
    }
    // donneeforcee[3] protects the unit price: a flagged act keeps its own.
    if (!p->donneeforcee[3]) p->prixunitaire = MontantLu(Champ(r, j, 1)).valeur();
  }
}

// The request carries the unit price now on each act, so PrixUnitaireFacture has to run first for
// a new price to count. The answer updates the bases and, depending on the act, the paid amount
// and the reimbursement.
void BaseFacture(ContexteApplication& ctx, sheet::EtatFeuille& etat, const QString& convention) {
  const QList<ActeFeuille> actes = ActesFeuille(ctx, etat);
  if (actes.isEmpty()) return;
  QList<GroupeRegle> zone{Affiche(Groupe3400(ctx, convention))};
  for (const ActeFeuille& a : actes) {
    const sheet::prestation_facturee& p = etat.facfse.prest[static_cast<std::size_t>(a.slot)];
    const auto [numero, cle] = ExecutantLigne(ctx, *a.ligne);
    // Fields are known by position. The empty fourth value holds its place: without it the act
    // code and everything after it would move up by one field.
    zone.append(NonVerifie(Groupe(
        3420, {Numero(a.slot), DateRegleSRT(a.date), QString::number(a.ligne->lieuexec), QString(), p.presta,
               p.activiteCCAM, p.phasetraitementCCAM, p.modCCAM.modAMO[1].trimmed(), p.modCCAM.modAMO[2].trimmed(),
               p.modCCAM.modAMO[3].trimmed(), p.modCCAM.modAMO[4].trimmed(), p.associationCCAM.trimmed(),
               p.remboursementexceptionnelCCAM.trimmed(), p.supplementchargeCCAM.trimmed(), numero, cle})));
    zone.append(Affiche(Groupe(3411, {Numero(a.slot), Centimes(p.prixunitaire)})));
    Forcages(zone, p, a.slot);
  }
  const ReponseSRT r = AppliquerRegleSRT(ctx, QStringLiteral("C-Base"), zone);
  if (r.code != 0) {
    Avertir(ctx, etat.alertesccamvues[1],
            QStringLiteral("ATTENTION : Le référentiel CCAM n'a pas pu calculer la base de remboursement d'un ou "
                           "plusieurs actes de la facture.") +
                SautLigne() +
                QStringLiteral("Cette erreur est normale si vous avez associé des actes sans indiquer de code "
                               "'Association non prévue'.") +
                SautLigne() + SautLigne() + SautLigne() +
                QStringLiteral("Veuillez corriger les erreurs rencontrées à l'aide de l'écran de saisie détaillée."));
    return;
  }
  for (int k = 0; k < actes.size(); ++k) {
    const qint32 type = r.type(k);
    if (type != 3421 && type != 3531) continue;
    sheet::prestation_facturee* p = ActeNomme(etat, actes, r, k);
    if (!p) {
      Ignorer(ctx, QStringLiteral("C-Base"), r, k);
      continue;
    }
    // For this type the base already on the act stands and is copied to the two other bases. The
    // paid amount and the reimbursement are left alone.
    if (type == 3531) {
      p->baserembhorsforfait = p->baseremb;
      p->baserembthAMO = p->baseremb;
      continue;
    }
    // With qualifier "G" the paid amount is neither filled in nor used to cut the base, so a paid
    // amount of zero can stay beside a base that is not zero.
    const bool gratuit = p->qualifdep == QLatin1String("G");
    // donneeforcee[2] protects the base, which then also serves as the theoretical base in place
    // of field 3. The base in field 2 is taken in both cases.
    if (p->donneeforcee[2]) {
      p->baserembthAMO = p->baseremb;
    } else {
      p->baseremb = MontantLu(Champ(r, k, 1));
      p->baserembthAMO = MontantLu(Champ(r, k, 3));
    }
    p->baserembhorsforfait = MontantLu(Champ(r, k, 2));
    // Filling must come before cutting, or an empty paid amount would bring the base down to zero.
    // With a base of 25.00, nothing paid becomes 25.00 paid, while 20.00 paid cuts the base to
    // 20.00. The theoretical base keeps the value it had before the cut.
    if (p->montantpaye.estNul() && !gratuit) p->montantpaye = p->baseremb;
    if (p->baseremb > p->montantpaye && !gratuit) p->baseremb = p->montantpaye;
    // Uses the base after the cut. With 23.00 at 70 the product is 1610.00, and dividing by ten to
    // the power 2 gives 16.10. donneeforcee[4] protects this amount from the calculation.
    if (!p->donneeforcee[4])
      p->rembamo = Montant::ArrondiMontant(
          (Montant::ArrondiMontant(p->baseremb.valeur()) * Decimal::Entier(p->tauxremb)).diviseParPuissanceDix(2));
    // Applies to a forced reimbursement as well, since it stands outside the test above. At rate
    // 150, a base of 23.00 gives 34.50, which is brought back to the 23.00 paid. At 100 or less no
    // limit is applied.
    if (p->rembamo > p->montantpaye && p->tauxremb > 100) p->rembamo = p->montantpaye;
  }
}

// Sends the bases and the rate found on the acts, so BaseFacture comes before it when the bases
// have changed. Only the rate and its justification are written back; rembamo is not recalculated
// here. A failed rule changes nothing and shows no warning.
void ExoFacture(ContexteApplication& ctx, sheet::EtatFeuille& etat, const QString& convention) {
  const QList<ActeFeuille> actes = ActesFeuille(ctx, etat);
  if (actes.isEmpty()) return;
  const bool regime10 = Regime(ctx) == 10;
  QList<GroupeRegle> zone{Affiche(Groupe3400(ctx, convention))};
  for (const ActeFeuille& a : actes) {
    const sheet::prestation_facturee& p = etat.facfse.prest[static_cast<std::size_t>(a.slot)];
    const QString s = Numero4(a.slot);
    int taux = p.tauxremb;
    // Under regime 10 the rate is converted before sending and converted back after the answer,
    // both times with the act's trimmed regrouping code. The two conversions go together: with
    // only one of them the act would end up with a rate on the wrong scale.
    if (regime10) taux = pricing::TauxCodeSpecialInverse(taux, p.regroupementCCAM.trimmed());
    QString top = SupprimerNuls(p.topexofacture).trimmed();
    // The indicator is never sent blank: an act without one goes out as "N".
    if (top.isEmpty()) top = QStringLiteral("N");
    zone.append(NonVerifie(Groupe(3450, {s, DateRegleSRT(a.date), p.presta})));
    zone.append(NonVerifie(
        Groupe(3421, {s, Centimes(p.baseremb), Centimes(p.baserembhorsforfait), Centimes(p.baserembthAMO)})));
    zone.append(NonVerifie(Groupe(3431, {s, QString::number(taux), Justification(p.codjustifCCAM)})));
    zone.append(NonVerifie(Groupe(3441, {s, top})));
  }
  const ReponseSRT r = AppliquerRegleSRT(ctx, QStringLiteral("C-exofacture"), zone);
  if (r.code != 0) return;
  // Looks at one group more than there are acts, so the rates are all read even when a group of
  // another type comes first.
  for (int k = 0; k <= actes.size(); ++k) {
    if (r.type(k) != 3431) continue;
    sheet::prestation_facturee* p = ActeNomme(etat, actes, r, k);
    const std::optional<qint32> taux = EntierSRT(Champ(r, k, 1));
    // An unknown slot or an unreadable rate costs only its own group: it is logged and the
    // remaining acts are still updated.
    if (!p || !taux) {
      Ignorer(ctx, QStringLiteral("C-exofacture"), r, k);
      continue;
    }
    // donneeforcee[0] protects the rate and the justification together.
    if (p->donneeforcee[0]) continue;
    p->codjustifCCAM = Texte(Champ(r, k, 2)).left(1);
    p->tauxremb = static_cast<qint16>(*taux);
    if (regime10) p->tauxremb = static_cast<qint16>(pricing::TauxCodeSpecial(p->tauxremb, p->regroupementCCAM.trimmed()));
  }
}

// The exoneration indicator of slot s of the sheet; none outside the slots.
QString* IndicateurSlot(ContexteApplication& ctx, long s) {
  // The pointer goes into the sheet of the context, so an answer written through it changes that
  // sheet directly.
  if (s < 1 || s > sheet::DernierEmplacementLibre) return nullptr;
  return &ctx.feuille.facfse.prest[static_cast<std::size_t>(s)].topexofacture;
}

// "C-ExoActe" for act number n: the rate and justification when the answer
// gives a rate; the indicator answered goes to `indicateur` when given.
bool ExoActeRegle(ContexteApplication& ctx, qint32 n, const QString& convention, const QDate& date,
                  const QString& code, bool ccam, Montant base, Montant baseHorsForfait, Montant baseTheorique,
                  qint16& taux, QString& justification, QString* indicateur) {
  // On a false return the rate and the justification keep the caller's values, unlike in
  // CTRLCCAM_ExoActeLigne, which clears them at the start.
  if (!date.isValid()) return false;
  QList<GroupeRegle> zone{Affiche(Groupe3400(ctx, convention))};
  // An act outside CCAM is asked about with the common group alone; its code and bases are not
  // sent.
  if (ccam) {
    zone.append(NonVerifie(Groupe(3440, {Numero(n), DateRegleSRT(date), code, IndicateurNouveauNe(ctx.feuille.facfse)})));
    zone.append(NonVerifie(
        Groupe(3421, {Numero(n), Centimes(base), Centimes(baseHorsForfait), Centimes(baseTheorique)})));
  }
  const ReponseSRT r = AppliquerRegleSRT(ctx, QStringLiteral("C-ExoActe"), zone);
  if (r.code != 0) return false;
  bool trouve = false;
  const std::optional<QByteArray> t = r.champ(0, 1, 3431);
  if (t && !t->isEmpty()) {
    // An unreadable rate counts as no rate here: nothing is written and the function answers
    // false.
    if (const std::optional<qint32> v = EntierSRT(*t)) {
      taux = static_cast<qint16>(*v);
      justification = Texte(Champ(r, 0, 2));
      trouve = true;
    }
  }
  // Read apart from the rate, from group 1 of the answer. The indicator can therefore be updated
  // even when the function returns false for want of a rate.
  if (const std::optional<QByteArray> top = r.champ(1, 1, 3441); top && indicateur) *indicateur = Texte(*top).left(1);
  return trouve;
}

}  // namespace

// The sheet methods of ReglesCCAMSRT take their convention from here, while its line methods
// receive it from the caller.
QString ConventionSituation(const ContexteApplication& ctx) { return ctx.cartes.cps.champSituation(12); }

// ---------------------------------------------------------------------------
// Work lines.

bool CTRLCCAM_ExoActeLigne(ContexteApplication& ctx, SaisieDetaillee& detail, const QString& convention, qint32 ligne,
                           const QDate& date, qint16& taux, QString& justification) {
  // Cleared before any test, so each failure leaves rate 0 and an empty justification rather than
  // the values of an earlier call.
  taux = 0;
  justification.clear();
  const lignetravailCCAM* l = LigneTravail(detail, ligne);
  if (!l || !date.isValid()) return false;
  const QList<GroupeRegle> zone{
      Affiche(Groupe3400(ctx, convention)),
      NonVerifie(Groupe(3440, {Numero(ligne), DateRegleSRT(date), l->presta, IndicateurNouveauNe(ctx.feuille.facfse)})),
      NonVerifie(Groupe(3421, {Numero(ligne), Centimes(l->baseremb), Centimes(l->baserembhorsforfait),
                               Centimes(l->baserembthAMO)}))};
  const ReponseSRT r = AppliquerRegleSRT(ctx, QStringLiteral("C-ExoActe"), zone);
  if (r.code != 0) return false;
  LireExoneration(r, taux, justification);
  // True means that the rule accepted the zone. If it gave no rate, the outputs are still 0 and
  // empty.
  return true;
}

bool CTRLCCAM_ExoPreventionLigne(ContexteApplication& ctx, SaisieDetaillee& detail, qint32 ligne, const QDate& date,
                                 qint16& taux, QString& justification) {
  taux = 0;
  justification.clear();
  // Nothing is asked unless the invoice is marked as a prevention action; the outputs are already
  // cleared by then.
  if (!ctx.feuille.facfse.actionprevention) return false;
  const lignetravailCCAM* l = LigneTravail(detail, ligne);
  if (!l || !date.isValid()) return false;
  // A single act is sent, so its number is fixed and the answer is read from group 0 without
  // looking for a line.
  const ReponseSRT r = AppliquerRegleSRT(
      ctx, QStringLiteral("C-ExoPrevention"),
      {NonVerifie(Groupe(3430, {QStringLiteral("001"), DateRegleSRT(date), l->presta, QStringLiteral("O")}))});
  // The two codes for an inconsistent group do not stop the reading. If the answer then holds no
  // rate, the function still returns true with rate 0.
  if (r.code != 0 && r.code != kGroupe3430Incoherent1 && r.code != kGroupe3430Incoherent2) return false;
  LireExoneration(r, taux, justification);
  return true;
}

bool CTRLCCAM_PrixUnitaireLigne(ContexteApplication& ctx, SaisieDetaillee& detail, const QString& convention,
                                qint32 ligne, const QDate& date) {
  lignetravailCCAM* l = LigneTravail(detail, ligne);
  if (ctx.cartes.cps.situec < 1 || !l || !date.isValid()) return false;
  const ReponseSRT r = AppliquerRegleSRT(
      ctx, QStringLiteral("C-Pu"),
      {Affiche(Groupe3400(ctx, convention)),
       Affiche(Groupe(3410, {QStringLiteral("1"), DateRegleSRT(date), l->presta, l->activiteCCAM,
                             l->phasetraitementCCAM}))});
  if (r.code != 0) return false;
  // True reports that the rule succeeded, not that the price changed: a forced price, or an answer
  // of another type, leaves the line as it is.
  if (r.type(0) != 3411 || l->donneeforcee[3]) return true;
  l->prixunitaire = MontantLu(Champ(r, 0, 1));
  return true;
}

bool CTRLCCAM_BaseLigne(ContexteApplication& ctx, SaisieDetaillee& detail, const QString& convention,
                        const QDate& date) {
  if (ctx.cartes.cps.situec < 1 || !date.isValid()) return false;
  // When no entry line is open this is the empty line, and ExecutantLigne then falls back on the
  // billing situation.
  const sheet::lignesaisie& saisie = LigneOuverte(ctx, detail);
  const auto [numero, cle] = ExecutantLigne(ctx, saisie);
  QList<GroupeRegle> zone{Affiche(Groupe3400(ctx, convention))};
  // All the work lines go out in one call, each with its current unit price, which must be settled
  // beforehand. Unlike BaseFacture, this sends no forcings and touches neither the paid amount nor
  // the reimbursement.
  for (qint32 i = 1; i <= detail.lignesCCAM.size(); ++i) {
    const lignetravailCCAM& l = detail.lignesCCAM[i - 1];
    zone.append(NonVerifie(Groupe(
        3420, {Numero(i), DateRegleSRT(date), QString::number(saisie.lieuexec), QString(), l.presta, l.activiteCCAM,
               l.phasetraitementCCAM, l.modCCAM.modAMO[1].trimmed(), l.modCCAM.modAMO[2].trimmed(),
               l.modCCAM.modAMO[3].trimmed(), l.modCCAM.modAMO[4].trimmed(), l.associationCCAM.trimmed(),
               l.remboursementexceptionnelCCAM.trimmed(), l.supplementchargeCCAM.trimmed(), numero, cle})));
    zone.append(Affiche(Groupe(3411, {Numero(i), Centimes(l.prixunitaire)})));
  }
  const ReponseSRT r = AppliquerRegleSRT(ctx, QStringLiteral("C-Base"), zone);
  if (r.code != 0) return false;
  // Each base goes to the line its group names, not to the group's place.
  for (int k = 0; k < detail.lignesCCAM.size(); ++k) {
    if (r.type(k) != 3421) continue;
    // An unreadable number becomes 0, which LigneTravail refuses, so the group ends up in the log
    // instead of on a wrong line.
    lignetravailCCAM* l = LigneTravail(detail, EntierSRT(Champ(r, k, 0)).value_or(0));
    if (!l) {
      Ignorer(ctx, QStringLiteral("C-Base"), r, k);
      continue;
    }
    // Same rule as for the sheet: a forced base is kept and doubles as the theoretical base, while
    // field 2 is read in both cases.
    if (l->donneeforcee[2]) {
      l->baserembthAMO = l->baseremb;
    } else {
      l->baseremb = MontantLu(Champ(r, k, 1));
      l->baserembthAMO = MontantLu(Champ(r, k, 3));
    }
    l->baserembhorsforfait = MontantLu(Champ(r, k, 2));
  }
  return true;
}

bool CTRLCCAM_ExoFactureParametres(ContexteApplication& ctx, SaisieDetaillee& detail, const QDate& date,
                                   const QString& indicateur, const QString& convention) {
  if (ctx.cartes.benec <= 0 || ctx.cartes.cps.situec <= 0 || detail.lignesCCAM.isEmpty() || !date.isValid())
    return false;
  const bool regime10 = Regime(ctx) == 10;
  // One indicator, given by the caller, serves all the work lines, whereas ExoFacture sends the
  // indicator of each act.
  QString top = SupprimerNuls(indicateur).trimmed();
  if (top.isEmpty()) top = QStringLiteral("N");
  QList<GroupeRegle> zone{Affiche(Groupe3400(ctx, convention))};
  for (qint32 i = 1; i <= detail.lignesCCAM.size(); ++i) {
    const lignetravailCCAM& l = detail.lignesCCAM[i - 1];
    const QString s = Numero4(i);
    int taux = l.tauxremb;
    // Same round trip as in ExoFacture: under regime 10 the rate is converted here and converted
    // back once the answer has been stored.
    if (regime10) taux = pricing::TauxCodeSpecialInverse(taux, l.regroupementCCAM.trimmed());
    zone.append(NonVerifie(Groupe(3450, {s, DateRegleSRT(date), l.presta})));
    zone.append(NonVerifie(
        Groupe(3421, {s, Centimes(l.baseremb), Centimes(l.baserembhorsforfait), Centimes(l.baserembthAMO)})));
    zone.append(NonVerifie(Groupe(3431, {s, QString::number(taux), Justification(l.codjustifCCAM)})));
    zone.append(NonVerifie(Groupe(3441, {s, top})));
  }
  const ReponseSRT r = AppliquerRegleSRT(ctx, QStringLiteral("C-exofacture"), zone);
  if (r.code != 0) return false;
  for (int k = 0; k <= detail.lignesCCAM.size(); ++k) {
    if (r.type(k) != 3431) continue;
    lignetravailCCAM* l = LigneTravail(detail, EntierSRT(Champ(r, k, 0)).value_or(0));
    const std::optional<qint32> taux = EntierSRT(Champ(r, k, 1));
    if (!l || !taux) {
      Ignorer(ctx, QStringLiteral("C-exofacture"), r, k);
      continue;
    }
    // A forced line keeps its rate and justification; the other lines of the same answer are still
    // updated.
    if (l->donneeforcee[0]) continue;
    l->codjustifCCAM = Texte(Champ(r, k, 2)).left(1);
    l->tauxremb = static_cast<qint16>(*taux);
    if (regime10) l->tauxremb = static_cast<qint16>(pricing::TauxCodeSpecial(l->tauxremb, l->regroupementCCAM.trimmed()));
  }
  return false;
}

// ---------------------------------------------------------------------------
// The care sheet's acts.

void CTRLCCAM_PrixUnitaireFacture(ContexteApplication& ctx, const QString& convention) {
  // This function and the two after it work on the sheet of the context, while the methods of
  // ReglesCCAMSRT work on the sheet state they are given.
  PrixUnitaireFacture(ctx, ctx.feuille, convention);
}

void CTRLCCAM_BaseFacture(ContexteApplication& ctx, const QString& convention) {
  BaseFacture(ctx, ctx.feuille, convention);
}

void CTRLCCAM_ExoFacture(ContexteApplication& ctx, const QString& convention) {
  ExoFacture(ctx, ctx.feuille, convention);
}

bool CTRLCCAM_ExoPrevention(ContexteApplication& ctx, const QDate& date, const QString& code, qint16& taux,
                            QString& justification) {
  if (!ctx.feuille.facfse.actionprevention || !date.isValid()) return false;
  const ReponseSRT r = AppliquerRegleSRT(
      ctx, QStringLiteral("C-ExoPrevention"),
      {NonVerifie(Groupe(3430, {QStringLiteral("1"), DateRegleSRT(date), code, QStringLiteral("O")}))});
  if (r.code != 0 && r.code != kGroupe3430Incoherent1 && r.code != kGroupe3430Incoherent2) return false;
  const std::optional<QByteArray> t = r.champ(0, 1, 3431);
  // Without a rate the answer is false and the outputs are untouched. CTRLCCAM_ExoPreventionLigne
  // differs: it returns true there with cleared outputs.
  if (!t || t->isEmpty()) return false;
  // The rate is rounded to the nearest whole number: 69.6 would give 70.
  taux = static_cast<qint16>(std::lround(NombreTete(*t)));
  justification = Texte(Champ(r, 0, 2));
  return true;
}

bool CTRLCCAM_ExoActe(ContexteApplication& ctx, qint32 slot, const QString& convention, const QDate& date,
                      const QString& code, bool ccam, Montant base, Montant baseHorsForfait, Montant baseTheorique,
                      qint16& taux, QString& justification) {
  // The slot serves twice: as the number of the act in the request, and as the place on the sheet
  // where the answered indicator is stored.
  return ExoActeRegle(ctx, slot, convention, date, code, ccam, base, baseHorsForfait, baseTheorique, taux,
                      justification, IndicateurSlot(ctx, slot));
}

// ---------------------------------------------------------------------------

void ReglesCCAMSRT::PrixUnitaireFacture(sheet::EtatFeuille& etat) {
  // The acts:: prefix reaches the function of the unnamed namespace; the bare name would find this
  // method instead.
  acts::PrixUnitaireFacture(ctx_, etat, ConventionSituation(ctx_));
}

void ReglesCCAMSRT::BaseFacture(sheet::EtatFeuille& etat) {
  acts::BaseFacture(ctx_, etat, ConventionSituation(ctx_));
}

void ReglesCCAMSRT::ExoFacture(sheet::EtatFeuille& etat) {
  acts::ExoFacture(ctx_, etat, ConventionSituation(ctx_));
}

bool ReglesCCAMSRT::ExoPrevention(const QDate& date, const QString& code, int& taux, QString& justification) {
  // The rule writes a qint16 while the interface offers an int. The local bridges the two, and the
  // caller's rate changes only on success.
  qint16 t = 0;
  if (!CTRLCCAM_ExoPrevention(ctx_, date, code, t, justification)) return false;
  taux = t;
  return true;
}

bool ReglesCCAMSRT::ExoActe(long ligne, bool emplacement, const QString& convention, const QDate& date, const QString& code, bool ccam,
                            Montant base, Montant baseHorsForfait, Montant baseTheorique, int& taux,
                            QString& justification) {
  qint16 t = 0;
  QString indicateur;
  // With emplacement the number is a slot of the sheet, and the answered indicator is stored
  // there. Without it the number only labels the request and the indicator is dropped, so a work
  // line number never alters a slot.
  if (!ExoActeRegle(ctx_, static_cast<qint32>(ligne), convention, date, code, ccam, base, baseHorsForfait,
                    baseTheorique, t, justification, emplacement ? IndicateurSlot(ctx_, ligne) : nullptr))
    return false;
  taux = t;
  return true;
}

bool ReglesCCAMSRT::BaseLigne(SaisieDetaillee& detail, const QString& convention, const QDate& date) {
  return CTRLCCAM_BaseLigne(ctx_, detail, convention, date);
}

bool ReglesCCAMSRT::ExoFactureParametres(SaisieDetaillee& detail, const QDate& date, const QString& indicateur,
                                         const QString& convention) {
  return CTRLCCAM_ExoFactureParametres(ctx_, detail, date, indicateur, convention);
}

// Each call of the factory builds a new object tied to the context passed in, which must outlive
// it.
void BrancherReglesCCAM(ServicesAires& services) {
  services.tarification.reglesCCAM = [](ContexteApplication& ctx) { return std::make_unique<ReglesCCAMSRT>(ctx); };
}

}  // namespace velorand::acts
