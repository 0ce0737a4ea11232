// test-servers: postgres
// The GIE CSV imports on SQLite and PostgreSQL: a table replaced whole or
// left as it was, the layouts, the version line, the refused lines and the
// question, the correspondence keys and their version.
#include "data/tests/bases_test.h"

#include "common/erreur.h"
#include "common/tests/fichiers_hostiles.h"
#include "common/texte_ansi.h"
#include "data/parametres.h"
#include "shell/imports/imports_gie.h"

#include <QProcess>
#include <QSqlQuery>
#include <QThread>

using namespace velorand;
using namespace velorand::shell::imports;
using data::Moteur;

namespace {

// One line of the six-field layout. For i = 7 it is "1;7;0;CPAM 7;107;207": the last two numbers
// derive from i, so a test can tell from a stored row whether its fields landed in the right
// columns.
QString ligneCourte(int i) { return QStringLiteral("1;%1;%2;CPAM %1;%3;%4").arg(i).arg(i % 7).arg(100 + i).arg(200 + i); }

// Each TEST_P below runs once per engine with a new fixture. Within one test, the questions list
// keeps growing from import to import, so a test that checks a second import alone has to clear it
// first.
class ImportsGIE : public ::testing::TestWithParam<Moteur> {
 protected:
  data::test::BasesDeTest b{GetParam()};

  // Writes the lines in the ANSI encoding with CRLF between them. The ending comes after the last
  // line, so passing two CRLF adds an empty line at the end of the file.
  QString fichier(const QString& nom, const QStringList& lignes, const QString& fin = QStringLiteral("\r\n")) {
    const std::string chemin = b.espace().path(nom.toStdString());
    velorand::testing::writeFile(chemin, versAnsi(lignes.join(QStringLiteral("\r\n")) + fin).toStdString());
    return QString::fromStdString(chemin);
  }
  qint64 n(const QString& sql, const QVariantList& v = {}) { return data::test::compter(*b, sql, v); }
  // Returns the first column of the first row. The "<aucune>" marker keeps a missing row distinct
  // from an empty text.
  QString texte(const QString& sql, const QVariantList& v = {}) {
    QSqlQuery q = b->executer(sql, v);
    return q.next() ? q.value(0).toString() : QStringLiteral("<aucune>");
  }
  // Leaves exactly three marker rows under regime 99. The generated lines use regime 1, so
  // counting regime 99 afterwards tells whether the old table survived or was replaced.
  void anciennesLignes() {
    b->executer(QStringLiteral("DELETE FROM orgadest"));
    for (int i = 0; i < 3; ++i)
      b->executer(QStringLiteral("INSERT INTO orgadest (regime, caisse, centre, libelle) VALUES (99, ?, '0', 'ANCIEN')"), {i});
  }
  // The heading takes index 0, so data line i sits at index i of the list and on line i + 1 of the
  // file.
  QStringList courtes(int combien) {
    QStringList l{QStringLiteral("\"code régime\";\"caisse\";\"centre\"")};
    for (int i = 1; i <= combien; ++i) l << ligneCourte(i);
    return l;
  }
  QStringList questions;
  // Builds the callback given to the import: it records each line it is asked about and answers
  // true to go on or false to stop. It captures this, so it must not outlive the fixture.
  QuestionLigne repondre(bool continuer) {
    return [this, continuer](const QString& l) {
      questions << l;
      return continuer;
    };
  }
};

// Pins the threshold from both sides: 100 good lines are too few and leave the three old rows in
// place, while 101 replace them.
TEST_P(ImportsGIE, CentLignesEchouentEtGardentLAncienneTableCentUneLaRemplacent) {
  anciennesLignes();
  ResultatImport r = ImporterOrgadest(*b, fichier(QStringLiteral("o100.csv"), courtes(100)), repondre(true));
  EXPECT_FALSE(r.recharge);
  EXPECT_EQ(r.message, QStringLiteral("ATTENTION\n\r La table n'a pas été rechargée \n\rVérifiez le fichier"));
  EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM orgadest")), 3);

  QStringList l = courtes(101);
  // A line of regime -1 carries the version. Its fund number 45 appears in the message as 1.45.0,
  // and its empty centre is stored as '0'.
  l << QStringLiteral("-1;45;;VERSION DE LA TABLE;;");
  r = ImporterOrgadest(*b, fichier(QStringLiteral("o101.csv"), l), repondre(true));
  EXPECT_TRUE(r.recharge);
  EXPECT_EQ(r.message, QStringLiteral(" La table a été rechargée avec succès \n\rVersion : 1.45.0"));
  EXPECT_TRUE(questions.isEmpty());
  // The 101 data lines plus the version line, which is stored as a row as well.
  EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM orgadest")), 102);
  EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM orgadest WHERE regime = 99")), 0);
  EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM orgadest WHERE regime = -1 AND caisse = 45 AND centre = '0'")), 1);
  EXPECT_EQ(n(QStringLiteral("SELECT destinataire + centreinfo FROM orgadest WHERE caisse = 7")), 107 + 207);
}

// Checks the long layout together with the handling of repeated keys and of texts longer than
// their column.
TEST_P(ImportsGIE, CleEnDoubleGardeLaPremiereLibelleLongCoupeEtFormatLongLitLAdresse) {
  // Here "régime" stands as a quoted field of its own, unlike in the heading of the next test, and
  // the 14-field lines below are then read without refusal.
  QStringList l{QStringLiteral("\"code régime\";\"caisse\";\"centre\";\"libellé\";\"régime\";\"dest\"")};
  const QString libelle80(80, QLatin1Char('R'));
  for (int i = 1; i <= 101; ++i)
    l << QStringLiteral("1;%1;0;CPAM %1;%2;3;4;1 rue A;;Ville;75001;CEDEX;0102;0304").arg(i).arg(libelle80);
  // The key is numeric: a fund or regime written with leading zeros is the same key.
  l << QStringLiteral("1;1;0;DOUBLON;X;3;4;;;;;;;") << QStringLiteral("1;011;0;DOUBLON;X;3;4;;;;;;;")
    << QStringLiteral("01;001;0;DOUBLON;X;3;4;;;;;;;");
  const ResultatImport r = ImporterOrgadest(*b, fichier(QStringLiteral("long.csv"), l), repondre(true));
  EXPECT_TRUE(r.recharge);
  // The file has 104 data lines, but the three repeated keys are neither counted nor stored.
  EXPECT_EQ(r.lignes, 101);
  EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM orgadest")), 101);
  // The first line of a key wins: the later "DOUBLON" lines for funds 1 and 11 must not overwrite
  // these labels.
  EXPECT_EQ(texte(QStringLiteral("SELECT libelle FROM orgadest WHERE caisse = 1")), QStringLiteral("CPAM 1"));
  EXPECT_EQ(texte(QStringLiteral("SELECT libelle FROM orgadest WHERE caisse = 11")), QStringLiteral("CPAM 11"));
  // The 80-character label is cut to 70 rather than making the line fail.
  EXPECT_EQ(texte(QStringLiteral("SELECT libelleregime FROM orgadest WHERE caisse = 2")), libelle80.left(70));
  // The fields come from places 10, 11 and 14 of the line. Joining them shows that the empty ninth
  // field did not shift the ones after it.
  EXPECT_EQ(texte(QStringLiteral("SELECT ville || codpost || fax FROM orgadest WHERE caisse = 2")), QStringLiteral("Ville750010304"));
}

// The heading has "libellé régime" but no field that is just "régime", so the 14-field lines do
// not fit the layout the import expects.
TEST_P(ImportsGIE, UnLongFichierSansLeMotCiteEstRefuseLigneParLigne) {
  anciennesLignes();
  QStringList l{QStringLiteral("\"code régime\";\"caisse\";\"centre\";\"libellé\";\"libellé régime\"")};
  for (int i = 1; i <= 3; ++i) l << QStringLiteral("1;%1;0;CPAM;REGIME GENERAL;3;4;;;;;;;").arg(i);
  const ResultatImport r = ImporterOrgadest(*b, fichier(QStringLiteral("sans.csv"), l), repondre(true));
  // Each data line is asked about separately. Going on every time still loads nothing, so the old
  // table stays.
  EXPECT_EQ(questions.size(), 3);
  EXPECT_EQ(questions.value(0), l[1]);
  EXPECT_FALSE(r.recharge);
  EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM orgadest")), 3);
}

// Covers both answers to the question: going on past an empty last line, then stopping at a bad
// line when enough good ones have already been read.
TEST_P(ImportsGIE, UneDerniereLigneVideEstDemandeeEtAnnulerApres150LignesGardeLAncienneTable) {
  anciennesLignes();
  QStringList l = courtes(150);
  // The second CRLF makes an empty line, which is put to the user as an empty text. After the
  // answer to go on, the 150 good lines are loaded.
  ResultatImport r = ImporterOrgadest(*b, fichier(QStringLiteral("vide.csv"), l, QStringLiteral("\r\n\r\n")), repondre(true));
  EXPECT_EQ(questions, QStringList{QString()});
  EXPECT_TRUE(r.recharge);

  anciennesLignes();
  b->executer(QStringLiteral("DELETE FROM orgadest WHERE regime <> 99"));
  // Without this, the empty text asked by the first import would still be in the list compared
  // below.
  questions.clear();
  // The bad line follows 150 good ones, well past the 101 that suffice. What keeps the old table
  // is therefore the answer to stop, not a lack of lines.
  l << QStringLiteral("pas;un;nombre;X;Y;Z") << ligneCourte(151);
  r = ImporterOrgadest(*b, fichier(QStringLiteral("arret.csv"), l), repondre(false));
  // A stop by the user has its own flag, apart from the plain fact that the table was not
  // reloaded.
  EXPECT_TRUE(r.arrete);
  EXPECT_FALSE(r.recharge);
  EXPECT_EQ(questions, QStringList{QStringLiteral("pas;un;nombre;X;Y;Z")});
  EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM orgadest")), 3);
  EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM orgadest WHERE regime = 99")), 3);
}

TEST_P(ImportsGIE, NombresAuDelaDe32BitsEtEntetesEtrangersRefuses) {
  const QStringList l{QStringLiteral("\"colonne\";\"x\""), QStringLiteral("1;4294967296;0;X;1;2"),
                      QStringLiteral("1;2;0;X;1;2")};
  ImporterOrgadest(*b, fichier(QStringLiteral("bornes.csv"), l), repondre(true));
  // The unknown heading is asked about like a data line, and so is 4294967296 (2 to the power 32),
  // which does not fit in 32 bits; the third line passes without a question. The extra parentheses
  // stop the macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(questions, (QStringList{l[0], l[1]}));
}

TEST_P(ImportsGIE, UnFichierUtf8EstRefuseEnFrancaisEtLaTableReste) {
  anciennesLignes();
  const std::string chemin = b.espace().path("utf8.csv");
  // Written without versAnsi, so the accented letters keep their UTF-8 bytes.
  velorand::testing::writeFile(chemin, "\"code régime\";x\r\n1;1;0;Sécurité;1;2\r\n");
  try {
    ImporterOrgadest(*b, QString::fromStdString(chemin), repondre(true));
    // Reached when no Erreur is raised: the refusal must come as an exception, not as a result
    // with recharge at false.
    FAIL();
  } catch (const Erreur& e) {
    EXPECT_TRUE(e.description().contains(QStringLiteral("UTF-8"))) << e.description().toStdString();
  }
  EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM orgadest")), 3);
}

TEST_P(ImportsGIE, LesFichiersHostilesSontRefusesSansAttenteEtLesDeuxTablesRestent) {
  anciennesLignes();
  // One marker row in the second table, so that its survival can be checked as well.
  b->executer(QStringLiteral("INSERT INTO mutcorresp (mutnum, regcaicen, noamc, libelle) VALUES ('OLD', '1', '2', 'x')"));
  const std::string dossier = b.espace().path("hostiles");
  for (const auto& h : test::EcrireFichiersHostiles(dossier, ligneCourte(1).toStdString())) {
    // Adds the file's name to any failure inside the loop, which otherwise would not say which
    // file it concerns.
    SCOPED_TRACE(h.nom);
    const QString chemin = QString::fromStdString(dossier + "/" + h.nom);
    // Pass 0 imports the file into orgadest and pass 1 into mutcorresp, so both importers must
    // refuse every file.
    for (int table = 0; table < 2; ++table)
      test::SansBlocage(dossier + "/tube.csv", [&] {
        try {
          if (table == 0)
            ImporterOrgadest(*b, chemin, repondre(true));
          else
            ImporterCorrespondances(*b, chemin);
          ADD_FAILURE() << "importé sans refus";
        } catch (const Erreur& e) {
          // The message has to name the full path as well as the reason expected for this file.
          EXPECT_TRUE(e.description().contains(chemin)) << e.description().toStdString();
          EXPECT_TRUE(e.description().contains(h.attendu)) << e.description().toStdString();
        }
      });
  }
  // Checked once after all the files: a single partial import among them would change these
  // counts.
  EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM orgadest")), 3);
  EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM orgadest WHERE regime = 99")), 3);
  EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM mutcorresp")), 1);
}

TEST_P(ImportsGIE, UnLibelleOrgadestCoupeASonPointVirguleEstNommeParSaLigne) {
  QStringList l = courtes(101);
  l[5] = QStringLiteral("1;5;0;CPAM;75;105;205");  // line 6: the label "CPAM;75"
  const ResultatImport r = ImporterOrgadest(*b, fichier(QStringLiteral("coupe.csv"), l), repondre(true));
  EXPECT_TRUE(questions.isEmpty());
  EXPECT_TRUE(r.recharge);
  EXPECT_EQ(r.coupees, QList<int>{6});
  EXPECT_TRUE(r.message.endsWith(QStringLiteral("Libellé coupé au « ; » qu'il contenait, ligne 6"))) << r.message.toStdString();
}

// Lines ending with ";" leave an empty field past the layout: nothing was cut.
TEST_P(ImportsGIE, UnPointVirguleFinalNeCoupeAucunLibelle) {
  QStringList l;
  // There is no heading in this file, and the first line is taken as data at once. Each line has a
  // seventh, empty field after its final ";".
  for (int i = 1; i <= 101; ++i) l << QStringLiteral("1;%1;0;CPAM;1;2;").arg(i);
  l << QStringLiteral("-1;45;;VERSION DE LA TABLE;;;");
  const ResultatImport r = ImporterOrgadest(*b, fichier(QStringLiteral("finales.csv"), l), repondre(true));
  EXPECT_TRUE(questions.isEmpty());
  EXPECT_TRUE(r.recharge);
  EXPECT_TRUE(r.coupees.isEmpty());
  EXPECT_EQ(r.message, QStringLiteral(" La table a été rechargée avec succès \n\rVersion : 1.45.0"));
  // All 101 rows must hold 1 and 2 in these columns, which fails if the extra empty field shifts
  // the numbers.
  EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM orgadest WHERE libelle = 'CPAM' AND destinataire = 1 AND centreinfo = 2")), 101);

  // Four lines are the least this import accepts. The one for M3 ends with "; ", so a blank after
  // the last separator must count as empty too.
  const ResultatImport c = ImporterCorrespondances(
      *b, fichier(QStringLiteral("corfin.csv"), {QStringLiteral("M1;1;A1;L1;"), QStringLiteral("M2;2;A2;L2;"),
                                                QStringLiteral("M3;3;A3;L3; "), QStringLiteral("M4;4;A4;L4;")}));
  EXPECT_TRUE(c.recharge);
  EXPECT_TRUE(c.coupees.isEmpty());
  EXPECT_EQ(c.message, QStringLiteral(" La table a été rechargée avec succès "));
  EXPECT_EQ(texte(QStringLiteral("SELECT libelle FROM mutcorresp WHERE mutnum = 'M3'")), QStringLiteral("L3"));
}

// Runs one file just below the four-line minimum and one that just meets it, then looks at the
// keys, the cut label and the stored version.
TEST_P(ImportsGIE, LesCorrespondancesCompletentLaCleRognentLeLibelleEtVeulentQuatreLignes) {
  b->executer(QStringLiteral("INSERT INTO mutcorresp (mutnum, regcaicen, noamc, libelle) VALUES ('OLD', '1', '2', 'x')"));
  const QString trois = fichier(QStringLiteral("cor3.csv"), {QStringLiteral("\"code\";x;y;z"), QStringLiteral("M1;1001;A1;  Mutuelle  "),
                                                             QStringLiteral("M2;2;A2;L2"), QStringLiteral("court;1;2"),
                                                             QString(), QStringLiteral("M3;3;A3;L3")});
  ResultatImport r = ImporterCorrespondances(*b, trois);
  EXPECT_FALSE(r.recharge);
  // Of the six lines, the heading, the three-field line and the empty one are not counted. That
  // leaves three, one short of the minimum.
  EXPECT_EQ(r.lignes, 3);
  EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM mutcorresp WHERE mutnum = 'OLD'")), 1);
  QString nom = QStringLiteral("VER_CORRESPONDANCE");
  // A failed import must not record a version either; the default comes back because the parameter
  // was not written.
  EXPECT_EQ(data::LireParametre(*b, nom, QStringLiteral("<aucune>")), QStringLiteral("<aucune>"));

  const QString quatre = fichier(QStringLiteral("cor2024.csv"), {QStringLiteral("M1;1001;A1;  Mutuelle  "), QStringLiteral("M2;2;A2;L2"),
                                                                 QStringLiteral("M3;3;A3;L3"), QStringLiteral("M1;000001001;A9;Derniere;reste")});
  r = ImporterCorrespondances(*b, quatre);
  EXPECT_TRUE(r.recharge);
  // The label of line 4 held a ";": it is stored cut there, and the line is named.
  EXPECT_EQ(r.message, QStringLiteral(" La table a été rechargée avec succès \n\rLibellé coupé au « ; » qu'il contenait, ligne 4"));
  EXPECT_EQ(r.coupees, QList<int>{4});
  EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM mutcorresp")), 3);
  // Here the last line of a key wins, the opposite of orgadest, where the first one is kept.
  EXPECT_EQ(texte(QStringLiteral("SELECT noamc || '|' || libelle FROM mutcorresp WHERE regcaicen = '000001001'")),
            QStringLiteral("A9|Derniere"));
  EXPECT_EQ(texte(QStringLiteral("SELECT regcaicen FROM mutcorresp WHERE mutnum = 'M2'")), QStringLiteral("000000002"));
  // The version is the name of the imported file without its extension.
  EXPECT_EQ(data::LireParametre(*b, nom, QString()), QStringLiteral("cor2024"));
}

// The child of the test below: imports the file again and again on the bases
// of the workspace it is given, until it is killed (bounded).
TEST(ImportEnfant, ImporteSansFin) {
  // In an ordinary run the variable is not set and the test skips itself; the parent test sets it
  // to the workspace to use.
  const QByteArray racine = qgetenv("VELORAND_IMPORT_ENFANT");
  if (racine.isEmpty()) GTEST_SKIP() << "run by UnArretBrutalPendantLeRemplacementLaisseUneTableEntiere";
  data::test::application();
  auto b = data::BasesDonnees::ouvrir(data::test::parametresSQLite(racine.toStdString()));
  const QString fichier = QString::fromUtf8(racine) + QStringLiteral("/grand.csv");
  // The limit lets the child end by itself if the parent disappears before killing it.
  for (int i = 0; i < 2000; ++i) {
    ImporterOrgadest(*b, fichier, [](const QString&) { return true; });
    // Tells the parent that one whole import has succeeded, so that a kill from then on falls
    // during a later one.
    if (i == 0) QFile(QString::fromUtf8(racine) + QStringLiteral("/pret")).open(QIODevice::WriteOnly);
  }
}

// Starts this same test program as a child that imports without pause, kills it at different
// moments, and checks that the table left behind is a complete one.
TEST(ImportGIE, UnArretBrutalPendantLeRemplacementLaisseUneTableEntiere) {
  data::test::application();
  velorand::testing::TempWorkspace ws;
  const auto p = data::test::parametresSQLite(ws.root());
  {
    // The inner block releases the parent's access to the bases before the first child opens them.
    auto b = data::BasesDonnees::ouvrir(p);
    b->executer(QStringLiteral("DELETE FROM orgadest"));
    for (int i = 0; i < 3; ++i)
      b->executer(QStringLiteral("INSERT INTO orgadest (regime, caisse, centre) VALUES (99, ?, '0')"), {i});
  }
  QStringList l{QStringLiteral("\"code régime\";x")};
  // 20000 lines make each import long enough for a kill to have a fair chance of landing in the
  // middle of one.
  for (int i = 1; i <= 20000; ++i) l << ligneCourte(i);
  velorand::testing::writeFile(ws.path("grand.csv"), versAnsi(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toStdString());
  for (int essai = 0; essai < 6; ++essai) {
    // Removes the previous child's signal; otherwise the wait below would end at once and the new
    // child could be killed before it imports anything.
    QFile::remove(QString::fromStdString(ws.path("pret")));
    QProcess enfant;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELORAND_IMPORT_ENFANT"), QString::fromStdString(ws.root()));
    enfant.setProcessEnvironment(env);
    // The filter limits the child to the importing test, so it does not start this one again.
    enfant.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ImportEnfant.*")});
    ASSERT_TRUE(enfant.waitForStarted());
    // Waits at most 3000 times 10 ms, about 30 seconds, for the first whole import.
    for (int i = 0; i < 3000 && !QFile::exists(QString::fromStdString(ws.path("pret"))); ++i) QThread::msleep(10);
    // A child that failed before its first whole import would make the check below vacuous.
    ASSERT_TRUE(QFile::exists(QString::fromStdString(ws.path("pret")))) << enfant.readAllStandardOutput().toStdString();
    // The waits are 29, 90, 151, 212, 273 and 334 ms, so the six kills fall at different points of
    // the cycle.
    QThread::msleep(29 + 61 * essai);  // somewhere inside a later reading or replacement
    enfant.kill();  // SIGKILL
    // The child must be gone before its bases are opened again, or the count could be taken while
    // it still holds them.
    enfant.waitForFinished();
    auto b = data::BasesDonnees::ouvrir(p);
    const qint64 n = data::test::compter(*b, QStringLiteral("SELECT count(*) FROM orgadest"));
    // Either the old rows or the full new set is acceptable; a number in between would mean that
    // the replacement is not atomic.
    EXPECT_TRUE(n == 3 || n == 20000) << n;
    // A correct count does not prove that the file is sound, so SQLite is also asked to check its
    // structure.
    QSqlQuery q = b->executer(QStringLiteral("PRAGMA integrity_check"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
  }
}

// Padding goes on the left and nothing is cut: a ten-digit text stays whole at width 9, and an
// empty one becomes all zeros.
TEST(CompleterZeros, NeCompleteQueLesTextesCourts) {
  EXPECT_EQ(CompleterZeros(QStringLiteral("1001"), 9), QStringLiteral("000001001"));
  EXPECT_EQ(CompleterZeros(QStringLiteral("1234567890"), 9), QStringLiteral("1234567890"));
  EXPECT_EQ(CompleterZeros(QString(), 3), QStringLiteral("000"));
}

// Runs the TEST_P cases on both engines. The plain TEST cases above run once, and the one that
// kills its child uses SQLite.
INSTANTIATE_TEST_SUITE_P(Moteurs, ImportsGIE, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), data::test::nomMoteur);

}  // namespace
