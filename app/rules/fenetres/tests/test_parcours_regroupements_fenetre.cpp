// frmparregroup as a window under the offscreen platform, over the SRT
// stand-in: the codes listed with the first one shown, a tick and Apply
// reaching the tables; an SRT error opens no window.
#include "velorand_dossiers.h"
#include "rules/fenetres/parcours_fenetres.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/tests/sesam_liaison.h"
#include "data/bases.h"
#include "data/tests/bases_test.h"
#include "velorand_application.h"
#include "velorand/utf8_qt.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

#include <memory>

using namespace velorand;
using namespace velorand::rules;

namespace {

// Counts the windows opened. It is a global because the hook is a plain function, and SetUp sets
// it back to 0 for each test.
int ouvertures = 0;
void essai(QWidget* w) {
  ++ouvertures;
  auto* d = static_cast<QDialog*>(w);
  // The hook is called before the dialog's event loop runs, so the script is queued with a zero
  // delay and starts once events are processed. Passing `d` as context drops the script if the
  // dialog is destroyed first.
  QTimer::singleShot(0, d, [d] {
    EXPECT_EQ(d->windowTitle(), N("Paramètres codes regroupements CCAM"));
    EXPECT_EQ(d->size(), QSize(8070 / 15, 4365 / 15));
    auto* liste = d->findChild<QListWidget*>(N("List1"));
    EXPECT_EQ(liste->count(), 1);
    EXPECT_EQ(liste->currentRow(), 0);
    EXPECT_TRUE(static_cast<QLineEdit*>(d->findChild<QLineEdit*>(N("Text3")))->alignment() & Qt::AlignRight);
    // The order matters: the tick has to be in place when Command3 applies it, and Command1 comes
    // last.
    d->findChild<QCheckBox*>(N("Check9"))->click();
    d->findChild<QPushButton*>(N("Command3"))->click();
    d->findChild<QPushButton*>(N("Command1"))->click();
  });
}

class FenetreRegroupements : public AvecSesamLiaison {
 protected:
  void SetUp() override {
    velorand::testing::ApplicationTests();
    AvecSesamLiaison::SetUp();
    ctx = velorand::testing::ContexteSurEspace({.racine = ws_.root(),
                                                .dialogues = &boites,
                                                .dossierBibliotheque = velorand::testing::dossierLib(),
                                                .bases = data::test::BasesEssai()});
    // One regroupement record, ADE, which is why the script expects a single list entry.
    const std::string chemin = ws_.path("srt/test.srt");
    velorand::testing::writeFile(chemin, "version|V2|58.00|20250115|2|c|6.00\nacte|AAAA001|1|20200101||1|1|N|A|0|N||C|L|\n"
                                         "regroupement|ADE|Actes d'échographie\n");
    velorand::testing::writeFile(ws_.path("etc/sesam.ini"), "[SRT]\nreferentiel=" + chemin + "\n");
    // The library is stopped and started again after sesam.ini is written, so that it loads the
    // referential named there.
    sv_.ORVOSV_SRT_TermLIB();
    ASSERT_EQ(sv_.ORVOSV_SRT_InitLIB(0), 0);
    ouvertures = 0;
    ctx->services.regles.essaiFenetres = &essai;
  }
  void TearDown() override {
    sv_.ORVOSV_SRT_TermLIB();
    // The context was opened on the base class's workspace, so it is released before that class
    // tears down.
    ctx.reset();
    AvecSesamLiaison::TearDown();
  }
  DialoguesScriptees boites;
  std::unique_ptr<ContexteApplication> ctx;
};

TEST_F(FenetreRegroupements, CocherEtAppliquer) {
  // Removing the row first proves that the one read back was written by the window.
  ctx->bases->executer(N("delete from prestaqual where codeprestation = 'ADE'"));
  parcours::AfficherFrmparregroup(*ctx, nullptr);
  EXPECT_EQ(ouvertures, 1);
  QSqlQuery q = ctx->bases->executer(N("select dmde, actegratuit from prestaqual where codeprestation = 'ADE'"));
  ASSERT_TRUE(q.next());
  // The tick has to reach dmde as a non-zero value while actegratuit, left unticked, is stored as
  // 0.
  EXPECT_NE(q.value(0).toInt(), 0);
  EXPECT_EQ(q.value(1).toInt(), 0);
}

TEST_F(FenetreRegroupements, UneErreurSrtNOuvreAucuneFenetre) {
  // Undoes SetUp's start of the library, so the window's first SRT call fails. The user gets one
  // message and the hook is never reached.
  sv_.ORVOSV_SRT_TermLIB();
  parcours::AfficherFrmparregroup(*ctx, nullptr);
  EXPECT_EQ(ouvertures, 0);
  EXPECT_EQ(boites.questions().size(), 1u);
}

}  // namespace
