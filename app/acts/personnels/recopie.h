#pragma once
// The copy of another practitioner's personal CCAM tariffs and saved entries
// to the current practitioner (Frecupperso "Recopie des actes personnels CCAM").

#include <QList>
#include <QString>

namespace velorand {

struct ContexteApplication;

namespace acts {

struct PraticienRecopie {
  qint32 idps = 0;
  QString texte;  // noidentfac cleidentfac nomps prenomps
};

// The practitioners above 10, other than the current one, who have personal
// CCAM tariffs or saved entries, in idps order.
QList<PraticienRecopie> PraticiensRecopie(ContexteApplication& ctx);

// Copies source's personal tariffs (each onto the current practitioner's row
// of the same five-value identity, frequence 0, or a new row) and/or his saved
// entries with their lines (new entries), in one unit of work.
void RecopierActesPersonnels(ContexteApplication& ctx, qint32 source, bool tarifs, bool saisies);

}  // namespace acts
}  // namespace velorand
