#pragma once
// paramListeActes "Paramétrage de la liste des actes personnels": which of
// the personal NGAP acts the personal act list shows. Each list holds the keys
// of its rows; a move writes pasliste at once (one unit of work) and reloads
// both lists; a failure is shown and the lists reloaded.

#include "acts/personnels/parametrage_liste.h"
#include "common/formulaire/modele_formulaire.h"

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::acts {

class ModeleParamListe : public ModeleFormulaire {
 public:
  ModeleParamListe();
  // The items selected of List1 and List2 (extended selection), one flag per item.
  QList<bool> selection1, selection2;
  // The first item shown of each list, kept across a reload.
  int premier1 = 0, premier2 = 0;
  QList<bool>& selection(int liste) { return liste == 1 ? selection1 : selection2; }
  // Told when the selections or first items changed.
  std::function<void()> selectionsChangees;
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace paramliste {
inline constexpr const char* kLegendeHorsListe = "Label1";
inline constexpr const char* kLegendeDansListe = "Label2";
inline constexpr const char* kActesHorsListe = "List1";
inline constexpr const char* kActesDansListe = "List2";
inline constexpr const char* kAjouter = "Command2";
inline constexpr const char* kEnlever = "Command3";
inline constexpr const char* kFermer = "Command1";
}  // namespace paramliste

class ControleurParamListe {
 public:
  explicit ControleurParamListe(ContexteApplication& ctx);
  ModeleParamListe& modele() { return m_; }

  void Load();
  void RechargerListes();
  void MAJboutons();
  // Item k of list 1 or 2 selected or not (the window's selection).
  void Selectionner(int liste, int k, bool choisi);
  // List1's double click moves its current item, List2's likewise.
  void DoubleClic(int liste, int k);
  std::function<void()> fermer;

 private:
  void deplacer(int liste, const QList<ActeListe>& actes);
  ContexteApplication& ctx_;
  ModeleParamListe m_;
  QList<ActeListe> cles1_, cles2_;
};

}  // namespace velorand::acts
