// The date at which an act's rights are read: by category, series,
// regime and dental sheet; a date it needs that is not one is refused.

#include "cards/rights/date_droits.h"
#include "cards/rights/droits_amo.h"
#include "common/conversions.h"
#include "common/erreur.h"
#include "velorand_testing.h"

#include <gtest/gtest.h>

using namespace velorand::cards::rights;

TEST(ChoisirDateDroits, SelonCategorieEtSerie) {
  const QDate feuille(2011, 3, 20), dernier(2011, 3, 18), garde(1999, 9, 9);
  const struct {
    const char* nom;
    const char* acte;
    const char* prescription;
    const char* categorie;
    int specialite;
    bool pasEnSerie;
    int regime;
    bool dentaire;
    int statut;
    QDate droits;
  } cas[] = {
      {"R not a series: act date", "15/03/2011", "", "R", 1, true, 1, false, 1, QDate(2011, 3, 15)},
      {"R series: prescription date", "15/03/2011", "10/03/2011", "R", 1, false, 1, false, 1, QDate(2011, 3, 10)},
      {"R series without prescription", "15/03/2011", "", "R", 1, false, 1, false, -3, garde},
      {"R series regime 3: act date", "15/03/2011", "", "R", 1, false, 3, false, 1, QDate(2011, 3, 15)},
      {"A act date not a date", "31/02/2011", "10/03/2011", "A", 24, true, 1, false, -3, garde},
      {"dentist on a dental sheet: latest act", "", "", "R", 19, true, 1, true, 1, dernier},
      {"dentist on another sheet: act date", "15/03/2011", "", "R", 36, true, 1, false, 1, QDate(2011, 3, 15)},
      {"H regime 1: prescription date", "15/03/2011", "10/03/2011", "H", 50, true, 1, false, 1, QDate(2011, 3, 10)},
      {"H regime 1 without prescription", "15/03/2011", "", "H", 50, true, 1, false, -3, garde},
      {"H regime 3: act date", "15/03/2011", "", "H", 50, true, 3, false, 1, QDate(2011, 3, 15)},
      {"B: nothing written", "15/03/2011", "10/03/2011", "B", 38, true, 1, false, 1, garde},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    QDate droits = garde;
    EXPECT_EQ(ChoisirDateDroits(QString::fromLatin1(c.acte), QString::fromLatin1(c.prescription), feuille,
                                QString::fromLatin1(c.categorie), c.specialite, c.pasEnSerie, dernier, droits, c.regime,
                                c.dentaire),
              c.statut);
    EXPECT_EQ(droits, c.droits);
    // The act's date already read, and the card's form of the call (care
    // date, texts for the speciality and regime), choose the same.
    const QDate acte = velorand::LireDateSaisie(QString::fromLatin1(c.acte));
    QDate lue = garde;
    EXPECT_EQ(ChoisirDateDroits(acte, QString::fromLatin1(c.prescription), feuille, QString::fromLatin1(c.categorie),
                                c.specialite, c.pasEnSerie, dernier, lue, c.regime, c.dentaire),
              c.statut);
    EXPECT_EQ(lue, c.droits);
    QDate carte = garde;
    EXPECT_EQ(ChoisirDateDroits(acte, QString::fromLatin1(c.prescription), feuille, QString::fromLatin1(c.categorie),
                                QString::number(c.specialite), c.pasEnSerie, dernier, carte,
                                QString::number(c.regime), c.dentaire),
              c.statut);
    EXPECT_EQ(carte, c.droits);
  }
}

TEST(DatePeriodeCarte, ChaqueTexteDonneSaDateAChaqueLecture) {
  // Read twice each: the second reading gives what the first gave, an empty
  // text its own default, a date that does not exist its refusal again.
  for (int tour = 0; tour < 2; ++tour) {
    SCOPED_TRACE(tour);
    EXPECT_EQ(DatePeriodeCarte(QStringLiteral("201103200000"), QDate(2000, 1, 1)), QDate(2011, 3, 20));
    EXPECT_EQ(DatePeriodeCarte(QStringLiteral("20110320"), QDate(2000, 1, 1)), QDate(2011, 3, 20));
    EXPECT_EQ(DatePeriodeCarte(QStringLiteral("201103210000"), QDate(2000, 1, 1)), QDate(2011, 3, 21));
    EXPECT_EQ(DatePeriodeCarte(QString(), QDate(2000, 1, 1)), QDate(2000, 1, 1));
    EXPECT_EQ(DatePeriodeCarte(QString(), QDate(2099, 12, 31)), QDate(2099, 12, 31));
    for (const char* faux : {"199802290000", "2011X3200000"})
      EXPECT_THROW(DatePeriodeCarte(QString::fromLatin1(faux), QDate()), velorand::Erreur) << faux;
  }
}
