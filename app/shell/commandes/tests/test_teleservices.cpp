// The teleservice requests: the age rule, the checks before the request with
// the reader counter stand-in and its reader tool, the request file read back
// line by line and by an XML reader, and the client started with its path.
#include "velorand_dossiers.h"
#include "cards/compteur_carte.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "shell/teleservices/teleservices.h"
#include "velorand_lancer.h"
#include "velorand_testing.h"
#include "velorand/utf8_qt.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace velorand;
using namespace velorand::shell::teleservices;
using velorand::testing::readFile;
using velorand::testing::writeFile;

namespace {

TEST(AgeTeleservices, SeizeAnsAvantEtLesDeuxRegles) {
  // The limit is the day sixteen years earlier, written as yyyyMMdd followed by 0000, the form in
  // which the card's birth dates are held here.
  EXPECT_EQ(DateSeizeAns(QDate(2026, 12, 16)), N("201012160000"));
  EXPECT_EQ(DateSeizeAns(QDate(2116, 2, 29)), N("210002280000"));  // 2100 has no 29 February
  // 2012 is a leap year, so 29 February is kept.
  EXPECT_EQ(DateSeizeAns(QDate(2028, 2, 29)), N("201202290000"));
  const QDate j(2026, 12, 16);
  // One beneficiary slot and birth date, with the answer expected for each teleservice. Slot 1 is
  // the card's owner.
  struct Cas {
    int b;
    const char* naissance;
    bool declaration, historique;
  } cas[] = {
      {1, "202001010000", true, true},   // the card's owner, whatever the age
      {1, "195001010000", true, true},
      {2, "201012160000", true, true},   // exactly 16 years: both
      {2, "201012170000", false, true},  // under 16
      {2, "201012150000", true, false},  // over 16
      {3, "19800101", true, false},
  };
  // For the other slots the limit is 201012160000. A birth on or before it admits the declaration,
  // and one on or after it admits the history, so only the exact day admits both. The last case
  // has a birth date of eight digits and must still count as over 16.
  for (const Cas& c : cas) {
    EXPECT_EQ(BeneficiaireAdmis(Teleservice::DeclarationMedecinTraitant, c.b, N(c.naissance), j), c.declaration) << c.naissance;
    EXPECT_EQ(BeneficiaireAdmis(Teleservice::HistoriqueRemboursements, c.b, N(c.naissance), j), c.historique) << c.naissance;
  }
}

// Builds a workspace with its settings, a context over it and filled card data, without any
// reader. A test that needs the counter check calls carteLue as well. ctx is declared last, so it
// is destroyed before the dialogues and the workspace it uses.
struct Teleservices : ::testing::Test {
  velorand::testing::TempWorkspace ws;
  DialoguesScriptees dialogues;
  std::unique_ptr<ContexteApplication> ctx;

  void SetUp() override {
    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so both are
    // static. The object is created once and kept, as a process may have only one.
    static int argc = 1;
    static char nom[] = "test";
    static char* argv[] = {nom, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    // Both settings files are on disk before the context is built over the workspace.
    // teleservices=1 is the switch that one test turns off later.
    writeFile(ws.path("etc/orvosv32.ini"), "[Options]\nrepdll=" + velorand::testing::dossierSesam() + "\n");
    writeFile(ws.path("etc/vlsoin.ini"), "[general]\nteleservices=1\n");
    ctx = velorand::testing::ContexteSurEspace({.racine = ws.root(), .dialogues = &dialogues});
    ctx->cartes.ressourcevitale = N("Log_SV");
    dialogues.limiter(20);
    remplirCartes();
  }
  // A family card: the assured person (slot 1, quality 00, no usual name) and
  // a child, chosen; the practitioner card with its situation 1.
  void remplirCartes() {
    // A reference, so the assignments below fill the context itself and not a copy.
    cards::EtatCartes& c = ctx->cartes;
    c.vitale.assure.nature = N("VI");
    c.vitale.assure.serie = N("1234567890");
    c.vitale.assure.nir = N("1800175123456");
    c.vitale.assure.cle = N("42");
    c.vitale.assure.regime = N("01");
    c.vitale.assure.caisse = N("751");
    c.vitale.assure.centre = N("0001");
    BeneficiaireVitale a;
    a.champs = QStringList{N("x")};
    // The ampersand here, and the angle brackets and accent in the child's usual name, make the
    // request show its XML escaping and its UTF-8 encoding.
    a.nompatronymique = N("DUPONT & FILS");
    a.prenom = N("Jean");
    a.qualite = N("00");
    a.naissance = N("198001010000");
    BeneficiaireVitale e;
    e.champs = QStringList{N("x")};
    e.nomusuel = N("DUPONT <Léa>");
    e.nompatronymique = N("DUPONT");
    e.prenom = N("Léa");
    e.nircertifie = N("2150175123456");
    e.clenircertifie = N("12");
    e.naissance = N("200001010000");
    e.rang = N("1");
    e.qualite = N("06");
    // The list counts from 0 but benec from 1: benec 2 is the child at index 1, and benec 1 the
    // owner at index 0.
    c.vitale.benef = {a, e};
    c.benec = 2;
    c.vitalelue = true;
    // Fields are found by position. The request takes indexes 0 to 3, then 5 and 6 for the names;
    // the empty index 4 is not written.
    c.cps.bloc1cps.champ = {"0", "8", "99900012345", "6", "", "MARTIN", "Claire"};
    // Indexes 8 and 9 supply identifiant_Type and its key, and the eight empty entries only hold
    // the positions. The slot filled must be the one situec names.
    c.cps.situcps[1].champ = {"", "", "", "", "", "", "", "", "751012345", "7"};
    c.cps.situec = 1;
  }
  // The Vitale card in the stand-in reader, its counter stored as at the beneficiary choice.
  void carteLue() {
    // The helper has to return void, because the ASSERT macros leave it with a plain return.
    ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", "vitale-famille"}), 0);
    // Keeps the counter as read now. The request later compares it with the reader's, and a
    // difference means the card was read again after the choice.
    ctx->cartes.compteurvitale = cards::LireCompteurVitale(ctx->espace, N("Log_SV")).compteur;
    ASSERT_NE(ctx->cartes.compteurvitale, 0);
  }
  // A client that writes its arguments, one a line, into appel.txt.
  void client(const std::string& nom) {
    // The script writes to appel.tmp and then renames it. A rename within one folder is a single
    // step, so appel() cannot read a half-written list.
    writeFile(ws.path(nom), "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" + ws.path("appel.tmp") + "\"\nmv \"" +
                                ws.path("appel.tmp") + "\" \"" + ws.path("appel.txt") + "\"\n");
    // Without the execute permission the script could not be started as a program.
    chmod(ws.path(nom).c_str(), 0755);
  }
  // The client runs as a separate process, so its file may appear late. The wait is at most 500
  // turns of 10 ms, about five seconds; after that the read is tried anyway.
  std::string appel() {
    for (int i = 0; i < 500 && !QFile::exists(QString::fromStdString(ws.path("appel.txt"))); ++i) QThread::msleep(10);
    return readFile(ws.path("appel.txt"));
  }
  // The text of the latest box, or an empty string when none was shown.
  QString derniere() const { return dialogues.questions().empty() ? QString() : dialogues.questions().back().texte; }
  bool existe(const char* f) { return QFile::exists(QString::fromStdString(ws.path(f))); }
};

// Breaks one condition at a time and repairs it before the next, so each message comes from its
// own check. Each expected box needs its answer queued first.
TEST_F(Teleservices, ChaqueControleArreteLaDemandeAvecSonMessage) {
  // 0 means that no beneficiary is chosen.
  ctx->cartes.benec = 0;
  dialogues.repondre(Dialogues::Ok);
  DeclarationMedecinTraitant(*ctx);
  EXPECT_EQ(derniere(), N("Choisissez d'abord un patient en lisant sa carte VITALE avant d'accéder à la déclaration médecin "
                          "traitant"));
  ctx->cartes.benec = 2;
  ctx->cartes.vitalelue = false;
  dialogues.repondre(Dialogues::Ok);
  HistoriqueRemboursements(*ctx);
  EXPECT_EQ(derniere(), N("Choisissez d'abord un patient en lisant sa carte VITALE avant de demander l'historique"));
  ctx->cartes.vitalelue = true;

  // The child born in 2000 is over 16: no history for it.
  dialogues.repondre(Dialogues::Ok);
  HistoriqueRemboursements(*ctx);
  EXPECT_EQ(derniere(), N("Bénéficiaire invalide pour accès à l'historique\r\nAccès réservé au propriétaire de la carte et "
                          "aux moins de 16 ans"));

  // Teleservices off: the counter is not read, even with the card present.
  carteLue();
  EcrireTexte(ctx->fichierinilocal, "general", "teleservices", N("0"));
  // 7 is a marker: reading the reader would overwrite it. Finding it unchanged afterwards proves
  // that the setting is checked before the card is touched.
  ctx->cartes.presencevitale = 7;
  dialogues.repondre(Dialogues::Ok);
  DeclarationMedecinTraitant(*ctx);
  EXPECT_EQ(derniere(), N("L'accès au téléservice déclaration médecin traitant n'a pas été paramétré correctement sur "
                          "votre poste\r\nConsultez votre installateur\r\n(le réglage : fichier %1, section [general], "
                          "clé teleservices=1)")
                            .arg(QDir::toNativeSeparators(ctx->fichierinilocal)));
  EXPECT_EQ(ctx->cartes.presencevitale, 7);
  // Turned on again, otherwise the counter checks below would not be reached.
  EcrireTexte(ctx->fichierinilocal, "general", "teleservices", N("1"));

  // A card read again since the choice.
  ctx->cartes.compteurvitale += 1;
  dialogues.repondre(Dialogues::Ok);
  // The stored counter is now one above the reader's, which imitates a new reading without moving
  // the card.
  DeclarationMedecinTraitant(*ctx);
  EXPECT_EQ(derniere(), N("La carte VITALE a été relue depuis le choix du bénéficiaire\r\nRelisez la carte VITALE avant "
                          "d'accéder à la déclaration médecin traitant"));
  // The card taken out of the reader.
  ASSERT_EQ(velorand::testing::lecteurDemo({"remove", "vitale"}), 0);
  dialogues.repondre(Dialogues::Ok);
  // The stored counter is still wrong, yet the message is about the missing card: presence is
  // tested before the counters are compared.
  DeclarationMedecinTraitant(*ctx);
  EXPECT_EQ(derniere(), N("La carte VITALE n'est plus présente dans le lecteur\r\nRelisez la carte VITALE avant "
                          "d'accéder à la déclaration médecin traitant"));
  EXPECT_EQ(ctx->cartes.presencevitale, 0);
  // A refused request must leave no file behind, for either teleservice.
  EXPECT_FALSE(existe("orvoDT.xml"));
  EXPECT_FALSE(existe("orvoHRI.xml"));
}

TEST_F(Teleservices, LaDemandeDeDeclarationLigneParLigneEtSonClient) {
  carteLue();
  // Installed before the request, which starts the program of this name from the workspace folder.
  client("OrvoDMT");
  DeclarationMedecinTraitant(*ctx);
  EXPECT_TRUE(dialogues.questions().empty()) << derniere().toStdString();
  const QString chemin = QString::fromStdString(ws.path("orvoDT.xml"));
  // The only argument is the path of the request file; the line end comes from the script's echo.
  // Waiting here also means the client has run before the file is examined.
  EXPECT_EQ(appel(), chemin.toStdString() + "\n");

  QFile f(chemin);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray octets = f.readAll();
  // The request holds names and NIR numbers, so group and others get no access. The stat call
  // below checks the whole mode, 0600, on the system side.
  EXPECT_EQ(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                               QFileDevice::WriteOther),
            QFileDevice::Permissions{});
  struct stat st {};
  ASSERT_EQ(stat(chemin.toLocal8Bit().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The last line ends with CRLF too. Those two bytes are cut before the split, which would
  // otherwise give a fortieth, empty entry.
  ASSERT_TRUE(octets.endsWith("\r\n"));
  const QStringList lignes = QString::fromUtf8(octets.chopped(2)).split(N("\r\n"));
  const QString compteur = QString::number(ctx->cartes.compteurvitale);
  // Tag names, their order and the indent of four spaces per level are all compared as literal
  // text, so any change to the layout has to be made here too.
  const QStringList attendu{
      N("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"),
      N("<requests>"),
      N("    <request>"),
      N("        <donnes_Session>"),
      N("            <compteur>") + compteur + N("</compteur>"),
      N("            <resvitale>Log_SV</resvitale>"),
      N("            <versionVL>02.04</versionVL>"),
      N("            <pointini>") + ctx->fichierinilocal + N("</pointini>"),
      N("        </donnes_Session>"),
      N("        <donnes_Vitale>"),
      N("            <nature>VI</nature>"),
      N("            <numserie>1234567890</numserie>"),
      N("            <NIR_Assure>1800175123456</NIR_Assure>"),
      N("            <cle_NIR_Assure>42</cle_NIR_Assure>"),
      N("            <code_Regime>01</code_Regime>"),
      N("            <code_Caisse>751</code_Caisse>"),
      N("            <code_Centre>0001</code_Centre>"),
      N("            <nom_Usuel>DUPONT &lt;Léa&gt;</nom_Usuel>"),
      N("            <nom_Famille>DUPONT</nom_Famille>"),
      N("            <prenom>Léa</prenom>"),
      N("            <nom_assure>DUPONT &amp; FILS</nom_assure>"),
      N("            <prenom_assure>Jean</prenom_assure>"),
      N("            <NIR_Beneficiaire>2150175123456</NIR_Beneficiaire>"),
      N("            <cle_NIR_Beneficiaire>12</cle_NIR_Beneficiaire>"),
      N("            <date_Naissance>200001010000</date_Naissance>"),
      N("            <rang>1</rang>"),
      N("        </donnes_Vitale>"),
      N("        <donnes_CPS>"),
      N("            <type_Carte>0</type_Carte>"),
      N("            <type_Id_National>8</type_Id_National>"),
      N("            <id_National>99900012345</id_National>"),
      N("            <cle_Id_National>6</cle_Id_National>"),
      N("            <nom_Patronymique>MARTIN</nom_Patronymique>"),
      N("            <prenom_Usuel>Claire</prenom_Usuel>"),
      N("            <identifiant_Type>751012345</identifiant_Type>"),
      N("            <cle_Identifiant_Type>7</cle_Identifiant_Type>"),
      N("        </donnes_CPS>"),
      N("    </request>"),
      N("</requests>"),
  };
  // Stops the test on a wrong count, so the loop below cannot index past the end.
  ASSERT_EQ(lignes.size(), 39);
  for (int i = 0; i < 39; ++i) EXPECT_EQ(lignes[i], attendu[i]) << "ligne " << i + 1;

  // An XML reader gets the names back as they were held.
  QXmlStreamReader x(octets);
  QMap<QString, QString> valeurs;
  // readElementText expects text alone and raises an error on a nested element. The containers
  // requests, request and donnes_* are therefore passed over, and only the leaves are stored by
  // name.
  while (!x.atEnd())
    if (x.readNext() == QXmlStreamReader::StartElement && x.name() != QLatin1String("requests") &&
        x.name() != QLatin1String("request") && !x.name().startsWith(QLatin1String("donnes_")))
      valeurs[x.name().toString()] = x.readElementText();
  ASSERT_FALSE(x.hasError()) << x.errorString().toStdString();
  // The file holds &lt; and &gt;, and the reader gives back the plain characters, so the text was
  // escaped exactly once.
  EXPECT_EQ(valeurs.value(N("nom_Usuel")), N("DUPONT <Léa>"));
  EXPECT_EQ(valeurs.value(N("nom_assure")), N("DUPONT & FILS"));
}

TEST_F(Teleservices, LaDemandeDHistoriqueSansLesLignesAssureEtSansSonClient) {
  carteLue();
  ctx->cartes.benec = 1;  // the card's owner
  // An assured slot whose quality is not 00: the declaration's lines stay empty.
  ctx->cartes.vitale.benef[0].qualite = N("01");
  // One answer for the message about the client, which this test does not install.
  dialogues.repondre(Dialogues::Ok);
  HistoriqueRemboursements(*ctx);
  // The request is written; the missing client is told.
  EXPECT_TRUE(derniere().startsWith(N("Le programme du téléservice (") + QString::fromStdString(ws.path("OrvoHR")) +
                                    N(") est absent du dossier de Velorand")));
  const QStringList lignes =
      QString::fromUtf8(QByteArray::fromStdString(readFile(ws.path("orvoHRI.xml")))).split(N("\r\n"), Qt::SkipEmptyParts);
  // Two fewer than the declaration's 39, as nom_assure and prenom_assure are left out. The empty
  // piece after the final CRLF is dropped by the split.
  ASSERT_EQ(lignes.size(), 37);
  // Up to index 19 both requests have the same layout. In the declaration, indexes 20 and 21 hold
  // the two assured lines; here the beneficiary's NIR follows at once.
  EXPECT_EQ(lignes[19], N("            <prenom>Jean</prenom>"));
  // The owner has no certified NIR in this data. The element is written empty rather than omitted,
  // so the line count does not depend on the card's content.
  EXPECT_EQ(lignes[20], N("            <NIR_Beneficiaire></NIR_Beneficiaire>"));
  // The search respects case, so NIR_Assure does not match and only the two assured name lines
  // would.
  EXPECT_FALSE(lignes.join(u' ').contains(N("assure>")));

  // Asks for the lines alone, without starting a client. With no slot of quality 00 the two
  // assured lines remain, but empty, and the count is again 39.
  const QStringList d = LignesRequete(*ctx, Teleservice::DeclarationMedecinTraitant);
  ASSERT_EQ(d.size(), 39);
  EXPECT_EQ(d[20], N("            <nom_assure></nom_assure>"));
  EXPECT_EQ(d[21], N("            <prenom_assure></prenom_assure>"));
}

}  // namespace
