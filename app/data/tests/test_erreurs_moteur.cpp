// The engines' failures told in French: each driver code or libpq text of
// the table gives what happened and what to do, naming the base or the
// server, and never the driver's English.
#include "data/erreurs_moteur.h"

#include <gtest/gtest.h>

using namespace velorand::data;

namespace {

// Feeds simulated engine failures to TexteEchecMoteur and checks the French message that comes
// back. Each table row gives an engine, a code and a driver text, with two fragments the message
// must hold: the cause and the advice. One loop walks the table, supplies a place suited to the
// engine, and also requires that place in the message and the driver's English out of it. The
// second test covers LigneJournalEchec, where the driver's text is kept for the log.
struct CasEchecMoteur {
  Moteur moteur;
  // A decimal result code for SQLite, a five-character SQLSTATE for PostgreSQL. Empty means no
  // code came with the failure, so only the text can tell the cases apart.
  const char* code;
  const char* texteMoteur;
  const char* attendu;  // what the message says happened
  const char* faire;    // and what it says to do
};

// SQLite's extended codes carry the primary code in their low byte: 778 is 3 * 256 + 10 and
// expects the same message as 10. Rows 2067 and 19 share one driver text, yet 19 expects the wider
// "en double ou incomplète", because the primary code alone does not say which constraint failed.
// The PostgreSQL rows without a code depend on libpq's wording, so their texts keep its line
// breaks, tabs and DETAIL lines.
const CasEchecMoteur kCas[] = {
    {Moteur::SQLite, "13", "database or disk is full Unable to fetch row", "est plein", "Libérez de la place"},
    {Moteur::SQLite, "10", "disk I/O error Unable to fetch row", "Erreur de lecture ou d'écriture du disque",
     "Vérifiez ce disque"},
    {Moteur::SQLite, "778", "disk I/O error", "Erreur de lecture ou d'écriture du disque", "Vérifiez ce disque"},
    {Moteur::SQLite, "2067", "UNIQUE constraint failed: banque.nom", "en double", "Vérifiez la saisie"},
    {Moteur::SQLite, "19", "UNIQUE constraint failed: banque.nom", "en double ou incomplète", "Vérifiez la saisie"},
    {Moteur::SQLite, "1811", "panne simulée", "refuse l'opération", "vérifiez la saisie"},
    {Moteur::SQLite, "11", "database disk image is malformed", "est endommagée", "Restaurez-la"},
    {Moteur::SQLite, "8", "attempt to write a readonly database", "lecture seule", "Donnez à ce poste le droit"},
    {Moteur::SQLite, "1", "no such table: essai", "n'a pas la forme", "signalez-le à l'assistance"},
    {Moteur::SQLite, "", "out of nowhere", "a refusé l'opération", "Recommencez"},
    {Moteur::PostgreSQL, "53100", "ERROR:  could not extend file: No space left on device", "est plein",
     "libérer de la place"},
    {Moteur::PostgreSQL, "58030", "ERROR:  could not read block", "erreur d'entrée-sortie", "Prévenez l'administrateur"},
    {Moteur::PostgreSQL, "0A000", "ERROR:  cached plan must not change result type", "mises à jour pendant l'opération",
     "Recommencez-la"},
    {Moteur::PostgreSQL, "23505", "ERROR:  duplicate key value violates unique constraint", "en double",
     "Vérifiez la saisie"},
    {Moteur::PostgreSQL, "22P02", "ERROR:  invalid input syntax for type integer", "valeur incorrecte",
     "corrigez la saisie"},
    {Moteur::PostgreSQL, "42P01", "ERROR:  relation \"essai\" does not exist", "n'ont pas la forme",
     "signalez-le à l'assistance"},
    {Moteur::PostgreSQL, "25006", "ERROR:  cannot execute INSERT in a read-only transaction", "lecture seule",
     "serveur principal"},
    {Moteur::PostgreSQL, "",
     "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  the database system is not yet accepting "
     "connections\nDETAIL:  Consistent recovery state has not been yet reached.\n QPSQL: Unable to connect",
     "démarre", "réessayez dans un instant"},
    {Moteur::PostgreSQL, "",
     "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  the database system is starting up",
     "démarre", "réessayez dans un instant"},
    {Moteur::PostgreSQL, "",
     "connection to server at \"127.0.0.1\", port 5432 failed: Connection refused\n\tIs the server running on that "
     "host and accepting TCP/IP connections?\n QPSQL: Unable to connect",
     "ne répond pas : il est arrêté", "Vérifiez qu'il est démarré"},
    {Moteur::PostgreSQL, "", "connection to server at \"10.0.0.5\", port 5432 failed: SSL error: certificate verify failed",
     "n'est pas signé par l'autorité du cabinet", "certificatautorite"},
    {Moteur::PostgreSQL, "",
     "connection to server at \"db\" (10.0.0.5), port 5432 failed: server certificate for \"autre\" does not match "
     "host name \"db\"",
     "établi pour un autre nom", "Nommez le serveur"},
    {Moteur::PostgreSQL, "",
     "connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  no pg_hba.conf entry for host \"10.0.0.9\", "
     "user \"velorand\", database \"velorand\", SSL encryption",
     "pg_hba.conf ne l'admet", "d'y ajouter ce poste"},
    {Moteur::PostgreSQL, "", "server closed the connection unexpectedly\n\tThis probably means the server terminated",
     "a été perdue", "Recommencez-la dès qu'il répond"},
    {Moteur::PostgreSQL, "", "connection to server at \"db\", port 5432 failed: timeout expired", "délai dépassé",
     "vérifiez qu'il est allumé"},
    {Moteur::PostgreSQL, "", "FATAL:  password authentication failed for user \"velorand\"", "mot de passe",
     "corrigez-le"},
    {Moteur::PostgreSQL, "", "FATAL:  role \"r_x\" is not permitted to log in", "pas autorisé à se connecter",
     "demandez à l'administrateur"},
    {Moteur::PostgreSQL, "", "something new", "a refusé l'opération", "Recommencez"},
};

// English words of the drivers' texts that a French message never holds.
bool sansAnglaisMoteur(const QString& t) {
  // The search is case-sensitive, hence both "connection to" and "Connection", "ERROR" and
  // "error:". A word that a French message may rightly quote must stay off this list: pg_hba.conf,
  // for one, is expected by a row of the table.
  for (const char* mot : {"failed", "FATAL", "ERROR", "error:", "connection to", "Connection", "database system",
                          "QPSQL", "Unable", "entry for", "constraint", "disk is full", "I/O", "cached plan",
                          "verify", "refused", "timeout"})
    if (t.contains(QLatin1String(mot))) return false;
  return true;
}

// The checks are EXPECT, not ASSERT, so one run reports each failing row instead of stopping at
// the first.
TEST(ErreursMoteur, ChaqueCodeOuTexteDuPiloteDitCeQuiArriveEtQuoiFaireEnFrancais) {
  for (const CasEchecMoteur& c : kCas) {
    // The place reaches the message through this argument only. No driver text in the table
    // contains "db:5432" or the file path, so finding it proves the argument was used and not a
    // host copied from libpq's text.
    const QString lieu = c.moteur == Moteur::SQLite ? QStringLiteral("/bd/sesam32.mdb") : QStringLiteral("db:5432");
    // The codes are plain ASCII, but a driver text may hold accents, as "panne simulée" does, and
    // must be decoded as UTF-8.
    const QString t = TexteEchecMoteur(c.moteur, QString::fromLatin1(c.code), QString::fromUtf8(c.texteMoteur), lieu);
    // The driver text is part of the trace because many rows have an empty code and could not be
    // told apart by it.
    SCOPED_TRACE(std::string(c.code) + " " + c.texteMoteur);
    EXPECT_TRUE(t.contains(QString::fromUtf8(c.attendu))) << t.toStdString();
    // Case is ignored since the advice may open a sentence or follow other words: the table has
    // both "Vérifiez la saisie" and "vérifiez la saisie".
    EXPECT_TRUE(t.contains(QString::fromUtf8(c.faire), Qt::CaseInsensitive)) << t.toStdString();
    EXPECT_TRUE(t.contains(lieu)) << t.toStdString();
    EXPECT_TRUE(sansAnglaisMoteur(t)) << t.toStdString();
  }
}

// The French sentence comes first, then the driver's text in square brackets. The line break
// inside that text becomes one space, so "disk\nis full" is logged as "disk is full" and the entry
// stays on a single line.
TEST(ErreursMoteur, LeJournalGardeLeTexteDuPilote) {
  const QString ligne = LigneJournalEchec(QStringLiteral("Le disque est plein."), QStringLiteral("database or disk\nis full"));
  EXPECT_EQ(ligne, QStringLiteral("Le disque est plein. [database or disk is full]"));
}

}  // namespace
