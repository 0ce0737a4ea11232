#pragma once
// The convention table mutuelles4 and the regroupement table mutregroup: one
// row type each, read with the readers' meanings of empty flags, the rules a
// convention typed by hand must pass, and the row added under the engine's
// counter.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QSqlRecord;

namespace velorand {
class Dialogues;
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::rules::complementaires {

// The line break of this module's two-line messages: line feed, then carriage return.
inline QString SautLigneComplementaires() { return QStringLiteral("\n\r"); }

// One row of mutuelles4: its convention part as texts (Null read as empty),
// its contract-rule part as read by the contract rules (Null read as 0).
struct Convention {
  qint32 numero = 0;
  QVariant specialite;  // Null or 0: a standard row
  QString numcontrat, identsignataire, libellesignataire, libelleorganisme, typeconvention, criteresecondaire,
      typeaccord, Routage, hote, domaine, oper, aiguillageSTS, activationsts, dreannul, dremodif, conventiongroupee,
      attestationpapier, mutnumcorresp;
  QString typecontrat;  // as text ("" when Null)
  QString convent, typeps, typepresta, presta, ortpres, phres, typassure, obsstrateg, obslimit;
  int stmalpres = 0, stnrpres = 0, stratlimit = 0;
  double malpres = 0, nrres = 0, tauxlimit = 0, limite1 = 0, limforfait = 0, franchise = 0, seuil = 0;

  // The readers' meanings: anything but "N" keeps the STS active and accepts
  // the DRE cancellation and rectification; only "1" sets the paper
  // attestation; "1" grouped, "0" not, anything else (Null) neither.
  bool stsActive() const { return activationsts != QLatin1String("N"); }
  bool dreAnnulationAcceptee() const { return dreannul != QLatin1String("N"); }
  bool dreRectificationAcceptee() const { return dremodif != QLatin1String("N"); }
  bool attestationPapier() const { return attestationpapier == QLatin1String("1"); }
  std::optional<bool> groupee() const;
  // The secondary criterion as stored (Null matches nobody, empty everybody).
  bool critereNul = false;
  QVariant critere() const { return critereNul ? QVariant() : QVariant(criteresecondaire); }
};

Convention LireConvention(const QSqlRecord& r);
// The row `numero`; none when it does not exist. A base error rises.
std::optional<Convention> LireConvention(data::BasesDonnees& base, qint32 numero);

// A new row under the engine's counter (numero is not written); its number.
qint32 AjouterConvention(data::BasesDonnees& base, const Convention& c);

// One row of mutregroup, every Null column read as empty.
struct Regroupement {
  QString AMC, critsec, orgsignataire, libelleOC, typconv, Libelletyp, libelleOS;
};
Regroupement LireRegroupement(const QSqlRecord& r);

// The rules of a convention typed by hand, all of them in their order:
// typeconvention and Routage put in upper case, then the message of each
// failed rule. An empty list: the row may be saved.
QStringList ReglesConventionSaisie(Convention& c);
// The same, each message in a box of its own; true when none failed.
bool ControlerConventionSaisie(Dialogues& dialogues, Convention& c);

// "abc%" as a LIKE prefix of itself for "col LIKE ? ESCAPE '\'": the pattern
// characters escaped, "%" added.
QString PrefixeLikeExact(const QString& texte);

}  // namespace velorand::rules::complementaires
