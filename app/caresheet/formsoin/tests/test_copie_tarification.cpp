// The copy of the sheet the pricing keeps for its reuse (reprise::Recopier):
// the sheet's very image. Equal to it, with the same bytes, padding included
// (the next comparison and copy then take a struct whole by its bytes), and
// holding each of its texts and lists by a reference of its own (a byte copy
// of a text would share its storage without owning it).
#include "caresheet/formsoin/entrees_tarification.h"
#include "velorand/utf8_qt.h"

#include <gtest/gtest.h>

#include <QDate>

#include <cstring>
#include <vector>
#include <memory>
#include <new>

using namespace velorand;
namespace reprise = velorand::reprise;

namespace {

// Each text or list of `v`, through the same field lists as the copy.
template <class T, class F>
void ChaqueSuite(const T& v, F& f) {
  if constexpr (reprise::EstSuite<T>) {
    f(v);
  } else if constexpr (reprise::AvecChamps<T>) {
    [&]<auto... M>(reprise::Champs<M...>) { (ChaqueSuite(v.*M, f), ...); }(typename reprise::ChampsDe<T>::liste{});
  } else if constexpr (reprise::EstTableau<T>::value) {
    for (const auto& e : v) ChaqueSuite(e, f);
  }
}

// A sheet built over memory filled with `motif`: its padding holds it.
template <class T>
std::unique_ptr<T> SurMotif(unsigned char motif) {
  void* p = ::operator new(sizeof(T));
  std::memset(p, motif, sizeof(T));
  return std::unique_ptr<T>(new (p) T);
}

struct FeuilleCopiee {
  facture facfse;
  std::array<lignesaisie, DerniereLigne + 1> saisiefse;
};

void RemplirFeuilleCopiee(FeuilleCopiee& f) {
  f.facfse.ident.nofse[10] = 7;
  f.facfse.cc.justifcomp = N("J");
  f.facfse.datfse = QDate(2026, 3, 4);
  f.facfse.nomprescrip = N("MARTIN");
  f.facfse.forcageFACAMO.elements.append(N("Z"));
  f.facfse.forcageFACAMO.nb = 1;
  prestation_facturee& a = f.facfse.prest[1];
  a.presta = N("C");
  a.quantite = Decimal(10, 1);
  a.montantpaye = Montant::DepuisCentimes(2500);
  a.modCCAM.modAMC[4] = N("A");
  a.LibFormuleSTSacte.champ.append("X");
  prestation_facturee& loin = f.facfse.prest[DernierEmplacement];
  loin.codeT153 = 3;
  loin.prixunitairelu = true;
  f.saisiefse[0].prestfac[0] = 1;
  f.saisiefse[DerniereLigne].cpreventionc = N("X");
  f.saisiefse[DerniereLigne].executantligne.numrpps = N("12345678901");
}

}  // namespace

TEST(CopieTarification, LaCopieEstLImageDeLaFeuilleEtTientSesTextes) {
  const auto feuille = SurMotif<FeuilleCopiee>(0x5a);
  RemplirFeuilleCopiee(*feuille);
  const auto copie = SurMotif<FeuilleCopiee>(0xa5);
  // Before the copy the padding differs: no byte image yet.
  ASSERT_FALSE(reprise::MemesOctets(copie->facfse.prest[1], feuille->facfse.prest[1]));
  for (int fois = 0; fois < 2; ++fois) {
    SCOPED_TRACE(fois == 0 ? "copie complète" : "copie de ce qui a changé");
    reprise::Recopier(copie->facfse, feuille->facfse);
    reprise::Recopier(copie->saisiefse, feuille->saisiefse);
    EXPECT_TRUE(copie->facfse == feuille->facfse);
    EXPECT_TRUE(copie->saisiefse == feuille->saisiefse);
    EXPECT_TRUE(reprise::MemesOctets(copie->facfse, feuille->facfse));
    EXPECT_TRUE(reprise::MemesOctets(copie->saisiefse, feuille->saisiefse));
    EXPECT_TRUE(reprise::MemeValeur(copie->facfse, feuille->facfse));
    EXPECT_TRUE(reprise::MemeValeur(copie->saisiefse, feuille->saisiefse));
    // Each text of the sheet now has a second owner, the copy.
    int seules = 0, suites = 0;
    auto possedee = [&](const auto& s) {
      ++suites;
      if (s.isDetached()) ++seules;
    };
    ChaqueSuite(feuille->facfse, possedee);
    ChaqueSuite(feuille->saisiefse, possedee);
    EXPECT_GT(suites, 10000);
    EXPECT_EQ(seules, 0);
    // Changed far away, in storage or in number alone: seen, then copied.
    feuille->facfse.prest[DernierEmplacement].datep = QStringLiteral("0%1/01/2026").arg(fois + 1);
    feuille->saisiefse[DerniereLigne].lieuexec = static_cast<qint16>(4 + fois);
    EXPECT_FALSE(reprise::MemeValeur(copie->facfse, feuille->facfse));
    EXPECT_FALSE(reprise::MemeValeur(copie->saisiefse, feuille->saisiefse));
  }
}

TEST(CopieTarification, UnSeulEmplacementOuUneSeuleLigneChangeEstRecopie) {
  // A copy already the sheet's image, then one slot or one line changed, at
  // every place of a run of eight and at both ends: the copy takes it.
  const auto feuille = SurMotif<FeuilleCopiee>(0x5a);
  RemplirFeuilleCopiee(*feuille);
  const auto copie = SurMotif<FeuilleCopiee>(0xa5);
  reprise::Recopier(copie->facfse, feuille->facfse);
  reprise::Recopier(copie->saisiefse, feuille->saisiefse);
  std::vector<int> places;
  for (int i = 0; i <= 17; ++i) places.push_back(i);
  for (int i : {DerniereLigne - 10, DerniereLigne - 9, DerniereLigne - 2, DerniereLigne - 1, DerniereLigne,
                DernierEmplacement})
    places.push_back(i);
  int tour = 0;
  for (const int i : places) {
    for (const bool texte : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "place " << i << (texte ? ", texte" : ", nombre"));
      ++tour;
      if (i <= DernierEmplacement) {
        prestation_facturee& p = feuille->facfse.prest[static_cast<std::size_t>(i)];
        if (texte) p.rmo = QString::number(tour);
        else p.codeT153 = static_cast<qint16>(tour);
      }
      if (i <= DerniereLigne) {
        lignesaisie& l = feuille->saisiefse[static_cast<std::size_t>(i)];
        if (texte) l.ordo = QString::number(tour);
        else l.appasaisi = tour;
      }
      reprise::Recopier(copie->facfse, feuille->facfse);
      reprise::Recopier(copie->saisiefse, feuille->saisiefse);
      EXPECT_TRUE(copie->facfse == feuille->facfse);
      EXPECT_TRUE(copie->saisiefse == feuille->saisiefse);
      EXPECT_TRUE(reprise::MemesOctets(copie->facfse, feuille->facfse));
      EXPECT_TRUE(reprise::MemesOctets(copie->saisiefse, feuille->saisiefse));
    }
  }
}
