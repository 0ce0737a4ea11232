// The news window against a small HTTP server of the test on loopback: the
// week's page shown, a week without page (404), news switched off, a week
// already seen, no address, a server error (the window stays), and what
// "Fermer" writes (the week key on two digits).
#include "velorand_application.h"
#include <gtest/gtest.h>

#include "common/profil.h"
#include "transmission/messagerie/actualites.h"
#include "transmission/messagerie/fenetres/fenetre_actualites.h"
#include "transmission/signfse.h"
#include "velorand_testing.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QLabel>
#include <QTextBrowser>
#include <QTimer>

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::transmission::messagerie;

namespace {

QApplication& application() {
  return velorand::testing::ApplicationTests();
}

// Serves "/<page>" with a page, any other path with 404; counts the requests.
class ServeurPages : public QTcpServer {
 public:
  explicit ServeurPages(QString page) : page_(std::move(page)) {
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          const QByteArray demande = s->readAll();
          ++requetes;
          const QByteArray chemin = demande.split(' ').value(1);
          const bool trouve = chemin == "/" + page_.toLatin1();
          const QByteArray corps = trouve ? QByteArray("<html><body><p>Nouvelles de la semaine</p></body></html>")
                                          : QByteArray("absent");
          const QByteArray statut = trouve ? QByteArray("200 OK") : QByteArray::number(statutAbsent) + " Absent";
          s->write("HTTP/1.1 " + statut + "\r\n" +
                   QByteArray("Content-Type: text/html\r\nConnection: close\r\nContent-Length: ") +
                   QByteArray::number(corps.size()) + "\r\n\r\n" + corps);
          s->disconnectFromHost();
        });
      }
    });
  }
  QString adresse() const { return QStringLiteral("http://127.0.0.1:%1/actu").arg(serverPort()); }
  int requetes = 0;
  int statutAbsent = 404;  // the answer to any other path

 private:
  QString page_;
};

class Actualites : public ::testing::Test {
 protected:
  void SetUp() override {
    application();
    ini_ = QString::fromStdString(ws_.path("etc/vlsoin.ini"));
  }
  // No window outlives its test (the application is static).
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets()) delete qobject_cast<FenetreActualites*>(w);
  }
  // Loads a window and runs the event loop until it is gone or shown (at most 10 s).
  QPointer<FenetreActualites> Charger(bool afficher = true) {
    QPointer<FenetreActualites> f = new FenetreActualites(ini_, jour_);
    bool chargee = false;
    QObject::connect(f, &FenetreActualites::pageChargee, [&chargee] { chargee = true; });
    f->Charger(afficher);
    QElapsedTimer t;
    t.start();
    while (f && t.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      if (f && chargee && !f->Timeraffichage()->isActive() && f->isVisible()) break;
    }
    return f;
  }

  velorand::testing::TempWorkspace ws_;
  QString ini_;
  // Week 7 of 2026 (weeks begin on Sunday): its key is "202607".
  const QDate jour_{2026, 2, 10};
};

TEST_F(Actualites, LaPageDeLaSemaineEstMontreeEtFermerNoteLaSemaineSurDeuxChiffres) {
  ASSERT_EQ(CleSemaineDejavu(jour_), QStringLiteral("202607"));
  ServeurPages serveur(QStringLiteral("actu/202607.htm"));
  EcrireTexte(ini_, "actualites", "adresse", serveur.adresse());
  EcrireTexte(ini_, "actualites", "dejavu", QStringLiteral("202552"));
  QPointer<FenetreActualites> f = Charger();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->isVisible());
  EXPECT_TRUE(f->navigateur()->toPlainText().contains(QStringLiteral("Nouvelles de la semaine")));
  EXPECT_FALSE(f->Label1()->isVisible());
  f->Check1()->setChecked(true);
  f->Command1()->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(LireTexte(ini_, "actualites", "dejavu"), QStringLiteral("202607"));
  EXPECT_NE(LireEntier(ini_, "actualites", "aucune", 0), 1);
  EXPECT_GT(LireEntier(ini_, "actualites", "width", 0), 0) << "the place is kept";
  // Seen: the next opening fetches nothing.
  const int avant = serveur.requetes;
  EXPECT_FALSE(Charger());
  EXPECT_EQ(serveur.requetes, avant);
}

TEST_F(Actualites, LaFenetreSeDechargeQuandElleNaRienAMontrer) {
  ServeurPages serveur(QStringLiteral("actu/autre.htm"));
  struct Cas {
    const char* nom;
    QString adresse, aucune, dejavu;
    int requetes;
  } cas[] = {
      {"404", serveur.adresse(), QStringLiteral("0"), QStringLiteral("0"), 1},
      {"news off", serveur.adresse(), QStringLiteral("1"), QStringLiteral("0"), 0},
      {"week seen", serveur.adresse(), QStringLiteral("0"), QStringLiteral("202607"), 0},
      {"no address", QString(), QStringLiteral("0"), QStringLiteral("0"), 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    EcrireTexte(ini_, "actualites", "adresse", c.adresse);
    EcrireTexte(ini_, "actualites", "aucune", c.aucune);
    EcrireTexte(ini_, "actualites", "dejavu", c.dejavu);
    const int avant = serveur.requetes;
    EXPECT_FALSE(Charger());
    EXPECT_EQ(serveur.requetes - avant, c.requetes);
  }
}

// Only a missing page (404) unloads the window; a server's error is not the
// window's affair: it stays as it is, with nothing said.
TEST_F(Actualites, UneErreurDuServeurNeFermePasLaFenetre) {
  ServeurPages serveur(QStringLiteral("actu/autre.htm"));
  serveur.statutAbsent = 500;
  EcrireTexte(ini_, "actualites", "adresse", serveur.adresse());
  QPointer<FenetreActualites> f = new FenetreActualites(ini_, jour_);
  f->Charger(true);
  QElapsedTimer t;
  t.start();
  while (serveur.requetes == 0 && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(serveur.requetes, 1);
  // The answer's handling, and a self-unload had it been armed (20 ms), both well inside this wait.
  t.restart();
  while (t.elapsed() < 500) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->isVisible());
  EXPECT_TRUE(f->navigateur()->isVisible());  // the browser's own affair: it stays, empty
  EXPECT_TRUE(f->navigateur()->toPlainText().isEmpty());
  EXPECT_GE(f->width(), 5000 / 15);
  f->Command1()->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(f);
  EXPECT_EQ(LireTexte(ini_, "actualites", "width"), QString()) << "no page shown: no place kept";
}

TEST_F(Actualites, NePlusRienAfficherEcritAucune) {
  ServeurPages serveur(QStringLiteral("actu/202607.htm"));
  EcrireTexte(ini_, "actualites", "adresse", serveur.adresse());
  QPointer<FenetreActualites> f = Charger(false);
  ASSERT_TRUE(f);
  f->Check2()->setChecked(true);
  f->Command1()->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(LireEntier(ini_, "actualites", "aucune", 0), 1);
  EXPECT_EQ(LireEntier(ini_, "actualites", "dejavu", 0), 0);
  EXPECT_FALSE(ActualitesAAfficher(ini_, jour_));
}

}  // namespace
