// test-servers: postgres
// Lot numbers per emitter, on SQLite and PostgreSQL: two emitters number
// their lots independently, the first number of each above the number that
// was shared before; a counter already there (edited in the settings grid)
// goes on from its own value; the shared row itself is never advanced.
#include "lots_test.h"

#include <algorithm>

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::transmission::test;

namespace {

const QString A = QStringLiteral("999000114");  // the example invoices' emitter
const QString B = QStringLiteral("888000221");
const QString C = QStringLiteral("777000332");

class LotsParEmetteur : public SurLesDeuxMoteurs<AvecFacturesSignees> {
 protected:
  // `codes` given to `emetteur` and put into lots of one invoice each; each
  // lot's number (an FSE lot's) or letters (a DRE lot's), sorted.
  QStringList Preparer(const QList<qint32>& codes, const QString& emetteur) {
    for (qint32 c : codes)
      ctx_->bases->executer(QStringLiteral("UPDATE stockage_DES SET SDES_NO_EMETTEUR = ? WHERE SDES_CODE = ?"),
                            {emetteur, c});
    const ResultatPreparation r = EnvoyerFSESelection(*ctx_, codes, Options(1));
    EXPECT_TRUE(r.ok) << Titres().join(u'\n').toStdString();
    EXPECT_EQ(r.lots.size(), codes.size());
    QStringList numeros;
    for (qint32 lot : r.lots) {
      QSqlQuery q = ctx_->bases->executer(
          QStringLiteral("SELECT ENV_ARL_NO_LOT, ENV_ARL_NO_LOT_DRE, ENV_NO_EMETTEUR FROM ENVOI_LOT WHERE ENV_CODE = ?"),
          {lot});
      if (!q.next()) continue;
      EXPECT_EQ(q.value(2).toString(), emetteur);
      numeros << (q.value(0).toInt() != 0 ? q.value(0).toString() : q.value(1).toString());
    }
    std::sort(numeros.begin(), numeros.end());
    return numeros;
  }
  QList<qint32> Paire() {  // an FSE and its DRE
    const qint32 fse = Signee(QStringLiteral("3"));
    return {fse, fse + 1};
  }
  QString Compteur(const QString& emetteur) {
    QSqlQuery q = ctx_->bases->executer(
        QStringLiteral("SELECT nolot, nolotdre FROM numlot WHERE %1 ORDER BY id")
            .arg(emetteur.isNull() ? QStringLiteral("emetteur IS NULL") : QStringLiteral("emetteur = ?")),
        emetteur.isNull() ? QVariantList{} : QVariantList{emetteur});
    QStringList r;
    while (q.next()) r << q.value(0).toString() + u'/' + q.value(1).toString();
    return r.join(u',');
  }
};

TEST_P(LotsParEmetteur, ChaqueEmetteurNumeroteSesLotsDepuisLeNumeroPartage) {
  // The number all emitters share while none has one of its own.
  ctx_->bases->executer(QStringLiteral("UPDATE numlot SET nolot = 500, nolotdre = 'KZZ'"));
  EXPECT_EQ(Preparer(Signees(2), A), (QStringList{"501", "502"}));
  EXPECT_EQ(Preparer(Paire(), B), (QStringList{"501", "LAA"}));
  EXPECT_EQ(Preparer(Paire(), A), (QStringList{"503", "LAA"}));
  EXPECT_EQ(Preparer(Signees(1), B), QStringList{"502"});

  // A counter made beforehand (the settings grid) goes on from its own value.
  ctx_->bases->executer(QStringLiteral("INSERT INTO numlot (emetteur, nolot, nolotdre) VALUES (?, 7, 'ABC')"), {C});
  EXPECT_EQ(Preparer(Paire(), C), (QStringList{"8", "ABD"}));

  EXPECT_EQ(Compteur(QString()), QStringLiteral("500/KZZ"));
  EXPECT_EQ(Compteur(A), QStringLiteral("503/LAA"));
  EXPECT_EQ(Compteur(B), QStringLiteral("502/LAA"));
  EXPECT_EQ(Compteur(C), QStringLiteral("8/ABD"));
  EXPECT_TRUE(boites_.questions().empty()) << Titres().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Moteurs, LotsParEmetteur, ::testing::Values(false, true), NomMoteur);

}  // namespace
