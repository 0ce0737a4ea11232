// The lines of "Règlement feuille de soins": one per partial payment in the
// order they were entered, the payer found by its code, the amount with the
// workstation's decimal separator.
#include "caresheet/reglements/liste_reglements.h"
#include "velorand/utf8_qt.h"

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::caresheet;

namespace {

LigneReglement Ligne(int code, int mode, qint64 centimes, const char* banque) {
  LigneReglement l;
  l.codepayeur = code;
  l.indexmode = mode;
  l.montant = Montant::DepuisCentimes(centimes);
  l.banquepayeur = N(banque);
  return l;
}

TEST(ListeReglements, TroisReglementsDansLeurOrdre) {
  const QStringList modes{N("Espèces"), N("Chèque"), N("Virement"), N("CB")};
  // The payer's label is trimmed; an amount below one keeps its leading zero.
  QStringList payeurs = LibellesPayeurs();
  payeurs[2] = N(" Tiers payant AMO (mode manuel) ");
  const QStringList lignes = ListeReglements(
      {Ligne(payeurs::Patient, 3, 50, ""), Ligne(payeurs::TiersAMO, 1, 123456, "CIC"),
       Ligne(payeurs::PatientSuivant, 0, 1250, "")},
      payeurs, modes, QLatin1Char(','));
  EXPECT_EQ(lignes, (QStringList{N("Paiement patient  CB\t  0,50\t\t"),
                                 N("Tiers payant AMO (mode manuel)  Chèque\t  1234,56\t\tCIC"),
                                 N("Paiement patient suivant  Espèces\t  12,50\t\t")}));
}

}  // namespace
