#include "transmission/fenetres/signfse_fenetre.h"

#include "transmission/envoi/teletransmission.h"

#include "cards/cps/second_cps.h"
#include "cards/dialogs/fenetres_cps_qt.h"
#include "common/contexte.h"
#include "common/journal.h"
#include "common/profil.h"
#include "invoice/fenetres/frmmessage.h"
#include "transmission/arl_facture.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>

namespace velorand::transmission {
namespace {

int Pixels(int twips) { return twips / TwipsParPixel; }
int Twips(int pixels) { return pixels * TwipsParPixel; }

const std::array<const char*, 9> kLegendesCases{"Toutes",          "Sécurisé/Sans Vit.",   "Non Sec./Dégradé",
                                                "Désynchronisé",   "Non signées",          "Signées",
                                                "Trans. en cours", "Transmises / Traitées", "Refusées / A traiter"};
const std::array<const char*, 8> kEntetes{"Facture", "Lot", "Praticien", "Patient", "N° sécu", "Date FS", "Mode / Etat", "Sél"};

}  // namespace

template <typename F>
void SignFSE::Gerer(const char* contexte, F&& f) {
  SignalerErreurs(ctx_, QString::fromUtf8(contexte), [&] {
    f();
    Rafraichir();
  });
}

namespace {

// fcodepinFSE: the typed PIN, or nullopt when the window was cancelled (it
// then leaves the no-PIN value, one NUL).
std::optional<QString> DemanderCodePorteurFSE(ContexteApplication& ctx) {
  cps::SaisiePinFSE saisie(ctx);
  cps::FenetresCPSQt fenetres;
  fenetres.codePinFSE(saisie);
  const QString& pin = ctx.cartes.codeporteurFSE;
  if (pin.isEmpty() || pin == QString(QChar(u'\0'))) return std::nullopt;
  return pin;
}

VoisinsSignFSE Completer(ContexteApplication& ctx, VoisinsSignFSE v) {
  if (!v.demanderCodePorteur) v.demanderCodePorteur = [&ctx] { return DemanderCodePorteurFSE(ctx); };
  if (!v.decrireFacture)
    v.decrireFacture = [&ctx](qint32 code) { facturation::MontrerFactureStockee(ctx, code, false); };
  return v;
}

}  // namespace

SignFSE::SignFSE(ContexteApplication& ctx, VoisinsSignFSE voisins, QWidget* parent)
    : QDialog(parent), ctx_(ctx), controleur_(ctx, modele_, Completer(ctx, std::move(voisins))) {
  setWindowTitle(QStringLiteral("Préparation des factures"));
  setModal(true);
  const QString& ini = ctx_.fichierinilocal;
  const QRect ecran = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1920, 1080);
  reglages_ = ChargerReglagesSignFSE(ini, Twips(ecran.width()), Twips(ecran.height()));

  TabStrip1 = new QTabBar(this);
  TabStrip1->addTab(QStringLiteral("Factures du Poste de Travail (PdT)"));
  if (ctx_.tla.tlaactif) TabStrip1->addTab(QStringLiteral("Factures du Terminal Lecteur Applicatif (TLA)"));
  Frame1 = new QFrame(this);
  Frame1->setFrameShape(QFrame::StyledPanel);
  for (int i = 0; i < 9; ++i) {
    cases[static_cast<size_t>(i)] = new QCheckBox(QString::fromUtf8(kLegendesCases[static_cast<size_t>(i)]), Frame1);
    cases[static_cast<size_t>(i)]->setGeometry(8 + (i % 5) * 125, 8 + (i / 5) * 22, 122, 20);
  }
  auto boite = [&](const char* libelle, int x, int y, QLineEdit*& champ, QLabel** etiquette = nullptr) {
    auto* l = new QLabel(QString::fromUtf8(libelle), Frame1);
    l->setGeometry(x, y, 62, 20);
    if (etiquette) *etiquette = l;
    champ = new QLineEdit(Frame1);
    champ->setGeometry(x + 64, y, 80, 20);
  };
  boite("N° fact.: ", 8, 56, cNoFSE);
  boite("N° lot : ", 160, 56, cNoLot, &Label6);
  boite("Patient : ", 312, 56, cPatient);
  boite("N° Sécu. : ", 464, 56, cNoSS);
  boite("Date : ", 8, 80, cDateFSE);
  auto* lp = new QLabel(QStringLiteral("Praticien : "), Frame1);
  lp->setGeometry(160, 80, 62, 20);
  comboPrat = new QComboBox(Frame1);
  comboPrat->setGeometry(224, 80, 300, 22);

  listeFS = new QTableWidget(this);
  listeFS->setColumnCount(8);
  listeFS->setToolTip(QStringLiteral("Double-cliquez pour visualiser le détail de la facture"));
  listeFS->setEditTriggers(QAbstractItemView::NoEditTriggers);
  listeFS->verticalHeader()->hide();
  QStringList entetes;
  for (const char* e : kEntetes) entetes << QString::fromUtf8(e);
  listeFS->setHorizontalHeaderLabels(entetes);
  for (int i = 0; i < 8; ++i) listeFS->setColumnWidth(i, Pixels(reglages_.colonnes[static_cast<size_t>(i)]));
  listeFS->installEventFilter(this);

  const QStringList noms = BoutonsPdT() + BoutonsTLA() + QStringList{QStringLiteral("btok")};
  for (const QString& nom : noms) {
    auto* b = new QPushButton(this);
    b->setObjectName(nom);
    b->setAutoDefault(false);
    boutons[nom] = b;
  }
  boutons[QStringLiteral("btok")]->setText(QStringLiteral("&Fermer"));
  Timer1 = new QTimer(this);
  Timerconnexion = new QTimer(this);
  Timerconnexion->setObjectName(QStringLiteral("Timerconnexion"));
  Timerconnexion->setInterval(1000);
  connect(Timerconnexion, &QTimer::timeout, this, [this] {
    ctx_.scrutation.compteurattenteconnexion -= 1;
    if (ctx_.scrutation.compteurattenteconnexion <= 0) Timerconnexion->stop();
  });
  Timer1->setInterval(reglages_.timer);

  // Load.
  ctx_.scrutation.scrutationvitale = false;
  ctx_.scrutation.scrutationcps = false;
  resize(Pixels(reglages_.width), Pixels(reglages_.height));
  move(Pixels(reglages_.left), Pixels(reglages_.top));
  controleur_.maxfseparlot = reglages_.maxfseparlot;
  modele_.filtres.cases = CasesParDefaut(ini, false);
  for (int i = 0; i < 9; ++i) cases[static_cast<size_t>(i)]->setChecked(modele_.filtres.cases[static_cast<size_t>(i)]);
  comboPrat->addItem(QStringLiteral("(Tous)"));
  modele_.praticiens = ChargerPraticiens(*ctx_.bases, static_cast<qint32>(LireEntier(ini, "signfse", "PraticienDef", 0)),
                                         ctx_.cartes.praticien.idpscourant, modele_.selectionPraticien);
  for (const PraticienListe& p : modele_.praticiens) comboPrat->addItem(p.libelle);
  comboPrat->setCurrentIndex(modele_.selectionPraticien);
  PositionnerPDT_TLA();
  LireFiltres();
  controleur_.LoadFS();
  if (reglages_.selectauto != 0) controleur_.SelectionAuto();
  controleur_.ActualiserBoutons(false);
  (reglages_.boutondef == 2 ? boutons[QStringLiteral("bSigner")] : boutons[QStringLiteral("bEnvoi")])->setDefault(true);
  Rafraichir();
  chargement_ = false;

  // Handlers.
  for (size_t i = 0; i < cases.size(); ++i)
    connect(cases[i], &QCheckBox::toggled, this, [this, i](bool) {
      if (chargement_) return;
      if (i == 0)
        for (size_t k = 1; k < cases.size(); ++k) cases[k]->setEnabled(!cases[0]->isChecked());
      LireFiltres();
      modele_.listeARecharger = true;
    });
  for (QLineEdit* l : {cNoFSE, cNoLot, cPatient, cNoSS, cDateFSE})
    connect(l, &QLineEdit::textChanged, this, [this] {
      LireFiltres();
      modele_.listeARecharger = true;
    });
  connect(comboPrat, &QComboBox::activated, this, [this](int index) {
    modele_.selectionPraticien = index;
    LireFiltres();
    modele_.listeARecharger = true;
  });
  connect(TabStrip1, &QTabBar::currentChanged, this, [this](int) {
    PositionnerPDT_TLA();
    LireFiltres();
    modele_.listeARecharger = true;
  });
  connect(listeFS, &QTableWidget::cellClicked, this,
          [this](int ligne, int colonne) { Gerer("Préparation des factures", [&] { controleur_.ClicGrille(ligne + 1, colonne); }); });
  connect(listeFS, &QTableWidget::cellDoubleClicked, this,
          [this](int, int) { Gerer("Préparation des factures", [&] { controleur_.DoubleClicGrille(); }); });
  connect(boutons[QStringLiteral("bAuto")], &QPushButton::clicked, this,
          [this] { Gerer("Sélection automatique", [&] { controleur_.SelectionAuto(); }); });
  connect(boutons[QStringLiteral("bRien")], &QPushButton::clicked, this,
          [this] { Gerer("Désélection", [&] { controleur_.ToutDeselectionner(); }); });
  connect(boutons[QStringLiteral("bSigner")], &QPushButton::clicked, this,
          [this] { Gerer("Signature de la facture", [&] { controleur_.Signer(); }); });
  connect(boutons[QStringLiteral("bEnvoi")], &QPushButton::clicked, this,
          [this] { Gerer("Préparation des factures", [&] { controleur_.Preparer(); }); });
  connect(boutons[QStringLiteral("bTrans")], &QPushButton::clicked, this, [this] {
    Gerer("Préparation et télétransmission", [&] {
      OptionsPreparation o;
      o.maxfseparlot = controleur_.maxfseparlot;
      o.demanderCodePorteur = [this] { return DemanderCodePorteurFSE(ctx_); };
      if (!EnvoyerFSESelection(ctx_, controleur_.Marquees(), o).ok) {
        controleur_.LoadFS();
        controleur_.ActualiserBoutons(false);
        return;
      }
      // The window stays shown during the run: hiding a modal window would end it.
      JambeMessagerieProvisoire jambe;
      TransmettreMaintenant(ctx_, Appelant::SignFSE, Timerconnexion, jambe);
      modele_.listeARecharger = false;
      controleur_.LoadFS();
      controleur_.ActualiserBoutons(false);
    });
  });
  connect(boutons[QStringLiteral("bImpARL")], &QPushButton::clicked, this, [this] {
    Gerer("Impression de l'accusé de réception", [&] {
      if (const QSqlRecord* r = controleur_.Ligne(modele_.selStartRow))
        ImprimerARL(ctx_, r->value(QStringLiteral("SDES_CODE")).toInt());
    });
  });
  connect(boutons[QStringLiteral("btok")], &QPushButton::clicked, this, &QDialog::close);
  connect(Timer1, &QTimer::timeout, this, [this] { Gerer("Préparation des factures", [&] { controleur_.Tick(); }); });
  Timer1->start();
}

void SignFSE::LireFiltres() {
  FiltresListe& f = modele_.filtres;
  f.tla = TabStrip1->tabText(TabStrip1->currentIndex()).contains(QLatin1String("TLA"));
  for (size_t i = 0; i < cases.size(); ++i) f.cases[i] = cases[i]->isChecked();
  f.nofse = cNoFSE->text();
  f.nolot = cNoLot->text();
  f.patient = cPatient->text();
  f.noss = cNoSS->text();
  f.datefse = cDateFSE->text();
  const int k = comboPrat->currentIndex();
  f.idpsPraticien = k > 0 && k <= modele_.praticiens.size() ? modele_.praticiens[k - 1].idps : 0;
}

void SignFSE::PositionnerPDT_TLA() {
  const bool tla = TabStrip1->tabText(TabStrip1->currentIndex()).contains(QLatin1String("TLA"));
  for (const QString& b : BoutonsPdT()) boutons[b]->setVisible(!tla);
  for (const QString& b : BoutonsTLA()) boutons[b]->setVisible(tla);
  for (int i : {1, 2, 3, 6, 7, 8}) cases[static_cast<size_t>(i)]->setVisible(!tla);
  cases[4]->setText(tla ? QStringLiteral("A charger") : QStringLiteral("Non signées"));
  cases[5]->setText(tla ? QStringLiteral("Chargées") : QStringLiteral("Signées"));
  Label6->setText(tla ? QStringLiteral("N° TLA : ") : QStringLiteral("N° lot : "));
  const QStringList pdt = BoutonsPdT(), tlaNoms = BoutonsTLA();
  for (int i = 0; i < pdt.size(); ++i) boutons[tlaNoms[i]]->setGeometry(boutons[pdt[i]]->geometry());
}

void SignFSE::Rafraichir() {
  const bool tla = modele_.filtres.tla;
  listeFS->setHorizontalHeaderItem(1, new QTableWidgetItem(tla ? QStringLiteral("No série TLA") : QStringLiteral("Lot")));
  const int n = static_cast<int>(modele_.liste.lignes.size());
  if (listeFS->rowCount() != std::max(n, 1)) listeFS->setRowCount(std::max(n, 1));
  for (int r = 0; r < n; ++r) {
    const auto cellules = CellulesLigne(modele_.liste.lignes[r], tla);
    for (int c = 0; c < 7; ++c) {
      auto* item = listeFS->item(r, c);
      if (!item) listeFS->setItem(r, c, item = new QTableWidgetItem);
      item->setText(cellules[static_cast<size_t>(c)]);
    }
    auto* sel = listeFS->item(r, 7);
    if (!sel) listeFS->setItem(r, 7, sel = new QTableWidgetItem);
    sel->setText(modele_.marques[static_cast<size_t>(r)] ? QStringLiteral("Oui") : QString());
  }
  if (n == 0) listeFS->clearContents();
  for (auto it = modele_.boutons.cbegin(); it != modele_.boutons.cend(); ++it)
    if (QPushButton* b = boutons.value(it.key())) {
      b->setEnabled(it->actif);
      b->setText(it->legende);
    }
  if (!modele_.titre.isEmpty()) setWindowTitle(modele_.titre);
}

void SignFSE::resizeEvent(QResizeEvent* evenement) {
  QDialog::resizeEvent(evenement);
  const DispositionSignFSE d =
      Disposer(Twips(width()), Twips(height()), Twips(150), Twips(100), Twips(160), TabStrip1->count() > 1);
  if (d.agrandir) {
    resize(Pixels(d.agrandir->first), Pixels(d.agrandir->second));
    return;
  }
  TabStrip1->setGeometry(8, 4, Pixels(d.largeurOnglets), 24);
  Frame1->setGeometry(10, 30, Pixels(d.largeurFiltres), 110);
  listeFS->setGeometry(8, 150, Pixels(d.largeurListe), std::max(Pixels(d.hauteurListe), 40));
  const QStringList haut{QStringLiteral("bAuto"), QStringLiteral("bSigner"), QStringLiteral("bImpARL"), QStringLiteral("bARL")};
  const QStringList bas{QStringLiteral("bRien"), QStringLiteral("bEnvoi"), QStringLiteral("bTrans"), QStringLiteral("bDelete")};
  for (int i = 0; i < 4; ++i) {
    boutons[haut[i]]->setGeometry(8 + i * 165, Pixels(d.hautRangeeHaute), 160, 24);
    boutons[bas[i]]->setGeometry(8 + i * 165, Pixels(d.hautRangeeBasse), i == 3 ? Pixels(d.largeurSupprimer) : 160, 24);
  }
  boutons[QStringLiteral("btok")]->setGeometry(Pixels(d.gaucheFermer), Pixels(d.hautRangeeBasse), 100, 24);
  PositionnerPDT_TLA();
}

void SignFSE::closeEvent(QCloseEvent* evenement) {
  SignalerErreurs(ctx_, QStringLiteral("Fermeture de la préparation des factures"), [&] {
    std::array<int, 8> colonnes{};
    for (int i = 0; i < 8; ++i) colonnes[static_cast<size_t>(i)] = Twips(listeFS->columnWidth(i));
    EnregistrerReglagesSignFSE(ctx_.fichierinilocal, !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)),
                               Twips(width()), Twips(height()), Twips(y()), Twips(x()), colonnes);
    ProposerPurge(ctx_);
  });
  Timer1->stop();
  QDialog::closeEvent(evenement);
}

bool SignFSE::eventFilter(QObject* objet, QEvent* evenement) {
  if (objet == listeFS && evenement->type() == QEvent::KeyPress) {
    const QString texte = static_cast<QKeyEvent*>(evenement)->text();
    if (!texte.isEmpty() && texte.front().isPrint()) {
      const QChar c = texte.front();
      Gerer("Préparation des factures", [&] { controleur_.ToucheGrille(c); });
      return true;
    }
  }
  return QDialog::eventFilter(objet, evenement);
}

}  // namespace velorand::transmission
