// The identification checks of a care-sheet file: the no-card situation from
// the file or from the coverage label (table libellevitale of a real base),
// and the doubtful values reported in their order.

#include "records/tests/dossiers_test.h"

#include "cards/rights/fenetres_droits.h"
#include "xmlimport/analyse_xml.h"
#include "xmlimport/controles_xml.h"

#include <gtest/gtest.h>

namespace velorand::xmlimport {
namespace {

using records::test::ContexteDossiers;

// Fixture for both tests: Charger replaces the imported record, the test runs one check on the
// shared context, then Messages gives the boxes that check opened. The context lives through all
// rows of a test, so whatever a check writes outside the record has to be reset by the test
// itself.
class ControlesXML : public ::testing::Test {
 protected:
  // The second CMU number, 88888888, is the contract that a row of the identification test expects
  // to be routed "RO" without any routing in its file.
  ControlesXML() {
    t.ctx.complementaires.numcontratcmu = QStringLiteral("99999997");
    t.ctx.complementaires.numcontratcmubis = QStringLiteral("88888888");
    // Emptied first so that the labels found are exactly the four below, numbered from 1.
    t.ctx.bases->executer(QStringLiteral("delete from libellevitale"));
    // The expected situations keep the first digit and the last two of the equivalent, with the
    // regime on two digits between them: 32100 under regime 02 gives 30200, and 12345 under regime
    // 1 gives 10145. The short 100 counts as 00100. The null equivalent gives 00100 even under
    // regime 08.
    const QList<QPair<QString, QVariant>> libelles{{QStringLiteral("ALD cent pour cent"), QStringLiteral("32100")},
                                                    {QStringLiteral("Maladie"), QStringLiteral("100")},
                                                    {QStringLiteral("Sans équivalent"), QVariant()},
                                                    {QStringLiteral("L'invalidité"), QStringLiteral("12345")}};
    int ident = 1;
    for (const auto& [libelle, equivalent] : libelles)
      t.ctx.bases->executer(QStringLiteral("insert into libellevitale (ident, libelle, couvertequiv) values (?, ?, ?)"),
                            {ident++, libelle, equivalent});
  }
  // The whole record is replaced, so a routing written by the check in one row cannot reach the
  // next. The acts go beside IDFSE, not inside it.
  void Charger(const QByteArray& idfse, const QByteArray& actes = QByteArray()) {
    ParametresAnalyseXML p;
    p.maintenant = QDateTime::currentDateTime();
    t.ctx.importxml.donnees = AnalyserFichierXML("<TRFSE><IDFSE>" + idfse + "</IDFSE>" + actes + "</TRFSE>", p).donnees;
  }
  // The boxes shown since the last call.
  QStringList Messages() {
    // Each call consumes what it returns: a second call in the same row would give an empty list,
    // and a skipped call would pass its boxes on to the next row.
    QStringList m;
    const auto& q = t.boites.questions();
    for (std::size_t i = vus_; i < q.size(); ++i) m << q[i].texte;
    vus_ = q.size();
    return m;
  }
  // Index of the first box not yet returned by Messages.
  std::size_t vus_ = 0;
  ContexteDossiers t;
};

TEST_F(ControlesXML, SituationSansCarte) {
  struct Cas {
    QByteArray idfse;
    QString regime;     // field 3 of the assured group
    int resultat;
    QString situation;  // the no-card coverage afterwards
    int piece;          // the supporting document chosen (-1: none)
    QString message;
  } const cas[] = {
      {"<SITUATIONSSVITALE>01100</SITUATIONSSVITALE>", "01", 0, "01100", 3, ""},
      {"<SITUATIONSSVITALE>01100</SITUATIONSSVITALE><ATTCMU>O</ATTCMU>", "01", 0, "01100", -1, ""},
      {"<SITUATIONSSVITALE>0A100</SITUATIONSSVITALE>", "01", -1, "", -1, "Situation invalide en mode sans VITALE"},
      {"<LIBELLEVITALEVITALE>Inconnu</LIBELLEVITALEVITALE>", "01", -1, "", -1,
       QStringLiteral(" libellé vitale inconnu en mode sans VITALE")},
      {"<LIBELLEVITALEVITALE> Maladie </LIBELLEVITALEVITALE>", "01", 0, "00100", 3, ""},
      {"<LIBELLEVITALEVITALE>ALD cent pour cent</LIBELLEVITALEVITALE>", "02", 0, "30200", 3, ""},
      {QStringLiteral("<LIBELLEVITALEVITALE>Sans équivalent</LIBELLEVITALEVITALE>").toLatin1(), "08", 0, "00100", 3,
       ""},
      // A label with an apostrophe is only a value.
      {QStringLiteral("<LIBELLEVITALEVITALE>L'invalidité</LIBELLEVITALEVITALE>").toLatin1(), "1", 0, "10145", 3, ""},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.idfse.constData());
    Charger("<FORCERMODE>2</FORCERMODE>" + c.idfse);
    // Cleared so that the empty situation expected from a refused row proves nothing was written:
    // 0A100 comes right after a row that left 01100.
    t.ctx.cartes.codecouverturesaisi.clear();
    // Only the regime, at index 3, changes from row to row.
    t.ctx.cartes.vitale.assure.champs = QStringList{"A", "1500175123456", "75", c.regime, "751", "0123", "10", "", ""};
    // A new form for each row, so that a document 3 chosen earlier cannot hide the -1 expected
    // here.
    cards::rights::FormulaireDroitsSansFeuille cases;
    EXPECT_EQ(ControlerSituationSansVitale(t.ctx, cases), c.resultat);
    EXPECT_EQ(t.ctx.cartes.codecouverturesaisi, c.situation);
    EXPECT_EQ(cases.piece, c.piece);
    // An empty message stands for no box at all, not for a box with an empty text.
    EXPECT_EQ(Messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
  }
}

// A reported value does not by itself fail the check: the rows with a doubtful routing, pathway or
// situation still return 0, and only the act date gives -1.
TEST_F(ControlesXML, RapportsDIdentificationDansLOrdre) {
  // The first date is valid, 31/02/2024 does not exist and the third is no date. Only the second
  // is reported, which shows that the check stops at the first bad line.
  const QByteArray troisLignes =
      "<ACTES><LIGNEACTE><DATEACTES>01/02/2024</DATEACTES></LIGNEACTE><LIGNEACTE><DATEACTES>31/02/2024</DATEACTES>"
      "</LIGNEACTE><LIGNEACTE><DATEACTES>n'importe</DATEACTES></LIGNEACTE></ACTES>";
  struct Cas {
    QByteArray idfse, actes;
    int resultat;
    QStringList messages;
    QString routage;
  } const cas[] = {
      {"<FORCERMODE>1</FORCERMODE><TPCOMP>O</TPCOMP><ROUTAGECOMP>XX</ROUTAGECOMP>", {}, 0, {}, "XX"},
      // The CMU contract routes "RO": no missing-routing report.
      {"<CONTRATCOMP>88888888</CONTRATCOMP><TPCOMP>O</TPCOMP>", {}, 0, {}, "RO"},
      {"<CONTRATCOMP>12345678</CONTRATCOMP><DRE>O</DRE>", {}, 0, {"Routage complémentaire absent "}, ""},
      {"<FORCERMODE>2</FORCERMODE><TPCOMP>O</TPCOMP><ROUTAGECOMP>R</ROUTAGECOMP><DEBVALIDCOMP>x</DEBVALIDCOMP>"
       "<FINVALIDCOMP>31/12/2024</FINVALIDCOMP><SITUATIONSSVITALE>01100</SITUATIONSSVITALE><ALDFSE>O</ALDFSE>",
       {},
       0,
       {QStringLiteral("Date début de validité complémentaire invalide x"),
        "situation invalide si ALD en sans vitale 01100 "},
       "R"},
      {"<PARCOURSIPS>D</PARCOURSIPS>", {}, 0, {"Indicateur de parcours de soin invalide (pas de MT) : D"}, ""},
      {"<PARCOURSIPS>D</PARCOURSIPS><PARCOURSAUTMT>O</PARCOURSAUTMT>", {}, 0, {}, ""},
      {"<PARCOURSIPS>X</PARCOURSIPS>", {}, 0, {"Indicateur de parcours de soin invalide : X"}, ""},
      {"<PARCOURSIPS>H</PARCOURSIPS>", {}, 0, {}, ""},
      {"", troisLignes, -1, {QStringLiteral("Date de soin non numérique ... abandon 31/02/2024")}, ""},
      // Without a usable situation in mode 2 the checks end there: neither
      // the pathway nor the act dates are looked at.
      {"<FORCERMODE>2</FORCERMODE><PARCOURSIPS>X</PARCOURSIPS>",
       troisLignes,
       0,
       {"situation absente en sans vitale "},
       ""},
      {"<FORCERMODE>2</FORCERMODE><SITUATIONSSVITALE>0A100</SITUATIONSSVITALE><PARCOURSIPS>X</PARCOURSIPS>",
       troisLignes,
       0,
       {"situation invalide en sans vitale 0A100"},
       ""},
      // Forced mode 1: no situation nor complementary date checks.
      {"<FORCERMODE>1</FORCERMODE><TPCOMP>O</TPCOMP><ROUTAGECOMP>R</ROUTAGECOMP><DEBVALIDCOMP>x</DEBVALIDCOMP>",
       {},
       0,
       {},
       "R"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.idfse.constData());
    Charger(c.idfse, c.actes);
    EXPECT_EQ(ControlerIdentFSEXML(t.ctx), c.resultat);
    EXPECT_EQ(Messages(), c.messages);
    // Read from the record after the check, because the check itself fills in the routing of the
    // CMU contract.
    EXPECT_EQ(t.ctx.importxml.donnees.IDFSEROUTAGECOMP, c.routage);
  }
}

}  // namespace
}  // namespace velorand::xmlimport
