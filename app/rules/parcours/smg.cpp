/*
 * Shares an agreed amount between two lines, DAP for the acts not marked "N" and SGA for those
 * that are. CalculerSMG clears the earlier result through RazSMG, totals the dated acts, sets the
 * lines in ctx.parcours and, on request, marks the acts. The two Imputer functions lower a
 * remainder passed by reference, so the order of the acts decides which of them receive it.
 */
#include "rules/parcours/smg.h"

#include "common/contexte.h"
#include "common/conversions.h"
#include "data/bases.h"

#include <QHash>
#include <QSqlQuery>

namespace velorand::rules::parcours {
namespace {

bool EstN(const sheet::prestation_facturee& p) { return p.qualifdep.trimmed() == QLatin1String("N"); }

// Every act of the lines in use, with its line's date (invalid: the line is no date).
template <typename F>
void ParcourirActesSMG(sheet::EtatFeuille& feuille, F&& f) {
  sheet::ParcourirLignes(feuille.saisiefse, [&](int i) {
    const sheet::lignesaisie& l = feuille.saisiefse[static_cast<std::size_t>(i)];
    const QDate date = LireDateSaisie(l.datesaisie);
    for (qint16 k : l.prestfac) {
      // The first slot number outside 1 to DernierEmplacement ends the line's acts; later slots
      // are not looked at.
      if (k <= 0 || k > sheet::DernierEmplacement) break;
      sheet::prestation_facturee& p = feuille.facfse.prest[static_cast<std::size_t>(k)];
      // A slot without code is passed over, as the billing passes it.
      if (p.presta.isEmpty()) continue;
      f(date, p);
    }
    return true;
  });
}

void Vider(LigneForfaitSMG& l) { l = LigneForfaitSMG{}; }

void Poser(LigneForfaitSMG& l, const char* code, Montant montant) {
  l.presta = QString::fromLatin1(code);
  l.tauxremb = 100;
  l.prixunitaire = montant.valeur();
  l.montantpaye = l.baseremb = l.baserembthAMO = montant;
}

}  // namespace

// A code without a row in prestadiv counts as not subject to agreement.
bool ActeSoumisAccordSMG(data::BasesDonnees& bases, const QString& code) {
  QSqlQuery q = bases.executer(QStringLiteral("select SDSMG from prestadiv where codeprestation = ?"), {code});
  return q.next() && NZBooleen(q.value(0)) != 0;
}

// Takes reste off the part paid above the base. Paid 30, base 25, reste 8: returns 25 and leaves
// 3. The same act again returns 27 and leaves 0.
Montant ImputerDAP(Montant paye, Montant base, Montant& reste) {
  if (paye - base < reste) {
    reste -= paye - base;
    return base;
  }
  const Montant r = paye - reste;
  reste = Montant();
  return r;
}

// With an excess of 40, an act of 25 returns 25 and leaves 15; the next act of 25 returns 15 and
// leaves 0.
Montant ImputerExcedentSGA(Montant paye, Montant& excedent) {
  if (paye < excedent) {
    excedent -= paye;
    return paye;
  }
  const Montant r = excedent;
  excedent = Montant();
  return r;
}

void RazSMG(ContexteApplication& ctx, sheet::EtatFeuille& feuille) {
  EtatParcours& e = ctx.parcours;
  e.datesmgDAP = e.datesmgSGA = QDate();
  e.smgactesDAP = e.smgactesSGA = e.smgaccordDAP = e.smgaccordSGA = false;
  // Starts true and is cleared by the first dated act other than SGS. A sheet without dated acts
  // thus gets no line.
  e.smgtoutSGS = true;
  Vider(e.ligneDAP);
  Vider(e.ligneSGA);
  ParcourirActesSMG(feuille, [](const QDate&, sheet::prestation_facturee& p) {
    p.mtsmg = Montant();
    p.topsmg = false;
  });
}

int CalculerSMG(ContexteApplication& ctx, sheet::EtatFeuille& feuille, bool appliquer) {
  // The agreement marks are read before anything changes: a table that
  // cannot be read leaves the sheet's amounts as they were.
  QHash<QString, bool> accords;
  ParcourirActesSMG(feuille, [&](const QDate& date, sheet::prestation_facturee& p) {
    if (date.isValid() && !accords.contains(p.presta))
      accords.insert(p.presta, ctx.bases && ActeSoumisAccordSMG(*ctx.bases, p.presta));
  });

  EtatParcours& e = ctx.parcours;
  e.priseenchargeAMO = Montant();
  RazSMG(ctx, feuille);
  // a is the total paid, t the bases and d the excess over base of the acts not marked "N", n the
  // paid amounts of the "N" acts; so a = t + d + n.
  Montant a, t, d, n;
  ParcourirActesSMG(feuille, [&](const QDate& date, sheet::prestation_facturee& p) {
    if (!date.isValid()) return;
    if (p.presta != QLatin1String("SGS")) e.smgtoutSGS = false;
    const bool accord = accords.value(p.presta);
    if (!EstN(p)) {
      e.smgactesDAP = true;
      e.smgaccordDAP = e.smgaccordDAP || accord;
      if (!e.datesmgDAP.isValid() || date > e.datesmgDAP) e.datesmgDAP = date;
      t += p.baseremb;
      d += p.montantpaye - p.baseremb;
    } else {
      e.smgactesSGA = true;
      e.smgaccordSGA = e.smgaccordSGA || accord;
      if (!e.datesmgSGA.isValid() || date > e.datesmgSGA) e.datesmgSGA = date;
      n += p.montantpaye;
    }
    a += p.montantpaye;
  });

  const Montant c = feuille.facfse.montantsmg;
  const Montant x = a >= c ? c : a;
  e.priseenchargeAMO = t;
  Montant reste, excedent;
  // Take c 70, t 50, d 10, n 20: a is 80, x is capped at 70, and 70 - 50 is above zero, so lines
  // are made.
  const bool applique = (x - t > Montant() || e.smgaccordSGA || e.smgaccordDAP) && !e.smgtoutSGS;
  if (applique) {
    if (e.smgactesDAP && (t < c || e.smgaccordDAP)) {
      // With those figures 80 reaches c, so m is 70 - 50 = 20. Were c 100, m would be n + d = 30.
      const Montant m = t > c ? Montant() : (n + d + t >= c ? c - t : n + d);
      Poser(e.ligneDAP, "DAP", m);
      reste = m;
    }
    if (e.smgactesSGA && (t < c || e.smgaccordSGA)) {
      if (e.smgactesDAP) {
        Poser(e.ligneSGA, "SGA", Montant());
        // The DAP line already carries the amount, so SGA stands at 0 and only the excess is kept:
        // 80 - 70 = 10.
        excedent = n + t + d >= c ? n + t + d - c : Montant();
      } else {
        // The line covers the "N" acts' cost at most: the agreed amount is a
        // ceiling, not a sum to bill.
        Montant m = c < Montant() ? Montant() : c;
        // With n 80, c 50 gives a line of 50 and an excess of 30; c 100 gives 80 and 0.
        if (m > n) m = n;
        Poser(e.ligneSGA, "SGA", m);
        excedent = n - m;
      }
    }
  }
  e.codeDAP = e.ligneDAP.presta;
  e.montantDAP = e.ligneDAP.baseremb;
  e.codeSGA = e.ligneSGA.presta;
  e.montantSGA = e.ligneSGA.montantpaye;

  if (appliquer && c > Montant()) {
    const bool sga = !e.ligneSGA.presta.isEmpty();
    ParcourirActesSMG(feuille, [&](const QDate& date, sheet::prestation_facturee& p) {
      if (!date.isValid()) return;
      if (!EstN(p)) {
        // Once reste is spent, later acts keep the zero amount and false mark set by RazSMG.
        if (reste > Montant()) {
          p.mtsmg = ImputerDAP(p.montantpaye, p.baseremb, reste);
          p.topsmg = true;
        }
      } else if (excedent > Montant()) {
        p.mtsmg = ImputerExcedentSGA(p.montantpaye, excedent);
        p.topsmg = true;
      } else if (sga) {
        // The excess is spent: the SGA line bills what is left of this act.
        p.mtsmg = Montant();
        p.topsmg = true;
      }
    });
  }
  return 1;
}

}  // namespace velorand::rules::parcours
