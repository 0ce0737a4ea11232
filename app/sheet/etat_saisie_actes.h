#pragma once
// The act-string parser's state (ctx.feuille.saisieactes): the acts read
// from the entry line, the ranges in error, the personal act list loaded.
// The parser itself is the care sheet's (caresheet/saisie_actes.h).

#include "common/montant.h"

#include <QChar>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace velorand::sheet {

// One act read from the string.
struct tSaisieActe {
  qint16 debutgroupe = 0;   // start (from 1) of the analysed stretch that gave it; 0: a cleared element
  qint32 nombreactes = 0;   // typed quantity (at least 1) times the expansion's multiplier
  QString actesaisi;
  QString coefsaisi;        // as typed ("20", "0.5", "1/2"); "1" when none
  QString acteequiv;
  Decimal prixacte;         // unit price of the act list; 0 for a CCAM code
  bool sansprix = false;    // the act list holds no price for it
  QChar complementprest = QLatin1Char(' ');
  QChar qualifdepense = QLatin1Char(' ');
};

// Positions (from 1) in the analysed text; fin < debut: an empty range, drawn
// nowhere, still an error.
struct ErreurSaisie {
  qint16 debut = 0;
  qint16 fin = 0;
  bool operator==(const ErreurSaisie&) const = default;
};

// One row of the personal act list (saisie_actes or saisie_actesE).
struct ActePersonnel {
  QString specialite;
  QString actesaisi;
  QString acte;                 // expansion text; equal to actesaisi for a plain act
  QString acteequiv;
  bool coefautorise = true;     // Null counts as allowed
  QChar complementprest = QLatin1Char(' ');
  QChar qualifdepense = QLatin1Char(' ');
  std::optional<Decimal> prixacte;
  std::optional<Decimal> ancienprixacte;
  QDate ancienprixdatefin;      // invalid: none
};

struct tSP_PrixPresta {
  QString actepresta;
  Decimal prixpresta;
};

struct EtatSaisieActes {
  QList<tSaisieActe> ActesSaisis;
  QList<ErreurSaisie> ErreursSaisie;
  qint16 PositionCurseur = 0;
  qint16 NiveauControleSaisie = 0;
  qint16 NiveauControleAnalyse = 0;
  qint16 SpecialiteChargee = 0;
  QString suffixecharge;
  // The rows of the loaded speciality and of "ALL", keyed by the code folded
  // to one case; the speciality's own row wins over the "ALL" row.
  QHash<QString, ActePersonnel> rsSaisieActes;
  // Prices of acts picked from the act list; element 0 is never used.
  QList<tSP_PrixPresta> SP_PrixPresta{tSP_PrixPresta{}};
};

}  // namespace velorand::sheet
