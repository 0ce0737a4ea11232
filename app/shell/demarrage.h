#pragma once
// The start procedure of the program (Main) and the windows it needs. Main
// runs the start-up in its fixed order; a fatal finding ends it with
// FinProgramme, which main() turns into the process's exit code.

#include "common/contexte.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace velorand::cards::cps {
class SaisiePinCPS;
}

namespace velorand::shell {

// Ends the start-up at once (no further step, no closing questions).
class FinProgramme {
 public:
  explicit FinProgramme(int code) : code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// Exit codes of a start-up that ends early.
namespace sorties {
constexpr int Normale = 0;
constexpr int VerificationSysteme = 2;
constexpr int Base = 3;
constexpr int ErreurInattendue = 4;
constexpr int Parametres = 5;  // the main INI cannot be used
constexpr int EspaceDejaOuvert = 6;  // another run has the workspace open
}  // namespace sorties

// What a second run on a workspace says: which run holds it (as its lock
// file names it; pid 0: unknown).
QString MessageEspaceDejaOuvert(const QString& racine, qint64 pid, const QString& machine);

// The workspace's folders (root, etc/, log/) in which no file can be written.
QStringList DossiersNonInscriptibles(const EspaceTravail& espace);

class FenetresDemarrage;

// The main window frmMain as the start procedure drives it (steps 6 to 15).
class FenetrePrincipale {
 public:
  virtual ~FenetrePrincipale() = default;
  // Enables or disables the menus, toolbars and care-sheet form; yields
  // before and after. The first call runs the window's Load.
  virtual void ActiveMenus(bool actif) = 0;
  // Unselects and disables the care sheet's signature mode "Désynchronisé".
  virtual void DesactiverDesynchronise() = 0;
  virtual bool DesynchroniseSelectionne() = 0;
  // One practitioner-card reading, given the window's timercps.
  virtual void LectureCPS() = 0;
  // frmLogin, modal: true when a practitioner was identified. Its answers
  // come from fenetres.login() unless that leaves them to a person.
  virtual bool Login(FenetresDemarrage& fenetres) = 0;
  virtual void InitSRTConvention() = 0;
  virtual void ActiverScrutationVitale() = 0;
  // modeimportxml, as the window's Load set it; InitFichierXML with Timxml.
  virtual bool ModeImportXml() = 0;
  virtual void InitFichierXML() = 0;
  virtual void InitialiserFeuilleSoins() = 0;
  // Shows the window, not modally.
  virtual void Afficher() = 0;
  // The "&Quitter" command: the closing questions, the stop line, the end of the run.
  virtual void Quitter() = 0;
};

// The windows of the start-up: Qt ones in the program, scripted in tests.
class FenetresDemarrage {
 public:
  enum class ChoixPin { Valider, Annuler, Quitter };
  struct SaisiePin {
    ChoixPin choix = ChoixPin::Annuler;
    QString pin;  // with Valider only
  };

  virtual ~FenetresDemarrage() = default;
  // An input box with the program's title; nullopt when cancelled.
  virtual std::optional<QString> saisie(const QString& question, const QString& proposition) = 0;
  // The PIN form "Sécurité CPS" in start-up mode: each OK reads the card
  // through saisie.valider() until the form closes. Quitter: its idle
  // time-out or "Quitter Velorand" ends the program.
  virtual ChoixPin codePin(cards::cps::SaisiePinCPS& saisie) = 0;
  // The same form answered by `reponse` (attempt from 1) in place of a person;
  // ten attempts at most.
  static ChoixPin RepondreCodePin(cards::cps::SaisiePinCPS& saisie, const std::function<SaisiePin(int)>& reponse);
  // frmMain, created.
  virtual std::unique_ptr<FenetrePrincipale> creerFenetrePrincipale(ContexteApplication& ctx) = 0;

  enum class ChoixLogin { Personne, Valider, Annuler };
  struct SaisieLogin {
    ChoixLogin choix = ChoixLogin::Personne;
    QString nom, motdepasse;  // with Valider only
  };
  // The answer to frmLogin's attempt `essai` (from 1) when it does not come
  // from a person; Personne (the default) leaves the form to a person.
  virtual SaisieLogin login(int /*essai*/) { return {}; }
};

struct ResultatDemarrage {
  // The main window, shown; null when the start stopped before it.
  std::unique_ptr<FenetrePrincipale> fenetreprincipale;
  int code = sorties::Normale;
};

// The whole start-up. ligneCommande: the program's arguments joined by blanks
// (empty: "vlsoin.ini"). programme: the program file, for the date check.
// Never throws: an early end comes back in `code`, after its message.
ResultatDemarrage Main(ContexteApplication& ctx, FenetresDemarrage& fenetres, const QString& ligneCommande,
                       const QString& programme);

// Installs the delivered tablebin.srt / tablebin2.srt of the program folder
// (the workspace root) into each convention's SRT folder when not older.
void InstalleTablesCCAM(ContexteApplication& ctx);

}  // namespace velorand::shell
