#include "beneficiaries/fenetres/choixbenvit_qt.h"

#include "cards/dialogs/fenetres_droits_qt.h"
#include "common/contexte.h"
#include "common/journal.h"
#include "velorand/utf8_qt.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace velorand::beneficiaries {

namespace {

// The form's places: each frame's children in a grid, the rest in two
// columns: the card's beneficiaries and questions on the left; on the right
// the complementary frame, the commands under it and OK and Annuler at the
// bottom, so that the window fits a 1024-pixel screen whole.
const char* const kGauche[] = {choixbenvit::kBeneficiaires, choixbenvit::kDateDuJour, choixbenvit::kDateLecture, choixbenvit::kDateReference, choixbenvit::kNumeroSerie, choixbenvit::kEtatDroits, choixbenvit::kLibelleCMU, choixbenvit::kCadreAccident,
                               choixbenvit::kCadreALD, choixbenvit::kCadreAttestation, choixbenvit::kCadrePatient, choixbenvit::kConventionReferent};

}  // namespace

FenetreChoixBenvit::FenetreChoixBenvit(ContexteApplication& ctx, ControleurChoixBenvit& controleur, QWidget* parent)
    : QDialog(parent), c_(controleur), m_(controleur.modele()), liaison_(ctx, m_, this) {
  setObjectName(QStringLiteral("choixbenvit"));
  setWindowTitle(QStringLiteral("Choix bénéficiaire carte Vitale"));
  liaison_.creer();
  disposer();
  c_.fermer = [this] { QTimer::singleShot(0, this, [this] { done(c_.resultat() ? Accepted : Rejected); }); };
  for (const QString& nom : m_.noms()) liaison_.rafraichir(nom);
  // The beneficiaries' lines whole, first names included, whatever the card
  // holds: the list is as wide as its longest line, without a side scroll bar.
  if (auto* liste = qobject_cast<QListWidget*>(widget(N(choixbenvit::kBeneficiaires)))) {
    liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto ajuster = [liste] {
      liste->setMinimumWidth(liste->sizeHintForColumn(0) + 2 * liste->frameWidth() +
                             liste->verticalScrollBar()->sizeHint().width() + 4);
    };
    ajuster();
    connect(liste->model(), &QAbstractItemModel::rowsInserted, liste, ajuster);
    connect(liste->model(), &QAbstractItemModel::dataChanged, liste, ajuster);
  }
}

void FenetreChoixBenvit::disposer() {
  // In a frame: its labelled boxes (and options) two pairs a row, then its
  // buttons on one row, then its check boxes two a row, each across a pair's
  // two cells (their long captions do not widen the boxes' columns).
  struct Contenu {
    QList<QWidget*> champs, boutons, cases;
  };
  QHash<QString, Contenu> cadres;
  for (const QString& nom : m_.noms()) {
    const Controle& c = m_.c(nom);
    QWidget* w = widget(nom);
    if (c.genre == Genre::Cadre) continue;
    // The date boxes' keys; a box's text selected on entry.
    if (c.genre == Genre::Texte) w->installEventFilter(this);
    if (c.parent.isEmpty()) continue;
    Contenu& contenu = cadres[c.parent];
    (c.genre == Genre::Bouton ? contenu.boutons : c.genre == Genre::Case ? contenu.cases : contenu.champs) << w;
  }
  for (auto it = cadres.cbegin(); it != cadres.cend(); ++it) {
    auto* g = new QGridLayout(widget(it.key()));
    const Contenu& contenu = it.value();
    for (int n = 0; n < contenu.champs.size(); ++n) g->addWidget(contenu.champs[n], n / 4, n % 4);
    int rangee = (static_cast<int>(contenu.champs.size()) + 3) / 4;
    if (!contenu.boutons.isEmpty()) {
      auto* ligne = new QHBoxLayout;
      for (QWidget* b : contenu.boutons) ligne->addWidget(b);
      ligne->addStretch();
      g->addLayout(ligne, rangee++, 0, 1, 4);
    }
    for (int n = 0; n < contenu.cases.size(); ++n) g->addWidget(contenu.cases[n], rangee + n / 2, (n % 2) * 2, 1, 2);
  }
  auto* principal = new QHBoxLayout(this);
  auto* gauche = new QVBoxLayout;
  for (const char* n : kGauche) gauche->addWidget(widget(QString::fromLatin1(n)));
  auto* droite = new QVBoxLayout;
  droite->addWidget(widget(N(choixbenvit::kCadreComplementaire)));
  auto* commandes = new QGridLayout;
  commandes->addWidget(widget(N(choixbenvit::kForcerDroitsALD)), 0, 0);
  commandes->addWidget(widget(N(choixbenvit::kForcerDroitsMaternite)), 0, 1);
  commandes->addWidget(widget(N(choixbenvit::kForcerServicesAMO)), 0, 2);
  commandes->addWidget(widget(N(choixbenvit::kModifierSiecle)), 1, 0, 1, 2);
  commandes->addWidget(widget(N(choixbenvit::kBoutonINSC)), 1, 2);
  commandes->addWidget(widget(N(choixbenvit::kProlongerDroitsComplementaire)), 2, 0, 1, 3);
  droite->addLayout(commandes);
  droite->addStretch();
  auto* fin = new QHBoxLayout;
  fin->addStretch();
  fin->addWidget(widget(N(choixbenvit::kBoutonOK)));
  fin->addWidget(widget(N(choixbenvit::kBoutonAnnuler)));
  droite->addLayout(fin);
  principal->addLayout(gauche, 2);
  principal->addLayout(droite, 3);
  // What one beneficiary shows and another hides keeps its place: the window
  // does not re-lay itself under the user's pointer while the choice changes.
  for (const QString& nom : m_.noms()) {
    QWidget* w = widget(nom);
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
  }
}

bool FenetreChoixBenvit::eventFilter(QObject* objet, QEvent* evenement) {
  const QString nom = objet->objectName();
  if ((nom == QLatin1String(choixbenvit::kDebutValidite) || nom == QLatin1String(choixbenvit::kFinValidite)) && evenement->type() == QEvent::KeyPress) {
    auto* touche = static_cast<QKeyEvent*>(evenement);
    const bool pave = touche->key() == Qt::Key_Minus && touche->modifiers().testFlag(Qt::KeypadModifier);
    liaison_.signaler([&] { c_.ToucheBasDate(pave ? 109 : touche->key()); });
    const QString texte = touche->text();
    if (texte.size() == 1) {
      const int tapee = texte[0].unicode();
      int apres = tapee;
      liaison_.signaler([&] { apres = c_.ToucheDate(nom, tapee); });
      if (apres == 0) return true;  // the date was stepped
      if (apres != tapee) {
        // A top-row key typed as its digit, through the box's own change.
        auto* e = static_cast<QLineEdit*>(objet);
        e->insert(QString(QChar(apres)));
        const QString nouveau = e->text();
        liaison_.signaler([&] { m_.definirTexte(nom, nouveau); });
        return true;
      }
    }
  }
  return QDialog::eventFilter(objet, evenement);
}

void FenetreChoixBenvit::reject() {
  // The close box is Annuler.
  if (!c_.termine()) liaison_.signaler([&] { c_.Annuler(); });
  QDialog::reject();
}

std::optional<QString> QuestionsChoixBenvitQt::saisie(const QString& titre, const QString& invite,
                                                      const QString& defaut) {
  bool ok = false;
  const QString t = QInputDialog::getText(parent_, titre, invite, QLineEdit::Normal, defaut, &ok);
  if (!ok) return std::nullopt;
  return t;
}

cards::vitale::DecisionPatient Decision(const ResultatChoixBenvit& r) {
  if (r.creerpatient) return cards::vitale::DecisionPatient::Creer;
  if (r.majpatient) return cards::vitale::DecisionPatient::MettreAJour;
  return cards::vitale::DecisionPatient::Aucune;
}

void FenetresVitaleQt::choixbenvit(cards::vitale::ChoixBeneficiaireVitale& choix) {
  QuestionsChoixBenvitQt questions;
  ControleurChoixBenvit controleur(ctx_, choix.formulaire(), &choix.lecteur(), questions, ctx_.cartes.vitale);
  FenetreChoixBenvit fenetre(ctx_, controleur);
  questions.parent_ = &fenetre;
  controleur.dialogueCMU = [&fenetre](cards::rights::DialogueCMU& d) {
    cards::rights::FenetreCMU f(d, &fenetre);
    f.exec();
  };
  controleur.dialogueServicesAMO = [&fenetre](cards::rights::ServicesAMO& d) {
    cards::rights::FenetreServicesAMO f(d, &fenetre);
    f.exec();
  };
  controleur.editerConvention = [this, &fenetre](const QString& contrat) {
    fenetre.hide();
    cards::rights::FenetresDroitsQt(ctx_, &fenetre).editeurConventions(contrat);
    fenetre.show();
  };
  bool charge = false;
  SignalerErreurs(ctx_, {}, [&] {
    controleur.Charger();
    charge = true;
  });
  if (!charge) return;
  if (const QScreen* ecran = fenetre.screen()) {
    const QRect r = ecran->availableGeometry();
    fenetre.move(controleur.PositionEnregistree(r.width(), r.height()));
  }
  if (automatique)
    QTimer::singleShot(0, &fenetre, [&] {
      // Without a person: no accident, no ALD care, unless the form says so;
      // a command that stops leaves the form as Annuler would.
      ModeleChoixBenvit& m = controleur.modele();
      auto sans = [&m](const char* oui, const char* non) {
        if (m.c(QString::fromLatin1(oui)).valeur != 1 && m.c(QString::fromLatin1(non)).valeur != 1)
          m.definirValeur(QString::fromLatin1(non), 1);
      };
      sans(choixbenvit::kAccidentOui, choixbenvit::kAccidentNon);
      if (m.c(N(choixbenvit::kCadreALD)).visible) sans(choixbenvit::kALDOui, choixbenvit::kALDNon);
      bool valide = false;
      SignalerErreurs(ctx_, {}, [&] { valide = controleur.Valider().has_value(); });
      if (!valide) fenetre.reject();
    });
  if (ouverte) ouverte(fenetre);
  fenetre.exec();
  SignalerErreurs(ctx_, {}, [&] {
    controleur.EnregistrerPosition(fenetre.pos(), !(fenetre.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)));
    if (const std::optional<ResultatChoixBenvit>& r = controleur.resultat())
      if (choix.valider(r->beneficiaire - 1, r->carte, Decision(*r), &r->facfse.cc, r->contrat.adherent)) {
        AppliquerConfirmation(ctx_, choix.formulaire(), *r, recharger);
        controleur.ExporterChoix();
      }
  });
}

}  // namespace velorand::beneficiaries
