#pragma once
// The beneficiary choice form choixbenvit without its window: its loading,
// the display of the selected beneficiary (card kind, reference date,
// complementary and CMU state, ALD and maternity offers, the patient record
// the choice will create or update, the export to an outside program), the
// complementary frame's entry, the birth-century correction and the INS-C.
// It works on a copy of the card data and hands it back with the choice;
// Annuler hands back nothing.

#include "beneficiaries/communs_beneficiaires.h"
#include "beneficiaries/modele_choixbenvit.h"
#include "beneficiaries/suites_confirmation.h"
#include "data/carte_vitale.h"
#include "rules/complementaires/contrats.h"
#include "rules/complementaires/donnees_carte.h"
#include "cards/rights/droits_complementaires.h"
#include "sheet/etat_feuille.h"
#include "rules/etat_complementaires.h"
#include "common/dialogues.h"

#include <QDate>
#include <QPoint>
#include <QSqlRecord>
#include <QString>

#include <functional>
#include <optional>

namespace velorand::cards {
class FormulaireCartes;
}  // namespace velorand::cards

namespace velorand {

struct ContexteApplication;
namespace cards::rights {
class DialogueCMU;
class ServicesAMO;
}  // namespace cards::rights

namespace beneficiaries {

// The choice state the display leaves for the OK command and the handlers.
struct EtatChoixBenvit {
  bool majcompauto = false;   // the program is filling Text2
  bool compmodifiee = false;  // the complementary boxes were changed by hand since the display
  bool cmuvitale = false, sortiecmu = false, cmuforcee = false;
  rules::ChoixCMU choixcmuforce;  // what the CMU forcing dialog answered; the display clears it
  int indicecomplementaire = 0;
  QString contratcompaffiche, routagecompaffiche;
  qint32 numerocontratcharge = 0;
  bool choixbenefencours = false;
  qint32 reponseattestationcmu = 0;
  bool apresprolongation = false;
  bool demandesreinitialisees = false;  // a display unticked the sheet's complementary requests
  bool medecintraitantcoche = false;    // "je suis le méd. traitant" was ticked when OK began
  bool donneesfiche = false;  // Command4's mark: the boxes came from the patient record
  int patientstrouves = 0;    // rows matching the displayed beneficiary
};

// What OK hands back.
struct ResultatChoixBenvit {
  int beneficiaire = 0;       // 1-based index in the card data
  bool creerpatient = false;  // optpat0 ticked
  bool majpatient = false;    // optpat1 ticked (and optpat0 not)
  bool medecinreferent = false;
  bool accident = false, soinsALD = false;
  cards::rights::ContratSaisi contrat;
  QString assureAMC, numeroAMC;  // Text7, Text11
  EtatChoixBenvit etat;
  CarteVitale carte;  // the card data, century corrections and the confirmed contract included
  // The sheet's data the confirmation settled: facfse.cc, the third-party
  // boxes, topcmu, abandonpatient, the accident and ALD answers.
  sheet::facture facfse;
  qint32 numeroconvention = 0;  // 0 none found, -1 a failed lookup
  // The care sheet's contract caption when a typed contract went into the
  // card data (null: the sheet's contract), and the STS decision (none: the
  // practitioner's option stands).
  QString idmut;
  std::optional<bool> utilisationSTS;
  // The answer to the SNCF prescription question (situation 401), none when
  // it was not asked; a "T" agreement was found for the typed contract; the
  // patient's draft may be reloaded (a patient row before the write, drafts managed).
  std::optional<bool> prescriptionSNCF;
  bool accordT = false;
  bool brouillon = false;
  // The complementary box was given the practice's default over open rights:
  // the sheet's complementary mode is chosen again.
  bool choisirModeComplementaire = false;
};

// The hand-over to the care sheet once the card data of `r` are the
// context's and its beneficiary applied (benec, patient row): the accident
// and ALD answers (carried over to the typed lines on request), the member
// number, the confirmed complementary data, the SNCF and referent boxes, the
// patient's draft, the third-party and DRE boxes, the treating doctor, the
// secured mode, the amounts computed again; then free medical care, or
// maternity, the DRE of separate management and the card counters.
// recharger: the draft reload; unset, no draft is reloaded.
void AppliquerConfirmation(ContexteApplication& ctx, cards::FormulaireCartes& formulaire, const ResultatChoixBenvit& r,
                           const RechargerBrouillon& recharger = {});

// The input boxes the form asks (a window answers with QInputDialog, tests with a script).
class QuestionsChoixBenvit {
 public:
  virtual ~QuestionsChoixBenvit() = default;
  // The text typed, nullopt when the box was cancelled.
  virtual std::optional<QString> saisie(const QString& titre, const QString& invite, const QString& defaut) = 0;
};

class ControleurChoixBenvit {
 public:
  ControleurChoixBenvit(ContexteApplication& ctx, cards::FormulaireCartes& formulaire,
                        cards::rights::RelectureDroits* relecture, QuestionsChoixBenvit& questions, CarteVitale carte,
                        QDate aujourdhui = QDate::currentDate());

  ModeleChoixBenvit& modele() { return modele_; }
  const EtatChoixBenvit& etat() const { return etat_; }
  const CarteVitale& carte() const { return carte_; }

  // Load: the list filled and its first line displayed. A card without a
  // beneficiary raises Erreur (there is nothing to choose).
  void Charger();
  // The saved place of the form (section choixbenvit), inside the screen.
  QPoint PositionEnregistree(int largeurEcran, int hauteurEcran) const;
  // Unload: the place saved, for a window in its normal state only.
  void EnregistrerPosition(const QPoint& position, bool etatNormal);

  // The display of the beneficiary selected in List1.
  void AfficherBeneficiaire();

  // OK: the confirmation (also run by a click on Command1): entry checks,
  // contract lookup, convention check, contract into the card data, the
  // accident and ALD answers. It works on a copy of the card data and of the
  // sheet: a stop (nullopt, the form open) or Annuler leaves both as they were.
  std::optional<ResultatChoixBenvit> Valider();
  // Yes to "create this contract in the conventions table": opens the
  // conventions editor on the contract; unset, the command just ends.
  std::function<void(const QString& contrat)> editerConvention;
  // After OK has been applied: the chosen beneficiary exported when [vallorin] actif is 1.
  void ExporterChoix();
  // Annuler (Command3): no choice.
  void Annuler();
  // What OK handed back; nullopt before OK and after Annuler.
  const std::optional<ResultatChoixBenvit>& resultat() const { return resultat_; }
  // True once OK or Annuler ended the form.
  bool termine() const { return termine_; }
  // Told when OK or Annuler ends the form.
  std::function<void()> fermer;

  // The rights forcing windows, modal: frmcmu (Command2) and frmservicesamo
  // (Command7). Unset, the dialog counts as cancelled.
  std::function<void(cards::rights::DialogueCMU&)> dialogueCMU;
  std::function<void(cards::rights::ServicesAMO&)> dialogueServicesAMO;

  // The validity dates Text8 and Text9. A key down: the numeric keypad's
  // minus (code 109) is remembered, so that its minus stays one. A typed key
  // (its character code): the French top row gives digits, and on a date
  // "+"/"-" step it a day, "m"/"n" a month, "y"/"a" a year. Answers the key
  // to type, 0 when the key was used.
  void ToucheBasDate(int code);
  int ToucheDate(const QString& nom, int touche);

  // The convention types and secondary criteria coded in a card's EDI
  // contract, as Command10 shows them; empty when it codes none.
  static QString DetailConventionEDI(const QString& contrat);

  // The final path of the last export, empty when none was written.
  const QString& dernierExport() const { return dernierexport_; }

 private:
  void brancher();
  void remplirListe();
  int selection() const { return modele_.c(QStringLiteral("List1")).index + 1; }
  const BeneficiaireVitale& benef(int s) const { return carte_.beneficiaire(s); }
  void afficher();
  void complementaire(int s, const QDate& d, const QDate& r);
  void dossierPatient(int s);
  void exporter(int s);
  // Handlers.
  void text2Change();
  void text2LostFocus();
  void text3LostFocus();
  // Leaving the contract as displayed: the contract looked up among the
  // conventions completes the routing, host, domain and processing boxes.
  void trtlostfocus();
  void dateChange(const QString& nom);
  void optpatClick(const QString& nom, const QString& autre);
  void corrigerSiecle();
  void calculerINSC();
  void check6Click();
  // The rights forcing commands.
  void detailConvention();     // Command10
  void forcerCMU();            // Command2
  void donneesFiche();         // Command4
  void forcerALD();            // Command5
  void forcerMaternite();      // Command6
  void forcerServicesAMO();    // Command7
  void prolongerDroits();      // Command8
  // Runs `f` with the form's card data as the context's (the rights routines
  // read them there) and keeps what it wrote in them.
  void surCarte(const std::function<void()>& f);
  int surcarte_ = 0;
  std::optional<QSqlRecord> patient_;  // rsPatient: the displayed beneficiary's row
  QString derniereFinMaternite_;       // the text typed last in Command6's box
  // OK's phases, in their order; nothing (or false) stops OK, after saying why.
  struct DatesConfirmation;
  struct ConventionConfirmee;
  bool confirmer(int s, ResultatChoixBenvit& r);
  std::optional<DatesConfirmation> controlesEntree(int s);
  std::optional<ConventionConfirmee> contratComplementaire(int s, const DatesConfirmation& d, ResultatChoixBenvit& r);
  // `mode`: the management mode the routing box gives, then the contract's.
  std::optional<ConventionConfirmee> verifierConvention(int s, const DatesConfirmation& d, int& mode);
  void routageConvention(int s, int i, int mode, qint32 numeroconvention,
                         const rules::complementaires::Convention& v);
  void contratVersCarte(int s, const DatesConfirmation& d, int mode, ConventionConfirmee& k, ResultatChoixBenvit& r);
  bool reponsesAccidentALD();
  void tiersPayant(int s, const DatesConfirmation& d, const ConventionConfirmee& k, ResultatChoixBenvit& r);
  // The boxes as OK reads them, and its questions.
  QString texte(const char* nom) const;
  int valeur(const char* nom) const;
  bool visible(const char* nom) const;
  Dialogues::Reponse question(const QString& t, Dialogues::Boutons b, int defaut = 0, const QString& titre = kTitre);
  void contratDansCarte(int s, const QDate& reference, ResultatChoixBenvit& r);

  // The lookup values of OK, kept from one contract lookup to the next.
  struct RechercheContrat {
    QString indiceAMC;         // the card's AMC number for the contract
    QString listeConventions;  // convention types and secondary criteria
    qint32 numeroconvention = 0;
    // The convention the first lookup of OK took (chosen by the user, maybe):
    // the second lookup takes it again without asking twice.
    qint32 conventionchoisie = 0;
    std::optional<rules::complementaires::Convention> convention;
    std::function<rules::complementaires::ContratTrouve()> chercher;
  };
  RechercheContrat recherche_;

  ContexteApplication& ctx_;
  cards::FormulaireCartes& formulaire_;
  cards::rights::RelectureDroits* relecture_;
  QuestionsChoixBenvit& questions_;
  CarteVitale carte_;
  QDate aujourdhui_;
  ModeleChoixBenvit modele_;
  EtatChoixBenvit etat_;
  bool termine_ = false;
  std::optional<ResultatChoixBenvit> resultat_;
  QString dernierexport_;
  sheet::EtatFeuille feuilleInitiale_;  // the sheet as the form found it, put back by Annuler
};

}  // namespace beneficiaries
}  // namespace velorand
