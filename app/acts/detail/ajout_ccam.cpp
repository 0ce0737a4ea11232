// Adding a CCAM act to the detailed entry and resetting its CCAM lines.
#include "acts/detail/controleur_detail.h"
#include "acts/detail/texte_detail.h"

#include "acts/actes_locaux.h"
#include "acts/controles_ccam.h"
#include "acts/controles_tables.h"
#include "acts/lookups_srt.h"
#include "acts/regles_ccam.h"
#include "common/contexte.h"
#include "common/profil.h"
#include "pricing/remboursements_feuille.h"

namespace velorand::acts {

// Answers from the option shown on the form, not from the wlieuexec of the sheet.
bool ControleurDetailCCAM::CTRLCCAM_ActeHorsCabinet() const { return !m_.estCoche(QLatin1String(detailccam::kAuCabinet)); }

// w counts from 1, as in ligneW.
void ControleurDetailCCAM::prixUnitaire(int w) {
  CTRLCCAM_PrixUnitaireLigne(ctx_, detail(), ConventionSituation(ctx_), w, dateSoin());
}

// The care date is copied from its box into the detail first, because the calculation works on the
// detail and the box may have been edited since loading.
void ControleurDetailCCAM::calculerTaux(int w) {
  ReglesCCAMSRT regles(ctx_);
  detail().datprest = m_.c(Indice("datprest", 0)).texte;
  pricing::CalculerTauxLigneCCAMFeuille(ctx_, ouverture_.cases, regles, detail(), w);
}

// Adds one line at the end of the CCAM lines, prices it, then realigns the amounts of the whole
// list and redraws. The line is prepared in a local variable, appended, and from then on changed
// through ligneW.
void ControleurDetailCCAM::DETCCAM_AjouterPrestationManuel(const QString& pActe, std::optional<Montant> montant,
                                                          const QString& activite, const QString& phase,
                                                          bool& acteInconnu) {
  SaisieDetaillee& d = detail();
  const QDate date = dateSoin();
  // A care date that is not a date: nothing can be asked of the reference.
  if (!date.isValid()) return;
  // The reference is asked first, and the local acts only when it does not know the code.
  // acteInconnu is set to true here but not reset, so a caller that passes true already skips the
  // refusal below.
  const bool reference = CCAM_ActeExisteSRT(ctx_, date, pActe);
  if (!reference && CCAM_ActeExisteLocal(ctx_, pActe)) acteInconnu = true;
  if (!reference && !acteInconnu) {
    ctx_.dialogues.message(QStringLiteral("Velorand"),
                           L("Ajout impossible : cet acte n'existe pas dans le référentiel CCAM au ") +
                               m_.c(Indice("datprest", 0)).texte,
                           Dialogues::Icone::Exclamation);
    return;
  }
  // Only the first line of an empty entry sets the ald box from the opening data; later additions
  // keep what the user chose.
  if (d.lignesDetail.isEmpty() && d.lignesCCAM.isEmpty())
    m_.definirValeur(QStringLiteral("ald"), ouverture_.concerneALD ? 1 : 0);

  lignetravailCCAM l;
  Montant supplement;
  l.remboursementexceptionnelCCAM = CCAM_SupplementCabinetApplicable(ctx_, pActe, activite, phase, date, supplement)
                                        ? QStringLiteral("O")
                                        : sheet::Blancs(1);
  // The charge flag needs both a supplement above zero and an act at the office; otherwise the
  // field holds one blank.
  l.supplementchargeCCAM = CCAM_SupplementCabinetSRT(ctx_, pActe, activite, phase, date) > Montant() &&
                                   !CTRLCCAM_ActeHorsCabinet()
                               ? QStringLiteral("C")
                               : sheet::Blancs(1);
  l.presta = pActe;
  l.numprest = 0;
  l.activiteCCAM = activite;
  l.phasetraitementCCAM = phase;
  if (ouverture_.cases.caseAME) l.qualifdep = QStringLiteral("N");
  // An act known only locally takes its grouping code from the local lookup, since the reference
  // has none for it.
  l.regroupementCCAM = acteInconnu ? CCAM_CodeRegroupementActe(ctx_, pActe)
                                   : CCAM_CodeRegroupementSRT(ctx_, pActe, activite, date);
  // Modifier Z goes into position 1, and only if the ini option is 1, the act accepts Z and Z has
  // a label in the table.
  if (LireEntier(ctx_.fichierinilocal, "options", "modificateurz", 0) == 1) {
    QString libelle;
    if (CTRLCCAM_ModificateursActe(ctx_, QDate::currentDate(), pActe, activite, QStringLiteral("Z")) &&
        CCAM_LibelleCodeTB113(ctx_, QStringLiteral("Z"), libelle))
      l.modCCAM.modAMO[1] = QStringLiteral("Z");
  }
  // The new line's amount follows its base when no amount of its own is
  // given (kept apart from the amount itself).
  bool depuisBase = false;
  Montant prix;
  // A local act has its paid amount marked as forced. If no amount was given, depuisBase makes the
  // final loop replace it with the base and clear that mark.
  if (acteInconnu) {
    prix = CCAM_PrixUnitaireActe(ctx_, pActe);
    l.donneeforcee[1] = true;
    l.montantpaye = montant.value_or(Montant());
    depuisBase = !montant;
  } else {
    bool modifie = false;
    prix = CCAM_PrixUnitaireSRT(ctx_, pActe, activite, phase, date, modifie);
    // An amount equal to the reference price counts as not forced: with a price of 25, a given 25
    // follows the base, while 30 is kept as forced.
    if (!montant || *montant == prix) {
      l.donneeforcee[1] = false;
      depuisBase = true;
    } else {
      l.donneeforcee[1] = true;
      l.montantpaye = *montant;
    }
  }
  d.lignesCCAM.append(l);
  // Read after the append, so n is the 1-based number of the new line.
  const int n = static_cast<int>(d.lignesCCAM.size());
  CTRLCCAM_InitTableControles(ctx_, n, false);
  const int premiere = std::max(1, n - m_.rangeesCCAM() + 2);
  // The reference is taken after the append, which may move the list's storage. Changes to l would
  // no longer reach the list.
  lignetravailCCAM& w = ligneW(n);
  w.donneeforcee[0] = false;
  // Flags 2 and 3 go with baseremb and prixunitaire. A local act has both forced to its local
  // price before the calculations run.
  if (acteInconnu) {
    w.donneeforcee[2] = true;
    w.baseremb = prix;
    w.donneeforcee[3] = true;
    w.prixunitaire = prix;
  } else {
    w.donneeforcee[2] = false;
    w.donneeforcee[3] = false;
  }
  // Unit price and rate are worked out before the loop below, which copies the resulting bases
  // into the amounts.
  prixUnitaire(n);
  calculerTaux(n);
  // Comes after the AME case above, so for an act of type 2 the blank replaces the N set there.
  if (CTRLCCAM_TypeActe(ctx_, date, ligneW(n).presta) == 2) ligneW(n).qualifdep = sheet::Blancs(1);
  // Goes over all the lines, not just the new one. An amount that is not forced follows its base
  // again, and a forced one stays and is copied into the personal amount.
  for (int i = 1; i <= d.lignesCCAM.size(); ++i) {
    lignetravailCCAM& x = ligneW(i);
    if ((i == n && depuisBase) || !x.donneeforcee[1]) {
      x.montantpaye = x.baseremb;
      x.montantpersonnelpresta = x.baserembhorsforfait;
      x.donneeforcee[1] = false;
    } else {
      x.montantpersonnelpresta = x.montantpaye;
    }
  }
  DETCCAM_AfficherScrollbar();
  DETCCAM_AffichageDetail(premiere);
}

// Keeps the acts and their order, and rebuilds the rest of each line from the practitioner's
// default activity and phase. Does nothing on an entry without CCAM lines.
void ControleurDetailCCAM::DETCCAM_ReinitialiserSaisie() {
  SaisieDetaillee& d = detail();
  if (d.lignesCCAM.isEmpty()) return;
  // The question is asked only if some amount or control is forced. Any answer other than yes
  // leaves the lines as they were.
  bool force = false;
  for (const lignetravailCCAM& l : d.lignesCCAM) {
    for (bool f : l.donneeforcee) force = force || f;
    for (int k = 0; k < DernierControleCCAM; ++k) force = force || l.controles[static_cast<std::size_t>(k)].force;
  }
  if (force &&
      ctx_.dialogues.message(QStringLiteral("Velorand"),
                             L("ATTENTION : tous les forçages qui ont été effectués sur cette saisie vont être "
                               "supprimés.\n\nVoulez-vous vraiment tout réinitialiser ?"),
                             Dialogues::Icone::Exclamation, Dialogues::Boutons::OuiNon, 1) != Dialogues::Oui)
    return;
  const QDate date = dateSoin();
  for (int i = 1; i <= d.lignesCCAM.size(); ++i) {
    lignetravailCCAM& l = ligneW(i);
    l.activiteCCAM = activiteDefaut_;
    l.phasetraitementCCAM = phaseDefaut_;
    Montant supplement;
    l.remboursementexceptionnelCCAM =
        CCAM_SupplementCabinetApplicable(ctx_, l.presta, activiteDefaut_, phaseDefaut_, date, supplement)
            ? QStringLiteral("O")
            : sheet::Blancs(1);
    l.supplementchargeCCAM =
        CCAM_SupplementCabinetSRT(ctx_, l.presta, activiteDefaut_, phaseDefaut_, date) > Montant() &&
                !CTRLCCAM_ActeHorsCabinet()
            ? QStringLiteral("C")
            : sheet::Blancs(1);
    l.qualifdep.clear();
    l.complementp.clear();
    l.rmo.clear();
    l.detaildent.clear();
    l.ep = sheet::Blancs(1);
    l.datep = sheet::Blancs(10);
    l.associationCCAM = sheet::Blancs(1);
    l.DonneesCCAM = sheet::Blancs(4);
    l.extensionCCAM = sheet::Blancs(1);
    // The modifier positions run from 1 to 4; index 0 is not touched.
    for (int k = 1; k <= 4; ++k) {
      l.modCCAM.modAMO[static_cast<std::size_t>(k)] = sheet::Blancs(1);
      l.modCCAM.modAMC[static_cast<std::size_t>(k)] = sheet::Blancs(1);
    }
    // A first value from the reference, replaced below when the act is not in the reference at the
    // care date.
    l.regroupementCCAM = CCAM_CodeRegroupementSRT(ctx_, l.presta, activiteDefaut_, date);
    CTRLCCAM_InitTableControles(ctx_, i, true);
    // Amounts and flags are cleared before the local act's branch, which sets some of them again.
    // In the other order its local price would be lost.
    l.baseremb = l.montantpersonnelpresta = l.montantpaye = Montant();
    l.donneeforcee.fill(false);
    // Paid amount, base and unit price of a local act all restart from its local price, marked as
    // forced.
    if (!CCAM_ActeExisteSRT(ctx_, date, l.presta)) {
      l.regroupementCCAM = CCAM_CodeRegroupementActe(ctx_, l.presta);
      const Montant prix = CCAM_PrixUnitaireActe(ctx_, l.presta);
      l.donneeforcee[1] = l.donneeforcee[2] = l.donneeforcee[3] = true;
      l.montantpaye = l.baseremb = l.prixunitaire = prix;
    }
    prixUnitaire(i);
    calculerTaux(i);
    lignetravailCCAM& x = ligneW(i);
    // Both amounts are taken from the base once the calculations have filled it.
    x.montantpaye = x.baseremb;
    x.montantpersonnelpresta = x.montantpaye;
    if (CTRLCCAM_TypeActe(ctx_, date, x.presta) == 2) x.qualifdep = sheet::Blancs(1);
  }
  DETCCAM_AffichageDetail(1);
}

}  // namespace velorand::acts
