/*
 * Puts two modal dialogs over their controllers: the convention editor and the settings of the
 * automatic convention updates. A LiaisonQt creates the widgets from the form model; the dialogs
 * replace or add those that need special handling, then place them. User input goes to the model
 * through liaison_.signaler, and the model's change callback brings the result back to the
 * widgets. A controller closes its window through the fermeture callback, which each window
 * installs when built and removes when destroyed, so the controller must outlive the window.
 */
#include "rules/fenetres/complementaires_conventions_qt.h"

#include "common/contexte.h"
#include "rules/fenetres/placement_reglages.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <algorithm>

namespace velorand::rules::complementaires {

namespace {

constexpr int kTwips = parcours::kTwipsParPixelReglages;


// The model's change shown by the binding, then by the window for what it made itself.
void Ecouter(ModeleFormulaire& m, std::function<void(const QString&)> aussi) {
  // The callback already installed is copied and called first, so the binding has refreshed its
  // own widgets before the window adds its part. Calling this before the binding has set its
  // callback would leave nothing to chain to.
  auto liaison = m.change;
  m.change = [liaison, aussi](const QString& nom) {
    if (liaison) liaison(nom);
    aussi(nom);
  };
}

}  // namespace

FenetreFmajcomp::FenetreFmajcomp(ContexteApplication& ctx, ControleurFmajcomp& c, QWidget* proprietaire)
    : QDialog(proprietaire), c_(c), liaison_(ctx, c.modele(), this) {
  ModeleFmajcomp& m = c.modele();
  setObjectName(N("fmajcomp"));
  setWindowTitle(N("Mise à jour des conventions complémentaires"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  liaison_.creer();
  // The list view: one row per convention, laid out by its list definition.
  delete liaison_.widget(N(fmajcomp::kContrats));
  // The widget that the binding made for the list is deleted above; this tree takes its place
  // under the same name once lier() registers it, which must happen before PlacerControles works
  // through the binding.
  liste_ = new QTreeWidget(this);
  liste_->setFont(QFont(N("Arial"), 8));
  liste_->setRootIsDecorated(false);
  const QList<printing::ColonneVue>& colonnes = c.vue().colonnes;
  // A list definition without columns still gets one, whose default header text is cleared below.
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
  liaison_.lier(N(fmajcomp::kContrats), liste_);
  connect(liste_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // echo_ is raised while montrer() rebuilds or reselects rows; without this test the window's
    // own update would return to the model as a user's choice.
    if (echo_ || !item) return;
    const int i = liste_->indexOfTopLevelItem(item);
    liaison_.signaler([&] { c_.modele().definirIndex(N(fmajcomp::kContrats), i); });
  });
  // Qt sends no currentItemChanged for a click on the row that is already current, so that case
  // needs this second signal.
  connect(liste_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    const int i = liste_->indexOfTopLevelItem(item);
    // A click on the row already selected shows it again.
    if (c_.modele().c(N(fmajcomp::kContrats)).index == i)
      liaison_.signaler([&] { c_.modele().declencher(N(fmajcomp::kContrats), Evenement::Click); });
  });
  // The STS code: one of the list or typed.
  sts_ = static_cast<QComboBox*>(liaison_.widget(N(fmajcomp::kCodeSTS)));
  sts_->setEditable(true);
  // textEdited is sent for typing but not for setEditText(), so the text written by montrer() does
  // not come back to the model.
  connect(sts_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
    liaison_.signaler([&] { c_.modele().definirTexte(N(fmajcomp::kCodeSTS), t); });
  });
  parcours::PlacerControles(liaison_, m);
  for (int i = 0; i < colonnes.size(); ++i) liste_->setColumnWidth(i, colonnes[i].largeur / kTwips);
  Ecouter(m, [this](const QString& nom) { montrer(nom); });
  // An empty name refreshes both the list and the STS code, giving the widgets their first
  // content.
  montrer({});
  setFixedSize(10605 / kTwips, 7035 / kTwips);
  move(c.left() / kTwips, c.top() / kTwips);
  // ferme_ is raised before accept() so that reject(), if it is what led here, sees that the
  // window has already been closed and does not close it again.
  c.fermeture = [this] {
    ferme_ = true;
    accept();
  };
  // "Ancienne table": this window hidden, the table editor opened (the main
  // window's, whose settings windows lie above this library), this window unloaded.
  if (std::function<void()> editeur = ctx.services.regles.editeurTablesConventions)
    c.DefinirAncienneTable([this, editeur] {
      hide();
      editeur();
      ferme_ = true;
      accept();
    });
}

FenetreFmajcomp::~FenetreFmajcomp() {
  // Both callbacks capture this window, while the controller lives on after it; they are emptied
  // so that no later call reaches a destroyed object.
  c_.fermeture = nullptr;
  c_.DefinirAncienneTable({});
}

QWidget* FenetreFmajcomp::w(const char* nom) const { return liaison_.widget(N(nom)); }

// Brings the model's state to the widgets for the control named, or for both when the name is
// empty. echo_ covers the whole update, so the selection changes made here are not taken for the
// user's.
void FenetreFmajcomp::montrer(const QString& nom) {
  const ModeleFmajcomp& m = c_.modele();
  echo_ = true;
  if (nom.isEmpty() || nom == QLatin1String(fmajcomp::kContrats)) {
    const QList<QStringList>& lignes = c_.lignes();
    // Rebuilt when any cell differs: a row changed keeps its place and its first text.
    bool pareil = liste_->topLevelItemCount() == lignes.size();
    for (int i = 0; pareil && i < lignes.size(); ++i)
      for (int j = 0; pareil && j < lignes[i].size(); ++j) pareil = liste_->topLevelItem(i)->text(j) == lignes[i][j];
    if (!pareil) {
      liste_->clear();
      for (const QStringList& l : lignes) new QTreeWidgetItem(liste_, l);
    }
    const int index = m.c(N(fmajcomp::kContrats)).index;
    // An index outside the rows, such as -1 or any index in an empty list, clears the selection.
    liste_->setCurrentItem(index >= 0 && index < liste_->topLevelItemCount() ? liste_->topLevelItem(index) : nullptr);
  }
  if (nom.isEmpty() || nom == QLatin1String(fmajcomp::kCodeSTS)) {
    const QString& t = m.c(N(fmajcomp::kCodeSTS)).texte;
    // Written only when it differs, since setting the text again while the user types would move
    // the cursor to the end.
    if (sts_->currentText() != t) sts_->setEditText(t);
  }
  echo_ = false;
}

// Closing first plays the "fermer" button. If the controller answers through fermeture, ferme_ is
// true on return and the window has ended by accept(); otherwise it is still false and
// QDialog::reject() ends it. Either way done() runs once.
void FenetreFmajcomp::reject() {
  if (!ferme_) liaison_.signaler([&] { c_.modele().cliquer(N("fermer")); });
  // Closing never stays blocked, whatever "Fermer" met.
  if (!ferme_) {
    ferme_ = true;
    QDialog::reject();
  }
}

// Hands the position to Form_Unload, top before left, in twips. pos() counts the window frame as
// move() does in the constructor, so a saved position is restored to the same place.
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
  info_ = new QPlainTextEdit(liaison_.widget(N(paramimport::kCadreMessagerie)));
  info_->setReadOnly(true);
  info_->setPlainText(m.c(N(paramimport::kInformationsATransmettre)).texte);
  liaison_.lier(N(paramimport::kInformationsATransmettre), info_);
  emetteurs_ = new QPlainTextEdit(liaison_.widget(N(paramimport::kCadreMessagerie)));
  // The first text is set before textChanged is connected, so loading it is not reported to the
  // model as typing.
  emetteurs_->setPlainText(m.c(N(paramimport::kEmetteursAutorises)).texte);
  liaison_.lier(N(paramimport::kEmetteursAutorises), emetteurs_);
  connect(emetteurs_, &QPlainTextEdit::textChanged, this, [this] {
    liaison_.signaler([&] { c_.modele().definirTexte(N(paramimport::kEmetteursAutorises), emetteurs_->toPlainText()); });
  });
  // textChanged is also sent for setPlainText(), so a text shortened by the model goes through
  // definirTexte once more. The comparison ends the exchange as soon as the editor and the model
  // agree.
  Ecouter(m, [this](const QString& nom) {
    // The list cut to what the key keeps.
    if (nom == QLatin1String(paramimport::kEmetteursAutorises) && emetteurs_->toPlainText() != c_.modele().c(N(paramimport::kEmetteursAutorises)).texte)
      emetteurs_->setPlainText(c_.modele().c(N(paramimport::kEmetteursAutorises)).texte);
  });
  parcours::PlacerControles(liaison_, m);
  setFixedSize(9720 / kTwips, 5820 / kTwips);
  // Centred on the owner; without one, the placement is left to Qt and the system.
  if (proprietaire) move(proprietaire->geometry().center() - rect().center());
  c.fermeture = [this] { accept(); };
  // Override cursors form a stack, so each call with true needs one with false, or the wait cursor
  // stays.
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

// Escape does not close the window directly: the model's button is played, and the window ends
// when the controller calls fermeture, whose accept() does not come back here.
void FenetreParamImportConventions::reject() {
  liaison_.signaler([&] { c_.modele().cliquer(N(paramimport::kFermer)); });
}

// The controller is declared before the window and so destroyed after it, as the window's
// destructor still uses it. When Form_Load() returns false, no window is built.
void AfficherFmajcomp(ContexteApplication& ctx, const DonneesCPS& cps, const QString& contrat, QWidget* proprietaire) {
  ControleurFmajcomp c(ctx, cps);
  if (!c.Form_Load()) return;
  FenetreFmajcomp f(ctx, c, proprietaire);
  // The contract is entered once the window listens to the model, so what the search changes is
  // shown.
  if (!contrat.isEmpty())
    SignalerErreurs(ctx, N("fmajcomp"), [&] { c.modele().definirTexte(N(fmajcomp::kSelectionContrat), contrat); });
  if (ctx.services.regles.essaiFenetresConventions) ctx.services.regles.essaiFenetresConventions(&f);
  f.exec();
}

void AfficherParamImportConventions(ContexteApplication& ctx, qint32 idps, ServicesImportConventions services,
                                    QWidget* proprietaire) {
  ControleurParamImportConventions c(ctx, idps, std::move(services));
  if (!c.Form_Load()) return;
  FenetreParamImportConventions f(ctx, c, proprietaire);
  // Called before exec(), which does not return until the window has closed.
  if (ctx.services.regles.essaiFenetresConventions) ctx.services.regles.essaiFenetresConventions(&f);
  f.exec();
}

}  // namespace velorand::rules::complementaires
