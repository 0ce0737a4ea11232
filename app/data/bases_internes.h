#pragma once
// What the opening of the bases and their migrations share: the files
// attached on SQLite and the schemas on a server, the text comparison the
// SQLite bases name, the program's migration scripts and their lock's wait.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace velorand::data {

const QStringList kBasesAttachees = {QStringLiteral("patient"), QStringLiteral("brouillon"),
                                     QStringLiteral("ccam"), QStringLiteral("detail")};
const QStringList kSchemasPostgres = {QStringLiteral("facturation"), QStringLiteral("patient"),
                                      QStringLiteral("brouillon"), QStringLiteral("ccam"), QStringLiteral("detail")};
// The schema version from which SQLite compares texts with comparerSansCasse.
constexpr int kVersionComparaisonSansCasse = 2;
// The schema version from which that comparison has a name of its own: tools
// without it refuse the base's indexes rather than read them in another order.
constexpr int kVersionComparaisonNommee = 41;
constexpr char kComparaisonTextes[] = "VELORAND_FR";
const QString kDossierMigrations = QStringLiteral(":/velorand/schema/migrations");
// How long a workstation that starts waits for another one's migration.
constexpr int kAttenteMigrationMs = 120000;
// PostgreSQL: the channel on which a migration tells the other workstations
// (NOTIFY at its commit) that their kept statements are to be prepared again.
constexpr char kCanalMigrations[] = "velorand_schema";

// SQLite's handle of a connection's base (none when it is not open).
sqlite3* poignee(const QSqlDatabase& db);
int comparerSansCasse(void*, int n1, const void* t1, int n2, const void* t2);
// SQLite's own NOCASE, for restoring it on a connection that replaced it.
int comparerNocase(void*, int n1, const void* t1, int n2, const void* t2);
void installerComparaison(const QSqlDatabase& db, const char* nom,
                          int (*comparer)(void*, int, const void*, int, const void*));

}  // namespace velorand::data
