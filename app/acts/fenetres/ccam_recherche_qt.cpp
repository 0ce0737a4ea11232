/*
 * Runs the act search window: a clicked chapter or the typed criteria become a clause, and
 * AfficherActes() lists the matching acts in the grid. It pumps events between acts, so other
 * handlers, even another listing, can run inside it. Four members settle this: arret_ asks the
 * running listing to stop, occupe_ says one is running, listage_ numbers the newest, and ferme_
 * marks the closing. Changed criteria are first marked as pending, and a one-second timer starts
 * their search. Selecting a row shows its chapter and notes, and a chosen act is left in
 * ctx.actes.acteCCAMchoisi before the window closes.
 */
#include "acts/fenetres/ccam_recherche_qt.h"

#include "acts/actes_locaux.h"
#include "acts/base_ccam.h"
#include "acts/controles_srt.h"
#include "acts/fenetres/ccam_twips_qt.h"
#include "acts/lookups_srt.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/gestion_erreur_sv.h"
#include "common/journal.h"
#include "common/liaison_orvosv32.h"
#include "common/profil.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velorand::acts {

namespace {

const QColor kVertClair(192, 255, 192);
const QString kTrouves = QStringLiteral("actes trouvés");
const QString kTrouve = QStringLiteral("acte trouvé");
const QString kAucun = QStringLiteral("Aucun acte n'a été trouvé");

// A keyword box whose list is the keywords starting with its text, filled
// when it opens.
class BoiteMotCle : public QComboBox {
 public:
  BoiteMotCle(ContexteApplication& ctx, QWidget* parent) : QComboBox(parent), ctx_(ctx) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setToolTip(QStringLiteral("Liste des mots-clés CCAM (TB21-1)"));
  }
  void showPopup() override {
    const QString texte = currentText();
    {
      // Refilling the list would emit editTextChanged and plan a search nobody asked for. clear()
      // also empties the typed text and the first item added may replace it, so the text is put
      // back last.
      const QSignalBlocker b(this);
      clear();
      addItems(CCAM_ChargerMotsCles(ctx_, texte));
      setEditText(texte);
    }
    QComboBox::showPopup();
  }

 private:
  ContexteApplication& ctx_;
};

// Capitals, the caret kept.
void EnMajuscules(QLineEdit* e) {
  const QString haut = e->text().toUpper();
  if (haut == e->text()) return;
  const int curseur = e->cursorPosition();
  // setText() moves the caret to the end and would emit textChanged, running the calling handler a
  // second time.
  const QSignalBlocker b(e);
  e->setText(haut);
  e->setCursorPosition(curseur);
}

}  // namespace

FenetreRechercheCCAM::FenetreRechercheCCAM(ContexteApplication& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("CCAMrecherche"));
  setWindowTitle(QStringLiteral("Orvo - Référentiel CCAM (Classification Commune des Actes Médicaux)"));
  setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
  setAutoFillBackground(true);
  QPalette fond = palette();
  fond.setColor(QPalette::Window, QColor(255, 192, 128));
  setPalette(fond);
  setMinimumSize(9600 / kTwips, 6500 / kTwips);

  arbre_ = new QTreeWidget(this);
  arbre_->setObjectName(QStringLiteral("TreeView1"));
  arbre_->setHeaderHidden(true);

  auto* cadre = new QGroupBox(QStringLiteral("Sélection des actes"), this);
  cadre->setObjectName(QStringLiteral("Frame1"));
  rcodeacte_ = new QLineEdit(cadre);
  rcodeacte_->setObjectName(QStringLiteral("rcodeacte"));
  rcodeacte_->setMaxLength(7);
  combo1_ = new QComboBox(cadre);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  combo1_->addItems({QStringLiteral("Le libellé contient "), QStringLiteral("Le libellé ou les notes contiennent")});
  // Nothing is preselected: until the user picks an entry, ClauseCriteres() receives -1 for this
  // choice and for the one below.
  combo1_->setCurrentIndex(-1);
  combo2_ = new QComboBox(cadre);
  combo2_->setObjectName(QStringLiteral("Combo2"));
  combo2_->addItems({QStringLiteral("Tous les mots-clés suivants :"), QStringLiteral("Au moins un des mots-clés suivants :")});
  combo2_->setCurrentIndex(-1);
  lblSpecia_ = new QLabel(QStringLiteral("Autorisé pour la spécialité"), cadre);
  lblSpecia_->setObjectName(QStringLiteral("lblSpecia"));
  lblSpecia_->setAlignment(Qt::AlignCenter);
  lblSpecia_->setFrameShape(QFrame::Box);
  lblSpecia_->setAutoFillBackground(true);
  QPalette vert = lblSpecia_->palette();
  vert.setColor(QPalette::Window, kVertClair);
  lblSpecia_->setPalette(vert);
  for (int i = 0; i < 3; ++i) {
    mc_[i] = new BoiteMotCle(ctx_, cadre);
    mc_[i]->setObjectName(QStringLiteral("mc(%1)").arg(i));
  }
  rcoderegroupement_ = new QLineEdit(cadre);
  rcoderegroupement_->setObjectName(QStringLiteral("rcoderegroupement"));
  rcoderegroupement_->setMaxLength(3);
  auto* grilleCadre = new QGridLayout(cadre);
  grilleCadre->addWidget(new QLabel(QStringLiteral("Code commence par : "), cadre), 0, 0);
  grilleCadre->addWidget(rcodeacte_, 0, 1);
  auto* et = new QLabel(QStringLiteral("Et dont :"), cadre);
  et->setAlignment(Qt::AlignCenter);
  grilleCadre->addWidget(et, 0, 2);
  grilleCadre->addWidget(combo1_, 0, 3);
  grilleCadre->addWidget(combo2_, 0, 4);
  grilleCadre->addWidget(new QLabel(QStringLiteral("Code regroupement : "), cadre), 0, 5);
  grilleCadre->addWidget(lblSpecia_, 1, 0, 1, 2);
  grilleCadre->addWidget(mc_[0], 1, 2, 1, 2);
  grilleCadre->addWidget(mc_[1], 1, 4);
  grilleCadre->addWidget(mc_[2], 1, 5);
  grilleCadre->addWidget(rcoderegroupement_, 1, 6);

  labactes_ = new QLabel(this);
  labactes_->setObjectName(QStringLiteral("labactes"));
  labactes_->setAlignment(Qt::AlignCenter);
  labactes_->setFrameShape(QFrame::Box);
  labactes_->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255); background-color: palette(base);"));

  grille_ = new QTableWidget(0, 2, this);
  grille_->setObjectName(QStringLiteral("MSFlexGrid1"));
  grille_->horizontalHeader()->hide();
  grille_->verticalHeader()->hide();
  grille_->setColumnWidth(0, 1000 / kTwips);
  grille_->horizontalHeader()->setStretchLastSection(true);
  grille_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grille_->setSelectionMode(QAbstractItemView::SingleSelection);
  grille_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grille_->setWordWrap(true);

  label2_ = new QLabel(QStringLiteral("Notes de l'élément courant"), this);
  label2_->setObjectName(QStringLiteral("Label2"));
  notes_ = new QPlainTextEdit(this);
  notes_->setObjectName(QStringLiteral("notes"));
  notes_->setReadOnly(true);

  const char* textes[5] = {"&Ajouter aux actes personnels", "&Fermer", "&Détail de l'acte", "&Version CCAM",
                           "&Autres données CCAM"};
  auto* boutons = new QHBoxLayout;
  for (int i = 0; i < 5; ++i) {
    commandes_[i] = new QPushButton(QString::fromUtf8(textes[i]), this);
    commandes_[i]->setObjectName(QStringLiteral("Command%1").arg(i + 1));
  }
  for (int i : {3, 4, 0, 2, 1}) boutons->addWidget(commandes_[i]);
  // Both need a selected row: selectionnerLigne() enables them, and a listing that runs to its end
  // disables them again.
  commandes_[0]->setEnabled(false);
  commandes_[2]->setEnabled(false);

  auto* l = new QVBoxLayout(this);
  l->addWidget(arbre_, 1);
  l->addWidget(cadre);
  l->addWidget(labactes_);
  l->addWidget(grille_, 1);
  l->addWidget(label2_);
  l->addWidget(notes_);
  l->addLayout(boutons);

  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(1000);
  connect(timer1_, &QTimer::timeout, this, [this] { SignalerErreurs(ctx_, {}, [&] { lancerRecherche(); }); });

  connect(rcodeacte_, &QLineEdit::textChanged, this, [this] {
    PreparerLancementRecherche();
    EnMajuscules(rcodeacte_);
  });
  connect(rcoderegroupement_, &QLineEdit::textChanged, this, [this] {
    // The regroupement is a filter applied in AfficherActes(), not part of the criteria clause.
    // With an empty act code, a change here plans no search and counts from the next listing on.
    if (!rcodeacte_->text().isEmpty()) PreparerLancementRecherche();
    EnMajuscules(rcoderegroupement_);
  });
  for (QComboBox* m : mc_) {
    connect(m, &QComboBox::editTextChanged, this, [this] { PreparerLancementRecherche(); });
    connect(m, &QComboBox::activated, this, [this] { PreparerLancementRecherche(); });
  }
  for (QComboBox* c : {combo1_, combo2_})
    connect(c, &QComboBox::activated, this, [this] {
      for (QComboBox* m : mc_)
        if (!m->currentText().isEmpty()) {
          PreparerLancementRecherche();
          return;
        }
    });
  // A FocusIn on one of these turns a listing by chapter back into a criteria search, see
  // eventFilter(). The regroupement box is not among them.
  for (QWidget* w : std::initializer_list<QWidget*>{rcodeacte_, combo1_, combo2_, mc_[0], mc_[1], mc_[2]})
    w->installEventFilter(this);
  connect(arbre_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* n) { SignalerErreurs(ctx_, {}, [&] { cliquerNoeud(n); }); });
  connect(grille_, &QTableWidget::itemSelectionChanged, this, [this] { selectionnerLigne(); });
  // A click on the row already selected changes no selection; this connection shows its chapter
  // and notes again.
  connect(grille_, &QTableWidget::cellClicked, this, [this] { selectionnerLigne(); });
  connect(grille_, &QTableWidget::cellDoubleClicked, this, [this] {
    SignalerErreurs(ctx_, {}, [&] {
      if (!ctx_.actes.fenetresCCAM.ajoutpersoCCAMautorise) {
        detail();
        return;
      }
      selectionnerLigne();
      choisir();
    });
  });
  connect(commandes_[0], &QPushButton::clicked, this, [this] { SignalerErreurs(ctx_, {}, [&] { choisir(); }); });
  connect(commandes_[1], &QPushButton::clicked, this, [this] {
    arret_ = true;
    reject();
  });
  connect(commandes_[2], &QPushButton::clicked, this, [this] { SignalerErreurs(ctx_, {}, [&] { detail(); }); });
  connect(commandes_[3], &QPushButton::clicked, this, [this] {
    arret_ = true;
    SignalerErreurs(ctx_, {}, [&] { CCAM_AfficherVersion(ctx_); });
  });
  connect(commandes_[4], &QPushButton::clicked, this, [this] {
    arret_ = true;
    SignalerErreurs(ctx_, {}, [&] {
      if (afficherAutresDonnees) afficherAutresDonnees();
    });
  });

  // Load.
  placer();
  ChargerArbre();
  // This listing pumps events while the constructor still runs, so the widgets and connections
  // must all exist by now.
  AfficherActes(ClauseAucune(), kTrouves, kTrouve, kAucun);
  const ContexteFenetresCCAM& c = ctx_.actes.fenetresCCAM;
  commandes_[0]->setVisible(c.ajoutpersoCCAMautorise);
  commandes_[4]->setVisible(c.autresdonneesCCAMvisible);
  // The speciality is padded to two characters: "4" is shown as "04" and "19" stays as it is. An
  // empty one hides the label.
  if (c.specialiteCCAM.isEmpty())
    lblSpecia_->hide();
  else
    lblSpecia_->setText(lblSpecia_->text() + u' ' +
                        (c.specialiteCCAM.size() < 2 ? QString(2 - c.specialiteCCAM.size(), u'0') : QString()) +
                        c.specialiteCCAM);
}

FenetreRechercheCCAM::~FenetreRechercheCCAM() { ferme_ = true; }

QPushButton* FenetreRechercheCCAM::bouton(int n) const { return commandes_.at(n - 1); }

void FenetreRechercheCCAM::prerempli(const QString& code) {
  if (!code.trimmed().isEmpty()) rcodeacte_->setText(code.trimmed());
}

bool FenetreRechercheCCAM::eventFilter(QObject* o, QEvent* e) {
  // The event is passed on in either case. versCriteres() clears groupeAffiche_, so moving between
  // criteria afterwards starts nothing.
  if (e->type() == QEvent::FocusIn && groupeAffiche_) SignalerErreurs(ctx_, {}, [&] { versCriteres(); });
  return QDialog::eventFilter(o, e);
}

void FenetreRechercheCCAM::versCriteres() {
  // Cleared first, since the listing below pumps events and another FocusIn would come back here.
  // PreparerLancementRecherche() sets the pending flag, without which lancerRecherche() returns at
  // once; the direct call skips the one-second wait.
  groupeAffiche_ = false;
  PreparerLancementRecherche();
  lancerRecherche();
}

void FenetreRechercheCCAM::ChargerArbre() {
  arbre_->clear();
  noeuds_.clear();
  auto* racine = new QTreeWidgetItem(arbre_, {QStringLiteral("Arborescence des actes CCAM")});
  racine->setData(0, Qt::UserRole, qint64(0));
  noeuds_.insert(0, racine);
  // Parents are looked up among the nodes already made, so a chapter listed before its parent also
  // lands under the root. The tree owns the nodes; noeuds_ just points at them and is emptied
  // along with it.
  for (const NoeudCCAM& n : ChargerArbreCCAM(ctx_)) {
    // A chapter whose parent is not known hangs under the root.
    QTreeWidgetItem* parent = noeuds_.value(n.parent, racine);
    auto* noeud = new QTreeWidgetItem(parent, {n.libelle});
    noeud->setData(0, Qt::UserRole, n.id);
    noeuds_.insert(n.id, noeud);
  }
  racine->setExpanded(true);
}

void FenetreRechercheCCAM::AfficherActes(const ClauseCCAM& clause, const QString& libelle, const QString& singulier,
                                         const QString& zero) {
  // Suppose listing 4 is pumping events and the timer starts listing 5 inside it: once 5 returns,
  // 4 finds listage_ at 5 and leaves without touching the label, the buttons or occupe_.
  const quint64 moi = ++listage_;
  // A newer listing owns the grid, or the window is closing: this one leaves it.
  auto aMoi = [this, moi] { return !ferme_ && listage_ == moi; };
  occupe_ = true;
  arret_ = false;
  {
    // With signals on, emptying the grid could emit itemSelectionChanged, and selectionnerLigne()
    // would set arret_ and stop this very listing.
    const QSignalBlocker b(grille_);
    grille_->setRowCount(0);
  }
  const QList<ActeListeCCAM> actes = ActesCCAM(ctx_, clause);
  const QString regroupement = rcoderegroupement_->text().toUpper();
  const ContexteFenetresCCAM& c = ctx_.actes.fenetresCCAM;
  const QDate aujourdhui = QDate::currentDate();
  qint32 compteur = 0;
  for (const ActeListeCCAM& a : actes) {
    // Events are pumped before the filter too, so that a long run of rejected acts does not freeze
    // the window.
    QCoreApplication::processEvents();
    if (!aMoi()) return;
    if (!regroupement.isEmpty()) {
      const QString code = CCAM_CodeRegroupementSRT(ctx_, a.acte, QStringLiteral("1"), aujourdhui);
      // A prefix match: "AD" keeps an act whose regroupement is "ADC" and drops "ATM". An act
      // without a regroupement is dropped as soon as a filter is typed, and dropped acts are not
      // counted.
      if (code.isEmpty() || code.left(regroupement.size()) != regroupement) continue;
    }
    const bool autorise = CTRLCCAM_Executant(ctx_, aujourdhui, c.specialiteCCAM, a.acte, c.activitedefautCCAM);
    {
      const QSignalBlocker b(grille_);
      const int ligne = grille_->rowCount();
      grille_->insertRow(ligne);
      for (int col = 0; col < 2; ++col) {
        auto* cellule = new QTableWidgetItem(col == 0 ? a.acte : a.libelle);
        if (autorise) cellule->setBackground(kVertClair);
        grille_->setItem(ligne, col, cellule);
      }
      grille_->setRowHeight(ligne, HauteurLigneCCAM(a.libelle) / kTwips);
    }
    // The stop is looked at after a row is added and before it is counted. The label keeps its
    // last count, plus the suffix.
    if (arret_) {
      labactes_->setText(labactes_->text() + QStringLiteral(" [Recherche interrompue]"));
      occupe_ = false;
      return;
    }
    ++compteur;
    // The count is refreshed at acts 1, 11, 21 and so on; the exact total is written after the
    // loop.
    if (compteur % 10 == 1) labactes_->setText(TexteCompteActes(compteur, libelle, singulier, zero));
    QCoreApplication::processEvents();
    if (!aMoi()) return;
  }
  labactes_->setText(TexteCompteActes(compteur, libelle, singulier, zero));
  QCoreApplication::processEvents();
  if (!aMoi()) return;
  commandes_[0]->setEnabled(false);
  commandes_[2]->setEnabled(false);
  occupe_ = false;
}

void FenetreRechercheCCAM::PreparerLancementRecherche() {
  // A running listing is stopped because its criteria are out of date. The wait then starts
  // afresh: changes at 0 s and 0.6 s give one search at about 1.6 s.
  if (occupe_) arret_ = true;
  timer1_->stop();
  timer1_->start();
  recherchePrevue_ = true;
}

void FenetreRechercheCCAM::lancerRecherche() {
  timer1_->stop();
  // The timer rests during a search and is restarted on the way out, also when nothing was
  // pending, so it keeps ticking once a second until the window closes.
  const auto relancer = qScopeGuard([this] {
    if (!ferme_) timer1_->start();
  });
  if (!recherchePrevue_) return;
  CriteresCCAM c;
  c.code = rcodeacte_->text();
  for (int i = 0; i < 3; ++i) c.mots[i] = mc_[i]->currentText();
  c.ouSeChercher = combo1_->currentIndex();
  c.commentCombiner = combo2_->currentIndex();
  // Cleared before the listing, not after: a key typed while it pumps events sets the flag again,
  // and clearing it afterwards would lose that search.
  recherchePrevue_ = false;
  AfficherActes(ClauseCriteres(c), kTrouves, kTrouve, kAucun);
  if (ferme_) return;
  commandes_[0]->setEnabled(false);
  commandes_[2]->setEnabled(false);
}

void FenetreRechercheCCAM::cliquerNoeud(QTreeWidgetItem* noeud) {
  if (occupe_ || !noeud) return;
  const qint64 groupe = noeud->data(0, Qt::UserRole).toLongLong();
  const QString t = noeud->text(0);
  AfficherActes(ClauseGroupe(groupe), QStringLiteral("actes dans le groupe '") + t + u'\'',
                QStringLiteral("acte dans le groupe '") + t + u'\'', QStringLiteral("Aucun acte dans le groupe '") + t + u'\'');
  if (ferme_) return;
  if (const auto notes = NotesGroupeCCAM(ctx_, groupe)) afficherNotes(QStringLiteral("Notes du groupe '") + t + u'\'', *notes);
  // Set last, so that the next FocusIn on a criteria box replaces this chapter listing by the
  // criteria search.
  groupeAffiche_ = true;
}

void FenetreRechercheCCAM::afficherNotes(const QString& titre, const QString& texte) {
  label2_->setText(titre);
  notes_->setPlainText(texte);
  QPalette p = notes_->palette();
  p.setColor(QPalette::Base, texte.isEmpty() ? QColor(255, 255, 255) : QColor(255, 255, 0));
  notes_->setPalette(p);
}

QString FenetreRechercheCCAM::codeSelectionne() const {
  const QList<QTableWidgetItem*> choisis = grille_->selectedItems();
  if (choisis.isEmpty()) return {};
  const QTableWidgetItem* code = grille_->item(choisis.first()->row(), 0);
  return code ? code->text() : QString();
}

void FenetreRechercheCCAM::selectionnerLigne() {
  arret_ = true;
  const QString code = codeSelectionne();
  if (code.isEmpty()) return;
  // A failing read is shown and leaves the tree and notes as they were.
  try {
    QString notes;
    if (const auto acte = ActeCCAM(ctx_, code, &notes)) {
      // An unknown chapter gives null and the tree then keeps its current item. Otherwise the
      // ancestors are opened up to the root; setCurrentItem() emits no itemClicked, so no chapter
      // listing starts.
      if (QTreeWidgetItem* n = noeuds_.value(acte->parent)) {
        for (QTreeWidgetItem* p = n; p; p = p->parent()) p->setExpanded(true);
        arbre_->setCurrentItem(n);
      }
      arbre_->setFocus();
      afficherNotes(QStringLiteral("Notes de l'acte '") + code + u'\'', notes);
    }
  } catch (const Erreur& e) {
    AfficheErreur(ctx_, QStringLiteral("CCAMrecherche"), e);
  }
  // Reached after a failed read as well: choisir() and detail() need only the code in the selected
  // row.
  commandes_[0]->setEnabled(true);
  commandes_[2]->setEnabled(true);
}

void FenetreRechercheCCAM::choisir() {
  arret_ = true;
  const QString code = codeSelectionne();
  if (code.isEmpty()) return;
  const ContexteFenetresCCAM& c = ctx_.actes.fenetresCCAM;
  const auto acte = ChoisirActeCCAM(ctx_, code, c.activitedefautCCAM, c.phasedefautCCAM);
  if (!acte) return;
  // Stored before accept(), because that leads to done(), which empties the act code for any
  // result other than Accepted.
  ctx_.actes.acteCCAMchoisi = *acte;
  accept();
}

void FenetreRechercheCCAM::detail() {
  arret_ = true;
  const QString code = codeSelectionne();
  if (code.isEmpty() || !afficherDetail) return;
  afficherDetail(code);
}

bool FenetreRechercheCCAM::peutFermer() {
  if (!ctx_.actes.referentielCCAMmodifie) return true;
  // Answering no closes the window without saving and leaves referentielCCAMmodifie set; while it
  // stays set, the question is asked again at the next closing.
  if (ctx_.dialogues.message(TitreGestionCCAM(),
                             QStringLiteral("Vous avez apporté des modifications au référentiel CCAM.\r\n"
                                            "Voulez-vous enregistrer ces modifications de façon définitive ?"),
                             Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) != Dialogues::Oui)
    return true;
  // Cancelling the description does not cancel the save, which then goes ahead with the same empty
  // text as a blank entry.
  std::optional<QString> saisie;
  if (demanderDescription) {
    saisie = demanderDescription();
  } else {
    bool ok = false;
    const QString t = QInputDialog::getText(
        this, QStringLiteral("Sauvegarde du référentiel CCAM"),
        QStringLiteral("Vous pouvez entrer une description de la modification apportée au référentiel CCAM :\n"
                       "(Si vous désirez conserver la description actuelle, laissez ce champ vide ou appuyez sur le "
                       "bouton 'Annuler')"),
        QLineEdit::Normal, QString(), &ok);
    if (ok) saisie = t;
  }
  const int code = ctx_.orvosv32.ORVOSV_SRT_SauvegarderReferentiel(DescriptionSauvegarde(saisie.value_or(QString())));
  // The flag is cleared only after a save without error; a failed one returns false and done()
  // leaves the window open.
  if (GestionErreurSV(ctx_, code, true) != 0) return false;
  ctx_.actes.referentielCCAMmodifie = false;
  return true;
}

void FenetreRechercheCCAM::done(int r) {
  arret_ = true;
  bool fermer = true;
  SignalerErreurs(ctx_, {}, [&] {
    enregistrerPlace();
    fermer = peutFermer();
  });
  if (!fermer) return;
  // This call may be running inside a listing's processEvents(). ferme_ makes that listing return
  // at its next check and keeps lancerRecherche() from restarting the timer stopped here.
  ferme_ = true;
  timer1_->stop();
  if (r != QDialog::Accepted) ctx_.actes.acteCCAMchoisi.acte.clear();
  QDialog::done(r);
}

void FenetreRechercheCCAM::placer() {
  const QString ini = ctx_.espace.profil(ctx_.actes.fenetresCCAM.fichieriniCCAM);
  const int largeur = int(LireEntier(ini, "CCAMrecherche", "width", 9600));
  const int hauteur = int(LireEntier(ini, "CCAMrecherche", "height", 6500));
  const int haut = int(LireEntier(ini, "CCAMrecherche", "top", 1000));
  const int gauche = int(LireEntier(ini, "CCAMrecherche", "left", 50));
  // The INI holds kTwips times the Qt values, as enregistrerPlace() writes them. A stored width of
  // 8000 is raised to 9600 and a height of 5000 to 6500, the smallest size the constructor allows.
  resize(std::max(largeur, 9600) / kTwips, std::max(hauteur, 6500) / kTwips);
  move(gauche / kTwips, haut / kTwips);
}

void FenetreRechercheCCAM::enregistrerPlace() {
  // In these states width() and x() do not describe the normal window, so the last stored place is
  // kept.
  if (isMinimized() || isMaximized()) return;
  const QString ini = ctx_.espace.profil(ctx_.actes.fenetresCCAM.fichieriniCCAM);
  EcrireTexte(ini, "CCAMrecherche", "width", QString::number(width() * kTwips));
  EcrireTexte(ini, "CCAMrecherche", "height", QString::number(height() * kTwips));
  EcrireTexte(ini, "CCAMrecherche", "top", QString::number(y() * kTwips));
  EcrireTexte(ini, "CCAMrecherche", "left", QString::number(x() * kTwips));
}

}  // namespace velorand::acts
