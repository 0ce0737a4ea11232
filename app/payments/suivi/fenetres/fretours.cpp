/*
 * Lists the payment-return lines of a period, or of one RSP file, and runs commands on the marked
 * ones. selection() copies the filter boxes into a FiltresRetours, queries the bases, keeps the
 * result in liste_ and hands its cells to ListeSuivi::remplir, so grid row r stands for
 * liste_.lignes[r - 1]. The total, the processing, the export and the viewer rely on that pairing,
 * so liste_ has to be replaced before the grid is refilled. A command that asks for a reload goes
 * back through selection(), which also clears the marks.
 */
#include "payments/suivi/fenetres/fretours.h"

#include "invoice/fenetres/frmmessage.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "common/outils_texte.h"
#include "data/bases.h"
#include "data/orgadest.h"
#include "payments/exports/export_retours.h"
#include "payments/suivi/rapprochement.h"
#include "transmission/retours/selection_rsp.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <limits>

namespace velorand::payments::suivi {

namespace {

// Column widths in twips, which the ListeSuivi constructor divides by 15: 300 gives 20 pixels and
// 950 gives 63. They serve as defaults for the columns whose width is read from the ini file.
const QList<int> LargeursRetours{300, 950, 615, 880, 900, 850, 900, 900, 1600, 340,
                                 1100, 1100, 1100, 950, 1050, 950, 500, 500, 900, 300};
const QString Titre = QStringLiteral("Liste des retours tiers payants");

}  // namespace

// The base constructor has already built the grid, the menu bar and the total label when this body
// runs; the body adds the filters, buttons and menus and rewires the click. No query is made here:
// the grid stays empty until ouvrir() or selection() is called.
Fretours::Fretours(ContexteApplication& ctx, ServicesListe& services, Mode mode, QWidget* parent)
    : ListeSuivi(ctx, services, {"retours", 7725, 7215, 0, 0, true, 16}, EntetesRetours(), LargeursRetours, parent),
      mode_(mode) {
  // FenetreOuverte finds an open window by this name and CouleursFeuille picks the boxes to whiten
  // from it, so a change has to be made in those two places as well.
  setObjectName(QStringLiteral("fretours"));
  setWindowTitle(QStringLiteral("Suivi des retours CPAM"));
  // grilleTexte() reads the alignment of these headers to tell the printing which columns go to
  // the right, so this line affects the printed list as well as the screen.
  for (int c : {3, 4, 5, 17}) gridreb->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  chargementencours_ = true;
  // Gives the marks the amount behind a row, numbered from 1: row 3 reads liste_.lignes[2]. A row
  // outside the list counts as a default Montant instead of reading past the end. The lambda looks
  // at liste_ when it is called, so it follows each reload without being set again.
  marques().definirMontant([this](int ligne) {
    return ligne >= 1 && ligne <= static_cast<int>(liste_.lignes.size()) ? MontantSelection(liste_.lignes[ligne - 1])
                                                                          : Montant();
  });

  Frame1 = new QGroupBox(QStringLiteral("Règlements"), this);
  datdeb = new QLineEdit(Frame1);
  datfin = new QLineEdit(Frame1);
  Check1[0] = new QCheckBox(QStringLiteral("ASS. Obligatoire"), Frame1);
  Check1[1] = new QCheckBox(QStringLiteral("ASS. Complémentaire"), Frame1);
  Check1[2] = new QCheckBox(QStringLiteral("Avec les retours non FSE"), Frame1);
  Check2 = new QCheckBox(QStringLiteral("Avec les retours déjà traités"), Frame1);
  Check3 = new QCheckBox(QStringLiteral("Tous P.S."), Frame1);
  Check4 = new QCheckBox(QStringLiteral("Tri par fse dec"), Frame1);
  Text1 = new QLineEdit(Frame1);
  // CouleursFeuille looks up Text1, Text2, Text3 and totfse by object name; without the name a box
  // would keep its default background.
  Text1->setObjectName(QStringLiteral("Text1"));
  Text2 = new QLineEdit(Frame1);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text3 = new QLineEdit(Frame1);
  Text3->setObjectName(QStringLiteral("Text3"));
  Text4 = new QLineEdit(Frame1);
  Command1 = new QPushButton(QStringLiteral("&Sélection"), Frame1);
  auto* g = new QGridLayout(Frame1);
  g->addWidget(new QLabel(QStringLiteral("Du"), Frame1), 0, 0);
  g->addWidget(datdeb, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("au"), Frame1), 0, 2);
  g->addWidget(datfin, 0, 3);
  g->addWidget(Check1[0], 0, 4);
  g->addWidget(Check1[1], 0, 5);
  g->addWidget(Check1[2], 0, 6);
  g->addWidget(new QLabel(QStringLiteral("Régime"), Frame1), 1, 0);
  g->addWidget(Text1, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("Caisse"), Frame1), 1, 2);
  g->addWidget(Text2, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("Centre"), Frame1), 1, 4);
  g->addWidget(Text3, 1, 5);
  g->addWidget(new QLabel(QStringLiteral("Patient"), Frame1), 1, 6);
  g->addWidget(Text4, 1, 7);
  g->addWidget(Check2, 2, 0, 1, 2);
  g->addWidget(Check3, 2, 2);
  g->addWidget(Check4, 2, 3);
  g->addWidget(Command1, 2, 7);
  if (mode_.moderetoursrsp) {
    // Disabling the group box disables its children too. In this mode the file to show comes from
    // mode_.identrspcourant, and the date boxes stay empty and out of reach.
    Frame1->setEnabled(false);
  } else {
    // Both dates are set before LierBoiteDate connects its handler, so they reach the boxes
    // unformatted and unchecked and must already be written as dd/MM/yyyy.
    datdeb->setText(QStringLiteral("01/01/1990"));
    datfin->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    Check1[0]->setChecked(true);
    Check1[1]->setChecked(true);
  }
  // The keys as typed (no digit row).
  LierBoiteDate(datdeb);
  LierBoiteDate(datfin);

  totfse = new QLabel(this);
  totfse->setObjectName(QStringLiteral("totfse"));
  Command2 = new QPushButton(QStringLiteral("&Fermer"), this);
  Command3 = new QPushButton(QStringLiteral("&Traiter les retours auto"), this);
  Command4 = new QPushButton(QStringLiteral("Imprimer la &liste"), this);
  Command5 = new QPushButton(QStringLiteral("&Imprimer la sélection"), this);
  Command6 = new QPushButton(QStringLiteral("&MarquerTraité"), this);
  NommerControles({{Command1, "Command1"}, {Command2, "Command2"}, {Command3, "Command3"}, {Command4, "Command4"},
                   {Command5, "Command5"}, {Command6, "Command6"}, {datdeb, "datdeb"}, {datfin, "datfin"}});

  auto* totaux = new QHBoxLayout;
  totaux->addWidget(new QLabel(QStringLiteral("Total des retours sélectionnés :"), this));
  totaux->addWidget(totr);
  totaux->addWidget(new QLabel(QStringLiteral("Total FSE:"), this));
  totaux->addWidget(totfse);
  totaux->addStretch();
  auto* boutons = new QHBoxLayout;
  for (QPushButton* b : {Command3, Command4, Command5, Command6}) boutons->addWidget(b);
  boutons->addStretch();
  boutons->addWidget(Command2);
  auto* l = new QVBoxLayout(this);
  l->setMenuBar(menus);
  l->addWidget(Frame1);
  l->addWidget(gridreb, 1);
  l->addLayout(totaux);
  l->addLayout(boutons);

  QMenu* fichier = menus->addMenu(QStringLiteral("&Fichier"));
  fichier->addAction(QStringLiteral("Imprimer la &liste"), QKeySequence(QStringLiteral("Ctrl+M")), this,
                     signale("implis", [this] { imprimerListe(Titre); }));
  fichier->addAction(QStringLiteral("Imprimer la &sélection"), QKeySequence(QStringLiteral("Ctrl+I")), this,
                     signale("impsel", [this] { imprimerSelection(Titre); }));
  fichier->addAction(QStringLiteral("&Exporter la liste"), QKeySequence(QStringLiteral("Ctrl+L")), this,
                     signale("explis", [this] { exporterListe(QStringLiteral("retours.txt"), Titre); }));
  fichier->addAction(QStringLiteral("Exporter la sélection au format Lb2035"), QKeySequence(QStringLiteral("Ctrl+G")),
                     this, signale("explb", [this] { exporterLb2035(); }));
  fichier->addAction(QStringLiteral("&Quitter"), this, &QWidget::close);
  QMenu* edition = menus->addMenu(QStringLiteral("&Edition"));
  edition->addAction(QStringLiteral("&Sélectionner"), QKeySequence(QStringLiteral("Ctrl+C")), this,
                     [this] { selectionner(); });
  edition->addAction(QStringLiteral("&Tout sélectionner"), QKeySequence(QStringLiteral("Ctrl+A")), this,
                     [this] { toutSelectionner(); });
  edition->addAction(QStringLiteral("Tout &déselectionner"), QKeySequence(QStringLiteral("Ctrl+D")), this,
                     [this] { toutDeselectionner(); });
  edition->addAction(QStringLiteral("&Inverser les sélections"), QKeySequence(QStringLiteral("Ctrl+S")), this,
                     [this] { inverser(); });
  edition->addAction(QStringLiteral("Sélectionner les retours &proches"), QKeySequence(QStringLiteral("Ctrl+O")), this,
                     [this] { selectionnerProches(); });
  edition->addAction(QStringLiteral("Information émetteur"), this,
                     signale("infocaisse", [this] { informationEmetteur(); }));
  QMenu* outils = menus->addMenu(QStringLiteral("&Outils"));
  visursp = outils->addAction(QStringLiteral("&Visualiser le RSP"), QKeySequence(QStringLiteral("Ctrl+R")), this,
                              signale("visursp", [this] { visualiser(); }));
  // The Edition menu doubles as the grid's context menu. The signal gives the point in viewport
  // coordinates, so it is mapped from the viewport; mapping it from the grid would shift the menu
  // by the height of the header.
  gridreb->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(gridreb, &QWidget::customContextMenuRequested, this,
          [this, edition](const QPoint& p) { edition->popup(gridreb->viewport()->mapToGlobal(p)); });

  // The base constructor connected this signal to clic(), and clicGrille calls ListeSuivi::clic
  // itself. With both connections one click would toggle the mark twice and leave the row as it
  // was.
  disconnect(gridreb, &QTableWidget::cellClicked, this, nullptr);
  connect(gridreb, &QTableWidget::cellClicked, this, [this](int r, int c) {
    SignalerErreurs(ctx_, QStringLiteral("gridreb"), [&] { clicGrille(r + 1, c); });
  });
  connect(gridreb, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
    SignalerErreurs(ctx_, QStringLiteral("gridreb"), [&] { doubleClic(r + 1); });
  });
  connect(Command1, &QPushButton::clicked, this, signale("Command1", [this] { selection(); }));
  connect(Command2, &QPushButton::clicked, this, &QWidget::close);
  connect(Command3, &QPushButton::clicked, this, signale("Command3", [this] { Valider(); }));
  connect(Command4, &QPushButton::clicked, this, signale("Command4", [this] { imprimerListe(Titre); }));
  connect(Command5, &QPushButton::clicked, this, signale("Command5", [this] { imprimerSelection(Titre); }));
  connect(Command6, &QPushButton::clicked, this, signale("Command6", [this] { MarquerTraite(); }));
  // The clicked signal comes from the user and not from setChecked, so the boxes ticked above
  // start no query. The flag also holds these handlers back while ouvrir() is loading.
  for (QCheckBox* c : {Check1[0], Check1[1], Check1[2], Check3, Check4})
    connect(c, &QCheckBox::clicked, this, signale("Check", [this] {
              if (!chargementencours_) selection();
            }));
  connect(Check2, &QCheckBox::clicked, this, signale("Check2", [this] { selection(); }));
}

// Fills the list first and shows the window afterwards, so it appears with its rows. The flag is
// lowered once the load has ended, and from then on the check boxes reload the list.
void Fretours::ouvrir() {
  chargementencours_ = true;
  SignalerErreurs(ctx_, QStringLiteral("fretours"), [this] { selection(); });
  chargementencours_ = false;
  show();
}

// Reads the filters afresh at each call, so the texts typed in Text1 to Text4 count from the next
// selection on. The marks do not survive: remplir resets them, even when the same lines come back.
void Fretours::selection() {
  FiltresRetours f;
  f.modeRSP = mode_.moderetoursrsp;
  f.identrsp = mode_.identrspcourant;
  f.datdeb = datdeb->text();
  f.datfin = datfin->text();
  f.obligatoire = Check1[0]->isChecked();
  f.complementaire = Check1[1]->isChecked();
  f.nonFSE = Check1[2]->isChecked();
  f.traites = Check2->isChecked();
  f.tousPS = Check3->isChecked();
  f.triFSE = Check4->isChecked();
  f.regime = Text1->text();
  f.caisse = Text2->text();
  f.centre = Text3->text();
  f.patient = Text4->text();
  // The practitioner's number restricts the period list to one practitioner. It is left unset when
  // all are wanted, and for a single RSP file, whose lines are shown whoever they belong to.
  if (!f.modeRSP && !f.tousPS) f.numeroPS = NumeroPraticien(ctx_);
  ListeRetours l = SelectionRetours(*ctx_.bases, f);
  // Reaching the limit is reported, not refused: the lines that were read are listed all the same.
  if (l.limiteAtteinte)
    ctx_.dialogues.message(QStringLiteral("Velorand"), transmission::retours::MessageLimiteRSP);
  // An invalid date empties the list, its lines and its marks: the
  // processing commands then find nothing.
  liste_ = std::move(l);
  QList<QStringList> rangs;
  for (const LigneRetour& r : liste_.lignes) rangs << r.cellules;
  // liste_ already holds the new lines at this point, because remplir refreshes the total and the
  // amounts come from liste_. In the other order new rows would be paired with old amounts.
  remplir(rangs);
}

// Hands the lines and their marks to TraiterRetoursAuto, which says through recharger whether the
// list must be read again. Without a reload the grid and its marks stay as they are.
void Fretours::Valider() {
  const BilanTraitement b = TraiterRetoursAuto(*ctx_.bases, ctx_.dialogues, liste_.lignes, marques().drapeaux());
  if (b.recharger) selection();
}

// Follows the same path as Valider, with MarquerRetoursTraites doing the work. The reload is what
// brings the new state into column 9, from which traitee() chooses the picture.
void Fretours::MarquerTraite() {
  const BilanTraitement b = MarquerRetoursTraites(*ctx_.bases, ctx_.dialogues, liste_.lignes, marques().drapeaux());
  if (b.recharger) selection();
}

// The export works on the list in memory and reaches the window through two callbacks, one to hide
// or show the grid and one to mark all rows.
void Fretours::exporterLb2035() {
  exports::FenetreExport f;
  f.grilleVisible = [this](bool visible) { gridreb->setVisible(visible); };
  // Returns the flags as they stand after the marking, since those passed to the call below were
  // taken before it and do not show the change.
  f.toutSelectionner = [this] {
    toutSelectionner();
    return marques().drapeaux();
  };
  if (exports::ExporterSelectionRetours(ctx_, liste_.lignes, marques().drapeaux(), f) == exports::SuiteExport::Recharger)
    selection();
}

// Marks the rows whose column 8 gives the same CleArchivage key as the current row. The comparison
// is on the key, not on the cell's text, and the current row matches itself. Without a current row
// nothing is marked.
void Fretours::selectionnerProches() {
  const int r = ligneCourante();
  if (r < 1) return;
  const QString cle = CleArchivage(cellule(r, 8));
  marques().selectionnerSi([&](int ligne) { return CleArchivage(cellule(ligne, 8)) == cle; });
}

// Splits the organisation code in column 6 of the current row into regime, caisse and centre, then
// looks up the matching text. An empty answer shows no message.
void Fretours::informationEmetteur() {
  const int r = ligneCourante();
  if (r < 1) return;
  const CodesEmetteur c = CodesOrganisme(cellule(r, 6));
  const QString texte = data::InfoRegimeDestinataire(*ctx_.bases, c.regime, c.caisse, c.centre, true).trimmed();
  if (!texte.isEmpty()) ctx_.dialogues.message(QString(), texte);
}

void Fretours::visualiser() {
  const int r = ligneCourante();
  // Three cases do nothing: no current row, a row beyond the list, and a line whose ident is below
  // 1. clicGrille greys the menu entry by the same ident rule, but the test is needed here because
  // a row can become current without a click.
  if (r < 1 || r > static_cast<int>(liste_.lignes.size()) || liste_.lignes[r - 1].ident < 1) return;
  VisualiserFichierRSP(ctx_, services_, this,
                       transmission::retours::CheminFichierRSP(*ctx_.bases, liste_.lignes[r - 1].identrsp));
}

void Fretours::doubleClic(int ligne) {
  if (ligne < 1 || ligne > lignes()) return;
  definirCourante(ligne, 2);
  bool ok = false;
  const qint64 n = cellule(ligne, 2).trimmed().toLongLong(&ok);
  // The range is checked before the narrowing below: 3000000000 reads as a valid qint64 but
  // exceeds 2147483647, and the cast would turn it into another number. Empty text, zero and
  // negative numbers are dropped too.
  if (!ok || n <= 0 || n > std::numeric_limits<qint32>::max()) return;
  qint32 numero = static_cast<qint32>(n);
  invoice::MontrerFactureStockee(ctx_, numero, false, this);
}

// Lets the base toggle the mark first, then shows the FSE totals of the clicked row. The totals
// follow a click in whichever column, while the mark changes on columns 0 and 1 alone.
void Fretours::clicGrille(int ligne, int colonne) {
  ListeSuivi::clic(ligne, colonne);
  if (ligne < 1 || ligne > static_cast<int>(liste_.lignes.size())) {
    gridreb->setToolTip(QString());
    totfse->setText(QString());
    return;
  }
  const TotauxClic t = TotauxLigne(*ctx_.bases, liste_.lignes[ligne - 1]);
  if (!t.numero) {
    gridreb->setToolTip(QString());
    totfse->setText(QString());
    return;
  }
  totfse->setText(t.totfse);
  // garderInfobulle leaves the tooltip of the previous click in place; otherwise it is replaced,
  // even by an empty text.
  if (!t.garderInfobulle) gridreb->setToolTip(t.infobulle);
  // The base click may have moved the current cell to column 1. It goes to the FSE number in
  // column 2, or stays on column 1 when that number is exactly "0".
  definirCourante(ligne, cellule(ligne, 2) == u"0" ? 1 : 2);
  visursp->setEnabled(liste_.lignes[ligne - 1].ident > 0);
}

}  // namespace velorand::payments::suivi
