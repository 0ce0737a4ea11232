/*
 * Judges the acts of one entry line against each other, through three independent tests that keep
 * no state between calls. Each test first gathers the line's acts with Actes, in line order, and
 * decides from their codes; a slot number out of range throws an Erreur instead of giving a
 * result. The heading and association tests also need reference data, read through a
 * LecturesControle that the caller may pass in to serve several tests, or that a shorter overload
 * makes for the one call.
 */
#include "invoice/controle/associations.h"

#include "common/contexte.h"
#include "data/bases.h"
#include "data/regles_actes.h"
#include "invoice/controle/lectures_controle.h"
#include "invoice/groups/groupes_actes.h"
#include "rules/parcours/masques.h"

#include <QSqlQuery>
#include <QVarLengthArray>

namespace velorand::invoice {
using rules::parcours::MasqueCorrespond;
using rules::parcours::MasqueCorrespondAligne;

namespace {

// The line's acts as ActesDeLaLigne finds them, kept on the stack: these
// tests build them three times for the first act of each line of each check.
using ActesLigne = QVarLengthArray<const sheet::prestation_facturee*, 16>;

// The walk ends at the first zero slot, so what stands after a gap is not seen. Slots with an
// empty code are skipped, so an index in the result can be lower than the act's rank on the line.
// The pointers lead into the sheet and hold only while its acts stay in place.
ActesLigne Actes(const ContexteApplication& ctx, int ligne) {
  ActesLigne actes;
  const sheet::lignesaisie& l = ctx.feuille.saisiefse.at(static_cast<std::size_t>(ligne));
  for (int rang = 0; rang <= sheet::DerniereLigne; ++rang) {
    const int k = l.prestfac[static_cast<std::size_t>(rang)];
    if (k == 0) break;
    if (k < 0 || k > sheet::DernierEmplacement)
      throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("L'indice n'appartient pas à la sélection."));
    const sheet::prestation_facturee& p = ctx.feuille.facfse.prest[static_cast<std::size_t>(k)];
    if (!p.presta.isEmpty()) actes.append(&p);
  }
  return actes;
}

}  // namespace

bool PremierActePrincipal(ContexteApplication& ctx, int ligne) {
  LecturesControle lectures;
  return PremierActePrincipal(ctx, ligne, lectures);
}

bool PremierActePrincipal(ContexteApplication& ctx, int ligne, LecturesControle& lectures) {
  bool resultat = false;
  const ActesLigne actes = Actes(ctx, ligne);
  // An act without a known type makes the answer true but lets the walk go on. A leading "S" ends
  // it with false, even if an "A" follows; an "S" further along is passed over. A line without
  // acts gives false.
  for (int i = 0; i < actes.size(); ++i) {
    const std::optional<QString> type = lectures.typePrestation(ctx, actes[i]->presta);
    if (!type) {
      resultat = true;
      continue;
    }
    if (type->trimmed().isEmpty() || *type == QLatin1String("A")) return true;
    if (*type == QLatin1String("S") && i == 0) break;
  }
  return resultat;
}

int ControlerAssociationActes(ContexteApplication& ctx, int ligne, const QString& specialite) {
  LecturesControle lectures;
  return ControlerAssociationActes(ctx, ligne, specialite, lectures);
}

int ControlerAssociationActes(ContexteApplication& ctx, int ligne, const QString& specialite,
                              LecturesControle& lectures) {
  const ActesLigne actes = Actes(ctx, ligne);
  const std::optional<int> specia = lectures.numeroSpecialite(specialite);
  for (int i = 0; i < actes.size(); ++i) {
    const QString& code = actes[i]->presta;
    if (code != QLatin1String("HCS") && EstCodeHCS(code)) {
      for (int j = 0; j < actes.size(); ++j)
        if (j != i && !actes[j]->prestaCCAM && actes[j]->presta.startsWith(u'L')) return -1;
    }
    if (code == QLatin1String("HCS")) continue;
    // A speciality that does not read as a number matches only the rows for every speciality.
    const QList<QString>& associes = lectures.associes(ctx, specia.value_or(0), code);
    // The first match accepts the whole line: if X lists Y and Y is present, 0 is returned without
    // looking up what Y allows. An act without rows decides nothing and the next one is tried.
    for (const QString& associe : associes) {
      if (associe.isEmpty()) continue;
      const QString masque = associe.trimmed();
      for (int j = 0; j < actes.size(); ++j) {
        if (j == i) continue;
        const sheet::prestation_facturee& a = *actes[j];
        // A CCAM act is matched by its grouping code, an NGAP act by its own code against the
        // untrimmed text.
        const bool correspond =
            a.prestaCCAM ? (MasqueCorrespond(a.regroupementCCAM.trimmed(), masque) ||
                            masque == a.regroupementCCAM.trimmed() || masque == QLatin1String("TOUTCCAM") ||
                            EstCodeHCS(code))
                         : (MasqueCorrespondAligne(a.presta, associe) || associe == a.presta);
        if (correspond) return 0;
      }
    }
    if (!associes.isEmpty()) return -1;
  }
  return 0;
}

int ControlerMajorationsIncompatibles(ContexteApplication& ctx, int ligne) {
  const ActesLigne actes = Actes(ctx, ligne);
  // The act itself is left out, and the pair is found from the MPF, CRS, VRS or CRD side whatever
  // the order on the line.
  const auto autre = [&actes](int i, const QStringList& codes) {
    for (int j = 0; j < actes.size(); ++j)
      if (j != i && codes.contains(actes[j]->presta)) return true;
    return false;
  };
  for (int i = 0; i < actes.size(); ++i) {
    const sheet::prestation_facturee& a = *actes[i];
    if (a.prestaCCAM) continue;
    if (a.presta == QLatin1String("MPF") && autre(i, {QStringLiteral("MAF")})) return -1;
    if ((a.presta == QLatin1String("CRS") || a.presta == QLatin1String("VRS") || a.presta == QLatin1String("CRD")) &&
        autre(i, {QStringLiteral("MD"), QStringLiteral("MCS"), QStringLiteral("MDD"), QStringLiteral("MDI"),
                  QStringLiteral("MDN"), QStringLiteral("MCG"), QStringLiteral("MCC")}))
      return -1;
  }
  return 0;
}

}  // namespace velorand::invoice
