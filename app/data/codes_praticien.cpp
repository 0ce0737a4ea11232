/*
 * Reads pick lists, practitioner codes and act prices from the billing base, adds the prescribers
 * and banks typed by hand, and writes the print settings. A price look-up starts from three fields
 * of the card's current situation, which formatCode and nombreCode turn into numbers for the
 * query; when that profile has no row, PrixPrestation hands over to PrixPrestationTousProfils.
 * Both check the table suffix before it enters the SQL text. The functions that add an entry
 * insert first and read the list afterwards, so the caller gets the table as it then stands.
 */
#include "data/codes_praticien.h"

#include "common/outils_texte.h"
#include "common/texte_ansi.h"
#include "common/profil.h"

#include <QRegularExpression>

#include <cmath>

namespace velorand::data {

namespace {

QString champSituation(const DonneesCPS& carte, int i) {
  const SSVbloc& s = carte.situationCourante();
  return DonneesCPS::champ(s, i);
}

// Format(texte, "00"): a number on `chiffres` digits; an empty text stays empty, another text as it is.
QString formatCode(const QString& texte, int chiffres) {
  // Zeros are added but digits are not cut: on 2 digits "7" gives "07" and "123" stays "123". Text
  // that is no number comes back untrimmed, so a caller that needs a number must still check it,
  // as nombreCode does.
  const QString t = texte.trimmed();
  if (t.isEmpty() || !EstNumerique(t)) return texte;
  const long long n = std::llround(NombreEnTete(VirguleEnPoint(t)));
  return QString::number(n).rightJustified(chiffres, u'0');
}

// Reads in base ten, so the zeros added by formatCode do no harm: "08" gives 8. An empty code does
// not count as 0: toInt fails on it and the error ends the price look-up.
int nombreCode(const QString& texte) {
  bool ok = false;
  const int n = texte.trimmed().toInt(&ok);
  if (!ok) throw Erreur(13, QStringLiteral("Type incompatible"));
  return n;
}

QList<ElementListe> prescripteurs(BasesDonnees& base) {
  QList<ElementListe> liste;
  QSqlQuery q = base.executer(QStringLiteral("select nompresc, identpresc from prescripteur order by nompresc"));
  while (q.next()) {
    const QString nom = q.value(0).toString();
    if (nom.isEmpty()) continue;
    liste.append({nom, static_cast<qint32>(NombreEnTete(q.value(1).toString()))});
  }
  return liste;
}

QStringList banques(BasesDonnees& base, bool triees) {
  QStringList liste;
  QSqlQuery q = base.executer(triees ? QStringLiteral("select nom from banque order by nom")
                                     : QStringLiteral("select nom from banque"));
  while (q.next())
    if (!q.value(0).toString().isEmpty()) liste.append(q.value(0).toString());
  return liste;
}

}  // namespace

QString CodeSpecialitePS(const DonneesCPS& carte) { return formatCode(champSituation(carte, 13), 2); }

// The codes are compared as two-digit text, hence the call to CodeSpecialitePS rather than a
// reading of the raw field. A code not listed here gives "1", and so does an empty field.
// Health-centre mode is tested first and does not read the card.
QString TypePSTarif(const DonneesCPS& carte, bool modecentresante) {
  if (modecentresante) return QStringLiteral("0");
  const QString s = CodeSpecialitePS(carte);
  if (s == QLatin1String("50")) return QStringLiteral("2");
  if (s == QLatin1String("39") || s == QLatin1String("40")) return QStringLiteral("3");
  if (s == QLatin1String("19") || s == QLatin1String("36")) return QStringLiteral("4");
  if (s == QLatin1String("21")) return QStringLiteral("5");
  if (s == QLatin1String("24")) return QStringLiteral("6");
  if (s == QLatin1String("26")) return QStringLiteral("7");
  if (s == QLatin1String("27")) return QStringLiteral("8");
  if (s == QLatin1String("28") || s == QLatin1String("29")) return QStringLiteral("9");
  return QStringLiteral("1");
}

QString LibelleSpecialite(BasesDonnees& base, qint32 code) {
  QSqlQuery q = base.executer(QStringLiteral("select libelle from specialites where code = ?"), {code});
  // No row and a null libelle give the same null QString: the caller cannot tell them apart.
  return q.next() && !q.value(0).isNull() ? q.value(0).toString() : QString();
}

namespace {

// The suffix comes from the settings: it may only name one of the tariff tables.
void verifierSuffixe(const QString& suffixeeuro) {
  // A table name cannot be bound to a ? mark, so the suffix is written into the statement and has
  // to be checked here first. Zero characters are allowed: the table is then prixprest itself.
  static const QRegularExpression suffixeSur(QStringLiteral("^[A-Za-z0-9_]{0,10}$"));
  if (!suffixeSur.match(suffixeeuro).hasMatch())
    throw Erreur(13, QStringLiteral("Suffixe de table de tarifs incorrect : ") + suffixeeuro);
}

// An agreed price in cents, halves away from zero through a decimal form.
QString prixEnCentimes(const QVariant& prixconv) {
  // Rounding to millionths first removes the binary error of the double. 1.005 times 100 would
  // give 100.49999999999999 and round to 100; here 1.005 becomes 1005000 millionths, then exactly
  // 100.5, and llround gives 101.
  const double micro = std::round(prixconv.toDouble() * 1e6);
  return QString::number(std::llround(micro / 1e4));
}

// Only tariffs in force on the date: the latest row may be one published
// ahead of its start, which would bill a price not yet due.
const char* const kEnVigueur = "(debutvalid is null or debutvalid <= ?) and (finvalid is null or finvalid >= ?)";

}  // namespace

QString PrixPrestationTousProfils(BasesDonnees& base, const QString& suffixeeuro, const QString& prestation,
                                  const QString& defaut, const QDate& dateActe) {
  verifierSuffixe(suffixeeuro);
  // Without a valid date the tariffs are judged as of today. The value is bound twice because
  // kEnVigueur has two ? marks, and last because that condition ends the where clause.
  const QVariant date = base.valeurDate(dateActe.isValid() ? dateActe : QDate::currentDate());
  QSqlQuery q = base.executer(QStringLiteral("select prixconv from prixprest%1 where Prestation = ? and %2 "
                                             "order by debutvalid desc")
                                  .arg(suffixeeuro, QLatin1String(kEnVigueur)),
                              {prestation, date, date});
  return q.next() ? prixEnCentimes(q.value(0)) : defaut;
}

QString PrixPrestation(BasesDonnees& base, const DonneesCPS& carte, const QString& suffixeeuro,
                       const QString& prestation, const QString& defaut, const QDate& dateActe) {
  verifierSuffixe(suffixeeuro);
  // All three codes must be numbers: an empty field throws here, before any query, so the
  // any-profile price below does not stand in for a missing code.
  const int specia = nombreCode(formatCode(champSituation(carte, 13), 2));
  const int zone = nombreCode(formatCode(champSituation(carte, 14), 2));
  const int convention = nombreCode(formatCode(champSituation(carte, 12), 1));
  const QVariant date = base.valeurDate(dateActe.isValid() ? dateActe : QDate::currentDate());
  QSqlQuery q = base.executer(
      QStringLiteral("select prixconv from prixprest%1 where specia = ? and zonetarif = ? and convention = ? "
                     "and Prestation = ? and %2 order by debutvalid desc")
          .arg(suffixeeuro, QLatin1String(kEnVigueur)),
      {specia, zone, convention, prestation, date, date});
  // The rows come latest start first, so the first one is the answer. `defaut` can only come from
  // the call below, once both searches have found nothing.
  if (q.next()) return prixEnCentimes(q.value(0));
  // This profile has no price for the act: the act's price for any profile.
  return PrixPrestationTousProfils(base, suffixeeuro, prestation, defaut, dateActe);
}

ListesSpecialites ChargeListesSpecialites(BasesDonnees& base) {
  ListesSpecialites l;
  QSqlQuery q = base.executer(QStringLiteral("select libelle, code from specialites"));
  while (q.next())
    if (!q.value(0).toString().isEmpty()) l.specialites.append({q.value(0).toString(), q.value(1)});
  l.prescripteurs = prescripteurs(base);
  return l;
}

QStringList ChargeListeBanques(BasesDonnees& base, const QString& fichierinilocal,
                               const std::function<QStringList()>& banquesLb2035) {
  // The setting alone decides: when no function was given the list is empty, with no return to the
  // banque table. Calling an empty std::function would throw, hence the test.
  if (LireEntier(fichierinilocal, "general", "lienlb2035", 0) == 1)
    return banquesLb2035 ? banquesLb2035() : QStringList();
  return banques(base, true);
}

QList<ElementListe> AjoutePrescripteur(BasesDonnees& base, const QString& nomTape, const QString& identTape) {
  QString nom = nomTape.trimmed();
  EnleveQuotes(nom);
  const qint32 ident = static_cast<qint32>(NombreEnTete(identTape));
  // Two workstations may add the same prescriber at once: the unique index
  // keeps one row, the other insert is a no-op.
  base.insererSiAbsent(QStringLiteral("prescripteur"), {QStringLiteral("nompresc"), QStringLiteral("identpresc")},
                       {nom, ident});
  return prescripteurs(base);
}

QStringList AjouteBanque(BasesDonnees& base, const QString& nomTape) {
  QString nom = nomTape.trimmed();
  EnleveQuotes(nom);
  base.insererSiAbsent(QStringLiteral("banque"), {QStringLiteral("nom")}, {nom});
  return banques(base, false);
}

QList<ElementListe> ChargeListeAppareils(BasesDonnees& base) {
  QList<ElementListe> l;
  QSqlQuery q = base.executer(QStringLiteral("select libelle, ident from appareils"));
  while (q.next())
    if (!q.value(0).toString().isEmpty()) l.append({q.value(0).toString(), q.value(1)});
  return l;
}

QList<ElementListe> RemplitListeAppareils(BasesDonnees& base, const QVariant& appasaisi, QString& texte) {
  QList<ElementListe> l;
  QSqlQuery q = base.executer(QStringLiteral("select libelle, ident from appareils order by libelle"));
  while (q.next()) {
    const QString libelle = q.value(0).toString();
    if (libelle.isEmpty()) continue;
    l.append({libelle, q.value(1)});
    // Compared as whole numbers, so an ident held as the text "3" matches the number 3. A device
    // without a libelle was skipped above and so never changes `texte`.
    if (!appasaisi.isNull() && q.value(1).toLongLong() == appasaisi.toLongLong()) texte = libelle;
  }
  return l;
}

void SauveOptionsImpression(const OptionsImpression& options, const QString& fichierinigeneral,
                            const QString& sectionrecto, const QString& sectionverso) {
  auto ecrire = [&](const QString& section, const char* cle, const QString& valeur) {
    // The ANSI bytes belong to a temporary that lives until this call ends; the pointer must not
    // be kept beyond it.
    EcrireTexte(fichierinigeneral, versAnsi(section).constData(), cle, valeur);
  };
  auto cadre = [&](const QString& section, const OptionsImpression::Cadre& c) {
    ecrire(section, "orientation", c.portrait ? QStringLiteral("1") : QStringLiteral("2"));
    // A margin that is not a number is not written, so this call leaves the key as it was. The
    // same goes for an empty font or size, and `gras` has no effect without a font, being only a
    // suffix of its name.
    if (EstNumerique(c.margeHaut)) ecrire(section, "margeh", c.margeHaut.left(4));
    if (EstNumerique(c.margeGauche)) ecrire(section, "margeg", c.margeGauche.left(4));
    if (!c.police.isEmpty()) ecrire(section, "police", c.police + (c.gras ? QStringLiteral(" gras") : QString()));
    if (!c.taille.isEmpty()) ecrire(section, "taille", c.taille.left(2));
  };
  cadre(sectionrecto, options.recto);
  cadre(sectionverso, options.verso);
  ecrire(sectionverso, "msgpage", options.msgpage ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace velorand::data
