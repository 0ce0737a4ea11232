// The calcul-feuille command run as a program on a workspace whose
// reference tables hold a small tariff: each sheet of tests/cas (NAME.json)
// gives what NAME.attendu.json lists (every field named there, the rest
// free); bad sheets end with exit code 2 and a message naming the fault.
#include "../../../data/tests/bases_test.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using namespace velorand;

namespace {

class CalculFeuille : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    data::test::application();
    espace_ = new velorand::testing::TempWorkspace;
    ini_ = QString::fromStdString(espace_->path("etc/vlsoin.ini"));
    velorand::testing::writeFile(ini_.toStdString(), "[general]\nTLA=0\n[options]\ndevisetrans=2\n");
    const EspaceTravail espace{QString::fromStdString(espace_->root())};
    auto b = data::BasesDonnees::ouvrir(data::LireParametresBases(ini_, espace));
    remplirTables(*b);
  }
  static void TearDownTestSuite() {
    delete espace_;
    espace_ = nullptr;
  }

  // A small euro tariff from 2000 on: a general practitioner (speciality 1,
  // zone 1, convention 1) and a nurse (speciality 24), rate 70 % for the
  // ordinary coverage 00100 and 100 % for the ALD coverage 10100.
  static void remplirTables(data::BasesDonnees& b) {
    for (const char* t : {"tauremb1", "prestadiv", "prestations", "prixprestE", "prixdepE", "saisie_actesE"})
      b.executer(QStringLiteral("delete from %1").arg(QString::fromLatin1(t)));
    const QVariant debut = b.valeurDate(QDate(2000, 1, 1));
    const QVariant fin = b.valeurDate(QDate(2099, 12, 31));
    const QVariant nul(QMetaType::fromType<QString>());
    for (const char* typeps : {"R", "A"}) {
      b.executer(QStringLiteral("insert into tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, "
                                "ald, accident, prest, tauxremb, justifexo) values (0, ?, ?, 1, ?, '00100', ?, ?, ?, "
                                "?, 0)"),
                 {debut, fin, QString::fromLatin1(typeps), nul, nul, nul, *typeps == 'R' ? 70 : 60});
      b.executer(QStringLiteral("insert into tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, "
                                "ald, accident, prest, tauxremb, justifexo) values (0, ?, ?, 1, ?, '10100', ?, ?, ?, "
                                "100, 4)"),
                 {debut, fin, QString::fromLatin1(typeps), nul, nul, nul});
    }
    for (const char* acte : {"C", "CS", "V", "AMI", "AIS", "PAV", "IK", "IFA", "HN", "ADC"}) {
      b.executer(QStringLiteral("insert into prestadiv (codeprestation, trtheorRGA) values (?, 70)"),
                 {QString::fromLatin1(acte)});
      b.executer(QStringLiteral("insert into prestations (code) values (?)"), {QString::fromLatin1(acte)});
    }
    const struct {
      int specia;
      const char* acte;
      double prix;
    } prix[] = {{1, "C", 23.0}, {1, "CS", 33.333}, {1, "V", 33.0}, {1, "PAV", 0.0}, {1, "HN", 0.0},
                {24, "AMI", 3.15}, {24, "AIS", 2.05}};
    for (const auto& p : prix)
      b.executer(QStringLiteral("insert into prixprestE (specia, Prestation, zonetarif, convention, prixconv, prixauto, "
                                "majornuit, majordjf, debutvalid, finvalid) values (?, ?, 1, 1, ?, ?, 35, 19.06, ?, ?)"),
                 {p.specia, QString::fromLatin1(p.acte), p.prix, p.prix, debut, fin});
    b.executer(QStringLiteral("insert into prixdepE (specia, convention, zonetarif, indemid, indemif, indemifa, prixik, "
                              "prixikm, prixiks, debutvalid, finvalid) values (24, 1, 1, 2.5, 2.5, 2.5, 0.35, 0.5, 0.61, "
                              "?, ?)"),
               {debut, fin});
    // The general practitioner's act list: C and V at their price, the night
    // supplement for the AME share.
    const struct {
      const char* saisi;
      double prix;
    } liste[] = {{"C", 23.0}, {"V", 33.0}, {"PAV", 0.0}, {"NUIT", 35.0}};
    for (const auto& a : liste)
      b.executer(QStringLiteral("insert into saisie_actesE (specialite, acte_saisi, acte, coef_autorise, prix_acte) "
                                "values ('1', ?, ?, 1, ?)"),
                 {QString::fromLatin1(a.saisi), QString::fromLatin1(a.saisi), a.prix});
  }

  struct Execution {
    int code = -1;
    QByteArray sortie;
    QString erreurs;
  };

  static Execution lancer(const QString& fichier, const QByteArray& entree = {}) {
    QProcess p;
    p.start(QStringLiteral(VELORAND_CALCUL_FEUILLE), {QStringLiteral("--ini"), ini_, fichier});
    if (!entree.isEmpty()) p.write(entree);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000)) << "calcul-feuille did not finish";
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
  }

  // Every field that `attendu` names holds the same value in `obtenu`;
  // lists have the same length.
  static void comparer(const QJsonValue& attendu, const QJsonValue& obtenu, const QString& chemin) {
    if (attendu.isObject()) {
      ASSERT_TRUE(obtenu.isObject()) << chemin.toStdString();
      const QJsonObject a = attendu.toObject(), o = obtenu.toObject();
      for (auto it = a.begin(); it != a.end(); ++it) {
        ASSERT_TRUE(o.contains(it.key())) << (chemin + u'.' + it.key()).toStdString();
        comparer(it.value(), o.value(it.key()), chemin + u'.' + it.key());
      }
    } else if (attendu.isArray()) {
      ASSERT_TRUE(obtenu.isArray()) << chemin.toStdString();
      const QJsonArray a = attendu.toArray(), o = obtenu.toArray();
      ASSERT_EQ(a.size(), o.size()) << chemin.toStdString();
      for (int i = 0; i < a.size(); ++i) comparer(a[i], o[i], chemin + QStringLiteral("[%1]").arg(i));
    } else {
      EXPECT_EQ(attendu, obtenu) << chemin.toStdString();
    }
  }

  static velorand::testing::TempWorkspace* espace_;
  static QString ini_;
};

velorand::testing::TempWorkspace* CalculFeuille::espace_ = nullptr;
QString CalculFeuille::ini_;

TEST_F(CalculFeuille, FeuillesEntieres) {
  const QDir cas(QStringLiteral(VELORAND_CAS_DIR));
  const QStringList fichiers = cas.entryList({QStringLiteral("*.attendu.json")}, QDir::Files, QDir::Name);
  ASSERT_FALSE(fichiers.isEmpty());
  const QString seul = qEnvironmentVariable("VELORAND_CAS");  // one sheet only, by name
  for (const QString& f : fichiers) {
    const QString nom = f.chopped(QStringLiteral(".attendu.json").size());
    if (!seul.isEmpty() && nom != seul) continue;
    SCOPED_TRACE(nom.toStdString());
    const Execution r = lancer(cas.filePath(nom + QStringLiteral(".json")));
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    QFile fa(cas.filePath(f));
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly));
    QJsonParseError e;
    const QJsonDocument attendu = QJsonDocument::fromJson(fa.readAll(), &e);
    ASSERT_EQ(e.error, QJsonParseError::NoError) << f.toStdString();
    const QJsonDocument obtenu = QJsonDocument::fromJson(r.sortie, &e);
    ASSERT_EQ(e.error, QJsonParseError::NoError) << r.sortie.toStdString();
    comparer(attendu.object(), obtenu.object(), nom);
    if (HasFailure()) ADD_FAILURE() << "output of " << nom.toStdString() << ":\n" << r.sortie.toStdString();
  }
}

TEST_F(CalculFeuille, EntreesRefusees) {
  const QByteArray base = R"({"practitioner": {"specialite": "1"}, "card": {"couverture": "00100"},
    "sheet": {"datfse": "15/03/2011"}, "lines": [{"date": "15/03/2011", "actes": [{"code": "C", "montantpaye": 23}]}]})";
  const struct {
    const char* nom;
    QByteArray json;
    const char* message;
  } cas[] = {
      {"JSON invalide", "{\"sheet\": ", "JSON invalide"},
      {"champ inconnu", QByteArray(base).replace("\"datfse\"", "\"tarif\": 1, \"datfse\""),
       "Champ inconnu « tarif » dans « sheet »"},
      {"champ inconnu d'un acte", QByteArray(base).replace("\"montantpaye\"", "\"prix\": 1, \"montantpaye\""),
       "Champ inconnu « prix » dans « lines[0].actes[0] »"},
      {"catégorie contredite", QByteArray(base).replace("\"specialite\": \"1\"", "\"specialite\": \"24\", \"categorie\": \"R\""),
       "contredit la spécialité 24"},
      {"date de feuille", QByteArray(base).replace("\"datfse\": \"15/03/2011\"", "\"datfse\": \"31/02/2011\""),
       "« sheet.datfse » n'est pas une date"},
      {"montant", QByteArray(base).replace("\"montantpaye\": 23", "\"montantpaye\": \"23,456\""),
       "n'est pas un montant"},
      {"couverture", QByteArray(base).replace("00100", "0010"), "code de couverture"},
      {"chaîne d'actes inconnue", QByteArray(base).replace("[{\"code\": \"C\", \"montantpaye\": 23}]", "\"ZZZ\""),
       "n'est pas reconnue"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const Execution r = lancer(QStringLiteral("-"), c.json);
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.sortie.isEmpty());
    EXPECT_TRUE(r.erreurs.contains(QString::fromUtf8(c.message))) << r.erreurs.toStdString();
  }
  // The base sheet itself is accepted.
  EXPECT_EQ(lancer(QStringLiteral("-"), base).code, 0);
}

}  // namespace
