// test-servers: postgres
// The reconciliation of returned payments on both engines, as a table of
// FSE cases through "Traiter les retours auto": what the payment rows and
// the return lines become, and what the user is told. Then the manual
// marking, and a failure between the payment rows and the lines of one FSE.
#include "suivi_test.h"
#include "destinataires_test.h"

#include "payments/suivi/rapprochement.h"

using namespace velorand;
using namespace velorand::payments;
using namespace velorand::payments::suivi;
using namespace velorand::payments::suivi::test;

namespace {

class Rapprochement : public AvecSuivi {};

// What a run tells once it is over.
const QString kAucun = QStringLiteral("Aucun retour traité : sélectionnez les retours à traiter");
const QString kNonRapprochee = QStringLiteral(
    "1 facture sélectionnée non rapprochée : les montants retournés ne concordent pas avec les paiements attendus, ou "
    "la facture n'a pas été transmise par ce praticien ; ses retours restent à traiter (« MarquerTraité » pour les "
    "traiter à la main).");
QString Rapprochee(const char* montant) {
  return QStringLiteral("Traitement terminé : 1 retour traité.\r\n1 facture rapprochée avec les paiements attendus, "
                        "pour %1 € versés par les caisses.")
      .arg(QString::fromUtf8(montant));
}

TEST_P(Rapprochement, RetoursAutoEnTable) {
  struct Cas {
    const char* nom;
    int fse;  // 7: fse7_ (sent under my emitter), 8: fse8_ (lot never sent), 0: no FSE, 99: no invoice,
              // 42 / 43: an accepted invoice of mine / of the other emitter whose lot was deleted
    QStringList paiements;
    std::vector<Retour> retours;
    QStringList paiementsApres;
    const char* traitees;
    QString message;  // the box after the confirmation
  };
  const QStringList attendu{"CPAM|20.00|0.00", "COMP|10.00|0.00", "|5.00|5.00"};
  const QStringList paye{"|20.00|20.00", "|10.00|10.00", "|5.00|5.00"};
  const QString refus = kAucun + QStringLiteral("\r\n") + kNonRapprochee;
  const Cas cas[] = {
      {"euros avec paiement du patient", 7, attendu, {{0, Moi, "20", "", "", "10", "35", ""}}, paye, "T",
       Rapprochee("30,00")},
      {"un centime d'écart", 7, attendu, {{0, Moi, "20", "", "", "10", "35.01", ""}}, attendu, ".", refus},
      {"un euro d'écart", 7, attendu, {{0, Moi, "19", "", "", "10", "35", ""}}, attendu, ".", refus},
      {"attendu en francs", 7, {"CPAM|131.19|0.00"}, {{0, Moi, "20", "", "", "", "20", ""}}, {"|131.19|131.19"}, "T",
       Rapprochee("20,00")},
      {"Alsace-Moselle", 7, {"CPAM|20.00|0.00"}, {{0, Moi, "18", "2", "", "", "20", ""}}, {"|20.00|20.00"}, "T",
       Rapprochee("20,00")},
      {"deux lignes d'une FSE", 7, {"CPAM|20.00|0.00"},
       {{0, Moi, "12", "", "", "", "20", ""}, {0, Moi, "8", "", "", "", "0", ""}}, {"|20.00|20.00"}, "TT",
       Rapprochee("20,00")},
      {"ligne d'un autre praticien", 7, {"CPAM|20.00|0.00"}, {{0, Autre, "20", "", "", "", "20", ""}},
       {"CPAM|20.00|0.00"}, ".", refus},
      {"ligne déjà traitée", 7, {"CPAM|20.00|0.00"}, {{0, Moi, "20", "", "", "", "20", "T"}}, {"CPAM|20.00|0.00"}, "T",
       kAucun},
      {"ligne sans FSE", 0, {}, {{0, Moi, "20", "", "", "", "20", ""}}, {}, "T",
       QStringLiteral("Traitement terminé : 1 retour traité.\r\n1 ligne marquée traitée (retour sans facture).")},
      {"FSE sans paiement", 7, {}, {{0, Moi, "20", "", "", "", "20", ""}}, {}, ".", refus},
      {"facture jamais envoyée", 8, {"CPAM|20.00|0.00"}, {{0, Moi, "20", "", "", "", "20", ""}}, {"CPAM|20.00|0.00"}, ".",
       refus},
      {"facture purgée", 99, {"CPAM|20.00|0.00"}, {{0, Moi, "20", "", "", "", "20", ""}}, {"CPAM|20.00|0.00"}, ".", refus},
      {"lot accepté supprimé", 42, {"CPAM|20.00|0.00"}, {{0, Moi, "20", "", "", "", "20", ""}}, {"|20.00|20.00"}, "T",
       Rapprochee("20,00")},
      {"lot supprimé d'un autre émetteur", 43, {"CPAM|20.00|0.00"}, {{0, Moi, "20", "", "", "", "20", ""}},
       {"CPAM|20.00|0.00"}, ".", refus},
  };
  const qint32 supprimee = FactureDeLotSupprime(QStringLiteral("123456789"), 42);
  const qint32 supprimeeAutre = FactureDeLotSupprime(QStringLiteral("876543210"), 43);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    bd().executer(QStringLiteral("DELETE FROM retourpaiements"));
    bd().executer(QStringLiteral("DELETE FROM paiements"));
    const qint32 fse = c.fse == 7    ? fse7_
                       : c.fse == 8  ? fse8_
                       : c.fse == 99 ? fse7_ + 1000
                       : c.fse == 42 ? supprimee
                       : c.fse == 43 ? supprimeeAutre
                                     : 0;
    for (const QString& p : c.paiements) Paiement(fse, p);
    for (Retour r : c.retours) {
      r.fse = fse;
      Ajouter(r);
    }
    const ListeRetours liste = Tout();
    ASSERT_EQ(liste.lignes.size(), c.retours.size());
    std::vector<bool> marques(liste.lignes.size(), false);
    marques[0] = true;  // one line selected: its FSE's other lines go with it
    const size_t avant = boites_.questions().size();
    boites_.repondre(Dialogues::Oui);
    const BilanTraitement b = TraiterRetoursAuto(bd(), boites_, liste.lignes, marques);
    EXPECT_EQ(Paiements(fse), c.paiementsApres);
    EXPECT_EQ(Traitees(), QString::fromUtf8(c.traitees));
    const auto& q = boites_.questions();
    ASSERT_EQ(q.size(), avant + 2);
    EXPECT_EQ(q[avant].texte, QStringLiteral("Confirmez-vous le traitement des retours sélectionnés (Traitement définitif)"));
    EXPECT_EQ(q.back().texte, c.message);
    EXPECT_EQ(b.recharger, c.message.startsWith(QStringLiteral("Traitement terminé")));
  }
}

// Several invoices in one run: the amounts add up, each unmatched invoice
// is counted once however many of its lines were marked.
TEST_P(Rapprochement, LeBilanAdditionneEtCompteChaqueFactureUneFois) {
  const qint32 deuxieme = Facture(lot7_);
  Paiement(fse7_, QStringLiteral("CPAM|20.00|0.00"));
  Paiement(fse7_, QStringLiteral("COMP|4.50|0.00"));
  Paiement(deuxieme, QStringLiteral("CPAM|15.00|0.00"));
  Ajouter({fse7_, Moi, "20", "", "", "4.5", "24.5", ""});
  Ajouter({deuxieme, Moi, "15", "", "", "", "15", ""});
  Ajouter({fse8_, Moi, "10", "", "", "", "10", ""});
  Ajouter({fse8_, Moi, "5", "", "", "", "5", ""});
  Ajouter({0, Moi, "3", "", "", "", "3", ""});
  const ListeRetours liste = Tout();
  ASSERT_EQ(liste.lignes.size(), 5u);
  boites_.repondre(Dialogues::Oui);
  const BilanTraitement b = TraiterRetoursAuto(bd(), boites_, liste.lignes, std::vector<bool>(5, true));
  EXPECT_EQ(b.traites, 3);
  EXPECT_EQ(b.rapprochees, 2);
  EXPECT_EQ(b.nonConcordantes, 1);
  EXPECT_EQ(boites_.questions().back().texte,
            QStringLiteral("Traitement terminé : 3 retours traités.\r\n2 factures rapprochées avec les paiements attendus, "
                           "pour 39,50 € versés par les caisses.\r\n1 ligne marquée traitée (retour sans facture).\r\n") +
                kNonRapprochee);
}

// No line marked, or none listed: said first, no confirmation asked, nothing changes.
TEST_P(Rapprochement, RienDeSelectionneEstDitDAbord) {
  Paiement(fse7_, QStringLiteral("CPAM|20.00|0.00"));
  Ajouter({fse7_, Moi, "20", "", "", "", "20", ""});
  const ListeRetours liste = Tout();
  const auto commande = [&](bool automatique, const std::vector<LigneRetour>& lignes) {
    const size_t avant = boites_.questions().size();
    const std::vector<bool> aucune(lignes.size(), false);
    const BilanTraitement b = automatique ? TraiterRetoursAuto(bd(), boites_, lignes, aucune)
                                          : MarquerRetoursTraites(bd(), boites_, lignes, aucune);
    EXPECT_FALSE(b.recharger);
    EXPECT_EQ(boites_.questions().size(), avant + 1);
    return boites_.questions().back().texte;
  };
  EXPECT_EQ(commande(true, liste.lignes),
            QStringLiteral("Aucun retour sélectionné : cochez les retours à traiter dans la première colonne de la liste "
                           "(ou « Edition » › « Tout sélectionner »), puis cliquez à nouveau sur « Traiter les retours "
                           "auto »."));
  EXPECT_TRUE(commande(false, liste.lignes).endsWith(QStringLiteral("cliquez à nouveau sur « MarquerTraité ».")));
  EXPECT_EQ(commande(true, {}), QStringLiteral("Aucun retour à traiter"));
  EXPECT_EQ(commande(false, {}), QStringLiteral("Aucun retour à traiter!"));
  EXPECT_EQ(Paiements(fse7_), QStringList{"CPAM|20.00|0.00"});
  EXPECT_EQ(Traitees(), QStringLiteral("."));
}

TEST_P(Rapprochement, NonRechargeSansRienTraiter) {
  Ajouter({fse7_, Moi, "20", "", "", "", "20", ""});
  const ListeRetours liste = Tout();
  boites_.repondre(Dialogues::Non);
  EXPECT_TRUE(TraiterRetoursAuto(bd(), boites_, liste.lignes, {true}).recharger);
  boites_.repondre(Dialogues::Non);
  EXPECT_TRUE(MarquerRetoursTraites(bd(), boites_, liste.lignes, {true}).recharger);
  EXPECT_EQ(Traitees(), QStringLiteral("."));
}

TEST_P(Rapprochement, MarquageManuelSansToucherAuxPaiements) {
  Paiement(fse7_, QStringLiteral("CPAM|20.00|0.00"));
  Ajouter({fse7_, Moi, "20", "", "", "", "20", ""});
  Ajouter({fse7_, Moi, "5", "", "", "", "5", ""});
  Ajouter({0, Moi, "3", "", "", "", "3", "T"});
  const ListeRetours liste = Tout();
  ASSERT_EQ(liste.lignes.size(), 3u);
  boites_.repondre(Dialogues::Oui);
  std::vector<bool> marques{true, false, true};
  const BilanTraitement b = MarquerRetoursTraites(bd(), boites_, liste.lignes, marques);
  EXPECT_TRUE(b.recharger);
  EXPECT_EQ(Paiements(fse7_), QStringList{"CPAM|20.00|0.00"});
  // The list is sorted by FSE number from the highest: the two FSE lines, then the line without FSE.
  QSqlQuery q = bd().executer(QStringLiteral("SELECT count(*) FROM retourpaiements WHERE retourtraite = 'T'"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 2);
}

// A failure between an FSE's payment rows and its lines leaves both as they were.
TEST_P(Rapprochement, EchecEntrePaiementsEtLignes) {
  Paiement(fse7_, QStringLiteral("CPAM|20.00|0.00"));
  Ajouter({fse7_, Moi, "20", "", "", "", "20", ""});
  const ListeRetours liste = Tout();
  boites_.repondre(Dialogues::Oui);
  EXPECT_THROW(TraiterRetoursAuto(bd(), boites_, liste.lignes, {true},
                                  [] { throw Erreur(3146, QStringLiteral("panne simulée")); }),
               Erreur);
  EXPECT_EQ(Paiements(fse7_), QStringList{"CPAM|20.00|0.00"});
  EXPECT_EQ(Traitees(), QStringLiteral("."));
  // Once the fault is gone the same FSE still matches.
  boites_.repondre(Dialogues::Oui);
  EXPECT_EQ(TraiterRetoursAuto(bd(), boites_, liste.lignes, {true}).traites, 1);
  EXPECT_EQ(Paiements(fse7_), QStringList{"|20.00|20.00"});
  EXPECT_EQ(Traitees(), QStringLiteral("T"));
}

// From received RSP files to the reconciliation: a file paying this
// practitioner's invoice, and one naming another practitioner's invoice
// with the same amounts, which changes no payment row.
TEST_P(Rapprochement, DuFichierRSPAuxPaiements) {
  auto no = [](qint32 code) { return QString::number(code).rightJustified(9, u'0'); };
  for (qint32 fse : {fse7_, fse9Autre_}) {
    Paiement(fse, QStringLiteral("CPAM|33.00|0.00"));
    Paiement(fse, QStringLiteral("COMP|4.50|0.00"));
  }
  // Paid 30.00 + 3.00 Alsace-Moselle + 4.50 complementary; expense 37.50.
  const auto ligne = transmission::test::Paiement("210", QStringLiteral("00003000"), QStringLiteral("P"),
                                                  QStringLiteral(" "), QStringLiteral("010426"), QStringLiteral("020426"))
                         .z(78, QStringLiteral("00003750"));
  std::vector<LigneRetour> lignes;
  for (qint32 fse : {fse7_, fse9Autre_}) {
    using namespace transmission::test;
    Lire(Fichier({Entete(), Destination(), Facture102(no(fse)), ligne}), QStringLiteral("RSP%1").arg(fse));
    FiltresRetours f;
    f.modeRSP = true;
    f.identrsp = reception_;
    for (LigneRetour& l : SelectionRetours(bd(), f).lignes) lignes.push_back(std::move(l));
  }
  ASSERT_EQ(lignes.size(), 2u);
  EXPECT_EQ(lignes[0].fsecreation, fse7_);
  EXPECT_EQ(lignes[1].fsecreation, fse9Autre_);
  boites_.repondre(Dialogues::Oui);
  EXPECT_EQ(TraiterRetoursAuto(bd(), boites_, lignes, {true, true}).traites, 1);
  EXPECT_EQ(Paiements(fse7_), (QStringList{"|33.00|33.00", "|4.50|4.50"}));
  EXPECT_EQ(Paiements(fse9Autre_), (QStringList{"CPAM|33.00|0.00", "COMP|4.50|0.00"}));
  EXPECT_EQ(Traitees(), QStringLiteral("T."));
}

// A received payment above its invoice's amount, or more payment lines than
// the invoice has acts, is stored and marked in the processing errors and in
// its lines' "Remarques"; the automatic treatment leaves it to the user, even
// where the sums agree, and says so. Beside it, a plausible payment of the
// same invoice is matched.
TEST_P(Rapprochement, UnPaiementInvraisemblableRecuNEstPasRapprocheAutomatiquement) {
  using namespace transmission::test;
  const QString no = QString::number(fse7_).rightJustified(9, u'0');
  // The invoice fse7_: one act, 33.00 due by the fund and 4.50 by the complementary.
  bd().executer(QStringLiteral("INSERT INTO actes (nofse, Prestation) VALUES (?, 'C')"), {fse7_});
  const QStringList attendu{"CPAM|33.00|0.00", "COMP|4.50|0.00"};
  // One 210 line: act, expense, Alsace-Moselle and complementary amounts.
  const auto ligne = [](const char* acte, const char* depense, const char* alsace, const char* comp) {
    return transmission::test::Paiement("210", QString::fromLatin1(acte), QStringLiteral("P"), QStringLiteral(" "),
                                        QStringLiteral("010426"), QStringLiteral("020426"))
        .z(78, QString::fromLatin1(depense))
        .z(91, QString::fromLatin1(alsace))
        .z(102, QString::fromLatin1(comp));
  };
  struct Cas {
    const char* nom;
    QList<Enr> lignes;
    QStringList paiementsApres;
    const char* traitees;
    QString message;
    QString erreur;  // the processing error's label ("%1": the invoice); empty: none
  };
  const QString refus =
      kAucun + QStringLiteral("\r\n1 facture sélectionnée non rapprochée : ses paiements sont à vérifier (colonne "
                              "« Remarques ») ; ses retours restent à traiter (« MarquerTraité » pour les traiter à la "
                              "main).");
  const Cas cas[] = {
      {"un paiement qui concorde", {ligne("00003000", "00003750", "00000300", "00000450")},
       {"|33.00|33.00", "|4.50|4.50"}, "T", Rapprochee("37,50"), {}},
      {"au-dessus du montant de la facture", {ligne("99999999", "00003750", "00000300", "00000450")}, attendu, ".", refus,
       QStringLiteral("Retour RSP00002 à vérifier : 999999,99 € payés pour la facture n° %1 de 37,50 €")},
      // Each line half the act: together they agree with the payments expected.
      {"deux lignes pour un acte",
       {ligne("00001500", "00001875", "00000150", "00000225"), ligne("00001500", "00001875", "00000150", "00000225")},
       attendu, "..", refus, QStringLiteral("Retour RSP00003 à vérifier : 2 paiements pour la facture n° %1 de 1 acte(s)")},
  };
  int n = 0;
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    for (const char* table : {"retourpaiements", "ERREURS_RSP", "paiements"})
      bd().executer(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    for (const QString& p : attendu) Paiement(fse7_, p);
    QList<Enr> fichier{Entete(), Destination(), Facture102(no)};
    fichier += c.lignes;
    const QString nom = QStringLiteral("RSP%1").arg(++n, 5, 10, QLatin1Char('0'));
    ASSERT_EQ(Lire(Fichier(fichier), nom).lignes, c.lignes.size());
    QStringList erreurs;
    for (const QStringList& e : Erreurs({"ERSP_LIBELLE", "ERSP_NO_FSE"})) erreurs << e[0] + u'|' + e[1];
    EXPECT_EQ(erreurs, c.erreur.isEmpty() ? QStringList()
                                          : QStringList{c.erreur.arg(fse7_) + u'|' + QString::number(fse7_)});
    // The received file's lines, as the window lists them, all marked.
    FiltresRetours f;
    f.modeRSP = true;
    f.identrsp = reception_;
    const ListeRetours liste = SelectionRetours(bd(), f);
    ASSERT_EQ(liste.lignes.size(), static_cast<size_t>(c.lignes.size()));
    boites_.repondre(Dialogues::Oui);
    const BilanTraitement b = TraiterRetoursAuto(bd(), boites_, liste.lignes, std::vector<bool>(liste.lignes.size(), true));
    EXPECT_EQ(Paiements(fse7_), c.paiementsApres);
    EXPECT_EQ(Traitees(), QString::fromLatin1(c.traitees));
    EXPECT_EQ(boites_.questions().back().texte, c.message);
    EXPECT_EQ(b.rapprochees, c.erreur.isEmpty() ? 1 : 0);
  }
}

TEST(Concordance, EurosEtFrancs) {
  auto m = [](qint64 c) { return Montant::DepuisCentimes(c); };
  struct Cas {
    qint64 a, c, p, acte, comp, depense;
    bool attendu;
  };
  const Cas cas[] = {
      {2000, 1000, 500, 2000, 1000, 3500, true},   // euros
      {2000, 1000, 500, 2000, 1000, 3400, false},  // expense off
      {13119, 0, 0, 2000, 0, 2000, true},          // 20.00 x 6.55957 = 131.1914
      {13124, 0, 0, 2000, 0, 2000, true},          // 0.0486 below 0.05
      {13125, 0, 0, 2000, 0, 2000, false},         // 0.0586
  };
  for (const Cas& k : cas) {
    MontantsRetournes r{m(k.acte), Montant(), m(k.depense), m(k.comp)};
    EXPECT_EQ(MontantsConcordent(m(k.a), m(k.c), m(k.p), r), k.attendu) << k.a << " " << k.depense;
  }
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Rapprochement, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
