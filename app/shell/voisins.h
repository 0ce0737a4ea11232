#pragma once
// Services of neighbouring areas that the start-up calls and that are not
// built yet, each with the least behaviour, under the name they will keep.

#include "common/contexte.h"

namespace velorand::shell {

// Card reading: the field positions of card layout 0 (groups 4 and 5). The
// card data does not exist yet: nothing to set.
void IndicesChampsGroupes4(ContexteApplication& ctx);

// The reader counter library: the card counter and presence flag of a reader
// resource. The simulated reader keeps an inserted card as
// <workspace>/lecteur/<resource>.carte: present = 1 while it is there, the
// counter is its insertion time (it changes with each insertion). `mode` and
// `autre` are kept for the call's shape.
void LireCompteurCarte(const QString& ressource, int mode, qint32& compteur, qint32& presence, qint32& autre);

}  // namespace velorand::shell
