#pragma once
// The practitioner card data of the last read (bloc1cps, situcps, situec) and
// of the second card, the executant's (bloc1cps2, situcps2, situec2); the card
// reading fills them, the practitioner records and codes read them. Fields are
// the library's Windows-1252 bytes.

#include "common/erreur.h"
#include "common/interface_ssv.h"
#include "common/texte_ansi.h"

#include <QList>
#include <QString>

namespace velorand {

class BibliothequeSV;

struct DonneesCPS {
  SSVbloc bloc1cps;            // identity group (group 1)
  QList<SSVbloc> situcps;      // element n (1 to 5) holds situation n (group 2); element 0 unused
  qint16 situec = 0;           // the situation billed under; 0: none

  DonneesCPS() : situcps(6) {}
  // Situation n; raises Erreur (IndiceHorsLimites) outside 0..5.
  const SSVbloc& situation(int n) const {
    if (n < 0 || n >= situcps.size()) horsLimites();
    return situcps[n];
  }
  // The current situation (element situec); raises Erreur when situec is below 1.
  const SSVbloc& situationCourante() const {
    if (situec < 1) horsLimites();
    return situation(situec);
  }
  // Field i of the current situation, trimmed; empty without a current
  // situation or without such a field (the rules read the speciality,
  // convention and zone codes through it).
  QString champSituation(int i) const {
    if (situec < 1 || situec >= situcps.size()) return {};
    const SSVbloc& s = situcps[situec];
    if (i < 0 || i >= s.champ.size()) return {};
    return depuisAnsi(s.champ[i]).trimmed();
  }
  // Field i of a group as program text (missing field: raises Erreur IndiceHorsLimites).
  static QString champ(const SSVbloc& groupe, int i) {
    if (i < 0 || i >= groupe.champ.size()) horsLimites();
    return depuisAnsi(groupe.champ[i]);
  }

 private:
  [[noreturn]] static void horsLimites() {
    throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("L'indice n'appartient pas à la sélection."));
  }
};

// Takes the output groups of the last ORVOSV_LireCartePS: group 1 into
// bloc1cps, the groups 2 into situcps 1, 2 ... (at most 5). situec is left at 0.
// Returns the number of situations.
int RecupererGroupesCPS(BibliothequeSV& sv, DonneesCPS& carte);

}  // namespace velorand
