#pragma once
// The acts of a CCAM distribution file ("cam*.*", fixed-position text
// records) that the SRT reference does not know today, with their label,
// regroupement code and price: what the window "Actes CCAM" lists to add
// them to the personal acts.

#include <QList>
#include <QString>

#include <functional>

namespace velorand {

struct ContexteApplication;

namespace actes {

struct ActeDistribution {
  QString code;
  QString libelle;       // trimmed
  QString regroupement;  // of the first dated record before today; empty until then
  QString prix;          // "12,34" from the first price record; empty until then
};

// What the listing tells its caller while it reads, line by line.
struct SuiviDistribution {
  // Act `indice` of the list was added or completed.
  std::function<void(const QList<ActeDistribution>& actes, int indice)> acte;
  // "Au code <code> <listed>/<read> lignes", at every act record.
  std::function<void(const QString& texte)> progression;
  // Asked before each line (the window lets its events run there): true stops the reading.
  std::function<bool()> arret;
};

// Lists into `actes` (emptied first) the acts of the file whose code starts
// with filtreCode and whose label holds filtreLibelle (both compared in upper
// case; empty: any) that CCAM_ActeExisteSRT does not know today. A record
// without a valid date or a price without digits is skipped. A file that
// cannot be opened or read: its message, the acts listed so far kept, false.
bool DET_AfficherTotauxListe(ContexteApplication& ctx, const QString& chemin, const QString& filtreCode,
                             const QString& filtreLibelle, QList<ActeDistribution>& actes,
                             const SuiviDistribution& suivi = {});

}  // namespace actes
}  // namespace velorand
