// The support commands of the main window, tried as a new user would:
// Paramètres › Organismes destinataires › "Importer table GIE orgadest.csv",
// Outils › "Forcer le traitement des retours", Outils › Spécial ›
// "Décalage numero de facture".
#include "fenetre_principale_test.h"

#include "common/texte_ansi.h"
#include "data/tests/bases_test.h"
#include "shell/fenetres/commandes_outils.h"

#include <QInputDialog>
#include <QTimer>

using namespace velorand;
using namespace velorand::shell;
using namespace velorand::shell::test;

namespace {

QString N(const char* n) { return QString::fromUtf8(n); }

class MenuOutils : public FenetreTest {
 protected:
  MenuOutils() { ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root())); }
  // Answers the next input box with `texte` (tried for a bounded while).
  void repondreSaisie(const QString& texte) {
    auto essais = std::make_shared<int>(0);
    auto repondre = std::make_shared<std::function<void()>>();
    *repondre = [this, texte, essais, repondre] {
      auto* d = dynamic_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (d == nullptr) {
        if (++*essais < 300) QTimer::singleShot(10, *repondre);
        return;
      }
      invites << d->labelText();
      d->setTextValue(texte);
      d->accept();
    };
    QTimer::singleShot(0, *repondre);
  }
  qint64 n(const QString& sql) { return data::test::compter(*ctx->bases, sql); }
  QStringList invites;
};

TEST_F(MenuOutils, TheEntriesAreConnected) {
  FrmMain& f = creer();
  for (const char* nom : {"importorgadest", "importtts", "impcorrespgie", "forcerARL", "ForcerRSP", "mdecalage", "mnuexpfact",
                          "mnuexpb2", "visujournal", "mnuMaint", "assinst", "mnuvlini", "mnuHelpContents"})
    EXPECT_TRUE(f.menu().branche(N(nom))) << nom;
  EXPECT_FALSE(f.menu().branche(N("mnuCCAM")));
}

TEST_F(MenuOutils, GIEImportFormAndTestBaseGeneration) {
  FrmMain& f = creer();
  boites.repondre(Dialogues::Ok);
  f.menu().entree(N("impcompgie"))->trigger();
  EXPECT_TRUE(boites.questions().back().texte.endsWith(N("n'est pas encore disponible dans cette version de Velorand.")));
  ecrire("general", "basefactu", "c:\\velorand\\ref\\radid32iv.mdb");
  boites.repondre(Dialogues::Ok);
  f.menu().activer(N("generertest"), true);
  f.menu().entree(N("generertest"))->trigger();
  EXPECT_EQ(boites.questions().back().texte, N("Attention base de reference... generation d'une base de test impossible"));
}

TEST_F(MenuOutils, ImportOfTheRecipientBodies) {
  creer();
  QStringList l{N("\"code régime\";\"caisse\"")};
  for (int i = 1; i <= 101; ++i) l << N("1;%1;0;CPAM;1;2").arg(i);
  l << N("-1;45;;VERSION DE LA TABLE;;");
  const std::string chemin = ws.path("orgadest.csv");
  velorand::testing::writeFile(chemin, versAnsi(l.join(N("\r\n"))).toStdString());
  boites.repondre(Dialogues::Ok);
  importorgadest_Click(*ctx, fenetre.get(), QString::fromStdString(chemin));
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].texte, N(" La table a été rechargée avec succès \n\rVersion : 1.45.0"));
  EXPECT_EQ(n(N("SELECT count(*) FROM orgadest")), 102);
}

TEST_F(MenuOutils, ForcedReprocessingOfRSPThroughTheMenu) {
  FrmMain& f = creer();
  ctx->bases->executer(N("INSERT INTO RECEPTION_ARL (REC_CODEBAL, REC_NOM_FICHIER) VALUES ('B', 'RSP1'), ('B', 'ARL1')"));
  ctx->bases->executer(N("INSERT INTO retourpaiements (facture) VALUES ('1')"));
  boites.repondre(Dialogues::Non);
  f.menu().entree(N("ForcerRSP"))->trigger();
  EXPECT_EQ(n(N("SELECT count(*) FROM RECEPTION_ARL")), 2);

  boites.repondre(Dialogues::Oui);
  boites.repondre(Dialogues::Oui);
  boites.repondre(Dialogues::Ok);
  repondreSaisie(N("RSP*"));
  f.menu().entree(N("ForcerRSP"))->trigger();
  EXPECT_EQ(invites, QStringList{N("Entrez le critere de selection : ")});
  EXPECT_EQ(n(N("SELECT count(*) FROM RECEPTION_ARL")), 1);
  EXPECT_EQ(n(N("SELECT count(*) FROM retourpaiements")), 0);
  EXPECT_TRUE(boites.questions().back().texte.startsWith(N("Le traitement des RSP a été réinitialisé.")));
  // The file named by the row is not on disk: the second question says so.
  EXPECT_TRUE(boites.questions()[2].texte.startsWith(N("1 fichier(s) RSP")));
}

TEST_F(MenuOutils, InvoiceNumberShiftThroughTheMenu) {
  FrmMain& f = creer();
  ctx->bases->executer(N("INSERT INTO stockage_DES (SDES_CODE) VALUES (149)"));
  boites.repondre(Dialogues::Ok);
  repondreSaisie(N("abc"));
  f.menu().entree(N("mdecalage"))->trigger();
  EXPECT_EQ(boites.questions().back().texte, N("Entrez un nombre valide"));
  boites.repondre(Dialogues::Ok);
  repondreSaisie(N("1"));
  f.menu().entree(N("mdecalage"))->trigger();
  EXPECT_EQ(boites.questions().back().texte, N("Prochain numéro de feuille : 151"));
  EXPECT_EQ(invites.back(), N("Entrez le nombre de fse à décaler (Entre 1 et 10000) : "));
}

}  // namespace
