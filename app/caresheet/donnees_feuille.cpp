#include "caresheet/donnees_feuille.h"
#include "caresheet/parcours_actes.h"

#include "common/contexte.h"
#include "common/erreur.h"
#include "data/bases.h"
#include "data/regles_actes.h"
#include "caresheet/monnaie_feuille.h"
#include "common/monnaie.h"
#include "rules/complementaires/contrats.h"
#include "rules/parcours/smg.h"

#include <array>
#include <bitset>

namespace velorand::caresheet {

namespace {

prestation_facturee& emplacementDe(facture& fac, int emplacement) {
  if (emplacement < 0 || emplacement > DernierEmplacement)
    throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("L'indice n'appartient pas à la sélection."));
  return fac.prest[static_cast<std::size_t>(emplacement)];
}

const prestation_facturee& emplacementDe(const facture& fac, int emplacement) {
  return emplacementDe(const_cast<facture&>(fac), emplacement);
}

void razGroupe(SSVbloc& groupe) { groupe.typegroupe = 0; }

// The reset walks every line and slot of the sheet at each new sheet, most of
// them unused: the blank texts are shared from here, and one already in
// place is left as it is.
// Made at start, not behind a guard: the reset asks for them some 6 000
// times a sheet.
const std::array<QString, 11> tousBlancs = [] {
  std::array<QString, 11> b;
  for (int i = 0; i < 11; ++i) b[static_cast<std::size_t>(i)] = Blancs(i);
  return b;
}();

inline const QString& blancs(int n) { return tousBlancs[static_cast<std::size_t>(n)]; }

// A shared blank text and its buffer, held apart so that the reset's
// comparisons read them once, not again for each field of each slot.
struct Blanc {
  const QString& texte;
  const char16_t* donnees;
  qsizetype taille;
};
inline Blanc blanc(int n) {
  const QString& b = blancs(n);
  return {b, b.data_ptr().data(), b.size()};
}

// Shared, not copied: the next reset finds the very same text in place. A
// text holding the blank's very buffer (and size) is it.
inline void poser(QString& texte, const Blanc& b) {
  if (texte.data_ptr().data() != b.donnees || texte.size() != b.taille) texte = b.texte;
}

void vider(ListeCodes& l) {
  if (l.nb != 0 || l.elements.size() != 1 || !l.elements.constFirst().isNull()) l.vider();
}

void vider(ListeGroupes& l) {
  const auto vide = [](const SSVbloc& g) {
    return g.typegroupe == 0 && g.nbchamps == 0 && g.champ.size() == 1 && g.champ.front().isNull();
  };
  if (l.nb != 0 || l.elements.size() != 1 || !vide(l.elements.constFirst())) l.vider();
}

// The blanks a line's and a slot's reset give.
struct BlancsReset {
  Blanc un = blanc(1), deux = blanc(2), quatre = blanc(4), huit = blanc(8), dix = blanc(10);
};

void reinitialiserLigne(lignesaisie& ligne, const BlancsReset& b) {
  ligne.prestasaisie.clear();
  executant& e = ligne.executantligne;
  poser(e.numident, b.huit);
  poser(e.cleident, b.un);
  poser(e.condexer, b.un);
  poser(e.codeconv, b.un);
  poser(e.zonetarif, b.deux);
  poser(e.specia, b.deux);
  e.lieuexercice.clear();
  e.identreseau.clear();
  ligne.preventioncommune = false;
  ligne.cpreventionc.clear();
  ligne.appasaisi = 0;
}

// Field by field, not through lists of pointers: the reset runs over every
// slot at each new sheet, most of them as the last one left them.
void reinitialiserEmplacement(prestation_facturee& p, const BlancsReset& b) {
  p.presta.clear();
  p.complementp.clear();
  p.qualifdep.clear();
  p.naturemajo.clear();
  p.rmo.clear();
  p.detaildent.clear();
  p.coefficient = Decimal();
  p.prixunitaire = Decimal();
  p.prixunitairelu = false;
  p.montantpaye = Montant();
  p.baseremb = Montant();
  p.rembamo = Montant();
  p.rembcomp = Montant();
  p.baserembthAMO = Montant();
  p.baserembhorsforfait = Montant();
  p.montantpersonnelpresta = Montant();
  p.mtm = Montant();
  p.tauxremb = 0;
  p.codjustif = 0;
  p.denombrement = 0;
  p.codeT153 = 0;
  p.diviseur = Decimal::Entier(1);
  p.rembcompforce = false;
  p.prestaCCAM = false;
  poser(p.codjustifCCAM, b.un);
  poser(p.ep, b.un);
  poser(p.extensionCCAM, b.un);
  poser(p.activiteCCAM, b.un);
  poser(p.phasetraitementCCAM, b.un);
  poser(p.associationCCAM, b.un);
  poser(p.remboursementexceptionnelCCAM, b.un);
  poser(p.supplementchargeCCAM, b.un);
  poser(p.topexofacture, b.un);
  poser(p.datep, b.dix);
  poser(p.DonneesCCAM, b.quatre);
  poser(p.regroupementCCAM, b.quatre);
  for (QString& m : p.modCCAM.modAMO) poser(m, b.un);
  for (QString& m : p.modCCAM.modAMC) poser(m, b.un);
  vider(p.forcageCCAM);
  // The AMO and AMC lists keep their elements; a count of 0 empties them for every reader.
  p.forcageAMO.nb = 0;
  p.forcageAMC.nb = 0;
  vider(p.forcageacteNGAP);
  razGroupe(p.FormuleSTSacte);
  razGroupe(p.DescFormuleSTSacte);
  razGroupe(p.LibFormuleSTSacte);
  vider(p.ChoixFormuleSTSacte);
  p.donneeforcee.fill(false);
}

void reinitialiserEntete(facture& f, const QDate& aujourdhui) {
  f.patientmedecinreferent = false;
  f.natop = 1;
  razGroupe(f.FormuleSTSfacture);
  razGroupe(f.DescFormuleSTSfacture);
  razGroupe(f.LibFormuleSTSfacture);
  f.ChoixFormuleSTSfacture.vider();
  f.STSidentModule.clear();
  f.STSversionModule.clear();
  f.datfse = aujourdhui;
  f.ident.fsevalid.clear();
  f.nbprest = 0;
  for (QString* t : {&f.aldfse, &f.matfse, &f.accfse, &f.acctfse, &f.dateaccmat, &f.noacc, &f.cleacct, &f.tpamo,
                     &f.tpcomp, &f.carnetm, &f.atnbjours, &f.atdatefin, &f.datpres, &f.idprescripteur,
                     &f.idprescription, &f.nomprescrip})
    t->clear();
  f.mttotal = Montant();
  f.mtdu = Montant();
  f.mutuelleforcee = false;
  f.abandonpatient = false;
  f.actenouveaune = false;
  f.actionprevention = false;
  f.acteexoneranthorsfact = false;
  f.cc.nonaccordAMO = Blancs(1);
  f.cc.piecejustif = Blancs(1);
  f.cc.aiguillage = Blancs(1);
  f.cc.contrat = Blancs(10);
  f.cc.referencejustif = Blancs(16);
  f.forcageFACAMO.vider();
  f.forcageFACAMC.vider();
  f.topMT = Blancs(1);
  f.IPS = Blancs(1);
  f.majorationok = f.signalementmaj = f.depassementok = f.signalementdep = f.modulationtaux = false;
  f.nomorienteur.clear();
  f.prenomorienteur.clear();
  f.aideacquiscomp = false;
  f.smgfse = QStringLiteral("N");
  f.montantsmg = Montant();
  for (int i = 1; i <= 10; ++i) {
    f.ident.nofse[static_cast<std::size_t>(i)] = 0;
    f.couvfse[static_cast<std::size_t>(i)].ald.clear();
    f.couvfse[static_cast<std::size_t>(i)].situation.clear();
  }
}

}  // namespace

void ReinitialiserDonneesFeuille(ContexteApplication& ctx, const QDate& aujourdhui) {
  ctx.feuille.reponsescontrolefacture = ReponsesControleFacture{};
  ctx.parcours.situationparcoursmemorisee.clear();
  ctx.complementaires.contratcourant.numero.clear();
  ctx.feuille.presenceactedentaire = false;
  ctx.cartes.datesdernierelecture = {cards::DateZero, cards::DateZero};
  ctx.complementaires.motifappelSTS = QStringLiteral("P");
  // The STS groups belong to the sheet they were read for: a new sheet
  // stores none of them.
  ctx.feuille.sts = EtatSTS{};
  ctx.feuille.alertesccamvues = {false, false};
  // Payments and act-list picks belong to the sheet they were made for.
  ctx.feuille.montantdejaregle = Montant();
  ViderPrixPresta(ctx.feuille.saisieactes);

  facture& f = ctx.feuille.facfse;
  reinitialiserEntete(f, aujourdhui);
  // The acts' slots named by the lines, each freed once and the places set
  // to 0. Every unused place of the 202 lines names slot 0: it is freed once,
  // after the walk, and a line naming no other slot (most of them) is passed
  // over whole, by one comparison of its places.
  std::bitset<DernierEmplacement + 1> liberes;
  const BlancsReset b;
  const auto liberer = [&](int k) {
    prestation_facturee& p = emplacementDe(f, k);
    liberes.set(static_cast<std::size_t>(k));
    p.presta.clear();
    p.actedetail.clear();
    p.prestaCCAM = false;
    p.topsmg = false;
    poser(p.activiteCCAM, b.un);
    poser(p.associationCCAM, b.un);
    poser(p.codjustifCCAM, b.un);
    p.codjustif = 0;
    p.mtsmg = Montant();
    vider(p.forcageacteNGAP);
  };
  bool zero = false;
  for (int i = 0; i <= DerniereLigne; ++i) {
    lignesaisie& ligne = ctx.feuille.saisiefse[static_cast<std::size_t>(i)];
    reinitialiserLigne(ligne, b);
    reinitialiserEmplacement(f.prest[static_cast<std::size_t>(i)], b);
    static constexpr decltype(ligne.prestfac) aucun{};
    if (ligne.prestfac == aucun) {
      zero = true;
      continue;
    }
    for (qint16& k : ligne.prestfac) {
      if (k == 0) {
        zero = true;
        continue;
      }
      if (k < 0 || k > DernierEmplacement || !liberes.test(static_cast<std::size_t>(k))) liberer(k);
      k = 0;
    }
  }
  if (zero && !liberes.test(0)) liberer(0);
}

void ChangerActeEmplacement(facture& fac, int emplacement, const QString& code) {
  prestation_facturee& p = emplacementDe(fac, emplacement);
  if (p.presta != code) p.forcageacteNGAP.vider();
  p.presta = code;
}

void LibererEmplacement(facture& fac, int emplacement) { ChangerActeEmplacement(fac, emplacement, QString()); }

void LireForcageActe(data::BasesDonnees& bases, facture& fac, int emplacement) {
  prestation_facturee& p = emplacementDe(fac, emplacement);
  p.forcageacteNGAP.nb = 0;
  p.forcagePAV = false;
  // The whole row, as the act's other readers read it (one kept read serves them all).
  QSqlQuery q = data::LignePrestation(bases, p.presta);
  if (!q.next()) return;
  const QVariant v = q.value(QStringLiteral("forcage"));
  const QString forcage = v.isNull() ? QString() : v.toString();
  if (forcage.isEmpty()) return;
  p.forcageacteNGAP.nb = 1;
  p.forcageacteNGAP.elements = QStringList{QString(), forcage.left(1)};
}

namespace {
// Appends `code` after element nb unless elements 1 to nb hold it already.
void AjouterCodeUnique(ListeCodes& l, const QString& code) {
  if (l.contient(code)) return;
  ++l.nb;
  while (l.elements.size() > l.nb) l.elements.removeLast();
  while (l.elements.size() < l.nb) l.elements.append(QString());
  l.elements.append(code);
}
}  // namespace

void AjouterForcage5(facture& fac, int emplacement) {
  AjouterCodeUnique(emplacementDe(fac, emplacement).forcageacteNGAP, QStringLiteral("5"));
}

void AjouterValeurPrestation(facture& fac, int emplacement, const QString& valeur) {
  AjouterCodeUnique(emplacementDe(fac, emplacement).forcageAMC, valeur);
}

void RetirerForcage5(facture& fac, int emplacement) {
  ListeCodes& l = emplacementDe(fac, emplacement).forcageacteNGAP;
  for (int i = 1; i <= l.nb && i < l.elements.size(); ++i) {
    if (l.elements[i] == QLatin1String("5")) {
      l.elements.removeAt(i);
      --l.nb;
      while (l.elements.size() > l.nb + 1) l.elements.removeLast();
      return;
    }
  }
}

bool ContientForcage5(const facture& fac, int emplacement) {
  return emplacementDe(fac, emplacement).forcageacteNGAP.contient(QStringLiteral("5"));
}

void QualifDepNTousActes(facture& fac) {
  for (prestation_facturee& p : fac.prest)
    if (!p.presta.isEmpty()) p.qualifdep = QStringLiteral("N");
}

AffichageTotaux CalculerTotauxFeuille(ContexteApplication& ctx, const EntreesTotaux& entrees) {
  facture& f = ctx.feuille.facfse;
  const bool smg = f.smgfse == QLatin1String("O");
  if (smg) rules::parcours::CalculerSMG(ctx, ctx.feuille, true);

  Montant mtdu, amo, complementaire, partsAmo, partsAmc;
  f.mttotal = Montant();
  ParcourirActes(ctx.feuille.saisiefse, f, [&](const ActeParcouru& a) {
    const int k = a.emplacement;
    const prestation_facturee& p = emplacementDe(f, k);
    f.mttotal += p.montantpaye;
    // The compulsory insurer's share of the act, paid to the practitioner or not.
    Montant partAmo;
    if (p.tauxremb > 100 && p.rembamo >= p.montantpaye) {
      partAmo = p.montantpaye;
    } else if (p.donneeforcee[4] || ContientForcage5(f, k)) {
      partAmo = p.rembamo;
    } else {
      partAmo = Montant::ArrondiMontant((p.baseremb * Decimal::Entier(p.tauxremb)).diviseParPuissanceDix(2)) - p.mtm;
    }
    partsAmo += partAmo;
    partsAmc += p.rembcomp;
    if (entrees.tpamo) {
      mtdu += p.montantpaye - partAmo;
      amo += partAmo;
    } else {
      mtdu += p.montantpaye;
    }
    if (entrees.tpcomp) {
      mtdu -= p.rembcomp;
      complementaire += p.rembcomp;
    }
    return true;
  });
  ctx.feuille.totalcomplementaire = entrees.utilisationSTS
                                        ? complementaire
                                        : rules::complementaires::LimiteForfaitContrat(
                                              ctx, ctx.complementaires.contratcourant.numero, complementaire);
  if (smg) {
    const rules::EtatParcours& parcours = ctx.parcours;
    if (parcours.codeDAP == QLatin1String("DAP")) {
      amo += parcours.montantDAP;
      partsAmo += parcours.montantDAP;
      mtdu = mtdu > parcours.montantDAP ? mtdu - parcours.montantDAP : Montant();
    }
    if (parcours.codeSGA == QLatin1String("SGA")) {
      amo += parcours.montantSGA;
      partsAmo += parcours.montantSGA;
      mtdu = mtdu > parcours.montantSGA ? mtdu - parcours.montantSGA : Montant();
    }
  }
  f.mtdu = mtdu - ctx.feuille.totalcomplementaire + complementaire;

  AffichageTotaux affichage;
  affichage.totalfeuille = f.mttotal;
  affichage.mtpaye = f.mtdu;
  affichage.tierspay = f.mttotal - f.mtdu;
  affichage.montantregle = VersAutreMonnaie(ctx, affichage.mtpaye - ctx.feuille.montantdejaregle);
  ctx.feuille.totalamo = amo;
  // The sheet's shares: the complementary one as limited by its contract.
  affichage.partamo = partsAmo;
  affichage.partamc = entrees.tpcomp ? ctx.feuille.totalcomplementaire : partsAmc;
  const Montant assures = f.mttotal - affichage.partamo - affichage.partamc;
  affichage.partpatient = assures.centimes() > 0 ? assures : Montant();
  return affichage;
}

}  // namespace velorand::caresheet
