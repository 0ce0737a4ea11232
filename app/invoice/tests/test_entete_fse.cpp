// test-servers: postgres
// The stored header of each FSE of a sheet: its values from the sheet, the
// cards and the form (mode letter, kind, flow, bordereau key, birth date,
// emitter and replacing practitioner), and the rows of a two-FSE sheet
// created in the caller's unit of work and read back on both engines, the
// header set built between them leaving the card's insurer codes as read.
#include "entete_test.h"
#include "stockage_test.h"

#include "invoice/groups/decoupage_fse.h"
#include "invoice/groups/entete_fse.h"

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

// Checks invoice header building at two levels. The first three tests need no database: they call
// the small coding functions directly, then DescripteurFacture on a sheet assembled from the Poste
// fixture's context, form and settings. The EnteteStocke tests open a database, create headers
// through CreerEnteteFSE inside a UniteDeTravail, and read stockage_DES afterwards. What survives
// depends on whether valider() ran before the unit left its scope.
TEST(EnteteFSE, CleDeBordereauEtTypeDeFlux) {
  // The regime is appended as given, without padding: "9" yields "Z9", not "Z09". 01, 02 and 03
  // have their own letters, the tested 91, 95 and 99 share W, and 10 falls to Z.
  const std::pair<const char*, const char*> tri[] = {
      {"01", "A01"}, {"02", "G02"}, {"03", "I03"}, {"91", "W91"}, {"95", "W95"}, {"99", "W99"}, {"10", "Z10"}, {"9", "Z9"}};
  for (const auto& [regime, cle] : tri) EXPECT_EQ(CodeTriBordereau(QString::fromLatin1(regime)), QLatin1String(cle));
  EXPECT_EQ(TypeFlux("01", "999", "9999"), QStringLiteral("D"));
  // T is reached by two routes: regime 02 with caisse 349 here, and centre 0349 under regime 01 on
  // the next line.
  EXPECT_EQ(TypeFlux("02", "349", "1234"), QStringLiteral("T"));
  EXPECT_EQ(TypeFlux("01", "751", "0349"), QStringLiteral("T"));
  EXPECT_EQ(TypeFlux("01", "999", "0031"), QStringLiteral("R"));
}

TEST(EnteteFSE, LettreDuModeEtGenreDeFacture) {
  struct Cas {
    int mdfse, signature;
    const char* lettre;
  };
  // Signature 2 wins over the mode, so modes 0 and 2 both become D. With signature 1, the modes
  // without a letter of their own, -1 included, give I.
  for (const Cas& c : {Cas{0, 1, "E"}, Cas{1, 1, "S"}, Cas{4, 0, "T"}, Cas{2, 1, "G"}, Cas{3, 1, "I"}, Cas{5, 1, "I"},
                       Cas{-1, 1, "I"}, Cas{2, 2, "D"}, Cas{0, 2, "D"}}) {
    FormulaireFacture f;
    f.mdfse = c.mdfse;
    f.signature140 = c.signature;
    EXPECT_EQ(LettreModeFSE(f), QLatin1String(c.lettre)) << c.mdfse << "/" << c.signature;
  }
  FormulaireFacture f;
  ReglagesFacture r;
  EXPECT_EQ(TypeFacture(f, r), QStringLiteral("1"));
  // The flags accumulate from here on and are not reset: dressfse must win over DRE (2 instead of
  // 3), then transfertversoct must bring the result back to 1 with both still set.
  f.DRE = true;
  EXPECT_EQ(TypeFacture(f, r), QStringLiteral("3"));
  f.dressfse = true;
  EXPECT_EQ(TypeFacture(f, r), QStringLiteral("2"));
  r.transfertversoct = 1;
  EXPECT_EQ(TypeFacture(f, r), QStringLiteral("1"));
}

TEST(EnteteFSE, ValeursDuDescripteur) {
  Poste p;
  p.ctx().idpatientcourant = 12;
  // 36 characters, longer than the stored column, to show that the descriptor itself carries the
  // name whole.
  p.ctx().cartes.vitale.benef[0].nomusuel = QStringLiteral("DE LA FONTAINE-SAINT-GERMAIN-EN-LAYE");
  // The key is used in two forms: read as a number for cleidentps ("07" gives "7"), but appended
  // as typed for the emitter, 99900011 + 07 = 9990001107.
  p.champSituation(9, QStringLiteral("07"));
  p.champSituation(5, QStringLiteral("75123456700011"));
  p.f().datpres = QStringLiteral("12/01/2026");
  EnteteStockage e = DescripteurFacture(FeuilleDuContexte(p.ctx(), p.form, p.reglages), 1);
  EXPECT_EQ(e.nopatient, 12);
  EXPECT_EQ(e.nompatient, QStringLiteral("DE LA FONTAINE-SAINT-GERMAIN-EN-LAYE"));  // storage cuts it at 27
  EXPECT_EQ(e.nosecu, QStringLiteral("2690175123456"));
  EXPECT_EQ(e.typefse, QStringLiteral("E"));
  EXPECT_EQ(e.identps, QStringLiteral("99900011"));
  EXPECT_EQ(e.cleidentps, QStringLiteral("7"));
  EXPECT_EQ(e.nositu, 1);
  EXPECT_EQ(e.noemetteur, QStringLiteral("9990001107"));
  EXPECT_EQ(e.nomprat, QStringLiteral("Médecin"));
  EXPECT_EQ(e.identstructure, QStringLiteral("75123456700011"));
  EXPECT_EQ(e.typefacture, QStringLiteral("1"));
  EXPECT_EQ(e.typeflux, QStringLiteral("R"));
  EXPECT_EQ(e.tribordereau, QStringLiteral("A01"));
  EXPECT_EQ(e.naissbenef, QStringLiteral("15/01/1969"));
  EXPECT_EQ(e.codepraticien, 3);
  EXPECT_EQ(e.idremplacant, QString());

  // An empty key is 0. In replacement mode: the replaced practitioner's
  // number as emitter and the replacing one's key; after it, nothing left over.
  p.champSituation(9, QString());
  PraticienCourant& r = p.ctx().cartes.praticien;
  r.moderemplacement = 1;
  // The surrounding spaces must be trimmed before the key is appended: 99900022 + 8 = 999000228.
  // cleidentps still follows the empty situation key and stays "0".
  r.noidentfacremplace = QStringLiteral(" 99900022 ");
  r.cleidentfacremplace = QStringLiteral("8");
  e = DescripteurFacture(FeuilleDuContexte(p.ctx(), p.form, p.reglages), 1);
  EXPECT_EQ(e.cleidentps, QStringLiteral("0"));
  EXPECT_EQ(e.noemetteur, QStringLiteral("999000228"));
  EXPECT_EQ(e.idremplacant, QStringLiteral("3"));
  // Only the mode is switched off. The replaced number and key stay filled in, so the descriptor
  // has to test the mode rather than the presence of those values.
  r.moderemplacement = 0;
  e = DescripteurFacture(FeuilleDuContexte(p.ctx(), p.form, p.reglages), 1);
  EXPECT_EQ(e.idremplacant, QString());
  EXPECT_EQ(e.noemetteur, QStringLiteral("99900011"));
}

// Each test gets its own BasesDeTest, built for the engine passed as parameter.
class EnteteStocke : public ::testing::TestWithParam<Moteur> {
 protected:
  BasesDeTest b{GetParam()};
};

TEST_P(EnteteStocke, DeuxFSEEnUneUniteSeRelisentEtLaCarteGardeSesCodes) {
  Poste p;
  p.ctx().bases = b.autrePoste();
  BasesDonnees& bases = *p.ctx().bases;
  Stockage stockage(bases, p.boites);
  sheet::EtatFeuille& feuille = p.ctx().feuille;
  sheet::lignesaisie& l0 = feuille.saisiefse[0];
  l0.couvertureligne = sheet::couverturefse{QStringLiteral("0"), QStringLiteral("0100"), 0};
  l0.prestfac[0] = 1;
  feuille.facfse.prest[1].presta = QStringLiteral("C");
  sheet::lignesaisie& l1 = feuille.saisiefse[1];
  l1 = l0;
  l1.datesaisie = QStringLiteral("06/03/2026");
  l1.couvertureligne.ald = QStringLiteral("1");
  l1.prestfac[0] = 2;
  feuille.facfse.prest[2].presta = QStringLiteral("V");
  // A work accident whose insurer was typed on the form.
  p.form.accidenttravail = true;
  p.form.regacc = QStringLiteral("2");
  p.form.caisseacc = QStringLiteral("352");
  p.form.centacc = QStringLiteral("3491");
  p.f().ident.fsevalid = QStringLiteral("N");

  ContexteConstructeurs& c = p.ctx().factures.constructeurs;
  ASSERT_EQ(CompterFSE(feuille, c, [](const QString&) { return true; }, p.boites, false), 2);
  {
    UniteDeTravail unite(bases, {QStringLiteral("facturation")});
    // The loop advances the context's own indexfse, not a local counter, because p.entete()
    // receives no index. The creation comes first in each pass, since the header set carries the
    // number it puts in nofse.
    for (c.indexfse = 1; c.indexfse <= c.nbfse; ++c.indexfse) {
      ASSERT_GT(CreerEnteteFSE(FeuilleDuContexte(p.ctx(), p.form, p.reglages), c.indexfse, stockage,
                               p.f().ident.nofse),
                0);
      ASSERT_EQ(p.entete(), 1) << p.boites.questions().size();
    }
    // Without this call the rows would be dropped when the unit leaves its scope, as the next test
    // shows, and the reads below would find nothing.
    unite.valider();
  }
  // The recipient body of the typed insurer reached 1310; the card kept its codes.
  EXPECT_TRUE(p.Serie().contains(QStringLiteral("1310 02|352|3491|352|000"))) << p.Serie().toStdString();
  const AssureVitale& a = p.ctx().cartes.vitale.assure;
  // The typed regime 2 appears as 02 in group 1310, while the card still says 01. The stored
  // bordereau key below is accordingly A01, not G02.
  EXPECT_EQ(a.regime + u'/' + a.caisse + u'/' + a.centre, QStringLiteral("01/751/0031"));
  EXPECT_EQ(p.ctx().cartes.vitale.orgadest, QStringLiteral("352"));

  const qint32 n1 = p.f().ident.nofse[1], n2 = p.f().ident.nofse[2];
  EXPECT_NE(n1, n2);
  for (const qint32 n : {n1, n2}) {
    const QSqlRecord r = LireEntete(bases, QStringLiteral("stockage_DES"), n);
    ASSERT_FALSE(r.isEmpty()) << n;
    // Text columns come back padded with spaces to their width, so the expected value is padded
    // too: DUPONT plus 21 spaces.
    EXPECT_EQ(r.value(QStringLiteral("SDES_NOMPATIENT")).toString(), QStringLiteral("DUPONT").leftJustified(27));
    EXPECT_EQ(r.value(QStringLiteral("SDES_TYPE_FSE")).toString(), QStringLiteral("E"));
    EXPECT_EQ(r.value(QStringLiteral("SDES_TRIBORDEREAU")).toString(), QStringLiteral("A01"));
    EXPECT_EQ(r.value(QStringLiteral("SDES_NAISSBENEF")).toString(), QStringLiteral("15/01/1969"));
    // Both headers carry 05/03/2026, although the second FSE's line was entered with 06/03/2026.
    EXPECT_EQ(r.value(QStringLiteral("SDES_DATPRES")).toString(), QStringLiteral("05/03/2026").leftJustified(12));
    EXPECT_EQ(r.value(QStringLiteral("SDES_NO_EMETTEUR")).toString(), QStringLiteral("999000114"));
    EXPECT_EQ(r.value(QStringLiteral("SDES_IDREMPLACANT")).toString().trimmed(), QString());
  }
  // The last FSE's 1110 carries its own number.
  EXPECT_TRUE(p.Serie().startsWith(QStringLiteral("1110 ") + QString::number(n2).rightJustified(9, u'0')));
}

TEST_P(EnteteStocke, UnEnteteAnnuleAvecLUniteNeLaissePasDeLigne) {
  Poste p;
  p.ctx().bases = b.autrePoste();
  BasesDonnees& bases = *p.ctx().bases;
  Stockage stockage(bases, p.boites);
  // Comparing with a count taken beforehand keeps the check independent of rows already in the
  // table.
  const qint64 avant = compter(bases, QStringLiteral("SELECT COUNT(*) FROM stockage_DES"));
  {
    UniteDeTravail unite(bases, {QStringLiteral("facturation")});
    // The creation must succeed inside the unit; otherwise the unchanged count would prove nothing
    // about the rollback.
    ASSERT_GT(CreerEnteteFSE(FeuilleDuContexte(p.ctx(), p.form, p.reglages), p.ctx().factures.constructeurs.indexfse,
                             stockage, p.f().ident.nofse),
              0);
  }
  EXPECT_EQ(compter(bases, QStringLiteral("SELECT COUNT(*) FROM stockage_DES")), avant);
}

// Runs every EnteteStocke test once per engine, with nomMoteur supplying the suffix of the test
// name.
INSTANTIATE_TEST_SUITE_P(Moteurs, EnteteStocke, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);
