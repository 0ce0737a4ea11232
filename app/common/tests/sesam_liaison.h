#pragma once
// Test fixture for card reads through the program's binding against the
// SESAM-Vitale stand-ins. The service library's own fixture sets the workspace
// up (repdll at the stand-ins, the library initialised for it), drives the
// reader tool and checks at the end that every output zone went back; this
// adds the binding and demo cards changed on the fly.

#include "velorand_dossiers.h"
#include "../../../servicelib/tests/sesam_orvosv.h"

#include "common/liaison_orvosv32.h"
#include "velorand_qstring_gtest.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>


class AvecSesamLiaison : public AvecSesam {
 protected:
  // A copy of the demo card `nom` written to the workspace as `fichier`, each
  // text of `remplacements` replaced once (it must be there); its path.
  std::string Variante(const std::string& nom, const std::string& fichier,
                       const std::vector<std::pair<std::string, std::string>>& remplacements) {
    std::string texte = velorand::testing::readFile(velorand::testing::dossierSource() + "/data/sesam/cartes/" + nom + ".carte");
    EXPECT_FALSE(texte.empty()) << nom;
    for (const auto& [avant, apres] : remplacements) {
      const auto p = texte.find(avant);
      if (p == std::string::npos) {
        ADD_FAILURE() << nom << ": no " << avant;
        continue;
      }
      texte.replace(p, avant.size(), apres);
    }
    const std::string chemin = ws_.path(fichier);
    velorand::testing::writeFile(chemin, texte);
    return chemin;
  }

  // The demo practitioner card (PIN 1234) and `vitale` in the reader, then the
  // rights read at `date` through the binding; the read's answer.
  int LireDroits(const std::string& vitale, const QString& date = QStringLiteral("20260415")) {
    EXPECT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-medecin"}), 0);
    EXPECT_EQ(orvosv_test::LecteurDemo({"insert", "vitale", vitale}), 0) << vitale;
    return sv_.ORVOSV_LireDroitsVitale(QStringLiteral("CPS"), QStringLiteral("Log_SV"), QStringLiteral("1234"), date);
  }

  // The output groups of the last operation, as the program reads them.
  QList<velorand::SSVbloc> Groupes() {
    QList<velorand::SSVbloc> groupes;
    EXPECT_EQ(velorand::RecupererStructures(sv_, velorand::tailles::Groupes, groupes), 0);
    return groupes;
  }

  static std::vector<int32_t> Types(const QList<velorand::SSVbloc>& groupes) {
    std::vector<int32_t> t;
    for (const auto& g : groupes) t.push_back(g.typegroupe);
    return t;
  }

  velorand::BibliothequeSV sv_{ws_.root(), velorand::testing::dossierLib()};
};
