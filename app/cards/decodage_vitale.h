#pragma once
// Decoding of a Vitale rights read: the output groups of the read are fetched
// one by one and filed into the card data by group number, in the field
// layout of the reader (dispositionvitale).

#include "common/dialogues.h"
#include "common/liaison_orvosv32.h"
#include "data/carte_vitale.h"

namespace velorand::cards {

// Field layouts of the card data (dispositionvitale): the groups they start with.
enum DispositionVitale : int {
  Disposition4 = 0,    // groups 4 and 5
  Disposition40 = 1,   // groups 40 and 41, with counted lists
  Disposition101 = 2,  // groups 101 and 104 to 111
};

// Shows a negative library answer other than -4 (no more groups); 0 and above show nothing.
void AfficheRetourNegatif(Dialogues& boites, int code);

// The assured group read again (the card still in the reader, its data read
// in layout `disposition`), tidied.
void RelireAssure(CarteVitale& carte, int disposition, const SSVbloc& g);

// Beneficiary n (1 to the count) read again from its group `g`: its group's
// fields are replaced and tidied, its lists kept.
void RelireBeneficiaire(CarteVitale& carte, int disposition, int n, const SSVbloc& g);

// Fetches the output groups 0 to 300 of the last rights read and fills `carte`
// in layout `disposition`, tidying each beneficiary. False when the first group
// is not the layout's assured group, a group is unknown or a 20th beneficiary
// comes: the message is shown and what was filed until then stays in `carte`.
// The card data of a previous read never remain beside the new ones.
// How a decode differs for its caller. The care-sheet XML import fetches
// groups 0 to 99 and keeps the complementary groups 107 and 109 as read (only
// a short organism number padded to 8 digits).
struct ReglesDecodage {
  int dernierGroupe = 300;
  bool complementairesTelsQuels = false;
};
bool DecodeDonneesVitale(BibliothequeSV& sv, Dialogues& boites, int disposition, CarteVitale& carte,
                         const ReglesDecodage& regles = {});

// One card record unloaded from a portable terminal (its groups in order,
// the layout's assured group first) filed into `carte` as a reading files
// them; groups a reading does not know (the terminal's context) are passed
// over. False when the record does not begin with the assured group or holds
// more than 19 beneficiaries.
bool DecoderEnregistrementCarte(const QList<SSVbloc>& groupes, int disposition, CarteVitale& carte);

}  // namespace velorand::cards
