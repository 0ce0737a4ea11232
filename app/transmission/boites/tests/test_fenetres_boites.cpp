// The mailbox windows under the offscreen platform on SQLite: the geometry
// the two mailboxes share, the sizes snapping to their minimums, the column
// widths, the processing-errors list opened for one lot by the outgoing
// mailbox, the follow-up dialog, and the printed list (PDF read back with
// pdftotext, and the text-file mode line by line).
#include "boites_test.h"

#include "common/texte_ansi.h"
#include "transmission/boites/fenetres/boites_fenetres.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>

namespace velorand::transmission::boites::test {
namespace {

QApplication& Appli() {
  static int argc = 1;
  static char nom[] = "test";
  static char* argv[] = {nom, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

class Fenetres : public AvecBoites {
 protected:
  void SetUp() override {
    Appli();
    AvecBoites::SetUp();
  }
};

TEST_P(Fenetres, LesDeuxCorbeillesPartagentLeurPlace) {
  {
    OutBox f(*ctx_);
    f.resize(700, 400);
    f.move(30, 45);
    f.grille->setColumnWidth(0, 50);
    f.close();
  }
  EXPECT_EQ(LireEntier(ctx_->fichierinilocal, "inbox", "width", 0), 700 * TwipsParPixel);
  EXPECT_EQ(LireEntier(ctx_->fichierinilocal, "outbox", "col1width", 0), 50 * TwipsParPixel);
  EXPECT_EQ(LireEntier(ctx_->fichierinilocal, "outbox", "width", -1), -1);
  InBox arrivee(*ctx_);
  EXPECT_EQ(arrivee.size(), QSize(700, 400));
  // Smaller than the minimum: the window keeps 9400 x 4140 twips.
  arrivee.resize(100, 100);
  EXPECT_EQ(arrivee.size(), QSize(LargeurMinimale / TwipsParPixel, HauteurMinimale / TwipsParPixel));
  EXPECT_EQ(arrivee.grille->columnWidth(6), 8670 / TwipsParPixel);
}

TEST_P(Fenetres, LaCorbeilleDepartOuvreLesErreursDuLot) {
  const qint32 lot = Lot({{"ENV_ETAT", 4}, {"ENV_ACCEPTE", 0}, {"ENV_NOM_PRAT", "DUPONT"}});
  const qint32 autre = Lot({{"ENV_ETAT", 4}, {"ENV_ACCEPTE", 0}, {"ENV_ARL_NO_LOT", 77}});
  Erreur({{"ERSP_NO_LOT", QString::number(lot)}, {"ERSP_CORRIGEE", -1}, {"ERSP_LIBELLE", "traitée"},
          {"ERSP_DATE_RSP", Date(2026, 4, 2)}});
  Erreur({{"ERSP_NO_LOT", QString::number(autre)}, {"ERSP_NO_LOT_TRANS", QString::number(lot)}, {"ERSP_LIBELLE", "autre"},
          {"ERSP_DATE_RSP", Date(2026, 4, 2)}});
  OutBox f(*ctx_);
  f.CkLot[4]->setChecked(true);
  f.modele().bRecharger = true;
  f.controleur().Tick();
  f.Rafraichir();
  ASSERT_EQ(f.grille->rowCount(), 2);
  f.controleur().ClicListe(1);
  f.Rafraichir();
  EXPECT_TRUE(f.boutons[QStringLiteral("bVisuErreur")]->isEnabled());
  EXPECT_EQ(f.boutons[QStringLiteral("BtnAccepter")]->text(), QStringLiteral("A traiter manuellement"));
  QStringList vues;
  f.voisins().ouvrirErreursLot = [&](qint32 l) {
    ErreursTrans e(*ctx_, &f);
    e.modele().CKNCORN = false;
    e.modele().NoLotInterneUniquement = true;
    e.modele().cLot = QString::number(l);
    e.controleur().LoadErreur();
    e.AppliquerFiltres();
    for (int r = 0; r < e.grille->rowCount(); ++r) vues << e.grille->item(r, 2)->text();
    EXPECT_FALSE(e.CKNCORN->isChecked());
    EXPECT_EQ(e.cLot->text(), QString::number(lot));
  };
  f.boutons[QStringLiteral("bVisuErreur")]->click();
  EXPECT_EQ(vues, QStringList{QStringLiteral("traitée")});
}

TEST_P(Fenetres, LeSuiviDUneErreurDansSaFenetre) {
  Erreur({{"ERSP_NO_LOT", "3"}, {"ERSP_LIBELLE", "Rejet"}, {"ERSP_DATE_RSP", Date(2026, 4, 7)}});
  ErreursTrans e(*ctx_);
  ASSERT_EQ(e.grille->rowCount(), 1);
  e.grille->cellClicked(0, 1);
  EXPECT_TRUE(e.bCorrection->isEnabled());
  e.SuiviErreur([](QDialog& d) {
    auto& c = static_cast<ErreurCorrection&>(d);
    EXPECT_FALSE(c.Command3->isVisible());
    c.cCorr->click();
    c.cComm->setPlainText(QStringLiteral("appelé la caisse"));
    c.Command1->click();
  });
  EXPECT_EQ(e.grille->item(0, 3)->text(), QStringLiteral("Oui"));
  EXPECT_EQ(e.grille->item(0, 5)->text(), QStringLiteral("appelé la caisse"));
  EXPECT_EQ(Valeur(QStringLiteral("SELECT ERSP_REMARQUES FROM ERREURS_RSP")), QStringLiteral("appelé la caisse"));
  // Annuler after a change writes nothing.
  e.SuiviErreur([](QDialog& d) {
    auto& c = static_cast<ErreurCorrection&>(d);
    c.cComm->setPlainText(QStringLiteral("autre"));
    c.Command2->click();
  });
  EXPECT_EQ(Valeur(QStringLiteral("SELECT ERSP_REMARQUES FROM ERREURS_RSP")), QStringLiteral("appelé la caisse"));
  EXPECT_EQ(e.grille->item(0, 5)->text(), QStringLiteral("appelé la caisse"));
}

TEST_P(Fenetres, LaListeImprimee) {
  Erreur({{"ERSP_NO_LOT", "12"}, {"ERSP_NO_FSE", 56}, {"ERSP_LIBELLE", "Assuré inconnu de la caisse"},
          {"ERSP_DATE_RSP", Date(2026, 4, 7, 14, 30)}});
  Erreur({{"ERSP_NOM_FICHIER", "VIR0001"}, {"ERSP_LIBELLE", "Virus"}, {"ERSP_DATE_RSP", Date(2026, 4, 6)}});
  ErreursTrans e(*ctx_);
  const Grille g = e.GrilleImpression();
  const QString fichier = QString::fromStdString(ws_.path("liste.txt"));
  ImprimerGrille(*ctx_, g, QStringLiteral("Liste erreurs de traitement"), QString(), QDateTime(QDate(2026, 4, 20), QTime(9, 0)),
                 ctx_->fichierinilocal, SortieImpression::Fichier, nullptr, {}, fichier);
  QFile f(fichier);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lignes = depuisAnsi(f.readAll()).split(QStringLiteral("\r\n"));
  EXPECT_EQ(lignes, (QStringList{
                        QStringLiteral("20/04/2026        ") + QStringLiteral("Liste erreurs de traitement").leftJustified(70) +
                            QStringLiteral("     Page :     1"),
                        QStringLiteral("N°Lot[Fact] Date erreur Erreur Corrigée Date correction Remarques Signalée le "),
                        QStringLiteral("12/? [56]   07/04/2026  Assuré Non                                            "),
                        QStringLiteral("(Virus)     06/04/2026  Virus  Non                                            "),
                        QString()}));
  // The printer mode into a PDF, read back.
  const QString pdf = QString::fromStdString(ws_.path("liste.pdf"));
  e.ImprimerListe(SortieImpression::Imprimante, pdf);
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString texte = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(texte.contains(QStringLiteral("Liste erreurs de traitement"))) << texte.toStdString();
  EXPECT_TRUE(texte.contains(QStringLiteral("12/? [56]"))) << texte.toStdString();
  EXPECT_TRUE(texte.contains(QStringLiteral("Page :"))) << texte.toStdString();
  // The selection prints only the marked rows.
  ImprimerSelectionGrille(*ctx_, g, QStringLiteral("Sélection"), QString(), ctx_->fichierinilocal, SortieImpression::Fichier,
                          {false, true}, nullptr, {}, fichier);
  f.close();
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList selection = depuisAnsi(f.readAll()).split(QStringLiteral("\r\n"));
  ASSERT_EQ(selection.size(), 4);
  EXPECT_TRUE(selection[0].startsWith(QString(18, u' ') + QStringLiteral("Sélection")));
  EXPECT_TRUE(selection[2].startsWith(QStringLiteral("(Virus)")));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Fenetres, ::testing::Values(data::Moteur::SQLite), data::test::nomMoteur);

}  // namespace
}  // namespace velorand::transmission::boites::test
