// test-servers: postgres
// The money windows under QT_QPA_PLATFORM=offscreen on both engines: the
// follow-up of expected insurer payments (filters, the 5000-row limit, the
// manual validation, printing, export, the invoice on a double-click), the
// bank remittance (filters, the marking of exactly the selected rows in one
// transaction, the bank accounts), the receipts statement in francs and the
// act statistics with their day buttons.
#include "velorand_application.h"
#include "../../../transmission/tests/retours_test.h"

#include "common/tests/modal_scripte.h"
#include "../../suivi/tests/touches_test.h"
#include "invoice/fenetres/frmmessage.h"
#include "payments/fenetres_argent/fenetres_argent.h"
#include "payments/suivi/sortie_grille.h"
#include "velorand_testing.h"
#include "velorand_clavier_essai.h"
#include "common/conversions.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace velorand;
using namespace velorand::payments;
using namespace velorand::payments::argent;

namespace {

QApplication& Application() {
  return velorand::testing::ApplicationTests();
}

// Same format as the date cells of the lists, so the two can be compared as text.
QString Jour(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// The grid printing as the list windows call it: each call noted, the file
// mode written as text.
class ImpressionNotee : public suivi::ImpressionGrillesProgramme {
 public:
  using ImpressionGrillesProgramme::ImpressionGrillesProgramme;
  // One call to the printer. marques stays empty when the whole grid is printed; for a printed
  // selection it has one flag per data row, index 0 being row 1.
  struct Appel {
    QString titre;
    suivi::ModeImpression mode;
    qsizetype lignes;
    std::vector<bool> marques;
  };
  std::vector<Appel> appels;

  bool ImprimerGrille(const suivi::GrilleTexte& g, const QString& titre, const QString& soustitre, const QDate& date,
                      const QString& ini, suivi::ModeImpression mode, const QString& fichier) override {
    // Noted before the mode is looked at, so an export to a file counts as a call like a print on
    // paper.
    appels.push_back({titre, mode, g.lignes.size(), {}});
    // File mode goes on to the real implementation, because the tests compare the bytes it writes.
    if (mode == suivi::ModeImpression::Fichier)
      return ImpressionGrillesProgramme::ImprimerGrille(g, titre, soustitre, date, ini, mode, fichier);
    // Success is reported without anything reaching a printer.
    return true;
  }
  bool ImprimerSelectionGrille(const suivi::GrilleTexte& g, const QString& titre, const QDate&, const QString&,
                               suivi::ModeImpression mode, const std::vector<bool>& marques, const QString&) override {
    appels.push_back({titre, mode, g.lignes.size(), marques});
    return true;
  }
};

// Common ground of the money window tests: it adds to the inherited database and context a second
// practitioner, a printer that only notes its calls, and helpers that insert rows and read the
// state back as short strings. Filters are checked by joining one column of the shown rows, so a
// single comparison covers content, number and order.
class FenetresArgent : public transmission::test::AvecRetours {
 protected:
  // Qt needs its application object before the first widget is built, hence the call from the
  // constructor.
  FenetresArgent() { Application(); }
  void SetUp() override {
    // The inherited set-up goes first, as the next lines work on what the base class provides.
    AvecRetours::SetUp();
    impression_ = std::make_unique<ImpressionNotee>(*ctx_);
    visionneuse_ = std::make_unique<suivi::VisionneuseProgramme>(*ctx_);
    // Rows of this second practitioner show which lists are limited to the current one and which
    // are not.
    idps2_ = Praticien(QStringLiteral("11111111"), QStringLiteral("1"), QStringLiteral("99900033334"));
    ctx_->cartes.praticien.idpscourant = idps1_;
    // Set here so that the currency cells read "E" whatever the default is.
    ctx_->parametres.symboleeuro = QStringLiteral("E");
  }

  // One payments row from column = value pairs.
  qint32 Paiement(const QVariantMap& valeurs) {
    // Columns left out of the map are left out of the INSERT too, which is how the tests get a row
    // without a type or without a currency.
    QStringList colonnes, marques;
    QVariantList v;
    for (auto it = valeurs.begin(); it != valeurs.end(); ++it) {
      colonnes << it.key();
      marques << QStringLiteral("?");
      // Dates pass through valeurDate, as they do in the selections, so stored and searched values
      // have the same form on both engines.
      v << (it.value().typeId() == QMetaType::QDate ? bd().valeurDate(it.value().toDate()) : it.value());
    }
    // RETURNING hands back the new key in the same statement on both engines.
    QSqlQuery q = bd().executer(QStringLiteral("INSERT INTO paiements (%1) VALUES (%2) RETURNING identpaiement")
                                    .arg(colonnes.join(u','), marques.join(u',')),
                                v);
    return q.next() ? q.value(0).toInt() : 0;
  }
  qint32 Attendu(qint32 idps, const char* type, qint64 fse, const QVariant& du, const QDate& jour, const char* patient,
                 const char* payeur, const char* devise = "E") {
    // The same day goes into datefds, which the period filter reads, and datevisite, which the
    // list shows. datepaiement is not set, so such a row never enters the remittance or the
    // receipts.
    return Paiement({{"identps", idps}, {"typetierspayant", QString::fromUtf8(type)}, {"nofse", fse}, {"montantdu", du},
                     {"montantpaye", 0.0}, {"montanttotal", 30.0}, {"datefds", jour}, {"datevisite", jour},
                     {"patient", QString::fromUtf8(patient)}, {"payeur", QString::fromUtf8(payeur)},
                     {"devise", QString::fromUtf8(devise)}});
  }
  // "type|du|paye" of one row; "-" when it is gone.
  QString Etat(qint32 id) {
    QSqlQuery q = bd().executer(
        QStringLiteral("SELECT typetierspayant, montantdu, montantpaye FROM paiements WHERE identpaiement = ?"), {id});
    if (!q.next()) return QStringLiteral("-");
    // A validated row reads like "|20.00|20.00", its type being empty; a Null amount reads 0.00.
    return NZChaine(q.value(0)) + u'|' + QString::number(NZDouble(q.value(1)), 'f', 2) + u'|' +
           QString::number(NZDouble(q.value(2)), 'f', 2);
  }
  QString Remises() {
    QSqlQuery q = bd().executer(QStringLiteral("SELECT payeur FROM paiements WHERE remisenbanque = 'R' ORDER BY payeur"));
    QStringList l;
    while (q.next()) l << q.value(0).toString();
    return l.join(u',');
  }
  static QString Colonne(const suivi::ListeSuivi& f, int c) {
    QStringList l;
    // ListeSuivi counts its data rows from 1, whereas the items of gridreb itself start at 0.
    for (int r = 1; r <= f.lignes(); ++r) l << f.cellule(r, c);
    return l.join(u',');
  }
  void Banque(const char* code, const char* guichet, const char* compte) {
    bd().executer(QStringLiteral("INSERT INTO banquemedecin (codebanque, codeguichet, numerodecompte) VALUES (?, ?, ?)"),
                  {QString::fromUtf8(code), QString::fromUtf8(guichet), QString::fromUtf8(compte)});
  }
  QStringList Messages() {
    QStringList l;
    // The questions pile up over the whole test, so a test either compares the full list, counts
    // it or looks at the last one.
    for (const auto& q : boites_.questions()) l << q.texte;
    return l;
  }
  // rows of n payments through one statement (a recursive count on both engines).
  void Nombreux(int n, const QString& insertion) {
    // The recursive table n gives i from 1 to n, and the insertion passed in must read from it.
    // arg() is applied to the first part alone, so a % in the insertion is left as it is.
    bd().executer(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(n) +
                  insertion);
  }

  suivi::ServicesListe services() { return {*impression_, *visionneuse_}; }

  std::unique_ptr<ImpressionNotee> impression_;
  std::unique_ptr<suivi::VisionneuseProgramme> visionneuse_;
  qint32 idps2_ = 0;
};

// ================================================================ ftiers

TEST_P(FenetresArgent, TiersFiltres) {
  // The rows are chosen to differ on one filter each. The two last inserted must never show: one
  // has an empty type, the other none at all. The paid row shares invoice 7 with a true expected
  // payment, so the search by number also proves that the type still counts.
  const qint32 a = Attendu(idps1_, "CPAM", 7, 20.0, QDate(2026, 3, 10), "D'ARC JEANNE", "D'ARC JEANNE");
  Attendu(idps1_, "COMP", 12, 5.5, QDate(2026, 3, 12), "MARTIN PAUL", "MUTUELLE DU NORD", "F");
  Attendu(idps1_, "CPAM", 3, QVariant(), QDate(2026, 4, 1), "DURAND LEA", "DARTOIS");
  Attendu(idps2_, "CPAM", 9, 30.0, QDate(2026, 3, 11), "AUTRE", "AUTRE");
  Attendu(idps1_, "", 7, 20.0, QDate(2026, 3, 10), "PAYE", "PAYE");
  Paiement({{"identps", idps1_}, {"nofse", 8}, {"patient", QStringLiteral("NUL")}});
  suivi::ServicesListe s = services();
  Ftiers f(*ctx_, s);
  f.ouvrir();
  // The default order is by invoice number, and 9 is absent because it belongs to the other
  // practitioner.
  EXPECT_EQ(Colonne(f, 7), QStringLiteral("3,7,12"));
  EXPECT_EQ(f.cellule(3, 1), QStringLiteral("12/03/2026"));
  EXPECT_EQ(QStringList({f.cellule(3, 2), f.cellule(3, 3), f.cellule(3, 4), f.cellule(3, 5), f.cellule(3, 6),
                         f.cellule(3, 8)}),
            QStringList({"F", "5,50", "0,00", "30,00", "COMP", "MARTIN PAUL"}));
  EXPECT_EQ(f.cellule(1, 3), QStringLiteral("0,00"));  // Null due
  // Row 2 holds invoice 7, so the key follows the sorted order and not the order of insertion,
  // where it came first.
  EXPECT_EQ(f.identligne(2), a);
  EXPECT_EQ(f.totr->text(), QStringLiteral("0,00"));

  struct Cas {
    const char* nom;
    std::function<void(Ftiers&)> regler;
    const char* fses;
  };
  // A few cases need a word. "d'Ar" finds D'ARC whatever the case but not DARTOIS, the apostrophe
  // being part of the text. "mut" matches the payer although the patient is MARTIN PAUL. "%" is a
  // plain character to the reader of the pattern, so no name begins with it. 31/02/2009 is no date
  // and leaves the period open, like an empty box.
  const Cas cas[] = {
      {"tous P.S.", [](Ftiers& w) { w.Check3->setChecked(true); }, "3,7,9,12"},
      {"tri décroissant", [](Ftiers& w) { w.Check4->setChecked(true); }, "12,7,3"},
      {"obligatoire", [](Ftiers& w) { w.Check1[0]->setChecked(true); }, "3,7"},
      {"complémentaire", [](Ftiers& w) { w.Check1[1]->setChecked(true); }, "12"},
      {"les deux", [](Ftiers& w) { w.Check1[0]->setChecked(true); w.Check1[1]->setChecked(true); }, "3,7,12"},
      {"numéro 007", [](Ftiers& w) { w.Text1->setText(QStringLiteral("007")); }, "7"},
      {"numéro non numérique", [](Ftiers& w) { w.Text1->setText(QStringLiteral("7a")); }, "3,7,12"},
      {"patient d'Ar", [](Ftiers& w) { w.Text4->setText(QStringLiteral("d'Ar")); }, "7"},
      {"payeur mut", [](Ftiers& w) { w.Text4->setText(QStringLiteral("mut")); }, "12"},
      {"patient %", [](Ftiers& w) { w.Text4->setText(QStringLiteral("%")); }, ""},
      {"depuis le 11/03", [](Ftiers& w) { w.datdeb->setText(QStringLiteral("11/03/2026")); }, "3,12"},
      {"jusqu'au 11/03", [](Ftiers& w) { w.datfin->setText(QStringLiteral("11/03/2026")); }, "7"},
      {"début après fin",
       [](Ftiers& w) {
         // The bounds are not swapped: a start after the end simply matches nothing.
         w.datdeb->setText(QStringLiteral("01/04/2026"));
         w.datfin->setText(QStringLiteral("01/03/2026"));
       },
       ""},
      {"date invalide", [](Ftiers& w) { w.datdeb->setText(QStringLiteral("31/02/2009")); }, "3,7,12"},
  };
  for (const Cas& c : cas) {
    // A new window for each case, so that no filter carries over to the next.
    Ftiers w(*ctx_, s);
    c.regler(w);
    // The setters above do not fill the list by themselves as a click would, so the fill is called
    // by hand.
    w.selection();
    EXPECT_EQ(Colonne(w, 7), QString::fromUtf8(c.fses)) << c.nom;
  }
  // The top row of the keyboard typed without Shift gives digits in "N° FSE".
  Ftiers w(*ctx_, s);
  // "&" sits on the key of the 1 on a French keyboard, and a true digit must pass unchanged: the
  // two give "17".
  for (const char* t : {"&", "7"}) {
    // The key code is 0, so the conversion has to rest on the text of the event.
    QKeyEvent touche(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(t));
    QApplication::sendEvent(w.Text1, &touche);
  }
  EXPECT_EQ(w.Text1->text(), QStringLiteral("17"));
  EXPECT_TRUE(boites_.questions().empty());
}

// The expected payments' date boxes read the French digit row typed without
// Shift as digits before the stepping keys: "=" steps a day like "+".
TEST_P(FenetresArgent, TiersDatesAuClavierFrancais) {
  suivi::ServicesListe s = services();
  Ftiers f(*ctx_, s);
  // Each character is sent as its own key press without Shift, again with no key code.
  const auto taper = [&f](const QString& touches) {
    for (QChar c : touches) {
      QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(f.datdeb, &appui);
    }
  };
  // The keys read 0 1 0 1 2 0 2 6 and the box adds the slashes. The "-" of the digit row is a 6
  // here, not a step back of one day.
  taper(QStringLiteral("à&à&éàé-"));
  EXPECT_EQ(f.datdeb->text(), QStringLiteral("01/01/2026"));
  // The date being complete, "=" now steps forward a day.
  taper(QStringLiteral("="));
  EXPECT_EQ(f.datdeb->text(), QStringLiteral("02/01/2026"));
  // "n" goes back one month, across the new year in this case: 02/01/2026 becomes 02/12/2025.
  taper(QStringLiteral("n"));
  EXPECT_EQ(f.datdeb->text(), QStringLiteral("02/12/2025"));
}

TEST_P(FenetresArgent, TiersLimiteDeCinqMilleLignes) {
  // Invoice numbers run from 1 to 6000, each with 1.25 due, so both the last row shown and the
  // total can be foretold.
  Nombreux(6000, QStringLiteral("INSERT INTO paiements (identps, typetierspayant, nofse, montantdu, devise) "
                                "SELECT %1, 'CPAM', i, 1.25, 'E' FROM n").arg(idps1_));
  suivi::ServicesListe s = services();
  Ftiers f(*ctx_, s);
  f.ouvrir();
  EXPECT_EQ(f.lignes(), 5000);
  // With the order by invoice number, the row shown last is number 5000: the cut falls at the end
  // of the order.
  EXPECT_EQ(f.cellule(5000, 7), QStringLiteral("5000"));
  EXPECT_EQ(Messages(), QStringList{"Attention le nombre de données à afficher est trop important\r\n"
                                    "Seules les 5000 premières lignes sont affichées"});
  f.Command3->click();  // "Tout &Marquer"
  // 5000 x 1.25 = 6250: the rows beyond the limit are not marked. All 6000 would give 7500.
  EXPECT_EQ(f.totr->text(), QStringLiteral("6250,00"));
  // Exactly 5000 rows still says so; 4999 does not.
  bd().executer(QStringLiteral("DELETE FROM paiements WHERE nofse > 5000"));
  f.selection();
  // One message from the opening and one from this fill, at exactly the limit.
  EXPECT_EQ(boites_.questions().size(), 2u);
  bd().executer(QStringLiteral("DELETE FROM paiements WHERE nofse = 5000"));
  f.selection();
  EXPECT_EQ(f.lignes(), 4999);
  // The count has not moved, so 4999 rows raise no message.
  EXPECT_EQ(boites_.questions().size(), 2u);
}

TEST_P(FenetresArgent, TiersValidationManuelleDesLignesMarquees) {
  // A payment with no amount due, to follow what the validation writes in place of the Null.
  const qint32 nul = Attendu(idps1_, "CPAM", 3, QVariant(), QDate(2026, 4, 1), "DURAND", "DURAND");
  const qint32 a = Attendu(idps1_, "CPAM", 7, 20.0, QDate(2026, 3, 10), "MARTIN", "MARTIN");
  const qint32 b = Attendu(idps1_, "COMP", 12, 5.5, QDate(2026, 3, 12), "PETIT", "MUTUELLE");
  // An expected payment of the other practitioner, which must come through both validations
  // untouched.
  const qint32 autre = Attendu(idps2_, "COMP", 13, 8.0, QDate(2026, 3, 12), "AUTRE", "AUTRE");
  suivi::ServicesListe s = services();
  Ftiers f(*ctx_, s);
  f.ouvrir();
  ASSERT_EQ(Colonne(f, 7), QStringLiteral("3,7,12"));
  // A click in column 1 and one on the mark in column 0 toggle a row alike.
  f.clic(1, 1);
  f.clic(3, 0);
  // The first marked row has nothing due and adds zero, which leaves the 5,50 of the third.
  EXPECT_EQ(f.totr->text(), QStringLiteral("5,50"));
  // The marked row disappears between the reading of the list and the validation, which must pass
  // over it and still treat the other one.
  bd().executer(QStringLiteral("DELETE FROM paiements WHERE identpaiement = ?"), {b});  // gone meanwhile
  f.Command4->click();
  // The type is emptied and the Null due is recorded as a payment of 0.
  EXPECT_EQ(Etat(nul), QStringLiteral("|0.00|0.00"));
  EXPECT_EQ(Etat(a), QStringLiteral("CPAM|20.00|0.00"));
  EXPECT_EQ(Etat(b), QStringLiteral("-"));
  EXPECT_EQ(Etat(autre), QStringLiteral("COMP|8.00|0.00"));
  // The list was filled again after the validation: the validated row has left it, and so has the
  // deleted one.
  EXPECT_EQ(Colonne(f, 7), QStringLiteral("7"));
  EXPECT_EQ(f.totr->text(), QStringLiteral("0,00"));
  // The same validation called directly, on the one row left: its 20.00 due becomes 20.00 paid.
  f.fttoutm();
  f.ftiersvalret();
  EXPECT_EQ(Etat(a), QStringLiteral("|20.00|20.00"));
  EXPECT_EQ(f.lignes(), 0);
  EXPECT_TRUE(boites_.questions().empty());
}

TEST_P(FenetresArgent, TiersImpressionExportEtFacture) {
  // Invoice fse7_ is the one the double-click opens. The second payment has number 0, so it sorts
  // first and fse7_ is on row 2.
  Attendu(idps1_, "CPAM", fse7_, 20.0, QDate(2026, 3, 10), "D'ARC JEANNE", "D'ARC JEANNE");
  Attendu(idps1_, "COMP", 0, 5.5, QDate(2026, 3, 12), "MARTIN PAUL", "MUTUELLE", "F");
  suivi::ServicesListe s = services();
  Ftiers f(*ctx_, s);
  f.ouvrir();
  ASSERT_EQ(f.lignes(), 2);
  f.clic(2, 1);
  // Command6 prints the whole list and Command5 the selection; both receive the two rows, and only
  // the second call carries marks.
  f.Command6->click();
  f.Command5->click();
  ASSERT_EQ(impression_->appels.size(), 2u);
  for (const auto& a : impression_->appels) {
    EXPECT_EQ(a.titre, QStringLiteral("Suivi des Tiers payants à recevoir"));
    EXPECT_EQ(a.mode, suivi::ModeImpression::Imprimante);
    EXPECT_EQ(a.lignes, 2);
  }
  // Row 1 is unmarked and row 2 marked, the flags being in the order of the rows.
  EXPECT_EQ(impression_->appels[1].marques, (std::vector<bool>{false, true}));

  // The export replaces the file; an empty list exports its headings.
  const QString chemin = Racine() + QStringLiteral("/suivitiers.txt");
  {
    QFile ancien(chemin);
    ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
    // Longer than the export to come, so that writing over the start of the file without emptying
    // it would leave a visible tail.
    ancien.write("ancien contenu plus long que le nouveau ..................................................\r\n");
  }
  f.Command7->click();
  const QString date = Jour(QDate::currentDate());
  // Lines are joined and also ended by CR LF, and compared as bytes in the ANSI encoding, which
  // catches a wrong encoding of the accents.
  auto attendu = [&](const QStringList& lignes) { return versAnsi(lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")); };
  auto lu = [&] {
    QFile fi(chemin);
    return fi.open(QIODevice::ReadOnly) ? fi.readAll() : QByteArray();
  };
  // The title is padded to 70 characters before the page number.
  const QString ligneTitre = date + QString(8, u' ') + QStringLiteral("Suivi des Tiers payants à recevoir").leftJustified(70) +
                        QStringLiteral("     Page : 1");
  // Every heading keeps its trailing blanks and is followed by one space, which gives the column
  // widths used by the data lines below.
  const QString entetes = QStringLiteral("Sel Date       F/E Mont. dû Mont. payé Mont. total TP   N° FSE Patient       ");
  // Numbers are set to the right of their column and text to the left; the empty mark cell
  // accounts for the blanks at the start of each line.
  EXPECT_EQ(lu(), attendu({ligneTitre, entetes,
                           QStringLiteral("    12/03/2026 F       5,50       0,00       30,00 COMP      0 MARTIN PAUL   "),
                           QStringLiteral("    10/03/2026 E      20,00       0,00       30,00 CPAM %1 D'ARC JEANNE  ")
                               .arg(QString::number(fse7_), 6)}));
  // No payment has this number, so the list is empty. Its export still replaces the file, with the
  // title and the headings alone.
  f.Text1->setText(QStringLiteral("999999"));
  f.selection();
  f.ftexplis();
  EXPECT_EQ(lu(), attendu({ligneTitre, entetes}));
  EXPECT_TRUE(boites_.questions().empty());

  // A double-click shows the row's stored invoice; a row without invoice number nothing.
  f.Text1->clear();
  f.selection();
  QString titre;
  // Prepared before the double-click, because a modal dialog holds the test until it is closed:
  // the script reads its title, then closes it.
  test::jouerModal({[&](QWidget* w) {
    titre = w->windowTitle();
    w->close();
  }});
  f.doubleClic(2);
  EXPECT_EQ(titre, QStringLiteral("   Actes de la facture  %1").arg(fse7_));
  // The double-click also moves the current cell to column 7, the one with the invoice number.
  EXPECT_EQ(f.gridreb->currentColumn(), 7);
  // Emptied so that the title read from the first dialog cannot pass for one from the second.
  titre.clear();
  f.doubleClic(1);
  // Gives a dialog opened with a delay the chance to appear before its absence is checked.
  QApplication::processEvents();
  EXPECT_TRUE(titre.isEmpty());
}

// ================================================================ selreb

class Remise : public FenetresArgent {
 protected:
  // By default the window lists unremitted cheques in euros of the current year, SP and HP
  // together: P1, P2 and P9. Each of the others fails on one point: P3 is cash, P4 in francs, P5
  // already remitted, P7 dated last year, P8 paid by card, and P6 an insurer payment with an empty
  // hp. P9 belongs to the other practitioner and is listed all the same, since the remittance
  // takes the payments of all of them.
  void SetUp() override {
    FenetresArgent::SetUp();
    Banque("30004", "00001", "12345678901");
    Banque("10107", "00200", "00011122233");
    const QDate j = QDate::currentDate();
    // payeur, mode, devise, hp, date, remis, amount
    Ligne("P1", "6", "E", "0", j, "", 10.0);
    Ligne("P2", "6", "E", "1", j, "", 20.5);
    Ligne("P3", "0", "E", "0", j, "", 5.0);
    Ligne("P4", "6", "F", "0", j, "", 100.0);
    Ligne("P5", "6", "E", "0", j, "R", 7.0);
    Ligne("P6", "6", "E", "", j, "", 30.0, "CPAM");
    Ligne("P7", "6", "E", "0", QDate(j.year() - 1, 12, 31), "", 1.0);
    Ligne("P8", "1", "E", "1", j, "", 7.0);
    Ligne("P9", "6", "E", "0", j, "", 2.25, "", idps2_);
  }
  void Ligne(const char* payeur, const char* mode, const char* devise, const char* hp, const QDate& jour,
             const char* remis, double montant, const char* type = "", qint32 idps = 0) {
    // idps 0 stands for the first practitioner, because a default argument cannot name a member
    // such as idps1_.
    Paiement({{"identps", idps ? idps : idps1_}, {"payeur", QString::fromUtf8(payeur)},
              {"banquepayeur", QStringLiteral("BNP")}, {"modereglement", QString::fromUtf8(mode)},
              {"devise", QString::fromUtf8(devise)}, {"hp", QString::fromUtf8(hp)}, {"datepaiement", jour},
              {"remisenbanque", QString::fromUtf8(remis)}, {"montantpaye", montant},
              {"typetierspayant", QString::fromUtf8(type)}});
  }
  // An expected payment of fse7_ and an act, both today.
  void DuJour() {
    const QDate j = QDate::currentDate();
    Attendu(idps1_, "CPAM", fse7_, 20.0, j, "MARTIN PAUL", "MARTIN PAUL");
    bd().executer(QStringLiteral("INSERT INTO actes (nofse, DateFSE, IdPS, prixacte, monnaie, Prestation, patient) "
                                 "VALUES (41, ?, ?, 23, 'E', 'C', 'MARTIN PAUL')"),
                  {bd().valeurDate(j), idps1_});
  }
  // The four money windows, each open on its first list.
  struct Quatre {
    // The windows are declared in the order in which the tests unpack them with a structured
    // binding; moving a member would give a name to the wrong window.
    Quatre(ContexteApplication& ctx, suivi::ServicesListe& s)
        : tiers(ctx, s), remise(ctx, s), actes(ctx, s), recettes(ctx, s) {
      tiers.ouvrir();
      remise.show();
      // An ASSERT returns from its function, which a constructor does not allow, so the check is
      // an EXPECT.
      EXPECT_TRUE(remise.charger());
      actes.ouvrir();
      recettes.ouvrir();
    }
    Ftiers tiers;
    Selreb remise;
    FStatActes actes;
    FEtatRecettes recettes;
  };
};

TEST_P(Remise, FiltresCommeTable) {
  suivi::ServicesListe s = services();
  Selreb f(*ctx_, s);
  // charger sets the default dates, reads the bank accounts and fills the list, so nothing needs
  // to be called before the first comparison.
  ASSERT_TRUE(f.charger());
  EXPECT_EQ(f.datdeb->text(), QStringLiteral("01/01/%1").arg(QDate::currentDate().year()));
  EXPECT_EQ(f.Label7->text(), QStringLiteral("Euros"));
  EXPECT_EQ(Colonne(f, 1), QStringLiteral("P1,P2,P9"));
  // Row 2 is P2: its amount takes the decimal comma, and the HP flag is shown as stored.
  EXPECT_EQ(QStringList({f.cellule(2, 2), f.cellule(2, 3), f.cellule(2, 4), f.cellule(2, 5), f.cellule(2, 6)}),
            QStringList({"BNP", "20,50", "E", Jour(QDate::currentDate()), "1"}));

  struct Cas {
    const char* nom;
    std::function<void(Selreb&)> regler;
    const char* payeurs;
  };
  // With the cheque box cleared no mode is ticked, which means every mode: P3 and P8 join, while
  // P6 stays out because of its empty hp. Neither SP nor HP gives the same list as both. An
  // unreadable start date falls back to 01/01/1900 and brings in P7, just as 01/01/1990 does. An
  // end set to yesterday leaves nothing, today's rows being after it and P7 before the start.
  const Cas cas[] = {
      {"aucun mode", [](Selreb& w) { w.Check1[1]->setChecked(false); }, "P1,P2,P3,P8,P9"},
      {"espèces et carte",
       [](Selreb& w) {
         w.Check1[1]->setChecked(false);
         w.Check1[0]->setChecked(true);
         w.Check1[2]->setChecked(true);
       },
       "P3,P8"},
      {"SP seul", [](Selreb& w) { w.SPHP[1]->setChecked(false); }, "P1,P9"},
      {"HP seul", [](Selreb& w) { w.SPHP[0]->setChecked(false); }, "P2"},
      {"ni SP ni HP",
       [](Selreb& w) {
         w.SPHP[0]->setChecked(false);
         w.SPHP[1]->setChecked(false);
       },
       "P1,P2,P9"},
      {"avec les remises", [](Selreb& w) { w.Check2->setChecked(true); }, "P1,P2,P5,P9"},
      {"depuis 1990", [](Selreb& w) { w.datdeb->setText(QStringLiteral("01/01/1990")); }, "P1,P2,P7,P9"},
      {"début invalide", [](Selreb& w) { w.datdeb->setText(QStringLiteral("xx")); }, "P1,P2,P7,P9"},
      {"fin hier", [](Selreb& w) { w.datfin->setText(Jour(QDate::currentDate().addDays(-1))); }, ""},
  };
  for (const Cas& c : cas) {
    Selreb w(*ctx_, s);
    // Loaded before the criterion is set, since loading writes its own dates into the boxes.
    ASSERT_TRUE(w.charger());
    c.regler(w);
    // setChecked does not emit clicked, so the fill has to be asked for here; the real click
    // further down refills by itself.
    w.selection();
    EXPECT_EQ(Colonne(w, 1), QString::fromUtf8(c.payeurs)) << c.nom;
  }
  // A click on a criterion fills again at once.
  f.Check2->click();
  EXPECT_EQ(Colonne(f, 1), QStringLiteral("P1,P2,P5,P9"));
  EXPECT_EQ(f.cellule(3, 7), QStringLiteral("R"));
}

TEST_P(Remise, ValiderMarqueExactementLaSelection) {
  suivi::ServicesListe s = services();
  Selreb f(*ctx_, s);
  ASSERT_TRUE(f.charger());
  ASSERT_EQ(Colonne(f, 1), QStringLiteral("P1,P2,P9"));
  // P1 and P9, 10.00 and 2.25, with P2 left between them to show that rows in the middle are not
  // taken along.
  f.clic(1, 1);
  f.clic(3, 1);
  EXPECT_EQ(f.totr->text(), QStringLiteral("12,25"));
  // Refusing the confirmation writes nothing and clears the marks. P5 is remitted from the start
  // by the set-up, so it is in every result.
  boites_.repondre(Dialogues::Non);
  f.Command5->click();
  EXPECT_EQ(Remises(), QStringLiteral("P5"));
  EXPECT_EQ(f.totr->text(), QStringLiteral("0,00"));
  EXPECT_FALSE(f.marques().marquee(1));

  // The answer is yes, but with no row marked the window ends on a message instead of a
  // remittance.
  boites_.repondre(Dialogues::Oui);
  f.Command5->click();  // nothing selected
  EXPECT_EQ(boites_.questions().back().texte,
            QStringLiteral("Aucune remise effectuée : sélectionner les règlements à remettre en banque"));
  EXPECT_EQ(Remises(), QStringLiteral("P5"));

  // The same two rows as before, this time confirmed.
  f.clic(1, 1);
  f.clic(3, 0);
  boites_.repondre(Dialogues::Oui);
  f.Command5->click();
  EXPECT_EQ(boites_.questions().back().texte,
            QStringLiteral("Voulez-vous marquer les remises effectuées (Remise définitive)"));
  EXPECT_EQ(Remises(), QStringLiteral("P1,P5,P9"));
  // The list was read again after the remittance, which leaves the one cheque not yet remitted.
  EXPECT_EQ(Colonne(f, 1), QStringLiteral("P2"));

  // Already remitted rows can be marked again; "&Tout marquer" selects all.
  f.Check2->click();
  f.Command6->click();
  // 10.00 + 20.50 + 7.00 + 2.25: P5 is marked with the rest although it was remitted earlier.
  EXPECT_EQ(f.totr->text(), QStringLiteral("39,75"));
  boites_.repondre(Dialogues::Oui);
  f.Command5->click();
  EXPECT_EQ(Remises(), QStringLiteral("P1,P2,P5,P9"));
}

// A cheque saved without a currency is in euros: listed with them, remitted with them.
TEST_P(Remise, ChequeSansDeviseEnEuros) {
  // The empty QVariant is stored as Null, and hp is '0' so that the currency is the only thing out
  // of the ordinary.
  Paiement({{"identps", idps1_}, {"payeur", QStringLiteral("SANS DEVISE")}, {"banquepayeur", QStringLiteral("BNP")},
            {"modereglement", QStringLiteral("6")}, {"devise", QVariant()}, {"hp", QStringLiteral("0")},
            {"datepaiement", QDate::currentDate()}, {"montantpaye", 12.0}});
  suivi::ServicesListe s = services();
  Selreb f(*ctx_, s);
  ASSERT_TRUE(f.charger());
  // Inserted last, it comes last, as the list is ordered by identpaiement.
  ASSERT_EQ(Colonne(f, 1), QStringLiteral("P1,P2,P9,SANS DEVISE"));
  // The cell shows the euro sign even though the column is Null.
  EXPECT_EQ(f.cellule(4, 4), QStringLiteral("E"));
  f.clic(4, 0);
  EXPECT_EQ(f.totr->text(), QStringLiteral("12,00"));
  boites_.repondre(Dialogues::Oui);
  f.Command5->click();
  EXPECT_EQ(Remises(), QStringLiteral("P5,SANS DEVISE"));
  // Never among the francs.
  Selreb francs(*ctx_, s);
  ASSERT_TRUE(francs.charger());
  // The cheque has just been remitted. Without this box it would be hidden for that reason, and
  // its absence would say nothing about the currency.
  francs.Check2->setChecked(true);
  francs.Option1[0]->setChecked(true);
  francs.selection();
  EXPECT_EQ(Colonne(francs, 1), QStringLiteral("P4"));
}

TEST_P(Remise, UnePanneAuMilieuNeMarqueRien) {
  // Inserted after the others, this row is updated last, so P1, P2 and P9 have already been marked
  // when the failure comes.
  Ligne("PANNE", "6", "E", "0", QDate::currentDate(), "", 3.0);
  // The failing trigger is written for each engine: SQLite raises the error in the trigger itself,
  // PostgreSQL needs a function for it.
  if (GetParam() == data::Moteur::SQLite) {
    bd().executer(QStringLiteral("CREATE TEMP TRIGGER panne BEFORE UPDATE ON paiements WHEN NEW.payeur = 'PANNE' "
                                 "BEGIN SELECT RAISE(ABORT, 'panne simulée'); END"));
  } else {
    bd().executer(QStringLiteral("CREATE FUNCTION panne() RETURNS trigger AS $$ BEGIN IF NEW.payeur = 'PANNE' THEN "
                                 "RAISE EXCEPTION 'panne simulée'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
    bd().executer(QStringLiteral("CREATE TRIGGER panne BEFORE UPDATE ON paiements FOR EACH ROW EXECUTE FUNCTION panne()"));
  }
  suivi::ServicesListe s = services();
  Selreb f(*ctx_, s);
  ASSERT_TRUE(f.charger());
  ASSERT_EQ(Colonne(f, 1), QStringLiteral("P1,P2,P9,PANNE"));
  // Marks all four rows, PANNE included.
  f.toutSelectionner();
  boites_.repondre(Dialogues::Oui);
  f.Command5->click();
  // P1, P2 and P9 had been updated before the error and are back to unremitted; P5 comes from the
  // set-up.
  EXPECT_EQ(Remises(), QStringLiteral("P5"));
  // At least the confirmation and the error message.
  ASSERT_GE(boites_.questions().size(), 2u);
  // The refusal told in French, the trigger's own text for the event log only.
  EXPECT_TRUE(boites_.questions().back().texte.contains(QStringLiteral("refuse l'opération : vérifiez la saisie")))
      << boites_.questions().back().texte.toStdString();
  EXPECT_FALSE(boites_.questions().back().texte.contains(QStringLiteral("panne simulée")))
      << boites_.questions().back().texte.toStdString();
  // The list and its marks stay for another try.
  EXPECT_TRUE(f.marques().marquee(1));
}

// The four money windows show an unmarked row with a plain red block and a
// marked one with a green block, 56 x 28 pixels both.
TEST_P(Remise, UneLigneNonMarqueeEstUnBlocRouge) {
  const QDate j = QDate::currentDate();
  // The act and the expected payment below give the statistics and the follow-up a row for today;
  // the set-up already provides those of the remittance and the receipts.
  bd().executer(QStringLiteral("INSERT INTO actes (nofse, DateFSE, IdPS, prixacte, monnaie, coefficient, quantite, "
                               "diviseur, Prestation, patient) VALUES (41, ?, ?, 23, 'E', 1, 1, 1, 'C', 'MARTIN')"),
                {bd().valeurDate(j), idps1_});
  Attendu(idps1_, "CPAM", 7, 20.0, j, "D'ARC JEANNE", "D'ARC JEANNE");
  suivi::ServicesListe s = services();
  Selreb remise(*ctx_, s);
  ASSERT_TRUE(remise.charger());
  FEtatRecettes recettes(*ctx_, s);
  recettes.ouvrir();
  FStatActes statistiques(*ctx_, s);
  statistiques.ouvrir();
  Ftiers tiers(*ctx_, s);
  tiers.ouvrir();
  // The type of the list is spelled out because the four addresses have different types, from
  // which none could be deduced.
  for (suivi::ListeSuivi* f : std::initializer_list<suivi::ListeSuivi*>{&remise, &recettes, &statistiques, &tiers}) {
    SCOPED_TRACE(f->objectName().toStdString());
    ASSERT_GE(f->lignes(), 1);
    // Describes the mark of the first data row as "state widthxheight colour". The state kept in
    // the item is 2 for an unmarked row and 1 for a marked one, and the colour is read from the
    // corner pixel.
    const auto marque = [f] {
      const QTableWidgetItem* i = f->gridreb->item(0, 0);
      const QImage image = i->data(Qt::DecorationRole).value<QPixmap>().toImage();
      return QStringLiteral("%1 %2x%3 %4")
          .arg(i->data(Qt::UserRole).toInt())
          .arg(image.width())
          .arg(image.height())
          .arg(image.pixelColor(0, 0).name());
    };
    EXPECT_EQ(marque(), QStringLiteral("2 56x28 #ff0000"));
    f->clic(1, 1);
    EXPECT_EQ(marque(), QStringLiteral("1 56x28 #00a000"));
    // A second click on the same row brings back the first state, picture included.
    f->clic(1, 1);
    EXPECT_EQ(marque(), QStringLiteral("2 56x28 #ff0000"));
  }
}

// The columns follow the window's width: the grid width (the window's, at
// least the window's minimum, less its margin) divided by each column's
// divisor, in twips; checked on a wide and on a narrow window.
TEST_P(Remise, LesColonnesSuiventLaLargeur) {
  suivi::ServicesListe s = services();
  Selreb remise(*ctx_, s);
  FEtatRecettes recettes(*ctx_, s);
  FStatActes statistiques(*ctx_, s);
  Ftiers tiers(*ctx_, s);
  // minimum and marge are in twips, at 15 to the pixel, and there is one divisor per column, from
  // the left.
  struct Cas {
    suivi::ListeSuivi* f;
    int minimum, marge;
    std::vector<double> diviseurs;
  } cas[] = {
      {&remise, 7455, 250, {22.5, 3.7, 4.5, 6.8, 19.4, 6.8, 19.4, 13.6}},
      {&recettes, 7300, 180, {22.6, 3.7, 4.5, 8.1, 6.8, 17, 6.8, 17}},
      {&statistiques, 7200, 210, {22.5, 8.5, 8.5, 6.8, 17, 6.8, 17, 22.6, 22.6, 4.9}},
      {&tiers, 6735, 180, {27.5, 7.7, 24.5, 8.1, 8.1, 8.1, 10.5, 9, 5}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.f->objectName().toStdString());
    c.f->show();
    // The wide case follows the window; the narrow one falls under the minimum, which then
    // replaces the window's width.
    for (const int largeur : {900, 300}) {
      c.f->resize(largeur, 500);
      // The width is read back from the window, which may not have taken the one asked for. For
      // the remittance at 900 pixels: 900 x 15 = 13500, less 250 is 13250; divided by 22.5 it
      // gives 589 twips, or 39 pixels. At 300 pixels, 4500 is below 7455, so 7205 / 22.5 gives 320
      // twips, or 21 pixels. Both roundings count, to the twip and then to the pixel.
      const int grille = std::max(c.f->width() * 15, c.minimum) - c.marge;
      for (size_t k = 0; k < c.diviseurs.size(); ++k)
        EXPECT_EQ(c.f->gridreb->columnWidth(static_cast<int>(k)),
                  std::lround(std::lround(grille / c.diviseurs[k]) / 15.0))
            << largeur << " colonne " << k;
    }
    c.f->close();
  }
}

TEST_P(Remise, ComptesEtOuvertureDepuisLeMenu) {
  suivi::ServicesListe s = services();
  Selreb f(*ctx_, s);
  ASSERT_TRUE(f.charger());
  EXPECT_EQ(f.Text1->text(), QStringLiteral("30004/00001/12345678901"));
  // "<" on the first account stays there, and ">" on the last one below does too: the accounts do
  // not go round.
  f.Command1->click();
  EXPECT_EQ(f.Text1->text(), QStringLiteral("30004/00001/12345678901"));
  f.Command2->click();
  EXPECT_EQ(f.Text1->text(), QStringLiteral("10107/00200/00011122233"));
  f.Command2->click();
  EXPECT_EQ(f.Text1->text(), QStringLiteral("10107/00200/00011122233"));

  OuvrirRemiseEnBanque(*ctx_);
  // The menu command returns nothing, so its window is looked for by name. Only visible ones
  // count, since the Selreb built above was never shown.
  auto ouvertes = [] {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == u"selreb" && w->isVisible()) ++n;
    return n;
  };
  EXPECT_EQ(ouvertes(), 1);
  // A second call finds the window already open and must not add another.
  OuvrirRemiseEnBanque(*ctx_);
  EXPECT_EQ(ouvertes(), 1);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == u"selreb") w->close();
  // Carries out any deletion put off by the closing at once, as no event loop runs here to do it;
  // the next count then starts clean.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  const QString sansBanque = QStringLiteral(
      "Aucune banque n'est paramétrée pour la remise.\r\nUtiliser le menu paramétrage des tables pour en définir une.");
  // Without an account the menu shows the message and opens nothing.
  bd().executer(QStringLiteral("DELETE FROM banquemedecin"));
  OuvrirRemiseEnBanque(*ctx_);
  EXPECT_EQ(ouvertes(), 0);
  EXPECT_EQ(Messages(), QStringList{sansBanque});
  Selreb g(*ctx_, s);
  // Loading a window directly makes the same check and shows the message itself, hence the second
  // copy in the list.
  EXPECT_FALSE(g.charger());
  EXPECT_EQ(g.lignes(), 0);
  EXPECT_EQ(Messages(), QStringList({sansBanque, sansBanque}));
}

// ================================================================ FETATRECETTES

TEST_P(FenetresArgent, RecettesEnFrancsEtJours) {
  const QDate j = QDate::currentDate();
  // Amounts, currencies and days vary so that each list can be recognised by its payers alone.
  auto recette = [&](const char* payeur, const QDate& jour, double montant, const char* devise, const char* hp,
                     qint32 idps) {
    Paiement({{"identps", idps}, {"payeur", QString::fromUtf8(payeur)}, {"datepaiement", jour},
              {"montantpaye", montant}, {"devise", QString::fromUtf8(devise)}, {"hp", QString::fromUtf8(hp)}});
  };
  recette("FRANCS", j, 100.0, "F", "0", idps1_);
  recette("EUROS", j, 10.0, "E", "1", idps1_);
  recette("AUTRE PS", j, 50.0, "E", "0", idps2_);
  recette("MARS", QDate(2024, 3, 15), 1.0, "E", "0", idps1_);
  recette("JANVIER", QDate(2024, 1, 1), 2.0, "E", "0", idps1_);
  recette("SAINT-SYLVESTRE", QDate(j.year(), 12, 31), 3.0, "E", "0", idps1_);
  suivi::ServicesListe s = services();
  FEtatRecettes f(*ctx_, s);
  f.ouvrir();
  EXPECT_EQ(f.Text1->text(), Jour(j));
  // The payment of the other practitioner is missing: unlike the remittance, the receipts are
  // limited to the current one.
  EXPECT_EQ(Colonne(f, 1), QStringLiteral("FRANCS,EUROS"));
  // The HP flag "0" gives an empty cell and "1" a cross.
  EXPECT_EQ(Colonne(f, 6), QStringLiteral(",X"));
  EXPECT_EQ(Colonne(f, 4), QStringLiteral("F,E"));
  f.clic(1, 1);
  EXPECT_EQ(f.totr->text(), QStringLiteral("100,00"));
  f.clic(2, 1);
  // The second row adds its 10,00 E as 65,60 to the 100,00 of the first.
  EXPECT_EQ(f.totr->text(), QStringLiteral("165,60"));  // 10 x 6.55957 to the cent

  const QString an = QString::number(j.year());
  const QString apresAn = QString::number(j.year() + 1);
  // (box before, button or -1 for typing only, box after, payers shown)
  const QList<std::tuple<QString, int, QString, QString>> cas{
      {"15/03/2024", -1, "15/03/2024", "MARS"},
      {"15/03/2024", 2, "01/01/2024", "JANVIER"},
      {"01/01/2024", 0, "31/12/2023", ""},
      {"31/12/2023", 1, "01/01/2024", "JANVIER"},
      {"01/01/2024", 3, Jour(j), "FRANCS,EUROS"},
      {"31/12/" + an, -1, "31/12/" + an, "SAINT-SYLVESTRE"},
      {"31/12/" + an, 1, "01/01/" + apresAn, "SAINT-SYLVESTRE"},  // a year to come: the list stays
      {"31/12/1995", -1, "31/12/1995", "SAINT-SYLVESTRE"},
      {"01/01/1996", -1, "01/01/1996", ""},
      {"15/06/1990", 0, "15/06/1990", ""},  // the buttons do nothing
      {"pas une date", 3, "pas une date", ""},
  };
  // The cases share one window and build on each other. 1 January of next year and 31/12/1995 are
  // refused as days, so the list of 31 December stays under them. 01/01/1996 is accepted and has
  // no payment, which empties it. After that, 15/06/1990 and "pas une date" change neither the box
  // nor the list.
  for (const auto& [avant, bouton, apres, payeurs] : cas) {
    // Setting the text is enough to refill the list when the date is accepted, as if it had been
    // typed.
    f.Text1->setText(avant);
    if (bouton >= 0) f.Command1[bouton]->click();
    EXPECT_EQ(f.Text1->text(), apres) << avant.toStdString() << " " << bouton;
    EXPECT_EQ(Colonne(f, 1), payeurs) << avant.toStdString() << " " << bouton;
    // The rows marked before the loop went with the first refill, and no new mark is set, so the
    // total stays at zero.
    EXPECT_EQ(f.totr->text(), QStringLiteral("0,00"));
  }
  // The placement is read, never written.
  f.close();
  // Read back from the local settings file after the closing: no width has been written there.
  EXPECT_TRUE(LireTexte(ctx_->fichierinilocal, "etatrecettes", "width").isEmpty());
}

// The window takes the care sheet's colours once its form is loaded, not before.
TEST_P(FenetresArgent, RecettesAuxCouleursDeLaFeuille) {
  suivi::ServicesListe s = services();
  // The colour is set in both passes, so only the loaded flag can make the difference.
  for (const bool charge : {false, true}) {
    ctx_->feuille.formsoin.formsoincharge = charge;
    // The low byte is the red: 0x99 red, 0x66 green and 0x33 blue, which is the QColor compared
    // below.
    ctx_->feuille.formsoin.param.couleurpl = 0x00336699;  // 0xBBGGRR
    FEtatRecettes f(*ctx_, s);
    f.show();
    const QColor fond = f.palette().color(QPalette::Window);
    // One comparison for both passes: the background must match when the form is loaded and must
    // differ when it is not.
    EXPECT_EQ(fond == QColor(0x99, 0x66, 0x33), charge);
    if (charge) {
      // The grid and the day box keep their white background on the coloured window.
      EXPECT_EQ(f.gridreb->palette().color(QPalette::Base), QColor(Qt::white));
      EXPECT_EQ(f.Text1->palette().color(QPalette::Base), QColor(Qt::white));
    }
    f.close();
  }
}

// ================================================================ fstatactes

// The day box of the statistics (and of the receipts) is a date box.
TEST_P(FenetresArgent, StatistiquesLeJourSeTapeCommeUneDate) {
  suivi::ServicesListe s = services();
  FStatActes f(*ctx_, s);
  f.ouvrir();
  // Puts a text in the box, then sends the keys one by one and returns what the box holds. An
  // empty first text starts a new date.
  const auto taper = [&f](const QString& avant, const QString& touches) {
    f.Text1->setText(avant);
    for (QChar c : touches) {
      QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(f.Text1, &appui);
    }
    return f.Text1->text();
  };
  // Eight digits are enough, the box adding the slashes.
  EXPECT_EQ(taper(QString(), QStringLiteral("15062024")), QStringLiteral("15/06/2024"));
  // On a complete date "+" steps a day and "n" goes back a month.
  EXPECT_EQ(taper(QStringLiteral("15/06/2024"), QStringLiteral("+")), QStringLiteral("16/06/2024"));
  EXPECT_EQ(taper(QStringLiteral("15/06/2024"), QStringLiteral("n")), QStringLiteral("15/05/2024"));
  // The digit row without Shift, where "'" is the 4. Slashes typed by the user are not doubled by
  // those of the box.
  EXPECT_EQ(taper(QString(), QStringLiteral("&é/&é/éàé'")), QStringLiteral("12/12/2024"));
  f.close();
}

TEST_P(FenetresArgent, StatistiquesActesEtExport) {
  const QDate j = QDate::currentDate();
  // Every act gets a coefficient of 1.5, a quantity of 1 and a divisor of 2, which the export must
  // show as "1,5", "1" and "2".
  auto acte = [&](qint64 fse, const char* code, double prix, const char* monnaie, const QDate& jour, qint32 idps,
                  const char* patient) {
    bd().executer(QStringLiteral("INSERT INTO actes (nofse, DateFSE, IdPS, prixacte, monnaie, coefficient, quantite, "
                                 "diviseur, Prestation, patient) VALUES (?, ?, ?, ?, ?, 1.5, 1, 2, ?, ?)"),
                  {fse, bd().valeurDate(jour), idps, prix, QString::fromUtf8(monnaie), QString::fromUtf8(code),
                   QString::fromUtf8(patient)});
  };
  suivi::ServicesListe s = services();
  FStatActes f(*ctx_, s);
  f.ouvrir();
  EXPECT_EQ(f.lignes(), 0);
  EXPECT_EQ(f.totr->text(), QStringLiteral("0,00"));
  // An empty list is not exported: a previous file stays.
  const QString chemin = Racine() + QStringLiteral("/export.txt");
  {
    QFile ancien(chemin);
    ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
    ancien.write("ancien\r\n");
  }
  // Unlike the follow-up of the insurers, which exports its headings, an empty list is refused
  // here with a message and the file is left alone.
  f.exporlist();
  EXPECT_EQ(Messages(), QStringList{"écran vide ... pas d'export"});
  {
    QFile ancien(chemin);
    ASSERT_TRUE(ancien.open(QIODevice::ReadOnly));
    EXPECT_EQ(ancien.readAll(), QByteArray("ancien\r\n"));
  }

  // Three acts of today for the current practitioner, then one for the other and one on 1 January,
  // which must not show today.
  acte(41, "C", 23.0, "E", j, idps1_, "MARTIN PAUL");
  acte(41, "K", 17.5, "E", j, idps1_, "MARTIN PAUL");
  acte(42, "V", 150.0, "F", j, idps1_, "DURAND");
  acte(43, "C", 23.0, "E", j, idps2_, "AUTRE");
  acte(44, "C", 23.0, "E", QDate(j.year(), 1, 1), idps1_, "PREMIER");
  // The acts were added after the window had filled, so they appear only once the list is read
  // again.
  f.Command1[0]->click();  // "<" then ">>": today's list again
  f.Command1[3]->click();
  EXPECT_EQ(Colonne(f, 2), QStringLiteral("C,K,V"));
  EXPECT_EQ(f.cellule(3, 4), QStringLiteral("F"));
  f.clic(1, 1);
  f.clic(2, 1);
  // 23.00 + 17.50; taking the mark off the first row then leaves 17,50.
  EXPECT_EQ(f.totr->text(), QStringLiteral("40,50"));
  f.clic(1, 0);
  EXPECT_EQ(f.totr->text(), QStringLiteral("17,50"));

  f.exporlist();
  EXPECT_EQ(Messages().back(), QStringLiteral("Le fichier ") + Racine() + QStringLiteral("/export.txt  a été exporté avec succès"));
  QFile fi(chemin);
  ASSERT_TRUE(fi.open(QIODevice::ReadOnly));
  // The expected file: the title line, the headings and the three acts, numbers to the right and
  // text to the left in columns as wide as their headings. The mark of the second row does not
  // show in it.
  const QStringList attendu{
      Jour(QDate::currentDate()) + QString(8, u' ') + QStringLiteral("Statistiques d'actes").leftJustified(70) +
          QStringLiteral("     Page : 1"),
      QStringLiteral("Sel fse      acte    Montant F/E date       coef  qté   div   patient            "),
      QStringLiteral("          41 C         23,00 E   %1   1,5     1     2 MARTIN PAUL        ").arg(Jour(j)),
      QStringLiteral("          41 K         17,50 E   %1   1,5     1     2 MARTIN PAUL        ").arg(Jour(j)),
      QStringLiteral("          42 V        150,00 F   %1   1,5     1     2 DURAND             ").arg(Jour(j))};
  EXPECT_EQ(fi.readAll(), versAnsi(attendu.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));

  f.implis();
  f.impsel();
  // The successful export comes first, in file mode, then the print of the list and that of the
  // selection. The refused export never reached the printer.
  ASSERT_EQ(impression_->appels.size(), 3u);
  EXPECT_EQ(impression_->appels[1].titre, QStringLiteral("Statistiques d'actes"));
  // Only the second row is still marked, the first having been clicked twice.
  EXPECT_EQ(impression_->appels[2].marques, (std::vector<bool>{false, true, false}));

  // The box goes to 1 January, whose one act is the patient PREMIER, and the refill drops the
  // marks with their total.
  f.Command1[2]->click();  // "<<"
  EXPECT_EQ(Colonne(f, 9), QStringLiteral("PREMIER"));
  EXPECT_EQ(f.totr->text(), QStringLiteral("0,00"));

  // Enter in the day box closes the window ("&Fermer" is the default button).
  f.show();
  // Sent to the box and not to the button, so that it is the default button that reacts.
  QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(f.Text1, &entree);
  EXPECT_FALSE(f.isVisible());
}

// ================================================================ keys

// Enter and Escape as each money window gives them. The expected payments,
// the remittance and the receipts have no default button: Enter in a box, on
// a check box or in the grid presses nothing (no selection, no remittance);
// the statistics' "&Fermer" is the default button: Enter closes it. In every
// one Enter on a focused button presses that button, and Escape closes.
TEST_P(Remise, EntreeEtEchapDansLesFenetresDArgent) {
  using suivi::test::CasTouche;
  using suivi::test::FrapperTouche;
  const QDate j = QDate::currentDate();
  // Gives the follow-up and the statistics one row each for today; the remittance and the receipts
  // have theirs from the set-up.
  DuJour();
  suivi::ServicesListe s = services();

  const CasTouche<Ftiers> tiers[] = {
      {"Entrée dans N° FSE", [](Ftiers& w) { return w.Text1; }, Qt::Key_Return, false, -1},
      {"Entrée dans Patient", [](Ftiers& w) { return w.Text4; }, Qt::Key_Return, false, -1},
      {"Entrée du pavé dans Du", [](Ftiers& w) { return w.datdeb; }, Qt::Key_Enter, false, -1},
      {"Entrée sur Tous P.S.", [](Ftiers& w) { return w.Check3; }, Qt::Key_Return, false, -1},
      {"Entrée dans la grille", [](Ftiers& w) { return w.gridreb; }, Qt::Key_Return, false, -1},
      {"Entrée sur Selection", [](Ftiers& w) { return w.Command1; }, Qt::Key_Return, false, 0},
      {"Entrée sur Fermer", [](Ftiers& w) { return w.Command2; }, Qt::Key_Return, true, -1},
      {"Echap dans Patient", [](Ftiers& w) { return w.Text4; }, Qt::Key_Escape, true, -1},
  };
  for (const auto& c : tiers) {
    // A new window for each key, as some of them close it.
    Ftiers w(*ctx_, s);
    w.ouvrir();
    ASSERT_GT(w.lignes(), 0);
    // No patient or payer begins with ZZ. A key that ran the selection would empty the list, so
    // its rows tell whether one took place.
    w.Text4->setText(QStringLiteral("ZZ"));  // seen by the next selection only
    FrapperTouche(c, w, boites_);
  }

  const char* remise = "Voulez-vous marquer les remises effectuées (Remise définitive)";
  const CasTouche<Selreb> remises[] = {
      {"Entrée dans Du", [](Selreb& w) { return w.datdeb; }, Qt::Key_Return, false, -1},
      {"Entrée dans Date remise", [](Selreb& w) { return w.datrem; }, Qt::Key_Return, false, -1},
      {"Entrée sur déjà effectuées", [](Selreb& w) { return w.Check2; }, Qt::Key_Return, false, -1},
      {"Entrée sur Chèque", [](Selreb& w) { return w.Check1[1]; }, Qt::Key_Return, false, -1},
      {"Entrée dans la grille", [](Selreb& w) { return w.gridreb; }, Qt::Key_Return, false, -1},
      {"Entrée sur Sélection", [](Selreb& w) { return w.Command3; }, Qt::Key_Return, false, 0},
      {"Entrée sur Ok", [](Selreb& w) { return w.Command5; }, Qt::Key_Return, false, -1, remise},
      {"Entrée sur Annuler", [](Selreb& w) { return w.Command4; }, Qt::Key_Return, true, -1},
      {"Echap dans Du", [](Selreb& w) { return w.datdeb; }, Qt::Key_Escape, true, -1},
  };
  for (const auto& c : remises) {
    Selreb w(*ctx_, s);
    w.show();
    ASSERT_TRUE(w.charger());
    ASSERT_GT(w.lignes(), 0);
    // An end date before the start empties the list at the next selection, which again shows
    // whether a key has started one.
    w.datfin->setText(QStringLiteral("01/01/2000"));  // seen by the next selection only
    FrapperTouche(c, w, boites_);
  }
  EXPECT_EQ(Remises(), QStringLiteral("P5"));  // nothing remitted by a key

  const CasTouche<FEtatRecettes> recettes[] = {
      {"Entrée dans le jour", [](FEtatRecettes& w) { return w.Text1; }, Qt::Key_Return, false, -1},
      {"Entrée dans la grille", [](FEtatRecettes& w) { return w.gridreb; }, Qt::Key_Return, false, -1},
      {"Entrée sur <", [](FEtatRecettes& w) { return w.Command1[0]; }, Qt::Key_Return, false, 0},
      {"Entrée sur Annuler", [](FEtatRecettes& w) { return w.Command2; }, Qt::Key_Return, true, -1},
      {"Echap dans le jour", [](FEtatRecettes& w) { return w.Text1; }, Qt::Key_Escape, true, -1},
  };
  Paiement({{"identps", idps1_}, {"payeur", QStringLiteral("DU JOUR")}, {"datepaiement", j}, {"montantpaye", 3.0},
            {"devise", QStringLiteral("E")}});
  for (const auto& c : recettes) {
    FEtatRecettes w(*ctx_, s);
    w.ouvrir();
    ASSERT_GT(w.lignes(), 0);
    FrapperTouche(c, w, boites_);
  }

  const CasTouche<FStatActes> actes[] = {
      {"Entrée dans le jour", [](FStatActes& w) { return w.Text1; }, Qt::Key_Return, true, 1},
      {"Entrée du pavé dans la grille", [](FStatActes& w) { return w.gridreb; }, Qt::Key_Enter, true, 1},
      {"Entrée sur <", [](FStatActes& w) { return w.Command1[0]; }, Qt::Key_Return, false, 0},
      {"Entrée sur Marquer", [](FStatActes& w) { return w.Command3; }, Qt::Key_Return, false, 1},
      {"Entrée sur Fermer", [](FStatActes& w) { return w.Command2; }, Qt::Key_Return, true, 1},
      {"Echap dans le jour", [](FStatActes& w) { return w.Text1; }, Qt::Key_Escape, true, 1},
  };
  for (const auto& c : actes) {
    FStatActes w(*ctx_, s);
    w.ouvrir();
    // The only act is today's, so "<" leads to an empty list, while the other keys leave this one
    // row in place.
    ASSERT_EQ(w.lignes(), 1);
    FrapperTouche(c, w, boites_);
  }
}

// The boxes of the money windows typed into: the French digit row gives
// digits in "N° FSE" and in every date box, the keypad minus steps a date
// back a day and is a 6 in "N° FSE" (which records no key-down), the row's
// minus is a 6; a click into a box does not select its text.
TEST_P(Remise, LesBoitesDesFenetresDArgentAuClavier) {
  suivi::ServicesListe s = services();
  Quatre q(*ctx_, s);
  // The names refer to the windows held by q and follow the order of its members.
  auto& [tiers, remise, actes, recettes] = q;
  struct Cas {
    const char* nom;
    QLineEdit* boite;
    const char* avant;
    const char* touches;
    bool pave;
    const char* apres;
  };
  // The two minus keys differ. The keypad's steps back a day, so 01/03/2026 becomes 28/02/2026.
  // That of the digit row types a 6, which after a complete date gives 15/06/20246. In "N° FSE"
  // there is no date to step, and both give 6.
  const Cas cas[] = {
      {"N° FSE, rangée", tiers.Text1, "", "&é", false, "12"},
      {"N° FSE, moins de la rangée", tiers.Text1, "", "-", false, "6"},
      {"N° FSE, moins du pavé", tiers.Text1, "", "-", true, "6"},
      {"tiers Du, moins du pavé", tiers.datdeb, "01/03/2026", "-", true, "28/02/2026"},
      {"remise Du, rangée", remise.datdeb, "", "&é/&é/éàé'", false, "12/12/2024"},
      {"remise Du, chiffres", remise.datdeb, "", "15062024", false, "15/06/2024"},
      {"remise au, plus", remise.datfin, "15/06/2024", "+", false, "16/06/2024"},
      {"remise au, moins du pavé", remise.datfin, "15/06/2024", "-", true, "14/06/2024"},
      {"remise au, moins de la rangée", remise.datfin, "15/06/2024", "-", false, "15/06/20246"},
      {"statistiques, moins du pavé", actes.Text1, "15/06/2024", "-", true, "14/06/2024"},
  };
  for (const Cas& c : cas) {
    // setText leaves the cursor at the end, so the keys that follow are added after the text.
    c.boite->setText(QString::fromUtf8(c.avant));
    // The keypad modifier is all that tells one minus from the other.
    velorand::testing::Frapper(c.boite, QString::fromUtf8(c.touches), c.pave ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_EQ(c.boite->text(), QString::fromUtf8(c.apres)) << c.nom;
  }
  for (QLineEdit* b : {tiers.datdeb, tiers.datfin, remise.datdeb, remise.datfin, actes.Text1, recettes.Text1})
    EXPECT_FALSE(suivi::test::SelectionneAuClic(b)) << b->window()->objectName().toStdString();
}

// The grids clicked with the mouse: a click in column 1 (or on the mark)
// toggles the row and its amount in the total, one in another column does
// nothing; a double-click in the expected payments shows the row's invoice.
TEST_P(Remise, LesGrillesDesFenetresDArgentALaSouris) {
  using suivi::test::CliquerCellule;
  // Needed for the follow-up and the statistics to have a row to click; the other two lists are
  // filled by the set-up.
  DuJour();
  suivi::ServicesListe s = services();
  Quatre q(*ctx_, s);
  auto& [tiers, remise, actes, recettes] = q;
  for (suivi::ListeSuivi* f : std::initializer_list<suivi::ListeSuivi*>{&tiers, &remise, &actes, &recettes}) {
    SCOPED_TRACE(f->objectName().toStdString());
    ASSERT_GT(f->lignes(), 0);
    // Column 2 comes first, while nothing is marked, to show that it leaves both the mark and the
    // total alone.
    CliquerCellule(f->gridreb, 1, 2);
    EXPECT_FALSE(f->marques().marquee(1));
    EXPECT_EQ(f->totr->text(), QStringLiteral("0,00"));
    CliquerCellule(f->gridreb, 1, 1);
    EXPECT_TRUE(f->marques().marquee(1));
    if (f != &recettes) {  // the receipts add francs
      // With a single row marked, the total is the amount shown in its column 3. In the receipts,
      // a row in euros adds its converted amount, so the two differ.
      EXPECT_EQ(f->totr->text(), f->cellule(1, 3));
    }
    // The mark in column 0 undoes what the click in column 1 did.
    CliquerCellule(f->gridreb, 1, 0);
    EXPECT_FALSE(f->marques().marquee(1));
    EXPECT_EQ(f->totr->text(), QStringLiteral("0,00"));
  }
  int ligne = 0;
  // The row is looked up by its invoice number, so the test does not depend on its place in the
  // list.
  for (int r = 1; r <= tiers.lignes(); ++r)
    if (tiers.cellule(r, 7).trimmed() == QString::number(fse7_)) ligne = r;
  ASSERT_GT(ligne, 0);
  QString titre;
  // Set up before the double-click, which does not return until the invoice dialog is closed.
  test::jouerModal({[&](QWidget* w) {
    titre = w->windowTitle();
    w->close();
  }});
  // The last argument asks for a double-click. It is made in column 2, where a single click does
  // nothing.
  CliquerCellule(tiers.gridreb, ligne, 2, true);
  EXPECT_EQ(titre, QStringLiteral("   Actes de la facture  %1").arg(fse7_));
}

// Every test runs once on each engine, which checks the SQL of the selections in both dialects.
INSTANTIATE_TEST_SUITE_P(Moteurs, FenetresArgent, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);
// Remise needs its own line: GoogleTest instantiates by suite, and deriving from FenetresArgent
// does not carry the parameters over.
INSTANTIATE_TEST_SUITE_P(Moteurs, Remise, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
