#pragma once
// The grid printing of the list windows (ImprimerGrille and
// ImprimerSelectionGrille) without any widget: a list grid laid out as text
// lines and pages, and the text-file mode. The preview and the printer are
// in fenetres/impression_grille_qt.h.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace velorand::transmission::boites {

// A list grid: the heading row, the data rows and the right-aligned columns.
struct Grille {
  QStringList entetes;
  QList<QStringList> lignes;
  std::vector<bool> adroite;
};

enum class SortieImpression { Apercu = -1, Imprimante = 0, Fichier = 1 };

// The heading line and one line per data row (those marked when `marques`
// is given: a Boolean per data row). Each column is as wide as its heading;
// a column with an empty heading is skipped; one blank after every cell.
QStringList LignesGrille(const Grille& g, const std::optional<std::vector<bool>>& marques = std::nullopt);
// The title line of page `page`.
QString LigneTitre(const QVariant& date, const QString& titre, int page);

struct ReglagesImpression {
  int lignesApercu = 50;    // [impressions] nbligne1
  int lignesPortrait = 50;  // nblignep
  int lignesPaysage = 40;   // nblignel
  QString police = QStringLiteral("Lineprinter");  // polimp
  QStringList entetes;      // entetel1 .. entetel3, then entetel4 .. 9 when not empty
  bool lignesColonnes = false, lignesLignes = false;
};
ReglagesImpression LireReglagesImpression(const QString& ini);

// The pages: each the title line, the header lines, the heading line, then
// at most `lignesParPage` data lines.
QList<QStringList> Pages(const Grille& g, const QString& titre, const QVariant& date, const ReglagesImpression& r,
                         int lignesParPage, const std::optional<std::vector<bool>>& marques = std::nullopt);

// Mode 1: the title line, the heading line and the data lines in the Windows
// code page, CR LF, into `fichier` (replaced). Nothing when the name is
// empty; false when it could not be written.
bool EcrireFichierGrille(const QString& fichier, const Grille& g, const QString& titre, const QVariant& date,
                         const std::optional<std::vector<bool>>& marques = std::nullopt);

}  // namespace velorand::transmission::boites
