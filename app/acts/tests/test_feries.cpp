// The holiday and weekend tests as a table of dates and specialities around
// 01/01/2003, with and without the CCAM option, the reference's holidays and
// the program's table disagreeing on purpose.
#include "velorand_dossiers.h"
#include "acts/feries.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "acts/tests/referentiel_test.h"
#include "common/dialogues_scriptees.h"
#include "data/tests/bases_test.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace velorand;
using namespace velorand::acts;

namespace {

// The reference's holidays for fund 751 only, and the dates it was asked about.
class ReferenceTest : public FeriesReference {
 public:
  bool JourFerie(const QDate& date, int caisse) override {
    demandes << date;
    return caisse == 751 && feries.contains(date);
  }
  QSet<QDate> feries;
  QList<QDate> demandes;
};

class Feries : public ::testing::Test {
 protected:
  Feries() : b(data::Moteur::SQLite) {
    ctx.bases->executer(QStringLiteral("delete from jourferies"));
    for (const QDate& d : {QDate(2002, 12, 25), QDate(2003, 5, 1), QDate(2003, 1, 8)})
      ctx.bases->executer(QStringLiteral("insert into jourferies (dateferie) values (?)"), {ctx.bases->valeurDate(d)});
    ctx.cartes.praticien.caissepraticien = 751;
    reference.feries = {QDate(2002, 12, 31), QDate(2003, 1, 1), QDate(2003, 1, 2)};
  }
  data::test::BasesDeTest b;
  velorand::testing::ContexteEssai essai{b.poste()};
  ContexteApplication& ctx = essai.ctx;
  ReferenceTest reference;
};

TEST_F(Feries, FeriesDesDeuxSources) {
  struct Cas {
    QDate date;
    bool ccam, attendu;
  };
  const Cas cas[] = {
      {QDate(2002, 12, 31), true, false},  // before 2003: never asked to the reference
      {QDate(2003, 1, 1), true, true},     // the reference's
      {QDate(2003, 1, 1), false, false},   // without the CCAM option: the table only
      {QDate(2003, 1, 8), true, true},     // the table's, the reference saying no
      {QDate(2003, 5, 1), false, true},    // the table's
      {QDate(2002, 12, 25), true, true},   // the table's, before 2003
      {QDate(2003, 1, 3), true, false},    // neither
  };
  for (const Cas& c : cas) {
    ctx.cartes.praticien.gestionCCAM = c.ccam;
    reference.demandes.clear();
    EXPECT_EQ(EstJourFerie(ctx, reference, c.date), c.attendu) << c.date.toString().toStdString() << c.ccam;
    const bool demande = c.ccam && c.date >= QDate(2003, 1, 1);
    EXPECT_EQ(reference.demandes.size(), demande ? 1 : 0) << c.date.toString().toStdString();
  }
  // Another fund: the reference's holiday is not one.
  ctx.cartes.praticien.gestionCCAM = true;
  ctx.cartes.praticien.caissepraticien = 131;
  EXPECT_FALSE(EstJourFerie(ctx, reference, QDate(2003, 1, 2)));
}

TEST_F(Feries, ComplementDimancheEtFerieParSpecialite) {
  ctx.cartes.praticien.gestionCCAM = true;
  struct Cas {
    QDate date;
    const char* specialite;
    bool attendu;
  };
  const Cas cas[] = {
      {QDate(2003, 1, 4), "1", true},    // Saturday
      {QDate(2003, 1, 4), "19", false},
      {QDate(2003, 1, 4), "29", false},
      {QDate(2003, 1, 4), " 36", false},
      {QDate(2003, 1, 4), "036", false},  // compared as numbers
      {QDate(2003, 1, 4), "X9", true},    // not a number: none of the three
      {QDate(2003, 1, 5), "19", true},    // Sunday
      {QDate(2003, 1, 6), "1", false},    // Monday
      {QDate(2003, 1, 8), "19", true},    // a holiday on a weekday
      {QDate(2003, 1, 2), "29", true},    // the reference's holiday
  };
  for (const Cas& c : cas) {
    const QString sp = QString::fromUtf8(c.specialite);
    EXPECT_EQ(EstFerieOuFinDeSemaine(ctx, reference, QString(), c.date, sp), c.attendu)
        << c.date.toString().toStdString() << " " << c.specialite;
    // The act code changes nothing.
    EXPECT_EQ(EstFerieOuFinDeSemaine(ctx, reference, QStringLiteral("C"), c.date, sp), c.attendu);
  }
}

// The reference through the service library and the SRT stand-in: its
// delivered table with a few holidays added around 01/01/2003, one of them
// for fund 571 only; the program's table empty.
class FeriesSRT : public velorand::acts::test::AvecReferentielCCAM {
 protected:
  void SetUp() override {
    AvecReferentielCCAM::SetUp();
    std::string reference = velorand::testing::readFile(velorand::testing::dossierSource() + "/data/srt/referentiel.srt");
    ASSERT_FALSE(reference.empty());
    if (reference.back() != '\n') reference += '\n';
    reference += "ferie|20021231|*\nferie|20030101|*\nferie|20030104|571\n";
    Referentiel(reference);
    OuvrirBases();
    ctx->bases->executer(QStringLiteral("delete from jourferies"));
    ctx->cartes.praticien.caissepraticien = 751;
    ctx->cartes.praticien.gestionCCAM = true;
  }
};

TEST_F(FeriesSRT, DatesEtSpecialitesParLaDoublure) {
  FeriesReferenceSRT srt(*ctx);
  struct Cas {
    QDate date;
    bool ccam;
    int caisse;
    const char* specialite;
    bool ferie, complement;
  };
  const Cas cas[] = {
      {QDate(2002, 12, 31), true, 751, "1", false, false},  // before 2003: the reference is not asked
      {QDate(2003, 1, 1), true, 751, "19", true, true},
      {QDate(2003, 1, 1), false, 751, "19", false, false},  // without the CCAM option
      {QDate(2003, 1, 4), true, 751, "1", false, true},     // an ordinary Saturday
      {QDate(2003, 1, 4), true, 751, "19", false, false},
      {QDate(2003, 1, 4), true, 571, "19", true, true},     // the fund's own holiday
      {QDate(2003, 1, 5), false, 751, "36", false, true},   // Sunday
      {QDate(2003, 1, 6), true, 751, "1", false, false},
  };
  for (const Cas& c : cas) {
    ctx->cartes.praticien.gestionCCAM = c.ccam;
    ctx->cartes.praticien.caissepraticien = c.caisse;
    const std::string nom = c.date.toString(Qt::ISODate).toStdString() + " " + c.specialite;
    EXPECT_EQ(EstJourFerie(*ctx, srt, c.date), c.ferie) << nom;
    EXPECT_EQ(EstFerieOuFinDeSemaine(*ctx, srt, QString(), c.date, QString::fromLatin1(c.specialite)), c.complement)
        << nom;
  }
  // The program's table answers when the reference says no.
  ctx->bases->executer(QStringLiteral("insert into jourferies (dateferie) values (?)"),
                       {ctx->bases->valeurDate(QDate(2003, 1, 6))});
  EXPECT_TRUE(EstJourFerie(*ctx, srt, QDate(2003, 1, 6)));
}

// Good Friday 2025 is a holiday of fund 571 in the demo reference, not of
// fund 751; the reference is asked from 2003 on, with the CCAM option only.
TEST_F(FeriesSRT, VendrediSaintDuReferentielDemo) {
  ReferentielDemo();
  FeriesReferenceSRT srt(*ctx);
  const QDate vendrediSaint(2025, 4, 18);
  const struct {
    int caisse;
    bool ccam;
    QDate date;
    bool ferie;
  } cas[] = {{571, true, vendrediSaint, true},  {751, true, vendrediSaint, false}, {571, false, vendrediSaint, false},
             {571, true, QDate(2002, 3, 29), false}, {571, true, QDate(2003, 4, 18), false}};
  for (const auto& c : cas) {
    ctx->cartes.praticien.caissepraticien = c.caisse;
    ctx->cartes.praticien.gestionCCAM = c.ccam;
    EXPECT_EQ(EstJourFerie(*ctx, srt, c.date), c.ferie) << c.caisse << " " << c.date.toString().toStdString();
  }
  // The program's own table before 2003.
  ctx->bases->executer(QStringLiteral("insert into jourferies (dateferie) values (?)"),
                       {ctx->bases->valeurDate(QDate(2002, 3, 29))});
  EXPECT_TRUE(EstJourFerie(*ctx, srt, QDate(2002, 3, 29)));
  EXPECT_TRUE(Boites().isEmpty());
}

TEST_F(Feries, UneDateInvalideLeveUneErreur) {
  EXPECT_THROW(EstJourFerie(ctx, reference, QDate()), Erreur);
}

}  // namespace
