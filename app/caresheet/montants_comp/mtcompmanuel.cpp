/*
 * Lets the user set by hand the AMC amount of each act on the sheet, then writes the result into
 * the billing slots. Opening the controller copies the billed acts into a working list, with a
 * proposed amount where an act has none. Selecting a row shows that act, and leaving the amount
 * box checks the typed text and stores it in the working list. Only "&Enregistrer" carries flagged
 * entries from that list to the sheet, so cancelling leaves the sheet as it was. List rows count
 * from 0 but the current act counts from 1, with 0 meaning that no act has been shown.
 */
#include "caresheet/montants_comp/mtcompmanuel.h"

#include "caresheet/donnees_feuille.h"
#include "caresheet/parcours_actes.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/outils_texte.h"
#include "common/touches_saisie.h"
#include "velorand/utf8_qt.h"

#include <QLocale>

#include <cmath>
#include <vector>

namespace velorand::caresheet {

namespace {

// The single amount field the user may edit; Verrouille exempts it from the lock put on the other
// fields of the group.
const QString kBoite = N(mtcompmanuel::kMontantAMC);
constexpr int kDernier = 200;
// Beyond any amount of a care sheet: a typed number that large is no amount.
constexpr double kPlafond = 1e9;

QString Euros(const Montant& m) { return m.texteEcran(); }
// Drops superfluous decimals and shows a comma, so a coefficient of 1.5 reads "1,5".
QString Nombre(const Decimal& d) { return d.reduit().texte().replace(u'.', u','); }

// One row of the form's layout. An empty parent puts the control on the form itself; otherwise the
// rectangle is relative to the named frame.
struct Place {
  const char* nom;
  GenreControle genre;
  const char* parent;
  const char* legende;
  QRect dessin;
};

// The table is built once, on the first call, and feeds both the model's constructor and
// Dessins(), so that the controls and their places cannot drift apart.
const std::vector<Place>& Places() {
  using G = GenreControle;
  static const std::vector<Place> p = {
      {mtcompmanuel::kCadrePrestations, G::Cadre, "", "Prestations facturées", {120, 60, 8040, 3000}},
      {mtcompmanuel::kPrestations, G::Liste, mtcompmanuel::kCadrePrestations, "", {120, 300, 3000, 2550}},
      {"Label1", G::Etiquette, mtcompmanuel::kCadrePrestations, "Date d'exécution :", {3240, 300, 2600, 280}},
      {mtcompmanuel::kDateExecution, G::Texte, mtcompmanuel::kCadrePrestations, "", {5900, 280, 1900, 280}},
      {"Label2", G::Etiquette, mtcompmanuel::kCadrePrestations, "Code prestation :", {3240, 590, 2600, 280}},
      {mtcompmanuel::kCodePrestation, G::Texte, mtcompmanuel::kCadrePrestations, "", {5900, 570, 1900, 280}},
      {"Label3", G::Etiquette, mtcompmanuel::kCadrePrestations, "Coefficient :", {3240, 880, 2600, 280}},
      {mtcompmanuel::kCoefficient, G::Texte, mtcompmanuel::kCadrePrestations, "", {5900, 860, 1900, 280}},
      {"Label4", G::Etiquette, mtcompmanuel::kCadrePrestations, "Quantité :", {3240, 1170, 2600, 280}},
      {mtcompmanuel::kQuantite, G::Texte, mtcompmanuel::kCadrePrestations, "", {5900, 1150, 1900, 280}},
      {"Label5", G::Etiquette, mtcompmanuel::kCadrePrestations, "Montant facturé :", {3240, 1460, 2600, 280}},
      {mtcompmanuel::kMontantFacture, G::Texte, mtcompmanuel::kCadrePrestations, "", {5900, 1440, 1900, 280}},
      {"Label6", G::Etiquette, mtcompmanuel::kCadrePrestations, "Base de remboursement :", {3240, 1750, 2600, 280}},
      {mtcompmanuel::kBaseRemboursement, G::Texte, mtcompmanuel::kCadrePrestations, "", {5900, 1730, 1900, 280}},
      {"Label7", G::Etiquette, mtcompmanuel::kCadrePrestations, "Taux applicable à la prestation :", {3240, 2040, 2600, 280}},
      {mtcompmanuel::kTaux, G::Texte, mtcompmanuel::kCadrePrestations, "", {5900, 2020, 1900, 280}},
      {"Label8", G::Etiquette, mtcompmanuel::kCadrePrestations, "Montant remboursable par l'AMO :", {3240, 2330, 2600, 280}},
      {mtcompmanuel::kMontantAMO, G::Texte, mtcompmanuel::kCadrePrestations, "", {5900, 2310, 1900, 280}},
      {"Label9", G::Etiquette, mtcompmanuel::kCadrePrestations, "Montant remboursement AMC :", {3240, 2620, 2600, 280}},
      {mtcompmanuel::kMontantAMC, G::Texte, mtcompmanuel::kCadrePrestations, "", {5900, 2600, 1900, 280}},
      {mtcompmanuel::kEnregistrer, G::Bouton, "", "&Enregistrer", {4560, 3180, 1700, 420}},
      {mtcompmanuel::kAnnuler, G::Bouton, "", "&Annuler", {6420, 3180, 1700, 420}},
  };
  return p;
}

}  // namespace

ModeleMtCompManuel::ModeleMtCompManuel() : ModeleFormulaire({QStringLiteral("MtCompManuel")}) {
  for (const Place& p : Places()) ajouter({N(p.nom), p.genre, N(p.parent), N(p.legende), {}, p.dessin});
  definirLongueurMax(kBoite, 8);
}

// The prefix includes the C, so the frame "G1610", the labels, the list and the buttons are not
// reported as locked.
bool ModeleMtCompManuel::Verrouille(const QString& nom) {
  return nom.startsWith(QLatin1String("G1610C")) && nom != kBoite;
}

QList<QPair<QString, QRect>> ModeleMtCompManuel::Dessins() {
  QList<QPair<QString, QRect>> d;
  for (const Place& p : Places()) d.append({N(p.nom), p.dessin});
  return d;
}

// The handlers capture `this`, so the controller must outlive any event its model raises, and a
// copy would still drive the original.
ControleurMtCompManuel::ControleurMtCompManuel(ContexteApplication& ctx) : ctx_(ctx) {
  m_.brancher(N(mtcompmanuel::kPrestations), Evenement::Click, [this] {
    const int index = m_.c(N(mtcompmanuel::kPrestations)).index;
    // With no row selected the current act is kept as it was; only the enabled state of the box
    // then tells whether its text may be read.
    if (index < 0) return;
    courant_ = index + 1;
    AfficherMontants(courant_);
  });
  m_.brancher(kBoite, Evenement::Change, [this] {
    // Typing only colours the text; messages and checks wait until the box is left.
    m_.definirRouge(kBoite, !EstNumerique(ConvertitSeparateurDecimal(m_.c(kBoite).texte)));
  });
  m_.brancher(kBoite, Evenement::LostFocus, [this] { QuitterMontant(); });
  m_.brancher(N(mtcompmanuel::kEnregistrer), Evenement::Click, [this] {
    // Text still in the box reaches the working list only through this call, so it must come
    // before the recording. A disabled box is skipped, since its empty text would otherwise count
    // as 0 and flag the act. After a refusal, the recording goes on with the amount held before.
    if (m_.c(kBoite).actif) QuitterMontant();
    EnregistrementMtComp();
    Terminer();
  });
  m_.brancher(N(mtcompmanuel::kAnnuler), Evenement::Click, [this] { Terminer(); });
}

int ControleurMtCompManuel::Touche(int code) { return ConvertirToucheChiffre(code, false); }

void ControleurMtCompManuel::Terminer() {
  if (terminee_) return;
  // Set before the callback, so that a close request coming back from the window finds the work
  // done and `fermer` runs once.
  terminee_ = true;
  if (fermer) fermer();
}

void ControleurMtCompManuel::Message(const QString& texte) {
  ctx_.dialogues.message(QStringLiteral("Velorand"), texte, Dialogues::Icone::Exclamation);
}

// The slot is looked up again from line and rank at each use; the checked access throws if either
// is out of range.
int ControleurMtCompManuel::Emplacement(const Element& e) const {
  return ctx_.feuille.saisiefse.at(static_cast<std::size_t>(e.ligne)).prestfac.at(static_cast<std::size_t>(e.rang));
}

void ControleurMtCompManuel::Activer() {
  ChargerActesFeuille();
  if (!elements_.isEmpty()) {
    // Selecting the row raises the list's Click, which fills the fields and enables the box.
    m_.definirIndex(N(mtcompmanuel::kPrestations), 0);
    courant_ = 1;
  }
}

void ControleurMtCompManuel::ChargerActesFeuille() {
  m_.viderListe(N(mtcompmanuel::kPrestations));
  elements_.clear();
  courant_ = 0;
  const EtatFeuille& f = ctx_.feuille;
  // The acts as they are billed.
  ParcourirActes(f.saisiefse, f.facfse, [&](const ActeParcouru& a) {
    // Plain indexing is enough here: the walk has already bounded the slot number before handing
    // over the act.
    const lignesaisie& l = f.saisiefse[static_cast<std::size_t>(a.ligne)];
    const prestation_facturee& p = f.facfse.prest[static_cast<std::size_t>(a.emplacement)];
    m_.ajouterElement(N(mtcompmanuel::kPrestations), l.datesaisie + QStringLiteral(" - ") + p.presta);
    Element e{a.ligne, a.rang, p.rembcomp, false};
    if (p.presta != QLatin1String("HN")) {
      // The most a responsible contract would pay: with a base of 25, an AMO amount of 17.50 and
      // an increase of 2, it is 5.50.
      const Montant max = p.baseremb - p.rembamo - p.mtm;
      if (e.montant.estNul()) {
        e.montant = max;
        e.modifie = true;
      } else if (e.montant > max) {
        // An amount above the default is kept if the bill can bear it. With 17.50 from AMO and 9
        // here, the total of 26.50 fits a bill of 30 but not one of 25, where 7.50 replaces the 9.
        // Either way the act is flagged for recording.
        if (p.rembamo + e.montant > p.montantpaye) e.montant = max;
        e.modifie = true;
      }
    } else {
      // An "HN" act gets no default; it is flagged only if it already carries a positive amount.
      e.modifie = e.montant > Montant();
    }
    // Appended in step with the list rows, so row i always describes elements_[i].
    elements_.append(e);
    return true;
  });
  EffacerMontants();
}

void ControleurMtCompManuel::AfficherMontants(int n) {
  if (n < 1 || n > elements_.size()) return;
  const Element& e = elements_[n - 1];
  const lignesaisie& l = ctx_.feuille.saisiefse.at(static_cast<std::size_t>(e.ligne));
  const prestation_facturee& p = ctx_.feuille.facfse.prest.at(static_cast<std::size_t>(Emplacement(e)));
  m_.activer(kBoite, true);
  m_.definirTexte(N(mtcompmanuel::kDateExecution), l.datesaisie);
  m_.definirTexte(N(mtcompmanuel::kCodePrestation), p.presta);
  m_.definirTexte(N(mtcompmanuel::kCoefficient), Nombre(p.coefficient));
  m_.definirTexte(N(mtcompmanuel::kQuantite), Nombre(p.quantite));
  m_.definirTexte(N(mtcompmanuel::kMontantFacture), Euros(p.montantpaye));
  m_.definirTexte(N(mtcompmanuel::kBaseRemboursement), Euros(p.baseremb));
  m_.definirTexte(N(mtcompmanuel::kMontantAMO), Euros(p.rembamo));
  m_.definirTexte(kBoite, Euros(e.montant));
  m_.definirTexte(N(mtcompmanuel::kTaux), QString::number(p.tauxremb));
}

void ControleurMtCompManuel::EffacerMontants() {
  // Disabling the box also keeps "&Enregistrer" from reading it, which matters when the sheet has
  // no act to show.
  m_.activer(kBoite, false);
  for (const char* nom : {mtcompmanuel::kDateExecution, mtcompmanuel::kCodePrestation, mtcompmanuel::kCoefficient, mtcompmanuel::kQuantite, mtcompmanuel::kMontantFacture, mtcompmanuel::kBaseRemboursement, mtcompmanuel::kTaux, mtcompmanuel::kMontantAMO,
                          mtcompmanuel::kMontantAMC})
    m_.definirTexte(N(nom), {});
}

bool ControleurMtCompManuel::QuitterMontant() {
  if (courant_ < 1 || courant_ > elements_.size()) return false;
  Element& e = elements_[courant_ - 1];
  const prestation_facturee& p = ctx_.feuille.facfse.prest.at(static_cast<std::size_t>(Emplacement(e)));
  // Puts back the last amount accepted, leaving the entry and its flag untouched.
  auto refuser = [&](const QString& texte) {
    Message(texte);
    m_.definirTexte(kBoite, Euros(e.montant));
    return false;
  };
  QString texte = m_.c(kBoite).texte.trimmed();
  // An emptied box means zero, not an error.
  if (texte.isEmpty()) texte = QStringLiteral("0");
  const QString converti = ConvertitSeparateurDecimal(texte);
  const double valeur = QLocale::c().toDouble(VirguleEnPoint(converti).remove(u' '));
  // The numeric test is needed besides the conversion, which yields 0 for text such as "abc".
  if (!EstNumerique(converti) || !std::isfinite(valeur) || std::fabs(valeur) > kPlafond)
    return refuser(N("Le montant saisi est invalide..."));
  const Montant v = ArrondiMontant(valeur);
  m_.definirTexte(kBoite, Euros(v));
  // Reaching the billed amount exactly is allowed: 17.50 + 12.50 passes for a bill of 30, 17.50 +
  // 13 does not.
  if (p.montantpaye < p.rembamo + v)
    return refuser(N("Le montant des remboursements AMO+AMC ne peut pas être supérieur au montant facturé de ") +
                   Euros(p.montantpaye));
  if (v < Montant()) return refuser(N("Le montant des remboursements AMC ne peut pas être négatif."));
  e.montant = v;
  // Flagged even when the amount is unchanged: leaving the box counts as confirming it.
  e.modifie = true;
  return true;
}

void ControleurMtCompManuel::EnregistrementMtComp() {
  for (const Element& e : elements_) {
    // Unflagged acts, such as one already holding less than the default, keep their slot unforced.
    if (!e.modifie) continue;
    const int k = Emplacement(e);
    prestation_facturee& p = ctx_.feuille.facfse.prest.at(static_cast<std::size_t>(k));
    p.rembcomp = e.montant;
    p.rembcompforce = true;
    AjouterValeurPrestation(ctx_.feuille.facfse, k, QStringLiteral("1"));
  }
}

void MontrerMtCompManuel(ContexteApplication& ctx) {
  const FenetreMtCompManuel fenetre = ctx.services.feuille.fenetreMtCompManuel;
  if (!fenetre) return;
  // The controller lives on this stack frame, so the window must not use it once the call has
  // returned.
  ControleurMtCompManuel c(ctx);
  c.Activer();
  fenetre(c);
}

}  // namespace velorand::caresheet
