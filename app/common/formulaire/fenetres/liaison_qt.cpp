#include "common/formulaire/fenetres/liaison_qt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace velorand {

LiaisonQt::LiaisonQt(ContexteApplication& ctx, ModeleFormulaire& modele, QWidget* forme)
    : QObject(forme), ctx_(ctx), m_(modele), forme_(forme) {
  m_.change = [this](const QString& nom) {
    if (nom.isEmpty()) creer();
    else rafraichir(nom);
  };
}

LiaisonQt::~LiaisonQt() { m_.change = nullptr; }

QWidget* LiaisonQt::nouveau(const QString& nom) {
  const EtatControle& c = m_.c(nom);
  QWidget* parent = c.parent.isEmpty() || c.parent == forme_->objectName() ? forme_ : w_.value(c.parent).data();
  if (!parent) parent = forme_;
  const bool commeUtilisateur = m_.regles().clics == ReglesFormulaire::Clics::CommeUtilisateur;
  switch (c.genre) {
    case GenreControle::Cadre: return new QGroupBox(parent);
    case GenreControle::Etiquette: return new QLabel(parent);
    case GenreControle::Texte: {
      auto* e = new QLineEdit(parent);
      connect(e, &QLineEdit::textEdited, this, [this, nom](const QString& t) { signaler([&] { m_.definirTexte(nom, t); }); });
      return e;
    }
    case GenreControle::Case:
    case GenreControle::Case3D: {
      auto* b = new QCheckBox(parent);
      connect(b, &QCheckBox::clicked, this, [this, nom, b, commeUtilisateur] {
        signaler([&] {
          if (commeUtilisateur) m_.cliquer(nom);
          else m_.definirValeur(nom, b->checkState() == Qt::Checked ? 1 : 0);
        });
      });
      return b;
    }
    case GenreControle::Option: {
      auto* b = new QRadioButton(parent);
      b->setAutoExclusive(false);  // the model keeps the options of a frame exclusive
      connect(b, &QRadioButton::clicked, this, [this, nom, commeUtilisateur] {
        signaler([&] {
          if (commeUtilisateur) m_.cliquer(nom);
          else m_.definirValeur(nom, 1);
        });
      });
      return b;
    }
    case GenreControle::Bouton:
    case GenreControle::Bouton3D: {
      auto* b = new QPushButton(parent);
      b->setAutoDefault(false);
      connect(b, &QPushButton::clicked, this, [this, nom] { signaler([&] { m_.cliquer(nom); }); });
      return b;
    }
    case GenreControle::Liste: {
      auto* l = new QListWidget(parent);
      connect(l, &QListWidget::currentRowChanged, this, [this, nom](int i) { signaler([&] { m_.definirIndex(nom, i); }); });
      return l;
    }
    case GenreControle::Combo: {
      auto* b = new QComboBox(parent);
      connect(b, &QComboBox::activated, this, [this, nom](int i) { signaler([&] { m_.definirIndex(nom, i); }); });
      return b;
    }
    default: return nullptr;  // the window's own
  }
}

void LiaisonQt::creer() {
  // Widgets of controls no longer there go.
  for (auto it = w_.begin(); it != w_.end();) {
    if (m_.existe(it.key())) {
      ++it;
      continue;
    }
    if (it.value()) it.value()->deleteLater();
    it = w_.erase(it);
  }
  const QStringList noms = m_.noms();
  QStringList nouveaux;
  // Frames first, so that what they hold finds them.
  for (const bool cadres : {true, false})
    for (const QString& nom : noms) {
      if (w_.contains(nom) || (m_.c(nom).genre == GenreControle::Cadre) != cadres) continue;
      if (QWidget* w = nouveau(nom)) {
        lier(nom, w);
        nouveaux << nom;
      }
    }
  for (const QString& nom : nouveaux) rafraichir(nom);
}

void LiaisonQt::lier(const QString& nom, QWidget* w) {
  w->setObjectName(nom);
  w->installEventFilter(this);
  w_.insert(nom, w);
}

void LiaisonQt::rafraichir(const QString& nom) {
  QWidget* w = w_.value(nom);
  if (!w || !m_.existe(nom)) return;
  const EtatControle& c = m_.c(nom);
  const QString& legende = m_.legende(nom);
  struct Echo {
    bool& e;
    bool avant;
    ~Echo() { e = avant; }
  } echo{echo_, echo_};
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
    palette.setColor(QPalette::Window, Couleur(c.fond));
  } else {
    palette.setColor(QPalette::Window, forme_->palette().color(QPalette::Button));
  }
  palette.setColor(QPalette::Text, c.rouge ? QColor(Qt::red) : forme_->palette().color(QPalette::Text));
  w->setPalette(palette);
  if (auto* l = qobject_cast<QListWidget*>(w)) {
    QStringList actuels;
    for (int i = 0; i < l->count(); ++i) actuels << l->item(i)->text();
    if (actuels != c.elements) {
      l->clear();
      l->addItems(c.elements);
    }
    l->setCurrentRow(c.index);
  } else if (auto* b = qobject_cast<QComboBox*>(w)) {
    MontrerElements(b, c);
  } else if (auto* k = qobject_cast<QCheckBox*>(w)) {
    k->setText(legende);
    MontrerCoche(k, c.valeur);
  } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
    r->setText(legende);
    r->setChecked(c.valeur == 1);
  } else if (auto* p = qobject_cast<QPushButton*>(w)) {
    p->setText(legende);
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    g->setTitle(legende);
  } else if (auto* etiquette = qobject_cast<QLabel*>(w)) {
    etiquette->setText(legende);
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setMaxLength(c.longueurMax > 0 ? c.longueurMax : 32767);
    if (e->text() != c.texte) e->setText(c.texte);
  }
  if (m_.focus() == nom && !w->hasFocus() && w->isVisible()) w->setFocus();
}

void LiaisonQt::MontrerElements(QComboBox* b, const EtatControle& c) {
  QStringList actuels;
  for (int i = 0; i < b->count(); ++i) actuels << b->itemText(i);
  if (actuels != c.elements) {
    b->clear();
    for (int i = 0; i < c.elements.size(); ++i) b->addItem(c.elements[i], c.donnees.value(i));
  }
  b->setCurrentIndex(c.index);
}

void LiaisonQt::MontrerCoche(QCheckBox* b, int valeur) {
  b->setTristate(valeur == 2);
  b->setCheckState(valeur == 1 ? Qt::Checked : valeur == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

bool LiaisonQt::eventFilter(QObject* objet, QEvent* evenement) {
  const QString nom = objet->objectName();
  if (w_.value(nom).data() != objet || !m_.existe(nom)) return QObject::eventFilter(objet, evenement);
  switch (evenement->type()) {
    case QEvent::FocusIn:
      if (m_.focus() != nom) signaler([&] { m_.donnerFocus(nom); });
      break;
    case QEvent::FocusOut: signaler([&] { m_.quitter(nom); }); break;
    case QEvent::MouseButtonDblClick: signaler([&] { m_.doubleCliquer(nom); }); break;
    default: break;
  }
  return QObject::eventFilter(objet, evenement);
}

}  // namespace velorand
