// The reader settings form's controller driven through its model, without a
// window, against the SSV stand-in: the clock set from the boxes, the report
// saved or its dialog cancelled, the software load's preselected filter, the
// TLA tab's list, detection, removal and the support code word.
#include "velorand_dossiers.h"
#include "common/tests/sesam_liaison.h"
#include "data/tests/contexte_test.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "tla/controleur_lecteur.h"
#include "tla/lecteur.h"
#include "velorand/utf8_qt.h"

#include <QFile>

using namespace velorand;
using namespace velorand::tla;

namespace {

class ControleurLecteurSV : public AvecSesamLiaison {
 protected:
  void SetUp() override {
    AvecSesamLiaison::SetUp();
    data::test::application();
    ctx_ = data::test::ContexteEspace(boites_, ws_.root());
    ctx_->cartes.ressourcevitale = QStringLiteral("Log_SV");
    ctx_->bases->executer(QStringLiteral("DELETE FROM TLA"));
  }
  void TearDown() override {
    ctx_->bases.reset();
    orvosv_test::LecteurDemo({"tla", "debrancher"});
    AvecSesamLiaison::TearDown();
  }
  DialoguesScriptees boites_;
  std::unique_ptr<ContexteApplication> ctx_;
};

TEST_F(ControleurLecteurSV, HorlogeDepuisLesCases) {
  ControleurLecteur c(*ctx_);
  ModeleLecteur& m = c.modele();
  c.charger();
  EXPECT_TRUE(m.c(N("Command4")).actif);  // the stand-in's library is above 2.70
  EXPECT_FALSE(m.c(N("ongletTLA")).visible);
  // Not a date: said, nothing sent, the boxes kept.
  m.definirTexte(N("Text1"), QStringLiteral("31/02/2009"));
  m.definirTexte(N("Text2"), QStringLiteral("10:00"));
  const size_t avant = boites_.questions().size();
  m.cliquer(N("Command4"));
  ASSERT_EQ(boites_.questions().size(), avant + 1);
  EXPECT_EQ(boites_.questions().back().texte, QStringLiteral("Date et heure invalide..."));
  EXPECT_EQ(m.c(N("Text1")).texte, QStringLiteral("31/02/2009"));
  // A date: its question, then the reader's clock read back into the list and the boxes.
  m.definirTexte(N("Text1"), QStringLiteral("31/12/2009"));
  m.definirTexte(N("Text2"), QStringLiteral("23:59"));
  boites_.repondre(Dialogues::Oui);
  m.cliquer(N("Command4"));
  EXPECT_TRUE(boites_.questions().back().texte.contains(QStringLiteral("31/12/2009 23:59")));
  ASSERT_FALSE(m.c(N("List1")).elements.isEmpty());
  EXPECT_EQ(m.c(N("List1")).elements[0], QStringLiteral("Date et heure : 31/12/2009 23:59"));
  EXPECT_EQ(m.c(N("Text1")).texte, QStringLiteral("31/12/2009"));
  EXPECT_TRUE(m.c(N("Command5")).actif);
}

TEST_F(ControleurLecteurSV, RapportEtLogiciel) {
  ControleurLecteur c(*ctx_);
  ModeleLecteur& m = c.modele();
  c.charger();
  const QString chemin = QString::fromStdString(ws_.path("ConfigLecteur.txt"));
  QString propose;
  QString reponse;
  c.choisirEnregistrement = [&](const QString&, const QString& p, const QString&) {
    propose = p;
    return reponse;
  };
  // Cancelled: nothing written, nothing said.
  const size_t avant = boites_.questions().size();
  m.cliquer(N("Command6"));
  EXPECT_TRUE(propose.endsWith(QStringLiteral("/ConfigLecteur.txt")));
  EXPECT_FALSE(QFile::exists(chemin));
  EXPECT_EQ(boites_.questions().size(), avant);
  // Chosen: the list written, then said.
  reponse = chemin;
  m.cliquer(N("Command6"));
  QFile f(chemin);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith(m.c(N("List1")).elements[0].toLatin1() + "\r\n"));
  EXPECT_EQ(boites_.questions().back().texte,
            QStringLiteral("La configuration du lecteur de cartes a été enregistrée dans le fichier ") + chemin + u'.');
  // A path that cannot be written: said with its path.
  reponse = QString::fromStdString(ws_.path("pas/de/dossier/ConfigLecteur.txt"));
  m.cliquer(N("Command6"));
  EXPECT_EQ(boites_.questions().back().texte, QStringLiteral("Impossible d'enregistrer le fichier ") + reponse);

  // The software load: the filter preselected from the reader's maker; cancelled, nothing loaded.
  int filtre = -1;
  QStringList filtres;
  c.choisirLogiciel = [&](const QString&, const QString&, const QStringList& l, int i) {
    filtres = l;
    filtre = i;
    return QString();
  };
  m.cliquer(N("Command2"));
  EXPECT_FALSE(c.constructeurlecteur().isEmpty());
  EXPECT_EQ(filtre, FiltreLogicielLecteur(c.constructeurlecteur()) - 1);
  EXPECT_EQ(filtres.size(), 5);
  EXPECT_EQ(boites_.questions().size(), avant + 2);
}

// A service library that cannot be reached: the load and every read say its
// error and leave the reader tab usable (Fermer included); loading software
// gives the "version 2.21" box.
TEST_F(ControleurLecteurSV, UneBibliothequeInjoignableNeBloquePasLOnglet) {
  const auto contexteSans = velorand::testing::ContexteSurEspace(
      {.racine = ws_.root(), .dialogues = &boites_, .dossierBibliotheque = ws_.path("sans-bibliotheque")});
  ContexteApplication& sans = *contexteSans;
  ControleurLecteur c(sans);
  ModeleLecteur& m = c.modele();
  auto utilisables = [&] {
    for (const char* nom : {"Command1", "Command2", "Command5"})
      if (!m.c(N(nom)).actif) return false;
    return true;
  };
  const size_t avant = boites_.questions().size();
  c.charger();
  EXPECT_TRUE(utilisables());
  ASSERT_EQ(boites_.questions().size(), avant + 1);
  m.cliquer(N("Command5"));
  EXPECT_TRUE(utilisables());
  EXPECT_EQ(boites_.questions().size(), avant + 2);
  c.choisirLogiciel = [&](const QString&, const QString&, const QStringList&, int) {
    return QString::fromStdString(ws_.path("lecteur.mnt"));
  };
  m.cliquer(N("Command2"));
  EXPECT_TRUE(utilisables());
  ASSERT_EQ(boites_.questions().size(), avant + 3);
  EXPECT_EQ(boites_.questions().back().texte,
            QStringLiteral("La bibliothèque ORVOSV32.DLL installée sur votre machine ne permet pas de télécharger le "
                           "logiciel lecteur.\r\nInstallez une version 2.21 (ou supérieure) de cette DLL."));
  EXPECT_EQ(boites_.questions().back().titre, QStringLiteral("Velorand"));
}

TEST_F(ControleurLecteurSV, OngletTLA) {
  ctx_->parametres.tlaactif = true;
  ASSERT_EQ(orvosv_test::LecteurDemo({"tla", "brancher", "TLA42"}), 0);
  ControleurLecteur c(*ctx_);
  ModeleLecteur& m = c.modele();
  c.charger();
  EXPECT_TRUE(m.c(N("ongletTLA")).visible);
  // The code word on tab 0 does nothing.
  for (QChar k : QStringLiteral("pivolune")) c.touche(k);
  EXPECT_FALSE(m.c(N("effdata(0)")).visible);
  m.definirIndex(N("SSTab1"), 1);
  EXPECT_TRUE(m.c(N("grille")).elements.isEmpty());
  EXPECT_FALSE(m.c(N("Label3")).visible);
  EXPECT_FALSE(m.c(N("bdel")).actif);
  // Detected: listed, highlighted at once, the connected terminal's operations enabled.
  boites_.repondre(Dialogues::Ok);
  boites_.repondre(Dialogues::Oui);
  m.cliquer(N("nouveau"));
  ASSERT_EQ(m.c(N("grille")).elements.size(), 1);
  EXPECT_TRUE(m.c(N("grille")).elements[0].endsWith(QStringLiteral("\t[001000001-001999999]")));
  EXPECT_EQ(m.c(N("grille")).index, 0);
  EXPECT_TRUE(m.c(N("Label3")).visible);
  EXPECT_TRUE(m.c(N("Inf")).actif);
  EXPECT_TRUE(m.c(N("bdel")).actif);
  for (QChar k : QStringLiteral("pivolune")) c.touche(k);
  EXPECT_TRUE(m.c(N("effdata(1)")).visible);
  // Removed by the row's codeTLA: a No keeps it, a Yes flags it.
  boites_.repondre(Dialogues::Non);
  m.cliquer(N("bdel"));
  EXPECT_EQ(m.c(N("grille")).elements.size(), 1);
  boites_.repondre(Dialogues::Oui);
  m.cliquer(N("bdel"));
  EXPECT_TRUE(m.c(N("grille")).elements.isEmpty());
  EXPECT_FALSE(m.c(N("Label3")).visible);
  EXPECT_FALSE(m.c(N("bdel")).actif);
  // Close goes to the window.
  bool ferme = false;
  c.fermer = [&] { ferme = true; };
  m.cliquer(N("Command1"));
  EXPECT_TRUE(ferme);
}

// The highlight label follows the grid: shown on the connected terminal's
// row only, hidden when another row is clicked, shown again on its own.
TEST_F(ControleurLecteurSV, Label3SuitLaLigneChoisie) {
  ctx_->parametres.tlaactif = true;
  ASSERT_EQ(orvosv_test::LecteurDemo({"tla", "brancher", "TLA42"}), 0);
  ControleurLecteur c(*ctx_);
  ModeleLecteur& m = c.modele();
  c.charger();
  m.definirIndex(N("SSTab1"), 1);
  boites_.repondre(Dialogues::Ok);
  boites_.repondre(Dialogues::Oui);
  m.cliquer(N("nouveau"));
  ctx_->bases->executer(QStringLiteral("INSERT INTO TLA (identTLA, versionLogiciel, numeroSerie, typeFonct, "
                                       "enteteNumeroFse, nbreIdentFact, supprime) VALUES ('1', '1', 'AUTRE', '3', 9, '0', 0)"));
  m.definirIndex(N("SSTab1"), 0);
  m.definirIndex(N("SSTab1"), 1);
  ASSERT_EQ(m.c(N("grille")).elements.size(), 2);
  ASSERT_EQ(m.c(N("grille")).index, 1);  // header 9 comes first
  EXPECT_TRUE(m.c(N("Label3")).visible);
  const struct {
    int ligne;
    bool label3, bdel;
  } cas[] = {{0, false, true}, {1, true, true}, {-1, false, false}};
  for (const auto& k : cas) {
    m.definirIndex(N("grille"), k.ligne);
    EXPECT_EQ(m.c(N("Label3")).visible, k.label3) << k.ligne;
    EXPECT_EQ(m.c(N("bdel")).actif, k.bdel) << k.ligne;
  }
}

}  // namespace
