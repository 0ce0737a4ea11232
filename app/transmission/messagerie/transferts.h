#pragma once
// The mail legs of a transmission run: Internet (protocol 2), the ISP health
// mail (protocol 3) and the health network (protocol 1). One mail connection
// serves every practitioner of the run; per practitioner the leg receives,
// has the received files processed, then sends the packed files and handles
// the lots without acknowledgement, so that acknowledgements of earlier lots
// are treated before new lots leave. A failure stops the run: the remaining
// lots stay packed (state 5) for the next run.

#include "transmission/envoi/teletransmission.h"
#include "transmission/messagerie/envoi_lots.h"

namespace velorand::transmission::messagerie {

// Rows the legs serve: invoicing number and key set (SQL IS NOT NULL: the
// comparison with null of older code matched nothing); `situationcourante`
// not 0: the current practitioner only.
struct PraticienTransfert {
  qint32 idps = 0;
  QString emetteur;    // noidentfac & cleidentfac
  QString noidentnat;  // empty when Null
  bool noidentnatNul = false;
  QString nomps, prenomps;
};
QList<PraticienTransfert> PraticiensTransfert(ContexteApplication& ctx);

// The subject pattern of the received messages: "SV/00000" & the
// practitioner's identifier, the replaced one's in replacement mode (with its
// journal line).
QString MotifReception(ContexteApplication& ctx, const QString& emetteur);

bool TransfertInternet(ContexteApplication& ctx, bool interactif, CompteursRun& run,
                       const OptionsMessagerie& options = {});
bool TransfertWanadoo(ContexteApplication& ctx, bool interactif, CompteursRun& run,
                      const OptionsMessagerie& options = {});
bool TransfertRSS(ContexteApplication& ctx, bool interactif, CompteursRun& run, const OptionsMessagerie& options = {});

// TelechargerOrgadest: with [telechargement] orgadest = 1, opens the page of
// [telechargement] adresseorgadest (none by default) and writes 0 back.
void TelechargerOrgadest(ContexteApplication& ctx);

// The leg the run calls for its protocol.
class JambeMessagerieReelle : public JambeMessagerie {
 public:
  explicit JambeMessagerieReelle(OptionsMessagerie options = {}) : options_(std::move(options)) {}
  void Transferer(ContexteApplication& ctx, int protocole, bool interactif, CompteursRun& run) override;
  OptionsMessagerie& options() { return options_; }

 private:
  OptionsMessagerie options_;
};

}  // namespace velorand::transmission::messagerie
