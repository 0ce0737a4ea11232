// Recipient-body texts from orgadest.
#include "bases_test.h"

#include "data/orgadest.h"

using namespace velorand::data;
using namespace velorand::data::test;

// Inserts one recipient body and checks the text that InfoRegimeDestinataire builds for it, then
// the answers for special, unknown and malformed codes. Codes arrive as text and match by number,
// so 02 finds regime 2 and 456 finds centre 0456. The last argument chooses between several lines
// and a single one.
TEST(Orgadest, TextesDesOrganismes) {
  BasesDeTest b(Moteur::SQLite);
  b->executer(QStringLiteral("insert into orgadest (regime, caisse, centre, libelle, libelleregime, adresse1, adresse2, "
                             "codpost, ville, telephone, fax, destinataire, centreinfo) values "
                             "(2, 123, '0456', 'MSA TEST', 'Agricole', 'A1', null, '12345', 'V', 'T', 'F', 7, 8)"));
  EXPECT_EQ(InfoRegimeDestinataire(*b, QStringLiteral("01"), QStringLiteral("349"), {}, true), QStringLiteral("Carte de test du DAZE"));
  EXPECT_EQ(InfoRegimeDestinataire(*b, QStringLiteral("xx"), QStringLiteral("1"), {}, true), QString());
  // The single-line form puts blanks where the other has line breaks; the null adresse2 adds
  // nothing, which explains the wider gap before 12345.
  EXPECT_EQ(InfoRegimeDestinataire(*b, QStringLiteral("02"), QStringLiteral("123"), QStringLiteral("456"), false),
            QStringLiteral("MSA TEST (Agricole)  A1   12345 V  Tél : T Fax : F"));
  // Unknown centre: regime and caisse alone.
  EXPECT_TRUE(InfoRegimeDestinataire(*b, QStringLiteral("2"), QStringLiteral("0123"), QStringLiteral("999"), true)
                  .startsWith(QStringLiteral("MSA TEST (Agricole)\r\nA1 \r\n")));
  EXPECT_EQ(InfoRegimeDestinataire(*b, QStringLiteral("02"), QStringLiteral("555"), QStringLiteral("1"), true),
            QStringLiteral("Régime : 02 Caisse : 555 Centre : 1\r\nPas d'information sur le régime destinataire"));
  EXPECT_TRUE(InfoRegimeDestinataire(*b, QStringLiteral("01"), QStringLiteral("999"), QStringLiteral("9999"), false)
                  .startsWith(QStringLiteral("CARTE DE DEMONSTRATION (Régime général)")));
  // A caisse that is not a number must raise ErreurBase, and its quote must not change the query's
  // condition.
  EXPECT_THROW(InfoRegimeDestinataire(*b, QStringLiteral("01"), QStringLiteral("1' or 1=1 --"), {}, false), ErreurBase);
}
