// test-servers: postgres
// The express NGAP act's load, checks and save on SQLite and PostgreSQL.
#include "acts/creation/creation_ngap.h"

#include "acts/personnels/tests/personnels_test.h"
#include "common/erreur.h"
#include "data/parametres.h"
#include "velorand/utf8_qt.h"

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;
using velorand::data::Moteur;

namespace {

// A fixed day passed as today's date, so the expected dates don't depend on the clock. The form
// shows it as "10/03/2025".
const QDate kJour(2025, 3, 10);

// Drives the load, check and save sequence against a real database, with one run of each test per
// engine. The tests go mostly through creer, then read the tables back with val, compter or a
// second load.
class CreationNGAP : public AvecActesPersonnelsMoteurs {
 protected:
  // Speciality 1, zone 3 and convention 1 are the same keys prixExistant writes; changing one side
  // alone would stop the load from finding that row.
  SituationCreation situation(const QString& categorie = N("R")) {
    SituationCreation s;
    s.specialite = 1;
    s.zone = 3;
    s.convention = 1;
    s.categorie = categorie;
    return s;
  }
  // Loads, fills what the user types, checks and saves; the check's message.
  QString creer(const QString& code, const std::function<void(FicheActeNGAP&)>& saisir, const QDate& jour = kJour,
                MarquesCreation marques = {}) {
    // The form is loaded afresh on each call, so a second creer on a code starts from what the
    // first one saved. The load result is also kept for the check, which compares the start with
    // the current price row.
    ActeNGAPCharge c = ChargerActeNGAP(*ctx->bases, situation(), code, jour);
    FicheActeNGAP f = c.fiche;
    // Label and price are filled before `saisir` runs, so a test can override them. A call that
    // does not touch the price puts it back to 12.5.
    f.libelle = N("Acte ") + code;
    f.prix = N("12.5");
    if (saisir) saisir(f);
    const QString erreur = VerifierActeNGAP(f, c, jour);
    // A refused form is not saved, so a message returned by creer also means that
    // EnregistrerActeNGAP was not called.
    if (erreur.isEmpty()) EnregistrerActeNGAP(*ctx->bases, situation(), f, marques, jour);
    return erreur;
  }
  QVariant val(const QString& sql, const QVariantList& v = {}) {
    QSqlQuery q = ctx->bases->executer(sql, v);
    // A missing row gives a marker text rather than a null value, so isNull() holds for an
    // existing row whose column is NULL and not for an absent row.
    return q.next() ? q.value(0) : QVariant(N("<aucune ligne>"));
  }
  QString parametre(const char* nom) {
    QString n = N(nom);
    // "-" is the value given back for a parameter that has not been written, which lets the tests
    // tell it from a stored "1".
    return data::LireParametre(*ctx->bases, n, N("-"));
  }
  // Puts in a price row for XQ at 9, numbered 41, with just the two dates left to the caller, as
  // these decide whether the form may change it.
  void prixExistant(const QDate& debut, const QDate& fin) {
    sql(N("insert into prixprest (numero, specia, Prestation, zonetarif, convention, prixconv, majornuit, majordjf, "
          "debutvalid, finvalid) values (41, 1, 'XQ', 3, 1, 9, 0, 0, ?, ?)"),
        {ctx->bases->valeurDate(debut), ctx->bases->valeurDate(fin)});
  }
};

TEST_P(CreationNGAP, ValeursParDefautParCategorie) {
  struct Cas {
    const char* categorie;
    const char* rga;
    const char* crpcen;
    bool prescription;
  } cas[] = {{"R", "70", "85", false}, {"A", "60", "80", true}, {"H", "60", "80", false}};
  for (const Cas& c : cas) {
    // The code is passed in lower case with spaces around it, and must come back as "XQ". The
    // three categories separate the two defaults: H shares the rates of A, 60 and 80, but not its
    // ticked prescription box.
    const ActeNGAPCharge r = ChargerActeNGAP(*ctx->bases, situation(N(c.categorie)), N(" xq "), kJour);
    SCOPED_TRACE(c.categorie);
    EXPECT_EQ(r.fiche.code, N("XQ"));
    EXPECT_EQ(r.fiche.tauxRGA, N(c.rga));
    EXPECT_EQ(r.fiche.tauxCRPCEN, N(c.crpcen));
    EXPECT_EQ(r.fiche.prescription, c.prescription);
    EXPECT_TRUE(r.fiche.prix.isEmpty());
    EXPECT_EQ(r.fiche.debut, N("10/03/2025"));
    EXPECT_TRUE(r.fiche.smg);
    EXPECT_TRUE(r.fiche.divers.value(N("actnatass")) && !r.fiche.divers.value(N("inddepl")));
    EXPECT_TRUE(r.fiche.qualites.value(N("assure")) && !r.fiche.qualites.value(N("entente")) &&
                !r.fiche.qualites.value(N("dmde")));
    // No row exists for the code in the five tables, so the values above are defaults and not
    // stored data.
    EXPECT_FALSE(r.prix || r.prestation || r.prestadiv || r.prestaqual || r.saisie);
  }
}

TEST_P(CreationNGAP, UnNouveauCodeEcritUneLigneParTable) {
  // This row belongs to another code and another speciality, so getting 58 after its 57 shows that
  // numbering runs over the whole table and not per code.
  sql(N("insert into prixprest (numero, specia, Prestation, zonetarif, convention, prixconv, debutvalid, finvalid) "
        "values (57, 2, 'ZZ', 3, 1, 1, '2020-01-01', '3999-12-31')"));
  ASSERT_EQ(creer(N("XQ"), [](FicheActeNGAP& f) { f.tauxRGA = N("70.5"); }), QString());
  EXPECT_EQ(val(N("select numero from prixprest where Prestation = 'XQ'")).toInt(), 58);
  EXPECT_EQ(data::BasesDonnees::lireDate(val(N("select debutvalid from prixprest where Prestation = 'XQ'"))), kJour);
  EXPECT_EQ(data::BasesDonnees::lireDate(val(N("select finvalid from prixprest where Prestation = 'XQ'"))),
            QDate(3999, 12, 31));
  EXPECT_DOUBLE_EQ(val(N("select prixconv from prixprest where Prestation = 'XQ'")).toDouble(), 12.5);
  EXPECT_DOUBLE_EQ(val(N("select majornuit from prixprest where Prestation = 'XQ'")).toDouble(), 0);
  // The personal price is keyed by the speciality as text, "1" for the number 1, and takes the
  // same amount as the price row.
  EXPECT_DOUBLE_EQ(val(N("select prix_acte from saisie_actes where specialite = '1' and acte_saisi = 'XQ'")).toDouble(),
                   12.5);
  // A new prestations row gets forcage "A" even though no change mark is passed, while the
  // FORCAGEN parameter stays unwritten, as checked below.
  EXPECT_EQ(val(N("select forcage from prestations where code = 'XQ'")).toString(), N("A"));
  EXPECT_EQ(val(N("select libelle from prestations where code = 'XQ'")).toString(), N("Acte XQ"));
  // The typed general rate reaches trtheorRGA with its decimal, whereas TRtheorAMPIN3 holds 70.
  EXPECT_DOUBLE_EQ(val(N("select trtheorRGA from prestadiv where codeprestation = 'XQ'")).toDouble(), 70.5);
  EXPECT_EQ(val(N("select TRtheorAMPIN3 from prestadiv where codeprestation = 'XQ'")).toInt(), 70);
  EXPECT_EQ(val(N("select actnatass from prestadiv where codeprestation = 'XQ'")).toString(), N("O"));
  // An unticked coefficient and an empty age are stored as NULL, not as 0.
  EXPECT_TRUE(val(N("select coefmin from prestadiv where codeprestation = 'XQ'")).isNull());
  EXPECT_EQ(val(N("select assure from prestaqual where codeprestation = 'XQ'")).toInt(), 1);
  EXPECT_TRUE(val(N("select agemaxm from prestaqual where codeprestation = 'XQ'")).isNull());
  EXPECT_EQ(parametre("FORCAGEN"), N("-"));
  // The code comes back as stored.
  const ActeNGAPCharge r = ChargerActeNGAP(*ctx->bases, situation(), N("XQ"), kJour);
  // Typed with a point, stored as a number, shown again with a comma: 12.5 comes back as "12,5".
  EXPECT_EQ(r.fiche.prix, N("12,5"));
  EXPECT_EQ(r.fiche.tauxRGA, N("70,5"));
  EXPECT_TRUE(r.prix && r.prestation && r.prestadiv && r.prestaqual && r.saisie);
}

TEST_P(CreationNGAP, LaPremiereLigneDePrixDUneTableVideVautUn) {
  // The empty `saisir` is skipped by creer. With no price row in the table there is no highest
  // number to follow, and the first one must still be 1.
  ASSERT_EQ(creer(N("XQ"), {}), QString());
  EXPECT_EQ(val(N("select numero from prixprest where Prestation = 'XQ'")).toInt(), 1);
}

TEST_P(CreationNGAP, LigneDePrixModifieeLeJourMemeFermeeUnJourPosterieur) {
  ASSERT_EQ(creer(N("XQ"), {}), QString());
  // The current row starts on the day of this save, so its price is changed in place and the count
  // stays at one.
  ASSERT_EQ(creer(N("XQ"), [](FicheActeNGAP& f) { f.prix = N("13"); }), QString());
  EXPECT_EQ(compter(N("select count(*) from prixprest where Prestation = 'XQ'")), 1);
  EXPECT_DOUBLE_EQ(val(N("select prixconv from prixprest where Prestation = 'XQ'")).toDouble(), 13);
  const QDate lendemain = kJour.addDays(1);
  ASSERT_EQ(creer(N("XQ"), [](FicheActeNGAP& f) { f.prix = N("14"); }, lendemain), QString());
  EXPECT_EQ(compter(N("select count(*) from prixprest where Prestation = 'XQ'")), 2);
  // A day later the old row is closed on 10/03 and the new one starts on 11/03, so the two periods
  // neither overlap nor leave a gap.
  EXPECT_EQ(data::BasesDonnees::lireDate(val(N("select finvalid from prixprest where prixconv = 13"))), kJour);
  EXPECT_EQ(data::BasesDonnees::lireDate(val(N("select debutvalid from prixprest where prixconv = 14"))), lendemain);
  // The personal tariff keeps no history: its single row is overwritten with the latest price.
  EXPECT_EQ(compter(N("select count(*) from saisie_actes where acte_saisi = 'XQ'")), 1);
  EXPECT_DOUBLE_EQ(val(N("select prix_acte from saisie_actes where acte_saisi = 'XQ'")).toDouble(), 14);
}

// Covers two kinds of refusal. A current row ending in 2098 rather than 3999, or starting after
// today, cannot be updated at all. A row begun on 01/01/2024 can be, but not with a typed start
// equal to that date or before it.
TEST_P(CreationNGAP, LignesCourantesNonModifiables) {
  struct Cas {
    QDate debut, fin;
    QString debutSaisi;
    const char* message;
  } cas[] = {
      {QDate(2024, 1, 1), QDate(2098, 12, 31), N("10/03/2025"), "Tarif SS existant pour cet acte. Mise à jour impossible"},
      {kJour.addDays(1), QDate(3999, 12, 31), N("10/03/2025"), "Tarif SS existant pour cet acte. Mise à jour impossible"},
      {QDate(2024, 1, 1), QDate(3999, 12, 31), N("01/01/2024"),
       "Date de debut invalide : le tarif en cours commence le 01/01/2024"},
      {QDate(2024, 1, 1), QDate(3999, 12, 31), N("31/12/2023"),
       "Date de debut invalide : le tarif en cours commence le 01/01/2024"},
  };
  for (const Cas& c : cas) {
    // Emptied before each case, so one row at the end means that the existing row was left alone
    // and no second one was added.
    sql(N("delete from prixprest"));
    prixExistant(c.debut, c.fin);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(creer(N("XQ"), [&](FicheActeNGAP& f) { f.debut = c.debutSaisi; }), N(c.message));
    EXPECT_EQ(compter(N("select count(*) from prixprest")), 1);
    EXPECT_EQ(compter(N("select count(*) from prestations where code = 'XQ'")), 0);
  }
}

// Each case spoils one field of a form that would otherwise pass, so the message can come from
// that check alone. Length cases use nine characters against a limit of eight, and 31/02/2025 has
// the right shape but is not a calendar day. In the coefficient case the box is ticked along with
// the bad text.
TEST_P(CreationNGAP, ControlesEtLeursMessages) {
  struct Cas {
    const char* quoi;
    std::function<void(FicheActeNGAP&)> saisir;
    const char* message;
  } cas[] = {
      {"minuscule", [](FicheActeNGAP& f) { f.code = N("Xq"); }, "Les actes saisis doivent être en majuscule"},
      {"nomenclature 9", [](FicheActeNGAP& f) { f.typenomenclature = N("abcdefghi"); }, "Type de nomenclature invalide"},
      {"groupe 9", [](FicheActeNGAP& f) { f.groupefonctdetail = N("ABCDEFGHI"); }, "Groupe fonctionnel invalide"},
      {"prix vide", [](FicheActeNGAP& f) { f.prix.clear(); }, "Prix invalide"},
      {"prix texte", [](FicheActeNGAP& f) { f.prix = N("12a"); }, "Prix invalide"},
      {"djf", [](FicheActeNGAP& f) { f.djf = N("x"); }, "Prix invalide"},
      {"coef", [](FicheActeNGAP& f) { f.coefficient = true; f.coefmax = N("y"); }, "Coefficient invalide"},
      {"nuit", [](FicheActeNGAP& f) { f.nuit = N("z"); }, "Prix invalide"},
      {"date", [](FicheActeNGAP& f) { f.debut = N("31/02/2025"); }, "Date de debut invalide"},
      {"taux", [](FicheActeNGAP& f) { f.tauxRGA.clear(); }, "Taux de remboursement invalide"},
      {"crpcen", [](FicheActeNGAP& f) { f.tauxCRPCEN = N("8,5,"); }, "Taux de remboursement CRPCEN invalide"},
      {"age min", [](FicheActeNGAP& f) { f.agemina = N("a"); }, "Age minimum invalide"},
      {"age max", [](FicheActeNGAP& f) { f.agemaxm = N("b"); }, "Age maximum invalide"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    EXPECT_EQ(creer(N("XQ"), c.saisir), N(c.message));
  }
  // The table may already hold other codes, so the test compares the total with the rows that are
  // not XQ instead of expecting zero.
  EXPECT_EQ(compter(N("select count(*) from prestations")), compter(N("select count(*) from prestations where code <> 'XQ'")));
  // Eight characters pass.
  EXPECT_EQ(creer(N("XQ"), [](FicheActeNGAP& f) { f.typenomenclature = N(" abcdefgh "); }), QString());
  // The typed text has ten characters with its spaces and passes because eight remain once
  // trimmed; it is stored in capitals.
  EXPECT_EQ(val(N("select typenomenclature from prestations where code = 'XQ'")).toString(), N("ABCDEFGH"));
}

TEST_P(CreationNGAP, TauxCoefficientsAgesEtForcage) {
  ASSERT_EQ(creer(N("XQ"), [](FicheActeNGAP& f) {
              // The 100% box overrides the rates loaded from the category, so all four rate
              // columns must read 100. The coefficients 1 and 2 are typed with their box unticked
              // and must be dropped.
              f.centPourCent = true;
              f.coefficient = false;
              f.coefmin = N("1");
              f.coefmax = N("2");
              f.agemaxm = N("12");
            }),
            QString());
  for (const char* c : {"trtheorRGA", "trtheorCRPCEN", "TRtheorAMPIN3", "TRtheorAMPI"})
    EXPECT_DOUBLE_EQ(val(QStringLiteral("select %1 from prestadiv where codeprestation = 'XQ'").arg(N(c))).toDouble(), 100)
        << c;
  EXPECT_TRUE(val(N("select coefmax from prestadiv where codeprestation = 'XQ'")).isNull());
  EXPECT_DOUBLE_EQ(val(N("select agemaxm from prestaqual where codeprestation = 'XQ'")).toDouble(), 12);
  // Only the price and label: forcage unchanged; a marked change on an empty forcage: "C".
  sql(N("update prestations set forcage = NULL where code = 'XQ'"));
  // No mark is passed, so a forcage emptied by hand stays NULL even though the coefficient changes
  // and is saved.
  ASSERT_EQ(creer(N("XQ"), [](FicheActeNGAP& f) { f.coefficient = true; f.coefmin = N("1.5"); }), QString());
  EXPECT_TRUE(val(N("select forcage from prestations where code = 'XQ'")).isNull());
  EXPECT_DOUBLE_EQ(val(N("select coefmin from prestadiv where codeprestation = 'XQ'")).toDouble(), 1.5);
  MarquesCreation m;
  // Every mark but smg is set. The empty forcage becomes "C", FORCAGEN and FORCAGET turn to "1",
  // and FORCAGEZ stays unwritten.
  m.modification = m.taux = m.parcours = true;
  ASSERT_EQ(creer(N("XQ"), {}, kJour, m), QString());
  EXPECT_EQ(val(N("select forcage from prestations where code = 'XQ'")).toString(), N("C"));
  EXPECT_EQ(parametre("FORCAGEN"), N("1"));
  EXPECT_EQ(parametre("FORCAGET"), N("1"));
  EXPECT_EQ(parametre("FORCAGEZ"), N("-"));
}

TEST_P(CreationNGAP, UneApostropheDansLeCodeNEstQuUneValeur) {
  // The quote must go through load, check and save as plain data; a statement built by joining the
  // code into its text would break on it.
  ASSERT_EQ(creer(N("X'Q"), {}), QString());
  EXPECT_EQ(compter(N("select count(*) from prestations where code = ?"), {N("X'Q")}), 1);
}

TEST_P(CreationNGAP, UnEchecNEcritRienEtNommeLaTable) {
  // Both the load and the save deal with this table, so creer must raise an error at whichever
  // step reaches it first. Without the FAIL below, a run that raised nothing would pass the block
  // unnoticed.
  sql(N("drop table prestaqual"));
  try {
    creer(N("XQ"), {});
    FAIL() << "no error";
  } catch (const Erreur& e) {
    // Told in French; the driver's text, for the event log, names the table.
    EXPECT_TRUE(e.description().contains(N("une table ou une colonne manque"))) << e.description().toStdString();
    // The cast is done on a pointer, so another kind of Erreur gives null and a readable failure
    // on the next line instead of a second exception.
    const auto* base = dynamic_cast<const data::ErreurBase*>(&e);
    ASSERT_NE(base, nullptr) << e.description().toStdString();
    EXPECT_TRUE(base->texteMoteur().contains(N("prestaqual"))) << base->texteMoteur().toStdString();
  }
  // The whole price table is counted because this test puts no row of its own in it.
  EXPECT_EQ(compter(N("select count(*) from prixprest")), 0);
  EXPECT_EQ(compter(N("select count(*) from prestations where code = 'XQ'")), 0);
  EXPECT_EQ(compter(N("select count(*) from saisie_actes where acte_saisi = 'XQ'")), 0);
}

// Instantiates the suite once per engine; nomMoteur supplies the name that tells the two runs
// apart in the results.
INSTANTIATE_TEST_SUITE_P(Moteurs, CreationNGAP, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
