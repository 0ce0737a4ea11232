// Files written for others on a full disk (a small tmpfs filled to its last
// byte): a packed lot file and the CDO sender's message in its pickup folder.
// Nothing half-written is left in place, the lots stay as they were, each
// gets one processing error naming the cause, and the next run completes
// once there is room.
#include "disque_plein.h"
#include "envoi_test.h"

#include "transmission/envoi/empaquetage.h"
#include "transmission/messagerie/envoi_lots.h"

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::transmission::test;

namespace {

class EcritureDisquePlein : public AvecLotsPrets {
 protected:
  // Every file but the disk's filler.
  static QStringList Fichiers(const QString& dossier) {
    // Hidden and system entries are listed too, so that a temporary file left behind under a
    // dotted name would be seen. The filler itself is hidden and has to be taken out by name.
    QStringList f = QDir(dossier).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    f.removeAll(QStringLiteral(".remplissage"));
    return f;
  }
  static QByteArray Contenu(const QString& chemin) {
    // An unreadable file gives empty contents, which the callers' comparisons then report.
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The uncorrected processing errors of a lot with `libelle`, their remarks.
  QStringList Erreurs(qint32 lot, const QString& libelle) {
    // The lot number is bound as text, the form this table is queried in. Corrected errors are
    // left out, so the size of the list tells whether one failure was recorded twice.
    QSqlQuery q = ctx_->bases->executer(QStringLiteral("SELECT ERSP_REMARQUES FROM ERREURS_RSP WHERE ERSP_NO_LOT = ? AND "
                                                       "ERSP_LIBELLE = ? AND ERSP_CORRIGEE = 0"),
                                        {QString::number(lot), libelle});
    QStringList r;
    while (q.next()) r << q.value(0).toString();
    return r;
  }
};

// The order of the first steps matters: the disk is mounted before the outgoing folder is made, as
// a mount hides what its directory held, and the folder is made before the disk is filled, while
// there is still room for it.
TEST_F(EcritureDisquePlein, UnFichierDeLotNonEcritNEmpaquetteRienEtLePassageSuivantLeFait) {
  const QList<qint32> lots = Lots(2);
  const QString out = Dossier(lots[0], DossierBAL::Out);
  DisquePlein disque(racine_.toStdString());
  // Where the small disk cannot be mounted the test is skipped with the reason, not failed.
  if (!disque.monte()) GTEST_SKIP() << "Pas de petit disque plein sur ce système : " << disque.erreur();
  ASSERT_TRUE(QDir().mkpath(out));
  ASSERT_TRUE(disque.Remplir());

  const ResultatEmpaquetage r = EmpaqueterLots(*ctx_, {false, {}});
  EXPECT_TRUE(r.fichiers.isEmpty());
  EXPECT_TRUE(r.lots.isEmpty());
  // Both lots share one key and so one file: a single group fails, yet each of the two lots gets
  // its own processing error below.
  EXPECT_EQ(r.groupesEnEchec, 1);
  EXPECT_TRUE(Fichiers(out).isEmpty()) << Fichiers(out).join(u' ').toStdString();
  const QString libelle = QStringLiteral("Le fichier du lot n'a pas pu être écrit");
  for (qint32 lot : lots) {
    // The lot is still in state 1 with no file name and its invoices are still signed, which is
    // what lets the later run take it again.
    EXPECT_EQ(Etat(lot), 1);
    EXPECT_TRUE(Texte(QStringLiteral("SELECT ENV_FICHIER FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lot}).isEmpty());
    EXPECT_EQ(EtatFactures(lot), invoice::EtatFacture::Signee);
    const QStringList e = Erreurs(lot, libelle);
    ASSERT_EQ(e.size(), 1);
    EXPECT_TRUE(e[0].contains(QStringLiteral("le disque est plein"))) << e[0].toStdString();
  }
  QFile journal(CheminJournal(ctx_->espace));
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  const QString lignes = depuisAnsi(journal.readAll());
  // The log must tell the cause without also announcing a packing that did not take place.
  EXPECT_FALSE(lignes.contains(QStringLiteral("Empaquetage de ")));
  EXPECT_TRUE(lignes.contains(QStringLiteral("le disque est plein")));

  // Still full: the same failure is not told twice.
  EmpaqueterLots(*ctx_, {false, {}});
  for (qint32 lot : lots) EXPECT_EQ(Erreurs(lot, libelle).size(), 1);

  disque.Liberer();
  const ResultatEmpaquetage apres = EmpaqueterLots(*ctx_, {false, {}});
  // With the filler gone the same two lots go into one file. It gets the name 000001, so the
  // failed runs used up no number.
  ASSERT_EQ(apres.fichiers.size(), 1);
  EXPECT_EQ(apres.lots, lots);
  EXPECT_TRUE(Contenu(apres.fichiers[0]).startsWith("FICHIERDEMO:"));
  EXPECT_EQ(Fichiers(out), QStringList{QStringLiteral("000001")});
  for (qint32 lot : lots) EXPECT_EQ(Etat(lot), 5);
}

// The lot is packed first, while there is room, and the full disk is mounted on the pickup folder
// alone. The failure is thus in handing over the message, not in writing the lot file.
TEST_F(EcritureDisquePlein, UnMessageCDONonDeposeLaisseLeLotEmpaqueteEtLePassageSuivantLEnvoie) {
  const QList<qint32> lots = Lots(1);
  ASSERT_EQ(EmpaqueterLots(*ctx_, {false, {}}).lots, lots);
  const QString emetteur = Emetteur(lots[0]);
  const QString compte = LoginRSS(emetteur);
  // These settings route the sending to the pickup folder: the CDO switch, the recipient and the
  // folder in the local ini file, then an option in the section of orvosv32.ini named after the
  // account.
  EcrireTexte(ctx_->fichierinilocal, "options", "utiliserCDO", QStringLiteral("1"));
  EcrireTexte(ctx_->fichierinilocal, "options", "destinatairecdo", QStringLiteral("depot@velorand.test"));
  const QString depot = QString::fromStdString(ws_.path("depot"));
  EcrireTexte(ctx_->fichierinilocal, "options", "dossierdepotcdo", depot);
  EcrireTexte(ctx_->espace.profil(QStringLiteral("orvosv32.ini")), compte.toLatin1().constData(),
              "optionsmtplocaloudistant", QStringLiteral("1"));
  DisquePlein disque(depot.toStdString());
  if (!disque.monte()) GTEST_SKIP() << "Pas de petit disque plein sur ce système : " << disque.erreur();
  ASSERT_TRUE(disque.Remplir());

  CompteursRun run;
  EXPECT_FALSE(messagerie::EnvoyerLots(*ctx_, messagerie::Transport::Internet, emetteur, compte, run));
  EXPECT_TRUE(run.resultattransmission.contains(QStringLiteral("le disque est plein")))
      << run.resultattransmission.toStdString();
  EXPECT_TRUE(Fichiers(depot).isEmpty()) << Fichiers(depot).join(u' ').toStdString();
  // State 5 means packed: the lot keeps its file and waits for another sending. The empty subject
  // checked next shows that no started sending stays recorded on it.
  EXPECT_EQ(Etat(lots[0]), 5);
  EXPECT_TRUE(Texte(QStringLiteral("SELECT ENV_DEBUT_ENVOI_SUJET FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lots[0]}).isEmpty());
  const QStringList e = Erreurs(lots[0], QStringLiteral("L'envoi du lot par CDO a échoué"));
  ASSERT_EQ(e.size(), 1);
  EXPECT_TRUE(e[0].contains(QStringLiteral("le disque est plein"))) << e[0].toStdString();

  disque.Liberer();
  CompteursRun encore;
  EXPECT_TRUE(messagerie::EnvoyerLots(*ctx_, messagerie::Transport::Internet, emetteur, compte, encore));
  // The sending takes the lot from 5 to 3 without packing it again.
  EXPECT_EQ(Etat(lots[0]), 3);
  const QStringList deposes = Fichiers(depot);
  ASSERT_EQ(deposes.size(), 1);
  const QByteArray m = Contenu(depot + u'/' + deposes[0]);
  // The body starts after the first empty line; the 4 skips the two CR LF pairs that end the
  // headers. Decoded from base64, it must equal the lot file byte for byte.
  const QByteArray corps = m.mid(m.indexOf("\r\n\r\n") + 4).trimmed();
  EXPECT_EQ(QByteArray::fromBase64(corps), Contenu(Dossier(lots[0], DossierBAL::Out) + QStringLiteral("000001")));
}

}  // namespace
