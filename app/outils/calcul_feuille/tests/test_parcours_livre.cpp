// The out-of-pathway majoration a new workspace ships with (data/reference,
// sources in its README.md): on a workspace whose tables nobody touched, a
// doctor's act billed outside the coordinated pathway loses 40 % of its base
// from the AMO amount (30 % reimbursed instead of 70 %), at most 40 % of the
// specialist's consultation CS+MPC (12,80) per act; inside the pathway nothing
// is taken.
#include "espace_livre.h"

#include <QJsonArray>
#include <QStringList>

namespace {

struct Cas {
  const char* nom;
  const char* specialite;
  const char* situation;  // the caption chosen in the pathway list
  bool modulation;        // what the list's choice makes of the majoration
  const char* actes;      // one line of the sheet, as typed
  QStringList attendus;   // per act: "code base rate mtm amo"
};

void PrintTo(const Cas& c, std::ostream* os) { *os << c.nom; }

class ParcoursLivre : public velorand::outils::test::SurEspaceLivre<Cas> {};

TEST_P(ParcoursLivre, LaMajorationHorsParcoursEstCelleDesTextes) {
  const Cas& c = GetParam();
  const QJsonObject feuille{
      {"practitioner", QJsonObject{{"specialite", c.specialite}, {"convention", "1"}, {"zone", "24"}}},
      {"card", QJsonObject{{"regime", "01"}, {"codegestion", "10"}, {"naissance", "12/05/1970"}, {"couverture", "00100"}}},
      {"sheet", QJsonObject{{"datfse", "15/12/2026"},
                            {"tpamo", false},
                            {"parcours", QJsonObject{{"medecinTraitant", false},
                                                     {"situation", "N"},
                                                     {"modulationtaux", c.modulation},
                                                     {"libelle", QString::fromUtf8(c.situation)}}}}},
      {"lines", QJsonArray{QJsonObject{{"date", "15/12/2026"}, {"actes", c.actes}}}}};
  const QJsonObject r = Calculer(feuille);
  QStringList obtenus;
  for (const QJsonValue a : r.value("actes").toArray()) {
    const QJsonObject o = a.toObject();
    obtenus << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(o.value("code").toString(), o.value("base").toString())
                   .arg(o.value("taux").toInt())
                   .arg(o.value("mtm").toString(), o.value("amo").toString());
  }
  EXPECT_EQ(obtenus, c.attendus) << Texte(r);
  EXPECT_TRUE(r.value("messages").toArray().isEmpty()) << Texte(r);
}

INSTANTIATE_TEST_SUITE_P(
    Situations, ParcoursLivre,
    ::testing::Values(
        // A general practitioner's consultation: 30,00 at 70 %, less 40 % of 30,00.
        Cas{"generaliste_hors_parcours", "1", "Hors parcours - S", true, "C", {"G 30.00 70 12.00 9.00"}},
        Cas{"generaliste_dans_le_parcours", "1", "Orienté par médecin traitant - O", false, "C",
            {"G 30.00 70 0.00 21.00"}},
        // A specialist consulted directly, outside the specific direct access.
        Cas{"specialiste_acces_direct", "3", "Hors Accès direct spécifique - S", true, "CS+MPC",
            {"CS 30.00 70 12.00 9.00", "MPC 2.00 70 0.80 0.60"}},
        // A technical act: 40 % of 38,40 is above the ceiling 12,80.
        Cas{"acte_technique_plafonne", "3", "Hors parcours - S", true, "K20", {"K 38.40 70 12.80 14.08"}}),
    [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

}  // namespace
