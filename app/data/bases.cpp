#include "data/bases.h"
#include "data/lectures_memorisees.h"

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

namespace {

const QStringList kBasesAttachees = {QStringLiteral("patient"), QStringLiteral("brouillon"),
                                     QStringLiteral("ccam"), QStringLiteral("detail")};
const QStringList kSchemasPostgres = {QStringLiteral("facturation"), QStringLiteral("patient"),
                                      QStringLiteral("brouillon"), QStringLiteral("ccam"), QStringLiteral("detail")};
std::atomic<int> compteurConnexions{0};
// The schema version from which SQLite compares texts with comparerSansCasse.
constexpr int kVersionComparaisonSansCasse = 2;
// The schema version from which that comparison has a name of its own: tools
// without it refuse the base's indexes rather than read them in another order.
constexpr int kVersionComparaisonNommee = 41;
constexpr char kComparaisonTextes[] = "VELORAND_FR";

QString lireCle(const QString& ini, const char* section, const char* cle, const QString& defaut) {
  // The program read these keys through a 250-character buffer.
  const QString valeur = LireTexte(ini, section, cle, {}, 250);
  return valeur.isEmpty() ? defaut : valeur;
}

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

struct Instruction {
  QString base;
  QString sql;
};

// A script: "-- base: <name>" lines open the statements of a base; each
// statement ends with a semicolon at the end of a line.
QList<Instruction> lireScript(const QString& chemin) {
  QFile f(chemin);
  if (!f.open(QIODevice::ReadOnly))
    throw ErreurBase(numeros::OuvertureBase, QStringLiteral("Script de schéma illisible : ") + chemin);
  const QString texte = QString::fromUtf8(f.readAll());
  QList<Instruction> instructions;
  QString base, courante;
  for (const QString& ligne : texte.split(u'\n')) {
    const QString t = ligne.trimmed();
    if (courante.isEmpty()) {
      if (t.startsWith(QLatin1String("-- base:"))) {
        base = t.mid(8).trimmed();
        continue;
      }
      if (t.isEmpty() || t.startsWith(QLatin1String("--"))) continue;
    }
    courante += ligne + u'\n';
    if (t.endsWith(u';')) {
      QString sql = courante.trimmed();
      sql.chop(1);
      if (base.isEmpty())
        throw ErreurBase(numeros::OuvertureBase, QStringLiteral("Instruction hors base dans ") + chemin);
      instructions.append({base, sql});
      courante.clear();
    }
  }
  return instructions;
}

// Scripts of a resource folder, by their leading number.
QMap<int, QString> scripts(const QString& dossier) {
  QMap<int, QString> liste;
  QDirIterator it(dossier, {QStringLiteral("*.sql")}, QDir::Files);
  while (it.hasNext()) {
    const QString chemin = it.next();
    bool ok = false;
    const int numero = QFileInfo(chemin).fileName().section(u'_', 0, 0).toInt(&ok);
    if (ok) liste.insert(numero, chemin);
  }
  return liste;
}

QString typesMoteur(QString sql, Moteur moteur) {
  static const QList<std::pair<const char*, std::pair<const char*, const char*>>> types = {
      {"{COMPTEUR}", {"INTEGER PRIMARY KEY AUTOINCREMENT", "integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"}},
      {"{ENTIER}", {"INTEGER", "integer"}},
      {"{COURT}", {"INTEGER", "smallint"}},
      {"{OUINON}", {"INTEGER", "smallint"}},
      {"{TEXTE}", {"TEXT COLLATE VELORAND_FR", "citext"}},
      {"{MEMO}", {"TEXT", "text"}},
      {"{DATEHEURE}", {"TEXT", "timestamp(0) without time zone"}},
      {"{DATE}", {"TEXT", "date"}},
      {"{DOUBLE}", {"REAL", "double precision"}},
      {"{SIMPLE}", {"REAL", "real"}},
      // ASCII letters alone folded by lower(): SQLite's own lower() does no more; the "C" collation on PostgreSQL.
      {"{COLLATION_C}", {"", " COLLATE \"C\""}},
      // A text holding a character outside printable ASCII.
      {"{HORS_ASCII}", {"GLOB '*[^ -~]*'", "~ '[^ -~]'"}},
  };
  for (const auto& [jeton, t] : types)
    sql.replace(QLatin1String(jeton), QLatin1String(moteur == Moteur::SQLite ? t.first : t.second));
  return sql;
}

// Puts a statement of the schema scripts into the schema of its base: SQLite
// qualifies the index name, PostgreSQL the table of an index.
QString qualifier(const QString& sql, const QString& schema, Moteur moteur) {
  static const QRegularExpression index(
      QStringLiteral(R"(^CREATE\s+(UNIQUE\s+)?INDEX\s+((?:IF\s+NOT\s+EXISTS\s+)?)(\w+)\s+ON\s+(\w+))"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression table(
      QStringLiteral(R"(^(CREATE\s+TABLE|INSERT\s+INTO|ALTER\s+TABLE|DELETE\s+FROM|UPDATE)\s+(\w+))"),
      QRegularExpression::CaseInsensitiveOption);
  QString resultat = sql;
  auto m = index.match(sql);
  if (m.hasMatch()) {
    const QString tete = moteur == Moteur::SQLite
                             ? QStringLiteral("CREATE %1INDEX %2%3.%4 ON %5")
                                   .arg(m.captured(1), m.captured(2), schema, m.captured(3), m.captured(4))
                             : QStringLiteral("CREATE %1INDEX %2%3 ON %4.%5")
                                   .arg(m.captured(1), m.captured(2), m.captured(3), schema, m.captured(4));
    return resultat.replace(0, m.capturedLength(0), tete);
  }
  m = table.match(sql);
  if (m.hasMatch())
    return resultat.replace(0, m.capturedLength(0), QStringLiteral("%1 %2.%3").arg(m.captured(1), schema, m.captured(2)));
  throw ErreurBase(numeros::OuvertureBase, QStringLiteral("Instruction de schéma non reconnue : ") + sql.left(60));
}

const QString kDossierMigrations = QStringLiteral(":/velorand/schema/migrations");
const QString kDossierReference = QStringLiteral(":/velorand/reference");
const QString kDossierReferenceDemo = QStringLiteral(":/velorand/reference/demo");
// Reference scripts from this number on hold the national act reference.
constexpr int kPremiereNomenclature = 20;
// One key for the migration lock of every Velorand database.
constexpr qint64 kVerrouMigrations = 0x56656c6f72616e64;  // "Velorand"
// How long a workstation that starts waits for another one's migration.
constexpr int kAttenteMigrationMs = 120000;
constexpr int kAttenteVerrouSQLiteMs = 10000;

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

bool CreerBaseReference(const QString& chemin, bool donneesDemo) {
  if (QFileInfo::exists(chemin)) return false;
  const QString provisoire = chemin + QStringLiteral(".creation");
  // What an earlier attempt cut short left under the temporary name.
  QFile::remove(provisoire);
  QFile::remove(provisoire + QStringLiteral("-journal"));
  {
    ParametresBases p;
    // Every base in the one file.
    p.chemins.facturation = p.chemins.envoi = provisoire;
    p.nomenclature = true;
    p.donneesDemo = donneesDemo;
    BasesDonnees::ouvrir(p);
  }
  if (!QFile::rename(provisoire, chemin)) {
    QFile::remove(provisoire);
    throw ErreurBase(numeros::OuvertureBase, QStringLiteral("Impossible de créer la base de référence %1.").arg(chemin));
  }
  return true;
}

int BasesDonnees::versionCourante() {
  const auto liste = scripts(kDossierMigrations);
  return liste.isEmpty() ? 0 : liste.lastKey();
}

namespace {

// Null as the driver binds it: a null text is Null, an empty one is not.
bool nulleSelonPilote(const QVariant& x) {
  if (x.isNull()) return true;
  switch (x.metaType().id()) {
    case QMetaType::QString: return static_cast<const QString*>(x.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(x.constData())->isNull();
    case QMetaType::QDate: return static_cast<const QDate*>(x.constData())->isNull();
    case QMetaType::QTime: return static_cast<const QTime*>(x.constData())->isNull();
    case QMetaType::QDateTime: return static_cast<const QDateTime*>(x.constData())->isNull();
    default: return false;
  }
}

}  // namespace

// The statements the data layer keeps on a SQLite connection run on SQLite's
// own interface (ResultatSQLite): Qt's driver, at each run of a kept
// statement, makes a ":N" name for every value bound, copies the values
// twice, describes the row's columns anew and builds its error objects, as
// much work as SQLite's own for the save's small writes. ResultatSQLite
// binds, runs and reads as the driver does (the same values stored, the same
// rows given, the same error codes and texts), so what a caller sees is the
// same. The connection's live ones are finalized before it closes, as the
// driver does with its own.
class ResultatSQLite;

struct RegistreSQLite {
  sqlite3* connexion = nullptr;
  std::unordered_set<ResultatSQLite*> vivants;
  // Before the connection closes: sqlite3_close refuses a connection with a
  // statement left.
  void finaliserTout();
};

class ResultatSQLite final : public QSqlResult {
 public:
  ResultatSQLite(const QSqlDriver* driver, std::shared_ptr<RegistreSQLite> registre)
      : QSqlResult(driver), registre_(std::move(registre)) {
    registre_->vivants.insert(this);
  }
  ~ResultatSQLite() override {
    registre_->vivants.erase(this);
    finaliser();
  }

  // Binds valeurs (the driver's mapping) and runs the statement up to its
  // first row, as the driver's exec does.
  bool lancer(const QVariantList& valeurs) {
    ligne_.clear();
    premiereEnAttente_ = false;
    premiere_ = false;
    fin_ = false;
    typesPremiere_.clear();
    enregistrement_.reset();
    if (enEchec_) setLastError(QSqlError());
    colonnes_ = stmt_ ? sqlite3_column_count(stmt_) : 0;
    if (descriptions_.size() != std::size_t(colonnes_)) descriptions_.clear();
    if (!stmt_) {
      // An empty text: the driver reports no query (or the count of values).
      if (!valeurs.isEmpty()) return echecNombre();
      return echecSansInstruction();
    }
    int res = sqlite3_reset(stmt_);
    if (res != SQLITE_OK) {
      setLastError(erreur(QStringLiteral("Unable to reset statement"), QSqlError::StatementError, res));
      finaliser();
      return false;
    }
    if (sqlite3_bind_parameter_count(stmt_) != valeurs.size()) return echecNombre();
    // Texts and byte arrays are bound in place: the values are kept until
    // the next run, as the driver keeps its bound values.
    // (Read through a const list: shared with the caller's, not copied.)
    valeurs_ = valeurs;
    qsizetype caracteres = 0;
    for (const QVariant& v : std::as_const(valeurs_))
      if (v.userType() == QMetaType::QString) caracteres += static_cast<const QString*>(v.constData())->size();
    // Sized before any text is bound: the buffer does not move under them.
    if (octets_.size() < caracteres) octets_.resize(caracteres);
    curseur_ = octets_.data();
    for (int i = 0; i < valeurs_.size(); ++i) {
      res = lier(i + 1, std::as_const(valeurs_)[i]);
      if (res != SQLITE_OK) {
        setLastError(erreur(QStringLiteral("Unable to bind parameters"), QSqlError::StatementError, res));
        finaliser();
        return false;
      }
    }
    premiere_ = avancer(true);
    premiereEnAttente_ = true;
    if (enEchec_) {
      setSelect(false);
      setActive(false);
      return false;
    }
    setSelect(colonnes_ > 0);
    setActive(true);
    return true;
  }

  void finaliser() {
    if (!stmt_) return;
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }

  // The columns as record() gives them, for the query that wraps this one
  // (which sets the current row's values itself).
  QSqlRecord colonnes() const { return record(); }
  bool enEchec() const { return enEchec_; }

 protected:
  // Whether an error is set, known without copying it (lastError() copies).
  void setLastError(const QSqlError& e) override {
    enEchec_ = e.isValid();
    QSqlResult::setLastError(e);
  }
  QVariant data(int i) override {
    if (i < 0 || i >= ligne_.size() || at() < 0) return QVariant();
    return ligne_[i];
  }
  bool isNull(int i) override { return data(i).isNull(); }
  bool reset(const QString& sql) override { return prepare(sql) && exec(); }
  bool prepare(const QString& sql) override {
    if (!driver() || !driver()->isOpen() || driver()->isOpenError()) return false;
    finaliser();
    ligne_.clear();
    typesPremiere_.clear();
    enregistrement_.reset();
    descriptions_.clear();
    colonnes_ = 0;
    premiereEnAttente_ = false;
    fin_ = false;
    setAt(QSql::BeforeFirstRow);
    setActive(false);
    setSelect(false);
    const void* reste = nullptr;
    const auto taille = int((sql.size() + 1) * sizeof(QChar));
    if (!registre_->connexion) return false;
    const int res = sqlite3_prepare16_v3(registre_->connexion, sql.constData(), taille, SQLITE_PREPARE_PERSISTENT,
                                         &stmt_, &reste);
    if (res != SQLITE_OK) {
      setLastError(erreur(QStringLiteral("Unable to execute statement"), QSqlError::StatementError, res));
      finaliser();
      return false;
    }
    if (reste && !QString(reinterpret_cast<const QChar*>(reste)).trimmed().isEmpty()) {
      setLastError(erreur(QStringLiteral("Unable to execute multiple statements at a time"),
                          QSqlError::StatementError, SQLITE_MISUSE));
      finaliser();
      return false;
    }
    colonnes_ = stmt_ ? sqlite3_column_count(stmt_) : 0;
    return true;
  }
  bool exec() override { return lancer(boundValues()); }
  // Forward only, as the data layer's queries are.
  bool fetchNext() override {
    if (fin_) return false;
    if (premiereEnAttente_) {
      premiereEnAttente_ = false;
      if (!premiere_) {
        fin_ = true;
        return false;
      }
    } else if (!avancer(false)) {
      fin_ = true;
      return false;
    }
    setAt(at() + 1);
    return true;
  }
  bool fetchFirst() override {
    if (at() != QSql::BeforeFirstRow) return false;
    return fetchNext();
  }
  bool fetch(int i) override {
    if (!isActive() || i < 0) return false;
    if (at() == i) return true;
    if (at() > i || at() == QSql::AfterLastRow) return false;
    while (at() < i)
      if (!fetchNext()) return false;
    return true;
  }
  bool fetchLast() override {
    if (fin_) return false;
    int i = at();
    QVariantList derniere;
    while (fetchNext()) {
      ++i;
      derniere = ligne_;
    }
    if (at() == QSql::AfterLastRow) {
      ligne_ = derniere;
      setAt(i);
      return true;
    }
    return fetch(i);
  }
  int size() override { return -1; }
  int numRowsAffected() override { return registre_->connexion ? sqlite3_changes(registre_->connexion) : -1; }
  QVariant lastInsertId() const override {
    if (isActive() && registre_->connexion) {
      const qint64 id = sqlite3_last_insert_rowid(registre_->connexion);
      if (id) return id;
    }
    return QVariant();
  }
  QSqlRecord record() const override {
    if (!isActive() || !isSelect()) return QSqlRecord();
    if (!enregistrement_) {
      // The same first row's types as a run before: the same description.
      if (!descriptions_.empty() && typesDecrits_ == typesPremiere_) {
        enregistrement_ = decrit_;
      } else {
        enregistrement_ = decrire();
        decrit_ = *enregistrement_;
        typesDecrits_ = typesPremiere_;
      }
    }
    return *enregistrement_;
  }
  void detachFromResultSet() override {
    if (stmt_) sqlite3_reset(stmt_);
  }

 private:
  // The driver's binding of one value.
  int lier(int n, const QVariant& v) {
    if (nulleSelonPilote(v)) return sqlite3_bind_null(stmt_, n);
    switch (v.userType()) {
      case QMetaType::QByteArray: {
        const auto* octets = static_cast<const QByteArray*>(v.constData());
        return sqlite3_bind_blob(stmt_, n, octets->constData(), int(octets->size()), SQLITE_STATIC);
      }
      case QMetaType::Int:
      case QMetaType::Bool: return sqlite3_bind_int(stmt_, n, v.toInt());
      case QMetaType::Double: return sqlite3_bind_double(stmt_, n, v.toDouble());
      case QMetaType::UInt:
      case QMetaType::LongLong: return sqlite3_bind_int64(stmt_, n, v.toLongLong());
      case QMetaType::QString: {
        const auto* texte = static_cast<const QString*>(v.constData());
        // ASCII is the same bytes in UTF-8: bound as such from one buffer,
        // where SQLite would convert the UTF-16 into a new allocation a
        // character at a time. Any other text as the driver binds it.
        const qsizetype taille = texte->size();
        if (taille > 0) {
          const char16_t* source = reinterpret_cast<const char16_t*>(texte->constData());
          char16_t bits = 0;
          for (qsizetype i = 0; i < taille; ++i) {
            bits |= source[i];
            curseur_[i] = static_cast<char>(source[i]);
          }
          if (bits < 0x80) {
            const char* ascii = curseur_;
            curseur_ += taille;
            return sqlite3_bind_text(stmt_, n, ascii, int(taille), SQLITE_STATIC);
          }
        }
        return sqlite3_bind_text16(stmt_, n, texte->unicode(), int(taille * sizeof(QChar)), SQLITE_STATIC);
      }
      default: {
        const QString texte = v.toString();
        return sqlite3_bind_text16(stmt_, n, texte.unicode(), int(texte.size() * sizeof(QChar)), SQLITE_TRANSIENT);
      }
    }
  }

  // One step: the row's values read as the driver reads them; false at the
  // end or on an error (set as the driver sets it).
  bool avancer(bool premiere) {
    if (!stmt_) {
      setLastError(QSqlError(QStringLiteral("Unable to fetch row"), QStringLiteral("No query"), QSqlError::ConnectionError));
      setAt(QSql::AfterLastRow);
      return false;
    }
    int res = sqlite3_step(stmt_);
    switch (res) {
      case SQLITE_ROW:
        if (premiere) {
          typesPremiere_.resize(std::size_t(colonnes_));
          for (int i = 0; i < colonnes_; ++i) typesPremiere_[std::size_t(i)] = sqlite3_column_type(stmt_, i);
        }
        lire();
        return true;
      case SQLITE_DONE:
        if (premiere) typesPremiere_.assign(std::size_t(colonnes_), -1);
        setAt(QSql::AfterLastRow);
        sqlite3_reset(stmt_);
        return false;
      case SQLITE_CONSTRAINT:
      case SQLITE_ERROR:
        // The generic code: the reset gives the specific one.
        res = sqlite3_reset(stmt_);
        setLastError(erreur(QStringLiteral("Unable to fetch row"), QSqlError::ConnectionError, res));
        setAt(QSql::AfterLastRow);
        return false;
      default:
        setLastError(erreur(QStringLiteral("Unable to fetch row"), QSqlError::ConnectionError, res));
        sqlite3_reset(stmt_);
        setAt(QSql::AfterLastRow);
        return false;
    }
  }

  void lire() {
    ligne_.resize(colonnes_);
    for (int i = 0; i < colonnes_; ++i) {
      QVariant& v = ligne_[i];
      switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_BLOB:
          v = QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, i)), sqlite3_column_bytes(stmt_, i));
          break;
        case SQLITE_INTEGER: v = qint64(sqlite3_column_int64(stmt_, i)); break;
        case SQLITE_FLOAT:
          switch (numericalPrecisionPolicy()) {
            case QSql::LowPrecisionInt32: v = sqlite3_column_int(stmt_, i); break;
            case QSql::LowPrecisionInt64: v = qint64(sqlite3_column_int64(stmt_, i)); break;
            default: v = sqlite3_column_double(stmt_, i); break;
          }
          break;
        case SQLITE_NULL: v = QVariant(QMetaType::fromType<QString>()); break;
        default:
          v = QString(reinterpret_cast<const QChar*>(sqlite3_column_text16(stmt_, i)),
                      sqlite3_column_bytes16(stmt_, i) / qsizetype(sizeof(QChar)));
          break;
      }
    }
  }

  // The columns as the driver describes them: name, table and declared
  // type kept from run to run, the type of the first row's value each run.
  struct Description {
    QString nom;
    QString table;
    int type = QMetaType::UnknownType;  // from the declared type; Unknown: none declared
  };
  QSqlRecord decrire() const {
    if (descriptions_.empty()) {
      for (int i = 0; i < colonnes_; ++i) {
        Description d;
        d.nom = QString(reinterpret_cast<const QChar*>(sqlite3_column_name16(stmt_, i))).remove(u'"');
        d.table = QString(reinterpret_cast<const QChar*>(sqlite3_column_table_name16(stmt_, i))).remove(u'"');
        const QString declare(reinterpret_cast<const QChar*>(sqlite3_column_decltype16(stmt_, i)));
        if (!declare.isEmpty()) d.type = typeDeclare(declare);
        descriptions_.push_back(std::move(d));
      }
    }
    QSqlRecord r;
    for (int i = 0; i < colonnes_; ++i) {
      const Description& d = descriptions_[std::size_t(i)];
      const int stp = std::size_t(i) < typesPremiere_.size() ? typesPremiere_[std::size_t(i)] : -1;
      int type = d.type;
      if (type == QMetaType::UnknownType) {
        switch (stp) {
          case SQLITE_INTEGER: type = QMetaType::Int; break;
          case SQLITE_FLOAT: type = QMetaType::Double; break;
          case SQLITE_BLOB: type = QMetaType::QByteArray; break;
          case SQLITE_TEXT: type = QMetaType::QString; break;
          default: type = QMetaType::UnknownType; break;
        }
      }
      QSqlField champ(d.nom, QMetaType(type), d.table);
      champ.setSqlType(stp);
      r.append(champ);
    }
    return r;
  }
  static int typeDeclare(const QString& nom) {
    const QString t = nom.toLower();
    if (t == QLatin1String("integer") || t == QLatin1String("int")) return QMetaType::Int;
    if (t == QLatin1String("double") || t == QLatin1String("float") || t == QLatin1String("real") ||
        t.startsWith(QLatin1String("numeric")))
      return QMetaType::Double;
    if (t == QLatin1String("blob")) return QMetaType::QByteArray;
    if (t == QLatin1String("boolean") || t == QLatin1String("bool")) return QMetaType::Bool;
    return QMetaType::QString;
  }

  QSqlError erreur(const QString& texte, QSqlError::ErrorType genre, int code) const {
    const void* message = registre_->connexion ? sqlite3_errmsg16(registre_->connexion) : nullptr;
    return QSqlError(texte, message ? QString(reinterpret_cast<const QChar*>(message)) : QString(), genre,
                     QString::number(code));
  }
  bool echecNombre() {
    setLastError(QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError));
    return false;
  }
  bool echecSansInstruction() {
    setLastError(QSqlError(QStringLiteral("Unable to fetch row"), QStringLiteral("No query"), QSqlError::ConnectionError));
    setAt(QSql::AfterLastRow);
    setSelect(false);
    setActive(false);
    return false;
  }

  std::shared_ptr<RegistreSQLite> registre_;
  sqlite3_stmt* stmt_ = nullptr;
  int colonnes_ = 0;
  QVariantList valeurs_;
  QByteArray octets_;         // the ASCII texts bound, end to end
  char* curseur_ = nullptr;   // where the next one goes
  QVariantList ligne_;             // the current row's values
  bool premiereEnAttente_ = false;  // the run's first step, not given yet
  bool premiere_ = false;           // its answer
  bool fin_ = false;
  bool enEchec_ = false;  // lastError().isValid()
  std::vector<int> typesPremiere_;  // SQLite's type of each value of the first row; -1 when none
  mutable std::vector<Description> descriptions_;
  mutable std::optional<QSqlRecord> enregistrement_;
  mutable QSqlRecord decrit_;  // the last description made, for the types typesDecrits_
  mutable std::vector<int> typesDecrits_;
};

void RegistreSQLite::finaliserTout() {
  for (ResultatSQLite* r : vivants) r->finaliser();
  connexion = nullptr;
}

namespace {

// A query of the kept statements on a SQLite connection.
std::unique_ptr<QSqlQuery> requeteSQLite(const QSqlDatabase& db, const std::shared_ptr<RegistreSQLite>& registre) {
  auto q = std::make_unique<QSqlQuery>(new ResultatSQLite(db.driver(), registre));
  q->setForwardOnly(true);
  return q;
}

ResultatSQLite* resultatSQLite(QSqlQuery& q) {
  return dynamic_cast<ResultatSQLite*>(const_cast<QSqlResult*>(q.result()));
}

// A double of at most two decimals below 10 000 in size, written as Qt
// writes it (QVariant::toString: the shortest text, here never with an
// exponent); false for any other value.
bool centiemesSimples(double d, std::string& tampon) {
  if (!(d > -10000.0 && d < 10000.0)) return false;
  const double c = d * 100.0;
  const long long k = std::llround(c);
  if (double(k) / 100.0 != d) return false;
  const unsigned long long a = k < 0 ? 0ULL - (unsigned long long)(k) : (unsigned long long)(k);
  char t[16];
  char* o = t;
  if (k < 0) *o++ = '-';
  o = std::to_chars(o, t + sizeof t, a / 100).ptr;
  const unsigned f = unsigned(a % 100);
  if (f != 0) {
    *o++ = '.';
    *o++ = char('0' + f / 10);
    if (f % 10 != 0) *o++ = char('0' + f % 10);
  }
  *o++ = '\0';
  tampon.append(t, std::size_t(o - t));
  return true;
}

// On PostgreSQL a kept statement that returns no row (the save's units) runs
// on libpq's own interface: Qt's driver, at each run, names every value
// bound (":N") and writes each into the text of an EXECUTE statement that
// the server parses again, as much processor time as the rest of the save's
// store. Sent as parameters, the values reach the same input function of
// each parameter's type that the driver's quoted texts reach; a value the
// server would read otherwise when written (a date and time, a boolean,
// bytes, a double outside a number column...) makes the run go the driver's
// way, through the driver, on the same prepared statement. Errors carry the
// driver's texts and codes.
class ResultatPostgres final : public QSqlResult {
 public:
  explicit ResultatPostgres(const QSqlDriver* driver) : QSqlResult(driver) {}
  ~ResultatPostgres() override { liberer(); }

  // Prepares sql on the server when it returns no row and the connection
  // is idle (outside any transaction: a refusal leaves nothing to undo);
  // false otherwise, nothing left on the server.
  bool preparerSansLignes(const QString& sql) { return preparer(sql, false); }

  // The same for a read whose rows lireLignes gives (the reads taken ahead).
  bool preparer(const QString& sql, bool avecLignes) {
    liberer();
    PGconn* c = connexion();
    if (!c) return false;
    finirPilote(c);
    if (PQtransactionStatus(c) != PQTRANS_IDLE) return false;
    static std::atomic<quint64> compteur{0};
    const QByteArray nom = "velorand_pq_" + QByteArray::number(++compteur, 16);
    PGresult* r = PQprepare(c, nom.constData(), marquesNumerotees(sql).toUtf8().constData(), 0, nullptr);
    const bool prepare = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!prepare) return false;
    nom_ = nom;
    conn_ = c;
    pid_ = PQbackendPID(c);
    r = PQdescribePrepared(c, nom_.constData());
    const bool sansLignes = PQresultStatus(r) == PGRES_COMMAND_OK && (avecLignes || PQnfields(r) == 0);
    types_.clear();
    for (int i = 0; sansLignes && i < PQnparams(r); ++i) types_.push_back(PQparamtype(r, i));
    PQclear(r);
    if (!sansLignes) {
      liberer();
      return false;
    }
    QSqlResult::setQuery(sql);
    return true;
  }

  bool lancer(const QVariantList& valeurs) {
    debuter();
    PGconn* c = connexion();
    if (!parametresPrets(c, valeurs)) return parLeTexte(valeurs);
    PGresult* r = PQexecPrepared(c, nom_.constData(), int(valeurs.size()), pointeurs_.data(), nullptr, nullptr, 0);
    return conclure(r, c);
  }

  // The rows of a read prepared with preparer(sql, true), its values as
  // parameters, every row at once (PQclear is the caller's); none when a
  // value cannot go as one or the run failed: the caller then runs it the
  // driver's way, which meets the failure and says it.
  // parametres: false when a value could not go as one.
  PGresult* lireLignes(const QVariantList& valeurs, bool& parametres) {
    PGconn* c = connexion();
    parametres = parametresPrets(c, valeurs);
    if (!parametres) return nullptr;
    PGresult* r = PQexecPrepared(c, nom_.constData(), int(valeurs.size()), pointeurs_.data(), nullptr, nullptr, 0);
    if (PQresultStatus(r) == PGRES_TUPLES_OK) return r;
    PQclear(r);
    return nullptr;
  }

  bool enEchec() const { return enEchec_; }
  const QSqlDriver* pilote() const { return driver(); }
  // Prepared on the driver's connection as it is now (not on one since lost).
  bool surConnexion() const { return memeConnexion(connexion()); }

 protected:
  void setLastError(const QSqlError& e) override {
    enEchec_ = e.isValid();
    QSqlResult::setLastError(e);
  }
  QVariant data(int i) override { return interne_ ? interne_->value(i) : QVariant(); }
  bool isNull(int i) override { return interne_ ? interne_->isNull(i) : true; }
  bool reset(const QString& sql) override {
    liberer();
    debuter();
    interne_ = requeteDuPilote();
    return suivre(interne_->exec(sql));
  }
  bool prepare(const QString& sql) override {
    debuter();
    if (preparerSansLignes(sql)) return true;
    // Prepared by the driver, which runs it from then on.
    interne_ = requeteDuPilote();
    const bool ok = interne_->prepare(sql);
    if (!ok) setLastError(interne_->lastError());
    preparePilote_ = ok;
    return ok;
  }
  bool exec() override {
    if (!preparePilote_ || !interne_) return lancer(boundValues());
    const QList<QVariant>& valeurs = boundValues();
    for (qsizetype i = 0; i < valeurs.size(); ++i) interne_->bindValue(int(i), valeurs[i]);
    return suivre(interne_->exec());
  }
  bool fetchNext() override {
    if (interne_) return suivre(interne_->next());
    if (at() + 1 >= lignes_) return false;
    setAt(at() + 1);
    return true;
  }
  bool fetchFirst() override {
    if (at() != QSql::BeforeFirstRow) return false;
    return fetchNext();
  }
  bool fetch(int i) override {
    if (!isActive() || i < 0) return false;
    while (at() < i)
      if (!fetchNext()) return false;
    return at() == i;
  }
  bool fetchLast() override {
    if (!isActive()) return false;
    int i = at();
    if (i == QSql::AfterLastRow) return false;
    if (i == QSql::BeforeFirstRow) i = 0;
    while (fetchNext()) ++i;
    setAt(i);
    return true;
  }
  int size() override { return interne_ ? interne_->size() : -1; }
  int numRowsAffected() override { return interne_ ? interne_->numRowsAffected() : lignesTouchees_; }
  QSqlRecord record() const override { return interne_ ? interne_->record() : QSqlRecord(); }
  // As the driver answers (a server from 8.1 on): the session's last number taken.
  QVariant lastInsertId() const override {
    if (interne_) return interne_->lastInsertId();
    QSqlQuery q(driver()->createResult());
    if (q.exec(QStringLiteral("SELECT lastval();")) && q.next()) return q.value(0);
    return QVariant();
  }

 private:
  PGconn* connexion() const {
    const QSqlDriver* d = driver();
    if (!d || !d->isOpen() || d->isOpenError()) return nullptr;
    const QVariant h = d->handle();
    // The driver's handle, named by libpq's struct (pg_conn) or its typedef.
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
      return nullptr;
    return *static_cast<PGconn* const*>(h.constData());
  }

  // The connection it was prepared on. A connection opened again after a
  // loss may get the old one's address: its server process tells them apart.
  bool memeConnexion(PGconn* c) const { return c && c == conn_ && PQbackendPID(c) == pid_; }

  // The values as parameters, in tampon_ and pointeurs_, when each can go as one.
  bool parametresPrets(PGconn* c, const QVariantList& valeurs) {
    if (c) finirPilote(c);
    // A connection gone: the driver's way, which finds it as it does.
    bool parametres = memeConnexion(c) && !nom_.isEmpty() && valeurs.size() == qsizetype(types_.size()) &&
                      PQtransactionStatus(c) != PQTRANS_UNKNOWN;
    // The values' texts end to end in one buffer, each ended by a zero; its
    // room kept from run to run.
    tampon_.clear();
    const std::size_t n = std::size_t(valeurs.size());
    decalages_.resize(n);
    for (std::size_t i = 0; parametres && i < n; ++i)
      parametres = parametre(valeurs[qsizetype(i)], types_[i], tampon_, decalages_[i]);
    pointeurs_.resize(n);
    for (std::size_t i = 0; parametres && i < n; ++i)
      pointeurs_[i] = decalages_[i] < 0 ? nullptr : tampon_.data() + decalages_[i];
    return parametres;
  }

  // What the driver's last statement left unread on the connection (its
  // end, or rows no caller read) is dropped, as the driver drops it before
  // each statement it sends: a query of the driver still reading them finds
  // no more, as it would after the driver's next statement.
  static void finirPilote(PGconn* c) {
    if (PQtransactionStatus(c) != PQTRANS_ACTIVE) return;
    while (PGresult* r = PQgetResult(c)) PQclear(r);
  }

  std::unique_ptr<QSqlQuery> requeteDuPilote() const {
    auto q = std::make_unique<QSqlQuery>(driver()->createResult());
    q->setForwardOnly(true);
    return q;
  }

  void debuter() {
    if (enEchec_) setLastError(QSqlError());
    interne_.reset();
    preparePilote_ = false;
    lignes_ = 0;
    lignesTouchees_ = 0;
    setAt(QSql::BeforeFirstRow);
    setActive(false);
    setSelect(false);
  }

  // The state of the driver's query that ran for this one.
  bool suivre(bool ok) {
    setSelect(interne_->isSelect());
    setActive(interne_->isActive());
    setAt(interne_->at());
    if (!ok) setLastError(interne_->lastError());
    return ok;
  }

  // The driver's way: the values written into EXECUTE's text as the
  // driver writes them, sent by the driver (which ends any run of its own
  // still under way on the connection, as it does before each statement).
  bool parLeTexte(const QVariantList& valeurs) {
    QString texte = QStringLiteral("EXECUTE ") + QString::fromLatin1(nom_);
    if (!valeurs.isEmpty()) {
      texte += QStringLiteral(" (");
      for (qsizetype i = 0; i < valeurs.size(); ++i) {
        const QVariant& v = valeurs[i];
        QSqlField champ(QString(), v.metaType());
        if (!nulleSelonPilote(v)) champ.setValue(v);
        if (i > 0) texte += QStringLiteral(", ");
        texte += driver()->formatValue(champ);
      }
      texte += u')';
    }
    interne_ = requeteDuPilote();
    return suivre(interne_->exec(texte));
  }

  bool conclure(PGresult* r, PGconn* c) {
    if (!r) {
      setLastError(QSqlError(QStringLiteral("QPSQL: ") +
                                 QCoreApplication::translate("QPSQLResult", "Unable to send query"),
                             QString::fromUtf8(PQerrorMessage(c)), QSqlError::StatementError));
      return false;
    }
    const ExecStatusType etat = PQresultStatus(r);
    if (etat == PGRES_COMMAND_OK || etat == PGRES_TUPLES_OK) {
      const char* touchees = PQcmdTuples(r);
      lignesTouchees_ = QByteArray::fromRawData(touchees, qstrlen(touchees)).toInt();
      lignes_ = etat == PGRES_TUPLES_OK ? PQntuples(r) : 0;
      PQclear(r);
      setSelect(etat == PGRES_TUPLES_OK);
      setActive(true);
      return true;
    }
    const QString code = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
    PQclear(r);
    setLastError(QSqlError(QStringLiteral("QPSQL: ") +
                               QCoreApplication::translate("QPSQLResult", "Unable to create query"),
                           QString::fromUtf8(PQerrorMessage(c)) + QStringLiteral("(%1)").arg(code),
                           QSqlError::StatementError, code));
    return false;
  }

  // The prepared statement goes with its query, through the driver; on a
  // connection opened again it went with the old one.
  void liberer() {
    if (nom_.isEmpty()) return;
    const QByteArray nom = std::exchange(nom_, QByteArray());
    if (memeConnexion(connexion())) requeteDuPilote()->exec(QStringLiteral("DEALLOCATE ") + QString::fromLatin1(nom));
    conn_ = nullptr;
  }

  // The driver's numbering of the marks: ? outside quotes becomes $1, $2...
  static QString marquesNumerotees(const QString& sql) {
    QString texte;
    texte.reserve(sql.size() + sql.size() / 4);
    QChar fermante;
    int n = 0;
    for (const QChar c : sql) {
      if (!fermante.isNull()) {
        if (c == fermante) fermante = QChar();
        texte += c;
      } else if (c == u'?') {
        texte += u'$' + QString::number(++n);
      } else {
        if (c == u'\'' || c == u'"' || c == u'`') fermante = c;
        texte += c;
      }
    }
    return texte;
  }

  // A value as a parameter of type `type`, when the server reads it as it
  // reads the driver's written value: a text or a date (quoted, read by the
  // type's input function either way), an integer into a number or text
  // type, a finite double into a number type. Its text is added to tampon,
  // its place given in decalage (-1: Null).
  static bool parametre(const QVariant& v, Oid type, std::string& tampon, qsizetype& decalage) {
    constexpr Oid kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kFloat4 = 700, kFloat8 = 701, kBpchar = 1042,
                  kVarchar = 1043, kNumeric = 1700;
    if (nulleSelonPilote(v)) {
      decalage = -1;
      return true;
    }
    decalage = qsizetype(tampon.size());
    const bool nombre = type == kInt2 || type == kInt4 || type == kInt8 || type == kNumeric || type == kFloat4 ||
                        type == kFloat8;
    const int genre = v.metaType().id();
    switch (genre) {
      case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        // As the driver's text is encoded (QString::toUtf8, which writes a
        // lone surrogate as '?'); an ASCII text byte for byte. A zero
        // character cannot go as a parameter.
        const std::size_t n = std::size_t(s.size());
        tampon.resize(std::size_t(decalage) + n + 1);
        char* __restrict o = tampon.data() + decalage;
        const char16_t* __restrict u = reinterpret_cast<const char16_t*>(s.constData());
        // Copied and checked in one pass without a branch, which the
        // compiler runs on several characters at once.
        unsigned hors = 0;
        for (std::size_t k = 0; k < n; ++k) {
          hors |= unsigned(char16_t(u[k] - 1u) >= 0x7fu);
          o[k] = char(u[k]);
        }
        if (hors) {
          tampon.resize(std::size_t(decalage));
          if (s.contains(QChar(0))) return false;
          const QByteArray utf8 = s.toUtf8();
          tampon.append(utf8.constData(), std::size_t(utf8.size()));
          tampon += '\0';
        }
        return true;
      }
      case QMetaType::QDate: {
        // yyyy-MM-dd, as Qt::ISODate writes the years 1 to 9999.
        const QDate d = *static_cast<const QDate*>(v.constData());
        int an = 0, mois = 0, jour = 0;
        d.getDate(&an, &mois, &jour);
        if (an < 1 || an > 9999) {
          tampon += d.toString(Qt::ISODate).toLatin1().toStdString();
          break;
        }
        char t[11] = {char('0' + an / 1000), char('0' + an / 100 % 10), char('0' + an / 10 % 10), char('0' + an % 10),
                      '-', char('0' + mois / 10), char('0' + mois % 10), '-', char('0' + jour / 10),
                      char('0' + jour % 10), '\0'};
        tampon.append(t, 11);
        return true;
      }
      case QMetaType::Int:
      case QMetaType::Short:
      case QMetaType::LongLong:
      case QMetaType::UInt:
      case QMetaType::UShort:
      case QMetaType::ULongLong: {
        if (!nombre && type != kText && type != kVarchar && type != kBpchar) return false;
        const void* x = v.constData();
        qint64 n = 0;
        quint64 u = 0;
        bool nonSigne = false;
        switch (genre) {
          case QMetaType::Int: n = *static_cast<const int*>(x); break;
          case QMetaType::Short: n = *static_cast<const short*>(x); break;
          case QMetaType::LongLong: n = *static_cast<const qlonglong*>(x); break;
          case QMetaType::UInt: n = *static_cast<const uint*>(x); break;
          case QMetaType::UShort: n = *static_cast<const ushort*>(x); break;
          default:
            u = *static_cast<const qulonglong*>(x);
            nonSigne = u > quint64(std::numeric_limits<qint64>::max());
            n = qint64(u);
            break;
        }
        // Out of an integer type's range the two are refused with other
        // words: such a value goes the driver's way.
        if (nonSigne && (type == kInt2 || type == kInt4 || type == kInt8)) return false;
        if ((type == kInt2 && (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())) ||
            (type == kInt4 && (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())))
          return false;
        char t[24];
        const auto r = nonSigne ? std::to_chars(t, t + sizeof t - 1, u) : std::to_chars(t, t + sizeof t - 1, n);
        *r.ptr = '\0';
        tampon.append(t, std::size_t(r.ptr - t) + 1);
        return true;
      }
      case QMetaType::Double:
      {
        const double d = *static_cast<const double*>(v.constData());
        if (!nombre || type == kInt2 || type == kInt4 || type == kInt8 || !qIsFinite(d)) return false;
        // The amounts of a sheet written by hand; other values by Qt.
        if (centiemesSimples(d, tampon)) return true;
        tampon += v.toString().toLatin1().toStdString();
        break;
      }
      default: return false;
    }
    tampon += '\0';
    return true;
  }

  QByteArray nom_;            // of the statement prepared on the server
  PGconn* conn_ = nullptr;    // the connection it was prepared on
  int pid_ = 0;               // its server process
  std::vector<Oid> types_;    // of its parameters
  std::string tampon_;                 // the run's parameters, end to end
  std::vector<qsizetype> decalages_;   // each one's place in tampon_; -1: Null
  std::vector<const char*> pointeurs_;
  std::unique_ptr<QSqlQuery> interne_;  // the driver's query that ran for this one, if one did
  bool preparePilote_ = false;          // interne_ holds the statement, prepared by the driver
  int lignes_ = 0;
  int lignesTouchees_ = 0;
  bool enEchec_ = false;  // lastError().isValid()
};

// A kept query over a statement returning no row, prepared on libpq's own
// interface; none when the statement returns rows, the connection is in a
// transaction or the server refuses it (the driver then prepares it and says why).
std::unique_ptr<QSqlQuery> requetePostgres(const QSqlDatabase& db, const QString& sql) {
  auto* r = new ResultatPostgres(db.driver());
  if (!r->preparerSansLignes(sql)) {
    delete r;
    return nullptr;
  }
  auto q = std::make_unique<QSqlQuery>(r);
  q->setForwardOnly(true);
  return q;
}

ResultatPostgres* resultatPostgres(QSqlQuery& q) {
  return dynamic_cast<ResultatPostgres*>(const_cast<QSqlResult*>(q.result()));
}

}  // namespace

// The statements executer keeps prepared on one connection: for each text,
// the queries prepared from it that no caller holds now. Bounded: a text
// holding values changes at every call and must not fill it.
struct CacheInstructions {
  explicit CacheInstructions(QSqlDatabase connexion) : base(std::move(connexion)) {}

  static constexpr std::size_t MaxTextes = 256;
  static constexpr std::size_t MaxLibres = 4;  // per text: the nesting a caller may reach

  struct Entree {
    std::vector<std::unique_ptr<QSqlQuery>> libres;
    quint64 usage = 0;
  };

  // A text with its hash (qHash, kept with the text's other answers by
  // classement): executer's look-ups do not hash the whole text again.
  struct TexteHache {
    const QString& sql;
    std::size_t empreinte;
  };
  struct Hachage {
    using is_transparent = void;
    std::size_t operator()(const QString& sql) const noexcept { return qHash(sql); }
    std::size_t operator()(const TexteHache& t) const noexcept { return t.empreinte; }
  };
  struct Egal {
    using is_transparent = void;
    bool operator()(const QString& a, const QString& b) const noexcept { return a == b; }
    bool operator()(const TexteHache& a, const QString& b) const noexcept { return a.sql == b; }
    bool operator()(const QString& a, const TexteHache& b) const noexcept { return a == b.sql; }
  };

  // A kept query of this text that binds `valeurs`, or none.
  std::unique_ptr<QSqlQuery> prendre(const TexteHache& sql, qsizetype valeurs) {
    auto it = entrees.find(sql);
    if (it == entrees.end() || it->second.libres.empty()) return nullptr;
    it->second.usage = ++horloge;
    std::unique_ptr<QSqlQuery> q = std::move(it->second.libres.back());
    it->second.libres.pop_back();
    // Another count of values than the last run: prepared afresh, so that
    // the engine says the mismatch and no stale value is bound. (-1: bound
    // afresh at each run, ResultatSQLite.)
    if (valeurs >= 0 && !resultatPostgres(*q) && q->boundValues().size() != valeurs) return nullptr;
    return q;
  }

  void rendre(const TexteHache& sql, std::unique_ptr<QSqlQuery> q) {
    auto it = entrees.find(sql);
    if (it == entrees.end()) {
      if (entrees.size() >= MaxTextes) oublierAnciens();
      it = entrees.emplace(sql.sql, Entree{}).first;
    }
    it->second.usage = ++horloge;
    if (it->second.libres.size() < MaxLibres) it->second.libres.push_back(std::move(q));
  }

  // Takes out the free queries of this text, for the caller to free.
  std::vector<std::unique_ptr<QSqlQuery>> retirer(const TexteHache& sql) {
    std::vector<std::unique_ptr<QSqlQuery>> retirees;
    if (auto it = entrees.find(sql); it != entrees.end()) {
      retirees = std::move(it->second.libres);
      entrees.erase(it);
    }
    return retirees;
  }

  // The least used half goes.
  void oublierAnciens() {
    std::vector<quint64> usages;
    usages.reserve(entrees.size());
    for (const auto& [sql, e] : entrees) usages.push_back(e.usage);
    std::nth_element(usages.begin(), usages.begin() + static_cast<std::ptrdiff_t>(usages.size() / 2), usages.end());
    const quint64 seuil = usages[usages.size() / 2];
    for (auto it = entrees.begin(); it != entrees.end();) it = it->second.usage < seuil ? entrees.erase(it) : std::next(it);
  }

  QSqlDatabase base;  // held: a lookup by name takes a global lock
  std::unordered_map<QString, Entree, Hachage, Egal> entrees;
  quint64 horloge = 0;
};

namespace {

// The query executer returns for a kept statement: it reads through the
// kept query and gives it back to the cache, its run ended, when the caller
// drops it. A caller that runs another statement on it keeps it.
class ResultatPrete final : public QSqlResult {
 public:
  ResultatPrete(const std::shared_ptr<CacheInstructions>& cache, const QString& sql, std::size_t empreinte,
                std::unique_ptr<QSqlQuery> q)
      : QSqlResult(q->driver()), cache_(cache), sql_(sql), empreinte_(empreinte), q_(std::move(q)) {
    QSqlResult::setQuery(sql);
    QSqlResult::setForwardOnly(true);
    suivre(true);
  }
  ~ResultatPrete() override {
    if (!rendre_) return;
    if (const std::shared_ptr<CacheInstructions> cache = cache_.lock()) {
      q_->finish();
      cache->rendre({sql_, empreinte_}, std::move(q_));
    }
  }
  QVariant handle() const override { return q_->result() ? q_->result()->handle() : QVariant(); }

 protected:
  QVariant data(int i) override { return q_->value(i); }
  bool isNull(int i) override { return q_->isNull(i); }
  bool fetch(int i) override { return lu(q_->seek(i)); }
  bool fetchFirst() override { return lu(q_->first()); }
  bool fetchLast() override { return lu(q_->last()); }
  bool fetchNext() override { return lu(q_->next()); }
  bool fetchPrevious() override { return lu(q_->previous()); }
  int size() override { return q_->size(); }
  int numRowsAffected() override { return q_->numRowsAffected(); }
  // A SQLite statement's columns straight from it: q_->record() would also
  // set the row's values, which the caller's query sets again.
  QSqlRecord record() const override {
    if (const ResultatSQLite* natif = resultatSQLite(*q_)) return natif->colonnes();
    return q_->record();
  }
  QVariant lastInsertId() const override { return q_->lastInsertId(); }
  void detachFromResultSet() override { q_->finish(); }
  bool nextResult() override { return suivre(q_->nextResult()); }
  void setForwardOnly(bool oui) override {
    QSqlResult::setForwardOnly(oui);
    q_->setForwardOnly(oui);
  }
  void setNumericalPrecisionPolicy(QSql::NumericalPrecisionPolicy p) override {
    QSqlResult::setNumericalPrecisionPolicy(p);
    q_->setNumericalPrecisionPolicy(p);
  }
  // Another statement run on the caller's query: the kept one is its own now.
  bool reset(const QString& sql) override {
    rendre_ = false;
    return suivre(q_->exec(sql));
  }
  bool savePrepare(const QString& sql) override { return prepare(sql); }
  bool prepare(const QString& sql) override {
    rendre_ = false;
    const bool ok = q_->prepare(sql);
    setLastError(q_->lastError());
    return ok;
  }
  bool exec() override {
    const QList<QVariant>& valeurs = boundValues();
    for (qsizetype i = 0; i < valeurs.size(); ++i) q_->bindValue(static_cast<int>(i), valeurs[i]);
    const bool ok = q_->exec();
    if (!ok) rendre_ = false;
    return suivre(ok);
  }

 private:
  bool lu(bool ok) {
    setAt(q_->at());
    return ok;
  }
  bool suivre(bool ok) {
    setSelect(q_->isSelect());
    setActive(q_->isActive());
    setAt(q_->at());
    // No error on either side: nothing to copy (lastError() copies).
    const ResultatSQLite* natif = resultatSQLite(*q_);
    const ResultatPostgres* pq = natif ? nullptr : resultatPostgres(*q_);
    const bool echecInterne = natif ? natif->enEchec() : pq ? pq->enEchec() : true;
    if (echecInterne || enEchec_) setLastError(q_->lastError());
    return ok;
  }
  void setLastError(const QSqlError& e) override {
    enEchec_ = e.isValid();
    QSqlResult::setLastError(e);
  }

  std::weak_ptr<CacheInstructions> cache_;
  bool enEchec_ = false;  // lastError().isValid()
  QString sql_;
  std::size_t empreinte_;  // qHash(sql_)
  std::unique_ptr<QSqlQuery> q_;
  bool rendre_ = true;
};

// The statement's first word is `mot`, whatever its case.
bool commencePar(const QString& sql, QLatin1StringView mot) {
  qsizetype i = 0;
  while (i < sql.size() && sql[i].isSpace()) ++i;
  const QStringView texte = QStringView(sql).mid(i);
  return texte.size() >= mot.size() && texte.left(mot.size()).compare(mot, Qt::CaseInsensitive) == 0 &&
         (texte.size() == mot.size() || !texte[mot.size()].isLetterOrNumber());
}

// The rows of the reads kept while a LecturesMemorisees lives, per
// connection, in the thread that made them.
struct LectureGardee {
  QSqlRecord colonnes;
  std::vector<QVariantList> lignes;
  int taille = -1;
  int lignesTouchees = -1;
  mutable bool servie = false;  // given to a caller (one taken ahead may never be)
};

// A kept read's key: its text and its values, each with its type, so that
// two reads with one key bind the same values.
struct CleLecture {
  QString sql;
  QVariantList valeurs;
  std::size_t empreinte = 0;
  std::size_t empreinteTexte = 0;  // of sql alone

  // Null as the driver binds it: a null text is Null, an empty one is not.
  static bool nulle(const QVariant& x) { return nulleSelonPilote(x); }

  // empreinteDuTexte: qHash(texte), kept with the text's other answers.
  CleLecture(const QString& texte, std::size_t empreinteDuTexte, const QVariantList& v) : sql(texte), valeurs(v) {
    std::size_t h = empreinteDuTexte;
    empreinteTexte = h;
    // Read through a const list: the key shares the caller's values, and a
    // non-const walk would copy them all.
    for (const QVariant& x : std::as_const(valeurs)) {
      const int type = x.metaType().id();
      const bool nul = nulle(x);
      h = qHashMulti(h, type, nul);
      if (nul) continue;
      switch (type) {
        case QMetaType::QString: h = qHashMulti(h, *static_cast<const QString*>(x.constData())); break;
        case QMetaType::Int: h = qHashMulti(h, x.toInt()); break;
        case QMetaType::LongLong: h = qHashMulti(h, x.toLongLong()); break;
        case QMetaType::Bool: h = qHashMulti(h, x.toBool()); break;
        case QMetaType::QDate: h = qHashMulti(h, x.toDate().toJulianDay()); break;
        default: h = qHashMulti(h, x.toString()); break;
      }
    }
    empreinte = h;
  }

  bool operator==(const CleLecture& autre) const {
    if (empreinte != autre.empreinte || valeurs.size() != autre.valeurs.size() || sql != autre.sql) return false;
    for (qsizetype i = 0; i < valeurs.size(); ++i) {
      const QVariant &a = valeurs[i], &b = autre.valeurs[i];
      const bool nul = nulle(a);
      if (a.metaType() != b.metaType() || nul != nulle(b)) return false;
      if (!nul && !(a == b)) return false;
    }
    return true;
  }
};

struct HachageCle {
  std::size_t operator()(const CleLecture& cle) const noexcept { return cle.empreinte; }
};

// The statement with its values written in place of its ? marks (none
// inside quotes), each as the driver writes it for a prepared run.
QString avecValeurs(const QSqlDriver& driver, const QString& sql, const QVariantList& valeurs) {
  QString texte;
  texte.reserve(sql.size() + valeurs.size() * 12);
  qsizetype n = 0;
  bool manque = false;
  QChar guillemet;
  qsizetype debut = 0;  // the text not copied yet, up to the next mark
  for (qsizetype i = 0; i < sql.size(); ++i) {
    const QChar c = sql[i];
    if (!guillemet.isNull()) {
      if (c == guillemet) guillemet = QChar();
    } else if (c == u'\'' || c == u'"') {
      guillemet = c;
    } else if (c == u'?') {
      if (n == valeurs.size()) {
        manque = true;
        break;
      }
      texte += QStringView(sql).sliced(debut, i - debut);
      debut = i + 1;
      const QVariant& v = valeurs[n++];
      QSqlField champ(QString(), v.metaType());
      if (!CleLecture::nulle(v)) champ.setValue(v);
      texte += driver.formatValue(champ);
    }
  }
  if (!manque) texte += QStringView(sql).sliced(debut);
  if (manque || n != valeurs.size())
    throw ErreurBase(numeros::ErreurMoteur,
                     QStringLiteral("%1 valeurs pour l'instruction : ").arg(valeurs.size()) + sql.left(200));
  return texte;
}

struct Memoire {
  int profondeur = 0;
  bool enLecture = false;  // executer runs the read whose rows it keeps
  QString operation;       // the named operation the outermost object stands for
  std::unordered_map<CleLecture, std::shared_ptr<const LectureGardee>, HachageCle> lectures;
};

thread_local std::unordered_map<const BasesDonnees*, Memoire> memoires;

// The reads a named operation made and still kept at its end (a write had
// forgotten those of its tables), and of them the ones its run before kept
// too: those its next run takes at its start, in one statement, on a server.
// Only what the reads are is kept from one run to the next (their texts,
// values and columns), never their rows: each run reads the rows it uses.
struct FormeLecture {
  QSqlRecord colonnes;
  std::vector<QMetaType> types;  // colonnes' fields
  bool tailleDesLignes = true;    // size() gave the number of rows
  bool toucheesDesLignes = true;  // numRowsAffected() likewise
  int taille = -1, lignesTouchees = -1;  // otherwise, their values
};
struct Habitudes {
  std::unordered_set<CleLecture, HachageCle> dernieres;
  std::vector<std::pair<CleLecture, FormeLecture>> regulieres;
  bool refusees = false;  // the statement failed once: not tried again on this connection
  // The statement taking them ahead, made again when their texts change.
  QString texte;
  std::vector<QString> textes;  // of the reads it was made for, in order
  // PostgreSQL: it, prepared on libpq's own interface (none: the driver's way).
  std::shared_ptr<ResultatPostgres> preparee;
};

thread_local std::map<std::pair<const BasesDonnees*, QString>, Habitudes> habitudes;

// Bounds on what is taken ahead: reads, and rows of one read.
constexpr std::size_t kLecturesAvancees = 64;
constexpr std::size_t kLignesAvancees = 256;

// A field of a record's text: Null, or its text (a plain value a view into
// the record, a quoted one unescaped into propre).
struct ChampEnregistrement {
  bool nul = true;
  QStringView vue;
  QString propre;
};

// A row as PostgreSQL writes a record, "(a,b,...)": a value is quoted where
// it is empty or holds a blank, a comma, a parenthesis, a quote or a
// backslash (inside, a quote or a backslash doubled, or one backslashed);
// nothing at all stands for Null. The fields in champs (its room kept from
// row to row); false when the text is no record.
bool champsEnregistrement(const QString& t, std::vector<ChampEnregistrement>& champs) {
  champs.clear();
  if (t.size() < 2 || t.front() != u'(' || t.back() != u')') return false;
  qsizetype i = 1;
  const qsizetype fin = t.size() - 1;
  for (;;) {
    ChampEnregistrement& champ = champs.emplace_back();
    if (i == fin || t[i] == u',') {
      champ.nul = true;
    } else {
      champ.nul = false;
      // A value without quotes: taken whole, without a copy.
      qsizetype j = i;
      while (j < fin && t[j] != u',' && t[j] != u'"' && t[j] != u'\\') ++j;
      if (j == fin || t[j] == u',') {
        champ.vue = QStringView(t).sliced(i, j - i);
        i = j;
      } else {
        QString v(0, QChar());  // empty, not null: an empty text as the driver gives it
        bool entre = false;
        for (; i < fin && (entre || t[i] != u','); ++i) {
          const QChar c = t[i];
          if (c == u'"') {
            if (entre && i + 1 < fin && t[i + 1] == u'"') {
              v += c;
              ++i;
            } else {
              entre = !entre;
            }
          } else if (c == u'\\' && entre) {
            if (++i >= fin) return false;
            v += t[i];
          } else {
            v += c;
          }
        }
        if (entre) return false;
        champ.propre = std::move(v);
      }
    }
    if (i == fin) break;
    ++i;  // the comma
  }
  for (ChampEnregistrement& champ : champs)
    if (!champ.nul && !champ.propre.isNull()) champ.vue = champ.propre;
  return true;
}

// An integer written plainly ("-"? and at most `chiffres` digits): its value
// is the one toInt or toLongLong reads; false for any other text.
bool entierSimple(QStringView t, int chiffres, qint64& n) {
  const bool negatif = !t.isEmpty() && t.front() == u'-';
  const qsizetype debut = negatif ? 1 : 0;
  if (t.size() <= debut || t.size() - debut > chiffres) return false;
  qint64 v = 0;
  for (qsizetype i = debut; i < t.size(); ++i) {
    const unsigned c = unsigned(t[i].unicode()) - u'0';
    if (c > 9) return false;
    v = v * 10 + c;
  }
  n = negatif ? -v : v;
  return true;
}

// A decimal written plainly ("-"? digits, "." digits?) with at most 15
// digits: its mantissa and the power of ten are exact doubles, so their
// quotient is the correctly rounded value toDouble reads too.
bool decimalSimple(QStringView t, double& d) {
  const bool negatif = !t.isEmpty() && t.front() == u'-';
  qint64 mantisse = 0;
  int chiffres = 0, apres = -1;
  for (qsizetype i = negatif ? 1 : 0; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    if (c == u'.' && apres < 0) {
      apres = 0;
      continue;
    }
    if (c < u'0' || c > u'9' || ++chiffres > 15) return false;
    mantisse = mantisse * 10 + (c - u'0');
    if (apres >= 0) ++apres;
  }
  if (chiffres == 0 || apres == 0) return false;
  static constexpr double puissances[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double v = double(mantisse) / puissances[apres < 0 ? 0 : apres];
  d = negatif ? -v : v;
  return true;
}

// A value of the record's text as the PostgreSQL driver gives a column of
// that type from the same text; nothing for a type not taken so.
std::optional<QVariant> valeurPostgres(const QMetaType& type, ChampEnregistrement& champ) {
  if (champ.nul) return QVariant(type);
  const QStringView texte = champ.vue;
  switch (type.id()) {
    case QMetaType::QString:
      return QVariant(champ.propre.isNull() ? texte.toString() : std::move(champ.propre));
    case QMetaType::Bool: return QVariant(texte.startsWith(u't'));
    case QMetaType::Int: {
      qint64 n = 0;
      if (entierSimple(texte, 9, n)) return QVariant(int(n));
      return QVariant(texte.toInt());
    }
    case QMetaType::LongLong: {
      qint64 n = 0;
      const bool negatif = texte.startsWith(u'-');
      if (entierSimple(texte, 18, n)) return negatif ? QVariant(qlonglong(n)) : QVariant(qulonglong(n));
      return negatif ? QVariant(texte.toLongLong()) : QVariant(texte.toULongLong());
    }
    case QMetaType::Double: {
      double d = 0;
      if (decimalSimple(texte, d)) return QVariant(d);
      bool ok = false;
      d = texte.toDouble(&ok);
      if (ok) return QVariant(d);
      if (texte.compare(QLatin1StringView("NaN"), Qt::CaseInsensitive) == 0)
        return QVariant(std::numeric_limits<double>::quiet_NaN());
      if (texte.compare(QLatin1StringView("Infinity"), Qt::CaseInsensitive) == 0)
        return QVariant(std::numeric_limits<double>::infinity());
      if (texte.compare(QLatin1StringView("-Infinity"), Qt::CaseInsensitive) == 0)
        return QVariant(-std::numeric_limits<double>::infinity());
      return std::nullopt;
    }
    case QMetaType::QDate: return QVariant(QDate::fromString(texte, Qt::ISODate));
    default: return std::nullopt;
  }
}

// The named operation's regular reads, taken in one statement (each read's
// rows as records, after its number) and kept as if each had run.
// The statement taking the regular reads ahead (h.texte): each read's rows
// as records after its number. One text while the reads stay the same,
// their values bound: prepared (and planned) once on the connection.
void texteAvance(Habitudes& h) {
  bool memesTextes = h.textes.size() == h.regulieres.size();
  for (std::size_t k = 0; memesTextes && k < h.regulieres.size(); ++k)
    memesTextes = h.textes[k] == h.regulieres[k].first.sql;
  if (memesTextes) return;
  h.preparee.reset();
  h.texte.clear();
  h.textes.clear();
  for (std::size_t k = 0; k < h.regulieres.size(); ++k) {
    if (k > 0) h.texte += QStringLiteral(" UNION ALL ");
    // The alias names the whole row: no column of the read may bear it.
    h.texte += QStringLiteral("SELECT ") + QString::number(k) + QStringLiteral(", velorand_ligne::text FROM (") +
               h.regulieres[k].first.sql + QStringLiteral(") velorand_ligne");
    h.textes.push_back(h.regulieres[k].first.sql);
  }
}

QVariantList valeursAvance(const Habitudes& h) {
  QVariantList valeurs;
  qsizetype nombre = 0;
  for (const auto& [cle, lecture] : h.regulieres) nombre += cle.valeurs.size();
  valeurs.reserve(nombre + 1);
  for (std::size_t k = 0; k < h.regulieres.size(); ++k) valeurs += h.regulieres[k].first.valeurs;
  return valeurs;
}

void lireAvance(BasesDonnees& bases, Memoire& memoire, Habitudes& h) {
  if (h.refusees || h.regulieres.empty() || bases.moteur() != Moteur::PostgreSQL || bases.transactionOuverte()) return;
  texteAvance(h);
  const QString sql = h.texte;
  const QVariantList valeurs = valeursAvance(h);
  std::vector<std::vector<QVariantList>> lignes(h.regulieres.size());
  std::vector<bool> refusees(h.regulieres.size(), false);
  // Each row's read and record text, as the driver gives them (an int4 by
  // atoi, a text by QString::fromUtf8).
  std::vector<ChampEnregistrement> champs;
  auto ajouter = [&](std::size_t k, const QString& enregistrement) {
    if (k >= lignes.size() || refusees[k]) return;
    const std::vector<QMetaType>& types = h.regulieres[k].second.types;
    bool bonne = champsEnregistrement(enregistrement, champs) && champs.size() == types.size();
    QVariantList ligne;
    ligne.reserve(qsizetype(types.size()));
    for (std::size_t i = 0; bonne && i < types.size(); ++i) {
      auto v = valeurPostgres(types[i], champs[i]);
      bonne = v.has_value();
      if (bonne) ligne << std::move(*v);
    }
    if (bonne) lignes[k].push_back(std::move(ligne));
    refusees[k] = !bonne;
  };
  // On libpq's own interface when the connection is as the driver left it
  // and every value goes as a parameter; the driver's way otherwise.
  PGresult* r = nullptr;
  if (!bases.connexionARouvrir()) {
    const QSqlDriver* pilote = bases.connexion().driver();
    if (!h.preparee || h.preparee->pilote() != pilote || !h.preparee->surConnexion()) {
      h.preparee = std::make_shared<ResultatPostgres>(pilote);
      if (!h.preparee->preparer(sql, true)) h.preparee.reset();
    }
    bool parametres = false;
    if (h.preparee) r = h.preparee->lireLignes(valeurs, parametres);
    if (!r && parametres) h.preparee.reset();  // failed: prepared again at the next run
  }
  if (r) {
    bases.compterInstruction();
    for (int i = 0; i < PQntuples(r); ++i)
      ajouter(std::size_t(std::atoi(PQgetvalue(r, i, 0))),
              QString::fromUtf8(PQgetvalue(r, i, 1), PQgetlength(r, i, 1)));
    PQclear(r);
  }
  memoire.enLecture = true;
  try {
    if (!r) {
      QSqlQuery q = bases.executer(sql, valeurs);
      while (q.next()) ajouter(q.value(0).toUInt(), q.value(1).toString());
    }
  } catch (const ErreurBase& e) {
    // Taking them ahead only spares round trips: the reads it stood for run
    // as usual, and meet this error again if it is theirs. A statement
    // refused stays refused on this connection; a server lost or out of
    // reach may answer at the next run.
    memoire.enLecture = false;
    if (e.numero() != numeros::ServeurInjoignable) h.refusees = true;  // a lost connection says so too
    return;
  }
  memoire.enLecture = false;
  for (std::size_t k = 0; k < lignes.size(); ++k) {
    if (refusees[k]) continue;
    const FormeLecture& forme = h.regulieres[k].second;
    auto lecture = std::make_shared<LectureGardee>();
    lecture->colonnes = forme.colonnes;
    const int n = static_cast<int>(lignes[k].size());
    lecture->taille = forme.tailleDesLignes ? n : forme.taille;
    lecture->lignesTouchees = forme.toucheesDesLignes ? n : forme.lignesTouchees;
    lecture->lignes = std::move(lignes[k]);
    memoire.lectures.emplace(h.regulieres[k].first, std::move(lecture));
  }
}

// At the operation's end: what it kept, and what it kept as at its run before.
void noterHabitudes(const BasesDonnees* bases, const Memoire& memoire) {
  if (memoire.operation.isEmpty()) return;
  Habitudes& h = habitudes[{bases, memoire.operation}];
  h.regulieres.clear();
  decltype(h.dernieres) servies;
  for (const auto& [cle, lecture] : memoire.lectures) {
    if (!lecture->servie) continue;
    servies.insert(cle);
    if (h.regulieres.size() < kLecturesAvancees && lecture->lignes.size() <= kLignesAvancees && h.dernieres.count(cle)) {
      FormeLecture forme;
      forme.colonnes = lecture->colonnes;
      for (int i = 0; i < forme.colonnes.count(); ++i) forme.types.push_back(forme.colonnes.field(i).metaType());
      const int n = static_cast<int>(lecture->lignes.size());
      forme.tailleDesLignes = lecture->taille == n;
      forme.toucheesDesLignes = lecture->lignesTouchees == n;
      forme.taille = lecture->taille;
      forme.lignesTouchees = lecture->lignesTouchees;
      h.regulieres.emplace_back(cle, std::move(forme));
    }
  }
  // In a steady order, for one text from run to run.
  std::sort(h.regulieres.begin(), h.regulieres.end(), [](const auto& a, const auto& b) {
    return a.first.sql != b.first.sql ? a.first.sql < b.first.sql : a.first.empreinte < b.first.empreinte;
  });
  h.dernieres = std::move(servies);
}

Memoire* memoireDe(const BasesDonnees* bases) {
  if (memoires.empty()) return nullptr;
  auto it = memoires.find(bases);
  return it == memoires.end() ? nullptr : &it->second;
}

enum class GenreInstruction { Donnees, Schema, Autre };

// What the data layer asks of a statement's text before running it.
struct Classement {
  bool memorisable = false;  // a SELECT that changes nothing and takes no lock: its rows may be kept
  bool sequence = false;     // a SELECT that takes or sets a sequence's number and changes no row
  bool neutre = false;       // the start or the commit of a unit: changes no row
  // An INSERT whose VALUES rows hold marks (and constants) only: each mark
  // takes its column's type, so the text prepared once takes any values that
  // the text with the values written in would. Other writes (expressions,
  // SELECT, SET) keep their values written in, typed by where they stand.
  bool valeursSeules = false;
  GenreInstruction genre = GenreInstruction::Autre;
  QString table;               // tableEcriteLue
  std::size_t empreinte = 0;   // qHash of the text
};

QString tableEcriteLue(const QString& sql);

Classement classerTexte(const QString& sql) {
  static const QRegularExpression effets(
      QStringLiteral(R"(\b(nextval|setval|for\s+update|for\s+share|pg_advisory\w*)\b)"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression sequence(QStringLiteral(R"(\b(nextval|setval)\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression autres(
      QStringLiteral(R"(\b(for\s+update|for\s+share|pg_advisory\w*|insert|update|delete)\b)"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression neutre(
      QStringLiteral(R"(^\s*(begin(\s+(immediate|exclusive|deferred))?|commit|end)\s*;?\s*$)"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression insertionMarques(
      QStringLiteral(R"re(^\s*insert\s+into\s+(?:"?\w+"?\s*\.\s*)?"?\w+"?\s*\([\w\s",]+\)\s*values\s*)re"
                     R"re(\(\s*V(?:\s*,\s*V)*\s*\)(?:\s*,\s*\(\s*V(?:\s*,\s*V)*\s*\))*\s*$)re")
          .replace(QStringLiteral("V"), QStringLiteral(R"re((?:\?|-?\d+|null|'[^'?]*'))re")),
      QRegularExpression::CaseInsensitiveOption);
    Classement c;
  const bool select = commencePar(sql, QLatin1StringView("select"));
  c.memorisable = select && !effets.match(sql).hasMatch();
  c.sequence = select && sequence.match(sql).hasMatch() && !autres.match(sql).hasMatch();
  c.neutre = neutre.match(sql).hasMatch();
  c.empreinte = qHash(sql);
  c.valeursSeules = !select && insertionMarques.match(sql).hasMatch();
  if (!select) c.table = tableEcriteLue(sql);
  // Reads and writes are kept prepared; a statement that changes the schema
  // drops what was kept (PostgreSQL refuses a kept statement whose columns
  // changed).
  if (select) {
    c.genre = GenreInstruction::Donnees;
  } else {
    for (const char* mot : {"insert", "update", "delete", "with"})
      if (commencePar(sql, QLatin1StringView(mot))) c.genre = GenreInstruction::Donnees;
    for (const char* mot : {"create", "drop", "alter", "attach", "detach"})
      if (commencePar(sql, QLatin1StringView(mot))) c.genre = GenreInstruction::Schema;
  }
  return c;
}

// The texts are mostly the program's own, run again and again: each one's
// answers are kept by its text (a bounded number), and the last ones by the
// text's storage, which the entry holds alive so that no other text takes it
// (a QString's storage, shared, literal or raw, does not change while a copy
// of it lives). The texts are compared all the same: on one storage Qt's
// comparison stops at the pointers.
Classement classement(const QString& sql) {
  struct Recente {
    QString sql;
    Classement c;
  };
  thread_local std::array<Recente, 64> recentes;
  Recente& r = recentes[(reinterpret_cast<std::uintptr_t>(sql.constData()) >> 4) % recentes.size()];
  if (r.sql.constData() == sql.constData() && r.sql == sql) return r.c;
  thread_local QHash<QString, Classement> reponses;
  auto it = reponses.constFind(sql);
  if (it == reponses.cend()) {
    if (reponses.size() >= 1024) reponses.clear();
    it = reponses.insert(sql, classerTexte(sql));
  }
  r.c = *it;
  r.sql = sql;
  return r.c;
}

// The table a write changes (INSERT INTO t, UPDATE t, DELETE FROM t, a schema
// or quotes around it); empty for any other statement.
QString tableEcriteLue(const QString& sql) {
  static const QRegularExpression ecriture(
      QStringLiteral(R"(^\s*(?:insert(?:\s+or\s+\w+)?\s+into|replace\s+into|update(?:\s+or\s+\w+)?|delete\s+from)\s+)"
                     R"re((?:"?\w+"?\s*\.\s*)?"?(\w+)"?(?:\s|\(|$))re"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = ecriture.match(sql);
  // UPDATE ONLY t (PostgreSQL): not understood, so every kept read is forgotten.
  if (!m.hasMatch() || m.captured(1).compare(QLatin1StringView("only"), Qt::CaseInsensitive) == 0) return QString();
  return m.captured(1);
}

// tableEcrite for the program's texts, written again and again: kept with
// the text's other answers (classement).
QString tableEcrite(const QString& sql) { return classement(sql).table; }

// The marks of a text of Classement::valeursSeules (none inside its quotes).
qsizetype marques(const QString& sql) { return sql.count(u'?'); }

// The tables a statement writes: a write's own (tableEcrite); for a WITH
// whose parts write, every table written in it (a word after UPDATE that is
// no table only forgets more). Empty for any other statement, a WITH that
// writes nothing visible (a function's effect) or a MERGE.
QStringList tablesEcrites(const QString& sql) {
  if (!commencePar(sql, QLatin1StringView("with"))) {
    const QString table = tableEcrite(sql);
    return table.isEmpty() ? QStringList{} : QStringList{table};
  }
  static const QRegularExpression ecriture(
      QStringLiteral(R"re(\b(?:insert\s+into|update|delete\s+from)\s+(?:only\s+)?(?:"?\w+"?\s*\.\s*)?"?(\w+)"?)re"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression fusion(QStringLiteral(R"(\bmerge\b)"), QRegularExpression::CaseInsensitiveOption);
  if (fusion.match(sql).hasMatch()) return {};
  QStringList tables;
  for (auto it = ecriture.globalMatch(sql); it.hasNext();) tables << it.next().captured(1);
  return tables;
}

// `texte` names `table` as a word of its own, whatever the case.
bool nomme(const QString& texte, const QString& table) {
  auto mot = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
  for (qsizetype i = texte.indexOf(table, 0, Qt::CaseInsensitive); i >= 0;
       i = texte.indexOf(table, i + 1, Qt::CaseInsensitive)) {
    const qsizetype fin = i + table.size();
    if ((i == 0 || !mot(texte[i - 1])) && (fin == texte.size() || !mot(texte[fin]))) return true;
  }
  return false;
}

// nomme for a kept read's text: the same reads meet the same writes at each
// run of an operation, so the answers are kept (a bounded number).
// The read's text is hashed once, with its key (a read's text runs to
// hundreds of characters, the table's name to a few).
// The table's name is hashed once a write (empreinteTable, its qHash), and
// a look-up takes no copy of the texts.
struct CleNomme {
  QString lecture;
  QString table;
  std::size_t empreinte;
};
struct VueNomme {
  const QString& lecture;
  const QString& table;
  std::size_t empreinte;
};
struct HachageNomme {
  using is_transparent = void;
  std::size_t operator()(const CleNomme& cle) const noexcept { return cle.empreinte; }
  std::size_t operator()(const VueNomme& cle) const noexcept { return cle.empreinte; }
};
struct EgalNomme {
  using is_transparent = void;
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const noexcept {
    return a.table == b.table && a.lecture == b.lecture;
  }
};

// empreinteTexte, empreinteTable: the qHash of each.
bool nommeRetenu(const QString& texte, std::size_t empreinteTexte, const QString& table, std::size_t empreinteTable) {
  thread_local std::unordered_map<CleNomme, bool, HachageNomme, EgalNomme> reponses;
  const VueNomme vue{texte, table, qHashMulti(empreinteTexte, empreinteTable)};
  if (const auto it = reponses.find(vue); it != reponses.end()) return it->second;
  if (reponses.size() >= 4096) reponses.clear();
  const bool oui = nomme(texte, table);
  reponses.emplace(CleNomme{texte, table, vue.empreinte}, oui);
  return oui;
}

bool nommeRetenu(const CleLecture& lecture, const QString& table, std::size_t empreinteTable) {
  return nommeRetenu(lecture.sql, lecture.empreinteTexte, table, empreinteTable);
}

// What a statement other than a kept read does to the kept rows: the start
// and the commit of a unit, a sequence's number taken, change no row; a
// write forgets the reads that name its table; anything else (a rollback,
// the schema, a read with another effect, a statement not understood)
// forgets them all.
void oublierApres(Memoire& memoire, const QString& sql, const Classement& c) {
  if (memoire.lectures.empty()) return;
  if (c.neutre || c.sequence) return;
  const QStringList tables = tablesEcrites(sql);
  if (tables.isEmpty()) {
    memoire.lectures.clear();
    return;
  }
  QVarLengthArray<std::size_t, 4> empreintes;
  for (const QString& table : tables) empreintes.append(qHash(table));
  for (auto it = memoire.lectures.begin(); it != memoire.lectures.end();) {
    bool nommee = false;
    for (qsizetype t = 0; t < tables.size() && !nommee; ++t) nommee = nommeRetenu(it->first, tables[t], empreintes[t]);
    it = nommee ? memoire.lectures.erase(it) : std::next(it);
  }
}

void oublierApres(Memoire& memoire, const QString& sql) {
  if (!memoire.lectures.empty()) oublierApres(memoire, sql, classement(sql));
}

// A kept read's rows, served again.
class ResultatMemorise final : public QSqlResult {
 public:
  ResultatMemorise(const QSqlDriver* driver, const QString& sql, std::shared_ptr<const LectureGardee> lecture)
      : QSqlResult(driver), lecture_(std::move(lecture)) {
    QSqlResult::setQuery(sql);
    QSqlResult::setForwardOnly(true);
    setSelect(true);
    setActive(true);
    setAt(QSql::BeforeFirstRow);
  }

 protected:
  QVariant data(int i) override {
    const QVariantList& ligne = lecture_->lignes[static_cast<std::size_t>(at())];
    return i >= 0 && i < ligne.size() ? ligne[i] : QVariant();
  }
  bool isNull(int i) override { return data(i).isNull(); }
  bool reset(const QString&) override { return false; }
  bool fetch(int i) override {
    if (i < 0 || i >= static_cast<int>(lecture_->lignes.size())) return false;
    setAt(i);
    return true;
  }
  bool fetchFirst() override { return fetch(0); }
  bool fetchLast() override { return fetch(static_cast<int>(lecture_->lignes.size()) - 1); }
  int size() override { return lecture_->taille; }
  int numRowsAffected() override { return lecture_->lignesTouchees; }
  QSqlRecord record() const override { return lecture_->colonnes; }

 private:
  std::shared_ptr<const LectureGardee> lecture_;
};

}  // namespace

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
  for (auto it = habitudes.begin(); it != habitudes.end();) it = it->first.first == this ? habitudes.erase(it) : std::next(it);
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
  if (!db.open())
    throw ErreurBase(numeros::OuvertureBase,
                     QStringLiteral("Impossible d'ouvrir la base %1 : %2").arg(factu, db.lastError().text()));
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
  if (!db.open())
    throw ErreurBase(numeros::ServeurInjoignable, QStringLiteral("Le serveur de bases %1 est injoignable ou refuse la connexion : %2")
                                                      .arg(NomServeur(*serveur_), db.lastError().text().trimmed()));
  // Not through executer: a server that drops each new connection must not
  // make it call back here.
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SET search_path TO facturation, patient, brouillon, ccam, detail, public"))) {
    const QString texte = q.lastError().text().trimmed();
    q.finish();
    db.close();
    throw ErreurBase(numeros::ServeurInjoignable,
                     QStringLiteral("Le serveur de bases %1 est injoignable ou refuse la connexion : %2").arg(NomServeur(*serveur_), texte));
  }
  aRouvrir_ = false;
}

// The version of each file (SQLite) or schema (PostgreSQL), read under the
// migration lock. It lives in a table of its own, one row per migration
// applied; a base of the older form (user_version, or a comment on the
// schema) is moved to the table here.
QMap<QString, int> BasesDonnees::lireVersions() {
  QMap<QString, int> versions;
  for (const auto& [base, schema] : schemas_) {
    if (versions.contains(schema)) continue;
    bool table = false, tables = false;
    int ancienne = 0;
    if (moteur_ == Moteur::SQLite) {
      QSqlQuery q = executer(QStringLiteral("SELECT count(*), sum(name = 'versionschema') FROM %1.sqlite_master "
                                            "WHERE type = 'table' AND name NOT LIKE 'sqlite%'").arg(schema));
      if (q.next()) {
        tables = q.value(0).toInt() > 0;
        table = q.value(1).toInt() > 0;
      }
      q.finish();
      if (!table) {
        QSqlQuery v = executer(QStringLiteral("PRAGMA %1.user_version").arg(schema));
        if (v.next()) ancienne = v.value(0).toInt();
      }
    } else {
      QSqlQuery q = executer(QStringLiteral("SELECT (SELECT count(*) FROM pg_tables WHERE schemaname = ?), "
                                            "to_regclass(?) IS NOT NULL, "
                                            "(SELECT obj_description(oid, 'pg_namespace') FROM pg_namespace WHERE nspname = ?)"),
                             {schema, schema + QStringLiteral(".versionschema"), schema});
      if (q.next()) {
        tables = q.value(0).toInt() > 0;
        table = q.value(1).toBool();
        ancienne = q.value(2).toString().section(u' ', -1).toInt();
      }
    }
    int v = 0;
    if (table) {
      QSqlQuery q = executer(QStringLiteral("SELECT max(version) FROM %1.versionschema").arg(schema));
      if (q.next()) v = q.value(0).toInt();
    } else if (tables) {
      // The older form knew one migration only: a base with tables and no
      // readable mark (an administrator changed the comment) is at version 1.
      v = std::max(ancienne, 1);
      executer(QStringLiteral("CREATE TABLE %1.versionschema (version integer NOT NULL PRIMARY KEY, appliquee %2)")
                   .arg(schema, typesMoteur(QStringLiteral("{DATEHEURE}"), moteur_)));
      executer(QStringLiteral("INSERT INTO %1.versionschema (version, appliquee) VALUES (?, CURRENT_TIMESTAMP)").arg(schema),
               {v});
      journaliser(QStringLiteral("Version de schéma de la base %1 (%2) reprise dans sa table : %3").arg(base, schema).arg(v));
    }
    versions.insert(schema, v);
  }
  return versions;
}

void BasesDonnees::migrer(const QString& dossier, const std::optional<QString>& motdepassedemo) {
  if (moteur_ == Moteur::PostgreSQL) {
    // A session lock: each migration then commits on its own, and a
    // workstation that dies while holding it frees it with its session.
    executer(QStringLiteral("SET lock_timeout = %1").arg(kAttenteMigrationMs));
    try {
      executer(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kVerrouMigrations));
    } catch (const ErreurBase& e) {
      if (e.numero() != numeros::ErreurMoteur) throw;
      throw ErreurBase(numeros::BaseOccupee,
                       QStringLiteral("Un autre poste met à jour les bases du serveur %1 depuis plus de %2 minutes ; "
                                      "réessayez plus tard. (%3)")
                           .arg(NomServeur(*serveur_))
                           .arg(kAttenteMigrationMs / 60000)
                           .arg(e.description()));
    }
    try {
      migrerSousVerrou(dossier, motdepassedemo);
    } catch (...) {
      try {
        executer(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kVerrouMigrations));
        executer(QStringLiteral("RESET lock_timeout"));
      } catch (const ErreurBase& e) {
        journaliser(QStringLiteral("Verrou des migrations non rendu : ") + e.description());
      }
      throw;
    }
    executer(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kVerrouMigrations));
    executer(QStringLiteral("RESET lock_timeout"));
    return;
  }
  // SQLite, a settled start: every file already at this program's version
  // is read without a write lock, so that opening the bases commits nothing
  // (an exclusive transaction over every file commits through a
  // super-journal even when it wrote nothing). A migration under way on
  // another workstation holds its files: the reads wait for its commit.
  {
    const auto migrations = scripts(dossier);
    const int derniere = migrations.isEmpty() ? 0 : migrations.lastKey();
    const QMap<QString, int> versions = lireVersions();
    bool aJour = derniere > 0;
    for (int v : versions) aJour = aJour && v == derniere;
    if (aJour) {
      version_ = derniere;
      executer(QStringLiteral("PRAGMA busy_timeout = %1").arg(kAttenteVerrouSQLiteMs));
      return;
    }
  }
  // Else one exclusive transaction over every attached file, the versions
  // read again under it; another workstation's migration may be running, so
  // the wait is a long one here.
  executer(QStringLiteral("BEGIN EXCLUSIVE"));
  marquerTransaction(true);
  try {
    migrerSousVerrou(dossier, motdepassedemo);
    executer(QStringLiteral("COMMIT"));
    marquerTransaction(false);
  } catch (...) {
    try {
      executer(QStringLiteral("ROLLBACK"));
    } catch (const ErreurBase& e) {
      journaliser(QStringLiteral("Annulation de la migration impossible : ") + e.description());
    }
    marquerTransaction(false);
    executer(QStringLiteral("PRAGMA busy_timeout = %1").arg(kAttenteVerrouSQLiteMs));
    throw;
  }
  executer(QStringLiteral("PRAGMA busy_timeout = %1").arg(kAttenteVerrouSQLiteMs));
}

void BasesDonnees::migrerSousVerrou(const QString& dossier, const std::optional<QString>& motdepassedemo) {
  const auto migrations = scripts(dossier);
  const int derniere = migrations.isEmpty() ? 0 : migrations.lastKey();
  if (moteur_ == Moteur::PostgreSQL) {
    const QString sql = QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?");
    bool manque = false;
    for (const QString& s : kSchemasPostgres) {
      QSqlQuery q = executer(sql, {s});
      manque = manque || !q.next();
    }
    QSqlQuery e = executer(QStringLiteral("SELECT 1 FROM pg_extension WHERE extname = 'citext'"));
    manque = manque || !e.next();
    e.finish();
    if (manque) {
      UniteDeTravail unite(*this);
      executer(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext SCHEMA public"));
      for (const QString& s : kSchemasPostgres) executer(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(s));
      unite.valider();
    }
  }
  // Read under the lock: a workstation that waited sees what the other did.
  QMap<QString, int> versions = lireVersions();
  for (auto vi = versions.cbegin(); vi != versions.cend(); ++vi) {
    if (vi.value() > derniere)
      throw ErreurBase(numeros::OuvertureBase,
                       QStringLiteral("La base %1 est de la version %2 du schéma ; ce programme connaît la version %3.")
                           .arg(vi.key())
                           .arg(vi.value())
                           .arg(derniere));
  }
  QSet<QString> neuves;  // bases created now: they receive the reference data
  for (const auto& [base, schema] : schemas_)
    if (versions.value(schema) == 0) neuves.insert(base);
  facturationCreee_ = neuves.contains(QStringLiteral("facturation"));
  auto schemaDe = [&](const QString& base) {
    for (const auto& [b, s] : schemas_)
      if (b == base) return s;
    throw ErreurBase(numeros::OuvertureBase, QStringLiteral("Base inconnue dans un script : ") + base);
  };
  for (auto vi = versions.cbegin(); vi != versions.cend(); ++vi)
    if (vi.value() == 0)
      executer(QStringLiteral("CREATE TABLE IF NOT EXISTS %1.versionschema (version integer NOT NULL PRIMARY KEY, "
                              "appliquee %2)")
                   .arg(vi.key(), typesMoteur(QStringLiteral("{DATEHEURE}"), moteur_)));
  // The national reference, then the demo practice's rows, in the order of
  // their numbers.
  QList<std::pair<int, QString>> reference;
  for (const QString& d : donneesDemo_ ? QStringList{kDossierReference, kDossierReferenceDemo}
                                       : QStringList{kDossierReference}) {
    const auto liste = scripts(d);
    for (auto si = liste.cbegin(); si != liste.cend(); ++si) reference.append({si.key(), si.value()});
  }
  std::stable_sort(reference.begin(), reference.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // While a base made before the comparison had its name is migrated, NOCASE
  // means what it meant for that base's indexes.
  bool nocaseRemplace = false;
  if (moteur_ == Moteur::SQLite)
    for (int existante : versions)
      if (existante > 0 && existante < kVersionComparaisonNommee && derniere >= kVersionComparaisonNommee)
        nocaseRemplace = true;
  if (nocaseRemplace) installerComparaison(connexion(), "NOCASE", comparerSansCasse);
  for (auto it = migrations.cbegin(); it != migrations.cend(); ++it) {
    const int v = it.key();
    bool aFaire = false;
    for (int existante : versions) aFaire = aFaire || existante < v;
    if (!aFaire) continue;
    // On SQLite the whole run is already one transaction.
    std::optional<UniteDeTravail> unite;
    if (moteur_ == Moteur::PostgreSQL) unite.emplace(*this);
    for (const Instruction& i : lireScript(it.value())) {
      const QString schema = schemaDe(i.base);
      if (versions.value(schema) < v) executer(qualifier(typesMoteur(i.sql, moteur_), schema, moteur_));
    }
    if (moteur_ == Moteur::SQLite && v == kVersionComparaisonSansCasse) {
      bool ancienne = false;
      for (int existante : versions) ancienne = ancienne || (existante > 0 && existante < v);
      // Indexes built under SQLite's own NOCASE are ordered by it; rebuilt
      // under the comparison that replaces it, lookups find every row.
      if (ancienne) executer(QStringLiteral("REINDEX NOCASE"));
    }
    if (moteur_ == Moteur::SQLite && v == kVersionComparaisonNommee) {
      // Tables and indexes that say NOCASE name the program's comparison
      // instead (the stored definitions are rewritten: SQLite cannot alter a
      // column), then their indexes are rebuilt under it.
      static const QRegularExpression nocase(QStringLiteral(R"(\bCOLLATE(\s+)(["'`]?)NOCASE\2(?!\w))"),
                                             QRegularExpression::CaseInsensitiveOption);
      QList<std::pair<QString, QString>> tables;
      bool ecrit = false;
      for (auto vi = versions.cbegin(); vi != versions.cend(); ++vi) {
        if (vi.value() >= v) continue;
        QList<std::array<QString, 4>> objets;
        QSqlQuery q = executer(QStringLiteral("SELECT type, name, tbl_name, sql FROM %1.sqlite_master WHERE sql LIKE "
                                              "'%nocase%'").arg(vi.key()));
        while (q.next())
          objets.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
        q.finish();
        if (objets.isEmpty()) continue;
        if (!ecrit) executer(QStringLiteral("PRAGMA writable_schema = ON"));
        ecrit = true;
        for (const auto& [type, nom, table, sql] : objets) {
          QString neuf = sql;
          neuf.replace(nocase, QStringLiteral("COLLATE\\1") + QLatin1String(kComparaisonTextes));
          if (neuf == sql) continue;
          executer(QStringLiteral("UPDATE %1.sqlite_master SET sql = ? WHERE type = ? AND name = ?").arg(vi.key()),
                   {neuf, type, nom});
          if (!tables.contains({vi.key(), table})) tables.append({vi.key(), table});
        }
        // Other connections read the definitions again.
        QSqlQuery c = executer(QStringLiteral("PRAGMA %1.schema_version").arg(vi.key()));
        const int cookie = c.next() ? c.value(0).toInt() : 0;
        c.finish();
        executer(QStringLiteral("PRAGMA %1.schema_version = %2").arg(vi.key()).arg(cookie + 1));
      }
      if (ecrit) executer(QStringLiteral("PRAGMA writable_schema = RESET"));
      for (const auto& [schema, table] : tables)
        executer(QStringLiteral("REINDEX %1.\"%2\"").arg(schema, QString(table).replace(u'"', QStringLiteral("\"\""))));
    }
    if (v == derniere && !neuves.isEmpty()) {
      for (const auto& [numero, chemin] : reference) {
        if (numero >= kPremiereNomenclature && !nomenclature_) continue;
        for (const Instruction& i : lireScript(chemin))
          if (neuves.contains(i.base)) executer(qualifier(i.sql, schemaDe(i.base), moteur_));
      }
      if (motdepassedemo && neuves.contains(QStringLiteral("facturation"))) CreerPraticienDemo(*this, *motdepassedemo);
    }
    for (auto vi = versions.cbegin(); vi != versions.cend(); ++vi) {
      if (vi.value() >= v) continue;
      executer(QStringLiteral("INSERT INTO %1.versionschema (version, appliquee) VALUES (?, CURRENT_TIMESTAMP)").arg(vi.key()),
               {v});
      // The older mark too, never read again here: a workstation still on an
      // earlier Velorand then knows the version and refuses a newer base.
      if (moteur_ == Moteur::SQLite)
        executer(QStringLiteral("PRAGMA %1.user_version = %2").arg(vi.key()).arg(v));
      else
        executer(QStringLiteral("COMMENT ON SCHEMA %1 IS 'velorand schema %2'").arg(vi.key()).arg(v));
    }
    if (unite) unite->valider();
    for (auto vi = versions.begin(); vi != versions.end(); ++vi) vi.value() = std::max(vi.value(), v);
  }
  if (nocaseRemplace) installerComparaison(connexion(), "NOCASE", comparerNocase);
  version_ = derniere;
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

QSqlQuery BasesDonnees::executer(const QString& sql, const QVariantList& valeurs) {
  rouvrirSiPerdue();
  refuserSiRompue();
  const Classement c = classement(sql);
  if (Memoire* memoire = memoireDe(this); memoire && !memoire->enLecture) {
    if (!c.memorisable) {
      oublierApres(*memoire, sql, c);
    } else {
      CleLecture cle(sql, c.empreinte, valeurs);
      auto it = memoire->lectures.find(cle);
      if (it == memoire->lectures.end()) {
        auto lecture = std::make_shared<LectureGardee>();
        memoire->enLecture = true;
        try {
          QSqlQuery q = executer(sql, valeurs);
          lecture->colonnes = q.record();
          lecture->taille = q.size();
          lecture->lignesTouchees = q.numRowsAffected();
          const int n = lecture->colonnes.count();
          while (q.next()) {
            QVariantList ligne;
            ligne.reserve(n);
            for (int i = 0; i < n; ++i) ligne << q.value(i);
            lecture->lignes.push_back(std::move(ligne));
          }
        } catch (...) {
          memoire->enLecture = false;
          throw;
        }
        memoire->enLecture = false;
        it = memoire->lectures.emplace(std::move(cle), std::move(lecture)).first;
      }
      it->second->servie = true;
      return QSqlQuery(new ResultatMemorise(cache_ ? cache_->base.driver() : connexion().driver(), sql, it->second));
    }
  }
  if (transaction_ && debutEnAttente_ && differees_.empty() && c.sequence) {
    // A sequence's number is given outside any transaction: it goes without
    // the unit's BEGIN (run as outside a unit, again on a connection found
    // lost), which waits for the unit's next statement.
    return executerHorsUnite(sql, valeurs);
  }
  if (transaction_ && (debutEnAttente_ || !differees_.empty())) envoyerEnAttente();
  ++instructionsExecutees_;
  const GenreInstruction genre = c.genre;
  if (genre == GenreInstruction::Schema) cache_.reset();
  // On PostgreSQL a statement without values is one round trip as it is. On
  // SQLite the start and the commit of a unit, run at every unit, are kept
  // prepared as well.
  const bool garder = (genre == GenreInstruction::Donnees && (moteur_ == Moteur::SQLite || !valeurs.isEmpty())) ||
                      (c.neutre && moteur_ == Moteur::SQLite);
  for (int essai = 0;; ++essai) {
    if (garder) {
      if (!cache_) cache_ = std::make_shared<CacheInstructions>(connexion());
      const bool natif = registreSQLite_ != nullptr;
      std::unique_ptr<QSqlQuery> q = cache_->prendre({sql, c.empreinte}, natif ? -1 : valeurs.size());
      bool ok = true;
      // On PostgreSQL a write returning no row runs on libpq's own interface.
      if (!q && moteur_ == Moteur::PostgreSQL && !commencePar(sql, QLatin1StringView("select")))
        q = requetePostgres(cache_->base, sql);
      if (!q) {
        q = natif ? requeteSQLite(cache_->base, registreSQLite_) : std::make_unique<QSqlQuery>(cache_->base);
        q->setForwardOnly(true);
        ok = q->prepare(sql);
      }
      if (ok) ok = lancerRequete(*q, valeurs);
      if (ok) {
        derniereReponse_.start();
        return QSqlQuery(new ResultatPrete(cache_, sql, c.empreinte, std::move(q)));
      }
      // Prepared again at the next call: the failure may have come with the connection.
      for (std::unique_ptr<QSqlQuery>& libre : cache_->retirer({sql, c.empreinte})) libererALaFin(std::move(libre));
      try {
        traiterEchec(*q, sql, essai);
      } catch (...) {
        libererALaFin(std::move(q));
        throw;
      }
      continue;
    }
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
    if (ok) {
      derniereReponse_.start();
      return q;
    }
    traiterEchec(q, sql, essai);
  }
}

QSqlQuery& BasesDonnees::executerPreparee(const QString& sql, const QVariantList& valeurs) {
  if (!transaction_)
    throw ErreurBase(numeros::ErreurMoteur, QStringLiteral("Instruction préparée hors transaction : ") + sql.left(200));
  rouvrirSiPerdue();
  refuserSiRompue();
  if (Memoire* memoire = memoireDe(this)) oublierApres(*memoire, sql);
  if (debutEnAttente_ || !differees_.empty()) envoyerEnAttente();
  ++instructionsExecutees_;
  return lancerPreparee(preparee(sql), sql, valeurs);
}

QSqlQuery& BasesDonnees::preparee(const QString& sql) {
  auto it = preparees_.find(sql);
  if (it == preparees_.end()) {
    std::unique_ptr<QSqlQuery> q;
    if (moteur_ == Moteur::PostgreSQL && !commencePar(sql, QLatin1StringView("select")))
      q = requetePostgres(connexion(), sql);
    if (q) {
      it = preparees_.emplace(sql, std::move(q)).first;
      return *it->second;
    }
    q = registreSQLite_ ? requeteSQLite(connexion(), registreSQLite_) : std::make_unique<QSqlQuery>(connexion());
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
      traiterEchec(*q, sql, 1);
      throw ErreurBase(numeros::ErreurMoteur, texteErreurMoteur(QString(), sql, sql.left(200)));
    }
    it = preparees_.emplace(sql, std::move(q)).first;
  }
  return *it->second;
}

bool BasesDonnees::lancerRequete(QSqlQuery& q, const QVariantList& valeurs) {
  if (ResultatSQLite* natif = resultatSQLite(q)) return natif->lancer(valeurs);
  if (ResultatPostgres* pq = resultatPostgres(q)) return pq->lancer(valeurs);
  for (qsizetype i = 0; i < valeurs.size(); ++i) q.bindValue(static_cast<int>(i), valeurs[i]);
  return q.exec();
}

QSqlQuery& BasesDonnees::lancerPreparee(QSqlQuery& q, const QString& sql, const QVariantList& valeurs) {
  if (lancerRequete(q, valeurs)) {
    derniereReponse_.start();
    return q;
  }
  // Prepared again at the next call: the failure may have come with the connection.
  const auto it = preparees_.find(sql);
  std::unique_ptr<QSqlQuery> echouee = std::move(it->second);
  preparees_.erase(it);
  try {
    traiterEchec(*echouee, sql, 1);
  } catch (...) {
    libererALaFin(std::move(echouee));
    throw;
  }
  throw ErreurBase(numeros::ErreurMoteur, texteErreurMoteur(QString(), sql, sql.left(200)));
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

void BasesDonnees::ecrire(const QString& sql, const QVariantList& valeurs) {
  if (!transaction_) {
    executer(sql, valeurs);
    return;
  }
  const Classement c = moteur_ == Moteur::PostgreSQL ? classement(sql) : Classement();
  const QString& table = c.table;
  if (table.isEmpty()) {
    executerPreparee(sql, valeurs);
    return;
  }
  rouvrirSiPerdue();
  refuserSiRompue();
  if (Memoire* memoire = memoireDe(this)) oublierApres(*memoire, sql);
  if (c.valeursSeules) {
    if (marques(sql) != valeurs.size())
      throw ErreurBase(numeros::ErreurMoteur,
                       QStringLiteral("%1 valeurs pour l'instruction : ").arg(valeurs.size()) + sql.left(200));
    differees_.push_back({table.toLower(), QString(), sql, valeurs, c.empreinte});
    return;
  }
  differees_.push_back({table.toLower(), avecValeurs(*connexion().driver(), sql, valeurs), QString(), {}});
}

// The waiting writes as statements, in their order: one WITH statement
// for writes that neither write a table twice nor name a table that
// another of them writes (its parts see the rows as they were before it,
// in no set order); a new statement where one would.
// Where every write of a statement binds its values (the same text from
// one unit to the next), it goes prepared: the server parses and plans the
// text once on the connection, not at each unit, and the unit waits that
// much less for its answer.
std::vector<BasesDonnees::InstructionDifferee> BasesDonnees::instructionsDifferees() {
  std::vector<InstructionDifferee> instructions;
  std::vector<const EcritureDifferee*> groupe;
  auto fermer = [&] {
    if (groupe.empty()) return;
    InstructionDifferee instruction;
    instruction.preparee =
        std::all_of(groupe.begin(), groupe.end(), [](const EcritureDifferee* e) { return e->texte.isEmpty(); });
    auto texteDe = [&](const EcritureDifferee& e) {
      if (instruction.preparee) {
        instruction.valeurs += e.valeurs;
        return e.marques;
      }
      return e.texte.isEmpty() ? avecValeurs(*connexion().driver(), e.marques, e.valeurs) : e.texte;
    };
    if (instruction.preparee) {
      qsizetype n = 0;
      for (const EcritureDifferee* e : groupe) n += e->valeurs.size();
      instruction.valeurs.reserve(n);
    }
    QString& texte = instruction.texte;
    if (groupe.size() > 1) {
      texte = QStringLiteral("WITH ");
      for (std::size_t i = 0; i + 1 < groupe.size(); ++i) {
        if (i > 0) texte += QStringLiteral(", ");
        texte += u'e' + QString::number(i) + QStringLiteral(" AS (") + texteDe(*groupe[i]) + u')';
      }
      texte += u' ';
    }
    texte += texteDe(*groupe.back());
    instructions.push_back(std::move(instruction));
    groupe.clear();
  };
  // A text with marks is the same from one unit to the next: its answers
  // are kept (a text with its values written in is searched each time).
  std::vector<std::size_t> empreintes;
  empreintes.reserve(differees_.size() * 2);
  for (const EcritureDifferee& e : differees_) {
    empreintes.push_back(e.texte.isEmpty() ? e.empreinte : 0);
    empreintes.push_back(qHash(e.table));
  }
  auto nommeParmi = [&](std::size_t ecrit, std::size_t table) {
    const EcritureDifferee &e = differees_[ecrit], &t = differees_[table];
    return e.texte.isEmpty() ? nommeRetenu(e.marques, empreintes[2 * ecrit], t.table, empreintes[2 * table + 1])
                             : nomme(e.texte, t.table);
  };
  std::vector<std::size_t> membres;  // of groupe, by their place in differees_
  for (std::size_t i = 0; i < differees_.size(); ++i) {
    const EcritureDifferee& e = differees_[i];
    bool separee = false;
    for (const std::size_t autre : membres)
      separee = separee || differees_[autre].table == e.table || nommeParmi(autre, i) || nommeParmi(i, autre);
    if (separee) {
      fermer();
      membres.clear();
    }
    groupe.push_back(&e);
    membres.push_back(i);
  }
  fermer();
  return instructions;
}

void BasesDonnees::envoyerTexte(const QString& sql) {
  ++instructionsExecutees_;
  QSqlQuery q(connexion());
  q.setForwardOnly(true);
  if (q.exec(sql)) {
    derniereReponse_.start();
    return;
  }
  traiterEchec(q, sql, 1);
  throw ErreurBase(numeros::ErreurMoteur, texteErreurMoteur(QString(), sql, sql.left(200)));
}

void BasesDonnees::envoyerInstruction(const InstructionDifferee& instruction) {
  if (!instruction.preparee) {
    envoyerTexte(instruction.texte);
    return;
  }
  ++instructionsExecutees_;
  lancerPreparee(preparee(instruction.texte), instruction.texte, instruction.valeurs).finish();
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

void BasesDonnees::envoyerEnAttente() {
  if (debutEnAttente_) {
    // Nothing of the unit was done: a connection found lost at BEGIN is
    // opened again and BEGIN sent once more, as outside a unit.
    executerHorsUnite(QStringLiteral("BEGIN"));
    debutEnAttente_ = false;
  }
  if (differees_.empty()) return;
  const std::vector<InstructionDifferee> instructions = instructionsDifferees();
  differees_.clear();
  for (const InstructionDifferee& instruction : instructions) envoyerInstruction(instruction);
}

bool BasesDonnees::envoyerPourValider() {
  if (moteur_ != Moteur::PostgreSQL) return false;
  // Nothing of the unit reached the server yet. Its writes go as one
  // statement without BEGIN only on a connection that answered a moment
  // ago: on one idle longer, BEGIN goes first, so that a connection lost
  // meanwhile is found before anything is written and opened again.
  if (debutEnAttente_ && differees_.empty()) {
    debutEnAttente_ = false;
    return true;
  }
  if (debutEnAttente_ && derniereReponse_.isValid() && derniereReponse_.elapsed() < 1000 && !aRouvrir_) {
    const std::vector<InstructionDifferee> instructions = instructionsDifferees();
    if (instructions.size() == 1) {
      differees_.clear();
      debutEnAttente_ = false;
      try {
        envoyerInstruction(instructions.front());
      } catch (const ConnexionPerdue& e) {
        // The statement was the unit's commit.
        throw ConnexionPerdue(QStringLiteral("La connexion au serveur de bases %1 a été perdue pendant la validation : "
                                             "l'écriture a pu être faite ou non ; vérifiez avant de recommencer. (%2)")
                                  .arg(NomServeur(*serveur_), e.description()),
                              true);
      }
      return true;
    }
  }
  envoyerEnAttente();
  return false;
}

void BasesDonnees::terminerPreparees() {
  // A bound on the statements kept (writes whose text varies start afresh)
  // is kept by marquerTransaction(false), after the COMMIT or ROLLBACK.
  for (auto& [sql, q] : preparees_) q->finish();
}

void BasesDonnees::libererALaFin(std::unique_ptr<QSqlQuery> q) {
  // A lost connection freed them already.
  if (transaction_ && moteur_ == Moteur::PostgreSQL && !aRouvrir_) aLiberer_.push_back(std::move(q));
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
      throw ErreurBase(numeros::BaseOccupee,
                       QStringLiteral("Base occupée par un autre poste : %1. Réessayez dans un instant. (%2)")
                           .arg(basesOccupees(), texte));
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
  } else if (connexionPerdue(q)) {
    q.finish();
    journaliser(QStringLiteral("Connexion perdue avec le serveur de bases %1 : %2").arg(NomServeur(*serveur_), texte));
    aRouvrir_ = true;
    if (transaction_) {
      if (sql.trimmed().compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0)
        throw ConnexionPerdue(QStringLiteral("La connexion au serveur de bases %1 a été perdue pendant la validation : "
                                             "l'écriture a pu être faite ou non ; vérifiez avant de recommencer. (%2)")
                                  .arg(NomServeur(*serveur_), texte),
                              true);
      throw ConnexionPerdue(QStringLiteral("La connexion au serveur de bases %1 a été perdue ; l'opération en cours "
                                           "est annulée. (%2)")
                                .arg(NomServeur(*serveur_), texte),
                            false);
    }
    connecterPostgres();  // raises when the server stays unreachable
    journaliser(QStringLiteral("Connexion rétablie avec le serveur de bases ") + NomServeur(*serveur_));
    if (essai == 0 && rejouable(sql)) return true;
    throw ConnexionPerdue(QStringLiteral("La connexion au serveur de bases %1 a été perdue pendant une écriture ; "
                                         "elle est rétablie, mais l'écriture a pu être faite ou non : vérifiez "
                                         "avant de recommencer. (%2)")
                              .arg(NomServeur(*serveur_), texte),
                          true);
  }
  throw ErreurBase(numeros::ErreurMoteur, texteErreurMoteur(code, sql, texte), !uniteRompue_ && refusDeDonnees(moteur_, code));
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

// The engine's error in French, naming the base; the engine's own text follows for the log.
QString BasesDonnees::texteErreurMoteur(const QString& code, const QString& sql, const QString& texte) const {
  const QString base = baseDeLInstruction(sql);
  QString cause = QStringLiteral("La base %1 a refusé l'opération");
  if (moteur_ == Moteur::SQLite) {
    switch (code.toInt() % 256) {
      case SQLITE_CORRUPT:
      case SQLITE_NOTADB: cause = QStringLiteral("La base %1 est endommagée : restaurez-la depuis une sauvegarde"); break;
      case SQLITE_READONLY: cause = QStringLiteral("La base %1 est en lecture seule (droits d'accès du fichier ou du dossier)"); break;
      case SQLITE_FULL: cause = QStringLiteral("Le disque de la base %1 est plein"); break;
      case SQLITE_IOERR: cause = QStringLiteral("Erreur de lecture ou d'écriture du disque sur la base %1"); break;
      case SQLITE_CANTOPEN: cause = QStringLiteral("La base %1 ne peut pas être ouverte"); break;
      case SQLITE_PERM: cause = QStringLiteral("Accès refusé à la base %1"); break;
      case SQLITE_CONSTRAINT: cause = QStringLiteral("La base %1 refuse une donnée en double ou incomplète"); break;
      default: break;
    }
  }
  return cause.arg(base) + QStringLiteral(". (") + texte + u')';
}

void BasesDonnees::enTransaction(const std::function<void()>& travail, const QStringList& basesEcrites) {
  bool reconnectee = false;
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
// rows written by the thousand (returns, acts). Years outside 1..9999 go
// through toString, as before.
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
  // On the server BEGIN goes with the unit's first statement sent (a unit
  // of waiting writes alone sends none); a connection found lost before
  // then is opened again: nothing was done yet.
  if (moteur_ != Moteur::SQLite) {
    rouvrirSiPerdue();  // a unit starts on a live connection, as far as is known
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
    bases_.abandonnerDifferees();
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
    if (!bases_.envoyerPourValider()) bases_.executer(QStringLiteral("COMMIT"));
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

LecturesMemorisees::LecturesMemorisees(BasesDonnees& bases, const QString& operation) : bases_(bases) {
  Memoire& memoire = memoires[&bases_];
  if (++memoire.profondeur > 1 || operation.isEmpty()) return;
  memoire.operation = operation;
  if (auto it = habitudes.find({&bases_, operation}); it != habitudes.end()) lireAvance(bases_, memoire, it->second);
}

LecturesMemorisees::~LecturesMemorisees() {
  auto it = memoires.find(&bases_);
  if (it == memoires.end() || --it->second.profondeur > 0) return;
  // The texts of the reads made are kept for the next run, never their rows.
  if (bases_.moteur() == Moteur::PostgreSQL) noterHabitudes(&bases_, it->second);
  memoires.erase(it);
}

}  // namespace velorand::data
