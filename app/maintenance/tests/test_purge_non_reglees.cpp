// test-servers: postgres
// Items 0, 2 and 3 keep, whatever their date, the invoices that are not
// settled (signed and never sent, in a lot not acknowledged, refused and not
// dealt with, a paying body's payment still expected), with their lot, their
// groups and their payment rows; item 12 keeps an expected amount while its
// invoice stays; the report says how many were kept and why.
#include "purge_test.h"

#include "common/profil.h"
#include "maintenance/autopurg.h"
#include "maintenance/elements_purge.h"
#include "maintenance/execution_purge.h"

#include <map>

namespace velorand::maintenance::test {
namespace {

class NonReglees : public AvecPurge {
 protected:
  qint64 Lot(int etat, bool accepte = true) { return AjouterLot({.etat = etat, .accepte = accepte, .receptARL = kAvant}); }
  bool Existe(qint64 code) {
    return Nombre(QStringLiteral("SELECT count(*) FROM stockage_DES WHERE SDES_CODE = ?"), {code}) == 1;
  }
};

TEST_P(NonReglees, LesElementsDeFactureGardentCeQuiNEstPasRegle) {
  const qint64 acquitte = Lot(4), envoye = Lot(3, false), renvoi = Lot(1, false);
  struct Cas {
    const char* nom;
    int item;
    Facture f;
    const char* tiers;  // a payment row of the invoice: "CPAM", "COMP" expected; "" received
    RaisonGarde raison;
  };
  const Cas cas[] = {
      {"E reglee", 0, {.acceptee = true, .arl = kAvant, .lot = acquitte}, nullptr, RaisonGarde::Aucune},
      {"E tiers recu", 0, {.acceptee = true, .arl = kAvant, .lot = acquitte}, "", RaisonGarde::Aucune},
      {"E AMO attendu", 0, {.acceptee = true, .arl = kAvant, .lot = acquitte}, "CPAM", RaisonGarde::PaiementAttendu},
      {"G AMC attendue", 0, {.type = "G", .acceptee = true, .arl = kAvant, .lot = acquitte}, "COMP",
       RaisonGarde::PaiementAttendu},
      {"E lot renvoye", 0, {.acceptee = true, .arl = kAvant, .lot = renvoi}, nullptr, RaisonGarde::LotNonAcquitte},
      {"S jamais envoyee", 2, {.type = "S", .datfse = kAvant}, nullptr, RaisonGarde::SigneeNonEnvoyee},
      {"S lot sans ARL", 2, {.type = "S", .datfse = kAvant, .lot = envoye}, nullptr, RaisonGarde::LotNonAcquitte},
      {"S refusee", 2, {.type = "S", .arl = kAvant, .datfse = kAvant, .lot = acquitte}, nullptr,
       RaisonGarde::RejeteeNonTraitee},
      {"S acceptee", 2, {.type = "S", .acceptee = true, .arl = kAvant, .datfse = kAvant, .lot = acquitte}, nullptr,
       RaisonGarde::Aucune},
      {"S non signee", 2, {.type = "S", .signee = false, .datfse = kAvant}, nullptr, RaisonGarde::Aucune},
  };
  std::map<std::string, qint64> codes;
  for (const Cas& c : cas) {
    codes[c.nom] = AjouterFacture(c.f);
    if (c.tiers) AjouterPaiement(codes[c.nom], kAvant, QString::fromLatin1(c.tiers));
  }
  ExecutionPurge run(*ctx_);
  for (int item : {0, 2}) ASSERT_TRUE(run.PurgerElement(item, kSixMois, kAujourdhui)) << item;
  for (const Cas& c : cas) {
    const qint64 code = codes[c.nom];
    const bool garde = c.raison != RaisonGarde::Aucune;
    EXPECT_EQ(Existe(code), garde) << c.nom;
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_FSE WHERE SFSE_CODE_STOCK = ?"), {code}), garde ? 2 : 0)
        << c.nom;
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_STS WHERE SSTS_CODE_STOCK = ?"), {code}), garde ? 1 : 0)
        << c.nom;
    EXPECT_EQ(run.compteurs.facturesGardees.value(code, RaisonGarde::Aucune), c.raison) << c.nom;
  }
  EXPECT_EQ(run.compteurs.facturesGardees.size(), 6);
  // Item 12: the expected amounts of the kept invoices stay, the received one goes.
  ASSERT_TRUE(run.PurgerElement(12, kSixMois, kAujourdhui));
  EXPECT_EQ(Codes(QStringLiteral("SELECT nofse FROM paiements")),
            (QSet<qint64>{codes["E AMO attendu"], codes["G AMC attendue"]}));
  EXPECT_EQ(run.compteurs.montantsGardes, 2);
  // Once received, the amount no longer holds its invoice.
  bd().executer(QStringLiteral("UPDATE paiements SET typetierspayant = '' WHERE nofse = ?"), {codes["E AMO attendu"]});
  ASSERT_TRUE(run.PurgerElement(0, kSixMois, kAujourdhui));
  EXPECT_FALSE(Existe(codes["E AMO attendu"]));
  EXPECT_TRUE(Existe(codes["G AMC attendue"]));
}

TEST_P(NonReglees, UnMontantAttenduPartSelonSaDateUneFoisSaFacturePartie) {
  const qint64 garde = AjouterFacture({.datfse = kAvant});  // signed, never sent
  AjouterPaiement(garde, kAvant, QStringLiteral("CPAM"));
  AjouterPaiement(999999, kAvant, QStringLiteral("CPAM"));  // its invoice was deleted
  AjouterPaiement(999999, kLimite, QStringLiteral("COMP"));
  ExecutionPurge run(*ctx_);
  ASSERT_TRUE(run.PurgerElement(12, kSixMois, kAujourdhui));
  EXPECT_EQ(run.compteurs.NbEnregSupprimes, 1);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM paiements WHERE nofse = ?"), {garde}), 1);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM paiements WHERE nofse = 999999")), 1);
}

TEST_P(NonReglees, UnLotAvecUneFactureNonRegleeResteEntierAvecSonFichierEtSonAccuse) {
  const QString out = Boite(QStringLiteral("12345678"), "Out");
  const QString in = Boite(QStringLiteral("12345678"), "In");
  auto lot = [&](const char* fichier, qint64 arl = 0) {
    Fichier(out + QLatin1String(fichier), kAvant.addMonths(-1));
    return AjouterLot({.receptARL = kAvant, .bal = out, .fichier = QString::fromLatin1(fichier), .codeARL = arl});
  };
  const QString arl = Fichier(in + QStringLiteral("ARL00001"));
  const QString eta = Fichier(in + QStringLiteral("ETA00001"));
  const qint64 codeARL = AjouterARL(AjouterReception(QStringLiteral("12345678"), arl, kAvant));
  // An accepted lot with one invoice refused in it.
  const qint64 refus = lot("F0000001", codeARL);
  const qint64 refusOk = AjouterFacture({.acceptee = true, .arl = kAvant, .lot = refus});
  const qint64 refusee = AjouterFacture({.arl = kAvant, .lot = refus});
  // An accepted lot whose invoice still waits for the insurer's payment.
  const qint64 tiers = lot("F0000002");
  const qint64 attendue = AjouterFacture({.acceptee = true, .arl = kAvant, .lot = tiers});
  AjouterPaiement(attendue, kAvant, QStringLiteral("CPAM"));
  // A lot processed by hand, one of its invoices still to process.
  const qint64 main = AjouterLot({.etat = 7, .accepte = false, .manuel = kAvant});
  const qint64 aTraiter = AjouterFacture({.annulee = true, .arl = kAvant, .lot = main});
  bd().executer(QStringLiteral("UPDATE stockage_DES SET SDES_ATRAITERMAN = -1 WHERE SDES_CODE = ?"), {aTraiter});
  // A settled lot sharing its file with the refused one, and one of its own.
  const qint64 partage = AjouterLot({.receptARL = kAvant, .bal = out, .fichier = QStringLiteral("F0000001")});
  AjouterFacture({.acceptee = true, .arl = kAvant, .lot = partage});
  const qint64 regle = lot("F0000003");
  AjouterFacture({.acceptee = true, .arl = kAvant, .lot = regle});

  ExecutionPurge run(*ctx_);
  ASSERT_TRUE(run.PurgerElement(3, kSixMois, kAujourdhui));
  EXPECT_EQ(Codes(QStringLiteral("SELECT ENV_CODE FROM ENVOI_LOT")), (QSet<qint64>{refus, tiers, main}));
  EXPECT_EQ(Codes(QStringLiteral("SELECT SDES_CODE FROM stockage_DES")), (QSet<qint64>{refusOk, refusee, attendue, aTraiter}));
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_FSE")), 8);
  EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), (QStringList{"F0000001", "F0000002"}));
  EXPECT_EQ(Codes(QStringLiteral("SELECT ARL_CODE FROM ARL")), (QSet<qint64>{codeARL}));
  EXPECT_TRUE(QFileInfo::exists(arl));
  EXPECT_TRUE(QFileInfo::exists(eta));
  EXPECT_EQ(run.compteurs.lotsGardes, (QSet<qint64>{refus, tiers, main}));
  EXPECT_EQ(run.compteurs.facturesGardees.size(), 3);
  // Two lots, two invoices of four rows.
  EXPECT_EQ(run.compteurs.NbEnregSupprimes, 2 + 8);
  EXPECT_EQ(run.compteurs.NbFichiersSupprimes, 1);
}

// A file shared by an acknowledged lot and a lot processed by hand: the
// second, kept with its invoice still to process, keeps the file; a file
// that only purged lots of both kinds name goes with them.
TEST_P(NonReglees, UnFichierPartageAvecUnLotTraiteALaMainGardeResteAvecLui) {
  const QString out = Boite(QStringLiteral("12345678"), "Out");
  Fichier(out + QStringLiteral("F0000001"), kAvant.addMonths(-1));
  Fichier(out + QStringLiteral("F0000002"), kAvant.addMonths(-1));
  const qint64 accuse = AjouterLot({.receptARL = kAvant, .bal = out, .fichier = QStringLiteral("F0000001")});
  AjouterFacture({.acceptee = true, .arl = kAvant, .lot = accuse});
  const qint64 main = AjouterLot({.etat = 7, .accepte = false, .manuel = kAvant, .bal = out,
                                  .fichier = QStringLiteral("f0000001 ")});
  const qint64 aTraiter = AjouterFacture({.annulee = true, .arl = kAvant, .lot = main});
  bd().executer(QStringLiteral("UPDATE stockage_DES SET SDES_ATRAITERMAN = -1 WHERE SDES_CODE = ?"), {aTraiter});
  AjouterLot({.receptARL = kAvant, .bal = out, .fichier = QStringLiteral("F0000002")});
  AjouterLot({.etat = 7, .accepte = false, .manuel = kAvant, .bal = out, .fichier = QStringLiteral("F0000002")});

  ExecutionPurge run(*ctx_);
  ASSERT_TRUE(run.PurgerElement(3, kSixMois, kAujourdhui));
  EXPECT_EQ(Codes(QStringLiteral("SELECT ENV_CODE FROM ENVOI_LOT")), (QSet<qint64>{main}));
  EXPECT_EQ(Codes(QStringLiteral("SELECT SDES_CODE FROM stockage_DES")), (QSet<qint64>{aTraiter}));
  EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), (QStringList{"F0000001"}));
  EXPECT_EQ(run.compteurs.lotsGardes, (QSet<qint64>{main}));
  EXPECT_EQ(run.compteurs.NbFichiersSupprimes, 1);
}

TEST_P(NonReglees, LeRapportDitCombienOntEteGardesEtPourquoi) {
  EcrireTexte(ctx_->fichierinilocal, "AutoPurge", "CompactDB", QStringLiteral("0"));
  EcrireTexte(ctx_->fichierinilocal, "AutoPurge", "Interval13", QString::number(kSixMois));
  AjouterFacture({.type = "S", .datfse = kAvant});
  AjouterFacture({.type = "S", .datfse = kAvant.addDays(-3)});
  const qint64 attendue = AjouterFacture({.acceptee = true, .arl = kAvant, .lot = Lot(4)});
  AjouterPaiement(attendue, kAvant, QStringLiteral("COMP"));
  ModeleAutoPurg m;
  ControleurAutoPurg c(*ctx_, m);
  c.Charger(ToutesLesPurges);
  boites_.repondre(Dialogues::Oui);
  boites_.repondre(Dialogues::Oui);
  c.bPurger_Click(kAujourdhui);
  EXPECT_TRUE(c.rapport().contains(QStringLiteral(
      "Facture(s) gardée(s) car non réglée(s) : 3\r\n"
      "  - signée(s) et jamais envoyée(s) : 2\r\n"
      "  - paiement de l'assurance maladie ou de la complémentaire encore attendu : 1\r\n"
      "Lot(s) gardé(s) avec ces factures : 1\r\n"
      "Montant(s) attendu(s) gardé(s) avec leur facture : 1")))
      << c.rapport().toStdString();
  EXPECT_TRUE(Journal().contains(QStringLiteral("Purge : Facture(s) gard"))) << Journal().toStdString();
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_DES")), 3);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, NonReglees, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL), NomMoteur);

}  // namespace
}  // namespace velorand::maintenance::test
