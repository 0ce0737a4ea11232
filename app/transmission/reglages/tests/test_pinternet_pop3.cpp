// test-servers: mail
// A POP3 password saved by pinternet opens the service library's POP3 login
// on the test mail server (scripts/testservers/mail-start): the sealed form it
// writes is the one the library reads. A wrong one is refused, so the login
// really checks it.
#include "reglages_test.h"

#include "serveurs_mail.h"
#include "transmission/reglages/pinternet.h"

using namespace velorand;
using namespace velorand::transmission;

namespace {

class PinternetPop3 : public test::AvecPraticiens {
 protected:
  PinternetPop3() : test::AvecPraticiens(false) {}
  void SetUp() override {
    test::AvecPraticiens::SetUp();
    setenv("ORVOSV_JOURNAL_BOITES", ws_.path("boites.txt").c_str(), 1);
    velorand::testing::writeFile(ws_.path("etc/orvosv32.ini"), "[Options]\n[Internet]\n");
    ASSERT_TRUE(mail_.Prets()) << "mail servers not started";
    prat_ = ServeursMail::NouveauNom("pi");
    mdp_ = "Mdp-" + prat_ + "-secret";
    mail_.AjouterUtilisateurs({{prat_, mdp_}});
  }
  void TearDown() override {
    ctx_->orvosv32.ORVOSV_INTERNETclose();
    unsetenv("ORVOSV_JOURNAL_BOITES");
    test::AvecPraticiens::TearDown();
  }
  // Saves MARTIN's Internet account with that POP3 password.
  void Enregistrer(const std::string& motDePasse) {
    ctx_->transmission.protocoletransmission = 2;
    ControleurPinternet c(*ctx_);
    ASSERT_TRUE(c.Charger());
    c.ListPrat_Click(0);
    c.Modifier();
    c.champs.iInactif = false;
    c.champs.csmtp = QString::fromStdString(mail_.Smtp());
    c.champs.cpop = QString::fromStdString(mail_.Pop3());
    c.champs.cid = QString::fromStdString(mail_.Adresse(prat_));
    c.champs.cpwd = QString::fromStdString(motDePasse);
    c.champs.cma = QString::fromStdString(mail_.Adresse(prat_));
    ASSERT_TRUE(c.Ok());
  }
  int Connexion() {
    if (int r = ctx_->orvosv32.ORVOSV_INTERNETinit()) return r;
    const int r = ctx_->orvosv32.ORVOSV_INTERNETloginPOP(QStringLiteral("0012345678"));
    if (r == 0) ctx_->orvosv32.ORVOSV_INTERNETlogoutPOP();
    return r;
  }

  ServeursMail mail_;
  std::string prat_, mdp_;
};

TEST_F(PinternetPop3, LeMotDePasseEnregistreOuvreLaConnexionPOP3DeLaBibliotheque) {
  Enregistrer(mdp_);
  EXPECT_EQ(ServeursMail::FichiersContenant(ws_.root(), mdp_), std::vector<std::string>{});
  EXPECT_EQ(Connexion(), 0) << velorand::testing::readFile(ws_.path("boites.txt"));
  Enregistrer("pas-le-bon");
  EXPECT_NE(Connexion(), 0);
  EXPECT_EQ(ServeursMail::FichiersContenant(ws_.root(), mdp_), std::vector<std::string>{});
}

}  // namespace
