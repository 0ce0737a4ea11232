// The line tests on a prestations / prestaass fixture: the act that heads a
// line, the allowed associations for the speciality, the incompatible
// majorations; codes holding an apostrophe reach SQL as bound values.
#include "actes_test.h"
#include "invoice/controle/associations.h"
#include "stockage_test.h"

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

struct ActeCas {
  const char* code;
  bool ccam = false;
  const char* regroupement = "";
};

class Associations : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [code, type] : std::initializer_list<std::pair<const char*, const char*>>{
             {"C", "A"}, {"V", ""}, {"MN", "S"}, {"IK", "S"}, {"AMI", "X"}, {"AMK", "X"}, {"K'1", "A"}})
      b->executer(QStringLiteral("insert into prestations (code, Type) values (?, ?)"),
                  {QString::fromUtf8(code), QString::fromUtf8(type)});
    for (const auto& [specia, presta, associe] :
         std::initializer_list<std::tuple<int, const char*, const char*>>{
             {0, "MN", "C"},       {0, "MN", "V"},    {1, "G", "ZZ?"},  {1, "G", ""},
             {0, "KE", "TOUTCCAM"}, {0, "ADI", "AD?"}, {0, "MTN", "XYZ"}, {0, "K'1", "K'2"}})
      b->executer(QStringLiteral("insert into prestaass (specia, presta, associe) values (?, ?, ?)"),
                  {specia, QString::fromUtf8(presta), QString::fromUtf8(associe)});
    p.ctx().bases = b.autrePoste();
  }
  void Ligne(std::initializer_list<ActeCas> actes) {
    for (const ActeCas& a : actes) {
      sheet::prestation_facturee& x = PoserActe(p, 0, QString::fromUtf8(a.code), "10", a.ccam);
      x.regroupementCCAM = QString::fromUtf8(a.regroupement).leftJustified(4, u' ');
    }
  }

  BasesDeTest b{Moteur::SQLite};
  Poste p;
};

struct CasPremier {
  std::initializer_list<ActeCas> actes;
  bool attendu;
};

TEST_F(Associations, LActeEnTeteDeLigne) {
  const CasPremier cas[] = {
      {{{"C"}}, true},              {{{"MN"}}, false},         {{{"MN"}, {"C"}}, false},
      {{{"XX"}}, true},             {{{"XX"}, {"MN"}}, true},  {{{"AMI"}, {"AMK"}}, false},
      {{{"V"}}, true},              {{{"AMI"}, {"C"}}, true},
  };
  int n = 0;
  for (const CasPremier& c : cas) {
    p.ctx().feuille = sheet::EtatFeuille{};
    Ligne(c.actes);
    EXPECT_EQ(PremierActePrincipal(p.ctx(), 0), c.attendu) << "cas " << n++;
  }
}

struct CasAssociation {
  std::initializer_list<ActeCas> actes;
  const char* specialite;
  int attendu;
};

TEST_F(Associations, LesAssociationsPermises) {
  const CasAssociation cas[] = {
      // A pathway code beside an NGAP "L" act; the same act coded CCAM is left to prestaass.
      {{{"MTN"}, {"LAB"}}, "1", -1},
      {{{"MTN"}, {"LAB", true, "ZZZ"}}, "1", 0},  // MTN's rows: a pathway code accepts any CCAM act
      {{{"MN"}, {"K"}}, "1", -1},                 // only associates absent from the line
      {{{"MN"}, {"V"}}, "1", 0},
      {{{"MN"}}, "1", -1},                        // rows, but alone on its line
      {{{"KE"}, {"HBJD001", true, "ADE"}}, "1", 0},  // TOUTCCAM
      {{{"G"}, {"ZZ1"}}, "1", 0},                 // mask, speciality's own row; the empty row ignored
      {{{"G"}, {"ZZ1"}}, "2", 0},                 // no row for speciality 2: no constraint
      {{{"ADI"}, {"X", true, "ADE"}}, "1", 0},    // CCAM regroupement against a mask
      {{{"ADI"}, {"X", true, "BDE"}}, "1", -1},
      {{{"C"}, {"MN"}, {"K"}}, "1", 0},           // C has no rows; MN is judged and finds C
      {{{"MN"}, {"KE"}}, "1", -1},                // only the first act with rows is judged
      {{{"K'1"}, {"K'2"}}, "1", 0},               // apostrophes stay data
      {{{"HCS"}, {"LAB"}}, "1", 0},
  };
  int n = 0;
  for (const CasAssociation& c : cas) {
    p.ctx().feuille = sheet::EtatFeuille{};
    Ligne(c.actes);
    EXPECT_EQ(ControlerAssociationActes(p.ctx(), 0, QString::fromUtf8(c.specialite)), c.attendu) << "cas " << n++;
  }
  // A speciality that is not a number is a value, never SQL.
  p.ctx().feuille = sheet::EtatFeuille{};
  Ligne({{"MN"}, {"C"}});
  EXPECT_EQ(ControlerAssociationActes(p.ctx(), 0, QStringLiteral("1) or (1=1")), 0);
}

TEST_F(Associations, LesMajorationsIncompatibles) {
  const CasAssociation cas[] = {
      {{{"MPF"}, {"MAF"}}, "", -1}, {{{"MPF"}}, "", 0},   {{{"CRS"}, {"MCS"}}, "", -1},
      {{{"CRD"}, {"MD"}}, "", -1},  {{{"CRS", true}, {"MD"}}, "", 0}, {{{"MAF"}, {"MPF", true}}, "", 0},
      {{{"VRS"}, {"MCC", true}}, "", -1},
  };
  int n = 0;
  for (const CasAssociation& c : cas) {
    p.ctx().feuille = sheet::EtatFeuille{};
    Ligne(c.actes);
    EXPECT_EQ(ControlerMajorationsIncompatibles(p.ctx(), 0), c.attendu) << "cas " << n++;
  }
}

}  // namespace
