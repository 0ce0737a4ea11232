// test-servers: mail
// The ISP health-mail transport against real SMTP and POP3 servers on the
// loopback address (scripts/testservers/mail-start).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "espace_orvosv.h"
#include "orvosv_chargement.h"
#include "serveurs_mail.h"
#include "transport_mail_test.h"
#include "velorand_processus_neuf.h"
#include "velorand_lancer.h"

namespace fs = std::filesystem;
using velorand::testing::readFile;
using velorand::testing::writeFile;

using transport_mail_test::Gzip;

// Fixture that points the library at the test mail servers through orvosv32.ini. Tests connect
// with Connecter, send or receive, and read the mailboxes directly through mail_ to check what
// really travelled.
class Wanadoo : public AvecComptesMail {
 protected:
  Wanadoo() : AvecComptesMail("t") {}
  void SetUp() override {
    // The base class must be set up first, because the settings below use its server addresses,
    // accounts and workspace. The section name is WS_ plus the identifier that Connecter passes to
    // the login, and the password is written in clear so that a test can see it being sealed.
    AvecComptesMail::SetUp();
    writeFile(ws_.path("etc/orvosv32.ini"),
              "[Options]\n[Wanadoo]\nEntreeRAS=[Connexion par r\xe9seau local]\n[WS_0123456789]\nSmtpServer=" +
                  mail_.Smtp() + "\nPop3Server=" + mail_.Pop3() + "\nPop3Login=" + mail_.Adresse(prat_) +
                  "\nPop3Password=" + mdp_ + "\nMailAddr=" + mail_.Adresse(prat_) + "\n");
  }
  void TearDown() override {
    // The session is closed while the base class still holds its servers and workspace. A test may
    // have closed it already, which is fine since a second close also returns 0.
    ORVOSV(ORVOSV_WANADOOclose)();
    AvecComptesMail::TearDown();
  }

  // Opens the transport, then logs in as the practitioner whose section SetUp wrote. The first
  // nonzero code is returned, so 0 means that both steps worked.
  int32_t Connecter() {
    int32_t r = ORVOSV(ORVOSV_WANADOOinit)();
    if (r) return r;
    return ORVOSV(ORVOSV_WANADOOlogin)("0123456789");
  }
};

TEST_F(Wanadoo, LeLotArriveEnUnePartieBase64AuxMemesOctets) {
  // The explicit length keeps the NUL in the middle, where a plain C string would stop. The 10
  // bytes are the nine written ones plus the literal's own final NUL, so the lot has two NUL bytes
  // to carry.
  std::string lot("B2 lot\0\x01\xff", 10);
  for (int i = 0; i < 2000; ++i) lot += "ligne " + std::to_string(i) + "\r\n";
  writeFile(ws_.path("lots/LOT001"), lot);
  ASSERT_EQ(Connecter(), 0) << Boites();
  ASSERT_EQ(ORVOSV(ORVOSV_WANADOOsend)("", mail_.Adresse(caisse_).c_str(), "SV140601/0123456789/001",
                                       "FSE/SV140601/001", ws_.path("lots/LOT001").c_str()),
            0)
      << Boites();
  // Same lot, but the description ends in /Z: this one must travel gzipped, while the first goes
  // out as it is.
  ASSERT_EQ(ORVOSV(ORVOSV_WANADOOsend)("", mail_.Adresse(caisse_).c_str(), "SV140601/0123456789/002",
                                       "FSE/SV140601/002/Z", ws_.path("lots/LOT001").c_str()),
            0)
      << Boites();
  // The last message left with the Message-ID the library gives.
  char identifiant[200] = {};
  ASSERT_GT(ORVOSV(ORVOSV_IdentifiantMessageEnvoye)(identifiant, sizeof identifiant), 10);
  auto messages = mail_.Messages(caisse_, 2);
  ASSERT_EQ(messages.size(), 2u);
  std::sort(messages.begin(), messages.end(), [](const std::string& a, const std::string& b) {
    return a.find("/Z") < b.find("/Z") ? false : a.find("/Z") != std::string::npos ? false : true;
  });
  // Each message is recognised by its own text, 002/Z or not, and not by its place in the list.
  for (const auto& m : messages) {
    EXPECT_NE(m.find("Content-Type: Application/EDI-consent"), std::string::npos) << m.substr(0, 800);
    EXPECT_NE(m.find("Content-Transfer-Encoding: base64"), std::string::npos);
    // The body starts after the first blank line, which may be stored with CRLF or with bare LF
    // line ends.
    const auto corps = m.find("\r\n\r\n") != std::string::npos ? m.find("\r\n\r\n") : m.find("\n\n");
    const std::string octets = ServeursMail::Base64Decode(m.substr(corps));
    if (m.find("002/Z") != std::string::npos) {
      // The library reports the identifier of the latest send only, so it is compared with the
      // second message alone.
      EXPECT_NE(m.find(std::string("Message-Id: ") + identifiant), std::string::npos) << m.substr(0, 800);
      writeFile(ws_.path("recu.gz"), octets);
      // The first call only tests the archive; the second replaces recu.gz with recu, which is
      // then compared with the lot.
      EXPECT_EQ(velorand::testing::lancer("/usr/bin/gzip", {"-t", ws_.path("recu.gz")}), 0);
      EXPECT_EQ(velorand::testing::lancer("/usr/bin/gzip", {"-d", ws_.path("recu.gz")}), 0);
      EXPECT_EQ(readFile(ws_.path("recu")), lot);
    } else {
      EXPECT_EQ(octets, lot);
    }
  }
  // The lot itself is untouched, no compressed copy is left behind, and the
  // clear password was sealed in the settings file.
  EXPECT_EQ(readFile(ws_.path("lots/LOT001")), lot);
  EXPECT_FALSE(fs::exists(ws_.path("tmp/orvosv32/B2Z")));
  const std::string ini = readFile(ws_.path("etc/orvosv32.ini"));
  // The first login rewrote the settings: the clear password is gone and a value starting with
  // $vs1$ stands in its place.
  EXPECT_EQ(ini.find(mdp_), std::string::npos);
  EXPECT_NE(ini.find("Pop3Password=$vs1$"), std::string::npos);
  ORVOSV(ORVOSV_WANADOOclose)();
  EXPECT_EQ(Connecter(), 0) << Boites();  // the sealed password opens
  EXPECT_EQ(Boites().find("Mdp-"), std::string::npos);
}

// Drops six messages in the mailbox, five for this practitioner and one for another, and checks
// which file each becomes: usable answers go to the In folder, rejects, failure reports and
// unreadable parts to Err.
TEST_F(Wanadoo, LesMessagesRecusDeviennentLeursFichiersUneSeuleFois) {
  const std::string motif = "SV/0000012345";
  const std::string arl = "ARL du lot 001\r\n";
  std::string rsp;
  // The multiplication wraps at 32 bits and scatters the digits: 1 gives 2654435761, 2 gives
  // 1013904226. The text therefore compresses less well than plain counting would, and it grows
  // past 6 MiB to exercise a large attachment.
  for (unsigned i = 0; rsp.size() < 6u * 1024 * 1024; ++i) rsp += "RSP ligne " + std::to_string(i * 2654435761u) + "\r\n";
  const std::string rspGz = Gzip(rsp, ws_.root());
  // Builds the headers and base64 body of one part. The result serves both as the content of a
  // simple message and as a section between multipart boundaries.
  auto partie = [&](const std::string& description, const std::string& octets) {
    return "Content-Type: application/EDI-consent\r\nContent-Transfer-Encoding: base64\r\nContent-Description: " +
           description + "\r\n\r\n" + ServeursMail::Base64Encode(octets) + "\r\n";
  };
  mail_.Deposer(prat_, Message("XX/0000012345/ARL", partie("ARL/001", arl), ""));
  // The compressed answer sits behind a plain text part, so the library has to look through the
  // parts to find it. The file it creates must hold the unpacked text.
  mail_.Deposer(prat_, Message("XX/0000012345/RSP", "Content-Type: multipart/mixed; boundary=\"b1\"\r\n",
                                "--b1\r\nContent-Type: text/plain\r\n\r\nbonjour\r\n--b1\r\n" +
                                    partie("RSP/002/Z", rspGz) + "--b1--\r\n"));
  mail_.Deposer(prat_, Message("XX/0000012345/VIR",
                                "In-Reply-To: <SV140601/0000012345/LOT007>\r\n" + partie("SERVICE/REJET_VIRUS", "virus\r\n"),
                                ""));
  // The subject of this report carries no practitioner number; only the Original-Envelope-Id
  // inside does.
  mail_.Deposer(prat_,
          Message("Delivery Status Notification",
                  "Content-Type: multipart/report; report-type=delivery-status; boundary=\"b2\"\r\n",
                  "--b2\r\nContent-Type: message/delivery-status\r\n\r\nReporting-MTA: dns; mx.velorand.test\r\n"
                  "Original-Envelope-Id: SV140601/0000012345/LOT008\r\n\r\nFinal-Recipient: rfc822; oc@velorand.test\r\n"
                  "Action: failed\r\nStatus: 5.1.1\r\n--b2--\r\n"));
  // The part's headers take 106 characters, so the cut at 120 leaves them whole. The line added
  // after them holds characters that are not base64, so the message is well formed but its content
  // cannot be decoded.
  mail_.Deposer(prat_, Message("XX/0000012345/ABIME", partie("ARL/003", "x").substr(0, 120) + "!!!not*base64!!!\r\n", ""));
  // Another practitioner's number in the subject: this message must be neither turned into a file
  // nor deleted.
  mail_.Deposer(prat_, Message("XX/0000099999/AUTRE", partie("ARL/004", "autre praticien"), ""));

  ASSERT_EQ(Connecter(), 0) << Boites();
  const std::string in = ws_.path("BAL/In/"), err = ws_.path("BAL/Err/");
  // The call returns 0 although some messages are rejects or cannot be decoded; those show up as
  // files in Err and do not make the whole reception fail.
  ASSERT_EQ(ORVOSV(ORVOSV_WANADOOreceive)(in.c_str(), err.c_str(), motif.c_str()), 0) << Boites();

  // ETA and ETR files come beside the ARL and RSP ones, so two messages give four files here.
  EXPECT_EQ(ServeursMail::Fichiers(in), (std::vector<std::string>{"ARL00001", "ETA00001", "ETR00001", "RSP00001"}));
  EXPECT_EQ(ServeursMail::Fichiers(err), (std::vector<std::string>{"REM00001", "VIR00001", "XXX00001"}));
  EXPECT_EQ(readFile(in + "ARL00001"), arl);
  EXPECT_EQ(readFile(in + "RSP00001"), rsp);  // over 5 MiB, whole
  EXPECT_NE(readFile(in + "ETR00001").find("RSP/002/Z"), std::string::npos);
  const std::string vir = readFile(err + "VIR00001");
  // Searching backwards from position 0 is a test for the beginning: the attachment comes first,
  // and the section naming the message replied to follows it.
  EXPECT_EQ(vir.rfind("virus\r\n", 0), 0u);
  EXPECT_NE(vir.find("[Velorand]\r\nInReplyTo=<SV140601/0000012345/LOT007>\r\n"), std::string::npos) << vir;
  // A report without the returned message's header: no Message-ID to match.
  EXPECT_EQ(readFile(err + "REM00001"),
            "[Report]\r\nMsgEnvID=SV140601/0000012345/LOT008\r\nMessageID=\r\n[Notif1]\r\nAction=failed\r\n");
  EXPECT_NE(readFile(err + "XXX00001").find("not*base64"), std::string::npos);
  // Nothing but the journal of received messages stays in the private folder.
  EXPECT_EQ(ServeursMail::Fichiers(ws_.path("tmp/orvosv32")), std::vector<std::string>{"recus.journal"});
  EXPECT_EQ(Boites(), "");

  // Everything taken was deleted from the mailbox; the other practitioner's
  // message stays there. A second receive creates nothing new.
  ORVOSV(ORVOSV_WANADOOclose)();
  EXPECT_EQ(mail_.Messages(prat_, 1).size(), 1u);
  ASSERT_EQ(Connecter(), 0);
  ASSERT_EQ(ORVOSV(ORVOSV_WANADOOreceive)(in.c_str(), err.c_str(), motif.c_str()), 0) << Boites();
  EXPECT_EQ(ServeursMail::Fichiers(in).size(), 4u);
  EXPECT_EQ(ServeursMail::Fichiers(err).size(), 3u);
}

// Under the usual umask of the host, and in a workspace left open by an
// earlier run, what the library writes (received files, their folders, its
// journal, traces) is its user's alone once it is loaded.
TEST_F(Wanadoo, LesFichiersRecusNAppartiennentQuALUtilisateur) {
  // The library is loaded after the umask below, as a host process would.
  if (velorand::testing::RejoueDansUnProcessusNeuf()) return;
  ::umask(022);
  ::chmod(ws_.root().c_str(), 0755);
  mail_.Deposer(prat_, "From: OC <oc@velorand.test>\r\nTo: " + mail_.Adresse(prat_) +
                           "\r\nSubject: XX/0000012345/ARL\r\nMIME-Version: 1.0\r\n"
                           "Content-Type: application/EDI-consent\r\nContent-Transfer-Encoding: base64\r\n"
                           "Content-Description: ARL/001\r\n\r\n" +
                           ServeursMail::Base64Encode("ARL du lot 001\r\n") + "\r\n");
  ASSERT_EQ(Connecter(), 0) << Boites();
  const std::string in = ws_.path("BAL/In/"), err = ws_.path("BAL/Err/");
  ASSERT_EQ(ORVOSV(ORVOSV_WANADOOreceive)(in.c_str(), err.c_str(), "SV/0000012345"), 0) << Boites();
  ASSERT_EQ(ServeursMail::Fichiers(in), (std::vector<std::string>{"ARL00001", "ETA00001"}));

  struct stat st {};
  ASSERT_EQ(::stat(ws_.root().c_str(), &st), 0);
  // The folder was opened to 0755 above, so 0700 shows that the library tightens a folder that
  // already exists, not only those it creates.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  for (const char* dossier : {"BAL", "tmp", "log"}) {
    std::error_code ec;
    // The forms taking an error code do not throw: an error ends the walk of that folder.
    for (fs::recursive_directory_iterator it(ws_.path(dossier), ec), fin; !ec && it != fin; it.increment(ec)) {
      ASSERT_EQ(::stat(it->path().c_str(), &st), 0);
      // The mask drops the file type and keeps the permission bits. With umask 022 alone, the
      // usual modes would be 0755 and 0644, so the expected 0700 and 0600 must come from the
      // library.
      EXPECT_EQ(st.st_mode & 0777, it->is_directory() ? 0700u : 0600u) << it->path();
    }
  }
}

TEST_F(Wanadoo, EchecsDeConnexionEtChoixAnnules) {
  // No display: the profile dialog cannot be shown, the choice is cancelled.
  writeFile(ws_.path("etc/orvosv32.ini"), "[Wanadoo]\nEntreeRAS=Ancien profil\n[WS_1]\nMailAddr=\n");
  // The settings name a profile other than the local network entry used in SetUp, so the library
  // has to ask for one. A cancelled choice gives -1001 and no box.
  EXPECT_EQ(ORVOSV(ORVOSV_WANADOOinit)(), -1001);
  EXPECT_EQ(Boites(), "");
  // The login answers by itself even after the failed opening: an empty MailAddr gives -1002, this
  // time with a box.
  EXPECT_EQ(ORVOSV(ORVOSV_WANADOOlogin)("1"), -1002);
  EXPECT_NE(Boites().find("Erreur dans la fonction INTERNETsend : Boite aux lettres de retour non valide."),
            std::string::npos);
  OublierBoites();
  // A missing password asks for it; without a display that is a cancel, without a box.
  writeFile(ws_.path("etc/orvosv32.ini"), "[WS_1]\nMailAddr=a@b\nPop3Login=u\nPop3Server=127.0.0.1\nSmtpServer=127.0.0.1\n");
  EXPECT_EQ(ORVOSV(ORVOSV_WANADOOlogin)("1"), -1001);
  EXPECT_EQ(Boites(), "");
  // A wrong password is refused by the server; the password shows nowhere.
  writeFile(ws_.path("etc/orvosv32.ini"), "[WS_1]\nMailAddr=a@b\nPop3Login=" + mail_.Adresse(prat_) +
                                              "\nPop3Password=mauvais-secret\nPop3Server=127.0.0.1:" +
                                              mail_.Env("MAIL_POP3_PORT") + "\nSmtpServer=127.0.0.1:" + mail_.Env("MAIL_SMTP_PORT") + "\n");
  // The real test ports are used here, so -46 comes from a server that answered and refused the
  // password, not from a missing server.
  EXPECT_EQ(ORVOSV(ORVOSV_WANADOOlogin)("1"), -46);
  EXPECT_NE(Boites().find("WANADOOlogin : Impossible de se connecter au serveur de messagerie Wanadoo"), std::string::npos);
  EXPECT_EQ(Boites().find("mauvais-secret"), std::string::npos);
  // Closing returns 0 after a failed login, and again when nothing is left to close.
  EXPECT_EQ(ORVOSV(ORVOSV_WANADOOclose)(), 0);
  EXPECT_EQ(ORVOSV(ORVOSV_WANADOOclose)(), 0);
}
