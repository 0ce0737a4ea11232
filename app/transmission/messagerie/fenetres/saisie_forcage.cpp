/*
 * Asks for the debugging values in modal Qt text dialogs and builds the real mail leg with those
 * options.
 */
#include "transmission/messagerie/fenetres/saisie_forcage.h"

#include <QInputDialog>
#include <QPointer>

namespace velorand::transmission::messagerie {

OptionsMessagerie OptionsMessagerieFenetres(QWidget* parent) {
  OptionsMessagerie o;
  // A parent destroyed before a prompt reads as null here, so the dialog opens without a parent
  // instead of using a dangling pointer.
  QPointer<QWidget> p(parent);
  o.saisir = [p](const QString& titre, const QString& invite, const QString& defaut) -> std::optional<QString> {
    bool ok = false;
    const QString r = QInputDialog::getText(p, titre, invite, QLineEdit::Normal, defaut, &ok);
    if (!ok) return std::nullopt;
    return r;
  };
  return o;
}

std::unique_ptr<JambeMessagerie> CreerJambeMessagerie(QWidget* parent) {
  return std::make_unique<JambeMessagerieReelle>(OptionsMessagerieFenetres(parent));
}

}  // namespace velorand::transmission::messagerie
