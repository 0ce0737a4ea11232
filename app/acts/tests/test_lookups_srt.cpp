// The lookups of the CCAM reference as a table, through the service library
// and the SRT stand-in loaded by name, on a small reference of the test's
// own: each row gives the answer and the messages shown (scripted boxes) or
// only kept and logged.
#include "acts/lookups_srt.h"

#include "acts/tests/referentiel_test.h"

#include <functional>

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

// Turns a yes or no into text, so that rows answering a flag, an amount or a label can all be
// compared as one QString.
QString b(bool v) { return v ? QStringLiteral("vrai") : QStringLiteral("faux"); }
// Gives the amount with a point and two decimals, so 1283 cents read "12.83" and zero reads
// "0.00".
QString m(Montant v) { return v.texte(); }

// Loads the small reference before each test, because one of the tests changes a price in it.
class RecherchesSrt : public AvecReferentielCCAM {
 protected:
  void SetUp() override {
    AvecReferentielCCAM::SetUp();
    Referentiel(kReferentielTest);
  }
  const QDate date{2025, 6, 1};
};

// One row of the table: a question, the text it must answer and the traces it may leave. A generic
// lambda converts to the std::function, so each row calls its own lookup with its own arguments
// while the loop sees a single signature.
struct Cas {
  const char* nom;
  std::function<QString(ContexteApplication&, const QDate&)> question;
  const char* reponse;
  // Boxes shown and message kept are separate results: an unknown activity only leaves a message
  // (0, true), while the absent TB15-2 also shows a box (1, true).
  int boitesMontrees;
  bool journalise;
};

TEST_F(RecherchesSrt, TableDesRecherches) {
  const Cas cas[] = {
      {"existe en vigueur", [](auto& c, auto& d) { return b(CCAM_ActeExisteSRT(c, d, QStringLiteral("AAAA001"))); }, "vrai", 0, false},
      {"existe avant son debut", [](auto& c, auto& d) { return b(CCAM_ActeExisteSRT(c, d, QStringLiteral("BBBB002"))); }, "faux", 0, false},
      {"existe apres sa fin (D003)", [](auto& c, auto& d) { return b(CCAM_ActeExisteSRT(c, d, QStringLiteral("CCCC003"))); }, "faux", 0, false},
      {"existe inconnu (9001)", [](auto& c, auto& d) { return b(CCAM_ActeExisteSRT(c, d, QStringLiteral("ZZZZ999"))); }, "faux", 0, false},
      {"prix sans 3130",
       [](auto& c, auto& d) {
         // Starts at true so that "faux" in the answer proves the lookup wrote the flag instead of
         // leaving it alone.
         bool modifie = true;
         const Montant p = CCAM_PrixUnitaireSRT(c, QStringLiteral("AAAA001"), QStringLiteral("1"), QStringLiteral("0"), d, modifie);
         return m(p) + u' ' + b(modifie);
       },
       "12.83 faux", 0, false},
      {"prix sans valeur",
       [](auto& c, auto& d) {
         // An act without a price is no failure: the amount is zero, the flag is still written and
         // nothing is logged.
         bool modifie = true;
         const Montant p = CCAM_PrixUnitaireSRT(c, QStringLiteral("EEEE005"), QStringLiteral("1"), QStringLiteral("0"), d, modifie);
         return m(p) + u' ' + b(modifie);
       },
       "0.00 faux", 0, false},
      {"libelle court", [](auto& c, auto&) { return CCAM_LibelleSRT(c, false, QStringLiteral("AAAA001")); }, "Court A", 0, false},
      {"libelle long", [](auto& c, auto&) { return CCAM_LibelleSRT(c, true, QStringLiteral("AAAA001")); }, "Long A", 0, false},
      {"libelle inconnu", [](auto& c, auto&) { return CCAM_LibelleSRT(c, true, QStringLiteral("ZZZZ999")); }, "", 0, false},
      {"regroupement", [](auto& c, auto& d) { return CCAM_CodeRegroupementSRT(c, QStringLiteral("DDDD004"), QStringLiteral("1"), d); }, "TDS", 0, false},
      {"supplement", [](auto& c, auto& d) { return m(CCAM_SupplementCabinetSRT(c, QStringLiteral("DDDD004"), QStringLiteral("1"), QStringLiteral("0"), d)); }, "15.00", 0, false},
      {"supplement type 3",
       [](auto& c, auto& d) {
         // One cent is a marker that no expected answer contains, so "15.00" can only come from
         // the lookup.
         Montant s = Montant::DepuisCentimes(1);
         const bool r = CCAM_SupplementCabinetApplicable(c, QStringLiteral("DDDD004"), QStringLiteral("1"), QStringLiteral("0"), d, s);
         return b(r) + u' ' + m(s);
       },
       "vrai 15.00", 0, false},
      {"supplement type 3 a zero",
       [](auto& c, auto& d) {
         // The return value tells whether a supplement applies and not whether it is worth
         // something: a zero amount still answers true, which a caller testing the amount alone
         // would miss.
         Montant s = Montant::DepuisCentimes(1);
         const bool r = CCAM_SupplementCabinetApplicable(c, QStringLiteral("FFFF006"), QStringLiteral("1"), QStringLiteral("0"), d, s);
         return b(r) + u' ' + m(s);
       },
       "vrai 0.00", 0, false},
      {"supplement autre type",
       [](auto& c, auto& d) {
         // For an act of another type the amount is reset too: the marker of 0.01 must come back
         // as 0.00 along with the false answer.
         Montant s = Montant::DepuisCentimes(1);
         const bool r = CCAM_SupplementCabinetApplicable(c, QStringLiteral("AAAA001"), QStringLiteral("1"), QStringLiteral("0"), d, s);
         return b(r) + u' ' + m(s);
       },
       "faux 0.00", 0, false},
      {"activite vide", [](auto& c, auto& d) { return b(CCAM_ActivitesActe(c, d, QString(), QStringLiteral("ZZZZ999"))); }, "vrai", 0, false},
      {"activite de deux caracteres", [](auto& c, auto& d) { return b(CCAM_ActivitesActe(c, d, QStringLiteral("14"), QStringLiteral("DDDD004"))); }, "faux", 0, false},
      {"activite entre blancs", [](auto& c, auto& d) { return b(CCAM_ActivitesActe(c, d, QStringLiteral(" 4 "), QStringLiteral("DDDD004"))); }, "vrai", 0, false},
      {"activite absente", [](auto& c, auto& d) { return b(CCAM_ActivitesActe(c, d, QStringLiteral("2"), QStringLiteral("DDDD004"))); }, "faux", 0, false},
      {"activite d'un acte inconnu", [](auto& c, auto& d) { return b(CCAM_ActivitesActe(c, d, QStringLiteral("1"), QStringLiteral("ZZZZ999"))); }, "faux", 0, true},
      {"phase 0 de 2", [](auto& c, auto& d) { return b(CCAM_PhasesActe(c, d, QStringLiteral("0"), QStringLiteral("AAAA001"), QStringLiteral("1"))); }, "vrai", 0, false},
      {"phase 2 de 2", [](auto& c, auto& d) { return b(CCAM_PhasesActe(c, d, QStringLiteral("2"), QStringLiteral("AAAA001"), QStringLiteral("1"))); }, "faux", 0, false},
      {"phase 9 de 10", [](auto& c, auto& d) { return b(CCAM_PhasesActe(c, d, QStringLiteral("9"), QStringLiteral("DDDD004"), QStringLiteral("1"))); }, "vrai", 0, false},
      {"phase 0 de 0", [](auto& c, auto& d) { return b(CCAM_PhasesActe(c, d, QStringLiteral("0"), QStringLiteral("EEEE005"), QStringLiteral("1"))); }, "faux", 0, false},
      {"phase vide", [](auto& c, auto& d) { return b(CCAM_PhasesActe(c, d, QString(), QStringLiteral("ZZZZ999"), QStringLiteral("1"))); }, "vrai", 0, false},
      {"phase longue", [](auto& c, auto& d) { return b(CCAM_PhasesActe(c, d, QStringLiteral("10"), QStringLiteral("DDDD004"), QStringLiteral("1"))); }, "faux", 0, false},
      {"modificateurs compatibles",
       [](auto& c, auto& d) {
         // Both modifiers are passed as variables because the function strips their blanks in
         // place: "F " and " Z" come back as "F" and "Z". The texts are appended after the call
         // has returned, since its result is the left end of the concatenation, so the brackets
         // show the stripped values.
         QString a = QStringLiteral("F "), z = QStringLiteral(" Z");
         return b(CCAM_ModificateursCompatibles(c, a, z, d)) + u'[' + a + z + u']';
       },
       "vrai[FZ]", 0, false},
      {"modificateur blanc",
       [](auto& c, auto& d) {
         // A blank modifier is compatible with the other one and comes back empty, which leaves F
         // alone between the brackets.
         QString a = QStringLiteral(" "), f = QStringLiteral(" F ");
         return b(CCAM_ModificateursCompatibles(c, a, f, d)) + u'[' + a + f + u']';
       },
       "vrai[F]", 0, false},
      {"modificateurs incompatibles",
       [](auto& c, auto& d) {
         QString f = QStringLiteral("F"), u = QStringLiteral("U");
         return b(CCAM_ModificateursCompatibles(c, f, u, d));
       },
       "faux", 0, false},
      {"tarifant par forfait", [](auto& c, auto& d) { return b(CCAM_ModificateurTarifant(c, d, QStringLiteral("F"))); }, "vrai", 0, false},
      {"tarifant par coefficient", [](auto& c, auto& d) { return b(CCAM_ModificateurTarifant(c, d, QStringLiteral("Z"))); }, "vrai", 0, false},
      {"non tarifant", [](auto& c, auto& d) { return b(CCAM_ModificateurTarifant(c, d, QStringLiteral("X"))); }, "faux", 0, false},
      {"tarifant inconnu", [](auto& c, auto& d) { return b(CCAM_ModificateurTarifant(c, d, QStringLiteral("Q"))); }, "faux", 0, true},
      {"regroupement vide", [](auto& c, auto& d) { return b(CCAM_CodesRegroupement(c, QString(), d)); }, "vrai", 0, false},
      {"regroupement connu", [](auto& c, auto& d) { return b(CCAM_CodesRegroupement(c, QStringLiteral(" ADE"), d)); }, "vrai", 0, false},
      {"regroupement inconnu", [](auto& c, auto& d) { return b(CCAM_CodesRegroupement(c, QStringLiteral("ZZZ"), d)); }, "faux", 0, false},
      {"association vide", [](auto& c, auto& d) { return b(CCAM_ListeTB022(c, QString(), d)); }, "vrai", 0, false},
      {"association connue", [](auto& c, auto& d) { return b(CCAM_ListeTB022(c, QStringLiteral("2"), d)); }, "vrai", 0, false},
      {"association inconnue", [](auto& c, auto& d) { return b(CCAM_ListeTB022(c, QStringLiteral("9"), d)); }, "faux", 0, false},
      // No TB15-2 in this reference: the failure is shown.
      {"nombre de modificateurs absent", [](auto& c, auto& d) { return QString::number(CCAM_NombreModificateursSRT(c, d)); }, "0", 1, true},
      {"CCAM-10", [](auto& c, auto&) { return CCAM_ConsulterCCAM10(c, QStringLiteral("AAAA001")); }, "Non pris en charge", 0, false},
      {"CCAM-10 inconnu", [](auto& c, auto&) { return CCAM_ConsulterCCAM10(c, QStringLiteral("ZZZZ999")); }, "", 0, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // Reading the boxes also empties the list, so this call drops leftovers and the count below
    // belongs to this row alone.
    Boites();
    // The last message stays in the context from one question to the next; without this clearing,
    // the row after an unknown activity would seem to have logged something.
    ctx->DernierMessageSV.clear();
    EXPECT_EQ(c.question(*ctx, date), QString::fromUtf8(c.reponse));
    EXPECT_EQ(Boites().size(), c.boitesMontrees);
    EXPECT_EQ(!ctx->DernierMessageSV.isEmpty(), c.journalise) << ctx->DernierMessageSV.toStdString();
  }
}

// A changed price answers a second group 3130, whatever the price.
TEST_F(RecherchesSrt, UnPrixChangePorteSaDate) {
  // A change to the reference is built in the input zone first: open it, add the groups, then
  // apply. Each step must answer 0, and the ASSERT stops the test because the prices below mean
  // nothing without the change.
  ASSERT_EQ(sv_.ORVOSV_SRT_CommencerZoneEntree(), 0);
  // The first group names the act, activity and phase the change is for, the second carries the
  // new price in cents. Each field, the last one included, is closed by the separator.
  for (const QByteArray& g : {QByteArray("003102<#F>AAAA001<#F>1<#F>0<#F>"), QByteArray("003117<#F>1400<#F>")})
    ASSERT_EQ(sv_.ORVOSV_SRT_CompleterZoneEntree(g, static_cast<int>(g.size())), 0);
  // 20250101 is the date of effect: the question for 01/06/2025 sees 1400 cents, the one for
  // 01/06/2024 still sees 1283.
  ASSERT_EQ(sv_.ORVOSV_SRT_ModifierDonnee(QStringLiteral("CCAM-37"), QStringLiteral("20250101")), 0);
  bool modifie = false;
  EXPECT_EQ(CCAM_PrixUnitaireSRT(*ctx, QStringLiteral("AAAA001"), QStringLiteral("1"), QStringLiteral("0"), date, modifie),
            Montant::DepuisCentimes(1400));
  EXPECT_TRUE(modifie);
  // Before the date of effect, the reference's own price without a 3130.
  EXPECT_EQ(CCAM_PrixUnitaireSRT(*ctx, QStringLiteral("AAAA001"), QStringLiteral("1"), QStringLiteral("0"),
                                 QDate(2024, 6, 1), modifie),
            Montant::DepuisCentimes(1283));
  EXPECT_FALSE(modifie);
}

// Blanks around the number are ignored and a fraction of a cent is rounded, 12.5 giving 13. A text
// without a leading number, an empty one or one too large for the type gives zero, whereas "42abc"
// keeps the 42 it starts with.
TEST(CentimesEnMontant, TextesDesCentimes) {
  const struct {
    const char* texte;
    qint64 centimes;
  } cas[] = {{"1283", 1283}, {" 1500 ", 1500}, {"12.5", 13}, {"-250", -250}, {"abc", 0}, {"", 0},
             {"99999999999999999999999", 0}, {"42abc", 42}};
  for (const auto& c : cas)
    EXPECT_EQ(CCAM_CentimesEnMontant(QByteArray(c.texte)), Montant::DepuisCentimes(c.centimes)) << c.texte;
}

}  // namespace
