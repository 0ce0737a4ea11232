// The invoice lists' windows offscreen on SQLite: the defaults from the
// settings, the "Sél" column, the reload after a filter change, the
// bordereau marking every row at opening, the reason stored or not.
#include "transmission/tests/signfse_test.h"
#include "invoice/tests/stockage_test.h"

#include "common/profil.h"
#include "lists/fenetres/listes_fenetres.h"
#include "tla/services_tla.h"
#include "transmission/fenetres/param_selections.h"
#include "transmission/liste_fs.h"
#include "invoice/fenetres/freedit.h"
#include "invoice/fenetres/frmmessage.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrinter>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabBar>
#include <QEventLoop>
#include <QTimer>
#include <QPointer>
#include <QTest>

#include <array>

using namespace velorand;
using namespace velorand::lists;
using data::Moteur;
using transmission::test::Facture;

namespace {

// A cell of the list's grid as the view shows it.
QString Cellule(const FenetreFactures& w, int ligne, int colonne) {
  return w.vue->model()->index(ligne, colonne).data().toString();
}

// The left button on the grid's viewport, at the centre of a cell.
void Souris(FenetreFactures& w, QEvent::Type type, int ligne, int colonne, Qt::KeyboardModifiers modifs = Qt::NoModifier) {
  const QPointF p = w.vue->visualRect(w.vue->model()->index(ligne, colonne)).center();
  QMouseEvent e(type, p, w.vue->viewport()->mapToGlobal(p), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, modifs);
  QApplication::sendEvent(w.vue->viewport(), &e);
  QApplication::processEvents();
}

// A user's click on a cell (the window shown, so that the cells have their places).
void Cliquer(FenetreFactures& w, int ligne, int colonne, Qt::KeyboardModifiers modifs = Qt::NoModifier) {
  w.show();
  Souris(w, QEvent::MouseButtonPress, ligne, colonne, modifs);
  Souris(w, QEvent::MouseButtonRelease, ligne, colonne, modifs);
}

// A user's drag from one cell to another, released there.
void Glisser(FenetreFactures& w, int de, int a, int colonne) {
  w.show();
  Souris(w, QEvent::MouseButtonPress, de, colonne);
  Souris(w, QEvent::MouseMove, a, colonne);
  Souris(w, QEvent::MouseButtonRelease, a, colonne);
}

void Choisir(FenetreFactures& w, int ligne, int colonne) { w.vue->setCurrentIndex(w.vue->model()->index(ligne, colonne)); }

class FenetresListes : public transmission::test::PosteSignFSE {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char nom[] = "test";
    static char* argv[] = {nom, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
};

TEST_P(FenetresListes, GestionDefautsSelEtRechargement) {
  Facture f;
  const qint32 a = Ajouter(f);
  f.signee = -1;
  const qint32 b = Ajouter(f);
  f.transmise = -1;
  Ajouter(f);  // in transmission: left out by the delivered defaults
  f = Facture();
  f.nom = QStringLiteral("MARTIN");
  const qint32 c = Ajouter(f);
  FenetreFactures w(*ctx_, GenreListe::Gestion);
  EXPECT_EQ(w.lignes().size(), 3u);
  EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Gestion des feuilles de soins [3 facture(s)] - ")));
  EXPECT_FALSE(w.cases[0]->isChecked());
  EXPECT_TRUE(w.cases[4]->isChecked());
  EXPECT_FALSE(w.cases[6]->isChecked());
  EXPECT_EQ(w.nombreMarquees(), 3);  // every row marked at opening
  w.bRIEN->click();
  Cliquer(w, 1, 11);
  EXPECT_EQ(Cellule(w, 1, 11), QStringLiteral("Oui"));
  EXPECT_TRUE(w.marquee(1));
  Cliquer(w, 1, 11);
  EXPECT_EQ(Cellule(w, 1, 11), QString());
  Cliquer(w, 0, 11);
  w.cPatient->setText(QStringLiteral("DUP"));
  w.LoadFS();
  EXPECT_EQ(w.lignes().size(), 2u);
  EXPECT_EQ(w.nombreMarquees(), 0);  // a reload marks nothing
  EXPECT_EQ(Cellule(w, 0, 0).section(u'T', 0, 0).section(u'D', 0, 0), QString::number(a));
  EXPECT_EQ(w.lignes()[1].code, b);
  // "Toutes" greys the other boxes.
  w.cases[0]->setChecked(true);
  EXPECT_FALSE(w.cases[3]->isEnabled());
  // No box ticked: one blank row, the caption kept.
  const QString titre = w.windowTitle();
  for (QCheckBox* k : w.cases) k->setChecked(false);
  w.LoadFS();
  EXPECT_EQ(w.vue->model()->rowCount(), 1);
  EXPECT_EQ(Cellule(w, 0, 0), QString());
  EXPECT_EQ(w.windowTitle(), titre);
  (void)c;
}

// A long list shows its first page at once and reads the rest while the
// window waits; "Tout sélectionner" marks the rows still to come; a command
// over every row reads what is left first.
TEST_P(FenetresListes, UneLongueListeArrivePageParPage) {
  const int n = FenetreFactures::PremierePage * 2 + 50;
  for (int i = 0; i < n; ++i) Ajouter(Facture());
  FenetreFactures w(*ctx_, GenreListe::Gestion);
  w.Timer1->stop();
  EXPECT_EQ(w.modele().lignes().size(), static_cast<size_t>(FenetreFactures::PremierePage));
  EXPECT_TRUE(w.enChargement());
  for (int tours = 0; w.enChargement() && tours < 1000; ++tours) QApplication::processEvents();
  ASSERT_FALSE(w.enChargement());
  ASSERT_EQ(w.modele().lignes().size(), static_cast<size_t>(n));
  EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Gestion des feuilles de soins [%1 facture(s)] - ").arg(n)))
      << w.windowTitle().toStdString();
  EXPECT_EQ(w.nombreMarquees(), n);  // every row marked at opening, those read after it too
  for (size_t i = 1; i < w.modele().lignes().size(); ++i)
    ASSERT_LT(w.modele().lignes()[i - 1].code, w.modele().lignes()[i].code);
  // Reloaded, one row unmarked before the rest came: a whole read gives the same.
  w.LoadFS();
  w.bTOUT->click();
  w.Basculer(0, 0);
  EXPECT_TRUE(w.enChargement());
  EXPECT_EQ(w.nombreMarquees(), n - 1);
  EXPECT_FALSE(w.enChargement());
  EXPECT_EQ(w.lignes().size(), static_cast<size_t>(n));
  EXPECT_EQ(w.Grille().lignes.size(), n);
}

TEST_P(FenetresListes, LesLargeursDeLaGrilleSontGardees) {
  Ajouter(Facture());
  {
    FenetreFactures w(*ctx_, GenreListe::Bordereau);
    EXPECT_EQ(w.vue->columnWidth(6), 400 / 15);  // the delivered width
    EXPECT_EQ(w.vue->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Mt. FS  "));
    w.vue->setColumnWidth(6, 90);
    w.close();
  }
  FenetreFactures w(*ctx_, GenreListe::Bordereau);
  EXPECT_EQ(w.vue->columnWidth(6), 90);
  FenetreFactures g(*ctx_, GenreListe::Gestion);  // its own section
  EXPECT_EQ(g.vue->columnWidth(6), 500 / 15);
}

TEST_P(FenetresListes, LesDefautsDeLaSectionSontLus) {
  Ajouter(Facture());
  EcrireTexte(ctx_->fichierinilocal, "gestionfse", "Check1Def", QStringLiteral("1"));
  EcrireTexte(ctx_->fichierinilocal, "gestionfse", "PraticienDef", QStringLiteral("2"));
  FenetreFactures w(*ctx_, GenreListe::Gestion);
  EXPECT_TRUE(w.cases[0]->isChecked());
  EXPECT_EQ(w.Filtres().idpsPraticien, 2);
  EXPECT_EQ(w.lignes().size(), 0u);
  // The bordereau keeps its own section.
  FenetreFactures b(*ctx_, GenreListe::Bordereau);
  EXPECT_FALSE(b.cases[0]->isChecked());
  EXPECT_TRUE(b.cases[1]->isChecked());
  EXPECT_TRUE(b.cases[3]->isChecked());
}

// A new workspace: a desynchronised sheet of the period is listed, marked and printed on the bordereau.
TEST_P(FenetresListes, LaFeuilleDesynchroniseeEstSurLeBordereau) {
  Facture f;
  f.date = QDate::currentDate().day() < 15 ? QDate::currentDate().addMonths(-1) : QDate::currentDate();
  f.nom = QStringLiteral("DESYNCHRO");
  f.type = QStringLiteral("D");
  Ajouter(f);
  EcrireTexte(ctx_->fichierinilocal, "impressions", "apercu", QStringLiteral("1"));
  FenetreFactures w(*ctx_, GenreListe::Bordereau);
  EXPECT_TRUE(w.cases[3]->isChecked());
  ASSERT_EQ(w.lignes().size(), 1u);
  EXPECT_EQ(w.nombreMarquees(), 1);
  const QString fichier = QString::fromStdString(bases_->espace().path("bordereau.txt"));
  w.demanderFichier = [&](QWidget*) { return fichier; };
  w.bBordereau->click();
  QFile lu(fichier);
  ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromLatin1(lu.readAll()).contains(QStringLiteral("DESYNCHRO")));
}

TEST_P(FenetresListes, BordereauToutMarqueEtMotifs) {
  Facture f;
  f.date = QDate::currentDate().day() < 15 ? QDate::currentDate().addMonths(-1) : QDate::currentDate();
  const qint32 code = Ajouter(f);
  f.typefacture = QStringLiteral("2");
  Ajouter(f);  // a DRE: not on the bordereau
  FenetreFactures w(*ctx_, GenreListe::Bordereau);
  ASSERT_EQ(w.lignes().size(), 1u);
  EXPECT_EQ(w.nombreMarquees(), 1);
  EXPECT_EQ(Cellule(w, 0, 11), QStringLiteral("Oui"));
  Choisir(w, 0, 1);
  struct Cas {
    std::optional<QString> reponse;
    const char* stocke;
  };
  for (const Cas& c : std::vector<Cas>{{QStringLiteral("PFR"), "PFR"},
                                       {std::nullopt, "PFR"},
                                       {QStringLiteral("AP "), "AP"},
                                       {QStringLiteral("   "), ""}}) {
    QString vu;
    w.demanderMotif = [&](const QString& motif, QWidget*) {
      vu = motif;
      return c.reponse;
    };
    Choisir(w, 0, 1);
    w.MotifAbsence();
    EXPECT_EQ(EnteteDe(code).value(QStringLiteral("SDES_ABSENCEORDO")).toString(), QString::fromUtf8(c.stocke));
  }
}

TEST_P(FenetresListes, LeDialogueDuMotif) {
  struct Cas {
    const char* stocke;
    const char* tape;  // nullptr: the entry `choix` chosen, or nothing touched when -1
    int choix;
    bool ok;
    std::optional<QString> attendu;
  };
  for (const Cas& c : std::vector<Cas>{{"AP", "pfr", -1, true, QStringLiteral("PFR")},
                                       {"AP", "AP - Accord préalable", -1, true, QStringLiteral("AP ")},
                                       {"AP", "AP", -1, false, std::nullopt},
                                       {"PFR", nullptr, 0, true, QStringLiteral("   ")},
                                       {"", nullptr, 2, true, QStringLiteral("PFR")},
                                       {"PFR", nullptr, -1, true, QStringLiteral("PFR")},
                                       {"AP", nullptr, -1, true, QStringLiteral("AP")}}) {
    QTimer::singleShot(0, [&] {
      QWidget* d = QApplication::activeModalWidget();
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->windowTitle(), QStringLiteral("Motif absence ordonnance sur le bordereau"));
      EXPECT_EQ(d->minimumSize(), d->maximumSize());  // a fixed border
      EXPECT_FALSE(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
      auto* combo = d->findChild<QComboBox*>(QStringLiteral("Combo1"));
      EXPECT_EQ(combo->count(), 3);
      EXPECT_EQ(combo->currentText(), QString::fromUtf8(c.stocke));
      if (c.tape) combo->setEditText(QString::fromUtf8(c.tape));
      else if (c.choix >= 0) combo->setCurrentIndex(c.choix);
      d->findChild<QPushButton*>(QLatin1String(c.ok ? "cmdok" : "Command1"))->click();
    });
    EXPECT_EQ(DemanderMotifAbsence(QString::fromUtf8(c.stocke), nullptr), c.attendu) << c.stocke << '/' << c.choix;
  }
}

// Enter in a filter box presses no button (the lists have no default one);
// on a focused button it presses that button.
TEST_P(FenetresListes, EntreeDansUnFiltreNePresseAucunBouton) {
  Facture f;
  f.date = QDate::currentDate().day() < 15 ? QDate::currentDate().addMonths(-1) : QDate::currentDate();
  Ajouter(f);
  Ajouter(f);
  for (GenreListe genre : {GenreListe::Gestion, GenreListe::Bordereau}) {
    FenetreFactures w(*ctx_, genre);
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.lignes().size(), 2u);
    w.bRIEN->click();
    ASSERT_EQ(w.nombreMarquees(), 0);
    for (QLineEdit* e : {w.cPatient, w.cNoFSE, w.cDateFSE}) {
      e->setFocus();
      QTest::keyClick(e, Qt::Key_Return);
      EXPECT_EQ(w.nombreMarquees(), 0) << e->objectName().toStdString();
      EXPECT_TRUE(w.isVisible());
    }
    w.bTOUT->setFocus();
    QTest::keyClick(w.bTOUT, Qt::Key_Return);
    EXPECT_EQ(w.nombreMarquees(), static_cast<int>(w.lignes().size()));
    EXPECT_TRUE(w.isVisible());
  }
}

// The reason typed key by key: handed back as typed (no completion from the
// list); Enter in the combo presses no button (the dialog has no default one),
// Enter on a focused button presses it.
TEST_P(FenetresListes, LeMotifSeTapeEtEntreeNAnnulePas) {
  struct Cas {
    const char* tape;
    const char* bouton;  // the button Enter is pressed on after Enter in the combo
    std::optional<QString> attendu;
  };
  for (const Cas& c : std::vector<Cas>{{"a", "cmdok", QStringLiteral("A")},
                                       {"pf", "cmdok", QStringLiteral("PF")},
                                       {"pfr", "Command1", std::nullopt}}) {
    QTimer::singleShot(0, [&] {
      QWidget* d = QApplication::activeModalWidget();
      ASSERT_NE(d, nullptr);
      QLineEdit* e = d->findChild<QComboBox*>(QStringLiteral("Combo1"))->lineEdit();
      ASSERT_NE(e, nullptr);
      e->setFocus();
      e->selectAll();
      QTest::keyClicks(e, QString::fromLatin1(c.tape));
      QTest::keyClick(e, Qt::Key_Return);
      EXPECT_TRUE(d->isVisible()) << c.tape;
      auto* b = d->findChild<QPushButton*>(QLatin1String(c.bouton));
      b->setFocus();
      QTest::keyClick(b, Qt::Key_Return);
      if (d->isVisible()) d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();  // never left open
    });
    EXPECT_EQ(DemanderMotifAbsence(QStringLiteral("AP"), nullptr), c.attendu) << c.tape;
  }
}

TEST_P(FenetresListes, LeBordereauDesLignesMarquees) {
  Facture f;
  f.date = QDate::currentDate().day() < 15 ? QDate::currentDate().addMonths(-1) : QDate::currentDate();
  f.nom = QStringLiteral("PREMIER");
  Ajouter(f);
  f.nom = QStringLiteral("SECOND");
  Ajouter(f);
  EcrireTexte(ctx_->fichierinilocal, "impressions", "apercu", QStringLiteral("1"));
  FenetreFactures w(*ctx_, GenreListe::Bordereau);
  ASSERT_EQ(w.nombreMarquees(), 2);
  const QString fichier = QString::fromStdString(bases_->espace().path("bordereau.txt"));
  // The file is asked for; no answer, no output.
  w.demanderFichier = [](QWidget*) { return QString(); };
  w.ImprimerBordereau();
  EXPECT_FALSE(QFile::exists(fichier));
  w.demanderFichier = [&](QWidget*) { return fichier; };
  w.Basculer(1, 1);
  w.ImprimerBordereau();
  QFile lu(fichier);
  ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
  const QString texte = QString::fromLatin1(lu.readAll());
  EXPECT_TRUE(texte.contains(QStringLiteral("PREMIER")));
  EXPECT_FALSE(texte.contains(QStringLiteral("SECOND")));
  // Nothing marked: said, nothing printed.
  w.Basculer(0, 0);
  w.ImprimerBordereau();
  ASSERT_FALSE(boites_.questions().empty());
  EXPECT_EQ(boites_.questions().back().texte, QStringLiteral("Rien n'est sélectionné pour l'impression"));
}

TEST_P(FenetresListes, LeBordereauIRISDitCeQuIlImprime) {
  for (int i = 0; i < 12; ++i) Ajouter(Facture());
  FenetreFactures w(*ctx_, GenreListe::Gestion);
  ASSERT_EQ(w.lignes().size(), 12u);
  w.bRIEN->click();
  Glisser(w, 0, 4, 11);  // five rows of "Sél" selected, then released
  ASSERT_EQ(w.nombreMarquees(), 5);
  const QString pdf = QString::fromStdString(bases_->espace().path("iris.pdf"));
  w.sortie.pdf = pdf;
  QTimer::singleShot(0, [] {  // the printer choice
    if (QWidget* d = QApplication::activeModalWidget()) static_cast<QDialog*>(d)->accept();
  });
  w.ImprimerBordereauIRIS();
  // The rows are secured invoices: the bordereau's purpose is said, then it prints (Oui, the default).
  const auto& q = boites_.questions();
  ASSERT_GE(q.size(), 2u);
  EXPECT_EQ(q[q.size() - 2].texte, QStringLiteral("Impression de 5  lignes sur 12"));
  EXPECT_TRUE(q.back().texte.startsWith(QStringLiteral("Ce bordereau accompagne les feuilles de soins en "
                                                       "télétransmission non sécurisée")));
  EXPECT_TRUE(q.back().texte.contains(QStringLiteral("Factures sécurisées parmi les sélectionnées : 5 sur 5.")));
  EXPECT_TRUE(QFile::exists(pdf));
}

// A click in "Sél" on several selected rows toggles each of them on its own;
// a click elsewhere chooses the row of the click.
TEST_P(FenetresListes, LeClicDansSelBasculeChaqueLigneSelectionnee) {
  for (int i = 0; i < 4; ++i) Ajouter(Facture());
  FenetreFactures w(*ctx_, GenreListe::Gestion);
  ASSERT_EQ(w.nombreMarquees(), 4);
  Cliquer(w, 1, 11);
  struct Cas {
    const char* geste;
    std::function<void()> faire;
    std::array<const char*, 4> sel;
  };
  for (const Cas& c : std::vector<Cas>{
           {"drag over rows 0 to 2", [&] { Glisser(w, 0, 2, 11); }, {"", "Oui", "", "Oui"}},
           {"click on row 3, shift-click on row 1", [&] {
              Cliquer(w, 3, 11);
              Cliquer(w, 1, 11, Qt::ShiftModifier);
            }, {"", "", "Oui", "Oui"}},
       }) {
    c.faire();
    for (int l = 0; l < 4; ++l) EXPECT_EQ(Cellule(w, l, 11), QString::fromUtf8(c.sel[static_cast<size_t>(l)])) << c.geste << " " << l;
  }
  EXPECT_FALSE(w.bimprimerfse->isEnabled());
  Cliquer(w, 2, 3);
  EXPECT_TRUE(w.bimprimerfse->isEnabled());
  EXPECT_EQ(w.vue->currentIndex().row(), 2);
  EXPECT_EQ(Cellule(w, 2, 11), QStringLiteral("Oui"));  // a row chosen is not toggled
}

// While a stored sheet's copy prints, the window is hidden; it comes back as
// an ordinary window, which the menu brings to the front.
TEST_P(FenetresListes, LaFenetreSeCachePendantLaCopie) {
  const qint32 code = Ajouter(Facture());
  bool visiblePendant = true;
  qint64 imprimee = 0;
  ctx_->services.facturation.impressionCopie = ([&](ContexteApplication&, qint64 c, const invoice::ChoixImprimante&, QWidget* parent) {
    visiblePendant = parent && parent->isVisible();
    imprimee = c;
  });
  QPointer<FenetreFactures> w;
  QTimer::singleShot(0, [&] {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<FenetreFactures*>(t); f && f->isVisible()) w = f;
    if (!w) return;
    Cliquer(*w, 0, 1);
    boites_.repondre(Dialogues::Oui);
    w->bimprimerfse->click();
    // Still modal: the copy did not hide it; closed so that the test ends.
    QPointer<FenetreFactures> reste = w;
    QTimer::singleShot(0, [reste] {
      if (reste && reste->isModal() && reste->isVisible()) reste->reject();
    });
  });
  OuvrirGestionFSE(*ctx_, nullptr);
  ASSERT_TRUE(w);
  EXPECT_EQ(imprimee, code);
  EXPECT_FALSE(visiblePendant);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->isModal());
  OuvrirGestionFSE(*ctx_, nullptr);  // already shown: brought to the front, not opened again
  int ouvertes = 0;
  for (QWidget* t : QApplication::topLevelWidgets()) ouvertes += qobject_cast<FenetreFactures*>(t) && t->isVisible() ? 1 : 0;
  EXPECT_EQ(ouvertes, 1);
  w->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w);
}

// The date boxes write a typed short date out and show a wrong one in red,
// without a condition; the number boxes read the French digit row.
TEST_P(FenetresListes, LesBoitesDeDateEtDeNumero) {
  Facture f;
  f.date = QDate(2024, 3, 31);
  Ajouter(f);
  f.date = QDate(2024, 4, 2);
  Ajouter(f);
  FenetreFactures w(*ctx_, GenreListe::Gestion);
  const QColor normale = QApplication::palette(w.cDateFSE).color(QPalette::Text);
  struct Cas {
    const char* tape;
    const char* montre;
    bool rouge;
    QDate du;
  };
  for (const Cas& c : std::vector<Cas>{{"01032024", "01/03/2024", false, QDate(2024, 3, 1)},
                                       {"010324", "01/03/2024", false, QDate(2024, 3, 1)},
                                       {"31022024", "31022024", true, QDate()}}) {
    w.cDateFSE->setText(QString::fromLatin1(c.tape));
    EXPECT_EQ(w.cDateFSE->text(), QString::fromLatin1(c.montre)) << c.tape;
    EXPECT_EQ(w.cDateFSE->palette().color(QPalette::Text), c.rouge ? QColor(Qt::red) : normale) << c.tape;
    EXPECT_EQ(w.Filtres().du, c.du) << c.tape;
  }
  // "+" on a valid date: the day after.
  w.Text1->setText(QStringLiteral("31/03/2024"));
  QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
  QApplication::sendEvent(w.Text1, &plus);
  EXPECT_EQ(w.Text1->text(), QStringLiteral("01/04/2024"));
  w.cNoFSE->clear();
  QKeyEvent deux(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("é"));
  QApplication::sendEvent(w.cNoFSE, &deux);
  EXPECT_EQ(w.cNoFSE->text(), QStringLiteral("2"));
  EXPECT_EQ(w.bTOUT->text(), QStringLiteral("&Sélectionner Tout"));
  EXPECT_EQ(w.bRIEN->text(), QStringLiteral("&Désélectionner Tout"));
}

// A saved place beyond the screen comes back to 0; one on it is kept (twips).
TEST_P(FenetresListes, LaPlaceHorsDeLEcranRevientAZero) {
  Ajouter(Facture());
  const QRect ecran = QGuiApplication::primaryScreen()->geometry();
  struct Cas {
    int haut, gauche;
    QPoint attendu;
  };
  for (const Cas& c : std::vector<Cas>{{300, 450, QPoint(30, 20)},
                                       {ecran.height() * 15 + 15, 450, QPoint(30, 0)},
                                       {300, ecran.width() * 15 + 15, QPoint(0, 20)}}) {
    EcrireTexte(ctx_->fichierinilocal, "gestionfse", "top", QString::number(c.haut));
    EcrireTexte(ctx_->fichierinilocal, "gestionfse", "left", QString::number(c.gauche));
    FenetreFactures w(*ctx_, GenreListe::Gestion);
    EXPECT_EQ(w.pos(), c.attendu) << c.haut << " " << c.gauche;
  }
}

TEST_P(FenetresListes, LHistoriqueSeRemplitApresLaFrappe) {
  ctx_->bases->executer(QStringLiteral("INSERT INTO paiements (nofse, payeur, patient, montantdu, montantpaye, montanttotal) "
                                       "VALUES (7, 'CPAM', 'DUPONT JEAN', 30, 0, 50)"));
  FenetreHistorique w(*ctx_);
  EXPECT_EQ(w.Grid1->model()->rowCount(), 1);
  EXPECT_FALSE(w.Timer1->isActive());  // no beneficiary: nothing until the user types
  w.TabStrip1->setCurrentIndex(1);
  w.Text1->setText(QStringLiteral("DUPONT"));
  w.Text2->setText(QStringLiteral("JEAN"));
  EXPECT_TRUE(w.Timer1->isActive());
  for (int i = 0; i < 60 && w.Timer1->isActive(); ++i) {  // bounded: at most 3 s
    QEventLoop boucle;
    QTimer::singleShot(50, &boucle, &QEventLoop::quit);
    boucle.exec();
  }
  EXPECT_EQ(w.Grid1->model()->index(0, 1).data().toString(), QStringLiteral("CPAM/DUPONT JEAN"));
  w.Text1->setText(QStringLiteral("D'ARC"));  // a quote breaks nothing
  w.TabStrip1->setCurrentIndex(0);
  w.selectionaffichage();
  EXPECT_EQ(w.Grid1->model()->rowCount(), 1);
  EXPECT_EQ(w.Grid1->model()->index(0, 1).data().toString(), QString());
}

// Enter after the name typed leaves the history open (it has no default
// button); Enter on the focused "Fermer" closes it.
TEST_P(FenetresListes, LHistoriqueResteOuvertSurEntree) {
  FenetreHistorique w(*ctx_);
  w.show();
  for (QLineEdit* e : {w.Text1, w.Text2}) {
    e->setFocus();
    QTest::keyClicks(e, QStringLiteral("DUPONT"));
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
  }
  w.Command1->setFocus();
  QTest::keyClick(w.Command1, Qt::Key_Return);
  EXPECT_FALSE(w.isVisible());
}

TEST_P(FenetresListes, LaCopieDemandeDeuxFois) {
  const qint32 code = Ajouter(Facture());
  FenetreFactures w(*ctx_, GenreListe::Gestion);
  int remises = 0;
  w.feuille.saisie = [] { return true; };
  w.feuille.reinitialiser = [&] { ++remises; };
  Choisir(w, 0, 1);
  // Cancel at the second question: the care sheet is left alone.
  boites_.repondre(Dialogues::Oui);
  boites_.repondre(Dialogues::Annuler);
  w.ImprimerFeuille();
  ASSERT_EQ(boites_.questions().size(), 2u);
  EXPECT_EQ(boites_.questions()[0].texte,
            QStringLiteral("Vous allez Imprimer la feuille de soins N° %1. Etes-vous sûr de vouloir continuer ?").arg(code));
  EXPECT_EQ(boites_.questions()[1].texte, QStringLiteral("Attention la feuille précédente va être annulée !"));
  EXPECT_EQ(remises, 0);
  // No at the first: nothing more is asked.
  boites_.repondre(Dialogues::Non);
  w.ImprimerFeuille();
  EXPECT_EQ(boites_.questions().size(), 3u);
  EXPECT_EQ(remises, 0);
}

TEST_P(FenetresListes, LExportVersLb2035) {
  Ajouter(Facture());
  EcrireTexte(ctx_->fichierinilocal, "gestionfse", "boutonlb", QStringLiteral("1"));
  EcrireTexte(ctx_->fichierinilocal, "general", "lienlb2035", QStringLiteral("1"));
  FenetreFactures w(*ctx_, GenreListe::Gestion);
  EXPECT_FALSE(w.Command2->isHidden());
  EXPECT_FALSE(w.Command2->isEnabled());  // until a row is chosen
  w.CliquerGrille(0, 1);
  EXPECT_TRUE(w.Command2->isEnabled());
  qint64 transfere = 0;
  ctx_->services.tla.transfertFactureLb2035 = [&](ContexteApplication&, qint64 code, int mode) {
    transfere = code * 10 + mode;
    return true;
  };
  boites_.repondre(Dialogues::Oui);
  w.ExporterLb2035();
  EXPECT_EQ(transfere, w.lignes()[0].code * 10 + 2);
  EXPECT_EQ(boites_.questions().back().texte, QStringLiteral("Exportation réussie"));
  ctx_->services.tla.transfertFactureLb2035 = {};
  boites_.repondre(Dialogues::Oui);
  w.ExporterLb2035();
  EXPECT_EQ(boites_.questions().back().texte, QStringLiteral("Erreur : la facture n'a pas été exportée"));
}

// With [general] enregregfsetla the export rebuilds the invoice's payment
// rows: on a workstation shared by two practitioners they are filed under
// the invoice's practitioner, not the one logged in.
TEST_P(FenetresListes, LesReglementsRecalculesRestentAuPraticienDeLaFacture) {
  ctx_->cartes.praticien.idpscourant = 1;
  invoice::EnteteStockage e = invoice::test::EnteteExemple();
  e.codepraticien = 2;
  invoice::Stockage stockage(*ctx_->bases, boites_);
  const qint32 code = stockage.CreerStockage(invoice::BaseStockage::Stockage, e);
  ASSERT_TRUE(stockage.Stocker(invoice::BaseStockage::Stockage, code, invoice::test::GroupesExemple(code)));
  EcrireTexte(ctx_->fichierinilocal, "gestionfse", "boutonlb", QStringLiteral("1"));
  EcrireTexte(ctx_->fichierinilocal, "general", "lienlb2035", QStringLiteral("1"));
  EcrireTexte(ctx_->fichierinilocal, "general", "enregregfsetla", QStringLiteral("1"));
  FenetreFactures w(*ctx_, GenreListe::Gestion);
  EXPECT_TRUE(w.lignes().empty());  // the logged-in practitioner's invoices
  w.comboPrat->setCurrentIndex(0);  // "(Tous)"
  w.LoadFS();
  ASSERT_EQ(w.lignes().size(), 1u);
  Cliquer(w, 0, 1);
  w.Command2->click();
  EXPECT_GT(Compter(QStringLiteral("SELECT COUNT(*) FROM paiements WHERE nofse = ?"), {code}), 0);
  EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM paiements WHERE nofse = ? AND identps <> 2"), {code}), 0);
}

TEST_P(FenetresListes, LesBoutonsSuiventLaLigneChoisie) {
  Facture f;
  const qint32 sansAccuse = Ajouter(f);
  f.arl = -1;
  const qint32 avecAccuse = Ajouter(f);
  ctx_->scrutation.scrutationvitale = ctx_->scrutation.scrutationcps = true;
  EcrireTexte(ctx_->fichierinilocal, "gestionfse", "defautencoursbordereau", QStringLiteral("2"));
  EcrireTexte(ctx_->fichierinilocal, "gestionfse", "Check1Def", QStringLiteral("1"));
  FenetreFactures w(*ctx_, GenreListe::Gestion);
  EXPECT_FALSE(ctx_->scrutation.scrutationvitale || ctx_->scrutation.scrutationcps);  // card polling off
  EXPECT_FALSE(w.Filtres().triParLot);  // 2: by invoice number only
  EXPECT_EQ(LireTexte(ctx_->fichierinilocal, "gestionfse", "premierlancement140"), QStringLiteral("0"));
  ASSERT_EQ(w.lignes().size(), 2u);
  // After a load nothing works on one invoice until a row is chosen.
  EXPECT_FALSE(w.bimprimerfse->isEnabled());
  EXPECT_FALSE(w.bARL->isEnabled());
  EXPECT_TRUE(w.bimprimerliste->isEnabled());
  const int ligneSans = w.lignes()[0].code == sansAccuse ? 0 : 1;
  w.CliquerGrille(ligneSans, 3);
  EXPECT_TRUE(w.bimprimerfse->isEnabled());
  EXPECT_FALSE(w.bARL->isEnabled());  // no acknowledgement
  w.CliquerGrille(1 - ligneSans, 3);
  EXPECT_TRUE(w.bARL->isEnabled());
  qint32 vue = 0;
  w.visualiserFacture = [&](qint32 n) { vue = n; };
  w.bARL->click();
  EXPECT_EQ(vue, avecAccuse);
  // A click in "Sél" is not a choice of row.
  w.CliquerGrille(0, 11);
  EXPECT_FALSE(w.bimprimerfse->isEnabled());
  w.close();
  EXPECT_FALSE(ctx_->scrutation.scrutationvitale);  // only the care sheet turns it back on
}

// "&Désélectionner Tout" empties the marks, not the row chosen: the commands
// on that invoice stay usable.
TEST_P(FenetresListes, DeselectionnerToutGardeLaLigneChoisie) {
  Facture f;
  f.arl = -1;
  Ajouter(f);
  Ajouter(f);
  EcrireTexte(ctx_->fichierinilocal, "general", "lienlb2035", QStringLiteral("1"));
  EcrireTexte(ctx_->fichierinilocal, "gestionfse", "Check1Def", QStringLiteral("1"));
  FenetreFactures w(*ctx_, GenreListe::Gestion);
  ASSERT_EQ(w.lignes().size(), 2u);
  Cliquer(w, 1, 3);
  ASSERT_TRUE(w.bimprimerfse->isEnabled());
  ASSERT_TRUE(w.Command2->isEnabled());
  ASSERT_TRUE(w.bARL->isEnabled());
  QTest::mouseClick(w.bRIEN, Qt::LeftButton);
  EXPECT_EQ(w.nombreMarquees(), 0);
  EXPECT_EQ(w.vue->currentIndex().row(), 1);
  EXPECT_TRUE(w.bimprimerfse->isEnabled());
  EXPECT_TRUE(w.Command2->isEnabled());
  EXPECT_TRUE(w.bARL->isEnabled());
  // A click in "Sél" leaves no row chosen: the commands on one invoice go grey.
  Cliquer(w, 0, 11);
  EXPECT_FALSE(w.bimprimerfse->isEnabled());
  EXPECT_FALSE(w.Command2->isEnabled());
  EXPECT_FALSE(w.bARL->isEnabled());
}

TEST_P(FenetresListes, LeClicDroitOuvreLesSelectionsParDefaut) {
  Ajouter(Facture());
  FenetreFactures w(*ctx_, GenreListe::Gestion);
  EXPECT_FALSE(w.cases[6]->isChecked());
  bool seulGestion = false;
  QTimer::singleShot(0, [&] {
    if (auto* d = qobject_cast<transmission::ParamSelections*>(QApplication::activeModalWidget())) {
      seulGestion = d->cadreGestion && !d->cadrePdT && !d->cadreTLA && !d->cadreOutBox;
      EXPECT_FALSE(d->Enregistrer->isEnabled());
      d->casesGestion[6]->setChecked(true);
      d->Enregistrer->click();
    }
  });
  QMouseEvent droit(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(w.cases[6], &droit);
  EXPECT_TRUE(seulGestion);
  EXPECT_EQ(LireTexte(ctx_->fichierinilocal, "gestionfse", "Check7Def"), QStringLiteral("1"));
  EXPECT_EQ(LireTexte(ctx_->fichierinilocal, "signfse", "Check7Def"), QString());
  EXPECT_TRUE(w.cases[6]->isChecked());  // applied at once
  // Back to the installation settings: the keys emptied, the defaults apply.
  boites_.repondre(Dialogues::Oui);
  w.OuvrirParamSelections([](QDialog& d) { static_cast<transmission::ParamSelections&>(d).Standard->click(); });
  EXPECT_EQ(LireTexte(ctx_->fichierinilocal, "gestionfse", "Check7Def"), QString());
  EXPECT_FALSE(w.cases[6]->isChecked());
  EXPECT_TRUE(w.cases[1]->isChecked());
  // From the bordereau the dialog shows the management set, and the bordereau keeps its own.
  FenetreFactures b(*ctx_, GenreListe::Bordereau);
  b.OuvrirParamSelections([](QDialog& d) {
    auto& p = static_cast<transmission::ParamSelections&>(d);
    p.casesGestion[3]->setChecked(false);
    p.Enregistrer->click();
  });
  EXPECT_EQ(LireTexte(ctx_->fichierinilocal, "gestionfse", "Check4Def"), QStringLiteral("0"));
  EXPECT_TRUE(b.cases[3]->isChecked());
}

TEST_P(FenetresListes, LaDispositionDesSelectionsSelonLeMode) {
  struct Cas {
    int mode;
    std::array<int, 4> hauts;
    int boutons, hauteur;
  };
  for (const Cas& c : std::vector<Cas>{{0, {90, 1785, 2790, 4485}, 5910, 6815},
                                       {1, {90, -1, -1, -1}, 2190, 3095},
                                       {2, {-1, 90, -1, -1}, 1500, 2405},
                                       {3, {-1, -1, 90, -1}, 2190, 3095},
                                       {4, {-1, -1, -1, 90}, 1515, 2420}}) {
    const transmission::DispositionParamSelections d = transmission::DisposerParamSelections(c.mode);
    EXPECT_EQ(d.hautsCadres, c.hauts) << c.mode;
    EXPECT_EQ(d.hautBoutons, c.boutons) << c.mode;
    EXPECT_EQ(d.hauteur, c.hauteur) << c.mode;
    transmission::ParamSelections p(*ctx_, c.mode);
    EXPECT_EQ(p.height(), c.hauteur / 15) << c.mode;
  }
  // Mode 0: all four frames; a key written empty reads as its default; the
  // restore empties every frame's keys.
  EcrireTexte(ctx_->fichierinilocal, "signfse", "Check9Def", QString());
  EcrireTexte(ctx_->fichierinilocal, "outbox", "Check4Def", QStringLiteral("1"));
  EcrireTexte(ctx_->fichierinilocal, "outbox", "Check5Def", QStringLiteral("-1"));
  EcrireTexte(ctx_->fichierinilocal, "gestionfse", "Check9Def", QStringLiteral("0"));
  transmission::ParamSelections p(*ctx_, 0);
  ASSERT_TRUE(p.cadrePdT && p.cadreTLA && p.cadreGestion && p.cadreOutBox);
  EXPECT_TRUE(p.casesPdT[8]->isChecked());
  EXPECT_TRUE(p.casesOutBox[3]->isChecked());
  EXPECT_TRUE(p.casesOutBox[4]->isChecked()) << "any number but 0 ticks the box";
  EXPECT_FALSE(p.casesGestion[8]->isChecked());
  boites_.repondre(Dialogues::Non);
  p.Standard->click();  // No: the dialog stays, nothing written
  EXPECT_EQ(LireTexte(ctx_->fichierinilocal, "outbox", "Check4Def"), QStringLiteral("1"));
  EXPECT_EQ(boites_.questions().back().texte, QStringLiteral("Voulez-vous vraiment revenir au paramétrage standard ?\n"
                                                             "(Paramétrage par défaut après installation de Velorand)"));
  boites_.repondre(Dialogues::Oui);
  p.Standard->click();
  for (auto [section, cle] : std::vector<std::pair<const char*, const char*>>{
           {"outbox", "Check4Def"}, {"gestionfse", "Check9Def"}, {"signfse", "TLACheck5Def"}, {"signfse", "Check2Def"}})
    EXPECT_EQ(LireTexte(ctx_->fichierinilocal, section, cle, QStringLiteral("absent")), QString()) << section << cle;
}

TEST_P(FenetresListes, LaDescriptionSImprimeCommeLaissee) {
  EcrireTexte(ctx_->fichierinilocal, "messages", "top", QStringLiteral("99999999"));
  EcrireTexte(ctx_->fichierinilocal, "messages", "left", QStringLiteral("150"));
  invoice::FrmMessage m(QStringLiteral("Ligne 1\r\nLigne 2"), QStringLiteral("   Actes de la facture  7"), false, {},
                            nullptr, ctx_.get());
  EXPECT_EQ(m.pos(), QPoint(10, 0));  // beyond the screen: back to the edge
  EXPECT_FALSE(m.Text1->isReadOnly());
  EXPECT_EQ(m.Command2->text(), QStringLiteral("Imprimer"));
  m.Text1->setPlainText(QStringLiteral("Ligne 1\nCorrigée"));
  EXPECT_EQ(m.TexteImprime(), QStringLiteral("   Actes de la facture  7\n\nLigne 1\nCorrigée"));
  const QString pdf = QString::fromStdString(bases_->espace().path("description.pdf"));
  m.preparerImprimante = [&](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
    return true;
  };
  m.Command2->click();
  EXPECT_TRUE(QFile::exists(pdf));
  m.move(20, 30);
  m.done(0);
  EXPECT_EQ(LireTexte(ctx_->fichierinilocal, "messages", "top"), QStringLiteral("450"));
  EXPECT_EQ(LireTexte(ctx_->fichierinilocal, "messages", "left"), QStringLiteral("300"));
}

// A place beyond the screen opens at its edge; a size under 5500 x 3000 twips is raised to it.
TEST_P(FenetresListes, LHistoriqueEtLeBordereauRestentALEcran) {
  for (const char* cle : {"top", "left"})
    EcrireTexte(ctx_->fichierinilocal, "historiquefacturation", cle, QStringLiteral("9999999"));
  EcrireTexte(ctx_->fichierinilocal, "historiquefacturation", "width", QStringLiteral("1500"));
  EcrireTexte(ctx_->fichierinilocal, "historiquefacturation", "height", QStringLiteral("1500"));
  FenetreHistorique w(*ctx_);
  EXPECT_EQ(w.pos(), QPoint(0, 0));
  EXPECT_EQ(w.size(), QSize(5500 / 15, 3000 / 15));
  for (const char* cle : {"top", "left"})
    EcrireTexte(ctx_->fichierinilocal, "Bordaccordo", cle, QStringLiteral("9999999"));
  FenetreFactures b(*ctx_, GenreListe::Bordereau);
  EXPECT_EQ(b.pos(), QPoint(0, 0));
}

TEST_P(FenetresListes, LHistoriquePartDuBeneficiaireChoisi) {
  ctx_->cartes.benec = 1;
  ctx_->cartes.identitepatient[0] = QStringLiteral("DUPONT");
  ctx_->cartes.identitepatient[1] = QStringLiteral("JEAN");
  FenetreHistorique w(*ctx_);
  EXPECT_EQ(w.Text1->text(), QStringLiteral("DUPONT"));
  EXPECT_EQ(w.Text2->text(), QStringLiteral("JEAN"));
  EXPECT_TRUE(w.Timer1->isActive());
}

// Both invoice lists show the filter frame, its labels and the marking buttons
// with the same captions.
TEST_P(FenetresListes, LesLegendesDesFiltresEtDuMarquage) {
  for (GenreListe genre : {GenreListe::Gestion, GenreListe::Bordereau}) {
    FenetreFactures w(*ctx_, genre);
    const QGroupBox* cadre = nullptr;
    for (const QGroupBox* g : w.findChildren<QGroupBox*>())
      if (g->findChild<QComboBox*>()) cadre = g;
    ASSERT_NE(cadre, nullptr);
    EXPECT_EQ(cadre->title(), QStringLiteral("Sélection des feuilles de soins"));
    QStringList legendes;
    for (const QLabel* l : cadre->findChildren<QLabel*>()) legendes << l->text();
    for (const char* attendu : {"Praticien : ", "Patient : ", "N° Sécu. : ", "N° lot : ", "N° FSE : ", "FSE du : ", "au"})
      EXPECT_TRUE(legendes.contains(QString::fromUtf8(attendu))) << attendu;
    EXPECT_EQ(w.bTOUT->text(), QStringLiteral("&Sélectionner Tout"));
    EXPECT_EQ(w.bRIEN->text(), QStringLiteral("&Désélectionner Tout"));
  }
}

// At 1024 px wide, every button of both lists shows its caption whole.
TEST_P(FenetresListes, LesBoutonsTiennentA1024) {
  for (GenreListe genre : {GenreListe::Gestion, GenreListe::Bordereau}) {
    FenetreFactures w(*ctx_, genre);
    w.resize(1010, 700);
    w.show();
    QApplication::processEvents();
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
      if (!b->isVisible() || b->text().isEmpty()) continue;
      EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Moteurs, FenetresListes, ::testing::Values(Moteur::SQLite), data::test::nomMoteur);

}  // namespace

namespace {

// Both lists at the size they open with (no place kept) and at the smallest
// they allow, which a 1024-pixel screen holds: every button's caption whole.
TEST_P(FenetresListes, LesLegendesDesBoutonsSontEntieres) {
  Ajouter(Facture());
  for (GenreListe genre : {GenreListe::Gestion, GenreListe::Bordereau}) {
    FenetreFactures w(*ctx_, genre);
    w.show();
    QApplication::processEvents();
    EXPECT_LE(w.minimumWidth(), 1024) << w.windowTitle().toStdString();
    for (const QSize taille : {w.size(), w.minimumSize()}) {
      w.resize(taille);
      QApplication::processEvents();
      for (QPushButton* b : w.findChildren<QPushButton*>()) {
        if (!b->isVisible()) continue;
        EXPECT_GE(b->width(), b->sizeHint().width())
            << w.windowTitle().toStdString() << " " << taille.width() << ": " << b->text().toStdString();
      }
    }
  }
}

// The export question has Yes and No, No the default, and no icon.
TEST_P(FenetresListes, LaQuestionDExportVersLb2035NAPasDIcone) {
  Ajouter(Facture());
  EcrireTexte(ctx_->fichierinilocal, "gestionfse", "boutonlb", QStringLiteral("1"));
  EcrireTexte(ctx_->fichierinilocal, "general", "lienlb2035", QStringLiteral("1"));
  FenetreFactures w(*ctx_, GenreListe::Gestion);
  w.CliquerGrille(0, 1);
  int transferts = 0;
  ctx_->services.tla.transfertFactureLb2035 = [&](ContexteApplication&, qint64, int) { return ++transferts > 0; };
  boites_.repondre(Dialogues::Non);
  w.ExporterLb2035();
  ASSERT_EQ(boites_.questions().size(), 1u);
  const DialoguesScriptees::Question& q = boites_.questions().back();
  EXPECT_EQ(q.texte, QStringLiteral("Voulez-vous exporter cette facture vers Lb2035 ?"));
  EXPECT_EQ(q.icone, Dialogues::Icone::Aucune);
  EXPECT_EQ(q.boutons, Dialogues::Boutons::OuiNon);
  EXPECT_EQ(q.boutonParDefaut, 1);
  EXPECT_EQ(transferts, 0);
  ctx_->services.tla.transfertFactureLb2035 = {};
}

}  // namespace
