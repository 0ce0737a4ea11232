// The reference-table commands: the two warnings (with and without full
// stops), and each entry handing its opener and its mode to recording windows.
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "shell/commandes/tables_reference.h"
#include "velorand_testing.h"

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::shell::commandes;

namespace {

// Stands in for the real windows: each override appends its opener's name and arguments to appels,
// so a test can check which window was asked for and in which mode by comparing text.
class FenetresEnregistrees : public FenetresTables {
 public:
  void frmpartab(int mode) override { appels << QStringLiteral("editeur %1").arg(mode); }
  void majref(int mode, int specialite, bool possedee) override {
    // The suffix appears only when possedee is true, so "majref 15 0 possedee" and "majref 16 0"
    // differ in the flag as well as the mode.
    appels << QStringLiteral("majref %1 %2%3").arg(mode).arg(specialite).arg(possedee ? QStringLiteral(" possedee") : QString());
  }
  void fmajcomp() override { appels << QStringLiteral("fmajcomp"); }
  void frmparspecia() override { appels << QStringLiteral("frmparspecia"); }
  void frmparexclusitu() override { appels << QStringLiteral("frmparexclusitu"); }
  void frmimptab(int mode) override { appels << QStringLiteral("frmimptab %1").arg(mode); }
  QStringList appels;
};

// essai must stay the first member: dialogues and ctx are references into it, and members are
// initialised in the order they are declared.
struct TablesReference : ::testing::Test {
  velorand::testing::ContexteEssai essai;
  DialoguesScriptees& dialogues = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  FenetresEnregistrees f;
  void SetUp() override { dialogues.limiter(10); }
  // Clears the earlier calls first, so the result holds this entry's windows alone, and an empty
  // string means none opened. The command must return true even when the user refuses: true means
  // the entry is known, not that a window opened.
  QString executer(const char* entree) {
    f.appels.clear();
    EXPECT_TRUE(ExecuterCommandeTable(ctx, f, QString::fromLatin1(entree)));
    return f.appels.join(u'|');
  }
};

TEST_F(TablesReference, AvertissementsAvecEtSansPoint) {
  // One answer for each of the two warnings, queued before the command runs because the boxes are
  // answered while it executes.
  dialogues.repondre(Dialogues::Oui);
  dialogues.repondre(Dialogues::Oui);
  EXPECT_EQ(executer("partabspe"), QStringLiteral("editeur 0"));
  // questions() keeps growing through the test: indexes 0 and 1 belong to partabspe, and index 2
  // is the first box of mnu_numlot.
  const QString sans = dialogues.questions()[0].texte;
  EXPECT_EQ(sans,
            QStringLiteral("ATTENTION !!!!\n\rVous entrez dans une fonction de paramétrage de tables de référence du logiciel\n\r"
                           "La mise à jour de ces tables peut entrainer des incohérences, voire des dysfonctionnements du "
                           "logiciel\n\rATTENTION !!!\n\rContactez le service technique Velorand avant utilisation de ces fonctions"));
  EXPECT_EQ(dialogues.questions()[1].texte,
            QStringLiteral("ATTENTION !!!!\n\rNous déclinons toute responsabilité en cas de mauvaise utilisation de ce "
                           "paramétrage\n\rVoulez-vous absolument continuer ?"));
  dialogues.repondre(Dialogues::Oui);
  dialogues.repondre(Dialogues::Oui);
  EXPECT_EQ(executer("mnu_numlot"), QStringLiteral("editeur 8"));
  // This entry shows the same warning with full stops, so the two wordings must not be merged into
  // one text.
  EXPECT_TRUE(dialogues.questions()[2].texte.contains(QStringLiteral("du logiciel.\n\rATTENTION")));
  EXPECT_TRUE(dialogues.questions()[2].texte.endsWith(QStringLiteral("ces fonctions.")));
  // No to either box: nothing opens.
  dialogues.repondre(Dialogues::Non);
  // Only one answer is queued, since a No to the first box must end the command before the second
  // is shown.
  EXPECT_EQ(executer("tbdivmt"), QString());
  dialogues.repondre(Dialogues::Oui);
  dialogues.repondre(Dialogues::Non);
  // Here the first box is accepted and the second refused, with the same outcome.
  EXPECT_EQ(executer("majconv"), QString());
}

TEST_F(TablesReference, ChaqueEntreeOuvreSaFenetreDansSonPropreMode) {
  // No answer is queued for the entries of this table, unlike parcspeexcl below, which goes
  // through the two warnings. The right-hand text fixes the opener, the mode and the flag.
  const struct {
    const char* entree;
    const char* appel;
  } cas[] = {{"organisf", "majref 0 0"},        {"importtypd", "majref 15 0 possedee"}, {"correspLbc", "editeur 19"},
             {"majtrmuti", "majref 21 0"},      {"majtcmuti", "majref 20 0"},           {"aspoi", "majref 16 0"},
             {"majcomp", "editeur 7"},          {"rcouvATI", "majref 18 0"},            {"imptarperso", "majref 13 0 possedee"},
             {"modregl", "editeur 2"},          {"majbp", "editeur 5"}};
  for (const auto& c : cas) EXPECT_EQ(executer(c.entree), QString::fromLatin1(c.appel)) << c.entree;
  dialogues.repondre(Dialogues::Oui);
  dialogues.repondre(Dialogues::Oui);
  EXPECT_EQ(executer("parcspeexcl"), QStringLiteral("frmparspecia"));
  // Nothing left in the queue proves that parcspeexcl really asked both questions.
  EXPECT_EQ(dialogues.reponsesRestantes(), 0u);
  // Called directly because the executer helper expects true, while an unknown entry must return
  // false.
  EXPECT_FALSE(ExecuterCommandeTable(ctx, f, QStringLiteral("majtarss")));
  EXPECT_FALSE(ExecuterCommandeTable(ctx, f, QStringLiteral("parcouadsi")));  // no such entry
}

TEST_F(TablesReference, LaMiseAJourDesAssureursPrendLaSpecialiteDeLaSituation) {
  // With no practitioner situation filled in, the specialty passed on is 0.
  EXPECT_EQ(executer("impmut"), QStringLiteral("majref 17 0"));
  // Fifteen fields make index 13 valid. That field holds the specialty as text, and "01" reaches
  // the window as the number 1.
  ctx.cartes.cps.situcps[2].champ = QList<QByteArray>(15);
  ctx.cartes.cps.situcps[2].champ[13] = "01";
  // situec selects the situation to read; it has to match the index filled above.
  ctx.cartes.cps.situec = 2;
  EXPECT_EQ(executer("impmut"), QStringLiteral("majref 17 1"));
}

}  // namespace
