// test-servers: postgres
// What a practitioner situation that becomes current loads from its
// speciality: supplement prices, the tariff check, the personal act list.
#include "data/tests/bases_test.h"

#include "caresheet/actes_personnels.h"
#include "caresheet/saisie_actes.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"

using namespace velorand;
using namespace velorand::caresheet;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

// Runs each test on a test database of the engine given as parameter, with dialogs that replay
// prepared answers and a current situation of speciality 01.
class ActesPersonnels : public ::testing::TestWithParam<Moteur> {
 protected:
  ActesPersonnels() : b(GetParam()) {
    ctx.parametres.suffixeeuro = QStringLiteral("e");
    situation("01");
    // The tariffs of this test only, not those a new workspace receives.
    b->executer(QStringLiteral("delete from prixprestE"));
  }

  // The current situation: billing number 12345678, convention 1, speciality `specialite`.
  void situation(const char* specialite) {
    SSVbloc s;
    // Sized before the fields are set by index, the highest being 13.
    s.champ = QList<QByteArray>(15);
    s.nbchamps = 15;
    s.champ[8] = "12345678";
    s.champ[12] = "1";
    s.champ[13] = specialite;
    // Stored in slot 1 and made current by situec = 1; the last test sets situec to 0 to have no
    // current situation.
    ctx.cartes.cps.situcps[1] = s;
    ctx.cartes.cps.situec = 1;
  }
  // Writes the same code in acte_saisi and acte, so the row is a plain act and not an expansion.
  // pasliste keeps it out of List1.
  void acte(const char* specialite, const char* code, const QVariant& prix, bool pasliste = false) {
    b->executer(QStringLiteral("insert into saisie_actesE (specialite, acte_saisi, acte, prix_acte, pasliste) "
                               "values (?, ?, ?, ?, ?)"),
                {QString::fromLatin1(specialite), QString::fromLatin1(code), QString::fromLatin1(code), prix,
                 pasliste ? 1 : 0});
  }
  // Speciality and convention are fixed at 1, those of the fixture's first situation; `fin` is the
  // tariff's end of validity.
  void tarifNGAP(const char* code, double prix, const QDate& fin) {
    b->executer(QStringLiteral("insert into prixprestE (specia, Prestation, convention, prixconv, finvalid) "
                               "values (1, ?, 1, ?, ?)"),
                {QString::fromLatin1(code), prix, b->valeurDate(fin)});
  }
  // An invalid QVariant means that the row doesn't exist, which a null price would not tell apart
  // by isNull alone.
  QVariant prixPersonnel(const char* specialite, const char* code) {
    QSqlQuery q = b->executer(QStringLiteral("select prix_acte from saisie_actesE where specialite = ? and acte_saisi = ?"),
                              {QString::fromLatin1(specialite), QString::fromLatin1(code)});
    return q.next() ? q.value(0) : QVariant();
  }

  // The order of these members matters: essai is built on b, and boites and ctx are references
  // into essai.
  BasesDeTest b;
  velorand::testing::ContexteEssai essai{b.poste()};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  // A fixed day, so that the tariffs' expiry doesn't depend on the clock.
  const QDate aujourdhui{2026, 4, 15};
};

}  // namespace

// The situation says "01" and the rows say "1": the loading has to match them as the same
// speciality.
TEST_P(ActesPersonnels, SupplementsEtListe) {
  acte("1", "NUIT", 35.0);
  acte("1", "FERIE", 19.06);
  acte("1", "URGENCE", 22.6);
  acte("1", "NUITSFI", 9.0);
  // Loses to the speciality's own NUIT row at 35.
  acte("ALL", "NUIT", 99.0);
  acte("1", "C", 25.0);
  acte("ALL", "MPC", 5.0);
  acte("ALL", "CACHE", 1.0, true);
  acte("1", "VIDE", QVariant(QMetaType::fromType<double>()));
  acte("2", "AMK", 2.04);
  ChargeActesPersonnels(ctx, aujourdhui);
  EtatFeuille& f = ctx.feuille;
  EXPECT_EQ(f.prixnuit, Decimal::DepuisDouble(35.0));
  EXPECT_EQ(f.prixferie, Decimal::DepuisDouble(19.06));
  EXPECT_EQ(f.prixurgence, Decimal::DepuisDouble(22.6));
  EXPECT_TRUE(f.prixnuitsfi.estNul());  // only for speciality 21
  // Sorted by code. The night and holiday supplements and the row flagged pasliste are left out,
  // URGENCE stays, and a null price shows as 0,00.
  EXPECT_EQ(f.List1, (QStringList{QStringLiteral("C\t25,00 E."), QStringLiteral("MPC\t5,00 E."),
                                  QStringLiteral("URGENCE\t22,60 E."), QStringLiteral("VIDE\t0,00 E.")}));
  EXPECT_TRUE(boites.questions().empty());
  EXPECT_TRUE(f.biologiemasquee);
  EXPECT_FALSE(f.SpecialiteCodesNumeriques);

  // Another situation without supplements keeps the prices; 21 loads its SFI ones.
  situation("21");
  acte("21", "NUITSFI", 11.0);
  ChargeActesPersonnels(ctx, aujourdhui);
  // The "ALL" row of NUIT at 99 is still in the table: 35 shows that it doesn't serve as a
  // supplement price.
  EXPECT_EQ(f.prixnuit, Decimal::DepuisDouble(35.0));
  EXPECT_EQ(f.prixnuitsfi, Decimal::DepuisDouble(11.0));
  EXPECT_EQ(f.List1, (QStringList{QStringLiteral("MPC\t5,00 E.")}));

  // Franc tariffs.
  ctx.parametres.suffixeeuro.clear();
  // An empty suffix reads the table without the E, which holds this one row; MPC therefore leaves
  // the list.
  b->executer(QStringLiteral("insert into saisie_actes (specialite, acte_saisi, prix_acte) values ('21', 'C', 150)"));
  ChargeActesPersonnels(ctx, aujourdhui);
  EXPECT_EQ(f.List1, (QStringList{QStringLiteral("C\t150,00 F.")}));
}

// Specialities 38 and 50 both use numeric codes, but only 38 leaves the biology entry visible.
TEST_P(ActesPersonnels, BiologieEtCodesNumeriques) {
  situation("38");
  ChargeActesPersonnels(ctx, aujourdhui);
  EXPECT_FALSE(ctx.feuille.biologiemasquee);
  EXPECT_TRUE(ctx.feuille.SpecialiteCodesNumeriques);
  situation("50");
  ChargeActesPersonnels(ctx, aujourdhui);
  EXPECT_TRUE(ctx.feuille.biologiemasquee);
  EXPECT_TRUE(ctx.feuille.SpecialiteCodesNumeriques);
  // Once hidden, the entry stays hidden.
  situation("38");
  ChargeActesPersonnels(ctx, aujourdhui);
  EXPECT_TRUE(ctx.feuille.biologiemasquee);
}

// Of the four acts, only C and Q' lead to a question. The quote in Q' also checks that such a code
// goes through the queries intact.
TEST_P(ActesPersonnels, ControleDesTarifsNGAP) {
  acte("1", "C", 25.0);
  acte("ALL", "K", 1.92);
  acte("1", "V", 30.0);
  acte("1", "Q'", 3.0);
  tarifNGAP("C", 26.5, QDate(2030, 12, 31));
  tarifNGAP("K", 2.0, QDate(2026, 4, 15));    // expired today: not compared
  tarifNGAP("V", 30.0, QDate(2030, 12, 31));  // same price: no question
  tarifNGAP("Q'", 3.5, QDate(2030, 12, 31));
  // The setting's name starts with the billing number of the situation, and its value has spaces
  // around it that the reading must ignore.
  b->executer(QStringLiteral("insert into parametres (nom, valeur) values ('12345678TARIFSSECU', ' 1 ')"));
  // The parser's rows of the speciality are read again after an update.
  ChargerSaisieActes(ctx.feuille.saisieactes, *b, QStringLiteral("e"), 1, 3, 3);

  // Answers are queued before the call and used in order: Yes for C, No for Q'.
  boites.repondre(Dialogues::Oui);
  boites.repondre(Dialogues::Non);
  ChargeActesPersonnels(ctx, aujourdhui);
  ASSERT_EQ(boites.questions().size(), 2u);
  EXPECT_EQ(boites.questions()[0].texte,
            QStringLiteral("Le tarif de l'acte C a changé dans la NGAP. (de 25,00 à 26,50)\r\n"
                           "Voulez-vous modifier votre tarif personnel maintenant ?"));
  EXPECT_EQ(boites.questions()[0].boutons, Dialogues::Boutons::OuiNonAnnuler);
  EXPECT_EQ(boites.questions()[1].texte.left(25), QStringLiteral("Le tarif de l'acte Q' a c"));
  EXPECT_EQ(prixPersonnel("1", "C").toDouble(), 26.5);
  EXPECT_EQ(prixPersonnel("1", "Q'").toDouble(), 3.0);
  // The parser's list was loaded with C at 25; 26.50 here proves that it was read again after the
  // update.
  EXPECT_EQ(ctx.feuille.saisieactes.rsSaisieActes.value(QStringLiteral("c")).prixacte, Decimal::DepuisDouble(26.5));

  // Cancel at the first question: no further question, the list still filled.
  b->executer(QStringLiteral("update prixprestE set prixconv = 27 where Prestation = 'C'"));
  // C now differs again, 26.50 against 27, and Q' still does. Cancel on C must keep the question
  // on Q' from coming, so the total goes from 2 to 3, not 4.
  boites.repondre(Dialogues::Annuler);
  ChargeActesPersonnels(ctx, aujourdhui);
  EXPECT_EQ(boites.questions().size(), 3u);
  // C, K, Q' and V.
  EXPECT_EQ(ctx.feuille.List1.size(), 4);
}

// Calls the loading without a date, unlike the other tests, then fills the parser's list for the
// same speciality.
TEST_P(ActesPersonnels, LaFeuilleChargeAuLoginEtALaLectureDeCarte) {
  acte("1", "C", 25.0);
  ChargeActesPersonnels(ctx);
  ChargerSaisieActes(ctx.feuille.saisieactes, *ctx.bases, ctx.parametres.suffixeeuro, 1, 3, 3);
  EXPECT_EQ(ctx.feuille.List1, QStringList{QStringLiteral("C\t25,00 E.")});
  EXPECT_EQ(ctx.feuille.saisieactes.SpecialiteChargee, 1);
  EXPECT_EQ(ctx.feuille.saisieactes.NiveauControleAnalyse, 3);
  EXPECT_TRUE(ctx.feuille.saisieactes.rsSaisieActes.contains(QStringLiteral("c")));
  // Without a current situation the loading refuses.
  ctx.cartes.cps.situec = 0;
  EXPECT_THROW(ChargeActesPersonnels(ctx), Erreur);
}

// The whole suite runs once per engine, so the queries have to give the same results on both.
INSTANTIATE_TEST_SUITE_P(Moteurs, ActesPersonnels, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);
