// The act walk of the invoice check: lines and acts in entry order, the line
// tests, the first act tests, then the tests after the last line.
#include "common/conversions.h"
#include "cards/vitale/dates_carte.h"
#include "caresheet/lecture_formsoin.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/saut_ligne.h"
#include "common/texte_ansi.h"
#include "invoice/controle/associations.h"
#include "invoice/controle/controle_actes.h"
#include "invoice/controle/execution_controle.h"
#include "invoice/controle/services_actes.h"
#include "invoice/controle/valeur_oui.h"
#include "invoice/groups/groupes_actes.h"
#include "velorand/utf8_qt.h"

namespace velorand::invoice {
namespace {

// Codes counted in TestsActe for the coefficient reduction test. The match is on the exact,
// untrimmed text, so a code missing here never counts toward a line's second coefficient act.
const QStringList kActesCoefficient = {
    QStringLiteral("K"),   QStringLiteral("KC"),  QStringLiteral("KCC"), QStringLiteral("KE"),
    QStringLiteral("D"),   QStringLiteral("DC"),  QStringLiteral("SF"),  QStringLiteral("SFI"),
    QStringLiteral("AMK"), QStringLiteral("AMI"), QStringLiteral("AMC"), QStringLiteral("AMS"),
    QStringLiteral("AIS"), QStringLiteral("AMP"), QStringLiteral("AMO"), QStringLiteral("AMY")};

// The suffix opens with its own line break, so callers append it straight to the message. This one
// and SuffixeActe name the code entered on the line; SuffixeCode names the act's own code, which
// may differ when one entry gives several acts.
QString SuffixeLigne(const sheet::lignesaisie& l) {
  return LfCr() + N("pour la prestation ") + l.prestasaisie + LfCr() + N("du ") + l.datesaisie;
}
QString SuffixeActe(const sheet::lignesaisie& l) {
  return LfCr() + N("pour la prestation ") + l.prestasaisie + N("  ") + LfCr() + N("du ") + l.datesaisie;
}
QString SuffixeCode(const sheet::lignesaisie& l, const sheet::prestation_facturee& p) {
  return LfCr() + N("pour la prestation ") + p.presta + N("  ") + LfCr() + N("du ") + l.datesaisie;
}

// The chosen beneficiary's birth date; invalid when none. Read again only
// when the card's text differs from the one read last in this walk.
QDate NaissanceBeneficiaire(const ContexteApplication& ctx, EtatParcoursControle& e) {
  // benec counts from 1, so 1 reads benef[0]. Zero or a number past the list means no beneficiary
  // is chosen, and the invalid date returned makes the callers skip their age and pathway tests.
  const int b = ctx.cartes.benec;
  if (b < 1 || b > ctx.cartes.vitale.benef.size()) return {};
  const QString& texte = ctx.cartes.vitale.benef[b - 1].naissance;
  // The flag tells "nothing read yet" from a text that happens to equal the initial
  // texteNaissance; without it the first call could return a date that was never read.
  if (!e.naissanceLue || texte != e.texteNaissance) {
    e.naissance = LireDateSaisie(cards::FormatDateCarte(texte));
    e.texteNaissance = texte;
    e.naissanceLue = true;
  }
  return e.naissance;
}

// An amount in the "######0.00" form with the workstation's decimal comma.
QString Format2(const Decimal& d) { return d.arrondiDemiEloigne(2).texte().replace(u'.', u','); }

// ---------------------------------------------------------------- line tests

bool TestsLigne(ExecutionControle& x, EtatParcoursControle& e, int ligne) {
  // Each test joins a failed condition to x.anomalie with &&, so the message appears only on
  // failure. A false answer ends the whole walk; a true one goes on to the next test, so one line
  // can raise several messages.
  ContexteApplication& ctx = x.ctx;
  const sheet::facture& f = ctx.feuille.facfse;
  const sheet::lignesaisie& l = ctx.feuille.saisiefse[static_cast<std::size_t>(ligne)];
  // Made only for a failed test: most lines pass them all.
  const auto suffixe = [&l] { return SuffixeLigne(l); };
  // L1, L2
  if (l.prestfac[0] == 0 && !x.anomalie(N("Prestation saisie incorrecte") + suffixe())) return false;
  // The date may stay invalid when the anomaly below is passed over, which is why each later
  // comparison checks isValid first.
  const QDate date = e.dateLigne.lire(l.datesaisie);
  if (!date.isValid() && !x.anomalie(N("Date de prestation invalide") + suffixe())) return false;
  const QDate datpres = e.datePrescription.lire(f.datpres);
  const bool serie = x.feuille.actesEnSerie;
  // L3 to L5
  if (f.datfse.isValid() && date.isValid()) {
    // An act dated 9 March under a prescription of 10 March fails here; the same day passes. Acts
    // in series are exempt.
    if (!serie && datpres.isValid() && date < datpres &&
        !x.anomalie(N("Date de prescription ou début des soins postérieure à la date de l'acte") + suffixe()))
      return false;
    if (date > f.datfse && !x.anomalie(N("Date de prestation postérieure à date F.S.E.") + suffixe())) return false;
    if (ctx.cartes.praticien.categoriepraticien != QLatin1String("R") && !serie &&
        !ctx.feuille.presenceactedentaire) {
      if (ligne == 0)
        e.datePremiereLigne = date;
      else if (date != e.datePremiereLigne &&
               !x.anomalie(N("Acte isolé avec des prestations à des dates différentes hors soins dentaires") +
                           suffixe()))
        return false;
    }
  }
  // L6
  const QDate dateaccmat = e.dateAccouchement.lire(f.dateaccmat);
  // An empty or "N" maternity field skips both comparisons. They are strict, so a maternity date
  // equal to the act date or to the prescription date passes.
  if (!f.matfse.trimmed().isEmpty() && f.matfse != QLatin1String("N") && dateaccmat.isValid() && date.isValid()) {
    if (dateaccmat > date &&
        !x.anomalie(N("Date de prestation antérieure à la date accouchement ou de début de grossesse") + suffixe() +
                    LfCr() +
                    N("La date maternité est soit la date de début de grossesse, soit la date d'accouchement et "
                      "doit être inférieure à la date des soins")))
      return false;
    if (datpres.isValid() && dateaccmat > datpres &&
        !x.anomalie(N("Date de prescription antérieure à la date accouchement ou de début de grossesse") + suffixe() +
                    LfCr()))
      return false;
  }
  // L7
  if ((O(f.accfse) || O(f.acctfse)) && dateaccmat.isValid() && date.isValid() && dateaccmat > date &&
      !x.anomalie(N("Date accident  postérieure à la date des soins") + LfCr() + N("pour la prestation ") +
                  l.prestasaisie))
    return false;
  return true;
}

// ---------------------------------------------------------------- act tests

// A4: the PAV boxes; false when the check ended.
bool TestsPAV(ExecutionControle& x, const ActeControle& a) {
  // The PAV act is judged with the act just before it on the same line, so rank 0 has nothing to
  // compare. An acceptance is kept in the sheet's answers and silences the test for later PAV
  // acts.
  ContexteApplication& ctx = x.ctx;
  int& accepte = ctx.feuille.reponsescontrolefacture.pavbaseforceeacceptee;
  if (a.p.presta != QLatin1String("PAV") || a.rang == 0 || accepte != 0 || x.reglages.niveauPAV <= 0) return true;
  const auto boite = [&](const QStringList& lignes) {
    if (x.dialogues.message(QStringLiteral("Velorand Controle PAV"), Lignes(lignes), Dialogues::Icone::Aucune,
                            Dialogues::Boutons::OkAnnuler) != Dialogues::Ok) {
      // Anything but OK marks the result and ends the check, so the false returned here climbs
      // through TestsActe and SectionActes and the tests after the last line are not run.
      x.resultat = true;
      x.termine = true;
      return false;
    }
    accepte = 1;
    return true;
  };
  const QString titre = N("Facturation indicateur PAV Participation assuré");
  // Accepting this box does not skip the rest: accepte was read only at the top, so the same act
  // can still bring up the second box below.
  if (O(a.l.ald) &&
      !boite({titre, N("pour un acte en rapport avec une situation ALD"),
              N("Ok pour accepter le forçage, Annuler pour retourner corriger la facture"),
              N("(ATTENTION LA BASE DE REMBOURSEMENT A ETE FORCEE)")}))
    return false;
  // The guard at the top ensures rang is at least 1, so the index is never negative. The previous
  // slot can still be out of range, since the walk passes over such slots without stopping.
  const int k = a.l.prestfac[static_cast<std::size_t>(a.rang - 1)];
  if (k < 0 || k > sheet::DernierEmplacement) return true;
  const sheet::prestation_facturee& precedent = ctx.feuille.facfse.prest[static_cast<std::size_t>(k)];
  if (precedent.codjustif == 6 || !a.date.isValid()) return true;
  const QString situation = x.services.actes().CodeSituationBenef(a.date);
  // Padding to four digits guarantees a last character to read: "108" gives "0108" and ends the
  // test on its 8, while an empty or non-numeric situation counts as 0, gives "0000" and goes on.
  const QString code = QString::number(situation.trimmed().toInt()).rightJustified(4, u'0');
  const QChar dernier = code.back();
  if (dernier == u'8' || dernier == u'5' || dernier == u'6') return true;
  // Its forced AMO amount, counted from 1 as entry 5: donneeforcee 4.
  const bool sansForcage = precedent.prestaCCAM ? !precedent.donneeforcee[4]
                                                : !precedent.forcageacteNGAP.contient(QStringLiteral("5"));
  if (sansForcage && !boite({titre, N("sans forçage montant remboursable")})) return false;
  return true;
}

// A10: the DM and exceeding qualifiers against the context.
bool TestsDepassement(ExecutionControle& x, const ActeControle& a) {
  // Only the qualifiers C, M, B and A are put to the rule; others pass at once. A refusal that the
  // user forces is remembered in the sheet's answers, so later acts are no longer tested.
  ContexteApplication& ctx = x.ctx;
  int& accepte = ctx.feuille.reponsescontrolefacture.depassementincompatibleaccepte;
  if (accepte != 0) return true;
  const QString& q = a.p.qualifdep;
  const bool dm = q == QLatin1String("C") || q == QLatin1String("M");
  const bool depassement = q == QLatin1String("B") || q == QLatin1String("A");
  if (!dm && !depassement) return true;
  sheet::facture& f = ctx.feuille.facfse;
  // The rule may change the option and the IPS, so it works on copies that are written back below.
  // They are written back before the verdict is looked at, so a refused act updates them too.
  QString option = ctx.cartes.praticien.optioncoordinationpraticien;
  QString ips = f.IPS;
  // A count, not a flag: 0 when neither box is ticked, 1 for either one, 2 when both are.
  const int declaration = (x.feuille.jeSuisMedecinTraitant ? 1 : 0) + (x.feuille.autreMedecinTraitant ? 1 : 0);
  const bool permis = x.services.actes().RechercherA0T2(q, a.specialite, ctx.cartes.cps.champSituation(12), option,
                                                        f.topcmu, declaration, ips, a.p.presta);
  ctx.cartes.praticien.optioncoordinationpraticien = option;
  f.IPS = ips;
  if (permis) return true;
  const QString message = dm ? N("DM incompatible avec le contexte")
                             : N("Depassement ") + q + N(" incompatible avec le contexte");
  if (!x.forcage(message + SuffixeCode(a.l, a.p))) return false;
  accepte = 1;
  return true;
}

// Reads the rules loaded for the current act, so it must come after ChargerReglesPresta. It only
// ever raises the flag, which TestsLigne then reads for the following lines.
void DrapeauDentaire(ContexteApplication& ctx, const EtatParcoursControle& e) {
  if (!e.regles.codeprestation.isEmpty() && e.regles.groupefonctgeneral == QLatin1String("DENT"))
    ctx.feuille.presenceactedentaire = true;
}

// Runs the tests of one act in an order that matters: the rules loaded midway into e.regles serve
// the validity, dental and age tests after them. CCAM acts leave early, while the others continue
// into SectionActesDeux and SectionActesTrois. False stops the walk.
bool TestsActe(ExecutionControle& x, EtatParcoursControle& e, const ActeControle& a) {
  ContexteApplication& ctx = x.ctx;
  sheet::facture& f = ctx.feuille.facfse;
  const sheet::lignesaisie& l = a.l;
  sheet::prestation_facturee& p = a.p;
  // A1: the unit price against the base (a diagnostic; a nil divisor skips it).
  if (ctx.parametres.agrementencours == 1 &&
      ((p.complementp.trimmed().isEmpty() && !p.prestaCCAM) ||
       (p.modCCAM.modAMO[1].trimmed().isEmpty() && p.prestaCCAM)) &&
      p.qualifdep.trimmed().isEmpty() && p.denombrement != 0 && !p.quantite.estNul() && !p.coefficient.estNul()) {
    // Undoes the amount calculation: a base of 46.00 for quantity 2, coefficient 1 and count 1
    // gives 23.00. The condition above excludes zero for all three divisors.
    const double prix =
        p.baseremb.versDouble() / p.quantite.versDouble() / p.coefficient.versDouble() / p.denombrement;
    // The price is rounded before the comparison, so division residue raises no message. The box
    // only informs; the walk continues whatever the answer.
    if (ArrondiMontant(prix).valeur() != p.prixunitaire)
      x.dialogues.message(QStringLiteral("Velorand"), N("Prix unitaire et base remb differents : ") +
                                                          Format2(p.prixunitaire) + N(" / ") +
                                                          Format2(p.baseremb.valeur()));
  }
  // A2
  if (O(f.smgfse) && !p.ep.trimmed().isEmpty() && p.ep != QLatin1String("4") && p.ep != QLatin1String("5") &&
      !x.anomalie(N("Entente préalable avec réponse positive ou urgence obligatoire en SMG") + SuffixeLigne(l)))
    return false;
  // A3
  if (p.presta == QLatin1String("P") && a.date.isValid() && a.date > QDate(2011, 3, 1) &&
      !x.anomalie(N("La facturation du code prestation P n'est plus valide") + SuffixeLigne(l)))
    return false;
  // A4
  if (!TestsPAV(x, a)) return false;
  // A5
  if (ctx.cartes.praticien.specialiteparcours) {
    const QDate naissance = NaissanceBeneficiaire(ctx, e);
    // The anomaly needs a contradiction: the sheet says the pathway does not concern the patient,
    // while the act has a non-zero pathway code and the beneficiary is subject to it. A text with
    // no selected index does not count.
    const bool nonConcerne = x.feuille.indexSituationParcours >= 0 &&
                             x.feuille.situationParcours.endsWith(N("(non concerné)"));
    if (a.date.isValid() && naissance.isValid() && !x.feuille.jeSuisMedecinTraitant &&
        x.services.actes().RechercherT153(a.ligne, a.rang) != 0 &&
        x.services.actes().ExclusionParcours(QString(), QString()) && nonConcerne &&
        !x.anomalie(N("Indicateur de parcours incorrect") + SuffixeLigne(l)))
      return false;
  }
  // A6: the acts the accounting link is given, read there to choose how it
  // writes the receipt.
  if (x.reglages.lbactsaisie != 0) {
    // Here only the act at rank 0 counts, so a line with three acts adds 1; in the branch below it
    // can add up to 3, less the codes EstCodeHCS recognises when they are to be ignored.
    if (a.rang == 0) ++ctx.factures.nbActesTransfert;
  } else if (x.reglages.ignoreactesparcours == 0 ||
             !EstCodeHCS(p.presta.trimmed())) {
    ++ctx.factures.nbActesTransfert;
  }
  // A7, A8
  ChargerReglesPresta(ctx, e.regles, p.presta, e.lectures);
  // An empty codeprestation after loading means no rules were found for the code. CCAM acts are
  // not held to this.
  if (!p.prestaCCAM && e.regles.codeprestation.isEmpty() &&
      !x.anomalie(N("Acte saisi invalide") + SuffixeActe(l)))
    return false;
  // A9
  if (a.rang == 0) {
    // The association tests take the line as a whole, so they run once, at its first act. Two of
    // them share this message, so the same text can appear twice for one line.
    const auto association = [&l] { return N("Association d'actes incorrecte ") + SuffixeActe(l); };
    if (!PremierActePrincipal(ctx, a.ligne, e.lectures) &&
        !x.anomalie(N("Acte secondaire ne pouvant être facturé seul ou en premier") + SuffixeActe(l)))
      return false;
    if (ControlerAssociationActes(ctx, a.ligne, a.specialite, e.lectures) < 0 && !x.anomalie(association()))
      return false;
    if (ControlerMajorationsIncompatibles(ctx, a.ligne) < 0 && !x.anomalie(association())) return false;
  }
  // A10
  if (!TestsDepassement(x, a)) return false;
  // A12
  if (p.prestaCCAM) {
    // CCAM acts stop here: the coordination, age and coefficient tests and both later sections
    // apply to the other acts only.
    DrapeauDentaire(ctx, e);
    return true;
  }
  // A11
  QString option = ctx.cartes.praticien.optioncoordinationpraticien;
  // Copies again, written back whatever the verdict, as in TestsDepassement.
  QString ips = f.IPS;
  const bool coordination =
      x.services.actes().RechercherT17BIS(ctx.cartes.cps.champSituation(12), option, f.topcmu, ips, p.presta);
  ctx.cartes.praticien.optioncoordinationpraticien = option;
  f.IPS = ips;
  if (!coordination &&
      !x.anomalie(N("Majoration de coordination incompatible avec le contexte ") + SuffixeCode(l, p)))
    return false;
  // MNP and MNO escape the age limits only on a maternity sheet; on any other sheet they are
  // tested like the rest.
  if (!(p.presta == QLatin1String("MNP") || p.presta == QLatin1String("MNO")) || !O(f.matfse)) {
    const QDate naissance = NaissanceBeneficiaire(ctx, e);
    if (a.date.isValid() && naissance.isValid() &&
        !oklimiteagepresta(e.regles, x.dialogues, p.presta, a.date, naissance) &&
        !x.anomalie(N("Acte hors limites d'age") + SuffixeCode(l, p)))
      return false;
  }
  DrapeauDentaire(ctx, e);
  if (kActesCoefficient.contains(p.presta)) {
    // SectionActes resets this count at each line. With K then KC on one line, KC brings it to 2
    // and raises the message if its divisor is still 1; the first act is never questioned.
    ++e.nbActesCoefLigne;
    if (e.nbActesCoefLigne > 1 && p.diviseur == Decimal::Entier(1) &&
        !x.anomalie(N("Pas de réduction de coefficient") + LfCr() + N("pour la prestation ") + p.presta + N("  ") +
                    TexteCoefficient(p.coefficient)))
      return false;
  }
  // The && keeps the third section from running once the second has ended the walk.
  return SectionActesDeux(x, e, a) && SectionActesTrois(x, e, a);
}

// ---------------------------------------------------------------- after the walk

const sheet::prestation_facturee& ActeA(const ContexteApplication& ctx, const PositionControle& pos) {
  // No range is checked here: the position must be one recorded during the walk. TestsFin
  // therefore calls it only after finding one KFA or KFB act and a non-zero surgical coefficient.
  const sheet::lignesaisie& l = ctx.feuille.saisiefse[static_cast<std::size_t>(pos.ligne)];
  return ctx.feuille.facfse.prest[static_cast<std::size_t>(l.prestfac[static_cast<std::size_t>(pos.rang)])];
}

// Judges the sheet as a whole from the totals gathered in e, so it is reached only when no line or
// act test stopped the walk.
bool TestsFin(ExecutionControle& x, const EtatParcoursControle& e) {
  ContexteApplication& ctx = x.ctx;
  const sheet::facture& f = ctx.feuille.facfse;
  // E1, E2
  if (x.feuille.titreMedecin) {
    if (!x.feuille.tiersPayantAMO &&
        !x.anomalie(N("Titre médecin : tiers-payant nécessaire sur la part Assurance Maladie Obligatoire")))
      return false;
    // Reaching either threshold is enough: K 60 with Z 0 passes, while K 50 with Z 20 raises the
    // message if an amount is due.
    if (x.feuille.tiersPayantAMO && f.mtdu > Montant() && e.totalCoefK < 60 && e.totalCoefZ < 70 &&
        !x.anomalie(N("Titre médecin et actes facturés ne donnant pas droit à la dispense d'avance des frais")))
      return false;
  }
  // E3 to E5
  if (e.nbKFAKFB > 1 && !x.anomalie(N("Trop de prestations KFA ou KFB facturées"))) return false;
  if (e.nbKFAKFB == 1) {
    const QString incorrect = N("Prestations KFA ou KFB facturées avec acte de chirurgie coefficient incorrect");
    if (e.coefMaxKC == 0) {
      if (!x.anomalie(N("Prestations KFA ou KFB facturées sans acte de chirurgie"))) return false;
    } else {
      // The bounds are inclusive: KFA accepts 50 to 120 and KFB accepts 120 upward, so a
      // coefficient of exactly 120 suits both.
      const float k = static_cast<float>(ActeA(ctx, e.positionKCMax).coefficient.versDouble());
      const QString& code = ActeA(ctx, e.positionKFAKFB).presta;
      if (code == QLatin1String("KFA") && (k < 50 || k > 120) && !x.anomalie(incorrect)) return false;
      if (code == QLatin1String("KFB") && k < 120 && !x.anomalie(incorrect)) return false;
    }
  }
  // E6
  if (x.services.actes().ControleCompletSRT(x.feuille, x.reglages) < 0) x.resultat = true;
  // An SRT error above marks the result without ending the check, so the STS step still runs and
  // SectionActes can return true with resultat set.
  x.relire();
  // E7
  const PraticienCourant& ps = ctx.cartes.praticien;
  if (ps.utilisationSTS && (O(f.tpcomp) || x.feuille.dre || x.feuille.dreSansFSE)) {
    QString& motif = ctx.complementaires.motifappelSTS;
    // The first call decides: only when it leaves errors is a second made, this time with the
    // workstation's automatic assistance setting. The motive becomes "E" after that second call,
    // which therefore does not receive it.
    x.services.AppelerSTS(false, motif, 0, false);
    if (x.services.sts().erreursSTS) {
      x.services.AppelerSTS(false, motif, 0, ps.STSassistanceAuto);
      motif = QStringLiteral("E");
      x.resultat = true;
      x.termine = true;
      return false;
    }
  }
  return true;
}

}  // namespace

// Drops the zero before the decimal point and keeps a leading place for the sign: 0.5 gives " .5",
// -0.5 gives "-.5" and 2 gives " 2".
QString TexteCoefficient(const Decimal& coefficient) {
  QString t = coefficient.reduit().texte();
  if (t.startsWith(QLatin1String("0.")))
    t.remove(0, 1);
  else if (t.startsWith(QLatin1String("-0.")))
    t.remove(1, 1);
  return coefficient.estNegatif() ? t : u' ' + t;
}

// Walks the lines and their acts, then calls TestsFin; false means a test ended the check. The
// state e is new for each call, so dates, totals and table reads never pass from one check to the
// next.
bool SectionActes(ExecutionControle& x) {
  ContexteApplication& ctx = x.ctx;
  EtatParcoursControle e;
  // The counter and the agreement answers live in the shared context, so they are cleared before
  // the walk; otherwise a second check would add to the first one's.
  ctx.factures.nbActesTransfert = 0;
  x.services.DebutParcoursActes();
  ctx.feuille.reponsesententes.clear();
  ContexteConstructeurs& c = ctx.factures.constructeurs;
  const QString specialite = ctx.cartes.cps.champSituation(13);
  for (int ligne = 0; ligne <= sheet::DerniereLigne; ++ligne) {
    // The current line and rank are published in the shared context before any test, so code
    // reading them there sees the act being checked.
    c.lignefse = static_cast<qint16>(ligne);
    sheet::lignesaisie& l = ctx.feuille.saisiefse[static_cast<std::size_t>(ligne)];
    // An empty line is passed over, not taken as the end: lines entered after it are still
    // checked.
    if (l.prestasaisie.isEmpty()) continue;
    if (!TestsLigne(x, e, ligne)) return false;
    // These two describe one line, so they restart before its first act; kept across lines, a
    // single coefficient act on each of two lines would look like a second one.
    e.nbActesCoefLigne = 0;
    e.complementNuitFerieLigne = false;
    const QDate date = e.dateLigne.lire(l.datesaisie);
    for (int rang = 0; rang <= sheet::DerniereLigne; ++rang) {
      c.rangprestfse = static_cast<qint16>(rang);
      const int k = l.prestfac[static_cast<std::size_t>(rang)];
      // Slot 0 marks the end of the line's acts, whereas an out-of-range slot is skipped and the
      // ranks after it are still read.
      if (k == 0) break;
      if (k < 0 || k > sheet::DernierEmplacement) continue;
      sheet::prestation_facturee& p = ctx.feuille.facfse.prest[static_cast<std::size_t>(k)];
      if (p.presta.isEmpty()) continue;
      const ActeControle a{ligne, rang, l, p, date, specialite};
      if (!TestsActe(x, e, a)) return false;
    }
  }
  return TestsFin(x, e);
}

}  // namespace velorand::invoice
