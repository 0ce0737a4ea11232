/*
 * Builds the purge dialog at fixed pixel positions and keeps it in step with the model m_. Most
 * user actions go through Gerer to the controller, and Afficher then copies m_ into the widgets,
 * with affichage_ muting the change signals this raises. enCours_ holds the window open during a
 * run. Closing ends in done, which hands the window's place to the controller once.
 */
#include "maintenance/fenetres/autopurg_qt.h"

#include "common/contexte.h"
#include "common/journal.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace velorand::maintenance {

namespace {
constexpr int kTwipsParPixel = 15;
// Integer division drops the remainder: 6300 twips give 420 pixels, 3300 give 220.
int Px(int twips) { return twips / kTwipsParPixel; }
// Wider than its 4530 twips: the captions wrap in today's fonts.
constexpr int kLargeur = 6300;

QLabel* Etiquette(const QString& texte, QWidget* parent, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* l = new QLabel(texte, parent);
  l->setAlignment(a);
  l->setWordWrap(true);
  return l;
}
}  // namespace

// Called while c_ is being constructed, before the widgets exist: the hook only captures this and
// must not run until the constructor has created them. It replaces any rafraichir the caller gave;
// the other hooks pass through.
CrochetsAutoPurg AutoPurg::Crochets(CrochetsAutoPurg donnes) {
  donnes.rafraichir = [this](int fois) {
    Afficher();
    // These events can include Escape, the close box and Timer1's ticks, hence the enCours_ tests
    // in reject and closeEvent.
    for (int i = 0; i < fois; ++i) QCoreApplication::processEvents();
  };
  return donnes;
}

AutoPurg::AutoPurg(ContexteApplication& ctx, int itemPurgeInitial, CrochetsAutoPurg crochets, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ctx_(ctx),
      c_(ctx, m_, Crochets(std::move(crochets))) {
  setObjectName(QStringLiteral("AutoPurg"));
  setWindowTitle(QStringLiteral("Paramètres de purge"));
  setModal(true);
  const int w = Px(kLargeur);
  cItem = new QComboBox(this);
  cItem->setGeometry(8, 8, w - 16, 24);
  Frame1 = new QGroupBox(this);
  Frame1->setGeometry(8, 38, w - 16, 136);
  Frame1->setAutoFillBackground(true);
  QPalette gris = Frame1->palette();
  gris.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  Frame1->setPalette(gris);
  cPurgeAuto = new QCheckBox(QStringLiteral("Activation de la purge automatique"), Frame1);
  cPurgeAuto->setGeometry(8, 8, w - 40, 20);
  // Hidden, and Afficher never shows it, though its checked state still follows the model.
  cPurgeAuto->setVisible(false);
  tDuree = Etiquette(QStringLiteral("Durée minimale de conservation :"), Frame1);
  tDuree->setGeometry(8, 14, 210, 22);
  cDuree = new QComboBox(Frame1);
  cDuree->setGeometry(222, 12, w - 16 - 230, 24);
  CheckCompact = new QCheckBox(Frame1);
  CheckCompact->setGeometry(8, 50, 20, 20);
  CheckCompactTexte = Etiquette(
      QStringLiteral("Compacter la base de données de télétransmission après la purge (Recommandé, mais ce traitement "
                     "peut être très long sur les machines peu performantes)"),
      Frame1, Qt::AlignLeft | Qt::AlignTop);
  CheckCompactTexte->setGeometry(30, 50, w - 16 - 38, 80);
  CheckCompactTexte->setBuddy(CheckCompact);
  CheckCompact->setAccessibleName(CheckCompactTexte->text());
  bPurger = new QPushButton(QStringLiteral("&Purger maintenant"), this);
  bPurger->setObjectName(QStringLiteral("bPurger"));
  bPurger->setGeometry(8, 182, (w - 24) / 2, 28);
  Command2 = new QPushButton(QStringLiteral("&Fermer"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setGeometry(16 + (w - 24) / 2, 182, (w - 24) / 2, 28);
  Frame2 = new QGroupBox(this);
  // Starts at the bottom edge of the idle window, so it comes into view only when Afficher applies
  // a greater height: with 3300 and 6495 twips, it starts at y = 220 and is 205 pixels high.
  Frame2->setGeometry(8, Px(HauteurRepos), w - 16, Px(HauteurPurge) - Px(HauteurRepos) - 8);
  QFont grande = font();
  grande.setPointSizeF(13.5);
  Label1 = Etiquette(QStringLiteral("ATTENTION,"), Frame2, Qt::AlignCenter);
  Label2 = Etiquette(QStringLiteral("Une Purge est en cours ..."), Frame2, Qt::AlignCenter);
  for (QLabel* l : {Label1, Label2}) {
    l->setFont(grande);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(p);
  }
  Label3 = Etiquette(QStringLiteral("Ce traitement ne doit pas être interrompu. Le fait d'éteindre votre ordinateur "
                                    "pendant ce traitement peut provoquer des erreurs très graves dans votre base de "
                                    "données Velorand."),
                     Frame2);
  traitec = Etiquette(QString(), Frame2, Qt::AlignCenter);
  comptec = Etiquette(QString(), Frame2, Qt::AlignCenter);
  const int fw = w - 32;
  Label1->setGeometry(8, 4, fw, 26);
  Label2->setGeometry(8, 30, fw, 26);
  Label3->setGeometry(8, 58, fw, 56);
  traitec->setGeometry(8, 116, fw, 48);
  comptec->setGeometry(8, 166, fw, 34);
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);

  affichage_ = true;
  Gerer([&] { c_.Charger(itemPurgeInitial); });
  Afficher();
  affichage_ = false;
  move(Px(m_.left), Px(m_.top));

  // Connected after the first load, so filling the lists reaches no handler. activated comes only
  // from the user's choice and needs no affichage_ test; currentIndexChanged below also follows
  // clear and setCurrentIndex.
  connect(cItem, qOverload<int>(&QComboBox::activated), this, [this](int i) { Gerer([&] { c_.cItem_Click(i); }); });
  connect(cDuree, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
    if (!affichage_) Gerer([&] { c_.cDuree_Click(i); });
  });
  connect(cPurgeAuto, &QCheckBox::toggled, this, [this](bool v) {
    if (!affichage_) Gerer([&] { c_.cPurgeAuto_Click(v); });
  });
  connect(CheckCompact, &QCheckBox::toggled, this, [this](bool v) {
    if (!affichage_) m_.CheckCompact = v;
  });
  connect(bPurger, &QPushButton::clicked, this, [this] {
    // Set before the call, since events handled through rafraichir could otherwise close the
    // window under the working controller.
    enCours_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Gerer([&] { c_.bPurger_Click(); });
    QApplication::restoreOverrideCursor();
    enCours_ = false;
  });
  connect(Command2, &QPushButton::clicked, this, &AutoPurg::reject);
  connect(Timer1, &QTimer::timeout, this, [this] { Gerer([&] { c_.Timer1_Timer(); }); });
  Timer1->start();
}

void AutoPurg::Gerer(const std::function<void()>& f) {
  SignalerErreurs(ctx_, QString(), f);
  Afficher();
}

// Puts back the former flag rather than false: a call made while the signals are already muted, as
// in the constructor, must not unmute them.
void AutoPurg::Afficher() {
  const bool avant = affichage_;
  affichage_ = true;
  // Only the lengths are compared, so the refresh after a Timer1 tick does not rebuild the
  // entries. The index is set after the filling because clear loses it.
  if (cItem->count() != m_.cItemListe.size()) {
    cItem->clear();
    cItem->addItems(m_.cItemListe);
  }
  cItem->setCurrentIndex(m_.cItem);
  if (cDuree->count() != m_.cDureeListe.size()) {
    cDuree->clear();
    cDuree->addItems(m_.cDureeListe);
  }
  cDuree->setCurrentIndex(m_.cDuree);
  cPurgeAuto->setChecked(m_.cPurgeAuto);
  CheckCompact->setChecked(m_.CheckCompact);
  CheckCompact->setVisible(m_.CheckCompactVisible);
  CheckCompactTexte->setVisible(m_.CheckCompactVisible);
  tDuree->setEnabled(m_.tDureeActif);
  cDuree->setEnabled(m_.cDureeActif);
  cPurgeAuto->setEnabled(m_.cPurgeAutoActif);
  bPurger->setEnabled(m_.bPurgerActif);
  Command2->setEnabled(m_.Command2Actif);
  CheckCompact->setEnabled(m_.CheckCompactActif);
  CheckCompactTexte->setEnabled(m_.CheckCompactActif);
  traitec->setText(m_.traitec);
  comptec->setText(m_.comptec);
  setFixedSize(Px(kLargeur), Px(m_.hauteur));
  affichage_ = avant;
}

void AutoPurg::reject() {
  // Escape and the close box do nothing while a purge runs.
  if (enCours_) return;
  QDialog::reject();
}

void AutoPurg::closeEvent(QCloseEvent* e) {
  if (enCours_) return e->ignore();
  QDialog::closeEvent(e);
}

// Command2 and the close box both get here through reject. decharge_ is set first so that a second
// pass skips the unloading, and Timer1 is stopped so that no tick follows it.
void AutoPurg::done(int r) {
  if (!decharge_) {
    decharge_ = true;
    Timer1->stop();
    Gerer([&] {
      // Back to twips, the unit of m_.left and m_.top: x() = 100 is handed over as 1500.
      c_.Decharger(x() * kTwipsParPixel, y() * kTwipsParPixel, width() * kTwipsParPixel, height() * kTwipsParPixel,
                   !isMinimized() && !isMaximized());
    });
  }
  QDialog::done(r);
}

}  // namespace velorand::maintenance
