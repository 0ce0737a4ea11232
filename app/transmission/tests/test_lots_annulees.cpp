// test-servers: postgres
// A cancelled invoice still marked in the preparation grid never enters a
// lot, on SQLite and PostgreSQL: cancelled before the preparation, or while
// the PIN window is open (after the marks were read, before the lot's unit
// reads them again). The other marked invoice makes its lot alone.
#include "lots_test.h"

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::transmission::test;

namespace {

class LotsAnnulees : public SurLesDeuxMoteurs<AvecFacturesSignees> {
 protected:
  void Annuler(qint32 code) {
    ctx_->bases->executer(QStringLiteral("UPDATE stockage_DES SET SDES_ANNULEE = -1 WHERE SDES_CODE = ?"), {code});
  }
};

TEST_P(LotsAnnulees, UneFactureAnnuleeMarqueeResteHorsDesLots) {
  struct Cas {
    const char* nom;
    bool pendantLeCode;  // cancelled while the PIN window is open
  };
  for (const Cas c : {Cas{"annulée avant la préparation", false}, Cas{"annulée pendant la saisie du code", true}}) {
    SCOPED_TRACE(c.nom);
    const QList<qint32> f = Signees(2);
    OptionsPreparation o = Options(5);
    if (c.pendantLeCode)
      o.demanderCodePorteur = [&] {
        Annuler(f[1]);
        return std::optional<QString>(QStringLiteral("1234"));
      };
    else
      Annuler(f[1]);
    const ResultatPreparation r = EnvoyerFSESelection(*ctx_, f, o);
    EXPECT_TRUE(r.ok) << Titres().join(u'\n').toStdString();
    EXPECT_EQ(r.factures, QList<qint32>{f[0]});
    ASSERT_EQ(r.lots.size(), 1);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT ENV_NBRE_FSE FROM ENVOI_LOT WHERE ENV_CODE = ?"), {r.lots[0]}), 1);
    EXPECT_EQ(Entete(f[0]).value(QStringLiteral("SDES_NO_LOT")).toInt(), r.lots[0]);
    const QSqlRecord annulee = Entete(f[1]);
    EXPECT_EQ(annulee.value(QStringLiteral("SDES_NO_LOT")).toInt(), 0);
    EXPECT_EQ(annulee.value(QStringLiteral("SDES_TRANS_EN_COURS")).toInt(), 0);
    EXPECT_EQ(annulee.value(QStringLiteral("SDES_TRANS_DEMANDEE")).toInt(), 0);
    EXPECT_NE(annulee.value(QStringLiteral("SDES_ANNULEE")).toInt(), 0);
  }
  EXPECT_TRUE(boites_.questions().empty()) << Titres().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Moteurs, LotsAnnulees, ::testing::Values(false, true), NomMoteur);

}  // namespace
