// Act line details and AMO forcing without a window: the computed amount,
// the information lines, forcing and withdrawing on an NGAP act slot and a
// CCAM work line, the refused amounts and the step buttons.
#include "common/contexte.h"
#include "caresheet/donnees_feuille.h"
#include "caresheet/noms_feuille.h"
#include "caresheet/formsoin/infos_presta.h"
#include "velorand/utf8_qt.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace velorand;
using namespace velorand::caresheet;

namespace {

// Amounts are given in centimes, so E(1550) is the 15,50 shown in the texts.
Montant E(qint64 centimes) { return Montant::DepuisCentimes(centimes); }

// Each test gets a fresh invoice whose slot 3 holds one NGAP act: 70 % of 25,00 is 17,50, less the
// 2,00 majoration gives the 15,50 expected as the computed amount.
class InfosPresta : public ::testing::Test {
 protected:
  InfosPresta() {
    // The default locale is process-wide and the expected texts use a decimal comma; the
    // destructor puts the C locale back so that later tests don't inherit the French one.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    prestation_facturee& p = f->prest[3];
    p.presta = N("C");
    p.baseremb = E(2500);
    p.tauxremb = 70;
    p.mtm = E(200);
    p.rembamo = E(1550);
    // Ties the line to prest[3]; the two must name the same slot, or the dialog would work on an
    // act that was not filled in.
    ligne.emplacement = 3;
    // The amount paid is the ceiling for a forced amount.
    ligne.montantpaye = E(2500);
  }
  ~InfosPresta() override { QLocale::setDefault(QLocale::c()); }
  std::unique_ptr<facture> f = std::make_unique<facture>();
  LigneDetailNGAP ligne;
};

}  // namespace

TEST_F(InfosPresta, MontantCalculeNgapEtLignes) {
  InfosCompPresta d(*f, ligne);
  EXPECT_EQ(d.montantCalcule(), E(1550));
  EXPECT_EQ(d.titre(), N("Informations complémentaires pour la prestation NGAP : C"));
  EXPECT_FALSE(d.forcage);
  EXPECT_EQ(d.montantForce, N("15,50"));
  const QStringList& l = d.informations();
  EXPECT_EQ(l.first(), N("Prestation : 003"));
  EXPECT_TRUE(l.contains(N("Base de remboursement : 25,00")));
  EXPECT_TRUE(l.contains(N("Taux de remboursement : 70,00")));
  EXPECT_TRUE(l.contains(N("Majoration Ticket modérateur hors parcours : 2,00")));
  EXPECT_TRUE(l.contains(N("Forçages NGAP : Aucun")));
  EXPECT_EQ(l.mid(l.size() - 2), QStringList({N("Montant remboursable AMO forçé : Faux"),
                                               N("Montant remboursable AMO calculé: 15,50")}));
  // Without forcing, valider() writes the computed amount back over whatever the slot holds, here
  // 9,99. Its result is empty on success and carries the message on refusal.
  f->prest[3].rembamo = E(999);
  EXPECT_FALSE(d.valider());
  EXPECT_EQ(f->prest[3].rembamo, E(1550));
}

TEST_F(InfosPresta, LeForcageEstEnregistreUneFoisEtRetire) {
  // Forcing twice through two dialogs must leave a single code 5 in the act's list, hence nb equal
  // to 1 below.
  for (int fois = 0; fois < 2; ++fois) {
    InfosCompPresta d(*f, ligne);
    d.cocherForcage(true);
    d.montantForce = N("10,00");
    EXPECT_FALSE(d.valider());
  }
  EXPECT_EQ(f->prest[3].rembamo, E(1000));
  EXPECT_EQ(f->prest[3].forcageacteNGAP.nb, 1);
  EXPECT_TRUE(ContientForcage5(*f, 3));
  // A new dialog on the same data finds the forcing again and opens ticked, with the forced amount
  // instead of the computed one.
  InfosCompPresta d(*f, ligne);
  EXPECT_TRUE(d.forcage);
  EXPECT_EQ(d.montantForce, N("10,00"));
  EXPECT_EQ(d.informations().last(), N("Montant remboursable AMO : 10,00"));
  EXPECT_TRUE(d.informations().contains(N("Forçages NGAP : 5")));
  // Unticking brings the computed amount back into the box; after valider() code 5 is gone and the
  // slot holds 15,50 again.
  d.cocherForcage(false);
  EXPECT_EQ(d.montantForce, N("15,50"));
  EXPECT_FALSE(d.valider());
  EXPECT_FALSE(ContientForcage5(*f, 3));
  EXPECT_EQ(f->prest[3].rembamo, E(1550));
}

TEST_F(InfosPresta, LesMontantsRefusesNEnregistrentRien) {
  struct Cas {
    const char* tape;
    const char* message;
  };
  // A negative amount, a word, an empty box, and one centime above the 25,00 paid: each refusal
  // must leave both the slot's amount and its forcing codes untouched.
  for (const Cas& k : {Cas{"-0,50", "Montant remboursable par l'AMO invalide"},
                       Cas{"dix", "Montant remboursable par l'AMO non numérique"},
                       Cas{"", "Montant remboursable par l'AMO non numérique"},
                       Cas{"25,01", "Le montant remboursable par l'AMO ne peut être supérieur ou égal au montant payé"}}) {
    InfosCompPresta d(*f, ligne);
    d.cocherForcage(true);
    d.montantForce = N(k.tape);
    const auto r = d.valider();
    ASSERT_TRUE(r) << k.tape;
    EXPECT_EQ(*r, N(k.message));
    EXPECT_EQ(f->prest[3].rembamo, E(1550));
    EXPECT_FALSE(ContientForcage5(*f, 3));
  }
  // The whole amount paid may be forced; a point is read too.
  InfosCompPresta d(*f, ligne);
  d.cocherForcage(true);
  d.montantForce = N("25.00");
  EXPECT_FALSE(d.valider());
  EXPECT_EQ(f->prest[3].rembamo, E(2500));
}

TEST_F(InfosPresta, BoutonsDIncrement) {
  InfosCompPresta d(*f, ligne);
  d.cocherForcage(true);
  d.pas = N("5,00");
  d.montantForce = N("3,00");
  // 3,00 less 5,00 would be negative, so the amount stays; adding the step gives 8,00, and a step
  // that is not a number changes nothing.
  d.moins();
  EXPECT_EQ(d.montantForce, N("3,00"));
  d.plus();
  EXPECT_EQ(d.montantForce, N("8,00"));
  d.pas = N("x");
  d.plus();
  EXPECT_EQ(d.montantForce, N("8,00"));
  d.pas = N("5,00");
  // The step is offered for keeping while forcing is ticked, and no longer once it is unticked.
  ASSERT_TRUE(d.pasAGarder());
  d.cocherForcage(false);
  EXPECT_FALSE(d.pasAGarder());
}

TEST_F(InfosPresta, LigneDeTravailCcam) {
  lignetravailCCAM l;
  l.presta = N("QZFA001");
  // The work line carries its own base, rate and amount paid, but the 2,00 majoration comes from
  // prest[3], which this number points to.
  l.numprest = 3;
  l.montantpaye = E(4000);
  l.baseremb = E(3000);
  l.tauxremb = 80;
  // The count and the list are separate fields, so both are filled in for the code to be
  // consistent.
  f->prest[3].forcageCCAM.nb = 1;
  f->prest[3].forcageCCAM.elements.append(N("2"));
  InfosCompPresta d(*f, l);
  EXPECT_EQ(d.titre(), N("Informations complémentaires pour la prestation CCAM : QZFA001"));
  EXPECT_EQ(d.montantCalcule(), E(2200));  // 24,00 - 2,00
  EXPECT_TRUE(d.informations().contains(N("Forçages CCAM : 2")));
  EXPECT_TRUE(d.informations().contains(N("Prix unitaire forçé : Faux")));
  d.cocherForcage(true);
  d.montantForce = N("12,5");
  EXPECT_FALSE(d.valider());
  // For CCAM the forcing is recorded on the work line itself, as flag 4 and its rembamo, so the
  // line must outlive the dialog.
  EXPECT_TRUE(l.donneeforcee[4]);
  EXPECT_EQ(l.rembamo, E(1250));
  InfosCompPresta encore(*f, l);
  EXPECT_EQ(encore.informations().last(), N("Montant remboursable AMO : 12,50"));
  encore.cocherForcage(false);
  EXPECT_FALSE(encore.valider());
  EXPECT_FALSE(l.donneeforcee[4]);
  EXPECT_EQ(l.rembamo, E(2200));
}
