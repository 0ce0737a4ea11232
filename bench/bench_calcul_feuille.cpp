// The reimbursement computation of a 20-line care sheet on SQLite, in one
// run, in a temporary workspace holding the small tariff of the
// calcul-feuille sheets:
//   computation:   CalculerRemboursements over the sheet (every act priced,
//                  rated, its AMO and complementary amounts), as the care
//                  sheet runs it after each change;
//   bare lookups:  the rows the computation reads for the same acts, read
//                  as it reads them, by plain prepared statements on the
//                  same connection: each key of the sheet once, a price or
//                  rate key with all its validity periods (prixprestE,
//                  tauremb1), and each act code's theoretical rate
//                  (prestadiv) and act row (prestations); nothing computed.
// Rounds alternate the two. Checks after each: every act's AMO amount and
// every looked-up row. Figures: microseconds per sheet, side by side, and
// the statements each sends a sheet.
// Then the same sheet with the care-pathway rules, on rule tables of a
// realistic size (T14 200 rows, T153 500, T05BIS 300, T152 50), out of the
// pathway ("Hors parcours - S"):
//   with rules:    the computation, each act given its out-of-pathway
//                  majoration (T14 read once per sheet), and the sheet's
//                  pathway lookups (T152, T153, T05BIS), beside the
//                  computation without rules above;
//   rules' reads:  those reads alone, beside the same rows read by plain
//                  prepared statements.
// Checks: every "C" act's majoration and AMO amount, every other act's none.
// Then a sheet of 20 CCAM acts on the demo reference, through the service
// library and the SRT stand-in:
//   computation:   the sheet's computation with the program's CCAM rules
//                  (CalculerRemboursementsFeuille, as the form runs it);
//   bare rules:    the same three invoice-wide rules, and as many one-act
//                  exoneration rules as the computation asked, with the same
//                  input groups built once, straight through the library.
// Checks: every act's unit price and base, every rule's answer.
// Usage: bench_calcul_feuille [sheets per round, default 200] [rounds, default 3]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>

#include "velorand_dossiers.h"
#include "caresheet/tests/referentiel_vide.h"
#include "../app/outils/calcul_feuille/tests/tarif_exemple.h"
#include "acts/referentiel_ccam_srt.h"
#include "acts/regles_ccam.h"
#include "caresheet/regles_feuille.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/groupesv.h"
#include "common/texte_ansi.h"
#include "data/bases.h"
#include "pricing/remboursements_feuille.h"
#include "rules/parcours/calcul_parcours.h"
#include "rules/parcours/exclusions.h"
#include "velorand_testing.h"

using namespace velorand;

namespace {

constexpr int Lignes = 20;

// Ends the whole run with status 1, so a failed check cannot pass for a result. std::exit does not
// destroy automatic objects: the destructors of main's workspace and connection do not run on this
// path.
[[noreturn]] void Arreter(const QString& message) {
  std::fprintf(stderr, "bench_calcul_feuille: %s\n", qPrintable(message));
  std::exit(1);
}

// An act of the sheet with the AMO amount its computation must give. The code alone does not
// identify an entry, since "C" appears at 25.00 and at 23.00; both expect 16.10, which is 70% of
// 23.00, while the 23.10 of "V" is 70% of its full 33.00.
struct Acte {
  const char* code;
  const char* paye;
  const char* amo;  // expected
};
// One line of two acts in four, the flat contribution on one line in five.
const Acte Actes[] = {{"C", "25.00", "16.10"}, {"V", "33.00", "23.10"}, {"CS", "33.33", "23.33"}, {"C", "23.00", "16.10"}};

void RemplirFeuille(sheet::EtatFeuille& e) {
  int k = 0;
  e.facfse.datfse = QDate(2011, 3, 15);
  e.facfse.tpcomp = QStringLiteral("N");
  for (int l = 0; l < Lignes; ++l) {
    sheet::lignesaisie& ligne = e.saisiefse[static_cast<std::size_t>(l)];
    ligne.datesaisie = QStringLiteral("15/03/2011");
    const int n = l % 4 == 3 ? 2 : 1;
    QStringList codes;
    for (int j = 0; j < n; ++j) {
      const Acte& a = Actes[(l + j) % 4];
      ligne.prestfac[static_cast<std::size_t>(j)] = static_cast<qint16>(++k);
      sheet::prestation_facturee& p = e.facfse.prest[static_cast<std::size_t>(k)];
      p.presta = QString::fromLatin1(a.code);
      p.quantite = p.coefficient = Decimal::Entier(1);
      p.montantpaye = Montant::DepuisTexte(QString::fromLatin1(a.paye));
      p.denombrement = 1;
      codes << p.presta;
    }
    ligne.prestasaisie = codes.join(QLatin1Char('+'));
  }
}

// Finds the expected amount by code and paid price together, because "C" has two prices. An act
// that matches no entry of Actes is passed over, so an act added to the sheet by other means would
// need its own entry to be checked.
void VerifierFeuille(const sheet::EtatFeuille& e) {
  caresheet::ParcourirActes(e.saisiefse, e.facfse, [&](const caresheet::ActeParcouru& pos) {
    const sheet::prestation_facturee& p = e.facfse.prest[static_cast<std::size_t>(pos.emplacement)];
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
  // The four statements are prepared once, when main builds the object and before any clock
  // starts. The timed calls to feuille therefore pay for binding, executing and stepping, not for
  // preparing.
  explicit Lectures(data::BasesDonnees& b) : b_(b), prix_(b.connexion()), taux_(b.connexion()), div_(b.connexion()),
                                               prest_(b.connexion()) {
    prix_.prepare(QStringLiteral("select prixconv, prixauto, majornuit, majordjf, debutvalid, finvalid from prixprestE "
                                 "where specia = ? and Prestation = ? and zonetarif = ? and convention = ? "
                                 "order by debutvalid desc, id"));
    taux_.prepare(QStringLiteral("select ald, accident, prest, tauxremb, justifexo, debutvalid, finvalid from tauremb1 "
                                 "where regimepat = ? and typeps = ? and codecouverture = ? order by id"));
    div_.prepare(QStringLiteral("select trtheorRGA from prestadiv where codeprestation = ?"));
    prest_.prepare(QStringLiteral("select 1 from prestations where code = ?"));
  }

  // The statements sent.
  int feuille(const sheet::EtatFeuille& e) {
    // Collects the distinct codes in the order of the sheet, so an act that comes back several
    // times costs its lookups once.
    QStringList codes;
    caresheet::ParcourirActes(e.saisiefse, e.facfse, [&](const caresheet::ActeParcouru& pos) {
      const QString& code = e.facfse.prest[static_cast<std::size_t>(pos.emplacement)].presta;
      if (!codes.contains(code)) codes << code;
      return true;
    });
    // One rate key serves the whole sheet. Its values repeat those main puts in
    // ParametresRemboursement: regime 1, category "R", and the cover "0" followed by "0100".
    // Change them together, or this reads other rows than the computation, or stops because none
    // is found.
    lire(taux_, {1, QStringLiteral("R"), QStringLiteral("00100")});
    for (const QString& code : codes) {
      lire(prix_, {1, code, 1, 1});
      lire(div_, {code});
      lire(prest_, {code});
    }
    // One rate statement and three for each distinct code: with C, V and CS, 1 + 3 * 3 = 10.
    return 1 + 3 * static_cast<int>(codes.size());
  }

 private:
  // Values are bound by position, so their order must follow the question marks of the statement.
  // The first next() proves that a row exists, and an absent row stops the run; the empty loop
  // then steps over the remaining rows, so that all validity periods are really fetched. finish()
  // releases the result set before the statement is bound again.
  static void lire(QSqlQuery& q, const QVariantList& valeurs) {
    for (int i = 0; i < valeurs.size(); ++i) q.bindValue(i, valeurs[i]);
    if (!q.exec() || !q.next()) Arreter(QStringLiteral("ligne absente : %1").arg(q.lastQuery()));
    while (q.next()) {
    }
    q.finish();
  }
  data::BasesDonnees& b_;
  QSqlQuery prix_, taux_, div_, prest_;
};

// ---------------------------------------------------------------------------
// The CCAM sheet.

constexpr int ActesCCAM = 20;

// Line l holds one act, in slot l + 1, so the slots used run from 1 to 20. All acts are the same,
// which leaves a single price and base to check and lets ReglesNues write matching groups from the
// slot number alone. A change of code, date, activity or phase here has to be made there too.
void RemplirFeuilleCCAM(sheet::EtatFeuille& e) {
  for (int l = 0; l < ActesCCAM; ++l) {
    sheet::lignesaisie& ligne = e.saisiefse[static_cast<std::size_t>(l)];
    ligne.datesaisie = QStringLiteral("01/06/2025");
    ligne.prestasaisie = QStringLiteral("ZBQK002");
    ligne.prestfac[0] = static_cast<qint16>(l + 1);
    sheet::prestation_facturee& p = e.facfse.prest[static_cast<std::size_t>(l + 1)];
    p.presta = QStringLiteral("ZBQK002");
    p.prestaCCAM = true;
    p.quantite = p.coefficient = Decimal::Entier(1);
    p.activiteCCAM = QStringLiteral("1");
    p.phasetraitementCCAM = QStringLiteral("0");
    p.associationCCAM = QStringLiteral("1");
    p.regroupementCCAM = QStringLiteral("ADI ");
  }
}

// Goes through slots 1 to 20 directly, as RemplirFeuilleCCAM filled them. The price is a decimal
// with two places and the base a count of centimes, so 2128 stands for 21.28 in both.
void VerifierFeuilleCCAM(const sheet::EtatFeuille& e) {
  for (int s = 1; s <= ActesCCAM; ++s) {
    const sheet::prestation_facturee& p = e.facfse.prest[static_cast<std::size_t>(s)];
    if (p.prixunitaire != Decimal(2128, 2) || p.baseremb != Montant::DepuisCentimes(2128))
      Arreter(QStringLiteral("acte CCAM %1 : prix %2, base %3, attendus 21.28").arg(s).arg(p.prixunitaire.texte(),
                                                                                        p.baseremb.texte()));
  }
}

// One rule's input groups, built once.
struct RegleNue {
  QString nom;
  QList<QByteArray> groupes;
  int attendus;  // output groups expected
};

// Text is converted to the ANSI code page before it is added. An empty string is passed to
// AjouterChamp like the others and not skipped, since leaving it out would shift the fields after
// it.
QByteArray GroupeNu(qint32 type, const QStringList& champs) {
  GroupeSV g;
  g.TypeDeGroupe(type);
  for (const QString& c : champs) g.AjouterChamp(versAnsi(c));
  return g.Buffer();
}

// Lists the rules as price, base, the one-act exonerations, then the invoice-wide exoneration.
// Each of the three invoice-wide rules starts with the same 3400 group and adds its groups act by
// act: one per act for C-Pu (21 groups in all), two for C-Base (41) and four for C-exofacture
// (81). Each must answer with one group per act, 20 in all.
QList<RegleNue> ReglesNues(int exonerations) {
  const QString date = QStringLiteral("202506010000");
  const QByteArray g3400 = GroupeNu(3400, {QStringLiteral("1"), QStringLiteral("571")});
  RegleNue pu{QStringLiteral("C-Pu"), {g3400}, ActesCCAM};
  RegleNue base{QStringLiteral("C-Base"), {g3400}, ActesCCAM};
  RegleNue exo{QStringLiteral("C-exofacture"), {g3400}, ActesCCAM};
  for (int s = 1; s <= ActesCCAM; ++s) {
    // The same act number is written in two ways: act 7 is "7" for the price and base rules and
    // "0007" for the invoice-wide exoneration rule.
    const QString n = QString::number(s), n4 = QStringLiteral("%1").arg(s, 4, 10, QLatin1Char('0'));
    pu.groupes << GroupeNu(3410, {n, date, QStringLiteral("ZBQK002"), QStringLiteral("1"), QStringLiteral("0")});
    base.groupes << GroupeNu(3420, {n, date, QStringLiteral("0"), QString(), QStringLiteral("ZBQK002"),
                                    QStringLiteral("1"), QStringLiteral("0"), QString(), QString(), QString(),
                                    QString(), QStringLiteral("1"), QString(), QString(), QStringLiteral("12345678"),
                                    QStringLiteral("9")})
                 << GroupeNu(3411, {n, QStringLiteral("2128")});
    exo.groupes << GroupeNu(3450, {n4, date, QStringLiteral("ZBQK002")})
                << GroupeNu(3421, {n4, QStringLiteral("2128"), QStringLiteral("2128"), QStringLiteral("2128")})
                << GroupeNu(3431, {n4, QStringLiteral("70"), QStringLiteral("0")})
                << GroupeNu(3441, {n4, QStringLiteral("N")});
  }
  QList<RegleNue> regles{pu, base};
  for (int i = 0; i < exonerations; ++i) {
    // Goes round the acts again when more rules are wanted than there are acts: i = 19 gives act
    // 20, i = 20 gives act 1.
    const QString n = QString::number(i % ActesCCAM + 1);
    regles.append({QStringLiteral("C-ExoActe"),
                   {g3400, GroupeNu(3440, {n, date, QStringLiteral("ZBQK002"), QString()}),
                    GroupeNu(3421, {n, QStringLiteral("2128"), QStringLiteral("2128"), QStringLiteral("2128")})},
                   2});
  }
  regles.append(exo);
  return regles;
}

// Each rule gets its own input zone, is applied, and has its output fetched before the next one
// starts. Fetching belongs to the measured cost. The code and the number of output groups are
// checked at every call, so a rule that gives up early stops the run and does not count as a fast
// one.
void AppliquerNues(BibliothequeSV& sv, const QList<RegleNue>& regles) {
  for (const RegleNue& r : regles) {
    sv.ORVOSV_SRT_CommencerZoneEntree();
    for (const QByteArray& g : r.groupes) sv.ORVOSV_SRT_CompleterZoneEntree(g, static_cast<int>(g.size()));
    const int code = sv.ORVOSV_SRT_AppliquerRegle(r.nom);
    QList<SSVbloc> sortie;
    RecupererStructures(sv, tailles::Regles, sortie);
    if (code != 0 || sortie.size() != r.attendus)
      Arreter(QStringLiteral("règle %1 : code %2, %3 groupes").arg(r.nom).arg(code).arg(sortie.size()));
  }
}

// The program's rules, counting the one-act exoneration rules asked.
class ReglesComptees : public acts::ReglesCCAMSRT {
 public:
  // The counter belongs to the caller and is held by reference, so it must outlive this object.
  // The count thus survives the object and adds up when the factory makes several of them for one
  // computation.
  ReglesComptees(ContexteApplication& ctx, int& n) : ReglesCCAMSRT(ctx), n_(n) {}
  bool ExoActe(long ligne, bool emplacement, const QString& convention, const QDate& date, const QString& code, bool ccam, Montant base,
               Montant baseHorsForfait, Montant baseTheorique, int& taux, QString& justification) override {
    ++n_;
    // Passes the arguments on unchanged, so counting does not alter the amounts computed.
    return ReglesCCAMSRT::ExoActe(ligne, emplacement, convention, date, code, ccam, base, baseHorsForfait, baseTheorique, taux,
                                  justification);
  }

 private:
  int& n_;
};

// Sets up a context of its own on the shared connection, starts the libraries, fills the sheet,
// then makes one untimed computation to learn how many one-act rules the bare run has to repeat.
// The timed rounds come last. The situation, the fund number and the acts set here must agree with
// the groups written in ReglesNues, otherwise the two sides would not do the same work.
void BancCCAM(int feuilles, int tours, velorand::testing::TempWorkspace& espace,
              std::shared_ptr<data::BasesDonnees> bases) {
  // The first file names the second, and the second names the reference file, so both are written
  // before the library is started.
  velorand::testing::writeFile(espace.path("etc/orvosv32.ini"), "[Options]\nrepdll=" + velorand::testing::dossierSesam() +
                                                                "\nSesamini=" + espace.path("etc/sesam.ini") + "\n");
  velorand::testing::writeFile(espace.path("etc/sesam.ini"),
                               "[SRT]\nreferentiel=" + velorand::testing::dossierSource() + "/data/srt/referentiel.srt\n");
  DialoguesScriptees dialogues;
  ContexteApplication ctx(dialogues, QString::fromStdString(espace.root()), QString::fromStdString(velorand::testing::dossierLib()));
  ctx.fichierinilocal = QString::fromStdString(espace.path("etc/vlsoin.ini"));
  ctx.bases = std::move(bases);
  if (const int r = ctx.orvosv32.ORVOSV_InitLIB(); r != 0) Arreter(QStringLiteral("ORVOSV_InitLIB : %1").arg(r));
  // The SRT library again on this workspace's sesam.ini.
  ctx.orvosv32.ORVOSV_SRT_TermLIB();
  if (const int r = ctx.orvosv32.ORVOSV_SRT_InitLIB(0); r != 0) Arreter(QStringLiteral("ORVOSV_SRT_InitLIB : %1").arg(r));
  SSVbloc situation;
  // Adds 17 empty fields, 0 to 16, so that the assignments below reach elements that exist.
  for (int i = 0; i <= 16; ++i) situation.champ.append(QByteArray());
  // This value and the next are those that ReglesNues puts at the end of its 3420 groups.
  situation.champ[8] = "12345678";
  situation.champ[9] = "9";
  situation.champ[12] = "1";
  situation.champ[13] = "1";
  situation.champ[14] = "1";
  situation.nbchamps = static_cast<int32_t>(situation.champ.size());
  // The situation stands at index 1, the value given to situec; index 0 holds an empty block.
  ctx.cartes.cps.situcps = {SSVbloc{}, situation};
  ctx.cartes.cps.situec = 1;
  ctx.cartes.praticien.categoriepraticien = QStringLiteral("R");
  // The same number as in the 3400 group of the bare rules.
  ctx.cartes.praticien.caissepraticien = 571;
  ctx.cartes.vitale.assure.regime = QStringLiteral("01");
  ctx.cartes.vitale.benef.append(BeneficiaireVitale{});
  ctx.cartes.benec = 1;
  acts::BrancherReferentielCCAM(ctx.services);
  acts::BrancherReglesCCAM(ctx.services);
  RemplirFeuilleCCAM(ctx.feuille);
  const caresheet::CasesFormulaire cases;

  // How many one-act exoneration rules one computation asks.
  int exonerations = 0;
  // Replaces the factory for the count. The lambda refers to a local variable, so it must not stay
  // in place longer than this function.
  ctx.services.tarification.reglesCCAM = [&exonerations](ContexteApplication& c) {
    return std::make_unique<ReglesComptees>(c, exonerations);
  };
  // This single run sets the count: exonerations must hold the figure for one sheet, not for a
  // round. It also shows that the setup gives the right amounts before anything is timed.
  pricing::CalculerRemboursementsFeuille(ctx, cases);
  VerifierFeuilleCCAM(ctx.feuille);
  // Puts the program's own rules back, so the timed rounds run without the counting class.
  acts::BrancherReglesCCAM(ctx.services);
  // Built once and ahead of the rounds, so the bare column does not include the making of the
  // groups.
  const QList<RegleNue> nues = ReglesNues(exonerations);

  std::printf("\n%d actes CCAM par feuille, %d règles d'exonération d'un acte, %d feuilles par tour (µs par feuille)\n",
              ActesCCAM, exonerations, feuilles);
  std::printf("%-6s %14s %14s %14s %8s\n", "tour", "calcul", "règles", "règles nues", "rapport");
  for (int t = 1; t <= tours; ++t) {
    QElapsedTimer h;
    h.start();
    for (int i = 0; i < feuilles; ++i) pricing::CalculerRemboursementsFeuille(ctx, cases);
    const double calcul = static_cast<double>(h.nsecsElapsed()) / 1000.0 / feuilles;
    VerifierFeuilleCCAM(ctx.feuille);
    // The program's rules alone, as the computation calls them.
    h.restart();
    // These calls work on the sheet as the computation left it, with prices and bases filled in,
    // so they have to come after it. The check that follows makes sure they leave the same
    // amounts.
    for (int i = 0; i < feuilles; ++i) {
      acts::CTRLCCAM_PrixUnitaireFacture(ctx, QStringLiteral("1"));
      acts::CTRLCCAM_BaseFacture(ctx, QStringLiteral("1"));
      acts::CTRLCCAM_ExoFacture(ctx, QStringLiteral("1"));
    }
    const double regles = static_cast<double>(h.nsecsElapsed()) / 1000.0 / feuilles;
    VerifierFeuilleCCAM(ctx.feuille);
    h.restart();
    for (int i = 0; i < feuilles; ++i) AppliquerNues(ctx.orvosv32, nues);
    const double nu = static_cast<double>(h.nsecsElapsed()) / 1000.0 / feuilles;
    // The ratio sets the whole computation against the bare rules: 3000 µs against 2000 µs shows
    // as 1.50. The middle column takes no part in it.
    std::printf("%-6d %14.1f %14.1f %14.1f %8.2f\n", t, calcul, regles, nu, calcul / nu);
  }
  // A box would mean that a computation met something to report, so its time would not be that of
  // the normal path.
  if (!dialogues.questions().empty()) Arreter(QStringLiteral("une boîte s'est affichée"));
  ctx.orvosv32.ORVOSV_SRT_TermLIB();
}


// The rule tables of a realistic size; one T14 row only (act "C") applies.
void RemplirRegles(data::BasesDonnees& b) {
  // Emptied first, so that the table sizes are exactly those inserted below, whatever the database
  // held before.
  for (const char* t : {"T14", "T152", "T153", "T05BIS"}) b.executer(QStringLiteral("delete from %1").arg(QLatin1String(t)));
  // One transaction for about a thousand inserts: outside of it, SQLite would commit each one
  // separately.
  b.enTransaction([&] {
    // The sheet's codes are acts (type "A"), so the pathway concerns them.
    b.executer(QStringLiteral("update prestations set Type = 'A' where code in ('C', 'V', 'CS')"));
    // Rows that must not apply: their regimes run from 50 to 89 and their codes are X0 to X198,
    // while the sheet has regime 1 and the codes C, V and CS. Row 45, for example, gets regime 55
    // and code X45.
    for (int i = 0; i < 199; ++i)
      b.executer(QStringLiteral("insert into T14 (natureassu, regime, caisse, Prestation, justifexo, parcours, topMT, "
                                "tauxhorsparcours) values ('M', ?, 0, ?, '', 'Hors parcours - S', '', 30)"),
                 {50 + i % 40, QStringLiteral("X%1").arg(i)});
    // The 200th row and the one that applies: regime 0 and caisse 0 are accepted by the bare T14
    // query beside the sheet's own 1 and 751.
    b.executer(QStringLiteral("insert into T14 (natureassu, regime, caisse, Prestation, justifexo, parcours, topMT, "
                              "tauxhorsparcours) values ('M', 0, 0, 'C', '', 'Hors parcours - S', '', 40)"));
    // Codes Y0 to Y499, none of them on the sheet, so a lookup by act code finds no row here.
    for (int i = 0; i < 500; ++i)
      b.executer(QStringLiteral("insert into T153 (Prestation, justifexo, natureassu) values (?, '', 'M')"),
                 {QStringLiteral("Y%1").arg(i)});
    for (int i = 0; i < 300; ++i)
      b.executer(QStringLiteral("insert into T05BIS (Prestation, complement) values (?, 'U')"), {QStringLiteral("Z%1").arg(i)});
    // Regimes 90 to 139, away from the sheet's regime 1.
    for (int i = 0; i < 50; ++i)
      b.executer(QStringLiteral("insert into T152 (libelle, regime, caisse, centre, NIR, mutuelle, agemina, agemaxa) "
                                "values ('x', ?, 0, 0, '', '', 0, 0)"),
                 {90 + i});
  });
}

// The computation with each act's out-of-pathway majoration.
class ServicesParcours : public pricing::ServicesRemboursementFeuille {
 public:
  // Fills in the pathway entries that stay the same for all acts. Situation, regime and caisse
  // repeat the conditions written into the T14 query of LecturesRegles, and the 250 centimes are
  // the majoration VerifierParcours expects on "C". The callback captures this, so the object must
  // stay where it was built, and the database must outlive it.
  ServicesParcours(Dialogues& d, data::BasesDonnees& b)
      : pricing::ServicesRemboursementFeuille(std::make_unique<test::ReferentielVide>(), d), b_(b) {
    e_.situation = QStringLiteral("Hors parcours - S");
    e_.regime = 1;
    e_.caisse = 751;
    e_.plafondmtm = Montant::DepuisCentimes(250);
    e_.acteSoumisMTM = [this](const QString& code) { return rules::parcours::ActeSoumisMTM(b_, code); };
  }
  // Reads T14 into t14_, which CalculerParcours then uses for all acts of the sheet. Call it
  // before the computation, since the list is empty until then. The timed loops call it again for
  // each sheet, so that the cost of the read is counted.
  void Charger() { t14_ = rules::parcours::ChargerT14(b_, &e_); }
  void CalculerParcours(sheet::EtatFeuille& etat, const caresheet::ActeParcouru& pos) override {
    rules::parcours::CalculerParcours(etat.facfse, etat.saisiefse.at(static_cast<std::size_t>(pos.ligne)),
                               etat.facfse.prest.at(static_cast<std::size_t>(pos.emplacement)), e_, t14_);
  }

 private:
  data::BasesDonnees& b_;
  rules::parcours::EntreesParcours e_;
  QList<rules::parcours::RegleT14> t14_;
};

// The sheet's pathway reads: who is subject, which acts, an emergency context.
int LecturesParcours(ContexteApplication& ctx) {
  QString d1, d2;
  const rules::FeuilleEtCartes s = caresheet::FeuilleEnSaisie(ctx);
  // The answers are added up rather than joined with &&, so all three reads run whatever the first
  // ones answer. d1 and d2 just receive what ExclusionParcours writes and are not used afterwards.
  int n = rules::parcours::ExclusionParcours(ctx, s, d1, d2, false) ? 1 : 0;
  n += rules::parcours::ActesConcernesParcours(ctx, s) ? 1 : 0;
  n += rules::parcours::ContexteUrgenceActes(ctx, s) ? 1 : 0;
  return n;
}

// The majoration comes off the AMO amount: "C" expected 16.10 without rules, and 16.10 - 2.50 =
// 13.60 with them. The other codes have no T14 row that applies, so their majoration must be zero;
// their AMO amount is not checked here.
void VerifierParcours(const sheet::EtatFeuille& e) {
  caresheet::ParcourirActes(e.saisiefse, e.facfse, [&](const caresheet::ActeParcouru& pos) {
    const sheet::prestation_facturee& p = e.facfse.prest[static_cast<std::size_t>(pos.emplacement)];
    const bool c = p.presta == QLatin1String("C");
    if (p.mtm != (c ? Montant::DepuisCentimes(250) : Montant()))
      Arreter(QStringLiteral("acte %1 de la ligne %2 : majoration %3").arg(p.presta).arg(pos.ligne).arg(p.mtm.texte()));
    if (c && p.rembamo != Montant::DepuisCentimes(1360))
      Arreter(QStringLiteral("acte C de la ligne %1 : AMO %2, attendu 13,60").arg(pos.ligne).arg(p.rembamo.texte()));
    return true;
  });
}

// The same rule rows by plain prepared statements.
class LecturesRegles {
 public:
  // Prepared once, before the timed rounds, like the statements of Lectures. Situation, regime,
  // caisse and act codes are written into the SQL text, so a change to the sheet or to the entries
  // of ServicesParcours must be made here as well.
  explicit LecturesRegles(data::BasesDonnees& b) : t14_(b.connexion()), t152_(b.connexion()), t153_(b.connexion()),
                                                   prest_(b.connexion()), t05_(b.connexion()) {
    t14_.prepare(QStringLiteral("select natureassu, regime, caisse, Prestation, justifexo, parcours, topMT, "
                                "tauxhorsparcours from T14 where (regime = 0 or regime = 1) and (caisse = 0 or "
                                "caisse = 751) and (parcours is null or parcours = '' or parcours = 'Hors parcours - "
                                "S') order by id"));
    t152_.prepare(QStringLiteral("select regime, caisse, centre, NIR, mutuelle, agemina, agemaxa from T152 order by ident"));
    prest_.prepare(QStringLiteral("select Type from prestations where code = ?"));
    t153_.prepare(QStringLiteral("select 1 from T153 where Prestation = ? and natureassu = ?"));
    t05_.prepare(QStringLiteral("select ccam, modCCAM, Prestation, complement from T05BIS where Prestation is null "
                                "or trim(Prestation) in ('C', 'V', 'CS')"));
  }
  int feuille(const sheet::EtatFeuille& e) {
    // Returns the number of rows found, not of statements sent. With the tables of RemplirRegles
    // that is 1 row of T14, 50 of T152 and none of T05BIS, then 1 of prestations and none of T153
    // for the first act: 52.
    int n = tout(t14_) + tout(t152_) + tout(t05_);
    bool premier = true;
    caresheet::ParcourirActes(e.saisiefse, e.facfse, [&](const caresheet::ActeParcouru& pos) {
      const sheet::prestation_facturee& p = e.facfse.prest[static_cast<std::size_t>(pos.emplacement)];
      // Just the first act is looked up; the walk goes on over the others without reading anything
      // for them.
      if (premier) n += un(prest_, {p.presta}) + un(t153_, {p.presta, QStringLiteral("M")});
      premier = false;
      return true;
    });
    return n;
  }

 private:
  static int tout(QSqlQuery& q) {
    if (!q.exec()) Arreter(q.lastError().text());
    int n = 0;
    while (q.next()) ++n;
    q.finish();
    return n;
  }
  // Reads one row at most and returns 0 when there is none. Unlike lire in Lectures, a missing row
  // is no error here: T153 has none for the sheet's codes.
  static int un(QSqlQuery& q, const QVariantList& valeurs) {
    for (int i = 0; i < valeurs.size(); ++i) q.bindValue(i, valeurs[i]);
    if (!q.exec()) Arreter(q.lastError().text());
    const int n = q.next() ? 1 : 0;
    q.finish();
    return n;
  }
  QSqlQuery t14_, t152_, t153_, prest_, t05_;
};
}  // namespace

// Runs three measurements on one connection, and their order matters. The computation without
// rules comes first, on the example tariff as it was loaded. RemplirRegles then changes the type
// of the sheet's acts and fills the rule tables, so the first table could not be measured after
// it. The pathway rounds reuse the computed sheet and the last time without rules, and the CCAM
// sheet closes the run in its own context.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int feuilles = argc > 1 ? std::atoi(argv[1]) : 200;
  const int tours = argc > 2 ? std::atoi(argv[2]) : 3;
  // atoi gives 0 for text that is not a number, so that is refused here too; it also keeps the
  // divisions by feuilles away from zero.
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
  // The three values that Lectures binds as 1 in its price key; they have to stay equal.
  p.convention = p.specialite = p.zone = QStringLiteral("1");
  p.categorie = QStringLiteral("R");
  p.regime = 1;
  p.couverture = pricing::CouvertureCarte{QStringLiteral("0"), QStringLiteral("0100")};
  p.dateDernierActe = QDate(2011, 3, 15);
  p.suffixeeuro = QStringLiteral("e");
  p.fichierinilocal = ini;
  DialoguesScriptees dialogues;
  pricing::ServicesRemboursementFeuille services(std::make_unique<test::ReferentielVide>(), dialogues);
  sheet::EtatFeuille feuille;
  RemplirFeuille(feuille);
  Lectures lectures(*b);

  std::printf("%d lignes par feuille, %d feuilles par tour (µs par feuille)\n", Lignes, feuilles);
  std::printf("%-6s %14s %14s %8s %12s %12s\n", "tour", "calcul", "lectures", "rapport", "instr. calcul",
              "instr. nues");
  double sansRegles = 0.0;
  for (int t = 1; t <= tours; ++t) {
    QElapsedTimer h;
    // The connection's counter keeps running, so a round is the difference between two readings:
    // 2000 statements over 200 sheets print as 10.0.
    const quint64 avant = b->instructionsExecutees();
    h.start();
    // The same sheet is computed again and again without being reset. The check after the loop
    // therefore also shows that repeated computing does not make the amounts drift.
    for (int i = 0; i < feuilles; ++i) pricing::CalculerRemboursements(feuille, *b, p, services, dialogues);
    const double calcul = static_cast<double>(h.nsecsElapsed()) / 1000.0 / feuilles;
    const double envoyees = static_cast<double>(b->instructionsExecutees() - avant) / feuilles;
    VerifierFeuille(feuille);
    int nuesEnvoyees = 0;
    h.restart();
    // Overwritten at each turn, not summed, so it is the count for one sheet and compares directly
    // with the average beside it.
    for (int i = 0; i < feuilles; ++i) nuesEnvoyees = lectures.feuille(feuille);
    const double nues = static_cast<double>(h.nsecsElapsed()) / 1000.0 / feuilles;
    std::printf("%-6d %14.1f %14.1f %8.2f %12.1f %12d\n", t, calcul, nues, calcul / nues, envoyees, nuesEnvoyees);
    // Keeps the last round's time, which serves as the base for all rounds of the next table.
    sansRegles = calcul;
  }

  // The care-pathway rules on the same sheet, the same connection.
  RemplirRegles(*b);
  ContexteApplication ctx(dialogues, QString::fromStdString(espace.root()));
  // b is empty from here on, so later code goes through ctx.bases. The database object itself does
  // not move, and the statements already prepared on its connection remain usable.
  ctx.bases = std::move(b);
  ctx.fichierinilocal = ini;
  ctx.feuille = feuille;
  ctx.feuille.facfse.modulationtaux = true;
  ctx.feuille.facfse.matfse = ctx.feuille.facfse.acctfse = ctx.feuille.facfse.smgfse = QStringLiteral("N");
  SSVbloc situation;
  situation.typegroupe = 2;
  situation.nbchamps = 21;
  // Twenty-one empty fields, 0 to 20, in step with nbchamps; field 13 is then the only one filled.
  situation.champ = QList<QByteArray>(21);
  situation.champ[13] = "01";
  ctx.cartes.cps.situcps[1] = situation;
  ctx.cartes.cps.situec = 1;
  ctx.cartes.vitale.assure.regime = QStringLiteral("01");
  ctx.cartes.vitale.assure.caisse = QStringLiteral("751");
  ctx.cartes.vitale.assure.centre = QStringLiteral("0031");
  BeneficiaireVitale beneficiaire;
  beneficiaire.naissance = QStringLiteral("19700315");
  ctx.cartes.vitale.benef = {beneficiaire};
  ctx.cartes.benec = 1;
  // Refers to the database held by ctx. Being declared after ctx, this object and the prepared
  // statements below are destroyed before it.
  ServicesParcours parcours(dialogues, *ctx.bases);
  LecturesRegles nues(*ctx.bases);
  std::printf("\nrègles du parcours (µs par feuille)\n");
  std::printf("%-6s %14s %14s %8s %14s %14s %8s\n", "tour", "avec règles", "sans règles", "rapport", "lectures",
              "nues", "rapport");
  int attendu = -1;
  for (int t = 1; t <= tours; ++t) {
    QElapsedTimer h;
    h.start();
    for (int i = 0; i < feuilles; ++i) {
      // Inside the loop on purpose: T14 is read once per sheet, and that read is part of the time
      // with rules.
      parcours.Charger();
      pricing::CalculerRemboursements(ctx.feuille, *ctx.bases, p, parcours, dialogues);
      LecturesParcours(ctx);
    }
    const double avec = static_cast<double>(h.nsecsElapsed()) / 1000.0 / feuilles;
    VerifierParcours(ctx.feuille);
    h.restart();
    int lu = 0;
    for (int i = 0; i < feuilles; ++i) {
      parcours.Charger();
      lu = LecturesParcours(ctx);
    }
    const double regles = static_cast<double>(h.nsecsElapsed()) / 1000.0 / feuilles;
    // Subject to the pathway, its acts concerned, no emergency context.
    if (lu != 2) Arreter(QStringLiteral("lectures du parcours : %1, attendu 2").arg(lu));
    h.restart();
    for (int i = 0; i < feuilles; ++i) {
      const int n = nues.feuille(ctx.feuille);
      // The first sheet sets the number of rows, and all later ones must find the same. The floor
      // of 50 catches the case where the count is steady but the rule tables were not filled: T152
      // alone gives 50.
      if (attendu < 0) attendu = n;
      if (n != attendu || n < 50) Arreter(QStringLiteral("lectures nues : %1 lignes").arg(n));
    }
    const double brutes = static_cast<double>(h.nsecsElapsed()) / 1000.0 / feuilles;
    // The first ratio compares the computation with and without rules, the second the program's
    // rule reads with the bare ones.
    std::printf("%-6d %14.1f %14.1f %8.2f %14.1f %14.1f %8.2f\n", t, avec, sansRegles, avec / sansRegles, regles,
                brutes, regles / brutes);
  }
  // Uses a tenth of the sheets, but at least one: 200 gives 20, and 5 gives 1 where the division
  // alone would give 0.
  BancCCAM(std::max(1, feuilles / 10), tours, espace, ctx.bases);
  return 0;
}
