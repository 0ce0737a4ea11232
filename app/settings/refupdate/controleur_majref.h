#pragma once
// The form majref ("Mise à jour des tables de référence"): the reference
// base and the program's base, the table group of the mode, Start and
// Cancel. The run goes through MajTablesReference.

#include "common/formulaire/modele_formulaire.h"

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::settings::refupdate {

class ModeleMajref : public ModeleFormulaire {
 public:
  ModeleMajref();
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace majref {
inline constexpr const char* kBaseReference = "Text1";
inline constexpr const char* kBaseVelorand = "Text2";
inline constexpr const char* kTableAMettreAJour = "Label3";
inline constexpr const char* kDemarrer = "Command2";
inline constexpr const char* kAnnuler = "Command1";
}  // namespace majref

class ControleurMajref {
 public:
  // specialiteImport: the speciality mode 17 tags its rows with (0: none).
  ControleurMajref(ContexteApplication& ctx, int mode, int specialiteImport = 0);
  ModeleMajref& modele() { return m_; }
  int mode() const { return mode_; }
  // A mode without caption: the window closes by itself after 10 ms, without a run.
  bool fermetureAutomatique() const { return fermetureAutomatique_; }
  // A run is under way (Start and Cancel disabled).
  bool enCours() const { return enCours_; }

  // Set by the window: unload the form; let the window repaint during a run.
  std::function<void()> fermer;
  std::function<void()> ceder;

 private:
  void demarrer();
  void refuser(const QString& texte);

  ContexteApplication& ctx_;
  ModeleMajref m_;
  int mode_;
  int specialite_;
  bool fermetureAutomatique_ = false;
  bool enCours_ = false;
  bool baseFichier_ = true;  // the program's base is a file (SQLite), not a server
};

// The speciality of the current card situation as a number (0: none), the
// one mode 17 tags its rows with.
int SpecialiteImport(const ContexteApplication& ctx);

}  // namespace velorand::settings::refupdate
