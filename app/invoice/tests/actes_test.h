#pragma once
// Acts on the header tests' workstation: an act put on an entry line (its
// slot, price, base, AMO part at its rate), and the whole series of an
// invoice built through the one builder after the split.
#include "entete_test.h"
#include "invoice/groups/feuille_en_saisie.h"

namespace velorand::invoice::test {

inline Montant Euros(const char* texte) { return Montant::DepuisTexte(QString::fromLatin1(texte)); }

// Puts act `code` at the end of line `ligne` (dated 05/03/2026 unless the
// line has a date), in the first free slot: quantity 1, coefficient 1, the
// amount as unit price and base, 70 % AMO.
inline sheet::prestation_facturee& PoserActe(Poste& p, int ligne, const QString& code, const char* montant = "25",
                                      bool ccam = false) {
  sheet::EtatFeuille& f = p.ctx().feuille;
  sheet::lignesaisie& l = f.saisiefse.at(static_cast<std::size_t>(ligne));
  if (l.datesaisie.isEmpty()) l.datesaisie = QStringLiteral("05/03/2026");
  l.prestasaisie = l.prestfac[0] == 0 ? code : l.prestasaisie + u'+' + code;
  int k = 1;
  while (!f.facfse.prest.at(static_cast<std::size_t>(k)).presta.isEmpty()) ++k;
  int rang = 0;
  while (l.prestfac.at(static_cast<std::size_t>(rang)) != 0) ++rang;
  l.prestfac[static_cast<std::size_t>(rang)] = static_cast<qint16>(k);
  sheet::prestation_facturee& a = f.facfse.prest[static_cast<std::size_t>(k)];
  a = sheet::prestation_facturee{};
  a.presta = code;
  a.prestaCCAM = ccam;
  a.quantite = Decimal::Entier(1);
  a.coefficient = Decimal::Entier(1);
  a.montantpaye = Euros(montant);
  a.prixunitaire = a.montantpaye.valeur();
  a.baseremb = a.montantpaye;
  a.baserembthAMO = a.montantpaye;
  a.tauxremb = 70;
  a.rembamo = Montant::ArrondiMontant((a.baseremb * Decimal::Entier(70)).diviseParPuissanceDix(2));
  return a;
}

// The split, then invoice `index` built whole; its status.
inline qint16 Serie(Poste& p, int index = 1, OptionsSerie options = {}) {
  if (CompterFSEEnSaisie(p.ctx(), p.services, false) < index) return -100;
  return ConstruireSerieFSEEnSaisie(p.ctx(), p.form, p.reglages, p.services, index, options);
}

// The groups of the series after its header (from the first act group).
inline QString Actes(const Poste& p) {
  QStringList l = p.Serie().split(u'\n');
  while (!l.isEmpty() && l.first().left(4).toInt() < 1600) l.removeFirst();
  return l.join(u'\n');
}

}  // namespace velorand::invoice::test
