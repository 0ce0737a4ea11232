/*
 * Builds the whole group series of one invoice into chantier.fsessv. The size counters and the
 * array are cleared first, then the header groups, the groups of each act, the free-care
 * supplements and the totals group are appended in that order. The builders share
 * chantier.constructeurs, which carries the current invoice, line and rank along with the running
 * totals, so these must be set before a builder runs. A negative status stops the build at once,
 * and an Erreur thrown on the way becomes a message and -1.
 */
#include "invoice/groups/serie_fse.h"

#include "common/dialogues.h"
#include "invoice/groups/groupes_actes.h"
#include "invoice/groups/groupes_entete.h"
#include "invoice/groupes_fse.h"

namespace velorand::invoice {
namespace {

// These accumulators belong to one sheet line, not to one act: acts sharing a line add up in them,
// so they are cleared only when the line number changes.
void ViderLigne(ContexteConstructeurs& c) {
  c.denombrementligne = 0;
  c.nbactesZ08 = 0;
  c.coefficientZ12 = 0;
  c.quantiteZ08 = 0;
  c.montantZ12 = Montant();
  c.montantZ08 = Montant();
}

// Details weigh one unit per started five: 10 give (10 + 4) / 5 = 2, 11 give 3, none give 0.
// Rounding is done line by line, so two lines of one detail each weigh 2, not 1.
void PoidsDetails(CompteursTaille& t) {
  t.poidsdetails += (t.details + 4) / 5;
  t.details = 0;
}

// The DAP and SGA lines CalculerSMG left, as the FSE's flat free-care acts.
void RemplirForfaitsSMG(const rules::EtatParcours& e, ContexteConstructeurs& c) {
  // The slot is reset first so that nothing of an earlier invoice stays in it; it is active only
  // with both the flag and an act code.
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

// The acts must come grouped by line, since a new line is recognised only by comparing with the
// act just before.
qint16 Construire(const FeuilleAFacturer& feuille, ChantierFSE& chantier, ServicesEntete& services, int indexfse,
                  const QList<caresheet::ActeParcouru>& actes, const OptionsSerie& options) {
  ContexteConstructeurs& c = chantier.constructeurs;
  const sheet::EtatFeuille& etat = feuille.feuille;
  const sheet::facture& f = etat.facfse;
  c.indexfse = static_cast<qint16>(indexfse);
  chantier.compteurs = CompteursTaille{};
  chantier.fsessv.Reinitialiser();

  qint16 r = GroupesEntete(feuille, chantier, services).FormaterGroupesEntete(options.pourSTS);
  if (r < 0) return r;
  // The free-care amounts of this invoice; its status is not used.
  if (f.smgfse == QLatin1String("O")) RemplirForfaitsSMG(feuille.parcours, c);

  c.nbactesfse = 0;
  c.montanttotalfse = c.montantamofse = c.montantrestefse = c.montantcompfse = c.montantcompfacture = Montant();
  c.totalforfaitsdentairesCMU = c.forfaitsdentairesCMU = Montant();
  for (auto& e : c.corr_prest) e = {-1, -1};
  c.actesdelafse.clear();

  GroupesActes groupes(feuille, chantier);
  groupes.PourControleSRT(options.controleSRT);
  groupes.prixConstruits = options.prixunitaires;
  // -1 stands for no line yet: the first act clears the line state without weighing a line that
  // does not exist.
  int ligneCourante = -1;
  for (const caresheet::ActeParcouru& a : actes) {
    c.actesdelafse.append({static_cast<qint16>(a.ligne), static_cast<qint16>(a.rang)});
    if (a.ligne != ligneCourante) {
      // The finished line is weighed before the state of the next one is prepared.
      if (ligneCourante >= 0) PoidsDetails(chantier.compteurs);
      ligneCourante = a.ligne;
      ViderLigne(c);
    }
    c.lignefse = static_cast<qint16>(a.ligne);
    c.rangprestfse = static_cast<qint16>(a.rang);
    const bool ccam = f.prest[static_cast<std::size_t>(a.emplacement)].prestaCCAM;
    r = ccam ? groupes.FormaterGroupesActeCCAM(options.pourSTS) : groupes.FormaterGroupesActeNGAP(options.pourSTS);
    if (r < 0) return r;
    r = groupes.FormaterGroupesDeplacements(options.pourSTS);
    if (r < 0) return r;
    if (ccam && options.controleSRT) groupes.FormaterGroupes3530();
  }
  // No later act closes the last line, so it is weighed here; an invoice without acts leaves -1
  // and adds nothing.
  if (ligneCourante >= 0) PoidsDetails(chantier.compteurs);

  // The free-care supplements, after the acts.
  if (f.smgfse == QLatin1String("O")) {
    for (const ForfaitSMG& s : c.forfaitssmg) {
      if (!s.actif || s.acte.presta.isEmpty()) continue;
      // A supplement is borne entirely by the compulsory insurer: the same amount goes on both
      // totals and the remainder does not move. With 30 in total and 20 insured, a supplement of 5
      // gives 35 and 25, still leaving 10.
      c.montanttotalfse += s.acte.montantpaye;
      c.montantamofse += s.acte.montantpaye;
      c.montantrestefse = c.montanttotalfse - c.montantamofse;
      // Tested before the increment, so the count never passes the limit here; the throw ends in
      // ConstruireSerieFSE as a message and -1.
      if (c.nbactesfse >= sheet::DerniereLigne)
        throw ErreurConstruction(QStringLiteral("La FSE compte plus de %1 actes.").arg(sheet::DerniereLigne));
      ++c.nbactesfse;
      if ((r = groupes.FormaterGroupe1610Forfait(s.date, f.lieuexecfse, s.acte)) < 0) return r;
      if ((r = groupes.FormaterGroupe2020SMG(s.acte)) < 0) return r;
    }
  }

  c.montantcompfacture = etat.totalcomplementaire;
  return groupes.FormaterGroupe1910();
}

}  // namespace

qint16 RefuserMiseEnForme(Dialogues& dialogues, const Erreur& e) {
  dialogues.message(QStringLiteral("Velorand"),
                    QStringLiteral("Erreur lors de la mise en forme de la feuille de soins.\n\r"
                                   "Le nombre d'actes est peut-être trop important !\r\n") +
                        e.description(),
                    Dialogues::Icone::Critique);
  return -1;
}

// On failure the groups already appended stay in chantier.fsessv, so the caller must test the
// status before using the array.
qint16 ConstruireSerieFSE(const FeuilleAFacturer& feuille, ChantierFSE& chantier, ServicesEntete& services,
                          int indexfse, const QList<caresheet::ActeParcouru>& actes, const OptionsSerie& options) {
  try {
    return Construire(feuille, chantier, services, indexfse, actes, options);
  } catch (const Erreur& e) {
    return RefuserMiseEnForme(chantier.dialogues, e);
  }
}

}  // namespace velorand::invoice
