// The practitioner's document models on a real base: the look-up by billing
// identifier, the copy made on first use, the fill with the sheet's values
// and the saved copy of a receipt.
#include "velorand_dossiers.h"
#include "records/documents/modeles_documents.h"

#include "common/erreur.h"
#include "common/tests/bureau_note.h"
#include "common/profil.h"
#include "data/bases.h"
#include "cards/vitale/positions_vitale.h"
#include "records/tests/dossiers_test.h"
#include "velorand/utf8_qt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace velorand;
using namespace velorand::documents;
using namespace velorand::records::test;

namespace {

// Each test gets a new fixture, and so its own context and workspace. SetUp puts one shared model
// there with five fields, on which the tests build their cases.
class Modeles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The default locale belongs to the whole process. TearDown sets it to C, otherwise tests run
    // later in the same binary would still format in French.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    ecrire(N("modlrecu.rtf"), "{\\rtf1 %NOM %PRENOM %CP - %DATNAIS %TOTALFAC\\par}\n");
  }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
  QString racine() const { return t.ctx.espace.racine; }
  // WriteOnly truncates, so writing an existing name replaces its content. The ASSERT leaves just
  // this helper: on a failed open the test is marked failed but its body goes on.
  void ecrire(const QString& nom, const QByteArray& o) {
    QFile f(QDir(racine()).filePath(nom));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(o);
  }
  // A missing file and an empty one both give an empty array. Tests that must tell them apart ask
  // QFile::exists as well.
  QByteArray lire(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Inserts a row and makes it the current practitioner through the key that "returning" gives
  // back. q.next() must come first, since a query stands before its first row. A null variant is
  // stored as SQL NULL.
  void praticien(const QVariant& no, const QVariant& cle) {
    QSqlQuery q = t.ctx.bases->executer(N("insert into praticien (nomps, noidentfac, cleidentfac) values ('X', ?, ?) "
                                          "returning IdPS"),
                                        {no, cle});
    q.next();
    t.ctx.cartes.praticien.idpscourant = q.value(0).toInt();
  }
  // The name carries braces, which delimit groups in RTF, and trailing blanks; the first name
  // carries accents. The merge must escape the first, trim the second and encode the third. benec
  // counts from 1, so 1 is the sole entry of the list.
  void beneficiaire() {
    BeneficiaireVitale b;
    b.nomusuel = N("MARTIN{A}  ");
    b.prenom = N("Hélène");
    b.naissance = N("19800215");
    t.ctx.cartes.vitale.benef = {b};
    t.ctx.cartes.benec = 1;
  }
  ContexteDossiers t;
};

TEST_F(Modeles, UnIdentifiantCourtOuManquantAgitSurLeModelePartage) {
  // "1234567" and "8" make eight characters, one fewer than the "12345678" and "9" that get a copy
  // in the next test. The second case is a typed null string, thus a NULL column.
  for (const auto& [no, cle] : {std::pair<QVariant, QVariant>{N("1234567"), N("8")},
                                {QVariant(QMetaType(QMetaType::QString)), N("8")}}) {
    praticien(no, cle);
    EXPECT_EQ(ModelePraticien(t.ctx, N("modlrecu.rtf")), QDir(racine()).filePath(N("modlrecu.rtf")));
  }
  // The returned path alone would not show a copy made in passing, so the models in the workspace
  // are counted too.
  EXPECT_EQ(QDir(racine()).entryList({N("*.rtf")}).size(), 1);
}

// The copy is named by identifier, key and model: "12345678", "9" and "modlrecu.rtf" give
// 123456789modlrecu.rtf. In the receipt the braces come out escaped, é as \'e9, 19800215 as
// 15/02/1980, 3150 centimes as 31,50, and the model's LF as CRLF.
TEST_F(Modeles, LaPremiereQuittanceCreeLaCopieDuPraticien) {
  praticien(N("12345678"), N("9"));
  beneficiaire();
  t.ctx.feuille.facfse.ident.nofse[1] = 12;
  SourceDocument s;
  s.facture.total = Montant::DepuisCentimes(3150);
  ModeleRecuPraticien(t.ctx, N("modlrecu.rtf"), N("recu.rtf"), s);
  const QString copie = QDir(racine()).filePath(N("123456789modlrecu.rtf"));
  ASSERT_TRUE(QFile::exists(copie));
  // The beneficiary is chosen but the patient record stands on no row: CP is its name.
  EXPECT_EQ(lire(QDir(racine()).filePath(N("recu.rtf"))).toStdString(),
            std::string("{\\rtf1 MARTIN\\{A\\} H\\'e9l\\'e8ne CP - 15/02/1980 31,50\\par}\r\n"));
  // Later changes of the shared model no longer reach this practitioner.
  ecrire(N("modlrecu.rtf"), "autre\n");
  ModeleRecuPraticien(t.ctx, N("modlrecu.rtf"), N("recu.rtf"), s);
  // Had the second call read the shared model again, the receipt would be exactly this text,
  // "autre" with its line end turned to CRLF.
  EXPECT_NE(lire(QDir(racine()).filePath(N("recu.rtf"))), QByteArray("autre\r\n"));
}

TEST_F(Modeles, UnModeleManquantNEstDitQueParLaCommandeDOuverture) {
  QFile::remove(QDir(racine()).filePath(N("modlrecu.rtf")));
  praticien(N("12345678"), N("9"));
  ModeleRecuPraticien(t.ctx, N("modlrecu.rtf"), N("recu.rtf"), {});
  // The silent call runs first, so the single question counted below can come from
  // OuvrirModeleDocument alone.
  EXPECT_TRUE(t.boites.questions().empty());
  OuvrirModeleDocument(t.ctx, false, N("modlrecu.rtf"), N("recu.rtf"), {});
  ASSERT_EQ(t.boites.questions().size(), 1u);
  EXPECT_EQ(t.boites.questions().back().texte, N("Impossible de trouver le modèle de reçu"));
  EXPECT_FALSE(QFile::exists(QDir(racine()).filePath(N("recu.rtf"))));
}

TEST_F(Modeles, LesModelesLivresRemplissentUnNouvelEspaceEtGardentCeuxDuCabinet) {
  QFile::remove(QDir(racine()).filePath(N("modlrecu.rtf")));
  // One model is absent and another already holds the practice's own text: delivery must bring the
  // first and leave the second as it stands.
  ecrire(N("modlbe.rtf"), "le mien\n");
  LivrerModeles(racine());
  EXPECT_EQ(lire(QDir(racine()).filePath(N("modlbe.rtf"))), QByteArray("le mien\n"));
  beneficiaire();
  t.ctx.feuille.facfse.ident.nofse[1] = 12;
  const DonneesFusion d = ValeursDocument(t.ctx, {}, std::nullopt, nullptr, QDate(2026, 12, 16));
  for (const QString& nom : {N("modlrecu.rtf"), N("modlbe.rtf"), N("modlep.rtf")}) {
    SCOPED_TRACE(nom.toStdString());
    // Read from the source folder, not the workspace, so the shipped modlbe.rtf is merged as well
    // although the workspace keeps "le mien" under that name.
    const QByteArray livre = lire(QString::fromStdString(velorand::testing::dossierSource() + "/data/modeles/") + nom);
    ASSERT_FALSE(livre.isEmpty());
    if (nom != N("modlbe.rtf")) {
      EXPECT_EQ(lire(QDir(racine()).filePath(nom)), livre);
    }
    // Every field is one the merge knows: none is written back as "%NAME".
    const QString rempli = QString::fromLatin1(FusionnerModele(livre, d, true, nom));
    // A percent sign followed by a letter marks a field left unfilled; one followed by a digit or
    // a blank is ordinary text. On failure the message shows 40 characters from the first such
    // field.
    static const QRegularExpression inconnu(QStringLiteral("%[A-Za-z]"));
    EXPECT_FALSE(rempli.contains(inconnu)) << rempli.mid(rempli.indexOf(inconnu), 40).toStdString();
    // An empty result would pass the check above, so a value known to be in the data must also
    // appear.
    EXPECT_TRUE(rempli.contains(QStringLiteral("H\\'e9l\\'e8ne"))) << rempli.toStdString();
  }
}

// A child taken without a card of its own: the insured person comes from the
// sheet's identity, the coverage from the rights at the latest act date.
TEST_F(Modeles, LAssureEtLaCouvertureDUnBeneficiaireSansCarte) {
  cards::IndicesChampsGroupes4(t.ctx.cartes.positions);
  BeneficiaireVitale enfant;
  enfant.nomusuel = N("MARTIN");
  enfant.prenom = N("Emma");
  enfant.qualite = N("06");
  // Thirteen empty entries, because indexes 8 and 9 are assigned below and operator[] does not
  // grow a list.
  enfant.champs = QStringList(13);
  enfant.champs[8] = N("4");
  // CODECOUVERTURE is expected as these two fields joined, "4" and "0300" giving 40300. The codes
  // kept at the choice would give 00100, so the result tells which source was used.
  enfant.champs[9] = N("0300");
  // Kept at the choice, since changed on the card.
  enfant.codeALD = N("0");
  enfant.codeSituation = N("0100");
  t.ctx.cartes.vitale.benef = {enfant};
  t.ctx.cartes.benec = 1;
  // Patient and insured share the surname, so the first name is what separates them: Paul must
  // come out, not Emma. vitale.assure is left unfilled, which leaves this identity as the source.
  t.ctx.cartes.identitepatient = {N("MARTIN"), N("Emma"), N("MARTIN"), N("Paul"), {}, {}, {}, N("06"), {}};
  const DonneesFusion d = ValeursDocument(t.ctx, {}, std::nullopt, nullptr, QDate(2026, 12, 16));
  const std::pair<const char*, const char*> cas[] = {
      {"NOMASSURE", "MARTIN"}, {"NOMASSU", "MARTIN"}, {"PRENOMASSURE", "Paul"},
      {"PRENOMASSU", "Paul"},  {"CODECOUVERTURE", "40300"},
  };
  for (const auto& [nom, valeur] : cas) EXPECT_EQ(d.valeurs.value(QString::fromLatin1(nom)), N(valeur)) << nom;
}

// Where each value of the merge comes from: the practitioner card, the
// chosen beneficiary and the insured group of the Vitale card, the patient
// row, the sheet and the invoice; with no beneficiary chosen the conditional
// ones give their own names.
TEST_F(Modeles, LesSourcesDesValeursFusionnees) {
  // Builds a card group of 21 slots with just the given indexes filled. The merge reads fields by
  // position, so the others must exist, even empty.
  auto groupe = [](std::initializer_list<std::pair<int, const char*>> champs) {
    SSVbloc g;
    g.champ = QList<QByteArray>(21);
    for (const auto& [i, v] : champs) g.champ[i] = QByteArray(v);
    g.nbchamps = 21;
    return g;
  };
  cards::EtatCartes& c = t.ctx.cartes;
  c.cps.bloc1cps = groupe({{5, "DUPONT"}, {6, "Jean"}});
  // An empty situation takes index 0 so that situec 1 falls on the filled one. Its fields give the
  // expected IDPS: "12345678" and "9" are regrouped as 12 3 456789, then come 0, 1 and 24, and "2"
  // is padded to 02.
  c.cps.situcps = {SSVbloc(), groupe({{1, "0"}, {8, "12345678"}, {9, "9"}, {12, "1"}, {14, "24"}, {15, "2"}})};
  c.cps.situec = 1;
  c.vitale.assure.nir = N("1800275123456");
  c.vitale.assure.cle = N("76");
  c.vitale.assure.regime = N("01");
  c.vitale.assure.caisse = N("751");
  c.vitale.assure.centre = N("0001");
  BeneficiaireVitale b;
  b.nomusuel = N("MARTIN ");
  b.prenom = N("Emma ");
  b.naissance = N("20100203");
  b.rang = N("1");
  c.vitale.benef = {b};
  t.ctx.feuille.facfse.ident.nofse[1] = 12;
  // A record built by hand with the one column needed; no query has to stand on a patient row for
  // CP to give 75001.
  QSqlRecord patient;
  patient.append(QSqlField(N("cp"), QMetaType(QMetaType::QString)));
  patient.setValue(N("cp"), N("75001"));
  FactureDocument f;
  f.datefacture = QDate(2026, 12, 16);
  f.total = Montant::DepuisCentimes(3150);
  struct Cas {
    int benec;
    bool datee;
    std::vector<std::pair<const char*, const char*>> valeurs;
  };
  // The second case has no beneficiary and no invoice date. NOM, CP and NOIMMAT then give their
  // own names, while SECU still gives the insured number. DATE falls back on the day passed to
  // ValeursDocument, written 16/12/26; both dates are the same day, so the year's length shows
  // which was used.
  const Cas cas[] = {
      {1,
       true,
       {{"NOMPS", "DUPONT"},        {"PRENOMPS", "Jean"},        {"IDPS", "12 3 456789 0 1 24  02"},
        {"ADRESSEPS", ""},           {"TITRE", ""},               {"NOM", "MARTIN"},
        {"NOMPATIENT", "MARTIN"},    {"PRENOM", "Emma"},          {"DATNAIS", "03/02/2010"},
        {"NOIMMAT", "1800275123456"}, {"CLEIMMAT", "76"},          {"REGIME", "01"},
        {"CAISSE", "751"},           {"CENTRE", "0001"},          {"SECU", "1800275123456"},
        {"RGEM", "1"},               {"CP", "75001"},             {"NUMERO", "12"},
        {"TOTALFAC", "31,50"},       {"DATE", "16/12/2026"},      {"SOINSACCIDENT2", "NON"},
        {"NATUREASSURANCE", "Maladie"}}},
      {0,
       false,
       {{"NOM", "NOM"}, {"CP", "CP"}, {"NOIMMAT", "NOIMMAT"}, {"SECU", "1800275123456"}, {"DATE", "16/12/26"}}},
  };
  for (const Cas& k : cas) {
    c.benec = k.benec;
    f.datefacture = k.datee ? QDate(2026, 12, 16) : QDate();
    const DonneesFusion d = ValeursDocument(t.ctx, f, patient, nullptr, QDate(2026, 12, 16));
    // value() gives an empty string for an absent key, so the "" expected for ADRESSEPS and TITRE
    // accepts a missing entry as well as an empty one.
    for (const auto& [nom, valeur] : k.valeurs)
      EXPECT_EQ(d.valeurs.value(QString::fromLatin1(nom)), N(valeur)) << nom << " benec " << k.benec;
  }
}

TEST_F(Modeles, UnModeleQuiNePeutEtreLivreEstNomme) {
  // Nothing can be created beneath a regular file, so delivery has to fail, and the error must
  // name the model concerned.
  const QString fichier = QDir(racine()).filePath(N("pas-un-dossier"));
  ecrire(N("pas-un-dossier"), "x");
  try {
    LivrerModeles(fichier);
    ADD_FAILURE() << "a folder that is a file must fail";
  } catch (const Erreur& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(N("modlrecu.rtf"))) << e.what();
  }
}

TEST_F(Modeles, UnIdentifiantQuiNEstPasUnNomDeFichierEstRefuse) {
  // The identifier begins the copy's file name, so these slashes would lead out of the workspace.
  // With its key it has ten characters and is not the short case: it must throw, not fall back on
  // the shared model.
  praticien(N("../../x/y"), N("9"));
  EXPECT_THROW(ModelePraticien(t.ctx, N("modlrecu.rtf")), Erreur);
}

TEST_F(Modeles, LaCopieEnregistreeExigeUnDossierExistant) {
  const QString recu = QDir(racine()).filePath(N("recu.rtf"));
  ecrire(N("recu.rtf"), "r\r\n");
  EcrireTexte(t.ctx.fichierinilocal, "options", "sauvegarderecu", N("1"));
  EcrireTexte(t.ctx.fichierinilocal, "options", "cheminsauvegarderecu", QDir(racine()).filePath(N("absent")));
  // The target folder does not exist yet: nothing is saved and the folder is not created. After
  // mkpath the same call writes the receipt byte for byte, with 12 padded to six digits in
  // fse000012.rtf.
  SauvegarderRecu(t.ctx, recu, 12);
  EXPECT_FALSE(QFileInfo::exists(QDir(racine()).filePath(N("absent"))));
  QDir(racine()).mkpath(N("absent"));
  SauvegarderRecu(t.ctx, recu, 12);
  EXPECT_EQ(lire(QDir(racine()).filePath(N("absent/fse000012.rtf"))), QByteArray("r\r\n"));
}

// A filled document goes to the program's own view unless the word
// processor is asked for and the desktop has one; that view is the wait. A
// model to edit without any program for it says the package to install.
TEST_F(Modeles, UnDocumentRempliSeVoitDansLeProgrammeEtUnModeleDitLePaquetAInstaller) {
  velorand::test::BureauNote bureau;
  t.ctx.bureau = &bureau;
  QStringList vus;
  // Stands in for the program's own view and records the path it is asked to show.
  t.ctx.services.dossiers.apercuDocument = [&](ContexteApplication&, const QString& f) { vus << f; };
  const QString recu = QDir(racine()).filePath(N("recu.rtf"));
  struct Cas {
    const char* utittx;
    bool programme;
    bool vue;
  } cas[] = {{"0", true, true}, {"1", false, true}, {"1", true, false}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(c.utittx) + (c.programme ? " programme" : " aucun"));
    EcrireTexte(t.ctx.fichierinilocal, "options", "utittx", QString::fromLatin1(c.utittx));
    bureau.programme = c.programme;
    vus.clear();
    bureau.urls.clear();
    // Questions pile up over the cases, so each case compares against the count taken before its
    // call.
    const std::size_t avant = t.boites.questions().size();
    OuvrirModeleDocument(t.ctx, false, N("modlrecu.rtf"), N("recu.rtf"), {});
    EXPECT_EQ(vus, c.vue ? QStringList{recu} : QStringList{});
    EXPECT_EQ(bureau.urls.size(), c.vue ? 0 : 1);
    EXPECT_EQ(t.boites.questions().size() - avant, c.vue ? 0u : 1u) << "the wait box of the desktop's program only";
  }
  // Editing has no fallback on the program's view: without a desktop program, one box naming the
  // package is the sole result.
  bureau.programme = false;
  bureau.urls.clear();
  vus.clear();
  const std::size_t avant = t.boites.questions().size();
  OuvrirModeleDocument(t.ctx, true, N("modlrecu.rtf"), {}, {});
  EXPECT_TRUE(bureau.urls.isEmpty());
  EXPECT_TRUE(vus.isEmpty()) << "a model is edited, never only shown";
  ASSERT_EQ(t.boites.questions().size(), avant + 1);
  EXPECT_TRUE(t.boites.questions().back().texte.contains(N("LibreOffice Writer (paquet Debian « libreoffice-writer »")))
      << t.boites.questions().back().texte.toStdString();
  bureau.programme = true;
  OuvrirModeleDocument(t.ctx, true, N("modlrecu.rtf"), {}, {});
  EXPECT_EQ(bureau.urls, QList<QUrl>{QUrl::fromLocalFile(QDir(racine()).filePath(N("modlrecu.rtf")))});
  // bureau is destroyed when this body ends, before the fixture's context, which must not keep
  // pointing to it.
  t.ctx.bureau = nullptr;
}

}  // namespace
