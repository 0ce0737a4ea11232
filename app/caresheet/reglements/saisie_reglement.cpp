/*
 * Checks the payment frame and records its payment in the application context. SaisirReglement
 * runs ControlerReglement first; only an accepted frame becomes a line through LigneDuCadre, is
 * appended to the payments and is added to the amount already paid. Those two pieces of state move
 * together, so MarquerReglements and RevenirAuxReglements save and restore them as a pair.
 */
#include "caresheet/reglements/saisie_reglement.h"

#include "common/conversions.h"
#include "caresheet/etat_reglement.h"
#include "common/contexte.h"
#include "caresheet/monnaie_feuille.h"
#include "common/monnaie.h"

namespace velorand::caresheet {

namespace {
const QString Titre = QStringLiteral("Velorand");
}

ControleReglement ControlerReglement(const CadreReglement& cadre, qsizetype nblignes, QChar separateur) {
  ControleReglement c;
  const auto lu = LireMontantRegle(cadre.montantregle, separateur);
  if (!lu) {
    c.refus = QStringLiteral("Montant réglé non numérique !");
    return c;
  }
  // Money is kept in whole cents everywhere: a typed "10,005" is recorded and counted as 10.01.
  c.montant = Montant::ArrondiMontant(*lu);
  // Tested ahead of the mode, payer and count checks, so a sheet that already has its full number
  // of payments, or a frame with nothing selected, can still go on with "0,00".
  if (lu->estNul()) {
    c.issue = IssueReglement::MontantNul;
    return c;
  }
  // Only the first failing check gives its message. The issue starts as Refuse, so the last branch
  // alone accepts. The count is of payments already recorded: with 8 a ninth passes, with 9 it is
  // refused.
  if (cadre.indexmode < 0) c.refus = QStringLiteral("Choisissez un mode de règlement");
  else if (cadre.indexpayeur < 0) c.refus = QStringLiteral("Choisissez le payeur ou tiers payant");
  else if (nblignes >= NombreReglementsMaximum) c.refus = QStringLiteral("Plus de règlement partiel possible");
  else c.issue = IssueReglement::Accepte;
  return c;
}

LigneReglement LigneDuCadre(const CadreReglement& cadre, const Montant& montant, const QString& devise) {
  LigneReglement l;
  l.devise = devise;
  l.hp = cadre.hp;
  // A filled payepar wins and is taken as it is. Otherwise the trimmed names are joined and cut:
  // 40 letters, a space and 20 letters make 61 characters, of which 50 stay.
  l.nompayeur = !cadre.payepar.isEmpty() ? cadre.payepar
                                         : (cadre.nom.trimmed() + QLatin1Char(' ') + cadre.prenom.trimmed()).left(50);
  l.codepayeur = cadre.codepayeur;
  l.indexmode = cadre.indexmode;
  l.codemode = cadre.codemode;
  if (cadre.indexbanque >= 0) {
    l.banquepayeur = cadre.textebanque;
    // The code replaces the displayed text only when the box is ticked and the list reaches that
    // position; a shorter list leaves the text in place.
    if (cadre.lb2035 && cadre.indexbanque < cadre.codesbanqueslb2035.size())
      l.banquepayeur = cadre.codesbanqueslb2035.at(cadre.indexbanque);
  } else {
    l.banquepayeur = cadre.textebanque;
  }
  // Empty unless shown and a date: a line never keeps an earlier payment's date.
  if (cadre.datencvisible && LireDateSaisie(cadre.datenc).isValid()) l.dateencaissement = cadre.datenc;
  l.montant = montant;
  return l;
}

ResultatSaisieReglement SaisirReglement(ContexteApplication& ctx, const CadreReglement& cadre, QChar separateur) {
  ResultatSaisieReglement r;
  EtatReglements& e = ctx.reglements;
  const ControleReglement c = ControlerReglement(cadre, e.lignesreglement.size(), separateur);
  if (c.issue == IssueReglement::Refuse) {
    ctx.dialogues.message(Titre, c.refus);
    r.resultat = -1;
    return r;
  }
  // The result keeps its defaults here, resultat 0 and enregistre false, which is how a caller
  // tells a zero amount from a recorded one.
  if (c.issue == IssueReglement::MontantNul) return r;
  const QString devise = MonnaieRecettes(ctx) != 0 ? QStringLiteral("E") : QStringLiteral("F");
  const LigneReglement ligne = LigneDuCadre(cadre, c.montant, devise);
  e.lignesreglement.append(ligne);
  // The line keeps the amount in the payment currency while this total is in the tariffs'
  // currency: a line of 65.60 F adds 10.00 €.
  ctx.feuille.montantdejaregle += VersMonnaieCourante(ctx, c.montant);
  const auto apayer = LireMontantRegle(cadre.mtpaye, separateur);
  const Montant du = apayer ? Montant::ArrondiMontant(*apayer) : Montant();
  // The subtraction is done in the tariffs' currency and only the difference is converted: 30.00 €
  // less 10.00 € leaves 20.00 €, shown as 131,19 in francs.
  r.montantrestant = TexteMontant(VersAutreMonnaie(ctx, du - ctx.feuille.montantdejaregle), separateur);
  if (ligne.codepayeur == payeurs::PatientSuivant) {
    r.patientsuivant = ligne.montant;
    e.devisepatientsuivant = ligne.devise;
  }
  r.enregistre = true;
  return r;
}

MarqueReglements MarquerReglements(const ContexteApplication& ctx) {
  return MarqueReglements{ctx.reglements, ctx.feuille.montantdejaregle};
}

void RevenirAuxReglements(ContexteApplication& ctx, const MarqueReglements& marque) {
  ctx.reglements = marque.reglements;
  ctx.feuille.montantdejaregle = marque.montantdejaregle;
}

// Clears the lines alone: the amount already paid and devisepatientsuivant keep their values.
void ViderReglements(ContexteApplication& ctx) {
  ctx.reglements.lignesreglement.clear();
}

bool CadreReglementActif(const QString& montantregle) { return montantregle != QLatin1String("0,00"); }

QString TexteMontant(const Montant& montant, QChar separateur) {
  QString t = montant.texte();
  t.replace(QLatin1Char('.'), separateur);
  return t;
}

}  // namespace velorand::caresheet
