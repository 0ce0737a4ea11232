#pragma once
// The complementary part of an imported care sheet: the file's contract
// written into the chosen beneficiary's card data (as a 1.40 card would carry
// it), then the sheet's complementary record facfse.cc from the file and the
// convention of the contract, and the CMU attestation turned into the CMU
// choices.

#include <QDate>
#include <QString>

namespace velorand {

struct ContexteApplication;

namespace importxml {

// ---- What the import asks of the complementary-contracts area. ----------
// Until that area lands, these two stand for its routines of the same name
// with the least behaviour; the program's real ones take their place here.

struct ContratMutuelle {
  bool trouve = false;          // the convention of the contract was found
  qint32 numeroconvention = 0;  // mutuelles4.numero, 0: none
  int modegestion = 0;          // 1 single management, 2 separate (DRE)
};
// The convention of `contrat` for beneficiary `benec` at `date`, with the
// assured person's régime, fund and centre and the routing code. Least
// behaviour: the contract looked up by its number alone (no search by body);
// no base open: not found. A base error rises to the caller.
ContratMutuelle ChargerContratMutuelle(ContexteApplication& ctx, int benec, const QDate& date, const QString& contrat,
                                       const QString& regime, const QString& caisse, const QString& centre,
                                       const QString& routage);
// The processing indicator of the complementary part, as the import asks it:
// not from the card's data, an attestation presented, the file's indicator
// typed. Management mode 1: "62" for a CMU choice that the body pays (CMU
// caisse, another CMU contract, referenced CMU with direct sending), "01" for
// the AME contract, else the typed one ("01" when empty). Another mode: "32" unless the convention needs
// no paper attestation ("0"), then the typed one ("00" when empty).
QString DonneesAMCCarte(ContexteApplication& ctx, int modegestion, bool donneescarte, int beneficiaire,
                        bool attestation, const QString& indicateursaisi, const QString& attestationpapier,
                        const QString& typeaccord);

// ---- The import's own steps. ---------------------------------------------

// The file's contract (IDFSECONTRATCOMP = `contrat`) into the complementary
// lists of beneficiary `n` of the card data: an AMC record (group 109) when
// the contract is longer than 8 characters or facfse.cc.modegestion is 2,
// else a mutuelle with its period (107, 108); on a card that has mutuelle
// periods, only the organism number of the period covering `date` (the
// sheet's date) changes. A beneficiary outside the card does nothing.
void ComplementaireCarteXML(ContexteApplication& ctx, int n, const QString& contrat, const QDate& date);

// The rights date of the sheet as the DRE step takes it: the pricing's date
// choice, else the latest act date.
QDate DateDroitsXML(ContexteApplication& ctx);

// facfse.cc from the file, then from the convention of the contract looked up
// at `dateDroits`; the sheet's contract and convention number; the CMU
// choices of an attestation. A found number whose row is missing reads as an empty row.
void RemplirComplementaireXML(ContexteApplication& ctx, const QDate& dateDroits);

}  // namespace importxml
}  // namespace velorand
