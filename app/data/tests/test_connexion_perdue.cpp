// test-servers: postgres
// A connection to the server cut by the server itself (pg_terminate_backend,
// as a restart or a network cut would): the unit of work under way is run
// again once on a new connection, or reported with the server named, and
// nothing is half written; a server that stays unreachable is said so, and
// the bases work again once it answers.
#include "velorand_dossiers.h"
#include "bases_test.h"
#include "data/lectures_memorisees.h"

#include <QThread>

using namespace velorand::data;
using namespace velorand::data::test;

namespace {

class EssaiConnexionPerdue : public ::testing::Test {
 protected:
  EssaiConnexionPerdue() {
    application();
    parametres_.serveur = nouvelleBaseAvecRole(espace_);
    bases_ = BasesDonnees::ouvrir(parametres_, [this](const QString& m) { journal_ << m; });
  }

  // Ends every connection of the test's role, as a server restart does.
  void couper() {
    executerAdmin({QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1'")
                       .arg(parametres_.serveur->utilisateur)});
  }
  void connexionPermise(bool oui) {
    executerAdmin({QStringLiteral("ALTER ROLE %1 %2").arg(parametres_.serveur->utilisateur,
                                                          oui ? QStringLiteral("LOGIN") : QStringLiteral("NOLOGIN"))});
  }
  qint64 banques(const char* nom) {
    return compter(*bases_, QStringLiteral("select count(*) from banque where nom = ?"), {QString::fromLatin1(nom)});
  }
  QString nomServeur() const {
    return QStringLiteral("%1:%2").arg(parametres_.serveur->hote).arg(parametres_.serveur->port);
  }

  velorand::testing::TempWorkspace espace_;
  ParametresBases parametres_;
  QStringList journal_;
  std::unique_ptr<BasesDonnees> bases_;
};

TEST_F(EssaiConnexionPerdue, UneUniteCoupeeEnCoursEstRepriseUneFois) {
  int passages = 0;
  bases_->enTransaction([&] {
    ++passages;
    bases_->executer(QStringLiteral("insert into banque (nom) values ('A')"));
    if (passages == 1) couper();
    bases_->executer(QStringLiteral("insert into banque (nom) values ('B')"));
  });
  EXPECT_EQ(passages, 2);
  EXPECT_EQ(banques("A"), 1);
  EXPECT_EQ(banques("B"), 1);
  EXPECT_TRUE(journal_.join(u'\n').contains(QStringLiteral("Unité de travail reprise"))) << journal_.join(u'\n').toStdString();
}

// Qt's warnings while alive: a prepared statement freed inside an aborted
// transaction says "Unable to free statement" and stays on the server.
QStringList* avertissementsQtConnexion = nullptr;
class AvertissementsQtConnexion {
 public:
  AvertissementsQtConnexion() {
    avertissementsQtConnexion = &messages;
    precedent_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
      avertissementsQtConnexion->append(m);
    });
  }
  ~AvertissementsQtConnexion() {
    qInstallMessageHandler(precedent_);
    avertissementsQtConnexion = nullptr;
  }
  QStringList messages;

 private:
  QtMessageHandler precedent_ = nullptr;
};

// The server cancels one of two units that wait on each other (a deadlock
// or a serialization failure between workstations), through a kept prepared
// statement: the unit is rolled back and run again, twice in a row here, on a
// clean connection; only a cancellation that lasts is said, in French, the
// server's English text kept for the log.
TEST_F(EssaiConnexionPerdue, UnInterblocageEstReprisPuisDitEnFrancaisSIlDure) {
  bases_->executer(QStringLiteral(
      "CREATE FUNCTION pg_temp.echec_concurrent(code text) RETURNS int LANGUAGE plpgsql AS $$ BEGIN "
      "RAISE EXCEPTION 'deadlock detected or could not serialize access' USING ERRCODE = code; END $$"));
  for (const char* code : {"40P01", "40001"}) {
    SCOPED_TRACE(code);
    const QString echec = QStringLiteral("SELECT pg_temp.echec_concurrent(?)");
    const QString inserer = QStringLiteral("insert into banque (nom) values (?)");
    bases_->executer(QStringLiteral("delete from banque where nom in ('A', 'B', 'C', 'D')"));
    int passages = 0;
    AvertissementsQtConnexion avertissements;
    try {
      bases_->enTransaction([&] {
        ++passages;
        bases_->executer(inserer, {QStringLiteral("A")});
        if (passages <= 2) bases_->executer(echec, {QString::fromLatin1(code)});
        bases_->executer(inserer, {QStringLiteral("B")});
      });
    } catch (const ErreurBase& e) {
      ADD_FAILURE() << "deux annulations de suite non reprises : " << e.description().toStdString();
    }
    EXPECT_EQ(passages, 3);
    EXPECT_EQ(banques("A"), 1);
    EXPECT_EQ(banques("B"), 1);
    EXPECT_FALSE(avertissements.messages.join(u'\n').contains(QStringLiteral("Unable to free statement")))
        << avertissements.messages.join(u'\n').toStdString();

    passages = 0;
    try {
      bases_->enTransaction([&] {
        ++passages;
        bases_->executer(inserer, {QStringLiteral("C")});
        bases_->executer(echec, {QString::fromLatin1(code)});
      });
      ADD_FAILURE() << "interblocage non signalé";
    } catch (const Interblocage& e) {
      EXPECT_EQ(e.numero(), velorand::data::numeros::BaseOccupee);
      EXPECT_TRUE(e.description().startsWith(QStringLiteral("Un autre poste modifiait les mêmes données au même instant")))
          << e.description().toStdString();
      EXPECT_FALSE(e.description().contains(QStringLiteral("deadlock"))) << e.description().toStdString();
    }
    EXPECT_EQ(passages, BasesDonnees::EssaisInterblocage);
    EXPECT_EQ(banques("C"), 0);
    // The connection is usable at once.
    bases_->executer(inserer, {QStringLiteral("D")});
    EXPECT_EQ(banques("D"), 1);
  }
  EXPECT_TRUE(journal_.join(u'\n').contains(QStringLiteral("deadlock detected"))) << journal_.join(u'\n').toStdString();
}

// A caller that goes on after the loss inside its unit of work writes
// nothing on the new connection outside a transaction.
TEST_F(EssaiConnexionPerdue, RienNeSEcritHorsTransactionApresUnePerteDansUneUnite) {
  {
    UniteDeTravail u(*bases_);
    bases_->executer(QStringLiteral("insert into banque (nom) values ('A')"));
    couper();
    EXPECT_THROW(bases_->executer(QStringLiteral("insert into banque (nom) values ('B')")), ConnexionPerdue);
    EXPECT_THROW(bases_->executer(QStringLiteral("insert into banque (nom) values ('C')")), ConnexionPerdue);
  }
  EXPECT_EQ(banques("A") + banques("B") + banques("C"), 0);
}

TEST_F(EssaiConnexionPerdue, UneConnexionPerdueAuReposEstRouverteSansErreur) {
  couper();
  // A read runs on a new connection; so does the start of a unit of work,
  // the name added on the care sheet among them.
  EXPECT_EQ(banques("A"), 0);
  couper();
  EXPECT_TRUE(bases_->insererSiAbsent(QStringLiteral("banque"), {QStringLiteral("nom")}, {QStringLiteral("N")}));
  EXPECT_EQ(banques("N"), 1);
  couper();
  {
    UniteDeTravail u(*bases_);
    bases_->executer(QStringLiteral("insert into banque (nom) values ('A')"));
    u.valider();
  }
  EXPECT_EQ(banques("A"), 1);
}

TEST_F(EssaiConnexionPerdue, UnServeurQuiResteInjoignableEstNommeEtRienNEstEcrit) {
  int passages = 0;
  try {
    bases_->enTransaction([&] {
      ++passages;
      bases_->executer(QStringLiteral("insert into banque (nom) values ('A')"));
      connexionPermise(false);
      couper();
      bases_->executer(QStringLiteral("insert into banque (nom) values ('B')"));
    });
    ADD_FAILURE() << "no error";
  } catch (const ErreurBase& e) {
    EXPECT_EQ(e.numero(), velorand::data::numeros::ServeurInjoignable);
    EXPECT_TRUE(e.description().contains(nomServeur())) << e.description().toStdString();
    // The role may no longer log in: said so, in French.
    EXPECT_TRUE(e.description().contains(QStringLiteral("pas autorisé à se connecter"))) << e.description().toStdString();
    EXPECT_FALSE(e.description().contains(QStringLiteral("not permitted"))) << e.description().toStdString();
  }
  EXPECT_TRUE(journal_.join(u'\n').contains(QStringLiteral("not permitted to log in"))) << journal_.join(u'\n').toStdString();
  EXPECT_EQ(passages, 1);
  // Still unreachable: each call says so, nothing else breaks.
  EXPECT_THROW(banques("A"), ErreurBase);
  connexionPermise(true);
  EXPECT_EQ(banques("A"), 0);
  EXPECT_EQ(banques("B"), 0);
  bases_->executer(QStringLiteral("insert into banque (nom) values ('C')"));
  EXPECT_EQ(banques("C"), 1);
}

TEST_F(EssaiConnexionPerdue, UneEcritureHorsUniteOuUneValidationCoupeeEstSignaleeSansEtreRejouee) {
  couper();
  try {
    bases_->executer(QStringLiteral("insert into banque (nom) values ('A')"));
    ADD_FAILURE() << "no error";
  } catch (const ConnexionPerdue& e) {
    EXPECT_TRUE(e.issueIncertaine());
    EXPECT_TRUE(e.description().contains(nomServeur())) << e.description().toStdString();
  }
  // Cut just before the commit: the unit runs once and says that the write
  // may not be done; here the server had not committed it.
  int passages = 0;
  try {
    bases_->enTransaction([&] {
      ++passages;
      bases_->executer(QStringLiteral("insert into banque (nom) values ('D')"));
      couper();
    });
    ADD_FAILURE() << "no error";
  } catch (const ConnexionPerdue& e) {
    EXPECT_TRUE(e.issueIncertaine());
    EXPECT_TRUE(e.description().contains(QStringLiteral("validation"))) << e.description().toStdString();
  }
  EXPECT_EQ(passages, 1);
  EXPECT_EQ(banques("D"), 0);
}

// A unit of writes alone after a cut: its BEGIN finds the cut, and the
// unit runs once on a new connection, at once or after a pause. Cut before
// its commit, it says that the write may not be done.
TEST_F(EssaiConnexionPerdue, DesEcrituresSeulesEtUneCoupure) {
  const auto ecrire = [&](const char* nom) {
    bases_->enTransaction(
        [&] { bases_->ecrire(QStringLiteral("insert into banque (nom) values (?)"), {QString::fromLatin1(nom)}); });
  };
  EXPECT_EQ(banques("E"), 0);
  couper();
  ecrire("E");
  EXPECT_EQ(banques("E"), 1);
  couper();
  QThread::msleep(1100);
  ecrire("F");
  EXPECT_EQ(banques("F"), 1);
  int passages = 0;
  try {
    bases_->enTransaction([&] {
      ++passages;
      bases_->ecrire(QStringLiteral("insert into banque (nom) values (?)"), {QStringLiteral("G")});
      couper();
    });
    ADD_FAILURE() << "no error";
  } catch (const ConnexionPerdue& e) {
    EXPECT_TRUE(e.issueIncertaine());
    EXPECT_TRUE(e.description().contains(QStringLiteral("validation"))) << e.description().toStdString();
  }
  EXPECT_EQ(passages, 1);
  EXPECT_EQ(banques("G"), 0);
}

TEST_F(EssaiConnexionPerdue, UnServeurSansTlsEstRefuseQuandLeTlsEstExige) {
  ParametresBases p = parametres_;
  for (const char* mode : {"require", "verify-full"}) {
    p.serveur->tls = QString::fromLatin1(mode);
    p.serveur->certificatautorite = QString::fromStdString(velorand::testing::dossierSource() + "/README.md");  // any file: never reached
    try {
      BasesDonnees::ouvrir(p);
      ADD_FAILURE() << mode;
    } catch (const ErreurBase& e) {
      EXPECT_EQ(e.numero(), velorand::data::numeros::ServeurInjoignable) << mode;
      EXPECT_TRUE(e.description().contains(nomServeur())) << e.description().toStdString();
    }
  }
}

TEST_F(EssaiConnexionPerdue, LeRoleNEstPasSuperutilisateurEtSonMotDePasseVientDuFichier) {
  EXPECT_EQ(compter(*bases_, QStringLiteral("select count(*) from pg_roles where rolname = current_user and not rolsuper "
                                            "and not rolcreatedb and not rolcreaterole")),
            1);
  const QByteArray fichier = qgetenv("PGPASSFILE");
  qputenv("PGPASSFILE", QByteArray::fromStdString(espace_.path("absent")));
  try {
    BasesDonnees::ouvrir(parametres_);
    ADD_FAILURE() << "opened without a password";
  } catch (const ErreurBase& e) {
    EXPECT_EQ(e.numero(), velorand::data::numeros::ServeurInjoignable);
    EXPECT_TRUE(e.description().contains(nomServeur())) << e.description().toStdString();
  }
  qputenv("PGPASSFILE", fichier);
}

// A statement kept prepared belongs to its connection: after a cut, the unit
// run again and the next units prepare it again on the new connection.
TEST_F(EssaiConnexionPerdue, UneInstructionPrepareeEstPrepareeDeNouveauSurLaNouvelleConnexion) {
  const QString insertion = QStringLiteral("insert into banque (nom) values (?)");
  bases_->enTransaction([&] { bases_->executerPreparee(insertion, {QStringLiteral("P1")}); });
  int passages = 0;
  bases_->enTransaction([&] {
    ++passages;
    if (passages == 1) {
      // Cut once the unit has begun on the server.
      EXPECT_EQ(banques("P2"), 0);
      couper();
    }
    bases_->executerPreparee(insertion, {QStringLiteral("P2")});
  });
  EXPECT_EQ(passages, 2);
  couper();
  EXPECT_EQ(banques("P1"), 1);  // a read opens the connection again
  bases_->enTransaction([&] { bases_->executerPreparee(insertion, {QStringLiteral("P3")}); });
  for (const char* nom : {"P1", "P2", "P3"}) EXPECT_EQ(banques(nom), 1) << nom;
}

TEST_F(EssaiConnexionPerdue, LeJournalDitLeMoteurEtLeServeur) {
  ASSERT_FALSE(journal_.isEmpty());
  EXPECT_TRUE(journal_.last().startsWith(QStringLiteral("Bases sur le serveur PostgreSQL ") + nomServeur()))
      << journal_.last().toStdString();
  EXPECT_TRUE(journal_.last().contains(QStringLiteral("TLS prefer")));
}

// Reads taken ahead for an operation, the server gone at its start: the
// read says so as it would alone, and once the server answers again the
// reads are taken ahead again (not given up for the connection).
TEST_F(EssaiConnexionPerdue, DesLecturesPrisesDAvanceReprennentQuandLeServeurRevient) {
  const QString operation = QStringLiteral("essai");
  auto lire = [&] { return banques("A"); };
  for (int run = 0; run < 2; ++run) {
    const LecturesMemorisees lectures(*bases_, operation);
    EXPECT_EQ(lire(), 0);
  }
  connexionPermise(false);
  couper();
  {
    const LecturesMemorisees lectures(*bases_, operation);
    EXPECT_THROW(lire(), ErreurBase);
  }
  connexionPermise(true);
  for (int run = 0; run < 2; ++run) {
    const LecturesMemorisees lectures(*bases_, operation);
    EXPECT_EQ(lire(), 0);
  }
  // Taken at the first read: a row added afterwards by another workstation is not seen.
  const LecturesMemorisees lectures(*bases_, operation);
  EXPECT_EQ(banques("B"), 0);
  BasesDonnees::ouvrir(parametres_)->executer(QStringLiteral("insert into banque (nom) values ('A')"));
  EXPECT_EQ(lire(), 0);
}

// The connection cut and found lost by a read of its own: the next runs of
// the operation take their reads ahead on libpq's interface again, the
// statement prepared on the new connection.
TEST_F(EssaiConnexionPerdue, LesLecturesPrisesDAvanceSontPrepareesSurLaNouvelleConnexion) {
  const QString operation = QStringLiteral("essai");
  auto prepareesAvance = [&] {
    return compter(*bases_, QStringLiteral("select count(*) from pg_prepared_statements where not from_sql and "
                                           "name like 'velorand_lecture_%'"));
  };
  for (int run = 0; run < 3; ++run) {
    const LecturesMemorisees lectures(*bases_, operation);
    EXPECT_EQ(banques("A"), 0);
  }
  EXPECT_EQ(prepareesAvance(), 1);
  couper();
  EXPECT_EQ(banques("A"), 0);  // opens the connection again
  for (int run = 0; run < 2; ++run) {
    const quint64 avant = bases_->instructionsExecutees();
    const LecturesMemorisees lectures(*bases_, operation);
    EXPECT_EQ(banques("A"), 0);
    EXPECT_EQ(bases_->instructionsExecutees() - avant, 1u) << run;
  }
  EXPECT_EQ(prepareesAvance(), 1);
}

}  // namespace
