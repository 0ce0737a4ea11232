/*
 * Builds the address of the weekly news page from the INI settings and a date, and decides whether
 * there is anything to show that week.
 */
#include "transmission/messagerie/actualites.h"

#include "common/profil.h"
#include "transmission/signfse.h"

namespace velorand::transmission::messagerie {

bool AucuneActualite(const QString& ini) { return LireEntier(ini, "actualites", "aucune", 0) == 1; }

QUrl PageActualites(const QString& ini, const QDate& jour) {
  QString base = LireTexte(ini, "actualites", "adresse").trimmed();
  if (base.isEmpty()) return {};
  // A slash is added when missing, so the key becomes a file name under the address instead of
  // lengthening its last segment.
  if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  const QUrl url(base + CleSemaineDejavu(jour) + QStringLiteral(".htm"));
  if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) return {};
  return url;
}

bool ActualitesAAfficher(const QString& ini, const QDate& jour) {
  // Without a usable address nothing is shown, even when the settings call for the week's news.
  return ActualitesAOuvrir(jour, LireEntier(ini, "actualites", "aucune", 0), LireTexte(ini, "actualites", "dejavu")) &&
         !PageActualites(ini, jour).isEmpty();
}

void FermerActualitesSemaine(const QString& ini, const QDate& jour, bool cetteInformation, bool aucuneInformation) {
  FermerActualites(ini, jour, cetteInformation, aucuneInformation);
}

}  // namespace velorand::transmission::messagerie
