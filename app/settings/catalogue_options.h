#pragma once
// The options dialog's settings as data: one table of entries per group
// (the control, its file, section and key, its default and how it is read
// and written), loaded into the dialog's form-state model by charge_options
// and written back by update_options; and controle_options, the checks that
// must all pass before anything is written.

#include "common/formulaire/modele_formulaire.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::settings {

enum class GenreOption {
  Case,        // a check box: the key's integer, 0 or 1
  Options,     // an option array "nom(0)".."nom(n-1)": the key's integer selects one
  Imprimante,  // the printers' list: an empty first item, then the printers
  Texte,       // a text box: the key's text, written without surrounding blanks
  Combo,       // a fixed list: the key's integer selects the item ("-1" written when none)
  Couleur,     // a colour panel: the key's integer (0xBBGGRR), written in decimal
};

struct EntreeOption {
  const char* controle;  // the check box, the option array, the list or the text box
  GenreOption genre;
  const char* cadre;     // the frame that holds it ("" : outside the tabs)
  const char* section;
  const char* cle;
  int defaut = 0;        // read when absent; an out-of-range option value selects horsBornes
  int nombre = 0;        // Options: how many buttons; Combo: how many items
  int horsBornes = 0;
  int premier = 0;       // Options: the first button's index (and value)
  // Options of two buttons: button 0 written as 0 (1 with inverse), any other state as the other value.
  bool deuxBoutons = false, inverse = false;
  bool seulUn = false;   // Case: ticked only for 1, not for any other non-zero value
  const char* texteDefaut = "";  // Texte: read when absent
  bool brut = false;     // Texte: written exactly as typed, blanks kept
  // Written only while this option array (name, index) is selected; empty: always.
  const char* seulementSi = "";
  int indexSi = -1;
  int longueur = 0;      // a text read: at most this many characters (0: no limit)
  bool blanc = false;    // a number written with a blank before it (" 1")
  // A check box that holds only while this other one is ticked (loaded and written so).
  const char* avec = "";
  // Its place in the load and in the save (the steps of each; equal steps keep the table's order).
  int etapeChargement = 0, etapeEnregistrement = 0;
};

struct GroupeOptions {
  const char* nom;
  std::vector<EntreeOption> entrees;
};

// The groups the dialog loads, in the order of the load and of the save.
const std::vector<GroupeOptions>& CatalogueOptions();

// The address the teleservice box proposes when it is ticked empty.
extern const char* const AdresseTeleservices;

// The captions of the catalogue's controls and frames, and the tab each frame sits on.
struct LegendesOptions {
  QString controle;
  QStringList legendes;  // one per option button; one for a check box or a frame
};
const std::vector<LegendesOptions>& Legendes();
QString OngletDuCadre(const QString& cadre);

// The dialog's model: every control of the catalogue, its frames, and the
// dialog's values. Built empty; ChargerOptions fills it.
class ModeleOptions : public ModeleFormulaire {
 public:
  ModeleOptions();
  bool chargementencours = false;
  // Set by the backup tab's handlers; the save clears it once the user confirmed.
  mutable bool sauvegardemodifiee = false;
  QString fichierIni;  // the main INI the backup modes read their proposals from
  QString dossierbal, dossierbasefactu, dossierwindows;
  double versionsysteme = 0;
  // The system copies folders itself, whatever its version number: the copy
  // backup mode needs no robocopy (the window sets it; Linux always does).
  bool copiesysteme = false;
  // The margins as charge_print_option loaded them (the boxes' tags).
  QMap<QString, QString> margesChargees;
  // The workstation's beep (the window sets it).
  std::function<void()> bip;
  // The colour dialog (0xBBGGRR in, the chosen colour out; none: cancelled).
  std::function<std::optional<qint32>(qint32)> choisirCouleur;
  // The general parameter file and the speciality's section the colours go to.
  QString fichierGeneral, sectionCouleurs;
  // The current practitioner's speciality, as his row gives it (the entry lines' section).
  QString specialite;
  bool praticienCharge = false;  // his row was found: his boxes are checked and saved
  // A file-open dialog (title, filter): the file chosen; none: cancelled. The window sets it.
  std::function<std::optional<QString>(const QString&, const QString&)> choisirFichier;
  // What the window saves itself (the link tabs, the parameter grid), told after each save step.
  std::function<void(int etape)> etapeFenetre;
  // A warning box (exclamation, the program's title); the window sets it.
  std::function<void(const QString&)> avertir;
  // The care sheet's cursor timer switched at the save (the main window sets it).
  std::function<void(bool)> activerClignotement;
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace frmoptions {
// Defaults of a new sheet and the save.
inline constexpr const char* kDefautActesEnSerie = "Check1(0)";
inline constexpr const char* kDefautCarnetMedical = "Check1(1)";
inline constexpr const char* kDefautAlsaceMoselle = "Check1(2)";
inline constexpr const char* kDefautALD = "Check1(3)";
inline constexpr const char* kControlerDoubleSaisie = "Check3";
inline constexpr const char* kAbandonPatientApresEnregistrement = "Check4";
inline constexpr const char* kFlecheBoutonSaisie = "Label8";
// Option arrays, for Indice(): the receipt, the place of the acts, the window
// at start-up, the reference of an export to the accounting program.
inline constexpr const char* kModesRecu = "Option1";
inline constexpr const char* kLieuExercice = "Option2";
inline constexpr const char* kEtatDemarrage = "Option3";
inline constexpr const char* kReferenceExportRSP = "Option13";
inline constexpr const char* kImprimanteRecu = "List4";
// Printing of the assured side and of the acts side.
inline constexpr const char* kAssurePortrait = "Option9";
inline constexpr const char* kAssurePaysage = "Option8";
inline constexpr const char* kAssureMargeHaut = "Text10";
inline constexpr const char* kAssureMargeGauche = "Text11";
inline constexpr const char* kAssurePolice = "Combo1";
inline constexpr const char* kAssureGras = "Check2";
inline constexpr const char* kAssureTaille = "Combo2";
inline constexpr const char* kActesPortrait = "Option11";
inline constexpr const char* kActesPaysage = "Option10";
inline constexpr const char* kActesMargeHaut = "Text12";
inline constexpr const char* kActesMargeGauche = "Text13";
inline constexpr const char* kActesPolice = "Combo3";
inline constexpr const char* kActesGras = "SSCheck1";
inline constexpr const char* kActesTaille = "Combo4";
inline constexpr const char* kMessagePageSuivante = "SSCheck2";
// The care sheet's colours and the cursor's.
inline constexpr const char* kChoisirCouleurBordure = "Command15";
inline constexpr const char* kCouleurBordure = "SSPanel7";
inline constexpr const char* kChoisirCouleurFond = "Command5";
inline constexpr const char* kCouleurFond = "SSPanel5";
inline constexpr const char* kChoisirCouleurFondLibelles = "Command11";
inline constexpr const char* kCouleurFondLibelles = "SSPanel6";
inline constexpr const char* kCouleursParDefaut = "Command6";
inline constexpr const char* kChoisirCouleurCurseur = "Command14";
inline constexpr const char* kCouleurCurseur = "SSPanel8";
// Payment, AME contract, prescribers.
inline constexpr const char* kModePaiementDefaut = "Combo5";
inline constexpr const char* kContratAMEParDefaut = "Command8";
inline constexpr const char* kPrescripteurs = "List1";
inline constexpr const char* kSupprimerPrescripteur = "Command1";
// Backups: destination or parameters, files, external utility.
inline constexpr const char* kLegendeDestinationSauvegarde = "Label30";
inline constexpr const char* kDestinationSauvegarde = "Text17";
inline constexpr const char* kLegendeFichiersASauvegarder = "Label40";
inline constexpr const char* kFichiersASauvegarder = "Text5";
inline constexpr const char* kLegendeUtilitaireSauvegarde = "Label28";
inline constexpr const char* kUtilitaireSauvegarde = "Text16";
inline constexpr const char* kChoisirUtilitaireSauvegarde = "Command12";
}  // namespace frmoptions

// The three care-sheet colours: "Couleurs par défaut" of the speciality.
void CouleursParDefaut(ModeleOptions& m);

// The layout sections of the speciality in use: the care sheet's, else as it would load them.
std::pair<QString, QString> SectionsImpression(ContexteApplication& ctx);
// charge_print_option: the two print frames from the general parameter file.
void ChargerOptionsImpression(ContexteApplication& ctx, ModeleOptions& m);
// Their save through SauveOptionsImpression.
void EnregistrerOptionsImpression(ContexteApplication& ctx, const ModeleOptions& m);


// The printers installed, in the system's order (the window gives them;
// tests give their own).
using ListeImprimantes = std::function<QStringList()>;

// The dialog's folders from the main INI: the mailboxes' root ([general]
// balpath), the billing base's folder ([general] basefactu, cut before
// "SESAM"), each ending with a separator.
QString DossierBal(const QString& ini);
QString DossierBaseFactu(const QString& ini);

// charge_options: the catalogue's keys into the model (chargementencours set
// while it runs; the handlers it fires see it).
void ChargerOptions(ContexteApplication& ctx, ModeleOptions& m, const ListeImprimantes& imprimantes);
// update_options: the model's values written back, in the catalogue's order;
// a write that fails raises an error naming the key (what was written stays).
void EnregistrerOptions(ContexteApplication& ctx, const ModeleOptions& m);

// What controle_options looks at; a box the dialog does not hold is not checked.
struct EntreesControle {
  std::optional<QString> depass, lienBanque, nocaiss, montantPAV, PMSS, nbsaisie, nocontratAME, Text17;
  std::optional<QString> listeSauvegarde;  // the folders to back up, as the key keeps them
  bool passauver = false, pascompressfc = false;
  // The print boxes: the margins ("Marge Haut", "Marge Gauche") and sizes, by caption.
  std::vector<std::pair<QString, QString>> marges, tailles;
};

// controle_options: the rules in order, the first failing one said and false.
// montantPAV is rewritten with two decimals when numeric. Rule 3 may write
// the bank-link file after the question.
bool ControleOptions(ContexteApplication& ctx, EntreesControle& e);

// The prescribers' list List1 (names, identifiers as item data, first selected).
void ChargerPrescripteurs(ContexteApplication& ctx, ModeleOptions& m);
// "Supprimer ce prescripteur": the selected one's row removed (bound name and
// identifier), the list filled again; nothing without a selection.
void SupprimerPrescripteur(ContexteApplication& ctx, ModeleOptions& m);

// The print boxes as controle_options checks them.
void EntreesImpression(const ModeleOptions& m, EntreesControle& e);

// The longest backup list a key keeps.
constexpr int LongueurListeSauvegarde = 254;

// The `parametres` row that keeps the tariff alignment of the billing number
// worked under; empty without a situation.
QString NomTarifsSecu(const ContexteApplication& ctx);

}  // namespace velorand::settings
