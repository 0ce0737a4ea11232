/*
 * Browses four kinds of CCAM reference data on tabs that share one grid, one pair of edit buttons
 * and the same fund and date boxes. `onglet_` selects the behaviour: `choisirOnglet` adapts the
 * shared controls, and `actualiser` refills the grid from `contexte()`, a snapshot of the boxes
 * and lists. Changes and cancellations lead back to `actualiser`, so the rows and buttons follow
 * the stored data. The shared context must be filled and the base opened before the window is
 * built, because the constructor already reads from both; `CCAM_AfficherAutresDonnees` keeps that
 * order.
 */
#include "acts/fenetres/ccam_donnees_qt.h"


#include "acts/base_ccam.h"
#include "acts/fenetres/ccam_detail_qt.h"
#include "acts/fenetres/ccam_fenetres_qt.h"
#include "acts/fenetres/ccam_saisie_qt.h"
#include "acts/fenetres/ccam_twips_qt.h"
#include "common/contexte.h"
#include "common/conventions_fenetres_qt.h"
#include "common/dialogues.h"
#include "common/journal.h"
#include "common/outils_texte.h"
#include "common/profil.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace velorand::acts {

FenetreDonneesCCAM::FenetreDonneesCCAM(ContexteApplication& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  const ContexteFenetresCCAM& c = ctx_.actes.fenetresCCAM;
  setObjectName(QStringLiteral("CCAMdonnees"));
  setWindowTitle(QStringLiteral("Autres Données CCAM"));
  setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
  onglets_ = new QTabBar(this);
  onglets_->setObjectName(QStringLiteral("TabStrip1"));
  // The order of the tabs fixes the numbers tested elsewhere: 0 general data, 1 modifiers, 2
  // regroupement codes, 3 associations. Inserting a tab shifts those tests.
  for (const char* t : {" Données Générales ", " Codes Modificateurs ", " Codes Regroupement ", " Codes Association non prévue "})
    onglets_->addTab(QString::fromUtf8(t));
  ref_ = new QLineEdit(this);
  ref_->setObjectName(QStringLiteral("ref"));
  ref_->setMaxLength(10);
  ref_->setToolTip(QStringLiteral("Date de référence pour l'affichage du détail (au format JJ/MM/AAAA)"));
  caisse_ = new QLineEdit(this);
  caisse_->setObjectName(QStringLiteral("caisse"));
  caisse_->setMaxLength(3);
  caisse_->setToolTip(QStringLiteral("Numéro de caisse de l'exécutant"));
  actualiser_ = new QPushButton(QStringLiteral("Actualiser l'affichage"), this);
  actualiser_->setObjectName(QStringLiteral("actualiser"));
  // As in the detail window, this button being enabled is what marks the display as stale.
  actualiser_->setEnabled(false);
  lblmodif_ = new QLabel(QStringLiteral("Modificateur : "), this);
  modif_ = new QComboBox(this);
  modif_->setObjectName(QStringLiteral("modif"));
  modif_->setToolTip(QStringLiteral("Liste des modificateurs autorisés (TB11-3)"));
  lblassoc_ = new QLabel(QStringLiteral("Association : "), this);
  assoc_ = new QComboBox(this);
  assoc_->setObjectName(QStringLiteral("assoc"));
  assoc_->setToolTip(QStringLiteral("Liste des codes association non prévue (TB02-2)"));
  auto* cadre = new QGridLayout;
  cadre->addWidget(new QLabel(QStringLiteral("Référence : "), this), 0, 0);
  cadre->addWidget(ref_, 0, 1);
  cadre->addWidget(new QLabel(QStringLiteral("Caisse exéc. : "), this), 0, 2);
  cadre->addWidget(caisse_, 0, 3);
  cadre->addWidget(actualiser_, 0, 4);
  // The two lists share one place.
  cadre->addWidget(lblmodif_, 1, 0);
  cadre->addWidget(modif_, 1, 1, 1, 3);
  cadre->addWidget(lblassoc_, 1, 0);
  cadre->addWidget(assoc_, 1, 1, 1, 3);
  cadre->addWidget(LegendeCCAM(QStringLiteral("Modifiable"), {192, 255, 192}, this), 2, 0);
  cadre->addWidget(LegendeCCAM(QStringLiteral("Modifié"), {0, 255, 0}, this), 2, 1);
  cadre->addWidget(LegendeCCAM(QStringLiteral("Non disponible"), {255, 192, 192}, this), 2, 2);
  grid_ = new QTableWidget(0, 5, this);
  grid_->setObjectName(QStringLiteral("grid"));
  // Column 3 gets no width because `PreparerGrilleCCAM` hides it.
  PreparerGrilleCCAM(grid_, {900, 3150, 3145, 0, 1535});
  btnmod_ = new QPushButton(QStringLiteral("&Modifier cette donnée"), this);
  btnmod_->setObjectName(QStringLiteral("btnmod"));
  btnann_ = new QPushButton(QStringLiteral("&Annuler la modification apportée à cette donnée"), this);
  btnann_->setObjectName(QStringLiteral("btnann"));
  auto* version = new QPushButton(QStringLiteral("&Version CCAM"), this);
  version->setObjectName(QStringLiteral("Command4"));
  auto* fermer = new QPushButton(QStringLiteral("&Fermer"), this);
  fermer->setObjectName(QStringLiteral("Command2"));
  btnmod_->setEnabled(false);
  btnann_->setEnabled(false);
  auto* boutons = new QHBoxLayout;
  for (QPushButton* b : {btnmod_, btnann_, version, fermer}) boutons->addWidget(b);
  auto* l = new QVBoxLayout(this);
  l->addWidget(onglets_);
  l->addLayout(cadre);
  l->addWidget(grid_, 1);
  l->addLayout(boutons);

  timer1_ = new QTimer(this);
  timer1_->setInterval(100);
  timer1_->setSingleShot(true);
  connect(timer1_, &QTimer::timeout, this, [this] { SignalerErreurs(ctx_, {}, [&] { actualiser(); }); });
  // Connected after the tabs are added: the first `addTab` already emits `currentChanged`, which
  // would otherwise start a refresh on controls not yet created.
  connect(onglets_, &QTabBar::currentChanged, this, [this](int i) { SignalerErreurs(ctx_, {}, [&] { choisirOnglet(i); }); });
  SuivreCriteresCCAM(caisse_, ref_, this, [this] { perime(); });
  connect(actualiser_, &QPushButton::clicked, this, [this] { SignalerErreurs(ctx_, {}, [&] { actualiserAffichage(); }); });
  // A choice in either list refreshes at once instead of marking the display stale, unlike an edit
  // of the fund or the date.
  for (QComboBox* liste : {modif_, assoc_})
    connect(liste, &QComboBox::activated, this, [this] { SignalerErreurs(ctx_, {}, [&] { actualiser(); }); });
  const auto choisir = [this](int ligne) { BoutonsEditionCCAM(ctx_, grid_, ligne, actualiser_->isEnabled(), btnmod_, btnann_); };
  connect(grid_, &QTableWidget::cellClicked, this, choisir);
  // The edit buttons follow the row the keyboard makes current too.
  SuivreLigneAuClavier(grid_, choisir);
  connect(btnmod_, &QPushButton::clicked, this, [this] { SignalerErreurs(ctx_, {}, [&] { modifier(); }); });
  connect(btnann_, &QPushButton::clicked, this, [this] { SignalerErreurs(ctx_, {}, [&] { annuler(); }); });
  connect(version, &QPushButton::clicked, this, [this] { SignalerErreurs(ctx_, {}, [&] { CCAM_AfficherVersion(ctx_); }); });
  connect(fermer, &QPushButton::clicked, this, &QDialog::reject);

  // Load.
  const QString ini = ctx_.espace.profil(c.fichieriniCCAM);
  // A fixed border at the kept size, never below what the controls need here.
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  // `expandedTo` takes the larger value per dimension: a kept 600 by 300 with a hint of 500 by 350
  // gives 600 by 350. The hint needs the finished layout, and is read before the lists are hidden
  // below so that their row is counted.
  setFixedSize(QSize(int(LireEntier(ini, "CCAMdonnees", "width", 9330)) / kTwips,
                     int(LireEntier(ini, "CCAMdonnees", "height", 6500)) / kTwips)
                   .expandedTo(minimumSizeHint()));
  move(int(LireEntier(ini, "CCAMdonnees", "left", 50)) / kTwips, int(LireEntier(ini, "CCAMdonnees", "top", 1000)) / kTwips);
  btnmod_->setVisible(c.modificationCCAMautorisee);
  btnann_->setVisible(c.modificationCCAMautorisee);
  caisse_->setText(c.caisseCCAM);
  ref_->setText(c.dateCCAM.toString(QStringLiteral("dd/MM/yyyy")));
  // The window opens on tab 0, which uses neither list; `choisirOnglet` shows the one a tab needs.
  for (QWidget* w : std::initializer_list<QWidget*>{lblmodif_, modif_, lblassoc_, assoc_}) w->hide();
  chargerListes();
  timer1_->start();
}

// The result is a copy, so it keeps its values while a dialog is open. An invalid date becomes a
// null QDate here; `actualiser` has checked the criteria before it asks for this.
ContexteDonneesCCAM FenetreDonneesCCAM::contexte() const {
  ContexteDonneesCCAM c;
  c.date = DateReferenceValide(ref_->text()).value_or(QDate());
  c.reference = ref_->text();
  c.caisse = caisse_->text();
  c.modificateur = CCAM_PremierMot(modif_->currentText());
  // The codes of the whole list are passed along with the selected one.
  for (int i = 0; i < modif_->count(); ++i) c.modificateurs << CCAM_PremierMot(modif_->itemText(i));
  c.association = CCAM_PremierMot(assoc_->currentText());
  return c;
}

void FenetreDonneesCCAM::chargerListes() {
  // Falls back on the context's date, so the lists can be filled even while the box holds no valid
  // date.
  const QDate d = DateReferenceValide(ref_->text()).value_or(ctx_.actes.fenetresCCAM.dateCCAM);
  // Emptied before they are filled again.
  for (auto [liste, table] : {std::pair{modif_, "TB11-3"}, {assoc_, "TB02-2"}}) {
    const auto entrees = ListeDonneesCCAM(ctx_, QString::fromLatin1(table), d);
    // Without entries the method ends and the list keeps its former content. A failure on the
    // first table also skips the second; a failure on the second comes after the first list was
    // refilled.
    if (!entrees) return;
    liste->clear();
    liste->addItems(*entrees);
    // A reload goes back to the first entry, and the user's earlier choice is not kept. Setting
    // the index does not emit `activated`, so no extra refresh follows.
    if (liste->count() > 0) liste->setCurrentIndex(0);
  }
}

void FenetreDonneesCCAM::actualiserAffichage() {
  // A text that is no date stays as typed: the refresh refuses it.
  if (const auto d = DateReferenceValide(ref_->text())) ref_->setText(d->toString(QStringLiteral("dd/MM/yyyy")));
  // The lists hold what is valid at the reference date.
  chargerListes();
  timer1_->start();
}

// Called on typing in the fund or date box. The rows remain, but cannot be edited until a refresh
// turns `actualiser_` off again.
void FenetreDonneesCCAM::perime() {
  btnmod_->setEnabled(false);
  btnann_->setEnabled(false);
  actualiser_->setEnabled(true);
}

void FenetreDonneesCCAM::choisirOnglet(int onglet) {
  // Stored before anything else, because `actualiser`, `modifier` and `annuler` choose their
  // branch from it.
  onglet_ = onglet;
  lblmodif_->setVisible(onglet == 1);
  modif_->setVisible(onglet == 1);
  lblassoc_->setVisible(onglet == 3);
  assoc_->setVisible(onglet == 3);
  // On the regroupement tab the same two buttons add a code and cancel the added codes; these
  // labels must stay in step with the tab 2 branches of `modifier` and `annuler`.
  btnmod_->setText(onglet == 2 ? QStringLiteral("Ajouter un &Code") : QStringLiteral("&Modifier cette donnée"));
  btnann_->setText(onglet == 2 ? QStringLiteral("&Annuler tous les ajouts de codes")
                               : QStringLiteral("&Annuler la modification apportée à cette donnée"));
  grid_->setHorizontalHeaderLabels({QStringLiteral("Code"),
                                    onglet == 2 ? QStringLiteral("Code regroupement") : QStringLiteral("Description"),
                                    onglet == 2 ? QStringLiteral("Libellé") : QStringLiteral("Valeur"),
                                    QStringLiteral("Mod?"), QStringLiteral("Date d'effet")});
  // Emptied first: a refused fund or date leaves no row of the tab left.
  grid_->setRowCount(0);
  actualiser();
}

void FenetreDonneesCCAM::actualiser() {
  // A tick still pending would repeat the refresh that is being done now.
  timer1_->stop();
  // Refused criteria leave the rows shown.
  if (!CriteresAffichageCCAM(ctx_, caisse_, ref_)) return;
  grid_->setRowCount(0);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Restores the cursor even if reading the lines throws; otherwise the wait cursor would stay on
  // the whole application.
  const auto fin = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  bool ajouts = false;
  // `ajouts` is an output of the call, telling whether the cancel button has anything to act on
  // for the regroupement tab.
  for (const LigneDetailCCAM& l : LignesDonneesCCAM(ctx_, onglet_, contexte(), &ajouts)) AjouterLigneCCAM(grid_, l);
  actualiser_->setEnabled(false);
  // Adding a code needs no row, so on tab 2 the button is ready at once and cancelling depends on
  // `ajouts`. On the other tabs both stay off until a row is chosen.
  btnmod_->setEnabled(onglet_ == 2);
  btnann_->setEnabled(onglet_ == 2 && ajouts);
}

void FenetreDonneesCCAM::modifier() {
  // Taken once at the start, so the entry offered and the date of effect come from the same state
  // of the boxes.
  const ContexteDonneesCCAM c = contexte();
  if (onglet_ == 2) {
    DialogueNouveauRegroupement d(ctx_, this);
    d.date_effet = c.date;
    d.Afficher();
    d.exec();
    // Refreshed whatever the dialog's result, which is not examined here.
    actualiser();
    return;
  }
  const int ligne = grid_->currentRow();
  if (ligne < 0) return;
  const auto s = SaisieDonnee(grid_->item(ligne, 0)->text(), grid_->item(ligne, 2)->text(), c);
  // No result means this row offers nothing to enter, so no dialog opens and the display stays.
  if (!s) return;
  DialogueSaisieCCAM d(ctx_, false, this);
  d.code_ccam = grid_->item(ligne, 0)->text();
  d.date_effet = c.date;
  d.libelle_origine = s->libelle;
  d.valeur_origine = s->valeur;
  d.modification = s->modification;
  d.longueur_max = 7;
  // `Afficher` can refuse, in which case the dialog is not run; the refresh below still takes
  // place.
  if (d.Afficher()) d.exec();
  actualiser();
}

void FenetreDonneesCCAM::annuler() {
  if (onglet_ == 2) {
    // This removes the added codes together and not one row, hence the confirmation; an answer
    // other than Oui leaves them in place.
    if (ctx_.dialogues.message(TitreGestionCCAM(),
                               QStringLiteral("Confirmez-vous la suppression de tous les codes regroupement\r\n"
                                              "qui ont été ajoutés au référentiel CCAM?"),
                               Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) != Dialogues::Oui)
      return;
    // The table is named outright because the action covers the whole regroupement list and does
    // not depend on the current row.
    if (AnnulerDonneeCCAM(ctx_, QStringLiteral("TB13-1"), contexte())) actualiser();
    return;
  }
  const int ligne = grid_->currentRow();
  if (ligne < 0) return;
  // Elsewhere the table comes from the code column of the current row, and the grid is read again
  // only when the cancellation succeeded.
  if (AnnulerDonneeCCAM(ctx_, grid_->item(ligne, 0)->text(), contexte())) actualiser();
}

void FenetreDonneesCCAM::done(int r) {
  // Stopped first, so that a refresh still pending does not run on a window that has been closed.
  timer1_->stop();
  EnregistrerPlaceCCAM(ctx_, this, "CCAMdonnees");
  QDialog::done(r);
}

void CCAM_AfficherAutresDonnees(ContexteApplication& ctx, const QString& fichierIni, bool modification,
                                const QString& caisse, const QDate& date, QWidget* parent) {
  // A reference to the shared context, not a copy: the values written below are those the window's
  // constructor and the criteria helpers read.
  ContexteFenetresCCAM& c = ctx.actes.fenetresCCAM;
  c.fichieriniCCAM = fichierIni;
  c.modificationCCAMautorisee = modification;
  c.caisseCCAM = caisse;
  c.dateCCAM = date;
  // If the base does not open, no window is created, but the context keeps the values just
  // written.
  if (!CCAM_OuvrirBase(ctx, fichierIni)) return;
  // Comes before the window is built, since its constructor loads the two lists straight away.
  CCAM_VerifierIndexationFenetre(ctx, false, false, parent);
  FenetreDonneesCCAM f(ctx, parent);
  // Blocks until the window closes; `f` lives on the stack and is destroyed on return, so nothing
  // of it outlasts this call except the saved place.
  f.exec();
}

}  // namespace velorand::acts
