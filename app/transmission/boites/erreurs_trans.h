#pragma once
// The processing-errors list ErreursTrans ("Erreurs de traitement") and the
// follow-up of one error ErreurCorrection, as models and controllers without
// any widget. Several lists may exist at once: each controller has its own
// filters, flags and record set.

#include "transmission/boites/commun.h"

#include <QDate>

#include <functional>
#include <optional>

namespace velorand::transmission::boites {

struct ModeleErreursTrans {
  bool CKNCORN = true;  // "Non traitées uniquement"
  QString cDateErr, cdatefinErr, cLot, cFSE;
  bool NoLotInterneUniquement = false;
  QList<QStringList> lignes;  // 7 cells each; one blank row for an empty list
  QString titre = QStringLiteral("Erreurs de traitement");
  int selStartRow = 1;
  bool ligneSelectionnee = false;  // the selection spans columns 1 to 6
  bool bRecharger = false;
  Bouton bARL, bCorrection, Command1;
};

struct VoisinsErreursTrans {
  // VisualiserFacture: the acknowledgement and invoice detail (visuarl).
  std::function<void(qint32 facture, std::optional<qint32> lot)> visualiserFacture;
  // The received file, in the program's read-only viewer.
  std::function<void(const QString& chemin)> ouvrirFichier;
};

class ControleurErreursTrans {
 public:
  ControleurErreursTrans(ContexteApplication& ctx, ModeleErreursTrans& modele, VoisinsErreursTrans voisins = {});

  // The load: the end date today, the list, no selection.
  void Charger(const QDate& aujourdhui = QDate::currentDate());
  void LoadErreur();
  void PositionnerBoutons(bool bClickOnListe);
  void Tick();
  void FiltreModifie() { m_.bRecharger = true; }
  // A key typed in the lot box.
  void ToucheLot() { m_.NoLotInterneUniquement = false; }
  void ClicCKNCORN(bool coche);
  void ClicListe(int ligne);
  // "&Détail de l'erreur".
  void DetailErreur();
  // "Considérer toutes les erreurs affichées comme traitées ".
  void ToutesTraitees();

  QSqlRecord* ErreurSelectionnee() { return jeu_.ligne(m_.selStartRow); }
  ModeleErreursTrans& modele() { return m_; }
  ContexteApplication& ctx() { return ctx_; }
  const JeuEnregistrements& jeu() const { return jeu_; }
  // The text of the last list query, for the tests of its conditions.
  const TexteSQL& requete() const { return requete_; }

 private:
  ContexteApplication& ctx_;
  ModeleErreursTrans& m_;
  VoisinsErreursTrans v_;
  JeuEnregistrements jeu_;
  TexteSQL requete_;
};

// "?" for Null, empty or 0, else the value as text.
QString PointInterro(const QVariant& v);
// The seven cells of an error's row.
QStringList CellulesErreur(const QSqlRecord& r);

// ErreurCorrection ("Suivi de l'erreur de traitement") over the list that opened it.
struct ModeleCorrection {
  QString Label1, Label2, Label3, Label5, Label6;
  bool cCorr = false;
  QString legendeCorr;
  QString cComm;
  bool Command3 = false;  // "Visualiser la feuille de soins"
  qint32 facture = 0;
  QDateTime moment;      // the correction moment
  bool caseModifiee = false;  // the box was clicked since the load
};

class ControleurCorrection {
 public:
  // Loads from the list's selected row.
  ControleurCorrection(ControleurErreursTrans& liste, ModeleCorrection& modele);
  // A click on the box (coche: its new state).
  void ClicCorrigee(bool coche, const QDateTime& maintenant = QDateTime::currentDateTime());
  // "&OK": the error's row and the list's row; false when the error row is gone.
  bool Valider();
  // "Visualiser la feuille de soins".
  void VisualiserFacture(const std::function<void(qint32)>& montrer) const {
    if (montrer && m_.facture > 0) montrer(m_.facture);
  }

 private:
  ControleurErreursTrans& liste_;
  ModeleCorrection& m_;
  int ligne_;
};

// The moment's text in the caption and the list cell.
QString TexteMoment(const QDateTime& d);

}  // namespace velorand::transmission::boites
