// test-servers: postgres
// Stored invoices on both engines: a header and its groups stored in one
// unit and read back identical, fixed widths, the draft base's columns, the
// number limit at its boundary, a failure rolling back the whole unit (the
// caller's or the storage's own), deletion of invoices and of group rows,
// the copy of an invoice, and the invoice states from their flags.
#include "velorand_dossiers.h"
#include "stockage_test.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

// The fixture is built anew for each test and each engine, so the tests count rows in whole tables
// without cleaning up. Member order matters: stockage takes the bases, the dialogs and a callback
// that writes to journal, so it is declared last, built after them and destroyed before them.
class EssaiStockage : public ::testing::TestWithParam<Moteur> {
 protected:
  BasesDeTest b{GetParam()};
  DialoguesScriptees boites;
  // Gathers the lines the storage passes to its callback. Only the deletion test reads it.
  QStringList journal;
  Stockage stockage{*b, boites, [this](const QString& l) { journal << l; }};

  qint64 nombre(const QString& sql, const QVariantList& v = {}) { return compter(*b, sql, v); }
};

TEST_P(EssaiStockage, UnEnteteEtSesGroupesStockesDansUneUniteSeRelisentIdentiques) {
  qint32 code = 0;
  {
    // Header and groups share one unit, so nothing counts as stored before valider(). An ASSERT
    // that fails inside the block returns from the test with the unit not validated.
    UniteDeTravail unite(*b, {QStringLiteral("facturation")});
    code = stockage.CreerStockage(BaseStockage::Stockage, EnteteExemple());
    // Zero is the failure result of CreerStockage, as the number limit test shows, so a usable
    // number is strictly positive.
    ASSERT_GT(code, 0);
    ASSERT_TRUE(stockage.Stocker(BaseStockage::Stockage, code, GroupesExemple(code)));
    unite.valider();
  }
  std::vector<SSVbloc> relus;
  ASSERT_TRUE(stockage.RecupererStockage(BaseStockage::Stockage, code, relus));
  EXPECT_TRUE(MemesGroupes(relus, GroupesExemple(code)));

  const QSqlRecord r = LireEntete(*b, QStringLiteral("stockage_DES"), code);
  // Text comes back with its padding: DUPONT is 6 characters and the column holds 27, so 21 spaces
  // follow. A comparison with the bare name would fail.
  EXPECT_EQ(r.value(QStringLiteral("SDES_NOMPATIENT")).toString(), QStringLiteral("DUPONT").leftJustified(27));
  EXPECT_EQ(BasesDonnees::lireDate(r.value(QStringLiteral("SDES_DATFSE"))), QDate(2026, 4, 15));
  EXPECT_EQ(r.value(QStringLiteral("SDES_FSE_SIGNEE")).toInt(), 0);
  EXPECT_EQ(r.value(QStringLiteral("SDES_NO_LOT")).toInt(), 0);
  EXPECT_EQ(r.value(QStringLiteral("SDES_EMPLACEMENT_FACTURE")).toString(), QStringLiteral("   "));
  EXPECT_EQ(r.value(QStringLiteral("SDES_NO_DRE_ASSOCIEE")).toInt(), 0);
  EXPECT_EQ(r.value(QStringLiteral("SDES_TYPE_FLUX")).toString(), QStringLiteral("D"));
  EXPECT_EQ(r.value(QStringLiteral("SDES_TRIBORDEREAU")).toString(), QStringLiteral("A01"));
  // In Qt a null QString equals an empty one, so this accepts either NULL or an empty text in the
  // column.
  EXPECT_EQ(r.value(QStringLiteral("SDES_ABSENCEORDO")).toString(), QString());
  EXPECT_EQ(EtatDe(DrapeauxDe(r)), EtatFacture::NonSignee);
  EXPECT_TRUE(boites.questions().empty());
}

// The three cases are a text too long, one too short and a narrow column. The 30-character name
// keeps its 26 letters and the "1" and loses "234"; ANNIE gets 22 spaces to reach 27; "7" gets 2
// to reach 3.
TEST_P(EssaiStockage, LesLargeursFixesCoupentEtCompletent) {
  EnteteStockage e = EnteteExemple();
  e.nompatient = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");  // 30
  e.prenompatient = QStringLiteral("ANNIE");
  e.atnbjours = QStringLiteral("7");
  const qint32 code = stockage.CreerStockage(BaseStockage::Stockage, e);
  const QSqlRecord r = LireEntete(*b, QStringLiteral("stockage_DES"), code);
  EXPECT_EQ(r.value(QStringLiteral("SDES_NOMPATIENT")).toString(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1"));
  EXPECT_EQ(r.value(QStringLiteral("SDES_PRENOMPATIENT")).toString(), QStringLiteral("ANNIE") + QString(22, u' '));
  EXPECT_EQ(r.value(QStringLiteral("SDES_ATNBJOURS")).toString(), QStringLiteral("7  "));
}

TEST_P(EssaiStockage, UnBrouillonLaisseLesColonnesQuiNeSontPasPourLesBrouillons) {
  EnteteStockage e = EnteteExemple();
  e.typefse = QStringLiteral("B");
  const qint32 code = stockage.CreerStockage(BaseStockage::Brouillon, e);
  ASSERT_GT(code, 0);
  const QSqlRecord r = LireEntete(*b, QStringLiteral("brouillon_DES"), code);
  // These must be NULL, not merely blank or zero. In the stockage base the same example header
  // gives three spaces for SDES_EMPLACEMENT_FACTURE, 0 for SDES_NO_DRE_ASSOCIEE and "D" for
  // SDES_TYPE_FLUX, so the draft base has to skip the columns rather than write their defaults.
  for (const char* c : {"SDES_TYPE_IDENT_STRUCTURE", "SDES_IDENT_STRUCTURE", "SDES_CLE_IDENT_STRUCTURE",
                        "SDES_TYPE_FACTURE", "SDES_EMPLACEMENT_FACTURE", "SDES_NO_FSE_ASSOCIEE", "SDES_NO_DRE_ASSOCIEE",
                        "SDES_NO_FACTURE_ASSOCIEE", "SDES_IDREMPLACANT", "SDES_TYPE_FLUX", "SDES_ETAT_TLA",
                        "SDES_NO_FACT_TLA", "SDES_NO_SERIE_TLA", "SDES_NB_CHARG_TLA"})
    EXPECT_TRUE(r.value(QLatin1String(c)).isNull()) << c;
  EXPECT_EQ(r.value(QStringLiteral("SDES_TYPE_FSE")).toString(), QStringLiteral("B"));
  ASSERT_TRUE(stockage.Stocker(BaseStockage::Brouillon, code, GroupesExemple(code)));
  // The example makes six rows; the closing group that ends a list is not stored as a row. The
  // next check shows that draft groups go to their own table and leave stockage_FSE untouched.
  EXPECT_EQ(nombre(QStringLiteral("SELECT count(*) FROM brouillon_FSE WHERE SFSE_CODE_STOCK = ?"), {code}), 6);
  EXPECT_EQ(nombre(QStringLiteral("SELECT count(*) FROM stockage_FSE")), 0);
}

TEST_P(EssaiStockage, LeNumero999999999EstAccepteLeSuivantRefuseSansLigne) {
  // Sets the counter so that the next number given is 999999999, the last one allowed.
  PlacerCompteur(*b, 999999999);
  EXPECT_EQ(stockage.CreerStockage(BaseStockage::Stockage, EnteteExemple()), 999999999);
  // With no unit opened by the caller, the storage handles the failure itself: it shows one
  // critical message and returns 0. Inside a caller's unit the same failure is raised as
  // ErreurStockage instead, as a later test checks.
  EXPECT_EQ(stockage.CreerStockage(BaseStockage::Stockage, EnteteExemple()), 0);
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].titre, QStringLiteral("Velorand"));
  EXPECT_EQ(boites.questions()[0].texte,
            QStringLiteral("Impossible de stocker la feuille de soins : numéro de FSE supérieur à 999999999.\r\n"
                           "Vous devez créer une deuxième base de données Velorand."));
  EXPECT_EQ(boites.questions()[0].icone, Dialogues::Icone::Critique);
  EXPECT_EQ(nombre(QStringLiteral("SELECT count(*) FROM stockage_DES")), 1);
}

// A number reserved (committed at once, before the invoice is built) is
// given to no other header, on this workstation or another, whether the
// other takes its number in its unit or reserves it too; a reserved number
// never used is only a gap.
TEST_P(EssaiStockage, UnNumeroReserveNEstDonneQuASaFacture) {
  const qint32 reserve = stockage.ReserverNumero();
  ASSERT_GT(reserve, 0);
  // A second workstation on the same bases, with its own storage and its own dialogs, so that the
  // numbers compete through the database and not through shared memory.
  auto autre = b.autrePoste();
  DialoguesScriptees boitesAutre;
  Stockage stockageAutre(*autre, boitesAutre);
  const qint32 sienne = stockageAutre.CreerStockage(BaseStockage::Stockage, EnteteExemple());
  const qint32 reserveAutre = stockageAutre.ReserverNumero();
  // The three numbers must rise strictly in the order they were asked for: reserve, then sienne,
  // then reserveAutre. Equality anywhere would mean one number given twice.
  EXPECT_GT(sienne, reserve);
  EXPECT_GT(reserveAutre, sienne);
  {
    UniteDeTravail unite(*b, {QStringLiteral("facturation")});
    // Passing the reserved number makes CreerStockage use it instead of drawing a new one. It is
    // lower than numbers already given to the other workstation, and must still be accepted and
    // returned unchanged.
    EXPECT_EQ(stockage.CreerStockage(BaseStockage::Stockage, EnteteExemple(), reserve), reserve);
    unite.valider();
  }
  // reserveAutre is never used: the next number passes it.
  EXPECT_GT(stockage.CreerStockage(BaseStockage::Stockage, EnteteExemple()), reserveAutre);
  // Three headers exist: sienne, reserve and the last one created. reserveAutre has no row, which
  // is the gap a reservation may leave.
  EXPECT_EQ(nombre(QStringLiteral("SELECT count(*) FROM stockage_DES")), 3);
  EXPECT_EQ(nombre(QStringLiteral("SELECT count(*) FROM stockage_DES WHERE SDES_CODE = ?"), {reserve}), 1);
  EXPECT_EQ(nombre(QStringLiteral("SELECT count(*) FROM stockage_DES WHERE SDES_CODE = ?"), {reserveAutre}), 0);
  EXPECT_TRUE(boites.questions().empty());
  EXPECT_TRUE(boitesAutre.questions().empty());
}

TEST_P(EssaiStockage, LaReservationSArreteAuNumero999999999) {
  PlacerCompteur(*b, 999999999);
  const qint32 dernier = stockage.ReserverNumero();
  EXPECT_EQ(dernier, 999999999);
  EXPECT_EQ(stockage.ReserverNumero(), 0);
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_TRUE(boites.questions()[0].texte.startsWith(QStringLiteral("Impossible de stocker la feuille de soins : numéro")));
  // The counter is now exhausted, yet the header with the last reserved number is still stored:
  // the limit stops the giving of new numbers, not the use of one already held.
  EXPECT_EQ(stockage.CreerStockage(BaseStockage::Stockage, EnteteExemple(), dernier), dernier);
  EXPECT_EQ(nombre(QStringLiteral("SELECT count(*) FROM stockage_DES")), 1);
}

TEST_P(EssaiStockage, UnEchecDansLUniteDeLAppelantAnnuleToutesSesFactures) {
  PlacerCompteur(*b, 999999999);
  // Records that the exception came. Without it, a run in which nothing was raised would skip the
  // checks in the catch block unnoticed.
  bool leve = false;
  try {
    UniteDeTravail unite(*b, {QStringLiteral("facturation")});
    const qint32 code = stockage.CreerStockage(BaseStockage::Stockage, EnteteExemple());
    // The first invoice is complete at this point, header and groups. That is what makes the zero
    // counts at the end meaningful: the failure of the second invoice must undo the first as well.
    ASSERT_TRUE(stockage.Stocker(BaseStockage::Stockage, code, GroupesExemple(code)));
    stockage.CreerStockage(BaseStockage::Stockage, EnteteExemple());  // beyond the limit: raises
    unite.valider();
  } catch (const ErreurStockage& e) {
    leve = true;
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("Impossible de stocker")));
  }
  EXPECT_TRUE(leve);
  EXPECT_TRUE(boites.questions().empty());  // the caller shows it, once its unit is closed
  EXPECT_EQ(nombre(QStringLiteral("SELECT count(*) FROM stockage_DES")), 0);
  EXPECT_EQ(nombre(QStringLiteral("SELECT count(*) FROM stockage_FSE")), 0);
}

TEST_P(EssaiStockage, UnGroupeIllisibleNeLaisseAucunDesGroupesPrecedents) {
  const qint32 code = stockage.CreerStockage(BaseStockage::Stockage, EnteteExemple());
  std::vector<SSVbloc> groupes = GroupesExemple(code);
  // Index 3 is the fourth group, so three good ones come before it. They must not stay behind when
  // Stocker fails: with no caller's unit, it has to undo its own work, show the message and return
  // false.
  groupes[3].nbchamps = 40;  // more fields than it holds
  EXPECT_FALSE(stockage.Stocker(BaseStockage::Stockage, code, groupes));
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_TRUE(boites.questions()[0].texte.startsWith(QStringLiteral("Erreur dans la fonction Stocker : ")))
      << boites.questions()[0].texte.toStdString();
  EXPECT_EQ(nombre(QStringLiteral("SELECT count(*) FROM stockage_FSE")), 0);
}

TEST_P(EssaiStockage, StockerSansGroupeEtRecupererSansLigne) {
  // A default SSVbloc, of type 0, ends the list. Here it comes first, so the real group after it
  // is ignored, nothing is written and the call still succeeds.
  EXPECT_TRUE(stockage.Stocker(BaseStockage::Stockage, 5, {SSVbloc{}, GroupesExemple(5)[0]}));
  EXPECT_EQ(nombre(QStringLiteral("SELECT count(*) FROM stockage_FSE")), 0);
  // The vector starts with a group in it to show that reading replaces the old content. With no
  // row for number 5, the result is the closing group alone, and that is not an error.
  std::vector<SSVbloc> relus{GroupesExemple(5)[0]};
  EXPECT_TRUE(stockage.RecupererStockage(BaseStockage::Stockage, 5, relus));
  ASSERT_EQ(relus.size(), 1u);
  EXPECT_EQ(relus[0].typegroupe, 0);
}

// Groups go several to a statement: 75 of them (statements of 32, 32 and 11)
// come back in their order, each with its own bytes.
TEST_P(EssaiStockage, UneLongueSerieDeGroupesSeRelitDansSonOrdre) {
  const qint32 code = stockage.CreerStockage(BaseStockage::Stockage, EnteteExemple());
  std::vector<SSVbloc> groupes;
  // Types run from 1001 to 1075 and the first field holds the index, so two groups swapped or
  // repeated at the edge between two statements would show in the comparison.
  for (int i = 1; i <= 75; ++i) groupes.push_back(Groupe(1000 + i, {QByteArray::number(i), "x"}));
  // Reading back adds a closing group, so the expected list needs one too: 76 groups are compared,
  // for 75 rows in the table.
  groupes.push_back(SSVbloc{});
  ASSERT_TRUE(stockage.Stocker(BaseStockage::Stockage, code, groupes));
  std::vector<SSVbloc> relus;
  ASSERT_TRUE(stockage.RecupererStockage(BaseStockage::Stockage, code, relus));
  EXPECT_TRUE(MemesGroupes(relus, groupes));
  EXPECT_EQ(nombre(QStringLiteral("SELECT count(*) FROM stockage_FSE WHERE SFSE_CODE_STOCK = ?"), {code}), 75);
}

TEST_P(EssaiStockage, RecupererRendSigneesEtNonSigneesDansLOrdreDeStockage) {
  const qint32 code = stockage.CreerStockage(BaseStockage::Stockage, EnteteExemple());
  stockage.Stocker(BaseStockage::Stockage, code, {Groupe(1110, {"a"}), SSVbloc{}});
  // A signed row, marked by -1, is written directly between two calls of Stocker. Its text starts
  // with the group type on six digits, and each field ends with <#F>, so 000150 is read back as
  // type 150.
  b->executer(QStringLiteral("INSERT INTO stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) VALUES (?, -1, ?)"),
              {code, QStringLiteral("000150<#F>crl<#F>")});
  stockage.Stocker(BaseStockage::Stockage, code, {Groupe(1120, {"b"}), SSVbloc{}});
  std::vector<SSVbloc> relus;
  ASSERT_TRUE(stockage.RecupererStockage(BaseStockage::Stockage, code, relus));
  // Three rows and one closing group. The second Stocker adds to the rows already there, and the
  // closing groups given to the two calls are not read back as extra entries.
  ASSERT_EQ(relus.size(), 4u);
  EXPECT_EQ(relus[0].typegroupe, 1110);
  EXPECT_EQ(relus[1].typegroupe, 150);
  EXPECT_EQ(relus[2].typegroupe, 1120);
  EXPECT_EQ(relus[3].typegroupe, 0);
}

TEST_P(EssaiStockage, SuppressionsDUneFactureEtDeSesGroupes) {
  const qint32 code = stockage.CreerStockage(BaseStockage::Stockage, EnteteExemple());
  stockage.Stocker(BaseStockage::Stockage, code, GroupesExemple(code));
  b->executer(QStringLiteral("INSERT INTO stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) VALUES (?, -1, ?)"),
              {code, QStringLiteral("000150<#F>crl<#F>")});
  const QString groupes = QStringLiteral("SELECT count(*) FROM stockage_FSE WHERE SFSE_CODE_STOCK = ?");

  // There are seven rows: six unsigned and one signed. The false argument limits the deletion to
  // unsigned rows and the last one to a group type, so one row goes and six stay. Type 0, in the
  // next call, means every type.
  stockage.SupprimerBlocsStockage(BaseStockage::Stockage, code, false, 1610);
  EXPECT_EQ(nombre(groupes, {code}), 6);
  stockage.SupprimerBlocsStockage(BaseStockage::Stockage, code, false, 0);
  EXPECT_EQ(nombre(groupes, {code}), 1);  // the signed row stays

  // Deleting the invoice takes the header and all its group rows, including the signed one that
  // the previous calls spared.
  EXPECT_TRUE(stockage.SupprimerStockage(BaseStockage::Stockage, code));
  EXPECT_EQ(nombre(groupes, {code}), 0);
  EXPECT_EQ(nombre(QStringLiteral("SELECT count(*) FROM stockage_DES")), 0);
  // Deleting a number that has no invoice is a success, and it is logged like any other deletion,
  // hence the second line expected in the journal.
  EXPECT_TRUE(stockage.SupprimerStockage(BaseStockage::Stockage, 4242));
  EXPECT_EQ(journal, (QStringList{QStringLiteral("Suppression stockage stockage identifiant : %1").arg(code),
                                  QStringLiteral("Suppression stockage stockage identifiant : 4242")}));
}

TEST_P(EssaiStockage, LaCopieReprendLEnteteEtLesGroupesDemandes) {
  const qint32 code = stockage.CreerStockage(BaseStockage::Stockage, EnteteExemple());
  stockage.Stocker(BaseStockage::Stockage, code, GroupesExemple(code));
  b->executer(QStringLiteral("INSERT INTO stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) VALUES (?, -1, ?)"),
              {code, QStringLiteral("000150<#F>crl<#F>")});
  // Gives the source values that the copy must treat differently: SDES_REGROUP_LOT is carried
  // over, SDES_ABSENCEORDO becomes NULL and SDES_ATRAITERMAN no longer reads as -1.
  b->executer(QStringLiteral("UPDATE stockage_DES SET SDES_ABSENCEORDO = 'AP', SDES_ATRAITERMAN = -1, "
                             "SDES_REGROUP_LOT = 'CRL' WHERE SDES_CODE = ?"),
              {code});
  const QString groupes = QStringLiteral("SELECT count(*) FROM stockage_FSE WHERE SFSE_CODE_STOCK = ?");
  struct Cas {
    bool nonSignes, signes;
    qint64 lignes;
  };
  // The expected counts follow from the source's six unsigned rows and one signed row: 6 + 1 = 7
  // for both kinds, then 6, 1 and 0. Asking for no groups still creates a header.
  for (const Cas& c : {Cas{true, true, 7}, Cas{true, false, 6}, Cas{false, true, 1}, Cas{false, false, 0}}) {
    const qint32 copie = stockage.DupliquerStockage(code, c.nonSignes, c.signes);
    ASSERT_GT(copie, code);
    EXPECT_EQ(nombre(groupes, {copie}), c.lignes) << c.nonSignes << c.signes;
    const QSqlRecord r = LireEntete(*b, QStringLiteral("stockage_DES"), copie);
    EXPECT_EQ(r.value(QStringLiteral("SDES_NOMPATIENT")).toString().trimmed(), QStringLiteral("DUPONT"));
    EXPECT_EQ(r.value(QStringLiteral("SDES_REGROUP_LOT")).toString(), QStringLiteral("CRL"));
    // The example header does carry a value here, "A01" in the first test, so NULL means that the
    // copy drops it on purpose.
    EXPECT_TRUE(r.value(QStringLiteral("SDES_TRIBORDEREAU")).isNull());
    EXPECT_TRUE(r.value(QStringLiteral("SDES_NAISSBENEF")).isNull());
    EXPECT_TRUE(r.value(QStringLiteral("SDES_ABSENCEORDO")).isNull());
    EXPECT_EQ(r.value(QStringLiteral("SDES_ATRAITERMAN")).toInt(), 0);
  }
  std::vector<SSVbloc> source, copie;
  stockage.RecupererStockage(BaseStockage::Stockage, code, source);
  // code + 1 is the copy made in the first pass of the loop, the one with both kinds of groups.
  // This holds as long as nothing else takes a number between the creation and that copy.
  stockage.RecupererStockage(BaseStockage::Stockage, code + 1, copie);
  EXPECT_TRUE(MemesGroupes(source, copie));

  EXPECT_EQ(stockage.DupliquerStockage(4242, true, true), 0);
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].texte,
            QStringLiteral("ERREUR GRAVE dans la fonction DupliquerStockage : stockage no 4242 non trouvé"));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, EssaiStockage, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);

TEST(EtatsFacture, LEtatSeLitDesDrapeaux) {
  struct Cas {
    DrapeauxFacture d;
    EtatFacture attendu;
  };
  // The flags are given by position, so this order must stay the same as that of the fields of
  // DrapeauxFacture; with seven bools the compiler would not notice a swap.
  auto d = [](bool annulee, bool signee, bool transmise, bool arl, bool acceptee, bool atraiter, bool traitee) {
    return DrapeauxFacture{annulee, signee, transmise, arl, acceptee, atraiter, traitee};
  };
  // The rows also fix which flag wins. Manual treatment comes before cancellation and refusal, and
  // traitee before atraiter. Once arl is set, acceptee alone separates Acceptee from Refusee, even
  // for an unsigned invoice. A cancelled invoice with no other flag is Autre.
  const Cas cas[] = {
      {d(false, false, false, false, false, false, false), EtatFacture::NonSignee},
      {d(false, true, false, false, false, false, false), EtatFacture::Signee},
      {d(false, true, true, false, false, false, false), EtatFacture::Transmise},
      {d(false, true, true, true, true, false, false), EtatFacture::Acceptee},
      {d(false, true, true, true, false, false, false), EtatFacture::Refusee},
      {d(false, false, true, true, false, false, false), EtatFacture::Refusee},  // an RSP reject
      {d(true, true, true, true, false, true, false), EtatFacture::ATraiterMain},
      {d(true, true, true, true, false, true, true), EtatFacture::TraiteeMain},
      {d(true, true, true, true, false, false, true), EtatFacture::TraiteeMain},
      {d(true, false, false, false, false, false, false), EtatFacture::Autre},  // cancelled
  };
  for (const Cas& c : cas) EXPECT_EQ(EtatDe(c.d), c.attendu) << int(c.attendu);
}

// Each width as cutting then padding gives it, a null text included (a
// null is bound as Null, a padded text is not).
TEST(LargeurFixe, CouperPuisCompleter) {
  // Widths count QChars, not bytes: "É€ x " has 5, so width 4 drops only the last space and width
  // 12 adds 7.
  const QString textes[] = {QString(), QStringLiteral(""), QStringLiteral("A"), QStringLiteral("ABC"),
                            QStringLiteral("ABCD"), QStringLiteral("É€ x "), QStringLiteral("  ")};
  for (const QString& t : textes)
    for (const int largeur : {0, 1, 2, 3, 4, 12}) {
      // Cutting must come first, because leftJustified does not shorten by default: "ABCD" at
      // width 2 would stay four characters long.
      const QString attendu = t.left(largeur).leftJustified(largeur, u' ');
      const QString obtenu = SurLargeur(t, largeur);
      EXPECT_EQ(obtenu, attendu) << t.toStdString() << " " << largeur;
      // Checked apart because a null QString and an empty one compare equal, so the test above
      // cannot tell them apart. The difference can show only at width 0.
      EXPECT_EQ(obtenu.isNull(), attendu.isNull()) << t.toStdString() << " " << largeur;
      EXPECT_EQ(obtenu.size(), largeur) << t.toStdString() << " " << largeur;
    }
}

}  // namespace

// A unit storing two invoices, its process killed before its commit, leaves
// nothing; killed after it, both invoices whole.
TEST(StockagePlantage, TueAvantOuApresLeCommit) {
  for (const char* moment : {"avant", "apres"}) {
    SCOPED_TRACE(moment);
    BasesDeTest b(Moteur::SQLite);
    const ParametresBases p = b.parametres();
    // Closed here so that the writer process works on the files alone; the parameters are copied
    // out beforehand to give it their paths.
    b.fermer();
    const QString marque = QString::fromStdString(b.espace().path("marque"));
    QProcess ecrivain;
    ecrivain.start(QString::fromStdString(velorand::testing::dossierBin() + "/velorand_invoice_ecrivain"),
                   {p.chemins.facturation, p.chemins.patient, QLatin1String(moment), marque});
    ASSERT_TRUE(ecrivain.waitForStarted(10000));
    QElapsedTimer t;
    // The wait ends when the marker file appears, after 30 seconds, or when the writer stops by
    // itself. The assertion after it accepts only the first case and otherwise prints the writer's
    // error output.
    t.start();
    while (!QFileInfo::exists(marque) && t.elapsed() < 30000 && ecrivain.state() == QProcess::Running) QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(marque)) << ecrivain.readAllStandardError().toStdString();
    ecrivain.kill();
    // The bases are reopened only once the process is really gone, so that its file handles and
    // locks no longer stand in the way.
    ASSERT_TRUE(ecrivain.waitForFinished(10000));
    b.rouvrir();
    // Going through string_view compares the text; == on two char pointers would compare
    // addresses.
    const bool apres = std::string_view(moment) == "apres";
    EXPECT_EQ(compter(*b, QStringLiteral("SELECT count(*) FROM stockage_DES")), apres ? 2 : 0);
    // Two invoices of six group rows each make 12. Any count between 0 and 12 would mean a unit
    // stored in part.
    EXPECT_EQ(compter(*b, QStringLiteral("SELECT count(*) FROM stockage_FSE")), apres ? 12 : 0);
  }
}
