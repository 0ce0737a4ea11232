#pragma once
// The practice's imaging devices (table appareils): the rules of a device
// typed in the window, its save, and the window fapprad ("Mise à jour des
// appareils") as a form-state model and its controller. No widget here.

#include "common/formulaire/modele_formulaire.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::records {

struct SaisieAppareil {
  QString libelle, discipline, modetraitement, identification, Dateinstallation, Puissance, zoneimplantation;
  QString numeroordre;  // hidden box
};

// The rules in order; the first failure is shown and gives false. The name of
// a new device is compared folded, as the table stores it. `maintenant`: the
// moment an installation date may not pass.
bool ControlerAppareil(ContexteApplication& ctx, const SaisieAppareil& s, bool nouvelappareil,
                       const QDateTime& maintenant = QDateTime::currentDateTime());

enum class ResultatAppareil { Enregistre, Disparu, Erreur };

// A new row (`nouvelappareil`) or the row `ident`; Disparu when that row is gone
// or no device is selected (said, nothing written); Erreur: said, nothing written.
ResultatAppareil EnregistrerAppareil(ContexteApplication& ctx, const SaisieAppareil& s, bool nouvelappareil,
                                     std::optional<qint32> ident);

// The typing aid of Puissance and zoneimplantation: capitals, every other
// character than A to Z and 0 to 9 a blank, the length kept.
QString CapitalesEtChiffres(const QString& texte);

class ModeleFapprad : public ModeleFormulaire {
 public:
  ModeleFapprad();
  int largeur = 6495, hauteur = 4740, haut = 0, gauche = 0;  // twips
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace fapprad {
inline constexpr const char* kAppareils = "List1";
inline constexpr const char* kCadreScannerIRM = "Frame1";
inline constexpr const char* kNouveau = "Command1";
inline constexpr const char* kSupprimer = "Command3";
inline constexpr const char* kEnregistrer = "Command2";
}  // namespace fapprad

class ControleurFapprad {
 public:
  explicit ControleurFapprad(ContexteApplication& ctx);
  ModeleFapprad& modele() { return m_; }

  void Load();
  bool nouvelappareil() const { return nouvel_; }
  // KeyPress in Dateinstallation: the code to type (0: swallowed by a date step).
  int ToucheDate(int code);
  std::function<void()> fermer;
  SaisieAppareil saisie() const;
  std::function<QDateTime()> maintenant = [] { return QDateTime::currentDateTime(); };

 private:
  void choisir();
  void nouveau();
  void supprimer();
  bool enregistrer();
  void charger();
  std::optional<qint32> selection() const;

  ContexteApplication& ctx_;
  ModeleFapprad m_;
  bool nouvel_ = false;
};

}  // namespace velorand::records
