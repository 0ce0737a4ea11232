// test-servers: postgres
// The personal act list the parser keeps: the speciality's rows and the
// "ALL" rows, the speciality's own row first, codes found without regard to
// case, read again only when the speciality or the currency changes.
#include "data/tests/bases_test.h"

#include "caresheet/saisie_actes.h"

using namespace velorand;
using namespace velorand::caresheet;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

class ChargementSaisie : public ::testing::TestWithParam<Moteur> {
 protected:
  ChargementSaisie() : b(GetParam()) {}
  void acte(const QString& table, const QString& specialite, const QString& code, const QVariant& prix) {
    b->executer(QStringLiteral("insert into %1 (specialite, acte_saisi, acte, prix_acte) values (?, ?, ?, ?)").arg(table),
                {specialite, code, code, prix});
  }
  std::optional<Decimal> prix(const QString& code) {
    QString chaine = code;
    EnvironnementSaisie env;
    AnalyseurSaisie a(etat, env);
    a.AfficherSaisiePresta(chaine, 0);
    QList<tSaisieActe> actes;
    qint16 nb = 0;
    if (a.AnalyserSaisiePresta(chaine, actes, nb, 0) || nb != 1) return std::nullopt;
    return actes[0].prixacte;
  }
  BasesDeTest b;
  EtatSaisieActes etat;
};

}  // namespace

TEST_P(ChargementSaisie, LigneDeLaSpecialiteAvantALL) {
  const QString t = QStringLiteral("saisie_actes");
  acte(t, QStringLiteral("ALL"), QStringLiteral("C"), 20.0);
  acte(t, QStringLiteral("1"), QStringLiteral("C"), 25.0);
  acte(t, QStringLiteral("ALL"), QStringLiteral("MPC"), 5.0);
  acte(t, QStringLiteral("2"), QStringLiteral("K"), 2.0);
  acte(t, QStringLiteral("1"), QStringLiteral("Q'X"), 1.0);
  acte(t, QStringLiteral("1"), QStringLiteral("Ab"), 3.0);
  acte(QStringLiteral("saisie_actesE"), QStringLiteral("1"), QStringLiteral("C"), 23.0);
  ChargerSaisieActes(etat, *b, QString(), 1, 3, 3);
  EXPECT_EQ(etat.SpecialiteChargee, 1);
  EXPECT_EQ(prix(QStringLiteral("C")), Decimal::DepuisDouble(25.0));
  EXPECT_EQ(prix(QStringLiteral("MPC")), Decimal::DepuisDouble(5.0));
  EXPECT_EQ(prix(QStringLiteral("K")), std::nullopt);         // another speciality's act
  EXPECT_EQ(prix(QStringLiteral("AB")), Decimal::DepuisDouble(3.0));  // without regard to case
  // A quote in a stored code changes nothing of the reading.
  EXPECT_EQ(etat.rsSaisieActes.size(), 4);
  // The same speciality is not read again; another currency is.
  b->executer(QStringLiteral("delete from saisie_actes"));
  ChargerSaisieActes(etat, *b, QString(), 1, 3, 3);
  EXPECT_EQ(prix(QStringLiteral("C")), Decimal::DepuisDouble(25.0));
  ChargerSaisieActes(etat, *b, QStringLiteral("e"), 1, 3, 3);
  EXPECT_EQ(prix(QStringLiteral("C")), Decimal::DepuisDouble(23.0));
  EXPECT_THROW(ChargerSaisieActes(etat, *b, QStringLiteral("x; drop table saisie_actes"), 2, 3, 3), Erreur);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, ChargementSaisie, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);
