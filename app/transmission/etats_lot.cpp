#include "transmission/etats_lot.h"

namespace velorand::transmission {

std::optional<EtatDuLot> EtatLotDe(const QVariant& valeur) {
  if (valeur.isNull()) return std::nullopt;
  bool ok = false;
  const int v = valeur.toInt(&ok);
  if (!ok || v < 0 || v > 7) return std::nullopt;
  return static_cast<EtatDuLot>(v);
}

bool PassageLotPermis(Acteur acteur, std::optional<EtatDuLot> de, EtatDuLot vers) {
  using E = EtatDuLot;
  auto parmi = [&](std::initializer_list<E> etats) {
    if (!de) return false;
    for (E e : etats)
      if (*de == e) return true;
    return false;
  };
  switch (acteur) {
    case Acteur::Construction:
      return !de && vers == E::AEnvoyer;
    case Acteur::Empaquetage:
      return parmi({E::AEnvoyerAncien, E::AEnvoyer}) && vers == E::Empaquete;
    case Acteur::Envoi:
      return parmi({E::Empaquete}) && vers == E::Envoye;
    case Acteur::TraitementARL:
      // A lot put back to send after its delay may still get its late acknowledgement.
      return parmi({E::AEnvoyer, E::Envoye, E::Empaquete}) && (vers == E::Acquitte || vers == E::ATraiterMain);
    case Acteur::SansARL:
      return parmi({E::Envoye}) && (vers == E::AEnvoyer || vers == E::ATraiterMain);
    case Acteur::CommandeBoite:
      switch (vers) {
        case E::Differe: return parmi({E::AEnvoyerAncien, E::AEnvoyer});
        case E::AEnvoyer: return parmi({E::Differe});
        case E::ATraiterMain: return parmi({E::Envoye, E::Acquitte});
        case E::Acquitte: return parmi({E::ATraiterMain});
        case E::TraiteMain: return parmi({E::ATraiterMain});
        default: return false;
      }
    case Acteur::SequenceCachee:
      return de.has_value() &&
             (vers == E::AEnvoyer || vers == E::Differe || vers == E::Acquitte || vers == E::ATraiterMain);
  }
  return false;
}

bool FactureMettableEnLot(const facturation::DrapeauxFacture& d, const QString& typefse, const QVariant& nolot) {
  const bool type = typefse == QLatin1String("E") || typefse == QLatin1String("I") ||
                    typefse == QLatin1String("S") || typefse == QLatin1String("G");
  return type && d.signee && nolot.toInt() == 0;
}

}  // namespace velorand::transmission
