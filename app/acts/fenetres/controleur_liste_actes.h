#pragma once
// The personal act list window ListeActes "Liste des actes personnels"
// without its widgets: its form-state model (the standard controls, the tab
// strip, the three grids with their current row, column and selection end)
// and its controller, which holds every rule. It works on one entry line of
// the care sheet: validated, it writes that line's act text, or replays a
// saved entry into it; the CCAM prices picked go to the act-string parser's
// price list, and are taken back when the window closes without validation.

#include "common/formulaire/modele_formulaire.h"
#include "common/montant.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QRect>
#include <QStringList>

#include <functional>
#include <optional>

namespace velorand {

struct ContexteApplication;

namespace acts {

// A flex grid: rows of cells (at least one row), the back colour of its
// column 2 per row (-1: none), its current row and column and the end column
// of its selection. A row counts as selected when the current column is 0
// and the selection ends at column 1.
struct GrilleListe {
  int colonnes = 3;
  QList<QStringList> cellules;
  QList<qint32> fonds;
  int row = 0, col = 0, colSel = 0, topRow = 0;
  QList<int> largeurs;  // twips per column
  bool vierge = true;   // no record loaded since vider()
  explicit GrilleListe(int n = 3) : colonnes(n), largeurs(n, 0) { vider(); }
  void vider();
  void ajouterLigne(const QStringList& c, qint32 fond = -1);
  int lignes() const { return static_cast<int>(cellules.size()); }
  bool selectionnee() const { return col == 0 && colSel == 1; }
  void selectionner(int r) { row = r, col = 0, colSel = 1; }
  QString texte(int r, int c) const { return r < lignes() && c < cellules[r].size() ? cellules[r][c] : QString(); }
};

// Colours (0xBBGGRR).
constexpr qint32 FondVertClair = 0xC0FFC0;
constexpr qint32 FondRouge = 0x0000FF;
constexpr qint32 FondRose = 0xC0C0FF;

class ModeleListeActes : public ModeleFormulaire {
 public:
  ModeleListeActes();
  int onglet = 1;  // TabStrip1: 1 to 4
  GrilleListe fgperso{3}, fgccam{3}, fgsaisies{2};
  // The window's size (twips) and its controls' places after the layout rule.
  int largeur = 3790, hauteur = 4560;
  QHash<QString, QRect> places;
  bool minuterie = false;  // Timer1 running
  // Told when the tab, a grid or the layout changed (the window redraws them).
  std::function<void()> grillesChangees;
  GrilleListe& grille(int ongletGrille);
  void direGrilles() {
    if (grillesChangees) grillesChangees();
  }
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace listeactes {
inline constexpr const char* kLegendeRecherche = "Label1";
inline constexpr const char* kParametrerListe = "Command1";
inline constexpr const char* kSupprimerSaisie = "Command4";
inline constexpr const char* kOK = "Command3";
inline constexpr const char* kAnnuler = "Command2";
}  // namespace listeactes

// The windows the list opens.
class FenetresListeActes {
 public:
  virtual ~FenetresListeActes() = default;
  // paramListeActes, modal.
  virtual void ParametrerListe() = 0;
  // Frecupperso, modal.
  virtual void RecopierActes() = 0;
  // The input box of a recording: the description typed, none on Cancel.
  virtual std::optional<QString> SaisirDescription(const QString& proposition) = 0;
};

// Keys of the search box.
namespace touchesliste {
constexpr int Entree = 13;
constexpr int Fin = 35;
constexpr int Debut = 36;
constexpr int Haut = 38;
constexpr int Bas = 40;
}  // namespace touchesliste

class ControleurListeActes {
 public:
  // ligne: the care sheet's entry line; ame: its AME box is ticked.
  ControleurListeActes(ContexteApplication& ctx, int ligne, bool ame, FenetresListeActes* fenetres);

  ModeleListeActes& modele() { return m_; }
  // The windows it opens (the window sets itself once made).
  void definirFenetres(FenetresListeActes* fenetres) { fenetres_ = fenetres; }
  // Loads the window; false when the CCAM base cannot be opened (said, and the window closed).
  bool Load();
  // The window's new size in twips: the layout rule.
  void Resize(int largeur, int hauteur);
  // Closing, whatever closes the window: size and tab kept; the CCAM prices
  // picked taken back unless validated.
  void Unload();

  void ChoisirOnglet(int onglet);  // TabStrip1 Click
  void Timer1_Timer();
  // KeyDown of the search box (touchesliste, or a letter with alt for Alt+P/C/S).
  void tbRecherche_KeyDown(int touche, bool alt = false);
  // A mouse button (1 left, 2 right, 4 middle) pressed on row `rangee` of the
  // current tab's grid (-1: below the last row).
  void Grille_MouseDown(int rangee, int bouton);
  void tbSaisie_DblClick();
  void Command1_Click();  // "Paramétrer la &Liste" / "&Enregistrer cette saisie"
  void Command2_Click();  // "&Annuler" (and Escape)
  void Command3_Click();  // "&Ok"
  void Command4_Click();  // "Supprimer cette saisie"
  void recupperso_Click();

  bool fermee() const { return fermee_; }
  bool validee() const { return validee_; }
  Montant totalligne() const { return totalligne_; }
  // The window closes itself (set by the window).
  std::function<void()> fermer;

  // Steps shared with the recording.
  void ChargerActesPerso();
  void ChargerActesCCAM();
  void ChargerSaisies();
  void InitialiserFenetre();

 private:
  void ActiverBoutons();
  void PrendreActe(int bouton);
  void AfficherSaisie(int bouton);
  void EnregistrerSaisie();
  void valider();
  void terminer(bool validee);
  GrilleListe& grilleOnglet() { return m_.grille(m_.onglet); }
  QString texte(const char* nom) const { return m_.c(QLatin1String(nom)).texte; }

  ContexteApplication& ctx_;
  int ligne_;
  bool ame_;
  FenetresListeActes* fenetres_;
  ModeleListeActes m_;
  QDate date_;
  QString derniererecherche_;
  QString saisieinitiale_;
  bool saisiechoisie_ = false;
  Montant totalligne_;
  qsizetype prixAvant_ = 0;  // the parser's price list before this window's picks
  bool fermee_ = false;
  bool validee_ = false;
};

}  // namespace acts
}  // namespace velorand
