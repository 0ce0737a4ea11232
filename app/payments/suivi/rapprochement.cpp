#include "payments/suivi/rapprochement.h"

#include "common/conversions.h"
#include "common/monnaie.h"
#include "payments/suivi/montants_suivi.h"
#include "transmission/retours/tables_rsp.h"

#include <QSqlQuery>

namespace velorand::payments::suivi {

namespace {

const QString Titre;  // the boxes of this command have no title
const QStringList Facturation{QStringLiteral("facturation")};

Decimal Abs(const Decimal& d) { return d.estNegatif() ? -d : d; }

bool ProcheFrancs(Montant attendu, Montant retourne) {
  return Abs(attendu.valeur() - retourne * TauxFrancEuro()) < Decimal(5, 2);
}

// Always inside a unit: marked line by line, on one prepared statement.
void MarquerLigne(data::BasesDonnees& bd, qint32 ident) {
  bd.executerPreparee(QStringLiteral("UPDATE retourpaiements SET retourtraite = 'T' WHERE ident = ?"), {ident});
}

}  // namespace

bool MontantsConcordent(Montant a, Montant c, Montant p, const MontantsRetournes& r) {
  const Montant retourne = r.acte + r.comp + r.sup;
  if (retourne == a + c && r.depense == a + c + p) return true;
  return ProcheFrancs(a + c, retourne) && ProcheFrancs(a + c + p, r.depense);
}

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
    if (type == u"CPAM")
      a += MontantDe(q.value(1));
    else if (type == u"COMP")
      c += MontantDe(q.value(1));
    else
      p += MontantDe(q.value(2));
  }
  if (rangs == 0 || !MontantsConcordent(a, c, p, montants)) return false;
  bd.executer(QStringLiteral("UPDATE paiements SET montantpaye = montantdu, typetierspayant = '' WHERE nofse = ? AND "
                             "typetierspayant IS NOT NULL AND typetierspayant <> ''"),
              {fse});
  return true;
}

BilanTraitement TraiterRetoursAuto(data::BasesDonnees& bd, Dialogues& dialogues, const std::vector<LigneRetour>& lignes,
                                   const std::vector<bool>& marques, const PointArret& pointArret) {
  BilanTraitement bilan;
  if (dialogues.message(Titre, QStringLiteral("Confirmez-vous le traitement des retours sélectionnés (Traitement "
                                              "définitif)"),
                        Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) != Dialogues::Oui) {
    bilan.recharger = true;
    return bilan;
  }
  if (lignes.empty()) {
    dialogues.message(Titre, QStringLiteral("Aucun retour à traiter"));
    return bilan;
  }
  for (size_t i = 0; i < lignes.size() && i < marques.size(); ++i) {
    if (!marques[i]) continue;
    const LigneRetour& l = lignes[i];
    if (l.fsecreation == 0) {
      ++bilan.traites;
      bd.enTransaction([&] { MarquerLigne(bd, l.ident); }, Facturation);
      continue;
    }
    if (l.retourtraite == u"T") continue;
    bool traitee = false;
    // One unit per FSE: its payment rows and its lines change together or not at all.
    bd.enTransaction(
        [&] {
          traitee = false;
          QSqlQuery q = bd.executer(QStringLiteral("SELECT ident, montantact, mtalsace, montantsup, depense, mtcomp "
                                                   "FROM retourpaiements WHERE fsecreation = ? AND destinataire = ? AND "
                                                   "(retourtraite IS NULL OR retourtraite <> 'T') ORDER BY ident"),
                                    {l.fsecreation, l.destinataire});
          MontantsRetournes m;
          QList<qint32> idents;
          while (q.next()) {
            idents << NZEntier(q.value(0));
            m.acte += MontantDe(q.value(1)) + MontantDe(q.value(2));
            m.sup += MontantDe(q.value(3));
            m.depense += MontantDe(q.value(4));
            m.comp += MontantDe(q.value(5));
          }
          if (idents.isEmpty() || l.destinataire.size() < 9) return;
          if (!TraitementRetour(bd, l.fsecreation, l.destinataire.right(9), m)) return;
          if (pointArret) pointArret();
          for (qint32 ident : idents) MarquerLigne(bd, ident);
          traitee = true;
        },
        Facturation);
    if (traitee) ++bilan.traites;
  }
  if (bilan.traites == 0) {
    dialogues.message(Titre, QStringLiteral("Aucun retour traité : sélectionnez les retours à traiter"));
    return bilan;
  }
  bilan.recharger = true;
  return bilan;
}

BilanTraitement MarquerRetoursTraites(data::BasesDonnees& bd, Dialogues& dialogues,
                                      const std::vector<LigneRetour>& lignes, const std::vector<bool>& marques) {
  BilanTraitement bilan;
  if (dialogues.message(Titre, QStringLiteral("Confirmez-vous le traitement manuel des retours sélectionnés "
                                              "(Traitement définitif)"),
                        Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) != Dialogues::Oui) {
    bilan.recharger = true;
    return bilan;
  }
  if (lignes.empty()) {
    dialogues.message(Titre, QStringLiteral("Aucun retour à traiter!"));
    return bilan;
  }
  bd.enTransaction(
      [&] {
        bilan.traites = 0;
        for (size_t i = 0; i < lignes.size() && i < marques.size(); ++i) {
          if (!marques[i]) continue;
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
