// test-servers: postgres
// The public holidays: Easter, the holidays of a year against the public
// French list, the regeneration of the table (asked first), a date added or
// deleted by hand, and the holiday test.
#include "../../data/tests/bases_test.h"

#include "caresheet/jours_feries.h"
#include "common/dialogues_scriptees.h"
#include "data/regles_actes.h"

using namespace velorand;
using namespace velorand::caresheet;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

QList<QDate> dates(int annee, std::initializer_list<std::pair<int, int>> jm) {
  QList<QDate> l;
  for (const auto& [j, m] : jm) l.append(QDate(annee, m, j));
  return l;
}

class Feries : public ::testing::TestWithParam<Moteur> {
 protected:
  Feries() : b(GetParam()) {}
  qint64 nombre() { return compter(*b, QStringLiteral("select count(*) from jourferies")); }
  BasesDeTest b;
  DialoguesScriptees boites;
};

}  // namespace

TEST(JoursFeries, Paques) {
  const struct { int annee, mois, jour; } cas[] = {
      {2008, 3, 23}, {2019, 4, 21}, {2024, 3, 31}, {2025, 4, 20}, {2038, 4, 25}, {2059, 3, 30}, {2000, 4, 23},
  };
  for (const auto& c : cas) EXPECT_EQ(DateDePaques(c.annee), QDate(c.annee, c.mois, c.jour)) << c.annee;
}

TEST(JoursFeries, ListePubliqueFrancaise) {
  // The public list (Code du travail, art. L3133-1), in the order entered.
  EXPECT_EQ(JoursFeriesAnnee(2024), dates(2024, {{1, 1}, {1, 5}, {8, 5}, {14, 7}, {15, 8}, {1, 11}, {11, 11}, {25, 12},
                                                 {1, 4}, {9, 5}, {20, 5}}));
  EXPECT_EQ(JoursFeriesAnnee(2025), dates(2025, {{1, 1}, {1, 5}, {8, 5}, {14, 7}, {15, 8}, {1, 11}, {11, 11}, {25, 12},
                                                 {21, 4}, {29, 5}, {9, 6}}));
  // Ascension on 1 May (2008) or on 8 May (2059): entered once, as the fixed date.
  EXPECT_EQ(JoursFeriesAnnee(2008).size(), 10);
  EXPECT_EQ(JoursFeriesAnnee(2008).count(QDate(2008, 5, 1)), 1);
  EXPECT_EQ(JoursFeriesAnnee(2059).size(), 10);
  EXPECT_EQ(JoursFeriesAnnee(2059).count(QDate(2059, 5, 8)), 1);
}

TEST_P(Feries, GenerationRemplaceToutSansQuestion) {
  b->executer(QStringLiteral("delete from jourferies"));
  ASSERT_EQ(AjouterJourFerie(*b, boites, QStringLiteral("02/01/1990")), AjoutJourFerie::Ajoute);
  // No question: the hand-entered date goes with the rest.
  EXPECT_TRUE(GenererJoursFeries(*b, boites, QDate(2024, 6, 1)));
  EXPECT_TRUE(boites.questions().empty());
  EXPECT_EQ(nombre(), 242);  // 2023 to 2044, 11 dates each
  EXPECT_FALSE(EstJourFerie(*b, QDate(1990, 1, 2)));
  for (int annee : {2024, 2025})
    for (const QDate& j : JoursFeriesAnnee(annee)) EXPECT_TRUE(EstJourFerie(*b, j)) << j.toString().toStdString();
  EXPECT_TRUE(EstJourFerie(*b, QDate(2044, 12, 25)));
  EXPECT_FALSE(EstJourFerie(*b, QDate(2045, 1, 1)));
  EXPECT_FALSE(EstJourFerie(*b, QDate(2025, 4, 20)));  // Easter Sunday itself
  EXPECT_FALSE(EstJourFerie(*b, QDate(2025, 6, 8)));   // nor Whit Sunday
  EXPECT_FALSE(EstJourFerie(*b, QDate()));
}

TEST_P(Feries, AjoutEtSuppression) {
  b->executer(QStringLiteral("delete from jourferies"));
  const struct { const char* texte; AjoutJourFerie attendu; const char* message; } cas[] = {
      {"14/07/2025", AjoutJourFerie::Ajoute, nullptr},
      {"14/07/2025", AjoutJourFerie::DejaPresent, "La date à ajouter existe déjà"},
      {"31/02/2025", AjoutJourFerie::DateInvalide, "Date à ajouter invalide"},
      {"demain", AjoutJourFerie::DateInvalide, "Date à ajouter invalide"},
      {"", AjoutJourFerie::DateInvalide, "Date à ajouter invalide"},
      {"1/5/2025", AjoutJourFerie::Ajoute, nullptr},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.texte);
    const std::size_t avant = boites.questions().size();
    EXPECT_EQ(AjouterJourFerie(*b, boites, QString::fromLatin1(c.texte)), c.attendu);
    if (c.message) {
      ASSERT_EQ(boites.questions().size(), avant + 1);
      EXPECT_EQ(boites.questions().back().texte, QString::fromUtf8(c.message));
    } else {
      EXPECT_EQ(boites.questions().size(), avant);
    }
  }
  EXPECT_EQ(nombre(), 2);
  const auto liste = ChargerJoursFeries(*b);
  ASSERT_EQ(liste.size(), 2);
  EXPECT_TRUE(SupprimerJourFerie(*b, liste[0].donnee));
  EXPECT_FALSE(SupprimerJourFerie(*b, liste[0].donnee));  // deleted meanwhile: nothing
  EXPECT_EQ(nombre(), 1);
  EXPECT_TRUE(EstJourFerie(*b, QDate(2025, 7, 14)));
  EXPECT_FALSE(EstJourFerie(*b, QDate(2025, 5, 1)));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Feries, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);
