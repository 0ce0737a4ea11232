// Lot building through the service library and the SSV stand-in on SQLite:
// lots cut by key and by size, their numbers, rows, stored output and
// invoice flags; a cancelled PIN; no reader; the SIRET code; an invoice dated
// after today; and the pure rules (cutting, numbers, lot states).
#include "lots_test.h"

#include "common/profil.h"
#include "transmission/etats_lot.h"

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::transmission::test;

namespace {

// Shared readers of the lot tables and the check that a failed preparation left nothing behind.
// The tests run a real preparation and then compare what the database holds, so a wrong result
// struct and a wrong row are caught separately.
class Lots : public AvecFacturesSignees {
 protected:
  // The example emitter's lot counter.
  static QString Compteur(const char* colonne) {
    // The column name goes in with arg() because SQL binds values, not identifiers. Callers pass
    // literals only, "nolot" or "nolotdre".
    return QStringLiteral("SELECT %1 FROM numlot WHERE emetteur = '999000114'").arg(QLatin1String(colonne));
  }
  // One list per lot, read by position in the tests: 0 code, 1 state, 2 invoice count, 3 invoice
  // type, 4 FSE number, 5 DRE letters, 6 and 7 emitter, 8 file group. Ordering by ENV_CODE lets a
  // row's place stand for the order in which the lots were built. A column inserted in the middle
  // of the SELECT shifts every index used further down.
  QList<QVariantList> LignesLots() {
    QList<QVariantList> lignes;
    QSqlQuery q = ctx_->bases->executer(QStringLiteral(
        "SELECT ENV_CODE, ENV_ETAT, ENV_NBRE_FSE, ENV_TYPE_FACTURE, ENV_ARL_NO_LOT, ENV_ARL_NO_LOT_DRE, "
        "ENV_NO_EMETTEUR, ENV_ARL_EMETTEUR, ENV_REGROUP_FIC, ENV_TYPE_FLUX, NB_TRANS, ENV_DRE_ADRESSE, "
        "ENV_DRE_DOMAINE, ENV_DESTINATAIRE FROM ENVOI_LOT ORDER BY ENV_CODE"));
    while (q.next()) {
      QVariantList l;
      // The 14 must follow the SELECT list: a column added there is not read until this bound
      // grows, and a bound too large appends invalid values.
      for (int i = 0; i < 14; ++i) l << q.value(i);
      lignes << l;
    }
    return lignes;
  }
  // Sorted by invoice code, so the result compares directly with lists of ascending codes; an
  // unknown lot gives an empty list.
  QList<qint32> FacturesDuLot(qint32 lot) {
    QList<qint32> codes;
    QSqlQuery q = ctx_->bases->executer(
        QStringLiteral("SELECT SDES_CODE FROM stockage_DES WHERE SDES_NO_LOT = ? ORDER BY SDES_CODE"), {lot});
    while (q.next()) codes << q.value(0).toInt();
    return codes;
  }
  // Expects that no lot was ever kept in this test's database, since the counts cover whole
  // tables. It does not fit a test where an earlier lot succeeds.
  void AucunLot(const QList<qint32>& factures) {
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ENVOI_LOT")), 0);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ENVOI_LOT_BLOC")), 0);
    // Only the row new emitters start from, untouched.
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM numlot")), 1);
    // The starting row has no emitter, hence IS NULL: a comparison with = would match no row. A
    // nolot still at 0 shows that the failed lot used up no number.
    EXPECT_EQ(Nombre(QStringLiteral("SELECT nolot FROM numlot WHERE emetteur IS NULL")), 0);
    // An invoice must come back free on all three marks: no lot number, not held by a running
    // preparation, not flagged as requested. One left set would tell that the rollback was
    // partial.
    for (qint32 c : factures) {
      const QSqlRecord r = Entete(c);
      EXPECT_EQ(r.value(QStringLiteral("SDES_NO_LOT")).toInt(), 0) << c;
      EXPECT_EQ(r.value(QStringLiteral("SDES_TRANS_EN_COURS")).toInt(), 0) << c;
      EXPECT_EQ(r.value(QStringLiteral("SDES_TRANS_DEMANDEE")).toInt(), 0) << c;
    }
  }
};

// One preparation crossing every cutting reason at once: a different key, a lot that is full, and
// a DRE beside its FSE. Two more invoices must stay out, one signed but not selected, the other
// selected but not signed.
TEST_F(Lots, PlusieursClesEtPlusDeFacturesQueLeMaximumDonnentLesLotsAttendus) {
  const QList<qint32> a = Signees(7);
  const QList<qint32> b = Signees(2);
  // The former lot number is what sets these two apart from the first seven; without it they would
  // fill up the last lot of the first key.
  for (qint32 c : b) ctx_->bases->executer(QStringLiteral("UPDATE stockage_DES SET SDES_ANCIEN_NO_LOT = 41 WHERE SDES_CODE = ?"), {c});
  // Here one call stores two rows: the returned code is the FSE's, and the DRE takes the code just
  // after it.
  const qint32 paire = Signee(QStringLiteral("3"));  // an FSE and its DRE
  const qint32 dre = paire + 1;
  const qint32 nonMarquee = Signee();
  const qint32 nonSignee = stockage_->CreerStockage(invoice::BaseStockage::Stockage, invoice::test::EnteteExemple());
  // Both counters are placed just before a wrap. FSE numbers then run 998, 999, 1, 2, 3 and the
  // DRE letters carry from AZZ to BAA. The emitter has no row of its own yet, so it is the
  // starting row that passes these values on.
  ctx_->bases->executer(QStringLiteral("UPDATE numlot SET nolot = 998, nolotdre = 'AZZ'"));

  const QList<qint32> marquees = a + b + QList<qint32>{paire, dre, nonSignee};
  // At most 3 invoices per lot. The unsigned invoice is in the selection on purpose: it must be
  // passed over without a message and without making the result fail.
  const ResultatPreparation r = EnvoyerFSESelection(*ctx_, marquees, Options(3));
  ASSERT_TRUE(r.ok) << Titres().join(u'\n').toStdString();
  EXPECT_EQ(demandesPIN_, 1);
  EXPECT_TRUE(boites_.questions().empty()) << Titres().join(u'\n').toStdString();

  // Key of a (and the pair's FSE): 8 invoices in lots of 3, 3, 2; key of b: 2; the DRE: 1.
  const QList<QVariantList> lots = LignesLots();
  ASSERT_EQ(lots.size(), 5);
  ASSERT_EQ(r.lots.size(), 5);
  // The pair's FSE has the same key as the first seven, so it joins them as the eighth. Sorting
  // gives the ascending code order in which the cut is made: positions 0 to 2, 3 to 5, then 6 and
  // 7.
  QList<qint32> fse = a;
  fse.insert(7, paire);
  std::sort(fse.begin(), fse.end());
  const QList<QList<qint32>> attendus{fse.mid(0, 3), fse.mid(3, 3), fse.mid(6, 2), b, {dre}};
  // The DRE's criterion begins with "D", before "F": its lot is built first.
  const QList<int> ordre{1, 2, 3, 4, 0};
  const QList<int> numeros{999, 1, 2, 3};
  for (int i = 0; i < 5; ++i) {
    // Expected lot i sits at row ordre[i]: the four FSE lots at rows 1 to 4, the DRE lot, last in
    // the expected list, at row 0.
    const QVariantList& l = lots[ordre[i]];
    EXPECT_EQ(FacturesDuLot(l[0].toInt()), attendus[i]) << i;
    EXPECT_EQ(l[1].toInt(), 1) << i;
    EXPECT_EQ(l[2].toInt(), attendus[i].size()) << i;
    EXPECT_EQ(l[6].toString(), QStringLiteral("999000114"));
    // The emitter number is padded with zeros on the left to 14 characters: five zeros before the
    // nine digits.
    EXPECT_EQ(l[7].toString(), QStringLiteral("00000999000114"));
    EXPECT_EQ(l[10].toInt(), 0);
    EXPECT_EQ(l[9].toString(), QStringLiteral("D"));
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ENVOI_LOT_BLOC WHERE ELB_ENV_CODE = ?"), {l[0]}), 1) << i;
    // The two kinds number themselves in different columns: an FSE lot has type 1 and a number but
    // no letters, a DRE lot has type 2, letters and a number of 0.
    if (i < 4) {
      EXPECT_EQ(l[3].toInt(), 1);
      EXPECT_EQ(l[4].toInt(), numeros[i]) << i;
      EXPECT_EQ(l[5].toString(), QString());
      EXPECT_TRUE(l[8].toString().startsWith(QStringLiteral("F999000114"))) << l[8].toString().toStdString();
    } else {
      EXPECT_EQ(l[3].toInt(), 2);
      EXPECT_EQ(l[4].toInt(), 0);
      EXPECT_EQ(l[5].toString(), QStringLiteral("BAA"));
      EXPECT_TRUE(l[8].toString().startsWith(QStringLiteral("D999000114"))) << l[8].toString().toStdString();
      // The routing fields are checked on the DRE lot, which carries its own recipient address,
      // domain and host.
      EXPECT_EQ(l[11].toString(), QStringLiteral("ROUTAGE"));
      EXPECT_EQ(l[12].toString(), QStringLiteral("mutuelle.fr"));
      EXPECT_EQ(l[13].toString(), QStringLiteral("hote.mutuelle.fr"));
    }
  }
  // Four FSE lots moved the counter from 998 to 3; the DRE lot took nothing from it and advanced
  // only its letters.
  EXPECT_EQ(Nombre(Compteur("nolot")), 3);
  QSqlQuery n = ctx_->bases->executer(Compteur("nolotdre"));
  ASSERT_TRUE(n.next());
  EXPECT_EQ(n.value(0).toString(), QStringLiteral("BAA"));

  // The stored output is the lot group the library gave, its invoices inside.
  QSqlQuery s = ctx_->bases->executer(QStringLiteral("SELECT ELB_ORDRE, ELB_SSVBLOC FROM ENVOI_LOT_BLOC WHERE ELB_ENV_CODE = ?"),
                                      {lots[1][0]});
  // Row 1 is the first FSE lot, the one with three invoices, which is why the group below must
  // read "FSE" and "3".
  ASSERT_TRUE(s.next());
  EXPECT_EQ(s.value(0).toInt(), 0);
  const SSVbloc groupe = DecoupeBufferSSV(versAnsi(s.value(1).toString()));
  EXPECT_EQ(groupe.typegroupe, 10);
  // Must stop the test when it fails, because the next lines index the fields directly.
  ASSERT_GE(groupe.nbchamps, 3);
  EXPECT_EQ(groupe.champ[1], QByteArray("FSE"));
  EXPECT_EQ(groupe.champ[2], QByteArray("3"));

  // Eleven invoices in all: eight of the first key, two of the second and the DRE. After success
  // the working mark is cleared while the lot number and the request mark stay.
  for (qint32 c : fse + b + QList<qint32>{dre}) {
    const QSqlRecord e = Entete(c);
    EXPECT_NE(e.value(QStringLiteral("SDES_NO_LOT")).toInt(), 0) << c;
    EXPECT_EQ(e.value(QStringLiteral("SDES_TRANS_EN_COURS")).toInt(), 0) << c;
    EXPECT_NE(e.value(QStringLiteral("SDES_TRANS_DEMANDEE")).toInt(), 0) << c;
    const QDateTime demande = data::BasesDonnees::lireDateHeure(e.value(QStringLiteral("SDES_DATE_DEMANDE")));
    EXPECT_TRUE(demande.isValid()) << e.value(QStringLiteral("SDES_DATE_DEMANDE")).toString().toStdString();
    // The request time comes from the clock during the run, so two minutes of difference either
    // way are accepted.
    EXPECT_LE(std::abs(demande.secsTo(QDateTime::currentDateTime())), 120);
  }
  for (qint32 c : {nonMarquee, nonSignee}) {
    EXPECT_EQ(Entete(c).value(QStringLiteral("SDES_NO_LOT")).toInt(), 0) << c;
    EXPECT_EQ(Entete(c).value(QStringLiteral("SDES_TRANS_EN_COURS")).toInt(), 0) << c;
  }

  // Prepared again: nothing left to build, no PIN asked.
  const ResultatPreparation encore = EnvoyerFSESelection(*ctx_, marquees, Options(3));
  // Having nothing to prepare counts as success with an empty list, not as an error. The PIN
  // counter adds up over the whole test, so a value still at 1 means the second call asked for
  // none.
  EXPECT_TRUE(encore.ok);
  EXPECT_TRUE(encore.lots.isEmpty());
  EXPECT_EQ(demandesPIN_, 1);
}

// The lot carries the practitioner's message as the mail account window
// reads it: a 50-character read, trimmed, then its first 37 characters.
TEST_F(Lots, LeMessageDuLotEstCeluiQueMontreLaFenetreDuCompte) {
  // Set by hand: a word, blanks past the 50 characters, another word.
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "msg_999000114",
              QStringLiteral("CABINET") + QString(50, u' ') + QStringLiteral("FIN"));
  // The word takes 7 characters and the blanks 50, so a read of 50 ends inside the blanks: "FIN"
  // is never reached and trimming leaves the word alone.
  ASSERT_EQ(IdentificationLogicielEmetteur(ctx_->fichierinilocal, QStringLiteral("999000114"), false),
            QStringLiteral("CABINET"));
  // No message was written for this other emitter, and the text returned begins with the program's
  // name instead.
  EXPECT_TRUE(IdentificationLogicielEmetteur(ctx_->fichierinilocal, QStringLiteral("999000115"), true)
                  .startsWith(QStringLiteral("VELORAND ")));
  const QList<qint32> factures = Signees(1);
  ASSERT_TRUE(EnvoyerFSESelection(*ctx_, factures, Options(3)).ok) << Titres().join(u'\n').toStdString();
  QSqlQuery s = ctx_->bases->executer(QStringLiteral("SELECT ELB_SSVBLOC FROM ENVOI_LOT_BLOC"));
  ASSERT_TRUE(s.next());
  const SSVbloc groupe = DecoupeBufferSSV(versAnsi(s.value(0).toString()));
  ASSERT_GE(groupe.nbchamps, 1);
  const QByteArray emballe = groupe.champ[0];
  ASSERT_TRUE(emballe.startsWith("LOTDEMO:"));
  const QByteArray entree = QByteArray::fromBase64(emballe.mid(8, emballe.size() - 9));
  EXPECT_TRUE(entree.contains("CABINET"));
  // The word followed by a blank would mean that the raw setting reached the lot without being
  // trimmed.
  EXPECT_FALSE(entree.contains("CABINET "));
}

// The empty optional plays a user who cancels the PIN box. The box must appear exactly once,
// without a second try, and the whole preparation is given up.
TEST_F(Lots, UnCodePorteurAnnuleNeConstruitRien) {
  const QList<qint32> factures = Signees(3);
  const ResultatPreparation r = EnvoyerFSESelection(*ctx_, factures, Options(20, std::nullopt));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(demandesPIN_, 1);
  AucunLot(factures);
}

// The PIN answer is again a cancel, so success together with a count of 0 proves that the box was
// never opened. The card is a copy of the demo one with keypad entry switched on.
TEST_F(Lots, SansLecteurLesLotsSontConstruitsSansDemanderLeCode) {
  const std::string carte = Variante("cps-medecin", "cps-clavier.carte", {{"code_porteur = 1234", "code_porteur = 1234\nsaisie_clavier = 1"}});
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", carte}), 0);
  ctx_->cartes.sanslecteur = true;
  const QList<qint32> factures = Signees(2);
  const ResultatPreparation r = EnvoyerFSESelection(*ctx_, factures, Options(20, std::nullopt));
  EXPECT_TRUE(r.ok) << Titres().join(u'\n').toStdString();
  EXPECT_EQ(demandesPIN_, 0);
  EXPECT_EQ(r.lots.size(), 1);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_DES WHERE SDES_NO_LOT <> 0")), 2);
}

// The formatting call is forced to return 9007, so the failure comes after the preparation has
// started. Exactly one message is shown, and the checks at the end require that lot row, stored
// output, counter and flags are all as before.
TEST_F(Lots, LeCodeSIRETRefuseDitSonMessageEtLeLotEstAnnule) {
  const QList<qint32> factures = Signees(2);
  ASSERT_EQ(orvosv_test::LecteurDemo({"forcer", "SSV_FormaterLot", "9007"}), 0);
  const ResultatPreparation r = EnvoyerFSESelection(*ctx_, factures, Options(20));
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_EQ(boites_.questions()[0].titre, QStringLiteral("Velorand"));
  EXPECT_EQ(boites_.questions()[0].texte, TexteSIRETErrone());
  EXPECT_TRUE(boites_.questions()[0].texte.startsWith(
      QStringLiteral("Le numéro SIRET défini dans vos options de transmission est erroné.\r\n")));
  EXPECT_EQ(boites_.questions()[0].icone, Dialogues::Icone::Exclamation);
  AucunLot(factures);
}

// With two invoices per lot, the two valid ones fill the first lot and the future one is alone in
// the second. The refusal therefore shows that lots are kept or dropped one by one, while the
// overall result is still a failure.
TEST_F(Lots, UneFactureDateeApresAujourdhuiEstRefuseeSonLotAnnule) {
  const QList<qint32> avant = Signees(2);
  const qint32 future = Signee(QStringLiteral("1"), QDate(2026, 4, 21));
  OptionsPreparation o = Options(2);
  const ResultatPreparation r = EnvoyerFSESelection(*ctx_, avant + QList<qint32>{future}, o);
  EXPECT_FALSE(r.ok);
  // The first lot (the two invoices of the day) stays; the one with the future invoice is absent.
  EXPECT_EQ(r.lots.size(), 1);
  // value(0) gives 0 on an empty list instead of asserting, so a failed size check above does not
  // end the program here.
  EXPECT_EQ(FacturesDuLot(r.lots.value(0)), avant);
  EXPECT_EQ(Entete(future).value(QStringLiteral("SDES_NO_LOT")).toInt(), 0);
  EXPECT_EQ(Entete(future).value(QStringLiteral("SDES_TRANS_EN_COURS")).toInt(), 0);
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_TRUE(boites_.questions()[0].texte.startsWith(QStringLiteral("La facture N° %1 est datée du 21/04/2026").arg(future)))
      << boites_.questions()[0].texte.toStdString();
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ENVOI_LOT")), 1);
  // The counter stands at 1, for the lot that was kept: the refused lot left no gap in the
  // numbering.
  EXPECT_EQ(Nombre(Compteur("nolot")), 1);
}

// The value -1 marks invoices held by a preparation. Clearing that mark at the end must be limited
// to the invoices of this call; a reset over the whole table would release those of the other
// workstation.
TEST_F(Lots, LaPreparationNeToucheQueLesFacturesDeCettefenetre) {
  const QList<qint32> miennes = Signees(2);
  const QList<qint32> autres = Signees(2);
  // Another workstation is preparing its own invoices.
  for (qint32 c : autres)
    ctx_->bases->executer(QStringLiteral("UPDATE stockage_DES SET SDES_TRANS_EN_COURS = -1 WHERE SDES_CODE = ?"), {c});
  const ResultatPreparation r = EnvoyerFSESelection(*ctx_, miennes, Options(20));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.factures, miennes);
  for (qint32 c : autres) {
    EXPECT_EQ(Entete(c).value(QStringLiteral("SDES_TRANS_EN_COURS")).toInt(), -1) << c;
    EXPECT_EQ(Entete(c).value(QStringLiteral("SDES_NO_LOT")).toInt(), 0) << c;
  }
}

// Two invoices per lot: the first pair makes lot one, and the taken invoice falls in lot two. The
// trigger fires only once two lot rows exist, so lot one passes untouched. The invoice code is
// written into the trigger text because SQLite accepts no bound parameters there.
TEST_F(Lots, UneFacturePriseEntreTempsParUnAutrePosteAnnuleSonLotEtEstNommee) {
  const QList<qint32> premier = Signees(2);
  const QList<qint32> second = Signees(3);
  // Another workstation's lot takes the second lot's middle invoice while this
  // lot's rows are written (after its re-read).
  ctx_->bases->executer(QStringLiteral("CREATE TRIGGER prise_entre_temps AFTER INSERT ON ENVOI_LOT_BLOC WHEN "
                                       "(SELECT count(*) FROM ENVOI_LOT) = 2 BEGIN UPDATE stockage_DES SET "
                                       "SDES_NO_LOT = 9999 WHERE SDES_CODE = %1; END")
                            .arg(second[1]));
  const ResultatPreparation r = EnvoyerFSESelection(*ctx_, premier + second, Options(2));
  EXPECT_FALSE(r.ok);
  // On failure the result still lists the invoices of the lots already kept, so the caller can go
  // on with those.
  EXPECT_EQ(r.factures, premier);
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_EQ(boites_.questions()[0].texte,
            QStringLiteral("La facture N° %1 vient d'être mise dans un lot par un autre poste : ce lot n'a pas été "
                           "préparé. Recommencez la préparation.")
                .arg(second[1]));
  // The second lot rolled back whole: its row, its output, its invoices' flags.
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ENVOI_LOT")), 1);
  // The fifth invoice would have made a third lot; a count of one shows that it was not kept
  // either.
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ENVOI_LOT_BLOC")), 1);
  for (qint32 c : second) {
    // This includes the taken invoice: the trigger's 9999 was written within the same transaction
    // and goes away with the rollback.
    EXPECT_EQ(Entete(c).value(QStringLiteral("SDES_NO_LOT")).toInt(), 0) << c;
    EXPECT_EQ(Entete(c).value(QStringLiteral("SDES_TRANS_DEMANDEE")).toInt(), 0) << c;
  }
}

// The expected order shows how the sort ranks its criteria: key without regard to case, then the
// third field, then the DRE flag, then the code. "DA" comes first; codes 1, 2, 5 and 6 share
// everything and are cut in pairs; 7 differs by its flag; 3, with 7 in the third field, comes
// last.
TEST(DecoupageLots, ParCleParNatureEtParTaille) {
  std::vector<FactureALot> f{{5, QStringLiteral("fa"), 0, false}, {1, QStringLiteral("FA"), 0, false},
                             {2, QStringLiteral("FA"), 0, false}, {3, QStringLiteral("FA"), 7, false},
                             {4, QStringLiteral("DA"), 0, true},  {6, QStringLiteral("FA"), 0, false},
                             {7, QStringLiteral("FA"), 0, true}};
  const auto lots = DecouperLots(f, 2);
  std::vector<std::vector<qint32>> codes;
  for (const auto& lot : lots) {
    codes.emplace_back();
    // The lots hold positions in f, not invoice codes, so they are translated after the call and
    // only against that same vector.
    for (int i : lot) codes.back().push_back(f[static_cast<size_t>(i)].code);
  }
  const std::vector<std::vector<qint32>> attendu{{4}, {1, 2}, {5, 6}, {7}, {3}};
  EXPECT_EQ(codes, attendu);
  std::vector<FactureALot> vide;
  EXPECT_TRUE(DecouperLots(vide, 20).empty());
  std::vector<FactureALot> un{{1, QStringLiteral("X"), 0, false}, {2, QStringLiteral("X"), 0, false}};
  EXPECT_EQ(DecouperLots(un, 0).size(), 2u);  // below 1 counts as 1
}

// Runs a real preparation for each stored value and compares it with the pure function, so that
// the SQL statement and the C++ rule cannot drift apart: 0, -5, 1200 and 999 all give 1, and 41
// gives 42.
TEST_F(Lots, LeNumeroDeLotFSEPrisDansLaBaseSuitLaMemeRegle) {
  // The stored number advanced by the lot's own statement, whatever it holds.
  const std::vector<int> stockes{0, -5, 1200, 999, 41};
  for (const int avant : stockes) {
    ctx_->bases->executer(QStringLiteral("DELETE FROM ENVOI_LOT_BLOC"));
    ctx_->bases->executer(QStringLiteral("DELETE FROM ENVOI_LOT"));
    ctx_->bases->executer(QStringLiteral("UPDATE numlot SET nolot = ?"), {avant});  // every row, the emitter's once made
    // A new invoice on each turn, since the one before already belongs to a lot and would leave
    // nothing to build.
    const qint32 f = Signee();
    ASSERT_TRUE(EnvoyerFSESelection(*ctx_, {f}, Options(20)).ok) << Titres().join(u'\n').toStdString();
    const int attendu = NumeroLotFSESuivant(avant);
    const QList<QVariantList> lots = LignesLots();
    ASSERT_EQ(lots.size(), 1) << avant;
    EXPECT_EQ(lots[0][4].toInt(), attendu) << avant;
    EXPECT_EQ(Nombre(Compteur("nolot")), attendu) << avant;
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM numlot")), 2);  // the emitter's and the starting row
  }
}

TEST(NumerosLots, FSEDe1A999EtLettresDREDepuisAAA) {
  // Numbers stay within 1 to 999: 999 wraps to 1, and a stored value outside the range, negative
  // or too large, starts again at 1 too.
  const std::vector<std::pair<int, int>> fse{{0, 1}, {1, 2}, {998, 999}, {999, 1}, {-5, 1}, {1200, 1}};
  for (const auto& [avant, apres] : fse) EXPECT_EQ(NumeroLotFSESuivant(avant), apres) << avant;
  // The letters count like digits with a carry to the left: AAZ gives ABA, AZZ gives BAA, and ZZZ
  // returns to AAA. Anything other than three capitals, such as an empty, short or lower-case
  // text, restarts at AAA.
  const std::vector<std::pair<const char*, const char*>> dre{
      {"", "AAA"}, {"AAA", "AAB"}, {"AAZ", "ABA"}, {"AZZ", "BAA"}, {"ZZZ", "AAA"}, {"aab", "AAA"}, {"AB", "AAA"}};
  for (const auto& [avant, apres] : dre)
    EXPECT_EQ(LettresLotDRESuivantes(QString::fromLatin1(avant)), QString::fromLatin1(apres)) << avant;
}

TEST(EtatsLot, LesPassagesPermisEtRefuses) {
  using E = EtatDuLot;
  // One attempted passage: who acts, from which state, to which state. An empty starting state
  // means that the lot does not exist yet.
  struct Cas {
    Acteur acteur;
    std::optional<E> de;
    E vers;
    bool permis;
  };
  // A passage depends on the actor as well as on the two states. A deferred lot, for instance,
  // cannot be packed directly: the mailbox command must first set it back to AEnvoyer, and packing
  // then accepts it.
  const std::vector<Cas> cas{
      {Acteur::Construction, std::nullopt, E::AEnvoyer, true},
      {Acteur::Construction, E::AEnvoyer, E::AEnvoyer, false},
      {Acteur::Construction, std::nullopt, E::Empaquete, false},
      {Acteur::Empaquetage, E::AEnvoyer, E::Empaquete, true},
      {Acteur::Empaquetage, E::AEnvoyerAncien, E::Empaquete, true},
      {Acteur::Empaquetage, E::Differe, E::Empaquete, false},
      {Acteur::Envoi, E::Empaquete, E::Envoye, true},
      {Acteur::Envoi, E::AEnvoyer, E::Envoye, false},
      {Acteur::TraitementARL, E::Envoye, E::Acquitte, true},
      {Acteur::TraitementARL, E::AEnvoyer, E::Acquitte, false},
      {Acteur::SansARL, E::Envoye, E::AEnvoyer, true},
      {Acteur::SansARL, E::Envoye, E::ATraiterMain, true},
      {Acteur::SansARL, E::Acquitte, E::AEnvoyer, false},
      {Acteur::CommandeBoite, E::AEnvoyer, E::Differe, true},
      {Acteur::CommandeBoite, E::Differe, E::AEnvoyer, true},
      {Acteur::CommandeBoite, E::ATraiterMain, E::TraiteMain, true},
      {Acteur::CommandeBoite, E::Envoye, E::TraiteMain, false},
      {Acteur::SequenceCachee, E::TraiteMain, E::AEnvoyer, true},
      {Acteur::SequenceCachee, E::Envoye, E::Empaquete, false},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(PassageLotPermis(c.acteur, c.de, c.vers), c.permis)
        << int(c.acteur) << " " << (c.de ? int(*c.de) : -1) << " -> " << int(c.vers);
  // A null column and a number outside the known states both give no state, so callers must test
  // the optional before using it.
  EXPECT_EQ(EtatLotDe(QVariant()), std::nullopt);
  EXPECT_EQ(EtatLotDe(8), std::nullopt);
  EXPECT_EQ(EtatLotDe(4), E::Acquitte);
}

}  // namespace
