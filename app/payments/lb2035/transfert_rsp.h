#pragma once
// TransfertRSPLb2035: the payments of one processed RSP reception appended to
// the returns file noemie.lb, one line per payment row, then the rows marked
// treated ("T") in one unit once their lines are on disk.

#include <QString>
#include <QtGlobal>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::payments::lb2035 {

// The piece and the label of a return line by [general] optionrsplb (0 to 4;
// any other: both empty). n: the invoice paid (0: none); nom: "NOM PRENOM".
struct PieceLibelle {
  QString piece, libelle;
};
PieceLibelle PieceLibelleRSP(long mode, qint64 n, const QString& nom, const QString& fichier);

// The rows of reception `identrsp` to `chemin` (the returns file, already
// checked by the caller). mode 6 marks them treated. Returns the number of
// lines written. Raises ErreurLb2035 (file) or ErreurBase (rows); on a
// failure no row is marked and the file keeps its former length.
int TransfertRSPLb2035(ContexteApplication& ctx, qint32 identrsp, int mode, const QString& chemin);

}  // namespace velorand::payments::lb2035
