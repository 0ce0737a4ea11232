// The sheet in entry: the totals of a sheet of several acts, the NGAP forcing
// list and the reset of a new sheet.
#include "caresheet/donnees_feuille.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/conversions.h"
#include "common/dialogues_scriptees.h"
#include "common/erreur.h"
#include "caresheet/tests/montants_test.h"
#include "velorand_testing.h"

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::caresheet;
using velorand::test::euros;

namespace {

class Feuille : public ::testing::Test {
 protected:

  facture& fac() { return ctx.feuille.facfse; }
  lignesaisie& ligne(int i) { return ctx.feuille.saisiefse[static_cast<std::size_t>(i)]; }
  prestation_facturee& slot(int i) { return fac().prest[static_cast<std::size_t>(i)]; }

  // Binds an act to `emplacement` at position `position` of line `numero`.
  prestation_facturee& acte(int numero, int position, int emplacement, const char* code, const char* montant,
                            const char* base, qint16 taux) {
    lignesaisie& l = ligne(numero);
    if (l.prestasaisie.isEmpty()) l.prestasaisie = QString::fromLatin1(code);
    else l.prestasaisie += u'+' + QString::fromLatin1(code);
    l.prestfac[static_cast<std::size_t>(position)] = static_cast<qint16>(emplacement);
    prestation_facturee& p = slot(emplacement);
    ChangerActeEmplacement(fac(), emplacement, QString::fromLatin1(code));
    p.montantpaye = euros(montant);
    p.baseremb = euros(base);
    p.tauxremb = taux;
    return p;
  }

  velorand::testing::ContexteEssai essai;
  ContexteApplication& ctx = essai.ctx;
};

}  // namespace

TEST_F(Feuille, TotauxDUneFeuilleDePlusieursActes) {
  acte(0, 0, 5, "C", "25.00", "25.00", 70);
  acte(0, 1, 6, "MPC", "5.00", "5.00", 70);
  acte(1, 0, 7, "K", "10.13", "10.13", 70).rembcomp = euros("2.00");
  // A line after an empty one is not part of the sheet.
  ligne(3).prestasaisie = QStringLiteral("V");
  ligne(3).prestfac[0] = 9;
  slot(9).presta = QStringLiteral("V");
  slot(9).montantpaye = euros("99");

  AffichageTotaux a = CalculerTotauxFeuille(ctx, {});
  EXPECT_EQ(fac().mttotal, euros("40.13"));
  EXPECT_EQ(fac().mtdu, euros("40.13"));
  EXPECT_EQ(ctx.feuille.totalamo, Montant());
  // The shares are the same whoever is paid now: 28.09 AMO, 2.00 AMC, the rest the patient's.
  EXPECT_EQ(a.partamo, euros("28.09"));
  EXPECT_EQ(a.partamc, euros("2.00"));
  EXPECT_EQ(a.partpatient, euros("10.04"));

  // AMO third party: 25 at 70 % leaves 7.50; 5 leaves 1.50; 10.13 at 70 % (7.091 -> 7.09) leaves 3.04.
  a = CalculerTotauxFeuille(ctx, {.tpamo = true});
  EXPECT_EQ(ctx.feuille.totalamo, euros("28.09"));
  EXPECT_EQ(fac().mtdu, euros("12.04"));
  EXPECT_EQ(a.tierspay, euros("28.09"));

  // Complementary third party too, STS off: no contract limit, the sum is kept.
  ctx.feuille.montantdejaregle = euros("1.00");
  a = CalculerTotauxFeuille(ctx, {.tpamo = true, .tpcomp = true});
  EXPECT_EQ(fac().mtdu, euros("10.04"));
  EXPECT_EQ(ctx.feuille.totalcomplementaire, euros("2.00"));
  EXPECT_EQ(a.mtpaye, euros("10.04"));
  EXPECT_EQ(a.montantregle, euros("9.04"));
  EXPECT_EQ(a.totalfeuille, euros("40.13"));
  EXPECT_EQ(a.partamo, euros("28.09"));
  EXPECT_EQ(a.partamc, euros("2.00"));
  EXPECT_EQ(a.partpatient, euros("10.04"));
}

TEST_F(Feuille, PartAmoForceeOuAuDelaDeCent) {
  prestation_facturee& p = acte(0, 0, 1, "C", "25.00", "25.00", 100);
  p.rembamo = euros("25.00");
  // A rate of 100 with the AMO part equal to the amount: base and rate.
  CalculerTotauxFeuille(ctx, {.tpamo = true});
  EXPECT_EQ(fac().mtdu, Montant());
  p.tauxremb = 70;
  p.rembamo = euros("20.00");
  AjouterForcage5(fac(), 1);
  CalculerTotauxFeuille(ctx, {.tpamo = true});
  EXPECT_EQ(fac().mtdu, euros("5.00"));
  EXPECT_EQ(ctx.feuille.totalamo, euros("20.00"));
  RetirerForcage5(fac(), 1);
  p.donneeforcee[4] = true;
  CalculerTotauxFeuille(ctx, {.tpamo = true});
  EXPECT_EQ(fac().mtdu, euros("5.00"));
  p.donneeforcee[4] = false;
  p.tauxremb = 150;
  p.rembamo = euros("30.00");
  CalculerTotauxFeuille(ctx, {.tpamo = true});
  EXPECT_EQ(fac().mtdu, Montant());
  EXPECT_EQ(ctx.feuille.totalamo, euros("25.00"));
}

TEST_F(Feuille, ListeDeForcageNgap) {
  ListeCodes& l = slot(3).forcageacteNGAP;
  l.nb = 2;
  l.elements = {QString(), QStringLiteral("A"), QStringLiteral("B")};
  AjouterForcage5(fac(), 3);
  AjouterForcage5(fac(), 3);
  EXPECT_EQ(l.nb, 3);
  EXPECT_EQ(l.elements, (QStringList{QString(), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("5")}));
  EXPECT_TRUE(ContientForcage5(fac(), 3));
  l.elements = {QString(), QStringLiteral("A"), QStringLiteral("5"), QStringLiteral("B")};
  RetirerForcage5(fac(), 3);
  EXPECT_EQ(l.nb, 2);
  EXPECT_EQ(l.elements, (QStringList{QString(), QStringLiteral("A"), QStringLiteral("B")}));
  RetirerForcage5(fac(), 3);
  EXPECT_EQ(l.nb, 2);
  EXPECT_FALSE(ContientForcage5(fac(), 3));
  // A count of 0 hides what the elements still hold.
  l.elements = {QString(), QStringLiteral("5")};
  l.nb = 0;
  EXPECT_FALSE(ContientForcage5(fac(), 3));
  EXPECT_THROW(ContientForcage5(fac(), 203), Erreur);
}

// Emptied, a list is as a new one whatever it held: a count of 0 over kept
// elements, an empty text or group that is not the null one.
TEST_F(Feuille, UneListeVideeEstCommeNeuve) {
  const ListeCodes codesNeufs;
  for (const QStringList& elements : {QStringList{QString(), QStringLiteral("5")}, QStringList{QStringLiteral("")},
                                      QStringList{QString()}}) {
    ListeCodes l;
    l.elements = elements;
    l.vider();
    EXPECT_EQ(l, codesNeufs);
    EXPECT_TRUE(l.elements.front().isNull());
  }
  const ListeGroupes groupesNeufs;
  SSVbloc vide;
  vide.champ = {QByteArray("")};
  SSVbloc type;
  type.typegroupe = 1110;
  for (const QList<SSVbloc>& elements : {QList<SSVbloc>{SSVbloc(), SSVbloc()}, QList<SSVbloc>{vide},
                                         QList<SSVbloc>{type}, QList<SSVbloc>{SSVbloc()}}) {
    ListeGroupes l;
    l.elements = elements;
    l.vider();
    EXPECT_EQ(l, groupesNeufs);
    EXPECT_TRUE(l.elements.front().champ.front().isNull());
  }
}

TEST_F(Feuille, ListeDeForcageAmcSansDoublon) {
  ListeCodes& l = slot(2).forcageAMC;
  AjouterValeurPrestation(fac(), 2, QStringLiteral("1"));
  AjouterValeurPrestation(fac(), 2, QStringLiteral("C"));
  AjouterValeurPrestation(fac(), 2, QStringLiteral("1"));
  EXPECT_EQ(l.nb, 2);
  EXPECT_EQ(l.elements, (QStringList{QString(), QStringLiteral("1"), QStringLiteral("C")}));
  EXPECT_TRUE(slot(2).forcageacteNGAP.nb == 0);
  EXPECT_THROW(AjouterValeurPrestation(fac(), 203, QStringLiteral("1")), Erreur);
}

TEST_F(Feuille, LaPartAmoForceeSuitLActeEtPasLEmplacement) {
  slot(4).presta = QStringLiteral("C");
  AjouterForcage5(fac(), 4);
  ChangerActeEmplacement(fac(), 4, QStringLiteral("C"));  // the act moves across lines, unchanged
  EXPECT_TRUE(ContientForcage5(fac(), 4));
  ChangerActeEmplacement(fac(), 4, QStringLiteral("V"));  // another act in the slot
  EXPECT_FALSE(ContientForcage5(fac(), 4));
  AjouterForcage5(fac(), 4);
  LibererEmplacement(fac(), 4);
  EXPECT_FALSE(ContientForcage5(fac(), 4));
  EXPECT_TRUE(slot(4).presta.isEmpty());
}

TEST_F(Feuille, UneNouvelleFeuilleVideLignesEmplacementsEtForcages) {
  acte(0, 0, 5, "C", "25", "25", 70);
  acte(1, 0, 6, "K", "10", "10", 70).diviseur = Decimal::Entier(2);
  acte(2, 0, 7, "V", "30", "30", 70).actedetail = QStringLiteral("DET");
  acte(3, 0, 1, "CCAM1", "40", "40", 70).prestaCCAM = true;
  slot(5).forcageAMO = {3, {QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}};
  AjouterForcage5(fac(), 6);
  slot(5).quantite = Decimal::Entier(2);
  slot(202).presta = QStringLiteral("X");
  ligne(2).executantligne.numrpps = QStringLiteral("12345678901");
  ligne(2).executantligne.numident = QStringLiteral("1");
  ligne(2).datesaisie = QStringLiteral("14/12/2026");
  fac().cc.contrat = QStringLiteral("ABC");
  fac().cc.noamc = QStringLiteral("12345");
  fac().tpamo = QStringLiteral("O");
  fac().lieuexecfse = 1;
  fac().speciaprescripteur = 7;
  fac().prevention = QStringLiteral("P");
  fac().fsesansvitale = true;
  fac().pourletla = true;
  fac().mttotal = euros("105");
  fac().ident.nofse[0] = 9;
  fac().ident.nofse[3] = 4;
  ctx.feuille.presenceactedentaire = true;
  ctx.feuille.reponsescontrolefacture.ententeprealable = 2;
  ctx.complementaires.contratcourant.numero = QStringLiteral("NUM");
  ctx.parcours.situationparcoursmemorisee = QStringLiteral("Urgence - U");
  ctx.cartes.datesdernierelecture = {QDate(2026, 1, 1), QDate(2026, 2, 1)};
  ctx.cartes.benec = 2;
  ctx.cartes.vitale.benef.resize(2);
  ctx.cartes.positions.dispositionvitale = 1;

  ReinitialiserDonneesFeuille(ctx, QDate(2026, 12, 14));

  for (int i = 0; i <= DerniereLigne; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(ligne(i).prestasaisie.isEmpty());
    for (const qint16 k : ligne(i).prestfac) ASSERT_EQ(k, 0);
    EXPECT_TRUE(slot(i).presta.isEmpty());
    EXPECT_EQ(slot(i).diviseur, Decimal::Entier(1));
    EXPECT_EQ(slot(i).forcageAMO.nb, 0);
    EXPECT_EQ(slot(i).forcageacteNGAP.nb, 0);
    EXPECT_TRUE(slot(i).actedetail.isEmpty());
    EXPECT_FALSE(slot(i).prestaCCAM);
    EXPECT_EQ(slot(i).datep, QStringLiteral("          "));
  }
  EXPECT_EQ(slot(202).presta, QStringLiteral("X"));
  EXPECT_EQ(slot(5).forcageAMO.elements.size(), 4);  // kept, unread with a count of 0
  EXPECT_EQ(slot(5).quantite, Decimal::Entier(2));
  EXPECT_EQ(ligne(2).executantligne.numrpps, QStringLiteral("12345678901"));
  EXPECT_EQ(ligne(2).executantligne.numident, QStringLiteral("        "));
  EXPECT_EQ(ligne(2).datesaisie, QStringLiteral("14/12/2026"));

  EXPECT_EQ(fac().datfse, QDate(2026, 12, 14));
  EXPECT_EQ(fac().natop, 1);
  EXPECT_EQ(fac().smgfse, QStringLiteral("N"));
  EXPECT_TRUE(fac().tpamo.isEmpty());
  EXPECT_EQ(fac().mttotal, Montant());
  EXPECT_EQ(fac().cc.contrat, QStringLiteral("          "));
  EXPECT_EQ(fac().cc.noamc, QStringLiteral("12345"));
  EXPECT_EQ(fac().lieuexecfse, 1);
  EXPECT_EQ(fac().speciaprescripteur, 7);
  EXPECT_EQ(fac().prevention, QStringLiteral("P"));
  EXPECT_TRUE(fac().fsesansvitale);
  EXPECT_TRUE(fac().pourletla);
  EXPECT_EQ(fac().ident.nofse[0], 9);
  EXPECT_EQ(fac().ident.nofse[3], 0);

  EXPECT_FALSE(ctx.feuille.presenceactedentaire);
  EXPECT_EQ(ctx.feuille.reponsescontrolefacture.ententeprealable, 0);
  EXPECT_TRUE(ctx.complementaires.contratcourant.numero.isEmpty());
  EXPECT_TRUE(ctx.parcours.situationparcoursmemorisee.isEmpty());
  EXPECT_EQ(ctx.cartes.datesdernierelecture[0], cards::DateZero);
  // The beneficiary and the card data are not the sheet's.
  EXPECT_EQ(ctx.cartes.benec, 2);
  EXPECT_EQ(ctx.cartes.vitale.nbbenef(), 3);
  EXPECT_EQ(ctx.cartes.positions.dispositionvitale, 1);

  // Nothing is left to total.
  CalculerTotauxFeuille(ctx, {.tpamo = true});
  EXPECT_EQ(fac().mttotal, Montant());
}

// Every blank field of a line and a slot comes back to its blanks, whether it
// held another text of the same length, a null text, the same blanks in a
// buffer of its own or already the reset's; twice, as sheet follows sheet.
TEST_F(Feuille, UneNouvelleFeuilleRemetChaqueZoneABlanc) {
  const auto zonesLigne = [](lignesaisie& l) {
    executant& e = l.executantligne;
    return std::vector<QString*>{&e.numident, &e.cleident, &e.condexer, &e.codeconv, &e.zonetarif, &e.specia};
  };
  const auto zonesEmplacement = [](prestation_facturee& p) {
    std::vector<QString*> z{&p.codjustifCCAM, &p.ep, &p.extensionCCAM, &p.activiteCCAM, &p.phasetraitementCCAM,
                            &p.associationCCAM, &p.remboursementexceptionnelCCAM, &p.supplementchargeCCAM,
                            &p.topexofacture, &p.datep, &p.DonneesCCAM, &p.regroupementCCAM};
    for (QString& m : p.modCCAM.modAMO) z.push_back(&m);
    for (QString& m : p.modCCAM.modAMC) z.push_back(&m);
    return z;
  };
  const int lignes[] = {0, 1, 2, 3, DerniereLigne};
  for (int tour = 0; tour < 3; ++tour) {
    std::vector<qsizetype> longueurs;
    for (const int i : lignes) {
      std::vector<QString*> zones = zonesLigne(ligne(i));
      for (QString* z : zonesEmplacement(slot(i))) zones.push_back(z);
      for (std::size_t k = 0; k < zones.size(); ++k) {
        QString& z = *zones[k];
        longueurs.push_back(z.size());
        // Round 2 leaves the reset's own blanks in place.
        if (tour == 0) z = QString(z.size(), QChar(u'A' + static_cast<char16_t>(k % 26)));
        if (tour == 1) z = (k + static_cast<std::size_t>(i)) % 2 ? QString() : QString(z.size(), u' ');
      }
    }
    ReinitialiserDonneesFeuille(ctx, QDate(2026, 12, 14));
    std::size_t n = 0;
    for (const int i : lignes) {
      std::vector<QString*> zones = zonesLigne(ligne(i));
      for (QString* z : zonesEmplacement(slot(i))) zones.push_back(z);
      for (QString* z : zones) {
        SCOPED_TRACE(::testing::Message() << "tour " << tour << ", ligne " << i << ", zone " << n);
        const qsizetype l = longueurs[n++];
        ASSERT_GT(l, 0);
        EXPECT_EQ(*z, QString(l, u' '));
      }
    }
  }
}

TEST_F(Feuille, UnSeulTexteCCAMChangeEstRemisABlanc) {
  // The CCAM texts of a slot, each changed alone while the others hold the
  // reset's own blanks: the reset gives it its blank back, whichever it is.
  const auto textes = [](prestation_facturee& p) {
    std::vector<QString*> t{&p.extensionCCAM, &p.activiteCCAM, &p.phasetraitementCCAM, &p.associationCCAM,
                            &p.remboursementexceptionnelCCAM, &p.supplementchargeCCAM, &p.DonneesCCAM,
                            &p.regroupementCCAM};
    for (QString& m : p.modCCAM.modAMO) t.push_back(&m);
    for (QString& m : p.modCCAM.modAMC) t.push_back(&m);
    return t;
  };
  const QString unBlanc = QStringLiteral(" ");
  for (const int i : {0, 1, DerniereLigne}) {
    ReinitialiserDonneesFeuille(ctx, QDate(2026, 12, 14));
    const std::size_t n = textes(slot(i)).size();
    for (std::size_t k = 0; k < n; ++k) {
      for (int variante = 0; variante < 4; ++variante) {
        QString& z = *textes(slot(i))[k];
        const qsizetype longueur = z.size();
        if (variante == 0) z = QString(longueur, u'X');
        if (variante == 1) z = QString();
        // The same value in storage of its own, and the blank's data without its storage.
        if (variante == 2) z = QString(longueur, u' ');
        if (variante == 3) z = QString::fromRawData(unBlanc.constData(), 1);
        ReinitialiserDonneesFeuille(ctx, QDate(2026, 12, 14));
        std::size_t j = 0;
        for (QString* t : textes(slot(i))) {
          SCOPED_TRACE(::testing::Message() << "emplacement " << i << ", texte " << k << ", variante " << variante
                                            << ", lu " << j);
          EXPECT_EQ(*t, QString(j == 6 || j == 7 ? 4 : 1, u' '));
          ++j;
        }
      }
    }
  }
}

TEST_F(Feuille, UneNouvelleFeuilleLibereChaqueEmplacementNommeParUneLigne) {
  // Slot 202 named by two lines, past their first 0: its act, detail and
  // SMG amount go, the fields only a line's own slot resets stay.
  ligne(4).prestfac[3] = 202;
  ligne(9).prestfac[0] = 202;
  slot(202).presta = QStringLiteral("Z");
  slot(202).actedetail = QStringLiteral("DET");
  slot(202).topsmg = true;
  slot(202).mtsmg = euros("3");
  slot(202).activiteCCAM = QStringLiteral("4");
  slot(202).datep = QStringLiteral("01/02/2026");
  slot(0).actedetail = QStringLiteral("ZERO");
  slot(0).topsmg = true;

  ReinitialiserDonneesFeuille(ctx, QDate(2026, 12, 14));

  EXPECT_TRUE(slot(202).presta.isEmpty());
  EXPECT_TRUE(slot(202).actedetail.isEmpty());
  EXPECT_FALSE(slot(202).topsmg);
  EXPECT_EQ(slot(202).mtsmg, Montant());
  EXPECT_EQ(slot(202).activiteCCAM, QStringLiteral(" "));
  EXPECT_EQ(slot(202).datep, QStringLiteral("01/02/2026"));
  EXPECT_TRUE(slot(0).actedetail.isEmpty());
  EXPECT_FALSE(slot(0).topsmg);
  EXPECT_EQ(ligne(4).prestfac[3], 0);
  EXPECT_EQ(ligne(9).prestfac[0], 0);

  // A line naming a slot past the last one is refused.
  ligne(6).prestfac[2] = DernierEmplacement + 1;
  EXPECT_THROW(ReinitialiserDonneesFeuille(ctx, QDate(2026, 12, 14)), Erreur);
}

// A slot named at any place of a line is freed, the places before and after
// it naming slot 0 or not, down to the line's last place.
TEST_F(Feuille, UneNouvelleFeuilleLibereLesEmplacementsNommesAToutePlace) {
  const struct {
    int ligne;
    std::size_t place;
    qint16 emplacement;
  } cas[] = {{0, 0, 11}, {1, 1, 12}, {1, 2, 13}, {2, 3, 14}, {2, 4, 15}, {3, 7, 16},
             {4, 100, 17}, {5, 199, 18}, {5, 200, 19}, {6, 201, 20}, {DerniereLigne, 201, 21}};
  for (int tour = 0; tour < 2; ++tour) {
    for (const auto& c : cas) {
      ligne(c.ligne).prestfac[c.place] = c.emplacement;
      slot(c.emplacement).presta = QStringLiteral("K");
      slot(c.emplacement).actedetail = QStringLiteral("DET");
    }
    ReinitialiserDonneesFeuille(ctx, QDate(2026, 12, 14));
    for (const auto& c : cas) {
      SCOPED_TRACE(c.emplacement);
      EXPECT_EQ(ligne(c.ligne).prestfac[c.place], 0);
      EXPECT_TRUE(slot(c.emplacement).presta.isEmpty());
      // Only a slot named by a line loses its detail.
      EXPECT_TRUE(slot(c.emplacement).actedetail.isEmpty());
    }
  }
}

// The form's date text is Qt's "dd/MM/yyyy", years of one to four digits,
// out of range and an invalid date included.
TEST(TexteDateSaisie, LeMemeTexteQueQt) {
  const QDate dates[] = {QDate(2025, 3, 10), QDate(2000, 1, 1),  QDate(1999, 12, 31), QDate(2024, 2, 29),
                         QDate(9999, 12, 31), QDate(1000, 10, 5), QDate(999, 7, 14),   QDate(10, 1, 1),
                         QDate(1, 1, 1),      QDate(-1, 6, 30),   QDate(-2024, 1, 1),  QDate(10000, 1, 1),
                         QDate(2025, 2, 30),  QDate()};
  for (const QDate& d : dates)
    EXPECT_EQ(TexteDateSaisie(d), d.toString(QStringLiteral("dd/MM/yyyy"))) << d.toJulianDay();
}

TEST_F(Feuille, DeductionSmgJamaisEnDessousDeZero) {
  // Paid 25, base 15 at 100 %: the patient owes the exceeding 10, which the
  // DAP line takes over up to the agreed amount.
  acte(0, 0, 1, "C", "25.00", "15.00", 100);
  ligne(0).datesaisie = QStringLiteral("05/03/2026");
  fac().smgfse = QStringLiteral("O");
  fac().montantsmg = euros("25.00");
  CalculerTotauxFeuille(ctx, {.tpamo = true});
  EXPECT_EQ(ctx.parcours.montantDAP, euros("10.00"));
  EXPECT_EQ(fac().mtdu, Montant());
  EXPECT_EQ(ctx.feuille.totalamo, euros("25.00"));
  fac().montantsmg = euros("20.00");
  CalculerTotauxFeuille(ctx, {.tpamo = true});
  EXPECT_EQ(ctx.parcours.montantDAP, euros("5.00"));
  EXPECT_EQ(fac().mtdu, euros("5.00"));
}
