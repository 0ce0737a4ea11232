// test-servers: postgres
// An RSP file acts only for the emitters its mailbox receives for, on SQLite
// and PostgreSQL: addressed ("040") to another practitioner's emitter, its
// rejects and payment lines are not applied, one processing error says so;
// the same file in that practitioner's mailbox, or in replacement mode for
// the replaced practitioner, is applied.
#include "retours_test.h"

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::transmission::test;

namespace {

class RetoursEmetteur : public AvecRetours {
 protected:
  // A reject of the other practitioner's invoice of lot 009, then a payment line of it.
  QByteArray FichierPourLAutre() {
    return Fichier({Entete(), Destination(QStringLiteral("000000876543210")),
                    Facture102(QString::number(fse9Autre_).rightJustified(9, u'0'), QStringLiteral("009")),
                    Enr("290").z(8, QStringLiteral("R01")).z(18, QStringLiteral("ACTE NON REMBOURSABLE")),
                    Paiement("210", QStringLiteral("00003000"), QStringLiteral("P"), QStringLiteral(" "),
                             QStringLiteral("010426"), QStringLiteral("020426"))});
  }
};

TEST_P(RetoursEmetteur, UnRetourPourUnAutreEmetteurNAgitPas) {
  const retours::BilanRSP b = Lire(FichierPourLAutre());
  EXPECT_EQ(b.rejets, 0);
  EXPECT_EQ(b.lignes, 0);
  EXPECT_EQ(b.ecartes, 1);
  EXPECT_FALSE(Refusee(fse9Autre_));
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements")), 0);
  const QList<QStringList> err = Erreurs({"ERSP_LIBELLE", "ERSP_CODEBAL", "ERSP_NOM_FICHIER", "ERSP_NO_FSE", "ERSP_REMARQUES"});
  ASSERT_EQ(err.size(), 1);
  EXPECT_EQ(err[0][0], QStringLiteral("Retours d'un émetteur étranger à la boîte aux lettres 12345678 : non appliqués"));
  EXPECT_EQ(err[0].mid(1, 3), (QStringList{"12345678", "RSP00001", "0"}));
  EXPECT_TRUE(err[0][4].contains(QStringLiteral("000000876543210"))) << err[0][4].toStdString();

  // In its own mailbox the same file is applied.
  bd().executer(QStringLiteral("DELETE FROM ERREURS_RSP"));
  const retours::BilanRSP propre = Lire(FichierPourLAutre(), QStringLiteral("RSP00002"), QStringLiteral("87654321"));
  EXPECT_EQ(propre.rejets, 1);
  EXPECT_EQ(propre.lignes, 1);
  EXPECT_EQ(propre.ecartes, 0);
  EXPECT_TRUE(Refusee(fse9Autre_));
}

TEST_P(RetoursEmetteur, EnRemplacementLeRemplaceEstDeLaBoite) {
  ctx_->cartes.praticien.moderemplacement = 1;
  ctx_->cartes.praticien.noidentfacremplace = QStringLiteral("87654321");
  ctx_->cartes.praticien.cleidentfacremplace = QStringLiteral("0");
  const retours::BilanRSP b = Lire(FichierPourLAutre());
  EXPECT_EQ(b.rejets, 1);
  EXPECT_EQ(b.ecartes, 0);
  EXPECT_TRUE(Refusee(fse9Autre_));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, RetoursEmetteur, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
