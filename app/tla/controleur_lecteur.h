#pragma once
// The reader settings form `lecteur` as a form-state model and its
// controller: tab 0 the reader (configuration list, report, clock, software
// load), tab 1 the portable terminals, shown only while the terminal is in
// use. No widget here: the window (fenetres/lecteur_qt.h) mirrors the model.

#include "common/formulaire/modele_formulaire.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::tla {

// Controls: SSTab1 (its index is the tab shown; SSTab1(1) the TLA page,
// visible only while the terminal is in use); List1, Command5, Command6,
// Command4, Label1, Text1, Label2, Text2, Command3, Command2; Label3, grille
// (one item per row, its five columns separated by tabs, the row's codeTLA
// as data), nouveau, bdel, Label4, Inf, majplage, effdata(0..2); Command1.
class ModeleLecteur : public ModeleFormulaire {
 public:
  ModeleLecteur();
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace lecteur {
inline constexpr const char* kOnglets = "SSTab1";
// Tab "Lecteur SESAM-Vitale": the reader's configuration, date and software.
inline constexpr const char* kConfiguration = "List1";
inline constexpr const char* kLireConfiguration = "Command5";
inline constexpr const char* kEnregistrerConfiguration = "Command6";
inline constexpr const char* kMettreAJourDate = "Command4";
inline constexpr const char* kLegendeDate = "Label1";
inline constexpr const char* kDate = "Text1";
inline constexpr const char* kLegendeHeure = "Label2";
inline constexpr const char* kHeure = "Text2";
inline constexpr const char* kDateDeLOrdinateur = "Command3";
inline constexpr const char* kChargerLogiciel = "Command2";
// Tab "TLA": the known terminals and the operations on the one connected.
inline constexpr const char* kTLADejaConfigure = "Label3";
inline constexpr const char* kLegendeOperations = "Label4";
inline constexpr const char* kFermer = "Command1";
}  // namespace lecteur

class ControleurLecteur {
 public:
  explicit ControleurLecteur(ContexteApplication& ctx);
  ModeleLecteur& modele() { return m_; }

  // Form_Load: the library version, the computer's date in the boxes, the
  // configuration read, the TLA page shown only while the terminal is in use.
  void charger();

  void LireConfig();
  void ChargerListeTLA();
  // The report to that path, with its message (written or not).
  void EnregistrerConfiguration(const QString& chemin);
  // The reader's clock set to `moment`, after its question.
  void MiseAJourDateLecteur(const QDateTime& moment);
  // A key typed on the form: the support code word on the TLA tab.
  void touche(QChar c);

  // The file dialogs, asked by the window (empty: cancelled); tests script them.
  // Save: title, proposed path, filter.
  std::function<QString(const QString& titre, const QString& chemin, const QString& filtre)> choisirEnregistrement;
  // Open: title, folder, filters, the preselected one (0-based).
  std::function<QString(const QString& titre, const QString& dossier, const QStringList& filtres, int filtre)>
      choisirLogiciel;
  // Command1: the window closes.
  std::function<void()> fermer;

  const QString& constructeurlecteur() const { return constructeurlecteur_; }
  int versionbibliotheque() const { return versionbibliotheque_; }

 private:
  void activerboutons(bool actif);
  // The reader-tab controls back on every way out of an operation.
  struct Reactiver {
    ControleurLecteur& c;
    ~Reactiver() { c.activerboutons(true); }
  };
  void command6();
  void command4();
  void command2();
  void supprimer();

  ContexteApplication& ctx_;
  ModeleLecteur m_;
  int versionbibliotheque_ = 0;
  QString constructeurlecteur_;
  QString saisiecode_;
  // Grid row of the connected terminal at the last refresh; -1 when not listed.
  int ligneTLAconnecte_ = -1;
};

// The software load's file filters, in the order of FiltreLogicielLecteur.
QStringList FiltresLogicielLecteur();

}  // namespace velorand::tla
