/*
 * Runs the care-sheet form: it wires box events to handlers, loads the starting state, lays the
 * form out and keeps the act grid in step with the sheet. The grid is a window of nblignesfeuille
 * rows over saisiefse, where row r shows line premiereligneaffichee + r; lignefocus and
 * lignecourante hold the line being typed. When a line is left, its text is analysed, bound to the
 * line and then priced through crochets_, in that order. ChargerParamFeuille has to run before
 * Load for its settings to shape the grid. Two flags guard against re-entry: miseenpageencours for
 * layout and ignorerfocus for focus moves made by code.
 */
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/titre_formsoin.h"
#include "caresheet/utilitaires_feuille.h"

#include <utility>

#include "cards/rights/complementaire_manuel.h"
#include "cards/rights/droits_complementaires.h"
#include "common/conversions.h"
#include "rules/complementaires/contrats.h"
#include "caresheet/formsoin/listes_paiement.h"
#include "data/codes_praticien.h"
#include "common/contexte.h"
#include "common/profil.h"

namespace velorand::caresheet {

namespace {

// For captions with accents, whose bytes are read as UTF-8.
QString L(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// Takes ownership of the hooks. The layout starts from a one-line design, which Load replaces with
// one for the configured number of lines.
ControleurFormsoin::ControleurFormsoin(ContexteApplication& ctx, ModeleFormsoin& modele,
                                       std::unique_ptr<CrochetsFormsoin> crochets)
    : ctx_(ctx),
      modele_(modele),
      crochets_(std::move(crochets)),
      disposition_(Disposition::Dessin(1)),
      cartesPropres_(ctx, modele),
      casesDroits_(ctx, modele) {
  // Has to come before anything below: the callbacks are stored on this object, and brancherDroits
  // dereferences it.
  if (!crochets_) crochets_ = std::make_unique<CrochetsFormsoinFeuille>(ctx_, modele_);
  casesDroits_.parcours = [this] { AfficherMedecinTraitantFormsoin(); };
  // Each act is priced on the coverage of its own date.
  crochets_->sourceDroits = [this] {
    // formulaireCartes is looked up at each call, so a card form attached after construction is
    // used from then on. The callback holds this, so the controller must stay where it was built.
    return cards::rights::SourceDroits{ctx_, ctx_.feuille, formulaireCartes ? *formulaireCartes : cartesPropres_,
                                       relectureDroits};
  };
  crochets_->droitsComplementairesOuverts = [this] {
    cards::rights::SourceDroits source{ctx_, ctx_.feuille, formulaireCartes ? *formulaireCartes : cartesPropres_,
                                       relectureDroits};
    cards::FormulaireCartes& f = formulaireCartes ? *formulaireCartes : cartesPropres_;
    // The rights are asked for at the date of the last act, not today's.
    return cards::rights::DroitsComplementairesOuverts(source, ctx_.cartes.benec, QString(), f.dateDernierActe());
  };
  crochets_->saisieContratManuel = [this] {
    // With no way to open the window, the manual contract is emptied instead of keeping an earlier
    // entry.
    if (!fenetresDroits || !feuilleDroits_) {
      ctx_.complementaires.contratmanuel.clear();
      return;
    }
    cards::rights::FeuilleDroits feuille{formulaireCartes ? *formulaireCartes : cartesPropres_, casesDroits_,
                                  *feuilleDroits_, ctx_.feuille};
    cards::rights::SaisirComplementaireManuel(ctx_, *fenetresDroits, feuille, ctx_.complementaires.contratmanuel);
  };
  // Of the rights display, what the complementary choice needs: the type of
  // the sheet's contract (the full display, with its checks and messages,
  // runs when the beneficiary or the rights change).
  crochets_->afficherDroitsPatient = [this] {
    rules::complementaires::TypeContrat(ctx_, ctx_.complementaires.contratcourant);
  };
  cartesPropres_.recalculer = [this] { RecalculerFeuille(); };
  // Comes last, since wiring needs the hooks and the callbacks above to be in place.
  brancherGestionnaires();
}

// Totals are added up from the reimbursements, so these are computed first. The displayed amounts
// are not refreshed here, unlike in terminerLigne.
void ControleurFormsoin::RecalculerFeuille() {
  crochets_->CalculerRemboursements();
  crochets_->CalculerTotauxFeuille();
}

EtatFormsoin& ControleurFormsoin::etat() { return ctx_.feuille.formsoin; }

// Handlers for the grid are attached to an array's name, and Tableau(nom).second gives the
// element's index, which is the row on screen.
void ControleurFormsoin::brancherGestionnaires() {
  modele_.brancher(N(formsoin::kAfficherActes), Evenement::Click, [this](const QString&) { btverso_Click(); });
  modele_.brancher(N(formsoin::kAfficherAssure), Evenement::Click, [this](const QString&) { btrecto_Click(); });
  modele_.brancher(N(formsoin::kCodesActes), Evenement::GotFocus,
                   [this](const QString& nom) { cp_GotFocus(ModeleFormsoin::Tableau(nom).second); });
  modele_.brancher(N(formsoin::kCodesActes), Evenement::LostFocus,
                   [this](const QString& nom) { cp_LostFocus(ModeleFormsoin::Tableau(nom).second); });
  // The date box of a row writes its line's date: a valid date, or nothing
  // when emptied; a text that is no date stays red and the line keeps its date.
  modele_.brancher(N(formsoin::kDatesActes), Evenement::Change, [this](const QString& nom) {
    dateSaisie(nom);
    const int ligne = etat().premiereligneaffichee + ModeleFormsoin::Tableau(nom).second;
    if (ligne < 0 || ligne > DerniereLigne) return;
    const QString t = modele_.c(nom).texte;
    const bool date = LireDateSaisie(t).isValid();
    if (t.isEmpty() || date) ctx_.feuille.saisiefse[ligne].datesaisie = t;
    // Under the care pathway a new date changes the pathway and the amounts.
    if (date && ctx_.cartes.praticien.specialiteparcours) {
      crochets_->RemplirListeParcours(false);
      crochets_->ControlerParcours();
      crochets_->CalculerRemboursements();
      crochets_->CalculerTotauxFeuille();
      crochets_->AfficherMontantsRembourses();
    }
  });
  brancherPanneaux();
  brancherDroits();
  brancherLignes();
  brancherArretTravail();
}

// Collects the local and general settings and the practitioner's current situation, then hands
// them over with the present parameters as the starting values.
void ControleurFormsoin::ChargerParamFeuille() {
  SourcesParamFeuille s;
  s.iniLocal = ctx_.fichierinilocal;
  const QString general = ctx_.parametres.fichierinigeneral.isEmpty() ? QStringLiteral("velorand.ini")
                                                                      : ctx_.parametres.fichierinigeneral;
  s.iniGeneral = ctx_.espace.profil(general);
  const DonneesCPS& cps = ctx_.cartes.cps;
  // Index 0 is no situation: with three entries, only 1 and 2 are accepted. Otherwise
  // situationCourante is left as SourcesParamFeuille sets it.
  if (cps.situec >= 1 && cps.situec < cps.situcps.size()) {
    s.situationCourante = true;
    const SSVbloc& situation = cps.situcps[cps.situec];
    // Field 13 needs at least 14 fields, so a shorter block leaves the speciality unset.
    if (situation.champ.size() > 13) s.specialiteSituation = DonneesCPS::champ(situation, 13).trimmed();
  }
  // The qualified name is needed: without it the call would find this member, which hides the free
  // function of the same name.
  etat().param = velorand::caresheet::ChargerParamFeuille(s, etat().param);
}

// ---------------------------------------------------------------- the form's life

void ControleurFormsoin::Load() {
  // The steps depend on their order: line elements come before the text, hints and layout that
  // address them, and the payment default is applied only after the sheet is initialised.
  EtatFormsoin& e = etat();
  const QString& ini = ctx_.fichierinilocal;
  ModeleFormsoin& m = modele_;
  // 1. The sheet date is typed only when vlsoin.ini of the Windows folder allows it.
  if (!DateFeuilleLibre(ctx_)) m.activer(N(formsoin::kDateFeuille), false);
  // 2. Line elements 1 to nblignesfeuille - 1.
  const int n = std::max<int>(1, e.param.nblignesfeuille);
  // Element 0 belongs to the form's own design, so loading starts at 1. With 8 lines, elements 1
  // to 7 are added and dernierelignechargee becomes 7; with 1 line, none are.
  for (int i = 1; i < n; ++i)
    for (const DefinitionControle& d : ControlesLigne(i)) m.chargerElement(d);
  disposition_ = Disposition::Dessin(n);
  // Stays raised until the last step, so Resize returns without laying out a half-loaded form.
  e.miseenpageencours = true;
  e.dernierelignechargee = static_cast<qint16>(n - 1);
  // 3.
  m.definirTexte(N(formsoin::kDateFeuille), dateDuJour());
  e.nouveauprescripteur = false;
  crochets_->ChargeListesSpecialites();
  e.formsoincharge = true;
  // 4. The first size: resizes during the load do not lay out.
  disposition_[QStringLiteral("Formsoin")].r = QRect(0, 0, e.param.largeurfeuille, e.param.hauteurfeuille);
  ctx_.feuille.montantdejaregle = Montant();
  // 5.
  m.montrer(N(formsoin::kForcerCMU), ctx_.complementaires.gestioncmuactive != 0);
  // 6.
  InitialiserFeuilleSoins();
  AfficherBeneficiaireSoins();
  AfficherMalade();
  m.definirIndex(N(formsoin::kOnglets), 0);
  // 7.
  crochets_->ViderGroupesFSE();
  // 8.
  const long defaut = LireEntier(ini, "options", "defautreglement", 0);
  // The setting is used as a position in the list. A value outside it, or an empty list, leaves
  // the selection alone; unlike ChargerListeModesReglement, -1 changes nothing here.
  if (defaut >= 0 && defaut < m.c(N(formsoin::kModeReglement)).elements.size())
    m.definirIndex(N(formsoin::kModeReglement), static_cast<int>(defaut));
  // 9.
  m.ajouterElement(N(formsoin::kNaturePiece), QStringLiteral("Carte Vitale"), 4);
  // 10.
  m.montrer(N(formsoin::kTitreMedecin), true);
  m.montrer(N(formsoin::kAideMedicaleEtat), true);
  m.activer(N(formsoin::kNumeroAdherent), false);
  m.montrer(N(formsoin::kTopMutualiste), false);
  // 11. Frame17 where Frame15 was, Frame18 where frame11 was.
  Placement& f15 = disposition_[N(formsoin::kCadreSignerFSE)];
  Placement& f17 = disposition_[N(formsoin::kCadreSignature)];
  // Takes the position and height of the frame it replaces but keeps its own width.
  f17.r = QRect(f15.gauche(), f15.haut(), f17.largeur(), f15.hauteur());
  m.montrer(N(formsoin::kCadreSignerFSE), false);
  const Placement& f11 = disposition_[N(formsoin::kCadreFSE)];
  disposition_[N(formsoin::kCadreFacture)].r.moveTo(f11.gauche(), f11.haut());
  m.montrer(N(formsoin::kCadreFSE), false);
  // Frame18 is taller than frame11 was: the frames under it move down, never under it.
  const int decalage = disposition_[N(formsoin::kCadreFacture)].bas() + 40 - disposition_[N(formsoin::kCadrePieceJustificative)].haut();
  // If the invoice frame ends at 3000 and the supporting-document frame starts at 2900, the shift
  // is 3000 + 40 - 2900 = 140. All four frames move by the same amount, which keeps their spacing;
  // a zero or negative shift moves none.
  if (decalage > 0)
    for (const char* nom : {formsoin::kCadrePieceJustificative, formsoin::kCadreSerie, formsoin::kCadreDateFeuille, formsoin::kCadreTiersPayant})
      disposition_[QString::fromLatin1(nom)].r.translate(0, decalage);
  // 12.
  // Shown by the workstation's setting; enabled for the practitioner
  // (ChargeOptionsPraticien, signature140_Click).
  m.montrer(N(formsoin::kModeTLA), LireEntier(ctx_.fichierinilocal, "general", "TLA", 0) != 0);
  // 13.
  m.montrer(N(formsoin::kPrevention), true);
  m.montrer(N(formsoin::kActeExonerant), true);
  m.definirLegende(QStringLiteral("optfds:0"), QStringLiteral("Divers"));
  for (const char* nom : {formsoin::kDRE, formsoin::kDRESansFSE, formsoin::kSoinsMedicauxGratuits}) m.montrer(QString::fromLatin1(nom), true);
  m.definirLegende(QStringLiteral("optfds:1"), QStringLiteral("Facture"));
  m.definirLegende(QStringLiteral("optfds:2"), QStringLiteral("Prat."));
  // 14.
  m.definirLegende(N(formsoin::kCadreDateFeuille), QStringLiteral("Date facture"));
  for (const char* nom : {formsoin::kNumeroLigneActive, formsoin::kAfficherAssure, formsoin::kAfficherActes}) m.montrer(QString::fromLatin1(nom), false);
  // 15. The line buttons' hint.
  const long action = LireEntier(ini, "options", "actionboutonacte", 0);
  // Stays empty for a setting other than 0, 1 or 2, so the line buttons then have no hint.
  QString bulle;
  if (action == 0) bulle = L("Cliquez sur ce bouton pour recopier les prestations à une autre date");
  else if (action == 1) bulle = L("Cliquez sur ce bouton pour accéder à votre liste d'actes personnels");
  else if (action == 2) bulle = L("Cliquez sur ce bouton pour accéder à la saisie détaillée");
  // Element 0 is included because ConstruireFeuilleSoins copies its hint to lines added later.
  for (int i = 0; i <= e.dernierelignechargee; ++i) m.definirBulle(Indice(formsoin::kNumerosLignes, i), bulle);
  // 16. The caret blink timer ("enabled" is the timer's running state).
  m.activer(N(formsoin::kMinuterieCurseur), LireEntier(ini, "options", "curseurclignotant", 0) == 1);
  // 17.
  e.miseenpageencours = false;
}

// Ignored while a load or a layout is running, which may itself resize the form. The new size is
// stored first because the layout works from disposition_.
void ControleurFormsoin::Resize(QSize twips) {
  if (etat().miseenpageencours) return;
  disposition_[QStringLiteral("Formsoin")].r.setSize(twips);
  ConstruireFeuilleSoins();
}

void ControleurFormsoin::GotFocus() { ctx_.scrutation.rendreALaFeuille(); }

// Vitale polling stops with the focus in all cases, while the practitioner card's polling flag is
// left as it is if the login window is showing.
void ControleurFormsoin::LostFocus() {
  if (!ctx_.scrutation.loginaffiche) ctx_.scrutation.scrutationcps = false;
  ctx_.scrutation.scrutationvitale = false;
}

void ControleurFormsoin::Unload() { etat().formsoincharge = false; }

QSize ControleurFormsoin::tailleForme() const { return disposition_.at(QStringLiteral("Formsoin")).r.size(); }

// ---------------------------------------------------------------- layout

void ControleurFormsoin::ConstruireFeuilleSoins() {
  EtatFormsoin& e = etat();
  ModeleFormsoin& m = modele_;
  e.miseenpageencours = true;
  // Lowers the flag on every way out, an exception included. Left raised, it would make Resize
  // ignore the form's later size changes.
  struct Fin {
    bool& drapeau;
    ~Fin() { drapeau = false; }
  } fin{e.miseenpageencours};
  const ParamFeuille& p = e.param;
  const int n = std::max<int>(1, p.nblignesfeuille);
  // While one of these windows is open, the form is neither hidden nor shown around the layout.
  const bool modale = ctx_.scrutation.loginaffiche || ctx_.scrutation.choixsituationencours ||
                      ctx_.scrutation.choixbeneficiaireencours;
  if (!modale && formeVisible) formeVisible(false);

  EntreesMiseEnPage entrees;
  entrees.dernierelignechargee = e.dernierelignechargee;
  entrees.fenetreModaleOuverte = modale;
  entrees.brouillon = ctx_.parametres.brouillonsactifs == 1;
  // Kept before the layout overwrites it, because the two loops below compare old and new. Going
  // from 8 lines to 10 loads elements 8 and 9; going from 8 to 6 unloads 6 and 7.
  const int ancien = e.dernierelignechargee;
  e.dernierelignechargee = static_cast<qint16>(MettreEnPage(disposition_, p, entrees));
  // 2. The model follows the line elements: new date boxes start empty.
  for (int i = ancien + 1; i < n; ++i) {
    for (const DefinitionControle& d : ControlesLigne(i)) m.chargerElement(d);
    m.definirBulle(Indice(formsoin::kNumerosLignes, i), m.c(Indice(formsoin::kNumerosLignes, 0)).bulle);
  }
  for (int i = n; i <= ancien; ++i)
    for (const QString& t : TableauxLigne()) m.dechargerElement(t + u'(' + QString::number(i) + u')');
  // 3. The grid starts at line 0.
  e.premiereligneaffichee = 0;
  e.lignefocus = 0;
  // What the layout showed, hid and captioned.
  for (const QString& nom : disposition_.noms()) {
    // visible and legende are optional: an unset one means the layout decided nothing, and the
    // model keeps its own state. Placements without a control in the model are skipped.
    const Placement& pl = disposition_.at(nom);
    if (!m.existe(nom)) continue;
    if (pl.visible) m.montrer(nom, *pl.visible);
    if (pl.legende) m.definirLegende(nom, *pl.legende);
  }
  if (m.c(Indice(formsoin::kDatesActes, 0)).texte.isEmpty()) m.definirTexte(Indice(formsoin::kDatesActes, 0), dateDuJour());
  // Copied before the recorded changes are forgotten, then replayed at the end, once the form can
  // be shown again.
  const QStringList devant = disposition_.premierPlan;
  disposition_.oublierChangements();
  if (miseEnPageFaite) miseEnPageFaite();
  // 12.
  if (!modale && formeVisible) formeVisible(true);
  for (const QString& nom : devant) ramenerDevant(nom);
}

void ControleurFormsoin::ramenerDevant(const QString& nom) {
  if (premierPlan) premierPlan(nom);
}

// ---------------------------------------------------------------- act grid

void ControleurFormsoin::terminerLigne(int rangee) {
  // Works on lignecourante, so it must be called before a key handler moves that index. The
  // amounts depend on the binding, and the binding on the analysis, so the calls cannot be
  // reordered.
  const int ligne = etat().lignecourante;
  crochets_->AnalyserSaisiePresta(rangee, ligne);
  crochets_->AffecterLignePrestations(ligne);
  crochets_->CalculerRemboursements();
  crochets_->CalculerTotauxFeuille();
  crochets_->AfficherMontantsRembourses();
}

void ControleurFormsoin::redessinerLignes() {
  EtatFormsoin& e = etat();
  for (int r = 0; r < e.param.nblignesfeuille; ++r) {
    const int ligne = e.premiereligneaffichee + r;
    const lignesaisie& l = ctx_.feuille.saisiefse.at(ligne);
    modele_.definirTexte(Indice(formsoin::kCodesActes, r), l.prestasaisie);
    modele_.definirTexte(Indice(formsoin::kDatesActes, r), l.datesaisie);
    modele_.definirLegende(Indice(formsoin::kNumerosLignes, r), QStringLiteral("%1").arg(ligne + 1, 2, 10, QLatin1Char('0')));
  }
}

// Up and Down finish the typed line and then move by one, sliding the window at its edges; other
// keys go to the hooks. lignecourante and lignefocus follow the move here, not through the focus
// events.
void ControleurFormsoin::TraiterToucheLigneActes(int rangee, int touche, int maj) {
  EtatFormsoin& e = etat();
  auto& lignes = ctx_.feuille.saisiefse;
  const int n = e.param.nblignesfeuille;
  if (e.lignecourante < 0) return;
  int deplacement = 0;
  if (touche == touches::Bas) {
    // Lines count from 0, so index 200 is the 201st and Down stops there, before anything is
    // analysed.
    if (e.lignecourante >= 200) {
      ctx_.dialogues.message(Titre, QStringLiteral("Vous êtes sur la  201 ème et dernière ligne"));
      return;
    }
    // Raised before the focus moves: otherwise cp_LostFocus would analyse and price the line a
    // second time.
    e.ignorerfocus = true;
    terminerLigne(rangee);
    if (rangee >= n - 1) {
      // Scroll down by one line.
      ++e.premiereligneaffichee;
      ++e.lignefocus;
      e.lignecourante = e.lignefocus;
      // Needs the window's new start, which both the redraw and the date box's Change reaction use
      // to find the line.
      redessinerLignes();
      lignesaisie& derniere = lignes.at(e.premiereligneaffichee + n - 1);
      // Dated here because cp_GotFocus, which normally supplies today's date, returns early while
      // ignorerfocus is raised.
      if (derniere.datesaisie.isEmpty()) {
        derniere.datesaisie = dateDuJour();
        modele_.definirTexte(Indice(formsoin::kDatesActes, n - 1), derniere.datesaisie);
      }
      crochets_->AfficherSaisiePresta(n - 1, e.premiereligneaffichee + n - 1, false);
      modele_.donnerFocus(Indice(formsoin::kCodesActes, n - 1));
      // The focus was already on the bottom row, so no GotFocus may come to lower the flag. If it
      // stayed raised, the next real focus change would be skipped.
      e.ignorerfocus = false;
      return;
    }
    lignesaisie& suivante = lignes.at(e.premiereligneaffichee + rangee + 1);
    if (suivante.datesaisie.isEmpty()) {
      suivante.datesaisie = dateDuJour();
      modele_.definirTexte(Indice(formsoin::kDatesActes, rangee + 1), suivante.datesaisie);
    }
    deplacement = 1;
  } else if (touche == touches::Haut) {
    e.ignorerfocus = true;
    if (rangee == 0) {
      // At the very first line there is nowhere to go: the flag is lowered and the line is left
      // unanalysed.
      if (e.premiereligneaffichee == 0) {
        e.ignorerfocus = false;
        return;
      }
      // Finished before the indexes move back, since the line is found through lignecourante.
      terminerLigne(rangee);
      --e.premiereligneaffichee;
      --e.lignefocus;
      e.lignecourante = e.lignefocus;
      redessinerLignes();
      crochets_->AfficherSaisiePresta(0, e.premiereligneaffichee, false);
      modele_.donnerFocus(Indice(formsoin::kCodesActes, 0));
      e.ignorerfocus = false;
      return;
    }
    terminerLigne(rangee);
    deplacement = -1;
  } else {
    crochets_->SaisiePrestaToucheSpeciale(rangee, e.lignefocus, touche, maj);
    return;
  }
  // 4. A move inside the grid; the act box's GotFocus clears ignorerfocus.
  crochets_->AfficherSaisiePresta(rangee + deplacement, e.premiereligneaffichee + rangee + deplacement, false);
  // Updated before the focus is given, because cp_GotFocus returns without setting the line while
  // ignorerfocus is raised.
  e.lignefocus = static_cast<qint16>(e.lignefocus + deplacement);
  e.lignecourante = e.lignefocus;
  modele_.donnerFocus(Indice(formsoin::kCodesActes, rangee + deplacement));
}

// The hook receives both the row on screen and the sheet line it stands for, which differ once the
// grid has scrolled.
void ControleurFormsoin::cp_KeyPress(int rangee, QChar touche) {
  EtatFormsoin& e = etat();
  crochets_->SaisiePrestaTouche(rangee, e.premiereligneaffichee + rangee, touche);
  // No card is taken while acts are typed: it could open the beneficiary
  // choice over this patient's acts.
  ctx_.scrutation.scrutationvitale = false;
}

void ControleurFormsoin::cp_GotFocus(int rangee) {
  EtatFormsoin& e = etat();
  // Nothing is saved while a line is being typed.
  modele_.activer(N(formsoin::kBoutonEnregistrer), false);
  // Raised by the arrow keys, which have already set the line, its date and its display. The flag
  // serves for one arrival and is lowered here.
  if (e.ignorerfocus) {
    e.ignorerfocus = false;
    return;
  }
  e.lignefocus = static_cast<qint16>(e.premiereligneaffichee + rangee);
  e.lignecourante = e.lignefocus;
  crochets_->AfficherSaisiePresta(rangee, e.lignefocus, false);
  // A line clicked into takes today's date, as the arrow keys give it: an
  // undated act would be bound but never priced.
  const QString datact = Indice(formsoin::kDatesActes, rangee);
  if (modele_.existe(datact) && modele_.c(datact).texte.isEmpty()) modele_.definirTexte(datact, dateDuJour());
}

void ControleurFormsoin::cp_LostFocus(int rangee) {
  EtatFormsoin& e = etat();
  // Read and cleared in one step, so it holds back one focus loss only, even when ignorerfocus
  // would have skipped that one anyway.
  const bool inhibee = std::exchange(analyseligneinhibee, false);
  if (!e.ignorerfocus && !inhibee) {
    crochets_->AnalyserSaisiePresta(rangee, e.lignecourante);
    // Checked after the analysis, so a suspension raised during it counts at once. The text is
    // then analysed but neither bound nor priced.
    if (!e.affectationsuspendue) {
      crochets_->AffecterLignePrestations(e.lignecourante);
      // The pathway is checked before pricing, in the same order as when a line's date changes.
      if (ctx_.cartes.praticien.specialiteparcours) crochets_->ControlerParcours();
      crochets_->CalculerRemboursements();
      crochets_->CalculerTotauxFeuille();
      crochets_->AfficherMontantsRembourses();
    }
  }
  // One-shot: the next focus loss binds again.
  e.affectationsuspendue = false;
}

// ---------------------------------------------------------------- panels

void ControleurFormsoin::BasculerPanneauAssure() {
  // The counterpart of BasculerPanneauActes: the buttons trade places, SSPanelrecto replaces
  // SSPanelverso, and rectoaffiche records which one is showing.
  ModeleFormsoin& m = modele_;
  const ParamFeuille& p = etat().param;
  m.montrer(N(formsoin::kAfficherAssure), false);
  m.montrer(N(formsoin::kAfficherActes), true);
  etat().rectoaffiche = true;
  // SSPanelbt is hidden while the panels change and shown again afterwards.
  m.montrer(QStringLiteral("SSPanelbt"), false);
  m.montrer(QStringLiteral("SSPanelrecto"), true);
  m.definirFond(QStringLiteral("SSPanelrecto"), p.couleurpg);
  for (int i = 10; i <= 14; ++i) m.definirFond(Indice(formsoin::kPanneaux, i), p.couleurpp);
  // The two captioned panels write their titles in the form's colour.
  for (int i : {11, 13}) disposition_[Indice(formsoin::kPanneaux, i)].texte = disposition_[QStringLiteral("Formsoin")].fond;
  for (int i : {6, 8, 9, 15, 16, 18}) m.definirFond(Indice(formsoin::kPanneaux, i), p.couleurpp);
  m.montrer(QStringLiteral("SSPanelbt"), true);
  m.montrer(QStringLiteral("SSPanelverso"), false);
  disposition_[N(formsoin::kOnglets)].r.moveTop(0);
  AfficherMalade();
  // With no beneficiary chosen the number and key are emptied, so those of an earlier patient do
  // not remain on screen.
  if (ctx_.cartes.benec < 1) {
    m.definirTexte(N(formsoin::kImmatriculation), QString());
    m.definirTexte(N(formsoin::kCleImmatriculation), QString());
  } else {
    m.definirTexte(N(formsoin::kImmatriculation), ctx_.cartes.vitale.assure.nir);
    m.definirTexte(N(formsoin::kCleImmatriculation), ctx_.cartes.vitale.assure.cle);
  }
  // Raised after the panel is shown, which could otherwise cover the tabs and buttons.
  for (const char* nom : {formsoin::kOnglets, formsoin::kAfficherAssure, formsoin::kAfficherActes}) ramenerDevant(QString::fromLatin1(nom));
  crochets_->AfficherAdresseAssure();
}

// Only swaps what is visible. Unlike the insured's side, it reloads no identity or address, and
// the acts keep what the grid last showed.
void ControleurFormsoin::BasculerPanneauActes() {
  ModeleFormsoin& m = modele_;
  m.montrer(N(formsoin::kAfficherActes), false);
  m.montrer(N(formsoin::kAfficherAssure), true);
  etat().rectoaffiche = false;
  m.montrer(QStringLiteral("SSPanelbt"), false);
  disposition_[QStringLiteral("SSPanelverso")].r.moveTo(0, 0);
  m.montrer(QStringLiteral("SSPanelverso"), true);
  m.montrer(QStringLiteral("SSPanelbt"), true);
  m.montrer(QStringLiteral("SSPanelrecto"), false);
  disposition_[N(formsoin::kOnglets)].r.moveTop(0);
  for (const char* nom : {formsoin::kOnglets, formsoin::kAfficherAssure, formsoin::kAfficherActes}) ramenerDevant(QString::fromLatin1(nom));
}

// The patient's boxes are filled only when either name differs from the insured's; otherwise they
// are emptied. The comparison is exact, so a difference in case or spacing counts as another
// person.
void ControleurFormsoin::AfficherMalade() {
  const IdentitePatient id = crochets_->identitePatient();
  const bool autre = id.prenom != id.prenomassure || id.nom != id.nomassure;
  modele_.definirTexte(N(formsoin::kNomMalade), autre ? id.nom : QString());
  modele_.definirTexte(N(formsoin::kPrenomMalade), autre ? id.prenom : QString());
}

// Always writes the names, even when the patient is the insured, unlike AfficherMalade.
void ControleurFormsoin::AfficherBeneficiaireSoins() {
  const IdentitePatient id = crochets_->identitePatient();
  modele_.definirTexte(N(formsoin::kNomBeneficiaire), id.nom);
  modele_.definirTexte(N(formsoin::kPrenomBeneficiaire), id.prenom);
}

void ControleurFormsoin::remplirBanques(bool parNom) {
  const QString combo = N(formsoin::kBanqueEmettrice);
  modele_.viderListe(combo);
  // Needs both the setting and the service. This list then replaces the database's even if it
  // comes back empty, and its entries carry a code.
  if (LireEntier(ctx_.fichierinilocal, "general", "lienlb2035", 0) == 1 && ctx_.services.feuille.banquesLb2035) {
    for (const BanqueLb2035& b : ctx_.services.feuille.banquesLb2035(ctx_)) modele_.ajouterElement(combo, b.libelle, b.code);
    return;
  }
  if (!ctx_.bases) return;
  // parNom picks the loader, and the entries are added in the order it returns them.
  const QStringList noms = parNom ? data::ChargeListeBanques(*ctx_.bases, ctx_.fichierinilocal) : LireBanques(*ctx_.bases);
  for (const QString& nom : noms) modele_.ajouterElement(combo, nom);
}

// Refills the list from the database, with each entry carrying the mode's ident. With no database
// or no modes it stays empty and no selection is made.
void ControleurFormsoin::ChargerListeModesReglement() {
  const QString combo = N(formsoin::kModeReglement);
  modele_.viderListe(combo);
  if (!ctx_.bases) return;
  const QString& ini = ctx_.fichierinilocal;
  const bool tous = LireEntier(ini, "options", "reglementapresvitale", 0) != 0;
  const QList<ModeReglement> modes = LireModesReglement(*ctx_.bases, tous);
  if (modes.isEmpty()) return;
  for (const ModeReglement& m : modes) modele_.ajouterElement(combo, m.libelle, m.ident);
  const long defaut = LireEntier(ini, "options", "defautreglement", 0);
  // The default is a position, not an ident. With four modes, 0 to 3 select an entry, while -1 and
  // anything out of range, such as 4, leave none selected.
  if (defaut >= -1 && defaut < modes.size()) modele_.definirIndex(combo, static_cast<int>(defaut));
  else modele_.definirIndex(combo, -1);
}

}  // namespace velorand::caresheet
