/*
 * Builds the act and payment rows of one invoice and sends each table's rows in a single insert.
 * Acts come from the shared walk of the sheet, filtered by the caller's test; payments come from
 * the recorded lines, followed by a row for each insurer still expected to pay. Both builders fill
 * one flat list of values, whose order must follow the column list of the matching insert.
 * EnregistrerPaiementsFSE runs them in the caller's transaction, or opens one.
 */
#include "caresheet/reglements/lignes_paiements.h"

#include "caresheet/parcours_actes.h"
#include "common/conversions.h"
#include "data/bases.h"

namespace velorand::caresheet {

namespace {

// The cut at 50 characters comes after the join, so a long surname can push out the first name.
QString Patient(const PaiementsFSE& p) { return (p.nom.trimmed() + QLatin1Char(' ') + p.prenom.trimmed()).left(50); }

// An empty text, not Null: the drivers bind a null QString as Null.
const QString Vide = QStringLiteral("");

// The 18 columns, the 18 marks below and both value lists in EnregistrerReglementsFSE go together:
// a column added or moved in one must be changed in all.
const QString InsertionPaiement = QStringLiteral(
    "INSERT INTO paiements (nofse, novisite, montantpaye, montantdu, montanttotal, patient, payeur, hp, identps, "
    "identpatient, devise, datepaiement, datefds, datevisite, remisenbanque, banquepayeur, modereglement, "
    "typetierspayant) VALUES ");
const QString LignePaiement = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Same rule for the 11 columns here, their marks and the values gathered in EnregistrerActesFSE.
const QString InsertionActe = QStringLiteral(
    "INSERT INTO actes (nofse, DateFSE, IdPS, idpatient, prixacte, monnaie, coefficient, quantite, diviseur, "
    "Prestation, patient) VALUES ");
const QString LigneActe = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

}  // namespace

GenrePaiement GenreDeLigne(const LigneReglement& ligne, int codemode) {
  const QString neuf = QStringLiteral("9");
  switch (ligne.codepayeur) {
    case payeurs::Patient:
      // Codes of 10 and more are stored as "0": 4 gives "4", 12 gives "0". The bank text is
      // dropped for list positions 0 and 3; the test is on the position, not on the code.
      return {Vide, QString::number(codemode < 10 ? codemode : 0),
              ligne.indexmode != 0 && ligne.indexmode != 3};
    case payeurs::Avance:
    case payeurs::Differe: return {QStringLiteral("DIF"), neuf, false};
    case payeurs::TiersAMO:
    case payeurs::TiersMutuelle: return {QStringLiteral("CPAM"), neuf, false};
    case payeurs::AMG: return {QStringLiteral("AMG"), neuf, false};
    // Other payers, PatientSuivant among them, get Null for both columns rather than an empty
    // text.
    default: return {QVariant(QMetaType(QMetaType::QString)), QVariant(QMetaType(QMetaType::QString)), false};
  }
}

void EnregistrerActesFSE(data::BasesDonnees& bases, const EtatFeuille& feuille, const PaiementsFSE& p) {
  // An invoice's acts are written once; payments saved alone (number 0) each write their own.
  if (p.nofse != 0 && !p.factureNeuve) {
    // Rows already stored under this number mean the acts were written by an earlier call; going
    // on would duplicate them.
    QSqlQuery existe = bases.executer(QStringLiteral("SELECT COUNT(*) FROM actes WHERE nofse = ?"), {p.nofse});
    if (existe.next() && existe.value(0).toLongLong() > 0) return;
  }
  // The values every row shares, made once.
  const QVariant nofse = p.nofse, idps = p.idps, idpatient = p.idpatient;
  const QVariant monnaie = p.monnaietarif != 0 ? QStringLiteral("E") : QStringLiteral("F");
  // Unlike the name in the payment rows, this one is neither trimmed nor cut.
  const QVariant patient = p.nom + QLatin1Char(' ') + p.prenom;
  QVariantList lignes;
  QVariant date;  // the line's date, read at its first act
  // No line has this number, so the first act always reads its date. Later acts of the same line
  // reuse it, as the walk finishes a line before the next.
  int ligneDatee = -1;
  // The acts as the pricing and the invoice's walk take them.
  ParcourirActes(feuille.saisiefse, feuille.facfse, [&](const ActeParcouru& a) {
    // Returning true skips this act and goes on; false would stop the walk and lose the acts after
    // it.
    if (p.acteDeLaFSE && !p.acteDeLaFSE(a.ligne, a.rang)) return true;
    if (a.ligne != ligneDatee) {
      const QDate d = LireDateSaisie(feuille.saisiefse[static_cast<std::size_t>(a.ligne)].datesaisie);
      // A date that cannot be read is stored as a Null of date type, and the act is still written.
      date = d.isValid() ? bases.valeurDate(d) : QVariant(QMetaType(QMetaType::QDate));
      ligneDatee = a.ligne;
    }
    const prestation_facturee& acte = feuille.facfse.prest[static_cast<std::size_t>(a.emplacement)];
    // The order is that of the columns in InsertionActe; prixacte receives the act's montantpaye.
    lignes << nofse << date << idps << idpatient << acte.montantpaye.versDouble() << monnaie
           << acte.coefficient.versDouble() << acte.quantite.versDouble() << acte.diviseur.versDouble() << acte.presta
           << patient;
    return true;
  });
  // The invoice's acts in one statement (a round trip on a server), in their order.
  bases.insererLignes(InsertionActe, LigneActe, 11, lignes);
}

void EnregistrerReglementsFSE(data::BasesDonnees& bases, const PaiementsFSE& p) {
  const QString patient = Patient(p);
  const QVariant date = p.datefds.isValid() ? bases.valeurDate(p.datefds) : QVariant(QMetaType(QMetaType::QDate));
  // A line without a payer name borrows that of the last line: names "", "A", "B" are stored as
  // "B", "A", "B". If the last is empty too, the column is Null.
  const QString dernierPayeur = p.lignes.isEmpty() ? QString() : p.lignes.last().nompayeur;
  QVariantList lignes;
  for (const LigneReglement& l : p.lignes) {
    QVariant payeur = QVariant(QMetaType(QMetaType::QString));
    if (!l.nompayeur.isEmpty()) payeur = l.nompayeur.left(50);
    else if (!dernierPayeur.isEmpty()) payeur = dernierPayeur.left(50);
    // The list's code at the recorded position wins over the code kept in the line, which serves
    // only when the position is -1 or past the end of the list.
    const int codemode = l.indexmode >= 0 && l.indexmode < p.codesmodes.size() ? p.codesmodes.at(l.indexmode) : l.codemode;
    const GenrePaiement g = GenreDeLigne(l, codemode);
    // The invoice number fills both nofse and novisite, and the line's amount is both paid and
    // due, so a recorded payment leaves nothing owing. The sheet's date fills the three date
    // columns.
    lignes << QVariantList{p.nofse, p.nofse, l.montant.versDouble(), l.montant.versDouble(),
                           p.montanttotal.versDouble(), patient, payeur, l.hp ? QStringLiteral("1") : QStringLiteral("0"),
                           p.idps, QString::number(p.idpatient), l.devise, date, date, date, Vide,
                           g.banque ? l.banquepayeur.trimmed() : Vide, g.modereglement, g.typetierspayant};
  }
  const QString devise = p.monnaietarif != 0 ? QStringLiteral("E") : QStringLiteral("F");
  // An expected row has 0 paid and the insurer's total due: 16,10 from the AMO gives 0 paid, 16,10
  // due, with "CPAM" as both payer and typetierspayant. Its currency is the tariffs' own, not that
  // of a payment line.
  auto attendu = [&](const QString& tiers, const Montant& du) {
    lignes << QVariantList{p.nofse, p.nofse, 0.0, du.versDouble(), p.montanttotal.versDouble(), patient, tiers, Vide,
                           p.idps, QString::number(p.idpatient), devise, date, date, date, Vide,
                           QVariant(QMetaType(QMetaType::QString)), QStringLiteral("9"), tiers};
  };
  // A row needs both the box and an amount other than zero, so an insurer owing nothing leaves no
  // row.
  if (p.tpamo && !p.montantamo.estNul()) attendu(QStringLiteral("CPAM"), p.montantamo);
  if (p.tpcomp && !p.montantamc.estNul()) attendu(QStringLiteral("COMP"), p.montantamc);
  // The sheet's payment rows in one statement, in their order.
  bases.insererLignes(InsertionPaiement, LignePaiement, 18, lignes);
}

void EnregistrerPaiementsFSE(data::BasesDonnees& bases, const EtatFeuille& feuille, const PaiementsFSE& p) {
  auto travail = [&] {
    EnregistrerActesFSE(bases, feuille, p);
    EnregistrerReglementsFSE(bases, p);
  };
  // An open transaction is joined, not nested, so its owner decides on the commit. Otherwise both
  // inserts share a new one on "facturation", and acts cannot remain without their payments.
  if (bases.transactionOuverte()) travail();
  else bases.enTransaction(travail, {QStringLiteral("facturation")});
}

}  // namespace velorand::caresheet
