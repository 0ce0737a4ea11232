// The invoicing mode "TLA": the chosen patient's visit context and coverage
// periods, as the portable terminal's unload left them, onto the sheet.

#include "caresheet/formsoin/crochets_formsoin.h"

#include "cards/rights/contexte_tla.h"
#include "caresheet/formsoin/modele_formsoin.h"
#include "common/contexte.h"
#include "data/bases.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velorand::caresheet {

void CrochetsFormsoinSansAnalyseur::ChargeContexteTLA() {
  if (!ctx_.bases || ctx_.cartes.benec < 1 || ctx_.idpatientcourant <= 0) return;
  QSqlQuery q =
      ctx_.bases->executer(QStringLiteral("select * from patient where identifiant = ?"), {ctx_.idpatientcourant});
  if (!q.next()) return;
  cards::rights::ContexteVisiteTLA v;
  if (!cards::rights::ChargeContexteTLA(ctx_, *ctx_.bases, q.record(), v)) return;
  // Ticked, then filled: as the user would, each box running its reaction
  // (a ticked accident box offers today's date, which the visit's replaces).
  auto cocher = [this](const char* nom) {
    const QString n = QString::fromLatin1(nom);
    if (modele_.existe(n) && modele_.c(n).valeur != 1) modele_.definirValeur(n, 1);
  };
  auto remplir = [this](const char* nom, const QString& texte) {
    const QString n = QString::fromLatin1(nom);
    if (!texte.isEmpty() && modele_.existe(n)) modele_.definirTexte(n, texte);
  };
  if (v.accident) cocher(formsoin::kAccident);
  if (v.accidentTravail) cocher(formsoin::kAccidentTravail);
  if (v.maternite) cocher(formsoin::kMaternite);
  remplir(formsoin::kDateAccident, v.dateacc);
  remplir(formsoin::kNumeroAccident, v.noacc);
  remplir(formsoin::kCleAccident, v.cleacc);
  remplir(formsoin::kDateMaternite, v.datmat);
}

}  // namespace velorand::caresheet
