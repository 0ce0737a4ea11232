// Whether the amount typed as paid settles the sheet: save or partial payment.
#include "data/tests/bases_test.h"

#include "caresheet/donnees_feuille.h"
#include "caresheet/etat_reglement.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "caresheet/tests/montants_test.h"
#include "common/erreur.h"
#include "caresheet/saisie_actes.h"

#include <QRegularExpression>

using namespace velorand;
using namespace velorand::caresheet;
using namespace Qt::StringLiterals;
using velorand::test::euros;

namespace {

// Each test gets its own context. `ctx` is a reference into `essai`, so `essai` has to stay
// declared first: members are initialised in declaration order.
class Reglement : public ::testing::Test {
 protected:
  Reglement() { data::test::application(); }
  velorand::testing::ContexteEssai essai;
  ContexteApplication& ctx = essai.ctx;
};

}  // namespace

// The amount expected is the sheet's total, or `mtdu` once a third party pays, less what is
// already recorded. With 25.00 in total and 10.00 recorded, 15 settles and 25 does not: paying too
// much counts as partial, like paying too little.
TEST_F(Reglement, SoldeDansLaToleranceOuPartiel) {
  const struct {
    const char* total;
    // Read only in the third-party rows; the others leave it at 0 and still expect the full total.
    const char* du;
    const char* dejaRegle;
    bool tiersPayant;
    const char* tape;
    bool regle;
  } cas[] = {
      {"25.00", "0", "0", false, "25", true},
      {"25.00", "0", "0", false, "25.00", true},   // the point read as the decimal comma
      {"25.00", "0", "0", false, "25,00", true},
      {"25.00", "0", "0", false, " 25 ", true},
      {"0.50", "0", "0", false, ".5", true},
      {"25.00", "0", "0", false, "24.99", false},  // -0.01: partial
      {"25.00", "0", "0", false, "24.995", true},  // within 0.009
      {"25.00", "0", "0", false, "25.01", false},
      {"25.00", "7.50", "0", true, "7.50", true},  // an insurer pays directly: mtdu is due
      {"25.00", "7.50", "0", true, "25", false},
      {"25.00", "0", "10.00", false, "15", true},  // 10.00 already recorded
      {"25.00", "0", "10.00", false, "25", false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.tape);
    ctx.feuille.facfse.mttotal = euros(c.total);
    ctx.feuille.facfse.mtdu = euros(c.du);
    ctx.feuille.montantdejaregle = euros(c.dejaRegle);
    // A third-party row runs twice, with the AMO alone and then the complementary insurer alone,
    // since either one makes `mtdu` the reference. A row without third party would only repeat
    // itself, so its second pass is skipped.
    for (bool amo : {true, false}) {
      if (!c.tiersPayant && !amo) continue;
      const EtatReglement e = AfficherMontantsRembourses(ctx, QString::fromLatin1(c.tape), c.tiersPayant && amo,
                                                         c.tiersPayant && !amo);
      EXPECT_FALSE(e.montantInvalide);
      EXPECT_EQ(e.enregreg, c.regle);
      // Both commands must hold a value here, and opposite ones; an empty optional would fail
      // against either bool.
      EXPECT_EQ(e.regpar, !c.regle);
    }
  }
}

TEST_F(Reglement, PasUnNombreEnRougeCommandesInchangees) {
  ctx.feuille.facfse.mttotal = euros("25.00");
  // Blanks around the number are accepted elsewhere, but not one inside it, as in "1 000".
  for (const char* tape : {"1.234.5", "abc", "", "12a", "1,2,3", "1 000", "25 EUR"}) {
    SCOPED_TRACE(tape);
    const EtatReglement e = AfficherMontantsRembourses(ctx, QString::fromLatin1(tape), false, false);
    EXPECT_TRUE(e.montantInvalide);
    // Empty differs from false: it gives no new state for the command, where false would be an
    // answer.
    EXPECT_FALSE(e.regpar.has_value());
    EXPECT_FALSE(e.enregreg.has_value());
  }
}

TEST_F(Reglement, UneNouvelleFeuilleOublieLesReglementsPrecedents) {
  // If the 10.00 survived the reset, typing 15 would settle the 25.00 below; a partial payment
  // proves it was cleared.
  ctx.feuille.montantdejaregle = euros("10.00");
  AjouterPrixPresta(ctx.feuille.saisieactes, QStringLiteral("DEQP003"), Decimal(1426, 2));
  ReinitialiserDonneesFeuille(ctx);
  // Set after the reset, which also zeroes the total.
  ctx.feuille.facfse.mttotal = euros("25.00");
  EXPECT_EQ(AfficherMontantsRembourses(ctx, QStringLiteral("15"), false, false).enregreg, false);
  EXPECT_TRUE(ValeurActeSaisi(ctx.feuille.saisieactes, QStringLiteral("DEQP003")).estNul());
}

TEST(LireMontantRegle, SeparateurDuPoste) {
  EXPECT_EQ(LireMontantRegle(QStringLiteral("12,5")), Decimal(125, 1));
  EXPECT_EQ(LireMontantRegle(QStringLiteral("12.5")), Decimal(125, 1));
  EXPECT_EQ(LireMontantRegle(QStringLiteral(".25")), Decimal(25, 2));
  // A workstation with the decimal point: the comma is no separator.
  EXPECT_EQ(LireMontantRegle(QStringLiteral("12.5"), QLatin1Char('.')), Decimal(125, 1));
  // Only a point is ever retried as the separator, never a comma.
  EXPECT_EQ(LireMontantRegle(QStringLiteral("12,5"), QLatin1Char('.')), std::nullopt);
}

namespace {

// The amount as the expression ^[+-]?(\d+(S\d*)?|S\d+)$ reads it, then as
// LireMontantRegle turns it into a number: what the hand reading must give.
std::optional<Decimal> NombreSelonExpression(const QString& texte, QChar separateur) {
  const QString t = texte.trimmed();
  // Escaped because a separator such as '.' or '+' has a meaning of its own in an expression.
  const QString s = QRegularExpression::escape(QString(separateur));
  // Without the Unicode option `\d` matches ASCII digits only, so Arabic or full-width digits are
  // refused.
  const QRegularExpression forme(QStringLiteral("^[+-]?(\\d+(%1\\d*)?|%1\\d+)$").arg(s));
  if (!forme.match(t).hasMatch()) return std::nullopt;
  // Rewrites the text with a point and a digit on each side of it: "12," gives "12", ",5" gives
  // "0.5" and "-,5" gives "-0.5".
  QString p = t;
  p.replace(separateur, QLatin1Char('.'));
  if (p.endsWith(QLatin1Char('.'))) p.chop(1);
  if (p.startsWith(QLatin1Char('.'))) p.prepend(QLatin1Char('0'));
  p.replace(QLatin1String("-."), QLatin1String("-0.")).replace(QLatin1String("+."), QLatin1String("+0."));
  try {
    return Decimal::DepuisTexte(p);
  } catch (const Erreur&) {
    // A text of the right form can still be refused by `Decimal`; that counts as no number, not as
    // a failure.
    return std::nullopt;
  }
}

// The text is read as it stands first, then once more with its first point turned into the
// separator. With a comma, "12.5" becomes "12,5" and passes, while "1.2.3" becomes "1,2.3" and is
// still refused.
std::optional<Decimal> MontantSelonExpression(const QString& texte, QChar separateur) {
  if (const auto n = NombreSelonExpression(texte, separateur)) return n;
  const qsizetype point = texte.indexOf(QLatin1Char('.'));
  if (point < 0) return std::nullopt;
  QString t = texte;
  if (point == 0) t = QStringLiteral("0") + QString(separateur) + t.mid(1);
  else t[point] = separateur;
  return NombreSelonExpression(t.trimmed(), separateur);
}

}  // namespace

TEST(LireMontantRegle, LaFormeDuNombreCommeLExpressionLaDit) {
  const QString textes[] = {
      u""_s, u" "_s, u"0"_s, u"7"_s, u"12"_s, u"+12"_s, u"-12"_s, u"12,"_s, u",5"_s, u"+,5"_s, u"-,5"_s, u"12,50"_s,
      u"12,5,0"_s, u"12,,5"_s, u","_s, u",,"_s, u"+"_s, u"-"_s, u"+-1"_s, u"--1"_s, u"++1"_s, u"-+,5"_s, u"1-"_s,
      u"1+2"_s, u"1-2"_s, u"12.5"_s, u".5"_s, u"5."_s, u"1.2.3"_s, u" 12,5 "_s, u"\t-3,25\n"_s, u"1 2"_s,
      u"1e3"_s, u"0x10"_s, u"١٢"_s, u"１２"_s, u"12,٥"_s, u"½"_s, u"12a"_s, u"a12"_s, u"00012,3400"_s,
      u"-0,0"_s, u"123456789012345678901234567890"_s, u"1,23456789012345678901234567890"_s,
      QString(QChar(0)) + u"1"_s, u"1"_s + QString(QChar(0xD800)), u"5\n3"_s, u"5\u00A03"_s};
  // Several of these collide with the signs, digits or blanks of the number itself, where a
  // hand-written reading most easily departs from the expression.
  const QChar separateurs[] = {u',', u'.', u'-', u'+', u'1', u'0', u' ', QChar(0), u'\n', QChar(0xA0), QChar(0xD800)};
  for (QChar s : separateurs) {
    for (const QString& t : textes) {
      // Each text is tried as written and with its commas replaced, so that "12,50" also exercises
      // the separator under test.
      for (const QString& texte : {t, QString(t).replace(u',', s)}) {
        SCOPED_TRACE(QStringLiteral("[%1] séparateur U+%2").arg(texte).arg(static_cast<int>(s.unicode()), 4, 16, QLatin1Char('0')).toStdString());
        EXPECT_EQ(LireMontantRegle(texte, s), MontantSelonExpression(texte, s));
      }
    }
  }
}
