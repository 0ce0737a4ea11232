/*
 * Stores a built sheet as one unit of work and tells the user how it ended. StockerSeries drives
 * it: StockerFeuille writes headers, groups and payment rows, and when it raises, the failure is
 * either a plain one or a commit whose outcome is unknown, which RelireStockage settles by
 * counting header rows. The numbers travel through crees as well as the return value, because a
 * raise loses the latter. facfse.ident.nofse is emptied on failure and refilled from crees if the
 * reread finds the sheet stored.
 */
#include "invoice/enregistrement/stockage_feuille.h"

#include "common/erreur.h"
#include "data/bases.h"
#include "invoice/groupes_fse.h"
#include "common/dialogues.h"
#include "invoice/groups/entete_fse.h"
#include "invoice/textes_facture.h"
#include "data/lectures_memorisees.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>

namespace velorand::invoice {
namespace {

// The invoice number into field 0 of group 1110 of a series.
void NumeroterSerie(std::vector<SSVbloc>& serie, qint32 numero) {
  // The block of type 0 ends the series, so what lies behind it is not searched.
  for (SSVbloc& g : serie) {
    if (g.typegroupe == 0) break;
    // A group 1110 without fields is passed over, because writing field 0 needs that field to
    // exist.
    if (g.typegroupe == 1110 && !g.champ.isEmpty()) {
      g.champ[0] = FormatMotif(qint64{numero}, QStringLiteral("000000000")).toLatin1();
      return;
    }
  }
  // Raised inside the sheet's unit, so one series without its identification group also undoes the
  // invoices written before it.
  throw Erreur(numeros::ErreurInattendue, QStringLiteral("La FSE ne contient pas de groupe d'identification (1110)."));
}

}  // namespace

// The series are changed in place: after a failure they still carry the numbers of that attempt,
// and a new attempt overwrites them.
QList<qint32> StockerFeuille(const FeuilleAFacturer& feuille, sheet::EtatFeuille& etat, ChantierFSE& chantier,
                             Stockage& stockage, std::vector<std::vector<SSVbloc>>& series,
                             ServicesReglementEnregistrement* reglement, const QList<qint32>& reserves,
                             QList<qint32>* crees) {
  ContexteConstructeurs& c = chantier.constructeurs;
  sheet::facture& f = etat.facfse;
  QList<qint32> numeros;
  try {
    // The unit is opened on a fixed list of bases, so the payment service must name its own before
    // it starts for its rows to share the one commit.
    QStringList basesEcrites{QStringLiteral("facturation")};
    if (reglement) basesEcrites += reglement->BasesEcrites();
    // Declared inside the try block, so it is already destroyed when the handler below runs.
    data::UniteDeTravail unite(stockage.bases(), basesEcrites);
    for (std::size_t i = 0; i < series.size(); ++i) {
      // Invoices count from 1 and series from 0: series[0] is invoice 1.
      c.indexfse = static_cast<qint16>(i + 1);
      // value() gives 0 past the end of reserves, so a list shorter than the series is accepted.
      const qint32 numero =
          CreerEnteteFSE(feuille, c.indexfse, stockage, f.ident.nofse, reserves.value(static_cast<qsizetype>(i)));
      if (numero <= 0)
        throw Erreur(numeros::ErreurInattendue, QStringLiteral("L'en-tête de la FSE n'a pas pu être créé."));
      // Noted before the groups are written and before the commit, so the caller knows which
      // numbers to look for whatever fails next.
      if (crees) *crees << numero;
      NumeroterSerie(series[i], numero);
      // The number has to be in group 1110 by now, as the series is stored as it stands.
      if (!stockage.Stocker(BaseStockage::Stockage, numero, series[i]))
        throw Erreur(numeros::ErreurInattendue, QStringLiteral("Les groupes de la FSE n'ont pas pu être stockés."));
      numeros << numero;
    }
    // Called once all headers exist: EcrireLignes matches the numbers to the formatted invoices by
    // position, so numeros must be complete and in series order.
    if (reglement) reglement->EcrireLignes(numeros);
    unite.valider();
  } catch (...) {
    // Rolled back (or, at a commit cut short, unknown): the signing reads
    // the base, never what this unit kept.
    stockage.OublierEcrits();
    // Slots are numbered from 1. All of them are emptied, including those this attempt did not
    // reach.
    for (int i = 1; i <= NombreFSEMaximum; ++i) f.ident.nofse[static_cast<std::size_t>(i)] = 0;
    // The bare rethrow keeps the exception's real type, which StockerSeries needs to recognise a
    // ConnexionPerdue.
    throw;
  }
  return numeros;
}

IssueStockage RelireStockage(data::BasesDonnees& bases, const QList<qint32>& numeros) {
  // No header was created, so there is nothing to look for; an empty IN list would not be valid
  // SQL either.
  if (numeros.isEmpty()) return IssueStockage::NonStockee;
  QVariantList valeurs;
  for (const qint32 n : numeros) valeurs << n;
  // One placeholder per number: three numbers give IN (?, ?, ?).
  const QString sql = QStringLiteral("SELECT count(*) FROM stockage_DES WHERE SDES_CODE IN (%1)")
                          .arg(QStringList(numeros.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
  // The base itself, never a row kept by the save.
  const data::SuspensionLectures horsLectures(&bases);
  QElapsedTimer attente;
  attente.start();
  for (int essai = 0; essai < 10; ++essai) {
    try {
      QSqlQuery q = bases.executer(sql, valeurs);
      // With two invoices, 2 means stored, 0 not stored, 1 unknown. A query without a row gives
      // -1, so it is not mistaken for a count of 0.
      const qint64 n = q.next() ? q.value(0).toLongLong() : -1;
      // One unit: all of them or none; anything else is not understood.
      return n == numeros.size() ? IssueStockage::Stockee : n == 0 ? IssueStockage::NonStockee : IssueStockage::Inconnue;
    } catch (const data::ErreurBase& e) {
      bases.journaliser(QStringLiteral("Relecture de l'enregistrement impossible : ") + e.description());
      // The time is looked at only after a failed try, so a try that blocks for long can overrun
      // the 8 seconds. Ten quick failures take about 5 seconds, during which the calling thread is
      // held.
      if (attente.elapsed() > 8000) break;
      QThread::msleep(500);
    }
  }
  return IssueStockage::Inconnue;
}

bool StockerSeries(const FeuilleAFacturer& feuille, sheet::EtatFeuille& etat, ChantierFSE& chantier,
                   Stockage& stockage, FeuilleFormatee& m, ServicesReglementEnregistrement* reglement) {
  QList<qint32> crees;
  try {
    StockerFeuille(feuille, etat, chantier, stockage, m.series, reglement, {}, &crees);
  } catch (const Erreur& e) {
    const QString base = EchecDesBases(e);
    // Set before the kind of failure is known; only a reread that finds the sheet stored clears
    // it.
    etat.enregistrement.echecenregistrement = base.isEmpty() ? stockage.echecBase() : base;
    const auto* perdue = dynamic_cast<const data::ConnexionPerdue*>(&e);
    // A connection lost before the commit is a plain failure: nothing can have been committed, so
    // no reread is needed.
    if (!perdue || !perdue->issueIncertaine()) {
      chantier.dialogues.message(
          kTitre,
          QStringLiteral("Erreur stockage\r\n") + e.description() +
              QStringLiteral("\r\nAucune facture de cette feuille de soins n'a été enregistrée."),
          Dialogues::Icone::Critique);
      return false;
    }
    // The connection went while the unit was committed: the base, read
    // again once it answers, says which of the two happened.
    QStringList liste;
    for (const qint32 n : crees) liste << QString::number(n);
    const QString numerosFactures = liste.join(QStringLiteral(", "));
    const QString perte = QStringLiteral(
        "La connexion au serveur de bases a été perdue pendant la validation de "
        "l'enregistrement.\r\n");
    switch (RelireStockage(stockage.bases(), crees)) {
      case IssueStockage::Stockee:
        etat.enregistrement.echecenregistrement.clear();
        // StockerFeuille emptied the slots when it raised, so they are filled again: crees {501,
        // 502} gives nofse[1] = 501 and nofse[2] = 502.
        for (qsizetype i = 0; i < crees.size() && i < NombreFSEMaximum; ++i)
          etat.facfse.ident.nofse[static_cast<std::size_t>(i + 1)] = crees[i];
        chantier.dialogues.message(kTitre,
                                   perte + QStringLiteral("La base, relue une fois la connexion rétablie, contient la "
                                                          "feuille de soins : elle est enregistrée (facture n° %1).")
                                               .arg(numerosFactures),
                                   Dialogues::Icone::Information);
        // Leaves the switch for the final return, so the caller sees an ordinary success.
        break;
      case IssueStockage::NonStockee:
        chantier.dialogues.message(kTitre,
                                   perte + QStringLiteral("La base, relue une fois la connexion rétablie, ne contient "
                                                          "aucune facture de cette feuille de soins : rien n'a été "
                                                          "enregistré. Enregistrez-la à nouveau."),
                                   Dialogues::Icone::Critique);
        return false;
      // Returns false as well, although the sheet may be stored; saving again without looking for
      // these numbers could bill it twice.
      case IssueStockage::Inconnue:
        chantier.dialogues.message(
            kTitre,
            perte + QStringLiteral("Le serveur ne répond pas encore : on ne sait pas si la feuille "
                                   "de soins a été enregistrée (facture n° %1). Une fois le serveur "
                                   "rétabli, cherchez cette facture dans la liste des factures "
                                   "avant d'enregistrer la feuille à nouveau.")
                        .arg(numerosFactures),
            Dialogues::Icone::Critique);
        return false;
    }
  }
  return true;
}

}  // namespace velorand::invoice
