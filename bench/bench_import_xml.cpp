// The care-sheet XML import of a 20-act sheet on SQLite, over the care-sheet
// form without a window (its wired hooks, a general practitioner's personal
// acts C and MPC):
//   import: the file dropped in the watched folder ([trfse] fichierxml), then
//           what the XML timer runs of it: the detection taking it (seen,
//           then stable at the next tick: moved into xml/encours, read,
//           parsed), the patient and identification checks, the care sheet
//           filled (header boxes, each act line typed, bound, completed, the
//           sheet's reimbursement and totals), then the file marked and
//           deleted as the save does once the sheet is stored (the store
//           itself not run);
//   bare parse: the same file read from the drop folder and parsed by the
//           import's own parser (every element and text the import reads,
//           into the same data record), nothing checked, moved or filled;
//   QXmlStreamReader: the same file, every element and text of it read by
//           Qt's reader, printed beside for scale (not the import's parser).
// Rounds alternate the three. Checks after each import: the file gone from
// the drop folder and xml/encours, the sheet's 20 lines each bound to its act at its price; and
// that the bare parse found the 20 act lines. Printed: wall and processor
// time a sheet of each, and the statements an import sends.
// Goal: under 100 ms a sheet (the bare parse is printed for scale).
// Usage: bench_import_xml [sheets, default 50] [rounds, default 2]

#include "caresheet/formsoin/tests/crochets_test.h"

#include "velorand/utf8_qt.h"
#include "xmlimport/analyse_xml.h"
#include "xmlimport/controles_xml.h"
#include "xmlimport/fichier_xml.h"
#include "xmlimport/patient_xml.h"
#include "xmlimport/remplissage_xml.h"
#include "objectifs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QXmlStreamReader>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace velorand;

namespace {

constexpr int kActes = 20;

[[noreturn]] void Arreter(const QString& message) {
  std::fprintf(stderr, "bench_import_xml: %s\n", qPrintable(message));
  std::exit(1);
}

// A sheet made without the card: its patient, its header, 20 act lines of one act each.
QByteArray Fichier() {
  QByteArray f =
      "<TRFSE><PATIENT><ASSURE><NOM>DUPONT</NOM><PRENOM>Jean</PRENOM><SECU>1500175123456</SECU><CLESECU>75</CLESECU>"
      "<REGIME>01</REGIME><CAISSE>751</CAISSE><CENTRE>123</CENTRE></ASSURE><BENEFICIAIRE><NOM>DUPONT</NOM>"
      "<PRENOM>Jean</PRENOM><DATENAISSANCE>01/02/1950</DATENAISSANCE><QUALITE>0</QUALITE><TYPEIMMAT>A</TYPEIMMAT>"
      "<RANGGEM>1</RANGGEM></BENEFICIAIRE></PATIENT><BENEF><NOM>MARTIN</NOM><PRENOM>Paul</PRENOM></BENEF>"
      "<IDFSE><DATEFSE>02/03/2026</DATEFSE><TPAMO>O</TPAMO><LIEUEXEC>0</LIEUEXEC></IDFSE><ACTES>\r\n";
  for (int i = 0; i < kActes; ++i)
    f += QByteArray("<LIGNEACTE><DATEACTES>02/03/2026</DATEACTES><ACTES>") + (i % 2 ? "MPC" : "C") +
         "</ACTES></LIGNEACTE>\r\n";
  return f + "</ACTES></TRFSE>\r\n";
}

class Banc : public caresheet::formsoin::test::CrochetsFeuille {
 public:
  Banc() {
    generaliste();
    const QString depot = QString::fromStdString(b.espace().path("depot"));
    QDir().mkpath(depot);
    QFile::setPermissions(depot, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    depot_ = depot + QStringLiteral("/trfse.xml");
    suivi_.fichierxml = depot + QStringLiteral("/*.xml");
    encours_ = xmlimport::DossierXML(ctx, QStringLiteral("encours"));
  }
  void TestBody() override {}

  void Deposer(const QByteArray& octets) {
    QFile f(depot_);
    if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size()) Arreter(QStringLiteral("dépôt impossible"));
  }

  // What the XML timer runs of a dropped file, up to the filled sheet.
  void Importer() {
    ctx.scrutation.importxmlencours = false;
    // Seen at one tick, taken at the next once it held still past the wait.
    if (xmlimport::DetecterFichierXML(ctx, suivi_, horloge_) != -1) Arreter(QStringLiteral("pris sans attente"));
    horloge_ += 1000;
    if (xmlimport::DetecterFichierXML(ctx, suivi_, horloge_) != 0) Arreter(QStringLiteral("fichier non pris"));
    horloge_ += 1000;
    if (xmlimport::ControlerPatientXML(ctx) != 0) Arreter(QStringLiteral("patient refusé"));
    if (xmlimport::ControlerIdentFSEXML(ctx) != 0) Arreter(QStringLiteral("identification refusée"));
    if (xmlimport::RemplirFSEXML(ctx, *controleur, {}) != 0) Arreter(QStringLiteral("feuille non remplie"));
    // The file waits in xml/encours for its sheet's store, which marks it
    // before and deletes it after.
    if (ctx.importxml.fichierEnAttente.isEmpty()) Arreter(QStringLiteral("fichier non gardé pour l'enregistrement"));
    xmlimport::ClasserFeuilleXML(ctx, invoice::EtapeEnregistrementXML::Avant);
    xmlimport::ClasserFeuilleXML(ctx, invoice::EtapeEnregistrementXML::Faite);
  }

  void Verifier() {
    if (QFile::exists(depot_)) Arreter(QStringLiteral("fichier resté dans le dépôt"));
    if (!QDir(encours_).entryList(QDir::Files).isEmpty()) Arreter(QStringLiteral("fichier non supprimé"));
    if (ctx.importxml.donnees.nblignesacte != kActes) Arreter(QStringLiteral("lignes d'actes non lues"));
    for (int d = 0; d < kActes; ++d) {
      const sheet::prestation_facturee& p = slot(position(d, 0));
      const bool c = d % 2 == 0;
      if (p.presta.trimmed() != (c ? N("C") : N("MPC")) || p.montantpaye != Montant::DepuisCentimes(c ? 2500 : 500))
        Arreter(QStringLiteral("ligne %1 : acte « %2 » à %3").arg(d).arg(p.presta).arg(p.montantpaye.texte()));
    }
  }

  const QString& depot() const { return depot_; }
  quint64 instructions() const { return ctx.bases->instructionsExecutees(); }

 private:
  QString depot_, encours_;
  xmlimport::SuiviFichierXML suivi_;
  qint64 horloge_ = 0;
};

QByteArray Lire(const QString& chemin) {
  QFile f(chemin);
  if (!f.open(QIODevice::ReadOnly)) Arreter(QStringLiteral("lecture impossible"));
  return f.readAll();
}

// The import's parser over the file, as the import runs it.
qint64 ParseNue(const QString& chemin, const xmlimport::ParametresAnalyseXML& p) {
  const xmlimport::AnalyseXML a = xmlimport::AnalyserFichierXML(Lire(chemin), p);
  return a.donnees.nblignesacte;
}

// Every element's name and text read, as a parser that keeps nothing.
qint64 ParseQt(const QString& chemin) {
  QXmlStreamReader r(Lire(chemin));
  qint64 n = 0;
  while (!r.atEnd()) {
    if (r.readNext() == QXmlStreamReader::StartElement) n += r.name().size();
    else if (r.isCharacters()) n += r.text().size();
  }
  if (r.hasError()) Arreter(QStringLiteral("XML refusé : ") + r.errorString());
  return n;
}

// This thread's processor time, ms (system calls included): a loaded machine
// stretches the wall time more than this.
double Processeur() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Wall and processor time of what runs between start and the sum.
struct Chrono {
  double ms = 0, cpu = 0;
  QElapsedTimer t;
  double debutCpu = 0;
  void start() {
    debutCpu = Processeur();
    t.start();
  }
  void arreter() {
    ms += static_cast<double>(t.nsecsElapsed()) / 1e6;
    cpu += Processeur() - debutCpu;
  }
};

}  // namespace

int main(int argc, char** argv) {
  data::test::application();
  const int feuilles = argc > 1 ? std::atoi(argv[1]) : 50;
  const int tours = argc > 2 ? std::atoi(argv[2]) : 2;
  if (feuilles < 1 || tours < 1) Arreter(QStringLiteral("usage : bench_import_xml [feuilles] [tours]"));
  const QByteArray fichier = Fichier();
  Banc banc;
  // A first sheet off the clock: the reference reads and the form's first layout.
  banc.Deposer(fichier);
  banc.Importer();
  banc.Verifier();
  xmlimport::ParametresAnalyseXML parametres;
  parametres.maintenant = QDateTime::currentDateTime();
  Chrono import, nu, qt;
  qint64 temoin = 0, temoinQt = 0;
  quint64 instructions = 0;
  for (int tour = 0; tour < tours; ++tour) {
    for (int i = 0; i < feuilles; ++i) {
      banc.Deposer(fichier);
      const quint64 avant = banc.instructions();
      import.start();
      banc.Importer();
      import.arreter();
      instructions += banc.instructions() - avant;
      banc.Verifier();
    }
    banc.Deposer(fichier);
    nu.start();
    for (int i = 0; i < feuilles; ++i) temoin += ParseNue(banc.depot(), parametres);
    nu.arreter();
    qt.start();
    for (int i = 0; i < feuilles; ++i) temoinQt += ParseQt(banc.depot());
    qt.arreter();
    QFile::remove(banc.depot());
  }
  if (temoin != static_cast<qint64>(kActes) * feuilles * tours) Arreter(QStringLiteral("parse nue : lignes d'actes perdues"));
  if (temoinQt <= 0) Arreter(QStringLiteral("QXmlStreamReader vide"));
  const int n = feuilles * tours;
  const double parFeuille = import.ms / n, rapport = import.ms / nu.ms;
  std::printf("import XML (%d actes, %d octets) : %.3f ms la feuille (processeur %.3f), %.1f instructions SQL\n"
              "  parse nue : %.3f ms (processeur %.3f)   QXmlStreamReader : %.3f ms\n"
              "  rapport à la parse nue %.1f (processeur %.1f), pour l'échelle   objectif : < 100 ms la feuille\n",
              kActes, static_cast<int>(fichier.size()), parFeuille, import.cpu / n,
              static_cast<double>(instructions) / n, nu.ms / n, nu.cpu / n, qt.ms / n, rapport, import.cpu / nu.cpu);
  velorand::banc::Objectifs objectifs("bench_import_xml");
  objectifs.auPlus("ms a sheet", parFeuille, 100);
  return objectifs.fin();
}
