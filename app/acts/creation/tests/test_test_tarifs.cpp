// test-servers: postgres
// The tariff test tools' dump and copy on SQLite and PostgreSQL.
#include "acts/creation/test_tarifs.h"

#include "acts/personnels/tests/personnels_test.h"
#include "velorand/utf8_qt.h"

#include <QFile>

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;
using velorand::data::Moteur;

namespace {

// Runs against each engine with small, known tables: XQ is priced for specialities 1 and 3 in
// saisie_actesE, while YQ has a label and no price. The act O'K carries a quote to exercise the
// binding of values, and has no row in prestations.
class TestTarifs : public AvecActesPersonnelsMoteurs {
 protected:
  void SetUp() override {
    AvecActesPersonnelsMoteurs::SetUp();
    sql(N("delete from prestations"));
    sql(N("insert into prestations (code, libelle) values ('XQ', 'x')"));
    sql(N("insert into prestations (code, libelle) values ('YQ', 'y')"));
    for (auto [s, acte, prix] : {std::tuple{"1", "XQ", 25.0}, std::tuple{"3", "XQ", 7.5}, std::tuple{"1", "O'K", 2.0}})
      sql(N("insert into saisie_actesE (specialite, acte_saisi, acte, prix_acte, coef_autorise) values (?, ?, ?, ?, 1)"),
          {N(s), N(acte), N(acte), prix});
    // The two XQ tariffs differ by speciality, start date and amount, and share the end date
    // 31/12/3999.
    auto prix = [&](int specia, const QDate& debut, double montant) {
      sql(N("insert into prixprestE (numero, specia, Prestation, zonetarif, convention, prixconv, majornuit, majordjf, "
            "debutvalid, finvalid) values (1, ?, 'XQ', 3, 1, ?, 1.5, 2, ?, ?)"),
          {specia, montant, ctx->bases->valeurDate(debut), ctx->bases->valeurDate(QDate(3999, 12, 31))});
    };
    prix(1, QDate(2020, 1, 1), 25);
    prix(2, QDate(2021, 2, 2), 123.4);
  }
};

// Fixes the padding of the dump: 7.5 becomes 000007,50 on the act line and 123.4 becomes 00123,40
// on a tariff line. YQ, without a price, keeps its bare code line and the blank line after it. O'K
// does not appear, as the codes listed are those of prestations.
TEST_P(TestTarifs, FormatsDuVidage) {
  const QByteArray attendu =
      "XQ  01 000025,00  03 000007,50  \r\n"
      "\r\n"
      "XQ  01/01/2020 01 XQ 03  00025,00 1 01,50 02,00\r\n"
      "02/02/2021 02 XQ 03  00123,40 1 01,50 02,00\r\n"
      "YQ  \r\n"
      "\r\n";
  const QByteArray texte = TexteTarifs(*ctx->bases);
  EXPECT_EQ(texte.toStdString(), attendu.toStdString());
  TestActes(*ctx);
  QFile f(FichierTestTarifs(*ctx));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("XQ  01 000025,00"));
}

TEST_P(TestTarifs, CopierDeuxFoisNAjouteRienLaSecondeFois) {
  // Speciality 7 already prices XQ at 99, so the first copy may add only O'K and must leave the 99
  // as it is.
  sql(N("insert into saisie_actesE (specialite, acte_saisi, acte, prix_acte) values ('7', 'XQ', 'XQ', 99)"));
  EXPECT_EQ(RecopierTarifsPersonnels(*ctx->bases, N("1"), N("7")), 1);
  EXPECT_EQ(compter(N("select count(*) from saisie_actesE where specialite = '7'")), 2);
  EXPECT_EQ(compter(N("select count(*) from saisie_actesE where specialite = '7' and acte_saisi = 'XQ' and prix_acte = 99")), 1);
  EXPECT_EQ(compter(N("select count(*) from saisie_actesE where specialite = '7' and acte_saisi = ?"), {N("O'K")}), 1);
  EXPECT_EQ(RecopierTarifsPersonnels(*ctx->bases, N("1"), N("7")), 0);
  // A refused speciality code gives -1, distinct from the 0 of a copy with nothing left to add. 01
  // is refused rather than read as 1.
  EXPECT_EQ(RecopierTarifsPersonnels(*ctx->bases, N("01"), N("7")), -1);
  EXPECT_EQ(RecopierTarifsPersonnels(*ctx->bases, N("1' or '1'='1"), N("7")), -1);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, TestTarifs, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
