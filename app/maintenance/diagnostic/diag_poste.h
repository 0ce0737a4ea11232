#pragma once
// The workstation's two tests of the diagnostic tool: the SESAM-Vitale
// libraries and reader (DiagLecteur) and the file system (DiagDisque). Each
// writes its report through EcrireRapport and returns true when every check
// passed.

#include "maintenance/diagnostic/rapport_diag.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::maintenance::diag {

// Adds to the counters, as the report counts them: on a folder, the files of
// its whole tree and its sub-folders (hidden folders and links to folders are
// not walked); on a file, -1 folder; nothing on a path that does not exist.
void CompterFichiers(const QString& dossier, qint32& nbfichiers, qint32& nbdossiers);

// Free and total space of the file system holding a folder, in bytes; false
// when it cannot be measured. The program's asks QStorageInfo; tests inject theirs.
using MesureDisque = std::function<bool(const QString& dossier, double& libre, double& total)>;
bool MesureQStorageInfo(const QString& dossier, double& libre, double& total);

struct EspaceDisque {
  double libreKo = 0, libreMo = 0, libreGo = 0, totalKo = 0, totalMo = 0, totalGo = 0;
};
// The space of the file system of `dossier` (or of its nearest existing
// parent), in KB rounded to a whole number, MB and GB to two decimals each
// from the one before; zeros when it cannot be measured.
EspaceDisque MesurerEspace(const QString& dossier, const MesureDisque& mesure);

// Shortest form, at most two decimals, decimal comma: 1536, 1,5, 0,25.
QString NombreCourt(double valeur);

// The clock of the run (the computer's), injectable for tests.
using Horloge = std::function<QDateTime()>;

bool DiagLecteur(ContexteApplication& ctx, const EtatDiag& etat, const Horloge& maintenant = {});
bool DiagDisque(ContexteApplication& ctx, const EtatDiag& etat, const MesureDisque& mesure = MesureQStorageInfo);

}  // namespace velorand::maintenance::diag
