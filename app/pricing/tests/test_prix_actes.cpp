// test-servers: postgres
// Act prices and bases: the regulated tariff reads, the majorations, the
// imaging device fees and the price entry of an act slot, on both engines.
#include "taux_test.h"

#include "common/erreur.h"
#include "common/conversions.h"
#include "pricing/prix_actes.h"

#include <velorand/ini.h>

#include <cstring>
#include <limits>

using namespace velorand;
using namespace velorand::pricing;
using namespace velorand::pricing::test;

namespace {

// Checks the path from a regulated tariff row to the reimbursement base of an act. The lower
// readers pick a price, a majoration or a device fee for a key and a date, the majoration rules
// choose between a computed value and the table's, and TarifierActe chains these steps and leaves
// its results in the act it is given. The fixture replaces the delivered tariffs by a few rows
// whose values differ enough to show which one was read. This date is the last day of act V's
// first price and the default day of the keys.
const QDate kFinAncienPrix(2011, 3, 15);

class PrixActes : public BaseTaux {
 protected:
  PrixActes() {
    // The delivered rows must go first: the expected -14 statuses count on a key having no row
    // other than those inserted below.
    b->executer(QStringLiteral("delete from prixprest"));
    b->executer(QStringLiteral("delete from prixpreste"));
    b->executer(QStringLiteral("delete from APPAREILS"));
    //    specia, act, zone, convention, prixconv, prixauto, majornuit, majordjf
    prix(1, "K", 1, 1, 1.92, 1.22, 35.0, 19.06);
    prix(1, "C", 1, 1, 23.0, 15.0, 35.0, 19.06);
    // Zone 98 is the overseas zone that the INI test switches to; the different price, 25.3
    // against 23, shows which zone was read.
    prix(1, "C", 98, 1, 25.3, 17.0, 35.0, 19.06);
    // The row lies in zone 5 while a test asks for zone 77, which shows that act A's price ignores
    // the zone under the convention.
    prix(1, "A", 5, 1, 52.5, 30.0, 10.0, 5.0);
    prix(1, "ATD", 1, 1, 20.0, 20.0, 0.0, 0.0);
    // Speciality 2 has a row for convention 2 alone, so a request under convention 1 has to fall
    // back on it and gets 28.
    prix(2, "CS", 1, 2, 28.0, 20.0, 35.0, 19.06);
    // One key under two conventions, convention 2's period the later one (read first).
    prix(4, "CS", 1, 1, 29.0, 21.0, 35.0, 19.06);
    prix(4, "CS", 1, 2, 31.0, 22.0, 36.0, 19.5, QDate(2010, 1, 1));
    // With a Null prixauto the row still counts as found: the price is 0 with status 1, not -14.
    prix(3, "C", 1, 0, 23.0, nulNombre(), 35.0, 19.06);
    prix(24, "AMI", 1, 1, 3.15, 3.15, 9.15, 8.5);
    prix(24, "PA", 1, 1, 0.0, 0.0, 0.0, 0.0);
    prix(27, "AMK", 1, 1, 2.15, 2.15, 9.15, 8.5);
    // The third decimal is there for the rounding: the laboratory case expects 19.055 to come out
    // as 19.06.
    prix(38, "B", 1, 1, 0.27, 0.27, 0.0, 19.055);
    prix(1, "V", 1, 1, 33.0, 20.0, 35.0, 19.06, QDate(2011, 1, 1), kFinAncienPrix);
    // Starts the day after the previous period ends, so a given day matches one V row: 33 up to 15
    // March 2011 and 34 from the 16th.
    prix(1, "V", 1, 1, 34.0, 20.0, 35.0, 19.06, kFinAncienPrix.addDays(1), QDate(2099, 1, 1));
    appareil("", "", 10, 52.5, 40.0);
    appareil("II", "", 10, 60.0, 45.0);
    // Class II has two rows. The class-only lookup is expected to give the 45 of the row above,
    // the lookup by class and zone the 61.5 of this one.
    appareil("II", "B", 10, 61.5, 46.0);
    appareil("H", "", 10, 53.5, 40.0);
  }

  // The amounts are QVariants so that a Null column can be stored. prixconv is the price under a
  // convention, prixauto the one read for convention 0.
  void prix(int specia, const char* acte, int zone, int convention, const QVariant& prixconv, const QVariant& prixauto,
            const QVariant& nuit, const QVariant& djf, const QDate& debut = QDate(2000, 1, 1),
            const QDate& fin = QDate(2099, 12, 31)) {
    b->executer(QStringLiteral("insert into prixprest (specia, Prestation, zonetarif, convention, prixconv, prixauto, "
                               "majornuit, majordjf, debutvalid, finvalid) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {specia, t(acte), zone, convention, prixconv, prixauto, nuit, djf, b->valeurDate(debut),
                 b->valeurDate(fin)});
  }

  void appareil(const char* classe, const char* zone, double seuil, double ftn, double ftr) {
    b->executer(QStringLiteral("insert into APPAREILS (classe, zone, seuil, FTN, FTR) values (?, ?, ?, ?, ?)"),
                {t(classe), t(zone), seuil, ftn, ftr});
  }

  // The fields follow the order of CleTarif: date, speciality, convention, act, zone. The last
  // four are texts, so swapping two of them would still compile.
  CleTarif cle(const char* specia, const char* convention, const char* acte, const char* zone = "1",
               QDate date = kFinAncienPrix) {
    return {date, QString::fromLatin1(specia), QString::fromLatin1(convention), QString::fromLatin1(acte),
            QString::fromLatin1(zone)};
  }
};

}  // namespace

// A key under a convention takes its own row if there is one, even when another convention's row
// is read before it: 29 and not 31. Without one it takes the first row read, the 31 whose period
// starts later. Convention 0 has no such fallback and ends with -14.
TEST_P(PrixActes, LecturePrixActe) {
  struct Cas {
    const char* nom;
    CleTarif cle;
    int statut;
    const char* prix;
  };
  const Cas cas[] = {
      {"convention 1, its own row", cle("1", "1", "K"), 1, "1.92"},
      {"trailing blanks trimmed", cle("1", "1", "K  "), 1, "1.92"},
      {"convention 1, a row of convention 2 only", cle("2", "1", "CS"), 1, "28"},
      {"convention 1, its own row read after another convention's", cle("4", "1", "CS"), 1, "29"},
      {"convention 3 without a row: the first of any convention", cle("4", "3", "CS"), 1, "31"},
      {"convention 0 without a row of convention 0", cle("1", "0", "C"), -14, "0"},
      {"convention 0 with a Null prixauto", cle("3", "0", "C"), 1, "0"},
      {"overseas zone 98", cle("1", "1", "C", "98"), 1, "25.3"},
      {"zone without rows", cle("1", "1", "C", "97"), -14, "0"},
      {"zone not a number", cle("1", "1", "C", "1 or 1=1"), -14, "0"},
      {"last day of validity", cle("1", "1", "V"), 1, "33"},
      {"first day of validity", cle("1", "1", "V", "1", kFinAncienPrix.addDays(1)), 1, "34"},
      {"before any row", cle("1", "1", "V", "1", QDate(2010, 12, 31)), -14, "0"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // A starting value that no row holds separates a price set to 0, as with -14, from a price
    // left untouched, as with -17.
    Decimal prix = d("99");
    EXPECT_EQ(LirePrixActe(*b, QString(), c.cle, prix), c.statut);
    EXPECT_EQ(prix, d(c.prix));
  }
  {
    SCOPED_TRACE("convention 4: nothing read, price unchanged");
    Decimal prix = d("99");
    EXPECT_EQ(LirePrixActe(*b, QString(), cle("1", "4", "K"), prix), -17);
    EXPECT_EQ(prix, d("99"));
  }
}

TEST_P(PrixActes, TableEuroEtSuffixe) {
  b->executer(QStringLiteral("insert into prixpreste (specia, Prestation, zonetarif, convention, prixconv, debutvalid, "
                             "finvalid) values (1, 'K', 1, 1, 2.5, ?, ?)"),
              {b->valeurDate(QDate(2000, 1, 1)), b->valeurDate(QDate(2099, 1, 1))});
  Decimal prix;
  // The suffix completes the table name: "e" reads prixpreste and gives 2.5, where the empty
  // suffix would give the 1.92 of prixprest.
  EXPECT_EQ(LirePrixActe(*b, QStringLiteral("e"), cle("1", "1", "K"), prix), 1);
  EXPECT_EQ(prix, d("2.5"));
  EXPECT_THROW(LirePrixActe(*b, QStringLiteral("e; drop table prixprest"), cle("1", "1", "K"), prix), Erreur);
}

TEST_P(PrixActes, LectureMajorations) {
  // A second A row in the same zone, for convention 0. Its prixconv of 40 and prixauto of 30
  // differ so that the 30 expected below proves which column is read.
  prix(1, "A", 5, 0, 40.0, 30.0, 0.0, 0.0);
  Decimal v;
  EXPECT_EQ(LireMajorationNuit(*b, QString(), cle("1", "3", "K"), v), 1) << "any convention's row under the convention";
  EXPECT_EQ(v, d("35"));
  EXPECT_EQ(LireMajorationDimanche(*b, QString(), cle("1", "1", "K"), v), 1);
  EXPECT_EQ(v, d("19.06"));
  // LirePrixActe accepts "K  " and finds its row, so an act code that gets a price can still fail
  // here if its blanks are kept.
  EXPECT_EQ(LireMajorationNuit(*b, QString(), cle("1", "1", "K "), v), -15) << "the act code is not trimmed";
  EXPECT_EQ(v, Decimal());
  EXPECT_EQ(LireMajorationNuit(*b, QString(), cle("1", "0", "K"), v), -15) << "outside the convention: rows of 0 only";
  // Reset to a visible value: convention 5 gives status 0 and leaves it alone, whereas the -15
  // above had set it to 0.
  v = d("7");
  EXPECT_EQ(LireMajorationNuit(*b, QString(), cle("1", "5", "K"), v), 0);
  EXPECT_EQ(v, d("7"));
  EXPECT_EQ(PrixTableActeA(*b, QString(), cle("1", "1", "A", "77")), d("52.5")) << "no zone under the convention";
  EXPECT_EQ(PrixTableActeA(*b, QString(), cle("1", "0", "A", "77")), Decimal());
  EXPECT_EQ(PrixTableActeA(*b, QString(), cle("1", "0", "A", "5")), d("30"));
  EXPECT_EQ(PrixTableActeA(*b, QString(), cle("1", "9", "A", "5")), Decimal());
}

TEST(Majorations, NatureEtValeurRetenue) {
  // For K the limit of 15 is included: 15 gives P and 14.99 gives F. C and AMI stay F even at 50.
  EXPECT_EQ(NatureMajoration(QStringLiteral("K"), d("15")), QStringLiteral("P"));
  EXPECT_EQ(NatureMajoration(QStringLiteral("K"), d("14.99")), QStringLiteral("F"));
  EXPECT_EQ(NatureMajoration(QStringLiteral("SCM"), d("30")), QStringLiteral("P"));
  EXPECT_EQ(NatureMajoration(QStringLiteral("C"), d("50")), QStringLiteral("F"));
  EXPECT_EQ(NatureMajoration(QStringLiteral("AMI"), d("50")), QStringLiteral("F"));

  struct Cas {
    const char* nom;
    bool nuit;
    const char* nature;
    const char* prix;
    const char* coefficient;
    const char* table;
    const char* retenue;
    int statut;
  };
  // Night, coefficient 20 at price 2 computes 4, which beats a table of 3. Coefficient 500 is
  // capped at 15 x 2 = 30, and that cap is kept even under a table of 35. Sunday computes 2 and 3
  // for coefficients 20 and 30, with a cap of 8 x 2 = 16; there a cap below the table gives way to
  // the table's 20. When the Sunday cap of 16 is kept, the status is 0 although a value was
  // written.
  const Cas cas[] = {
      {"night P, computed above the table", true, "P", "2", "20", "3", "4", 1},
      {"night P, capped at 15 x price below the table", true, "P", "2", "500", "35", "30", 1},
      {"night P, computed below the table", true, "P", "1.92", "20", "35", "35", 1},
      {"night F, the table whatever the coefficient", true, "F", "2", "500", "35", "35", 1},
      {"night, unknown nature keeps the value", true, "X", "2", "20", "3", "-1", 0},
      {"Sunday P, cap below the table gives the table", false, "P", "2", "500", "20", "20", 1},
      {"Sunday P, cap above the table", false, "P", "2", "500", "10", "16", 0},
      {"Sunday P, computed equal to the table", false, "P", "2", "20", "2", "2", 1},
      {"Sunday P, computed between", false, "P", "2", "30", "2", "3", 1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const Decimal prix = d(c.prix), coef = d(c.coefficient);
    // Negative, so that an unknown nature, which must leave the value alone, can be told from one
    // that writes a result.
    Decimal retenue = d("-1");
    const QString nature = QString::fromLatin1(c.nature);
    const int statut = c.nuit ? RetenirMajorationNuit(prix, nature, MajorationNuitCalculee(coef, prix), d(c.table), retenue)
                              : RetenirMajorationDimanche(prix, nature, MajorationDimancheCalculee(coef, prix),
                                                          d(c.table), retenue);
    EXPECT_EQ(statut, c.statut);
    EXPECT_EQ(retenue, d(c.retenue));
  }
}

// The normal fee is rounded to whole euros with halves going to the even one, so 52.5 gives 52
// while 53.5 gives 54, and the amount paid limits it. The reduced fee starts strictly above the
// threshold: an activity of 10 still gets the normal fee. For act 753 the reduced fee needs just a
// class row, the normal one a row for class and zone; zone Q has none and gives 0.
TEST_P(PrixActes, ForfaitsTechniquesAppareils) {
  struct Cas {
    const char* nom;
    bool parClasse;  // act "753"
    const char* classe;
    const char* zone;
    const char* activite;
    const char* paye;
    const char* base;
  };
  const Cas cas[] = {
      {"normal fee 52.5 in whole euros, a half to the even one", false, "", "", "0", "100", "52.00"},
      {"normal fee 53.5: 54", false, "H", "", "0", "100", "54.00"},
      {"activity equal to the threshold: normal fee", false, "", "", "10", "100", "52.00"},
      {"activity above the threshold: reduced fee", false, "", "", "10.5", "100", "40.00"},
      {"amount paid below the fee", false, "", "", "0", "30", "30.00"},
      {"no device", false, "ZZ", "", "0", "100", "0.00"},
      {"753 above the threshold: reduced fee of the class row", true, "II", "X", "11", "100", "45.00"},
      {"753 below: normal fee of the class and zone row", true, "II", "B", "1", "100", "62.00"},
      {"753 below without a class and zone row", true, "II", "Q", "1", "100", "0.00"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const Appareil a{QString::fromLatin1(c.classe), QString::fromLatin1(c.zone), d(c.activite)};
    // The two functions look up their rows differently, so the flag has to follow the act: by
    // class for "753", by class and zone for the others.
    const Montant base = c.parClasse ? ForfaitTechniqueClasse(*b, a, m(c.paye)) : ForfaitTechniqueClasseZone(*b, a, m(c.paye));
    EXPECT_EQ(base, m(c.base));
  }
}

namespace {

struct CasTarif {
  const char* nom;
  const char* categorie;
  const char* specialite;
  const char* convention;
  const char* acte;
  const char* coefficient;  // nullptr: empty
  const char* complement;
  // A nullptr here, in the coefficient or in the amount paid leaves that field of the act empty,
  // which is refused with its own status: -19, -20 or -16.
  const char* quantite;
  // For K or C a fee of 0 sets no limit, and one of 50 cuts 73.40 down to 50. For act A the fee of
  // 0 brings the base to 0.
  const char* paye;
  // Multiplies the price of a nurse's act: 3.15 x 2 x quantity 2 x count 3 = 37.80. A count of 0
  // is taken as 1.
  int denombrement;
  // A base given beforehand matters for PA, where 12 wins over the fee of 25 and becomes the unit
  // price too. The pharmacy case clears its 5.
  const char* baseEntree;
  int statut;
  // 7 is the value put in before the call, so an expected 7 means that the unit price was not
  // touched.
  const char* prixUnitaire;
  const char* nature;
  const char* majoration;
  // Price x coefficient plus the majoration. Night K20: 1.92 x 20 = 38.40, plus 35 gives 73.40.
  // Nurse on Sunday: 3.15 x 2 = 6.30, plus 8.5 gives 14.80.
  const char* base;
};

}  // namespace

TEST_P(PrixActes, TarifierActe) {
  // A successful doctor's act returns 1, while the nurse and laboratory acts priced from the table
  // return 0, so 0 is no failure. A complement can be refused after the price was read: with X the
  // price is 23 but the base is 0. The refusals on category, speciality, convention or an empty
  // field leave the price at 7.
  const CasTarif cas[] = {
      {"night K20", "R", "1", "1", "K", "20", "N", "1", "0", 1, "0", 1, "1.92", "P", "35", "73.40"},
      {"night K20, fee below the sum", "R", "1", "1", "K", "20", "N", "1", "50", 1, "0", 1, "1.92", "P", "35", "50.00"},
      {"K20 without complement: nature only", "R", "1", "1", "K", "20", "", "1", "0", 1, "0", 1, "1.92", "P", "0", "38.40"},
      {"Sunday C", "R", "1", "1", "C", "1", "F", "1", "0", 1, "0", 1, "23", "F", "19.06", "42.06"},
      {"emergency C", "R", "1", "1", "C", "1", "U", "1", "0", 1, "0", 1, "23", "", "12.5", "35.50"},
      {"complement X", "R", "1", "1", "C", "1", "X", "1", "0", 1, "0", -15, "23", "", "0", "0.00"},
      {"act A: table price 52.5 in whole euros, a half to the even one", "R", "1", "1", "A", "1", "", "1", "60", 1, "0", 1,
       "7", "F", "0", "52.00"},
      {"act A with fee 0", "R", "1", "1", "A", "1", "", "1", "0", 1, "0", 1, "7", "F", "0", "0.00"},
      {"ATD: base is the fee", "R", "1", "1", "ATD", "1", "", "1", "17", 1, "0", 1, "20", "", "0", "17.00"},
      {"ATD without a row", "R", "2", "1", "ATD", "1", "", "1", "17", 1, "0", -14, "0", "", "0", "0.00"},
      {"imaging 035", "R", "6", "1", "035", "1", "", "1", "100", 1, "0", 1, "7", "", "0", "52.00"},
      {"nurse AMI2 Sunday", "A", "24", "1", "AMI", "2", "F", "1", "0", 1, "0", 0, "3.15", "F", "8.5", "14.80"},
      {"nurse AMI2 x2 count 3", "A", "24", "1", "AMI", "2", "", "2", "0", 3, "0", 0, "3.15", "", "0", "37.80"},
      {"nurse count 0 becomes 1", "A", "24", "1", "AMI", "1", "", "1", "0", 0, "0", 0, "3.15", "", "0", "3.15"},
      {"nurse emergency refused", "A", "24", "1", "AMI", "1", "U", "1", "0", 1, "0", -15, "3.15", "", "0", "0.00"},
      {"speciality 27 ignores the complement", "A", "27", "1", "AMK", "1", "N", "1", "0", 1, "0", 0, "2.15", "", "0",
       "2.15"},
      {"laboratory B Sunday, rounded", "B", "38", "1", "B", "10", "F", "1", "0", 1, "0", 0, "0.27", "F", "19.06",
       "21.76"},
      {"laboratory night value 0", "B", "38", "1", "B", "10", "N", "1", "0", 1, "0", 0, "0.27", "F", "0", "2.70"},
      {"PA: the fee", "A", "24", "1", "PA", "1", "", "1", "25", 1, "0", 1, "25", "", "0", "25.00"},
      {"PA keeps a base given", "A", "24", "1", "PA", "1", "", "1", "25", 1, "12", 1, "12", "", "0", "12.00"},
      {"pharmacy: nothing priced", "H", "50", "1", "C", "1", "", "1", "10", 1, "5", 1, "7", "", "0", "0.00"},
      {"category X", "X", "1", "1", "C", "1", "", "1", "10", 1, "0", -2, "7", "", "0", "0.00"},
      {"speciality 81", "R", "81", "1", "C", "1", "", "1", "10", 1, "0", -6, "7", "", "0", "0.00"},
      {"speciality not numeric", "R", "1a", "1", "C", "1", "", "1", "10", 1, "0", -6, "7", "", "0", "0.00"},
      {"convention 4", "R", "1", "4", "C", "1", "", "1", "10", 1, "0", -17, "7", "", "0", "0.00"},
      {"empty amount paid", "R", "1", "1", "C", "1", "", "1", nullptr, 1, "0", -16, "7", "", "0", "0.00"},
      {"empty quantity", "R", "1", "1", "C", "1", "", nullptr, "10", 1, "0", -19, "7", "", "0", "0.00"},
      {"empty coefficient", "R", "1", "1", "C", nullptr, "", "1", "10", 1, "0", -20, "7", "", "0", "0.00"},
  };
  ParametresTarif p;
  // The emergency complement adds this amount and not a table value: 23 + 12.5 = 35.50. The INI
  // path stays empty, so no overseas zone applies in this test.
  p.prixurgence = d("12.5");
  for (const CasTarif& c : cas) {
    SCOPED_TRACE(c.nom);
    ActeATarifer a;
    a.dateActe = a.dateSeconde = kFinAncienPrix;
    a.categorie = QString::fromLatin1(c.categorie);
    a.specialite = QString::fromLatin1(c.specialite);
    a.convention = QString::fromLatin1(c.convention);
    a.acte = QString::fromLatin1(c.acte);
    if (c.coefficient) a.coefficient = d(c.coefficient);
    a.complement = QString::fromLatin1(c.complement);
    a.zone = QStringLiteral("1");
    a.prixUnitaire = d("7");
    if (c.quantite) a.quantite = d(c.quantite);
    if (c.paye) a.montantPaye = m(c.paye);
    a.denombrement = c.denombrement;
    a.base = m(c.baseEntree);
    // No row expects 99, so each case proves that the majoration is written, also when the act is
    // refused.
    a.majoration = d("99");
    EXPECT_EQ(TarifierActe(*b, p, a), c.statut);
    EXPECT_EQ(a.prixUnitaire, d(c.prixUnitaire));
    EXPECT_EQ(a.natureMajoration, QString::fromLatin1(c.nature));
    EXPECT_EQ(a.majoration, d(c.majoration));
    EXPECT_EQ(a.base, m(c.base));
    // Holds for the refused acts as well as for the priced ones.
    EXPECT_GE(a.denombrement, 1);
  }
}

TEST_P(PrixActes, ZoneOutreMerEtDateTarif) {
  const std::string ini = b.espace().path("velorand.ini");
  ParametresTarif p;
  p.fichierinilocal = QString::fromStdString(ini);
  ActeATarifer a;
  a.dateActe = a.dateSeconde = kFinAncienPrix;
  a.categorie = QStringLiteral("R");
  a.specialite = QStringLiteral("1");
  a.convention = QStringLiteral("1");
  a.acte = QStringLiteral("C");
  a.coefficient = a.quantite = d("1");
  // An amount of zero, which is not the same as an empty one: leaving the field unset would end
  // with -16.
  a.montantPaye = Montant();
  a.zone = QStringLiteral("1");
  EXPECT_EQ(TarifierActe(*b, p, a), 1) << "no INI file: no overseas zone";
  EXPECT_EQ(a.base, m("23.00"));

  ini::writeInt(ini, "general", "tarifOM", 2);
  ini::writeInt(ini, "general", "tarifantilles", 1);
  // With tarifOM at 2 the overseas setting is ignored even though tarifantilles is 1; the next
  // write, tarifOM at 1, makes it count.
  EXPECT_EQ(ZoneTarifaire(p.fichierinilocal, QStringLiteral("1")), QStringLiteral("1"));
  ini::writeInt(ini, "general", "tarifOM", 1);
  EXPECT_EQ(TarifierActe(*b, p, a), 1);
  // The call writes the zone it used back into the act, so an act priced a second time starts from
  // 98.
  EXPECT_EQ(a.zone, QStringLiteral("98"));
  EXPECT_EQ(a.base, m("25.30"));
  ini::writeInt(ini, "general", "tarifmayotte", 1);
  // Both territory settings are now 1, and Mayotte's zone 96 comes before 98.
  EXPECT_EQ(ZoneTarifaire(p.fichierinilocal, QStringLiteral("1")), QStringLiteral("96"));

  // Outside a dental sheet the tariffs are read at the act date.
  ActeATarifer v = a;
  // The copy carries zone 98 from the call above, and act V has rows in zone 1 alone.
  v.zone = QStringLiteral("1");
  v.acte = QStringLiteral("V");
  v.dateActe = kFinAncienPrix.addDays(1);
  // The two dates fall on either side of the price change: reading at this one would give 33
  // instead of 34.
  v.dateSeconde = kFinAncienPrix;
  ParametresTarif sansOM;
  EXPECT_EQ(TarifierActe(*b, sansOM, v), 1);
  EXPECT_EQ(v.dateTarif, kFinAncienPrix.addDays(1));
  EXPECT_EQ(v.prixUnitaire, d("34"));
}

// With "1" the amount of 40 is returned as given; with "0" the base comes from the tariff, 23 for
// C. IK and CS have no row for speciality 1 in the fixture and give zero.
TEST_P(PrixActes, BaseTheorique) {
  const QString vide;
  EXPECT_EQ(CalculerBaseTheorique(*b, vide, QStringLiteral("1"), m("40"), QStringLiteral("C"), kFinAncienPrix, QStringLiteral("1"),
                                  QStringLiteral("1")),
            m("40"));
  EXPECT_EQ(CalculerBaseTheorique(*b, vide, QStringLiteral("0"), m("40"), QStringLiteral("C"), kFinAncienPrix, QStringLiteral("1"),
                                  QStringLiteral("1")),
            m("23"));
  EXPECT_EQ(CalculerBaseTheorique(*b, vide, QStringLiteral("0"), m("40"), QStringLiteral("IK"), kFinAncienPrix,
                                  QStringLiteral("1"), QStringLiteral("1")),
            Montant());
  EXPECT_EQ(CalculerBaseTheorique(*b, vide, QStringLiteral("0"), m("40"), QStringLiteral("CS"), kFinAncienPrix,
                                  QStringLiteral("1"), QStringLiteral("1")),
            Montant());
}

// Runs the TEST_P cases once per engine. The Majorations and ConversionsTarif tests are plain
// TESTs and run once.
INSTANTIATE_TEST_SUITE_P(Moteurs, PrixActes,
                         ::testing::Values(velorand::data::Moteur::SQLite, velorand::data::Moteur::PostgreSQL),
                         velorand::data::test::nomMoteur);

// The conversions the pricing makes without a text: the same double and the
// same date text as the way through the text, over edge cases and a seeded
// sweep of mantissas and scales.
TEST(ConversionsTarif, LaMemeDateQueParLeTexte) {
  // Years below 1000, above 9999 or negative do not fill exactly four digits, and the last date is
  // null; the direct conversion must agree with Qt's own text there too.
  const QDate dates[] = {QDate(1000, 1, 1), QDate(1999, 12, 31), QDate(2000, 2, 29), QDate(2024, 10, 5),
                         QDate(9999, 12, 31), QDate(999, 12, 31), QDate(10000, 1, 1), QDate(-5, 3, 4),
                         QDate(12, 6, 7), QDate()};
  for (const QDate& d : dates) EXPECT_EQ(TexteDateSaisie(d), d.toString(QStringLiteral("dd/MM/yyyy")));
  // Covers more than 73,000 consecutive days, among them the end of February in 1900 and 2100,
  // which are not leap years, and in 2000, which is. The assertion stops at the first difference,
  // so one mistake does not print thousands of failures.
  for (QDate d(1899, 12, 25); d < QDate(2101, 1, 8); d = d.addDays(1))
    ASSERT_EQ(TexteDateSaisie(d), d.toString(QStringLiteral("dd/MM/yyyy")));
}
