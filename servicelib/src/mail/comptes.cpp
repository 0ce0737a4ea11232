/*
 * Gives the mail code one shared view of the ISP session and turns the ISP layer's numeric codes
 * into French text. The accounts and the connection live in the library context and are handed out
 * by reference, so a change made through one call is seen by the next. A deletion takes that
 * shared connection, and a nonzero result goes through the text lookup into a message box before
 * the code returns to the caller.
 */
#include "mail/comptes.h"

#include <cstdio>

#include "frame/contexte.h"
#include "frame/erreurs.h"
#include "mail/etat.h"
#include "frame/parametres.h"
#include "platform/messagebox.h"

namespace orvosv::messagerie {

Comptes& ComptesCourants() { return ContexteBibliotheque::Instance().Messagerie().comptes; }

// Returns the pointer itself, not the connection: it can be null, so test it before use.
ftua::ConnexionPtr& ConnexionWanadoo() { return ContexteBibliotheque::Instance().Messagerie().connexionWanadoo; }

std::string TexteErreurWanadoo(int32_t code) {
  // Ends on "Erreur " because AfficherErreurWanadoo appends the number in parentheses after it.
  static const std::string conseil =
      "\n\nSi vous venez d'installer Velorand et que c'est votre première tentative de connexion, \n"
      "vérifiez la configuration Wanadoo de votre machine. \n\nDans le cas contraire, réessayez dans quelques "
      "minutes.\n\nErreur ";
  const char* texte = nullptr;
  switch (code) {
    case -1: texte = "Erreur d'allocation mémoire"; break;
    case -2: texte = "Fichier non trouvé"; break;
    case -3: texte = "Impossible d'ouvrir le fichier à transmettre"; break;
    case -4: texte = "Erreur d'enregistrement d'un fichier"; break;
    case -5: texte = "Handle mémoire invalide"; break;
    case -6: texte = "Un des paramètres est invalide"; break;
    case -7: texte = "Un fichier de même nom existe déjà"; break;
    case -8: texte = "Répertoire invalide"; break;
    case -10: texte = "Buffer szTo invalide"; break;
    case -11: texte = "Buffer szSubject invalide"; break;
    case -12: texte = "Buffer szType invalide"; break;
    case -13: texte = "Buffer szContent invalide"; break;
    case -14: texte = "Buffer szFrom invalide"; break;
    case -15: texte = "Buffer szDate invalide"; break;
    case -16: texte = "Buffer szDir invalide"; break;
    case -17: texte = "Buffer szPrefix invalide"; break;
    case -18: texte = "Buffer szAttachedFile invalide"; break;
    case -19: texte = "Buffer szEntry invalide"; break;
    case -20: texte = "FTUBuffer szSMTPServer invalide"; break;
    case -21: texte = "Buffer szPOPServer invalide"; break;
    case -22: texte = "Buffer szId invalide"; break;
    case -23: texte = "FBuffer szError invalide"; break;
    case -24: texte = "FTBuffer szPopAccount invalide"; break;
    case -25: texte = "Buffer szPopPassword invalide"; break;
    case -30: texte = "Numéro de BodyPart invalide"; break;
    case -32: texte = "Numéro d'erreur RAS invalide"; break;
    // Returns at once because the text is built here: `texte` only points at literals, and a
    // pointer into this temporary string would dangle after the switch.
    case -35: return Ansi("Impossible d'accéder au serveur d'envoi Wanadoo santé. " + conseil);
    case -36: texte = "Erreur d'identification (Serveur SMTP)"; break;
    case -37: texte = "Destinataire inconnu"; break;
    case -38: texte = "Connexion échouée"; break;
    case -45: return Ansi("Impossible d'accéder au serveur de messagerie Wanadoo santé. " + conseil);
    case -46:
      texte = "Impossible de se connecter au serveur de messagerie Wanadoo (Utilisateur ou mot de passe incorrect)";
      break;
    case -47: texte = "Erreur de transmission"; break;
    case -52: texte = "Temps d'attente dépassé"; break;
    case -53: texte = "Erreur pendant le traitement du corps du message"; break;
    case -56: texte = "Erreur inconnue pendant une opération POP3"; break;
    case -57: texte = "Encodage du contenu différent de BASE64"; break;
    case -1000: texte = "Impossible d'obtenir la liste des Accès Réseau à Distance."; break;
    case -1001: texte = "Connexion annulée par l'utilisateur."; break;
    case -1002: texte = "Boite aux lettres de retour non valide. Vérifiez votre paramétrage internet."; break;
    case -1003: texte = "Nom de serveur POP non valide. Vérifiez votre paramétrage internet."; break;
    case -1004: texte = "Nom de serveur SMTP non valide. Vérifiez votre paramétrage internet."; break;
    case -1005: texte = "Identification POP non valide. Vérifiez votre paramétrage internet."; break;
    case -1006: texte = "Mot de passe POP non valide."; break;
    case -1007: texte = "Impossible de lire le fichier .ID du message à supprimer."; break;
    // Catches codes without a case, such as -9 or 0, so `texte` is never null when it reaches
    // Ansi.
    default: texte = "vérifiez votre configuration"; break;
  }
  return Ansi(texte);
}

int32_t AfficherErreurWanadoo(const std::string& fonction, int32_t code) {
  char numero[32];
  // The cast matches %ld whatever type int32_t is. The longest result, " (-2147483648)", takes 14
  // characters and fits.
  std::snprintf(numero, sizeof numero, " (%ld)", static_cast<long>(code));
  // `fonction` is joined without passing through Ansi, unlike the literal before it, so give it
  // plain ASCII or text already in Windows-1252.
  platform::AfficherBoite(TitreBoiteSV(),
                          Ansi("Erreur dans la fonction ") + fonction + " : " + TexteErreurWanadoo(code) + numero);
  return code;
}

// Decodeur::Message calls this once a message's files are stored and ignores the result, so the
// box is the only notice of a failed deletion.
int32_t WANADOOEffacerMessageBAL(const std::string& cheminId) {
  auto& connexion = ConnexionWanadoo();
  // Without a connection the ISP layer is not called, and kHandleInvalide is reported like any
  // other failure.
  int32_t code = connexion ? ftua::Effacer(connexion.get(), cheminId) : ftua::kHandleInvalide;
  if (code) AfficherErreurWanadoo("WANADOOEffacerMessageBAL", code);
  return code;
}

}  // namespace orvosv::messagerie
