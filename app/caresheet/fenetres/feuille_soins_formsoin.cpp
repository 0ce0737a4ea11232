/*
 * Joins the care-sheet window, its controller and its control model to the rest of the program,
 * which drives the sheet through this class. Commands change the model or call the controller, and
 * many first test formsoincharge, because the object exists before the form is loaded.
 * AfficherFormsoin creates the window, hands the controller its dialogs, loads the form and then
 * sizes it. The commands that start another sheet settle the current one first, and give up when
 * the user keeps it. An event filter keeps the sheet's frame inside the main window's room.
 */
#include "caresheet/fenetres/feuille_soins_formsoin.h"

#include "caresheet/formsoin/montant_local.h"

#include "caresheet/fenetres/choix_accident.h"
#include "caresheet/fenetres/mode_degrade_qt.h"
#include "caresheet/fenetres/petits_choix_qt.h"

#include "cards/dialogs/fenetres_droits_qt.h"
#include "caresheet/fenetres/formsoin.h"
#include "caresheet/formsoin/disposition_feuille.h"
#include "common/montant.h"
#include "common/contexte.h"
#include "data/bases.h"
#include "caresheet/actes_personnels.h"
#include "caresheet/saisie_actes.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>

namespace velorand::caresheet {

namespace {
const QString Desynchronise = N(formsoin::kSignatureDesynchronisee);
}

FeuilleSoinsFormsoin::FeuilleSoinsFormsoin(ContexteApplication& ctx, std::unique_ptr<CrochetsFormsoin> crochets)
    : ctx_(ctx), controleur_(ctx, modele_, std::move(crochets)) {
  // Attached to the model and not to a widget, so it can be done before any window exists;
  // EnregistrerFeuille does nothing until the form is loaded.
  modele_.brancher(N(formsoin::kBoutonEnregistrer), Evenement::Click, [this](const QString&) { EnregistrerFeuille(); });
}

FeuilleSoinsFormsoin::~FeuilleSoinsFormsoin() {
  // The order matters: the controller drops its pointer to the rights windows, then unloads while
  // the form still exists, and the widgets go last. The frame owns the form placed in it, so
  // deleting both would delete the form twice.
  controleur_.fenetresDroits = nullptr;
  if (ctx_.feuille.formsoin.formsoincharge) controleur_.Unload();
  if (cadre_) delete cadre_.data();
  else if (fenetre_) delete fenetre_.data();
}

// The qualified name is needed: unqualified, it would find this method, which takes no argument.
void FeuilleSoinsFormsoin::ChargeActesPersonnels() { velorand::caresheet::ChargeActesPersonnels(ctx_); }

void FeuilleSoinsFormsoin::ChargerSaisieActes(int specialite, int niveauSaisie, int niveauAnalyse) {
  if (ctx_.bases)
    velorand::caresheet::ChargerSaisieActes(ctx_.feuille.saisieactes, *ctx_.bases, ctx_.parametres.suffixeeuro,
                                            specialite, niveauSaisie, niveauAnalyse);
}

void FeuilleSoinsFormsoin::ConstruireFeuilleSoins() {
  // Until the form is loaded, its load and first size lay it out.
  if (ctx_.feuille.formsoin.formsoincharge) controleur_.ConstruireFeuilleSoins();
}

void FeuilleSoinsFormsoin::AfficherFormsoin(QWidget* zoneDocuments) {
  // One window at a time: a call while it exists changes nothing.
  if (fenetre_) return;
  fenetre_ = new velorand::caresheet::Formsoin(controleur_);
  fenetresDroits_ = std::make_unique<cards::rights::FenetresDroitsQt>(ctx_, fenetre_);
  // The dialogs are handed over before Load, so that loading can already use them. The lambdas
  // read fenetre_ when called, which makes the form the parent of what they open.
  controleur_.fenetresDroits = fenetresDroits_.get();
  controleur_.choixAccidentTravail = [this](const QStringList& champs) {
    return ChoisirAccidentTravail(fenetre_, champs, QDate::currentDate());
  };
  controleur_.dialogueDegrade = [this](ChoixModeDegrade& d) { AfficherModeDegrade(fenetre_, d); };
  controleur_.choixModeReglement = [this](const QStringList& libelles, const QList<QVariant>& identifiants) {
    return ChoisirModeReglement(fenetre_, libelles, identifiants);
  };
  controleur_.lireVersionSRT = [this] {
    // Until the start-up has loaded the service library there is nothing to ask it.
    return ctx_.orvosv32.chargee() ? ctx_.orvosv32.ORVOSV_SRT_LireVersion() : 0;
  };
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Its destructor gives the pointer back on each way out, an exception from Load included.
  struct Pointeur {
    ~Pointeur() { QApplication::restoreOverrideCursor(); }
  } pointeur;
  controleur_.Load();
  // Read after Load; the controller counts in twips and Qt in pixels, hence the division here and
  // the multiplication for Resize below.
  const QSize taille(controleur_.tailleForme().width() / velorand::caresheet::Formsoin::TwipsParPixel,
                     controleur_.tailleForme().height() / velorand::caresheet::Formsoin::TwipsParPixel);
  if (auto* zone = qobject_cast<QMdiArea*>(zoneDocuments)) {
    cadre_ = zone->addSubWindow(fenetre_);
    cadre_->setWindowTitle(QStringLiteral("Feuille de soins"));
    cadre_->move(0, 0);
    QObject::connect(cadre_, &QMdiSubWindow::windowStateChanged, fenetre_,
                     [f = fenetre_](Qt::WindowStates avant, Qt::WindowStates apres) {
                       // The signal also comes for maximizing or minimizing; only a change of the
                       // active bit is passed on. From active and maximized to active alone,
                       // nothing is sent.
                       if ((avant & Qt::WindowActive) != (apres & Qt::WindowActive))
                         f->activation(apres.testFlag(Qt::WindowActive));
                     });
    // Shown before the resize, which takes the frame's thickness from the difference between the
    // two sizes.
    cadre_->show();
    // The form's size, the frame around it.
    cadre_->resize(taille + (cadre_->size() - fenetre_->size()));
    // No larger than the main window's room for it, which is laid out later:
    // fitted then, and each time the room shrinks.
    zone->viewport()->installEventFilter(new AjustementSousFenetre(cadre_, zone->viewport()));
  } else {
    // setParent hides a widget, so show() has to come after it. With a null area the form becomes
    // a window of its own.
    fenetre_->setParent(zoneDocuments);
    fenetre_->resize(taille);
    fenetre_->show();
  }
  // The form's first layout: its size once shown.
  controleur_.Resize(QSize(fenetre_->width() * velorand::caresheet::Formsoin::TwipsParPixel,
                           fenetre_->height() * velorand::caresheet::Formsoin::TwipsParPixel));
}

// Child of the frame it watches over, so it is deleted with it and needs no other owner.
AjustementSousFenetre::AjustementSousFenetre(QMdiSubWindow* cadre, QWidget* zone) : QObject(cadre), cadre_(cadre), zone_(zone) {}

bool AjustementSousFenetre::eventFilter(QObject* o, QEvent* e) {
  // An area not laid out yet (smaller than the sheet's smallest size) is left alone.
  if (o == zone_ && e->type() == QEvent::Resize && cadre_ && !cadre_->isMaximized() &&
      zone_->width() >= LargeurMinFeuille / velorand::caresheet::Formsoin::TwipsParPixel &&
      zone_->height() >= HauteurMinFeuille / velorand::caresheet::Formsoin::TwipsParPixel) {
    // The frame's position is taken off the room: in an area of 1000 x 700 with the frame at (20,
    // 10), the limit is 980 x 690. boundedTo only shrinks, so a frame is not enlarged when the
    // area grows back.
    const QSize voulue = cadre_->size().boundedTo(zone_->size() - QSize(cadre_->x(), cadre_->y()));
    if (voulue != cadre_->size()) cadre_->resize(voulue);
  }
  // The event is only observed; the base class lets it go on to the area.
  return QObject::eventFilter(o, e);
}

QWidget* FeuilleSoinsFormsoin::Formsoin() { return fenetre_; }
velorand::caresheet::Formsoin* FeuilleSoinsFormsoin::fenetre() { return fenetre_; }

bool FeuilleSoinsFormsoin::CoteAssure() const { return ctx_.feuille.formsoin.rectoaffiche; }

void FeuilleSoinsFormsoin::ActiverFormsoin(bool actif) {
  if (fenetre_) fenetre_->setEnabled(actif);
}

// Unticked as well as disabled, so that DesynchroniseSelectionne does not go on answering true for
// a box the user can no longer change.
void FeuilleSoinsFormsoin::DesactiverDesynchronise() {
  modele_.definirValeur(Desynchronise, 0);
  modele_.activer(Desynchronise, false);
}
bool FeuilleSoinsFormsoin::DesynchroniseSelectionne() { return modele_.c(Desynchronise).valeur != 0; }
bool FeuilleSoinsFormsoin::DesynchroniseDisponible() {
  const EtatControle& c = modele_.c(Desynchronise);
  return c.actif && c.visible;
}
void FeuilleSoinsFormsoin::SelectionnerDesynchronise() { modele_.definirValeur(Desynchronise, 1); }

void FeuilleSoinsFormsoin::BasculerPanneauActes() {
  if (ctx_.feuille.formsoin.formsoincharge) controleur_.btverso_Click();
}

// The visibility of the kAfficherActes control decides: when it is hidden, the call changes
// nothing.
void FeuilleSoinsFormsoin::RevenirAuxActes() {
  if (ctx_.feuille.formsoin.formsoincharge && modele_.c(N(formsoin::kAfficherActes)).visible)
    controleur_.BasculerPanneauActes();
}

void FeuilleSoinsFormsoin::AfficherPrescripteur() {
  if (ctx_.feuille.formsoin.formsoincharge) controleur_.AfficherPrescripteur();
}

void FeuilleSoinsFormsoin::ImprimerFeuilleSoinsAuto(const QString& nompatientimprime,
                                                    const QString& prenompatientimprime) {
  // The print hook is optional; without it nothing is printed.
  if (controleur_.imprimerFeuilleSoins) controleur_.imprimerFeuilleSoins(nompatientimprime, prenompatientimprime);
}

void FeuilleSoinsFormsoin::ChoisirModeSansVitale() {
  // A model that does not hold this control is left as it is.
  if (modele_.existe(N(formsoin::kModeSansVitale))) modele_.definirValeur(N(formsoin::kModeSansVitale), 1);
}

void FeuilleSoinsFormsoin::MarquerFeuilleSansVitale(bool pieceJustificative) {
  // Entry 3 of the supporting-document list: "Carte Vitale" absent, sheet made without it.
  if (pieceJustificative && modele_.existe(N(formsoin::kNaturePiece)) &&
      modele_.c(N(formsoin::kNaturePiece)).elements.size() > 3)
    modele_.definirIndex(N(formsoin::kNaturePiece), 3);
  // Set in each case, even when the document list was not asked for or has no entry 3, which takes
  // at least four entries.
  ctx_.feuille.facfse.fsesansvitale = true;
}

std::optional<SaisieDetailleeFeuille> FeuilleSoinsFormsoin::OuvrirSaisieDetaillee() {
  if (!ctx_.feuille.formsoin.formsoincharge) return std::nullopt;
  return controleur_.OuvrirSaisieDetaillee();
}

// A refused date stops the save before anything else. The secured mode is then checked again, so
// that enregreg_Click works with its current state.
void FeuilleSoinsFormsoin::EnregistrerFeuille() {
  if (!ctx_.feuille.formsoin.formsoincharge) return;
  if (!controleur_.ControlerDateFeuille()) return;
  controleur_.RevaliderModeSecurise();
  controleur_.enregreg_Click();
}

bool FeuilleSoinsFormsoin::QuitterFeuilleEnCours() {
  return LaisserFeuilleEnCours(ctx_, controleur_.stockerBrouillon);
}

void FeuilleSoinsFormsoin::NouvelleFeuilleMemePatient() {
  if (!NouvelleFeuille(ctx_, *this, controleur_.stockerBrouillon)) return;
  // Lets pending events run before the form is filled. They can run any handler, even one that
  // unloads the form, hence the new test on the next line.
  Ceder(2000);
  if (!ctx_.feuille.formsoin.formsoincharge || modele_.c(N(formsoin::kNomBeneficiaire)).texte.isEmpty()) return;
  // The names are read again from the patient's record; with no current patient or no row found,
  // the boxes keep their text.
  if (ctx_.bases && ctx_.idpatientcourant > 0) {
    QSqlQuery q = ctx_.bases->executer(QStringLiteral("SELECT nom, prenom FROM patient WHERE identifiant = ?"),
                                       {ctx_.idpatientcourant});
    if (q.next()) {
      modele_.definirTexte(N(formsoin::kNomBeneficiaire), q.value(0).toString());
      modele_.definirTexte(N(formsoin::kPrenomBeneficiaire), q.value(1).toString());
    }
  }
  const bool accident =
      ctx_.dialogues.message(QStringLiteral("Attention!"),
                             QStringLiteral("Nouvelle feuille de soins\r\n\r\nS'agit-il d'un accident de droit "
                                            "commun causé par un tiers ?"),
                             Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) == Dialogues::Oui;
  // The answer goes to three places that must agree: yes gives "O", a ticked box and tab 0; no
  // gives "N", an empty box and tab 1.
  ctx_.feuille.facfse.accfse = accident ? QStringLiteral("O") : QStringLiteral("N");
  modele_.definirValeur(N(formsoin::kAccident), accident ? 1 : 0);
  modele_.definirIndex(N(formsoin::kOnglets), accident ? 0 : 1);
}

// True when the preparation may go on. A sheet without acts is left untouched; one with acts is
// emptied only after LaisserFeuilleEnCours has agreed, and a refusal keeps sheet and patient.
bool FeuilleSoinsFormsoin::LaisserFeuillePourPreparation() {
  if (!FeuilleContientActes(ctx_.feuille)) return true;
  if (!LaisserFeuilleEnCours(ctx_, controleur_.stockerBrouillon)) return false;
  ViderPourNouveauPatient();
  return true;
}

void FeuilleSoinsFormsoin::NouvelleFeuilleNouveauPatient() {
  // The question before the patient is let go: a sheet kept in the draft is
  // its patient's, and Cancel keeps both.
  if (!LaisserFeuilleEnCours(ctx_, controleur_.stockerBrouillon)) return;
  ViderPourNouveauPatient();
}

// Empties sheet and patient without asking anything, so a caller must first have settled the sheet
// in progress, as the two methods above do.
void FeuilleSoinsFormsoin::ViderPourNouveauPatient() {
  ctx_.cartes.benec = 0;
  ViderPourNouvelleFeuille(ctx_, *this);
  controleur_.RazIdentitePatient();
  ctx_.scrutation.importxmlencours = false;
}

void FeuilleSoinsFormsoin::ViderReglement() {
  if (!ctx_.feuille.formsoin.formsoincharge) return;
  modele_.definirTexte(N(formsoin::kMontantRegle), QString());
  modele_.definirLegende(N(formsoin::kSoldeAPayer), QString());
  // The total shows a default Montant in local form, while the amount paid and the balance become
  // empty.
  modele_.definirTexte(N(formsoin::kTotalFeuille), MontantLocal(Montant()));
}

void FeuilleSoinsFormsoin::PlacerFocusDebut() {
  if (!ctx_.feuille.formsoin.formsoincharge) return;
  // Focus passes through the first line's date box and ends on its act code box; the order decides
  // where the user types.
  modele_.donnerFocus(Indice(formsoin::kDatesActes, 0));
  modele_.donnerFocus(Indice(formsoin::kCodesActes, 0));
}

// processEvents handles what is pending and returns, so this is a number of passes and not a
// delay. User actions can run inside it, so a caller must test the sheet's state again afterwards.
void FeuilleSoinsFormsoin::Ceder(int fois) {
  for (int i = 0; i < fois; ++i) QCoreApplication::processEvents();
}

void FeuilleSoinsFormsoin::CurseurParDefaut() {
  // Bounded: each call pops one pointer pushed by this program.
  for (int i = 0; i < 100 && QApplication::overrideCursor(); ++i) QApplication::restoreOverrideCursor();
}

}  // namespace velorand::caresheet
