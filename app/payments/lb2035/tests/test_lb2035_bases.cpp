// test-servers: postgres
// The accounting link's reads of the billing base on both engines: the
// returns of an RSP reception to noemie.lb (golden line, the marks, every
// piece and label mode) and the records of a stored invoice rebuilt from its
// groups (single, grouped, merged per date, CCAM acts, bad groups).
#include "velorand_application.h"
#include "../../suivi/tests/suivi_test.h"

#include "common/interface_ssv.h"
#include "common/texte_ansi.h"
#include "payments/lb2035/branchement_lb2035.h"
#include "payments/lb2035/ecriture_lb2035.h"
#include "payments/lb2035/facture_stockee_lb2035.h"
#include "payments/lb2035/suppression_lb2035.h"
#include "payments/lb2035/transfert_rsp.h"
#include "tla/services_tla.h"
#include "transmission/retours/tables_rsp.h"
#include "transmission/suppression_facture.h"
#include "caresheet/formsoin/listes_paiement.h"

#include <QDir>
#include <QFile>
#include <QLocale>

using namespace velorand;
using namespace velorand::payments;
using namespace velorand::payments::lb2035;
using namespace velorand::payments::suivi::test;

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

// "type|f0|f1|..." as a stored group.
SSVbloc Groupe(const char* texte) {
  const QStringList c = S(texte).split(u'|');
  SSVbloc g;
  g.typegroupe = c[0].toInt();
  g.champ.clear();
  for (int i = 1; i < c.size(); ++i) g.champ << c[i].toLatin1();
  if (g.champ.isEmpty()) g.champ << QByteArray();
  g.nbchamps = static_cast<int32_t>(c.size() - 1);
  return g;
}

class BasesLb2035 : public AvecSuivi {
 protected:
  void SetUp() override {
    velorand::testing::ApplicationTests();
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    AvecSuivi::SetUp();
    ComptaPraticien& c = ctx_->cartes.praticien.comptapraticien;
    c.chelien = S("C:\\Lb2035\\01\\Lb2035.mdb");
    c.cpterecettese = S("7000");
    c.cptetiersamo = S("9000");
    c.cptetiersmut = S("9001");
    QDir().mkpath(Racine() + S("/Lb2035/01"));
  }
  void TearDown() override {
    AvecSuivi::TearDown();
    QLocale::setDefault(QLocale::c());
  }
  QStringList Lignes(const QString& chemin) const {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return depuisAnsi(f.readAll()).split(S("\r\n"), Qt::SkipEmptyParts);
  }
  QString Recettes() const { return Racine() + S("/Lb2035/01/lb2035.lb"); }
  void Reglage(const char* section, const char* cle, const QString& v) { EcrireTexte(ctx_->fichierinilocal, section, cle, v); }
  // A stored invoice and its unsigned groups (and a signed copy that must not be read).
  void Stocker(qint64 code, qint64 tla, const QList<const char*>& groupes, bool signee = false) {
    bd().executer(S("INSERT INTO stockage_DES (SDES_CODE, sdes_no_fact_tla, sdes_nompatient, sdes_prenompatient, "
                    "SDES_NOPATIENT) VALUES (?, ?, 'DUPONT', 'JEAN', 0)"),
                  {code, tla});
    for (const char* g : groupes)
      bd().executer(S("INSERT INTO stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) VALUES (?, ?, ?)"),
                    {code, signee ? 1 : 0, depuisAnsi(ConstruitBufferSSV(Groupe(g)))});
    bd().executer(S("INSERT INTO stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) VALUES (?, 1, ?)"),
                  {code, depuisAnsi(ConstruitBufferSSV(Groupe("1610|x|20090305|x|FAUX|x|999999|x|100|01")))});
  }
};

TEST_P(BasesLb2035, RetoursRSPDOrEtMarques) {
  const qint32 rsp = Reception(S("RSP0001"), QDateTime(QDate(2009, 3, 20), QTime(10, 0)));
  const qint32 vide = Reception(S("RSP0002"), QDateTime(QDate(2009, 3, 20), QTime(10, 0)));
  Retour r{123, "000000123456789", "17.5", "", "", "", "17.5", "", "E", "DUPONT"};
  Ajouter(r, rsp);
  Ajouter(r, rsp);
  Ajouter(r, rsp);
  bd().executer(S("UPDATE retourpaiements SET prenompatient = 'JEAN', datedessoins = ?"), {bd().valeurDate(QDate(2009, 3, 5))});
  const QString noemie = Racine() + S("/noemie.lb");
  EXPECT_EQ(TransfertRSPLb2035(*ctx_, vide, 6, noemie), 0);
  EXPECT_FALSE(QFile::exists(noemie));
  EXPECT_EQ(TransfertRSPLb2035(*ctx_, rsp, 6, noemie), 3);
  const QString dor =
      S(R"(05/03/2009,"90","9",-17.50,0,"DUPONT JEAN","FSE123","A","REG",0.00,"9000","CPAM",1.0," ","",""," ",,"2")");
  EXPECT_EQ(Lignes(noemie), (QStringList{dor, dor, dor}));
  EXPECT_EQ(Traitees(), S("TTT"));
  // A file that cannot be written: no row marked.
  bd().executer(S("UPDATE retourpaiements SET retourtraite = NULL"));
  EXPECT_THROW(TransfertRSPLb2035(*ctx_, rsp, 6, Racine() + S("/absent/noemie.lb")), ErreurLb2035);
  EXPECT_EQ(Traitees(), S("..."));
}

// The transmission run's hand-off, as the program wires it: a practitioner
// with "Export automatique des RSP" and a returns file gets the reception's
// lines; without the setting nothing is written.
TEST_P(BasesLb2035, LaReceptionRSPVaALaComptabilite) {
  BrancherLienLb2035(ctx_->services);
  const qint32 rsp = Reception(S("RSP0001"), QDateTime(QDate(2009, 3, 20), QTime(10, 0)));
  Ajouter({123, "000000123456789", "17.5", "", "", "", "17.5", "", "E", "DUPONT"}, rsp);
  bd().executer(S("UPDATE praticien SET traiterretours = 0, chenoemie = 'C:\\Lb2035\\01\\noemie.lb' WHERE IdPS = ?"),
                {idps1_});
  transmission::retours::TransfererRetoursLb2035(*ctx_, S("12345678"), rsp);
  const QString noemie = Racine() + S("/Lb2035/01/noemie.lb");
  EXPECT_TRUE(Lignes(noemie).isEmpty());
  bd().executer(S("UPDATE praticien SET traiterretours = -1 WHERE IdPS = ?"), {idps1_});
  transmission::retours::TransfererRetoursLb2035(*ctx_, S("12345678"), rsp);
  ASSERT_EQ(Lignes(noemie).size(), 1);
  EXPECT_TRUE(Lignes(noemie)[0].contains(S("-17.50"))) << Lignes(noemie)[0].toStdString();
  EXPECT_EQ(Traitees(), S("T"));
  // A returns path climbing out of the workspace is refused, nothing marked.
  bd().executer(S("UPDATE retourpaiements SET retourtraite = NULL"));
  bd().executer(S("UPDATE praticien SET chenoemie = '..\\..\\noemie.lb' WHERE IdPS = ?"), {idps1_});
  EXPECT_THROW(transmission::retours::TransfererRetoursLb2035(*ctx_, S("12345678"), rsp), Erreur);
  EXPECT_EQ(Traitees(), S("."));
}

// The amount is minus the four amounts paid (Null as 0); with gerecodetpamo
// the payer is the label of the paying body's mask, trimmed and cut to 8;
// a row without euro mark is in francs.
TEST_P(BasesLb2035, RetourRSPSommeDesMontantsEtPayeurDuReglage) {
  const qint32 rsp = Reception(S("RSP0001"), QDateTime(QDate(2009, 3, 20), QTime(10, 0)));
  Ajouter({123, "000000123456789", "10", "1", "2.5", "5", "18.5", ""}, rsp);
  Ajouter({124, "000000123456789", "7", "", "", "", "7", "", ""}, rsp);
  bd().executer(S("UPDATE retourpaiements SET prenompatient = 'JEAN', datedessoins = ?, regimeemetteur = '01', "
                  "caisseemetteur = '751', centreemetteur = '0123'"),
                {bd().valeurDate(QDate(2009, 3, 5))});
  Reglage("options", "gerecodetpamo", S("1"));
  Reglage("options", "nbparcodetpamo", S("1"));
  Reglage("options", "parcodetpamo1", S("01751????"));
  Reglage("options", "corcodetpamo1", S("  CPAM PARIS NORD"));
  const QString noemie = Racine() + S("/noemie.lb");
  ASSERT_EQ(TransfertRSPLb2035(*ctx_, rsp, 6, noemie), 2);
  const QStringList l = Lignes(noemie);
  ASSERT_EQ(l.size(), 2);
  EXPECT_EQ(l[0], S(R"(05/03/2009,"90","9",-18.50,0,"MARTIN JEAN","FSE123","A","REG",0.00,"9000","CPAM PAR",1.0," ","",""," ",,"2")"));
  EXPECT_TRUE(l[1].contains(S(",-7.00,"))) << l[1].toStdString();
  EXPECT_TRUE(l[1].endsWith(S(",,\"1\""))) << l[1].toStdString();
}

TEST_P(BasesLb2035, PieceEtLibelleDesRetours) {
  const QString nom = S("DUPONT JEAN");
  const struct {
    long mode;
    qint64 n;
    const char* fichier;
    const char *piece, *libelle;
  } cas[] = {
      {0, 123, "RSP00001", "FSE123", "DUPONT JEAN"},
      {0, 0, "RSP00001", "0", "DUPONT JEAN"},
      {0, 123456789, "RSP00001", "F3456789", "DUPONT JEAN"},
      {1, 123456, "RSP00001", "FSE123456", "DUPONT JEAN (RSP00001)"},
      {1, 0, "RSP00001", "0", "DUPONT JEAN (RSP00001)"},
      {2, 123, "RSP0000123", "RSP00001", "DUPONT JEAN"},
      {3, 123, "RSP00001", "RSP00001", "DUPONT JEAN (FSE 123)"},
      {3, 0, "RSP00001", "RSP00001", "DUPONT JEAN"},
      {4, 123, "RSP00001", "FSE123", "DUPONT JEAN (RSP00001)"},
      {4, 0, "RSP00001", "RSP00001", "DUPONT JEAN"},
      {5, 123, "RSP00001", "", ""},
      // A name of file over 34 characters: " (" + name + ")" cut to the label.
      {1, 1, "RSP_TRES_LONG_NOM_DE_FICHIER_RECU_0001", "FSE1", " (RSP_TRES_LONG_NOM_DE_FICHIER_RECU_"},
  };
  for (const auto& c : cas) {
    const PieceLibelle pl = PieceLibelleRSP(c.mode, c.n, nom, S(c.fichier));
    EXPECT_EQ(pl.piece, S(c.piece)) << c.mode << " " << c.n;
    EXPECT_EQ(pl.libelle, S(c.libelle)) << c.mode << " " << c.n;
  }
  // Mode 1: the name cut to 26 before an 8-character file name, the label to its 36 characters.
  EXPECT_EQ(PieceLibelleRSP(1, 1, S("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"), S("RSP00001")).libelle,
            S("ABCDEFGHIJKLMNOPQRSTUVWXYZ (RSP00001"));
}

TEST_P(BasesLb2035, FactureStockeeEnregistrementUnique) {
  Stocker(1234567, 0, {"1110|x|x|20090305", "1310|01|751", "1410|1", "1610|x|20090305|x|C|x|2500|x|100|01", "1910|1|2500|0|x|x|0"});
  Reglage("options", "defautreglement", S("3"));
  ASSERT_TRUE(TransfertFactureStockeeLb2035(*ctx_, 1234567, 2));
  EXPECT_EQ(Lignes(Recettes()),
            QStringList{S(R"("05/03/09","01","7",25.00,100,"DUPONT JEAN","FSE34567","A","C",0.00,"7000","",1.0,"","","F","",,"2")")});
  // Mode 1: FSMT; a terminal invoice: F and its last seven digits; lbrefman: the label's end.
  QFile::remove(Recettes());
  Stocker(42, 123456789, {"1410|1", "1610|x|20090306|x|C|x|2500|x|100|01", "1910|1|2500|0|x|x|0"});
  Reglage("options", "lbrefman", S("1"));
  ASSERT_TRUE(TransfertFactureStockeeLb2035(*ctx_, 42, 2));
  ASSERT_TRUE(TransfertFactureStockeeLb2035(*ctx_, 42, 1));
  const QStringList l = Lignes(Recettes());
  ASSERT_EQ(l.size(), 2);
  EXPECT_TRUE(l[0].contains(S(R"("DUPONT JEAN / FSE42","F3456789")"))) << l[0].toStdString();
  EXPECT_TRUE(l[1].contains(S(R"("DUPONT JEAN / FSE42","FSMT")"))) << l[1].toStdString();
  // Nothing stored unsigned: the message, nothing written; no link: nothing, silently.
  Stocker(77, 0, {"1410|1"}, true);
  bd().executer(S("DELETE FROM stockage_FSE WHERE SFSE_CODE_STOCK = 77 AND SFSE_SIGNEE = 0"));
  EXPECT_FALSE(TransfertFactureStockeeLb2035(*ctx_, 77, 2));
  EXPECT_EQ(boites_.questions().back().texte, S("La feuille de soins N° 77 n'a pas été stockée ou n'est pas signée."));
  const auto avant = boites_.questions().size();
  ctx_->cartes.praticien.comptapraticien.chelien.clear();
  EXPECT_FALSE(TransfertFactureStockeeLb2035(*ctx_, 42, 2));
  EXPECT_EQ(boites_.questions().size(), avant);
  EXPECT_EQ(Lignes(Recettes()).size(), 2);
}

// The invoice's patient becomes the current one only when no care sheet is
// in use; a sheet in use keeps its own patient (its receipts and documents
// read it).
TEST_P(BasesLb2035, FactureStockeePatientCourant) {
  bd().executer(S("INSERT INTO patient (identifiant, nom, prenom) VALUES (55, 'DUPONT', 'JEAN')"));
  Stocker(900, 0, {"1410|1", "1610|x|20090305|x|C|x|2500|x|100|01", "1910|1|2500|0|x|x|0"});
  Stocker(901, 0, {"1410|1", "1610|x|20090305|x|C|x|2500|x|100|01", "1910|1|2500|0|x|x|0"});
  bd().executer(S("UPDATE stockage_DES SET SDES_NOPATIENT = 55 WHERE SDES_CODE = 900"));
  bd().executer(S("UPDATE stockage_DES SET SDES_NOPATIENT = 77 WHERE SDES_CODE = 901"));
  struct Cas {
    const char* quoi;
    qint64 facture;
    std::function<void(ContexteApplication&)> feuille;
    qint32 attendu;
  };
  const std::vector<Cas> cas = {
      {"no sheet", 900, [](ContexteApplication&) {}, 55},
      {"a beneficiary chosen", 900, [](ContexteApplication& c) { c.cartes.benec = 1; }, 12},
      {"acts typed", 900, [](ContexteApplication& c) { c.feuille.saisiefse[3].prestasaisie = S("C"); }, 12},
      {"a payment recorded", 900,
       [](ContexteApplication& c) { c.reglements.lignesreglement << caresheet::LigneReglement(); }, 12},
      {"an XML sheet being filled", 900, [](ContexteApplication& c) { c.scrutation.importxmlencours = true; }, 12},
      {"a patient no longer in the table", 901, [](ContexteApplication&) {}, 12},
  };
  for (const Cas& c : cas) {
    ContexteApplication& x = *ctx_;
    x.cartes.benec = 0;
    x.feuille.saisiefse[3].prestasaisie.clear();
    x.reglements.lignesreglement.clear();
    x.scrutation.importxmlencours = false;
    x.idpatientcourant = 12;
    c.feuille(x);
    EXPECT_TRUE(TransfertFactureStockeeLb2035(x, c.facture, 2)) << c.quoi;
    EXPECT_EQ(x.idpatientcourant, c.attendu) << c.quoi;
  }
}

TEST_P(BasesLb2035, FactureStockeeGroupee) {
  // Tiers payant 2: patient 7.50 and insurer 17.50.
  Stocker(10, 0, {"1110|x|x|20090305", "1310|01|751", "1410|2", "1610|x|20090305|x|C|x|2500|x|100|01",
                  "1910|1|2500|1750|x|x|0"});
  // As the terminal's unload reaches it, through the hook the program gives.
  BrancherLienLb2035(ctx_->services);
  ASSERT_TRUE(ctx_->services.tla.transfertFactureLb2035);
  ASSERT_TRUE(ctx_->services.tla.transfertFactureLb2035(*ctx_, 10, 2));
  EXPECT_EQ(Lignes(Recettes()),
            (QStringList{
                S(R"("05/03/09","90","9",25.00,0,"DUPONT JEAN","FSE10","A","C",0.00,"9000","GRAP",1.0,"","","T","",,"2")"),
                S(R"("05/03/09","01","0",7.50,100,"DUPONT JEAN","FSE10","A","REG",0.00,"7000","",1.0,"","","T","","","2")"),
                S(R"("05/03/09","90","9",17.50,0,"DUPONT JEAN","FSE10","A","REG",0.00,"9000","CPAM",1.0,"","","T","",,"2")")}));
  // Tiers payant 3, the patient's part 0: no patient receipt, insurer and complementary.
  QFile::remove(Recettes());
  Stocker(11, 0, {"1110|x|x|20090305", "1410|3", "1610|x|20090305|x|C|x|2500|x|100|01", "1910|1|2500|1750|x|x|750"});
  ASSERT_TRUE(TransfertFactureStockeeLb2035(*ctx_, 11, 2));
  QStringList l = Lignes(Recettes());
  ASSERT_EQ(l.size(), 3);
  EXPECT_TRUE(l[1].contains(S(",17.50,0,")) && l[1].contains(S(R"("9000","CPAM")")));
  EXPECT_TRUE(l[2].contains(S(",7.50,0,")) && l[2].contains(S(R"("9001","CPAM")")));
  // Two acts, field 1 "0": a patient receipt 0.00 with code 9.
  QFile::remove(Recettes());
  Stocker(12, 0, {"1110|x|x|20090305", "1410|1", "1610|x|20090305|x|C|x|2500|x|100|01",
                  "1620|x|20090305|IK|1200|12", "1910|2|0|0|x|x|0"});
  ASSERT_TRUE(TransfertFactureStockeeLb2035(*ctx_, 12, 2));
  l = Lignes(Recettes());
  ASSERT_EQ(l.size(), 3);
  EXPECT_TRUE(l[1].startsWith(S(R"("05/03/09","90","9",12.00,0,"DUPONT JEAN","FSE12","A","IK",0.00,"9000","GRAP",12.0,)")))
      << l[1].toStdString();
  EXPECT_EQ(l[2], S(R"("05/03/09","01","9",0.00,100,"DUPONT JEAN","FSE12","A","REG",0.00,"7000","",1.0,"","","T","","","2")"));
}

// One CCAM act and one payer: the single record, coded by its own group
// whatever lboptccam; two acts and one payer: grouped, the patient's code
// 9 from defautreglement 9; an exchange file holding an export result kept
// on No.
TEST_P(BasesLb2035, FactureStockeeUnActeCCAMDeuxActesEtExport) {
  ctx_->cartes.praticien.comptapraticien.lboptccam = 0;
  Stocker(30, 0, {"1110|x|x|20090305", "1410|1", "1610|x|20090305|x|ADC|x|3000|x|100|01", "2100|x|QZFA001",
                  "1910|1|3000|0|x|x|0"});
  ASSERT_TRUE(TransfertFactureStockeeLb2035(*ctx_, 30, 2));
  EXPECT_EQ(Lignes(Recettes()),
            QStringList{S(R"("05/03/09","01","0",30.00,100,"DUPONT JEAN","FSE30","A","ADC",0.00,"7000","",1.0,"","","F","",,"2")")});
  QFile::remove(Recettes());
  Reglage("options", "defautreglement", S("9"));
  Stocker(31, 0, {"1110|x|x|20090305", "1410|1", "1610|x|20090305|x|C|x|2500|x|100|01",
                  "1610|x|20090305|x|K|x|1200|x|100|01", "1910|2|3700|0|x|x|0"});
  ASSERT_TRUE(TransfertFactureStockeeLb2035(*ctx_, 31, 2));
  QStringList l = Lignes(Recettes());
  ASSERT_EQ(l.size(), 3);
  EXPECT_TRUE(l[0].contains(S(R"("C",0.00,"9000","GRAP")"))) << l[0].toStdString();
  EXPECT_TRUE(l[1].contains(S(R"("K",0.00,"9000","GRAP")"))) << l[1].toStdString();
  EXPECT_EQ(l[2], S(R"("05/03/09","01","9",37.00,100,"DUPONT JEAN","FSE31","A","REG",0.00,"7000","",1.0,"","","T","","","2")"));
  // The file ends with an export result: No keeps it as it is, False.
  QFile f(Recettes());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("export\x1a");
  f.close();
  boites_.repondre(Dialogues::Non);
  EXPECT_FALSE(TransfertFactureStockeeLb2035(*ctx_, 31, 2));
  EXPECT_EQ(boites_.questions().back().texte,
            S("Le fichier d'échange Lb2035 contient le resultat d'un export.\n\rVoulez vous l'effacer pour enregistrer ?"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("export\x1a"));
}

TEST_P(BasesLb2035, ActesFusionnesEtCCAM) {
  ValeursActes v;
  v.piece = S("FSE1");
  v.libelle = S("DUPONT JEAN");
  v.compte = S("9000");
  auto codes = [&](const QList<const char*>& groupes) {
    QList<SSVbloc> g;
    for (const char* t : groupes) g << Groupe(t);
    QStringList r;
    for (const QString& l : EnregistrementsActes(g, v, 1)) {
      const QStringList c = l.split(u',');
      r << c[0].mid(1, 8) + u' ' + c[8].mid(1, c[8].size() - 2) + u' ' + c[3] + u' ' + c[12];
    }
    return r;
  };
  // Per act: the regroupement code by lboptccam; ATM skipped.
  const QList<const char*> ccam{"1610|x|20090305|x|ADC|x|3000|x|100|01", "2100|x|QZFA001", "1630|x|20090305|ATM|1|500"};
  v.lboptccam = 0;
  EXPECT_EQ(codes(ccam), QStringList{S("05/03/09 QZFA001 30.00 1.0")});
  v.lboptccam = 2;
  EXPECT_EQ(codes(ccam), QStringList{S("05/03/09 ADC 30.00 1.0")});
  v.lboptccam = 1;
  EXPECT_EQ(codes(ccam), QStringList{S("05/03/09 ADC 30.00 1.0")});
  // Merged: one record per date, past a 2100 and the groups between acts.
  v.fusion = true;
  v.lboptccam = 2;
  EXPECT_EQ(codes({"1610|x|20090305|x|C|x|2500|x|100|01", "1610|x|20090305|x|V|x|3000|x|100|01",
                   "1610|x|20090305|x|K|x|1000|x|100|01", "1910|3|6500|0|x|x|0"}),
            QStringList{S("05/03/09 C+V+K 65.00 1.0")});
  EXPECT_EQ(codes({"1610|x|20090305|x|C|x|2500|x|100|01", "1610|x|20090306|x|V|x|3000|x|100|01",
                   "1610|x|20090305|x|K|x|1000|x|100|01"}),
            (QStringList{S("05/03/09 C 25.00 1.0"), S("06/03/09 V 30.00 1.0"), S("05/03/09 K 10.00 1.0")}));
  EXPECT_EQ(codes({"1610|x|20090305|x|C|x|2500|x|100|01", "1610|x|20090305|x|ADC|x|3000|x|100|01", "2100|x|QZFA001",
                   "1810|x", "1620|x|20090305|IK|1200|12", "1620|x|20090305|IFD|250|1"}),
            QStringList{S("05/03/09 C+ADC+12 69.50 1.0")});
  // With lboptccam 0 the regroupement act stays out of the merge: its 2100 writes it.
  v.lboptccam = 0;
  EXPECT_EQ(codes({"1610|x|20090305|x|C|x|2500|x|100|01", "1610|x|20090305|x|ADC|x|3000|x|100|01", "2100|x|QZFA001",
                   "1610|x|20090305|x|K|x|1000|x|100|01"}),
            (QStringList{S("05/03/09 C+K 35.00 1.0"), S("05/03/09 QZFA001 30.00 1.0")}));
  // A 1620 of quantity 1 joins without its quantity.
  EXPECT_EQ(codes({"1610|x|20090305|x|C|x|2500|x|100|01", "1620|x|20090305|IK|1200|1", "1910|2|3700|0|x|x|0"}),
            QStringList{S("05/03/09 C+IK 37.00 1.0")});
  // Per act: C and IK each in its record, with its amount and quantity.
  v.fusion = false;
  EXPECT_EQ(codes({"1610|x|20090305|x|C|x|2500|x|100|01", "1620|x|20090305|IK|1200|12"}),
            (QStringList{S("05/03/09 C 25.00 1.0"), S("05/03/09 IK 12.00 12.0")}));
  v.fusion = true;
  // Fourteen acts of one date: all in the record.
  QList<const char*> quatorze;
  for (int i = 0; i < 14; ++i) quatorze << "1610|x|20090305|x|C|x|100|x|100|01";
  EXPECT_EQ(codes(quatorze), QStringList{S("05/03/09 C+C+C+C+ 14.00 1.0")});
  EXPECT_TRUE(EstRegroupementCCAM(S("ATM")));
  EXPECT_FALSE(EstRegroupementCCAM(S("adc")));
  EXPECT_FALSE(EstRegroupementCCAM(S("ADC ")));
}

TEST_P(BasesLb2035, GroupesInvalidesNEcriventRien) {
  Stocker(20, 0, {"1410|1", "1610|x|20090305|x|C|x|25,00|x|100|01", "1910|1|2500|0|x|x|0"});
  EXPECT_FALSE(TransfertFactureStockeeLb2035(*ctx_, 20, 2));
  EXPECT_TRUE(boites_.questions().back().texte.contains(S("La facture N° 20"))) << boites_.questions().back().texte.toStdString();
  Stocker(21, 0, {"1410|1", "1910|1|2500"});
  EXPECT_FALSE(TransfertFactureStockeeLb2035(*ctx_, 21, 2));
  EXPECT_TRUE(boites_.questions().back().texte.contains(S("La facture N° 21")));
  EXPECT_FALSE(QFile::exists(Recettes()));
}

// Two terminal invoices share the piece F2000005: the removal of one reads
// the stored invoices of the piece and leaves the other's line.
TEST_P(BasesLb2035, SuppressionParLaPieceEtLePatient) {
  const struct {
    qint64 code, tla;
    const char *nom, *prenom;
  } factures[] = {{901, 12000005, "MARTIN", "PAUL"}, {902, 2000005, "DUPONT", "JEAN"}};
  for (const auto& f : factures)
    bd().executer(S("INSERT INTO stockage_DES (SDES_CODE, SDES_NO_FACT_TLA, SDES_NOMPATIENT, SDES_PRENOMPATIENT, "
                    "SDES_DATFSE, SDES_NOPATIENT) VALUES (?, ?, ?, ?, ?, 0)"),
                  {f.code, f.tla, S(f.nom), S(f.prenom), bd().valeurDate(QDate(2009, 3, 5))});
  auto ligne = [](const char* libelle) {
    return S(R"("05/03/09","01","0",23.00,100,"%1","F2000005","A","C",0.00,"7000","",1.0,"","",F,"","","2")")
        .arg(S(libelle));
  };
  {
    QFile f(Recettes());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(versAnsi(ligne("DUPONT JEAN") + S("\r\n") + ligne("MARTIN PAUL") + S("\r\n")));
  }
  SupprimerFSELb2035(*ctx_, 12000005);
  EXPECT_EQ(Lignes(Recettes()), QStringList{ligne("DUPONT JEAN")});
}

// Stored invoices 123 and 100123 are both written FSE123 (a code's last
// five digits), and with a manual reference both labels end " / FSE123":
// each removal takes its own invoice's line only.
TEST_P(BasesLb2035, SuppressionDeMemePieceCinqChiffres) {
  bd().executer(S("INSERT INTO stockage_DES (SDES_CODE, SDES_NO_FACT_TLA, SDES_NOMPATIENT, SDES_PRENOMPATIENT, "
                  "SDES_DATFSE, SDES_NOPATIENT, SDES_ANNULEE) VALUES (123, 0, 'DUPONT', 'JEAN', ?, 0, 0), "
                  "(100123, 0, 'MARTIN', 'PAUL', ?, 0, 0)"),
                {bd().valeurDate(QDate(2009, 3, 5)), bd().valeurDate(QDate(2009, 3, 6))});
  auto ligne = [](const char* date, const char* libelle, const char* piece) {
    return S(R"("%1","01","0",23.00,100,"%2","%3","A","C",0.00,"7000","",1.0,"","",F,"","","2")")
        .arg(S(date), S(libelle), S(piece));
  };
  const QString dupont = ligne("05/03/09", "DUPONT JEAN", "FSE123"), martin = ligne("06/03/09", "MARTIN PAUL", "FSE123"),
                dupontRef = ligne("05/03/09", "DUPONT JEAN / FSE123", "CHQ"),
                martinRef = ligne("06/03/09", "MARTIN PAUL / FSE123", "CHQ");
  const struct {
    qint64 numero;
    QStringList restent;
  } cas[] = {{123, {martin, martinRef}}, {100123, {dupont, dupontRef}}};
  for (const auto& c : cas) {
    {
      QFile f(Recettes());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(versAnsi(QStringList{dupont, martin, dupontRef, martinRef}.join(S("\r\n")) + S("\r\n")));
    }
    const size_t avant = boites_.questions().size();
    SupprimerFSELb2035(*ctx_, c.numero);
    EXPECT_EQ(Lignes(Recettes()), c.restent) << c.numero;
    EXPECT_EQ(boites_.questions().size(), avant) << c.numero;
  }
  // Invoice 123's row deleted first: MARTIN's line is another's, kept.
  bd().executer(S("DELETE FROM stockage_DES WHERE SDES_CODE = 123"));
  {
    QFile f(Recettes());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(versAnsi(dupont + S("\r\n") + martin + S("\r\n")));
  }
  SupprimerFSELb2035(*ctx_, 123);
  EXPECT_EQ(Lignes(Recettes()), QStringList{martin});
}

INSTANTIATE_TEST_SUITE_P(Moteurs, BasesLb2035, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
