// test-servers: postgres
// RSP return files into the tables on SQLite and PostgreSQL: a table of small
// files (records placed zone by zone) and the rows each leaves, field by
// field; the rejects and their lots; the mandated party; the failures that
// leave nothing of the file; the pieces dropped with a processing error.
#include "retours_test.h"

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::transmission::test;

namespace {

// One file and what it must leave. The expected rows are compared as text and in order, so each
// inner list of lignes has to follow colonnes position by position. "-" and "" are different
// expectations: the first case wants "-" in montantsup but "" in remarques.
struct CasRetour {
  const char* nom;
  QList<Enr> enregistrements;
  // Written to the settings before the file is read. Left empty, it lets every line type through;
  // set, it restricts what passes, as the three Mandataire cases show.
  QString mandataire;  // [RSP] of the practitioner's identification
  QStringList colonnes;
  QList<QStringList> lignes;
  // Text expected right after "RSP" and the reception number, so its leading blank is part of the
  // match.
  QString journal;  // a line the file writes, when any
};

// Columns of the Paiements210212216 case, in the order of its rows. There the "S" flag moves the
// amount from montantact to montantsup and leaves depense, mtalsace and tcalsace at "-". The "N"
// sign turns 00001000 into -10.00 and also negates mtcomp and basecomp. immatass stays "-"
// although an insured record comes before the payments, whereas a 198 line after the same record
// takes it.
const QStringList ColonnesPaiement = {"montantact", "montantsup", "depense", "mtalsace", "tcalsace", "tpcomp", "mtcomp",
                                      "basecomp", "Dateprescription", "datedessoins", "immatass", "traitementAMC"};

// Amounts are in cents: 00001850 gives 18.50. On a 198 line, "P" keeps montantact positive and a
// blank makes it -18.50, while depense stays 18.50. A zero amount leaves no row, which is why the
// second and third cases send two lines and expect one. On a 199 line, 00008000 feeds both tpcomp,
// as 8000, and basecomp, as 80.00.
QList<CasRetour> TableDesCas() {
  // Identification of the practitioner behind the default mailbox, the same digits as in the
  // settings key the test writes. Giving it as mandated party lets the 210 payment through and
  // holds back the 198 line. A party named otherwise must match the 020 record: MANDAT01 against
  // AUTRE leaves nothing, against MANDAT01 both rows.
  const QString id = QStringLiteral("99900011112");
  // Dates come as ddMMyy: 200426 becomes 2026-04-20, and zeros or blanks give "-". Signalement262
  // writes its birth date differently, 250315 as 15/03/2025. Texts are trimmed or cut: "  PARIS"
  // loses its blanks, and the archive reference keeps its first 30 characters, up to the hyphen
  // before XYZ. The 020 records are sized to end with their name, which starts at 12: 16
  // characters for AUTRE, 19 for MANDAT01.
  return {
      {"EnteteEurosNormeEtLigne198SigneeP",
       {Entete(QStringLiteral("581")), Destination(), Enr("070").z(6, QStringLiteral("200426")),
        Enr("071").z(6, QStringLiteral("310326")), Facture102(QStringLiteral("000000501")),
        Enr("120").z(13, QStringLiteral("DURAND")).z(38, QStringLiteral("ANNE")), Ligne198(QStringLiteral("00001850"), QStringLiteral("P"))},
       {},
       {"devise", "datecreation", "dernieredate", "datecomptable", "fsecreation", "nompatient", "prenompatient", "facture",
        "lot", "complementfacture", "destinataire", "regimeemetteur", "caisseemetteur", "centreemetteur",
        "datecreationlot", "datefacturation", "typefacturePS", "traitementAMC", "Natureass", "montantact", "depense",
        "mtcomp", "basecomp", "tpcomp", "tcalsace", "mtalsace", "montantsup", "datedessoins", "Dateprescription",
        "bendnaiss", "remarques"},
       {{"E", "2026-04-20", "2026-04-20", "2026-03-31", "501", "DURAND", "ANNE", "007", "007", "CPL001",
         "000000123456789", "01", "961", "001", "2026-04-15", "2026-04-10", "1", "A", "10", "18.50", "18.50", "0.00",
         "0.00", "0", "0", "0.00", "-", "2026-04-10", "-", "//", ""}},
       QStringLiteral(" Norme : 581")},
      {"Ligne198NonSigneePEtMontantNul",
       {Entete(QStringLiteral("580"), QStringLiteral(" ")), Facture102(QStringLiteral("000000502")),
        Ligne198(QStringLiteral("00001850"), QStringLiteral(" ")), Ligne198(QStringLiteral("00000000"), QStringLiteral("P"))},
       {},
       {"devise", "montantact", "depense", "fsecreation"},
       {{"F", "-18.50", "18.50", "502"}},
       {}},
      {"Ligne199",
       {Entete(), Facture102(QStringLiteral("000000503")),
        Enr("199").z(6, QStringLiteral("00008000")).z(15, QStringLiteral("00001234")).z(23, QStringLiteral("N")),
        Enr("199").z(6, QStringLiteral("00008000")).z(15, QStringLiteral("00000000")).z(25, QStringLiteral("000000000"))},
       {},
       {"tpcomp", "basecomp", "mtcomp", "montantact", "montantsup", "depense", "tcalsace", "mtalsace", "datedessoins"},
       {{"8000", "80.00", "12.34", "-", "-", "-", "-", "-", "2026-04-10"}},
       {}},
      {"Signalement262",
       {Entete(), Facture102(QStringLiteral("000000504")),
        Enr("262").z(91, QStringLiteral("1750375999999")).z(104, QStringLiteral("45")).z(106, QStringLiteral("250315")).z(112, QStringLiteral("1"))},
       {},
       {"immatass", "cleimmatass", "bendnaiss", "benrnaiss", "montantact", "depense", "mtalsace", "mtcomp", "basecomp",
        "tpcomp", "tcalsace"},
       {{"1750375999999", "45", "15/03/2025", "1", "0.00", "0.00", "0.00", "0.00", "0.00", "0", "0"}},
       {}},
      {"Paiements210212216",
       {Entete(), Facture102(QStringLiteral("000000505"), QStringLiteral("007"), true), Assure103(),
        Paiement("210", QStringLiteral("00003000"), QStringLiteral("P"), QStringLiteral(" "), QStringLiteral("010426"), QStringLiteral("020426")),
        Paiement("212", QStringLiteral("00001000"), QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("010426"), QStringLiteral("020426")),
        Paiement("216", QStringLiteral("00001000"), QStringLiteral("P"), QStringLiteral(" "), QStringLiteral("      "), QStringLiteral("020426")),
        Paiement("210", QStringLiteral("00001000"), QStringLiteral("P"), QStringLiteral("S"), QStringLiteral("      "), QStringLiteral("020426")),
        Paiement("210", QStringLiteral("00001000"), QStringLiteral("P"), QStringLiteral(" "), QStringLiteral("000000"), QStringLiteral("000000"))},
       {},
       ColonnesPaiement,
       {{"30.00", "-", "25.00", "3.00", "80", "100", "4.50", "20.00", "2026-04-01", "2026-04-02", "-", "A"},
        {"-", "-10.00", "-", "-", "-", "100", "-4.50", "-20.00", "2026-04-01", "2026-04-02", "-", "A"},
        {"10.00", "-", "25.00", "3.00", "80", "100", "4.50", "20.00", "-", "2026-04-02", "-", "A"},
        {"-", "10.00", "-", "-", "-", "100", "4.50", "20.00", "-", "-", "-", "A"},
        {"10.00", "-", "25.00", "3.00", "80", "100", "4.50", "20.00", "-", "-", "-", "A"}},
       {}},
      {"Assure103ContinueAu-DelaDe128",
       {Entete(), Facture102(QStringLiteral("000000506"), QStringLiteral("007"), true), Assure103(),
        Ligne198(QStringLiteral("00000100"), QStringLiteral("P"))},
       {},
       {"immatass", "cleimmatass", "nomass", "nomusageass", "prenomass", "NIRindiv", "cleNIRindiv", "bendnaiss",
        "benrnaiss", "bennom", "benprenom", "nompatient", "prenompatient", "benunitegest", "montantact"},
       {{"1850375123456", "12", "MARTIN", "D ARC", "PAUL", "2850375123457", "34", "15/03/1985", "2", "MARTIN", "LÉA",
         "MARTIN", "LÉA", "0123", "1.00"}},
       {}},
      {"VirementArchiveEtLieu",
       {Entete(),
        Enr("071").z(6, QStringLiteral("000000")).z(12, QStringLiteral("VIREMENT 1")).z(44, QStringLiteral("VIR2")).z(76, QStringLiteral("CPAM961")),
        Enr("160").z(6, QStringLiteral("ARCHIVE-0123456789-0123456789-XYZ")),
        Enr("081").z(6, QStringLiteral("RP")).z(8, QStringLiteral("  PARIS")), Facture102(QStringLiteral("000000507")),
        Ligne198(QStringLiteral("00000100"), QStringLiteral("P"))},
       {},
       {"datecomptable", "libellevir1", "libellevir2", "payeur", "archivage", "typeretour", "lieuexecution"},
       {{"-", "VIREMENT 1", "VIR2", "CPAM961", "ARCHIVE-0123456789-0123456789-", "RP", "PARIS"}},
       {}},
      {"MandataireDifferentRienNePasse",
       {Entete(), Enr("020", 16).z(12, QStringLiteral("AUTRE")), Facture102(QStringLiteral("000000508")),
        Ligne198(QStringLiteral("00000100"), QStringLiteral("P")),
        Paiement("210", QStringLiteral("00003000"), QStringLiteral("P"), QStringLiteral(" "), QStringLiteral("010426"), QStringLiteral("020426"))},
       QStringLiteral("MANDAT01"),
       {"montantact"},
       {},
       {}},
      {"MandataireEgalIdentificationSeulsLesPaiements",
       {Entete(), Enr("020", 16).z(12, QStringLiteral("AUTRE")), Facture102(QStringLiteral("000000509")),
        Ligne198(QStringLiteral("00000100"), QStringLiteral("P")),
        Paiement("210", QStringLiteral("00003000"), QStringLiteral("P"), QStringLiteral(" "), QStringLiteral("010426"), QStringLiteral("020426"))},
       id,
       {"montantact"},
       {{"30.00"}},
       {}},
      {"MandataireEgal020ToutPasse",
       {Entete(), Enr("020", 19).z(12, QStringLiteral("MANDAT01")), Facture102(QStringLiteral("000000510")),
        Ligne198(QStringLiteral("00000100"), QStringLiteral("P")),
        Paiement("210", QStringLiteral("00003000"), QStringLiteral("P"), QStringLiteral(" "), QStringLiteral("010426"), QStringLiteral("020426"))},
       QStringLiteral("MANDAT01"),
       {"montantact"},
       {{"1.00"}, {"30.00"}},
       {}},
  };
}

// Gives the shared fixture a suite name of its own. The test parameter is the database engine, so
// the bodies run unchanged on both unless they ask GetParam().
class RetoursRSP : public AvecRetours {};

TEST_P(RetoursRSP, ChaqueFichierLaisseSesLignesChampParChamp) {
  for (const CasRetour& c : TableDesCas()) {
    SCOPED_TRACE(c.nom);
    // The cases share one database and Lignes() is compared with the whole expected list, so rows
    // of the previous case would make this one fail.
    bd().executer(QStringLiteral("DELETE FROM retourpaiements"));
    // Rewritten for each case, even when empty, so that a mandated party set by one case does not
    // filter the next. The key is the practitioner's identification followed by "mandataire01".
    EcrireTexte(ctx_->fichierinilocal, "RSP", "99900011112mandataire01", c.mandataire);
    const retours::BilanRSP b = Lire(Fichier(c.enregistrements));
    // Lines left out by rule, such as a zero amount or another mandated party's line, are not
    // counted as dropped: those cases expect 0 here too.
    EXPECT_EQ(b.ecartes, 0);
    EXPECT_EQ(Lignes(c.colonnes), c.lignes);
    // Ties each row to the reception of the file just read. With no expected row, the comparison
    // above has already shown the table empty.
    if (!c.lignes.isEmpty()) {
      EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements WHERE identrsp = ?"), {reception_}),
                c.lignes.size());
    }
    if (!c.journal.isEmpty()) {
      EXPECT_TRUE(Journal().contains(QStringLiteral("RSP %1%2").arg(reception_).arg(c.journal))) << Journal().toStdString();
    }
  }
  // The second case did read a file of norm 580; unlike 581, that norm must leave no line in the
  // log.
  EXPECT_FALSE(Journal().contains(QStringLiteral(" Norme : 580")));
  // Reading return files must not put a question to the user.
  EXPECT_TRUE(boites_.questions().empty());
}

TEST_P(RetoursRSP, RejetsSurLesLotsEnvoyesDuDestinataire) {
  // Pads an invoice number to the nine digits passed to Facture102: 42 becomes 000000042.
  auto no = [](qint32 code) { return QString::number(code).rightJustified(9, u'0'); };
  // The insured person's name ends up inside the error label, next to the issuing scheme and fund,
  // 01/961.
  const Enr assure = Enr("110").z(6, QStringLiteral("ASSURE X"));
  // Longer than the label can be: of these 110 characters 100 are kept, which leaves no room for
  // the insured person's name that otherwise follows.
  const QString x110 = QString(110, u'X');
  // One rejected invoice and its effects. Each case fills exactly one of refusee and nonRefusee,
  // and that choice selects the checks made at the end of the loop.
  struct Rejet {
    const char* nom;
    QList<Enr> enr;
    // When the lot is found, the first value is the key of the stored lot and the third its
    // number, 7 for "007". When it is not, the first value is the text from the file, such as
    // "123", and the next two are "-".
    QStringList erreur;  // ERSP_NO_LOT, ERSP_NO_LOT_RSP, ERSP_NO_LOT_TRANS, ERSP_NO_FSE, ERSP_LIBELLE
    qint32 refusee;      // the invoice refused, 0: none
    qint32 nonRefusee;   // the invoice left alone, 0: none
  };
  const QString libelle = QStringLiteral("ACTE NON REMBOURSABLE (Assuré : ASSURE X 01/961)");
  const Enr r290 = Enr("290").z(8, QStringLiteral("R01")).z(18, QStringLiteral("ACTE NON REMBOURSABLE"));
  // The two invoices differ by the number given with their deleted lot. 123456789 is the one the
  // file's destination record carries, padded to 000000123456789, so this invoice is still
  // refused; the one under 876543210 is left alone. Both are created before the table, which
  // copies their numbers.
  const qint32 supprimee = FactureDeLotSupprime(QStringLiteral("123456789"), 42);
  const qint32 supprimeeAutre = FactureDeLotSupprime(QStringLiteral("876543210"), 43);
  // An invoice number alone is not enough to refuse an invoice: fse8_ exists but stays untouched
  // when the file names lot 123, which is not found, or lot 008, never sent. The error row is
  // still written in those cases. In Rejet294 the care text starts at 123 of a 128-character
  // record, so six characters remain and the label ends with "SOINS".
  const QList<Rejet> table = {
      {"LotTrouveLePlusRecent", {Entete(), Destination(), Facture102(no(fse7_), QStringLiteral("007")), assure, r290},
       {QString::number(lot7_), "007", "7", QString::number(fse7_), libelle}, fse7_, 0},
      {"SansDestinationLaBoite", {Entete(), Facture102(no(fse7_), QStringLiteral("007")), assure, r290},
       {QString::number(lot7_), "007", "7", QString::number(fse7_), libelle}, fse7_, 0},
      {"LotNonTrouve", {Entete(), Destination(), Facture102(no(fse8_), QStringLiteral("123")), assure, r290},
       {"123", "-", "-", QString::number(fse8_), libelle}, 0, fse8_},
      {"LotJamaisEnvoye", {Entete(), Destination(), Facture102(no(fse8_), QStringLiteral("008")), assure, r290},
       {"008", "-", "-", QString::number(fse8_), libelle}, 0, fse8_},
      {"LettresDRE", {Entete(), Destination(), Facture102(no(fseDre_), QStringLiteral("abc")), assure, r290},
       {QString::number(lotDre_), "abc", "abc", QString::number(fseDre_), libelle}, fseDre_, 0},
      {"LotDUnAutrePraticien", {Entete(), Destination(), Facture102(no(fse9Autre_), QStringLiteral("009")), assure, r290},
       {"009", "-", "-", QString::number(fse9Autre_), libelle}, 0, fse9Autre_},
      // The invoice by its number, its accepted lot deleted since.
      {"LotAccepteSupprime", {Entete(), Destination(), Facture102(no(supprimee), QStringLiteral("042")), assure, r290},
       {"042", "-", "-", QString::number(supprimee), libelle}, supprimee, 0},
      {"LotSupprimeDUnAutrePraticien",
       {Entete(), Destination(), Facture102(no(supprimeeAutre), QStringLiteral("043")), assure, r290},
       {"043", "-", "-", QString::number(supprimeeAutre), libelle}, 0, supprimeeAutre},
      {"Rejet294",
       {Entete(), Destination(), Facture102(no(fse7_), QStringLiteral("007")), assure,
        // A 128-character record: 123-152 gives what is there.
        Enr("294").z(16, QStringLiteral("MOTIF 294")).z(103, QStringLiteral("020426")).z(123, QStringLiteral("SOINS INFIRMIERS"))},
       {QString::number(lot7_), "007", "7", QString::number(fse7_),
        QStringLiteral("MOTIF 294 (Assuré : ASSURE X 01/961)\n\rSoins du 020426  SOINS")}, fse7_, 0},
      {"Libelle100", {Entete(), Destination(), Facture102(no(fse7_), QStringLiteral("007")), assure,
                      Enr("290").z(8, QStringLiteral("R01")).z(18, x110)},
       {QString::number(lot7_), "007", "7", QString::number(fse7_), QString(100, u'X')}, fse7_, 0},
  };
  for (const Rejet& r : table) {
    SCOPED_TRACE(r.nom);
    bd().executer(QStringLiteral("DELETE FROM ERREURS_RSP"));
    // Puts every stored invoice back to accepted. fse7_ is refused in four cases, and without this
    // reset the first refusal would make the later ones pass by themselves.
    bd().executer(QStringLiteral("UPDATE stockage_DES SET SDES_ACCEPTEE = -1"));
    const retours::BilanRSP b = Lire(Fichier(r.enr));
    EXPECT_EQ(b.rejets, 1);
    // Compares the full list, so a second error row for the same reject would fail as well.
    EXPECT_EQ(Erreurs({"ERSP_NO_LOT", "ERSP_NO_LOT_RSP", "ERSP_NO_LOT_TRANS", "ERSP_NO_FSE", "ERSP_LIBELLE"}),
              QList<QStringList>{r.erreur});
    // A new error starts neither reported nor corrected.
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_SIGNALEE = 0 AND ERSP_CORRIGEE = 0")), 1);
    // The table keeps each invoice on one side, refused or left alone, so a "non trouvée" line
    // logged by an earlier case cannot disturb this check.
    if (r.refusee) {
      EXPECT_TRUE(Refusee(r.refusee));
      EXPECT_FALSE(Journal().contains(QStringLiteral("FSE %1 non trouvée en réception RSP").arg(r.refusee)));
    }
    if (r.nonRefusee) {
      EXPECT_FALSE(Refusee(r.nonRefusee));
      EXPECT_TRUE(Journal().contains(QStringLiteral("FSE %1 non trouvée en réception RSP").arg(r.nonRefusee)));
    }
  }
  // The older lot 7 and the invoices of other lots are untouched.
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_NO_LOT = ?"), {QString::number(lot7ancien_)}), 0);
  // A "290" whose characters 8-10 are blanks creates nothing.
  bd().executer(QStringLiteral("DELETE FROM ERREURS_RSP"));
  // Invoice and label are both present, so the blank code is what stops the reject. The table was
  // emptied just before because the last case left its row there.
  Lire(Fichier({Entete(), Facture102(no(fse7_)), Enr("290").z(18, QStringLiteral("RIEN"))}));
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP")), 0);
}

// What a file has gathered (invoice, patient, destination, 020 party) must die with it. The first
// file fills these and ends without a payment line; the second, from another mailbox, supplies
// none of them, so any value found in its row would come from the first.
TEST_P(RetoursRSP, RienNePasseDUnFichierAuSuivantNiDeLaCarte) {
  // No card was ever read: each file takes its own mailbox's practitioner.
  EcrireTexte(ctx_->fichierinilocal, "RSP", "99900022223mandataire01", QStringLiteral("99900022223"));
  // Identification records prepare values for later lines but write no row themselves, hence the
  // empty table checked next.
  Lire(Fichier({Entete(), Destination(), Facture102(QStringLiteral("000000601")),
                Enr("120").z(13, QStringLiteral("ANCIEN")).z(38, QStringLiteral("NOM")), Enr("020", 16).z(12, QStringLiteral("AUTRE")),
                Enr("080").z(6, QStringLiteral("LOTREF"))}));
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements")), 0);
  // The second file of the other mailbox: its mandated party is its identification, its payment passes.
  Lire(Fichier({Entete(), Paiement("210", QStringLiteral("00003000"), QStringLiteral("P"), QStringLiteral(" "),
                                   QStringLiteral("010426"), QStringLiteral("020426")),
                Ligne198(QStringLiteral("00000100"), QStringLiteral("P"))}),
       QStringLiteral("RSP00002"), QStringLiteral("87654321"));
  // Invoice 0 and empty texts, not 601 or ANCIEN, show a fresh start. The single 30.00 row,
  // without the 1.00 of the 198 line, shows that the settings key of the second mailbox's
  // practitioner was applied.
  EXPECT_EQ(Lignes({"fsecreation", "nompatient", "prenompatient", "facture", "destinataire", "montantact"}),
            (QList<QStringList>{{"0", "", "", "", "", "30.00"}}));
}

// Some failures stop the whole file with an ErreurRSP, unlike the dropped pieces of the next test.
// Nothing may remain then: no payment, no error row, no reception.
TEST_P(RetoursRSP, UneDefaillanceNeLaisseRienDuFichier) {
  struct Echec {
    const char* nom;
    QList<Enr> enr;
    // Mailbox the file arrives in; it decides which practitioner is looked up.
    QString boite;
    int numero;
  };
  // In the first two cases a valid 198 line comes before the faulty record, so the empty tables
  // prove that work already done is undone. The faults: a 020 of 10 characters ends before its
  // name at 12; 011326 asks for month 13; a 290 of 12 characters ends before its label at 18;
  // 99999999999 does not fit a 32-bit integer; mailbox 11111111 has no practitioner.
  const QList<Echec> table = {
      {"020TropCourt", {Entete(), Facture102(QStringLiteral("000000701")), Ligne198(QStringLiteral("00000100"), QStringLiteral("P")),
                        Enr("020", 10)}, QStringLiteral("12345678"), retours::echecs::EnregistrementCourt},
      {"Mois13En071", {Entete(), Facture102(QStringLiteral("000000701")), Ligne198(QStringLiteral("00000100"), QStringLiteral("P")),
                       Enr("071").z(6, QStringLiteral("011326"))}, QStringLiteral("12345678"), retours::echecs::DateIncorrecte},
      {"Rejet290Court", {Entete(), Facture102(QStringLiteral("000000701")), Enr("290", 12).z(8, QStringLiteral("R01"))},
       QStringLiteral("12345678"), retours::echecs::EnregistrementCourt},
      {"FactureHorsLimites", {Entete(), Enr("100", 16).z(6, QStringLiteral("99999999999")),
                              Ligne198(QStringLiteral("00000100"), QStringLiteral("P"))},
       QStringLiteral("12345678"), retours::echecs::HorsLimites},
      {"BoiteSansPraticien", {Entete()}, QStringLiteral("11111111"), retours::echecs::IdentificationAbsente},
  };
  // The tables are not cleaned between cases: each one must leave them empty, and a leftover would
  // also fail the cases after it.
  for (const Echec& e : table) {
    SCOPED_TRACE(e.nom);
    try {
      Lire(Fichier(e.enr), QStringLiteral("RSP00009"), e.boite);
      // Reports without leaving the test, so the table counts below are still checked for this
      // case.
      ADD_FAILURE() << "no failure";
    } catch (const retours::ErreurRSP& err) {
      EXPECT_EQ(err.numero(), e.numero);
      // The message shown must open with the same number as the exception, directly followed by a
      // parenthesis.
      EXPECT_TRUE(retours::MessageEchecRSP(err).startsWith(QStringLiteral("Erreur %1(").arg(e.numero)));
    }
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements")), 0);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP")), 0);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM RECEPTION_ARL")), 0);
  }
}

TEST_P(RetoursRSP, MorceauxEcartesUneErreurChacun) {
  // One complete file giving one row of 1.00. The first two readings append different endings to
  // it, so any difference in the result comes from the ending.
  const QByteArray base =
      Fichier({Entete(), Facture102(QStringLiteral("000000801")), Ligne198(QStringLiteral("00000100"), QStringLiteral("P"))});
  // Trailing blanks, line ends, an end-of-file mark and a final NUL drop nothing and say nothing.
  retours::BilanRSP b = Lire(base + "   \r\n\x1A" + QByteArray(1, '\0'));
  EXPECT_EQ(b.lignes, 1);
  EXPECT_EQ(b.ecartes, 0);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP")), 0);

  // A last record cut short: the rows before it stay, one error names it.
  b = Lire(base + "21012345", QStringLiteral("RSP00002"));
  // The counts belong to the file just read: this is 1 although the table now also holds the row
  // of the first reading.
  EXPECT_EQ(b.lignes, 1);
  EXPECT_EQ(b.ecartes, 1);
  // The label quotes the leftover text as it stands. The invoice is 0, not 801: a piece too short
  // to be a record is not tied to the invoice being read.
  EXPECT_EQ(Erreurs({"ERSP_LIBELLE", "ERSP_CODEBAL", "ERSP_NOM_FICHIER", "ERSP_NO_FSE"}),
            (QList<QStringList>{{"Fin du fichier RSP00002 incomplète : 21012345", "12345678", "RSP00002", "0"}}));

  // A row the table refuses: dropped alone with its error, the rows after it dated today.
  bd().executer(QStringLiteral("DELETE FROM ERREURS_RSP"));
  bd().executer(QStringLiteral("DELETE FROM retourpaiements"));
  // The refusal has to come from the database itself, at insertion, and each engine needs its own
  // trigger syntax. The trigger looks at the patient's name so that one chosen row fails.
  if (GetParam() == data::Moteur::SQLite) {
    // In SQLite, RAISE(ABORT) undoes the failing statement alone and leaves the transaction open.
    bd().executer(QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON retourpaiements WHEN NEW.nompatient = 'REFUS' "
                                 "BEGIN SELECT RAISE(ABORT, 'ligne refusée'); END"));
  } else {
    // In PostgreSQL an error makes the current transaction refuse further statements until a
    // rollback, so keeping the rows around the refused one requires undoing that insert by itself.
    // RETURN NEW is needed too: a BEFORE trigger that returned null would silently skip the row.
    bd().executer(QStringLiteral("CREATE FUNCTION refus() RETURNS trigger AS $$ BEGIN IF NEW.nompatient = 'REFUS' THEN "
                                 "RAISE EXCEPTION 'ligne refusée'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
    // Must follow the function's creation, since PostgreSQL checks that the function exists.
    bd().executer(QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON retourpaiements FOR EACH ROW EXECUTE FUNCTION refus()"));
  }
  // Three lines of the same invoice, told apart by patient name and amount: 1.00 is kept, 2.00 is
  // refused, 3.00 is kept.
  b = Lire(Fichier({Entete(), Enr("070").z(6, QStringLiteral("200426")), Facture102(QStringLiteral("000000802")),
                    Enr("120").z(13, QStringLiteral("AVANT")), Ligne198(QStringLiteral("00000100"), QStringLiteral("P")),
                    Enr("120").z(13, QStringLiteral("REFUS")), Ligne198(QStringLiteral("00000200"), QStringLiteral("P")),
                    Enr("120").z(13, QStringLiteral("APRES")), Ligne198(QStringLiteral("00000300"), QStringLiteral("P"))}),
           QStringLiteral("RSP00003"));
  // Counts the rows kept, not the lines read: three lines, one refused.
  EXPECT_EQ(b.lignes, 2);
  EXPECT_EQ(b.ecartes, 1);
  // AVANT has the date of the 070 record, 200426. APRES, later in the same file, no longer has it
  // and takes the current day, while its own name and amount are intact.
  EXPECT_EQ(Lignes({"nompatient", "datecreation", "montantact"}),
            (QList<QStringList>{{"AVANT", "2026-04-20", "1.00"},
                                {"APRES", QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), "3.00"}}));
  const QList<QStringList> err = Erreurs({"ERSP_LIBELLE", "ERSP_NOM_FICHIER", "ERSP_NO_FSE"});
  // Stops the test here if the error is missing, because the checks below index the first row.
  ASSERT_EQ(err.size(), 1);
  // After the file name, the label quotes the refused record, beginning with its type 198.
  EXPECT_TRUE(err[0][0].startsWith(QStringLiteral("Retour RSP00003 non enregistré : 198"))) << err[0][0].toStdString();
  EXPECT_EQ(err[0][1], QStringLiteral("RSP00003"));
  // Here the record was complete, so its error carries the current invoice, 802, where the
  // truncated piece above gave 0.
  EXPECT_EQ(err[0][2], QStringLiteral("802"));
}

// Runs every test of the suite once per engine. Adding an engine means revisiting the trigger
// above, whose else branch assumes PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Moteurs, RetoursRSP, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
