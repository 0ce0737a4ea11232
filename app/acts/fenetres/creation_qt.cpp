#include "acts/fenetres/creation_qt.h"

#include "common/contexte.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velorand::actes {

namespace {

QString N(const char* t) { return QString::fromUtf8(t); }

// Each frame lays out what it holds in design order: a label and the box
// after it on one row, any other control on a row of its own.
void DisposerCadres(const ModeleFormulaire& m, const LiaisonQt& l) {
  for (const QString& cadre : m.noms()) {
    if (m.c(cadre).genre != GenreControle::Cadre) continue;
    auto* g = new QGridLayout(l.widget(cadre));
    int ligne = 0, colonne = 0;
    for (const QString& nom : m.noms()) {
      if (m.c(nom).parent != cadre) continue;
      const GenreControle genre = m.c(nom).genre;
      if (genre == GenreControle::Etiquette) {
        if (colonne > 2) ++ligne, colonne = 0;
        g->addWidget(l.widget(nom), ligne, colonne++);
      } else if (genre == GenreControle::Texte || genre == GenreControle::Combo) {
        g->addWidget(l.widget(nom), ligne, colonne++);
      } else {
        if (colonne > 0) ++ligne;
        g->addWidget(l.widget(nom), ligne++, 0, 1, 4);
        colonne = 0;
      }
    }
    g->setRowStretch(ligne + 1, 1);
  }
}

}  // namespace

FenetreCreationNGAP::FenetreCreationNGAP(ContexteApplication& ctx, ControleurCreationNGAP& c, QWidget* parent)
    : QDialog(parent), c_(c), liaison_(ctx, c.modele(), this) {
  setObjectName(QStringLiteral("Formcreateacte"));
  setWindowTitle(QStringLiteral("Création/Mise à jour express d'actes NGAP"));
  setModal(true);
  liaison_.creer();
  ModeleCreationNGAP& m = c.modele();
  DisposerCadres(m, liaison_);
  auto* l = new QVBoxLayout(this);
  auto* haut = new QGridLayout;
  int ligne = 0;
  for (auto [etiquette, texte] : {std::pair{"Label1", "Text1"}, std::pair{"Label2", "Text2"},
                                  std::pair{"Label3", "Text3"}, std::pair{"Label6", "Text6"}}) {
    haut->addWidget(liaison_.widget(N(etiquette)), ligne, 0);
    haut->addWidget(liaison_.widget(N(texte)), ligne++, 1);
  }
  haut->addWidget(liaison_.widget(N("Command3")), ligne, 1, Qt::AlignRight);
  l->addLayout(haut);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("SSTab1"));
  for (const QString& p : ModeleCreationNGAP::Pages()) {
    auto* g = static_cast<QGroupBox*>(liaison_.widget(p));
    pages_->addTab(g, m.c(p).texte);
    g->setTitle(QString());
  }
  l->addWidget(pages_);
  auto* boutons = new QHBoxLayout;
  boutons->addStretch();
  boutons->addWidget(liaison_.widget(N("Command1")));
  boutons->addWidget(liaison_.widget(N("Command2")));
  l->addLayout(boutons);
  // "&Annuler" takes no focus: leaving the code box for it loads nothing.
  auto* annuler = static_cast<QPushButton*>(liaison_.widget(N("Command2")));
  annuler->setFocusPolicy(Qt::NoFocus);
  QObject::connect(annuler, &QPushButton::pressed, this, [&c] { c.Command2MouseDown(); });
  QObject::connect(static_cast<QPushButton*>(liaison_.widget(N("Command3"))), &QPushButton::clicked, this,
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
  adjustSize();
}

void OuvrirFormcreateacte(ContexteApplication& ctx, QWidget* parent) {
  ControleurCreationNGAP c(ctx);
  FenetreCreationNGAP f(ctx, c, parent);
  c.Load();
  f.widget(N("Text1"))->setFocus();
  f.exec();
}

FenetreCreationCCAM::FenetreCreationCCAM(ContexteApplication& ctx, ControleurCreationCCAM& c, QWidget* parent)
    : QDialog(parent), ctx_(ctx), c_(c), liaison_(ctx, c.modele(), this) {
  setObjectName(QStringLiteral("FormCreateActeCCAM"));
  setWindowTitle(QStringLiteral("Création/Mise à jour express d'actes CCAM"));
  setModal(true);
  liaison_.creer();
  DisposerCadres(c.modele(), liaison_);
  static_cast<QLabel*>(liaison_.widget(N("Label1")))->setWordWrap(true);
  auto* l = new QVBoxLayout(this);
  l->addWidget(liaison_.widget(N("Frame1")));
  l->addWidget(liaison_.widget(N("Frame2")));
  auto* boutons = new QHBoxLayout;
  boutons->addWidget(liaison_.widget(N("btnSupprimer")));
  boutons->addStretch();
  boutons->addWidget(liaison_.widget(N("btnOK")));
  boutons->addWidget(liaison_.widget(N("btnAnnuler")));
  l->addLayout(boutons);
  c.fermer = [this] { reject(); };
  setFixedSize(6990 / 15, 5925 / 15);
}

void FenetreCreationCCAM::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    SignalerErreurs(ctx_, {}, [this] { c_.ReinitialiserSaisie(); });
    return;
  }
  QDialog::keyPressEvent(e);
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
  l->addWidget(liaison_.widget(N("Text1")), 0, 1);
  l->addWidget(liaison_.widget(N("Command1")), 0, 2);
  l->addWidget(liaison_.widget(N("Label2")), 1, 0);
  l->addWidget(liaison_.widget(N("Text2")), 1, 1);
  l->addWidget(liaison_.widget(N("Command3")), 1, 2);
  l->addWidget(liaison_.widget(N("Frame1")), 2, 0, 1, 3);
  l->addWidget(liaison_.widget(N("Command2")), 3, 2);
  // Escape closes the window (QDialog's reject); it runs no copy.
  c.fermer = [this] { accept(); };
}

void OuvrirTestTarifs(ContexteApplication& ctx, const std::function<void()>& recalculer, QWidget* parent) {
  ControleurTestTarifs c(ctx);
  FenetreTestTarifs f(ctx, c, parent);
  c.recalculer = recalculer;
  c.ceder = [] { QApplication::processEvents(); };
  c.Load();
  f.exec();
}

void OuvrirFormCreateActeCCAM(ContexteApplication& ctx, QWidget* parent) {
  ControleurCreationCCAM c(ctx);
  FenetreCreationCCAM f(ctx, c, parent);
  c.ouvrirImport = [&ctx] {
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("La fenêtre d'ajout d'actes CCAM hors cabinet n'est pas encore disponible dans "
                                         "cette version de Velorand."));
  };
  c.Load();
  f.exec();
}

}  // namespace velorand::actes
