/*
 * Runs the invoice check in a fixed order: preliminary tests, complementary section, sheet
 * section, then the act walk. Two flags carry the outcome: resultat says the sheet is in error,
 * termine says the run is over; a section that returns false stops the sequence and the check
 * returns true. Test messages go through the small box helpers, which set those flags and fill the
 * anomaly list in the context. Some tests also correct the sheet or the form, and the form is then
 * read again so that later tests see the new state. The last part implements the services the
 * tests ask for amounts, conventions and STS calls from the application context.
 */
#include "invoice/controle/controle_facture.h"

#include "caresheet/regles_feuille.h"
#include "rules/complementaires/donnees_carte.h"
#include "cards/rights/droits_complementaires.h"
#include "cards/rights/forcages.h"
#include "cards/vitale/formulaire_cartes.h"
#include "caresheet/appel_sts.h"
#include "caresheet/donnees_feuille.h"
#include "caresheet/lecture_formsoin.h"
#include "rules/parcours/liste_parcours.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/saut_ligne.h"
#include "data/bases.h"
#include "invoice/controle/controle_actes.h"
#include "invoice/controle/controle_feuille.h"
#include "invoice/controle/execution_controle.h"
#include "invoice/controle/services_actes.h"
#include "invoice/textes_facture.h"
#include "velorand/utf8_qt.h"

#include <QScopeGuard>
#include <QSqlQuery>

namespace velorand::invoice {

// Returns Ok or Annuler and nothing else. With StyleOk the user has no choice, so the answer is Ok
// whatever closes the box; with the other style the text gains the two lines explaining OK and
// Cancel.
int AfficherAnomalies(Dialogues& dialogues, const QString& message, int style) {
  if (style == StyleOk) {
    dialogues.message(kTitre, message + LfCr(), Dialogues::Icone::Aucune, Dialogues::Boutons::Ok);
    return Dialogues::Ok;
  }
  const QString texte = message + LfCr() + N("OK pour voir les anomalies suivantes") + LfCr() +
                        N("Annuler pour abandonner");
  const Dialogues::Reponse r =
      dialogues.message(kTitre, texte, Dialogues::Icone::Aucune, Dialogues::Boutons::OkAnnuler);
  // Any answer other than Cancel is folded into Ok, so callers need to compare with Annuler alone.
  return r == Dialogues::Annuler ? Dialogues::Annuler : Dialogues::Ok;
}

// ---------------------------------------------------------------- the run

ExecutionControle::ExecutionControle(ContexteApplication& c, caresheet::LectureFormsoin& l,
                                     caresheet::FormsoinFacture& f, const ReglagesFacture& r, ServicesControle& s)
    : ctx(c), feuille(l), formsoin(f), reglages(r), services(s), dialogues(c.dialogues) {}

// The list lives in the context, so it outlasts the run object and the caller can still read it;
// ControlerFacture empties it at the start of each run.
void NoterAnomalie(ContexteApplication& ctx, const QString& message) {
  // simplified() turns the prompt's line breaks into single blanks.
  ctx.factures.controle.anomalies << message.simplified();
}

void ExecutionControle::noter(const QString& message) { NoterAnomalie(ctx, message); }

// An error the user may step over. The sheet is marked in error and the message recorded before
// the box opens, so OK lets the tests go on but does not clear the error. The return value is
// false once the run is over, hence the callers' pattern "condition && !anomalie(...)" followed by
// return false.
bool ExecutionControle::anomalie(const QString& message) {
  resultat = true;
  noter(message);
  if (AfficherAnomalies(dialogues, message, StyleOkAnnuler) == Dialogues::Annuler) termine = true;
  return !termine;
}

// An error that ends the run whatever the user does: the box has no Cancel and nothing is
// returned, so the caller must itself return false right after.
void ExecutionControle::bloquante(const QString& message) {
  resultat = true;
  noter(message);
  AfficherAnomalies(dialogues, message, StyleOk);
  termine = true;
}

// Same effect on the run as bloquante, but the message goes to the default box exactly as given,
// without the trailing line break.
void ExecutionControle::bloquanteSimple(const QString& message) {
  resultat = true;
  noter(message);
  dialogues.message(kTitre, message);
  termine = true;
}

// Yes unticks the box at fault and leaves resultat as it was, since the cause is gone. No keeps
// the box, marks the sheet in error and lets the tests go on. Anything else marks the error and
// ends the run.
bool ExecutionControle::questionTrois(const QStringList& lignes, caresheet::CaseFacture caseADecocher) {
  const Dialogues::Reponse r =
      dialogues.message(kTitre, lignes.join(LfCr()), Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNonAnnuler);
  if (r == Dialogues::Oui) {
    cocher(caseADecocher, false);
  } else {
    resultat = true;
    // The first line alone is recorded: it states the anomaly, while the others explain the
    // buttons.
    noter(lignes.value(0));
    if (r != Dialogues::Non) termine = true;  // Cancel, or the close box
  }
  return !termine;
}

// Closing the box counts as No, and neither answer touches resultat or termine.
bool ExecutionControle::ouiNon(const QString& texte) {
  return dialogues.message(kTitre, texte, Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) == Dialogues::Oui;
}

// Announces that a value is about to be overwritten. OK returns true without marking or recording
// anything, because the caller then puts the value right; Cancel leaves the sheet as it is, in
// error, and ends the run. The caller must write the new value after a true return.
bool ExecutionControle::forcage(const QString& message) {
  if (AfficherAnomalies(dialogues, message, StyleOkAnnuler) == Dialogues::Annuler) {
    resultat = true;
    noter(message);
    termine = true;
  }
  return !termine;
}

// The form is read again after each change, because the tests look at feuille and not at the form;
// without this they would go on judging the old ticks. The three methods below follow the same
// rule.
void ExecutionControle::cocher(caresheet::CaseFacture c, bool valeur) {
  formsoin.cocher(c, valeur);
  feuille = formsoin.lire();
}
void ExecutionControle::griserAME() {
  formsoin.griserAME();
  feuille = formsoin.lire();
}
void ExecutionControle::choisirNaturePiece(int index) {
  formsoin.choisirNaturePiece(index);
  feuille = formsoin.lire();
}
void ExecutionControle::dateDePrescription(const QString& date) {
  formsoin.dateDePrescription(date);
  feuille = formsoin.lire();
}

// ---------------------------------------------------------------- the complementary section

namespace {

// The DRE routing data of the convention (test 29).
bool ControlerRoutageConvention(ExecutionControle& x, const rules::complementaires::Convention& conv) {
  sheet::facture& f = x.ctx.feuille.facfse;
  // Ending shared by the four missing-data messages below. Each missing item is an anomaly of its
  // own, so a convention lacking all four shows four boxes unless the user cancels.
  const QString fin = SautLigne() + N("Vous ne pouvez faire de DRE en Tiers payant avec cette convention");
  if (conv.Routage.isEmpty() && !x.anomalie(N("Le code routage de la convention complémentaire est absent") + fin))
    return false;
  if (conv.hote.isEmpty() && !x.anomalie(N("Le code hote de la convention complémentaire est absent") + fin))
    return false;
  if (conv.domaine.isEmpty() && !x.anomalie(N("Le domaine de la convention complémentaire est absent") + fin))
    return false;
  if (conv.aiguillageSTS.isEmpty() &&
      !x.anomalie(N("Le code auguillage STS de la convention complémentaire est absent") + fin))
    return false;
  // The convention wins over the sheet, once the user accepts. Case is ignored in the comparison:
  // "ab" on the sheet against "AB" in the convention raises no box and the sheet keeps "ab". An
  // empty convention code, already reported above, never overwrites the sheet's.
  if (!conv.Routage.isEmpty() && conv.Routage.toUpper() != f.cc.Routage.toUpper()) {
    if (!x.forcage(N("Le code routage ne peut être modifié par rapport à la convention complémentaire forcage a ") +
                   conv.Routage))
      return false;
    f.cc.Routage = sheet::Fixe(conv.Routage, 2);
  }
  // Same rule as for the routing code, with surrounding blanks ignored as well, so a domain made
  // of blanks does not replace the sheet's.
  if (!conv.domaine.trimmed().isEmpty() && conv.domaine.trimmed().toUpper() != f.cc.domaine.trimmed().toUpper()) {
    if (!x.forcage(N("Le domaine ne peut être modifié par rapport à la convention complémentaire forcage a ") +
                   conv.domaine))
      return false;
    f.cc.domaine = sheet::Fixe(conv.domaine, 20);
  }
  // Here the sheet is not corrected: the user is told to look at the convention, the sheet is
  // marked in error and the tests go on. A convention code of "N", an AMO forcing "N", an empty
  // convention code or a CMU sheet each rule the test out.
  if (conv.aiguillageSTS != QLatin1String("N") &&
      !cards::rights::ForcageAMOPresent(x.ctx.feuille.facfse, QStringLiteral("N")) &&
      f.cc.aiguillage != conv.aiguillageSTS && !conv.aiguillageSTS.isEmpty() && !f.topcmu) {
    x.dialogues.message(kTitre, N("Le code aiguillage STS (") + f.cc.aiguillage +
                                    N(") est différent du code aiguillage de la convention (") + conv.aiguillageSTS +
                                    N(") : vérifiez les données de la convention"));
    x.resultat = true;
  }
  return true;
}

// Tests 25 to 29, when the sheet's convention row exists.
bool ControlerConvention(ExecutionControle& x, const rules::complementaires::Convention& conv) {
  ContexteApplication& ctx = x.ctx;
  sheet::facture& f = ctx.feuille.facfse;
  // The information flag tested just below is set by SectionComplementaire before it calls this
  // function; that order lets the flag waive the test in the same run.
  const ResultatsSTS& sts = x.services.sts();
  const bool dre = x.feuille.dre || x.feuille.dreSansFSE;
  const bool tpcomp = x.feuille.tiersPayantAMC;

  // 25, 26
  if (conv.typeaccord == QLatin1String("T") && !tpcomp && dre &&
      !(sts.informationsSTS && ctx.feuille.reponsescontrolefacture.informationSTS140518)) {
    x.bloquante(N("La convention complémentaire choisie est exclusivement en tiers payant "));
    return false;
  }
  // The reverse of the test above, with no exemption: an "H" agreement refuses a DRE as soon as
  // tiers payant is ticked.
  if (conv.typeaccord == QLatin1String("H") && tpcomp && dre) {
    x.bloquante(N("La convention complémentaire choisie est exclusivement hors tiers payant "));
    return false;
  }
  // 27
  if (dre || tpcomp) {
    // benec counts from 1, and 0 means no patient chosen, which is refused only later in the
    // section; the range test is therefore needed before the card is read.
    const int benec = ctx.cartes.benec;
    QString carte;
    // Becomes true as soon as the card has a complementary row, even if that row is too short to
    // hold the code. In that case carte stays empty and the routing control still runs.
    bool liste = false;
    if (benec >= 1 && benec <= ctx.cartes.vitale.benef.size()) {
      const BeneficiaireVitale& b = ctx.cartes.vitale.beneficiaire(benec);
      if (!b.donneescomp.isEmpty()) {
        liste = true;
        const int pos = ctx.cartes.positions.posamccodests;
        const QStringList& premier = b.donneescomp.first();
        if (pos >= 0 && pos < premier.size()) carte = premier[pos];
      }
    }
    // A CMU sheet without complementary data on the card skips the control; every other sheet with
    // a DRE or tiers payant goes through it.
    if (liste || !f.topcmu) {
      EntreeAiguillageSTS e;
      e.donneesCarteIntactes = !x.services.DonneesAMCModifiees();
      e.piecejustif2 = f.cc.piecejustif.trimmed().toInt() == 2;
      e.numeroconvention = ctx.complementaires.numeroconvention;
      e.aiguillageCarte = carte;
      e.aiguillageFeuille = f.cc.aiguillage;
      e.aiguillageSTS = conv.aiguillageSTS;
      e.attestationpapier = conv.attestationpapier;
      // A refusal marks the sheet in error without ending the run, so the tests below still apply.
      if (x.services.ControleAiguillageSTS(e, conv)) x.resultat = true;
    }
  }
  // 28
  const bool attestation = conv.attestationpapier.trimmed().toInt() != 0;
  // A value that is not a number reads as 0, which means no paper certificate; the sheet then
  // falls under test 29 instead, provided it has both tiers payant and a DRE.
  if (attestation && !cards::rights::ForcageAMOPresent(ctx.feuille.facfse, QStringLiteral("N"))) {
    if (f.cc.aiguillage != conv.aiguillageSTS && !conv.aiguillageSTS.isEmpty() && dre &&
        f.cc.piecejustif != QLatin1String("4")) {
      if (!x.forcage(N("Le code aiguillage STS de la carte est différent du code aiguillage de la convention : "
                       "forcage a ") +
                     conv.aiguillageSTS))
        return false;
      // Once accepted, the code is written in two places: on the sheet, and in the card data held
      // in memory for the period of the last act, so that both agree for whatever reads them next.
      f.cc.aiguillage = sheet::Fixe(conv.aiguillageSTS, 1);
      const int k = x.services.IndicePeriodeComplementaire(x.services.DateDernierActe());
      const int benec = ctx.cartes.benec;
      const int pos = ctx.cartes.positions.posamccodests;
      // k counts from 1 and 0 means no period was found; the sheet keeps its new code, but no card
      // row is changed.
      if (k > 0 && benec >= 1 && benec <= ctx.cartes.vitale.benef.size() && pos >= 0) {
        BeneficiaireVitale& b = ctx.cartes.vitale.beneficiaire(benec);
        if (k <= b.donneescomp.size()) {
          QStringList& entree = b.donneescomp[k - 1];
          while (entree.size() <= pos) entree << QString();
          // The row may be shorter than the column wanted, so it has just been padded with empty
          // strings. With pos 5 and a row of 3 values, three are added and index 5 exists.
          entree[pos] = conv.aiguillageSTS;
        }
      }
    }
  }
  // 29
  if (!attestation && tpcomp && dre) return ControlerRoutageConvention(x, conv);
  return true;
}

}  // namespace

bool SectionComplementaire(ExecutionControle& x) {
  ContexteApplication& ctx = x.ctx;
  sheet::facture& f = ctx.feuille.facfse;
  const PraticienCourant& ps = ctx.cartes.praticien;
  const auto O = [](const QString& v) { return v == QLatin1String("O"); };
  // A function rather than a stored value, because the ticks can change during the section: after
  // a Yes that drops the DRE, the next call must answer from the new reading.
  const auto dre = [&] { return x.feuille.dre || x.feuille.dreSansFSE; };

  // 2 AME
  if (x.feuille.aideMedicaleEtat) {
    // For an AME sheet the tests come first and the changes after: if the user cancels on the CMU
    // conflict, neither the acts nor the form are touched.
    if (f.topcmu &&
        !x.anomalie(N("Cas AME non compatible avec TOP CMU. La facture ne peut être réalisée dans ce mode")))
      return false;
    caresheet::QualifDepNTousActes(f);
    x.griserAME();
  }
  // 3
  if (x.feuille.signatureDesynchronisee() && !ctx.cartes.lecteurV140 &&
      !x.anomalie(N("Lecteur non compatible avec le mode désynchronisé. La facture ne peut être réalisée dans ce mode")))
    return false;

  // 4, 5: tiers payant on the AMO part
  const Montant totalAMOtp = x.services.TotalAMOTiersPayant();
  // The amount is nil whenever tpamo is not "O", so the flag is tested too; otherwise a sheet
  // without tiers payant would be reported. AME sheets are exempt. The same amount serves test 14
  // further down.
  if (totalAMOtp.estNul() && !x.feuille.aideMedicaleEtat && O(f.tpamo) &&
      !x.anomalie(N("Tiers payant sur part obligatoire et montant remboursable nul")))
    return false;
  if (x.feuille.dreSansFSE && O(f.tpamo) &&
      !x.anomalie(N("Tiers payant sur part obligatoire et DRE sans FSE incompatibles")))
    return false;

  // 6, 7: care pathway
  if (x.feuille.situationParcours != N("Hors parcours - S") && f.aideacquiscomp && !x.feuille.tiersPayantAMO &&
      x.ouiNon(N("Patient dans le cadre de l'aide à l'acquisition d'une complémentaire. "
                 "Voulez-vous faire du Tiers payant ?")))
    x.cocher(caresheet::CaseFacture::TiersPayantAMO, true);
  // A name of 25 characters passes and one of 26 is reported, with its length in the message.
  if (x.feuille.situationParcours == N("Orienté par médecin traitant - O") && x.feuille.nomOriente.size() > 25 &&
      !x.anomalie(N("Patient orienté par le médecin traitant : le nom ne peut dépasser 25 caractères (") +
                  QString::number(x.feuille.nomOriente.size()) + u')'))
    return false;

  // 8 to 10: separate management
  const auto separe = [&] {
    // Evaluated afresh at each use, since a Yes to one of the questions sets tpcoordonne and makes
    // it false. For a CMU sheet answering Yes to the first question, the second is not asked and
    // the DRE anomaly does not appear. Answering No leaves it true, so the later tests still
    // apply.
    return O(f.tpcomp) && f.cc.modegestion == 2 && !f.tpcoordonne && !dre() && x.reglages.transfertversoct != 1;
  };
  if (separe() && f.topcmu &&
      x.ouiNon(N("Tiers payant complémentaire en mode de gestion séparé en CMU : Voulez-vous faire du TP coordonné "
                 "(Pas de DRE, la part complémentaire sera transmise par l'AMO ?")))
    f.tpcoordonne = true;
  if (x.feuille.conventionReferent && separe() &&
      x.ouiNon(N("Tiers payant complémentaire en mode de gestion séparé et convention référent : Voulez-vous faire "
                 "du TP coordonné (Pas de DRE, la part complémentaire sera transmise par l'AMO ?")))
    f.tpcoordonne = true;
  // Last of the three, so that the user has had the chance to choose coordinated tiers payant; it
  // is raised only for an amount above zero.
  if (separe() && ctx.feuille.totalcomplementaire > Montant() &&
      !x.anomalie(N("Tiers payant complémentaire en mode de gestion séparé : Vous devez faire une DRE")))
    return false;

  // 11 to 13: tiers payant on the complementary part (the flag read once)
  if (O(f.tpcomp)) {
    // With an amount still due the user decides; with nothing due the tiers payant is dropped
    // without a question. Either way the remaining tests of this block still run, as the flag was
    // tested on entry.
    if (x.feuille.accidentTravail) {
      if (!f.mtdu.estNul()) {
        if (!x.questionTrois({N("Tiers payant complémentaire incompatible avec un accident du travail"),
                              N("Voulez-vous abandonner le tiers payant ?"),
                              N("Oui pour abandonner le tiers payant et poursuivre les contrôles"),
                              N("Non pour garder le tiers payant et poursuivre les contrôles (la feuille reste en "
                                "erreur)"),
                              N("Annuler pour abandonner l'enregistrement")},
                             caresheet::CaseFacture::TiersPayantAMC))
          return false;
      } else {
        x.cocher(caresheet::CaseFacture::TiersPayantAMC, false);
      }
    }
    // Zero means no convention chosen. CMU sheets are let through without one.
    if (ctx.complementaires.numeroconvention == 0 && !f.topcmu &&
        !x.anomalie(N("Tiers payant complémentaire et contrat complémentaire non défini")))
      return false;
    if (x.feuille.numeroAdherent.isEmpty() && !x.anomalie(N("Tiers payant mutuelle : Entrez un numero d'adhérent")))
      return false;
    if (x.feuille.maternite && !x.feuille.aideMedicaleEtat &&
        !x.anomalie(N("Tiers payant complémentaire incompatible avec une nature d'assurance maternité")))
      return false;
  }

  // 14 to 16: DRE and management mode
  if (totalAMOtp > Montant() && x.feuille.dreSansFSE &&
      !x.anomalie(N("Montant remboursable AMO non nul : Vous ne pouvez pas faire de DRE sans FSE")))
    return false;
  // Modes 1 and 0 are both refused with tiers payant, but mode 1 only when a DRE is asked for,
  // whereas mode 0, undetermined, is refused in every case.
  if (O(f.tpcomp) && f.cc.modegestion == 1 && dre() &&
      !x.anomalie(N("Tiers payant complémentaire en mode de gestion unique : Vous ne pouvez pas faire de DRE")))
    return false;
  if (O(f.tpcomp) && f.cc.modegestion == 0 &&
      !x.anomalie(N("Tiers payant complémentaire et mode de gestion non déterminé  ... consultez le support "
                    "technique")))
    return false;

  // 17: errors left by the complementary tarification
  ResultatsSTS& sts = x.services.sts();
  // A first call gives the calculation a chance to clear its errors, with assistance only if the
  // practitioner's settings ask for it. The form is read again and the errors looked up once more
  // before anything is reported.
  if ((O(f.tpcomp) || dre()) && sts.erreursSTS && ps.utilisationSTS) {
    x.services.AppelerSTS(ps.STSassistanceAuto, ctx.complementaires.motifappelSTS, sts.parametreSTS,
                          ps.STSassistanceAuto);
    x.relire();
    if (x.services.sts().erreursSTS) {
      x.resultat = true;
      const QString message = N("Il reste des erreurs dans le calcul de la part complémentaire.") + SautLigne() +
                              N("Utilisez le bouton 'Assistance STS' pour les corriger :") + SautLigne() + SautLigne() +
                              x.services.sts().texteerreursSTS;
      // The error is recorded and shown by hand instead of through anomalie, since the user gets
      // no choice to go on: the assistance is opened next, with the motive set to "E", and the run
      // then ends. A new check has to be started after the correction.
      x.noter(message);
      AfficherAnomalies(x.dialogues, message, StyleOk);
      ctx.complementaires.motifappelSTS = QStringLiteral("E");
      x.services.AppelerSTS(true, ctx.complementaires.motifappelSTS, x.services.sts().parametreSTS, true);
      x.relire();
      x.termine = true;
      return false;
    }
  }

  // 18, 19: complementary amount nil
  if (O(f.tpcomp) && ctx.feuille.totalcomplementaire.estNul() && x.services.TotalAMCGroupes().estNul()) {
    // Both the sheet's complementary total and the grouped one must be nil to get here. Yes drops
    // the DRE and the next test works on the form as read after that; No keeps it, with the sheet
    // in error.
    if (x.feuille.dre &&
        !x.questionTrois({N("Montant en tiers payant complémentaire nul : Vous ne pouvez pas faire de DRE"),
                          N("Voulez-vous abandonner la DRE ?"),
                          N("Oui pour abandonner la DRE et poursuivre les contrôles"),
                          N("Non pour garder la DRE et poursuivre les contrôles (la feuille reste en erreur)"),
                          N("Annuler pour abandonner l'enregistrement")},
                         caresheet::CaseFacture::DRE))
      return false;
    // As for the work accident above, the question is put only when an amount is due; otherwise
    // the box is unticked directly.
    if (f.cc.modegestion == 1 && x.feuille.tiersPayantAMC) {
      if (!f.mtdu.estNul()) {
        if (!x.questionTrois({N("Montant en tiers payant complémentaire nul : Vous ne pouvez pas faire de Tiers "
                                "payant sur la part complémentaire"),
                              N("Voulez-vous abandonner le tiers payant ?"),
                              N("Oui pour abandonner le tiers payant et poursuivre les contrôles"),
                              N("Non pour garder le tiers payant et poursuivre les contrôles (la feuille reste en "
                                "erreur)"),
                              N("Annuler pour abandonner l'enregistrement")},
                             caresheet::CaseFacture::TiersPayantAMC))
          return false;
      } else {
        x.cocher(caresheet::CaseFacture::TiersPayantAMC, false);
      }
    }
  }

  // 20, 21: information returned by the complementary tarification
  if (ps.utilisationSTS && sts.informationsSTS && ps.STSaffichageinformation &&
      ((O(f.tpcomp) || dre()) || sts.texteinformationsSTS.contains(QLatin1String("140510")))) {
    // Reached when tiers payant or a DRE is in play, or when the text contains 140510, which is
    // shown even without them.
    const QString texte = N("Le traitement de calcul de la part complémentaire a renvoyé les informations suivantes :") +
                          SautLigne() + SautLigne() + sts.texteinformationsSTS + SautLigne() + SautLigne() +
                          N("Voulez-vous continuer la signature de cette facture ?");
    if (x.dialogues.message(N("Information STS"), texte, Dialogues::Icone::Information, Dialogues::Boutons::OuiNon) !=
        Dialogues::Oui) {
      // Refusing to go on, or closing the box, counts as an error: the run ends and the check
      // returns true, though nothing is added to the anomaly list.
      x.resultat = true;
      x.termine = true;
      return false;
    }
  }
  // Must stay ahead of the convention tests, where this flag lifts the refusal of a DRE without
  // tiers payant under a "T" agreement. It is only ever set here, not cleared.
  if (sts.informationsSTS && sts.texteinformationsSTS.contains(QLatin1String("140518")))
    ctx.feuille.reponsescontrolefacture.informationSTS140518 = true;

  // 22, 23: the complementary service indicator and routing
  const QString indictrt = f.cc.indictrt;
  // An empty indicator gives a null character, which matches none of the digits compared below,
  // and avoids indexing an empty string.
  const QChar premier = indictrt.isEmpty() ? QChar() : indictrt[0];
  // The tests can add up: "00" with tiers payant and a DRE raises the first anomaly and, if the
  // user goes on, the second one too. An indicator starting with 2, 6 or 7 is reported in the
  // opposite case, a DRE without tiers payant. With routing "RO" only "00" combined with tiers
  // payant is refused.
  if (f.cc.Routage != QLatin1String("RO")) {
    if (indictrt == QLatin1String("00") &&
        !x.anomalie(N("Le service complémentaire ne propose pas de services sesam-vitale")))
      return false;
    if ((premier == u'1' || premier == u'0') && x.feuille.tiersPayantAMC && dre() &&
        !x.anomalie(N("Le service complémentaire n'accepte pas le tiers payant")))
      return false;
    if ((premier == u'2' || premier == u'6' || premier == u'7') && !x.feuille.tiersPayantAMC && dre() &&
        !x.anomalie(N("Le service complémentaire n'accepte que le tiers payant pour les DRE")))
      return false;
  } else if (indictrt == QLatin1String("00") && x.feuille.tiersPayantAMC &&
             !x.anomalie(N("Le service complémentaire n'accepte pas le tiers payant"))) {
    return false;
  }

  // 24: the portable terminal's invoice
  if (x.feuille.modeTLA() && !x.services.PatientTLARecupere().value_or(false)) {
    // An unknown answer, such as no current patient or no row in the database, is treated like a
    // patient that was not recovered, and blocks the invoice.
    x.bloquante(N("Les données patient étaient invalides pour une feuille de soins TLA "));
    return false;
  }

  // 25 to 29: the sheet's convention
  if (const std::optional<rules::complementaires::Convention> conv =
          x.services.Convention(ctx.complementaires.numeroconvention)) {
    // Without a convention number, or when no row is found, tests 25 to 29 are skipped as a whole.
    if (!ControlerConvention(x, *conv)) return false;
  }

  // 30 to 33: closing tests
  if (x.feuille.signatureDesynchronisee() && !ctx.cartes.vitalelue &&
      !x.anomalie(N("Signature en mode désynchronisé impossible sans lecture de carte VITALE")))
    return false;
  // Reset at the end of this section, hence before the sheet section and the act walk start.
  ctx.feuille.presenceactedentaire = false;
  if (ctx.cartes.benec == 0) {
    x.bloquanteSimple(N("Il faut au moins choisir un patient") + LfCr() + N("Ou bien lire une carte VITALE"));
    return false;
  }
  // The line holds an index into the sheet's act table, not the act itself. An index outside the
  // table skips this test instead of reading past its bounds.
  const int premierActe = ctx.feuille.saisiefse[0].prestfac[0];
  if (premierActe >= 0 && premierActe <= sheet::DernierEmplacement &&
      f.prest[static_cast<std::size_t>(premierActe)].presta.isEmpty()) {
    x.bloquanteSimple(N("Aucune prestation saisie dans la première ligne"));
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- the frame

bool ControlerFacture(ContexteApplication& ctx, caresheet::LectureFormsoin& feuille,
                      caresheet::FormsoinFacture& formsoin, const ReglagesFacture& reglages,
                      ServicesControle& services) {
  // Returns true when the sheet is in error or the run was cut short, and false when every section
  // went through with nothing left against it.
  ExecutionControle x(ctx, feuille, formsoin, reglages, services);
  // What the caller tells the user once the check is over, however it ends.
  ctx.factures.controle = {};
  // Runs on every way out, so the caller can tell a run that was stopped from one that reached its
  // end with errors. The guard is declared after x and so fires while x still exists.
  const auto resultat = qScopeGuard([&] { ctx.factures.controle.interrompu = x.termine; });
  bool abandon = false;
  // Seeds the result with that of the preliminary tests; later sections set it to true but the
  // ones shown here never put it back to false.
  x.resultat = ControlerPrealables(x, abandon);
  // Abandoning at this stage counts as an interrupted run, so termine is set by hand for the guard
  // to report it.
  if (abandon) {
    x.termine = true;
    return true;
  }
  if (!SectionComplementaire(x)) return true;
  // The sheet-level section (its work-accident organisation tests included).
  if (!SectionFeuille(x)) return true;
  // The act walk and its sections, then the tests after the last line.
  if (!SectionActes(x)) return true;
  return x.resultat;
}

bool ControlerFacture(ContexteApplication& ctx, caresheet::LectureFormsoin& feuille,
                      caresheet::FormsoinFacture& formsoin, const ReglagesFacture& reglages) {
  // Entry point for the running program: the services are built on the context and this form, and
  // live just as long as the check.
  ServicesControleContexte services(ctx, &formsoin);
  return ControlerFacture(ctx, feuille, formsoin, reglages, services);
}

// ---------------------------------------------------------------- the running program's services

ServicesControleContexte::ServicesControleContexte(ContexteApplication& ctx, caresheet::FormsoinFacture* formsoin)
    : ctx_(ctx),
      formsoin_(formsoin),
      formulaire_(FormulaireDuControle(ctx, formsoin)),
      sts_{ctx.feuille.sts.erreursSTS, ctx.feuille.sts.avertissementsSTS, ctx.feuille.sts.texteerreursSTS,
           ctx.feuille.sts.texteavertissementsSTS, ctx.feuille.sts.noprestationSTS} {}
ServicesControleContexte::~ServicesControleContexte() = default;

void ServicesControleContexte::AppelerSTS(bool assistance, const QString& motif, int parametre, bool affichage) {
  // Working copies: whatever the call does to the motive and the parameter stays here and does not
  // reach the caller's values.
  QString m = motif;
  qint32 n = parametre;
  caresheet::AppelerSTSFeuille(ctx_, assistance, m, n, affichage);
}

int ServicesControleContexte::VerifierSaisieParcours() {
  // Without a form there is nothing to verify, and 0 is returned.
  if (!formsoin_) return 0;
  const std::unique_ptr<rules::parcours::FormeParcours> forme = formsoin_->formeParcours();
  const caresheet::LectureFormsoin l = formsoin_->lire();
  return rules::parcours::VerifierSaisieParcours(
      ctx_, caresheet::FeuilleEnSaisie(ctx_), *forme, l.nomOriente, l.prenomOriente,
      [this](const QString& message) {
        // Recorded before the box is shown, so a message the user cancels on is in the list as
        // well.
        NoterAnomalie(ctx_, message);
        return AfficherAnomalies(ctx_.dialogues, message, StyleOkAnnuler) != 2;
      });
}

bool ServicesControleContexte::ControleAiguillageSTS(const EntreeAiguillageSTS& entree,
                                                     const rules::complementaires::Convention& convention) {
  // Translates the check's own entry into the one the rules expect. The activation comes from the
  // convention and the management mode from the sheet, neither being part of the entry received.
  rules::complementaires::EntreeAiguillageSTS e;
  e.genre = 4;
  e.donneescarte = entree.donneesCarteIntactes;
  e.attestation = entree.piecejustif2 ? 1 : 0;
  e.numeroconvention = entree.numeroconvention;
  e.codecarte = entree.aiguillageCarte;
  e.codesaisi = entree.aiguillageFeuille;
  e.codeconvention = entree.aiguillageSTS;
  e.attestationpapier = entree.attestationpapier;
  e.activationsts = convention.activationsts;
  e.modegestion = ctx_.feuille.facfse.cc.modegestion;
  QString code;
  // True means refused, which is the opposite of a plain success flag; the code the rule hands
  // back is dropped.
  return rules::complementaires::ControleAiguillageSTS(&ctx_.dialogues, e, code) == -1;
}

bool ServicesControleContexte::DonneesAMCModifiees() { return ctx_.feuille.enregistrement.donneesAMCmodifiees; }

Montant ServicesControleContexte::TotalAMOTiersPayant() {
  // The flag decides before the amount: a sheet with an AMO total but without tiers payant gives
  // zero.
  return ctx_.feuille.facfse.tpamo == QLatin1String("O") ? ctx_.feuille.totalamo : Montant();
}

Montant ServicesControleContexte::TotalAMCGroupes() { return ctx_.factures.constructeurs.montantcompfse; }

std::optional<bool> ServicesControleContexte::PatientTLARecupere() {
  // No answer, as opposed to false, when there is no database, no current patient or no matching
  // row; the caller decides what that means.
  if (!ctx_.bases || ctx_.idpatientcourant == 0) return std::nullopt;
  QSqlQuery q =
      ctx_.bases->executer(QStringLiteral("select tla_recup from patient where identifiant = ?"), {ctx_.idpatientcourant});
  if (!q.next()) return std::nullopt;
  return q.value(0).toInt() != 0;
}

std::optional<rules::complementaires::Convention> ServicesControleContexte::Convention(qint32 numero) {
  // Number 0 stands for no convention and is answered without a query.
  if (!ctx_.bases || numero == 0) return std::nullopt;
  return rules::complementaires::LireConvention(*ctx_.bases, numero);
}

QDate ServicesControleContexte::DateDernierActe() { return formulaire_->dateDernierActe(); }

ServicesActes& ServicesControleContexte::actes() {
  // Built on first request and kept, so later calls get the same object. It belongs to this one,
  // and the reference must not outlive it.
  if (!actes_) actes_ = std::make_unique<ServicesActesContexte>(ctx_, formsoin_);
  return *actes_;
}

int ServicesControleContexte::IndicePeriodeComplementaire(const QDate& date) {
  cards::rights::SourceDroits s{ctx_, ctx_.feuille, *formulaire_};
  // Beneficiaries count from 1: with two on the card, 0 and 3 both give 0, which callers read as
  // no period.
  if (ctx_.cartes.benec < 1 || ctx_.cartes.benec > ctx_.cartes.vitale.benef.size()) return 0;
  return cards::rights::IndicePeriodeComplementaire(s, ctx_.cartes.benec, QString(), date);
}

}  // namespace velorand::invoice
