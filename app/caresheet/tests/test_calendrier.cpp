// The delay buttons of the calendar of act dates (defaults, gaps, deletion,
// the limit), the date a delay gives, the picked dates, and the delay editor.
#include "caresheet/calendrier.h"
#include "common/profil.h"
#include "velorand_testing.h"

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::caresheet;

namespace {

// Fixture giving each test a settings file in its own temporary workspace, so delays written by
// one test are not seen by another.
class Delais : public ::testing::Test {
 protected:
  // Declared before ini because members are initialised in declaration order and ini takes its
  // path from this workspace.
  velorand::testing::TempWorkspace espace;
  QString ini = QString::fromStdString(espace.path("vlsoin.ini"));
  // Reads the stored text directly, without ChargerDelai, so a test can tell what is in the file
  // from what the loader makes of it.
  QString valeur(int p) {
    return LireTexte(ini, "Praticien12", QStringLiteral("delai%1").arg(p).toLatin1().constData());
  }
};

}  // namespace

TEST_F(Delais, PremiereOuvertureEtSuppression) {
  // Loading a section that holds no delays yet also writes the defaults to the file, which the raw
  // read of delai3 below confirms.
  QList<Delai> d = ChargerDelai(ini, 12);
  ASSERT_EQ(d.size(), 9);
  EXPECT_EQ(d[0].libelle, QStringLiteral("Hier"));
  EXPECT_EQ(d[0].nombre, -1);
  EXPECT_EQ(d[5].libelle, QStringLiteral("Dans 2 semaines"));
  EXPECT_EQ(d[5].intervalle, QStringLiteral("ww"));
  EXPECT_EQ(valeur(3), QStringLiteral("Demain;1;d"));
  // Another practitioner has his own section.
  EXPECT_EQ(ChargerDelai(ini, 13).size(), 9);

  // A gap: the later buttons move up; the free position is offered first.
  ASSERT_TRUE(SupprimerDelai(ini, 12, 3));
  d = ChargerDelai(ini, 12);
  ASSERT_EQ(d.size(), 8);
  // A list index is not a position: with 3 deleted, index 2 holds button 4, which keeps its stored
  // number.
  EXPECT_EQ(d[2].position, 4);
  EXPECT_EQ(PremierePositionLibre(ini, 12), 3);

  // Deleting button 1 deletes it: the defaults do not come back over the others.
  ASSERT_TRUE(EcrireTexte(ini, "Praticien12", "delai2", QStringLiteral("Dans 10 jours;10;d")));
  ASSERT_TRUE(SupprimerDelai(ini, 12, 1));
  d = ChargerDelai(ini, 12);
  ASSERT_EQ(d.size(), 7);
  EXPECT_EQ(d[0].libelle, QStringLiteral("Dans 10 jours"));
  EXPECT_TRUE(valeur(1).isEmpty());

  // Malformed values are no delay; all 30 taken: no position left.
  ASSERT_TRUE(EcrireTexte(ini, "Praticien12", "delai20", QStringLiteral("Sans intervalle;3")));
  // The text has two fields instead of three, so the count stays at 7 although delai20 is filled.
  EXPECT_EQ(ChargerDelai(ini, 12).size(), 7);
  for (int p = 1; p <= 30; ++p)
    EcrireTexte(ini, "Praticien12", QStringLiteral("delai%1").arg(p).toLatin1().constData(), QStringLiteral("X;1;d"));
  EXPECT_FALSE(PremierePositionLibre(ini, 12).has_value());
  EXPECT_EQ(ChargerDelai(ini, 12).size(), 30);
}

TEST(Calendrier, DatesDesDelais) {
  // All cases start from 31/01/2025. A month step that lands on a missing day falls back to the
  // month's last one: 1 month gives 28/02/2025, 13 months 28/02/2026.
  const struct { int nombre; const char* code; QDate attendue; } cas[] = {
      {1, "m", QDate(2025, 2, 28)}, {1, "m", QDate(2025, 2, 28)}, {-1, "d", QDate(2025, 1, 30)},
      {2, "ww", QDate(2025, 2, 14)}, {1, "yyyy", QDate(2026, 1, 31)}, {13, "m", QDate(2026, 2, 28)},
  };
  for (const auto& c : cas)
    EXPECT_EQ(AjouterDelai(QDate(2025, 1, 31), c.nombre, QString::fromLatin1(c.code)), c.attendue) << c.code;
  EXPECT_EQ(AjouterDelai(QDate(2024, 1, 31), 1, QStringLiteral("m")), QDate(2024, 2, 29));
  // An unknown interval code yields no date rather than the start date unchanged.
  EXPECT_FALSE(AjouterDelai(QDate(2025, 1, 31), 1, QStringLiteral("q")).has_value());

  // The locale is passed explicitly, so the French month and day names do not depend on the
  // machine's settings.
  EXPECT_EQ(LigneDateCalendrier(QDate(2024, 3, 5), QLocale(QLocale::French, QLocale::France)),
            QStringLiteral("05 mars 2024 (mardi)"));
  EXPECT_EQ(DateInitialeCalendrier(QString(), QDate(2025, 1, 1)), QDate(2025, 1, 1));
  EXPECT_EQ(DateInitialeCalendrier(QStringLiteral("29/02/2024"), QDate(2025, 1, 1)), QDate(2024, 2, 29));
  // Text that is no date gives the fallback date, just as empty text does.
  EXPECT_EQ(DateInitialeCalendrier(QStringLiteral("pas une date"), QDate(2025, 1, 1)), QDate(2025, 1, 1));

  DatesChoisies dates;
  EXPECT_FALSE(dates.okVisible());
  dates.ajouter(QDate(2025, 3, 5));
  dates.ajouter(QDate(2025, 3, 5));  // twice: handed back twice
  dates.ajouter(QDate(2025, 3, 6));
  EXPECT_EQ(dates.dates().size(), 3);
  // Removal goes by index, not by value: one of the two equal dates stays.
  dates.supprimer(0);
  EXPECT_EQ(dates.dates(), (QList<QDate>{QDate(2025, 3, 5), QDate(2025, 3, 6)}));
  // Two dates are left, so index 7 is out of range and must be tolerated. The next two calls go
  // from the last index down, since removing 0 first would shift the other.
  dates.supprimer(7);
  dates.supprimer(1);
  dates.supprimer(0);
  EXPECT_FALSE(dates.okVisible());
}

TEST_F(Delais, EditeurDeDelai) {
  // Stores the defaults first; without them position 5 would have nothing to read.
  ChargerDelai(ini, 12);
  SaisieDelai s;
  s.noordre = QStringLiteral("5");
  EXPECT_TRUE(LireDelai(ini, 12, s));
  EXPECT_EQ(s.libelle, QStringLiteral("Dans 1 semaine"));
  EXPECT_EQ(s.nbre, QStringLiteral("1"));
  EXPECT_EQ(s.intervalle, QStringLiteral("Semaines"));
  s = SaisieDelai{};
  s.noordre = QStringLiteral("12");
  // Emptied so that the "Jours" expected below can only come from LireDelai.
  s.intervalle.clear();
  s.libelle = QStringLiteral("garde");
  // Position 12 lies beyond the nine defaults: the read reports nothing found, sets the interval
  // and leaves the typed label alone.
  EXPECT_FALSE(LireDelai(ini, 12, s));
  EXPECT_EQ(s.intervalle, QStringLiteral("Jours"));
  EXPECT_EQ(s.libelle, QStringLiteral("garde"));

  const struct { const char *noordre, *libelle, *nbre; const char* message; } cas[] = {
      {"a", "x", "1", "Le numéro d'ordre doit être numérique."},
      {"2.5", "x", "1", "Le numéro d'ordre doit être numérique."},
      {"0", "x", "1", "Le numéro d'ordre doit être supérieur à zéro."},
      {"31", "x", "1", "Le numéro d'ordre doit être inférieur ou égal à 30."},
      {"12", "", "1", "Le libellé doit être renseigné ."},
      {"12", "x", "", "Le nombre est invalide."},
      {"12", "x", "1001", "Le nombre doit être supérieur à -1000 et inférieur à 1000."},
      {"12", "x", "-1000", nullptr},
      {"12", "x", "1000", nullptr},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(std::string(c.noordre) + " " + c.nbre);
    SaisieDelai e{QString::fromLatin1(c.noordre), QString::fromLatin1(c.libelle), QString::fromLatin1(c.nbre),
                  QStringLiteral("Mois")};
    const auto m = ControlerSaisieDelai(e);
    EXPECT_EQ(m.value_or(QString()), c.message ? QString::fromUtf8(c.message) : QString());
    // Writing applies the same checks, so it succeeds exactly for the rows without a message.
    EXPECT_EQ(EcrireDelai(ini, 12, e), c.message == nullptr);
  }
  // Both accepted rows write to position 12, so the last one remains, with "Mois" stored as its
  // code m.
  EXPECT_EQ(valeur(12), QStringLiteral("x;1000;m"));
}
