/*
 * Describes the controls of the care-sheet form as data: name, kind, parent, caption, tooltip,
 * rectangle, visibility and list entries. construire() fills the table from the form's background
 * to its two sides, the button bar and the option tabs, and ControlesFormsoin() keeps the result
 * for later calls. Parents are referred to by name, and rectangles are relative to the parent. The
 * act grid is the part that repeats: ControlesLigne(i) describes one row, and the table holds row
 * 0 only. Several controls share a rectangle on purpose of being shown in turn, so visibility and
 * place have to be changed together.
 */
#include "caresheet/formsoin/controles_formsoin.h"

namespace velorand::caresheet {

namespace {

using G = GenreControle;

// Collects the definitions in the order they are added. construire() adds a parent before its
// children, which lets a reader of the list create the controls in a single pass.
struct Table {
  QList<DefinitionControle> c;
  void add(const QString& nom, G genre, const QString& parent, const QString& legende, QRect r, bool visible = true,
           const QString& bulle = {}, const QStringList& elements = {}) {
    // DefinitionControle is filled by position, with the tooltip before the rectangle, whereas
    // add() takes the tooltip after the visibility flag. A change to the order of its fields must
    // be carried over here and in ControlesLigne, which fills it directly.
    c.append({nom, genre, parent, legende, bulle, r, visible, elements});
  }
};

// The captions hold accented letters, so the literals are decoded as UTF-8 and not as Latin-1.
QString S(const char* s) { return QString::fromUtf8(s); }
// Gives the name of element i of a control array. Literal names such as "SSPanel1(5)" are used as
// parents below and have to match what this yields for the panels.
QString I(const char* t, int i) { return Indice(t, i); }

// Places inside the tab pages: one column of 2250 twips.
constexpr int LP = 2250;

Table construire() {
  using namespace dessin;
  Table t;
  // The form is the root of the tree: it is named as a parent but has no entry of its own in the
  // table.
  const QString F = QStringLiteral("Formsoin");
  // Behind the rest: the headings of the form and the blank panel.
  t.add("Label18x", G::Etiquette, F, S("tiers  payant"), {0, 0, 1000, HauteurEtiquette});
  t.add("Label10x", G::Etiquette, F, S("solde à payer"), {0, 0, 1000, HauteurEtiquette}, true, S("Solde à payer"));
  t.add(formsoin::kPanneauBlanc, G::Panneau, F, {}, {0, 0, 7000, 6000});
  t.add(formsoin::kActesPersonnels, G::Liste, F, {}, {0, 0, 1000, 600}, false);
  // The timer and the two entries after it have nothing to draw, hence the null rectangle.
  t.add(formsoin::kMinuterieCurseur, G::Minuterie, F, {}, {});
  t.add("rtf1", G::Invisible, F, {}, {}, false);
  t.add("CommonDialog1", G::Invisible, F, {}, {}, false);

  // The acts side.
  const QString V = QStringLiteral("SSPanelverso");
  // This panel and SSPanelrecto start at the same corner with the same height of 9000; the acts
  // side starts visible and the assured side hidden.
  t.add(V, G::Panneau, F, {}, {0, 0, 7600, 9000});
  t.add(formsoin::kTitreFeuille, G::Etiquette, V, S("feuille de soins médecin"), {0, 0, 7600, HauteurTitre});
  // The numbers are not in sequence because both sides share one panel array: 0 to 5 and 7 are
  // created here, 6 and 8 to 18 on the assured side. A new panel needs a number that neither side
  // uses.
  auto panneau = [&](int i, QRect r, const QString& legende = {}) { t.add(I(formsoin::kPanneaux, i), G::Panneau, V, legende, r); };
  panneau(0, {0, 240, 3700, 1400});
  t.add(formsoin::kTitreEntete, G::Etiquette, "SSPanel1(0)", {}, {0, 0, 3700, HauteurTitre});
  t.add(formsoin::kImageEntete, G::Image, "SSPanel1(0)", {}, {0, 200, 3700, 1200});
  // The four header lines are children of the image, not of the panel, and stand 260 apart: tops
  // 60, 320, 580 and 840 within its height of 1200.
  for (int i = 0; i < 4; ++i) t.add(I(formsoin::kEntetePraticien, i), G::Etiquette, formsoin::kImageEntete, {}, {60, 60 + 260 * i, 3500, HauteurEtiquette});
  panneau(1, {3800, 240, 3700, 1400});
  t.add(formsoin::kTitrePrescription, G::Etiquette, "SSPanel1(1)", {}, {0, 0, 3700, HauteurTitre});
  t.add(formsoin::kPanneauPrescription, G::Panneau, "SSPanel1(1)", {}, {0, 200, 3700, 1200});
  t.add("Labprescripteur(0)", G::Etiquette, formsoin::kPanneauPrescription, S("traitement prescrit le"), {60, 40, 1500, HauteurEtiquette});
  t.add(formsoin::kDatePrescription, G::Texte, formsoin::kPanneauPrescription, {}, {1600, 20, 1200, HauteurTexte}, true,
        S("Double-click pour date du jour, + pour ajouter 1 jour, - pour enlever un jour"));
  t.add("Labprescripteur(1)", G::Etiquette, formsoin::kPanneauPrescription, S("par"), {60, 380, 300, HauteurEtiquette});
  // The text box and the prescriber list have the same left, top and width, so one cannot be moved
  // without the other.
  t.add(formsoin::kNomPrescripteur, G::Texte, formsoin::kPanneauPrescription, {}, {400, 340, 2400, HauteurTexte});
  t.add(formsoin::kListePrescripteurs, G::Combo, formsoin::kPanneauPrescription, {}, {400, 340, 2400, HauteurCombo});
  t.add("Labprescripteur(2)", G::Etiquette, formsoin::kPanneauPrescription, S("identification prescripteur"), {60, 720, 1600, HauteurEtiquette});
  t.add(formsoin::kIdentifiantPrescripteur, G::Texte, formsoin::kPanneauPrescription, {}, {1700, 700, 900, HauteurTexte});
  t.add(formsoin::kPrescripteurSalarieBenevole, G::Case, formsoin::kPanneauPrescription, S("RPPS/salarié/ bénévole"), {2620, 700, 1000, HauteurCase});
  t.add("t(1)", G::Texte, formsoin::kPanneauPrescription, {}, {60, 1000, 1000, HauteurTexte}, false);
  t.add(formsoin::kPanneauPrescription2, G::Panneau, formsoin::kPanneauPrescription, {}, {0, 0, 3700, 1020});
  panneau(2, {0, 1700, 3700, 700}, S("ARRÊT DE TRAVAIL"));
  t.add(formsoin::kTitreArretTravail, G::Etiquette, "SSPanel1(2)", {}, {0, 0, 3700, HauteurTitre});
  t.add(formsoin::kBasArretTravail, G::Etiquette, "SSPanel1(2)", {}, {0, 260, 3700, 440});
  t.add("Label3", G::Etiquette, "SSPanel1(2)", S("nombre de jours"), {60, 320, 1000, HauteurEtiquette});
  t.add(formsoin::kJoursArretTravail, G::Texte, "SSPanel1(2)", {}, {1080, 300, 500, HauteurTexte}, true, S("Nombre de jours d'arret de travail"));
  t.add("Label4", G::Etiquette, "SSPanel1(2)", S("jusqu'au"), {1650, 320, 550, HauteurEtiquette});
  t.add(formsoin::kFinArretTravail, G::Texte, "SSPanel1(2)", {}, {2220, 300, 1000, HauteurTexte}, true, S("Entrez + ou - pour changer la date"));
  t.add("Label5", G::Etiquette, "SSPanel1(2)", S("inclus"), {3240, 320, 400, HauteurEtiquette});
  panneau(3, {3800, 1700, 3700, 700}, S("RADIATIONS IONISANTES"));
  t.add("Label2", G::Etiquette, "SSPanel1(3)",
        S("NUMÉRO D'AGRÉMENT de l'appareil   ou de l'installation effectivement utilisé N°"), {60, 60, 2400, 560});
  t.add(formsoin::kAgrementRadiologie, G::Combo, "SSPanel1(3)", {}, {2500, 200, 1100, HauteurCombo});
  // This panel has no children: the long-term illness line is its own caption.
  panneau(7, {0, 2450, 7500, 300},
          S("SOINS RELATIFS AU TRAITEMENT DE L'AFFECTION DE LONGUE DURÉE RECONNUE (liste ou hors liste)"));
  panneau(4, {0, 2800, 7500, 600});
  t.add(formsoin::kLegendeBeneficiaire, G::Etiquette, "SSPanel1(4)", S("Bénéficiaire des soins"), {0, 0, 7500, HauteurTitre});
  t.add(formsoin::kLegendeNomPrenom, G::Etiquette, "SSPanel1(4)", S("   nom-prénom"), {0, HauteurTitre, 7500, 360});
  t.add(formsoin::kNomBeneficiaire, G::Texte, "SSPanel1(4)", {}, {2500, 270, 2400, HauteurTexte});
  t.add(formsoin::kPrenomBeneficiaire, G::Texte, "SSPanel1(4)", {}, {5000, 270, 2400, HauteurTexte});
  panneau(5, {0, 3450, 5000, 4000});
  t.add(formsoin::kTitreActes, G::Etiquette, "SSPanel1(5)", S("PRESTATION DES ACTES"), {0, 0, 5000, HauteurTitre});
  // The last three headings start without text; the five strings and the loop bound below go
  // together.
  const char* entetes[] = {"date des actes", "codes des actes", "", "", ""};
  for (int u = 0; u < 5; ++u)
    t.add(I(formsoin::kEntetesActes, u), G::Etiquette, "SSPanel1(5)", S(entetes[u]), {1000 * u, HauteurTitre, 1000, HauteurEntetes});
  t.add(formsoin::kRemplissageActes, G::Etiquette, "SSPanel1(5)", {}, {0, 1000, 5000, 300});
  // Only row 0 is part of the fixed table. A further row comes from calling ControlesLigne with
  // its index, so a change to the row's layout belongs there and not here.
  for (const DefinitionControle& d : ControlesLigne(0)) t.c.append(d);

  // Care pathway and payment.
  const QString P = N(formsoin::kPanneauParcours);
  // The three attending-doctor boxes share the line at 255, the names stand at 500 and the pathway
  // combo at 820, below the 255 or so that the title takes up.
  t.add(P, G::Panneau, V, {}, {5100, 3450, 3484, 1145});
  t.add(formsoin::kTitreParcours, G::Etiquette, P, {}, {0, 0, 3484, HauteurTitre});
  t.add(formsoin::kJeSuisMedecinTraitant, G::Case, P, S("je suis le méd. traitant"), {15, 255, 2450, HauteurCase}, true,
        S("Cochez cette case si vous êtes le médecin traitant du patient"));
  t.add(formsoin::kAutreMedecinTraitant, G::Case, P, S("autre M.T."), {1565, 255, 1300, HauteurCase}, true,
        S("Cochez cette case si le patient a signé une convention de médecin traitant avec un autre praticien"));
  t.add(formsoin::kAucunMedecinTraitant, G::Case, P, S("aucun"), {2615, 255, 950, HauteurCase}, true,
        S("Cochez cette case si le patient n'a pas de médecin traitant"));
  t.add(formsoin::kLegendeNomMedecin, G::Etiquette, P, S("nom médecin"), {15, 570, 900, HauteurEtiquette});
  t.add(formsoin::kNomOriente, G::Combo, P, {}, {945, 500, 1700, HauteurCombo}, true,
        S("Indiquez ici le NOM du médecin traitant (ou saisissez les premières lettres du nom et ouvrez la liste)"));
  t.add(formsoin::kPrenomOriente, G::Texte, P, {}, {2615, 500, 850, HauteurTexte}, true,
        S("Indiquez ici le PRENOM du médecin traitant"));
  // Starts hidden over the two name controls: same left and top as the combo, and 2500 wide, so it
  // runs from 945 to 3445 and covers the first-name box, which starts at 2615.
  t.add(formsoin::kNomOrienteBis, G::Texte, P, {}, {945, 500, 2500, HauteurTexte}, false);
  t.add(formsoin::kLegendeParcours, G::Etiquette, P, S("parcours"), {15, 890, 900, HauteurEtiquette});
  t.add(formsoin::kSituationParcours, G::Combo, P, {}, {945, 820, 2500, HauteurCombo});

  const QString PP = QStringLiteral("Panelpai(0)");
  t.add(PP, G::Panneau, V, S("PAIEMENT DES ACTES"), {5100, 4700, 2400, 2800});
  t.add(formsoin::kLegendeReglement, G::Etiquette, PP, S("reglement"), {0, 0, 2400, HauteurTitre});
  const char* colonnes[] = {"montant total", "   Dép.    (MOTIF  - DE)", "I.D.", "Nombre", "Montant", "I.K.",
                            "Frais de déplacement perçus", "    TOTAL             DU           (6+8+10)"};
  // All eight headings get the same rectangle and only the first is visible, so showing another
  // one also means giving it a place.
  for (int i = 0; i < 8; ++i)
    t.add(I(formsoin::kEntetesMontants, i), G::Etiquette, PP, S(colonnes[i]), {0, 300, 600, HauteurEntetes}, i == 0);
  // The caption is the index plus one: Label7(7) to Label7(9) read 8, 9 and 10. They start hidden.
  for (int i = 7; i <= 9; ++i) t.add(I("Label7", i), G::Etiquette, PP, QString::number(i + 1), {0, 0, 200, HauteurEtiquette}, false);
  t.add(formsoin::kTotalFeuille, G::Texte, PP, {}, {0, 700, 600, HauteurTexte});
  t.add(formsoin::kPanneauTiersPayant, G::Panneau, PP, S("tiers  payant"), {0, 1000, 600, HauteurTexte});
  t.add(formsoin::kTotalTiersPayant, G::Etiquette, PP, {}, {0, 1300, 600, HauteurTexte});
  t.add(formsoin::kPanneauSolde, G::Panneau, PP, S("solde à payer"), {0, 1600, 600, HauteurTexte});
  t.add(formsoin::kSoldeAPayer, G::Etiquette, PP, {}, {0, 1900, 600, HauteurTexte});
  t.add(formsoin::kPartsFeuille, G::Etiquette, PP, {}, {0, 2200, 600, HauteurTexte});
  // The indices have a gap between 10 and 19, so code that walks this array cannot count on
  // consecutive elements. These boxes and the excess-fee box start hidden, without a place of
  // their own.
  for (int i : {7, 8, 9, 10, 19, 20, 21, 22}) t.add(I(formsoin::kMontantsFeuille, i), G::Texte, PP, {}, {0, 0, 600, HauteurTexte}, false);
  t.add(formsoin::kDepassement, G::Texte, PP, {}, {0, 0, 600, HauteurTexte}, false);
  const QString F8 = QStringLiteral("Frame8");
  t.add(F8, G::Panneau, PP, {}, {650, 300, 1750, 2500});
  t.add(formsoin::kTitreReglement, G::Etiquette, F8, {}, {60, 0, 1630, HauteurEtiquette});
  t.add(formsoin::kLegendePayeur, G::Etiquette, F8, S("payeur"), {60, 200, 1630, HauteurEtiquette});
  t.add(formsoin::kPayePar, G::Texte, F8, {}, {60, 400, 1630, HauteurTexte});
  t.add(formsoin::kLegendePayePar, G::Etiquette, F8, S("payé par"), {60, 700, 1630, HauteurEtiquette});
  // LireCadreReglement turns the selected position into a code through CodesPayeurs(), so these
  // seven entries must stay in the order of that list. Inserting one in the middle would silently
  // change the payer recorded for the ones after it.
  t.add(formsoin::kPayeur, G::Combo, F8, {}, {60, 900, 1630, HauteurCombo}, true,
        S("Choisissez le type de tiers payant (Règlement patient par défaut)"),
        {S("Paiement patient"), S("Avance patient"), S("Tiers payant AMO (mode manuel)"),
         S("Tiers payant mutuelle (mode manuel)"), S("AMG"), S("Paiement différé"), S("Paiement patient suivant")});
  t.add(formsoin::kLegendeModeReglement, G::Etiquette, F8, S("mode de reglement"), {60, 1200, 1080, HauteurEtiquette});
  t.add(formsoin::kLegendeDateEncaissement, G::Etiquette, F8, S("date enc."), {1150, 1200, 540, HauteurEtiquette});
  // Only the captions are given here. The codes that LireCadreReglement reads for the modes are in
  // the control's `donnees`, which this table has no column for, so they must be set to match
  // these entries.
  t.add(formsoin::kModeReglement, G::Combo, F8, {}, {60, 1400, 1080, HauteurCombo}, true, {},
        {S("Sans règlement"), S("Espèces"), S("Carte bleue"), S("Chèque")});
  t.add(formsoin::kDateEncaissement, G::Texte, F8, {}, {1150, 1400, 540, HauteurTexte});
  t.add(formsoin::kLegendeBanque, G::Etiquette, F8, S("banque émettrice"), {60, 1700, 1630, HauteurEtiquette});
  t.add(formsoin::kLegendeHorsPlace, G::Etiquette, F8, S("HP"), {1300, 1700, 200, HauteurEtiquette});
  t.add(formsoin::kHorsPlace, G::Case3D, F8, {}, {1500, 1700, 200, HauteurEtiquette}, true, S("Hors Place / Sur Place"));
  t.add(formsoin::kBanqueEmettrice, G::Combo, F8, {}, {60, 1900, 1630, HauteurCombo});
  t.add(formsoin::kLegendeMontant, G::Etiquette, F8, S("montant"), {60, 2250, 600, HauteurEtiquette});
  t.add(formsoin::kComptabiliserLb2035, G::Case, F8, {}, {700, 2250, 240, HauteurCase}, true,
        S("Décocher pour ne pas comptabiliser dans Lb2035"));
  t.add(formsoin::kMontantRegle, G::Texte, F8, {}, {700, 2170, 730, HauteurTexte});
  // The euro and franc buttons lie on the same rectangle, beside the amount box that ends at 700 +
  // 730 = 1430.
  t.add(formsoin::kBasculerEuros, G::Bouton3D, F8, S("E"), {1430, 2170, 260, HauteurTexte}, true, S("Cliquer pour basculer en Euros"));
  t.add(formsoin::kBasculerFrancs, G::Bouton3D, F8, S("F"), {1430, 2170, 260, HauteurTexte}, true, S("Cliquer pour basculer en Francs"));

  // The button bar.
  const QString B = QStringLiteral("SSPanelbt");
  // The bar begins at 9000, exactly where the two side panels end; making those taller means
  // moving it down.
  t.add(B, G::Panneau, F, {}, {0, 9000, 7600, 480});
  t.add(formsoin::kBoutonImprimerFeuille, G::Bouton, B, S("Imprimer feuille"), {60, 60, 1700, 360});
  // Shares its rectangle with the complementary-share button on the next line and starts hidden.
  // Showing it requires hiding or moving the other.
  t.add(formsoin::kBoutonImprimerActes, G::Bouton, B, S("Imprimer actes"), {1820, 60, 1700, 360}, false);
  t.add(formsoin::kBoutonPartComplementaire, G::Bouton, B, S("Part complémentaire"), {1820, 60, 1700, 360}, true,
        S("Assistance à la tarification de la part complémentaire"));
  t.add(formsoin::kBoutonEnregistrer, G::Bouton, B, S("En&registrer"), {3580, 60, 1700, 360});
  t.add(formsoin::kReglementPartiel, G::Bouton, B, S("Règlement partiel"), {5340, 60, 1700, 360});
  // Takes the place of "Imprimer feuille" at the left of the bar, so it starts hidden for the same
  // reason as "Imprimer actes".
  t.add(formsoin::kBoutonBrouillon, G::Bouton, B, S("&Brouillon"), {60, 60, 1700, 360}, false);

  // The assured side.
  const QString R = QStringLiteral("SSPanelrecto");
  t.add(R, G::Panneau, F, {}, {0, 0, LargeurRecto, 9000}, false);
  // The width left for the panels of this side once a margin of 60 is taken on the left and on the
  // right.
  const int LR = LargeurRecto - 120;
  const char* titres[] = {"RENSEIGNEMENTS CONCERNANT L'ASSURÉ(E)", "RENSEIGNEMENTS CONCERNANT LE MALADE",
                          "MODE DE REMBOURSEMENT", "RENSEIGNEMENTS CONCERNANT L' ASSURÉ(E)"};
  // The fourth title starts hidden. All four have top 0, unlike the panels they head, so their
  // final height on the form cannot be read from this table.
  for (int i = 0; i < 4; ++i) t.add(I("Label8", i), G::Etiquette, R, S(titres[i]), {60, 0, LR, 300}, i < 3);
  // Unlike the helper of the acts side, this one takes the parent, because panels are nested here:
  // 12 holds 6 and 8, 13 holds 9, 15, 16 and 18, and 16 holds 17.
  auto recto = [&](int i, const QString& parent, QRect r, const QString& legende = {}) {
    t.add(I(formsoin::kPanneaux, i), G::Panneau, parent, legende, r);
  };
  recto(10, R, {60, 300, LR, 2100});
  const char* l10[] = {"NUMÉRO D'IMMATRICULATION", "NOM-PRÉNOM", "ADRESSE", "CP \\ VILLE"};
  // Label9 is a single array spread over the whole side, so its indices must stay unique across
  // panels. These four use 50 to 53; the situation labels below use 0 to 4 and the family-link
  // labels 8 to 11.
  for (int i = 0; i < 4; ++i) t.add(I("Label9", 50 + i), G::Etiquette, "SSPanel1(10)", S(l10[i]), {60, 0, 2200, HauteurEtiquette});
  t.add(formsoin::kImmatriculation, G::Texte, "SSPanel1(10)", {}, {2300, 0, 2600, HauteurTexte});
  t.add(formsoin::kCleImmatriculation, G::Texte, "SSPanel1(10)", {}, {5000, 0, 500, HauteurTexte});
  for (int i = 2; i <= 4; ++i) t.add(I(formsoin::kTextesRecto, i), G::Texte, "SSPanel1(10)", {}, {2300, 0, 6300, HauteurTexte});
  t.add(formsoin::kCodePostalAssure, G::Texte, "SSPanel1(10)", {}, {2300, 0, 1000, HauteurTexte});
  t.add(formsoin::kVilleAssure, G::Texte, "SSPanel1(10)", {}, {3400, 0, 5200, HauteurTexte});
  recto(11, R, {60, 2440, LR, 2100}, S("SITUATION DE L'ASSURÉ(E) A LA DATE DES SOINS"));
  const char* l11[] = {"ACTIVITÉ SALARIÉE ou arrêt de travail", "ACTIVITÉ NON SALARIÉE",
                       "SANS EMPLOI   =>  Date de cessation d'activité :", "PENSIONNÉ(E)", "AUTRE CAS  =>  lequel :"};
  // A box and its label are separate controls with the same index, the box having no caption. Both
  // are created in one pass so that label i keeps describing box i.
  for (int i = 0; i < 5; ++i) {
    t.add(I(formsoin::kCasesRecto, i), G::Case3D, "SSPanel1(11)", {}, {120, 0, 240, HauteurCase});
    t.add(I("Label9", i), G::Etiquette, "SSPanel1(11)", S(l11[i]), {420, 0, 3800, HauteurEtiquette});
  }
  t.add(formsoin::kDateCessationActivite, G::Texte, "SSPanel1(11)", {}, {4300, 0, 2000, HauteurTexte});
  t.add(formsoin::kAutreCasTexte, G::Texte, "SSPanel1(11)", {}, {4300, 0, 4300, HauteurTexte});
  recto(12, R, {60, 4840, LR, 800});
  // Nested panels lose another 60 on each side, hence LR - 120.
  recto(6, "SSPanel1(12)", {60, 0, LR - 120, 320});
  t.add("Label9(59)", G::Etiquette, "SSPanel1(6)", S("S'agit-il d'un accident?"), {60, 40, 2000, HauteurEtiquette});
  t.add(formsoin::kAccidentOui, G::Case3D, "SSPanel1(6)", S("OUI"), {2100, 20, 600, HauteurCase});
  t.add(formsoin::kAccidentNon, G::Case3D, "SSPanel1(6)", S("NON"), {2800, 20, 600, HauteurCase});
  t.add("Label9(62)", G::Etiquette, "SSPanel1(6)", S("Date de cet accident"), {3600, 40, 1500, HauteurEtiquette});
  t.add(formsoin::kDateAccidentRecto, G::Texte, "SSPanel1(6)", {}, {5200, 20, 1200, HauteurTexte});
  recto(8, "SSPanel1(12)", {60, 0, LR - 120, 320});
  t.add("s(7)", G::Case3D, "SSPanel1(8)", {}, {60, 20, 240, HauteurCase});
  t.add("Label9(7)", G::Etiquette, "SSPanel1(8)",
        S("Si le malade est PENSIONNÉ DE GUERRE et si les soins concernent ..."), {360, 40, 6000, HauteurEtiquette});
  recto(13, R, {60, 5680, LR, 2100}, S("SI LE MALADE N'EST PAS L'ASSURÉ(E)"));
  recto(9, "SSPanel1(13)", {60, 0, LR - 120, 320});
  t.add("Label9(16)", G::Etiquette, "SSPanel1(9)", S("NOM"), {60, 40, 800, HauteurEtiquette});
  t.add(formsoin::kNomMalade, G::Texte, "SSPanel1(9)", {}, {900, 20, 5000, HauteurTexte});
  recto(15, "SSPanel1(13)", {60, 0, LR - 120, 320});
  t.add("Label9(65)", G::Etiquette, "SSPanel1(15)", S("Prénom"), {60, 40, 800, HauteurEtiquette});
  t.add(formsoin::kPrenomMalade, G::Texte, "SSPanel1(15)", {}, {900, 20, 2800, HauteurTexte});
  t.add("Label9(17)", G::Etiquette, "SSPanel1(15)", S("Date de naissance"), {3900, 40, 1400, HauteurEtiquette});
  t.add(formsoin::kDateNaissanceMalade, G::Texte, "SSPanel1(15)", {}, {5400, 20, 1200, HauteurTexte});
  recto(16, "SSPanel1(13)", {60, 0, LR - 120, 320});
  recto(17, "SSPanel1(16)", {0, 0, LR - 120, 320});
  t.add("Label9(18)", G::Etiquette, "SSPanel1(17)", S("Lien avec l'assuré(e):"), {60, 40, 1600, HauteurEtiquette});
  const char* liens[] = {"Conjoint", "Enfant", "Autre membre de la famille", "Personne vivant mari- talement avec l'assuré(e)"};
  // The lefts are listed one by one because the captions differ in length: the third link has 2000
  // before the next one, the first only 1200. Each label starts 280 after its box, for example at
  // 1980 for the box at 1700.
  const int gauchesLiens[] = {1700, 2900, 4000, 6000};
  for (int i = 0; i < 4; ++i) {
    // Box and label both use 8 + i, which keeps the pairing by index and stays clear of the
    // situation boxes 0 to 4 and of the literal s(7), s(12) and s(13).
    t.add(I(formsoin::kCasesRecto, 8 + i), G::Case3D, "SSPanel1(17)", {}, {gauchesLiens[i], 20, 240, HauteurCase});
    t.add(I("Label9", 8 + i), G::Etiquette, "SSPanel1(17)", S(liens[i]), {gauchesLiens[i] + 280, 40, 1700, HauteurEtiquette});
  }
  recto(18, "SSPanel1(13)", {60, 0, LR - 120, 320});
  t.add("Label9(23)", G::Etiquette, "SSPanel1(18)",
        S("Exerce-t-il habituellement une activité professionnelle ou est-il titulaire d'une pension?"),
        {60, 40, 6000, HauteurEtiquette});
  t.add("s(12)", G::Case3D, "SSPanel1(18)", S("OUI"), {6200, 20, 600, HauteurCase});
  t.add("s(13)", G::Case3D, "SSPanel1(18)", S("NON"), {7000, 20, 600, HauteurCase});
  recto(14, R, {60, 8100, LR, 750});
  // The two repayment boxes follow the same pattern, an uncaptioned box at 120 and its text at
  // 420, and both pairs have top 0.
  t.add(formsoin::kRemboursementVirement, G::Case3D, "SSPanel1(14)", {}, {120, 0, 240, HauteurCase});
  t.add(formsoin::kLegendeVirement, G::Etiquette, "SSPanel1(14)",
        S("VIREMENT, A UN COMPTE POSTAL, BANCAIRE OU DE CAISSE D'ÉPARGNE"), {420, 0, 6000, HauteurEtiquette});
  t.add(formsoin::kRemboursementAutre, G::Case3D, "SSPanel1(14)", {}, {120, 0, 240, HauteurCase});
  t.add(formsoin::kLegendeAutreRemboursement, G::Etiquette, "SSPanel1(14)", S("Autre mode de paiement"), {420, 0, 6000, HauteurEtiquette});

  // The options, right of the sides.
  const QString O = N(formsoin::kOnglets);
  // These captions serve twice, as entries of the tab control and as captions of the pages, so the
  // two cannot drift apart. The position in the array is the page number used by pg[] below.
  const char* onglets[] = {"Divers", "FDS", "P.S.", "Patient", "Rég.Spéciaux"};
  QStringList pages;
  for (const char* o : onglets) pages << S(o);
  // The tabs start at 7630, leaving 30 after the acts side, which is 7600 wide.
  t.add(O, G::Onglets, F, {}, {7630, 0, LargeurOptfds, 9500}, true, {}, pages);
  QString pg[5];
  for (int i = 0; i < 5; ++i) {
    // A page is named after the tab control and its number, such as optfds:0 for the first. The
    // controls below take their parent from pg[], so moving one to another tab only needs another
    // index.
    pg[i] = QStringLiteral("optfds:") + QString::number(i);
    t.add(pg[i], G::Page, O, S(onglets[i]), {0, 0, LargeurOptfds, 9100});
  }
  // Tab 0 "Divers".
  t.add(formsoin::kSoinsMedicauxGratuits, G::Case, pg[0], S("Soins médicaux gratuits (SMG)"), {60, 60, LP, HauteurCase}, true,
        S("Cocher si les soins sont dans le cadre des soins medicaux gratuits"));
  t.add(formsoin::kLegendeMontantSMG, G::Etiquette, pg[0], S("Montant  prise   en charge"), {60, 360, 1300, HauteurEtiquette});
  t.add(formsoin::kMontantPriseEnChargeSMG, G::Texte, pg[0], {}, {1400, 340, 850, HauteurTexte});
  t.add(formsoin::kCarnetMedical, G::Case, pg[0], S("Carnet médical présenté"), {60, 700, LP, HauteurCase}, true,
        S("Cocher si le carnet médical a été présenté"));
  t.add(formsoin::kAvanceFrais, G::Case, pg[0], S("Avance de frais"), {60, 980, LP, HauteurCase}, true,
        S("Cocher si vous forcez la décision d'avancer les frais"));
  t.add(formsoin::kEnRapportALD, G::Case, pg[0], S("Concerne l'ALD"), {60, 1260, LP, HauteurCase}, true,
        S("Cocher si les soins sont en rapport avec l'ALD"));
  t.add(formsoin::kActeNouveauNe, G::Case, pg[0], S("Acte nouveau-né"), {60, 1540, LP, HauteurCase}, true,
        S("Acte en série prescrit dans les 30 premiers jours de la vie du nouveau-né"));
  // Accident: one caption a row, the card button beside the fund's boxes (a desktop's font is wider than 8 points).
  t.add(formsoin::kCadreAccident, G::Cadre, pg[0], S("Accident"), {30, 1840, LP, 2560});
  // Inside the frame the usable width is 2130, that is LP less 60 on each side, so controls end at
  // 2190.
  t.add(formsoin::kAccident, G::Case, formsoin::kCadreAccident, S("Accident"), {60, 240, 2130, HauteurCase}, true,
        S("Cocher s'il s'agit d'un accident de droit commun causé par un tiers"));
  t.add(formsoin::kAccidentTravail, G::Case, formsoin::kCadreAccident, S("Accident Travail"), {60, 500, 2130, HauteurCase}, true,
        S("Cocher s'il s'agit d'un accident du travail (feuillet AT obligatoire)"));
  t.add(formsoin::kPremiersSoins, G::Case, formsoin::kCadreAccident, S("Premiers soins"), {60, 760, 2130, HauteurCase});
  // The button fills what the three fund boxes leave on their line: they run from 60 to 480, 510
  // to 990 and 1020 to 1530, and the button from 1560 to 2190. Widening a box means taking the
  // space from another.
  t.add(formsoin::kCaisseATDeLaCarte, G::Bouton, formsoin::kCadreAccident, S("Carte"), {1560, 1300, 630, 300}, true,
        S("Cliquez pour choisir l'organisme inscrit sur la carte du patient"));
  t.add(formsoin::kLegendeCaisseAT, G::Etiquette, formsoin::kCadreAccident, S("Caisse feuillet AT"), {60, 1100, 2100, HauteurEtiquette});
  t.add(formsoin::kRegimeAccident, G::Texte, formsoin::kCadreAccident, {}, {60, 1310, 420, HauteurTexte});
  t.add(formsoin::kCaisseAccident, G::Texte, formsoin::kCadreAccident, {}, {510, 1310, 480, HauteurTexte});
  t.add(formsoin::kCentreAccident, G::Texte, formsoin::kCadreAccident, {}, {1020, 1310, 510, HauteurTexte});
  t.add(formsoin::kLegendeDateAccident, G::Etiquette, formsoin::kCadreAccident, S("Date accident"), {60, 1680, 1000, HauteurEtiquette});
  t.add(formsoin::kDateAccident, G::Texte, formsoin::kCadreAccident, {}, {1100, 1660, 1100, HauteurTexte}, true,
        S("Saisir la date de l'accident du travail"));
  t.add(formsoin::kLegendeNumeroAccident, G::Etiquette, formsoin::kCadreAccident, S("N° accident"), {60, 2040, 1000, HauteurEtiquette});
  // This line is full as well: the number ends at 1720, the key's label runs from 1740 to 1980 and
  // the key's box from 1990 to 2190.
  t.add(formsoin::kNumeroAccident, G::Texte, formsoin::kCadreAccident, {}, {1080, 2020, 640, HauteurTexte});
  t.add(formsoin::kLegendeCleAccident, G::Etiquette, formsoin::kCadreAccident, S("Clé"), {1740, 2040, 240, HauteurEtiquette});
  t.add(formsoin::kCleAccident, G::Texte, formsoin::kCadreAccident, {}, {1990, 2020, 200, HauteurTexte});
  // Starts 60 below the accident frame, which ends at 1840 + 2560 = 4400; a row added to that
  // frame pushes this one down.
  t.add(formsoin::kCadreMaternite, G::Cadre, pg[0], S("Maternité"), {30, 4460, LP, 1300});
  t.add(formsoin::kMaternite, G::Case, formsoin::kCadreMaternite, S("Maternité"), {60, 240, 1400, HauteurCase});
  t.add(formsoin::kLegendeDateMaternite, G::Etiquette, formsoin::kCadreMaternite, S("Date début grossesse ou accouchement ou adoption"), {60, 520, 2100, 400});
  t.add(formsoin::kDateMaternite, G::Texte, formsoin::kCadreMaternite, {}, {60, 940, 1200, HauteurTexte}, true,
        S("Date début de grossesse si acte pré-natal ou accouchement ou adoption si acte post-natal"));

  // Tab 1 "Facture".
  t.add(formsoin::kPrevention, G::Case, pg[1], S("Action de prévention"), {60, 60, LP, HauteurCase}, false,
        S("Soins en rapport avec une action de prévention"));
  t.add(formsoin::kActeExonerant, G::Case, pg[1], S("En rapport avec un acte exonérant"), {60, 320, LP, HauteurCase}, false,
        S("Soins en rapport avec un acte exonérant hors facture"));
  // The frames of this tab are not added from top to bottom, so the tops have to be compared
  // before one is resized. Signature ends at 1520 and F.S.E. starts at 1560; F.S.E. ends at 2460
  // and the supporting document starts at 2500.
  t.add(formsoin::kCadreSignerFSE, G::Cadre, pg[1], S("Signature"), {30, 620, LP, 900});
  t.add("signerfse", G::Case, formsoin::kCadreSignerFSE, S("Signer FSE"), {60, 240, 1400, HauteurCase}, true, S("Cocher pour signer la FSE"));
  t.add(formsoin::kCadreSignature, G::Cadre, pg[1], S("Mode"), {30, 5400, LP, 700});
  // Two rows: three options side by side in 700 twips each cut their
  // captions, and overlapped, in a desktop's font.
  const char* signatures[] = {"Non signée", "Normal", "Désynchronisé"};
  // Two options a row: 0 stands at (60, 240), 1 at (1140, 240) and 2 at (60, 500), where it has
  // the row to itself and takes the full 2130.
  for (int i = 0; i < 3; ++i)
    t.add(I(formsoin::kModesSignature, i), G::Option, formsoin::kCadreSignature, S(signatures[i]),
          {60 + 1080 * (i % 2), 240 + 260 * (i / 2), i == 2 ? 2130 : 1050, HauteurCase});
  t.add(formsoin::kCadreFSE, G::Cadre, pg[1], S("F.S.E."), {30, 1560, LP, 900});
  t.add(formsoin::kModeFSE, G::Case, formsoin::kCadreFSE, S("Mode F.S.E"), {60, 240, 1400, HauteurCase}, true, S("Décocher pour inhiber le mode FSE"));
  t.add(formsoin::kFseSansVitale, G::Case, formsoin::kCadreFSE, S("FSE sans VITALE"), {60, 520, 1600, HauteurCase});
  // One mode a row: two columns cut the captions of a desktop's font.
  t.add(formsoin::kCadreFacture, G::Cadre, pg[1], S("Facture"), {30, 6200, LP, 2060});
  const char* modes[] = {"Sécurisée", "Sans Vitale", "Dégradée", "Non sécurisée", "TLA", "Sans FSE"};
  // The rows are 250 apart, so the sixth mode stands at 240 + 1250 = 1490 and the two DRE boxes
  // below it at 1760. A seventh mode would need them moved. The index is the element number in the
  // option array, so the order of the captions decides which option means which mode.
  for (int i = 0; i < 6; ++i)
    t.add(I(formsoin::kModesFacture, i), G::Option, formsoin::kCadreFacture, S(modes[i]), {60, 240 + 250 * i, 2130, HauteurCase});
  const QString dre = S("Générer une Demande de Remboursement Electronique pour la part complémentaire");
  // Both DRE boxes start hidden and share one tooltip; they stand side by side, the second from
  // 850 on.
  t.add(formsoin::kDRE, G::Case, formsoin::kCadreFacture, S("Dre"), {60, 1760, 760, HauteurCase}, false, dre);
  t.add(formsoin::kDRESansFSE, G::Case, formsoin::kCadreFacture, S("Dre ss Fse"), {850, 1760, 1340, HauteurCase}, false, dre);
  t.add(formsoin::kCadrePieceJustificative, G::Cadre, pg[1], S("Pièce justificative"), {30, 2500, LP, 1300});
  t.add("Label15(1)", G::Etiquette, formsoin::kCadrePieceJustificative, S("Nature"), {60, 260, 600, HauteurEtiquette});
  t.add(formsoin::kNaturePiece, G::Combo, formsoin::kCadrePieceJustificative, {}, {700, 240, 1500, HauteurCombo}, true, {},
        {S("Aucune"), S("AttCMU,BS"), S("Carte assuré")});
  t.add("Label15(2)", G::Etiquette, formsoin::kCadrePieceJustificative, S("Validité"), {60, 620, 600, HauteurEtiquette});
  t.add(formsoin::kDatePiece, G::Texte, formsoin::kCadrePieceJustificative, QStringLiteral("12/01/2003"), {700, 600, 1200, HauteurTexte});
  t.add("Label15(0)", G::Etiquette, formsoin::kCadrePieceJustificative, S("Origine"), {60, 960, 600, HauteurEtiquette});
  t.add(formsoin::kOriginePiece, G::Texte, formsoin::kCadrePieceJustificative, {}, {700, 940, 1500, HauteurTexte});
  t.add(formsoin::kNumeroLigneActive, G::Etiquette, formsoin::kCadrePieceJustificative, {}, {1950, 620, 250, HauteurEtiquette});
  // Shares its line with the sheet's date: this frame spans 30 to 730 and the date frame 780 to
  // 2280, which is the full width of 2250 from the left edge at 30.
  t.add(formsoin::kCadreSerie, G::Cadre, pg[1], S("Série"), {30, 3850, 700, 550});
  t.add(formsoin::kActesEnSerie, G::Case, formsoin::kCadreSerie, {}, {200, 240, 300, HauteurCase}, true, S("Actes en série"));
  t.add(formsoin::kCadreDateFeuille, G::Cadre, pg[1], S("Date FDS"), {780, 3850, 1500, 550});
  t.add(formsoin::kDateFeuille, G::Texte, formsoin::kCadreDateFeuille, {}, {60, 220, 1380, HauteurTexte}, true,
        S("Date de la feuille de soin Double-click pour date du jour, + pour ajouter 1 jour, - pour enlever un jour"));
  t.add(formsoin::kCadreTiersPayant, G::Cadre, pg[1], S("Tiers payant"), {30, 4450, LP, 900});
  // Keeps a box's name, caption and tooltip on one line, so that reordering the list cannot mix
  // them up.
  struct Tiers { const char* nom; const char* legende; const char* bulle; };
  const Tiers tiers[] = {
      {formsoin::kTiersPayantAMO, "AMO", "Cocher pour pratiquer le tiers payant sur la part Assurance Maladie Obligatoire"},
      {formsoin::kTiersPayantAMC, "Comp./Mut.", "Tiers payant sur la part complémentaire"},
      {formsoin::kTopMutualiste, "TMut", "Top Mutualiste (si accord de la caisse)"},
      {formsoin::kForcerCMU, "Forcer cmu", "Cocher pour pratiquer le tiers payant sur la part complémentaire sur justificatif CMU"},
      {formsoin::kAideMedicaleEtat, "AME", "Cochez ici dans le cas de l'aide médicale d'état de base"},
      {formsoin::kTitreMedecin, "Titre méd.", "Cocher pour pratiquer le tiers payant dans un cadre de titre médecin"}};
  // The boxes fill two columns row by row: number 3 stands at x = 60 + 1100 = 1160 and y = 220 +
  // 220 = 440. Numbers 4 and 5, on the last row, start hidden; that test goes by position, so it
  // has to follow any change in the order of the list.
  for (int i = 0; i < 6; ++i)
    t.add(S(tiers[i].nom), G::Case, formsoin::kCadreTiersPayant, S(tiers[i].legende), {60 + 1100 * (i % 2), 220 + 220 * (i / 2), 1100, 220},
          !(i == 4 || i == 5), S(tiers[i].bulle));
  t.add("Frame5", G::Cadre, pg[1], S("Lieu execution"), {30, 7650, LP, 550});
  t.add(formsoin::kLieuCabinet, G::Option, "Frame5", S("Cabinet"), {60, 240, 1080, HauteurCase}, true,
        S("cliquez si les actes ont été exécutés sur votre lieu d'exercice"));
  t.add(formsoin::kLieuDeplacement, G::Option, "Frame5", S("Déplac."), {1150, 240, 1080, HauteurCase}, true,
        S("cliquez si les actes ont été exécutés en déplacement"));

  // Tab 2: the practitioner.
  const char* cadres[][3] = {{"Frame14", "Convention", "convps"}, {"Frame7", "Zone tarifaire", "ztarif"},
                             {"Frame6", "Zone IK", "zik"},        {"Specialite", "Specialite", "spec"}};
  for (int i = 0; i < 4; ++i) {
    // Frames 550 high, set 600 apart, leave 50 between them. The last one stands at 1860 and ends
    // at 2410, just above the practitioner's names at 2500.
    t.add(S(cadres[i][0]), G::Cadre, pg[2], S(cadres[i][1]), {30, 60 + 600 * i, LP, 550});
    t.add(S(cadres[i][2]), G::Etiquette, S(cadres[i][0]), {}, {60, 240, LP - 120, HauteurEtiquette});
  }
  for (int i = 0; i < 3; ++i) t.add(I(formsoin::kNomsPraticien, i), G::Etiquette, pg[2], {}, {60, 2500 + 260 * i, LP, HauteurEtiquette});
  t.add(formsoin::kIdentificationPraticien, G::Etiquette, pg[2], {}, {60, 3300, LP, HauteurEtiquette});

  // Tab 3: the patient.
  t.add(formsoin::kNomPatient, G::Etiquette, pg[3], {}, {60, 60, LP, HauteurEtiquette});
  t.add(formsoin::kPrenomPatient, G::Etiquette, pg[3], {}, {60, 300, LP, HauteurEtiquette});
  t.add("Label29", G::Etiquette, pg[3], S("Né(e) le"), {60, 540, 700, HauteurEtiquette});
  t.add(formsoin::kDateNaissancePatient, G::Etiquette, pg[3], {}, {800, 540, 1400, HauteurEtiquette});
  t.add("Frame2", G::Cadre, pg[3], S("Situation"), {30, 800, LP, 800});
  // One tooltip for regime, fund and centre, which together identify the patient's fund.
  const QString caisse = S("Cliquez ici pour visualiser les coordonnées de la caisse de ce patient");
  t.add(formsoin::kRegime, G::Etiquette, "Frame2", {}, {60, 240, 400, HauteurEtiquette}, true, caisse);
  t.add(formsoin::kCaisse, G::Etiquette, "Frame2", {}, {500, 240, 500, HauteurEtiquette}, true, caisse);
  t.add(formsoin::kCentre, G::Etiquette, "Frame2", {}, {1050, 240, 600, HauteurEtiquette}, true, caisse);
  t.add(formsoin::kCodeCouverture, G::Etiquette, "Frame2", {}, {60, 500, LP - 120, HauteurEtiquette}, true,
        S("Cliquer pour obtenir les différentes situations du patient et ses périodes de droits"));
  t.add("Frame3", G::Cadre, pg[3], S("Assuré"), {30, 1650, LP, 700});
  t.add(formsoin::kNomAssure, G::Etiquette, "Frame3", {}, {60, 240, LP - 120, HauteurEtiquette});
  t.add(formsoin::kPrenomAssure, G::Etiquette, "Frame3", {}, {60, 460, LP - 120, HauteurEtiquette});
  t.add("Frame13", G::Cadre, pg[3], S("Mutuelle/Complémentaire"), {30, 2400, LP, 1900});
  t.add("Label16", G::Etiquette, "Frame13", S("Numéro adhérent"), {60, 260, 1100, HauteurEtiquette});
  t.add(formsoin::kNumeroAdherent, G::Texte, "Frame13", {}, {1200, 240, 1000, HauteurTexte});
  // Name and starting caption of each indicator. The eight pairs go with the loop bound below, so
  // a pair added here is not created until the bound is raised.
  const char* indicateurs[][2] = {{"forcagesamo", "0000"}, {"forcagescomp", "0000"}, {"indictrt", "00"},
                                  {"modegestion", "G"},     {"topcmu", "TOPCMU"},     {"garanties", ""},
                                  {"idmut", ""},            {"drmutuelle", ""}};
  // Same two-column layout as the third-party boxes: number 7 stands at x = 1160 and y = 600 + 900
  // = 1500, inside the frame's height of 1900.
  for (int i = 0; i < 8; ++i)
    t.add(S(indicateurs[i][0]), G::Etiquette, "Frame13", S(indicateurs[i][1]),
          {60 + 1100 * (i % 2), 600 + 300 * (i / 2), 1050, HauteurEtiquette});
  t.add(formsoin::kConventionReferent, G::Case, pg[3], S("Convention référent"), {60, 4400, LP, HauteurCase});
  t.add(formsoin::kAlsaceMoselle, G::Case, pg[3], S("Alsace-Moselle"), {60, 4700, LP, HauteurCase});
  t.add("Command4", G::Bouton, pg[3], S("..."), {60, 5000, 400, 300}, false);

  // Tab 4: special regimes.
  t.add(formsoin::kMedecinPartenaireMines, G::Case, pg[4], S("Médecin partenaire régime des mines"), {60, 60, LP, 400});
  // Starts hidden on the rectangle of the SNCF prescription box that follows, so the two cannot be
  // shown together without moving one.
  t.add("agreeratpx", G::Case, pg[4], S("Prescription par Médecin agréé  RATP"), {60, 500, LP, 400}, false,
        S("Cocher si la prescription a été délivrée par un médecin RATP"));
  t.add(formsoin::kPrescriptionMedecinSNCF, G::Case, pg[4], S("Prescription par Médecin SNCF"), {60, 500, LP, 400}, true,
        S("Cocher si la prescription a été délivrée par un médecin SNCF"));
  t.add(formsoin::kCentPourCentMedecinSNCF, G::Case, pg[4], S("100% par Médecin SNCF"), {60, 940, LP, 400}, true, S("Cocher si vous êtes médecin SNCF"));
  t.add("Label17", G::Etiquette, pg[4], S("Spécialité prescripteur"), {60, 1400, LP, HauteurEtiquette});
  t.add(formsoin::kSpecialitePrescripteur, G::Combo, pg[4], {}, {60, 1620, LP, HauteurCombo});

  // The side switches, over the options.
  t.add(formsoin::kAfficherActes, G::Bouton, F, S("Afficher actes"), {7630, 9550, LargeurOptfds, 360});
  t.add(formsoin::kAfficherAssure, G::Bouton, F, S("Afficher assuré(e)"), {7630, 9550, LargeurOptfds, 360});
  return t;
}

}  // namespace

// The array names of an act row, in the order in which ControlesLigne creates its controls. A
// column added to one must be added to the other, or code that goes through the row by these names
// would miss it.
const QStringList& TableauxLigne() {
  static const QStringList t{N(formsoin::kDatesActes), N(formsoin::kCodesActes), QStringLiteral("ordo"),
                             QStringLiteral("prescs"), QStringLiteral("sigpres"), N(formsoin::kNumerosLignes)};
  return t;
}

// Describes the six controls of act row i, counted from 0. The index is not checked, and the
// result depends on nothing else, so a row can be described again at any time with the same
// outcome.
QList<DefinitionControle> ControlesLigne(int i) {
  using namespace dessin;
  const QString P = QStringLiteral("SSPanel1(5)");
  // Row 0 starts right under the title and the column headings, and each row after it is one text
  // height plus 5 lower.
  const int y = HauteurTitre + HauteurEntetes + (HauteurTexte + 5) * i;
  QList<DefinitionControle> l;
  l.append({I(formsoin::kDatesActes, i), G::Texte, P, {},
            S("Date des actes médicaux Double-click pour date du jour, + pour ajouter 1 jour, - pour enlever un jour"),
            {300, y, 1000, HauteurTexte}, true, {}});
  // The one cell made as an image and not as a text box: commandes_menu.cpp sets its background
  // and has the AfficherSaisiePresta hook show the act text, where the date is simply set with
  // definirTexte.
  l.append({I(formsoin::kCodesActes, i), G::Image, P, {},
            S("Saisissez les actes médicaux réalisés (Ex. V+12IK) ou click droit de la souris pour avoir une liste des actes"),
            {1000, y, 1000, HauteurTexte}, true, {}});
  l.append({I("ordo", i), G::Texte, P, {}, S("O si délivrance d'une ordonnance"), {2000, y, 1000, HauteurTexte}, true, {}});
  l.append({I("prescs", i), G::Texte, P, {}, S("Prescription : 1=chambre 2=sortie autorisée"), {3000, y, 1000, HauteurTexte},
            true, {}});
  l.append({I("sigpres", i), G::Texte, P, {}, {}, {4000, y, 1000, HauteurTexte}, true, {}});
  // The number shown is the index plus one on at least two digits: 01 for row 0, 10 for row 9.
  // redessinerJusquAuVide formats it the same way, but from the line displayed, so the caption
  // changes once the grid has moved.
  l.append({I(formsoin::kNumerosLignes, i), G::Bouton3D, P, QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), {},
            {0, y, 330, HauteurTexte}, true, {}});
  return l;
}

// The table is built on the first call and shared afterwards. Callers get a constant reference
// that stays valid until the program ends; state that changes while the form is in use does not
// belong in it.
const QList<DefinitionControle>& ControlesFormsoin() {
  static const QList<DefinitionControle> table = construire().c;
  return table;
}

}  // namespace velorand::caresheet
