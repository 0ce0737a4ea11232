// test-servers: postgres
// frmparregroup over the SRT stand-in's TB13-1 and the tables prestaqual and
// prestadiv, and frmimpconf over a small SQLite practice database, on both
// engines, without a window.
#include "velorand_dossiers.h"
#include "rules/parcours/import_confreres.h"
#include "rules/parcours/regroupements.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/tests/sesam_liaison.h"
#include "data/bases.h"
#include "data/tests/bases_test.h"
#include "velorand/utf8_qt.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <memory>

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::parcours;

namespace {

// Runs each test once per engine. SetUp builds a fresh context, scripted dialogues and databases
// on the base class's workspace, so a test starts from no state left by another and the second
// engine repeats the same steps on its own tables.
class ReglagesSRT : public AvecSesamLiaison, public ::testing::WithParamInterface<data::Moteur> {
 protected:
  void SetUp() override {
    // The base class comes first: the lines below already write into ws_.
    AvecSesamLiaison::SetUp();
    data::test::application();
    ctx = velorand::testing::ContexteSurEspace(
        {.racine = ws_.root(), .dialogues = &boites, .dossierBibliotheque = velorand::testing::dossierLib()});
    velorand::testing::writeFile(ws_.path("etc/vlsoin.ini"), "[general]\n");
    data::ParametresBases p = data::test::parametresSQLite(ws_.root());
    // The parameters describe SQLite as they come; only the PostgreSQL run fills in a server, on a
    // new base.
    if (GetParam() == data::Moteur::PostgreSQL) p.serveur = data::test::nouvelleBasePostgres();
    ctx->bases = data::BasesDonnees::ouvrir(p);
  }
  // Undoes SetUp in reverse: the SRT session ends, then the context and its open bases go, and
  // only then the base class takes down what they were standing on.
  void TearDown() override {
    sv_.ORVOSV_SRT_TermLIB();
    ctx.reset();
    AvecSesamLiaison::TearDown();
  }
  // Replaces the SRT reference with a minimal one, a version line and one act, followed by the
  // caller's lines, and points sesam.ini at it. The ASSERT at the end returns from this helper
  // only, not from the test that called it.
  void Referentiel(const std::string& lignes) {
    const std::string chemin = ws_.path("srt/test.srt");
    velorand::testing::writeFile(chemin, "version|V2|58.00|20250115|2|c|6.00\nacte|AAAA001|1|20200101||1|1|N|A|0|N||C|L|\n" + lignes);
    velorand::testing::writeFile(ws_.path("etc/sesam.ini"), "[SRT]\nreferentiel=" + chemin + "\n");
    // Ended then opened again once both files are written, so that the session starts on this
    // reference and not on the one a former call left.
    sv_.ORVOSV_SRT_TermLIB();
    ASSERT_EQ(sv_.ORVOSV_SRT_InitLIB(0), 0);
  }
  // First column of the first row. No row gives an invalid QVariant, which is how the tests tell
  // that nothing was written: they check isValid() rather than a value.
  QVariant Valeur(const QString& sql, const QVariantList& v = {}) {
    QSqlQuery q = ctx->bases->executer(sql, v);
    return q.next() ? q.value(0) : QVariant();
  }
  // Returns only the messages shown since the last call and moves vues_ past them. Each check
  // therefore covers the action just done, and a message not collected turns up in the next check.
  QStringList Boites() {
    QStringList t;
    for (std::size_t i = vues_; i < boites.questions().size(); ++i) t << boites.questions()[i].texte;
    vues_ = boites.questions().size();
    return t;
  }
  // A practice database at `fichier` (relative to the workspace) with these doctors.
  QString BasePratique(const char* fichier, const QList<QPair<QVariant, QVariant>>& medecins) {
    const QString chemin = QString::fromStdString(ws_.path(fichier));
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    {
      // The connection has a name of its own so that the default connection is left alone. The
      // block matters: db and q must be destroyed before removeDatabase below, which must not find
      // the connection in use.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pratique_test"));
      db.setDatabaseName(chemin);
      EXPECT_TRUE(db.open());
      QSqlQuery q(db);
      EXPECT_TRUE(q.exec(N("create table if not exists confrere (id integer primary key, nom text, prenom text)")));
      for (const auto& [nom, prenom] : medecins) {
        q.prepare(N("insert into confrere (nom, prenom) values (?, ?)"));
        q.addBindValue(nom);
        q.addBindValue(prenom);
        EXPECT_TRUE(q.exec());
      }
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pratique_test"));
    return chemin;
  }

  // Declared before ctx, which is given its address: members are destroyed in reverse order, so
  // the dialogues outlive the context.
  DialoguesScriptees boites;
  std::unique_ptr<ContexteApplication> ctx;
  // Index in boites.questions() of the first message Boites has not returned yet.
  std::size_t vues_ = 0;
};

// The codes come back as (code, label) pairs in the order of the reference lines. Once the session
// is ended the same reading fails, and ChargerCombo turns that into false and exactly one message.
TEST_P(ReglagesSRT, LesCodesDeRegroupementDuReferentiel) {
  Referentiel("regroupement|ATM|Actes techniques médicaux\nregroupement|ADC|Actes de chirurgie\n");
  const auto codes = RegroupementsSRT(*ctx, QDate::currentDate());
  ASSERT_TRUE(codes);
  ASSERT_EQ(codes->size(), 2);
  EXPECT_EQ(codes->at(0).first, N("ATM"));
  EXPECT_EQ(codes->at(0).second, N("Actes techniques médicaux"));
  // An SRT error: its message, and the window does not open.
  sv_.ORVOSV_SRT_TermLIB();
  ControleurFrmparregroup c(*ctx);
  EXPECT_FALSE(c.ChargerCombo());
  EXPECT_EQ(Boites().size(), 1u);
}

// Takes the code ATM through its states in order: no row, a refused entry, rows added, rows
// updated, rows read back. Each part relies on what the one before left in the base, so the order
// cannot be changed.
TEST_P(ReglagesSRT, DrapeauxEtTauxDeRegroupement) {
  Referentiel("regroupement|ATM|Actes techniques médicaux\nregroupement|ADC|Actes de chirurgie\n");
  // Any rows a new base already holds for these codes are removed, since the first checks need a
  // code without rows.
  ctx->bases->executer(N("delete from prestaqual where codeprestation in ('ATM', 'ADC')"));
  ctx->bases->executer(N("delete from prestadiv where codeprestation in ('ATM', 'ADC')"));
  ctx->bases->executer(N("delete from parametres where nom = 'FORCAGEN'"));
  ControleurFrmparregroup c(*ctx);
  auto& m = c.modele();
  ASSERT_TRUE(c.ChargerCombo());
  EXPECT_EQ(m.c(N("List1")).elements, (QStringList{N("ATM (Actes techniques médicaux)"), N("ADC (Actes de chirurgie)")}));
  m.definirIndex(N("List1"), 0);
  // A code without rows: nothing ticked, no rate; Apply without a change writes nothing.
  for (int i = 1; i <= 9; ++i) EXPECT_FALSE(m.estCoche(N("Check") + QString::number(i)));
  EXPECT_EQ(m.c(N("Text2")).texte, QString());
  m.cliquer(N("Command3"));
  EXPECT_FALSE(Valeur(N("select codeprestation from prestaqual where codeprestation = 'ATM'")).isValid());
  EXPECT_FALSE(Valeur(N("select valeur from parametres where nom = 'FORCAGEN'")).isValid());

  // A bad rate: refused, nothing written; a point turned into a comma.
  m.cliquer(N("Check1"));
  m.definirTexte(N("Text3"), N("7x"));
  m.cliquer(N("Command3"));
  // Reading the messages here also marks them as seen, so the isEmpty() after the next Apply
  // speaks of that Apply alone.
  EXPECT_EQ(Boites(), QStringList{N("Taux non numérique")});
  EXPECT_FALSE(Valeur(N("select codeprestation from prestaqual where codeprestation = 'ATM'")).isValid());
  m.definirTexte(N("Text3"), N("70.5"));
  m.definirTexte(N("Text2"), N("90"));
  m.cliquer(N("Command3"));
  EXPECT_TRUE(Boites().isEmpty());
  EXPECT_EQ(m.c(N("Text3")).texte, N("70,5"));
  // Compared with 0 and not with 1, so that a flag stored as 1 or as -1 passes alike.
  EXPECT_NE(Valeur(N("select actegratuit from prestaqual where codeprestation = 'ATM'")).toInt(), 0);
  EXPECT_EQ(Valeur(N("select da from prestaqual where codeprestation = 'ATM'")).toInt(), 0);
  EXPECT_DOUBLE_EQ(Valeur(N("select trtheorRGA from prestadiv where codeprestation = 'ATM'")).toDouble(), 70.5);
  EXPECT_DOUBLE_EQ(Valeur(N("select trtheorCRPCEN from prestadiv where codeprestation = 'ATM'")).toDouble(), 90.0);
  EXPECT_EQ(Valeur(N("select valeur from parametres where nom = 'FORCAGEN'")).toString(), N("1"));
  // A second Apply updates what the first added.
  m.cliquer(N("Check6"));
  m.cliquer(N("Command3"));
  EXPECT_NE(Valeur(N("select da from prestaqual where codeprestation = 'ATM'")).toInt(), 0);
  // Still one row: the second Apply changed the existing one instead of adding another.
  EXPECT_EQ(Valeur(N("select count(*) from prestaqual where codeprestation = 'ATM'")).toInt(), 1);

  // Shown again: the CRPCEN majoration at 0, never stored.
  m.definirIndex(N("List1"), 1);
  // Leaving the code and coming back makes the window read it from the base again. The rate typed
  // as 70.5 then shows as 70,50, with the two decimals of a loaded value.
  m.definirIndex(N("List1"), 0);
  EXPECT_EQ(m.c(N("Text1")).texte, N("0,00"));
  EXPECT_EQ(m.c(N("Text3")).texte, N("70,50"));
  EXPECT_TRUE(m.estCoche(N("Check1")));
  EXPECT_TRUE(m.estCoche(N("Check6")));
}

// Six doctors in the practice file, three imported. Dupont Émile, Zoé d'Arc and Petit Jean go in;
// DUPONT emile equals the first once accents and case are dropped, Martin has no first name, and
// Déjà Là equals the row DEJA LA already there. The table goes from 1 row to 4.
TEST_P(ReglagesSRT, ImportDesConfreres) {
  ctx->bases->executer(N("delete from confrere"));
  ctx->bases->executer(N("insert into confrere (nom, prenom) values ('DEJA', 'LA')"));
  // A null QString variant, bound as SQL NULL: a doctor without first name, which is not the same
  // as an empty one.
  const QVariant nul(QMetaType(QMetaType::QString));
  const QString base = BasePratique("pratique/orvomed.mdb", {{N("Dupont"), N("Émile")},
                                                             {N("DUPONT"), N("emile")},
                                                             {N("Martin"), nul},
                                                             {N("Déjà"), N("Là")},
                                                             {N("Zoé"), N("d'Arc")},
                                                             {N("Petit"), N("Jean")}});
  velorand::testing::writeFile(ws_.path("etc/orvom32.ini"), "[path]\nmdb=" + base.toStdString() + "\n");
  ControleurFrmimpconf c(*ctx);
  auto& m = c.modele();
  int occupations = 0;
  // Counts only the switches to busy, so 1 means that the import announced itself once.
  c.occupe = [&](bool oui) { occupations += oui ? 1 : 0; };
  c.Form_Load();
  EXPECT_EQ(m.c(N("Text1")).texte, N("orvom32.ini"));
  EXPECT_EQ(m.c(N("Text2")).texte, base);
  EXPECT_TRUE(m.c(N("Command2")).actif);
  m.cliquer(N("Command2"));
  EXPECT_EQ(occupations, 1);
  EXPECT_EQ(Boites(), QStringList{N("Importation terminée.\r\n3 confrère(s) importé(s)")});
  EXPECT_EQ(Valeur(N("select count(*) from confrere")).toInt(), 4);
  EXPECT_EQ(Valeur(N("select prenom from confrere where nom = 'DUPONT'")).toString(), N("EMILE"));
  EXPECT_EQ(Valeur(N("select prenom from confrere where nom = 'ZOE'")).toString(), N("D ARC"));
  EXPECT_TRUE(m.c(N("Command2")).actif);
  EXPECT_TRUE(m.c(N("Command1")).actif);
  // A second run adds none.
  m.cliquer(N("Command2"));
  EXPECT_EQ(Boites(), QStringList{N("Importation terminée.\r\n0 confrère(s) importé(s)")});
  EXPECT_EQ(Valeur(N("select count(*) from confrere")).toInt(), 4);
}

// Two levels of refusal: a path that cannot be a practice base keeps the button disabled, while a
// file with the right name but the wrong content is found out only by the import, which says so
// once, naming the file, and leaves both buttons usable.
TEST_P(ReglagesSRT, LImportDesConfreresRefuseCeQuiNEstPasUneBaseDeCabinet) {
  BasePratique("pratique/autre.mdb", {});
  velorand::testing::writeFile(ws_.path("pratique/texte.mdb"), "ceci n'est pas une base");
  {
    // vide.mdb is a real SQLite database without the table confrere, whereas texte.mdb is not a
    // database at all: the import must refuse both.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sans_table"));
    db.setDatabaseName(QString::fromStdString(ws_.path("pratique/vide.mdb")));
    ASSERT_TRUE(db.open());
    QSqlQuery(db).exec(N("create table patient (id integer)"));
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("sans_table"));
  // Counted before the attempts, since the table need not be empty: the last check compares with
  // this number.
  const int avant = Valeur(N("select count(*) from confrere")).toInt();
  ControleurFrmimpconf c(*ctx);
  auto& m = c.modele();
  // Short, not .mdb, or missing: Importer disabled.
  for (const char* chemin : {"a.mdb", "/nulle/part/absent.mdb", "/etc/hostname"}) {
    m.definirTexte(N("Text2"), N(chemin));
    EXPECT_FALSE(m.c(N("Command2")).actif) << chemin;
  }
  for (const char* fichier : {"pratique/texte.mdb", "pratique/vide.mdb"}) {
    const QString chemin = QString::fromStdString(ws_.path(fichier));
    m.definirTexte(N("Text2"), chemin);
    ASSERT_TRUE(m.c(N("Command2")).actif);
    m.cliquer(N("Command2"));
    const QStringList b = Boites();
    ASSERT_EQ(b.size(), 1) << fichier;
    EXPECT_TRUE(b[0].contains(chemin)) << b[0].toStdString();
    EXPECT_TRUE(m.c(N("Command2")).actif);
    EXPECT_TRUE(m.c(N("Command1")).actif);
  }
  EXPECT_EQ(Valeur(N("select count(*) from confrere")).toInt(), avant);
  // The practice file was never changed.
  EXPECT_EQ(velorand::testing::readFile(ws_.path("pratique/texte.mdb")), "ceci n'est pas une base");
}

// Gives the fixture its two engines; nomMoteur names the runs in the test report.
INSTANTIATE_TEST_SUITE_P(Moteurs, ReglagesSRT,
                         ::testing::Values(velorand::data::Moteur::SQLite, velorand::data::Moteur::PostgreSQL),
                         velorand::data::test::nomMoteur);

}  // namespace
