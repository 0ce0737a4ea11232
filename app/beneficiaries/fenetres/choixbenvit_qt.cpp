#include "beneficiaries/fenetres/choixbenvit_qt.h"

#include "cards/dialogs/fenetres_droits_qt.h"
#include "common/contexte.h"
#include "common/journal.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace velorand::beneficiaires {

namespace {

// 0xBBGGRR as the desktop stores a colour.
QColor couleur(qint32 c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The form's places: each frame's children in a grid, the rest in columns.
const char* const kGauche[] = {"List1", "Label8", "Label13", "Label14", "Label3", "labdroits", "LabCMU", "Frame3",
                               "Frame4", "Frame5", "Frame1", "Check1"};
const char* const kDroite[] = {"Command1", "Command3", "insc",     "Command9", "Command5",
                               "Command6", "Command7", "Command8"};

}  // namespace

template <class F>
void FenetreChoixBenvit::signaler(F&& f) {
  if (echo_) return;
  SignalerErreurs(ctx_, {}, std::forward<F>(f));
}

FenetreChoixBenvit::FenetreChoixBenvit(ContexteApplication& ctx, ControleurChoixBenvit& controleur, QWidget* parent)
    : QDialog(parent), ctx_(ctx), c_(controleur), m_(controleur.modele()) {
  setWindowTitle(QStringLiteral("Choix bénéficiaire carte Vitale"));
  construire();
  m_.change = [this](const QString& nom) { rafraichir(nom); };
  c_.fermer = [this] { QTimer::singleShot(0, this, [this] { done(c_.resultat() ? Accepted : Rejected); }); };
  for (const QString& nom : m_.noms()) rafraichir(nom);
}

void FenetreChoixBenvit::construire() {
  // Frames first, so that their children find them.
  QHash<QString, QGridLayout*> grilles;
  for (const QString& nom : m_.noms()) {
    const Controle& c = m_.c(nom);
    if (c.genre != Genre::Cadre) continue;
    auto* g = new QGroupBox(this);
    grilles.insert(nom, new QGridLayout(g));
    w_.insert(nom, g);
  }
  for (const QString& nom : m_.noms()) {
    const Controle& c = m_.c(nom);
    QWidget* parent = c.parent.isEmpty() ? static_cast<QWidget*>(this) : w_.value(c.parent);
    QWidget* w = nullptr;
    switch (c.genre) {
      case Genre::Cadre:
        continue;
      case Genre::Liste: {
        auto* l = new QListWidget(parent);
        connect(l, &QListWidget::currentRowChanged, this,
                [this, nom](int i) { signaler([&] { m_.definirIndex(nom, i); }); });
        w = l;
        break;
      }
      case Genre::Bouton: {
        auto* b = new QPushButton(parent);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, nom] { signaler([&] { m_.cliquer(nom); }); });
        w = b;
        break;
      }
      case Genre::Case: {
        auto* b = new QCheckBox(parent);
        connect(b, &QCheckBox::clicked, this, [this, nom] { signaler([&] { m_.cliquer(nom); }); });
        w = b;
        break;
      }
      case Genre::Option: {
        auto* b = new QRadioButton(parent);
        b->setAutoExclusive(false);
        connect(b, &QRadioButton::clicked, this, [this, nom] { signaler([&] { m_.cliquer(nom); }); });
        w = b;
        break;
      }
      case Genre::Etiquette:
        w = new QLabel(parent);
        break;
      case Genre::Texte: {
        auto* e = new QLineEdit(parent);
        connect(e, &QLineEdit::textEdited, this,
                [this, nom](const QString& t) { signaler([&] { m_.definirTexte(nom, t); }); });
        e->installEventFilter(this);
        w = e;
        break;
      }
    }
    w->setObjectName(nom);
    w_.insert(nom, w);
    if (!c.parent.isEmpty()) {
      QGridLayout* g = grilles.value(c.parent);
      const int n = g->count();
      g->addWidget(w, n / 4, n % 4);
    }
  }
  for (auto it = w_.begin(); it != w_.end(); ++it) it.value()->setObjectName(it.key());

  auto* principal = new QHBoxLayout(this);
  auto* gauche = new QVBoxLayout;
  for (const char* n : kGauche) gauche->addWidget(w_.value(QString::fromLatin1(n)));
  auto* droite = new QVBoxLayout;
  for (const char* n : kDroite) droite->addWidget(w_.value(QString::fromLatin1(n)));
  droite->addStretch();
  principal->addLayout(gauche, 2);
  principal->addWidget(w_.value(QStringLiteral("Frame2")), 3);
  principal->addLayout(droite, 1);
  static_cast<QPushButton*>(w_.value(QStringLiteral("Command1")))->setDefault(true);
}

void FenetreChoixBenvit::rafraichir(const QString& nom) {
  QWidget* w = w_.value(nom);
  if (!w) return;
  const Controle& c = m_.c(nom);
  echo_ = true;
  w->setVisible(c.visible);
  w->setEnabled(c.actif);
  w->setToolTip(c.bulle);
  QFont police = w->font();
  police.setBold(c.gras);
  w->setFont(police);
  QPalette palette = w->palette();
  if (c.fond >= 0) {
    w->setAutoFillBackground(true);
    palette.setColor(QPalette::Window, couleur(c.fond));
  } else {
    palette.setColor(QPalette::Window, QWidget::palette().color(QPalette::Button));
  }
  palette.setColor(QPalette::Text, c.rouge ? QColor(Qt::red) : QWidget::palette().color(QPalette::Text));
  w->setPalette(palette);
  switch (c.genre) {
    case Genre::Liste: {
      auto* l = static_cast<QListWidget*>(w);
      QStringList actuels;
      for (int i = 0; i < l->count(); ++i) actuels << l->item(i)->text();
      if (actuels != c.elements) {
        l->clear();
        l->addItems(c.elements);
      }
      l->setCurrentRow(c.index);
      break;
    }
    case Genre::Bouton:
      static_cast<QPushButton*>(w)->setText(c.texte);
      break;
    case Genre::Case:
      static_cast<QCheckBox*>(w)->setText(c.texte);
      static_cast<QCheckBox*>(w)->setChecked(c.valeur == 1);
      break;
    case Genre::Option:
      static_cast<QRadioButton*>(w)->setText(c.texte);
      static_cast<QRadioButton*>(w)->setChecked(c.valeur == 1);
      break;
    case Genre::Cadre:
      static_cast<QGroupBox*>(w)->setTitle(c.texte);
      break;
    case Genre::Etiquette:
      static_cast<QLabel*>(w)->setText(c.texte);
      break;
    case Genre::Texte: {
      auto* e = static_cast<QLineEdit*>(w);
      e->setMaxLength(c.longueurMax > 0 ? c.longueurMax : 32767);
      if (e->text() != c.texte) e->setText(c.texte);
      break;
    }
  }
  echo_ = false;
}

bool FenetreChoixBenvit::eventFilter(QObject* objet, QEvent* evenement) {
  const QString nom = objet->objectName();
  if ((nom == QLatin1String("Text8") || nom == QLatin1String("Text9")) && evenement->type() == QEvent::KeyPress) {
    auto* touche = static_cast<QKeyEvent*>(evenement);
    const bool pave = touche->key() == Qt::Key_Minus && touche->modifiers().testFlag(Qt::KeypadModifier);
    signaler([&] { c_.ToucheBasDate(pave ? 109 : touche->key()); });
    const QString texte = touche->text();
    if (texte.size() == 1) {
      const int tapee = texte[0].unicode();
      int apres = tapee;
      signaler([&] { apres = c_.ToucheDate(nom, tapee); });
      if (apres == 0) return true;  // the date was stepped
      if (apres != tapee) {
        // A top-row key typed as its digit, through the box's own change.
        auto* e = static_cast<QLineEdit*>(objet);
        e->insert(QString(QChar(apres)));
        const QString nouveau = e->text();
        signaler([&] { m_.definirTexte(nom, nouveau); });
        return true;
      }
    }
  }
  if (m_.existe(nom)) {
    if (evenement->type() == QEvent::FocusOut) signaler([&] { m_.quitter(nom); });
    if (evenement->type() == QEvent::MouseButtonDblClick) signaler([&] { m_.doubleCliquer(nom); });
    if (evenement->type() == QEvent::FocusIn)
      if (auto* e = qobject_cast<QLineEdit*>(objet)) QTimer::singleShot(0, e, &QLineEdit::selectAll);
  }
  return QDialog::eventFilter(objet, evenement);
}

void FenetreChoixBenvit::reject() {
  // Escape and the close box are Annuler.
  if (!c_.termine()) signaler([&] { c_.Annuler(); });
  QDialog::reject();
}

std::optional<QString> QuestionsChoixBenvitQt::saisie(const QString& titre, const QString& invite,
                                                      const QString& defaut) {
  bool ok = false;
  const QString t = QInputDialog::getText(parent_, titre, invite, QLineEdit::Normal, defaut, &ok);
  if (!ok) return std::nullopt;
  return t;
}

vitale::DecisionPatient Decision(const ResultatChoixBenvit& r) {
  if (r.creerpatient) return vitale::DecisionPatient::Creer;
  if (r.majpatient) return vitale::DecisionPatient::MettreAJour;
  return vitale::DecisionPatient::Aucune;
}

void FenetresVitaleQt::choixbenvit(vitale::ChoixBeneficiaireVitale& choix) {
  QuestionsChoixBenvitQt questions;
  ControleurChoixBenvit controleur(ctx_, choix.formulaire(), &choix.lecteur(), questions, ctx_.cartes.vitale);
  FenetreChoixBenvit fenetre(ctx_, controleur);
  questions.parent_ = &fenetre;
  controleur.dialogueCMU = [&fenetre](droits::DialogueCMU& d) {
    droits::FenetreCMU f(d, &fenetre);
    f.exec();
  };
  controleur.dialogueServicesAMO = [&fenetre](droits::ServicesAMO& d) {
    droits::FenetreServicesAMO f(d, &fenetre);
    f.exec();
  };
  controleur.editerConvention = [this, &fenetre](const QString& contrat) {
    fenetre.hide();
    droits::FenetresDroitsQt(ctx_.dialogues, &fenetre).editeurConventions(contrat);
    fenetre.show();
  };
  bool charge = false;
  SignalerErreurs(ctx_, {}, [&] {
    controleur.Charger();
    charge = true;
  });
  if (!charge) return;
  if (const QScreen* ecran = fenetre.screen()) {
    const QRect r = ecran->availableGeometry();
    fenetre.move(controleur.PositionEnregistree(r.width(), r.height()));
  }
  if (automatique_)
    QTimer::singleShot(0, &fenetre, [&] {
      // Without a person: no accident, no ALD care, unless the form says so;
      // a command that stops leaves the form as Annuler would.
      ModeleChoixBenvit& m = controleur.modele();
      auto sans = [&m](const char* oui, const char* non) {
        if (m.c(QString::fromLatin1(oui)).valeur != 1 && m.c(QString::fromLatin1(non)).valeur != 1)
          m.definirValeur(QString::fromLatin1(non), 1);
      };
      sans("Option1", "Option2");
      if (m.c(QStringLiteral("Frame4")).visible) sans("Option3", "Option4");
      bool valide = false;
      SignalerErreurs(ctx_, {}, [&] { valide = controleur.Valider().has_value(); });
      if (!valide) fenetre.reject();
    });
  if (ouverte) ouverte(fenetre);
  fenetre.exec();
  SignalerErreurs(ctx_, {}, [&] {
    controleur.EnregistrerPosition(fenetre.pos(), !(fenetre.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)));
    if (const std::optional<ResultatChoixBenvit>& r = controleur.resultat())
      if (choix.valider(r->beneficiaire - 1, r->carte, Decision(*r), &r->facfse.cc)) {
        AppliquerConfirmation(ctx_, choix.formulaire(), *r, recharger);
        controleur.ExporterChoix();
      }
  });
}

}  // namespace velorand::beneficiaires
