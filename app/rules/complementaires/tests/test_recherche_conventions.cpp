// test-servers: postgres
// The convention searches over a small fixture (two signatories, grouped and
// ungrouped rows, correspondence and regroupement rows) with a scripted
// choice window, on both engines.
#include "complementaires_test.h"

#include "rules/complementaires/contrats.h"
#include "rules/complementaires/recherche_conventions.h"

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::complementaires;
using namespace velorand::rules::complementaires::test;

namespace {

class Recherche : public ::testing::TestWithParam<data::Moteur> {
 protected:
  Recherche() {
    groupee = f.Convention("SIG1", "11111111", "1", "01???????", "RO");
    libre = f.Convention("SIG2", "12345678", "0", "", "RO");
    libre2 = f.Convention("SIG3", "12345678", "0", nullptr, "RO");
    autreSpecialite = f.Convention("SIG4", "12345678", "0", "", "RO", 19);
    f.Executer(N("insert into mutregroup (AMC, critsec, orgsignataire, typconv) values ('AMCRO', '01751???\?', 'SIG1', "
                 "'RO')"));
  }
  EntreeRecherche Entree(const char* contrat) {
    EntreeRecherche e;
    e.contrat = N(contrat);
    e.regime = N("01");
    e.caisse = N("751");
    e.centre = N("0031");
    e.routage = N("RO");
    e.specialite = SpecialiteCourante(f.ctx.cartes.cps);
    return e;
  }
  void Ini(const char* general) { f.Ini(general); }
  FeuilleComplementaire f{GetParam()};
  qint32 groupee = 0, libre = 0, libre2 = 0, autreSpecialite = 0;
};

TEST_P(Recherche, DeuxCorrespondancesAucuneConvention) {
  f.Executer(N("insert into mutcorresp (regcaicen, mutnum, noamc) values ('01??????\?', null, 'A1')"));
  f.Executer(N("insert into mutcorresp (regcaicen, mutnum, noamc) values ('01751???\?', '1234???\?', 'A2')"));
  QString noamc;
  qint32 numero = 7;
  int origine = 0;
  EXPECT_FALSE(RechercherConventionsRO(f.ctx, Entree("12345678"), noamc, numero, origine));
  EXPECT_EQ(numero, 0);
  EXPECT_TRUE(noamc.isEmpty());
  EXPECT_EQ(origine, 0);
  EXPECT_EQ(f.fenetres, 0);
}

TEST_P(Recherche, LaConventionCouranteGardeeSansFenetre) {
  QString noamc;
  qint32 numero = libre2;
  int origine = 0;
  EXPECT_TRUE(RechercherConventionsRO(f.ctx, Entree("12345678"), noamc, numero, origine));
  EXPECT_EQ(numero, libre2);
  EXPECT_EQ(origine, 1);
  EXPECT_EQ(f.fenetres, 0);
}

// The number of an ungrouped row is matched as a pattern: "?" any one
// character, "%" itself.
TEST_P(Recherche, LeNumeroDUneConventionNonGroupeeEstUnMotif) {
  for (const char* n : {"1234567?", "12*", "1234####"}) {
    QString noamc = N(n);
    qint32 numero = libre2;
    int origine = 0;
    EXPECT_TRUE(RechercherConventionsRO(f.ctx, Entree("12345678"), noamc, numero, origine)) << n;
    EXPECT_EQ(numero, libre2) << n;
    EXPECT_EQ(f.fenetres, 0) << n;
  }
  QString noamc = N("1234567%");
  qint32 numero = libre2;
  int origine = 0;
  RechercherConventionsRO(f.ctx, Entree("12345678"), noamc, numero, origine);
  EXPECT_NE(numero, libre2);
}

TEST_P(Recherche, PlusieursLignesLaFenetreEtSaCaseDeFermeture) {
  QString noamc;
  qint32 numero = 0;
  int origine = 0;
  // The grouped row of the body found through the regroupement and the
  // ungrouped rows; the one without criterion is not listed. Closed: nothing.
  EXPECT_TRUE(RechercherConventionsRO(f.ctx, Entree("12345678"), noamc, numero, origine));
  EXPECT_EQ(f.fenetres, 1);
  EXPECT_EQ(f.listees, 2);
  EXPECT_EQ(numero, 0);
  EXPECT_TRUE(noamc.isEmpty());
  // OK on the second row.
  f.choix = [](ChoixConvention& c) {
    c.cliquerLigne(2);
    c.ok();
  };
  EXPECT_TRUE(RechercherConventionsRO(f.ctx, Entree("12345678"), noamc, numero, origine));
  EXPECT_EQ(numero, libre);
  EXPECT_EQ(f.ctx.complementaires.contratconventionchoisie, N("12345678"));
  // One row listed, [general] afficheconventionunique missing: the window
  // opens, and its close box keeps that row.
  f.choix = nullptr;
  f.Executer(N("delete from mutuelles4 where numero = ?"), {groupee});
  numero = 0;
  EXPECT_TRUE(RechercherConventionsRO(f.ctx, Entree("12345678"), noamc, numero, origine));
  EXPECT_EQ(f.fenetres, 3);
  EXPECT_EQ(f.listees, 1);
  EXPECT_EQ(numero, libre);
}

TEST_P(Recherche, AfficheConventionUniqueZero) {
  Ini("afficheconventionunique=0\n");
  f.Executer(N("delete from mutuelles4 where numero in (?, ?)"), {libre2, groupee});
  QString noamc;
  qint32 numero = 0;
  int origine = 0;
  EXPECT_TRUE(RechercherConventionsRO(f.ctx, Entree("12345678"), noamc, numero, origine));
  EXPECT_EQ(numero, libre);
  EXPECT_EQ(f.fenetres, 0);
}

TEST_P(Recherche, RepliSurLesConventionsDuRegime) {
  // A known AMC number without signatory body whose rows all fail the
  // beneficiary's criterion: the speciality's rows for the regime instead.
  f.Executer(N("update mutuelles4 set criteresecondaire = null where numero = ?"), {libre});
  f.Executer(N("delete from mutuelles4 where numero = ?"), {libre2});
  Ini("afficheconventionunique=0\n");
  QString noamc = N("12345678");
  qint32 numero = 0;
  int origine = 0;
  EXPECT_TRUE(RechercherConventionsRO(f.ctx, Entree("12345678"), noamc, numero, origine));
  EXPECT_EQ(numero, groupee);
  EXPECT_EQ(f.fenetres, 0);
}

TEST_P(Recherche, RechercheAMC) {
  EntreeRecherche e = Entree("");
  e.routage.clear();
  QString sortie = N("x");
  qint32 numero = 3;
  int origine = 0;
  const quint64 avant = f.ctx.bases->instructionsExecutees();
  EXPECT_FALSE(RechercherConventionsAMC(f.ctx, e, sortie, numero, origine));
  EXPECT_EQ(f.ctx.bases->instructionsExecutees(), avant);  // no query
  EXPECT_TRUE(sortie.isEmpty());
  EXPECT_EQ(numero, 3);

  // The DRE case: the AMC number alone, through its regroupement.
  f.Executer(N("insert into mutregroup (AMC, critsec, orgsignataire, typconv) values ('AMC1', '', 'SIG9', 'SP')"));
  const qint32 dre = f.Convention("SIG9", "CT9", "0", "", "SP");
  f.choix = [](ChoixConvention& c) { c.ok(); };
  EXPECT_TRUE(RechercherConventionsAMC(f.ctx, N("AMC1"), SpecialiteCourante(f.ctx.cartes.cps), sortie, numero));
  EXPECT_EQ(f.fenetres, 1);
  EXPECT_EQ(numero, dre);
  EXPECT_EQ(sortie, N("CT9"));
  // A number typed with a quote or a "%" is searched as typed: not found.
  for (const char* n : {"AMC1'", "AMC%", "AMC_"}) {
    sortie = N("x");
    EXPECT_FALSE(RechercherConventionsAMC(f.ctx, N(n), SpecialiteCourante(f.ctx.cartes.cps), sortie, numero)) << n;
    EXPECT_TRUE(sortie.isEmpty());
  }
}

TEST_P(Recherche, SansSituationAucuneConvention) {
  f.ctx.cartes.cps.situec = 0;
  QString noamc = N("12345678");
  qint32 numero = 0;
  int origine = 0;
  EXPECT_FALSE(RechercherConventionsRO(f.ctx, Entree("12345678"), noamc, numero, origine));
  EXPECT_EQ(numero, 0);
}

TEST_P(Recherche, ChargerContratMutuelleParRoutage) {
  Ini("afficheconventionunique=0\n");
  f.Executer(N("delete from mutuelles4 where numero in (?, ?)"), {libre2, groupee});
  EntreeContrat e;
  e.contrat = N("12345678");
  e.regime = N("01");
  e.caisse = N("751");
  e.centre = N("0031");
  e.routage = N("RO");
  e.specialite = SpecialiteCourante(f.ctx.cartes.cps);
  QString sortie;
  qint32 numero = 0;
  int mode = 0;
  EXPECT_TRUE(ChargerContratMutuelle(f.ctx, e, sortie, numero, mode));
  EXPECT_EQ(numero, libre);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(f.ctx.complementaires.numeroconvention, libre);
}

TEST_P(Recherche, LeModeDeGestionVientDeLaRechercheQuiDecide) {
  f.Executer(N("insert into mutregroup (AMC, critsec, orgsignataire, typconv) values ('AMC1', '', 'SIG9', 'SP')"));
  const qint32 dre = f.Convention("SIG9", "CT9", "0", "", "SP");
  struct Cas {
    const char* contrat;
    const char* routage;
    bool ok;  // OK in the choice window, else its close box
    qint32 numero;
    int mode;
  };
  for (const Cas& c : {Cas{"AMC1", "", true, dre, 2},  // typed by hand, no routing code: the AMC search
                       Cas{"AMC1", "SP", true, dre, 2},
                       Cas{"12345678", "RO", false, 0, 1}}) {  // no convention chosen: still the RO search's mode
    f.choix = [&](ChoixConvention& w) {
      if (c.ok) w.ok();
    };
    EntreeContrat e;
    e.contrat = N(c.contrat);
    e.regime = N("01");
    e.caisse = N("751");
    e.centre = N("0031");
    e.routage = N(c.routage);
    e.specialite = SpecialiteCourante(f.ctx.cartes.cps);
    QString sortie;
    qint32 numero = 0;
    int mode = 0;
    EXPECT_TRUE(ChargerContratMutuelle(f.ctx, e, sortie, numero, mode)) << c.contrat << c.routage;
    EXPECT_EQ(numero, c.numero) << c.contrat << c.routage;
    EXPECT_EQ(mode, c.mode) << c.contrat << c.routage;
  }
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Recherche, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL));

}  // namespace
