/*
 * Lists the received RSP files, one row per file, and prints, exports or marks treated the ones
 * the user has marked. selectionrsp() reads the dates and check boxes, stores the answer in liste_
 * and fills the grid; row r then belongs to the file liste_.identrspligne[r - 1]. An invalid date
 * empties the grid but leaves liste_ alone, so the two can differ in length and the loops test
 * both bounds. The detail lines are loaded separately into detail_, on demand, when the user asks
 * to print them. A double-click opens a Fretours window on one file, and this window closes it
 * before it closes itself.
 */
#include "payments/suivi/fenetres/fretrsp.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "data/bases.h"
#include "payments/exports/export_retours.h"
#include "payments/suivi/fenetres/fretours.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velorand::payments::suivi {

namespace rsp = transmission::retours;

namespace {

// Eighteen headers, the last seven empty. Those columns still carry data: traitee() reads the "T"
// of column 17, so the count and the order have to match the rows from SelectionRSP.
const QStringList Entetes{QStringLiteral("Sel"),       QStringLiteral("Date retour"), QStringLiteral("Emis le"),
                          QStringLiteral("N° RSP"),    QStringLiteral("Réglé"),       QStringLiteral("Attendu"),
                          QStringLiteral("Hors FSE"),  QStringLiteral("Différence"),  QStringLiteral("Organisme"),
                          QStringLiteral("Libellé 1"), QStringLiteral("Libellé 2"),   {}, {}, {}, {}, {}, {}, {}};
// The widths of 10 twips keep the seven unnamed columns out of sight: 10 / 15 gives 0, which the
// base raises to 1 pixel.
const QList<int> Largeurs{300, 950, 615, 880, 900, 850, 900, 900, 1600, 1500, 1500, 10, 10, 10, 10, 10, 10, 10};
// Headers of the printed detail, which is not shown in the grid. Attendu comes before Réglé here,
// the reverse of the list above, so the two sets of headers cannot be exchanged.
const QStringList EntetesDetail{QStringLiteral("Sel"),   QStringLiteral("Reçu le :"), QStringLiteral("N°RSP/FSE"),
                                QStringLiteral("Date"),  QStringLiteral("Organisme / Patient"),
                                QStringLiteral("Attendu"), QStringLiteral("Réglé"), QStringLiteral("Différence"), {},
                                QStringLiteral("libellé 1"), QStringLiteral("libellé 2"), {}, {}, {}, {}, {}, {}, {}};

const QString TitreListe = QStringLiteral("Liste des bordereaux de règlement de tiers payants");
// The Fichier menu prints both the list and the selection under this title, while the buttons go
// through imprimer(), which uses it for the selection and TitreListe for the list.
const QString TitreSelection = QStringLiteral("Liste des RSP retours tiers payants");
const QString TitreDetail = QStringLiteral("Détail des bordereaux de règlement de tiers payants");

}  // namespace

// Builds the controls and their connections without a query; ouvrir() loads the list. The base's
// own click connection is kept, so a click on column 0 or 1 toggles the row's mark.
Fretrsp::Fretrsp(ContexteApplication& ctx, ServicesListe& services, QWidget* parent)
    : ListeSuivi(ctx, services, {"retoursrsp", 7725, 7215, 0, 0, false, 18}, Entetes, Largeurs, parent) {
  setObjectName(QStringLiteral("fretrsp"));
  setWindowTitle(QStringLiteral("Gestion des retours de règlements"));
  // The alignment of these headers also decides which columns are printed to the right, through
  // grilleTexte().
  for (int c = 4; c <= 8; ++c) gridreb->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);

  auto* Frame1 = new QGroupBox(QStringLiteral("Règlements"), this);
  datdeb = new QLineEdit(QStringLiteral("01/01/1990"), Frame1);
  datdeb->setToolTip(QStringLiteral("Date de début des retours, puis cliquez sur Sélection"));
  datfin = new QLineEdit(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), Frame1);
  datfin->setToolTip(QStringLiteral("Date de fin des retours, puis cliquez sur Sélection"));
  LierBoiteDate(datdeb);
  LierBoiteDate(datfin);
  Check3 = new QCheckBox(QStringLiteral("Tous P.S."), Frame1);
  Check3->setToolTip(QStringLiteral("Affichage des retours de tous les praticiens"));
  Check3->setEnabled(true);
  Check1 = new QCheckBox(QStringLiteral("Inclure les retours déjà traités"), Frame1);
  Command1 = new QPushButton(QStringLiteral("&Sélection"), Frame1);
  QFont gras = Command1->font();
  gras.setBold(true);
  Command1->setFont(gras);
  auto* f = new QHBoxLayout(Frame1);
  f->addWidget(new QLabel(QStringLiteral("Du"), Frame1));
  f->addWidget(datdeb);
  f->addWidget(new QLabel(QStringLiteral("au"), Frame1));
  f->addWidget(datfin);
  f->addWidget(Check3);
  f->addWidget(Check1);
  f->addWidget(Command1);

  // The setting chooses the captions of Command3 and of the matching menu entry. exporterOuMarquer
  // reads the same key again when it runs, so the section, the key and the default must stay the
  // same in both places.
  const bool lien = LireEntier(ctx.fichierinilocal, "general", "lienlb2035", 0) == 1;
  Command4 = new QPushButton(QStringLiteral("Imprimer la &liste"), this);
  Command5 = new QPushButton(QStringLiteral("&Imprimer la sélection"), this);
  Command3 = new QPushButton(lien ? QStringLiteral("Exporter vers Lb2035") : QStringLiteral("Marquer traités"), this);
  Command6 = new QPushButton(QStringLiteral("Marquer traitée la sélection"), this);
  Command2 = new QPushButton(QStringLiteral("&Fermer"), this);
  NommerControles({{Command1, "Command1"}, {Command2, "Command2"}, {Command3, "Command3"}, {Command4, "Command4"},
                   {Command5, "Command5"}, {Command6, "Command6"}});
  totr->hide();  // this window shows no total

  auto* boutons = new QHBoxLayout;
  for (QPushButton* b : {Command4, Command5, Command3, Command6}) boutons->addWidget(b);
  boutons->addStretch();
  boutons->addWidget(Command2);
  auto* l = new QVBoxLayout(this);
  l->setMenuBar(menus);
  l->addWidget(Frame1);
  auto* Label6 = new QLabel(QStringLiteral("Total des retours sélectionnés :"), this);
  Label6->setFont(gras);
  Label6->setFrameShape(QFrame::Box);
  l->addWidget(Label6);
  l->addWidget(gridreb, 1);
  l->addLayout(boutons);

  QMenu* ficrsp = menus->addMenu(QStringLiteral("Fichier"));
  ficrsp->addAction(QStringLiteral("Imprimer la liste"), this,
                    signale("implis", [this] { imprimerListe(TitreSelection); }));
  ficrsp->addAction(QStringLiteral("Imprimer la sélection"), this,
                    signale("impsel", [this] { imprimerSelection(TitreSelection); }));
  ficrsp->addAction(QStringLiteral("Marquer traités les retours sélectionnés"), this,
                    signale("trtret", [this] { marquerTraites(); }));
  ficrsp->addAction(lien ? QStringLiteral("Exporter les retours sélectionnés vers Lb2035")
                         : QStringLiteral("Marquer les éléments sélectionnés comme traités"),
                    this, signale("explb", [this] { exporterOuMarquer(); }));
  ficrsp->addAction(QStringLiteral("Quitter"), this, &QWidget::close);
  QMenu* editrsp = menus->addMenu(QStringLiteral("Edition"));
  editrsp->addAction(QStringLiteral("Sélectionner"), this, [this] { selectionner(); });
  editrsp->addAction(QStringLiteral("Tout sélectionner"), this, [this] { toutSelectionner(); });
  editrsp->addAction(QStringLiteral("Tout déselectionner"), this, [this] { toutDeselectionner(); });
  editrsp->addAction(QStringLiteral("Inverser les sélections"), this, [this] { inverser(); });
  QMenu* outilsrsp = menus->addMenu(QStringLiteral("Outils"));
  outilsrsp->addAction(QStringLiteral("Visualiser le RSP"), this, signale("rspvisu", [this] { visualiser(); }));

  connect(Command1, &QPushButton::clicked, this, signale("Command1", [this] { selectionrsp(); }));
  connect(Check1, &QCheckBox::clicked, this, signale("Check1", [this] { selectionrsp(); }));
  connect(Command2, &QPushButton::clicked, this, &QWidget::close);
  // Enter in a date box reaches the default button too.
  for (QLineEdit* d : {datdeb, datfin}) connect(d, &QLineEdit::returnPressed, this, &QWidget::close);
  connect(Command3, &QPushButton::clicked, this, signale("Command3", [this] { exporterOuMarquer(); }));
  connect(Command4, &QPushButton::clicked, this, signale("Command4", [this] { imprimer(false); }));
  connect(Command5, &QPushButton::clicked, this, signale("Command5", [this] { imprimer(true); }));
  connect(Command6, &QPushButton::clicked, this, signale("Command6", [this] { marquerTraites(); }));
  // Qt counts rows from 0 and the list methods from 1, hence r + 1.
  connect(gridreb, &QTableWidget::cellDoubleClicked, this,
          [this](int r, int) { SignalerErreurs(ctx_, QStringLiteral("gridreb"), [&] { ouvrirRetours(r + 1); }); });
}

// Shows the window before the query, so a message about the limit appears over a window that is
// already visible.
void Fretrsp::ouvrir() {
  show();
  SignalerErreurs(ctx_, QStringLiteral("fretrsp"), [this] { selectionrsp(); });
}

// Builds the criteria from the boxes and asks SelectionRSP for the files. Ticking Check3 starts no
// load by itself: its state is read here at the next selection. Filling the grid clears the marks
// whichever way the method ends.
void Fretrsp::selectionrsp() {
  rsp::CriteresRSP c{datdeb->text(), datfin->text(), Check1->isChecked(), Check3->isChecked(), {}};
  // An unset number goes with tousPS; otherwise the list is restricted to the current
  // practitioner.
  if (!c.tousPS) c.numeroPS = NumeroPraticien(ctx_);
  rsp::ListeRSP l = rsp::SelectionRSP(*ctx_.bases, c);
  if (!l.valide) {
    // Emptying the grid also resets the marks, so the commands that walk the marked rows find
    // none, although liste_ still holds the earlier files.
    remplir({});
    return;  // the previous record set stays the one the detail walks
  }
  if (l.limiteAtteinte) ctx_.dialogues.message(QStringLiteral("Velorand"), rsp::MessageLimiteRSP);
  liste_ = std::move(l);
  // liste_ is in place before the rows are drawn, so a row number taken from the new grid leads to
  // the new file identifiers.
  remplir(liste_.lignes);
}

bool Fretrsp::selectiondetailrsp(bool optionselection) {
  std::vector<bool> m = marques().drapeaux();
  // The marks follow the grid and the identifiers follow liste_, and after an invalid date the
  // grid is empty while liste_ may still hold, say, 5 files. Resizing gives one flag per file, the
  // missing ones being false.
  m.resize(liste_.identrspligne.size(), false);
  // Replaces the previous detail, even when nothing is loaded. optionselection is true when the
  // caller wants the marked files.
  detail_ = rsp::SelectionDetailRSP(*ctx_.bases, liste_.rsretour, m, optionselection);
  if (detail_.limiteAtteinte) ctx_.dialogues.message(QStringLiteral("Velorand"), rsp::MessageLimiteRSP);
  return detail_.charge;
}

// Asks first, then marks the files treated. The list is read again after a refusal as well, so the
// marks are lost in both cases.
void Fretrsp::marquerTraites() {
  const bool oui = ctx_.dialogues.message(QStringLiteral("Traitement des retours de règlement"),
                                          QStringLiteral("Voulez-vous marquer les retours exportés comme traités ?"),
                                          Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) == Dialogues::Oui;
  if (oui) {
    QList<qint32> fichiers;
    // Row r maps to index r - 1: a mark on row 3 adds identrspligne[2]. Both bounds are needed
    // because the grid can be shorter than the identifiers.
    for (int r = 1; r <= lignes() && r <= liste_.identrspligne.size(); ++r)
      if (marques().marquee(r)) fichiers << liste_.identrspligne[r - 1];
    rsp::MarquerFichiersTraites(*ctx_.bases, fichiers);
  }
  selectionrsp();
}

// Exports the marked files when the link to Lb2035 is set to 1 in the ini file, and otherwise
// marks them treated at once, without the question marquerTraites asks.
void Fretrsp::exporterOuMarquer() {
  if (LireEntier(ctx_.fichierinilocal, "general", "lienlb2035", 0) == 1) {
    QList<exports::FichierRSPMarque> fichiers;
    // The export receives the file's identifier together with the RSP number shown in column 3,
    // taken from the same row.
    for (int r = 1; r <= lignes() && r <= liste_.identrspligne.size(); ++r)
      if (marques().marquee(r)) fichiers << exports::FichierRSPMarque{liste_.identrspligne[r - 1], cellule(r, 3)};
    exports::FenetreExport f;
    f.grilleVisible = [this](bool visible) { gridreb->setVisible(visible); };
    // The list is read again when the export asks for it; otherwise the grid keeps its marks and
    // the user can run the command again on the same files.
    if (exports::ExporterRetoursRSP(ctx_, fichiers, f) == exports::SuiteExport::Recharger) selectionrsp();
    return;
  }
  QList<qint32> fichiers;
  for (int r = 1; r <= lignes() && r <= liste_.identrspligne.size(); ++r)
    if (marques().marquee(r)) fichiers << liste_.identrspligne[r - 1];
  // The grid is hidden while the files are updated and shown again before the reload fills it.
  gridreb->hide();
  rsp::MarquerFichiersTraites(*ctx_.bases, fichiers);
  gridreb->show();
  selectionrsp();
}

// Yes prints the detail lines, No prints the rows of the grid, and the remaining answer prints
// nothing. The selection flag carries over to both: it picks the marked files for the detail and
// the marked rows for the grid.
void Fretrsp::imprimer(bool selection) {
  const Dialogues::Reponse r =
      ctx_.dialogues.message(QStringLiteral("Impression"), QStringLiteral("Voulez-vous imprimer le détail des retours ?"),
                             Dialogues::Icone::Question, Dialogues::Boutons::OuiNonAnnuler);
  if (r == Dialogues::Oui) {
    // Nothing is sent to the printer when no detail was loaded.
    if (!selectiondetailrsp(selection)) return;
    // The grid is built from headers and lines alone, with no alignments or widths given.
    services_.impression.ImprimerGrille({EntetesDetail, detail_.lignes}, TitreDetail, QString(), QDate::currentDate(),
                                        ctx_.fichierinilocal, ModeImpression::Imprimante);
  } else if (r == Dialogues::Non) {
    if (selection)
      imprimerSelection(TitreSelection);
    else
      imprimerListe(TitreListe);
  }
}

// Opens the returns of one file, replacing the follow-up opened before. A row whose identifier is
// zero or negative opens nothing.
void Fretrsp::ouvrirRetours(int ligne) {
  if (ligne < 1 || ligne > liste_.identrspligne.size()) return;
  const qint32 cle = liste_.identrspligne[ligne - 1];
  if (cle <= 0) return;
  // Closing comes before the new window is built because closeEvent writes the place and the
  // column widths to the ini file, and the constructor of the next Fretours reads them from there.
  if (retours_) retours_->close();
  // A window of its own, closed with this one (it shares this one's services).
  retours_ = new Fretours(ctx_, services_, Fretours::Mode{true, cle}, this);
  // The window deletes itself once closed. retours_ is a QPointer and becomes null at that moment,
  // so the later tests on it do not meet a dangling pointer.
  retours_->setAttribute(Qt::WA_DeleteOnClose);
  retours_->ouvrir();
}

// Works on the current row, not on the marked ones, and does nothing when there is no current row.
void Fretrsp::visualiser() {
  const int r = ligneCourante();
  if (r < 1 || r > liste_.identrspligne.size()) return;
  VisualiserFichierRSP(ctx_, services_, this, rsp::CheminFichierRSP(*ctx_.bases, liste_.identrspligne[r - 1]));
}

void Fretrsp::closeEvent(QCloseEvent* e) {
  // The follow-up it opened closes first (its place and widths are kept).
  if (retours_) retours_->close();
  ListeSuivi::closeEvent(e);
}

// Keeps the window at least 549 pixels wide (8235 / 15). A drag to 500 pixels calls resize(549,
// height()), which brings a second event; that one passes the test, so the correction stops there.
// Minimized and maximized windows are left alone, since their size is not the user's choice.
void Fretrsp::resizeEvent(QResizeEvent* e) {
  ListeSuivi::resizeEvent(e);
  if (isMinimized() || isMaximized()) return;
  const int minimum = 8235 / 15;
  if (width() < minimum) resize(minimum, height());
}

}  // namespace velorand::payments::suivi
