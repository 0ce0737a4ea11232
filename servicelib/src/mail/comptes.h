#pragma once
// What the Internet and ISP mail transports share: the account holders, the
// ISP connection, the mail-login dialog, the ISP layer's error box and the
// deletion of a message from the ISP mailbox.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wanadoo/ftua.h"

namespace orvosv::messagerie {

struct Comptes;
// The accounts filled by whichever login ran last (mail/etat.h).
Comptes& ComptesCourants();

// The ISP layer's connection, held from a successful login to the close.
ftua::ConnexionPtr& ConnexionWanadoo();

// Shows "Erreur dans la fonction <fonction> : <text> (<code>)" and returns the code.
int32_t AfficherErreurWanadoo(const std::string& fonction, int32_t code);
// The French text of a code (Windows-1252).
std::string TexteErreurWanadoo(int32_t code);

int32_t WANADOOEffacerMessageBAL(const std::string& cheminId);

// Asks for the POP3 user and password. Without a screen nothing can be asked:
// both become "CANCEL". Nothing is written to the settings file.
void DialogueConnexionMessagerie(std::string& utilisateur, std::string& motDePasse);

// The dial-up profile choice. True for OK (`choix` may be empty), false for
// Cancel; without a screen, the answer is Cancel.
bool DialogueProfilWanadoo(const std::vector<std::string>& profils, std::string& choix, bool& toujours);

}  // namespace orvosv::messagerie
