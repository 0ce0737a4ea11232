// test-servers: postgres
// Lookups of one act code in the billing base, the NGAP forcing list read
// from it, and the tariff change of a personal act inside copied dates.
#include "../../data/tests/bases_test.h"

#include "caresheet/donnees_feuille.h"
#include "caresheet/references_actes.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"

using namespace velorand;
using namespace velorand::caresheet;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

// Value-parameterised tests get a new fixture object for each body and each engine, so the
// constructor's rows are inserted again before every test. Keep the code under test free of
// engine-specific assumptions: the same expectations are checked on SQLite and PostgreSQL.
class References : public ::testing::TestWithParam<Moteur> {
 protected:
  // The rows differ in one respect each, so that a wrong comparison shows: ZD1 has its columns
  // filled, ZD2 has no detail group, ZD3 has the general group in lower case, ZD4 has a trailing
  // space, and Z'Q carries an apostrophe in its code.
  References() : b(GetParam()) {
    const QString prestation = QStringLiteral(
        "insert into prestations (code, groupefonctgeneral, groupefonctdetail, typenomenclature, forcage) "
        "values (?, ?, ?, ?, ?)");
    // A QVariant built from a meta type alone is null but still knows it stands for a QString, so
    // the binding keeps a column type.
    const QVariant null(QMetaType::fromType<QString>());
    b->executer(prestation, {QStringLiteral("ZD1"), QStringLiteral("DENT"), QStringLiteral("FCMU"), QStringLiteral("NGAP"), QStringLiteral("XY")});
    b->executer(prestation, {QStringLiteral("ZD2"), QStringLiteral("DENT"), null, null, QString()});
    b->executer(prestation, {QStringLiteral("ZD3"), QStringLiteral("dent"), QStringLiteral("FCMU"), null, null});
    b->executer(prestation, {QStringLiteral("ZD4"), QStringLiteral("DENT "), null, null, null});
    b->executer(prestation, {QStringLiteral("Z'Q"), QStringLiteral("DENT"), null, QStringLiteral("CCAM"), null});
    // The night flag is given as 'O', 'o' and null, because only the upper-case letter counts as a
    // yes in the checks on EstMajorationNuit.
    b->executer(QStringLiteral("insert into prestadiv (codeprestation, majnuit) values ('ZD1', 'O'), ('ZD2', 'o'), ('ZD3', null)"));
  }

  // Dates go through the base's own conversion, so the inserted value has the form the engine
  // under test uses.
  QVariant date(int a, int m, int j) { return b->valeurDate(QDate(a, m, j)); }

  // A personal act of table saisie_actes + suffix.
  void acte(const QString& table, const QString& specialite, const QString& code, const QVariant& prix,
            const QVariant& ancien, const QVariant& fin) {
    // A table name cannot be a bound parameter, so it is put into the text with arg(); the five
    // values stay bound, which lets a code such as K' go in unchanged.
    b->executer(QStringLiteral("insert into %1 (specialite, acte_saisi, prix_acte, ancien_prix_acte, ANCIEN_PRIX_DATE_FIN) "
                               "values (?, ?, ?, ?, ?)").arg(table),
                {specialite, code, prix, ancien, fin});
  }

  // Line 0 holds the act `code` in slot 3.
  void ligneAvec(const QString& code) {
    // An entry line does not hold its acts directly: prestfac gives the index of a slot in
    // facfse.prest. Both sides must be set, and a prestfac of 0 means no act, as the tariff test
    // relies on.
    ctx.feuille.saisiefse[0].prestasaisie = code;
    ctx.feuille.saisiefse[0].prestfac[0] = 3;
    ctx.feuille.facfse.prest[3].presta = code;
  }

  // Members are built in declaration order: essai takes b.poste(), and the two references point
  // into essai, so this order must stay.
  BasesDeTest b;
  velorand::testing::ContexteEssai essai{b.poste()};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
};

}  // namespace

TEST_P(References, GroupesEtActesDentaires) {
  EXPECT_EQ(LireGroupeFonctGeneral(*b, QStringLiteral("ZD1")), QStringLiteral("DENT"));
  EXPECT_EQ(LireGroupeFonctDetail(*b, QStringLiteral("ZD1")), QStringLiteral("FCMU"));
  EXPECT_EQ(LireTypeNomenclature(*b, QStringLiteral("ZD1")), QStringLiteral("NGAP"));
  // A null column and an unknown code both read as an empty text. QString equality treats null and
  // empty alike, so these checks do not tell the two apart.
  EXPECT_EQ(LireGroupeFonctDetail(*b, QStringLiteral("ZD2")), QString());
  EXPECT_EQ(LireTypeNomenclature(*b, QStringLiteral("inconnu")), QString());
  // ZD3 has the detail group FCMU and yet is not CMU, because its general group "dent" is not
  // "DENT": the CMU test needs both groups. ZD2 shows the reverse, dental without the detail
  // group. ZD4 shows that a trailing space is not trimmed.
  const struct { const char* code; bool dentaire; bool cmu; } cas[] = {
      {"ZD1", true, true}, {"ZD2", true, false}, {"ZD3", false, false}, {"ZD4", false, false}, {"inconnu", false, false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(EstActeDentaire(*b, QString::fromLatin1(c.code)), c.dentaire);
    EXPECT_EQ(EstActeDentaireCMU(*b, QString::fromLatin1(c.code)), c.cmu);
  }
  // An apostrophe in a code is a code like any other.
  EXPECT_EQ(LireTypeNomenclature(*b, QStringLiteral("Z'Q")), QStringLiteral("CCAM"));
  EXPECT_TRUE(EstActeDentaire(*b, QStringLiteral("Z'Q")));
  // The whole text, quotes included, is looked up as one code; no row has it, so the answer is
  // false.
  EXPECT_FALSE(EstActeDentaire(*b, QStringLiteral("x' or '1'='1")));

  EXPECT_TRUE(EstMajorationNuit(*b, QStringLiteral("ZD1")));
  EXPECT_FALSE(EstMajorationNuit(*b, QStringLiteral("ZD2")));
  EXPECT_FALSE(EstMajorationNuit(*b, QStringLiteral("ZD3")));
  EXPECT_FALSE(EstMajorationNuit(*b, QStringLiteral("ZZZ")));
}

TEST_P(References, ForcageLuDeLaTableDesActes) {
  facture& f = ctx.feuille.facfse;
  f.prest[2].presta = QStringLiteral("ZD1");
  LireForcageActe(*b, f, 2);
  // The column text "XY" gives a count of 1 and the entry X at index 1. Index 0 holds an empty
  // string, so entries are read from 1 up to nb.
  EXPECT_EQ(f.prest[2].forcageacteNGAP.nb, 1);
  EXPECT_EQ(f.prest[2].forcageacteNGAP.elements, (QStringList{QString(), QStringLiteral("X")}));
  // Rebinding an act rebuilds the list: a "5" added meanwhile is gone.
  AjouterForcage5(f, 2);
  LireForcageActe(*b, f, 2);
  EXPECT_FALSE(ContientForcage5(f, 2));
  // These are an empty text, a null column and an absent row. Slot 2 still holds ZD1's entry when
  // the loop starts, so a count of 0 also shows that the old list is dropped.
  for (const char* code : {"ZD2", "ZD3", "inconnu"}) {
    f.prest[2].presta = QString::fromLatin1(code);
    LireForcageActe(*b, f, 2);
    EXPECT_EQ(f.prest[2].forcageacteNGAP.nb, 0) << code;
  }
}

// Both bounds are passed by reference and only ever widen: the 12th moves the last date, the 8th
// moves the first, and the 11th, already between them, moves neither.
TEST_P(References, BornerDates) {
  QDate premiere(2026, 3, 10), derniere(2026, 3, 10);
  BornerDates(QDate(2026, 3, 12), premiere, derniere);
  BornerDates(QDate(2026, 3, 8), premiere, derniere);
  BornerDates(QDate(2026, 3, 11), premiere, derniere);
  EXPECT_EQ(premiere, QDate(2026, 3, 8));
  EXPECT_EQ(derniere, QDate(2026, 3, 12));
}

TEST_P(References, ChangementDeTarifStrictementDansLaPeriode) {
  const QString table = QStringLiteral("saisie_actesE");
  ctx.parametres.suffixeeuro = QStringLiteral("e");
  // Two rows match act C for specialty 1: its own, ending on the 15th, and the one for "ALL",
  // ending on the 16th. The different end dates let a period take in one row or both.
  acte(table, QStringLiteral("1"), QStringLiteral("C"), 26.5, 25.0, date(2026, 3, 15));
  acte(table, QStringLiteral("ALL"), QStringLiteral("C"), 26.5, 25.0, date(2026, 3, 16));
  acte(table, QStringLiteral("1"), QStringLiteral("V"), 30.0, QVariant(QMetaType::fromType<double>()), date(2026, 3, 15));
  acte(QStringLiteral("saisie_actes"), QStringLiteral("1"), QStringLiteral("K'"), 2.0, 1.9, date(2026, 3, 15));

  ligneAvec(QStringLiteral("C"));
  // The end date on a bound of the period is not inside it.
  boites.repondre(Dialogues::Non);
  // The period starts on the 15th, so the row ending that day is left out; the 16th lies inside
  // and gets the single No, hence false.
  EXPECT_FALSE(ControleChangementTarif(ctx, QDate(2026, 3, 15), QDate(2026, 3, 20), 0, QStringLiteral("1")));
  EXPECT_EQ(boites.questions().size(), 1u);  // only the "ALL" row (16/03) is inside
  // Both rows inside: asked per row until a Yes.
  boites.repondre(Dialogues::Non);
  boites.repondre(Dialogues::Oui);
  EXPECT_TRUE(ControleChangementTarif(ctx, QDate(2026, 3, 1), QDate(2026, 3, 31), 0, QStringLiteral("1")));
  // The scripted dialogues keep every question since the start: one from the first call, then two
  // from the second, where No leads on to the next row and Yes ends with true.
  ASSERT_EQ(boites.questions().size(), 3u);
  EXPECT_EQ(boites.questions()[2].texte,
            QStringLiteral("Un changement de tarif intervient dans la période de dates\r\nVoulez vous le prendre en compte"));
  EXPECT_EQ(boites.questions()[2].titre, QStringLiteral("Velorand"));
  EXPECT_EQ(boites.questions()[2].boutons, Dialogues::Boutons::OuiNon);
  EXPECT_EQ(boites.questions()[2].icone, Dialogues::Icone::Aucune);

  // An old price without its end date (or the reverse) asks nothing; nor does a line without acts.
  ligneAvec(QStringLiteral("V"));
  EXPECT_FALSE(ControleChangementTarif(ctx, QDate(2026, 3, 1), QDate(2026, 3, 31), 0, QStringLiteral("1")));
  ctx.feuille.saisiefse[0].prestfac[0] = 0;
  EXPECT_FALSE(ControleChangementTarif(ctx, QDate(2026, 3, 1), QDate(2026, 3, 31), 0, QStringLiteral("1")));
  EXPECT_FALSE(ControleChangementTarif(ctx, QDate(2026, 3, 1), QDate(2026, 3, 31), 1, QStringLiteral("1")));
  // The count is still 3, which shows that the three calls above returned false without asking,
  // not because of an answer.
  EXPECT_EQ(boites.questions().size(), 3u);

  // Franc tariffs read the plain table; an apostrophe in the code is bound.
  ctx.parametres.suffixeeuro.clear();
  ligneAvec(QStringLiteral("K'"));
  boites.repondre(Dialogues::Oui);
  EXPECT_TRUE(ControleChangementTarif(ctx, QDate(2026, 3, 1), QDate(2026, 3, 31), 0, QStringLiteral("1")));
  // A suffix naming another table is refused.
  ctx.parametres.suffixeeuro = QStringLiteral(" where 1=1 --");
  EXPECT_THROW(ControleChangementTarif(ctx, QDate(2026, 3, 1), QDate(2026, 3, 31), 0, QStringLiteral("1")), Erreur);
}

TEST_P(References, AncienPrixJusquaSaDateDeFinPuisLeNouveau) {
  const QString table = QStringLiteral("saisie_actesE");
  acte(table, QStringLiteral("1"), QStringLiteral("C"), 26.5, 25.0, date(2026, 3, 15));
  // Prices of 98 and 99 appear in no expectation, so the test fails if the "ALL" row is taken over
  // the specialty's own row for C.
  acte(table, QStringLiteral("ALL"), QStringLiteral("C"), 99.0, 98.0, date(2026, 3, 15));
  acte(table, QStringLiteral("ALL"), QStringLiteral("V"), 30.0, QVariant(QMetaType::fromType<double>()), date(2026, 3, 15));
  const auto prix = [&](const char* code, QDate jour) {
    return PrixActePersonnel(*b, QStringLiteral("e"), QStringLiteral("1"), QString::fromLatin1(code), jour);
  };
  EXPECT_EQ(prix("C", QDate(2026, 3, 14)), Decimal::DepuisTexte(QStringLiteral("25")));
  // The end date is the last day of the old price: 25 on the 14th and the 15th, then 26.5 from the
  // 16th.
  EXPECT_EQ(prix("C", QDate(2026, 3, 15)), Decimal::DepuisTexte(QStringLiteral("25")));
  EXPECT_EQ(prix("C", QDate(2026, 3, 16)), Decimal::DepuisTexte(QStringLiteral("26,5")));
  // V has an end date but no old price, so the new price applies even before that date. Its only
  // row is for "ALL", which serves specialty 1 when it has no row of its own.
  EXPECT_EQ(prix("V", QDate(2026, 3, 1)), Decimal::DepuisTexte(QStringLiteral("30")));
  // No row at all gives an empty optional, which a caller must tell apart from a price of zero.
  EXPECT_FALSE(prix("K", QDate(2026, 3, 1)).has_value());
}

INSTANTIATE_TEST_SUITE_P(Moteurs, References, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);
