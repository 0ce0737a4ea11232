#include "invoice/fenetres/frmcontrolecomplet.h"

#include "common/profil.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velorand::facturation {
namespace {

constexpr int TwipsParPixel = 15;
constexpr int IndexErreur = Qt::UserRole;

}  // namespace

FrmControleComplet::FrmControleComplet(QList<ErreurSRT>& erreurs, const QString& fichierIni, QWidget* parent)
    : QDialog(parent), erreurs_(erreurs), fichierIni_(fichierIni) {
  setObjectName(QStringLiteral("frmControleComplet"));
  setWindowTitle(QStringLiteral("Controle CCAM : Liste des erreurs rencontrées"));
  auto* v = new QVBoxLayout(this);
  v->addWidget(new QLabel(QStringLiteral("Les erreurs suivantes doivent impérativement être \r\n"
                                         "corrigées avant l'enregistrement de la facture :"),
                          this));
  ListeAutres = new QListWidget(this);
  ListeAutres->setObjectName(QStringLiteral("ListeAutres"));
  v->addWidget(ListeAutres);
  v->addWidget(new QLabel(QStringLiteral("Il est conseillé de corriger les erreurs suivantes :\r\n"
                                         "Vous devez cocher les erreurs que vous ne souhaitez pas corriger (Forçage)."),
                          this));
  ListeForcables = new QListWidget(this);
  ListeForcables->setObjectName(QStringLiteral("ListeForcables"));
  v->addWidget(ListeForcables);
  auto* h = new QHBoxLayout;
  CocherTout = new QPushButton(QStringLiteral("&Cocher toutes les erreurs"), this);
  DecocherTout = new QPushButton(QStringLiteral("&Décocher toutes les erreurs"), this);
  Fermer = new QPushButton(QStringLiteral("Fermer"), this);
  h->addWidget(CocherTout);
  h->addWidget(DecocherTout);
  h->addStretch();
  h->addWidget(Fermer);
  v->addLayout(h);

  for (int i = 0; i < erreurs_.size(); ++i) {
    const ErreurSRT& e = erreurs_[i];
    QListWidget* liste = e.forcable ? ListeForcables : ListeAutres;
    auto* item = new QListWidgetItem(e.code + QStringLiteral(" - ") + e.libelle, liste);
    item->setData(IndexErreur, i);
    if (e.forcable) {
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(e.aforcer ? Qt::Checked : Qt::Unchecked);
    }
  }
  connect(ListeForcables, &QListWidget::itemChanged, this, &FrmControleComplet::changement);
  for (QListWidget* l : {ListeForcables, ListeAutres})
    connect(l, &QListWidget::itemClicked, this, [l](QListWidgetItem* item) { l->setToolTip(item->text()); });
  connect(CocherTout, &QPushButton::clicked, this, [this] { cocherTout(true); });
  connect(DecocherTout, &QPushButton::clicked, this, [this] { cocherTout(false); });
  connect(Fermer, &QPushButton::clicked, this, &QDialog::accept);

  const auto lire = [this](const char* cle, long defaut) {
    return static_cast<int>(LireEntier(fichierIni_, "Forcage", cle, defaut) / TwipsParPixel);
  };
  setGeometry(lire("left", 50), lire("top", 1000), lire("width", 9600), lire("height", 6500));
}

void FrmControleComplet::changement(QListWidgetItem* item) {
  const int i = item->data(IndexErreur).toInt();
  if (i >= 0 && i < erreurs_.size()) erreurs_[i].aforcer = item->checkState() == Qt::Checked;
}

void FrmControleComplet::cocherTout(bool coche) {
  for (int i = 0; i < ListeForcables->count(); ++i)
    ListeForcables->item(i)->setCheckState(coche ? Qt::Checked : Qt::Unchecked);
}

void FrmControleComplet::done(int r) {
  if (!isMinimized() && !isMaximized() && !fichierIni_.isEmpty()) {
    const QRect g = geometry();
    const auto ecrire = [this](const char* cle, int pixels) {
      EcrireTexte(fichierIni_, "Forcage", cle, QString::number(pixels * TwipsParPixel));
    };
    ecrire("width", g.width());
    ecrire("height", g.height());
    ecrire("top", g.top());
    ecrire("left", g.left());
  }
  QDialog::done(r);
}

void FenetreErreursSRTModale::Afficher(QList<ErreurSRT>& erreurs) {
  // The default arrow while the user reads, the hourglass back after.
  const bool sablier = QApplication::overrideCursor() != nullptr;
  if (sablier) QApplication::setOverrideCursor(Qt::ArrowCursor);
  FrmControleComplet f(erreurs, fichierIni_, parent_);
  f.exec();
  if (sablier) QApplication::restoreOverrideCursor();
}

}  // namespace velorand::facturation
