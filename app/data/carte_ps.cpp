#include "data/carte_ps.h"

#include "common/erreur.h"
#include "common/liaison_orvosv32.h"
#include "common/texte_ansi.h"

namespace velorand {

int RecupererGroupesCPS(BibliothequeSV& sv, DonneesCPS& carte) {
  carte.bloc1cps = SSVbloc();
  carte.situcps = QList<SSVbloc>(6);
  carte.situec = 0;
  int situations = 0;
  // A CPS answers one identity group and at most five situations; the bound
  // only keeps a faulty library from looping us.
  for (int i = 0; i < 64; ++i) {
    QByteArray tampon;
    const int type = sv.ORVOSV_RecupStruct(i, tampon, tailles::Groupes);
    if (type < 0) break;
    SSVbloc groupe = DecoupeBufferSSV(tampon);
    if (groupe.typegroupe == 1) {
      carte.bloc1cps = groupe;
    } else if (groupe.typegroupe == 2 && situations < 5) {
      carte.situcps[++situations] = groupe;
    }
  }
  return situations;
}

}  // namespace velorand
