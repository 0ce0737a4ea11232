// The preparation window offscreen: opened with no signfse section (its
// defaults and the first-opening adjustments), resized below its minimum,
// a click that marks a row, closed (its settings written); the search boxes'
// keys, the date box's formatting and colour, the default-filter dialog, the
// news panel against a loopback web server (also after a lot building that
// stopped), the care sheet's colours.
#include "velorand_application.h"
#include "data/tests/bases_test.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "transmission/boites/fenetres/boites_fenetres.h"
#include "transmission/fenetres/param_selections.h"
#include "transmission/fenetres/signfse_fenetre.h"
#include "transmission/retours/signalement.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>

using namespace velorand;
using namespace velorand::transmission;
using velorand::testing::ApplicationTests;

namespace {

// A workspace with one signed invoice and the window's INI.
struct Poste {
  data::test::BasesDeTest b{data::Moteur::SQLite};
  velorand::testing::ContexteEssai essai{b.poste(nullptr, data::test::BasesDeTest::Connexion::Meme)};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  explicit Poste(const std::string& ini = "[general]\npaslect=0\n") {
    ApplicationTests();
    velorand::testing::writeFile(ctx.fichierinilocal.toStdString(), ini);
    b->executer(QStringLiteral("INSERT INTO stockage_DES (SDES_NOMPATIENT, SDES_TYPE_FSE, SDES_FSE_SIGNEE, SDES_DATFSE) "
                               "VALUES ('DUPONT', 'E', -1, ?)"),
                {b->valeurDate(QDate::currentDate())});
  }
};

void Taper(QWidget* w, const QString& texte) {
  for (QChar c : texte) {
    QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &appui);
  }
}

// Runs the event loop until `fait` holds, at most about ten seconds.
template <typename F>
bool Attendre(F fait) {
  for (int i = 0; i < 2000 && !fait(); ++i) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(5);
  }
  return fait();
}

// A web server on the loopback address: the page `chemin` answers 200 with
// `corps`, any other path 404.
class ServeurPages : public QObject {
 public:
  ServeurPages(QString chemin, QByteArray corps) : chemin_(std::move(chemin)), corps_(std::move(corps)) {
    serveur_.listen(QHostAddress::LocalHost, 0);
    connect(&serveur_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = serveur_.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          demande_ += s->readAll();
          if (!demande_.contains("\r\n\r\n")) return;
          const QByteArray ligne = demande_.left(demande_.indexOf("\r\n"));
          const QString cheminDemande = QString::fromLatin1(ligne.split(' ').value(1));
          demande_.clear();
          ++requetes;
          const bool trouve = cheminDemande == chemin_;
          const QByteArray reponse = trouve ? corps_ : QByteArray("absent");
          s->write((trouve ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                   QByteArray("Content-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: ") +
                   QByteArray::number(reponse.size()) + "\r\n\r\n" + reponse);
          s->disconnectFromHost();
        });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
  QString base() const { return QStringLiteral("http://127.0.0.1:%1/actu/").arg(serveur_.serverPort()); }
  void changerChemin(const QString& c) { chemin_ = c; }
  int requetes = 0;

 private:
  QTcpServer serveur_;
  QString chemin_;
  QByteArray corps_, demande_;
};

TEST(FenetreSignFSE, OuvertureSansSectionRedimensionnementEtFermeture) {
  ApplicationTests();
  data::test::BasesDeTest b(data::Moteur::SQLite);
  velorand::testing::ContexteEssai essai{{.racine = b.espace().root(),
                                          .ini = "[general]\npaslect=0\n",
                                          .bases = b.poste(nullptr, data::test::BasesDeTest::Connexion::Meme).bases}};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  ctx.scrutation.scrutationcps = ctx.scrutation.scrutationvitale = true;
  b->executer(QStringLiteral("INSERT INTO stockage_DES (SDES_NOMPATIENT, SDES_TYPE_FSE, SDES_FSE_SIGNEE, SDES_DATFSE) "
                             "VALUES ('DUPONT', 'E', -1, ?)"),
              {b->valeurDate(QDate::currentDate())});

  SignFSE f(ctx);
  f.show();
  // The stored width without a section, or wider where the captions need it.
  const int ouverture = f.width();
  EXPECT_GE(ouverture, 9555 / TwipsParPixel);
  EXPECT_EQ(f.height(), 6060 / TwipsParPixel);
  EXPECT_EQ(f.Timer1->interval(), 1000);
  EXPECT_EQ(f.controleur().maxfseparlot, 20);
  EXPECT_TRUE(f.boutons[QStringLiteral("bEnvoi")]->isDefault());
  EXPECT_FALSE(f.cases[4]->isChecked());  // "Non signées", unchecked at the first opening
  EXPECT_TRUE(f.cases[5]->isChecked());
  EXPECT_EQ(LireTexte(ctx.fichierinilocal, "signfse", "premierlancement140"), QStringLiteral("0"));
  EXPECT_EQ(LireTexte(ctx.fichierinilocal, "signfse", "Check5Def"), QStringLiteral("0"));
  EXPECT_FALSE(ctx.scrutation.scrutationcps || ctx.scrutation.scrutationvitale);
  EXPECT_EQ(f.listeFS->columnWidth(6), 2300 / TwipsParPixel);
  // The signed invoice is listed and marked by the automatic selection.
  ASSERT_EQ(f.listeFS->rowCount(), 1);
  EXPECT_EQ(f.listeFS->item(0, 7)->text(), QStringLiteral("Oui"));
  EXPECT_TRUE(f.boutons[QStringLiteral("bEnvoi")]->isEnabled());
  EXPECT_TRUE(f.windowTitle().startsWith(QStringLiteral("Préparation des factures [1 facture(s)]")));

  // The tab takes the strip's width less 50 twips.
  const int partOnglet =
      Disposer(f.width() * TwipsParPixel, f.height() * TwipsParPixel, 0, 0, 0, false).largeurOnglet / TwipsParPixel;
  EXPECT_NEAR(f.TabStrip1->tabRect(0).width(), partOnglet, 8);  // the style's frame around the tab
  f.resize(300, 200);
  QApplication::processEvents();
  EXPECT_EQ(f.width(), std::max(LargeurMinimum / TwipsParPixel, ouverture));
  EXPECT_EQ(f.height(), HauteurMinimum / TwipsParPixel);

  f.listeFS->setColumnWidth(2, 150);
  f.close();
  EXPECT_EQ(LireTexte(ctx.fichierinilocal, "signfse", "width"),
            QString::number(std::max(LargeurMinimum, ouverture * TwipsParPixel)));
  EXPECT_EQ(LireTexte(ctx.fichierinilocal, "signfse", "height"), QString::number(HauteurMinimum));
  EXPECT_EQ(LireTexte(ctx.fichierinilocal, "signfse", "col3width"), QString::number(150 * TwipsParPixel));
  EXPECT_TRUE(boites.questions().empty());
}

// Escape leaves the window open (it has no cancel button); ending the modal
// window without a close event runs the closing steps all the same.
TEST(FenetreSignFSE, LaFinSansFermetureEnregistreLaPlaceLesColonnesEtLaPurge) {
  Poste p;
  EcrireTexte(p.ctx.fichierinilocal, "purge", "nombresel", QStringLiteral("0"));
  SignFSE f(p.ctx);
  f.show();
  QApplication::processEvents();
  f.listeFS->setColumnWidth(0, 77);
  f.move(40, 30);
  QTest::keyClick(&f, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(f.isVisible());
  f.reject();
  QApplication::processEvents();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(LireTexte(p.ctx.fichierinilocal, "signfse", "col1width"), QString::number(77 * TwipsParPixel));
  EXPECT_EQ(LireTexte(p.ctx.fichierinilocal, "signfse", "width"), QString::number(f.width() * TwipsParPixel));
  EXPECT_EQ(LireTexte(p.ctx.fichierinilocal, "purge", "purgeafaire"), QStringLiteral("1"));
  EXPECT_FALSE(f.Timer1->isActive());
  EXPECT_TRUE(p.boites.questions().empty());
}

TEST(FenetreSignFSE, BoitesDeRechercheEtDeDate) {
  Poste p;
  SignFSE f(p.ctx);
  f.show();
  f.modele().listeARecharger = false;
  // Eight digits of 12 May 2024: a date in the window-text colour.
  Taper(f.cDateFSE, QStringLiteral("12052024"));
  EXPECT_EQ(f.cDateFSE->text(), QStringLiteral("12/05/2024"));
  EXPECT_NE(f.cDateFSE->palette().color(QPalette::Text), QColor(Qt::red));
  EXPECT_TRUE(f.modele().listeARecharger);
  EXPECT_EQ(f.modele().filtres.datefse, QStringLiteral("12/05/2024"));
  Taper(f.cDateFSE, QStringLiteral("+"));
  EXPECT_EQ(f.cDateFSE->text(), QStringLiteral("13/05/2024"));
  Taper(f.cDateFSE, QStringLiteral("y"));
  EXPECT_EQ(f.cDateFSE->text(), QStringLiteral("13/05/2025"));
  // 31 February stays as typed, in red; ":" enters "/".
  f.cDateFSE->clear();
  Taper(f.cDateFSE, QStringLiteral("31022024"));
  EXPECT_EQ(f.cDateFSE->text(), QStringLiteral("31022024"));
  EXPECT_EQ(f.cDateFSE->palette().color(QPalette::Text), QColor(Qt::red));
  f.cDateFSE->clear();
  Taper(f.cDateFSE, QStringLiteral("12:"));
  EXPECT_EQ(f.cDateFSE->text(), QStringLiteral("12/"));
  // The digit row without Shift in the number boxes.
  Taper(f.cNoFSE, QStringLiteral("\u00e9&"));
  EXPECT_EQ(f.cNoFSE->text(), QStringLiteral("21"));
  Taper(f.cPatient, QStringLiteral("\u00e9"));
  EXPECT_EQ(f.cPatient->text(), QStringLiteral("\u00e9"));
  // The reload comes with the tick.
  f.cDateFSE->clear();
  f.cNoFSE->clear();
  f.cPatient->setText(QStringLiteral("DUP"));
  f.Timer1->stop();
  f.controleur().Tick();
  f.Rafraichir();
  EXPECT_FALSE(f.modele().listeARecharger);
  ASSERT_NE(f.listeFS->item(0, 3), nullptr);
  EXPECT_EQ(f.listeFS->item(0, 3)->text().left(6), QStringLiteral("DUPONT"));
  f.close();
}

// A patient typed in the box: its quotes become blanks and its letters match
// themselves only; the title's month is in the workstation's language.
TEST(FenetreSignFSE, LePatientTapeEtLeMoisDuTitre) {
  Poste p;
  for (const auto& [nom, prenom] : {std::pair{"ÉLODIE", "ACCENT"}, {"ELODIE", "SANS"}, {"D'ARC", "QUOTE"},
                                    {"D ARC", "BLANC"}})
    p.b->executer(QStringLiteral("INSERT INTO stockage_DES (SDES_NOMPATIENT, SDES_PRENOMPATIENT, SDES_TYPE_FSE, "
                                 "SDES_FSE_SIGNEE, SDES_DATFSE) VALUES (?, ?, 'E', -1, ?)"),
                  {QString::fromUtf8(nom), QString::fromUtf8(prenom), p.b->valeurDate(QDate::currentDate())});
  const QLocale avant;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  struct Remise {
    QLocale l;
    ~Remise() { QLocale::setDefault(l); }
  } remise{avant};
  SignFSE f(p.ctx);
  f.show();
  f.Timer1->stop();
  EXPECT_TRUE(f.windowTitle().endsWith(
      QLocale(QLocale::English, QLocale::UnitedKingdom).toString(QDate::currentDate(), QStringLiteral("dd MMMM yyyy"))))
      << f.windowTitle().toStdString();
  for (const auto& [tape, attendus] : {std::pair{"ELODIE", QStringList{QStringLiteral("ELODIE SANS")}},
                                       {"D'ARC", QStringList{QStringLiteral("D ARC BLANC")}}}) {
    f.cPatient->clear();
    Taper(f.cPatient, QString::fromUtf8(tape));
    f.controleur().Tick();
    f.Rafraichir();
    QStringList listes;
    for (int r = 0; r < f.listeFS->rowCount(); ++r)
      if (f.listeFS->item(r, 3)) listes << f.listeFS->item(r, 3)->text();
    EXPECT_EQ(listes, attendus) << tape;
  }
  f.close();
}

// "Préparer et &Télétransmettre" with nothing marked: the run (its mail leg
// skipped by its setting) announces the new processing errors, and "Oui"
// opens their list over the window.
TEST(FenetreSignFSE, PreparerEtTeletransmettreOuiOuvreLesErreurs) {
  Poste p("[general]\npaslect=0\n[ParamEnv]\nposteenvoi=1\nprotocole=2\n[Internet]\npasdelancementinternet=1\n"
          "[actualites]\naucune=1\n");
  p.b->executer(QStringLiteral("DELETE FROM stockage_DES"));
  p.b->executer(QStringLiteral("INSERT INTO ERREURS_RSP (ERSP_LIBELLE, ERSP_NO_LOT, ERSP_NO_FSE, ERSP_CORRIGEE, "
                               "ERSP_SIGNALEE) VALUES ('Rejet', '0', 1, 0, 0)"));
  SignFSE f(p.ctx);
  f.show();
  p.boites.repondre(Dialogues::Oui);
  int ouvertures = 0;
  QTimer guet;
  guet.setInterval(10);
  QObject::connect(&guet, &QTimer::timeout, [&] {
    if (auto* e = qobject_cast<boites::ErreursTrans*>(QApplication::activeModalWidget())) {
      ++ouvertures;
      e->close();
    }
  });
  guet.start();
  f.boutons[QStringLiteral("bTrans")]->click();
  guet.stop();
  EXPECT_EQ(ouvertures, 1);
  QStringList textes;
  for (const auto& q : p.boites.questions()) textes << q.texte;
  ASSERT_FALSE(textes.isEmpty());
  EXPECT_EQ(textes.front(), QString::fromUtf8(retours::QuestionErreursTraitement)) << textes.join(u'\n').toStdString();
  EXPECT_EQ(data::test::compter(*p.b, QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_SIGNALEE = 0")), 0);
}

TEST(FenetreSignFSE, ToutesALOuvertureEtDialogueDesFiltresParDefaut) {
  Poste p("[general]\npaslect=0\n[signfse]\npremierlancement140=0\nCheck1Def=1\n");
  SignFSE f(p.ctx);
  f.show();
  EXPECT_TRUE(f.cases[0]->isChecked());
  for (size_t i = 1; i < f.cases.size(); ++i) EXPECT_FALSE(f.cases[i]->isEnabled()) << i;
  f.cases[0]->setChecked(false);
  EXPECT_TRUE(f.cases[8]->isEnabled());
  f.cases[8]->setChecked(false);

  // A right click opens the dialog of the PdT tab; its cancel still puts the stored defaults back.
  bool vu = false;
  QTimer::singleShot(0, [&] {
    if (auto* d = qobject_cast<ParamSelections*>(QApplication::activeModalWidget())) {
      vu = d->cadrePdT && !d->cadreTLA;
      d->Annuler->click();
    }
  });
  QMouseEvent droit(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(f.cases[3], &droit);
  EXPECT_TRUE(vu);
  EXPECT_TRUE(f.cases[0]->isChecked());
  EXPECT_TRUE(f.cases[8]->isChecked());
  EXPECT_FALSE(f.cases[8]->isEnabled());
  EXPECT_TRUE(f.modele().listeARecharger);

  // "Enregistrer" writes the boxes; the tab takes them at once.
  f.OuvrirParamSelections([](QDialog& d) {
    auto& dialogue = static_cast<ParamSelections&>(d);
    dialogue.casesPdT[0]->setChecked(false);
    dialogue.casesPdT[7]->setChecked(true);
    dialogue.Enregistrer->click();
  });
  EXPECT_EQ(LireTexte(p.ctx.fichierinilocal, "signfse", "Check1Def"), QStringLiteral("0"));
  EXPECT_EQ(LireTexte(p.ctx.fichierinilocal, "signfse", "Check8Def"), QStringLiteral("1"));
  EXPECT_FALSE(f.cases[0]->isChecked());
  EXPECT_TRUE(f.cases[7]->isChecked() && f.cases[7]->isEnabled());
  // Back to the installation settings, after the question.
  p.boites.repondre(Dialogues::Oui);
  f.OuvrirParamSelections([](QDialog& d) { static_cast<ParamSelections&>(d).Standard->click(); });
  EXPECT_EQ(LireTexte(p.ctx.fichierinilocal, "signfse", "Check8Def"), QString());
  EXPECT_FALSE(f.cases[7]->isChecked());
  EXPECT_TRUE(f.cases[8]->isChecked());
  f.close();
  EXPECT_FALSE(f.modele().filtresPdTCharges);
}

TEST(FenetreSignFSE, PanneauDesActualites) {
  QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
  Poste p;
  const QDate jour = QDate::currentDate();
  ServeurPages serveur(QStringLiteral("/actu/") + TexteSemaineAdresse(jour) + QStringLiteral(".htm"),
                       QByteArray("<html><body><p>Nouveaut\xc3\xa9s de la semaine</p></body></html>"));
  SignFSE f(p.ctx);
  f.show();
  // No address set: a double click fetches nothing.
  QMouseEvent clic(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&f, &clic);
  EXPECT_FALSE(f.NaviguerActualites());
  EXPECT_FALSE(f.Frameactualites->isVisible());

  // A double click shows this week's page even when "aucune" is 1.
  EcrireTexte(p.ctx.fichierinilocal, "actualites", "adresse", serveur.base());
  EcrireTexte(p.ctx.fichierinilocal, "actualites", "aucune", QStringLiteral("1"));
  QApplication::sendEvent(&f, &clic);
  ASSERT_TRUE(Attendre([&] { return f.Frameactualites->isVisible(); }));
  EXPECT_TRUE(f.WebBrowser1->toPlainText().contains(QStringLiteral("Nouveautés de la semaine")));
  EXPECT_EQ(f.Frameactualites->width(), (f.width() * TwipsParPixel - 180) / TwipsParPixel);
  EXPECT_FALSE(f.ProposerActualites());  // after a transmission: "aucune" holds

  // "Fermer" with both boxes: the week is seen, no news any more.
  f.Check1->setChecked(true);
  f.Check2->setChecked(true);
  f.Command1->click();
  EXPECT_FALSE(f.Frameactualites->isVisible());
  EXPECT_EQ(LireTexte(p.ctx.fichierinilocal, "actualites", "dejavu"), CleSemaineDejavu(jour));
  EXPECT_EQ(LireTexte(p.ctx.fichierinilocal, "actualites", "aucune"), QStringLiteral("1"));

  // A missing page (404) hides the panel and keeps it hidden until a transmission asks again.
  serveur.changerChemin(QStringLiteral("/ailleurs.htm"));
  const int avant = serveur.requetes;
  ASSERT_TRUE(f.NaviguerActualites());
  ASSERT_TRUE(Attendre([&] { return f.modele().actualitesAbsentes; }));
  EXPECT_FALSE(f.Frameactualites->isVisible());
  serveur.changerChemin(QStringLiteral("/actu/") + TexteSemaineAdresse(jour) + QStringLiteral(".htm"));
  f.WebBrowser1->clear();
  ASSERT_TRUE(f.NaviguerActualites());
  ASSERT_TRUE(Attendre([&] { return f.WebBrowser1->toPlainText().contains(QStringLiteral("semaine")); }));
  EXPECT_EQ(serveur.requetes, avant + 2);
  EXPECT_FALSE(f.Frameactualites->isVisible());
  EcrireTexte(p.ctx.fichierinilocal, "actualites", "aucune", QStringLiteral("0"));
  EcrireTexte(p.ctx.fichierinilocal, "actualites", "dejavu", QStringLiteral("0"));
  ASSERT_TRUE(f.ProposerActualites());
  EXPECT_FALSE(f.modele().actualitesAbsentes);
  ASSERT_TRUE(Attendre([&] { return f.Frameactualites->isVisible(); }));
  f.close();
}

// "Préparer et &Télétransmettre" whose lot building stops (the PIN window
// closed): nothing is sent, and the list and this week's news page follow
// all the same.
TEST(FenetreSignFSE, PreparerEtTeletransmettreSansLotRechargeEtProposeLesActualites) {
  QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
  Poste p;
  const QDate jour = QDate::currentDate();
  ServeurPages serveur(QStringLiteral("/actu/") + TexteSemaineAdresse(jour) + QStringLiteral(".htm"),
                       QByteArray("<html><body><p>Semaine</p></body></html>"));
  EcrireTexte(p.ctx.fichierinilocal, "actualites", "adresse", serveur.base());
  SignFSE f(p.ctx);
  f.show();
  f.controleur().SelectionAuto();
  ASSERT_EQ(f.controleur().Marquees().size(), 1);
  f.modele().listeARecharger = true;
  bool pin = false;
  QTimer::singleShot(0, [&] {
    if (QWidget* d = QApplication::activeModalWidget()) {
      pin = true;
      d->close();
    }
  });
  f.boutons[QStringLiteral("bTrans")]->click();
  EXPECT_TRUE(pin);
  EXPECT_EQ(data::test::compter(*p.b, QStringLiteral("SELECT count(*) FROM ENVOI_LOT")), 0);
  EXPECT_FALSE(f.modele().listeARecharger);
  EXPECT_TRUE(f.controleur().Marquees().isEmpty());  // reloaded: no mark left
  EXPECT_TRUE(Attendre([&] { return serveur.requetes == 1; }));
  f.close();
}

TEST(FenetreSignFSE, CouleursDeLaFeuilleEtAccuseDeReception) {
  Poste p;
  p.ctx.feuille.formsoin.formsoincharge = true;
  p.ctx.feuille.formsoin.param.couleurpl = 0x00C0FF;  // orange, red in the low byte
  QList<qint32> vues;
  VoisinsSignFSE voisins;
  voisins.visualiserFacture = [&](qint32 code) { vues << code; };
  SignFSE f(p.ctx, voisins);
  f.show();
  EXPECT_EQ(f.palette().color(QPalette::Window), QColor(0xFF, 0xC0, 0x00));
  EXPECT_EQ(f.listeFS->palette().color(QPalette::Base), QColor(Qt::white));
  // bARL: the acknowledgement view of the selected row.
  f.listeFS->cellClicked(0, 2);
  f.boutons[QStringLiteral("bARL")]->click();
  ASSERT_EQ(vues.size(), 1);
  EXPECT_EQ(vues[0], f.controleur().Ligne(1)->value(QStringLiteral("SDES_CODE")).toInt());
  f.close();
}

// The second tab exists only with the portable terminal on; each tab keeps
// its own filters; a tab click before the first tick changes nothing else.
TEST(FenetreSignFSE, OngletTLAEtFiltresParOnglet) {
  Poste p;
  {
    SignFSE sans(p.ctx);
    EXPECT_EQ(sans.TabStrip1->count(), 1);
  }
  p.ctx.parametres.tlaactif = true;
  p.b->executer(QStringLiteral("INSERT INTO stockage_DES (SDES_NOMPATIENT, SDES_TYPE_FSE, SDES_TYPE_FACTURE, "
                               "SDES_FSE_SIGNEE, SDES_EMPLACEMENT_FACTURE, SDES_ETAT_TLA, SDES_DATFSE) VALUES "
                               "('MARTIN', 'T', '1', -1, 'TLA', 0, ?)"),
                {p.b->valeurDate(QDate::currentDate())});
  VoisinsSignFSE v;
  v.terminal.identifierConnecte = [] { return 1; };
  v.terminal.version140 = [](qint32) { return 3; };
  SignFSE f(p.ctx, v);
  f.show();
  ASSERT_EQ(f.TabStrip1->count(), 2);
  // Before the first tick: only the strip moves.
  f.TabStrip1->setCurrentIndex(1);
  EXPECT_FALSE(f.modele().filtres.tla);
  EXPECT_FALSE(p.ctx.transmission.onglets.pdtMemorises);
  f.TabStrip1->setCurrentIndex(0);
  f.controleur().Tick();

  f.cases[0]->setChecked(false);
  f.cases[8]->setChecked(false);
  f.cPatient->setText(QStringLiteral("DUP"));
  f.TabStrip1->setCurrentIndex(1);
  EXPECT_TRUE(f.modele().filtres.tla);
  EXPECT_EQ(f.modele().versionTLA, 3);
  EXPECT_EQ(f.Label6->text(), QStringLiteral("N° TLA : "));
  EXPECT_TRUE(f.cases[4]->isChecked());  // the TLA defaults
  EXPECT_FALSE(f.boutons[QStringLiteral("bTLA1")]->isHidden());
  EXPECT_TRUE(f.boutons[QStringLiteral("bAuto")]->isHidden());
  // The list is the TLA tab's (the patient text is the PdT tab's until its own is typed).
  f.cPatient->clear();
  f.controleur().Tick();
  f.Rafraichir();
  ASSERT_EQ(f.listeFS->rowCount(), 1);
  f.controleur().SelectionAutoTLA();
  f.Rafraichir();
  EXPECT_EQ(f.listeFS->item(0, 7)->text(), QStringLiteral("Oui"));
  f.cNoFSE->setText(QStringLiteral("12"));

  f.TabStrip1->setCurrentIndex(0);
  EXPECT_FALSE(f.modele().filtres.tla);
  EXPECT_EQ(f.cPatient->text(), QStringLiteral("DUP"));
  EXPECT_TRUE(f.cNoFSE->text().isEmpty());
  EXPECT_FALSE(f.cases[8]->isChecked());
  EXPECT_FALSE(f.cases[0]->isChecked());
  f.TabStrip1->setCurrentIndex(1);
  EXPECT_EQ(f.cNoFSE->text(), QStringLiteral("12"));
  EXPECT_TRUE(f.cPatient->text().isEmpty());
  // "&Fermer" forgets both tabs' settings.
  f.boutons[QStringLiteral("btok")]->click();
  EXPECT_FALSE(p.ctx.transmission.onglets.pdtMemorises || p.ctx.transmission.onglets.tlaMemorises);
  EXPECT_TRUE(p.boites.questions().empty());
}

}  // namespace

namespace {

// Enter on the focused "&Fermer" closes the window; it does not press the
// default "&Préparer les fact. sélectionnées".
TEST(FenetreSignFSE, EntreeSurUnBoutonFocaliseLePresse) {
  Poste p;
  SignFSE f(p.ctx);
  f.show();
  QPushButton* fermer = f.boutons[QStringLiteral("btok")];
  ASSERT_TRUE(f.boutons[QStringLiteral("bEnvoi")]->isDefault());
  fermer->setFocus();
  QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(fermer, &entree);
  EXPECT_FALSE(f.isVisible());
  EXPECT_TRUE(p.boites.questions().empty());
  EXPECT_EQ(f.listeFS->rowCount(), 1);
}

}  // namespace

namespace {

// The return to the installation settings asks with Yes and No, No the
// default, and no icon; No leaves the window and the settings as they were.
TEST(FenetreSignFSE, LeRetourAuStandardDemandeSansIcone) {
  Poste p;
  EcrireTexte(p.ctx.fichierinilocal, "signfse", "Check8Def", QStringLiteral("0"));
  ParamSelections d(p.ctx, 1);
  d.show();
  p.boites.repondre(Dialogues::Non);
  d.Standard->click();
  ASSERT_EQ(p.boites.questions().size(), 1u);
  const DialoguesScriptees::Question& q = p.boites.questions().back();
  EXPECT_TRUE(q.texte.startsWith(QStringLiteral("Voulez-vous vraiment revenir au paramétrage standard ?")));
  EXPECT_EQ(q.icone, Dialogues::Icone::Aucune);
  EXPECT_EQ(q.boutons, Dialogues::Boutons::OuiNon);
  EXPECT_EQ(q.boutonParDefaut, 1);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(LireTexte(p.ctx.fichierinilocal, "signfse", "Check8Def"), QStringLiteral("0"));
}

}  // namespace
