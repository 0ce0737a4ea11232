/*
 * Passes practitioner prompts on to Qt windows and to the care sheet; the options window and the
 * bank list do nothing until definirContexte and definirFeuille have given their pointers.
 */
#include "cards/dialogs/fenetres_praticien_qt.h"

#include "cards/feuille_cartes.h"
#include "rules/fenetres/parcours_fenetres.h"

#include <QInputDialog>
#include <QLineEdit>

namespace velorand::cards {

std::optional<QString> FenetresPraticienQt::saisirMotDePasse(const QString& invite) {
  bool ok = false;
  const QString texte = QInputDialog::getText(parent_, QStringLiteral("Velorand"), invite, QLineEdit::Password, {}, &ok);
  // No value means the prompt was cancelled; an empty password confirmed with OK still comes back
  // as a value.
  if (!ok) return std::nullopt;
  return texte;
}

bool FenetresPraticienQt::Formoptps1(const OptionsRowPraticien& row, PraticienCourant& praticien) {
  if (!ctx_) return false;
  return rules::parcours::AfficherFormoptps1(*ctx_, row, praticien, parent_);
}

void FenetresPraticienQt::ChargeListeBanques() {
  if (feuille_) feuille_->ChargeListeBanques();
}

}  // namespace velorand::cards
