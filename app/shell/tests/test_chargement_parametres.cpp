// The settings loader: the start-up keys of the main INI, the NomLAD check
// of galss.ini, the bases opened on a fresh workspace.
#include "velorand_dossiers.h"
#include "cards/compteur_carte.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "shell/chargement_parametres.h"
#include "shell/demarrage.h"
#include "velorand_lancer.h"
#include "velorand_processus_neuf.h"
#include "velorand_testing.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

using velorand::testing::readFile;
using velorand::testing::TempWorkspace;
using velorand::testing::writeFile;

// Checks what ChargeParametres() puts in an application context from the INI files of a temporary
// workspace, and what it writes, asks or refuses on the way. The Chargement fixture prepares
// orvosv32.ini; charger() then writes vlsoin.ini, builds a new context and runs the loader, so any
// other file a test needs must exist before that call. Messages are recorded in dialogues and
// input prompts in this class, which answers them without a window. Tests about the main INI
// itself write it and call the loader directly.
class FenetresMuettes : public velorand::shell::FenetresDemarrage {
 public:
  // Until a test sets reponse, each question is recorded and answered with nullopt.
  std::optional<QString> saisie(const QString& question, const QString&) override {
    questions.push_back(question);
    return reponse;
  }
  ChoixPin codePin(velorand::cards::cps::SaisiePinCPS&) override { return ChoixPin::Annuler; }
  std::unique_ptr<velorand::shell::FenetrePrincipale> creerFenetrePrincipale(velorand::ContexteApplication&) override {
    return nullptr;
  }
  QStringList questions;
  std::optional<QString> reponse;
};

// A readerless workstation with the system check switched off: the loader's
// own work only (the service library answers its version).
struct Chargement : ::testing::Test {
  TempWorkspace ws;
  velorand::DialoguesScriptees dialogues;
  FenetresMuettes fenetres;
  // Declared last, so it is destroyed first, while the workspace, the dialogs it points to and the
  // windows still exist.
  std::unique_ptr<velorand::ContexteApplication> ctx;

  void SetUp() override {
    // A valid repdll keeps the missing-library warning out of the tests that expect no dialog;
    // those about an empty repdll overwrite this file.
    writeFile(ws.path("etc/orvosv32.ini"), "[Options]\nrepdll=" + velorand::testing::dossierSesam() + "\n");
  }
  // The text in general follows the common keys and so still belongs to [general], while autres
  // must open its own sections. basefactu and baseenvoi name the same file on purpose or not at
  // all to the loader's cost: both lead to bd/f.mdb.
  void charger(const std::string& general, const std::string& autres = {}) {
    writeFile(ws.path("etc/vlsoin.ini"), "[general]\npaslect=1\ndesactiververifsysteme=1\nbasepatient=bd\\p.mdb\n"
                                         "basefactu=bd\\f.mdb\nbasebrouillon=bd\\b.mdb\nbaseenvoi=bd\\f.mdb\n" +
                                             general + autres);
    // The new context is built before the assignment destroys the old one; a test that wants the
    // old one gone first calls ctx.reset().
    ctx = velorand::testing::ContexteSurEspace(
        {.racine = ws.root(), .dialogues = &dialogues, .dossierBibliotheque = velorand::testing::dossierLib()});
    velorand::shell::ChargeParametres(*ctx, fenetres, {});
  }
  const velorand::ParametresCharges& p() { return ctx->parametres; }
};

// An empty command line falls back to etc/vlsoin.ini in the workspace; any other text here comes
// back unchanged, with its space and inner quotes.
TEST_F(Chargement, LigneDeCommandeVideDonneVlsoinDansLeDossierWindows) {
  const velorand::EspaceTravail espace{QString::fromStdString(ws.root())};
  EXPECT_EQ(velorand::shell::FichierIniLocal(espace, {}), QString::fromStdString(ws.path("etc/vlsoin.ini")));
  EXPECT_EQ(velorand::shell::FichierIniLocal(espace, QStringLiteral("/a b/\"x\".ini")), QStringLiteral("/a b/\"x\".ini"));
}

// With teleservices the Vitale reader's counter and presence come from the
// reader counter library (the stand-in beside the SESAM-Vitale libraries).
TEST_F(Chargement, CompteurDuLecteurVitaleParLaBibliothequeDeCompteurs) {
  // The first load runs before a card is inserted, so the values above 0 in the second load come
  // from the card.
  charger("teleservices=1\n");
  EXPECT_EQ(ctx->cartes.presencevitale, 0);
  EXPECT_EQ(ctx->cartes.compteurvitale, 0);
  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", "vitale-famille"}), 0);
  charger("teleservices=1\n");
  EXPECT_EQ(ctx->cartes.presencevitale, 1);
  EXPECT_GT(ctx->cartes.compteurvitale, 0);
  // The card is still in the reader, so the 0 that follows comes from the setting and not from an
  // empty reader.
  charger("teleservices=0\n");  // without teleservices the counter is not read
  EXPECT_EQ(ctx->cartes.presencevitale, 0);
  // A folder without the library leaves both at 0.
  velorand::cards::CompteurCarte c{5, 5, 5};
  EXPECT_FALSE(velorand::cards::LireCompteurCarte(QString::fromStdString(ws.root()), QStringLiteral("Log_SV"), 2, c));
  EXPECT_EQ(c.presence, 0);
  EXPECT_TRUE(velorand::cards::LireCompteurCarte(QString::fromStdString(velorand::testing::dossierSesam()),
                                                 QStringLiteral("Log_SV"), 2, c));
  EXPECT_EQ(c.presence, 1);
  // Same folder and arguments as the successful call except for the resource name, so it is "../x"
  // that makes the reading fail.
  EXPECT_FALSE(velorand::cards::LireCompteurCarte(QString::fromStdString(velorand::testing::dossierSesam()),
                                                  QStringLiteral("../x"), 2, c));
}

// repdll empty: the SESAM-Vitale libraries come from the system's library
// folders, and so does the counter library (a new process whose library path
// holds the stand-ins).
TEST_F(Chargement, SansRepdllLeCompteurVientDesDossiersDuSysteme) {
  const char* chemin = std::getenv("LD_LIBRARY_PATH");
  const std::string dossiers = velorand::testing::dossierSesam() + (chemin && *chemin ? std::string(":") + chemin : "");
  // The dynamic loader reads LD_LIBRARY_PATH when a process starts, so changing it here would come
  // too late; the test body runs in the new process and the first one stops at this return.
  if (velorand::testing::RejoueDansUnProcessusNeuf({{"LD_LIBRARY_PATH", dossiers}})) return;
  writeFile(ws.path("etc/orvosv32.ini"), "[Options]\nrepdll=\n");
  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", "vitale-famille"}), 0);
  charger("teleservices=1\n");
  EXPECT_FALSE(ctx->cartes.bibliothequesSVabsentes);
  EXPECT_EQ(ctx->cartes.presencevitale, 1);
  EXPECT_GT(ctx->cartes.compteurvitale, 0);
  // The teleservice request reads it the same way.
  EXPECT_EQ(velorand::cards::LireCompteurVitale(ctx->espace, QStringLiteral("Log_SV")).presence, 1);
  EXPECT_EQ(velorand::testing::lecteurDemo({"remove"}), 0);
}

TEST_F(Chargement, ValeursParDefautEtBasesCreees) {
  charger("");
  EXPECT_EQ(p().nomfichierini, QStringLiteral("vlsoin.ini"));
  EXPECT_TRUE(ctx->cartes.sanslecteur);
  EXPECT_EQ(p().suffixeeuro, QStringLiteral("e"));
  EXPECT_EQ(ctx->cartes.ressourcevitale, QStringLiteral("Log_SV"));
  EXPECT_EQ(ctx->complementaires.numcontratame, QStringLiteral("75500017"));
  EXPECT_EQ(ctx->transmission.delaisansARL, 2);
  EXPECT_EQ(ctx->transmission.nbmaxtransmissions, 2);
  EXPECT_EQ(p().symboleeuro, QStringLiteral("E"));
  EXPECT_EQ(ctx->transmission.centretestRSS, QStringLiteral("999"));
  EXPECT_EQ(ctx->feuille.curseursaisie, QLatin1Char('_'));
  // The default PIN is a string of one NUL character, not an empty string, so a test on isEmpty()
  // would not recognise it.
  EXPECT_EQ(ctx->cartes.codeporteur, QString(QChar(u'\0')));
  EXPECT_FALSE(ctx->cartes.codeporteurvalide);
  EXPECT_FALSE(p().modecentresante);
  ASSERT_TRUE(ctx->bases);
  // The INI gives bd\f.mdb with a backslash and a relative path; the file is made under the
  // workspace as bd/f.mdb.
  EXPECT_TRUE(QFile::exists(QString::fromStdString(ws.path("bd/f.mdb"))));
  EXPECT_TRUE(dialogues.questions().empty());
}

// A delay of 11 and a maximum of 0 both give 2, the value obtained with no key at all. An empty
// key is not the same as a missing one: centretest= gives an empty text where a missing key gives
// 999, and caracterecurseur= gives a space where a missing key gives an underscore.
TEST_F(Chargement, ClesLuesCommeLeurTableLeDit) {
  charger("devisetarif=0\npaslect=01\n", "[options]\ndevisetrans=1\ncaracterecurseur=\n[ParamEnv]\n"
                                         "delairetranssipasarl=11\nnbmaxtranslot=0\ncompression=1\n[RSS]\ncentretest=\n");
  EXPECT_EQ(p().suffixeeuro, QString());
  EXPECT_EQ(ctx->transmission.delaisansARL, 2);
  EXPECT_EQ(ctx->transmission.nbmaxtransmissions, 2);
  EXPECT_EQ(ctx->transmission.suffixecompression, QStringLiteral("/Z"));
  EXPECT_EQ(ctx->transmission.centretestRSS, QString());
  EXPECT_EQ(ctx->feuille.curseursaisie, QLatin1Char(' '));
}

// Only "1" makes a readerless workstation; with the PIN on the reader no
// dialog comes and the PIN counts as given only where there is a reader.
TEST_F(Chargement, SeulPaslect1EstSansLecteur) {
  for (const char* paslect : {"1", "01", "oui", "2"}) {
    SCOPED_TRACE(paslect);
    // charger() always writes paslect=1 first, so this test writes the whole INI itself to have a
    // single paslect key.
    writeFile(ws.path("etc/vlsoin.ini"), std::string("[general]\npaslect=") + paslect +
                                             "\ncodepinlecteur=1\ndesactiververifsysteme=1\nbasepatient=bd\\p.mdb\n"
                                             "basefactu=bd\\f.mdb\nbasebrouillon=bd\\b.mdb\nbaseenvoi=bd\\f.mdb\n"
                                             "sigleeuro=\n[ParamEnv]\ndelairetranssipasarl=1\n");
    ctx.reset();
    ctx = velorand::testing::ContexteSurEspace(
        {.racine = ws.root(), .dialogues = &dialogues, .dossierBibliotheque = velorand::testing::dossierLib()});
    velorand::shell::ChargeParametres(*ctx, fenetres, {});
    const bool sans = std::string(paslect) == "1";
    EXPECT_EQ(ctx->cartes.sanslecteur, sans);
    // The PIN is set on the reader by codepinlecteur=1, so it counts as given for "01", "oui" and
    // "2", and not for "1", which has no reader.
    EXPECT_EQ(ctx->cartes.codeporteurvalide, !sans);
    // An empty sigleeuro still gives "E", unlike the empty centretest of the test above; a delay
    // of 1 gives 2, as 11 does.
    EXPECT_EQ(p().symboleeuro, QStringLiteral("E"));
    EXPECT_EQ(ctx->transmission.delaisansARL, 2);
  }
  EXPECT_TRUE(fenetres.questions.isEmpty());
}

// The CCAM companion file is written only when it names a CCAM base already.
TEST_F(Chargement, ForceorvoccamSansBaseDansLeCompagnonNEcritRien) {
  // The companion exists but has no baseccam key, and it must come back byte for byte although
  // forceorvoccam is 1.
  writeFile(ws.path("etc/orvoccam.ini"), "[general]\nautre=1\n");
  charger("forceorvoccam=1\nbaseccam=bd\\f.mdb\n");
  EXPECT_EQ(readFile(ws.path("etc/orvoccam.ini")), "[general]\nautre=1\n");
  writeFile(ws.path("etc/orvoccam.ini"), "[general]\nbaseccam=bd\\f.mdb\n");
  ctx.reset();
  charger("forceorvoccam=1\nbaseccam=bd\\b.mdb\n");
  // This time the key was there, so its value moves from bd\f.mdb to the main INI's bd\b.mdb.
  EXPECT_NE(readFile(ws.path("etc/orvoccam.ini")).find("baseccam=bd\\b.mdb"), std::string::npos);
}

// forcage_cs=1 makes the loader ask through saisie(); the answer "1", not the key alone, turns the
// mode on.
TEST_F(Chargement, ModeCentreDeSanteDemande) {
  fenetres.reponse = QStringLiteral("1");
  charger("", "[FORCAGE_DEBUG]\nforcage_cs=1\n");
  ASSERT_EQ(fenetres.questions.size(), 1);
  EXPECT_EQ(fenetres.questions[0], QStringLiteral("Mode centre de santé (0/1) [0] :"));
  EXPECT_TRUE(p().modecentresante);
}

// A missing repdll is a warning, not a refusal: one dialog comes, and the bases are opened all the
// same.
TEST_F(Chargement, RepdllManquantPrevientEtContinue) {
  writeFile(ws.path("etc/orvosv32.ini"), "[Options]\nrepdll=\n");
  charger("");
  ASSERT_EQ(dialogues.questions().size(), 1u);
  const QString texte = dialogues.questions()[0].texte;
  EXPECT_TRUE(texte.startsWith(QStringLiteral("Le repdll manque dans orvosv32.ini\r\n"))) << texte.toStdString();
  // No Windows place to look into on this system.
  EXPECT_FALSE(texte.contains(QStringLiteral("Windows"))) << texte.toStdString();
  // What to set, and where.
  EXPECT_TRUE(texte.contains(QString::fromStdString(ws.path("etc/orvosv32.ini")) + QStringLiteral(", section [Options], clé repdll")))
      << texte.toStdString();
  EXPECT_TRUE(texte.contains(QStringLiteral("libssvw32.so"))) << texte.toStdString();
  EXPECT_TRUE(ctx->bases);
}

// Both copies hold the same wrong case, log_sv. The one in winnt is rewritten, the one in etc
// stays byte for byte as it was, and two messages come in a fixed order: the request to correct,
// then the report of a correction.
TEST_F(Chargement, NomLADCorrigeSeulementDansWinnt) {
  const std::string lad = "[CANAL1.PAD1.LAD3]\nNomLAD=log_sv\n";
  writeFile(ws.path("etc/galss.ini"), lad);
  writeFile(ws.path("winnt/galss.ini"), lad);
  charger("");
  EXPECT_EQ(readFile(ws.path("etc/galss.ini")), lad);
  EXPECT_NE(readFile(ws.path("winnt/galss.ini")).find("NomLAD=Log_SV"), std::string::npos);
  ASSERT_EQ(dialogues.questions().size(), 2u);
  EXPECT_EQ(dialogues.questions()[0].texte, QStringLiteral("Vous devez effectuer la correction NomLAD=Log_SV dans galss.ini"));
  EXPECT_EQ(dialogues.questions()[1].texte, QStringLiteral("Correction LAD LOG_SV dans galss.ini"));
}

TEST_F(Chargement, NomLADExactNeDitRien) {
  writeFile(ws.path("winnt/galss.ini"), "[CANAL1.PAD1.LAD3]\nNomLAD=Log_SV\n");
  charger("");
  EXPECT_TRUE(dialogues.questions().empty());
}

}  // namespace

namespace {
// A main INI the program cannot use is refused, naming the file, before any
// base is made: taken for defaults it would open a second, empty set of bases.
struct IniRefuse {
  // Also becomes the test's name through the generator below, so it must hold letters, digits or
  // underscores only and differ from row to row.
  const char* cas;
  std::string contenu;  // empty: the INI path is a folder (unreadable)
  // Part of the message the user must see, in UTF-8.
  const char* attendu;
};

// Adds the parameter to the loader's fixture. Its test does not use charger(), which would replace
// the INI under test with a usable one.
class IniInutilisable : public Chargement, public ::testing::WithParamInterface<IniRefuse> {};

TEST_P(IniInutilisable, EstRefuseEnNommantLeFichierSansCreerDeBase) {
  const IniRefuse& c = GetParam();
  const std::string ini = ws.path("etc/vlsoin.ini");
  if (c.contenu.empty()) {
    // Opening a folder as a file fails even for root, whereas removed permissions would not stop
    // root.
    std::filesystem::create_directories(ini);
  } else {
    // An empty contenu already means a folder, so the word "vide" stands for a file of zero bytes.
    writeFile(ini, c.contenu == "vide" ? std::string() : c.contenu);
  }
  ctx = velorand::testing::ContexteSurEspace(
      {.racine = ws.root(), .dialogues = &dialogues, .dossierBibliotheque = velorand::testing::dossierLib()});
  try {
    velorand::shell::ChargeParametres(*ctx, fenetres, {});
    FAIL() << c.cas << " : accepté";
  } catch (const velorand::shell::FinProgramme& f) {
    // The refusal leaves the loader as a FinProgramme exception carrying the exit code for
    // settings errors.
    EXPECT_EQ(f.code(), velorand::shell::sorties::Parametres);
  }
  ASSERT_EQ(dialogues.questions().size(), 1u) << c.cas;
  const QString texte = dialogues.questions()[0].texte;
  EXPECT_TRUE(texte.contains(QString::fromStdString(ini))) << texte.toStdString();
  EXPECT_TRUE(texte.contains(QString::fromUtf8(c.attendu))) << texte.toStdString();
  // The folder of the bases does not exist either, so the refusal came before the loader prepared
  // any place for them.
  EXPECT_FALSE(std::filesystem::exists(ws.path("bd"))) << c.cas;
  EXPECT_FALSE(ctx->bases);
}

// Blank lines and spaces count as empty, while a file with a section and a key the program does
// not know is reported as holding no setting.
INSTANTIATE_TEST_SUITE_P(Chargement, IniInutilisable,
                         ::testing::Values(IniRefuse{"vide", "vide", "est vide"},
                                           IniRefuse{"blancs", "\r\n  \n", "est vide"},
                                           IniRefuse{"inconnu", "\x01\x02garbage\xff\n[autre]\nx=1\n", "aucun réglage"},
                                           IniRefuse{"illisible", "", "illisible"}),
                         [](const ::testing::TestParamInfo<IniRefuse>& i) { return std::string(i.param.cas); });
}  // namespace

TEST(EspaceNonInscriptible, LesDossiersRefusesSontNommes) {
  TempWorkspace ws;
  writeFile(ws.path("fichier"), "x");
  // A folder under a plain file can be neither made nor written, even by root.
  const velorand::EspaceTravail espace{QString::fromStdString(ws.path("fichier/espace"))};
  const QStringList refuses = velorand::shell::DossiersNonInscriptibles(espace);
  // The comparison covers the order too: the root, then the Windows folder, then the log folder. A
  // writable workspace gives an empty list.
  EXPECT_EQ(refuses, QStringList({espace.racine, espace.windows(), espace.log()}));
  EXPECT_TRUE(velorand::shell::DossiersNonInscriptibles({QString::fromStdString(ws.root())}).isEmpty());
}
