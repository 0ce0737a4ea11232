#pragma once
// CCAMhorscab "Actes CCAM": the acts of a CCAM distribution file that the
// reference does not know, searched by code prefix and label text, ticked
// and added to ActesCCAM and the personal tariffs. The form's controls, its
// list and its rules; the search reads the file a slice at a time, each slice
// asked of the event loop, so the window stays live and "Annuler" stops it.

#include "acts/distribution_ccam.h"
#include "common/formulaire/modele_formulaire.h"

#include <QHash>
#include <QRect>

#include <functional>
#include <memory>

namespace velorand::acts {

class ModeleImportCCAM : public ModeleFormulaire {
 public:
  ModeleImportCCAM();
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace importccam {
inline constexpr const char* kCodeRecherche = "Text1";
inline constexpr const char* kLibelleRecherche = "Text2";
inline constexpr const char* kRechercher = "Command1";
inline constexpr const char* kArreter = "Command2";
inline constexpr const char* kEtat = "Label1";
inline constexpr const char* kAjouterSelection = "Command3";
}  // namespace importccam

// A row of ListView1: the act as listed and its check box.
struct LigneImportCCAM {
  ActeDistribution acte;
  bool coche = false;
};

class ControleurImportCCAM {
 public:
  explicit ControleurImportCCAM(ContexteApplication& ctx);
  ~ControleurImportCCAM();
  ModeleImportCCAM& modele() { return m_; }

  // Opening: false when the CCAM base does not open (said; the window does
  // not show). Without a file chosen, Timer1 is armed to close the window.
  bool Load();
  // The window's new size in twips, set back to at least 9000 x 3000; the
  // controls' places follow.
  void Resize(int& largeur, int& hauteur);
  const QHash<QString, QRect>& places() const { return places_; }

  // Asks a running search to stop before its next slice ("Annuler").
  bool actccamarret = false;
  bool enRecherche() const { return lecture_ != nullptr; }
  // One slice of the running search; false once it is over.
  bool TrancheRecherche();
  // The window goes (close box, Escape): a running search stops first.
  void Unload();
  // Timer1's tick: the window closes.
  void Timer1_Timer();
  bool minuterie() const { return minuterie_; }

  const QList<LigneImportCCAM>& lignes() const { return lignes_; }
  void cocher(int ligne, bool coche);
  const QString& chemin() const { return chemin_; }
  // Lines read per slice.
  int lignesParTranche = 400;

  // The file dialog: (title, folder, file name, filter "label|pattern"); the path or empty.
  std::function<QString(const QString&, const QString&, const QString&, const QString&)> choisirFichier;
  // Run TrancheRecherche from the event loop soon; none: the search runs to its end at once.
  std::function<void()> planifier;
  std::function<void()> armerMinuterie;  // Timer1 on (100 ms)
  std::function<void()> fermer;
  // Rows from `depuis` to the end changed, were added or removed.
  std::function<void(int depuis)> lignesChangees;

 private:
  void rechercher();
  void ajouter();
  void terminerRecherche();
  void boutonsRecherche(bool enCours);

  ContexteApplication& ctx_;
  ModeleImportCCAM m_;
  QString chemin_;
  QList<LigneImportCCAM> lignes_;
  std::unique_ptr<LectureDistribution> lecture_;
  QHash<QString, QRect> places_;
  bool minuterie_ = false;
};

}  // namespace velorand::acts
