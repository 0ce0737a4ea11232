// test-servers: postgres
// The automatic XML billing goes on after a save that stored nothing, on
// SQLite and PostgreSQL: the main window's XML timer takes a dropped file and
// saves its sheet; as the store begins, the PostgreSQL server stops taking
// the workstation (its connections cut, new ones refused) or the SQLite disk
// is full. The file is set aside in xml/refuses, marked to be taken again,
// its reason in the event log; the user told that sheets wait; the import is
// no longer busy. With the server back (the disk freed), the next file
// dropped is imported and stored.
#include "enregistrement_fenetre_test.h"

#include "../../data/tests/panne_ecriture.h"

#include <sqlite3.h>

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

class ImportXmlPanne : public shell::test::ImportXmlFenetre, public ::testing::WithParamInterface<Moteur> {
 protected:
  Moteur moteur() const override { return GetParam(); }
  void SetUp() override {
    // Failed writes on demand, for the SQLite bases opened from now on.
    PanneEcriture::installer();
    ImportXmlFenetre::SetUp();
  }
  void TearDown() override {
    Relancer();
    ImportXmlFenetre::TearDown();
  }
  void completerAires(shell::Aires& aires) override {
    ImportXmlFenetre::completerAires(aires);
    // The save's filing of its file, as the program gives it: the failure comes once the file is marked.
    ContexteApplication& ctx = poste->ctx();
    const invoice::ClassementFichierXML classement = ctx.services.facturation.classementFichierXML;
    ctx.services.facturation.classementFichierXML = [this, classement](ContexteApplication& c,
                                                                      invoice::EtapeEnregistrementXML etape) {
      classement(c, etape);
      if (etape == invoice::EtapeEnregistrementXML::Avant && panne) Arreter();
    };
  }
  QString base() const { return b->parametres().serveur ? b->parametres().serveur->base : QString(); }
  // The server stops taking this workstation: its connections to the base cut, new ones refused.
  void Arreter() {
    if (moteur() == Moteur::SQLite) {
      PanneEcriture::armer(0, SQLITE_FULL, 1000000);
      return;
    }
    executerAdmin({QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false").arg(base()),
                   QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1' AND pid "
                                  "<> pg_backend_pid()")
                       .arg(base())});
    arrete = true;
  }
  void Relancer() {
    PanneEcriture::desarmer();
    if (arrete) executerAdmin({QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS true").arg(base())});
    arrete = false;
  }
  QStringList fichiers(const char* sous) const {
    return QDir(QString::fromStdString(ws_.path(std::string("xml/") + sous))).entryList(QDir::Files | QDir::Hidden);
  }
  bool panne = false, arrete = false;
};

TEST_P(ImportXmlPanne, UnEnregistrementQuiEchoueNArretePasLImport) {
  ContexteApplication& ctx = poste->ctx();
  const QString depot = PreparerDepot();
  EcrireTexte(ctx.fichierinilocal, "options", "xmlenregauto", N("1"));
  AjouterPatientLemaire();
  panne = true;
  Importer(depot, FeuilleLemaire(), [&] { return !fichiers("refuses").isEmpty(); });
  panne = false;
  Relancer();
  const QString journal = essai::lireLatin1(ws_.path("log/Velorand.log"));
  EXPECT_TRUE(Factures().isEmpty());
  EXPECT_FALSE(ctx.scrutation.importxmlencours) << "the import is not left busy";
  EXPECT_TRUE(fichiers("encours").isEmpty());
  ASSERT_EQ(fichiers("refuses").size(), 1) << boites().toStdString() << journal.toStdString();
  EXPECT_TRUE(fichiers("refuses")[0].endsWith(N("-p13") + QLatin1String(xmlimport::MarqueInterruption)))
      << fichiers("refuses")[0].toStdString();
  EXPECT_EQ(boites().count(N("Des feuilles de soins importées n'ont pas pu être enregistrées")), 1) << boites().toStdString();
  EXPECT_TRUE(journal.contains(N("est mis de côté : l'enregistrement automatique de sa feuille n'a pas abouti (")))
      << journal.toStdString();
  EXPECT_TRUE(journal.contains(N("il sera repris au prochain démarrage")));

  // The server back: the next file dropped goes through, without a new start.
  Importer(depot, FeuilleLemaire(), [&] { return !Factures().isEmpty(); }, false);
  ASSERT_EQ(Factures().size(), 1) << boites().toStdString();
  EXPECT_FALSE(ctx.scrutation.importxmlencours);
  EXPECT_TRUE(fichiers("encours").isEmpty()) << "deleted once its sheet is stored";
  EXPECT_EQ(fichiers("refuses").size(), 1);
  EXPECT_EQ(boites().count(N("Des feuilles de soins importées n'ont pas pu être enregistrées")), 1);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, ImportXmlPanne, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);

}  // namespace
