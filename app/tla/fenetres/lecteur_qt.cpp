#include "tla/fenetres/lecteur_qt.h"

#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/gestion_erreur_sv.h"
#include "common/journal.h"
#include "common/liaison_orvosv32.h"
#include "tla/lecteur.h"
#include "tla/onglet_tla.h"
#include "tla/rapport_tla.h"
#include "tla/terminal_tla.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velorand::tla {

FenLecteur::FenLecteur(ContexteApplication& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setWindowTitle(QStringLiteral("Paramétrage du lecteur SESAM-Vitale"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* racine = new QVBoxLayout(this);
  SSTab1 = new QTabWidget(this);
  racine->addWidget(SSTab1);

  auto* lecteur = new QWidget;
  auto* g = new QGridLayout(lecteur);
  List1 = new QListWidget;
  g->addWidget(List1, 0, 0, 1, 4);
  Command5 = new QPushButton(QStringLiteral("Lecture de la configuration"));
  Command6 = new QPushButton(QStringLiteral("Enregistrement de la configuration"));
  g->addWidget(Command5, 1, 0, 1, 2);
  g->addWidget(Command6, 1, 2, 1, 2);
  Command4 = new QPushButton(QStringLiteral("Mise à jour de la date du lecteur avec :"));
  Text1 = new QLineEdit;
  Text1->setToolTip(QStringLiteral("Date à utiliser pour la mise à jour de la date (au format JJ/MM/AAAA)"));
  Text2 = new QLineEdit;
  Text2->setToolTip(QStringLiteral("Heure à utiliser pour la mise à jour de l'heure (au format HH:MM)"));
  g->addWidget(Command4, 2, 0);
  g->addWidget(new QLabel(QStringLiteral("Date : ")), 2, 1);
  g->addWidget(Text1, 2, 2);
  g->addWidget(new QLabel(QStringLiteral("Heure : ")), 3, 1);
  g->addWidget(Text2, 3, 2);
  Command3 = new QPushButton(QStringLiteral("Mise à jour de la date du lecteur en fonction de la date de l'ordinateur"));
  Command2 = new QPushButton(QStringLiteral("Chargement d'un nouveau logiciel lecteur"));
  g->addWidget(Command3, 4, 0, 1, 4);
  g->addWidget(Command2, 5, 0, 1, 4);
  SSTab1->addTab(lecteur, QStringLiteral("Lecteur SESAM-Vitale"));

  ongletTLA_ = new QWidget;
  auto* t = new QVBoxLayout(ongletTLA_);
  Label3 = new QLabel(QStringLiteral("Le TLA connecté à déjà été configuré, il apparaît en surbrillance dans la liste "
                                     "ci-dessous : "));
  Label3->setStyleSheet(QStringLiteral("background-color: #C0FFC0; border: 1px solid black;"));
  Label3->setAlignment(Qt::AlignCenter);
  Label3->setVisible(false);
  t->addWidget(Label3);
  grille = new QTableWidget(0, 5);
  grille->setHorizontalHeaderLabels(EntetesGrilleTLA);
  grille->setSelectionBehavior(QAbstractItemView::SelectRows);
  grille->setSelectionMode(QAbstractItemView::SingleSelection);
  grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->addWidget(grille);
  nouveau = new QPushButton(QStringLiteral("Détecter et configurer un nouveau TLA"));
  bdel = new QPushButton(QStringLiteral("Supprimer le TLA sélectionné"));
  bdel->setEnabled(false);
  Inf = new QPushButton(QStringLiteral("Affichage des informations"));
  majplage = new QPushButton(QStringLiteral("Changer la plage de numérotation"));
  t->addWidget(nouveau);
  t->addWidget(bdel);
  t->addWidget(new QLabel(QStringLiteral("Opérations sur le TLA connecté :")));
  t->addWidget(Inf);
  t->addWidget(majplage);
  const char* const effacer[] = {"Effacer les factures créées", "Effacer les factures PdT chargées",
                                 "Effacer les données bénéficiaires"};
  for (int i = 0; i < 3; ++i) {
    effdata[i] = new QPushButton(QString::fromUtf8(effacer[i]));
    effdata[i]->setVisible(false);
    t->addWidget(effdata[i]);
  }
  SSTab1->addTab(ongletTLA_, QStringLiteral("TLA"));

  Command1 = new QPushButton(QStringLiteral("&Fermer"));
  racine->addWidget(Command1, 0, Qt::AlignRight);

  auto garde = [this](auto f) { return [this, f] { SignalerErreurs(ctx_, {}, [&] { f(); }); }; };
  connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
  connect(Command5, &QPushButton::clicked, this, garde([this] { LireConfig(); }));
  connect(Command6, &QPushButton::clicked, this, garde([this] { command6(); }));
  connect(Command4, &QPushButton::clicked, this, garde([this] { command4(); }));
  connect(Command3, &QPushButton::clicked, this, garde([this] {
            MiseAJourDateLecteur(QDateTime::currentDateTime());
            LireConfig();
          }));
  connect(Command2, &QPushButton::clicked, this, garde([this] { command2(); }));
  connect(nouveau, &QPushButton::clicked, this, garde([this] {
            if (DetecterNouveauTLA(ctx_)) ChargerListeTLA();
          }));
  connect(bdel, &QPushButton::clicked, this, garde([this] {
            const int r = grille->currentRow();
            if (r < 0 || r >= codesTLA_.size()) return;
            LigneTLA l;
            l.codeTLA = codesTLA_[r];
            for (int c = 0; c < 5; ++c) l.colonnes << grille->item(r, c)->text();
            if (SupprimerTLA(ctx_, l)) ChargerListeTLA();
          }));
  connect(Inf, &QPushButton::clicked, this, garde([this] { TLA_AfficherInformations(ctx_); }));
  connect(majplage, &QPushButton::clicked, this, garde([this] {
            if (ChangerPlageTLA(ctx_)) ChargerListeTLA();
          }));
  for (int i = 0; i < 3; ++i)
    connect(effdata[i], &QPushButton::clicked, this, garde([this, i] { EffacerDonneesTLA(ctx_, i + 1); }));
  connect(grille, &QTableWidget::itemSelectionChanged, this, [this] { bdel->setEnabled(grille->currentRow() >= 0); });
  connect(SSTab1, &QTabWidget::currentChanged, this, garde([this] {
            if (SSTab1->currentIndex() == 1) ChargerListeTLA();
          }));

  versionbibliotheque_ = ctx_.orvosv32.ORVOSV_VersionNumber();
  const QDateTime maintenant = QDateTime::currentDateTime();
  Text1->setText(maintenant.toString(QStringLiteral("dd/MM/yyyy")));
  Text2->setText(maintenant.toString(QStringLiteral("HH:mm")));
  activerboutons(true);
  SignalerErreurs(ctx_, {}, [&] { LireConfig(); });
  SSTab1->setTabVisible(1, ctx_.tla.tlaactif);
}

FenLecteur::~FenLecteur() = default;

void FenLecteur::keyPressEvent(QKeyEvent* e) {
  if (SSTab1->currentIndex() == 1 && SSTab1->isTabVisible(1) && !e->text().isEmpty() &&
      CodeEffacement(saisiecode_, e->text().at(0)))
    for (QPushButton* b : effdata) b->setVisible(!b->isVisibleTo(this));
  QDialog::keyPressEvent(e);
}

void FenLecteur::activerboutons(bool actif) {
  for (QWidget* w : {static_cast<QWidget*>(Command5), static_cast<QWidget*>(Command4), static_cast<QWidget*>(Command3),
                     static_cast<QWidget*>(Command2), static_cast<QWidget*>(Command1), static_cast<QWidget*>(Text1),
                     static_cast<QWidget*>(Text2)})
    w->setEnabled(actif);
  if (versionbibliotheque_ < VersionDateLecteur)
    for (QWidget* w : {static_cast<QWidget*>(Command3), static_cast<QWidget*>(Command4), static_cast<QWidget*>(Text1),
                       static_cast<QWidget*>(Text2)})
      w->setEnabled(false);
}

void FenLecteur::LireConfig() {
  List1->clear();
  QCoreApplication::processEvents();
  activerboutons(false);
  const ConfigurationLecteur c = tla::LireConfig(ctx_, versionbibliotheque_);
  List1->addItems(c.lignes);
  if (!c.constructeur.isEmpty()) constructeurlecteur_ = c.constructeur;
  if (!c.date.isEmpty()) {
    Text1->setText(c.date);
    Text2->setText(c.heure);
  }
  activerboutons(true);
}

void FenLecteur::EnregistrerConfiguration(const QString& chemin) {
  QStringList lignes;
  for (int i = 0; i < List1->count(); ++i) lignes << List1->item(i)->text();
  if (!EcrireRapportConfiguration(chemin, lignes)) {
    ctx_.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Impossible d'enregistrer le fichier ") + chemin,
                           Dialogues::Icone::Exclamation);
    return;
  }
  ctx_.dialogues.message(QStringLiteral("Velorand"),
                         QStringLiteral("La configuration du lecteur de cartes a été enregistrée dans le fichier ") +
                             chemin + u'.',
                         Dialogues::Icone::Information);
}

void FenLecteur::command6() {
  const QString chemin = QFileDialog::getSaveFileName(
      this, QStringLiteral("Enregistrement de la configuration dans un fichier"),
      QCoreApplication::applicationDirPath() + QStringLiteral("/ConfigLecteur.txt"),
      QStringLiteral("Fichiers texte (*.txt)"));
  if (chemin.isEmpty()) return;
  EnregistrerConfiguration(chemin);
}

void FenLecteur::command4() {
  const QDateTime d = DateSaisie(Text1->text(), Text2->text());
  if (!d.isValid()) {
    ctx_.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Date et heure invalide..."),
                           Dialogues::Icone::Information);
    return;
  }
  MiseAJourDateLecteur(d);
  LireConfig();
}

void FenLecteur::MiseAJourDateLecteur(const QDateTime& moment) {
  activerboutons(false);
  const QString titre = QStringLiteral("Velorand");
  if (versionbibliotheque_ < VersionDateLecteur) {
    ctx_.dialogues.message(titre,
                           QStringLiteral("La bibliothèque ORVOSV32.DLL installée sur votre machine ne permet pas de "
                                          "mettre à jour la date du lecteur.\r\nInstallez une version 2.70 (ou "
                                          "supérieure) de cette DLL."),
                           Dialogues::Icone::Exclamation);
  } else if (ctx_.dialogues.message(
                 titre,
                 QStringLiteral("La date et l'heure de votre lecteur vont être mises à jour avec les valeurs suivantes : ") +
                     moment.toString(QStringLiteral("dd/MM/yyyy HH:mm")) +
                     QStringLiteral("\r\rIl est possible que votre lecteur vous demande de confirmer la mise à jour.\r\r"
                                    "Etes-vous sûr de vouloir continuer ?"),
                 Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 0) == Dialogues::Oui) {
    const int code = ctx_.orvosv32.ORVOSV_MajDateLecteur(ctx_.cartes.ressourcevitale, DateLecteur(moment), 12);
    if (code != 0)
      ctx_.dialogues.message(titre,
                             QStringLiteral("La fonction de téléchargement du lecteur a retourné l'erreur suivante : ") +
                                 TexteErreurDateLecteur(code),
                             Dialogues::Icone::Exclamation);
  }
  activerboutons(true);
}

void FenLecteur::command2() {
  const QStringList filtres{QStringLiteral("Lecteur Monetel (*.mnt)"), QStringLiteral("Lecteur Xiring (*.xir)"),
                            QStringLiteral("Lecteur Dassault (*.tel)"), QStringLiteral("Gemplus GCR750 (*.trs)"),
                            QStringLiteral("Autres lecteurs (*)")};
  QString filtre = filtres.value(FiltreLogicielLecteur(constructeurlecteur_) - 1);
  const QString chemin = QFileDialog::getOpenFileName(this, QStringLiteral("Chargement du logiciel lecteur"),
                                                      QCoreApplication::applicationDirPath(),
                                                      filtres.join(QStringLiteral(";;")), &filtre);
  if (chemin.isEmpty()) return;
  activerboutons(false);
  const int code = ctx_.orvosv32.ORVOSV_ChargerApplication(ctx_.cartes.ressourcevitale,
                                                           QString::fromLatin1("\x01\xFF\xFF", 3), QString(), chemin);
  GestionErreurSV(ctx_, code, true);
  if (code != 0)
    ctx_.dialogues.message(QStringLiteral("Velorand"),
                           QStringLiteral("La fonction de téléchargement du lecteur a retourné une erreur.\r\n"
                                          "Le logiciel lecteur n'a pas été mis à jour..."),
                           Dialogues::Icone::Exclamation);
  activerboutons(true);
}

void FenLecteur::ChargerListeTLA() {
  const QList<LigneTLA> lignes = tla::ChargerListeTLA(ctx_);
  const qint32 connecte = TLA_IdentifierConnecte(ctx_);
  grille->setRowCount(0);
  codesTLA_.clear();
  int ligneConnectee = -1;
  for (const LigneTLA& l : lignes) {
    const int r = grille->rowCount();
    grille->insertRow(r);
    for (int c = 0; c < 5; ++c) grille->setItem(r, c, new QTableWidgetItem(l.colonnes.value(c)));
    codesTLA_ << l.codeTLA;
    if (l.codeTLA == connecte) ligneConnectee = r;
  }
  for (QPushButton* b : {Inf, majplage, effdata[0], effdata[1], effdata[2]}) b->setEnabled(connecte != -1);
  if (ligneConnectee >= 0) grille->selectRow(ligneConnectee);
  else grille->clearSelection();
  Label3->setVisible(ligneConnectee >= 0);
  bdel->setEnabled(grille->currentRow() >= 0 && !grille->selectedItems().isEmpty());
}

void AfficherLecteur(ContexteApplication& ctx, QWidget* parent) {
  FenLecteur f(ctx, parent);
  f.exec();
}

}  // namespace velorand::tla
