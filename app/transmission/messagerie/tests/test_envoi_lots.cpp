// What a sent message carries: the subject's four forms, the content
// description's marker, the insurer's address, and the CDO sender's message
// (pickup folder, refused modes, "/Z").
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "transmission/messagerie/cdo.h"
#include "transmission/messagerie/envoi_lots.h"
#include "velorand_testing.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <zlib.h>

using namespace velorand;
using namespace velorand::transmission::messagerie;

namespace {

// The subject is prefix/emitter/stamp/count. The stamp is the date and time on 14 digits followed
// by the lot code padded to five: 20 April 2026 at 09:05:07 with lot 42 gives 2026042009050700042,
// and a count of 3 gives 00003.
TEST(EnvoiLots, LesQuatreFormesDuSujet) {
  const QDateTime quand(QDate(2026, 4, 20), QTime(9, 5, 7));
  // A prefix carried by the lot wins over the settings prefix. Without one, a null type gives
  // SV131000 whatever the settings say, type 1 keeps the settings prefix, and type 2 puts DR in
  // front: SV140601/ becomes DR140601/, while the bare SV/ becomes DRSV/.
  struct Cas {
    QString prefixeLot;
    std::optional<int> type;
    QString prefixesujet, attendu;
  } cas[] = {
      {QStringLiteral("SV140601"), 1, QStringLiteral("SV/"), QStringLiteral("SV140601/00000999000114/2026042009050700042/00003")},
      {{}, std::nullopt, QStringLiteral("SV140601/"), QStringLiteral("SV131000/00000999000114/2026042009050700042/00003")},
      {{}, 1, QStringLiteral("SV140601/"), QStringLiteral("SV140601/00000999000114/2026042009050700042/00003")},
      {{}, 2, QStringLiteral("SV140601/"), QStringLiteral("DR140601/00000999000114/2026042009050700042/00003")},
      {{}, 2, QStringLiteral("SV/"), QStringLiteral("DRSV/00000999000114/2026042009050700042/00003")},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(SujetLot(c.prefixeLot, c.type, c.prefixesujet, QStringLiteral("00000999000114"), quand, 42, 3), c.attendu);
  // A lot code beyond five digits keeps them all.
  EXPECT_TRUE(SujetLot({}, 1, QStringLiteral("SV/"), QStringLiteral("E"), quand, 1234567, 12).endsWith(QStringLiteral("1234567/00012")));
}

// The last letter of the key sets the marker (T gives TEST/, d gives DEMO/), and with a key ending
// in R the `flux` letter D or T does the same. In the first row both flags are true and a T key
// still gives a plain "/"; with `reelle` false the same address and key give TEST/.
TEST(EnvoiLots, LeMarqueurDuContenu) {
  const QString cleTest = QStringLiteral("F9990001149999--01--999T"), cleReelle = QStringLiteral("F9990001149999--01--999R");
  struct Cas {
    QString dest, cle, flux;
    bool test, reelle;
    QString attendu;
  } cas[] = {
      {QStringLiteral("01349@349.01.d"), cleTest, {}, true, true, QStringLiteral("/")},
      {QStringLiteral("01349@349.01.d"), cleTest, {}, true, false, QStringLiteral("TEST/")},
      {QStringLiteral("01999@999.01.d"), cleTest, {}, false, true, QStringLiteral("TEST/")},
      {QStringLiteral("01999@999.01.d"), QStringLiteral("F9990001149999--01--999d"), {}, false, false, QStringLiteral("DEMO/")},
      {QStringLiteral("01999@999.01.d"), cleReelle, QStringLiteral("D"), false, false, QStringLiteral("DEMO/")},
      {QStringLiteral("01999@999.01.d"), cleReelle, QStringLiteral("T"), false, false, QStringLiteral("TEST/")},
      {QStringLiteral("01999@999.01.d"), cleReelle, {}, false, false, QStringLiteral("/")},
  };
  for (const Cas& c : cas) EXPECT_EQ(MarqueurContenu(c.dest, c.cle, c.flux, c.test, c.reelle), c.attendu) << c.dest.toStdString();
}

// A refused sending says what was refused and what to check, in French, its code last.
TEST(EnvoiLots, LEchecDUnEnvoiDitQuoiVerifier) {
  const QString a = QStringLiteral("01999@999.01.velorand.test");
  struct Cas {
    int code;
    const char* attendu;
  };
  // The -45 text must quote the recipient's address, and -999 stands for a code without a text of
  // its own, which falls back to the general refusal.
  for (const Cas& c : {Cas{-56, "Vérifiez le domaine de messagerie du réseau dans les paramètres de transmission"},
                       Cas{-45, "l'adresse de l'organisme destinataire 01999@999.01.velorand.test n'a pas été acceptée"},
                       Cas{-42, "Vérifiez l'adresse de messagerie dans les paramètres internet"},
                       Cas{-34, "le serveur d'envoi (SMTP) n'a pas pu être joint"},
                       Cas{-49, "interrompue pendant l'envoi"}, Cas{-999, "la bibliothèque de messagerie a refusé"}}) {
    const QString t = TexteEchecEnvoi(Transport::Internet, c.code, a);
    EXPECT_TRUE(t.startsWith(QStringLiteral("Erreur rencontrée pendant l'envoi internet : "))) << t.toStdString();
    EXPECT_TRUE(t.contains(QString::fromUtf8(c.attendu))) << t.toStdString();
    // The code sits between the advice and the closing words, so a reworded advice must keep this
    // joint intact.
    EXPECT_TRUE(t.contains(QStringLiteral("(code %1) Le lot n'est pas parti").arg(c.code))) << t.toStdString();
  }
  EXPECT_TRUE(TexteEchecEnvoi(Transport::RSS, -56, a).startsWith(QStringLiteral("Erreur rencontrée pendant l'envoi RSS : ")));
}

// When the flag is true the fourth argument replaces the second on both sides of the @: 961
// becomes 349. Regime 02 is kept, but 08 is written as 01, also on both sides.
TEST(EnvoiLots, LAdresseDeLaCaisse) {
  EXPECT_EQ(AdresseCaisseDestinataire(QStringLiteral("01"), QStringLiteral("961"), false, QStringLiteral("349"), QStringLiteral("d.fr")),
            QStringLiteral("01961@961.01.d.fr"));
  EXPECT_EQ(AdresseCaisseDestinataire(QStringLiteral("02"), QStringLiteral("961"), true, QStringLiteral("349"), QStringLiteral("d.fr")),
            QStringLiteral("02349@349.02.d.fr"));
  EXPECT_EQ(AdresseCaisseDestinataire(QStringLiteral("08"), QStringLiteral("961"), true, QStringLiteral("349"), QStringLiteral("d.fr")),
            QStringLiteral("01349@349.01.d.fr"));
}

// Each test picks a sending mode with Mode, then sends the same small lot through Refus and reads
// the refusal, if there was one.
class Cdo : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = velorand::testing::ContexteSurEspace({.racine = ws_.root(), .dialogues = &boites_});
    lot_ = QString::fromStdString(ws_.path("BAL/99900011/Out/000001"));
    // The length is given because the lot holds a NUL byte: built from the literal alone, the
    // string would stop after "LOT".
    velorand::testing::writeFile(lot_.toStdString(), std::string("LOT\0\x01\xff fin", 10));
    EcrireTexte(ctx_->fichierinilocal, "options", "destinatairecdo", QStringLiteral("depot@velorand.test"));
  }
  // The file is written whole at each call, so a test can change mode midway. The section name
  // must stay equal to the account that Refus passes.
  void Mode(int m) {
    velorand::testing::writeFile(ws_.path("etc/orvosv32.ini"),
                                 "[0999000114]\nSmtpServer=127.0.0.1:1\noptionsmtplocaloudistant=" + std::to_string(m) + "\n");
  }
  // An empty result means the sending raised no Erreur; any other exception escapes and fails the
  // test.
  QString Refus(const QString& description = QStringLiteral("FSE/B2")) {
    try {
      EnvoyerMessageCDO(*ctx_, QStringLiteral("0999000114"), QStringLiteral("01999@999.01.d"), QStringLiteral("SV/x"),
                        description, lot_);
    } catch (const Erreur& e) {
      return e.description();
    }
    return {};
  }
  velorand::testing::TempWorkspace ws_;
  DialoguesScriptees boites_;
  // Declared after the dialogues because the context is given their address: members are destroyed
  // in reverse order, so the context goes first.
  std::unique_ptr<ContexteApplication> ctx_;
  QString lot_;
};

TEST_F(Cdo, LeMode1DeposeLeMessageDansLeDossierDeDepot) {
  Mode(1);
  EcrireTexte(ctx_->fichierinilocal, "options", "dossierdepotcdo", QString::fromStdString(ws_.path("depot")));
  EXPECT_EQ(Refus(), QString());
  const QStringList deposes = QDir(QString::fromStdString(ws_.path("depot"))).entryList(QDir::Files);
  ASSERT_EQ(deposes.size(), 1);
  const std::string m = velorand::testing::readFile(ws_.path("depot") + "/" + deposes[0].toStdString());
  // Searching backwards from position 0 can only match at the very start, so this checks the first
  // three headers and their order.
  EXPECT_EQ(m.rfind("From: 01999@999.01.d\r\nTo: depot@velorand.test\r\nSubject: SV/x\r\n", 0), 0u) << m;
  EXPECT_NE(m.find("\r\nContent-Type: Application/EDI-consent\r\n"), std::string::npos);
  EXPECT_NE(m.find("\r\nContent-Transfer-Encoding: BASE64\r\n"), std::string::npos);
  EXPECT_NE(m.find("\r\nContent-Description: FSE/B2\r\n"), std::string::npos);
  EXPECT_TRUE(m.size() > 2 && m.substr(m.size() - 2) == "\r\n");
  // The body is the lot's bytes in Base64.
  const std::string corps = m.substr(m.find("\r\n\r\n") + 4);
  // Decoding skips the line breaks of the Base64 text, so the comparison does not depend on how
  // the body is wrapped.
  EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(corps)), QByteArray("LOT\0\x01\xff fin", 10));
  // The work files live in the workspace, not in a shared temporary folder.
  EXPECT_TRUE(QFile::exists(QString::fromStdString(ws_.path("tmp/orvosv2.tmp"))));
}

TEST_F(Cdo, LesModesSansEnvoiPossibleSontRefusesClairement) {
  Mode(4);
  EXPECT_TRUE(Refus().contains(QStringLiteral("mode 4"))) << Refus().toStdString();
  // No drop folder has been set in this test, so mode 1 is refused with the name of the missing
  // setting.
  Mode(1);
  EXPECT_TRUE(Refus().contains(QStringLiteral("dossierdepotcdo")));
  Mode(9);
  EXPECT_TRUE(Refus().contains(QStringLiteral("inconnu")));
  EXPECT_TRUE(Refus().contains(QStringLiteral("choisissez le mode 1, 2 ou 3"))) << Refus().toStdString();
  // Mode 9 is still in force here, yet the missing recipient must be named.
  EcrireTexte(ctx_->fichierinilocal, "options", "destinatairecdo", QString());
  EXPECT_TRUE(Refus().contains(QStringLiteral("destinatairecdo")));
}

TEST_F(Cdo, LaCompressionDonneUnFluxGzipDuLot) {
  const QByteArray brut(5000, 'x');
  const QByteArray gz = CompresserGZ(brut);
  ASSERT_GT(gz.size(), 10);
  EXPECT_EQ(static_cast<unsigned char>(gz[0]), 0x1f);
  // Compared as unsigned, since 0x8b would be negative where char is signed. These two bytes open
  // every gzip stream.
  EXPECT_EQ(static_cast<unsigned char>(gz[1]), 0x8b);
  z_stream z{};
  // 15 is the largest window and the added 16 makes zlib accept a gzip wrapper only, so a plain
  // zlib stream would fail here.
  ASSERT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
  // Larger than the 5000 bytes expected, so that one inflate call with Z_FINISH can reach the end
  // of the stream.
  QByteArray sortie(6000, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.constData()));
  z.avail_in = static_cast<uInt>(gz.size());
  z.next_out = reinterpret_cast<Bytef*>(sortie.data());
  z.avail_out = static_cast<uInt>(sortie.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  // Cut to the bytes really produced; otherwise the zero filling would make the comparison fail.
  sortie.truncate(static_cast<qsizetype>(z.total_out));
  inflateEnd(&z);
  EXPECT_EQ(sortie, brut);
}

}  // namespace
