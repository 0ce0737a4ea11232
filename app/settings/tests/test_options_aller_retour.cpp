// test-servers: postgres
// The options dialog loaded from a filled workstation and saved unchanged, on
// both engines: the main INI it writes back (a golden text: keys met in any
// case written once, the 254-character cut of a long list) and the rows its
// save rules write.
#include "settings_test.h"

#include "common/profil.h"
#include "settings/aides_options.h"
#include "settings/catalogue_options.h"
#include "velorand/utf8_qt.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace velorand;
using namespace velorand::settings;
using namespace velorand::settings::test;
using data::Moteur;

namespace {

// 300 characters: the key keeps 254 of them.
const std::string kListeLongue = "c:\\velorand\\" + std::string(288, 'x');

// Several values are meant to change on the way through: the blanks around siteTS go, etatinit 3
// comes back as 2, formuleactedefaut 12 as 012 and optionrsplb 7 as 1. Keys left out here, such as
// lbactsaisie or strbackup, show what the save adds by itself. Changing a value means changing its
// line in the expected text too.
const std::string kIniDepart =
    "[general]\r\n"
    "okts=1\r\n"
    "siteTS= https://exemple.fr \r\n"
    "etatinit=3\r\n"
    "prestadefaut=C\r\n"
    "contratAME=12345678\r\n"
    "okdesynchro=1\r\n"
    "formuleactedefaut=12\r\n"
    "optionrsplb=7\r\n"
    "[options]\r\n"
    "opbouti=1\r\n"
    "AVECDRE=1\r\n"
    "tpamo=1\r\n"
    "modefse140=2\r\n"
    "signerfse140=3\r\n"
    "lieuexec=1\r\n"
    "oprecu=1\r\n"
    "depass=500\r\n"
    "niveauPAV=2\r\n"
    "montantPAV=12,50\r\n"
    "caracterecurseur=|\r\n"
    "choixorienteclick=0\r\n"
    "noncomprbcpy=1\r\n"
    "backupfile=E:\\sauve\r\n"
    "backuplist=" +
    kListeLongue +
    "\r\n"
    "noncompnbversion=4\r\n"
    "[Orvomaj]\r\n"
    "Verif=1\r\n"
    "Download=1\r\n";

class AllerRetour : public ::testing::TestWithParam<Moteur> {
 protected:
  // The Poste is built first, for the engine under test, so its INI path and database exist when
  // the body fills them. The INI text and the rows must be in place before the test calls
  // ChargerOptions.
  AllerRetour() : p(GetParam()) {
    velorand::testing::writeFile(p.ini.toStdString(), kIniDepart);
    data::BasesDonnees& b = *p.ctx.bases;
    // utilisationSTS starts at -1 and is expected back as 1. gestionNGAP, stsassistanceauto,
    // detailcadrerechccam and defautcodephase are not set here, so the row checks at the end show
    // the defaults that the save stores for them.
    b.executer(N("insert into praticien (nomps, noidentfac, specialite, caisseexecutant, gestionCCAM, utilisationSTS, "
                 "detailoptionRechCCAM, defautcodeactivite) values ('DUPONT', '1', 1, 75, 0, -1, 1, '4')"));
    QSqlQuery id = b.executer(N("select max(idps) from praticien"));
    // A QSqlQuery starts before its first record, so next() must run before value(0) can be read.
    id.next();
    p.ctx.cartes.praticien.idpscourant = id.value(0).toInt();
    b.executer(N("delete from prescripteur"));
    // The empty name is there to be left out: three rows go in, and List1 must hold just DR A and
    // DR B.
    for (const char* nom : {"DR A", "", "DR B"})
      b.executer(N("insert into prescripteur (nompresc, identpresc) values (?, 1)"), {N(nom)});
    b.executer(N("delete from parametres where nom = 'PMSS'"));
    // The PMSS row exists but is empty; after the load and the save it must hold 294600.
    b.executer(N("insert into parametres (nom, valeur) values ('PMSS', '')"));
  }
  Poste p;
};

TEST_P(AllerRetour, ChargeEtEnregistreTelQuel) {
  ModeleOptions m;
  m.versionsysteme = 6.1;
  ChargerOptions(p.ctx, m, AucuneImprimante);
  EXPECT_EQ(m.c(N("List1")).elements, (QStringList{N("DR A"), N("DR B")}));
  EXPECT_EQ(m.c(N("Text5")).texte.size(), 254);
  EnregistrerOptions(p.ctx, m);

  // Keys already in the file keep their place and spelling, missing ones are added at the end of
  // their section, and the new [actualites] section goes last after a blank line. The space after
  // the equals sign in "etatinit= 2" or "opbouti= 1" is part of the written value and must stay.
  const std::string attendu =
      "[general]\r\n"
      "okts=1\r\n"  // one key whatever its case: the written one keeps the file's spelling
      "siteTS=https://exemple.fr\r\n"
      "etatinit= 2\r\n"
      "prestadefaut=C\r\n"
      "contratAME=12345678\r\n"
      "okdesynchro=1\r\n"
      "formuleactedefaut=012\r\n"
      "optionrsplb=1\r\n"
      "[options]\r\n"
      "opbouti= 1\r\n"
      "AVECDRE=1\r\n"
      "tpamo=1\r\n"
      "modefse140=2\r\n"
      "signerfse140=3\r\n"
      "lieuexec=1\r\n"
      "oprecu=1\r\n"
      "depass=500\r\n"
      "niveauPAV=2\r\n"
      "montantPAV=12,50\r\n"
      "caracterecurseur=|\r\n"
      "choixorienteclick=0\r\n"
      "noncomprbcpy=1\r\n"
      "backupfile=E:\\sauve\r\n"
      "backuplist=" +
      kListeLongue.substr(0, 254) +
      "\r\n"
      "noncompnbversion=4\r\n"
      "lbactsaisie=0\r\n"
      "defautreglement=0\r\n"
      "opcmd=0\r\n"
      "opctou=0\r\n"
      "opapfse=0\r\n"
      "utittx=0\r\n"
      "passauver= 0\r\n"
      "contds=0\r\n"
      "noupatient=0\r\n"
      "tpmut=0\r\n"
      "che10=0\r\n"
      "che11=0\r\n"
      "che12=0\r\n"
      "che13=0\r\n"
      "devisetrans=2\r\n"
      "opboutigi= 0\r\n"
      "opboutitx= 0\r\n"
      "opagsncf=0\r\n"
      "opagratp=0\r\n"
      "opagmines=0\r\n"
      "strbackup=\r\n"
      "compressionzip=0\r\n"
      "compressionbackup=0\r\n"
      "actionboutonacte=0\r\n"
      "curseurclignotant=0\r\n"
      "couleurcurseur=12632256\r\n"
      "checkatcv=0\r\n"
      "checkatcp=0\r\n"
      "[Orvomaj]\r\n"
      "Verif=1\r\n"
      "Download=1\r\n"
      "\r\n"
      "[actualites]\r\n"
      "aucune=0\r\n";
  // The comparison covers the whole text, so a change in key order, blanks or line ends fails as
  // surely as a wrong value.
  EXPECT_EQ(velorand::testing::readFile(p.ini.toStdString()), attendu);

  QSqlQuery q = p.ctx.bases->executer(N("select * from praticien where idps = ?"), {p.ctx.cartes.praticien.idpscourant});
  // An assertion rather than an expectation: without a row, the field checks below would have
  // nothing to read.
  ASSERT_TRUE(q.next());
  const QSqlRecord r = q.record();
  struct Attendu {
    const char* champ;
    const char* valeur;
  };
  // Values are compared as text, so one table serves number and text columns on both engines.
  // detailoptionRechCCAM must come back as the 1 it started with, and caisseexecutant as 75.
  for (const Attendu& a : {Attendu{"gestionCCAM", "0"}, Attendu{"gestionNGAP", "1"}, Attendu{"utilisationSTS", "1"},
                           Attendu{"stsassistanceauto", "1"}, Attendu{"stsaffichageinformation", "0"},
                           Attendu{"gestionExecutant", "0"}, Attendu{"caisseexecutant", "75"},
                           Attendu{"detailoptionRechCCAM", "1"}, Attendu{"detailcadrerechccam", "2"},
                           Attendu{"defautcodeactivite", "4"}, Attendu{"defautcodephase", "0"}})
    EXPECT_EQ(r.value(N(a.champ)).toString(), N(a.valeur)) << a.champ;
  EXPECT_EQ(p.lireParametre("PMSS"), N("294600"));
  // nbligs1 goes to the general file, not to the INI compared above; nothing in the fixture sets
  // it, so 2 is the default.
  EXPECT_EQ(LireTexte(FichierGeneral(p.ctx), "specia01", "nbligs1"), N("2"));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, AllerRetour, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
