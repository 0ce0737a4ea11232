#pragma once
// The reader counter library lcc (liblcc.so where the SESAM-Vitale libraries
// are: the folder of orvosv32.ini [Options] repdll, else the system's): the
// card counter and presence flag of a reader resource, read as a real
// reader's are. The program never looks at a reader's own files.

#include <QString>

namespace velorand {
struct EspaceTravail;
}  // namespace velorand

namespace velorand::cards {

struct CompteurCarte {
  qint32 compteur = 0, presence = 0, valeur = 0;
};

// LireCompteurCarte(ressource, mode, ...) of the library found in `dossier`
// (empty: in the system's library folders). False, with the three values at
// 0, when the library or its function cannot be loaded or the library
// answers an error.
bool LireCompteurCarte(const QString& dossier, const QString& ressource, int mode, CompteurCarte& resultat);


// The Vitale reader's counter (mode 2) through the library of the folder that
// the workspace's orvosv32.ini [Options] repdll names, or of the system's
// folders when it names none; the three values at 0 when it cannot be read.
CompteurCarte LireCompteurVitale(const EspaceTravail& espace, const QString& ressource);

}  // namespace velorand::cards
