// An RSP return file into the tables on SQLite, with the workspace's
// durability settings (rollback journal, synchronous=FULL):
//   programme: the received-file unit as the dispatch runs it: the
//              RECEPTION_ARL row, then TraiterFichierRSP reading the file as
//              a stream (a header, one invoice, then payment lines "210");
//   bare insert: the same file read line by line, each payment line cut
//              into its fields (dates read by hand as the program reads
//              them, amounts, rates) and its amount bound,
//              the rows through one prepared statement in one transaction.
// Each size and mode runs in a process of its own, so that each peak memory
// (VmHWM) is its own. Checks in every run: the row count and the sum of the
// amounts. Goal: the programme within 1.5x the bare insert (the line's
// "rapport"); its peak memory
// flat from 100 000 to 1 000 000 records.
// Usage: bench_retours_rsp [sizes..., default 100000 1000000]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>

#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/texte_ansi.h"
#include "data/bases.h"
#include "transmission/retours/tables_rsp.h"
#include "velorand_testing.h"
#include "objectifs.h"

using namespace velorand;
using namespace velorand::transmission;

namespace {

[[noreturn]] void Arreter(const QString& message) {
  std::fprintf(stderr, "bench_retours_rsp: %s\n", qPrintable(message));
  std::exit(1);
}

long PicMemoireKo() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

QByteArray Enregistrement(const char* type) {
  QByteArray e(128, ' ');
  e.replace(0, 3, type);
  return e;
}
void Placer(QByteArray& e, int debut, const QByteArray& v) { e.replace(debut - 1, v.size(), v); }

// The cents of line i.
qint64 Centimes(qint64 i) { return 100 + i % 99991; }

QByteArray LignePaiement(qint64 i) {
  QByteArray e = Enregistrement("210");
  Placer(e, 16, "010426");
  Placer(e, 22, "020426");
  Placer(e, 53, QByteArray::number(Centimes(i)).rightJustified(8, '0'));
  Placer(e, 61, "P");
  Placer(e, 78, "00002500");
  Placer(e, 88, "080");
  Placer(e, 91, "00000300");
  Placer(e, 99, "100");
  Placer(e, 102, "00000450");
  Placer(e, 110, "00002000");
  return e;
}

void EcrireFichier(const QString& chemin, qint64 n) {
  QFile f(chemin);
  if (!f.open(QIODevice::WriteOnly)) Arreter(QStringLiteral("écriture du fichier"));
  QByteArray tete = Enregistrement("000");
  Placer(tete, 12, "01961001");
  Placer(tete, 62, "580");
  Placer(tete, 70, "U");
  QByteArray facture = Enregistrement("102");
  Placer(facture, 6, "000000501");
  Placer(facture, 21, "007");
  f.write(tete + "\r\n" + facture + "\r\n");
  QByteArray tampon;
  for (qint64 i = 0; i < n; ++i) {
    tampon += LignePaiement(i) + "\r\n";
    if (tampon.size() > (1 << 20)) {
      f.write(tampon);
      tampon.clear();
    }
  }
  f.write(tampon);
}

// One run: prints "seconds rows peak_kB".
int Un(const QString& mode, qint64 n) {
  velorand::testing::TempWorkspace espace;
  DialoguesScriptees boites;
  ContexteApplication ctx(boites, QString::fromStdString(espace.root()));
  data::ParametresBases p;
  const QString bd = QString::fromStdString(espace.root()) + QStringLiteral("/bd/");
  p.chemins.facturation = p.chemins.envoi = p.chemins.brouillon = bd + QStringLiteral("sesam32.mdb");
  p.chemins.patient = bd + QStringLiteral("orvomed.mdb");
  ctx.bases = data::BasesDonnees::ouvrir(p);
  data::BasesDonnees& b = *ctx.bases;
  ctx.fichierinilocal = QString::fromStdString(espace.path("etc/vlsoin.ini"));
  b.executer(QStringLiteral("INSERT INTO praticien (noidentfac, cleidentfac, noidentnat) VALUES ('12345678', '9', "
                            "'99900011112')"));
  const QString chemin = QString::fromStdString(espace.path("RSP00001"));
  EcrireFichier(chemin, n);

  QElapsedTimer chrono;
  chrono.start();
  if (mode == u"programme") {
    b.enTransaction(
        [&] {
          QSqlQuery q = b.executer(QStringLiteral("INSERT INTO RECEPTION_ARL (REC_CODEBAL, REC_NOM_FICHIER) VALUES "
                                                  "('12345678', 'RSP00001') RETURNING REC_CODE"));
          if (!q.next()) Arreter(QStringLiteral("RECEPTION_ARL"));
          QFile f(chemin);
          if (!f.open(QIODevice::ReadOnly)) Arreter(QStringLiteral("lecture du fichier"));
          const retours::BilanRSP bilan = retours::TraiterFichierRSP(ctx, {QStringLiteral("12345678"), QStringLiteral("RSP00001"), chemin, q.value(0).toInt()}, f);
          if (bilan.lignes != n || bilan.ecartes != 0) Arreter(QStringLiteral("bilan %1 lignes").arg(bilan.lignes));
        },
        {QStringLiteral("envoi")});
  } else {
    // The same rows: the template of one analysed line, its amount changed per row.
    retours::AnalyseurRSP a(1, {}, QStringLiteral("99900011112"), QDateTime::currentDateTime());
    QByteArray tete = Enregistrement("000");
    Placer(tete, 70, "U");
    a.Analyser(depuisAnsi(tete));
    QByteArray facture = Enregistrement("102");
    Placer(facture, 6, "000000501");
    a.Analyser(depuisAnsi(facture));
    const retours::LigneRetour modele = a.Analyser(depuisAnsi(LignePaiement(0))).ligne;
    QStringList colonnes, marques;
    for (const char* c : retours::NomsColonnesRetour) colonnes << QLatin1String(c), marques << QStringLiteral("?");
    QVariantList valeurs;
    for (int c = 0; c < retours::NombreColonnesRetour; ++c) {
      const QVariant& v = modele.v[c];
      if (v.metaType() == QMetaType::fromType<Montant>())
        valeurs << v.value<Montant>().versDouble();
      else if (v.metaType() == QMetaType::fromType<Decimal>())
        valeurs << v.value<Decimal>().versDouble();
      else if (v.metaType().id() == QMetaType::QDate)
        valeurs << b.valeurDate(v.toDate());
      else
        valeurs << v;
    }
    b.enTransaction(
        [&] {
          QSqlQuery q(b.connexion());
          q.prepare(QStringLiteral("INSERT INTO retourpaiements (%1) VALUES (%2)").arg(colonnes.join(u','), marques.join(u',')));
          QFile f(chemin);
          if (!f.open(QIODevice::ReadOnly)) Arreter(QStringLiteral("lecture du fichier"));
          // A field of the line, 1-based as the format gives it.
          const auto champ = [](const QByteArray& l, int debut, int longueur) { return l.mid(debut - 1, longueur); };
          // DDMMYY read by hand, as the program reads it (no format parser).
          const auto date = [](const QByteArray& z) -> QDate {
            if (z.size() != 6) return {};
            for (const char c : z)
              if (c < '0' || c > '9') return {};
            const auto deux = [&](int i) { return (z[i] - '0') * 10 + (z[i + 1] - '0'); };
            const int annee = deux(4);
            return QDate(annee <= 29 ? 2000 + annee : 1900 + annee, deux(2), deux(0));
          };
          qint64 lues = 0, controle = 0;
          while (!f.atEnd()) {
            const QByteArray l = f.readLine();
            if (!l.startsWith("210")) continue;
            const QDate du = date(champ(l, 16, 6));
            const QDate au = date(champ(l, 22, 6));
            const qint64 montant = champ(l, 53, 8).toLongLong();
            controle += champ(l, 78, 8).toLongLong() + champ(l, 88, 3).toInt() + champ(l, 91, 8).toLongLong() +
                        champ(l, 99, 3).toInt() + champ(l, 102, 8).toLongLong() + champ(l, 110, 8).toLongLong() +
                        (champ(l, 61, 1) == "P" ? 1 : 0) + du.day() + au.day();
            valeurs[retours::montantact] = static_cast<double>(montant) / 100.0;
            for (int c = 0; c < valeurs.size(); ++c) q.bindValue(c, valeurs[c]);
            if (!q.exec()) Arreter(QStringLiteral("insertion"));
            ++lues;
          }
          if (lues != n || controle == 0) Arreter(QStringLiteral("lecture nue : %1 lignes").arg(lues));
        },
        {QStringLiteral("envoi")});
  }
  const double secondes = static_cast<double>(chrono.nsecsElapsed()) / 1e9;

  qint64 attendu = 0;
  for (qint64 i = 0; i < n; ++i) attendu += Centimes(i);
  QSqlQuery q = b.executer(QStringLiteral("SELECT count(*), sum(montantact) FROM retourpaiements"));
  if (!q.next() || q.value(0).toLongLong() != n || llround(q.value(1).toDouble() * 100) != attendu)
    Arreter(QStringLiteral("%1 : %2 lignes, somme %3 au lieu de %4 lignes, %5")
                .arg(mode)
                .arg(q.value(0).toLongLong())
                .arg(q.value(1).toDouble(), 0, 'f', 2)
                .arg(n)
                .arg(static_cast<double>(attendu) / 100.0, 0, 'f', 2));
  std::printf("%.3f %lld %ld\n", secondes, static_cast<long long>(n), PicMemoireKo());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList a = app.arguments();
  if (a.size() == 4 && a[1] == u"--un") return Un(a[2], a[3].toLongLong());
  QList<qint64> tailles;
  for (int i = 1; i < a.size(); ++i) tailles << a[i].toLongLong();
  if (tailles.isEmpty()) tailles = {100000, 1000000};
  std::printf("%10s  %12s %12s %7s  %14s %14s\n", "records", "programme s", "bare s", "ratio", "programme kB",
              "bare kB");
  velorand::banc::Objectifs objectifs("bench_retours_rsp");
  long premiers[2] = {0, 0};
  for (qint64 n : tailles) {
    double s[2] = {0, 0};
    long ko[2] = {0, 0};
    const QStringList modes = {QStringLiteral("programme"), QStringLiteral("nu")};
    for (int m = 0; m < 2; ++m) {
      QProcess p;
      p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--un"), modes[m], QString::number(n)});
      if (!p.waitForFinished(3600 * 1000) || p.exitCode() != 0)
        Arreter(QStringLiteral("%1 %2 : %3").arg(modes[m]).arg(n).arg(QString::fromLocal8Bit(p.readAllStandardError())));
      const QStringList r = QString::fromLatin1(p.readAllStandardOutput()).split(u' ');
      s[m] = r.value(0).toDouble();
      ko[m] = r.value(2).trimmed().toLong();
    }
    std::printf("%10lld  %12.3f %12.3f %7.2f  %14ld %14ld\n", static_cast<long long>(n), s[0], s[1], s[0] / s[1], ko[0],
                ko[1]);
    std::printf("rapport %lld enregistrements : %.2f (objectif 1.5)\n", static_cast<long long>(n), s[0] / s[1]);
    const std::string taille = std::to_string(n) + " records";
    objectifs.auPlus("ratio at " + taille, s[0] / s[1], 1.5);
    // Flat: the peak memory at this size against the first size's, or no more than the bare side's growth.
    if (premiers[0] == 0) {
      premiers[0] = ko[0];
      premiers[1] = ko[1];
    } else {
      objectifs.croissance("the programme's peak memory at " + taille + " against " + std::to_string(tailles[0]),
                           static_cast<double>(ko[0]) / static_cast<double>(premiers[0]),
                           static_cast<double>(ko[1]) / static_cast<double>(premiers[1]));
    }
  }
  return objectifs.fin();
}
