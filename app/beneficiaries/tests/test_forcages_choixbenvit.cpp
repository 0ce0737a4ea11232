// The rights forcing commands of the beneficiary choice driven through its
// model over a real base: the card's convention details, CMU, the patient
// record's contract, ALD, maternity, the AMO services dialog, and the
// validation or prolongation of complementary rights; every refusal leaves
// the card data as they were.

#include "beneficiaries/controleur_choixbenvit.h"
#include "beneficiaries/tests/choixbenvit_test.h"
#include "cards/rights/choix_cmu.h"
#include "cards/rights/services_amo.h"
#include "cards/vitale/formulaire_cartes.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "data/patient.h"
#include "data/tests/bases_test.h"
#include "data/tests/carte_test.h"
#include "velorand_testing.h"

#include <QDir>

#include <deque>
#include <functional>
#include <vector>

using namespace velorand;
using namespace velorand::beneficiaries;
using velorand::beneficiaries::test::QuestionsScriptees;

namespace {

// Each fixture test puts a card in the context, opens a controller on it, scripts the answers and
// clicks a command or validates. Results are read from the form's boxes, from the controller's own
// copy of the card and from the forcing lists. The commands write their codes straight into the
// context's sheet, whereas the codes found by Valider stay in its result until
// AppliquerConfirmation hands them over. Displaying another beneficiary clears the lists, so the
// order of clicks and selections matters. Two tests need no fixture and call the parsing and STS
// rules directly.
QString codes(const sheet::ListeCodes& l) {
  QString t;
  // The codes start at index 1 and nb counts them, so slot 0 is skipped. The second bound stops
  // the loop if nb exceeds what the list holds. With nb = 1 and "M" in slot 1 the result is "M";
  // with nb = 0 it is empty.
  for (int k = 1; k <= l.nb && k < l.elements.size(); ++k) t += l.elements[k];
  return t;
}

// Shared setup for the command tests. The context and its sheet last for the whole test, while
// controllers are opened and dropped within it, so a second controller finds what the first one
// left on the sheet.
class Forcages : public ::testing::Test {
 protected:
  Forcages() : formulaire(ctx.feuille) {
    test::PreparerContexte(ctx, ws.root());
    // Lower case with spaces around it on purpose: the CMU test expects "RSS.FR" in Text4, so the
    // form has to trim and capitalise it.
    ctx.parametres.domainemessagerie = QStringLiteral(" rss.fr ");
    ctx.cartes.positions = cards::PositionsDisposition(2);
    ctx.cartes.vitale = data::test::carteFamille();
  }
  // The controller is given the context's card here, so a test must change ctx.cartes.vitale
  // before calling this. 15 June 2026 is the latest act date that the expected periods are worked
  // out from.
  std::unique_ptr<ControleurChoixBenvit> ouvrir(int ligne = 0) {
    auto f = std::make_unique<ControleurChoixBenvit>(ctx, formulaire, nullptr, questions, ctx.cartes.vitale,
                                                     QDate(2026, 6, 15));
    f->Charger();
    if (ligne != 0) f->modele().definirIndex(QStringLiteral("List1"), ligne);
    return f;
  }
  static const Controle& c(ControleurChoixBenvit& f, const char* nom) { return f.modele().c(QString::fromLatin1(nom)); }
  void cliquer(ControleurChoixBenvit& f, const char* nom) { f.modele().cliquer(QString::fromLatin1(nom)); }
  // Holds the latest box shown, whether a message or a question, and is empty when none was shown.
  QString dernierMessage() const { return boites.questions().empty() ? QString() : boites.questions().back().texte; }
  // Emma's card changed by `changer`, the sheet's forcing lists empty, and a
  // patient row ending its complementary rights at `finFiche` when given.
  CarteVitale preparer(const std::function<void(BeneficiaireVitale&)>& changer, const QVariant& finFiche,
                       const QVariant& debutFiche) {
    // The loops call this once per case: removing the rows leaves at most one patient for the
    // card, and the emptied lists keep one case's codes out of the next.
    ctx.bases->executer(QStringLiteral("delete from patient"));
    ctx.feuille.facfse.forcageFACAMO.vider();
    ctx.feuille.facfse.forcageFACAMC.vider();
    CarteVitale carte = data::test::carteFamille();
    changer(carte.benef[0]);
    ctx.cartes.vitale = carte;
    // An invalid QVariant means no patient row at all, so debutFiche has no effect without
    // finFiche.
    if (finFiche.isValid())
      patient(carte, 1, QStringLiteral("datefinmutuelle = ?, datedebutcomp = ?"),
              {ctx.bases->valeurDate(finFiche.toDate()),
               debutFiche.isValid() ? ctx.bases->valeurDate(debutFiche.toDate()) : QVariant()});
    // The caller keeps this copy as the reference for checking that a refused command changed
    // nothing.
    return carte;
  }
  // Creates a row from beneficiary b of the card, counted from 1, then overwrites some columns.
  // The values must follow the order of the question marks in `assignations`.
  qint32 patient(const CarteVitale& carte, int b, const QString& assignations, const QVariantList& valeurs) {
    const qint32 id = data::CreerPatient(*ctx.bases, carte, b, {});
    QVariantList v = valeurs;
    // The identifier goes last because the where clause holds the last question mark.
    v << id;
    ctx.bases->executer(QStringLiteral("update patient set %1 where identifiant = ?").arg(assignations), v);
    return id;
  }

  velorand::testing::ContexteEssai essai;
  const velorand::testing::TempWorkspace& ws = essai.espace();
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  cards::FormulaireCartesDonnees formulaire;
  QuestionsScriptees questions;
};

}  // namespace

// The leading digit gives the number of two-letter types, 1 or 2, and the rest is cut into
// criteria of three characters. "2ABCD123456" gives AB / CD, then 123 / 456. At most four criteria
// are shown, so the fifth, 345, of the longest case is dropped. A string cut short shows what it
// has, and another leading digit or an empty string gives no text.
TEST(DetailConventionEDI, TypesEtCriteres) {
  const struct {
    const char* edi;
    const char* texte;
  } cas[] = {
      {"1AB123", "Type de convention : AB\r\nCritère secondaire : 123"},
      {"2ABCD123", "Types de conventions : AB / CD\r\nCritères secondaires : 123"},
      {"2ABCD123456", "Types de conventions : AB / CD\r\nCritères secondaires : 123 / 456"},
      {"2ABCD123456789012345", "Types de conventions : AB / CD\r\nCritères secondaires : 123 / 456 / 789 / 012"},
      {"1A", "Type de convention : A\r\nCritère secondaire : "},
      {"3AB123", ""},
      {"", ""},
  };
  for (const auto& x : cas)
    EXPECT_EQ(ControleurChoixBenvit::DetailConventionEDI(QString::fromUtf8(x.edi)), QString::fromUtf8(x.texte)) << x.edi;
}

TEST_F(Forcages, PlusMontreLaConventionDeLaCarte) {
  CarteVitale carte = data::test::carteFamille();
  // The second element is the string that the button decodes; the contract number comes before it.
  carte.benef[1].donneescomp = {{"12345678", "1AB123", "ADH", "02", "202001010000", "203012310000", "", "", "", "",
                                 "", ""}};
  ctx.cartes.vitale = carte;
  auto f = ouvrir(1);
  ASSERT_TRUE(c(*f, "Command10").visible);
  cliquer(*f, "Command10");
  EXPECT_EQ(dernierMessage(), QStringLiteral("Type de convention : AB\r\nCritère secondaire : 123"));
}

// Each option fills the contract, routing, "Trt" and switch boxes with its own values. Options 1
// and 2 put the sheet under CMU with a blank contract type; option 4 does not, and gives type
// "01".
TEST_F(Forcages, ForcerCMUSelonLeChoix) {
  const struct {
    int option;
    const char *text2, *text3, *text5, *text10;
    bool topcmu, cmuforcee;
    const char* typecontrat;
  } cas[] = {
      {1, "99999997", "RO", "62", "U", true, true, "  "},
      {2, "88888888", "RO", "01", "", true, true, "  "},
      {4, "55555551", "RO", "01", "S", false, false, "01"},
  };
  for (const auto& x : cas) {
    auto f = ouvrir();
    // A value is put in the switch box beforehand so that the three outcomes differ: option 1
    // replaces it with "U", option 2 empties it and option 4 ends with "S".
    f->modele().definirTexte(QStringLiteral("Text10"), QStringLiteral("S"));
    // Replaces the modal window: the command calls it with the dialog, and whatever it chooses
    // must be done before it returns.
    f->dialogueCMU = [&](cards::rights::DialogueCMU& d) {
      d.choisirOption(x.option);
      d.ok();
    };
    cliquer(*f, "Command2");
    SCOPED_TRACE(x.option);
    EXPECT_EQ(c(*f, "Text2").texte, QString::fromUtf8(x.text2));
    EXPECT_EQ(c(*f, "Text3").texte, QString::fromUtf8(x.text3));
    EXPECT_EQ(c(*f, "Text5").texte, QString::fromUtf8(x.text5));
    EXPECT_EQ(c(*f, "Text10").texte, QString::fromUtf8(x.text10));
    EXPECT_EQ(c(*f, "Text4").texte, QStringLiteral("RSS.FR"));
    // The sheet outlives each controller, so the false expected for option 4 comes after two cases
    // that set this flag.
    EXPECT_EQ(ctx.feuille.facfse.topcmu, x.topcmu);
    EXPECT_EQ(f->etat().cmuforcee, x.cmuforcee);
    EXPECT_EQ(ctx.feuille.facfse.cc.typecontrat, QString::fromUtf8(x.typecontrat));
    EXPECT_EQ(formulaire.indicateurs.topcmu, x.topcmu ? QStringLiteral("TOPCMU") : QString());
    EXPECT_TRUE(c(*f, "Check2").visible);
    EXPECT_EQ(f->modele().focus(), QStringLiteral("Text3"));
  }
  // Cancelled: nothing changes.
  auto f = ouvrir();
  // Read after opening and before the click, so that it holds the card's contract as displayed.
  const QString avant = c(*f, "Text2").texte;
  f->dialogueCMU = [](cards::rights::DialogueCMU& d) { d.annuler(); };
  cliquer(*f, "Command2");
  EXPECT_EQ(c(*f, "Text2").texte, avant);
}

// "Non" to the accord over a CMU forced before: the sheet is no longer under
// CMU and its indicator goes blank, as the care sheet's own choice does.
TEST_F(Forcages, LAccordRefuseApresUneCMUForceeOteLaCMU) {
  auto f = ouvrir();
  f->dialogueCMU = [](cards::rights::DialogueCMU& d) {
    d.choisirOption(1);
    d.ok();
  };
  cliquer(*f, "Command2");
  ASSERT_TRUE(ctx.feuille.facfse.topcmu);
  ASSERT_EQ(formulaire.indicateurs.topcmu, QStringLiteral("TOPCMU"));
  // Taken after the first forcing, since the refusal must leave that contract in place and not
  // bring back the card's.
  const QString contrat = c(*f, "Text2").texte;
  f->dialogueCMU = [](cards::rights::DialogueCMU& d) {
    // Option 3 takes a contract number typed in the dialog and asks for confirmation of the
    // accord, unlike the first forcing.
    d.choisirOption(3);
    d.Text2 = QStringLiteral("12345");
    d.ok();
  };
  // Replies are queued, so this one must be in place before the click that asks the question.
  boites.repondre(Dialogues::Non);
  cliquer(*f, "Command2");
  EXPECT_EQ(boites.questions().back().texte, QStringLiteral("Confirmez-vous l'accord avec l'organisme complémentaire ?"));
  EXPECT_FALSE(ctx.feuille.facfse.topcmu);
  EXPECT_EQ(formulaire.indicateurs.topcmu, QString());
  EXPECT_EQ(c(*f, "Text2").texte, contrat);  // the boxes stay as the first forcing left them
}

// The button copies the patient row into the boxes. The member number is stored with spaces around
// it and shown trimmed, and the end date is written as dd/mm/yyyy.
TEST_F(Forcages, DonneesFicheRempliesDepuisLePatient) {
  const CarteVitale carte = ctx.cartes.vitale;
  patient(carte, 1,
          QStringLiteral("identmutuelle = '77770002', noadhermut = ' A12 ', routagefluxAMC = 'RO', domaineAMC = '', "
                         "traitementAMC = '02', hotegestionnaireAMC = 'H01', aiguillageSTS = 'Z', datefinmutuelle = ?"),
          {ctx.bases->valeurDate(QDate(2027, 12, 31))});
  auto f = ouvrir();
  ASSERT_TRUE(c(*f, "Command4").visible);
  cliquer(*f, "Command4");
  EXPECT_EQ(c(*f, "Text2").texte, QStringLiteral("77770002"));
  EXPECT_EQ(c(*f, "Text1").texte, QStringLiteral("A12"));
  EXPECT_EQ(c(*f, "Text3").texte, QStringLiteral("RO"));
  EXPECT_EQ(c(*f, "Text5").texte, QStringLiteral("02"));
  EXPECT_EQ(c(*f, "Text6").texte, QStringLiteral("H01"));
  EXPECT_EQ(c(*f, "Text9").texte, QStringLiteral("31/12/2027"));
  EXPECT_EQ(c(*f, "Text10").texte, QStringLiteral("Z"));
  EXPECT_TRUE(f->etat().donneesfiche);
  // Routed "RO" and another contract than the box's: "N".
  EXPECT_EQ(codes(ctx.feuille.facfse.forcageFACAMO), QStringLiteral("N"));
}

TEST_F(Forcages, ALDEtMaterniteAjoutentLeurCodeQuandUnePeriodeChange) {
  CarteVitale carte = data::test::carteFamille();
  // The first period ends on 31 March 2026, before the latest act of 15 June; the second runs from
  // 1 April to 31 December.
  carte.benef[0].percc = {{"202601010000", "202603310000", "0", "0103"}, {"202604010000", "202612310000", "0", "0100"}};
  ctx.cartes.vitale = carte;
  const CarteVitale avant = ctx.cartes.vitale;
  auto f = ouvrir();
  ASSERT_TRUE(c(*f, "Command6").visible);
  boites.repondre(Dialogues::Non);
  cliquer(*f, "Command6");
  // A refused question leaves the list empty, so the "M" checked next can only come from the
  // second click.
  EXPECT_EQ(codes(ctx.feuille.facfse.forcageFACAMO), QString());
  boites.repondre(Dialogues::Oui);
  cliquer(*f, "Command6");
  EXPECT_EQ(codes(ctx.feuille.facfse.forcageFACAMO), QStringLiteral("M"));
  // The end moves from 31 March to 31 December 2026, the date on which the second period ends.
  EXPECT_EQ(f->carte().benef[0].percc[0].fin, QStringLiteral("202612310000"));
  // The context's card data are not the form's.
  EXPECT_EQ(ctx.cartes.vitale.benef[0].percc, avant.benef[0].percc);

  // Forced again on another beneficiary where nothing changes: no "M".
  auto g = ouvrir(1);
  boites.repondre(Dialogues::Oui);
  cliquer(*g, "Command6");
  // Empty for two reasons: displaying Lucas cleared the "M" left by the first controller, and the
  // confirmed command found no period of his to change.
  EXPECT_EQ(codes(ctx.feuille.facfse.forcageFACAMO), QString());

  boites.repondre(Dialogues::Oui);
  cliquer(*g, "Command5");
  EXPECT_EQ(codes(ctx.feuille.facfse.forcageFACAMO), QStringLiteral("A"));
  // Forcing ALD also ticks the matching option on the form and marks the beneficiary's first
  // period, besides adding "A" to the list.
  EXPECT_EQ(c(*g, "Option3").valeur, 1);
  EXPECT_EQ(g->carte().benef[1].percc[0].codeald, QStringLiteral("1"));
}

// With a single maternity period still running at the latest act, the command asks for an end date
// instead of working one out. It repeats the question until it gets a real date or the entry is
// cancelled.
TEST_F(Forcages, FinDeMaterniteDemandeeJusquaUneDate) {
  CarteVitale carte = data::test::carteFamille();
  carte.benef[0].percc = {{"202601010000", "202612310000", "0", "0103"}};
  ctx.cartes.vitale = carte;
  auto f = ouvrir();
  // 31 February has the right shape but is no date, so the question comes back; nullopt stands for
  // cancelling it.
  questions.reponses = {QStringLiteral("31/02/2024"), std::nullopt};
  cliquer(*f, "Command6");
  ASSERT_EQ(questions.posees.size(), 2);
  // Asked again with what was typed.
  EXPECT_TRUE(questions.posees[1].startsWith(QStringLiteral("Forcage droits maternité|")));
  // A recorded question is its title, text and proposed value joined by bars, so the last part is
  // what the entry box was filled with.
  EXPECT_TRUE(questions.posees[1].endsWith(QStringLiteral("|31/02/2024")));
  EXPECT_EQ(codes(ctx.feuille.facfse.forcageFACAMO), QString());
  EXPECT_EQ(f->carte().benef[0].percc[0].fin, QStringLiteral("202612310000"));
  questions.reponses = {QStringLiteral("10/09/2026")};
  cliquer(*f, "Command6");
  // The typed 10/09/2026 is stored the way the card writes dates, year first with four zeros for
  // the time: 202609100000.
  EXPECT_EQ(f->carte().benef[0].percc[0].fin, QStringLiteral("202609100000"));
  EXPECT_EQ(codes(ctx.feuille.facfse.forcageFACAMO), QStringLiteral("M"));
}

// Covers the dialog's checks, the format written to the card copy, then the effect of the new
// service on the display. The same controller serves throughout, so the refusals must leave it
// untouched for the accepted entry.
TEST_F(Forcages, ServicesAMOForcesPuisLusParLesDroits) {
  CarteVitale carte = data::test::carteFamille();
  carte.amofamille = {"00", "000000000000", "000000000000"};
  ctx.cartes.vitale = carte;
  auto f = ouvrir(1);  // Lucas: no complementary cover on the card
  EXPECT_FALSE(f->etat().cmuvitale);
  // Refusals first: the dialog stays open and writes nothing.
  const struct {
    // Each row fails on a different field and the fields before it are valid, so the message shows
    // which check stopped it: no code, no start, "3112" as an end, then an end one day before the
    // start.
    const char *code, *debut, *fin, *message;
  } refus[] = {
      {"", "", "", "Code service doit être numérique"},
      {"1", "", "31/12/2026", "Date de début doit être numérique"},
      {"1", "01/01/2026", "3112", "Date de fin doit être numérique"},
      {"1", "02/01/2026", "01/01/2026", "Date de fin doit être supérieure à la date de début"},
  };
  for (const auto& x : refus) {
    // One Oui per click: the command asks before it opens the dialog, and the refusal message then
    // becomes the latest box.
    boites.repondre(Dialogues::Oui);
    f->dialogueServicesAMO = [&](cards::rights::ServicesAMO& d) {
      d.Text1 = QString::fromUtf8(x.code);
      d.datdeb = QString::fromUtf8(x.debut);
      d.datfin = QString::fromUtf8(x.fin);
      // ok() returning false with the dialog still open is how a refusal shows; the lambda then
      // returns and the command must write nothing.
      EXPECT_FALSE(d.ok());
      EXPECT_FALSE(d.ferme());
    };
    cliquer(*f, "Command7");
    EXPECT_EQ(dernierMessage(), QString::fromUtf8(x.message));
    EXPECT_EQ(f->carte().benef[1].codeservice, carte.benef[1].codeservice);
    EXPECT_EQ(codes(ctx.feuille.facfse.forcageFACAMO), QString());
  }
  boites.repondre(Dialogues::Oui);
  f->dialogueServicesAMO = [&](cards::rights::ServicesAMO& d) {
    EXPECT_TRUE(d.Frame2Visible);
    EXPECT_EQ(d.datdebf, QString());  // "000000000000" shows no date
    // Starts as true so that the check below proves that DateChangee cleared it.
    bool rouge = true;
    d.Text1 = QStringLiteral("1");
    d.datdeb = cards::rights::ServicesAMO::DateChangee(QStringLiteral("01012026"), rouge);
    EXPECT_FALSE(rouge);
    d.datfin = QStringLiteral("31/12/2026");
    d.Text2 = QStringLiteral("0");
    EXPECT_TRUE(d.ok());
  };
  cliquer(*f, "Command7");
  const BeneficiaireVitale& lucas = f->carte().benef[1];
  // The single digit typed is stored on two characters, "1" as "01".
  EXPECT_EQ(lucas.codeservice, QStringLiteral("01"));
  EXPECT_EQ(lucas.debutservice, QStringLiteral("202601010000"));
  EXPECT_EQ(lucas.finservice, QStringLiteral("202612310000"));
  // A family box without a date is written as it stands.
  EXPECT_EQ(f->carte().amofamille, (QStringList{"00", "", ""}));
  EXPECT_EQ(codes(ctx.feuille.facfse.forcageFACAMO), QStringLiteral("S"));
  // The forced service is a fund CMU while it runs: the next display finds it.
  f->modele().definirIndex(QStringLiteral("List1"), 0);
  boites.repondre(Dialogues::Ok);  // the forcings reset message
  f->modele().definirIndex(QStringLiteral("List1"), 1);
  // The service runs from 1 January to 31 December 2026, which covers the act of 15 June.
  EXPECT_TRUE(f->etat().cmuvitale);
  EXPECT_EQ(c(*f, "LabCMU").texte, QStringLiteral("CMU Complémentaire caisse"));
}

// The services command must not redisplay the beneficiary, because a display would reload the
// boxes from the card and undo the CMU forced just before.
TEST_F(Forcages, ServicesAMOGardentLaCMUForceeJusteAvant) {
  auto f = ouvrir();
  f->dialogueCMU = [](cards::rights::DialogueCMU& d) {
    d.choisirOption(1);
    d.ok();
  };
  cliquer(*f, "Command2");
  ASSERT_EQ(c(*f, "Text2").texte, QStringLiteral("99999997"));
  ASSERT_TRUE(f->etat().cmuforcee);
  // A hand-typed marker that no card data would give back: if the boxes were reloaded it would be
  // gone.
  f->modele().definirTexte(QStringLiteral("Text7"), QStringLiteral("TAPE"));
  boites.repondre(Dialogues::Oui);
  f->dialogueServicesAMO = [](cards::rights::ServicesAMO& d) {
    // Code 0 is accepted with no dates, while code 1 without a start date is refused in the
    // previous test.
    d.Text1 = QStringLiteral("0");
    d.datdeb.clear();
    d.datfin.clear();
    d.Text2 = QStringLiteral("0");
    d.datdebf.clear();
    d.datfinf.clear();
    EXPECT_TRUE(d.ok());
  };
  cliquer(*f, "Command7");
  // Only "S" is listed: forcing the CMU with option 1 set the flags and the boxes but added no
  // code of its own.
  EXPECT_EQ(codes(ctx.feuille.facfse.forcageFACAMO), QStringLiteral("S"));
  // The form is not shown again: the forced CMU and the boxes stay.
  EXPECT_TRUE(f->etat().cmuforcee);
  EXPECT_TRUE(ctx.feuille.facfse.topcmu);
  EXPECT_EQ(c(*f, "Text2").texte, QStringLiteral("99999997"));
  EXPECT_EQ(c(*f, "Text5").texte, QStringLiteral("62"));
  EXPECT_EQ(c(*f, "Text7").texte, QStringLiteral("TAPE"));
}

TEST_F(Forcages, ProlongationEtValidationDesDroitsComplementaires) {
  // One case: the change made to Emma's card, the prescription date and the optional patient row,
  // then the expected periods or AMC records and the codes expected in each forcing list.
  struct Cas {
    const char* nom;
    std::function<void(BeneficiaireVitale&)> carte;
    QString datpres;
    QVariant finFiche, debutFiche;  // a patient row when finFiche is set
    QList<QStringList> perdmut, donneescomp;
    QString amo, amc;
  };
  // This AMC record ended on 31 December 2025, before the latest act, which is why a prolongation
  // is offered.
  const QStringList amc = {"12345678", "", "ADH", "02", "202001010000", "202512310000", "", "", "", "", "", ""};
  // The new end is the latest act, 15 June 2026, unless the patient row ends later, as with 30
  // September. The start moves back to an older prescription: 1 March replaces 10 March, while 15
  // March leaves it alone. A start on the patient row, 1 January here, is taken as well. With no
  // period at all the validation opens a single day, 15 June to 15 June, and adds no "D".
  const Cas cas[] = {
      {"validation sans fiche", [](BeneficiaireVitale& b) { b.perdmut.clear(); }, {}, {}, {},
       {{"202606150000", "202606150000"}}, {}, "", ""},
      {"prolongation, prescription plus ancienne",
       [](BeneficiaireVitale& b) { b.perdmut = {{"202603100000", "202605310000"}}; }, "01/03/2026", {}, {},
       {{"202603010000", "202606150000"}}, {}, "D", ""},
      {"prolongation, prescription plus récente",
       [](BeneficiaireVitale& b) { b.perdmut = {{"202603100000", "202605310000"}}; }, "15/03/2026", {}, {},
       {{"202603100000", "202606150000"}}, {}, "D", ""},
      {"prolongation jusqu'à la fin de la fiche",
       [](BeneficiaireVitale& b) { b.perdmut = {{"202603100000", "202605310000"}}; }, {}, QDate(2026, 9, 30),
       QDate(2026, 1, 1), {{"202601010000", "202609300000"}}, {}, "D", ""},
      {"prolongation, fiche finie avant le dernier acte",
       [](BeneficiaireVitale& b) { b.perdmut = {{"202603100000", "202605310000"}}; }, {}, QDate(2026, 4, 30), {},
       {{"202603100000", "202606150000"}}, {}, "D", ""},
      {"contrat CMU ter: pas de D",
       [](BeneficiaireVitale& b) {
         // With this contract the period is prolonged as usual but no code is added.
         b.mutuelles[0][0] = QStringLiteral("55555551");
         b.perdmut = {{"202603100000", "202605310000"}};
       },
       {}, {}, {}, {{"202603100000", "202606150000"}}, {}, "", ""},
      {"AMC",
       [&](BeneficiaireVitale& b) {
         // Mutuelle and periods are removed so that only the AMC record is left to prolong; its
         // "D" then goes to the AMC list, not the AMO one.
         b.mutuelles.clear();
         b.perdmut.clear();
         b.donneescomp = {amc};
       },
       {}, {}, {}, {}, {{"12345678", "", "ADH", "02", "202001010000", "202606150000", "", "", "", "", "", ""}}, "",
       "D"},
      {"AMC en 63: pas de D",
       [&](BeneficiaireVitale& b) {
         b.mutuelles.clear();
         b.perdmut.clear();
         QStringList e = amc;
         // Element 3 is the processing indicator; 63 keeps the prolongation but suppresses the
         // "D".
         e[3] = QStringLiteral("63");
         b.donneescomp = {e};
       },
       {}, {}, {}, {}, {{"12345678", "", "ADH", "63", "202001010000", "202606150000", "", "", "", "", "", ""}}, "",
       ""},
  };
  for (const Cas& x : cas) {
    SCOPED_TRACE(x.nom);
    // Assigned in every case, even when empty, because the sheet would otherwise keep the previous
    // case's prescription date.
    ctx.feuille.facfse.datpres = x.datpres;
    // Must come before ouvrir, which reads the card and looks up the patient row for the display.
    preparer(x.carte, x.finFiche, x.debutFiche);
    auto f = ouvrir();
    ASSERT_TRUE(c(*f, "Command8").visible);
    cliquer(*f, "Command8");
    const BeneficiaireVitale& b = f->carte().benef[0];
    EXPECT_EQ(b.perdmut, x.perdmut);
    EXPECT_EQ(b.donneescomp, x.donneescomp);
    // The codes survive the redisplay.
    EXPECT_EQ(codes(ctx.feuille.facfse.forcageFACAMO), x.amo);
    EXPECT_EQ(codes(ctx.feuille.facfse.forcageFACAMC), x.amc);
    EXPECT_TRUE(c(*f, "Check2").visible);
  }
}

// Checks that the command compares the start and end it has worked out before writing. A refusal
// gives a message, leaves the card copy and both lists alone, and keeps the button on offer.
TEST_F(Forcages, UnePeriodeQuiFiniraitAvantDeCommencerEstRefusee) {
  struct Cas {
    const char* nom;
    std::function<void(BeneficiaireVitale&)> carte;
    QVariant finFiche, debutFiche;
  };
  // The first case would end on 30 April 2026, before the act of 15 June. The second would run
  // from 1 December back to 30 September. In the third the AMC record starts on 1 July, after the
  // act that would become its end.
  const Cas cas[] = {
      {"validation, fiche finie avant le dernier acte", [](BeneficiaireVitale& b) { b.perdmut.clear(); },
       QDate(2026, 4, 30), {}},
      {"prolongation, début de la fiche après sa fin",
       [](BeneficiaireVitale& b) { b.perdmut = {{"202603100000", "202605310000"}}; }, QDate(2026, 9, 30),
       QDate(2026, 12, 1)},
      {"AMC commençant après le dernier acte",
       [](BeneficiaireVitale& b) {
         b.mutuelles.clear();
         b.perdmut.clear();
         b.donneescomp = {{"12345678", "", "ADH", "02", "202607010000", "202607020000", "", "", "", "", "", ""}};
       },
       {}, {}},
  };
  for (const Cas& x : cas) {
    SCOPED_TRACE(x.nom);
    const CarteVitale carte = preparer(x.carte, x.finFiche, x.debutFiche);
    auto f = ouvrir();
    ASSERT_TRUE(c(*f, "Command8").visible);
    cliquer(*f, "Command8");
    EXPECT_TRUE(dernierMessage().startsWith(QStringLiteral("Les droits complémentaires ne peuvent pas être prolongés")))
        << dernierMessage().toStdString();
    EXPECT_EQ(f->carte().benef[0].perdmut, carte.benef[0].perdmut);
    EXPECT_EQ(f->carte().benef[0].donneescomp, carte.benef[0].donneescomp);
    EXPECT_EQ(codes(ctx.feuille.facfse.forcageFACAMO), QString());
    EXPECT_EQ(codes(ctx.feuille.facfse.forcageFACAMC), QString());
    EXPECT_TRUE(c(*f, "Command8").visible);
  }
}

// A typed contract that is not the card's goes into the card's mutuelle of
// the covering period, with "N" (the contract is not the card's) and the
// attestation's proof code on the sheet.
TEST_F(Forcages, ContratSaisiDansLaMutuelleDeLaCarte) {
  // The typed contract needs a row in the conventions table for the lookup done by Valider; the
  // card's own contract is 99990001.
  ctx.bases->executer(QStringLiteral("insert into mutuelles4 (numcontrat, typeaccord, Routage, specialite, "
                                     "criteresecondaire) values ('99990002', 'T', 'RO', 1, '')"));
  auto f = ouvrir();
  ModeleChoixBenvit& m = f->modele();
  m.definirValeur(QStringLiteral("Option2"), 1);
  // Must follow the opening, as displaying the beneficiary fills this box from the card.
  m.definirTexte(QStringLiteral("Text2"), QStringLiteral("99990002"));
  boites.repondre(Dialogues::Oui);  // the attestation was shown
  const std::optional<ResultatChoixBenvit> r = f->Valider();
  ASSERT_TRUE(r);
  const BeneficiaireVitale& emma = r->carte.benef[0];
  EXPECT_EQ(emma.mutuelles[0][0], QStringLiteral("99990002"));
  // Only the contract number is replaced; the indicator in the mutuelle's third element is still
  // "02".
  EXPECT_EQ(emma.mutuelles[0][2], QStringLiteral("02"));
  // The result carries its own copy of the sheet, which is why the context can still be checked as
  // empty further down.
  const sheet::facture& g = r->facfse;
  EXPECT_EQ(codes(g.forcageFACAMO), QStringLiteral("N"));
  EXPECT_EQ(g.cc.piecejustif, QStringLiteral("2"));
  // Contract numbers are padded with spaces to ten characters, so eight digits are followed by two
  // blanks.
  EXPECT_EQ(g.cc.contrat, QStringLiteral("99990002  "));
  EXPECT_EQ(g.cc.Routage, QStringLiteral("RO"));
  EXPECT_EQ(g.cc.indictrt, QStringLiteral("02"));
  EXPECT_EQ(g.cc.modegestion, 1);
  EXPECT_FALSE(g.mutuelleforcee);  // backed by the attestation
  EXPECT_EQ(r->idmut, QStringLiteral("99990002"));
  // Nothing reached the sheet before the hand-over; then all of it does.
  EXPECT_EQ(codes(ctx.feuille.facfse.forcageFACAMO), QString());
  // The hand-over updates the sheet and the form's indicators together, and both are read below.
  AppliquerConfirmation(ctx, formulaire, *r);
  EXPECT_EQ(codes(ctx.feuille.facfse.forcageFACAMO), QStringLiteral("N"));
  EXPECT_EQ(formulaire.indicateurs.idmut, QStringLiteral("99990002"));
  EXPECT_EQ(formulaire.indicateurs.forcagesamo, QStringLiteral("N"));
}

// No complementary period covers the date one year before the latest act:
// the card's mutuelle is not written back (its indicator stays), and a
// period covering it takes the boxes: the indicator "01" given to a
// contract edited by hand with an empty "Trt" box, and management mode 1.
TEST_F(Forcages, MutuelleRecriteSelonLaPeriodeUnAnAvantLeDernierActe) {
  ctx.bases->executer(QStringLiteral("insert into mutuelles4 (numcontrat, typeaccord, Routage, specialite, "
                                     "criteresecondaire) values ('99990001', 'T', 'RO', 1, '')"));
  // The date looked for is 15 June 2025. A period starting on 1 January 2026 misses it and the
  // mutuelle keeps "02"; one starting on 1 January 2020 covers it and the mutuelle takes the box's
  // "01".
  const struct {
    const char* debut;
    const char* indicateur;
  } cas[] = {{"202601010000", "02"}, {"202001010000", "01"}};
  for (const auto& x : cas) {
    SCOPED_TRACE(x.debut);
    CarteVitale carte = data::test::carteFamille();
    carte.benef[0].perdmut[0][0] = QString::fromLatin1(x.debut);
    ctx.cartes.vitale = carte;
    ctx.feuille.facfse.cc.modegestion = 0;
    auto f = ouvrir();
    ModeleChoixBenvit& m = f->modele();
    m.definirValeur(QStringLiteral("Option2"), 1);
    m.definirTexte(QStringLiteral("Text1"), QStringLiteral("ADH9"));  // edited by hand
    m.definirTexte(QStringLiteral("Text3"), QStringLiteral("RO"));
    m.definirTexte(QStringLiteral("Text5"), QString());
    const std::optional<ResultatChoixBenvit> r = f->Valider();
    ASSERT_TRUE(r) << dernierMessage().toStdString();
    // Valider fills the empty box on the form itself, in both cases, even when the mutuelle is not
    // written back.
    EXPECT_EQ(c(*f, "Text5").texte, QStringLiteral("01"));
    // value(0) returns a copy, or an empty list when there is no mutuelle; binding it to a const
    // reference keeps that copy alive to the end of the block.
    const QStringList& mutuelle = r->carte.benef[0].mutuelles.value(0);
    EXPECT_EQ(mutuelle.value(0), QStringLiteral("99990001"));
    EXPECT_EQ(mutuelle.value(2), QString::fromLatin1(x.indicateur));
    EXPECT_EQ(r->facfse.cc.contrat, QStringLiteral("99990001  "));
    // The member number is padded to eight characters, so "ADH9" gets four blanks.
    EXPECT_EQ(r->facfse.cc.noadherent, QStringLiteral("ADH9    "));
  }
}

// The card's indicator is the one of the mutuelle paired with the covering
// period: a second period with no second mutuelle gives none (so "01"), not
// the first mutuelle's.
TEST_F(Forcages, IndicateurDeLaMutuelleDeLaPeriodeCouvrante) {
  ctx.bases->executer(QStringLiteral("insert into mutuelles4 (numcontrat, typeaccord, Routage, specialite, "
                                     "criteresecondaire) values ('99990001', 'T', 'RO', 1, '')"));
  // The card has one mutuelle, at index 0. In the first case the covering period is also at index
  // 0, so its "02" is used. In the second the covering period is at index 1, where there is no
  // mutuelle, so the default "01" applies.
  const struct {
    std::vector<QStringList> periodes;
    const char* indicateur;
  } cas[] = {{{{"202001010000", "203512310000"}}, "02"},
             {{{"201801010000", "201912310000"}, {"202001010000", "203512310000"}}, "01"}};
  for (const auto& x : cas) {
    SCOPED_TRACE(x.indicateur);
    CarteVitale carte = data::test::carteFamille();
    carte.benef[0].perdmut = QList<QStringList>(x.periodes.begin(), x.periodes.end());
    ctx.cartes.vitale = carte;
    // Set to 0 so that the 1 checked below can only come from the validation.
    ctx.feuille.facfse.cc.modegestion = 0;
    auto f = ouvrir();
    f->modele().definirValeur(QStringLiteral("Option2"), 1);
    const std::optional<ResultatChoixBenvit> r = f->Valider();
    ASSERT_TRUE(r) << dernierMessage().toStdString();
    EXPECT_EQ(r->facfse.cc.modegestion, 1);
    EXPECT_EQ(r->facfse.cc.indictrt, QString::fromLatin1(x.indicateur));
  }
}

// The card's AMC contract in separate management: the convention's routing,
// host and domain, the card's convention list and services on the sheet,
// and the boxes written back into the AMC record covering the date one year
// before the latest act (15 June 2025), not the current one.
TEST_F(Forcages, ContratAMCRecritDansLaPeriodeUnAnAvantLeDernierActe) {
  CarteVitale carte = data::test::carteFamille();
  // This record covers 15 June 2025, the date the write-back looks for. Its second element is the
  // convention list, and the last six are routing, host, domain, switch code, service type and
  // service.
  const QStringList ancien = {"12345678", "1AB123", "ADH1", "02", "202401010000", "202512310000",
                              "DR", "H01", "AMC.FR", "X", "7", "SERV"};
  QStringList courant = ancien;
  // The current record differs only in its member number and dates, so finding "ADH2" in the older
  // one proves that the boxes were copied there.
  courant[2] = QStringLiteral("ADH2");
  courant[4] = QStringLiteral("202601010000");
  courant[5] = QStringLiteral("202612310000");
  carte.benef[1].donneescomp = {ancien, courant};
  ctx.cartes.vitale = carte;
  ctx.cartes.praticien.utilisationSTSpraticien = true;
  // The convention of the card's list (type AB), which the second lookup is given.
  ctx.bases->executer(QStringLiteral("insert into mutuelles4 (numcontrat, typeaccord, Routage, hote, domaine, "
                                     "aiguillageSTS, attestationpapier, activationsts, specialite, identsignataire, "
                                     "typeconvention) values ('12345678', 'T', 'DR', 'H02', 'CONV.FR', 'X', '0', 'O', 1, "
                                     "'12345678', 'AB')"));
  auto f = ouvrir(1);
  // The display uses the record covering the latest act, not the one that will be written back.
  ASSERT_EQ(c(*f, "Text1").texte, QStringLiteral("ADH2"));
  f->modele().definirValeur(QStringLiteral("Option2"), 1);
  const std::optional<ResultatChoixBenvit> r = f->Valider();
  ASSERT_TRUE(r) << dernierMessage().toStdString();
  const sheet::complemebtairemutuelle& cc = r->facfse.cc;
  EXPECT_EQ(cc.contrat, QStringLiteral("12345678  "));
  EXPECT_EQ(cc.Routage, QStringLiteral("DR"));
  // Host and domain come from the convention, H02 and CONV.FR, and replace the card's H01 and
  // AMC.FR.
  EXPECT_EQ(cc.hote, QStringLiteral("H02"));
  EXPECT_EQ(cc.domaine.trimmed(), QStringLiteral("CONV.FR"));
  // These three come from the card's record, since the convention row gives no value for them.
  EXPECT_EQ(cc.contratEDI.trimmed(), QStringLiteral("1AB123"));
  EXPECT_EQ(cc.service.trimmed(), QStringLiteral("SERV"));
  EXPECT_EQ(cc.typeservice.trimmed(), QStringLiteral("7"));
  EXPECT_EQ(cc.aiguillage, QStringLiteral("X"));
  EXPECT_EQ(cc.piecejustif, QStringLiteral("4"));
  EXPECT_EQ(cc.modegestion, 2);
  // An optional: its presence is asserted before the value is read, so an unset choice cannot pass
  // for false.
  ASSERT_TRUE(r->utilisationSTS);
  EXPECT_TRUE(*r->utilisationSTS);
  const QList<QStringList>& amc = r->carte.benef[1].donneescomp;
  ASSERT_EQ(amc.size(), 2);
  // Last year's record takes the boxes; its own dates and list stay.
  EXPECT_EQ(amc[0][0], QStringLiteral("12345678"));
  EXPECT_EQ(amc[0][2], QStringLiteral("ADH2"));
  EXPECT_EQ(amc[0][6], QStringLiteral("DR"));
  EXPECT_EQ(amc[0][7], QStringLiteral("H02"));
  EXPECT_EQ(amc[0][8].trimmed(), QStringLiteral("CONV.FR"));
  EXPECT_EQ(amc[0][1], QStringLiteral("1AB123"));
  EXPECT_EQ(amc[0][4], ancien[4]);
  EXPECT_EQ(amc[0][5], ancien[5]);
  EXPECT_EQ(amc[1][2], QStringLiteral("ADH2"));
  EXPECT_EQ(amc[1][1], QStringLiteral("1AB123"));
  // The convention says no STS: the sheet goes without.
  ctx.bases->executer(QStringLiteral("update mutuelles4 set activationsts = 'N'"));
  // The first result was never handed over, so the context still holds the original card and the
  // convention's activation flag is the only thing that changed.
  auto g = ouvrir(1);
  g->modele().definirValeur(QStringLiteral("Option2"), 1);
  const std::optional<ResultatChoixBenvit> s = g->Valider();
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->utilisationSTS);
  EXPECT_FALSE(*s->utilisationSTS);
}

// The card's STS switch code against the convention's once the beneficiary
// is confirmed.
TEST(AiguillageSTSCarte, CarteSaisieEtConvention) {
  rules::complementaires::Convention v;
  // The convention's code is "X" in each case; only the card's or the typed code varies against
  // it.
  v.aiguillageSTS = QStringLiteral("X");
  // With unchanged card data the card's code counts: none or "X" gives "X", while "Y" gives an
  // empty code and a message. Otherwise the typed code counts. A different "Y" is kept if the
  // convention requires no attestation, with -1 and a message in management mode 2 but silently in
  // mode 1. If one is required, "X" replaces it with a message. Activation "N" gives "X" without a
  // message, and convention number 0 gives no code.
  const struct {
    const char* nom;
    qint32 numero;
    bool carteInchangee;
    int attestation;
    const char *carte, *saisi, *attestationpapier, *activation;
    int modegestion;
    const char* code;
    int resultat;
    bool message;
  } cas[] = {
      {"pas de convention cherchée", 0, true, 0, "", "", "0", "", 2, "", 0, false},
      {"carte sans code", 5, true, 0, "", "Y", "0", "", 2, "X", 0, false},
      {"carte identique", 5, true, 0, "X", "", "0", "", 2, "X", 0, false},
      {"carte différente sans attestation", 5, true, 0, "Y", "Y", "0", "", 2, "", 0, true},
      {"contrat changé, saisie égale avec attestation", 5, false, 1, "", "X", "0", "", 2, "X", 0, false},
      {"saisie différente, attestation non exigée, DRE", 5, false, 1, "", "Y", "0", "", 2, "Y", -1, true},
      {"saisie différente, attestation non exigée", 5, false, 1, "", "Y", "0", "", 1, "Y", 0, false},
      {"saisie différente, attestation exigée", 5, false, 1, "", "Y", "1", "", 2, "X", 0, true},
      {"STS désactivé", 5, false, 1, "", "Y", "0", "N", 2, "X", 0, false},
  };
  for (const auto& x : cas) {
    SCOPED_TRACE(x.nom);
    // New for each case, so the message check at the end sees only this case's boxes.
    DialoguesScriptees boites;
    v.attestationpapier = QString::fromUtf8(x.attestationpapier);
    v.activationsts = QString::fromUtf8(x.activation);
    // A value that no case expects, so that an output left unwritten would show, even where an
    // empty code is expected.
    QString code = QStringLiteral("?");
    rules::complementaires::EntreeAiguillageSTS e;
    e.genre = 3;
    e.numeroconvention = x.numero;
    e.donneescarte = x.carteInchangee;
    e.attestation = x.attestation;
    e.codecarte = QString::fromUtf8(x.carte);
    e.codesaisi = QString::fromUtf8(x.saisi);
    e.codeconvention = v.aiguillageSTS;
    e.attestationpapier = v.attestationpapier;
    e.activationsts = v.activationsts;
    e.modegestion = x.modegestion;
    EXPECT_EQ(rules::complementaires::ControleAiguillageSTS(&boites, e, code), x.resultat);
    EXPECT_EQ(code, QString::fromUtf8(x.code));
    EXPECT_EQ(!boites.questions().empty(), x.message);
  }
  // A failed lookup leaves no convention to read.
  DialoguesScriptees boites;
  QString code;
  rules::complementaires::EntreeAiguillageSTS e;
  e.genre = 3;
  // -1 marks the failed lookup. The typed "Y" must then be neither kept nor reported as a
  // difference: the code stays empty and the return value is 0.
  e.numeroconvention = -1;
  e.attestation = 1;
  e.codesaisi = QStringLiteral("Y");
  e.modegestion = 2;
  EXPECT_EQ(rules::complementaires::ControleAiguillageSTS(&boites, e, code), 0);
  EXPECT_EQ(code, QString());
}
