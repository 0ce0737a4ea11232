// The flat contribution: the forced AMO amount of the act a "PAV" act
// follows, its conditions, its message, and its mark in the slot, taken back
// only when the flat contribution put it.
#include "caresheet/donnees_feuille.h"
#include "common/dialogues_scriptees.h"
#include "pricing/pav.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velorand;
using namespace velorand::pricing;

namespace {

// Checks when ForcerMontantAMOPAV replaces the AMO amount of an act by that amount less the flat
// contribution, what the user is told, and who owns the forced mark in the slot. The tests build
// an act with acte, put it in slot 1 of a sheet, call the function and read the slot back. Two
// facts live in the slot between calls: the mark itself, read by Marque, and forcagePAV, which
// says that the flat contribution put it there.
Montant m(const char* texte) { return Montant::DepuisTexte(QString::fromLatin1(texte)); }

sheet::prestation_facturee acte(const char* base, int taux, const char* mtm = "0", const char* paye = "150") {
  sheet::prestation_facturee p;
  p.presta = QStringLiteral("CS");
  p.baseremb = m(base);
  p.tauxremb = static_cast<qint16>(taux);
  p.mtm = m(mtm);
  p.montantpaye = m(paye);
  p.codjustif = 3;
  // The rate is a whole percentage, so a scale of 2 turns 70 into 0.70: 23.05 gives 16.135, kept
  // as 16.14.
  p.rembamo = Montant::ArrondiMontant(p.baseremb * Decimal(taux, 2));
  return p;
}

// A CCAM act holds the mark in a flag, an NGAP act as a "5" among its forcing codes, so a check
// has to look at the right one for the kind of act.
bool Marque(const sheet::prestation_facturee& p) {
  return p.prestaCCAM ? p.donneeforcee[4] : p.forcageacteNGAP.contient(QStringLiteral("5"));
}

}  // namespace

TEST(PAV, ConditionsEtMontantForce) {
  struct Cas {
    const char* nom;
    sheet::prestation_facturee acte;
    int niveau;
    const char* situation;
    bool force;
    const char* rembamo;
  };
  auto justif = [](sheet::prestation_facturee p, int j) { p.codjustif = static_cast<qint16>(j); return p; };
  // codjustif stays at 3 here; the expected results show that a CCAM act is judged on
  // codjustifCCAM, where "C" qualifies and "0" does not.
  auto ccam = [](sheet::prestation_facturee p, const char* j) {
    p.prestaCCAM = true;
    p.codjustifCCAM = QString::fromLatin1(j);
    return p;
  };
  // The forced amount is the rounded AMO less 18 and less the mtm: 150 - 18 - 5 = 127. A result of
  // 0 still applies, a negative one does not: 16.14 - 18 is below zero. The cap comes after the
  // subtraction and with the rate of 120: 120 - 18 = 102 becomes the fee of 100, whereas at rate
  // 100 the 112 stays above that fee.
  const Cas cas[] = {
      {"level 1: nothing", acte("150", 100), 1, "0100", false, "150.00"},
      {"level 2: nothing", acte("150", 100), 2, "0100", false, "150.00"},
      {"base 150 rate 100", acte("150", 100), 4, "0100", true, "132.00"},
      {"with mtm 5", acte("150", 100, "5"), 4, "0100", true, "127.00"},
      {"AMO 15: negative, nothing", acte("15", 100), 4, "0100", false, "15.00"},
      {"forced amount 0 applies", acte("18", 100), 4, "0100", true, "0.00"},
      {"codjustif 2: nothing", justif(acte("150", 100), 2), 4, "0100", false, "150.00"},
      {"codjustif 0", justif(acte("150", 100), 0), 4, "0100", true, "132.00"},
      {"CCAM with C", ccam(acte("150", 100), "C"), 4, "0100", true, "132.00"},
      {"CCAM without C: nothing", ccam(acte("150", 100), "0"), 4, "0100", false, "150.00"},
      {"situation ending in 5", acte("150", 100), 4, "0105", false, "150.00"},
      {"situation ending in 8", acte("150", 100), 4, "0108", false, "150.00"},
      {"short situation padded", acte("150", 100), 4, "100", true, "132.00"},
      {"rate 120 capped at the fee", acte("100", 120, "0", "100"), 4, "0100", true, "100.00"},
      {"rate 100 not capped", acte("130", 100, "0", "100"), 4, "0100", true, "112.00"},
      {"rounded AMO: 70 % of 23.05", acte("23.05", 70), 4, "0100", false, "16.14"},
      {"rounded AMO: 70 % of 43.05", acte("43.05", 70), 4, "0100", true, "12.14"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    auto f = std::make_unique<sheet::facture>();
    sheet::prestation_facturee& p = f->prest[1];
    p = c.acte;
    DialoguesScriptees dialogues;
    ParametresPAV parametres{c.niveau, m("18"), QString::fromLatin1(c.situation)};
    EXPECT_EQ(ForcerMontantAMOPAV(*f, 1, parametres, dialogues) == ResultatPAV::Force, c.force);
    EXPECT_EQ(Marque(p), c.force) << "the mark is the slot's forced AMO amount";
    EXPECT_EQ(p.forcagePAV, c.force);
    EXPECT_EQ(p.rembamo, m(c.rembamo));
    // Level 4 forces without telling the user; level 3, used in the next test, shows the message.
    EXPECT_TRUE(dialogues.questions().empty());
  }
}

TEST(PAV, MessageUneFoisEtMontantRecalcule) {
  auto f = std::make_unique<sheet::facture>();
  sheet::prestation_facturee& p = f->prest[1];
  p = acte("150", 100);
  DialoguesScriptees dialogues;
  const ParametresPAV parametres{3, caresheet::MontantPAV(QStringLiteral("18,00")), QStringLiteral("0100")};
  ForcerMontantAMOPAV(*f, 1, parametres, dialogues);
  ASSERT_EQ(dialogues.questions().size(), 1u);
  EXPECT_EQ(dialogues.questions()[0].texte,
            QStringLiteral("PAV : Acte CS forcage du montant remboursable par l'assurance maladie obligatoire à : \n"
                           "150,00 moins 18,00 égale 132,00"));
  EXPECT_EQ(p.rembamo, m("132"));

  // The next computation of the sheet: no second message, and the forced
  // amount follows the act's new base.
  p.baseremb = m("100");
  // Stands for the caller's new computation of the sheet, which puts the full amount back before
  // the function runs again: 100 - 18 = 82.
  p.rembamo = m("100");
  ForcerMontantAMOPAV(*f, 1, parametres, dialogues);
  EXPECT_EQ(dialogues.questions().size(), 1u);
  EXPECT_EQ(p.rembamo, m("82"));

  // The act stops qualifying: the mark goes (the caller computes the amount
  // again); when it qualifies again the user is told again.
  p.baseremb = m("10");
  EXPECT_EQ(ForcerMontantAMOPAV(*f, 1, parametres, dialogues), ResultatPAV::Retire);
  EXPECT_FALSE(Marque(p) || p.forcagePAV);
  p.baseremb = m("150");
  ForcerMontantAMOPAV(*f, 1, parametres, dialogues);
  EXPECT_EQ(dialogues.questions().size(), 2u);
}

TEST(PAV, ForcageDeLUtilisateurJamaisRetire) {
  for (const bool ccam : {false, true}) {
    SCOPED_TRACE(ccam ? "CCAM" : "NGAP");
    auto f = std::make_unique<sheet::facture>();
    sheet::prestation_facturee& p = f->prest[1];
    p = acte("150", 100);
    p.prestaCCAM = ccam;
    p.codjustifCCAM = QStringLiteral("C");
    // The mark is set after the slot has been filled, since the assignment of the whole act above
    // would wipe it.
    if (ccam) p.donneeforcee[4] = true;
    else caresheet::AjouterForcage5(*f, 1);
    DialoguesScriptees dialogues;
    const ParametresPAV parametres{3, m("18"), QStringLiteral("0100")};
    // Already marked: forced without a message, and the mark stays the user's.
    EXPECT_EQ(ForcerMontantAMOPAV(*f, 1, parametres, dialogues), ResultatPAV::Force);
    EXPECT_TRUE(dialogues.questions().empty());
    EXPECT_FALSE(p.forcagePAV);
    p.baseremb = m("10");
    // An amount unlike the 10 that base and rate would give, so the last check proves that the
    // user's own figure is left alone.
    p.rembamo = m("7");
    EXPECT_EQ(ForcerMontantAMOPAV(*f, 1, parametres, dialogues), ResultatPAV::Aucun);
    EXPECT_TRUE(Marque(p));
    EXPECT_EQ(p.rembamo, m("7"));
  }
}
