// The AMO coverage codes of a beneficiary at a date over the card data of
// each layout (a table of periods and dates, bounds and open bounds
// included), the reference date of the rights, the complementary indicators,
// the assured group 101 built from an older group, expired AMO rights, the
// card dates and the field positions of the layouts.

#include "cards/rights/couverture_datee.h"
#include "cards/rights/droits_amo.h"
#include "cards/vitale/dates_carte.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/erreur.h"
#include "common/texte_ansi.h"
#include "jours_test.h"
#include "velorand_testing.h"

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::cards;
using namespace velorand::cards::rights;

namespace {

struct Periode {
  const char *debut, *fin, *ald, *situation;
};

// Periods used by the cases below, in list order: an ALD period, a maternity
// period overlapping its end, an open-started and an open-ended one.
const QList<Periode> kPeriodes = {
    {"202001010000", "202006300000", "4", "0100"},
    {"202006010000", "202012310000", "0", "0103"},
    {"", "201812310000", "5", "0200"},
    {"202201010000", "", "0", "0300"},
};

class DroitsAMO : public ::testing::Test {
 protected:
  DroitsAMO() : formulaire(ctx.feuille) {
    ctx.cartes.praticien.categoriepraticien = QStringLiteral("R");
    ctx.feuille.facfse.datfse = jour("15/04/2026");
    ctx.feuille.saisiefse[0].datesaisie = QStringLiteral("15/04/2026");  // line 0 dated, as the form dates it
  }

  // One beneficiary holding `periodes`, in layout 2 (percc) or 1 (the counted
  // lists of group 41, after a first list of one pair and a second of none).
  void carte(int disposition, const QList<Periode>& periodes) {
    PositionsVitale& p = ctx.cartes.positions;
    BeneficiaireVitale b;
    if (disposition == 2) {
      IndicesChampsGroupes101(p);
      for (const Periode& x : periodes)
        b.percc.append({QString::fromLatin1(x.debut), QString::fromLatin1(x.fin), QString::fromLatin1(x.ald),
                        QString::fromLatin1(x.situation)});
    } else {
      IndicesChampsGroupes40(p);
      b.champs = QStringList{"NOM", "NOM", "PRENOM", "ADRESSE", "19800101", "1", "00", "", "",
                             "1", "202001010000", "203512310000", "0", QString::number(periodes.size())};
      for (const Periode& x : periodes)
        b.champs << QString::fromLatin1(x.debut) << QString::fromLatin1(x.fin) << QString::fromLatin1(x.ald)
                 << QString::fromLatin1(x.situation);
    }
    ctx.cartes.vitale = CarteVitale{};
    ctx.cartes.vitale.benef = {b};
    ctx.cartes.benec = 1;
  }

  std::pair<QString, QString> codes(const QDate& datesoin) {
    SourceDroits s{ctx, ctx.feuille, formulaire, nullptr};
    QString ald, situation;
    QDate ref = datesoin;
    return {CodeALDBenef(s, 1, ald, ref, datesoin), CodeSituationBenef(s, 1, situation, ref, datesoin)};
  }

  velorand::testing::ContexteEssai essai;
  ContexteApplication& ctx = essai.ctx;
  FormulaireCartesDonnees formulaire;
};

TEST_F(DroitsAMO, CodesAUneDateDansLesDeuxFormats) {
  struct Cas {
    const char* date;
    const char *ald, *situation;
  } const cas[] = {
      {"01/01/2020", "4", "0100"},  // first day of a period
      {"15/03/2020", "4", "0100"},
      {"15/06/2020", "4", "0100"},  // two periods cover it: the first in list order wins
      {"30/06/2020", "4", "0100"},  // last day of a period
      {"01/07/2020", "0", "0103"},
      {"31/12/2020", "0", "0103"},
      {"15/06/2021", "0", "0100"},  // no period: the defaults
      {"01/01/1950", "5", "0200"},  // empty start: open since always
      {"31/12/2018", "5", "0200"},
      {"01/01/2019", "0", "0100"},
      {"01/01/2022", "0", "0300"},  // empty end: open for ever
      {"31/12/3999", "0", "0300"},
  };
  for (int disposition : {1, 2}) {
    carte(disposition, kPeriodes);
    for (const Cas& c : cas) {
      SCOPED_TRACE(std::string("layout ") + std::to_string(disposition) + " " + c.date);
      const auto [ald, situation] = codes(jour(c.date));
      EXPECT_EQ(ald, QString::fromLatin1(c.ald));
      EXPECT_EQ(situation, QString::fromLatin1(c.situation));
    }
  }
  // A period with both bounds empty covers every date.
  carte(2, {{"", "", "7", "0400"}});
  EXPECT_EQ(codes(jour("02/02/1902")), std::make_pair(QStringLiteral("7"), QStringLiteral("0400")));
}

// The form with its "Série" box and its TLA mode as a case wants them.
class FormulaireSerieTLA : public FormulaireCartesDonnees {
 public:
  using FormulaireCartesDonnees::FormulaireCartesDonnees;
  bool actserie() const override { return serie; }
  bool modeTLA() const override { return tla; }
  bool serie = false, tla = false;
};

// The act's coverage asks both codes at once (one date choice, one walk of
// the periods where the layout allows it): the codes asked one by one.
TEST_F(DroitsAMO, LesDeuxCodesEnUneFoisCommeUnParUn) {
  FormulaireSerieTLA f(ctx.feuille);
  SourceDroits s{ctx, ctx.feuille, f, nullptr};
  ctx.feuille.facfse.datpres = QStringLiteral("15/03/2020");
  ctx.cartes.forcageald = QStringLiteral("3");
  ctx.cartes.forcagesituation = QStringLiteral("0200");
  const char* const dates[] = {"01/01/2020", "30/06/2020", "01/07/2020", "15/06/2021", "31/12/2018", "01/01/2022"};
  int differents = 0;
  for (int disposition : {1, 2})
    for (const char* categorie : {"R", "H"})
      for (bool serieCochee : {false, true})
        for (bool tla : {false, true})
          for (bool forcage : {false, true})
            for (bool serie : {false, true})
              for (const char* date : dates)
                for (const char* reference : {date, "01/07/2020"}) {
                  SCOPED_TRACE(QStringLiteral("disposition %1 %2 série cochée %3 TLA %4 forcée %5 série %6 %7 réf %8")
                                   .arg(disposition)
                                   .arg(QString::fromLatin1(categorie))
                                   .arg(serieCochee)
                                   .arg(tla)
                                   .arg(forcage)
                                   .arg(serie)
                                   .arg(QString::fromLatin1(date), QString::fromLatin1(reference))
                                   .toStdString());
                  carte(disposition, kPeriodes);
                  ctx.cartes.praticien.categoriepraticien = QString::fromLatin1(categorie);
                  f.serie = serieCochee;
                  f.tla = tla;
                  ctx.cartes.forcagecouverture = forcage;
                  CouvertureDateeCarte couverture(s);
                  const QDate d = jour(date), ref = jour(reference);
                  const auto deux = couverture(ref, d, serie, CodesCouverture::LesDeux);
                  const auto ald = couverture(ref, d, serie, CodesCouverture::ALD);
                  const auto situation = couverture(ref, d, serie, CodesCouverture::Situation);
                  ASSERT_TRUE(deux && ald && situation);
                  EXPECT_EQ(deux->ald, ald->ald);
                  EXPECT_EQ(deux->situation, situation->situation);
                  if (deux->texte() != couverture(jour(date), d, false, CodesCouverture::LesDeux)->texte())
                    ++differents;
                }
  // The reference date and the series reading change the codes in some cases.
  EXPECT_GT(differents, 0);
}

TEST_F(DroitsAMO, LeChoixDeDateDecideQuelleDateEstParcourue) {
  carte(2, kPeriodes);
  ctx.feuille.facfse.datpres = QStringLiteral("15/03/2020");
  // A hospital practitioner reads the rights at the prescription date.
  ctx.cartes.praticien.categoriepraticien = QStringLiteral("H");
  EXPECT_EQ(codes(jour("15/06/2021")).first, "4");
  // R with "Série" unticked: the care date.
  ctx.cartes.praticien.categoriepraticien = QStringLiteral("R");
  EXPECT_EQ(codes(jour("15/06/2021")).first, "0");
  // Categories without a date rule (B, none) scan the care date, not a date
  // before any right.
  for (const char* cat : {"B", ""}) {
    ctx.cartes.praticien.categoriepraticien = QString::fromLatin1(cat);
    carte(2, {{"202101010000", "202112310000", "4", "0100"}});
    EXPECT_EQ(codes(jour("15/06/2021")).first, "4") << cat;
    carte(2, {{"", "202112310000", "4", "0100"}});
    EXPECT_EQ(codes(jour("15/06/2025")).first, "0") << cat;
  }
}

TEST_F(DroitsAMO, DateImpossibleCodesForcesEtFormatZero) {
  // 29/02/1998 as an end date means the 28th, corrected in the card data; not as a start date.
  carte(2, {{"199801010000", "199802290000", "4", "0100"}, {"199802290000", "", "5", "0100"}});
  EXPECT_EQ(codes(jour("28/02/1998")).first, "4");
  EXPECT_EQ(ctx.cartes.vitale.beneficiaire(1).percc[0].fin, "199802280000");
  EXPECT_THROW(codes(jour("01/03/1998")), Erreur);

  // A count past the end of the group: a clear error, no code.
  carte(1, kPeriodes);
  ctx.cartes.vitale.beneficiaire(1).champs.removeLast();
  try {
    codes(jour("01/01/2022"));
    ADD_FAILURE() << "no error";
  } catch (const Erreur& e) {
    EXPECT_EQ(e.description(), "Les périodes de droits du bénéficiaire 1 de la carte VITALE sont incomplètes.");
  }

  // Forced codes in every layout, even without a card.
  ctx.cartes.forcagecouverture = true;
  ctx.cartes.forcageald = QStringLiteral("4");
  ctx.cartes.forcagesituation = QStringLiteral("0103");
  ctx.cartes.vitale = CarteVitale{};
  ctx.cartes.benec = 0;
  EXPECT_EQ(codes(jour("01/01/2020")), std::make_pair(QStringLiteral("4"), QStringLiteral("0103")));
  ctx.cartes.forcagecouverture = false;

  // Layout 0 without a re-read: the caller's own field, even empty.
  IndicesChampsGroupes4(ctx.cartes.positions);
  SourceDroits s{ctx, ctx.feuille, formulaire, nullptr};
  QString ald = QStringLiteral("3"), situation;
  QDate ref = jour("01/01/2020");
  EXPECT_EQ(CodeALDBenef(s, 1, ald, ref, ref), "3");
  EXPECT_EQ(CodeSituationBenef(s, 1, situation, ref, ref), "");
}

TEST_F(DroitsAMO, DateDeReferenceDesDroits) {
  struct Cas {
    const char *categorie, *specialite, *datpres, *premier, *prestation, *attendu, *libelle;
  } const cas[] = {
      {"R", "19", "", "", "", "20/04/2026", "Date prestation"},
      {"R", "19", "01/02/2026", "", "", "01/02/2026", "Date début soins"},
      {"R", "01", "", "02/03/2012", "", "02/03/2012", "Date premier acte"},
      {"B", "27", "01/02/2026", "", "DVO", "20/04/2026", "Date prestation"},
      {"B", "26", "01/02/2026", "", "DVO", "01/02/2026", "Date prescription"},
      {"A", "24", "", "", "", "20/04/2026", "Date prestation"},
      // No rule of their own: the care date, never a zero date.
      {"H", "50", "01/02/2026", "", "", "20/04/2026", "Date prestation"},
      {"", "", "", "", "", "20/04/2026", "Date prestation"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(c.categorie) + "/" + c.specialite);
    QString libelle = QStringLiteral("avant");
    const QDate d = DateReferenceDroits(QString::fromLatin1(c.categorie), QString::fromLatin1(c.specialite),
                                        jour("20/04/2026"), QString::fromLatin1(c.datpres),
                                        QString::fromLatin1(c.premier), QString::fromLatin1(c.prestation), libelle);
    EXPECT_EQ(d, jour(c.attendu));
    EXPECT_EQ(libelle, QString::fromUtf8(c.libelle));
  }
}

TEST_F(DroitsAMO, RazComplementaireEtIndicateurs) {
  sheet::facture& f = ctx.feuille.facfse;
  f.topcmu = true;
  f.cc.contrat = QStringLiteral("CONTRAT123");
  f.cc.typecontrat = QStringLiteral("01");
  f.cc.modegestion = 2;
  f.cc.noamc = QStringLiteral("1234567890");
  f.forcageFACAMO.nb = 2;
  f.forcageFACAMO.elements = QStringList{QString(), "N", "Y"};
  ctx.complementaires.contratcourant.numero = QStringLiteral("99990001");
  RazDonneesComplementaire(ctx, ctx.feuille.facfse, formulaire);
  // The labels were refreshed after the CMU flag fell, before the fields were emptied.
  EXPECT_EQ(formulaire.indicateurs.topcmu, "");
  EXPECT_EQ(formulaire.indicateurs.idmut, "CONTRAT123");
  EXPECT_EQ(formulaire.indicateurs.modegestion, "2");
  EXPECT_EQ(formulaire.indicateurs.forcagesamo, "NY");
  EXPECT_EQ(formulaire.indicateurs.forcagescomp, "");
  EXPECT_EQ(f.cc.typecontrat, "01");
  EXPECT_EQ(f.cc.contrat, QString(10, u' '));
  EXPECT_EQ(f.cc.noamc, QString(10, u' '));
  EXPECT_EQ(f.cc.modegestion, 0);
  // The contract in force, which the pricing reads, goes with the data.
  EXPECT_TRUE(ctx.complementaires.contratcourant.numero.isEmpty());
  f.cc.typecontrat = QStringLiteral("02");
  RazDonneesComplementaire(ctx, ctx.feuille.facfse, formulaire);
  EXPECT_EQ(f.cc.typecontrat, "  ");
}

TEST_F(DroitsAMO, GroupeAssure101DepuisLesAnciensGroupes) {
  ctx.cartes.vitale.assure.champs =
      QStringList{"1", "99000000000000000002", "01", " 1760399222333 ", "91", "01", "999", "9999", "10"};
  PrepareGroupeAssure101(ctx);
  const SSVbloc& g = ctx.cartes.bloc101assure;
  ASSERT_EQ(g.nbchamps, 14);
  EXPECT_EQ(g.typegroupe, 101);
  QStringList champs;
  for (const QByteArray& c : g.champ) champs << depuisAnsi(c);
  EXPECT_EQ(champs, (QStringList{"1", "99000000000000000002", "", "", "", "", "01", "1760399222333", "91", "01", "999",
                                 "9999", "10", ""}));
  ctx.cartes.vitale.assure.champs = QStringList{"01", "2900399444555", "39", " 01 ", "999", "9999", "10"};
  PrepareGroupeAssure101SansCarte(ctx);
  champs.clear();
  for (const QByteArray& c : ctx.cartes.bloc101assure.champ) champs << depuisAnsi(c);
  EXPECT_EQ(champs, (QStringList{"", "", "", "", "", "", "", "2900399444555", "39", "01", "999", "9999", "10", ""}));
}

TEST_F(DroitsAMO, DroitsAMOEchus) {
  struct Cas {
    bool donnees140, vitalelue;
    QList<QStringList> periodes;
    bool attendu;
  } const cas[] = {
      {true, true, {{"20200101", "20251231"}, {"20200101", ""}}, false},  // an open period
      {true, true, {{"20200101", "20201231"}, {"20210101", "20251231"}}, true},
      {true, true, {{"20200101", "20201231"}, {"20260101", "20261231"}}, false},  // covers the date
      {true, true, {{"2020XX01", "20261231"}}, true},  // invalid dates are skipped
      {true, true, {}, false},
      {false, true, {}, true},  // no rights group read
      {false, false, {}, false},
  };
  int i = 0;
  for (const Cas& c : cas) {
    SCOPED_TRACE(i++);
    BeneficiaireVitale b;
    b.donnees140 = c.donnees140;
    b.perdamo = c.periodes;
    ctx.cartes.vitale.benef = {b};
    ctx.cartes.benec = 1;
    ctx.cartes.vitalelue = c.vitalelue;
    EXPECT_EQ(DroitsAMOExpires(ctx, jour("15/04/2026")), c.attendu);
  }
}

TEST(DatesCarte, Convertisseurs) {
  EXPECT_EQ(FormatDateCarte("20260415"), "15/04/2026");
  EXPECT_EQ(FormatDateCarte("202604150000"), "15/04/2026");
  EXPECT_EQ(FormatDateCarte("20264"), "20264");
  EXPECT_EQ(FormatDateCarte("2026AB15"), "2026AB15");
  EXPECT_EQ(DateCarteAAMMJJ("20260415"), "260415");
  EXPECT_EQ(DateCarteAAMMJJ(""), "000000");
}

TEST(PositionsVitale, ChaqueFormatNeRegleQueLesSiennes) {
  PositionsVitale p;
  IndicesChampsGroupes101(p);
  IndicesChampsGroupes4(p);
  // The list positions keep what layout 2 set; the serial number too.
  EXPECT_EQ(p.posamcdomaine, 8);
  EXPECT_EQ(p.posnumserie, 1);
  EXPECT_EQ(p.posregime, 3);
  EXPECT_EQ(p.groupeassure * 100 + p.groupebenef, 405);
  EXPECT_EQ(p.dispositionvitale, 0);
  IndicesChampsGroupes101(p);
  EXPECT_EQ(p.posmutuelle, 10);  // layout 2 leaves it
  EXPECT_EQ(p.posperiodes41, 999);
  EXPECT_EQ(p.posregime, 9);
  IndicesChampsGroupes40(p);
  EXPECT_EQ(p.posperiodes41, 9);
  EXPECT_EQ(p.posfinvalidite, 2);  // layout 1 leaves it
  EXPECT_EQ(PositionsDisposition(0).posnumserie, -1);
}

}  // namespace
