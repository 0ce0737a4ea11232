// test-servers: postgres
// The purge items on both engines: rows one day before, on and after the
// cutoff (31 August minus six months), the mailbox files and companions,
// what each item removes and what it keeps, and its counters.
#include "purge_test.h"
#include "common/tests/contexte_essai.h"

#include "maintenance/elements_purge.h"
#include "maintenance/execution_purge.h"
#include "transmission/envoi/reception.h"

namespace velorand::maintenance::test {
namespace {

TEST(DateLimite, LeCalculDeCalendrierPrendLeDernierJourDuMois) {
  struct Cas {
    QDate aujourdhui;
    int duree;
    QDate limite;
  };
  const Cas cas[] = {
      {QDate(2026, 8, 31), 1, QDate(2026, 2, 28)}, {QDate(2028, 8, 31), 1, QDate(2028, 2, 29)},
      {QDate(2026, 8, 31), 0, QDate(2026, 6, 2)},  {QDate(2028, 2, 29), 2, QDate(2027, 2, 28)},
      {QDate(2026, 8, 31), 3, QDate(2025, 2, 28)}, {QDate(2026, 5, 15), 7, QDate(2021, 5, 15)},
      {QDate(2026, 5, 15), 9, QDate(2021, 5, 15)}, {QDate(2026, 5, 15), -1, QDate(2026, 2, 14)},
  };
  for (const Cas& c : cas) EXPECT_EQ(DateLimite(c.aujourdhui, c.duree), c.limite) << c.aujourdhui.toString().toStdString() << " " << c.duree;
  EXPECT_EQ(DureeLue(-3), 2);
  EXPECT_EQ(DureeLue(9), 7);
  EXPECT_EQ(DureeLue(4), 4);
  EXPECT_EQ(QString::fromUtf8(ElementsPurge()[0].libelle), QStringLiteral("Factures sécurisées  et dégradées acceptées"));
  EXPECT_EQ(QString::fromUtf8(ElementsPurge()[12].libelle), QStringLiteral("Paiementsreçus  et Tiers payants à recevoir"));
}

class Purge : public AvecPurge {};

TEST_P(Purge, LesElementsFacturesOtentLeursFacturesAvantLaDateLimiteAvecLeursGroupes) {
  std::map<QString, qint64> f;
  auto facture = [&](const char* nom, Facture x) { f[QString::fromLatin1(nom)] = AjouterFacture(x); };
  facture("E avant", {.type = "E", .acceptee = true, .arl = kAvant});
  facture("E sur", {.type = "E", .acceptee = true, .arl = kLimite});
  facture("E apres", {.type = "E", .acceptee = true, .arl = kApres});
  facture("G avant", {.type = "G", .acceptee = true, .arl = kAvant});
  facture("E refusee", {.type = "E", .acceptee = false, .arl = kAvant});
  facture("I avant", {.type = "I", .acceptee = true, .arl = kAvant});
  facture("I sur", {.type = "I", .acceptee = true, .arl = kLimite});
  facture("S avant", {.type = "S", .acceptee = true, .arl = kAvant, .datfse = kAvant});
  facture("annulee avant", {.annulee = true, .datfse = kAvant});
  facture("annulee apres", {.annulee = true, .datfse = kApres});
  facture("non signee G acceptee", {.type = "G", .acceptee = true, .signee = false, .arl = kApres, .datfse = kAvant});
  facture("non signee S sur", {.type = "S", .signee = false, .datfse = kLimite});

  struct Cas {
    int item;
    QStringList parties;
  };
  const Cas cas[] = {{0, {"E avant", "G avant"}},
                     {1, {"I avant"}},
                     {2, {"S avant"}},
                     {4, {"annulee avant"}},
                     {5, {"non signee G acceptee"}}};
  for (const Cas& c : cas) {
    ExecutionPurge run(*ctx_);
    const QSet<qint64> avant = Codes(QStringLiteral("SELECT SDES_CODE FROM stockage_DES"));
    ASSERT_TRUE(run.PurgerElement(c.item, kSixMois, kAujourdhui)) << c.item;
    QSet<qint64> attendu = avant;
    for (const QString& p : c.parties) attendu.remove(f.at(p));
    EXPECT_EQ(Codes(QStringLiteral("SELECT SDES_CODE FROM stockage_DES")), attendu) << "item " << c.item;
    // Each invoice goes with its two groups and its STS group.
    EXPECT_EQ(run.compteurs.NbEnregSupprimes, 4 * c.parties.size()) << c.item;
    EXPECT_EQ(run.compteurs.NbFichiersSupprimes, 0);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_FSE")), 2 * attendu.size());
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_STS")), attendu.size());
  }
}

// The group step takes the groups of the headers this purge removed, however
// many share a header; groups whose header went some other way (or that name
// none) are not this purge's and stay, as do the groups of kept headers.
TEST_P(Purge, SeulsLesGroupesDesEntetesPurgesPartent) {
  const qint64 garde = AjouterFacture({.type = "E", .acceptee = true, .arl = kApres});
  const qint64 purgee = AjouterFacture({.type = "I", .acceptee = true, .arl = kAvant});
  const qint64 perdue = AjouterFacture({.type = "E", .acceptee = true, .arl = kApres});
  for (const qint64 code : {purgee, perdue})
    for (int i = 0; i < 3; ++i)
      bd().executer(QStringLiteral("INSERT INTO stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) VALUES (?, 0, 'g')"),
                    {code});
  bd().executer(QStringLiteral("INSERT INTO stockage_FSE (SFSE_SIGNEE, SFSE_SSVBLOC) VALUES (0, 'sans en-tête')"));
  bd().executer(QStringLiteral("DELETE FROM stockage_DES WHERE SDES_CODE = ?"), {perdue});
  ExecutionPurge run(*ctx_);
  ASSERT_TRUE(run.PurgerElement(1, kSixMois, kAujourdhui));
  EXPECT_EQ(Codes(QStringLiteral("SELECT SDES_CODE FROM stockage_DES")), QSet<qint64>{garde});
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_FSE WHERE SFSE_CODE_STOCK = ?"), {purgee}), 0);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_FSE WHERE SFSE_CODE_STOCK = ?"), {garde}), 2);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_FSE WHERE SFSE_CODE_STOCK = ?"), {perdue}), 5);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_FSE WHERE SFSE_CODE_STOCK IS NULL")), 1);
  // The purged header, its five groups, its STS group and the lost header's.
  EXPECT_EQ(run.compteurs.NbEnregSupprimes, 8);
}

TEST_P(Purge, LesLotsPartentAvecLeursFacturesEtSeulementLesFichiersInutilesAuxLotsGardes) {
  const QString out = Boite(QStringLiteral("12345678"), "Out");
  const QString in = Boite(QStringLiteral("12345678"), "In");
  auto lot = [&](Lot l, const char* fichier, int factures = 0) {
    if (fichier) {
      l.bal = out;
      l.fichier = QString::fromLatin1(fichier);
      if (!QFileInfo::exists(out + l.fichier)) Fichier(out + l.fichier, kAvant.addMonths(-1));
    }
    const qint64 code = AjouterLot(l);
    for (int i = 0; i < factures; ++i) AjouterFacture({.acceptee = true, .arl = l.receptARL, .lot = code});
    return code;
  };
  // The acknowledgement of the purged lot, received before the cutoff, with its file and companion.
  const QString arl = Fichier(in + QStringLiteral("ARL00001"));
  const QString eta = Fichier(in + QStringLiteral("ETA00001"));
  const qint64 arlPurge = AjouterARL(AjouterReception(QStringLiteral("12345678"), arl, kAvant));
  const qint64 arlGarde = AjouterARL(0);
  const qint64 arlRecent = AjouterARL(AjouterReception(QStringLiteral("12345678"), Fichier(in + QStringLiteral("ARL00002")), kApres));
  AjouterARL(0);  // no reception: goes

  const qint64 l1 = lot({.receptARL = kAvant, .codeARL = arlPurge}, "F0000001", 2);
  const qint64 l2 = lot({.receptARL = kLimite, .codeARL = arlGarde}, "F0000002", 1);
  const qint64 l3 = lot({.receptARL = kAvant}, "F0000003");
  const qint64 l4 = lot({.etat = 3, .accepte = false}, "F0000003", 1);  // sent, not yet acknowledged
  const qint64 l5 = lot({.receptARL = kAvant}, "F0000005");
  const qint64 l6 = lot({.receptARL = QDate()}, "F0000005");  // acknowledged, no date
  const qint64 l7 = lot({.etat = 7, .accepte = false, .manuel = kAvant}, "F0000007", 2);
  const qint64 l8 = lot({.etat = 7, .accepte = false, .manuel = kAvant}, nullptr);  // never packed
  const qint64 l9 = lot({.accepte = false, .receptARL = kAvant}, "F0000009", 1);  // refused
  const qint64 l10 = lot({.etat = 7, .accepte = false, .manuel = kApres}, "F0000010");
  // A lot to send whose folder is written with other separators: its old file is named.
  QString autre = out;
  autre.replace(QLatin1Char('/'), QLatin1Char('\\'));
  Fichier(out + QStringLiteral("F0000012"), kAvant.addMonths(-2));
  // Its name in other capitals: compared case aside.
  const qint64 l12 = AjouterLot({.etat = 1, .accepte = false, .bal = autre, .fichier = QStringLiteral("f0000012")});
  // Out files no lot names: an old one goes, a young one stays.
  Fichier(out + QStringLiteral("ORPHELIN1"), kAvant);
  Fichier(out + QStringLiteral("ORPHELIN2"), kLimite);

  ExecutionPurge run(*ctx_);
  ASSERT_TRUE(run.PurgerElement(3, kSixMois, kAujourdhui)) << boites_.questions().size();
  EXPECT_EQ(Codes(QStringLiteral("SELECT ENV_CODE FROM ENVOI_LOT")), (QSet<qint64>{l2, l4, l6, l9, l10, l12}));
  EXPECT_EQ(Codes(QStringLiteral("SELECT SDES_NO_LOT FROM stockage_DES")), (QSet<qint64>{l2, l4, l9}));
  EXPECT_EQ(Codes(QStringLiteral("SELECT ARL_CODE FROM ARL")), (QSet<qint64>{arlGarde, arlRecent}));
  QStringList restent = QDir(out).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(restent, (QStringList{"F0000002", "F0000003", "F0000005", "F0000009", "F0000010", "F0000012", "ORPHELIN2"}));
  EXPECT_FALSE(QFileInfo::exists(arl));
  EXPECT_FALSE(QFileInfo::exists(eta));
  // Lots 1, 3, 5, 7, 8; four invoices of four rows; two acknowledgements; the reception row of the first.
  EXPECT_EQ(run.compteurs.NbEnregSupprimes, 5 + 16 + 2 + 1);
  // Two lot files, the old orphan, the ARL file and its companion.
  EXPECT_EQ(run.compteurs.NbFichiersSupprimes, 5);
  (void)l1, (void)l3, (void)l5, (void)l7, (void)l8;
}

TEST_P(Purge, LesFichiersRecusPartentAvecLeursLignesEtAucuneLigneNePartSiSonFichierReste) {
  const QString in = Boite(QStringLiteral("12345678"), "In");
  const QString rsp1 = Fichier(in + QStringLiteral("RSP00001"));
  const QString etr1 = Fichier(in + QStringLiteral("ETR00001"));
  const QString rsp2 = Fichier(in + QStringLiteral("RSP00002"));
  const QString mes = Fichier(in + QStringLiteral("MES00003"));
  const qint64 r1 = AjouterReception(QStringLiteral("12345678"), rsp1, kAvant);
  const qint64 r2 = AjouterReception(QStringLiteral("12345678"), rsp2, kLimite);
  const qint64 r3 = AjouterReception(QStringLiteral("12345678"), mes, kAvant);
  // Its file removed by hand: goes with any item.
  const qint64 r4 = AjouterReception(QStringLiteral("12345678"), in + QStringLiteral("RSP00004"), kApres);
  // A mailbox folder that is not there (an unmounted share): kept.
  const qint64 r5 = AjouterReception(QStringLiteral("87654321"), racine_ + QStringLiteral("87654321/In/RSP00005"), kAvant);
  // A path outside the mailbox root: never removed, its row stays.
  const QString dehors = Fichier(QString::fromStdString(ws_.path("ailleurs/RSP00006")));
  const qint64 r6 = AjouterReception(QStringLiteral("12345678"), dehors, kAvant);
  // A file that cannot be removed (a folder in its place): the row stays.
  QDir().mkpath(in + QStringLiteral("RSP00007/sous"));
  const qint64 r7 = AjouterReception(QStringLiteral("12345678"), in + QStringLiteral("RSP00007"), kAvant);

  ExecutionPurge run(*ctx_);
  ASSERT_TRUE(run.PurgerElement(7, kSixMois, kAujourdhui));
  EXPECT_EQ(Codes(QStringLiteral("SELECT REC_CODE FROM RECEPTION_ARL")), (QSet<qint64>{r2, r3, r5, r6, r7}));
  EXPECT_FALSE(QFileInfo::exists(rsp1));
  EXPECT_FALSE(QFileInfo::exists(etr1));
  EXPECT_TRUE(QFileInfo::exists(rsp2));
  EXPECT_TRUE(QFileInfo::exists(dehors));
  EXPECT_EQ(run.compteurs.NbEnregSupprimes, 2);
  EXPECT_EQ(run.compteurs.NbFichiersSupprimes, 2);
  const QString journal = Journal();
  EXPECT_TRUE(journal.contains(QStringLiteral("87654321"))) << journal.toStdString();
  EXPECT_TRUE(journal.contains(QStringLiteral("RSP00006"))) << journal.toStdString();
  EXPECT_TRUE(journal.contains(QStringLiteral("RSP00007"))) << journal.toStdString();

  ASSERT_TRUE(run.PurgerElement(9, kSixMois, kAujourdhui));
  EXPECT_FALSE(QFileInfo::exists(mes));
  EXPECT_EQ(Codes(QStringLiteral("SELECT REC_CODE FROM RECEPTION_ARL")), (QSet<qint64>{r2, r5, r6, r7}));
  EXPECT_EQ(run.compteurs.NbEnregSupprimes, 3);
  EXPECT_EQ(run.compteurs.NbFichiersSupprimes, 3);
  (void)r1, (void)r3, (void)r4;
}

TEST_P(Purge, ErreursRetoursEtReglementsSelonLeursPropresDates) {
  auto erreur = [&](const QDate& d, bool corrigee) {
    bd().executer(QStringLiteral("INSERT INTO ERREURS_RSP (ERSP_DATE_RSP, ERSP_CORRIGEE) VALUES (?, ?)"),
                  {Moment(d), corrigee ? -1 : 0});
  };
  auto retour = [&](const QDate& d, const char* traite) {
    bd().executer(QStringLiteral("INSERT INTO retourpaiements (datecreation, retourtraite) VALUES (?, ?)"),
                  {Jour(d), traite ? QVariant(QString::fromLatin1(traite)) : QVariant()});
  };
  // The amount still expected belongs to an invoice that stays.
  const qint64 facture = AjouterFacture({.datfse = kAvant});
  auto paiement = [&](const QDate& d, const QVariant& tiers) {
    AjouterPaiement(tiers.toString().isEmpty() ? 0 : facture, d, tiers);
  };
  erreur(kAvant, true);
  erreur(kLimite, true);
  erreur(kAvant, false);
  retour(kAvant, "T");
  retour(kLimite, "T");
  retour(kAvant, nullptr);
  paiement(kAvant, QString());
  paiement(kAvant, QVariant());
  paiement(kAvant, QStringLiteral("AMO"));  // still expected from the insurer
  paiement(kLimite, QString());
  struct Cas {
    int item;
    qint32 lignes;
    const char* table;
    qint64 restent;
  };
  const Cas cas[] = {{8, 1, "ERREURS_RSP", 2}, {10, 1, "retourpaiements", 2}, {11, 1, "retourpaiements", 1},
                     {12, 2, "paiements", 2}};
  for (const Cas& c : cas) {
    ExecutionPurge run(*ctx_);
    ASSERT_TRUE(run.PurgerElement(c.item, kSixMois, kAujourdhui));
    EXPECT_EQ(run.compteurs.NbEnregSupprimes, c.lignes) << c.item;
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(c.table))), c.restent) << c.item;
  }
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM paiements WHERE typetierspayant = 'AMO'")), 1);
}

TEST_P(Purge, DesTablesVidesNeDonnentRienEtUnElementEnEchecGardeSesLignes) {
  ExecutionPurge run(*ctx_);
  for (int item = 0; item < NombreElementsPurge; ++item) ASSERT_TRUE(run.PurgerElement(item, 0, kAujourdhui)) << item;
  EXPECT_EQ(run.compteurs.NbEnregSupprimes, 0);
  EXPECT_EQ(run.compteurs.NbFichiersSupprimes, 0);
  EXPECT_TRUE(boites_.questions().empty());

  // An unknown item says so, then runs the common end.
  AjouterReception(QStringLiteral("12345678"), Boite(QStringLiteral("12345678"), "In") + QStringLiteral("RSP00001"), kApres);
  QDir().mkpath(Boite(QStringLiteral("12345678"), "In"));
  EXPECT_TRUE(run.PurgerElement(14, 0, kAujourdhui));
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_EQ(boites_.questions()[0].texte, QStringLiteral("Type de purge non implémentée..."));
  EXPECT_EQ(run.compteurs.NbEnregSupprimes, 1);

  // A failing statement rolls the item back whole; the message says what and advises.
  const qint64 lot = AjouterLot({.receptARL = kAvant});
  AjouterFacture({.acceptee = true, .arl = kAvant, .lot = lot});
  bd().executer(QStringLiteral("DROP TABLE ARL"));
  ExecutionPurge echec(*ctx_);
  EXPECT_FALSE(echec.PurgerElement(3, kSixMois, kAujourdhui));
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ENVOI_LOT")), 1);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_DES")), 1);
  EXPECT_EQ(echec.compteurs.NbEnregSupprimes, 0);
  ASSERT_EQ(boites_.questions().size(), 2u);
  EXPECT_TRUE(boites_.questions()[1].texte.startsWith(QStringLiteral("Erreur ")));
  EXPECT_TRUE(boites_.questions()[1].texte.contains(QStringLiteral(" pendant la purge : ")));
  EXPECT_TRUE(boites_.questions()[1].texte.endsWith(
      QStringLiteral("\r\n\r\nIl est très fortement déconseillé de continuer à télétransmettre avant d'avoir résolu ce "
                     "problème et relancé une purge sans obtenir d'erreur.")));
  EXPECT_TRUE(Journal().contains(QStringLiteral("pendant la purge")));
}

TEST_P(Purge, LePassageDeTransmissionNOteQueLesLignesDeSaBoiteSansFichier) {
  const QString in1 = Boite(QStringLiteral("11111111"), "In");
  const QString in2 = Boite(QStringLiteral("22222222"), "In");
  QDir().mkpath(in1);
  QDir().mkpath(in2);
  const qint64 a = AjouterReception(QStringLiteral("11111111"), in1 + QStringLiteral("ARL00001"), kApres);
  const qint64 b = AjouterReception(QStringLiteral("11111111"), Fichier(in1 + QStringLiteral("ARL00002")), kApres);
  const qint64 c = AjouterReception(QStringLiteral("22222222"), in2 + QStringLiteral("ARL00003"), kApres);
  // A code that would end a quoted text is only a value.
  transmission::PurgerReceptionsFichiersAbsents(*ctx_, QStringLiteral("1' OR '1'='1"));
  EXPECT_EQ(Codes(QStringLiteral("SELECT REC_CODE FROM RECEPTION_ARL")), (QSet<qint64>{a, b, c}));
  transmission::PurgerReceptionsFichiersAbsents(*ctx_, QStringLiteral("111111119"));
  EXPECT_EQ(Codes(QStringLiteral("SELECT REC_CODE FROM RECEPTION_ARL")), (QSet<qint64>{b, c}));
}

TEST_P(Purge, UneRacineDemonteeGardeChaqueFichierRecuEtSortant) {
  const QString in = Boite(QStringLiteral("12345678"), "In");
  const qint64 a = AjouterReception(QStringLiteral("12345678"), Fichier(in + QStringLiteral("ARL00001")), kApres);
  const qint64 r = AjouterReception(QStringLiteral("12345678"), Fichier(in + QStringLiteral("RSP00002")), kAvant);
  // The share is not mounted: the root is not there.
  ASSERT_TRUE(QDir().rename(racine_, QString::fromStdString(ws_.path("BAL-demonte"))));
  ExecutionPurge run(*ctx_);
  for (int item : {3, 7, 9}) ASSERT_TRUE(run.PurgerElement(item, kSixMois, kAujourdhui)) << item;
  EXPECT_EQ(Codes(QStringLiteral("SELECT REC_CODE FROM RECEPTION_ARL")), (QSet<qint64>{a, r}));
  EXPECT_EQ(run.compteurs.NbEnregSupprimes, 0);
  EXPECT_TRUE(Journal().contains(QStringLiteral("racine des boites aux lettres"))) << Journal().toStdString();
}

// Lot files are compared by their folder normalised and their name trimmed
// and lowered the Unicode way, whatever forms the rows give them: a file a
// kept lot names in another form stays; one that only purged lots or a lot
// of another folder name goes; an old Out file no lot names goes.
TEST_P(Purge, UnFichierQuUnLotGardeNommeAutrementResteEtLOrphelinPart) {
  const QString out = Boite(QStringLiteral("12345678"), "Out");
  // The same folder written with other separators and a detour.
  QString autre = Boite(QStringLiteral("12345678"), "x/../Out");
  autre.replace(QLatin1Char('/'), QLatin1Char('\\'));
  const QString ailleurs = Boite(QStringLiteral("87654321"), "Out");
  auto purge = [&](const QString& fichier, const QString& bal) {
    return AjouterLot({.receptARL = kAvant, .bal = bal, .fichier = fichier});
  };
  auto garde = [&](const QString& fichier, const QString& bal) {
    return AjouterLot({.etat = 3, .accepte = false, .bal = bal, .fichier = fichier});
  };
  struct Cas {
    QString disque, purge, garde, balGarde;
    bool reste;
  };
  const Cas cas[] = {
      // Non-ASCII capitals, a tab and a space the program trims.
      {QStringLiteral("LOT\u00c901"), QStringLiteral("LOT\u00c901"), QStringLiteral(" lot\u00e901\t"), autre, true},
      // The Kelvin sign lowers to an ASCII "k".
      {QStringLiteral("K0000002"), QStringLiteral("K0000002"), QStringLiteral("\u212a0000002"), out, true},
      // ASCII, with a tab SQL's TRIM leaves.
      {QStringLiteral("F0000003"), QStringLiteral("F0000003"), QStringLiteral("f0000003\t"), autre, true},
      // Quotes, a backslash, a comma and braces.
      {QStringLiteral("L\"6\\,{x}"), QStringLiteral("L\"6\\,{x}"), QStringLiteral("l\"6\\,{X} "), out, true},
      // Named by a kept lot of another folder only.
      {QStringLiteral("F0000005"), QStringLiteral("F0000005"), QStringLiteral("F0000005"), ailleurs, false},
  };
  QSet<qint64> gardes;
  for (const Cas& c : cas) {
    Fichier(out + c.disque, kAvant.addMonths(-1));
    purge(c.purge, out);
    gardes.insert(garde(c.garde, c.balGarde));
  }
  // Two purged lots share a file, named in two forms: it goes.
  Fichier(out + QStringLiteral("F0000004"), kAvant.addMonths(-1));
  purge(QStringLiteral("F0000004"), out);
  purge(QStringLiteral(" f0000004 "), autre);
  // Old Out files of no purged lot: kept when a lot names them in another form.
  Fichier(out + QStringLiteral("\u03a90000007"), kAvant);
  gardes.insert(AjouterLot({.etat = 1, .accepte = false, .bal = autre, .fichier = QStringLiteral("\u03c90000007")}));
  Fichier(out + QStringLiteral("orphelin8"), kAvant);
  gardes.insert(AjouterLot({.etat = 1, .accepte = false, .bal = out, .fichier = QStringLiteral("  ORPHELIN8 ")}));
  Fichier(out + QStringLiteral("ORPHELIN9"), kAvant);
  // A name of spaces alone, named by a lot's name of spaces; a young orphan; a hidden file.
  Fichier(out + QStringLiteral("   "), kAvant);
  gardes.insert(AjouterLot({.etat = 1, .accepte = false, .bal = out, .fichier = QStringLiteral(" ")}));
  Fichier(out + QStringLiteral("JEUNE"), kAujourdhui);
  Fichier(out + QStringLiteral(".cache"), kAvant);
  // A purged lot whose file is gone, and one whose name is a folder's: nothing counted, the folder logged.
  purge(QStringLiteral("ABSENT"), out);
  QDir().mkpath(out + QStringLiteral("DOSSIER/sous"));
  purge(QStringLiteral("DOSSIER"), out);

  ExecutionPurge run(*ctx_);
  ASSERT_TRUE(run.PurgerElement(3, kSixMois, kAujourdhui));
  EXPECT_EQ(Codes(QStringLiteral("SELECT ENV_CODE FROM ENVOI_LOT")), gardes);
  QStringList attendus{QStringLiteral("\u03a90000007"), QStringLiteral("orphelin8"), QStringLiteral("   "),
                       QStringLiteral("JEUNE"), QStringLiteral(".cache")};
  for (const Cas& c : cas)
    if (c.reste) attendus << c.disque;
  attendus.sort();
  QStringList restent = QDir(out).entryList(QDir::Files | QDir::Hidden);
  restent.sort();
  EXPECT_EQ(restent, attendus) << restent.join(u'|').toStdString();
  EXPECT_EQ(run.compteurs.NbFichiersSupprimes, 3);
  EXPECT_EQ(run.compteurs.NbEnregSupprimes, 9);
  EXPECT_TRUE(QFileInfo(out + QStringLiteral("DOSSIER")).isDir());
  EXPECT_TRUE(Journal().contains(QStringLiteral("DOSSIER n'a pas pu être supprimé"))) << Journal().toStdString();
}

// Every Out folder is swept at every run, not only the files of the lots the
// run removes: an old file of another mailbox that no lot names goes, and
// so does the file of a lot deleted since (as the mailbox's command does),
// in a run that removes no lot at all.
TEST_P(Purge, LesOrphelinsOutPartentDeChaqueBoiteMemeSansLotPurge) {
  const QString a = Boite(QStringLiteral("12345678"), "Out");
  const QString b = Boite(QStringLiteral("87654321"), "Out");
  const qint64 purge = AjouterLot({.receptARL = kAvant, .bal = a, .fichier = QStringLiteral("P0000001")});
  const qint64 garde = AjouterLot({.etat = 3, .accepte = false, .bal = b, .fichier = QStringLiteral("GARDE001")});
  const qint64 retire = AjouterLot({.etat = 3, .accepte = false, .bal = b, .fichier = QStringLiteral("RETIRE01")});
  AjouterLot({.etat = 3, .accepte = false, .bal = a, .fichier = QStringLiteral("AILLEURS")});
  struct Cas {
    QString chemin;
    QDate modifie;
    bool premier, second;  // still there after each run
  };
  const Cas cas[] = {
      {a + QStringLiteral("P0000001"), kAvant, false, false},
      {b + QStringLiteral("ANCIEN01"), kAvant, false, false},
      {b + QStringLiteral("GARDE001"), kAvant, true, true},
      // Named only by a lot of the other mailbox.
      {b + QStringLiteral("AILLEURS"), kAvant, false, false},
      {b + QStringLiteral("RECENT01"), kApres, true, true},
      {b + QStringLiteral("RETIRE01"), kAvant, true, false},
  };
  for (const Cas& c : cas) Fichier(c.chemin, c.modifie);

  ExecutionPurge run(*ctx_);
  ASSERT_TRUE(run.PurgerElement(3, kSixMois, kAujourdhui));
  EXPECT_FALSE(Codes(QStringLiteral("SELECT ENV_CODE FROM ENVOI_LOT")).contains(purge));
  for (const Cas& c : cas) EXPECT_EQ(QFileInfo::exists(c.chemin), c.premier) << c.chemin.toStdString();
  EXPECT_EQ(run.compteurs.NbFichiersSupprimes, 3);

  bd().executer(QStringLiteral("DELETE FROM ENVOI_LOT WHERE ENV_CODE = ?"), {retire});
  ExecutionPurge suivant(*ctx_);
  ASSERT_TRUE(suivant.PurgerElement(3, kSixMois, kAujourdhui));
  for (const Cas& c : cas) EXPECT_EQ(QFileInfo::exists(c.chemin), c.second) << c.chemin.toStdString();
  EXPECT_EQ(suivant.compteurs.NbFichiersSupprimes, 1);
  EXPECT_EQ(suivant.compteurs.NbEnregSupprimes, 0);
  EXPECT_TRUE(Codes(QStringLiteral("SELECT ENV_CODE FROM ENVOI_LOT")).contains(garde));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Purge, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL), NomMoteur);

TEST(PurgeJournal, OteLesLignesDateesAuPlusTardDeLaDateLimiteEtGardeUneCopie) {
  data::test::application();
  velorand::testing::ContexteEssai essai;
  ContexteApplication& ctx = essai.ctx;
  const QByteArray contenu =
      "27/02/2026 10:00:00 : avant\r\n"
      "28/02/2026 23:59:59 : sur la limite\r\n"
      "01/03/2026 00:00:01 : apres\r\n"
      "sans date au debut\r\n"
      "31/02/2026 10:00:00 : pas une date\r\n"
      "2026-01-01 autre forme\r\n"
      "15/08/2026 10:00:00 : recente";
  velorand::testing::writeFile(CheminJournal(ctx.espace).toStdString(), contenu.toStdString());
  ASSERT_TRUE(PurgerJournal(ctx, kSixMois, kAujourdhui));
  EXPECT_EQ(QByteArray::fromStdString(velorand::testing::readFile(CheminJournal(ctx.espace).toStdString())),
            QByteArray("01/03/2026 00:00:01 : apres\r\n"
                       "sans date au debut\r\n"
                       "31/02/2026 10:00:00 : pas une date\r\n"
                       "2026-01-01 autre forme\r\n"
                       "15/08/2026 10:00:00 : recente"));
  EXPECT_EQ(QByteArray::fromStdString(velorand::testing::readFile(CheminJournal(ctx.espace).toStdString() + ".old")),
            contenu);
  // No log: nothing to trim, nothing made.
  QFile::remove(CheminJournal(ctx.espace));
  EXPECT_FALSE(PurgerJournal(ctx, kSixMois, kAujourdhui));
  EXPECT_FALSE(QFileInfo::exists(CheminJournal(ctx.espace)));
}

}  // namespace
}  // namespace velorand::maintenance::test
