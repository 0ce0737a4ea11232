#pragma once
// The exports of payment-return lines to the accounting program Lb2035: the
// lines of the marked RSP files of the payment-returns window, and the
// marked rows of the returns follow-up. Both append to the exchange file
// and, when the user asks, mark the exported lines treated, line by line.

#include "payments/suivi/selection_retours.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::payments::exports {

// A marked row of the payment-returns list: its RSP key and the file name
// its "N° RSP" column shows.
struct FichierRSPMarque {
  qint32 identrsp = 0;
  QString nomRSP;
};

// What the window must do once the export is over.
enum class SuiteExport {
  Rien,       // nothing changed: keep the list and its marks
  Recharger,  // reload the list (every mark cleared)
};

// What an export needs of its window: the grid hidden while the file is
// written, and for the follow-up every row marked ("Tout sélectionner").
struct FenetreExport {
  std::function<void(bool)> grilleVisible = [](bool) {};
  std::function<std::vector<bool>()> toutSelectionner;
};

// "Exporter vers Lb2035" of the payment-returns window, with the accounting
// link on. The lines of each file in `fichiers`, in table order.
SuiteExport ExporterRetoursRSP(ContexteApplication& ctx, const QList<FichierRSPMarque>& fichiers,
                               const FenetreExport& fenetre = {});

// "Exporter la sélection au format Lb2035" of the returns follow-up:
// `lignes` the rows of the grid, `marques` their marks (row order).
SuiteExport ExporterSelectionRetours(ContexteApplication& ctx, const std::vector<suivi::LigneRetour>& lignes,
                                     std::vector<bool> marques, const FenetreExport& fenetre);

// The amount field of a follow-up row from its "Réglé AMO" and "Réglé
// Comp" cells, its sign inverted; none when "Réglé AMO" is no number.
std::optional<QString> MontantLigneSuivi(const QString& regleAMO, const QString& regleComp);

}  // namespace velorand::payments::exports
