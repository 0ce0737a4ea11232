// test-servers: postgres
// A new workspace's bases on both engines: every table, the schema version,
// the reference data, and a second opening that changes nothing.
#include "bases_test.h"

#include "data/parametres.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QFileInfo>
#include <QRegularExpression>

using namespace velorand::data;
using namespace velorand::data::test;

class Schema : public ::testing::TestWithParam<Moteur> {};


TEST_P(Schema, NouvelEspaceCreeToutesLesTablesEtLesDonneesDeReference) {
  BasesDeTest b(GetParam());
  EXPECT_EQ(b->versionSchema(), BasesDonnees::versionCourante());
  EXPECT_GE(BasesDonnees::versionCourante(), 1);
  qint64 tables = 0;
  if (GetParam() == Moteur::SQLite) {
    for (const char* s : {"main", "patient", "ccam", "detail"})
      tables += compter(*b, QStringLiteral("select count(*) from %1.sqlite_master where type = 'table' "
                                           "and name not like 'sqlite%' and name <> 'versionschema'").arg(QLatin1String(s)));
  } else {
    tables = compter(*b, QStringLiteral("select count(*) from information_schema.tables where table_schema in "
                                        "('facturation', 'patient', 'brouillon', 'ccam', 'detail') and table_name <> 'versionschema'"));
  }
  EXPECT_EQ(tables, 74);
  // Tables of each base answer by their unqualified names.
  for (const char* t : {"patient", "periodecodecouv", "stockage_DES", "brouillon_DES", "ENVOI_LOT", "CCAM_Acte", "tnb",
                        "prixprestE", "mutregroup"})
    EXPECT_GE(compter(*b, QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), 0) << t;
  EXPECT_GT(compter(*b, QStringLiteral("select count(*) from specialites")), 20);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from jourferies where dateferie = ?"), {b->valeurDate(QDate(2011, 6, 2))}), 1);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from mutuelles4 where numcontrat in ('99999997', '75500017')")), 2);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from numlot where nolot = 0 and nolotdre = ''")), 1);
  QString nom = QStringLiteral("pmss");
  EXPECT_EQ(LireParametre(*b, nom, QString()), QStringLiteral("294600"));
  // Text compares without regard to case on both engines.
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from orgadest where libelle = ?"), {QStringLiteral("carte de demonstration")}), 1);
}

TEST_P(Schema, UneSecondeOuvertureNeRejoueRien) {
  BasesDeTest b(GetParam());
  const qint64 feries = compter(*b, QStringLiteral("select count(*) from jourferies"));
  b->executer(QStringLiteral("insert into parametres (nom, valeur) values ('ESSAI', 'x')"));
  b.fermer();
  b.rouvrir();
  EXPECT_EQ(b->versionSchema(), BasesDonnees::versionCourante());
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from jourferies")), feries);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from parametres where nom = 'ESSAI'")), 1);
}

TEST_P(Schema, UnCompteurNeRedonneJamaisUnNumeroSupprime) {
  BasesDeTest b(GetParam());
  auto inserer = [&] {
    QSqlQuery q = b->executer(QStringLiteral("insert into stockage_DES (SDES_NOPATIENT) values (1) returning SDES_CODE"));
    q.next();
    return q.value(0).toLongLong();
  };
  const qint64 premier = inserer();
  b->executer(QStringLiteral("delete from stockage_DES where SDES_CODE = ?"), {premier});
  EXPECT_GT(inserer(), premier);
}

// The older form kept the version in user_version (SQLite) or in a comment
// on each schema (PostgreSQL), which an administrator could change.
TEST_P(Schema, LaVersionDeLAncienneFormeEstRepriseDansSaTable) {
  BasesDeTest b(GetParam());
  const QStringList schemas = schemasVersionnes(GetParam());
  // A base of version 1 has none of the tables and columns later versions add.
  b->executer(QStringLiteral("drop table ENVOI_LOT_BLOC"));
  for (const char* c : {"ENV_DEBUT_ENVOI_SUJET", "ENV_DEBUT_ENVOI_DEST", "ENV_DEBUT_ENVOI_DATE", "ENV_MESSAGE_ID"})
    b->executer(QStringLiteral("alter table ENVOI_LOT drop column %1").arg(QLatin1String(c)));
  for (const char* i : {"ix_patient_secu", "ix_patient_nomassu", "ix_numlot_emetteur", "ix_envoi_lot_nom_fichier",
                        "ix_envoi_lot_nom_fichier_autre"})
    b->executer(QStringLiteral("drop index %1").arg(QLatin1String(i)));
  b->executer(QStringLiteral("alter table numlot drop column emetteur"));
  RetirerAjoutsVersions46Et47(*b);
  // The lot number all emitters shared.
  b->executer(QStringLiteral("update numlot set nolot = 412, nolotdre = 'KZZ'"));
  for (const QString& s : schemas) {
    EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from %1.versionschema where version = 1").arg(s)), 1);
    b->executer(QStringLiteral("drop table %1.versionschema").arg(s));
    if (GetParam() == Moteur::SQLite)
      b->executer(QStringLiteral("PRAGMA %1.user_version = 1").arg(s));
    else if (s == QLatin1String("patient"))
      b->executer(QStringLiteral("COMMENT ON SCHEMA patient IS 'base du cabinet'"));  // changed by hand
    else
      b->executer(QStringLiteral("COMMENT ON SCHEMA %1 IS 'velorand schema 1'").arg(s));
  }
  const qint64 feries = compter(*b, QStringLiteral("select count(*) from jourferies"));
  b.fermer();
  b.rouvrir();
  EXPECT_EQ(b->versionSchema(), BasesDonnees::versionCourante());
  for (const QString& s : schemas)
    EXPECT_EQ(compter(*b, QStringLiteral("select max(version) from %1.versionschema").arg(s)), BasesDonnees::versionCourante()) << s.toStdString();
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from jourferies")), feries);
  // It stays the number each emitter's own counter starts from; one counter per emitter.
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from numlot where emetteur is null and nolot = 412 and "
                                       "nolotdre = 'KZZ'")), 1);
  b->executer(QStringLiteral("insert into numlot (emetteur, nolot, nolotdre) values ('999000114', 1, '')"));
  EXPECT_ANY_THROW(b->executer(QStringLiteral("insert into numlot (emetteur, nolot, nolotdre) values ('999000114', 2, '')")));
}

// Every index keeps the name its script gives it (PostgreSQL cuts names past 63 characters).
TEST_P(Schema, ChaqueIndexGardeSonNom) {
  BasesDeTest b(GetParam());
  QFile script(QStringLiteral(":/velorand/schema/migrations/0001_schema_initial.sql"));
  ASSERT_TRUE(script.open(QIODevice::ReadOnly));
  static const QRegularExpression index(QStringLiteral(R"(CREATE\s+(?:UNIQUE\s+)?INDEX\s+(\w+))"));
  QStringList noms;
  for (auto it = index.globalMatch(QString::fromUtf8(script.readAll())); it.hasNext();) noms << it.next().captured(1);
  ASSERT_GT(noms.size(), 10);
  for (const QString& nom : noms) {
    const QString sql = GetParam() == Moteur::SQLite
                            ? QStringLiteral("select count(*) from (select name from main.sqlite_master union all select name "
                                             "from patient.sqlite_master union all select name from ccam.sqlite_master "
                                             "union all select name from detail.sqlite_master) where name = ?")
                            : QStringLiteral("select count(*) from pg_indexes where indexname = lower(?)");
    EXPECT_EQ(compter(*b, sql, {nom}), 1) << nom.toStdString();
  }
}

// A store of version 44 receives the lot name indexes, and the statement
// the purge writes for the lots naming its files finds them (the two
// expressions must stay the same text on each side).
TEST_P(Schema, UneBaseEnVersion44RecoitLesIndexDesNomsDeLot) {
  BasesDeTest b(GetParam());
  const bool pg = GetParam() == Moteur::PostgreSQL;
  for (const char* i : {"ix_envoi_lot_nom_fichier", "ix_envoi_lot_nom_fichier_autre"})
    b->executer(QStringLiteral("drop index %1").arg(QLatin1String(i)));
  RetirerAjoutsVersions46Et47(*b);
  for (const QString& s : schemasVersionnes(GetParam()))
    b->executer(QStringLiteral("delete from %1.versionschema where version > 44").arg(s));
  b.fermer();
  b.rouvrir();
  EXPECT_EQ(b->versionSchema(), BasesDonnees::versionCourante());
  const QString nom = pg ? QStringLiteral("lower(trim(CAST(ENV_FICHIER AS text)) COLLATE \"C\") = ANY (CAST('{f1}' AS text[]))")
                         : QStringLiteral("lower(trim(CAST(ENV_FICHIER AS text))) IN ('f1')");
  const QString autre = pg ? QStringLiteral("CAST(ENV_FICHIER AS text) ~ '[^ -~]'")
                           : QStringLiteral("CAST(ENV_FICHIER AS text) GLOB '*[^ -~]*'");
  // An empty table: the planner is told to leave the scan aside, as it does on a large one.
  if (pg) b->executer(QStringLiteral("SET enable_seqscan = off"));
  for (const auto& [condition, index] : {std::pair{nom, "ix_envoi_lot_nom_fichier"},
                                         std::pair{autre, "ix_envoi_lot_nom_fichier_autre"}}) {
    QSqlQuery q = b->executer((pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) +
                              QStringLiteral("SELECT ENV_CODE, ENV_BAL, ENV_FICHIER FROM ENVOI_LOT WHERE ENV_FICHIER IS "
                                             "NOT NULL AND %1 <> '' AND ")
                                  .arg(pg ? QStringLiteral("CAST(ENV_FICHIER AS text)") : QStringLiteral("ENV_FICHIER")) +
                              condition);
    QString plan;
    while (q.next()) plan += q.value(pg ? 0 : 3).toString() + u'\n';
    EXPECT_TRUE(plan.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(index)))))
        << index << "\n" << plan.toStdString();
  }
  if (pg) b->executer(QStringLiteral("RESET enable_seqscan"));
  // The names compare as the purge compares them: trimmed, ASCII letters lowered.
  b->executer(QStringLiteral("insert into ENVOI_LOT (ENV_ETAT, ENV_BAL, ENV_FICHIER) values (4, 'Out', ' F1 '), "
                             "(4, 'Out', 'F2'), (4, 'Out', 'F\u00c91')"));
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from ENVOI_LOT where ") + nom), 1);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from ENVOI_LOT where ") + autre), 1);
}

// A billing base of version 45 receives the invoice number's counter row,
// past every number given (the identity's counter is ahead of the stored
// numbers once an invoice was deleted), and the column of the files' digests.
TEST_P(Schema, UneBaseEnVersion45RecoitLeCompteurDesFactures) {
  BasesDeTest b(GetParam());
  RetirerAjoutsVersions46Et47(*b);
  for (int i = 0; i < 3; ++i) b->executer(QStringLiteral("insert into stockage_DES (SDES_NOPATIENT) values (1)"));
  if (GetParam() == Moteur::SQLite)
    b->executer(QStringLiteral("update sqlite_sequence set seq = 10 where name = 'stockage_DES'"));
  else
    b->executer(QStringLiteral("select setval(pg_get_serial_sequence('stockage_des', 'sdes_code'), 10)"));
  for (const QString& s : schemasVersionnes(GetParam()))
    b->executer(QStringLiteral("delete from %1.versionschema where version > 45").arg(s));
  b.fermer();
  b.rouvrir();
  EXPECT_EQ(b->versionSchema(), BasesDonnees::versionCourante());
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from numfacture")), 1);
  EXPECT_EQ(compter(*b, QStringLiteral("select nofacture from numfacture")), 10);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from stockage_DES where SDES_EMPREINTE_XML is null")), 3);
  // A new base: nothing given yet.
  BasesDeTest neuve(GetParam());
  EXPECT_EQ(compter(*neuve, QStringLiteral("select nofacture from numfacture")), 0);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Schema, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);

TEST(SchemaSQLite, JournalDeRetourEtSynchronisationComplete) {
  BasesDeTest b(Moteur::SQLite);
  for (const char* s : {"main", "patient", "ccam", "detail"}) {
    QSqlQuery j = b->executer(QStringLiteral("PRAGMA %1.journal_mode").arg(QLatin1String(s)));
    ASSERT_TRUE(j.next());
    EXPECT_EQ(j.value(0).toString(), QStringLiteral("delete")) << s;
    QSqlQuery y = b->executer(QStringLiteral("PRAGMA %1.synchronous").arg(QLatin1String(s)));
    ASSERT_TRUE(y.next());
    EXPECT_EQ(y.value(0).toInt(), 2) << s;
  }
  // Billing and drafts share one file, the patient base has its own.
  EXPECT_TRUE(QFileInfo::exists(b.parametres().chemins.patient));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(b.espace().root()) + QStringLiteral("/bd/brouillon.mdb")));
}

// Another workstation holds the patient file: the failure names that file,
// not the billing one, and the bases work again once it lets go.
TEST(SchemaSQLite, UneBaseOccupeeParUnAutrePosteEstNommee) {
  BasesDeTest b(Moteur::SQLite);
  b->executer(QStringLiteral("PRAGMA busy_timeout = 50"));  // the 10 s wait, shortened for the test
  {
    QSqlDatabase autre = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("autre-poste"));
    autre.setDatabaseName(b.parametres().chemins.patient);
    ASSERT_TRUE(autre.open());
    QSqlQuery verrou(autre);
    ASSERT_TRUE(verrou.exec(QStringLiteral("BEGIN IMMEDIATE")));
    try {
      UniteDeTravail u(*b);
      ADD_FAILURE() << "no error";
    } catch (const ErreurBase& e) {
      EXPECT_EQ(e.numero(), velorand::data::numeros::BaseOccupee);
      EXPECT_TRUE(e.description().contains(QFileInfo(b.parametres().chemins.patient).fileName())) << e.description().toStdString();
      EXPECT_FALSE(e.description().contains(QStringLiteral("sesam32.mdb,"))) << e.description().toStdString();
    }
    verrou.exec(QStringLiteral("ROLLBACK"));
    autre.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("autre-poste"));
  UniteDeTravail u(*b);
  b->executer(QStringLiteral("insert into patient (nom) values ('X')"));
  u.valider();
}

// Bases already at this program's version open without any write lock:
// another workstation in the middle of a write on the billing file does not
// hold the start back (a migration would wait for it), and its write then
// commits as it would have.
TEST(SchemaSQLite, UneOuvertureAJourNePrendAucunVerrouDEcriture) {
  BasesDeTest b(Moteur::SQLite);
  b.fermer();
  {
    QSqlDatabase autre = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("poste-ecrivant"));
    autre.setDatabaseName(b.parametres().chemins.facturation);
    ASSERT_TRUE(autre.open());
    InstallerComparaisonTextes(autre);
    QSqlQuery ecriture(autre);
    ASSERT_TRUE(ecriture.exec(QStringLiteral("BEGIN IMMEDIATE")));
    ASSERT_TRUE(ecriture.exec(QStringLiteral("insert into parametres (nom, valeur) values ('PENDANT', 'x')")));
    b.rouvrir();
    EXPECT_EQ(b->versionSchema(), BasesDonnees::versionCourante());
    EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from parametres where nom = 'PENDANT'")), 0);
    EXPECT_TRUE(ecriture.exec(QStringLiteral("COMMIT"))) << ecriture.lastError().text().toStdString();
    ecriture.finish();
    autre.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("poste-ecrivant"));
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from parametres where nom = 'PENDANT'")), 1);
}

TEST(SchemaSQLite, UneBaseDEnvoiDistincteEstRefusee) {
  velorand::testing::TempWorkspace ws;
  application();
  ParametresBases p = parametresSQLite(ws.root());
  p.chemins.envoi = QString::fromStdString(ws.root()) + QStringLiteral("/bd/autre.mdb");
  EXPECT_THROW(BasesDonnees::ouvrir(p), ErreurBase);
}

// A base made before texts compared accented capitals alike has its indexes
// ordered by SQLite's own NOCASE: the migration rebuilds them, so that every
// row is found and the base checks whole.
TEST(SchemaSQLite, UneBaseAncienneVoitSesIndexReconstruits) {
  velorand::testing::TempWorkspace ws;
  application();
  const ParametresBases p = parametresSQLite(ws.root());
  BasesDonnees::ouvrir(p).reset();
  const QStringList noms{QStringLiteral("Éa"), QStringLiteral("éb"), QStringLiteral("Éc"), QStringLiteral("éd"),
                         QStringLiteral("Ée"), QStringLiteral("éf"), QStringLiteral("Ég")};
  {
    // The older program: SQLite's own comparison, schema version 1.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ancienne"));
    db.setDatabaseName(p.chemins.facturation);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    // Its columns said NOCASE.
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA schema_version")) && q.next());
    const int cookie = q.value(0).toInt();
    for (const QString& sql :
         {QStringLiteral("PRAGMA writable_schema = ON"),
          QStringLiteral("UPDATE sqlite_master SET sql = replace(sql, 'COLLATE VELORAND_FR', 'COLLATE NOCASE')"),
          QStringLiteral("PRAGMA schema_version = %1").arg(cookie + 1), QStringLiteral("PRAGMA writable_schema = RESET"),
          QStringLiteral("REINDEX NOCASE")})
      ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    for (const QString& n : noms) {
      q.prepare(QStringLiteral("insert into praticien (nomps, noidentfac) values (?, '1')"));
      q.addBindValue(n);
      ASSERT_TRUE(q.exec());
    }
    // Its version mark: user_version alone, no table of versions yet, and
    // none of the tables later versions add.
    ASSERT_TRUE(q.exec(QStringLiteral("drop table versionschema")));
    ASSERT_TRUE(q.exec(QStringLiteral("drop table ENVOI_LOT_BLOC")));
    for (const char* c : {"ENV_DEBUT_ENVOI_SUJET", "ENV_DEBUT_ENVOI_DEST", "ENV_DEBUT_ENVOI_DATE", "ENV_MESSAGE_ID"})
      ASSERT_TRUE(q.exec(QStringLiteral("alter table ENVOI_LOT drop column %1").arg(QLatin1String(c))));
    for (const char* c : {"SDES_FSE_FACTUREE", "SDES_DATE_FACTUREE"})
      ASSERT_TRUE(q.exec(QStringLiteral("alter table brouillon_DES drop column %1").arg(QLatin1String(c))));
    ASSERT_TRUE(q.exec(QStringLiteral("drop index ix_numlot_emetteur")));
    ASSERT_TRUE(q.exec(QStringLiteral("alter table numlot drop column emetteur")));
    ASSERT_TRUE(q.exec(QStringLiteral("drop table numfacture")));
    ASSERT_TRUE(q.exec(QStringLiteral("alter table stockage_DES drop column SDES_EMPREINTE_XML")));
    for (const char* i : {"ix_stockage_des_ordre_lot", "ix_stockage_des_ordre_bordereau", "ix_stockage_des_purge_arl",
                          "ix_stockage_des_purge_type_datfse", "ix_envoi_lot_purge_arl", "ix_envoi_lot_purge_manuel",
                          "ix_retourpaiements_purge_datecreation", "ix_envoi_lot_nom_fichier",
                          "ix_envoi_lot_nom_fichier_autre"})
      ASSERT_TRUE(q.exec(QStringLiteral("drop index %1").arg(QLatin1String(i))));
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA user_version = 1")));
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("ancienne"));
  auto b = BasesDonnees::ouvrir(p);
  EXPECT_EQ(b->versionSchema(), BasesDonnees::versionCourante());
  for (const QString& n : noms) {
    EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from praticien where nomps = ?"), {n.toLower()}), 1)
        << n.toStdString();
    EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from praticien where nomps = ?"), {n.toUpper()}), 1)
        << n.toStdString();
  }
  QSqlQuery verif = b->executer(QStringLiteral("PRAGMA main.integrity_check"));
  ASSERT_TRUE(verif.next());
  EXPECT_EQ(verif.value(0).toString(), QStringLiteral("ok"));
}

TEST(ParametresBases, CleVideOuAbsenteDonneLeDefautDansLEspace) {
  velorand::testing::TempWorkspace ws;
  const std::string ini = ws.path("etc/vlsoin.ini");
  velorand::testing::writeFile(ini, "[general]\r\nbasepatient=\r\nbasefactu=c:\\cabinet\\factu.mdb\r\n");
  const ParametresBases p = LireParametresBases(QString::fromStdString(ini), {QString::fromStdString(ws.root())});
  const QString racine = QString::fromStdString(ws.root());
  EXPECT_EQ(p.chemins.patient, racine + QStringLiteral("/orvomed/bd/orvomed.mdb"));
  EXPECT_EQ(p.chemins.facturation, racine + QStringLiteral("/cabinet/factu.mdb"));
  // The sending base follows the moved billing base; the drafts keep their default.
  EXPECT_EQ(p.chemins.envoi, p.chemins.facturation);
  EXPECT_EQ(p.chemins.brouillon, racine + QStringLiteral("/velorand/bd/sesam32.mdb"));
  EXPECT_FALSE(p.serveur.has_value());
  EXPECT_FALSE(EstBaseDeReference(p.chemins));
  // Such a workspace opens: its sending base is its billing base.
  application();
  EXPECT_NO_THROW(BasesDonnees::ouvrir(p));
  CheminsBases ref = p.chemins;
  ref.envoi = QStringLiteral("/x/Radid32iv.mdb");
  EXPECT_TRUE(EstBaseDeReference(ref));
}
