// The SQLite statements the data layer keeps run on SQLite's own interface:
// each kind of value is stored and read back exactly as Qt's driver stores
// and reads it (compared with a connection of the driver to the same file),
// their writes go with their unit, each failure gives the driver's code and
// text, and a query still held when the bases close leaves no lock behind.
#include "bases_test.h"
#include "data/erreurs_moteur.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlField>
#include <QSqlRecord>

using namespace velorand::data;
using namespace velorand::data::test;

namespace {

// A connection of Qt's driver to the billing file, beside the bases'.
class ConnexionPilote {
 public:
  explicit ConnexionPilote(const QString& fichier) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nom_);
    db.setDatabaseName(fichier);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open()) throw std::runtime_error("connexion du pilote impossible");
    InstallerComparaisonTextes(db);
  }
  ~ConnexionPilote() {
    {
      QSqlDatabase db = QSqlDatabase::database(nom_, false);
      db.close();
    }
    QSqlDatabase::removeDatabase(nom_);
  }
  QSqlDatabase db() const { return QSqlDatabase::database(nom_, false); }
  // Runs sql with valeurs bound by the driver; its error when it fails.
  std::optional<QSqlError> lancer(const QString& sql, const QVariantList& valeurs) const {
    QSqlQuery q(db());
    if (!q.prepare(sql)) return q.lastError();
    for (const QVariant& v : valeurs) q.addBindValue(v);
    if (!q.exec()) return q.lastError();
    return std::nullopt;
  }

 private:
  QString nom_ = QStringLiteral("pilote-execution");
};

QString decrire(const QVariant& v) {
  return QString::fromLatin1(v.metaType().name() ? v.metaType().name() : "?") + u'|' +
         (v.isNull() ? QStringLiteral("<nul>") : v.toString());
}

// The values a caller may bind, each with its name.
const std::vector<std::pair<const char*, QVariant>>& valeursEssai() {
  static const std::vector<std::pair<const char*, QVariant>> v = {
      {"texte", QStringLiteral("é€ l'été \U0001F600")},
      {"texte vide", QStringLiteral("")},
      {"texte à demi-caractère seul", QString(QChar(0xD800)) + QStringLiteral("a") + QChar(0xDC00)},
      {"texte ASCII", QStringLiteral("ABC 12")},
      {"texte nul", QVariant(QString())},
      {"nul typé", QVariant(QMetaType(QMetaType::QString))},
      {"nul", QVariant()},
      {"entier", 42},
      {"entier négatif", -7},
      {"booléen", true},
      {"réel", 2.5},
      {"réel 0,1", 0.1},
      {"grand entier", qint64(1000000000000000)},
      {"non signé", 4000000000u},
      {"très grand non signé", qulonglong(5)},
      {"octets", QByteArray("\0\x01" "ab", 4)},
      {"octets vides", QByteArray("")},
      {"octets nuls", QVariant(QByteArray())},
      {"date", QDate(2026, 12, 16)},
      {"date nulle", QVariant(QDate())},
      {"date et heure", QDateTime(QDate(2026, 12, 16), QTime(10, 11, 12, 13))},
      {"date et heure nulle", QVariant(QDateTime())},
      {"heure", QTime(10, 11, 12)},
      {"heure nulle", QVariant(QTime())},
      {"flottant", 1.5f},
  };
  return v;
}

TEST(ExecutionSQLite, ChaqueValeurEstStockeeEtRelueCommeParLePilote) {
  BasesDeTest b(Moteur::SQLite);
  b->executer(QStringLiteral("create table essai_valeurs (voie integer, cas integer, v)"));
  ConnexionPilote pilote(b.parametres().chemins.facturation);
  const QString insertion = QStringLiteral("INSERT INTO essai_valeurs (voie, cas, v) VALUES (?, ?, ?)");
  const auto& cas = valeursEssai();
  // Voie 0 by the driver, 1 through executer, 2 through ecrire inside a unit.
  for (int i = 0; i < int(cas.size()); ++i) ASSERT_FALSE(pilote.lancer(insertion, {0, i, cas[std::size_t(i)].second}));
  for (int i = 0; i < int(cas.size()); ++i) b->executer(insertion, {1, i, cas[std::size_t(i)].second});
  b->enTransaction([&] {
    for (int i = 0; i < int(cas.size()); ++i) b->ecrire(insertion, {2, i, cas[std::size_t(i)].second});
  });
  const QString lecture =
      QStringLiteral("SELECT typeof(v) || ':' || coalesce(hex(v), ''), v FROM essai_valeurs WHERE voie = ? AND cas = ?");
  for (int i = 0; i < int(cas.size()); ++i) {
    QSqlQuery attendu(pilote.db());
    ASSERT_TRUE(attendu.prepare(lecture));
    attendu.addBindValue(0);
    attendu.addBindValue(i);
    ASSERT_TRUE(attendu.exec() && attendu.next());
    for (int voie = 1; voie <= 2; ++voie) {
      QSqlQuery q = b->executer(lecture, {voie, i});
      ASSERT_TRUE(q.next()) << cas[std::size_t(i)].first;
      EXPECT_EQ(q.value(0).toString(), attendu.value(0).toString()) << cas[std::size_t(i)].first << " voie " << voie;
      EXPECT_EQ(decrire(q.value(1)), decrire(attendu.value(1))) << cas[std::size_t(i)].first << " voie " << voie;
      EXPECT_EQ(q.isNull(1), attendu.isNull(1)) << cas[std::size_t(i)].first;
      EXPECT_FALSE(q.next());
    }
  }
}

// Several texts in one statement, ASCII or not (each side of 0x80, an
// embedded zero, empty, null), and the same statement run again with longer
// texts: each stored byte for byte as the driver stores it.
TEST(ExecutionSQLite, LesTextesDUneMemeInstructionSontStockesCommeParLePilote) {
  BasesDeTest b(Moteur::SQLite);
  b->executer(QStringLiteral("create table essai_textes (voie integer, tour integer, a, b, c, d, e, f, g)"));
  ConnexionPilote pilote(b.parametres().chemins.facturation);
  const QString insertion =
      QStringLiteral("INSERT INTO essai_textes (voie, tour, a, b, c, d, e, f, g) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  const QString zero = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
  const std::vector<QVariantList> tours = {
      {QStringLiteral("ABC"), QStringLiteral("été"), QStringLiteral("DEF"), QStringLiteral(""), zero,
       QString(QChar(0x7F)), QString(QChar(0x80))},
      {QStringLiteral("un texte plus long que le premier"), QString(), QStringLiteral("x"),
       QStringLiteral("€ et 😀"), QStringLiteral("deuxième texte long, non ASCII"), QStringLiteral("fin ASCII"),
       QStringLiteral("Z")},
      {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E"),
       QStringLiteral("F"), QStringLiteral("G")},
  };
  for (int tour = 0; tour < int(tours.size()); ++tour) {
    const QVariantList valeurs = QVariantList{0, tour} + tours[std::size_t(tour)];
    ASSERT_FALSE(pilote.lancer(insertion, valeurs));
    b->executer(insertion, QVariantList{1, tour} + tours[std::size_t(tour)]);
    b->enTransaction([&] { b->ecrire(insertion, QVariantList{2, tour} + tours[std::size_t(tour)]); });
  }
  const QString lecture = QStringLiteral(
      "SELECT typeof(a) || hex(a), typeof(b) || hex(b), typeof(c) || hex(c), typeof(d) || hex(d), typeof(e) || hex(e), "
      "typeof(f) || hex(f), typeof(g) || hex(g) FROM essai_textes WHERE voie = ? AND tour = ?");
  for (int tour = 0; tour < int(tours.size()); ++tour) {
    QSqlQuery attendu(pilote.db());
    ASSERT_TRUE(attendu.prepare(lecture));
    attendu.addBindValue(0);
    attendu.addBindValue(tour);
    ASSERT_TRUE(attendu.exec() && attendu.next());
    for (int voie = 1; voie <= 2; ++voie) {
      QSqlQuery q = b->executer(lecture, {voie, tour});
      ASSERT_TRUE(q.next());
      for (int i = 0; i < 7; ++i)
        EXPECT_EQ(q.value(i).toString(), attendu.value(i).toString()) << "tour " << tour << " voie " << voie << " " << i;
    }
  }
}

// Texts read back by one kept statement, row after row, ASCII or not in turn
// (bytes that are no UTF-8 among them, as a file written by another tool may
// hold): each the driver's string, null or empty as the driver gives it.
TEST(ExecutionSQLite, LesTextesSontRelusCommeParLePilote) {
  BasesDeTest b(Moteur::SQLite);
  b->executer(QStringLiteral("create table essai_relus (id integer primary key, t)"));
  const QString zero = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
  const QVariantList textes = {QStringLiteral("ABC 12"), QStringLiteral("été"),     QStringLiteral(""),
                               zero,                     QString(QChar(0x7F)),      QString(QChar(0x80)),
                               QStringLiteral("€ et 😀"), QString(),                  QStringLiteral("fin ASCII"),
                               QString(QChar(0xD800)) + QStringLiteral("a") + QChar(0xDC00)};
  for (const QVariant& t : textes) b->executer(QStringLiteral("INSERT INTO essai_relus (t) VALUES (?)"), {t});
  for (const char* octets : {"C080", "EDB080", "FF", "41FF42", "E282"})
    b->executer(QStringLiteral("INSERT INTO essai_relus (t) VALUES (CAST(x'%1' AS TEXT))").arg(QLatin1String(octets)));
  ConnexionPilote pilote(b.parametres().chemins.facturation);
  const QString lecture = QStringLiteral("SELECT t, typeof(t) FROM essai_relus WHERE id >= ? ORDER BY id");
  QSqlQuery attendu(pilote.db());
  ASSERT_TRUE(attendu.prepare(lecture));
  for (int tour = 0; tour < 2; ++tour) {  // the second run on the kept statement
    attendu.bindValue(0, 1);
    ASSERT_TRUE(attendu.exec());
    QSqlQuery q = b->executer(lecture, {1});
    int lignes = 0;
    while (attendu.next()) {
      ASSERT_TRUE(q.next()) << "ligne " << lignes;
      EXPECT_EQ(q.value(0).toString(), attendu.value(0).toString()) << "ligne " << lignes;
      EXPECT_EQ(q.value(0).toString().isNull(), attendu.value(0).toString().isNull()) << "ligne " << lignes;
      EXPECT_EQ(q.isNull(0), attendu.isNull(0)) << "ligne " << lignes;
      EXPECT_EQ(decrire(q.value(0)), decrire(attendu.value(0))) << "ligne " << lignes;
      EXPECT_EQ(q.value(1).toString(), attendu.value(1).toString()) << "ligne " << lignes;
      ++lignes;
    }
    EXPECT_FALSE(q.next());
    EXPECT_EQ(lignes, int(textes.size()) + 5);
  }
}

// What a read gives besides its values: the columns as the driver describes
// them (names, tables, types of the first row), the rows touched, the key
// of the last row added.
TEST(ExecutionSQLite, UneLectureDecritSesColonnesCommeLePilote) {
  BasesDeTest b(Moteur::SQLite);
  b->executer(QStringLiteral("create table essai_colonnes (id integer primary key, nom text, prix real, brut)"));
  b->executer(QStringLiteral("insert into essai_colonnes (nom, prix, brut) values ('a', 1.5, 3), ('b', null, 'x')"));
  ConnexionPilote pilote(b.parametres().chemins.facturation);
  // The same read again, its first row's types changing (brut: whole
  // number, text, none), its description with them.
  const QString parCle = QStringLiteral("SELECT brut, prix, brut + 0 FROM essai_colonnes WHERE id = ?");
  const std::vector<std::pair<QString, QVariantList>> lectures = {
      {QStringLiteral("SELECT id, nom AS \"Nom\", prix, brut, 1 + 1 FROM essai_colonnes ORDER BY id"), {}},
      {parCle, {1}}, {parCle, {2}}, {parCle, {1}}, {parCle, {5}}, {parCle, {2}},
      {QStringLiteral("SELECT * FROM essai_colonnes WHERE id > ?"), {5}}};
  for (const auto& [sql, valeurs] : lectures) {
    QSqlQuery attendu(pilote.db());
    attendu.setForwardOnly(true);
    ASSERT_TRUE(attendu.prepare(sql));
    for (const QVariant& v : valeurs) attendu.addBindValue(v);
    ASSERT_TRUE(attendu.exec());
    QSqlQuery q = b->executer(sql, valeurs);
    const QSqlRecord r = q.record(), ra = attendu.record();
    ASSERT_EQ(r.count(), ra.count()) << sql.toStdString();
    for (int i = 0; i < r.count(); ++i) {
      EXPECT_EQ(r.field(i).name(), ra.field(i).name()) << sql.toStdString();
      EXPECT_EQ(r.field(i).tableName(), ra.field(i).tableName()) << sql.toStdString();
      EXPECT_EQ(r.field(i).metaType(), ra.field(i).metaType()) << sql.toStdString() << " " << i;
      EXPECT_EQ(r.field(i).typeID(), ra.field(i).typeID()) << sql.toStdString() << " " << i;
    }
    int lignes = 0;
    while (q.next()) {
      ASSERT_TRUE(attendu.next());
      const QSqlRecord ligne = q.record(), lignea = attendu.record();
      for (int i = 0; i < r.count(); ++i) {
        EXPECT_EQ(decrire(q.value(i)), decrire(attendu.value(i)));
        // The description on a row holds its values; a column by its name.
        EXPECT_EQ(decrire(ligne.value(i)), decrire(lignea.value(i)));
        EXPECT_EQ(decrire(q.value(ra.fieldName(i))), decrire(attendu.value(ra.fieldName(i))));
      }
      ++lignes;
    }
    EXPECT_FALSE(attendu.next());
    EXPECT_EQ(q.size(), attendu.size());
  }
  QSqlQuery ajout = b->executer(QStringLiteral("INSERT INTO essai_colonnes (nom) VALUES (?)"), {QStringLiteral("c")});
  EXPECT_EQ(ajout.numRowsAffected(), 1);
  EXPECT_EQ(ajout.lastInsertId(), QVariant(qint64(3)));
  EXPECT_FALSE(ajout.isSelect());
  QSqlQuery maj = b->executer(QStringLiteral("UPDATE essai_colonnes SET prix = ? WHERE id < ?"), {2.0, 3});
  EXPECT_EQ(maj.numRowsAffected(), 2);
}

// Every way a write goes (executer, executerPreparee, ecrire, insererLignes)
// inside a unit rolls back with it, and commits with it.
TEST(ExecutionSQLite, LesEcrituresDUneUniteSuiventSonSort) {
  BasesDeTest b(Moteur::SQLite);
  b->executer(QStringLiteral("create table essai_unite (n integer)"));
  auto ecrire = [&](int base) {
    b->executer(QStringLiteral("INSERT INTO essai_unite (n) VALUES (?)"), {base + 1});
    b->executerPreparee(QStringLiteral("INSERT INTO essai_unite (n) VALUES (?)"), {base + 2});
    b->ecrire(QStringLiteral("INSERT INTO essai_unite (n) VALUES (?)"), {base + 3});
    b->insererLignes(QStringLiteral("INSERT INTO essai_unite (n) VALUES "), QStringLiteral("(?)"), 1, {base + 4, base + 5});
    EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from essai_unite where n > ?"), {base}), 5);
  };
  {
    UniteDeTravail u(*b);
    ecrire(0);
  }
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from essai_unite")), 0);
  EXPECT_THROW(b->enTransaction([&] {
    ecrire(10);
    b->executer(QStringLiteral("INSERT INTO table_absente (n) VALUES (?)"), {1});
  }),
               ErreurBase);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from essai_unite")), 0);
  b->enTransaction([&] { ecrire(20); });
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from essai_unite")), 5);
  EXPECT_EQ(compter(*b, QStringLiteral("select sum(n) from essai_unite")), 115);
}

// Each failure: the number and the French cause executer gives it, its text from
// the driver's code; the driver's own text in the log, compared with the
// driver's for the same statement.
TEST(ExecutionSQLite, ChaqueEchecDonneLeNumeroEtLeTexteDuPilote) {
  BasesDeTest b(Moteur::SQLite);
  b->executer(QStringLiteral("create table essai_echecs (id integer primary key, nom text not null)"));
  b->executer(QStringLiteral("insert into essai_echecs (id, nom) values (1, 'a')"));
  const QString fichier = QDir::toNativeSeparators(b.parametres().chemins.facturation);
  struct Cas {
    const char* nom;
    QString sql;
    QVariantList valeurs;
    QString cause;
    bool refus;
  };
  const QString refuse = QStringLiteral("La base %1 a refusé l'opération").arg(fichier);
  const std::vector<Cas> cas = {
      {"clé en double", QStringLiteral("INSERT INTO essai_echecs (id, nom) VALUES (?, ?)"), {1, QStringLiteral("b")},
       QStringLiteral("La base %1 refuse une donnée en double").arg(fichier), true},
      {"valeur absente", QStringLiteral("INSERT INTO essai_echecs (id, nom) VALUES (?, ?)"), {2, QVariant()},
       QStringLiteral("La base %1 refuse une donnée incomplète").arg(fichier), true},
      {"trop de valeurs", QStringLiteral("UPDATE essai_echecs SET nom = ? WHERE id = ?"), {QStringLiteral("x"), 1, 2}, refuse,
       false},
      {"trop peu de valeurs", QStringLiteral("UPDATE essai_echecs SET nom = ? WHERE id = ?"), {QStringLiteral("x")}, refuse,
       false},
      {"table absente", QStringLiteral("DELETE FROM essai_absente WHERE id = ?"), {1}, refuse, false},
      {"syntaxe", QStringLiteral("SELECT FROM WHERE ?"), {1}, refuse, false},
      {"deux instructions", QStringLiteral("SELECT 1; SELECT ?"), {1}, refuse, false},
  };
  ConnexionPilote pilote(b.parametres().chemins.facturation);
  int cle = 10;
  for (const Cas& c : cas) {
    const std::optional<QSqlError> attendu = pilote.lancer(c.sql, c.valeurs);
    ASSERT_TRUE(attendu) << c.nom;
    const QString texte = attendu->text() + QStringLiteral(" [") + c.sql.left(200) + u']';
    const QString description = TexteEchecMoteur(Moteur::SQLite, attendu->nativeErrorCode(), texte, fichier);
    EXPECT_TRUE(description.startsWith(c.cause)) << c.nom << ": " << description.toStdString();
    // Outside a unit, inside one (kept prepared), and the same text again
    // once the statement failed.
    for (int tour = 0; tour < 2; ++tour) {
      try {
        b->executer(c.sql, c.valeurs);
        ADD_FAILURE() << c.nom << ": no error";
      } catch (const ErreurBase& e) {
        EXPECT_EQ(e.numero(), velorand::data::numeros::ErreurMoteur) << c.nom;
        EXPECT_EQ(e.description(), description) << c.nom;
        EXPECT_EQ(e.refusDeDonnees(), c.refus) << c.nom;
        EXPECT_EQ(b.journal().last(), LigneJournalEchec(description, texte)) << c.nom;
      }
      UniteDeTravail u(*b);
      try {
        b->executerPreparee(c.sql, c.valeurs);
        ADD_FAILURE() << c.nom << ": no error";
      } catch (const ErreurBase& e) {
        EXPECT_EQ(e.numero(), velorand::data::numeros::ErreurMoteur) << c.nom;
        EXPECT_EQ(e.description(), description) << c.nom;
        EXPECT_EQ(e.refusDeDonnees(), c.refus) << c.nom;
        EXPECT_EQ(b.journal().last(), LigneJournalEchec(description, texte)) << c.nom;
      }
      // A refused value leaves the unit going.
      if (c.refus) b->ecrire(QStringLiteral("INSERT INTO essai_echecs (id, nom) VALUES (?, ?)"), {cle++, c.nom});
      u.valider();
    }
  }
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from essai_echecs")), 5);

  // The base locked by another workstation: BaseOccupee, naming it.
  b->executer(QStringLiteral("PRAGMA busy_timeout = 50"));
  QSqlQuery verrou(pilote.db());
  ASSERT_TRUE(verrou.exec(QStringLiteral("BEGIN IMMEDIATE")));
  try {
    b->executer(QStringLiteral("INSERT INTO essai_echecs (id, nom) VALUES (?, ?)"), {20, QStringLiteral("z")});
    ADD_FAILURE() << "no error";
  } catch (const ErreurBase& e) {
    EXPECT_EQ(e.numero(), velorand::data::numeros::BaseOccupee);
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("Base occupée par un autre poste : "))) << e.description().toStdString();
    EXPECT_FALSE(e.description().contains(QStringLiteral("database is locked"))) << e.description().toStdString();
    EXPECT_TRUE(b.journal().last().contains(QStringLiteral("database is locked"))) << b.journal().last().toStdString();
  }
  ASSERT_TRUE(verrou.exec(QStringLiteral("ROLLBACK")));
  b->executer(QStringLiteral("INSERT INTO essai_echecs (id, nom) VALUES (?, ?)"), {20, QStringLiteral("z")});
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from essai_echecs")), 6);
}

// A read held by a caller, half read, when the bases close: its statement
// is finalized with the connection, which lets the file go.
// The start and the commit of a unit, kept prepared: each failure gives the
// driver's text, again on the next run; a start refused while another
// workstation holds the base is BaseOccupee; once free, the unit starts,
// writes and commits.
TEST(ExecutionSQLite, UnDebutEtUneValidationGardesEchouentCommeParLePilote) {
  BasesDeTest b(Moteur::SQLite);
  b->executer(QStringLiteral("create table essai_debut (n integer)"));
  const QString fichier = QDir::toNativeSeparators(b.parametres().chemins.facturation);
  ConnexionPilote pilote(b.parametres().chemins.facturation);
  const auto attendre = [&](const QString& sql) {
    const std::optional<QSqlError> e = pilote.lancer(sql, {});
    EXPECT_TRUE(e) << sql.toStdString();
    const QString texte = (e ? e->text() : QString()) + QStringLiteral(" [") + sql + u']';
    return LigneJournalEchec(TexteEchecMoteur(Moteur::SQLite, e ? e->nativeErrorCode() : QString(), texte, fichier), texte);
  };
  const auto echouer = [&](const QString& sql, const QString& ligne) {
    try {
      b->executer(sql);
      ADD_FAILURE() << sql.toStdString() << ": no error";
    } catch (const ErreurBase& e) {
      EXPECT_EQ(e.numero(), velorand::data::numeros::ErreurMoteur) << sql.toStdString();
      EXPECT_TRUE(e.description().startsWith(QStringLiteral("La base %1 a refusé l'opération").arg(fichier)))
          << e.description().toStdString();
      EXPECT_EQ(b.journal().last(), ligne);
    }
  };
  const QString commit = QStringLiteral("COMMIT");
  const QString debut = QStringLiteral("BEGIN");
  const QString horsUnite = attendre(commit);
  ASSERT_FALSE(pilote.lancer(debut, {}));
  const QString dansUnite = attendre(debut);
  ASSERT_FALSE(pilote.lancer(commit, {}));
  for (int tour = 0; tour < 3; ++tour) {
    SCOPED_TRACE(tour);
    echouer(commit, horsUnite);
    b->executer(debut);
    echouer(debut, dansUnite);
    b->executer(QStringLiteral("insert into essai_debut (n) values (?)"), {tour});
    b->executer(commit);
    EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from essai_debut")), tour + 1);
  }
  // Written for the other workstation too.
  QSqlQuery lue(pilote.db());
  ASSERT_TRUE(lue.exec(QStringLiteral("select count(*) from essai_debut")) && lue.next());
  EXPECT_EQ(lue.value(0).toInt(), 3);
  lue.finish();

  b->executer(QStringLiteral("PRAGMA busy_timeout = 50"));
  QSqlQuery verrou(pilote.db());
  ASSERT_TRUE(verrou.exec(QStringLiteral("BEGIN IMMEDIATE")));
  for (int tour = 0; tour < 2; ++tour) {
    try {
      b->executer(QStringLiteral("BEGIN IMMEDIATE"));
      ADD_FAILURE() << "no error";
    } catch (const ErreurBase& e) {
      EXPECT_EQ(e.numero(), velorand::data::numeros::BaseOccupee);
      EXPECT_TRUE(b.journal().last().contains(QStringLiteral("database is locked"))) << b.journal().last().toStdString();
    }
  }
  ASSERT_TRUE(verrou.exec(QStringLiteral("ROLLBACK")));
  b->executer(QStringLiteral("BEGIN IMMEDIATE"));
  b->executer(QStringLiteral("insert into essai_debut (n) values (?)"), {9});
  b->executer(commit);
  ASSERT_TRUE(lue.exec(QStringLiteral("select count(*) from essai_debut")) && lue.next());
  EXPECT_EQ(lue.value(0).toInt(), 4);
}

TEST(ExecutionSQLite, UneLectureEncoreTenueNeRetientPasLaBase) {
  BasesDeTest b(Moteur::SQLite);
  b->executer(QStringLiteral("create table essai_tenue (n integer)"));
  b->executer(QStringLiteral("insert into essai_tenue (n) values (1), (2), (3)"));
  QSqlQuery q = b->executer(QStringLiteral("SELECT n FROM essai_tenue WHERE n > ? ORDER BY n"), {0});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);
  b.fermer();
  EXPECT_FALSE(q.next());
  ConnexionPilote pilote(b.parametres().chemins.facturation);
  QSqlQuery exclusif(pilote.db());
  EXPECT_TRUE(exclusif.exec(QStringLiteral("BEGIN EXCLUSIVE"))) << exclusif.lastError().text().toStdString();
  exclusif.exec(QStringLiteral("ROLLBACK"));
}

}  // namespace
