#include "rules/fenetres/complementaires_conventions_qt.h"

#include "common/contexte.h"
#include "rules/fenetres/placement_reglages.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <algorithm>

namespace velorand::complementaires {

namespace {

constexpr int kTwips = parcours::kTwipsParPixelReglages;
void (*essai_)(QWidget*) = nullptr;
std::function<void()> editeurTables_;


// The model's change shown by the binding, then by the window for what it made itself.
void Ecouter(ModeleFormulaire& m, std::function<void(const QString&)> aussi) {
  auto liaison = m.change;
  m.change = [liaison, aussi](const QString& nom) {
    if (liaison) liaison(nom);
    aussi(nom);
  };
}

}  // namespace

void DefinirEssaiFenetresConventions(void (*essai)(QWidget*)) { essai_ = essai; }

void DefinirEditeurTablesConventions(std::function<void()> ouvrir) { editeurTables_ = std::move(ouvrir); }

FenetreFmajcomp::FenetreFmajcomp(ContexteApplication& ctx, ControleurFmajcomp& c, QWidget* proprietaire)
    : QDialog(proprietaire), c_(c), liaison_(ctx, c.modele(), this) {
  ModeleFmajcomp& m = c.modele();
  setObjectName(N("fmajcomp"));
  setWindowTitle(N("Mise à jour des conventions complémentaires"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  liaison_.creer();
  // The list view: one row per convention, laid out by its list definition.
  delete liaison_.widget(N("ListView1"));
  liste_ = new QTreeWidget(this);
  liste_->setRootIsDecorated(false);
  const QList<printing::ColonneVue>& colonnes = c.vue().colonnes;
  liste_->setColumnCount(std::max<int>(1, static_cast<int>(colonnes.size())));
  for (int i = 0; i < colonnes.size(); ++i) {
    const printing::ColonneVue& colonne = colonnes[i];
    liste_->headerItem()->setText(i, colonne.titre);
    liste_->headerItem()->setTextAlignment(i, colonne.alignement == 1   ? Qt::AlignRight | Qt::AlignVCenter
                                              : colonne.alignement == 2 ? Qt::AlignCenter
                                                                        : Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (colonnes.isEmpty()) liste_->headerItem()->setText(0, {});
  liste_->setSelectionMode(QAbstractItemView::SingleSelection);
  liste_->setAllColumnsShowFocus(true);
  liaison_.lier(N("ListView1"), liste_);
  connect(liste_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (echo_ || !item) return;
    const int i = liste_->indexOfTopLevelItem(item);
    liaison_.signaler([&] { c_.modele().definirIndex(N("ListView1"), i); });
  });
  connect(liste_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    const int i = liste_->indexOfTopLevelItem(item);
    // A click on the row already selected shows it again.
    if (c_.modele().c(N("ListView1")).index == i)
      liaison_.signaler([&] { c_.modele().declencher(N("ListView1"), Evenement::Click); });
  });
  // The STS code: one of the list or typed.
  sts_ = static_cast<QComboBox*>(liaison_.widget(N("Combo1")));
  sts_->setEditable(true);
  connect(sts_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
    liaison_.signaler([&] { c_.modele().definirTexte(N("Combo1"), t); });
  });
  parcours::PlacerControles(liaison_, m);
  for (int i = 0; i < colonnes.size(); ++i) liste_->setColumnWidth(i, colonnes[i].largeur / kTwips);
  Ecouter(m, [this](const QString& nom) { montrer(nom); });
  montrer({});
  setFixedSize(10605 / kTwips, 7035 / kTwips);
  move(c.left() / kTwips, c.top() / kTwips);
  c.fermeture = [this] {
    ferme_ = true;
    accept();
  };
  // "Ancienne table": this window hidden, the table editor opened, this window unloaded.
  if (editeurTables_)
    c.DefinirAncienneTable([this] {
      hide();
      editeurTables_();
      ferme_ = true;
      accept();
    });
}

FenetreFmajcomp::~FenetreFmajcomp() {
  c_.fermeture = nullptr;
  c_.DefinirAncienneTable({});
}

QWidget* FenetreFmajcomp::w(const char* nom) const { return liaison_.widget(N(nom)); }

void FenetreFmajcomp::montrer(const QString& nom) {
  const ModeleFmajcomp& m = c_.modele();
  echo_ = true;
  if (nom.isEmpty() || nom == QLatin1String("ListView1")) {
    const QList<QStringList>& lignes = c_.lignes();
    // Rebuilt when any cell differs: a row changed keeps its place and its first text.
    bool pareil = liste_->topLevelItemCount() == lignes.size();
    for (int i = 0; pareil && i < lignes.size(); ++i)
      for (int j = 0; pareil && j < lignes[i].size(); ++j) pareil = liste_->topLevelItem(i)->text(j) == lignes[i][j];
    if (!pareil) {
      liste_->clear();
      for (const QStringList& l : lignes) new QTreeWidgetItem(liste_, l);
    }
    const int index = m.c(N("ListView1")).index;
    liste_->setCurrentItem(index >= 0 && index < liste_->topLevelItemCount() ? liste_->topLevelItem(index) : nullptr);
  }
  if (nom.isEmpty() || nom == QLatin1String("Combo1")) {
    const QString& t = m.c(N("Combo1")).texte;
    if (sts_->currentText() != t) sts_->setEditText(t);
  }
  echo_ = false;
}

void FenetreFmajcomp::reject() {
  if (!ferme_) liaison_.signaler([&] { c_.modele().cliquer(N("fermer")); });
  // Closing never stays blocked, whatever "Fermer" met.
  if (!ferme_) {
    ferme_ = true;
    QDialog::reject();
  }
}

void FenetreFmajcomp::done(int r) {
  const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
  const QPoint p = pos();
  liaison_.signaler([&] { c_.Form_Unload(normal, p.y() * kTwips, p.x() * kTwips); });
  QDialog::done(r);
}

FenetreParamImportConventions::FenetreParamImportConventions(ContexteApplication& ctx,
                                                             ControleurParamImportConventions& c,
                                                             QWidget* proprietaire)
    : QDialog(proprietaire), c_(c), liaison_(ctx, c.modele(), this) {
  ModeleParamImportConventions& m = c.modele();
  setObjectName(N("ParamImportConventions"));
  setWindowTitle(N("Procédures de mise à jour automatique des tables de conventions"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  liaison_.creer();
  info_ = new QPlainTextEdit(liaison_.widget(N("Frame2")));
  info_->setReadOnly(true);
  info_->setPlainText(m.c(N("Text1")).texte);
  liaison_.lier(N("Text1"), info_);
  emetteurs_ = new QPlainTextEdit(liaison_.widget(N("Frame2")));
  emetteurs_->setPlainText(m.c(N("Text2")).texte);
  liaison_.lier(N("Text2"), emetteurs_);
  connect(emetteurs_, &QPlainTextEdit::textChanged, this, [this] {
    liaison_.signaler([&] { c_.modele().definirTexte(N("Text2"), emetteurs_->toPlainText()); });
  });
  Ecouter(m, [this](const QString& nom) {
    // The list cut to what the key keeps.
    if (nom == QLatin1String("Text2") && emetteurs_->toPlainText() != c_.modele().c(N("Text2")).texte)
      emetteurs_->setPlainText(c_.modele().c(N("Text2")).texte);
  });
  parcours::PlacerControles(liaison_, m);
  setFixedSize(9720 / kTwips, 5820 / kTwips);
  if (proprietaire) move(proprietaire->geometry().center() - rect().center());
  c.fermeture = [this] { accept(); };
  c.occupe = [](bool oui) {
    if (oui)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
}

FenetreParamImportConventions::~FenetreParamImportConventions() {
  c_.fermeture = nullptr;
  c_.occupe = nullptr;
}

QWidget* FenetreParamImportConventions::w(const char* nom) const { return liaison_.widget(N(nom)); }

void FenetreParamImportConventions::reject() {
  liaison_.signaler([&] { c_.modele().cliquer(N("Command1")); });
}

void AfficherFmajcomp(ContexteApplication& ctx, const QString& contrat, QWidget* proprietaire) {
  ControleurFmajcomp c(ctx);
  if (!c.Form_Load()) return;
  FenetreFmajcomp f(ctx, c, proprietaire);
  if (!contrat.isEmpty())
    SignalerErreurs(ctx, N("fmajcomp"), [&] { c.modele().definirTexte(N("Text1"), contrat); });
  if (essai_) essai_(&f);
  f.exec();
}

void AfficherParamImportConventions(ContexteApplication& ctx, qint32 idps, ServicesImportConventions services,
                                    QWidget* proprietaire) {
  ControleurParamImportConventions c(ctx, idps, std::move(services));
  if (!c.Form_Load()) return;
  FenetreParamImportConventions f(ctx, c, proprietaire);
  if (essai_) essai_(&f);
  f.exec();
}

}  // namespace velorand::complementaires
