// The acknowledgement report of a stored invoice: its file in the log
// folder (Windows-1252, CR LF), the treatment texts, and the two refusals.
#include "data/tests/bases_test.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/texte_ansi.h"
#include "transmission/arl_facture.h"

#include <QFile>

using namespace velorand;
using namespace velorand::transmission;

namespace {

// Codes 1 and 2 are not read back: the test relies on a fresh base numbering the rows in the order
// of the inserts.
TEST(RapportARL, FichierEtRefus) {
  data::test::BasesDeTest b(data::Moteur::SQLite);
  velorand::testing::ContexteEssai essai{b.poste(nullptr, data::test::BasesDeTest::Connexion::Meme)};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  b->executer(QStringLiteral("INSERT INTO ARL (ARL_NO_LOT, ARL_TYPE_CODE_TRAIT, ARL_CODE_TRAIT, ARL_LIBELLE_TRAIT) VALUES "
                             "('007', '3', '3002', 'CPS EN OPPOSITION')"));
  // Lot 1 carries an acknowledgement code; lot 2 below is left without one, which is what makes
  // its invoice's report impossible.
  b->executer(QStringLiteral("INSERT INTO ENVOI_LOT (ENV_ETAT, ENV_ARL_NO_LOT, ENV_CODE_ARL) VALUES (4, 7, 1)"));
  b->executer(QStringLiteral("INSERT INTO ENVOI_LOT (ENV_ETAT, ENV_ARL_NO_LOT) VALUES (3, 8)"));
  // Invoice 1 belongs to lot 1 and invoice 2 to lot 2. The accented first name checks that the
  // text survives the trip through the file's encoding.
  b->executer(QStringLiteral("INSERT INTO stockage_DES (SDES_NOMPATIENT, SDES_PRENOMPATIENT, SDES_NO_LOT, SDES_NOM_PRAT) "
                             "VALUES ('DUPONT', 'Hélène', 1, 'MARTIN'), ('DURAND', 'Paul', 2, 'MARTIN')"));

  // The number is padded to eight digits in the file name: 1 gives ARL_00000001.log.
  const QString chemin = EcrireRapportARL(ctx, 1);
  EXPECT_EQ(chemin, ctx.espace.log() + QStringLiteral("/ARL_00000001.log"));
  QFile f(chemin);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray octets = f.readAll();
  EXPECT_TRUE(octets.contains("\r\n"));
  // The bytes are decoded before any comparison, as an accented letter is one byte in the file and
  // would not match a UTF-8 literal.
  const QString texte = depuisAnsi(octets);
  EXPECT_TRUE(texte.contains(QStringLiteral("Patient : DUPONT Hélène")));
  EXPECT_TRUE(texte.contains(QStringLiteral("Lot envoyé : 7 (lot interne 1)")));
  // The stored type 3 and code 3002 come out as worded texts; the label stored in capitals is not
  // copied as it stands.
  EXPECT_TRUE(texte.contains(QStringLiteral("Type de traitement : Carte PS en opposition")));
  EXPECT_TRUE(texte.contains(QStringLiteral("Code de traitement : 3002 (CPS en opposition)")));
  // A written report opens no box, so the two counted below come from the refusals alone.
  EXPECT_TRUE(boites.questions().empty());

  EXPECT_EQ(EcrireRapportARL(ctx, 2), QString());  // its lot has no acknowledgement
  EXPECT_EQ(EcrireRapportARL(ctx, 99), QString());
  // Stops the test here if a box is lacking, since the next checks index the list. The boxes are
  // in call order: invoice 2, then invoice 99.
  ASSERT_EQ(boites.questions().size(), 2u);
  EXPECT_EQ(boites.questions()[0].texte, QStringLiteral("Informations de la base de données insuffisantes pour imprimer "
                                                         "le détail de l'accusé de réception."));
  EXPECT_EQ(boites.questions()[1].texte, QStringLiteral("Impossible d'imprimer le détail de l'accusé de réception :\rLa "
                                                         "facture numéro 99 n'existe plus dans votre base Velorand."));

  // A missing type and 999 both read as accepted, while an unknown type such as 7 gives an empty
  // text rather than a default.
  EXPECT_EQ(TexteTypeTraitement(QString()), QStringLiteral("Accepté"));
  EXPECT_EQ(TexteTypeTraitement(QStringLiteral("999")), QStringLiteral("Accepté"));
  EXPECT_EQ(TexteTypeTraitement(QStringLiteral("7")), QString());
  EXPECT_EQ(TexteCodeTraitement(QStringLiteral("5002")), QStringLiteral("5002 (Lot postdaté de plus de 2 jours)"));
  EXPECT_EQ(TexteCodeTraitement(QStringLiteral("9999")), QString());
}

}  // namespace
