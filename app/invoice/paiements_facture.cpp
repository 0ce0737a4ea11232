/*
 * Rebuilds the payment rows of a stored invoice from its unsigned groups, and deletes the payment
 * or act rows of an invoice. The rebuild finds the stored header, decodes the groups, refuses if
 * some rows are already settled with the bank or an insurer, then replaces the rows with amounts
 * taken from the groups. All of that runs in one transaction, so the old rows disappear only
 * together with the arrival of the new ones. The refusal message waits until the transaction is
 * over.
 */
#include "invoice/paiements_facture.h"

#include "common/dialogues.h"
#include "common/montant.h"
#include "common/interface_ssv.h"
#include "common/outils_texte.h"
#include "common/texte_ansi.h"
#include "data/bases.h"

#include <QSqlRecord>

namespace velorand {

namespace {

const QString Titre = QStringLiteral("Velorand");
// An empty text, not Null: the drivers bind a null QString as Null.
const QString Vide = QStringLiteral("");

// The header values repeated on each payment row. The date stays a QVariant so that it passes from
// the query to the insertion unconverted, Null included.
struct Entete {
  qint32 code = 0;
  QString patient;
  qint32 nopatient = 0;
  QVariant date;
};

// Amounts of the groups are whole cents: kept exact.
Montant Centimes(const QString& texte) { return Montant::DepuisCentimes(qRound64(CentimesEnUnites(texte) * 100.0)); }

// Joins a transaction already open, so the work is committed or undone with the caller's;
// otherwise opens one of its own on the facturation base.
void enUnite(data::BasesDonnees& bases, const std::function<void()>& travail) {
  if (bases.transactionOuverte()) travail();
  else bases.enTransaction(travail, {QStringLiteral("facturation")});
}

// The table name goes into the SQL text because a placeholder cannot stand for it, so it must be a
// constant of the code; the number is bound. The journal is optional and is written before the
// deletion, even if no row matches. The result is 0 whatever the number of rows deleted.
int supprimer(data::BasesDonnees& bases, const QString& table, const QString& ligne, qint32 numero,
              const std::function<void(const QString&)>& journal) {
  if (journal) journal(ligne + QString::number(numero));
  enUnite(bases, [&] { bases.executer(QStringLiteral("DELETE FROM %1 WHERE nofse = ?").arg(table), {numero}); });
  return 0;
}

}  // namespace

// numero goes in as a stored code or a TLA invoice number and comes out as the stored code. The
// result stays SansGroupes, with the existing rows untouched, when there are no unsigned groups or
// no group 1910 among them.
IssuePaiementsFacture EnregistrerPaiementsFacture(data::BasesDonnees& bases, Dialogues& dialogues, qint32& numero,
                                                  qint32 idps, const ServicesPaiementsFacture& services) {
  IssuePaiementsFacture issue = IssuePaiementsFacture::SansGroupes;
  QString refus;
  qint32 code = numero;
  bases.enTransaction(
      [&] {
        // The outer variables are reset inside the work, so that running it again would start from
        // the same state.
        issue = IssuePaiementsFacture::SansGroupes;
        refus.clear();
        code = numero;
        // The number's range decides the key: below PremierNumeroTLA it is the stored code, from
        // there on it is the invoice number given by the TLA.
        QSqlQuery qe = bases.executer(
            numero < PremierNumeroTLA
                ? QStringLiteral("SELECT SDES_CODE, SDES_NOMPATIENT, SDES_PRENOMPATIENT, SDES_NOPATIENT, SDES_DATFSE "
                                 "FROM stockage_DES WHERE SDES_CODE = ?")
                : QStringLiteral("SELECT SDES_CODE, SDES_NOMPATIENT, SDES_PRENOMPATIENT, SDES_NOPATIENT, SDES_DATFSE "
                                 "FROM stockage_DES WHERE SDES_NO_FACT_TLA = ?"),
            {numero});
        Entete e;
        const bool trouve = qe.next();
        if (trouve) {
          e.code = qe.value(0).toInt();
          e.patient = qe.value(1).toString().trimmed() + QLatin1Char(' ') + qe.value(2).toString().trimmed();
          e.nopatient = qe.value(3).toInt();
          e.date = qe.value(4);
          code = e.code;
        }
        // Searched by the stored code just found, not by the number received. The order matters:
        // groups 1410 and 1610 must be met before the 1910 that uses what they left.
        QSqlQuery qg = bases.executer(QStringLiteral("SELECT SFSE_SSVBLOC FROM stockage_FSE WHERE SFSE_CODE_STOCK = ? "
                                                     "AND SFSE_SIGNEE = 0 ORDER BY SFSE_CODE"),
                                      {code});
        QList<SSVbloc> groupes;
        while (qg.next()) groupes.append(DecoupeBufferSSV(versAnsi(qg.value(0).toString())));
        // Tested before the missing header, so an unknown number without groups is an ordinary
        // SansGroupes and not an error.
        if (groupes.isEmpty()) return;
        if (!trouve) throw data::ErreurBase(data::numeros::ErreurMoteur,
                                           QStringLiteral("Facture %1 : en-tête introuvable").arg(code));
        // Rows already reconciled or remitted are facts of the bank account:
        // rebuilding them would throw the reconciliation or the remittance away.
        QSqlQuery qr = bases.executer(
            QStringLiteral("SELECT COUNT(*) FROM paiements WHERE nofse = ? AND (remisenbanque = 'R' OR "
                           "(payeur IN ('CPAM', 'COMP') AND (typetierspayant IS NULL OR typetierspayant = '')))"),
            {code});
        // Rows written below do not trigger this by themselves: remisenbanque is empty and insurer
        // rows carry CPAM or COMP as their type. An insurer row whose type has been emptied does
        // count.
        if (qr.next() && qr.value(0).toLongLong() > 0) {
          issue = IssuePaiementsFacture::Refuse;
          refus = QStringLiteral("Les règlements de la facture %1 ne peuvent être recalculés : certains sont déjà "
                                 "remis en banque ou rapprochés d'un retour de paiement.")
                      .arg(code);
          return;
        }
        QString mode;
        bool modeLu = false;
        Montant dentaire;
        // Eighteen columns for seventeen bound values, remisenbanque being a literal. The order of
        // the bindings in ajouter must follow this column list.
        const QString insertion = QStringLiteral(
            "INSERT INTO paiements (nofse, novisite, patient, hp, identps, identpatient, devise, datefds, "
            "datepaiement, datevisite, remisenbanque, banquepayeur, modereglement, montanttotal, montantpaye, "
            "montantdu, typetierspayant, payeur) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?)");
        // An insurer row (tiers) takes the values the save gives it: hp empty,
        // mode "9", no bank (Null), never "1", "0" and an empty bank, which
        // would list an insurer's 0.00 row as cash in the bank remittance.
        auto ajouter = [&](bool tiers, const Montant& total, const Montant& paye, const Montant& du,
                           const QString& type, const QString& payeur) {
          // A Null with a text type, distinct from the empty text that a patient row gets for its
          // bank.
          const QVariant nul(QMetaType(QMetaType::QString));
          bases.executer(insertion, {e.code, e.code, e.patient, tiers ? Vide : QStringLiteral("1"), idps,
                                     QString::number(e.nopatient), QStringLiteral("E"), e.date, e.date, e.date,
                                     tiers ? nul : QVariant(Vide), tiers ? QStringLiteral("9") : QStringLiteral("0"),
                                     total.versDouble(), paye.versDouble(), du.versDouble(), type, payeur});
        };
        for (const SSVbloc& g : groupes) {
          // A group shorter than expected gives an empty text for the missing field.
          auto champ = [&](int i) { return i < g.champ.size() ? depuisAnsi(g.champ.at(i)) : QString(); };
          if (g.typegroupe == 1410) {
            mode = champ(0);
            modeLu = true;
          } else if (g.typegroupe == 1610) {
            // Without the callback no act counts as dental and the deduction stays at zero.
            if (services.acteDentaireCMU && services.acteDentaireCMU(champ(3))) dentaire += Centimes(champ(5));
          } else if (g.typegroupe == 1910) {
            // The old rows are deleted only once a totals group is reached. If several are stored,
            // each one replaces the rows of the one before.
            bases.executer(QStringLiteral("DELETE FROM paiements WHERE nofse = ?"), {e.code});
            // The CMU dental amounts come off both the total and the patient's share. With a total
            // of 100.00, 70.00 for the AMO, a remainder of 30.00, 20.00 for the AMC and 5.00
            // dental, the total becomes 95.00 and the patient's share 30.00 - 20.00 - 5.00 = 5.00.
            const Montant total = Centimes(champ(1)) - dentaire;
            const Montant amo = Centimes(champ(2));
            const Montant amc = Centimes(champ(5));
            // A negative AMC amount counts as zero, so it cannot raise the patient's share.
            const Montant patient = Centimes(champ(3)) - (amc > Montant() ? amc : Montant()) - dentaire;
            // In this mode the patient's row alone carries the whole total, as paid and as due,
            // and no insurer row is written.
            if (modeLu && mode == QLatin1String("1")) {
              ajouter(false, total, total, total, Vide, e.patient);
            } else {
              // The patient and COMP rows exist only for a positive amount, while the CPAM row is
              // written even at 0.00. Insurer rows start with nothing paid and their share as the
              // amount due.
              if (patient > Montant()) ajouter(false, total, patient, Montant(), Vide, e.patient);
              ajouter(true, total, Montant(), amo, QStringLiteral("CPAM"), QStringLiteral("CPAM"));
              if (amc > Montant()) ajouter(true, total, Montant(), amc, QStringLiteral("COMP"), QStringLiteral("COMP"));
            }
            issue = IssuePaiementsFacture::Ecrits;
          }
        }
      },
      {QStringLiteral("facturation")});
  // Reached only when the transaction succeeded: an exception leaves the caller's number as it
  // was.
  numero = code;
  if (issue == IssuePaiementsFacture::Refuse) dialogues.message(Titre, refus, Dialogues::Icone::Exclamation);
  return issue;
}

// Expects the stored code, which is what nofse holds, not a TLA number. Remitted or reconciled
// rows are deleted too: the refusal of EnregistrerPaiementsFacture does not apply here.
int SupprimerReglementsFSE(data::BasesDonnees& bases, qint32 numero, const std::function<void(const QString&)>& journal) {
  return supprimer(bases, QStringLiteral("paiements"), QStringLiteral("Suppression reglements identifiant : "), numero,
                   journal);
}

// Follows the same path as SupprimerReglementsFSE on the acts table, so the two can share one
// transaction opened by the caller.
int SupprimerActesFSE(data::BasesDonnees& bases, qint32 numero, const std::function<void(const QString&)>& journal) {
  return supprimer(bases, QStringLiteral("actes"), QStringLiteral("Suppression actes identifiant : "), numero, journal);
}

}  // namespace velorand
