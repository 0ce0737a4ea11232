// The ISP health-mail transport: exports ORVOSV_WANADOO*.

#include <filesystem>
#include <string>
#include <vector>

#include "frame/contexte.h"
#include "frame/parametres.h"
#include "mail/comptes.h"
#include "mail/etat.h"
#include "mail/decodeur.h"
#include "wanadoo/ftua.h"
#include "velorand/secret.h"
#include "frame/erreurs.h"
#include "orvosv32.h"
#include "velorand/ini.h"
#include "velorand/workspace.h"
#include "zlib/compression.h"
#include "frame/temporaire.h"

namespace orvosv::messagerie {
namespace {

// Compared after the same conversion by Ansi that put it in the list; a plain comparison with this
// source text could fail on the accented letter.
constexpr const char* kReseauLocal = "[Connexion par réseau local]";

EtatMessagerie& Etat() { return ContexteBibliotheque::Instance().Messagerie(); }

std::string Texte(const char* s) { return s ? std::string(s) : std::string{}; }

}  // namespace
}  // namespace orvosv::messagerie

using namespace orvosv;
using namespace orvosv::messagerie;

// Settles which access entry later logins use: the one in the settings if it is in the list,
// otherwise the one picked in the dialogue. Returns -1001 when none was chosen.
extern "C" ORVOSV_API int32_t ORVOSV_WANADOOinit(void) try {
  std::string entrees;
  int32_t code = ftua::Initialiser(entrees);
  if (code) return AfficherErreurWanadoo("WANADOOinit", code);
  auto& etat = Etat();
  etat.listeProfilsAcces.clear();
  // No dial-up entry on this platform: the list holds the local network alone.
  if (!entrees.empty()) {
    std::size_t debut = 0;
    for (;;) {
      std::size_t fin = entrees.find('\n', debut);
      // For the last entry `fin` is npos and substr stops at the end of the text, so "A\nB" yields
      // A, then B, then leaves the loop.
      etat.listeProfilsAcces.push_back(entrees.substr(debut, fin - debut));
      if (fin == std::string::npos) break;
      debut = fin + 1;
    }
  }
  etat.listeProfilsAcces.push_back(Ansi(kReseauLocal));
  etat.entreeChoisie = LireParametreTexte("Wanadoo", "EntreeRAS");
  bool connue = false;
  // A saved entry that is no longer in the list is not accepted, and neither is an empty one; both
  // lead to the dialogue.
  for (const auto& p : etat.listeProfilsAcces) connue = connue || (!etat.entreeChoisie.empty() && p == etat.entreeChoisie);
  if (!connue) {
    std::string choix;
    bool toujours = false;
    if (DialogueProfilWanadoo(etat.listeProfilsAcces, choix, toujours)) {
      etat.entreeChoisie = choix;
      // Saved only on request; otherwise the choice lasts in the shared state until the next init.
      if (toujours) velorand::ini::writeString(FichierParametres(), "Wanadoo", "EntreeRAS", choix);
    } else {
      etat.entreeChoisie.clear();
    }
  }
  return etat.entreeChoisie.empty() ? -1001 : 0;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_WANADOOinit");
}

// Each identifier has its own settings section, "WS_" followed by the identifier. The values go
// into the shared account record, are completed by the dialogue if needed, and are then copied
// into the account given to Connecter.
extern "C" ORVOSV_API int32_t ORVOSV_WANADOOlogin(const char* identifiant) try {
  const std::string section = "WS_" + Texte(identifiant);
  auto& c = ComptesCourants();
  c.serveurSmtp = LireParametreTexte(section, "SmtpServer");
  c.serveurPop = LireParametreTexte(section, "Pop3Server");
  c.utilisateurPop = LireParametreTexte(section, "Pop3Login");
  c.motDePassePop = velorand::secret::LireMotDePasse(FichierParametres(), section, "Pop3Password");
  c.adresse = LireParametreTexte(section, "MailAddr");
  if (c.adresse.empty()) return AfficherErreurWanadoo("INTERNETsend", -1002);
  // Asked only when the login or password is missing. Both are tested again below, because the
  // dialogue may still leave one empty.
  if (c.utilisateurPop.empty() || c.motDePassePop.empty()) DialogueConnexionMessagerie(c.utilisateurPop, c.motDePassePop);
  // "CANCEL" in either field means the user gave up, so -1001 is returned without an error
  // display.
  if (c.utilisateurPop == "CANCEL" || c.motDePassePop == "CANCEL") return -1001;
  if (c.serveurPop.empty()) return AfficherErreurWanadoo("WANADOOlogin", -1003);
  if (c.serveurSmtp.empty()) return AfficherErreurWanadoo("WANADOOlogin", -1004);
  if (c.utilisateurPop.empty()) return AfficherErreurWanadoo("WANADOOlogin", -1005);
  if (c.motDePassePop.empty()) return AfficherErreurWanadoo("WANADOOlogin", -1006);

  // No client code (identifier's first nine characters + "00") is built: the
  // mail layer of this platform speaks plain SMTP/POP3 and has no use for it.
  ftua::Compte compte{c.serveurSmtp, c.serveurPop, c.utilisateurPop, c.motDePassePop, c.adresse, {}};
  const std::string ca = LireParametreTexte("Wanadoo", "CAFile");
  if (!ca.empty()) compte.fichierCA = velorand::workspace::localPath(ca);
  const std::string entree = Etat().entreeChoisie == Ansi(kReseauLocal) ? std::string{} : Etat().entreeChoisie;
  // The new connection is opened in a local first, so a failed login leaves the previous one in
  // service.
  ftua::ConnexionPtr connexion;
  int32_t code = ftua::Connecter(entree, compte, connexion);
  if (code) return AfficherErreurWanadoo("WANADOOlogin", code);
  // The next practitioner's login replaces the previous connection.
  if (ConnexionWanadoo()) ftua::Fermer(ConnexionWanadoo());
  ConnexionWanadoo() = std::move(connexion);
  return 0;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_WANADOOlogin");
}

// The unnamed first argument is not used: the sender is the address of the account that logged in.
extern "C" ORVOSV_API int32_t ORVOSV_WANADOOsend(const char*, const char* destinataire, const char* sujet,
                                                 const char* description, const char* fichierLot) try {
  auto& connexion = ConnexionWanadoo();
  if (!connexion) return AfficherErreurWanadoo("WANADOOsend", ftua::kHandleInvalide);
  const std::string desc = Texte(description);
  std::string fichier = velorand::workspace::localPath(Texte(fichierLot));
  std::string copie;
  // The description decides on compression. `fichier` then points to the compressed copy, while
  // `copie` stays empty when none was made, so the cleanup never touches the caller's own file.
  if (DescriptionCompressee(desc)) {
    if (!ZLIB_CompresserGZ(fichier, copie)) return AfficherErreurWanadoo("WANADOOsend", ftua::kOuvertureFichier);
    fichier = copie;
  }
  int32_t code = ftua::Envoyer(connexion.get(), Texte(destinataire), Texte(sujet), fichier, "Application/EDI-consent",
                               desc);
  // Removed before the result is examined, so a failed sending does not leave the copy behind; an
  // error in the removal is ignored.
  if (!copie.empty()) {
    std::error_code ec;
    std::filesystem::remove(copie, ec);
  }
  if (code) return AfficherErreurWanadoo("WANADOOsend", code);
  return 0;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_WANADOOsend");
}

// Negative codes are failures and stop the following steps, but the session is ended in either
// case, so deletions already marked are still committed.
extern "C" ORVOSV_API int32_t ORVOSV_WANADOOreceive(const char* dossierIn, const char* dossierErr, const char* sujet) try {
  auto& connexion = ConnexionWanadoo();
  if (!connexion) return AfficherErreurWanadoo("WANADOOreceive", ftua::kHandleInvalide);
  const std::string temporaire = DossierTemporaire();
  if (temporaire.empty()) return AfficherErreurWanadoo("WANADOOreceive", ftua::kRepertoireInvalide);
  const std::string in = Texte(dossierIn), err = Texte(dossierErr), motif = Texte(sujet);
  // Messages left by an interrupted receive first, then the mailbox.
  int32_t code = DecoderMessagesRecus(temporaire, "WSR*.txt", in, err, motif, 1);
  if (code >= 0) {
    int nombre = 0;
    // The prefix must agree with the "WSR*.txt" pattern given to the decoder, or the downloaded
    // messages would not be picked up.
    code = ftua::Recevoir(connexion.get(), temporaire, "WSR", nombre);
  }
  if (code >= 0) code = DecoderMessagesRecus(temporaire, "WSR*.txt", in, err, motif, 1);
  // Ends the session: the deletions asked for take effect now.
  ftua::FinirSession(connexion.get());
  if (code < 0) return AfficherErreurWanadoo("WANADOOreceive", code);
  return 0;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_WANADOOreceive");
}

// Leaves the connection open; it ends with ORVOSV_WANADOOclose or when another login replaces it.
extern "C" ORVOSV_API int32_t ORVOSV_WANADOOlogout(void) try {
  return 0;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_WANADOOlogout");
}

extern "C" ORVOSV_API int32_t ORVOSV_WANADOOclose(void) try {
  auto& connexion = ConnexionWanadoo();
  // Closing without a connection is a success, so a second call does no harm; Fermer empties the
  // shared pointer through its reference.
  if (!connexion) return 0;
  int32_t code = ftua::Fermer(connexion);
  if (code) return AfficherErreurWanadoo("WANADOOclose", code);
  return 0;
} catch (...) {
  // As in the other exports, exceptions stop here and become a return code, since they must not
  // cross the C interface.
  return orvosv::ExceptionDansExport("ORVOSV_WANADOOclose");
}
