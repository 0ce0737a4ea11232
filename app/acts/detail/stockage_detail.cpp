// Storing the detailed entry into the care sheet (DET_StockageTravail): the
// executant and the place of the line, the NGAP acts' fields, the CCAM work
// lines into their slots (a free slot for each act added), the forced
// controls as forcing codes, the practitioner's act frequencies.
#include "acts/detail/controleur_detail.h"
#include "acts/detail/texte_detail.h"

#include "acts/actes_locaux.h"
#include "caresheet/affectation.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/erreur.h"
#include "common/journal.h"

namespace velorand::acts {

namespace {

// The copy of a work line into its slot.
void CopierLigne(lignetravailCCAM& w, sheet::prestation_facturee& p) {
  p.prestaCCAM = true;
  p.presta = w.presta;
  p.qualifdep = w.qualifdep;
  p.complementp = w.complementp;
  p.montantpaye = w.montantpaye;
  p.rmo = w.rmo;
  p.codjustifCCAM = w.codjustifCCAM;
  p.ep = w.ep;
  p.datep = w.datep;
  p.detaildent = w.detaildent;
  p.activiteCCAM = w.activiteCCAM;
  p.associationCCAM = w.associationCCAM;
  p.DonneesCCAM = w.DonneesCCAM;
  p.extensionCCAM = w.extensionCCAM;
  p.modCCAM = w.modCCAM;
  p.phasetraitementCCAM = w.phasetraitementCCAM;
  // The trimmed value is written back to the work line too, so the line and its slot hold the same
  // text: "ADE " becomes "ADE" in both.
  w.regroupementCCAM = w.regroupementCCAM.trimmed();
  p.regroupementCCAM = w.regroupementCCAM;
  p.remboursementexceptionnelCCAM = w.remboursementexceptionnelCCAM;
  p.supplementchargeCCAM = w.supplementchargeCCAM;
  p.montantpersonnelpresta = w.montantpersonnelpresta;
  p.donneeforcee = w.donneeforcee;
  // Emptied here because the forced controls are appended again after all the copies; without
  // this, storing the same entry twice would add each code twice.
  p.forcageCCAM.vider();
  // Without the flag, the unit price already in the slot is left as it is.
  if (w.donneeforcee[3]) p.prixunitaire = w.prixunitaire.valeur();
  p.baseremb = w.baseremb;
  p.baserembhorsforfait = w.baserembhorsforfait;
  p.baserembthAMO = w.baserembthAMO;
  p.tauxremb = w.tauxremb;
}

}  // namespace

// Returns false, after a message, when an added act finds no room, and the sheet is then
// untouched. Returns true once the sheet is written, even if recording a frequency raised an
// Erreur. The order matters: room is counted before slots are taken, slots are filled before the
// forcing codes are added, and the controller's own copies are refreshed after the sheet.
bool ControleurDetailCCAM::DET_StockageTravail() {
  SaisieDetaillee& d = detail();
  sheet::EtatFeuille& f = ctx_.feuille;
  const std::size_t indiceLigne = static_cast<std::size_t>(d.lignesaisiedetail);
  const sheet::lignesaisie& feuille = f.saisiefse.at(indiceLigne);

  // Everything is written into copies first: the sheet changes only once the
  // whole entry has found its room.
  sheet::lignesaisie ligne = copie_.ligne;
  // The line starts from the controller's copy, but these two values come from the live sheet; the
  // ald and lieuexec fields are filled from them further down.
  ligne.wald = feuille.wald;
  ligne.wlieuexec = feuille.wlieuexec;
  auto prest = f.facfse.prest;
  // Slots held in the controller's copy replace the live ones; the other slots keep the sheet's
  // current content.
  for (auto it = copie_.emplacements.cbegin(); it != copie_.emplacements.cend(); ++it)
    prest.at(static_cast<std::size_t>(it.key())) = *it;
  QList<sheet::tSaisieActe> jetons = f.saisieactes.ActesSaisis;
  QList<lignetravailCCAM> lignes = d.lignesCCAM;

  // Room for every act added: a free slot and a free position of the line each.
  {
    int slotsLibres = 0, positionsLibres = 0;
    // Slot 0 is left out of the count: a zero in prestfac marks a free position, and a zero
    // numprest an act that has no slot yet.
    for (int j = 1; j <= sheet::DernierEmplacementLibre; ++j)
      if (prest.at(static_cast<std::size_t>(j)).presta.isEmpty()) ++slotsLibres;
    for (int i = 0; i <= sheet::DerniereLigne; ++i)
      if (ligne.prestfac.at(static_cast<std::size_t>(i)) == 0) ++positionsLibres;
    int ajoutes = 0;
    for (const lignetravailCCAM& w : lignes) {
      // Lines that already have a slot, and blank ones, need no room. With 2 free slots, 1 free
      // position and 2 acts to add, the first act passes and the second stops the store with the
      // position message.
      if (w.numprest != 0 || w.presta.trimmed().isEmpty()) continue;
      ++ajoutes;
      const char* manque = nullptr;
      if (ajoutes > slotsLibres)
        manque = "DET_StockageTravail : Impossible de trouver une place dans le tableau des prestations pour l'acte ";
      else if (ajoutes > positionsLibres)
        manque = "DET_StockageTravail : Impossible de trouver une place dans le tableau de saisie pour l'acte ";
      if (manque) {
        ctx_.dialogues.message(QStringLiteral("Velorand"), L(manque) + w.presta, Dialogues::Icone::Critique);
        return false;
      }
    }
  }

  // 1. The executant of the line.
  sheet::executant& e = ligne.executantligne;
  // The identifier as the check read it: trimmed, its key last.
  const QString text1 = m_.c(QLatin1String(detailccam::kIdentifiantFacturation)).texte.trimmed();
  // A text of "123456789" gives the identifier "12345678" and the key "9".
  if (!text1.isEmpty()) {
    e.numident = sheet::Fixe(text1.left(8), 8);
    e.cleident = sheet::Fixe(text1.right(1), 1);
    e.specia = sheet::Fixe(m_.c(QLatin1String(detailccam::kSpecialite)).texte.trimmed(), 2);
    e.zonetarif = sheet::Fixe(m_.c(QLatin1String(detailccam::kZoneTarifaire)).texte.trimmed(), 2);
    e.condexer = sheet::Fixe(m_.c(QLatin1String(detailccam::kConditionExercice)).texte.trimmed(), 1);
    const QString t5 = m_.c(QLatin1String(detailccam::kCodeConvention)).texte;
    // Blank or non-numeric text counts as 0, and the cast drops decimals, so the code is built
    // from a whole number.
    const qint64 conv = t5.trimmed().isEmpty() || !EstNumerique(t5)
                            ? 0
                            : static_cast<qint64>(caresheet::LireNombreTete(t5.trimmed()).versDouble());
    e.codeconv = sheet::Fixe(QString::number(conv), 1);
  } else {
    // With no identifier, all six fields are blanked, so the executant held in the copied line
    // does not survive.
    e.numident = sheet::Blancs(8);
    e.cleident = sheet::Blancs(1);
    e.specia = sheet::Blancs(2);
    e.zonetarif = sheet::Blancs(2);
    e.condexer = sheet::Blancs(1);
    e.codeconv = sheet::Blancs(1);
  }
  // 2 and 3. ALD, place, FINESS and network.
  ligne.ald = ligne.wald;
  ligne.lieuexec = ligne.wlieuexec;
  e.lieuexercice = m_.c(QStringLiteral("NoFINESS")).texte;
  e.identreseau = m_.c(QStringLiteral("IdFiliere")).texte;

  const bool sts = ctx_.cartes.praticien.utilisationSTS;
  // 4. The NGAP acts.
  for (const lignedetailNGAP& n : d.lignesDetail) {
    // NGAP acts update the slot they already have; this step creates none.
    sheet::prestation_facturee& p = prest.at(static_cast<std::size_t>(n.numprest));
    if (sts) p.rembcomp = Montant();
    p.qualifdep = n.qualifdep;
    p.complementp = n.complementp;
    p.montantpaye = n.montantpaye;
    p.rmo = n.rmo;
    p.codjustif = n.codjustif;
    p.ep = n.ep;
    p.datep = n.datep;
    p.detaildent = n.detaildent;
    p.denombrement = n.denombrement;
  }

  // 5. The CCAM acts.
  for (lignetravailCCAM& w : lignes) {
    // A blank line that has a slot is not skipped: its blank act is still copied, so the slot
    // takes the change.
    if (w.presta.trimmed().isEmpty() && w.numprest == 0) continue;
    if (w.numprest == 0) {
      // Neither search has an upper bound; the room count above guarantees that both end. The slot
      // and position are taken within this same pass, so the next added act cannot pick them
      // again.
      int j = 1;
      while (!prest.at(static_cast<std::size_t>(j)).presta.isEmpty()) ++j;
      int i = 0;
      while (ligne.prestfac.at(static_cast<std::size_t>(i)) != 0) ++i;
      w.numprest = j;
      sheet::tSaisieActe jeton;
      jeton.actesaisi = w.presta;
      jeton.nombreactes = 1;
      jeton.coefsaisi = QStringLiteral("1");
      // The start counts from 1 and must be computed before the text is extended. After "AAAA001"
      // (7 characters) the plus sign is character 8 and the new act starts at 7 + 2 = 9.
      jeton.debutgroupe = static_cast<qint16>(ligne.prestasaisie.isEmpty() ? 1 : ligne.prestasaisie.size() + 2);
      jetons.append(jeton);
      ligne.prestfac.at(static_cast<std::size_t>(i)) = static_cast<qint16>(j);
      ligne.prestasaisie = ligne.prestasaisie.isEmpty() ? w.presta : ligne.prestasaisie + u'+' + w.presta;
      sheet::prestation_facturee& p = prest.at(static_cast<std::size_t>(j));
      // The line copy does not write these three factors, so a new slot has to receive them here.
      p.quantite = Decimal::Entier(1);
      p.coefficient = Decimal::Entier(1);
      p.diviseur = Decimal::Entier(1);
    }
    sheet::prestation_facturee& p = prest.at(static_cast<std::size_t>(w.numprest));
    if (sts) p.rembcomp = Montant();
    CopierLigne(w, p);
    // An amount not forced is base times rate: a base of 20.00 at a rate of 70 gives 14.00.
    if (w.donneeforcee[4])
      p.rembamo = w.rembamo;
    else
      p.rembamo = Montant::ArrondiMontant(Montant::ArrondiMontant(p.baseremb.valeur()).valeur() * Decimal(p.tauxremb, 2));
    // The cap also applies to a forced amount. A base of 20.00 at 150 gives 30.00, brought down to
    // 25.00 if that is what was paid.
    if (p.tauxremb > 100 && p.rembamo > p.montantpaye) p.rembamo = p.montantpaye;
  }

  // 6. The forced controls; an error naming no work line (another check's) is skipped.
  for (const ErreurCCAM& err : ctx_.actes.erreursCCAM) {
    if (err.ligne < 1 || err.ligne > lignes.size() || err.controle < 0 || err.controle > DernierControleCCAM) continue;
    const lignetravailCCAM& w = lignes[err.ligne - 1];
    const ControleCCAM& c = w.controles[static_cast<std::size_t>(err.controle)];
    // The slot number is tested on the updated work lines, so acts added in this same store get
    // their codes too.
    if (!c.force || w.numprest == 0) continue;
    sheet::ListeCodes& codes = prest.at(static_cast<std::size_t>(w.numprest)).forcageCCAM;
    // The count rises before the write, so from a count of 0 the first code goes to index 1; the
    // list is lengthened until that index exists.
    codes.nb += 1;
    while (codes.elements.size() <= codes.nb) codes.elements.append(QString());
    codes.elements[codes.nb] = c.code;
  }

  // The entry is complete: it reaches the sheet at once.
  f.saisiefse.at(indiceLigne) = ligne;
  f.facfse.prest = prest;
  f.saisieactes.ActesSaisis = jetons;
  // The work lines go back with their slot numbers, so a second store updates the added acts
  // instead of adding them again.
  d.lignesCCAM = lignes;
  copie_.ligne = ligne;
  for (auto it = copie_.emplacements.begin(); it != copie_.emplacements.end(); ++it)
    *it = prest.at(static_cast<std::size_t>(it.key()));
  // Slots taken during this store join the copy, so the next store starts from them as well.
  for (const lignetravailCCAM& w : lignes)
    if (w.numprest != 0) copie_.emplacements.insert(w.numprest, prest.at(static_cast<std::size_t>(w.numprest)));

  // 7. The practitioner's frequencies: the store stands whatever happens here.
  for (const lignetravailCCAM& w : lignes) {
    if (w.presta.trimmed().isEmpty()) continue;
    try {
      CCAM_MemoriserActePraticien(ctx_, ctx_.cartes.praticien.idpscourant, w.presta, w.montantpersonnelpresta,
                                  w.activiteCCAM, w.phasetraitementCCAM);
    } catch (const Erreur& err) {
      EcrireJournal(ctx_, L("Fréquence de l'acte CCAM ") + w.presta + L(" non enregistrée : ") + err.description());
    }
  }
  return true;
}

}  // namespace velorand::acts
