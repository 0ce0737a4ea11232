#pragma once
// The steps of a good login by name and password, apart from the login
// form: the practitioner of the row becomes the one billing, as after a card
// reading; once the form is gone, the care sheet is built for him and, with
// a reader, the user is told that the card was not taken into account.

#include "shell/aires.h"

#include <QSqlRecord>
#include <QString>

namespace velorand::shell {

// The practitioner of rsPraticien becomes current in situation 1 (ctx.cartes
// rebuilt from the row), his options and act entry are loaded, and the name
// typed is kept as [general] lastcps. False when his fund number is asked and
// none valid is given: then no practitioner is current and nothing is kept.
bool PraticienConnecte(ContexteApplication& ctx, Aires& aires, const QSqlRecord& rsPraticien, const QString& nom);

// After the login form closed: the care sheet built for him, then the
// warning that his card was not read (with a reader), which offers the
// "Désynchronisé" signature when the workstation allows it.
void ApresConnexion(ContexteApplication& ctx, Aires& aires);

}  // namespace velorand::shell
