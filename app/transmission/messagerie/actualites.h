#pragma once
// The news window's settings ([actualites] of the main INI): what it shows
// and the week key every reader and writer of `dejavu` shares (year and
// two-digit week, CleSemaineDejavu).

#include <QDate>
#include <QString>
#include <QUrl>

namespace velorand::transmission::messagerie {

// [actualites] aucune is 1.
bool AucuneActualite(const QString& ini);
// The week's page: [actualites] adresse (the maker's site; none by default)
// followed by the week key and ".htm". Empty when no address is set, or it is
// not an http(s) address.
QUrl PageActualites(const QString& ini, const QDate& jour);
// Something to fetch: news not switched off, the week not seen yet, an address set.
bool ActualitesAAfficher(const QString& ini, const QDate& jour);
// "Fermer": `cetteInformation` writes the week into dejavu, `aucuneInformation` 1 into aucune.
void FermerActualitesSemaine(const QString& ini, const QDate& jour, bool cetteInformation, bool aucuneInformation);

}  // namespace velorand::transmission::messagerie
