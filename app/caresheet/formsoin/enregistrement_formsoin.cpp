/*
 * Runs the save of the care sheet when its button is clicked and blanks the patient's identity
 * boxes. The save is the enregistrement callable: unset, the user gets a plain message instead; if
 * it throws, the error is shown in a critical box.
 */
#include "caresheet/formsoin/controleur_formsoin.h"

#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/erreur.h"

#include <exception>

namespace velorand::caresheet {

void ControleurFormsoin::enregreg_Click() {
  const QString texte = QStringLiteral("Erreur lors de l'enregistrement de la feuille de soins :\r\n");
  try {
    if (enregistrement) {
      enregistrement();
    } else {
      ctx_.dialogues.message(QStringLiteral("Velorand"),
                             QStringLiteral("L'enregistrement de la feuille de soins n'est pas disponible sur ce poste."));
    }
    return;
  } catch (const Erreur& e) {
    ctx_.dialogues.message(QStringLiteral("Velorand"), texte + e.description(), Dialogues::Icone::Critique);
  } catch (const std::exception& e) {
    ctx_.dialogues.message(QStringLiteral("Velorand"), texte + QString::fromLocal8Bit(e.what()),
                           Dialogues::Icone::Critique);
  }
  // Reached only after a caught exception, since both normal paths return inside the try. After a
  // save that did not throw, the button stays as the callable left it.
  modele_.activer(N(formsoin::kBoutonEnregistrer), true);
}

void ControleurFormsoin::RazIdentitePatient() {
  for (const char* nom : {formsoin::kNomBeneficiaire, formsoin::kPrenomBeneficiaire, "r(2)", "r(3)", "r(4)", formsoin::kCodePostalAssure, formsoin::kVilleAssure, formsoin::kNomMalade, formsoin::kPrenomMalade, formsoin::kDateNaissanceMalade, formsoin::kNomPatient,
                          formsoin::kPrenomPatient, formsoin::kNomAssure, formsoin::kPrenomAssure, formsoin::kDateNaissancePatient}) {
    const QString n = QString::fromLatin1(nom);
    // Names the form does not hold are skipped.
    if (modele_.existe(n)) modele_.definirTexte(n, QString());
  }
}

}  // namespace velorand::caresheet
