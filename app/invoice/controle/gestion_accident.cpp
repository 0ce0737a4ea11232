// The work-accident lookups and the check's work-accident organisation
// tests (run within the sheet-level section).
#include "invoice/controle/gestion_accident.h"

#include "caresheet/lecture_formsoin.h"
#include "common/contexte.h"
#include "common/saut_ligne.h"
#include "data/bases.h"
#include "invoice/controle/execution_controle.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>

#include <optional>

namespace velorand::invoice {
namespace {

// Keeps "not a number" apart from 0: " 01 " gives 1, while an empty text or "A1" gives no value.
std::optional<int> Nombre(const QString& code) {
  bool ok = false;
  const int n = code.trimmed().toInt(&ok);
  return ok ? std::optional<int>(n) : std::nullopt;
}
int NombreOuZero(const QString& code) { return Nombre(code).value_or(0); }

// A stored Yes: -1 (a 1 written by another tool is read as Yes too).
int OuiNon(const QVariant& v) { return v.toInt() != 0 ? -1 : 0; }

// The column of the most specific row for the insurer.
int Recherche(data::BasesDonnees& base, const char* colonne, const QString& regime, const QString& caisse,
              const QString& centre) {
  // A code that is not a number becomes 0, so an empty caisse or centre can match only the rows
  // that hold 0 there.
  const int ca = NombreOuZero(caisse), ce = NombreOuZero(centre);
  // The sort makes the first row the most specific one, caisse before centre. For caisse 512 and
  // centre 3, the rows (0,0), (0,3), (512,0) and (512,3) come out as (512,3), (512,0), (0,3),
  // (0,0), and only the first is read. The column name is inserted into the text because SQL
  // cannot bind an identifier; it must stay a literal given by the callers.
  QSqlQuery q = base.executer(
      QStringLiteral("select %1 from gestionAccident where regime = ? and (caisse = 0 or caisse = ?) "
                     "and (centre = 0 or centre = ?) order by caisse desc, centre desc")
          .arg(QLatin1String(colonne)),
      {NombreOuZero(regime), ca, ce});
  return q.next() ? OuiNon(q.value(0)) : 0;
}

}  // namespace

int RisqueATGere(data::BasesDonnees& base, const QString& regime) {
  const std::optional<int> r = Nombre(regime);
  // Unlike Recherche, which would look under regime 0, a regime that is not a number stops here
  // without a query.
  if (!r) return 0;
  QSqlQuery q = base.executer(
      QStringLiteral("select risqueat from gestionAccident where regime = ? and caisse = 0 and centre = 0"), {*r});
  return q.next() ? OuiNon(q.value(0)) : 0;
}

int FseATAutorisee(data::BasesDonnees& base, const QString& regime, const QString& caisse, const QString& centre) {
  return Recherche(base, "fseAT", regime, caisse, centre);
}
int FseATPremiersSoins(data::BasesDonnees& base, const QString& regime, const QString& caisse, const QString& centre) {
  return Recherche(base, "fseatps", regime, caisse, centre);
}
int FseATCaisseCarte(data::BasesDonnees& base, const QString& regime, const QString& caisse, const QString& centre) {
  return Recherche(base, "fseatic", regime, caisse, centre);
}

// True means that the check goes on, not that the sheet passed: an anomaly acknowledged with OK
// marks the sheet in error and the next test still runs, so one sheet can show several messages.
// Only Cancel gives false. The conditions put the lookup before the call to anomalie, so the
// prompt opens only once the table has refused. Without a database the whole section is skipped.
bool SectionOrganismeAccident(ExecutionControle& x) {
  ContexteApplication& ctx = x.ctx;
  if (!ctx.bases) return true;
  data::BasesDonnees& base = *ctx.bases;
  const sheet::facture& f = ctx.feuille.facfse;
  const bool securisee = f.ident.fsevalid == QLatin1String("O");
  const bool at = f.acctfse == QLatin1String("O");
  const QString regacc = x.feuille.regimeAccident, caisseacc = x.feuille.caisseAccident, centacc = x.feuille.centreAccident;
  const AssureVitale& a = ctx.cartes.vitale.assure;
  const QStringList& groupeAT = ctx.cartes.vitale.accidenttravail;
  const QString fin = N(" ne permet pas l'envoi de FSE en Accident travail");

  // 1.
  if (securisee && at && FseATAutorisee(base, regacc, caisseacc, centacc) != -1 &&
      !x.anomalie(N("Le régime ") + regacc + fin))
    return false;
  // value(0) is empty both for an empty list and for a list whose first field is empty, so a card
  // with no accident group and one whose group names no organisation both continue. A card that
  // names one has nothing more to test.
  if (!at || !groupeAT.value(0).isEmpty()) return true;

  // 2, 3.
  if (securisee || regacc == QLatin1String("90") || regacc == QLatin1String("03")) {
    // This test concerns the card's own organisation only, and asks whether its regime handles the
    // risk at all; the next one asks whether an FSE is accepted.
    if (caisseacc == a.caisse && regacc == a.regime && RisqueATGere(base, a.regime) != -1 &&
        !x.anomalie(N("Accident du travail non géré par le régime ") + a.regime + LfCr() +
                    N("Vous pouvez abandonner le mode accident du travail et transmettre une feuille en maladie")))
      return false;
    // A card group naming no organisation: its empty code reads as the
    // national row (0, 0, 0), and without that row the FSE is refused.
    const bool autorise = groupeAT.isEmpty()
                              ? regacc != a.regime || caisseacc != a.caisse ||
                                    FseATAutorisee(base, a.regime, a.caisse, a.centre) == -1
                              : FseATAutorisee(base, QString(), QString(), QString()) == -1;
    // With no accident group, a typed regime or caisse that differs from the card's is enough to
    // be accepted here; the table is asked only when both are the card's. The differences
    // themselves are dealt with in tests 6 to 8.
    if (!autorise && !x.anomalie(N("Le régime ") + a.regime + fin)) return false;
  } else if (FseATAutorisee(base, regacc, caisseacc, centacc) != -1 &&
             !x.anomalie(N("Le régime ") + regacc + N(" ou la caisse ") + caisseacc + fin)) {
    return false;
  }
  // The remaining tests are for cards without any accident group; one present with an empty code
  // has been settled by the national row above.
  if (!groupeAT.isEmpty()) return true;

  // 4, 5.
  const QString legende = x.feuille.legendeCaisseAT;
  // The caption is compared as text, so this literal must stay identical to the one the form
  // displays.
  if (legende == N("Caisse en carte") && FseATCaisseCarte(base, a.regime, a.caisse, a.centre) != -1 &&
      !x.anomalie(N("Le régime ") + a.regime + N(" n'autorise pas l'envoi de FSE AT à l'organisme inscrit en carte") +
                  SautLigne() + N("Vous devez faire une feuille de soins papier")))
    return false;
  if (securisee && x.feuille.premiersSoins && FseATPremiersSoins(base, a.regime, a.caisse, a.centre) != -1 &&
      !x.anomalie(N("Le régime ") + a.regime +
                  N(" ne permet pas l'envoi de FSE aux premiers soins en Accident travail")))
    return false;

  // 6 to 8: the typed insurer is not the card's.
  if (!securisee || (caisseacc == a.caisse && centacc == a.centre && regacc == a.regime)) return true;
  // From here the FSE is secured and at least one of the three typed codes differs from the
  // card's.
  const QString debut = N("L'organisme gestionnaire du risque AT ne permet pas l'envoi de FSE en mode sécurisé en "
                          "Accident travail pour ce patient ");
  // The two branches exclude each other, so the regime gives at most one message: typed but
  // different, or empty. A regime equal to the card's gives none, and the difference then lies in
  // the caisse or the centre.
  if (!regacc.isEmpty() && regacc != a.regime) {
    if (!x.anomalie(debut + N("(régimes différents)") + SautLigne() +
                    N("Après vérification du code régime, vous pouvez éventuellement utiliser le mode dégradé")))
      return false;
  } else if (regacc.isEmpty() &&
             !x.anomalie(N("Le régime de l'organisme gestionnaire du risque AT doit être indiqué pour ce patient "
                           "(onglet divers)"))) {
    return false;
  }
  // Same pattern as for the regime, and reached even after its message was acknowledged, so both
  // can be shown in turn.
  if (!caisseacc.isEmpty() && caisseacc != a.caisse) {
    if (!x.anomalie(debut + N("(caisses différentes)") + SautLigne() +
                    N("Après vérification du code caisse, vous pouvez éventuellement utiliser le mode dégradé")))
      return false;
  } else if (caisseacc.isEmpty() &&
             !x.anomalie(N("La caisse de l'organisme gestionnaire du risque AT doit être indiqué pour ce patient "
                           "(onglet divers)"))) {
    return false;
  }
  // Only an empty centre is reported: with the card's regime and caisse, a typed centre that
  // differs raises no message here.
  if (centacc.isEmpty() &&
      !x.anomalie(N("Le centre de l'organisme gestionnaire du risque AT doit être indiqué pour ce patient (onglet "
                    "divers)")))
    return false;
  return true;
}

}  // namespace velorand::invoice
