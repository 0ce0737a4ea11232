// test-servers: mail
// The health-network mail transport, its mail layer working over the real
// SMTP and POP3 servers of the loopback address (scripts/testservers/mail-start).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "espace_orvosv.h"
#include "orvosv_chargement.h"
#include "serveurs_mail.h"
#include "transport_mail_test.h"
#include "velorand_lancer.h"

using velorand::testing::readFile;
using velorand::testing::writeFile;

using transport_mail_test::Gzip;
using transport_mail_test::kCompte;
using transport_mail_test::kMotif;

// Runs each test against a mail account that SetUp writes for the practitioner prat_, whose single
// address serves as POP3 login and as sender. A test deposits messages or sends a lot, opens the
// session through Connecter, and logs out before it looks at what is left on the server.
class RSS : public AvecComptesMail {
 protected:
  RSS() : AvecComptesMail("r") {}
  void SetUp() override {
    AvecComptesMail::SetUp();
    Compte(mdp_);
  }
  void TearDown() override {
    // A test stopped by a fatal assertion leaves its session open, so both calls are made here,
    // before the base class takes down what the session may still use. After a test that has
    // already logged out and closed they do no harm: a second call answers 0.
    ORVOSV(ORVOSV_RSSlogout)();
    ORVOSV(ORVOSV_RSSclose)();
    AvecComptesMail::TearDown();
  }

  // Rewrites the whole rss.ini with one section named by kCompte, so calling it again replaces the
  // password and keeps the rest. The password is written here in clear; the library later puts its
  // own form in its place, which the last test looks for.
  void Compte(const std::string& motDePasse) {
    writeFile(ws_.path("etc/rss.ini"), std::string("[") + kCompte + "]\nSmtpServer=" + mail_.Smtp() +
                                           "\nPop3Server=" + mail_.Pop3() + "\nPop3Login=" + mail_.Adresse(prat_) +
                                           "\nPop3Password=" + motDePasse + "\nMailAddr=" + mail_.Adresse(prat_) +
                                           "\n");
  }

  // Logs in only if the initialisation answered 0, and returns the first nonzero code, so one
  // assertion on 0 covers both steps.
  int32_t Connecter() {
    if (int32_t r = ORVOSV(ORVOSV_RSSinit)()) return r;
    return ORVOSV(ORVOSV_RSSlogin)(kCompte);
  }

  // Builds a delivery report on the lot whose subject is envid. The envelope identifier stands in
  // the delivery-status part and again as the subject of the returned headers. The first eight
  // characters of envid go into both message identifiers: SV140601/... gives dsn-SV140601 for the
  // report and lot-SV140601 for the lot.
  std::string Rapport(const std::string& envid) {
    return Message("Delivery Status Notification (Failure)",
                   "Message-ID: <dsn-" + envid.substr(0, 8) + "@mx.velorand.test>\r\n"
                   "Content-Type: multipart/report; report-type=delivery-status; boundary=\"b2\"\r\n",
                   "--b2\r\nContent-Type: text/plain\r\n\r\nNon remis.\r\n"
                   "--b2\r\nContent-Type: message/delivery-status\r\n\r\n"
                   "Reporting-MTA: dns; mx.velorand.test\r\nOriginal-Envelope-Id: " + envid +
                       "\r\n\r\nFinal-Recipient: rfc822; 01234@velorand.test\r\n"
                       "Action: failed\r\nStatus: 5.1.1\r\n"
                       "--b2\r\nContent-Type: text/rfc822-headers\r\n\r\nMessage-ID: <lot-" + envid.substr(0, 8) +
                       "@velorand.test>\r\nSubject: " + envid + "\r\n\r\n--b2--\r\n");
  }
};

TEST_F(RSS, LeLotArriveAvecSonSujetSaDateEtSonEnveloppe) {
  // The explicit length keeps the bytes after the embedded zero, where a plain literal would stop
  // at "B2 lot". The nine written characters and the literal's own final zero make ten.
  std::string lot("B2 lot\0\x01\xff", 10);
  // The loop adds 90 + 900 + 1100 = 2090 bytes, so the lot of 2100 bytes covers many base64 lines
  // as well as CRLF line ends.
  for (int i = 0; i < 200; ++i) lot += "ligne " + std::to_string(i) + "\r\n";
  writeFile(ws_.path("BAL/Out/LOT001"), lot);
  // The third field begins with a moment, 20240101123045, which the Date header must repeat as 1
  // Jan 2024 12:30:45.
  const std::string sujet = "SV140601/00000123456789/2024010112304500001/00003";
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(Connecter(), 0) << Boites();
  ASSERT_EQ(ORVOSV(ORVOSV_RSSsend)(kCompte, mail_.Adresse(caisse_).c_str(), sujet.c_str(), "FSE/B2",
                                   ws_.path("BAL/Out/LOT001").c_str()),
            0)
      << Boites();
  // The recipient gets no mailbox in this test, yet the send must still answer 0: the failure is
  // left to a delivery report, whose request in the envelope is checked further down.
  const std::string absent = ServeursMail::NouveauNom("absent") + "@" + mail_.Env("MAIL_DOMAIN");
  const std::string sujet2 = "SV140601/00000123456789/2024010112304600002/00001";
  ASSERT_EQ(ORVOSV(ORVOSV_RSSsend)(kCompte, absent.c_str(), sujet2.c_str(), "FSE/B2/Z",
                                   ws_.path("BAL/Out/LOT001").c_str()),
            0)
      << Boites();
  EXPECT_EQ(ORVOSV(ORVOSV_RSSlogout)(), 0);
  EXPECT_EQ(ORVOSV(ORVOSV_RSSclose)(), 0);
  // Taken after the logout and the close, so that what they print is searched for the password
  // too.
  const std::string trace = ::testing::internal::GetCapturedStdout();

  // The size is asserted before messages[0] is read, since indexing an empty vector is undefined.
  auto messages = mail_.Messages(caisse_, 1);
  ASSERT_EQ(messages.size(), 1u);
  const std::string& m = messages[0];
  EXPECT_NE(m.find("\nFrom: " + mail_.Adresse(prat_) + "\n"), std::string::npos) << m;
  EXPECT_NE(m.find("\nSubject: " + sujet + "\n"), std::string::npos) << m;
  // The header carries the moment of the subject, not that of the sending. The text compared stops
  // before the zone, so the offset is left open.
  EXPECT_NE(m.find("\nDate: Mon, 1 Jan 2024 12:30:45 "), std::string::npos) << m;
  EXPECT_NE(m.find("\nContent-Type: Application/EDI-consent\n"), std::string::npos) << m;
  EXPECT_NE(m.find("\nContent-Description: FSE/B2\n"), std::string::npos) << m;
  // The body starts at the first blank line. Decoding it must give back the lot byte for byte,
  // zero and high bytes included.
  EXPECT_EQ(ServeursMail::Base64Decode(m.substr(m.find("\n\n"))), lot);

  EnveloppeDemandeUnRapport(absent, sujet2);
  EXPECT_EQ(Boites(), "");
  EXPECT_EQ(trace.find(mdp_), std::string::npos);
  AucunMotDePasseEnClair();
}

// Two returns and two reports wait in the mailbox, and one of each kind is to be taken. The
// returns differ in the number within their subject, the reports in the version that opens their
// identifier.
TEST_F(RSS, LaBoiteDeReceptionDevientFichiersRecusEtRapportsDeSesLots) {
  const std::string arl = "ARL du lot 00001\r\n";
  // The encoded body is the text of arl, so the file in In must hold it decoded.
  mail_.Deposer(prat_, Message("XX/00000123456789/ARL",
                               "Content-Type: application/EDI-consent\r\nContent-Transfer-Encoding: base64\r\n"
                               "Content-Description: ARL/00001\r\n",
                               "QVJMIGR1IGxvdCAwMDAwMQ0K\r\n"));
  mail_.Deposer(prat_, Message("XX/00000999999999/ARL",
                               "Content-Type: application/EDI-consent\r\nContent-Transfer-Encoding: base64\r\n"
                               "Content-Description: ARL/00002\r\n",
                               "eA==\r\n"));
  const std::string envid = "SV140601/00000123456789/2024010112000000001/00003";
  mail_.Deposer(prat_, Rapport(envid));
  // A report on a lot of another scheme version is not accepted.
  mail_.Deposer(prat_, Rapport("SV140600/00000123456789/2024010112000000002/00001"));

  ASSERT_EQ(Connecter(), 0) << Boites();
  // Both paths keep their final slash, because file names are appended to them directly.
  const std::string in = ws_.path("BAL/12345678/In/"), err = ws_.path("BAL/12345678/Err/");
  std::filesystem::create_directories(in);
  std::filesystem::create_directories(err);
  ASSERT_EQ(ORVOSV(ORVOSV_RSSreceive)(in.c_str(), err.c_str(), kMotif), 0) << Boites();
  // POP3 removes deleted messages only when the session quits, so the logout comes before the
  // mailbox is counted.
  ASSERT_EQ(ORVOSV(ORVOSV_RSSlogout)(), 0);

  // The companion of a return is named ET and the first letter of the return's type: ARL gives
  // ETA, and RSP gives ETR in the tests below.
  EXPECT_EQ(ServeursMail::Fichiers(in), (std::vector<std::string>{"ARL00001", "ETA00001"}));
  EXPECT_EQ(readFile(in + "ARL00001"), arl);
  const std::string eta = readFile(in + "ETA00001");
  // Searching backwards from position 0 can match only at the start, so this is a test of the
  // file's first lines.
  EXPECT_EQ(eta.rfind("[RSS_Message]\r\nDate=Mon, 1 Jan 2024 10:00:00 +0100\r\nFromAddr=oc@velorand.test\r\n", 0), 0u)
      << eta;
  EXPECT_NE(eta.find("\r\nSubject=XX/00000123456789/ARL\r\n"), std::string::npos) << eta;
  // The other version's report leaves no file: it would come again, empty, at every receive.
  EXPECT_EQ(ServeursMail::Fichiers(err), (std::vector<std::string>{"REM00001"}));
  const std::string rem = readFile(err + "REM00001");
  EXPECT_NE(rem.find("\r\n[Report]\r\n"), std::string::npos) << rem;
  // The identifier told is that of the lot, taken from the returned headers, and not the report's
  // own dsn- identifier.
  EXPECT_NE(rem.find("\r\nMsgEnvID=" + envid + "\r\nMessageID=<lot-SV140601@velorand.test>\r\nReportingMTA=dns; "
                     "mx.velorand.test\r\n"),
            std::string::npos)
      << rem;
  EXPECT_NE(rem.find("\r\n[Notif1]\r\nFinalRecip=rfc822; 01234@velorand.test\r\nAction=failed\r\nStatus=5.1.1\r\n"),
            std::string::npos)
      << rem;
  EXPECT_EQ(Boites(), "");
  // What was not taken stays on the server: the other practitioner's message
  // and the other version's report.
  EXPECT_EQ(mail_.Messages(prat_, 2).size(), 2u);
  AucunMotDePasseEnClair();
}

// An empty mailbox answers -1 and shows no box; a folder that cannot be made answers some other
// nonzero code and shows one. A caller can thus tell nothing to fetch from a failure.
TEST_F(RSS, BoiteDeReceptionVideEtFichiersNonInscriptiblesSontDeuxResultatsDistincts) {
  const std::string in = ws_.path("BAL/In/"), err = ws_.path("BAL/Err/");
  ASSERT_EQ(Connecter(), 0) << Boites();
  EXPECT_EQ(ORVOSV(ORVOSV_RSSreceive)(in.c_str(), err.c_str(), kMotif), -1);
  EXPECT_EQ(Boites(), "");

  mail_.Deposer(prat_, Rapport("SV140601/00000123456789/2024010112000000001/00003"));
  // This needs the empty receive above to have left no Err folder, as a file cannot be written
  // over a folder.
  writeFile(ws_.path("BAL/Err"), "");  // a file where the folder should be
  const int32_t r = ORVOSV(ORVOSV_RSSreceive)(in.c_str(), err.c_str(), kMotif);
  EXPECT_NE(r, 0);
  EXPECT_NE(r, -1);
  // The literals are cut after an escape because a hexadecimal escape takes every hexadecimal
  // digit that follows: without the cut, \xe9 and the c of "cup" would be read as one value. The
  // accents are single bytes, not UTF-8.
  EXPECT_EQ(Boites(), "ORVOSV - R\xe9""cup\xe9""ration des fichiers re\xe7""us\tImpossible de cr\xe9""er le dossier " +
                         err + "\n");
  ASSERT_EQ(ORVOSV(ORVOSV_RSSlogout)(), 0);
  EXPECT_EQ(mail_.Messages(prat_, 1).size(), 1u);  // still on the server
}

namespace {

// Gives one part that opens with the delimiter "p" and does not close the multipart, so parts can
// be joined. The caller declares the same boundary in its header and ends with "--p--".
std::string PartieBase64(const std::string& description, const std::string& octets) {
  std::string m = "--p\r\nContent-Type: application/EDI-consent\r\nContent-Transfer-Encoding: base64\r\n"
                  "Content-Description: " + description + "\r\n\r\n";
  const std::string b64 = ServeursMail::Base64Encode(octets);
  // MIME limits an encoded line to 76 characters. A text of 200 characters gives lines of 76, 76
  // and 48; an empty one gives none.
  for (std::size_t i = 0; i < b64.size(); i += 76) m += b64.substr(i, 76) + "\r\n";
  return m;
}

}  // namespace

// Into a workspace whose mailbox folders do not exist yet; a part that
// inflates past the bound goes to Err as it came, the others are stored; the
// same message met again (as after a crash before its deletion) is not stored twice.
TEST_F(RSS, LaReceptionCreeLesDossiersBorneLaDecompressionEtStockeChaqueMessageUneFois) {
  EspaceOrvosv::Options("TailleMaxDecompression=1\n");
  // 3 << 20 is 3,145,728 zero bytes, which compress to very little: the message stays small while
  // the inflated size passes the bound.
  const std::string bombe = Gzip(std::string(3 << 20, '\0'), ws_.path(""));
  // Kept in a variable because the same bytes are deposited a second time below. The oversized
  // part stands between two good ones, so the last shows that reading goes on after it.
  const std::string message = Message("XX/00000123456789/RSP",
                                      "Content-Type: multipart/mixed; boundary=\"p\"\r\n",
                                      PartieBase64("ARL/00001", "ARL du lot") + PartieBase64("RSP/00001/Z", bombe) +
                                          PartieBase64("RSP/00002/Z", Gzip("RSP du lot", ws_.path(""))) + "--p--\r\n");
  mail_.Deposer(prat_, message);
  const std::string in = ws_.path("BAL/99999999/In/"), err = ws_.path("BAL/99999999/Err/");
  ASSERT_EQ(Connecter(), 0) << Boites();
  ASSERT_EQ(ORVOSV(ORVOSV_RSSreceive)(in.c_str(), err.c_str(), kMotif), 0) << Boites();
  ASSERT_EQ(ORVOSV(ORVOSV_RSSlogout)(), 0);
  // The number is not copied from the description: RSP/00002/Z becomes RSP00001, since the part
  // before it was not stored in In.
  EXPECT_EQ(ServeursMail::Fichiers(in), (std::vector<std::string>{"ARL00001", "ETA00001", "ETR00001", "RSP00001"}));
  EXPECT_EQ(readFile(in + "ARL00001"), "ARL du lot");
  EXPECT_EQ(readFile(in + "RSP00001"), "RSP du lot");
  EXPECT_EQ(ServeursMail::Fichiers(err), (std::vector<std::string>{"XXX00001"}));
  // Only the base64 is undone: the file holds the compressed bytes, so nothing of the part is
  // lost.
  EXPECT_EQ(readFile(err + "XXX00001"), bombe);
  EXPECT_EQ(Boites(), "");
  // A part sent to Err counts as stored, so the message is deleted like one whose parts went to
  // In.
  EXPECT_EQ(mail_.Messages(prat_, 0).size(), 0u);

  mail_.Deposer(prat_, message);
  // The library was logged out but not closed, so a login is enough and no new initialisation is
  // made.
  ASSERT_EQ(ORVOSV(ORVOSV_RSSlogin)(kCompte), 0) << Boites();
  ASSERT_EQ(ORVOSV(ORVOSV_RSSreceive)(in.c_str(), err.c_str(), kMotif), 0) << Boites();
  ASSERT_EQ(ORVOSV(ORVOSV_RSSlogout)(), 0);
  // The lists are the same as after the first receive: an ARL00002 or an XXX00002 would mean that
  // the message was stored again.
  EXPECT_EQ(ServeursMail::Fichiers(in), (std::vector<std::string>{"ARL00001", "ETA00001", "ETR00001", "RSP00001"}));
  EXPECT_EQ(ServeursMail::Fichiers(err), (std::vector<std::string>{"XXX00001"}));
  EXPECT_EQ(mail_.Messages(prat_, 0).size(), 0u) << "recognised and deleted from the server";
}

// A part without a description is an XXX file of Err with no companion; a
// description ending "/Z" and a blank is decompressed all the same; without
// GenererETx no ETR; a one-character subject is not taken, "AR_" is.
TEST_F(RSS, PartiesSansDescriptionEtSujetsDeToutesLongueurs) {
  EspaceOrvosv::Options("GenererETx=0\n");
  // The first part is written by hand because PartieBase64 puts a description in its header.
  mail_.Deposer(prat_, Message("AR_x", "Content-Type: multipart/mixed; boundary=\"p\"\r\n",
                               "--p\r\nContent-Type: application/EDI-consent\r\nContent-Transfer-Encoding: base64\r\n"
                               "\r\nc2FucyBkZXNjcmlwdGlvbg==\r\n" +
                                   PartieBase64("RSP/00001/Z ", Gzip("RSP du lot", ws_.path(""))) + "--p--\r\n"));
  // But for its subject this is a return that could be stored, so its absence from In comes from
  // the subject alone.
  mail_.Deposer(prat_, Message("A", "Content-Type: application/EDI-consent\r\nContent-Transfer-Encoding: base64\r\n"
                                    "Content-Description: ARL/00001\r\n",
                               "eA==\r\n"));
  const std::string in = ws_.path("BAL/In/"), err = ws_.path("BAL/Err/");
  ASSERT_EQ(Connecter(), 0) << Boites();
  ASSERT_EQ(ORVOSV(ORVOSV_RSSreceive)(in.c_str(), err.c_str(), kMotif), 0) << Boites();
  ASSERT_EQ(ORVOSV(ORVOSV_RSSlogout)(), 0);
  // The sender's record read below lies in this same folder, so Fichiers leaves out that name,
  // which begins with a dot.
  EXPECT_EQ(ServeursMail::Fichiers(in), std::vector<std::string>{"RSP00001"});
  EXPECT_EQ(readFile(in + "RSP00001"), "RSP du lot");
  // Without its ETR, the return's sender is in the mail layer's private record beside it.
  EXPECT_EQ(readFile(in + ".RSP00001.expediteur").rfind("[Velorand]\r\nEmetteur=oc@velorand.test\r\n", 0), 0u);
  EXPECT_EQ(ServeursMail::Fichiers(err), std::vector<std::string>{"XXX00001"});
  EXPECT_EQ(readFile(err + "XXX00001"), "sans description");
  EXPECT_EQ(Boites(), "");
  EXPECT_EQ(mail_.Messages(prat_, 1).size(), 1u);  // the one-character subject stays
}

// A report that cannot be fetched (no delivery-status part): a REM file holds
// the failure line, the box says so, the report stays on the server.
TEST_F(RSS, UnRapportIrrecuperableLaisseSaLigneDEchec) {
  mail_.Deposer(prat_, Message("Delivery Status Notification (Failure)",
                               "Content-Type: multipart/report; report-type=delivery-status; boundary=\"b2\"\r\n",
                               "--b2\r\nContent-Type: text/plain\r\n\r\nNon remis.\r\n--b2--\r\n"));
  const std::string in = ws_.path("BAL/In/"), err = ws_.path("BAL/Err/");
  ASSERT_EQ(Connecter(), 0) << Boites();
  // The receive still answers 0: a report that cannot be fetched is told by the box and the REM
  // file, not by the result. Neither folder was made beforehand, so the receive also creates Err.
  EXPECT_EQ(ORVOSV(ORVOSV_RSSreceive)(in.c_str(), err.c_str(), kMotif), 0) << Boites();
  ASSERT_EQ(ORVOSV(ORVOSV_RSSlogout)(), 0);
  EXPECT_EQ(readFile(err + "REM00001"), "RSS_SMTP_FetchReport FAILED 27\r\n");
  EXPECT_EQ(Boites(), "ORVOSV - R\xe9""cup\xe9""ration des rapports de remise\tImpossible de r\xe9""cup\xe9""rer le "
                      "rapport de remise. Description de l'erreur stock\xe9""e dans le  fichier REM\n");
  EXPECT_EQ(mail_.Messages(prat_, 1).size(), 1u);
}

// A part that cannot be stored is told under the received-files title, and
// the message stays on the server.
TEST_F(RSS, UnePartieNonStockableEstDiteSousLeTitreDesFichiersRecus) {
  mail_.Deposer(prat_, Message("XX/00000123456789/ARL",
                               "Content-Type: application/EDI-consent\r\nContent-Transfer-Encoding: base64\r\n"
                               "Content-Description: ARL/00001\r\n",
                               "QVJMIGR1IGxvdCAwMDAwMQ0K\r\n"));
  // An In folder whose path leaves no room for a file name in it.
  std::string in = ws_.path("BAL/");
  while (in.size() < 4091) in += std::string(std::min<std::size_t>(200, 4091 - in.size()), 'd') + "/";
  const std::string err = ws_.path("BAL/Err/");
  std::filesystem::create_directories(err);
  // The loop stops at 4091 or 4092 characters, in components of at most 200. The folder fits the
  // 4096 bytes Linux allows a path, but the eight characters of ARL00001 would bring it to 4099 or
  // more. Err keeps a short path, so only In fails.
  ASSERT_TRUE(std::filesystem::create_directories(in));
  ASSERT_EQ(Connecter(), 0) << Boites();
  const int32_t r = ORVOSV(ORVOSV_RSSreceive)(in.c_str(), err.c_str(), kMotif);
  ASSERT_EQ(ORVOSV(ORVOSV_RSSlogout)(), 0);
  EXPECT_EQ(r, -3);
  // Only the start is compared; what follows the words is left open.
  EXPECT_EQ(Boites().rfind("ORVOSV - R\xe9""cup\xe9""ration des fichiers re\xe7""us\tImpossible de cr\xe9""er le fichier re\xe7""u ", 0), 0u)
      << Boites();
  EXPECT_EQ(mail_.Messages(prat_, 1).size(), 1u);
}

// The failing calls follow one another on a single initialisation, with the account file rewritten
// between them. The standard output of the whole run is captured, to be searched for the password
// at the end.
TEST_F(RSS, LesEchecsReviennentEnEchecsSansLeMotDePasse) {
  ::testing::internal::CaptureStdout();
  // No session: a send cannot succeed.
  ASSERT_EQ(ORVOSV(ORVOSV_RSSinit)(), 0);
  writeFile(ws_.path("LOT"), "x");
  EXPECT_EQ(ORVOSV(ORVOSV_RSSsend)(kCompte, "a@b", "SV140601/00000123456789/2024010112000000001/00001", "FSE/B2",
                                   ws_.path("LOT").c_str()),
            24);
  EXPECT_NE(Boites().find("RSS_SMTP_ResolveFromAddr : session n'est pas renseign\xe9 (24)"), std::string::npos)
      << Boites();
  OublierBoites();
  // A wrong password: the login fails, the server's refusal is told.
  Compte(mdp_ + "-faux");
  // The result and the box carry different numbers: the login answers -2, while the box names the
  // failing function and its code 36.
  EXPECT_EQ(ORVOSV(ORVOSV_RSSlogin)(kCompte), -2);
  EXPECT_NE(Boites().find("Erreur dans la fonction RSS_SMTP_Login : Le serveur POP3 a retourn\xe9 une erreur (36)"),
            std::string::npos)
      << Boites();
  OublierBoites();
  // A lot file that does not exist.
  Compte(mdp_);
  // The right password is accepted without a new initialisation, so the account file is read again
  // at login and the refusal before leaves nothing behind that blocks.
  ASSERT_EQ(ORVOSV(ORVOSV_RSSlogin)(kCompte), 0) << Boites();
  EXPECT_EQ(ORVOSV(ORVOSV_RSSsend)(kCompte, "a@b", "SV140601/00000123456789/2024010112000000001/00001", "FSE/B2",
                                   ws_.path("absent").c_str()),
            8);
  EXPECT_NE(Boites().find("RSS_BodyPart_SetPathName : La valeur n'est pas valide (8)"), std::string::npos) << Boites();
  // Logout and close may be repeated and still answer 0, on which TearDown relies.
  EXPECT_EQ(ORVOSV(ORVOSV_RSSlogout)(), 0);
  EXPECT_EQ(ORVOSV(ORVOSV_RSSlogout)(), 0);
  EXPECT_EQ(ORVOSV(ORVOSV_RSSclose)(), 0);
  EXPECT_EQ(ORVOSV(ORVOSV_RSSclose)(), 0);
  // Seven letters and the final zero fill the buffer. With a size of 7 the call answers 0 and
  // writes nothing; with a size of 0 it answers -1.
  char tampon[8] = "inchang";
  EXPECT_EQ(ORVOSV(ORVOSV_RSSVersionString)(tampon, 7), 0);
  EXPECT_STREQ(tampon, "inchang");
  EXPECT_EQ(ORVOSV(ORVOSV_RSSVersionString)(tampon, 0), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout().find(mdp_), std::string::npos);
  AucunMotDePasseEnClair();
  // Compte wrote the password in clear, so the prefix shows that the library has replaced it in
  // the file.
  EXPECT_NE(readFile(ws_.path("etc/rss.ini")).find("Pop3Password=$vs1$"), std::string::npos);
}
