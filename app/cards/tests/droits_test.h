/*
 * Lets a test play the user of the rights dialogs and look at what they leave behind. A test
 * derived from DroitsTest sets up a card and perhaps a patient, queues its steps in fenetres, then
 * runs a command with the context, the windows and the sheet. Afterwards it can check the context,
 * the messages through textes, and the counters of windows opened and recalculations.
 */
#pragma once
// The rights dialogs' tests: a context over real SQLite bases in a temporary
// workspace, the sheet's data standing for the care-sheet form's boxes,
// and the rights windows answered from a script (each step a function that
// acts on the dialog's logic as a user would, or nothing: the close box).

#include "data/tests/bases_test.h"
#include "feuille_test.h"

#include "cards/rights/choix_cmu.h"
#include "cards/rights/complementaire_manuel.h"
#include "cards/rights/fenetres_droits.h"
#include "cards/rights/sans_vitale.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"

#include <deque>
#include <functional>

namespace velorand::cards::rights::test {

// Each kind of window has its own queue, used up in order. A queue that has run out does not fail
// the test: the window just closes unanswered.
class FenetresScriptees : public FenetresDroits {
 public:
  std::deque<std::function<void(ChoixDroitsSansVitale&)>> sansVitale;
  std::deque<std::function<void(DialogueCMU&)>> cmu;
  std::deque<std::function<void(SaisieComplementaireManuelle&)>> manuel;
  std::deque<std::optional<QString>> saisies;
  QStringList editeurs;  // contracts handed to the conventions editor
  // Counts the three dialogs only, not the input boxes or the conventions editor.
  int ouvertures = 0;

  template <typename D>
  static void jouer(std::deque<std::function<void(D&)>>& file, D& d) {
    if (file.empty()) return;  // the close box
    // The step leaves the queue before it runs, so one that opens the same kind of window again
    // gets the next step, not itself.
    auto etape = std::move(file.front());
    file.pop_front();
    // An empty function closes the window too, but uses up its turn, which lets a later opening be
    // answered.
    if (etape) etape(d);
  }
  void choixSansVitale(ChoixDroitsSansVitale& d) override {
    ++ouvertures;
    jouer(sansVitale, d);
  }
  void choixCMU(DialogueCMU& d) override {
    ++ouvertures;
    jouer(cmu, d);
  }
  void compManuel(SaisieComplementaireManuelle& s) override {
    ++ouvertures;
    jouer(manuel, s);
  }
  std::optional<QString> saisie(const QString&) override {
    if (saisies.empty()) return std::nullopt;
    // The value is copied out before pop_front destroys it. A queued nullopt is a cancelled box,
    // while an empty string is an answer.
    const QString r = saisies.front().value_or(QString());
    const bool annulee = !saisies.front().has_value();
    saisies.pop_front();
    if (annulee) return std::nullopt;
    return r;
  }
  void editeurConventions(const QString& contrat) override { editeurs << contrat; }
};

class FeuilleComptee : public FeuilleSansEffet {
 public:
  // Shows whether an answer reached the recomputation; a refusal or a cancel should leave it at 0.
  void CalculerRemboursements() override { ++calculs; }
  int calculs = 0;
};

class DroitsTest : public ::testing::Test {
 protected:
  DroitsTest() {
    data::test::application();
    ctx = velorand::testing::ContexteSurEspace(
        {.racine = ws.root(), .dialogues = &boites, .bases = data::test::BasesEssai()});
    // The form's data refer to the context's sheet, so the context is made first, and the group
    // handed to the commands last.
    cartes = std::make_unique<FormulaireCartesDonnees>(ctx->feuille);
    feuille = std::make_unique<FeuilleDroits>(FeuilleDroits{*cartes, cases, soins, ctx->feuille});
    ctx->complementaires.numcontratame = QStringLiteral("75500017");
  }
  QStringList textes() const {
    QStringList t;
    for (const auto& q : boites.questions()) t << q.texte;
    return t;
  }
  // One beneficiary of regime 01 in layout `disposition`.
  void carte(int disposition) {
    EtatCartes& c = ctx->cartes;
    // The positions come first: the field index used below is read from them.
    c.positions = PositionsDisposition(disposition);
    c.vitale = CarteVitale{};
    c.vitale.assure.regime = QStringLiteral("01");
    c.vitale.assure.caisse = QStringLiteral("751");
    c.vitale.assure.centre = QStringLiteral("0001");
    c.vitale.assure.champs = QStringList(12);
    c.vitale.assure.champs[c.positions.posnirassure] = QStringLiteral("1800175123456");
    BeneficiaireVitale b;
    b.nomusuel = QStringLiteral("DUPONT");
    b.champs = QStringList(20);
    b.champs[0] = QStringLiteral("DUPONT");
    b.naissance = QStringLiteral("19800101");
    c.vitale.benef = {b};
    // Counted from 1, so this is the single beneficiary above.
    c.benec = 1;
  }
  // Gives the row and makes it current, with no label or dates; without this call a test runs with
  // no current patient.
  qint32 patient() {
    ctx->bases->executer(QStringLiteral("insert into patient (identifiant, nom, prenom) values (7, 'DUPONT', 'JEAN')"));
    ctx->idpatientcourant = 7;
    return 7;
  }

  // The order matters: members are destroyed from the last up, so the context goes before the
  // workspace and the dialogs it was built on, and feuille before what it refers to.
  velorand::testing::TempWorkspace ws;
  DialoguesScriptees boites;
  std::unique_ptr<ContexteApplication> ctx;
  std::unique_ptr<FormulaireCartesDonnees> cartes;
  FormulaireDroitsSansFeuille cases;
  FeuilleComptee soins;
  std::unique_ptr<FeuilleDroits> feuille;
  FenetresScriptees fenetres;
};

}  // namespace velorand::cards::rights::test
