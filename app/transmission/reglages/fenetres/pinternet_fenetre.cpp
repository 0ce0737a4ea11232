/*
 * Builds the mail account dialog and keeps its controls in step with the controller's fields.
 * Apart from closing, the handled actions go through gerer(), which copies the controls into
 * c_.champs, runs the controller's handler and redraws with afficher(). While it writes,
 * afficher() raises affichage_, because the controls then emit signals that would start gerer()
 * again. The constructor keeps the result of loading in charge_, which the caller must test before
 * showing the window.
 */
#include "transmission/reglages/fenetres/pinternet_fenetre.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "transmission/constantes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <utility>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velorand::transmission {

// Charger() comes after the controls and connections, since the title, the size and the first
// afficher() all draw on the loaded controller. The window is built in full even when Charger()
// returns false.
FenPinternet::FenPinternet(ContexteApplication& ctx, QWidget* parent) : QDialog(parent), c_(ctx), ctx_(ctx) {
  setObjectName(QStringLiteral("pinternet"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  auto* mise = new QVBoxLayout(this);
  auto* haut = new QHBoxLayout;
  auto* gauche = new QVBoxLayout;
  gauche->addWidget(new QLabel(QStringLiteral("Liste des praticiens"), this));
  ListPrat = new QListWidget(this);
  ListPrat->setObjectName(QStringLiteral("ListPrat"));
  gauche->addWidget(ListPrat);
  haut->addLayout(gauche, 1);

  Framebal = new QGroupBox(this);
  auto* f = new QFormLayout(Framebal);
  // The object name is the key champ() searches for when the controller asks for the focus, so it
  // must match the name the controller uses. A length of 0 keeps Qt's own limit.
  auto ligne = [&](const QString& nom, int longueur = 0) {
    auto* l = new QLineEdit(Framebal);
    l->setObjectName(nom);
    if (longueur > 0) l->setMaxLength(longueur);
    return l;
  };
  iInactif = new QCheckBox(Framebal);
  ilabel = new QLabel(Framebal);
  auto* inactif = new QHBoxLayout;
  inactif->addWidget(iInactif);
  inactif->addWidget(ilabel, 1);
  f->addRow(inactif);
  typeps = new QComboBox(Framebal);
  // lire() passes on the position in this list, not the text, so the items must stay in the order
  // of TypesProfessionnel().
  typeps->addItems(TypesProfessionnel());  // ChargerComboTypePrescripteur
  f->addRow(QStringLiteral("Type de professionnel de santé :"), typeps);
  // The four type-dependent fields share one row; one group shows at a time.
  cat = ligne(QStringLiteral("cat"), 3);
  stat = ligne(QStringLiteral("stat"), 2);
  modfix = ligne(QStringLiteral("modfix"), 2);
  nosiret = ligne(QStringLiteral("nosiret"), 14);
  labelcat = new QLabel(QStringLiteral("Catégorie : "), Framebal);
  labelstat = new QLabel(QStringLiteral("Statut juridique : "), Framebal);
  labelmodfix = new QLabel(QStringLiteral("Mode de fixation des tarifs : "), Framebal);
  labelnosiret = new QLabel(QStringLiteral("Pour les SCP et SCM, No SIRET : "), Framebal);
  auto* rangee = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{labelcat, cat, labelstat, stat, labelmodfix, modfix, labelnosiret, nosiret})
    rangee->addWidget(w);
  f->addRow(rangee);
  csmtp = ligne(QStringLiteral("csmtp"));
  smtpport = ligne(QStringLiteral("smtpport"));
  auto* smtp = new QHBoxLayout;
  smtp->addWidget(csmtp, 1);
  smtp->addWidget(smtpport);
  f->addRow(QStringLiteral("Serveur de courrier sortant (SMTP) : "), smtp);
  Checkauth = new QCheckBox(QStringLiteral("Le serveur SMTP requiert une authentification"), Framebal);
  f->addRow(Checkauth);
  cpop = ligne(QStringLiteral("cpop"));
  f->addRow(QStringLiteral("Serveur de courrier entrant (POP3) : "), cpop);
  cid = ligne(QStringLiteral("cid"));
  f->addRow(QStringLiteral("Identification POP3 : "), cid);
  cpwd = ligne(QStringLiteral("cpwd"));
  cpwd->setEchoMode(QLineEdit::Password);
  Labelmdp = new QLabel(Framebal);
  f->addRow(Labelmdp, cpwd);
  cma = ligne(QStringLiteral("cma"));
  f->addRow(QStringLiteral("Adresse de retour : "), cma);
  sID = ligne(QStringLiteral("sID"));
  Label11 = new QLabel(QStringLiteral("Identification SMTP : "), Framebal);
  f->addRow(Label11, sID);
  spwd = ligne(QStringLiteral("spwd"));
  spwd->setEchoMode(QLineEdit::Password);
  Label12 = new QLabel(QStringLiteral("Mot de passe SMTP : "), Framebal);
  f->addRow(Label12, spwd);
  msg = ligne(QStringLiteral("msg"), 37);
  f->addRow(new QLabel(QStringLiteral("Message à envoyer avec les lots de feuilles de soins (facultatif)"), Framebal));
  f->addRow(msg);
  haut->addWidget(Framebal, 2);
  mise->addLayout(haut);

  auto* boutons = new QHBoxLayout;
  bCopierColler = new QPushButton(QStringLiteral("Copier"), this);
  btnmodif = new QPushButton(QStringLiteral("Modifier"), this);
  btnok = new QPushButton(QStringLiteral("OK"), this);
  btnannuler = new QPushButton(QStringLiteral("Annuler"), this);
  Command1 = new QPushButton(QStringLiteral("Fermer"), this);
  for (const auto& [b, nom] : {std::pair{bCopierColler, "bCopierColler"}, std::pair{btnmodif, "btnmodif"},
                               std::pair{btnok, "btnok"}, std::pair{btnannuler, "btnannuler"},
                               std::pair{Command1, "Command1"}}) {
    b->setObjectName(QLatin1String(nom));
    boutons->addWidget(b);
  }
  mise->addLayout(boutons);

  connect(ListPrat, &QListWidget::currentRowChanged, this, [this](int i) {
    // Refilling or reselecting the list in afficher() emits this signal too; only a change made by
    // the user may reach ListPrat_Click().
    if (!affichage_) gerer([&] { c_.ListPrat_Click(i); });
  });
  connect(ListPrat, &QListWidget::itemDoubleClicked, this, [this] { gerer([&] { c_.Modifier(); }); });
  connect(btnmodif, &QPushButton::clicked, this, [this] { gerer([&] { c_.Modifier(); }); });
  connect(btnannuler, &QPushButton::clicked, this, [this] { gerer([&] { c_.Annuler(); }); });
  connect(btnok, &QPushButton::clicked, this, [this] { gerer([&] { c_.Ok(); }); });
  connect(bCopierColler, &QPushButton::clicked, this, [this] { gerer([&] { c_.CopierColler(); }); });
  connect(typeps, &QComboBox::currentIndexChanged, this, [this] {
    // The empty handler still reads the new type and redraws, so the fields that depend on the
    // type follow it.
    if (!affichage_) gerer([] {});
  });
  connect(Checkauth, &QCheckBox::toggled, this, [this] {
    if (!affichage_) gerer([] {});
  });
  connect(msg, &QLineEdit::textEdited, this, [this] {
    // If msg_Change() alters the text, afficher() sets it again and the cursor jumps to the end,
    // hence the saved position. textEdited is not emitted by setText(), so no affichage_ test is
    // needed.
    const int curseur = msg->cursorPosition();
    gerer([&] { c_.msg_Change(); });
    msg->setCursorPosition(curseur);
  });
  connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
  // eventFilter() watches for the loss of focus itself; editingFinished would also fire on Enter.
  cid->installEventFilter(this);

  charge_ = c_.Charger();
  setWindowTitle(c_.legende());
  resize(c_.largeurTwips() / kTwipsParPixel, c_.hauteurTwips() / kTwipsParPixel);
  afficher();
}

// Handles one user action f. lire() must come first: without it, afficher() would overwrite what
// was typed since the last action with the controller's older values.
template <typename F>
void FenPinternet::gerer(F&& f) {
  SignalerErreurs(ctx_, QString(), [&] {
    lire();
    f();
  });
  afficher();
  // Set by Modifier or a failed check: given once, not at every later handler.
  if (const QString nom = c_.prendreFocus(); !nom.isEmpty())
    if (QWidget* w = champ(nom)) w->setFocus();
}

// Disabling cid inside afficher() can take its focus away; affichage_ keeps that from starting a
// second gerer(). The event is passed on in either case.
bool FenPinternet::eventFilter(QObject* o, QEvent* e) {
  if (o == cid && e->type() == QEvent::FocusOut && !affichage_) gerer([&] { c_.cid_LostFocus(); });
  return QDialog::eventFilter(o, e);
}

// iInactif is a check box without an object name, hence its own test. A name that matches no line
// edit gives null, which gerer() checks for.
QWidget* FenPinternet::champ(const QString& nom) const {
  if (nom == QLatin1String("iInactif")) return iInactif;
  return Framebal->findChild<QLineEdit*>(nom);
}

// Copies the fields as they stand, hidden and disabled ones included, with no trimming or checking
// here.
void FenPinternet::lire() {
  ChampsCourrier& ch = c_.champs;
  ch.iInactif = iInactif->isChecked();
  ch.typeps = typeps->currentIndex();
  ch.cat = cat->text();
  ch.stat = stat->text();
  ch.modfix = modfix->text();
  ch.nosiret = nosiret->text();
  ch.csmtp = csmtp->text();
  ch.smtpport = smtpport->text();
  ch.cpop = cpop->text();
  ch.cid = cid->text();
  ch.cpwd = cpwd->text();
  ch.cma = cma->text();
  ch.Checkauth = Checkauth->isChecked();
  ch.sID = sID->text();
  ch.spwd = spwd->text();
  ch.msg = msg->text();
}

void FenPinternet::afficher() {
  affichage_ = true;
  const ChampsCourrier& ch = c_.champs;
  const QStringList lignes = c_.lignes();
  // Refilled only when the number of lines differs; clearing the list at each redraw would lose
  // its scroll position.
  if (ListPrat->count() != lignes.size()) {
    ListPrat->clear();
    ListPrat->addItems(lignes);
  }
  ListPrat->setCurrentRow(c_.indice());
  iInactif->setChecked(ch.iInactif);
  typeps->setCurrentIndex(ch.typeps);
  auto texte = [](QLineEdit* l, const QString& t) {
    // setText() moves the cursor to the end and drops the undo history, so a field that already
    // holds the right text is left alone.
    if (l->text() != t) l->setText(t);
  };
  texte(cat, ch.cat);
  texte(stat, ch.stat);
  texte(modfix, ch.modfix);
  texte(nosiret, ch.nosiret);
  texte(csmtp, ch.csmtp);
  texte(smtpport, ch.smtpport);
  texte(cpop, ch.cpop);
  texte(cid, ch.cid);
  texte(cpwd, ch.cpwd);
  texte(cma, ch.cma);
  Checkauth->setChecked(ch.Checkauth);
  texte(sID, ch.sID);
  texte(spwd, ch.spwd);
  texte(msg, ch.msg);

  ilabel->setText(c_.ilabel());
  Labelmdp->setText(c_.Labelmdp());
  Framebal->setTitle(c_.cadre());
  // One flag rules the entry fields and the OK and Annuler buttons, so fields can be edited just
  // when the edit can also be confirmed or dropped.
  const bool edition = c_.champsActifs();
  for (QWidget* w : std::initializer_list<QWidget*>{iInactif, typeps, cat, stat, modfix, nosiret, csmtp, smtpport, Checkauth,
                                                    cpop, cid, cpwd, cma, sID, spwd, msg, Label11, Label12})
    w->setEnabled(edition);
  // Hiding a field does not empty it: its text stays and goes back to the controller with the next
  // lire().
  for (QWidget* w : std::initializer_list<QWidget*>{labelcat, cat, labelstat, stat, labelmodfix, modfix})
    w->setVisible(c_.typeEtablissement());
  labelnosiret->setVisible(c_.typeSociete());
  nosiret->setVisible(c_.typeSociete());
  Checkauth->setVisible(c_.CheckauthVisible());
  for (QWidget* w : std::initializer_list<QWidget*>{Label11, Label12, sID, spwd}) w->setVisible(c_.identificationSmtpVisible());

  using E = ControleurPinternet::Etat;
  // During Modification the list and Fermer are locked, so another practitioner cannot be picked
  // in the middle of an edit. Modifier is open only in Consultation, and the copy button is closed
  // only in SansSelection.
  ListPrat->setEnabled(c_.etat() != E::Modification);
  Command1->setEnabled(c_.etat() != E::Modification);
  btnmodif->setEnabled(c_.etat() == E::Consultation);
  bCopierColler->setEnabled(c_.etat() != E::SansSelection);
  bCopierColler->setText(c_.bCopierColler());
  bCopierColler->setToolTip(c_.bCopierCollerInfo());
  btnok->setEnabled(edition);
  btnannuler->setEnabled(edition);
  // Lowered last, once the writes above have sent their signals.
  affichage_ = false;
}

// With charge_ false there was nothing loaded, so Fermer() is skipped; ferme_ keeps a second call
// from closing the controller twice.
void FenPinternet::done(int r) {
  // Fermer, Escape and the close box all end here; edits not confirmed are lost.
  if (!ferme_ && charge_) {
    ferme_ = true;
    // Tells the controller whether the size is that of an ordinary window. The size goes out in
    // twips, which the constructor divides by the same factor to restore it.
    const bool normale = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
    SignalerErreurs(ctx_, QString(),
                    [&] { c_.Fermer(width() * kTwipsParPixel, height() * kTwipsParPixel, normale); });
  }
  QDialog::done(r);
}

}  // namespace velorand::transmission
