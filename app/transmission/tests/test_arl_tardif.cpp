// test-servers: postgres
// An acknowledgement come late, on SQLite and PostgreSQL: no lot of its
// number waits for it (state 3 or 5), so the emitter's most recent lot of
// that number never acknowledged takes it from state 1 (put back to send), 2
// (deferred) or 6 (to process by hand), and the outgoing mailbox shows it
// acknowledged; a lot processed by hand (7) stays as it is with a processing
// error; a lot never sent, or acknowledged before, is left alone. A lot
// waiting for it still wins over an older one come back by hand.
#include "envoi_test.h"

#include "transmission/boites/outbox.h"
#include "transmission/envoi/reception.h"

#include <QRegularExpression>

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::transmission::test;

namespace {

class ARLTardif : public SurLesDeuxMoteurs<AvecLotsPrets> {
 protected:
  // The acknowledgement file and its companion from the insurers' domain.
  void ARL(const QString& in, const QString& nom, const QByteArray& contenu) {
    Ecrire(in + nom, contenu);
    Ecrire(in + QStringLiteral("ETA") + nom.mid(3), Compagnon("arl@cpam961.assurance-maladie.fr"));
  }
  QStringList LibellesErreurs(qint32 lot) {
    QStringList l;
    QSqlQuery q = ctx_->bases->executer(
        QStringLiteral("SELECT ERSP_LIBELLE FROM ERREURS_RSP WHERE ERSP_NO_LOT = ? ORDER BY ERSP_IDENT"), {QString::number(lot)});
    while (q.next()) l << q.value(0).toString();
    return l;
  }
  // The state column of the outgoing mailbox's row of `lot`, every state box ticked.
  QString EtatBoite(qint32 lot) {
    boites::ModeleOutBox m;
    m.cases = {true, true, true, true, true};
    boites::ControleurOutBox c(*ctx_, m);
    c.LoadLot();
    for (const QStringList& l : m.lignes)
      if (l.value(0).section(u'/', 0, 0).remove(QRegularExpression(QStringLiteral("[^0-9]"))) == QString::number(lot))
        return l.value(3);
    return QStringLiteral("(absent)");
  }
};

TEST_P(ARLTardif, LeLotJamaisAcquitteLePrendEtNeRepartPas) {
  using F = invoice::EtatFacture;
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-medecin"}), 0);
  struct Cas {
    const char* nom;
    int envois;            // 0: never sent; 1: sent once, back to 1 with no ARL; 2: twice, then to 6
    const char* ensuite;   // an ENVOI_LOT assignment after that, or ""
    bool refus;            // the acknowledgement refuses the lot
    int etat;              // the lot's state after
    int accepte;           // ENV_ACCEPTE after
    std::optional<F> factures;  // their state after; nullopt: as before
    const char* erreur;    // the start of the lot's new processing error, "" for none
    const char* boite;     // the outgoing mailbox's state column
  };
  const char* caisseARecu = "Accusé de réception reçu : la caisse a bien reçu ce lot";
  const Cas cas[] = {
      {"remis à envoyer", 1, "", false, 4, -1, F::Acceptee, "", "Accepté"},
      {"différé", 1, "ENV_ETAT = 2", false, 4, -1, F::Acceptee, "", "Accepté"},
      {"à traiter manuellement", 2, "", false, 4, -1, F::Acceptee, caisseARecu, "Accepté"},
      {"à traiter manuellement, refusé", 2, "", true, 4, 0, F::Refusee, "Lot refusé par l'ARL", "Refusé"},
      {"traité manuellement", 2, "ENV_ETAT = 7", false, 7, 0, std::nullopt,
       "Accusé de réception reçu pour un lot déjà traité manuellement", "Traité manuellement"},
      {"jamais envoyé", 0, "", false, 1, 0, std::nullopt, "", "A envoyer"},
      {"déjà acquitté, remis à envoyer", 1, "ENV_CODE_ARL = 777", false, 1, 0, std::nullopt, "", "A réenvoyer"},
  };
  const int n = static_cast<int>(std::size(cas));
  // One lot a case, then two more of one number: an older one to process by
  // hand and a newer one waiting for its acknowledgement.
  const QList<qint32> lots = Lots(n + 2);
  const qint32 ancien = lots[n], attendu = lots[n + 1];
  const QString emetteur = Emetteur(lots[0]);
  for (int i = 0; i < n; ++i)
    if (cas[i].envois > 0) Envoye(lots[i], {}, QStringLiteral("961@961.01.assurance-maladie.fr"), 3, cas[i].envois);
  Envoye(ancien, {}, QStringLiteral("961@961.01.assurance-maladie.fr"), 3, 2);
  ASSERT_EQ(TransTraiterLotsPraticienSansARL(*ctx_, emetteur), n);  // every sent lot: back to 1 or to 6
  Envoye(attendu);
  ctx_->bases->executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_ARL_NO_LOT = ? WHERE ENV_CODE = ?"),
                        {NoLot(ancien).toInt(), attendu});
  for (int i = 0; i < n; ++i)
    if (*cas[i].ensuite)
      ctx_->bases->executer(QStringLiteral("UPDATE ENVOI_LOT SET %1 WHERE ENV_CODE = ?").arg(QLatin1String(cas[i].ensuite)),
                            {lots[i]});

  const QString in = Dossier(lots[0], DossierBAL::In);
  std::vector<F> avant;
  std::vector<qsizetype> erreursAvant;
  for (int i = 0; i < n; ++i) {
    avant.push_back(EtatFactures(lots[i]));
    erreursAvant.push_back(LibellesErreurs(lots[i]).size());
    ARL(in, QStringLiteral("ARL%1").arg(i + 1, 5, 10, QLatin1Char('0')),
        cas[i].refus ? Bloc(NoLot(lots[i]), emetteur, QStringLiteral("2"), QStringLiteral("2001"),
                            QStringLiteral("Contenu incorrect"))
                     : Bloc(NoLot(lots[i]), emetteur));
  }
  ARL(in, QStringLiteral("ARL00099"), Bloc(NoLot(ancien), emetteur));
  OptionsReception o;
  o.interactif = false;
  EXPECT_EQ(TraiterBALArrivee(*ctx_, o), n + 1);

  for (int i = 0; i < n; ++i) {
    const Cas& c = cas[i];
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(Etat(lots[i]), c.etat);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT ENV_ACCEPTE FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lots[i]}), c.accepte);
    EXPECT_EQ(EtatFactures(lots[i]), c.factures.value_or(avant[static_cast<size_t>(i)]));
    const QStringList erreurs = LibellesErreurs(lots[i]).mid(erreursAvant[static_cast<size_t>(i)]);
    if (*c.erreur) {
      ASSERT_EQ(erreurs.size(), 1) << erreurs.join(u'\n').toStdString();
      EXPECT_TRUE(erreurs[0].startsWith(QString::fromUtf8(c.erreur))) << erreurs[0].toStdString();
    } else {
      EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join(u'\n').toStdString();
    }
    EXPECT_EQ(EtatBoite(lots[i]), QString::fromUtf8(c.boite));
  }
  // The lot waiting for it takes it; the older one stays to be processed by hand.
  EXPECT_EQ(Etat(attendu), 4);
  EXPECT_EQ(Etat(ancien), 6);
}

TEST_P(ARLTardif, UnARLIllisibleOuContradictoireNeChangeRienEtLeDit) {
  using F = invoice::EtatFacture;
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-medecin"}), 0);
  const QList<qint32> lots = Lots(3);
  const QString emetteur = Emetteur(lots[0]);
  for (const qint32 l : lots) Envoye(l);
  QByteArray aleatoire(700, '\0');
  for (qsizetype i = 0; i < aleatoire.size(); ++i) aleatoire[i] = static_cast<char>((i * 131 + 17) % 256);
  const struct {
    const char* nom;
    QByteArray contenu;
    const char* erreur;
  } cas[] = {
      {"ARL00011", QByteArray(), "Accusé de réception ARL00011 illisible : aucun lot n'a été modifié"},
      {"ARL00012", aleatoire, "Accusé de réception ARL00012 illisible : aucun lot n'a été modifié"},
      {"ARL00013",
       Bloc(NoLot(lots[2]), emetteur) +
           Bloc(NoLot(lots[2]), emetteur, QStringLiteral("2"), QStringLiteral("2001"), QStringLiteral("Contenu incorrect")),
       "Accusé de réception ARL00013 contradictoire pour le lot "},
  };
  const QString in = Dossier(lots[0], DossierBAL::In);
  std::vector<F> avant;
  for (const qint32 l : lots) avant.push_back(EtatFactures(l));
  for (const auto& c : cas) ARL(in, QString::fromLatin1(c.nom), c.contenu);
  OptionsReception o;
  o.interactif = false;
  EXPECT_EQ(TraiterBALArrivee(*ctx_, o), 3);
  for (qsizetype i = 0; i < lots.size(); ++i) {
    EXPECT_EQ(Etat(lots[i]), 3) << i;
    EXPECT_EQ(EtatFactures(lots[i]), avant[static_cast<std::size_t>(i)]) << i;
  }
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    QSqlQuery q = ctx_->bases->executer(QStringLiteral("SELECT ERSP_LIBELLE, ERSP_REMARQUES FROM ERREURS_RSP WHERE "
                                                       "ERSP_NOM_FICHIER = ?"),
                                        {QString::fromLatin1(c.nom)});
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).toString().startsWith(QString::fromUtf8(c.erreur))) << q.value(0).toString().toStdString();
    EXPECT_TRUE(q.value(1).toString().contains(QString::fromLatin1(c.nom))) << q.value(1).toString().toStdString();
    EXPECT_FALSE(q.next());
  }
}

INSTANTIATE_TEST_SUITE_P(Moteurs, ARLTardif, ::testing::Values(false, true), NomMoteur);

}  // namespace
