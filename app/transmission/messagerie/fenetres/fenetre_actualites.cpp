#include "transmission/messagerie/fenetres/fenetre_actualites.h"

#include "common/profil.h"
#include "transmission/messagerie/actualites.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>

namespace velorand::transmission::messagerie {

namespace {

// Twips of the settings against pixels (15 twips a pixel at 96 dpi).
int Pixels(long twips) { return static_cast<int>(twips / 15); }
long Twips(int pixels) { return static_cast<long>(pixels) * 15; }

// A browser that loads nothing besides the page: no image, style sheet or
// file named by the page is fetched or read.
class NavigateurPage : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;
  QVariant loadResource(int, const QUrl&) override { return {}; }
};

}  // namespace

FenetreActualites::FenetreActualites(const QString& ini, const QDate& jour, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ini_(ini),
      jour_(jour),
      navigateur_(new NavigateurPage(this)),
      label1_(new QLabel(QStringLiteral("En travaux"), this)),
      check1_(new QCheckBox(QStringLiteral("Ne plus afficher cette information"), this)),
      check2_(new QCheckBox(QStringLiteral("Ne plus afficher aucune information"), this)),
      command1_(new QPushButton(QStringLiteral("Fermer"), this)),
      timerAffichage_(new QTimer(this)),
      timerUnload_(new QTimer(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("frmalerte"));
  command1_->setObjectName(QStringLiteral("Command1"));
  setWindowTitle(QStringLiteral("Actualités"));
  setGeometry(Pixels(885), Pixels(8295), Pixels(4995), Pixels(4395));
  navigateur_->setOpenLinks(false);
  navigateur_->setOpenExternalLinks(false);
  navigateur_->setGeometry(0, 0, 20, 20);
  navigateur_->hide();
  label1_->move(8, 8);
  timerAffichage_->setInterval(1000);
  timerAffichage_->setSingleShot(true);
  timerUnload_->setInterval(20);
  timerUnload_->setSingleShot(true);
  connect(command1_, &QPushButton::clicked, this, &FenetreActualites::Fermer);
  connect(timerUnload_, &QTimer::timeout, this, &FenetreActualites::Decharger);
  connect(timerAffichage_, &QTimer::timeout, this, [this] {
    timerAffichage_->stop();
    show();
  });
}

FenetreActualites::~FenetreActualites() {
  if (reponse_) reponse_->abort();
}

void FenetreActualites::Charger(bool afficher) {
  if (afficher) show();
  if (AucuneActualite(ini_) || !ActualitesAAfficher(ini_, jour_)) {
    timerAffichage_->stop();
    timerUnload_->start();
    return;
  }
  // The browser shows, filling the window, while the page is fetched.
  navigateur_->show();
  label1_->hide();
  resizeEvent(nullptr);
  reseau_ = new QNetworkAccessManager(this);
  QNetworkRequest demande(PageActualites(ini_, jour_));
  demande.setTransferTimeout(15000);
  demande.setMaximumRedirectsAllowed(3);
  reponse_ = reseau_->get(demande);
  // Bounded: a page that grows past the limit is dropped.
  connect(reponse_, &QNetworkReply::downloadProgress, this, [this](qint64 recu, qint64) {
    if (recu > kTailleMaxPage && reponse_) reponse_->abort();
  });
  connect(reponse_, &QNetworkReply::finished, this, [this] { NavigationTerminee(reponse_); });
}

void FenetreActualites::NavigationTerminee(QNetworkReply* reponse) {
  if (!reponse) return;
  reponse->deleteLater();
  const int statut = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // No page this week (404): the window goes silently. Any other failure
  // (no network, a server error, a page too large) shows nothing and leaves
  // the window as it is, for the user to close.
  if (statut == 404) {
    Decharger();
    return;
  }
  if (reponse->error() != QNetworkReply::NoError || statut != 200) return;
  const QByteArray page = reponse->read(kTailleMaxPage + 1);
  if (page.size() > kTailleMaxPage) return;
  navigateur_->setHtml(QString::fromUtf8(page));
  setGeometry(Pixels(LireEntier(ini_, "actualites", "left", 0)), Pixels(LireEntier(ini_, "actualites", "top", 0)),
              Pixels(LireEntier(ini_, "actualites", "width", 4635)), Pixels(LireEntier(ini_, "actualites", "height", 2175)));
  pageVisible_ = true;
  resizeEvent(nullptr);
  timerAffichage_->setInterval(200);
  timerAffichage_->start();
  emit pageChargee();
}

void FenetreActualites::resizeEvent(QResizeEvent* event) {
  if (event) QWidget::resizeEvent(event);
  if (navigateur_->isHidden()) return;
  if (width() < Pixels(5000)) resize(Pixels(5000), height());
  navigateur_->setGeometry(0, 0, width() - Pixels(400), height() - Pixels(1000));
  const int haut = height() - check1_->sizeHint().height() - Pixels(500);
  check1_->move(8, haut);
  check2_->move(8 + check1_->sizeHint().width() + 16, haut);
  command1_->move(width() - command1_->sizeHint().width() - 8, haut);
}

void FenetreActualites::Fermer() {
  FermerActualitesSemaine(ini_, jour_, check1_->isChecked(), check2_->isChecked());
  close();
}

void FenetreActualites::Decharger() { close(); }

void FenetreActualites::closeEvent(QCloseEvent* event) {
  if (reponse_) reponse_->abort();
  // Only a window that showed its page has a place of its own to keep: a
  // self-unload 20 ms after its load would write the design place over it.
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) && pageVisible_) {
    EcrireTexte(ini_, "actualites", "width", QString::number(Twips(width())));
    EcrireTexte(ini_, "actualites", "height", QString::number(Twips(height())));
    EcrireTexte(ini_, "actualites", "top", QString::number(Twips(y())));
    EcrireTexte(ini_, "actualites", "left", QString::number(Twips(x())));
  }
  event->accept();
}

void AfficherActualites(const QString& ini, QWidget* parent) {
  auto* f = new FenetreActualites(ini, QDate::currentDate(), parent);
  f->Charger(true);
}

void ChargerActualitesPlusTard(const QString& ini, QWidget* parent, int ms) {
  QTimer::singleShot(ms, parent, [ini, parent] {
    auto* f = new FenetreActualites(ini, QDate::currentDate(), parent);
    f->Charger(false);
  });
}

}  // namespace velorand::transmission::messagerie
