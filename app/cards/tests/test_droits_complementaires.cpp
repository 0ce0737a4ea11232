// The complementary coverage of a beneficiary at a date over card fixtures
// (one table: rights, number, period, services, guarantees and CMU kind),
// the CMU kind from a contract number and in the older layouts, and a typed
// contract written into the card data, all or nothing.

#include "cards/rights/droits_complementaires.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/erreur.h"
#include "jours_test.h"
#include "velorand_testing.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velorand;
using namespace velorand::cards;
using namespace velorand::cards::rights;

namespace {

// Checks the complementary coverage calls against a card held in memory. Each test describes a
// card as a Carte, charger() turns it into beneficiary 1 of the context, and source() hands that
// context, the sheet and the form to the calls under test. The reading calls are compared with a
// table of expected answers, while AppliqueContratComplementaire writes, so its tests look at the
// card's lists afterwards. A card must be loaded before the calls that read it, and loaded again
// once a write has changed it if the next step needs a fresh start.
QString q(const char* t) { return QString::fromUtf8(t); }

// The sheet's latest act date in every case.
const char* const kDernierActe = "15/06/2026";

// charger() puts numero at position 0, garanties at 1 and services at 4 of the six-field element,
// and leaves the other three fields empty.
struct Mut {
  const char *numero, *garanties, *services;
};
// Both ends are given in card form, yyyyMMdd plus four more digits, and reach the card
// unconverted, so an empty or malformed text is seen by the code under test exactly as written
// here.
struct Per {
  const char *debut, *fin;
};
// These four go to positions 0, 3, 4 and 5 of a twelve-field element; the contract test reads the
// same positions back.
struct Amc {
  const char *numero, *indicateur, *debut, *fin;
};

// The tables fill this type by position, so a member inserted in the middle would shift the values
// of every row. With {} it describes regime 01, fund 751, centre 0001, without services or
// complementary data.
struct Carte {
  const char *regime = "01", *caisse = "751", *centre = "0001";
  const char* qualite = "00";
  int ageJours = -1;  // birth this many days before the latest act date; -1: 1980
  const char *codeservice = "", *debutservice = "", *finservice = "";
  // Mutuelles and periods are two separate lists matched by position. They may differ in length,
  // and some rows depend on that: one mutuelle with two periods, or a period with no mutuelle.
  std::vector<Mut> mutuelles;
  std::vector<Per> periodes;
  std::vector<Amc> amc;
};

// Lets a row answer the form's AME question through a plain flag, with the rest of the form as it
// is.
class FormulaireAME : public FormulaireCartesDonnees {
 public:
  using FormulaireCartesDonnees::FormulaireCartesDonnees;
  bool ame() const override { return coche; }
  bool coche = false;
};

class DroitsComplementaires : public ::testing::Test {
 protected:
  DroitsComplementaires() : formulaire(ctx.feuille) {
    ctx.feuille.facfse.datfse = jour(kDernierActe);
    ctx.feuille.saisiefse[0].datesaisie = QString::fromLatin1(kDernierActe);  // line 0 dated, as the form dates it
    // The fixtures' contract numbers are compared with these: 99999997 gives kind 1, 88888888 kind
    // 3 and 55555551 kind 10, while 75500017 is the number returned under AME. Changing one here
    // means changing the rows that use it.
    rules::EtatComplementaires& c = ctx.complementaires;
    c.numcontratcmu = QStringLiteral("99999997");
    c.numcontratcmubis = QStringLiteral("88888888");
    c.numcontratcmuter = QStringLiteral("55555551");
    c.numcontratame = QStringLiteral("75500017");
  }

  // Replaces the whole card rather than editing it, so nothing of the previous row can leak into
  // the next. Layout 2 is the default because only the older-format checks need 0 or 1.
  void charger(const Carte& x, int disposition = 2) {
    ctx.cartes.positions = PositionsDisposition(disposition);
    ctx.cartes.vitale = CarteVitale{};
    AssureVitale& a = ctx.cartes.vitale.assure;
    a.regime = q(x.regime);
    a.caisse = q(x.caisse);
    a.centre = q(x.centre);
    BeneficiaireVitale b;
    b.qualite = q(x.qualite);
    // The birth date is counted back from the latest act, not from today, so the age limits don't
    // move with the calendar: 5844 days before 15/06/2026 is 15/06/2010.
    b.naissance = x.ageJours < 0 ? QStringLiteral("19800101")
                                 : jour(kDernierActe).addDays(-x.ageJours).toString(QStringLiteral("yyyyMMdd"));
    b.codeservice = q(x.codeservice);
    b.debutservice = q(x.debutservice);
    b.finservice = q(x.finservice);
    for (const Mut& m : x.mutuelles) b.mutuelles.append({q(m.numero), q(m.garanties), "", "", q(m.services), ""});
    for (const Per& p : x.periodes) b.perdmut.append({q(p.debut), q(p.fin)});
    for (const Amc& m : x.amc)
      b.donneescomp.append({q(m.numero), "", "", q(m.indicateur), q(m.debut), q(m.fin), "", "", "", "", "", ""});
    ctx.cartes.vitale.benef = {b};
    // Beneficiaries are numbered from 1 in these calls, though this one sits at index 0 of the
    // list.
    ctx.cartes.benec = 1;
  }

  SourceDroits source() { return SourceDroits{ctx, ctx.feuille, formulaire, nullptr}; }
  const BeneficiaireVitale& ben() { return ctx.cartes.vitale.beneficiaire(1); }

  // The order of these members matters: ctx refers into essai, and formulaire is built from
  // ctx.feuille, so essai has to be constructed first.
  velorand::testing::ContexteEssai essai;
  ContexteApplication& ctx = essai.ctx;
  FormulaireAME formulaire;
};

// The letter in each guarantee and service text tells which element an answer came from. 11111111
// is none of the CMU numbers set in the fixture, whereas the other two are.
const Mut kMutA{"11111111", "GA", "SA"};
const Mut kMutB{"88888888", "GB", "SB"};
const Mut kMutCMU{"99999997", "GC", "SC"};

// Coverage is searched period by period: the first one enclosing the date gives the index, and the
// mutuelle at the same position gives the number. For 15/07/2025 the periods 01/01/2025-31/12/2025
// and 01/06/2025-31/12/2026 both fit, so index 1 and 11111111 are expected; for 15/06/2026 only
// the second fits, so index 2 and 88888888. Both ends of a period count as covered, as 31/12/2026
// shows against 01/01/2027.
TEST_F(DroitsComplementaires, NatureDesDroitsEtIndicateursAUneDate) {
  struct Cas {
    const char* nom;
    Carte carte;
    bool ame;
    const char* date;
    const char *ouverts, *numero;
    int indice;
    const char *services, *donnee;
    // In these rows source is 1 when the kind comes from a mutuelle or from the AMO service, 2
    // when it comes from an AMC element, and -1 whenever the kind is 0.
    int type, source;
    bool cmu;
    const char *debut, *fin;  // period outputs ("-": untouched)
  } const cas[] = {
      {"regime 93, mutuelle without period", {"93", "751", "0001", "00", -1, "", "", "", {kMutA}, {}, {}}, false,
       "01/01/1990", "O", "11111111", 1, "SA", "", 0, -1, false, "-", "-"},
      {"quality 06 aged 5844 days: still covered", {"93", "751", "0001", "06", 5844, "", "", "", {kMutA}, {}, {}},
       false, "15/06/2026", "O", "11111111", 1, "SA", "", 0, -1, false, "-", "-"},
      {"quality 06 aged 5845 days: no longer", {"93", "751", "0001", "06", 5845, "", "", "", {kMutA}, {}, {}}, false,
       "15/06/2026", "N", "", 0, "", "", 0, -1, false, "-", "-"},
      {"regime 99, fund 441, centre 613", {"99", "441", "0613", "00", -1, "", "", "", {kMutA}, {}, {}}, false,
       "15/06/2026", "O", "11111111", 1, "SA", "", 0, -1, false, "-", "-"},
      {"regime 99, fund 441, centre 612", {"99", "441", "0612", "00", -1, "", "", "", {kMutA}, {}, {}}, false,
       "15/06/2026", "N", "", 0, "", "", 0, -1, false, "-", "-"},
      {"CMU mutuelle covering the date",
       {"01", "751", "0001", "00", -1, "", "", "", {kMutCMU}, {{"202601010000", "202612310000"}}, {}}, false,
       "31/12/2026", "O", "99999997", 1, "SC", "GC", 1, 1, true, "01/01/2026", "31/12/2026"},
      {"day after the period's end", {"01", "751", "0001", "00", -1, "", "", "", {kMutCMU}, {{"202601010000", "202612310000"}}, {}},
       false, "01/01/2027", "N", "", 0, "", "", 0, -1, false, "-", "-"},
      {"period without an end date covers no day",
       {"01", "751", "0001", "00", -1, "", "", "", {kMutA}, {{"202001010000", ""}}, {}}, false, "15/06/2026", "N", "",
       0, "", "", 0, -1, false, "-", "-"},
      {"first period without dates ends the search before a covering one",
       {"01", "751", "0001", "00", -1, "", "", "", {kMutA, kMutB}, {{"", ""}, {"202601010000", "202612310000"}}, {}},
       false, "15/06/2026", "N", "", 0, "", "", 0, -1, false, "-", "-"},
      {"overlapping periods: the first wins",
       {"01", "751", "0001", "00", -1, "", "", "", {kMutA, kMutB},
        {{"202501010000", "202512310000"}, {"202506010000", "202612310000"}}, {}},
       false, "15/07/2025", "O", "11111111", 1, "SA", "GA", 0, -1, false, "01/01/2025", "31/12/2025"},
      {"period 2 alone covers: its own element answers",
       {"01", "751", "0001", "00", -1, "10", "", "", {kMutA, kMutB},
        {{"202501010000", "202512310000"}, {"202506010000", "202612310000"}}, {}},
       false, "15/06/2026", "O", "88888888", 2, "SB", "GB", 11, 1, true, "01/06/2025", "31/12/2026"},
      {"one CMU mutuelle for periods 2025 and 2026: element 1 answers for period 2, but not for its services",
       {"01", "751", "0001", "00", -1, "", "", "", {kMutCMU},
        {{"202501010000", "202512310000"}, {"202601010000", "202612310000"}}, {}},
       false, "15/06/2026", "O", "99999997", 2, "", "GC", 1, 1, true, "01/01/2026", "31/12/2026"},
      {"contracts paired with periods 2024 and 2026: the 2026 contract is the CMU one",
       {"01", "751", "0001", "00", -1, "", "", "", {kMutA, kMutCMU},
        {{"202401010000", "202412310000"}, {"202601010000", "202612310000"}}, {}},
       false, "15/06/2026", "O", "99999997", 2, "SC", "GC", 1, 1, true, "01/01/2026", "31/12/2026"},
      {"the same contracts swapped: the 2024 CMU contract does not count in 2026",
       {"01", "751", "0001", "00", -1, "", "", "", {kMutCMU, kMutA},
        {{"202401010000", "202412310000"}, {"202601010000", "202612310000"}}, {}},
       false, "15/06/2026", "O", "11111111", 2, "SA", "GA", 0, -1, false, "01/01/2026", "31/12/2026"},
      {"a period date that is no date ends the scan",
       {"01", "751", "0001", "00", -1, "", "", "", {kMutA, kMutB},
        {{"2025XX01", "202512310000"}, {"202506010000", "202612310000"}}, {}},
       false, "15/06/2026", "N", "", 0, "", "", 0, -1, false, "-", "-"},
      {"periods without mutuelle element",
       {"01", "751", "0001", "00", -1, "", "", "", {}, {{"202601010000", "202612310000"}}, {}}, false, "15/06/2026",
       "O", "", 1, "", "", 0, -1, false, "-", "-"},
      {"AMC covering, AMO service 03",
       {"01", "751", "0001", "00", -1, "03", "", "", {}, {}, {{"AMC0000123", "00", "202601010000", "202612310000"}}},
       false, "15/06/2026", "O", "AMC0000123", 1, "", "OOOOOOOOO", 23, 2, true, "01/01/2026", "31/12/2026"},
      {"AMC indicator 62 with service 10",
       {"01", "751", "0001", "00", -1, "10", "", "", {}, {}, {{"AMC0000123", "62", "202601010000", "202612310000"}}},
       false, "15/06/2026", "O", "AMC0000123", 1, "", "OOOOOOOOO", 31, 2, true, "01/01/2026", "31/12/2026"},
      {"AMC without an end date covers no day",
       {"01", "751", "0001", "00", -1, "10", "", "", {}, {}, {{"AMC0000123", "62", "202601010000", ""}}}, false,
       "15/06/2026", "N", "", 0, "", "", 0, -1, false, "-", "-"},
      {"AMC not covering, service 03: kind 31 to the latest act",
       {"01", "751", "0001", "00", -1, "03", "", "", {}, {}, {{"AMC0000123", "00", "202601010000", "202601310000"}}},
       false, "15/06/2026", "N", "", 0, "", "", 31, 1, true, "15/06/2026", "15/06/2026"},
      {"no complementary data, AMO service 01 running",
       {"01", "751", "0001", "00", -1, "01", "20260101", "20261231", {}, {}, {}}, false, "15/06/2026", "N", "", 0, "",
       "", 1, 1, true, "01/01/2026", "31/12/2026"},
      {"no complementary data, AMO service 03 run out",
       {"01", "751", "0001", "00", -1, "03", "20250101", "20251231", {}, {}, {}}, false, "10/06/2026", "N", "", 0,
       "", "", 31, 1, true, "10/06/2026", "15/06/2026"},
      {"AME without complementary data", {"01", "751", "0001", "00", -1, "", "", "", {}, {}, {}}, true, "15/06/2026",
       "O", "75500017", 0, "", "", 0, -1, false, "-", "-"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    charger(c.carte);
    // Set on every pass, since the form outlives the row and would otherwise keep the previous
    // answer.
    formulaire.coche = c.ame;
    SourceDroits s = source();
    const QDate d = jour(c.date);
    EXPECT_EQ(DroitsComplementairesOuverts(s, 1, QString(), d), q(c.ouverts));
    EXPECT_EQ(NumeroComplementaireBenef(s, 1, QString(), d), q(c.numero));
    EXPECT_EQ(IndicePeriodeComplementaire(s, 1, QString(), d), c.indice);
    EXPECT_EQ(ServicesComplementairesALaDate(s, 1, d), q(c.services));
    // The default text passed in is expected in no row of this layout: without a usable element
    // the answer is an empty string, not "defaut".
    EXPECT_EQ(DonneeComplementaireALaDate(s, 1, QStringLiteral("defaut"), d), q(c.donnee));
    // Seeded with values that no successful answer has, so an expected kind of 0 proves that the
    // call wrote it, and "-" proves that it left the period alone.
    int type = -1, src = -1;
    QString debut = QStringLiteral("-"), fin = QStringLiteral("-");
    // With AMO service 03 and no covering complementary data, the period returned runs from the
    // date asked to the latest act: 10/06/2026 gives 10/06/2026 to 15/06/2026. Service 01 returns
    // its own card dates instead.
    EXPECT_EQ(TypeComplementaireBenef(s, 1, type, src, debut, fin, d, QString()), c.cmu);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(src, c.source);
    EXPECT_EQ(debut, q(c.debut));
    EXPECT_EQ(fin, q(c.fin));
  }
}

// A contract number passed in decides the kind without any card data. The blanks before M count:
// one blank fewer and the number is no longer CMU. When topcmu is set, a number that matches
// nothing still answers true, but with kind 0.
TEST_F(DroitsComplementaires, NatureDepuisUnNumeroDeContratEtDansLesAnciensFormats) {
  charger({});
  SourceDroits s = source();
  const QDate d = jour(kDernierActe);
  struct Cas {
    const char* contrat;
    bool topcmu;
    bool cmu;
    int type;
  } const cas[] = {
      {"         M", false, true, 1}, {"99999997", false, true, 1}, {"88888888", false, true, 3},
      {"55555551", false, true, 10}, {"        M", false, false, 0}, {"        M", true, true, 0},
      {"12345678", true, true, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.contrat);
    ctx.feuille.facfse.topcmu = c.topcmu;
    int type = -1, src = -1;
    QString debut, fin;
    EXPECT_EQ(TypeComplementaireBenef(s, 1, type, src, debut, fin, d, q(c.contrat)), c.cmu);
    EXPECT_EQ(type, c.type);
  }
  // Layouts 0 and 1: the single mutuelle's number alone; the third CMU contract is not one there.
  for (int disposition : {0, 1}) {
    for (const auto& [numero, cmu, type] : {std::tuple{"         M", true, 1}, std::tuple{"88888888", true, 3},
                                            std::tuple{"55555551", false, 0}}) {
      SCOPED_TRACE(numero);
      charger({"01", "751", "0001", "00", -1, "", "", "", {{numero, "", ""}}, {}, {}}, disposition);
      int t = -1, src = -1;
      QString debut = QStringLiteral("-"), fin = QStringLiteral("-");
      EXPECT_EQ(TypeComplementaireBenef(s, 1, t, src, debut, fin, d, QString()), cmu);
      EXPECT_EQ(t, type);
      // Even for a CMU number these layouts give no period, so the seeds must come back unchanged.
      EXPECT_EQ(debut, "-");
      // Here the caller's default is returned, unlike in layout 2.
      EXPECT_EQ(DonneeComplementaireALaDate(s, 1, QStringLiteral("defaut"), d), "defaut");
    }
  }
  // A regime that is no number is a clear error.
  charger({"X1", "751", "0001", "00", -1, "", "", "", {kMutA}, {}, {}});
  EXPECT_THROW(DroitsComplementairesOuverts(s, 1, QString(), d), Erreur);
}

// The lower-case and one-character values are deliberate: once written to an AMC element, adh01,
// ab and domaine.fr must appear in capitals and indicator 1 as 01, while hte and x stay as typed.
ContratSaisi contrat(const char* numero, const char* debut, const char* fin) {
  ContratSaisi c;
  c.contrat = q(numero);
  c.adherent = QStringLiteral("adh01");
  c.routage = QStringLiteral("ab");
  c.domaine = QStringLiteral("domaine.fr");
  c.indicateur = QStringLiteral("1");
  c.hote = QStringLiteral("hte");
  c.debut = q(debut);
  c.fin = q(fin);
  c.sts = QStringLiteral("x");
  return c;
}

// Each row must throw and leave all three lists as they were, which requires every date and number
// to be checked before the first write. The nine characters of 123456789 take the AMC path; the
// shorter numbers take the mutuelle path, where 12AB fails because it is not numeric.
TEST_F(DroitsComplementaires, UnContratTapeQuiEchoueLaisseLaCarteIntacte) {
  const Carte avec = {"01", "751", "0001", "00", -1, "", "", "", {kMutA, kMutB},
                      {{"2025XX01", "202512310000"}, {"202506010000", "202612310000"}},
                      {{"AMC0000123", "00", "202601010000", ""}}};
  // A single period takes the typed dates: empty ones would leave it covering no day.
  const Carte une = {"01", "751", "0001", "00", -1, "", "", "", {kMutA}, {{"202501010000", "202512310000"}}, {}};
  const Carte sansDates = {"01", "751", "0001", "00", -1, "", "", "", {kMutA, kMutB},
                           {{"", ""}, {"202601010000", "202612310000"}}, {}};
  struct Cas {
    const char* nom;
    const Carte& carte;
    ContratSaisi saisie;
  } const cas[] = {
      {"card period date that is no date", avec, contrat("1234567", "01/01/2026", "31/12/2026")},
      {"typed start that is no date", avec, contrat("1234567", "31/02/2026", "31/12/2026")},
      {"typed end that is no date, AMC case", avec, contrat("123456789", "01/01/2026", "fin")},
      {"mutuelle number that is no number", avec, contrat("12AB", "01/01/2026", "31/12/2026")},
      {"single period, typed dates empty", une, contrat("42", "", "")},
      {"single period, typed end empty", une, contrat("42", "01/01/2026", "")},
      {"first card period without dates, a later one covering", sansDates, contrat("42", "01/01/2026", "31/12/2026")},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    charger(c.carte);
    // This has to be a copy: ben() returns a reference into the card, and comparing that with
    // itself would pass whatever had been written.
    const BeneficiaireVitale avant = ben();
    SourceDroits s = source();
    EXPECT_THROW(AppliqueContratComplementaire(s, 1, jour(kDernierActe), c.saisie, QString()), Erreur);
    EXPECT_EQ(ben().mutuelles, avant.mutuelles);
    EXPECT_EQ(ben().perdmut, avant.perdmut);
    EXPECT_EQ(ben().donneescomp, avant.donneescomp);
  }
}

// The steps run in order on one context, and the second starts from the card the first has left.
// The number's length and the management mode choose between the mutuelle and AMC lists, and the
// date picks the element to overwrite.
TEST_F(DroitsComplementaires, ContratTapeEcritDansLesDonneesCarte) {
  // Built once, before any card is loaded; the test relies on the calls reading the current card
  // through it each time.
  SourceDroits s = source();
  const QDate ref = jour(kDernierActe);

  // Mutuelle case on a beneficiary without data: one element and its period.
  charger({});
  AppliqueContratComplementaire(s, 1, ref, contrat("1234567", "01/01/2026", "31/12/2026"), QString());
  // Seven digits are padded to the eight of a mutuelle number, so 1234567 becomes 01234567, and
  // the typed dates become 202601010000 and 202612310000.
  EXPECT_EQ(ben().mutuelles, (QList<QStringList>{{"01234567", "OOOOOOOO", "01", "", "", "x"}}));
  EXPECT_EQ(ben().perdmut, (QList<QStringList>{{"202601010000", "202612310000"}}));
  EXPECT_TRUE(ben().donneescomp.isEmpty());
  EXPECT_EQ(NumeroComplementaireBenef(s, 1, QString(), ref), "01234567");

  // AMC case by length: the trailing blank goes, the mutuelle lists are emptied.
  AppliqueContratComplementaire(s, 1, ref, contrat("12345678 ", "01/01/2026", ""), QStringLiteral("EDI"));
  // "12345678 " has nine characters with its blank, and it is that length which selects the AMC
  // list, although only eight characters are stored.
  EXPECT_TRUE(ben().mutuelles.isEmpty());
  EXPECT_TRUE(ben().perdmut.isEmpty());
  EXPECT_EQ(ben().donneescomp, (QList<QStringList>{{"12345678", "EDI", "ADH01", "01", "202601010000", "", "AB",
                                                    "hte", "DOMAINE.FR", "x", "", ""}}));
  // Asked for the very day the element starts, so the missing end date alone explains the refusal.
  EXPECT_EQ(DroitsComplementairesOuverts(s, 1, QString(), jour("01/01/2026")), "N")
      << "an element without an end date covers no day";

  // Management mode 2 with 8 characters: AMC, upper-cased, not padded; the
  // element covering the date is the one overwritten.
  charger({"01", "751", "0001", "00", -1, "", "", "", {}, {},
           {{"OLD1", "00", "202501010000", "202512310000"}, {"OLD2", "00", "202601010000", "202612310000"}}});
  ctx.feuille.facfse.cc.modegestion = 2;
  AppliqueContratComplementaire(s, 1, ref, contrat("ab12", "", ""), QString());
  EXPECT_EQ(ben().donneescomp[0][0], "OLD1");
  // 15/06/2026 lies in the 2026 element, so OLD2 is replaced and OLD1 stays. The letters are
  // accepted here, whereas the mutuelle path refuses 12AB, and empty typed dates are allowed.
  EXPECT_EQ(ben().donneescomp[1][0], "AB12");
  // Reset because the contracts below are meant for the mutuelle path, and mode 2 would still be
  // steering them.
  ctx.feuille.facfse.cc.modegestion = 0;

  // Two periods, period 2 encloses the date: mutuelle 2 takes the contract, no date changes.
  const Carte deux = {"01", "751", "0001", "00", -1, "", "", "", {kMutA, kMutB},
                      {{"202501010000", "202512310000"}, {"202601010000", "202612310000"}}, {}};
  charger(deux);
  AppliqueContratComplementaire(s, 1, ref, contrat("42", "01/03/2026", "31/03/2026"), QString());
  EXPECT_EQ(ben().mutuelles[0][0], "11111111");
  // 42 is padded to 00000042. The typed March dates are dropped, because the card period already
  // encloses the date.
  EXPECT_EQ(ben().mutuelles[1][0], "00000042");
  EXPECT_EQ(ben().perdmut[1], (QStringList{"202601010000", "202612310000"}));
  // Neither encloses it: period 1 takes the typed dates, mutuelle 1 the contract.
  charger(deux);
  // The card is loaded afresh above because the previous step changed mutuelle 2. No period
  // reaches 2030, so the first one is rewritten with the typed dates.
  AppliqueContratComplementaire(s, 1, jour("15/06/2030"), contrat("42", "01/03/2026", "31/03/2026"), QString());
  EXPECT_EQ(ben().mutuelles[0][0], "00000042");
  EXPECT_EQ(ben().perdmut[0], (QStringList{"202603010000", "202603310000"}));
}

}  // namespace
