// SRT re-initialised for the current practitioner's convention through the
// service library and the SRT stand-in (its journal), and the conv1/conv2 marks.
#include <gtest/gtest.h>

#include "velorand_dossiers.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "cards/convention_srt.h"
#include "common/dialogues_scriptees.h"
#include "common/texte_ansi.h"
#include "velorand/ini.h"
#include "velorand_testing.h"

using namespace velorand;
using namespace velorand::cards;

namespace {

// Makes a CPS whose only situation is number 1, with the convention in field 12 of its group.
// `situec` = 1 makes that situation the current one, and a test sets it back to 0 to get a card
// without a current practitioner.
DonneesCPS carteConvention(const QString& convention) {
  DonneesCPS c;
  SSVbloc s;
  s.typegroupe = 2;
  // The 21 empty fields must exist before fields 0 and 12 are assigned by index.
  s.champ = QList<QByteArray>(21);
  s.champ[0] = QByteArray(1, '\x01');
  s.champ[12] = versAnsi(convention);
  s.nbchamps = 21;
  c.situcps[1] = s;
  c.situec = 1;
  return c;
}

// The calls of the stand-in's journal after `depuis` lines (date and time
// dropped, cut before " -> "), joined by " | ".
std::string appels(const std::string& journal, int depuis) {
  // `depuis` is a count given by lignes(), so both helpers must skip empty lines alike, or the
  // index would point at the wrong call.
  QStringList l;
  const QStringList lignes = QString::fromStdString(journal).split(u'\n', Qt::SkipEmptyParts);
  for (int i = depuis; i < lignes.size(); ++i)
    l << lignes[i].section(u' ', 2).section(QStringLiteral(" -> "), 0, 0);
  return l.join(QStringLiteral(" | ")).toStdString();
}

// Taken before a call, this count lets appels() return only the lines that the call added.
int lignes(const std::string& journal) {
  return static_cast<int>(QString::fromStdString(journal).split(u'\n', Qt::SkipEmptyParts).size());
}

}  // namespace

TEST(ConventionSRT, ModeParConventionEtContratDAccesAuxSoins) {
  struct Cas {
    const char* convention;
    const char* option;
    int mode;
  };
  // Convention 1 gives mode 0 with either option tried. Conventions 2 and 3 give 0 only with a
  // capital "O": "2" with "o" gives 2. An unknown or empty convention gives 2 even with "O".
  const Cas cas[] = {{"1", "N", 0}, {"1", "", 0}, {"2", "O", 0}, {"2", "N", 2}, {"2", "", 2}, {"2", "o", 2},
                     {"3", "O", 0}, {"3", "N", 2}, {"0", "O", 2}, {"", "O", 2}};
  for (const Cas& c : cas) {
    PraticienCourant p;
    p.optioncoordinationpraticien = QString::fromUtf8(c.option);
    EXPECT_EQ(ModeSRTConvention(carteConvention(QString::fromUtf8(c.convention)), p), c.mode)
        << c.convention << "/" << c.option;
  }
}

TEST(ConventionSRT, SecondeConventionReinitialiseAvecSesamini2EtMarqueConv2) {
  velorand::testing::TempWorkspace ws;
  const std::string orvosv = ws.path("etc/orvosv32.ini");
  const std::string sesam2 = ws.path("etc/sesam2.ini");
  velorand::testing::writeFile(orvosv, "[Options]\nrepdll=" + velorand::testing::dossierSesam() + "\nSesamini=" + ws.path("etc/sesam.ini") +
                                           "\nSesamini2=" + sesam2 + "\n");
  velorand::testing::writeFile(ws.path("etc/sesam.ini"), "[SRT]\nconvention=1\n");
  velorand::testing::writeFile(sesam2, "[SRT]\nconvention=2\n");
  velorand::testing::ContexteEssai essai{{.racine = ws.root(), .dossierBibliotheque = velorand::testing::dossierLib()}};
  ContexteApplication& ctx = essai.ctx;
  ctx.orvosv32.ORVOSV_VersionNumber();  // loads the library, which starts SRT on the first convention
  const std::string journal = ws.path("log/srtw32-demo.log");
  // Counted after the library has loaded, so the SRT start on the first convention stays out of
  // the comparison.
  const int avant = lignes(velorand::testing::readFile(journal));

  PraticienCourant p;
  p.optioncoordinationpraticien = QStringLiteral("N");
  // Convention 2 with option "N" is mode 2 in the table above, hence the Sesamini2 file in the
  // journal.
  InitSRTConvention(ctx, carteConvention(QStringLiteral("2")), p);
  EXPECT_EQ(appels(velorand::testing::readFile(journal), avant),
            "SRT_TermLIB | SRT_InitLIB2 sesam.ini=\"" + sesam2 + "\"");
  EXPECT_EQ(ini::readString(orvosv, "options", "conv2", ""), "1");
  // The "-" default tells a key that is absent from one that is present but empty.
  EXPECT_EQ(ini::readString(orvosv, "options", "conv1", "-"), "-");

  // A mark reset to 0 by the system check is set again; one at 1 is left alone.
  ini::writeString(orvosv, "options", "conv2", "0");
  InitSRTConvention(ctx, carteConvention(QStringLiteral("2")), p);
  EXPECT_EQ(ini::readString(orvosv, "options", "conv2", ""), "1");

  // First convention: the Sesamini file, conv1.
  const int n = lignes(velorand::testing::readFile(journal));
  // `p` still has option "N", which does not matter here: convention 1 with "N" is mode 0.
  InitSRTConvention(ctx, carteConvention(QStringLiteral("1")), p);
  EXPECT_EQ(appels(velorand::testing::readFile(journal), n),
            "SRT_TermLIB | SRT_InitLIB2 sesam.ini=\"" + ws.path("etc/sesam.ini") + "\"");
  EXPECT_EQ(ini::readString(orvosv, "options", "conv1", ""), "1");

  // No current practitioner: terminated, not initialised again, no mark.
  ini::removeKey(orvosv, "options", "conv1");
  const int m = lignes(velorand::testing::readFile(journal));
  DonneesCPS aucune = carteConvention(QStringLiteral("1"));
  // Situation 1 and its convention stay in the card. Only the selection is gone, so this shows
  // that the current situation decides, not the presence of one.
  aucune.situec = 0;
  InitSRTConvention(ctx, aucune, p);
  EXPECT_EQ(appels(velorand::testing::readFile(journal), m), "SRT_TermLIB");
  EXPECT_EQ(ini::readString(orvosv, "options", "conv1", "-"), "-");
}
