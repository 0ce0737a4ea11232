// The application of an STS answer to the card data and the sheet, and the
// searches over the group lists.
#include "invoice/sts/appel_sts.h"

#include "caresheet/donnees_feuille.h"
#include "common/contexte.h"
#include "common/groupesv.h"
#include "common/journal.h"
#include "common/texte_ansi.h"

#include <algorithm>

namespace velorand::invoice {
namespace {

// The two texts go into one arg call so that a "%1" inside the reason or the group's content is
// not taken for a place to fill.
void Ignorer(ContexteApplication& ctx, const SSVbloc& g, const QString& raison) {
  EcrireJournal(ctx, QStringLiteral("STS : groupe %1 ignoré (%2) : %3")
                         .arg(g.typegroupe)
                         .arg(raison, depuisAnsi(ConstruitBufferSSV(g))));
}

// These lists count from 1 and leave element 0 unused. With nb at 0 the list grows to two elements
// and the group goes into element 1, so nb is both the count and the index of the last group.
void AjouterGroupe(sheet::ListeGroupes& l, const SSVbloc& g) {
  while (l.elements.size() <= l.nb + 1) l.elements.append(SSVbloc());
  ++l.nb;
  l.elements[l.nb] = g;
}

// The slot of the act named by field 1, or 0 after an event-log line.
int EmplacementGroupe(ContexteApplication& ctx, const SSVbloc& g) {
  const QString numero = ChampSTS(g, 1);
  // Checked before the conversion, so that a text which is no number is logged as such and not
  // searched as an act.
  if (!EstNombreSTS(numero)) {
    Ignorer(ctx, g, QStringLiteral("numéro de prestation non numérique"));
    return 0;
  }
  const int k = EmplacementActeSTS(ctx, ValeurSTS(numero));
  if (k == 0) Ignorer(ctx, g, QStringLiteral("aucune prestation n° %1").arg(ValeurSTS(numero)));
  return k;
}

// Entry k (from 1) of one of the beneficiary's lists: each non-empty field copied.
void CopierEntree(ContexteApplication& ctx, const SSVbloc& g, QList<QStringList>* liste, int k) {
  // A null list means that no beneficiary is selected; it is logged in the same way as an entry
  // number beyond the list.
  if (!liste || k < 1 || k > liste->size()) {
    Ignorer(ctx, g, QStringLiteral("entrée %1 absente des données de la carte").arg(k));
    return;
  }
  QStringList& e = (*liste)[k - 1];
  for (int t = 1; t <= g.nbchamps; ++t) {
    const QString v = ChampSTS(g, t);
    // An empty field in the answer means no change, so the card's value stays.
    if (v.isEmpty()) continue;
    // The entry is not lengthened: a field beyond its end is logged, and the copy goes on with the
    // next one.
    if (t > e.size()) {
      Ignorer(ctx, g, QStringLiteral("champ %1 absent des données de la carte").arg(t));
      continue;
    }
    e[t - 1] = v;
  }
}

// The selected beneficiary, numbered from 1, or null when the number is outside the list. The
// pointer leads into the card data itself, so writing through it changes that data.
BeneficiaireVitale* Beneficiaire(ContexteApplication& ctx) {
  CarteVitale& v = ctx.cartes.vitale;
  const int b = ctx.cartes.benec;
  return b >= 1 && b <= v.benef.size() ? &v.benef[b - 1] : nullptr;
}

// Applies one group of the answer itself. The three counters belong to the caller and live through
// the whole pass: the second 108 met goes to the second entry of perdmut. They advance even when
// the copy is refused, so a group that is ignored does not shift those after it.
void Premiere(ContexteApplication& ctx, const SSVbloc& g, int& k107, int& k108, int& k109) {
  sheet::facture& f = ctx.feuille.facfse;
  BeneficiaireVitale* b = Beneficiaire(ctx);
  switch (g.typegroupe) {
    case 107:
      CopierEntree(ctx, g, b ? &b->mutuelles : nullptr, ++k107);
      break;
    case 108:
      CopierEntree(ctx, g, b ? &b->perdmut : nullptr, ++k108);
      break;
    case 109:
      CopierEntree(ctx, g, b ? &b->donneescomp : nullptr, ++k109);
      break;
    case 111: {
      if (!b) {
        Ignorer(ctx, g, QStringLiteral("aucun bénéficiaire"));
        break;
      }
      // rufcomp is a single list of fields, not a list of entries. It is wrapped as entry 1 so
      // that CopierEntree can serve, then copied back, since the wrapper holds its own copy.
      QList<QStringList> l{b->rufcomp};
      CopierEntree(ctx, g, &l, 1);
      b->rufcomp = l[0];
      break;
    }
    case 1321: {
      // Just the first character counts, and it must be a digit from 0 to 4; anything else leaves
      // piecejustif as it is.
      const QString c = ChampSTS(g, 5).left(1);
      if (!c.isEmpty() && c >= QLatin1String("0") && c <= QLatin1String("4") && c != f.cc.piecejustif)
        f.cc.piecejustif = c;
      break;
    }
    case 1330:
      for (int n = 1; n <= g.nbchamps; ++n) {
        if (ChampSTS(g, n).isEmpty()) continue;
        GroupeSV affiche;
        affiche.Buffer(ConstruitBufferSSV(g));
        int boutons = 0;
        QString titre;
        int32_t premier = 0;
        affiche.AfficherPourDebug(ctx, QStringLiteral("STS - Champ %1 à mettre a jour dans la facture").arg(n), boutons,
                                  titre, premier);
      }
      break;
    case 1450:
      if (!ChampSTS(g, 1).isEmpty()) f.STSidentModule = ChampSTS(g, 1);
      if (!ChampSTS(g, 2).isEmpty()) f.STSversionModule = ChampSTS(g, 2);
      break;
    case 1610:
    case 1620:
    case 1630: {
      // The amount is field 15 of a 1610 but field 10 of a 1620 or 1630. It is in cents: "1250"
      // becomes 12.50. An empty field keeps the act's amount, whereas "0" is a value and is
      // written.
      const QString montant = ChampSTS(g, g.typegroupe == 1610 ? 15 : 10);
      if (montant.isEmpty()) break;
      if (const int k = EmplacementGroupe(ctx, g))
        f.prest[static_cast<std::size_t>(k)].rembcomp = Montant::DepuisCentimes(ValeurSTS(montant));
      break;
    }
    case 2010: {
      const QString code = ChampSTS(g, 2);
      // A code of spaces counts as absent; otherwise the code is passed on untrimmed.
      if (code.trimmed().isEmpty()) break;
      if (const int k = EmplacementGroupe(ctx, g)) caresheet::AjouterValeurPrestation(f, k, code);
      break;
    }
    case 3710:
      if (const int k = EmplacementGroupe(ctx, g)) f.prest[static_cast<std::size_t>(k)].FormuleSTSacte = g;
      break;
    case 3720:
      f.FormuleSTSfacture = g;
      break;
    // The 3760 groups also end here; AppliquerSortiesSTS files them in a separate loop.
    default:
      break;
  }
}

// A formula chosen in the window after the call: the formula, its
// description and its label.
void Seconde(ContexteApplication& ctx, const SSVbloc& g) {
  sheet::facture& f = ctx.feuille.facfse;
  if (g.typegroupe == 3710) {
    const qint64 n = ValeurSTS(ChampSTS(g, 1));
    // Field 1 is an act number of the answer, not an index into prest, hence the conversion to a
    // slot.
    const int k = EmplacementActeSTS(ctx, n);
    if (k == 0) {
      Ignorer(ctx, g, QStringLiteral("aucune prestation n° %1").arg(n));
      return;
    }
    sheet::prestation_facturee& p = f.prest[static_cast<std::size_t>(k)];
    p.FormuleSTSacte = g;
    // The description is searched in the output list of the sheet, by act number and formula code.
    // The type test that follows tells whether one was found, because the search returns a default
    // block otherwise.
    p.DescFormuleSTSacte = RechercherFormuleSTS(ctx, n, ChampSTS(g, 2));
    if (p.DescFormuleSTSacte.typegroupe == 3760)
      p.LibFormuleSTSacte = GroupeSTS(3715, {ChampSTS(p.DescFormuleSTSacte, 1), ChampSTS(p.DescFormuleSTSacte, 3)});
  } else if (g.typegroupe == 3720) {
    // Act number 0 stands for the whole invoice in the search. The label group built below is a
    // 3725 with the label alone, where an act's 3715 also carries the act number.
    f.FormuleSTSfacture = g;
    f.DescFormuleSTSfacture = RechercherFormuleSTS(ctx, 0, ChampSTS(g, 1));
    if (f.DescFormuleSTSfacture.typegroupe == 3760)
      f.LibFormuleSTSfacture = GroupeSTS(3725, {ChampSTS(f.DescFormuleSTSfacture, 3)});
  }
}

}  // namespace

int EmplacementActeSTS(const ContexteApplication& ctx, qint64 n) {
  const ContexteConstructeurs& c = ctx.factures.constructeurs;
  if (n < 1 || n > sheet::DernierEmplacementLibre || n > c.nbactesfse) return 0;
  const auto& e = c.corr_prest[static_cast<std::size_t>(n)];
  if (e[0] < 0 || e[0] > sheet::DerniereLigne || e[1] < 0 || e[1] > sheet::DerniereLigne) return 0;
  const int k = ctx.feuille.saisiefse[static_cast<std::size_t>(e[0])].prestfac[static_cast<std::size_t>(e[1])];
  return k >= 1 && k <= sheet::DernierEmplacementLibre ? k : 0;
}

void AppliquerSortiesSTS(ContexteApplication& ctx) {
  // A copy: the first pass may show boxes, during which nothing may change the list under it.
  const QList<SSVbloc> sorties = ctx.feuille.sts.groupessortieSTS;
  // Splits the list in two: groups received from the call, then those added in the window. With
  // debutsortiesappelSTS 4, nbsortiesappelSTS 10 and 12 groups, indexes 4 to 9 go to Premiere and
  // 10 to 11 to Seconde, while the 3760 groups are taken from 4 to 11.
  const int appel = std::min(ctx.feuille.sts.nbsortiesappelSTS, static_cast<int>(sorties.size()));
  // The earlier invoices' groups stay out: their act numbers name other acts
  // than the slots the current invoice's corr_prest leads to.
  const int debut = std::clamp(ctx.feuille.sts.debutsortiesappelSTS, 0, appel);
  int k107 = 0, k108 = 0, k109 = 0;
  for (int p = debut; p < appel; ++p) Premiere(ctx, sorties[p], k107, k108, k109);
  for (int p = appel; p < sorties.size(); ++p) Seconde(ctx, sorties[p]);
  for (int p = debut; p < sorties.size(); ++p)
    if (sorties[p].typegroupe == 3760) RangerChoixFormuleSTS(ctx, sorties[p]);
}

// Files an available formula under its act, or under the invoice when the act number is 0. A code
// already present there is not added again, so applying the same answer twice does not double the
// choices.
void RangerChoixFormuleSTS(ContexteApplication& ctx, const SSVbloc& groupe) {
  const QString code = ChampSTS(groupe, 2);
  const qint64 n = ValeurSTS(ChampSTS(groupe, 1));
  if (ChoixFormuleSTSExiste(ctx, n, code)) return;
  sheet::facture& f = ctx.feuille.facfse;
  if (n == 0) {
    AjouterGroupe(f.ChoixFormuleSTSfacture, groupe);
    return;
  }
  // An unknown act does reach this point, because ChoixFormuleSTSExiste answers false for it, and
  // it is logged here.
  const int k = EmplacementActeSTS(ctx, n);
  if (k == 0) {
    Ignorer(ctx, groupe, QStringLiteral("aucune prestation n° %1").arg(n));
    return;
  }
  AjouterGroupe(f.prest[static_cast<std::size_t>(k)].ChoixFormuleSTSacte, groupe);
}

bool ChoixFormuleSTSExiste(const ContexteApplication& ctx, qint64 noacte, const QString& code) {
  const sheet::facture& f = ctx.feuille.facfse;
  const sheet::ListeGroupes* l = &f.ChoixFormuleSTSfacture;
  if (noacte != 0) {
    const int k = EmplacementActeSTS(ctx, noacte);
    if (k == 0) return false;
    l = &f.prest[static_cast<std::size_t>(k)].ChoixFormuleSTSacte;
  }
  // Starts at 1 because element 0 is unused; both nb and the real size bound the loop.
  for (int i = 1; i <= l->nb && i < l->elements.size(); ++i)
    if (l->elements[i].typegroupe == 3760 && ChampSTS(l->elements[i], 2) == code) return true;
  return false;
}

SSVbloc RechercherFormuleSTS(const ContexteApplication& ctx, qint64 noacte, const QString& code) {
  SSVbloc trouve;
  for (const SSVbloc& g : ctx.feuille.sts.groupessortieSTS) {
    if (g.typegroupe != 3760 || ChampSTS(g, 2) != code) continue;
    const QString acte = ChampSTS(g, 1);
    // There is no early exit, so among several descriptions of the same act and code the last one
    // is returned. For act 0, an empty act field matches as well.
    if (ValeurSTS(acte) == noacte || (noacte == 0 && acte.isEmpty())) trouve = g;
  }
  return trouve;
}

// Returns a position from 1, with 0 for none, and looks at no more than the first `nombre` groups.
// A value of 0 accepts any group of the type. indexchamp counts from 0 while ChampSTS counts from
// 1, so indexchamp 0 reads field 1.
int RechercherGroupeSTS(const QList<SSVbloc>& liste, int nombre, int typegroupe, qint64 valeur, int indexchamp) {
  for (int p = 1; p <= nombre && p <= liste.size(); ++p) {
    const SSVbloc& g = liste[p - 1];
    if (g.typegroupe != typegroupe) continue;
    if (valeur == 0 || ValeurSTS(ChampSTS(g, indexchamp + 1)) == valeur) return p;
  }
  return 0;
}

// Same conventions as RechercherGroupeSTS, but limited to 3760 groups, and the code must match
// even when the value is 0.
int RechercherChoixSTS(const QList<SSVbloc>& liste, int nombre, qint64 valeur, int indexvaleur, const QString& code,
                       int indexcode) {
  for (int p = 1; p <= nombre && p <= liste.size(); ++p) {
    const SSVbloc& g = liste[p - 1];
    if (g.typegroupe != 3760 || ChampSTS(g, indexcode + 1) != code) continue;
    if (valeur == 0 || ValeurSTS(ChampSTS(g, indexvaleur + 1)) == valeur) return p;
  }
  return 0;
}

// For a group of 3 fields the result holds "3", "ON", "ON", "ON": the count, then one mark per
// field. Building the buffer and cutting it again gives the group the form DecoupeBufferSSV
// produces.
SSVbloc CreerGroupe3790(const SSVbloc& groupe) {
  QStringList champs{QString::number(groupe.nbchamps)};
  for (int i = 0; i < groupe.nbchamps; ++i) champs << QStringLiteral("ON");
  return DecoupeBufferSSV(ConstruitBufferSSV(GroupeSTS(3790, champs)));
}

void ViderForcagesAMCSTS(ContexteApplication& ctx) {
  // Once the amounts are marked as modified, no act's forcing is emptied.
  if (ctx.feuille.sts.montantsSTSmodifies) return;
  // Every act bound by an entry line: the acts of all the sheet's invoices.
  sheet::EtatFeuille& feuille = ctx.feuille;
  for (const sheet::lignesaisie& l : feuille.saisiefse) {
    if (l.prestasaisie.isEmpty()) continue;
    for (const qint16 k : l.prestfac) {
      // The first 0 ends the slots of an entry line, whereas an out-of-range slot is merely passed
      // over.
      if (k == 0) break;
      if (k < 1 || k > sheet::DernierEmplacementLibre) continue;
      sheet::prestation_facturee& p = feuille.facfse.prest[static_cast<std::size_t>(k)];
      // An act whose complementary amount is marked as forced keeps its forcing.
      if (!p.rembcompforce) p.forcageAMC.vider();
    }
  }
}

}  // namespace velorand::invoice
