#pragma once
// The field positions of the Vitale card groups in the three layouts. Every
// reader of a raw card group goes through these; the four routines set them
// for a layout. A position a layout leaves alone keeps its last value; -1 is
// "never set".

namespace velorand::cards {

struct PositionsVitale {
  // The layout, 0 at start and with the card data reset.
  int dispositionvitale = 0;
  int groupeassure = 4, groupebenef = 5;
  // Assured group.
  int posnature = -1, posnumserie = -1, posfinvalidite = -1, postypeimmat = -1, posnirassure = -1, posclenir = -1;
  int posregime = -1, poscaisse = -1, poscentre = -1, poscodegestion = -1;
  // Beneficiary group.
  int posnomusuel = -1, posnompatronymique = -1, posprenom = -1;
  int posadresse = -1, posadresse2 = -1, posadresse3 = -1, posadresse4 = -1, posadresse5 = -1;
  int posnircertifie = -1, posclenircertifie = -1, posdatecertification = -1;
  int posdatenaissance = -1, posranggemellaire = -1, posqualite = -1;
  int poscodeservice = -1, posdebutservice = -1, posfinservice = -1;
  int posouverturedroits = -1, poscodeald = -1, possituation = -1;
  int posmutuelle = -1, posdroitsmutuelle = -1, posgarantiesmutuelle = -1, posperiodes41 = -1;
  // Inside the list elements (107, 108, 109).
  int posmutnumero = -1, posmutgaranties = -1, posmutindictrt = -1, posmuttypeservices = -1, posmutservices = -1,
      posmutcodests = -1;
  int posperdebut = -1, posperfin = -1;
  int posamcnumb2 = -1, posamcnumedi = -1, posamcnumadherent = -1, posamcindictrt = -1, posamcdebut = -1,
      posamcfin = -1, posamcroutage = -1, posamchote = -1, posamcdomaine = -1, posamccodests = -1,
      posamctypeservice = -1, posamcservices = -1;
};

// Groups 4/5 (layout 0), 40/41 (layout 1), 101/104 (layout 2); the list positions alone.
void IndicesChampsGroupes4(PositionsVitale& p);
void IndicesChampsGroupes40(PositionsVitale& p);
void IndicesChampsGroupes101(PositionsVitale& p);
void IndicesChampsPeriodes(PositionsVitale& p);

// The positions of one layout (0, 1 or 2) over a table where nothing was set:
// a field the layout does not carry stays -1.
PositionsVitale PositionsDisposition(int disposition);

}  // namespace velorand::cards
