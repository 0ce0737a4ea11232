// test-servers: postgres
// The AMO rate of a CCAM act: the forced-exoneration shortcut, the road
// through the rate tables with the regroupement code, the rules of the CCAM
// reference, the special regroupement codes of regime 10.
#include "taux_test.h"

#include "caresheet/referentiel_ccam.h"
#include "common/dialogues_scriptees.h"
#include "pricing/taux_ccam.h"

#include <QSet>
#include "caresheet/tests/referentiel_vide.h"

using namespace velorand;
using namespace velorand::pricing;
using namespace velorand::pricing::test;

namespace {

// The CCAM reference of the tests: the acts it knows at any date.
class ReferentielDeTest : public velorand::test::ReferentielVide {
 public:
  // This answer chooses the road of a forced exoneration: a known code may take the shortcut, an
  // unknown one such as ZZZZ999 goes through the full computation.
  bool ActeExisteSRT(const QDate&, const QString& code) override { return actes.contains(code); }
  QSet<QString> actes{QStringLiteral("HBQK002"), QStringLiteral("HBLD001")};
};

// Rules that give a rate for the act codes they are told.
class ReglesDeTest : public ReglesExonerationCCAM {
 public:
  // Returning false leaves rate and justification as they were, and the computation goes on to its
  // next step. Returning true settles the act with the two values written here.
  bool ExoPrevention(const QDate&, const QString& code, int& taux, QString& justification) override {
    if (code != prevention) return false;
    taux = 100;
    justification = QStringLiteral("7");
    return true;
  }
  bool ExoActe(long, bool, const QString&, const QDate&, const QString& code, bool, Montant, Montant, Montant, int& taux,
               QString& justification) override {
    if (code != exoneration) return false;
    taux = 100;
    justification = QStringLiteral("C");
    return true;
  }
  // Until a test fills them, no act code matches and both rules stay silent. They last for one
  // whole test, so a value set in one block still applies in the blocks after it.
  QString prevention, exoneration;
};

class TauxCCAM : public BaseTaux {
 protected:
  // XYZ and QQQ, used below, have no row here on purpose: they exercise the fallback to 70.
  void SetUp() override {
    prestadiv("ATM", 70.0, 70.0);
    prestadiv("PFM", 70.0, 70.0);
    prestadiv("ADC", 70.0, 70.0);
    feuille.fsevalid = QStringLiteral("O");
  }

  // Justification is text here, since a CCAM act can carry letters such as C or R, unlike the
  // integer of the NGAP act. The tests pass the regroupement code padded with a space to four
  // characters.
  ActeCCAM acte(int regime, const char* categorie, const char* specialite, const char* code, const char* regroupement,
                const char* justification = "0", const char* couverture = "00100") {
    ActeCCAM a;
    a.regime = regime;
    a.categorie = QString::fromLatin1(categorie);
    a.specialite = QString::fromLatin1(specialite);
    a.couverture = QString::fromLatin1(couverture);
    a.dateActe = QStringLiteral("15/03/2011");
    a.datePrescription = QStringLiteral("10/03/2011");
    a.dateFeuille = QDate(2011, 3, 15);
    a.dateDernierActe = QDate(2011, 3, 15);
    a.code = QString::fromLatin1(code);
    a.regroupement = QString::fromLatin1(regroupement);
    a.justification = QString::fromLatin1(justification);
    a.convention = QStringLiteral("1");
    return a;
  }

  // The services are assembled at each call from the fixture's members. A rule changed between two
  // calls therefore takes effect at once, and the messages shown add up in dialogues over the
  // whole test.
  int calculer(ActeCCAM& a) {
    ServicesCCAM s{referentiel, regles, dialogues};
    return TauxAMOActeCCAM(ctx, s, a);
  }

  ReferentielDeTest referentiel;
  ReglesDeTest regles;
  DialoguesScriptees dialogues;
};

}  // namespace

TEST(CodesSpeciaux, PlusEtMoinsSoixanteDix) {
  struct Cas {
    int taux;
    const char* code;
    int special, inverse;
  };
  // Both functions receive the same starting rate; they are not chained. PFM at 70 goes up to 140,
  // while the inverse leaves 70 alone. TOR at 140 comes back to 70 and PFE at 120 to 50, but TOR
  // at 100 is not lowered. ADC keeps 60 both ways.
  const Cas cas[] = {{70, "PFM", 140, 70}, {140, "TOR", 210, 70}, {100, "TOR", 170, 100}, {60, "ADC", 60, 60},
                     {70, "ADP", 140, 70},  {70, "PDA ", 70, 70},  {120, "PFE", 190, 50}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(TauxCodeSpecial(c.taux, QString::fromLatin1(c.code)), c.special);
    EXPECT_EQ(TauxCodeSpecialInverse(c.taux, QString::fromLatin1(c.code)), c.inverse);
  }
}

TEST_P(TauxCCAM, ExonerationForcee) {
  {
    SCOPED_TRACE("regroupement code without a prestadiv row: message, 70");
    // HBQK002 is known to the reference, so the shortcut is taken. It has no base rate to read,
    // warns the user and falls back to 70, with status 0.
    ActeCCAM a = acte(1, "R", "1", "HBQK002", "XYZ ");
    a.exonerationForcee = true;
    EXPECT_EQ(calculer(a), 0);
    EXPECT_EQ(a.taux, 70);
    // ASSERT stops the test here if no message was shown, because the next line reads the first
    // element.
    ASSERT_EQ(dialogues.questions().size(), 1u);
    EXPECT_EQ(dialogues.questions()[0].texte,
              QStringLiteral("Le code regroupement CCAM ne permet pas de déterminer le taux de remboursement de base"));
  }
  {
    SCOPED_TRACE("regime 10, PFM: the CRPCEN rate plus 70");
    // The base of 70 is raised by 70 for PFM, the same sum as TauxCodeSpecial gives for that code.
    ActeCCAM a = acte(10, "R", "1", "HBQK002", "PFM ");
    a.exonerationForcee = true;
    EXPECT_EQ(calculer(a), 0);
    EXPECT_EQ(a.taux, 140);
    EXPECT_EQ(a.justification, QStringLiteral("0"));
  }
  {
    SCOPED_TRACE("justification 3 kept, nothing written");
    ActeCCAM a = acte(1, "R", "1", "HBQK002", "ATM ", "3");
    a.exonerationForcee = true;
    // 42 is a marker that no rule would produce. It must survive here, and status 1 replaces the 0
    // of the two cases above.
    a.taux = 42;
    EXPECT_EQ(calculer(a), 1);
    EXPECT_EQ(a.taux, 42);
    EXPECT_EQ(a.justification, QStringLiteral("3"));
  }
  {
    SCOPED_TRACE("justification 3 with a forced AMO amount: the full computation");
    ActeCCAM a = acte(1, "R", "1", "HBQK002", "ATM ", "3");
    a.exonerationForcee = true;
    // This flag alone separates the case from the previous one. The check is only that 42 was
    // overwritten, which shows that the computation ran; the exact rate is not tested.
    a.montantAMOForce = true;
    a.taux = 42;
    EXPECT_EQ(calculer(a), 1);
    EXPECT_NE(a.taux, 42);
  }
  {
    SCOPED_TRACE("an act unknown to the reference takes the full road");
    // The code XYZ, which raised a message in the first block, passes silently here: the full road
    // takes 70 without asking anything.
    ActeCCAM a = acte(1, "R", "1", "ZZZZ999", "XYZ ");
    a.exonerationForcee = true;
    EXPECT_EQ(calculer(a), 1);
    EXPECT_EQ(a.taux, 70);
  }
  // Still the single message of the first block, so none of the four later cases showed one.
  EXPECT_EQ(dialogues.questions().size(), 1u);
}

TEST_P(TauxCCAM, CalculComplet) {
  {
    SCOPED_TRACE("doctor, general regime: the table's rate");
    ActeCCAM a = acte(1, "R", "1", "HBQK002", "ATM ");
    EXPECT_EQ(calculer(a), 1);
    EXPECT_EQ(a.taux, 70);
    EXPECT_EQ(a.justification, QStringLiteral("0"));
    EXPECT_EQ(a.ald, QStringLiteral("N"));
  }
  {
    SCOPED_TRACE("justification C that no earlier step settles: 100, C");
    ActeCCAM a = acte(1, "R", "1", "HBQK002", "ATM ", "C");
    EXPECT_EQ(calculer(a), 1);
    EXPECT_EQ(a.taux, 100);
    EXPECT_EQ(a.justification, QStringLiteral("C"));
  }
  {
    SCOPED_TRACE("justification R becomes 0");
    ActeCCAM a = acte(1, "R", "1", "HBQK002", "ATM ", "R");
    EXPECT_EQ(calculer(a), 1);
    EXPECT_EQ(a.justification, QStringLiteral("0"));
  }
  {
    SCOPED_TRACE("prevention rule of the reference settles the act first");
    regles.prevention = QStringLiteral("HBLD001");
    // R on entry would become 0, as the block above shows. Ending with 7 proves that the
    // prevention rule answered before that step.
    ActeCCAM a = acte(1, "R", "1", "HBLD001", "ATM ", "R");
    EXPECT_EQ(calculer(a), 1);
    EXPECT_EQ(a.taux, 100);
    EXPECT_EQ(a.justification, QStringLiteral("7"));
  }
  {
    SCOPED_TRACE("act exoneration rule of the reference");
    regles.exoneration = QStringLiteral("HBQK002");
    ActeCCAM a = acte(1, "R", "1", "HBQK002", "ATM ");
    EXPECT_EQ(calculer(a), 1);
    EXPECT_EQ(a.taux, 100);
    EXPECT_EQ(a.justification, QStringLiteral("C"));
    // The next blocks use HBQK002 again; without this reset the rule would still answer for it and
    // hide the results they check. The prevention rule can stay, as it names another act.
    regles.exoneration.clear();
  }
  {
    SCOPED_TRACE("regroupement code absent from prestadiv: theoretical pair 70, no failure");
    ActeCCAM a = acte(1, "R", "1", "HBQK002", "QQQ ");
    EXPECT_EQ(calculer(a), 1);
    EXPECT_EQ(a.taux, 70);
  }
  {
    SCOPED_TRACE("nurse with a CCAM act without a prestadiv row: -8");
    // The same act and regroupement code give a doctor 70. For category A the missing row is an
    // error, not a reason to fall back.
    ActeCCAM a = acte(1, "A", "24", "HBQK002", "ATM ");
    EXPECT_EQ(calculer(a), -8);
  }
  {
    SCOPED_TRACE("speciality 85 is accepted");
    // The NGAP computation refuses speciality 81 with -6, so the two computations do not share the
    // same upper limit.
    ActeCCAM a = acte(1, "R", "85", "HBQK002", "ATM ");
    EXPECT_EQ(calculer(a), 1);
  }
  {
    SCOPED_TRACE("refused inputs");
    // The refusals use the same statuses as for an NGAP act: -4 for the regime, -2 for the
    // category and -6 for the speciality, including 25 in category A.
    ActeCCAM a = acte(0, "R", "1", "HBQK002", "ATM ");
    EXPECT_EQ(calculer(a), -4);
    a = acte(1, "X", "1", "HBQK002", "ATM ");
    EXPECT_EQ(calculer(a), -2);
    a = acte(1, "R", "0", "HBQK002", "ATM ");
    EXPECT_EQ(calculer(a), -6);
    a = acte(1, "A", "25", "HBQK002", "ATM ");
    EXPECT_EQ(calculer(a), -6);
  }
  // Covers every block above, in particular the unknown code QQQ: the full computation must not
  // interrupt the user.
  EXPECT_TRUE(dialogues.questions().empty());
}

INSTANTIATE_TEST_SUITE_P(Moteurs, TauxCCAM,
                         ::testing::Values(velorand::data::Moteur::SQLite, velorand::data::Moteur::PostgreSQL),
                         velorand::data::test::nomMoteur);
