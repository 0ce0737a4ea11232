#pragma once
// The returns exchange file of the accounting program Lb2035 (noemie.lb):
// its lines in the one layout of the accounting exchange files
// (lb2035/ecriture_lb2035.h), records only ever appended.

#include <QString>
#include <QStringList>

#include "payments/lb2035/ecriture_lb2035.h"

namespace velorand {
struct EspaceTravail;
}  // namespace velorand

namespace velorand::payments::exports {

// The values a returns record carries; every other field is a constant.
struct EcritureRetour {
  QString date;       // dd/mm/yyyy, or empty
  QString montant;    // already in the file's form (point decimal)
  QString libelle;
  QString reference;
  QString payeur;
  bool euros = false;  // "2" when true, else "1"
};

// The record as one line, without its line end; each field cut to its width.
QString LigneEcritureRetour(const EcritureRetour& e);

using lb2035::LibelleCaisseTPLb2035;

// The exchange file named by the practitioner's chenoemie, a relative or
// Windows-style name resolved in the workspace.
class FichierEchange {
 public:
  enum class Etat { NonDefini, CheminInvalide, Pret };

  FichierEchange(const EspaceTravail& espace, const QString& chenoemie);
  // NonDefini: no name; CheminInvalide: the file is missing and so is its
  // folder. A name climbing out of the workspace raises Erreur.
  Etat etat() const { return etat_; }
  const QString& chemin() const { return chemin_; }

  // Appends the records in one write, synced (lb2035::AjouterLignes): the
  // file never holds part of an export. Raises Erreur in French.
  void ajouter(const QStringList& lignes);

 private:
  Etat etat_ = Etat::NonDefini;
  QString chemin_;
};

// "######.00": no integer digit below one ("-.50"), two
// decimals, the point as separator.
QString MontantSansZeroDeTete(qint64 centimes);

}  // namespace velorand::payments::exports
