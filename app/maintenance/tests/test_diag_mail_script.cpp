// The mail tests of the diagnostic tool against a scripted server on the
// loopback address: what real servers do not do on demand (an error greeting,
// a late reply, a listing on several lines, EHLO without DSN, ENVID refused,
// a server closing after EHLO). Each report is checked whole.
#include "diag_test.h"

#include "maintenance/diagnostic/diag_mail.h"
#include "velorand/utf8_qt.h"

#include <velorand/secret.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <deque>

using namespace velorand;
using namespace velorand::maintenance::diag;
using velorand::maintenance::test::AvecDiag;

namespace {

// One step: the command line it answers (its start; empty: the greeting), the
// reply, how long after the command the reply is due, and a close after it.
struct Etape {
  // The command is compared as a prefix: "USER" accepts "USER dupont", and a MAIL FROM without
  // ENVID also accepts the line that carries it. Tests that care about the rest of the line check
  // `recues` or the report.
  QByteArray commande, reponse;
  int delai = 0;
  bool fermer = false;
};

// Answers, in order, on the loopback address; replies go out in order, each
// not before it is due, as a real server's would.
class ServeurScripte : public QObject {
 public:
  // Listens on a free port chosen by the system, to be read from port(). The server lives in the
  // test's own thread, so it answers while the code under test lets the event loop run.
  explicit ServeurScripte(std::vector<Etape> etapes) : etapes_(std::move(etapes)) {
    serveur_.listen(QHostAddress::LocalHost);
    QObject::connect(&serveur_, &QTcpServer::newConnection, this, [this] {
      // A new connection does not restart the script: it goes on from suivante_, so one script
      // serves one dialogue.
      s_ = serveur_.nextPendingConnection();
      QObject::connect(s_, &QTcpSocket::readyRead, this, [this] { Lire(); });
      Repondre();  // the greeting
    });
    QObject::connect(&minuterie_, &QTimer::timeout, this, [this] { Envoyer(); });
    // Wakes the queue every 10 ms for delayed replies; a reply without delay and with nothing
    // before it leaves directly from Repondre.
    minuterie_.start(10);
  }
  quint16 port() const { return serveur_.serverPort(); }
  QList<QByteArray> recues;  // the command lines received

 private:
  void Lire() {
    tampon_ += s_->readAll();
    // Takes out the complete lines and keeps an unfinished one for the next read: "CAPA\r\nUSER
    // du" yields "CAPA" and leaves "USER du" in the buffer.
    for (qsizetype n; (n = tampon_.indexOf("\r\n")) >= 0;) {
      recues << tampon_.left(n);
      const QByteArray l = tampon_.left(n);
      tampon_.remove(0, n + 2);
      // A mismatch fails the test but the step is still answered, so the dialogue goes on. Past
      // the last step a command is recorded, neither checked nor answered, and the client runs
      // into its own timeout.
      if (suivante_ < etapes_.size() && !l.startsWith(etapes_[suivante_].commande))
        ADD_FAILURE() << "unexpected " << l.toStdString() << " for " << etapes_[suivante_].commande.toStdString();
      Repondre();
    }
  }
  void Repondre() {
    if (suivante_ >= etapes_.size()) return;
    const Etape& e = etapes_[suivante_++];
    // Each reply has its own clock, started when its command arrives, not when the reply before it
    // leaves.
    QElapsedTimer t;
    t.start();
    file_.push_back({e, t});
    Envoyer();
  }
  void Envoyer() {
    // Looks at the front of the queue alone: a reply that is already due waits behind a delayed
    // one, which keeps the order.
    while (!file_.empty() && s_ && file_.front().second.elapsed() >= file_.front().first.delai) {
      // Copied, because pop_front destroys the element that a reference would point to.
      const Etape e = file_.front().first;
      file_.pop_front();
      s_->write(e.reponse);
      s_->flush();
      if (e.fermer) s_->disconnectFromHost();
    }
  }
  std::vector<Etape> etapes_;
  std::size_t suivante_ = 0;
  std::deque<std::pair<Etape, QElapsedTimer>> file_;
  QTcpServer serveur_;
  QTcpSocket* s_ = nullptr;
  QByteArray tampon_;
  QTimer minuterie_;
};

class DiagMailScript : public AvecDiag {
 protected:
  void SetUp() override {
    AvecDiag::SetUp();
    // Any value but 1 would do to stay off the health network in these tests; those for that
    // network set 1 themselves.
    ctx_->transmission.protocoletransmission = 2;
    ini_ = ctx_->espace.profil(QStringLiteral("orvosv32.ini"));
    delais_.connexion = 2000;
    // Short waits keep the silent-server cases quick. The late-reply test depends on 500 ms being
    // less than its 700 ms step, so change the two together.
    delais_.pop = delais_.liste = delais_.smtp = 500;
  }
  // Points the account at the scripted server. The section name is "0", the number 12345678 and
  // the key 9 put together, as the tests pass them to DiagPOP and DiagSMTP. It writes through
  // ini_, so a test that uses another INI must change ini_ first.
  void Compte(quint16 port) {
    const QString h = QStringLiteral("127.0.0.1:%1").arg(port);
    EcrireTexte(ini_, "0123456789", "Pop3Server", h);
    EcrireTexte(ini_, "0123456789", "SmtpServer", h);
    EcrireTexte(ini_, "0123456789", "Pop3Login", N("dupont"));
    EcrireTexte(ini_, "0123456789", "MailAddr", N("dupont@velorand.test"));
    const auto scelle = secret::Sceller("Mdp-secret", ctx_->espace.windows().toStdString());
    // A failed ASSERT leaves this helper but not the test that called it, which would go on
    // without a password.
    ASSERT_TRUE(scelle);
    EcrireTexte(ini_, "0123456789", "Pop3Password", QString::fromStdString(*scelle));
    EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "diagdestinataire", N("12345@678.90.velorand.test"));
  }
  // Joined with a bare line feed, so that the expected texts can be written without CR.
  QString Rapport(const EtatDiag& e) { return Lignes(e).join(u'\n'); }
  EtatDiag Pop() { return Etat(TestPOP); }
  EtatDiag Smtp() { return Etat(TestSMTP); }

  QString ini_;
  DelaisDiag delais_;
};

// A capability list without STLS, so the dialogue goes on unencrypted to USER and PASS; the lone
// dot ends it.
const QByteArray kCapa = "+OK\r\nUSER\r\n.\r\n";

TEST_F(DiagMailScript, Pop3ListeSurPlusieursLignesEtMotDePasseMasque) {
  // The two RETR steps are meant to stay unused. Should the client ask for the messages, it would
  // get them and the extra lines would break the comparison of the report.
  ServeurScripte s({{"", "+OK pret\r\n"},
                    {"CAPA", kCapa},
                    {"USER dupont", "+OK\r\n"},
                    {"PASS Mdp-secret", "+OK connecte\r\n"},
                    {"LIST", "+OK 2 messages\r\n1 120\r\n2 80\r\n.\r\n"},
                    {"RETR 1", "+OK\r\nSubject: un\r\n\r\nA\r\n.\r\n"},
                    {"RETR 2", "+OK\r\nSubject: deux\r\n\r\n..B\r\n.\r\n"}});
  Compte(s.port());
  EtatDiag e = Pop();
  // Outside the health network the LIST reply counts only when all of it
  // after "+OK " is a number: listed on further lines, no message is read.
  EXPECT_TRUE(DiagPOP(*ctx_, e, N("12345678"), N("9"), delais_));
  EXPECT_EQ(e.nbmessagesdiag, 0);
  // The script has seen the real password in its PASS step, while the report shows eight asterisks
  // in its place.
  EXPECT_EQ(Rapport(e), N("Connexion au serveur : 127.0.0.1:%1\n+OK pret\nCAPA\n+OK\nUSER\n.\nUSER dupont\n+OK\n"
                          "PASS ********\n+OK connecte\nLIST\n+OK 2 messages\n1 120\n2 80\n.")
                            .arg(s.port()));
}

// On the health network the count comes from the reply to PASS, and each
// message is read, not deleted.
TEST_F(DiagMailScript, Pop3ReseauSanteCompteDonneParPass) {
  ctx_->transmission.protocoletransmission = 1;
  ServeurScripte s({{"", "+OK pret\r\n"},
                    {"CAPA", kCapa},
                    {"USER dupont", "+OK\r\n"},
                    {"PASS Mdp-secret", "+OK 2 messages\r\n"},
                    {"LIST", "+OK\r\n1 120\r\n2 80\r\n.\r\n"},
                    {"RETR 1", "+OK\r\nSubject: un\r\n\r\nA\r\n.\r\n"},
                    {"RETR 2", "+OK\r\nSubject: deux\r\n\r\n..B\r\n.\r\n"}});
  // Must come before Compte, so that the account lands in rss.ini, the file read on the health
  // network.
  ini_ = ctx_->espace.profil(QStringLiteral("rss.ini"));
  Compte(s.port());
  EtatDiag e = Pop();
  EXPECT_TRUE(DiagPOP(*ctx_, e, N("12345678"), N("9"), delais_)) << Rapport(e).toStdString();
  EXPECT_EQ(e.nbmessagesdiag, 2);
  // The doubled dot of "..B" is the POP3 escape for a line that starts with a dot; the report
  // keeps the line as it came over the wire.
  EXPECT_TRUE(Rapport(e).endsWith(N("LIST\n+OK\n1 120\n2 80\n.\nRETR 1\n+OK\nSubject: un\n\nA\n.\n"
                                    "RETR 2\n+OK\nSubject: deux\n\n..B\n.")))
      << Rapport(e).toStdString();
}

TEST_F(DiagMailScript, ReseauSanteSectionDeSecours) {
  // The health network: rss.ini, and the "8" section when the "0" one names no server.
  ctx_->transmission.protocoletransmission = 1;
  ServeurScripte s({{"", "+OK\r\n"},
                    {"CAPA", "-ERR\r\n"},
                    {"USER rss", "+OK\r\n"},
                    {"PASS Mdp-rss", "+OK 0 messages\r\n"},
                    {"LIST", "+OK\r\n.\r\n"}});
  const QString rss = ctx_->espace.profil(QStringLiteral("rss.ini"));
  // The "0" section exists but has no Pop3Server: the missing server, not a missing section, leads
  // to the "8" one.
  EcrireTexte(rss, "0123456789", "MailAddr", N("x@rss.test"));
  EcrireTexte(rss, "8123456789", "Pop3Server", QStringLiteral("[::1]:%1").arg(s.port()));
  EcrireTexte(rss, "8123456789", "Pop3Login", N("rss"));
  EcrireTexte(rss, "8123456789", "Pop3Password", QString::fromStdString(*secret::Sceller("Mdp-rss", ctx_->espace.windows().toStdString())));
  EtatDiag e = Pop();
  // The scripted server listens on IPv4 only: the IPv6 form is read, the connection fails.
  EXPECT_FALSE(DiagPOP(*ctx_, e, N("12345678"), N("9"), delais_));
  EXPECT_EQ(Lignes(e).last(), N("ERREUR : Impossible de se connecter au serveur [::1]:%1").arg(s.port()));
  EcrireTexte(rss, "8123456789", "Pop3Server", QStringLiteral("127.0.0.1:%1").arg(s.port()));
  // The same script still serves, since the failed IPv6 attempt never reached this server and left
  // the greeting unused.
  EXPECT_TRUE(DiagPOP(*ctx_, e, N("12345678"), N("9"), delais_)) << Rapport(e).toStdString();
  EXPECT_TRUE(Lignes(e).contains(N("PASS ********")));
}

TEST_F(DiagMailScript, Pop3AccueilEnErreurEtServeurMuet) {
  {
    ServeurScripte s({{"", "-ERR occupe\r\n"}, {"CAPA", "-ERR\r\n"}, {"USER", "-ERR non\r\n"}});
    Compte(s.port());
    EtatDiag e = Pop();
    EXPECT_FALSE(DiagPOP(*ctx_, e, N("12345678"), N("9"), delais_));
    // Neither the -ERR greeting nor the refused CAPA stops the dialogue; the refusal of USER does.
    EXPECT_EQ(Rapport(e), N("Connexion au serveur : 127.0.0.1:%1\n-ERR occupe\nCAPA\n-ERR\nUSER dupont\n-ERR non").arg(s.port()));
  }
  {
    // Garbage, then nothing: the wait ends and the step fails.
    ServeurScripte s({{"", "bonjour\r\n"}, {"CAPA", "???\r\n"}, {"USER", "", 0}});
    Compte(s.port());
    EtatDiag e = Pop();
    EXPECT_FALSE(DiagPOP(*ctx_, e, N("12345678"), N("9"), delais_));
    // The empty reply sends nothing, so the report ends on the command itself, with no line for
    // the expired wait.
    EXPECT_EQ(Rapport(e), N("Connexion au serveur : 127.0.0.1:%1\nbonjour\nCAPA\n???\nUSER dupont").arg(s.port()));
  }
  // Nobody listening.
  QTcpServer ferme;
  // Opened and closed at once to obtain a port number that was free a moment ago, where a
  // connection is refused.
  ferme.listen(QHostAddress::LocalHost);
  const quint16 port = ferme.serverPort();
  ferme.close();
  Compte(port);
  EtatDiag e = Pop();
  EXPECT_FALSE(DiagPOP(*ctx_, e, N("12345678"), N("9"), delais_));
  EXPECT_EQ(Lignes(e).last(), N("ERREUR : Impossible de se connecter au serveur 127.0.0.1:%1").arg(port));
}

// In a reply of several lines "250-" announces another line and "250 " marks the last. Neither
// constant offers STARTTLS, so these dialogues stay in clear.
const QByteArray kEhloDsn = "250-mail.velorand.test\r\n250-DSN\r\n250 8BITMIME\r\n";
const QByteArray kEhloSansDsn = "250-mail.velorand.test\r\n250 8BITMIME\r\n";

TEST_F(DiagMailScript, SmtpSansDsnAvecEtSansNotify) {
  // With NOTIFY at 1 the test must fail although each command gets a 250, because the server does
  // not announce DSN; with 0 the same server passes. The RCPT step is a prefix, so it fits the
  // line with or without NOTIFY=FAILURE.
  for (const bool notify : {true, false}) {
    EcrireTexte(ini_, "Internet", "NOTIFY", notify ? N("1") : N("0"));
    ServeurScripte s({{"", "220 pret\r\n"},
                      {"EHLO localhost", kEhloSansDsn},
                      {"MAIL FROM: <dupont@velorand.test> ENVID=TEST", "250 ok\r\n"},
                      {"RCPT TO: <12345@678.90.velorand.test>", "250 ok\r\n"}});
    Compte(s.port());
    EtatDiag e = Smtp();
    EXPECT_EQ(DiagSMTP(*ctx_, e, N("12345678"), N("9"), delais_), !notify) << notify;
    const QString attendu =
        N("Connexion au serveur : 127.0.0.1:%1\n220 pret\nEHLO localhost\n250-mail.velorand.test\n250 8BITMIME\n")
            .arg(s.port()) +
        (notify ? N("\n*** ATTENTION *** Ce serveur ne supporte pas les avis de non remise (DSN - Delivery Status "
                    "Notification)\n\n")
                : QString()) +
        N("MAIL FROM: <dupont@velorand.test> ENVID=TEST\n250 ok\n") +
        (notify ? N("RCPT TO: <12345@678.90.velorand.test> NOTIFY=FAILURE\n250 ok")
                : N("RCPT TO: <12345@678.90.velorand.test>\n250 ok"));
    EXPECT_EQ(Rapport(e), attendu);
  }
}

TEST_F(DiagMailScript, SmtpEnvidRefuseePuisAcceptee) {
  ServeurScripte s({{"", "220 pret\r\n"},
                    {"EHLO", kEhloDsn},
                    {"MAIL FROM: <dupont@velorand.test> ENVID=TEST", "555 parametre inconnu\r\n"},
                    {"MAIL FROM: <dupont@velorand.test>", "250 ok\r\n"},
                    {"RCPT TO: <12345@678.90.velorand.test> NOTIFY=FAILURE", "250 ok\r\n"}});
  Compte(s.port());
  EtatDiag e = Smtp();
  // The outcome is a failure even though the retry and the recipient are both accepted.
  EXPECT_FALSE(DiagSMTP(*ctx_, e, N("12345678"), N("9"), delais_));
  const QStringList l = Lignes(e);
  const int i = l.indexOf(N("MAIL FROM: <dupont@velorand.test> ENVID=TEST"));
  ASSERT_GE(i, 0) << Rapport(e).toStdString();
  // The script alone would not prove that the retry drops ENVID, as its shorter prefix also fits
  // the longer line; the exact report lines do.
  EXPECT_EQ(l.mid(i, 10),
            (QStringList{N("MAIL FROM: <dupont@velorand.test> ENVID=TEST"), N("555 parametre inconnu"), QString(),
                         N("*** ATTENTION *** Vous n'êtes pas autorisé à envoyer des messages avec ce serveur"),
                         N("*** ATTENTION *** ou ce serveur ne supporte pas l'option ENVID - Modifiez vos paramètres "
                           "SMTP avancés"),
                         QString(), N("MAIL FROM: <dupont@velorand.test>"), N("250 ok"),
                         N("RCPT TO: <12345@678.90.velorand.test> NOTIFY=FAILURE"), N("250 ok")}));
}

TEST_F(DiagMailScript, UneReponseTardiveNEstPasPrisePourLaSuivante) {
  // The reply to MAIL FROM comes after its wait: it is the late one, and the
  // refusal of the retry is not hidden by it.
  ServeurScripte s({{"", "220 pret\r\n"},
                    {"EHLO", kEhloDsn},
                    {"MAIL FROM", "250 tard\r\n", 700},
                    {"MAIL FROM", "550 non\r\n"},
                    {"RCPT TO", "250 ok\r\n"}});
  Compte(s.port());
  EtatDiag e = Smtp();
  // The first wait ends at 500 ms and MAIL FROM is sent again. At 700 ms "250 tard" leaves, with
  // "550 non" right behind it. Were the first taken as the answer to the retry, the sender would
  // look accepted.
  EXPECT_FALSE(DiagSMTP(*ctx_, e, N("12345678"), N("9"), delais_));
  const QStringList l = Lignes(e);
  EXPECT_TRUE(l.contains(N("(réponse tardive) 250 tard"))) << Rapport(e).toStdString();
  EXPECT_TRUE(l.contains(N("550 non")));
  EXPECT_TRUE(l.contains(N("*** ERREUR *** Vérifiez votre adresse de retour")));
}

TEST_F(DiagMailScript, HoteConnuDialogueCourt) {
  // The ISP's and second network's hosts: neither ENVID nor NOTIFY nor authentication.
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "smtphelo", N("autre.example, 127.0.0.1"));
  // Authentication is switched on to show that the host list prevails: no AUTH LOGIN is among the
  // commands received. The host stands second in that list, after a comma and a space, so the
  // splitting is exercised too.
  EcrireTexte(ini_, "0123456789", "smtplogin", N("1"));
  ServeurScripte s({{"", "220 pret\r\n"},
                    {"EHLO", kEhloSansDsn},
                    {"MAIL FROM: <dupont@velorand.test>", "250 ok\r\n"},
                    {"RCPT TO: <12345@678.90.velorand.test>", "550 non\r\n"}});
  Compte(s.port());
  EtatDiag e = Smtp();
  EXPECT_FALSE(DiagSMTP(*ctx_, e, N("12345678"), N("9"), delais_));
  // Compared in full, since the prefix match of the script would let an added ENVID or NOTIFY
  // through.
  EXPECT_EQ(s.recues, (QList<QByteArray>{"EHLO localhost", "MAIL FROM: <dupont@velorand.test>",
                                         "RCPT TO: <12345@678.90.velorand.test>"}));
  EXPECT_EQ(Lignes(e).mid(Lignes(e).size() - 3),
            (QStringList{QString(), N("*** ERREUR *** Vous n'êtes pas autorisé à envoyer des messages vers le RSS avec ce serveur"),
                         QString()}));
}

TEST_F(DiagMailScript, ServeurQuiFermeApresEhlo) {
  // The close follows a complete EHLO reply, so the client holds a valid answer before it finds
  // the connection gone.
  ServeurScripte s({{"", "220 pret\r\n"}, {"EHLO", kEhloDsn, 0, true}});
  Compte(s.port());
  EtatDiag e = Smtp();
  EXPECT_FALSE(DiagSMTP(*ctx_, e, N("12345678"), N("9"), delais_));
  // Closed without a further command or line.
  EXPECT_EQ(s.recues.size(), 1);
  EXPECT_EQ(Lignes(e).filter(N("MAIL FROM")).size(), 0) << Rapport(e).toStdString();
  EXPECT_FALSE(Lignes(e).contains(N("Connexion Fermée")));
}

TEST_F(DiagMailScript, StartTlsEtStlsOffertsSontPrisAvantToutIdentifiant) {
  // The server offers TLS but cannot hold it: the test stops before any name or password leaves.
  ServeurScripte s({{"", "220 pret\r\n"}, {"EHLO", "250-x\r\n250-DSN\r\n250 STARTTLS\r\n"}, {"STARTTLS", "220 go\r\n"}});
  Compte(s.port());
  EtatDiag e = Smtp();
  EXPECT_FALSE(DiagSMTP(*ctx_, e, N("12345678"), N("9"), delais_));
  // The full list shows that nothing follows STARTTLS in clear, neither the sender's address nor a
  // login.
  EXPECT_EQ(s.recues, (QList<QByteArray>{"EHLO localhost", "STARTTLS"}));
  // Said in French, naming the server.
  const QString tls = N("ERREUR : la connexion chiffrée (TLS) avec le serveur 127.0.0.1:%1 n'a pas pu être établie : ");
  // The text after the colon is left unchecked, because it gives the cause of the failed handshake
  // and may vary.
  EXPECT_TRUE(Lignes(e).last().startsWith(tls.arg(s.port()))) << Rapport(e).toStdString();

  ServeurScripte p({{"", "+OK\r\n"}, {"CAPA", "+OK\r\nSTLS\r\nUSER\r\n.\r\n"}, {"STLS", "+OK go\r\n"}});
  Compte(p.port());
  // A new state, because Etat derives the report's path from the test's index and the POP report
  // is checked from here on.
  e = Pop();
  EXPECT_FALSE(DiagPOP(*ctx_, e, N("12345678"), N("9"), delais_));
  EXPECT_EQ(p.recues, (QList<QByteArray>{"CAPA", "STLS"}));
  EXPECT_TRUE(Lignes(e).last().startsWith(tls.arg(p.port()))) << Rapport(e).toStdString();
}

TEST_F(DiagMailScript, AuthentificationMasqueeEtUtilisateurIllisible) {
  EcrireTexte(ini_, "0123456789", "smtplogin", N("1"));
  EcrireTexte(ini_, "0123456789", "Smtpuser", N("ZHVwb250"));  // "dupont"
  // The password is sealed in its Base64 form, the one the script then expects on the wire.
  const auto scelle = secret::Sceller("czNjcjN0", ctx_->espace.windows().toStdString());  // "s3cr3t"
  EcrireTexte(ini_, "0123456789", "Smtppassword", QString::fromStdString(*scelle));
  ServeurScripte s({{"", "220 pret\r\n"},
                    {"EHLO", kEhloDsn},
                    {"AUTH LOGIN", "334 VXNlcm5hbWU6\r\n"},
                    {"ZHVwb250", "334 UGFzc3dvcmQ6\r\n"},
                    {"czNjcjN0", "235 ok\r\n"},
                    {"MAIL FROM", "250 ok\r\n"},
                    {"RCPT TO", "250 ok\r\n"}});
  Compte(s.port());
  EtatDiag e = Smtp();
  EXPECT_TRUE(DiagSMTP(*ctx_, e, N("12345678"), N("9"), delais_)) << Rapport(e).toStdString();
  const QString r = Rapport(e);
  // The report names the user in decoded form, "dupont", where the wire carried ZHVwb250, and
  // masks the password.
  EXPECT_TRUE(r.contains(N("AUTH LOGIN\n334 VXNlcm5hbWU6\ndupont\n334 UGFzc3dvcmQ6\n********\n235 ok\n"))) << r.toStdString();
  EXPECT_FALSE(r.contains(N("s3cr3t")));
  // The Base64 form must be absent as well, since anyone can turn it back into the password.
  EXPECT_FALSE(r.contains(N("czNjcjN0")));

  // A stored user that is not Base64: the decoder's message, the stored value sent.
  EcrireTexte(ini_, "0123456789", "Smtpuser", N("du*nt"));
  // The password step comes after a refused user: a client that went straight to MAIL FROM would
  // be reported as unexpected.
  ServeurScripte t({{"", "220 pret\r\n"},
                    {"EHLO", kEhloDsn},
                    {"AUTH LOGIN", "334 VXNlcm5hbWU6\r\n"},
                    {"du*nt", "535 non\r\n"},
                    {"czNjcjN0", "535 non\r\n"},
                    {"MAIL FROM", "250 ok\r\n"},
                    {"RCPT TO", "250 ok\r\n"}});
  Compte(t.port());
  EXPECT_FALSE(DiagSMTP(*ctx_, e, N("12345678"), N("9"), delais_));
  // The asterisk is outside the Base64 alphabet, so the value cannot be decoded and goes out
  // unchanged.
  EXPECT_TRUE(t.recues.contains("du*nt"));
  EXPECT_TRUE(Lignes(e).contains(N("du*nt")));
  // Stops the test here when no box was shown, as back() on an empty list is undefined.
  ASSERT_FALSE(boites_.questions().empty());
  EXPECT_EQ(boites_.questions().back().texte, N("Erreur 1, Base64Decode"));
}

}  // namespace
