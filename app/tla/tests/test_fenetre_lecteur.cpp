// The reader settings form under the offscreen platform, against the SSV
// stand-in: the configuration list and the reader's clock at load, the TLA
// tab shown only while the terminal is in use, a terminal detected and
// registered from it, highlighted at once.
#include "velorand_dossiers.h"
#include "common/tests/sesam_liaison.h"
#include "data/tests/contexte_test.h"

#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/journal.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "tla/fenetres/lecteur_qt.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace velorand;
using namespace velorand::tla;

namespace {

// Keys typed on the window, one event per character.
void Taper(QWidget* w, const QString& texte) {
  for (QChar c : texte) {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(w, &e);
  }
}

class FenetreLecteur : public AvecSesamLiaison {
 protected:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (QCoreApplication::instance() == nullptr) app_ = std::make_unique<QApplication>(argc_, argv_);
    AvecSesamLiaison::SetUp();
    ctx_ = data::test::ContexteEspace(boites_, ws_.root());
    ctx_->cartes.ressourcevitale = QStringLiteral("Log_SV");
    ctx_->bases->executer(QStringLiteral("DELETE FROM TLA"));
  }
  void TearDown() override {
    ctx_->bases.reset();
    orvosv_test::LecteurDemo({"tla", "debrancher"});
    AvecSesamLiaison::TearDown();
  }
  int argc_ = 1;
  char nom_[8] = "test";
  char* argv_[2] = {nom_, nullptr};
  std::unique_ptr<QApplication> app_;
  DialoguesScriptees boites_;
  std::unique_ptr<ContexteApplication> ctx_;
};

TEST_F(FenetreLecteur, ConfigurationEtOngletTLA) {
  {
    FenLecteur f(*ctx_);
    EXPECT_GT(f.List1->count(), 20);
    EXPECT_TRUE(f.List1->item(0)->text().startsWith(QStringLiteral("Date et heure : ")));
    EXPECT_EQ(f.Text1->text().size(), 10);
    EXPECT_FALSE(f.SSTab1->isTabVisible(1));  // terminal not in use
  }
  ctx_->parametres.tlaactif = true;
  ASSERT_EQ(orvosv_test::LecteurDemo({"tla", "brancher", "TLA42"}), 0);
  FenLecteur f(*ctx_);
  EXPECT_TRUE(f.SSTab1->isTabVisible(1));
  f.SSTab1->setCurrentIndex(1);
  EXPECT_EQ(f.grille->rowCount(), 0);
  EXPECT_FALSE(f.Label3->isVisibleTo(&f));
  // The grid's columns: 1200, 1300, 1300, 2935 and 2125 twips.
  const int largeurs[] = {80, 86, 86, 195, 141};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(f.grille->columnWidth(k), largeurs[k]) << k;
  // Detection: connect and OK, then the header question: Oui.
  boites_.repondre(Dialogues::Ok);
  boites_.repondre(Dialogues::Oui);
  f.nouveau->click();
  ASSERT_EQ(f.grille->rowCount(), 1);
  EXPECT_EQ(f.grille->item(0, 4)->text(), QStringLiteral("[001000001-001999999]"));
  EXPECT_EQ(f.grille->currentRow(), 0);
  EXPECT_TRUE(f.Label3->isVisibleTo(&f));
  EXPECT_TRUE(f.Inf->isEnabled());
  // The support code word: on tab 1 only, a wrong letter starts again, typed twice hides again.
  Taper(&f, QStringLiteral("pivolx"));
  EXPECT_FALSE(f.effdata[0]->isVisibleTo(&f));
  Taper(&f, QStringLiteral("pivolune"));
  EXPECT_TRUE(f.effdata[0]->isVisibleTo(&f));
  EXPECT_TRUE(f.effdata[2]->isVisibleTo(&f));
  Taper(&f, QStringLiteral("pivolune"));
  EXPECT_FALSE(f.effdata[0]->isVisibleTo(&f));
  f.SSTab1->setCurrentIndex(0);
  Taper(&f, QStringLiteral("pivolune"));
  EXPECT_FALSE(f.effdata[0]->isVisibleTo(&f));
  f.SSTab1->setCurrentIndex(1);
  // An erase (its button revealed again: a hidden button takes no click)
  Taper(&f, QStringLiteral("pivolune"));
  ASSERT_TRUE(f.effdata[2]->isVisibleTo(&f));
  // Its question, then a line in the event log whatever the answer of the terminal.
  ctx_->bases->executer(QStringLiteral("DELETE FROM praticien"));
  ctx_->bases->executer(QStringLiteral("INSERT INTO praticien (IdPS, nomps, prenomps, noidentfac, cleidentfac) VALUES "
                                       "(1, 'MARTIN', 'Paul', '99100001', '9')"));
  ctx_->cartes.praticien.idpscourant = 1;
  boites_.repondre(Dialogues::Oui);
  f.effdata[2]->click();
  QFile journal(CheminJournal(ctx_->espace));
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  EXPECT_TRUE(depuisAnsi(journal.readAll()).contains(QStringLiteral("Effacement des données TLA (BEN) par le praticien "
                                                                    "MARTIN Paul (991000019) : code ")));
  // The report written from the list.
  const QString chemin = QString::fromStdString(ws_.path("ConfigLecteur.txt"));
  f.controleur().EnregistrerConfiguration(chemin);
  EXPECT_TRUE(QFile::exists(chemin));
  EXPECT_TRUE(boites_.questions().back().texte.endsWith(chemin + u'.'));
}

}  // namespace
