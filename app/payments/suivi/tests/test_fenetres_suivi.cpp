// test-servers: postgres
// The payment-returns window (fretrsp) and the returns follow-up (fretours)
// under QT_QPA_PLATFORM=offscreen on both engines: marks and totals on a
// list with franc rows, the follow-up of one RSP file from a double-click,
// the processing commands with scripted answers, the list exported as text
// and printed to PDF through the mailboxes' grid printing, the RSP file in
// the program's viewer, the date boxes' stepping keys.
#include "velorand_application.h"
#include "suivi_test.h"
#include "destinataires_test.h"
#include "touches_test.h"
#include "common/tests/modal_scripte.h"

#include "payments/suivi/fenetres/fretours.h"
#include "payments/suivi/fenetres/fretrsp.h"
#include "printing/fenetres/impression_qt.h"
#include "transmission/boites/fenetres/boites_fenetres.h"
#include "velorand_testing.h"
#include "common/profil.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTableWidget>

using namespace velorand;
using namespace velorand::payments;
using namespace velorand::payments::suivi;
using namespace velorand::payments::suivi::test;

namespace {

QApplication& Application() {
  return velorand::testing::ApplicationTests();
}

class Fenetres : public AvecSuivi {
 protected:
  Fenetres() { Application(); }
  void SetUp() override {
    AvecSuivi::SetUp();
    ctx_->cartes.praticien.idpscourant = idps1_;  // no card: the praticien row gives the number
    rsp_ = Reception(QStringLiteral("RSP0001"), QDateTime(QDate(2026, 4, 15), QTime(10, 0)));
    Paiement(fse7_, QStringLiteral("CPAM|20.00|0.00"));
    // Rows in the follow-up's order (by return date, newest first).
    Ajouter({fse7_, Moi, "20", "", "", "", "20", "", "E", "MARTIN", "ARC1234567"}, rsp_, QDate(2026, 4, 25));
    Ajouter({fse8_, Moi, "65.6", "", "", "", "65.6", "", "F", "DURAND", "ARC1234999"}, rsp_, QDate(2026, 4, 24));
    Ajouter({fse8_, Moi, "1", "", "", "2", "3", "T", "E", "DURAND", "ZZZ"}, rsp_, QDate(2026, 4, 23));
  }
  ServicesListe services() {
    if (!services_) services_ = std::make_unique<ServicesProgramme>(*ctx_);
    return services_->liste;
  }

  std::unique_ptr<ServicesProgramme> services_;
  qint32 rsp_ = 0;
};

TEST_P(Fenetres, MarquesEtTotalAvecDesFrancs) {
  ServicesListe s = services();
  Fretours f(*ctx_, s, {});
  f.Check2->setChecked(true);
  f.ouvrir();
  ASSERT_EQ(f.lignes(), 3);
  EXPECT_EQ(f.cellule(2, 19), QStringLiteral("F"));
  EXPECT_EQ(f.cellule(1, 18), QStringLiteral("DEMO"));
  EXPECT_EQ(f.totr->text(), QStringLiteral("0,00"));
  // A click on the first column marks; on another column it only shows the FSE's totals.
  f.clicGrille(2, 1);
  EXPECT_EQ(f.totr->text(), QStringLiteral("10,00"));  // 65,60 francs
  f.clicGrille(1, 3);
  EXPECT_EQ(f.totr->text(), QStringLiteral("10,00"));
  EXPECT_EQ(f.totfse->text(), QStringLiteral("20,00"));
  EXPECT_EQ(f.gridreb->toolTip(), QStringLiteral("FSE : %1 total Attendu : 20,00 total FSE : 20,00 total AMO : 20,00  "
                                                 "total Compl. : 0,00")
                                      .arg(fse7_));
  f.toutSelectionner();
  EXPECT_EQ(f.totr->text(), QStringLiteral("33,00"));
  f.inverser();
  EXPECT_EQ(f.totr->text(), QStringLiteral("0,00"));
  f.clicGrille(2, 0);  // the mark cell toggles too
  f.inverser();
  EXPECT_EQ(f.totr->text(), QStringLiteral("23,00"));
  f.toutDeselectionner();
  EXPECT_EQ(f.totr->text(), QStringLiteral("0,00"));
  EXPECT_EQ(f.gridreb->item(2, 0)->data(Qt::UserRole).toInt(), 3);  // treated picture
  EXPECT_EQ(f.gridreb->item(0, 0)->data(Qt::UserRole).toInt(), 4);
  // "proches": the same first seven characters of the archive reference.
  f.definirCourante(1, 1);
  f.selectionnerProches();
  EXPECT_TRUE(f.marques().marquee(1));
  EXPECT_TRUE(f.marques().marquee(2));
  EXPECT_FALSE(f.marques().marquee(3));
  EXPECT_EQ(f.totr->text(), QStringLiteral("30,00"));
  // An invalid date empties the list and its marks: nothing left to process.
  f.datdeb->setText(QStringLiteral("32/01/2026"));
  f.selection();
  EXPECT_EQ(f.lignes(), 0);
  EXPECT_TRUE(f.marques().aucune());
  EXPECT_EQ(f.totr->text(), QStringLiteral("0,00"));
  boites_.repondre(Dialogues::Oui);
  f.Valider();
  EXPECT_EQ(boites_.questions().back().texte, QStringLiteral("Aucun retour à traiter"));
}

// "Traiter les retours auto" clicked: with nothing marked it says so
// first; with every line marked, once confirmed, what the run did.
TEST_P(Fenetres, TraiterLesRetoursAutoDitCeQuIlAFait) {
  ServicesListe s = services();
  Fretours f(*ctx_, s, {});
  f.ouvrir();
  ASSERT_EQ(f.lignes(), 2);
  const size_t avant = boites_.questions().size();
  f.Command3->click();
  ASSERT_EQ(boites_.questions().size(), avant + 1);
  EXPECT_TRUE(boites_.questions().back().texte.startsWith(QStringLiteral("Aucun retour sélectionné : cochez les retours")));
  EXPECT_EQ(f.lignes(), 2);
  f.toutSelectionner();
  boites_.repondre(Dialogues::Oui);
  f.Command3->click();
  const auto& q = boites_.questions();
  ASSERT_EQ(q.size(), avant + 3);
  EXPECT_EQ(q[avant + 1].texte, QStringLiteral("Confirmez-vous le traitement des retours sélectionnés (Traitement définitif)"));
  const QString bilan = q.back().texte;
  EXPECT_TRUE(bilan.startsWith(QStringLiteral("Traitement terminé : 1 retour traité.\r\n1 facture rapprochée avec les "
                                              "paiements attendus, pour 20,00 € versés par les caisses.\r\n1 facture "
                                              "sélectionnée non rapprochée")))
      << bilan.toStdString();
  EXPECT_EQ(f.lignes(), 1);  // the reconciled line gone from the list
  EXPECT_EQ(Paiements(fse7_), QStringList{"|20.00|20.00"});
}

// The follow-up's filters, each alone on a period, through the window's own
// boxes and its "Sélection" button: both date bounds included, the insurance
// parts, the lines without FSE, the treated ones, every practitioner (FSE
// lines with an expected payment only), the regime as two digits, fund and
// centre as patterns, the beginning of the patient's name.
TEST_P(Fenetres, FiltresDeLaSelectionEnTable) {
  const QDate jour(2026, 4, 20);
  Ajouter({fse7_, Moi, "", "", "", "5", "5", "", "E", "COMPSEUL"}, 0, jour);
  Ajouter({0, Moi, "10", "", "", "", "10", "", "E", "SANSFSE"}, 0, jour);
  Ajouter({fse7_, Autre, "10", "", "", "", "10", "", "E", "AUTREPS"}, 0, jour);
  Ajouter({fse7_, Moi, "0", "0", "0", "0", "0", "", "E", "ZERO"}, 0, jour);
  Ajouter({fse7_, Moi, "10", "", "", "", "10", "", "E", "D'ARC"}, 0, jour, QStringLiteral("02"), QStringLiteral("921"));
  Ajouter({fse7_, Moi, "10", "", "", "", "10", "", "E", "DEBUT"}, 0, QDate(2026, 4, 1));
  Ajouter({fse7_, Moi, "10", "", "", "", "10", "", "E", "FIN"}, 0, QDate(2026, 4, 30));
  Ajouter({fse7_, Moi, "10", "", "", "", "10", "", "E", "AVANT"}, 0, QDate(2026, 3, 31));
  Ajouter({fse7_, Moi, "10", "", "", "", "10", "", "E", "APRES"}, 0, QDate(2026, 5, 1));
  ServicesListe s = services();
  Fretours f(*ctx_, s, {});
  f.ouvrir();
  EXPECT_EQ(f.datdeb->text(), QStringLiteral("01/01/1990"));
  EXPECT_EQ(f.datfin->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  EXPECT_TRUE(f.Check1[0]->isChecked() && f.Check1[1]->isChecked());
  EXPECT_FALSE(f.Check1[2]->isChecked() || f.Check2->isChecked() || f.Check3->isChecked() || f.Check4->isChecked());

  const QString base = QStringLiteral("COMPSEUL,D'ARC,DEBUT,DURAND,FIN,MARTIN");
  struct Cas {
    const char* nom;
    std::function<void(Fretours&)> regler;
    QString patients;  // column 10, in name order
  };
  const Cas cas[] = {
      {"période", [](Fretours&) {}, base},
      {"un seul jour", [](Fretours& w) { w.datdeb->setText(N("20/04/2026")), w.datfin->setText(N("20/04/2026")); },
       N("COMPSEUL,D'ARC")},
      {"date invalide", [](Fretours& w) { w.datfin->setText(N("31/04/2026")); }, N("")},
      {"obligatoire seul", [](Fretours& w) { w.Check1[1]->setChecked(false); }, N("D'ARC,DEBUT,DURAND,FIN,MARTIN")},
      {"complémentaire seul", [](Fretours& w) { w.Check1[0]->setChecked(false); }, N("COMPSEUL")},
      {"aucune part",
       [](Fretours& w) { w.Check1[0]->setChecked(false), w.Check1[1]->setChecked(false); },
       base + N(",ZERO")},
      {"non FSE", [](Fretours& w) { w.Check1[2]->setChecked(true); }, N("COMPSEUL,D'ARC,DEBUT,DURAND,FIN,MARTIN,SANSFSE")},
      {"déjà traités", [](Fretours& w) { w.Check2->setChecked(true); }, N("COMPSEUL,D'ARC,DEBUT,DURAND,DURAND,FIN,MARTIN")},
      {"tous P.S.", [](Fretours& w) { w.Check3->setChecked(true); }, N("AUTREPS,COMPSEUL,D'ARC,DEBUT,FIN,MARTIN")},
      {"tous P.S. et non FSE",
       [](Fretours& w) { w.Check3->setChecked(true), w.Check1[2]->setChecked(true); },
       N("AUTREPS,COMPSEUL,D'ARC,DEBUT,DURAND,FIN,MARTIN,SANSFSE")},
      {"régime 2", [](Fretours& w) { w.Text1->setText(N("2")); }, N("D'ARC")},
      {"régime 1 après un blanc", [](Fretours& w) { w.Text1->setText(N(" 1x")); }, N("COMPSEUL,DEBUT,DURAND,FIN,MARTIN")},
      {"régime sans chiffre", [](Fretours& w) { w.Text1->setText(N("x")); }, N("")},
      {"caisse motif", [](Fretours& w) { w.Text2->setText(N(" 92* ")); }, N("D'ARC")},
      {"caisse sans joker", [](Fretours& w) { w.Text2->setText(N("92")); }, N("")},
      {"centre", [](Fretours& w) { w.Text3->setText(N("0123")); }, base},
      {"centre motif absent", [](Fretours& w) { w.Text3->setText(N("9*")); }, N("")},
      {"patient", [](Fretours& w) { w.Text4->setText(N("D")); }, N("D'ARC,DEBUT,DURAND")},
      {"patient apostrophe", [](Fretours& w) { w.Text4->setText(N(" D'A ")); }, N("D'ARC")},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    f.datdeb->setText(N("01/04/2026"));
    f.datfin->setText(N("30/04/2026"));
    f.Check1[0]->setChecked(true);
    f.Check1[1]->setChecked(true);
    for (QCheckBox* b : {f.Check1[2], f.Check2, f.Check3, f.Check4}) b->setChecked(false);
    for (QLineEdit* t : {f.Text1, f.Text2, f.Text3, f.Text4}) t->clear();
    c.regler(f);
    f.Command1->click();
    QStringList patients;
    for (int r = 1; r <= f.lignes(); ++r) patients << f.cellule(r, 10);
    patients.sort();
    EXPECT_EQ(patients.join(u','), c.patients);
    EXPECT_EQ(f.totr->text(), N("0,00"));
  }
  // A click on "Avec les retours déjà traités" runs the selection itself.
  f.Text4->clear();
  f.Check2->click();
  EXPECT_EQ(f.lignes(), 7);
}

TEST_P(Fenetres, RetoursDUnFichierDepuisLaListeRSP) {
  ServicesListe s = services();
  Fretrsp w(*ctx_, s);
  w.ouvrir();
  ASSERT_EQ(w.lignes(), 1);
  EXPECT_EQ(w.cellule(1, 3), QStringLiteral("RSP0001"));
  w.ouvrirRetours(1);
  Fretours* f = w.retours();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->mode().moderetoursrsp);
  EXPECT_FALSE(f->Frame1->isEnabled());
  ASSERT_EQ(f->lignes(), 3);  // every line of the file, treated or not, sorted by FSE from the highest
  EXPECT_EQ(f->cellule(1, 2), QString::number(fse8_));
  // Process the fse7_ line: its expected payment becomes paid, the line treated.
  int ligne7 = 0;
  for (int r = 1; r <= f->lignes(); ++r)
    if (f->cellule(r, 2) == QString::number(fse7_)) ligne7 = r;
  ASSERT_GT(ligne7, 0);
  f->clicGrille(ligne7, 1);
  boites_.repondre(Dialogues::Oui);
  f->Valider();
  EXPECT_EQ(Paiements(fse7_), QStringList{"|20.00|20.00"});
  EXPECT_EQ(f->cellule(ligne7, 9), QStringLiteral("T"));
  f->close();
  // Marking treated answered No changes nothing and reloads.
  w.toutSelectionner();
  boites_.repondre(Dialogues::Non);
  w.marquerTraites();
  EXPECT_FALSE(w.marques().marquee(1));
  EXPECT_EQ(Traitees(), QStringLiteral("T.T"));
  w.toutSelectionner();
  boites_.repondre(Dialogues::Oui);
  w.marquerTraites();
  EXPECT_EQ(Traitees(), QStringLiteral("TTT"));
  EXPECT_EQ(w.lignes(), 0);  // every line treated: the file leaves the list
}

TEST_P(Fenetres, ListeExporteeEnTexte) {
  ServicesListe s = services();
  Fretours f(*ctx_, s, {true, rsp_});
  f.ouvrir();
  f.exporterListe(QStringLiteral("retours.txt"), QStringLiteral("Liste des retours tiers payants"));
  QFile fichier(Racine() + QStringLiteral("/retours.txt"));
  ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
  const QStringList lignes = depuisAnsi(fichier.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // The title line, the headings, one line per row; amounts right-aligned as on screen.
  ASSERT_EQ(lignes.size(), 5);
  EXPECT_EQ(lignes[0], QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QString(8, u' ') +
                           QStringLiteral("Liste des retours tiers payants").leftJustified(70) +
                           QStringLiteral("     Page : 1"));
  EXPECT_EQ(lignes[1], QStringLiteral("Sel Date soins   N° FSE Réglé AMO Réglé Comp Total fact. Organisme  Lot        "
                                      "Archivage   T  Patient Prénom Remarques Date retour Date prescrip. Date fin soins "
                                      "TCA    MTCA    P.S.    F/E  "));
  EXPECT_EQ(lignes[2].left(45), QStringLiteral("    10/04/2026   %1     65,60       0,00 ").arg(fse8_, -6));
  EXPECT_TRUE(lignes[2].endsWith(QStringLiteral("DEMO    F    "))) << lignes[2].toStdString();
}

TEST_P(Fenetres, ListeImprimeeEnPDF) {
  ServicesListe s = services();
  services_->impression.pdf = Racine() + QStringLiteral("/retours.pdf");
  Fretours f(*ctx_, s, {true, rsp_});
  f.ouvrir();
  f.clicGrille(1, 1);
  // The printer choice comes first: "OK".
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* c = qobject_cast<printing::FrmChoixImprimante*>(w); c && c->isVisible()) c->Command1->click();
  });
  f.imprimerSelection(QStringLiteral("Sélection des retours"));
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), services_->impression.pdf, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString texte = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(texte.contains(QStringLiteral("Sélection des retours"))) << texte.toStdString();
  EXPECT_TRUE(texte.contains(QStringLiteral("Page :"))) << texte.toStdString();
  // Only the marked row is printed.
  EXPECT_EQ(texte.count(QStringLiteral("10/04/2026")), 1) << texte.toStdString();
}

TEST_P(Fenetres, LeRSPDansLaVisionneuse) {
  ServicesListe s = services();
  const QString chemin = Racine() + QStringLiteral("/RSP0001");
  QFile fichier(chemin);
  ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
  fichier.write("000ENTETE@100LIGNE1@100LIGNE2\r\n999FIN");
  fichier.close();
  VisualiserFichierRSP(*ctx_, s, nullptr, chemin);
  transmission::boites::Visionneuse* v = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<transmission::boites::Visionneuse*>(w); t && t->isVisible()) v = t;
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->windowTitle(), QStringLiteral("RSP0001"));
  EXPECT_TRUE(v->texte->isReadOnly());
  EXPECT_EQ(v->texte->toPlainText(), QStringLiteral("000ENTETE\n100LIGNE1\n100LIGNE2\n999FIN"));
  v->close();
  // A file that is gone: nothing opens, nothing is asked.
  const size_t questions = boites_.questions().size();
  VisualiserFichierRSP(*ctx_, s, nullptr, chemin + QStringLiteral(".absent"));
  EXPECT_EQ(boites_.questions().size(), questions);
}

// "&Fermer" is the payment-returns window's default and cancel button:
// Escape closes it, and Enter in a date box too.
TEST_P(Fenetres, RetoursReglementsSeFermentParEntreeOuEchap) {
  ServicesListe s = services();
  for (const auto& [touche, boite] : {std::pair{Qt::Key_Escape, false}, std::pair{Qt::Key_Return, true}}) {
    Fretrsp w(*ctx_, s);
    w.ouvrir();
    ASSERT_TRUE(w.isVisible());
    QWidget* cible = boite ? static_cast<QWidget*>(w.datdeb) : &w;
    QKeyEvent appui(QEvent::KeyPress, touche, Qt::NoModifier);
    QApplication::sendEvent(cible, &appui);
    EXPECT_FALSE(w.isVisible()) << touche;
  }
}

TEST_P(Fenetres, LesTouchesDesBoitesDeDate) {
  ServicesListe s = services();
  Fretours f(*ctx_, s, {});
  struct Cas {
    const char* avant;
    char touche;
    const char* apres;
  };
  const Cas cas[] = {{"28/02/2026", '+', "01/03/2026"}, {"01/03/2026", '-', "28/02/2026"},
                     {"31/01/2026", 'm', "28/02/2026"}, {"15/03/2026", 'n', "15/02/2026"},
                     {"29/02/2024", 'y', "28/02/2025"}, {"15/03/2026", 'a', "15/03/2025"},
                     {"31/02/2026", '+', "31/02/2026+"}, {"15/03/2026", 'x', "15/03/2026x"}};
  for (const Cas& c : cas) {
    f.datdeb->setText(QString::fromLatin1(c.avant));
    f.datdeb->setCursorPosition(static_cast<int>(f.datdeb->text().size()));
    QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar::fromLatin1(c.touche)));
    QApplication::sendEvent(f.datdeb, &appui);
    EXPECT_EQ(f.datdeb->text(), QString::fromLatin1(c.apres)) << c.avant << " " << c.touche;
  }
  // Eight digits typed become a date, shown in red while invalid.
  f.datfin->setText(QStringLiteral("01052026"));
  EXPECT_EQ(f.datfin->text(), QStringLiteral("01/05/2026"));
  f.datfin->setText(QStringLiteral("32/05/2026"));
  EXPECT_EQ(f.datfin->palette().color(QPalette::Text), QColor(255, 0, 0));
}

// The returns windows open with their title bar on the screen, even from a
// place saved above it. Escape closes the payment-returns window, whose
// "&Fermer" is its cancel button; the follow-up has none and stays.
TEST_P(Fenetres, PlaceSurLEcranEtEchapSelonLaFenetre) {
  ServicesListe s = services();
  EcrireTexte(ctx_->fichierinilocal, "retours", "top", QStringLiteral("-600"));
  EcrireTexte(ctx_->fichierinilocal, "retours", "left", QStringLiteral("-300"));
  {
    Fretours f(*ctx_, s, {true, rsp_});
    f.show();
    QApplication::processEvents();
    EXPECT_GE(f.frameGeometry().top(), 0);
    EXPECT_GE(f.frameGeometry().left(), 0);
    f.Text4->setFocus();
    QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f.Text4, &echap);
    QApplication::processEvents();
    EXPECT_TRUE(f.isVisible());
  }
  Fretrsp r(*ctx_, s);
  r.show();
  QApplication::processEvents();
  EXPECT_GE(r.frameGeometry().top(), 0);
  QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(r.findChild<QTableWidget*>() ? static_cast<QWidget*>(r.findChild<QTableWidget*>()) : &r, &echap);
  QApplication::processEvents();
  EXPECT_FALSE(r.isVisible());
}

// A double-click on a row shows the stored invoice of its FSE number.
TEST_P(Fenetres, RetoursDoubleClicSurLaFacture) {
  ServicesListe s = services();
  Fretours f(*ctx_, s, {});
  f.Check2->setChecked(true);
  f.ouvrir();
  f.show();
  ASSERT_EQ(f.cellule(1, 2).trimmed(), QString::number(fse7_));
  QString titre;
  velorand::test::jouerModal({[&](QWidget* w) {
    titre = w->windowTitle();
    w->close();
  }});
  // A double-click as the mouse gives it: press, release, double-click, release.
  const QPointF p(f.gridreb->visualRect(f.gridreb->model()->index(0, 5)).center());
  for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                               QEvent::MouseButtonRelease}) {
    QMouseEvent e(t, p, f.gridreb->viewport()->mapToGlobal(p), Qt::LeftButton,
                  t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.gridreb->viewport(), &e);
  }
  EXPECT_EQ(titre, QStringLiteral("   Actes de la facture  %1").arg(fse7_));
  EXPECT_EQ(f.gridreb->currentColumn(), 2);
}

// Enter and Escape as each returns window gives them. The payment-returns
// window's "&Fermer" is its default and cancel button: Enter in a box, on a
// check box or in the grid closes it. The follow-up has no default button:
// Enter there presses nothing (no selection runs, the window stays), nor does
// Escape. In both, Enter on a focused button presses that button.
TEST_P(Fenetres, EntreeEtEchapDansLesFenetresDeRetours) {
  ServicesListe s = services();
  const CasTouche<Fretrsp> reglements[] = {
      {"Entrée dans Du", [](Fretrsp& w) { return w.datdeb; }, Qt::Key_Return, true, 1},
      {"Entrée du pavé dans au", [](Fretrsp& w) { return w.datfin; }, Qt::Key_Enter, true, 1},
      {"Entrée sur Tous P.S.", [](Fretrsp& w) { return w.Check3; }, Qt::Key_Return, true, 1},
      {"Entrée sur déjà traités", [](Fretrsp& w) { return w.Check1; }, Qt::Key_Return, true, 1},
      {"Entrée dans la grille", [](Fretrsp& w) { return w.gridreb; }, Qt::Key_Return, true, 1},
      {"Entrée sur Sélection", [](Fretrsp& w) { return w.Command1; }, Qt::Key_Return, false, 0},
      {"Entrée sur Fermer", [](Fretrsp& w) { return w.Command2; }, Qt::Key_Return, true, 1},
      {"Echap sur Sélection", [](Fretrsp& w) { return w.Command1; }, Qt::Key_Escape, true, 1},
      {"Echap dans la grille", [](Fretrsp& w) { return w.gridreb; }, Qt::Key_Escape, true, 1},
  };
  for (const auto& c : reglements) {
    Fretrsp w(*ctx_, s);
    w.ouvrir();
    ASSERT_EQ(w.lignes(), 1);
    w.datfin->setText(QStringLiteral("01/01/2000"));  // seen by the next selection only
    FrapperTouche(c, w, boites_);
  }
  const CasTouche<Fretours> feuilles[] = {
      {"Entrée dans Patient", [](Fretours& w) { return w.Text4; }, Qt::Key_Return, false, 2},
      {"Entrée dans Du", [](Fretours& w) { return w.datdeb; }, Qt::Key_Return, false, 2},
      {"Entrée du pavé dans Régime", [](Fretours& w) { return w.Text1; }, Qt::Key_Enter, false, 2},
      {"Entrée sur déjà traités", [](Fretours& w) { return w.Check2; }, Qt::Key_Return, false, 2},
      {"Entrée dans la grille", [](Fretours& w) { return w.gridreb; }, Qt::Key_Return, false, 2},
      {"Entrée sur Sélection", [](Fretours& w) { return w.Command1; }, Qt::Key_Return, false, 0},
      {"Entrée sur Fermer", [](Fretours& w) { return w.Command2; }, Qt::Key_Return, true, 2},
      {"Echap dans Patient", [](Fretours& w) { return w.Text4; }, Qt::Key_Escape, false, 2},
  };
  for (const auto& c : feuilles) {
    Fretours w(*ctx_, s, {});
    w.ouvrir();
    ASSERT_EQ(w.lignes(), 2);
    w.Text4->setText(QStringLiteral("ZZ"));  // seen by the next selection only
    FrapperTouche(c, w, boites_);
  }
}

// A right press on the follow-up's grid opens its "&Edition" menu there.
TEST_P(Fenetres, LeClicDroitSurLaGrilleDesRetoursOuvreLEdition) {
  ServicesListe s = services();
  Fretours f(*ctx_, s, {});
  f.ouvrir();
  ASSERT_EQ(f.lignes(), 2);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  // Through the window, as the mouse gives it: the toolkit makes the menu event.
  const QPoint p = f.gridreb->viewport()->mapTo(&f, f.gridreb->visualRect(f.gridreb->model()->index(1, 3)).center());
  QTest::mouseClick(f.windowHandle(), Qt::RightButton, Qt::NoModifier, p);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->title(), QStringLiteral("&Edition"));
  EXPECT_EQ(menu->actions().size(), 6);
  menu->close();
  EXPECT_TRUE(f.marques().aucune());  // a right press marks nothing
}

// A click into a date box selects its text in the follow-up only (its boxes
// select on getting the focus; the payment-returns window's do not).
TEST_P(Fenetres, SeulLeSuiviSelectionneSesDatesAuClic) {
  ServicesListe s = services();
  {
    Fretours f(*ctx_, s, {});
    f.ouvrir();
    for (QLineEdit* b : {f.datdeb, f.datfin}) EXPECT_TRUE(SelectionneAuClic(b));
  }
  Fretrsp r(*ctx_, s);
  r.ouvrir();
  for (QLineEdit* b : {r.datdeb, r.datfin}) EXPECT_FALSE(SelectionneAuClic(b));
}

// The grids clicked with the mouse: in the payment-returns window a click in
// column 1 toggles the row's mark, one in column 3 does not, a double-click
// opens the follow-up on that RSP file (Enter there closes neither); in the follow-up a click in column 1
// marks and shows the FSE's total, one in column 3 only shows the total.
TEST_P(Fenetres, LesGrillesDesRetoursALaSouris) {
  ServicesListe s = services();
  Fretrsp r(*ctx_, s);
  r.ouvrir();
  ASSERT_EQ(r.lignes(), 1);
  CliquerCellule(r.gridreb, 1, 3);
  EXPECT_FALSE(r.marques().marquee(1));
  CliquerCellule(r.gridreb, 1, 1);
  EXPECT_TRUE(r.marques().marquee(1));
  CliquerCellule(r.gridreb, 1, 4, true);
  ASSERT_NE(r.retours(), nullptr);
  EXPECT_TRUE(r.retours()->mode().moderetoursrsp);
  EXPECT_EQ(r.retours()->mode().identrspcourant, rsp_);
  // Enter there is the follow-up's (no default button): neither window closes.
  QTest::keyClick(r.retours()->gridreb, Qt::Key_Return);
  EXPECT_TRUE(r.retours()->isVisible());
  EXPECT_TRUE(r.isVisible());
  r.close();

  Fretours f(*ctx_, s, {});
  f.ouvrir();
  ASSERT_EQ(f.lignes(), 2);
  ASSERT_EQ(f.cellule(1, 2), QString::number(fse7_));
  CliquerCellule(f.gridreb, 1, 3);
  EXPECT_FALSE(f.marques().marquee(1));
  EXPECT_EQ(f.totfse->text(), QStringLiteral("20,00"));
  EXPECT_EQ(f.totr->text(), QStringLiteral("0,00"));
  CliquerCellule(f.gridreb, 1, 1);
  EXPECT_TRUE(f.marques().marquee(1));
  EXPECT_EQ(f.totr->text(), QStringLiteral("20,00"));
}

// The follow-up's menu keys, typed in the grid: Ctrl+C toggles the current
// row, Ctrl+A marks all, Ctrl+D unmarks all, Ctrl+S inverts, Ctrl+O marks the
// returns of the current row's batch.
TEST_P(Fenetres, LesRaccourcisDuSuiviDansLaGrille) {
  ServicesListe s = services();
  Fretours f(*ctx_, s, {});
  f.Check2->setChecked(true);
  f.ouvrir();
  ASSERT_EQ(f.lignes(), 3);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.gridreb->setFocus();
  f.definirCourante(1, 1);
  const auto marques = [&f] {
    QString m;
    for (int r = 1; r <= f.lignes(); ++r) m += f.marques().marquee(r) ? u'X' : u'.';
    return m;
  };
  const std::pair<Qt::Key, const char*> cas[] = {{Qt::Key_C, "X.."}, {Qt::Key_A, "XXX"}, {Qt::Key_D, "..."},
                                                 {Qt::Key_S, "XXX"}, {Qt::Key_D, "..."}, {Qt::Key_O, "XX."}};
  for (const auto& [touche, attendu] : cas) {
    QTest::keyClick(f.gridreb, touche, Qt::ControlModifier);
    EXPECT_EQ(marques(), QString::fromLatin1(attendu)) << QKeySequence(touche).toString().toStdString();
  }
}

// Once the care sheet's form is loaded, the follow-up takes its colours: the
// window the sheet's headings', the grid, the two totals and the regime,
// fund and centre boxes white; the patient box keeps its own.
TEST_P(Fenetres, LeSuiviAuxCouleursDeLaFeuille) {
  ServicesListe s = services();
  ctx_->feuille.formsoin.formsoincharge = true;
  ctx_->feuille.formsoin.param.couleurpl = 0x00336699;  // 0xBBGGRR
  Fretours f(*ctx_, s, {});
  f.ouvrir();
  EXPECT_EQ(f.palette().color(QPalette::Window), QColor(0x99, 0x66, 0x33));
  for (QWidget* w : std::initializer_list<QWidget*>{f.totr, f.totfse}) {
    EXPECT_TRUE(w->autoFillBackground()) << w->objectName().toStdString();
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(Qt::white)) << w->objectName().toStdString();
  }
  for (QWidget* w : std::initializer_list<QWidget*>{f.gridreb, f.Text1, f.Text2, f.Text3})
    EXPECT_TRUE(w->autoFillBackground() && w->palette().color(QPalette::Base) == QColor(Qt::white))
        << w->objectName().toStdString();
  EXPECT_FALSE(f.Text4->autoFillBackground());
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Fenetres, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
