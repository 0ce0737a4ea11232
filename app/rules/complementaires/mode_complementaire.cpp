/*
 * Decides from the sheet's boxes whether the complementary part stands, and obtains a contract
 * number when one is needed. The steps run as successive exits: no beneficiary, no complementary
 * part, a refused combination of boxes, then the contract search and the recomputation. The
 * outcome is left in the sheet's tpcomp and mutuelleforcee and in the shared complementary state,
 * whose contratmanuel also carries the proposal to the manual window and the answer back.
 */
#include "rules/complementaires/mode_complementaire.h"

#include "common/contexte.h"
#include "rules/cartes_regles.h"
#include "common/conversions.h"
#include "common/pliage.h"
#include "data/bases.h"
#include "rules/complementaires/conventions.h"
#include "rules/complementaires/titre_complementaires.h"
#include "sheet/noms_formsoin.h"

#include <QSqlQuery>

namespace velorand::rules::complementaires {

namespace {

QString MessageCMU(const QString& fin) {
  return QStringLiteral("Le contrat Indiqué est le contrat CMU") + SautLigneComplementaires() + fin;
}

}  // namespace

QString ContratDuDossierPatient(data::BasesDonnees& base, const QString& nom, const QString& prenom,
                                const QString& naissance) {
  // The accent-blind match is made here on bound rows: LIKE has no classes.
  QSqlQuery q = base.executer(
      QStringLiteral("select nom, prenom, identmutuelle from patient where datelunaire = ? order by identifiant"),
      {naissance.left(8)});
  // The sought names are folded once, and each row is folded the same way. The first match in
  // identifiant order ends the search even when its contract is empty.
  const QString n = MajusculeSansAccent(nom), p = MajusculeSansAccent(prenom);
  while (q.next())
    if (MajusculeSansAccent(NZChaine(q.value(0))) == n && MajusculeSansAccent(NZChaine(q.value(1))) == p)
      return NZChaine(q.value(2));
  return {};
}

void ChoixModeComplementaire(ContexteApplication& ctx, const FeuilleEtCartes& s, FeuilleModeComplementaire& f,
                             const ImportXmlComplementaire& xml) {
  sheet::facture& fs = s.feuille.facfse;
  EtatComplementaires& c = ctx.complementaires;
  // Unticking raises the box's click handling, so "N" is written after it and has the last word.
  // mutuelleforcee is left alone, and callers that return through here skip the recomputation at
  // the end.
  auto refuser = [&] {
    f.decocherTpcomp();
    fs.tpcomp = QStringLiteral("N");
  };
  // 1. No beneficiary.
  if (s.cartes.benec == 0) {
    refuser();
    fs.mutuelleforcee = false;
    return;
  }
  // Read once: the later steps rely on this value even if the box changes while a window is open.
  const int tpcomp = f.valeur(sheet::formsoin::kTiersPayantAMC);
  // 2. No complementary part at all.
  if (tpcomp == 0) {
    // A forced contract survives here as long as one of the two DRE boxes is not 0, greyed
    // included.
    if (f.valeur(sheet::formsoin::kDRE) == 0 && f.valeur(sheet::formsoin::kDRESansFSE) == 0)
      fs.mutuelleforcee = false;
    fs.tpcomp = QStringLiteral("N");
    f.RazDonneesFSE();
    f.CalculerRemboursements();
    f.CalculerTotauxFeuille();
    return;
  }
  // 3. Comp./Mut. ticked or greyed.
  if (f.valeur(sheet::formsoin::kTopMutualiste) == 1) {
    // A greyed "Comp./Mut." passes this test without "AMO"; the CMU case below asks for "AMO" even
    // then. Neither case looks for a contract.
    if (tpcomp == 1 && f.valeur(sheet::formsoin::kTiersPayantAMO) != 1) return refuser();
  } else if (f.valeur(sheet::formsoin::kForcerCMU) != 0) {
    if (f.valeur(sheet::formsoin::kTiersPayantAMO) != 1) return refuser();
  } else if (f.valeur(sheet::formsoin::kDRESansFSE) == 1 || f.valeur(sheet::formsoin::kDRE) == 1 ||
             tpcomp == 1) {
    if (f.valeur(sheet::formsoin::kAideMedicaleEtat) == 1) c.contratcourant.numero = c.numcontratame;
    const QString ouverts = f.droitsComplementairesOuverts();
    // A contract is sought when the rights are closed or no convention is known, unless
    // piecejustif is "2", topcmu is set or a contract was already forced.
    const bool chercher = fs.cc.piecejustif != QLatin1String("2") &&
                          (ouverts == QLatin1String("N") || c.numeroconvention == 0) && !fs.topcmu &&
                          !fs.mutuelleforcee;
    if (chercher) {
      QString contrat;
      if (xml.importxmlencours && !xml.contratcompxml.isEmpty()) {
        if ((xml.contratcompxml == c.numcontratcmubis || xml.contratcompxml == c.numcontratcmu) && !xml.attcmuxml) {
          ctx.dialogues.message(kTitreComplementaires,
                                MessageCMU(QStringLiteral("Indiquer ATTCMU pour indiquer que l'attestation "
                                                          "papier CMU a été présentée")));
          return refuser();
        }
        f.ecrireContratCarte(xml.contratcompxml);
        contrat = xml.contratcompxml;
      } else {
        QString proposition = c.contratcourant.numero;
        if (proposition.isEmpty() && ctx.bases)
          proposition = ContratDuDossierPatient(*ctx.bases, f.nom(), f.prenom(), f.naissance());
        // The window works on this field: it opens with the proposal and leaves the answer there.
        // An empty answer is a refusal.
        c.contratmanuel = proposition;
        f.saisirContratManuel();
        contrat = c.contratmanuel;
        if (contrat.isEmpty()) return refuser();
        if (contrat == c.numcontratcmubis || contrat == c.numcontratcmu || contrat == c.numcontratcmuter) {
          ctx.dialogues.message(kTitreComplementaires,
                                MessageCMU(QStringLiteral("Cochez la case CMU pour indiquer que "
                                                          "l'attestation papier CMU a été présentée")));
          return refuser();
        }
      }
      // Reached with an accepted contract only, so a refused number does not become the current
      // one. The flag keeps a later call from asking again.
      c.contratcourant.numero = contrat;
      fs.mutuelleforcee = true;
    }
  }
  // 4. Common end.
  if (tpcomp == 1) {
    fs.tpcomp = QStringLiteral("O");
  } else {
    fs.tpcomp = QStringLiteral("N");
    // With a greyed box the flag set above is dropped again, while the contract number stays and
    // will be proposed next time.
    fs.mutuelleforcee = false;
    f.RazDonneesFSE();
  }
  f.CalculerRemboursements();
  // The alert is read after the refunds are computed, and the call is made before the totals so
  // that they are worked out last.
  if (f.alerteSTS() && s.cartes.praticien.STSassistanceAuto && s.cartes.praticien.utilisationSTS) f.AppelerSTS();
  f.CalculerTotauxFeuille();
  f.AfficherMontantsRembourses();
  f.AfficherDroitsPatient();
}

}  // namespace velorand::rules::complementaires
