#pragma once
// The complementary (AMC) data of the sheet settled between the card, what
// was typed and the convention row: the "Données Fiche" flag, the treatment
// indicator, the STS switch code and the DRE routing, host and domain.

#include "rules/complementaires/conventions.h"
#include "rules/etat_complementaires.h"

#include <QString>
#include <QVariant>

namespace velorand {
class Dialogues;
}  // namespace velorand

namespace velorand::rules::complementaires {

// The "Données Fiche" tag read as a whole number and complemented: 1 for
// True, -1, True's text and Null; 0 for False, 0, "1" and any other number.
int VariantVrai(const QVariant& valeur);

// What DonneesAMCCarte reads. `indicateurcarte` is the card's indicator for
// the period covering the latest act date (the caller finds it: group 107
// field 3 of that period, overridden by group 109 field 4 of the first
// element; empty without a covering period).
struct EntreeDonneesAMC {
  int modegestion = 0;
  bool donneescarte = false;
  QString indicateurcarte;
  int attestation = 0;  // "Attest. présentée" Or VariantVrai("Données Fiche")
  QString indicateursaisi;
  QString attestationpapier, typeaccord;  // of the convention row
  bool topcmu = false;
  ChoixCMU cmu;
  QString contrat;      // facfse.cc.contrat
  QString contratAME;   // [general] contratAME
  bool ameCoche = false;  // Formsoin.CASAME
  QString piecejustif;  // facfse.cc.piecejustif
  // choixbenvit: its "Données Fiche" tag read as a Boolean, and its "Trt".
  bool ficheChoixbenvit = false;
  QString trtChoixbenvit;
};
// The treatment indicator; "Indicateur de traitement non renseigné" shown
// when DRE management ends without one.
QString DonneesAMCCarte(Dialogues& dialogues, const EntreeDonneesAMC& e);

struct EntreeAiguillageSTS {
  int genre = 0;  // 1 and 2, 3 (beneficiary's OK), 4 (invoice check, manual contract)
  bool donneescarte = false;
  int attestation = 0;
  qint32 numeroconvention = 0;
  QString codecarte, codesaisi;
  QString codeconvention;     // aiguillageSTS of the row
  QVariant attestationpapier;  // of the row, compared with 0 and 1 (Null matches neither)
  QString activationsts;      // of the row; only "N" switches the STS off
  int modegestion = 0;        // facfse.cc.modegestion
};
// The STS switch code in `resultat`; -1 when the typed code stands against
// the convention and no DRE can be made with it, else 0. The messages go to
// `dialogues` (none given: not shown).
int ControleAiguillageSTS(Dialogues* dialogues, const EntreeAiguillageSTS& e, QString& resultat);

// The DRE routing, host and domain: the typed values when the convention
// lets them stand (typeaccord "H", all three given, and not both the
// attestation ticked and a paper attestation required), else the row's own,
// trimmed; a convention of type "RO" is routed "RO".
QString RoutageConvention(const Convention& c, const QString& routage, const QString& hote, const QString& domaine,
                          int attestation);
QString HoteConvention(const Convention& c, const QString& routage, const QString& hote, const QString& domaine,
                       int attestation);
QString DomaineConvention(const Convention& c, const QString& routage, const QString& hote, const QString& domaine,
                          int attestation);

}  // namespace velorand::rules::complementaires
