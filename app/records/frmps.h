#pragma once
// The practitioners kept by hand: the checks and the save of a practitioner
// row, the list of practitioners, and the practitioner form frmps ("Gestion
// des praticiens") as a form-state model and its controller, with the
// substitutes of the card holder (table remplacant). No widget here: the
// window (fenetres/praticiens_qt.h) mirrors the model.

#include "common/formulaire/modele_formulaire.h"

#include <QString>

#include <functional>
#include <optional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::records {

// What the practitioner form holds for a save.
struct SaisiePraticien {
  QString nomps, prenomps, codecivilite, noidentfac, cleidentfac, codconvention, specialite, zonetarifaire, zoneik;
  QString agrement1, agrement2, agrement3;
  bool depcmu = false, referent = false;
  bool check1 = false;                // the care-access contract
  bool check2 = false, check3 = false;  // the two installation dates, Text1 and Text2
  QString text1, text2;
  bool tarifOutremer = false;  // Optiontarif(1)
  int listom = -1;             // 0 Antilles, 1 Guyanne - Réunion, 2 Mayotte; -1 none
  bool desactive = false;      // Checkdesactive
  QString motpass;             // empty: the stored password is kept
};

// The checks before a save, in order; the first failure is shown and gives
// false. `nouveau`: the form creates a row; `selection`: the IdPS of the
// list's selection, if any.
bool VerifierFichePraticien(ContexteApplication& ctx, const SaisiePraticien& s, bool nouveau,
                            std::optional<qint32> selection);

enum class ResultatFichePraticien { Enregistre, Disparu, Erreur };

// Writes the entries into a new row (`nouveau`) or the selected one, in one
// unit of work, then the workstation's [general] keys. The working copies of
// the current practitioner follow only when the row saved is his own; a
// typed password is stored as its hash, and only on his own row.
// `razParcours`: the care-sheet form's care-pathway boxes cleared (may be unset).
// Disparu: the selected row is gone (said, nothing written); Erreur: a base
// error was said and the row left as it was.
ResultatFichePraticien EnregistrerFichePraticien(ContexteApplication& ctx, const SaisiePraticien& s, bool nouveau,
                                                 std::optional<qint32> selection,
                                                 const std::function<void()>& razParcours = {},
                                                 qint32* idpsEnregistre = nullptr);

// The form's list: "nomps (noidentfaccleidentfac)" with the IdPS as item data,
// rows without a name left out, in table order.
void ChargerListePraticiens(ContexteApplication& ctx, ModeleFormulaire& m, const QString& liste);

class ModeleFrmps : public ModeleFormulaire {
 public:
  ModeleFrmps();
  int largeur = 8775, hauteur = 7230, haut = 0, gauche = 0;  // twips
  qint32 fond = -1;  // the form's back colour (0xBBGGRR; -1: the system's)
  bool ferme = false;
};

// The controls the code reads by name whose name does not say what they hold;
// the value is the control's name on the form.
namespace frmps {
inline constexpr const char* kPraticiens = "List1";
inline constexpr const char* kCadrePraticien = "FramePrat";
inline constexpr const char* kLibelleSpecialite = "lblSpecialite";
inline constexpr const char* kContratAccesSoins = "Check1";
inline constexpr const char* kNouvellementInstalle = "Check2";
inline constexpr const char* kDateInstallation = "Text1";
inline constexpr const char* kZoneSousMedicalisee = "Check3";
inline constexpr const char* kDateInstallationZone = "Text2";
inline constexpr const char* kCadreTarification = "Frametarif";
inline constexpr const char* kTarifMetropole = "Optiontarif(0)";
inline constexpr const char* kTarifOutremer = "Optiontarif(1)";
inline constexpr const char* kCadreOutremer = "Frameoutremer";
inline constexpr const char* kZoneOutremer = "listom";
inline constexpr const char* kDesactiveSurCePoste = "Checkdesactive";
inline constexpr const char* kLegendeMotDePasse = "Label1(10)";
inline constexpr const char* kActiverActesSerie = "Command5";
inline constexpr const char* kCadreRemplacants = "FrameRemplacants";
inline constexpr const char* kRemplacants = "List2";
inline constexpr const char* kNouveauRemplacant = "Command6";
inline constexpr const char* kSupprimerRemplacant = "Command7";
inline constexpr const char* kNouveau = "Command1";
inline constexpr const char* kAppliquer = "Command2";
inline constexpr const char* kSupprimer = "Command3";
inline constexpr const char* kOK = "btok";
inline constexpr const char* kFermer = "Command4";
}  // namespace frmps

// What the form reaches outside itself (each may be left unset).
struct VoisinsFrmps {
  // The care-sheet form's care-pathway boxes cleared at a save (RazParcoursFormsoin).
  std::function<void()> razParcours;
  // The back colour of the care-sheet form's label Labpres(0) (0xBBGGRR; -1: none).
  qint32 couleurFond = -1;
  // An input box (question, title, default); nullopt when cancelled.
  std::function<std::optional<QString>(const QString&, const QString&, const QString&)> saisir;
};

class ControleurFrmps {
 public:
  ControleurFrmps(ContexteApplication& ctx, VoisinsFrmps voisins = {});
  ModeleFrmps& modele() { return m_; }

  void Load();
  // Top and left written back unless the window is minimised or maximised.
  void Unload(bool reduiteOuAgrandie);
  // List2 refilled: the substitutes of the displayed practitioner under the current situation.
  void chargeliste2();
  bool nouveauPraticien() const { return nouveau_; }
  // The window closes (Ok, Fermer, Escape).
  std::function<void()> fermer;
  // The form's entries as a save reads them.
  SaisiePraticien saisie() const;

 private:
  void afficherSelection();
  void ok();
  void appliquer();
  void nouveau();
  void supprimer();
  void activerActesSerie();
  void nouveauRemplacant();
  void supprimerRemplacant();
  std::optional<qint32> selection() const;
  bool enregistrer();
  void message(const QString& texte);

  ContexteApplication& ctx_;
  VoisinsFrmps v_;
  ModeleFrmps m_;
  bool nouveau_ = false;
};

}  // namespace velorand::records
