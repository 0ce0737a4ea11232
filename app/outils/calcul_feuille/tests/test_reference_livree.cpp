// The reference a new workspace ships with (data/reference, figures and
// sources in its README.md): on a workspace whose tables nobody touched, each
// shipped speciality's common acts, typed as a practitioner types them, are
// bound through its personal act list and priced at the public price in force
// on 15/12/2026, under its convention and tariff zone, at the AMO rate of its
// category (70 % practitioners, 60 % auxiliaries).
#include "espace_livre.h"

#include <QJsonArray>
#include <QStringList>

namespace {

struct CasReference {
  const char* nom;
  const char* specialite;
  const char* convention;
  const char* zone;
  const char* naissance;
  const char* actes;      // one line of the sheet, as typed
  QStringList attendus;   // per act: "code base rate"
};

void PrintTo(const CasReference& c, std::ostream* os) { *os << c.nom; }

class ReferenceLivree : public velorand::outils::test::SurEspaceLivre<CasReference> {};

TEST_P(ReferenceLivree, LesActesCourantsOntLePrixEtLeTauxPublics) {
  const CasReference& c = GetParam();
  const QJsonObject feuille{
      {"practitioner", QJsonObject{{"specialite", c.specialite}, {"convention", c.convention}, {"zone", c.zone}}},
      {"card", QJsonObject{{"regime", "01"}, {"codegestion", "10"}, {"naissance", c.naissance}, {"couverture", "00100"}}},
      {"sheet", QJsonObject{{"datfse", "15/12/2026"}, {"tpamo", false}}},
      {"lines", QJsonArray{QJsonObject{{"date", "15/12/2026"}, {"actes", c.actes}}}}};
  const QJsonObject r = Calculer(feuille);
  QStringList obtenus;
  for (const QJsonValue a : r.value("actes").toArray()) {
    const QJsonObject o = a.toObject();
    obtenus << QStringLiteral("%1 %2 %3").arg(o.value("code").toString(), o.value("base").toString()).arg(o.value("taux").toInt());
  }
  EXPECT_EQ(obtenus, c.attendus) << Texte(r);
  EXPECT_TRUE(r.value("messages").toArray().isEmpty()) << Texte(r);
}

INSTANTIATE_TEST_SUITE_P(
    Specialites, ReferenceLivree,
    ::testing::Values(
        // 01 general practice: "C" and "V" stand for G and VG (30,00 since 22/12/2024).
        CasReference{"generaliste_consultation", "1", "1", "24", "12/05/1970", "C", {"G 30.00 70"}},
        CasReference{"generaliste_visite", "1", "1", "24", "12/05/1970", "V+MD", {"VG 30.00 70", "MD 10.00 70"}},
        CasReference{"generaliste_enfant", "1", "1", "24", "03/02/2023", "G+MEG", {"G 30.00 70", "MEG 5.00 70"}},
        CasReference{"generaliste_nuit", "1", "1", "24", "12/05/1970", "VG+MDN", {"VG 30.00 70", "MDN 38.50 70"}},
        CasReference{"generaliste_deplacement", "1", "1", "24", "12/05/1970", "VG+ID+8*IK",
            {"VG 30.00 70", "ID 3.50 70", "IK 4.88 70"}},
        CasReference{"generaliste_coordination", "1", "1", "10", "12/05/1970", "GS+MCG",
            {"GS 30.00 70", "MCG 5.00 70"}},
        CasReference{"generaliste_secteur2", "1", "2", "84", "12/05/1970", "G", {"G 30.00 70"}},
        CasReference{"generaliste_outremer", "1", "1", "97", "12/05/1970", "G", {"G 30.00 70"}},
        // 03 a medical specialist.
        CasReference{"specialiste", "3", "1", "24", "12/05/1970", "CS+MPC+MCS",
            {"CS 30.00 70", "MPC 2.00 70", "MCS 5.00 70"}},
        CasReference{"specialiste_avis", "3", "1", "11", "12/05/1970", "APC", {"APC 60.00 70"}},
        // 21 midwife (demonstration values).
        CasReference{"sage_femme", "21", "1", "24", "12/05/1990", "C", {"C 25.00 70"}},
        // 24 nurse: the letter keys with their coefficients, the travel allowances.
        CasReference{"infirmier", "24", "1", "24", "12/05/1940", "AMI4+IFD+MAU",
            {"AMI 12.60 60", "IFD 2.50 60", "MAU 1.35 60"}},
        CasReference{"infirmier_soins", "24", "1", "24", "12/05/1940", "AIS3+MCI+6*IK",
            {"AIS 7.95 60", "MCI 5.00 60", "IK 2.10 60"}},
        CasReference{"infirmier_bilan", "24", "1", "98", "12/05/1940", "BSC", {"BSC 28.70 60"}},
        CasReference{"infirmier_enfant", "24", "1", "24", "03/02/2023", "AMI1+MIE", {"AMI 3.15 60", "MIE 3.15 60"}},
        // 26 physiotherapist (demonstration values).
        CasReference{"kinesitherapeute", "26", "1", "30", "12/05/1960", "AMS9+IFD", {"AMS 19.35 60", "IFD 2.50 60"}}),
    [](const ::testing::TestParamInfo<CasReference>& i) { return std::string(i.param.nom); });

}  // namespace
