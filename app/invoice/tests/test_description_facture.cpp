// The text description of stored invoices, from groups written by hand: an
// illness invoice with processing errors and returned payments, a maternity
// invoice with a CCAM act, a short group, an MTM amount, teeth and no
// tiers payant of the AMO share, a portable-terminal number with the care
// pathway and forcings, and invoices with nothing stored.
#include "stockage_test.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "invoice/description_facture.h"

#include <QLocale>

using namespace velorand;
using namespace velorand::data;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

class EssaiDescriptionFacture : public ::testing::Test {
 protected:
  // The expected texts use French number forms such as 26,50, so the default locale is set for
  // each test and put back to C afterwards, as the whole process shares it.
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  // Writes one invoice and returns the code CreerStockage gave it. A noTLA other than 0 goes into
  // the header as the terminal's number, by which the invoice can then be asked for.
  qint32 Facture(const std::vector<SSVbloc>& groupes, qint32 noTLA = 0) {
    EnteteStockage e = EnteteExemple();
    e.nofacttla = noTLA;
    const qint32 code = stockage_.CreerStockage(BaseStockage::Stockage, e);
    std::vector<SSVbloc> g = groupes;
    // Stocker gets a list closed by an empty block. It is added to a copy here, so the tests write
    // just the groups that carry data.
    g.push_back(SSVbloc{});
    EXPECT_TRUE(stockage_.Stocker(BaseStockage::Stockage, code, g));
    return code;
  }

  // The order of these members matters: the context and stockage_ are built from b_ and boites_,
  // which must therefore come first and, as C++ destroys members in reverse, go last.
  data::test::BasesDeTest b_{Moteur::SQLite};
  DialoguesScriptees boites_;
  velorand::testing::ContexteEssai essai_{b_.poste(&boites_, data::test::BasesDeTest::Connexion::Meme)};
  ContexteApplication& ctx_ = essai_.ctx;
  Stockage stockage_{*b_, boites_};
};

// First line of the full texts expected below. It comes from the header of EnteteExemple: the
// maternity invoice has no 1130 group and still gets the same name and number.
const QString kPatient = QStringLiteral("Patient : DUPONT JEANNE (2690175123456)\r\n");

TEST_F(EssaiDescriptionFacture, MaladieAvecErreursEtReglements) {
  // Amounts are stored in cents and dates as yyyyMMddhhmm: 2650 is shown as 26,50€ and
  // 202604150000 as 15/04/2026. In group 1910, 2650 less the AMO share of 1855 leaves the 795
  // shown as ASSURE 7,95€.
  const qint32 code = Facture({
      Groupe(1110, {"000000001", "1", "202604150000"}),
      Groupe(1120, {"99900011", "4"}),
      Groupe(1130, {"", "2690175123456", "12"}),
      Groupe(1310, {"01", "999", "9999", "01999999", "000"}),
      Groupe(1511, {""}),
      Groupe(1610, {"0001", "202604150000", "", "C", "", "2650", "", "100", "1"}),
      Groupe(1820, {"0001", "3"}),
      Groupe(1910, {"0001", "2650", "1855", "795", "", "0"}),
  });
  // The signed copy is never described.
  b_->executer(QStringLiteral("INSERT INTO stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) VALUES (?, -1, ?)"),
               {code, QStringLiteral("001110<#F>SIGNEE<#F>")});
  const QString erreur = QStringLiteral("INSERT INTO ERREURS_RSP (ERSP_NO_FSE, ERSP_LIBELLE, ERSP_CORRIGEE) VALUES (?, ?, ?)");
  b_->executer(erreur, {code, QStringLiteral("Rejet 1"), -1});
  b_->executer(erreur, {code, QStringLiteral("Rejet 2"), 0});
  const QString paiement = QStringLiteral(
      "INSERT INTO retourpaiements (fsecreation, dernieredate, datedessoins, depense, montantact, mtcomp, mtalsace) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)");
  b_->executer(paiement, {code, b_->valeurDate(QDate(2026, 5, 2)), b_->valeurDate(QDate(2026, 4, 15)), 26.5, 18.55, 0.0,
                          QVariant()});
  // With only mtalsace filled, the line shows ALS/MOS and leaves the zero amounts out. The total
  // adds it to the AMO payment, 18,55 + 3,00 = 21,55, and prints COMP even at zero.
  b_->executer(paiement, {code, b_->valeurDate(QDate(2026, 5, 3)), b_->valeurDate(QDate(2026, 4, 15)), 0.0, 0.0, 0.0, 3.0});

  // Raised beforehand so that finding it false afterwards proves the call lowered it, which it
  // does for an invoice with processing errors.
  ctx_.factures.erreursnontraitees = true;
  qint32 numero = code;
  const DescriptionFacture d = TexteFactureStockee(ctx_, numero, false);
  EXPECT_EQ(d.texte.toStdString(),
            (kPatient + QStringLiteral("Facture 000000001 du 15/04/2026\r\n"
                                       "Praticien 99900011 4\r\n"
                                       "Assuré 2690175123456/12\r\n"
                                       "Destinataire : 01/999/9999 => 01999999/000\r\n"
                                       "Nature d'assurance : Maladie\r\n\r\n"
                                       "15/04/2026 : C (26,50€ ) - EXO {3}\r\n"
                                       "\r\nTOTAL : 26,50€   AMO : 18,55€   ASSURE : 7,95€ \r\n"
                                       "\r\n\r\nDescription de l'erreur ou du signalement (CORRIGE) : \r\n"
                                       "Rejet 1\r\nRejet 2\r\n"
                                       "\r\nRèglements :\r\n"
                                       "le 02/05/2026 Acte du : 15/04/2026  DEP : 26,50 AMO : 18,55\r\n"
                                       "le 03/05/2026 Acte du : 15/04/2026  ALS/MOS : 3,00\r\n"
                                       "\r\nTotal réglé : 21,55€  ( AMO: 18,55€ COMP : 0,00€ )"))
                .toStdString());
  EXPECT_EQ(d.titre, QStringLiteral("   Actes de la facture  %1").arg(code));
  EXPECT_TRUE(d.boutonerreurs);
  EXPECT_FALSE(ctx_.factures.erreursnontraitees);
  EXPECT_FALSE(TexteFactureStockee(ctx_, numero, true).boutonerreurs);
}

TEST_F(EssaiDescriptionFacture, MaterniteActeCCAMGroupeCourtMTMDentsSansTiersPayantAMO) {
  // The date of group 1110 has ten characters instead of twelve and is shown as empty after "du".
  // The short C act reads as quantity 0 and coefficient 0, hence 0C0,00, whereas the illness
  // invoice's quantity 1 and coefficient 100 print a bare C. The AMI act's 150 and 2 give
  // 2AMI1,50.
  const qint32 code = Facture({
      Groupe(1110, {"000000002", "1", "2026041512"}),
      Groupe(1410, {"1"}),
      Groupe(1512, {"202603010000"}),
      Groupe(1610, {"0001", "202604150000", "", "HBQK002", "", "3000", "", "100", "1"}),
      Groupe(2100, {"0001", "HBQK002", "", "", "", "A", "B", "", "", "1"}),
      Groupe(1610, {"0002", "202604150000", "", "C"}),  // short: the missing fields read empty
      Groupe(1610, {"0003", "202604150000", "", "AMI", "N", "1890", "D", "150", "2", "", "", "", "", "", "", "500"}),
      Groupe(2200, {"0003", "11", "12", "13"}),
      Groupe(1910, {"0", "4890", "3000", "1890", "", "500"}),
  });
  qint32 numero = code;
  const DescriptionFacture d = TexteFactureStockee(ctx_, numero, false);
  // HTPAMO stands in place of the AMO amount, and that share stays with the patient: ASSURE is
  // 48,90 less the complementary 5,00, so 43,90, not the 18,90 stored in group 1910.
  EXPECT_EQ(d.texte.toStdString(),
            (kPatient + QStringLiteral("Facture 000000002 du \r\n"
                                       "Nature d'assurance : Maternité du 01/03/2026\r\n\r\n"
                                       "15/04/2026 : HBQK002 - AB -  ASS. [1]  HBQK002  (30,00€ )\r\n"
                                       "15/04/2026 : 0C0,00 (0,00€ )\r\n"
                                       "15/04/2026 : 2AMI1,50 (18,90€ ) - NUIT - ED\r\n"
                                       " MTM : 5,00Numéros de dents : {11+12+13}\r\n"
                                       "\r\nTOTAL : 48,90€  HTPAMO   COMP : 5,00€   ASSURE : 43,90€ \r\n"))
                .toStdString());
  EXPECT_FALSE(d.boutonerreurs);
}

// A CMU dental act's amount is taken off "TOTAL" and "ASSURE" after an
// ordinary act, not after an act described as CCAM.
TEST_F(EssaiDescriptionFacture, ActeDentaireCMUHorsDuTotalSaufApresUnActeCCAM) {
  b_->executer(QStringLiteral("insert into prestations (code, groupefonctgeneral, groupefonctdetail) values "
                              "('SPR', 'DENT', 'FCMU')"));
  // Both invoices store the same totals, 45,00 with 20,00 of AMO and 25,00 for the patient, and
  // differ only in how their first act is coded. After the ordinary one the 20,00 of SPR comes off
  // twice: 45 - 20 = 25 for TOTAL and 25 - 20 = 5 for ASSURE.
  struct Cas {
    const char* nom;
    bool ccam;
    const char* totaux;
  } cas[] = {
      {"après un acte ordinaire", false, "TOTAL : 25,00€   AMO : 20,00€   ASSURE : 5,00€ "},
      {"après un acte CCAM", true, "TOTAL : 45,00€   AMO : 20,00€   ASSURE : 25,00€ "},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    std::vector<SSVbloc> g{Groupe(1110, {"000000004", "1", "202604150000"}), Groupe(1511, {""})};
    g.push_back(Groupe(1610, {"0001", "202604150000", "", c.ccam ? "HBQK002" : "C", "", "2500", "", "100", "1"}));
    if (c.ccam) g.push_back(Groupe(2100, {"0001", "HBQK002", "", "", "", "", "", "", "", ""}));
    g.push_back(Groupe(1610, {"0002", "202604150000", "", "SPR", "", "2000", "", "100", "1"}));
    g.push_back(Groupe(1910, {"0002", "4500", "2000", "2500", "", "0"}));
    qint32 numero = Facture(g);
    const DescriptionFacture d = TexteFactureStockee(ctx_, numero, false);
    EXPECT_TRUE(d.texte.contains(QString::fromUtf8(c.totaux))) << d.texte.toStdString();
  }
}

TEST_F(EssaiDescriptionFacture, NumeroDeTerminalParcoursDeSoinsEtForcages) {
  Facture({Groupe(1110, {"000000001"})});
  const qint32 code = Facture(
      {
          Groupe(1180, {"O", "O", "", "", "MARTIN", "PAUL", "1"}),
          Groupe(1321, {"89", "0099999997"}),
          Groupe(1440, {"P", " "}),
          Groupe(2010, {"0001", "T"}),
      },
      1000005);
  ctx_.factures.erreursnontraitees = true;
  // The terminal's number is passed in, and the call replaces it with the invoice's stored code.
  // The title uses that code, while nofseaffichee keeps the number asked for.
  qint32 numero = 1000005;
  const DescriptionFacture d = TexteFactureStockee(ctx_, numero, false);
  EXPECT_EQ(numero, code);
  EXPECT_EQ(ctx_.factures.nofseaffichee, QStringLiteral("1000005"));
  EXPECT_EQ(d.titre, QStringLiteral("   Actes de la facture  %1").arg(code));
  EXPECT_TRUE(ctx_.factures.erreursnontraitees);  // no processing error: unchanged
  // There is no 1110 and no 1910 group, so neither the invoice line nor the totals appear. The
  // blank in group 1440 is printed as it is, giving AMC { }.
  EXPECT_EQ(d.texte.toStdString(),
            (kPatient + QStringLiteral("Parcours de soins : \r\n"
                                       "  Le patient a déclaré un Médecin Traitant ('O')\r\n"
                                       "  Indicateur de Parcours de soins = Orienté par médecin traitant ('O')\r\n"
                                       "  Oriente par MARTIN PAUL\r\n"
                                       "  Contrat accès aux soins='1'\r\n"
                                       "CMU Complémentaire Caisse\r\n"
                                       "\r\nFORCAGE : AMO {P}     AMC { }\r\n"
                                       "FORCAGE 2010 {T}\r\n"))
                .toStdString());
}

TEST_F(EssaiDescriptionFacture, SansGroupesNiEntete) {
  // Neither number matches a stored header, as this test stores nothing. numero must come back
  // unchanged, and the message makes the result count as not vide() although there is no invoice.
  for (qint32 demande : {999999, 1000007}) {
    qint32 numero = demande;
    const DescriptionFacture d = TexteFactureStockee(ctx_, numero, false);
    EXPECT_EQ(numero, demande);
    EXPECT_EQ(d.texte, QStringLiteral("\r\nPas d'information disponible sur la facture"));
    EXPECT_FALSE(d.vide());
  }
  EXPECT_TRUE(DescriptionFacture{}.vide());
}

}  // namespace

namespace {

// The billing practitioner of the card in use and a category "R" practitioner:
// no practitioner line, no prescription line.
TEST_F(EssaiDescriptionFacture, LePraticienDeLaCarteEtLaCategorieR) {
  // Both prescription groups give the same kind of line, but the date is the third field of 1211
  // and the fourth of 1213.
  const qint32 code = Facture({
      Groupe(1120, {"99900011", "4"}),
      Groupe(1211, {"12345678", "1", "202604010000"}),
      Groupe(1213, {"12345678", "1", "", "202604020000"}),
  });
  qint32 numero = code;
  EXPECT_EQ(TexteFactureStockee(ctx_, numero, false).texte,
            kPatient + QStringLiteral("Praticien 99900011 4\r\n"
                                      "Prescription du : 01/04/2026 par 12345678(1)\r\n"
                                      "Prescription du : 02/04/2026 par 12345678(1)\r\n"));
  SSVbloc situation;
  situation.typegroupe = 2;
  situation.nbchamps = 10;
  situation.champ = QList<QByteArray>(10);
  // The same number as in group 1120, which ties the card in use to the invoice's practitioner and
  // removes the Praticien line; category R removes the two prescription lines.
  situation.champ[8] = "99900011";
  ctx_.cartes.cps.situcps[1] = situation;
  ctx_.cartes.cps.situec = 1;
  ctx_.cartes.praticien.categoriepraticien = QStringLiteral("R");
  EXPECT_EQ(TexteFactureStockee(ctx_, numero, false).texte, kPatient);
}

}  // namespace
