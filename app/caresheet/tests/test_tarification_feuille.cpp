// The pricing inputs the care sheet's form handles itself: the flat
// contribution's amount setting, and the complementary amounts reset before
// a coverage change.
#include "caresheet/tarification_feuille.h"
#include "common/dialogues_scriptees.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace velorand;
using namespace velorand::caresheet;

namespace {

Montant m(const char* texte) { return Montant::DepuisTexte(QString::fromLatin1(texte)); }

}  // namespace

// Comma and point both serve as the decimal sign. Text that is no number, and an empty setting,
// fall back to 18; the 20.50 case shows that the setting is really read and not just replaced by
// that default.
TEST(TarificationFeuille, MontantPAVDesParametres) {
  EXPECT_EQ(MontantPAV(QStringLiteral("18,00")), m("18"));
  EXPECT_EQ(MontantPAV(QStringLiteral("20.5")), m("20.50"));
  EXPECT_EQ(MontantPAV(QStringLiteral("dix-huit")), m("18"));
  EXPECT_EQ(MontantPAV(QString()), m("18"));
}

TEST(TarificationFeuille, RemiseAZeroDesMontantsComplementaires) {
  auto feuille = [] {
    auto etat = std::make_unique<EtatFeuille>();
    for (int i : {1, 2, 3, 4}) etat->facfse.prest[i].rembcomp = Montant::DepuisCentimes(1000 * i);
    etat->facfse.prest[2].rembcompforce = true;
    etat->facfse.prest[4].rembcompforce = true;
    etat->saisiefse[0] = {};
    etat->saisiefse[0].datesaisie = QStringLiteral("15/03/2011");
    etat->saisiefse[0].prestasaisie = QStringLiteral("C+K20");
    etat->saisiefse[0].prestfac[0] = 1;
    etat->saisiefse[0].prestfac[1] = 2;
    etat->saisiefse[1].datesaisie = QStringLiteral("16/03/2011");
    etat->saisiefse[1].prestasaisie = QStringLiteral("V");
    etat->saisiefse[1].prestfac[0] = 4;
    etat->saisiefse[2].datesaisie = QStringLiteral("17/03/2011");  // a date without acts: skipped
    etat->saisiefse[2].prestfac[0] = 3;
    return etat;
  };
  // One flag alone is not enough: with either of them false, even the unforced amount of slot 1
  // stays and nothing is asked.
  for (const auto& [tpcomp, sts] : {std::pair{false, true}, std::pair{true, false}}) {
    auto etat = feuille();
    DialoguesScriptees dialogues;
    RazMontantCompForce(*etat, tpcomp, sts, dialogues);
    EXPECT_EQ(etat->facfse.prest[1].rembcomp, m("10"));
    EXPECT_TRUE(dialogues.questions().empty());
  }
  auto etat = feuille();
  DialoguesScriptees dialogues;
  // The answers are used in line order: No goes to slot 2, Yes to slot 4.
  dialogues.repondre(Dialogues::Non);
  dialogues.repondre(Dialogues::Oui);
  RazMontantCompForce(*etat, true, true, dialogues);
  ASSERT_EQ(dialogues.questions().size(), 2u);
  EXPECT_EQ(dialogues.questions()[0].texte, QStringLiteral("Réinitialisation montant complémentaire forcé ? 20,00"));
  EXPECT_EQ(dialogues.questions()[0].icone, Dialogues::Icone::Aucune);
  EXPECT_EQ(dialogues.questions()[0].boutons, Dialogues::Boutons::OuiNon);
  // Slot 1 is not forced, so it is reset without a question; that is why only two were counted.
  EXPECT_EQ(etat->facfse.prest[1].rembcomp, Montant());
  EXPECT_EQ(etat->facfse.prest[2].rembcomp, m("20")) << "No keeps the forced amount";
  EXPECT_TRUE(etat->facfse.prest[2].rembcompforce);
  EXPECT_EQ(etat->facfse.prest[3].rembcomp, m("30")) << "a line without acts is skipped";
  EXPECT_EQ(etat->facfse.prest[4].rembcomp, Montant());
}
