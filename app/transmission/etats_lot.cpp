#include "transmission/etats_lot.h"

#include <algorithm>

namespace velorand::transmission {

std::optional<EtatDuLot> EtatLotDe(const QVariant& valeur) {
  if (valeur.isNull()) return std::nullopt;
  bool ok = false;
  const int v = valeur.toInt(&ok);
  if (!ok || v < 0 || v > 7) return std::nullopt;
  return static_cast<EtatDuLot>(v);
}

bool EnvoiInterrompu(const QVariant& etat, const QVariant& debutEnvoiSujet) {
  return EtatLotDe(etat) == EtatDuLot::Empaquete && !debutEnvoiSujet.isNull() && !debutEnvoiSujet.toString().isEmpty();
}

const std::vector<MouvementLot>& MouvementsLot() {
  using E = EtatDuLot;
  using F = invoice::EtatFacture;
  constexpr int Aucun = -1;
  static const std::vector<MouvementLot> table{
      // Lot building: a new lot of signed invoices.
      {Acteur::Construction, {Aucun}, E::AEnvoyer, std::nullopt, F::Signee},
      // Packing: the lot's file is in the Out folder, its invoices are sent.
      {Acteur::Empaquetage, {0, 1}, E::Empaquete, std::nullopt, F::Transmise},
      {Acteur::Envoi, {5}, E::Envoye, std::nullopt, std::nullopt},
      // Acknowledgement (ARL, or a FIC service message refusing the lot).
      {Acteur::TraitementARL, {3, 5}, E::Acquitte, true, F::Acceptee},
      {Acteur::TraitementARL, {3, 5}, E::Acquitte, false, F::Refusee},
      {Acteur::TraitementARL, {3, 5}, E::ATraiterMain, std::nullopt, F::ATraiterMain},
      // Come late, after the lot was put back to send, deferred or given to the
      // hand: the insurer has it, so it is not sent again.
      {Acteur::ARLTardif, {1, 2, 6}, E::Acquitte, true, F::Acceptee},
      {Acteur::ARLTardif, {1, 2, 6}, E::Acquitte, false, F::Refusee},
      // No acknowledgement after the delay: sent again, or by hand with its invoices refused.
      {Acteur::SansARL, {3}, E::AEnvoyer, std::nullopt, std::nullopt},
      {Acteur::SansARL, {3}, E::ATraiterMain, std::nullopt, F::Refusee},
      // Mailbox commands.
      {Acteur::CommandeBoite, {0, 1}, E::Differe, std::nullopt, std::nullopt},
      {Acteur::CommandeBoite, {2}, E::AEnvoyer, std::nullopt, std::nullopt},
      // A refused lot taken into manual processing: its invoices acknowledged and refused.
      {Acteur::CommandeBoite, {3, 4}, E::ATraiterMain, std::nullopt, F::Refusee},
      // An interrupted sending sent again: the lot stays packed, its mark cleared.
      {Acteur::CommandeBoite, {5}, E::Empaquete, std::nullopt, std::nullopt},
      // Manual acceptance, from any state: the invoices acknowledged and accepted.
      {Acteur::CommandeBoite, {}, E::Acquitte, true, F::Acceptee},
      // End of manual processing: the invoices processed by hand (and cancelled).
      {Acteur::CommandeBoite, {6}, E::TraiteMain, std::nullopt, F::TraiteeMain},
      // The mailbox's hidden key sequences: any state; an acknowledgement
      // given by hand gives the invoices what the matching button gives them.
      {Acteur::SequenceCachee, {}, E::AEnvoyer, std::nullopt, std::nullopt},
      {Acteur::SequenceCachee, {}, E::Differe, std::nullopt, std::nullopt},
      {Acteur::SequenceCachee, {}, E::Acquitte, true, F::Acceptee},
      {Acteur::SequenceCachee, {}, E::Acquitte, false, F::Refusee},
      {Acteur::SequenceCachee, {}, E::ATraiterMain, std::nullopt, std::nullopt},
  };
  return table;
}

namespace {
bool Depuis(const MouvementLot& m, std::optional<EtatDuLot> de) {
  if (m.de.empty()) return de.has_value();
  const int v = de ? static_cast<int>(*de) : -1;
  return std::find(m.de.begin(), m.de.end(), v) != m.de.end();
}
}  // namespace

bool PassageLotPermis(Acteur acteur, std::optional<EtatDuLot> de, EtatDuLot vers) {
  for (const MouvementLot& m : MouvementsLot())
    if (m.acteur == acteur && m.vers == vers && Depuis(m, de)) return true;
  return false;
}

std::optional<invoice::EtatFacture> EtatFacturesApres(Acteur acteur, EtatDuLot vers, bool accepte) {
  for (const MouvementLot& m : MouvementsLot())
    if (m.acteur == acteur && m.vers == vers && (!m.accepte || *m.accepte == accepte)) return m.factures;
  return std::nullopt;
}

bool FactureMettableEnLot(const invoice::DrapeauxFacture& d, const QString& typefse, const QVariant& nolot) {
  const bool type = typefse == QLatin1String("E") || typefse == QLatin1String("I") ||
                    typefse == QLatin1String("S") || typefse == QLatin1String("G");
  return type && d.signee && !d.annulee && nolot.toInt() == 0;
}

CasFacture CasDe(const invoice::DrapeauxFacture& d) {
  if (d.annulee) {
    if (d.traiteman) return CasFacture::ImprimerTraitee;
    return d.atraiterman ? CasFacture::TraitementManuel : CasFacture::Restaurer;
  }
  return d.signee ? CasFacture::Annuler : CasFacture::Supprimer;
}

bool RefuseeAMarquer(const invoice::DrapeauxFacture& d, int etatLot) {
  return etatLot == static_cast<int>(EtatDuLot::Acquitte) && d.arl && !d.annulee && !d.acceptee && !d.atraiterman &&
         !d.traiteman;
}

const std::vector<MouvementFacture>& MouvementsFacture() {
  using C = CasFacture;
  static const std::vector<MouvementFacture> table{
      {C::ImprimerTraitee, "Imprimer la facture", std::nullopt, std::nullopt, std::nullopt},
      {C::TraitementManuel, "Traitement manuel de la facture", std::nullopt, std::nullopt, true},
      // A restore leaves the hand-processing flags: it is offered only while both are off.
      {C::Restaurer, "Restaurer la facture", false, std::nullopt, std::nullopt, true},
      {C::Annuler, "Annuler la facture", true, std::nullopt, std::nullopt, true},
      {C::Supprimer, "Supprimer la facture", std::nullopt, std::nullopt, std::nullopt, true, true},
  };
  return table;
}

const MouvementFacture& MouvementDe(CasFacture cas) {
  for (const MouvementFacture& m : MouvementsFacture())
    if (m.cas == cas) return m;
  return MouvementsFacture().back();
}

invoice::DrapeauxFacture DrapeauxApres(CasFacture cas, invoice::DrapeauxFacture d) {
  const MouvementFacture& m = MouvementDe(cas);
  if (m.annulee) d.annulee = *m.annulee;
  if (m.atraiterman) d.atraiterman = *m.atraiterman;
  if (m.traiteman) d.traiteman = *m.traiteman;
  return d;
}

}  // namespace velorand::transmission
