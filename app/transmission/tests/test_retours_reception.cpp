// test-servers: postgres
// RSP files through the received-file dispatch on SQLite and PostgreSQL: the
// registration key carried by the file's rows, a failure rolled back with its
// message and one processing error, a failed write that leaves nothing of
// the file, the accounting hand-off; and the signalling of new processing
// errors.
#include "retours_test.h"

#include "../../data/tests/panne_ecriture.h"

#include "transmission/envoi/boites.h"
#include "transmission/envoi/reception.h"
#include "transmission/retours/signalement.h"

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::transmission::test;

namespace {

class RetoursReception : public AvecRetours {
 protected:
  void SetUp() override {
    // Failed writes on demand, for the bases opened from now on.
    data::test::PanneEcriture::installer();
    AvecRetours::SetUp();
    // Received without companion: the mail layer's private record names the
    // insurer as sender (the check itself is another test's concern).
    EcrireTexte(ctx_->espace.profil(QStringLiteral("orvosv32.ini")), "Options", "GenererETx", QStringLiteral("0"));
    EcrireTexte(ctx_->fichierinilocal, "general", "domainedefaut", QStringLiteral("assurance-maladie.fr"));
    in_ = CheminsBALPraticien(*ctx_, QStringLiteral("12345678"), DossierBAL::In);
    QDir().mkpath(in_);
  }
  void Deposer(const QString& nom, const QByteArray& contenu) {
    for (const auto& [chemin, octets] :
         {std::pair{in_ + nom, contenu},
          std::pair{CheminFicheExpediteur(in_ + nom),
                    QByteArray("[Velorand]\r\nEmetteur=rsp@cpam961.assurance-maladie.fr\r\n"
                               "ReturnPath=rsp@cpam961.assurance-maladie.fr\r\n")}}) {
      QFile f(chemin);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(octets);
    }
  }
  int Recevoir(bool interactif = true) {
    OptionsReception o;
    o.interactif = interactif;
    return TraiterBALArrivee(*ctx_, o);
  }
  // The invoice number as a return writes it.
  static QString Numero(qint32 fse) { return QStringLiteral("%1").arg(fse, 9, 10, QLatin1Char('0')); }
  QString in_;
};

TEST_P(RetoursReception, LeFichierEnregistreSesLignesSousSaCle) {
  Deposer(QStringLiteral("RSP00001"),
          Fichier({Entete(), Destination(), Facture102(Numero(fse7_)),
                   Ligne198(QStringLiteral("00001850"), QStringLiteral("P")),
                   Paiement("210", QStringLiteral("00003000"), QStringLiteral("P"), QStringLiteral(" "),
                            QStringLiteral("010426"), QStringLiteral("020426"))}) +
              QByteArray(1, '\0'));
  EXPECT_EQ(Recevoir(), 1);
  const qint64 code = Nombre(QStringLiteral("SELECT REC_CODE FROM RECEPTION_ARL WHERE REC_NOM_FICHIER = 'RSP00001' AND "
                                            "REC_CODEBAL = '12345678'"));
  EXPECT_GT(code, 0);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements WHERE identrsp = ?"), {code}), 2);
  EXPECT_TRUE(Journal().contains(QStringLiteral("Traitement du RSP : ") + in_ + QStringLiteral("RSP00001")));
  // Registered: a second reception passes over it.
  EXPECT_EQ(Recevoir(), 0);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements")), 2);
  EXPECT_TRUE(boites_.questions().empty());
}

TEST_P(RetoursReception, UnEchecAnnuleToutEtLeDitUneFois) {
  Deposer(QStringLiteral("RSP00002"),
          Fichier({Entete(), Facture102(Numero(fse7_)), Ligne198(QStringLiteral("00001850"), QStringLiteral("P")),
                   Enr("290").z(8, QStringLiteral("R01")).z(18, QStringLiteral("REJET")),
                   Enr("071").z(6, QStringLiteral("011326"))}));
  EXPECT_EQ(Recevoir(), 0);
  EXPECT_EQ(Recevoir(false), 0);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM RECEPTION_ARL")), 0);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements")), 0);
  ASSERT_EQ(boites_.questions().size(), 1u);  // the unattended pass shows nothing
  EXPECT_EQ(boites_.questions()[0].titre, QStringLiteral("Velorand"));
  EXPECT_EQ(boites_.questions()[0].icone, Dialogues::Icone::Exclamation);
  EXPECT_EQ(boites_.questions()[0].texte,
            QStringLiteral("Erreur 2(Date incorrecte « 011326 » dans l'enregistrement 071) en cours de traitement d'un "
                           "fichier Rejets/Signalement/Paiements"));
  // The reject's row went with the rollback; one processing error says why the file waits.
  EXPECT_EQ(Erreurs({"ERSP_LIBELLE", "ERSP_CODEBAL", "ERSP_NOM_FICHIER"}),
            (QList<QStringList>{{"Fichier RSP00002 non traité : Date incorrecte « 011326 » dans l'enregistrement 071",
                                 "12345678", "RSP00002"}}));
}

// A write that fails at any instant of the file's unit (SQLite: every write
// of the unit in turn, as a full disk and as an I/O error; PostgreSQL: the
// server's full disk in the middle of the rows) leaves nothing of the file
// and one processing error; once there is room, the next reception applies
// the file whole, each row once, under its registration.
TEST_P(RetoursReception, UneEcritureEnEchecNeLaisseRienEtLeFichierEstReluEntier) {
  constexpr int kLignes = 150;
  QList<Enr> enr = {Entete(), Destination(), Facture102(Numero(fse7_))};
  for (int i = 1; i <= kLignes; ++i)
    enr << Ligne198(QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("P"));
  Deposer(QStringLiteral("RSP00001"), Fichier(enr));
  const auto erreurs = [&] { return Erreurs({"ERSP_LIBELLE", "ERSP_NOM_FICHIER"}); };
  // Applied whole, once, under its registration.
  const auto applique = [&] {
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM RECEPTION_ARL")), 1);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements r JOIN RECEPTION_ARL a ON a.REC_CODE = "
                                    "r.identrsp WHERE a.REC_NOM_FICHIER = 'RSP00001'")),
              kLignes);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements")), kLignes);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(DISTINCT montantact) FROM retourpaiements")), kLignes);
  };
  const auto remettre = [&] {
    for (const char* table : {"retourpaiements", "RECEPTION_ARL", "ERREURS_RSP"})
      bd().executer(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
  };
  // One round: the failure armed, a reception, room made. True when the file failed.
  const auto essayer = [&](const std::function<void()>& armer, const std::function<void()>& reparer) {
    armer();
    const int recus = Recevoir(false);
    reparer();
    if (recus == 1) {
      applique();
      EXPECT_TRUE(erreurs().isEmpty());
      remettre();
      return false;
    }
    EXPECT_EQ(recus, 0);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM RECEPTION_ARL")), 0);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements")), 0);
    const QList<QStringList> e = erreurs();
    EXPECT_EQ(e.size(), 1);
    if (!e.isEmpty()) {
      EXPECT_TRUE(e[0][0].startsWith(QStringLiteral("Fichier RSP00001 non traité : "))) << e[0][0].toStdString();
      EXPECT_EQ(e[0][1], QStringLiteral("RSP00001"));
    }
    EXPECT_EQ(Recevoir(false), 1);
    applique();
    EXPECT_EQ(erreurs().size(), 1);
    EXPECT_EQ(Recevoir(false), 0);
    remettre();
    return true;
  };

  int echecs = 0;
  if (GetParam() == data::Moteur::SQLite) {
    using data::test::PanneEcriture;
    // A small page cache: the rows go to the file before the commit, as a large file's do.
    bd().executer(QStringLiteral("PRAGMA cache_size = 10"));
    PanneEcriture::ecritures();
    ASSERT_EQ(Recevoir(false), 1);
    const int ecritures = PanneEcriture::ecritures();
    applique();
    remettre();
    ASSERT_GT(ecritures, 10);
    for (int code : {SQLITE_FULL, SQLITE_IOERR_WRITE})
      for (int k = 0; k < ecritures; ++k) {
        SCOPED_TRACE(::testing::Message() << "code " << code << ", write " << k);
        if (essayer([&] { PanneEcriture::armer(k, code); }, [] { PanneEcriture::desarmer(); })) ++echecs;
      }
  } else {
    bd().executer(QStringLiteral("CREATE TABLE panne (n integer)"));
    bd().executer(QStringLiteral("CREATE FUNCTION panne() RETURNS trigger AS $$ BEGIN IF NEW.montantact >= 0.75 AND EXISTS "
                                 "(SELECT 1 FROM panne) THEN RAISE EXCEPTION 'disque plein' USING ERRCODE = 'disk_full'; "
                                 "END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
    bd().executer(QStringLiteral("CREATE TRIGGER panne BEFORE INSERT ON retourpaiements FOR EACH ROW EXECUTE FUNCTION panne()"));
    if (essayer([&] { bd().executer(QStringLiteral("INSERT INTO panne VALUES (1)")); },
                [&] { bd().executer(QStringLiteral("DELETE FROM panne")); }))
      ++echecs;
  }
  EXPECT_GT(echecs, 0);
}

TEST_P(RetoursReception, LesRetoursVontALaComptabiliteQuandLePraticienLeVeut) {
  const QString noemie = Racine() + QStringLiteral("/lb2035/noemie.lb");
  bd().executer(QStringLiteral("UPDATE praticien SET traiterretours = -1, chenoemie = ? WHERE IdPS = ?"), {noemie, idps1_});
  Deposer(QStringLiteral("RSP00003"), Fichier({Entete(), Facture102(Numero(fse7_)),
                                               Ligne198(QStringLiteral("00001850"), QStringLiteral("P"))}));
  // Its folder missing: nothing is written.
  EXPECT_EQ(Recevoir(), 1);
  EXPECT_FALSE(QFileInfo::exists(noemie));
  // Its folder there: the file is opened for the transfer (created).
  QDir().mkpath(Racine() + QStringLiteral("/lb2035"));
  Deposer(QStringLiteral("RSP00004"), Fichier({Entete(), Facture102(Numero(fseDre_)),
                                               Ligne198(QStringLiteral("00001850"), QStringLiteral("P"))}));
  EXPECT_EQ(Recevoir(), 1);
  EXPECT_TRUE(QFileInfo::exists(noemie));
}

TEST_P(RetoursReception, LesNouvellesErreursSontSignaleesUneFois) {
  int listes = 0;
  // None: nothing asked, nothing written.
  EXPECT_FALSE(retours::SignalerErreursTraitement(*ctx_, [&] { ++listes; }));
  EXPECT_TRUE(boites_.questions().empty());
  // An RSP reject and a service message's error.
  Lire(Fichier({Entete(), Facture102(Numero(fse7_)), Enr("290").z(8, QStringLiteral("R01")).z(18, QStringLiteral("REJET"))}));
  bd().enTransaction([&] {
    ErreurTraitement e;
    e.libelle = QStringLiteral("Message de service");
    e.nomfichier = QStringLiteral("MES00001");
    CreerErreurTraitement(*ctx_, e);
  });
  boites_.repondre(Dialogues::Non);
  EXPECT_TRUE(retours::SignalerErreursTraitement(*ctx_, [&] { ++listes; }));
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_EQ(boites_.questions()[0].titre, QStringLiteral("Velorand"));
  EXPECT_EQ(boites_.questions()[0].icone, Dialogues::Icone::Question);
  EXPECT_EQ(boites_.questions()[0].boutons, Dialogues::Boutons::OuiNon);
  EXPECT_EQ(boites_.questions()[0].texte, QString::fromUtf8(retours::QuestionErreursTraitement));
  EXPECT_EQ(listes, 0);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_SIGNALEE <> 0 AND ERSP_DATE_SIGN IS NOT NULL")), 2);
  // Answered No: a second call right after shows nothing.
  EXPECT_FALSE(retours::SignalerErreursTraitement(*ctx_, [&] { ++listes; }));
  EXPECT_EQ(boites_.questions().size(), 1u);
  // A new one, answered Yes: the list opens.
  Lire(Fichier({Entete(), Facture102(Numero(fseDre_)), Enr("290").z(8, QStringLiteral("R02")).z(18, QStringLiteral("REJET"))}),
       QStringLiteral("RSP00002"));
  boites_.repondre(Dialogues::Oui);
  EXPECT_TRUE(retours::SignalerErreursTraitement(*ctx_, [&] { ++listes; }));
  EXPECT_EQ(listes, 1);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_SIGNALEE = 0")), 0);
}

// A return that pays or rejects an invoice this base never transmitted to
// the file's emitter (an unknown number, another practitioner's invoice)
// is no answer to this workstation: the whole file waits, nothing of it is
// stored, one processing error names the invoices; the true file applies.
TEST_P(RetoursReception, UnRetourDeFacturesNonTransmisesAttend) {
  const Enr paye = Paiement("210", QStringLiteral("00001855"), QStringLiteral("P"), QStringLiteral(" "),
                            QStringLiteral("010426"), QStringLiteral("020426"));
  const Enr rejet = Enr("290").z(8, QStringLiteral("R01")).z(18, QStringLiteral("REJET"));
  Deposer(QStringLiteral("RSP00001"), Fichier({Entete(), Destination(), Facture102(Numero(fse7_)), paye,
                                               Facture102(QStringLiteral("000999999")), paye, paye}));
  Deposer(QStringLiteral("RSP00002"), Fichier({Entete(), Destination(), Facture102(Numero(fse9Autre_)), rejet}));
  Deposer(QStringLiteral("RSP00003"), Fichier({Entete(), Destination(), Facture102(Numero(fse8_)), rejet}));
  for (int passe = 0; passe < 2; ++passe) {
    EXPECT_EQ(Recevoir(false), 0);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM RECEPTION_ARL")), 0);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements")), 0);
    EXPECT_FALSE(Refusee(fse9Autre_));
    EXPECT_EQ(Erreurs({"ERSP_LIBELLE", "ERSP_NOM_FICHIER"}),
              (QList<QStringList>{{"Fichier de retours en attente : factures non transmises par ce poste", "RSP00001"},
                                  {"Fichier de retours en attente : factures non transmises par ce poste", "RSP00002"},
                                  // The lot-8 invoice's lot never left.
                                  {"Fichier de retours en attente : factures non transmises par ce poste", "RSP00003"}}));
  }
  EXPECT_TRUE(Erreurs({"ERSP_REMARQUES"})[0][0].contains(QStringLiteral("(n° 999999) : aucun")))
      << Erreurs({"ERSP_REMARQUES"})[0][0].toStdString();
  Deposer(QStringLiteral("RSP00004"), Fichier({Entete(), Destination(), Facture102(Numero(fse7_)), paye}));
  EXPECT_EQ(Recevoir(false), 1);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements WHERE fsecreation = ?"), {fse7_}), 1);
}

// A return file received twice pays nothing twice: the second file's
// payments already stored from the first (same invoice, amounts and transfer)
// are passed over, and one processing error says so, naming the first file;
// the second is registered, so it is not read again. Two like lines of one
// invoice (two acts of one price) are two payments; a third like line in a
// later file is a new one, and so is the same amount paid by another transfer.
TEST_P(RetoursReception, UnFichierRecuDeuxFoisNeStockeRienDeuxFois) {
  auto fichier = [&](int actes, const QString& virement) {
    QList<Enr> e{Entete(), Destination(),
                 Enr("071").z(6, QStringLiteral("200426")).z(12, virement).z(76, QStringLiteral("CPAM"))};
    e << Facture102(Numero(fse7_)) << Ligne198(QStringLiteral("00001850"), QStringLiteral("P"));
    for (int i = 0; i < actes; ++i)
      e << Paiement("210", QStringLiteral("00003000"), QStringLiteral("P"), QStringLiteral(" "), QStringLiteral("010426"),
                    QStringLiteral("020426"));
    return Fichier(e);
  };
  auto lignes = [&] { return Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements WHERE fsecreation = ?"), {fse7_}); };
  auto erreurs = [&](const char* nom) {
    return Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_NOM_FICHIER = ?"), {QLatin1String(nom)});
  };
  const QString virement = QStringLiteral("VIREMENT 0426 ASSURANCE MALADIE");
  Deposer(QStringLiteral("RSP00001"), fichier(2, virement));
  EXPECT_EQ(Recevoir(false), 1);
  EXPECT_EQ(lignes(), 3);
  EXPECT_EQ(erreurs("RSP00001"), 0);

  Deposer(QStringLiteral("RSP00002"), fichier(2, virement));
  EXPECT_EQ(Recevoir(false), 1);
  EXPECT_EQ(lignes(), 3);
  ASSERT_EQ(erreurs("RSP00002"), 1);
  QSqlQuery q = bd().executer(
      QStringLiteral("SELECT ERSP_LIBELLE, ERSP_REMARQUES FROM ERREURS_RSP WHERE ERSP_NOM_FICHIER = 'RSP00002'"));
  ASSERT_TRUE(q.next());
  const QString libelle = q.value(0).toString(), remarques = q.value(1).toString();
  q.finish();
  EXPECT_EQ(libelle, QStringLiteral("Fichier RSP00002 reçu deux fois : 3 retour(s) déjà enregistré(s), non repris"));
  EXPECT_TRUE(remarques.contains(QStringLiteral("déjà enregistrés")) && remarques.contains(QStringLiteral("RSP00001")) &&
              remarques.contains(QStringLiteral("facture n° %1, 30,00 €, %2 du 20/04/2026").arg(fse7_).arg(virement)))
      << remarques.toStdString();
  EXPECT_EQ(Nombre(QStringLiteral("SELECT ERSP_NO_FSE FROM ERREURS_RSP WHERE ERSP_NOM_FICHIER = 'RSP00002'")), fse7_);
  EXPECT_EQ(Recevoir(false), 0);
  EXPECT_EQ(erreurs("RSP00002"), 1);

  // A third like act line, and the same payments by another transfer: new payments.
  Deposer(QStringLiteral("RSP00003"), fichier(3, virement));
  EXPECT_EQ(Recevoir(false), 1);
  EXPECT_EQ(lignes(), 4);
  Deposer(QStringLiteral("RSP00004"), fichier(1, QStringLiteral("VIREMENT 0526 ASSURANCE MALADIE")));
  EXPECT_EQ(Recevoir(false), 1);
  EXPECT_EQ(lignes(), 6);
  EXPECT_EQ(erreurs("RSP00004"), 0);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, RetoursReception, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
