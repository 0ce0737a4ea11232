#pragma once
// The detailed entry's windows as the search list's tests record them.
#include "acts/detail/tests/detail_test.h"

namespace velorand::actes::test {

// The windows, recorded: the detail windows opened, the acts the search window hands back.
class FenetresRecherche : public FenetresEnregistrees {
 public:
  void AfficherDetailActe(ContexteApplication&, const QString& code, const QString& activite, const QString& phase,
                          const QString& caisse, const QDate& date) override {
    details << QStringList{code, activite, phase, caisse, date.toString(QStringLiteral("dd/MM/yyyy"))}.join(u'|');
  }
  ActeChoisiCCAM RechercherActeCCAM(ContexteApplication&, const RechercheCCAM& r) override {
    recherches << r.codeActe + u'|' + r.specialite + u'|' + (r.selection ? u'S' : u'-');
    return choix;
  }
  QStringList details, recherches;
  ActeChoisiCCAM choix;
};

}  // namespace velorand::actes::test
