#include "data/bases.h"
#include "data/bases_internes.h"
#include "data/cache_instructions.h"
#include "data/classement_sql.h"
#include "data/erreurs_moteur.h"
#include "data/lectures_avancees.h"
#include "data/lectures_gardees.h"
#include "data/resultat_postgres.h"
#include "data/resultat_sqlite.h"

#include "common/conversions.h"
#include "common/texte_ansi.h"
#include "data/praticiens.h"

#include "common/profil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QThread>
#include <QVarLengthArray>

#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <array>
#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>

namespace velorand::data {

// Text columns compare without regard to case. SQLite's own NOCASE folds
// ASCII letters only, where PostgreSQL's citext folds every letter ("É" and
// "é"): text columns name this comparison (VELORAND_FR) so that both engines
// find the same rows. ASCII-only texts compare as NOCASE does.
int comparerSansCasse(void*, int n1, const void* t1, int n2, const void* t2) {
  const auto* a = static_cast<const unsigned char*>(t1);
  const auto* b = static_cast<const unsigned char*>(t2);
  bool ascii = true;
  for (int i = 0; i < n1 && ascii; ++i) ascii = a[i] < 0x80;
  for (int i = 0; i < n2 && ascii; ++i) ascii = b[i] < 0x80;
  if (ascii) {
    const int n = std::min(n1, n2);
    const int r = n > 0 ? sqlite3_strnicmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b), n) : 0;
    return r != 0 ? r : n1 - n2;
  }
  const QByteArray pa = QString::fromUtf8(reinterpret_cast<const char*>(a), n1).toCaseFolded().toUtf8();
  const QByteArray pb = QString::fromUtf8(reinterpret_cast<const char*>(b), n2).toCaseFolded().toUtf8();
  const int n = static_cast<int>(std::min(pa.size(), pb.size()));
  const int r = n > 0 ? std::memcmp(pa.constData(), pb.constData(), static_cast<std::size_t>(n)) : 0;
  return r != 0 ? r : static_cast<int>(pa.size() - pb.size());
}

sqlite3* poignee(const QSqlDatabase& db) {
  const QVariant h = db.driver()->handle();
  return h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(h.data()) : nullptr;
}

// SQLite's own NOCASE, for restoring it on a connection that replaced it.
int comparerNocase(void*, int n1, const void* t1, int n2, const void* t2) {
  const int n = std::min(n1, n2);
  const int r = n > 0 ? sqlite3_strnicmp(static_cast<const char*>(t1), static_cast<const char*>(t2), n) : 0;
  return r != 0 ? r : n1 - n2;
}

void installerComparaison(const QSqlDatabase& db, const char* nom,
                          int (*comparer)(void*, int, const void*, int, const void*)) {
  sqlite3* connexion = poignee(db);
  if (!connexion || sqlite3_create_collation(connexion, nom, SQLITE_UTF8, nullptr, comparer) != SQLITE_OK)
    throw ErreurBase(numeros::OuvertureBase, QStringLiteral("Comparaison sans casse impossible sur la base ") +
                                                 db.databaseName());
}

namespace {

std::atomic<int> compteurConnexions{0};

QString lireCle(const QString& ini, const char* section, const char* cle, const QString& defaut) {
  // The program read these keys through a 250-character buffer.
  const QString valeur = LireTexte(ini, section, cle, {}, 250);
  return valeur.isEmpty() ? defaut : valeur;
}


// True when the SQLite connection is no longer inside a transaction.
bool transactionTerminee(const QSqlDatabase& db) {
  sqlite3* connexion = poignee(db);
  return connexion && sqlite3_get_autocommit(connexion) != 0;
}

// A statement refused for its values, after which the unit may go on: a
// constraint, a value the column cannot hold, a trigger's refusal.
bool refusDeDonnees(Moteur moteur, const QString& code) {
  if (moteur == Moteur::SQLite) {
    const int primaire = code.toInt() % 256;
    return primaire == SQLITE_CONSTRAINT || primaire == SQLITE_MISMATCH || primaire == SQLITE_TOOBIG;
  }
  // SQLSTATE: data exceptions, integrity constraints, an error raised by a function.
  return code.startsWith(QLatin1String("22")) || code.startsWith(QLatin1String("23")) || code == QLatin1String("P0001");
}

// Two spellings of one file give one key.
QString cleFichier(const QString& chemin) {
  QFileInfo fi(chemin);
  return fi.exists() ? fi.canonicalFilePath() : QDir::cleanPath(fi.absoluteFilePath());
}

// The base files are created only for a new workspace, one where none of
// them holds anything yet (missing, or left empty by a creation that was
// interrupted). Anywhere else a file that is missing, empty or not a database
// is refused naming it, rather than rebuilt empty over what it should hold.
void verifierFichiersBases(const QStringList& fichiers) {
  bool nouveau = true;
  for (const QString& f : fichiers)
    if (QFileInfo(f).size() > 0) nouveau = false;
  if (nouveau) return;
  for (const QString& fichier : fichiers) {
    const QString nom = QDir::toNativeSeparators(fichier);
    QFile f(fichier);
    if (!f.exists())
      throw ErreurBase(numeros::OuvertureBase,
                       QStringLiteral("La base %1 est introuvable alors que les autres bases existent : elle n'est pas "
                                      "recréée vide ; restaurez-la depuis une sauvegarde.")
                           .arg(nom));
    if (!f.open(QIODevice::ReadOnly))
      throw ErreurBase(numeros::OuvertureBase, QStringLiteral("La base %1 est illisible (droits d'accès).").arg(nom));
    const QByteArray entete = f.read(16);
    if (entete.isEmpty())
      throw ErreurBase(numeros::OuvertureBase,
                       QStringLiteral("La base %1 est vide (0 octet) : ses données sont perdues. Elle n'est pas "
                                      "recréée ; restaurez-la depuis une sauvegarde.")
                           .arg(nom));
    if (entete != QByteArray("SQLite format 3\0", 16))
      throw ErreurBase(numeros::OuvertureBase,
                       QStringLiteral("Le fichier %1 n'est pas une base de données Velorand (endommagé ou d'un autre "
                                      "format) : restaurez-le depuis une sauvegarde.")
                           .arg(nom));
  }
}


// A statement that changes no data (a read, a setting, the start of a
// transaction): run again on a new connection without harm.
bool rejouable(const QString& sql) {
  static const QRegularExpression lecture(QStringLiteral(R"(^\s*(select|with|show|set|begin)\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression ecriture(QStringLiteral(R"(\b(insert|update|delete|for\s+update|nextval|setval)\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
  return lecture.match(sql).hasMatch() && !ecriture.match(sql).hasMatch();
}

// A libpq option value, quoted the way its connection strings take them.
QString valeurOption(const QString& valeur) {
  if (valeur.contains(u';'))
    throw ErreurBase(numeros::OuvertureBase,
                     QStringLiteral("Chemin refusé dans les paramètres PostgreSQL (point-virgule) : ") + valeur);
  QString v = valeur;
  v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
  return QStringLiteral("'") + v + QStringLiteral("'");
}

}  // namespace

void InstallerComparaisonTextes(const QSqlDatabase& db) {
  installerComparaison(db, kComparaisonTextes, comparerSansCasse);
}

bool EstAdresseLocale(const QString& hote) {
  // 127.0.0.0/8 written as an address: a name such as 127.example.org is not.
  static const QRegularExpression boucle(QStringLiteral(R"(^127\.\d{1,3}\.\d{1,3}\.\d{1,3}$)"));
  const QString h = hote.trimmed().toLower();
  return h.isEmpty() || h.startsWith(u'/') || h == QLatin1String("localhost") || h == QLatin1String("::1") ||
         h == QLatin1String("[::1]") || boucle.match(h).hasMatch();
}

QString NomServeur(const ServeurPostgres& serveur) {
  return QStringLiteral("PostgreSQL %1:%2, base %3, utilisateur %4")
      .arg(serveur.hote)
      .arg(serveur.port)
      .arg(serveur.base, serveur.utilisateur);
}

QString OptionsConnexionPostgres(const ServeurPostgres& serveur) {
  static const QStringList modes = {QStringLiteral("disable"),   QStringLiteral("allow"),
                                    QStringLiteral("prefer"),    QStringLiteral("require"),
                                    QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
  const bool locale = EstAdresseLocale(serveur.hote);
  QString mode = serveur.tls.trimmed().toLower();
  if (mode.isEmpty()) mode = locale ? QStringLiteral("prefer") : QStringLiteral("verify-full");
  if (!modes.contains(mode))
    throw ErreurBase(numeros::OuvertureBase,
                     QStringLiteral("Mode TLS inconnu pour le serveur %1 : « %2 » (clé tls de la section [postgresql] ; "
                                    "valeurs admises : %3).")
                         .arg(NomServeur(serveur), serveur.tls, modes.join(QStringLiteral(", "))));
  QStringList options = {QStringLiteral("connect_timeout=10"), QStringLiteral("sslmode=") + mode};
  QString autorite = serveur.certificatautorite;
  if (!autorite.isEmpty() && !QFileInfo(autorite).isFile())
    throw ErreurBase(numeros::OuvertureBase,
                     QStringLiteral("Le certificat d'autorité %1 du serveur %2 est introuvable (clé certificatautorite de "
                                    "la section [postgresql]).")
                         .arg(autorite, NomServeur(serveur)));
  if (mode.startsWith(QLatin1String("verify")) && autorite.isEmpty()) {
    // libpq's own default file first, then the system's authorities.
    const QString defaut = qEnvironmentVariableIsSet("PGSSLROOTCERT")
                               ? qEnvironmentVariable("PGSSLROOTCERT")
                               : QDir::homePath() + QStringLiteral("/.postgresql/root.crt");
    const QString systeme = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
    if (QFileInfo(defaut).isFile())
      autorite = defaut;
    else if (QFileInfo(systeme).isFile())
      autorite = systeme;
    else
      throw ErreurBase(numeros::OuvertureBase,
                       QStringLiteral("Le serveur %1 exige un certificat vérifié (tls=%2), mais aucun certificat "
                                      "d'autorité n'est donné : indiquez-le par la clé certificatautorite de la "
                                      "section [postgresql].")
                           .arg(NomServeur(serveur), mode));
  }
  if (!autorite.isEmpty()) options << QStringLiteral("sslrootcert=") + valeurOption(autorite);
  return options.join(u';');
}

ParametresBases LireParametresBases(const QString& ini, const EspaceTravail& espace) {
  const QString& fichierIni = ini;
  auto versEspace = [&espace](const QString& chemin) { return espace.chemin(chemin); };
  // One default for billing and drafts: an unconfigured workstation reaches
  // both in one file. The sending base is the billing base: absent, it
  // follows basefactu wherever that was moved.
  const QString factu = QStringLiteral("c:\\velorand\\bd\\sesam32.mdb");
  ParametresBases p;
  p.chemins.patient = versEspace(lireCle(ini, "general", "basepatient", QStringLiteral("c:\\orvomed\\bd\\orvomed.mdb")));
  const QString basefactu = lireCle(ini, "general", "basefactu", factu);
  p.chemins.facturation = versEspace(basefactu);
  p.chemins.brouillon = versEspace(lireCle(ini, "general", "basebrouillon", factu));
  p.chemins.envoi = versEspace(lireCle(ini, "general", "baseenvoi", basefactu));
  p.chemins.medic = versEspace(lireCle(ini, "general", "basemedic", QStringLiteral("c:\\velorand\\bd\\medic.mdb")));
  p.chemins.detail = versEspace(lireCle(ini, "general", "basedetail", QStringLiteral("c:\\velorand\\bd\\detail.mdb")));
  QString ccam = LireTexte(espace.profil(QStringLiteral("orvoccam.ini")), "general", "baseccam", {}, 250);
  if (ccam.isEmpty()) ccam = lireCle(ini, "general", "baseccam", QStringLiteral("c:\\velorand\\bd\\CCAM.mdb"));
  p.chemins.ccam = versEspace(ccam);
  if (SectionPresente(ini, "postgresql")) {
    ServeurPostgres s;
    s.hote = lireCle(ini, "postgresql", "serveur", QString()).trimmed();
    s.port = static_cast<int>(LireEntier(ini, "postgresql", "port", 5432));
    s.base = lireCle(ini, "postgresql", "base", QStringLiteral("velorand"));
    s.utilisateur = lireCle(ini, "postgresql", "utilisateur", QStringLiteral("velorand"));
    s.tls = lireCle(ini, "postgresql", "tls", QString()).trimmed();
    const QString autorite = lireCle(ini, "postgresql", "certificatautorite", QString()).trimmed();
    if (!autorite.isEmpty()) s.certificatautorite = versEspace(autorite);
    // A section without its server must not quietly give this workstation's
    // own files in place of the practice's shared base.
    if (s.hote.isEmpty())
      p.refus = QStringLiteral("La section [postgresql] du fichier %1 ne nomme pas de serveur (clé serveur) : "
                               "renseignez-la, ou retirez la section pour travailler sur les bases locales.")
                    .arg(fichierIni);
    else if (s.port <= 0 || s.port > 65535)
      p.refus = QStringLiteral("Port incorrect dans la section [postgresql] du fichier %1 : %2.").arg(fichierIni).arg(s.port);
    p.serveur = s;
  }
  p.baseReference = espace.chemin(QStringLiteral("ref\\radid32iv.mdb"));
  p.nomenclature = true;
  p.donneesDemo = LireEntier(ini, "demo", "praticien", 0) == 1;
  if (p.donneesDemo) {
    const QString motdepasse = LireTexte(ini, "demo", "motdepasse", {}, 4096);
    p.motdepassedemo = motdepasse.isEmpty() ? QStringLiteral("demo") : motdepasse;
  }
  return p;
}

bool EstBaseDeReference(const CheminsBases& chemins) {
  const QLatin1String nom("RADID32IV.MDB");
  return chemins.facturation.toUpper().contains(nom) || chemins.envoi.toUpper().contains(nom);
}

std::unique_ptr<BasesDonnees> BasesDonnees::ouvrir(const ParametresBases& parametres,
                                                   std::function<void(const QString&)> journal) {
  if (!parametres.refus.isEmpty()) throw ErreurBase(numeros::OuvertureBase, parametres.refus);
  std::unique_ptr<BasesDonnees> bases(new BasesDonnees());
  bases->journal_ = std::move(journal);
  bases->nomConnexion_ = QStringLiteral("velorand-%1").arg(++compteurConnexions);
  bases->nomenclature_ = parametres.nomenclature;
  bases->donneesDemo_ = parametres.donneesDemo;
  if (parametres.serveur)
    bases->ouvrirPostgres(*parametres.serveur);
  else
    bases->ouvrirSQLite(parametres);
  bases->migrer(parametres.dossierMigrations.isEmpty() ? kDossierMigrations : parametres.dossierMigrations,
                parametres.motdepassedemo);
  bases->journaliser(bases->description());
  return bases;
}

BasesDonnees::~BasesDonnees() {
  oublierHabitudes(this);
  preparees_.clear();
  aLiberer_.clear();
  cache_.reset();
  // A query a caller still holds.
  if (registreSQLite_) registreSQLite_->finaliserTout();
  {
    QSqlDatabase db = QSqlDatabase::database(nomConnexion_, false);
    if (db.isOpen()) db.close();
  }
  QSqlDatabase::removeDatabase(nomConnexion_);
}

QSqlDatabase BasesDonnees::connexion() const {
  return QSqlDatabase::database(nomConnexion_, false);
}

QString BasesDonnees::description() const {
  if (serveur_) {
    QString texte = QStringLiteral("Bases sur le serveur %1, version de schéma %2").arg(NomServeur(*serveur_)).arg(version_);
    const QString options = OptionsConnexionPostgres(*serveur_);
    const QString mode = options.section(QStringLiteral("sslmode="), 1).section(u';', 0, 0);
    texte += QStringLiteral(", TLS ") + mode;
    if (!EstAdresseLocale(serveur_->hote) && !mode.startsWith(QLatin1String("verify")))
      texte += QStringLiteral(" (ATTENTION : le certificat du serveur n'est pas vérifié)");
    return texte;
  }
  QStringList liste;
  for (auto it = fichiers_.cbegin(); it != fichiers_.cend(); ++it) liste << it.value();
  return QStringLiteral("Bases SQLite, version de schéma %1 : %2").arg(version_).arg(liste.join(QStringLiteral(", ")));
}

void BasesDonnees::ouvrirSQLite(const ParametresBases& parametres) {
  moteur_ = Moteur::SQLite;
  const CheminsBases& c = parametres.chemins;
  if (c.facturation.isEmpty())
    throw ErreurBase(numeros::OuvertureBase, QStringLiteral("Aucun chemin de base de facturation."));
  const QString factu = cleFichier(c.facturation);
  // Billing and sending are one base: the sending routines work on tables of
  // the billing schema through the same connection.
  if (!c.envoi.isEmpty() && cleFichier(c.envoi) != factu)
    throw ErreurBase(numeros::OuvertureBase,
                     QStringLiteral("La base d'envoi (%1) doit être la base de facturation (%2).").arg(c.envoi, c.facturation));
  {
    QStringList fichiers{factu};
    for (const QString& chemin : {c.patient, c.brouillon, c.ccam, c.detail})
      if (!chemin.isEmpty() && !fichiers.contains(cleFichier(chemin))) fichiers << cleFichier(chemin);
    verifierFichiersBases(fichiers);
  }
  QDir().mkpath(QFileInfo(factu).absolutePath());
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomConnexion_);
  db.setDatabaseName(factu);
  // Until the migrations are done, another workstation may hold the files
  // for a while (migrer shortens the wait afterwards).
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kAttenteMigrationMs));
  if (!db.open()) {
    const QString texte = TexteEchecMoteur(Moteur::SQLite, db.lastError(), QDir::toNativeSeparators(factu));
    journaliser(LigneJournalEchec(texte, db.lastError().text()));
    throw ErreurBase(numeros::OuvertureBase, texte);
  }
  InstallerComparaisonTextes(db);
  registreSQLite_ = std::make_shared<RegistreSQLite>();
  registreSQLite_->connexion = poignee(db);
  QMap<QString, QString> alias;  // file -> schema alias
  alias.insert(factu, QStringLiteral("main"));
  schemas_.append({QStringLiteral("facturation"), QStringLiteral("main")});
  const QStringList chemins = {c.patient, c.brouillon, c.ccam, c.detail};
  for (int i = 0; i < kBasesAttachees.size(); ++i) {
    const QString fichier = chemins[i].isEmpty() ? factu : cleFichier(chemins[i]);
    if (!alias.contains(fichier)) {
      QDir().mkpath(QFileInfo(fichier).absolutePath());
      executer(QStringLiteral("ATTACH DATABASE ? AS %1").arg(kBasesAttachees[i]), {fichier});
      alias.insert(fichier, kBasesAttachees[i]);
    }
    schemas_.append({kBasesAttachees[i], alias.value(fichier)});
  }
  for (auto it = alias.cbegin(); it != alias.cend(); ++it) fichiers_.insert(it.value(), it.key());
  // Rollback journal (attached files commit atomically only in that mode) and
  // a full sync at each commit.
  for (const QString& a : alias) {
    QSqlQuery q = executer(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(a));
    if (!q.next() || q.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
      throw ErreurBase(numeros::OuvertureBase, QStringLiteral("Mode de journal refusé pour la base ") + a);
    executer(QStringLiteral("PRAGMA %1.synchronous=FULL").arg(a));
  }
}

void BasesDonnees::ouvrirPostgres(const ServeurPostgres& serveur) {
  moteur_ = Moteur::PostgreSQL;
  serveur_ = serveur;
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nomConnexion_);
  db.setHostName(serveur.hote);
  db.setPort(serveur.port);
  db.setDatabaseName(serveur.base);
  db.setUserName(serveur.utilisateur);
  db.setConnectOptions(OptionsConnexionPostgres(serveur));
  for (const QString& s : kSchemasPostgres) schemas_.append({s, s});
  connecterPostgres();
}

void BasesDonnees::connecterPostgres() {
  // Statements prepared on the lost connection are gone with it.
  preparees_.clear();
  aLiberer_.clear();
  cache_.reset();
  QSqlDatabase db = connexion();
  if (db.isOpen()) db.close();
  aRouvrir_ = true;
  // The server's or libpq's text to the log; the user is told what it means.
  const auto refus = [this](const QSqlError& e) {
    const QString texte = TexteEchecMoteur(Moteur::PostgreSQL, e, NomServeur(*serveur_));
    journaliser(LigneJournalEchec(QStringLiteral("Connexion au serveur de bases impossible : ") + texte, e.text()));
    return ErreurBase(numeros::ServeurInjoignable, texte);
  };
  if (!db.open()) throw refus(db.lastError());
  // Not through executer: a server that drops each new connection must not
  // make it call back here.
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SET search_path TO facturation, patient, brouillon, ccam, detail, public"))) {
    const QSqlError e = q.lastError();
    q.finish();
    db.close();
    throw refus(e);
  }
  // Another workstation's migration says so on this channel (suivreMigrations).
  if (!q.exec(QStringLiteral("LISTEN ") + QLatin1String(kCanalMigrations)))
    journaliser(QStringLiteral("Les migrations des autres postes ne seront pas suivies : ") + q.lastError().text().trimmed());
  aRouvrir_ = false;
}

void BasesDonnees::oublierInstructions() {
  OublierLecturesAvancees(this);
  // A query lent out goes, unkept, when its caller drops it; inside a unit
  // the kept ones are freed at its end, once the server can free them.
  if (cache_ && transaction_)
    for (auto& [sql, entree] : cache_->entrees)
      for (std::unique_ptr<QSqlQuery>& q : entree.libres) libererALaFin(std::move(q));
  cache_.reset();
  // Those of a unit under way are its callers' until the unit's end.
  if (transaction_)
    preparerDeNouveau_ = true;
  else
    preparees_.clear();
}

void BasesDonnees::suivreMigrations() {
  PGconn* c = connexionPostgres(connexion().driver());
  if (!c) return;
  finirPilote(c);
  if (PQtransactionStatus(c) != PQTRANS_IDLE) return;
  // What the server sent since its last answer: a notification, read
  // without waiting; the statement that comes next meets anything else.
  pollfd attente{PQsocket(c), POLLIN, 0};
  if (attente.fd >= 0 && ::poll(&attente, 1, 0) > 0) PQconsumeInput(c);
  bool migration = false;
  while (PGnotify* n = PQnotifies(c)) {
    migration = migration || qstrcmp(n->relname, kCanalMigrations) == 0;
    PQfreemem(n);
  }
  if (!migration) return;
  journaliser(QStringLiteral("Bases mises à jour par un autre poste sur le serveur %1 : les instructions gardées "
                             "seront préparées de nouveau.")
                  .arg(NomServeur(*serveur_)));
  oublierInstructions();
}

bool BasesDonnees::connexionPerdue(const QSqlQuery& q) {
  if (moteur_ != Moteur::PostgreSQL) return false;
  // Server errors carry their SQLSTATE; libpq's own (a closed socket, no
  // connection) carry none. Class 08 and the shutdown codes are lost connections.
  const QString etat = q.lastError().nativeErrorCode();
  if (etat.startsWith(QLatin1String("08")) || etat == QLatin1String("57P01") || etat == QLatin1String("57P02") ||
      etat == QLatin1String("57P03"))
    return true;
  if (!etat.isEmpty()) return false;
  QSqlQuery essai(connexion());
  return !essai.exec(QStringLiteral("SELECT 1")) && essai.lastError().nativeErrorCode().isEmpty();
}

// The files that another connection holds locked now (SQLite), each tried
// with a connection of its own that does not wait.
QString BasesDonnees::basesOccupees() const {
  QStringList occupees;
  for (auto it = fichiers_.cbegin(); it != fichiers_.cend(); ++it) {
    const QString nom = nomConnexion_ + QStringLiteral("-essai");
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nom);
      db.setDatabaseName(it.value());
      db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
      bool libre = false;
      if (db.open()) {
        QSqlQuery q(db);
        libre = q.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        if (libre) q.exec(QStringLiteral("ROLLBACK"));
        q.finish();
        db.close();
      }
      if (!libre) occupees << it.value();
    }
    QSqlDatabase::removeDatabase(nom);
  }
  if (occupees.isEmpty())
    for (auto it = fichiers_.cbegin(); it != fichiers_.cend(); ++it) occupees << it.value();
  return occupees.join(QStringLiteral(", "));
}

void BasesDonnees::rouvrirSiPerdue() {
  if (aRouvrir_ && serveur_) {
    // The unit of work under way went with the old connection: its next
    // statements must not run on a new one, outside any transaction.
    if (transaction_ && !debutEnAttente_)
      throw ConnexionPerdue(QStringLiteral("La connexion au serveur de bases %1 a été perdue ; l'opération en cours "
                                           "est annulée.")
                                .arg(NomServeur(*serveur_)),
                            false);
    connecterPostgres();
  }
}

void BasesDonnees::refuserSiRompue() {
  if (transaction_ && uniteRompue_)
    throw ErreurBase(numeros::ErreurMoteur,
                     QStringLiteral("L'opération en cours a été annulée par la base après une erreur : ") + causeRupture_);
}

void BasesDonnees::ecrire(const QString& sql, const QVariantList& valeurs) {
  if (transaction_)
    executerPreparee(sql, valeurs);
  else
    executer(sql, valeurs);
}

void BasesDonnees::envoyerDebut() {
  // Nothing of the unit was done: a connection found lost at BEGIN is
  // opened again and BEGIN sent once more, as outside a unit.
  executerHorsUnite(QStringLiteral("BEGIN"));
  debutEnAttente_ = false;
}

QSqlQuery BasesDonnees::executer(const QString& sql, const QVariantList& valeurs) {
  rouvrirSiPerdue();
  refuserSiRompue();
  if (serveur_ && !transaction_) suivreMigrations();
  // The reads kept within an operation: a kept read served, or what a write forgets.
  if (std::optional<QSqlQuery> gardee = ServirSiGardee(*this, sql, valeurs)) return std::move(*gardee);
  const Classement c = classement(sql);
  if (std::optional<QSqlQuery> gardee = ServirOuOublier(*this, sql, c, valeurs)) return std::move(*gardee);
  // On a server the unit's BEGIN goes with its first statement.
  if (transaction_ && debutEnAttente_ && c.sequence) {
    // A sequence's number is given outside any transaction: it goes without
    // the unit's BEGIN (run as outside a unit, again on a connection found
    // lost), which waits for the unit's next statement.
    return executerHorsUnite(sql, valeurs);
  }
  if (transaction_ && debutEnAttente_) envoyerDebut();
  ++instructionsExecutees_;
  if (c.genre == GenreInstruction::Schema) cache_.reset();
  // The statement cache. On PostgreSQL a statement without values is one
  // round trip as it is. On SQLite the start and the commit of a unit, run
  // at every unit, are kept prepared as well.
  const bool garder = (c.genre == GenreInstruction::Donnees && (moteur_ == Moteur::SQLite || !valeurs.isEmpty())) ||
                      (c.neutre && moteur_ == Moteur::SQLite);
  // The failures: raised, or run once more on a connection opened again.
  for (int essai = 0;; ++essai) {
    std::optional<QSqlQuery> q = garder ? lancerGardee(sql, c.empreinte, valeurs, essai) : lancerSimple(sql, valeurs, essai);
    if (q) return std::move(*q);
  }
}

std::optional<QSqlQuery> BasesDonnees::lancerSimple(const QString& sql, const QVariantList& valeurs, int essai) {
  QSqlQuery q(connexion());
  q.setForwardOnly(true);
  bool ok;
  if (valeurs.isEmpty()) {
    ok = q.exec(sql);
  } else {
    ok = q.prepare(sql);
    if (ok) {
      for (const QVariant& v : valeurs) q.addBindValue(v);
      ok = q.exec();
    }
  }
  if (ok) return q;
  traiterEchec(q, sql, essai);
  return std::nullopt;
}

void BasesDonnees::insererLignes(const QString& debut, const QString& ligne, qsizetype parLigne,
                                 const QVariantList& valeurs) {
  if (parLigne <= 0 || valeurs.size() % parLigne != 0)
    throw ErreurBase(numeros::ErreurMoteur, QStringLiteral("Insertion de lignes : %1 valeurs pour des lignes de %2 : ")
                                                .arg(valeurs.size())
                                                .arg(parLigne) +
                                                debut.left(200));
  const qsizetype lignes = valeurs.size() / parLigne;
  for (qsizetype i = 0; i < lignes;) {
    // Runs of the same size share one prepared text.
    const qsizetype n = std::min(LignesParInsertion, lignes - i);
    QString sql = debut;
    sql.reserve(debut.size() + n * (ligne.size() + 2));
    for (qsizetype k = 0; k < n; ++k) {
      if (k > 0) sql += QStringLiteral(", ");
      sql += ligne;
    }
    ecrire(sql, valeurs.mid(i * parLigne, n * parLigne));
    i += n;
  }
}

QSqlQuery BasesDonnees::executerHorsUnite(const QString& sql, const QVariantList& valeurs) {
  transaction_ = false;
  try {
    QSqlQuery q = executer(sql, valeurs);
    transaction_ = true;
    return q;
  } catch (...) {
    transaction_ = true;
    throw;
  }
}

// Raises the error of a failed statement. Returns (once) only when the
// statement may run again: a read outside a unit of work that met a lost
// connection, now opened again.
bool BasesDonnees::traiterEchec(QSqlQuery& q, const QString& sql, int essai) {
  const QString texte = q.lastError().text() + QStringLiteral(" [") + sql.left(200) + u']';
  const QString code = q.lastError().nativeErrorCode();
  if (moteur_ == Moteur::SQLite) {
    // A full disk or an I/O error may make SQLite roll the whole transaction
    // back: what the unit would run next must not run outside it.
    if (transaction_ && !uniteRompue_ && transactionTerminee(connexion())) {
      uniteRompue_ = true;
      causeRupture_ = texteErreurMoteur(code, sql, texte);
    }
    if (code.toInt() % 256 == 5 || code.toInt() % 256 == 6) {  // SQLITE_BUSY, SQLITE_LOCKED
      q.finish();
      const QString message = QStringLiteral("Base occupée par un autre poste : %1. Réessayez dans un instant.")
                                  .arg(basesOccupees());
      journaliser(LigneJournalEchec(message, texte));
      throw ErreurBase(numeros::BaseOccupee, message);
    }
  } else if (code == QLatin1String("40P01") || code == QLatin1String("40001")) {
    // A deadlock or a serialization failure: the server's own text is
    // English, it goes to the log only.
    q.finish();
    journaliser(QStringLiteral("Interblocage avec un autre poste : ") + texte);
    throw Interblocage(QStringLiteral("Un autre poste modifiait les mêmes données au même instant sur le serveur de "
                                      "bases %1 : l'opération a été annulée et rien n'en a été enregistré. "
                                      "Recommencez-la.")
                           .arg(NomServeur(*serveur_)));
  } else if (code == QLatin1String("0A000")) {
    // "cached plan must not change result type": the table of a kept
    // statement changed since it was prepared (its text is the server's
    // language; its code alone is taken). The failed run had no effect:
    // outside a unit it runs again, prepared afresh; inside one the server
    // dropped the unit, which enTransaction runs again.
    q.finish();
    journaliser(QStringLiteral("Instruction gardée à préparer de nouveau : ") + texte);
    oublierInstructions();
    if (!transaction_ && essai == 0) return true;
    if (transaction_)
      throw PlanPerime(QStringLiteral("Les bases du serveur %1 ont été mises à jour par un autre poste pendant "
                                      "l'opération : elle a été annulée et rien n'en a été enregistré. "
                                      "Recommencez-la.")
                           .arg(NomServeur(*serveur_)));
  } else if (connexionPerdue(q)) {
    q.finish();
    journaliser(QStringLiteral("Connexion perdue avec le serveur de bases %1 : %2").arg(NomServeur(*serveur_), texte));
    aRouvrir_ = true;
    if (transaction_) {
      if (sql.trimmed().compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0)
        throw ConnexionPerdue(QStringLiteral("La connexion au serveur de bases %1 a été perdue pendant la validation : "
                                             "l'écriture a pu être faite ou non ; vérifiez avant de recommencer.")
                                  .arg(NomServeur(*serveur_)),
                              true);
      throw ConnexionPerdue(QStringLiteral("La connexion au serveur de bases %1 a été perdue ; l'opération en cours "
                                           "est annulée. Recommencez-la dès qu'il répond.")
                                .arg(NomServeur(*serveur_)),
                            false);
    }
    connecterPostgres();  // raises when the server stays unreachable
    journaliser(QStringLiteral("Connexion rétablie avec le serveur de bases ") + NomServeur(*serveur_));
    if (essai == 0 && rejouable(sql)) return true;
    throw ConnexionPerdue(QStringLiteral("La connexion au serveur de bases %1 a été perdue pendant une écriture ; "
                                         "elle est rétablie, mais l'écriture a pu être faite ou non : vérifiez "
                                         "avant de recommencer.")
                              .arg(NomServeur(*serveur_)),
                          true);
  }
  const QString message = texteErreurMoteur(code, sql, texte);
  journaliser(LigneJournalEchec(message, texte));
  throw ErreurBase(numeros::ErreurMoteur, message, !uniteRompue_ && refusDeDonnees(moteur_, code), texte);
}

QStringList BasesDonnees::sauvegarder(const QString& dossier, const QString& suffixe) {
  if (moteur_ != Moteur::SQLite)
    throw ErreurBase(numeros::ErreurMoteur, QStringLiteral("Les bases PostgreSQL se sauvegardent sur leur serveur."));
  if (!QDir().mkpath(dossier))
    throw ErreurBase(numeros::OuvertureBase,
                     QStringLiteral("Le dossier de sauvegarde %1 ne peut pas être créé.").arg(QDir::toNativeSeparators(dossier)));
  QStringList copies;
  for (auto it = fichiers_.cbegin(); it != fichiers_.cend(); ++it) {
    const QFileInfo source(it.value());
    const QString cible = dossier + u'/' + source.completeBaseName() + u'-' + suffixe +
                          (source.suffix().isEmpty() ? QString() : QStringLiteral(".") + source.suffix());
    if (QFile::exists(cible))
      throw ErreurBase(numeros::OuvertureBase,
                       QStringLiteral("La sauvegarde %1 existe déjà.").arg(QDir::toNativeSeparators(cible)));
    try {
      executer(QStringLiteral("VACUUM %1 INTO ?").arg(it.key()), {cible});
    } catch (const ErreurBase& e) {
      QFile::remove(cible);
      throw ErreurBase(e.numero(), QStringLiteral("Sauvegarde de la base %1 dans %2 impossible : %3")
                                       .arg(QDir::toNativeSeparators(it.value()), QDir::toNativeSeparators(cible),
                                            e.description()));
    }
    copies << cible;
  }
  return copies;
}

// The base a statement works on: the first schema it names (alias.table),
// else the billing base.
QString BasesDonnees::baseDeLInstruction(const QString& sql) const {
  QString schema = moteur_ == Moteur::SQLite ? QStringLiteral("main") : QStringLiteral("facturation");
  for (const auto& [base, nom] : schemas_) {
    if (nom == QLatin1String("main")) continue;
    if (sql.contains(nom + u'.', Qt::CaseInsensitive)) {
      schema = nom;
      break;
    }
  }
  if (serveur_) return QStringLiteral("%1 (schéma %2)").arg(NomServeur(*serveur_), schema);
  return QDir::toNativeSeparators(fichiers_.value(schema, fichiers_.value(QStringLiteral("main"))));
}

QString BasesDonnees::texteEchec(const QSqlError& erreur, const QString& sql) const {
  const QString texte = TexteEchecMoteur(moteur_, erreur, baseDeLInstruction(sql));
  journaliser(LigneJournalEchec(texte, erreur.text()));
  return texte;
}

QString BasesDonnees::texteEchecFichier(const QSqlError& erreur, const QString& fichier) const {
  const QString texte = TexteEchecMoteur(Moteur::SQLite, erreur, QDir::toNativeSeparators(fichier));
  journaliser(LigneJournalEchec(texte, erreur.text()));
  return texte;
}

// The engine's error in French, naming the base (the driver's text is the log's).
QString BasesDonnees::texteErreurMoteur(const QString& code, const QString& sql, const QString& texte) const {
  return TexteEchecMoteur(moteur_, code, texte, baseDeLInstruction(sql));
}

void BasesDonnees::enTransaction(const std::function<void()>& travail, const QStringList& basesEcrites) {
  bool reconnectee = false, preparee = false;
  for (int interblocages = 0;;) {
    try {
      // Its end rolls the unit back (and frees its failed statements) before
      // the next run starts on a clean connection.
      UniteDeTravail unite(*this, basesEcrites);
      travail();
      unite.valider();
      return;
    } catch (const ConnexionPerdue& e) {
      if (reconnectee || e.issueIncertaine()) throw;
      reconnectee = true;
      // The server rolled the unit back with the connection: run it again.
      journaliser(QStringLiteral("Unité de travail reprise après la perte de la connexion : ") + e.description());
    } catch (const PlanPerime& e) {
      if (preparee) throw;
      preparee = true;
      journaliser(QStringLiteral("Unité de travail reprise, ses instructions préparées de nouveau : ") + e.description());
    } catch (const Interblocage& e) {
      if (++interblocages >= EssaisInterblocage) throw;
      // The other workstation, woken by the rollback, may take its rows first
      // only if this one does not take them again at once: a random pause,
      // longer at each new try, lets it through.
      const int base = 20 << (interblocages - 1);
      const int pause = base + static_cast<int>(QRandomGenerator::global()->bounded(2 * base));
      journaliser(QStringLiteral("Unité de travail reprise dans %1 ms après un interblocage : ").arg(pause) +
                  e.description());
      QThread::msleep(static_cast<unsigned long>(pause));
    }
  }
}

bool BasesDonnees::insererSiAbsent(const QString& table, const QStringList& colonnes, const QVariantList& valeurs) {
  static const QRegularExpression nom(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  bool noms = nom.match(table).hasMatch() && !colonnes.isEmpty() && colonnes.size() == valeurs.size();
  for (const QString& c : colonnes) noms = noms && nom.match(c).hasMatch();
  if (!noms) throw ErreurBase(numeros::ErreurMoteur, QStringLiteral("Insertion incorrecte dans la table ") + table);
  // Both engines skip the row that a key already holds, the other
  // workstation's concurrent one included (PostgreSQL waits for its commit).
  const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT DO NOTHING")
                          .arg(table, colonnes.join(QStringLiteral(", ")),
                               QStringList(colonnes.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
  if (transaction_) return executer(sql, valeurs).numRowsAffected() > 0;
  // A unit of its own, so that a connection lost on the way runs it again.
  bool ajoute = false;
  enTransaction([&] { ajoute = executer(sql, valeurs).numRowsAffected() > 0; });
  return ajoute;
}

namespace {

// "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss" written digit by digit: the locale
// machinery of QDate::toString costs more than the row's insert on the
// rows written by the thousand (returns, acts). Years outside 1..9999 (a
// sign, more than four digits) go through toString.
void Chiffres(QChar*& c, int valeur, int largeur) {
  for (int i = largeur - 1; i >= 0; --i) {
    c[i] = QChar(u'0' + valeur % 10);
    valeur /= 10;
  }
  c += largeur;
}

QString TexteDate(const QDate& date, const QTime* heure) {
  int annee = 0, mois = 0, jour = 0;
  date.getDate(&annee, &mois, &jour);
  if (annee < 1 || annee > 9999)
    return heure ? QDateTime(date, *heure).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                 : date.toString(QStringLiteral("yyyy-MM-dd"));
  QString t(heure ? 19 : 10, Qt::Uninitialized);
  QChar* c = t.data();
  Chiffres(c, annee, 4);
  *c++ = u'-';
  Chiffres(c, mois, 2);
  *c++ = u'-';
  Chiffres(c, jour, 2);
  if (heure) {
    *c++ = u' ';
    Chiffres(c, heure->hour(), 2);
    *c++ = u':';
    Chiffres(c, heure->minute(), 2);
    *c++ = u':';
    Chiffres(c, heure->second(), 2);
  }
  return t;
}

}  // namespace

QVariant BasesDonnees::valeurDate(const QDate& date) const {
  if (!date.isValid()) return QVariant();
  if (moteur_ == Moteur::SQLite) return TexteDate(date, nullptr);
  return date;
}

QVariant BasesDonnees::valeurDateHeure(const QDateTime& moment) const {
  if (!moment.isValid()) return QVariant();
  if (moteur_ == Moteur::SQLite) {
    const QTime heure = moment.time();
    return TexteDate(moment.date(), &heure);
  }
  return moment;
}

QDate BasesDonnees::lireDate(const QVariant& valeur) {
  if (valeur.isNull()) return {};
  if (valeur.metaType().id() == QMetaType::QDate) return valeur.toDate();
  if (valeur.metaType().id() == QMetaType::QDateTime) return valeur.toDateTime().date();
  const QString t = valeur.toString().left(10);
  if (t.size() == 10 && t[4] == u'-' && t[7] == u'-')
    if (const QDate d = DateAuxPlaces(t, 0, 5, 8); d.isValid()) return d;
  return QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
}

QDateTime BasesDonnees::lireDateHeure(const QVariant& valeur) {
  if (valeur.isNull()) return {};
  if (valeur.metaType().id() == QMetaType::QDateTime) return valeur.toDateTime();
  if (valeur.metaType().id() == QMetaType::QDate) return valeur.toDate().startOfDay();
  const QString t = valeur.toString();
  if (t.size() <= 10) return QDate::fromString(t, QStringLiteral("yyyy-MM-dd")).startOfDay();
  return QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void BasesDonnees::journaliser(const QString& message) const {
  if (journal_) journal_(message);
}

// A statement that writes nothing but takes the write lock of one SQLite
// file: a delete of no row from one of its tables.
QString BasesDonnees::verrouEcriture(const QString& alias) {
  auto it = verrous_.constFind(alias);
  if (it != verrous_.cend()) return it.value();
  QSqlQuery q = executer(QStringLiteral("SELECT name FROM \"%1\".sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                        "'sqlite%' ORDER BY name LIMIT 1")
                             .arg(alias));
  if (!q.next())
    throw ErreurBase(numeros::ErreurMoteur, QStringLiteral("Aucune table dans la base %1.").arg(fichiers_.value(alias)));
  const QString table = q.value(0).toString().replace(u'"', QStringLiteral("\"\""));
  q.finish();
  return verrous_.insert(alias, QStringLiteral("DELETE FROM \"%1\".\"%2\" WHERE 0").arg(alias, table)).value();
}

void BasesDonnees::commencer(const QStringList& basesEcrites) {
  // On the server BEGIN goes with the unit's first statement sent; a
  // connection found lost before then is opened again: nothing was done yet.
  if (moteur_ != Moteur::SQLite) {
    rouvrirSiPerdue();  // a unit starts on a live connection, as far as is known
    suivreMigrations();
    debutEnAttente_ = true;
    return;
  }
  if (basesEcrites.isEmpty()) {
    executer(QStringLiteral("BEGIN IMMEDIATE"));
    return;
  }
  // The files to lock, in the order BEGIN IMMEDIATE takes them (billing
  // first, then the attached ones), so that two units never wait on each other.
  QStringList aliases;
  for (const QString& nom : basesEcrites) {
    const QString base = nom == QLatin1String("envoi") ? QStringLiteral("facturation") : nom;
    bool connue = false;
    for (const auto& [b, a] : schemas_)
      if (b == base) {
        connue = true;
        if (!aliases.contains(a)) aliases << a;
      }
    if (!connue) throw ErreurBase(numeros::ErreurMoteur, QStringLiteral("Base inconnue : ") + nom);
  }
  QStringList ordre;
  for (const auto& [b, a] : schemas_)
    if (aliases.contains(a) && !ordre.contains(a)) ordre << a;
  QStringList verrous;
  for (const QString& a : ordre) verrous << verrouEcriture(a);
  executer(QStringLiteral("BEGIN"));
  try {
    for (const QString& v : verrous) executer(v);
  } catch (...) {
    try {
      executer(QStringLiteral("ROLLBACK"));
    } catch (const ErreurBase& e) {
      journaliser(QStringLiteral("Annulation de transaction impossible : ") + e.description());
    }
    throw;
  }
}

UniteDeTravail::UniteDeTravail(BasesDonnees& bases, const QStringList& basesEcrites) : bases_(bases) {
  if (bases_.transactionOuverte())
    throw ErreurBase(numeros::ErreurMoteur, QStringLiteral("Une transaction est déjà ouverte sur les bases."));
  bases_.commencer(basesEcrites);
  bases_.marquerTransaction(true);
  ouverte_ = true;
}

UniteDeTravail::~UniteDeTravail() {
  if (!ouverte_) return;
  // Rows read during the unit may be undone with it, whether or not the
  // rollback below reaches the base.
  if (Memoire* memoire = memoireDe(&bases_)) memoire->lectures.clear();
  try {
    // A lost connection took the transaction with it.
    bases_.terminerPreparees();
    if (!bases_.connexionARouvrir() && !bases_.uniteRompue() && !bases_.debutEnAttente())
      bases_.executer(QStringLiteral("ROLLBACK"));
  } catch (const ErreurBase& e) {
    bases_.journaliser(QStringLiteral("Annulation de transaction impossible : ") + e.description());
  }
  bases_.marquerTransaction(false);
}

void UniteDeTravail::valider() {
  if (!ouverte_) throw ErreurBase(numeros::ErreurMoteur, QStringLiteral("Aucune transaction ouverte."));
  try {
    // A kept statement still under way would hold the commit back.
    bases_.terminerPreparees();
    // A unit that sent nothing has nothing to commit.
    if (!bases_.debutEnAttente()) bases_.executer(QStringLiteral("COMMIT"));
  } catch (const ConnexionPerdue&) {
    // Said by executer: the commit may or may not have been done.
    if (Memoire* memoire = memoireDe(&bases_)) memoire->lectures.clear();
    ouverte_ = false;
    bases_.marquerTransaction(false);
    throw;
  }
  ouverte_ = false;
  bases_.marquerTransaction(false);
}

}  // namespace velorand::data
