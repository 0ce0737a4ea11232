// The act groups one case at a time: the complementary amount of 1610 by
// context, the complementary total of the series, the forcing groups, the
// sets' conditions, the device read with a bound number, the totals'
// currency, the formula groups, the values that cannot be formatted (the
// series stops, naming the act), and an invoice built of its own acts only.
#include "actes_test.h"
#include "common/profil.h"
#include "invoice/controle/services_controle.h"
#include "invoice/groups/champs_groupe.h"
#include "invoice/groups/groupes_actes.h"
#include "records/fapprad.h"
#include "stockage_test.h"

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

QString Groupes(const Poste& p, int type) {
  QStringList l;
  for (const QString& g : p.Serie().split(u'\n'))
    if (g.startsWith(QString::number(type) + u' ')) l << g;
  return l.join(u'\n');
}

void Codes(sheet::ListeCodes& l, const QStringList& codes) {
  l.vider();
  for (const QString& c : codes) l.elements << c;
  l.nb = static_cast<int>(codes.size());
}

TEST(GroupesActes, LesDentsDUneListe) {
  EXPECT_EQ(DecouperDents(QStringLiteral("11+12+13")), (QStringList{"11", "12", "13"}));
  EXPECT_EQ(DecouperDents(QStringLiteral("11")), (QStringList{"11"}));
  EXPECT_EQ(DecouperDents(QStringLiteral("11+")), (QStringList{"11+"}));
  EXPECT_EQ(DecouperDents(QStringLiteral("11++12")), (QStringList{"11", "", "12"}));
  EXPECT_EQ(NombreTete(QStringLiteral(" 7x")), 7);
  EXPECT_EQ(NombreTete(QString()), 0);
  const std::pair<const char*, qint64> nombres[] = {{"-12", -12}, {"+3", 3},  {"\t 42 5", 42}, {"007", 7},
                                                    {"x7", 0},    {"- 7", 0}, {"+", 0},         {"99999999999999999999", 0}};
  for (const auto& [texte, attendu] : nombres) EXPECT_EQ(NombreTete(QString::fromLatin1(texte)), attendu) << texte;
  EXPECT_TRUE(EstCodeHCS(QStringLiteral("HCS")));
  EXPECT_FALSE(EstCodeHCS(QStringLiteral("hcs")));
  EXPECT_FALSE(EstCodeHCS(QStringLiteral("HCS ")));
}

TEST(GroupesActes, LaPartComplementaireDe1610SelonLeContexte) {
  struct Cas {
    const char* nom;
    bool sts, miseenforme, force, ccam;
    const char* champ14;
  } cas[] = {
      {"FSE", false, true, false, false, "0"},
      {"tarification", true, false, false, false, ""},
      {"tarification, forcée", true, false, true, false, "0"},
      {"tarification, CCAM forcée", true, false, true, true, ""},
      {"mise en forme, STS", true, true, false, true, "0"},
  };
  for (const Cas& c : cas) {
    Poste p;
    p.f().tpcomp = QStringLiteral("O");
    p.ctx().cartes.praticien.utilisationSTS = c.sts;
    p.ctx().factures.constructeurs.miseenformeencours = c.miseenforme;
    PoserActe(p, 0, QStringLiteral("C"), "25", c.ccam).rembcompforce = c.force;
    ASSERT_EQ(Serie(p), 1) << c.nom;
    EXPECT_EQ(Groupes(p, 1610).split(u'|').value(14), QString::fromUtf8(c.champ14)) << c.nom;
  }
}

// The complementary total the invoice check reads is the last series': the
// acts' complementary amounts when the sheet pays that part in tiers payant
// or makes a DRE, counted afresh for each series.
TEST(GroupesActes, LeTotalComplementaireDeLaDerniereSerie) {
  struct Cas {
    const char* nom;
    const char* tpcomp;
    bool dre;
    const char* total;
  } const cas[] = {
      {"tiers payant complémentaire", "O", false, "4.50"},
      {"DRE", "N", true, "4.50"},
      {"ni l'un ni l'autre", "N", false, "0.00"},
  };
  for (const Cas& c : cas) {
    Poste p;
    p.f().tpcomp = QString::fromLatin1(c.tpcomp);
    p.form.DRE = c.dre;
    PoserActe(p, 0, QStringLiteral("C"), "25").rembcomp = Euros("3");
    PoserActe(p, 0, QStringLiteral("C"), "25").rembcomp = Euros("1.50");
    ServicesControleContexte services(p.ctx());
    ASSERT_EQ(Serie(p), 1) << c.nom;
    EXPECT_EQ(services.TotalAMCGroupes().texte(), QString::fromLatin1(c.total)) << c.nom;
    for (int k : {1, 2}) p.f().prest[static_cast<std::size_t>(k)].rembcomp = Montant();
    ASSERT_EQ(Serie(p), 1) << c.nom;
    EXPECT_TRUE(services.TotalAMCGroupes().estNul()) << c.nom;
  }
}

TEST(GroupesActes, LesForcagesAMOEtAMCDesActes) {
  struct Cas {
    const char* nom;
    bool ccam;
    int forcee;  // donneeforcee index set, 0: none
    QStringList amo, amc;
    bool caseComp;
    const char* attendu;
  } cas[] = {
      {"CCAM montant AMO forcé, deux codes", true, 4, {"A", "B"}, {}, false, "2000 0001|5\n2000 0001|5"},
      {"CCAM base forcée, aucun code", true, 2, {}, {}, false, "2000 0001|5"},
      {"CCAM prix unitaire forcé: ses codes", true, 3, {"A"}, {}, false, "2000 0001|A"},
      {"CCAM élément 5: ses codes", true, 5, {}, {}, false, ""},
      {"CCAM sans forçage", true, 0, {}, {}, false, ""},
      {"NGAP deux codes", false, 0, {"A", "B"}, {}, false, "2000 0001|A\n2000 0001|B"},
      {"AMC un blanc", false, 0, {}, {" "}, false, ""},
      {"AMC un blanc et un code", false, 0, {}, {" ", "C"}, false, "2010 0001| \n2010 0001|C"},
      {"CCAM, Comp./Mut. et part nulle", true, 0, {}, {"C"}, true, ""},
      {"NGAP, Comp./Mut. et part nulle", false, 0, {}, {"C"}, true, "2010 0001|C"},
  };
  for (const Cas& c : cas) {
    Poste p;
    p.form.tpcomp = c.caseComp;
    sheet::prestation_facturee& a = PoserActe(p, 0, QStringLiteral("C"), "25", c.ccam);
    if (c.forcee) a.donneeforcee[static_cast<std::size_t>(c.forcee)] = true;
    Codes(c.ccam ? a.forcageAMO : a.forcageacteNGAP, c.amo);
    Codes(a.forcageAMC, c.amc);
    ASSERT_EQ(Serie(p), 1) << c.nom;
    QString forcages = Groupes(p, 2000);
    const QString amc = Groupes(p, 2010);
    if (!amc.isEmpty()) forcages += (forcages.isEmpty() ? QString() : QStringLiteral("\n")) + amc;
    EXPECT_EQ(forcages.toStdString(), c.attendu) << c.nom;
  }
}

// A CCAM act whose base is forced (entry 3 of the forced data, element 2)
// equal to its paid amount, without association, bills its base as its unit
// price; a forced unit price (element 3) alone changes nothing.
TEST(GroupesActes, LePrixUnitaireDUnActeCCAMABaseForcee) {
  struct Cas {
    int forcee;
    const char* prix;
  } cas[] = {{2, "2500"}, {3, "777"}, {0, "777"}};
  for (const Cas& c : cas) {
    Poste p;
    sheet::prestation_facturee& a = PoserActe(p, 0, QStringLiteral("C"), "25", true);
    a.prixunitaire = Decimal::DepuisTexte(QStringLiteral("7.77"));
    if (c.forcee) a.donneeforcee[static_cast<std::size_t>(c.forcee)] = true;
    ASSERT_EQ(Serie(p), 1) << c.forcee;
    const QStringList champs = Groupes(p, 1610).split(u'|');
    EXPECT_EQ(champs.value(10), QString::fromLatin1(c.prix)) << c.forcee << ": " << champs.join(u'|').toStdString();
  }
}

TEST(GroupesActes, LesGroupesLiesALActe) {
  BasesDeTest b(Moteur::SQLite);
  Poste p;
  p.ctx().bases = b.autrePoste();
  p.champSituation(13, QStringLiteral("06"));
  b->executer(QStringLiteral("insert into appareils (ident, libelle, discipline, modetraitement, identification, "
                             "Puissance, zoneimplantation, numeroordre) values (7, 'SCANNER SALLE 2', 'RAD', 'N', "
                             "'SCAN-1', '3', 'Z1', 4)"));
  PoserActe(p, 0, QStringLiteral("FTN"), "40");
  p.ctx().feuille.saisiefse[0].appasaisi = 7;
  PoserActe(p, 1, QStringLiteral("FTR"), "40");
  p.ctx().feuille.saisiefse[1].appasaisi = 8;  // no such device: no group, not counted
  ASSERT_EQ(Serie(p), 1);
  EXPECT_EQ(Groupes(p, 1830), QStringLiteral("1830 0001|RAD|N|SCAN-1||3|Z1|4"));
  EXPECT_EQ(p.ctx().factures.compteurs.complements, 3);  // two 1820 and one 1830
  const Appareil& a = p.ctx().factures.constructeurs.apparmt;
  EXPECT_EQ(a.identification, QStringLiteral("SCAN-1"));
  EXPECT_EQ(a.ident, 7);
  EXPECT_EQ(a.libelle, QStringLiteral("SCANNER SALLE 2"));
}

// A device kept in the devices window reaches group 1830 of an FTN act.
TEST(GroupesActes, UnAppareilDeLaFenetreDesAppareils) {
  BasesDeTest b(Moteur::SQLite);
  Poste p;
  p.ctx().bases = b.autrePoste();
  p.champSituation(13, QStringLiteral("06"));
  b->executer(QStringLiteral("delete from appareils"));
  const records::SaisieAppareil s{QStringLiteral("Scanner n°2"), QStringLiteral("753"), QStringLiteral("19"),
                                   QStringLiteral("123456"), QStringLiteral("01/02/2020"), QStringLiteral("12"),
                                   QStringLiteral("PARIS"), QString()};
  ASSERT_EQ(records::EnregistrerAppareil(p.ctx(), s, true, {}), records::ResultatAppareil::Enregistre);
  QSqlQuery q = b->executer(QStringLiteral("select ident from appareils"));
  ASSERT_TRUE(q.next());
  PoserActe(p, 0, QStringLiteral("FTN"), "40");
  p.ctx().feuille.saisiefse[0].appasaisi = q.value(0).toInt();
  ASSERT_EQ(Serie(p), 1);
  EXPECT_EQ(Groupes(p, 1830), QStringLiteral("1830 0001|753|19|123456|202002010000|12|PARIS|0"));
}

TEST(GroupesActes, LaDeviseDesTotaux) {
  struct Cas {
    const char* devise;
    const char* attendu;
  } cas[] = {{nullptr, "1910 1|10000|7000|3000|0|0"},
             {"1", "1910 1|1524|1067|457|0|0"},
             {"3", "1910 1|||||"}};
  for (const Cas& c : cas) {
    Poste p;
    velorand::testing::TempWorkspace ws;
    p.ctx().fichierinilocal = QString::fromStdString(ws.root()) + QStringLiteral("/velorand.ini");
    if (c.devise) EcrireTexte(p.ctx().fichierinilocal, "options", "devisetrans", QString::fromLatin1(c.devise));
    p.reglages = LireReglagesFacture(p.ctx());
    PoserActe(p, 0, QStringLiteral("C"), "100");
    ASSERT_EQ(Serie(p), 1);
    EXPECT_EQ(Groupes(p, 1910).toStdString(), c.attendu) << (c.devise ? c.devise : "absent");
  }
}

TEST(GroupesActes, LesFormulesDeLaTarificationComplementaire) {
  BasesDeTest b(Moteur::SQLite);
  b->executer(QStringLiteral("insert into prestations (code, groupefonctgeneral, groupefonctdetail) values "
                             "('SPR', 'DENT', 'FCMU')"));
  Poste p;
  p.ctx().bases = b.autrePoste();
  p.f().topcmu = true;
  PoserActe(p, 0, QStringLiteral("HN"), "10");  // no formula of its own: nothing
  PoserActe(p, 1, QStringLiteral("C"), "25");
  PoserActe(p, 2, QStringLiteral("SPR"), "123,45");
  ASSERT_EQ(Serie(p, 1, {true, false}), 1);
  EXPECT_EQ(Groupes(p, 3710), QStringLiteral("3710 0002|052|0\n3710 0003|011|1|1|12345"));
  // The invoice itself never holds a 3710.
  ASSERT_EQ(Serie(p), 1);
  EXPECT_EQ(Groupes(p, 3710), QString());
}

// A CMU dental act on a line: the line's first 1610 carries its amount as
// well, the act keeps its own 1610, and the invoice total counts it once.
TEST(GroupesActes, LeForfaitDentaireCMUNEstCompteQuUneFoisAuTotal) {
  BasesDeTest b(Moteur::SQLite);
  b->executer(QStringLiteral("insert into prestations (code, groupefonctgeneral, groupefonctdetail) values "
                             "('SPR', 'DENT', 'FCMU')"));
  Poste p;
  p.ctx().bases = b.autrePoste();
  p.ctx().feuille.presenceactedentaire = true;
  PoserActe(p, 0, QStringLiteral("SC"), "20");
  PoserActe(p, 0, QStringLiteral("SPR"), "123,45");
  ASSERT_EQ(Serie(p), 1);
  const QStringList actes = Groupes(p, 1610).split(u'\n');
  ASSERT_EQ(actes.size(), 2);
  EXPECT_EQ(actes[0].section(u'|', 5, 5), QStringLiteral("14345"));
  EXPECT_EQ(actes[1].section(u'|', 5, 5), QStringLiteral("12345"));
  EXPECT_EQ(Groupes(p, 1910).section(u'|', 1, 1), QStringLiteral("14345"));
}

// An imported care sheet: the file's invoice formula for every act without
// one of its own, and an act line's own formula code when it is "052".
TEST(GroupesActes, LesFormulesDUnFichierImporte) {
  Poste p;
  PoserActe(p, 0, QStringLiteral("C"), "25");
  PoserActe(p, 0, QStringLiteral("K"), "10");
  PoserActe(p, 1, QStringLiteral("V"), "30").FormuleSTSacte = [] {
    SSVbloc g;
    g.typegroupe = 3710;
    g.champ = {"7", "041"};
    g.nbchamps = 2;
    return g;
  }();
  sheet::FeuilleXML& x = p.ctx().feuille.xml;
  x.formulefacture = QStringLiteral("5");
  x.formulesactes = {QStringList{QString()}, QStringList{QString(), QStringLiteral("12"), QStringLiteral("52")},
                     QStringList{QString(), QStringLiteral("052")}};
  // Outside an import the file's values are not read.
  ASSERT_EQ(Serie(p, 1, {true, false}), 1);
  EXPECT_EQ(Groupes(p, 3710), QStringLiteral("3710 0007|041"));
  p.ctx().scrutation.importxmlencours = true;
  ASSERT_EQ(Serie(p, 1, {true, false}), 1);
  EXPECT_EQ(Groupes(p, 3710), QStringLiteral("3710 0001|005|0\n3710 0002|005|0\n3710 0002|052|0\n3710 0007|041"));
}

TEST(GroupesActes, UneValeurImpossibleArreteLaSerieEnNommantLActe) {
  struct Cas {
    const char* nom;
    std::function<void(Poste&)> preparer;
    const char* extrait;
  } cas[] = {
      {"diviseur nul",
       [](Poste& p) { PoserActe(p, 0, QStringLiteral("K"), "20").diviseur = Decimal(); },
       "diviseur du coefficient de l'acte K de la ligne 1"},
      {"quantité nulle",
       [](Poste& p) {
         sheet::prestation_facturee& a = PoserActe(p, 0, QStringLiteral("K"), "20");
         a.quantite = Decimal();
         a.prixunitaire = Decimal();
       },
       "prix unitaire de l'acte K de la ligne 1"},
      {"51 dents",
       [](Poste& p) {
         p.champSituation(13, QStringLiteral("37"));
         QStringList dents;
         for (int i = 0; i < 51; ++i) dents << QStringLiteral("11");
         PoserActe(p, 0, QStringLiteral("SC"), "20").detaildent = dents.join(u'+');
       },
       "compte 51 dents"},
      {"coefficient Z regroupé trop grand",
       [](Poste& p) {
         for (int i = 0; i < 164; ++i) PoserActe(p, 0, QStringLiteral("Z"), "1").coefficient = Decimal::Entier(2);
       },
       "coefficient de 328"},
  };
  for (const Cas& c : cas) {
    Poste p;
    c.preparer(p);
    EXPECT_EQ(Serie(p), -1) << c.nom;
    ASSERT_FALSE(p.boites.questions().empty()) << c.nom;
    EXPECT_TRUE(p.boites.questions().back().texte.contains(QString::fromUtf8(c.extrait)))
        << c.nom << ": " << p.boites.questions().back().texte.toStdString();
  }
}

TEST(GroupesActes, UneFSENeReprendQueSesActesNumerotesDepuisUn) {
  Poste p;
  PoserActe(p, 0, QStringLiteral("C"), "25");
  sheet::prestation_facturee& k = PoserActe(p, 1, QStringLiteral("K"), "20");
  p.ctx().feuille.saisiefse[1].couvertureligne.ald = QStringLiteral("1");
  PoserActe(p, 1, QStringLiteral("IK"), "5");
  ASSERT_EQ(Serie(p, 2), 1);
  EXPECT_EQ(Actes(p).split(u'\n').first(), QStringLiteral("1610 0001|202603050000|0|K||2000||100|01|01|2000|2000|70|1400||"));
  const ContexteConstructeurs& c = p.ctx().factures.constructeurs;
  EXPECT_EQ(c.nbactesfse, 2);
  EXPECT_EQ(c.corr_prest[1], (std::array<qint16, 2>{1, 0}));
  EXPECT_EQ(c.corr_prest[2], (std::array<qint16, 2>{1, 1}));
  EXPECT_EQ(c.corr_prest[3], (std::array<qint16, 2>{-1, -1}));
  EXPECT_EQ(k.denombrement, 1);
}

// LigneSansActe answers what the line's list answers: no act, acts, slots
// without code before, between and after them, and a slot out of range past
// the acts raising the same error.
TEST(GroupesActes, UneLigneSansActeCommeSaListe) {
  Poste p;
  sheet::EtatFeuille& f = p.ctx().feuille;
  f.facfse.prest[3].presta = QStringLiteral("C");
  f.facfse.prest[4].presta = QStringLiteral("V");
  const std::vector<std::vector<qint16>> lignes = {{}, {3}, {5}, {5, 6}, {5, 3}, {3, 5, 4}, {0, 3}, {5, 0, 3}};
  for (const auto& positions : lignes) {
    sheet::lignesaisie& l = f.saisiefse[0];
    l.prestfac.fill(0);
    for (std::size_t i = 0; i < positions.size(); ++i) l.prestfac[i] = positions[i];
    EXPECT_EQ(LigneSansActe(p.ctx().feuille, 0), ActesDeLaLigne(p.ctx().feuille, 0).isEmpty()) << positions.size();
  }
  for (const qint16 hors : {qint16(-1), qint16(sheet::DernierEmplacement + 1)}) {
    sheet::lignesaisie& l = f.saisiefse[0];
    l.prestfac.fill(0);
    l.prestfac[0] = 3;
    l.prestfac[1] = 5;
    l.prestfac[2] = hors;
    EXPECT_THROW(ActesDeLaLigne(p.ctx().feuille, 0), Erreur);
    EXPECT_THROW(LigneSansActe(p.ctx().feuille, 0), Erreur) << hors;
  }
}

// The speciality read by one builder from act to act is the card's as it
// stands: field 13 replaced, changed in place, emptied, made null, another
// situation chosen, the same bytes met again.
TEST(GroupesActes, LaSpecialiteSuitLaCarteDUnActeALAutre) {
  Poste p;
  const FeuilleAFacturer feuille = FeuilleDuContexte(p.ctx(), p.form, p.reglages);
  ChantierFSE chantier = ChantierDuContexte(p.ctx());
  GroupesActes actes(feuille, chantier);
  DonneesCPS& cps = p.ctx().cartes.cps;
  cps.situcps[2] = cps.situcps[1];
  const auto attendue = [&cps]() {
    const SSVbloc& s = cps.situcps[cps.situec];
    return Rogne(depuisAnsi(s.champ[13]));
  };
  const QByteArray valeurs[] = {QByteArray("37"), QByteArray(" 50 "), QByteArray("3\0" "6", 3), QByteArray(""),
                                QByteArray(),     QByteArray("\xE9"), QByteArray("37")};
  for (const QByteArray& v : valeurs) {
    cps.situcps[1].champ[13] = v;
    EXPECT_EQ(actes.specialite(), attendue()) << v.toHex().toStdString();
    EXPECT_EQ(actes.specialite().isNull(), attendue().isNull()) << v.toHex().toStdString();
  }
  cps.situcps[1].champ[13][0] = '5';  // in place: the bytes the builder saw last are copied, not shared
  EXPECT_EQ(actes.specialite(), QStringLiteral("57"));
  cps.situcps[2].champ[13] = QByteArray("19");
  cps.situec = 2;
  EXPECT_EQ(actes.specialite(), QStringLiteral("19"));
  cps.situec = 1;
  EXPECT_EQ(actes.specialite(), QStringLiteral("57"));
  cps.situcps[1].champ.resize(13);
  EXPECT_TRUE(actes.specialite().isNull());
}

}  // namespace

// The float's rounding kept for the last values met gives the function's own
// answer each time: more values than it keeps, each met again, the two zeros
// apart, and a value it refuses refused again.
TEST(GroupesActes, LArrondiDUnFloatGardeEstCeluiDeLaFonction) {
  const float valeurs[] = {1.5f, 0.8f, 2.0f / 3.0f, 0.005f, 0.015f, -0.015f, 12345.678f, 0.0f, -0.0f,
                           1e-7f, 0.125f, 0.375f, 7.0f / 3.0f, 33.333332f};
  for (int tour = 0; tour < 3; ++tour)
    for (const float v : valeurs) EXPECT_EQ(ArrondiMontantFloat(v), ArrondiMontant(v)) << v << " tour " << tour;
  for (int i = 0; i < 2; ++i) EXPECT_THROW(ArrondiMontantFloat(std::numeric_limits<float>::quiet_NaN()), Erreur);
  EXPECT_EQ(ArrondiMontantFloat(1.5f), Montant::DepuisCentimes(150));
}

// An NGAP act of coefficient 1.5 and quantity 2 paid 45.00 with no unit
// price: 1610 carries the coefficient, the quantity, the unit price worked
// out (15.00), the fee and the line's date; no care-path deduction, no
// field 15.
TEST(GroupesActes, Le1610DUnActeSansPrixUnitaire) {
  Poste p;
  sheet::prestation_facturee& a = PoserActe(p, 0, QStringLiteral("K"), "45");
  a.coefficient = Decimal(15, 1);
  a.quantite = Decimal::Entier(2);
  a.diviseur = Decimal::Entier(1);
  a.prixunitaire = Decimal();
  p.ctx().feuille.saisiefse[0].datesaisie = QStringLiteral("05/03/2009");
  ASSERT_EQ(Serie(p), 1);
  const QStringList champs = Groupes(p, 1610).section(u' ', 1).split(u'|');
  ASSERT_GE(champs.size(), 16) << Groupes(p, 1610).toStdString();
  EXPECT_EQ(champs[1], QStringLiteral("200903050000"));
  EXPECT_EQ(champs[5], QStringLiteral("4500"));
  EXPECT_EQ(champs[7], QStringLiteral("150"));
  EXPECT_EQ(champs[8], QStringLiteral("02"));
  EXPECT_EQ(champs[10], QStringLiteral("1500"));
  EXPECT_EQ(champs[15], QString());
}
