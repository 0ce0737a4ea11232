// The entries that hand their work to something outside the program, on the
// demo workspace of a desktop without a browser or a text viewer, and without
// the CERFA filler: each says in French what is missing ("Consulter le site
// internet", "Vidage mémoire de la facture"); the greyed "Ententes préalables"
// entries say which files they miss. "Consulter les actualités" with nothing
// to show (no address, no page for the week) says nothing: its window
// unloads itself, as it does whoever opens it.
#include "programme_demo.h"

#include "common/bureau_qt.h"
#include "common/profil.h"
#include "transmission/messagerie/fenetres/fenetre_actualites.h"
#include "velorand/utf8_qt.h"

#include <QMenu>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

using namespace velorand;
using essai::Attendre;

// A desktop whose handler opens nothing (no browser, no viewer installed).
class BureauSansLogiciels : public BureauQt {
 public:
  bool OuvrirUrl(const QUrl& url) override {
    demandes << url;
    return false;
  }
  QList<QUrl> demandes;
};

// Answers every request with 404, on loopback.
class ServeurSansPage : public QTcpServer {
 public:
  ServeurSansPage() {
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          s->readAll();
          ++requetes;
          s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
          s->disconnectFromHost();
        });
      }
    });
  }
  int requetes = 0;
};

TEST(RouteEntreesSilencieuses, ChaqueEntreeDitCeQuiManque) {
  essai::ProgrammeDemo demo;
  ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\n"));
  BureauSansLogiciels bureau;
  demo.ctx->bureau = &bureau;
  shell::MenuPrincipal& menu = demo.frm->menu();
  const auto& questions = demo.script->questions();
  // The entry's box: the last question asked once it ran.
  auto dire = [&](const char* entree, const std::function<bool()>& fini = {}) -> QString {
    const size_t avant = questions.size();
    QAction* a = menu.entree(N(entree));
    if (!a || !a->isEnabled()) return N("entrée indisponible : ") + N(entree);
    a->trigger();
    if (fini) Attendre(fini, 20);
    if (questions.size() == avant) return {};
    return questions.back().texte;
  };

  const QString site = dire("mnusiteorvo");
  EXPECT_TRUE(site.contains(N("n'a pas pu être ouvert")) && site.contains(demo.ctx->adressesiteinternet))
      << site.toStdString();
  EXPECT_EQ(bureau.demandes.size(), 1);

  auto actualitesOuvertes = [] {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<transmission::messagerie::FenetreActualites*>(w)) ++n;
    return n;
  };
  auto sansActualites = [&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return actualitesOuvertes() == 0;
  };
  EXPECT_EQ(dire("mnunews", sansActualites), QString());
  EXPECT_EQ(actualitesOuvertes(), 0);
  ServeurSansPage serveur;
  EcrireTexte(demo.ini, "actualites", "adresse", QStringLiteral("http://127.0.0.1:%1/actu").arg(serveur.serverPort()));
  EXPECT_EQ(dire("mnunews", [&] { return serveur.requetes > 0 && sansActualites(); }), QString());
  EXPECT_EQ(serveur.requetes, 1);
  EXPECT_EQ(actualitesOuvertes(), 0);

  const QString vidage = dire("mnuAnalyseMemoire");
  EXPECT_TRUE(vidage.contains(N("Le vidage mémoire a été écrit dans log/VL_dump_")) &&
              vidage.contains(N("aucun visualiseur de texte")))
      << vidage.toStdString();
  EXPECT_FALSE(vidage.contains(QString::fromStdString(demo.ws.root())));

  // Greyed, as the start makes them without the filler; hovered, they say why.
  for (const auto& [entree, formulaire] : {std::pair{"mnu12040", "S3108_01"}, {"mnu12041", "S6905_01"},
                                           {"parmodentam", "S3108_01"}, {"parmodentAT", "S6905_01"}}) {
    QAction* a = menu.entree(N(entree));
    ASSERT_NE(a, nullptr) << entree;
    EXPECT_FALSE(a->isEnabled()) << entree;
    EXPECT_TRUE(a->toolTip().contains(N("fcerfa.exe")) && a->toolTip().contains(N(formulaire))) << entree << " : "
                                                                                                 << a->toolTip().toStdString();
    auto* sousMenu = qobject_cast<QMenu*>(a->parent());
    EXPECT_TRUE(sousMenu && sousMenu->toolTipsVisible()) << entree;
  }
  demo.ctx->bureau = nullptr;
}

}  // namespace
