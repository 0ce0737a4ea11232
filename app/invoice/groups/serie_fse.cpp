#include "invoice/groups/serie_fse.h"

#include "caresheet/parcours_actes.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "invoice/groups/decoupage_fse.h"
#include "invoice/groups/groupes_actes.h"
#include "invoice/groups/groupes_entete.h"
#include "invoice/groupes_fse.h"
#include "rules/parcours/smg.h"

namespace velorand::invoice {
namespace {

void ViderLigne(ContexteConstructeurs& c) {
  c.denombrementligne = 0;
  c.nbactesZ08 = 0;
  c.coefficientZ12 = 0;
  c.quantiteZ08 = 0;
  c.montantZ12 = Montant();
  c.montantZ08 = Montant();
}

void PoidsDetails(CompteursTaille& t) {
  t.poidsdetails += (t.details + 4) / 5;
  t.details = 0;
}

// The DAP and SGA lines CalculerSMG left, as the FSE's flat free-care acts.
void RemplirForfaitsSMG(const rules::EtatParcours& e, ContexteConstructeurs& c) {
  const auto poser = [](ForfaitSMG& s, const rules::LigneForfaitSMG& l, bool actes, const QDate& date) {
    s = ForfaitSMG{};
    s.actif = actes && !l.presta.isEmpty();
    s.acte.presta = l.presta;
    s.acte.prixunitaire = l.prixunitaire;
    s.acte.montantpaye = l.montantpaye;
    s.acte.tauxremb = l.tauxremb;
    s.acte.baseremb = l.baseremb;
    s.acte.baserembthAMO = l.baserembthAMO;
    s.date = date;
  };
  poser(c.forfaitssmg[0], e.ligneDAP, e.smgactesDAP, e.datesmgDAP);
  poser(c.forfaitssmg[1], e.ligneSGA, e.smgactesSGA, e.datesmgSGA);
}

qint16 Construire(ContexteApplication& ctx, const FormulaireFacture& form, const ReglagesFacture& reglages,
                  ServicesEntete& services, int indexfse, const OptionsSerie& options) {
  ContexteConstructeurs& c = ctx.factures.constructeurs;
  sheet::EtatFeuille& feuille = ctx.feuille;
  sheet::facture& f = feuille.facfse;
  c.indexfse = static_cast<qint16>(indexfse);
  ctx.factures.compteurs = CompteursTaille{};
  ctx.factures.fsessv.Reinitialiser();

  qint16 r = GroupesEntete(ctx, form, reglages, services).FormaterGroupesEntete(options.pourSTS);
  if (r < 0) return r;
  // The free-care amounts of this invoice; its status is not used.
  if (f.smgfse == QLatin1String("O")) {
    rules::parcours::CalculerSMG(ctx, ctx.feuille, true);
    RemplirForfaitsSMG(ctx.parcours, c);
  }

  c.nbactesfse = 0;
  c.montanttotalfse = c.montantamofse = c.montantrestefse = c.montantcompfse = c.montantcompfacture = Montant();
  c.totalforfaitsdentairesCMU = c.forfaitsdentairesCMU = Montant();
  for (auto& e : c.corr_prest) e = {-1, -1};
  c.actesdelafse.clear();

  GroupesActes actes(ctx, form, reglages);
  actes.PourControleSRT(options.controleSRT);
  actes.prixConstruits = options.prixunitaires;
  const sheet::couverturefse cle = f.couvfse.at(static_cast<std::size_t>(indexfse));
  ExclusionParDate exclusionParDate([&services](const QString& date) { return services.ExclusionParcours(date); });
  ExclusionParDate& parDate = options.exclusion ? *options.exclusion : exclusionParDate;
  const ExclusionParcoursFn exclusion = [&parDate](const QString& date) { return parDate(date); };
  int ligneCourante = -1;
  caresheet::ParcourirActes(feuille.saisiefse, f, [&](const caresheet::ActeParcouru& a) {
    const sheet::couverturefse& l = feuille.saisiefse[static_cast<std::size_t>(a.ligne)].couvertureligne;
    if (l.ald != cle.ald || l.situation != cle.situation ||
        CodeT153ActeCourant(feuille, a.ligne, a.rang, exclusion) != cle.codeT153)
      return true;
    c.actesdelafse.append({static_cast<qint16>(a.ligne), static_cast<qint16>(a.rang)});
    if (a.ligne != ligneCourante) {
      if (ligneCourante >= 0) PoidsDetails(ctx.factures.compteurs);
      ligneCourante = a.ligne;
      ViderLigne(c);
    }
    c.lignefse = static_cast<qint16>(a.ligne);
    c.rangprestfse = static_cast<qint16>(a.rang);
    const bool ccam = f.prest[static_cast<std::size_t>(a.emplacement)].prestaCCAM;
    r = ccam ? actes.FormaterGroupesActeCCAM(options.pourSTS) : actes.FormaterGroupesActeNGAP(options.pourSTS);
    if (r < 0) return false;
    r = actes.FormaterGroupesDeplacements(options.pourSTS);
    if (r < 0) return false;
    if (ccam && options.controleSRT) actes.FormaterGroupes3530();
    return true;
  });
  if (r < 0) return r;
  if (ligneCourante >= 0) PoidsDetails(ctx.factures.compteurs);

  // The free-care supplements, after the acts.
  if (f.smgfse == QLatin1String("O")) {
    for (const ForfaitSMG& s : c.forfaitssmg) {
      if (!s.actif || s.acte.presta.isEmpty()) continue;
      c.montanttotalfse += s.acte.montantpaye;
      c.montantamofse += s.acte.montantpaye;
      c.montantrestefse = c.montanttotalfse - c.montantamofse;
      if (c.nbactesfse >= sheet::DerniereLigne)
        throw ErreurConstruction(QStringLiteral("La FSE compte plus de %1 actes.").arg(sheet::DerniereLigne));
      ++c.nbactesfse;
      if ((r = actes.FormaterGroupe1610Forfait(s.date, f.lieuexecfse, s.acte)) < 0) return r;
      if ((r = actes.FormaterGroupe2020SMG(s.acte)) < 0) return r;
    }
  }

  c.montantcompfacture = feuille.totalcomplementaire;
  return actes.FormaterGroupe1910();
}

}  // namespace

qint16 ConstruireSerieFSE(ContexteApplication& ctx, const FormulaireFacture& form, const ReglagesFacture& reglages,
                          ServicesEntete& services, int indexfse, const OptionsSerie& options) {
  try {
    return Construire(ctx, form, reglages, services, indexfse, options);
  } catch (const Erreur& e) {
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("Erreur lors de la mise en forme de la feuille de soins.\n\r"
                                         "Le nombre d'actes est peut-être trop important !\r\n") +
                              e.description(),
                          Dialogues::Icone::Critique);
    return -1;
  }
}

void ViderGroupesFSE(ContexteApplication& ctx) {
  EtatFactures& f = ctx.factures;
  f.fsessv = TableauGroupesFSE{};
  f.compteurs = CompteursTaille{};
  ContexteConstructeurs& c = f.constructeurs;
  c.montanttotalfse = c.montantamofse = c.montantrestefse = c.montantcompfse = c.montantcompfacture = Montant();
}

}  // namespace velorand::invoice
