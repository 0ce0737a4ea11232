// The invoicing mode "TLA" chosen on the care-sheet form for a patient whose
// visit was unloaded from a portable terminal: the visit's context ticks and
// fills the form's boxes and the patient's coverage periods reach the card
// data; a patient modified since the unload is refused and nothing changes.
#include "caresheet/formsoin/controleur_formsoin.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "data/tests/bases_test.h"
#include "velorand/utf8_qt.h"

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::caresheet;
using namespace velorand::data::test;

namespace {

// The fixture ties one patient together on both sides: beneficiary 1 on the card and row 7 in the
// database. A test inserts the row with patient(), sets "mdfse(4)" to 1 to choose the mode, then
// reads the form's boxes, the card data and the questions asked.
class TLAFormsoin : public ::testing::Test {
 protected:
  TLAFormsoin() : b(data::Moteur::SQLite) {
    velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), "[general]\n");
    ctx.cartes.positions = cards::PositionsDisposition(2);
    BeneficiaireVitale ben;
    ben.nomusuel = N("DUPONT");
    ben.champs = QStringList(20);
    ctx.cartes.vitale.benef = {ben};
    controleur = std::make_unique<ControleurFormsoin>(ctx, modele,
                                                      std::make_unique<CrochetsFormsoinSansAnalyseur>(ctx, modele));
    // The clock is fixed at 15 June 2026, so results do not depend on the day the tests run.
    controleur->aujourdhui = [] { return QDate(2026, 6, 15); };
    controleur->ChargerParamFeuille();
    controleur->Load();
    ctx.cartes.benec = 1;
    ctx.idpatientcourant = 7;
  }
  // recup goes into tla_recup: 1 lets the visit's data through, 0 makes the form refuse it. The
  // one date fills all three date columns, so it is the context type that decides which box
  // receives it.
  void patient(int recup, const char* type, const QVariant& date, const QVariant& numero) {
    b->executer(N("insert into patient (identifiant, nom, tla_recup, tla_typecontexte, tla_accidentdc, tla_dateaccdc, "
                  "tla_datemater, tla_dateacctrav, tla_noacctrav) values (7, 'DUPONT', ?, ?, 'O', ?, ?, ?, ?)"),
                {recup, N(type), date, date, date, numero});
    // The February period is inserted before the January one, so the order expected in percc has
    // to come from the start dates and not from insertion.
    b->executer(N("insert into periodecodecouv (idpatient, datedebut, datefin, codeald, codesitu) "
                  "values (7, ?, ?, '0', '0100')"),
                {QDate(2026, 2, 1), QDate(2026, 12, 31)});
    b->executer(N("insert into periodecodecouv (idpatient, datedebut, datefin, codeald, codesitu) "
                  "values (7, ?, ?, '4', '0300')"),
                {QDate(2026, 1, 1), QDate(2026, 1, 31)});
  }
  int v(const char* nom) const { return modele.c(N(nom)).valeur; }
  QString t(const char* nom) const { return modele.c(N(nom)).texte; }
  const QList<PeriodeCouvertureCarte>& percc() const { return ctx.cartes.vitale.beneficiaire(1).percc; }

  // The declaration order matters: essai is built from b, boites and ctx refer into essai, and the
  // controller works on ctx and modele. Members are destroyed in reverse, so the controller goes
  // before what it uses.
  BasesDeTest b;
  velorand::testing::ContexteEssai essai{b.poste()};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  ModeleFormsoin modele;
  std::unique_ptr<ControleurFormsoin> controleur;
};

// A null value that still has the QDate type, for binding an empty date column.
const QVariant kNulle = QVariant(QMetaType::fromType<QDate>());

TEST_F(TLAFormsoin, NumeroEtPeriodesDAccidentDuTravailAtteignentLaFeuille) {
  // The nine characters are split over two boxes: the first eight, "12345678", go to noacc and the
  // last, "9", to cleacc.
  patient(1, "AT", kNulle, N("123456789"));
  modele.definirValeur(N("mdfse(4)"), 1);
  EXPECT_TRUE(ctx.feuille.facfse.pourletla);
  EXPECT_EQ(v("Check1(1)"), 1);
  EXPECT_EQ(t("noacc"), N("12345678"));
  EXPECT_EQ(t("cleacc"), N("9"));
  EXPECT_EQ(ctx.feuille.facfse.noacc, N("12345678"));
  EXPECT_EQ(percc(), (QList<PeriodeCouvertureCarte>{{N("202601010000"), N("202601310000"), N("4"), N("0300")},
                                                    {N("202602010000"), N("202612310000"), N("0"), N("0100")}}));
  // The box's own reaction asks for the work-accident sheet; nothing else is said.
  for (const auto& q : boites.questions())
    EXPECT_EQ(q.texte, N("Accident du travail : le patient présente-t-il le feuillet AT ?"));
}

TEST_F(TLAFormsoin, LaDateDeMaterniteAtteintLaFeuille) {
  patient(1, "MT", QDate(2026, 5, 4), QVariant());
  modele.definirValeur(N("mdfse(4)"), 1);
  EXPECT_EQ(v("mater"), 1);
  EXPECT_EQ(t("datmat"), N("04/05/2026"));
  EXPECT_EQ(percc().size(), 2);
}

TEST_F(TLAFormsoin, UnPatientModifieDepuisLeDechargementNeChangeRien) {
  patient(0, "AT", QDate(2026, 5, 4), N("123456789"));
  // This period differs from both database rows, so any copy into the card data would show in the
  // last check.
  const QList<PeriodeCouvertureCarte> avant{{N("202001010000"), QString(), N("0"), N("0100")}};
  ctx.cartes.vitale.beneficiaire(1).percc = avant;
  modele.definirValeur(N("mdfse(4)"), 1);
  // An assertion that stops the test, since the next line reads question 0.
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_TRUE(boites.questions()[0].texte.startsWith(N("Les données patient ont été modifiées")));
  EXPECT_EQ(v("Check1(1)"), 0);
  EXPECT_TRUE(t("dateacc").isEmpty());
  EXPECT_EQ(percc(), avant);
}

}  // namespace
