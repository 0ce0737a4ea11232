#pragma once
// The complementary contract of the sheet (ctx.complementaires.contratcourant):
// its type, the rule row that applies to one act, the act's complementary
// amount and its ceiling, the sheet-level limit of the total, and the
// convention that applies to a contract.

#include "common/montant.h"
#include "rules/etat_complementaires.h"

#include <QString>

#include <optional>

namespace velorand {
struct ContexteApplication;
struct DonneesCPS;
}  // namespace velorand

namespace velorand::rules::complementaires {

using ContratCourant = EtatComplementaires::ContratCourant;

// The contract type of the contract's first row (0 without a row or number).
void TypeContrat(ContexteApplication& ctx, ContratCourant& contrat);

// What a rule row gives; left unchanged where no row applies.
struct RegleContrat {
  int mode = 0;
  Decimal taux;
  int modelimite = 0;
  Decimal tauxlimite;
  Decimal limite1;
  Decimal limforfait;
};
// The rule row of act `acte` (family `typepresta`, "M" or "D") for an act
// whose AMO rate is `tauxamo`, under the convention of the practitioner
// card's current situation `cps`; also sets the contract type. Returns 0.
int RechercherRegleContrat(ContexteApplication& ctx, const DonneesCPS& cps, ContratCourant& contrat, int tauxamo,
                           const QString& typepresta, const QString& acte, RegleContrat& regle);

// The per-act ceiling (not rounded, never negative).
Decimal LimiteActeContrat(Montant montant, Montant base, int tauxamo, const RegleContrat& regle);

// The complementary amount of one act: the fee `montant`, the base, the AMO
// rate, for the practitioner card `cps` (its situation's speciality and
// convention); `rapport` and `quantite` are passed on and not used.
Montant CalculPartComplementaire(ContexteApplication& ctx, const DonneesCPS& cps, ContratCourant& contrat,
                                 Montant montant, Montant base, int tauxamo, const QString& acte, double rapport = 0,
                                 int quantite = 1);
// The same for the sheet's current contract.
Montant CalculPartComplementaire(ContexteApplication& ctx, const DonneesCPS& cps, Montant montant, Montant base,
                                 int tauxamo, const QString& acte);

// The sheet's complementary total after the contract's "F" row: its
// ceiling, less its deductible, nothing under its threshold; unchanged
// without that row.
Montant LimiteForfaitContrat(ContexteApplication& ctx, const QString& contrat, Montant total);

// What ChargerContratMutuelle takes from the card and the form.
struct EntreeContrat {
  QString contrat;  // the complementary contract number (trailing blanks removed)
  QString regime, caisse, centre;
  QString routage;
  QString numeroAMC2, criteres;
  // The beneficiary is covered by a CMU contract (TypeComplementaireBenef),
  // with the management mode it gives.
  std::optional<int> modeCMU;
  // The beneficiary's complementary organism number on the card at the date.
  QString amcCarte;
  // The practitioner's speciality (SpecialiteCourante of the card): the conventions searched are its.
  std::optional<int> specialite;
};
// The convention that applies to the contract: the CMU and AME contracts by
// their own row, others through the searches by routing code. True when a
// convention was found; `numeroconvention` and `modegestion` receive it,
// ctx.complementaires.numeroconvention too.
bool ChargerContratMutuelle(ContexteApplication& ctx, const EntreeContrat& e, QString& contratsortie,
                            qint32& numeroconvention, int& modegestion);

// ChargerContratMutuelle's answers together. `noamc` goes in as the "No
// AMC" field and comes back as the search left it (the AMC number found, or
// the contract number of the convention taken).
struct ContratTrouve {
  bool trouve = false;
  qint32 numeroconvention = 0;
  int modegestion = 0;
  QString noamc;
};
// `choisie`: a convention already chosen for this contract, taken again
// without asking when the lookup finds it among its rows.
ContratTrouve ChargerContrat(ContexteApplication& ctx, const EntreeContrat& e, const QString& noamc = QString(),
                             qint32 choisie = 0);

// The first row (lowest numero) of contract `contrat` (as given) in
// mutuelles4, 0 when it has none; ContratConnu: it has one.
qint32 PremiereLigneContrat(ContexteApplication& ctx, const QString& contrat);
bool ContratConnu(ContexteApplication& ctx, const QString& contrat);

// The practitioner's speciality (field 13 of the card's current situation) as
// a number; none without a situation or when it is not numeric.
std::optional<int> SpecialiteCourante(const DonneesCPS& cps);

}  // namespace velorand::rules::complementaires
