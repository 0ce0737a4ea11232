// test-servers: postgres
// The care sheet of a portable-terminal visit: the refused patient, the
// visit's context, and the patient's periods loaded in start-date order on
// both engines, once however often they are loaded.
#include "data/tests/bases_test.h"

#include "cards/rights/contexte_tla.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"

#include <QSqlRecord>

using namespace velorand;
using namespace velorand::cards;
using namespace velorand::cards::rights;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

// Runs each test once per database engine, with a card holding one blank beneficiary. Patient 7
// and his periods are written to the database, then ChargeContexteTLA reads the patient's record
// and fills both the visit's context and the beneficiary's period list. The record is a snapshot,
// so tests can alter its fields in memory without touching the table.
class ContexteTLA : public ::testing::TestWithParam<Moteur> {
 protected:
  ContexteTLA() : b(GetParam()) {
    ctx.cartes.positions = PositionsDisposition(2);
    ctx.cartes.vitale.benef = {BeneficiaireVitale{}};
    ctx.cartes.benec = 1;
  }

  // The same date goes into all three date columns, so the context type alone decides which field
  // of the visit receives it. The common-law accident flag is set to O in every case.
  QSqlRecord patient(const QVariant& recup, const char* type, const QVariant& date, const QVariant& numero) {
    b->executer(QStringLiteral("insert into patient (identifiant, nom, tla_recup, tla_typecontexte, tla_accidentdc, "
                               "tla_dateaccdc, tla_datemater, tla_dateacctrav, tla_noacctrav) "
                               "values (7, 'DEMO', ?, ?, 'O', ?, ?, ?, ?)"),
                {recup, QString::fromLatin1(type), date, date, date, numero});
    QSqlQuery q = b->executer(QStringLiteral("select * from patient where identifiant = 7"));
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a record.
    EXPECT_TRUE(q.next());
    return q.record();
  }
  void periode(const QVariant& debut, const QVariant& fin, const char* ald, const char* situ) {
    b->executer(QStringLiteral("insert into periodecodecouv (idpatient, datedebut, datefin, codeald, codesitu) "
                               "values (7, ?, ?, ?, ?)"),
                {debut, fin, QString::fromLatin1(ald), QString::fromLatin1(situ)});
  }
  QList<PeriodeCouvertureCarte>& percc() { return ctx.cartes.vitale.beneficiaire(1).percc; }

  BasesDeTest b;
  velorand::testing::ContexteEssai essai;
  // This reference and the next are bound to essai, which must therefore stay declared before
  // them.
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
};

// A null that still carries the date type, for binding to the date columns.
const QVariant kNulle = QVariant(QMetaType::fromType<QDate>());

TEST_P(ContexteTLA, PeriodesDansLOrdreDeDebutUneFoisEtLeContexte) {
  const QSqlRecord r = patient(1, "AT", kNulle, QStringLiteral("123456789"));
  // Inserted out of order on purpose. The period without a start must come first, though by
  // default an ascending sort puts nulls first in SQLite and last in PostgreSQL.
  periode(QDate(2026, 3, 1), kNulle, "0", "0300");
  periode(QDate(2026, 1, 1), QDate(2026, 1, 31), "4", "0100");
  periode(kNulle, QDate(2025, 12, 31), "0", "0200");
  periode(QDate(2026, 2, 1), QDate(2026, 2, 28), "0", "0103");
  // A period already on the card; loading must replace the list, not add to it.
  percc() = {{"199001010000", "", "9", "9999"}};
  // The second pass would show eight periods if loading appended them.
  for (int fois = 0; fois < 2; ++fois) {
    ContexteVisiteTLA v;
    ASSERT_TRUE(ChargeContexteTLA(ctx, *b, r, v));
    EXPECT_TRUE(v.accidentTravail);
    // The last character of the number is its key: 123456789 splits into 12345678 and 9.
    EXPECT_EQ(v.noacc, "12345678");
    EXPECT_EQ(v.cleacc, "9");
    EXPECT_TRUE(v.dateacc.isEmpty());
    // Dates become eight digits followed by 0000, and a null bound becomes an empty text.
    EXPECT_EQ(percc(), (QList<PeriodeCouvertureCarte>{{"", "202512310000", "0", "0200"},
                                                      {"202601010000", "202601310000", "4", "0100"},
                                                      {"202602010000", "202602280000", "0", "0103"},
                                                      {"202603010000", "", "0", "0300"}}));
  }
  EXPECT_TRUE(boites.questions().empty());
}

TEST_P(ContexteTLA, PatientModifieRefuseEtContextes) {
  periode(QDate(2026, 1, 1), kNulle, "0", "0100");
  // With tla_recup at 0 the load is refused before anything is written: the context stays blank
  // and the existing period is not loaded.
  const QSqlRecord r = patient(0, "MT", QDate(2026, 5, 4), QStringLiteral("1234"));
  ContexteVisiteTLA v;
  EXPECT_FALSE(ChargeContexteTLA(ctx, *b, r, v));
  EXPECT_FALSE(v.maternite);
  EXPECT_TRUE(percc().isEmpty());
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].texte, "Les données patient ont été modifiées depuis leur déchargement du TLA.\n"
                                         "Il est impossible de les utiliser pour faire une facture TLA.");

  b->executer(QStringLiteral("update patient set tla_recup = 1"));
  // The record read earlier still holds the old tla_recup, so the row has to be read again.
  QSqlQuery q = b->executer(QStringLiteral("select * from patient where identifiant = 7"));
  ASSERT_TRUE(q.next());
  QSqlRecord rec = q.record();
  ASSERT_TRUE(ChargeContexteTLA(ctx, *b, rec, v));
  EXPECT_TRUE(v.maternite);
  EXPECT_EQ(v.datmat, "04/05/2026");
  EXPECT_EQ(percc().size(), 1);
  // Work accident with a date and a number: the date alone; a four-character number.
  rec.setValue(QStringLiteral("tla_typecontexte"), QStringLiteral("AT"));
  // A blank context each time, so that a value from the previous call cannot pass for a new one.
  v = {};
  ChargeContexteTLA(ctx, *b, rec, v);
  EXPECT_EQ(v.dateacc, "04/05/2026");
  // When both are present the date wins and the number is left empty.
  EXPECT_TRUE(v.noacc.isEmpty());
  rec.setValue(QStringLiteral("tla_dateacctrav"), kNulle);
  v = {};
  ChargeContexteTLA(ctx, *b, rec, v);
  // Of 1234, the final 4 is the key and 123 is padded with zeros to eight characters.
  EXPECT_EQ(v.noacc, "00000123");
  EXPECT_EQ(v.cleacc, "4");
  // Illness: only an accident under common law with its date.
  rec.setValue(QStringLiteral("tla_typecontexte"), QStringLiteral("ML"));
  v = {};
  ChargeContexteTLA(ctx, *b, rec, v);
  EXPECT_TRUE(v.accident);
  rec.setValue(QStringLiteral("tla_accidentdc"), QStringLiteral("N"));
  v = {};
  ChargeContexteTLA(ctx, *b, rec, v);
  EXPECT_FALSE(v.accident);
  // The record still holds an accident date, but it is ignored once the flag is N.
  EXPECT_TRUE(v.dateacc.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Moteurs, ContexteTLA, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);

}  // namespace
