#pragma once
// What the program says in passing, without a box (a sheet saved): the main
// window shows it in its status bar while it lives. Lower areas announce;
// the main window listens.

#include <QString>

#include <functional>

namespace velorand {

using EcouteAnnonces = std::function<void(const QString&)>;

// The listener of the announcements; empty: they go nowhere.
void DefinirEcouteAnnonces(EcouteAnnonces ecoute);
void AnnoncerEtat(const QString& texte);

}  // namespace velorand
