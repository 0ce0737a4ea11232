/*
 * Builds a dialog of two error lists and turns each tick in the lower one into a call to forcer,
 * which the derived class supplies. ajouter stores the caller's error index in the item, and the
 * itemChanged handler reads it back, so a user's tick and cocherTout follow the same path.
 * remplissage_ closes that path while items are being added. The place is read in the constructor
 * and written in done, with resizeEvent holding the size between them.
 */
#include "acts/detail/fenetres/cadre_erreurs_ccam_qt.h"

#include "common/profil.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velorand::acts {

namespace {
// The index travels with the item because its row says nothing of it: error 2 can be the first row
// of listF when errors 0 and 1 went to listNF.
constexpr int IndexErreur = Qt::UserRole;

QLabel* Titre(const QString& texte, QWidget* parent, bool rouge) {
  auto* l = new QLabel(texte, parent);
  l->setFrameShape(QFrame::Box);
  l->setAlignment(Qt::AlignCenter);
  QFont f = l->font();
  f.setBold(true);
  f.setPointSizeF(9.75);
  l->setFont(f);
  if (rouge) l->setStyleSheet(QStringLiteral("color: red"));
  return l;
}

QTreeWidget* ListeErreurs(const char* nom, QWidget* parent) {
  auto* l = new QTreeWidget(parent);
  l->setObjectName(QLatin1String(nom));
  l->setColumnCount(1);
  l->setHeaderLabels({QStringLiteral("Libellé de l'erreur rencontrée")});
  l->setRootIsDecorated(false);
  return l;
}
}  // namespace

// Both lists are left empty here; the derived class fills them through ajouter once this
// constructor has run.
CadreErreursCCAM::CadreErreursCCAM(const QString& fichierIni, const QString& titreForcables, bool avecFermerTout,
                                   QWidget* parent)
    : QDialog(parent), fichierIni_(fichierIni) {
  // No close box nor system menu: the buttons close the dialog.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("Controle CCAM : Liste des erreurs rencontrées"));
  auto* v = new QVBoxLayout(this);
  // The size rule is the dialog's own, not its buttons' widths.
  v->setSizeConstraint(QLayout::SetNoConstraint);
  Label1 = Titre(QStringLiteral("Les erreurs suivantes doivent impérativement être \r\n"
                                "corrigées avant l'enregistrement de la facture :"),
                 this, true);
  Label1->setObjectName(QStringLiteral("Label1"));
  v->addWidget(Label1);
  listNF = ListeErreurs("listNF", this);
  v->addWidget(listNF);
  Label2 = Titre(QStringLiteral("Il est conseillé de corriger les erreurs suivantes :\r\n") + titreForcables, this, false);
  Label2->setObjectName(QStringLiteral("Label2"));
  v->addWidget(Label2);
  listF = ListeErreurs("listF", this);
  v->addWidget(listF);
  auto* h = new QHBoxLayout;
  Command2 = new QPushButton(QStringLiteral("&Cocher toutes les erreurs"), this);
  Command3 = new QPushButton(QStringLiteral("&Décocher toutes les erreurs"), this);
  h->addWidget(Command2);
  h->addWidget(Command3);
  if (avecFermerTout) {
    Command4 = new QPushButton(QStringLiteral("Cocher &Toutes les erreurs et fermer"), this);
    h->addWidget(Command4);
    connect(Command4, &QPushButton::clicked, this, [this] {
      // The ticks go first, so forcer has run for the errors before the dialog closes.
      cocherTout(true);
      accept();
    });
  }
  h->addStretch();
  Command1 = new QPushButton(QStringLiteral("Fermer"), this);
  h->addWidget(Command1);
  v->addLayout(h);
  for (QPushButton* b : {Command1, Command2, Command3, Command4})
    if (b) b->setObjectName(b == Command1 ? QStringLiteral("Command1")
                            : b == Command2 ? QStringLiteral("Command2")
                            : b == Command3 ? QStringLiteral("Command3")
                                            : QStringLiteral("Command4"));

  connect(listF, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
    // itemChanged also fires for changes made by code, hence the test on the flag.
    if (!remplissage_) forcer(item->data(0, IndexErreur).toInt(), item->checkState(0) == Qt::Checked);
  });
  for (QTreeWidget* l : {listF, listNF})
    connect(l, &QTreeWidget::itemClicked, this, [l](QTreeWidgetItem* item, int) { l->setToolTip(item->text(0)); });
  connect(Command2, &QPushButton::clicked, this, [this] { cocherTout(true); });
  connect(Command3, &QPushButton::clicked, this, [this] { cocherTout(false); });
  connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

  const auto lire = [this](const char* cle, long defaut) {
    // Twips become whole pixels, fractions dropped: 9600 gives 640 and 50 gives 3.
    return static_cast<int>(LireEntier(fichierIni_, "Forcage", cle, defaut) / TwipsParPixel);
  };
  setGeometry(lire("left", 50), lire("top", 1000), lire("width", 9600), lire("height", 6500));
  // The height kept in the file gives way to the fixed one, 6500 / 15 = 433 pixels, and a width
  // under 640 is raised to 640.
  resize(std::max(width(), LargeurMinTwips / TwipsParPixel), HauteurTwips / TwipsParPixel);
}

void CadreErreursCCAM::ajouter(bool forcable, const QString& texte, int index, bool coche) {
  // Setting the index or the tick of an item already in the tree emits itemChanged; without the
  // flag, filling the list would call forcer.
  remplissage_ = true;
  auto* item = new QTreeWidgetItem(forcable ? listF : listNF, QStringList{texte});
  item->setData(0, IndexErreur, index);
  // Only a forcible error gets a check state, so items of listNF show no box.
  if (forcable) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, coche ? Qt::Checked : Qt::Unchecked);
  }
  remplissage_ = false;
}

// remplissage_ stays false here on purpose: the change of each tick has to reach forcer.
void CadreErreursCCAM::cocherTout(bool coche) {
  for (int i = 0; i < listF->topLevelItemCount(); ++i)
    listF->topLevelItem(i)->setCheckState(0, coche ? Qt::Checked : Qt::Unchecked);
}

void CadreErreursCCAM::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  const int largeur = std::max(e->size().width(), LargeurMinTwips / TwipsParPixel);
  const int hauteur = HauteurTwips / TwipsParPixel;
  // Resizing only on a difference ends the recursion: 500 x 300 asks for 640 x 433, and the event
  // that follows finds nothing to change.
  if (largeur != e->size().width() || hauteur != e->size().height()) resize(largeur, hauteur);
}

// accept and reject both end here, so the place is kept whichever way the dialog closes.
void CadreErreursCCAM::done(int r) {
  if (!isMinimized() && !isMaximized() && !fichierIni_.isEmpty()) {
    const QRect g = geometry();
    const auto ecrire = [this](const char* cle, int pixels) {
      // Rounding does not make the place drift: a top of 1000 twips is read as 66 pixels, written
      // as 990, and read again as 66.
      EcrireTexte(fichierIni_, "Forcage", cle, QString::number(pixels * TwipsParPixel));
    };
    ecrire("width", g.width());
    ecrire("height", g.height());
    ecrire("top", g.top());
    ecrire("left", g.left());
  }
  QDialog::done(r);
}

}  // namespace velorand::acts
