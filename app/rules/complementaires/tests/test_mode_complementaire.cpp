// The complementary mode of the sheet on a scripted sheet: the refusals, the
// CMU contracts typed as ordinary ones, the paper attestation, AME, a greyed
// box, and the contract proposed from the patient record.
#include "complementaires_test.h"

#include "rules/complementaires/mode_complementaire.h"

#include <map>
#include <string>

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::complementaires;
using namespace velorand::rules::complementaires::test;

namespace {

// Plays the sheet's window. Boxes live in a map keyed by name, which the rules read and untick,
// and the calls they make are counted so that a test can tell a refusal from a recompute. Counters
// and boxes carry over from one call to the next within a test.
class FeuilleScriptee : public FeuilleModeComplementaire {
 public:
  explicit FeuilleScriptee(ContexteApplication& ctx) : ctx_(ctx) {}
  std::map<std::string, int> cases{{"tpamo", 1}, {"tpcomp", 1}};
  QString ouverts = N("N");
  QString tape;  // what the manual contract window gives back
  int fenetresManuelles = 0, raz = 0, calculs = 0, droits = 0, appelsSTS = 0;
  bool erreursSTS = false;
  QString propose;

  // operator[] creates a missing entry with 0, so a box that a test doesn't mention reads as
  // unticked.
  int valeur(const char* nom) override { return cases[nom]; }
  // Writes to the map that `valeur` reads, so after a refusal a test must tick "tpcomp" again
  // before its next call.
  void decocherTpcomp() override { cases["tpcomp"] = 0; }
  QString droitsComplementairesOuverts() override { return ouverts; }
  QString nom() override { return N("Hélène"); }
  QString prenom() override { return N("Éric"); }
  QString naissance() override { return N("19800101"); }
  // The contract passes both ways through `contratmanuel`: what the rules put there is kept in
  // `propose`, then replaced by `tape`. An empty `tape` stands for a cancelled window.
  void saisirContratManuel() override {
    ++fenetresManuelles;
    propose = ctx_.complementaires.contratmanuel;
    ctx_.complementaires.contratmanuel = tape;
  }
  void ecrireContratCarte(const QString&) override {}
  void RazDonneesFSE() override { ++raz; }
  void CalculerRemboursements() override { ++calculs; }
  void CalculerTotauxFeuille() override {}
  void AfficherMontantsRembourses() override {}
  void AfficherDroitsPatient() override { ++droits; }
  void AppelerSTS() override { ++appelsSTS; }
  bool alerteSTS() override { return erreursSTS; }

 private:
  ContexteApplication& ctx_;
};

class ModeComplementaire : public ::testing::Test {
 protected:
  // Four distinct numbers, so that a typed contract can match one special contract at a time.
  ModeComplementaire() {
    EtatComplementaires& c = f.ctx.complementaires;
    c.numcontratcmu = N("99999997");
    c.numcontratcmubis = N("88888888");
    c.numcontratcmuter = N("55555551");
    c.numcontratame = N("75500017");
  }
  // Must stay declared before `s`, which is built from `f.ctx` and keeps a reference to it.
  FeuilleComplementaire f;
  FeuilleScriptee s{f.ctx};
};

// With "TopM" ticked, a sheet without the compulsory share loses its complementary box and isn't
// recomputed. Once "tpamo" is back the same call is accepted, and no manual window opens.
TEST_F(ModeComplementaire, TMutSansAMORefuse) {
  s.cases["TopM"] = 1;
  s.cases["tpamo"] = 0;
  ChoixModeComplementaire(f.ctx, {f.ctx.feuille, cards::CartesPourRegles(f.ctx.cartes)}, s);
  EXPECT_EQ(s.cases["tpcomp"], 0);
  EXPECT_EQ(f.ctx.feuille.facfse.tpcomp, N("N"));
  EXPECT_EQ(s.calculs, 0);
  s.cases["tpamo"] = 1;
  s.cases["tpcomp"] = 1;
  ChoixModeComplementaire(f.ctx, {f.ctx.feuille, cards::CartesPourRegles(f.ctx.cartes)}, s);
  EXPECT_EQ(f.ctx.feuille.facfse.tpcomp, N("O"));
  EXPECT_EQ(s.fenetresManuelles, 0);
}

TEST_F(ModeComplementaire, ContratCMUSaisiRefuse) {
  // The third of the CMU numbers set by the fixture, which shows that the check goes beyond the
  // main one.
  s.tape = N("55555551");
  ChoixModeComplementaire(f.ctx, {f.ctx.feuille, cards::CartesPourRegles(f.ctx.cartes)}, s);
  ASSERT_EQ(f.dialogues.questions().size(), 1u);
  EXPECT_EQ(f.dialogues.questions()[0].texte,
            N("Le contrat Indiqué est le contrat CMU\n\rCochez la case CMU pour indiquer que l'attestation papier CMU "
              "a été présentée"));
  EXPECT_EQ(s.cases["tpcomp"], 0);
  EXPECT_FALSE(f.ctx.feuille.facfse.mutuelleforcee);
  // A typed contract stands and is not asked again.
  s.cases["tpcomp"] = 1;
  s.tape = N("12345678");
  ChoixModeComplementaire(f.ctx, {f.ctx.feuille, cards::CartesPourRegles(f.ctx.cartes)}, s);
  EXPECT_EQ(f.ctx.complementaires.contratcourant.numero, N("12345678"));
  EXPECT_TRUE(f.ctx.feuille.facfse.mutuelleforcee);
  EXPECT_EQ(f.ctx.feuille.facfse.tpcomp, N("O"));
  // The counter covers both calls so far, so a single display of the rights means that the refused
  // one didn't reach it.
  EXPECT_EQ(s.droits, 1);
  ChoixModeComplementaire(f.ctx, {f.ctx.feuille, cards::CartesPourRegles(f.ctx.cartes)}, s);
  // Two windows for three calls: `mutuelleforcee`, set by the accepted entry, keeps the third from
  // asking. This is why the flag is cleared by hand before the cancellation below.
  EXPECT_EQ(s.fenetresManuelles, 2);
  // Cancelled: refused silently.
  f.ctx.feuille.facfse.mutuelleforcee = false;
  s.tape.clear();
  ChoixModeComplementaire(f.ctx, {f.ctx.feuille, cards::CartesPourRegles(f.ctx.cartes)}, s);
  EXPECT_EQ(s.cases["tpcomp"], 0);
  // Still the one question of the first refusal, so the cancellation added none.
  EXPECT_EQ(f.dialogues.questions().size(), 1u);
}

// The assistance opens after the recompute only when its last call left
// errors and the practitioner uses STS with the automatic assistance.
TEST_F(ModeComplementaire, AssistanceSTSApresErreurs) {
  PraticienCourant& p = f.ctx.cartes.praticien;
  // Supporting document "2" keeps the manual contract window shut, so the cases depend on the STS
  // conditions alone.
  f.ctx.feuille.facfse.cc.piecejustif = N("2");
  // The first row meets the three conditions and opens the assistance once; each of the others
  // drops a single one and must leave it closed.
  const struct {
    bool erreurs, automatique, utilisation;
    int appels;
  } cas[] = {{true, true, true, 1}, {false, true, true, 0}, {true, false, true, 0}, {true, true, false, 0}};
  for (const auto& c : cas) {
    // The sheet is shared by the cases, so without this reset the first case's call would be
    // counted again in the following ones.
    s.appelsSTS = 0;
    s.erreursSTS = c.erreurs;
    p.STSassistanceAuto = c.automatique;
    p.utilisationSTS = c.utilisation;
    s.cases["tpcomp"] = 1;
    ChoixModeComplementaire(f.ctx, {f.ctx.feuille, cards::CartesPourRegles(f.ctx.cartes)}, s);
    EXPECT_EQ(s.appelsSTS, c.appels) << c.erreurs << c.automatique << c.utilisation;
  }
}

TEST_F(ModeComplementaire, AttestationPapierNeDemandeRien) {
  // The same default sheet without this document opens the manual window, as the CMU test shows;
  // here the box is accepted with no contract asked.
  f.ctx.feuille.facfse.cc.piecejustif = N("2");
  ChoixModeComplementaire(f.ctx, {f.ctx.feuille, cards::CartesPourRegles(f.ctx.cartes)}, s);
  EXPECT_EQ(s.fenetresManuelles, 0);
  EXPECT_EQ(f.ctx.feuille.facfse.tpcomp, N("O"));
}

TEST_F(ModeComplementaire, AMECocheEtPropositionDuDossier) {
  // With the AME box ticked, the window is offered the AME contract number before anything is
  // typed.
  s.cases["CASAME"] = 1;
  s.tape = N("75500017");
  ChoixModeComplementaire(f.ctx, {f.ctx.feuille, cards::CartesPourRegles(f.ctx.cartes)}, s);
  EXPECT_EQ(s.propose, N("75500017"));
  // Without a current contract the patient record proposes one, accents aside.
  f.ctx.complementaires.contratcourant.numero.clear();
  // Left set by the previous entry, this flag would keep the window from opening again, and
  // `propose` would still hold the AME number.
  f.ctx.feuille.facfse.mutuelleforcee = false;
  s.cases["CASAME"] = 0;
  // The sheet says "Hélène" and "Éric": the record matches although it differs in accents and in
  // case, with the same birth date.
  f.Executer(N("insert into patient (nom, prenom, datelunaire, identmutuelle) values ('HELENE', 'eric', '19800101', "
               "'PAT1')"));
  ChoixModeComplementaire(f.ctx, {f.ctx.feuille, cards::CartesPourRegles(f.ctx.cartes)}, s);
  EXPECT_EQ(s.propose, N("PAT1"));
}

TEST_F(ModeComplementaire, CaseGriseeEtSansBeneficiaire) {
  // The value 2 is handled like an unticked box: the sheet's flag becomes "N" and its data are
  // reset, though the box isn't 0.
  s.cases["tpcomp"] = 2;
  ChoixModeComplementaire(f.ctx, {f.ctx.feuille, cards::CartesPourRegles(f.ctx.cartes)}, s);
  EXPECT_EQ(f.ctx.feuille.facfse.tpcomp, N("N"));
  EXPECT_EQ(s.raz, 1);
  s.cases["tpcomp"] = 0;
  ChoixModeComplementaire(f.ctx, {f.ctx.feuille, cards::CartesPourRegles(f.ctx.cartes)}, s);
  EXPECT_EQ(s.raz, 2);
  // Without a current beneficiary a ticked box is refused: it is unticked and the sheet's flag
  // stays "N".
  f.ctx.cartes.benec = 0;
  s.cases["tpcomp"] = 1;
  ChoixModeComplementaire(f.ctx, {f.ctx.feuille, cards::CartesPourRegles(f.ctx.cartes)}, s);
  EXPECT_EQ(s.cases["tpcomp"], 0);
  EXPECT_EQ(f.ctx.feuille.facfse.tpcomp, N("N"));
}

}  // namespace
