// An amount as the user reads it: Montant::texte with the user's decimal
// separator in place of the point, under a comma locale and a point locale,
// for amounts around each place where the text changes its length or sign,
// and the extremes.
#include "caresheet/formsoin/montant_local.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QScopeGuard>

#include <limits>

using namespace velorand;
using namespace velorand::caresheet;

TEST(MontantLocal, LeTexteDuMontantAvecLeSeparateurDeLUtilisateur) {
  const QLocale avant;
  const auto remettre = qScopeGuard([&] { QLocale::setDefault(avant); });
  const qint64 centimes[] = {0,
                             1,
                             9,
                             10,
                             99,
                             100,
                             101,
                             999,
                             1000,
                             2550,
                             123456789,
                             std::numeric_limits<qint64>::max(),
                             std::numeric_limits<qint64>::min(),
                             std::numeric_limits<qint64>::min() + 1};
  const struct {
    QLocale::Language langue;
    QLocale::Territory pays;
    QChar separateur;
  } locales[] = {{QLocale::French, QLocale::France, u','}, {QLocale::English, QLocale::UnitedStates, u'.'}};
  for (const auto& l : locales) {
    QLocale::setDefault(QLocale(l.langue, l.pays));
    ASSERT_EQ(SeparateurDecimalUtilisateur(), l.separateur);
    for (const qint64 c : centimes)
      for (const qint64 signe : {qint64{1}, qint64{-1}}) {
        if (signe < 0 && c == std::numeric_limits<qint64>::min()) continue;
        const Montant m = Montant::DepuisCentimes(c * signe);
        QString attendu = m.texte();
        attendu.replace(u'.', l.separateur);
        EXPECT_EQ(MontantLocal(m), attendu) << c * signe;
      }
  }
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  EXPECT_EQ(MontantLocal(Montant::DepuisCentimes(-5)), QStringLiteral("-0,05"));
  EXPECT_EQ(MontantLocal(Montant::DepuisCentimes(123450)), QStringLiteral("1234,50"));
}
