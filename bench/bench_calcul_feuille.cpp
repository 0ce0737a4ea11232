// The reimbursement computation of a 20-line care sheet on SQLite, in one
// run, in a temporary workspace holding the small tariff of the
// calcul-feuille sheets:
//   computation:   CalculerRemboursements over the sheet (every act priced,
//                  rated, its AMO and complementary amounts), as the care
//                  sheet runs it after each change;
//   bare lookups:  the rows the computation reads for the same acts, by
//                  plain prepared statements on the same connection: the
//                  act's price row (prixprestE), its rate rows (tauremb1),
//                  its theoretical rate (prestadiv) and its act row
//                  (prestations); nothing computed.
// Rounds alternate the two. Checks after each: every act's AMO amount and
// every looked-up row. Figures: microseconds per sheet, side by side.
// Usage: bench_calcul_feuille [sheets per round, default 200] [rounds, default 3]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>

#include "../app/outils/calcul_feuille/tests/tarif_exemple.h"
#include "common/dialogues_scriptees.h"
#include "data/bases.h"
#include "pricing/remboursements_feuille.h"
#include "velorand_testing.h"

using namespace velorand;

namespace {

constexpr int Lignes = 20;

[[noreturn]] void Arreter(const QString& message) {
  std::fprintf(stderr, "bench_calcul_feuille: %s\n", qPrintable(message));
  std::exit(1);
}

struct Acte {
  const char* code;
  const char* paye;
  const char* amo;  // expected
};
// One line of two acts in four, the flat contribution on one line in five.
const Acte Actes[] = {{"C", "25.00", "16.10"}, {"V", "33.00", "23.10"}, {"CS", "33.33", "23.33"}, {"C", "23.00", "16.10"}};

void RemplirFeuille(EtatFeuille& e) {
  int k = 0;
  e.facfse.datfse = QDate(2011, 3, 15);
  e.facfse.tpcomp = QStringLiteral("N");
  for (int l = 0; l < Lignes; ++l) {
    lignesaisie& ligne = e.saisiefse[static_cast<std::size_t>(l)];
    ligne.datesaisie = QStringLiteral("15/03/2011");
    const int n = l % 4 == 3 ? 2 : 1;
    QStringList codes;
    for (int j = 0; j < n; ++j) {
      const Acte& a = Actes[(l + j) % 4];
      ligne.prestfac[static_cast<std::size_t>(j)] = static_cast<qint16>(++k);
      prestation_facturee& p = e.facfse.prest[static_cast<std::size_t>(k)];
      p.presta = QString::fromLatin1(a.code);
      p.quantite = p.coefficient = Decimal::Entier(1);
      p.montantpaye = Montant::DepuisTexte(QString::fromLatin1(a.paye));
      p.denombrement = 1;
      codes << p.presta;
    }
    ligne.prestasaisie = codes.join(QLatin1Char('+'));
  }
}

void VerifierFeuille(const EtatFeuille& e) {
  ParcourirActes(e.saisiefse, e.facfse, [&](const ActeParcouru& pos) {
    const prestation_facturee& p = e.facfse.prest[static_cast<std::size_t>(pos.emplacement)];
    for (const Acte& a : Actes)
      if (p.presta == QLatin1String(a.code) && p.montantpaye == Montant::DepuisTexte(QString::fromLatin1(a.paye)) &&
          p.rembamo != Montant::DepuisTexte(QString::fromLatin1(a.amo)))
        Arreter(QStringLiteral("acte %1 de la ligne %2 : AMO %3, attendu %4")
                    .arg(p.presta)
                    .arg(pos.ligne)
                    .arg(p.rembamo.texte(), QString::fromLatin1(a.amo)));
    return true;
  });
}

// The same rows by plain prepared statements.
class Lectures {
 public:
  explicit Lectures(data::BasesDonnees& b) : b_(b), prix_(b.connexion()), taux_(b.connexion()), div_(b.connexion()),
                                               prest_(b.connexion()) {
    prix_.prepare(QStringLiteral("select prixconv, prixauto, majornuit, majordjf from prixprestE where specia = ? and "
                                 "Prestation = ? and zonetarif = ? and convention = ? and debutvalid <= ? and "
                                 "finvalid >= ? order by debutvalid desc, id"));
    taux_.prepare(QStringLiteral("select ald, accident, prest, tauxremb, justifexo from tauremb1 where regimepat = ? and "
                                 "typeps = ? and codecouverture = ? and debutvalid <= ? and finvalid >= ? order by id"));
    div_.prepare(QStringLiteral("select trtheorRGA from prestadiv where codeprestation = ?"));
    prest_.prepare(QStringLiteral("select 1 from prestations where code = ?"));
  }

  void feuille(const EtatFeuille& e) {
    const QVariant d = b_.valeurDate(QDate(2011, 3, 15));
    ParcourirActes(e.saisiefse, e.facfse, [&](const ActeParcouru& pos) {
      const QString code = e.facfse.prest[static_cast<std::size_t>(pos.emplacement)].presta;
      lire(prix_, {1, code, 1, 1, d, d});
      lire(taux_, {1, QStringLiteral("R"), QStringLiteral("00100"), d, d});
      lire(div_, {code});
      lire(prest_, {code});
      return true;
    });
  }

 private:
  static void lire(QSqlQuery& q, const QVariantList& valeurs) {
    for (int i = 0; i < valeurs.size(); ++i) q.bindValue(i, valeurs[i]);
    if (!q.exec() || !q.next()) Arreter(QStringLiteral("ligne absente : %1").arg(q.lastQuery()));
    q.finish();
  }
  data::BasesDonnees& b_;
  QSqlQuery prix_, taux_, div_, prest_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int feuilles = argc > 1 ? std::atoi(argv[1]) : 200;
  const int tours = argc > 2 ? std::atoi(argv[2]) : 3;
  if (feuilles < 1 || tours < 1) Arreter(QStringLiteral("usage : bench_calcul_feuille [feuilles] [tours]"));

  velorand::testing::TempWorkspace espace;
  const QString ini = QString::fromStdString(espace.path("etc/vlsoin.ini"));
  velorand::testing::writeFile(ini.toStdString(), "[general]\nTLA=0\n");
  auto b = data::BasesDonnees::ouvrir(
      data::LireParametresBases(ini, EspaceTravail{QString::fromStdString(espace.root())}));
  outils::test::RemplirTarifExemple(*b);

  pricing::ParametresRemboursement p;
  p.situec = 1;
  p.benec = 1;
  p.convention = p.specialite = p.zone = QStringLiteral("1");
  p.categorie = QStringLiteral("R");
  p.regime = 1;
  p.couverture = pricing::CouvertureCarte{QStringLiteral("0"), QStringLiteral("0100")};
  p.dateDernierActe = QDate(2011, 3, 15);
  p.suffixeeuro = QStringLiteral("e");
  p.fichierinilocal = ini;
  DialoguesScriptees dialogues;
  pricing::ServicesRemboursementFeuille services(std::make_unique<ReferentielCCAMProvisoire>(), dialogues);
  EtatFeuille feuille;
  RemplirFeuille(feuille);
  Lectures lectures(*b);

  std::printf("%d lignes par feuille, %d feuilles par tour (µs par feuille)\n", Lignes, feuilles);
  std::printf("%-6s %14s %14s %8s\n", "tour", "calcul", "lectures", "rapport");
  for (int t = 1; t <= tours; ++t) {
    QElapsedTimer h;
    h.start();
    for (int i = 0; i < feuilles; ++i) pricing::CalculerRemboursements(feuille, *b, p, services, dialogues);
    const double calcul = static_cast<double>(h.nsecsElapsed()) / 1000.0 / feuilles;
    VerifierFeuille(feuille);
    h.restart();
    for (int i = 0; i < feuilles; ++i) lectures.feuille(feuille);
    const double nues = static_cast<double>(h.nsecsElapsed()) / 1000.0 / feuilles;
    std::printf("%-6d %14.1f %14.1f %8.2f\n", t, calcul, nues, calcul / nues);
  }
  return 0;
}
