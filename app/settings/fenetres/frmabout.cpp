/*
 * Builds the modal about box, fills its list with the workstation report, and runs the commands
 * that export that report or act on one of its lines. The constructor creates the widgets and
 * starts a timer; the report is collected on the first tick, once the dialog's event loop is
 * running. The three export buttons share one path through enregistrer: choose a file, confirm an
 * overwrite, then run the export's own action. Keys pressed on the OK button and on the list are
 * seen first by eventFilter, which feeds the code word and the test-mode switch. List1 is the
 * shared state: the report fills it, and the text export and the double-click read it back.
 */
#include "settings/fenetres/frmabout.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "common/saut_ligne.h"
#include "settings/exports_configuration.h"
#include "settings/fenetres/twips_parametres.h"
#include "settings/rapport_poste.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velorand::settings {

namespace {

// The wait cursor for as long as the object lives.
struct CurseurAttente {
  // Qt stacks override cursors, so each set needs exactly one restore. Tying the pair to a scope
  // gives the restore on early returns and exceptions too.
  CurseurAttente() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~CurseurAttente() { QApplication::restoreOverrideCursor(); }
};

// Returns an empty string on cancel, which enregistrer takes as nothing to do. `filtre` has the
// form "caption|pattern" and only the part before the bar goes to Qt: "Fichier texte
// (*.txt)|*.txt" gives "Fichier texte (*.txt)".
QString choisirParDialogue(QWidget* parent, const QString& titre, const QString& propose, const QString& filtre,
                           const QString& dossier) {
  QFileDialog d(parent, titre, dossier + QLatin1Char('/') + propose, filtre.section(u'|', 0, 0));
  d.setAcceptMode(QFileDialog::AcceptSave);
  // The command asks its own overwrite question.
  d.setOption(QFileDialog::DontConfirmOverwrite);
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
  return d.selectedFiles().first();
}

}  // namespace

// Nothing slow runs here: the report waits for Timer1, so the box can appear at once with an empty
// list.
FrmAbout::FrmAbout(ContexteApplication& ctx, QWidget* parent, std::function<void()> quitterProgramme)
    : QDialog(parent), ctx_(ctx), quitter_(std::move(quitterProgramme)) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("A propos de Velorand"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // The size is given in twips and brought to pixels by integer division; it is fixed, so the
  // layout shares out this space and no other.
  setFixedSize(9705 / kTwipsParPixel, 6600 / kTwipsParPixel);

  auto* grille = new QGridLayout(this);
  auto* image = new QLabel(this);
  image->setObjectName(QStringLiteral("Img"));
  image->setPixmap(QApplication::windowIcon().pixmap(64, 64));
  image->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  grille->addWidget(image, 0, 0, 4, 1);
  lblTitle = new QLabel(this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  QFont f = lblTitle->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.5);
  lblTitle->setFont(f);
  grille->addWidget(lblTitle, 0, 1, 1, 2);
  lblDescription = new QLabel(QStringLiteral("Logiciel de télétransmission des feuilles de soins"), this);
  lblDescription->setObjectName(QStringLiteral("lblDescription"));
  grille->addWidget(lblDescription, 1, 1, 1, 2);
  auto* cadre = new QGroupBox(this);
  auto* dansCadre = new QVBoxLayout(cadre);
  List1 = new QListWidget(cadre);
  List1->setObjectName(QStringLiteral("List1"));
  List1->setSortingEnabled(false);
  dansCadre->addWidget(List1);
  grille->addWidget(cadre, 2, 1, 1, 2);
  grille->setRowStretch(2, 1);
  grille->setColumnStretch(1, 1);
  grille->setColumnStretch(2, 1);

  auto bouton = [this](const char* nom, const QString& legende) {
    auto* b = new QPushButton(legende, this);
    b->setObjectName(QLatin1String(nom));
    return b;
  };
  cmdSysInfo = bouton("cmdSysInfo", QStringLiteral("Informations système"));
  Command1 = bouton("Command1", QStringLiteral("Créer un fichier de configuration consolidé"));
  Command3 = bouton("Command3", QStringLiteral("Enregistrer dans un fichier (.txt)"));
  Command2 = bouton("Command2", QStringLiteral("Créer un fichier au format MIF"));
  cmdOK = bouton("cmdOK", QStringLiteral("OK"));
  grille->addWidget(cmdSysInfo, 3, 1);
  grille->addWidget(Command1, 3, 2);
  auto* bas = new QHBoxLayout;
  bas->addWidget(Command3);
  bas->addWidget(Command2);
  bas->addStretch();
  bas->addWidget(cmdOK);
  grille->addLayout(bas, 4, 0, 1, 3);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // A tenth of a second leaves the event loop time to show the box before the report keeps it
  // busy.
  Timer1->setInterval(100);

  // Set as a replaceable function so that enregistrer can run without a real dialog; a replacement
  // must also return an empty string for a cancel.
  choisirFichier = [this](const QString& t, const QString& p, const QString& filtre, const QString& d) {
    return choisirParDialogue(this, t, p, filtre, d);
  };
  // Turns a member function into a slot run inside SignalerErreurs. The inner lambda copies the
  // member pointer, so the connections stay valid after this local helper is gone.
  auto commande = [this](void (FrmAbout::*c)()) { return [this, c] { SignalerErreurs(ctx_, {}, [&] { (this->*c)(); }); }; };
  connect(Timer1, &QTimer::timeout, this, commande(&FrmAbout::Timer1_Timer));
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdSysInfo, &QPushButton::clicked, this, commande(&FrmAbout::cmdSysInfo_Click));
  connect(Command1, &QPushButton::clicked, this, commande(&FrmAbout::Command1_Click));
  connect(Command2, &QPushButton::clicked, this, commande(&FrmAbout::Command2_Click));
  connect(Command3, &QPushButton::clicked, this, commande(&FrmAbout::Command3_Click));
  // The tooltip gives the full text of a line too wide for the list.
  connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { List1->setToolTip(i->text()); });
  connect(List1, &QListWidget::itemDoubleClicked, this, commande(&FrmAbout::List1_DblClick));
  cmdOK->installEventFilter(this);
  List1->installEventFilter(this);

  // Load.
  lblTitle->setText(QStringLiteral("Velorand"));
  Timer1->start();
}

void FrmAbout::Timer1_Timer() {
  // The timer repeats and the report below pumps events, so a timer left running could tick again
  // in the middle and start a second report into the same list.
  Timer1->stop();
  CurseurAttente attente;
  // Each line is appended as it is produced, and the second callback lets Qt handle pending events
  // so the list repaints during the work.
  ConfigurationPoste(
      ctx_, [this](const QString& ligne) { List1->addItem(ligne); }, [] { QCoreApplication::processEvents(); });
}

// Both branches fall through to the base class, so the watched widget still gets its key: Enter or
// Space on OK keeps its usual effect.
bool FrmAbout::eventFilter(QObject* objet, QEvent* evenement) {
  if (evenement->type() == QEvent::KeyPress) {
    auto* touche = static_cast<QKeyEvent*>(evenement);
    if (objet == cmdOK) {
      // A key event can carry no text, as for an arrow, or several characters. Each printable one
      // is passed to motCode_ in order; the line is added when taper answers true.
      for (QChar c : touche->text())
        if (c.isPrint() && motCode_.taper(c)) List1->addItem(LigneAgrement());
    } else if (objet == List1) {
      SignalerErreurs(ctx_, {}, [&] { BasculeModeTest(touche->key(), touche->modifiers()); });
    }
  }
  return QDialog::eventFilter(objet, evenement);
}

void FrmAbout::BasculeModeTest(int touche, Qt::KeyboardModifiers modificateurs) {
  // Only these four modifiers count, so other flags Qt may set, such as the keypad one, do not
  // block the shortcut, while Ctrl+Shift+F12 is refused.
  const Qt::KeyboardModifiers utiles = modificateurs & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier |
                                                        Qt::MetaModifier);
  if (touche != Qt::Key_F12 || utiles != Qt::ControlModifier) return;
  // The first line must be both current and selected. The count is tested first because item(0) is
  // null on an empty list.
  if (List1->count() == 0 || List1->currentRow() != 0 || !List1->item(0)->isSelected()) return;
  // A false answer leaves the box open and the program running. After a switch the box is accepted
  // before quitter_ is called, so the main window does not start closing under a dialog still on
  // screen.
  if (!BasculerModeTest(ctx_)) return;
  accept();
  if (quitter_) quitter_();
}

// Common path of the three exports. `action` runs only with a non-empty path that is either new or
// confirmed for overwriting; a cancel or any answer other than Oui ends here without a message.
void FrmAbout::enregistrer(const QString& titre, const QString& propose, const QString& filtre,
                           const std::function<void(const QString&)>& action) {
  const QString chemin = choisirFichier ? choisirFichier(titre, propose, filtre, ctx_.espace.racine) : QString();
  if (chemin.isEmpty()) return;
  if (QFileInfo::exists(chemin) &&
      ctx_.dialogues.message(QStringLiteral("Velorand"),
                             Lignes({QStringLiteral("Le fichier ") + chemin + QStringLiteral(" existe déjà."),
                                     QStringLiteral("Voulez-vous l'écraser ?")}),
                             Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) != Dialogues::Oui)
    return;
  action(chemin);
}

void FrmAbout::Command1_Click() {
  enregistrer(QStringLiteral("Créer un fichier de configuration consolidé"), QStringLiteral("VLconfig.txt"),
              QStringLiteral("Fichier de configuration consolidé (*.txt)|*.txt"), [this](const QString& chemin) {
                // The wait cursor starts inside the action, so it covers the writing and not the
                // file dialog or the overwrite question.
                CurseurAttente attente;
                ExporteConfigurationTexte(ctx_, chemin);
              });
}

void FrmAbout::Command2_Click() {
  // The proposed name is worked out against the same root folder the dialog opens in. If the user
  // moves to another folder, the overwrite question in enregistrer still covers a name already
  // used there.
  enregistrer(QStringLiteral("Créer un fichier de configuration au format MIF"),
              NomFichierMIF(QDate::currentDate(), ctx_.espace.racine),
              QStringLiteral("Fichier de configuration (*.MIF)|*.MIF"), [this](const QString& chemin) {
                CurseurAttente attente;
                ExporteConfigurationMIF(ctx_, chemin);
              });
}

void FrmAbout::Command3_Click() {
  enregistrer(QStringLiteral("Enregistrer dans un fichier texte"), QStringLiteral("ConfigVelorand.txt"),
              QStringLiteral("Fichier texte (*.txt)|*.txt"), [this](const QString& chemin) {
                // The lines are read after the file is chosen, so the export holds what the list
                // shows at that moment, the code word's line included.
                QStringList lignes;
                for (int i = 0; i < List1->count(); ++i) lignes << List1->item(i)->text();
                EnregistrerListeConfiguration(ctx_, chemin, lignes);
              });
}

void FrmAbout::cmdSysInfo_Click() {
  // No system information tool on this platform.
  ctx_.dialogues.message(QStringLiteral("Velorand"),
                         QStringLiteral("Les Informations Systèmes ne sont pas disponibles actuellement"));
}

void FrmAbout::List1_DblClick() {
  // The current item is null when the list has no current row, hence the test.
  if (QListWidgetItem* i = List1->currentItem()) OuvrirCheminDeLaLigne(ctx_, i->text());
}

void AfficherAPropos(ContexteApplication& ctx, QWidget* proprietaire, std::function<void()> quitterProgramme) {
  FrmAbout f(ctx, proprietaire, std::move(quitterProgramme));
  f.exec();
}

}  // namespace velorand::settings
