/*
 * Provides the windows that follow money: third-party payments still awaited, bank deposits, and
 * the lists of receipts and of acts for one day. Each window turns its filters or its day into a
 * query, keeps the result in liste_ and passes the cells to remplir for the grid. Marks, amounts
 * and identifiers are then looked up in liste_ by line number counted from 1, so the grid and
 * liste_ must be emptied and filled together. The functions at the end open a window, or bring
 * forward the one already visible.
 */
#include "payments/fenetres_argent/fenetres_argent.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "common/touches_saisie.h"
#include "invoice/fenetres/frmmessage.h"
#include "common/conversions.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velorand::payments::argent {

namespace {

const QString Programme = QStringLiteral("Velorand");
const QString TitreTiers = QStringLiteral("Suivi des Tiers payants à recevoir");
const QString TitreActes = QStringLiteral("Statistiques d'actes");
const QString MessageLimiteTiers = QStringLiteral(
    "Attention le nombre de données à afficher est trop important\r\nSeules les 5000 premières lignes sont affichées");
const QString MessageSansBanque = QStringLiteral(
    "Aucune banque n'est paramétrée pour la remise.\r\nUtiliser le menu paramétrage des tables pour en définir une.");
const QString MessageAucuneRemise =
    QStringLiteral("Aucune remise effectuée : sélectionner les règlements à remettre en banque");

// The format is fixed, not taken from the locale, because the result is written into the date
// boxes in the same day/month/year form as the "01/01/" start date in Selreb::charger.
QString Aujourdhui() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }

// Keeps the order of the lines. Line n of the grid is therefore l.lignes[n - 1], which the amount
// callbacks and identligne depend on; sorting or skipping rows here would attach marks to the
// wrong records.
QList<QStringList> Rangs(const Liste& l) {
  QList<QStringList> r;
  for (const LigneListe& x : l.lignes) r << x.cellules;
  return r;
}

// Column numbers start at 0 and only the headings are aligned, not the cells. Each column named
// must already have a heading item, as the pointer is used without a test; the constructors call
// this after the base class has received its headings.
void AlignerADroite(QTableWidget* g, std::initializer_list<int> colonnes) {
  for (int c : colonnes) g->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace

// ================================================================ ftiers

Ftiers::Ftiers(ContexteApplication& ctx, suivi::ServicesListe& services, QWidget* parent)
    : ListeSuivi(ctx, services, {"tierspayants", 7725, 6120, 0, 0, false, 0}, EntetesTiers(),
                 {300, 950, 300, 900, 1000, 900, 700, 800, 1500}, parent) {
  // The opening function finds a visible window by this exact object name. If the two strings
  // differ, the menu opens a second window instead of raising the first; the same holds for the
  // other windows here.
  setObjectName(QStringLiteral("ftiers"));
  setWindowTitle(QStringLiteral("Suivi des tiers payants"));
  setMinimumWidth(6735 / 15);
  definirDiviseurs({27.5, 7.7, 24.5, 8.1, 8.1, 8.1, 10.5, 9, 5}, 6735, 180);
  AlignerADroite(gridreb, {3, 4, 5, 7});
  // The callback reads liste_ when it is called, so it follows each new selection without being
  // set again. Lines count from 1, and a line outside the list, as when liste_ has just been
  // emptied, gives a default Montant instead of reading past the end.
  marques().definirMontant([this](int l) {
    return l >= 1 && l <= static_cast<int>(liste_.lignes.size()) ? liste_.lignes[l - 1].montant : Montant();
  });

  auto* cadre = new QGroupBox(QStringLiteral("Tiers payants attendus"), this);
  Check3 = new QCheckBox(QStringLiteral("Tous P.S."), cadre);
  Check3->setToolTip(QStringLiteral("Affichage des retours de tous les praticiens"));
  Check4 = new QCheckBox(QStringLiteral("Tri par fse dec"), cadre);
  Check4->setToolTip(QStringLiteral("Affichage des retours trié par fse décroissantes"));
  Check1[0] = new QCheckBox(QStringLiteral("ASS. Obligatoire"), cadre);
  Check1[1] = new QCheckBox(QStringLiteral("ASS. Complémentaire"), cadre);
  Text1 = new QLineEdit(cadre);
  Text1->setMaxLength(7);
  // Sends the key presses of this box through eventFilter below, which converts characters before
  // the box receives them.
  Text1->installEventFilter(this);
  Text4 = new QLineEdit(cadre);
  Text4->setMaxLength(20);
  datdeb = new QLineEdit(cadre);
  datdeb->setToolTip(QStringLiteral("Date de début des retours, puis cliquez sur Sélection"));
  datfin = new QLineEdit(cadre);
  datfin->setToolTip(QStringLiteral("Date de fin des retours, puis cliquez sur Sélection"));
  suivi::LierBoiteDate(datdeb, true);
  suivi::LierBoiteDate(datfin, true);
  Command1 = new QPushButton(QStringLiteral("Selection"), cadre);
  auto* g = new QGridLayout(cadre);
  g->addWidget(Check3, 0, 0);
  g->addWidget(Check4, 0, 1);
  g->addWidget(Check1[0], 0, 2);
  g->addWidget(Check1[1], 0, 3);
  g->addWidget(new QLabel(QStringLiteral("N° FSE"), cadre), 1, 0);
  g->addWidget(Text1, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("Patient"), cadre), 1, 2);
  g->addWidget(Text4, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("Du"), cadre), 2, 0);
  g->addWidget(datdeb, 2, 1);
  g->addWidget(new QLabel(QStringLiteral("au"), cadre), 2, 2);
  g->addWidget(datfin, 2, 3);
  g->addWidget(Command1, 2, 4);

  Command3 = new QPushButton(QStringLiteral("Tout &Marquer"), this);
  Command4 = new QPushButton(QStringLiteral("&Valider manuellement le retour pour :"), this);
  Command6 = new QPushButton(QStringLiteral("Imprimer la &Liste"), this);
  Command5 = new QPushButton(QStringLiteral("Imprimer la &Sélection"), this);
  Command7 = new QPushButton(QStringLiteral("&Exporter la Liste"), this);
  Command2 = new QPushButton(QStringLiteral("&Fermer"), this);
  suivi::NommerControles({{Command1, "Command1"}, {Command2, "Command2"}, {Command3, "Command3"}, {Command4, "Command4"},
                          {Command5, "Command5"}, {Command6, "Command6"}, {Command7, "Command7"}, {datdeb, "datdeb"},
                          {datfin, "datfin"}});
  totr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  totr->setFrameShape(QFrame::Panel);
  auto* ligne1 = new QHBoxLayout;
  ligne1->addWidget(Command3);
  ligne1->addWidget(Command4);
  ligne1->addWidget(totr);
  ligne1->addStretch();
  auto* ligne2 = new QHBoxLayout;
  for (QPushButton* b : {Command6, Command5, Command7}) ligne2->addWidget(b);
  ligne2->addStretch();
  ligne2->addWidget(Command2);
  auto* l = new QVBoxLayout(this);
  l->setMenuBar(menus);
  l->addWidget(cadre);
  l->addWidget(gridreb, 1);
  l->addLayout(ligne1);
  l->addLayout(ligne2);

  QMenu* tp = menus->addMenu(QStringLiteral("Tiers payants"));
  tp->setObjectName(QStringLiteral("ftierstp"));
  tp->addAction(QStringLiteral("Valider le retour"), this, signale("ftiersvalret", [this] { ftiersvalret(); }));
  tp->addAction(QStringLiteral("Imprimer la liste"), this, signale("ftil", [this] { ftil(); }));
  tp->addAction(QStringLiteral("Imprimer la selection"), this, signale("ftis", [this] { ftis(); }));
  tp->addAction(QStringLiteral("Exporter la liste"), this, signale("ftexplis", [this] { ftexplis(); }));
  tp->addAction(QStringLiteral("Fermer"), this, &QWidget::close);
  QMenu* ed = menus->addMenu(QStringLiteral("Edition"));
  ed->setObjectName(QStringLiteral("ftedition"));
  ed->addAction(QStringLiteral("Tout marquer"), this, [this] { fttoutm(); });

  // The number, patient and date boxes are not connected to a refresh in this constructor. Their
  // text is read when Command1 or one of the four check boxes runs selection.
  connect(Command1, &QPushButton::clicked, this, signale("Command1", [this] { selection(); }));
  connect(Command2, &QPushButton::clicked, this, &QWidget::close);
  connect(Command3, &QPushButton::clicked, this, [this] { fttoutm(); });
  connect(Command4, &QPushButton::clicked, this, signale("Command4", [this] { ftiersvalret(); }));
  connect(Command5, &QPushButton::clicked, this, signale("Command5", [this] { ftis(); }));
  connect(Command6, &QPushButton::clicked, this, signale("Command6", [this] { ftil(); }));
  connect(Command7, &QPushButton::clicked, this, signale("Command7", [this] { ftexplis(); }));
  for (QCheckBox* c : {Check1[0], Check1[1], Check3, Check4})
    connect(c, &QCheckBox::clicked, this, signale("Check", [this] { selection(); }));
  connect(gridreb, &QTableWidget::cellDoubleClicked, this,
          [this](int r, int) { SignalerErreurs(ctx_, QStringLiteral("gridreb"), [&] { doubleClic(r + 1); }); });
}

// The window is shown before the query runs, so the warning about a list that is too long comes up
// over a visible window. selection rethrows query errors, which is why it is run inside
// SignalerErreurs.
void Ftiers::ouvrir() {
  show();
  SignalerErreurs(ctx_, QStringLiteral("ftiers"), [this] { selection(); });
}

// Reads all the filters afresh and rebuilds the list. It runs on opening, on a click of the button
// or a check box, and after returns have been validated by hand, so the grid shows what the
// database then holds.
void Ftiers::selection() {
  FiltresTiers f;
  f.tousPS = Check3->isChecked();
  f.triDecroissant = Check4->isChecked();
  f.obligatoire = Check1[0]->isChecked();
  f.complementaire = Check1[1]->isChecked();
  f.fse = Text1->text();
  f.patient = Text4->text();
  f.datdeb = datdeb->text();
  f.datfin = datfin->text();
  // The old list goes first: a failing query leaves no marks on rows that
  // are no longer the ones shown.
  liste_ = {};
  remplir({});
  // Override cursors are stacked in Qt, so this one needs exactly one restore on each way out. The
  // catch block restores it and rethrows; without that, a failing query would leave the whole
  // application with the wait cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    liste_ = SelectionTiers(*ctx_.bases, f, ctx_.cartes.praticien.idpscourant, ctx_.parametres.symboleeuro);
  } catch (...) {
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
  remplir(Rangs(liste_));
  // Comes after the cursor is restored and the grid filled, so the user answers the message with a
  // normal pointer and the shortened list already in place.
  if (liste_.limiteAtteinte) ctx_.dialogues.message(Programme, MessageLimiteTiers);
}

qint32 Ftiers::identligne(int ligne) const {
  return ligne >= 1 && ligne <= static_cast<int>(liste_.lignes.size()) ? liste_.lignes[ligne - 1].ident : 0;
}

// The identifiers of the marked lines are collected before anything is written, because the final
// selection replaces liste_ and with it the link between lines and records. With nothing marked,
// the call receives an empty list and the grid is still reloaded.
void Ftiers::ftiersvalret() {
  QList<qint32> ids;
  for (int i = 1; i <= lignes(); ++i)
    if (marques().marquee(i)) ids << identligne(i);
  ValiderRetoursManuels(*ctx_.bases, ids);
  selection();
}

void Ftiers::ftil() { imprimerListe(TitreTiers); }
void Ftiers::ftis() { imprimerSelection(TitreTiers); }
void Ftiers::ftexplis() { exporterListe(QStringLiteral("suivitiers.txt"), TitreTiers); }

// Opens the invoice whose number stands in column 7 of the line. Lines outside the grid are
// ignored, and so is a cell that is empty, not a number, or not above zero.
void Ftiers::doubleClic(int ligne) {
  if (ligne < 1 || ligne > lignes()) return;
  definirCourante(ligne, 7);
  bool ok = false;
  // Parsed in 64 bits so that a number too large for qint32 is seen and refused instead of being
  // cut: 3000000000 converts here, then fails the test against 2147483647.
  const qint64 n = cellule(ligne, 7).trimmed().toLongLong(&ok);
  if (!ok || n <= 0 || n > std::numeric_limits<qint32>::max()) return;
  qint32 numero = static_cast<qint32>(n);
  invoice::MontrerFactureStockee(ctx_, numero, false, this);
}

bool Ftiers::eventFilter(QObject* objet, QEvent* evenement) {
  if (objet == Text1 && evenement->type() == QEvent::KeyPress) {
    const auto* touche = static_cast<QKeyEvent*>(evenement);
    // Keys that give no text, such as the arrows, fail this test and go on to the base class.
    if (touche->text().size() == 1) {
      const QChar c = touche->text()[0];
      // The box records no key-down: the keypad's minus is a 6 as the row's is.
      const QChar chiffre(ConvertirToucheChiffre(c.unicode(), false));
      // A converted digit is inserted by hand and the event is reported as handled; otherwise the
      // original character would be typed as well. insert() replaces selected text and respects
      // the limit of 7 characters. A character that converts to itself follows the normal path.
      if (chiffre != c) {
        Text1->insert(QString(chiffre));
        return true;
      }
    }
  }
  return ListeSuivi::eventFilter(objet, evenement);
}

// ================================================================ selreb

Selreb::Selreb(ContexteApplication& ctx, suivi::ServicesListe& services, QWidget* parent)
    : ListeSuivi(ctx, services, {"reb", 7410, 7275, 0, 0, true, 0}, EntetesRemise(),
                 {300, 1800, 1500, 1000, 350, 1000, 350, 500}, parent) {
  setObjectName(QStringLiteral("selreb"));
  definirDiviseurs({22.5, 3.7, 4.5, 6.8, 19.4, 6.8, 19.4, 13.6}, 7455, 250);
  setWindowTitle(QStringLiteral("Remise en banque"));
  // These flags replace the default ones and leave out the minimize and maximize buttons. They are
  // set before the window is shown, since Qt hides a visible window when its flags change.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  AlignerADroite(gridreb, {3});
  marques().definirMontant([this](int l) {
    return l >= 1 && l <= static_cast<int>(liste_.lignes.size()) ? liste_.lignes[l - 1].montant : Montant();
  });

  auto* reglements = new QGroupBox(QStringLiteral("Règlements"), this);
  datdeb = new QLineEdit(reglements);
  datfin = new QLineEdit(reglements);
  suivi::LierBoiteDate(datdeb, true);
  suivi::LierBoiteDate(datfin, true);
  // The order is fixed by the code that uses the index: selection reads 0 to 3 as cash, cheque,
  // card and others, and charger ticks index 1. The texts hold accents, so they are decoded as
  // UTF-8.
  const char* modes[] = {"Espèces", "Chèque", "Carte bancaire", "Autres"};
  for (int i = 0; i < 4; ++i) Check1[i] = new QCheckBox(QString::fromUtf8(modes[i]), reglements);
  SPHP[0] = new QCheckBox(QStringLiteral("SP"), reglements);
  SPHP[1] = new QCheckBox(QStringLiteral("HP"), reglements);
  Option1[0] = new QRadioButton(QStringLiteral("Francs"), reglements);
  // Francs cannot be clicked, and charger checks euros, so the user has no way to send the francs
  // filter to the query.
  Option1[0]->setEnabled(false);
  Option1[1] = new QRadioButton(QStringLiteral("Euros"), reglements);
  auto* g = new QGridLayout(reglements);
  g->addWidget(new QLabel(QStringLiteral("Du"), reglements), 0, 0);
  g->addWidget(datdeb, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("au"), reglements), 0, 2);
  g->addWidget(datfin, 0, 3);
  for (int i = 0; i < 4; ++i) g->addWidget(Check1[i], 1, i);
  g->addWidget(SPHP[0], 2, 0);
  g->addWidget(SPHP[1], 2, 1);
  g->addWidget(Option1[0], 2, 2);
  g->addWidget(Option1[1], 2, 3);

  auto* remise = new QGroupBox(QStringLiteral("Remise"), this);
  Text1 = new QLineEdit(remise);
  Text1->setReadOnly(true);
  datrem = new QLineEdit(remise);
  Command1 = new QPushButton(QStringLiteral("<"), remise);
  Command2 = new QPushButton(QStringLiteral(">"), remise);
  auto* gr = new QGridLayout(remise);
  gr->addWidget(Command1, 0, 0);
  gr->addWidget(new QLabel(QStringLiteral("   Banque"), remise), 0, 1);
  gr->addWidget(Command2, 0, 2);
  gr->addWidget(Text1, 1, 0, 1, 3);
  gr->addWidget(new QLabel(QStringLiteral("Date remise"), remise), 2, 0);
  gr->addWidget(datrem, 2, 1, 1, 2);

  Check2 = new QCheckBox(QStringLiteral("Avec les remises déjà effectuées"), this);
  Command3 = new QPushButton(QStringLiteral("&Sélection"), this);
  QFont gras = Command3->font();
  gras.setBold(true);
  Command3->setFont(gras);
  Command6 = new QPushButton(QStringLiteral("&Tout marquer"), this);
  Label7 = new QLabel(this);
  Label7->setFrameShape(QFrame::Panel);
  Command5 = new QPushButton(QStringLiteral("&Ok"), this);
  Command4 = new QPushButton(QStringLiteral("&Annuler"), this);
  suivi::NommerControles({{Command1, "Command1"}, {Command2, "Command2"}, {Command3, "Command3"}, {Command4, "Command4"},
                          {Command5, "Command5"}, {Command6, "Command6"}, {datdeb, "datdeb"}, {datfin, "datfin"},
                          {datrem, "datrem"}});
  totr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  auto* haut = new QHBoxLayout;
  haut->addWidget(reglements);
  haut->addWidget(remise);
  auto* milieu = new QHBoxLayout;
  milieu->addWidget(Check2);
  milieu->addWidget(Command3);
  milieu->addWidget(new QLabel(QStringLiteral("                Total de la remise :"), this));
  milieu->addWidget(totr, 1);
  auto* bas = new QHBoxLayout;
  bas->addWidget(Command6);
  bas->addWidget(Label7);
  bas->addStretch();
  bas->addWidget(Command5);
  bas->addWidget(Command4);
  auto* l = new QVBoxLayout(this);
  l->setMenuBar(menus);
  l->addLayout(haut);
  l->addLayout(milieu);
  l->addWidget(gridreb, 1);
  l->addLayout(bas);

  QMenu* fichier = menus->addMenu(QStringLiteral("&Fichier"));
  fichier->addAction(QStringLiteral("&Quitter"), this, &QWidget::close);
  QMenu* edition = menus->addMenu(QStringLiteral("&Edition"));
  edition->addAction(QStringLiteral("&Sélectionner"), this, [this] { selectionner(); });
  edition->addAction(QStringLiteral("&Tout sélectionner"), this, [this] { toutSelectionner(); });
  edition->addAction(QStringLiteral("Tout &déselectionner"), this, [this] { toutDeselectionner(); });
  edition->addAction(QStringLiteral("&Inverser les sélections"), this, [this] { inverser(); });

  // One handler serves the check boxes and the currency buttons, and does nothing while charger is
  // setting its defaults. The date boxes are not connected to it here: a new date counts from the
  // next click on Command3 or on one of these controls.
  auto refill = signale("selection", [this] {
    if (!chargementencours_) selection();
  });
  for (QCheckBox* c : {Check1[0], Check1[1], Check1[2], Check1[3], SPHP[0], SPHP[1], Check2})
    connect(c, &QCheckBox::clicked, this, refill);
  for (int i = 0; i < 2; ++i)
    connect(Option1[i], &QRadioButton::clicked, this, [this, i, refill] {
      Label7->setText(i == 1 ? QStringLiteral("Euros") : QStringLiteral("Francs"));
      refill();
    });
  connect(Command3, &QPushButton::clicked, this, signale("Command3", [this] { selection(); }));
  connect(Command1, &QPushButton::clicked, this, [this] { compte(-1); });
  connect(Command2, &QPushButton::clicked, this, [this] { compte(1); });
  connect(Command5, &QPushButton::clicked, this, signale("Valider", [this] { Valider(); }));
  connect(Command4, &QPushButton::clicked, this, &QWidget::close);
  connect(Command6, &QPushButton::clicked, this, [this] { toutSelectionner(); });
}

// Loads the bank accounts, sets the opening filters and runs the first selection. The defaults are
// 1 January of this year to today, cheques only, both SP and HP, euros, and no deposits already
// made. False means that no account exists: the user has been told, no filter was set, and the
// caller has to close the window.
bool Selreb::charger() {
  comptes_ = ComptesBancaires(*ctx_.bases);
  if (comptes_.isEmpty()) {
    ctx_.dialogues.message(Programme, MessageSansBanque);
    return false;
  }
  compte_ = 0;
  Text1->setText(comptes_.front());
  datdeb->setText(QStringLiteral("01/01/") + QString::number(QDate::currentDate().year()));
  datfin->setText(Aujourdhui());
  datrem->setText(Aujourdhui());
  chargementencours_ = true;
  for (int i = 0; i < 4; ++i) Check1[i]->setChecked(i == 1);
  SPHP[0]->setChecked(true);
  SPHP[1]->setChecked(true);
  Option1[1]->setChecked(true);
  Label7->setText(QStringLiteral("Euros"));
  Check2->setChecked(false);
  chargementencours_ = false;
  selection();
  return true;
}

// The list and the grid are emptied before the query, so if it throws, no old line stays on screen
// to be marked by mistake. The dates are passed on as typed.
void Selreb::selection() {
  FiltresRemise f;
  f.datdeb = datdeb->text();
  f.datfin = datfin->text();
  f.especes = Check1[0]->isChecked();
  f.cheque = Check1[1]->isChecked();
  f.carte = Check1[2]->isChecked();
  f.autres = Check1[3]->isChecked();
  f.sp = SPHP[0]->isChecked();
  f.hp = SPHP[1]->isChecked();
  f.francs = Option1[0]->isChecked();
  f.dejaRemises = Check2->isChecked();
  liste_ = {};
  remplir({});
  liste_ = SelectionRemise(*ctx_.bases, f, ctx_.parametres.symboleeuro, QDate::currentDate());
  remplir(Rangs(liste_));
}

qint32 Selreb::identligne(int ligne) const {
  return ligne >= 1 && ligne <= static_cast<int>(liste_.lignes.size()) ? liste_.lignes[ligne - 1].ident : 0;
}

// Marks the ticked payments as deposited once the user has confirmed. Any answer but yes writes
// nothing and only reloads the list.
void Selreb::Valider() {
  if (ctx_.dialogues.message(Programme, QStringLiteral("Voulez-vous marquer les remises effectuées (Remise définitive)"),
                             Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) != Dialogues::Oui) {
    selection();
    return;
  }
  QList<qint32> ids;
  for (int i = 1; i <= lignes(); ++i)
    if (marques().marquee(i)) ids << identligne(i);
  // An empty list of identifiers stops the test before the database is called. Nothing ticked and
  // nothing updated give the same message, and the list is not reloaded, so the user can correct
  // the choice and try again.
  if (ids.isEmpty() || MarquerRemises(*ctx_.bases, ids) == 0) {
    ctx_.dialogues.message(Programme, MessageAucuneRemise);
    return;
  }
  selection();
}

// Moves through the accounts and stops at both ends: with three accounts and compte_ at 2, a step
// of 1 gives 3, which is brought back to 2. The test for an empty list must come first, because
// std::clamp requires an upper bound that is not below the lower one, and here it would be -1.
void Selreb::compte(int pas) {
  if (comptes_.isEmpty()) return;
  compte_ = std::clamp(compte_ + pas, 0, static_cast<int>(comptes_.size()) - 1);
  Text1->setText(comptes_[compte_]);
}

// ================================================================ one day's lists

ListeDuJour::ListeDuJour(ContexteApplication& ctx, suivi::ServicesListe& services, const Geometrie& geometrie,
                         const QStringList& entetes, const QList<int>& largeurs, const QString& fermer, Lecture lire,
                         QWidget* parent)
    : ListeSuivi(ctx, services, geometrie, entetes, largeurs, parent), lire_(std::move(lire)) {
  AlignerADroite(gridreb, {3});
  marques().definirMontant([this](int l) {
    return l >= 1 && l <= static_cast<int>(liste_.lignes.size()) ? liste_.lignes[l - 1].montant : Montant();
  });
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  // The day box is a date box: digits formatted, the French digit row, the stepping keys.
  suivi::LierBoiteDate(Text1, true);
  // The position in this array is the index that jour passes to JourBouton, so the order carries
  // meaning. The row on screen is arranged separately below: "<<", "<", the day box, ">", ">>".
  const char* legendes[] = {"<", ">", "<<", ">>"};
  for (int i = 0; i < 4; ++i) Command1[i] = new QPushButton(QString::fromLatin1(legendes[i]), this);
  Command3 = new QPushButton(QStringLiteral("&Marquer"), this);
  Command2 = new QPushButton(fermer, this);
  suivi::NommerControles({{Command1[0], "Command1(0)"}, {Command1[1], "Command1(1)"}, {Command1[2], "Command1(2)"},
                          {Command1[3], "Command1(3)"}, {Command2, "Command2"}, {Command3, "Command3"}});
  totr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  totr->setFrameShape(QFrame::Panel);
  auto* bas = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{Command3, Command1[2], Command1[0], Text1, Command1[1], Command1[3], totr})
    bas->addWidget(w);
  bas->addStretch();
  bas->addWidget(Command2);
  auto* l = new QVBoxLayout(this);
  l->addWidget(gridreb, 1);
  l->addLayout(bas);

  // This is the one place that loads the list, whether the day was typed, set by a button or set
  // on opening. Text that JourAccepte does not turn into a valid date leaves the current list in
  // place, so a half-typed date clears nothing. Focus returns to the box so that typing can go on,
  // except during opening.
  connect(Text1, &QLineEdit::textChanged, this, [this] {
    SignalerErreurs(ctx_, QStringLiteral("Text1"), [this] {
      if (!JourAccepte(Text1->text(), QDate::currentDate()).isValid()) return;
      remplirJour();
      if (!chargementencours_) Text1->setFocus();
    });
  });
  for (int i = 0; i < 4; ++i) connect(Command1[i], &QPushButton::clicked, this, [this, i] { jour(i); });
  connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

// Setting today's date in the still empty box emits textChanged, and that loads the first list; no
// direct call to remplirJour is needed. The flag is held around it so that the handler does not
// take the focus.
void ListeDuJour::ouvrir() {
  chargementencours_ = true;
  show();
  Text1->setText(Aujourdhui());
  chargementencours_ = false;
}

// Expects a day that the textChanged handler has already accepted. The reading itself is lire_,
// given by the derived window, which is how the same code serves both receipts and acts. If it
// throws, the list and the grid stay empty.
void ListeDuJour::remplirJour() {
  liste_ = {};
  remplir({});
  liste_ = lire_(LireDateSaisie(Text1->text()));
  remplir(Rangs(liste_));
}

// An empty answer from JourBouton means that there is no day to move to, and the box is left as it
// is. Otherwise the new text triggers the reload; setting the same text again emits no signal and
// so reads nothing.
void ListeDuJour::jour(int index) {
  const QString t = JourBouton(Text1->text(), index, QDate::currentDate());
  if (!t.isEmpty()) Text1->setText(t);
}


// Adds to the daily list the receipts query and its columns. The lambda keeps a reference to ctx,
// which must outlive the window, and reads the current practitioner at each call, so a change of
// practitioner shows at the next day loaded.
FEtatRecettes::FEtatRecettes(ContexteApplication& ctx, suivi::ServicesListe& services, QWidget* parent)
    : ListeDuJour(ctx, services, {"etatrecettes", 7515, 5970, 1000, 500, true, 0}, EntetesRecettes(),
                  {300, 1800, 1500, 1000, 400, 1000, 400, 400}, QStringLiteral("&Annuler"),
                  [&ctx](const QDate& jour) {
                    return SelectionRecettes(*ctx.bases, ctx.cartes.praticien.idpscourant, jour,
                                             ctx.parametres.symboleeuro);
                  },
                  parent) {
  setObjectName(QStringLiteral("FETATRECETTES"));
  definirDiviseurs({22.6, 3.7, 4.5, 8.1, 6.8, 17, 6.8, 17}, 7300, 180);
  setWindowTitle(QStringLiteral("Etat des recettes"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  Command3->setEnabled(false);
}

// Accepts the close without passing the event on, so no closeEvent of a base class runs for this
// window. Anything added there will not take effect here.
void FEtatRecettes::closeEvent(QCloseEvent* e) { e->accept(); }

// The acts version of the daily list: it differs from the receipts by its query, its ten columns
// and a menu for printing and exporting. As there, ctx is held by reference and must outlive the
// window.
FStatActes::FStatActes(ContexteApplication& ctx, suivi::ServicesListe& services, QWidget* parent)
    : ListeDuJour(ctx, services, {"statactes", 7515, 5970, 0, 0, true, 0}, EntetesActes(),
                  {300, 800, 800, 1000, 400, 1000, 400, 300, 300, 1500}, QStringLiteral("&Fermer"),
                  [&ctx](const QDate& jour) {
                    return SelectionActes(*ctx.bases, ctx.cartes.praticien.idpscourant, jour,
                                          ctx.parametres.symboleeuro);
                  },
                  parent) {
  setObjectName(QStringLiteral("fstatactes"));
  definirDiviseurs({22.5, 8.5, 8.5, 6.8, 17, 6.8, 17, 22.6, 22.6, 4.9}, 7200, 210);
  setWindowTitle(QStringLiteral("Statistiques actes"));
  AlignerADroite(gridreb, {1, 6, 7, 8});
  // The shared constructor creates the layout but does not place the menu bar, so it is attached
  // here; layout() is valid because that constructor has already run.
  layout()->setMenuBar(menus);

  QMenu* fic = menus->addMenu(QStringLiteral("Fichier"));
  fic->setObjectName(QStringLiteral("fic"));
  fic->addAction(QStringLiteral("Imprimer la liste"), this, signale("implis", [this] { implis(); }));
  fic->addAction(QStringLiteral("Imprimer la sélection"), this, signale("impsel", [this] { impsel(); }));
  fic->addAction(QStringLiteral("Exporter la liste"), this, signale("exporlist", [this] { exporlist(); }));
  fic->addAction(QStringLiteral("Quitter"));
  QMenu* editi = menus->addMenu(QStringLiteral("Edition"));
  editi->addAction(QStringLiteral("Sélectionner"));
  // "&Fermer" is the default button: Enter in the day box closes too.
  connect(Text1, &QLineEdit::returnPressed, this, &QWidget::close);
}

void FStatActes::implis() { imprimerListe(TitreActes); }
void FStatActes::impsel() { imprimerSelection(TitreActes); }

// An empty list is refused with a message before any file is touched. When exporterListe returns
// false, this method adds no message of its own.
void FStatActes::exporlist() {
  if (lignes() == 0) {
    ctx_.dialogues.message(Programme, QStringLiteral("écran vide ... pas d'export"));
    return;
  }
  // The success is said only when the file was written.
  if (!exporterListe(QStringLiteral("export.txt"), TitreActes)) return;
  // The file name is written out again in this text, so it has to change together with the name
  // passed to exporterListe.
  ctx_.dialogues.message(Programme, QStringLiteral("Le fichier ") + ctx_.espace.racine +
                                        QStringLiteral("/export.txt  a été exporté avec succès"));
}

// ================================================================ main menu

namespace {

// Looks for a window that is both named nom and visible, then checks its class; a widget of
// another class with that name is passed over. A closed window that still exists is skipped
// because it is hidden. Returns null when none fits.
template <typename F>
F* Ouverte(const QString& nom) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == nom && w->isVisible())
      if (auto* f = qobject_cast<F*>(w)) return f;
  return nullptr;
}

// Ouverte may return null, and that is passed on as it is. The callers take true to mean that the
// window is already open and create nothing.
template <typename F>
bool AuPremierPlan(const QString& nom) {
  return suivi::AuPremierPlan(Ouverte<F>(nom));
}

}  // namespace

// A window already open is only brought forward: its filters and its list stay as the user left
// them. The query runs just for a new window, through ouvrir.
void OuvrirTiersARecevoir(ContexteApplication& ctx) {
  if (AuPremierPlan<Ftiers>(QStringLiteral("ftiers"))) return;
  suivi::NouvelleListe<Ftiers>(ctx)->ouvrir();
}

// The bank setting is tested first, so without one even an open window is not raised. A new window
// is shown before charger fills it; if charger finds no account it has already displayed the
// message, and only the closing remains to be done here.
void OuvrirRemiseEnBanque(ContexteApplication& ctx) {
  if (!BanqueParametree(*ctx.bases)) {
    ctx.dialogues.message(Programme, MessageSansBanque);
    return;
  }
  if (AuPremierPlan<Selreb>(QStringLiteral("selreb"))) return;
  auto* w = suivi::NouvelleListe<Selreb>(ctx);
  w->show();
  if (!w->charger()) w->close();
}

// A new window starts on today's receipts, while one already open keeps the day it was showing.
void OuvrirEtatRecettes(ContexteApplication& ctx) {
  if (AuPremierPlan<FEtatRecettes>(QStringLiteral("FETATRECETTES"))) return;
  suivi::NouvelleListe<FEtatRecettes>(ctx)->ouvrir();
}

void OuvrirStatistiquesActes(ContexteApplication& ctx) {
  if (AuPremierPlan<FStatActes>(QStringLiteral("fstatactes"))) return;
  suivi::NouvelleListe<FStatActes>(ctx)->ouvrir();
}

}  // namespace velorand::payments::argent
