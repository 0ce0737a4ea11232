#include "caresheet/formsoin/modele_formsoin.h"

namespace velorand {

namespace {

ReglesFormulaire Regles() {
  ReglesFormulaire r;
  r.legendes = ReglesFormulaire::Legendes::DansLegende;
  r.clics = ReglesFormulaire::Clics::CommeCode;
  return r;
}

}  // namespace

ModeleFormsoin::ModeleFormsoin() : ModeleFormulaire(Regles()) {
  for (const DefinitionControle& d : ControlesFormsoin()) ajouter(d);
  // The text boxes whose length is limited.
  for (const auto& [nom, longueur] : {std::pair{"regacc", 2}, std::pair{"caisseacc", 3}, std::pair{"centacc", 4},
                                      std::pair{"dateacc", 10}, std::pair{"noacc", 8}, std::pair{"cleacc", 1},
                                      std::pair{"prenomoriente", 15}, std::pair{"nomorientebis", 25}})
    definirLongueurMax(QString::fromLatin1(nom), longueur);
}

}  // namespace velorand
