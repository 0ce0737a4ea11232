// Packing through the service library and the SSV stand-in on SQLite: lots
// of one key in one file, two keys in two files, a forced formatting error
// that rolls back its group only, the file names and the sweep of files no
// lot names.
#include "envoi_test.h"

#include "transmission/envoi/boites.h"
#include "transmission/envoi/empaquetage.h"

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::transmission::test;

namespace {

// The helpers read the stored rows and the files on disk directly, so the checks do not rest on
// the result that the packing returns.
class Empaquetage : public AvecLotsPrets {
 protected:
  QString Fichier(qint32 lot) { return Texte(QStringLiteral("SELECT ENV_FICHIER FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lot}); }
  static QByteArray Contenu(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

// Three lots of two invoices each: the count of transmitted invoices below must therefore be 6.
TEST_F(Empaquetage, TroisLotsDUneCleDansUnFichier) {
  const QList<qint32> lots = Lots(3, 2);
  const ResultatEmpaquetage r = EmpaqueterLots(*ctx_, {false, {}});
  ASSERT_EQ(r.fichiers.size(), 1);
  EXPECT_EQ(r.lots, lots);
  const QString out = Dossier(lots[0], DossierBAL::Out);
  EXPECT_EQ(r.fichiers[0], out + QStringLiteral("000001"));
  EXPECT_TRUE(Contenu(r.fichiers[0]).startsWith("FICHIERDEMO:"));
  for (qint32 lot : lots) {
    EXPECT_EQ(Etat(lot), 5);
    EXPECT_EQ(Fichier(lot), QStringLiteral("000001"));
    EXPECT_EQ(Texte(QStringLiteral("SELECT ENV_BAL FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lot}), out);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT ENV_FSE_MAJ FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lot}), -1);
    // The expected state is taken from the rule for a packed lot, so this check follows that rule
    // if it changes.
    EXPECT_EQ(EtatFactures(lot), EtatFacturesApres(Acteur::Empaquetage, EtatDuLot::Empaquete));
  }
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_DES WHERE SDES_NO_LOT <> 0 AND SDES_TRANSMISE <> 0 AND "
                                  "SDES_DATE_TRANS IS NOT NULL")),
            6);
  // A second run finds nothing to pack and leaves the file alone.
  const ResultatEmpaquetage encore = EmpaqueterLots(*ctx_, {false, {}});
  EXPECT_TRUE(encore.fichiers.isEmpty());
  // The file is now named by its lots, so the sweep of the second run must not set it aside.
  EXPECT_TRUE(encore.misDeCote.isEmpty());
  EXPECT_TRUE(QFile::exists(r.fichiers[0]));
}

// A run killed while it created its lock leaves the file behind, empty: the
// next run packs all the same.
TEST_F(Empaquetage, UnVerrouLaisseParUnPassageTueNeBloquePas) {
  const QList<qint32> lots = Lots(1);
  // No packing has run yet in this test, so the folder that holds the lock is made here. Opening
  // the file for writing and closing it at once leaves it empty.
  ASSERT_TRUE(QDir().mkpath(RacineBAL(*ctx_)));
  QFile verrou(RacineBAL(*ctx_) + QStringLiteral(".empaquetage.lck"));
  ASSERT_TRUE(verrou.open(QIODevice::WriteOnly));
  verrou.close();
  const ResultatEmpaquetage r = EmpaqueterLots(*ctx_, {false, {}});
  EXPECT_TRUE(r.verrouPris);
  EXPECT_EQ(r.fichiers.size(), 1);
  EXPECT_EQ(Etat(lots[0]), 5);
}

TEST_F(Empaquetage, DeuxClesDansDeuxFichiers) {
  const QList<qint32> lots = Lots(3);
  // Changing the key of the middle lot shows that grouping goes by key and not by neighbouring
  // codes: the first and third lots still share a file.
  ctx_->bases->executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_REGROUP_FIC = 'AUTRE' WHERE ENV_CODE = ?"), {lots[1]});
  const ResultatEmpaquetage r = EmpaqueterLots(*ctx_, {false, {}});
  ASSERT_EQ(r.fichiers.size(), 2);
  EXPECT_EQ(Fichier(lots[0]), Fichier(lots[2]));
  EXPECT_NE(Fichier(lots[0]), Fichier(lots[1]));
  // The names are sorted before the comparison, so the test does not depend on which group is
  // packed first.
  QStringList noms{Fichier(lots[0]), Fichier(lots[1])};
  noms.sort();
  EXPECT_EQ(noms, (QStringList{QStringLiteral("000001"), QStringLiteral("000002")}));
}

// The callback is called with the group's number before its formatting. The error is forced for
// number 1, which the test expects to be the group of key ZZZ; the other lot must be packed
// normally.
TEST_F(Empaquetage, UneErreurDeFormatageAnnuleSonGroupeSeulement) {
  const QList<qint32> lots = Lots(2);
  ctx_->bases->executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_REGROUP_FIC = 'ZZZ' WHERE ENV_CODE = ?"), {lots[1]});
  OptionsEmpaquetage o;
  // Interactive here, unlike the other runs, so that the service error opens the box counted
  // below.
  o.interactif = true;
  o.avantFormatage = [](int groupe) {
    if (groupe == 1) {
      EXPECT_EQ(orvosv_test::LecteurDemo({"forcer", "SSV_FormaterFichier", "F802"}), 0);
    }
  };
  const ResultatEmpaquetage r = EmpaqueterLots(*ctx_, o);
  // The forced error is withdrawn before the last run, which has to format the same group
  // successfully.
  EXPECT_EQ(orvosv_test::LecteurDemo({"oublier", "SSV_FormaterFichier"}), 0);
  EXPECT_EQ(r.groupesEnEchec, 1);
  ASSERT_EQ(r.fichiers.size(), 1);
  EXPECT_EQ(Etat(lots[0]), 5);
  EXPECT_EQ(Etat(lots[1]), 1);
  EXPECT_EQ(Fichier(lots[1]), QString());
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_DES WHERE SDES_NO_LOT = ? AND SDES_TRANSMISE <> 0"),
                   {lots[1]}),
            0);
  // Hidden files are counted as well: the failed group must leave neither a lot file nor a
  // temporary one beside the good one.
  EXPECT_EQ(QDir(Dossier(lots[0], DossierBAL::Out)).entryList(QDir::Files | QDir::Hidden).size(), 1);
  EXPECT_EQ(boites_.questions().size(), 1u);  // the service error's box
  // The next run packs it.
  const ResultatEmpaquetage ensuite = EmpaqueterLots(*ctx_, {false, {}});
  ASSERT_EQ(ensuite.fichiers.size(), 1);
  EXPECT_EQ(Etat(lots[1]), 5);
  // 000001 is held by the first lot, so the group packed late gets the next number.
  EXPECT_EQ(Fichier(lots[1]), QStringLiteral("000002"));
}

// Lot 0 is in state 3 and still names 000001, so that file stays and its number remains taken. The
// sweep moves 000002 and 000004 aside, hence the 2, and this comes before the naming: the lot to
// pack can then take 000002.
TEST_F(Empaquetage, LePlusPetitNomLibreEtLesFichiersSansLotMisDeCote) {
  const QList<qint32> lots = Lots(2);
  const QString out = Dossier(lots[0], DossierBAL::Out);
  // 000001 is named by a lot already sent (its file is still there); 000002
  // is left by a packing that never committed; 000004 by nobody either.
  ctx_->bases->executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_ETAT = 3, ENV_BAL = ?, ENV_FICHIER = '000001' WHERE "
                                       "ENV_CODE = ?"),
                        {out, lots[0]});
  Ecrire(out + QStringLiteral("000001"), "FICHIERDEMO:envoye;");
  Ecrire(out + QStringLiteral("000002"), "FICHIERDEMO:orphelin;");
  Ecrire(out + QStringLiteral("000004"), "FICHIERDEMO:orphelin;");
  const ResultatEmpaquetage r = EmpaqueterLots(*ctx_, {false, {}});
  EXPECT_EQ(r.misDeCote.size(), 2);
  EXPECT_TRUE(QFile::exists(Dossier(lots[0], DossierBAL::Div) + QStringLiteral("000002")));
  EXPECT_TRUE(QFile::exists(out + QStringLiteral("000001")));
  ASSERT_EQ(r.fichiers.size(), 1);
  EXPECT_EQ(Fichier(lots[1]), QStringLiteral("000002"));
  QFile journal(CheminJournal(ctx_->espace));
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  // The log names the full path of a file set aside, so that it can be traced back to the outgoing
  // folder.
  EXPECT_TRUE(depuisAnsi(journal.readAll()).contains(QStringLiteral("sans lot : ") + out + QStringLiteral("000004")));
}

// The number is the first gap and not the highest plus one: with 1 and 3 taken the answer is 2. A
// name that is no number, such as x, takes no place, so 1, 2 and x give 3.
TEST(NomFichier, LePlusPetitNumeroLibreSurSixChiffres) {
  EXPECT_EQ(NomFichierLibre({}), QStringLiteral("000001"));
  EXPECT_EQ(NomFichierLibre({QStringLiteral("000001"), QStringLiteral("000003")}), QStringLiteral("000002"));
  EXPECT_EQ(NomFichierLibre({QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("x")}),
            QStringLiteral("000003"));
}

}  // namespace
