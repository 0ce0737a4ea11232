#pragma once
// The tariff editor majtar as a form-state model and its controller: the
// regulated act prices (tab 0), the travel allowances (tab 1), the personal
// act list (tab 2). Mode 0 shows tabs 0 and 1, mode 1 tab 2 alone. No widget
// here: the window (fenetres/majtar_qt.h) mirrors the model and the lists.

#include "common/formulaire/modele_formulaire.h"
#include "settings/tarifs/periodes.h"

#include <QList>
#include <QString>

#include <functional>

namespace velorand {
struct ContexteApplication;
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::settings::tarifs {

// Controls: Text1 to Text15, tarifdep(0..5), Check1 to Check3, Command1 to
// Command15, Label1, Label2, Label5, Frame1 to Frame3 (the "Tarifs" frames),
// Timer1, List5 (the popup act list). The four lists List1 to List4 allow
// several selected items: their items are the model's (List2's index its
// one selection, List1's index its current item) and their selections the
// controller's.
class ModeleMajtar : public ModeleFormulaire {
 public:
  ModeleMajtar();
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace majtar {
// Tab "Tarifs SS": the regulated price of an act.
inline constexpr const char* kPrestation = "Text1";
inline constexpr const char* kTarifConvention = "Text2";
inline constexpr const char* kMajorationNuit = "Text3";
inline constexpr const char* kMajorationDJF = "Text4";
inline constexpr const char* kTarifAutorite = "Text7";
inline constexpr const char* kLireTarifSS = "Command3";
inline constexpr const char* kMajTarifSS = "Command1";
inline constexpr const char* kSupprimerTarifSS = "Command2";
inline constexpr const char* kAnnulerTarifSS = "Command10";
// Tab "Déplacement": the travel allowances (array, for Indice()).
inline constexpr const char* kTarifsDeplacement = "tarifdep";
inline constexpr const char* kLireDeplacement = "Command4";
inline constexpr const char* kMajDeplacement = "Command5";
inline constexpr const char* kSupprimerDeplacement = "Command6";
inline constexpr const char* kAnnulerDeplacement = "Command11";
// Tab "Tarifs personnels": the practitioner's personal act list.
inline constexpr const char* kPrestationSaisie = "Text8";
inline constexpr const char* kActeNormalise = "Text9";
inline constexpr const char* kActeEquivalent = "Text10";
inline constexpr const char* kPrixPersonnel = "Text11";
inline constexpr const char* kCoefficient = "Text12";
inline constexpr const char* kQuantite = "Text13";
inline constexpr const char* kAncienPrix = "Text14";
inline constexpr const char* kAncienPrixJusquau = "Text15";
inline constexpr const char* kCoefficientAutorise = "Check1";
inline constexpr const char* kDesactiveDansListe = "Check3";
inline constexpr const char* kListeActesPersonnels = "List5";
inline constexpr const char* kOuvrirListeActes = "Command15";
inline constexpr const char* kLirePersonnel = "Command9";
inline constexpr const char* kMajPersonnel = "Command7";
inline constexpr const char* kSupprimerPersonnel = "Command8";
inline constexpr const char* kAnnulerPersonnel = "Command12";
// Outside the tabs: specialities and zones (choice and target lists), the
// validity dates, the history buttons and the status line.
inline constexpr const char* kSpecialites = "List1";
inline constexpr const char* kZones = "List2";
inline constexpr const char* kSpecialitesCibles = "List3";
inline constexpr const char* kZonesCibles = "List4";
inline constexpr const char* kLegendeSpecialites = "Label1";
inline constexpr const char* kLegendeZones = "Label2";
inline constexpr const char* kToutesSpecialites = "Check2";
inline constexpr const char* kSuivant = "Command13";
inline constexpr const char* kPrecedent = "Command14";
inline constexpr const char* kDebutValidite = "Text5";
inline constexpr const char* kFinValidite = "Text6";
inline constexpr const char* kEtat = "Label5";
inline constexpr const char* kMinuterie = "Timer1";
}  // namespace majtar

// The practitioner's current card situation, as the editor reads it.
struct SituationTarifs {
  bool presente = false;
  QString convention, specialite, zone;  // fields 12, 13, 14
};
SituationTarifs LireSituationTarifs(const ContexteApplication& ctx);

class ControleurMajtar {
 public:
  // mode: 0 insurance tariffs, 1 personal tariffs.
  ControleurMajtar(ContexteApplication& ctx, int mode);
  ModeleMajtar& modele() { return m_; }
  int mode() const { return mode_; }

  // Form_Load: captions, tabs, lists, preselections.
  void charger();
  // What a change of the insurance tariffs affects, said on their page: the
  // sheets bill the personal tariffs, aligned only when the option asks it.
  QString effetTarifsSS();
  void ChargerListesTarifs();
  void initlist1();
  void initlist2();

  // Tabs: the one shown, those the mode shows.
  int onglet() const { return onglet_; }
  bool ongletVisible(int i) const { return mode_ == 0 ? i < 2 : i == 2; }
  void choisirOnglet(int i);

  // The lists 1 to 4: their selections, which one of each column is in
  // front (1 or 3, 2 or 4), a user's click on an item.
  bool selectionne(int liste, int i) const;
  QList<int> selection(int liste) const;
  bool ciblesChoisies(const QList<int>& specialites, const QList<int>& zones);
  int devant(int colonne) const { return colonne == 0 ? devantGauche_ : devantDroite_; }
  void cliquerListe(int liste, int i);
  // Told after every change of the lists' selections or of which is in front.
  std::function<void()> listesChangees;

  // The periods the history walk goes through (tab 0 or 1) and where it stands.
  const QList<PeriodeTarif>& historique(int tab) const { return historique_[tab]; }
  int positionHistorique(int tab) const { return position_[tab]; }

  // Timer1's tick: Label5 shown or hidden.
  void tic();
  // Form_Unload: the act-text parser reads the personal acts again.
  void fermer();

 private:
  // The billing base; Erreur when it is not open.
  data::BasesDonnees& bases();
  QString t(const char* nom) const;
  void message(const QString& texte);
  bool confirmer(const QString& texte);
  void vider(std::initializer_list<const char*> noms);
  void deselectionner(int liste);
  void selectionner(int liste, int i, bool oui);
  void devantListes(int gauche, int droite);
  void montrerListesChoisies();
  // Tabs 0 and 1: the source lists (specialities, zones) shown in front.
  void montrerListesSource();
  void viderDeplacements();
  // The codes chosen in the target lists.
  QList<int> specialitesCibles() const;
  QList<int> zonesCibles() const;
  // False, said and the start date focused, when the period ends before it starts.
  bool datesDansLOrdre(const QDate& debut, const QDate& fin);
  // After a write of tab 0 or 1: its history emptied, its read and cancel commands enabled.
  void apresEcriture(int onglet);
  int premierSelectionne(int liste) const;
  int codeSpecialite(int i) const;
  int codeZone(int i) const;
  int specialiteSituation() const;
  void dire();
  // Label5's progress text and every command disabled while the pass runs.
  void pendantPasse(const QString& texte, const std::function<void()>& passe);

  // Tab 0.
  void lireTarifPrestation();
  void majTarifPrestation();
  void supprimerTarifPrestation();
  void refusTarifPrestation(bool apresSuppression);
  void annulerTarifsSS();
  // Tab 1.
  void lireTarifDeplacement();
  void majTarifDeplacement();
  void supprimerTarifDeplacement();
  void refusDeplacement();
  void annulerDeplacement();
  // Tab 2.
  void lireTarifPersonnel();
  void listeActes();
  void majTarifPersonnel();
  void supprimerTarifPersonnel();
  void refusTarifPersonnel();
  void annulerTarifPersonnel();
  void check2();
  // History.
  void suivant(int sens);
  void montrerPeriode(int tab, const PeriodeTarif& p);
  // The amount boxes checked in order: false after "Montant non numerique".
  bool lireMontants(const QStringList& boites, QList<Decimal>& montants);
  bool lireDates(QDate& debut, QDate& fin);

  ContexteApplication& ctx_;
  ModeleMajtar m_;
  int mode_;
  int onglet_ = 0;
  SituationTarifs situation_;
  QList<bool> selections_[5];
  int devantGauche_ = 1, devantDroite_ = 2;
  QList<PeriodeTarif> historique_[2];
  int position_[2] = {-1, -1};
  QString suffixe_;
};

}  // namespace velorand::settings::tarifs
