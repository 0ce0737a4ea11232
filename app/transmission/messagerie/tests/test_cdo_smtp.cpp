// test-servers: mail
// The CDO sender's SMTP modes against the test mail service (OpenSMTPD on
// loopback): mode 2 hands the message to the server, which delivers it to the
// fixed addressee; mode 3 needs its account and a server that offers login.
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/erreur.h"
#include "common/profil.h"
#include "serveurs_mail.h"
#include "transmission/messagerie/cdo.h"
#include "velorand_testing.h"

#include <QByteArray>

#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::transmission::messagerie;

namespace {

const std::string kLot("LOT\0\x01\xff fin", 10);

class CdoSmtp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mail_.Prets()) << "mail servers not started";
    ctx_ = velorand::testing::ContexteSurEspace({.racine = ws_.root(), .dialogues = &boites_});
    lot_ = QString::fromStdString(ws_.path("BAL/99900011/Out/000001"));
    velorand::testing::writeFile(lot_.toStdString(), kLot);
    depot_ = ServeursMail::NouveauNom("depot");
    mail_.AjouterUtilisateurs({{depot_, "secret-depot"}});
    EcrireTexte(ctx_->fichierinilocal, "options", "destinatairecdo", QString::fromStdString(mail_.Adresse(depot_)));
  }
  void Compte(int mode, const std::string& serveur) {
    velorand::testing::writeFile(ws_.path("etc/orvosv32.ini"), "[0999000114]\nSmtpServer=" + serveur +
                                                                   "\noptionsmtplocaloudistant=" + std::to_string(mode) + "\n");
  }
  // The error text of a sending; empty when it went.
  QString Envoyer(const QString& description = QStringLiteral("FSE/B2")) {
    try {
      EXPECT_EQ(EnvoyerMessageCDO(*ctx_, QStringLiteral("0999000114"), QStringLiteral("01999@999.01.velorand.test"),
                                  QStringLiteral("SV/x"), description, lot_),
                0);
    } catch (const Erreur& e) {
      return e.description();
    }
    return {};
  }
  ServeursMail mail_;
  velorand::testing::TempWorkspace ws_;
  DialoguesScriptees boites_;
  std::unique_ptr<ContexteApplication> ctx_;
  QString lot_;
  std::string depot_;
};

TEST_F(CdoSmtp, LeMode2RemetLeMessageAuServeurPourLeDestinataireFixe) {
  Compte(2, mail_.Smtp());
  ASSERT_EQ(Envoyer(), QString());
  const auto messages = mail_.Messages(depot_, 1);
  ASSERT_EQ(messages.size(), 1u);
  // The mailbox keeps lines ended by LF.
  const std::string& m = messages[0];
  EXPECT_NE(m.find("\nFrom: 01999@999.01.velorand.test\n"), std::string::npos) << m;
  EXPECT_NE(m.find("\nSubject: SV/x\n"), std::string::npos);
  EXPECT_NE(m.find("\nContent-Type: Application/EDI-consent\n"), std::string::npos);
  EXPECT_NE(m.find("\nContent-Description: FSE/B2\n"), std::string::npos);
  std::string corps = m.substr(m.find("\n\n") + 2);
  while (!corps.empty() && (corps.back() == '\n' || corps.back() == '\r')) corps.pop_back();
  EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(corps)), QByteArray::fromStdString(kLot));
}

TEST_F(CdoSmtp, LesErreursDuServeurEtDuReglageSontDitesSansRienEnvoyer) {
  // Nothing listens on port 1 of the loopback.
  Compte(2, "127.0.0.1:1");
  EXPECT_EQ(Envoyer(), QStringLiteral("Envoi CDO : connexion impossible au serveur SMTP 127.0.0.1:1 (connexion refusée)."));
  {
    // A server that takes the connection and closes it without a word.
    const int ecoute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t longueur = sizeof a;
    ASSERT_EQ(::bind(ecoute, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(ecoute, 1), 0);
    ASSERT_EQ(::getsockname(ecoute, reinterpret_cast<sockaddr*>(&a), &longueur), 0);
    std::thread serveur([ecoute] {
      const int c = ::accept(ecoute, nullptr, nullptr);
      if (c >= 0) ::close(c);
    });
    Compte(2, "127.0.0.1:" + std::to_string(ntohs(a.sin_port)));
    EXPECT_EQ(Envoyer(), QStringLiteral("Envoi CDO : le serveur SMTP 127.0.0.1 ne répond plus (le serveur a fermé la "
                                        "connexion)."));
    serveur.join();
    ::close(ecoute);
  }
  Compte(2, "");
  EXPECT_TRUE(Envoyer().contains(QStringLiteral("SmtpServer")));
  // Mode 3 without its account.
  Compte(3, mail_.Smtp());
  EXPECT_TRUE(Envoyer().contains(QStringLiteral("utilisateursmtpcdo")));
  // With it, against a server that offers no login: refused before MAIL FROM.
  EcrireTexte(ctx_->fichierinilocal, "options", "utilisateursmtpcdo", QStringLiteral("envoi@velorand.test"));
  EcrireTexte(ctx_->fichierinilocal, "options", "motdepassesmtpcdo", QStringLiteral("mot-de-passe-clair"));
  EXPECT_TRUE(Envoyer().contains(QStringLiteral("ne propose pas l'authentification"))) << Envoyer().toStdString();
  // The password typed in the clear was sealed in place.
  EXPECT_EQ(velorand::testing::readFile(ws_.path("etc/vlsoin.ini")).find("mot-de-passe-clair"), std::string::npos);
  EXPECT_TRUE(mail_.Messages(depot_, 0).empty());
}

}  // namespace
