#pragma once
// What the preparation window asks of its neighbours: the practitioner's
// portable-terminal level (TLA_PraticienAutorise without configuration check
// or terminal, the form the invoice check's hook takes) and the acknowledgement view (VisualiserFacture, the
// mailbox area's window).

#include <QString>

#include <optional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::transmission {

// TLA_PraticienAutorise(idps, no configuration check, no terminal
// identification): 0 no terminal function, 1 all but those on workstation
// invoices, 2 all. 0 when the terminal is not in use or the practitioner has
// no row; 2 when [general] toutTLA is not 0; else by the practitioner's
// speciality and its category letter.
int PraticienAutoriseTLA(ContexteApplication& ctx, qint32 idps);

// The acknowledgement view of an invoice: its title and its text (the
// invoice, its lot, the dates of sending and acknowledgement, the treatment,
// then the invoice's description). With `numero` 0 and a lot, the lot's
// first invoice takes its place (numero is set to it).
struct VueAccuseReception {
  QString titre, texte;
  bool trouvee = false;  // false: the box saying the invoice is gone was shown
  bool boutonerreurs = false;  // the invoice has processing errors to show
};
VueAccuseReception TexteAccuseReception(ContexteApplication& ctx, qint32& numero, std::optional<qint32> lot = {});

}  // namespace velorand::transmission
