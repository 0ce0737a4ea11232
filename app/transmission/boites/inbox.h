#pragma once
// The incoming mailbox InBox ("Corbeille arrivée") as a model and a
// controller without any widget: the acknowledgements received, their
// filters, and the lot detail of a row.

#include "transmission/boites/commun.h"

#include <functional>

namespace velorand::transmission::boites {

struct ModeleInBox {
  bool acceptes = false, refuses = true;  // ckLot(1), ckLot(2)
  QString cPrat, cNoLot;
  QList<QStringList> lignes;  // 7 cells each; one blank row for an empty list
  QString titre = QStringLiteral("Corbeille arrivée");
  int selStartRow = 1;
  bool bRecharger = false;
};

struct VoisinsInBox {
  // SignFSE in lot-search mode on the lot text (ENV_CODE and its flow mark).
  std::function<void(const QString& lot)> ouvrirFacturesLot;
  std::function<void()> ouvrirParamEnv;
  std::function<bool()> transmettre;
};

class ControleurInBox {
 public:
  ControleurInBox(ContexteApplication& ctx, ModeleInBox& modele, VoisinsInBox voisins = {});
  void LoadLot();
  void Charger();
  void Tick();
  void FiltreModifie() { m_.bRecharger = true; }
  void ClicListe(int ligne) { m_.selStartRow = ligne; }
  // Double click or "Détail du lot".
  void Detail();
  void Transmettre();
  void Parametres() {
    if (v_.ouvrirParamEnv) v_.ouvrirParamEnv();
  }
  const JeuEnregistrements& jeu() const { return jeu_; }

 private:
  ContexteApplication& ctx_;
  ModeleInBox& m_;
  VoisinsInBox v_;
  JeuEnregistrements jeu_;
};

// The seven cells of an acknowledgement's row.
QStringList CellulesAccuse(const QSqlRecord& r);

}  // namespace velorand::transmission::boites
