#pragma once
// Received mail into the received files of a mailbox: ARL and RSP in the In
// folder, service messages, delivery-failure reports (REM) and messages that
// cannot be decoded (XXX) in the Err folder, each named by its kind and a
// five-digit counter, with the ETA, ETR and ETC companions.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace orvosv::messagerie {

// Decodes every message file of `dossierSource` that matches `motif` (a name
// or a wildcard). The In and Err folders are given as the caller writes them
// (Windows form allowed) and end with their separator. With `effacer` = 1 each
// message is deleted from the ISP mailbox once all its files are written.
// Result: the number of received files written, or a negative layer code
// (the message being decoded then stays in the source folder).
int32_t DecoderMessagesRecus(const std::string& dossierSource, const std::string& motif, const std::string& dossierIn,
                             const std::string& dossierErr, const std::string& motifSujet, int effacer);

// The next free received-file path for a content label; empty when all
// 99,999 names of that kind are taken.
std::string NommerFichierRecu(const std::string& contenu, const std::string& dossierIn,
                              const std::string& dossierErr);

// The same, passing over the names in `reserves` (kept for files of the same
// message that are not in place yet).
std::string NommerFichierRecuHors(const std::string& contenu, const std::string& dossierIn,
                                  const std::string& dossierErr, const std::set<std::string>& reserves);

// The value of the n-th (from 1) occurrence of a header, found without case,
// up to the end of its line, without surrounding blanks; empty if none.
std::string ExtraireValeurEntete(const std::string& nom, const std::string& texte, int n);

// What the receiving mail server recorded at the top of a message's header:
// the first Return-Path (the envelope sender, its bare address; empty for
// "<>" or none) and every Authentication-Results, unfolded, in order (at most
// 16). Only the header block is read, never the body.
struct EnveloppeRecue {
  std::string retourChemin;
  std::vector<std::string> authentifications;
};
EnveloppeRecue LireEnveloppeRecue(const std::string& texte);
// Those particulars as companion lines: "ReturnPath=" and "AuthResults<n>=",
// one line each, CR LF ended; nothing for what is empty.
std::string LignesEnveloppe(const EnveloppeRecue& e);

// The private record of who sent a received file that no companion names (a
// service message, an opposition list, a return received with GenererETx 0):
// a hidden file beside it, "." + its name + ".expediteur", put in place with
// it. It opens as a companion does: [Velorand] Emetteur (the parsed From),
// then the envelope lines above.
std::string CheminFicheExpediteur(const std::string& recu);
std::string TexteFicheExpediteur(const std::string& emetteur, const EnveloppeRecue& e);

}  // namespace orvosv::messagerie
