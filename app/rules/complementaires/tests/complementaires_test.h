#pragma once
// A sheet in entry over fresh bases (a GP's situation, one beneficiary of
// regime 01, caisse 751, centre 0031) with empty convention, regroupement
// and correspondence tables, and a scripted convention choice window.

#include "rules/complementaires/choix_convention.h"
#include "rules/complementaires/conventions.h"
#include "rules/parcours/tests/parcours_test.h"

#include <functional>

namespace velorand::rules::complementaires::test {

class FeuilleComplementaire : public parcours::test::FeuilleParcours {
 public:
  explicit FeuilleComplementaire(data::Moteur moteur = data::Moteur::SQLite) : FeuilleParcours(moteur) {
    for (const char* table : {"mutuelles4", "mutregroup", "mutcorresp"})
      ctx.bases->executer(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    // The window answers as the test scripts it; by default, not shown.
    ctx.services.regles.fenetreChoixConvention = [this](ChoixConvention& c) {
      ++fenetres;
      listees = c.nombreLignes();
      if (choix) choix(c);
    };
  }

  // A convention row of speciality 1.
  qint32 Convention(const char* signataire, const char* contrat, const char* groupee, const char* critere = nullptr,
                    const char* type = nullptr, int specialite = 1) {
    complementaires::Convention c;
    c.specialite = specialite;
    c.identsignataire = N(signataire);
    c.numcontrat = N(contrat);
    c.conventiongroupee = groupee ? N(groupee) : QString();
    c.criteresecondaire = critere ? N(critere) : QString();
    c.typeconvention = type ? N(type) : QString();
    c.typecontrat = N("0");
    return AjouterConvention(*ctx.bases, c);
  }

  int fenetres = 0;
  int listees = 0;
  std::function<void(ChoixConvention&)> choix;
};

}  // namespace velorand::rules::complementaires::test
