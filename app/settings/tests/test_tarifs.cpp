// test-servers: postgres
// The tariff tables edited by hand on both engines: the validity periods of
// the act prices and of the travel allowances, the numbers of new price rows,
// deletion of the period shown, the personal act list.
#include "settings_test.h"

#include "settings/tarifs/actes_personnels.h"
#include "settings/tarifs/deplacements.h"
#include "settings/tarifs/prix_actes.h"

#include <latch>
#include <mutex>
#include <thread>

using namespace velorand;
using namespace velorand::settings::tarifs;
using namespace velorand::settings::test;
using data::Moteur;
namespace tarifs = velorand::settings::tarifs;

namespace {

// The text must match dd/MM/yyyy exactly, since QDate::fromString returns an invalid date for
// anything else.
QDate J(const char* jjmmaaaa) { return QDate::fromString(QString::fromLatin1(jjmmaaaa), QStringLiteral("dd/MM/yyyy")); }
// Amounts go in as whole cents so that no binary fraction enters the expected values: E(1250) is
// the Decimal for 12.50.
Decimal E(qint64 centimes) { return Montant::DepuisCentimes(centimes).valeur(); }

// Each test gets its own workstation on the engine given by the parameter. Rows are planted with
// raw SQL through prix() and deplacement(), the functions under test then edit them, and prixCS()
// and depl() read the result back as one line of text. A wrong cut, a lost period or a wrong
// amount therefore shows up as a plain string difference.
class Tarifs : public ::testing::TestWithParam<Moteur> {
 protected:
  Tarifs() : poste(GetParam()) {}
  data::BasesDonnees& b() { return *poste.ctx.bases; }
  // A stored act-price row of CS, speciality 1, zone "10 C" (110): conventioned price in cents.
  void prix(const char* debut, const char* fin, qint64 centimes, int numero, int zone = 110) {
    // The three-digit zone is split into its two stored columns by NumeroZone and ConventionZone:
    // 110 is convention 1 with tariff zone 10. Dates go through valeurDate so that the same
    // statement serves both engines.
    b().executer(QStringLiteral("insert into prixprestE (numero, specia, Prestation, zonetarif, convention, prixconv, "
                                "prixauto, majornuit, majordjf, debutvalid, finvalid) values (?,1,'CS',?,?,?,0,0,0,?,?)"),
                 {numero, NumeroZone(zone), ConventionZone(zone), centimes / 100.0, b().valeurDate(J(debut)),
                  b().valeurDate(J(fin))});
  }
  void deplacement(const char* debut, const char* fin, qint64 centimes) {
    // The key is written out as convention 1, zone 10, the same one that depl() asks for as 110.
    // Only prixik carries the amount, because it is the one periodes() shows.
    b().executer(QStringLiteral("insert into prixdepE (specia, convention, zonetarif, prixik, prixikm, prixiks, indemid, "
                                "indemif, indemifa, debutvalid, finvalid) values (1,1,10,?,0,0,0,0,0,?,?)"),
                 {centimes / 100.0, b().valeurDate(J(debut)), b().valeurDate(J(fin))});
  }
  // "debut-fin:amount" of every row of the key, oldest first.
  QString periodes(const QList<PeriodeTarif>& l) {
    QStringList t;
    // The readers return the newest period first, so the walk runs from the end to put the oldest
    // first. Only the first amount of each period is printed; the others are not checked through
    // this text.
    for (qsizetype i = l.size() - 1; i >= 0; --i)
      t << l[i].debut.toString(QStringLiteral("dd/MM/yyyy")) + u'-' + l[i].fin.toString(QStringLiteral("dd/MM/yyyy")) +
               u':' + TexteMontant(l[i].montants[0]);
    return t.join(u' ');
  }
  // The act is asked for in lower case although the rows hold CS, so each use also checks that the
  // reader normalises the code.
  QString prixCS(int zone = 110) { return periodes(LirePrixActe(b(), QStringLiteral("e"), 1, QStringLiteral("cs"), zone)); }
  QString depl() { return periodes(LireDeplacement(b(), QStringLiteral("e"), 1, 110)); }
  QList<qint64> numeros() {
    QSqlQuery q = b().executer(QStringLiteral("select numero from prixprestE order by numero"));
    QList<qint64> n;
    while (q.next()) n << q.value(0).toLongLong();
    return n;
  }

  Poste poste;
};

// One scenario: the periods stored beforehand, the new period's two bounds, and the periods
// expected afterwards in the format of periodes(). The same expectation serves both the act prices
// and the travel allowances, so the two tables must follow the same cutting rule.
struct CasPeriode {
  const char* nom;
  // Amounts follow the position in the list: the first period gets 1000 cents and shows as 10, the
  // second gets 1100 and shows as 11. That tells which old row a remaining piece came from.
  QList<std::pair<const char*, const char*>> avant;  // stored periods, amounts 10, 11, ...
  const char* debut;
  const char* fin;
  const char* apres;  // the new amount is 20
};

// The outcomes of a new period on both tables: it replaces exactly its days.
const CasPeriode kCas[] = {
    {"aucune", {}, "01/07/2010", "31/12/2999", "01/07/2010-31/12/2999:20"},
    {"apres_ouverte", {{"01/01/2005", "31/12/2999"}}, "01/07/2010", "31/12/2999",
     "01/01/2005-30/06/2010:10 01/07/2010-31/12/2999:20"},
    {"meme_debut", {{"01/07/2010", "31/12/2999"}}, "01/07/2010", "31/12/2999", "01/07/2010-31/12/2999:20"},
    {"a_cheval", {{"01/01/2005", "30/06/2010"}, {"01/07/2010", "31/12/2999"}}, "01/01/2008", "31/12/2999",
     "01/01/2005-31/12/2007:10 01/01/2008-31/12/2999:20"},
    {"dedans_garde_la_suite", {{"01/01/2005", "31/12/2999"}}, "01/01/2008", "31/12/2008",
     "01/01/2005-31/12/2007:10 01/01/2008-31/12/2008:20 01/01/2009-31/12/2999:10"},
    {"avant_plusieurs_sans_doublon", {{"01/01/2010", "31/12/2010"}, {"01/01/2011", "31/12/2999"}}, "01/01/2009",
     "31/12/2999", "01/01/2009-31/12/2999:20"},
    {"apres_fermee", {{"01/01/2005", "31/12/2009"}}, "01/01/2010", "31/12/2999",
     "01/01/2005-31/12/2009:10 01/01/2010-31/12/2999:20"},
    {"avant_sans_chevauchement", {{"01/07/2010", "31/12/2999"}}, "01/01/2010", "31/03/2010",
     "01/01/2010-31/03/2010:20 01/07/2010-31/12/2999:10"},
    // The travel tab's own cases.
    {"debut_dedans_fin_plus_tard", {{"01/07/2012", "31/12/2999"}}, "01/01/2012", "31/12/2012",
     "01/01/2012-31/12/2012:20 01/01/2013-31/12/2999:10"},
    {"prolonge", {{"01/01/2012", "30/06/2012"}}, "01/01/2012", "31/12/2999", "01/01/2012-31/12/2999:20"},
    {"un_jour", {{"01/01/2012", "31/12/2999"}}, "15/03/2012", "15/03/2012",
     "01/01/2012-14/03/2012:10 15/03/2012-15/03/2012:20 16/03/2012-31/12/2999:10"},
};

// Old periods are cut back to the day before the new start and resume the day after the new end.
// In "un_jour", an open period from 01/01/2012 hit by 15/03/2012 alone becomes three: up to 14/03
// at 10, the day itself at 20, and from 16/03 at 10 again.
TEST_P(Tarifs, UneNouvellePeriodeRemplaceExactementSesJours) {
  for (const CasPeriode& c : kCas) {
    SCOPED_TRACE(c.nom);
    // All the scenarios share one database, so both tables are emptied first; rows left by the
    // previous scenario would otherwise be cut and listed too.
    b().executer(QStringLiteral("delete from prixprestE"));
    b().executer(QStringLiteral("delete from prixdepE"));
    qint64 montant = 1000;
    int numero = 0;
    for (const auto& [d, f] : c.avant) {
      prix(d, f, montant, numero++);
      deplacement(d, f, montant);
      montant += 100;
    }
    // The spaces around CS are deliberate: the write must trim the code, or it would miss the
    // stored CS rows and leave them overlapping the new period.
    MajPrixActe(b(), QStringLiteral("e"), {1}, {110}, QStringLiteral(" CS "), {E(2000), E(0), E(0), E(0)}, J(c.debut),
                J(c.fin));
    MajDeplacement(b(), QStringLiteral("e"), {1}, {110}, {E(2000), E(0), E(0), E(0), E(0), E(0)}, J(c.debut), J(c.fin));
    // Both stored amounts 10 and 11 show as the row that gave them.
    QString attendu = QString::fromLatin1(c.apres);
    if (c.avant.size() == 2) attendu.replace(QStringLiteral("31/12/2999:10"), QStringLiteral("31/12/2999:11"));
    if (QLatin1String(c.nom) == QLatin1String("a_cheval")) attendu = QString::fromLatin1(c.apres);
    EXPECT_EQ(prixCS(), attendu);
    EXPECT_EQ(depl(), attendu);
    const QList<qint64> n = numeros();
    // A split turns one row into two, and the second piece needs a number of its own. In
    // "dedans_garde_la_suite" the single row 0 ends up as three rows, so copying the old number
    // onto the tail would make the set smaller than the list.
    EXPECT_EQ(QSet<qint64>(n.begin(), n.end()).size(), n.size()) << "numero en double";
  }
}

// Numbers are given with the speciality as the outer loop and the zone as the inner one: 2
// specialities by 3 zones give 0 to 5, with speciality 2 starting at 3. Convention and zone are
// printed side by side, which rebuilds the three-digit code.
TEST_P(Tarifs, SixClesDansLOrdreEtLesZonesOutreMerSeparees) {
  MajPrixActe(b(), QStringLiteral("e"), {1, 2}, {110, 198, 298}, QStringLiteral("CS"), {E(2300), E(0), E(0), E(0)},
              J("01/01/2020"), J("31/12/2999"));
  QSqlQuery q = b().executer(QStringLiteral("select numero, specia, convention, zonetarif from prixprestE order by numero"));
  QStringList cles;
  while (q.next())
    cles << QStringLiteral("%1:%2/%3%4").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt())
                .arg(q.value(3).toInt());
  EXPECT_EQ(cles.join(u' '), QStringLiteral("0:1/110 1:1/198 2:1/298 3:2/110 4:2/198 5:2/298"));
  // "   C Antilles" and "   CD Antilles": one is written, the other stays.
  MajPrixActe(b(), QStringLiteral("e"), {1}, {198}, QStringLiteral("CS"), {E(2500), E(0), E(0), E(0)}, J("01/01/2020"),
              J("31/12/2999"));
  EXPECT_EQ(prixCS(198), QStringLiteral("01/01/2020-31/12/2999:25"));
  EXPECT_EQ(prixCS(298), QStringLiteral("01/01/2020-31/12/2999:23"));
  // Zones 198 and 298 differ only by their convention, so the deletion has to match on both
  // columns; the count of 1 and the untouched 198 price show that it does.
  EXPECT_EQ(SupprimerPrixActe(b(), QStringLiteral("e"), {1}, 298, QStringLiteral("CS"), J("01/01/2020")), 1);
  EXPECT_EQ(prixCS(198), QStringLiteral("01/01/2020-31/12/2999:25"));
  EXPECT_EQ(prixCS(298), QString());
}

// Deleting a period leaves a gap: the neighbours keep their own bounds and are not stretched over
// the freed days.
TEST_P(Tarifs, LaSuppressionOteLaPeriodeMontree) {
  prix("01/01/2008", "31/12/2009", 1000, 0);
  prix("01/01/2010", "31/12/2010", 1100, 1);
  prix("01/01/2011", "31/12/2999", 1200, 2);
  // Two specialities are passed but only speciality 1 has rows, so the returned count is the
  // number of rows deleted, not the number of keys asked for.
  EXPECT_EQ(SupprimerPrixActe(b(), QStringLiteral("e"), {1, 2}, 110, QStringLiteral("CS"), J("01/01/2010")), 1);
  EXPECT_EQ(prixCS(), QStringLiteral("01/01/2008-31/12/2009:10 01/01/2011-31/12/2999:12"));
  // The 2010 period is already gone, so no remaining period starts on or covers this day. Finding
  // nothing is reported as 0, not as an error.
  EXPECT_EQ(SupprimerPrixActe(b(), QStringLiteral("e"), {1}, 110, QStringLiteral("CS"), J("05/05/2010")), 0);
  deplacement("01/01/2008", "31/12/2009", 1000);
  deplacement("01/01/2010", "31/12/2999", 1100);
  EXPECT_EQ(SupprimerDeplacement(b(), QStringLiteral("e"), {1}, 110, J("01/01/2008")), 1);
  EXPECT_EQ(depl(), QStringLiteral("01/01/2010-31/12/2999:11"));
}

// The number of a new row is worked out when it is written, from what the table holds at that
// moment. An empty table starts at 0.
TEST_P(Tarifs, NumerosPrisDansLUniteDeTravail) {
  MajPrixActe(b(), QStringLiteral("e"), {1}, {110}, QStringLiteral("CS"), {E(2300), E(0), E(0), E(0)}, J("01/01/2020"),
              J("31/12/2999"));
  EXPECT_EQ(numeros(), (QList<qint64>{0}));
  // Another workstation, whose editor opened before this row existed, creates next: it takes 1.
  MajPrixActe(*poste.b, QStringLiteral("e"), {1}, {120}, QStringLiteral("CS"), {E(2300), E(0), E(0), E(0)},
              J("01/01/2020"), J("31/12/2999"));
  EXPECT_EQ(numeros(), (QList<qint64>{0, 1}));
  // The francs table is the other fixed name.
  MajPrixActe(b(), QString(), {1}, {110}, QStringLiteral("CS"), {E(2300), E(0), E(0), E(0)}, J("01/01/2020"),
              J("31/12/2999"));
  // An empty suffix selects prixprest, which is numbered on its own: its first row takes 0
  // although prixprestE already holds 0 and 1.
  QSqlQuery q = b().executer(QStringLiteral("select numero, prixconv from prixprest"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 0);
  EXPECT_EQ(q.value(1).toDouble(), 23.0);
}

// If two transactions read the same highest number before either one writes, both would take 0.
// The two threads create rows for different zones, so the number is the only thing they compete
// for.
TEST_P(Tarifs, DeuxPostesQuiCreentEnMemeTempsPrennentDeuxNumeros) {
  // Each workstation is a connection of its own thread; both passes start together.
  std::mutex ouverture;
  // The latch opens only when both threads have arrived, so neither can finish its write while the
  // other is still connecting.
  std::latch depart(2);
  QStringList erreurs;
  auto creer = [&](int zone) {
    std::unique_ptr<data::BasesDonnees> b;
    {
      // The lock ends with this block, before the latch. Held any longer, it would keep the second
      // thread from connecting, and the first would wait for it forever.
      std::lock_guard verrou(ouverture);
      b = data::BasesDonnees::ouvrir(this->poste.b.parametres());
    }
    depart.arrive_and_wait();
    try {
      MajPrixActe(*b, QStringLiteral("e"), {1}, {zone}, QStringLiteral("CS"), {E(2300), E(0), E(0), E(0)},
                  J("01/01/2020"), J("31/12/2999"));
    } catch (const Erreur& e) {
      // The error is kept as text for the main thread to check after the joins, because an
      // exception leaving a thread's function ends the whole program. The lock is needed since
      // both threads append to the same list.
      std::lock_guard verrou(ouverture);
      erreurs << e.description();
    }
    std::lock_guard verrou(ouverture);
    // The connection is closed here by hand, while the lock is held and in the thread that opened
    // it. Left to the end of the lambda, it would close after the lock, since locals are destroyed
    // in reverse order of declaration.
    b.reset();
  };
  std::thread a(creer, 110), c(creer, 120);
  a.join();
  c.join();
  EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join(u'|').toStdString();
  // Which thread gets which number is left open; the sorted list only has to be 0 and 1.
  EXPECT_EQ(numeros(), (QList<qint64>{0, 1}));
}

// The end lies one day before the start. The refusal must come before any change: the existing row
// of zone 110 is not cut, and zone 120 receives nothing.
TEST_P(Tarifs, UnePeriodeInvalideNEcritRien) {
  prix("01/01/2010", "31/12/2999", 1000, 0);
  EXPECT_THROW(MajPrixActe(b(), QStringLiteral("e"), {1}, {110, 120}, QStringLiteral("CS"), {E(2000), E(0), E(0), E(0)},
                           J("01/01/2012"), J("31/12/2011")),
               Erreur);
  EXPECT_EQ(prixCS(), QStringLiteral("01/01/2010-31/12/2999:10"));
  EXPECT_EQ(prixCS(120), QString());
}

TEST(MontantsTarifs, VirguleOuPointEnCentimesExacts) {
  EXPECT_EQ(LireMontant(QStringLiteral("12,50")), E(1250));
  EXPECT_EQ(LireMontant(QStringLiteral(" 12.50 ")), E(1250));
  // Zero is a real amount, distinct from the empty result given for blank or unreadable text.
  EXPECT_EQ(LireMontant(QStringLiteral("0")), E(0));
  EXPECT_FALSE(LireMontant(QString()));
  EXPECT_FALSE(LireMontant(QStringLiteral("douze")));
  EXPECT_FALSE(LireMontant(QStringLiteral("1,2,3")));
  EXPECT_EQ(TexteMontant(0.61), QStringLiteral("0,61"));
  EXPECT_EQ(TexteMontant(std::nullopt), QString());
  EXPECT_EQ(NomTableTarifs("prixdep", QStringLiteral("e")), QStringLiteral("prixdepE"));
  // The suffix is compared, not pasted into the table name, so an unknown one gives the plain
  // name.
  EXPECT_EQ(NomTableTarifs("prixdep", QStringLiteral("x'; drop")), QStringLiteral("prixdep"));
}

// ---------------------------------------------------------------- personal acts

tarifs::ActePersonnel acte(const char* saisi, const char* normalise, double prix) {
  tarifs::ActePersonnel a;
  a.acteSaisi = QString::fromUtf8(saisi);
  a.acte = QString::fromUtf8(normalise);
  a.prix = prix;
  return a;
}

// The steps build on each other: each one reads rows left by those before it, so inserting or
// moving a write changes the counts and lists expected further down.
TEST_P(Tarifs, ActesPersonnels) {
  const QString e = QStringLiteral("e");
  b().executer(QStringLiteral("delete from saisie_actesE"));
  // An act of ALL only is read for a speciality; its own row then comes first.
  EcrireActeToutesSpecialites(b(), e, acte("cs", "cs", 23));
  ASSERT_TRUE(LireActePersonnel(b(), e, QStringLiteral("1"), QStringLiteral(" CS ")));
  EXPECT_EQ(LireActePersonnel(b(), e, QStringLiteral("1"), QStringLiteral("CS"))->specialite, QStringLiteral("ALL"));
  tarifs::ActePersonnel propre = acte("cs", "c+mpc", 25);
  // Sixty characters are given on purpose: the write per speciality keeps the first 50, in
  // capitals.
  propre.acteEquiv = QString(60, u'x');
  propre.ancienPrix = 23;
  propre.ancienPrixFin = J("31/12/2019");
  EcrireActePersonnel(b(), e, {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("22")}, propre);
  auto lu = LireActePersonnel(b(), e, QStringLiteral("1"), QStringLiteral("CS"));
  ASSERT_TRUE(lu);
  EXPECT_EQ(lu->specialite, QStringLiteral("1"));
  EXPECT_EQ(lu->acteSaisi, QStringLiteral("CS"));
  EXPECT_EQ(lu->acte, QStringLiteral("C+MPC"));
  EXPECT_EQ(lu->acteEquiv, QString(50, u'X'));
  EXPECT_EQ(lu->ancienPrix, 23.0);
  EXPECT_EQ(lu->ancienPrixFin, J("31/12/2019"));
  // Writing again replaces: still one row per pair.
  propre.prix = 26;
  EcrireActePersonnel(b(), e, {QStringLiteral("1")}, propre);
  QSqlQuery q = b().executer(QStringLiteral("select count(*) from saisie_actesE where acte_saisi = 'CS'"));
  ASSERT_TRUE(q.next());
  // Four rows are ALL, 1, 10 and 22. Speciality 1 was written twice and still counts once.
  EXPECT_EQ(q.value(0).toInt(), 4);
  // The label names the act only when it differs from the typed code: CS standing for C+MPC shows
  // both, while K5 standing for K5 shows just its price. The ALL row for CS is not listed.
  EXPECT_EQ(ListeActesPersonnels(b(), e, QStringLiteral("1")), QStringList{QStringLiteral("CS (C+MPC à 26)")});
  EcrireActePersonnel(b(), e, {QStringLiteral("1")}, acte("k5", "K5", 12.5));
  EXPECT_EQ(ListeActesPersonnels(b(), e, QStringLiteral("1")),
            (QStringList{QStringLiteral("CS (C+MPC à 26)"), QStringLiteral("K5 (12,5)")}));
  // Unlike the single read, the list does not fall back on ALL: speciality 5 has no rows of its
  // own and gets nothing, although an ALL row exists.
  EXPECT_TRUE(ListeActesPersonnels(b(), e, QStringLiteral("5")).isEmpty());
  // The ALL write leaves exactly one row of the act, whole equivalent.
  tarifs::ActePersonnel tous = acte("CS", "CS", 30);
  tous.acteEquiv = QString(60, u'y');
  // Writing for ALL also removes the rows of specialities 1, 10 and 22 for this act. Here the
  // equivalent is kept at its full 60 characters, unlike the write per speciality.
  EcrireActeToutesSpecialites(b(), e, tous);
  q = b().executer(QStringLiteral("select specialite, acte_equiv from saisie_actesE where acte_saisi = 'CS'"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("ALL"));
  EXPECT_EQ(q.value(1).toString(), QString(60, u'Y'));
  EXPECT_FALSE(q.next());
  // Deleting a speciality's row keeps the ALL row; a code holding a quote is only a code.
  EXPECT_FALSE(SupprimerActePersonnel(b(), e, QStringLiteral("1"), QStringLiteral("CS")));
  EXPECT_TRUE(LireActePersonnel(b(), e, QStringLiteral("1"), QStringLiteral("CS")));
  EcrireActePersonnel(b(), e, {QStringLiteral("1")}, acte("o'k", "C", 1));
  EXPECT_TRUE(LireActePersonnel(b(), e, QStringLiteral("1"), QStringLiteral("O'K")));
  EXPECT_TRUE(SupprimerActePersonnel(b(), e, QStringLiteral("1"), QStringLiteral("o'k")));
  EXPECT_TRUE(SupprimerActePersonnel(b(), e, QStringLiteral("ALL"), QStringLiteral("cs")));
  EXPECT_FALSE(LireActePersonnel(b(), e, QStringLiteral("1"), QStringLiteral("CS")));
  // The code is trimmed, put in capitals and cut to 10 characters, so the last two of these twelve
  // letters are dropped.
  EXPECT_EQ(CodeActeSaisi(QStringLiteral(" abcdefghijkl ")), QStringLiteral("ABCDEFGHIJ"));
}

// Each TEST_P runs once per engine, whereas MontantsTarifs, which needs no database, runs once in
// all.
INSTANTIATE_TEST_SUITE_P(Moteurs, Tarifs, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), data::test::nomMoteur);

}  // namespace
