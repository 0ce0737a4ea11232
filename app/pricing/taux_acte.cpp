/*
 * Computes the rate and justification of an NGAP act in stages, several of which can end the
 * computation. TauxAMOActeNGAP checks the inputs, fixes the rights date, then obtains the accident
 * pair, the base pair and the exoneration pairs, and arbitrates between them. The stages share
 * ctx: regimetaux is set on entry, a regime 4 rule may turn it into 1, and the exoneration stage
 * reads it, so the base stage must run first. A negative status from a stage goes straight back to
 * the caller.
 */
#include "pricing/taux_acte.h"

#include "common/conversions.h"
#include "data/bases.h"
#include "data/regles_actes.h"
#include "pricing/lignes_datees.h"
#include "pricing/taux_regles.h"
#include "pricing/taux_tables.h"

namespace velorand::pricing {

namespace {



// A whole number read from a text; none when it is not one.
bool entier(const QString& texte, int& n) {
  // One to four digits, the usual speciality, read as they stand.
  if (!texte.isEmpty() && texte.size() <= 4) {
    // At most four digits reach the loop, so the sum cannot overflow: 0050 gives 0, 0, 5, then 50.
    // Any other character, even a sign or a space, sends the text to the general conversion below.
    int v = 0;
    bool chiffres = true;
    for (const QChar c : texte) {
      if (c.unicode() < u'0' || c.unicode() > u'9') {
        chiffres = false;
        break;
      }
      v = v * 10 + (c.unicode() - u'0');
    }
    if (chiffres) {
      n = v;
      return true;
    }
  }
  if (!EstNumerique(QVariant(texte))) return false;
  const double d = NZDouble(QVariant(texte));
  if (d < -32768 || d > 32767) return false;
  n = static_cast<int>(d);
  // A fraction fails this comparison, but n is already written: 12.5 leaves 12 and returns false.
  // Read n only after a true result.
  return static_cast<double>(n) == d;
}

}  // namespace

// Members not copied here keep their defaults until the caller fills them; the base stage reads
// several of them, such as modedegrade, modetla and patient.
SituationFeuille SituationDepuisFeuille(const sheet::facture& facfse) {
  SituationFeuille f;
  f.fsevalid = facfse.ident.fsevalid;
  f.fsesansvitale = facfse.fsesansvitale;
  f.acctfse = facfse.acctfse;
  f.matfse = facfse.matfse;
  f.smgfse = facfse.smgfse;
  return f;
}

// Only the rate is reset at the start, so the justification is written just when a case applies.
// Test the rate for 100 before reading it.
int TauxAccidentMaterniteSMG(const ContexteTaux& ctx, PaireTaux& accident) {
  accident.taux = 0;
  if (ctx.feuille.accidentOuMaternite()) accident = {100, 0};
  if (ctx.feuille.smgfse == QLatin1String("O")) accident = {100, 0};
  return accident.taux == 100 ? 1 : 0;
}

// Picks the rule by category, then by regime, and exchanges values with it through one
// DemandeTaux. A base rate of -1 is a marker some rules set, not a rate; TauxAMOActeNGAP and
// TauxAMOActeCCAM turn it into 0.
int TauxBaseCategorie(ContexteTaux& ctx, int& regime, const QString& categorie, QString& couverture, const QString& ald,
                      const QString& accident, const QDate& dateDroits, const QString& acte, int specialite,
                      PaireTaux& base, int& tauxComplementaire, int statutPrecedent) {
  const SituationFeuille& f = ctx.feuille;
  base = {};
  // Regime 7 outside an ALD: 100 % as a special regime; this ends the stage.
  if (regime == 7 && ald != QLatin1String("O")) {
    base = {100, 6};
    return 1;
  }
  const bool degradeOuSansCarte = f.modedegrade || f.fsesansvitale;
  // An invoice that is neither electronic, degraded, without card nor in modetla skips the rate
  // rules. It leaves with 90 or 0, which the theoretical rate can still raise in the arbitration.
  if (f.fsevalid != QLatin1String("O") && !degradeOuSansCarte && !f.modetla) {
    base = {f.alsacemoselle ? 90 : 0, 0};
    return statutPrecedent;
  }
  if (degradeOuSansCarte) {
    if (f.patient.eof || !f.patient.bof) {
      if (regime == 16) {
        // Regime 16 is kept and forced into the second and third digits: 10100 gives 1, 16 and 00,
        // so 11600. For other regimes the code decides the regime instead.
        const QString c = FormatCouverture(couverture, 5);
        couverture = c.left(1) + QStringLiteral("16") + c.right(2);
      } else {
        regime = RegimeDuCodeCouverture(couverture);
      }
    } else if (NZEntier(f.patient.libellecartevitale) == 28) {
      // Only a starting value for the request: a rule that finds a rate overwrites it, while one
      // that returns 0 without writing, as TauxCategorieR does for an unlisted regime, lets it
      // stand.
      base = {100, 5};
    }
  }
  DemandeTaux d;
  d.regime = regime;
  d.categorie = categorie;
  d.couverture = couverture;
  d.ald = ald;
  d.accident = accident;
  d.dateDroits = dateDroits;
  d.acte = acte;
  d.specialite = specialite;
  d.taux = base.taux;
  d.justification = base.justification;
  d.tauxComplementaire = tauxComplementaire;
  int statut = -2;
  if (categorie == QLatin1String("R") || categorie == QLatin1String("A")) {
    const bool r = categorie == QLatin1String("R");
    switch (regime) {
      case 3: statut = TauxTousRegimes(ctx.bases, d); break;
      case 4: statut = r ? TauxCategorieRRegime4(ctx, d) : TauxCategorieARegime4(ctx, d); break;
      case 9: statut = r ? TauxCategorieRRegime9(ctx, d) : TauxCategorieARegime9(ctx, d); break;
      default: statut = r ? TauxCategorieR(ctx, d) : TauxCategorieA(ctx, d); break;
    }
  } else if (categorie == QLatin1String("H")) {
    if (specialite != 50) return -6;
    switch (regime) {
      case 3: statut = TauxTousRegimes(ctx.bases, d); break;
      case 4: statut = TauxCategorieHRegime4(ctx, d); break;
      case 5: statut = TauxCategorieHRegime5(ctx, d); break;
      default: statut = TauxCategorieH(ctx, d); break;
    }
  } else {
    // Categories D and B pass the check in TauxAMOActeNGAP but have no rule here, so they get a
    // rate only through an earlier exit.
    return -2;
  }
  regime = d.regime;
  base = {d.taux, d.justification};
  tauxComplementaire = d.tauxComplementaire;
  return statut;
}

// At equal rates the exoneration pair does not win: base (100, 4) against exoneration (100, 6)
// stays (100, 4), while base (70, 0) becomes (100, 6).
PaireTaux ArbitrageAccidentExoneration(PaireTaux base, const PairesCandidates& paires, bool accidentOuMaternite) {
  if (paires.accident.taux > base.taux || (paires.accident.taux == base.taux && accidentOuMaternite))
    base = paires.accident;
  if (paires.exoneration.taux > base.taux) base = paires.exoneration;
  return base;
}

int TauxAMOActeNGAP(ContexteTaux& ctx, ActeNGAP& a) {
  const SituationFeuille& f = ctx.feuille;
  ctx.regimetaux = a.regime;
  ctx.couverturetaux = a.couverture;
  if (a.ald.isEmpty()) a.ald = QStringLiteral("N");
  if (a.accident.isEmpty()) a.accident = QStringLiteral("N");
  // Kept apart because a.justification is also the output; the entry value still steers the exits
  // and the arbitration below.
  const int justificationEntree = a.justification;

  if (a.regime < 1 || a.regime > 99) return -4;
  if (!(a.categorie == QLatin1String("R") || a.categorie == QLatin1String("A") || a.categorie == QLatin1String("H") ||
        a.categorie == QLatin1String("D") || a.categorie == QLatin1String("B")))
    return -2;
  int specialite = 0;
  if (!entier(a.specialite, specialite) || specialite == 0 || specialite > 80) return -6;

  const QString code = a.acte.trimmed();
  if (!LigneActe(ctx.bases, TableActes::Prestations, code)) {
    a.taux = 0;
    a.justification = 0;
    return -9;
  }

  a.taux = 0;
  QDate dateDroits;
  int statut = cards::rights::ChoisirDateDroits(a.dateActe, a.datePrescription, a.dateFeuille, a.categorie, specialite,
                                         a.pasEnSerie, a.dateDernierActe, dateDroits, a.regime, f.feuilledentaire);
  if (statut < 0) return statut;
  // Emptied so that a code found here after the base stage comes from that stage and not from the
  // entry value.
  ctx.couverturetaux.clear();

  PairesCandidates paires;
  const int statutAccident = TauxAccidentMaterniteSMG(ctx, paires.accident);
  if (paires.accident.taux == 100) {
    a.taux = 100;
    a.justification = paires.accident.justification;
    return 1;
  }

  PaireTaux base;
  statut = TauxBaseCategorie(ctx, a.regime, a.categorie, a.couverture, a.ald, a.accident, dateDroits, a.acte,
                             specialite, base, a.tauxComplementaire, statutAccident);
  if (statut < 0) return statut;

  auto fin = [&](int taux, int justification) {
    a.taux = taux;
    a.justification = justification;
    return 1;
  };
  // The order of these exits matters: PHN and HN give 0 even with an entry justification of 7,
  // while PAV with 7 gives 100. A base of 100 keeps its own justification, ahead of 999.
  if (base.taux == -1) return fin(0, base.justification);
  if (code == QLatin1String("PHN") || code == QLatin1String("HN")) return fin(0, base.justification);
  if (justificationEntree == 7) return fin(100, 7);
  if (code == QLatin1String("PAV")) return fin(0, base.justification);
  if (base.taux == 100 && !f.accidentOuMaternite()) return fin(100, base.justification);
  if (justificationEntree == 999) return fin(100, 999);

  EntreeExoneration e;
  // Taken from ctx and not from a.regime: after a regime 4 situation such as 0406 was translated,
  // the exoneration rules must see regime 1.
  e.regime = ctx.regimetaux;
  e.categorie = a.categorie;
  e.acte = a.acte;
  e.coefficient = a.coefficient;
  e.codegestion = a.codegestion;
  e.indicateur1 = a.indicateur1;
  e.indicateur2 = a.indicateur2;
  e.indicateur3 = a.indicateur3;
  e.dateDernierActe = a.dateDernierActe;
  if (a.categorie == QLatin1String("R")) {
    statut = ReglesExonerationR(ctx, e, paires);
  } else if (a.categorie == QLatin1String("A") || a.categorie == QLatin1String("H")) {
    if (specialite != 24 && specialite != 26 && specialite != 27 && specialite != 28 && specialite != 29 &&
        specialite != 50)
      return -6;
    statut = ReglesExonerationAH(ctx, e, paires);
  } else {
    return -2;
  }
  if (statut < 0) return statut;

  if ((specialite == 1 || specialite == 22 || specialite == 23) && ctx.regimetaux == 4 && f.medecinsncf100 &&
      paires.exoneration.justification == 0)
    paires.exoneration = {100, 6};

  // Arbitration.
  const PaireTaux retenue = ArbitrageAccidentExoneration(base, paires, f.accidentOuMaternite());
  int taux = retenue.taux;
  int justification = retenue.justification;
  const bool electronique = f.fsevalid == QLatin1String("O");
  const bool egalPermis = !electronique && !f.fsesansvitale && !(f.modedegrade && !f.vitalelue);
  if (paires.theorique.taux > taux || (paires.theorique.taux == taux && egalPermis)) {
    taux = paires.theorique.taux;
    if (electronique) {
      justification = paires.theorique.justification;
    } else if (f.fsesansvitale) {
      // the justification stays
    } else {
      // With a theoretical pair of (70, 0) above a base of 0, an entry justification of 9 gives
      // 80, and 4 with ALD gives 100; 4 without ALD falls to the last branch and gives 70 with 0.
      const int j = justificationEntree;
      const bool aldO = a.ald == QLatin1String("O");
      if (paires.theorique.justification == 0 &&
          (j == 1 || j == 3 || j == 5 || j == 6 || j == 7 || j == 9 || (j == 4 && aldO))) {
        justification = j;
        if (j == 1 || j == 3 || j == 5 || j == 6 || j == 7 || (j == 4 && aldO)) taux = 100;
        if (j == 9) taux = 80;
      } else {
        justification = paires.theorique.justification;
      }
    }
  }
  a.taux = taux;
  a.justification = justification;
  return 1;
}

}  // namespace velorand::pricing
