// test-servers: postgres
// Forcing the re-processing of received files, and the invoice-number shift,
// on SQLite and PostgreSQL with seeded reception, return, payment and
// invoice-header rows.
#include "data/tests/bases_test.h"

#include "common/erreur.h"
#include "shell/commandes/retours_forces.h"

#include <QSqlQuery>

using namespace velorand;
using namespace velorand::shell::commandes;
using data::Moteur;

namespace {

// gtest builds a new fixture for each test and each engine, so SetUp seeds the same rows again and
// no test sees what another deleted. The expected counts all rest on these six received files and
// four payments.
class RetoursForces : public ::testing::TestWithParam<Moteur> {
 protected:
  data::test::BasesDeTest b{GetParam()};
  qint64 n(const QString& sql) { return data::test::compter(*b, sql); }

  void SetUp() override {
    // Only RSP00001 gets a real file. The other rows carry a path with nothing behind it, which is
    // what lets RspTraitesAbsents find missing files.
    const std::string present = b.espace().path("RSP00001");
    velorand::testing::writeFile(present, "x");
    // The names probe the matching: rsp00003 tests case, and XRSP0001 holds "RSP" away from the
    // start, so a pattern that was not anchored there would take it too.
    const QStringList noms{QStringLiteral("ARL00001"), QStringLiteral("RSP00001"), QStringLiteral("RSP00002"),
                           QStringLiteral("REM00001"), QStringLiteral("rsp00003"), QStringLiteral("XRSP0001")};
    for (const QString& nom : noms)
      b->executer(QStringLiteral("INSERT INTO RECEPTION_ARL (REC_CODEBAL, REC_NOM_FICHIER, REC_CHEMIN_FICHIER) VALUES ('B1', ?, ?)"),
                  {nom, QString::fromStdString(b.espace().path(nom.toStdString()))});
    b->executer(QStringLiteral("INSERT INTO retourpaiements (facture) VALUES ('1')"));
    // A reconciled payment, one due, a difference row, a cash payment.
    b->executer(QStringLiteral("INSERT INTO paiements (nofse, modereglement, montantpaye, typetierspayant) VALUES "
                               "(1, '9', 20, ''), (2, '9', 0, 'CPAM'), (3, '9', 5, 'DIF'), (4, '0', 30, '')"));
  }
  // Puts the payments in one string, sorted by nofse, so a single comparison shows a change in any
  // row. The seeded state reads "1:20: 2:0:CPAM 3:5:DIF 4:30:".
  QString payeurs() {
    QSqlQuery q = b->executer(QStringLiteral("SELECT nofse, montantpaye, typetierspayant FROM paiements ORDER BY nofse"));
    QStringList l;
    while (q.next()) l << QStringLiteral("%1:%2:%3").arg(q.value(0).toInt()).arg(q.value(1).toDouble()).arg(q.value(2).toString());
    return l.join(u' ');
  }
};

TEST_P(RetoursForces, LesCriteresSontDesMotifsSansCasseEtNeTouchentAucunReglementSaufRSPEtoileExact) {
  const QString avant = payeurs();
  // An empty criterion selects nothing; it must not be taken as "every file".
  EXPECT_EQ(ForcerRetraitement(*b, QString()), 0);
  // The lower-case pattern still takes the three RSP names, but it does not clear retourpaiements
  // or touch the payments. Only the exact text "RSP*" does that.
  EXPECT_EQ(ForcerRetraitement(*b, QStringLiteral("rsp*")), 3);
  EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM retourpaiements")), 1);
  EXPECT_EQ(payeurs(), avant);
  EXPECT_EQ(ForcerRetraitement(*b, QStringLiteral("REM?0001")), 1);
  EXPECT_EQ(ForcerRetraitement(*b, QStringLiteral("ARL*")), 1);
  // Six seeded rows, less three, one and one, leave one.
  EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM RECEPTION_ARL")), 1);  // XRSP0001
}

TEST_P(RetoursForces, ApostrophesEtCaracteresDeLikePrisALaLettre) {
  b->executer(QStringLiteral("INSERT INTO RECEPTION_ARL (REC_CODEBAL, REC_NOM_FICHIER) VALUES ('B1', 'A_B%''C')"));
  // The whole criterion is compared as text. Were the quote to end the SQL literal, the condition
  // would hold for all rows and the count would not be 0.
  EXPECT_EQ(ForcerRetraitement(*b, QStringLiteral("' OR 1=1 --")), 0);
  EXPECT_EQ(ForcerRetraitement(*b, QStringLiteral("A?B_*")), 0);  // "_" is no wildcard: the name has "%" there
  EXPECT_EQ(ForcerRetraitement(*b, QStringLiteral("A_B%'C")), 1);
  // The seventh row, added above, is the one removed; the six seeded ones remain.
  EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM RECEPTION_ARL")), 6);
}

TEST_P(RetoursForces, RSPEtoileVideLesRetoursEtNeRendQueLePayeurVideALaCaisse) {
  // Counted before the forcing, which deletes these rows. XRSP0001 has no file either but is left
  // out, as are the ARL and REM names.
  EXPECT_EQ(RspTraitesAbsents(*b), 2);  // RSP00002 and rsp00003 are gone from the disk
  EXPECT_EQ(ForcerRetraitement(*b, QStringLiteral("RSP*")), 3);
  EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM retourpaiements")), 0);
  // Among the payments with mode 9, amounts return to 0 and an empty payer becomes CPAM, while DIF
  // is kept. Payment 4 has mode 0 and stays at 30.
  EXPECT_EQ(payeurs(), QStringLiteral("1:0:CPAM 2:0:CPAM 3:0:DIF 4:30:"));
}

TEST_P(RetoursForces, LeDecalageDeplaceLeCompteurEtLaFactureSuivanteLePrend) {
  b->executer(QStringLiteral("INSERT INTO stockage_DES (SDES_CODE) VALUES (149)"));
  // An explicit key does not advance a PostgreSQL sequence, so it is set to 149 by hand; the next
  // header would then be 150.
  if (GetParam() == Moteur::PostgreSQL)
    b->executer(QStringLiteral("SELECT setval(pg_get_serial_sequence('stockage_des', 'sdes_code'), 149)"));
  // The next number, 150, moved by 1 gives 151. The call returns the number the next header will
  // take, as the insert below confirms.
  EXPECT_EQ(DecalerNumerosFacture(*b, 1), 151);
  QSqlQuery q = b->executer(QStringLiteral("INSERT INTO stockage_DES (SDES_NOPATIENT) VALUES (1) RETURNING SDES_CODE"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toLongLong(), 151);
  // Ends the RETURNING statement before the next shift, since an active statement can keep an
  // SQLite database locked.
  q.finish();
  // 151 is used, so the next number is 152, and 152 + 10000 = 10152.
  EXPECT_EQ(DecalerNumerosFacture(*b, 10000), 10152);
  // From 10152 this shift would reach 1000000001, ten digits, and is refused with an exception.
  EXPECT_THROW(DecalerNumerosFacture(*b, 999999999 - 10150), Erreur);
  EXPECT_EQ(DecalerNumerosFacture(*b, 1), 10153);  // the refusal changed nothing
}

TEST_P(RetoursForces, UnEnteteNumeroteZeroArreteLeDecalage) {
  b->executer(QStringLiteral("INSERT INTO stockage_DES (SDES_CODE) VALUES (0)"));
  // The result 0 tells the caller that no shift took place.
  EXPECT_EQ(DecalerNumerosFacture(*b, 5), 0);
}

TEST(Decalage, ReponsesHorsDeUnADixMilleRefuseesEtDemisArrondisAuPair) {
  EXPECT_EQ(NombreDecalage(QStringLiteral("1")), 1);
  EXPECT_EQ(NombreDecalage(QStringLiteral("10000")), 10000);
  // A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  EXPECT_EQ(NombreDecalage(QStringLiteral("2.5")), 2);
  EXPECT_EQ(NombreDecalage(QStringLiteral("3.5")), 4);
  // Qt can convert "nan" and "inf" to a double, so a successful conversion is not enough to accept
  // an answer.
  for (const char* refus : {"0", "10001", "", "abc", "12abc", "-3", "nan", "inf"})
    EXPECT_FALSE(NombreDecalage(QString::fromLatin1(refus))) << refus;
}

// Reading stops at the first character that cannot continue the number, after any leading space,
// and decimals are dropped. A caller cannot tell "0" from text without a number, as both give 0.
TEST(Exports, LeNombreParLequelCommenceLaReponse) {
  EXPECT_EQ(NumeroEnTete(QStringLiteral("25abc")), 25);
  EXPECT_EQ(NumeroEnTete(QStringLiteral(" 12.5")), 12);
  EXPECT_EQ(NumeroEnTete(QStringLiteral("abc")), 0);
  EXPECT_EQ(NumeroEnTete(QStringLiteral("0")), 0);
  EXPECT_EQ(NumeroEnTete(QString()), 0);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, RetoursForces, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), data::test::nomMoteur);

}  // namespace
