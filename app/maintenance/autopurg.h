#pragma once
// The purge window AutoPurg ("Paramètres de purge") as a model and a
// controller without any widget: the item and keeping-time lists with their
// settings in [AutoPurge] of the main INI, the launch sequence (questions,
// journal trim, the items, the report), the progress texts and the
// compaction of the sending base. The window binds its widgets to the model
// and calls the handlers; tests drive the controller with scripted boxes.

#include "maintenance/execution_purge.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::maintenance {

// Heights of the window in twips: the settings alone, and with the progress frame.
constexpr int HauteurRepos = 3300;
constexpr int HauteurPurge = 6495;

struct ModeleAutoPurg {
  QStringList cItemListe;  // the thirteen items, then "Effectuer toutes les purges de cette liste"
  int cItem = -1;          // none selected
  QStringList cDureeListe;
  int cDuree = -1;
  bool cPurgeAuto = false;  // stored only: nothing shows or acts on it
  bool CheckCompact = true;
  bool CheckCompactVisible = true;  // hidden on PostgreSQL: the server compacts its own files
  bool tDureeActif = false, cDureeActif = false, cPurgeAutoActif = false, bPurgerActif = false;
  bool Command2Actif = true, CheckCompactActif = true;
  int hauteur = HauteurRepos;  // twips
  int top = 0, left = 0;       // twips
  QString traitec, comptec;
};

// What the controller asks of the program around it (each may be left unset).
struct CrochetsAutoPurg {
  // Show the model and let pending events run (`fois` times).
  std::function<void(int fois)> rafraichir;
  // The six timers of the main window that the compaction stops.
  std::function<void()> arreterMinuteries;
  // Ends the program at once, without the main window's closing steps.
  std::function<void()> finProgramme;
  // Before a run that ends the program: whether the care sheet on screen may
  // go (its acts kept as a draft or dropped); false leaves the run unstarted.
  std::function<bool()> laisserFeuille;
  // The copy of the bases the quit question makes; true once made (and said).
  // Unset: no copy is offered.
  std::function<bool()> sauvegarder;
};

class ControleurAutoPurg {
 public:
  ControleurAutoPurg(ContexteApplication& ctx, ModeleAutoPurg& modele, CrochetsAutoPurg crochets = {});

  // Window load with the item to preselect (ItemPurgeInitial; outside 0 to
  // 13 nothing is selected and the settings are disabled).
  void Charger(int itemPurgeInitial);
  void cItem_Click(int index);
  void cDuree_Click(int index);
  void cPurgeAuto_Click(bool coche);
  void LoadParam();
  void WriteParam();
  // The counters into comptec, then pending events.
  void Timer1_Timer();
  // "Traitement en cours : purge de " with the item's phrase and the keeping time.
  void PositionnerLibelle(int item);
  // The launch sequence of "&Purger maintenant". `aujourdhui` dates the cutoffs.
  void bPurger_Click(const QDate& aujourdhui = QDate::currentDate());
  // Compacts the sending base in place; true when compacted.
  bool Purge_CompactDatabase();
  // Window unload: place and size in twips, kept when the window is in its normal state.
  void Decharger(int gauche, int haut, int largeur, int hauteur, bool etatNormal);

  // The counters of the last run.
  const CompteursPurge& compteurs() const { return execution_.compteurs; }
  // The text of the last report (empty before a run ends).
  const QString& rapport() const { return rapport_; }

 private:
  QString TextePurge() const;
  void Rafraichir(int fois = 1);

  ContexteApplication& ctx_;
  ModeleAutoPurg& m_;
  CrochetsAutoPurg crochets_;
  ExecutionPurge execution_;
  QString rapport_;
  bool postgres_ = false;
};

// The billing (and sending) base's file on SQLite; empty on PostgreSQL.
QString FichierBaseEnvoi(ContexteApplication& ctx);

}  // namespace velorand::maintenance
