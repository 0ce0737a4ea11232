#pragma once
// The STS assistance window frmSTS "Assistance à la tarification de la part
// complémentaire", its model and controller: the act list, the four tabs with
// their grids over the output groups of the last call, the message grid, the
// formula choice, the corrections written back into the groups, and the six
// buttons that apply, clear and call again. The thin window is
// invoice/fenetres/frmsts_qt.h.

#include "common/formulaire/modele_formulaire.h"
#include "invoice/sts/appel_sts.h"
#include "invoice/sts/libelles_sts.h"

#include <QList>
#include <QString>

#include <functional>

namespace velorand {

struct ContexteApplication;

namespace invoice {

class ModeleFrmSTS : public ModeleFormulaire {
 public:
  ModeleFrmSTS();
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace frmsts {
inline constexpr const char* kActes = "ListActes";
inline constexpr const char* kGrillePatient = "patDBgrid";
inline constexpr const char* kLegendePatient = "Label5";
inline constexpr const char* kGrilleFacture = "facDBGrid";
inline constexpr const char* kLegendeFacture = "Label6";
inline constexpr const char* kLegendeFormule = "Label1";
inline constexpr const char* kFormule = "ComboFormule";
inline constexpr const char* kLegendeCalculTheorique = "Label7";
inline constexpr const char* kCalculTheorique = "calculthe";
inline constexpr const char* kGrilleFormule = "formDBgrid";
inline constexpr const char* kLegendeColonneModifiable = "Label8";
inline constexpr const char* kGrilleErreurs = "GridError";
inline constexpr const char* kLegendeCommentaire = "Label4";
inline constexpr const char* kLegendeAvertissement = "Label3";
inline constexpr const char* kLegendeErreurBloquante = "Label2";
inline constexpr const char* kFermer = "Command1";
inline constexpr const char* kRecalculer = "Command2";
inline constexpr const char* kEffacerToutRecalculer = "Command4";
inline constexpr const char* kEffacerPrestationRecalculer = "Command6";
inline constexpr const char* kGroupesEntree = "Command5";
inline constexpr const char* kGroupesSortie = "Command3";
// Deferred clicks: the first act's display after the load, the grids' refresh.
inline constexpr const char* kMinuterieChargement = "Timer1";
inline constexpr const char* kMinuterieGrilles = "TimerDBgrid";
}  // namespace frmsts

// One row of the message grid.
struct LigneMessageSTS {
  QString code, prestation, libelle;
  qint32 fond = 0xFFFFFF;  // 0xBBGGRR
};

class ControleurFrmSTS {
 public:
  static constexpr int LargeurMin = 9300, HauteurMin = 6500;  // twips

  ControleurFrmSTS(ContexteApplication& ctx, ServicesAppelSTS& services);
  ModeleFrmSTS& modele() { return m_; }

  // Opening: buttons E and S, the first display build, Timer1 armed.
  void Load();
  void AfficherTout();
  void RemplirListePrestations();
  void PositionnerTabs();
  void ListActes_Click();
  void ChargerErreursTarification();
  void InsererStructuresManquantesEntree();
  void AjouterLignesGroupe(int position, QList<LigneDonneeSTS>& liste);
  void ChargerDonneesPatient();
  void ChargerDonneesFacture(int n);
  void ChargerDonneesFormule(int n);
  void ChargerChoixFormules(int n);
  void StockerOuRemplacerFormule();
  // The typed text of a cell checked against its row (messages shown); the
  // text to keep.
  QString ControlerSaisieValeur(const LigneDonneeSTS& ligne, const QString& texte);
  // Row `position` (from 0) of `liste` gets `valeur` and the output group with it.
  void EcrireLigneGrille(QList<LigneDonneeSTS>& liste, const QString& valeur, int position);
  void RemettreAZeroMontantsAMC(int n);
  void ViderForcageAMCPrestation(int n);
  void EffacerFormulePrestation(int n);
  void Timer1_Timer();
  void TimerDBgrid_Timer();

  // The selected act (the item data of the act list's selected line; 0 for
  // "[Toutes prestations]", -1 none); the act list's line of act n (-1 none).
  int acteSelectionne() const;
  int ligneActe(int n) const;
  int ongletSelectionne() const;
  bool ongletVisible(int i) const;

  // Window place in twips, from [frmSTS] with the screen size (twips); and
  // written back when the window closes in its normal state.
  struct Place {
    int largeur = LargeurMin, hauteur = HauteurMin, haut = 0, gauche = 0;
  };
  Place LirePlace(int largeurEcran, int hauteurEcran) const;
  void EcrirePlace(const Place& p) const;

  QList<LigneDonneeSTS> DonneesPatient, DonneesFacture, DonneesFormule;
  QList<LigneMessageSTS> messages;
  bool donneespatient = false, donneesfacture = false, donneesformule = false, choixformules = false;
  bool messagesSTS = false, refus = false, messagesPresents = false;

  // Told by the controller: the window closes; the grids read their rows again.
  std::function<void()> fermer;
  std::function<void()> rafraichirGrilles;

 private:
  void Fermer_Click();
  void Recalculer_Click();
  void EffacerTout_Click();
  void EffacerPrestation_Click();
  void AfficherGroupes(bool entree);
  void ComboFormule_Click();
  int appeler(bool assistance);
  void selectionnerOnglet(int i);
  void montrerOnglet(int i, bool visible);
  void rafraichir();
  QList<SSVbloc>& sorties();
  int emplacement(qint64 n) const;

  ContexteApplication& ctx_;
  ServicesAppelSTS& services_;
  ModeleFrmSTS m_;
  int acteCombo_ = 0;  // the act the formula list was loaded for
};

}  // namespace invoice
}  // namespace velorand
