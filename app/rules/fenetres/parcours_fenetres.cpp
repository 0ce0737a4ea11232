/*
 * Opens the settings windows as modal dialogs over models that belong to controllers. An entry
 * function builds its controller on the stack, builds a window over the controller's model, and
 * runs it with `executer()`; in two of them a failed load returns before that. The controller is
 * declared first so that it outlives the window, which keeps a reference to the model and clears
 * the model's `change` callback when destroyed. What the user decided is read from the controller,
 * not from the result of `exec()`.
 */
#include "rules/fenetres/parcours_fenetres.h"
#include "rules/fenetres/placement_reglages.h"

#include "common/contexte.h"
#include "common/formulaire/fenetres/liaison_qt.h"
#include "rules/parcours/import_confreres.h"
#include "rules/parcours/options_praticien.h"
#include "rules/parcours/regroupements.h"
#include "rules/parcours/situations_exclues.h"
#include "rules/parcours/exclusions_metiers.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>

namespace velorand::rules::parcours {

namespace {

// Must equal kTwipsParPixelReglages, which places the controls, or the window and its contents
// would scale differently.
constexpr int kTwips = 15;  // twips per pixel


// A settings window: the model's controls at their design places, a fixed
// size, no minimise or maximise box; `fermeture`: the window has a close box.
class FenetreReglages : public QDialog {
 public:
  FenetreReglages(ContexteApplication& ctx, ModeleReglages& m, QWidget* proprietaire, const QString& nom,
                  const QString& titre, QSize twips, bool fermeture = true)
      : QDialog(proprietaire), m_(m), liaison_(ctx, m, this), essai_(ctx.services.regles.essaiFenetres) {
    setObjectName(nom);
    setWindowTitle(titre);
    // CustomizeWindowHint turns off Qt's default title-bar buttons, so the close box appears only
    // when the next line adds it.
    Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (fermeture) f |= Qt::WindowCloseButtonHint;
    setWindowFlags(f);
    // The binding comes before the placement because PlacerControles passes over a name that has
    // no widget.
    liaison_.creer();
    PlacerControles(liaison_, m);
    // Whole pixels: Formoptps1's 6915 x 3270 twips give 461 x 218.
    setFixedSize(twips.width() / kTwips, twips.height() / kTwips);
  }
  // The model outlives the window, so a callback left in it could still be called once the widgets
  // are gone.
  ~FenetreReglages() override { m_.change = nullptr; }

  // Callers use the result without a null check, so the name must be one the model has.
  QWidget* w(const char* nom) const { return liaison_.widget(N(nom)); }
  // A frame whose title is drawn in dark blue.
  void titreBleu(const char* cadre) {
    w(cadre)->setStyleSheet(QStringLiteral("QGroupBox::title { color: #000080; }"));
  }
  LiaisonQt& liaison() { return liaison_; }
  // The "Fermer" button closes the window.
  void boutonFermer(const char* nom) {
    m_.brancher(N(nom), Evenement::Click, [this] { close(); });
  }
  int executer() {
    // Runs before the event loop of `exec()`, so a test has to queue its action, for example with
    // a zero timer.
    if (essai_) essai_(this);
    return exec();
  }

 private:
  ModeleReglages& m_;
  LiaisonQt liaison_;
  std::function<void(QWidget*)> essai_;  // a test's, called before it runs
};

// Formoptps1: the date boxes hand their keys to the controller first.
class FenetreFormoptps1 : public FenetreReglages {
 public:
  FenetreFormoptps1(ContexteApplication& ctx, ControleurFormoptps1& c, QWidget* proprietaire)
      : FenetreReglages(ctx, c.modele(), proprietaire, N("Formoptps1"), N("Options praticien"), QSize(6915, 3270)),
        c_(c) {
    for (const char* cadre : {formoptps1::kCadreContratAccesSoins, formoptps1::kCadreNouvellementInstalle, formoptps1::kCadreZoneSousMedicalisee}) titreBleu(cadre);
    for (const char* cadre : {formoptps1::kCadreNouvellementInstalle, formoptps1::kCadreZoneSousMedicalisee}) {
      QWidget* f = w(cadre);
      // The controller's height, in twips, replaces the design one; the horizontal place is kept.
      f->move(f->x(), c.haut(N(cadre)) / kTwips);
    }
    for (const char* t : {formoptps1::kDateInstallation, formoptps1::kDateInstallationZone}) w(t)->installEventFilter(this);
    // Only ends `exec()`: AfficherFormoptps1 ignores the dialog result and asks `valide()`.
    c.fermer = [this] { accept(); };
    direPourquoi();
  }

 protected:
  bool eventFilter(QObject* objet, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(objet, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // Arrows and other keys without a single character go straight to the box.
    if (k->text().size() != 1) return false;
    int touche = k->text().at(0).unicode();
    const QString nom = objet->objectName();
    liaison().signaler([&] { c_.touche(nom, touche); });
    // True keeps the key from the box: that is when the code is 0 after the controller call.
    // Otherwise the box handles the original event.
    return touche == 0;
  }

 private:
  // A practice meets this window at its first card reading: a line below the
  // options says why it is asked and where to change the answers later.
  void direPourquoi() {
    auto* pourquoi = new QLabel(N("Velorand applique les règles du parcours de soins à vos actes selon ces options. "
                                  "Vous pourrez les modifier ensuite dans Fichier › Praticiens."),
                                this);
    pourquoi->setObjectName(N("pourquoi"));
    pourquoi->setWordWrap(true);
    const int marge = 6;
    // The width is fixed first because the wrapped text's height depends on it.
    pourquoi->setFixedWidth(width() - 2 * marge);
    pourquoi->setFixedHeight(pourquoi->heightForWidth(pourquoi->width()));
    // The label starts at the old bottom edge, so this must precede the resize. With a height of
    // 218 and a label of 30, it sits at 218 and the window grows to 254.
    pourquoi->move(marge, height());
    setFixedSize(width(), height() + pourquoi->height() + marge);
  }

  ControleurFormoptps1& c_;
};

}  // namespace

bool AfficherFormoptps1(ContexteApplication& ctx, const OptionsRowPraticien& row, PraticienCourant& praticien,
                        QWidget* proprietaire) {
  ControleurFormoptps1 c(ctx.dialogues, row);
  FenetreFormoptps1 f(ctx, c, proprietaire);
  f.executer();
  // On false `praticien` is left untouched.
  if (!c.valide()) return false;
  CopierReponses(c.reponses(), praticien);
  return true;
}

void AfficherFrmparspecia(ContexteApplication& ctx, const DonneesCPS& cps, QWidget* proprietaire) {
  ControleurFrmparspecia c(ctx, cps);
  FenetreReglages f(ctx, c.modele(), proprietaire, N("frmparspecia"),
                    N("Paramétrage spécialités exclues et contextes particuliers"), QSize(6885, 4395));
  f.boutonFermer(frmparspecia::kFermer);
  // A failed load returns before `executer()`, so the window is never shown.
  if (!c.chargespecia()) return;
  f.executer();
}

void AfficherFrmparexclusitu(ContexteApplication& ctx, QWidget* proprietaire) {
  ControleurFrmparexclusitu c(ctx);
  FenetreReglages f(ctx, c.modele(), proprietaire, N("frmparexclusitu"), N("Critères d'exclusion du parcours de soins"),
                    QSize(7245, 4020));
  f.boutonFermer(frmparexclusitu::kFermer);
  c.charget152();
  f.executer();
}

void AfficherFrmparregroup(ContexteApplication& ctx, QWidget* proprietaire) {
  ControleurFrmparregroup c(ctx);
  // Loaded before the window is built, unlike the other windows here; on failure no widget is
  // created.
  if (!c.ChargerCombo()) return;
  FenetreReglages f(ctx, c.modele(), proprietaire, N("frmparregroup"), N("Paramètres codes regroupements CCAM"),
                    QSize(8070, 4365));
  f.boutonFermer(frmparregroup::kFermer);
  f.titreBleu(frmparregroup::kCadreCompatibilite);
  for (const char* t : {frmparregroup::kTauxMajorationCRPCEN, frmparregroup::kTauxRemboursementCRPCEN, frmparregroup::kTauxRemboursementAutres}) static_cast<QLineEdit*>(f.w(t))->setAlignment(Qt::AlignRight);
  // Index 0 exists only when the list has an element, hence the test.
  if (!c.modele().c(N(frmparregroup::kCodesRegroupement)).elements.isEmpty()) c.modele().definirIndex(N(frmparregroup::kCodesRegroupement), 0);
  f.executer();
}

void AfficherFrmimpconf(ContexteApplication& ctx, QWidget* proprietaire) {
  ControleurFrmimpconf c(ctx);
  FenetreReglages f(ctx, c.modele(), proprietaire, N("frmimpconf"),
                    N("Importer une table de confrères à partir de ORVOmed"), QSize(6540, 1695), false);
  // Without a close box, this button and Escape are the ways out.
  f.boutonFermer(frmimpconf::kFermer);
  // Qt stacks override cursors, so each call with true needs one with false. Set before Form_Load
  // so that loading can already use it.
  c.occupe = [](bool oui) {
    if (oui)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
  c.Form_Load();
  f.executer();
}

}  // namespace velorand::rules::parcours
