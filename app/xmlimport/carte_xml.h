#pragma once
// The Vitale card of an imported care sheet: read at the sheet's rights
// date, decoded, and the beneficiary the file names chosen without asking;
// the beneficiary choice (choixbenvit) only when none matches.

class QTimer;

namespace velorand::cards {
class FormulaireCartes;
}  // namespace velorand::cards

namespace velorand {

struct ContexteApplication;

namespace cards::vitale {
class LecteurVitale;
class FenetresVitale;
}  // namespace cards::vitale

namespace xmlimport {

// What the card steps work with: the reading (return codes, opposition,
// forgetting the card, applying a beneficiary), the sheet's boxes and the
// choice window.
struct LectureCarteXML {
  cards::vitale::LecteurVitale& lecteur;
  cards::FormulaireCartes& formulaire;
  cards::vitale::FenetresVitale& fenetres;
};

// Reads the card in the reader; the outcome is ctx.cartes.benec and vitalelue.
// `minuterie`: the Vitale polling timer (5000 ms after a failed read, stopped
// on an opposed card).
void LireCarteVitaleXML(ContexteApplication& ctx, LectureCarteXML& l, QTimer& minuterie);

// The groups of the read just made decoded, then the beneficiary chosen.
void ChoisirBeneficiaireXML(ContexteApplication& ctx, LectureCarteXML& l);

// The sheet's insured number and key, beneficiary name and first name boxes
// (r(0), r(1), t(2)/r(10), t(3)/r(11)) from the card data and beneficiary benec.
void CopierIdentiteCarteXML(const ContexteApplication& ctx, cards::FormulaireCartes& formulaire);

// True when card beneficiary n agrees with every BENEF value the file gives.
bool BeneficiaireCorrespondXML(const ContexteApplication& ctx, int n);

}  // namespace xmlimport
}  // namespace velorand
