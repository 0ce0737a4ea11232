// test-servers: mail
// The claims road end to end against the test mail servers and the insurers'
// peer (tests/pair_assureur, a program of its own that decodes everything
// itself): signed invoices with their expected insurer payments → lots → a
// run mails them → the peer checks every byte and answers → forged answers
// first (unknown sender, the insurer's From sent by another envelope sender,
// a message text posing as the insurer's sender,
// unknown lot, damaged bytes, a part not in base64) change nothing → the
// true answers → lots accepted or refused, invoices acknowledged, return
// rows equal to what the peer paid → the returns follow-up's reconciliation
// turns the expected insurer payment into a paid one.
#include "route_test.h"

#include "transmission/boites/fenetres/boites_fenetres.h"

#include <QPushButton>
#include <QTableWidget>

using namespace velorand;
using namespace velorand::payments;
using namespace velorand::transmission;
using namespace velorand::transmission::messagerie::test;

namespace {

TEST_F(RouteAssureur, LesLotsVontALAssureurQuiRepondEtLesRetoursSontRapproches) {
  // Three lots of one invoice each, in one file: accepted and paid; refused by
  // the acknowledgement; accepted but the invoice rejected by the return.
  const QList<qint32> lots = Lots(3);
  const qint32 payee = Facture(lots[0]), refusee = Facture(lots[1]), rejetee = Facture(lots[2]);
  for (qint32 f : {payee, refusee, rejetee}) PaiementsAttendus(f);
  const std::string caisse = Caisse(lots[0]);
  Instructions(caisse,
               QJsonObject{{NoLot(lots[1]), QJsonObject{{"arl", QJsonObject{{"type", "2"}, {"code", "2002"}, {"libelle", "Lot rejete"}}},
                                                         {"rsp", "rien"}}},
                           {NoLot(lots[2]), QJsonObject{{"rsp", "rejeter"}}}},
               QJsonArray{QJsonObject{{"genre", "expediteur"}, {"depuis", "intrus@ailleurs.example"}},
                          QJsonObject{{"genre", "from_usurpe"}, {"depuis", "intrus@evil.example"}},
                          QJsonObject{{"genre", "sections"}, {"depuis", "faussaire@autre.example"}},
                          QJsonObject{{"genre", "non_base64"}},
                          QJsonObject{{"genre", "lot_inconnu"}}, QJsonObject{{"genre", "octets"}}});

  Run();
  for (qint32 lot : lots) EXPECT_EQ(Lot(lot), QStringLiteral("3/0/0"));
  ASSERT_EQ(Recus(caisse, 1).size(), 1u);

  // The peer reads the file, checks it byte by byte, and finds the three invoices.
  const Sortie recu = Pair("recevoir");
  ASSERT_EQ(recu.code, 0) << recu.erreurs.toStdString();
  EXPECT_EQ(recu.json.value("messages").toInt(), 1);
  const QJsonArray fichiers = recu.json.value("lots").toArray();
  ASSERT_EQ(fichiers.size(), 1);
  QList<qint32> vues;
  QJsonObject facturePayee;
  for (const QJsonValue l : fichiers[0].toObject().value("lots").toArray())
    for (const QJsonValue f : l.toObject().value("factures").toArray()) {
      vues << f.toObject().value("numero").toInt();
      if (vues.back() == payee) facturePayee = f.toObject();
    }
  EXPECT_EQ(vues, (QList<qint32>{payee, refusee, rejetee}));
  EXPECT_EQ(facturePayee.value("amo").toInt(), 1855);
  EXPECT_EQ(facturePayee.value("total").toInt(), 2650);

  // Forged answers first: nothing of them is applied.
  std::size_t avant = MessagesPraticien();
  const Sortie forge = Pair("forger");
  ASSERT_EQ(forge.code, 0) << forge.erreurs.toStdString();
  AttendreMessages(avant, 10);
  Run();
  for (qint32 lot : lots) EXPECT_EQ(Lot(lot), QStringLiteral("3/0/0")) << lot;
  for (qint32 f : {payee, refusee, rejetee}) {
    EXPECT_EQ(Drapeaux(f), QStringLiteral("1/0/0")) << f;
    EXPECT_TRUE(Retours(f).isEmpty()) << f;
  }
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_LIBELLE = ?"),
                   {QStringLiteral("Fichier reçu en attente : expéditeur non reconnu intrus@ailleurs.example")}),
            2);
  // The insurer's From sent by another envelope sender: waits, both addresses named, one error per file.
  const QString usurpe = QStringLiteral("Fichier reçu en attente : expéditeur non reconnu ") + QString::fromStdString(caisse);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_LIBELLE = ? AND ERSP_REMARQUES LIKE "
                                  "'%intrus@evil.example%'"),
                   {usurpe}),
            2);
  // A message text posing as the sections that name the insurer: its own sender is the one named, one error per file.
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_LIBELLE = ?"),
                   {QStringLiteral("Fichier reçu en attente : expéditeur non reconnu faussaire@autre.example")}),
            2);
  EXPECT_TRUE(Journal().contains(QStringLiteral("ARL du lot 998 de 999000114")));
  // The damaged part and the part not in base64: each message set aside with one error, neither left on the server.
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_NOM_FICHIER LIKE 'XXX%'")), 2);
  EXPECT_EQ(MessagesPraticien(), 0u);
  const suivi::BilanTraitement rien = Rapprocher();
  EXPECT_EQ(rien.traites, 0);
  EXPECT_EQ(Paiements(payee), (QStringList{"CPAM|18.55|0.00", "~|7.95|7.95"}));

  // The true answers.
  avant = MessagesPraticien();
  const Sortie reponses = Pair("repondre");
  ASSERT_EQ(reponses.code, 0) << reponses.erreurs.toStdString();
  EXPECT_EQ(reponses.json.value("repondus").toInt(), 1);
  AttendreMessages(avant, 2);
  Run();
  EXPECT_EQ(Lot(lots[0]), QStringLiteral("4/1/1"));
  EXPECT_EQ(Lot(lots[1]), QStringLiteral("4/0/1"));
  EXPECT_EQ(Lot(lots[2]), QStringLiteral("4/1/1"));
  EXPECT_EQ(Drapeaux(payee), QStringLiteral("1/1/1"));
  EXPECT_EQ(Drapeaux(refusee), QStringLiteral("1/1/0"));
  EXPECT_EQ(Drapeaux(rejetee), QStringLiteral("1/1/0"));
  // What the peer paid: its AMO part as the act, the invoice's total as the expense, no AMC part.
  EXPECT_EQ(Retours(payee), QStringList{QStringLiteral("18.55|26.50|0.00")});
  EXPECT_TRUE(Retours(refusee).isEmpty());
  EXPECT_TRUE(Retours(rejetee).isEmpty());
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_LIBELLE = ?"), {usurpe}), 2);
  // The forged files from unknown senders still wait, never applied.
  for (const char* de : {"intrus@ailleurs.example", "faussaire@autre.example"})
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_LIBELLE = ?"),
                     {QStringLiteral("Fichier reçu en attente : expéditeur non reconnu ") + QLatin1String(de)}),
              2)
        << de;

  const suivi::BilanTraitement bilan = Rapprocher();
  EXPECT_EQ(bilan.traites, 1);
  EXPECT_EQ(Paiements(payee), (QStringList{"|18.55|18.55", "~|7.95|7.95"}));
  for (qint32 f : {refusee, rejetee}) EXPECT_EQ(Paiements(f), (QStringList{"CPAM|18.55|0.00", "~|7.95|7.95"})) << f;
  // The return paying an invoice never sent is no answer to this workstation: it waits, nothing of it stored.
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements WHERE fsecreation = 999999")), 0);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_LIBELLE = ? AND ERSP_REMARQUES LIKE "
                                  "'%999999%'"),
                   {QStringLiteral("Fichier de retours en attente : factures non transmises par ce poste")}),
            1);

  // Nothing is mailed again: the peer finds no new message and no lot twice.
  Run();
  const Sortie encore = Pair("recevoir");
  EXPECT_EQ(encore.code, 0) << encore.erreurs.toStdString();
  EXPECT_EQ(encore.json.value("messages").toInt(), 0);
}

// A lot the insurer refuses ("LOT REFUSE: FICHIER ILLISIBLE", code 1001): the
// run's last box says first that a lot was refused, names it and what to do; in
// "Erreurs de traitement" the refusal's whole label shows under the pointer
// and "&Détail de l'erreur" says what it means and what to do before the
// file itself, which it opens only when asked.
TEST_F(RouteAssureur, UnLotRefuseEstDitALaFinDeLaTransmissionEtExplique) {
  const QList<qint32> lots = Lots(1);
  const qint32 facture = Facture(lots[0]);
  PaiementsAttendus(facture);
  const std::string caisse = Caisse(lots[0]);
  Instructions(caisse, QJsonObject{{NoLot(lots[0]),
                                    QJsonObject{{"arl", QJsonObject{{"type", "1"}, {"code", "1001"},
                                                                    {"libelle", "LOT REFUSE: FICHIER ILLISIBLE"}}},
                                                {"rsp", "rien"}}}});
  Run();
  ASSERT_EQ(Recus(caisse, 1).size(), 1u);
  ASSERT_EQ(Pair("recevoir").code, 0);
  const std::size_t avant = MessagesPraticien();
  const Sortie reponses = Pair("repondre");
  ASSERT_EQ(reponses.code, 0) << reponses.erreurs.toStdString();
  AttendreMessages(avant, 1);
  const std::size_t posees = boites_.questions().size();
  Run(true);
  ASSERT_EQ(Lot(lots[0]), QStringLiteral("4/0/1"));
  QString fin;
  for (std::size_t i = posees; i < boites_.questions().size(); ++i)
    if (boites_.questions()[i].titre == QStringLiteral("Transmission terminée")) fin = boites_.questions()[i].texte;
  // Said first; the exchange's success after it, said to be no more than that.
  EXPECT_TRUE(fin.startsWith(QStringLiteral("ATTENTION : la caisse a refusé 1 lot(s)"))) << fin.toStdString();
  EXPECT_TRUE(fin.contains(QStringLiteral("Transmission effectuée correctement : les envois et les réceptions ont "
                                          "abouti ; le refus vient de la caisse (ci-dessus).")))
      << fin.toStdString();
  EXPECT_TRUE(fin.contains(QStringLiteral("lot N° %1").arg(lots[0]))) << fin.toStdString();
  EXPECT_TRUE(fin.contains(QStringLiteral("LOT REFUSE: FICHIER ILLISIBLE (type 1, code 1001)"))) << fin.toStdString();
  for (const char* commande : {"Corbeille Départ", "Refusés / A traiter", "Supprimer le lot", "A traiter manuellement"})
    EXPECT_TRUE(fin.contains(QString::fromUtf8(commande))) << commande << "\n" << fin.toStdString();

  // "Erreurs de traitement": the refusal, its whole label, its detail.
  boites::ErreursTrans e(*ctx_);
  int ligne = -1;
  for (int r = 0; r < e.grille->rowCount(); ++r)
    if (e.grille->item(r, 2) && e.grille->item(r, 2)->text().startsWith(QStringLiteral("Lot refusé par l'ARL"))) ligne = r;
  ASSERT_GE(ligne, 0);
  EXPECT_TRUE(e.grille->item(ligne, 2)->toolTip().contains(QStringLiteral("FICHIER ILLISIBLE")));
  QStringList ouverts;
  e.voisins().ouvrirFichier = [&](const QString& chemin) { ouverts << chemin; };
  e.grille->cellClicked(ligne, 1);
  ASSERT_TRUE(e.bARL->isEnabled());
  boites_.repondre(Dialogues::Non);
  const std::size_t n = boites_.questions().size();
  e.bARL->click();
  ASSERT_EQ(boites_.questions().size(), n + 1);
  const QString detail = boites_.questions().back().texte;
  EXPECT_TRUE(detail.contains(QStringLiteral("La caisse a refusé le lot N° %1").arg(lots[0]))) << detail.toStdString();
  EXPECT_TRUE(detail.contains(QStringLiteral("(type 1, code 1001) LOT REFUSE: FICHIER ILLISIBLE"))) << detail.toStdString();
  EXPECT_TRUE(detail.contains(QStringLiteral("Supprimer le lot")) && detail.contains(QStringLiteral("A traiter manuellement")))
      << detail.toStdString();
  EXPECT_TRUE(ouverts.isEmpty());
  // Asked for, the received file opens.
  boites_.repondre(Dialogues::Oui);
  e.bARL->click();
  EXPECT_EQ(ouverts.size(), 1);
}

// Compressed lot files ("/Z") reach the insurer whole, and compressed answers come back and are applied.
TEST_F(RouteAssureur, LesFichiersCompressesVontEtReviennent) {
  ctx_->transmission.compressionenvoi = 1;
  ctx_->transmission.suffixecompression = QStringLiteral("/Z");
  const QList<qint32> lots = Lots(1);
  const qint32 fse = Facture(lots[0]);
  PaiementsAttendus(fse);
  const std::string caisse = Caisse(lots[0]);
  Instructions(caisse, {}, {}, QJsonObject{{"compression", true}, {"compresser_retours", true}});
  Run();
  EXPECT_TRUE(Journal().contains(QStringLiteral("Envoi compressé internet lot=%1 ").arg(lots[0])));
  ASSERT_EQ(Recus(caisse, 1).size(), 1u);
  const Sortie recu = Pair("recevoir");
  ASSERT_EQ(recu.code, 0) << recu.erreurs.toStdString();
  const std::size_t avant = MessagesPraticien();
  ASSERT_EQ(Pair("repondre").code, 0);
  AttendreMessages(avant, 2);
  Run();
  EXPECT_EQ(Lot(lots[0]), QStringLiteral("4/1/1"));
  EXPECT_EQ(Retours(fse), QStringList{QStringLiteral("18.55|26.50|0.00")});
  EXPECT_EQ(Rapprocher().traites, 1);
  EXPECT_EQ(Paiements(fse), (QStringList{"|18.55|18.55", "~|7.95|7.95"}));
}

// The insurer's system sends its true answers a second time, byte for byte:
// the returns are stored once, the second return file is set aside with one
// processing error saying it repeats payments already recorded, and the
// reconciliation pays each invoice once.
TEST_F(RouteAssureur, DesReponsesRecuesDeuxFoisNeSontEnregistreesQuUneFois) {
  const QList<qint32> lots = Lots(3);
  const QList<qint32> fse = FacturesPayables(lots);
  const std::string caisse = Caisse(lots[0]);
  Instructions(caisse, {});
  Run();
  ASSERT_EQ(Recus(caisse, 1).size(), 1u);
  ASSERT_EQ(Pair("recevoir").code, 0);
  Repondre();
  Run();
  for (qint32 f : fse) EXPECT_EQ(Retours(f), QStringList{QStringLiteral("18.55|26.50|0.00")}) << f;
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP")), 0);

  Instructions(caisse, {}, {}, QJsonObject{{"renvoyer", true}});
  EXPECT_EQ(Repondre().json.value("repondus").toInt(), 1);
  Run();
  EXPECT_EQ(MessagesPraticien(), 0u);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements")), 3);
  for (int i = 0; i < lots.size(); ++i) {
    EXPECT_EQ(Lot(lots[i]), QStringLiteral("4/1/1")) << lots[i];
    EXPECT_EQ(Retours(fse[i]), QStringList{QStringLiteral("18.55|26.50|0.00")}) << fse[i];
  }
  // Both return files registered: the second is not read again.
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM RECEPTION_ARL WHERE REC_NOM_FICHIER LIKE 'RSP%'")), 2);
  const QString premier = Texte(QStringLiteral("SELECT REC_NOM_FICHIER FROM RECEPTION_ARL WHERE REC_NOM_FICHIER LIKE "
                                               "'RSP%' ORDER BY REC_CODE"));
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_LIBELLE LIKE '%reçu deux fois : 3 "
                                  "retour(s) déjà enregistré(s)%' AND ERSP_REMARQUES LIKE ?"),
                   {QStringLiteral("%fichier ") + premier + u'%'}),
            1)
      << premier.toStdString();
  Run();
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements")), 3);
  EXPECT_EQ(Rapprocher().traites, 3);
  for (qint32 f : fse) EXPECT_EQ(Paiements(f), (QStringList{"|18.55|18.55", "~|7.95|7.95"})) << f;
}

// The workspace's mail settings reach a server away from the loopback
// address (another account of the workspace): an envelope sender invented in
// a sub-domain of the insurer's own, with the insurer's From, vouches for
// nothing. Forged acceptance and refusal, a return paying the three
// invoices, a file refusal and an opposition list wait, saying what to set;
// once the server's name is set, they still wait, as do the same with a
// passing verdict of the server's name written below its failing one; the
// true answers, which the server's verdict opens, apply.
class RouteAssureurVerdict : public RouteAssureur {
 protected:
  // distant: the workspace a test one, with a second account away from the
  // loopback address; else a practice's, reading its mail through the test
  // servers on the loopback address as through a local relay.
  void EnveloppeInventee(bool distant);
};

TEST_F(RouteAssureurVerdict, UnExpediteurDEnveloppeInventeDansLeDomaineNeGarantitRien) { EnveloppeInventee(true); }

// A practice's workspace whose POP3 server is a relay or a tunnel on this
// machine: the mail it reads comes from outside, so the forged envelope
// vouches for nothing there either, and the practice's server's verdict opens
// the true answers.
TEST_F(RouteAssureurVerdict, UnRelaisLocalNeDispensePasDuVerdictDuServeur) { EnveloppeInventee(false); }

void RouteAssureurVerdict::EnveloppeInventee(bool distant) {
  const QString serveur = QStringLiteral("mx.cabinet.test");
  if (distant)
    EcrireTexte(ctx_->espace.profil(QStringLiteral("orvosv32.ini")), "0888000114", "Pop3Server",
                QStringLiteral("pop3s://192.0.2.7"));
  else
    EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "espaceessai", QStringLiteral("0"));
  const QList<qint32> lots = Lots(3);
  const QList<qint32> fse = FacturesPayables(lots);
  for (const char* n : {"111111111", "222222222", "333333333", "444444444"})
    ctx_->bases->executer(QStringLiteral("INSERT INTO oppositionvitale (noserie) VALUES (?)"),
                          {QStringLiteral("%1").arg(QLatin1String(n), 20, QLatin1Char('0'))});
  const qint64 oppositions = Nombre(QStringLiteral("SELECT count(*) FROM oppositionvitale"));
  ASSERT_GE(oppositions, 4);
  const std::string caisse = Caisse(lots[0]);
  const QString domaineCaisse = QString::fromStdString(caisse.substr(caisse.find('@') + 1));
  const QString intrus = QStringLiteral("intrus@999.") + domaineCaisse;
  Instructions(caisse, {},
               QJsonArray{QJsonObject{{"genre", "domaine_usurpe"}},
                          QJsonObject{{"genre", "domaine_usurpe"},
                                      {"authres", QJsonArray{serveur + QStringLiteral("; spf=fail smtp.mailfrom=") + intrus,
                                                             serveur + QStringLiteral("; dkim=pass header.d=") +
                                                                 domaineCaisse}}}},
               QJsonObject{{"authentification", serveur}});
  Run();
  ASSERT_EQ(Recus(caisse, 1).size(), 1u);
  ASSERT_EQ(Pair("recevoir").code, 0);

  std::size_t avant = MessagesPraticien();
  const Sortie forge = Pair("forger");
  ASSERT_EQ(forge.code, 0) << forge.erreurs.toStdString();
  AttendreMessages(avant, 10);
  Run();
  EXPECT_EQ(MessagesPraticien(), 0u);
  for (int i = 0; i < lots.size(); ++i) {
    EXPECT_EQ(Lot(lots[i]), QStringLiteral("3/0/0")) << lots[i];
    EXPECT_EQ(Drapeaux(fse[i]), QStringLiteral("1/0/0")) << fse[i];
    EXPECT_TRUE(Retours(fse[i]).isEmpty()) << fse[i];
  }
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements")), 0);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM oppositionvitale")), oppositions);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM oppositionvitale WHERE noserie LIKE '%123454321'")), 0);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM RECEPTION_ARL")), 0);
  // Each forged file waits with one error naming what to set.
  const QString usurpe = QStringLiteral("Fichier reçu en attente : expéditeur non reconnu ") + QString::fromStdString(caisse);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_LIBELLE = ? AND ERSP_REMARQUES LIKE ?"),
                   {usurpe, distant ? QStringLiteral("%192.0.2.7%serveurauthentification%")
                                    : QStringLiteral("%relais de ce poste%serveurauthentification%")}),
            10);
  // The server named: the forged files still wait.
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "serveurauthentification", serveur);
  Run();
  for (qint32 l : lots) EXPECT_EQ(Lot(l), QStringLiteral("3/0/0")) << l;
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements")), 0);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM oppositionvitale")), oppositions);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM RECEPTION_ARL")), 0);

  // The true answers, opened by the server's verdict.
  avant = MessagesPraticien();
  ASSERT_EQ(Pair("repondre").code, 0);
  AttendreMessages(avant, 2);
  Run();
  for (int i = 0; i < lots.size(); ++i) {
    EXPECT_EQ(Lot(lots[i]), QStringLiteral("4/1/1")) << lots[i];
    EXPECT_EQ(Drapeaux(fse[i]), QStringLiteral("1/1/1")) << fse[i];
    EXPECT_EQ(Retours(fse[i]), QStringList{QStringLiteral("18.55|26.50|0.00")}) << fse[i];
  }
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM oppositionvitale")), oppositions);
}

// A delivery failure report counts only when it returns a message this
// workstation sent, by the Message-ID the lot left with: one quoting the
// lot's subject with an invented Message-ID is passed over; the true one is
// said on the lot. Neither sends the lot again.
TEST_F(RouteAssureur, UnRapportDeNonRemiseNeCompteQuePourUnMessageEnvoye) {
  const QList<qint32> lots = Lots(1);
  const std::string caisse = Caisse(lots[0]);
  Instructions(caisse, {});
  Run();
  ASSERT_EQ(Recus(caisse, 1).size(), 1u);
  const Sortie recu = Pair("recevoir");
  ASSERT_EQ(recu.code, 0) << recu.erreurs.toStdString();
  const QString identifiant = Texte(QStringLiteral("SELECT ENV_MESSAGE_ID FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lots[0]});
  EXPECT_TRUE(identifiant.startsWith(u'<') && identifiant.endsWith(u'>')) << identifiant.toStdString();

  const QString libelle = QStringLiteral("Message non remis à son destinataire");
  for (const bool vrai : {false, true}) {
    Instructions(caisse, {}, QJsonArray{QJsonObject{{"genre", "rapport"}, {"vrai", vrai}}});
    const std::size_t avant = MessagesPraticien();
    ASSERT_EQ(Pair("forger").code, 0);
    AttendreMessages(avant, 1);
    Run();
    EXPECT_EQ(MessagesPraticien(), 0u);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_LIBELLE = ? AND ERSP_NO_LOT = ?"),
                     {libelle, QString::number(lots[0])}),
              vrai ? 1 : 0)
        << vrai;
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_LIBELLE = ?"), {libelle}), vrai ? 1 : 0);
    EXPECT_EQ(Lot(lots[0]), QStringLiteral("3/0/0"));
    EXPECT_EQ(Nombre(QStringLiteral("SELECT NB_TRANS FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lots[0]}), 1);
  }
  EXPECT_TRUE(Journal().contains(QStringLiteral("ignoré : il ne renvoie aucun message envoyé par ce poste")));
  // Nothing was mailed again.
  EXPECT_EQ(Pair("recevoir").json.value("messages").toInt(), 0);
}

// Without companions ([Options] GenererETx 0) the sender check holds all the
// same, and service messages and opposition lists have it too: forged
// acknowledgements, returns, service messages and an opposition list — the
// insurer's From from another envelope sender, or another domain's — wait
// and change nothing; the insurer's true answers are applied.
TEST_F(RouteAssureur, SansCompagnonsLesFauxMessagesDeServiceEtRetoursAttendent) {
  EcrireTexte(ctx_->espace.profil(QStringLiteral("orvosv32.ini")), "Options", "GenererETx", QStringLiteral("0"));
  const QList<qint32> lots = Lots(1);
  const qint32 fse = Facture(lots[0]);
  PaiementsAttendus(fse);
  const std::string caisse = Caisse(lots[0]);
  Instructions(caisse, {},
               QJsonArray{QJsonObject{{"genre", "from_usurpe"}, {"depuis", "intrus@evil.example"}},
                          QJsonObject{{"genre", "services"}, {"depuis", "intrus@evil.example"}},
                          QJsonObject{{"genre", "services"}, {"de", "intrus@ailleurs.example"}}});
  Run();
  ASSERT_EQ(Recus(caisse, 1).size(), 1u);
  const Sortie recu = Pair("recevoir");
  ASSERT_EQ(recu.code, 0) << recu.erreurs.toStdString();
  const qint64 oppositions = Nombre(QStringLiteral("SELECT count(*) FROM oppositionvitale"));

  std::size_t avant = MessagesPraticien();
  const Sortie forge = Pair("forger");
  ASSERT_EQ(forge.code, 0) << forge.erreurs.toStdString();
  AttendreMessages(avant, 12);
  Run();
  EXPECT_EQ(MessagesPraticien(), 0u);
  EXPECT_EQ(Lot(lots[0]), QStringLiteral("3/0/0"));
  EXPECT_EQ(Nombre(QStringLiteral("SELECT COALESCE(ENV_ARL_PROV, 0) FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lots[0]}), 0);
  EXPECT_EQ(Drapeaux(fse), QStringLiteral("1/0/0"));
  EXPECT_TRUE(Retours(fse).isEmpty());
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_NO_LOT = ?"), {QString::number(lots[0])}), 0);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM oppositionvitale")), oppositions);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM oppositionvitale WHERE noserie LIKE '%123454321'")), 0);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM RECEPTION_ARL")), 0);
  // Each forged file waits with one error naming its addresses; the lists
  // would have been loaded: their check value is right.
  const QString err = Dossier(lots[0], DossierBAL::Err);
  const QString usurpe = QStringLiteral("Fichier reçu en attente : expéditeur non reconnu ") + QString::fromStdString(caisse);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_LIBELLE = ? AND ERSP_REMARQUES LIKE "
                                  "'%intrus@evil.example%'"),
                   {usurpe}),
            7);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_LIBELLE = ?"),
                   {QStringLiteral("Fichier reçu en attente : expéditeur non reconnu intrus@ailleurs.example")}),
            5);
  for (const char* genre : {"FIC", "ARP", "MES", "VIR", "OPP"})
    for (const char* n : {"00001", "00002"}) {
      const QString nom = QLatin1String(genre) + QLatin1String(n);
      EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_NOM_FICHIER = ?"), {nom}), 1)
          << nom.toStdString();
      if (QLatin1String(genre) == QLatin1String("OPP")) {
        EXPECT_EQ(ctx_->orvosv32.ORVOSV_VerifCRCFichier(err + nom), 0) << nom.toStdString();
      }
    }

  // The true answers, vouched for by the record the mail layer kept.
  avant = MessagesPraticien();
  ASSERT_EQ(Pair("repondre").code, 0);
  AttendreMessages(avant, 2);
  Run();
  EXPECT_EQ(Lot(lots[0]), QStringLiteral("4/1/1"));
  EXPECT_EQ(Drapeaux(fse), QStringLiteral("1/1/1"));
  EXPECT_EQ(Retours(fse), QStringList{QStringLiteral("18.55|26.50|0.00")});
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_LIBELLE = ?"), {usurpe}), 7);
}

}  // namespace
