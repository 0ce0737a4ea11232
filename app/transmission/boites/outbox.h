#pragma once
// The outgoing mailbox OutBox ("Corbeille départ") as a model and a
// controller without any widget: the lot list and its filters, the buttons
// for the selected lot, the hidden typed commands and the lot commands. The
// window binds its widgets to the model and calls the handlers; tests drive
// the controller on a seeded base.

#include "transmission/boites/commun.h"

#include <QMap>

#include <array>
#include <functional>

namespace velorand::transmission::boites {

struct ModeleOutBox {
  // CkLot1 .. ckLot5: to send, deferred, sent, accepted / processed, refused / to process.
  std::array<bool, 5> cases{true, true, true, false, false};
  QString cPrat, cNoLot;
  // The grid's data rows (at least one, blank for an empty list), 8 cells each.
  QList<QStringList> lignes;
  QString titre = QStringLiteral("Corbeille départ");
  int selStartRow = 1;
  bool bRecharger = false;
  QString sTouchesTapees;
  // bEnvoyer, bVisuErreur, BtnAccepter, bParamètres, bDifférer, BtnTraite, bSupprimer, bDetail.
  QMap<QString, Bouton> boutons;
};

// What the commands open in other windows (each may be left unset).
struct VoisinsOutBox {
  // SignFSE in lot-search mode on the lot's invoices, modal.
  std::function<void(qint32 lot)> ouvrirFacturesLot;
  // A new processing-errors list of its own on the lot, modal.
  std::function<void(qint32 lot)> ouvrirErreursLot;
  std::function<void()> ouvrirParamEnv;
  // paramSelections in mode 4, modal.
  std::function<void()> ouvrirParamSelections;
  // The transmission road of "Transmettre maintenant" (guard, workstation,
  // question, dial-up, run); true when a run took place.
  std::function<bool()> transmettre;
  // The news window frmalerte, modeless.
  std::function<void()> afficherActualites;
  // The paper copy of one stored invoice.
  std::function<void(qint32 facture)> imprimerFacture;
};

class ControleurOutBox {
 public:
  ControleurOutBox(ContexteApplication& ctx, ModeleOutBox& modele, VoisinsOutBox voisins = {});

  // The five boxes from [outbox] Check1Def .. Check5Def (a change sets bRecharger).
  void InitSelection();
  // The list from the filters; replaces the record set, clears bRecharger.
  void LoadLot();
  void PositionnerBoutons(bool bClickOnListe);
  // The window's load after its settings: InitSelection, LoadLot, no selection.
  void Charger();
  void Tick();
  void FiltreModifie() { m_.bRecharger = true; }
  // A click on grid row `ligne` (from 1).
  void ClicListe(int ligne);
  void DoubleClicListe();
  // A character typed on the list: the hidden commands.
  void ToucheListe(QChar c);

  // The commands.
  void Transmettre();
  // "Différer l'envoi du lot" / "Réactiver l'envoi du lot"; on an interrupted
  // sending, "Envoyer à nouveau le lot" (asked first).
  void Differer();
  void Supprimer();
  void Accepter();
  void TraitementManuel();
  void VisuErreur();
  void Detail() { DoubleClicListe(); }
  void Parametres();
  // The right button on a state box.
  void ParamSelections();

  // The selected lot's record, or null.
  QSqlRecord* LotSelectionne() { return jeu_.ligne(m_.selStartRow); }
  const JeuEnregistrements& jeu() const { return jeu_; }

  // The news check of "Transmettre maintenant": [actualites] aucune, then the
  // week key on two digits against dejavu.
  void VerifierActualites(const QDate& aujourdhui);

 private:
  void Recharger();
  template <typename F>
  void Transaction(F&& travail);
  bool ErreursDuLot(qint64 lot);
  void EnvoyerANouveauLot(qint64 code);

  ContexteApplication& ctx_;
  ModeleOutBox& m_;
  VoisinsOutBox v_;
  JeuEnregistrements jeu_;
};

// The caption of bDifférer on an interrupted sending.
QString LegendeEnvoyerANouveau();
// The state text of a lot's row ("Envoi interrompu" for an interrupted sending).
QString TexteEtatLot(const QSqlRecord& lot);
// The eight cells of a lot's row; `erreur` the label of its most recent processing error.
QStringList CellulesLot(const QSqlRecord& lot, const QString& erreur);

// The hidden sequences typed on the list and the moves they make.
struct SequenceCachee {
  const char* texte;
  int etat;
  std::optional<bool> accepte;
};
const std::array<SequenceCachee, 5>& SequencesCachees();

// The five state boxes' defaults, main INI [outbox] Check1Def .. Check5Def:
// "1" ticks, another value unticks, absent or empty reads as the
// installation default (the first three ticked). paramSelections in mode 4
// writes them ("1" or "0") or empties them.
std::array<bool, 5> SelectionsParDefaut(const QString& ini);
void EcrireSelectionsParDefaut(const QString& ini, const std::array<bool, 5>& cases);
void EffacerSelectionsParDefaut(const QString& ini);

}  // namespace velorand::transmission::boites
