#pragma once
// Patients found, created and updated from the Vitale card data.

#include "data/bases.h"
#include "data/carte_vitale.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QSqlRecord>
#include <QVariant>

namespace velorand::data {

// The care sheet's complementary contract (fixed-length texts as entered).
struct ContratComplementaire {
  QString contrat, noadherent, identifiantassureAMC, indictrt, Routage, hote, domaine, aiguillage, numamc;
};

// What the fill reads besides the card.
struct ContexteRemplissage {
  // The layout the card data were read in (ctx.cartes.positions.dispositionvitale);
  // 2, the 1.40 layout, carries the coverage periods and the contract's lists.
  int dispositionvitale = 2;
  bool dechargementTLA = false;         // portable-terminal unload in progress
  bool patientmedecinreferent = false;  // the care sheet's referent-doctor flag
  QString identifiantPraticienCarte;    // field 2 of the practitioner card's identity group
  QString numeroAdherentSaisi;          // member number typed on the beneficiary choice
  // DroitsComplementairesOuverts of the beneficiary at the sheet's latest act date ("O" or "N").
  QString droitsComplementaires = QStringLiteral("N");
  ContratComplementaire cc;
  QDate aujourdhui = QDate::currentDate();
};

// The identity of a beneficiary as the care sheet shows it (14 texts).
struct Identite {
  QString champs[14];
};

bool EstDateLunaire(const QString& t);
QString DoublerApostrophes(const QString& texte);

// Patients matching beneficiary b (names accent-insensitive, birth date), by key.
QList<qint32> RechercherPatient(BasesDonnees& base, const CarteVitale& carte, int b);

// The columns to write for beneficiary b over the stored row `actuel` (empty
// for a new patient); `identite` receives the beneficiary's identity slot.
QMap<QString, QVariant> RemplirChampsPatient(const QSqlRecord& actuel, const CarteVitale& carte, int b,
                                             const ContexteRemplissage& contexte, Identite& identite);

// Creates the patient of beneficiary b in one transaction (the caller's when
// one is open); returns its key.
qint32 CreerPatient(BasesDonnees& base, const CarteVitale& carte, int b, const ContexteRemplissage& contexte);
// Updates patient `identifiant` from beneficiary b in one transaction (the
// caller's when one is open).
void MajPatient(BasesDonnees& base, qint32 identifiant, const CarteVitale& carte, int b,
                const ContexteRemplissage& contexte);

}  // namespace velorand::data
