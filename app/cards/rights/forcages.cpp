/*
 * Alters the coverage periods of a beneficiary directly in the card data held by the context, and
 * keeps the invoice's two lists of forcing codes. The two sides are independent: changing a period
 * records no code, so a caller wanting both makes both calls. How periods are reached depends on
 * dispositionvitale: layout 2 has a list of structures, layout 1 a flat run of texts that only the
 * ALD forcing handles.
 */
#include "cards/rights/forcages.h"

#include "cards/lecture_cartes.h"
#include "cards/rights/communs_droits.h"
#include "common/contexte.h"
#include "common/erreur.h"

namespace velorand::cards::rights {

namespace {

const QString kIntrouvable = QStringLiteral("On n'a jamais trouvé la situation correspondante");

// The list counts from 1: the first code makes nb 1, resize leaves an empty element 0, and the
// code lands at index 1, so the last code is at index nb. A code already there is not added twice.
void ajouter(sheet::ListeCodes& l, const QString& code) {
  if (l.contient(code)) return;
  ++l.nb;
  l.elements.resize(l.nb);
  l.elements.append(code);
}

bool maternite(const QString& situation) { return situation.endsWith(QLatin1String("03")); }

// Both end dates count as covered.
bool couvre(const QString& debut, const QString& fin, const QDate& d) {
  return DatePeriodeCarte(debut, kDebutOuvert) <= d && d <= DatePeriodeCarte(fin, kFinOuverte);
}

bool disposition2(const ContexteApplication& ctx) { return ctx.cartes.positions.dispositionvitale == 2; }

}  // namespace

void AjouteForcageAMO(sheet::facture& f, const QString& code) { ajouter(f.forcageFACAMO, code); }
void AjouteForcageAMC(sheet::facture& f, const QString& code) { ajouter(f.forcageFACAMC, code); }
bool ForcageAMOPresent(const sheet::facture& f, const QString& code) { return f.forcageFACAMO.contient(code); }
void RazForcagesAMO(sheet::facture& f) { f.forcageFACAMO.vider(); }
void RazForcagesAMC(sheet::facture& f) { f.forcageFACAMC.vider(); }

// Gives the period before last the end of the last one: ends "20240310" and "20241231" both become
// "20241231". Situation codes are not tested here; MaterniteAvantDernierePeriode does that. False
// means nothing changed.
bool ForcerDroitsMaternite(ContexteApplication& ctx, int b) {
  if (!disposition2(ctx)) return false;
  QList<PeriodeCouvertureCarte>& percc = ctx.cartes.vitale.beneficiaire(b).percc;
  const auto n = percc.size();
  if (n < 2 || percc[n - 2].fin == percc[n - 1].fin) return false;
  percc[n - 2].fin = percc[n - 1].fin;
  return true;
}

bool ForcerFinMaternite(ContexteApplication& ctx, int b, const QString& nouvellefin, const QDate& dateref) {
  if (!disposition2(ctx)) return false;
  // Read before the scan, so a bad date raises the error with every period still untouched.
  const QDate fin = LireDateSaisie(nouvellefin);
  if (!fin.isValid())
    throw Erreur(numeros::TypeIncompatible,
                 QStringLiteral("La date de fin de maternité « %1 » n'est pas une date.").arg(nouvellefin));
  for (PeriodeCouvertureCarte& p : ctx.cartes.vitale.beneficiaire(b).percc) {
    if (maternite(p.codesitu) && couvre(p.debut, p.fin, dateref)) {
      // The end is stored as twelve digits, 30 June 2024 becoming "202406300000". Only the first
      // maternity period covering dateref is changed.
      p.fin = fin.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0000");
      return true;
    }
  }
  ctx.dialogues.message(kTitre, kIntrouvable);
  return false;
}

bool ForcerDroitsALD(SourceDroits& s, int b, const QDate& date) {
  ContexteApplication& ctx = s.ctx;
  const int disposition = ctx.cartes.positions.dispositionvitale;
  if (disposition == 1) {
    // The date of the rights, as the layout-1 scan reads them; a category
    // without a date rule leaves it at the zero date.
    QDate d(1899, 12, 30);
    const int r = ChoisirDateDroits(date, s.feuille.facfse.datpres, s.feuille.facfse.datfse,
                                    ctx.cartes.praticien.categoriepraticien,
                                    SpecialiteSituationCourante(ctx.cartes.cps), !s.formulaire.actserie(), date, d,
                                    ctx.cartes.vitale.assure.regime, s.feuille.presenceactedentaire);
    // Any answer but 1 makes today the date tested, replacing whatever d received.
    if (r != 1) d = QDate::currentDate();
    QStringList& f = ctx.cartes.vitale.beneficiaire(b).champs;
    const int P = ctx.cartes.positions.posperiodes41;
    // Returns a reference, so the assignment in the loop below writes into the card data itself.
    auto champ = [&](int i) -> QString& {
      if (i < 0 || i >= f.size())
        throw Erreur(numeros::IndiceHorsLimites,
                     QStringLiteral("Les périodes de droits du bénéficiaire %1 de la carte VITALE sont incomplètes.")
                         .arg(b));
      return f[i];
    };
    // Two counted runs of pairs come before the periods wanted, which take four texts each. With P
    // = 10, x = 1 and y = 2, y is read at 13, the count z at 18, and the periods start at 19 and
    // 23.
    const int x = valeur(champ(P));
    const int y = valeur(champ(P + 2 * x + 1));
    const int L = P + 2 * x + 2 * y + 2;
    const int z = valeur(champ(L));
    bool force = false;
    for (int k = 0; k < z; ++k) {
      const int B = L + 1 + 4 * k;
      if (couvre(champ(B), champ(B + 1), d)) {
        // Every covering period is marked here, whereas layout 2 stops at the first.
        champ(B + 2) = QStringLiteral("1");
        force = true;
      }
    }
    return force;
  }
  if (disposition != 2) return false;
  QList<PeriodeCouvertureCarte>& percc = ctx.cartes.vitale.beneficiaire(b).percc;
  // Without any period there is nothing to mark, so one with empty dates is created.
  if (percc.isEmpty()) {
    percc.append({QString(), QString(), QStringLiteral("1"), QStringLiteral("0100")});
    return true;
  }
  for (PeriodeCouvertureCarte& p : percc) {
    if (couvre(p.debut, p.fin, date)) {
      p.codeald = QStringLiteral("1");
      return true;
    }
  }
  ctx.dialogues.message(kTitre, kIntrouvable);
  return false;
}

bool MaterniteAvantDernierePeriode(const ContexteApplication& ctx, int b) {
  if (!disposition2(ctx)) return false;
  const QList<PeriodeCouvertureCarte>& percc = ctx.cartes.vitale.beneficiaire(b).percc;
  const auto n = percc.size();
  // The last period must not be a maternity itself.
  return n >= 2 && maternite(percc[n - 2].codesitu) && !maternite(percc[n - 1].codesitu);
}

}  // namespace velorand::cards::rights
