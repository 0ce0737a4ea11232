#pragma once
// The controller of Formsoin: every handler of the form, on the model
// (modele_formsoin.h) and the sheet state (ctx.feuille), its geometry from the
// layout (disposition_feuille.h). The window calls these on the user's
// actions; tests call them directly.

#include "caresheet/feuille_soins.h"
#include "caresheet/formsoin/crochets_formsoin.h"
#include "caresheet/formsoin/disposition_feuille.h"
#include "sheet/etat_formsoin.h"
#include "caresheet/formsoin/formsoin_facture.h"
#include "caresheet/formsoin/formulaire_cartes_formsoin.h"
#include "caresheet/formsoin/formulaire_droits_formsoin.h"
#include "caresheet/formsoin/mode_degrade.h"
#include "caresheet/formsoin/modele_formsoin.h"
#include "caresheet/formsoin/options_feuille.h"
#include "caresheet/formsoin/saisie_rpps.h"
#include "caresheet/liste_actes.h"
#include "caresheet/reglements/lignes_paiements.h"
#include "caresheet/reglements/saisie_reglement.h"

#include <QDate>
#include <QPoint>
#include <QSize>

#include <functional>
#include <memory>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::caresheet {

// Key codes of the act boxes' KeyDown.
namespace touches {
constexpr int Haut = 38;
constexpr int Bas = 40;
// The numeric keypad's minus (its key-down tells it from the digit row's).
constexpr int MoinsPave = 109;
constexpr int Entree = 13;
constexpr int RetourArriere = 8;
}  // namespace touches

// Mouse buttons of MouseDown.
namespace boutons {
constexpr int Gauche = 1;
constexpr int Droit = 2;
constexpr int Milieu = 4;
}  // namespace boutons

class ControleurFormsoin {
 public:
  // crochets: the other parts' services; null gives the wired ones (CrochetsFormsoinFeuille).
  ControleurFormsoin(ContexteApplication& ctx, ModeleFormsoin& modele, std::unique_ptr<CrochetsFormsoin> crochets = {});

  ModeleFormsoin& modele() { return modele_; }
  ContexteApplication& contexte() { return ctx_; }
  EtatFormsoin& etat();
  const Disposition& disposition() const { return disposition_; }
  CrochetsFormsoin& crochets() { return *crochets_; }
  // The form as the invoice check and the save read and change it.
  FormsoinFacture& facturation() { return facturation_; }
  // The reimbursements and the totals computed again (after a change made
  // outside the form, e.g. the beneficiary's confirmation).
  void RecalculerFeuille();

  // ChargerParamFeuille: the layout settings for the current practitioner situation.
  void ChargerParamFeuille();

  // The form's own events. Load gives the form its first size (largeurfeuille
  // x hauteurfeuille); Resize takes the inner size in twips.
  void Load();
  void Resize(QSize twips);
  void GotFocus();
  void LostFocus();
  bool QueryUnload() { return true; }
  void Unload();
  void btverso_Click() { BasculerPanneauActes(); }
  void btrecto_Click() { BasculerPanneauAssure(); }

  // The layout: places everything for the form's size and the settings.
  void ConstruireFeuilleSoins();
  QSize tailleForme() const;

  // The act grid.
  void TraiterToucheLigneActes(int rangee, int touche, int maj);
  void cp_KeyPress(int rangee, QChar touche);
  void cp_GotFocus(int rangee);
  void cp_LostFocus(int rangee);
  // The detailed entry opened on the current line (the main window's F8):
  // analyseligneinhibee set; what the entry needs of the sheet.
  SaisieDetailleeFeuille OuvrirSaisieDetaillee();
  // While set the act box's focus loss neither parses nor recomputes its
  // line; that focus loss clears it in every case.
  bool analyseligneinhibee = false;

  // The act grid's mouse, date boxes, line buttons and caret.
  // A mouse button pressed on act box `rangee` (boutons::Gauche, Droit,
  // Milieu): the right one opens the personal act list, then binds the line
  // and recomputes the sheet; the middle one the detailed entry (F8).
  void cp_MouseDown(int rangee, int bouton);
  // Up or Down released in a date box: to the row above or below through
  // the act box, scrolling past the rows shown.
  void datact_KeyUp(int rangee, int touche);
  // Right button on a date box: the small calendar writes the date picked,
  // then the act box of the row takes the focus.
  void datact_ClicDroit(int rangee);
  // The right button on a date box that has the small calendar: the act
  // dates, t(5), saiprescripteur(0), datefds, dateacc, datmat and datepj.
  static bool EstDateCalendrier(const QString& nom);
  void BoiteDate_ClicDroit(const QString& nom);
  // The line button: the line (and the two below it) copied to the dates
  // picked in the calendar, or F7 / F8 as [options] actionboutonacte says;
  // its right button always sends F8.
  void bta_Click(int rangee);
  void bta_ClicDroit(int rangee);
  // A tick of the caret timer Timercurseur.
  void Timercurseur_Timer();
  // The colleagues' list of nomoriente about to drop down.
  void nomoriente_DropDown();
  // The personal act list (the program gives the acts area's); none: no list opens.
  ListeActes* listeActes = nullptr;
  // The copy's calendar, modal over the line's date box text: ticks, options
  // and dates written back, the dates emptied when cancelled. None: cancelled.
  std::function<void(DemandeCopie&, const QString& texteDateLigne)> calendrierCopie;
  // The small calendar (minical) over date box `nom`, at `position` in twips
  // from the main window's top-left corner; the date picked goes into the
  // box through the model. None: nothing is picked.
  std::function<void(const QString& nom, const QPoint& position)> afficheCalendrier;
  // Function key 7 or 8 to the main window, as if typed (its menus open the
  // personal act list and the detailed entry). None: the key goes nowhere.
  std::function<void(int numero)> toucheFonction;
  // Act box `nom` drawn with or without its caret (the blink).
  std::function<void(const QString& nom, bool curseur)> dessinerSaisiePresta;
  // The work-stoppage boxes t(4) "nombre de jours" and t(5) "jusqu'au",
  // which feed facfse.atnbjours and atdatefin: a key typed (the key as the box
  // is to receive it, 0: consumed) and their focus loss.
  int ToucheArretTravail(const QString& nom, int touche);
  void t4_LostFocus();
  void t5_LostFocus();

  // The panels.
  void BasculerPanneauAssure();
  void BasculerPanneauActes();
  void AfficherMalade();
  void AfficherBeneficiaireSoins();
  // The payment panel's lists (nothing without bases). The banks: the form's
  // own refill keeps the table's order; the practitioner's (ChargeListeBanques,
  // at a login or a card reading) sorts them by name and leaves out unnamed ones.
  // Both take the accounting program's banks, with their codes, when linked.
  void ChargerListeBanques() { remplirBanques(false); }
  void ChargeListeBanques() { remplirBanques(true); }
  void ChargerListeModesReglement();

  // Prescriber entry. The name, date and identifier boxes and Check6 show
  // what the sheet holds (AfficherPrescripteur).
  void AfficherPrescripteur();
  void saiprescripteur0_DoubleClick();
  // Right button on Check6 while ticked: the RPPS dialog again.
  void Check6_ClicDroit();
  // At the save: a prescriber typed by hand joins table prescripteur.
  void EnregistrerPrescripteurSaisi();

  // Payment panel and sheet date. A key typed in a box: the key as the box
  // is to receive it (0: consumed). Date boxes step their date; in the bank
  // box Enter adds the typed bank to the list.
  int ToucheBoite(const QString& nom, int touche);
  // regacc, caisseacc, centacc, noacc, cleacc: typed through the digit-row filter.
  static bool BoiteChiffresAccident(const QString& nom);
  void ToucheBasBoite(const QString& nom, int code);
  // The typed bank taken out of the list, after a confirmation.
  void SupprimerBanqueSaisie();
  // At the save: a bank typed by hand joins table banque; the flag is cleared.
  void EnregistrerBanqueSaisie();
  // Shift and the right button on Frame10 unlock or lock the sheet date;
  // Shift and another button on datefds unlock it.
  void Frame10_ClicDroitMaj();
  // The save's check of the sheet date: false, after saying so, when it is
  // not a valid date.
  bool ControlerDateFeuille();

  // The practitioner, the patient and his rights on the form (AfficherDroitsPatient).
  void AfficherDroitsPatient();

  // The care pathway's colleagues: the list of nomoriente from the names
  // starting with `entree` (all for an empty text), and the one picked shown
  // with "autre M.T." ticked.
  void chargelisteoriente(const QString& entree);
  void choixnomoriente();
  // A key pressed in nomoriente: Enter shows the colleague picked; Delete
  // on a typed name deletes that colleague from the table (after asking)
  // with his links to the patients. True when the key then has its normal
  // effect on the box.
  bool nomoriente_KeyDown(int touche);
  // Double click on prenomoriente: the treating doctor recorded for the
  // patient (the current practitioner, or the one named).
  void prenomoriente_DoubleClick();

  // The "Situation" frame's information boxes.
  void AfficherRegimeDestinataire();
  void AfficherDroitsBeneficiaire();

  // Invoice mode "Sans Vitale" (mdfse(1)), "Mode F.S.E" (fsevalid), "FSE sans
  // VITALE" (fsessvitale) and "Forcer cmu" (CMU): their reactions, run when
  // the box or option changes. The first two open "FSE sans VITALE", the
  // last "Choix CMU" then "Tiers payant part complémentaire".
  void mdfseSansVitale_Click();
  void fsevalid_Click();
  void fsessvitale_Click();
  void CMU_Click();
  // The rights windows; none: each of their dialogs counts as cancelled.
  cards::rights::FenetresDroits* fenetresDroits = nullptr;
  // The card boxes the rights read (the card reading's, so that both share
  // one); none: the controller's own.
  cards::FormulaireCartes* formulaireCartes = nullptr;
  // The card reading's re-read of the rights at the sheet's dates, which a
  // card of the oldest layout needs while the save runs; none: no re-read.
  cards::rights::RelectureDroits* relectureDroits = nullptr;
  cards::rights::FormulaireDroits& casesDroits() { return casesDroits_; }
  // The CMU contract "Forcer cmu" took (empty: none); the rights display
  // shows it as the sheet's complementary contract.
  QString numerocontratCMU;

  // The RPPS dialog (formchoisspe), shown modally: true on OK (its entry
  // then passes the checks). None: the entry is cancelled.
  std::function<bool(SaisieRPPS&)> afficherRPPS;

  // The save command (button enregreg, the main menu, the toolbar, the XML
  // import): runs `enregistrement`, given by the invoice area. A failure
  // that reaches here is said in French; the sheet stays on the form.
  void enregreg_Click();
  std::function<void()> enregistrement;
  // RazIdentitePatient: the patient's and insured person's identity boxes
  // and labels emptied (t(2), t(3), r(2) to r(6), r(10) to r(12), nompat,
  // prenompat, nomass, prenomass, Labdnaiss).
  void RazIdentitePatient();
  // choixmodereg over the payment modes of Comboreglement (their captions
  // and item data): the position chosen, -1 when none can be. None: -1.
  std::function<int(const QStringList& libelles, const QList<QVariant>& identifiants)> choixModeReglement;

  // The per-sheet values beside the boxes.
  EtatOptionsFeuille options;

  // The button bar besides the save, and the payment frame.
  // The payment frame as the payment entry reads it (the save checks it
  // with ControlerReglement before it stores anything).
  CadreReglement LireCadreReglement() const;
  // SaisirReglement on the frame: 0 recorded (the box then shows what
  // remains) or nothing to record, -1 refused after its box.
  int SaisirReglement();
  void regpar_Click();    // "Règlement partiel"
  void Command5_Click();  // "&Brouillon"
  void Command1_Click();  // "Imprimer feuille"
  void Command2_Click();  // "Imprimer actes" (hidden): the acts side of the old sheet
  void BtnSTS_Click();    // "Part complémentaire"
  // The other areas behind the bar; none: the command does nothing more.
  std::function<int()> stockerBrouillon;  // StockerBrouillon: -1 stored
  // The draft of patient `identifiant` back on the sheet when drafts are
  // managed and he has one (a patient chosen without card); true: reloaded.
  std::function<bool(qint32 identifiant)> rechargerBrouillonPatient;
  std::function<void(const QString& nom, const QString& prenom)> imprimerFeuilleSoins;  // ImprimerFeuilleSoinsAuto
  std::function<void(const QString& nom, const QString& prenom)> imprimerActes;         // ImprimerFSE
  std::function<void()> appelerSTS;                      // AppelerSTS in assistance mode
  std::function<void()> montantsComplementairesManuels;  // MtCompManuel, modal
  std::function<int()> compterFSE;                       // CompterFSE, message off: nbfse

  // A line of a reloaded draft shown in grid row `rangee`: its act text drawn
  // in the act box, its date written, the text parsed and its acts bound.
  void AfficherLigneBrouillon(int ligne, int rangee);
  // "Enregistrer le rè&glement seul": the payment frame recorded and written
  // with no invoice (number 0), then a new sheet. Nothing stays recorded when
  // the accounting link refuses or the write fails: the rows are committed
  // only after the transfer, and a refused commit takes the transfer back.
  void EnregistrerReglementSeul();
  // TransfertFSELb2035 with mode 1: -1 done. None: nothing to transfer.
  std::function<int()> transfertLb2035Reglement;
  // Takes back what that transfer appended when the payment rows could not
  // be committed after it: empty when done, else what to delete in Lb2035.
  std::function<QString()> annulerTransfertLb2035Reglement;
  // The rows of the sheet's payments as the form gives them (the patient's
  // names, the sheet's date, the practitioner and patient, the currency, the
  // payment lines, the payment modes' codes), for invoice `nofse`.
  PaiementsFSE PaiementsDeLaFeuille(qint32 nofse) const;
  // After a save: no payment recorded, the payment part empty.
  void ViderPartieReglement();

  // The new sheet (InitialiserFeuilleSoins): the working data emptied and
  // every per-sheet control back to its default or to its setting.
  // sansFocus: a stored invoice is being reloaded into the form; the focus
  // does not move and no default act is typed.
  void InitialiserFeuilleSoins(bool sansFocus = false);
  // "Sécurisée" makes a secured FSE with usable card data, or under
  // "Désynchronisé" (signed later) without them: run when card data arrive
  // and at the save.
  void RevaliderModeSecurise();

  // "Mode dégradé" (frmchoixdegrade) shown modally over its entry. None: the
  // dialog counts as closed, that is refused.
  std::function<void(ChoixModeDegrade&)> dialogueDegrade;
  // The degraded-mode coverage of the chosen beneficiary: the dialog, then an
  // accepted answer applied to the card data, the patient row and the form,
  // and the sheet recomputed. Returns options.reponsecouverture: 6 accepted,
  // 2 refused or closed; with no beneficiary nothing opens and the answer
  // stays as it was.
  int ChoisirModeDegrade();
  // The treating-doctor panel from the patient's declaration, through the
  // form's hooks (after frmchoixdegrade and frmchoixssvitale).
  void AfficherMedecinTraitantFormsoin();
  // The work-accident choice (choixat) over the card's work-accident group:
  // 1 or 2 (the card's first or second accident), 4 (another accident);
  // 0 for Annuler or the close box. None: cancelled.
  std::function<int(const QStringList& accidents)> choixAccidentTravail;
  // The end of the program through the main window's closing sequence.
  std::function<void()> quitterProgramme;
  // ORVOSV_SRT_LireVersion: 0 when the CCAM reference can be read, else the
  // SESAM-Vitale code. None: the reference is not checked.
  std::function<int()> lireVersionSRT;
  // One key press of a character to the control that has the focus, pending
  // events run after it (the default act of a new sheet). None: the act box
  // of the focus receives it directly.
  std::function<void(QChar)> envoyerTouche;
  // The main menu's "&Mise en forme FSE" (meffse) enabled or greyed.
  std::function<void(bool)> menuMiseEnForme;

  // Today, as the handlers see it (tests fix it).
  std::function<QDate()> aujourdhui = [] { return QDate::currentDate(); };
  // Told after each layout (the window applies the geometry) and when the
  // form is to be hidden or shown by the layout.
  std::function<void()> miseEnPageFaite;
  std::function<void(bool)> formeVisible;
  // Told when a control is brought to the front.
  std::function<void(const QString&)> premierPlan;

 private:
  void remplirBanques(bool parNom);
  void brancherGestionnaires();
  void terminerLigne(int rangee);
  void redessinerLignes();
  QString dateDuJour() const { return aujourdhui().toString(QStringLiteral("dd/MM/yyyy")); }
  void ramenerDevant(const QString& nom);
  void brancherPanneaux();
  void brancherArretTravail();
  void recalculer();
  void dateSaisie(const QString& nom);
  void ouvrirRPPS();
  void InitialiserReglement();
  void brancherDroits();
  // The sheet unsecured: not a secured FSE.
  void desecuriser();
  bool carteprete() const;
  // "Sécurisée" stands as a secured FSE: card ready, or "Désynchronisé".
  bool secureSansAttente() const;
  bool beneficiaireAvecPin() const;
  // "FSE sans VITALE" accepted (answer 6).
  bool dialogueSansVitale();
  void sansVitaleAcceptee();
  void cocher(const char* nom, bool coche);
  void finCMU();

  // The option reactions (invoice mode, signature, third-party payment,
  // accident, maternity, sheet options).
  void brancherOptions();
  void mdfse_Click(int index);
  void signature140_Click();
  void DRE_Click();
  void dressfse_Click();
  void tpamo_Click();
  void Check7_Click();
  void CASAME_Click();
  void CheckSMG_Click();
  void SMGMT_LostFocus();
  void Check1_Click(int index);
  void accidentTravailCoche();
  void remplirAccidentTravail(int choix);
  void dateacc_Change();
  void cleacc_Change();
  void Command3_Click();
  void mater_Click();
  void datmat_Change();
  void Check4_Click();
  void checkActeExonerant_Click();
  void checkPrevention_Click();
  void Check2_Click();
  void Check5_Click();
  void lieuexec_Click();
  void origpj_Change();
  // Recomputations: the pricing chain, with the care pathway around it.
  void recalculerTout();
  void queueParcours();
  // The lines with acts typed, as the billing walks them.
  int lignesUtilisees() const;
  bool optionChoisie(const char* tableau, int index) const;
  // The box (0, 1, 2 greyed) from a check-box setting, clamped to its range.
  int etatCase(const char* section, const char* cle, int defaut) const;
  void brancherParcours();
  void brancherLignes();
  // Every row shows its line again, after a scroll.
  void redessinerGrille();
  // The act box of the row takes the focus, then the function key goes.
  void toucheVersLigne(int rangee, int numero);
  void caseMedecinTraitant_Click(const QString& nom);
  // One of the treating-doctor boxes is unticking another.
  bool majcasesmt_ = false;
  // Set while a box's handler refills the situation list: the list's own
  // click then leaves the recomputation (and its reset question) to it.
  bool remplissageParcours_ = false;
  // A refused "Forcer cmu" puts the boxes back as they were.
  bool refusCMU_ = false;

  ContexteApplication& ctx_;
  ModeleFormsoin& modele_;
  FormsoinFactureModele facturation_{ctx_, modele_};
  std::unique_ptr<CrochetsFormsoin> crochets_;
  Disposition disposition_;
  FormulaireCartesFormsoin cartesPropres_;
  FormulaireDroitsFormsoin casesDroits_;
  // The sheet as the rights dialogs recompute it: through the hooks.
  std::unique_ptr<cards::FeuilleSoinsCartes> feuilleDroits_;
};

}  // namespace velorand::caresheet
