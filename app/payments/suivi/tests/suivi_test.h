/*
 * Writes receptions, return lines and expected payments from short texts, and reads the outcome
 * back as short texts that a test can compare whole. A test that needs lines of one RSP file calls
 * Reception first and passes its result to Ajouter as identrsp. Paiement sets what is expected;
 * after the run, Paiements and Traitees show what changed.
 */
#pragma once
// Return lines and payment rows for the follow-up tests, on top of the RSP
// fixture (two practitioners, lots sent and not sent, stored invoices).
#include "../../../transmission/tests/retours_test.h"

#include "payments/suivi/selection_retours.h"

namespace velorand::payments::suivi::test {

// "fse|destinataire|act|alsace|sup|comp|depense|traite|devise" with "-" for Null.
struct Retour {
  qint32 fse;
  const char* destinataire;
  const char *act, *alsace, *sup, *comp, *depense;
  const char* traite;
  const char* devise = "E";
  const char* nom = "MARTIN";
  const char* archivage = "";
};

class AvecSuivi : public transmission::test::AvecRetours {
 protected:
  // An empty text is stored as Null, here and in Nombre, so "" and "0" make different rows for an
  // amount.
  static QVariant Nul(const char* t) { return t && *t ? QVariant(QString::fromUtf8(t)) : QVariant(); }
  static QVariant Nombre(const char* t) { return t && *t ? QVariant(QString::fromUtf8(t).toDouble()) : QVariant(); }

  qint32 Reception(const QString& nom, const QDateTime& quand) {
    QSqlQuery q = bd().executer(QStringLiteral("INSERT INTO RECEPTION_ARL (REC_CODEBAL, REC_NOM_FICHIER, REC_CHEMIN_FICHIER, "
                                               "REC_DATE_RECEPT) VALUES ('12345678', ?, ?, ?) RETURNING REC_CODE"),
                                {nom, QStringLiteral("/nulle/part/") + nom, bd().valeurDateHeure(quand)});
    return q.next() ? q.value(0).toInt() : 0;
  }
  // `jour` is the return date, which the period filter reads. The care date is fixed at
  // 10/04/2026, so lines without FSE under the same name fall into one total in TotauxLigne.
  qint32 Ajouter(const Retour& r, qint32 identrsp = 0, const QDate& jour = QDate(2026, 4, 20),
                 const QString& regime = QStringLiteral("01"), const QString& caisse = QStringLiteral("751")) {
    QSqlQuery q = bd().executer(
        QStringLiteral("INSERT INTO retourpaiements (identrsp, fsecreation, destinataire, montantact, mtalsace, montantsup, "
                       "mtcomp, depense, retourtraite, devise, nompatient, prenompatient, datedessoins, dernieredate, "
                       "datecreation, regimeemetteur, caisseemetteur, centreemetteur, archivage, libellevir1, libellevir2, "
                       "tcalsace) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'PAUL', ?, ?, ?, ?, ?, '0123', ?, 'VIR1', 'VIR2', 0) "
                       "RETURNING ident"),
        {identrsp, r.fse, Nul(r.destinataire), Nombre(r.act), Nombre(r.alsace), Nombre(r.sup), Nombre(r.comp),
         Nombre(r.depense), Nul(r.traite), Nul(r.devise), QString::fromUtf8(r.nom), bd().valeurDate(QDate(2026, 4, 10)),
         bd().valeurDate(jour), bd().valeurDate(jour), regime, caisse, QString::fromUtf8(r.archivage)});
    return q.next() ? q.value(0).toInt() : 0;
  }
  // "type|du|paye" ("~" for a Null type).
  void Paiement(qint32 fse, const QString& texte) {
    // The text must hold its three fields, as in "CPAM|20.00|0.00", since they are read without a
    // check. An empty type is stored as an empty text, not as Null.
    const QStringList c = texte.split(u'|');
    bd().executer(QStringLiteral("INSERT INTO paiements (nofse, typetierspayant, montantdu, montantpaye, devise) VALUES "
                                 "(?, ?, ?, ?, 'E')"),
                  {fse, c[0] == u"~" ? QVariant() : QVariant(c[0]), c[1].toDouble(), c[2].toDouble()});
  }
  QStringList Paiements(qint32 fse) {
    QSqlQuery q = bd().executer(QStringLiteral("SELECT typetierspayant, montantdu, montantpaye FROM paiements WHERE "
                                               "nofse = ? ORDER BY identpaiement"),
                                {fse});
    QStringList l;
    // "~" keeps a Null type apart from an emptied one: a paid row reads "|20.00|20.00".
    while (q.next())
      l << (q.value(0).isNull() ? QStringLiteral("~") : q.value(0).toString()) + u'|' +
               QString::number(q.value(1).toDouble(), 'f', 2) + u'|' + QString::number(q.value(2).toDouble(), 'f', 2);
    return l;
  }
  // One character a line in ident order: "T.T" means that the second line alone is untreated.
  QString Traitees() {
    QSqlQuery q = bd().executer(QStringLiteral("SELECT retourtraite FROM retourpaiements ORDER BY ident"));
    QString t;
    while (q.next()) t += q.value(0).toString() == u"T" ? u'T' : u'.';
    return t;
  }
  ListeRetours Tout() {
    FiltresRetours f;
    f.datdeb = QStringLiteral("01/01/1990");
    f.datfin = QStringLiteral("31/12/2030");
    // With both parts off there is no condition on the amounts, so zero lines are listed too.
    // Together with the boxes ticked below, only the period still filters.
    f.obligatoire = f.complementaire = false;
    f.nonFSE = f.traites = f.tousPS = f.triFSE = true;
    return SelectionRetours(bd(), f);
  }
};

}  // namespace velorand::payments::suivi::test
