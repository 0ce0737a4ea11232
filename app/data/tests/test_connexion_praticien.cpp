// test-servers: postgres
// The practitioner login: hashed passwords, no empty password, case and blanks
// around not distinguished, clear passwords of an older base rehashed at their first good
// login, the deactivated-situation warning, slower answers after failures.
#include "bases_test.h"

#include "common/dialogues_scriptees.h"
#include "data/praticiens.h"

#include <QSqlRecord>

#include <vector>

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

// Each test gets its own fixture, so rows, recorded waits and the failure count start afresh. A
// test inserts practitioners with ajouter, logs in through connecter, then looks at the returned
// key, at rs, at the questions put to the scripted dialogues and at the waits asked for.
class Connexion : public ::testing::TestWithParam<Moteur> {
 protected:
  // The limiter is handed a function that records the wait instead of sleeping, so delays of many
  // seconds are checked at once.
  Connexion() : b(GetParam()), limiteur([this](std::chrono::milliseconds d) { attentes.push_back(d); }) {
    ini = QString::fromStdString(b.espace().path("etc/vlsoin.ini"));
  }
  // The password goes into the row exactly as given: the caller chooses between a hash, a clear
  // text, an empty text and Null. Returns the new row's key.
  qint32 ajouter(const QString& nom, const QVariant& password, const QString& noidentfac) {
    QSqlQuery q = b->executer(
        QStringLiteral("insert into praticien (nomps, Password, noidentfac) values (?, ?, ?) returning IdPS"),
        {nom, password, noidentfac});
    // The returned key is a result row like any other; without this step the query stands before
    // it and value(0) has nothing to read.
    q.next();
    return q.value(0).toInt();
  }
  // Returns the IdPS of the row logged in, or -1 when refused. The limiter and rs belong to the
  // fixture, so successive calls in one test share the failure count and the last row.
  qint32 connecter(const QString& nom, const QString& password) {
    return IdentifierPraticien(*b, boites, ini, nom, password, limiteur, rs);
  }

  BasesDeTest b;
  QString ini;
  DialoguesScriptees boites;
  // Declared before limiteur, whose function writes here: members are built in this order and
  // destroyed in reverse, so the list outlives its writer.
  std::vector<std::chrono::milliseconds> attentes;
  LimiteurConnexions limiteur;
  QSqlRecord rs;
};

}  // namespace

TEST_P(Connexion, LeBonMotDePasseDonneLIdentifiantEtRienDAutreNeConnecte) {
  const qint32 alice = ajouter(QStringLiteral("DEMOLIBRE"), HacherMotDePasse(QStringLiteral("Secret")), QStringLiteral("99100001"));
  // An invalid QVariant is stored as Null, while the VIDE row below holds an empty text: the two
  // ways of having no password are both tried.
  const qint32 sans = ajouter(QStringLiteral("SANSMOT"), QVariant(), QStringLiteral("99100002"));
  ajouter(QStringLiteral("VIDE"), QString(""), QStringLiteral("99100003"));
  struct Cas {
    const char* nom;
    const char* password;
    qint32 attendu;
  };
  const Cas cas[] = {
      {"DEMOLIBRE", "Secret", alice},
      {"  demolibre ", " sEcReT  ", alice},  // blanks around, case not distinguished
      {"DEMOLIBRE", "Secre", -1},
      {"DEMOLIBRE", "", -1},
      {"SANSMOT", "", -1},                    // no password: no login without the card
      {"SANSMOT", "   ", -1},
      {"VIDE", "", -1},
      {"DEMOLIBRE' or '1'='1", "x' or '1'='1", -1},
      {"AUTRE", "Secret", -1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(c.nom) + "/" + c.password);
    EXPECT_EQ(connecter(QString::fromUtf8(c.nom), QString::fromUtf8(c.password)), c.attendu);
    // The row is filled only by a good login. Refusals come after good ones in the table, so this
    // also shows that a refusal leaves no earlier practitioner in rs.
    EXPECT_EQ(rs.isEmpty(), c.attendu < 0);
    // Clears the failure count after each case; otherwise the refusals of the table would add up
    // and bring waits, which the end of the test excludes.
    limiteur.reussite();
  }
  EXPECT_NE(sans, alice);
  EXPECT_TRUE(boites.questions().empty());
  EXPECT_TRUE(attentes.empty());
}

// Accented capitals fold like the others, on both engines.
TEST_P(Connexion, NomsEtMotsDePasseAccentuesComparesSansEgardALaCasse) {
  const qint32 helene = ajouter(QStringLiteral("HÉLÈNE"), HacherMotDePasse(QStringLiteral("Été")), QStringLiteral("99100001"));
  // This password is stored in clear, so case folding of accented letters is tried on both the
  // hashed and the clear comparison. Case is ignored but accents count: "ete" does not open "Été".
  const qint32 ancien = ajouter(QStringLiteral("ÉLODIE"), QStringLiteral("Éléphant"), QStringLiteral("99100002"));
  struct Cas {
    const char* nom;
    const char* password;
    qint32 attendu;
  };
  const Cas cas[] = {
      {"hélène", "été", helene},   {"HÉLÈNE", "ÉTÉ", helene},     {"Hélène", "ete", -1},
      {"helene", "été", -1},       {"élodie", "éLÉPHANT", ancien}, {"ÉLODIE", "elephant", -1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(c.nom) + "/" + c.password);
    EXPECT_EQ(connecter(QString::fromUtf8(c.nom), QString::fromUtf8(c.password)), c.attendu);
    limiteur.reussite();
  }
}

TEST_P(Connexion, UnMotDePasseEnClairDUneAncienneBaseEstRemplaceParSonHachageALaPremiereBonneConnexion) {
  const qint32 id = ajouter(QStringLiteral("ANCIEN"), QStringLiteral("Motdepasse"), QStringLiteral("99100001"));
  EXPECT_EQ(connecter(QStringLiteral("ANCIEN"), QStringLiteral("mauvais")), -1);
  // A refused login must leave the clear password as it was; only a good one replaces it.
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from praticien where Password = 'Motdepasse'")), 1);
  EXPECT_EQ(connecter(QStringLiteral("ancien"), QStringLiteral("MOTDEPASSE")), id);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from praticien where Password like '$argon2id$%'")), 1);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from praticien where Password not like '$argon2id$%'")), 0);
  // The hash was made by a login typed in capitals and now accepts small letters, so rehashing
  // must not tie the password to the case typed that day.
  EXPECT_EQ(connecter(QStringLiteral("ANCIEN"), QStringLiteral("motdepasse")), id);
  EXPECT_TRUE(rs.value(QStringLiteral("Password")).toString().startsWith(QLatin1String("$argon2id$")));
}

TEST_P(Connexion, PlusieursSituationsAUnMotDePassePrennentLaPremiereLigne) {
  // Hashed once and stored twice: the first two rows carry the very same text, and only their
  // order can decide between them.
  const QString h = HacherMotDePasse(QStringLiteral("commun"));
  const qint32 premier = ajouter(QStringLiteral("KINE"), h, QStringLiteral("99100002"));
  ajouter(QStringLiteral("KINE"), h, QStringLiteral("99100003"));
  const qint32 autre = ajouter(QStringLiteral("KINE"), HacherMotDePasse(QStringLiteral("autre")), QStringLiteral("99100006"));
  EXPECT_EQ(connecter(QStringLiteral("KINE"), QStringLiteral("commun")), premier);
  // The first two KINE rows do not match this password, so the search has to go on to the third
  // instead of stopping at the first row of that name.
  EXPECT_EQ(connecter(QStringLiteral("KINE"), QStringLiteral("autre")), autre);
  EXPECT_EQ(rs.value(QStringLiteral("noidentfac")).toString(), QStringLiteral("99100006"));
}

TEST_P(Connexion, UneSituationDesactiveeEstSignaleeEtConnecteeQuandMeme) {
  const qint32 id = ajouter(QStringLiteral("DEMOLIBRE"), HacherMotDePasse(QStringLiteral("s")), QStringLiteral("99100001"));
  // The key is the row's noidentfac followed by "desactivee". The value 2 gives no warning, 1
  // does; the file is rewritten between two logins, so the setting must be read again each time.
  velorand::testing::writeFile(ini.toStdString(), "[general]\n99100001desactivee=2\n");
  EXPECT_EQ(connecter(QStringLiteral("DEMOLIBRE"), QStringLiteral("s")), id);
  EXPECT_TRUE(boites.questions().empty());
  velorand::testing::writeFile(ini.toStdString(), "[general]\n99100001desactivee=1\n");
  EXPECT_EQ(connecter(QStringLiteral("DEMOLIBRE"), QStringLiteral("s")), id);
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].texte, QStringLiteral("Attention cette situation est désactivée\r\nVous ne devriez pas facturer !!"));
  EXPECT_EQ(boites.questions()[0].titre, QStringLiteral("Velorand"));
}

TEST_P(Connexion, LesEchecsRepetesAttendentPlusLongtempsJusquAUneBorneEtUneBonneConnexionRepartDeZero) {
  const qint32 id = ajouter(QStringLiteral("DEMOLIBRE"), HacherMotDePasse(QStringLiteral("s")), QStringLiteral("99100001"));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(connecter(QStringLiteral("DEMOLIBRE"), QStringLiteral("faux")), -1);
  using ms = std::chrono::milliseconds;
  // Ten failures give seven waits: the first three tries are answered at once, the fourth waits 1
  // s, then the wait doubles up to 16 s, and the ninth and tenth stop at 30 s instead of 32.
  EXPECT_EQ(attentes, (std::vector<ms>{ms(1000), ms(2000), ms(4000), ms(8000), ms(16000), ms(30000), ms(30000)}));
  EXPECT_EQ(connecter(QStringLiteral("DEMOLIBRE"), QStringLiteral("s")), id);
  EXPECT_EQ(attentes.size(), 8u);  // the good try waited too
  EXPECT_EQ(limiteur.echecs(), 0);
  // With the count back to zero, this new failure is a first one and adds no wait.
  EXPECT_EQ(connecter(QStringLiteral("DEMOLIBRE"), QStringLiteral("faux")), -1);
  EXPECT_EQ(attentes.size(), 8u);
}

// After a login the card data are rebuilt from the row, as a card reading gives them.
TEST_P(Connexion, LaLigneReconstruitLesDonneesCarteDeLaSituation) {
  QSqlQuery q = b->executer(
      QStringLiteral("insert into praticien (nomps, prenomps, Password, noidentfac, cleidentfac, codconventionnel, "
                     "specialite, numerosituation, optioncoordination, chelien, lboptccam, depcmu) "
                     "values ('HÉLÈNE', 'Anne', ?, '99100001', '5', '2', '01', 2, 'o', 'c:\\lien', 3, 1) returning IdPS"),
      {HacherMotDePasse(QStringLiteral("s"))});
  q.next();
  const qint32 id = q.value(0).toInt();
  ASSERT_EQ(connecter(QStringLiteral("hélène"), QStringLiteral("s")), id);
  DonneesCPS carte;
  PraticienCourant p;
  // Set to "O" beforehand so that the "N" expected below proves the field is overwritten; the row
  // holds a small "o".
  p.optioncoordinationpraticien = QStringLiteral("O");
  PraticienDepuisCPS(rs, 1, carte, p);
  EXPECT_EQ(carte.situec, 1);
  EXPECT_EQ(DonneesCPS::champ(carte.bloc1cps, 5), QStringLiteral("HÉLÈNE"));
  EXPECT_EQ(DonneesCPS::champ(carte.bloc1cps, 6), QStringLiteral("Anne"));
  EXPECT_EQ(carte.bloc1cps.champ.size(), 7);
  const SSVbloc& s = carte.situationCourante();
  ASSERT_EQ(s.champ.size(), 21);
  // The situation number is stored as the byte of that value, 2 giving '\x02', not as the digit
  // "2".
  EXPECT_EQ(s.champ[0], QByteArray(1, '\x02'));
  EXPECT_EQ(DonneesCPS::champ(s, 8), QStringLiteral("99100001"));
  EXPECT_EQ(DonneesCPS::champ(s, 12), QStringLiteral("2"));
  EXPECT_EQ(DonneesCPS::champ(s, 13), QStringLiteral("01"));
  EXPECT_TRUE(DonneesCPS::champ(s, 10).isEmpty());
  EXPECT_EQ(p.idpscourant, id);
  EXPECT_EQ(p.optioncoordinationpraticien, QStringLiteral("N"));  // only "O" counts
  EXPECT_EQ(p.comptapraticien.chelien, QStringLiteral("c:\\lien"));
  EXPECT_EQ(p.comptapraticien.lboptccam, 3);
  EXPECT_TRUE(p.depcmupraticien);
  EXPECT_FALSE(p.referentpraticien);
  // No situation number gives the character of code 1; the third approval code is field 18.
  b->executer(QStringLiteral("update praticien set numerosituation = null, agrement3 = '7' where IdPS = ?"), {id});
  // rs still holds the row as it was before the update; a second login is needed to load the
  // changed values.
  ASSERT_EQ(connecter(QStringLiteral("HÉLÈNE"), QStringLiteral("s")), id);
  PraticienDepuisCPS(rs, 1, carte, p);
  EXPECT_EQ(carte.situcps[1].champ[0], QByteArray(1, '\x01'));
  EXPECT_EQ(DonneesCPS::champ(carte.situcps[1], 18), QStringLiteral("7"));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Connexion, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);
