// test-servers: postgres
// A save that the bases fail at its store, on both engines: the SQLite disk
// full or failing (PanneEcriture), the server connection cut at the commit of
// the store's unit (a relay on the loopback, before the server gets the commit
// or once the server has answered it). The save's box says in French what
// happened and what to do, the engine's English text is in the event log
// only; after the cut, the box says the one outcome that the base, read again
// once the connection is back, shows: stored (its number) or not stored; and
// while the server stays unreachable, that nobody knows yet and what to check.
#include "enregistrement_fenetre_test.h"

#include "../../data/tests/panne_ecriture.h"
#include "../../data/tests/relais_coupe.h"
#include "common/journal.h"

#include <sqlite3.h>

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

enum class Panne { DisquePlein, ErreurDisque, CoupeeAvantValidation, CoupeeApresValidation, CoupeeInjoignable };

struct CasPanne {
  const char* nom;
  Moteur moteur;
  Panne panne;
};

class EnregistrementCoupe : public shell::test::EnregistrementFenetre, public ::testing::WithParamInterface<CasPanne> {
 protected:
  Moteur moteur() const override { return GetParam().moteur; }
  void SetUp() override {
    PanneEcriture::installer();
    EnregistrementFenetre::SetUp();
  }
  void TearDown() override {
    PanneEcriture::desarmer();
    EnregistrementFenetre::TearDown();
    relais.reset();
  }
  // The workstation reaches the server through the relay; its bases write
  // to the workspace's event log, as the program's do.
  std::shared_ptr<BasesDonnees> basesDuPoste() override {
    ContexteApplication& ctx = poste->ctx();
    ParametresBases p = b->parametres();
    if (p.serveur) {
      relais = std::make_unique<RelaisCoupe>(p.serveur->hote.toStdString(), p.serveur->port);
      p.serveur->port = relais->port();
      p.serveur->tls = QStringLiteral("disable");  // the relay reads the protocol
    }
    return BasesDonnees::ouvrir(p, [&ctx](const QString& m) { EcrireJournal(ctx, m); });
  }
  // The failure set up as the save begins.
  void completerAires(shell::Aires&) override {
    poste->ctx().services.facturation.classementFichierXML = [this](ContexteApplication&, invoice::EtapeEnregistrementXML etape) {
      if (etape != invoice::EtapeEnregistrementXML::Avant) return;
      switch (GetParam().panne) {
        case Panne::DisquePlein: PanneEcriture::armer(0, SQLITE_FULL, 1000000); break;
        case Panne::ErreurDisque: PanneEcriture::armer(0, SQLITE_IOERR_WRITE, 1000000); break;
        case Panne::CoupeeAvantValidation: relais->armer(RelaisCoupe::Coupure::AvantValidation, "stockage_des"); break;
        case Panne::CoupeeApresValidation: relais->armer(RelaisCoupe::Coupure::ApresValidation, "stockage_des"); break;
        case Panne::CoupeeInjoignable:
          relais->armer(RelaisCoupe::Coupure::ApresValidation, "stockage_des", true);
          break;
      }
    };
  }
  QString journal() const { return essai::lireLatin1(ws_.path("log/Velorand.log")); }

  std::unique_ptr<RelaisCoupe> relais;
};

TEST_P(EnregistrementCoupe, LaBoiteDitEnFrancaisCeQuiEstVraiEtQuoiFaire) {
  TaperActe();
  Enregistrer();
  PanneEcriture::desarmer();
  const QString texte = boites();
  const QString journalPoste = journal();
  // Never the engine's own words, never "maybe" followed by "nothing stored".
  for (const char* anglais : {"database or disk is full", "disk I/O error", "server closed", "terminating",
                              "no connection", "QPSQL", "Unable"})
    EXPECT_FALSE(texte.contains(QLatin1String(anglais))) << anglais << " : " << texte.toStdString();
  EXPECT_FALSE(texte.contains(N("a pu être faite ou non"))) << texte.toStdString();
  const QString aucune = N("Aucune facture de cette feuille de soins n'a été enregistrée.");
  switch (GetParam().panne) {
    case Panne::DisquePlein:
      EXPECT_TRUE(Factures().isEmpty());
      EXPECT_TRUE(texte.contains(N("Le disque de la base")) && texte.contains(N("est plein"))) << texte.toStdString();
      EXPECT_TRUE(texte.contains(N("Libérez de la place sur ce disque"))) << texte.toStdString();
      EXPECT_TRUE(texte.contains(aucune)) << texte.toStdString();
      EXPECT_TRUE(journalPoste.contains(N("database or disk is full"))) << journalPoste.toStdString();
      break;
    case Panne::ErreurDisque:
      EXPECT_TRUE(Factures().isEmpty());
      EXPECT_TRUE(texte.contains(N("Erreur de lecture ou d'écriture du disque sur la base"))) << texte.toStdString();
      EXPECT_TRUE(texte.contains(N("Vérifiez ce disque"))) << texte.toStdString();
      EXPECT_TRUE(texte.contains(aucune)) << texte.toStdString();
      EXPECT_TRUE(journalPoste.contains(N("disk I/O error"))) << journalPoste.toStdString();
      break;
    case Panne::CoupeeAvantValidation:
      ASSERT_TRUE(relais->coupee()) << texte.toStdString();
      EXPECT_TRUE(Factures().isEmpty());
      EXPECT_TRUE(texte.contains(N("ne contient aucune facture de cette feuille de soins : rien n'a été enregistré. "
                                   "Enregistrez-la à nouveau.")))
          << texte.toStdString();
      EXPECT_FALSE(texte.contains(aucune)) << texte.toStdString();
      EXPECT_TRUE(journalPoste.contains(N("Connexion perdue avec le serveur de bases"))) << journalPoste.toStdString();
      break;
    case Panne::CoupeeApresValidation: {
      ASSERT_TRUE(relais->coupee()) << texte.toStdString();
      const QList<qint32> factures = Factures();
      ASSERT_EQ(factures.size(), 1) << texte.toStdString();
      EXPECT_TRUE(texte.contains(N("contient la feuille de soins : elle est enregistrée (facture n° %1).").arg(factures[0])))
          << texte.toStdString();
      EXPECT_FALSE(texte.contains(aucune)) << texte.toStdString();
      EXPECT_FALSE(texte.contains(N("rien n'a été enregistré"))) << texte.toStdString();
      break;
    }
    case Panne::CoupeeInjoignable: {
      // Stored, but the workstation cannot read it: neither outcome is said.
      ASSERT_TRUE(relais->coupee()) << texte.toStdString();
      const QList<qint32> factures = Factures();
      ASSERT_EQ(factures.size(), 1) << texte.toStdString();
      EXPECT_TRUE(texte.contains(N("on ne sait pas si la feuille de soins a été enregistrée (facture n° %1)")
                                     .arg(factures[0])))
          << texte.toStdString();
      EXPECT_TRUE(texte.contains(N("cherchez cette facture dans la liste des factures"))) << texte.toStdString();
      EXPECT_FALSE(texte.contains(aucune)) << texte.toStdString();
      EXPECT_FALSE(texte.contains(N("rien n'a été enregistré"))) << texte.toStdString();
      EXPECT_FALSE(texte.contains(N("elle est enregistrée"))) << texte.toStdString();
      EXPECT_TRUE(journalPoste.contains(N("Relecture de l'enregistrement impossible"))) << journalPoste.toStdString();
      break;
    }
  }
}

const CasPanne kPannes[] = {
    {"DisquePlein", Moteur::SQLite, Panne::DisquePlein},
    {"ErreurDisque", Moteur::SQLite, Panne::ErreurDisque},
    {"CoupeeAvantValidation", Moteur::PostgreSQL, Panne::CoupeeAvantValidation},
    {"CoupeeApresValidation", Moteur::PostgreSQL, Panne::CoupeeApresValidation},
    {"CoupeeInjoignable", Moteur::PostgreSQL, Panne::CoupeeInjoignable},
};

INSTANTIATE_TEST_SUITE_P(Pannes, EnregistrementCoupe, ::testing::ValuesIn(kPannes),
                         [](const ::testing::TestParamInfo<CasPanne>& i) { return std::string(i.param.nom); });

}  // namespace
