/*
 * Shows how the AMO amount of one act line is reached and lets the user force it. The constructor
 * takes the slot, builds the information lines and works out force_, calcule_ and courant_, from
 * which the boxes start. The user's changes stay in forcage, montantForce and pas until valider
 * checks them and writes to the invoice or the work line. An NGAP act stores its result in its
 * slot of f_.prest, a CCAM act in its work line. Both are held by reference or pointer and must
 * outlive the object.
 */
#include "caresheet/formsoin/infos_presta.h"

// The work line is the acts area's state, reached through the context.
#include "common/contexte.h"
#include "caresheet/donnees_feuille.h"
#include "caresheet/noms_feuille.h"
#include "caresheet/formsoin/montant_local.h"

namespace velorand::caresheet {

namespace {

QString vraiFaux(bool b) { return b ? QStringLiteral("Vrai") : QStringLiteral("Faux"); }

QString codes(const QString& titre, const ListeCodes& l) {
  QStringList c;
  // Codes start at index 1; element 0 is skipped. The second bound protects against a count larger
  // than the list: nb at 3 with three elements reads 1 and 2 only.
  for (int i = 1; i <= l.nb && i < l.elements.size(); ++i) c << l.elements[i];
  return titre + (c.isEmpty() ? QStringLiteral("Aucun") : c.join(QStringLiteral(", ")));
}

// The first lines of both kinds: the slot, base, rate and majoration.
QStringList entete(int emplacement, const Montant& base, int taux, const Montant& mtm) {
  // The slot is padded to three digits, 7 giving 007. The whole-number rate borrows the amount
  // format, so 70 is passed as 7000 centimes.
  return {QStringLiteral("Prestation : %1").arg(emplacement, 3, 10, QLatin1Char('0')),
          QString(),
          QStringLiteral("Base de remboursement : ") + MontantLocal(base),
          QStringLiteral("Taux de remboursement : ") + MontantLocal(Montant::DepuisCentimes(taux * 100LL)),
          QStringLiteral("Majoration Ticket modérateur hors parcours : ") + MontantLocal(mtm),
          QString()};
}

// ArrondiMontant(rate x base / 100) - ArrondiMontant(majoration).
Montant calculer(int taux, const Montant& base, const Montant& mtm) {
  // The product is rounded before the majoration comes off: rate 70 on a base of 25.00 gives
  // 17.50, and a majoration of 7.50 leaves 10.00.
  return Montant::ArrondiMontant((base * Decimal::Entier(taux)).diviseParPuissanceDix(2)) - mtm;
}

}  // namespace

InfosCompPresta::InfosCompPresta(facture& f, LigneDetailNGAP& ligne) : f_(f), ngap_(&ligne) {
  emplacement_ = ligne.emplacement;
  titre_ = QString::fromUtf8(Titre) + QStringLiteral("NGAP : ") + f_.prest.at(emplacement_).presta;
  // Must come before the boxes are filled, as it sets force_, calcule_ and courant_.
  construireNGAP();
  montantForce = MontantLocal(force_ ? courant_ : calcule_);
  forcage = force_;
}

InfosCompPresta::InfosCompPresta(facture& f, lignetravailCCAM& ligne) : f_(f), ccam_(&ligne) {
  emplacement_ = ligne.numprest;
  // The act's code comes from the work line itself, since the slot of an added line holds no act.
  titre_ = QString::fromUtf8(Titre) + QStringLiteral("CCAM : ") + ligne.presta;
  construireCCAM();
  montantForce = MontantLocal(force_ ? courant_ : calcule_);
  forcage = force_;
}

void InfosCompPresta::construireNGAP() {
  const prestation_facturee& p = f_.prest.at(emplacement_);
  force_ = ContientForcage5(f_, emplacement_);
  calcule_ = calculer(p.tauxremb, p.baseremb, p.mtm);
  // A forced act shows the amount stored in its slot; otherwise the stored amount is ignored in
  // favour of a fresh computation.
  courant_ = force_ ? p.rembamo : calcule_;
  infos_ = entete(emplacement_, p.baseremb, p.tauxremb, p.mtm);
  infos_ << codes(QStringLiteral("Forçages NGAP : "), p.forcageacteNGAP) << QString();
  if (force_) {
    infos_ << QStringLiteral("Montant remboursable AMO forçé : Vrai")
           << QStringLiteral("Montant remboursable AMO calculé : ") + MontantLocal(calcule_)
           << QStringLiteral("Montant remboursable AMO : ") + MontantLocal(courant_);
  } else {
    infos_ << QStringLiteral("Montant remboursable AMO forçé : Faux")
           << QStringLiteral("Montant remboursable AMO calculé: ") + MontantLocal(calcule_);
  }
}

void InfosCompPresta::construireCCAM() {
  const lignetravailCCAM& l = *ccam_;
  const prestation_facturee& p = f_.prest.at(emplacement_);
  // Base and rate come from the work line, but the majoration and the forcing codes from the
  // invoice slot.
  calcule_ = calculer(l.tauxremb, l.baseremb, p.mtm);
  // Element 4 is the AMO amount's forcing, the one valider sets and clears.
  force_ = l.donneeforcee[4];
  courant_ = force_ ? l.rembamo : calcule_;
  infos_ = entete(emplacement_, l.baseremb, l.tauxremb, p.mtm);
  infos_ << QStringList{
      QStringLiteral("Base de remboursement Hors forfait : ") + MontantLocal(l.baserembhorsforfait),
      QStringLiteral("Base de remboursement Théorique AMO : ") + MontantLocal(l.baserembthAMO),
            QStringLiteral("Montant personnel prestation : ") + MontantLocal(l.montantpersonnelpresta),
            QStringLiteral("Prix unitaire prestation : ") + MontantLocal(l.prixunitaire),
            QString(),
            QStringLiteral("Justificatif d'Exonération forçé : ") + vraiFaux(l.donneeforcee[0]),
            QStringLiteral("Montant payé forçé : ") + vraiFaux(l.donneeforcee[1]),
            QStringLiteral("Base de remboursement forçée : ") + vraiFaux(l.donneeforcee[2]),
            QStringLiteral("Prix unitaire forçé : ") + vraiFaux(l.donneeforcee[3]),
            QString(),
            codes(QStringLiteral("Forçages CCAM : "), p.forcageCCAM),
            QString(),
            QStringLiteral("Montant remboursable AMO forçé : ") + vraiFaux(l.donneeforcee[4]),
            QStringLiteral("Montant remboursable AMO calculé : ") + MontantLocal(calcule_)};
  if (force_) infos_ << QStringLiteral("Montant remboursable AMO : ") + MontantLocal(courant_);
}

void InfosCompPresta::cocherForcage(bool coche) {
  forcage = coche;
  // Ticking leaves the amount as it stands, so the user starts from what is shown.
  if (!coche) montantForce = MontantLocal(calcule_);
}

void InfosCompPresta::pas_(int sens) {
  const auto step = LireMontantLocal(pas);
  const auto actuel = LireMontantLocal(montantForce);
  if (!step || !actuel) return;
  const Montant nouveau = sens > 0 ? *actuel + *step : *actuel - *step;
  // With a step of 0.50, 17.50 goes down to 17.00, but 0.50 stays, as 0 is not above 0. The amount
  // paid is no limit here; valider checks it.
  if (nouveau.centimes() > 0) montantForce = MontantLocal(nouveau);
}

// A refusal returns before anything is written, so the dialog can stay open on unchanged data.
// Without forcing, the computed amount is stored and the forcing mark removed, whatever
// montantForce holds.
std::optional<QString> InfosCompPresta::valider() {
  if (!forcage) {
    if (ngap_) {
      f_.prest.at(emplacement_).rembamo = calcule_;
      f_.prest.at(emplacement_).forcagePAV = false;
      RetirerForcage5(f_, emplacement_);
    } else {
      ccam_->rembamo = calcule_;
      ccam_->donneeforcee[4] = false;
    }
    return std::nullopt;
  }
  const auto m = LireMontantLocal(montantForce);
  if (!m) return QStringLiteral("Montant remboursable par l'AMO non numérique");
  // Zero is accepted here, though the step buttons cannot reach it.
  if (m->centimes() < 0) return QStringLiteral("Montant remboursable par l'AMO invalide");
  const Montant paye = ngap_ ? ngap_->montantpaye : ccam_->montantpaye;
  // Equal to the amount paid is accepted: the insurer may pay the whole act.
  if (*m > paye) return QStringLiteral("Le montant remboursable par l'AMO ne peut être supérieur ou égal au montant payé");
  montantForce = MontantLocal(*m);
  if (ngap_) {
    f_.prest.at(emplacement_).rembamo = *m;
    // From now on the user's forcing: the flat contribution never takes it back.
    f_.prest.at(emplacement_).forcagePAV = false;
    // Leaves the mark that ContientForcage5 looks for when the line is opened again; without it
    // the stored amount would give way to the computed one.
    AjouterForcage5(f_, emplacement_);
  } else {
    ccam_->rembamo = *m;
    ccam_->donneeforcee[4] = true;
  }
  return std::nullopt;
}

std::optional<QString> InfosCompPresta::pasAGarder() const {
  // A step is kept only with forcing ticked, and as typed: it is neither trimmed nor checked to be
  // a number.
  if (!forcage || pas.trimmed().isEmpty()) return std::nullopt;
  return pas;
}

}  // namespace velorand::caresheet
