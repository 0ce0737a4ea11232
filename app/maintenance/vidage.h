#pragma once
// The memory dump of the invoice in progress, for support: the practitioner
// and Vitale card data, the invoice facfse with its act slots, the entry
// lines, the act correspondence, the imaging device, the act-list prices and
// the groups of the invoice being formatted, member by member, as a text file
// of log/. It only reads.

#include "common/interface_ssv.h"

#include <QString>
#include <QStringList>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::maintenance {

// A group numbered `type` of those fields (program text, Windows-1252 in
// the group), as the dump shows the card lists the reading keeps as texts.
SSVbloc GroupeDeTextes(int type, const QStringList& champs);

// The dump text (lines ended by CR LF, tabs for depth), a pure function of the context.
QString TexteVidage(const ContexteApplication& ctx);

// Writes the dump to log/ ("VL_dump_yyyy-MM-dd_hh-mm-ss.txt" when `horodater`,
// else "VL_dump.txt", replaced), Windows-1252, readable by its owner only,
// and opens it with the desktop's text handler when `ouvrir` (without one, a
// box says where it was written). Its path; an
// Erreur naming the file and the cause when it cannot be written.
QString AnalyseMemoire(ContexteApplication& ctx, bool ouvrir, bool horodater);

}  // namespace velorand::maintenance
