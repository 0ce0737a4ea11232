// The complementary tarification call through the service library and the
// STS stand-in loaded by name, on small sheets: the refusals without act or
// beneficiary, the card groups by layout, the rates and values by default,
// two coverage pairs, a failed call; and the answer applied to the card data
// and the sheet (amounts, justification, forcing codes, formulas, messages).
#include "sts_test.h"

using namespace velorand;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

using AppelSTS = AvecSTS;

TEST_F(AppelSTS, SansActeUnRefusEtAucunAppel) {
  EXPECT_EQ(Appeler(), 1);
  ASSERT_EQ(sts().groupessortieSTS.size(), 1);
  EXPECT_EQ(Champs(sts().groupessortieSTS[0]),
            (QStringList{N("9TC2"),
                         N("Vous devez saisir au moins un acte avant d'appeler l'assistance à la tarification de la "
                           "part complémentaire."),
                         QString()}));
  EXPECT_TRUE(sts().erreursSTS);
  EXPECT_EQ(sts().texteerreursSTS, N("9TC2 : Vous devez saisir au moins un acte avant d'appeler l'assistance à la "
                                     "tarification de la part complémentaire.\r\n"));
  EXPECT_EQ(AppelsJournal(), 0);
}

TEST_F(AppelSTS, SansBeneficiaireZero) {
  PoserActe(*poste, 0, N("C"));
  ctx().cartes.benec = 0;
  EXPECT_EQ(Appeler(), 0);
  ASSERT_EQ(sts().groupessortieSTS.size(), 1);
  EXPECT_EQ(ChampSTS(sts().groupessortieSTS[0], 1), N("9TC2"));
  EXPECT_TRUE(ChampSTS(sts().groupessortieSTS[0], 2).startsWith(N("Vous devez lire une carte Vitale")));
  EXPECT_EQ(AppelsJournal(), 0);
}

// The card groups sent, by layout, and group 111 left out with a paper justification.
TEST_F(AppelSTS, LesGroupesDeLaCarteSelonLaDisposition) {
  PoserActe(*poste, 0, N("C"));
  cards::EtatCartes& c = ctx().cartes;
  c.vitale.assure.champs = QStringList{N("01"), N("2690175123456"), N("7"), N("  12 "), N("01")};
  c.bloc101assure = GroupeSTS(101, QStringList(14));
  BeneficiaireVitale& b = c.vitale.benef[0];
  b.perdamo = {QStringList{N("20260101"), N("20261231")}};
  b.percc = {PeriodeCouvertureCarte{N("20200101"), QString(), N("0"), N("0100")}};
  b.mutuelles = {QStringList{N("99990001"), N("G")}};
  b.donneescomp = {QStringList{N("B2"), N("EDI")}};
  b.perdmut = {QStringList{N("20260101"), N("20261231")}};
  b.rufcomp = QStringList{N("RUF")};
  const struct {
    int groupeassure;
    bool lecteurV140;
    const char* piecejustif;
    const char* cartes;
  } cas[] = {
      {4, true, " ", "1 2 101 104 105 106 107 109 108 111"},
      {40, false, " ", "1 2 40 101 104 105 106 107 109 108 111"},
      {40, true, " ", "1 2 40 104 105 106 107 109 108 111"},
      {101, true, " ", "1 2 101 104 105 106 107 109 108 111"},
      {101, true, "2", "1 2 101 104 105 106 107 109 108"},
  };
  for (const auto& k : cas) {
    c.positions.groupeassure = k.groupeassure;
    c.lecteurV140 = k.lecteurV140;
    ctx().feuille.facfse.cc.piecejustif = QString::fromLatin1(k.piecejustif);
    EXPECT_EQ(Appeler(), 1);
    EXPECT_EQ(TypesGroupes(sts().groupesentreeSTS, 1000), QString::fromLatin1(k.cartes)) << k.groupeassure;
  }
  // The 1.40 card's own group goes with its field 4 trimmed.
  EXPECT_EQ(ChampSTS(sts().groupesentreeSTS[2], 4), N("12"));
  EXPECT_EQ(ChampSTS(sts().groupesentreeSTS[2], 1), N("01"));
}

TEST_F(AppelSTS, TauxEtValeursParDefaut) {
  PoserActe(*poste, 0, N("C"));
  ctx().bases->executer(N("DELETE FROM parametres WHERE nom IN ('PMSS', 'TAUX_DA', 'TAUX_DM', 'VAL_CS', 'VAL_MPC', "
                          "'VAL_MCS', 'VAL_MCC', 'VAL_MPC_HM', 'VAL_MCS_HM', 'VAL_MCC_HM')"));
  EXPECT_EQ(Appeler(), 1);
  const QList<SSVbloc>& e = sts().groupesentreeSTS;
  ASSERT_TRUE(Premier(e, 3730) && Premier(e, 3740) && Premier(e, 3500) && Premier(e, 3700));
  EXPECT_EQ(Champs(*Premier(e, 3730)), QStringList{N("294600")});
  EXPECT_EQ(Champs(*Premier(e, 3740)), (QStringList{N("1750"), N("1500"), N("0002300"), N("0000200"), N("0000300"),
                                                    N("0000327"), QString(), QString(), QString()}));
  EXPECT_EQ(Champs(*Premier(e, 3500)), QStringList{N("751")});
  EXPECT_EQ(Champs(*Premier(e, 3700)), (QStringList{N("0"), N("N")}));
  ctx().bases->executer(N("INSERT INTO parametres (nom, valeur) VALUES ('TAUX_DA', '75')"));
  ctx().bases->executer(N("INSERT INTO parametres (nom, valeur) VALUES ('PMSS', '310000')"));
  ctx().feuille.facfse.topcmu = true;
  EXPECT_EQ(Appeler(), 1);
  EXPECT_EQ(ChampSTS(*Premier(sts().groupesentreeSTS, 3740), 1), N("075"));
  EXPECT_EQ(ChampSTS(*Premier(sts().groupesentreeSTS, 3730), 1), N("310000"));
  EXPECT_EQ(ChampSTS(*Premier(sts().groupesentreeSTS, 3700), 1), N("1"));
}

TEST_F(AppelSTS, DeuxCouverturesDeuxAppelsDansLOrdre) {
  PoserActe(*poste, 0, N("C"));
  PoserActe(*poste, 1, N("V"));
  ctx().feuille.saisiefse[1].couvertureligne.ald = N("1");
  EXPECT_EQ(Appeler(), 1);
  EXPECT_EQ(AppelsJournal(), 2);
  const QString types = TypesGroupes(sts().groupesentreeSTS);
  EXPECT_EQ(types.count(N("3740")), 2);
  // The second zone starts after the first one's last group.
  EXPECT_TRUE(types.indexOf(N("3740 1 2 ")) > 0) << types.toStdString();
  EXPECT_EQ(TypesGroupes(sts().groupessortieSTS).count(N("1450")), 2);
}

// Each invoice takes its own answer: act 1 of the first invoice is not act 1 of the second.
TEST_F(AppelSTS, LaSecondeFactureNePrendPasLaReponseDeLaPremiere) {
  PoserActe(*poste, 0, N("C"));
  PoserActe(*poste, 1, N("V"));
  ctx().feuille.saisiefse[1].couvertureligne.ald = N("1");
  Script({N("groupe|1610|1|||C||2500|||||||||1234\n"
            "groupe|2010|1|X\n"
            "groupe|3760|1|021|Ticket modérateur|TM|0\n"
            "groupe|3710|1|021|0"),
          N("groupe|1450|DEMOSTS|2.00")});
  EXPECT_EQ(Appeler(), 1);
  EXPECT_EQ(AppelsJournal(), 2);
  EXPECT_EQ(slot(1).rembcomp, Euros("12.34"));
  EXPECT_TRUE(slot(1).forcageAMC.contient(N("X")));
  EXPECT_EQ(slot(1).FormuleSTSacte.typegroupe, 3710);
  EXPECT_EQ(slot(2).rembcomp, Montant());
  EXPECT_EQ(slot(2).forcageAMC.nb, 0);
  EXPECT_EQ(slot(2).FormuleSTSacte.typegroupe, 0);
  EXPECT_EQ(slot(2).ChoixFormuleSTSacte.nb, 0);
  // Applied again (the window's commands), the second invoice still keeps to its own groups.
  AppliquerSortiesSTS(ctx());
  EXPECT_EQ(slot(2).rembcomp, Montant());
  EXPECT_EQ(slot(2).FormuleSTSacte.typegroupe, 0);
}

// A forcing code is kept as the service gave it; a blank one adds nothing.
TEST_F(AppelSTS, LeCodeDeForcageTelQueLeServiceLeDonne) {
  PoserActe(*poste, 0, N("C"));
  Script({N("groupe|2010|1|X \ngroupe|2010|1|   ")});
  EXPECT_EQ(Appeler(), 1);
  EXPECT_EQ(slot(1).forcageAMC.nb, 1);
  EXPECT_TRUE(slot(1).forcageAMC.contient(N("X ")));
}

TEST_F(AppelSTS, UnCodeDuServiceDevientUnMessage9TC3) {
  PoserActe(*poste, 0, N("C"));
  Script({N("code|53251\ngroupe|1450|X|Y")});
  EXPECT_EQ(Appeler(true), 1);
  ASSERT_EQ(sts().groupessortieSTS.size(), 1);
  EXPECT_EQ(ChampSTS(sts().groupessortieSTS[0], 1), N("9TC3"));
  EXPECT_EQ(ChampSTS(sts().groupessortieSTS[0], 2), ctx().DernierMessageSV);
  EXPECT_TRUE(ctx().DernierMessageSV.startsWith(N("Erreur SESAM-Vitale 0x")));
  EXPECT_TRUE(sts().erreursSTS);
  EXPECT_TRUE(ctx().feuille.facfse.STSidentModule.isEmpty());
  EXPECT_TRUE(poste->boites.questions().empty());
}

TEST_F(AppelSTS, LaReponseEstAppliqueeALaFeuille) {
  PoserActe(*poste, 0, N("C"));
  PoserActe(*poste, 0, N("C"));
  slot(2).rembcomp = Euros("5");
  Script({N("groupe|1450|DEMOSTS|2.00\n"
            "groupe|1610|1|||C||2500|||||||||1234\n"
            "groupe|1610|2|||C||2500||||||||||\n"
            "groupe|1321|||||5\n"
            "groupe|2010|1|X\n"
            "groupe|2010|1|X\n"
            "groupe|2010|x1|Y\n"
            "groupe|3760|1|021|Ticket modérateur|TM|0\n"
            "groupe|3760|1|021|Ticket modérateur|TM|0\n"
            "groupe|3760||041|Pourcentage|P|0\n"
            "groupe|3710|1|021|0\n"
            "groupe|3750|3101|Erreur démo|02\n"
            "groupe|3750|1001|Information\n"
            "groupe|3750|X01|Sans chiffre"),
          N("groupe|1321|||||3")});
  EXPECT_EQ(Appeler(), 1);
  const sheet::facture& f = ctx().feuille.facfse;
  EXPECT_EQ(slot(1).rembcomp, Euros("12.34"));
  EXPECT_EQ(slot(2).rembcomp, Euros("5"));
  EXPECT_EQ(f.cc.piecejustif, N(" "));
  EXPECT_EQ(slot(1).forcageAMC.nb, 1);
  EXPECT_TRUE(slot(1).forcageAMC.contient(N("X")));
  EXPECT_EQ(slot(1).ChoixFormuleSTSacte.nb, 1);
  EXPECT_EQ(f.ChoixFormuleSTSfacture.nb, 1);
  EXPECT_EQ(slot(1).FormuleSTSacte.typegroupe, 3710);
  EXPECT_EQ(slot(1).LibFormuleSTSacte.typegroupe, 0);  // a formula of the call: the group alone
  EXPECT_EQ(f.STSidentModule, N("DEMOSTS"));
  EXPECT_EQ(f.STSversionModule, N("2.00"));
  EXPECT_EQ(sts().texteerreursSTS, N("3101 : Erreur démo (Prestation 2)\r\n"));
  EXPECT_EQ(sts().texteavertissementsSTS, N("1001 : Information\r\nX01 : Sans chiffre\r\n"));
  EXPECT_TRUE(sts().erreursSTS && sts().avertissementsSTS);

  // A formula the window adds after the call: formula, description, label.
  sts().groupessortieSTS << GroupeSTS(3710, {N("1"), N("021"), N("0")});
  AppliquerSortiesSTS(ctx());
  EXPECT_EQ(slot(1).DescFormuleSTSacte.typegroupe, 3760);
  EXPECT_EQ(Champs(slot(1).LibFormuleSTSacte), (QStringList{N("1"), N("Ticket modérateur")}));
  EXPECT_EQ(slot(1).LibFormuleSTSacte.typegroupe, 3715);

  // The next answer: a justification from 0 to 4 replaces the sheet's.
  EXPECT_EQ(Appeler(), 1);
  EXPECT_EQ(f.cc.piecejustif, N("3"));
  // The forcing code of the first answer went with the new call.
  EXPECT_EQ(slot(1).forcageAMC.nb, 0);
}

// An amount the user changed in the window keeps every forcing list through a new call.
TEST_F(AppelSTS, MontantsModifiesGardentLesForcages) {
  PoserActe(*poste, 0, N("C"));
  caresheet::AjouterValeurPrestation(ctx().feuille.facfse, 1, N("1"));
  sts().montantsSTSmodifies = true;
  EXPECT_EQ(Appeler(), 1);
  EXPECT_TRUE(slot(1).forcageAMC.contient(N("1")));
  sts().montantsSTSmodifies = false;
  slot(1).rembcompforce = true;
  EXPECT_EQ(Appeler(), 1);
  EXPECT_TRUE(slot(1).forcageAMC.contient(N("1")));
  slot(1).rembcompforce = false;
  EXPECT_EQ(Appeler(), 1);
  EXPECT_EQ(slot(1).forcageAMC.nb, 0);
}

}  // namespace
