// A sending stopped between its mark and its confirmation (the message
// handed over, then the program gone): it is neither recorded sent nor
// mailed again by a run; the start-up gives it one processing error; the
// outgoing mailbox shows "Envoi interrompu" and sends it again, once, on
// the user's word. The CDO sender's pickup folder plays the mail server.
#include "envoi_test.h"

#include "transmission/boites/outbox.h"
#include "transmission/envoi/empaquetage.h"
#include "transmission/envoi/envois_interrompus.h"
#include "transmission/envoi/reception.h"
#include "transmission/messagerie/envoi_lots.h"

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::transmission::test;

namespace {

TEST(EtatsLot, UnEnvoiInterrompuEstUnLotEmpaqueteMarque) {
  struct Cas {
    QVariant etat, marque;
    bool interrompu;
  };
  const std::vector<Cas> cas{
      {5, QStringLiteral("SV140601/x"), true},   {5, QVariant(), false}, {5, QString(), false},
      {3, QStringLiteral("SV140601/x"), false},  {4, QStringLiteral("SV140601/x"), false},
      {1, QStringLiteral("SV140601/x"), false},  {QVariant(), QStringLiteral("x"), false},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(EnvoiInterrompu(c.etat, c.marque), c.interrompu) << c.etat.toString().toStdString() << " "
                                                                << c.marque.toString().toStdString();
  // Given back by the mailbox command it stays packed; nobody else moves a packed lot to packed.
  EXPECT_TRUE(PassageLotPermis(Acteur::CommandeBoite, EtatDuLot::Empaquete, EtatDuLot::Empaquete));
  EXPECT_FALSE(PassageLotPermis(Acteur::Envoi, EtatDuLot::Empaquete, EtatDuLot::Empaquete));
  EXPECT_FALSE(PassageLotPermis(Acteur::CommandeBoite, EtatDuLot::Envoye, EtatDuLot::Empaquete));
  EXPECT_EQ(EtatFacturesApres(Acteur::CommandeBoite, EtatDuLot::Empaquete), std::nullopt);
}

class EssaiEnvoiInterrompu : public AvecLotsPrets {
 protected:
  void SetUp() override {
    AvecLotsPrets::SetUp();
    depot_ = QString::fromStdString(ws_.path("depot"));
    EcrireTexte(ctx_->fichierinilocal, "options", "utiliserCDO", QStringLiteral("1"));
    EcrireTexte(ctx_->fichierinilocal, "options", "destinatairecdo", QStringLiteral("depot@velorand.test"));
    EcrireTexte(ctx_->fichierinilocal, "options", "dossierdepotcdo", depot_);
  }
  void Compte(const QString& emetteur) {
    EcrireTexte(ctx_->espace.profil(QStringLiteral("orvosv32.ini")), LoginRSS(emetteur).toLatin1().constData(),
                "optionsmtplocaloudistant", QStringLiteral("1"));
  }
  bool Envoyer(const QString& emetteur, const messagerie::OptionsMessagerie& o = {}) {
    CompteursRun run;
    return messagerie::EnvoyerLots(*ctx_, messagerie::Transport::Internet, emetteur, LoginRSS(emetteur), run, o);
  }
  int Deposes() { return static_cast<int>(QDir(depot_).entryList(QDir::Files).size()); }
  qint64 Erreurs(qint32 lot, bool corrigees) {
    return Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_NO_LOT = ? AND ERSP_LIBELLE = ? AND "
                                 "ERSP_CORRIGEE = ?"),
                  {QString::number(lot), LibelleEnvoiInterrompu(), corrigees ? -1 : 0});
  }
  QString Marque(qint32 lot) {
    return Texte(QStringLiteral("SELECT ENV_DEBUT_ENVOI_SUJET FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lot});
  }
  // `n` lots packed in one file whose sending stops after the mark, before
  // the server's answer is recorded. Returns the lots; `emetteur` their emitter.
  QList<qint32> Interrompre(int n, QString& emetteur) {
    const QList<qint32> lots = Lots(n);
    EXPECT_EQ(EmpaqueterLots(*ctx_, {false, {}}).lots, lots);
    emetteur = Emetteur(lots[0]);
    Compte(emetteur);
    messagerie::OptionsMessagerie coupe;
    coupe.avantEnvoi = [](const QString&) { throw Erreur(numeros::ErreurInattendue, QStringLiteral("coupure")); };
    EXPECT_THROW(Envoyer(emetteur, coupe), Erreur);
    return lots;
  }
  QString depot_;
};

TEST_F(EssaiEnvoiInterrompu, MontreAuDemarrageEtRenvoyeUneFoisDepuisLaCorbeille) {
  // The program stops after the mark, before the server's answer is recorded.
  QString emetteur;
  const QList<qint32> lots = Interrompre(2, emetteur);
  for (qint32 lot : lots) {
    EXPECT_EQ(Etat(lot), 5);
    EXPECT_FALSE(Marque(lot).isEmpty());
  }

  // The next start: one processing error a lot, however often it looks.
  EXPECT_EQ(ReleverEnvoisInterrompus(*ctx_), lots);
  EXPECT_EQ(ReleverEnvoisInterrompus(*ctx_), lots);
  for (qint32 lot : lots) EXPECT_EQ(Erreurs(lot, false), 1);
  QSqlQuery r = ctx_->bases->executer(QStringLiteral("SELECT ERSP_REMARQUES FROM ERREURS_RSP WHERE ERSP_NO_LOT = ?"),
                                      {QString::number(lots[0])});
  ASSERT_TRUE(r.next());
  EXPECT_TRUE(r.value(0).toString().contains(QStringLiteral("Vérifiez dans les messages envoyés")));

  // A run neither records it sent nor mails it.
  EXPECT_TRUE(Envoyer(emetteur));
  EXPECT_EQ(Deposes(), 0);
  for (qint32 lot : lots) {
    EXPECT_EQ(Etat(lot), 5);
    EXPECT_EQ(Erreurs(lot, false), 1);
  }

  // The outgoing mailbox.
  boites::ModeleOutBox m;
  boites::ControleurOutBox c(*ctx_, m);
  c.Charger();
  ASSERT_EQ(m.lignes.size(), 2);
  for (const QStringList& l : m.lignes) EXPECT_EQ(l[3], QStringLiteral("Envoi interrompu"));
  EXPECT_EQ(m.lignes[0][5], LibelleEnvoiInterrompu());
  c.ClicListe(1);
  EXPECT_TRUE(m.boutons[QStringLiteral("bDifférer")].actif);
  EXPECT_EQ(m.boutons[QStringLiteral("bDifférer")].legende, QStringLiteral("Envoyer à nouveau le lot"));
  EXPECT_TRUE(m.boutons[QStringLiteral("bVisuErreur")].actif);

  // Asked first: No changes nothing.
  boites_.repondre(Dialogues::Non);
  c.Differer();
  EXPECT_TRUE(boites_.questions().back().texte.contains(QStringLiteral("a été interrompu")));
  EXPECT_FALSE(Marque(lots[0]).isEmpty());

  // Yes: both lots of the file go again, their errors dealt with.
  c.ClicListe(1);
  boites_.repondre(Dialogues::Oui);
  c.Differer();
  for (qint32 lot : lots) {
    EXPECT_TRUE(Marque(lot).isEmpty());
    EXPECT_EQ(Erreurs(lot, false), 0);
    EXPECT_EQ(Erreurs(lot, true), 1);
  }
  for (const QStringList& l : m.lignes) EXPECT_EQ(l[3], QStringLiteral("A envoyer"));
  c.ClicListe(1);
  EXPECT_FALSE(m.boutons[QStringLiteral("bDifférer")].actif);
  // A second command finds nothing to give back.
  EXPECT_FALSE(EnvoyerANouveau(*ctx_, lots[0]));

  EXPECT_TRUE(Envoyer(emetteur));
  EXPECT_EQ(Deposes(), 1);
  for (qint32 lot : lots) EXPECT_EQ(Etat(lot), 3);
  EXPECT_TRUE(Envoyer(emetteur));
  EXPECT_EQ(Deposes(), 1) << "sent again once";
  EXPECT_TRUE(ReleverEnvoisInterrompus(*ctx_).isEmpty());
}

// The message had left after all: the insurer's acknowledgement of the lot
// ends its interrupted sending, mark and processing error with it.
TEST_F(EssaiEnvoiInterrompu, LAccuseDeReceptionDuLotCloSonEnvoiInterrompu) {
  QString emetteur;
  const QList<qint32> lots = Interrompre(1, emetteur);
  ASSERT_EQ(ReleverEnvoisInterrompus(*ctx_), lots);

  const QString in = Dossier(lots[0], DossierBAL::In);
  Ecrire(in + QStringLiteral("ARL00001"), Bloc(NoLot(lots[0]), emetteur));
  Ecrire(in + QStringLiteral("ETA00001"), Compagnon("arl@cpam961.assurance-maladie.fr"));
  OptionsReception o;
  o.interactif = false;
  EXPECT_EQ(TraiterBALArrivee(*ctx_, o), 1);
  EXPECT_EQ(Etat(lots[0]), 4);
  EXPECT_TRUE(Marque(lots[0]).isEmpty());
  EXPECT_EQ(Erreurs(lots[0], false), 0);
  EXPECT_EQ(Erreurs(lots[0], true), 1);
  EXPECT_TRUE(ReleverEnvoisInterrompus(*ctx_).isEmpty());
}

}  // namespace
