// The [postgresql] settings of the main INI: a section without its server is
// refused (never the local files in its place), TLS mode and authority are
// read, a verified certificate is required away from the loopback address
// unless the settings choose another mode, and bad TLS settings are refused
// before any connection.
#include "bases_test.h"

#include <QFileInfo>

using namespace velorand::data;
using namespace velorand::data::test;

namespace {

// Writes the given text as the INI of a temporary workspace and reads it back through
// LireParametresBases with that workspace as root, so relative paths in the text resolve inside
// it.
ParametresBases lire(const velorand::testing::TempWorkspace& ws, const std::string& texte) {
  const std::string ini = ws.path("etc/vlsoin.ini");
  velorand::testing::writeFile(ini, texte);
  return LireParametresBases(QString::fromStdString(ini), {QString::fromStdString(ws.root())});
}

TEST(ParametresPostgres, SectionLue) {
  velorand::testing::TempWorkspace ws;
  // The section name is in mixed case, the lines end in CRLF and the certificate path uses a
  // backslash. It must still come out as a full path under the workspace, while the TLS mode is
  // kept exactly as typed.
  const ParametresBases p = lire(ws,
                                 "[PostgreSQL]\r\nserveur=db.cabinet.example\r\nport=5433\r\nbase=cabinet\r\n"
                                 "utilisateur=poste\r\ntls=Verify-CA\r\ncertificatautorite=etc\\ca-cabinet.crt\r\n");
  ASSERT_TRUE(p.serveur.has_value());
  EXPECT_TRUE(p.refus.isEmpty());
  EXPECT_EQ(p.serveur->hote, QStringLiteral("db.cabinet.example"));
  EXPECT_EQ(p.serveur->port, 5433);
  EXPECT_EQ(p.serveur->base, QStringLiteral("cabinet"));
  EXPECT_EQ(p.serveur->utilisateur, QStringLiteral("poste"));
  EXPECT_EQ(p.serveur->tls, QStringLiteral("Verify-CA"));
  EXPECT_EQ(p.serveur->certificatautorite, QString::fromStdString(ws.path("etc/ca-cabinet.crt")));
  EXPECT_EQ(NomServeur(*p.serveur), QStringLiteral("PostgreSQL db.cabinet.example:5433, base cabinet, utilisateur poste"));
}

TEST(ParametresPostgres, SectionSansServeurRefusee) {
  velorand::testing::TempWorkspace ws;
  application();
  // The server key is absent, then empty, then the section is bare, and last the port is above
  // 65535, the highest TCP port.
  for (const char* texte : {"[postgresql]\nbase=cabinet\n", "[postgresql]\nserveur=\n", "[postgresql]\n",
                            "[postgresql]\nserveur=db\nport=99999\n"}) {
    // Reading does not throw: the reason is stored in refus, and ouvrir later raises it word for
    // word.
    const ParametresBases p = lire(ws, texte);
    ASSERT_FALSE(p.refus.isEmpty()) << texte;
    EXPECT_TRUE(p.refus.contains(QStringLiteral("[postgresql]"))) << p.refus.toStdString();
    try {
      BasesDonnees::ouvrir(p);
      ADD_FAILURE() << texte;
    } catch (const ErreurBase& e) {
      EXPECT_EQ(e.description(), p.refus);
    }
  }
  // The local files were not made in its place.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ws.path("velorand/bd/sesam32.mdb"))));
  // No section at all: the local files.
  EXPECT_FALSE(lire(ws, "[general]\n").serveur.has_value());
}

TEST(ParametresPostgres, ModeTlsSelonLAdresse) {
  velorand::testing::TempWorkspace ws;
  const std::string ca = ws.path("ca.crt");
  // One header line is enough, because this test builds the option text and never connects.
  velorand::testing::writeFile(ca, "-----BEGIN CERTIFICATE-----\n");
  const QString autorite = QString::fromStdString(ca);
  struct Cas {
    const char* hote;
    const char* tls;
    bool avecAutorite;
    const char* attendu;  // the options, or "" for a refusal
  };
  // With no mode given, the address decides: prefer for a loopback address or a socket path,
  // verify-full with the authority file elsewhere. A mode that is given wins and is put in small
  // letters, so VERIFY-CA becomes verify-ca.
  const Cas cas[] = {
      {"127.0.0.1", "", false, "connect_timeout=10;sslmode=prefer"},
      {"localhost", "", false, "connect_timeout=10;sslmode=prefer"},
      {"/var/run/postgresql", "", false, "connect_timeout=10;sslmode=prefer"},
      {"127.0.0.1", "disable", false, "connect_timeout=10;sslmode=disable"},
      {"db.cabinet.example", "", true, "connect_timeout=10;sslmode=verify-full;sslrootcert='@CA@'"},
      {"10.0.0.5", "VERIFY-CA", true, "connect_timeout=10;sslmode=verify-ca;sslrootcert='@CA@'"},
      // the settings choose a weaker mode: taken, and the event log warns
      {"10.0.0.5", "require", false, "connect_timeout=10;sslmode=require"},
      {"10.0.0.5", "vérifié", true, ""},
      {"10.0.0.5", "verify-full; host=ailleurs", true, ""},
  };
  for (const Cas& c : cas) {
    ServeurPostgres s;
    s.hote = QString::fromLatin1(c.hote);
    s.base = QStringLiteral("velorand");
    s.utilisateur = QStringLiteral("velorand");
    s.tls = QString::fromUtf8(c.tls);
    // The cases without an authority are modes that do not check the certificate, so none has to
    // be found.
    if (c.avecAutorite) s.certificatautorite = autorite;
    const QString trace = QStringLiteral("%1 tls=%2").arg(s.hote, s.tls);
    // The two refused cases are an unknown mode and one with a semicolon, which separates options
    // and would otherwise bring in a host of its own.
    if (*c.attendu == '\0') {
      EXPECT_THROW(OptionsConnexionPostgres(s), ErreurBase) << trace.toStdString();
      continue;
    }
    // The path of the workspace changes from run to run, so the table holds @CA@ and the real path
    // is put in here.
    EXPECT_EQ(OptionsConnexionPostgres(s), QString::fromLatin1(c.attendu).replace(QStringLiteral("@CA@"), autorite))
        << trace.toStdString();
  }
}

TEST(ParametresPostgres, AutoriteIntrouvableOuAbsenteRefusee) {
  velorand::testing::TempWorkspace ws;
  application();
  ServeurPostgres s;
  // The .invalid domain is reserved and never resolves, so no real server can answer if the
  // refusal came too late.
  s.hote = QStringLiteral("db.cabinet.invalid");
  s.base = QStringLiteral("velorand");
  s.utilisateur = QStringLiteral("velorand");
  s.certificatautorite = QString::fromStdString(ws.path("absent.crt"));
  ParametresBases p;
  p.serveur = s;
  try {
    BasesDonnees::ouvrir(p);
    ADD_FAILURE() << "opened";
  } catch (const ErreurBase& e) {
    // The message must name both the missing file and the server, so that the user knows which
    // setting to correct.
    EXPECT_TRUE(e.description().contains(QStringLiteral("absent.crt"))) << e.description().toStdString();
    EXPECT_TRUE(e.description().contains(QStringLiteral("db.cabinet.invalid"))) << e.description().toStdString();
  }
  // A path that would add options of its own is refused.
  s.certificatautorite = QString::fromStdString(ws.path("a;sslmode=disable"));
  // The file is created so that the refusal can only come from the semicolon in its path, not from
  // a missing file.
  velorand::testing::writeFile(s.certificatautorite.toStdString(), "x");
  EXPECT_THROW(OptionsConnexionPostgres(s), ErreurBase);
  // With no authority given, libpq's own file (PGSSLROOTCERT) comes first.
  s.certificatautorite.clear();
  const std::string defaut = ws.path("root.crt");
  velorand::testing::writeFile(defaut, "x");
  // The variable belongs to the whole process, so it is removed after the check; otherwise later
  // tests would find this authority too.
  qputenv("PGSSLROOTCERT", QByteArray::fromStdString(defaut));
  EXPECT_TRUE(OptionsConnexionPostgres(s).endsWith(QStringLiteral("sslrootcert='%1'").arg(QString::fromStdString(defaut))));
  qunsetenv("PGSSLROOTCERT");
}

TEST(ParametresPostgres, UnServeurQuiNeRepondPasEstNomme) {
  application();
  ParametresBases p;
  // Port 1 on the loopback address stands for a server that is not running. Being local, it needs
  // no certificate, so the opening gets as far as the connection. The two empty fields are the TLS
  // mode and the authority.
  p.serveur = ServeurPostgres{QStringLiteral("127.0.0.1"), 1, QStringLiteral("cabinet"), QStringLiteral("poste"), {}, {}};
  try {
    BasesDonnees::ouvrir(p);
    ADD_FAILURE() << "opened";
  } catch (const ErreurBase& e) {
    // The number lets a caller tell an unreachable server from other base errors without reading
    // the message.
    EXPECT_EQ(e.numero(), velorand::data::numeros::ServeurInjoignable);
    // Nothing listens there: said as a server stopped, in French.
    EXPECT_TRUE(e.description().startsWith(QStringLiteral(
        "Le serveur de bases PostgreSQL 127.0.0.1:1, base cabinet, utilisateur poste ne répond pas : il est arrêté")))
        << e.description().toStdString();
  }
}

TEST(ParametresPostgres, AdresseLocale) {
  // The whole 127 range counts as local, as do localhost in any case, ::1 with or without
  // brackets, and a path, which means a Unix socket.
  for (const char* h : {"127.0.0.1", "127.1.2.3", "localhost", "LocalHost", "::1", "[::1]", "/tmp/pg"})
    EXPECT_TRUE(EstAdresseLocale(QString::fromLatin1(h))) << h;
  // Near misses: neighbours of the loopback addresses, and host names that merely begin with
  // localhost or 127. A prefix test on the text would wrongly accept 127.example.org.
  for (const char* h : {"10.0.0.5", "db.cabinet.example", "localhost.example", "128.0.0.1", "::2", "127.example.org"})
    EXPECT_FALSE(EstAdresseLocale(QString::fromLatin1(h))) << h;
}

}  // namespace
