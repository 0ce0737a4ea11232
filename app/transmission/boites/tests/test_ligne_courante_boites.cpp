// The mailbox windows act on the row the user sees selected, whether the
// mouse or the keyboard moved it, and show their rows as stored after a
// command. Through the real grids (a click, then Down) on SQLite.
#include "boites_test.h"

#include "transmission/boites/fenetres/boites_fenetres.h"
#include "velorand_application.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace velorand::transmission::boites::test {
namespace {

class LigneCourante : public AvecBoites {
 protected:
  void SetUp() override {
    velorand::testing::ApplicationTests();
    AvecBoites::SetUp();
  }
  // A click on row 0 of the grid, then Down: the second row is the selected one.
  static void CliquerPuisBas(QTableWidget* g) {
    g->setFocus();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 1)).center());
    QTest::keyClick(g, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(g->currentRow(), 1);
    ASSERT_TRUE(g->item(1, 0)->isSelected());
  }
};

TEST_P(LigneCourante, LeSuiviEtLeDetailDeLErreurSontCeuxDeLaLigneChoisieAuClavier) {
  const qint32 e1 = Erreur({{"ERSP_NO_LOT", "1"}, {"ERSP_NO_FSE", 11}, {"ERSP_LIBELLE", "Rejet un"},
                            {"ERSP_CHEMIN_FICHIER", "/bal/In/UN"}, {"ERSP_DATE_RSP", Date(2026, 4, 7)}});
  const qint32 e2 = Erreur({{"ERSP_NO_LOT", "2"}, {"ERSP_NO_FSE", 22}, {"ERSP_LIBELLE", "Rejet deux"},
                            {"ERSP_CHEMIN_FICHIER", "/bal/In/DEUX"}, {"ERSP_DATE_RSP", Date(2026, 4, 8)}});
  ErreursTrans e(*ctx_);
  e.show();
  ASSERT_EQ(e.grille->rowCount(), 2);
  const int ligneDeux = e.grille->item(0, 0)->text().contains(u'2') ? 0 : 1;
  // The rows in the grid's order: the second is the one Down reaches.
  const qint32 attendue = ligneDeux == 1 ? e2 : e1;
  const QString facture = ligneDeux == 1 ? QStringLiteral("[22]") : QStringLiteral("[11]");
  ASSERT_NO_FATAL_FAILURE(CliquerPuisBas(e.grille));
  QStringList fichiers;
  e.voisins().ouvrirFichier = [&](const QString& c) { fichiers << c; };
  e.bARL->click();
  EXPECT_EQ(fichiers, QStringList{ligneDeux == 1 ? QStringLiteral("/bal/In/DEUX") : QStringLiteral("/bal/In/UN")});
  QString titre;
  e.SuiviErreur([&](QDialog& d) {
    auto& c = static_cast<ErreurCorrection&>(d);
    titre = c.Label1->text() + u' ' + c.Label2->text();
    c.cCorr->click();
    c.cComm->setPlainText(QStringLiteral("vu"));
    c.Command1->click();
  });
  EXPECT_TRUE(titre.contains(facture)) << titre.toStdString();
  EXPECT_EQ(Valeur(QStringLiteral("SELECT ERSP_REMARQUES FROM ERREURS_RSP WHERE ERSP_IDENT = ?"), {attendue}), QStringLiteral("vu"));
  // The corrected mark, its date and the remark on that error alone.
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_IDENT = ? AND ERSP_CORRIGEE <> 0 AND "
                                  "ERSP_DATE_CORR IS NOT NULL"),
                   {attendue}),
            1);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_IDENT <> ? AND (ERSP_CORRIGEE <> 0 OR "
                                  "ERSP_DATE_CORR IS NOT NULL OR ERSP_REMARQUES <> '')"),
                   {attendue}),
            0);
}

TEST_P(LigneCourante, LeDetailDuLotDeLaCorbeilleArriveeEstCeluiDeLaLigneChoisieAuClavier) {
  const qint32 a1 = Arl({{"ARL_CODE_TRAIT", "1001"}, {"ARL_TYPE_CODE_TRAIT", "999"}});
  const qint32 a2 = Arl({{"ARL_CODE_TRAIT", "1002"}, {"ARL_TYPE_CODE_TRAIT", "999"}});
  const qint32 l1 = Lot({{"ENV_CODE_ARL", a1}, {"ENV_NOM_PRAT", "DUPONT"}, {"ENV_ARL_NO_LOT", 1}});
  const qint32 l2 = Lot({{"ENV_CODE_ARL", a2}, {"ENV_NOM_PRAT", "DUPONT"}, {"ENV_ARL_NO_LOT", 2}});
  InBox b(*ctx_);
  b.show();
  ASSERT_EQ(b.grille->rowCount(), 2);
  ASSERT_NO_FATAL_FAILURE(CliquerPuisBas(b.grille));
  QStringList ouverts;
  b.voisins().ouvrirFacturesLot = [&](const QString& lot) { ouverts << lot; };
  b.bDetail->click();
  const QString deuxieme = b.grille->item(1, 0)->text().section(u'/', 0, 0);
  EXPECT_EQ(ouverts, QStringList{deuxieme});
  EXPECT_TRUE(deuxieme == QString::number(l1) || deuxieme == QString::number(l2));
  EXPECT_NE(deuxieme, b.grille->item(0, 0)->text().section(u'/', 0, 0));
}

// "Différer l'envoi du lot" on a lot to send again and "A traiter
// manuellement" on a refused lot: the row shows the lot's new state at once.
TEST_P(LigneCourante, LaCorbeilleDepartMontreLeLotCommeIlEstEnregistreApresLaCommande) {
  struct Cas {
    QVariantMap lot;
    const char* bouton;
    int etat;
    const char* avant;
    const char* apres;
  };
  const Cas cas[] = {
      {{{"ENV_ETAT", 1}, {"NB_TRANS", 1}, {"ENV_NBRE_FSE", 1}}, "bDifférer", 2, "A réenvoyer", "Différé"},
      {{{"ENV_ETAT", 4}, {"ENV_ACCEPTE", 0}, {"ENV_NBRE_FSE", 1}}, "BtnAccepter", 6, "Refusé", "A traiter manuellement"},
  };
  boites_.repondre(Dialogues::Oui);
  // Every state listed, the refused lots too.
  EcrireSelectionsParDefaut(ctx_->fichierinilocal, {true, true, true, true, true});
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.bouton);
    QVariantMap champs = c.lot;
    champs.insert(QStringLiteral("ENV_NOM_PRAT"), QStringLiteral("DUPONT"));
    const qint32 lot = Lot(champs);
    OutBox o(*ctx_);
    o.show();
    const auto ligneDuLot = [&] {
      for (int r = 0; r < o.grille->rowCount(); ++r)
        if (o.grille->item(r, 0) && o.grille->item(r, 0)->text().section(u'/', 0, 0) == QString::number(lot)) return r;
      return -1;
    };
    const int ligne = ligneDuLot();
    ASSERT_GE(ligne, 0);
    EXPECT_EQ(o.grille->item(ligne, 3)->text(), QString::fromUtf8(c.avant));
    o.grille->setFocus();
    QTest::mouseClick(o.grille->viewport(), Qt::LeftButton, {}, o.grille->visualRect(o.grille->model()->index(ligne, 1)).center());
    QPushButton* commande = o.boutons.value(QString::fromUtf8(c.bouton));
    ASSERT_TRUE(commande && commande->isEnabled());
    commande->click();
    QApplication::processEvents();
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ENVOI_LOT WHERE ENV_CODE = ? AND ENV_ETAT = ?"), {lot, c.etat}), 1);
    const int apres = ligneDuLot();
    ASSERT_GE(apres, 0);
    EXPECT_EQ(o.grille->item(apres, 3)->text(), QString::fromUtf8(c.apres));
  }
}

INSTANTIATE_TEST_SUITE_P(Moteurs, LigneCourante, ::testing::Values(data::Moteur::SQLite), data::test::nomMoteur);

}  // namespace
}  // namespace velorand::transmission::boites::test
