#include "data/bases.h"

#include "common/texte_ansi.h"
#include "data/praticiens.h"

#include "common/profil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace velorand::data {

namespace {

const QStringList kBasesAttachees = {QStringLiteral("patient"), QStringLiteral("brouillon"),
                                     QStringLiteral("ccam"), QStringLiteral("detail")};
const QStringList kSchemasPostgres = {QStringLiteral("facturation"), QStringLiteral("patient"),
                                      QStringLiteral("brouillon"), QStringLiteral("ccam"), QStringLiteral("detail")};
std::atomic<int> compteurConnexions{0};
// The schema version from which SQLite compares texts with comparerSansCasse.
constexpr int kVersionComparaisonSansCasse = 2;

QString lireCle(const QString& ini, const char* section, const char* cle, const QString& defaut) {
  // The program read these keys through a 250-character buffer.
  const QString valeur = LireTexte(ini, section, cle, {}, 250);
  return valeur.isEmpty() ? defaut : valeur;
}

// Text columns compare without regard to case. SQLite's own NOCASE folds
// ASCII letters only, where PostgreSQL's citext folds every letter ("É" and
// "é"): this replaces it on each SQLite connection so that both engines find
// the same rows. ASCII-only texts compare exactly as before, so indexes of
// such texts keep their order.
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

void installerComparaisonSansCasse(QSqlDatabase& db) {
  const QVariant h = db.driver()->handle();
  sqlite3* connexion = h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(h.data())
                                                                            : nullptr;
  if (!connexion || sqlite3_create_collation(connexion, "NOCASE", SQLITE_UTF8, nullptr, comparerSansCasse) != SQLITE_OK)
    throw ErreurBase(numeros::OuvertureBase, QStringLiteral("Comparaison sans casse impossible sur la base ") +
                                                 db.databaseName());
}


// Two spellings of one file give one key.
QString cleFichier(const QString& chemin) {
  QFileInfo fi(chemin);
  return fi.exists() ? fi.canonicalFilePath() : QDir::cleanPath(fi.absoluteFilePath());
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
      {"{TEXTE}", {"TEXT COLLATE NOCASE", "citext"}},
      {"{MEMO}", {"TEXT", "text"}},
      {"{DATEHEURE}", {"TEXT", "timestamp(0) without time zone"}},
      {"{DATE}", {"TEXT", "date"}},
      {"{DOUBLE}", {"REAL", "double precision"}},
      {"{SIMPLE}", {"REAL", "real"}},
  };
  for (const auto& [jeton, t] : types)
    sql.replace(QLatin1String(jeton), QLatin1String(moteur == Moteur::SQLite ? t.first : t.second));
  return sql;
}

// Puts a statement of the schema scripts into the schema of its base: SQLite
// qualifies the index name, PostgreSQL the table of an index.
QString qualifier(const QString& sql, const QString& schema, Moteur moteur) {
  static const QRegularExpression index(QStringLiteral(R"(^CREATE\s+(UNIQUE\s+)?INDEX\s+(\w+)\s+ON\s+(\w+))"),
                                        QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression table(
      QStringLiteral(R"(^(CREATE\s+TABLE|INSERT\s+INTO|ALTER\s+TABLE|DELETE\s+FROM|UPDATE)\s+(\w+))"),
      QRegularExpression::CaseInsensitiveOption);
  QString resultat = sql;
  auto m = index.match(sql);
  if (m.hasMatch()) {
    const QString tete = moteur == Moteur::SQLite
                             ? QStringLiteral("CREATE %1INDEX %2.%3 ON %4").arg(m.captured(1), schema, m.captured(2), m.captured(3))
                             : QStringLiteral("CREATE %1INDEX %2 ON %3.%4").arg(m.captured(1), m.captured(2), schema, m.captured(3));
    return resultat.replace(0, m.capturedLength(0), tete);
  }
  m = table.match(sql);
  if (m.hasMatch())
    return resultat.replace(0, m.capturedLength(0), QStringLiteral("%1 %2.%3").arg(m.captured(1), schema, m.captured(2)));
  throw ErreurBase(numeros::OuvertureBase, QStringLiteral("Instruction de schéma non reconnue : ") + sql.left(60));
}

}  // namespace

ParametresBases LireParametresBases(const QString& ini, const EspaceTravail& espace) {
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
  const QString serveur = LireTexte(ini, "postgresql", "serveur").trimmed();
  if (!serveur.isEmpty()) {
    ServeurPostgres s;
    s.hote = serveur;
    s.port = static_cast<int>(LireEntier(ini, "postgresql", "port", 5432));
    s.base = lireCle(ini, "postgresql", "base", QStringLiteral("velorand"));
    s.utilisateur = lireCle(ini, "postgresql", "utilisateur", QStringLiteral("velorand"));
    p.serveur = s;
  }
  if (LireEntier(ini, "demo", "praticien", 0) == 1) {
    const QString motdepasse = LireTexte(ini, "demo", "motdepasse", {}, 4096);
    p.motdepassedemo = motdepasse.isEmpty() ? QStringLiteral("demo") : motdepasse;
  }
  return p;
}

bool EstBaseDeReference(const CheminsBases& chemins) {
  const QLatin1String nom("RADID32IV.MDB");
  return chemins.facturation.toUpper().contains(nom) || chemins.envoi.toUpper().contains(nom);
}

int BasesDonnees::versionCourante() {
  const auto liste = scripts(QStringLiteral(":/velorand/schema/migrations"));
  return liste.isEmpty() ? 0 : liste.lastKey();
}

std::unique_ptr<BasesDonnees> BasesDonnees::ouvrir(const ParametresBases& parametres,
                                                   std::function<void(const QString&)> journal) {
  std::unique_ptr<BasesDonnees> bases(new BasesDonnees());
  bases->journal_ = std::move(journal);
  bases->nomConnexion_ = QStringLiteral("velorand-%1").arg(++compteurConnexions);
  if (parametres.serveur)
    bases->ouvrirPostgres(*parametres.serveur);
  else
    bases->ouvrirSQLite(parametres);
  bases->migrer(parametres.motdepassedemo);
  return bases;
}

BasesDonnees::~BasesDonnees() {
  {
    QSqlDatabase db = QSqlDatabase::database(nomConnexion_, false);
    if (db.isOpen()) db.close();
  }
  QSqlDatabase::removeDatabase(nomConnexion_);
}

QSqlDatabase BasesDonnees::connexion() const { return QSqlDatabase::database(nomConnexion_, false); }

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
  QDir().mkpath(QFileInfo(factu).absolutePath());
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomConnexion_);
  db.setDatabaseName(factu);
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
  if (!db.open())
    throw ErreurBase(numeros::OuvertureBase,
                     QStringLiteral("Impossible d'ouvrir la base %1 : %2").arg(factu, db.lastError().text()));
  installerComparaisonSansCasse(db);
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
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nomConnexion_);
  db.setHostName(serveur.hote);
  db.setPort(serveur.port);
  db.setDatabaseName(serveur.base);
  db.setUserName(serveur.utilisateur);
  db.setConnectOptions(QStringLiteral("connect_timeout=10"));
  if (!db.open())
    throw ErreurBase(numeros::OuvertureBase, QStringLiteral("Impossible de joindre la base %1 sur %2:%3 : %4")
                                                 .arg(serveur.base, serveur.hote)
                                                 .arg(serveur.port)
                                                 .arg(db.lastError().text()));
  for (const QString& s : kSchemasPostgres) schemas_.append({s, s});
  executer(QStringLiteral("SET search_path TO facturation, patient, brouillon, ccam, detail, public"));
}

void BasesDonnees::migrer(const std::optional<QString>& motdepassedemo) {
  const auto migrations = scripts(QStringLiteral(":/velorand/schema/migrations"));
  const int derniere = migrations.isEmpty() ? 0 : migrations.lastKey();
  // Version of each file (SQLite) or schema (PostgreSQL).
  QMap<QString, int> versions;
  for (const auto& [base, schema] : schemas_) {
    if (versions.contains(schema)) continue;
    int v = 0;
    if (moteur_ == Moteur::SQLite) {
      QSqlQuery q = executer(QStringLiteral("PRAGMA %1.user_version").arg(schema));
      if (q.next()) v = q.value(0).toInt();
    } else {
      QSqlQuery q = executer(QStringLiteral("SELECT obj_description(oid, 'pg_namespace') FROM pg_namespace WHERE nspname = ?"),
                             {schema});
      if (q.next()) v = q.value(0).toString().section(u' ', -1).toInt();
    }
    if (v > derniere)
      throw ErreurBase(numeros::OuvertureBase,
                       QStringLiteral("La base %1 est de la version %2 du schéma ; ce programme connaît la version %3.")
                           .arg(base)
                           .arg(v)
                           .arg(derniere));
    versions.insert(schema, v);
  }
  QSet<QString> neuves;  // bases created now: they receive the reference data
  for (const auto& [base, schema] : schemas_)
    if (versions.value(schema) == 0) neuves.insert(base);
  const auto reference = scripts(QStringLiteral(":/velorand/reference"));
  for (auto it = migrations.cbegin(); it != migrations.cend(); ++it) {
    const int v = it.key();
    bool aFaire = false;
    for (int existante : versions) aFaire = aFaire || existante < v;
    if (!aFaire) continue;
    UniteDeTravail unite(*this);
    if (moteur_ == Moteur::PostgreSQL && v == migrations.firstKey()) {
      executer(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext SCHEMA public"));
      for (const QString& s : kSchemasPostgres) executer(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(s));
    }
    auto schemaDe = [&](const QString& base) {
      for (const auto& [b, s] : schemas_)
        if (b == base) return s;
      throw ErreurBase(numeros::OuvertureBase, QStringLiteral("Base inconnue dans un script : ") + base);
    };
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
    if (v == derniere && !neuves.isEmpty()) {
      for (const QString& script : reference)
        for (const Instruction& i : lireScript(script))
          if (neuves.contains(i.base)) executer(qualifier(i.sql, schemaDe(i.base), moteur_));
      if (motdepassedemo && neuves.contains(QStringLiteral("facturation"))) CreerPraticienDemo(*this, *motdepassedemo);
    }
    for (auto vi = versions.begin(); vi != versions.end(); ++vi) {
      if (vi.value() >= v) continue;
      if (moteur_ == Moteur::SQLite)
        executer(QStringLiteral("PRAGMA %1.user_version = %2").arg(vi.key()).arg(v));
      else
        executer(QStringLiteral("COMMENT ON SCHEMA %1 IS 'velorand schema %2'").arg(vi.key()).arg(v));
    }
    unite.valider();
    for (auto vi = versions.begin(); vi != versions.end(); ++vi) vi.value() = std::max(vi.value(), v);
  }
  version_ = derniere;
}

QSqlQuery BasesDonnees::executer(const QString& sql, const QVariantList& valeurs) {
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
  if (!ok)
    throw ErreurBase(numeros::ErreurMoteur, q.lastError().text() + QStringLiteral(" [") + sql.left(200) + u']');
  return q;
}

QVariant BasesDonnees::valeurDate(const QDate& date) const {
  if (!date.isValid()) return QVariant();
  if (moteur_ == Moteur::SQLite) return date.toString(QStringLiteral("yyyy-MM-dd"));
  return date;
}

QVariant BasesDonnees::valeurDateHeure(const QDateTime& moment) const {
  if (!moment.isValid()) return QVariant();
  if (moteur_ == Moteur::SQLite) return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return moment;
}

QDate BasesDonnees::lireDate(const QVariant& valeur) {
  if (valeur.isNull()) return {};
  if (valeur.metaType().id() == QMetaType::QDate) return valeur.toDate();
  if (valeur.metaType().id() == QMetaType::QDateTime) return valeur.toDateTime().date();
  return QDate::fromString(valeur.toString().left(10), QStringLiteral("yyyy-MM-dd"));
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

UniteDeTravail::UniteDeTravail(BasesDonnees& bases) : bases_(bases) {
  if (bases_.transactionOuverte())
    throw ErreurBase(numeros::ErreurMoteur, QStringLiteral("Une transaction est déjà ouverte sur les bases."));
  bases_.executer(bases_.moteur() == Moteur::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
  bases_.marquerTransaction(true);
  ouverte_ = true;
}

UniteDeTravail::~UniteDeTravail() {
  if (!ouverte_) return;
  try {
    bases_.executer(QStringLiteral("ROLLBACK"));
  } catch (const ErreurBase& e) {
    bases_.journaliser(QStringLiteral("Annulation de transaction impossible : ") + e.description());
  }
  bases_.marquerTransaction(false);
}

void UniteDeTravail::valider() {
  if (!ouverte_) throw ErreurBase(numeros::ErreurMoteur, QStringLiteral("Aucune transaction ouverte."));
  bases_.executer(QStringLiteral("COMMIT"));
  ouverte_ = false;
  bases_.marquerTransaction(false);
}

}  // namespace velorand::data
