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
}

}  // namespace velorand
