// test-servers: postgres
// Patients created and updated from card data, on both engines.
#include "bases_test.h"
#include "carte_test.h"

#include "data/patient.h"

#include <QSqlRecord>

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {
// Reads the whole row by its key. EXPECT_TRUE is used because the ASSERT forms need a function
// that returns void; a missing row therefore fails the test but still returns a record.
QSqlRecord ligne(BasesDonnees& b, qint32 id) {
  QSqlQuery q = b.executer(QStringLiteral("select * from patient where identifiant = ?"), {id});
  EXPECT_TRUE(q.next());
  return q.record();
}
}  // namespace

// Runs the patient tests once per engine, each on a fresh base.
class Patient : public ::testing::TestWithParam<Moteur> {};

TEST_P(Patient, UneCarteCreeLePatientPuisUneSecondeLectureMetAJourLaMemeLigne) {
  BasesDeTest b(GetParam());
  CarteVitale carte = carteFamille();
  ContexteRemplissage ctx;
  ctx.aujourdhui = QDate(2011, 3, 1);
  // The search must find nothing first, so that the key found after CreerPatient can only be the
  // new row.
  EXPECT_TRUE(RechercherPatient(*b, carte, 1).isEmpty());
  const qint32 id = CreerPatient(*b, carte, 1, ctx);
  EXPECT_EQ(id, 1);
  QSqlRecord r = ligne(*b, id);
  EXPECT_EQ(r.value("nom").toString(), QStringLiteral("DEMOFAMILLE"));
  EXPECT_EQ(r.value("sexe").toString(), QStringLiteral("F"));
  EXPECT_EQ(r.value("secu").toString(), QStringLiteral("285039912345622"));
  EXPECT_EQ(r.value("adresse").toString(), QStringLiteral("12 RUE DE LA DEMONSTRATION BATIMENT B"));
  EXPECT_EQ(r.value("cp").toString(), QStringLiteral("99999"));
  // The last address line is split after the five digits of the postal code, and the blank between
  // them stays at the head of the town.
  EXPECT_EQ(r.value("ville").toString(), QStringLiteral(" VILLE-DEMO"));
  EXPECT_EQ(BasesDonnees::lireDate(r.value("dnaiss")), QDate(1985, 3, 15));
  EXPECT_EQ(BasesDonnees::lireDate(r.value("datecre")), QDate(2011, 3, 1));
  EXPECT_EQ(r.value("fcnom").toLongLong(), -2147483640LL);
  EXPECT_EQ(RechercherPatient(*b, carte, 1), QList<qint32>{id});

  // The second reading changes only the address, so the search must still find the patient by name
  // and birth date.
  carte.benef[0].adresse[0] = QStringLiteral("3 PLACE NEUVE");
  carte.benef[0].adresse[1].clear();
  ctx.aujourdhui = QDate(2011, 4, 1);
  const QList<qint32> trouves = RechercherPatient(*b, carte, 1);
  ASSERT_EQ(trouves.size(), 1);
  MajPatient(*b, trouves[0], carte, 1, ctx);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from patient")), 1);
  r = ligne(*b, id);
  // The insured's address follows the card at each update, unlike the patient's own.
  EXPECT_EQ(r.value("adresseassu").toString(), QStringLiteral("3 PLACE NEUVE"));
  // The patient's own address is kept once filled.
  EXPECT_EQ(r.value("adresse").toString(), QStringLiteral("12 RUE DE LA DEMONSTRATION BATIMENT B"));
  EXPECT_EQ(BasesDonnees::lireDate(r.value("datemaj")), QDate(2011, 4, 1));
}

TEST_P(Patient, LaMiseAJourChangeLePatientChoisiParSaCle) {
  BasesDeTest b(GetParam());
  const CarteVitale carte = carteFamille();
  const qint32 premier = CreerPatient(*b, carte, 1, {});
  // The same card is stored twice on purpose: both rows carry the same identity, so only the key
  // can tell them apart.
  const qint32 second = CreerPatient(*b, carte, 1, {});
  ASSERT_NE(premier, second);
  // Marks both rows, so that the one MajPatient leaves alone can be recognised.
  b->executer(QStringLiteral("update patient set serievitale = 'ANCIENNE'"));
  MajPatient(*b, second, carte, 1, {});
  EXPECT_EQ(ligne(*b, premier).value("serievitale").toString(), QStringLiteral("ANCIENNE"));
  EXPECT_EQ(ligne(*b, second).value("serievitale").toString(), carte.assure.serie);
  // An unknown key is an error; the update must not pass in silence with no row changed.
  EXPECT_THROW(MajPatient(*b, 999, carte, 1, {}), ErreurBase);
}

TEST_P(Patient, DeuxPostesNeCreentJamaisLaMemeCle) {
  BasesDeTest b(GetParam());
  // A second connection to the same base plays the other workstation; its creations alternate with
  // the first one's.
  auto autre = b.autrePoste();
  const CarteVitale carte = carteFamille();
  QSet<qint32> cles;
  for (int i = 0; i < 5; ++i) {
    cles.insert(CreerPatient(*b, carte, 1, {}));
    cles.insert(CreerPatient(*autre, carte, 2, {}));
  }
  // The set merges equal keys, so ten entries after five rounds of two prove that no key came
  // twice.
  EXPECT_EQ(cles.size(), 10);
}

TEST_P(Patient, LesNomsDeLaCarteSontDesValeursLieesEtSansAccents) {
  BasesDeTest b(GetParam());
  CarteVitale carte = carteFamille();
  // The apostrophe would end a quoted SQL text, so storing and finding this name shows that it
  // travels as a bound value.
  carte.benef[0].nomusuel = QStringLiteral("D'ARC");
  carte.benef[0].prenom = QStringLiteral("Helene");
  const qint32 id = CreerPatient(*b, carte, 1, {});
  EXPECT_EQ(ligne(*b, id).value("nom").toString(), QStringLiteral("D'ARC"));
  EXPECT_EQ(RechercherPatient(*b, carte, 1), QList<qint32>{id});
  // Accents and case: Helene finds Hélène and HELENE, not Hélèna.
  for (const char* prenom : {"Hélène", "HELENE", "Hélèna"}) {
    b->executer(QStringLiteral("insert into patient (nom, prenom, dnaiss) values (?, ?, ?)"),
                {QStringLiteral("D'ARC"), QString::fromUtf8(prenom), b->valeurDate(QDate(1985, 3, 15))});
  }
  // The three are the row created from the card, Hélène and HELENE.
  EXPECT_EQ(RechercherPatient(*b, carte, 1).size(), 3);
  carte.benef[0].prenom = QStringLiteral("Hélène");
  // Typed accents stay exact: Hélène finds Hélène alone, not Helene nor HELENE.
  EXPECT_EQ(RechercherPatient(*b, carte, 1).size(), 1);
}

TEST_P(Patient, LesCaracteresDeMotifDUneCarteNeSontPasDesJokers) {
  BasesDeTest b(GetParam());
  // All rows share one given name and birth date, so the family name alone decides what a search
  // finds.
  for (const char* nom : {"DUPONT", "DU*", "D?RC", "D'ARC", "DU_", "DU%", "[A]B", "AB"})
    b->executer(QStringLiteral("insert into patient (nom, prenom, dnaiss) values (?, ?, ?)"),
                {QString::fromLatin1(nom), QStringLiteral("Emma"), b->valeurDate(QDate(1985, 3, 15))});
  CarteVitale carte = carteFamille();
  struct Cas {
    const char* carte;
    // The names found, joined by commas; empty when nothing may match.
    const char* trouve;
  } const cas[] = {{"DU*", "DU*"}, {"D?RC", "D?RC"}, {"d'arc", "D'ARC"}, {"DU_", "DU_"},
                   {"DU%", "DU%"}, {"[A]B", "[A]B"}, {"DU#", ""},         {"DUP*", ""}};
  // Read as a wildcard, DU* would also bring DUPONT, D?RC would bring D'ARC and [A]B would bring
  // AB. DU# and DUP* have no literal row and must find nothing. Case is still ignored, as d'arc
  // shows.
  for (const Cas& c : cas) {
    carte.benef[0].nomusuel = QString::fromLatin1(c.carte);
    const QList<qint32> cles = RechercherPatient(*b, carte, 1);
    QStringList noms;
    for (qint32 id : cles) noms << ligne(*b, id).value("nom").toString();
    EXPECT_EQ(noms.join(u','), QString::fromLatin1(c.trouve)) << c.carte;
  }
}

TEST_P(Patient, DateLunaireEtPeriodesDuDechargementTLA) {
  BasesDeTest b(GetParam());
  CarteVitale carte = carteFamille();
  // 31 February is not a calendar date: the eight digits go to datelunaire and dnaiss stays null.
  carte.benef[0].naissance = QStringLiteral("19850231");
  ContexteRemplissage ctx;
  ctx.dechargementTLA = true;
  const qint32 id = CreerPatient(*b, carte, 1, ctx);
  const QSqlRecord r = ligne(*b, id);
  EXPECT_EQ(r.value("datelunaire").toString(), QStringLiteral("19850231"));
  EXPECT_TRUE(r.value("dnaiss").isNull());
  EXPECT_EQ(r.value("tla_recup").toInt(), -1);
  // With dnaiss null, the search has to match on the lunar date.
  EXPECT_EQ(RechercherPatient(*b, carte, 1), QList<qint32>{id});
  // The creation also writes the coverage periods of the card, tied to the new key.
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from periodecodecouv where idpatient = ? and codeald = '4'"), {id}), 1);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Patient, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);

TEST(RemplissagePatient, QualiteEtAdresse) {
  const CarteVitale carte = carteFamille();
  Identite identite;
  // The empty record means there is no earlier patient row to preserve; identite is filled by the
  // call as a second result.
  auto c = RemplirChampsPatient(QSqlRecord(), carte, 2, {}, identite);
  // A child (quality 06): no insured's address, no secu, lienassu unchanged.
  EXPECT_FALSE(c.contains("adresseassu"));
  EXPECT_FALSE(c.contains("secu"));
  EXPECT_FALSE(c.contains("lienassu"));
  EXPECT_EQ(c.value("nomassu").toString(), QStringLiteral("DEMOFAMILLE"));
  // The birth date is given here as day/month/year text, not in the card's eight-digit form.
  EXPECT_EQ(identite.champs[5], QStringLiteral("20/06/2015"));
  CarteVitale autre = carte;
  // This last line is not split into postal code and town: it is appended whole to the address,
  // and cp is left out of the fields.
  autre.benef[0].adresse[4] = QStringLiteral("00123 NULLE PART");
  c = RemplirChampsPatient(QSqlRecord(), autre, 1, {}, identite);
  EXPECT_EQ(c.value("adresse").toString(), QStringLiteral("12 RUE DE LA DEMONSTRATION BATIMENT B 00123 NULLE PART"));
  EXPECT_FALSE(c.contains("cp"));
  // Not being in the calendar is not enough: 31 February counts as lunar, but 29 February 2011 and
  // a zero month and day do not.
  EXPECT_TRUE(EstDateLunaire(QStringLiteral("20110231")));
  EXPECT_FALSE(EstDateLunaire(QStringLiteral("20110229")));
  EXPECT_FALSE(EstDateLunaire(QStringLiteral("20110000")));
  EXPECT_EQ(DoublerApostrophes(QStringLiteral("D'AR'")), QStringLiteral("D''AR''"));
}

// The complementary rights and member number follow the rights answer the
// caller gives, whatever the card's own field says.
TEST(RemplissagePatient, DroitsEtNumeroAdherentComplementaires) {
  const CarteVitale carte = carteFamille();
  Identite identite;
  struct Cas {
    int disposition;
    const char* droits;
    bool dechargement;
    const char* droitsmutuelle;  // nullptr: not written
    const char* noadhermut;      // nullptr: not written
  };
  // With disposition 2, the number comes from ctx.cc and only when the rights are O. With 1, the
  // typed number is taken, except during an unloading, and the rights are written. With 0 and N,
  // the rights are written without a number.
  for (const Cas& k : {Cas{2, "O", false, nullptr, "ADH12345"}, Cas{2, "N", false, nullptr, nullptr},
                       Cas{1, "O", false, "O", "TAPE0001"}, Cas{1, "O", true, "O", nullptr},
                       Cas{0, "N", false, "N", nullptr}}) {
    ContexteRemplissage ctx;
    ctx.dispositionvitale = k.disposition;
    ctx.droitsComplementaires = QString::fromLatin1(k.droits);
    ctx.dechargementTLA = k.dechargement;
    // Both sources hold a number in every case, so the result shows which one was chosen.
    ctx.cc.noadherent = QStringLiteral("ADH12345");
    ctx.numeroAdherentSaisi = QStringLiteral("TAPE0001");
    const auto c = RemplirChampsPatient(QSqlRecord(), carte, 1, ctx, identite);
    const std::string nom = std::to_string(k.disposition) + k.droits;
    // A field that is not to be written must be absent from the result, not present and empty.
    EXPECT_EQ(c.contains("droitsmutuelle"), k.droitsmutuelle != nullptr) << nom;
    if (k.droitsmutuelle) { EXPECT_EQ(c.value("droitsmutuelle").toString(), QLatin1String(k.droitsmutuelle)) << nom; }
    EXPECT_EQ(c.contains("noadhermut"), k.noadhermut != nullptr) << nom;
    if (k.noadhermut) { EXPECT_EQ(c.value("noadhermut").toString(), QLatin1String(k.noadhermut)) << nom; }
  }
}
