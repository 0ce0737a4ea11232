// The patient window through its controller: the checks before a save, new,
// save, delete, defaults, the box reactions, and OK handing the patient to a
// care-sheet form, on a real SQLite base.
#include "records/frmpatient.h"

#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/crochets_formsoin.h"
#include "caresheet/formsoin/modele_formsoin.h"
#include "common/conversions.h"
#include "cards/vitale/positions_vitale.h"
#include "common/contexte.h"
#include "common/profil.h"
#include "records/etat_dossiers.h"
#include "records/tests/dossiers_test.h"
#include "velorand/utf8_qt.h"

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::records;
using namespace velorand::records::test;

namespace {

// A sheet that passes every check.
FichePatient ficheValide() {
  // Baseline that ControlerFichePatient accepts with 0. The tables below change one box of a copy
  // of it, so a message can be blamed on that box alone.
  FichePatient f;
  f.text[2] = N("DURAND");
  f.text[4] = N("Paul");
  f.text[8] = N("01/02/1980");
  f.text[9] = N("DURAND");
  f.text10 = N("1");
  // Number and key must agree: 1800275123456 modulo 97 is 21, and 97 - 21 gives the 76 put in box
  // 16. Changing one without the other makes the sheet fail on the key.
  f.text[15] = N("1800275123456");
  f.text[16] = N("76");
  f.text[17] = N("01");
  f.text[18] = N("011");
  f.text[19] = N("0012");
  f.text[26] = N("A");
  f.text[27] = N("0");
  return f;
}

// Runs the check on one altered sheet per row and pins both the return value and the exact wording
// shown. A refused sheet must raise a single message, so the check has to stop at its first
// failure.
TEST(ControlerFiche, PremierEchecSeulement) {
  struct Cas {
    int boite;  // -1: text10
    const char* valeur;
    const char* message;  // "": accepted
  };
  // Rows pin the limits of the rules. A birth date may lack its leading zeros or have day and
  // month 00, but dashes are refused. The key has three separate failures: "7" is too short, "7a"
  // is not a number, and "75" is well formed but does not match the number. Quality passes at 9
  // and fails at 10, -1 and empty.
  const Cas cas[] = {
      {18, "000", "Caisse invalide pour le régime général"},
      {2, "", "Nom du patient obligatoire"},
      {8, "1/2/1980", ""},
      {8, "00/00/1950", ""},
      {8, "01-02-1980", "Date de naissance invalide entrez une date sous la forme JJ/MM/AAAA"},
      {-1, "", "Rang gemmellaire non numérique"},
      {15, "180027512345", "Numéro SS invalide"},
      {28, "31/02/2020", "Date de fin droits mutuelle invalide"},
      {21, "x", "Date de fin droits invalide"},
      {22, "32/01/2020", "Date de fin droits 100% invalide"},
      {16, "7", "Clé Numéro SS invalide"},
      {16, "7a", "Clé Numéro SS non numérique"},
      {16, "75", "Clé Numéro SS non valide"},
      {26, "a", "Type immatriculation invalide"},
      {27, "10", "Qualité du beneficiaire invalide"},
      {27, "-1", "Qualité du beneficiaire invalide"},
      {27, "", "Qualité du beneficiaire invalide"},
      {27, "9", ""},
  };
  for (const Cas& c : cas) {
    // A new dialog script for each row keeps the question count at 0 or 1; a shared one would add
    // up the messages of earlier rows.
    DialoguesScriptees boites;
    FichePatient f = ficheValide();
    (c.boite < 0 ? f.text10 : f.text[c.boite]) = N(c.valeur);
    // The sheet is handed over as a variable because the check may rewrite it, as the centre case
    // at the end shows.
    const int r = ControlerFichePatient(boites, f);
    // Tests the first character, so "" selects the accepted branch, where the result must be 0 and
    // nothing may be shown.
    if (*c.message) {
      EXPECT_EQ(r, -1) << c.boite << " " << c.valeur;
      // ASSERT, not EXPECT, because questions()[0] is read next and would be out of range if no
      // message had come. A failure here ends the whole test, so later rows are not tried.
      ASSERT_EQ(boites.questions().size(), 1u) << c.boite << " " << c.valeur;
      EXPECT_EQ(boites.questions()[0].texte, N(c.message));
    } else {
      EXPECT_EQ(r, 0) << c.boite << " " << c.valeur;
      EXPECT_TRUE(boites.questions().empty());
    }
  }
  // Regime 03 with centre 123: 1230, even when the name then fails.
  DialoguesScriptees boites;
  // The correction is written into the caller's sheet before the name is looked at: "123" becomes
  // "1230" and stays so although the call returns -1.
  FichePatient f = ficheValide();
  f.text[17] = N("03");
  f.text[19] = N("123");
  f.text[2].clear();
  EXPECT_EQ(ControlerFichePatient(boites, f), -1);
  EXPECT_EQ(f.text[19], N("1230"));
  EXPECT_EQ(boites.questions()[0].texte, N("Nom du patient obligatoire"));
}

// Shared setup for the window without a care-sheet form. Member order matters: the controller is
// built from t.ctx and modele, so both must be declared before it and are destroyed after it. Load
// has already run when a test body starts.
class FrmPatient : public ::testing::Test {
 protected:
  FrmPatient() : controleur(t.ctx, modele) { controleur.Load(); }
  ContexteDossiers t;
  ModeleFrmPatient modele;
  ControleurFrmPatient controleur;
};

// Follows one patient from entry to deletion. The steps depend on each other: the id saved first
// is used for the payment and consultation rows, and the search must find that row again before
// deletion is tried.
TEST_F(FrmPatient, NouveauEnregistrerRechercherSupprimer) {
  controleur.Nouveau();
  EXPECT_TRUE(t.ctx.dossiers.NouveauPatient);
  // While a patient is being entered, "modifier" is disabled in the model, yet the test calls
  // Modifier directly; the method does not depend on the button's state.
  EXPECT_FALSE(modele.boutons[N("modifier")].actif);
  modele.fiche = ficheValide();
  // Assigning the whole sheet also replaces combo1, which ficheValide does not fill, so one entry
  // with empty text and value 0 is put in before the save.
  modele.fiche.combo1 = {{QString(), 0}};
  // Modifier is the one save entry point. With NouveauPatient set it creates the row; on success
  // it clears the flag, so a further save would be a change to that row.
  controleur.Modifier();
  EXPECT_TRUE(t.boites.questions().empty());
  EXPECT_FALSE(t.ctx.dossiers.NouveauPatient);
  EXPECT_TRUE(modele.boutons[N("nouveau")].actif);
  // The row saved must be held by the controller; the assertion guards the dereference on the next
  // line.
  ASSERT_TRUE(controleur.ligne());
  const qint32 id = controleur.ligne()->value(N("identifiant")).toInt();

  // "dur" finds "DURAND", so the search ignores case and accepts the start of a name. The single
  // hit is selected and loaded into the boxes without a click.
  modele.critrech = N("dur");
  controleur.Rechercher();
  ASSERT_EQ(modele.lispat.size(), 1);
  EXPECT_EQ(modele.lispatIndex, 0);
  EXPECT_EQ(modele.fiche.text[2], N("DURAND"));
  EXPECT_TRUE(t.ctx.dossiers.PatientCharge);

  // New keeps nothing of the patient shown: every box, single box and tick
  // emptied; the registration type and twin rank start valid.
  for (int i : {25, 28, 29, 30, 31}) modele.fiche.text[i] = N("X%1").arg(i);
  // A value other than the "A" expected after Nouveau; leaving "A" here would let the test pass
  // even if box 26 were never reset.
  modele.fiche.text[26] = N("01");
  modele.fiche.text3 = modele.fiche.text4 = modele.fiche.text5 = modele.fiche.text6 = N("AMC");
  modele.fiche.aiguillageSTS = N("1");
  modele.fiche.text10 = N("2");
  modele.fiche.check1 = modele.fiche.check2 = 1;
  controleur.Nouveau();
  // Box 26 is skipped because it is the one numbered box that does not end empty; its value is
  // checked separately below.
  for (int i = 0; i < 32; ++i)
    if (i != 26) { EXPECT_EQ(modele.fiche.text[i], QString()) << i; }
  EXPECT_EQ(modele.fiche.text[26], N("A"));
  EXPECT_EQ(modele.fiche.text10, N("1"));
  for (const QString* s : {&modele.fiche.text3, &modele.fiche.text4, &modele.fiche.text5, &modele.fiche.text6,
                           &modele.fiche.aiguillageSTS})
    EXPECT_EQ(*s, QString());
  EXPECT_EQ(modele.fiche.check1, 0);
  EXPECT_EQ(modele.fiche.check2, 0);
  // A new patient typed on it passes the checks without touching those two.
  for (int i : {2, 4, 8, 9, 15, 16, 17, 18, 19, 27}) modele.fiche.text[i] = ficheValide().text[i];
  // Box 26 and text10 were not typed again, so a result of 0 proves that the "A" and "1" left by
  // Nouveau satisfy the check.
  EXPECT_EQ(ControlerFichePatient(t.boites, modele.fiche), 0);

  // Delete: refused with a payment, then with a consultation, then confirmed.
  controleur.Rechercher();
  // With a payment present, deletion must stop before asking for confirmation, since no answer has
  // been queued for it.
  t.ctx.bases->executer(N("insert into paiements (identpatient) values (?)"), {QString::number(id)});
  controleur.Supprimer();
  EXPECT_EQ(t.boites.questions().back().texte, N("Impossible de supprimer un patient qui a été facturé"));
  t.ctx.bases->executer(N("delete from paiements"));
  // The table is created only now, so the first refusal above was obtained on a base without it.
  // The payments are removed first, otherwise their message would come again and hide this one.
  t.ctx.bases->executer(N("create table consultation (identifiant integer)"));
  t.ctx.bases->executer(N("insert into consultation values (?)"), {id});
  controleur.Supprimer();
  EXPECT_EQ(t.boites.questions().back().texte, N("Impossible de supprimer un patient qui est lié à des consultations"));
  t.ctx.bases->executer(N("delete from consultation"));
  // Answers are queued before the call that asks for them. No must leave the row in place, which
  // the read by id confirms.
  t.boites.repondre(Dialogues::Non);
  controleur.Supprimer();
  // The expected wording is built from the list after the call. That works because a refusal
  // leaves the entry there; after the Yes below the list is empty and lispat[0] would be out of
  // range.
  EXPECT_EQ(t.boites.questions().back().texte, N("Confirmez-vous la suppression du patient ") + modele.lispat[0].texte);
  EXPECT_TRUE(LirePatient(*t.ctx.bases, id));
  t.boites.repondre(Dialogues::Oui);
  controleur.Supprimer();
  EXPECT_FALSE(LirePatient(*t.ctx.bases, id));
  EXPECT_TRUE(modele.lispat.isEmpty());
  // With no patient left to take, the OK button must be disabled as well as the list emptied.
  EXPECT_FALSE(modele.boutons[N("cok")].actif);
}

// A save that the base refuses must leave the window ready for another try: same boxes, and still
// counted as a new patient.
TEST_F(FrmPatient, UneErreurDeBaseLaisseBoitesEtDrapeaux) {
  controleur.Nouveau();
  modele.fiche = ficheValide();
  // The SQLite trigger makes each insert into patient fail with an abort. Being temporary, it
  // exists just for the connection that created it, so it has to be set through the same bases
  // object the controller uses.
  t.ctx.bases->executer(N("create temp trigger refus before insert on patient begin select raise(abort, 'refusé'); end"));
  controleur.Modifier();
  ASSERT_EQ(t.boites.questions().size(), 1u);
  // Compared by its beginning, so the test does not depend on what follows the fixed sentence.
  EXPECT_TRUE(t.boites.questions()[0].texte.startsWith(N("Le patient n'a pas été enregistré dans la base des patients")));
  // Had the flag been cleared, the next Modifier would try to change a row that was never created.
  EXPECT_TRUE(t.ctx.dossiers.NouveauPatient);
  EXPECT_EQ(modele.fiche.text[2], N("DURAND"));
}

// Defaut is called twice: first without a settings section, to see the built-in values and the
// copies between boxes, then with one key written, to see a box that had stayed empty get filled.
TEST_F(FrmPatient, DefautsSansSectionEtCopies) {
  modele.fiche.text[2] = N("NOM");
  modele.fiche.text[11] = N(" 3 rue ");
  controleur.Defaut();
  // A reference, not a copy, so the check after the second Defaut sees the new content of box 20.
  const auto& x = modele.fiche.text;
  EXPECT_EQ(x[17], N("01"));
  EXPECT_EQ(x[18], N("999"));
  EXPECT_EQ(x[19], N("9999"));
  EXPECT_EQ(x[27], N("00"));
  EXPECT_EQ(x[20], QString()) << "no management code without the key";
  EXPECT_EQ(modele.fiche.text10, N("1"));
  EXPECT_EQ(x[26], N("A"));
  // Empty boxes take their value from a filled one: the name goes from box 2 to box 9, and the
  // address from box 11 to box 5, trimmed from " 3 rue " to "3 rue".
  EXPECT_EQ(x[9], N("NOM"));
  EXPECT_EQ(x[5], N("3 rue"));
  EXPECT_EQ(x[11], N(" 3 rue ")) << "a filled box is never overwritten";
  // Spaces around the stored value must not reach the box: " 12 " is read as "12".
  EcrireTexte(t.ctx.fichierinilocal, "defpatient1", "gestion", N(" 12 "));
  controleur.Defaut();
  EXPECT_EQ(x[20], N("12"));
}

// Calls the handlers the window would call on typing and clicking, and reads the effect from the
// model: date formatting, red marks, key translation, and the link between box 27 and List1.
TEST_F(FrmPatient, BoitesDatesQualitesTouches) {
  // Eight digits get their separators, 01022020 becoming 01/02/2020. A date that does not exist,
  // such as 31 February, is kept as typed but marked red.
  controleur.ChangerTexte(8, N("01022020"));
  EXPECT_EQ(modele.fiche.text[8], N("01/02/2020"));
  EXPECT_FALSE(modele.rouge[8]);
  controleur.ChangerTexte(8, N("31/02/2020"));
  EXPECT_TRUE(modele.rouge[8]);
  // The 00/00 form accepted as a birth date in box 8 is not a valid end of rights, so box 21 turns
  // red.
  controleur.ChangerTexte(21, N("00/00/1950"));
  EXPECT_TRUE(modele.rouge[21]);
  controleur.ChangerTexte(21, N("01/02/2020"));
  // "+" moves the date one day on, from 01/02/2020 to 02/02/2020. The return value is the
  // character to insert, so 0 means the key was consumed and no "+" lands in the box.
  EXPECT_EQ(controleur.ToucheTapee(21, u'+'), 0);
  EXPECT_EQ(modele.fiche.text[21], N("02/02/2020"));
  // On a French keyboard the unshifted 1 key gives "&". The number box turns it into "1"; the name
  // box must leave it as it is.
  EXPECT_EQ(controleur.ToucheTapee(15, u'&'), u'1');
  EXPECT_EQ(controleur.ToucheTapee(2, u'&'), u'&');
  // The code typed drives the list: "6" selects entry 6, an empty box falls back to entry 0, and
  // "12", which has no entry, clears the selection with -1.
  controleur.ChangerTexte(27, N("6"));
  EXPECT_EQ(modele.list1Index, 6);
  controleur.ChangerTexte(27, N(""));
  EXPECT_EQ(modele.list1Index, 0);
  controleur.ChangerTexte(27, N("12"));
  EXPECT_EQ(modele.list1Index, -1);
  controleur.ClicDroitQualite();
  EXPECT_TRUE(modele.list1Visible);
  // Choosing from the list writes the code on two digits, so entry 2 gives "02", and hides the
  // list again.
  controleur.ClicQualite(2);
  EXPECT_EQ(modele.fiche.text[27], N("02"));
  EXPECT_FALSE(modele.list1Visible);
  QString plan;
  // A second controller on the same model, this time with a function that receives the address, so
  // the test can read what would be sent to the map. The other neighbours are left empty.
  ControleurFrmPatient avecPlan(t.ctx, modele, {nullptr, {}, [&](const QString& a) { plan = a; }, {}});
  modele.fiche.text[5] = N("1 rue");
  modele.fiche.text[6] = N("75001");
  modele.fiche.text[7] = N("Paris");
  avecPlan.ClicPlan(false);
  EXPECT_EQ(plan, N("1 rue 75001 Paris"));
}

// Index 3 shows the matching quality label, and -1, no entry under the pointer, must clear the
// text and not be used as an index.
TEST_F(FrmPatient, QualitesBulleAuDefilement) {
  controleur.DefilerQualites(3);
  EXPECT_EQ(modele.list1Bulle, LibellesQualites()[3]);
  controleur.DefilerQualites(-1);
  EXPECT_EQ(modele.list1Bulle, QString());
}

// Text1(14) to Text1(19): the beneficiary List1 selects, read from the card
// data; what the card data lacks leaves the boxes as they were.
TEST_F(FrmPatient, BoitesDiagnostic) {
  // A reference into the shared context: the card data filled in below is what the controller
  // reads on its next call.
  cards::EtatCartes& c = t.ctx.cartes;
  // No card data: only the typed box changes.
  controleur.ChangerDiagnostic(17, N("M"));
  // Box numbers start at 14 and the array at 0, so box 17 lands in entry 3.
  EXPECT_EQ(modele.diagnostic, (std::array<QString, 6>{{{}, {}, {}, N("M"), {}, {}}}));
  // The positions are set up before card fields are read, because the rights values are found by
  // position within champs.
  cards::IndicesChampsGroupes4(c.positions);
  c.vitale.benef.resize(2);
  c.vitale.benef[1].champs = QStringList{N("DUPONT"), {}, N("Lea"), {}, {}, {}, {}, N("1"), N("4"), N("0300")};
  c.vitale.benef[1].codeALD = N("4");
  c.vitale.benef[1].codeSituation = N("0300");
  // Its field list has one entry, far fewer than the ten of the other beneficiary, so reading the
  // rights by position without a length check would go out of range.
  c.vitale.benef[0].champs = QStringList{N("DUPONT")};  // no rights field
  modele.list1Index = 1;
  controleur.ChangerDiagnostic(19, N("G"));
  // Typing in one box refills the first three from the selected beneficiary: "1", "4" and "0300".
  // "M", typed earlier in box 17, survives, and "G" goes to entry 5, which is 19 - 14.
  EXPECT_EQ(modele.diagnostic, (std::array<QString, 6>{{N("1"), N("4"), N("0300"), N("M"), {}, N("G")}}));
  // Beneficiary 1 lacks the field: nothing refilled, no error raised.
  modele.list1Index = 0;
  controleur.ChangerDiagnostic(14, N("x"));
  EXPECT_EQ(modele.diagnostic[0], N("x"));
  EXPECT_EQ(modele.diagnostic[1], N("4"));
  // Outside 14 to 19: ignored.
  controleur.ChangerDiagnostic(20, N("y"));
  EXPECT_EQ(modele.diagnostic[0], N("x"));
}

// Covers the window opened just to choose a patient: what it shows, what it refuses to do, and
// when its position is remembered.
TEST_F(FrmPatient, UsageSelectionEtPosition) {
  t.ctx.dossiers.ModeFichePatient = 1;
  // A separate model and controller, because the fixture's controller was loaded before the mode
  // was set and the mode has to be in place when Load decides which buttons to show.
  ModeleFrmPatient m;
  ControleurFrmPatient c(t.ctx, m);
  c.Load();
  EXPECT_EQ(m.legende, N("Sélection des patients"));
  for (const char* b : {"nouveau", "modifier", "supprimer", "btdefaut"}) EXPECT_FALSE(m.boutons[N(b)].visible) << b;
  EXPECT_TRUE(m.boutons[N("cok")].visible);
  m.fiche = ficheValide();
  // With the flag set and a valid sheet, Modifier would create a row in the ordinary use. The
  // count of 0 therefore comes from the mode and not from a failed check.
  t.ctx.dossiers.NouveauPatient = true;
  c.Modifier();
  EXPECT_EQ(t.ctx.bases->executer(N("select count(*) from patient")).next(), true);
  QSqlQuery q = t.ctx.bases->executer(N("select count(*) from patient"));
  q.next();
  EXPECT_EQ(q.value(0).toInt(), 0) << "Save does nothing in the selection use";
  m.haut = 120;
  m.gauche = 240;
  // Unload(true) must not store the position, so the read returns its default 0. Unload(false)
  // writes haut under "top" and gauche under "left".
  c.Unload(true);
  EXPECT_EQ(LireEntier(t.ctx.fichierinilocal, "fpatient", "top", 0), 0);
  c.Unload(false);
  EXPECT_EQ(LireEntier(t.ctx.fichierinilocal, "fpatient", "top", 0), 120);
  EXPECT_EQ(LireEntier(t.ctx.fichierinilocal, "fpatient", "left", 0), 240);
}

}  // namespace

namespace {

// The least hooks, noting which pathway step the choice of a patient runs.
class CrochetsParcoursNotes : public caresheet::CrochetsFormsoinSansAnalyseur {
 public:
  // Keeps a reference to the caller's list, so that list must outlive these hooks.
  CrochetsParcoursNotes(ContexteApplication& ctx, caresheet::ModeleFormsoin& modele, QStringList& notes)
      : caresheet::CrochetsFormsoinSansAnalyseur(ctx, modele), notes_(notes) {}
  void RemplirListeParcours(bool garder) override {
    // The step is noted, then passed on to the base class, so the form behaves as it would without
    // the recording.
    notes_ << N("liste");
    caresheet::CrochetsFormsoinSansAnalyseur::RemplirListeParcours(garder);
  }
  void ControlerParcours() override {
    notes_ << N("controle");
    caresheet::CrochetsFormsoinSansAnalyseur::ControlerParcours();
  }

 private:
  QStringList& notes_;
};

// OK over a care-sheet form with the least hooks.
class OkFrmPatient : public ::testing::Test {
 protected:
  // Builds the form with the recording hooks, then the patient controller with a pointer to that
  // form. The sheet's settings are loaded before the form itself.
  OkFrmPatient()
      : formsoin(t.ctx, feuille, std::make_unique<CrochetsParcoursNotes>(t.ctx, feuille, parcours)),
        controleur(t.ctx, modele, {&formsoin, {}, {}, {}}) {
    formsoin.ChargerParamFeuille();
    formsoin.Load();
  }
  // Inserts a patient who can be billed, with the same identity and matching key as ficheValide.
  // The regime and the mark of a terminal download vary, because OK takes a different path on
  // each.
  qint32 patient(const char* regime, bool tla) {
    return t.patient({{N("nom"), N("DURAND")},        {N("prenom"), N("Paul")},       {N("dnaiss"), QDate(1980, 2, 1)},
                      {N("nomassu"), N("DURAND")},    {N("secuassu"), N("1800275123456")}, {N("clesecuassu"), N("76")},
                      {N("regime"), N(regime)},       {N("caissegest"), 751},          {N("centregest"), 1},
                      {N("qualite"), 0},              {N("ranggem"), N("1")},          {N("typeimmat"), N("A")},
                      {N("tla_recup"), tla}});
  }
  // The mode is stored before Load, which reads it. The search then selects the one DURAND, so a
  // test can go straight to Ok.
  void chercher(int mode) {
    t.ctx.dossiers.ModeFichePatient = mode;
    controleur.Load();
    modele.critrech = N("DURAND");
    controleur.Rechercher();
  }
  // Declaration order carries the lifetimes: the hooks inside formsoin refer to parcours, and
  // controleur holds the address of formsoin, so each is declared before its user and destroyed
  // after it.
  ContexteDossiers t;
  caresheet::ModeleFormsoin feuille;
  QStringList parcours;
  caresheet::ControleurFormsoin formsoin;
  ModeleFrmPatient modele;
  ControleurFrmPatient controleur;
};

// The plain path: choose a patient, answer No to the accident question, and find his data in the
// context and on the sheet with the window closed.
TEST_F(OkFrmPatient, SelectionNonALaQuestionAccident) {
  const qint32 id = patient("01", false);
  chercher(1);
  t.boites.repondre(Dialogues::Non);
  controleur.Ok();
  EXPECT_TRUE(modele.ferme);
  EXPECT_EQ(t.ctx.idpatientcourant, id);
  EXPECT_EQ(t.ctx.cartes.benec, 1);
  // The No answer is stored as "N" and leaves Check1(0) unticked; MaintenanceEnregistrePuisPrend
  // checks the opposite pair, "O" and ticked.
  EXPECT_EQ(t.ctx.feuille.facfse.accfse, N("N"));
  EXPECT_EQ(feuille.c(N("r(10)")).texte, N("DURAND"));
  EXPECT_EQ(feuille.c(N("Check1(0)")).valeur, 0);
  EXPECT_EQ(feuille.c(N("optfds")).index, 1);
  EXPECT_EQ(t.ctx.cartes.vitale.assure.champs.size(), 9);
  // No practitioner situation: "Dégradée".
  EXPECT_TRUE(feuille.estCoche(N("mdfse(2)")));
  EXPECT_EQ(t.boites.questions().back().titre, N("Attention!"));
}

// A sheet neither "TLA" nor "Dégradée": speciality 37 bills "Sans Vitale", any other "Dégradée".
TEST_F(OkFrmPatient, LaSpecialite37FactureSansVitale) {
  patient("01", false);
  DonneesCPS& cps = t.ctx.cartes.cps;
  cps.situec = 1;
  // Sized before use: the speciality is written at index 13, which an empty list does not have.
  // situec is 1, so entry 1 of situcps is the one filled.
  cps.situcps[1].champ = QList<QByteArray>(20);
  for (const auto& [specialite, mode] : {std::pair{"37", "mdfse(1)"}, std::pair{"01", "mdfse(2)"}}) {
    cps.situcps[1].champ[13] = QByteArray(specialite);
    // The previous turn of the loop left another mode ticked and the window closed, so both are
    // reset; otherwise the second speciality would start from the first one's result.
    feuille.definirValeur(N("mdfse(0)"), 1);
    modele.ferme = false;
    chercher(1);
    t.boites.repondre(Dialogues::Non);
    controleur.Ok();
    EXPECT_TRUE(modele.ferme) << specialite;
    EXPECT_TRUE(feuille.estCoche(N(mode))) << specialite;
  }
}

// Cancel differs from No: the window stays open. The beneficiary count is already 1, which shows
// that the card data is built before the question is asked.
TEST_F(OkFrmPatient, AnnulerLaQuestionAccidentLaisseLaFenetre) {
  patient("01", false);
  chercher(1);
  t.boites.repondre(Dialogues::Annuler);
  controleur.Ok();
  EXPECT_FALSE(modele.ferme);
  EXPECT_EQ(t.ctx.cartes.benec, 1) << "the card data built stay";
}

// No answer is queued because this regime is stopped by a message before the accident question.
TEST_F(OkFrmPatient, Regime09) {
  patient("09", false);
  chercher(1);
  controleur.Ok();
  EXPECT_FALSE(modele.ferme);
  ASSERT_FALSE(t.boites.questions().empty());
  EXPECT_TRUE(t.boites.questions().back().texte.startsWith(N("Les spécificités du régime 09")));
}

TEST_F(OkFrmPatient, LigneRefuseeEnSelection) {
  // Only the two names are filled in, so the search can find the row but it lacks what a care
  // sheet needs. OK must say so and leave the window open.
  t.patient({{N("nom"), N("DURAND")}, {N("nomassu"), N("DURAND")}});
  chercher(1);
  controleur.Ok();
  EXPECT_FALSE(modele.ferme);
  EXPECT_EQ(t.boites.questions().back().texte, N("Données patient invalides pour une feuille de soins"));
}

TEST_F(OkFrmPatient, TerminalPortableNonPrendSansEnregistrer) {
  // Marked as coming from a terminal and opened in the ordinary mode, which brings an extra
  // question before the accident one. The two answers are consumed in that order.
  const qint32 id = patient("01", true);
  chercher(0);
  modele.fiche.text[4] = N("Pierre");
  t.boites.repondre(Dialogues::Non);  // the terminal question
  t.boites.repondre(Dialogues::Non);  // the accident question
  controleur.Ok();
  EXPECT_TRUE(modele.ferme);
  // OK itself has moved the window from mode 0 to the selection mode.
  EXPECT_EQ(t.ctx.dossiers.ModeFichePatient, 1);
  EXPECT_EQ(Colonne(*LirePatient(*t.ctx.bases, id), N("prenom")), N("Paul")) << "No takes the row without saving";
  EXPECT_TRUE(t.boites.questions()[0].texte.startsWith(N("Attention ce patient provient d'un déchargement de TLA")));
}

TEST_F(OkFrmPatient, MaintenanceEnregistrePuisPrend) {
  // Same start as the previous test, but Yes saves the edited sheet first. The stored first name
  // becomes Pierre, and tla_recup goes back to 0, so the row no longer counts as a terminal
  // download.
  const qint32 id = patient("01", true);
  chercher(0);
  modele.fiche.text[4] = N("Pierre");
  t.boites.repondre(Dialogues::Oui);  // save it
  t.boites.repondre(Dialogues::Oui);  // an accident
  controleur.Ok();
  EXPECT_TRUE(modele.ferme);
  const QSqlRecord r = *LirePatient(*t.ctx.bases, id);
  EXPECT_EQ(Colonne(r, N("prenom")), N("Pierre"));
  EXPECT_EQ(NZBooleen(r.value(N("tla_recup"))), 0);
  EXPECT_EQ(t.ctx.feuille.facfse.accfse, N("O"));
  EXPECT_EQ(feuille.c(N("Check1(0)")).valeur, 1);
  EXPECT_EQ(feuille.c(N("r(11)")).texte, N("Pierre"));
  EXPECT_EQ(feuille.c(N("t(3)")).texte, N("PIERRE")) << "the rights shown from the card data, folded";
}

// A patient chosen by hand after a card read: the sheet shows his own address
// and, as the supporting document's date, his end of rights (of 100 % cover
// with "Concerne l'ALD" ticked), nothing of the card's patient.
TEST_F(OkFrmPatient, UnPatientChoisiALaMainMontreSesDatesEtSonAdresse) {
  // The two end dates differ, 31/12/2027 and 30/06/2027, so the date shown later tells which of
  // them was used.
  t.patient({{N("nom"), N("DURAND")},         {N("prenom"), N("Paul")},           {N("dnaiss"), QDate(1980, 2, 1)},
             {N("nomassu"), N("DURAND")},     {N("secuassu"), N("1800275123456")}, {N("clesecuassu"), N("76")},
             {N("regime"), N("01")},          {N("caissegest"), 751},              {N("centregest"), 1},
             {N("qualite"), 0},               {N("ranggem"), N("1")},              {N("typeimmat"), N("A")},
             {N("adresse"), N("2 rue Y")},    {N("cp"), N("75001")},               {N("ville"), N("Paris")},
             {N("datefindroits"), QDate(2027, 12, 31)}, {N("datefincentpcent"), QDate(2027, 6, 30)}});
  EcrireTexte(t.ctx.fichierinilocal, "options", "defautpj", N("2"));
  // The identity the card read of MARTIN left.
  t.ctx.cartes.identitepatient = QStringList(cards::ChampsIdentite);
  t.ctx.cartes.identitepatient[cards::IdentiteNom] = N("MARTIN");
  t.ctx.cartes.identitepatient[cards::IdentiteAdresse] = N("1 rue X");
  t.ctx.cartes.identitepatient[cards::IdentiteNIR] = N("2800175000001");
  t.ctx.cartes.identitepatient[cards::IdentiteQualite] = N("00");
  chercher(1);
  t.boites.repondre(Dialogues::Non);  // accident: no
  controleur.Ok();
  ASSERT_TRUE(modele.ferme);
  EXPECT_EQ(feuille.c(N("datepj")).texte, N("31/12/2027"));
  // Street, postcode and town are joined with spaces and put in capitals: "2 rue Y", "75001" and
  // "Paris" give "2 RUE Y 75001 PARIS".
  EXPECT_EQ(feuille.c(N("r(3)")).texte, N("2 RUE Y 75001 PARIS"));
  EXPECT_EQ(t.ctx.cartes.identitepatient.value(cards::IdentiteNIR), N("1800275123456"));
  // "Concerne l'ALD" ticked: the end of the 100 % cover.
  feuille.definirValeur(N("Check2"), 1);
  // Ticking the box through the model is followed by an explicit refresh of the rights, which
  // picks the date again.
  formsoin.AfficherDroitsPatient();
  EXPECT_EQ(feuille.c(N("datepj")).texte, N("30/06/2027"));
}

// Where the workstation's settings do not say, the pathway list is managed:
// the list is filled for the user and no code is derived.
class ParcoursFrmPatient : public OkFrmPatient,
                           public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

// The parameter pairs a value of "gestionparcours" with the step expected. A null value means the
// key is not written at all, which is a different case from writing "0".
TEST_P(ParcoursFrmPatient, SelonLePoste) {
  const auto [cle, attendu] = GetParam();
  patient("01", false);
  t.ctx.cartes.praticien.specialiteparcours = true;
  if (cle) EcrireTexte(t.ctx.fichierinilocal, "general", "gestionparcours", N(cle));
  chercher(1);
  t.boites.repondre(Dialogues::Non);
  controleur.Ok();
  EXPECT_TRUE(modele.ferme);
  // Comparing the whole list proves that one step ran, once, and that the other did not run,
  // including while the form was being built.
  EXPECT_EQ(parcours, QStringList{N(attendu)});
}

// An absent key and "1" must lead to the same step; "0" alone leads to the other one.
INSTANTIATE_TEST_SUITE_P(Cles, ParcoursFrmPatient,
                         ::testing::Values(std::pair<const char*, const char*>{nullptr, "liste"},
                                           std::pair<const char*, const char*>{"1", "liste"},
                                           std::pair<const char*, const char*>{"0", "controle"}));

}  // namespace
