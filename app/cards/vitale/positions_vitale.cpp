/*
 * Maps named fields to their index inside a raw Vitale group, for layouts 0, 1 and 2. Each group
 * routine overwrites the caller's table with its layout's indexes, the two group numbers and the
 * layout number, and shares debutBeneficiaire for the common opening. Layouts 1 and 2 also set the
 * list positions; layout 0 does not. PositionsDisposition runs one routine over a fresh table,
 * while a direct call on a used table leaves the skipped fields at their previous values.
 */
#include "cards/vitale/positions_vitale.h"

namespace velorand::cards {

namespace {
// Name, first name and first address line open every beneficiary group;
// layouts 0 and 1 follow them with birth date, rank and quality.
void debutBeneficiaire(PositionsVitale& p, bool ancien) {
  p.posnomusuel = 0;
  p.posnompatronymique = 1;
  p.posprenom = 2;
  p.posadresse = 3;
  if (!ancien) return;
  p.posdatenaissance = 4;
  p.posranggemellaire = 5;
  p.posqualite = 6;
}
}  // namespace

void IndicesChampsGroupes4(PositionsVitale& p) {
  p.postypeimmat = 0;
  p.posnirassure = 1;
  p.posclenir = 2;
  p.posregime = 3;
  p.poscaisse = 4;
  p.poscentre = 5;
  p.poscodegestion = 6;
  debutBeneficiaire(p, true);
  p.posouverturedroits = 7;
  p.poscodeald = 8;
  p.possituation = 9;
  p.posmutuelle = 10;
  p.posdroitsmutuelle = 11;
  p.posgarantiesmutuelle = 12;
  p.groupeassure = 4;
  p.groupebenef = 5;
  p.dispositionvitale = 0;
}

void IndicesChampsPeriodes(PositionsVitale& p) {
  // Each list restarts at 0 because these indexes count inside one list element, not inside the
  // group.
  p.posmutnumero = 0;
  p.posmutgaranties = 1;
  p.posmutindictrt = 2;
  p.posmuttypeservices = 3;
  p.posmutservices = 4;
  p.posmutcodests = 5;
  p.posperdebut = 0;
  p.posperfin = 1;
  p.posamcnumb2 = 0;
  p.posamcnumedi = 1;
  p.posamcnumadherent = 2;
  p.posamcindictrt = 3;
  p.posamcdebut = 4;
  p.posamcfin = 5;
  p.posamcroutage = 6;
  p.posamchote = 7;
  p.posamcdomaine = 8;
  p.posamccodests = 9;
  p.posamctypeservice = 10;
  p.posamcservices = 11;
}

void IndicesChampsGroupes40(PositionsVitale& p) {
  p.posnature = 0;
  p.posnumserie = 1;
  p.postypeimmat = 2;
  p.posnirassure = 3;
  p.posclenir = 4;
  p.posregime = 5;
  p.poscaisse = 6;
  p.poscentre = 7;
  p.poscodegestion = 8;
  debutBeneficiaire(p, true);
  // Carried by the counted lists in this layout.
  p.posouverturedroits = 0;
  // 0 is also the index of posnomusuel, so it does not by itself mean "absent"; dispositionvitale
  // tells the cases apart.
  p.poscodeald = 0;
  p.possituation = 0;
  p.posmutuelle = 7;
  p.posdroitsmutuelle = 0;
  p.posgarantiesmutuelle = 8;
  p.posperiodes41 = 9;
  IndicesChampsPeriodes(p);
  p.groupeassure = 40;
  p.groupebenef = 41;
  p.dispositionvitale = 1;
}

void IndicesChampsGroupes101(PositionsVitale& p) {
  p.posnature = 0;
  p.posnumserie = 1;
  p.posfinvalidite = 2;
  // Indexes 3 to 5 of group 101 get no name here, hence the jump from 2 to 6.
  p.postypeimmat = 6;
  p.posnirassure = 7;
  p.posclenir = 8;
  p.posregime = 9;
  p.poscaisse = 10;
  p.poscentre = 11;
  p.poscodegestion = 12;
  debutBeneficiaire(p, false);
  p.posadresse2 = 4;
  p.posadresse3 = 5;
  p.posadresse4 = 6;
  p.posadresse5 = 7;
  p.posnircertifie = 8;
  p.posclenircertifie = 9;
  p.posdatecertification = 10;
  p.posdatenaissance = 11;
  p.posranggemellaire = 12;
  p.posqualite = 13;
  p.poscodeservice = 14;
  p.posdebutservice = 15;
  p.posfinservice = 16;
  // Not carried by group 104: 999 is past any group, 0 a field the rights
  // routines never read in this layout.
  p.posouverturedroits = 999;
  p.poscodeald = 0;
  p.possituation = 0;
  p.posdroitsmutuelle = 0;
  p.posgarantiesmutuelle = 0;
  p.posperiodes41 = 999;
  IndicesChampsPeriodes(p);
  p.groupeassure = 101;
  p.groupebenef = 104;
  p.dispositionvitale = 2;
}

PositionsVitale PositionsDisposition(int disposition) {
  PositionsVitale p;
  // A value other than 0 and 1, negative ones included, selects layout 2.
  if (disposition == 0)
    IndicesChampsGroupes4(p);
  else if (disposition == 1)
    IndicesChampsGroupes40(p);
  else
    IndicesChampsGroupes101(p);
  return p;
}

}  // namespace velorand::cards
