// test-servers: mail
// The mail tests of the diagnostic tool against the loopback mail servers of
// the test fixture (scripts/testservers/mail-start): the practitioner's
// mailbox empty, then with two messages, a wrong password, and the SMTP
// dialogue with DSN, ENVID and NOTIFY.
#include "diag_test.h"

#include "../../../servicelib/tests/serveurs_mail.h"

#include "maintenance/diagnostic/diag_mail.h"
#include "velorand/utf8_qt.h"

#include <velorand/secret.h>

using namespace velorand;
using namespace velorand::maintenance::diag;
using velorand::maintenance::test::AvecDiag;

namespace {

QString Q(const std::string& t) { return QString::fromStdString(t); }

class DiagMailServeurs : public AvecDiag {
 protected:
  void SetUp() override {
    AvecDiag::SetUp();
    ASSERT_TRUE(mail_.Prets()) << "mail servers not started";
    prat_ = ServeursMail::NouveauNom("dg");
    mdp_ = "Mdp-" + prat_ + "-secret";
    mail_.AjouterUtilisateurs({{prat_, mdp_}});
    ctx_->transmission.protocoletransmission = 2;
    ini_ = ctx_->espace.profil(QStringLiteral("orvosv32.ini"));
    EcrireTexte(ini_, "0123456789", "Pop3Server", Q(mail_.Pop3()));
    EcrireTexte(ini_, "0123456789", "SmtpServer", Q(mail_.Smtp()));
    EcrireTexte(ini_, "0123456789", "Pop3Login", Q(mail_.Adresse(prat_)));
    EcrireTexte(ini_, "0123456789", "MailAddr", Q(mail_.Adresse(prat_)));
    MotDePasse(mdp_);
    // An address the server takes and keeps (no such mailbox): nothing is sent anyway.
    EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "diagdestinataire", Q(mail_.Adresse(prat_ + "rss")));
  }
  void MotDePasse(const std::string& mdp) {
    const auto scelle = secret::Sceller(mdp, ctx_->espace.windows().toStdString());
    ASSERT_TRUE(scelle);
    EcrireTexte(ini_, "0123456789", "Pop3Password", Q(*scelle));
  }
  QString Rapport(const EtatDiag& e) { return Lignes(e).join(u'\n'); }

  ServeursMail mail_;
  std::string prat_, mdp_;
  QString ini_;
};

TEST_F(DiagMailServeurs, BoiteVidePuisDeuxMessages) {
  EtatDiag e = Etat(TestPOP);
  EXPECT_TRUE(DiagPOP(*ctx_, e, N("12345678"), N("9"))) << Rapport(e).toStdString();
  EXPECT_EQ(e.nbmessagesdiag, 0);
  EXPECT_TRUE(Lignes(e).contains(N("PASS ********")));
  EXPECT_EQ(Lignes(e).filter(N("RETR")).size(), 0);

  mail_.Deposer(prat_, "Subject: ARL un\r\n\r\nPremier\r\n");
  mail_.Deposer(prat_, "Subject: RSP deux\r\n\r\nSecond\r\n");
  // The server lists the two messages on lines of their own: outside the
  // health network that reply gives no count, and nothing is read.
  EXPECT_TRUE(DiagPOP(*ctx_, e, N("12345678"), N("9"))) << Rapport(e).toStdString();
  EXPECT_EQ(e.nbmessagesdiag, 0);
  const QStringList l = Lignes(e);
  EXPECT_TRUE(l.contains(N("LIST")));
  EXPECT_EQ(l.filter(N("RETR")).size(), 0);
  EXPECT_FALSE(l.contains(N("Premier")));
  // Read, not deleted; the password nowhere in the workspace.
  EXPECT_EQ(mail_.Messages(prat_, 2).size(), 2u);
  EXPECT_EQ(ServeursMail::FichiersContenant(ws_.root(), mdp_), std::vector<std::string>{});
}

TEST_F(DiagMailServeurs, MauvaisMotDePasse) {
  MotDePasse("pas-le-bon");
  EtatDiag e = Etat(TestPOP);
  EXPECT_FALSE(DiagPOP(*ctx_, e, N("12345678"), N("9")));
  EXPECT_EQ(Lignes(e).filter(N("-ERR")).size(), 1) << Rapport(e).toStdString();
  EXPECT_FALSE(Rapport(e).contains(N("pas-le-bon")));
}

TEST_F(DiagMailServeurs, DialogueSmtpAvecDsnEnvidEtNotify) {
  EtatDiag e = Etat(TestSMTP);
  EXPECT_TRUE(DiagSMTP(*ctx_, e, N("12345678"), N("9"))) << Rapport(e).toStdString();
  const QStringList l = Lignes(e);
  EXPECT_TRUE(l.contains(N("EHLO localhost")));
  EXPECT_TRUE(l.filter(N("DSN")).size() >= 1);
  EXPECT_TRUE(l.contains(N("MAIL FROM: <") + Q(mail_.Adresse(prat_)) + N("> ENVID=TEST")));
  EXPECT_TRUE(l.contains(N("RCPT TO: <") + Q(mail_.Adresse(prat_ + "rss")) + N("> NOTIFY=FAILURE")));
  EXPECT_TRUE(l.filter(N("ATTENTION")).isEmpty());
}

}  // namespace
