// The options dialog's backup tab: which mode a main INI loads, what each
// mode proposes when the user chooses it, and what the save writes (the
// copy mode at once, the others after the confirmation).
#include "settings_test.h"

#include "common/profil.h"
#include "settings/catalogue_options.h"
#include "settings/sauvegardes_options.h"
#include "velorand/utf8_qt.h"

using namespace velorand;
using namespace velorand::settings;
using namespace velorand::settings::test;

namespace {

// Each test follows the same path: put keys in poste.ini, load a ModeleOptions from it, click and
// type on the model, save it, then read the keys back. GoogleTest builds a new fixture, and so a
// new Poste, for every test.
class Sauvegardes : public ::testing::Test {
 protected:
  void poser(const char* section, const char* cle, const char* valeur) {
    EcrireTexte(poste.ini, section, cle, N(valeur));
  }
  // The default "#absent" tells a key that was never written from one written empty or as "0".
  QString lire(const char* cle, const char* section = "options") {
    return LireTexte(poste.ini, section, cle, QStringLiteral("#absent"), 255);
  }
  // A dialog of a system without the copy tool.
  std::unique_ptr<ModeleOptions> charger() {
    auto m = std::make_unique<ModeleOptions>();
    // The version is set before the load because the load puts it in the tab's title. It also
    // weighs on the save: at 5.1 the copy mode is stored as noncomprbcpy=0, at 6.1 as 1.
    m->versionsysteme = 5.1;
    ChargerOptions(poste.ctx, *m, AucuneImprimante);
    return m;
  }
  QString mode(const ModeleOptions& m) {
    for (const char* n : kModesSauvegarde)
      if (m.estCoche(N(n))) return N(n);
    return {};
  }
  Poste poste;
};

TEST_F(Sauvegardes, LeModeChargeParOrdreDePriorite) {
  // One row: the INI keys to write, the button that must be ticked, then the expected destination
  // (Text17) and list (Text5).
  struct Cas {
    std::vector<std::pair<const char*, const char*>> cles;
    const char* mode;
    const char* text17;
    const char* text5;
  };
  // The rows that set two modes fix the order: noncomprbcpy wins over compressionzip, which wins
  // over compressionbackup; with no key at all pascompress is ticked. The copy mode reads
  // backupfile and backuplist, whereas the zip and cab rows take their list from
  // compressionbackuplist.
  for (const Cas& c : std::vector<Cas>{
           {{}, "pascompress", "c:\\savvl.bkf", ""},
           {{{"noncomprbcpy", "1"}, {"compressionzip", "1"}, {"backupfile", "D:\\copie"}, {"backuplist", "c:\\a"}},
            "pascompressfc", "D:\\copie", "c:\\a"},
           {{{"compressionbackup", "1"}, {"compressionzip", "1"}, {"compressionbackuplist", "c:\\z"}},
            "compresszip", "C:\\Velorand.zip", "c:\\z"},
           {{{"compressionbackup", "1"}, {"compressionbackuplist", "c:\\cab"}}, "compressbak", "c:\\savvl.bkf",
            "c:\\cab"},
       }) {
    // A new Poste for each row, instead of the fixture's, keeps the keys of one row out of the
    // next one's load.
    Poste p;
    for (const auto& [cle, valeur] : c.cles) EcrireTexte(p.ini, "options", cle, N(valeur));
    EcrireTexte(p.ini, "options", "strbackup", QStringLiteral("outil.exe"));
    ModeleOptions m;
    m.versionsysteme = 6.1;
    ChargerOptions(p.ctx, m, AucuneImprimante);
    EXPECT_TRUE(m.estCoche(N(c.mode))) << c.mode;
    EXPECT_EQ(m.c(N("Text17")).texte, N(c.text17)) << c.mode;
    EXPECT_EQ(m.c(N("Text5")).texte, N(c.text5)) << c.mode;
    // The utility is shown in every mode, the copy mode's versions only there.
    EXPECT_EQ(m.c(N("Text16")).texte, QStringLiteral("outil.exe")) << c.mode;
    EXPECT_EQ(m.c(N("nbcpy")).visible, N(c.mode) == QLatin1String("pascompressfc")) << c.mode;
    // Loading ticks a mode but must leave this flag down; the next test shows that cliquer raises
    // it.
    EXPECT_FALSE(m.sauvegardemodifiee) << c.mode;
    EXPECT_EQ(m.c(N("Frame_Sauvegardes")).texte, QStringLiteral("Sauvegardes pour système : 6.1"));
  }
}

TEST_F(Sauvegardes, CeQueChaqueModePropose) {
  // A stored count of 0 has to come out as 1 in nbcpy once the copy mode is chosen below.
  poser("options", "noncompnbversion", "0");
  auto m = charger();
  // The clicks follow one another on the same model, so each check also shows that the proposal of
  // the mode before was replaced.
  m->cliquer(N("compresszip"));
  EXPECT_TRUE(m->sauvegardemodifiee);
  EXPECT_EQ(m->c(N("Text17")).texte, QStringLiteral("C:\\Velorand.zip"));
  EXPECT_EQ(m->c(N("Label30")).texte, QStringLiteral("Fichier ZIP de destination"));
  EXPECT_TRUE(m->c(N("Text5")).texte.endsWith(QStringLiteral("vlsoin.ini")));
  m->cliquer(N("compressbak"));
  EXPECT_EQ(m->c(N("Text17")).texte, QStringLiteral("/F C:\\velorAND.BKF"));
  m->cliquer(N("pascompressfc"));
  // The items of this list are joined by commas; the cab mode's stored list uses spaces.
  EXPECT_EQ(m->c(N("Text5")).texte,
            QStringLiteral("c:\\velorand,c:\\windows\\vlsoin.ini,c:\\windows\\orvosv32.ini,c:\\windows\\velorAND.ini"));
  EXPECT_EQ(m->c(N("nbcpy")).texte, QStringLiteral("1"));
  EXPECT_TRUE(m->c(N("nbcpy")).visible);
  m->cliquer(N("pascompress"));
  EXPECT_FALSE(m->c(N("nbcpy")).visible);
  EXPECT_FALSE(m->c(N("Text5")).actif);
  // Passauver takes the whole tab out of reach but itself; cleared, the list comes back even here.
  m->cliquer(N("Passauver"));
  for (const char* n : {"pascompress", "compresszip", "Text16", "Text17", "Text5", "Label30"})
    EXPECT_FALSE(m->c(N(n)).actif) << n;
  EXPECT_TRUE(m->c(N("Passauver")).actif);
  // A second click unticks the box. The mode is still pascompress, which had greyed Text5, so the
  // field becoming active is the effect of the unticking alone.
  m->cliquer(N("Passauver"));
  EXPECT_TRUE(m->c(N("Text5")).actif);
}

TEST_F(Sauvegardes, LaCopieSansOutilDevientLeModeSansCompression) {
  auto m = charger();
  m->cliquer(N("pascompressfc"));
  // The blanks around the path are deliberate: the save must store "D:\copie" without them.
  m->definirTexte(N("Text17"), QStringLiteral(" D:\\copie "));
  m->definirTexte(N("nbcpy"), QStringLiteral("3"));
  EnregistrerOptions(poste.ctx, *m);
  EXPECT_TRUE(poste.boites.questions().empty());  // no question in this mode
  EXPECT_EQ(lire("noncomprbcpy"), QStringLiteral("0"));
  // The version count is stored although the mode itself falls back.
  EXPECT_EQ(lire("noncompnbversion"), QStringLiteral("3"));
  // This is where the destination of the uncompressed mode is kept, and the reload below shows it
  // again in Text17.
  EXPECT_EQ(lire("parxp501", "general"), QStringLiteral("D:\\copie"));
  auto apres = charger();
  EXPECT_TRUE(apres->estCoche(N("pascompress")));
  EXPECT_EQ(apres->c(N("Text17")).texte, QStringLiteral("D:\\copie"));
  // On a system that has it, the copy mode stays; emptied versions keep one.
  apres->versionsysteme = 6.1;
  apres->cliquer(N("pascompressfc"));
  apres->definirTexte(N("nbcpy"), QString());
  EnregistrerOptions(poste.ctx, *apres);
  EXPECT_EQ(lire("noncomprbcpy"), QStringLiteral("1"));
  EXPECT_EQ(lire("noncompnbversion"), QStringLiteral("1"));
}

TEST_F(Sauvegardes, LeZipConfirmeAvecLAvertissementDuMemeDisque) {
  auto m = charger();
  m->cliquer(N("compresszip"));
  // Destination and both sources are on C:, which is what brings the same-disk warning into the
  // question.
  m->definirTexte(N("Text17"), QStringLiteral("C:\\sauve.zip"));
  m->definirTexte(N("Text5"), QStringLiteral("C:\\velorand\\bal,C:\\velorand\\bd"));
  // The answer has to be given before the save, since the box opens inside that call.
  poste.boites.repondre(Dialogues::Non);
  EnregistrerOptions(poste.ctx, *m);
  ASSERT_EQ(poste.boites.questions().size(), 1u);
  const QString q = poste.boites.questions()[0].texte;
  EXPECT_TRUE(q.startsWith(QStringLiteral("ATTENTION !   INFORMATION TRES IMPORTANTE ! : \r\n\r\nVous avez demandé "
                                          "l'activation de l'option de compression ZIP des sauvegardes. ")));
  EXPECT_TRUE(q.contains(QStringLiteral("seront compressés dans le fichier C:\\sauve.zip\r\n\r\n\r\nATTENTION LA "
                                        "SAUVEGARDE EST REALISEE SUR LE MEME DISQUE\r\n\r\nQUE LES DONNEES !!! ")));
  EXPECT_TRUE(q.endsWith(QStringLiteral("\r\n\r\nConfirmez-vous votre option de sauvegarde ?")));
  // No: no mode key, and the next save asks again.
  EXPECT_EQ(lire("compressionzip"), QStringLiteral("#absent"));
  EXPECT_TRUE(m->sauvegardemodifiee);
  poste.boites.repondre(Dialogues::Oui);
  EnregistrerOptions(poste.ctx, *m);
  // The list of questions accumulates, so 2 means that the second save asked exactly once.
  EXPECT_EQ(poste.boites.questions().size(), 2u);
  EXPECT_EQ(lire("compressionzip"), QStringLiteral("1"));
  // The zip and cab modes share this key and compressionbackuplist; compressionzip and
  // compressionbackup tell which of the two is meant.
  EXPECT_EQ(lire("Compressionbackupfile"), QStringLiteral("C:\\sauve.zip"));
  EXPECT_EQ(lire("compressionbackuplist"), QStringLiteral("C:\\velorand\\bal,C:\\velorand\\bd"));
  EXPECT_EQ(lire("noncomprbcpy"), QStringLiteral("0"));
  EXPECT_FALSE(m->sauvegardemodifiee);
  // Another disk: no warning.
  m->definirTexte(N("Text17"), QStringLiteral("E:\\sauve.zip"));
  // The text is built from the model alone, so it can be checked without a save or a box.
  EXPECT_FALSE(TexteConfirmationSauvegarde(*m).contains(QStringLiteral("MEME DISQUE")));
}

TEST_F(Sauvegardes, PassauverNEcritAucuneCleDeMode) {
  poser("options", "noncomprbcpy", "1");
  poser("options", "backupfile", "D:\\copie");
  auto m = charger();
  m->cliquer(N("Passauver"));
  m->definirValeur(N("compressbak"), 1);  // as if chosen before ticking it
  // Raised by hand so that the missing question below is due to Passauver and not to a tab seen as
  // unchanged.
  m->sauvegardemodifiee = true;
  EnregistrerOptions(poste.ctx, *m);
  EXPECT_TRUE(poste.boites.questions().empty());
  EXPECT_EQ(lire("passauver"), QStringLiteral("1"));
  EXPECT_EQ(lire("compressionbackup"), QStringLiteral("#absent"));
  // noncomprbcpy=1 was left as it stood, so the next load ticks the copy mode again.
  EXPECT_TRUE(charger()->estCoche(N("pascompressfc")));
}

TEST_F(Sauvegardes, QuitterLaCopiePourLeModeSansCompression) {
  poser("options", "noncomprbcpy", "1");
  // A second mode key, masked by the copy mode at load. The save has to reset both, or the one
  // left at 1 would decide the next load.
  poser("options", "compressionzip", "1");
  auto m = charger();
  m->cliquer(N("pascompress"));
  poste.boites.repondre(Dialogues::Oui);
  EnregistrerOptions(poste.ctx, *m);
  ASSERT_EQ(poste.boites.questions().size(), 1u);
  EXPECT_TRUE(poste.boites.questions()[0].texte.contains(QStringLiteral("- ") + m->dossierbal + QStringLiteral("*.*")));
  EXPECT_EQ(lire("compressionzip"), QStringLiteral("0"));
  // The copy mode's key goes too: the next load shows the mode chosen.
  EXPECT_EQ(lire("noncomprbcpy"), QStringLiteral("0"));
  EXPECT_TRUE(charger()->estCoche(N("pascompress")));
}

TEST_F(Sauvegardes, LeCabActiveEstJournalise) {
  auto m = charger();
  m->cliquer(N("compressbak"));
  poste.boites.repondre(Dialogues::Oui);
  EnregistrerOptions(poste.ctx, *m);
  EXPECT_EQ(lire("compressionbackup"), QStringLiteral("1"));
  // This name is what gets stored, although choosing the mode proposes "/F C:\velorAND.BKF" in
  // Text17, as CeQueChaqueModePropose checks.
  EXPECT_EQ(lire("Compressionbackupfile"), QStringLiteral("C:\\savvl.cab"));
  // The folders are taken from the loaded model so that the expected list follows the values found
  // there.
  EXPECT_EQ(lire("compressionbackuplist"),
            m->dossierbasefactu + QStringLiteral("*.* ") + m->dossierbal + QStringLiteral("*.* ") + m->dossierwindows +
                QStringLiteral("galss.ini ") + m->dossierwindows + QStringLiteral("vlsoin.ini ") + m->dossierwindows +
                QStringLiteral("orvosv32.ini"));
  EXPECT_EQ(lire("compressionzip"), QStringLiteral("0"));
}

}  // namespace
