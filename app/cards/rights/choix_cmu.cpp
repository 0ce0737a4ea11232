/*
 * Works out a CMU choice on a private result and applies it in one step. choisirOption sets which
 * boxes show, ok or annuler closes the dialog, and AppliquerChoixCMU then copies the result to the
 * shared choice and the sheet. ContratDuChoixCMU turns the stored choice into a contract number.
 */
#include "cards/rights/choix_cmu.h"

#include "cards/rights/droits_amo.h"
#include "common/dialogues.h"

namespace velorand::cards::rights {

DialogueCMU::DialogueCMU(Dialogues& dialogues, const rules::ChoixCMU& choix, bool topcmu) : dialogues_(dialogues) {
  resultat_.choix = choix;
  resultat_.topcmu = topcmu;
  resultat_.choix.cmuannule = true;
  resultat_.annule = true;
  // Copied after both cancel flags are set, so annuler, or a dialog left open, yields a cancelled
  // result with the values received.
  initial_ = resultat_;
}

void DialogueCMU::choisirOption(int n) {
  if (n < 1 || n > 4) return;
  option_ = n;
  switch (n) {
    case 1:
      Check5Visible = false;
      Text2Visible = false;
      break;
    case 2:
      Check1Visible = false;
      Check5Visible = true;
      Text2Visible = false;
      break;
    case 3:
      Check1Visible = false;
      Check5Visible = false;
      Text2Visible = true;
      break;
    default:
      break;
  }
}

bool DialogueCMU::ok() {
  // Once closed, a further call asks nothing and leaves the result alone, even after annuler.
  if (ferme_) return true;
  if (option_ == 3) {
    if (Text2.isEmpty()) {
      dialogues_.message(QStringLiteral("Velorand"), QStringLiteral("Entrez le code du contrat CMU"));
      return false;
    }
    switch (dialogues_.message(QStringLiteral("Velorand"),
                               QStringLiteral("Confirmez-vous l'accord avec l'organisme complémentaire ?"),
                               Dialogues::Icone::Question, Dialogues::Boutons::OuiNonAnnuler)) {
      case Dialogues::Oui: break;
      case Dialogues::Non:
        // The accord refused: the choice is cancelled and the sheet has no CMU.
        resultat_.topcmu = false;
        resultat_.choix.cmuannule = true;
        resultat_.annule = true;
        ferme_ = true;
        // True only says that the dialog closes; the caller learns of the refusal from annule.
        return true;
      default:
        // Cancel: no CMU while the dialog stays open; Annuler drops it with the rest.
        resultat_.topcmu = false;
        return false;
    }
  }
  rules::ChoixCMU& c = resultat_.choix;
  c.cmuannule = false;
  c.cmucaisse = option_ == 1;
  c.cmureferencee = option_ == 2;
  c.cmuautrecontrat = option_ == 3;
  c.contratcmusaisi = Text2.left(10);
  c.cmusortant = option_ == 4;
  resultat_.topcmu = !c.cmusortant;
  // Whatever option is chosen: a hidden box keeps its state.
  c.cmuenvoidirect = Check5;
  resultat_.annule = false;
  ferme_ = true;
  return true;
}

void DialogueCMU::annuler() {
  if (ferme_) return;
  resultat_ = initial_;
  ferme_ = true;
}

bool AppliquerChoixCMU(const ResultatCMU& r, rules::ChoixCMU& choix, sheet::facture& f,
                       FormulaireCartes& formulaire) {
  const bool topcmuAvant = f.topcmu;
  choix = r.choix;
  f.topcmu = r.topcmu;
  // A refused accord is cancelled yet can turn topcmu from true to false, so the indicators are
  // refreshed then too; a plain cancel changes nothing and skips it.
  if (!r.annule || r.topcmu != topcmuAvant) AfficheIndicateursComplementaire(f, formulaire);
  return !r.annule;
}

QString ContratDuChoixCMU(const rules::ChoixCMU& c) {
  if (c.cmucaisse) return QStringLiteral("99999997");
  if (c.cmureferencee) return c.cmuenvoidirect ? QStringLiteral("       R") : QStringLiteral("88888888");
  if (c.cmusortant) return QStringLiteral("55555551");
  // Reached when none of the three flags is set, as for the other contract, whose code ok cut to
  // 10 characters.
  return c.contratcmusaisi;
}

}  // namespace velorand::cards::rights
