// The billing history on fixture groups, on SQLite and PostgreSQL: the rows
// by payer, the CMU dental deduction, the payer code of one invoice not
// carried to the next, whole-name matching with a quote typed, the insurers'
// payment rows.
// test-servers: postgres
#include "transmission/tests/signfse_test.h"

#include "common/groupesv.h"
#include "lists/historique.h"

using namespace velorand;
using namespace velorand::lists;
using data::Moteur;
using transmission::test::Facture;

namespace {

class Historique : public transmission::test::PosteSignFSE {
 protected:
  void Groupe(qint32 code, int32_t type, const QList<QByteArray>& champs) {
    GroupeSV g;
    g.TypeDeGroupe(type);
    for (const QByteArray& c : champs) g.AjouterChamp(c);
    ctx_->bases->executer(QStringLiteral("INSERT INTO stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) VALUES (?, 0, ?)"),
                          {code, QString::fromLatin1(g.Buffer())});
  }
  QList<QStringList> Lignes(const QString& nom = QStringLiteral("DUPONT"), const QString& prenom = QStringLiteral("JEAN")) {
    return HistoriqueFactures(*ctx_->bases, nom, prenom, [](const QString& code) { return code == QLatin1String("HBJD001"); });
  }
  static QStringList Payeurs(const QList<QStringList>& l) {
    QStringList p;
    for (const QStringList& x : l) p << x[1] + u'=' + x[2] + u'|' + x[4];
    return p;
  }
};

TEST_P(Historique, LesLignesParPayeur) {
  struct Cas {
    const char* nom;
    QByteArray payeur;  // "": no group 1410
    QList<QByteArray> dentaires;  // cents of CMU dental act lines
    QList<QByteArray> totaux;     // group 1910: T, A, R, M
    QStringList attendu;
  };
  const std::vector<Cas> table{
      {"C = 1: le patient seul", "1", {}, {"5000", "3000", "2000", "0"}, {"DUPONT JEAN=50,00|50,00"}},
      {"R - D = 0: AMO seul", "0", {}, {"3000", "3000", "0", "0"}, {"AMO/DUPONT JEAN=30,00|30,00"}},
      {"R - M - D = 0: AMO et COMP", "0", {}, {"5000", "3000", "2000", "2000"},
       {"AMO/DUPONT JEAN=30,00|50,00", "COMP/DUPONT JEAN=20,00|50,00"}},
      {"deux actes dentaires CMU de 12 et 8", "0", {"1200", "800"}, {"6000", "2000", "4000", "1000"},
       {"AMO/DUPONT JEAN=20,00|40,00", "COMP/DUPONT JEAN=10,00|40,00", "DUPONT JEAN=10,00|40,00"}},
      {"sans 1410 apres un C = 1: le code n'est pas repris", "", {}, {"3000", "1000", "2000", "0"},
       {"AMO/DUPONT JEAN=10,00|30,00", "DUPONT JEAN=20,00|30,00"}},
  };
  for (const Cas& c : table) {
    ctx_->bases->executer(QStringLiteral("DELETE FROM stockage_FSE"));
    ctx_->bases->executer(QStringLiteral("DELETE FROM stockage_DES"));
    const qint32 code = Ajouter(Facture());
    // A newer invoice of payer code 1, read first: its code must not reach this one.
    Groupe(Ajouter(Facture()), 1410, {"1"});
    if (!c.payeur.isEmpty()) Groupe(code, 1410, {c.payeur});
    for (const QByteArray& d : c.dentaires) Groupe(code, 1610, {"0001", "", "", "HBJD001", "", d});
    Groupe(code, 1610, {"0002", "", "", "C", "", "2500"});
    Groupe(code, 1910, {"0001", c.totaux[0], c.totaux[1], c.totaux[2], "", c.totaux[3]});
    const QList<QStringList> l = Lignes();
    EXPECT_EQ(Payeurs(l), c.attendu) << c.nom;  // the newer has no 1910: no row
    for (const QStringList& x : l) EXPECT_EQ(x[5], QString::number(code)) << c.nom;
  }
}

TEST_P(Historique, NomEntierEtApostropheTapee) {
  Facture f;
  f.nom = QStringLiteral("D ARC");
  const qint32 darc = Ajouter(f);
  Groupe(darc, 1910, {"0001", "1000", "1000", "0", "", "0"});
  f.nom = QStringLiteral("DUPONTEL");
  Groupe(Ajouter(f), 1910, {"0001", "1000", "1000", "0", "", "0"});
  EXPECT_TRUE(Lignes(QStringLiteral("DUPONT")).isEmpty());  // the whole name, not a prefix
  EXPECT_EQ(Lignes(QStringLiteral("D'ARC")).size(), 1);      // a quote found as the blank that replaced it
  EXPECT_EQ(Lignes(QStringLiteral("DUPON*")).size(), 1);     // a typed wildcard
}

TEST_P(Historique, ReglementsDesAssureurs) {
  auto paiement = [&](const char* payeur, const char* patient, double du) {
    ctx_->bases->executer(QStringLiteral("INSERT INTO paiements (nofse, payeur, patient, montantdu, montantpaye, montanttotal, "
                                         "datevisite) VALUES (7, ?, ?, ?, 0, 50, ?)"),
                          {QString::fromLatin1(payeur), QString::fromLatin1(patient), du, ctx_->bases->valeurDate(QDate(2026, 4, 15))});
  };
  paiement("CPAM", "DUPONT JEAN", 30);
  paiement("COMP", "DUPONT JEAN", 20);
  paiement("DUPONT", "DUPONT JEAN", 5);
  paiement("CPAM", "D ARC JEANNE", 9);
  const QList<QStringList> l = ReglementsNonTraites(*ctx_->bases, QStringLiteral("DUPONT"), QStringLiteral("JEAN"));
  ASSERT_EQ(l.size(), 2);
  EXPECT_EQ(l[0], (QStringList{QStringLiteral("15/04/2026"), QStringLiteral("COMP/DUPONT JEAN"), QStringLiteral("20,00"),
                               QStringLiteral("0,00"), QStringLiteral("50,00"), QStringLiteral("7")}));
  EXPECT_EQ(ReglementsNonTraites(*ctx_->bases, QStringLiteral("D'ARC"), QStringLiteral("JEANNE")).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Historique, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), data::test::nomMoteur);

}  // namespace
