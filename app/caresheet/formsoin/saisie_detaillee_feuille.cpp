// What the care sheet gives the detailed act entry opened on its current line.
#include "cards/rights/droits_amo.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "common/contexte.h"

namespace velorand::caresheet {

// Hands the entry a snapshot of the current line and the form's boxes, plus callbacks into this
// controller. The callbacks capture `this`, so the controller must outlive them. They keep the
// line of the opening, even if the current line changes later.
SaisieDetailleeFeuille ControleurFormsoin::OuvrirSaisieDetaillee() {
  EtatFormsoin& e = etat();
  SaisieDetailleeFeuille s;
  s.ligne = e.lignecourante;
  s.cases = CasesDuFormulaire(modele_);
  s.concerneALD = modele_.estCoche(N(formsoin::kEnRapportALD));
  s.datePrescription = modele_.c(N(formsoin::kDatePrescription)).texte;
  // The act box loses the focus to the entry: it must not bind the line
  // again behind the entry's back.
  analyseligneinhibee = true;
  const auto rangee = [this](int ligne) { return ligne - etat().premiereligneaffichee; };
  s.analyser = [this, rangee, ligne = s.ligne] { crochets_->AnalyserSaisiePresta(rangee(ligne), ligne); };
  s.recalculer = [this, rangee, ligne = s.ligne] {
    EtatFormsoin& etatFeuille = etat();
    const int r = rangee(ligne);
    // Only display and analysis need a visible row; a line scrolled away is still bound, priced
    // and totalled below.
    if (r >= 0 && r < etatFeuille.param.nblignesfeuille) {
      etatFeuille.affectationsuspendue = false;
      crochets_->AfficherSaisiePresta(r, ligne, false);
      crochets_->AnalyserSaisiePresta(r, ligne);
    }
    crochets_->AffecterLignePrestations(ligne);
    crochets_->CalculerRemboursements();
    crochets_->CalculerTotauxFeuille();
    crochets_->AfficherMontantsRembourses();
  };
  s.parcours = [this] {
    crochets_->RemplirListeParcours(true);
    crochets_->ControlerParcours();
  };
  s.focaliserEnregistrement = [this] { modele_.donnerFocus(N(formsoin::kBoutonEnregistrer)); };
  // Undoes the inhibition set at the opening; until it is called, the flag stays on.
  s.finAnalyseInhibee = [this] { analyseligneinhibee = false; };
  s.codeALD = [this](const QDate& date) {
    cards::rights::SourceDroits source{ctx_, ctx_.feuille, formulaireCartes ? *formulaireCartes : cartesPropres_};
    const int b = ctx_.cartes.benec;
    QDate ref = date;
    return cards::rights::CodeALDBenef(source, b, ctx_.cartes.vitale.beneficiaire(b).codeALD, ref, date);
  };
  return s;
}

}  // namespace velorand::caresheet
