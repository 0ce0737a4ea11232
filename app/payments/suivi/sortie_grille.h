#pragma once
// What the follow-up lists hand to the grid printing: a grid as texts, a
// title, the print settings file, the printer or a text file. The printing
// itself is the printing's (ImpressionGrillesProgramme, fenetres/liste_suivi.h).

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace velorand::payments::suivi {

struct GrilleTexte {
  QStringList entetes;         // row 0; column 0 is the mark column
  QList<QStringList> lignes;   // data rows
  std::vector<bool> adroite = {};  // the right-aligned columns (none when empty)
  QList<int> largeurs = {};        // each column's width on screen, twips
};

enum class ModeImpression { Imprimante = 0, Fichier = 1 };

class ImpressionGrilles {
 public:
  virtual ~ImpressionGrilles() = default;
  // ImprimerGrille: the whole grid. fichierExport: the file of mode 1.
  // True when output (false: cancelled, or the error said).
  virtual bool ImprimerGrille(const GrilleTexte& grille, const QString& titre, const QString& soustitre,
                              const QDate& date, const QString& fichierIni, ModeImpression mode,
                              const QString& fichierExport = {}) = 0;
  // ImprimerSelectionGrille: the heading row and the rows marked (marques[i] for lignes[i]).
  virtual bool ImprimerSelectionGrille(const GrilleTexte& grille, const QString& titre, const QDate& date,
                                       const QString& fichierIni, ModeImpression mode,
                                       const std::vector<bool>& marques, const QString& fichierExport = {}) = 0;
};

// The records of a received file, one a line (CR LF or "@" ends a record),
// for the read-only viewer.
QStringList EnregistrementsFichier(const QByteArray& contenu);

}  // namespace velorand::payments::suivi
