#include "cards/dialogs/fenetres_praticien_qt.h"

#include <QInputDialog>
#include <QLineEdit>

namespace velorand {

std::optional<QString> FenetresPraticienQt::saisirMotDePasse(const QString& invite) {
  bool ok = false;
  const QString texte = QInputDialog::getText(parent_, QStringLiteral("Velorand"), invite, QLineEdit::Password, {}, &ok);
  if (!ok) return std::nullopt;
  return texte;
}

void FenetresPraticienQt::Formoptps1(const OptionsRowPraticien&, PraticienCourant&) {}

}  // namespace velorand
