// The act grid's mouse and date boxes, the line buttons with their copy to
// other dates, the caret's blink, and the colleagues' list of the care
// pathway as its setting drives it.
#include "caresheet/copie_lignes.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "common/contexte.h"
#include "common/profil.h"
#include "velorand/utf8_qt.h"

#include <algorithm>

namespace velorand::caresheet {

namespace {

// The only focus colour the caret blinks on (the default of couleurzs).
constexpr qint32 FondClignotant = 0xC0FFFF;

// Clears a flag however the block ends.
struct Retomber {
  // The destructor also runs on an early return or an exception. It sets false rather than the
  // earlier value, so a nested use would drop the flag when the inner block ends.
  bool& drapeau;
  ~Retomber() { drapeau = false; }
};

}  // namespace

void ControleurFormsoin::brancherLignes() {
  // One handler serves the whole button array: the row comes from the index in the control's name,
  // so the name has to keep its "array(index)" form.
  modele_.brancher(N(formsoin::kNumerosLignes), Evenement::Click,
                   [this](const QString& nom) { bta_Click(ModeleFormsoin::Tableau(nom).second); });
  // The date box in entry takes the focus colour.
  modele_.brancher(N(formsoin::kDatesActes), Evenement::GotFocus,
                   [this](const QString& nom) { modele_.definirFond(nom, etat().param.couleurzs); });
  modele_.brancher(N(formsoin::kDatesActes), Evenement::LostFocus,
                   [this](const QString& nom) { modele_.definirFond(nom, etat().param.couleurpp); });
  // A colleague picked in the list, when [options] choixorienteclick is 1.
  modele_.brancher(N(formsoin::kNomOriente), Evenement::Click, [this](const QString&) {
    // The setting is read again at each click, so a change to the ini file applies without
    // connecting the handlers again.
    if (LireEntier(ctx_.fichierinilocal, "options", "choixorienteclick", 1) == 1) choixnomoriente();
  });
}

void ControleurFormsoin::nomoriente_DropDown() {
  // Same setting as the list's click handler: with another value neither the refill here nor the
  // pick there takes place.
  if (LireEntier(ctx_.fichierinilocal, "options", "choixorienteclick", 1) != 1) return;
  const QString texte = modele_.c(N(formsoin::kNomOriente)).texte;
  // An empty box leaves the list as it is; chargelisteoriente would take an empty text as a
  // request for all the colleagues.
  if (!texte.isEmpty()) chargelisteoriente(texte);
}

void ControleurFormsoin::redessinerGrille() {
  EtatFormsoin& e = etat();
  redessinerLignes();
  for (int r = 0; r < e.param.nblignesfeuille; ++r)
    crochets_->AfficherSaisiePresta(r, e.premiereligneaffichee + r, true);
}

// ---------------------------------------------------------------- act boxes

void ControleurFormsoin::cp_MouseDown(int rangee, int bouton) {
  EtatFormsoin& e = etat();
  const QString nom = Indice(formsoin::kCodesActes, rangee);
  // Leaves before the layout lookup and the focus change, which both need an existing box.
  if (!modele_.existe(nom)) return;
  // The press gives the box the focus before its handler runs.
  if (modele_.focus() != nom) modele_.donnerFocus(nom);
  // Done for every button, so a personal act panel left open is hidden before the right button
  // shows the list again.
  if (modele_.existe(N(formsoin::kActesPersonnels))) modele_.montrer(N(formsoin::kActesPersonnels), false);
  // rangee counts from the top of the visible grid, ligne from the start of the sheet: the sheet's
  // data are indexed by ligne, the boxes by rangee.
  const int ligne = e.premiereligneaffichee + rangee;
  if (bouton == boutons::Droit) {
    const Placement& boite = disposition_.at(nom);
    if (listeActes) listeActes->Afficher(e.lignefocus, QPoint(boite.gauche() + 200, boite.haut() + 1000));
    // Bound and recomputed even when the list was cancelled.
    e.affectationsuspendue = false;
    crochets_->AfficherSaisiePresta(rangee, ligne, false);
    // The line is parsed before its acts are bound below; a line without text has nothing to
    // parse, but the binding and the recomputation still run.
    if (!ctx_.feuille.saisiefse.at(ligne).prestasaisie.isEmpty()) crochets_->AnalyserSaisiePresta(rangee, ligne);
    {
      // The flag covers the binding, the pathway list and the reimbursements only. Retomber clears
      // it at the closing brace, so the totals below run with it already down.
      e.alertesccammasquees = true;
      Retomber fin{e.alertesccammasquees};
      crochets_->AffecterLignePrestations(e.lignecourante);
      // The pathway list is refilled before the reimbursements are computed, and only for a
      // practitioner whose specialty takes part in the pathway.
      if (ctx_.cartes.praticien.specialiteparcours) crochets_->RemplirListeParcours(false);
      crochets_->CalculerRemboursements();
    }
    crochets_->CalculerTotauxFeuille();
    crochets_->AfficherMontantsRembourses();
  } else if (bouton == boutons::Milieu) {
    // affectationsuspendue is left untouched here, unlike with the two other buttons.
    if (toucheFonction) toucheFonction(8);
  } else if (bouton == boutons::Gauche) {
    e.affectationsuspendue = false;
    crochets_->AfficherSaisiePresta(rangee, ligne, false);
  }
}

void ControleurFormsoin::Timercurseur_Timer() {
  EtatFormsoin& e = etat();
  // Toggled before the tests, so the blink keeps its phase while the line in entry is scrolled out
  // of view.
  e.clignotementcurseur = !e.clignotementcurseur;
  const int rangee = e.lignefocus - e.premiereligneaffichee;
  if (rangee < 0 || rangee >= e.param.nblignesfeuille) return;
  const QString nom = Indice(formsoin::kCodesActes, rangee);
  if (!modele_.existe(nom) || !modele_.c(nom).visible || modele_.c(nom).fond != FondClignotant) return;
  if (dessinerSaisiePresta) dessinerSaisiePresta(nom, e.clignotementcurseur);
}

// ---------------------------------------------------------------- date boxes

void ControleurFormsoin::datact_KeyUp(int rangee, int touche) {
  EtatFormsoin& e = etat();
  const int n = e.param.nblignesfeuille;
  if (touche == touches::Bas) {
    // Through the act box of the row: it becomes the line in entry.
    modele_.donnerFocus(Indice(formsoin::kCodesActes, rangee));
    if (e.premiereligneaffichee + rangee + 1 > 200) {
      ctx_.dialogues.message(N("Velorand"), N("Vous êtes sur la  201 ème et dernière ligne"));
      return;
    }
    if (rangee >= n - 1) {
      ++e.premiereligneaffichee;
      ++e.lignefocus;
      e.lignecourante = e.lignefocus;
      redessinerGrille();
      return;
    }
    modele_.donnerFocus(Indice(formsoin::kDatesActes, rangee + 1));
  } else if (touche == touches::Haut) {
    if (rangee > 0) {
      modele_.donnerFocus(Indice(formsoin::kDatesActes, rangee - 1));
    } else if (e.premiereligneaffichee > 0) {
      --e.premiereligneaffichee;
      --e.lignefocus;
      e.lignecourante = e.lignefocus;
      redessinerGrille();
    }
  }
}

void ControleurFormsoin::datact_ClicDroit(int rangee) {
  const QString nom = Indice(formsoin::kDatesActes, rangee);
  if (!modele_.existe(nom)) return;
  const Placement& grille = disposition_.at(N("SSPanel1(5)"));
  const Placement& boite = disposition_.at(nom);
  // The box's position is relative to its panel, so both are added before the fixed offsets.
  // Without a calendar the focus still moves to the act box.
  if (afficheCalendrier)
    afficheCalendrier(nom, QPoint(grille.gauche() + boite.gauche() + 1000, grille.haut() + boite.haut() - 2200));
  modele_.donnerFocus(Indice(formsoin::kCodesActes, rangee));
}

bool ControleurFormsoin::EstDateCalendrier(const QString& nom) {
  static const QStringList boites{N(formsoin::kFinArretTravail), N(formsoin::kDatePrescription), N(formsoin::kDateFeuille), N(formsoin::kDateAccident), N(formsoin::kDateMaternite),
                                  N(formsoin::kDatePiece)};
  // Act dates match on the array name, whatever the row; the other boxes must match their full
  // name, index included.
  return ModeleFormsoin::Tableau(nom).first == QLatin1String(formsoin::kDatesActes) || boites.contains(nom);
}

void ControleurFormsoin::BoiteDate_ClicDroit(const QString& nom) {
  const auto [tableau, rangee] = ModeleFormsoin::Tableau(nom);
  if (tableau == QLatin1String(formsoin::kDatesActes)) {
    datact_ClicDroit(rangee);
    return;
  }
  // Past this test nom is one of the six single boxes and has a placement, which the lookups below
  // rely on.
  if (!EstDateCalendrier(nom) || !modele_.existe(nom) || !disposition_.contient(nom)) return;
  // A container missing from the layout gives a default Placement instead of a failed lookup.
  const auto p = [this](const char* n) {
    return disposition_.contient(N(n)) ? disposition_.at(N(n)) : Placement{};
  };
  const Placement& b = disposition_.at(nom);
  // Offsets from the main window's corner, in twips, as each box places its picker.
  QPoint position;
  if (nom == QLatin1String(formsoin::kFinArretTravail)) {
    const Placement panneau = p("SSPanel1(2)");
    position = QPoint(panneau.gauche() + b.gauche() - 5000, panneau.haut() + b.haut() + b.hauteur());
  } else if (nom == QLatin1String(formsoin::kDatePrescription)) {
    position = QPoint(p(formsoin::kPanneauPrescription2).gauche() + p("SSPanel1(1)").gauche() + b.gauche() - 2500, b.haut() + 2000);
  } else {
    const Placement onglets = p(formsoin::kOnglets);
    if (nom == QLatin1String(formsoin::kDateFeuille)) {
      position = QPoint(onglets.gauche() + b.gauche() - 4500, onglets.haut() + b.haut() + 2000);
    } else if (nom == QLatin1String(formsoin::kDateAccident)) {
      const Placement cadre = p(formsoin::kCadreAccident);
      position = QPoint(onglets.gauche() + b.gauche() + cadre.gauche() - 5000,
                        onglets.haut() + b.haut() + cadre.haut() + 1000);
    } else if (nom == QLatin1String(formsoin::kDateMaternite)) {
      const Placement cadre = p(formsoin::kCadreAccident);
      position = QPoint(onglets.gauche() + b.gauche() - cadre.gauche() - 5000, onglets.haut() + b.haut() + cadre.haut());
    } else {
      // Only datepj can reach this branch, the test at the top having kept out every other name.
      const Placement cadre = p(formsoin::kCadreFSE);
      position = QPoint(onglets.gauche() + b.gauche() + cadre.gauche() - 5500,
                        onglets.haut() + b.haut() + cadre.haut() + 1000);
    }
  }
  if (afficheCalendrier) afficheCalendrier(nom, position);
  // The last day picked fills the number of days as leaving the box does.
  if (nom == QLatin1String(formsoin::kFinArretTravail)) t5_LostFocus();
}

// ---------------------------------------------------------------- line buttons

void ControleurFormsoin::toucheVersLigne(int rangee, int numero) {
  // The focus goes first because the function key acts on the line in entry, not on a row passed
  // to it.
  modele_.donnerFocus(Indice(formsoin::kCodesActes, rangee));
  if (toucheFonction) toucheFonction(numero);
}

void ControleurFormsoin::bta_ClicDroit(int rangee) { toucheVersLigne(rangee, 8); }

void ControleurFormsoin::bta_Click(int rangee) {
  EtatFormsoin& e = etat();
  // 1 sends F7, 2 sends F8, 0 copies the line; another value does nothing.
  const int action = ActionBoutonActe(ctx_);
  if (action == 1 || action == 2) {
    toucheVersLigne(rangee, action == 1 ? 7 : 8);
    return;
  }
  if (action != 0) return;
  const int source = e.premiereligneaffichee + rangee;
  // Near the end of the sheet the grid's lower rows can fall past the last line; this keeps the
  // index within saisiefse.
  if (source > DerniereLigne) return;
  // An empty line is refused with its message and nothing is redrawn.
  const bool vide = ctx_.feuille.saisiefse.at(source).prestasaisie.isEmpty();
  const QString dateLigne = modele_.c(Indice(formsoin::kDatesActes, rangee)).texte;
  // CopierLigne is called even for an empty line, since the refusal message comes from it. Without
  // a calendar the dates are emptied, which counts as a cancelled copy.
  const QList<int> copiees = CopierLigne(ctx_, source, [&](DemandeCopie& d) {
    if (calendrierCopie) calendrierCopie(d, dateLigne);
    else d.dates.clear();
  });
  if (vide) return;
  const DemandeCopie& demande = ctx_.feuille.copie;
  const bool coche = std::any_of(demande.lignes.begin(), demande.lignes.end(),
                                 [](const ChoixLigneCopie& c) { return c.coche; });
  // "Rien à recopier!!!" stops before any redraw.
  if (!demande.dates.isEmpty() && !coche) return;
  const int n = e.param.nblignesfeuille;
  // The copies on screen show their dates in their rows.
  for (int k : copiees) {
    const QString boite = Indice(formsoin::kDatesActes, k - e.premiereligneaffichee);
    if (k >= e.premiereligneaffichee && k < e.premiereligneaffichee + n && modele_.existe(boite))
      modele_.definirTexte(boite, ctx_.feuille.saisiefse.at(k).datesaisie);
  }
  // Every row from the top down to the first empty line drawn and parsed again.
  for (int r = 0; r < n; ++r) {
    const int ligne = e.premiereligneaffichee + r;
    // The walk ends at the first gap, so lines typed below an empty one are neither redrawn nor
    // parsed here.
    if (ligne > DerniereLigne || ctx_.feuille.saisiefse.at(ligne).prestasaisie.isEmpty()) break;
    e.affectationsuspendue = false;
    crochets_->AfficherSaisiePresta(r, ligne, false);
    // Cleared again so that the parsing starts with the flag down, whatever the drawing did to it.
    e.affectationsuspendue = false;
    crochets_->AnalyserSaisiePresta(r, ligne);
  }
  // Reimbursements come before the totals, the same order as after the right click on an act box.
  crochets_->CalculerRemboursements();
  crochets_->CalculerTotauxFeuille();
}

}  // namespace velorand::caresheet
