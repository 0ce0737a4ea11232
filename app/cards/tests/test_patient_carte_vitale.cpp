// A demo Vitale card read through the stand-in creates its patients; a second
// read of the card with the insured's address changed updates the same row.

#include "common/tests/sesam_liaison.h"
#include "data/tests/bases_test.h"

#include "cards/decodage_vitale.h"
#include "common/dialogues_scriptees.h"
#include "data/patient.h"

#include <QSqlRecord>

using namespace velorand;
using namespace velorand::cards;
using namespace velorand::data;

// Follows a card from the demo reader to the patient table and back. Lire reads the rights and
// decodes them into a CarteVitale; RechercherPatient, CreerPatient and MajPatient then work on the
// base with that card and a beneficiary's rank, and Ligne fetches the row to compare. The base and
// the scripted dialogues are members, so a test's successive reads share them.
class PatientCarteVitale : public AvecSesamLiaison {
 protected:
  void SetUp() override {
    AvecSesamLiaison::SetUp();
    test::application();
    bases_ = BasesDonnees::ouvrir(test::parametresSQLite(ws_.root()));
  }
  void TearDown() override {
    // As a member of this class, the base would otherwise stay open past the parent's TearDown,
    // until the fixture is destroyed.
    bases_.reset();
    EXPECT_EQ(orvosv_test::LecteurDemo({"remove"}), 0);
    AvecSesamLiaison::TearDown();
  }
  // ASSERT macros need a function returning void, so a failed read is only recorded here and the
  // card is still returned; the caller checks it before using its beneficiaries.
  CarteVitale Lire(const std::string& vitale) {
    EXPECT_EQ(LireDroits(vitale), 0) << vitale;
    CarteVitale carte;
    EXPECT_TRUE(DecodeDonneesVitale(sv_, boites_, Disposition101, carte));
    return carte;
  }
  // The record is a copy taken at the time of the call: after an update, the row has to be fetched
  // again.
  QSqlRecord Ligne(qint32 id) {
    QSqlQuery q = bases_->executer(QStringLiteral("select * from patient where identifiant = ?"), {id});
    EXPECT_TRUE(q.next());
    return q.record();
  }
  DialoguesScriptees boites_;
  std::unique_ptr<BasesDonnees> bases_;
};

TEST_F(PatientCarteVitale, LaLectureCreePuisUneAdresseChangeeModifieLaMemeLigne) {
  ContexteRemplissage ctx;
  // The day comes from the context, not from the clock, which lets the creation and update dates
  // be checked exactly.
  ctx.aujourdhui = QDate(2026, 4, 15);
  const CarteVitale carte = Lire("vitale-famille");
  ASSERT_EQ(carte.benef.size(), 2);
  ASSERT_TRUE(RechercherPatient(*bases_, carte, 1).isEmpty());
  const qint32 emma = CreerPatient(*bases_, carte, 1, ctx);
  const qint32 lucas = CreerPatient(*bases_, carte, 2, ctx);
  ASSERT_NE(emma, lucas);
  QSqlRecord r = Ligne(emma);
  EXPECT_EQ(r.value("nom").toString() + u'|' + r.value("prenom").toString(), "DEMOFAMILLE|Emma");
  EXPECT_EQ(r.value("secu").toString(), "285039912345622");
  EXPECT_EQ(r.value("serievitale").toString(), "99000000000000000001");
  EXPECT_EQ(r.value("regime").toString(), "01");
  EXPECT_EQ(r.value("adresse").toString(), "12 RUE DE LA DEMONSTRATION");
  EXPECT_EQ(r.value("cp").toString(), "99999");
  EXPECT_EQ(r.value("adresseassu").toString(), "12 RUE DE LA DEMONSTRATION");
  EXPECT_EQ(BasesDonnees::lireDate(r.value("dnaiss")), QDate(1985, 3, 15));
  EXPECT_EQ(BasesDonnees::lireDate(Ligne(lucas).value("dnaiss")), QDate(2015, 6, 20));

  // The same card, the insured having moved.
  const std::string demenagee = Variante("vitale-famille", "vitale-demenagee.carte",
                                         {{"adresse1 = 12 RUE DE LA DEMONSTRATION", "adresse1 = 3 PLACE NEUVE"},
                                          {"adresse5 = 99999 VILLE-DEMO", "adresse5 = 99998 AUTRE-DEMO"}});
  const CarteVitale lue = Lire(demenagee);
  EXPECT_EQ(lue.beneficiaire(1).adresse[0], "3 PLACE NEUVE");
  ctx.aujourdhui = QDate(2026, 5, 2);
  const QList<qint32> trouves = RechercherPatient(*bases_, lue, 1);
  // Exactly one match, and not the other beneficiary; stopping here also protects the trouves[0]
  // below.
  ASSERT_EQ(trouves, QList<qint32>{emma});
  MajPatient(*bases_, trouves[0], lue, 1, ctx);

  EXPECT_EQ(test::compter(*bases_, QStringLiteral("select count(*) from patient")), 2);
  r = Ligne(emma);
  EXPECT_EQ(r.value("adresseassu").toString(), "3 PLACE NEUVE");
  // The postcode is cut off the front of "99998 AUTRE-DEMO" and the space stays with the town,
  // hence the blank after the bar.
  EXPECT_EQ(r.value("cpassu").toString() + u'|' + r.value("villeassu").toString(), "99998| AUTRE-DEMO");
  EXPECT_EQ(BasesDonnees::lireDate(r.value("datemaj")), QDate(2026, 5, 2));
  EXPECT_EQ(BasesDonnees::lireDate(r.value("datecre")), QDate(2026, 4, 15));
  // The patient's own address, once filled, is the practice's to change.
  EXPECT_EQ(r.value("adresse").toString(), "12 RUE DE LA DEMONSTRATION");
  // Only rank 1 was updated, so the second beneficiary keeps the date of creation.
  EXPECT_EQ(BasesDonnees::lireDate(Ligne(lucas).value("datemaj")), QDate(2026, 4, 15));
  EXPECT_TRUE(boites_.questions().empty());
}
