/*
 * Builds the transmission settings dialog and carries values between its controls and the
 * controller c_. The constructor creates and connects the controls, has the controller load its
 * settings and then shows them; OK copies the controls back through lire() before the controller
 * checks and stores them. The protocol takes another path: a click on a radio button hands it to
 * the controller at once, so leaving without OK must put the earlier one back, which done() does.
 */
#include "transmission/reglages/fenetres/param_env_fenetre.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "transmission/constantes.h"
#include "transmission/reglages/fenetres/pinternet_fenetre.h"
#include "transmission/reglages/fenetres/smtp_avance_fenetre.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velorand::transmission {

// The connections are made before afficher() fills the controls. The radio buttons use clicked,
// which setChecked() does not emit, so showing the current protocol does not choose it again.
FenParamEnv::FenParamEnv(ContexteApplication& ctx, std::function<void(bool)> envoiAutoChange, QWidget* parent)
    : QDialog(parent), c_(ctx, std::move(envoiAutoChange)), ctx_(ctx) {
  setObjectName(QStringLiteral("ParamEnv"));
  setWindowTitle(QStringLiteral("Paramètres de transmission"));
  setModal(true);
  // Where the user left it last time, if that place is still on a screen.
  if (const std::optional<QPoint> place = c_.LirePlace()) {
    // The stored place is in twips; done() multiplies by the same factor. Only the top left corner
    // is tested against the screens, and without a match the window system picks the place.
    const QPoint p(place->x() / kTwipsParPixel, place->y() / kTwipsParPixel);
    if (QGuiApplication::screenAt(p)) move(p);
  }
  auto* mise = new QVBoxLayout(this);

  auto* protocoles = new QGroupBox(QStringLiteral("Protocole de transmission"), this);
  auto* lp = new QVBoxLayout(protocoles);
  const char* noms[] = {"XModem-CNAMTS", "Réseau Santé Social", "Internet", "Wanadoo Santé", "Liberalis"};
  // The index i is the protocol number given to ChoisirProtocole(), so the order of noms is fixed:
  // 2 is Internet, for which the controller labels the button "Paramètres internet".
  for (int i = 0; i < 5; ++i) {
    prot[static_cast<size_t>(i)] = new QRadioButton(QString::fromUtf8(noms[i]), protocoles);
    prot[static_cast<size_t>(i)]->setObjectName(QStringLiteral("prot%1").arg(i));
    lp->addWidget(prot[static_cast<size_t>(i)]);
    connect(prot[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] {
      c_.ChoisirProtocole(i);
      afficherProtocole();
    });
  }
  // XModem and Liberalis are not offered.
  prot[0]->hide();
  prot[4]->hide();
  auto* bp = new QHBoxLayout;
  bParamINTRSS = new QPushButton(protocoles);
  advSMTP = new QPushButton(QStringLiteral("Paramètres SMTP avancés"), protocoles);
  bp->addWidget(bParamINTRSS);
  bp->addWidget(advSMTP);
  lp->addLayout(bp);
  mise->addWidget(protocoles);

  auto* f = new QFormLayout;
  posteenvoi = new QCheckBox(QStringLiteral("Ce poste est celui qui transmet les lots"), this);
  logfenetre = new QCheckBox(QStringLiteral("Ouvrir une fenêtre montrant le déroulement de la transmission"), this);
  f->addRow(posteenvoi);
  f->addRow(logfenetre);
  envoiauto = new QCheckBox(QStringLiteral("Envoi automatique"), this);
  heureenvoi = new QLineEdit(this);
  heureenvoi->setObjectName(QStringLiteral("heureenvoi"));
  heureenvoi->setMaxLength(5);
  auto* auto_ = new QHBoxLayout;
  auto_->addWidget(envoiauto);
  auto_->addWidget(heureenvoi);
  f->addRow(auto_);
  auto* lj = new QHBoxLayout;
  // Monday is index 0, and the controller numbers its keys from 1, so Sunday at index 6 is stored
  // as envoiautojour7.
  const char* jourNoms[] = {"Lun", "Mar", "Mer", "Jeu", "Ven", "Sam", "Dim"};
  for (int i = 0; i < 7; ++i) {
    jours[static_cast<size_t>(i)] = new QCheckBox(QString::fromUtf8(jourNoms[i]), this);
    lj->addWidget(jours[static_cast<size_t>(i)]);
  }
  f->addRow(QStringLiteral("Jours d'envoi automatique :"), lj);
  compression = new QCheckBox(QStringLiteral("Compresser les lots"), this);
  f->addRow(compression);
  delairetranssipasarl = new QSpinBox(this);
  // The same 2 to 10 that Ok() checks. The spin box clamps what it is given, so a loaded value of
  // 1 shows as 2 and lire() then passes on 2.
  delairetranssipasarl->setRange(2, 10);
  f->addRow(QStringLiteral("Renvoyer un lot sans accusé de réception après (jours) :"), delairetranssipasarl);
  nbmaxtranslot = new QSpinBox(this);
  nbmaxtranslot->setRange(2, 99);
  f->addRow(QStringLiteral("Nombre maximal d'envois d'un lot :"), nbmaxtranslot);
  test = new QCheckBox(QStringLiteral("Mode test"), this);
  fsereelle = new QCheckBox(QStringLiteral("Feuilles réelles en mode test"), this);
  f->addRow(test);
  f->addRow(fsereelle);
  rasconnexion = new QCheckBox(QStringLiteral("Établir une connexion avant la transmission"), this);
  f->addRow(rasconnexion);
  chaineconnexion = new QLineEdit(this);
  f->addRow(QStringLiteral("Commande de connexion :"), chaineconnexion);
  attenteconnexion = new QSpinBox(this);
  attenteconnexion->setRange(0, 3600);
  f->addRow(QStringLiteral("Attente après la connexion (secondes) :"), attenteconnexion);
  domainesconfiance = new QLineEdit(this);
  domainesconfiance->setMaxLength(4096);
  f->addRow(QStringLiteral("Domaines de messagerie de confiance :"), domainesconfiance);
  serveurauthentification = new QLineEdit(this);
  serveurauthentification->setObjectName(QStringLiteral("serveurauthentification"));
  serveurauthentification->setMaxLength(255);
  f->addRow(QStringLiteral("Serveur d'authentification :"), serveurauthentification);
  avisauthentification = new QLabel(this);
  avisauthentification->setObjectName(QStringLiteral("avisauthentification"));
  avisauthentification->setWordWrap(true);
  f->addRow(avisauthentification);
  connect(serveurauthentification, &QLineEdit::textChanged, this, [this](const QString& t) {
    // The notice is worked out from the controller's value, so the typed text must reach reglages
    // before the refresh.
    c_.reglages.serveurauthentification = t;
    afficherAuthentification();
  });
  mise->addLayout(f);

  auto* boutons = new QHBoxLayout;
  btnok = new QPushButton(QStringLiteral("OK"), this);
  btnok->setObjectName(QStringLiteral("btnok"));
  btnannuler = new QPushButton(QStringLiteral("Annuler"), this);
  btnannuler->setObjectName(QStringLiteral("btnannuler"));
  boutons->addStretch();
  boutons->addWidget(btnok);
  boutons->addWidget(btnannuler);
  mise->addLayout(boutons);

  // The window lives for one opening only, so the next opening builds and loads a new one.
  // charge() is tested first because there may be nothing to edit.
  ouvrirPinternet = [this] {
    FenPinternet fenetre(ctx_, this);
    if (fenetre.charge()) fenetre.exec();
  };
  ouvrirSmtpAvance = [this] {
    FrmAdvSMTP fenetre(ctx_, this);
    fenetre.exec();
  };
  // The member function is looked up at click time, so a replacement set after construction is the
  // one that runs.
  connect(bParamINTRSS, &QPushButton::clicked, this, [this] { SignalerErreurs(ctx_, QString(), [&] { ouvrirPinternet(); }); });
  connect(advSMTP, &QPushButton::clicked, this, [this] {
    SignalerErreurs(ctx_, QString(), [&] {
      if (c_.ConfirmerSmtpAvance()) ouvrirSmtpAvance();
    });
  });
  connect(btnok, &QPushButton::clicked, this, [this] {
    // ok stays false unless Ok() returns true, so a refused value or a failed write leaves the
    // dialog open with the entries in place.
    bool ok = false;
    SignalerErreurs(ctx_, QString(), [&] {
      lire();
      ok = c_.Ok();
    });
    if (ok) accept();
  });
  connect(btnannuler, &QPushButton::clicked, this, &QDialog::reject);

  SignalerErreurs(ctx_, QString(), [&] { c_.Charger(); });
  afficher();
}

// Gathers the controls just before Ok(). The protocol is absent because the radio buttons have
// already passed it on.
void FenParamEnv::lire() {
  ReglagesParamEnv& r = c_.reglages;
  r.posteenvoi = posteenvoi->isChecked();
  r.logfenetre = logfenetre->isChecked();
  r.envoiauto = envoiauto->isChecked();
  r.heureenvoi = heureenvoi->text();
  for (size_t i = 0; i < 7; ++i) r.jours[i] = jours[i]->isChecked();
  r.compression = compression->isChecked();
  r.delairetranssipasarl = delairetranssipasarl->value();
  r.nbmaxtranslot = nbmaxtranslot->value();
  r.test = test->isChecked();
  r.fsereelle = fsereelle->isChecked();
  r.rasconnexion = rasconnexion->isChecked();
  r.chaineconnexion = chaineconnexion->text();
  r.attenteconnexion = attenteconnexion->value();
  r.domainesconfiance = domainesconfiance->text();
  r.serveurauthentification = serveurauthentification->text();
}

// The notice is refreshed explicitly at the end: setText() with the text already there, such as an
// empty name at opening, emits no textChanged.
void FenParamEnv::afficher() {
  const ReglagesParamEnv& r = c_.reglages;
  posteenvoi->setChecked(r.posteenvoi);
  logfenetre->setChecked(r.logfenetre);
  envoiauto->setChecked(r.envoiauto);
  heureenvoi->setText(r.heureenvoi);
  for (size_t i = 0; i < 7; ++i) jours[i]->setChecked(r.jours[i]);
  compression->setChecked(r.compression);
  delairetranssipasarl->setValue(r.delairetranssipasarl);
  nbmaxtranslot->setValue(r.nbmaxtranslot);
  test->setChecked(r.test);
  fsereelle->setChecked(r.fsereelle);
  rasconnexion->setChecked(r.rasconnexion);
  chaineconnexion->setText(r.chaineconnexion);
  attenteconnexion->setValue(r.attenteconnexion);
  domainesconfiance->setText(r.domainesconfiance);
  serveurauthentification->setText(r.serveurauthentification);
  afficherAuthentification();
  const int p = c_.protocole();
  // Protocols 0 and 4 check a hidden button, so no visible one is marked; a number outside 0 to 4
  // would index past prot and is passed over.
  if (p >= 0 && p <= 4) prot[static_cast<size_t>(p)]->setChecked(true);
  afficherProtocole();
}

void FenParamEnv::afficherProtocole() {
  bParamINTRSS->setVisible(c_.bParamINTRSSVisible());
  bParamINTRSS->setText(c_.bParamINTRSS());
  advSMTP->setVisible(c_.advSMTPVisible());
}

// An empty style sheet brings back the ordinary colour once the name is no longer reported as
// missing.
void FenParamEnv::afficherAuthentification() {
  avisauthentification->setText(c_.AvisAuthentification());
  avisauthentification->setStyleSheet(c_.AuthentificationManquante() ? QStringLiteral("color: #b00000;") : QString());
}

// Both accept() and reject() pass through here. ferme_ makes the restoring of the protocol and the
// saving of the place run once, even if done() is called again.
void FenParamEnv::done(int r) {
  if (!ferme_) {
    ferme_ = true;
    // Annuler, Escape or the close box: the protocol as it was.
    if (r != QDialog::Accepted) c_.Annuler();
    // Top comes first and left second, the order EnregistrerPlace() takes. The place is saved
    // after OK and after a cancel alike.
    SignalerErreurs(ctx_, QString(), [&] { c_.EnregistrerPlace(y() * kTwipsParPixel, x() * kTwipsParPixel); });
  }
  QDialog::done(r);
}

}  // namespace velorand::transmission
