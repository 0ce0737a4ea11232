#pragma once
// The detailed act entry frmdetailCCAM without its window: loading one entry
// line of the care sheet into work lines, the CCAM grid (adding and resetting
// acts, display and keyboard navigation, storing a row and its line control)
// and the handlers of the grid's rows. The controller works on its own copy
// of the entry line and of its act slots, taken when it opens: nothing of the
// care sheet changes until the entry is stored, and Cancel gives back what the
// entry edits in place (the work copies wald and wlieuexec the pricing reads).

#include "acts/detail/liste_recherche.h"
#include "acts/detail/modele_detail.h"
#include "acts/fenetres_actes.h"
#include "acts/etat_actes.h"
#include "sheet/etat_feuille.h"
#include "caresheet/tarification_feuille.h"

#include <QDate>
#include <QList>
#include <QRect>
#include <QMap>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace velorand::caresheet {
struct LigneDetailNGAP;
}  // namespace velorand::caresheet

namespace velorand {
struct ContexteApplication;
}

namespace velorand::acts {

// What the care sheet gives the detailed entry when it opens it.
struct OuvertureDetail {
  qint16 ligne = 0;               // the sheet's current entry line (lignecourante)
  caresheet::CasesFormulaire cases;          // the sheet's boxes the pricing reads (CASAME among them)
  bool concerneALD = false;       // the sheet's Check2 "Concerne l'ALD"
  bool gestionExecutant = false;  // gestionExecutantdetail
  bool gestionCCAM = true;        // gestionCCAMdetail
  bool gestionNGAP = true;        // gestionNGAPdetail
  // CodeALDBenef of the chosen beneficiary at the date; unset: no beneficiary.
  std::function<QString(const QDate&)> codeALD;
  // What OK asks of the care sheet once the entry is stored: the care
  // pathway's list and check (when specialiteparcours), the recompute and
  // display of the sheet, the focus to its save button. Unset: nothing.
  std::function<void()> parcours, recalculer, focaliserEnregistrement;
  // "&Lire CPS": LectureCPSExecutant with the card windows. Unset: no card read.
  std::function<void()> lireCPSExecutant;
  // OK and Cancel clear the sheet's analyseligneinhibee. Unset: nothing.
  std::function<void()> finAnalyseInhibee;
  // The sheet's prescription date box ("traitement prescrit le") as typed.
  QString datePrescription;
};

// What the detailed entry opens that other windows provide.
class FenetresDetail {
 public:
  virtual ~FenetresDetail() = default;
  // The CCAM detail window of an act (CCAM_AfficherDetail with the main INI,
  // no change allowed), modal.
  virtual void AfficherDetailActe(ContexteApplication& ctx, const QString& code, const QString& activite,
                                  const QString& phase, const QString& caisse, const QDate& date) = 0;
  // The CCAM search window (CCAM_AfficherRecherche), modal: the act chosen,
  // an empty code when none.
  virtual ActeChoisiCCAM RechercherActeCCAM(ContexteApplication& ctx, const RechercheCCAM& recherche) = 0;
  // The busy pointer over the window, on or off.
  virtual void Sablier(bool) {}
  // AfficheCalendrier: the date chosen, none when the calendar was closed.
  virtual std::optional<QDate> AfficheCalendrier(const QDate& depart) = 0;
  // frmInfosCompPresta on CCAM work line w (typepresta 2).
  virtual void InfosCompPrestaCCAM(ContexteApplication& ctx, int w) = 0;
  // An input box: the text typed, none on Cancel.
  virtual std::optional<QString> SaisirTexte(const QString& titre, const QString& question, const QString& defaut) = 0;
  // frmForcage over ctx.actes.erreursCCAM, modal: the ticks go to the force
  // flags of the work lines' controls. By default the dialog the windows
  // gave (ctx.services.actes.dialogueForcage); none given: nothing is forced.
  virtual void AfficherForcage(ContexteApplication& ctx);
  // Formdent, modal: the tooth clicked; none when it was closed without one.
  virtual std::optional<QString> ChoisirDent() { return std::nullopt; }
  // frmInfosCompPresta of kind 1 (an NGAP detail line) over the act slots
  // `f`, modal: true when OK stored the line's AMO forcing in `f`.
  virtual bool InfosCompPrestaNGAP(ContexteApplication&, sheet::facture&, caresheet::LigneDetailNGAP&) {
    return false;
  }
};

// The entry line and its act slots as the detailed entry works on them.
struct CopieFeuilleDetail {
  sheet::lignesaisie ligne;                               // the typed text without its unfinished end
  QMap<qint32, sheet::prestation_facturee> emplacements;  // the line's act slots (a zero count made 1)
};

// A value read from a field: a number with either decimal separator; an
// empty text or any other text is none.
std::optional<Montant> LireMontantChamp(const QString& texte);
// "######0.00" and "#0.00" in the user's form (decimal comma, no grouping).
QString FormatMontant(const Montant& m);

// The opener's test on entry line `ligne` (the main window's F8): `analyser`
// parses the line's act text again (ctx.feuille.saisieactes); the line's date
// must be a date and its text hold no error, or one error running to its
// end. Otherwise the message, and false. Then `recalculer` prices the sheet.
bool PreparerOuvertureDetail(ContexteApplication& ctx, int ligne, const std::function<void()>& analyser,
                             const std::function<void()>& recalculer);

class ControleurDetailCCAM {
 public:
  ControleurDetailCCAM(ContexteApplication& ctx, ModeleDetailCCAM& modele, OuvertureDetail ouverture,
                       std::unique_ptr<FenetresDetail> fenetres = {});
  ModeleDetailCCAM& modele() { return m_; }
  SaisieDetaillee& detail();
  const CopieFeuilleDetail& copie() const { return copie_; }

  // The Load of the window: lists, defaults, rows, then the entry line.
  void Charger();
  // DET_AfficherChampsSaisie: the rows of each grid in use fitted to its
  // frame as the layout last placed it, then the executant, the NGAP rows,
  // the complementary frame and the CCAM rows from line 1 shown again.
  void AfficherChampsSaisie();

  // The window's layout, in twips. Form_Resize: the size corrected (width
  // 9600, height at least 6500), the choice list hidden, the frames placed,
  // the rows fitted, the tab order and the focus. Returns the size to take.
  QSize Form_Resize(QSize twips);
  void DET_AfficherFrames();
  void DET_DefinirTabindex();
  // Form_Unload: the window's place kept in [detailfseCCAM] when it is in its
  // normal state (neither minimised nor maximised).
  void Form_Unload(const QRect& placeTwips, bool etatNormal);
  void NGAP_AfficherScrollbar();
  // The scroll bars' Change: the NGAP rows from the bar's value (the rows
  // only: the layout and the CCAM grid stay as they are), the CCAM rows from
  // the work line the bar gives.
  void scrlbarChange(int valeur);
  void scrollbarCCAMChange(int valeur);
  // A click on FrameNGAP, FrameCCAM or FrameInfos: the open lists hidden.
  void CliquerCadre(const QString& cadre);
  int decalageNGAP() const { return decalageNGAP_; }
  int derniereRangeeNGAP() const { return derniererangeeNGAP_; }
  // Cancel: the work copies of the care sheet go back as they were.
  void Annuler();
  // OK's share of the loading: the changes the loading made in the copy
  // (the typed text without its unfinished end, zero counts made 1) reach
  // the care sheet; the work copies wald and wlieuexec stay as edited.
  void AppliquerChargementALaFeuille();

  // Loading the entry line and the frames it fills.
  void DET_ChargementInitial();
  void DET_ValeursParDefautPraticien();
  // Load's step on the practitioner's row: the speciality ("01" without a
  // row), the CCAM base opened and the practitioner's CCAM settings kept.
  void EnregistrerInfosPraticienCCAM();
  QString specialitePraticien() const { return specialitePraticien_; }
  void DET_ChargementDetail();
  void DET_ChargementTravail();
  void DET_AffichageExecutant();
  void DET_Affichagecomplementaire();

  // Adding a CCAM act, resetting the CCAM lines.
  void DETCCAM_AjouterPrestationManuel(const QString& pActe, std::optional<Montant> montant, const QString& activite,
                                       const QString& phase, bool& acteInconnu);
  void DETCCAM_ReinitialiserSaisie();

  // The CCAM scroll bar, the display of the rows and the keyboard moves.
  void DETCCAM_AfficherScrollbar();
  void DETCCAM_AffichageDetail(int premiereligne);
  void DETCCAM_Deplacement(const QString& colonne, int& ind, int touche);
  // KeyDown of a grid field (its column and row): Delete empties the seven
  // fields that empty, then the move; KeyDown of epdateccam keeps the keypad
  // minus for the digit conversion.
  void ToucheBas(const QString& colonne, int rangee, int touche);

  // Storing a row into its work line, the line control, the typed keys.
  bool DETCCAM_MAJwork(int indexEcran, int indexW, bool recalculGlobal, bool pasDeCalcul);
  bool DETCCAM_ControleLigneSaisie(int ind, bool avecMessages);
  // KeyPress of puccam, mtccam and brccam: the typed key mapped and the
  // value marked as typed by hand. Returns the key to type.
  int ToucheSaisie(const QString& colonne, int rangee, int touche);
  // KeyPress of the coded fields (RE, SC, act, ph, mod1-mod4, just1, qdccam,
  // epccam, caccam, crccam: "+" opens the list) and of epdateccam, dentccam,
  // NoFINESS: the key to type (0: dropped).
  int ToucheCodee(const QString& colonne, int rangee, int touche);
  // MouseDown on an NGAP row's box (button: 1 left, 2 right): comp, ep, just
  // and qd (refilled) open their list under the box; the right button on
  // epdate opens the calendar, on nomenc the tooth chart. A click on List1 to List4 writes the item into the row's box
  // (just, comp, qd: its first character; ep: its value) and hides the list.
  void SourisNGAP(const QString& colonne, int rangee, int bouton);
  void CliquerListeNGAP(const QString& liste);
  int rangeeListeNGAP() const { return rangeeListeNGAP_; }
  // The right button on epdateccam: the calendar, its date written in.
  void CalendrierDateEP(int rangee, const QString& colonne = QStringLiteral("epdateccam"));
  // The NGAP rows' tooth chart, extra data, headers and lists (entetes_ngap.cpp).
  // Formdent for row `rangee` when the speciality takes teeth (18, 19, 36,
  // 45; 01 for the act "SCM"): the tooth clicked goes into its nomenc.
  void SchemaDentsNGAP(int rangee);
  // plusngap: frmInfosCompPresta of kind 1 on the row's act, then the
  // button's colour from the act's forcing.
  void CliquerPlusNGAP(int rangee);
  // A click on the header Label1(j) while comp(0) shows: the chart (1),
  // List2 (8) or List3 refilled (11) for the top row.
  void CliquerEnteteNGAP(int j);
  // List3 refilled with the care pathway's qualifiers.
  void RemplirListeQualificatifs();

  // Reading the grid and the state (tests, the window).
  int premiereLigneCCAM() const { return premiereligneCCAM_; }
  int rangeeAjoutCCAM() const { return rangeeajoutCCAM_; }
  int nbRangeesCCAM() const { return m_.rangeesCCAM(); }
  void definirRangeesCCAM(int n);
  QString activiteDefaut() const { return activiteDefaut_; }
  QString phaseDefaut() const { return phaseDefaut_; }
  int nbMinLettres() const { return nbMinLettres_; }
  int cadreRecherche() const { return cadreRecherche_; }
  bool majEnCours() const { return majEnCours_; }
  // The menu of a CCAM row: whether "Supprimer cet acte de la facture" and
  // "Afficher le détail de cet acte" are offered.
  struct EtatMenuActe {
    bool supprimer = false;
    bool detail = false;
  };
  EtatMenuActe MenuActe(int rangee) const;
  void CCAM_mnuActe_SupprimerActe(int rangee);
  void CCAM_mnuActe_AfficherDetail(int rangee);

  // The NGAP rows: the pricing of record k (from 1) at its own position in
  // the line, its priced values kept in the work copy; the pricing of every
  // record with the rows' justification and rate shown again; the supplement
  // of a complement letter for the act of a screen row.
  void TarifierNGAP(int k);
  void TarifierToutNGAP();
  Decimal SupplementNGAP(const QString& lettre, int rangee);

  // CTRLCCAM_ActeHorsCabinet: the act is done away from the practice.
  bool CTRLCCAM_ActeHorsCabinet() const;

  // The commands of the window. Command1Click (OK): true when the entry was
  // checked and stored and the window closes; false: the window stays open.
  bool Command1Click();
  void Command2Click();
  void Command3Click();
  void Combo1Click();
  void Command4Click();
  // A click on the window's background: the choice lists hidden.
  void CliquerFond();

  // The shared choice list listeOptions of the coded CCAM fields, in the
  // window's twips. An item: its text, the value a pick writes, black when
  // allowed (red otherwise), its tooltip.
  struct ElementChoix {
    QString texte, valeur, bulle;
    bool permis = true;
  };
  struct ListeChoix {
    QList<ElementChoix> elements;
    QString champ;         // DET_ChampListeChoix: empty while hidden
    bool visible = false;  // shown, enabled and in front
    QRect place{0, 0, 3000, 0};
    int largeurColonne = 0;
    int coche = -1;        // the item ticked; -1: none
  };
  const ListeChoix& listeChoix() const { return liste_; }
  // DET_AfficherListeChoix: the list of field `champ` (its control name) of
  // grid row `ind`, built, placed above the field and shown.
  void DET_AfficherListeChoix(const QString& pActe, const QString& pActivite, const QString& champ, int ind,
                              bool alignerDroite);
  void DET_CacherListeChoix();
  void DET_ListeChoixAjouterLigne(const QString& lib, const QString& val, bool choixpossible);
  // ItemClick / ItemCheck: the item's value written into the field, the
  // focus back to it, the list hidden.
  void ChoisirListeChoix(int index);
  // The height of one item in twips (the window sets it from its font).
  int hauteurElementListe = 240;
  // Called whenever the list changes (the window redraws it).
  std::function<void()> listeChoixChangee;

  // RECH_ActualiserSelection: the search frame's caption for mode `optccam`
  // (1 Tous, 2 Sp, 3 Pers, any other Fréq).
  void RECH_ActualiserSelection(int optccam);
  // The CCAM act search list listrech, its timer, its commands.
  ListeRechercheCCAM& recherche() { return *recherche_; }
  bool gestionCCAM() const { return ouverture_.gestionCCAM; }
  FenetresDetail& fenetres() { return *fenetres_; }

  // The check of the entry: 1 when it was stored, -1 when nothing was.
  qint16 CTRLCCAM_ControlerFacture();
  // Stores the entry into the care sheet (its line, its slots, the parser's
  // tokens); false with the message, nothing stored, when the sheet has no
  // room for an added act.
  bool DET_StockageTravail();
  // The insurance nature of the sheet: "AT", "MA", "PM", "SG" or "AS".
  QString DET_NatureAssurance() const;

 private:
  QString N(const char* colonne, int i) const { return Indice(colonne, i); }
  QDate dateSoin() const;
  lignetravailCCAM& ligneW(int w);
  void brancher();
  void brancherGrille();
  // What each box takes from the keyboard and where its keys go.
  void brancherTouches();
  void brancherRecherche();
  void reglerMontants();
  void calculerTaux(int w);
  void prixUnitaire(int w);
  bool acteConnu(const QString& code);
  void colorer(const QString& nom, bool rouge) { m_.definirRouge(nom, rouge); }
  void focaliser(const QString& nom);
  // Handlers of the grid.
  void ccamGotFocus(int i);
  void ccamChange(int i);
  void ccamLostFocus(int i);
  void qdccamChange(int i);
  void just1Change(int i);
  void caccamChange(int i);
  void epdateChange(int i);
  void puccamLostFocus(int i);
  void mtccamLostFocus(int i);
  void btnRecopAssoc();
  void aldClick();
  // The NGAP rows' boxes and the commands' handlers.
  // defilement: after a scroll, the boxes' handlers run on what they show.
  void afficherNGAP(bool defilement = false);
  void brancherNGAP();
  void ouvrirListeNGAP(const QString& liste, int rangee);
  // The record row `rangee` shows; none while the rows are being displayed,
  // unless `pendantAffichage` (the prior-agreement boxes run then too).
  lignedetailNGAP* recordNGAP(int rangee, bool pendantAffichage = false);
  void afficherMontantsNGAP(int rangee);
  void compChange(int rangee);
  void denombrementChange(int rangee);
  void baserembChange(int rangee);
  void epChange(int rangee);
  void justChange(int rangee);
  void qdChange(int rangee);
  void montantChange(int rangee);
  void nomencChange(int rangee);
  void brancherEntetesNGAP();
  bool dentsPourRangee(int rangee);
  void brancherCommandes();
  // The check's parts.
  void premierePasse(const QDate& date);
  void controlerLigne(int j, int i, const QDate& date);
  void secondePasse(const QDate& date);
  bool controlerExecutant();
  bool controlerNGAP(const QDate& date);
  void sauter(int j, std::initializer_list<int> cases);
  void sauterIntervalle(int j, int de, int a);
  void erreur(const QString& texte, int j, int i, const QString& message = {});
  QString specialiteSituation() const;

  // The lists of the reference; false when it could not be read.
  bool listeActivites(const QString& code);
  bool listePhases(const QString& code, const QString& activite);
  bool listeModificateurs(const QString& pActe, const QString& pActivite, const QString& champ, int ind);
  bool listeRegroupements();
  bool listeAssociations();
  void listesFixes(const QString& nom, const QString& pActe);
  void signalerListe() {
    if (listeChoixChangee) listeChoixChangee();
  }

  ContexteApplication& ctx_;
  ModeleDetailCCAM& m_;
  ListeChoix liste_;
  OuvertureDetail ouverture_;
  std::unique_ptr<FenetresDetail> fenetres_;
  std::unique_ptr<ListeRechercheCCAM> recherche_;
  CopieFeuilleDetail copie_;
  QString waldAvant_;
  qint16 wlieuexecAvant_ = 0;
  bool ouvert_ = false;

  // Form-level defaults.
  int nbMinLettres_ = 2;
  int cadreRecherche_ = 2;
  QString activiteDefaut_ = QStringLiteral("1");
  QString phaseDefaut_ = QStringLiteral("0");
  QList<QString> identfacExecutants_;
  QString specialitePraticien_ = QStringLiteral("01");  // identfac of Combo1's items, in order

  int decalageNGAP_ = 0;
  int derniererangeeNGAP_ = 10;
  int premiereligneCCAM_ = 1;
  int rangeeajoutCCAM_ = -1;
  bool remplissageEnCours_ = false;
  bool affichageCCAMencours_ = false;
  bool majEnCours_ = false;
  bool moinsPave_ = false;
  int rangeeListeNGAP_ = -1;
  QString valeurAvantSaisie_;
  // The sheet's act slots of the line as they were when the entry opened:
  // the pricing, the base of DVO and PA and the AMO forcing write into them
  // while the entry is open; Cancel gives them back.
  QMap<qint32, sheet::prestation_facturee> emplacementsAvant_;
};

}  // namespace velorand::acts
