// test-servers: postgres
// The return of visit from the portable terminal through the service library
// and the SSV stand-in's simulated terminal, on both engines: invoices loaded
// from the workstation, a visit with a family card, an invoice loaded after
// the visit, then the return: patients and their periods, the PdT states,
// the invoice made on the terminal stored, the counters and the summary.
// Variants: the card withdrawn, a translation refused, the erase
// refused then a second return, a number stored for another terminal, the
// older card layout.
#include "velorand_dossiers.h"
#include "common/tests/sesam_liaison.h"
#include "data/tests/bases_test.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "common/tests/releve_sablier.h"
#include "invoice/stockage_tla.h"
#include "tla/acces_tla.h"
#include "tla/chargement_tla.h"
#include "tla/services_tla.h"
#include "tla/retour_visite.h"

#include <QDir>
#include <QSqlQuery>

#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace velorand;
using namespace velorand::tla;
using data::Moteur;

namespace {

const QString PS = QStringLiteral("991000019");
const QString Serie = QStringLiteral("TLA42");

class RetourVisite : public AvecSesamLiaison, public ::testing::WithParamInterface<Moteur> {
 protected:
  void SetUp() override {
    AvecSesamLiaison::SetUp();
    data::test::application();
    ctx_ = velorand::testing::ContexteSurEspace(
        {.racine = ws_.root(), .dialogues = &boites_, .dossierBibliotheque = velorand::testing::dossierLib()});
    data::ParametresBases p = data::test::parametresSQLite(ws_.root());
    if (GetParam() == Moteur::PostgreSQL) {
      p = data::ParametresBases{};
      p.serveur = data::test::nouvelleBasePostgres();
    }
    ctx_->bases = data::BasesDonnees::ouvrir(p);
    ctx_->fichierinilocal = QString::fromStdString(ws_.path("etc/vlsoin.ini"));
    ctx_->cartes.ressourcecps = QStringLiteral("CPS");
    ctx_->cartes.ressourcevitale = QStringLiteral("Log_SV");
    ctx_->cartes.codeporteur = QStringLiteral("1234");
    ctx_->cartes.praticien.idpscourant = 1;
    ctx_->parametres.tlaactif = true;
    EcrireTexte(ctx_->fichierinilocal, "general", "toutTLA", QStringLiteral("1"));
    ctx_->bases->executer(QStringLiteral("DELETE FROM praticien"));
    ctx_->bases->executer(QStringLiteral("INSERT INTO praticien (IdPS, nomps, prenomps, noidentfac, cleidentfac, "
                                         "specialite, raisonsocstruc) VALUES (1, 'MARTIN', 'Paul', '99100001', '9', "
                                         "'01', 'Cabinet')"));
    invoice::BrancherStockageTLA(ctx_->services);
    ctx_->services.tla.transfertFactureLb2035 = [this](ContexteApplication&, qint64 code, int mode) {
      transferts_ << QStringLiteral("%1/%2").arg(code).arg(mode);
      return true;
    };
    ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-medecin"}), 0);
    ASSERT_EQ(orvosv_test::LecteurDemo({"tla", "brancher", "TLA42"}), 0);
    const QString ini = QString::fromStdString(ws_.path("lecteur/tla/terminal.ini"));
    EcrireTexte(ini, "terminal", "entete", QStringLiteral("042"));
    ctx_->bases->executer(QStringLiteral("DELETE FROM TLA"));
    ctx_->bases->executer(QStringLiteral("INSERT INTO TLA (identTLA, versionLogiciel, numeroSerie, enteteNumeroFse, "
                                         "supprime) VALUES ('SV140200', '0310', 'TLA42', 42, 0)"));
  }
  void TearDown() override {
    ctx_->bases.reset();
    for (const char* f : {"SSV_TraduireFSE", "SSV_EffacerTLA"}) orvosv_test::LecteurDemo({"oublier", f});
    EXPECT_EQ(orvosv_test::LecteurDemo({"tla", "debrancher"}), 0);
    AvecSesamLiaison::TearDown();
  }
  // A signed FSE (150) or DRE (160) of practitioner 1, loaded into the terminal.
  qint32 FactureChargee(const char* typefacture) {
    QSqlQuery q = ctx_->bases->executer(
        QStringLiteral("INSERT INTO stockage_DES (SDES_TYPE_FSE, SDES_TYPE_FACTURE, SDES_EMPLACEMENT_FACTURE, "
                       "SDES_FSE_SIGNEE, SDES_NO_EMETTEUR, SDES_NB_CHARG_TLA, SDES_CODE_PRATICIEN, SDES_NO_DRE_ASSOCIEE, "
                       "SDES_NO_FSE_ASSOCIEE) VALUES ('T', ?, 'TLA', -1, '991000019', 0, 1, 0, 0) RETURNING SDES_CODE"),
        {QString::fromLatin1(typefacture)});
    EXPECT_TRUE(q.next());
    const qint32 code = q.value(0).toInt();
    q.finish();
    const int groupe = QByteArray(typefacture) == "2" ? 160 : 150;
    ctx_->bases->executer(QStringLiteral("INSERT INTO stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) VALUES "
                                         "(?, -1, ?)"),
                          {code, QStringLiteral("%1<#F>CRL%2<#F>FACT%2<#F>").arg(groupe, 6, 10, QChar(u'0')).arg(code)});
    QSqlQuery r = ctx_->bases->executer(QStringLiteral("SELECT * FROM stockage_DES WHERE SDES_CODE = ?"), {code});
    EXPECT_TRUE(r.next());
    const QSqlRecord entete = r.record();
    r.finish();
    int version = 0;
    const BilanChargement b = ChargerFacturesTLA(*ctx_, 1, {entete}, version, OperationsParDefaut(*ctx_));
    EXPECT_EQ(b.chargees, QList<qint32>{code});
    return code;
  }
  void Visite(const std::string& carte, bool partielle = false) {
    std::vector<std::string> a{"tla", "visite", PS.toStdString(), carte};
    if (partielle) a.push_back("partielle");
    ASSERT_EQ(orvosv_test::LecteurDemo(a), 0);
  }
  // State, location, type, terminal number, serial and signed group types of an invoice.
  QString Etat(qint32 code) {
    QSqlQuery r = ctx_->bases->executer(
        QStringLiteral("SELECT SDES_ETAT_TLA, SDES_EMPLACEMENT_FACTURE, SDES_TYPE_FSE, SDES_NO_FACT_TLA, "
                       "SDES_NO_SERIE_TLA FROM stockage_DES WHERE SDES_CODE = ?"),
        {code});
    if (!r.next()) return QStringLiteral("absente");
    QStringList types;
    QSqlQuery q = ctx_->bases->executer(
        QStringLiteral("SELECT SFSE_SSVBLOC FROM stockage_FSE WHERE SFSE_CODE_STOCK = ? AND SFSE_SIGNEE <> 0 ORDER BY "
                       "SFSE_CODE"),
        {code});
    while (q.next()) types << q.value(0).toString().left(6);
    return QStringLiteral("%1/%2/%3/%4/%5 %6")
        .arg(r.value(0).toInt())
        .arg(r.value(1).toString(), r.value(2).toString())
        .arg(r.value(3).toLongLong() != 0 ? QStringLiteral("n") : QStringLiteral("0"))
        .arg(r.value(4).toString(), types.join(u','));
  }
  int Fichiers(const char* sorte) {
    return static_cast<int>(
        QDir(QString::fromStdString(ws_.path(std::string("lecteur/tla/") + sorte))).entryList(QDir::Files).size());
  }
  qint64 Compter(const QString& sql) { return data::test::compter(*ctx_->bases, sql); }
  // The invoices made on the terminal and stored.
  QList<qint32> FacturesTLA() {
    QList<qint32> l;
    QSqlQuery q = ctx_->bases->executer(
        QStringLiteral("SELECT SDES_CODE FROM stockage_DES WHERE SDES_TYPE_FACTURE = '1' AND SDES_ETAT_TLA = 0 AND "
                       "SDES_EMPLACEMENT_FACTURE = 'PDT' ORDER BY SDES_CODE"));
    while (q.next()) l << q.value(0).toInt();
    return l;
  }
  QStringList Textes() const {
    QStringList t;
    for (const auto& q : boites_.questions()) t << q.texte;
    return t;
  }
  void Retour() { TLA_RetourVisite(*ctx_, 1, PS, Serie); }

  DialoguesScriptees boites_;
  std::unique_ptr<ContexteApplication> ctx_;
  QStringList transferts_;
};

TEST_P(RetourVisite, LaVisiteRevientEntiere) {
  const qint32 f1 = FactureChargee("1"), d1 = FactureChargee("2");
  Visite("vitale-famille");
  Visite("vitale-test", true);               // a partial visit: nothing more is loaded, nothing more secured
  const qint32 apres = FactureChargee("1");  // loaded after the visits: not secured
  ASSERT_EQ(Fichiers("ben"), 2);
  ASSERT_EQ(Fichiers("tla"), 2);

  Retour();

  // Each beneficiary of the family card and of the second card is a patient marked as from the terminal.
  const qint64 patients = Compter(QStringLiteral("SELECT COUNT(*) FROM patient"));
  EXPECT_GE(patients, 3);
  EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM patient WHERE tla_recup = 0 OR tla_recup IS NULL")), 0);
  EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM patient WHERE tla_typecontexte IS NULL")), 0);
  // Each beneficiary of the family card receives its own periods (2 and 1),
  // not the record's three; the test card's beneficiary its one.
  QStringList periodes;
  QSqlQuery pq = ctx_->bases->executer(QStringLiteral(
      "SELECT COUNT(*) FROM periodecodecouv GROUP BY idpatient ORDER BY COUNT(*) DESC"));
  while (pq.next()) periodes << pq.value(0).toString();
  pq.finish();
  EXPECT_EQ(periodes, (QStringList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1")}));

  EXPECT_EQ(Etat(f1), QStringLiteral("2/PDT/E/n/TLA42 000150"));
  EXPECT_EQ(Etat(d1), QStringLiteral("2/PDT/E/n/TLA42 000160"));
  EXPECT_EQ(Etat(apres), QStringLiteral("0/TLA/T/0/ 000150"));

  const QList<qint32> tla = FacturesTLA();
  ASSERT_EQ(tla.size(), 2);
  for (qint32 n : tla) {
    QSqlQuery q = ctx_->bases->executer(
        QStringLiteral("SELECT SDES_TYPE_FSE, SDES_FSE_SIGNEE, SDES_NO_SERIE_TLA, SDES_CODE_PRATICIEN, SDES_NO_SITU, "
                       "SDES_NO_EMETTEUR, SDES_NOM_PRAT, SDES_REGROUP_LOT, SDES_TYPE_FLUX, SDES_NOPATIENT, "
                       "SDES_CENTREINFO FROM stockage_DES WHERE SDES_CODE = ?"),
        {n});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("E"));
    EXPECT_NE(q.value(1).toInt(), 0);
    EXPECT_EQ(q.value(2).toString(), Serie);
    EXPECT_EQ(q.value(3).toInt(), 1);
    EXPECT_EQ(q.value(4).toInt(), 1);  // numerosituation Null gives 1
    EXPECT_EQ(q.value(5).toString(), PS);
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("MARTIN"));
    EXPECT_TRUE(q.value(7).toString().startsWith(QStringLiteral("F991000019-"))) << q.value(7).toString().toStdString();
    EXPECT_EQ(q.value(8).toString(), q.value(7).toString().mid(20, 1));
    EXPECT_GT(q.value(9).toInt(), 0);  // the patient unloaded from the same card
    EXPECT_EQ(Etat(n).right(6), QStringLiteral("000150"));
    EXPECT_GE(Compter(QStringLiteral("SELECT COUNT(*) FROM stockage_FSE WHERE SFSE_SIGNEE = 0 AND "
                                     "SFSE_CODE_STOCK = %1").arg(n)),
              4);
  }
  EXPECT_EQ(transferts_, (QStringList{QStringLiteral("%1/2").arg(tla[0]), QStringLiteral("%1/2").arg(tla[1])}));
  EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM paiements")), 0);  // enregregfsetla 0

  const CompteursRetourVisite& c = Compteurs();
  EXPECT_EQ(c.nbFsePdtSignees, 1);
  EXPECT_EQ(c.nbDrePdtSignees, 1);
  EXPECT_EQ(c.nbFsePdtARecharger, 1);
  EXPECT_EQ(c.nbFseTlaSignees, 2);
  EXPECT_EQ(c.nbDonneesBeneficiaires, 2);
  ASSERT_FALSE(boites_.questions().empty());
  EXPECT_EQ(boites_.questions().back().texte,
            QStringLiteral("Traitement de retour visite terminé : \r\n\r\n"
                           "FSE PdT signées : 1\r\nDRE PdT signées : 1\r\n\r\n"
                           "FSE PdT pré-signées : 0\r\nDRE PdT pré-signées : 0\r\n\r\n"
                           "FSE TLA signées : 2\r\n\r\n"
                           "FSE PdT à recharger dans le TLA : 1\r\nDRE PdT à recharger dans le TLA : 0\r\n\r\n"
                           "Données bénéficiaires : 2\r\n\r\n"))
      << Textes().join(u'|').toStdString();
  EXPECT_EQ(boites_.questions().size(), 1u) << Textes().join(u'|').toStdString();
  // Everything brought back is erased from the terminal; the invoice it did
  // not secure is erased too, back in state 0 to be loaded again.
  EXPECT_EQ(Fichiers("ben"), 0);
  EXPECT_EQ(Fichiers("tla"), 0);
  EXPECT_EQ(Fichiers("pdt"), 0);

  // A second return brings nothing twice.
  Retour();
  EXPECT_EQ(FacturesTLA(), tla);
  EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM patient")), patients);
}

TEST_P(RetourVisite, UneVisitePartielleDonneDesFacturesPresignees) {
  const qint32 f = FactureChargee("1");
  Visite("vitale-test", true);
  Retour();
  EXPECT_EQ(Etat(f), QStringLiteral("2/PDT/D/n/TLA42 000154"));
  EXPECT_EQ(Compteurs().nbFsePdtPreSignees, 1);
}

// The hourglass from the start of the return of visit to the new care sheet,
// off for its summary box; for the beneficiaries' unloading alone, the same
// around its work. Each change: the boxes shown so far and the counters'
// beneficiaries.
TEST_P(RetourVisite, SablierPendantLeRetourPuisLeResume) {
  FactureChargee("1");
  Visite("vitale-famille");
  bool feuilleNeuve = false;
  ctx_->services.tla.retourVisite.initialiserFeuille = [&](ContexteApplication&) { feuilleNeuve = true; };
  test::ReleveSablier releve([&] {
    return QString::number(boites_.questions().size()) + (feuilleNeuve ? u'F' : u'-');
  });
  const std::size_t avant = boites_.questions().size();
  Retour();
  ASSERT_EQ(boites_.questions().size(), avant + 1) << boites_.questions().back().texte.toStdString();
  EXPECT_TRUE(boites_.questions().back().texte.startsWith(QStringLiteral("Traitement de retour visite terminé")));
  const QString n = QString::number(avant);
  EXPECT_EQ(releve.changements, (QStringList{u'+' + n + u'-', u'-' + n + u'F'}));
  EXPECT_EQ(releve.profondeur, 0);

  Visite("vitale-test");
  releve.changements.clear();
  const QString m = QString::number(boites_.questions().size());
  TLA_DechargerBeneficiairesSeuls(*ctx_, 1, PS, Serie);
  EXPECT_TRUE(boites_.questions().back().texte.startsWith(QStringLiteral("Traitement de déchargement des bénéficiaires")));
  EXPECT_EQ(releve.changements, (QStringList{u'+' + m + u'F', u'-' + m + u'F'}));
  EXPECT_EQ(releve.profondeur, 0);
}

TEST_P(RetourVisite, CarteRetireeNeGardeRienNiNEfface) {
  const qint32 f = FactureChargee("1");
  Visite("vitale-test");
  // No card in the reader, and its PIN form cancelled.
  ASSERT_EQ(orvosv_test::LecteurDemo({"remove", "cps"}), 0);
  ctx_->services.tla.codePin2 = [] {};
  Retour();
  EXPECT_EQ(Etat(f), QStringLiteral("1/TLA/T/0/TLA42 000150,000156"));
  EXPECT_TRUE(FacturesTLA().isEmpty());
  EXPECT_EQ(Compteurs().nbFseTlaSignees, 0);
  EXPECT_EQ(Compteurs().nbFsePdtSignees, 0);
  EXPECT_EQ(Compteurs().nbDonneesBeneficiaires, 0);
  EXPECT_EQ(Fichiers("ben"), 1);
  EXPECT_EQ(Fichiers("tla"), 1);
  EXPECT_EQ(Fichiers("pdt"), 1);
}

TEST_P(RetourVisite, UneTraductionRefuseeGardeChaqueFactureDuTerminal) {
  Visite("vitale-test");
  Visite("vitale-famille");
  ASSERT_EQ(orvosv_test::LecteurDemo({"forcer", "SSV_TraduireFSE", "F901"}), 0);
  Retour();
  EXPECT_TRUE(FacturesTLA().isEmpty());
  EXPECT_EQ(Compteurs().nbFseTlaSignees, 0);
  EXPECT_EQ(Fichiers("tla"), 2);
}

TEST_P(RetourVisite, UnEffacementRefuseGardeLesFacturesStockeesEtLeRetourSuivantLesEfface) {
  Visite("vitale-test");
  ASSERT_EQ(orvosv_test::LecteurDemo({"forcer", "SSV_EffacerTLA", "F081"}), 0);
  Retour();
  const QList<qint32> tla = FacturesTLA();
  EXPECT_EQ(tla.size(), 1);
  EXPECT_EQ(Fichiers("tla"), 1);
  EXPECT_TRUE(Textes().join(u'|').contains(QStringLiteral("Le TLA n'a pas pu être effacé"))) << Textes().join(u'|').toStdString();
  ASSERT_EQ(orvosv_test::LecteurDemo({"oublier", "SSV_EffacerTLA"}), 0);
  Retour();
  EXPECT_EQ(FacturesTLA(), tla);
  EXPECT_EQ(Compteurs().nbFseTlaSignees, 0);
  EXPECT_EQ(Fichiers("tla"), 0);
  EXPECT_EQ(Fichiers("ben"), 0);
}

TEST_P(RetourVisite, LeNumeroDUnAutreTerminalResteSurLeTerminal) {
  Visite("vitale-test");
  // The terminal's invoice number already belongs to an invoice of another terminal.
  const QDir dossier(QString::fromStdString(ws_.path("lecteur/tla/tla")));
  const QStringList fichiers = dossier.entryList(QDir::Files);
  ASSERT_EQ(fichiers.size(), 1);
  const QString numero = LireTexte(dossier.filePath(fichiers.front()), "facture", "numero", QString());
  ctx_->bases->executer(QStringLiteral("INSERT INTO stockage_DES (SDES_TYPE_FSE, SDES_TYPE_FACTURE, "
                                       "SDES_EMPLACEMENT_FACTURE, SDES_NO_FACT_TLA, SDES_NO_SERIE_TLA, "
                                       "SDES_CODE_PRATICIEN) VALUES ('E', '1', 'PDT', ?, 'AUTRE', 2)"),
                        {numero.toLongLong()});
  Retour();
  EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM stockage_DES WHERE SDES_NO_SERIE_TLA = 'TLA42'")), 0);
  EXPECT_EQ(Compteurs().nbFseTlaSignees, 0);
  EXPECT_EQ(Fichiers("tla"), 1);
  EXPECT_TRUE(Textes().join(u'|').contains(QStringLiteral("elle reste dans le TLA"))) << Textes().join(u'|').toStdString();
}

// The invoice files the terminal holds, in its order.
QStringList FichiersFactures(const std::string& racine) {
  const QDir dossier(QString::fromStdString(racine));
  QStringList f;
  for (const QString& n : dossier.entryList(QDir::Files, QDir::Name)) f << dossier.filePath(n);
  return f;
}

// In replacement mode the invoice's emitter is the replacement's invoicing
// number and key; a patient not in the base gives patient number 0.
TEST_P(RetourVisite, LEmetteurDuRemplacementEtUnPatientInconnu) {
  Visite("vitale-test");
  QDir(QString::fromStdString(ws_.path("lecteur/tla/ben"))).removeRecursively();
  ctx_->cartes.praticien.moderemplacement = 1;
  ctx_->cartes.praticien.noidentfacremplace = QStringLiteral("99200002");
  ctx_->cartes.praticien.cleidentfacremplace = QStringLiteral("7");
  ctx_->bases->executer(QStringLiteral("UPDATE praticien SET numerosituation = 0"));
  Retour();
  const QList<qint32> tla = FacturesTLA();
  ASSERT_EQ(tla.size(), 1) << Textes().join(u'|').toStdString();
  QSqlQuery q = ctx_->bases->executer(
      QStringLiteral("SELECT SDES_NO_EMETTEUR, SDES_IDENT_PS, SDES_NOPATIENT, SDES_NO_SITU FROM stockage_DES "
                     "WHERE SDES_CODE = ?"),
      {tla[0]});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("992000027"));
  EXPECT_EQ(q.value(1).toString(), QStringLiteral("99100001"));
  EXPECT_EQ(q.value(2).toInt(), 0);
  EXPECT_EQ(q.value(3).toInt(), 1);  // numerosituation 0 gives 1
  EXPECT_EQ(Fichiers("tla"), 0);
}

// A regime, fund and centre the destination check refuses: its own message,
// then the warning naming them and the stored invoice; the invoice is stored
// cancelled, to be processed by hand, with computer centre "000", counted,
// sent to the accounting program and erased.
TEST_P(RetourVisite, UnTripletRefuseDonneUneFactureAnnuleeATraiter) {
  Visite("vitale-test");
  const QStringList f = FichiersFactures(ws_.path("lecteur/tla/tla"));
  ASSERT_EQ(f.size(), 1);
  EcrireTexte(f[0], "facture", "regime", QStringLiteral("01"));
  EcrireTexte(f[0], "facture", "caisse", QStringLiteral("000"));
  EcrireTexte(f[0], "facture", "centre", QStringLiteral("0000"));
  Retour();
  const QList<qint32> tla = FacturesTLA();
  ASSERT_EQ(tla.size(), 1) << Textes().join(u'|').toStdString();
  QSqlQuery q = ctx_->bases->executer(
      QStringLiteral("SELECT SDES_ANNULEE, SDES_ATRAITERMAN, SDES_CENTREINFO FROM stockage_DES WHERE SDES_CODE = ?"),
      {tla[0]});
  ASSERT_TRUE(q.next());
  EXPECT_NE(q.value(0).toInt(), 0);
  EXPECT_NE(q.value(1).toInt(), 0);
  EXPECT_EQ(q.value(2).toString(), QStringLiteral("000"));
  const QString textes = Textes().join(u'|');
  EXPECT_TRUE(textes.contains(QStringLiteral("Caisse gestionnaire invalide"))) << textes.toStdString();
  EXPECT_TRUE(textes.contains(QStringLiteral("Un triplet régime/caisse/centre gestionnaire invalide (01 / 000 / 0000) a "
                                             "été rencontré pendant le déchargement de la FSE numéro %1. Cette FSE doit "
                                             "être traitée manuellement.")
                                  .arg(tla[0])))
      << textes.toStdString();
  EXPECT_EQ(Compteurs().nbFseTlaSignees, 1);
  EXPECT_EQ(transferts_, QStringList{QStringLiteral("%1/2").arg(tla[0])});
  EXPECT_EQ(Fichiers("tla"), 0);
}

// The third invoice's translation refused: the first two are not kept and
// the terminal keeps all three.
TEST_P(RetourVisite, LaTroisiemeTraductionRefuseeNeGardeAucuneDesTrois) {
  for (int i = 0; i < 3; ++i) Visite("vitale-test");
  const QStringList f = FichiersFactures(ws_.path("lecteur/tla/tla"));
  ASSERT_EQ(f.size(), 3);
  EcrireTexte(f[2], "facture", "facture", QStringLiteral("ABIMEE"));
  Retour();
  EXPECT_TRUE(FacturesTLA().isEmpty());
  EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM stockage_FSE WHERE SFSE_CODE_STOCK NOT IN "
                                   "(SELECT SDES_CODE FROM stockage_DES)")),
            0);
  EXPECT_EQ(Compteurs().nbFseTlaSignees, 0);
  EXPECT_TRUE(transferts_.isEmpty());
  EXPECT_EQ(Fichiers("tla"), 3);
}

TEST_P(RetourVisite, AncienFormatDeCarte) {
  Visite("vitale-disposition1");
  Retour();
  EXPECT_EQ(Compteurs().nbDonneesBeneficiaires, 1);
  EXPECT_GE(Compter(QStringLiteral("SELECT COUNT(*) FROM patient WHERE tla_recup <> 0 AND tla_zoneamc = ''")), 1);
  // The periods carried inside group 41, after its two counted lists of pairs.
  EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM periodecodecouv WHERE datedebut IS NOT NULL")), 2);
  EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM periodecodecouv WHERE codeald = '4' AND codesitu = '0100'")), 1);
  EXPECT_EQ(Fichiers("ben"), 0);
}

// A card record the terminal cannot hand over whole (too large, a pipe, a
// device): nothing stored, every record kept on the terminal, the reason
// said; a pipe is not waited on (a guard opens it for writing after a
// minute, and the test fails). Once it is gone, the next return stores all.
TEST_P(RetourVisite, UneFicheCarteIllisibleGardeToutesLesFichesSurLeTerminal) {
  Visite("vitale-famille");
  const std::string mauvais = ws_.path("lecteur/tla/ben/" + PS.toStdString() + "-99999.zone");
  const std::vector<std::pair<const char*, std::function<void()>>> cas{
      {"trop grand",
       [&] {
         velorand::testing::writeFile(mauvais, "x");
         std::filesystem::resize_file(mauvais, 64LL * 1024 * 1024);
       }},
      {"tube", [&] { ASSERT_EQ(::mkfifo(mauvais.c_str(), 0600), 0); }},
      {"lien vers /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", mauvais); }}};
  for (const auto& [nom, creer] : cas) {
    SCOPED_TRACE(nom);
    creer();
    std::mutex m;
    std::condition_variable fini;
    bool termine = false, debloque = false;
    std::thread garde([&] {
      std::unique_lock<std::mutex> verrou(m);
      if (!fini.wait_for(verrou, std::chrono::seconds(60), [&] { return termine; })) {
        debloque = true;
        const int fd = ::open(mauvais.c_str(), O_RDWR | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      }
    });
    Retour();
    {
      std::lock_guard<std::mutex> verrou(m);
      termine = true;
    }
    fini.notify_one();
    garde.join();
    EXPECT_FALSE(debloque) << "le déchargement attendait sur le tube";
    EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM patient WHERE tla_recup <> 0")), 0);
    EXPECT_EQ(Compteurs().nbDonneesBeneficiaires, 0);
    // The good record and the bad one both stay (a pipe or a device among them).
    const std::filesystem::directory_iterator ben(ws_.path("lecteur/tla/ben"));
    EXPECT_EQ(std::distance(std::filesystem::begin(ben), std::filesystem::end(ben)), 2);
    EXPECT_TRUE(Textes().join(u'|').contains(QStringLiteral("illisible ou trop volumineux")))
        << Textes().join(u'|').toStdString();
    EXPECT_TRUE(Textes().join(u'|').contains(QStringLiteral("les données restent dans le TLA")));
    std::filesystem::remove(mauvais);
  }
  Retour();
  EXPECT_GE(Compter(QStringLiteral("SELECT COUNT(*) FROM patient WHERE tla_recup <> 0")), 2);
  EXPECT_EQ(Fichiers("ben"), 0);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, RetourVisite, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
