// The validity dates of the beneficiary choice's complementary frame (Text8
// and Text9) take the keys of the other date boxes: the French top row as
// digits, "+"/"-" a day, "m"/"n" a month, "y"/"a" a year; the numeric
// keypad's minus stays a minus.

#include "beneficiaries/controleur_choixbenvit.h"
#include "beneficiaries/tests/choixbenvit_test.h"
#include "cards/vitale/formulaire_cartes.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "data/tests/carte_test.h"
#include "velorand_testing.h"

using namespace velorand;
using namespace velorand::beneficiaries;

namespace {

class DatesChoixBenvit : public ::testing::Test {
 protected:
  DatesChoixBenvit() : formulaire(ctx.feuille) {
    test::PreparerContexte(ctx, ws.root());
    ctx.cartes.positions = cards::PositionsDisposition(2);
    ctx.cartes.vitale = data::test::carteFamille();
    f = std::make_unique<ControleurChoixBenvit>(ctx, formulaire, nullptr, questions, ctx.cartes.vitale,
                                                QDate(2026, 6, 15));
    f->Charger();
  }
  QString texte(const char* nom) { return f->modele().c(QString::fromLatin1(nom)).texte; }

  velorand::testing::ContexteEssai essai;
  const velorand::testing::TempWorkspace& ws = essai.espace();
  ContexteApplication& ctx = essai.ctx;
  cards::FormulaireCartesDonnees formulaire;
  test::QuestionsScriptees questions;
  std::unique_ptr<ControleurChoixBenvit> f;
};

TEST_F(DatesChoixBenvit, LesTouchesIncremententLaDateOuTapentDesChiffres) {
  const struct {
    const char* avant;
    int basse;  // the key-down before it (109: the keypad's minus)
    char16_t touche;
    const char* apres;  // the box's text once the key was handled
    int tapee;          // the key left to type (0: used)
  } cas[] = {
      {"28/02/2024", 0, u'+', "29/02/2024", 0},
      {"28/02/2024", 0, u'=', "29/02/2024", 0},
      {"28/02/2024", 0, u')', "27/02/2024", 0},
      {"28/02/2024", 109, u'-', "27/02/2024", 0},
      {"28/02/2024", 0, u'm', "28/03/2024", 0},
      {"28/02/2024", 0, u'n', "28/01/2024", 0},
      {"28/02/2024", 0, u'y', "28/02/2025", 0},
      {"28/02/2024", 0, u'a', "28/02/2023", 0},
      // Not a date yet: the key is typed, the top row as its digit.
      {"", 0, u'\u00e9', "", u'2'},
      {"0", 0, u'&', "0", u'1'},
      {"28/0", 0, u'-', "28/0", u'6'},
      {"28/0", 0, u'+', "28/0", u'+'},
  };
  for (const char* nom : {"Text8", "Text9"})
    for (const auto& c : cas) {
      SCOPED_TRACE(std::string(nom) + " " + c.avant + " " + QString(QChar(c.touche)).toStdString());
      const QString n = QString::fromLatin1(nom);
      f->modele().definirTexte(n, QString::fromLatin1(c.avant));
      f->ToucheBasDate(c.basse);
      EXPECT_EQ(f->ToucheDate(n, c.touche), c.tapee);
      EXPECT_EQ(texte(nom), QString::fromLatin1(c.apres));
    }
  // Another box is left alone.
  f->modele().definirTexte(QStringLiteral("Text4"), QStringLiteral("28/02/2024"));
  EXPECT_EQ(f->ToucheDate(QStringLiteral("Text4"), u'+'), u'+');
  EXPECT_EQ(texte("Text4"), QStringLiteral("28/02/2024"));
}

}  // namespace
