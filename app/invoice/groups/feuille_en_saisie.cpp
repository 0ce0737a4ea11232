/*
 * Bridges the program's context and the invoice builders, which work on a sheet value and a bench.
 * One pair of functions makes these two from ctx, the count and the series feed them to the shared
 * builders, and a last one empties the group array between sheets. The bench refers to
 * ctx.factures, so a build writes its groups and totals straight there, while its act marks wait
 * for AppliquerMarques.
 */
#include "invoice/groups/feuille_en_saisie.h"

#include "common/contexte.h"
#include "rules/parcours/smg.h"

namespace velorand::invoice {

FeuilleAFacturer FeuilleDuContexte(ContexteApplication& ctx, const FormulaireFacture& form,
                                   const ReglagesFacture& reglages) {
  // The values follow the member order of FeuilleAFacturer. ReferencesFacture gets a plain
  // pointer, so ctx keeps ownership of the databases.
  return FeuilleAFacturer{ctx.feuille,
                          ctx.cartes,
                          ctx.complementaires,
                          ctx.parcours,
                          ctx.idpatientcourant,
                          ctx.scrutation.importxmlencours,
                          form,
                          reglages,
                          ReferencesFacture(ctx.bases.get())};
}

ChantierFSE ChantierDuContexte(ContexteApplication& ctx) {
  EtatFactures& f = ctx.factures;
  // Each bench starts with empty marks: what one build marked reaches the next through the sheet,
  // once applied.
  return ChantierFSE{f.fsessv, f.constructeurs, f.compteurs, ctx.dialogues, ctx.orvosv32, MarquesFeuille{}};
}

int CompterFSEEnSaisie(ContexteApplication& ctx, ServicesEntete& services, bool afficher, ExclusionParDate* exclusion) {
  if (exclusion)
    return CompterFSE(ctx.feuille, ctx.factures.constructeurs,
                      [exclusion](const QString& date) { return (*exclusion)(date); }, ctx.dialogues, afficher);
  return CompterFSE(ctx.feuille, ctx.factures.constructeurs,
                    [&services](const QString& date) { return services.ExclusionParcours(date); }, ctx.dialogues,
                    afficher);
}

qint16 ConstruireSerieFSEEnSaisie(ContexteApplication& ctx, const FormulaireFacture& form,
                                  const ReglagesFacture& reglages, ServicesEntete& services, int indexfse,
                                  const OptionsSerie& options, ExclusionParDate* exclusion) {
  QList<caresheet::ActeParcouru> actes;
  try {
    // The free-care amounts of the sheet; their status is not used.
    if (ctx.feuille.facfse.smgfse == QLatin1String("O")) rules::parcours::CalculerSMG(ctx, ctx.feuille, true);
    // Declared outside the choice below so that parDate has a living object to refer to when the
    // caller gives no exclusion.
    ExclusionParDate exclusionParDate([&services](const QString& date) { return services.ExclusionParcours(date); });
    ExclusionParDate& parDate = exclusion ? *exclusion : exclusionParDate;
    actes = ActesDeLaCle(ctx.feuille, ctx.feuille.facfse.couvfse.at(static_cast<std::size_t>(indexfse)),
                         [&parDate](const QString& date) { return parDate(date); });
  } catch (const Erreur& e) {
    return RefuserMiseEnForme(ctx.dialogues, e);
  }
  // From here on the try no longer applies: an exception of the series itself goes up to the
  // caller.
  ChantierFSE chantier = ChantierDuContexte(ctx);
  const qint16 r =
      ConstruireSerieFSE(FeuilleDuContexte(ctx, form, reglages), chantier, services, indexfse, actes, options);
  // Done whatever r says, and after the build, which reads its own marks from the bench.
  AppliquerMarques(chantier.marques, ctx.feuille, ctx.cartes);
  return r;
}

void ViderGroupesFSE(ContexteApplication& ctx) {
  EtatFactures& f = ctx.factures;
  f.fsessv = TableauGroupesFSE{};
  f.compteurs = CompteursTaille{};
  ContexteConstructeurs& c = f.constructeurs;
  c.montanttotalfse = c.montantamofse = c.montantrestefse = c.montantcompfse = c.montantcompfacture = Montant();
}

}  // namespace velorand::invoice
