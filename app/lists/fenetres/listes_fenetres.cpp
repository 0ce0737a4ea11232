/*
 * Shows stored invoices in two list windows sharing one class, a patient billing history and a
 * small prompt for a missing prescription's reason. In the lists, a filter change raises
 * filtremodifie_; Tick then calls LoadFS, which reads a first page, and LireSuite appends the rest
 * from a zero-interval timer while lecture_ is set. Mouse events on the grid lead to
 * CliquerGrille, which toggles marks or picks one row, and the buttons act on the marks or on the
 * current row. Printing goes through Grille, which finishes the loading first. The Ouvrir
 * functions at the end run the windows modally and decide how long they live.
 */
#include "lists/fenetres/listes_fenetres.h"

#include "common/ajustement_ecran.h"
#include "common/contexte.h"
#include "common/journal.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "common/touches_saisie.h"
#include "invoice/fenetres/freedit.h"
#include "invoice/paiements_facture.h"
#include "tla/services_tla.h"
#include "invoice/fenetres/frmmessage.h"
#include "caresheet/references_actes.h"
#include "lists/historique.h"
#include "printing/bordereaux.h"
#include "transmission/boites/commun.h"
#include "transmission/fenetres/param_selections.h"
#include "transmission/reglages_signfse.h"
#include "transmission/liste_fs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace velorand::lists {
namespace {

// Pages after the first: large enough to finish soon, small enough that the
// window answers between two.
constexpr int kPageSuivante = 2000;

// Index of the column where a click toggles the marks; it is the last of the twelve columns sized
// by Largeurs.
constexpr int kColonneSel = 11;

// Twelve widths for columns 0 to 11. The seventh alone depends on the kind of list.
std::vector<int> Largeurs(GenreListe g) {
  return {525, 600, 1850, 1800, 1335, 945, g == GenreListe::Gestion ? 500 : 400, 900, 900, 840, 450, 450};
}

// A date box: a valid dd/mm/yyyy date, else nothing (the box turns red).
QDate DateBoite(QLineEdit* e) {
  const QDate d = QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
  QPalette p = e->palette();
  // The normal colour comes from the application's palette, not from the box's own: the latter may
  // still hold the red of an earlier bad date. An empty box is not an error and keeps the normal
  // colour.
  p.setColor(QPalette::Text, e->text().isEmpty() || d.isValid() ? QApplication::palette(e).color(QPalette::Text) : QColor(Qt::red));
  e->setPalette(p);
  return d;
}

}  // namespace

// Builds the widgets, then fills the filters, then loads the list, in that order, because LoadFS
// reads its filters straight from the widgets. The model given to the base class is fetched back
// from vue by a static_cast, so vue must hold ModeleFactures itself, with no proxy model between
// them.
FenetreFactures::FenetreFactures(ContexteApplication& ctx, GenreListe genre, QWidget* parent)
    : FenetreListe(ctx, genre == GenreListe::Gestion ? "gestionfse" : "Bordaccordo",
                   genre == GenreListe::Gestion ? "gestionfse" : "Bordaccordo", {9435, 6060, 0, 0}, Largeurs(genre),
                   new ModeleFactures(genre), parent),
      genre_(genre),
      section_(genre == GenreListe::Gestion ? "gestionfse" : "Bordaccordo"),
      modele_(static_cast<ModeleFactures*>(vue->model())) {
  setObjectName(genre == GenreListe::Gestion ? QStringLiteral("gestionFSE") : QStringLiteral("Bordaccordo"));
  vue->setObjectName(QStringLiteral("listeFS"));
  setWindowTitle(genre == GenreListe::Gestion ? QStringLiteral("Gestion des feuilles de soins")
                                              : QStringLiteral("Préparation du bordereau d'accompagnement des ordonnances"));
  // Held until the last line of the constructor, which starts it again once the widgets exist and
  // the first load is done.
  Timer1->stop();
  modele_->bulleRemboursement = printing::TexteColonnesRemboursement();
  // Twips to pixels, 15 to one: 9555 / 15 = 637 wide and 4140 / 15 = 276 high.
  setMinimumSize(9555 / 15, 4140 / 15);  // the smallest window both lists lay out in
  triParLot_ = genre_ == GenreListe::Gestion && LireEntier(ctx_.fichierinilocal, section_, "defautencoursbordereau", 1) == 1;
  // Card polling stays off while the list is open, its focus lost or not;
  // the care sheet turns it back on when the list ends.
  scrutationSelonFocus_ = false;
  ctx_.scrutation.scrutationvitale = false;
  ctx_.scrutation.scrutationcps = false;
  // The selection is one block of cells, not of rows: CliquerGrille needs the column to tell a
  // click on the marks from a click on an invoice.
  vue->setSelectionMode(QAbstractItemView::ContiguousSelection);
  vue->setSelectionBehavior(QAbstractItemView::SelectItems);

  Frame1 = new QGroupBox(QStringLiteral("Sélection des feuilles de soins"), this);
  auto* g = new QGridLayout(Frame1);
  comboPrat = new QComboBox(Frame1);
  cPatient = new QLineEdit(Frame1);
  cNoSS = new QLineEdit(Frame1);
  cNoFSE = new QLineEdit(Frame1);
  cNoLot = new QLineEdit(Frame1);
  cDateFSE = new QLineEdit(Frame1);
  Text1 = new QLineEdit(Frame1);
  // Digit-filtered boxes: what cannot be typed cannot break the query.
  cNoFSE->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), cNoFSE));
  cNoSS->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9AaBb*?]*")), cNoSS));
  int col = 0;
  // Puts a caption in row 0 and its widget under it in row 1. col is captured by reference and
  // moves on after the widget, so the seven calls fill columns 0 to 6 in the order they are
  // written.
  auto champ = [&](const QString& libelle, QWidget* w) {
    g->addWidget(new QLabel(libelle, Frame1), 0, col);
    g->addWidget(w, 1, col++);
  };
  champ(QStringLiteral("Praticien : "), comboPrat);
  champ(QStringLiteral("Patient : "), cPatient);
  champ(QStringLiteral("N° Sécu. : "), cNoSS);
  champ(QStringLiteral("N° FSE : "), cNoFSE);
  champ(QStringLiteral("N° lot : "), cNoLot);
  champ(QStringLiteral("FSE du : "), cDateFSE);
  champ(QStringLiteral("au"), Text1);
  // Number boxes read the French digit row; the date boxes step a date too.
  for (QLineEdit* e : {cNoFSE, cNoLot, cNoSS, cDateFSE, Text1}) e->installEventFilter(this);
  for (QLineEdit* e : {cDateFSE, Text1})
    connect(e, &QLineEdit::textChanged, this, [e](const QString& texte) {
      const QString date = FormateDateSaisie(texte);
      // setText emits textChanged again, so this handler runs a second time inside itself. It
      // settles once FormateDateSaisie gives back the text unchanged.
      if (date != texte) e->setText(date);  // a short form written out: dd/mm/yyyy
      DateBoite(e);
    });
  const char* legendes[9] = {"Toutes", "Sécurisée/Sans Vit.", "Non Sec./Dégradé", "Désynchronisée", "Non signées",
                             "Signées", "Trans. en cours", "Transmises / Traitées", "Refusées / A traiter"};
  const char* noms[9] = {"Ckfs1", "CkFS2", "CkFS3", "CkFS4", "ckFS5", "Ckfs6", "CkFS7", "CkFS8", "CkFS9"};
  for (int i = 0; i < 9; ++i) {
    cases[i] = new QCheckBox(QString::fromUtf8(legendes[i]), Frame1);
    cases[i]->setObjectName(QLatin1String(noms[i]));
    // Box 0 goes to row 2, column 0. The eight others go down four rows in column 1, then four in
    // column 3: i = 6 gives row 2 + 5 % 4 = 3 and column 1 + 5 / 4 * 2 = 3.
    g->addWidget(cases[i], 2 + (i == 0 ? 0 : (i - 1) % 4), i == 0 ? 0 : 1 + (i - 1) / 4 * 2, 1, 2);
    cases[i]->installEventFilter(this);
    connect(cases[i], &QCheckBox::toggled, this, [this, i](bool v) {
      // Greyed boxes keep their ticks, and Filtres still copies them; unticking "Toutes" brings
      // the former choice back as it was.
      if (i == 0)  // "Toutes" greys the others
        for (int k = 1; k < 9; ++k) cases[k]->setEnabled(!v);
      filtremodifie_ = true;
    });
  }
  for (QLineEdit* e : {cPatient, cNoSS, cNoFSE, cNoLot, cDateFSE, Text1})
    connect(e, &QLineEdit::textChanged, this, [this] { filtremodifie_ = true; });
  connect(comboPrat, &QComboBox::currentIndexChanged, this, [this] { filtremodifie_ = true; });

  bTOUT = new QPushButton(QStringLiteral("&Sélectionner Tout"), this);
  bRIEN = new QPushButton(QStringLiteral("&Désélectionner Tout"), this);
  btok = new QPushButton(QStringLiteral("&Fermer"), this);
  connect(bTOUT, &QPushButton::clicked, this, [this] { modele_->MarquerTout(true); });
  suite_ = new QTimer(this);
  // An interval of 0 fires as soon as the event loop has dealt with what is pending, so clicks and
  // repaints get their turn between two pages.
  suite_->setInterval(0);
  connect(suite_, &QTimer::timeout, this, [this] {
    // Pages grow with the rows read, so that a long list takes few of them.
    const int taille = std::clamp(static_cast<int>(modele_->lignes().size()), kPageSuivante, 10 * kPageSuivante);
    SignalerErreurs(ctx_, windowTitle(), [this, taille] { LireSuite(taille); });
  });
  connect(bRIEN, &QPushButton::clicked, this, [this] {
    modele_->MarquerTout(false);
    MajBoutonsFS(false);
  });
  connect(btok, &QPushButton::clicked, this, &QDialog::reject);
  bimprimerfse = new QPushButton(QStringLiteral("&Imprimer la &Feuille de soins"), this);
  connect(bimprimerfse, &QPushButton::clicked, this, [this] { Gerer([this] { ImprimerFeuille(); }); });
  bimprimerliste = new QPushButton(QStringLiteral("&Imprimer la &Liste"), this);
  connect(bimprimerliste, &QPushButton::clicked, this, [this] { Gerer([this] { ImprimerListe(); }); });
  if (genre_ == GenreListe::Gestion) {
    Command2 = new QPushButton(QStringLiteral("Exporter vers Lb2035"), this);
    // Two separate settings: boutonlb shows the button, lienlb2035 enables it. MajBoutonsFS reads
    // the second again at each update, so a change of that setting is picked up without reopening
    // the window.
    Command2->setVisible(LireEntier(ctx_.fichierinilocal, "gestionfse", "boutonlb", 0) != 0);
    Command2->setEnabled(LireEntier(ctx_.fichierinilocal, "general", "lienlb2035", 0) == 1);
    connect(Command2, &QPushButton::clicked, this, [this] { Gerer([this] { ExporterLb2035(); }); });
    bBordereau = new QPushButton(QStringLiteral("Imprimer le &Bordereau IRIS"), this);
    connect(bBordereau, &QPushButton::clicked, this, [this] { Gerer([this] { ImprimerBordereauIRIS(); }); });
    bARL = new QPushButton(QStringLiteral("&Visualiser l'accusé de réception"), this);
    connect(bARL, &QPushButton::clicked, this, [this] { Gerer([this] { VisualiserAccuse(); }); });
  } else {
    bBordereau = new QPushButton(QStringLiteral("Imprimer le &Bordereau"), this);
    connect(bBordereau, &QPushButton::clicked, this, [this] { Gerer([this] { ImprimerBordereau(); }); });
    bMotif = new QPushButton(QStringLiteral("Motif absence ordonnance"), this);
    connect(bMotif, &QPushButton::clicked, this, [this] { Gerer([this] { MotifAbsence(); }); });
  }
  // The grid's click is the release of the button, after a drag or a
  // shift-click too: it works on the whole selection.
  vue->viewport()->installEventFilter(this);
  vue->setToolTip(QStringLiteral("Double-cliquez pour visualiser les actes de la facture"));
  connect(vue, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { Gerer([&] { Decrire(i.row()); }); });

  // Two rows: nine buttons in one cut their captions on a 1024-px screen.
  auto* bas = new QGridLayout;
  int place = 0;
  // Some of these buttons belong to one kind of list and are null in the other. place moves on
  // just for the buttons present, so no hole is left; five fit in a row, and the sixth starts row
  // 1.
  for (QPushButton* b : {bTOUT, bRIEN, bBordereau, bARL, bMotif, bimprimerfse, bimprimerliste, Command2, btok})
    if (b) {
      bas->addWidget(b, place / 5, place % 5);
      ++place;
    }
  auto* l = new QVBoxLayout(this);
  l->addWidget(Frame1);
  l->addWidget(vue, 1);
  l->addLayout(bas);
  // The buttons by the names of the design (the bordereau's is Command1, its reason Command2).
  for (const auto& [b, nom] : {std::pair{bTOUT, "bTOUT"}, std::pair{bRIEN, "bRien"}, std::pair{btok, "btok"},
                               std::pair{bimprimerfse, "bimprimerfse"}, std::pair{bimprimerliste, "bimprimerliste"},
                               std::pair{bBordereau, "Command1"}, std::pair{bARL, "bARL"},
                               std::pair{genre_ == GenreListe::Gestion ? Command2 : bMotif, "Command2"}})
    if (b) b->setObjectName(QLatin1String(nom));
  // No narrower than its buttons' whole captions ("Visualiser l'accusé de
  // réception"), which the design's width cut.
  setMinimumWidth(std::max(minimumWidth(), l->minimumSize().width()));
  // Raising the minimum afterwards may leave the window narrower than it should be, so its width
  // is brought up to it and its height kept.
  if (width() < minimumWidth()) resize(minimumWidth(), height());

  if (genre_ == GenreListe::Bordereau) {
    // The period is written into the date boxes before the first load, so that LoadFS reads the
    // bordereau's invoices for that period at once.
    const auto [du, au] = PeriodeBordereau(QDate::currentDate());
    cDateFSE->setText(du.toString(QStringLiteral("dd/MM/yyyy")));
    Text1->setText(au.toString(QStringLiteral("dd/MM/yyyy")));
  }
  // Default test for a care sheet in progress: either of the two sheets holds an entered act.
  // ImprimerFeuille uses it to ask before the entry is dropped.
  feuille.saisie = [this] {
    return !ctx_.feuille.saisiefse[0].prestasaisie.isEmpty() || !ctx_.feuille.saisiefse[1].prestasaisie.isEmpty();
  };
  filtremodifie_ = false;
  // The order matters: this call sets idpsDefaut_, which ChargerListePraticiens needs to choose
  // its entry, and LoadFS then reads both the boxes and the chosen practitioner.
  AppliquerSelectionDefaut();
  ChargerListePraticiens();
  LoadFS();
  MajBoutonsFS(false);
  if (genre_ == GenreListe::Gestion && LireEntier(ctx_.fichierinilocal, section_, "premierlancement140", 1) == 1)
    EcrireTexte(ctx_.fichierinilocal, section_, "premierlancement140", QStringLiteral("0"));
  // The model holds no more than the first page at this point: suite_ cannot fire before the event
  // loop runs, and later pages come in through modele_->Ajouter.
  bTOUT->click();  // every row marked at opening
  Timer1->start();
}

void FenetreFactures::AppliquerSelectionDefaut() {
  // Both lists deliver the same defaults, each in its own section.
  const std::array<bool, 9> valeurs =
      transmission::CasesSection(ctx_.fichierinilocal, section_, transmission::CasesGestionLivrees);
  // A box set to another value counts as its change: the list reloads.
  for (size_t i = 0; i < 9; ++i) cases[i]->setChecked(valeurs[i]);
  // Kept for the next ChargerListePraticiens. Setting it does not move the practitioner box by
  // itself.
  idpsDefaut_ = static_cast<qint32>(LireEntier(ctx_.fichierinilocal, section_, "PraticienDef", 0));
}

// Entry 0 of the box means all practitioners and has no number, so entry k matches idps_[k - 1].
// The two lists must be filled together and in the same order, since Filtres relies on that shift.
void FenetreFactures::ChargerListePraticiens() {
  int selection = 0;
  const QList<transmission::PraticienListe> praticiens =
      transmission::ChargerPraticiens(*ctx_.bases, idpsDefaut_, ctx_.cartes.praticien.idpscourant, selection);
  // clear, addItem and setCurrentIndex would each signal a change of index; blocked, they do not
  // pass for a choice made by the user.
  const QSignalBlocker bloque(comboPrat);
  comboPrat->clear();
  idps_.clear();
  comboPrat->addItem(QStringLiteral("(Tous)"));
  for (const auto& p : praticiens) {
    comboPrat->addItem(p.libelle);
    idps_ << p.idps;
  }
  comboPrat->setCurrentIndex(selection);
  // Also drops changes flagged earlier by the boxes, so a caller has to run LoadFS itself, as the
  // constructor does.
  filtremodifie_ = false;
}

// Opens the selection settings, or hands the dialog to executer when one is given, which can then
// drive it without exec. The stored defaults are applied again even after a cancel, and they
// replace ticks the user had changed by hand in this window.
void FenetreFactures::OuvrirParamSelections(const std::function<void(QDialog&)>& executer) {
  transmission::ParamSelections dialogue(ctx_, 3, this);
  if (executer)
    executer(dialogue);
  else
    dialogue.exec();
  AppliquerSelectionDefaut();
}

// Handles three things: keys typed in the number and date boxes, mouse clicks on the grid, and a
// right-click on a filter box. Returning true swallows the event; false lets the widget process it
// as usual.
bool FenetreFactures::eventFilter(QObject* objet, QEvent* evenement) {
  if (evenement->type() == QEvent::KeyPress &&
      (objet == cNoFSE || objet == cNoLot || objet == cNoSS || objet == cDateFSE || objet == Text1)) {
    auto* boite = static_cast<QLineEdit*>(objet);
    const auto* touche = static_cast<QKeyEvent*>(evenement);
    const QString texte = touche->text();
    // Keys that yield no single character, such as the arrows, go to the box untouched.
    if (texte.size() != 1) return false;
    const bool pave = touche->modifiers().testFlag(Qt::KeypadModifier);
    int code = ConvertirToucheChiffre(texte.front().unicode(), pave);
    if (boite == cDateFSE || boite == Text1) {
      // The call comes before the test on code, because a key used to step the date leaves 0
      // there. The new date then replaces the text and the character is not typed.
      const QString date = ModifierDateTouche(boite->text(), code);
      if (code == 0) {  // a day, month or year further or back
        boite->setText(date);
        return true;
      }
    }
    // A character that needed no conversion is left to the box's own handling. A converted one is
    // inserted by hand below: insert() replaces any selected text and still applies the box's
    // validator.
    if (code == texte.front().unicode()) return false;
    boite->insert(QString(QChar(code)));
    return true;
  }
  // Grid events are observed without being consumed: they go on to the base class at the end, and
  // the view updates its own selection.
  if (objet == vue->viewport()) {
    const auto type = evenement->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) {
      const auto* souris = static_cast<QMouseEvent*>(evenement);
      if (souris->button() == Qt::LeftButton) {
        // A double-click arrives as press, release, double-click, release. The first release
        // counts as a plain click; the flag makes the second one ignored, or a mark would be
        // toggled twice.
        if (type == QEvent::MouseButtonDblClick) {
          apresDoubleClic_ = true;
        } else if (type == QEvent::MouseButtonPress) {
          // The anchor of the selection: a shift-click extends from it.
          if (!(souris->modifiers() & Qt::ShiftModifier) || !ancre_.isValid())
            ancre_ = QPersistentModelIndex(vue->indexAt(souris->position().toPoint()));
        } else if (apresDoubleClic_) {
          apresDoubleClic_ = false;  // the release of a double-click is no second click
        } else {
          // After the view has handled the release, on the selection it leaves.
          QTimer::singleShot(0, this, [this] { Gerer([this] { CliquerGrille(); }); });
        }
      }
    }
  }
  // A right-click on one of the nine filter boxes opens the settings of their defaults. The press
  // is consumed so that the box does not process it too.
  if (evenement->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(evenement)->button() == Qt::RightButton &&
      std::find(cases.begin(), cases.end(), objet) != cases.end()) {
    Gerer([this] { OuvrirParamSelections(); });
    return true;
  }
  return FenetreListe::eventFilter(objet, evenement);
}

void FenetreFactures::changeEvent(QEvent* e) {
  // Not the mailboxes' rule (polling back on when the list loses the focus):
  // polling stays off until the care sheet turns it on again.
  QDialog::changeEvent(e);
}

// Acts as a left click on one cell: it sets the anchor and the selection as the mouse would, then
// takes the same path, at once and without the deferred call.
void FenetreFactures::CliquerGrille(int ligne, int colonne) {
  const QModelIndex i = modele_->index(ligne, colonne);
  ancre_ = QPersistentModelIndex(i);
  vue->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
  CliquerGrille();
}

// Turns the selection into an action. Started in the mark column, it toggles the marks of all the
// rows covered; started elsewhere, it shrinks to a single whole row, the one the invoice buttons
// work on.
void FenetreFactures::CliquerGrille() {
  const QItemSelection selection = vue->selectionModel()->selection();
  if (selection.isEmpty()) return;
  // The bounds are merged over the ranges, whatever the direction of the drag: from row 7 up to
  // row 3 gives premiere = 3 and derniere = 7.
  int premiere = selection.first().top(), derniere = selection.first().bottom(), gauche = selection.first().left();
  for (const QItemSelectionRange& r : selection) {
    premiere = std::min(premiere, r.top());
    derniere = std::max(derniere, r.bottom());
    gauche = std::min(gauche, r.left());
  }
  // An anchor that is no longer valid or lies outside the selected rows is left aside for the top
  // left of the selection. Otherwise its column decides: a drag begun in column 11 and ended in
  // column 8 still toggles marks, though its leftmost column is 8.
  const bool ancreDedans = ancre_.isValid() && ancre_.row() >= premiere && ancre_.row() <= derniere;
  const int debut = ancreDedans ? ancre_.column() : gauche;
  if (debut == kColonneSel) {
    // Each row of the selection toggled on its own.
    ligneEntiere_ = false;
    Basculer(premiere, derniere);
    MajBoutonsFS(false);
    return;
  }
  const int ligne = ancreDedans ? ancre_.row() : premiere;
  // LigneCourante reads the current index, so it is moved to the row where the click began, not
  // left on the last row the drag reached.
  vue->setCurrentIndex(modele_->index(ligne, 0));
  vue->selectRow(ligne);
  ligneEntiere_ = true;
  MajBoutonsFS(true);
}

// Two passes: the buttons are first enabled as far as the settings allow, then those that need a
// single invoice are disabled unless a whole row is chosen. The test on genre_ must stay first,
// since Command2 and bARL are created for the management list alone. An empty list leaves the
// buttons as they were.
void FenetreFactures::MajBoutonsFS(bool ligneChoisie) {
  if (genre_ != GenreListe::Gestion || modele_->lignes().empty()) return;
  bRIEN->setEnabled(true);
  bimprimerliste->setEnabled(true);
  bimprimerfse->setEnabled(true);
  Command2->setEnabled(LireEntier(ctx_.fichierinilocal, "general", "lienlb2035", 0) == 1);
  bARL->setEnabled(true);
  const LigneFacture* l = LigneCourante();
  // A chosen invoice without a receipt has nothing to view.
  if (ligneChoisie && l && !l->arl) bARL->setEnabled(false);
  if (!ligneEntiere_) {
    bimprimerfse->setEnabled(false);
    Command2->setEnabled(false);
    bARL->setEnabled(false);
  }
}

// With no current index the row is -1, so callers test for null. Pages may go on arriving while a
// dialog runs, so callers copy the invoice number out before they open one.
const LigneFacture* FenetreFactures::LigneCourante() const { return modele_->ligne(vue->currentIndex().row()); }

void FenetreFactures::VisualiserAccuse() {
  // With no current row, the first one is used.
  const LigneFacture* l = modele_->ligne(std::max(vue->currentIndex().row(), 0));
  if (!l) return;
  const auto code = static_cast<qint32>(l->code);
  // visualiserFacture, when set, takes the place of the standard viewer.
  if (visualiserFacture)
    visualiserFacture(code);
  else
    transmission::boites::VisualiserFacture(ctx_, code, std::nullopt, this);
}


// Snapshot of the filter widgets for one reading. DateBoite also recolours the two date boxes, and
// a date that does not parse is passed on as an invalid QDate.
FiltresFactures FenetreFactures::Filtres() const {
  FiltresFactures f;
  const int entree = comboPrat->currentIndex();
  // Entry 0, or no entry at all, gives 0 for all practitioners; entry 2 gives idps_[1].
  f.idpsPraticien = entree > 0 && entree <= idps_.size() ? idps_[entree - 1] : 0;
  f.patient = cPatient->text();
  f.noss = cNoSS->text();
  f.nofse = cNoFSE->text();
  f.nolot = cNoLot->text();
  f.du = DateBoite(cDateFSE);
  f.au = DateBoite(Text1);
  for (size_t i = 0; i < 9; ++i) f.cases[i] = cases[i]->isChecked();
  f.triParLot = triParLot_;
  return f;
}

// Starts a new reading with the current filters and replaces the rows with its first page. The
// model is touched after that page has been read, so a failing query leaves the old rows on
// display.
void FenetreFactures::LoadFS() {
  suite_->stop();
  lecture_ = std::make_unique<LectureFactures>(*ctx_.bases, Filtres(), genre_);
  // Cleared before the read: should the read throw, Tick does not run the same query again until a
  // filter changes.
  filtremodifie_ = false;
  std::vector<LigneFacture> lignes;
  if (lecture_->active()) {
    try {
      lecture_->lire(PremierePage, lignes);
    } catch (...) {
      // A null lecture_ means that nothing is left to read, so neither LireSuite nor
      // FinirChargement goes on with the failed reading.
      lecture_.reset();
      throw;
    }
  }
  // No box ticked: one blank row, the caption as it was.
  modele_->Remplacer(std::move(lignes));
  vue->clearSelection();
  if (!lecture_->active()) {
    lecture_.reset();
    return;
  }
  // A size of 0 reads nothing more: the call updates the title, then either drops a finished
  // reader or starts the timer for the next pages.
  LireSuite(0);
}

// Reads one more page if a reading is open, then brings the timer and the title in line with what
// is left. It is const because Grille and FinirChargement are; the cast serves just to change the
// title.
void FenetreFactures::LireSuite(int taille) const {
  auto* moi = const_cast<FenetreFactures*>(this);
  if (lecture_ && taille > 0) {
    std::vector<LigneFacture> lignes;
    try {
      lecture_->lire(taille, lignes);
    } catch (...) {
      // The rows read stay; the caption counts them.
      lecture_.reset();
      suite_->stop();
      // This inner call cannot read again, as lecture_ is null by now. It refreshes the title
      // before the error goes on to the caller.
      moi->LireSuite(0);
      throw;
    }
    modele_->Ajouter(std::move(lignes));
  }
  // Dropping the reader is what marks the list as complete; the timer and FinirChargement both go
  // by it.
  if (lecture_ && lecture_->finie()) lecture_.reset();
  if (lecture_) {
    if (!suite_->isActive()) suite_->start();
  } else {
    suite_->stop();
  }
  // Counts the rows read so far, so the number in the title grows with each page.
  const int n = static_cast<int>(modele_->lignes().size());
  moi->setWindowTitle(genre_ == GenreListe::Gestion ? TitreGestion(n, QDate::currentDate())
                                                    : TitreBordereau(n, QDate::currentDate()));
}

void FenetreFactures::FinirChargement() const {
  // Reads the remaining pages without returning to the event loop. The bound on tours ends the
  // loop even if the reader does not report its end.
  for (int tours = 0; lecture_ && tours < 1000000; ++tours) LireSuite(20000);
}

void FenetreFactures::Basculer(int premiere, int derniere) { modele_->Basculer(premiere, derniere); }

void FenetreFactures::Decrire(int ligne) {
  const LigneFacture* l = modele_->ligne(ligne);
  if (!l) return;
  auto code = static_cast<qint32>(l->code);
  invoice::MontrerFactureStockee(ctx_, code, false, this);
}

// Asks for the reason of the current invoice, starting from the stored one. The number and text
// are copied before the dialog opens, and LoadFS replaces the rows afterwards, so l must not be
// used past that point. The reload happens when EnregistrerMotifAbsence returns true.
void FenetreFactures::MotifAbsence() {
  const LigneFacture* l = LigneCourante();
  if (!l) return;
  const auto code = static_cast<qint32>(l->code);
  const QString stocke = l->absenceordo.trimmed();
  const std::optional<QString> motif =
      demanderMotif ? demanderMotif(stocke, this) : DemanderMotifAbsence(stocke, this);
  if (!motif) return;  // cancelled: nothing stored
  if (EnregistrerMotifAbsence(*ctx_.bases, code, *motif)) LoadFS();
}

// Copies the list as displayed into the form the printing functions take. The loading is finished
// first, or a print asked for early would stop at the rows read so far.
printing::GrilleImpression FenetreFactures::Grille() const {
  FinirChargement();
  printing::GrilleImpression g;
  for (int c = 0; c < ColonnesListe; ++c) {
    g.entetes << modele_->headerData(c, Qt::Horizontal).toString();
    // Pixels back to twips, so that widths the user has dragged are followed on paper.
    g.largeurs << vue->columnWidth(c) * 15;
    // Columns 7, 8 and 9 are aligned to the right.
    g.adroite.push_back(c >= 7 && c <= 9);
  }
  const int n = modele_->rowCount();
  g.lignes.reserve(n);
  for (int r = 0; r < n; ++r) g.lignes << modele_->Cellules(r);
  return g;
}

void FenetreFactures::ImprimerBordereau() {
  if (modele_->lignes().empty()) return;  // the one blank row of an empty list
  if (nombreMarquees() == 0) {
    ctx_.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Rien n'est sélectionné pour l'impression"));
    return;
  }
  // -1 gives a preview, 1 a file, and other values the printer.
  const long apercu = LireEntier(ctx_.fichierinilocal, "impressions", "apercu", 0);
  const printing::ModeImpression mode = apercu == -1  ? printing::ModeImpression::Apercu
                                        : apercu == 1 ? printing::ModeImpression::Fichier
                                                      : printing::ModeImpression::Imprimante;
  // A copy, so that the parent and the file name chosen for this print do not stay in sortie for
  // the next one.
  printing::OptionsSortie o = sortie;
  if (!o.parent) o.parent = this;
  if (mode == printing::ModeImpression::Fichier && o.fichier.isEmpty()) {
    // A file bordereau needs a file: asked, never printed to nowhere.
    o.fichier = demanderFichier ? demanderFichier(this)
                                : QFileDialog::getSaveFileName(this, QStringLiteral("Enregistrer le bordereau"), QString(),
                                                               QStringLiteral("Fichiers texte (*.txt)"));
    if (o.fichier.isEmpty()) return;
  }
  printing::ImprimerBordereauOrdonnances(ctx_, Grille(), QStringLiteral("Bordereau récapitulatif des ordonnances pour le régime "),
                                         QDateTime::currentDateTime(), mode, modele_->marques(), o);
}

void FenetreFactures::ImprimerBordereauIRIS() {
  if (modele_->lignes().empty()) return;  // an empty list: no message
  const int n = nombreMarquees(), total = static_cast<int>(lignes().size());
  // Unlike in ImprimerBordereau, an empty selection is announced but does not stop the printing.
  if (n == 0)
    ctx_.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Aucune ligne sélectionnée : impression bordereau vide"));
  else if (n < total)
    ctx_.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Impression de %1  lignes sur %2").arg(n).arg(total));
  // The bordereau goes with the invoices sent without the cards' security,
  // as its title says: a secured invoice needs none, which is said first.
  int securisees = 0;
  // Types E and D count as secured. The loop stops at the shorter of the two lists, so a row
  // without a mark is not looked up.
  for (size_t i = 0; i < modele_->lignes().size() && i < modele_->marques().size(); ++i)
    if (modele_->marques()[i] && (modele_->lignes()[i].typeFse == u"E" || modele_->lignes()[i].typeFse == u"D")) ++securisees;
  if (securisees > 0 &&
      ctx_.dialogues.message(QStringLiteral("Velorand"),
                             QStringLiteral("Ce bordereau accompagne les feuilles de soins en télétransmission non "
                                            "sécurisée ; une facture sécurisée (signée avec les cartes du praticien et du "
                                            "patient) n'en a pas besoin.\r\nFactures sécurisées parmi les "
                                            "sélectionnées : %1 sur %2.\r\nImprimer le bordereau quand même ?")
                                 .arg(securisees)
                                 .arg(n),
                             Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) != Dialogues::Oui)
    return;
  printing::OptionsSortie o = sortie;
  if (!o.parent) o.parent = this;
  printing::ImprimerBordereauLot(ctx_, Grille(),
                                 QStringLiteral("Bordereau d'accompagnement des feuilles de soins en télétransmission non sécurisée"),
                                 QDate::currentDate(), printing::ModeImpression::Imprimante, modele_->marques(), o);
}

// Prints a copy of one invoice, the current row or else the first. Both questions come before
// anything is changed: a refusal leaves the care sheet in progress and this window as they were.
void FenetreFactures::ImprimerFeuille() {
  if (modele_->lignes().empty()) {
    bimprimerfse->setEnabled(false);
    return;
  }
  const LigneFacture* l = modele_->ligne(std::max(vue->currentIndex().row(), 0));
  if (!l) return;
  // The number is taken now: a reload during the questions does not change it.
  const qint64 code = l->code;
  if (ctx_.dialogues.message(QStringLiteral("Velorand"),
                             QStringLiteral("Vous allez Imprimer la feuille de soins N° %1. Etes-vous sûr de vouloir continuer ?")
                                 .arg(code),
                             Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1) != Dialogues::Oui)
    return;
  if (feuille.saisie && feuille.saisie() &&
      ctx_.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Attention la feuille précédente va être annulée !"),
                             Dialogues::Icone::Aucune, Dialogues::Boutons::OkAnnuler) != Dialogues::Ok)
    return;
  if (feuille.reinitialiser) feuille.reinitialiser();
  ctx_.scrutation.scrutationvitale = false;
  // Out of the way while the copy prints; back as an ordinary window (hiding
  // ends the modal run, so the opener keeps the window alive, see below).
  hide();
  // Brings the window back when the function ends, whether ImprimerCopieFSE returns or throws. The
  // modality is changed before show() because Qt does not apply it to a window already visible.
  struct Revenir {
    FenetreFactures* f;
    ~Revenir() {
      f->setWindowModality(Qt::NonModal);
      f->show();
    }
  } revenir{this};
  invoice::ImprimerCopieFSE(ctx_, code, choixImprimante, this);
}

void FenetreFactures::ExporterLb2035() {
  const LigneFacture* l = LigneCourante();
  if (!l) return;
  auto code = static_cast<qint32>(l->code);
  // With this setting on, the invoice's payments are recorded and the transfer further down is
  // skipped, along with its question.
  if (LireEntier(ctx_.fichierinilocal, "general", "enregregfsetla", 0) != 0) {
    ServicesPaiementsFacture services;
    services.acteDentaireCMU = [this](const QString& acte) { return caresheet::EstActeDentaireCMU(*ctx_.bases, acte); };
    services.journal = [this](const QString& ligne) { EcrireJournal(ctx_, ligne); };
    // Filed under the invoice's practitioner, whoever is logged in.
    EnregistrerPaiementsFacture(*ctx_.bases, ctx_.dialogues, code,
                                             static_cast<qint32>(l->praticien), services);
    return;
  }
  if (ctx_.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Voulez-vous exporter cette facture vers Lb2035 ?"),
                             Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon, 1) != Dialogues::Oui)
    return;
  // The program always gives the transfer (a missing service stops its start).
  const tla::TransfertFactureStockee& transfert = ctx_.services.tla.transfertFactureLb2035;
  // An unset service counts as a failure: transfert is tested before it is called, and the error
  // message follows.
  const bool fait = transfert && transfert(ctx_, code, 2);
  ctx_.dialogues.message(QStringLiteral("Velorand"), fait ? QStringLiteral("Exportation réussie")
                                                          : QStringLiteral("Erreur : la facture n'a pas été exportée"));
}

// No marks are passed on, so the rows the filters picked are printed, marked or not.
void FenetreFactures::ImprimerListe() {
  printing::OptionsSortie o = sortie;
  if (!o.parent) o.parent = this;
  printing::ImprimerGrille(ctx_, Grille(), QStringLiteral("Liste des feuilles de soins sélectionnées"),
                           QDateTime::currentDateTime(), ctx_.fichierinilocal, printing::ModeImpression::Imprimante, o);
}

// Several filter changes since the last call end in one reload. The reload clears the selection,
// so ligneEntiere_ is lowered first and the buttons for a single invoice go off.
void FenetreFactures::Tick() {
  if (!filtremodifie_) return;
  ligneEntiere_ = false;
  LoadFS();
  MajBoutonsFS(false);
}

// The layouts built in the constructor already place and resize the widgets.
void FenetreFactures::Disposer(int, int) {}

// Billing history searched by the two patient boxes, on two tabs that share one grid. Typing or
// changing tab arms Timer1, which calls selectionaffichage. Size, position and widths are restored
// from the ini file and written back when the window closes.
FenetreHistorique::FenetreHistorique(ContexteApplication& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("historiquefacturation"));
  setWindowTitle(QStringLiteral("Historique de facturation"));
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text2 = new QLineEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  TabStrip1 = new QTabBar(this);
  TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
  TabStrip1->addTab(QStringLiteral("Factures"));
  TabStrip1->addTab(QStringLiteral("Règlements non traités"));
  modele_ = new ModeleHistorique(this);
  Grid1 = new QTableView(this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->setModel(modele_);
  Grid1->verticalHeader()->hide();
  Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  const std::vector<int> l =
      transmission::boites::LireLargeurs(ctx.fichierinilocal, "historiquefacturation", {900, 1350, 950, 950});
  // Four widths are stored for six columns: columns 3, 4 and 5 share the last one. With the
  // defaults, column 5 takes l[3] = 950, so 950 / 15 = 63 pixels.
  for (int c = 0; c < 6; ++c) Grid1->setColumnWidth(c, l[static_cast<size_t>(std::min(c, 3))] / 15);
  Command1 = new QPushButton(QStringLiteral("Fermer"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  Timer1->setSingleShot(true);
  auto* haut = new QHBoxLayout;
  haut->addWidget(new QLabel(QStringLiteral("Patient : "), this));
  haut->addWidget(Text1);
  haut->addWidget(Text2);
  auto* v = new QVBoxLayout(this);
  v->addLayout(haut);
  v->addWidget(TabStrip1);
  v->addWidget(Grid1, 1);
  v->addWidget(Command1, 0, Qt::AlignRight);
  const transmission::boites::Geometrie g =
      transmission::boites::LireGeometrie(ctx.fichierinilocal, "historiquefacturation", {7725, 7215, 0, 0});
  // The window never gets smaller than 5500 x 3000 twips.
  setMinimumSize(5500 / 15, 3000 / 15);
  resize(g.largeur / 15, g.hauteur / 15);
  move(PlaceSurEcran(g.gauche / 15, g.haut / 15));
  // Each change arms the timer: the list fills a second after the last one.
  auto armer = [this] {
    // A running timer is not restarted, so the second counts from the first change. Changes made
    // meanwhile are covered by the same fill, since the boxes are read when it fires.
    if (!Timer1->isActive()) Timer1->start();
  };
  connect(Text1, &QLineEdit::textChanged, this, armer);
  connect(Text2, &QLineEdit::textChanged, this, armer);
  connect(TabStrip1, &QTabBar::currentChanged, this, armer);
  connect(Timer1, &QTimer::timeout, this, [this] { SignalerErreurs(ctx_, windowTitle(), [this] { selectionaffichage(); }); });
  connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
  // The beneficiary chosen for the care sheet: its history fills a second after opening.
  if (ctx_.cartes.benec >= 1) {
    Text1->setText(ctx_.cartes.identitepatient.value(0));
    Text2->setText(ctx_.cartes.identitepatient.value(1));
    // setText arms the timer just when the text changes; this call also covers a beneficiary whose
    // two names are empty.
    Timer1->start();
  }
  connect(Grid1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    SignalerErreurs(ctx_, windowTitle(), [&] {
      bool ok = false;
      // Column 5 holds the invoice number as text, whichever column was clicked. A cell that is
      // blank or not a number leaves ok false, and the double-click does nothing.
      auto code = static_cast<qint32>(modele_->index(i.row(), 5).data().toString().toLongLong(&ok));
      if (ok && code > 0) invoice::MontrerFactureStockee(ctx_, code, false, this);
    });
  });
}

// Runs the query of the current tab on the texts as they stand now. Both queries return rows of
// cells, so one model serves both tabs. It is filled last: if a query throws, the rows on display
// stay.
void FenetreHistorique::selectionaffichage() {
  const QList<QStringList> lignes =
      TabStrip1->currentIndex() == 0
          ? HistoriqueFactures(*ctx_.bases, Text1->text(), Text2->text(),
                               [this](const QString& code) { return caresheet::EstActeDentaireCMU(*ctx_.bases, code); })
          : ReglementsNonTraites(*ctx_.bases, Text1->text(), Text2->text());
  modele_->Remplacer(lignes);
}

// Writes the geometry at most once per window. The flag is raised before the state is tested, so
// closing while minimized or maximized writes nothing, and the values stored earlier remain.
void FenetreHistorique::Enregistrer() {
  if (enregistre_) return;
  enregistre_ = true;
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) return;
  // Back to twips, the unit the constructor divides by 15: a width of 515 pixels is stored as
  // 7725.
  transmission::boites::EcrireGeometrie(ctx_.fichierinilocal, "historiquefacturation",
                                        {width() * 15, height() * 15, y() * 15, x() * 15});
  transmission::boites::EcrireLargeurs(ctx_.fichierinilocal, "historiquefacturation",
                                       {Grid1->columnWidth(0) * 15, Grid1->columnWidth(1) * 15, Grid1->columnWidth(2) * 15,
                                        Grid1->columnWidth(3) * 15});
}

// The close button, Escape and the window's own close box all end up here through reject(), so
// saving at this point covers them together.
void FenetreHistorique::done(int r) {
  Enregistrer();
  QDialog::done(r);
}

void OuvrirHistoriqueFacturation(ContexteApplication& ctx, QWidget* parent) {
  FenetreHistorique f(ctx, parent);
  f.exec();
}

// Returns nullopt on cancel, which is not the same as an empty reason: the caller stores nothing
// in the first case and stores what it gets in the second.
std::optional<QString> DemanderMotifAbsence(const QString& motif, QWidget* parent) {
  QDialog d(parent);
  d.setWindowTitle(QStringLiteral("Motif absence ordonnance sur le bordereau"));
  d.setWindowFlags(d.windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* l = new QGridLayout(&d);
  l->setSizeConstraint(QLayout::SetFixedSize);  // a fixed border
  auto* combo = new QComboBox(&d);
  combo->setObjectName(QStringLiteral("Combo1"));
  combo->setEditable(true);
  // What is typed is the reason as typed: no completion from the list, no new entry.
  combo->setCompleter(nullptr);
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->addItems(MotifsAbsenceOrdonnance());
  // Must follow addItems: filling an empty combo box selects its first entry, which would
  // overwrite the stored reason.
  combo->setEditText(motif);
  l->addWidget(new QLabel(QStringLiteral("Motif de l'absence de l'ordonnance :"), &d), 0, 0);
  l->addWidget(combo, 0, 1);
  auto* annuler = new QPushButton(QStringLiteral("Annuler"), &d);
  auto* ok = new QPushButton(QStringLiteral("OK"), &d);
  d.setObjectName(QStringLiteral("frmmotifordo"));
  ok->setObjectName(QStringLiteral("cmdok"));
  annuler->setObjectName(QStringLiteral("Command1"));
  l->addWidget(annuler, 1, 0);
  l->addWidget(ok, 1, 1);
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  QObject::connect(annuler, &QPushButton::clicked, &d, &QDialog::reject);
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  return MotifRetenu(combo->currentText());
}

void OuvrirGestionFSE(ContexteApplication& ctx, QWidget* parent, std::function<void()> reinitialiserFeuille) {
  // One window: brought to the front when it is already shown (after a copy,
  // it stays as an ordinary window once its modal run has ended).
  static QPointer<FenetreFactures> ouverte;
  // When the window is already shown, the new reinitialiserFeuille is dropped and the one given at
  // its opening stays in use.
  if (ouverte && ouverte->isVisible()) {
    ouverte->raise();
    ouverte->activateWindow();
    return;
  }
  // Frees a window left hidden by an earlier run; deleting a null pointer does nothing.
  delete ouverte.data();
  auto* f = new FenetreFactures(ctx, GenreListe::Gestion, parent);
  ouverte = f;
  f->feuille.reinitialiser = std::move(reinitialiserFeuille);
  f->exec();
  // The QPointer goes null if the window was destroyed during its run, for instance along with its
  // parent.
  if (!ouverte) return;
  // The run ends in two ways. A normal close leaves the window hidden, and it is deleted at once.
  // The hide() in ImprimerFeuille also ends it, but by the time exec returns the window is shown
  // again, so it must outlive this function.
  if (ouverte->isVisible())
    ouverte->setAttribute(Qt::WA_DeleteOnClose);  // an ordinary window now: freed when closed
  else
    delete ouverte.data();
}

// The window lives on the stack and is destroyed as soon as exec returns. That includes a run
// ended by the hide() in ImprimerFeuille, so this list does not stay open after a copy as the
// management list does.
void OuvrirBordereauOrdonnances(ContexteApplication& ctx, QWidget* parent, std::function<void()> reinitialiserFeuille) {
  FenetreFactures f(ctx, GenreListe::Bordereau, parent);
  f.feuille.reinitialiser = std::move(reinitialiserFeuille);
  f.exec();
}

}  // namespace velorand::lists
