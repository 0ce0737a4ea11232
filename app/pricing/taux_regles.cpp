/*
 * Holds the rate rules by practitioner category and regime that the base stage selects. A rule
 * splits the coverage code into an ALD digit and a four-digit situation, lets the ALD gate answer
 * first where it has one, then gives a fixed pair, a theoretical rate or a table lookup. Results
 * come back in DemandeTaux beside a status, negative when the code is not handled. Some regime 4
 * situations are translated into regime 1 codes, and this also changes ctx for the stages that
 * follow.
 */
#include "pricing/taux_regles.h"

#include "pricing/taux_tables.h"

#include <initializer_list>

namespace velorand::pricing {

namespace {

bool parmi(const QString& valeur, std::initializer_list<const char*> liste) {
  for (const char* e : liste)
    if (valeur == QLatin1String(e)) return true;
  return false;
}

bool parmi(int valeur, std::initializer_list<int> liste) {
  for (int e : liste)
    if (valeur == e) return true;
  return false;
}

// Returns the status it is given, so a rule can set its pair and end in one expression. The
// complementary rate is not touched: rules that use it must set it themselves.
int fixe(DemandeTaux& d, int taux, int justification, int statut) {
  d.taux = taux;
  d.justification = justification;
  return statut;
}

// The lookup with the regime replaced: the caller's regime is left alone.
int lookupRegime(ContexteTaux& ctx, DemandeTaux& d, int regime) {
  // The lookup works on a copy and only the rate and justification are brought back, so anything
  // else it might write is dropped.
  DemandeTaux copie = d;
  copie.regime = regime;
  const int statut = ChercherTauxRemboursement(ctx.bases, copie);
  d.taux = copie.taux;
  d.justification = copie.justification;
  return statut;
}

// The lookup with the coverage code replaced.
int lookupCode(ContexteTaux& ctx, DemandeTaux& d, const QString& code) {
  // Here the lookup works on the request itself, hence the saved code: without the restore, later
  // steps would see the substitute.
  const QString garde = d.couverture;
  d.couverture = code;
  const int statut = ChercherTauxRemboursement(ctx.bases, d);
  d.couverture = garde;
  return statut;
}

// The ALD code and situation code of a coverage code, read as five digits.
struct CodesCouverture {
  QString ald;
  QString situation;
};

// Padding comes first so that short codes split correctly: 400 becomes 00400, giving ALD digit 0
// and situation 0400. A blank or non-numeric text is not padded, and its first character then
// fails the ALD gate.
CodesCouverture codes(const QString& couverture) {
  const QString f = FormatCouverture(couverture, 5);
  return {f.left(1), f.right(4)};
}

// ALD gate: 1 goes on with the situation code, else the rule's status.
enum class Porte { Suite, Fin };
// Digits 1 to 3 need the ALD indicator: O ends with 100 and justification 4, N goes on with the
// situation, anything else ends with -12. The digits in sansALD go on whatever the indicator says,
// and other digits end with -7. The status is written only when the gate ends the rule.
Porte porteALD(DemandeTaux& d, const QString& ald, std::initializer_list<const char*> sansALD, int& statut) {
  if (parmi(ald, {"1", "2", "3"})) {
    if (d.ald == QLatin1String("O")) {
      statut = fixe(d, 100, 4, 1);
      return Porte::Fin;
    }
    if (d.ald == QLatin1String("N")) return Porte::Suite;
    statut = fixe(d, 0, 0, -12);
    return Porte::Fin;
  }
  if (parmi(ald, sansALD)) return Porte::Suite;
  statut = fixe(d, 0, 0, -7);
  return Porte::Fin;
}

int theorique(ContexteTaux& ctx, DemandeTaux& d) { return TauxTheoriqueRGA(ctx.bases, d.acte, d.taux, d.justification); }

// Looks the situation up as a regime 1 code. The request keeps its own regime and code, but ctx
// keeps the translated ones after the return, and TauxAMOActeNGAP and TauxAMOActeCCAM hand that
// regime to the exoneration rules.
int traduire(ContexteTaux& ctx, DemandeTaux& d, const QString& code) {
  ctx.regimetaux = 1;
  ctx.couverturetaux = code;
  DemandeTaux copie = d;
  copie.regime = 1;
  copie.couverture = code;
  const int statut = ChercherTauxRemboursement(ctx.bases, copie);
  d.taux = copie.taux;
  d.justification = copie.justification;
  return statut;
}

// The acts category H pays at 100 in situations 0400 and 0411 of regime 4, where the others get
// 75; situation 0402 adds B to them. The comparison is exact, without trimming.
bool dixHuit(const QString& acte) {
  return parmi(acte, {"COR", "OPT", "LUN", "VER", "LEN", "PAU", "FEN", "PHA", "SNG", "POC", "ORP", "ORC", "VEH", "CPH",
                      "UPH", "OPR", "PA", "DVO"});
}

bool dixNeuf(const QString& acte) { return dixHuit(acte) || acte == QLatin1String("B"); }

// Separate list for situation 0410 of category H, where these acts get 75 with justification 9.
bool dix(const QString& acte) {
  return parmi(acte, {"AAD", "AAR", "MAC", "MAD", "MX7", "PAN", "PEX", "PH4", "PH7", "PH1"});
}

// The situations of regime 4 that every category treats alike (0410 and 0411
// too outside pharmacy); -100: not one of them.
constexpr int kAutre = -100;
// The result -100 means that no case matched and nothing was written, so it must stay distinct
// from the real statuses a lookup can return. With pharmacie set, 0410 and 0411 also give -100,
// because category H decides them before calling. Example: 0406 is looked up as 00102 in regime 1.
int regime4Commun(ContexteTaux& ctx, DemandeTaux& d, const QString& s, bool pharmacie) {
  if (!pharmacie && s == QLatin1String("0410")) return traduire(ctx, d, QStringLiteral("00104"));
  if (!pharmacie && s == QLatin1String("0411")) return traduire(ctx, d, QStringLiteral("00105"));
  if (s == QLatin1String("0403")) return theorique(ctx, d);
  if (parmi(s, {"0404", "0405", "0415"})) return fixe(d, 100, 5, 1);
  if (s == QLatin1String("0414")) return fixe(d, 100, 0, 1);
  if (s == QLatin1String("0406")) return traduire(ctx, d, QStringLiteral("00102"));
  if (s == QLatin1String("0407")) return traduire(ctx, d, QStringLiteral("00106"));
  if (s == QLatin1String("0408")) return traduire(ctx, d, QStringLiteral("00105"));
  if (s == QLatin1String("0409")) return traduire(ctx, d, QStringLiteral("00104"));
  if (s == QLatin1String("0412")) return traduire(ctx, d, QStringLiteral("00103"));
  if (s == QLatin1String("0413")) return traduire(ctx, d, QStringLiteral("00107"));
  return kAutre;
}

}  // namespace

QString FormatCouverture(const QString& couverture, int largeur) {
  const QString t = couverture.trimmed();
  // Blank text, like text with a non-digit below, returns exactly as received, so callers cannot
  // count on the width.
  if (t.isEmpty()) return couverture;
  for (QChar c : t)
    if (c < u'0' || c > u'9') return couverture;
  QString chiffres = t;
  while (chiffres.size() > 1 && chiffres.startsWith(u'0')) chiffres.remove(0, 1);
  // Leading zeros were removed first so that an overlong code can shrink: 0001600 becomes 1600,
  // then 01600. Padding never cuts, so 123456 keeps its six digits at width 5.
  return chiffres.rightJustified(largeur, u'0');
}

int TauxCategorieR(ContexteTaux& ctx, DemandeTaux& d) {
  const int r = d.regime;
  if (r == 7) {
    const QString situation = d.couverture.right(4);
    // The ALD digit is replaced by 0 before the lookup, so 10705 is searched as 00705. From
    // TauxBaseCategorie, regime 7 without ALD gets here only if the degraded-mode step has just
    // deduced that regime, since its first test ends the other cases.
    const QString code7 = QStringLiteral("0") + situation;
    const bool aldO = d.ald == QLatin1String("O");
    if (d.specialite == 19 || d.specialite == 36) {
      if (aldO) return lookupCode(ctx, d, code7);
      // These fixed pairs return status 0 rather than 1; TauxAMOActeNGAP and TauxAMOActeCCAM stop
      // only on negative statuses, so the computation goes on.
      if (parmi(situation, {"0705", "0713"})) return fixe(d, 100, 0, 0);
      if (parmi(situation, {"0706", "0709"})) return fixe(d, 80, 0, 0);
      if (situation == QLatin1String("0708")) return fixe(d, 0, 0, 0);
      if (situation == QLatin1String("0711")) return fixe(d, 90, 0, 0);
      return lookupCode(ctx, d, code7);
    }
    if (d.specialite == 1) {
      if (aldO) return lookupCode(ctx, d, code7);
      if (situation == QLatin1String("0711")) return fixe(d, 90, 0, 0);
      if (parmi(situation, {"0713", "0714", "0715", "0716"})) return fixe(d, -1, 0, 0);
      return lookupCode(ctx, d, code7);
    }
    return lookupCode(ctx, d, code7);
  }
  if (parmi(r, {1, 2, 10, 16, 90})) return ChercherTauxRemboursement(ctx.bases, d);
  // These regimes share the regime 1 rates: only the regime is replaced, and the coverage code is
  // searched as it stands.
  if (parmi(r, {5, 6, 8, 12, 14, 15, 91, 92, 93, 94, 95, 96, 99})) return lookupRegime(ctx, d, 1);
  // An unlisted regime is not an error: the request keeps the pair it came with.
  return 0;
}

int TauxCategorieA(ContexteTaux& ctx, DemandeTaux& d) {
  const int r = d.regime;
  // Unlike category R, regime 7 has no special treatment here and is looked up under its own
  // number and code.
  if (parmi(r, {1, 2, 7, 10, 16, 90})) return ChercherTauxRemboursement(ctx.bases, d);
  if (parmi(r, {5, 6, 8, 12, 14, 15, 91, 92, 93, 94, 95, 96, 99})) return lookupRegime(ctx, d, 1);
  return 0;
}

int TauxCategorieH(ContexteTaux& ctx, DemandeTaux& d) {
  const int r = d.regime;
  // Regime 9 is handled inside this rule because the category H dispatch has no separate case for
  // it.
  if (r == 9) {
    const CodesCouverture c = codes(d.couverture);
    int statut = 0;
    if (porteALD(d, c.ald, {"0"}, statut) == Porte::Fin) return statut;
    const QString& a = d.acte;
    auto paire = [&](int taux, int comp, int justif) {
      d.taux = taux;
      d.tauxComplementaire = comp;
      d.justification = justif;
      return 1;
    };
    if (c.situation == QLatin1String("0900")) {
      // Each pair splits 100 between the main and the complementary rate, here 70 and 30, except
      // PHN, which gets the marker -1 and no complement.
      if (a == QLatin1String("B")) return paire(70, 30, 0);
      if (parmi(a, {"SNG", "PHA", "PH1", "CPH", "UPH", "ORC", "ORP", "VAG", "VEH"})) return paire(100, 0, 0);
      if (parmi(a, {"PH7", "PH4", "MX7"})) return paire(65, 35, 0);
      if (a == QLatin1String("PHN")) return paire(-1, 0, 0);
      return paire(75, 25, 0);
    }
    if (c.situation == QLatin1String("0901")) return a == QLatin1String("PHN") ? paire(-1, 0, 5) : paire(100, 0, 5);
    if (parmi(c.situation, {"0902", "0903", "0904"})) {
      if (a == QLatin1String("PH4")) return paire(65, 35, 5);
      if (a == QLatin1String("PHN")) return paire(-1, 0, 5);
      return paire(100, 0, 5);
    }
    return fixe(d, 0, 0, -7);
  }
  if (parmi(r, {6, 8, 12, 14, 15, 91, 92, 93, 94, 95, 96, 99})) return lookupRegime(ctx, d, 1);
  // Unlisted regimes are looked up under their own number, where categories R and A return 0
  // without a lookup.
  return ChercherTauxRemboursement(ctx.bases, d);
}

// The ALD digit is the first of the five-digit code, as for category H: the
// four-digit form would read 01600 as ALD code 1.
int TauxCategorieRRegime9(ContexteTaux& ctx, DemandeTaux& d) {
  // Reset before the gate, so that an ALD exit at 100 does not leave with a complement from the
  // entry value.
  d.tauxComplementaire = 0;
  const CodesCouverture c = codes(d.couverture);
  int statut = 0;
  if (porteALD(d, c.ald, {"0"}, statut) == Porte::Fin) return statut;
  const QString acte = d.acte.trimmed();
  auto paire = [&](int taux, int comp) {
    d.taux = taux;
    d.tauxComplementaire = comp;
    d.justification = 0;
    return 1;
  };
  if (c.situation == QLatin1String("0900")) {
    // For a speciality of list 4 the order of tests decides: act list 5 gives 100, then list 6
    // gives 75 and 25, and an act in neither gets 65 and 35, or -1 for HN.
    if (SpecialiteDansListeT20X(ctx.bases, 4, d.specialite)) {
      if (ActeDansListeT21X(ctx.bases, 5, acte)) return paire(100, 0);
      if (ActeDansListeT21X(ctx.bases, 6, acte)) return paire(75, 25);
      return d.acte == QLatin1String("HN") ? paire(-1, 0) : paire(65, 35);
    }
    // Outside list 4, the speciality only chooses which act list gives 100: list 4 for the
    // specialities of list 3, list 7 for the rest. Speciality lists and act lists are numbered
    // separately.
    const int n = SpecialiteDansListeT20X(ctx.bases, 3, d.specialite) ? 4 : 7;
    if (ActeDansListeT21X(ctx.bases, n, acte)) return paire(100, 0);
    return d.acte == QLatin1String("HN") ? paire(-1, 0) : paire(75, 25);
  }
  if (parmi(c.situation, {"0901", "0902", "0903", "0904"})) return fixe(d, 100, 5, 1);
  return fixe(d, 0, 0, -7);
}

int TauxCategorieARegime9(ContexteTaux& ctx, DemandeTaux& d) {
  d.tauxComplementaire = 0;
  const CodesCouverture c = codes(d.couverture);
  int statut = 0;
  if (porteALD(d, c.ald, {"0"}, statut) == Porte::Fin) return statut;
  if (c.situation == QLatin1String("0900")) {
    // The act list is tested before HN and the speciality, so a listed act gets 100 without
    // complement whoever performs it.
    if (ActeDansListeT21X(ctx.bases, 8, d.acte.trimmed())) return fixe(d, 100, 0, 0);
    d.justification = 0;
    if (d.acte == QLatin1String("HN")) {
      d.taux = -1;
      d.tauxComplementaire = 0;
    } else if (SpecialiteDansListeT20X(ctx.bases, 5, d.specialite)) {
      d.taux = 65;
      d.tauxComplementaire = 35;
    } else {
      d.taux = 75;
      d.tauxComplementaire = 25;
    }
    return 1;
  }
  if (parmi(c.situation, {"0901", "0902", "0903", "0904"})) return fixe(d, 100, 5, 1);
  return fixe(d, 0, 0, -7);
}

int TauxCategorieRRegime4(ContexteTaux& ctx, DemandeTaux& d) {
  const CodesCouverture c = codes(d.couverture);
  int statut = 0;
  // Digits 4, 5 and 6 are accepted besides 0 in regime 4 and go on to the situation without
  // looking at the ALD indicator.
  if (porteALD(d, c.ald, {"0", "4", "5", "6"}, statut) == Porte::Fin) return statut;
  const QString& s = c.situation;
  const QString acte = d.acte.trimmed();
  if (s == QLatin1String("0400")) {
    // A plain rate of 0 and not the marker -1; TauxAMOActeNGAP then ends on the HN code itself and
    // keeps 0.
    if (d.acte == QLatin1String("HN")) return fixe(d, 0, 0, 1);
    return ActeDansListeT21X(ctx.bases, 1, acte) ? fixe(d, 100, 0, 1) : fixe(d, 75, 0, 1);
  }
  if (s == QLatin1String("0401")) {
    if (SpecialiteDansListeT20X(ctx.bases, 1, d.specialite)) return fixe(d, 100, 0, 1);
    if (ActeDansListeT21X(ctx.bases, 2, acte)) return fixe(d, 100, 0, 1);
    return theorique(ctx, d);
  }
  // Both conditions are needed for 75: a listed speciality with an act outside list 3, or the
  // reverse, gets 100.
  if (s == QLatin1String("0402"))
    return SpecialiteDansListeT20X(ctx.bases, 2, d.specialite) && ActeDansListeT21X(ctx.bases, 3, acte)
               ? fixe(d, 75, 0, 1)
               : fixe(d, 100, 0, 1);
  const int commun = regime4Commun(ctx, d, s, false);
  return commun != kAutre ? commun : fixe(d, 0, 0, -7);
}

int TauxCategorieARegime4(ContexteTaux& ctx, DemandeTaux& d) {
  const CodesCouverture c = codes(d.couverture);
  int statut = 0;
  if (porteALD(d, c.ald, {"0", "4", "5", "6"}, statut) == Porte::Fin) return statut;
  const QString& s = c.situation;
  if (s == QLatin1String("0400"))
    return ActeDansListeT21X(ctx.bases, 8, d.acte.trimmed()) ? fixe(d, 100, 0, 1) : fixe(d, 75, 0, 1);
  if (s == QLatin1String("0401")) {
    if (ctx.feuille.prescriptionsncf) return fixe(d, 100, 6, 1);
    // The list category R applies to the practitioner's speciality is applied here to the
    // prescriber's. The index must be above 0 first, so the prescriber's speciality is ignored
    // when none is selected.
    if (ctx.feuille.indexspeciaprescrip > 0 && SpecialiteDansListeT20X(ctx.bases, 1, ctx.feuille.speciaprescrip))
      return fixe(d, 100, 6, 1);
    return theorique(ctx, d);
  }
  if (s == QLatin1String("0402")) return fixe(d, 100, 0, 1);
  const int commun = regime4Commun(ctx, d, s, false);
  return commun != kAutre ? commun : fixe(d, 0, 0, -7);
}

int TauxCategorieHRegime4(ContexteTaux& ctx, DemandeTaux& d) {
  const CodesCouverture c = codes(d.couverture);
  int statut = 0;
  if (porteALD(d, c.ald, {"0", "4", "5", "6"}, statut) == Porte::Fin) return statut;
  const QString& s = c.situation;
  const QString& a = d.acte;
  if (s == QLatin1String("0400")) return dixHuit(a) ? fixe(d, 100, 0, 1) : fixe(d, 75, 0, 1);
  if (s == QLatin1String("0401")) return ctx.feuille.prescripteurspecialiste ? fixe(d, 100, 0, 1) : theorique(ctx, d);
  if (s == QLatin1String("0402")) return dixNeuf(a) ? fixe(d, 100, 0, 1) : fixe(d, 75, 0, 1);
  // Decided here and not in regime4Commun, which would translate it to 00104 for the other
  // categories. For instance B gets 80, PAN 75 and an act outside both tests 100, each with
  // justification 9.
  if (s == QLatin1String("0410")) {
    if (dix(a)) return fixe(d, 75, 9, 1);
    if (a == QLatin1String("B")) return fixe(d, 80, 9, 1);
    return fixe(d, 100, 9, 1);
  }
  if (s == QLatin1String("0411")) return dixHuit(a) ? fixe(d, 100, 5, 1) : fixe(d, 75, 5, 1);
  const int commun = regime4Commun(ctx, d, s, true);
  return commun != kAutre ? commun : fixe(d, 0, 0, -7);
}

int TauxCategorieHRegime5(ContexteTaux& ctx, DemandeTaux& d) {
  const QString situation = codes(d.couverture).situation;
  const bool aldO = d.ald == QLatin1String("O");
  if (situation == QLatin1String("0500")) return aldO ? fixe(d, 100, 4, 1) : theorique(ctx, d);
  if (situation == QLatin1String("0550")) {
    const QString& c = d.couverture;
    // The raw code is compared, not the padded one: beyond 00550 and the three ALD forms below, a
    // code in this situation returns 0 and leaves the request alone. A prescriber without
    // prescripteurouvreratp leads to the marker -1.
    if (c == QLatin1String("00550"))
      return ctx.feuille.prescripteurouvreratp ? theorique(ctx, d) : fixe(d, -1, 0, 1);
    if (parmi(c, {"10550", "20550", "30550"})) {
      if (aldO) return fixe(d, 100, 4, 1);
      return ctx.feuille.prescripteurouvreratp ? theorique(ctx, d) : fixe(d, -1, 0, 1);
    }
    return 0;
  }
  const QString& c = d.couverture;
  // Rebuilds a regime 1 code, which needs a five-character code to splice correctly. Below 0550,
  // 10520 gives 10, 1 and 20, so 10120; above, 00571 gives 00, 10 and 1, so 00101. Comparing as
  // text works because both situations have four digits.
  const QString code = situation < QLatin1String("0550") ? c.left(2) + QStringLiteral("1") + c.right(2)
                                                         : c.left(2) + QStringLiteral("10") + c.right(1);
  DemandeTaux copie = d;
  copie.regime = 1;
  copie.couverture = code;
  // With regime 1 in the copy, this ends in the plain table lookup. Unlike traduire, it leaves ctx
  // alone, so the exoneration stage still sees the original regime.
  const int statut = TauxCategorieR(ctx, copie);
  d.taux = copie.taux;
  d.justification = copie.justification;
  d.tauxComplementaire = copie.tauxComplementaire;
  return statut;
}

}  // namespace velorand::pricing
