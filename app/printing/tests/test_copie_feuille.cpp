// test-servers: postgres
// The copy of a stored care sheet on both engines, from stored groups as the
// invoice builders write them: an FSE over two sheets, a DRE with its labels,
// complementary lines and right-aligned tiers payant, a type 3, two acts of
// one number, an empty amount, coefficient "100", a contract cut to 10, no
// 1110 and a bad 1110, a CCAM act, the patient matched or not; the
// invoice's own accident, maternity, exoneration and prescriber; refusals
// (not stored, acts badly numbered) and a base error. After each the care
// sheet is empty and no copy is in progress.
#include "feuille_papier_test.h"

#include "../../invoice/tests/stockage_test.h"

#include <QSqlQuery>

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;
using namespace velorand::invoice;
using namespace velorand::invoice::test;
using namespace velorand::printing;
using namespace velorand::printing::test;

namespace {

class CopieFeuille : public ::testing::TestWithParam<Moteur>, public FeuillePapierBase {
 protected:
  CopieFeuille() : FeuillePapierBase(GetParam()) {
    Section("fse01", {"margeh=0", "margeg=0", "nbrligne=2", "msgpage=0", "interligne=500", "c0=100,2000",
                      "c1=1500,2000", "c2=4000,2000", "c7=6000,2000", "totalval=6000,5000", "totallib=Total",
                      "r0=100,300", "r10=100,400", "r2=100,500", "r14=100,600", "r24=8000,700", "r25=8000,800",
                      "r34=100,200", "r40=100,1000", "r41=100,1100", "r42=100,1200", "r43=100,1300", "r44=100,1400",
                      "r45=100,1500", "libellenofacture=N°", "positionnofacture=5000,100", "libellepage=Page",
                      "positionpage=9000,100", "positiontt=100,100"});
  }

  qint32 Stocker(const QString& type, std::vector<SSVbloc> groupes, const QString& tpamo = QStringLiteral("O")) {
    Stockage s(*ctx.bases, boites);
    EnteteStockage e = EnteteExemple();
    e.typefacture = type;
    e.tpamo = tpamo;
    const qint32 code = s.CreerStockage(BaseStockage::Stockage, e);
    groupes.push_back(SSVbloc{});
    EXPECT_TRUE(s.Stocker(BaseStockage::Stockage, code, groupes));
    return code;
  }
  static SSVbloc Acte(int numero, const QByteArray& code, const QByteArray& centimes, const QByteArray& coef = "100") {
    return Groupe(1610, {QByteArray::number(numero).rightJustified(4, '0'), "202604150000", "", code, "", centimes, "",
                         coef, "1", "", "2650"});
  }
  void Copier(qint64 code) { ImprimerCopieFSE(ctx, poste, controleur.get(), code); }
  void VerifierVide() {
    EXPECT_FALSE(ctx.factures.copieencours);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(ctx.feuille.saisiefse[static_cast<std::size_t>(i)].prestasaisie.isEmpty());
    EXPECT_TRUE(ctx.feuille.facfse.prest[1].presta.isEmpty());
  }
  QStringList Tout() const {
    QStringList r;
    for (const DocumentFeuille& d : sortie.documents) r << Textes(d);
    return r;
  }
};

TEST_P(CopieFeuille, UneFSESurDeuxFeuilles) {
  ctx.bases->executer(N("INSERT INTO patient (identifiant, nom, prenom, nomassu, prenomassu) VALUES "
                        "(12, 'DUPONT', 'JEANNE', 'DUPONT', 'PIERRE')"));
  const qint32 code = Stocker(N("1"), {Groupe(1110, {"000000001", "1", "202604150000"}),
                                       Groupe(1310, {"01", "999", "9999"}), Acte(1, "C", "2650"),
                                       Acte(2, "K", "", "2000"), Acte(3, "AMI", "1000"), Acte(3, "AIS", "500")});
  Copier(code);
  ASSERT_EQ(sortie.documents.size(), 2) << Tout().join('|').toStdString();
  const QStringList p1 = Textes(sortie.documents[0]), p2 = Textes(sortie.documents[1]);
  const QString numero = N("N°") + QString::number(code).rightJustified(9, u'0');
  for (const QStringList& p : {p1, p2}) {
    EXPECT_TRUE(p.contains(N("Duplicata Feuille de soins électronique")));
    EXPECT_TRUE(p.contains(numero));
    EXPECT_TRUE(p.contains(N("2690175123456")));
    EXPECT_TRUE(p.contains(N("DUPONT JEANNE")));
    EXPECT_TRUE(p.contains(N("DUPONT PIERRE")));  // the patient matched: the insured's names
    EXPECT_TRUE(p.contains(N("15/04/2026")));
  }
  EXPECT_TRUE(p1.contains(N("Page1 / 2")));
  EXPECT_TRUE(p2.contains(N("Page2 / 2")));
  EXPECT_TRUE(p1.contains(N("01 999 9999")));
  EXPECT_FALSE(p2.contains(N("01 999 9999")));
  EXPECT_TRUE(p1.contains(N("TIERS PAYANT PART OBLIGATOIRE : X")));  // on plain paper in words
  EXPECT_TRUE(p1.contains(N("C")));
  EXPECT_TRUE(p1.contains(N("K20")));   // coefficient 2000 / 100, an empty amount: no amount
  EXPECT_TRUE(p2.contains(N("AMI+AIS")));  // two acts of one number on one line
  EXPECT_TRUE(p2.contains(N("15,00")));
  EXPECT_TRUE(p2.contains(N("Total 41,50")));
  EXPECT_EQ(ctx.idpatientcourant, 12);
  VerifierVide();
}

TEST_P(CopieFeuille, UneDREAvecSesLibelles) {
  ctx.feuille.facfse.cc.domaine = sheet::Fixe(N("AUTRE ASSUREUR"), 20);  // the sheet on screen before
  Section("fse01", {"r24=8000,700"});
  const qint32 sans1321 = Stocker(N("2"), {Acte(1, "C", "2650")});
  Copier(sans1321);
  EXPECT_TRUE(Tout().contains(N("DOMAINE : ") + QString(20, u' '))) << Tout().join('|').toStdString();
  sortie.documents.clear();
  const qint32 code = Stocker(N("2"), {Groupe(1321, {"", "ABCDEFGHIJKL", "", "ID-AMC", "", "", "", "R1", "DOM", "",
                                                     "HOT"}),
                                       Groupe(1450, {"M", "0100"}), Acte(1, "C", "2650")});
  sortie.mesure = [](const QString&, double, const QString& t) { return 100.0 * static_cast<double>(t.size()); };
  Copier(code);
  const QStringList t = Tout();
  for (const char* attendu : {"Duplicata Demande de remboursement électronique", "Date Facture", "No SS Assure",
                              "Nom et prénom du malade", "Régime/caisse", "Données remboursement complémentaire",
                              "Dates des actes", "Actes effectués", "Montants facturés", "CONTRAT : ABCDEFGHIJ",
                              "AIGUIL. : M", "NATURE ASSURANCE : MALADIE", "SANS RAPPORT AVEC UN ACCIDENT",
                              "EXONERATION TICKET MODERATEUR : NON"})
    EXPECT_TRUE(t.contains(N(attendu))) << attendu;
  EXPECT_TRUE(t.contains(N("DOMAINE : DOM") + QString(17, u' ')));
  const QString tp = N("TIERS PAYANT PART OBLIGATOIRE : X");
  ASSERT_EQ(Traces(sortie, tp).size(), 1);
  EXPECT_EQ(Traces(sortie, tp)[0].x + 100.0 * tp.size(), 8000);
  EXPECT_EQ(Traces(sortie, N("Date Facture"))[0].y, 0);  // r34 at 200, 200 higher
  VerifierVide();
}

TEST_P(CopieFeuille, CasParticuliers) {
  ctx.bases->executer(N("INSERT INTO patient (identifiant, nom, prenom, nomassu, prenomassu) VALUES "
                        "(12, 'DUPONT', 'JEAN', 'DUPONT', 'PIERRE')"));
  // Type 3 is printed as an FSE; no 1110: today's date; the patient not matched.
  Copier(Stocker(N("3"), {Acte(1, "C", "2650")}));
  QStringList t = Tout();
  EXPECT_TRUE(t.contains(N("Duplicata Feuille de soins électronique")));
  EXPECT_TRUE(t.contains(N("20/04/2026")));
  EXPECT_FALSE(t.contains(N("DUPONT PIERRE")));
  EXPECT_EQ(ctx.idpatientcourant, 0);
  VerifierVide();
  // A bad 1110 date: no date printed.
  sortie.documents.clear();
  Copier(Stocker(N("1"), {Groupe(1110, {"1", "1", "abc"}), Acte(1, "C", "2650")}));
  t = Tout();
  EXPECT_FALSE(t.contains(N("20/04/2026")));
  EXPECT_TRUE(t.contains(N("C")));
  VerifierVide();
  // A CCAM act: its modifiers in place of its code.
  sortie.documents.clear();
  Copier(Stocker(N("1"), {Acte(1, "QZJA002", "4180"),
                          Groupe(2100, {"0001", "QZJA002", "", "", "", "F", "U", " ", " ", "1", "N"})}));
  EXPECT_TRUE(Tout().contains(N("     FU    1  N"))) << Tout().join('|').toStdString();
  VerifierVide();
}

// The copy prints the stored invoice's own accident or maternity, exoneration
// and prescriber, never the state the sheet was reset to.
TEST_P(CopieFeuille, AccidentMaterniteExonerationEtPrescripteurDeLaFacture) {
  QStringList cles{"t7=100,9000", "t8=100,9100", "t9=100,9200"};
  for (int n = 16; n <= 33; ++n)
    if (n != 24 && n != 25) cles << N("r%1=3000,%2").arg(n).arg(10000 + 100 * n);  // not the tiers payant
  Section("fse01", cles);
  // The "X" marks by their key number; the texts of the keys.
  auto marques = [this] {
    QList<int> m;
    for (const TraceFeuille& t : Traces(sortie, N("X")))
      if (t.x == 3000) m << static_cast<int>(t.y - 10000) / 100;
    std::sort(m.begin(), m.end());
    return m;
  };
  auto texteEn = [this](double y) {
    for (const DocumentFeuille& d : sortie.documents)
      for (const TraceFeuille& t : d.traces)
        if (t.y == y) return t.texte;
    return QString();
  };
  struct Cas {
    const char* nom;
    const char* type;
    std::vector<SSVbloc> groupes;
    QList<int> marques;
    std::vector<std::pair<int, const char*>> textes;  // key number, text
  };
  const std::vector<Cas> cas{
      // An FSE's copy, on plain paper, says them in words as a DRE's: no bare "X".
      {"accident du travail", "1", {Groupe(1513, {"202604020000", "123456789", "1"}), Acte(1, "C", "2650")},
       {}, {{16, "ACCIDENT DU TRAVAIL N° 123456789 1 DU 02/04/2026"}}},
      {"maternité", "1", {Groupe(1512, {"202603010000"}), Acte(1, "C", "2650")}, {}, {{22, "MATERNITE DU 01/03/2026"}}},
      {"accident de droit commun, ALD", "1",
       {Groupe(1511, {"202603100000", "N"}), Acte(1, "C", "2650"), Groupe(1820, {"", "4"}), Acte(2, "V", "2650"),
        Groupe(1820, {"", "0"})},
       {},
       {{19, "EN RAPPORT AVEC UN ACCIDENT DU"}, {20, "10/03/2026"}, {26, "NATURE ASSURANCE : MALADIE"},
        {27, "EXO. TICKET MODERATEUR : OUI (ALD)"}}},
      {"maladie, soins R", "1", {Groupe(1511, {"", "N"}), Acte(1, "C", "2650"), Groupe(1820, {"", "R"})}, {},
       {{21, "SANS RAPPORT AVEC UN ACCIDENT"}, {27, "EXO. TICKET MODERATEUR : OUI (AUTRE)"}}},
      {"DRE prévention", "2", {Groupe(1511, {"", "N"}), Acte(1, "C", "2650"), Groupe(1820, {"", "7"})}, {},
       {{26, "NATURE ASSURANCE : MALADIE"}, {21, "SANS RAPPORT AVEC UN ACCIDENT"},
        {27, "EXO. TICKET MODERATEUR : OUI (PREVENTION)"}}},
      {"sans groupe d'assurance", "1", {Acte(1, "C", "2650")}, {},
       {{21, "SANS RAPPORT AVEC UN ACCIDENT"}, {26, "NATURE ASSURANCE : MALADIE"},
        {27, "EXONERATION TICKET MODERATEUR : NON"}}},
  };
  for (const Cas& c : cas) {
    sortie.documents.clear();
    Copier(Stocker(N(c.type), c.groupes));
    EXPECT_EQ(marques(), c.marques) << c.nom << ": " << Tout().join('|').toStdString();
    for (const auto& [n, texte] : c.textes) EXPECT_EQ(texteEn(10000 + 100 * n), N(texte)) << c.nom << " r" << n;
    EXPECT_TRUE(texteEn(9000).isEmpty()) << c.nom;  // no prescriber in these invoices
    VerifierVide();
  }

  // The prescriber: identifier and dates from the group, the name from the header row.
  struct Prescription {
    SSVbloc groupe;
    const char* date;
    const char* identifiant;
  };
  const std::vector<Prescription> prescriptions{
      {Groupe(1211, {"12345678", "5", "202604100000", "PR-1"}), "10/04/2026", "1 2 3 4 5 6 7 8 5 "},
      {Groupe(1213, {"87654321", "0", "01", "202604110000", "PR-2"}), "11/04/2026", "8 7 6 5 4 3 2 1 0 "},
      {Groupe(1212, {"202604120000"}), "12/04/2026", ""},
  };
  for (const Prescription& p : prescriptions) {
    sortie.documents.clear();
    const qint32 code = Stocker(N("1"), {p.groupe, Acte(1, "C", "2650")});
    ctx.bases->executer(N("UPDATE stockage_DES SET SDES_NOM_PRESCRIPT = 'DR MARTIN' WHERE SDES_CODE = ?"), {code});
    Copier(code);
    EXPECT_EQ(texteEn(9000), N(p.date)) << p.groupe.typegroupe;
    EXPECT_EQ(texteEn(9100), N("DR MARTIN")) << p.groupe.typegroupe;
    EXPECT_EQ(texteEn(9200), N(p.identifiant)) << p.groupe.typegroupe;
    EXPECT_TRUE(ctx.feuille.facfse.idprescripteur.isEmpty());  // the sheet emptied after
    VerifierVide();
  }
}

TEST_P(CopieFeuille, RefusEtErreurs) {
  Copier(4242);
  ASSERT_FALSE(boites.questions().empty());
  EXPECT_EQ(boites.questions().back().texte, N("La feuille de soins N° 4242 n'a pas été stockée ou n'est pas signée."));
  EXPECT_EQ(boites.questions().back().titre, N("Copie d'une feuille de soins"));
  VerifierVide();
  // Acts badly numbered (0, above 202, a CCAM detail first): refused before any output.
  for (const std::vector<SSVbloc>& g :
       {std::vector<SSVbloc>{Acte(0, "C", "2650")}, std::vector<SSVbloc>{Acte(203, "C", "2650")},
        std::vector<SSVbloc>{Groupe(2100, {"0001", "QZJA002"}), Acte(1, "C", "2650")}}) {
    const qint32 code = Stocker(N("1"), g);
    Copier(code);
    EXPECT_TRUE(sortie.documents.isEmpty());
    EXPECT_TRUE(boites.questions().back().texte.startsWith(
        N("La feuille de soins N° %1 ne peut pas être reconstituée").arg(code)));
    VerifierVide();
  }
  // A cancelled printer choice: nothing.
  const qint32 code = Stocker(N("1"), {Acte(1, "C", "2650")});
  poste.choisirImprimante = [] { return false; };
  Copier(code);
  EXPECT_TRUE(sortie.documents.isEmpty());
  VerifierVide();
  // A base error in the middle of the job: said, the document dropped.
  poste.choisirImprimante = {};
  const std::size_t avant = boites.questions().size();
  ctx.bases->executer(N("DROP TABLE appareils"));
  Copier(code);
  EXPECT_TRUE(sortie.documents.isEmpty());
  EXPECT_EQ(boites.questions().size(), avant + 1);
  VerifierVide();
}

INSTANTIATE_TEST_SUITE_P(Moteurs, CopieFeuille, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);

}  // namespace
