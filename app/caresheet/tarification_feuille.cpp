/*
 * Reads the flat contribution setting and, before a coverage change, clears the complementary
 * amounts of the billed acts that the entry lines point to.
 */
#include "caresheet/tarification_feuille.h"

#include "caresheet/donnees_feuille.h"
#include "common/dialogues.h"
#include "common/erreur.h"

namespace velorand::caresheet {

Montant MontantPAV(const QString& texte) {
  try {
    return Montant::DepuisTexte(texte.trimmed());
  } catch (const Erreur&) {
    return Montant::DepuisCentimes(1800);
  }
}

void RazMontantCompForce(EtatFeuille& etat, bool tpcomp, bool utilisationSTS, Dialogues& dialogues) {
  if (!tpcomp || !utilisationSTS) return;
  for (const lignesaisie& ligne : etat.saisiefse) {
    if (ligne.datesaisie.isEmpty() || ligne.prestasaisie.isEmpty()) continue;
    for (const qint16 emplacement : ligne.prestfac) {
      // prestfac lists slots of facfse.prest; the first one out of range ends the line's list, and
      // what follows it is not read.
      if (emplacement <= 0 || emplacement > DernierEmplacement) break;
      prestation_facturee& p = etat.facfse.prest[static_cast<std::size_t>(emplacement)];
      // An amount that isn't forced is cleared without asking; each forced one has its own
      // question.
      if (!p.rembcompforce) {
        p.rembcomp = Montant();
      } else if (dialogues.message(QString(),
                                   QStringLiteral("Réinitialisation montant complémentaire forcé ? ") +
                                       p.rembcomp.texteEcran(),
                                   Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) == Dialogues::Oui) {
        p.rembcomp = Montant();
      }
    }
  }
}

}  // namespace velorand::caresheet
