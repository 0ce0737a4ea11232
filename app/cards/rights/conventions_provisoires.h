#pragma once
// The least of the complementary conventions (table mutuelles4) that the
// manual complementary entry needs until the complementary insurers area is
// built: a contract looked up directly by its number, the convention row,
// and the rules that settle routing, host, domain, STS switch code and
// processing indicator between what was typed and what the convention holds.
// provisoire: no search through the practitioner's conventions, no choice
// window, no correspondence table by regime, fund and centre.

#include "rules/etat_complementaires.h"

#include <QString>

#include <optional>

namespace velorand {
class Dialogues;
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::droits {

// One row of mutuelles4, Null columns read as empty texts.
struct ConventionAMC {
  qint32 numero = 0;
  QString numcontrat, criteresecondaire, typeconvention, typecontrat, oper, activationsts, aiguillageSTS,
      attestationpapier, typeaccord, Routage, hote, domaine;
};

// The row of convention `numero`; none when it does not exist.
std::optional<ConventionAMC> LireConvention(data::BasesDonnees& base, qint32 numero);

struct ContratTrouve {
  bool trouve = false;
  qint32 numeroconvention = 0;  // 0 when not found
  int modegestion = 0;          // 1 single management, 2 separate (DRE)
  QString noamc;                // the AMC number, as typed when nothing better is known
};

// The contract `contrat` (trailing blanks ignored) among the conventions:
// the row whose numcontrat is the contract and that is no act-specific row
// (presta Null or empty), the lowest number first. Management mode 1 when the
// routing code is "RO" (or empty), else 2. For a contract routed "RO" whose
// AMC number is empty, the card's AMC-number hint (first 10 characters) is
// the AMC number. A base error rises to the caller.
ContratTrouve ChargerContratMutuelle(data::BasesDonnees& base, const QString& contrat, const QString& routage,
                                     const QString& noamc, const QString& indiceAMC = QString());

// The lowest convention number among the rows whose numcontrat is `contrat`
// as given, act-specific rows included; none when no row names it. A base
// error rises to the caller.
std::optional<qint32> ConventionDuContrat(data::BasesDonnees& base, const QString& contrat);

// The typed routing code, host or domain when the convention lets the typed
// values stand (typeaccord "H", the three typed values given, and not both a
// paper attestation typed and one required), else the convention's own
// value, trimmed. The routing of a convention routed to the AMO is "RO".
QString RoutageConvention(const ConventionAMC& c, const QString& routage, const QString& hote, const QString& domaine,
                          int attestation);
QString HoteConvention(const ConventionAMC& c, const QString& routage, const QString& hote, const QString& domaine,
                       int attestation);
QString DomaineConvention(const ConventionAMC& c, const QString& routage, const QString& hote, const QString& domaine,
                          int attestation);

// The STS switch code of a manual entry: the convention's when it equals the
// typed one or none was typed; else the typed one when the convention does
// not require a paper attestation, the convention's when it does (each with
// its message where the rule has one). -1 when a DRE is refused (separate
// management with a typed code that differs), else 0.
int ControleAiguillageSTSSaisie(Dialogues& dialogues, const ConventionAMC& c, const QString& saisi,
                                int modegestion, QString& code);

// The STS switch code settled between the card, the typed box and the
// convention (none: no convention row) once the beneficiary is confirmed:
// the convention's code when the attestation is ticked and the typed code is
// the convention's, or the contract is the card's and the card's code is
// blank or the convention's; a typed code that differs, with the attestation
// ticked, stands when the convention needs no paper attestation (-1 with its
// message in separate management), else the convention's code with its
// message; any other case the convention's code. No convention number: empty.
int ControleAiguillageSTSCarte(Dialogues& dialogues, const ConventionAMC* c, qint32 numeroconvention,
                               bool contratCarte, int attestation, const QString& carte, const QString& saisi,
                               int modegestion, QString& code);

// The processing indicator of a manual entry (management mode `modegestion`).
struct EntreeIndicateur {
  int modegestion = 1;
  bool attestation = false;   // "Attest. présentée" ticked, or boxes from the patient record
  QString saisi;              // the typed "Trt"
  QString attestationpapier;  // the convention's
  ChoixCMU cmu;
  bool contratAME = false;    // the contract is the AME contract
  bool ameCoche = false;      // the care sheet's "AME" ticked
  QString piecejustif;        // facfse.cc.piecejustif
  // Beneficiary confirmation: the contract is the card's (its value stands),
  // the card's indicator for the covering period, the sheet's topcmu, and
  // whether the boxes came from the patient record.
  bool contratCarte = false;
  QString valeurCarte;
  bool topcmu = false;
  bool donneesFiche = false;
};
// Shows "Indicateur de traitement non renseigné" when separate management ends without one.
QString DonneesAMCCarteSaisie(Dialogues& dialogues, const EntreeIndicateur& e);

}  // namespace velorand::droits
