// The tariff editor majtar through its controller and its window
// (offscreen): the preselections, the two modes, the buttons and lists after
// each event, the history walk, the date keys, the place, and the road from
// a new price to the rows written.
#include "settings_test.h"

#include "settings/fenetres/majtar.h"
#include "caresheet/actes_personnels.h"
#include "caresheet/saisie_actes.h"
#include "data/parametres.h"
#include "pricing/deplacements.h"
#include "settings/tarifs/prix_actes.h"
#include "velorand/utf8_qt.h"
#include "velorand_clavier_essai.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace velorand;
using namespace velorand::settings;
using namespace velorand::settings::tarifs;
using namespace velorand::settings::test;

namespace {

// Key events sent to the widget, as typed.
void taper(QWidget* w, const QString& texte, Qt::KeyboardModifiers mod = Qt::NoModifier, int touche = 0) {
  for (const QChar t : texte) {
    // Every character carries the same key code, 0 unless the caller gives one, so a widget can
    // only go by the text and the modifiers. sendEvent delivers at once and to this widget even
    // without focus; the text can be checked on the next line.
    QKeyEvent appui(QEvent::KeyPress, touche, mod, QString(t));
    QApplication::sendEvent(w, &appui);
  }
}
// A click on the row of a list, as the user gives it.
void CliquerLigneMajtar(QListWidget* l, int ligne) {
  // visualItemRect is in viewport coordinates, so a row scrolled out of sight would put the click
  // outside the list. The click goes to the viewport because that is where an item view receives
  // its mouse events.
  l->scrollToItem(l->item(ligne));
  QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(ligne)).center());
}
// Text that doesn't fit dd/MM/yyyy gives an invalid date without any error, so a mistyped date in
// a test would only show in its results.
QDate J(const char* jjmmaaaa) { return QDate::fromString(QString::fromLatin1(jjmmaaaa), QStringLiteral("dd/MM/yyyy")); }

// Each test starts with three specialities and no insurance price at all, so any price row found
// later was written by the test itself. Call situation() before opening a controller or a window,
// since the preselections are made from it on opening.
class Majtar : public ::testing::Test {
 protected:
  Majtar() {
    applicationFenetres();
    // The tests hand this same "e" to the pricing functions and look for the results in the tables
    // whose names end in E. The two must stay in step.
    poste.ctx.parametres.suffixeeuro = QStringLiteral("e");
    base().executer(QStringLiteral("delete from specialites"));
    // Codes 1, 10 and 22 become rows 0, 1 and 2 of List1. The tests below name specialities by
    // these row numbers, so another code added here would shift their expectations.
    for (const auto& [code, libelle] : {std::pair{1, "Médecine générale"}, std::pair{10, "Neuro-chirurgie"},
                                        std::pair{22, "Chirurgie infantile"}})
      base().executer(QStringLiteral("insert into specialites (code, libelle) values (?, ?)"), {code, N(libelle)});
    base().executer(QStringLiteral("delete from prixprestE"));
    base().executer(QStringLiteral("delete from prixdepE"));
  }
  // Dereferences the shared pointer of the context: not to be called once a test has reset
  // ctx.bases.
  data::BasesDonnees& base() { return *poste.ctx.bases; }
  // Replaces situation 1 as a whole and makes it the current one. Any other field a test needs has
  // to be set after this call, or it is lost.
  void situation(const char* convention, const char* specialite, const char* zone) {
    SSVbloc s;
    // Fifteen entries make index 14, the zone, the last valid one. The fields not set here stay
    // empty.
    s.champ = QList<QByteArray>(15);
    s.champ[12] = convention;
    s.champ[13] = specialite;
    s.champ[14] = zone;
    poste.ctx.cartes.cps.situcps[1] = s;
    poste.ctx.cartes.cps.situec = 1;
  }
  // Hands back a controller already loaded, with its lists filled and its preselection made, so
  // later changes to the situation need a new one.
  std::unique_ptr<ControleurMajtar> ouvrir(int mode) {
    auto c = std::make_unique<ControleurMajtar>(poste.ctx, mode);
    c->charger();
    return c;
  }
  // "current|selected items" of List1 and the selected item of List2.
  static QString preselection(ControleurMajtar& c) {
    // Current row and selected rows are told apart on purpose: "1||..." means that row 1 is
    // current while nothing is selected. A missing zone prints as "-".
    const ModeleMajtar& m = c.modele();
    QStringList l1;
    for (int i : c.selection(1)) l1 << m.c(N("List1")).elements[i];
    const int i2 = m.c(N("List2")).index;
    return QString::number(m.c(N("List1")).index) + u'|' + l1.join(u',') + u'|' +
           (i2 >= 0 ? m.c(N("List2")).elements[i2] : QStringLiteral("-"));
  }
  const QString& dernierMessage() { return poste.boites.questions().back().texte; }

  Poste poste;
};

TEST_F(Majtar, Preselections) {
  // Code 05 is not in the table: row 1 (code 10) becomes current but stays unselected. Code 99 is
  // above them all and leaves the last row, 2, current. The convention picks the kind of zone row:
  // "1" gives C, "2" gives CD, "7" gives CHL, and "0" or the unknown "X" falls back to the NC row
  // whatever the zone.
  struct Cas {
    const char* convention;
    const char* specialite;
    const char* zone;
    const char* attendu;
  } cas[] = {
      {"1", "10", "10", "1|(10) Neuro-chirurgie|10 C Zone A sans ID ou pharmacie conventionnée"},
      {"1", "05", "98", "1||   C Antilles"},  // speciality absent: the next greater code is current
      {"2", "99", "98", "2||   CD Antilles"},
      {"0", "01", "40", "0|(01) Médecine générale|40 NC Zone A ou pharmacie non conventionnée"},
      {"7", "01", "12", "0|(01) Médecine générale|35 CHL Zone B avec ID(50000 habitants et plus)"},
      {"X", "01", "12", "0|(01) Médecine générale|40 NC Zone A ou pharmacie non conventionnée"},
  };
  for (const Cas& k : cas) {
    situation(k.convention, k.specialite, k.zone);
    auto c = ouvrir(0);
    EXPECT_EQ(preselection(*c), N(k.attendu)) << k.convention << '/' << k.specialite;
  }
  // No current situation: the lists fill, nothing is preselected.
  poste.ctx.cartes.cps.situec = 0;
  auto c = ouvrir(0);
  EXPECT_EQ(preselection(*c), QStringLiteral("-1||-"));
  // The zones do not depend on the card: all 30 are listed although no situation is current.
  EXPECT_EQ(c->modele().c(N("List2")).elements.size(), 30);
  EXPECT_EQ(c->modele().c(N("Text6")).texte, QStringLiteral("31/12/2999"));
  EXPECT_EQ(c->modele().legende(N("Frame1")), QStringLiteral("Tarifs en euros"));
}

TEST_F(Majtar, ModePersonnel) {
  situation("1", "22", "10");
  auto c = ouvrir(1);
  const ModeleMajtar& m = c->modele();
  // Mode 1 opens straight on tab 2, the only one of the three it leaves visible.
  EXPECT_EQ(c->onglet(), 2);
  EXPECT_FALSE(c->ongletVisible(0));
  EXPECT_FALSE(c->ongletVisible(1));
  EXPECT_FALSE(m.c(N("List2")).visible);
  EXPECT_FALSE(m.c(N("List4")).visible);
  EXPECT_FALSE(m.c(N("Command13")).visible);
  EXPECT_TRUE(m.c(N("Check2")).visible);
  EXPECT_TRUE(m.c(N("Text14")).visible);
  EXPECT_EQ(c->selection(1), (QList<int>{2}));
  // Reading is offered before any code is typed, unlike Command3 in mode 0, which waits for Text1.
  // Writing has to wait for a read.
  EXPECT_TRUE(m.c(N("Command9")).actif);
  EXPECT_FALSE(m.c(N("Command7")).actif);
}

// The buttons and lists after each event: enabled (E), disabled (-), hidden (h).
TEST_F(Majtar, EtatsApresChaqueEvenement) {
  situation("1", "01", "10");
  auto c = ouvrir(0);
  ModeleMajtar& m = c->modele();
  auto etat = [&](std::initializer_list<const char*> noms) {
    QString s;
    // Visibility is tested first, so a hidden control gives "h" whether it is enabled or not.
    for (const char* n : noms) s += !m.c(N(n)).visible ? u'h' : m.c(N(n)).actif ? u'E' : u'-';
    return s;
  };
  // The two numbers are the lists in front on each side: "12" while the key is chosen, "34" once
  // the targets of the write are shown.
  auto listes = [&] { return QString::number(c->devant(0)) + QString::number(c->devant(1)); };
  // The letters follow this order: read, write, delete, return to the key, next period. "----h" is
  // therefore a page where nothing can be done yet and the last button isn't shown.
  const char* tab0[] = {"Command3", "Command1", "Command2", "Command10", "Command13"};
  EXPECT_EQ(etat({tab0[0], tab0[1], tab0[2], tab0[3], tab0[4]}), QStringLiteral("----h"));
  m.definirTexte(N("Text1"), QStringLiteral("cs"));
  EXPECT_EQ(etat({"Command3"}), QStringLiteral("E"));
  m.definirTexte(N("Text1"), {});
  EXPECT_EQ(etat({"Command3"}), QStringLiteral("-"));
  m.definirTexte(N("Text1"), QStringLiteral("cs"));
  // A read that finds nothing: "&Créer", targets in front with the key read.
  poste.boites.limiter(10);
  m.cliquer(N("Command3"));
  EXPECT_EQ(dernierMessage(), QStringLiteral("Cette prestation n'existe pas pour cette spécialité"));
  // Delete stays disabled after a read that finds nothing, as there is no row to remove, while the
  // write is offered as a creation.
  EXPECT_EQ(etat({tab0[0], tab0[1], tab0[2], tab0[3], tab0[4]}), QStringLiteral("-E-EE"));
  EXPECT_EQ(m.legende(N("Command1")), QStringLiteral("&Créer"));
  EXPECT_EQ(listes(), QStringLiteral("34"));
  // The targets start as a copy of the key: row 0 is speciality 1, and row 4 of the zones is zone
  // 10.
  EXPECT_EQ(c->selection(3), (QList<int>{0}));
  EXPECT_EQ(c->selection(4), (QList<int>{4}));
  m.cliquer(N("Command10"));
  // Going back is not quite the opening state: Command10 stays enabled, where it was disabled
  // before the first read.
  EXPECT_EQ(etat({tab0[0], tab0[1], tab0[2], tab0[3], tab0[4]}), QStringLiteral("---Eh"));
  EXPECT_EQ(listes(), QStringLiteral("12"));
  EXPECT_EQ(m.c(N("Text6")).texte, QStringLiteral("31/12/2999"));
  // The travel tab.
  c->choisirOnglet(1);
  // The travel tab has no act code to type, so its read is enabled as soon as the tab is entered.
  EXPECT_EQ(etat({"Command4", "Command5", "Command6", "Command11"}), QStringLiteral("E---"));
  m.cliquer(N("Command4"));
  EXPECT_EQ(etat({"Command4", "Command5", "Command6", "Command11"}), QStringLiteral("-E-E"));
  m.cliquer(N("Command11"));
  EXPECT_EQ(etat({"Command4", "Command5", "Command6", "Command11"}), QStringLiteral("E--E"));
  // The personal tab is not this mode's.
  c->choisirOnglet(2);
  // The request for tab 2 is ignored and the travel tab stays current.
  EXPECT_EQ(c->onglet(), 1);
}

TEST_F(Majtar, TarifsPersonnelsEtToutesSpecialites) {
  situation("1", "01", "10");
  auto c = ouvrir(1);
  ModeleMajtar& m = c->modele();
  poste.boites.limiter(20);
  m.definirTexte(N("Text8"), QStringLiteral("cs"));
  m.cliquer(N("Command9"));
  EXPECT_EQ(m.legende(N("Command7")), QStringLiteral("&Créer"));
  m.definirTexte(N("Text9"), QStringLiteral("c+mpc"));
  // A word in place of an amount is refused before anything is written. The focus goes to the
  // faulty box and the other entries stay, so correcting Text11 alone is enough for the second
  // attempt.
  m.definirTexte(N("Text11"), QStringLiteral("douze"));
  m.cliquer(N("Command7"));
  EXPECT_EQ(dernierMessage(), QStringLiteral("Montant non numerique"));
  EXPECT_EQ(m.focus(), QStringLiteral("Text11"));
  m.definirTexte(N("Text11"), QStringLiteral("25.5"));
  // Answers are queued before the click, because the question is asked and answered while the
  // click is being handled.
  poste.boites.repondre(Dialogues::Oui);
  m.cliquer(N("Command7"));
  EXPECT_EQ(m.c(N("Text8")).texte, QString());
  EXPECT_EQ(c->selection(1), (QList<int>{0}));
  // Read back from the list.
  m.cliquer(N("Command15"));
  ASSERT_TRUE(m.c(N("List5")).visible);
  // The code typed as "cs" comes back in capitals, and the list writes the amount with a comma.
  EXPECT_EQ(m.c(N("List5")).elements, QStringList{QStringLiteral("CS (C+MPC à 25,5)")});
  // Choosing the row does the work of a read: it fills the boxes and turns the write button from
  // creation into update.
  m.definirIndex(N("List5"), 0);
  EXPECT_EQ(m.c(N("Text8")).texte, QStringLiteral("CS"));
  // In the box the same amount has a decimal point and a leading blank, so a comparison with
  // "25.5" would fail.
  EXPECT_EQ(m.c(N("Text11")).texte, QStringLiteral(" 25.5"));
  EXPECT_EQ(m.legende(N("Command7")), QStringLiteral("Mise à Jour"));
  EXPECT_TRUE(m.c(N("Command8")).actif);
  // All specialities: the list is cleared and disabled.
  m.cliquer(N("Check2"));
  EXPECT_FALSE(m.c(N("List1")).actif);
  EXPECT_TRUE(c->selection(1).isEmpty());
  m.definirTexte(N("Text8"), QStringLiteral("CS"));
  m.cliquer(N("Command9"));
  // CS exists by now, but for speciality 1 only. In this mode a read looks for a row common to all
  // specialities and finds none.
  EXPECT_EQ(dernierMessage(), QStringLiteral("Cette prestation n'existe pas, ou n'est pas commune à toutes les spécialités"));
  // A No to the write empties the boxes and re-enables the read.
  m.definirTexte(N("Text9"), QStringLiteral("CS"));
  poste.boites.repondre(Dialogues::Non);
  m.cliquer(N("Command7"));
  // The refusal also unticks the box for all specialities, not just the text fields.
  EXPECT_FALSE(m.estCoche(N("Check2")));
  EXPECT_TRUE(m.c(N("Command9")).actif);
  EXPECT_EQ(m.c(N("Text9")).texte, QString());
}

// "C" typed stands for "G" (no coefficient of its own): the read shows C's
// own row and asks nothing; the save asks its one question, writes C's row
// and says what it wrote.
TEST_F(Majtar, UnActeQuiRenvoieAUnAutreSeLitEtSEcritTelQuel) {
  situation("1", "01", "10");
  base().executer(QStringLiteral("delete from saisie_actesE"));
  base().executer(QStringLiteral("insert into saisie_actesE (specialite, acte_saisi, acte, coef_autorise, prix_acte) "
                                 "values ('1', 'C', 'G', 0, 25), ('1', 'G', 'G', -1, 30)"));
  auto c = ouvrir(1);
  ModeleMajtar& m = c->modele();
  m.definirTexte(N("Text8"), QStringLiteral("c"));
  const std::size_t avant = poste.boites.questions().size();
  m.cliquer(N("Command9"));
  EXPECT_EQ(poste.boites.questions().size(), avant);
  EXPECT_EQ(m.c(N("Text8")).texte, QStringLiteral("C"));
  EXPECT_EQ(m.c(N("Text9")).texte, QStringLiteral("G"));
  EXPECT_EQ(m.c(N("Text11")).texte, QStringLiteral(" 25"));
  m.definirTexte(N("Text11"), QStringLiteral("27"));
  poste.boites.repondre(Dialogues::Oui);
  m.cliquer(N("Command7"));
  // Two messages for one save: the confirmation at index avant, then the report, which must name
  // C, the code typed, and not G.
  ASSERT_EQ(poste.boites.questions().size(), avant + 2);
  EXPECT_EQ(poste.boites.questions()[avant].texte, N("Etes vous sur de vouloir remplacer ou ajouter un enregistrement ?"));
  EXPECT_EQ(dernierMessage(), N("Tarif personnel de C enregistré pour 1 spécialité."));
  c->fermer();
  QSqlQuery q = base().executer(QStringLiteral("select acte_saisi, prix_acte from saisie_actesE order by acte_saisi"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("C"));
  EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 27);
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("G"));
  // G keeps its 30. Had the save followed the reference from C to G, the 27 would have landed on
  // this row.
  EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 30);
}

TEST_F(Majtar, HistoriqueDesPeriodes) {
  situation("1", "01", "10");
  // Three periods that follow each other without a gap: 20 for 2010, 22 for 2011, and 23 from 2012
  // with an open end. Amounts are given in cents, so 2000 is 20. The rows written under 110 are
  // those the form reads with convention 1 and zone 10.
  MajPrixActe(base(), QStringLiteral("e"), {1}, {110}, QStringLiteral("CS"),
              {Montant::DepuisCentimes(2000).valeur(), {}, {}, {}}, J("01/01/2010"), J("31/12/2010"));
  MajPrixActe(base(), QStringLiteral("e"), {1}, {110}, QStringLiteral("CS"),
              {Montant::DepuisCentimes(2200).valeur(), {}, {}, {}}, J("01/01/2011"), J("31/12/2011"));
  MajPrixActe(base(), QStringLiteral("e"), {1}, {110}, QStringLiteral("CS"),
              {Montant::DepuisCentimes(2300).valeur(), {}, {}, {}}, J("01/01/2012"), J("31/12/2999"));
  auto c = ouvrir(0);
  ModeleMajtar& m = c->modele();
  poste.boites.limiter(10);
  // Before any read: only the end messages.
  m.cliquer(N("Command3"));  // disabled: nothing
  // declencher raises the event itself. The handler thus runs before any read, where cliquer on a
  // disabled button does nothing.
  c->modele().declencher(N("Command14"), Evenement::Click);
  EXPECT_EQ(dernierMessage(), QStringLiteral("Pas de tarif précédent"));
  m.definirTexte(N("Text1"), QStringLiteral("CS"));
  m.cliquer(N("Command3"));
  // The read starts on the latest period, so the walk can only go backwards from here.
  EXPECT_EQ(m.c(N("Text5")).texte, QStringLiteral("01/01/2012"));
  EXPECT_EQ(m.c(N("Text2")).texte, QStringLiteral("23"));
  m.cliquer(N("Command13"));
  // At either end of the history the message appears and the boxes keep the period they had. The
  // check on Text5 below guards that.
  EXPECT_EQ(dernierMessage(), QStringLiteral("Pas de tarif suivant"));
  EXPECT_EQ(m.c(N("Text5")).texte, QStringLiteral("01/01/2012"));
  m.cliquer(N("Command14"));
  EXPECT_EQ(m.c(N("Text5")).texte, QStringLiteral("01/01/2011"));
  m.cliquer(N("Command14"));
  EXPECT_EQ(m.c(N("Text5")).texte, QStringLiteral("01/01/2010"));
  const auto n = poste.boites.questions().size();
  m.cliquer(N("Command14"));
  EXPECT_EQ(poste.boites.questions().size(), n + 1);
  EXPECT_EQ(dernierMessage(), QStringLiteral("Pas de tarif précédent"));
  EXPECT_EQ(m.c(N("Text5")).texte, QStringLiteral("01/01/2010"));
  EXPECT_EQ(m.c(N("Text2")).texte, QStringLiteral("20"));
  // "Supprimer" removes the period shown.
  poste.boites.repondre(Dialogues::Oui);
  // The walk has stopped on 2010, so that is the period removed and the two later ones must
  // survive.
  m.cliquer(N("Command2"));
  QStringList restes;
  for (const PeriodeTarif& p : LirePrixActe(base(), QStringLiteral("e"), 1, QStringLiteral("CS"), 110))
    restes << p.debut.toString(QStringLiteral("yyyy"));
  // LirePrixActe returns the newest period first, hence 2012 before 2011.
  EXPECT_EQ(restes, (QStringList{QStringLiteral("2012"), QStringLiteral("2011")}));
}

// The keys of each box, typed into the window: the amounts read the digit
// row, the dates too and step; the other boxes take every key as typed.
TEST_F(Majtar, FenetreLesTouchesDeChaqueBoite) {
  situation("1", "01", "10");
  FenetreMajtar f(poste.ctx, 0);
  f.show();
  ModeleMajtar& m = f.controleur().modele();
  struct Cas {
    const char* boite;
    const char* avant;
    const char* touches;
    Qt::KeyboardModifiers mod;
    const char* apres;
  };
  // In a date box the slashes come by themselves, "+" adds a day, "m" a month, "a" takes a year
  // off and the keypad's minus a day. In an amount box the plain "-" is the 6 of the French digit
  // row, as é is 2, & is 1 and ç is 9, and the comma turns into a point. Text1 and tarifdep(0)
  // show the boxes that keep é as it is.
  for (const Cas& c : {Cas{"Text5", "", "15032024", Qt::NoModifier, "15/03/2024"},
                       Cas{"Text5", "15/03/2024", "+", Qt::NoModifier, "16/03/2024"},
                       Cas{"Text6", "15/03/2024", "m", Qt::NoModifier, "15/04/2024"},
                       Cas{"Text15", "15/03/2024", "a", Qt::NoModifier, "15/03/2023"},
                       Cas{"Text2", "", "-", Qt::NoModifier, "6"},
                       Cas{"Text5", "15/03/2024", "-", Qt::KeypadModifier, "14/03/2024"},
                       Cas{"Text2", "", "\u00e9&", Qt::NoModifier, "21"},
                       Cas{"Text11", "", "\u00e7,5", Qt::NoModifier, "9.5"},
                       Cas{"Text1", "", "\u00e9", Qt::NoModifier, "\u00e9"},
                       Cas{"tarifdep(0)", "", "\u00e9", Qt::NoModifier, "\u00e9"}}) {
    m.definirTexte(N(c.boite), N(c.avant));
    auto* e = f.findChild<QLineEdit*>(N(c.boite));
    ASSERT_TRUE(e) << c.boite;
    e->setFocus();
    // Puts the caret at the end with nothing selected, so the keys add to the text or act on it
    // instead of replacing it.
    e->end(false);
    velorand::testing::Frapper(e, N(c.touches), c.mod);
    EXPECT_EQ(m.c(N(c.boite)).texte, N(c.apres)) << c.boite << " " << c.touches;
    // Model and box are both checked: a key handled in the widget alone would leave the controller
    // with the old value.
    EXPECT_EQ(e->text(), N(c.apres)) << c.boite;
  }
}

// A tab chosen by the keyboard runs the tab's handling as a click does.
TEST_F(Majtar, FenetreUnOngletChoisiAuClavier) {
  situation("1", "01", "10");
  FenetreMajtar f(poste.ctx, 0);
  f.show();
  ASSERT_EQ(f.controleur().onglet(), 0);
  QTabBar* barre = f.onglets()->tabBar();
  barre->setFocus();
  QTest::keyClick(barre, Qt::Key_Right);
  EXPECT_EQ(f.onglets()->currentIndex(), 1);
  EXPECT_EQ(f.controleur().onglet(), 1);
  // An equal tab number would not prove that the tab's handling ran. The enabled read button does.
  EXPECT_TRUE(f.controleur().modele().c(N("Command4")).actif);
  QTest::keyClick(barre, Qt::Key_Left);
  EXPECT_EQ(f.controleur().onglet(), 0);
  // Coming back enables Command3 although no code has been typed, unlike the state just after
  // opening.
  EXPECT_TRUE(f.controleur().modele().c(N("Command3")).actif);
}

// The rows chosen from the keyboard are those the commands take: Down in
// the zones, Down then Space in the specialities.
TEST_F(Majtar, FenetreLesListesChoisiesAuClavier) {
  situation("1", "01", "10");
  FenetreMajtar f(poste.ctx, 0);
  f.show();
  QListWidget* specialites = f.liste(1);
  QListWidget* zones = f.liste(2);
  ASSERT_EQ(f.controleur().selection(1), (QList<int>{0}));
  const int zone = f.controleur().modele().c(N("List2")).index;
  ASSERT_GE(zone, 0);
  // The Down key needs a row below the preselected zone, otherwise the test would prove nothing.
  ASSERT_LT(zone + 1, zones->count());
  zones->setFocus();
  QTest::keyClick(zones, Qt::Key_Down);
  ASSERT_TRUE(zones->item(zone + 1)->isSelected());
  EXPECT_EQ(f.controleur().modele().c(N("List2")).index, zone + 1);
  specialites->setFocus();
  // NoUpdate moves the current row without touching the selection, so Down starts from row 0 and
  // row 0 stays selected.
  specialites->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  QTest::keyClick(specialites, Qt::Key_Down);
  // In this list Down only moves the current row and Space toggles it. The second Space below
  // takes row 1 out again and leaves row 0 alone.
  QTest::keyClick(specialites, Qt::Key_Space);
  ASSERT_TRUE(specialites->item(1)->isSelected());
  EXPECT_EQ(f.controleur().selection(1), (QList<int>{0, 1}));
  QTest::keyClick(specialites, Qt::Key_Space);
  EXPECT_EQ(f.controleur().selection(1), (QList<int>{0}));
  f.reject();
}

TEST_F(Majtar, SansSpecialitesEtALaFermeture) {
  situation("1", "01", "10");
  // The parser of the care sheet holds speciality 1's acts: the closing reads them again.
  caresheet::ChargerSaisieActes(poste.ctx.feuille.saisieactes, base(), QStringLiteral("e"), 1, 3, 3);
  auto c = ouvrir(1);
  ModeleMajtar& m = c->modele();
  m.definirTexte(N("Text8"), QStringLiteral("zz9"));
  // This answers the message of the read that follows, as no act zz9 exists yet.
  poste.boites.repondre(Dialogues::Ok);  // not there yet
  m.cliquer(N("Command9"));
  m.definirTexte(N("Text9"), QStringLiteral("C"));
  m.definirTexte(N("Text11"), QString());  // empty: stored as 0
  poste.boites.repondre(Dialogues::Oui);
  m.cliquer(N("Command7"));
  // The write goes to the base only: the list held in memory for the care sheet is still the one
  // loaded above. Both spellings are tried, so the check holds whether the code is kept as typed
  // or in capitals.
  EXPECT_FALSE(poste.ctx.feuille.saisieactes.rsSaisieActes.contains(QStringLiteral("zz9")) ||
               poste.ctx.feuille.saisieactes.rsSaisieActes.contains(QStringLiteral("ZZ9")));
  // Closing is what reloads the care sheet's list. Leave out this call and the new act would stay
  // unknown to the sheet.
  c->fermer();
  EXPECT_TRUE(poste.ctx.feuille.saisieactes.rsSaisieActes.contains(QStringLiteral("zz9")) ||
              poste.ctx.feuille.saisieactes.rsSaisieActes.contains(QStringLiteral("ZZ9")));
  // An empty speciality table: the message, the window still opens with empty lists.
  base().executer(QStringLiteral("delete from specialites"));
  poste.boites.limiter(10);
  auto vide = ouvrir(0);
  EXPECT_EQ(dernierMessage(), QStringLiteral("Erreur !! Pas de spécialité dans la base !!!"));
  EXPECT_TRUE(vide->modele().c(N("List1")).elements.isEmpty());
  // The situation is still set, yet without specialities not even the zone is preselected.
  EXPECT_EQ(preselection(*vide), QStringLiteral("-1||-"));
}

// ---------------------------------------------------------------- the window

TEST_F(Majtar, FenetreLaRouteDUnNouveauTarif) {
  situation("1", "01", "10");
  FenetreMajtar f(poste.ctx, 0);
  f.show();
  EXPECT_TRUE(f.onglets()->isTabVisible(0));
  EXPECT_FALSE(f.onglets()->isTabVisible(2));
  EXPECT_TRUE(f.liste(1)->item(0)->isSelected());
  auto* texte1 = f.findChild<QLineEdit*>(N("Text1"));
  ASSERT_TRUE(texte1);
  taper(texte1, QStringLiteral("C"));
  // The price table is empty, so this read finds nothing for C and opens the way to a creation.
  f.findChild<QPushButton*>(N("Command3"))->click();
  auto* texte2 = f.findChild<QLineEdit*>(N("Text2"));
  texte2->setFocus();
  taper(texte2, QStringLiteral("\u00e92,5"));  // é types 2
  EXPECT_EQ(texte2->text(), QStringLiteral("22.5"));
  // The remaining amounts are filled with zeros, so that each amount box holds a number when the
  // write is asked for.
  for (const char* nom : {"Text7", "Text3", "Text4"}) taper(f.findChild<QLineEdit*>(N(nom)), QStringLiteral("0"));
  // Counted from today, so the start date lies in the future whatever day the test runs.
  const QDate demain = QDate::currentDate().addDays(1);
  auto* texte5 = f.findChild<QLineEdit*>(N("Text5"));
  taper(texte5, demain.toString(QStringLiteral("ddMMyyyy")));
  EXPECT_EQ(texte5->text(), demain.toString(QStringLiteral("dd/MM/yyyy")));
  // A second zone as target: List4 toggles.
  QListWidget* zones = f.liste(4);
  CliquerLigneMajtar(zones, 6);
  // The click adds row 6 to row 4, which came from the key, instead of replacing it.
  EXPECT_EQ(f.controleur().selection(4), (QList<int>{4, 6}));
  poste.boites.repondre(Dialogues::Oui);
  f.findChild<QPushButton*>(N("Command1"))->click();
  QSqlQuery q = base().executer(QStringLiteral("select zonetarif, prixconv, debutvalid from prixprestE order by zonetarif"));
  QStringList lignes;
  while (q.next())
    lignes << q.value(0).toString() + u':' + q.value(1).toString() + u':' +
                  data::BasesDonnees::lireDate(q.value(2)).toString(Qt::ISODate);
  const QString d = demain.toString(Qt::ISODate);
  // One row per target zone, 10 and 20, with the same price and the same start. The first comes
  // from the preselection, the second from the click.
  EXPECT_EQ(lignes, (QStringList{QStringLiteral("10:22.5:") + d, QStringLiteral("20:22.5:") + d}));
  // The keypad's minus, told by the window.
  taper(texte5, QStringLiteral("01012020"));
  // The window has to pass on both the key code and the keypad modifier, since the character alone
  // is the same as on the digit row. The step crosses the year: 01/01/2020 becomes 31/12/2019.
  taper(texte5, QStringLiteral("-"), Qt::KeypadModifier, Qt::Key_Minus);
  EXPECT_EQ(texte5->text(), QStringLiteral("31/12/2019"));
  f.reject();
  EXPECT_EQ(LireTexte(poste.ini, "majtar", "left", QStringLiteral("absent")).isEmpty(), false);
}

// A read over two specialities, the second without the act: said, the read
// ends there, the boxes keep the first one's price, "Mise à Jour" and
// "&Supprimer" offered, and only the first speciality carried to the targets.
TEST_F(Majtar, FenetreLectureSurDeuxSpecialites) {
  situation("1", "01", "10");
  // The price is given to speciality 1 alone, so the read over rows 0 and 1 succeeds on the first
  // and fails on the second.
  MajPrixActe(base(), QStringLiteral("e"), {1}, {110}, QStringLiteral("CS"),
              {Montant::DepuisCentimes(2300).valeur(), {}, {}, {}}, J("01/01/2020"), J("31/12/2999"));
  FenetreMajtar f(poste.ctx, 0);
  f.show();
  QListWidget* specialites = f.liste(1);
  ASSERT_TRUE(specialites->item(0)->isSelected());
  // List1 takes several rows: the click adds row 1 and leaves the preselected row 0 in place.
  CliquerLigneMajtar(specialites, 1);
  ASSERT_EQ(f.controleur().selection(1), (QList<int>{0, 1}));
  taper(f.findChild<QLineEdit*>(N("Text1")), QStringLiteral("CS"));
  f.findChild<QPushButton*>(N("Command3"))->click();
  ASSERT_FALSE(poste.boites.questions().empty());
  EXPECT_EQ(dernierMessage(), N("Cette prestation n'existe pas pour cette spécialité"));
  // The failure on the second speciality comes after the boxes were filled, and must not empty
  // them.
  EXPECT_EQ(f.findChild<QLineEdit*>(N("Text2"))->text(), QStringLiteral("23"));
  EXPECT_EQ(f.findChild<QLineEdit*>(N("Text5"))->text(), QStringLiteral("01/01/2020"));
  EXPECT_EQ(f.findChild<QPushButton*>(N("Command1"))->text(), QStringLiteral("Mise à Jour"));
  EXPECT_TRUE(f.findChild<QPushButton*>(N("Command2"))->isEnabled());
  EXPECT_EQ(f.controleur().selection(3), (QList<int>{0}));
  f.reject();
}

// A rate typed with three decimals is taken as typed on the three tabs; the
// fee priced from it is rounded to the cent then (0,305 x 3 km: 0,92).
TEST_F(Majtar, FenetreMontantsATroisDecimales) {
  situation("1", "01", "10");
  base().executer(QStringLiteral("delete from saisie_actesE"));
  // A fatal assertion cannot be used in a function that returns a value, so a missing box is
  // reported with EXPECT and the pointer is returned all the same.
  auto boite = [](QWidget& f, const QString& nom) {
    auto* b = f.findChild<QLineEdit*>(nom);
    EXPECT_TRUE(b) << nom.toStdString();
    return b;
  };
  // Gives the first column of the first row, or -1 if there is none. Each table read this way was
  // emptied beforehand, so that row is the one just written.
  auto premier = [this](const char* sql) {
    QSqlQuery q = base().executer(QString::fromLatin1(sql));
    return q.next() ? q.value(0).toDouble() : -1.0;
  };
  {
    FenetreMajtar f(poste.ctx, 0);
    f.show();
    taper(boite(f, N("Text1")), QStringLiteral("C"));
    f.findChild<QPushButton*>(N("Command3"))->click();
    taper(boite(f, N("Text2")), QStringLiteral("12,505"));
    for (const char* nom : {"Text7", "Text3", "Text4"}) taper(boite(f, N(nom)), QStringLiteral("0"));
    taper(boite(f, N("Text5")), QStringLiteral("01012020"));
    poste.boites.repondre(Dialogues::Oui);
    f.findChild<QPushButton*>(N("Command1"))->click();
    // The third decimal reaches the base: neither 12.50 nor 12.51 would pass.
    EXPECT_DOUBLE_EQ(premier("select prixconv from prixprestE"), 12.505);
    f.reject();
  }
  {
    FenetreMajtar f(poste.ctx, 0);
    f.show();
    // Changing the current index does not emit tabBarClicked, so a mouse click is imitated by the
    // signal followed by the change of index.
    emit f.onglets()->tabBarClicked(1);  // the tab "Déplacement" clicked
    f.onglets()->setCurrentIndex(1);
    ASSERT_EQ(f.controleur().onglet(), 1);
    f.findChild<QPushButton*>(N("Command4"))->click();
    taper(boite(f, N("tarifdep(0)")), QStringLiteral("0,305"));
    // tarifdep(0) got the rate under test, and the other five boxes are set to zero.
    for (int i = 1; i < 6; ++i) taper(boite(f, Indice("tarifdep", i)), QStringLiteral("0"));
    taper(boite(f, N("Text5")), QStringLiteral("01012020"));
    poste.boites.repondre(Dialogues::Oui);
    f.findChild<QPushButton*>(N("Command5"))->click();
    EXPECT_DOUBLE_EQ(premier("select prixik from prixdepE"), 0.305);
    f.reject();
  }
  for (const auto& q : poste.boites.questions())
    EXPECT_NE(q.texte, QStringLiteral("Montant non numerique"));
  // Three kilometres on 01/06/2020, a date inside the period opened on 01/01/2020 above. The 1000
  // cents given as the starting amount differ from the result, so the check below shows that the
  // call replaced it.
  pricing::ActeDeplacement ik{J("01/06/2020"), N("R"), N("1"), N("1"), N("IK"), N("10"), Decimal::Entier(3),
                              Montant::DepuisCentimes(1000), {}};
  EXPECT_EQ(pricing::CalculerIndemniteDeplacement(base(), QStringLiteral("e"), ik), 1);
  // 0.305 x 3 is 0.915, rounded to 92 cents here. A rate already rounded to 0.31 when stored would
  // have given 93.
  EXPECT_EQ(ik.base, Montant::DepuisCentimes(92));

  FenetreMajtar p(poste.ctx, 1);
  p.show();
  taper(boite(p, N("Text8")), QStringLiteral("CS"));
  p.findChild<QPushButton*>(N("Command9"))->click();
  taper(boite(p, N("Text9")), QStringLiteral("CS"));
  taper(boite(p, N("Text11")), QStringLiteral("12,505"));
  poste.boites.repondre(Dialogues::Oui);
  p.findChild<QPushButton*>(N("Command7"))->click();
  // The personal tariffs keep the third decimal as well, in their own table.
  EXPECT_DOUBLE_EQ(premier("select prix_acte from saisie_actesE"), 12.505);
  EXPECT_NE(poste.boites.questions().back().texte, QStringLiteral("Montant non numerique"));
  p.reject();
}

// The page of the insurance tariffs says what a change affects; with the
// alignment option, the next card reading offers the new price for the
// practitioner's own act list, which the sheets bill.
TEST_F(Majtar, FenetreDitCeQueChangeUnTarifSS) {
  situation("1", "01", "10");
  // Has to follow situation(), which replaces the whole record. The same number begins the name of
  // the option written further down.
  poste.ctx.cartes.cps.situcps[1].champ[8] = "99100001";
  base().executer(QStringLiteral("delete from saisie_actesE"));
  base().executer(QStringLiteral("insert into saisie_actesE (specialite, acte_saisi, acte, prix_acte) values ('1', 'C', 'C', 30)"));
  // A missing label returns "(absent)", which keeps it apart from a label that exists but is
  // empty.
  auto effet = [](FenetreMajtar& f) {
    auto* l = f.findChild<QLabel*>(N("effet"));
    return l ? l->text() : QStringLiteral("(absent)");
  };
  {
    FenetreMajtar f(poste.ctx, 0);
    // With the option off, the label says that the practitioner's own prices do not change and
    // names the option that would make them follow.
    EXPECT_TRUE(effet(f).contains(N("ne changent pas")) && effet(f).contains(N("Aligner systématiquement"))) << effet(f).toStdString();
    f.reject();
    FenetreMajtar perso(poste.ctx, 1);
    EXPECT_EQ(effet(perso), N("(absent)"));
    perso.reject();
  }
  QString nom = N("99100001TARIFSSECU");
  QVariant un = N(" 1");
  // The option is written before the next window is built, and that window then shows the other
  // text.
  ASSERT_TRUE(data::EcrireParametre(base(), nom, un));
  FenetreMajtar f(poste.ctx, 0);
  f.show();
  EXPECT_TRUE(effet(f).contains(N("prochaine lecture de votre CPS"))) << effet(f).toStdString();
  // A new C from today, through the window.
  taper(f.findChild<QLineEdit*>(N("Text1")), QStringLiteral("C"));
  f.findChild<QPushButton*>(N("Command3"))->click();
  auto* texte2 = f.findChild<QLineEdit*>(N("Text2"));
  texte2->setFocus();
  taper(texte2, QStringLiteral("31,5"));
  for (const char* champ : {"Text7", "Text3", "Text4"}) taper(f.findChild<QLineEdit*>(N(champ)), QStringLiteral("0"));
  // Starting today, the new price is already valid when the card is read below.
  taper(f.findChild<QLineEdit*>(N("Text5")), QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
  poste.boites.repondre(Dialogues::Oui);
  f.findChild<QPushButton*>(N("Command1"))->click();
  f.reject();
  // The card read: the question, "Oui", the personal price follows.
  poste.boites.repondre(Dialogues::Oui);
  // Stands in for the next card reading. It runs after the window is closed and takes the "Oui"
  // queued just above as its answer.
  caresheet::ChargeActesPersonnels(poste.ctx);
  EXPECT_TRUE(dernierMessage().contains(N("Le tarif de l'acte C a changé"))) << dernierMessage().toStdString();
  QSqlQuery q = base().executer(QStringLiteral("select prix_acte from saisie_actesE where acte_saisi = 'C'"));
  ASSERT_TRUE(q.next());
  // The personal price went from 30 to 31.5 without passing through the personal tab.
  EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 31.5);
}

TEST_F(Majtar, FenetrePlaceNonGardeeAgrandie) {
  // A stored top this large puts the window off the screen, so it opens at 0. The left value is
  // kept: 150 / 15 gives 10 pixels.
  EcrireTexte(poste.ini, "majtar", "top", QStringLiteral("999999"));
  EcrireTexte(poste.ini, "majtar", "left", QStringLiteral("150"));
  FenetreMajtar f(poste.ctx, 1);
  EXPECT_EQ(f.y(), 0);
  EXPECT_EQ(f.x(), 10);
  f.showMaximized();
  f.reject();
  // Closing while maximized writes no place. The old value is still there, where a normal close
  // would have overwritten it.
  EXPECT_EQ(LireTexte(poste.ini, "majtar", "top"), QStringLiteral("999999"));
  // Timer1 blinks Label5.
  FenetreMajtar g(poste.ctx, 1);
  const bool avant = g.controleur().modele().c(N("Label5")).visible;
  // Calls the tick directly instead of waiting for the 500 ms timer, so the blink is tested
  // without any delay.
  g.controleur().tic();
  EXPECT_NE(g.controleur().modele().c(N("Label5")).visible, avant);
  EXPECT_EQ(g.minuterie()->interval(), 500);
}

}  // namespace

namespace {

TEST_F(Majtar, FenetreSansBaseDitLErreur) {
  // The base is taken away before the window exists, so its opening already has to cope without
  // one.
  poste.ctx.bases.reset();
  poste.boites.limiter(5);
  FenetreMajtar f(poste.ctx, 1);
  ASSERT_FALSE(poste.boites.questions().empty());
  EXPECT_TRUE(poste.boites.questions().back().texte.contains(QStringLiteral("La base de facturation n'est pas ouverte.")));
  const auto n = poste.boites.questions().size();
  f.controleur().modele().definirTexte(N("Text8"), QStringLiteral("CS"));
  f.findChild<QPushButton*>(N("Command9"))->click();
  // A read without a base gives exactly one message and leaves the window usable. It must neither
  // stay silent nor repeat the error.
  EXPECT_EQ(poste.boites.questions().size(), n + 1);
}

}  // namespace

namespace {

// The personal tab's deletes: the lowest-listed speciality only; an act of
// ALL only is not a speciality's; in all-specialities mode the speciality
// rows survive.
TEST_F(Majtar, SuppressionsDesTarifsPersonnels) {
  situation("1", "01", "10");
  base().executer(QStringLiteral("delete from saisie_actesE"));
  // The same code K5 exists for the three specialities and for ALL, so each delete below shows
  // exactly which row it took.
  for (const char* s : {"1", "10", "22", "ALL"})
    base().executer(QStringLiteral("insert into saisie_actesE (specialite, acte_saisi, acte, prix_acte) values (?, 'K5', 'K5', 10)"),
                    {N(s)});
  base().executer(QStringLiteral("insert into saisie_actesE (specialite, acte_saisi, acte, prix_acte) values ('ALL', 'TOUS', 'C', 1)"));
  // Joins what is left as "speciality:code", sorted on that text, so one comparison shows both
  // what went and what stayed.
  auto reste = [&] {
    QSqlQuery q = base().executer(QStringLiteral("select specialite || ':' || acte_saisi from saisie_actesE order by 1"));
    QStringList l;
    while (q.next()) l << q.value(0).toString();
    return l.join(u' ');
  };
  auto c = ouvrir(1);
  ModeleMajtar& m = c->modele();
  poste.boites.limiter(20);
  // Each call adds one row to the preselected row 0, as a user's click would.
  c->cliquerListe(1, 1);
  c->cliquerListe(1, 2);
  EXPECT_EQ(c->selection(1), (QList<int>{0, 1, 2}));
  m.definirTexte(N("Text8"), QStringLiteral("k5"));
  m.cliquer(N("Command9"));
  EXPECT_EQ(m.c(N("Text8")).texte, QStringLiteral("K5"));
  poste.boites.repondre(Dialogues::Oui);
  m.cliquer(N("Command8"));
  EXPECT_EQ(reste(), QStringLiteral("10:K5 22:K5 ALL:K5 ALL:TOUS"));
  // The speciality just handled leaves the selection, so the next delete applies to row 1, code
  // 10.
  EXPECT_EQ(c->selection(1), (QList<int>{1, 2}));
  // An act of ALL only, deleted for a speciality: the message, the ALL row kept.
  m.definirTexte(N("Text8"), QStringLiteral("tous"));
  m.cliquer(N("Command9"));
  poste.boites.repondre(Dialogues::Oui);
  m.cliquer(N("Command8"));
  EXPECT_EQ(dernierMessage(), QStringLiteral("Cette Prestation n'existe pas "));
  EXPECT_EQ(reste(), QStringLiteral("10:K5 22:K5 ALL:K5 ALL:TOUS"));
  // Row 1 leaves the selection too, although nothing was deleted for it.
  EXPECT_EQ(c->selection(1), (QList<int>{2}));
  // All specialities: the ALL row goes, the speciality rows stay.
  m.cliquer(N("Check2"));
  m.definirTexte(N("Text8"), QStringLiteral("K5"));
  m.cliquer(N("Command9"));
  poste.boites.repondre(Dialogues::Oui);
  m.cliquer(N("Command8"));
  // Only ALL:K5 has gone. The rows of 10 and 22 carry the same code and have to survive a delete
  // made for all specialities.
  EXPECT_EQ(reste(), QStringLiteral("10:K5 22:K5 ALL:TOUS"));
  // Ten characters at most in the typed code.
  m.definirTexte(N("Text8"), QStringLiteral("ABCDEFGHIJKL"));
  // Twelve letters are given and the first ten kept. The model does the cutting, so the limit also
  // holds for text set by the program.
  EXPECT_EQ(m.c(N("Text8")).texte, QStringLiteral("ABCDEFGHIJ"));
}

}  // namespace
