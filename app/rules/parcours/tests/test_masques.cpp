/*
 * Runs table-driven checks of two matchers: a text against a mask, then a regime, caisse and
 * centre against one criterion. Each row holds its inputs and the expected answer, and a loop
 * feeds it to the function under test. Failures are recorded with EXPECT and print their row, so
 * one wrong row does not hide those after it.
 */
#include "rules/parcours/masques.h"

#include <gtest/gtest.h>

using namespace velorand::rules::parcours;

namespace {

struct CasMasque {
  const char* texte;
  QVariant masque;
  bool aligne;
  bool attendu;
};

TEST(Masques, TexteContreMasque) {
  const QVariant nul;
  const CasMasque cas[] = {
      {"", QString(""), false, true},        {"A", QString("a"), false, false},
      {"ABC", nul, false, true},             {"", nul, false, true},
      {"1234", QString("1?3?"), false, true}, {"1234", QString("12"), false, false},
      {"1234", QString("12"), true, true},   {"12", QString("1234"), true, false},
      {"12", QString("12??"), true, true},   {"12", QString("1?"), true, true},
      {"1234", QString("13"), true, false},  {"", QString("??"), true, true},
  };
  for (const CasMasque& c : cas) {
    const QString t = QString::fromUtf8(c.texte);
    const bool r = c.aligne ? MasqueCorrespondAligne(t, c.masque.toString()) : MasqueCorrespond(t, c.masque);
    EXPECT_EQ(r, c.attendu) << c.texte << " / " << c.masque.toString().toStdString() << " aligne " << c.aligne;
  }
}

TEST(Masques, CritereRegimeCaisseCentre) {
  struct Cas {
    const char* regime;
    const char* caisse;
    const char* centre;
    QVariant critere;
    bool attendu;
  };
  // The first four rows cross the regimes: for caisse 125, regime 02 expects 121 to match and 125
  // not to, regime 01 the reverse. A null criterion refuses here, whereas MasqueCorrespond accepts
  // a null mask.
  const Cas cas[] = {
      {"02", "125", "0001", QString("02121????"), true},
      {"02", "125", "0001", QString("02125????"), false},
      {"01", "125", "0001", QString("01125????"), true},
      {"01", "125", "0001", QString("01121????"), false},
      {"01", "125", "0001", QString("01"), false},
      {"01", "125", "0001", QString(""), true},
      {"01", "125", "0001", QVariant(), false},
      {"01", "234", "5670", QString("??1234567"), false},
      {"01", "234", "5670", QString("01234567?"), true},
      {"01", "234", "5670", QString("01???5671"), false},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(CorrespondAMC(c.regime, c.caisse, c.centre, c.critere), c.attendu)
        << c.regime << c.caisse << c.centre << " / " << c.critere.toString().toStdString();
}

}  // namespace
