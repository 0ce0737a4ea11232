// The normed convention import on SQLite, on files in a temporary folder: a
// synthetic file of 30,000 lines for the practitioner's speciality read,
// listed and applied with "&Tout mettre à jour" through the selection
// window's logic (frmimptab), against the bare parse of the same file plus
// the same rows inserted by one prepared statement in one transaction; then
// a second file changing every row applied again (all updates) against the
// bare prepared updates of the same rows. Checks that each pair leaves the
// same table and that each import takes at most 3 times its bare work.
// Usage: bench_import_conventions [lines, default 30000] [runs, default 3]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/texte_ansi.h"
#include "cards/cartes.h"
#include "data/bases.h"
#include "rules/imports/import_table.h"
#include "commun.h"
#include "objectifs.h"

using namespace velorand;
using namespace velorand::data;
using namespace velorand::rules::complementaires;

using velorand::banc::Arreter;
using velorand::banc::Mediane;

namespace {

// Field 5 (SIG and the number) and field 11 (10000000 plus the number) differ for each i, so the
// bare update, keyed on these two, meets one row per line. For i = 100 the line holds SIG100,
// "Mutuelle 100", CRIT3 and Organisme 3 (100 % 97 = 3) and 10000100.
QString Ligne(int i, const QString& libelle) {
  // Each arg call fills the lowest marker still left, wherever it appears, so the calls must keep
  // the order of the markers; the first one fills both places of %1.
  return QStringLiteral("C;1;01;;;SIG%1;%2 %1;1;RC;CRIT%3;TA;%4;Organisme %3;O;X;1;O;O;OP;RT;5;domaine.fr")
      .arg(i)
      .arg(libelle)
      .arg(i % 97)
      .arg(10000000 + i);
}

// The header starts with a quote and the data lines do not, which is how Decouper tells them
// apart. The text is encoded by versAnsi and must be read back with depuisAnsi, since one of the
// labels has an accent. The file is closed when f goes out of scope, before the import opens it.
void Ecrire(const QString& chemin, int total, const QString& libelle) {
  QStringList l{QStringLiteral("\"code action\";\"catégories\"")};
  for (int i = 0; i < total; ++i) l << Ligne(i, libelle);
  QFile f(chemin);
  if (!f.open(QIODevice::WriteOnly) || f.write(versAnsi(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) < 0)
    Arreter(QStringLiteral("écriture du fichier impossible"));
}

// The bare parse: the file's lines cut at every ";", the quotes removed.
QList<QStringList> Decouper(const QString& chemin) {
  QFile f(chemin);
  if (!f.open(QIODevice::ReadOnly)) Arreter(QStringLiteral("lecture impossible"));
  QList<QStringList> r;
  for (const QString& l : depuisAnsi(f.readAll()).split(QStringLiteral("\r\n"))) {
    // The file ends with a line break, so the split gives a last empty piece; it is dropped here
    // together with the quoted header.
    if (l.isEmpty() || l.startsWith(QLatin1Char('"'))) continue;
    QStringList c = l.split(QLatin1Char(';'));
    for (QString& x : c) x.remove(QLatin1Char('"'));
    r << c;
  }
  return r;
}

// Sums the table up in one string, so that the two sides can be compared without reading every
// row. The joined columns count by their length: the second file's labels are 9 characters longer
// (" modifiée"), which adds 270,000 to the sum over 30,000 rows. max compares labels as text, so
// "Mutuelle 9999" comes after "Mutuelle 29999".
QString Contenu(BasesDonnees& b) {
  QSqlQuery q = b.executer(QStringLiteral(
      "SELECT count(*), sum(length(identsignataire || libellesignataire || conventiongroupee || typeconvention || "
      "criteresecondaire || typeaccord || numcontrat || libelleorganisme || activationsts || aiguillageSTS || "
      "attestationpapier || dreannul || dremodif || oper || Routage || hote || domaine || mutnumcorresp)), "
      "max(libellesignataire), sum(specialite), sum(typecontrat) FROM mutuelles4"));
  // Aggregates without a group give one row even on an empty table, where the sums and the max are
  // null and become empty strings.
  q.next();
  QStringList v;
  for (int i = 0; i < 5; ++i) v << q.value(i).toString();
  return v.join(u'|');
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // atoi gives 0 for text that is not a number, which max raises to 1; with at least one run the
  // medians have a value to work on.
  const int total = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30000;
  const int tours = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  // Declared before the context, so destroyed after it: the databases are released before their
  // folder is removed.
  QTemporaryDir dossier;
  const ParametresBases p = banc::BasesDans(dossier.path());
  DialoguesScriptees boites;
  ContexteApplication ctx(boites, dossier.path());
  ctx.fichierinilocal = dossier.filePath(QStringLiteral("vlsoin.ini"));
  ctx.bases = BasesDonnees::ouvrir(p);
  BasesDonnees& b = *ctx.bases;
  banc::SituationGeneraliste(ctx);
  ctx.cartes.codeporteurvalide = true;

  const QString creation = dossier.filePath(QStringLiteral("conv1.csv"));
  const QString modification = dossier.filePath(QStringLiteral("conv2.csv"));
  Ecrire(creation, total, QStringLiteral("Mutuelle"));
  Ecrire(modification, total, QStringLiteral("Mutuelle modifiée"));

  // The apply through the window's logic: the reading, the list, "&Tout mettre à jour" confirmed.
  auto importer = [&](const QString& fichier, double* lecture) {
    // The clock covers building the window's logic, reading, listing and applying. When lecture is
    // given, it receives the time up to the complete list, so that the caller can subtract it and
    // keep the apply alone.
    QElapsedTimer m;
    m.start();
    ImportTable t(ctx, cards::CartesPourRegles(ctx.cartes));
    t.tag = QStringLiteral("1");
    t.fichier = fichier;
    // The header line asks whether the file is an approval base: no.
    boites.repondre(Dialogues::Non);
    t.premierTop({});
    // The header must not be listed: the count expected is that of the data lines.
    if (t.lignes().size() != total) Arreter(QStringLiteral("%1 lignes listées").arg(t.lignes().size()));
    if (lecture) *lecture = static_cast<double>(m.nsecsElapsed());
    // The answer is set before Command2, which asks for the confirmation while it runs.
    boites.repondre(Dialogues::Oui);
    if (!t.Command2() || t.ResultatImportTable() != 1) Arreter(QStringLiteral("mise à jour non faite"));
    return static_cast<double>(m.nsecsElapsed());
  };
  // 19 values are bound for 20 columns, as typecontrat is the literal 0. The bind list in the loop
  // follows this column order, not that of the file.
  const QString insertion = QStringLiteral(
      "insert into mutuelles4 (identsignataire, conventiongroupee, typeconvention, criteresecondaire, typeaccord, "
      "numcontrat, libellesignataire, libelleorganisme, activationsts, attestationpapier, dreannul, dremodif, Routage, "
      "hote, domaine, mutnumcorresp, oper, aiguillageSTS, specialite, typecontrat) values (?, ?, ?, ?, ?, ?, ?, ?, ?, "
      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
  // The two key columns come last, so their values, fields 5 and 11, close the bind list.
  const QString miseAJour = QStringLiteral(
      "update mutuelles4 set libellesignataire = ?, libelleorganisme = ?, activationsts = ?, attestationpapier = ?, "
      "dreannul = ?, dremodif = ?, Routage = ?, hote = ?, domaine = ?, mutnumcorresp = ?, oper = ?, aiguillageSTS = ? "
      "where identsignataire = ? and numcontrat = ?");

  std::vector<double> imports, nus, majs, majsNues;
  QString apresImport, apresNu, apresMaj, apresMajNue;
  for (int t = 0; t < tours; ++t) {
    // Emptied before the clock starts, so that the first file only creates rows.
    b.executer(QStringLiteral("delete from mutuelles4"));
    imports.push_back(importer(creation, nullptr));
    apresImport = Contenu(b);
    double lecture = 0;
    // The second file carries the same keys as the first and needs the rows just created: run on
    // an empty table it would not measure updates. Its reading time is taken off, leaving the
    // apply.
    majs.push_back(importer(modification, &lecture) - lecture);
    apresMaj = Contenu(b);

    // The bare side starts from an empty table too, on the same connection, with the delete off
    // the clock.
    b.executer(QStringLiteral("delete from mutuelles4"));
    QElapsedTimer m;
    m.start();
    // Parsed inside the timed part, because the import it is compared with is timed with its
    // reading.
    const QList<QStringList> lignes = Decouper(creation);
    // One transaction for all the rows, so that the cost of a commit is not paid for each insert.
    b.enTransaction([&] {
      // Some values are not copied from the line: activationsts is "N" though field 13 holds "O",
      // and hote is "005" where field 20 holds "5". They have to agree with what the import
      // stores, or the summaries compared at the end may differ.
      for (const QStringList& c : lignes)
        b.executerPreparee(insertion, {c[5], c[7], c[8], c[9], c[10], c[11], c[6], c[12], QStringLiteral("N"),
                                       QStringLiteral("1"), c[16], c[17], c[19], QStringLiteral("005"), c[21],
                                       QStringLiteral(""), c[18], c[14], 1});
    });
    nus.push_back(static_cast<double>(m.nsecsElapsed()));
    apresNu = Contenu(b);
    // Parsed before the clock restarts, to match the second import, whose reading time was
    // subtracted.
    const QList<QStringList> modifiees = Decouper(modification);
    m.restart();
    b.enTransaction([&] {
      for (const QStringList& c : modifiees)
        b.executerPreparee(miseAJour, {c[6], c[12], QStringLiteral("N"), QStringLiteral("1"), c[16], c[17], c[19],
                                       QStringLiteral("005"), c[21], QStringLiteral(""), c[18], c[14], c[5], c[11]});
    });
    majsNues.push_back(static_cast<double>(m.nsecsElapsed()));
    apresMajNue = Contenu(b);
  }
  // Each run overwrites these strings, so the comparison bears on the last run.
  if (apresImport != apresNu) Arreter(QStringLiteral("tables différentes après création : %1 / %2").arg(apresImport, apresNu));
  if (apresMaj != apresMajNue)
    Arreter(QStringLiteral("tables différentes après mise à jour : %1 / %2").arg(apresMaj, apresMajNue));
  const double mi = Mediane(imports), mn = Mediane(nus), ri = mi / mn;
  const double mm = Mediane(majs), mmn = Mediane(majsNues), rm = mm / mmn;
  // Times are kept in nanoseconds and divided by 1e6 for milliseconds. The TOO SLOW mark is only
  // printed; the exit status comes from objectifs.fin().
  std::printf("convention import: %d lines, median of %d runs: read, listed and applied %.2f ms, bare parse and insert "
              "%.2f ms, %.2fx%s\n",
              total, tours, mi / 1e6, mn / 1e6, ri, ri > 3 ? "  TOO SLOW" : "");
  std::printf("second apply (all updates): %.2f ms, bare updates %.2f ms, %.2fx%s\n", mm / 1e6, mmn / 1e6, rm,
              rm > 3 ? "  TOO SLOW" : "");
  banc::Objectifs objectifs("bench_import_conventions");
  objectifs.auPlus("convention import ratio", ri, 3);
  objectifs.auPlus("second apply ratio", rm, 3);
  return objectifs.fin();
}
