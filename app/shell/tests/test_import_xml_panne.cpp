// test-servers: postgres
// The automatic XML billing goes on after a save that stored nothing, on
// SQLite and PostgreSQL: the main window's XML timer takes a dropped file and
// saves its sheet; as the store begins, the PostgreSQL server stops taking
// the workstation (its connections cut, new ones refused) or the SQLite disk
// is full. The file is set aside in xml/refuses, marked to be taken again,
// its reason in the event log; the user told that sheets wait; the import is
// no longer busy. With the server back (the disk freed), the next file
// dropped is imported and stored. Two sheets of one patient, the first's
// save failed so and the second's stored: the next start takes the first
// again (no invoice of that file is stored) and bills it once. A sheet
// refused for one of its values (an amount beyond any price, a care date that
// does not exist): set aside in xml/refuses at once, its reason naming the
// file and the field in the event log and the box; the import is no longer
// busy and takes the next file dropped.
#include "enregistrement_fenetre_test.h"

#include "../../data/tests/panne_ecriture.h"

#include <QRegularExpression>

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
  EXPECT_TRUE(fichiers("refuses")[0].contains(QRegularExpression(N("\\.f0-h[0-9a-f]{64}\\.interrompu$"))))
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

TEST_P(ImportXmlPanne, UneFeuilleMiseDeCoteEstRepriseMalgreLaFeuilleSuivanteDuPatient) {
  ContexteApplication& ctx = poste->ctx();
  const QString depot = PreparerDepot();
  EcrireTexte(ctx.fichierinilocal, "options", "xmlenregauto", N("1"));
  AjouterPatientLemaire();
  // e1: its save fails at its store; e2, the same patient's next sheet, is stored.
  panne = true;
  Importer(depot, FeuilleLemaire(), [&] { return !fichiers("refuses").isEmpty(); });
  panne = false;
  Relancer();
  ASSERT_EQ(fichiers("refuses").size(), 1) << boites().toStdString();
  EXPECT_TRUE(Factures().isEmpty());
  QString e2 = FeuilleLemaire();
  e2.replace(N("<PRIX>23</PRIX>"), N("<PRIX>23.00</PRIX>"));
  Importer(depot, e2, [&] { return !Factures().isEmpty(); }, false);
  ASSERT_EQ(Factures().size(), 1) << boites().toStdString();
  const qint32 facture2 = Factures()[0];

  // The next start: its first tick brings e1 back, the next takes and bills it.
  xmlimport::SuiviFichierXML demarrage;
  demarrage.fichierxml = depot + N("/trfse.xml");
  EXPECT_EQ(xmlimport::DetecterFichierXML(ctx, demarrage, 0), -1);
  EXPECT_TRUE(fichiers("refuses").isEmpty()) << boites().toStdString();
  EXPECT_FALSE(boites().contains(N("n'est pas importé de nouveau"))) << boites().toStdString();
  ASSERT_EQ(fichiers("encours").size(), 1);
  EntrerActes();
  for (int i = 0; i < 3 && Factures().size() < 2; ++i) {
    principale->minuteries().Timxml_Timer();
    QApplication::processEvents();
  }
  ASSERT_EQ(Factures().size(), 2) << boites().toStdString();
  EXPECT_TRUE(fichiers("encours").isEmpty());
  EXPECT_TRUE(fichiers("refuses").isEmpty());
  // Each invoice keeps the digest of its own file, and each file is billed once.
  EXPECT_EQ(nombre(N("SELECT COUNT(DISTINCT SDES_EMPREINTE_XML) FROM stockage_DES WHERE SDES_EMPREINTE_XML IS NOT NULL")), 2);
  EXPECT_EQ(nombre(N("SELECT COUNT(*) FROM actes WHERE nofse = %1").arg(facture2)), 1);
  // Nothing more to take.
  principale->minuteries().Timxml_Timer();
  QApplication::processEvents();
  EXPECT_EQ(Factures().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, ImportXmlPanne, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);

struct CasValeur {
  const char* nom;
  const char* avant;
  const char* apres;
  const char* raison;
};

class ImportXmlValeurs : public shell::test::ImportXmlFenetre, public ::testing::WithParamInterface<CasValeur> {
 protected:
  QStringList fichiers(const char* sous) const {
    return QDir(QString::fromStdString(ws_.path(std::string("xml/") + sous))).entryList(QDir::Files | QDir::Hidden);
  }
};

TEST_P(ImportXmlValeurs, UneValeurIllisibleMetLaFeuilleDeCoteEtLImportContinue) {
  ContexteApplication& ctx = poste->ctx();
  const QString depot = PreparerDepot();
  EcrireTexte(ctx.fichierinilocal, "options", "xmlenregauto", N("1"));
  AjouterPatientLemaire();
  QString xml = FeuilleLemaire();
  xml.replace(QLatin1String(GetParam().avant), QLatin1String(GetParam().apres));
  Importer(depot, xml, [&] { return !fichiers("refuses").isEmpty(); });
  const QString journal = essai::lireLatin1(ws_.path("log/Velorand.log"));
  EXPECT_TRUE(Factures().isEmpty());
  EXPECT_FALSE(ctx.scrutation.importxmlencours) << "the import is not left busy";
  EXPECT_TRUE(fichiers("encours").isEmpty()) << fichiers("encours").join(u' ').toStdString();
  ASSERT_EQ(fichiers("refuses").size(), 1) << boites().toStdString() << journal.toStdString();
  EXPECT_FALSE(fichiers("refuses")[0].endsWith(QLatin1String(xmlimport::MarqueInterruption)));
  const QString raison = QString::fromUtf8(GetParam().raison);
  EXPECT_TRUE(boites().contains(raison)) << boites().toStdString();
  EXPECT_TRUE(boites().contains(N("trfse.xml"))) << boites().toStdString();
  EXPECT_FALSE(boites().contains(N("Dépassement de capacité"))) << boites().toStdString();
  EXPECT_TRUE(journal.contains(raison)) << journal.toStdString();

  // The next file is taken at the next tick, without a new start.
  Importer(depot, FeuilleLemaire(), [&] { return !Factures().isEmpty(); }, false);
  ASSERT_EQ(Factures().size(), 1) << boites().toStdString();
  EXPECT_EQ(fichiers("refuses").size(), 1);
}

const CasValeur kValeurs[] = {
    {"PrixDemesure", "<PRIX>23</PRIX>", "<PRIX>1e308</PRIX>", "PRIX « 1e308 » de la ligne d'actes 1"},
    {"DateInexistante", "<DATEACTES>%1</DATEACTES>", "<DATEACTES>31/02/2026</DATEACTES>",
     "DATEACTES « 31/02/2026 » de la ligne d'actes 1"},
};

INSTANTIATE_TEST_SUITE_P(Cas, ImportXmlValeurs, ::testing::ValuesIn(kValeurs),
                         [](const ::testing::TestParamInfo<CasValeur>& i) { return std::string(i.param.nom); });

}  // namespace
