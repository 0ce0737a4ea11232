#pragma once
// The demo data delivered with the sources (data/ of the checkout): the CCAM
// reference, the complementary contracts and the demo cards.

#include <string>

namespace sesam {

std::string dossierDonnees();

}  // namespace sesam
