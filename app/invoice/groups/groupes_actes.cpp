/*
 * Writes the groups describing an invoice's acts into the build's group array. For the current
 * act, given by lignefse and rangprestfse in the shared builders' context, a set method adds its
 * amounts to the running totals, numbers it, then calls the group methods in a fixed order. Travel
 * acts are handled in two places: the NGAP set counts their money, and FormaterGroupesDeplacements
 * numbers them and writes their groups. The sheet is read and not changed here: corrections go to
 * the build's marks, which later reads of the act see. Group 1910 reports the act count and the
 * totals, so it has to come after the acts.
 */
#include "invoice/groups/groupes_actes.h"

#include "caresheet/formsoin/montant_local.h"
#include "common/pliage.h"
#include "common/texte_ansi.h"
#include "invoice/groupes_fse.h"
#include "invoice/groups/champs_groupe.h"
#include "invoice/groups/groupes_entete.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <array>
#include <cmath>
#include <cstring>

namespace velorand::invoice {
namespace {

const QString M0000 = QStringLiteral("0000");
const QString MSigne = QStringLiteral("######0");  // at least one digit
const QString MVide = QStringLiteral("#######");   // 0 gives nothing
constexpr int DentsMaximum = 50;
constexpr int ActesMaximum = sheet::DerniereLigne;  // act numbers 1 to 201

// A decimal quantity, price or coefficient rounded to an integer, halves
// away from zero.
qint64 Arrondi(const Decimal& d) {
  const Decimal r = d.arrondiDemiEloigne(0);
  // The rounded value may still carry a scale, so the mantissa loses one digit per remaining
  // decimal: 300 at scale 2 gives 3.
  qint64 m = r.mantisse();
  for (int e = r.echelle(); e > 0; --e) m /= 10;
  return m;
}
// Scaling comes before rounding, so 12.345 becomes 1234.5 and then 1235 cents.
qint64 Cents(const Decimal& d) { return Arrondi(d * Decimal::Entier(100)); }

// a / b to five decimals, halves away from zero; b is not 0.
Decimal Diviser(const Decimal& a, const Decimal& b) {
  // a = ma 10^-ea, b = mb 10^-eb: a / b = ma 10^(eb + 6 - ea) / mb x 10^-6.
  __int128 n = a.mantisse();
  // The shift puts the quotient at six decimals. For 10.00 / 3, held as 1000 at scale 2 and 3 at
  // scale 0, it is 0 + 6 - 2 = 4: 10000000 / 3 = 3333333, read as 3.333333 and returned as
  // 3.33333. A negative shift enlarges the divisor instead.
  const int decalage = b.echelle() + 6 - a.echelle();
  __int128 d = b.mantisse();
  for (int i = 0; i < decalage; ++i) n *= 10;
  for (int i = 0; i > decalage; --i) d *= 10;
  // The division truncates at the sixth decimal, which is enough for an exact rounding to five,
  // since that digit alone decides it. The 128-bit quotient must fit 64 bits before the cast, or
  // error 6 is raised.
  const __int128 q = n / d;
  if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
    throw Erreur(6, QStringLiteral("Dépassement de capacité"));
  return Decimal(static_cast<qint64>(q), 6).arrondiDemiEloigne(5);
}

bool EgalEntier(const Decimal& d, qint64 n) { return d == Decimal::Entier(n); }
bool EstZ12(const sheet::prestation_facturee& p) {
  return p.presta == QLatin1String("Z") && (EgalEntier(p.coefficient, 1) || EgalEntier(p.coefficient, 2));
}
// The coefficient is compared as a float, after going through double, with the float nearest to
// 0.8.
bool EstZ08(const sheet::prestation_facturee& p) {
  return p.presta == QLatin1String("Z") && static_cast<float>(p.coefficient.versDouble()) == 0.8f;
}

// Code lists are read from index 1, so the last usable index is the size less one. An announced
// count beyond the stored elements is cut to that, and an empty list gives a negative number, on
// which the loops from 1 do nothing.
int Nombre(const sheet::ListeCodes& l) { return std::min<int>(l.nb, static_cast<int>(l.elements.size()) - 1); }

}  // namespace

Montant ArrondiMontantFloat(float valeur) { return ArrondiMontant(valeur); }

// Exact comparison, with no trimming. FormaterGroupesDeplacements uses it to decide which act of
// the line the travel groups follow.
bool EstCodeHCS(const QString& code) {
  static const QStringList codes{QStringLiteral("HCS"), QStringLiteral("MTN"), QStringLiteral("MTO"),
                                 QStringLiteral("MTU"), QStringLiteral("MTD"), QStringLiteral("MTR"),
                                 QStringLiteral("MTH")};
  return codes.contains(code);
}

bool EstDeplacementForfaitaire(const QString& code) {
  static const QStringList codes{QStringLiteral("IF"),  QStringLiteral("ID"),  QStringLiteral("IFA"),
                                 QStringLiteral("IFN"), QStringLiteral("IFO"), QStringLiteral("IFP"),
                                 QStringLiteral("IFR"), QStringLiteral("IFS")};
  return codes.contains(code);
}

// Any code beginning with IK counts, whereas the flat-rate codes above are matched whole.
bool EstDeplacementKilometrique(const QString& code) { return code.startsWith(QLatin1String("IK")); }

// Splits a tooth list at its plus signs: "11+12+13" gives three teeth, and a text without a plus
// gives itself as one entry, even when empty.
QStringList DecouperDents(const QString& t) {
  const int premier = static_cast<int>(t.indexOf(u'+'));
  if (premier < 0) return {t};
  // The last "+" standing alone at the end keeps the whole text as one tooth.
  if (premier == t.size() - 1) return {t};
  QStringList dents;
  int debut = 0, p = premier;
  // The loop stops at a plus that ends the text, so that sign stays with the last tooth: "11+12+"
  // gives "11" and "12+". A leading plus gives an empty first entry, which FormaterGroupe1710
  // skips.
  while (p >= 0 && p < t.size() - 1) {
    dents << t.mid(debut, p - debut);
    debut = p + 1;
    p = static_cast<int>(t.indexOf(u'+', debut));
  }
  dents << t.mid(debut);
  return dents;
}

// Reads the number at the head of a text: " 12AB" gives 12, "-3" gives -3. A text without leading
// digits gives 0, and so does a number too large for 64 bits.
qint64 NombreTete(const QString& texte) {
  // Blanks (ASCII), an optional sign, digits: read as that text reads.
  const QStringView t(texte);
  qsizetype i = 0;
  while (i < t.size() && (t[i] == u' ' || (t[i] >= u'\t' && t[i] <= u'\r'))) ++i;
  qsizetype fin = i < t.size() && (t[i] == u'+' || t[i] == u'-') ? i + 1 : i;
  const qsizetype debutChiffres = fin;
  while (fin < t.size() && t[fin] >= u'0' && t[fin] <= u'9') ++fin;
  return fin > debutChiffres ? t.mid(i, fin - i).toLongLong() : 0;
}

namespace {

// Visits the acts of a line in rank order from `depuis`. Slot 0 ends the list, a slot outside the
// table raises an error, and an emptied act is passed over without closing the gap: the position
// given to the visitor is the real rank in prestfac, usable with acteA.
template <typename Visiter>
void PourActesDeLaLigne(const sheet::EtatFeuille& feuille, int ligne, int depuis, Visiter&& visiter) {
  const sheet::lignesaisie& l = feuille.saisiefse.at(static_cast<std::size_t>(ligne));
  for (int rang = std::max(0, depuis); rang <= sheet::DerniereLigne; ++rang) {
    const int k = l.prestfac[static_cast<std::size_t>(rang)];
    if (k == 0) break;
    if (k < 0 || k > sheet::DernierEmplacement)
      throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("L'indice n'appartient pas à la sélection."));
    if (feuille.facfse.prest[static_cast<std::size_t>(k)].presta.isEmpty()) continue;
    visiter(PositionActe{rang, k});
  }
}

}  // namespace

QList<PositionActe> ActesDeLaLigne(const sheet::EtatFeuille& feuille, int ligne, int depuis) {
  QList<PositionActe> actes;
  PourActesDeLaLigne(feuille, ligne, depuis, [&actes](const PositionActe& a) { actes.append(a); });
  return actes;
}

bool LigneSansActe(const sheet::EtatFeuille& feuille, int ligne) {
  // The whole line is read, as the list is, so a bad slot past the first act still raises.
  bool aucun = true;
  PourActesDeLaLigne(feuille, ligne, 0, [&aucun](const PositionActe&) { aucun = false; });
  return aucun;
}

// ---------------------------------------------------------------------------

ContexteConstructeurs& GroupesActes::c() const { return chantier_.constructeurs; }
CompteursTaille& GroupesActes::compteurs() const { return chantier_.compteurs; }
const sheet::lignesaisie& GroupesActes::ligne() const {
  return entree_.feuille.saisiefse.at(static_cast<std::size_t>(c().lignefse));
}

const sheet::prestation_facturee& GroupesActes::acteA(int l, int rang) const {
  return acteDuSlot(
      entree_.feuille.saisiefse.at(static_cast<std::size_t>(l)).prestfac.at(static_cast<std::size_t>(rang)));
}
// Reads go through the marks, so an act corrected during this build is seen with its correction,
// and another one as the sheet holds it.
const sheet::prestation_facturee& GroupesActes::acteDuSlot(int k) const {
  return chantier_.marques.Acte(entree_.feuille.facfse, k);
}
// Gives the current act's copy in the marks, made from the sheet at the first call and reused
// afterwards, so successive marks add up. A reference obtained from acte() before the first mark
// still points to the unmarked act; code that needs the mark has to call acte() again.
sheet::prestation_facturee& GroupesActes::marquerActe() {
  const int k = ligne().prestfac.at(static_cast<std::size_t>(c().rangprestfse));
  return chantier_.marques.actes.try_emplace(k, acteDuSlot(k)).first->second;
}
const sheet::prestation_facturee& GroupesActes::acte() const { return acteA(c().lignefse, c().rangprestfse); }
const sheet::prestation_facturee& GroupesActes::deplacement() const { return acteA(c().lignefse, c().rangprestdepl); }

// The group takes the current act number, so NumeroterActe must have run for the act first.
// nbchamps includes field 0: 16 fields for group 1610 means fields 1 to 15 are there to fill.
SSVbloc& GroupesActes::nouveau(qint32 type, int nbchamps, int reserve) {
  return chantier_.fsessv.NouveauGroupe(type, nbchamps, c().nbactesfse, true, reserve);
}

// The specialty is field 13 of the practitioner card's selected situation, trimmed. A selection
// below 1 or past the list, or a situation with too few fields, gives an empty text, which matches
// none of the specialty tests.
QString GroupesActes::specialite() const {
  const DonneesCPS& cps = entree_.cartes.cps;
  if (cps.situec < 1 || cps.situec >= cps.situcps.size()) return {};
  const SSVbloc& s = cps.situcps[cps.situec];
  if (s.champ.size() <= 13) return QString();
  // Read for every act: the text is made again only when the field's bytes
  // are not those it was made from (a kept copy, so a field changed in place
  // is seen).
  const QByteArray& octets = s.champ[13];
  // Qt finds a null and an empty byte array equal, hence the separate test on isNull.
  if (!specialiteConnue_ || octets.isNull() != specialiteOctets_.isNull() || octets != specialiteOctets_) {
    specialiteTexte_ = Rogne(depuisAnsi(octets));
    specialiteOctets_ = octets;
    specialiteConnue_ = true;
  }
  return specialiteTexte_;
}

// One of three conditions is enough: complementary third-party payment on the sheet, or either of
// the two form options. It governs both the complementary total and field 14 of group 1610, so the
// two agree.
bool GroupesActes::conditionComplementaire() const {
  return Oui(entree_.feuille.facfse.tpcomp) || form_.dressfse || form_.DRE;
}

QString GroupesActes::nomActe(const sheet::prestation_facturee& p) const {
  return QStringLiteral("l'acte %1 de la ligne %2 (%3)")
      .arg(Rogne(p.presta))
      .arg(c().lignefse + 1)
      .arg(ligne().datesaisie.trimmed());
}

// For an act under topsmg, the free-care amount replaces the amount paid. The remainder is worked
// out again from the two running totals: 25.00 with 17.50 reimbursed leaves 7.50. Nothing here
// resets the totals, so they must be empty when an invoice begins.
void GroupesActes::AjouterAuxTotaux(const sheet::prestation_facturee& p) {
  ContexteConstructeurs& x = c();
  x.montanttotalfse += p.topsmg ? p.mtsmg : p.montantpaye;
  x.montantamofse += p.rembamo;
  x.montantrestefse = x.montanttotalfse - x.montantamofse;
  if (conditionComplementaire()) x.montantcompfse += p.rembcomp;
}

// Gives the act the next number and records its line and rank in corr_prest under that number, so
// a number can be traced back to the sheet. The limit is tested before anything changes: act 201
// is accepted, the next one throws.
void GroupesActes::NumeroterActe(int rang) {
  ContexteConstructeurs& x = c();
  if (x.nbactesfse >= ActesMaximum)
    throw ErreurConstruction(QStringLiteral("La FSE compte plus de %1 actes : %2 ne peut y être numéroté.")
                                 .arg(ActesMaximum)
                                 .arg(nomActe(acteA(x.lignefse, rang))));
  ++x.nbactesfse;
  x.corr_prest[static_cast<std::size_t>(x.nbactesfse)] = {x.lignefse, static_cast<qint16>(rang)};
}

// ---------------------------------------------------------------------------
// The sets.

qint16 GroupesActes::FormaterGroupesActeCCAM(bool pourSTS) {
  const sheet::facture& f = entree_.feuille.facfse;
  const QString categorie = entree_.cartes.praticien.categoriepraticien;
  const sheet::prestation_facturee& p = acte();
  const sheet::lignesaisie& l = ligne();
  // Totals first, then the number: the groups written below carry it.
  AjouterAuxTotaux(p);
  NumeroterActe(c().rangprestfse);
  // In this mode the forcing codes are emptied in the marks, and groups 2000, 2010, 2030 and 3530
  // are left out below.
  if (controleSRT_) {
    sheet::prestation_facturee& marque = marquerActe();
    marque.forcageAMO.vider();
    marque.forcageAMC.vider();
  }
  qint16 r = 0;
// Runs one step and leaves the calling method at once with the step's result when it is negative;
// 0 and positive values go on. It needs a local variable r, and groups already written stay in the
// array.
#define VELORAND_ETAPE(appel) \
  if ((r = (appel)) < 0) return r
  VELORAND_ETAPE(FormaterGroupe1610CCAM());
  if (!Oui(f.acctfse) && !Oui(f.matfse)) VELORAND_ETAPE(FormaterGroupe1820CCAM());
  if (!Blanc(p.ep)) VELORAND_ETAPE(FormaterGroupe1840());
  if ((categorie == QLatin1String("B") || categorie == QLatin1String("R")) &&
      !Blanc(l.executantligne.numident))
    VELORAND_ETAPE(FormaterGroupe1870());
  if (!Blanc(l.executantligne.lieuexercice)) VELORAND_ETAPE(FormaterGroupe1880());
  if (!Blanc(l.executantligne.identreseau)) VELORAND_ETAPE(FormaterGroupe1890());
  if (!controleSRT_) {
    VELORAND_ETAPE(FormaterGroupe2000());
    // With tpcomp set on the form, forcing of the complementary part is written when that part is
    // not zero; without tpcomp it is always asked for.
    if (!form_.tpcomp || !p.rembcomp.estNul()) VELORAND_ETAPE(FormaterGroupe2010());
  }
  VELORAND_ETAPE(FormaterGroupe2020(c().lignefse, c().rangprestfse));
  if (l.preventioncommune && !controleSRT_) VELORAND_ETAPE(FormaterGroupe2030());
  VELORAND_ETAPE(FormaterGroupe2100());
  VELORAND_ETAPE(FormaterGroupe2200());
  VELORAND_ETAPE(FormaterGroupe3710(pourSTS, c().lignefse, c().rangprestfse));
  if (!controleSRT_) FormaterGroupes3530();
  return 1;
}

void GroupesActes::FormaterGroupes3530() {
  const sheet::prestation_facturee& p = acte();
  // Empty codes are skipped, but the index passed on is the position in the list, which
  // FormaterGroupe3530 reads again.
  for (int i = 1; i <= Nombre(p.forcageCCAM); ++i)
    if (!p.forcageCCAM.elements[i].isEmpty()) FormaterGroupe3530(i);
}

qint16 GroupesActes::FormaterGroupesActeNGAP(bool pourSTS) {
  ContexteConstructeurs& x = c();
  const sheet::facture& f = entree_.feuille.facfse;
  const QString categorie = entree_.cartes.praticien.categoriepraticien;
  const QString s = specialite();
  // The specialty is kept in two forms, as text for exact tests and as its leading number, so that
  // "06" and "6" both answer to 6.
  const int sNombre = static_cast<int>(NombreTete(s));
  const sheet::prestation_facturee& p = acte();
  const sheet::lignesaisie& l = ligne();
  AjouterAuxTotaux(p);
  // A travel act stops here, with its amounts counted but no number taken. groupesDeplacement
  // numbers it and writes its groups without touching the totals, so its money is counted once.
  if (EstDeplacementForfaitaire(p.presta) || EstDeplacementKilometrique(p.presta)) return 1;
  NumeroterActe(x.rangprestfse);
  // Marked before group 1610 is built, which fetches the act again and writes the "N" in field 6.
  if (p.presta == QLatin1String("HN")) marquerActe().qualifdep = QStringLiteral("N");

  // The Z acts of one kind on a line go on the line's first one.
  const auto grouper = [&](bool (*meme)(const sheet::prestation_facturee&), bool z12) -> bool {
    if (!meme(p)) return false;
    qint16& taille = z12 ? x.denombrementligne : x.nbactesZ08;
    if (taille != 0) {
      // The number taken just above is given back, and the next act reuses it along with its
      // corr_prest entry. The amount stays in the invoice total, since the grouped line includes
      // it.
      --x.nbactesfse;
      return true;
    }
    const auto ajouter = [&](const sheet::prestation_facturee& a) {
      if (z12)
        x.coefficientZ12 += static_cast<qint32>(Arrondi(a.coefficient)), x.montantZ12 += a.montantpaye;
      else
        x.quantiteZ08 += static_cast<qint32>(Arrondi(a.quantite)), x.montantZ08 += a.montantpaye;
      ++taille;
    };
    for (const PositionActe& a : ActesDeLaLigne(entree_.feuille, x.lignefse, x.rangprestfse + 1)) {
      const sheet::prestation_facturee& autre = acteDuSlot(a.emplacement);
      if (meme(autre)) ajouter(autre);
    }
    // The act adds itself when it found at least one companion. Alone, it leaves the count at 0
    // and is written as an ordinary act.
    if (taille > 0) ajouter(p);
    return false;
  };
  if (grouper(&EstZ12, true)) return 1;
  if (grouper(&EstZ08, false)) return 1;

  // Cleared for each act that gets this far, so an amount gathered for one act cannot reach the
  // next one's field 5.
  x.forfaitsdentairesCMU = Montant();
  QStringList dents;
  if (s == QLatin1String("37")) {
    if (!Blanc(p.detaildent)) dents = DecouperDents(p.detaildent);
    if (dents.size() > DentsMaximum)
      throw ErreurConstruction(QStringLiteral("%1 compte %2 dents : %3 au plus sont possibles.")
                                   .arg(nomActe(p))
                                   .arg(dents.size())
                                   .arg(DentsMaximum));
    // The number of teeth goes through the same counter as the grouped Z acts, and groupe1610
    // copies it to the act's denombrement: "11+12" gives 2. A blank detail gives 0, which becomes
    // 1 there.
    x.denombrementligne = static_cast<qint16>(dents.size());
  }
  // The line's first act carries the dental packages that follow it on the line: their amounts are
  // gathered here, and groupe1610 adds them to the act's own in field 5.
  if (entree_.feuille.presenceactedentaire && x.rangprestfse == 0 && entree_.references.disponibles()) {
    for (const PositionActe& a : ActesDeLaLigne(entree_.feuille, x.lignefse, 1)) {
      const sheet::prestation_facturee& autre = acteDuSlot(a.emplacement);
      if (entree_.references.ActeDentaireCMU(Rogne(autre.presta))) x.forfaitsdentairesCMU += autre.montantpaye;
    }
    // Not added to the invoice total: each dental act is counted there by
    // its own running total.
    x.totalforfaitsdentairesCMU += x.forfaitsdentairesCMU;
  }

  qint16 r = 0;
  VELORAND_ETAPE(FormaterGroupe1610NGAP());
  if (!Oui(f.smgfse) && !Oui(f.acctfse) && !Oui(f.matfse)) VELORAND_ETAPE(FormaterGroupe1820());
  if ((sNombre == 6 || sNombre == 76) && (p.presta == QLatin1String("FTN") || p.presta == QLatin1String("FTR")) &&
      l.appasaisi != 0)
    VELORAND_ETAPE(FormaterGroupe1830());
  if (!Blanc(p.ep)) VELORAND_ETAPE(FormaterGroupe1840());
  if (s == QLatin1String("50")) VELORAND_ETAPE(FormaterGroupe1850());
  // For these specialties detaildent does not list teeth: group 1860 writes the number at its
  // head.
  if ((s == QLatin1String("36") || s == QLatin1String("19") || s == QLatin1String("45") || s == QLatin1String("18") ||
       (s == QLatin1String("01") && p.presta == QLatin1String("SCM"))) &&
      !Blanc(p.detaildent))
    VELORAND_ETAPE(FormaterGroupe1860());
  if ((categorie == QLatin1String("B") || categorie == QLatin1String("R")) &&
      !Blanc(l.executantligne.numident))
    VELORAND_ETAPE(FormaterGroupe1870());
  if (!Blanc(l.executantligne.lieuexercice)) VELORAND_ETAPE(FormaterGroupe1880());
  if (!Blanc(l.executantligne.identreseau)) VELORAND_ETAPE(FormaterGroupe1890());
  VELORAND_ETAPE(FormaterGroupe2000());
  VELORAND_ETAPE(FormaterGroupe2010());
  VELORAND_ETAPE(FormaterGroupe2020(x.lignefse, x.rangprestfse));
  if (l.preventioncommune) VELORAND_ETAPE(FormaterGroupe2030());
  // Must follow group 1610, whose final unit price group 1730 repeats.
  if (s == QLatin1String("27") && entree_.references.TypeNomenclature(p.presta) == QLatin1String("LPP"))
    VELORAND_ETAPE(FormaterGroupe1730());
  // The teeth were split under the exact text "37", so another text whose leading number is 37
  // finds an empty list and writes nothing.
  if (sNombre == 37)
    for (const QString& dent : dents) VELORAND_ETAPE(FormaterGroupe1710(dent));
  VELORAND_ETAPE(FormaterGroupe3710(pourSTS, x.lignefse, x.rangprestfse));
  return 1;
}

qint16 GroupesActes::FormaterGroupesDeplacements(bool pourSTS) {
  const sheet::lignesaisie& l = ligne();
  // Returning here also guarantees that slot 0 of the line holds a valid index, which the read of
  // prestfac[0] below relies on.
  if (LigneSansActe(entree_.feuille, c().lignefse)) return 0;
  // The travel groups follow the line's first act, or its second when the
  // first is a care-pathway code.
  const bool hcs = EstCodeHCS(acteDuSlot(l.prestfac[0]).presta);
  const int tour = hcs ? 1 : 0;
  // The method can be called for any act of the line and does its work for a single one. With an
  // ordinary first act it runs at rank 0; with HCS first, at rank 1. Elsewhere it returns 0,
  // meaning nothing was written.
  if (c().rangprestfse != tour) return 0;
  const qint16 a = groupesDeplacement(true, pourSTS);
  if (a < 0) return a;
  const qint16 b = groupesDeplacement(false, pourSTS);
  if (b < 0) return b;
  // The result is that of the kilometric pass, or of the flat-rate pass when the former found
  // nothing; 0 means the line has no travel act after its first rank.
  return b != 0 ? b : a;
}

// Writes the groups of one family of travel acts found from rank 1 on. Two calls put the flat-rate
// acts before the kilometric ones, whatever their order on the line.
qint16 GroupesActes::groupesDeplacement(bool forfaitaires, bool pourSTS) {
  ContexteConstructeurs& x = c();
  const sheet::facture& f = entree_.feuille.facfse;
  qint16 dernier = 0, r = 0;
  for (const PositionActe& a : ActesDeLaLigne(entree_.feuille, x.lignefse, 1)) {
    const QString& code = acteDuSlot(a.emplacement).presta;
    if (forfaitaires ? !EstDeplacementForfaitaire(code) : !EstDeplacementKilometrique(code)) continue;
    // deplacement() reads the travel act through this rank, while acte() stays on the act the
    // travel follows. It must be set before the group methods are called.
    x.rangprestdepl = static_cast<qint16>(a.rang);
    NumeroterActe(a.rang);
    VELORAND_ETAPE(forfaitaires ? FormaterGroupe1620() : FormaterGroupe1630());
    // The justification comes from acte(), so the travel act repeats that of the act it
    // accompanies.
    if (!Oui(f.acctfse) && !Oui(f.matfse)) VELORAND_ETAPE(FormaterGroupe1820());
    VELORAND_ETAPE(FormaterGroupe2000Deplacement());
    VELORAND_ETAPE(FormaterGroupe2010Deplacement());
    VELORAND_ETAPE(FormaterGroupe2020(x.lignefse, a.rang));
    VELORAND_ETAPE(dernier = FormaterGroupe3710(pourSTS, x.lignefse, a.rang));
  }
  return dernier;
}
#undef VELORAND_ETAPE

// ---------------------------------------------------------------------------
// Group 1610.

qint16 GroupesActes::FormaterGroupe1610NGAP() { return groupe1610(false); }
qint16 GroupesActes::FormaterGroupe1610CCAM() { return groupe1610(true); }

// Builds the main group of an act in three stages: the numeric fields by kind of act, then the
// unit price, then the writing, where some fields are overwritten for special cases. The order
// matters, since the grouped Z amounts are computed from the final price.
qint16 GroupesActes::groupe1610(bool ccam) {
  ContexteConstructeurs& x = c();
  const sheet::prestation_facturee& p = acte();
  const sheet::lignesaisie& l = ligne();
  const QString s = specialite();
  const QString categorie = entree_.cartes.praticien.categoriepraticien;

  // Fields 5, 7, 8 and 9 as numbers, written straight into the group
  // (field 5 with MSigne, 7 with "####00", 8 and 9 with "00").
  qint64 f5 = 0, f7 = 0, f8 = 0, f9 = 0;
  // The unit price the group carries: the pricing's, or derived here.
  Decimal prix = p.prixunitaire;
  const bool z12 = EstZ12(p) && x.denombrementligne != 0;
  const bool z08 = !ccam && EstZ08(p) && x.nbactesZ08 != 0;
  if (z12) {
    // The coefficient is written in hundredths and bounded to a signed 16-bit value: 327 gives
    // 32700 and passes, 328 gives 32800 and is refused.
    if (x.coefficientZ12 * 100 > 32767)
      throw ErreurConstruction(QStringLiteral("Les actes Z regroupés de %1 totalisent un coefficient de %2 : "
                                              "%3 au plus sont possibles.")
                                   .arg(nomActe(p))
                                   .arg(x.coefficientZ12)
                                   .arg(327));
    // The grouped acts become one line of quantity 1 with the summed coefficient: coefficients 1,
    // 2 and 1 give f7 = 400 and f9 = 3.
    f5 = x.montantZ12.centimes();
    f7 = qint64{x.coefficientZ12} * 100;
    f9 = qint64{x.denombrementligne};
    f8 = 1;
  } else if (z08) {
    // Here the coefficient is shared and the quantities are summed: quantities 1 and 2 at 0.8 give
    // f7 = 80 and f8 = 3.
    f5 = x.montantZ08.centimes();
    f7 = Montant::ArrondiMontant(p.coefficient).centimes();
    f9 = 1;
    f8 = qint64{x.quantiteZ08};
  } else {
    if (!x.forfaitsdentairesCMU.estNul()) {
      // A CCAM act keeps its own amount; the gathered packages are cleared below in both cases, so
      // they are used at most once.
      if (ccam && p.prestaCCAM) {
        f5 = p.montantpaye.centimes();
      } else {
        if (p.topsmg)
          chantier_.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("pas de forfait dentaire en SMG ???"));
        f5 = (x.forfaitsdentairesCMU + p.montantpaye).centimes();
      }
      x.forfaitsdentairesCMU = Montant();
    } else {
      f5 = (p.topsmg ? p.mtsmg : p.montantpaye).centimes();
    }
    const float diviseur = static_cast<float>(p.diviseur.versDouble());
    // Tested before the division, which would otherwise give an infinite or undefined coefficient.
    if (diviseur == 0.0f)
      throw ErreurConstruction(QStringLiteral("Le diviseur du coefficient de %1 est nul.").arg(nomActe(p)));
    // The division is done in float, then rounded to cents: a coefficient of 1.5 with a divisor of
    // 2 gives 0.75, so f7 is 75.
    const Montant coefficient = ArrondiMontantFloat(static_cast<float>(p.coefficient.versDouble()) / diviseur);
    f7 = coefficient.centimes();
    if (s == QLatin1String("37") || categorie == QLatin1String("B")) marquerActe().denombrement = x.denombrementligne;
    // A missing price is worked out from the amount paid: 48.00 with coefficient 2 and quantity 3
    // gives 24, then 8, written as 800 in field 10. In the CCAM set, acts with prestaCCAM or the
    // qualifier "N" keep their zero price. A zero coefficient or quantity is refused before it can
    // divide.
    if (prix.estNul() && (!ccam || (p.qualifdep != QLatin1String("N") && !p.prestaCCAM))) {
      if (coefficient.estNul() || p.quantite.estNul())
        throw ErreurConstruction(
            QStringLiteral("Le prix unitaire de %1 ne peut être calculé : son coefficient ou sa quantité est nul.")
                .arg(nomActe(p)));
      prix = Diviser(Diviser(p.montantpaye.valeur(), coefficient.valeur()), p.quantite);
    }
    // Read again: the act may carry its mark now.
    if (acte().denombrement == 0) marquerActe().denombrement = 1;
    f9 = qint64{acte().denombrement};
    f8 = Arrondi(p.quantite);
  }

  // These cases replace the price even when the sheet supplied one: the amount paid for HN, the
  // reimbursement base for the four codes below, and the base again for a CCAM act whose base was
  // forced, equals the amount paid and has no association code.
  if (p.presta == QLatin1String("HN")) {
    prix = p.montantpaye.valeur();
  } else if (!ccam && (p.presta == QLatin1String("ATL") || p.presta == QLatin1String("ATD") ||
                       p.presta == QLatin1String("PA") || p.presta == QLatin1String("DVO"))) {
    prix = p.baseremb.valeur();
  } else if (ccam && p.donneeforcee[2] && p.baseremb == p.montantpaye &&  // entry 3: the base forced
             Blanc(p.associationCCAM)) {
    prix = p.baseremb.valeur();
  }
  // Kept for group 1730. When the caller has supplied prixConstruits, the price is also recorded
  // there under the act's slot number.
  prix1610_ = prix;
  if (prixConstruits) (*prixConstruits)[l.prestfac.at(static_cast<std::size_t>(x.rangprestfse))] = prix;

  SSVbloc& g = nouveau(1610, 16);
  FixerDate(g, 1, l.datesaisie);
  FixerNombre(g, 2, qint64{l.lieuexec}, QStringLiteral("0"));
  FixerRogne(g, 3, ccam ? p.regroupementCCAM : p.presta);
  FixerRogne(g, 4, p.complementp);
  FixerNombre(g, 5, f5, MSigne);
  FixerRogne(g, 6, p.qualifdep);
  FixerNombre(g, 7, f7, QStringLiteral("####00"));
  FixerNombre(g, 8, f8, QStringLiteral("00"));
  FixerNombre(g, 9, f9, QStringLiteral("00"));
  FixerNombre(g, 10, Cents(prix), MSigne);
  FixerCentimes(g, 11, p.baseremb, MSigne);
  FixerNombre(g, 12, qint64{p.tauxremb}, QStringLiteral("##0"));
  FixerCentimes(g, 13, p.rembamo, MSigne);
  // Fields 11 and 13 were written from this act alone and are replaced by those of the whole
  // group. With a summed coefficient of 4, quantity 1, price 10.00 and rate 70, the base is 40.00
  // and the AMO part 28.00.
  if (!ccam && (z12 || z08)) {
    const Decimal facteur = z12 ? p.quantite * Decimal::Entier(x.coefficientZ12)
                                : Decimal::Entier(x.quantiteZ08) * p.coefficient;
    const Montant base = Montant::ArrondiMontant(facteur * prix);
    const Montant amo = Montant::ArrondiMontant((base * Decimal::Entier(p.tauxremb)).diviseParPuissanceDix(2));
    FixerCentimes(g, 11, base, MSigne);
    FixerCentimes(g, 13, amo, MSigne);
  }
  // Placed after the normal filling because it overwrites the qualifier, the base and the rate.
  if (ccam && p.remboursementexceptionnelCCAM == QLatin1String("N")) {
    Fixer(g, 6, QStringLiteral("N"));
    Fixer(g, 11, QStringLiteral("0"));
    Fixer(g, 12, QStringLiteral("0"));
  }
  if (conditionComplementaire()) {
    // For a practitioner using STS, outside a formatting run, a zero complementary part is left
    // blank instead of written as 0. An NGAP act whose complementary amount was forced still shows
    // its zero.
    const bool pourTarification = entree_.cartes.praticien.utilisationSTS && !x.miseenformeencours;
    const bool zeroEcrit = !pourTarification || (!ccam && p.rembcompforce);
    FixerCentimes(g, 14, p.rembcomp, zeroEcrit ? MSigne : MVide);
  }
  FixerCentimes(g, 15, p.mtm, MVide);
  ++compteurs().actes;
  return 1;
}

qint16 GroupesActes::FormaterGroupe1610Forfait(const QDate& date, qint16 lieuexec,
                                               const sheet::prestation_facturee& fo) {
  // The lump sum comes as a parameter and need not be the current act. Nothing here numbers it or
  // adds it to the totals, so the caller must have done both as needed.
  SSVbloc& g = nouveau(1610, 16);
  Fixer(g, 1, DateGroupe(date));
  FixerNombre(g, 2, qint64{lieuexec}, QStringLiteral("0"));
  FixerRogne(g, 3, fo.presta);
  FixerRogne(g, 4, fo.complementp);
  FixerCentimes(g, 5, fo.montantpaye, MSigne);
  Fixer(g, 6, QStringLiteral("L"));
  // Fixed values for a single unit: coefficient 1.00 in hundredths, quantity 1, count 1.
  Fixer(g, 7, QStringLiteral("100"));
  Fixer(g, 8, QStringLiteral("01"));
  Fixer(g, 9, QStringLiteral("01"));
  FixerNombre(g, 10, Cents(fo.prixunitaire), MSigne);
  FixerCentimes(g, 11, fo.baseremb, MSigne);
  FixerNombre(g, 12, qint64{fo.tauxremb}, QStringLiteral("##0"));
  // The AMO amount takes the whole reimbursement base, without applying the rate of field 12.
  FixerCentimes(g, 13, fo.baseremb, MSigne);
  FixerCentimes(g, 15, fo.mtm, MVide);
  ++compteurs().actes;
  return 1;
}

// ---------------------------------------------------------------------------
// Travel and complement groups.

qint16 GroupesActes::FormaterGroupe1620() {
  const sheet::prestation_facturee& d = deplacement();
  SSVbloc& g = nouveau(1620, 12);
  FixerDate(g, 1, ligne().datesaisie);
  Fixer(g, 2, d.presta);
  FixerCentimes(g, 3, d.montantpaye, MSigne);
  FixerNombre(g, 4, Arrondi(d.quantite), QStringLiteral("#0"));
  FixerNombre(g, 5, Cents(d.prixunitaire), MSigne);
  FixerCentimes(g, 6, d.baseremb, MSigne);
  FixerNombre(g, 7, qint64{d.tauxremb}, QStringLiteral("##0"));
  FixerCentimes(g, 8, d.rembamo, MSigne);
  if (conditionComplementaire()) {
    // Same rule as field 14 of group 1610, without the exception for a forced amount.
    const bool zeroEcrit = !entree_.cartes.praticien.utilisationSTS || c().miseenformeencours;
    FixerCentimes(g, 9, d.rembcomp, zeroEcrit ? MSigne : MVide);
  }
  FixerRogne(g, 10, d.qualifdep);
  // Taken from the act the travel follows, not from the travel act.
  FixerCentimes(g, 11, acte().mtm, MVide);
  ++compteurs().deplacements;
  return 1;
}

qint16 GroupesActes::FormaterGroupe1630() {
  const sheet::prestation_facturee& d = deplacement();
  SSVbloc& g = nouveau(1630, 12);
  FixerDate(g, 1, ligne().datesaisie);
  FixerRogne(g, 2, d.presta);
  FixerNombre(g, 3, Arrondi(d.quantite), QStringLiteral("##0"));
  FixerCentimes(g, 4, d.montantpaye, MSigne);
  FixerNombre(g, 5, Cents(d.prixunitaire), MSigne);
  FixerCentimes(g, 6, d.baseremb, MSigne);
  FixerNombre(g, 7, qint64{d.tauxremb}, QStringLiteral("##0"));
  FixerCentimes(g, 8, d.rembamo, MSigne);
  // Unlike group 1620, the field is set in every case, and the sheet's tpcomp alone decides
  // whether a zero shows as 0 or as blank.
  FixerCentimes(g, 9, d.rembcomp, Oui(entree_.feuille.facfse.tpcomp) ? MSigne : MVide);
  FixerRogne(g, 10, d.qualifdep);
  FixerCentimes(g, 11, acte().mtm, MVide);
  ++compteurs().deplacements;
  return 1;
}

qint16 GroupesActes::FormaterGroupe1710(const QString& code) {
  // Empty entries left by DecouperDents end here without a group, and the step still counts as
  // successful.
  if (Blanc(code)) return 1;
  SSVbloc& g = nouveau(1710, 2);
  Fixer(g, 1, FormatMotif(code, QStringLiteral("00000000")));
  ++compteurs().details;
  return 1;
}

qint16 GroupesActes::FormaterGroupe1730() {
  const sheet::prestation_facturee& p = acte();
  SSVbloc& g = nouveau(1730, 11, 1);
  Fixer(g, 1, FormatMotif(p.detaildent, QStringLiteral("0000000")));
  Fixer(g, 2, QStringLiteral("A"));
  FixerDate(g, 4, ligne().datesaisie);
  // The price as group 1610 finally wrote it, derived or replaced; the sheet's price serves only
  // if no group 1610 has set one. Fields 6 and 9 carry the same price, fields 8 and 10 the same
  // amount.
  const Decimal prix = prix1610_.value_or(p.prixunitaire);
  FixerNombre(g, 6, Cents(prix), MSigne);
  Fixer(g, 7, QStringLiteral("1"));
  FixerCentimes(g, 8, p.montantpaye, MSigne);
  FixerNombre(g, 9, Cents(prix), MSigne);
  FixerCentimes(g, 10, p.montantpaye, MSigne);
  ++compteurs().details;
  return 1;
}

qint16 GroupesActes::FormaterGroupe1820() {
  const sheet::prestation_facturee& p = acte();
  SSVbloc& g = nouveau(1820, 2);
  // The value 999 stands for the letter "R", which a numeric field cannot hold.
  if (p.codjustif == 999)
    Fixer(g, 1, QStringLiteral("R"));
  else
    FixerNombre(g, 1, p.codjustif, QStringLiteral("0"));  // QString::number's characters
  ++compteurs().complements;
  return 1;
}

qint16 GroupesActes::FormaterGroupe1820CCAM() {
  SSVbloc& g = nouveau(1820, 2);
  Fixer(g, 1, acte().codjustifCCAM);
  ++compteurs().complements;
  return 1;
}

qint16 GroupesActes::FormaterGroupe1830() {
  const std::optional<Appareil> appareil = entree_.references.LireAppareil(ligne().appasaisi);
  // An unknown appliance writes no group and leaves the context's apparmt and the counter as they
  // were, and the build goes on.
  if (!appareil) return 1;
  Appareil& a = c().apparmt;
  a = *appareil;
  ++compteurs().complements;
  SSVbloc& g = nouveau(1830, 8);
  Fixer(g, 1, a.discipline);
  Fixer(g, 2, a.modetraitement);
  Fixer(g, 3, a.identification);
  Fixer(g, 4, a.dateinstallation);
  Fixer(g, 5, a.puissance);
  Fixer(g, 6, a.zoneimplantation);
  Fixer(g, 7, a.numeroordre);
  return 1;
}

qint16 GroupesActes::FormaterGroupe1840() {
  const sheet::prestation_facturee& p = acte();
  SSVbloc& g = nouveau(1840, 4);
  Fixer(g, 1, p.ep);
  FixerDate(g, 2, p.datep);
  ++compteurs().complements;
  return 1;
}

qint16 GroupesActes::FormaterGroupe1850() {
  SSVbloc& g = nouveau(1850, 2);
  Fixer(g, 1, QStringLiteral("0"));
  ++compteurs().complements;
  return 1;
}

qint16 GroupesActes::FormaterGroupe1860() {
  SSVbloc& g = nouveau(1860, 2);
  // Only the number at the head of the text is used: "7AB" gives "07", and a text without leading
  // digits gives "00".
  FixerNombre(g, 1, NombreTete(acte().detaildent), QStringLiteral("00"));
  ++compteurs().complements;
  return 1;
}

qint16 GroupesActes::FormaterGroupe1870() {
  const sheet::executant& e = ligne().executantligne;
  SSVbloc& g = nouveau(1870, 10);
  // The identifier is padded to eight digits when it is a number, so 1234567 becomes 01234567. One
  // containing letters is written as entered, since the numeric pattern does not suit it.
  bool numerique = false;
  e.numident.trimmed().toLongLong(&numerique);
  Fixer(g, 1, numerique ? FormatMotif(e.numident, QStringLiteral("00000000")) : e.numident);
  Fixer(g, 2, FormatMotif(e.cleident, QStringLiteral("0")));
  Fixer(g, 3, FormatMotif(e.specia, QStringLiteral("00")));
  Fixer(g, 4, FormatMotif(e.zonetarif, QStringLiteral("00")));
  Fixer(g, 5, e.condexer);
  Fixer(g, 6, FormatMotif(e.codeconv, QStringLiteral("0")));
  // The identifier is cut in two: its first ten characters here, the eleventh in field 8. A
  // shorter text leaves field 8 empty.
  Fixer(g, 7, e.numrpps.left(10));
  Fixer(g, 8, e.numrpps.mid(10, 1));
  Fixer(g, 9, e.numstructure);
  ++compteurs().complements;
  return 1;
}

qint16 GroupesActes::FormaterGroupe1880() {
  SSVbloc& g = nouveau(1880, 2);
  Fixer(g, 1, ligne().executantligne.lieuexercice);
  ++compteurs().complements;
  return 1;
}

qint16 GroupesActes::FormaterGroupe1890() {
  SSVbloc& g = nouveau(1890, 2);
  Fixer(g, 1, ligne().executantligne.identreseau);
  ++compteurs().complements;
  return 1;
}

// ---------------------------------------------------------------------------
// Totals, forcing and coding groups.

qint16 GroupesActes::FormaterGroupe1910() {
  const ContexteConstructeurs& x = c();
  // This group belongs to the invoice and not to an act, so it bypasses nouveau() and its act
  // number, and fills field 0 itself.
  SSVbloc& g = chantier_.fsessv.NouveauGroupe(1910, 6, 0, false);
  FixerNombre(g, 0, qint64{x.nbactesfse}, QStringLiteral("##0"));
  const int devise = reglages_.devisetrans;
  // With any other currency setting the group keeps its act count, and the five amounts are not
  // written.
  if (devise != 0 && devise != 1 && devise != 2) return 1;
  const Montant montants[] = {x.montanttotalfse, x.montantamofse, x.montantrestefse, x.montantcompfse,
                              x.montantcompfacture};
  for (int i = 0; i < 5; ++i) {
    // Setting 1 converts the amounts; 0 and 2 write them as they are. Each amount is converted
    // separately, so rounding may make the converted remainder differ slightly from the difference
    // of the other two.
    const Montant m = devise == 1 ? caresheet::ConvertirDevise(montants[i], 0, 1) : montants[i];
    FixerCentimes(g, i + 1, m, QStringLiteral("#######0"));
  }
  return 1;
}

// Writes one group per code. With seulementCinq each code is replaced by "5": two codes give two
// groups "5".
void GroupesActes::groupesForcage(qint32 type, const sheet::ListeCodes& codes, bool seulementCinq) {
  const int n = Nombre(codes);
  for (int i = 1; i <= n; ++i) {
    SSVbloc& g = nouveau(type, 2);
    Fixer(g, 1, seulementCinq ? QStringLiteral("5") : codes.elements[i]);
  }
  // A forced amount has to be reported even when the list has no code, hence one "5" on its own.
  if (seulementCinq && n <= 0) {
    SSVbloc& g = nouveau(type, 2);
    Fixer(g, 1, QStringLiteral("5"));
  }
}

qint16 GroupesActes::FormaterGroupe2000() {
  const sheet::prestation_facturee& p = acte();
  // The forced data of a CCAM act counted from 1 (1 the justification, 2 the
  // fee, 3 the base, 4 the unit price, 5 the AMO amount) are donneeforcee 0
  // to 4: a forced base (entry 3) or AMO amount (entry 5) is forcing "5".
  if (p.prestaCCAM)
    groupesForcage(2000, p.forcageAMO, p.donneeforcee[2] || p.donneeforcee[4]);
  else
    groupesForcage(2000, p.forcageacteNGAP);
  return 1;
}

qint16 GroupesActes::FormaterGroupe2000Deplacement() {
  const sheet::prestation_facturee& d = deplacement();
  // Travel acts write their codes as listed; a forced base or amount does not turn them into "5"
  // here.
  groupesForcage(2000, d.prestaCCAM ? d.forcageAMO : d.forcageacteNGAP);
  return 1;
}

namespace {
// A list made of a single space holds no real code, and the callers then write no group 2010.
bool SeulBlanc(const sheet::ListeCodes& l) {
  return l.nb == 1 && l.elements.size() > 1 && l.elements[1] == QLatin1String(" ");
}
}  // namespace

qint16 GroupesActes::FormaterGroupe2010() {
  const sheet::prestation_facturee& p = acte();
  if (!SeulBlanc(p.forcageAMC)) groupesForcage(2010, p.forcageAMC);
  return 1;
}

qint16 GroupesActes::FormaterGroupe2010Deplacement() {
  const sheet::prestation_facturee& d = deplacement();
  if (!SeulBlanc(d.forcageAMC)) groupesForcage(2010, d.forcageAMC);
  return 1;
}

// Line and rank are parameters because ordinary acts and travel acts share this group, and acte()
// would give the wrong one for travel.
qint16 GroupesActes::FormaterGroupe2020(int l, int rang) {
  SSVbloc& g = nouveau(2020, 2);
  FixerCentimes(g, 1, acteA(l, rang).baserembthAMO, MSigne);
  return 1;
}

qint16 GroupesActes::FormaterGroupe2020SMG(const sheet::prestation_facturee& forfait) {
  SSVbloc& g = nouveau(2020, 2);
  FixerCentimes(g, 1, forfait.baserembthAMO, MSigne);
  return 1;
}

qint16 GroupesActes::FormaterGroupe2030() {
  SSVbloc& g = nouveau(2030, 3);
  Fixer(g, 1, QStringLiteral("O"));
  // The prevention code is brought to unaccented capitals, so "é" and "E" entered on a line give
  // the same field.
  Fixer(g, 2, MajusculeSansAccent(ligne().cpreventionc));
  return 1;
}

qint16 GroupesActes::FormaterGroupe2100() {
  const sheet::prestation_facturee& p = acte();
  SSVbloc& g = nouveau(2100, 13);
  FixerRogne(g, 1, p.presta);
  FixerRogne(g, 2, p.extensionCCAM);
  FixerRogne(g, 3, p.activiteCCAM);
  FixerRogne(g, 4, p.phasetraitementCCAM);
  // The four AMO modifiers keep their places in fields 5 to 8, cut to one character, and an absent
  // one leaves its field empty.
  for (int i = 1; i <= 4; ++i) Fixer(g, 4 + i, p.modCCAM.modAMO[static_cast<std::size_t>(i)].left(1));
  FixerRogne(g, 9, p.associationCCAM);
  Fixer(g, 10, p.remboursementexceptionnelCCAM);
  FixerRogne(g, 11, p.supplementchargeCCAM);
  QString amc;
  // The AMC modifiers are joined in one field, so their places are lost: empty, "K", empty, "7"
  // gives "K7".
  for (int i = 1; i <= 4; ++i) amc += Rogne(p.modCCAM.modAMC[static_cast<std::size_t>(i)]);
  Fixer(g, 12, amc);
  ++compteurs().codages;
  return 1;
}

qint16 GroupesActes::FormaterGroupe2200() {
  const QString& t = acte().detaildent;
  // No tooth text means no group, which is not a failure.
  if (Blanc(t)) return 1;
  SSVbloc& g = nouveau(2200, 17);
  for (int i = 1; i <= 16; ++i) {
    // Teeth are read at fixed places, two characters every three: in "11+12+13" they start at 0, 3
    // and 6. Past the end of the text, or where no digit is found, the number is 0 and the field
    // stays empty. A seventeenth tooth would not be read.
    const QString dent = FormatMotif(NombreTete(t.mid(3 * i - 3, 2)), QStringLiteral("00"));
    Fixer(g, i, dent == QLatin1String("00") ? QString() : dent);
  }
  return 1;
}

qint16 GroupesActes::FormaterGroupe3530(int k) {
  const sheet::ListeCodes& l = acte().forcageCCAM;
  SSVbloc& g = nouveau(3530, 2);
  // An index outside the list gives an empty field and not a read out of bounds; the group itself
  // is still added.
  Fixer(g, 1, k >= 1 && k <= Nombre(l) ? l.elements[k] : QString());
  return 1;
}

// Writes the act's STS formula groups, and nothing when pourSTS is false. The "U" module or topcmu
// settles the matter first. Otherwise an act with its own formula gets a copy of it, and one
// without takes those of the imported file and of the invoice.
qint16 GroupesActes::FormaterGroupe3710(bool pourSTS, int l, int rang) {
  if (!pourSTS) return 1;
  const sheet::facture& f = entree_.feuille.facfse;
  const sheet::prestation_facturee& p = acteA(l, rang);
  const bool formuleActe = p.FormuleSTSacte.typegroupe != 0;
  const auto simple = [this](const QString& formule) {
    SSVbloc& g = nouveau(3710, 3);
    Fixer(g, 1, formule);
    Fixer(g, 2, QStringLiteral("0"));
  };
  const auto copieActe = [&](bool formuleSurTrois) {
    TableauGroupesFSE& t = chantier_.fsessv;
    // The new group is made current before it is filled. The assignment replaces the whole block,
    // its type and fields included, so the stored field 0 has to be put back to four digits
    // afterwards.
    t.FixerIndex(t.AjouterGroupeFSE(t.indexfsessv()));
    SSVbloc& g = t[t.indexfsessv()];
    g = p.FormuleSTSacte;
    if (!g.champ.isEmpty()) g.champ[0] = FormatMotif(depuisAnsi(g.champ[0]), M0000).toLatin1();
    if (formuleSurTrois && g.champ.size() > 1)
      g.champ[1] = FormatMotif(depuisAnsi(g.champ[1]), QStringLiteral("000")).toLatin1();
  };
  // In this branch the formula depends on the act's code: a dental act found in the references
  // gets "011" with its amount, HN gets its own formula or no group, and the rest get "052".
  if (chantier_.marques.IdentModuleSTS(f) == QLatin1String("U") || f.topcmu) {
    if (entree_.references.ActeDentaireCMU(Rogne(p.presta))) {
      SSVbloc& g = nouveau(3710, 5);
      Fixer(g, 1, QStringLiteral("011"));
      Fixer(g, 2, QStringLiteral("1"));
      Fixer(g, 3, QStringLiteral("1"));
      FixerCentimes(g, 4, p.montantpaye, QStringLiteral("#####000"));
    } else if (Rogne(p.presta) == QLatin1String("HN")) {
      if (formuleActe) copieActe(true);
    } else {
      simple(QStringLiteral("052"));
    }
    return 1;
  }
  // An imported care sheet's formulas: the file's invoice formula, and the
  // act's own formula code of its act line when it is "052".
  if (entree_.importxml) {
    // These additions do not exclude one another: an act may receive the file's formula, then
    // "052", then the invoice's formula below.
    const sheet::FeuilleXML& x = entree_.feuille.xml;
    const QString& formuleFichier = x.formulefacture;
    if (!formuleFichier.isEmpty() && !formuleActe) simple(FormatMotif(formuleFichier, QStringLiteral("000")));
    if (l + 1 >= 1 && l + 1 < x.formulesactes.size()) {
      const QStringList& formules = x.formulesactes[l + 1];
      if (rang + 1 < formules.size()) {
        const QString code = FormatMotif(formules[rang + 1].trimmed(), QStringLiteral("000"));
        if (!formuleActe && code == QLatin1String("052")) simple(code);
      }
    }
  }
  const SSVbloc& fac = f.FormuleSTSfacture;
  if (fac.typegroupe > 0 && !formuleActe) {
    // The invoice formula has no place for field 0 of an act's group, so its fields move up by
    // one: with n = 3, fields 0 to 2 go to 1 to 3, hence n + 1 fields. The first is put to three
    // digits, the others are copied byte for byte.
    const int n = fac.nbchamps;
    SSVbloc& g = nouveau(3710, n + 1);
    Fixer(g, 1, FormatMotif(n > 0 && !fac.champ.isEmpty() ? depuisAnsi(fac.champ[0]) : QString(), QStringLiteral("000")));
    for (int i = 1; i < n && i < fac.champ.size(); ++i) g.champ[i + 1] = fac.champ[i];
  } else if (formuleActe) {
    copieActe(false);
  }
  return 1;
}

}  // namespace velorand::invoice
