/*
 * Settles the returns marked in a list against the payments expected for their invoices. The
 * automatic run adds up an invoice's untreated lines, has TraitementRetour check the transmission
 * and the amounts and settle the payments, then marks the lines treated in the same transaction.
 * The manual run marks the chosen lines without comparing anything or touching the payments. Both
 * refuse an empty selection, ask for confirmation before any write, and return a tally with the
 * reload flag.
 */
#include "payments/suivi/rapprochement.h"

#include "common/conversions.h"
#include "common/monnaie.h"
#include "payments/suivi/montants_suivi.h"
#include "transmission/retours/tables_rsp.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace velorand::payments::suivi {

namespace {

const QString Titre;  // the boxes of this command have no title
const QStringList Facturation{QStringLiteral("facturation")};

Decimal Abs(const Decimal& d) { return d.estNegatif() ? -d : d; }

bool ProcheFrancs(Montant attendu, Montant retourne) {
  return Abs(attendu.valeur() - retourne * TauxFrancEuro()) < Decimal(5, 2);
}

// Nothing to process, said before the confirmation is asked: an empty list,
// or no line marked in it. False then.
bool SelectionAvantQuestion(Dialogues& dialogues, const std::vector<LigneRetour>& lignes, const std::vector<bool>& marques,
                            const QString& listeVide, const QString& commande) {
  if (lignes.empty()) {
    dialogues.message(Titre, listeVide);
    return false;
  }
  // The two vectors may differ in length: only the rows they share count, as in the loops of both
  // runs, so a mark past the last line is no selection.
  const size_t n = std::min(lignes.size(), marques.size());
  if (std::none_of(marques.begin(), marques.begin() + static_cast<std::ptrdiff_t>(n), [](bool m) { return m; })) {
    dialogues.message(Titre, QStringLiteral("Aucun retour sélectionné : cochez les retours à traiter dans la première "
                                            "colonne de la liste (ou « Edition » › « Tout sélectionner »), puis "
                                            "cliquez à nouveau sur « %1 ».")
                                 .arg(commande));
    return false;
  }
  return true;
}

QString Pluriel(int n, const QString& singulier, const QString& pluriel) {
  // French agreement: 0 and 1 take the singular, 2 and above the plural.
  return QString::number(n) + u' ' + (n > 1 ? pluriel : singulier);
}

// What a run did, told once it is over.
QString TexteBilan(const BilanTraitement& b) {
  QStringList l;
  if (b.traites == 0) {
    l << QStringLiteral("Aucun retour traité : sélectionnez les retours à traiter");
  } else {
    l << QStringLiteral("Traitement terminé : %1.").arg(Pluriel(b.traites, QStringLiteral("retour traité"),
                                                               QStringLiteral("retours traités")));
    if (b.rapprochees > 0)
      l << QStringLiteral("%1 avec les paiements attendus, pour %2 € versés par les caisses.")
               .arg(Pluriel(b.rapprochees, QStringLiteral("facture rapprochée"), QStringLiteral("factures rapprochées")),
                    b.montant.texteEcran());
    if (b.sansFacture > 0)
      l << QStringLiteral("%1 (retour sans facture).")
               .arg(Pluriel(b.sansFacture, QStringLiteral("ligne marquée traitée"), QStringLiteral("lignes marquées traitées")));
  }
  // The invoices left untreated, as many as there are, and why.
  const auto laissees = [&l](int n, const QString& pourquoi) {
    if (n > 0)
      l << QStringLiteral("%1 : %2 ; ses retours restent à traiter (« MarquerTraité » pour les traiter à la main).")
               .arg(Pluriel(n, QStringLiteral("facture sélectionnée non rapprochée"),
                            QStringLiteral("factures sélectionnées non rapprochées")),
                    pourquoi);
  };
  laissees(b.aVerifier, QStringLiteral("ses paiements sont à vérifier (colonne « Remarques »)"));
  // Each invoice in aVerifier is in nonConcordantes too, so it is subtracted to be told once: 5
  // unmatched with 2 to check gives a line for 2 and a line for 3.
  laissees(b.nonConcordantes - b.aVerifier,
           QStringLiteral("les montants retournés ne concordent pas avec les paiements attendus, ou la facture n'a "
                          "pas été transmise par ce praticien"));
  return l.join(QStringLiteral("\r\n"));
}

// Always inside a unit: marked line by line, on one prepared statement.
void MarquerLigne(data::BasesDonnees& bd, qint32 ident) {
  bd.executerPreparee(QStringLiteral("UPDATE retourpaiements SET retourtraite = 'T' WHERE ident = ?"), {ident});
}

}  // namespace

// Two sums must agree together: the returned shares with a + c, and the returned expense with a +
// c + p. With a = 16.10, c = 6.90 and p = 2.00, the return must show 23.00 and 25.00. Failing
// exact equality, both are tried again as francs against euros; one sum alone is not enough.
bool MontantsConcordent(Montant a, Montant c, Montant p, const MontantsRetournes& r) {
  const Montant retourne = r.acte + r.comp + r.sup;
  if (retourne == a + c && r.depense == a + c + p) return true;
  return ProcheFrancs(a + c, retourne) && ProcheFrancs(a + c + p, r.depense);
}

// False means nothing was written. Call it inside a transaction that also marks the return lines,
// since the payments are settled here and the lines by the caller.
bool TraitementRetour(data::BasesDonnees& bd, qint32 fse, const QString& emetteur, const MontantsRetournes& montants) {
  // The invoice must have left this base under that emitter (a replacement's
  // invoices carry the replaced emitter); its lot may be gone since. Invoice
  // numbers are the emitter's own: a return for another practitioner's
  // invoice of the same number must not settle this one's payments.
  const transmission::retours::ConditionSQL transmise = transmission::retours::FactureTransmiseA(fse, emetteur);
  QSqlQuery facture = bd.executer(QStringLiteral("SELECT 1 FROM stockage_DES WHERE ") + transmise.sql, transmise.valeurs);
  if (!facture.next()) return false;

  QSqlQuery q = bd.executer(QStringLiteral("SELECT typetierspayant, montantdu, montantpaye FROM paiements WHERE nofse = ?"),
                            {fse});
  Montant a, c, p;
  int rangs = 0;
  while (q.next()) {
    ++rangs;
    const QString type = NZChaine(q.value(0));
    // CPAM and COMP rows count for what is due, any other kind for what was paid. A row settled by
    // the update below loses its kind, so a later reading counts it in p.
    if (type == u"CPAM")
      a += MontantDe(q.value(1));
    else if (type == u"COMP")
      c += MontantDe(q.value(1));
    else
      p += MontantDe(q.value(2));
  }
  // Without payment rows the three sums are 0 and would agree with a return of zeros; the row
  // count rules that out.
  if (rangs == 0 || !MontantsConcordent(a, c, p, montants)) return false;
  // Rows that still carry a kind are taken as paid in full and their kind is emptied; rows without
  // one keep their amounts.
  bd.executer(QStringLiteral("UPDATE paiements SET montantpaye = montantdu, typetierspayant = '' WHERE nofse = ? AND "
                             "typetierspayant IS NOT NULL AND typetierspayant <> ''"),
              {fse});
  return true;
}

// A marked line only designates its invoice: the untreated lines of the same invoice and recipient
// are all read and settled together, marked or not. Each invoice has its own transaction, so those
// already settled don't depend on the next.
BilanTraitement TraiterRetoursAuto(data::BasesDonnees& bd, Dialogues& dialogues, const std::vector<LigneRetour>& lignes,
                                   const std::vector<bool>& marques, const PointArret& pointArret) {
  BilanTraitement bilan;
  if (!SelectionAvantQuestion(dialogues, lignes, marques, QStringLiteral("Aucun retour à traiter"),
                              QStringLiteral("Traiter les retours auto")))
    return bilan;
  if (dialogues.message(Titre, QStringLiteral("Confirmez-vous le traitement des retours sélectionnés (Traitement "
                                              "définitif)"),
                        Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) != Dialogues::Oui) {
    bilan.recharger = true;
    return bilan;
  }
  // The FSE (and emitter) of the marked lines that found no match, once each.
  QSet<QString> nonRapprochees, aVerifier;
  for (size_t i = 0; i < lignes.size() && i < marques.size(); ++i) {
    if (!marques[i]) continue;
    const LigneRetour& l = lignes[i];
    // Without an invoice there is nothing to compare: the line is marked on its own.
    if (l.fsecreation == 0) {
      ++bilan.traites;
      ++bilan.sansFacture;
      bd.enTransaction([&] { MarquerLigne(bd, l.ident); }, Facturation);
      continue;
    }
    if (l.retourtraite == u"T") continue;
    bool traitee = false, essayee = false, marquee = false;
    MontantsRetournes m;
    // One unit per FSE: its payment rows and its lines change together or not at all.
    bd.enTransaction(
        [&] {
          // Reset inside the unit, so that running it again would not add the amounts twice.
          traitee = essayee = marquee = false;
          m = {};
          // Read from the base rather than from the list, which may be behind: when two marked
          // lines share an invoice, the first settles both and the second finds nothing left.
          QSqlQuery q = bd.executer(QStringLiteral("SELECT ident, montantact, mtalsace, montantsup, depense, mtcomp, remarques "
                                                   "FROM retourpaiements WHERE fsecreation = ? AND destinataire = ? AND "
                                                   "(retourtraite IS NULL OR retourtraite <> 'T') ORDER BY ident"),
                                    {l.fsecreation, l.destinataire});
          QList<qint32> idents;
          while (q.next()) {
            idents << NZEntier(q.value(0));
            m.acte += MontantDe(q.value(1)) + MontantDe(q.value(2));
            m.sup += MontantDe(q.value(3));
            m.depense += MontantDe(q.value(4));
            m.comp += MontantDe(q.value(5));
            marquee = marquee || NZChaine(q.value(6)).startsWith(transmission::retours::MarqueAVerifier());
          }
          // With no line left, or a recipient too short for the nine final characters passed as
          // emitter, essayee stays false and the invoice enters no count.
          if (idents.isEmpty() || l.destinataire.size() < 9) return;
          essayee = true;
          // Lines no invoice of this base can have are left to the user, even where their sums agree.
          if (marquee) return;
          if (!TraitementRetour(bd, l.fsecreation, l.destinataire.right(9), m)) return;
          // Runs when the payments are settled but the lines not yet marked, still inside the
          // unit.
          if (pointArret) pointArret();
          for (qint32 ident : idents) MarquerLigne(bd, ident);
          traitee = true;
        },
        Facturation);
    // One key per invoice and recipient, so an unmatched invoice with three marked lines is
    // counted once.
    const QString cle = QString::number(l.fsecreation) + u'|' + l.destinataire;
    if (traitee) {
      ++bilan.traites;
      ++bilan.rapprochees;
      bilan.montant += m.acte + m.comp + m.sup;
      // A success withdraws a failure noted earlier for the same key.
      nonRapprochees.remove(cle);
      aVerifier.remove(cle);
    } else if (essayee) {
      nonRapprochees.insert(cle);
      if (marquee) aVerifier.insert(cle);
    }
  }
  bilan.nonConcordantes = static_cast<int>(nonRapprochees.size());
  bilan.aVerifier = static_cast<int>(aVerifier.size());
  dialogues.message(Titre, TexteBilan(bilan));
  bilan.recharger = bilan.traites > 0;
  return bilan;
}

// Marks exactly the chosen lines, not the others of their invoice, in a single transaction for the
// whole selection.
BilanTraitement MarquerRetoursTraites(data::BasesDonnees& bd, Dialogues& dialogues,
                                      const std::vector<LigneRetour>& lignes, const std::vector<bool>& marques) {
  BilanTraitement bilan;
  if (!SelectionAvantQuestion(dialogues, lignes, marques, QStringLiteral("Aucun retour à traiter!"),
                              QStringLiteral("MarquerTraité")))
    return bilan;
  if (dialogues.message(Titre, QStringLiteral("Confirmez-vous le traitement manuel des retours sélectionnés "
                                              "(Traitement définitif)"),
                        Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) != Dialogues::Oui) {
    bilan.recharger = true;
    return bilan;
  }
  bd.enTransaction(
      [&] {
        bilan.traites = 0;
        for (size_t i = 0; i < lignes.size() && i < marques.size(); ++i) {
          if (!marques[i]) continue;
          // A line with an invoice is skipped when already treated; one without an invoice is
          // marked and counted whatever its state.
          if (lignes[i].fsecreation == 0 || lignes[i].retourtraite != u"T") {
            MarquerLigne(bd, lignes[i].ident);
            ++bilan.traites;
          }
        }
      },
      Facturation);
  bilan.recharger = true;
  return bilan;
}

}  // namespace velorand::payments::suivi
