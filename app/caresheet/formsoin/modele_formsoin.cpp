/*
 * Builds the form's state model at construction: the base class receives the form's rules, then
 * the controls from ControlesFormsoin(), then the length limits of eight text boxes.
 */
#include "caresheet/formsoin/modele_formsoin.h"

namespace velorand::caresheet {

namespace {

ReglesFormulaire Regles() {
  ReglesFormulaire r;
  r.legendes = ReglesFormulaire::Legendes::DansLegende;
  r.clics = ReglesFormulaire::Clics::CommeCode;
  return r;
}

}  // namespace

// Regles() is a free function, so it can run before the base exists.
ModeleFormsoin::ModeleFormsoin() : ModeleFormulaire(Regles()) {
  // The controls go in first, since the limits below refer to them by name.
  for (const DefinitionControle& d : ControlesFormsoin()) ajouter(d);
  // The text boxes whose length is limited.
  for (const auto& [nom, longueur] : {std::pair{formsoin::kRegimeAccident, 2}, std::pair{formsoin::kCaisseAccident, 3}, std::pair{formsoin::kCentreAccident, 4},
                                      std::pair{formsoin::kDateAccident, 10}, std::pair{formsoin::kNumeroAccident, 8}, std::pair{formsoin::kCleAccident, 1},
                                      std::pair{formsoin::kPrenomOriente, 15}, std::pair{formsoin::kNomOrienteBis, 25}})
    definirLongueurMax(QString::fromLatin1(nom), longueur);
}

}  // namespace velorand::caresheet
