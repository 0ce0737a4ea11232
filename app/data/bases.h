#pragma once
// The program's databases. One connection reaches every base: on SQLite the
// billing file is opened and the other files are attached to it (rollback
// journal, synchronous=FULL), so that one transaction over several bases is
// atomic; on PostgreSQL the bases are schemas of one database. The names the
// rest of the program uses (BDFacturation, BDEnvoi, BDPatient...) all give
// that connection.

#include "common/erreur.h"
#include "common/espace.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <QMap>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace velorand::data {

namespace numeros {
constexpr int ErreurMoteur = 3146;  // the engine refused a statement
constexpr int OuvertureBase = 3049;  // a base could not be opened or created
constexpr int BaseOccupee = 3260;  // a base stayed locked by another workstation
constexpr int ServeurInjoignable = 3151;  // the database server cannot be reached
}  // namespace numeros

// An engine error: the statement's error text as the description.
class ErreurBase : public Erreur {
 public:
  ErreurBase(int numero, const QString& description, bool refusDeDonnees = false, const QString& texteMoteur = {})
      : Erreur(numero, description), refusDeDonnees_(refusDeDonnees), texteMoteur_(texteMoteur) {}
  // The engine refused the statement's values (a constraint, a value it
  // cannot hold, a trigger's refusal) and the unit of work is still open.
  // False for a failure of the base itself: a full disk, an I/O error, a
  // lock, the connection, a unit that the engine ended.
  bool refusDeDonnees() const { return refusDeDonnees_; }
  // The driver's own text (English, as the event log has it), for a caller
  // that tells one refusal from another (which constraint); never shown.
  const QString& texteMoteur() const { return texteMoteur_; }

 private:
  bool refusDeDonnees_;
  QString texteMoteur_;
};

// The connection to the database server was lost. Inside a unit of work the
// server dropped the unit with it; a COMMIT, or a write outside any unit, may
// or may not have taken effect. The next statement outside a unit opens the
// connection again.
class ConnexionPerdue : public ErreurBase {
 public:
  ConnexionPerdue(const QString& description, bool issueIncertaine)
      : ErreurBase(numeros::ServeurInjoignable, description), issueIncertaine_(issueIncertaine) {}
  // A COMMIT or a write outside a unit of work was under way: it is not run again.
  bool issueIncertaine() const { return issueIncertaine_; }

 private:
  bool issueIncertaine_;
};

// Two workstations' units waited on each other and the server cancelled this
// one: nothing of it was written, and it may be run again.
class Interblocage : public ErreurBase {
 public:
  explicit Interblocage(const QString& description) : ErreurBase(numeros::BaseOccupee, description) {}
};

// The server could not run a kept statement again: the schema of its table
// changed since it was prepared (another workstation's migration or change).
// Inside a unit of work the server dropped the unit: nothing of it was
// written, the kept statements are prepared again, and it may be run again.
class PlanPerime : public ErreurBase {
 public:
  explicit PlanPerime(const QString& description) : ErreurBase(numeros::ErreurMoteur, description) {}
};

enum class Moteur { SQLite, PostgreSQL };

// The statements of executer kept prepared on one connection (bases.cpp).
struct CacheInstructions;
// The statements run on SQLite's own interface, per connection (bases.cpp).
struct RegistreSQLite;

// The paths of the bases (main INI, section general), mapped into the workspace.
struct CheminsBases {
  QString patient;      // cheminbasepatient
  QString facturation;  // cheminbasefactu
  QString brouillon;    // cheminbasebrouillon
  QString envoi;        // cheminbaseenvoi
  QString medic;        // cheminbasemedic
  QString detail;       // cheminbasedetail
  QString ccam;         // baseccam
};

// A PostgreSQL server named by the settings ([postgresql] of the main INI).
// The password, when one is needed, comes from libpq's password file
// (~/.pgpass or PGPASSFILE), never from the INI.
struct ServeurPostgres {
  QString hote;
  int port = 5432;
  QString base;
  QString utilisateur;
  // libpq's sslmode (key tls): empty takes prefer on the loopback address and
  // verify-full anywhere else.
  QString tls;
  // The certificate of the server's authority (key certificatautorite), a
  // path mapped into the workspace; empty: libpq's own default file, else
  // the system's authorities.
  QString certificatautorite;
};

// True for the loopback address, localhost and a Unix socket folder.
bool EstAdresseLocale(const QString& hote);

// Registers the program's text comparison (VELORAND_FR, which the text
// columns of the SQLite bases name) on a connection to a base file. A
// connection without it cannot read those columns' indexes: SQLite refuses
// them. Raises ErreurBase when it cannot be registered.
void InstallerComparaisonTextes(const QSqlDatabase& db);

// libpq options of a connection to the server (TLS mode, authority,
// connection delay), ';'-separated as Qt's driver takes them. Raises
// ErreurBase when the TLS settings cannot be used: an unknown mode, a missing
// authority file, or a verified mode with no authority at all.
QString OptionsConnexionPostgres(const ServeurPostgres& serveur);

// "PostgreSQL 10.0.0.5:5432, base velorand, utilisateur velorand": how
// messages and the event log name a server.
QString NomServeur(const ServeurPostgres& serveur);

struct ParametresBases {
  CheminsBases chemins;
  std::optional<ServeurPostgres> serveur;  // none: SQLite files
  // A demo workspace ([demo] praticien = 1): the password of the demo
  // practitioner that a new billing base receives ([demo] motdepasse).
  std::optional<QString> motdepassedemo;
  // Settings that cannot be used (a [postgresql] section without a server,
  // an unknown TLS mode): opening the bases refuses with this message.
  QString refus;
  // The folder of the schema migrations; empty: the program's own. Tests
  // give one with a migration of their own.
  QString dossierMigrations;
  // The workspace's reference base (ref/radid32iv.mdb under its root), the
  // source of the reference update.
  QString baseReference;
  // The national act reference (the reference scripts numbered from 20 on:
  // acts, their rules and prices, the act lists). A workspace's bases and its
  // reference base receive it; bases made for a test do not, each test
  // writing the acts it prices.
  bool nomenclature = false;
  // The demo practice's rows (the reference scripts of the demo/ folder: the
  // demo fund, its cards' opposition and conventions, a pathway rule). A
  // workspace receives them when its INI says it is the demo's ([demo]
  // praticien = 1), a practice's never; bases made for a test do.
  bool donneesDemo = true;
};

// Reads the base settings of the main INI file: keys basepatient, basefactu,
// basebrouillon, baseenvoi, basemedic, basedetail of section general (an empty
// value takes the default), baseccam, section postgresql (keys serveur, port,
// base, utilisateur, tls, certificatautorite; the section present: PostgreSQL),
// and section demo. Windows-style paths are mapped into the workspace.
ParametresBases LireParametresBases(const QString& fichierIni, const EspaceTravail& espace);

// True when the billing or the sending path names the delivered reference base.
bool EstBaseDeReference(const CheminsBases& chemins);

// Creates the reference base at chemin when no file is there: one SQLite
// file holding every table of the bases with the reference data a new
// workspace receives, so at the highest schema level the reference update
// knows. Written under a temporary name and renamed into place, so a base
// cut short never takes the name. True when it was created; false when a
// file was already there (it is left untouched). Raises ErreurBase when it
// cannot be written.
// donneesDemo: the demo practice's rows too (the demo workspace's).
bool CreerBaseReference(const QString& chemin, bool donneesDemo);

class BasesDonnees {
 public:
  // Opens (and creates or migrates) every base. journal receives the
  // messages of failures the callers do not see and, once opened, which
  // engine and which server or files are in use (may be empty).
  // Migrations run under one lock (an advisory lock on PostgreSQL, an
  // exclusive transaction on SQLite) that is taken before the versions are
  // read, so that workstations starting together apply each one once.
  static std::unique_ptr<BasesDonnees> ouvrir(const ParametresBases& parametres,
                                              std::function<void(const QString&)> journal = {});
  ~BasesDonnees();
  BasesDonnees(const BasesDonnees&) = delete;
  BasesDonnees& operator=(const BasesDonnees&) = delete;

  Moteur moteur() const { return moteur_; }
  QSqlDatabase connexion() const;
  QSqlDatabase BDFacturation() const { return connexion(); }
  QSqlDatabase BDEnvoi() const { return connexion(); }
  QSqlDatabase BDPatient() const { return connexion(); }
  QSqlDatabase BDBrouillon() const { return connexion(); }
  QSqlDatabase BDCCAM() const { return connexion(); }
  QSqlDatabase BDTarifsSpecialite() const { return connexion(); }
  QSqlDatabase BDMedic() const { return connexion(); }

  // The schema version of the bases (every base is at this version once open).
  int versionSchema() const { return version_; }
  // The billing base was created by this opening (a new workspace).
  bool facturationCreee() const { return facturationCreee_; }
  static int versionCourante();

  // The engine and the server or files in use, for the event log.
  QString description() const;

  // Runs one statement with positional values (?), every value bound. A
  // read or a write (SELECT, WITH, INSERT, UPDATE, DELETE) is prepared once
  // per connection and kept, keyed by its text (on PostgreSQL those with
  // values): the query returned lends it and gives it back when it goes, so
  // bind values rather than write them into the text. A kept statement is
  // dropped when a run of it fails, all of them when the connection is
  // opened again or a statement changes the schema. On PostgreSQL a lost
  // connection is opened again first when it is known to be lost; a
  // statement that finds it lost raises ConnexionPerdue, except a read
  // outside a unit of work, which is run again once on the new connection.
  // A server that cannot be reached raises ErreurBase (ServeurInjoignable)
  // naming it. On SQLite a base locked by another workstation beyond the
  // wait raises ErreurBase (BaseOccupee) naming it; inside a unit that
  // SQLite ended after an error, every statement raises ErreurBase naming
  // that error, without running.
  QSqlQuery executer(const QString& sql, const QVariantList& valeurs = {});

  // The same for a write the program repeats (creating a patient...), inside
  // a unit of work: its statement is prepared once and kept for the next
  // units on this connection (a connection opened again prepares it again).
  // The query is the kept one: valid until the next call with the same
  // statement or the unit's end, so read what it returns at once. Outside a
  // unit of work it raises ErreurBase.
  QSqlQuery& executerPreparee(const QString& sql, const QVariantList& valeurs = {});

  // Inserts rows of one shape several to a statement, in their order (one
  // round trip on PostgreSQL for up to LignesParInsertion rows): debut is
  // "INSERT INTO t (columns) VALUES ", ligne one row's "(?, 0, ?)" with
  // parLigne values, valeurs the rows' values end to end. Inside a unit of
  // work through executerPreparee, outside through executer.
  static constexpr qsizetype LignesParInsertion = 32;
  void insererLignes(const QString& debut, const QString& ligne, qsizetype parLigne, const QVariantList& valeurs);

  // A write (INSERT, UPDATE, DELETE) whose result nobody reads: inside a
  // unit of work through executerPreparee, outside through executer.
  void ecrire(const QString& sql, const QVariantList& valeurs);

  // The statements run through executer and executerPreparee so far: each
  // one a round trip on PostgreSQL. For the benchmarks.
  quint64 instructionsExecutees() const { return instructionsExecutees_; }
  // A round trip the data layer made on its own (the reads taken ahead, all
  // in one pipeline on libpq's interface) and the server answered: counted
  // with them.
  void compterInstruction() { ++instructionsExecutees_; }

  // The data layer's own speed mechanisms, each on unless a benchmark turns
  // one off to weigh it against its absence in the same run
  // (bench_enregistrement). Changed outside any unit of work.
  struct Mecanismes {
    bool lecturesGardees = true;     // the reads kept within an operation (LecturesMemorisees)
    bool lecturesAvancees = true;    // a named operation's usual reads taken at its first read (a server)
    bool interfacesNatives = true;   // the kept statements on SQLite's and libpq's own interfaces
  };
  void changerMecanismes(const Mecanismes& m);
  const Mecanismes& mecanismes() const { return mecanismes_; }

  // Runs travail inside a unit of work and commits it. When the connection
  // is lost before the commit (the server rolled the unit back), the
  // connection is opened again and travail runs once more; travail must
  // therefore read what it needs inside. A loss during the commit itself
  // raises ConnexionPerdue saying that the write may or may not be done.
  // A unit the server cancelled for a deadlock or a serialization failure
  // with another workstation is rolled back and run again, after a short
  // random pause, up to EssaisInterblocage runs in all; the last one's
  // failure raises Interblocage. A unit whose kept statement met a schema
  // changed since it was prepared (PlanPerime) runs once more.
  // basesEcrites: the bases travail writes (see UniteDeTravail); empty: all.
  void enTransaction(const std::function<void()>& travail, const QStringList& basesEcrites = {});
  static constexpr int EssaisInterblocage = 5;

  // Inserts one row unless a row with the same key (primary key or unique
  // index) is there: an existing row is a quiet no-op, also when another
  // workstation adds the same row at the same instant. True when a row was
  // added. table and colonnes are the program's own names. Outside a unit of
  // work it runs in one of its own (enTransaction).
  bool insererSiAbsent(const QString& table, const QStringList& colonnes, const QVariantList& valeurs);

  // Dates as each engine stores them (text YYYY-MM-DD on SQLite).
  QVariant valeurDate(const QDate& date) const;
  QVariant valeurDateHeure(const QDateTime& moment) const;
  static QDate lireDate(const QVariant& valeur);
  static QDateTime lireDateHeure(const QVariant& valeur);

  void journaliser(const QString& message) const;
  // The French text of a failure met on a connection that is not executer's
  // (a table model's on this connection, sql naming its table; another base
  // file's), its driver's own text written to the log.
  QString texteEchec(const QSqlError& erreur, const QString& sql) const;
  QString texteEchecFichier(const QSqlError& erreur, const QString& fichier) const;

  // SQLite only: a consistent copy of every base file, taken while the
  // program runs (VACUUM INTO), into dossier as <name>-<suffixe>.<ext>; the
  // copies made. Raises ErreurBase naming the file that could not be copied
  // (a partial copy is removed); on PostgreSQL the server's backups hold.
  QStringList sauvegarder(const QString& dossier, const QString& suffixe);

  // Used by UniteDeTravail only.
  bool transactionOuverte() const { return transaction_; }
  bool connexionARouvrir() const { return aRouvrir_; }
  // SQLite ended the unit's transaction by itself after an error (a full
  // disk, an I/O error): every statement of the unit is refused from then
  // on, so that none runs outside it, and its end rolls nothing back.
  bool uniteRompue() const { return uniteRompue_; }
  void marquerTransaction(bool ouverte) {
    transaction_ = ouverte;
    uniteRompue_ = false;
    if (!ouverte) {
      debutEnAttente_ = false;
      // After the unit's COMMIT or ROLLBACK: freed inside an aborted
      // transaction, their server statements would fail to go.
      aLiberer_.clear();
      if (preparees_.size() > 64 || preparerDeNouveau_) preparees_.clear();
      preparerDeNouveau_ = false;
    }
  }
  // PostgreSQL: nothing of the unit was sent yet (its BEGIN waits for its
  // first statement), so there is nothing to roll back.
  bool debutEnAttente() const { return debutEnAttente_; }
  // Opens the transaction of a unit of work holding the write lock of the
  // named bases (all when none is named); on PostgreSQL its BEGIN waits for
  // the unit's first statement sent (a unit that sends none sends no BEGIN).
  void commencer(const QStringList& basesEcrites);
  // Ends every kept statement's run, before the unit's COMMIT or ROLLBACK.
  void terminerPreparees();

 private:
  BasesDonnees() = default;
  void ouvrirSQLite(const ParametresBases& parametres);
  void ouvrirPostgres(const ServeurPostgres& serveur);
  void connecterPostgres();
  void migrer(const QString& dossier, const std::optional<QString>& motdepassedemo);
  void migrerSousVerrou(const QString& dossier, const std::optional<QString>& motdepassedemo);
  QMap<QString, int> lireVersions();
  bool connexionPerdue(const QSqlQuery& q);
  // Every kept statement prepared again at its next run (those of a unit
  // under way at the unit's end): the schema changed.
  void oublierInstructions();
  // PostgreSQL, outside a unit: another workstation's migration said so.
  void suivreMigrations();
  void rouvrirSiPerdue();
  void refuserSiRompue();
  bool traiterEchec(QSqlQuery& q, const QString& sql, int essai);
  // One run of executer's statement, kept prepared (the statement cache) or
  // not; none after a failure to run again (traiterEchec).
  std::optional<QSqlQuery> lancerGardee(const QString& sql, std::size_t empreinte, const QVariantList& valeurs, int essai);
  std::optional<QSqlQuery> lancerSimple(const QString& sql, const QVariantList& valeurs, int essai);
  // A failed statement of a unit on PostgreSQL: freed at the unit's end
  // (marquerTransaction(false)), once the server can free it; elsewhere at once.
  void libererALaFin(std::unique_ptr<QSqlQuery> q);
  // A statement run as outside a unit of work while the unit's BEGIN waits:
  // on a connection found lost, opened again and run once more.
  QSqlQuery executerHorsUnite(const QString& sql, const QVariantList& valeurs = {});
  // PostgreSQL: the unit's BEGIN, sent before its first statement.
  void envoyerDebut();
  // The kept prepared query of `sql`, prepared at its first use.
  QSqlQuery& preparee(const QString& sql);
  // Runs the kept prepared `q` of `sql` with `valeurs`; a failure raised.
  QSqlQuery& lancerPreparee(QSqlQuery& q, const QString& sql, const QVariantList& valeurs);
  // Binds valeurs to the prepared `q` and runs it; false on a failure (in q's lastError).
  bool lancerRequete(QSqlQuery& q, const QVariantList& valeurs);
  QString basesOccupees() const;
  QString baseDeLInstruction(const QString& sql) const;
  QString texteErreurMoteur(const QString& code, const QString& sql, const QString& texte) const;
  QString verrouEcriture(const QString& alias);

  Moteur moteur_ = Moteur::SQLite;
  QString nomConnexion_;
  int version_ = 0;
  bool facturationCreee_ = false;
  bool nomenclature_ = false;
  bool donneesDemo_ = true;
  bool transaction_ = false;
  bool debutEnAttente_ = false;  // PostgreSQL: the unit's BEGIN not sent yet
  bool uniteRompue_ = false;
  QString causeRupture_;  // the failure that ended the unit
  bool aRouvrir_ = false;  // the server connection was lost: open it before the next statement
  bool preparerDeNouveau_ = false;  // preparees_ to be forgotten at the unit's end
  std::optional<ServeurPostgres> serveur_;
  QMap<QString, QString> fichiers_;  // SQLite schema alias -> file
  // base (facturation, patient, brouillon, ccam, detail) -> SQLite schema alias
  // or PostgreSQL schema.
  QList<QPair<QString, QString>> schemas_;
  std::function<void(const QString&)> journal_;
  QMap<QString, QString> verrous_;  // SQLite schema alias -> statement that takes its write lock
  std::map<QString, std::unique_ptr<QSqlQuery>> preparees_;  // statement -> kept prepared query (executerPreparee)
  std::vector<std::unique_ptr<QSqlQuery>> aLiberer_;          // see libererALaFin
  std::shared_ptr<CacheInstructions> cache_;
  std::shared_ptr<RegistreSQLite> registreSQLite_;  // SQLite: the kept statements' own
  quint64 instructionsExecutees_ = 0;  // executer's kept statements, replaced with the connection
  Mecanismes mecanismes_;
};

// A write that rolls back unless it is committed. On SQLite it takes the write
// lock of the bases it writes at once, so that keys and numbers read inside it
// cannot be taken by another workstation before the commit. basesEcrites names
// them (facturation, envoi, patient, brouillon, ccam, detail): a unit that
// writes the file of one base then commits that file alone, without the
// super-journal of a commit over several files. Empty: every base is locked
// (BEGIN IMMEDIATE). A write to a base not named still takes that base's lock
// when it comes and stays atomic with the rest; only what was read in it
// before is not protected.
class UniteDeTravail {
 public:
  explicit UniteDeTravail(BasesDonnees& bases, const QStringList& basesEcrites = {});
  ~UniteDeTravail();
  UniteDeTravail(const UniteDeTravail&) = delete;
  UniteDeTravail& operator=(const UniteDeTravail&) = delete;
  void valider();

 private:
  BasesDonnees& bases_;
  bool ouverte_ = false;
};

}  // namespace velorand::data
