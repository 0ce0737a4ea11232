/*
 * Composes the SQL behind the money windows' lists over paiements and actes, and writes back the
 * two changes those windows make to payments. A selection appends one condition per active filter
 * and pushes the bound value at the same moment, so placeholders and values stay in step; each
 * record read then becomes a LigneListe whose cells follow the column order of its heading list.
 * Periods are half-open ranges, from the first day up to but excluding the day after the last. The
 * two writers take the ident carried by the rows and change what the selections will return next
 * time.
 */
#include "payments/fenetres_argent/listes_argent.h"

#include "data/motif.h"
#include "common/monnaie.h"
#include "common/conversions.h"

#include <QSqlQuery>

namespace velorand::payments::argent {

namespace {

// A Null amount counts as zero, so a row with nothing due shows 0,00 and adds nothing to the
// total.
Montant MontantDe(const QVariant& v) { return ArrondiMontant(NZDouble(v)); }

// A date that is Null or unreadable leaves its cell empty instead of showing a wrong day.
QString DateTexte(const QVariant& v) {
  const QDate d = data::BasesDonnees::lireDate(v);
  return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Only the exact value "F" means francs; a Null or any other code is shown with the euro sign, or
// "E" when no sign is set.
QString Devise(const QVariant& v, const QString& sigleeuro) {
  return NZChaine(v) == u"F" ? QStringLiteral("F") : (sigleeuro.isEmpty() ? QStringLiteral("E") : sigleeuro);
}

// A number field shown as stored: its shortest decimal form, with the
// screen's decimal comma.
QString NombreTexte(const QVariant& v) {
  // Tested before the conversion so that a missing value stays an empty cell, distinct from a
  // stored 0.
  if (v.isNull()) return {};
  bool ok = false;
  const double d = v.toDouble(&ok);
  // Text that is not a number is shown as it was stored.
  if (!ok) return NZChaine(v);
  // The 'g' format drops trailing zeros: 1.5 gives "1,5" and 2.0 gives "2".
  return QString::number(d, 'g', 7).replace(u'.', u',');
}

}  // namespace

// ---------------------------------------------------------------- ftiers

const QStringList& EntetesTiers() {
  // The order must stay that of the cells built in SelectionTiers. The trailing blanks matter too:
  // in the text export a column is as wide as its heading, and "Date      " has the ten characters
  // of dd/MM/yyyy.
  static const QStringList e{QStringLiteral("Sel"),        QStringLiteral("Date      "), QStringLiteral("F/E"),
                             QStringLiteral("Mont. dû"),   QStringLiteral("Mont. payé"), QStringLiteral("Mont. total"),
                             QStringLiteral("TP  "),       QStringLiteral("N° FSE"),     QStringLiteral("Patient      ")};
  return e;
}

Liste SelectionTiers(data::BasesDonnees& bd, const FiltresTiers& f, qint32 idps, const QString& sigleeuro, int limite) {
  // The comparison with '' also drops rows whose type is Null, since SQL does not hold Null <> ''
  // as true. Emptying the type is therefore enough to take a payment off this list.
  QString sql = QStringLiteral(
      "SELECT identpaiement, datevisite, devise, montantdu, montantpaye, montanttotal, typetierspayant, nofse, patient, "
      "payeur FROM paiements WHERE typetierspayant <> ''");
  QVariantList v;
  if (!f.tousPS) {
    sql += QStringLiteral(" AND identps = ?");
    v << idps;
  }
  // Both boxes ticked, or neither, add no condition; only a single tick restricts the type.
  if (f.obligatoire != f.complementaire) {
    sql += QStringLiteral(" AND typetierspayant = ?");
    v << (f.obligatoire ? QStringLiteral("CPAM") : QStringLiteral("COMP"));
  }
  bool nombre = false;
  // The whole text must be a number: "007" searches 7, while "7a" or an empty box adds no
  // condition.
  const qint64 fse = f.fse.trimmed().toLongLong(&nombre);
  if (nombre) {
    sql += QStringLiteral(" AND nofse = ?");
    v << fse;
  }
  // The period applies to datefds, whereas the Date column shows datevisite, so a row can display
  // a day outside the period asked for.
  const QDate debut = LireDateSaisie(f.datdeb), fin = LireDateSaisie(f.datfin);
  if (debut.isValid()) {
    sql += QStringLiteral(" AND datefds >= ?");
    v << bd.valeurDate(debut);
  }
  if (fin.isValid()) {
    // The end day is included whole: 11/03/2026 becomes "before 12/03/2026", which keeps rows
    // stored with a time of day.
    sql += QStringLiteral(" AND datefds < ?");
    v << bd.valeurDate(fin.addDays(1));
  }
  // The patient or the payer begins with the text, typed as a pattern; the
  // SQL pattern is the wider one, the exact one decides below.
  std::optional<data::MotifLike> motif;
  if (!f.patient.isEmpty()) {
    // The added star turns the typed text into "begins with".
    motif = data::TraduireMotif(f.patient + u'*');
    sql += QStringLiteral(" AND (patient LIKE ? ESCAPE '\\' OR payeur LIKE ? ESCAPE '\\')");
    v << motif->like << motif->like;
  }
  // identpaiement settles ties between payments of the same invoice, so that their order does not
  // vary from one fill to the next.
  sql += f.triDecroissant ? QStringLiteral(" ORDER BY nofse DESC, identpaiement")
                          : QStringLiteral(" ORDER BY nofse, identpaiement");

  Liste liste;
  QSqlQuery q = bd.executer(sql, v);
  while (q.next()) {
    // This exact test comes before the limit, so a row let in only by the wider SQL pattern does
    // not use up one of the shown places.
    if (motif && !motif->correspond(NZChaine(q.value(8))) && !motif->correspond(NZChaine(q.value(9)))) continue;
    if (static_cast<int>(liste.lignes.size()) >= limite) continue;  // read to the end, not shown
    LigneListe l;
    l.ident = NZEntier(q.value(0));
    l.montant = MontantDe(q.value(3));
    // Cell 0 is left for the mark, and a Null invoice number is shown as 0.
    l.cellules = QStringList{QString(),
                             DateTexte(q.value(1)),
                             Devise(q.value(2), sigleeuro),
                             l.montant.texteEcran(),
                             MontantDe(q.value(4)).texteEcran(),
                             MontantDe(q.value(5)).texteEcran(),
                             NZChaine(q.value(6)),
                             QString::number(q.value(7).isNull() ? 0 : q.value(7).toLongLong()),
                             NZChaine(q.value(8))};
    liste.lignes.push_back(std::move(l));
  }
  // Reaching the limit is enough: exactly 5000 matching rows set the flag although none was left
  // out, 4999 do not.
  liste.limiteAtteinte = static_cast<int>(liste.lignes.size()) >= limite;
  return liste;
}

int ValiderRetoursManuels(data::BasesDonnees& bd, const QList<qint32>& identpaiements) {
  int n = 0;
  for (qint32 id : identpaiements) {
    // montantdu itself is kept; only the amount paid and the type change.
    QSqlQuery q = bd.executer(QStringLiteral("UPDATE paiements SET montantpaye = COALESCE(montantdu, 0), "
                                             "typetierspayant = '' WHERE identpaiement = ?"),
                              {id});
    // A payment deleted since the list was read affects no row and is not counted.
    if (q.numRowsAffected() > 0) ++n;
  }
  return n;
}

// ---------------------------------------------------------------- selreb

const QStringList& EntetesRemise() {
  // Used for the remittance and the receipts alike, so both selections must build their eight
  // cells in this order.
  static const QStringList e{QStringLiteral("Sel"),  QStringLiteral("Payeur"), QStringLiteral("Banque"),
                             QStringLiteral("Montant"), QStringLiteral("F/E"), QStringLiteral("Date"),
                             QStringLiteral("HP"),   QStringLiteral("R")};
  return e;
}

Liste SelectionRemise(data::BasesDonnees& bd, const FiltresRemise& f, const QString& sigleeuro, const QDate& aujourdhui,
                      int limite) {
  QDate debut = LireDateSaisie(f.datdeb), fin = LireDateSaisie(f.datfin);
  if (!debut.isValid()) debut = QDate(1900, 1, 1);
  if (!fin.isValid()) fin = aujourdhui;
  QString sql = QStringLiteral(
      "SELECT identpaiement, payeur, banquepayeur, montantpaye, devise, datepaiement, hp, remisenbanque FROM paiements "
      "WHERE datepaiement >= ? AND datepaiement < ?");
  // Up to the end of the last day: a payment stored with a time of day is
  // still one of that day's, and must be offered for remittance.
  QVariantList v{bd.valeurDate(debut), bd.valeurDate(fin.addDays(1))};
  QStringList modes;
  if (f.especes) modes << QStringLiteral("modereglement = '0'");
  if (f.cheque) modes << QStringLiteral("modereglement = '6'");
  if (f.carte) modes << QStringLiteral("modereglement = '1'");
  if (f.autres) modes << QStringLiteral("modereglement = '8'");
  // The parentheses keep the ORs together, as AND binds tighter. With no mode ticked the condition
  // is left out and every mode is accepted, a Null one included.
  if (!modes.isEmpty()) sql += QStringLiteral(" AND (") + modes.join(QStringLiteral(" OR ")) + u')';
  // Equal boxes still need a condition: it keeps out the rows whose hp is neither '0' nor '1',
  // such as expected insurer payments saved with an empty hp.
  if (f.sp == f.hp)
    sql += QStringLiteral(" AND hp IN ('0', '1')");
  else
    sql += f.hp ? QStringLiteral(" AND hp = '1'") : QStringLiteral(" AND hp = '0'");
  // A payment saved without a currency is in euros (the only one offered):
  // one that matched neither the franc nor the euro list could never be remitted.
  sql += f.francs ? QStringLiteral(" AND devise = 'F'") : QStringLiteral(" AND COALESCE(devise, 'E') <> 'F'");
  // Null is tested apart because Null <> 'R' is not true in SQL, which would hide payments never
  // marked.
  if (!f.dejaRemises) sql += QStringLiteral(" AND (remisenbanque IS NULL OR remisenbanque <> 'R')");
  sql += QStringLiteral(" ORDER BY identpaiement");

  Liste liste;
  QSqlQuery q = bd.executer(sql, v);
  while (q.next()) {
    if (static_cast<int>(liste.lignes.size()) >= limite) continue;  // read and skipped
    LigneListe l;
    l.ident = NZEntier(q.value(0));
    l.montant = MontantDe(q.value(3));
    l.cellules = QStringList{QString(),          NZChaine(q.value(1)),          NZChaine(q.value(2)),
                             l.montant.texteEcran(), Devise(q.value(4), sigleeuro), DateTexte(q.value(5)),
                             NZChaine(q.value(6)), NZChaine(q.value(7))};
    liste.lignes.push_back(std::move(l));
  }
  return liste;
}

int MarquerRemises(data::BasesDonnees& bd, const QList<qint32>& identpaiements) {
  int n = 0;
  // A failure on one row undoes the marks already set on the rows before it.
  bd.enTransaction(
      [&] {
        // Counting restarts inside the body, so a body run again would not add to an earlier
        // count.
        n = 0;
        for (qint32 id : identpaiements) {
          // One prepared statement for every row of the remittance.
          QSqlQuery& q =
              bd.executerPreparee(QStringLiteral("UPDATE paiements SET remisenbanque = 'R' WHERE identpaiement = ?"), {id});
          if (q.numRowsAffected() > 0) ++n;
        }
      },
      {QStringLiteral("facturation")});
  return n;
}

QStringList ComptesBancaires(data::BasesDonnees& bd) {
  QStringList comptes;
  // The fixed order keeps each account at the same position when the window steps through them.
  QSqlQuery q = bd.executer(QStringLiteral("SELECT codebanque, codeguichet, numerodecompte FROM banquemedecin ORDER BY id"));
  while (q.next())
    comptes << NZChaine(q.value(0)) + u'/' + NZChaine(q.value(1)) + u'/' + NZChaine(q.value(2));
  return comptes;
}

bool BanqueParametree(data::BasesDonnees& bd) {
  QSqlQuery q = bd.executer(QStringLiteral("SELECT 1 FROM banquemedecin LIMIT 1"));
  return q.next();
}

// ---------------------------------------------------------------- FETATRECETTES

const QStringList& EntetesRecettes() { return EntetesRemise(); }

Liste SelectionRecettes(data::BasesDonnees& bd, qint32 idps, const QDate& jour, const QString& sigleeuro) {
  Liste liste;
  // The whole day, not only its midnight: a payment stored with a time of day
  // left out of its day's statement would be a receipt missing from it.
  QSqlQuery q = bd.executer(
      QStringLiteral("SELECT identpaiement, payeur, banquepayeur, montantpaye, devise, datepaiement, hp, remisenbanque "
                     "FROM paiements WHERE identps = ? AND datepaiement >= ? AND datepaiement < ? ORDER BY identpaiement"),
      {idps, bd.valeurDate(jour), bd.valeurDate(jour.addDays(1))});
  while (q.next()) {
    LigneListe l;
    l.ident = NZEntier(q.value(0));
    // The row holds two amounts: the cell shows the stored one in its own currency, while
    // l.montant is what the mark adds in francs. A row of 10,00 E shows 10,00 and counts 65,60.
    const Montant montant = MontantDe(q.value(3));
    const QString devise = Devise(q.value(4), sigleeuro);
    // The total is in francs: a euro row counts its amount converted.
    l.montant = devise == u"F" ? montant : EurosVersFrancsTexte(montant.texteEcran());
    // Here hp is shown as a cross for '1' and as nothing otherwise, unlike the remittance list,
    // which shows the stored value.
    l.cellules = QStringList{QString(),
                             NZChaine(q.value(1)),
                             NZChaine(q.value(2)),
                             montant.texteEcran(),
                             devise,
                             DateTexte(q.value(5)),
                             NZChaine(q.value(6)) == u"1" ? QStringLiteral("X") : QString(),
                             NZChaine(q.value(7))};
    liste.lignes.push_back(std::move(l));
  }
  return liste;
}

// ---------------------------------------------------------------- fstatactes

const QStringList& EntetesActes() {
  // The ten headings follow the order of the cells built in SelectionActes.
  static const QStringList e{QStringLiteral("Sel"),    QStringLiteral("fse     "),  QStringLiteral("acte   "),
                             QStringLiteral("Montant"), QStringLiteral("F/E"),      QStringLiteral("date      "),
                             QStringLiteral("coef "),  QStringLiteral("qté  "),     QStringLiteral("div  "),
                             QStringLiteral("patient           ")};
  return e;
}

// Values are bound by position, and this query takes the two day bounds before idps, the reverse
// of SelectionRecettes.
Liste SelectionActes(data::BasesDonnees& bd, qint32 idps, const QDate& jour, const QString& sigleeuro) {
  Liste liste;
  // The whole day, as the receipts statement: an act line stored with a time
  // of day would otherwise be missing from its day's statistics.
  QSqlQuery q = bd.executer(
      QStringLiteral("SELECT ident, nofse, Prestation, prixacte, monnaie, DateFSE, coefficient, quantite, diviseur, "
                     "patient FROM actes WHERE DateFSE >= ? AND DateFSE < ? AND IdPS = ? ORDER BY ident"),
      {bd.valeurDate(jour), bd.valeurDate(jour.addDays(1)), idps});
  while (q.next()) {
    LigneListe l;
    l.ident = NZEntier(q.value(0));
    l.montant = MontantDe(q.value(3));
    // Numbers go through NombreTexte, so a coefficient of 1.5 shows as "1,5" and a missing one
    // leaves its cell empty.
    l.cellules = QStringList{QString(),
                             NombreTexte(q.value(1)),
                             NZChaine(q.value(2)),
                             l.montant.texteEcran(),
                             Devise(q.value(4), sigleeuro),
                             DateTexte(q.value(5)),
                             NombreTexte(q.value(6)),
                             NombreTexte(q.value(7)),
                             NombreTexte(q.value(8)),
                             NZChaine(q.value(9))};
    liste.lignes.push_back(std::move(l));
  }
  return liste;
}

// ---------------------------------------------------------------- day boxes

QDate JourAccepte(const QString& texte, const QDate& aujourdhui) {
  const QDate d = LireDateSaisie(texte);
  // Only the years are compared: 31/12/1995 is refused, 01/01/1996 accepted, and so is a later day
  // of the current year.
  return d.isValid() && d.year() > 1995 && d.year() <= aujourdhui.year() ? d : QDate();
}

QString JourBouton(const QString& texte, int index, const QDate& aujourdhui) {
  const QDate d = LireDateSaisie(texte);
  // This holds for every button, so even ">>" needs a readable date in the box before it puts
  // today's.
  if (!d.isValid() || d.year() <= 1990) return {};
  QDate r;
  switch (index) {
    // The result may leave the years JourAccepte takes: ">" on 31 December of this year gives 1
    // January of the next, which the box shows but which opens no list.
    case 0: r = d.addDays(-1); break;
    case 1: r = d.addDays(1); break;
    case 2: r = QDate(d.year(), 1, 1); break;
    case 3: r = aujourdhui; break;
    default: return {};
  }
  return r.toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace velorand::payments::argent
