/*
 * Turns the follow-up's filters into one SELECT on retourpaiements, and each row read into a
 * LigneRetour that holds both the raw values the commands need and the texts the grid shows. The
 * place of a field in Colonnes, the q.value index that reads it and the cell it fills are tied by
 * number alone, so they must change together. The later functions start from a row already built:
 * MontantSelection from its amounts, TotauxLigne from its cells, going back to the database for
 * the sums. Typed text reaches the SQL as bound values.
 */
#include "payments/suivi/selection_retours.h"

#include "common/conversions.h"
#include "common/monnaie.h"
#include "payments/suivi/montants_suivi.h"
#include "transmission/retours/selection_rsp.h"

#include <QSqlQuery>

namespace velorand::payments::suivi {

namespace {

QString DateTexte(const QVariant& v) {
  const QDate d = data::BasesDonnees::lireDate(v);
  return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// A pattern typed by the user, "*" and "?" as wildcards, the engine's own
// wildcard characters taken literally (escaped with "\").
QString Motif(const QString& texte) {
  // "92*" becomes "92%" and "A_1" becomes "A\_1". The result is only right in a LIKE that declares
  // ESCAPE '\', and without a wildcard it matches the whole value, so "92" does not find "921".
  QString m;
  for (QChar c : texte) {
    if (c == u'\\' || c == u'%' || c == u'_') m += u'\\';
    if (c == u'*') m += u'%';
    else if (c == u'?') m += u'_';
    else m += c;
  }
  return m;
}

// The number at the start of a text (0 when none), as two digits.
QString RegimeDeuxChiffres(const QString& texte) {
  const QString t = texte.trimmed();
  // Stopping at nine digits keeps the number within an int. "2" gives "02", "1x" gives "01" and
  // "x" gives "00"; two is a minimum width, so "123" stays "123".
  qsizetype n = 0;
  while (n < t.size() && t[n].isDigit() && n < 9) ++n;
  const int valeur = n > 0 ? t.left(n).toInt() : 0;
  return QStringLiteral("%1").arg(valeur, 2, 10, QLatin1Char('0'));
}

// Read by position: 0 is ident, 9 depense, 18 datedessoins, 23 mtalsace. A name inserted in the
// middle shifts the indexes after it.
const QString Colonnes = QStringLiteral(
    "ident, identrsp, fsecreation, destinataire, retourtraite, devise, montantact, montantsup, mtcomp, depense, "
    "regimeemetteur, caisseemetteur, centreemetteur, facture, archivage, nompatient, prenompatient, remarques, "
    "datedessoins, dernieredate, Dateprescription, Datefinsoins, tcalsace, mtalsace");

}  // namespace

// The index of a heading is the index of its cell in LigneRetour::cellules, so the list must keep
// ColonnesRetours entries in the same order.
const QStringList& EntetesRetours() {
  static const QStringList e{
      QStringLiteral("Sel"),        QStringLiteral("Date soins  "),   QStringLiteral("N° FSE"),
      QStringLiteral("Réglé AMO"),  QStringLiteral("Réglé Comp"),     QStringLiteral("Total fact."),
      QStringLiteral("Organisme "), QStringLiteral("Lot       "),     QStringLiteral("Archivage "),
      QStringLiteral(" T "),        QStringLiteral("Patient"),        QStringLiteral("Prénom"),
      QStringLiteral("Remarques"),  QStringLiteral("Date retour"),    QStringLiteral("Date prescrip."),
      QStringLiteral("Date fin soins"), QStringLiteral("TCA   "),     QStringLiteral("MTCA   "),
      QStringLiteral("P.S.   "),    QStringLiteral("F/E ")};
  return e;
}

ListeRetours SelectionRetours(data::BasesDonnees& bd, const FiltresRetours& f, int limite) {
  ListeRetours liste;
  QString sql = QStringLiteral("SELECT ") + Colonnes + QStringLiteral(" FROM retourpaiements WHERE ");
  QVariantList v;
  if (f.modeRSP) {
    // The lines of one file ignore the other filters: treated lines and lines without FSE are
    // listed too.
    sql += QStringLiteral("identrsp = ? ORDER BY fsecreation DESC, datecreation DESC, nompatient, prenompatient, "
                          "datedessoins, ident");
    v << f.identrsp;
  } else {
    const QDate debut = LireDateSaisie(f.datdeb), fin = LireDateSaisie(f.datfin);
    if (!debut.isValid() || !fin.isValid()) return liste;
    sql += QStringLiteral("dernieredate >= ? AND dernieredate < ?");
    // The upper bound is the day after, excluded: for 30/04/2026 the test is < 01/05/2026, which
    // keeps a return stored with a time on the last day. Values are bound by position, so each
    // must be added in the order of its "?".
    v << bd.valeurDate(debut) << bd.valeurDate(fin.addDays(1));
    if (!f.nonFSE) sql += QStringLiteral(" AND fsecreation > 0");
    if (f.tousPS && !f.nonFSE)
      // Each line once, whatever the number of its FSE's expected payments:
      // a line listed twice would count twice in the total and the processing.
      sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM paiements p WHERE p.nofse = retourpaiements.fsecreation AND "
                            "p.typetierspayant IS NOT NULL)");
    if (!f.tousPS) {
      sql += QStringLiteral(" AND destinataire = ?");
      v << transmission::retours::NumeroQuinze(f.numeroPS);
    }
    if (f.obligatoire || f.complementaire) {
      // The brackets keep the OR from escaping the AND conditions around it. With both parts
      // unticked no condition is added, and lines whose amounts are all zero or Null appear as
      // well.
      sql += QStringLiteral(" AND (");
      if (f.obligatoire) sql += QStringLiteral("montantact <> 0 OR montantsup <> 0");
      if (f.obligatoire && f.complementaire) sql += QStringLiteral(" OR ");
      if (f.complementaire) sql += QStringLiteral("mtcomp <> 0");
      sql += u')';
    }
    // In SQL a Null compared with 'T' is not true, so without the IS NULL test the lines never
    // marked would vanish from the list.
    if (!f.traites) sql += QStringLiteral(" AND (retourtraite IS NULL OR retourtraite <> 'T')");
    if (!f.regime.isEmpty()) {
      sql += QStringLiteral(" AND regimeemetteur = ?");
      v << RegimeDeuxChiffres(f.regime);
    }
    if (!f.caisse.isEmpty()) {
      sql += QStringLiteral(" AND caisseemetteur LIKE ? ESCAPE '\\'");
      v << Motif(f.caisse.trimmed());
    }
    if (!f.centre.isEmpty()) {
      sql += QStringLiteral(" AND centreemetteur LIKE ? ESCAPE '\\'");
      v << Motif(f.centre.trimmed());
    }
    if (!f.patient.isEmpty()) {
      sql += QStringLiteral(" AND nompatient LIKE ? ESCAPE '\\'");
      v << Motif(f.patient.trimmed()) + u'%';
    }
    // The addressee comes first so that the name lookup below can reuse its last answer; ident
    // comes last to settle ties, which keeps the order stable from one load to the next.
    sql += f.triFSE ? QStringLiteral(" ORDER BY destinataire, fsecreation DESC, datecreation DESC, nompatient, "
                                     "prenompatient, datedessoins, ident")
                    : QStringLiteral(" ORDER BY destinataire, dernieredate DESC, archivage, facture, fsecreation, "
                                     "nompatient, prenompatient, datedessoins, ident");
  }
  liste.valide = true;

  QSqlQuery q = bd.executer(sql, v);
  while (q.next()) {
    // Tested before the row is added: exactly `limite` rows leave limiteAtteinte false, and one
    // more sets it.
    if (static_cast<int>(liste.lignes.size()) >= limite) {
      liste.limiteAtteinte = true;
      break;
    }
    LigneRetour l;
    l.ident = NZEntier(q.value(0));
    l.identrsp = NZEntier(q.value(1));
    l.fsecreation = NZEntier(q.value(2));
    l.destinataire = NZChaine(q.value(3));
    l.retourtraite = NZChaine(q.value(4));
    l.devise = NZChaine(q.value(5));
    l.amo = MontantDe(q.value(6)) + MontantDe(q.value(7));
    l.comp = MontantDe(q.value(8));
    QStringList c(ColonnesRetours, QString());
    c[1] = DateTexte(q.value(18));
    // A Null number shows as an empty cell and zero as "0". TotauxLigne relies on the difference:
    // it does nothing for the first and searches by patient for the second.
    c[2] = q.value(2).isNull() ? QString() : QString::number(l.fsecreation);
    c[3] = l.amo.texteEcran();
    c[4] = l.comp.texteEcran();
    c[5] = MontantDe(q.value(9)).texteEcran();
    c[6] = NZChaine(q.value(10)) + u'/' + NZChaine(q.value(11)) + u'/' + NZChaine(q.value(12));
    c[7] = NZChaine(q.value(13));
    c[8] = NZChaine(q.value(14));
    c[9] = l.retourtraite;
    c[10] = NZChaine(q.value(15));
    c[11] = NZChaine(q.value(16));
    c[12] = NZChaine(q.value(17));
    c[13] = DateTexte(q.value(19));
    c[14] = DateTexte(q.value(20));
    c[15] = DateTexte(q.value(21));
    c[16] = QString::number(qRound(NZDouble(q.value(22))));
    c[17] = MontantDe(q.value(23)).texteEcran();
    c[19] = l.devise;
    l.cellules = c;
    liste.lignes.push_back(std::move(l));
  }
  // The practitioner's name, looked up once per key (the list is sorted by
  // it), once the list is read (one statement at a time on the connection).
  QString cleConnue, nomConnu;
  for (LigneRetour& l : liste.lignes) {
    // The key is the last nine characters, of which the first eight are the billing number:
    // "000000123456789" gives "123456789", looked up as "12345678". A shorter addressee leaves the
    // name cell empty.
    if (l.destinataire.size() < 9) continue;
    const QString k = l.destinataire.right(9);
    if (k != cleConnue) {
      QSqlQuery p = bd.executer(QStringLiteral("SELECT nomps, prenomps FROM praticien WHERE noidentfac = ?"), {k.left(8)});
      if (p.next()) {
        // The key is remembered only when a practitioner is found, so an unknown one never
        // receives the name of the previous row.
        cleConnue = k;
        nomConnu = (NZChaine(p.value(0)).trimmed() + u' ' + NZChaine(p.value(1)).trimmed()).trimmed();
      }
    }
    if (k == cleConnue) l.cellules[18] = nomConnu;
  }
  return liste;
}

// Every selection command converts a franc row the same way, a click and
// "proches" too: were select all alone to convert, selecting all then
// unmarking a franc row by a click would take the total below zero.
Montant MontantSelection(const LigneRetour& l) {
  // Any currency other than "F", an empty one included, counts as euros. A row of 65.60 francs
  // adds 10.00.
  if (l.devise.trimmed().compare(QStringLiteral("F"), Qt::CaseInsensitive) == 0)
    return FrancsVersEuros(l.amo) + FrancsVersEuros(l.comp);
  return l.amo + l.comp;
}

QString NumeroPraticienCourant(data::BasesDonnees& bd, const QString& champ8, const QString& champ9, qint32 idps) {
  if (!champ8.trimmed().isEmpty()) return champ8.trimmed() + champ9.trimmed();
  if (idps <= 0) return {};
  QSqlQuery q = bd.executer(QStringLiteral("SELECT noidentfac, cleidentfac FROM praticien WHERE IdPS = ?"), {idps});
  return q.next() ? NZChaine(q.value(0)).trimmed() + NZChaine(q.value(1)).trimmed() : QString();
}

// "ARC1234567" and "ARC1234999" both give "ARC1234", so they count as close; "ZZZ" is compared
// whole.
QString CleArchivage(const QString& archivage) { return archivage.size() >= 8 ? archivage.left(7) : archivage; }

// Cuts by position, so it needs a regime of two characters and a fund of three: "01/751/0123"
// gives "01", "751" and "0123", the centre being rebuilt from its last three characters.
CodesEmetteur CodesOrganisme(const QString& t) {
  CodesEmetteur c;
  c.regime = t.left(2);
  c.caisse = t.mid(3, 3);
  c.centre = c.regime == u"03" ? t.right(3) + u'0' : u'0' + t.right(3);
  return c;
}

// An FSE number sums all the returned lines of that FSE, treated or not, and not just those
// listed. A cell that holds no number returns at once with numero false.
TotauxClic TotauxLigne(data::BasesDonnees& bd, const LigneRetour& ligne) {
  TotauxClic t;
  const QString cellule = ligne.cellules.value(2);
  bool ok = false;
  const qint64 fse = cellule.trimmed().toLongLong(&ok);
  if (!ok) return t;
  t.numero = true;
  Montant amo, comp, attendu;
  // Adds into amo and comp and returns the number of rows read, which tells no row found from rows
  // that add up to zero.
  auto sommer = [&](QSqlQuery& q) {
    int n = 0;
    while (q.next()) {
      amo += MontantDe(q.value(0)) + MontantDe(q.value(1));
      comp += MontantDe(q.value(2));
      ++n;
    }
    return n;
  };
  if (fse != 0) {
    QSqlQuery q = bd.executer(
        QStringLiteral("SELECT montantact, montantsup, mtcomp FROM retourpaiements WHERE fsecreation = ?"), {fse});
    sommer(q);
    QSqlQuery p = bd.executer(QStringLiteral("SELECT montantdu, typetierspayant FROM paiements WHERE nofse = ?"), {fse});
    // Only rows with a payer type are expected from an insurer. A matched row has its type
    // emptied, so it no longer counts here.
    while (p.next())
      if (!NZChaine(p.value(1)).isEmpty()) attendu += MontantDe(p.value(0));
    const Montant total = amo + comp;
    t.totfse = total.texteEcran();
    t.infobulle = QStringLiteral("FSE : ") + cellule + QStringLiteral(" total Attendu : ") + attendu.texteEcran() +
                  QStringLiteral(" total FSE : ") + t.totfse + QStringLiteral(" total AMO : ") + amo.texteEcran() +
                  QStringLiteral("  total Compl. : ") + comp.texteEcran();
    if (attendu > total) t.infobulle += QStringLiteral("  Différence : ") + (attendu - total).texteEcran();
    return t;
  }
  t.totfse = Montant().texteEcran();
  const QDate jour = LireDateSaisie(ligne.cellules.value(1));
  QSqlQuery q = bd.executer(QStringLiteral("SELECT montantact, montantsup, mtcomp FROM retourpaiements WHERE "
                                           "datedessoins = ? AND nompatient = ? AND prenompatient = ?"),
                            {bd.valeurDate(jour), ligne.cellules.value(10), ligne.cellules.value(11)});
  // No line found for this patient and day: the caller is told to keep the tooltip it already
  // shows.
  if (sommer(q) == 0) {
    t.garderInfobulle = true;
    return t;
  }
  t.infobulle = QStringLiteral("Feuille papier ou autre paiement  total  : ") + (amo + comp).texteEcran() +
                QStringLiteral(" total AMO : ") + amo.texteEcran() + QStringLiteral("  total Compl. : ") +
                comp.texteEcran();
  return t;
}

}  // namespace velorand::payments::suivi
