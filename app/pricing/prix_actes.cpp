/*
 * Prices one act: TarifierActe checks the inputs, settles the tariff zone and hands over to the
 * practitioner or auxiliary path by category. Those paths read the unit price and any majoration
 * from the prixprest table, then work out a base bounded by the amount paid. The table reads go
 * through lirePrixPrest, which fetches every period of a key and picks the row in memory. Negative
 * statuses report a failed check or a missing row; several acts take their base straight from the
 * fee or from the device table instead.
 */
#include "pricing/prix_actes.h"

#include "common/erreur.h"
#include "data/bases.h"
#include "pricing/lignes_datees.h"

#include <velorand/ini.h>

#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>

namespace velorand::pricing {

namespace {

const QString kN = QStringLiteral("N");
const QString kF = QStringLiteral("F");
const QString kP = QStringLiteral("P");
const QString kU = QStringLiteral("U");

// An absent value fails too, so code that passed this test may dereference the optional.
bool conventionValide(const std::optional<int>& c) { return c && *c >= 0 && *c <= 3; }

bool dans(const QString& code, std::initializer_list<const char*> liste) {
  for (const char* c : liste)
    if (code == QLatin1String(c)) return true;
  return false;
}

// One read of the price table: the first row (latest validity start) of the
// conditions given, or no row. Conditions: speciality, act, zone and
// convention, each optional; the date always.
struct Lecture {
  // An empty optional stands for a text that is not a number; lirePrixPrest then finds no row if
  // that key is one of its conditions.
  std::optional<int> specialite, zone, convention;
  QString acte;
};

// The column order is a contract with the callers: once LignesValides drops the two dates and
// lirePrixPrest the first column, index 0 is prixconv, 1 prixauto, 2 majornuit and 3 majordjf.
QString construireTextePrixPrest(const QString& suffixeeuro, bool avecZone) {
  QString sql = QStringLiteral("select (convention = ?), prixconv, prixauto, majornuit, majordjf, debutvalid, finvalid "
                               "from %1 where specia = ? and Prestation = ?")
                    .arg(TablePrixPrestations(suffixeeuro));
  if (avecZone) sql += QStringLiteral(" and zonetarif = ?");
  // Every period of the key, the one of the date chosen: a sheet's lines of
  // several dates share the read.
  sql += QStringLiteral(" order by debutvalid desc, id");
  // Latest start first, then id, so the first row kept is the most recent period and ties are
  // settled the same way each time.
  return sql;
}

// The read's text, made once for the two usual tables: the same text every
// time, so the kept reads find it by its storage.
QString textePrixPrest(const QString& suffixeeuro, bool avecZone) {
  static const QString textes[4] = {
      construireTextePrixPrest(QString(), false), construireTextePrixPrest(QString(), true),
      construireTextePrixPrest(QStringLiteral("e"), false), construireTextePrixPrest(QStringLiteral("e"), true)};
  if (suffixeeuro.isEmpty()) return textes[avecZone ? 1 : 0];
  if (suffixeeuro == QLatin1String("e")) return textes[avecZone ? 3 : 2];
  return construireTextePrixPrest(suffixeeuro, avecZone);
}

// `avecConvention` unset: the convention's row when there is one, else the
// first row of any convention.
std::optional<QVariantList> lirePrixPrest(data::BasesDonnees& bases, const QString& suffixeeuro, const QDate& date,
                                          const Lecture& l, bool avecZone, std::optional<bool> avecConvention) {
  if (!l.specialite) return std::nullopt;
  if (avecZone && !l.zone) return std::nullopt;
  // An unset avecConvention passes without a convention number, since that mode can fall back on
  // the first row.
  if (avecConvention.value_or(false) && !l.convention) return std::nullopt;
  // The convention is not a condition of the read but a first column the
  // engine works out (convention = ?, Null without one): the reads with and
  // without it are one read, in the same order, the rows of the convention
  // those it marks true.
  QVariantList valeurs{l.convention ? QVariant(*l.convention) : QVariant(QMetaType::fromType<int>()), *l.specialite,
                       l.acte};
  // Must stay last: the values follow the order of the placeholders, convention, specia,
  // Prestation, then zonetarif.
  if (avecZone) valeurs << *l.zone;
  std::vector<QVariantList> lignes = LignesValides(bases, textePrixPrest(suffixeeuro, avecZone), valeurs, date);
  if (lignes.empty()) return std::nullopt;
  auto retenue = lignes.begin();
  // Unset and true both look for the convention's row; false takes the first row whatever its
  // convention.
  if (avecConvention.value_or(true)) {
    // A Null convention marks no row.
    retenue = std::find_if(lignes.begin(), lignes.end(), [](const QVariantList& v) { return ConditionVraie(v.front()); });
    if (retenue == lignes.end()) {
      // This tests whether the option is set, not its value: false never gets here, so set means
      // the convention is required and unset means fall back on the first row.
      if (avecConvention) return std::nullopt;
      retenue = lignes.begin();
    }
  }
  // Drops the convention test, so callers index the prices from 0.
  retenue->removeFirst();
  return std::move(*retenue);
}

Lecture lecture(const CleTarif& cle, bool acteNettoye) {
  // The price reads trim the act code; the majoration reads pass it exactly as given.
  return {CleNumerique(cle.specialite), CleNumerique(cle.zone), CleNumerique(cle.convention),
          acteNettoye ? cle.acte.trimmed() : cle.acte};
}

int lireMajoration(data::BasesDonnees& bases, const QString& suffixeeuro, const CleTarif& cle, int colonne,
                   Decimal& valeur) {
  const Lecture l = lecture(cle, false);
  // Status 0 leaves valeur untouched, whereas a missing row sets it to zero with -15. Callers that
  // ignore the status therefore need valeur initialised beforehand.
  if (!conventionValide(l.convention)) return 0;
  // Under the convention the row of any convention serves; outside it only
  // the rows of convention 0.
  const auto q = lirePrixPrest(bases, suffixeeuro, cle.date, l, true, *l.convention == 0);
  if (!q) {
    valeur = Decimal();
    return -15;
  }
  valeur = MontantColonne((*q)[colonne]);
  return 1;
}

// The base of an ordinary act: majoration + price x coefficient x quantity,
// bounded by a non-zero amount paid.
Montant baseActe(const Decimal& coefficient, const Decimal& prix, const Decimal& quantite, Montant paye,
                 const Decimal& majoration) {
  // Price 2.00, coefficient 10, quantity 1 and majoration 5.00 give 25.00; a fee of 20.00 brings
  // it down to 20.00, while a fee of 0 sets no bound.
  const Montant somme = Montant::ArrondiMontant(majoration + prix * coefficient * quantite);
  if (!paye.estNul() && paye < somme) return paye;
  return somme;
}

// Whole euros, a half going to the even euro (52.50 -> 52, 53.50 -> 54).
Montant eurosEntiersPairs(const Decimal& valeur) {
  Decimal d = valeur.reduit();
  // Limits the scale so that the power of ten below and the doubled remainder fit in 64 bits.
  if (d.echelle() > 15) d = d.arrondiDemiEloigne(15).reduit();  // far below any half
  if (d.echelle() <= 0) return Montant::ArrondiMontant(d);
  qint64 unite = 1;
  for (int i = 0; i < d.echelle(); ++i) unite *= 10;
  // Integer division truncates toward zero and the remainder keeps the sign, hence the absolute
  // value for the half test and the step away from zero. For 52.50 the whole part is 52 and the
  // remainder exactly half; 52 is even, so it stays.
  qint64 entier = d.mantisse() / unite;
  const qint64 reste = d.mantisse() % unite;
  const qint64 double_reste = 2 * (reste < 0 ? -reste : reste);
  if (double_reste > unite || (double_reste == unite && entier % 2 != 0)) entier += d.mantisse() < 0 ? -1 : 1;
  return Montant::DepuisCentimes(entier * 100);
}

// The base of the flat acts "A" and "AM": their table price and then the
// total with the majoration in whole euros, bounded by the amount paid (so a
// fee of 0 gives 0).
Montant baseActeA(data::BasesDonnees& bases, const QString& suffixeeuro, const CleTarif& cle, Montant paye,
                  const Decimal& majoration) {
  // The price is rounded before the majoration is added, and the sum again: 52.50 plus 1.00 gives
  // 52, then 53, where a single rounding of 53.50 would give 54. Coefficient and quantity play no
  // part.
  const Montant prix = eurosEntiersPairs(PrixTableActeA(bases, suffixeeuro, cle));
  const Montant total = eurosEntiersPairs(majoration + prix.valeur());
  return total < paye ? total : paye;
}

// Returns the query already positioned on the first row by ident, with column 0 the threshold, 1
// FTN and 2 FTR.
std::optional<QSqlQuery> appareil(data::BasesDonnees& bases, const Appareil& a, bool avecZone) {
  // An empty class or zone (the care sheet passes none) matches a device
  // recorded without one, whether the column holds '' or Null.
  auto texte = [](const QString& t) {
    // A null QString would be bound as SQL Null, and an equality with Null matches no row, so it
    // is turned into an empty text.
    const QString v = t.trimmed();
    return QVariant(v.isNull() ? QStringLiteral("") : v);
  };
  QString sql = QStringLiteral("select seuil, FTN, FTR from APPAREILS where coalesce(classe, '') = ?");
  QVariantList valeurs{texte(a.classe)};
  if (avecZone) {
    sql += QStringLiteral(" and coalesce(zone, '') = ?");
    valeurs << texte(a.zone);
  }
  sql += QStringLiteral(" order by ident");
  QSqlQuery q = bases.executer(sql, valeurs);
  if (!q.next()) return std::nullopt;
  return q;
}

// Unlike baseActe, a fee of 0 is a bound here and gives a base of 0.
Montant baseAppareil(const Decimal& forfait, Montant paye) {
  const Montant f = eurosEntiersPairs(forfait);
  return f < paye ? f : paye;
}

// Strictly above: an activity equal to the threshold stays on the lower side, and a Null threshold
// counts as 0.
bool auDessusDuSeuil(const Decimal& activite, const QVariant& seuil) {
  return activite > MontantColonne(seuil);
}

// Ordinary acts end with status 0, the acts whose base comes from the fee with 1. The quantity
// arrives ready multiplied, because category A counts denombrement and category B does not.
int tarifierAuxiliaire(data::BasesDonnees& bases, const ParametresTarif& p, ActeATarifer& a, const Decimal& quantite,
                       int specialite) {
  a.dateTarif = a.dateActe;
  const CleTarif cle{a.dateTarif, a.specialite, a.convention, a.acte, a.zone};
  const int lu = LirePrixActe(bases, p.suffixeeuro, cle, a.prixUnitaire);
  // Records that the table was consulted, not that a price was found: it is true for -14 as well.
  a.prixLu = lu != -17;
  if (lu < 0) return lu;
  if (dans(a.acte, {"ATD", "ATL"})) {
    a.base = *a.montantPaye;
    return 1;
  }
  if (dans(a.acte, {"PA", "DVO"})) {
    // TarifierActe keeps the incoming base of these two acts, so one already entered wins over the
    // fee; the unit price then mirrors the base.
    if (a.base.estNul()) a.base = *a.montantPaye;
    a.prixUnitaire = a.base.valeur();
    return 1;
  }
  // Speciality 27 skips this block, so its complement is ignored, even one that would give -15
  // elsewhere.
  if (specialite != 27 && !a.complement.isEmpty()) {
    if (a.complement != kN && a.complement != kF) return -15;
    // Night and Sunday alike take the table amount here, with no calculated alternative, and a
    // missing row stops the pricing with -15.
    a.natureMajoration = kF;
    Decimal valeur;
    const int statut = a.complement == kN ? LireMajorationNuit(bases, p.suffixeeuro, cle, valeur)
                                          : LireMajorationDimanche(bases, p.suffixeeuro, cle, valeur);
    if (statut < 0) {
      a.majoration = Decimal();
      a.base = Montant();
      return -15;
    }
    a.majoration = Montant::ArrondiMontant(valeur).valeur();
  }
  a.base = baseActe(*a.coefficient, a.prixUnitaire, quantite, *a.montantPaye, a.majoration);
  return 0;
}

int tarifierPraticien(data::BasesDonnees& bases, const ParametresTarif& p, ActeATarifer& a, int specialite) {
  a.dateTarif = a.dateActe;
  if (p.feuilledentaire) {
    // On a dental sheet these acts are priced at the second date, which then serves every table
    // read below through cle.
    if (((specialite == 19 || specialite == 36) && dans(a.acte, {"SPR", "SC", "TO"})) ||
        (specialite == 18 && dans(a.acte, {"PRO", "SCM", "ORT"})))
      a.dateTarif = a.dateSeconde;
  }
  // Device acts are settled before any price read, so prixUnitaire and prixLu keep the values they
  // came with.
  if ((specialite == 6 || specialite == 76) && dans(a.acte, {"035", "753"})) {
    a.base = a.acte == QLatin1String("035") ? ForfaitTechniqueClasseZone(bases, a.appareil, *a.montantPaye)
                                            : ForfaitTechniqueClasse(bases, a.appareil, *a.montantPaye);
    return 1;
  }
  const CleTarif cle{a.dateTarif, a.specialite, a.convention, a.acte, a.zone};
  const bool acteA = dans(a.acte, {"A", "AM"});
  // A and AM take their price later, in baseActeA, which uses another read. Their nature is F, so
  // the unit price left unread here does not enter their majoration.
  if (!acteA) {
    const int lu = LirePrixActe(bases, p.suffixeeuro, cle, a.prixUnitaire);
    a.prixLu = lu != -17;
    if (lu < 0) return lu;
  }
  if (dans(a.acte, {"ATD", "ATL"})) {
    a.base = *a.montantPaye;
    return 1;
  }
  // An empty complement sets the nature but adds no majoration; U skips nature and table, and
  // another code gives -15.
  if (a.complement.isEmpty() || a.complement == kN || a.complement == kF) {
    ValeursMajoration v;
    a.natureMajoration = NatureMajoration(a.acte, *a.coefficient);
    if (a.complement == kN) {
      if (a.natureMajoration == kP) v.nuitCalculee = MajorationNuitCalculee(*a.coefficient, a.prixUnitaire);
      // The status is not tested: a missing row gives a table value of 0, so nature F adds nothing
      // and nature P can still retain the calculated amount. The auxiliaries' path refuses the act
      // in that case.
      LireMajorationNuit(bases, p.suffixeeuro, cle, v.nuitTable);
      RetenirMajorationNuit(a.prixUnitaire, a.natureMajoration, v.nuitCalculee, v.nuitTable, v.nuitRetenue);
      a.majoration = v.nuitRetenue;
    } else if (a.complement == kF) {
      if (a.natureMajoration == kP) v.dimancheCalculee = MajorationDimancheCalculee(*a.coefficient, a.prixUnitaire);
      LireMajorationDimanche(bases, p.suffixeeuro, cle, v.dimancheTable);
      RetenirMajorationDimanche(a.prixUnitaire, a.natureMajoration, v.dimancheCalculee, v.dimancheTable,
                                v.dimancheRetenue);
      a.majoration = v.dimancheRetenue;
    }
  } else if (a.complement == kU) {
    a.majoration = p.prixurgence;
  } else {
    return -15;
  }
  a.base = acteA ? baseActeA(bases, p.suffixeeuro, cle, *a.montantPaye, a.majoration)
                 : baseActe(*a.coefficient, a.prixUnitaire, *a.quantite, *a.montantPaye, a.majoration);
  return 1;
}

}  // namespace

// Accepts ASCII digits alone, so a sign or a decimal point gives no value, and "075" reads as 75.
// Nine digits at most keep the number within an int.
std::optional<int> CleNumerique(const QString& texte) {
  const QString t = texte.trimmed();
  if (t.isEmpty() || t.size() > 9) return std::nullopt;
  for (const QChar c : t)
    if (c.unicode() < u'0' || c.unicode() > u'9') return std::nullopt;
  return t.toInt();
}

// Null counts as zero, so callers cannot tell an empty column from a stored 0.
Decimal MontantColonne(const QVariant& v) {
  if (v.isNull()) return Decimal();
  return Decimal::DepuisDouble(v.toDouble());
}

QString TablePrixPrestations(const QString& suffixeeuro) {
  // A table name cannot be a bound value, so the suffix is limited to nothing or the letter e in
  // either case before it joins the SQL text.
  if (!suffixeeuro.isEmpty() && suffixeeuro.compare(QLatin1String("e"), Qt::CaseInsensitive) != 0)
    throw Erreur(13, QStringLiteral("Suffixe de table de tarifs incorrect : ") + suffixeeuro);
  return QStringLiteral("prixprest") + suffixeeuro;
}

// An invalid convention returns -17 and leaves prix as it was; a missing row returns -14 and sets
// it to zero.
int LirePrixActe(data::BasesDonnees& bases, const QString& suffixeeuro, const CleTarif& cle, Decimal& prix) {
  const Lecture l = lecture(cle, true);
  if (!conventionValide(l.convention)) return -17;
  std::optional<QVariantList> q;
  if (*l.convention == 0) {
    // Convention 0 requires a row of its own and reads prixauto; the other conventions read
    // prixconv and may fall back on another convention's row.
    q = lirePrixPrest(bases, suffixeeuro, cle.date, l, true, true);
    if (!q) {
      prix = Decimal();
      return -14;
    }
    prix = MontantColonne((*q)[1]);
    return 1;
  }
  // The row of the convention, else the first row: both come from one read.
  q = lirePrixPrest(bases, suffixeeuro, cle.date, l, true, std::nullopt);
  if (!q) {
    prix = Decimal();
    return -14;
  }
  prix = MontantColonne((*q)[0]);
  return 1;
}

int LireMajorationNuit(data::BasesDonnees& bases, const QString& suffixeeuro, const CleTarif& cle, Decimal& valeur) {
  // Index 2 is majornuit in the row that lirePrixPrest returns.
  return lireMajoration(bases, suffixeeuro, cle, 2, valeur);
}

int LireMajorationDimanche(data::BasesDonnees& bases, const QString& suffixeeuro, const CleTarif& cle,
                           Decimal& valeur) {
  // Index 3 is majordjf in that same row.
  return lireMajoration(bases, suffixeeuro, cle, 3, valeur);
}

Decimal PrixTableActeA(data::BasesDonnees& bases, const QString& suffixeeuro, const CleTarif& cle) {
  const Lecture l = lecture(cle, true);
  if (!conventionValide(l.convention)) return Decimal();
  // Under the convention the zone is not a condition of this read.
  const bool conventionne = *l.convention != 0;
  // The convention is required in both cases, without the fallback of LirePrixActe; the zone is a
  // condition for convention 0 alone. No row gives a price of 0.
  const auto q = lirePrixPrest(bases, suffixeeuro, cle.date, l, !conventionne, true);
  if (!q) return Decimal();
  return MontantColonne((*q)[conventionne ? 0 : 1]);
}

QString NatureMajoration(const QString& acte, const Decimal& coefficient) {
  // The threshold is inclusive: K at 15 is P and lets a calculated majoration compete with the
  // table, K at 14.5 is F and takes the table amount.
  if (dans(acte, {"K", "KA", "KC", "KE", "Z", "ZN", "D", "DC", "SC", "SCM", "SF"}))
    return coefficient >= Decimal::Entier(15) ? kP : kF;
  return kF;
}

Decimal MajorationNuitCalculee(const Decimal& coefficient, const Decimal& prixUnitaire) {
  // Ten percent of price times coefficient: 2.00 at coefficient 20 gives 4.00.
  return (prixUnitaire * Decimal::Entier(10) * coefficient).diviseParPuissanceDix(2);
}

Decimal MajorationDimancheCalculee(const Decimal& coefficient, const Decimal& prixUnitaire) {
  // Five percent, half the night amount: 2.00 at coefficient 20 gives 2.00.
  return (prixUnitaire * Decimal::Entier(5) * coefficient).diviseParPuissanceDix(2);
}

int RetenirMajorationNuit(const Decimal& prixUnitaire, const QString& nature, const Decimal& calculee,
                          const Decimal& table, Decimal& retenue) {
  if (nature == kF) {
    retenue = table;
    return 1;
  }
  if (nature != kP) return 0;
  // The cap is 15 unit prices. With price 2.00, calculated 40.00 and table 25.00, the amount
  // retained is 30.00. An unknown nature returns 0 above and leaves retenue unchanged.
  const Decimal plafond = prixUnitaire * Decimal::Entier(15);
  if (calculee <= table)
    retenue = table;
  else
    retenue = calculee < plafond ? calculee : plafond;
  return 1;
}

int RetenirMajorationDimanche(const Decimal& prixUnitaire, const QString& nature, const Decimal& calculee,
                              const Decimal& table, Decimal& retenue) {
  if (nature == kF) {
    retenue = table;
    return 1;
  }
  if (nature != kP) return 0;
  // The cap is 8 unit prices, and a cap below the table amount gives way to it: price 2.00,
  // calculated 20.00 and table 18.00 compare with a cap of 16.00 and retain 18.00.
  const Decimal plafond = prixUnitaire * Decimal::Entier(8);
  if (calculee <= table) {
    retenue = table;
    return 1;
  }
  if (calculee < plafond) {
    retenue = calculee;
    return 1;
  }
  retenue = plafond;
  if (plafond < table) {
    retenue = table;
    return 1;
  }
  // Status 0 here still comes with a value, the cap; it differs from the 0 for an unknown nature,
  // where retenue is not written.
  return 0;
}

Montant ForfaitTechniqueClasseZone(data::BasesDonnees& bases, const Appareil& a, Montant montantPaye) {
  Decimal forfait;
  // Above the threshold FTR applies, otherwise FTN; without a device row the fee stays 0 and so
  // does the base.
  if (const auto q = appareil(bases, a, true))
    forfait = MontantColonne(q->value(auDessusDuSeuil(a.activite, q->value(0)) ? 2 : 1));
  return baseAppareil(forfait, montantPaye);
}

Montant ForfaitTechniqueClasse(data::BasesDonnees& bases, const Appareil& a, Montant montantPaye) {
  Decimal forfait;
  // The first row of the class, whatever its zone, decides the threshold and supplies FTR. At or
  // below the threshold FTN comes from a second read that includes the zone, and stays 0 if that
  // finds nothing.
  if (const auto q = appareil(bases, a, false)) {
    if (auDessusDuSeuil(a.activite, q->value(0)))
      forfait = MontantColonne(q->value(2));
    else if (const auto z = appareil(bases, a, true))
      forfait = MontantColonne(z->value(1));
  }
  return baseAppareil(forfait, montantPaye);
}

QString ZoneTarifaire(const QString& fichierinilocal, const QString& zone) {
  const std::string f = fichierinilocal.toStdString();
  // tarifOM is the master switch: unless it is 1, the three settings below are not read and the
  // zone passes through.
  if (f.empty() || ini::readInt(f, "general", "tarifOM", 0) != 1) return zone;
  QString z = zone;
  // Later settings override earlier ones: with all three at 1 the result is "96".
  if (ini::readInt(f, "general", "tarifantilles", 0) == 1) z = QStringLiteral("98");
  if (ini::readInt(f, "general", "tarifguyanereunion", 0) == 1) z = QStringLiteral("97");
  if (ini::readInt(f, "general", "tarifmayotte", 0) == 1) z = QStringLiteral("96");
  return z;
}

int TarifierActe(data::BasesDonnees& bases, const ParametresTarif& p, ActeATarifer& a) {
  if (a.denombrement == 0) a.denombrement = 1;
  a.majoration = Decimal();
  // PA and DVO may carry an entered base that the auxiliaries' path uses, so theirs is not
  // cleared.
  if (!dans(a.acte, {"PA", "DVO"})) a.base = Montant();

  const auto specialite = CleNumerique(a.specialite);
  if (!specialite || *specialite == 0 || *specialite > 80) return -6;
  if (!conventionValide(CleNumerique(a.convention))) return -17;
  // These three checks must precede the dispatch: the pricing paths dereference the optionals
  // without testing them again.
  if (!a.montantPaye) return -16;
  if (!a.quantite) return -19;
  if (!a.coefficient) return -20;
  if (a.zone.isEmpty()) return -13;

  // Written back to the act, so the caller sees the zone used for pricing.
  a.zone = ZoneTarifaire(p.fichierinilocal, a.zone);

  if (a.categorie == QLatin1String("R")) return tarifierPraticien(bases, p, a, *specialite);
  if (a.categorie == QLatin1String("A"))
    return tarifierAuxiliaire(bases, p, a, *a.quantite * Decimal::Entier(a.denombrement), *specialite);
  if (a.categorie == QLatin1String("B")) return tarifierAuxiliaire(bases, p, a, *a.quantite, *specialite);
  // Category H succeeds without any price read; its base stays as set above.
  if (a.categorie == QLatin1String("H")) return 1;
  return -2;
}

Montant CalculerBaseTheorique(data::BasesDonnees& bases, const QString& suffixeeuro, const QString& convention,
                              Montant base, const QString& acte, const QDate& dateActe, const QString& specialite,
                              const QString& zone) {
  // The comparison is on the exact text, so " 0" or "00" returns the base unchanged.
  if (convention != QLatin1String("0")) return base;
  if (acte.startsWith(QLatin1String("ID")) || acte.startsWith(QLatin1String("IK")) ||
      acte.startsWith(QLatin1String("IF")))
    return Montant();
  Decimal prix;
  // Reads the price under convention 1, so prixconv is used and not prixauto. The result is the
  // price of one unit, without coefficient, quantity or majoration, and zone is taken as given,
  // with no ZoneTarifaire step.
  if (LirePrixActe(bases, suffixeeuro, {dateActe, specialite, QStringLiteral("1"), acte, zone}, prix) < 0)
    return Montant();
  return Montant::ArrondiMontant(prix);
}

}  // namespace velorand::pricing
