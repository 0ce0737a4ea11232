// The card payment: the amount handed to VL_AscCB.exe through VL_AscCB.ini,
// read in the workstation's format, and the program started without waiting.
#include "shell/paiement_carte.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/formulaire/modele_formulaire.h"
#include "common/profil.h"
#include "velorand_testing.h"
#include "velorand/utf8_qt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QThread>

using namespace velorand;
using namespace velorand::shell;

namespace {

TEST(PaiementCarte, LeMontantEstLuAuFormatDuPoste) {
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  // Each case gives the typed amount, the last amount and the expected result. A typed amount that
  // is not zero wins, trimmed (" 12,00 " gives "12,00"); "0,00" or an empty one falls back to the
  // last amount, "23,00"; when that is empty or zero too, the result is a plain "0".
  struct Cas { const char *mtpaye, *derniere, *attendu; } cas[] = {
      {"0,50", "23,00", "0,50"}, {" 12,00 ", "", "12,00"}, {"0,00", "23,00", "23,00"},
      {"", "23,00", "23,00"},    {"", "", "0"},            {"0", "0,00", "0"},
  };
  for (const Cas& c : cas) EXPECT_EQ(MontantPaiementCarte(N(c.mtpaye), N(c.derniere)), N(c.attendu)) << c.mtpaye;
  // The default locale is shared by the whole process, and the next test writes its amounts with a
  // point.
  QLocale::setDefault(QLocale::c());
}

TEST(PaiementCarte, LesClesIniEtLeProgrammeLance) {
  velorand::testing::ContexteEssai essai;
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  const QDir racine(ctx.espace.racine);
  // The fallback for the last call below, which passes an empty amount.
  ctx.feuille.enregistrement.montantapayer = N("23.00");
  PaiementCarteBancaire(ctx, N("12.00"));
  EXPECT_FALSE(QFile::exists(racine.filePath(N("VL_AscCB.ini"))));  // the link is off

  // Link on but no program there yet: one box names it, and the ini is written all the same.
  ctx.parametres.liencartebancaire = 1;
  PaiementCarteBancaire(ctx, N("12.00"));
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_TRUE(boites.questions()[0].texte.contains(N("VL_AscCB.exe")));
  EXPECT_EQ(LireTexte(racine.filePath(N("VL_AscCB.ini")), "paiement", "montant"), N("12.00"));

  QFile p(racine.filePath(N("VL_AscCB.exe")));
  ASSERT_TRUE(p.open(QIODevice::WriteOnly));
  p.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/lance\"\n");
  p.close();
  p.setPermissions(p.permissions() | QFileDevice::ExeOwner);
  PaiementCarteBancaire(ctx, N(""));
  EXPECT_EQ(LireTexte(racine.filePath(N("VL_AscCB.ini")), "paiement", "montant"), N("23.00"));
  EXPECT_EQ(LireTexte(racine.filePath(N("VL_AscCB.ini")), "paiement", "devise"), N("1"));
  // The call does not wait for the program, so its trace is polled every 20 ms, for 10 seconds at
  // most.
  QElapsedTimer t;
  t.start();
  while (!QFile::exists(racine.filePath(N("lance"))) && t.elapsed() < 10000) QThread::msleep(20);
  EXPECT_TRUE(QFile::exists(racine.filePath(N("lance"))));
  // Still the single box of the earlier call: a successful start asks nothing.
  EXPECT_EQ(boites.questions().size(), 1u);
}

class ModeleReglement : public ModeleFormulaire {
 public:
  ModeleReglement() {
    ajouter({N("Comboreglement"), GenreControle::Combo, {}, {}});
    ajouter({N("autre"), GenreControle::Texte, {}, {}});
  }
};

TEST(PaiementCarte, LesEntreesDeModeDePaiementSelectionnentLeurPosition) {
  ModeleReglement m;
  for (const char* t : {"Espèces", "Chèque", "Virement", "CB"}) m.ajouterElement(N("Comboreglement"), N(t));
  // Focus starts elsewhere, so that its move to the list shows.
  m.donnerFocus(N("autre"));
  ChoisirModeReglement(m, 3);
  EXPECT_EQ(m.c(N("Comboreglement")).texte, N("CB"));
  EXPECT_EQ(m.focus(), N("Comboreglement"));
  // On a disabled list the choice still changes, but the focus stays put.
  m.activer(N("Comboreglement"), false);
  m.donnerFocus(N("autre"));
  ChoisirModeReglement(m, 1);
  EXPECT_EQ(m.c(N("Comboreglement")).texte, N("Chèque"));
  EXPECT_EQ(m.focus(), N("autre"));
  // Position 7 is out of range and leaves index 1 from the previous choice.
  ChoisirModeReglement(m, 7);  // a list of four modes
  EXPECT_EQ(m.c(N("Comboreglement")).index, 1);
}

}  // namespace
