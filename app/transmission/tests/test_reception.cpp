// Received files of the In and Err folders on SQLite and PostgreSQL: a table
// of small fixtures (acknowledgements, service messages, delivery reports,
// opposition lists, normed files, unknown kinds, senders) processed by one
// pass, then the lot states, ARL rows, invoice flags, errors and
// registrations each should leave; a second pass changes nothing.
// test-servers: postgres
#include "envoi_test.h"

#include "transmission/envoi/reception.h"

#include <QFileInfo>

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::transmission::test;

namespace {

class Reception : public AvecLotsPrets, public ::testing::WithParamInterface<bool> {
 protected:
  static constexpr const char* kService = "service@cpam961.assurance-maladie.fr";
  void SetUp() override {
    data::test::application();
    if (GetParam()) serveur_ = data::test::nouvelleBasePostgres();
    AvecLotsPrets::SetUp();
  }
  data::ParametresBases ParametresBases() override {
    if (!serveur_) return AvecLotsPrets::ParametresBases();
    data::ParametresBases p;
    p.serveur = *serveur_;
    return p;
  }
  bool Enregistre(const QString& nom) {
    return Nombre(QStringLiteral("SELECT count(*) FROM RECEPTION_ARL WHERE REC_NOM_FICHIER = ?"), {nom}) == 1;
  }
  qint64 Erreurs(const QString& nom) {
    return Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_NOM_FICHIER = ?"), {nom});
  }
  qint64 ErreursLot(qint32 lot) {
    return Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_NO_LOT = ?"), {QString::number(lot)});
  }
  qint64 Drapeau(qint32 lot, const char* champ) {
    return Nombre(QStringLiteral("SELECT min(%1) FROM stockage_DES WHERE SDES_NO_LOT = ?").arg(QLatin1String(champ)), {lot});
  }
  qint64 Lot(qint32 lot, const char* champ) {
    return Nombre(QStringLiteral("SELECT %1 FROM ENVOI_LOT WHERE ENV_CODE = ?").arg(QLatin1String(champ)), {lot});
  }
  // The file and its companion from a sender of the insurers' domain (or `de`).
  void ARL(const QString& in, const QString& nom, const QByteArray& contenu,
           const QByteArray& de = "Caisse <arl@cpam961.assurance-maladie.fr>") {
    Ecrire(in + nom, contenu);
    Ecrire(in + QStringLiteral("ETA") + nom.mid(3), Compagnon(AdresseNue(QString::fromLatin1(de)).toLatin1()));
  }
  QByteArray OPP(const QStringList& enregistrements, bool crcJuste, const QString& chemin) {
    QByteArray tete = QByteArray("LISTE OPPOSITION DEMO").leftJustified(37, ' ');
    tete += '9';
    tete += QByteArray::number(enregistrements.size()).leftJustified(8, ' ');
    QByteArray c = tete;
    for (const QString& e : enregistrements) c += e.toLatin1();
    Ecrire(chemin, c);
    int crc = ctx_->orvosv32.ORVOSV_CalculCRCFichier(chemin);
    if (!crcJuste) crc ^= 0x5A5A;
    c += static_cast<char>((crc >> 8) & 0xFF);
    c += static_cast<char>(crc & 0xFF);
    return c;
  }

  std::optional<data::ServeurPostgres> serveur_;
};

TEST_P(Reception, ChaqueGenreDeFichierLaisseCeQuIlDoit) {
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-medecin"}), 0);
  const QList<qint32> lots = Lots(11);
  const qint32 paire = Signee(QStringLiteral("3"));
  const ResultatPreparation dre = EnvoyerFSESelection(*ctx_, {paire, paire + 1}, Options(5));
  ASSERT_EQ(dre.lots.size(), 2);
  const qint32 lotDre = static_cast<qint32>(
      Nombre(QStringLiteral("SELECT ENV_CODE FROM ENVOI_LOT WHERE ENV_TYPE_FACTURE = 2")));
  const QString emetteur = Emetteur(lots[0]);
  const QString boite = NumeroBAL(emetteur);
  const QString in = Dossier(lots[0], DossierBAL::In), err = Dossier(lots[0], DossierBAL::Err);
  for (int i = 0; i < lots.size(); ++i) Envoye(lots[i], QStringLiteral("SV140601/00000%1 SUJET %2").arg(emetteur).arg(i));
  Envoye(lotDre, QStringLiteral("DRSV140601/SUJETDRE"), QStringLiteral("ROUTAGE@mutuelle.fr"));
  // lots[4] was already acknowledged by an earlier file.
  ctx_->bases->executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_ETAT = 4, ENV_ACCEPTE = -1, ENV_CODE_ARL = 777 WHERE "
                                       "ENV_CODE = ?"),
                        {lots[4]});

  ARL(in, QStringLiteral("ARL00001"), Bloc(NoLot(lots[0]), emetteur));                                 // accepted
  ARL(in, QStringLiteral("ARL00002"), Bloc(NoLot(lots[1]), emetteur, QStringLiteral("2"), QStringLiteral("2001"),
                                           QStringLiteral("Contenu incorrect")));                      // refused
  ARL(in, QStringLiteral("ARL00003"), Bloc(NoLot(lots[2]), emetteur) + Bloc(NoLot(lots[3]), emetteur));  // two blocks
  ARL(in, QStringLiteral("ARL00004"), Bloc(QStringLiteral("900"), emetteur));                           // unmatched
  ARL(in, QStringLiteral("ARL00005"), Bloc(NoLot(lots[4]), emetteur, QStringLiteral("2"), QStringLiteral("2001")));
  ARL(in, QStringLiteral("ARL00006"), "rien a traduire\r\n");                                           // FD00
  ARL(in, QStringLiteral("ARL00007"), Bloc(NoLot(lots[5]), emetteur), "pirate@exemple.net");          // unknown sender
  ARL(in, QStringLiteral("ARL00008"), Bloc(QStringLiteral("AAA"), emetteur), "retour@mutuelle.fr");   // DRE, its recipient
  Ecrire(in + QStringLiteral("ARL00009"), Bloc(NoLot(lots[6]), emetteur));  // a sender in the message text only
  Ecrire(in + QStringLiteral("ETA00009"),
         Compagnon("", "Subject: ARL\r\n\r\n[Velorand]\r\nEmetteur=arl@cpam961.assurance-maladie.fr\r\n[RSS_Message]\r\n"
                       "FromAddr=arl@cpam961.assurance-maladie.fr\r\nFrom: arl@cpam961.assurance-maladie.fr\r\n"));
  ARL(in, QStringLiteral("ARL00010"), Bloc(NoLot(lots[7]), emetteur));                                  // companion older
  QFile vieux(in + QStringLiteral("ETA00010"));
  ASSERT_TRUE(vieux.open(QIODevice::ReadWrite));
  ASSERT_TRUE(vieux.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
  vieux.close();
  Ecrire(in + QStringLiteral("RSP00001"), "RSP");  // no practitioner row gives its mailbox an identification: it waits
  Ecrire(in + QStringLiteral("ETR00001"), Compagnon("rsp@cpam961.assurance-maladie.fr"));
  Ecrire(in + QStringLiteral("CNV00001"), "C;1;2\r\n");
  Ecrire(in + QStringLiteral("ETC00001"), "[Velorand]\r\nEmetteur=Mutuelle <Conv@Mutuelle.fr>\r\nReturnPath=conv@mutuelle.fr\r\n\r\n[Message]\r\n");
  Ecrire(in + QStringLiteral("CNV00002"), "C;1;2\r\n");
  Ecrire(in + QStringLiteral("ETC00002"), "[Velorand]\r\nEmetteur=conv@mutuelle.fr.pirate.net\r\n\r\n[Message]\r\n");
  EcrireTexte(ctx_->espace.profil(QStringLiteral("orvosv32.ini")), "Conventions",
              ("EmetteursDeConfiance" + boite).toLatin1().constData(), QStringLiteral("autre@x.fr; conv@mutuelle.fr"));
  const QString sujet8 = QStringLiteral("SV140601/00000%1 SUJET 8").arg(emetteur).toUpper();
  const QString sujet9 = QStringLiteral("SV140601/00000%1 SUJET 9").arg(emetteur).toUpper();
  const QString sujet10 = QStringLiteral("SV140601/00000%1 SUJET 10").arg(emetteur).toUpper();
  ctx_->bases->executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_RSS_SUJET = upper(ENV_RSS_SUJET)"));
  Ecrire(err + QStringLiteral("ARP00001"), "texte\r\n[Velorand]\r\nInReplyTo=" + sujet8.toLatin1() + "\r\n");
  Ecrire(err + QStringLiteral("FIC00001"), "texte\r\n[Velorand]\r\nInReplyTo=" + sujet9.toLatin1() + "\r\n");
  Ecrire(err + QStringLiteral("MES00001"), "texte sans reponse\r\n");
  for (const char* nom : {"ARP00001", "FIC00001", "MES00001"}) Fiche(err + QLatin1String(nom), kService);
  Ecrire(err + QStringLiteral("XXX00001"), "Subject: AR_Q\r\n\r\nRSP en clair\r\n[Velorand]\r\nRaison=corps\r\n"
                                           "[Velorand]\r\nSujet=AR_Q\r\nEmetteur=caisse@example.invalid\r\nPartie=2\r\n"
                                           "Raison=base64\r\n");
  // Delivery reports count on the Message-ID the lot left with, not on its (guessable) subject.
  ctx_->bases->executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_MESSAGE_ID = '<a1b2c3@cabinet.fr>' WHERE ENV_CODE = ?"),
                        {lots[10]});
  Ecrire(err + QStringLiteral("REM00001"), "\r\n[Report]\r\nMsgEnvID=" + sujet10.toLatin1() +
                                               "\r\nMessageID=<a1b2c3@cabinet.fr>\r\n\r\n[Notif1]\r\nAction=failed\r\n");
  Ecrire(err + QStringLiteral("REM00003"), "\r\n[Report]\r\nMsgEnvID=" + sujet10.toLatin1() +
                                               "\r\nMessageID=<devine@cabinet.fr>\r\n\r\n[Notif1]\r\nAction=failed\r\n");
  Ecrire(err + QStringLiteral("REM00004"),
         "\r\n[Report]\r\nMsgEnvID=" + sujet10.toLatin1() + "\r\n\r\n[Notif1]\r\nAction=failed\r\n");
  Ecrire(err + QStringLiteral("REM00002"), "\r\n[Report]\r\nMsgEnvID=" + sujet10.toLatin1() + "\r\n\r\n[Notif1]\r\nAction=delivered\r\n");
  Ecrire(err + QStringLiteral("OPP00001"), OPP({QStringLiteral("123456789"), QStringLiteral("987654321")}, true,
                                               err + QStringLiteral("OPP00001")));
  Ecrire(err + QStringLiteral("OPP00002"), OPP({QStringLiteral("555555555")}, false, err + QStringLiteral("OPP00002")));
  for (const char* nom : {"OPP00001", "OPP00002"}) Fiche(err + QLatin1String(nom), kService);
  Ecrire(err + QStringLiteral("ZZZ00001"), "?");
  // A card of the table that the good list keeps: it takes out one card of two.
  ctx_->bases->executer(QStringLiteral("INSERT INTO oppositionvitale (noserie) VALUES ('00000000000123456789')"));
  ASSERT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM oppositionvitale")), 2);

  OptionsReception o;
  o.interactif = false;
  const int arrivee = TraiterBALArrivee(*ctx_, o);
  const int erreurs = TraiterBALErreurs(*ctx_, o);
  EXPECT_EQ(arrivee, 8);  // ARL 1-6 and 8, CNV00001
  EXPECT_EQ(erreurs, 11);

  // Accepted.
  EXPECT_EQ(Etat(lots[0]), 4);
  EXPECT_EQ(Lot(lots[0], "ENV_ACCEPTE"), -1);
  EXPECT_EQ(Drapeau(lots[0], "SDES_ARL"), -1);
  EXPECT_EQ(Drapeau(lots[0], "SDES_ACCEPTEE"), -1);
  EXPECT_EQ(EtatFactures(lots[0]), EtatFacturesApres(Acteur::TraitementARL, EtatDuLot::Acquitte, true));
  EXPECT_EQ(Lot(lots[0], "ENV_CODE_ARL"),
            Nombre(QStringLiteral("SELECT ARL_CODE FROM ARL WHERE ARL_CODE_RECEPTION = (SELECT REC_CODE FROM RECEPTION_ARL "
                                  "WHERE REC_NOM_FICHIER = 'ARL00001')")));
  // Refused: invoices refused, one processing error.
  EXPECT_EQ(Etat(lots[1]), 4);
  EXPECT_EQ(Lot(lots[1], "ENV_ACCEPTE"), 0);
  EXPECT_EQ(Drapeau(lots[1], "SDES_ARL"), -1);
  EXPECT_EQ(Drapeau(lots[1], "SDES_ACCEPTEE"), 0);
  EXPECT_EQ(ErreursLot(lots[1]), 1);
  EXPECT_EQ(EtatFactures(lots[1]), EtatFacturesApres(Acteur::TraitementARL, EtatDuLot::Acquitte, false));
  // Two blocks, two lots.
  EXPECT_EQ(Etat(lots[2]), 4);
  EXPECT_EQ(Etat(lots[3]), 4);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ARL WHERE ARL_CODE_RECEPTION = (SELECT REC_CODE FROM "
                                  "RECEPTION_ARL WHERE REC_NOM_FICHIER = 'ARL00003')")),
            2);
  // Unmatched: its row, registered.
  EXPECT_TRUE(Enregistre(QStringLiteral("ARL00004")));
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ARL WHERE ARL_NO_LOT = '900'")), 1);
  // Already acknowledged: its row, nothing else.
  EXPECT_EQ(Lot(lots[4], "ENV_CODE_ARL"), 777);
  EXPECT_EQ(Lot(lots[4], "ENV_ACCEPTE"), -1);
  EXPECT_EQ(ErreursLot(lots[4]), 0);
  // FD00: registered, no row.
  EXPECT_TRUE(Enregistre(QStringLiteral("ARL00006")));
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ARL WHERE ARL_CODE_RECEPTION = (SELECT REC_CODE FROM "
                                  "RECEPTION_ARL WHERE REC_NOM_FICHIER = 'ARL00006')")),
            0);
  // Unknown sender, From: in the body, companion older: wait, one error each.
  for (const char* nom : {"ARL00007", "ARL00009", "ARL00010"}) {
    EXPECT_FALSE(Enregistre(QString::fromLatin1(nom))) << nom;
    EXPECT_EQ(Erreurs(QString::fromLatin1(nom)), 1) << nom;
  }
  EXPECT_EQ(Etat(lots[5]), 3);
  EXPECT_EQ(Etat(lots[6]), 3);
  // The DRE acknowledgement from the domain its lot was sent to.
  EXPECT_EQ(Etat(lotDre), 4);
  EXPECT_EQ(Lot(lotDre, "ENV_ACCEPTE"), -1);
  // RSP waits unregistered (no identification for its mailbox); CNV trusted copied to Conv, the other waits.
  EXPECT_FALSE(Enregistre(QStringLiteral("RSP00001")));
  EXPECT_TRUE(Enregistre(QStringLiteral("CNV00001")));
  EXPECT_TRUE(QFile::exists(Dossier(lots[0], DossierBAL::Conv) + QStringLiteral("CNV00001")));
  EXPECT_FALSE(Enregistre(QStringLiteral("CNV00002")));
  EXPECT_FALSE(QFile::exists(Dossier(lots[0], DossierBAL::Conv) + QStringLiteral("CNV00002")));
  // ARP: provisional acknowledgement; FIC: lot refused; MES: error without lot; REM failed: error on its lot.
  EXPECT_EQ(Lot(lots[8], "ENV_ARL_PROV"), -1);
  EXPECT_EQ(Etat(lots[8]), 3);
  EXPECT_EQ(ErreursLot(lots[8]), 1);
  EXPECT_EQ(Etat(lots[9]), 4);
  EXPECT_EQ(Lot(lots[9], "ENV_ACCEPTE"), 0);
  EXPECT_EQ(Drapeau(lots[9], "SDES_ACCEPTEE"), 0);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_NOM_FICHIER = 'MES00001' AND ERSP_NO_LOT = "
                                  "'0'")),
            1);
  // A message set aside unread: named, with its part and why (the last section written wins).
  {
    QSqlQuery q = ctx_->bases->executer(
        QStringLiteral("SELECT ERSP_REMARQUES FROM ERREURS_RSP WHERE ERSP_NOM_FICHIER = 'XXX00001'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Message « AR_Q » de caisse@example.invalid, partie 2 : la partie "
                                                    "n'est pas codée en base64."));
  }
  EXPECT_EQ(ErreursLot(lots[10]), 1);
  EXPECT_EQ(Etat(lots[10]), 3);
  EXPECT_EQ(Erreurs(QStringLiteral("REM00002")), 0);
  EXPECT_TRUE(Enregistre(QStringLiteral("REM00002")));
  // Reports quoting the lot's subject with another Message-ID, or none: registered, counted nowhere.
  for (const char* nom : {"REM00003", "REM00004"}) {
    EXPECT_EQ(Erreurs(QLatin1String(nom)), 0) << nom;
    EXPECT_TRUE(Enregistre(QLatin1String(nom))) << nom;
  }
  // OPP: the good list replaces the table, the bad one changes nothing.
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM oppositionvitale")), 2);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM oppositionvitale WHERE noserie = '00000000000987654321'")), 1);
  EXPECT_EQ(Erreurs(QStringLiteral("OPP00002")), 1);
  // An unknown kind: registered, reported once.
  EXPECT_TRUE(Enregistre(QStringLiteral("ZZZ00001")));
  EXPECT_EQ(Erreurs(QStringLiteral("ZZZ00001")), 1);

  // A second pass applies nothing again and repeats no error.
  const qint64 erreursAvant = Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP"));
  const qint64 arlAvant = Nombre(QStringLiteral("SELECT count(*) FROM ARL"));
  EXPECT_EQ(TraiterBALArrivee(*ctx_, o) + TraiterBALErreurs(*ctx_, o), 0);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP")), erreursAvant);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ARL")), arlAvant);

  // Once its domain is trusted, the waiting acknowledgement is applied.
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "domainesconfiance", QStringLiteral("autre.fr; exemple.net"));
  EXPECT_EQ(TraiterBALArrivee(*ctx_, o), 1);
  EXPECT_TRUE(Enregistre(QStringLiteral("ARL00007")));
  EXPECT_EQ(Etat(lots[5]), 4);
}

// With GenererETx 0 no companion is written: the mail layer's private record
// names the sender, and the same check holds. A forged refusal waits.
TEST_P(Reception, SansCompagnonsLaFicheDeLaMessagerieGarantitLExpediteur) {
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-medecin"}), 0);
  EcrireTexte(ctx_->espace.profil(QStringLiteral("orvosv32.ini")), "Options", "GenererETx", QStringLiteral("0"));
  const QList<qint32> lots = Lots(4);
  const QString emetteur = Emetteur(lots[0]);
  for (qint32 l : lots) Envoye(l);
  const QString in = Dossier(lots[0], DossierBAL::In);
  const QByteArray caisse = "arl@cpam961.assurance-maladie.fr";
  auto refus = [&](qint32 lot) {
    return Bloc(NoLot(lot), emetteur, QStringLiteral("1"), QStringLiteral("1001"), QStringLiteral("FAUX REFUS"));
  };
  Ecrire(in + QStringLiteral("ARL00001"), Bloc(NoLot(lots[0]), emetteur));  // vouched for: applied
  Fiche(in + QStringLiteral("ARL00001"), caisse);
  Ecrire(in + QStringLiteral("ARL00002"), refus(lots[1]));  // the insurer's From, another envelope sender
  Fiche(in + QStringLiteral("ARL00002"), caisse, QByteArray("intrus@evil.example"));
  Ecrire(in + QStringLiteral("ARL00003"), refus(lots[2]));  // no record at all
  Ecrire(in + QStringLiteral("ARL00004"), refus(lots[3]));  // a record older than the file: an earlier file's
  Fiche(in + QStringLiteral("ARL00004"), caisse);
  {
    QFile vieux(CheminFicheExpediteur(in + QStringLiteral("ARL00004")));
    ASSERT_TRUE(vieux.open(QIODevice::ReadWrite));
    ASSERT_TRUE(vieux.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
  }
  Ecrire(in + QStringLiteral("RSP00001"), "RSP");  // a foreign sender's return
  Fiche(in + QStringLiteral("RSP00001"), "intrus@evil.example");
  OptionsReception o;
  o.interactif = false;
  EXPECT_EQ(TraiterBALArrivee(*ctx_, o), 1);
  EXPECT_EQ(Etat(lots[0]), 4);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(Etat(lots[i]), 3) << i;
    EXPECT_EQ(Drapeau(lots[i], "SDES_ARL"), 0) << i;
  }
  const QString attente = QStringLiteral("Fichier reçu en attente : expéditeur ");
  struct Attendu {
    const char* nom;
    QString libelle, remarque;
  };
  for (const Attendu& a : {Attendu{"ARL00002", attente + QStringLiteral("non reconnu ") + QLatin1String(caisse),
                                   QStringLiteral("intrus@evil.example")},
                           Attendu{"ARL00003", attente + QStringLiteral("inconnu"), QStringLiteral(".ARL00003.expediteur")},
                           Attendu{"ARL00004", attente + QStringLiteral("inconnu"), QStringLiteral("plus anciens")},
                           Attendu{"RSP00001", attente + QStringLiteral("non reconnu intrus@evil.example"),
                                   QStringLiteral("n'est pas reconnu")}}) {
    EXPECT_FALSE(Enregistre(QLatin1String(a.nom))) << a.nom;
    EXPECT_EQ(Erreurs(QLatin1String(a.nom)), 1) << a.nom;
    EXPECT_EQ(Texte(QStringLiteral("SELECT ERSP_LIBELLE FROM ERREURS_RSP WHERE ERSP_NOM_FICHIER = ?"), {QLatin1String(a.nom)}),
              a.libelle)
        << a.nom;
    const QString remarques =
        Texte(QStringLiteral("SELECT ERSP_REMARQUES FROM ERREURS_RSP WHERE ERSP_NOM_FICHIER = ?"), {QLatin1String(a.nom)});
    EXPECT_TRUE(remarques.contains(a.remarque)) << a.nom << " " << remarques.toStdString();
  }
  QFile journal(CheminJournal(ctx_->espace));
  if (journal.open(QIODevice::ReadOnly)) {
    EXPECT_FALSE(depuisAnsi(journal.readAll()).contains(QStringLiteral("sans contrôle")));
  }
}

// Service messages and opposition lists are applied only when the mail
// layer's record of their sender vouches for it: without a record, from a
// foreign domain, or with the insurer's From sent by another envelope sender,
// each waits unregistered with one error and changes nothing; vouched for
// later, it is applied.
TEST_P(Reception, UnMessageDeServiceOuUneListeDOppositionUsurpesAttendent) {
  const QList<qint32> lots = Lots(2);
  const QString emetteur = Emetteur(lots[0]);
  QStringList sujets;
  for (int i = 0; i < lots.size(); ++i) {
    sujets << QStringLiteral("SV140601/00000%1 SUJET %2").arg(emetteur).arg(i).toUpper();
    Envoye(lots[i], sujets.back());
  }
  const QString err = Dossier(lots[0], DossierBAL::Err);
  // A card of the table the vouched list keeps: it takes out one card of two.
  ctx_->bases->executer(QStringLiteral("INSERT INTO oppositionvitale (noserie) VALUES ('00000000000123456789')"));
  const qint64 oppositions = Nombre(QStringLiteral("SELECT count(*) FROM oppositionvitale"));
  ASSERT_EQ(oppositions, 2);
  auto reponse = [&](int i) { return "texte\r\n[Velorand]\r\nInReplyTo=" + sujets[i].toLatin1() + "\r\n"; };
  struct Cas {
    const char* suffixe;
    std::optional<QByteArray> de, enveloppe;
    QString libelle, remarque;
  };
  const QString attente = QStringLiteral("Fichier reçu en attente : expéditeur ");
  const std::vector<Cas> cas{
      {"1", std::nullopt, std::nullopt, attente + QStringLiteral("inconnu"), QStringLiteral(".expediteur")},
      {"2", QByteArray("intrus@evil.example"), std::nullopt, attente + QStringLiteral("non reconnu intrus@evil.example"),
       QStringLiteral("n'est pas reconnu")},
      {"3", QByteArray(kService), QByteArray("intrus@evil.example"),
       attente + QStringLiteral("non reconnu ") + QLatin1String(kService), QStringLiteral("intrus@evil.example")}};
  QStringList noms;
  for (const Cas& c : cas) {
    for (const char* genre : {"ARP", "FIC", "MES", "VIR", "OPP"}) {
      const QString nom = QLatin1String(genre) + QStringLiteral("0000") + QLatin1String(c.suffixe);
      noms << nom;
      if (QLatin1String(genre) == QLatin1String("OPP"))
        Ecrire(err + nom, OPP({QStringLiteral("123456789")}, true, err + nom));
      else
        Ecrire(err + nom, reponse(QLatin1String(genre) == QLatin1String("ARP") ? 0 : 1));
      if (c.de) Fiche(err + nom, *c.de, c.enveloppe);
    }
  }
  OptionsReception o;
  o.interactif = false;
  for (int passe = 0; passe < 2; ++passe) {
    EXPECT_EQ(TraiterBALErreurs(*ctx_, o), 0);
    EXPECT_EQ(Lot(lots[0], "COALESCE(ENV_ARL_PROV, 0)"), 0);
    EXPECT_EQ(Etat(lots[1]), 3);
    EXPECT_EQ(Drapeau(lots[1], "SDES_ARL"), 0);
    for (qint32 l : lots) EXPECT_EQ(ErreursLot(l), 0);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM oppositionvitale")), oppositions);
    for (int i = 0; i < noms.size(); ++i) {
      const Cas& c = cas[i / 5];
      EXPECT_FALSE(Enregistre(noms[i])) << noms[i].toStdString();
      EXPECT_EQ(Erreurs(noms[i]), 1) << noms[i].toStdString();
      EXPECT_EQ(Texte(QStringLiteral("SELECT ERSP_LIBELLE FROM ERREURS_RSP WHERE ERSP_NOM_FICHIER = ?"), {noms[i]}), c.libelle)
          << noms[i].toStdString();
      EXPECT_TRUE(Texte(QStringLiteral("SELECT ERSP_REMARQUES FROM ERREURS_RSP WHERE ERSP_NOM_FICHIER = ?"), {noms[i]})
                      .contains(c.remarque))
          << noms[i].toStdString();
    }
  }

  // The insurer's service vouched for: the first ones are applied.
  for (int i = 0; i < 5; ++i) Fiche(err + noms[i], kService);
  EXPECT_EQ(TraiterBALErreurs(*ctx_, o), 5);
  EXPECT_EQ(Lot(lots[0], "ENV_ARL_PROV"), -1);
  EXPECT_EQ(Etat(lots[1]), 4);
  EXPECT_EQ(Lot(lots[1], "ENV_ACCEPTE"), 0);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM oppositionvitale WHERE noserie = '00000000000123456789'")), 1);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM oppositionvitale")), 1);
  for (int i = 5; i < noms.size(); ++i) EXPECT_FALSE(Enregistre(noms[i])) << noms[i].toStdString();
}

// A vouched-for opposition list that would take most cards out of the table
// waits for the user's confirmation: unattended, and on No, it waits, said
// once; on Yes it is loaded. One that keeps most of them is loaded at once.
TEST_P(Reception, UneListeDOppositionQuiVideLaTableAttendUneConfirmation) {
  const QList<qint32> lots = Lots(1);
  const QString err = Dossier(lots[0], DossierBAL::Err);
  ctx_->bases->executer(QStringLiteral("DELETE FROM oppositionvitale"));
  for (const char* n : {"111111111", "222222222", "333333333", "444444444"})
    ctx_->bases->executer(QStringLiteral("INSERT INTO oppositionvitale (noserie) VALUES (?)"),
                          {QString::fromLatin1(n).rightJustified(20, u'0')});
  auto table = [&] { return Nombre(QStringLiteral("SELECT count(*) FROM oppositionvitale")); };
  Ecrire(err + QStringLiteral("OPP00001"), OPP({QStringLiteral("555555555")}, true, err + QStringLiteral("OPP00001")));
  Fiche(err + QStringLiteral("OPP00001"), kService);
  OptionsReception o;
  o.interactif = false;
  EXPECT_EQ(TraiterBALErreurs(*ctx_, o), 0);
  EXPECT_EQ(TraiterBALErreurs(*ctx_, o), 0);
  EXPECT_EQ(table(), 4);
  EXPECT_FALSE(Enregistre(QStringLiteral("OPP00001")));
  EXPECT_EQ(Erreurs(QStringLiteral("OPP00001")), 1);
  EXPECT_EQ(Texte(QStringLiteral("SELECT ERSP_LIBELLE FROM ERREURS_RSP WHERE ERSP_NOM_FICHIER = 'OPP00001'")),
            QStringLiteral("Liste d'opposition en attente de confirmation"));
  EXPECT_TRUE(Texte(QStringLiteral("SELECT ERSP_REMARQUES FROM ERREURS_RSP WHERE ERSP_NOM_FICHIER = 'OPP00001'"))
                  .contains(QStringLiteral("retirerait 4 des 4 cartes Vitale en opposition")));
  EXPECT_TRUE(boites_.questions().empty());

  o.interactif = true;
  boites_.repondre(Dialogues::Non);
  EXPECT_EQ(TraiterBALErreurs(*ctx_, o), 0);
  EXPECT_EQ(table(), 4);
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_TRUE(boites_.questions()[0].texte.endsWith(QStringLiteral("Voulez-vous la charger ?")));
  boites_.repondre(Dialogues::Oui);
  EXPECT_EQ(TraiterBALErreurs(*ctx_, o), 1);
  EXPECT_EQ(table(), 1);

  // Most cards kept: loaded without a question.
  const std::size_t questions = boites_.questions().size();
  Ecrire(err + QStringLiteral("OPP00002"),
         OPP({QStringLiteral("555555555"), QStringLiteral("666666666")}, true, err + QStringLiteral("OPP00002")));
  Fiche(err + QStringLiteral("OPP00002"), kService);
  o.interactif = false;
  EXPECT_EQ(TraiterBALErreurs(*ctx_, o), 1);
  EXPECT_EQ(table(), 2);
  EXPECT_EQ(boites_.questions().size(), questions);
}

// The confirmation counts the cards a list takes out of the table, not its
// length: a list of the table's size (or larger) made of other cards waits
// as one that empties it; one that takes out half the cards is loaded.
TEST_P(Reception, LaConfirmationCompteLesCartesRetireesPasLaLongueurDeLaListe) {
  const QList<qint32> lots = Lots(1);
  const QString err = Dossier(lots[0], DossierBAL::Err);
  struct Cas {
    const char* nom;
    QStringList table, liste;
    bool chargee;
  };
  const std::vector<Cas> cas{
      {"OPP00011", {QStringLiteral("111111111")}, {QStringLiteral("555555555")}, false},
      {"OPP00012", {QStringLiteral("111111111"), QStringLiteral("222222222")},
       {QStringLiteral("333333333"), QStringLiteral("444444444"), QStringLiteral("555555555")}, false},
      {"OPP00013", {QStringLiteral("111111111"), QStringLiteral("222222222")}, {QStringLiteral("111111111"), QStringLiteral("333333333")}, true},
      {"OPP00014", {QStringLiteral("111111111")}, {QStringLiteral("111111111"), QStringLiteral("555555555")}, true},
  };
  OptionsReception o;
  o.interactif = false;
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    ctx_->bases->executer(QStringLiteral("DELETE FROM oppositionvitale"));
    for (const QString& n : c.table)
      ctx_->bases->executer(QStringLiteral("INSERT INTO oppositionvitale (noserie) VALUES (?)"),
                            {n.rightJustified(20, u'0')});
    const QString nom = QLatin1String(c.nom);
    Ecrire(err + nom, OPP(c.liste, true, err + nom));
    Fiche(err + nom, kService);
    EXPECT_EQ(TraiterBALErreurs(*ctx_, o), c.chargee ? 1 : 0);
    EXPECT_EQ(Enregistre(nom), c.chargee);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM oppositionvitale")),
              c.chargee ? c.liste.size() : c.table.size());
    EXPECT_EQ(Erreurs(nom), c.chargee ? 0 : 1);
    if (!c.chargee) {
      // Waiting, it would be offered again: out of the way of the next case.
      QFile::remove(err + nom);
      QFile::remove(CheminFicheExpediteur(err + nom));
    }
  }
}

TEST_P(Reception, LesLotsSansAccuseSontRenvoyesPuisATraiterALaMain) {
  const QList<qint32> lots = Lots(3);
  Envoye(lots[0], {}, {}, 3, 1);
  Envoye(lots[1], {}, {}, 3, 2);
  Envoye(lots[2], {}, {}, 1, 1);
  EXPECT_EQ(TransTraiterLotsPraticienSansARL(*ctx_, Emetteur(lots[0])), 2);
  EXPECT_EQ(Etat(lots[0]), 1);
  EXPECT_EQ(Etat(lots[1]), 6);
  EXPECT_EQ(Etat(lots[2]), 3);
  EXPECT_EQ(ErreursLot(lots[0]), 0);
  EXPECT_EQ(ErreursLot(lots[1]), 1);
  EXPECT_EQ(Drapeau(lots[1], "SDES_ARL"), -1);
  EXPECT_EQ(Drapeau(lots[1], "SDES_ACCEPTEE"), 0);
  EXPECT_EQ(Drapeau(lots[0], "SDES_ARL"), 0);
  EXPECT_EQ(EtatFactures(lots[1]), EtatFacturesApres(Acteur::SansARL, EtatDuLot::ATraiterMain));
  EXPECT_EQ(EtatFacturesApres(Acteur::SansARL, EtatDuLot::AEnvoyer), std::nullopt);
  // Another emitter's lots are not touched.
  EXPECT_EQ(TransTraiterLotsPraticienSansARL(*ctx_, QStringLiteral("123456789")), 0);
}

// An acknowledgement in one practitioner's mailbox naming another
// practitioner's emitter acts on none of his lots: one processing error; the
// blocks of the mailbox's own emitter are applied.
TEST_P(Reception, UnARLNAgitQueSurLesLotsDesEmetteursDeSaBoite) {
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-medecin"}), 0);
  const QList<qint32> lots = Lots(2);
  const QString emetteur = Emetteur(lots[0]), autre = QStringLiteral("876543210");
  ASSERT_NE(NumeroBAL(emetteur), NumeroBAL(autre));
  ctx_->bases->executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_NO_EMETTEUR = ? WHERE ENV_CODE = ?"), {autre, lots[1]});
  for (qint32 l : lots) Envoye(l);
  const QString in = Dossier(lots[0], DossierBAL::In);
  ARL(in, QStringLiteral("ARL00001"),
      Bloc(NoLot(lots[1]), autre, QStringLiteral("2"), QStringLiteral("2001"), QStringLiteral("Contenu incorrect")) +
          Bloc(NoLot(lots[0]), emetteur));
  OptionsReception o;
  o.interactif = false;
  EXPECT_EQ(TraiterBALArrivee(*ctx_, o), 1);
  EXPECT_EQ(Etat(lots[0]), 4);
  EXPECT_EQ(Etat(lots[1]), 3);
  EXPECT_EQ(Drapeau(lots[1], "SDES_ARL"), 0);
  EXPECT_EQ(ErreursLot(lots[1]), 0);
  EXPECT_EQ(Erreurs(QStringLiteral("ARL00001")), 1);
  EXPECT_EQ(Texte(QStringLiteral("SELECT ERSP_LIBELLE FROM ERREURS_RSP WHERE ERSP_NOM_FICHIER = 'ARL00001'")),
            QStringLiteral("Accusé de réception d'un émetteur étranger à la boîte aux lettres %1 : non appliqué")
                .arg(NumeroBAL(emetteur)));
}

// An acknowledgement whose From names the insurer but whose envelope sender
// the server recorded is elsewhere waits, naming both addresses; with the
// verdict setting, only a DKIM or SPF pass of the server's own name counts.
TEST_P(Reception, UnFromUsurpeAttendSansEtreApplique) {
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-medecin"}), 0);
  const QList<qint32> lots = Lots(3);
  const QString emetteur = Emetteur(lots[0]);
  for (qint32 l : lots) Envoye(l);
  const QString in = Dossier(lots[0], DossierBAL::In);
  const QByteArray caisse = "arl@cpam961.assurance-maladie.fr";
  const QByteArray refus = Bloc(NoLot(lots[0]), emetteur, QStringLiteral("1"), QStringLiteral("1001"),
                                QStringLiteral("FAUX REFUS"));
  Ecrire(in + QStringLiteral("ARL00001"), refus);
  Ecrire(in + QStringLiteral("ETA00001"), Compagnon(caisse, "corps\r\n", QByteArray("intrus@evil.example")));
  Ecrire(in + QStringLiteral("ARL00002"), refus);
  Ecrire(in + QStringLiteral("ETA00002"), Compagnon(caisse, "Return-Path: <arl@cpam961.assurance-maladie.fr>\r\n",
                                                    QByteArray()));
  OptionsReception o;
  o.interactif = false;
  EXPECT_EQ(TraiterBALArrivee(*ctx_, o), 0);
  EXPECT_EQ(Etat(lots[0]), 3);
  EXPECT_EQ(Drapeau(lots[0], "SDES_ARL"), 0);
  EXPECT_EQ(ErreursLot(lots[0]), 0);
  for (const char* nom : {"ARL00001", "ARL00002"}) {
    EXPECT_FALSE(Enregistre(QLatin1String(nom))) << nom;
    EXPECT_TRUE(QFile::exists(in + QLatin1String(nom))) << nom;
    EXPECT_EQ(Texte(QStringLiteral("SELECT ERSP_LIBELLE FROM ERREURS_RSP WHERE ERSP_NOM_FICHIER = ?"), {QLatin1String(nom)}),
              QStringLiteral("Fichier reçu en attente : expéditeur non reconnu ") + QLatin1String(caisse))
        << nom;
  }
  const QString remarques =
      Texte(QStringLiteral("SELECT ERSP_REMARQUES FROM ERREURS_RSP WHERE ERSP_NOM_FICHIER = 'ARL00001'"));
  EXPECT_TRUE(remarques.contains(QStringLiteral("intrus@evil.example")) && remarques.contains(QLatin1String(caisse)))
      << remarques.toStdString();
  // A second run: still waiting, one error per file.
  EXPECT_EQ(TraiterBALArrivee(*ctx_, o), 0);
  EXPECT_EQ(Erreurs(QStringLiteral("ARL00001")), 1);

  // The server's verdict required: a forged pass of its name below its own fail does not count, nor
  // one below another server's header when the practice's server wrote none.
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "serveurauthentification", QStringLiteral("mx.cabinet.fr"));
  const QByteArray accepte = Bloc(NoLot(lots[1]), emetteur);
  Ecrire(in + QStringLiteral("ARL00003"), accepte);
  Ecrire(in + QStringLiteral("ETA00003"),
         "[Velorand]\r\nEmetteur=" + caisse + "\r\nReturnPath=" + caisse +
             "\r\nAuthResults1=mx.cabinet.fr; spf=fail smtp.mailfrom=" + caisse +
             "\r\nAuthResults2=mx.cabinet.fr; dkim=pass header.d=cpam961.assurance-maladie.fr\r\n\r\n[Message]\r\n");
  Ecrire(in + QStringLiteral("ARL00004"), Bloc(NoLot(lots[2]), emetteur));
  Ecrire(in + QStringLiteral("ETA00004"),
         "[Velorand]\r\nEmetteur=" + caisse + "\r\nReturnPath=" + caisse +
             "\r\nAuthResults1=MX.cabinet.fr 1; dkim=pass (ok) header.d=assurance-maladie.fr; spf=pass "
             "smtp.mailfrom=" + caisse + "\r\nAuthResults2=autre.example; dkim=fail\r\n\r\n[Message]\r\n");
  Ecrire(in + QStringLiteral("ARL00005"), Bloc(NoLot(lots[1]), emetteur));
  Ecrire(in + QStringLiteral("ETA00005"),
         "[Velorand]\r\nEmetteur=" + caisse + "\r\nReturnPath=" + caisse +
             "\r\nAuthResults1=autre.example; dkim=fail\r\nAuthResults2=mx.cabinet.fr; dkim=pass "
             "header.d=assurance-maladie.fr\r\n\r\n[Message]\r\n");
  EXPECT_EQ(TraiterBALArrivee(*ctx_, o), 1);
  EXPECT_EQ(Etat(lots[1]), 3);
  EXPECT_EQ(Etat(lots[2]), 4);
  EXPECT_TRUE(Texte(QStringLiteral("SELECT ERSP_REMARQUES FROM ERREURS_RSP WHERE ERSP_NOM_FICHIER = 'ARL00005'"))
                  .contains(QStringLiteral("n'a noté aucun verdict")));
  EXPECT_TRUE(Texte(QStringLiteral("SELECT ERSP_REMARQUES FROM ERREURS_RSP WHERE ERSP_NOM_FICHIER = 'ARL00003'"))
                  .contains(QStringLiteral("ni DKIM ni SPF")));
}

// Answers that need the practice's server's verdict: from a forged envelope
// sender in the insurer's domain (a sub-domain invented by anyone),
// acknowledgements (acceptance and refusal), a file refusal and an opposition
// list wait, naming the setting to fill; once the server's name is set, its
// own verdict lets a true answer apply.
class ReceptionVerdict : public Reception {
 protected:
  // essai: the workspace's mark; pop3: its mail account's server; the reason
  // names the setting and `nommeDansLaRaison`.
  void VerdictExige(bool essai, const QString& pop3, const QString& nommeDansLaRaison);
};

void ReceptionVerdict::VerdictExige(bool essai, const QString& pop3, const QString& nommeDansLaRaison) {
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "espaceessai", essai ? QStringLiteral("1") : QStringLiteral("0"));
  const QList<qint32> lots = Lots(3);
  const QString emetteur = Emetteur(lots[0]);
  QStringList sujets;
  for (int i = 0; i < lots.size(); ++i) {
    sujets << QStringLiteral("SV140601/00000%1 SUJET %2").arg(emetteur).arg(i).toUpper();
    Envoye(lots[i], sujets.back());
  }
  const QString f = ctx_->espace.profil(QStringLiteral("orvosv32.ini"));
  EcrireTexte(f, "0999000114", "Pop3Server", pop3);
  const QString in = Dossier(lots[0], DossierBAL::In), err = Dossier(lots[0], DossierBAL::Err);
  const QByteArray caisse = "arl@cpam961.assurance-maladie.fr", intrus = "intrus@999.01.cpam961.assurance-maladie.fr";
  Ecrire(in + QStringLiteral("ARL00001"), Bloc(NoLot(lots[0]), emetteur));
  Ecrire(in + QStringLiteral("ETA00001"), Compagnon(caisse, "corps\r\n", intrus));
  Ecrire(in + QStringLiteral("ARL00002"),
         Bloc(NoLot(lots[1]), emetteur, QStringLiteral("1"), QStringLiteral("1001"), QStringLiteral("FAUX REFUS")));
  Ecrire(in + QStringLiteral("ETA00002"), Compagnon(caisse, "corps\r\n", intrus));
  Ecrire(err + QStringLiteral("FIC00001"), "texte\r\n[Velorand]\r\nInReplyTo=" + sujets[2].toLatin1() + "\r\n");
  Ecrire(err + QStringLiteral("OPP00001"), OPP({QStringLiteral("123456789")}, true, err + QStringLiteral("OPP00001")));
  for (const char* nom : {"FIC00001", "OPP00001"}) Fiche(err + QLatin1String(nom), kService, intrus);
  const qint64 oppositions = Nombre(QStringLiteral("SELECT count(*) FROM oppositionvitale"));
  OptionsReception o;
  o.interactif = false;
  EXPECT_EQ(TraiterBALArrivee(*ctx_, o) + TraiterBALErreurs(*ctx_, o), 0);
  for (qint32 l : lots) {
    EXPECT_EQ(Etat(l), 3) << l;
    EXPECT_EQ(Drapeau(l, "SDES_ARL"), 0) << l;
  }
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM oppositionvitale")), oppositions);
  for (const char* nom : {"ARL00001", "ARL00002", "FIC00001", "OPP00001"}) {
    EXPECT_FALSE(Enregistre(QLatin1String(nom))) << nom;
    const QString r = Texte(QStringLiteral("SELECT ERSP_REMARQUES FROM ERREURS_RSP WHERE ERSP_NOM_FICHIER = ?"),
                            {QLatin1String(nom)});
    EXPECT_TRUE(r.contains(QStringLiteral("serveurauthentification")) && r.contains(nommeDansLaRaison))
        << nom << " " << r.toStdString();
  }

  // The server named: its topmost verdict vouches for the true acceptance;
  // the forged refusal, whose pass sits below the server's fail, still waits.
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "serveurauthentification", QStringLiteral("mx.cabinet.fr"));
  Ecrire(in + QStringLiteral("ETA00001"), "[Velorand]\r\nEmetteur=" + caisse + "\r\nReturnPath=" + caisse +
                                             "\r\nAuthResults1=mx.cabinet.fr; dkim=pass header.d=cpam961.assurance-maladie.fr"
                                             "\r\n\r\n[Message]\r\n");
  Ecrire(in + QStringLiteral("ETA00002"), "[Velorand]\r\nEmetteur=" + caisse + "\r\nReturnPath=" + intrus +
                                             "\r\nAuthResults1=mx.cabinet.fr; spf=fail smtp.mailfrom=" + intrus +
                                             "\r\nAuthResults2=mx.cabinet.fr; dkim=pass header.d=assurance-maladie.fr"
                                             "\r\n\r\n[Message]\r\n");
  EXPECT_EQ(TraiterBALArrivee(*ctx_, o), 1);
  EXPECT_EQ(Etat(lots[0]), 4);
  EXPECT_EQ(Lot(lots[0], "ENV_ACCEPTE"), -1);
  EXPECT_EQ(Etat(lots[1]), 3);
  EXPECT_FALSE(Enregistre(QStringLiteral("ARL00002")));
}

TEST_P(ReceptionVerdict, LoinDeLaBoucleLeVerdictDuServeurEstExige) {
  VerdictExige(true, QStringLiteral("pop3s://192.0.2.7:995"), QStringLiteral("192.0.2.7"));
}

// A practice's workspace that reads a remote mailbox through a relay or a
// tunnel on this machine: its POP3 server is on the loopback address, yet the
// mail comes from outside and the server's verdict is required all the same.
TEST_P(ReceptionVerdict, UnRelaisSurLaBoucleNeDispensePasDuVerdict) {
  VerdictExige(false, QStringLiteral("127.0.0.1:2110"), QStringLiteral("relais de ce poste"));
}

// A 100,000-digit invoice number stops its file with a message that shows
// the number's start only, in the journal and in the processing error.
TEST_P(Reception, UnNumeroDeFactureDeCentMilleChiffresEstCoupe) {
  const QList<qint32> lots = Lots(1);
  const QString emetteur = Emetteur(lots[0]);
  ctx_->bases->executer(QStringLiteral("INSERT INTO praticien (noidentfac, cleidentfac, noidentnat) VALUES (?, ?, "
                                       "'99900011112')"),
                        {NumeroBAL(emetteur), emetteur.mid(8, 1)});
  const QString in = Dossier(lots[0], DossierBAL::In);
  QByteArray tete(128, ' '), ligne(128, ' ');
  tete.replace(0, 3, "000").replace(3, 2, "01").replace(61, 3, "580").replace(69, 1, "U");  // the next record runs to "@"
  ligne.replace(0, 3, "198").replace(14, 8, "00000100").replace(22, 1, "P");
  const QByteArray chiffres(100000, '9');
  Ecrire(in + QStringLiteral("RSP00001"), tete + "\r\n100  " + chiffres + "@" + ligne + "\r\n");
  Ecrire(in + QStringLiteral("ETR00001"), Compagnon("rsp@cpam961.assurance-maladie.fr"));
  OptionsReception o;
  o.interactif = false;
  EXPECT_EQ(TraiterBALArrivee(*ctx_, o), 0);
  EXPECT_FALSE(Enregistre(QStringLiteral("RSP00001")));
  const QString remarques =
      Texte(QStringLiteral("SELECT ERSP_REMARQUES FROM ERREURS_RSP WHERE ERSP_NOM_FICHIER = 'RSP00001'"));
  EXPECT_TRUE(remarques.contains(QStringLiteral("« 99999999999999999999… (100000 caractères) »"))) << remarques.left(300).toStdString();
  EXPECT_LT(remarques.size(), 300);
  QFile journal(CheminJournal(ctx_->espace));
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  const QString texte = depuisAnsi(journal.readAll());
  EXPECT_TRUE(texte.contains(QStringLiteral("Numéro de facture hors limites")));
  EXPECT_FALSE(texte.contains(QString(100, u'9')));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Reception, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "PostgreSQL" : "SQLite"; });
INSTANTIATE_TEST_SUITE_P(Moteurs, ReceptionVerdict, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "PostgreSQL" : "SQLite"; });

struct CasDomaine {
  const char* domaine;
  bool attendu;
};

TEST(Expediteurs, DomainesAcceptes) {
  const CasDomaine cas[] = {{"assurance-maladie.fr", true},  {"cpam961.Assurance-Maladie.fr", true},
                            {"xassurance-maladie.fr", false}, {"assurance-maladie.fr.pirate.net", false},
                            {"mutuelle.fr", true},            {"sous.mutuelle.fr", false},
                            {"confiance.org", true},          {"", false}};
  for (const CasDomaine& c : cas)
    EXPECT_EQ(DomaineAccepte(QString::fromLatin1(c.domaine), QStringLiteral("assurance-maladie.fr"),
                             {QStringLiteral("mutuelle.fr")}, {QStringLiteral("Confiance.org")}),
              c.attendu)
        << c.domaine;
}

TEST(Expediteurs, CompagnonEtConfianceCNV) {
  // Only the section the companion opens with names the sender; the message
  // text after it, whatever it holds, never does.
  struct CasCompagnon {
    const char* nom;
    QByteArray contenu;
    QString attendu;
  };
  const QByteArray faux = "[RSS_Message]\r\nFromAddr=arl@caisse.fr\r\n[Velorand]\r\nEmetteur=arl@caisse.fr\r\n";
  const std::vector<CasCompagnon> cas{
      {"decodeur", "[Velorand]\r\nEmetteur=Caisse <A@B.fr>\r\nSujet=x\r\n\r\n\r\n[Message]\r\nFrom: c@d.fr\r\n", "A@B.fr"},
      {"reseau de sante", "[RSS_Message]\r\nDate=x\r\nFromAddr=rss@caisse.fr\r\nSubject=y\r\n", "rss@caisse.fr"},
      {"casse des noms", "[velorand]\r\nEMETTEUR= a@b.fr \r\n", "a@b.fr"},
      {"message brut", "Received: x\r\nFrom: c@d.fr\r\n\r\n" + faux, {}},
      {"corps qui imite les sections", "Subject: x\r\n\r\n" + faux, {}},
      {"section sans expediteur puis texte", "[Velorand]\r\nEmetteur=\r\nSujet=x\r\n\r\n\r\n[Message]\r\n" + faux, {}},
      {"section suivante", "[Velorand]\r\nSujet=x\r\n" + faux, {}},
      {"autre section en tete", "[Message]\r\nFromAddr=a@b.fr\r\nEmetteur=a@b.fr\r\n", {}},
      {"vide", "", {}},
  };
  for (const CasCompagnon& c : cas) EXPECT_EQ(ExpediteurCompagnon(c.contenu), c.attendu) << c.nom;
  EXPECT_TRUE(EmetteurCNVDeConfiance(QStringLiteral("M <Conv@Mut.fr>"), QStringLiteral("a@b.fr;conv@mut.fr")));
  EXPECT_FALSE(EmetteurCNVDeConfiance(QStringLiteral("xconv@mut.fr"), QStringLiteral("conv@mut.fr")));
  EXPECT_FALSE(EmetteurCNVDeConfiance(QStringLiteral("conv@mut.fr.evil"), QStringLiteral("conv@mut.fr")));
  EXPECT_TRUE(EmetteurCNVDeConfiance(QStringLiteral("qui@mut.fr"), QStringLiteral("@mut.fr")));
  EXPECT_FALSE(EmetteurCNVDeConfiance(QStringLiteral("qui@sous.mut.fr"), QStringLiteral("@mut.fr")));
  EXPECT_FALSE(EmetteurCNVDeConfiance(QString(), QStringLiteral(",;")));
}

TEST(Expediteurs, EnveloppeQuiGarantitLExpediteur) {
  struct Cas {
    const char* nom;
    QByteArray section;
    const char* serveur;
    bool garanti;
  };
  const QByteArray de = "[Velorand]\r\nEmetteur=Caisse <arl@caisse.fr>\r\n";
  const std::vector<Cas> cas{
      {"meme adresse", de + "ReturnPath=arl@caisse.fr\r\n", "", true},
      {"sous-domaine de rebond", de + "ReturnPath=<bounce@rebonds.caisse.fr>\r\n", "", true},
      {"autre domaine", de + "ReturnPath=intrus@evil.example\r\n", "", false},
      {"domaine parent", de + "ReturnPath=x@fr\r\n", "", false},
      {"suffixe trompeur", de + "ReturnPath=x@caisse.fr.evil.example\r\n", "", false},
      {"enveloppe vide", de + "ReturnPath=\r\n", "", false},
      {"enveloppe dans le texte seulement", de + "\r\n[Message]\r\nReturnPath=arl@caisse.fr\r\n", "", false},
      {"dkim du domaine", de + "ReturnPath=arl@caisse.fr\r\nAuthResults1=mx.fr; dkim=pass header.d=caisse.fr\r\n", "mx.fr",
       true},
      {"spf de l'enveloppe", de + "ReturnPath=arl@caisse.fr\r\nAuthResults1=mx.fr; spf=pass smtp.mailfrom=arl@caisse.fr\r\n",
       "mx.fr", true},
      {"dkim d'un autre domaine", de + "ReturnPath=arl@caisse.fr\r\nAuthResults1=mx.fr; dkim=pass header.d=evil.example\r\n",
       "mx.fr", false},
      {"verdict d'un autre serveur",
       de + "ReturnPath=arl@caisse.fr\r\nAuthResults1=mx.evil; dkim=pass header.d=caisse.fr\r\n", "mx.fr", false},
      {"aucun verdict", de + "ReturnPath=arl@caisse.fr\r\n", "mx.fr", false},
      {"verdict de son nom sous celui d'un autre",
       de + "ReturnPath=arl@caisse.fr\r\nAuthResults1=mx.evil; dkim=fail\r\nAuthResults2=mx.fr; dkim=pass "
            "header.d=caisse.fr\r\n",
       "mx.fr", false},
      {"verdict contrefait sous celui du serveur",
       de + "ReturnPath=arl@caisse.fr\r\nAuthResults1=mx.fr; dkim=fail\r\nAuthResults2=mx.fr; dkim=pass "
            "header.d=caisse.fr\r\n",
       "mx.fr", false},
      {"echec en commentaire", de + "ReturnPath=arl@caisse.fr\r\nAuthResults1=mx.fr; dkim=fail (dkim=pass header.d=caisse.fr)\r\n",
       "mx.fr", false},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(RaisonExpediteurNonGaranti(c.section, QStringLiteral("arl@caisse.fr"), QLatin1String(c.serveur)).isEmpty(),
              c.garanti)
        << c.nom;
}

// Where the receiving server is: decided on the addresses its name gives,
// never on the name's text; an unreadable one counts as away.
TEST(Expediteurs, ServeurDeReceptionLoinDeLaBoucle) {
  const std::pair<const char*, bool> cas[] = {
      {"127.0.0.1:2110", false}, {"pop3s://127.0.0.5", false}, {"[::1]:110", false}, {"localhost", false},
      {"192.0.2.7", true},       {"pop3://192.0.2.7:110/", true}, {"[2001:db8::1]:995", true}, {"", true},
      {"[::1", true}};
  for (const auto& [serveur, distant] : cas) EXPECT_EQ(ServeurReceptionDistant(QLatin1String(serveur)), distant) << serveur;
  // The envelope alone vouches only in a demo or test workspace whose
  // servers are all on the loopback address; anywhere else the verdict is
  // required, whatever address the POP3 server has.
  const QByteArray c = "[Velorand]\r\nEmetteur=arl@caisse.fr\r\nReturnPath=intrus@999.01.caisse.fr\r\n";
  struct Exigence {
    bool essai;
    QStringList distants;
    const char* nomme;  // null: no verdict required
  };
  const Exigence exigences[] = {{true, {}, nullptr},
                                {true, {QStringLiteral("pop.caisse.fr")}, "pop.caisse.fr"},
                                {false, {}, "relais de ce poste"},
                                {false, {QStringLiteral("pop.caisse.fr")}, "relais de ce poste"}};
  for (const Exigence& e : exigences) {
    const QString exigence = ExigenceVerdict(e.essai, e.distants);
    EXPECT_EQ(exigence.isEmpty(), e.nomme == nullptr) << exigence.toStdString();
    const QString r = RaisonExpediteurNonGaranti(c, QStringLiteral("arl@caisse.fr"), {}, exigence);
    if (!e.nomme) {
      EXPECT_TRUE(r.isEmpty()) << r.toStdString();
      continue;
    }
    EXPECT_TRUE(r.contains(QStringLiteral("serveurauthentification")) && r.contains(QLatin1String(e.nomme)))
        << r.toStdString();
    EXPECT_TRUE(RaisonExpediteurNonGaranti(c + "AuthResults1=mx.fr; spf=pass smtp.mailfrom=intrus@999.01.caisse.fr\r\n",
                                           QStringLiteral("arl@caisse.fr"), QStringLiteral("mx.fr"), exigence)
                    .isEmpty());
  }
}

TEST(LotsSansARL, EtatSelonLeDelaiEtLesEnvois) {
  struct Cas {
    int jours, envois;
    std::optional<EtatDuLot> attendu;
  };
  const Cas cas[] = {{0, 1, std::nullopt},  {1, 1, std::nullopt},          {2, 1, EtatDuLot::AEnvoyer},
                     {9, 0, EtatDuLot::AEnvoyer}, {2, 2, EtatDuLot::ATraiterMain}, {30, 5, EtatDuLot::ATraiterMain}};
  for (const Cas& c : cas) EXPECT_EQ(EtatApresDelaiSansARL(c.jours, c.envois, 2, 2), c.attendu) << c.jours << "/" << c.envois;
}

}  // namespace
