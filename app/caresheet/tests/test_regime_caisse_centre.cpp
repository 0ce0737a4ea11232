// test-servers: postgres
// The recipient body and computer centre of a régime, caisse and centre, and
// the abandon of the patient when the attachment cannot be placed.
#include "../../data/tests/bases_test.h"

#include "caresheet/regime_caisse_centre.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"

using namespace velorand;
using namespace velorand::caresheet;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

class Regime : public ::testing::TestWithParam<Moteur> {
 protected:
  Regime() : b(GetParam()) {
    const QString ligne = QStringLiteral(
        "insert into orgadest (regime, caisse, centre, destinataire, centreinfo) values (?, ?, ?, ?, ?)");
    // The centre is stored as text and the caisse and centreinfo as numbers, so the lookup has to
    // convert: 17 is expected back as "017", padded to three digits.
    b->executer(ligne, {3, 311, QStringLiteral("1400"), 392, 17});
    // A null computer centre is expected as "000", not as a refusal. The stored caisse 42 is found
    // from the typed "042", and the centre "0012" from the typed "12".
    b->executer(ligne, {11, 42, QStringLiteral("0012"), 7, QVariant(QMetaType::fromType<int>())});
  }

  BasesDeTest b;
  // essai is built from b.poste(), so b must stay declared before it.
  velorand::testing::ContexteEssai essai{b.poste()};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
};

}  // namespace

TEST_P(Regime, TableDesCas) {
  // A null orgadest marks a refused case, and only then is refus compared. Several rows come in
  // pairs that fix the order of the rules: régime 00 is accepted with caisse 349 but unknown with
  // 123, and 03/311 gives 390 for centre 1300 without any row in the table, while centre 1400 is
  // looked up and gives 392. In the messages the régime is shown as a number, "01" becoming 1,
  // while the caisse keeps its typed form.
  const struct {
    const char *regime, *caisse, *centre, *orgadest, *centreinfo, *refus;
  } cas[] = {
      // Special cases come first, whatever the régime.
      {"00", "349", "0000", "349", "000", nullptr},
      {"XX", "349", "0000", "349", "000", nullptr},
      {"07", "123", "0349", "349", "000", nullptr},
      {"01", "999", "9999", "999", "999", nullptr},
      {"02", "999", "9999", "999", "000", nullptr},  // régime 02 goes on to its rule
      {"02", "352", "3491", "352", "000", nullptr},
      {"03", "311", "1300", "390", "000", nullptr},
      {"03", "354", "1300", "391", "000", nullptr},
      {"04", "000", "3490", "349", "000", nullptr},
      // Régime rules.
      {"01", "000", "0000", nullptr, nullptr, "Caisse gestionnaire invalide ( 1 / 000)"},
      {"05", "000", "0000", "000", "000", nullptr},
      {"01", "42", "0000", "042", "000", nullptr},
      {"01", "A12", "0000", nullptr, nullptr, "Caisse gestionnaire invalide ( 1 / A12)"},
      {"02", "425", "0000", "421", "000", nullptr},
      {"02", "42", "0000", "042", "000", nullptr},
      {"02", "15", "0000", "011", "000", nullptr},
      {"04", "123", "0000", "110", "000", nullptr},
      {"12", "123", "0000", "001", "000", nullptr},
      {"91", "751", "0501", "999", "000", nullptr},
      {"91", "751", "0502", "751", "000", nullptr},
      {"91", "751", "05A", nullptr, nullptr, "Couple Caisse gestionnaire / centre gestionnaire invalide ( 91 / 751/05A)"},
      {"93", "931", "0012", "012", "000", nullptr},
      {"93", "930", "0012", "930", "000", nullptr},
      {"94", "751", "0511", "514", "000", nullptr},
      {"94", "751", "0512", "512", "000", nullptr},
      {"94", "123", "0511", "123", "000", nullptr},
      {"96", "781", "0001", "751", "000", nullptr},
      {"96", "780", "0001", "780", "000", nullptr},
      {"00", "123", "0000", nullptr, nullptr, "Régime inconnu : 0  Abandon du patient en cours"},
      // The table for the other régimes; the centre shown on four digits.
      {"03", "311", "1400", "392", "017", nullptr},
      {"03", "311", "1500", nullptr, nullptr, "Triplet régime/caisse/centre gestionnaire invalide ( 3 / 311 / 1500)"},
      {"11", "042", "12", "007", "000", nullptr},
      {"11", "042", "13", nullptr, nullptr, "Triplet régime/caisse/centre gestionnaire invalide ( 11 / 042 / 0013)"},
      // A caisse that is no number never reaches the query.
      {"11", "1 or 1=1", "0012", nullptr, nullptr, "Caisse gestionnaire invalide ( 11 / 1 or 1=1)"},
  };
  for (const auto& c : cas) {
    // The trace names the régime, caisse and centre, since a failure inside the loop would
    // otherwise not say which row it came from.
    SCOPED_TRACE(std::string(c.regime) + "/" + c.caisse + "/" + c.centre);
    const DestinataireRegime d = DeterminerDestinataire(*b, QString::fromLatin1(c.regime), QString::fromLatin1(c.caisse),
                                                        QString::fromLatin1(c.centre));
    EXPECT_EQ(d.accepte, c.orgadest != nullptr);
    if (c.orgadest) {
      EXPECT_EQ(d.orgadest, QString::fromLatin1(c.orgadest));
      EXPECT_EQ(d.centreinfo, QString::fromLatin1(c.centreinfo));
    } else {
      // The messages contain accented letters and so are read as UTF-8; the codes are plain ASCII,
      // for which Latin-1 is enough.
      EXPECT_EQ(d.refus, QString::fromUtf8(c.refus));
    }
  }
}

TEST_P(Regime, RefusAbandonneLePatient) {
  // This is the triplet refused in the table above: régime 01 does not accept caisse 000.
  ctx.cartes.vitale.assure.regime = QStringLiteral("01");
  ctx.cartes.vitale.assure.caisse = QStringLiteral("000");
  ctx.cartes.vitale.assure.centre = QStringLiteral("0000");
  // Without a chosen beneficiary nothing is checked.
  ControlerRegimeCaisseCentre(ctx);
  EXPECT_TRUE(boites.questions().empty());

  ctx.cartes.benec = 1;
  ctx.cartes.vitalelue = true;
  // The text "abc" could not come from any rule, so finding it again after the call proves that a
  // refusal leaves the field unwritten.
  ctx.cartes.vitale.orgadest = QStringLiteral("abc");
  ControlerRegimeCaisseCentre(ctx);
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].texte, QStringLiteral("Caisse gestionnaire invalide ( 1 / 000)"));
  EXPECT_EQ(boites.questions()[0].titre, QStringLiteral("Velorand"));
  // A refusal resets both the beneficiary and the card-read flag, so the patient is no longer the
  // current one once the message has been shown.
  EXPECT_EQ(ctx.cartes.benec, 0);
  EXPECT_FALSE(ctx.cartes.vitalelue);
  EXPECT_EQ(ctx.cartes.vitale.orgadest, QStringLiteral("abc"));  // nothing derived

  // The beneficiary and the flag must be set again, because the refusal above cleared them and the
  // check does nothing while benec is 0.
  ctx.cartes.benec = 2;
  ctx.cartes.vitalelue = true;
  ctx.cartes.vitale.assure.caisse = QStringLiteral("311");
  ctx.cartes.vitale.assure.regime = QStringLiteral("03");
  ctx.cartes.vitale.assure.centre = QStringLiteral("1400");
  ControlerRegimeCaisseCentre(ctx);
  EXPECT_EQ(ctx.cartes.benec, 2);
  EXPECT_TRUE(ctx.cartes.vitalelue);
  // The accepted triplet finds the row inserted by the fixture: 392 replaces "abc", and 17 becomes
  // "017".
  EXPECT_EQ(ctx.cartes.vitale.orgadest, QStringLiteral("392"));
  EXPECT_EQ(ctx.cartes.vitale.centreinfo, QStringLiteral("017"));
  // The count is still 1: an accepted attachment shows no message.
  EXPECT_EQ(boites.questions().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Regime, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);
