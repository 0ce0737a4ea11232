/*
 * Builds four modal Qt dialogs over controllers that hold the rules: NGAP act entry, CCAM act
 * entry, the tariff test and the CCAM import. Each window has its liaison_ create the widgets from
 * the controller's model, then only arranges them and hands the controller callbacks such as
 * fermer. Each opening function creates the controller first and the window second, both on the
 * stack, and calls Load before exec. So the callbacks exist when Load runs, and the window is
 * destroyed before the controller it refers to. The import window also runs its search in slices
 * from the event loop.
 */
#include "acts/fenetres/creation_qt.h"

#include "common/contexte.h"
#include "common/profil.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velorand::acts {

namespace {

// Each frame lays out what it holds in design order: a label and the box
// after it on one row, any other control on a row of its own.
void DisposerCadres(const ModeleFormulaire& m, const LiaisonQt& l) {
  // For each frame, the whole list of names is scanned again to pick out its direct children, so a
  // frame nested in another is placed there as one control and gets its own grid on its own turn.
  for (const QString& cadre : m.noms()) {
    if (m.c(cadre).genre != GenreControle::Cadre) continue;
    auto* g = new QGridLayout(l.widget(cadre));
    int ligne = 0, colonne = 0;
    for (const QString& nom : m.noms()) {
      if (m.c(nom).parent != cadre) continue;
      const GenreControle genre = m.c(nom).genre;
      if (genre == GenreControle::Etiquette) {
        // Wraps only once a second label and box have filled columns 0 to 3. Label, box, label,
        // box take columns 0, 1, 2, 3, and a third label finds colonne at 4 and starts the next
        // row at 0.
        if (colonne > 2) ++ligne, colonne = 0;
        g->addWidget(l.widget(nom), ligne, colonne++);
      } else if (genre == GenreControle::Texte || genre == GenreControle::Combo) {
        g->addWidget(l.widget(nom), ligne, colonne++);
      } else {
        // A check box or nested frame first leaves a partly filled row, then spans all four
        // columns. ligne++ and colonne = 0 leave the next control on a fresh row.
        if (colonne > 0) ++ligne;
        g->addWidget(l.widget(nom), ligne++, 0, 1, 4);
        colonne = 0;
      }
    }
    // The row after the last one used is empty and takes the spare height, which keeps the
    // controls packed at the top.
    g->setRowStretch(ligne + 1, 1);
  }
}

}  // namespace

FenetreCreationNGAP::FenetreCreationNGAP(ContexteApplication& ctx, ControleurCreationNGAP& c, QWidget* parent)
    : QDialog(parent), c_(c), liaison_(ctx, c.modele(), this) {
  setObjectName(QStringLiteral("Formcreateacte"));
  setWindowTitle(QStringLiteral("Création/Mise à jour express d'actes NGAP"));
  setModal(true);
  // Must come before any widget() call, since the layouts below only place widgets that already
  // exist.
  liaison_.creer();
  ModeleCreationNGAP& m = c.modele();
  DisposerCadres(m, liaison_);
  auto* l = new QVBoxLayout(this);
  auto* haut = new QGridLayout;
  int ligne = 0;
  for (auto [etiquette, texte] : {std::pair{"Label1", creationngap::kPrestation}, std::pair{"Label2", creationngap::kLibelle},
                                  std::pair{"Label3", creationngap::kPrixSS}, std::pair{"Label6", creationngap::kDebutValidite}}) {
    haut->addWidget(liaison_.widget(N(etiquette)), ligne, 0);
    haut->addWidget(liaison_.widget(N(texte)), ligne++, 1);
  }
  haut->addWidget(liaison_.widget(N(creationngap::kConfigurationAvancee)), ligne, 1, Qt::AlignRight);
  l->addLayout(haut);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("SSTab1"));
  for (const QString& p : ModeleCreationNGAP::Pages()) {
    auto* g = static_cast<QGroupBox*>(liaison_.widget(p));
    pages_->addTab(g, m.c(p).texte);
    // The caption has just gone to the tab, so the group box title is emptied to avoid showing it
    // twice.
    g->setTitle(QString());
  }
  l->addWidget(pages_);
  auto* boutons = new QHBoxLayout;
  boutons->addStretch();
  boutons->addWidget(liaison_.widget(N(creationngap::kOK)));
  boutons->addWidget(liaison_.widget(N(creationngap::kAnnuler)));
  l->addLayout(boutons);
  // "&Annuler" takes no focus: leaving the code box for it loads nothing.
  auto* annuler = static_cast<QPushButton*>(liaison_.widget(N(creationngap::kAnnuler)));
  annuler->setFocusPolicy(Qt::NoFocus);
  // pressed fires at mouse down, before clicked, so the controller knows of the cancel before the
  // click is complete.
  QObject::connect(annuler, &QPushButton::pressed, this, [&c] { c.Command2MouseDown(); });
  // Qt calls slots in connection order, so this one runs after any handler connected in creer()
  // and reads avance() as that handler left it.
  QObject::connect(static_cast<QPushButton*>(liaison_.widget(N(creationngap::kConfigurationAvancee))), &QPushButton::clicked, this,
                   [this] { montrerDisposition(); });
  c.fermer = [this] { accept(); };
  montrerDisposition();
}

void FenetreCreationNGAP::montrerDisposition() {
  // The tab widget follows the pages' visibility in the model.
  pages_->setVisible(c_.avance());
  if (c_.avance()) {
    pages_->setCurrentIndex(0);
    for (const QString& p : ModeleCreationNGAP::Pages()) liaison_.widget(p)->setVisible(true);
  }
  // The window is fitted again each time because showing or hiding the tabs changes the height it
  // needs.
  adjustSize();
}

void OuvrirFormcreateacte(ContexteApplication& ctx, QWidget* parent) {
  ControleurCreationNGAP c(ctx);
  FenetreCreationNGAP f(ctx, c, parent);
  c.Load();
  // Focus is set after Load, so nothing Load does to the boxes can move it off the code box.
  f.widget(N(creationngap::kPrestation))->setFocus();
  f.exec();
}

FenetreCreationCCAM::FenetreCreationCCAM(ContexteApplication& ctx, ControleurCreationCCAM& c, QWidget* parent)
    : QDialog(parent), ctx_(ctx), c_(c), liaison_(ctx, c.modele(), this) {
  setObjectName(QStringLiteral("FormCreateActeCCAM"));
  setWindowTitle(QStringLiteral("Création/Mise à jour express d'actes CCAM"));
  setModal(true);
  liaison_.creer();
  DisposerCadres(c.modele(), liaison_);
  static_cast<QLabel*>(liaison_.widget(N(creationccam::kAvertissement)))->setWordWrap(true);
  auto* l = new QVBoxLayout(this);
  l->addWidget(liaison_.widget(N(creationccam::kCadreAvertissement)));
  l->addWidget(liaison_.widget(N(creationccam::kCadreActe)));
  auto* boutons = new QHBoxLayout;
  boutons->addWidget(liaison_.widget(N("btnSupprimer")));
  boutons->addStretch();
  boutons->addWidget(liaison_.widget(N("btnOK")));
  boutons->addWidget(liaison_.widget(N("btnAnnuler")));
  l->addLayout(boutons);
  c.fermer = [this] { reject(); };
  // Sizes and positions are held in units of 15 to the pixel: 6990 / 15 by 5925 / 15 gives a fixed
  // 466 by 395 pixels. With no saved position, 2500 and 1620 give left 166 and top 108.
  setFixedSize(6990 / 15, 5925 / 15);
  move(static_cast<int>(LireEntier(ctx_.fichierinilocal, "FormCreateActeCCAM", "left", 2500)) / 15,
       static_cast<int>(LireEntier(ctx_.fichierinilocal, "FormCreateActeCCAM", "top", 1620)) / 15);
}

// Both accept and reject end here, so the position is saved however the dialog closes. A minimised
// or maximised window leaves the saved position as it was. Pixels are multiplied by 15, so the
// division on the next opening gives back the same pixel.
void FenetreCreationCCAM::done(int r) {
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
    EcrireTexte(ctx_.fichierinilocal, "FormCreateActeCCAM", "top", QString::number(y() * 15));
    EcrireTexte(ctx_.fichierinilocal, "FormCreateActeCCAM", "left", QString::number(x() * 15));
  }
  QDialog::done(r);
}

FenetreTestTarifs::FenetreTestTarifs(ContexteApplication& ctx, ControleurTestTarifs& c, QWidget* parent)
    : QDialog(parent), liaison_(ctx, c.modele(), this) {
  setObjectName(QStringLiteral("ftesttarifs"));
  setWindowTitle(QStringLiteral("Form1"));
  setModal(true);
  liaison_.creer();
  DisposerCadres(c.modele(), liaison_);
  auto* l = new QGridLayout(this);
  l->addWidget(liaison_.widget(N("Label1")), 0, 0);
  l->addWidget(liaison_.widget(N(testtarifs::kDuRegime)), 0, 1);
  l->addWidget(liaison_.widget(N(testtarifs::kTesterSituations)), 0, 2);
  l->addWidget(liaison_.widget(N("Label2")), 1, 0);
  l->addWidget(liaison_.widget(N(testtarifs::kAuRegime)), 1, 1);
  l->addWidget(liaison_.widget(N(testtarifs::kTesterActes)), 1, 2);
  l->addWidget(liaison_.widget(N(testtarifs::kCadreRecopie)), 2, 0, 1, 3);
  l->addWidget(liaison_.widget(N(testtarifs::kFermer)), 3, 2);
  // Escape closes the window (its row of conventions): a copy of tariffs is never set off by Escape.
  c.fermer = [this] { accept(); };
}

void OuvrirTestTarifs(ContexteApplication& ctx, const std::function<void()>& recalculer, QWidget* parent) {
  ControleurTestTarifs c(ctx);
  FenetreTestTarifs f(ctx, c, parent);
  c.recalculer = recalculer;
  // Lets the controller hand control to the event loop during long work, so the window keeps
  // repainting; clicks and keys are delivered then too.
  c.ceder = [] { QApplication::processEvents(); };
  c.Load();
  f.exec();
}

void OuvrirFormCreateActeCCAM(ContexteApplication& ctx, QWidget* parent) {
  ControleurCreationCCAM c(ctx);
  FenetreCreationCCAM f(ctx, c, parent);
  // Set after f is built because it captures f, which becomes the parent of the import window.
  c.ouvrirImport = [&ctx, &f] { OuvrirImportCCAM(ctx, &f); };
  c.Load();
  f.exec();
}

FenetreImportCCAM::FenetreImportCCAM(ContexteApplication& ctx, ControleurImportCCAM& c, QWidget* parent)
    : QDialog(parent), ctx_(ctx), c_(c), liaison_(ctx, c.modele(), this) {
  setObjectName(QStringLiteral("CCAMhorscab"));
  setWindowTitle(QStringLiteral("Actes CCAM"));
  setModal(true);
  liaison_.creer();
  liste_ = new QTreeWidget(this);
  liste_->setObjectName(QStringLiteral("ListView1"));
  liste_->setRootIsDecorated(false);
  liste_->setHeaderLabels({N("Code"), N("Libellé"), N("Regroupement"), N("Prix")});
  liste_->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
  const int largeurs[] = {1440, 3440, 1440, 1440};
  for (int i = 0; i < 4; ++i) liste_->setColumnWidth(i, largeurs[i] / 15);
  connect(liste_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int colonne) {
    // itemChanged also fires for changes made by code and for text. Only a tick in column 0 made
    // while echo_ is false reaches the controller, so filling the list is not taken for user
    // input.
    if (echo_ || colonne != 0) return;
    // The row index doubles as the index into the controller's lignes(), so both must stay in the
    // same order.
    const int i = liste_->indexOfTopLevelItem(item);
    const bool coche = item->checkState(0) == Qt::Checked;
    liaison_.signaler([&] { c_.cocher(i, coche); });
  });
  tranche_ = new QTimer(this);
  // One start gives one slice: the controller must call planifier again for the next. With a zero
  // interval, the slice runs when control returns to the event loop, so the window stays
  // responsive between slices.
  tranche_->setSingleShot(true);
  tranche_->setInterval(0);
  connect(tranche_, &QTimer::timeout, this, [this] { SignalerErreurs(ctx_, {}, [this] { c_.TrancheRecherche(); }); });
  c.planifier = [this] { tranche_->start(); };
  c.armerMinuterie = [this] {
    QTimer::singleShot(100, this, [this] { SignalerErreurs(ctx_, {}, [this] { c_.Timer1_Timer(); }); });
  };
  c.fermer = [this] { reject(); };
  c.lignesChangees = [this](int depuis) { montrerLignes(depuis); };
  c.choisirFichier = [this](const QString& titre, const QString& dossier, const QString& nom, const QString& filtre) {
    // The filter arrives as caption and pattern split by a bar: "Textes|*.txt" becomes "Textes
    // (*.txt)". Only the first pair is used, and cancelling returns an empty string.
    QFileDialog d(this, titre, dossier,
                  filtre.section(u'|', 0, 0) + QStringLiteral(" (") + filtre.section(u'|', 1, 1) + u')');
    d.setObjectName(QStringLiteral("dlgCommonDialog"));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    d.selectFile(nom);
    return d.exec() == QDialog::Accepted ? d.selectedFiles().value(0) : QString();
  };
  setMinimumSize(9000 / 15, 3000 / 15);
  // This asks for 595 by 248 pixels, but the minimum width of 600 set just above wins, so the
  // window opens at 600 by 248.
  resize(8925 / 15, 3720 / 15);
  placer();
}

// The callbacks capture this window while the controller outlives it, so they are cleared to keep
// the controller from calling into a destroyed object.
FenetreImportCCAM::~FenetreImportCCAM() {
  c_.planifier = nullptr;
  c_.armerMinuterie = nullptr;
  c_.fermer = nullptr;
  c_.lignesChangees = nullptr;
  c_.choisirFichier = nullptr;
}

void FenetreImportCCAM::reject() {
  // Stopping the timer first ensures that no pending slice runs after Unload.
  tranche_->stop();
  SignalerErreurs(ctx_, {}, [this] { c_.Unload(); });
  QDialog::reject();
}

void FenetreImportCCAM::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  placer();
}

// This window has no Qt layout. The size goes to the controller in its own units, and the
// rectangles it computes come back divided by 15. The list is looked up apart because it was
// created here, not by liaison_.
void FenetreImportCCAM::placer() {
  int largeur = width() * 15, hauteur = height() * 15;
  c_.Resize(largeur, hauteur);
  const auto& places = c_.places();
  for (auto it = places.begin(); it != places.end(); ++it) {
    QWidget* w = it.key() == QLatin1String("ListView1") ? liste_ : liaison_.widget(it.key());
    const QRect& r = it.value();
    if (w) w->setGeometry(r.x() / 15, r.y() / 15, r.width() / 15, r.height() / 15);
  }
}

// Brings the list in line with lignes() from row depuis on; earlier rows keep their display.
// Surplus rows are deleted from the end, existing items are reused and missing ones appended. With
// 40 rows shown, depuis 40 and 55 lines, only rows 40 to 54 are created. depuis must not exceed
// the rows already shown, or appended items would not match their index.
void FenetreImportCCAM::montrerLignes(int depuis) {
  echo_ = true;
  const QList<LigneImportCCAM>& lignes = c_.lignes();
  while (liste_->topLevelItemCount() > lignes.size()) delete liste_->takeTopLevelItem(liste_->topLevelItemCount() - 1);
  for (int i = std::max(0, depuis); i < lignes.size(); ++i) {
    QTreeWidgetItem* item = liste_->topLevelItem(i);
    if (!item) {
      item = new QTreeWidgetItem(liste_);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    }
    const ActeDistribution& a = lignes[i].acte;
    item->setText(0, a.code);
    item->setText(1, a.libelle);
    item->setText(2, a.regroupement);
    item->setText(3, a.prix);
    item->setCheckState(0, lignes[i].coche ? Qt::Checked : Qt::Unchecked);
  }
  echo_ = false;
}

void OuvrirImportCCAM(ContexteApplication& ctx, QWidget* parent) {
  ControleurImportCCAM c(ctx);
  FenetreImportCCAM f(ctx, c, parent);
  // When Load returns false, the function returns without showing the window.
  if (!c.Load()) return;
  f.exec();
}

}  // namespace velorand::acts
