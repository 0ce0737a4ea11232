// test-servers: postgres
// RSP files through the received-file dispatch on SQLite and PostgreSQL: the
// registration key carried by the file's rows, a failure rolled back with its
// message and one processing error, the accounting hand-off; and the
// signalling of new processing errors.
#include "retours_test.h"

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
    AvecRetours::SetUp();
    // The senders' companions are another test's concern.
    EcrireTexte(ctx_->espace.profil(QStringLiteral("orvosv32.ini")), "Options", "GenererETx", QStringLiteral("0"));
    in_ = CheminsBALPraticien(*ctx_, QStringLiteral("12345678"), DossierBAL::In);
    QDir().mkpath(in_);
  }
  void Deposer(const QString& nom, const QByteArray& contenu) {
    QFile f(in_ + nom);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenu);
  }
  int Recevoir(bool interactif = true) {
    OptionsReception o;
    o.interactif = interactif;
    return TraiterBALArrivee(*ctx_, o);
  }
  QString in_;
};

TEST_P(RetoursReception, LeFichierEnregistreSesLignesSousSaCle) {
  Deposer(QStringLiteral("RSP00001"),
          Fichier({Entete(), Destination(), Facture102(QStringLiteral("000000501")),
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
          Fichier({Entete(), Facture102(QStringLiteral("000000501")), Ligne198(QStringLiteral("00001850"), QStringLiteral("P")),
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

TEST_P(RetoursReception, LesRetoursVontALaComptabiliteQuandLePraticienLeVeut) {
  const QString noemie = Racine() + QStringLiteral("/lb2035/noemie.lb");
  bd().executer(QStringLiteral("UPDATE praticien SET traiterretours = -1, chenoemie = ? WHERE IdPS = ?"), {noemie, idps1_});
  Deposer(QStringLiteral("RSP00003"), Fichier({Entete(), Facture102(QStringLiteral("000000501")),
                                               Ligne198(QStringLiteral("00001850"), QStringLiteral("P"))}));
  // Its folder missing: nothing is written.
  EXPECT_EQ(Recevoir(), 1);
  EXPECT_FALSE(QFileInfo::exists(noemie));
  // Its folder there: the file is opened for the transfer (created).
  QDir().mkpath(Racine() + QStringLiteral("/lb2035"));
  Deposer(QStringLiteral("RSP00004"), Fichier({Entete(), Facture102(QStringLiteral("000000502")),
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
  Lire(Fichier({Entete(), Facture102(QStringLiteral("000000501")), Enr("290").z(8, QStringLiteral("R01")).z(18, QStringLiteral("REJET"))}));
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
  Lire(Fichier({Entete(), Facture102(QStringLiteral("000000502")), Enr("290").z(8, QStringLiteral("R02")).z(18, QStringLiteral("REJET"))}),
       QStringLiteral("RSP00002"));
  boites_.repondre(Dialogues::Oui);
  EXPECT_TRUE(retours::SignalerErreursTraitement(*ctx_, [&] { ++listes; }));
  EXPECT_EQ(listes, 1);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_SIGNALEE = 0")), 0);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, RetoursReception, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
