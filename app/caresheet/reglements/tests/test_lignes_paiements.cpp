// test-servers: postgres
// The payment and act rows of a saved care sheet on both engines: the kinds
// table, a one-FSE and a two-FSE sheet (payment lines once, under the first
// invoice; acts and insurer rows under their own FSE), a payment saved
// alone, an invoice that has act rows already, and the caller's unit of
// work rolling everything back.
#include "../../../data/tests/bases_test.h"

#include "caresheet/noms_feuille.h"
#include "caresheet/reglements/lignes_paiements.h"

#include <QSqlRecord>

using namespace velorand;
using namespace velorand::caresheet;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

Montant M(const char* t) { return Montant::DepuisTexte(QString::fromLatin1(t)); }

LigneReglement Ligne(int code, int indexmode, const char* montant, const char* payeur, const char* banque = "CIC ") {
  LigneReglement l;
  l.codepayeur = code;
  l.indexmode = indexmode;
  l.montant = M(montant);
  l.nompayeur = QString::fromUtf8(payeur);
  l.banquepayeur = QString::fromUtf8(banque);
  l.devise = QStringLiteral("E");
  l.hp = code == payeurs::Patient;
  return l;
}

class LignesPaiements : public ::testing::TestWithParam<Moteur> {
 protected:
  BasesDeTest b{GetParam()};
  EtatFeuille feuille;

  LignesPaiements() {
    // Line 0: two acts (slots 1, 2); line 1: one act (slot 3).
    auto acte = [&](int k, const char* code, const char* prix) {
      feuille.facfse.prest[k].presta = QString::fromLatin1(code);
      feuille.facfse.prest[k].montantpaye = M(prix);
      feuille.facfse.prest[k].quantite = Decimal::Entier(1);
      feuille.facfse.prest[k].coefficient = Decimal::Entier(1);
    };
    acte(1, "C", "25");
    acte(2, "MCS", "5");
    acte(3, "K", "19.20");
    feuille.saisiefse[0].prestasaisie = QStringLiteral("C+MCS");
    feuille.saisiefse[0].datesaisie = QStringLiteral("10/03/2025");
    feuille.saisiefse[0].prestfac[0] = 1;
    feuille.saisiefse[0].prestfac[1] = 2;
    feuille.saisiefse[1].prestasaisie = QStringLiteral("K");
    feuille.saisiefse[1].datesaisie = QStringLiteral("11/03/2025");
    feuille.saisiefse[1].prestfac[0] = 3;
  }

  PaiementsFSE Source(qint32 nofse) {
    PaiementsFSE p;
    p.nofse = nofse;
    p.montanttotal = M("49.20");
    p.nom = QStringLiteral("MARTIN");
    p.prenom = QStringLiteral("Paul");
    p.datefds = QDate(2025, 3, 10);
    p.idps = 3;
    p.idpatient = 12;
    p.codesmodes = {0, 6, 1, 1, 8, 12};
    return p;
  }

  // "payeur|type|du|paye|mode|banque|hp|devise" per row of the invoice, in key order; Null as "~".
  QStringList Lignes(qint32 nofse) {
    QSqlQuery q = b->executer(QStringLiteral("SELECT payeur, typetierspayant, montantdu, montantpaye, modereglement, "
                                             "banquepayeur, hp, devise FROM paiements WHERE nofse = ? ORDER BY "
                                             "identpaiement"),
                              {nofse});
    QStringList l;
    while (q.next()) {
      QStringList c;
      for (int i = 0; i < 8; ++i) {
        const QVariant v = q.value(i);
        if (v.isNull()) c << QStringLiteral("~");
        else if (i == 2 || i == 3) c << QString::number(v.toDouble(), 'f', 2);
        else c << v.toString();
      }
      l << c.join(u'|');
    }
    return l;
  }

  QStringList Actes(qint32 nofse) {
    QSqlQuery q = b->executer(QStringLiteral("SELECT Prestation, prixacte, DateFSE FROM actes WHERE nofse = ? ORDER BY ident"),
                              {nofse});
    QStringList l;
    while (q.next())
      l << q.value(0).toString() + u'|' + QString::number(q.value(1).toDouble(), 'f', 2) + u'|' +
               BasesDonnees::lireDate(q.value(2)).toString(QStringLiteral("dd/MM"));
    return l;
  }
};

TEST_P(LignesPaiements, UneFeuilleUneFSE_TableDesGenres) {
  PaiementsFSE p = Source(41);
  p.lignes = {Ligne(payeurs::Patient, 1, "10", "MARTIN Paul"),         // cheque: the bank kept, trimmed
              Ligne(payeurs::Patient, 0, "5", ""),                      // cash: no bank; payer of the last line
              Ligne(payeurs::Patient, 5, "1", "X"),                     // a mode code of 10 and above: 0
              Ligne(payeurs::Avance, 1, "2", "X"), Ligne(payeurs::TiersAMO, 1, "3", "X"),
              Ligne(payeurs::TiersMutuelle, 1, "4", "X"), Ligne(payeurs::AMG, 1, "6", "X"),
              Ligne(payeurs::Differe, 1, "7", QString(60, u'Z').toUtf8().constData()),
              Ligne(payeurs::PatientSuivant, 1, "8", "Y")};
  p.tpamo = true;
  p.montantamo = M("17.50");
  p.tpcomp = true;  // an AMC total of 0: no COMP row
  {
    UniteDeTravail unite(*b, {QStringLiteral("facturation")});
    EnregistrerPaiementsFSE(*b, feuille, p);
    unite.valider();
  }
  const QStringList attendu{
      "MARTIN Paul||10.00|10.00|6|CIC|1|E",
      "Y||5.00|5.00|0||1|E",
      "X||1.00|1.00|0|CIC|1|E",
      "X|DIF|2.00|2.00|9||0|E",
      "X|CPAM|3.00|3.00|9||0|E",
      "X|CPAM|4.00|4.00|9||0|E",
      "X|AMG|6.00|6.00|9||0|E",
      QString(50, u'Z') + "|DIF|7.00|7.00|9||0|E",
      "Y|~|8.00|8.00|~||0|E",
      "CPAM|CPAM|17.50|0.00|9|~||E",
  };
  EXPECT_EQ(Lignes(41), attendu);
  EXPECT_EQ(Actes(41), (QStringList{"C|25.00|10/03", "MCS|5.00|10/03", "K|19.20|11/03"}));
  QSqlQuery q = b->executer(QStringLiteral("SELECT MIN(identpaiement), novisite, identpatient, patient FROM paiements "
                                           "WHERE nofse = 41 GROUP BY novisite, identpatient, patient"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);  // an empty table's first key
  EXPECT_EQ(q.value(1).toInt(), 41);
  EXPECT_EQ(q.value(2).toString(), QStringLiteral("12"));
  EXPECT_EQ(q.value(3).toString(), QStringLiteral("MARTIN Paul"));
}

TEST_P(LignesPaiements, DeuxFSE_ChaqueLigneUneFoisChaqueActeEtTiersSousSaFSE) {
  // FSE 51 carries line 0's acts, FSE 52 line 1's; the save passes the
  // payment lines with the first only.
  PaiementsFSE p1 = Source(51), p2 = Source(52);
  p1.lignes = {Ligne(payeurs::Patient, 0, "9", "MARTIN Paul")};
  p1.acteDeLaFSE = [](int ligne, int) { return ligne == 0; };
  p2.acteDeLaFSE = [](int ligne, int) { return ligne == 1; };
  for (PaiementsFSE* p : {&p1, &p2}) p->tpamo = p->tpcomp = true;
  p1.montantamo = M("21"), p1.montantamc = M("9");
  p2.montantamo = M("13.44"), p2.montantamc = M("5.76");
  {
    UniteDeTravail unite(*b, {QStringLiteral("facturation")});
    EnregistrerPaiementsFSE(*b, feuille, p1);
    EnregistrerPaiementsFSE(*b, feuille, p2);
    unite.valider();
  }
  EXPECT_EQ(Lignes(51), (QStringList{"MARTIN Paul||9.00|9.00|0||1|E", "CPAM|CPAM|21.00|0.00|9|~||E",
                                     "COMP|COMP|9.00|0.00|9|~||E"}));
  EXPECT_EQ(Lignes(52), (QStringList{"CPAM|CPAM|13.44|0.00|9|~||E", "COMP|COMP|5.76|0.00|9|~||E"}));
  EXPECT_EQ(Actes(51), (QStringList{"C|25.00|10/03", "MCS|5.00|10/03"}));
  EXPECT_EQ(Actes(52), (QStringList{"K|19.20|11/03"}));
}

TEST_P(LignesPaiements, ReglementSeulEtActesDejaEnregistres) {
  // A payment saved alone, outside any unit: filed under invoice 0, in a unit of its own.
  PaiementsFSE seul = Source(0);
  seul.lignes = {Ligne(payeurs::Patient, 0, "12", "MARTIN Paul")};
  seul.acteDeLaFSE = [](int, int) { return false; };
  EnregistrerPaiementsFSE(*b, feuille, seul);
  EXPECT_EQ(Lignes(0), QStringList{"MARTIN Paul||12.00|12.00|0||1|E"});
  EXPECT_TRUE(Actes(0).isEmpty());

  b->executer(QStringLiteral("INSERT INTO actes (nofse, Prestation) VALUES (61, 'V')"));
  PaiementsFSE p = Source(61);
  p.lignes = {Ligne(payeurs::Patient, 0, "3", "MARTIN Paul")};
  EnregistrerPaiementsFSE(*b, feuille, p);
  EXPECT_EQ(Actes(61), QStringList{"V|0.00|"});
  EXPECT_EQ(Lignes(61).size(), 1);
}

TEST_P(LignesPaiements, LUniteDeLAppelantAnnuleeNeLaisseRien) {
  PaiementsFSE p = Source(71);
  p.lignes = {Ligne(payeurs::Patient, 0, "3", "MARTIN Paul")};
  p.tpamo = true;
  p.montantamo = M("10");
  {
    UniteDeTravail unite(*b, {QStringLiteral("facturation")});
    EnregistrerPaiementsFSE(*b, feuille, p);
    // no valider(): the save failed after this point
  }
  EXPECT_EQ(compter(*b, QStringLiteral("SELECT COUNT(*) FROM paiements")), 0);
  EXPECT_EQ(compter(*b, QStringLiteral("SELECT COUNT(*) FROM actes")), 0);
}

TEST_P(LignesPaiements, ChaqueLigneDActeEntiere) {
  // Every column of each act row, as read back: the values a row shares
  // with the others (invoice, practitioner, patient, currency) and those of
  // its line (date) and act. Line 2 has no date; line 1 a slot without code
  // before its act.
  feuille.facfse.prest[2].coefficient = Decimal(15, 1);
  feuille.facfse.prest[2].quantite = Decimal::Entier(2);
  feuille.facfse.prest[2].diviseur = Decimal::Entier(4);
  feuille.facfse.prest[4].presta = QStringLiteral("V");
  feuille.facfse.prest[4].montantpaye = M("30");
  feuille.saisiefse[1].prestfac = {};
  feuille.saisiefse[1].prestfac[0] = 5;  // an empty slot
  feuille.saisiefse[1].prestfac[1] = 3;
  feuille.saisiefse[2].prestasaisie = QStringLiteral("V");
  feuille.saisiefse[2].datesaisie = QStringLiteral("  /  /    ");
  feuille.saisiefse[2].prestfac[0] = 4;
  PaiementsFSE p = Source(81);
  p.monnaietarif = 0;
  p.nom = QStringLiteral("MARTIN ");
  {
    UniteDeTravail unite(*b, {QStringLiteral("facturation")});
    EnregistrerActesFSE(*b, feuille, p);
    unite.valider();
  }
  QSqlQuery q = b->executer(QStringLiteral("SELECT * FROM actes ORDER BY ident"));
  QStringList lignes;
  while (q.next()) {
    const QSqlRecord r = q.record();
    QStringList c;
    for (int i = 0; i < r.count(); ++i) {
      const QString nom = r.fieldName(i).toLower();
      const QVariant v = r.value(i);
      if (nom == QLatin1String("ident")) continue;
      if (v.isNull()) c << nom + QStringLiteral("=~");
      else if (nom == QLatin1String("datefse")) c << nom + u'=' + BasesDonnees::lireDate(v).toString(Qt::ISODate);
      else if (nom == QLatin1String("prixacte") || nom == QLatin1String("coefficient") ||
               nom == QLatin1String("quantite") || nom == QLatin1String("diviseur"))
        c << nom + u'=' + QString::number(v.toDouble(), 'f', 2);
      else c << nom + u'=' + v.toString();
    }
    lignes << c.join(u'|');
  }
  const QString commun = QStringLiteral("nofse=81|%1|idps=3|idpatient=12|prixacte=%2|monnaie=F|coefficient=%3|"
                                        "quantite=%4|diviseur=%5|prestation=%6|patient=MARTIN  Paul");
  const QStringList attendu{
      commun.arg("datefse=2025-03-10", "25.00", "1.00", "1.00", "1.00", "C"),
      commun.arg("datefse=2025-03-10", "5.00", "1.50", "2.00", "4.00", "MCS"),
      commun.arg("datefse=2025-03-11", "19.20", "1.00", "1.00", "1.00", "K"),
      commun.arg("datefse=~", "30.00", "0.00", "0.00", "1.00", "V"),
  };
  EXPECT_EQ(lignes.join(u'\n').toStdString(), attendu.join(u'\n').toStdString());
}

// A row clicked into and left without an act keeps a date: the acts of the
// lines after it are the invoice's too.
TEST_P(LignesPaiements, LesActesApresUneLigneDateeSansActe) {
  feuille.saisiefse[2] = feuille.saisiefse[1];
  feuille.saisiefse[2].datesaisie = QStringLiteral("12/03/2025");
  feuille.saisiefse[1] = lignesaisie{};
  feuille.saisiefse[1].datesaisie = QStringLiteral("11/03/2025");
  {
    UniteDeTravail unite(*b, {QStringLiteral("facturation")});
    EnregistrerActesFSE(*b, feuille, Source(91));
    unite.valider();
  }
  QSqlQuery q = b->executer(QStringLiteral("SELECT Prestation, DateFSE FROM actes WHERE nofse = 91 ORDER BY ident"));
  QStringList actes;
  while (q.next()) actes << q.value(0).toString() + u'@' + BasesDonnees::lireDate(q.value(1)).toString(Qt::ISODate);
  EXPECT_EQ(actes, (QStringList{QStringLiteral("C@2025-03-10"), QStringLiteral("MCS@2025-03-10"),
                                QStringLiteral("K@2025-03-12")}));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, LignesPaiements, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);

}  // namespace
