#pragma once
// The CCAM act search list listrech of the detailed entry: the list's cells
// as the window draws them, its timed load (one second after the last change
// of the criteria) from the SRT reference or from the practitioner's rows of
// CCAM_Praticien, the keyword list, the reference search button, and the
// commands of a row (its menu, keys, double click, tooltips).
//
// One load at a time: a load lets window events run after each act, and a
// load started meanwhile (the timer again, a command) wins; the older one
// ends without writing anything more. Every load starts with the stop request
// cleared, so a request left by OK or Cancel never cuts the next load short.

#include "common/montant.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::acts {

class ControleurDetailCCAM;
class ModeleDetailCCAM;

// The list's colours, in the grid's blue-green-red order; 0: the normal background.
constexpr qint32 VertListe = 12648384;
constexpr qint32 RougeClairListe = 12632319;
constexpr qint32 RougeListe = 255;

// Alignments: 0 left, 3 centre, 6 right.
struct CelluleRecherche {
  QString texte;
  qint32 fond = 0;
  int alignement = 3;
};

struct GrilleRecherche {
  static constexpr int Colonnes = 11;
  QList<QList<CelluleRecherche>> lignes;  // row 0: the headers
  QList<int> largeurs;                    // twips
  int ligne = 0, colonne = 0;             // the current cell
  int ligneSel = 0, colonneSel = 0;       // the selection's end
  QString bulle;                          // the list's tooltip
  QString texte(int l, int c) const {
    return l >= 0 && l < lignes.size() && c >= 0 && c < Colonnes ? lignes[l][c].texte : QString();
  }
};

// What the popup menu RECH_mnuActe offers.
struct MenuRecherche {
  bool ajouterPerso = true, supprimerPerso = true, supprimerFrequent = true;
  bool modifierMontant = true, prixReferentiel = true;  // set by the mode buttons
  QString legendeModifier = QStringLiteral("Modifier votre montant personnel");
};

class ListeRechercheCCAM {
 public:
  ListeRechercheCCAM(ContexteApplication& ctx, ControleurDetailCCAM& controleur, ModeleDetailCCAM& modele);
  ListeRechercheCCAM(const ListeRechercheCCAM&) = delete;
  ListeRechercheCCAM& operator=(const ListeRechercheCCAM&) = delete;

  // The handlers of selCCAM, Combmc, Command5 (the mode buttons are the controller's).
  void brancher();

  const GrilleRecherche& grille() const { return g_; }
  const MenuRecherche& menu() const { return menu_; }
  // Told after every change of the list (the window redraws it), when the
  // selected row must be brought into view (RECH_MontrerSelection), when the
  // list takes the focus.
  std::function<void()> grilleChangee, montrerSelection, focaliserListe;

  // The criteria changed: a running timed load is asked to stop, the
  // one-second count starts over.
  void Relancer();
  // The end of a mode button's Click (i from 1 to 4): the menu's captions,
  // the stop request, the count started over.
  void OptionClick(int i);
  // OK and Cancel: a running load stops at its next act.
  void DemanderArret();
  void TimerRechCCAM_Timer();
  QTimer& minuterie() { return timer_; }
  bool rechercheEnCours() const { return enCours_; }
  // Called after each act of a load, once the window events ran (tests, bench).
  std::function<void()> apresActe;

  void RECH_InitialiserListeRecherche();
  void RECH_ChargerListeRecherche(const QString& pSelectActe, Montant montant, const QString& act,
                                  const QString& phase);
  bool RECH_AjouterActeSiCompatible(const QString& act, const QString& racine, const QString& speciaSel,
                                    const QString& activite, const QString& phase, Montant& outMontant);
  void RECH_MontrerSelection();
  int nbLignes() const { return nbLignes_; }
  QString infoBulle(int ligne) const { return ligne >= 0 && ligne < infoBulles_.size() ? infoBulles_[ligne] : QString(); }

  // The keyword list (Combmc's DropDown): the keywords that begin with its text.
  void Combmc_DropDown();
  // "&Recherche dans le Référentiel".
  void Command5_Click();

  // The list's events. The current row is the one the grid made current.
  void listrech_Click(int ligne);
  void listrech_DblClick(int ligne);
  // The right button on row `ligne`: true when the menu pops up.
  bool listrech_MouseDown(int bouton, int ligne);
  // ctrlSeul: the Ctrl key pressed alone; touche: the key code (68 for D).
  void listrech_KeyDown(int touche, bool ctrlSeul);
  void listrech_KeyUp() { toucheCtrl_.clear(); }
  void listrech_MouseMove(int ligne, int colonne);
  void listrech_SelChange(int ligne, int colonne);
  const QString& toucheCtrl() const { return toucheCtrl_; }
  // The window's current row moved (keys), without a Click.
  void selectionner(int ligne) { g_.ligne = g_.ligneSel = ligne; }
  // The keyword typed in Combmc.
  void definirMotCle(const QString& texte);

  // The seven commands on the current row.
  void AjouterFacture();
  void AfficherDetail();
  void AjouterPerso();
  void ModifierMontant();
  void PrixReferentiel();
  void SupprimerPerso();
  void SupprimerFrequent();

 private:
  struct ActeLigne {
    QString code;
    Montant montant;
  };
  // The act of the current row: a code and an amount that reads; none on the
  // header, the hint row or an empty row.
  std::optional<ActeLigne> acteCourant() const;
  CelluleRecherche& cellule(int l, int c) { return g_.lignes[l][c]; }
  void marquer(int l, int c, const QString& texte, qint32 fond);
  void ajouterLigne();
  void garderBulle(const QString& texte);
  void chargerReference(int generation, int& m, const QString& pSelectActe, Montant montant);
  void chargerPersonnels(int& m, const QString& pSelectActe, Montant montant, const QString& act,
                         const QString& phase);
  void resetLigne() { g_.colonne = 0, g_.colonneSel = 10; }
  void resetDerniereColonne() { g_.colonne = 10, g_.colonneSel = 10; }
  void recharger(const QString& code = {}, Montant montant = {});
  int mode() const;
  QDate dateSoin() const;
  void dire() {
    if (grilleChangee) grilleChangee();
  }

  ContexteApplication& ctx_;
  ControleurDetailCCAM& c_;
  ModeleDetailCCAM& m_;
  GrilleRecherche g_;
  MenuRecherche menu_;
  QStringList infoBulles_;
  QTimer timer_;
  int nbLignes_ = 0;
  bool enCours_ = false;
  bool interrompre_ = false;
  bool rognage_ = false;
  int generation_ = 0;
  QString toucheCtrl_;
};

}  // namespace velorand::acts
