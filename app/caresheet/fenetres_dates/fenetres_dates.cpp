/*
 * Builds four modal date dialogs and hands storage, checks and date arithmetic to free functions.
 * For a line copy, CopierLigneAvecCalendrier lends a DemandeCopie to FenetreCalendrier, which
 * empties its dates on opening and fills them again in ok(), so an empty list means that nothing
 * is to be copied. The delay buttons mirror entries of the local INI and are rebuilt after an edit
 * or a deletion, since each button holds an index into the loaded list. The two calendar windows
 * read their size from the same INI in the constructor and save it in the destructor. The holidays
 * window works on the database and refills its list from there.
 */
#include "caresheet/fenetres_dates/fenetres_dates.h"

#include "caresheet/jours_feries.h"
#include "common/contexte.h"
#include "common/journal.h"
#include "common/profil.h"
#include "data/bases.h"
#include "data/regles_actes.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace velorand::caresheet {

namespace {

// Qt's month view keeps Enter for itself; in these windows Enter in it
// presses the default button, as it does in their other boxes.
class EntreeDuCalendrier : public QObject {
 public:
  // Installed on the item views inside the calendar because they receive the key presses, not the
  // calendar widget itself. The calendar is the filter's parent and deletes it, which is why the
  // callers keep no pointer.
  explicit EntreeDuCalendrier(QCalendarWidget* calendrier) : QObject(calendrier) {
    for (QAbstractItemView* vue : calendrier->findChildren<QAbstractItemView*>()) vue->installEventFilter(this);
  }

 protected:
  // Returning false leaves the key to the month view; returning true swallows it once a button was
  // clicked. The Enter of the numeric keypad carries KeypadModifier, so that bit is masked out
  // before the test; Ctrl+Enter or Shift+Enter still goes to the view.
  bool eventFilter(QObject* objet, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) ||
        (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    // A hidden or disabled default button is passed over. In FenetreCalendrier this keeps Enter
    // from confirming while Ok is hidden for want of a date.
    for (QPushButton* b : static_cast<QWidget*>(objet)->window()->findChildren<QPushButton*>()) {
      if (b->isDefault() && b->isVisible() && b->isEnabled()) {
        b->click();
        return true;
      }
    }
    return false;
  }
};

// A twip is 1/1440 inch, so at 96 dots per inch a pixel is 1440 / 96 = 15 twips.
constexpr int TwipsParPixel = 15;

// A window's state and place kept in a section of the main INI, in twips.
// The height stored by older layouts (`ancienneHauteur`) is read as the new default.
void chargerFenetre(QWidget& w, const QString& ini, const char* section, bool place, int largeur, int hauteur,
                    int ancienneHauteur) {
  // For the calendar, a stored 4440 is replaced by 5550 and opens 5550 / 15 = 370 pixels high
  // instead of 296. Another stored height is used as it stands.
  const long h = LireEntier(ini, section, "Height", hauteur);
  w.resize(static_cast<int>(LireEntier(ini, section, "Width", largeur)) / TwipsParPixel,
           static_cast<int>(h == ancienneHauteur ? hauteur : h) / TwipsParPixel);
  // Without stored entries the window goes to 500 / 15 = 33 and 1000 / 15 = 66 pixels, the
  // divisions rounding down. Callers that place the window themselves pass false.
  if (place)
    w.move(static_cast<int>(LireEntier(ini, section, "Left", 500)) / TwipsParPixel,
           static_cast<int>(LireEntier(ini, section, "Top", 1000)) / TwipsParPixel);
}

// Called from the windows' destructors, while the widget part still exists and its geometry can be
// read.
void dechargerFenetre(const QWidget& w, const QString& ini, const char* section, bool place) {
  const int etat = w.isMaximized() ? 2 : w.isMinimized() ? 1 : 0;
  EcrireTexte(ini, section, "WindowState", QString::number(etat));
  // A maximized or minimized window stores its state and nothing more, so the last normal place
  // and size stay in the INI instead of being replaced by the full screen's.
  if (etat != 0) return;
  if (place) {
    // x() and y() include the window frame, as move() does, while width() and height() leave it
    // out, as resize() does. The values saved are multiples of 15, so reading them back gives the
    // same pixels.
    EcrireTexte(ini, section, "Top", QString::number(w.y() * TwipsParPixel));
    EcrireTexte(ini, section, "Left", QString::number(w.x() * TwipsParPixel));
  }
  EcrireTexte(ini, section, "Width", QString::number(w.width() * TwipsParPixel));
  EcrireTexte(ini, section, "Height", QString::number(w.height() * TwipsParPixel));
}

QPushButton* bouton(const QString& nom, const QString& texte, QWidget* parent) {
  // The object name is what findChild looks a control up by; the tests reach the buttons that way.
  auto* b = new QPushButton(texte, parent);
  b->setObjectName(nom);
  return b;
}

void informer(ContexteApplication& ctx, const QString& titre, const QString& texte) {
  ctx.dialogues.message(titre, texte, Dialogues::Icone::Information, Dialogues::Boutons::Ok);
}

}  // namespace

// ---- newdelai ----

FenetreDelai::FenetreDelai(ContexteApplication& ctx, int position, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("newdelai"));
  setWindowTitle(QStringLiteral("Création/modification d'un délai"));
  // With CustomizeWindowHint and the title hint alone, the title bar is asked for without a close
  // box. The window is left through OK, Annuler or Escape.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* grille = new QGridLayout(this);
  noordre_ = new QLineEdit(QString::number(position), this);
  noordre_->setObjectName(QStringLiteral("noordre"));
  libelle_ = new QLineEdit(this);
  libelle_->setObjectName(QStringLiteral("libelle"));
  libelle_->setMaxLength(50);
  intervalle_ = new QComboBox(this);
  intervalle_->setObjectName(QStringLiteral("intervalle"));
  intervalle_->addItems({QStringLiteral("Jours"), QStringLiteral("Semaines"), QStringLiteral("Mois"),
                         QStringLiteral("Années")});
  // No unit is selected until LireDelai, at the end of this constructor, puts in the one it gets
  // back.
  intervalle_->setCurrentIndex(-1);
  nbre_ = new QLineEdit(this);
  nbre_->setObjectName(QStringLiteral("nbre"));
  nbre_->setToolTip(QStringLiteral("Pour revenir dans le passé, indiquez un nombre négatif..."));
  grille->addWidget(new QLabel(QStringLiteral("Position : "), this), 0, 0);
  grille->addWidget(noordre_, 0, 1);
  grille->addWidget(new QLabel(QStringLiteral("Libellé : "), this), 1, 0);
  grille->addWidget(libelle_, 1, 1);
  grille->addWidget(new QLabel(QStringLiteral("Intervalle : "), this), 2, 0);
  grille->addWidget(intervalle_, 2, 1);
  grille->addWidget(new QLabel(QStringLiteral("Nombre à ajouter : "), this), 3, 0);
  grille->addWidget(nbre_, 3, 1);
  auto* okb = bouton(QStringLiteral("Command1"), QStringLiteral("OK"), this);
  auto* annuler = bouton(QStringLiteral("Command2"), QStringLiteral("Annuler"), this);
  grille->addWidget(okb, 4, 0);
  grille->addWidget(annuler, 4, 1);
  connect(okb, &QPushButton::clicked, this, [this] { SignalerErreurs(ctx_, QStringLiteral("newdelai"), [this] { valider(); }); });
  connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
  noordre_->installEventFilter(this);
  // Has to come last: it reads and fills the four boxes created above, starting from the position
  // already put in noordre.
  LireDelai();
}

// The filter just watches: the event goes on to the box, which handles its own loss of focus. Tab
// to another box reads the entry again. A message opened by valider() takes the focus for
// ActiveWindowFocusReason, so the label and number being corrected are not replaced by the stored
// ones.
bool FenetreDelai::eventFilter(QObject* o, QEvent* e) {
  if (o == noordre_ && e->type() == QEvent::FocusOut) {
    // Another window taking the focus (a message, a menu) is no leaving of the box.
    const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
    if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) LireDelai();
  }
  return QDialog::eventFilter(o, e);
}

// The texts are taken as typed, without conversion: "05" stays "05" and so names another entry
// than "5".
SaisieDelai FenetreDelai::saisie() const {
  return {noordre_->text(), libelle_->text(), nbre_->text(), intervalle_->currentText()};
}

// Refreshes the boxes from the entry of the typed position. When there is none, the label and
// number already typed are kept and just the title changes, while the interval is set from the
// result in both cases.
void FenetreDelai::LireDelai() {
  SaisieDelai s = saisie();
  // The qualified name is needed: inside the class, plain LireDelai would find this method, which
  // takes no arguments.
  if (velorand::caresheet::LireDelai(ctx_.fichierinilocal, ctx_.cartes.praticien.idpscourant, s)) {
    libelle_->setText(s.libelle);
    nbre_->setText(s.nbre);
    setWindowTitle(QStringLiteral("Modification d'un bouton"));
  } else {
    setWindowTitle(QStringLiteral("Création d'un nouveau bouton"));
  }
  intervalle_->setCurrentText(s.intervalle);
}

// A refused entry or a failed write shows a message and returns, leaving the window open with what
// was typed; accept() is reached after a successful write. The entry written is that of the number
// in noordre, which may differ from the position the window was opened on.
void FenetreDelai::valider() {
  const SaisieDelai s = saisie();
  if (const auto message = ControlerSaisieDelai(s)) {
    informer(ctx_, QStringLiteral("Velorand"), *message);
    return;
  }
  if (!EcrireDelai(ctx_.fichierinilocal, ctx_.cartes.praticien.idpscourant, s)) {
    informer(ctx_, QStringLiteral("Velorand"),
             QStringLiteral("Le bouton n'a pas pu être enregistré dans ") + ctx_.fichierinilocal);
    return;
  }
  accept();
}

// ---- calendar ----

FenetreCalendrier::FenetreCalendrier(ContexteApplication& ctx, DemandeCopie& demande, const QString& texteDateLigne,
                                     QWidget* parent)
    : QDialog(parent), ctx_(ctx), demande_(demande) {
  setObjectName(QStringLiteral("calendar"));
  setWindowTitle(QStringLiteral("Calendrier Velorand"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* principal = new QHBoxLayout(this);
  auto* gauche = new QVBoxLayout;
  calendrier_ = new QCalendarWidget(this);
  calendrier_->setObjectName(QStringLiteral("MonthView1"));
  // Selecting a day by program does not emit clicked, so the opening date is shown without being
  // added to the list of chosen dates.
  calendrier_->setSelectedDate(DateInitialeCalendrier(texteDateLigne));
  new EntreeDuCalendrier(calendrier_);
  gauche->addWidget(calendrier_);
  zoneBoutons_ = new QWidget(this);
  // chargerBoutons casts this layout to QGridLayout without a check, so it has to stay a grid and
  // exist before that call.
  new QGridLayout(zoneBoutons_);
  gauche->addWidget(zoneBoutons_);
  principal->addLayout(gauche);

  auto* droite = new QVBoxLayout;
  listeDates_ = new QListWidget(this);
  listeDates_->setObjectName(QStringLiteral("ListDates"));
  droite->addWidget(listeDates_);
  auto* tout = bouton(QStringLiteral("Command1"), QStringLiteral("Supprimer tout"), this);
  supprimerDate_ = bouton(QStringLiteral("Command2"), QStringLiteral("Supprimer date"), this);
  ok_ = bouton(QStringLiteral("Command3"), QStringLiteral("Ok"), this);
  auto* annuler = bouton(QStringLiteral("Command4"), QStringLiteral("Annuler"), this);
  auto* cadre = new QGroupBox(QStringLiteral("Actes à recopier"), this);
  auto* lignes = new QVBoxLayout(cadre);
  for (int i = 0; i < 3; ++i) {
    lignes_[i] = new QCheckBox(cadre);
    lignes_[i]->setObjectName(QStringLiteral("Check1%1").arg(i + 1));
    const ChoixLigneCopie& c = demande_.lignes[static_cast<std::size_t>(i)];
    // An empty text marks a slot without an act. Its box stays disabled and unticked, so ok()
    // writes false into coche for it whatever the request held before.
    if (c.texte.isEmpty()) {
      lignes_[i]->setText(QStringLiteral("[Pas d'acte à recopier]"));
      lignes_[i]->setEnabled(false);
    } else {
      lignes_[i]->setText(c.texte.trimmed());
      lignes_[i]->setChecked(c.coche);
    }
    lignes->addWidget(lignes_[i]);
  }
  ferie_ = new QCheckBox(QStringLiteral("Suppl. dimanches et jours fériés"), this);
  ferie_->setObjectName(QStringLiteral("Check2"));
  ferie_->setToolTip(QStringLiteral("Ajouter automatiquement un supplément dimanches et jours fériés"));
  ferie_->setChecked(demande_.supplementferie);
  samedi_ = new QCheckBox(QStringLiteral("Suppl. dimanche le samedi A.M."), this);
  samedi_->setObjectName(QStringLiteral("Check3"));
  samedi_->setToolTip(QStringLiteral("Ajouter automatiquement un supplément dimanche le samedi après-midi"));
  samedi_->setChecked(demande_.supplementsamedi);
  for (QWidget* w : std::initializer_list<QWidget*>{tout, supprimerDate_, cadre, ferie_, samedi_, ok_, annuler})
    droite->addWidget(w);
  principal->addLayout(droite);

  connect(calendrier_, &QCalendarWidget::clicked, this, [this](const QDate& d) { choisirDate(d); });
  // A line chosen with the mouse or the keyboard can be deleted.
  connect(listeDates_, &QListWidget::currentRowChanged, this, [this](int r) { supprimerDate_->setEnabled(r >= 0); });
  connect(listeDates_, &QListWidget::itemDoubleClicked, this, [this] { supprimerDate(); });
  connect(supprimerDate_, &QPushButton::clicked, this, [this] { supprimerDate(); });
  connect(tout, &QPushButton::clicked, this, [this] { supprimerTout(); });
  connect(ok_, &QPushButton::clicked, this, [this] { ok(); });
  connect(annuler, &QPushButton::clicked, this, &FenetreCalendrier::reject);

  // The default size is 8250 by 5550 twips, that is 550 by 370 pixels.
  chargerFenetre(*this, ctx_.fichierinilocal, "calendrier", true, 8250, 5550, 4440);
  // Dates left in the request by an earlier use are dropped at opening. Unless ok() runs, the
  // caller finds an empty list.
  demande_.dates.clear();
  SignalerErreurs(ctx_, QStringLiteral("calendar"), [this] { chargerBoutons(); });
  // Sets the opening state: nothing to delete, and Ok shown or hidden as dates_ decides.
  majBoutons();
}

// Saves the geometry whether the window was accepted or cancelled.
FenetreCalendrier::~FenetreCalendrier() { dechargerFenetre(*this, ctx_.fichierinilocal, "calendrier", true); }

// Replaces the buttons and delais_ together. Each button's handlers hold the index k into delais_,
// so a button kept from an earlier load could act on another delay.
void FenetreCalendrier::chargerBoutons() {
  for (QPushButton* b : boutons_) delete b;
  boutons_.clear();
  delais_ = ChargerDelai(ctx_.fichierinilocal, ctx_.cartes.praticien.idpscourant);
  auto* grille = static_cast<QGridLayout*>(zoneBoutons_->layout());
  for (int k = 0; k < delais_.size(); ++k) {
    // Names count from 1 while k counts from 0: k = 4 gives bdelai5.
    auto* b = bouton(QStringLiteral("bdelai%1").arg(k + 1), delais_[k].libelle, zoneBoutons_);
    b->setToolTip(QStringLiteral("Cliquez avec le bouton droit de la souris pour créer/modifier/supprimer les boutons"));
    b->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(b, &QPushButton::clicked, this, [this, k] { cliquerDelai(k); });
    connect(b, &QWidget::customContextMenuRequested, this, [this, b, k](const QPoint& p) {
      QMenu menu(this);
      menu.setObjectName(QStringLiteral("mnuBouton"));
      menu.addAction(QStringLiteral("Nouveau bouton"), this, [this] { nouveauBouton(); });
      menu.addAction(QStringLiteral("Modifier le bouton"), this, [this, k] { modifierBouton(k); });
      menu.addAction(QStringLiteral("Supprimer le bouton"), this, [this, k] { supprimerBouton(k); });
      menu.exec(b->mapToGlobal(p));
    });
    // Three buttons to a row: k = 4 goes to row 1, column 1.
    grille->addWidget(b, k / 3, k % 3);
    boutons_.append(b);
  }
  // With no delay left, the right-click menu stays reachable on the empty area.
  zoneBoutons_->setContextMenuPolicy(delais_.isEmpty() ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
  // This method runs again after each edit or deletion while the area widget stays. Without the
  // disconnect the handlers would pile up, and one right click would open the menu several times
  // in a row.
  disconnect(zoneBoutons_, &QWidget::customContextMenuRequested, nullptr, nullptr);
  connect(zoneBoutons_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("Nouveau bouton"), this, [this] { nouveauBouton(); });
    menu.exec(zoneBoutons_->mapToGlobal(p));
  });
}

// The delay counts from today, not from the day selected or the line's date. It moves the
// calendar's selection and adds nothing to the list: the day still has to be clicked. When
// AjouterDelai gives no date, the selection stays where it is.
void FenetreCalendrier::cliquerDelai(int k) {
  if (k < 0 || k >= delais_.size()) return;
  if (const auto d = AjouterDelai(QDate::currentDate(), delais_[k].nombre, delais_[k].intervalle))
    calendrier_->setSelectedDate(*d);
}

// The buttons are loaded again whatever way the editor was closed, so its result need not be
// looked at. Error reporting covers both the editor and the reload.
void FenetreCalendrier::editer(int position) {
  SignalerErreurs(ctx_, QStringLiteral("calendar"), [&] {
    FenetreDelai editeur(ctx_, position, this);
    editeur.exec();
    chargerBoutons();
  });
}

// No free position comes back when all are taken; the limit is then announced and the editor is
// not opened.
void FenetreCalendrier::nouveauBouton() {
  const auto p = PremierePositionLibre(ctx_.fichierinilocal, ctx_.cartes.praticien.idpscourant);
  if (!p) {
    informer(ctx_, QStringLiteral("Velorand"), QStringLiteral("Vous avez atteint le nombre maximum de boutons autorisés (30)"));
    return;
  }
  editer(*p);
}

// Turns the button's index into the stored position. The two differ once there is a gap: with
// position 1 deleted, index 0 is position 2.
void FenetreCalendrier::modifierBouton(int k) {
  if (k >= 0 && k < delais_.size()) editer(delais_[k].position);
}

// An answer other than Oui leaves everything as it was. After a failed deletion the buttons are
// reloaded all the same, so they show what the INI still holds.
void FenetreCalendrier::supprimerBouton(int k) {
  if (k < 0 || k >= delais_.size()) return;
  const auto r = ctx_.dialogues.message(QStringLiteral("Calendrier Velorand"),
                                        QStringLiteral("Etes-vous sûr de vouloir supprimer ce bouton ?"),
                                        Dialogues::Icone::Question, Dialogues::Boutons::OuiNon);
  if (r != Dialogues::Oui) return;
  SignalerErreurs(ctx_, QStringLiteral("calendar"), [&] {
    if (!SupprimerDelai(ctx_.fichierinilocal, ctx_.cartes.praticien.idpscourant, delais_[k].position))
      informer(ctx_, QStringLiteral("Velorand"),
               QStringLiteral("Le bouton n'a pas pu être supprimé de ") + ctx_.fichierinilocal);
    chargerBoutons();
  });
}

// Row i of the list stands for date i of dates_, so both are extended together. A day clicked
// twice gives two rows. Ok takes the focus after majBoutons has updated its visibility, so that
// the keyboard can confirm at once.
void FenetreCalendrier::choisirDate(const QDate& date) {
  dates_.ajouter(date);
  listeDates_->addItem(LigneDateCalendrier(date, QLocale()));
  majBoutons();
  ok_->setFocus();
}

// Also reached by a double click on a row. The index has to be used on dates_ and on the list
// alike to keep them in step.
void FenetreCalendrier::supprimerDate() {
  const int i = listeDates_->currentRow();
  if (i < 0) return;
  dates_.supprimer(i);
  // takeItem hands the item over to the caller, so it has to be deleted here. It can also change
  // the current row and thereby enable the delete button, which is why majBoutons comes after it.
  delete listeDates_->takeItem(i);
  majBoutons();
}

void FenetreCalendrier::supprimerTout() {
  dates_.vider();
  listeDates_->clear();
  majBoutons();
}

// Called after each change of the dates. The delete button is switched off until currentRowChanged
// reports a row again, and the visibility of Ok follows dates_.
void FenetreCalendrier::majBoutons() {
  supprimerDate_->setEnabled(false);
  ok_->setVisible(dates_.okVisible());
}

// The one place where the request receives dates. It is filled before accept(), since the caller
// reads it as soon as exec() returns.
void FenetreCalendrier::ok() {
  demande_.supplementferie = ferie_->isChecked();
  demande_.supplementsamedi = samedi_->isChecked();
  for (int i = 0; i < 3; ++i) demande_.lignes[static_cast<std::size_t>(i)].coche = lignes_[i]->isChecked();
  demande_.dates = dates_.dates();
  accept();
}

// Annuler and Escape both end here. The ticks and the two options of the request keep the values
// they had at opening, because ok() is what writes them.
void FenetreCalendrier::reject() {
  demande_.dates.clear();
  QDialog::reject();
}

// CopierLigne prepares the request and calls back with it. The window lives inside the callback,
// so its reference to the request stays valid and its geometry is saved before the copy goes on.
// The result of exec() is not needed: a cancelled window leaves no dates.
QList<int> CopierLigneAvecCalendrier(ContexteApplication& ctx, int source, const QString& texteDateLigne,
                                     QWidget* parent) {
  return CopierLigne(ctx, source, [&](DemandeCopie& demande) {
    FenetreCalendrier calendrier(ctx, demande, texteDateLigne, parent);
    calendrier.exec();
  });
}

// ---- minical ----

MiniCalendrier::MiniCalendrier(ContexteApplication& ctx, QLineEdit* boite, QWidget* parent)
    : QDialog(parent), ctx_(ctx), boite_(boite) {
  setObjectName(QStringLiteral("minical"));
  setWindowTitle(QStringLiteral("Choisissez une date"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* v = new QVBoxLayout(this);
  calendrier_ = new QCalendarWidget(this);
  calendrier_->setObjectName(QStringLiteral("MonthView1"));
  // Without a box the text is empty, and the calendar opens as it does for an empty box.
  calendrier_->setSelectedDate(DateInitialeCalendrier(boite_ ? boite_->text() : QString()));
  new EntreeDuCalendrier(calendrier_);
  auto* annuler = bouton(QStringLiteral("Command1"), QStringLiteral("&Annuler"), this);
  v->addWidget(calendrier_);
  v->addWidget(annuler);
  connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
  connect(calendrier_, &QCalendarWidget::clicked, this, [this](const QDate& d) {
    // The box is not owned and may be null, in which case a click simply closes the window. The
    // text is written before accept(), so it is in place when exec() returns.
    if (boite_) boite_->setText(d.toString(QStringLiteral("dd/MM/yyyy")));
    accept();
  });
  // Opens 5220 / 15 = 348 by 3810 / 15 = 254 pixels by default. The place is left out because
  // AfficheCalendrier sets it.
  chargerFenetre(*this, ctx_.fichierinilocal, "minical", false, 5220, 3810, 3720);
}

MiniCalendrier::~MiniCalendrier() { dechargerFenetre(*this, ctx_.fichierinilocal, "minical", false); }

// A click in another window closes the picker like Annuler. The visibility test matters after a
// day was chosen: the window is then hidden and also deactivated, and a reject() at that point
// could replace the accepted result.
bool MiniCalendrier::event(QEvent* e) {
  if (e->type() == QEvent::WindowDeactivate && isVisible()) reject();
  return QDialog::event(e);
}

// The move comes after construction, since the constructor sets the size. The box's window becomes
// the parent, so the picker is modal over it; a null box gives no parent.
void AfficheCalendrier(ContexteApplication& ctx, QLineEdit* boite, const QPoint& position) {
  MiniCalendrier picker(ctx, boite, boite ? boite->window() : nullptr);
  picker.move(position);
  picker.exec();
}

// ---- fjourferie ----

FenetreJoursFeries::FenetreJoursFeries(ContexteApplication& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("fjourferie"));
  setWindowTitle(QStringLiteral("Paramétrage des jours fériés"));
  auto* v = new QVBoxLayout(this);
  liste_ = new QListWidget(this);
  liste_->setObjectName(QStringLiteral("List1"));
  texte_ = new QLineEdit(this);
  texte_->setObjectName(QStringLiteral("Text1"));
  auto* ligne = new QHBoxLayout;
  ligne->addWidget(new QLabel(QStringLiteral("Nouvelle date :"), this));
  ligne->addWidget(texte_);
  auto* ajouter = bouton(QStringLiteral("Command4"), QStringLiteral("&Ajouter la date à la liste"), this);
  auto* generer = bouton(QStringLiteral("Command1"), QStringLiteral("Générer les jours fériés par &défaut"), this);
  auto* supprimer = bouton(QStringLiteral("Command2"), QStringLiteral("&Supprimer"), this);
  auto* fermer = bouton(QStringLiteral("Command3"), QStringLiteral("&Fermer"), this);
  v->addWidget(liste_);
  v->addLayout(ligne);
  for (QWidget* w : {ajouter, generer, supprimer, fermer}) v->addWidget(w);
  const QString nom = QStringLiteral("fjourferie");
  // this-> is required in these handlers: the local button pointers have the same names as the
  // methods and would be found first.
  connect(ajouter, &QPushButton::clicked, this, [this, nom] { SignalerErreurs(ctx_, nom, [this] { this->ajouter(); }); });
  connect(generer, &QPushButton::clicked, this, [this, nom] { SignalerErreurs(ctx_, nom, [this] { this->generer(); }); });
  connect(supprimer, &QPushButton::clicked, this,
          [this, nom] { SignalerErreurs(ctx_, nom, [this] { this->supprimer(); }); });
  connect(fermer, &QPushButton::clicked, this, &QDialog::reject);
  SignalerErreurs(ctx_, nom, [this] { charger(); });
}

// Rebuilds the list from the database. The text is for display; the value kept under Qt::UserRole
// is what supprimer() hands back to identify the row.
void FenetreJoursFeries::charger() {
  liste_->clear();
  for (const data::ElementListe& e : data::ChargerJoursFeries(*ctx_.bases)) {
    auto* item = new QListWidgetItem(e.libelle, liste_);
    item->setData(Qt::UserRole, e.donnee);
  }
}

// AjouterJourFerie gets the dialogs and tells the user itself why a date is refused, so there is
// no result to handle here and the list is reloaded in either case.
void FenetreJoursFeries::ajouter() {
  AjouterJourFerie(*ctx_.bases, ctx_.dialogues, texte_->text());
  charger();
}

// The list is reloaded when the generation reports true; if it does not, the rows on screen stay.
void FenetreJoursFeries::generer() {
  if (GenererJoursFeries(*ctx_.bases, ctx_.dialogues, QDate::currentDate())) charger();
}

// With no current row nothing is deleted. The reload follows a successful deletion and drops the
// selection.
void FenetreJoursFeries::supprimer() {
  QListWidgetItem* item = liste_->currentItem();
  if (!item) return;
  if (SupprimerJourFerie(*ctx_.bases, item->data(Qt::UserRole))) charger();
}

}  // namespace velorand::caresheet
