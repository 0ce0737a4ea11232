// test-servers: mail
// The Internet mail transport against real SMTP and POP3 servers on the
// loopback address (scripts/testservers/mail-start).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "espace_orvosv.h"
#include "orvosv_chargement.h"
#include "serveurs_mail.h"
#include "transport_mail_test.h"
#include "velorand_lancer.h"

namespace fs = std::filesystem;
using velorand::testing::readFile;
using velorand::testing::writeFile;

using transport_mail_test::kCompte;
using transport_mail_test::kMotif;

// Each test gets an account file naming the test servers, and drives the library through its
// exported functions. The base class supplies the mail addresses, the password and the access to
// what the servers received.
class Internet : public AvecComptesMail {
 protected:
  Internet() : AvecComptesMail("i") {}
  void SetUp() override {
    AvecComptesMail::SetUp();
    Compte("");
  }
  void TearDown() override {
    // A test stopped by a failed ASSERT may leave its sessions open, so the library is closed here
    // before the base class takes its part down. Closing again after a test that already did so
    // returns 0.
    ORVOSV(ORVOSV_INTERNETclose)();
    AvecComptesMail::TearDown();
  }

  // orvosv32.ini with the practitioner's account; `plus` adds lines to it.
  void Compte(const std::string& plus, const std::string& internet = "") {
    // The file is written anew each time. `internet` lands inside the [Internet] section, while
    // `plus` comes last, after the account's own keys, so it can either add keys to the account or
    // start a section such as [Trace].
    writeFile(ws_.path("etc/orvosv32.ini"), "[Options]\n[Internet]\n" + internet + "[" + kCompte +
                                                "]\nSmtpServer=127.0.0.1\nSMTPPort=" + mail_.Env("MAIL_SMTP_PORT") +
                                                "\nPop3Server=" + mail_.Pop3() + "\nPop3Login=" + mail_.Adresse(prat_) +
                                                "\nPop3Password=" + mdp_ + "\nMailAddr=" + mail_.Adresse(prat_) +
                                                "\n" + plus);
  }

  // Runs the steps in the order the tests rely on and stops at the first code other than 0, which
  // it returns; 0 means that both sessions are open.
  int32_t Connecter() {
    if (int32_t r = ORVOSV(ORVOSV_INTERNETinit)()) return r;
    if (int32_t r = ORVOSV(ORVOSV_INTERNETloginPOP)(kCompte)) return r;
    return ORVOSV(ORVOSV_INTERNETloginSMTP)(kCompte);
  }
};

TEST_F(Internet, LeLotArriveEnMessageMimeAvecSonEnveloppe) {
  // 46 bytes: one BASE64 line of 60 and one of 4.
  const std::string lot("B2 lot\0\x01\xff\r\n0123456789012345678901234567890123", 46);
  // The lot contains NUL, 0x01, 0xFF and a CR LF, so a transport that treated it as text would
  // alter it and fail the comparison after decoding.
  writeFile(ws_.path("BAL/Out/LOT001"), lot);
  const std::string sujet = "SV140601/00000123456789/2024010112000000001/00003";
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(Connecter(), 0) << Boites();
  ASSERT_EQ(ORVOSV(ORVOSV_INTERNETsend)(kCompte, mail_.Adresse(caisse_).c_str(), sujet.c_str(), "FSE/B2",
                                        ws_.path("BAL/Out/LOT001").c_str()),
            0)
      << Boites();
  // The Message-ID it left with, for the caller to keep.
  char identifiant[200] = {};
  // The return value is the length of the identifier. The buffer is compared further down with the
  // Message-ID header of the message that arrived.
  ASSERT_GT(ORVOSV(ORVOSV_IdentifiantMessageEnvoye)(identifiant, sizeof identifiant), 10);
  char petit[4];
  EXPECT_EQ(ORVOSV(ORVOSV_IdentifiantMessageEnvoye)(petit, sizeof petit), -1);
  // A second lot, compressed, to an address that cannot be delivered: the
  // server keeps its envelope with the DSN parameters it was given.
  const std::string absent = ServeursMail::NouveauNom("absent") + "@" + mail_.Env("MAIL_DOMAIN");
  const std::string sujet2 = "SV140601/00000123456789/2024010112000000002/00001";
  ASSERT_EQ(ORVOSV(ORVOSV_INTERNETsend)(kCompte, absent.c_str(), sujet2.c_str(), "FSE/B2/Z",
                                        ws_.path("BAL/Out/LOT001").c_str()),
            0)
      << Boites();
  EXPECT_EQ(ORVOSV(ORVOSV_INTERNETlogoutSMTP)(), 0);
  EXPECT_EQ(ORVOSV(ORVOSV_INTERNETlogoutPOP)(), 0);
  EXPECT_EQ(ORVOSV(ORVOSV_INTERNETclose)(), 0);
  // The capture ends after the logouts and the close, so the check for the password covers the
  // dialogue of the whole session.
  const std::string trace = ::testing::internal::GetCapturedStdout();

  auto messages = mail_.Messages(caisse_, 1);
  ASSERT_EQ(messages.size(), 1u);
  const std::string& m = messages[0];
  const std::string entetes = "From: " + mail_.Adresse(prat_) + "\r\nTo: " + mail_.Adresse(caisse_) +
                              "\r\nSubject: " + sujet + "\r\nMessage-ID: " + identifiant +
                              "\r\nMime-Version: 1.0\r\nContent-Type: application/EDI-consent\r\n"
                              "Content-Transfer-Encoding: BASE64\r\nContent-Description: FSE/B2\r\n\r\n";
  // The Maildir keeps lines with LF alone, and the server adds the Date
  // header the message has not.
  std::string lf = entetes;
  // After each erase, p is at the LF that followed the removed CR, and the search goes on from
  // there, so each CR LF becomes a single LF.
  for (auto p = lf.find("\r\n"); p != std::string::npos; p = lf.find("\r\n", p)) lf.erase(p, 1);
  // The empty line that ends the headers is left out of the comparison, because the server's own
  // Date header may stand between the last expected header and that line.
  const std::string sept = lf.substr(0, lf.size() - 1);
  // The server may put headers of its own above the message, so the comparison starts at the first
  // header the library wrote.
  const auto debut = m.find("From: ");
  ASSERT_NE(debut, std::string::npos) << m;
  ASSERT_EQ(m.substr(debut, sept.size()), sept) << m;
  const std::string corps = m.substr(m.find("\n\n", debut) + 2);
  // 46 bytes are 15 groups of three and one byte more: 60 characters and a padded group of 4, each
  // line followed by its LF, 66 in all.
  EXPECT_EQ(corps.size(), 60u + 1 + 4 + 1) << corps;
  EXPECT_EQ(corps[60], '\n');
  EXPECT_EQ(ServeursMail::Base64Decode(corps), lot);

  EnveloppeDemandeUnRapport(absent, sujet2);

  // An undeliverable address is no error at the time of sending: the server accepted the message,
  // so no box was shown.
  EXPECT_EQ(Boites(), "");
  EXPECT_EQ(trace.find(mdp_), std::string::npos);
  AucunMotDePasseEnClair();
}

// The compression mark is exactly "/Z" at the end of the description: that
// lot leaves as its gzip copy under the same description, the others plain.
TEST_F(Internet, SeulUnLotMarqueZPartCompresseSousSaDescriptionInchangee) {
  // 45 bytes: one BASE64 line of exactly 60 characters.
  const std::string lot("B2 lot a compresser 0123456789 abcdefghijklmn", 45);
  writeFile(ws_.path("BAL/Out/LOT002"), lot);
  // A lower-case z and a space after the Z are the near misses, and both must leave the lot
  // uncompressed.
  const struct {
    const char* description;
    bool compresse;
  } cas[] = {{"FSE/B2/Z", true}, {"FSE/B2/z", false}, {"FSE/B2/Z ", false}};
  ASSERT_EQ(Connecter(), 0) << Boites();
  for (const auto& c : cas)
    ASSERT_EQ(ORVOSV(ORVOSV_INTERNETsend)(kCompte, mail_.Adresse(caisse_).c_str(), "SV140601/00000123456789/7",
                                          c.description, ws_.path("BAL/Out/LOT002").c_str()),
              0)
        << c.description << "\n" << Boites();
  EXPECT_EQ(ORVOSV(ORVOSV_INTERNETlogoutSMTP)(), 0);
  // Compression works on a copy, and the file in the Out folder keeps its bytes.
  EXPECT_EQ(readFile(ws_.path("BAL/Out/LOT002")), lot);
  const auto messages = mail_.Messages(caisse_, 3);
  ASSERT_EQ(messages.size(), 3u);
  for (const auto& c : cas) {
    SCOPED_TRACE(c.description);
    // The line ends on both sides matter: without the last one, the description "FSE/B2/Z" would
    // also be found in the message whose description has a space after it.
    const std::string ligne = std::string("\nContent-Description: ") + c.description + "\n";
    const std::string* m = nullptr;
    // The three messages have the same subject and may be listed in another order than they were
    // sent, so each is found by its description.
    for (const auto& t : messages)
      if (t.find(ligne) != std::string::npos) m = &t;
    ASSERT_NE(m, nullptr);
    const std::string corps = m->substr(m->find("\n\n") + 2);
    const std::string octets = ServeursMail::Base64Decode(corps);
    if (!c.compresse) {
      // 45 bytes encode to exactly 60 characters, plus the LF, which makes 61; a compressed body
      // would have another size.
      EXPECT_EQ(corps.size(), 61u) << corps;
      EXPECT_EQ(octets, lot);
      continue;
    }
    // These two bytes open a gzip file. The check comes first, so that gzip is not run on
    // something else.
    ASSERT_EQ(octets.substr(0, 2), "\x1f\x8b");
    writeFile(ws_.path("recu.gz"), octets);
    // gzip takes the name without ".gz" for its output, hence the file "recu" read next, and -f
    // lets it overwrite.
    ASSERT_EQ(velorand::testing::lancer("/usr/bin/gzip", {"-d", "-f", ws_.path("recu.gz")}), 0);
    EXPECT_EQ(readFile(ws_.path("recu")), lot);
  }
  EXPECT_EQ(Boites(), "");
}

// An insurer's address in a domain the mail server does not serve: its
// refusal is said with what to check, the server's answer after it.
TEST_F(Internet, UnDestinataireRefuseEstDitAvecQuoiVerifier) {
  writeFile(ws_.path("BAL/Out/LOT001"), "B2 lot");
  ASSERT_EQ(Connecter(), 0) << Boites();
  const std::string ailleurs = "01999@999.01.domaine-inconnu.invalid";
  // The same code, -56, is expected below when the POP3 server refuses a password and the SMTP
  // server an authentication: it stands for a refusal by the server, whose answer is then in the
  // box.
  EXPECT_EQ(ORVOSV(ORVOSV_INTERNETsend)(kCompte, ailleurs.c_str(), "SV140601/00000123456789/1", "FSE/B2",
                                        ws_.path("BAL/Out/LOT001").c_str()),
            -56);
  const std::string boites = Boites();
  EXPECT_NE(boites.find("Le serveur de messagerie a refus\xe9 l'adresse de l'organisme destinataire " + ailleurs),
            std::string::npos)
      << boites;
  EXPECT_NE(boites.find("V\xe9rifiez le domaine de messagerie du r\xe9seau dans les param\xe8tres de transmission."),
            std::string::npos)
      << boites;
  // The first digit is enough to check: replies starting with 5 are permanent failures in SMTP,
  // and the rest of the wording belongs to the server.
  EXPECT_NE(boites.find("R\xe9ponse du serveur SMTP : 5"), std::string::npos) << boites;
  ORVOSV(ORVOSV_INTERNETlogoutSMTP)();
  ORVOSV(ORVOSV_INTERNETlogoutPOP)();
  // The refused recipient does not spoil the session: the library can still be closed with 0.
  EXPECT_EQ(ORVOSV(ORVOSV_INTERNETclose)(), 0);
}

// The mail dialogue reaches standard output only while a library trace is on
// in orvosv32.ini, and even then without the passwords.
TEST_F(Internet, LeDialogueNEstImprimeQueTracesActives) {
  for (const bool traces : {false, true}) {
    SCOPED_TRACE(traces ? "traces on" : "traces off");
    Compte(traces ? "[Trace]\nTrace=1\n" : "");
    ::testing::internal::CaptureStdout();
    // The result is kept and checked after the capture has ended, because an ASSERT that returned
    // in between would leave standard output captured.
    const int32_t connexion = Connecter();
    ORVOSV(ORVOSV_INTERNETlogoutSMTP)();
    ORVOSV(ORVOSV_INTERNETlogoutPOP)();
    ORVOSV(ORVOSV_INTERNETclose)();
    const std::string sortie = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(connexion, 0) << Boites();
    if (traces) {
      // Finding part of the dialogue proves that the trace was on; without it, the missing
      // password on the next line would prove nothing.
      EXPECT_NE(sortie.find("EHLO complete"), std::string::npos) << sortie;
      EXPECT_EQ(sortie.find(mdp_), std::string::npos);
    } else {
      EXPECT_EQ(sortie, "");
    }
  }
}

// With [Internet] EHLO=0 the login sends no EHLO: the greeting is all the
// SMTP login exchanges.
TEST_F(Internet, SansEhloLaConnexionSMTPNEnvoiePasDEhlo) {
  // The trace is turned on so that the absence of EHLO can be read from the output. EHLO=0 goes in
  // through the second argument, which writes to the [Internet] section.
  Compte("[Trace]\nTrace=1\n", "EHLO=0\n");
  ::testing::internal::CaptureStdout();
  const int32_t connexion = Connecter();
  const std::string sortie = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(connexion, 0) << Boites();
  // 220 is the reply code of an SMTP greeting, so finding it shows that the server was reached
  // before EHLO is declared absent.
  EXPECT_NE(sortie.find("220 "), std::string::npos) << sortie;
  EXPECT_EQ(sortie.find("EHLO complete"), std::string::npos) << sortie;
  EXPECT_EQ(Boites(), "");
}

TEST_F(Internet, SansEnvidNiNotifyLesCommandesNOntPasDOptions) {
  Compte("", "ENVID=0\nNOTIFY=0\n");
  writeFile(ws_.path("LOT"), "x");
  // A message that cannot be delivered stays in the server's queue, where its envelope can be
  // read.
  const std::string absent = ServeursMail::NouveauNom("absent") + "@" + mail_.Env("MAIL_DOMAIN");
  ASSERT_EQ(Connecter(), 0) << Boites();
  ASSERT_EQ(ORVOSV(ORVOSV_INTERNETsend)(kCompte, absent.c_str(), "SV140601/00000123456789/1", "FSE/B2",
                                        ws_.path("LOT").c_str()),
            0)
      << Boites();
  const std::string enveloppe = mail_.EnveloppeEnAttente(absent);
  // An empty envelope would let the two searches below succeed without having looked at anything.
  ASSERT_FALSE(enveloppe.empty());
  EXPECT_EQ(enveloppe.find("dsn-envid"), std::string::npos) << enveloppe;
  EXPECT_EQ(enveloppe.find("dsn-notify: 2"), std::string::npos) << enveloppe;
}

TEST_F(Internet, LesFichiersRecusArriventDansLeursDossiersEtQuittentLeServeur) {
  const std::string arl = "ARL du lot 00001\r\n";
  // The two messages differ in the number in their subject. The first has the one whose files are
  // expected below, the second is the one that must stay on the server.
  mail_.Deposer(prat_, Message("XX/00000123456789/ARL",
                               "Content-Type: application/EDI-consent\r\nContent-Transfer-Encoding: base64\r\n"
                               "Content-Description: ARL/00001\r\n",
                               "QVJMIGR1IGxvdCAwMDAwMQ0K\r\n"));
  mail_.Deposer(prat_, Message("XX/00000999999999/ARL",
                               "Content-Type: application/EDI-consent\r\nContent-Transfer-Encoding: base64\r\n"
                               "Content-Description: ARL/00002\r\n",
                               "eA==\r\n"));
  // A delivery status report (RFC 3464) naming a lot's envelope ID.
  const std::string envid = "SV140601/00000123456789/2024010112000000001/00003";
  mail_.Deposer(prat_, Message("Delivery Status Notification (Failure)",
                               "Content-Type: multipart/report; report-type=delivery-status; boundary=\"b2\"\r\n",
                               "--b2\r\nContent-Type: text/plain\r\n\r\nLe message n'a pu etre remis.\r\n"
                               "--b2\r\nContent-Type: message/delivery-status\r\n\r\n"
                               "Reporting-MTA: dns; mx.velorand.test\r\nOriginal-Envelope-Id: " + envid +
                                   "\r\n\r\nFinal-Recipient: rfc822; 01234@velorand.test\r\n"
                                   "Action: failed\r\nStatus: 5.1.1\r\n"
                                   "--b2\r\nContent-Type: text/rfc822-headers\r\n\r\nMessage-ID: <a1b2@velorand.test>\r\n"
                                   "Subject: " + envid + "\r\n\r\n--b2--\r\n"));

  ASSERT_EQ(ORVOSV(ORVOSV_INTERNETinit)(), 0);
  ASSERT_EQ(ORVOSV(ORVOSV_INTERNETloginPOP)(kCompte), 0) << Boites();
  // Both paths end with a slash, and the received file names are added directly to them.
  const std::string in = ws_.path("BAL/12345678/In/"), err = ws_.path("BAL/12345678/Err/");
  ASSERT_EQ(ORVOSV(ORVOSV_INTERNETreceive)(in.c_str(), err.c_str(), kMotif), 0) << Boites();
  // In POP3 a deletion takes effect when the session is ended with QUIT, so the logout has to come
  // before the server's messages are counted.
  ASSERT_EQ(ORVOSV(ORVOSV_INTERNETlogoutPOP)(), 0);

  EXPECT_EQ(ServeursMail::Fichiers(in), (std::vector<std::string>{"ARL00001", "ETA00001"}));
  // The body arrives decoded, with the CR LF at its end intact.
  EXPECT_EQ(readFile(in + "ARL00001"), arl);
  EXPECT_EQ(ServeursMail::Fichiers(err), (std::vector<std::string>{"REM00001"}));
  // The Message-ID of the message it returns, not its own.
  EXPECT_EQ(readFile(err + "REM00001"), "[Report]\r\nMsgEnvID=" + envid +
                                            "\r\nMessageID=<a1b2@velorand.test>\r\n[Notif1]\r\nAction=failed\r\n");
  EXPECT_EQ(Boites(), "");
  // Only the other practitioner's message is still on the server.
  const auto restants = mail_.Messages(prat_, 1);
  // Three messages were deposited and one remains, so the delivery report was taken as well.
  ASSERT_EQ(restants.size(), 1u);
  EXPECT_NE(restants[0].find("00000999999999"), std::string::npos);

  // Nothing left to take: a second receive writes nothing more.
  ASSERT_EQ(ORVOSV(ORVOSV_INTERNETloginPOP)(kCompte), 0) << Boites();
  ASSERT_EQ(ORVOSV(ORVOSV_INTERNETreceive)(in.c_str(), err.c_str(), kMotif), 0) << Boites();
  EXPECT_EQ(ServeursMail::Fichiers(in).size(), 2u);
  EXPECT_EQ(ServeursMail::Fichiers(err).size(), 1u);
  AucunMotDePasseEnClair();
}

TEST_F(Internet, LesFichiersRecusNonEcrivablesEchouentEtRestentSurLeServeur) {
  mail_.Deposer(prat_, "From: oc@velorand.test\r\nSubject: SV/00000123456789/ARL\r\nMIME-Version: 1.0\r\n"
                       "Content-Type: application/EDI-consent\r\nContent-Transfer-Encoding: base64\r\n"
                       "Content-Description: ARL/00001\r\n\r\neA==\r\n");
  // The In "folder" is a file: nothing can be written there.
  writeFile(ws_.path("BAL/In"), "");
  ASSERT_EQ(ORVOSV(ORVOSV_INTERNETinit)(), 0);
  ASSERT_EQ(ORVOSV(ORVOSV_INTERNETloginPOP)(kCompte), 0) << Boites();
  const int32_t r = ORVOSV(ORVOSV_INTERNETreceive)(ws_.path("BAL/In/").c_str(), ws_.path("BAL/Err/").c_str(), kMotif);
  EXPECT_LT(r, 0);
  // Any negative code except -1 will do, since the exact value is not what this test fixes.
  EXPECT_NE(r, -1);
  EXPECT_NE(Boites().find("Erreur dans la fonction INTERNETreceive : "), std::string::npos) << Boites();
  EXPECT_EQ(ORVOSV(ORVOSV_INTERNETlogoutPOP)(), 0);
  // The message is counted after the logout, when a deletion would have taken effect: a file that
  // could not be written must leave its message on the server for another attempt.
  EXPECT_EQ(mail_.Messages(prat_, 1).size(), 1u);
}

TEST_F(Internet, LesEchecsDeConnexionDonnentLeursCodesSansJamaisMontrerLeMotDePasse) {
  struct Cas {
    const char* nom;
    std::string compte;
    // The cases differ in the login they call, so each one carries a plain function pointer that
    // takes no argument.
    int32_t (*appel)();
    int32_t code;
    std::string boite;
  };
  // Valid servers and return address, without login or password: each case adds what it needs, so
  // that one thing is wrong at a time.
  const std::string base = "SmtpServer=127.0.0.1\nSMTPPort=" + mail_.Env("MAIL_SMTP_PORT") + "\nPop3Server=" +
                           mail_.Pop3() + "\nMailAddr=" + mail_.Adresse(prat_) + "\n";
  // The plus sign turns the lambda, which captures nothing, into the plain function pointer that
  // Cas holds.
  auto pop = +[] { return ORVOSV(ORVOSV_INTERNETloginPOP)("1"); };
  auto smtp = +[] { return ORVOSV(ORVOSV_INTERNETloginSMTP)("1"); };
  // Each case is an account with one fault, the login that must notice it, the code and part of
  // the box. The port written after a colon in Pop3Server leads to a refused connection, which
  // gives -17 in both the code and the box.
  const Cas cas[] = {
      {"wrong POP3 password", base + "Pop3Login=" + mail_.Adresse(prat_) + "\nPop3Password=" + mdp_ + "-faux\n",
       pop, -56, "Le serveur POP3 a renvoy\xe9 l'erreur suivante : "},
      {"no return address", "Pop3Server=x\nPop3Login=u\nPop3Password=p\n", pop, -41,
       "Erreur dans la fonction INTERNETsend : Boite aux lettres de retour non valide."},
      {"no password and no screen to ask", base + "Pop3Login=u\n", pop, -40, ""},
      {"no POP3 server", "MailAddr=a@b\nPop3Login=u\nPop3Password=p\n", pop, -35,
       "Erreur dans la fonction INTERNETlogin : Nom de serveur POP non valide."},
      {"POP3 server refusing connections", "MailAddr=a@b\nPop3Login=u\nPop3Password=" + mdp_ + "\nPop3Server=127.0.0.1:1\n",
       pop, -17, "Erreur de connexion au serveur POP (pop3_connect) (-17 / -1)"},
      {"no SMTP server", "", smtp, -12, "Nom de serveur SMTP non valide."},
      {"SMTP login without password", base + "SMTPLogin=1\nSMTPuser=dXNlcg==\n", smtp, -38,
       "Erreur de connexion au serveur SMTP (smtp_ehlo) (-38 / 0)"},
      // The test server offers no authentication: it refuses AUTH LOGIN.
      {"SMTP authentication refused", base + "SMTPLogin=1\nSMTPuser=dXNlcg==\nSMTPPassword=" + mdp_ + "\n", smtp,
       -56, "Le serveur SMTP a renvoy\xe9 l'erreur suivante : 5"},
  };
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(ORVOSV(ORVOSV_INTERNETinit)(), 0);
  for (const auto& c : cas) {
    // Boxes from the case before would otherwise satisfy a search, or break the check that no box
    // was shown.
    OublierBoites();
    // The section is named "1" because that is the account both logins ask for.
    writeFile(ws_.path("etc/orvosv32.ini"), "[1]\n" + c.compte);
    EXPECT_EQ(c.appel(), c.code) << c.nom << "\n" << Boites();
    // An empty expected text means that there must be no box at all, not that its content is left
    // unchecked.
    if (c.boite.empty()) EXPECT_EQ(Boites(), "") << c.nom;
    else EXPECT_NE(Boites().find(c.boite), std::string::npos) << c.nom << "\n" << Boites();
    AucunMotDePasseEnClair();
  }
  EXPECT_EQ(ORVOSV(ORVOSV_INTERNETclose)(), 0);
  // A second close finds nothing open and still returns 0.
  EXPECT_EQ(ORVOSV(ORVOSV_INTERNETclose)(), 0);
  // The capture spans all the cases, so it covers the failed logins in which the password was
  // really used.
  EXPECT_EQ(::testing::internal::GetCapturedStdout().find(mdp_), std::string::npos);
}
