/*
 * Works out where the controls of the form go and writes the result into a map of placements keyed
 * by control name. MettreEnPage drives it: it brings the line controls to the wanted number, sizes
 * the form and the acts side, places the panels from settings in thousandths, then has the Placer
 * functions arrange what is inside. Steps read rectangles that earlier steps have just written to
 * the same map, so the order of the statements is part of the result. Visibility and captions are
 * recorded as optional changes, which stay set until oublierChangements clears them. A name that
 * is not in the map stops the layout with an Erreur, leaving the placements already written as
 * they are.
 */
#include "caresheet/formsoin/disposition_feuille.h"

#include "common/erreur.h"

#include <QtMath>

#include <algorithm>

namespace velorand::caresheet {

namespace {

// Rounds to the nearest twip rather than cutting the fraction: 3532.5 gives 3533.
int ent(double v) { return qRound(v); }

// Setting the optional marks a change even when the control was already in that state; a control
// not passed here keeps an empty optional and so reports nothing.
void montrer(Placement& p, bool v) { p.visible = v; }

// A placement from thousandths of the enclosing width W and height H.
Placement place(const QString& parent, const QRect& r) {
  // The colours stay at -1 and the optionals stay empty, so a fresh placement asks for no change
  // of look.
  Placement p;
  p.parent = parent;
  p.r = r;
  return p;
}

// gau and lar are shares of the width, top and hau of the height. The four values are rounded
// separately, so neighbours may overlap by a twip: in a width of 7065, two halves (0 and 500, both
// 500 wide) give 0 to 3533 and 3533 to 7066.
QRect milliemes(const ElementFeuille& e, double W, double H) {
  return QRect(ent(W * e.gau / 1000.0), ent(H * e.top / 1000.0), ent(W * e.lar / 1000.0), ent(H * e.hau / 1000.0));
}

}  // namespace

Disposition Disposition::Dessin(int nblignes) {
  Disposition d;
  d.p_.insert(QStringLiteral("Formsoin"), place(QString(), QRect(0, 0, 10000, 10000)));
  for (const DefinitionControle& c : ControlesFormsoin()) d.p_.insert(c.nom, place(c.parent, c.dessin));
  for (int i = 1; i < nblignes; ++i)
    for (const DefinitionControle& c : ControlesLigne(i)) d.p_.insert(c.nom, place(c.parent, c.dessin));
  return d;
}

// Unlike the operator of QHash, an unknown name throws instead of inserting an empty placement.
// The reference points into the hash: adding or removing controls can invalidate it, so take
// references after the line controls are loaded.
Placement& Disposition::operator[](const QString& nom) {
  auto it = p_.find(nom);
  if (it == p_.end()) throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("Contrôle inconnu : ") + nom);
  return *it;
}

// Same rule for reading: an unknown name throws rather than yielding a default placement with an
// empty rectangle.
const Placement& Disposition::at(const QString& nom) const {
  auto it = p_.find(nom);
  if (it == p_.end()) throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("Contrôle inconnu : ") + nom);
  return *it;
}

// Rectangles and colours are kept, since the next layout starts from them. premierPlan must be
// emptied here because MettreEnPage appends to it: without this, a second layout would list the
// care pathway panel twice.
void Disposition::oublierChangements() {
  for (Placement& p : p_) {
    p.visible.reset();
    p.legende.reset();
  }
  premierPlan.clear();
  formeCacheeMontree = false;
}

void PlacerGrilleActes(Disposition& d, const ParamFeuille& p) {
  const Placement& panneau = d[QStringLiteral("SSPanel1(5)")];
  const double W5 = panneau.largeur(), H5 = panneau.hauteur();
  const int n = p.nblignesfeuille;
  const int hL = d[Indice(formsoin::kDatesActes, 0)].hauteur();
  const int hautTitre = d[N(formsoin::kTitreActes)].hauteur();
  for (int u = 0; u < 5; ++u) {
    const ElementFeuille& e = p.elements[51 + u];
    Placement& entete = d[Indice(formsoin::kEntetesActes, u)];
    // A hidden column keeps its old rectangles, and the others do not close the gap, because the
    // left and width of a column come from its own element.
    if (!e.montre()) {
      montrer(entete, false);
      for (int i = 0; i < n; ++i) {
        if (u == 0) {
          montrer(d[Indice(formsoin::kNumerosLignes, i)], false);
          montrer(d[Indice(formsoin::kDatesActes, i)], false);
        } else {
          montrer(d[Indice(TableauxLigne()[u].toLatin1().constData(), i)], false);
        }
      }
      continue;
    }
    montrer(entete, true);
    entete.r.moveLeft(ent(W5 * e.gau / 1000.0));
    entete.r.setWidth(ent(W5 * e.lar / 1000.0));
    entete.r.moveTop(hautTitre);
    entete.legende = e.tit;
    const Placement& e0 = d[QStringLiteral("Labpres(0)")];
    auto y = [&](int i) { return ent(double(hL + 5) * i + e0.haut() + e0.hauteur()); };
    for (int i = 0; i < n; ++i) {
      if (u == 0) {
        Placement& b = d[Indice(formsoin::kNumerosLignes, i)];
        b.r.setWidth(330);
        // Lines are numbered from 1 on two digits: index 0 gives 01, index 11 gives 12.
        b.legende = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        montrer(b, true);
        b.r.moveLeft(e0.gauche());
        b.r.moveTop(y(i));
        Placement& dt = d[Indice(formsoin::kDatesActes, i)];
        montrer(dt, true);
        dt.r.moveTop(y(i));
        // The date box overlaps the number box by 30. With W5 at 7000 and gau at 10, it starts at
        // 70 + 330 - 30 = 370.
        dt.r.moveLeft(ent(W5 * e.gau / 1000.0 + b.largeur() - 30));
        dt.r.setWidth(e0.largeur() - d[Indice(formsoin::kNumerosLignes, 0)].largeur() + 40);
        dt.fond = p.couleurpp;
      } else if (u == 1) {
        Placement& c = d[Indice(formsoin::kCodesActes, i)];
        montrer(c, true);
        c.r.moveLeft(entete.gauche());
        c.r.setWidth(entete.largeur());
        c.r.moveTop(y(i));
        c.fond = p.couleurpp;
      } else {
        Placement& c = d[Indice(TableauxLigne()[u].toLatin1().constData(), i)];
        montrer(c, true);
        c.r.moveLeft(entete.gauche());
        c.r.setWidth(entete.largeur());
        c.r.moveTop(ent(H5 * e.top / 1000.0 + H5 * e.hau / 1000.0 + double(hL + 5) * i));
        c.fond = p.couleurpp;
      }
    }
    if (u == 0) {
      Placement& remplissage = d[N(formsoin::kRemplissageActes)];
      // The filler depends on the last line number, so it is placed once, in the pass of column 0,
      // after the loop that gives that line its top.
      const int basDernier = d[Indice(formsoin::kNumerosLignes, n - 1)].bas();
      if (H5 > basDernier + 20) {
        montrer(remplissage, true);
        remplissage.r.moveTop(basDernier + 20);
        // The height is that of the whole panel, more than enough to cover what remains under the
        // last line wherever the filler starts.
        remplissage.r.setHeight(ent(H5));
        remplissage.r.setWidth(ent(W5 - 20));
      } else {
        montrer(remplissage, false);
      }
    }
  }
}

// Runs once panels 0 and 1 have their rectangles. The prescription panel is first given a
// provisional place and width, from which the boxes inside are sized, then its final size under
// its title.
void PlacerBlocPrescription(Disposition& d, const ParamFeuille& p) {
  Placement& presc = d[N(formsoin::kPanneauPrescription)];
  Placement& presc2 = d[N(formsoin::kPanneauPrescription2)];
  Placement& combo = d[N(formsoin::kListePrescripteurs)];
  Placement& check6 = d[N(formsoin::kPrescripteurSalarieBenevole)];
  // The same placement as t1 further down: what is read here is the header image before it gets
  // its new size.
  const Placement& t10 = d[N(formsoin::kImageEntete)];
  // 1, 2, 3.
  montrer(presc2, p.elements[11].montre());
  presc.r.setHeight(t10.hauteur());
  presc.r.moveTop(t10.haut());
  for (const char* nom : {formsoin::kPanneauPrescription, formsoin::kPanneauPrescription2, formsoin::kDatePrescription, formsoin::kNomPrescripteur, formsoin::kIdentifiantPrescripteur,
                          formsoin::kListePrescripteurs, formsoin::kPrescripteurSalarieBenevole})
    d[QString::fromLatin1(nom)].fond = p.couleurpp;
  presc.r.moveLeft(0);
  presc.r.setWidth(d[QStringLiteral("SSPanel1(1)")].largeur());
  presc2.r.moveLeft(0);
  presc2.r.setWidth(presc.largeur());
  // 4.
  if (presc.largeur() > 2000) {
    // The list is sized first because the date box ends at its right edge. The identifier box
    // leaves room for the check box beside it: in a panel of 4000 with a check box of 1000, it
    // ends at 4000 - 320 - 1000 - 50 = 2630 and the check box runs from 2650 to 3650. At 2000 or
    // less the current widths are kept.
    Placement& s0 = d[N(formsoin::kDatePrescription)];
    Placement& s1 = d[N(formsoin::kNomPrescripteur)];
    Placement& s2 = d[N(formsoin::kIdentifiantPrescripteur)];
    combo.r.setWidth(presc.largeur() - 420 - combo.gauche());
    s0.r.setWidth(combo.droite() - s0.gauche());
    s1.r.setWidth(presc.largeur() - 420 - s1.gauche());
    s2.r.setWidth(presc.largeur() - (s2.gauche() + 320) - check6.largeur() - 50);
    check6.r.moveTop(s2.haut());
    check6.r.moveLeft(s2.droite() + 20);
  }
  // 5.
  for (int k = 0; k < 3; ++k) {
    // Elements 12 to 14 govern a caption and its box together. The caption text is replaced only
    // when shown.
    const ElementFeuille& e = p.elements[12 + k];
    Placement& l = d[Indice(formsoin::kLegendesPrescripteur, k)];
    Placement& s = d[Indice(formsoin::kSaisiesPrescripteur, k)];
    montrer(l, e.montre());
    montrer(s, e.montre());
    if (e.montre()) l.legende = e.tit;
  }
  // The list follows the second box (element 13) and the check box follows the third (element 14).
  montrer(combo, p.elements[13].montre());
  montrer(check6, p.elements[14].montre());
  // 6, 7, 8.
  Placement& titre = d[N(formsoin::kTitrePrescription)];
  titre.r.setHeight(d[N(formsoin::kTitreEntete)].hauteur());
  Placement& t1 = d[N(formsoin::kImageEntete)];
  t1.r.setWidth(d[QStringLiteral("SSPanel1(1)")].largeur());
  t1.r.setHeight(d[QStringLiteral("SSPanel1(1)")].hauteur() - d[N(formsoin::kTitreEntete)].hauteur());
  presc.r.setWidth(d[QStringLiteral("SSPanel1(0)")].largeur());
  presc.r.setHeight(d[QStringLiteral("SSPanel1(0)")].hauteur() - titre.hauteur());
  presc.r.moveTop(titre.hauteur());
  // Centres the inner panel by halving the height beyond 1020: 1500 gives a top of 240. At 1020 or
  // less the top is 0, so it does not go negative.
  presc2.r.moveTop(presc.hauteur() <= 1020 ? 0 : ent((presc.hauteur() - 1020) / 2.0));
}

// Puts the two name boxes one above the other when the caption area is high enough, otherwise side
// by side. The caption is stretched first, because its height decides between the two.
void PlacerNomsBeneficiaire(Disposition& d, const ParamFeuille& p) {
  const Placement& panneau = d[QStringLiteral("SSPanel1(4)")];
  const double W4 = panneau.largeur();
  Placement& lab = d[N(formsoin::kLegendeNomPrenom)];
  Placement& t2 = d[N(formsoin::kNomBeneficiaire)];
  Placement& t3 = d[N(formsoin::kPrenomBeneficiaire)];
  lab.r.moveLeft(0);
  lab.r.setWidth(ent(W4));
  lab.r.setHeight(panneau.hauteur() - lab.haut());
  lab.fond = p.couleurpp;
  if (t2.hauteur() + t3.hauteur() + 3 <= lab.hauteur()) {
    // Three equal gaps: above, between and below the boxes. For an area of 900 and boxes of 285, g
    // is 110, so they start 110 and 505 below the top of the caption. The 3 twips required by the
    // test leave at least one per gap.
    const double g = (lab.hauteur() - t2.hauteur() - t3.hauteur()) / 3.0;
    t2.r.moveTop(ent(lab.haut() + g));
    t3.r.moveTop(ent(lab.haut() + t2.hauteur() + 2 * g));
    for (Placement* t : {&t2, &t3}) {
      t->r.moveLeft(ent(W4 / 3));
      t->r.setWidth(ent(W4 / 1.55));
    }
  } else {
    t2.r.moveTop(lab.haut() + 30);
    t3.r.moveTop(lab.haut() + 30);
    t2.r.moveLeft(ent(W4 / 2.8));
    // Both boxes share what lies right of the first one's left edge, less a margin of 60. With W4
    // at 5600 the first starts at 2000, both are 1770 wide and the second ends at 5540. The left
    // must be set before this width.
    t2.r.setWidth(ent((W4 - 60 - t2.gauche()) / 2));
    t3.r.setWidth(t2.largeur());
    t3.r.moveLeft(t2.droite());
  }
}

// First decides how the three check boxes fit, then derives the spare height and width, then
// places the rows from top to bottom and the columns from left to right, each from the edge of the
// one before.
void PlacerParcours(Disposition& d, const ParamFeuille& p) {
  Placement& panneau = d[N(formsoin::kPanneauParcours)];
  Placement& titre = d[N(formsoin::kTitreParcours)];
  Placement& jemt = d[N(formsoin::kJeSuisMedecinTraitant)];
  Placement& declmt = d[N(formsoin::kAutreMedecinTraitant)];
  Placement& pasmt = d[N(formsoin::kAucunMedecinTraitant)];
  // The three boxes wider than the panel: the last two on a row of their own.
  const bool deuxRangs = 15 + jemt.largeur() + 50 + declmt.largeur() + 50 + pasmt.largeur() > panneau.largeur();
  // The second row is taken out of the spare height, so the gaps shrink before anything is pushed
  // down. With a height of 1545, g is 100 on one row; with boxes of 225 on two rows it is (1545 -
  // 1145 - 240) / 4 = 40. When nothing is spare, g is 0.
  const int rangSupplementaire = deuxRangs ? jemt.hauteur() + 15 : 0;
  const double g =
      panneau.hauteur() > 1145 + rangSupplementaire ? (panneau.hauteur() - 1145 - rangSupplementaire) / 4.0 : 0;
  // The same idea across: a quarter of the width beyond 3484, used as a margin on both sides. 3884
  // gives 100.
  const double h = panneau.largeur() > 3484 ? (panneau.largeur() - 3484) / 4.0 : 0;
  Placement& labnom = d[N(formsoin::kLegendeNomMedecin)];
  Placement& nom = d[N(formsoin::kNomOriente)];
  Placement& prenom = d[N(formsoin::kPrenomOriente)];
  Placement& bis = d[N(formsoin::kNomOrienteBis)];
  Placement& labparc = d[N(formsoin::kLegendeParcours)];
  Placement& liste = d[N(formsoin::kSituationParcours)];
  // Rows.
  for (Placement* c : {&jemt, &declmt, &pasmt}) c->r.moveTop(ent(titre.hauteur() + 15 + g));
  if (deuxRangs)
    for (Placement* c : {&declmt, &pasmt}) c->r.moveTop(jemt.bas() + 15);
  // Reads the bottom of declmt, which is already on the second row when there are two. The
  // captions sit 70 lower than the boxes of their row (75 against 5).
  labnom.r.moveTop(ent(declmt.bas() + 75 + g));
  for (Placement* c : {&nom, &prenom, &bis}) c->r.moveTop(ent(declmt.bas() + 5 + g));
  labparc.r.moveTop(ent(nom.bas() + 75 + g));
  liste.r.moveTop(ent(nom.bas() + 5 + g));
  // Columns.
  jemt.r.moveLeft(15);
  declmt.r.moveLeft(deuxRangs ? 15 : jemt.droite() + 50);
  pasmt.r.moveLeft(declmt.droite() + 50);
  labnom.r.moveLeft(ent(h + 15));
  labparc.r.moveLeft(ent(h + 15));
  for (Placement* c : {&nom, &bis, &liste}) c->r.moveLeft(labnom.droite() + 30);
  // Within the panel itself when it is the narrower.
  const int l2 = std::min(d[QStringLiteral("SSPanel1(2)")].largeur(), panneau.largeur());
  // Leaves the margin h on the right: with l2 at 3884, h at 100 and a left of 1200, the width is
  // 2584 and the right edge 3784. The lefts must already be set.
  for (Placement* c : {&liste, &bis}) c->r.setWidth(ent(l2 - (h + c->gauche())));
  // The two boxes together span the width of bis, overlapping by 30. For 2400, nom takes 1600 and
  // prenom 830 starting at 1570, which ends at 2400 again.
  nom.r.setWidth(ent(bis.largeur() * 2 / 3.0));
  prenom.r.setWidth(ent(bis.largeur() / 3.0 + 30));
  prenom.r.moveLeft(nom.droite() - 30);
  // Colours.
  for (Placement* c : {&panneau, &labparc, &jemt, &declmt, &pasmt, &labnom}) c->fond = p.couleurpp;
  titre.legende = p.elements[7].tit;
  titre.r.setWidth(panneau.largeur());
  titre.fond = p.couleurpg;
}

// Also runs when the payment panel is hidden: only the colours depend on element 6, the geometry
// then uses the last known size of the panel.
void PlacerPaiement(Disposition& d, const ParamFeuille& p) {
  const Placement& panneau = d[QStringLiteral("Panelpai(0)")];
  const double W6 = panneau.largeur(), H6 = panneau.hauteur();
  if (p.elements[6].montre()) {
    for (const char* nom : {formsoin::kPanneauSolde, formsoin::kPanneauTiersPayant, formsoin::kPartsFeuille, formsoin::kRemplissageActes}) d[QString::fromLatin1(nom)].fond = p.couleurpl;
    for (const char* nom : {formsoin::kTotalFeuille, formsoin::kSoldeAPayer, formsoin::kTotalTiersPayant, "c(19)", "c(7)", formsoin::kDepassement})
      d[QString::fromLatin1(nom)].fond = p.couleurpp;
  }
  const Placement& entete = d[QStringLiteral("Labpres(1)")];
  // Left column.
  Placement& total = d[QStringLiteral("Label6(0)")];
  total.r.setWidth(ent(W6 / 4.2));
  total.r.moveTop(entete.haut());
  total.r.setHeight(entete.hauteur());
  int bas = total.bas();
  // The list is in order from top to bottom: each control goes 30 under the bottom of the previous
  // one, heights included, so moving a name here moves the control on the form.
  for (const char* nom : {formsoin::kTotalFeuille, formsoin::kPanneauTiersPayant, formsoin::kTotalTiersPayant, formsoin::kPanneauSolde, formsoin::kSoldeAPayer, formsoin::kPartsFeuille}) {
    Placement& c = d[QString::fromLatin1(nom)];
    c.r.moveTop(bas + 30);
    c.r.moveLeft(total.gauche());
    c.r.setWidth(total.largeur());
    // The two captions of this narrow column take two lines ("tiers / payant",
    // "solde à / payer"): a text box's height held one.
    if (QLatin1String(nom) == QLatin1String(formsoin::kPanneauTiersPayant) || QLatin1String(nom) == QLatin1String(formsoin::kPanneauSolde))
      c.r.setHeight(std::max(c.hauteur(), 360));
    bas = c.bas();
  }
  Placement& mtpaye = d[N(formsoin::kSoldeAPayer)];
  // Moves the box right by a 24th of the caption's width and narrows it as much, so its right edge
  // stays: 1680 gives 70. The loop above sets left and width afresh on each layout, so the shift
  // does not add up.
  const int retrait = ent(d[N(formsoin::kPanneauSolde)].largeur() / 24.0);
  mtpaye.r.moveLeft(mtpaye.gauche() + retrait);
  mtpaye.r.setWidth(mtpaye.largeur() - retrait);
  Placement& l25 = d[N(formsoin::kPartsFeuille)];
  // The last block is stretched to the bottom of the panel; with 20 or less remaining it keeps its
  // height.
  if (H6 - l25.haut() > 20) l25.r.setHeight(ent(H6 - l25.haut()));
  // The payment box.
  Placement& f8 = d[QStringLiteral("Frame8")];
  f8.r.moveTop(entete.haut());
  f8.r.moveLeft(total.largeur() + 30);
  f8.r.setWidth(ent(W6 - (total.largeur() + 30)));
  f8.r.setHeight(ent(H6 - entete.haut()));
  Placement& labreg = d[N(formsoin::kTitreReglement)];
  labreg.r.setWidth(f8.largeur() - 120);
  const int L = labreg.largeur();
  for (const char* nom : {formsoin::kLegendePayePar, formsoin::kLegendeBanque, formsoin::kLegendePayeur, formsoin::kPayePar, formsoin::kPayeur, formsoin::kBanqueEmettrice})
    d[QString::fromLatin1(nom)].r.setWidth(L);
  Placement& l12 = d[N(formsoin::kLegendeModeReglement)];
  Placement& reglement = d[N(formsoin::kModeReglement)];
  l12.r.setWidth(ent(L * 2 / 3.0));
  reglement.r.setWidth(ent(L * 2 / 3.0));
  Placement& montant = d[N(formsoin::kMontantRegle)];
  Placement& euros = d[N(formsoin::kBasculerEuros)];
  Placement& francs = d[N(formsoin::kBasculerFrancs)];
  Placement& l14 = d[N(formsoin::kLegendeMontant)];
  montant.r.setWidth(L - (euros.largeur() + l14.largeur()));
  const double HF = f8.hauteur();
  // Sets the top of the second control on the bottom of the first, so the caption must have its
  // top before the call.
  auto dessous = [&](const char* haut, const char* nomBas) {
    d[QString::fromLatin1(nomBas)].r.moveTop(d[QString::fromLatin1(haut)].bas());
  };
  Placement& l19 = d[N(formsoin::kLegendePayeur)];
  l19.r.moveTop(total.hauteur() - l19.hauteur());
  dessous(formsoin::kLegendePayeur, formsoin::kPayePar);
  // The rows of the payment box are fractions of its height: for 3450, they start at 1000, 1643,
  // 2300 and 3136.
  d[N(formsoin::kLegendePayePar)].r.moveTop(ent(HF / 3.45));
  dessous(formsoin::kLegendePayePar, formsoin::kPayeur);
  for (const char* nom : {formsoin::kLegendeModeReglement, formsoin::kLegendeDateEncaissement}) d[QString::fromLatin1(nom)].r.moveTop(ent(HF / 2.1));
  dessous(formsoin::kLegendeModeReglement, formsoin::kModeReglement);
  for (const char* nom : {formsoin::kLegendeBanque, formsoin::kLegendeHorsPlace, formsoin::kHorsPlace}) d[QString::fromLatin1(nom)].r.moveTop(ent(HF / 1.5));
  dessous(formsoin::kLegendeBanque, formsoin::kBanqueEmettrice);
  for (const char* nom : {formsoin::kLegendeMontant, formsoin::kComptabiliserLb2035}) d[QString::fromLatin1(nom)].r.moveTop(ent(HF / 1.1));
  for (Placement* c : {&montant, &euros, &francs}) c->r.moveTop(l14.haut() - 80);
  // Across.
  Placement& l13 = d[N(formsoin::kLegendeBanque)];
  Placement& hp = d[N(formsoin::kHorsPlace)];
  Placement& l20 = d[N(formsoin::kLegendeHorsPlace)];
  // Goes from right to left: the check box against the right end of the bank caption, its own
  // caption before it, then the bank caption is cut to what remains. The right end must be read
  // before that cut; the full width L given above makes the steps repeatable on each layout.
  hp.r.moveLeft(l13.droite() - 20 - hp.largeur());
  l20.r.moveLeft(hp.gauche() - l20.largeur());
  // "banque émettrice" up to "HP", not under it.
  l13.r.setWidth(std::max(0, l20.gauche() - l13.gauche()));
  const Placement& banque = d[N(formsoin::kBanqueEmettrice)];
  // Both buttons end at the right edge of the bank box and so lie over the same place.
  euros.r.moveLeft(banque.droite() - euros.largeur());
  francs.r.moveLeft(banque.droite() - francs.largeur());
  Placement& datenc = d[N(formsoin::kDateEncaissement)];
  montrer(datenc, true);
  datenc.r.moveTop(reglement.haut());
  datenc.r.moveLeft(banque.droite() - datenc.largeur());
  // Uses the right edge the list has at two thirds of L; the next statement then changes the
  // list's width so that it ends 60 before the date box.
  d[N(formsoin::kLegendeDateEncaissement)].r.moveLeft(reglement.droite() + 10);
  reglement.r.setWidth(datenc.gauche() - 60 - reglement.gauche());
  labreg.texte = d[QStringLiteral("Formsoin")].fond;
}

// Divides the bar's width between equal buttons with gaps of 60, ends included. For 7065, four
// buttons get (7065 - 300) / 4 = 1691 and five get (7065 - 360) / 5 = 1341.
void PlacerBarreBoutons(Disposition& d, bool brouillon) {
  Placement& barre = d[QStringLiteral("SSPanelbt")];
  barre.r.setWidth(d[QStringLiteral("SSPanelverso")].largeur());
  barre.r.moveLeft(0);
  // "&Brouillon" kept its design place, over "Imprimer feuille": when it is
  // shown the bar holds five buttons side by side.
  const int l = brouillon ? ent((barre.largeur() - 360) / 5.0) : ent((barre.largeur() - 300) / 4.0);
  Placement& c1 = d[N(formsoin::kBoutonImprimerFeuille)];
  Placement& c2 = d[N(formsoin::kBoutonImprimerActes)];
  Placement& sts = d[N(formsoin::kBoutonPartComplementaire)];
  Placement& enr = d[N(formsoin::kBoutonEnregistrer)];
  Placement& rp = d[N(formsoin::kReglementPartiel)];
  for (Placement* b : {&c1, &c2, &sts, &enr, &rp}) b->r.setWidth(l);
  c1.r.moveLeft(60);
  c2.r.moveLeft(c1.droite() + 60);
  // Shares the place of "Imprimer actes", so it does not count among the buttons side by side.
  sts.r.moveLeft(c2.gauche());
  enr.r.moveLeft(c2.droite() + 60);
  rp.r.moveLeft(enr.droite() + 60);
  if (brouillon) {
    Placement& br = d[N(formsoin::kBoutonBrouillon)];
    br.r.setWidth(l);
    br.r.moveLeft(rp.droite() + 60);
  }
}

// Sizes the insured person's side from the height of the acts side, so it runs after that one has
// been set. Panels get their heights first, then are stacked, and the controls inside are placed
// last from those heights.
void PlacerRecto(Disposition& d) {
  auto P = [&](int i) -> Placement& { return d[Indice(formsoin::kPanneaux, i)]; };
  for (int i : {6, 8, 9, 15, 16, 18}) P(i).fond = P(11).fond;
  const Placement& verso = d[QStringLiteral("SSPanelverso")];
  Placement& recto = d[QStringLiteral("SSPanelrecto")];
  recto.r.moveTop(0);
  recto.r.setHeight(verso.hauteur());
  recto.r.moveLeft(ent((verso.largeur() - recto.largeur()) / 2.0 - 30));
  Placement& blanc = d[N(formsoin::kPanneauBlanc)];
  blanc.r.setWidth(verso.largeur() - 60);
  blanc.r.setHeight(recto.hauteur() - 50);
  const double HR = recto.hauteur();
  // With a height of 6000 the headings are 200, panels 10, 11 and 13 are 1429, panel 12 is 531 and
  // panel 14 is 500; with the two gaps of 40 the stack ends at 5998.
  P(10).r.setHeight(ent(HR / 4.2));
  P(11).r.setHeight(P(10).hauteur());
  P(13).r.setHeight(P(10).hauteur());
  P(12).r.setHeight(ent(HR / 11.3));
  P(14).r.setHeight(ent(HR / 12));
  Placement* entetes[] = {&d[QStringLiteral("Label8(0)")], &d[QStringLiteral("Label8(1)")], &d[QStringLiteral("Label8(2)")]};
  for (Placement* e : entetes) e->r.setHeight(ent(HR / 30));
  entetes[0]->r.moveTop(0);
  P(10).r.moveTop(entetes[0]->bas());
  P(11).r.moveTop(P(10).bas() + 40);
  entetes[1]->r.moveTop(P(11).bas());
  P(12).r.moveTop(entetes[1]->bas());
  P(13).r.moveTop(P(12).bas() + 40);
  entetes[2]->r.moveTop(P(13).bas());
  P(14).r.moveTop(entetes[2]->bas());
  // Done after the stacking, so that the headings move down by a tenth of their height without
  // taking the panels with them: 240 moves by 24.
  if (entetes[0]->hauteur() > 200)
    for (Placement* e : entetes) e->r.moveTop(e->haut() + ent(e->hauteur() / 10.0));

  // Tops inside the panels: the panel's height (of SSPanel1(n)) divided by a factor.
  struct Haut {
    const char* nom;
    int panneau;
    double diviseur;
  };
  // Panels 10 and 11 have the same height, so the s rows get the same tops with either number.
  const Haut hauts[] = {{formsoin::kImmatriculation, 10, 22.25},        {formsoin::kCleImmatriculation, 10, 22.25},        {"r(2)", 10, 3.7},
                        {"r(3)", 10, 2.225},        {"r(4)", 10, 1.59},         {formsoin::kCodePostalAssure, 10, 1.236},
                        {formsoin::kVilleAssure, 10, 1.236},        {"s(0)", 11, 7.4},          {"s(1)", 11, 3.17},
                        {"s(2)", 10, 2.02},         {"s(3)", 10, 1.48},         {"s(4)", 10, 1.17},
                        {"SSPanel1(6)", 12, 16.5},  {"SSPanel1(8)", 12, 1.76},  {"SSPanel1(9)", 13, 7.85},
                        {"SSPanel1(15)", 13, 3.81}, {"SSPanel1(16)", 13, 2.22}, {"SSPanel1(18)", 13, 1.43},
                        {formsoin::kRemboursementVirement, 14, 7.75},        {formsoin::kRemboursementAutre, 14, 1.72}};
  for (const Haut& h : hauts) d[QString::fromLatin1(h.nom)].r.moveTop(ent(P(h.panneau).hauteur() / h.diviseur));
  // Labels and boxes placed from another control's top.
  struct Repere {
    const char* nom;
    const char* repere;
    int ecart;
  };
  const Repere reperes[] = {{"Label9(50)", formsoin::kImmatriculation, 120}, {"Label9(51)", "r(2)", 120}, {"Label9(52)", "r(3)", 120},
                            {"Label9(53)", formsoin::kVilleAssure, 120}, {"Label9(0)", "s(0)", 0},    {"Label9(1)", "s(1)", 0},
                            {"Label9(2)", "s(2)", 0},    {"Label9(3)", "s(3)", 0},    {"Label9(4)", "s(4)", 0},
                            {formsoin::kDateCessationActivite, "s(2)", -40},       {formsoin::kAutreCasTexte, "s(4)", -40},       {formsoin::kLegendeVirement, formsoin::kRemboursementVirement, 0},
                            {formsoin::kLegendeAutreRemboursement, formsoin::kRemboursementAutre, 0}};
  // Must come after the loop above, which has just placed the anchors used here. A negative offset
  // raises the control above its anchor.
  for (const Repere& r : reperes)
    d[QString::fromLatin1(r.nom)].r.moveTop(d[QString::fromLatin1(r.repere)].haut() + r.ecart);
}

int MettreEnPage(Disposition& d, const ParamFeuille& p, const EntreesMiseEnPage& e) {
  // 1.
  d.formeCacheeMontree = !e.fenetreModaleOuverte;
  // 2. Line controls.
  const int n = p.nblignesfeuille;
  // Loaded elements start as copies of element 0, as the toolkit loads them.
  for (int i = std::max(1, e.dernierelignechargee + 1); i <= n - 1; ++i)
    for (const QString& tableau : TableauxLigne()) {
      Placement copie = d[tableau + QStringLiteral("(0)")];
      copie.visible.reset();
      copie.legende.reset();
      d.ajouter(tableau + u'(' + QString::number(i) + u')', copie);
    }
  for (int i = std::max(1, n); i <= e.dernierelignechargee; ++i)
    for (const QString& tableau : TableauxLigne()) d.retirer(tableau + u'(' + QString::number(i) + u')');
  const int dernierelignechargee = n - 1;

  // 3. Fixed resets.
  Placement& forme = d[QStringLiteral("Formsoin")];
  montrer(d[N(formsoin::kAccidentTravail)], true);
  montrer(d[N(formsoin::kCadreMaternite)], true);
  d[N(formsoin::kImageEntete)].r.moveTo(0, 200);
  d[N(formsoin::kPanneauPrescription)].r.moveTo(0, 200);
  // The minimum applies before the widths are shared out: 9435 less the 2370 kept on the right
  // leaves 7065 for the acts side.
  if (forme.largeur() < LargeurMinFeuille) forme.r.setWidth(LargeurMinFeuille);
  if (forme.hauteur() < HauteurMinFeuille) forme.r.setHeight(HauteurMinFeuille);
  forme.fond = p.couleurpg;
  for (const char* nom : {formsoin::kIdentificationPraticien, "nomps(0)", "nomps(1)", "nomps(2)"}) d[QString::fromLatin1(nom)].fond = p.couleurpp;
  d[QStringLiteral("Panelpai(0)")].texte = forme.fond;

  Placement& optfds = d[N(formsoin::kOnglets)];
  Placement& verso = d[QStringLiteral("SSPanelverso")];
  if (forme.largeur() > optfds.largeur() - 10) {
    // 4. The frame of the acts side.
    const int W = forme.largeur(), H = forme.hauteur();
    optfds.r.setHeight(H + 30);
    optfds.r.moveLeft(W - 2370);
    verso.r.setHeight(H);
    verso.r.setWidth(W - 2370);
    for (const char* nom : {formsoin::kAfficherAssure, formsoin::kAfficherActes}) d[QString::fromLatin1(nom)].r.moveTo(optfds.gauche(), optfds.hauteur() + 50);
    Placement& barre = d[QStringLiteral("SSPanelbt")];
    barre.r.moveLeft(verso.largeur() - barre.largeur());
    // The bar is placed from the full height, and only then is the acts side shortened by 375. The
    // other order would raise the bar by 375.
    barre.r.moveTop(verso.hauteur() - barre.hauteur());
    verso.r.setHeight(verso.hauteur() - 375);
    for (int u = 0; u < 5; ++u) d[Indice(formsoin::kEntetesActes, u)].fond = p.couleurpl;
    for (int u = 0; u < 3; ++u) d[Indice(formsoin::kEntetesMontants, u)].fond = p.couleurpl;

    // 5. Panels 0 to 5.
    const double WV = verso.largeur(), HV = verso.hauteur();
    const char* titres[] = {formsoin::kTitreEntete, formsoin::kTitrePrescription, formsoin::kTitreArretTravail, nullptr, formsoin::kLegendeBeneficiaire, formsoin::kTitreActes};
    for (int i = 0; i <= 5; ++i) {
      const ElementFeuille& el = p.elements[i];
      Placement& panneau = d[Indice(formsoin::kPanneaux, i)];
      panneau.fond = i == 5 ? Blanc : p.couleurpp;
      // A hidden panel keeps its previous rectangle, and the arrangement of its contents is
      // skipped.
      if (!el.montre()) {
        montrer(panneau, false);
        continue;
      }
      panneau.r = milliemes(el, WV, HV);
      // The text goes to the separate title control instead, except for panel 4, whose own caption
      // is left alone; the title of panel 1 also keeps its text.
      if (i != 4) panneau.legende = QString();
      if (titres[i]) {
        Placement& titre = d[QString::fromLatin1(titres[i])];
        if (i != 1) titre.legende = el.tit;
        titre.r.setWidth(panneau.largeur());
        titre.fond = p.couleurpg;
      }
      montrer(panneau, true);
      if (i == 1) PlacerBlocPrescription(d, p);
      if (i == 4) PlacerNomsBeneficiaire(d, p);
      if (i == 5) PlacerGrilleActes(d, p);
      if (i == 2) {
        Placement& bas = d[N(formsoin::kBasArretTravail)];
        bas.r.setWidth(panneau.largeur());
        bas.fond = p.couleurpp;
        bas.r.setHeight(panneau.hauteur() - bas.haut());
      }
    }
    // 7. Care pathway.
    Placement& parcours = d[N(formsoin::kPanneauParcours)];
    if (p.elements[7].montre()) {
      parcours.r = milliemes(p.elements[7], WV, HV);
      montrer(parcours, true);
      PlacerParcours(d, p);
    } else {
      montrer(parcours, false);
    }
    // 8. Payment.
    Placement& paiement = d[QStringLiteral("Panelpai(0)")];
    if (p.elements[6].montre()) {
      paiement.fond = Blanc;
      paiement.r = milliemes(p.elements[6], WV, HV);
      montrer(paiement, true);
      Placement& titre = d[N(formsoin::kLegendeReglement)];
      titre.legende = p.elements[6].tit;
      titre.r.setWidth(paiement.largeur());
      titre.fond = p.couleurpg;
    } else {
      montrer(paiement, false);
    }
    PlacerPaiement(d, p);
    // 9. Colours.
    Placement& label1 = d[N(formsoin::kTitreFeuille)];
    label1.texte = p.couleurpg;
    label1.legende = p.titregeneral;
    label1.r.setWidth(verso.largeur());
    for (int i = 2; i <= 5; ++i) d[Indice(formsoin::kTextesVerso, i)].fond = p.couleurpp;
    verso.fond = Blanc;
    d[N(formsoin::kImageEntete)].fond = Blanc;
    d[QStringLiteral("Frame8")].fond = p.couleurpl;
    optfds.fond = verso.fond;
    d[QStringLiteral("SSPanelbt")].fond = p.couleurpg;
  }
  // 10, 11.
  PlacerBarreBoutons(d, e.brouillon);
  // Runs whatever the width test above decided, with the size the acts side has by then.
  PlacerRecto(d);
  // 12.
  if (p.elements[7].pan == QLatin1String("1")) d.premierPlan << N(formsoin::kPanneauParcours);
  return dernierelignechargee;
}

}  // namespace velorand::caresheet
