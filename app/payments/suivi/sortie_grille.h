#pragma once
// What the follow-up lists hand to the grid printing: a grid as texts, a
// title, the print settings file, the printer or a text file. The grid
// printing itself belongs to the mailboxes' area; this is the least of it
// until that area's printing is wired here: the text-file mode writes the
// rows, each column as wide as its heading, and the printer mode refuses
// with a message.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace velorand::suivi {

struct GrilleTexte {
  QStringList entetes;         // row 0; column 0 is the mark column
  QList<QStringList> lignes;   // data rows
};

enum class ModeImpression { Imprimante = 0, Fichier = 1 };

class ImpressionGrilles {
 public:
  virtual ~ImpressionGrilles() = default;
  // ImprimerGrille: the whole grid. fichierExport: the file of mode 1.
  virtual void ImprimerGrille(const GrilleTexte& grille, const QString& titre, const QString& soustitre,
                              const QDate& date, const QString& fichierIni, ModeImpression mode,
                              const QString& fichierExport = {}) = 0;
  // ImprimerSelectionGrille: the heading row and the rows marked (marques[i] for lignes[i]).
  virtual void ImprimerSelectionGrille(const GrilleTexte& grille, const QString& titre, const QDate& date,
                                       const QString& fichierIni, ModeImpression mode,
                                       const std::vector<bool>& marques, const QString& fichierExport = {}) = 0;
};

// Least behaviour (see above). Raises Erreur with a French message on the
// printer mode and when the file cannot be written.
class ImpressionGrillesTexte : public ImpressionGrilles {
 public:
  void ImprimerGrille(const GrilleTexte& grille, const QString& titre, const QString& soustitre, const QDate& date,
                      const QString& fichierIni, ModeImpression mode, const QString& fichierExport = {}) override;
  void ImprimerSelectionGrille(const GrilleTexte& grille, const QString& titre, const QDate& date,
                               const QString& fichierIni, ModeImpression mode, const std::vector<bool>& marques,
                               const QString& fichierExport = {}) override;
};

// The lines the text mode writes: the title, the date, then the heading row
// and the data rows, columns 1 and up, each cut or padded to its heading's
// width, one blank between columns, trailing blanks dropped.
QStringList LignesTexteGrille(const GrilleTexte& grille, const QString& titre, const QDate& date);

// The records of a received file, one a line (CR LF or "@" ends a record),
// for the read-only viewer.
QStringList EnregistrementsFichier(const QByteArray& contenu);

}  // namespace velorand::suivi
