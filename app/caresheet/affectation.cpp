/*
 * Turns the acts parsed from one entry line into filled act slots of the invoice.
 * AffecterLignePrestations walks the acts in order, reuses the slot number kept in the line's
 * prestfac or takes the first free slot, and has RemplirPrestation fill it; slots of acts no
 * longer typed are freed afterwards. RemplirPrestation splits the coefficient text, then the CCAM
 * reference decides between remplirCCAM and remplirNGAP. The shared state is facfse.prest,
 * numbered from 1, and prestfac, where 0 means no slot. A slot that already holds the same act is
 * left almost untouched, so that repeated calls keep what was set on it since.
 */
#include "caresheet/affectation.h"

#include "caresheet/saisie_actes.h"

#include "caresheet/referentiel_ccam.h"
#include "common/conversions.h"
#include "caresheet/donnees_feuille.h"
#include "caresheet/jours_feries.h"
#include "caresheet/references_actes.h"
#include "common/contexte.h"
#include "common/erreur.h"
#include "common/profil.h"
#include "data/bases.h"
#include "data/regles_actes.h"

#include <QRegularExpression>

namespace velorand::caresheet {

namespace {

void verifierLigne(int ligne) {
  // Must precede the casts to std::size_t, which would turn a negative line into a huge index.
  // DerniereLigne itself is a valid index.
  if (ligne < 0 || ligne > DerniereLigne)
    throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("L'indice n'appartient pas à la sélection."));
}

// Compared as single-precision values, as the slots held them.
bool egauxSimple(const Decimal& a, const Decimal& b) {
  // Values that differ only beyond single precision count as equal, so such a difference does not
  // cause the slot to be refilled.
  return static_cast<float>(a.versDouble()) == static_cast<float>(b.versDouble());
}

bool memesNombres(const prestation_facturee& p, const Decimal& q, const Decimal& coef, const Decimal& div) {
  // The unit price is not compared: a new price alone does not make an act count as changed.
  return p.quantite == q && egauxSimple(p.coefficient, coef) && egauxSimple(p.diviseur, div);
}

// Specialities whose acts are typed as detailed codes and billed under an equivalent code.
bool modeTarifSpecialite(const ContexteApplication& ctx) {
  const int s = SpecialiteCourante(ctx).toInt();
  return s == 50 || (s >= 38 && s <= 40);
}

// The numbers and qualifiers every bound act takes from its parse.
void prendreActe(prestation_facturee& p, const ActeAnalyse& a, const Decimal& q, const Decimal& coef,
                 const Decimal& div) {
  // The callers compute the amount from these fields, so this must run before MontantActe.
  p.coefficient = coef;
  p.quantite = q;
  p.diviseur = div;
  p.prixunitaire = Decimal::DepuisDouble(a.prixunitaire);
  p.qualifdep = a.qualifdepense;
  p.complementp = a.complement;
  p.denombrement = 1;
}

void remplirCCAM(ContexteApplication& ctx, prestation_facturee& p, int emplacement, int k, lignesaisie& l,
                 const ActeAnalyse& a, const Decimal& q, const Decimal& coef, const Decimal& div, const QDate& date,
                 const EntreesAffectation& entrees, ReferentielCCAM& ccam) {
  facture& fac = ctx.feuille.facfse;
  const QString code = a.codeequivalent.isEmpty() ? a.codesaisi : a.codeequivalent;
  // Leaving here protects the modifiers, forced marks and amounts of an unchanged act, which
  // everything below would reset.
  if (p.presta == code && memesNombres(p, q, coef, div)) return;
  // p refers to the slot numbered emplacement, so the new code is visible through p from here on.
  ChangerActeEmplacement(fac, emplacement, code);
  p.activiteCCAM = QStringLiteral("1");
  QString regroupement = p.regroupementCCAM;
  ccam.CodeRegroupement(fac.datfse, code, p.activiteCCAM, regroupement);
  p.regroupementCCAM = Fixe(regroupement, 4);
  if (EstActeDentaire(*ctx.bases, p.regroupementCCAM.trimmed())) ctx.feuille.presenceactedentaire = true;

  // Clears what the slot's former act left behind; the later steps rely on this blank state.
  p.forcageCCAM.vider();
  p.prestaCCAM = true;
  p.associationCCAM = Blancs(1);
  p.extensionCCAM = Blancs(1);
  p.ep = Blancs(1);
  p.datep = Blancs(10);
  p.rmo.clear();
  p.DonneesCCAM = Blancs(4);
  for (int i = 1; i <= 4; ++i) {
    p.modCCAM.modAMO[static_cast<std::size_t>(i)] = Blancs(1);
    p.modCCAM.modAMC[static_cast<std::size_t>(i)] = Blancs(1);
  }
  p.remboursementexceptionnelCCAM = Blancs(1);
  p.supplementchargeCCAM = Blancs(1);
  p.phasetraitementCCAM = QStringLiteral("0");
  p.codjustif = 0;
  p.codjustifCCAM = QStringLiteral("0");

  prendreActe(p, a, q, coef, div);
  p.rembcomp = Montant();
  // Has to come after prendreActe, which writes the parsed qualifier into the same field.
  if (entrees.ame) p.qualifdep = QStringLiteral("N");
  p.donneeforcee.fill(false);
  p.forcagePAV = false;

  // A typed price is served only once, so it is asked for after the unchanged-act test, when it
  // will really be used. The callback may be unset, and calling an empty std::function would
  // throw.
  const double saisi = entrees.valeurActeSaisi ? entrees.valeurActeSaisi(p.presta) : 0.0;
  if (saisi > 0) {
    // The typed price is the whole amount: quantity, coefficient and divisor are not applied to
    // it. The mark records that it was forced.
    p.montantpaye = ArrondiMontant(saisi);
    p.donneeforcee[1] = true;
  } else {
    p.montantpaye = MontantActe(p.coefficient, p.quantite, p.diviseur, p.prixunitaire);
  }
  p.montantpersonnelpresta = Montant();
  // Only the first act of the line sets its ald, while each filled act sets lieuexec again.
  if (k == 0) l.ald = fac.aldfse;
  l.lieuexec = fac.lieuexecfse;

  if (LireEntier(ctx.fichierinilocal, "options", "modificateurz", 0) == 1) {
    const bool applicable = ccam.ModificateursActe(QDate::currentDate(), code, p.activiteCCAM, QStringLiteral("Z"));
    const bool libelle = ccam.LibelleCodeTB113(QStringLiteral("Z"));
    // Both conditions are needed: the act must accept the modifier and the reference must have a
    // label for it. It goes into position 1, blanked above.
    if (applicable && libelle) {
      p.modCCAM.modAMO[1] = QStringLiteral("Z");
      ccam.TypesModificateurs(l.datesaisie, p.modCCAM, 4);
    }
  }
  p.remboursementexceptionnelCCAM =
      ccam.SupplementCabinetApplicable(code, p.activiteCCAM, p.phasetraitementCCAM, fac.datfse) ? QStringLiteral("O")
                                                                                               : Blancs(1);
  const Montant supplement = ccam.SupplementCabinetSRT(code, p.activiteCCAM, p.phasetraitementCCAM, fac.datfse);
  // Reads l.lieuexec, so the copy from the invoice above must already be done. A supplement with a
  // place other than 0 stays blank.
  p.supplementchargeCCAM = supplement > Montant() && l.lieuexec == 0 ? QStringLiteral("C") : Blancs(1);

  // Tests the typed code, not the equivalent one that was placed in the slot.
  if (!ccam.ActeExisteSRT(date, a.codesaisi)) {
    // An act created outside the reference: its own price, forced.
    p.regroupementCCAM = Fixe(ccam.CodeRegroupementActe(a.codesaisi), 4);
    const Montant prix = ccam.PrixUnitaireActe(a.codesaisi);
    // Replaces the amount set above, including a typed price.
    p.montantpaye = prix;
    p.baseremb = p.montantpaye;
    p.prixunitaire = prix.valeur();
    p.donneeforcee[1] = p.donneeforcee[2] = p.donneeforcee[3] = true;
    // Strictly above: a price of 120 changes nothing, 120.01 sets the justification and its mark.
    if (p.prixunitaire > Decimal::Entier(120)) {
      p.codjustifCCAM = QStringLiteral("C");
      p.donneeforcee[0] = true;
    }
  }
  // Kept after the reset of codjustif to 0, which would otherwise erase it.
  if (ctx.cartes.sanslecteur && entrees.concerneALD) p.codjustif = 4;
}

void remplirNGAP(ContexteApplication& ctx, prestation_facturee& p, int emplacement, int k, lignesaisie& l,
                 const ActeAnalyse& a, const Decimal& q, const Decimal& coef, const Decimal& div,
                 const EntreesAffectation& entrees) {
  facture& fac = ctx.feuille.facfse;
  // Written before the unchanged-act tests, so the flag is corrected even when the rest is left
  // alone.
  p.prestaCCAM = false;
  if (modeTarifSpecialite(ctx)) {
    // Two detailed codes can share one equivalent, so the typed code must match too; otherwise
    // replacing one by the other would go unnoticed.
    if (p.presta == a.codeequivalent && p.actedetail == a.codesaisi && memesNombres(p, q, coef, div)) return;
    ChangerActeEmplacement(fac, emplacement, a.codeequivalent);
    p.actedetail = a.codesaisi;
  } else {
    const QString code = a.codeequivalent.isEmpty() ? a.codesaisi : a.codeequivalent;
    if (p.presta == code && memesNombres(p, q, coef, div)) return;
    ChangerActeEmplacement(fac, emplacement, code);
  }
  LireForcageActe(*ctx.bases, fac, emplacement);
  if (EstActeDentaire(*ctx.bases, p.presta)) ctx.feuille.presenceactedentaire = true;

  p.codjustif = 0;
  p.ep = Blancs(1);
  p.datep = Blancs(10);
  p.rmo.clear();
  prendreActe(p, a, q, coef, div);
  p.montantpaye = MontantActe(p.coefficient, p.quantite, p.diviseur, p.prixunitaire);
  if (k == 0) l.ald = fac.aldfse;
  l.lieuexec = fac.lieuexecfse;
  if (entrees.ame) p.qualifdep = QStringLiteral("N");
  p.rembcomp = Montant();

  // The rest concerns work without a card reader only.
  if (!ctx.cartes.sanslecteur) return;
  if (entrees.concerneALD) p.codjustif = 4;
  // The stored pairs are handed over as a working list and rebuilt from it after the call, so what
  // the call leaves in the list is what the next act sees.
  QList<data::EntenteSignalee> signalees;
  for (const auto& e : ctx.feuille.reponsesententes) signalees.append({e.first, e.second});
  const qint16 entente = data::LireCoefficientEntente(*ctx.bases, signalees, p.presta, SpecialiteCourante(ctx).toInt(),
                                                      static_cast<float>(p.coefficient.versDouble()));
  ctx.feuille.reponsesententes.clear();
  for (const auto& e : signalees) ctx.feuille.reponsesententes.append({e.codeprestation, e.coefficient});
  // Only a negative result goes on to the steps below; zero and above leave the blank values set
  // earlier.
  if (entente >= 0) return;
  // Only the first character of the option is kept: 12 would give "1".
  p.ep = QString::number(LireEntier(ctx.fichierinilocal, "options", "defautcodeep", 0)).left(1);
  if (LireEntier(ctx.fichierinilocal, "options", "dateepcommeprescription", 0) == 1 &&
      LireDateSaisie(entrees.dateprescription).isValid() && p.datep.trimmed().isEmpty())
    p.datep = Fixe(entrees.dateprescription, 10);
}

}  // namespace

Decimal LireNombreTete(const QString& texte) {
  static const QRegularExpression tete(QStringLiteral("^\\s*([+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+))"));
  const auto m = tete.match(texte);
  if (!m.hasMatch()) return Decimal();
  QString n = m.captured(1);
  // These two steps give DepuisTexte a number with digits on both sides of any dot: "12." becomes
  // "12", ".5" becomes "0.5" and "-.5" becomes "-0.5". A comma ends the number, so "1,5" reads as
  // 1.
  if (n.endsWith(u'.')) n.chop(1);
  if (n.startsWith(u'.') || n.startsWith(QLatin1String("-.")) || n.startsWith(QLatin1String("+.")))
    n.insert(n.indexOf(u'.'), u'0');
  return Decimal::DepuisTexte(n);
}

void LireCoefficientDiviseur(const QString& texte, Decimal& coefficient, Decimal& diviseur) {
  // Splits at the first slash; the slash left at the end of the first part is ignored by
  // LireNombreTete. "/2" gives 0 and 2, and "12/2/3" gives 12 and 2.
  const int barre = texte.indexOf(u'/');
  if (barre >= 0) {
    coefficient = LireNombreTete(texte.left(barre + 1));
    diviseur = LireNombreTete(texte.mid(barre + 1));
  } else {
    coefficient = LireNombreTete(texte);
    diviseur = Decimal::Entier(1);
  }
}

Montant MontantActe(const Decimal& coefficient, const Decimal& quantite, const Decimal& diviseur,
                    const Decimal& prixunitaire) {
  const float d = static_cast<float>(diviseur.versDouble());
  // A divisor of 0 read from a text such as "3/x" leaves the act at no amount.
  if (d == 0.0f) return Montant();
  // The factor is rounded before it meets the price, so the order matters: coefficient 1, quantity
  // 1, divisor 3 and price 10 give 0.33, then 3.30 rather than 3.33.
  const float facteur =
      static_cast<float>(coefficient.versDouble()) * static_cast<float>(quantite.versDouble()) / d;
  // Kept to the cent, as every amount is: the totals and shares round each act
  // first, so no amount read differs from the unrounded product.
  return Montant::ArrondiMontant(ArrondiMontant(facteur).valeur() * prixunitaire);
}

QString SpecialiteCourante(const ContexteApplication& ctx) {
  return QString::number(NZEntier(QVariant(ctx.cartes.cps.champSituation(13))));
}

void RemplirPrestation(ContexteApplication& ctx, int emplacement, int k, int ligne, const QList<ActeAnalyse>& actes,
                       const EntreesAffectation& entrees, ReferentielCCAM& ccam) {
  verifierLigne(ligne);
  // Slots start at 1 because 0 in prestfac stands for no slot.
  if (k < 0 || k >= actes.size() || emplacement < 1 || emplacement > DernierEmplacementLibre)
    throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("L'indice n'appartient pas à la sélection."));
  const ActeAnalyse& a = actes[k];
  Decimal coef, div;
  LireCoefficientDiviseur(a.coefficient, coef, div);
  const Decimal q = Decimal::Entier(a.quantite);
  const QDate date = LireDateSaisie(entrees.datefds);
  // Without a sheet date the reference cannot be asked, so the slot stays exactly as it was.
  if (!date.isValid()) return;
  lignesaisie& l = ctx.feuille.saisiefse[static_cast<std::size_t>(ligne)];
  prestation_facturee& p = ctx.feuille.facfse.prest[static_cast<std::size_t>(emplacement)];
  // An act with an equivalent is CCAM only if that equivalent exists at the sheet date. Without
  // one, the typed code may also be a locally created act.
  const bool estCCAM = a.codeequivalent.isEmpty()
                           ? ccam.ActeExisteSRT(date, a.codesaisi) || ccam.ActeExisteLocal(a.codesaisi)
                           : ccam.ActeExisteSRT(date, a.codeequivalent);
  if (estCCAM)
    remplirCCAM(ctx, p, emplacement, k, l, a, q, coef, div, date, entrees, ccam);
  else
    remplirNGAP(ctx, p, emplacement, k, l, a, q, coef, div, entrees);
}

bool AffecterLignePrestations(ContexteApplication& ctx, int ligne, const QList<ActeAnalyse>& actes,
                              const EntreesAffectation& entrees, ReferentielCCAM& ccam) {
  verifierLigne(ligne);
  lignesaisie& l = ctx.feuille.saisiefse[static_cast<std::size_t>(ligne)];
  facture& fac = ctx.feuille.facfse;
  const bool dateValide = LireDateSaisie(entrees.datefds).isValid();
  const int nb = static_cast<int>(actes.size());
  for (int k = 0; k < nb; ++k) {
    // Acts past this index have no entry in prestfac and are ignored.
    if (k > DerniereLigne) break;
    // A reference, so the number assigned below is stored in the line itself.
    qint16& position = l.prestfac[static_cast<std::size_t>(k)];
    if (position == 0) {
      // Without a date nothing would fill the slot and it would stay free for the next position.
      if (!dateValide) break;
      int libre = 0;
      // A slot is free while its presta is empty. Each act is therefore filled before the next
      // search: with slots 1 and 2 taken, two new acts get 3 and 4.
      for (int j = 1; j <= DernierEmplacementLibre && libre == 0; ++j)
        if (fac.prest[static_cast<std::size_t>(j)].presta.isEmpty()) libre = j;
      if (libre == 0) {
        ctx.dialogues.message(QStringLiteral("Velorand"),
                              QStringLiteral("Nombre maximum de prestations atteint pour une feuille de soins ... "
                                             "La saisie est ignorée"));
        return false;
      }
      position = static_cast<qint16>(libre);
    }
    RemplirPrestation(ctx, position, k, ligne, actes, entrees, ccam);
  }
  // Stops at the first 0, which works because positions are filled from 0 without gaps. A line
  // that held slots 3, 4 and 5 and now has one act keeps 3 and frees 4 and 5.
  for (int k = nb; k <= DerniereLigne && l.prestfac[static_cast<std::size_t>(k)] != 0; ++k) {
    // The slot is released first, as its number is lost once the entry is zeroed.
    LibererEmplacement(fac, l.prestfac[static_cast<std::size_t>(k)]);
    l.prestfac[static_cast<std::size_t>(k)] = 0;
  }
  return true;
}

QList<ActeAnalyse> ActesDesJetons(const QList<tSaisieActe>& jetons, int nombre) {
  QList<ActeAnalyse> actes;
  // Bounded by both values, so a nombre larger than the list does not read past its end.
  for (int k = 0; k < nombre && k < jetons.size(); ++k) {
    const tSaisieActe& t = jetons.at(k);
    ActeAnalyse a;
    a.quantite = t.nombreactes;
    a.codesaisi = t.actesaisi;
    // An empty text would be read as 0 and bring the amount to nothing, so an act typed without a
    // coefficient counts as 1.
    a.coefficient = t.coefsaisi.isEmpty() ? QStringLiteral("1") : t.coefsaisi;
    a.codeequivalent = t.acteequiv;
    a.prixunitaire = t.prixacte.versDouble();
    a.complement = QString(t.complementprest);
    a.qualifdepense = QString(t.qualifdepense);
    actes.append(a);
  }
  return actes;
}

}  // namespace velorand::caresheet
