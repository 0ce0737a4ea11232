/*
 * Brings the care sheet in line with the speciality of the current practitioner situation.
 * ChargeActesPersonnels reads the situation's fields, loads the supplement prices, and then, if a
 * parameter asks for it, lets verifierTarifs compare personal prices with the NGAP ones and update
 * the table. The displayed list is queried after that check so that it shows the accepted prices.
 * Results go into ctx.feuille, and the personal prices are read from and written to the table
 * named by TableSaisieActes.
 */
#include "caresheet/actes_personnels.h"

#include "common/conversions.h"
#include "caresheet/saisie_actes.h"
#include "common/contexte.h"
#include "data/base_tarifs_metier.h"
#include "data/bases.h"
#include "data/parametres.h"

namespace velorand::caresheet {

namespace {

// Pasted into both the tariff check and the list query, so these supplements are neither compared
// nor displayed. URGENCE is not among them.
const QString Exclus = QStringLiteral(
    "acte_saisi <> 'FERIE' and acte_saisi <> 'NUIT' and acte_saisi <> 'FERIESFI' and acte_saisi <> 'NUITSFI'");

// The price of supplement `code` for the speciality's own rows; none without a row or a price.
std::optional<Decimal> prixSupplement(data::BasesDonnees& b, const QString& table, const QString& specialite,
                                      const QString& code) {
  // A table name cannot be a bound parameter, so it is formatted into the text while the values
  // stay bound. Rows of speciality 'ALL' are not consulted here, unlike in the list query.
  QSqlQuery q = b.executer(QStringLiteral("select prix_acte from %1 where specialite = ? and acte_saisi = ?").arg(table),
                           {specialite, code});
  if (!q.next() || q.value(0).isNull()) return std::nullopt;
  return Decimal::DepuisDouble(q.value(0).toDouble());
}

void chargerSupplement(data::BasesDonnees& b, const QString& table, const QString& specialite, const QString& code,
                       Decimal& prix) {
  // Without a price the sheet's field is not written and keeps its earlier value.
  if (const auto p = prixSupplement(b, table, specialite, code)) prix = *p;
}

QString avecVirgule(double prix, bool zeroDevant) {
  QString t = QString::number(prix, 'f', 2);
  // The leading zero is removed while the separator is still a dot: 0.5 becomes "0.50", then
  // ".50", then ",50", and -0.5 gives "-,50". With zeroDevant the same 0.5 gives "0,50".
  if (!zeroDevant) {
    if (t.startsWith(QLatin1String("0."))) t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0."))) t.remove(1, 1);
  }
  return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

// The tariff's speciality and convention are numbers.
QVariant nombreTarif(const QString& texte) { return texte.trimmed().toInt(); }

// Keeps the speciality of the row itself, which may be 'ALL', so that an accepted change is
// written back to the row that was read.
struct ActeAComparer {
  QString specialite, acte;
  QVariant prix;
};

// Offers, act by act, the NGAP tariff in force in place of a different
// personal price; true when a price was changed.
bool verifierTarifs(ContexteApplication& ctx, const QString& table, const QString& specialite,
                    const QString& convention, const QDate& aujourdhui) {
  data::BasesDonnees& b = *ctx.bases;
  bool numerique = false;
  specialite.toInt(&numerique);
  if (!numerique) return false;  // no NGAP tariff for a speciality that is not a number
  // The rows are copied out and the query is closed before the loop, which opens dialogs and
  // updates the same table.
  QList<ActeAComparer> actes;
  {
    QSqlQuery q = b.executer(QStringLiteral("select specialite, acte_saisi, prix_acte from %1 "
                                            "where (specialite = ? or specialite = 'ALL') and %2 order by acte_saisi")
                                 .arg(table, Exclus),
                             {specialite});
    while (q.next()) actes.append({NZChaine(q.value(0)), NZChaine(q.value(1)), q.value(2)});
  }
  bool modifie = false;
  for (const ActeAComparer& a : std::as_const(actes)) {
    if (a.acte.isEmpty()) continue;
    // The comparison is strict: a tariff whose finvalid is the given day no longer counts.
    QSqlQuery q = b.executer(QStringLiteral("select prixconv from prixprestE where prestation = ? and specia = ? "
                                            "and convention = ? and finvalid > ?"),
                             {a.acte, nombreTarif(specialite), nombreTarif(convention), b.valeurDate(aujourdhui)});
    if (!q.next()) continue;
    const QVariant ngap = q.value(0);
    // Without a personal price there is nothing to replace, so no question is asked.
    if (ngap.isNull() || a.prix.isNull() || a.prix.toString().isEmpty()) continue;
    if (Decimal::DepuisDouble(ngap.toDouble()) == Decimal::DepuisDouble(a.prix.toDouble())) continue;
    const auto reponse = ctx.dialogues.message(
        QStringLiteral("Velorand"),
        QStringLiteral("Le tarif de l'acte ") + a.acte + QStringLiteral(" a changé dans la NGAP. (de ") +
            FormatPrixQuestion(a.prix.toDouble()) + QStringLiteral(" à ") + FormatPrixQuestion(ngap.toDouble()) +
            QStringLiteral(")\r\nVoulez-vous modifier votre tarif personnel maintenant ?"),
        Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNonAnnuler);
    // Cancel ends the questions but keeps the updates already made, and modifie still reports
    // them; No only skips this act.
    if (reponse == Dialogues::Annuler) break;
    if (reponse != Dialogues::Oui) continue;
    b.executer(QStringLiteral("update %1 set prix_acte = ? where specialite = ? and acte_saisi = ?").arg(table),
               {ngap, a.specialite, a.acte});
    modifie = true;
  }
  return modifie;
}

}  // namespace

QString SpecialiteSansZeros(const QString& specialite) {
  bool ok = false;
  const int n = specialite.trimmed().toInt(&ok);
  return ok ? QString::number(n) : specialite.trimmed();
}

QString FormatPrixListe(double prix) { return avecVirgule(prix, true); }
QString FormatPrixQuestion(double prix) { return avecVirgule(prix, false); }

void ChargeActesPersonnels(ContexteApplication& ctx, const QDate& aujourdhui) {
  // Checked before anything is written to the sheet.
  if (!ctx.bases) throw Erreur(91, QStringLiteral("La base de facturation n'est pas ouverte."));
  const SSVbloc& situation = ctx.cartes.cps.situationCourante();
  const QString specialiteCarte = DonneesCPS::champ(situation, 13);
  const QString facturation = DonneesCPS::champ(situation, 8);
  const QString convention = DonneesCPS::champ(situation, 12).trimmed();
  // The tables store "1" where the card gives "01". The raw text is kept as well, for the tests
  // and the tariff base below.
  const QString specialite = SpecialiteSansZeros(specialiteCarte);
  const QString table = TableSaisieActes(ctx.parametres.suffixeeuro);
  data::BasesDonnees& b = *ctx.bases;
  EtatFeuille& f = ctx.feuille;

  chargerSupplement(b, table, specialite, QStringLiteral("NUIT"), f.prixnuit);
  chargerSupplement(b, table, specialite, QStringLiteral("FERIE"), f.prixferie);
  chargerSupplement(b, table, specialite, QStringLiteral("URGENCE"), f.prixurgence);
  if (specialiteCarte == QLatin1String("21")) {
    chargerSupplement(b, table, specialite, QStringLiteral("NUITSFI"), f.prixnuitsfi);
    chargerSupplement(b, table, specialite, QStringLiteral("FERIESFI"), f.prixferiesfi);
  }

  // The setting is specific to field 8: a value of "2" reads the parameter "2TARIFSSECU". The
  // default "0" leaves the check off.
  QString parametre = facturation + QStringLiteral("TARIFSSECU");
  if (data::LireParametre(b, parametre, QStringLiteral("0")).trimmed() == QLatin1String("1") &&
      verifierTarifs(ctx, table, specialite, convention, aujourdhui) && f.saisieactes.SpecialiteChargee != 0) {
    // The parser keeps the rows of its speciality: it must see the new prices.
    EtatSaisieActes& s = f.saisieactes;
    // Read again with the speciality and levels already in force, so only the prices change for
    // the parser.
    ChargerSaisieActes(s, b, ctx.parametres.suffixeeuro, s.SpecialiteChargee, s.NiveauControleSaisie,
                       s.NiveauControleAnalyse, true);
  }

  f.List1.clear();
  const QString unite = ctx.parametres.suffixeeuro.isEmpty() ? QStringLiteral(" F.") : QStringLiteral(" E.");
  // A null pasliste counts as 0, so a row is listed unless it is explicitly excluded.
  QSqlQuery q = b.executer(QStringLiteral("select acte_saisi, prix_acte from %1 where (specialite = ? or specialite = 'ALL') "
                                          "and %2 and coalesce(pasliste, 0) = 0 order by acte_saisi")
                               .arg(table, Exclus),
                           {specialite});
  while (q.next()) {
    const QString acte = NZChaine(q.value(0));
    if (acte.isEmpty()) continue;
    // The tab separates code and price: an act X at 23.5 gives "X", a tab and "23,50 E." when the
    // suffix is set.
    f.List1.append(acte + QLatin1Char('\t') + FormatPrixListe(NZDouble(q.value(1))) + unite);
  }

  f.SpecialiteCodesNumeriques = data::OuvrirBaseTarifsSpecialite(b, specialiteCarte);
  const QString s = specialiteCarte.trimmed();
  // The bounds are compared as text, not as numbers. The flag is only set here; nothing in this
  // routine clears it.
  if (!(s >= QLatin1String("37") && s <= QLatin1String("40"))) f.biologiemasquee = true;
}

}  // namespace velorand::caresheet
