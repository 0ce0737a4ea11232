// Loading the practitioner's options works out the ceiling of the
// out-of-pathway majoration once, from the regulated prices of ACTE_HP and
// TAUX_UNCAM, over fresh SQLite bases.
#include "cards/cps/lecture_cps.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "data/bases.h"
#include "data/tests/bases_test.h"

#include <gtest/gtest.h>

using namespace velorand;

namespace {

QString N(const char* t) { return QString::fromUtf8(t); }

TEST(OptionsPraticien, PlafondDeLaMajorationHorsParcours) {
  data::test::BasesDeTest b(data::Moteur::SQLite);
  DialoguesScriptees dialogues;
  ContexteApplication ctx(dialogues, QString::fromStdString(b.espace().root()));
  ctx.bases = b.autrePoste();
  ctx.fichierinilocal = QString::fromStdString(b.espace().path("etc/vlsoin.ini"));
  ctx.parametres.suffixeeuro = N("e");  // as the start-up sets it
  ctx.bases->executer(N("delete from prixprestE where Prestation in ('CS', 'MPC')"));
  for (auto [code, prix] : {std::pair{"CS", 23.0}, std::pair{"MPC", 2.0}})
    ctx.bases->executer(N("insert into prixprestE (specia, Prestation, zonetarif, convention, prixconv, debutvalid, "
                          "finvalid) values (1, ?, 10, 1, ?, ?, ?)"),
                        {N(code), prix, ctx.bases->valeurDate(QDate(2000, 1, 1)),
                         ctx.bases->valeurDate(QDate(2099, 12, 31))});
  const auto parametre = [&](const char* nom, const char* valeur) {
    ctx.bases->executer(N("delete from parametres where nom = ?"), {N(nom)});
    ctx.bases->executer(N("insert into parametres (nom, valeur) values (?, ?)"), {N(nom), N(valeur)});
  };
  parametre("ACTE_HP", "CS+MPC");
  parametre("TAUX_UNCAM", "1000");
  cps::ChargeOptionsPraticien(ctx);
  EXPECT_EQ(ctx.parcours.plafondmtm, Montant::DepuisCentimes(250));
  // A rate that is no number: the ceiling of 5,00.
  parametre("TAUX_UNCAM", "dix");
  cps::ChargeOptionsPraticien(ctx);
  EXPECT_EQ(ctx.parcours.plafondmtm, Montant::DepuisCentimes(500));
}

}  // namespace
