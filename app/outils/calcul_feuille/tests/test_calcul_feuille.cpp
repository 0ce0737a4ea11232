// The calcul-feuille command run as a program on a workspace whose
// reference tables hold a small tariff: each sheet of tests/cas (NAME.json)
// gives what NAME.attendu.json lists (every field named there, the rest
// free); bad sheets end with exit code 2 and a message naming the fault.
#include "../../../data/tests/bases_test.h"
#include "espace_livre.h"
#include "tarif_exemple.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using namespace velorand;

namespace {

// The tests share one workspace, filled once before the first of them. Each call of lancer starts
// a separate process that finds the tables through the same ini, so a test that changed a row
// would change the prices the following ones get.
class CalculFeuille : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    data::test::application();
    espace_ = new velorand::testing::TempWorkspace;
    ini_ = QString::fromStdString(espace_->path("etc/vlsoin.ini"));
    // The ini has to be on disk before LireParametresBases is given its path below, and the child
    // processes read this same file later.
    velorand::testing::writeFile(ini_.toStdString(), "[general]\nTLA=0\n[options]\ndevisetrans=2\n");
    const EspaceTravail espace{QString::fromStdString(espace_->root())};
    auto b = data::BasesDonnees::ouvrir(data::LireParametresBases(ini_, espace));
    outils::test::RemplirTarifExemple(*b);
    // The contract of the case contrat_amc: 100 % of the base less the AMO
    // part, ceiling the fee less the AMO part (a practice's workspace ships no
    // contract of its own).
    b->executer(QStringLiteral(
        "INSERT INTO mutuelles4 (specialite, numcontrat, typecontrat, typepresta, stmalpres, malpres, stnrpres, nrres, "
        "stratlimit, tauxlimit, limite1, limforfait) VALUES (0, '99990001', 0, 'M', 3, 100, 0, 0, 0, 0, 0, 0)"));
  }
  static void TearDownTestSuite() {
    delete espace_;
    espace_ = nullptr;
  }

  // The code stays -1 unless the program ended normally, which keeps a crash distinct from the
  // exit codes the tests expect.
  struct Execution {
    int code = -1;
    QByteArray sortie;
    QString erreurs;
  };

  // Runs the program on a path, or on `entree` when `fichier` is "-". Closing the write channel
  // sends the end of input once the pending bytes are written; without it the program's readAll on
  // standard input would wait until the timeout.
  static Execution lancer(const QString& fichier, const QByteArray& entree = {}) {
    QProcess p;
    p.start(outils::test::ProgrammeCalculFeuille(), {QStringLiteral("--ini"), ini_, fichier});
    if (!entree.isEmpty()) p.write(entree);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000)) << "calcul-feuille did not finish";
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
  }

  // Every field that `attendu` names holds the same value in `obtenu`;
  // lists have the same length.
  static void comparer(const QJsonValue& attendu, const QJsonValue& obtenu, const QString& chemin) {
    // The walk follows the expected side only, so extra fields in the output are ignored at every
    // depth. A failed ASSERT returns from the current call alone: the caller goes on with the next
    // field or element, and one run can report several differences.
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
      // Equal lengths are required before the loop because it indexes both arrays with the same i.
      // The path grows with each level, as in "contrat_amc.actes[0]".
      ASSERT_EQ(a.size(), o.size()) << chemin.toStdString();
      for (int i = 0; i < a.size(); ++i) comparer(a[i], o[i], chemin + QStringLiteral("[%1]").arg(i));
    } else {
      // QJsonValue equality includes the type: an expected string "23.00" does not match the
      // number 23.
      EXPECT_EQ(attendu, obtenu) << chemin.toStdString();
    }
  }

  static velorand::testing::TempWorkspace* espace_;
  static QString ini_;
};

velorand::testing::TempWorkspace* CalculFeuille::espace_ = nullptr;
QString CalculFeuille::ini_;

TEST_F(CalculFeuille, FeuillesEntieres) {
  const QDir cas(QString::fromStdString(velorand::testing::dossierSource() + "/app/outils/calcul_feuille/tests/cas"));
  // The expected files drive the list, so a sheet without its .attendu.json is not run. Sorting by
  // name keeps the order stable.
  const QStringList fichiers = cas.entryList({QStringLiteral("*.attendu.json")}, QDir::Files, QDir::Name);
  ASSERT_FALSE(fichiers.isEmpty());
  const QString seul = qEnvironmentVariable("VELORAND_CAS");  // one sheet only, by name
  for (const QString& f : fichiers) {
    // Removes the 13 characters of the suffix: "contrat_amc.attendu.json" gives "contrat_amc",
    // from which the sheet's own file name is built.
    const QString nom = f.chopped(QStringLiteral(".attendu.json").size());
    if (!seul.isEmpty() && nom != seul) continue;
    SCOPED_TRACE(nom.toStdString());
    const Execution r = lancer(cas.filePath(nom + QStringLiteral(".json")));
    // A sheet that cannot be priced ends the whole test here, whereas a difference found by
    // comparer lets the next sheets run.
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    QFile fa(cas.filePath(f));
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly));
    QJsonParseError e;
    const QJsonDocument attendu = QJsonDocument::fromJson(fa.readAll(), &e);
    ASSERT_EQ(e.error, QJsonParseError::NoError) << f.toStdString();
    const QJsonDocument obtenu = QJsonDocument::fromJson(r.sortie, &e);
    ASSERT_EQ(e.error, QJsonParseError::NoError) << r.sortie.toStdString();
    comparer(attendu.object(), obtenu.object(), nom);
    // HasFailure covers the test so far, so once a sheet has differed, the output of each later
    // one is printed too.
    if (HasFailure()) ADD_FAILURE() << "output of " << nom.toStdString() << ":\n" << r.sortie.toStdString();
  }
}

TEST_F(CalculFeuille, EntreesRefusees) {
  // A valid sheet that most cases alter in one place. QByteArray::replace works in place, hence
  // the copy taken each time; if the searched text were no longer in the base, the sheet would
  // stay valid and the case would fail on its exit code.
  const QByteArray base = R"({"practitioner": {"specialite": "1"}, "card": {"couverture": "00100"},
    "sheet": {"datfse": "15/03/2011"}, "lines": [{"date": "15/03/2011", "actes": [{"code": "C", "montantpaye": 23}]}]})";
  // `message` is a fragment looked for in the error text, not the whole of it. In the first case
  // the text is 10 bytes long and stops where a value should start, hence octet 10.
  const struct {
    const char* nom;
    QByteArray json;
    const char* message;
  } cas[] = {
      {"JSON invalide", "{\"sheet\": ", "JSON invalide à l'octet 10 : objet non terminé."},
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
      {"droits d'une carte d'ancienne disposition",
       QByteArray(base).replace("\"couverture\": \"00100\"",
                                "\"disposition\": 1, \"droits\": [{\"debut\": \"01/01/2011\", "
                                "\"fin\": \"31/12/2011\", \"situation\": \"0100\"}]"),
       "« card.disposition » vaut 2 quand la carte donne ses « droits »"},
      {"chaîne d'actes inconnue", QByteArray(base).replace("[{\"code\": \"C\", \"montantpaye\": 23}]", "\"ZZZ\""),
       "n'est pas reconnue"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const Execution r = lancer(QStringLiteral("-"), c.json);
    EXPECT_EQ(r.code, 2);
    // A refused sheet must leave standard output empty, so that no partial result can be taken for
    // a priced one.
    EXPECT_TRUE(r.sortie.isEmpty());
    EXPECT_TRUE(r.erreurs.contains(QString::fromUtf8(c.message))) << r.erreurs.toStdString();
  }
  // The base sheet itself is accepted.
  EXPECT_EQ(lancer(QStringLiteral("-"), base).code, 0);
}

}  // namespace
