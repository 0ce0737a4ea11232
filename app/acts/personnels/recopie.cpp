/*
 * Lists the practitioners worth copying from, then copies what the caller chose. Tariffs are
 * merged into the current practitioner's rows, while saved entries are inserted as new ones with
 * their lines. Both parts run in the same transaction, and the target is the idpscourant read at
 * the start of the call.
 */
#include "acts/personnels/recopie.h"

#include "acts/personnels/saisies_enregistrees.h"
#include "acts/personnels/tables_praticien.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "data/bases.h"

#include <QSet>
#include <QSqlQuery>

namespace velorand::acts {

QList<PraticienRecopie> PraticiensRecopie(ContexteApplication& ctx) {
  QList<PraticienRecopie> praticiens;
  if (!ctx.bases) return praticiens;
  data::BasesDonnees& b = *ctx.bases;
  const qint32 courant = ctx.cartes.praticien.idpscourant;
  // A set of ids, whatever their size.
  QSet<qint32> marques;
  // A null acteperso counts as 0, so a practitioner whose rows are not personal is not marked by
  // this query.
  QSqlQuery q = b.executer(
      QStringLiteral("select distinct idps from CCAM_Praticien where idps <> ? and coalesce(acteperso, 0) <> 0"),
      {courant});
  while (q.next()) marques.insert(q.value(0).toInt());
  q = b.executer(QStringLiteral("select distinct idps from CCAM_Saisie where idps <> ?"), {courant});
  while (q.next()) marques.insert(q.value(0).toInt());
  q =
      b.executer(QStringLiteral("select IdPS, noidentfac, cleidentfac, nomps, prenomps from praticien where IdPS > 10 "
                                "order by IdPS"));
  while (q.next()) {
    const qint32 idps = q.value(0).toInt();
    // The praticien table drives the result: an id marked above but without a row there is not
    // offered.
    if (idps == courant || !marques.contains(idps)) continue;
    praticiens.append({idps, NZChaine(q.value(1)) + NZChaine(q.value(2)) + u' ' + NZChaine(q.value(3)) + u' ' +
                                 NZChaine(q.value(4))});
  }
  return praticiens;
}

void RecopierActesPersonnels(ContexteApplication& ctx, qint32 source, bool tarifs, bool saisies) {
  if (!ctx.bases) return;
  data::BasesDonnees& b = *ctx.bases;
  const qint32 courant = ctx.cartes.praticien.idpscourant;
  b.enTransaction(
      [&] {
        if (tarifs) {
          // The current practitioner's row of the same code and amount takes the
          // copied activity and phase: one row, not a second one beside it.
          for (ActePraticien a : ActesPersonnelsCCAM(b, source, OrdreActes::ParId)) {
            a.idps = courant;
            // The row now belongs to another practitioner, so its frequence starts again from 0
            // instead of carrying over the source's.
            a.frequence = 0;
            if (const auto present = TrouverActePraticienAuMontant(b, courant, a.code, a.montant)) {
              // The copied row takes the existing row's id, so that the update lands on it and not
              // on the source's row.
              a.id = present->id;
              ModifierActePraticien(b, a);
            } else {
              AjouterActePraticien(b, a);
            }
          }
        }
        // This leaves only the lambda: the tariffs written above stay part of the transaction.
        if (!saisies) return;
        // The source's entries are read completely before the first insert, so the rows added
        // below cannot come back through this query.
        QList<std::pair<qint64, QVariantList>> entrees;
        QSqlQuery q = b.executer(
            QStringLiteral("select id, CodeActe, libelle from CCAM_Saisie where idps = ? order by id"), {source});
        while (q.next()) entrees.append({q.value(0).toLongLong(), {q.value(1), q.value(2)}});
        q.finish();
        const QStringList& colonnes = ColonnesLigneSaisie();
        // The placeholders follow the order of ColonnesLigneSaisie after idsaisie; the loop below
        // must add its values in that same order.
        const QString insertion =
            QStringLiteral("insert into CCAM_SaisieLigne (idsaisie, %1) values (?, %2)")
                .arg(colonnes.join(QStringLiteral(", ")),
                     QStringList(colonnes.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        for (const auto& [id, valeurs] : entrees) {
          const QList<LigneSaisie> lignes = LignesSaisie(b, id);
          QSqlQuery n = b.executer(
              QStringLiteral("insert into CCAM_Saisie (idps, CodeActe, libelle) values (?, ?, ?) returning id"),
              QVariantList{courant} + valeurs);
          // The identifier returned by the insert ties the copied lines to the new entry. Their
          // idligne is copied unchanged, which keeps their order.
          const qint64 nouveau = n.next() ? n.value(0).toLongLong() : 0;
          n.finish();
          for (const LigneSaisie& l : lignes) {
            QVariantList v{nouveau};
            for (const QString& c : colonnes) v << l.value(c);
            b.executer(insertion, v);
          }
        }
      },
      {QStringLiteral("ccam")});
}

}  // namespace velorand::acts
