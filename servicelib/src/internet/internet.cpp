// The Internet mail transport: exports ORVOSV_INTERNET*. Lots leave as one
// MIME message over SMTP (with the DSN parameters ENVID and NOTIFY), mail is
// received over POP3 and decoded by the shared received-mail decoder.

#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "frame/contexte.h"
#include "frame/erreurs.h"
#include "frame/parametres.h"
#include "mail/canal.h"
#include "internet/etat.h"
#include "internet/mime.h"

#include <cstring>
#include "mail/comptes.h"
#include "mail/decodeur.h"
#include "mail/etat.h"
#include "wanadoo/ftua.h"
#include "velorand/secret.h"
#include "orvosv32.h"
#include "platform/messagebox.h"
#include "velorand/ini.h"
#include "velorand/workspace.h"
#include "zlib/compression.h"
#include "frame/temporaire.h"

namespace orvosv::internet {
namespace {

constexpr int32_t kServeur = -56;  // the server's own error text has been shown

EtatInternet& Etat() { return ContexteBibliotheque::Instance().Internet(); }

std::string Texte(const char* s) { return s ? std::string(s) : std::string{}; }

// Nothing of a password may reach a box, even echoed by a server.
std::vector<std::string> Secrets() {
  const auto& e = Etat();
  return {messagerie::ComptesCourants().motDePassePop, e.motDePasseSmtp, Base64(messagerie::ComptesCourants().motDePassePop)};
}

// The mail dialogue goes to standard output only while a trace of the
// libraries is switched on in orvosv32.ini; otherwise the user's terminal
// and the program's own output stay clean.
bool TracesActives() {
  for (const char* section : {"Trace", "TraceSRT", "TraceSTS"})
    if (LireParametre(section, "Trace", 0) != 0) return true;
  return false;
}

void Tracer(const std::string& ligne) {
  if (!TracesActives()) return;
  std::fputs((Masquer(ligne, Secrets()) + "\n").c_str(), stdout);
}

const char* TexteCode(int32_t code) {
  switch (code) {
    case -12: return "Nom de serveur SMTP non valide. Vérifiez votre paramétrage internet.";
    case -13: return "Identification POP non valide. Vérifiez votre paramétrage internet.";
    case -14: return "Mot de passe POP non valide.";
    case -15: return "Erreur d'ouverture d'une session internet (pop3Sink_initialize)";
    case -16: return "Erreur d'ouverture d'une session internet (pop3_initialize)";
    case -17: return "Erreur de connexion au serveur POP (pop3_connect)";
    case -18: return "Erreur de connexion au serveur POP (pop3_processResponses)";
    case -19: return "Erreur de connexion au serveur POP (pop3_user)";
    case -20: return "Erreur de connexion au serveur POP (pop3_processResponses)";
    case -21: return "Erreur de connexion au serveur POP (pop3_pass)";
    case -22: return "Erreur de connexion au serveur POP (pop3_processResponses)";
    case -31: return "Erreur d'ouverture d'une session internet (smtpSink_initialize)";
    case -32: return "Erreur d'ouverture d'une session internet (smtp_initialize)";
    case -33: return "Erreur d'ouverture d'une session internet (smtp_setChunkSize)";
    case -34:
      return "Erreur de connexion au serveur SMTP (smtp_connect). Vérifiez le nom de votre serveur SMTP.";
    case -35: return "Nom de serveur POP non valide. Vérifiez votre paramétrage internet.";
    case -37: return "Erreur de connexion au serveur SMTP (smtp_processResponses)";
    case -38: return "Erreur de connexion au serveur SMTP (smtp_ehlo)";
    case -39: return "Erreur de connexion au serveur SMTP (smtp_processResponses)";
    case -41: return "Boite aux lettres de retour non valide. Vérifiez votre paramétrage internet.";
    case -42: return "Erreur de definition de l'envoyeur du message";
    case -43: return "Erreur de definition de l'envoyeur du message (smtp_processResponses)";
    case -44: return "Erreur de definition du destinataire du message";
    case -45: return "Erreur de definition du destinataire du message (smtp_processResponses)";
    case -46: return "Erreur de constitution du message à envoyer";
    case -47: return "Erreur de constitution du message à envoyer (smtp_processResponses)";
    case -48: return "Impossible d'ouvrir le fichier MIME/Base64";
    case -49: return "Erreur d'envoi du message";
    case -50: return "Erreur d'envoi du message (smtp_processResponses)";
    case -52: return "Erreur d'écriture du message MIME/base64 (file_outputStream_create)";
    case -53: return "Erreur de lecture du message MIME/base64 (fopen)";
    case -54: return "Erreur de lecture du lot à envoyer (file_inputStream_create)";
    case -55: return "Erreur d'écriture du message MIME";
    case -57: return "Erreur de récupération des messages (pop3_list)";
    case -58: return "Erreur de récupération des messages (pop3_processResponses)";
    case -59: return "Erreur de récupération des messages (pop3_retrieve)";
    case -60: return "Erreur de récupération des messages (pop3_processResponses)";
    case -63: return "Erreur POP3 de suppression du message traité";
    case -64: return "Erreur POP3 de suppression du message traité (pop3_processResponses)";
    default: return "";
  }
}

// Codes without a text (-10, -11, -23, -24, -40, -56) come back without a box.
int32_t AfficherErreurInternet(const std::string& fonction, int32_t code, long resultat) {
  const std::string texte = TexteCode(code);
  if (texte.empty()) return code;
  char nombres[64];
  std::snprintf(nombres, sizeof nombres, " (%ld / %ld)", static_cast<long>(code), resultat);
  platform::AfficherBoite(TitreBoiteSV(), Ansi("Erreur dans la fonction ") + fonction + " : " + Ansi(texte) + nombres);
  return code;
}

// `refus`, when given: what the server refused and what to do, said before its answer.
void ErreurServeur(const char* protocole, const std::string& texte, const std::string& refus = {}) {
  Etat().erreurServeur = true;
  Tracer(std::string(protocole) == "POP3" ? "ERROR:" + texte : texte);
  if (!refus.empty()) {
    platform::AfficherBoite(TitreBoiteSV(), refus + Ansi("\n\nRéponse du serveur ") + protocole + " : " +
                                                Masquer(texte, Secrets()));
    return;
  }
  platform::AfficherBoite(TitreBoiteSV(), Ansi(std::string("Le serveur ") + protocole +
                                               " a renvoyé l'erreur suivante : ") +
                                              Masquer(texte, Secrets()));
}

// One SMTP step: the command (none for the greeting), then its answer.
// `attendu` is the success class of the answer (2 or 3).
int32_t EtapeSmtp(const std::string& commande, int32_t codeEnvoi, int32_t codeReponse, int attendu,
                  ReponseSmtp* sortie = nullptr, const std::string& refus = {}) {
  auto& e = Etat();
  if (!e.smtp || !e.smtp->Ouvert() || (!commande.empty() && !e.smtp->Commande(commande))) {
    e.resultatSmtp = -1;
    return codeEnvoi;
  }
  ReponseSmtp r;
  if (!e.smtp->LireReponse(r)) {
    e.resultatSmtp = -1;
    e.smtp->Fermer();
    return codeReponse;
  }
  e.resultatSmtp = r.code;
  Tracer(std::to_string(r.code) + " " + r.texte);
  if (r.code / 100 != attendu) {
    // A permanent refusal has its explanation; a passing one (4xx) the server's words.
    ErreurServeur("SMTP", std::to_string(r.code) + " " + r.texte, r.code / 100 == 5 ? refus : std::string());
    return kServeur;
  }
  if (sortie) *sortie = r;
  return 0;
}

// One POP3 step: the command, then its status line.
int32_t EtapePop(const std::string& commande, int32_t codeEnvoi, int32_t codeReponse) {
  auto& e = Etat();
  if (!e.pop || !e.pop->Ouvert() || (!commande.empty() && !e.pop->Commande(commande))) {
    e.resultatPop = -1;
    return codeEnvoi;
  }
  bool ok = false;
  std::string ligne;
  if (!e.pop->LireReponse(ok, ligne)) {
    e.resultatPop = -1;
    e.pop->Fermer();
    return codeReponse;
  }
  e.resultatPop = ok ? 0 : 1;
  if (!ok) {
    ErreurServeur("POP3", ligne.size() > 5 ? ligne.substr(5) : ligne);
    return kServeur;
  }
  return 0;
}

std::string LireFichier(const std::string& chemin, bool& ok) {
  std::ifstream f(chemin, std::ios::binary);
  ok = static_cast<bool>(f);
  if (!ok) return {};
  std::string octets((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ok = !f.bad();
  return octets;
}

bool EcrireFichier(const std::string& chemin, const std::string& octets) {
  std::ofstream f(chemin, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(octets.data(), static_cast<std::streamsize>(octets.size()));
  f.close();
  return static_cast<bool>(f);
}

// The lot as a MIME message in "ORVOsv2.tmp" (its BASE64 text first in
// "ORVOsv1.tmp").
int32_t CreateMime(const std::string& retour, const std::string& destinataire, const std::string& enveloppe,
                   const std::string& description, const std::string& fichier, const std::string& temporaire,
                   std::string& cheminMime, const std::string& identifiant) {
  auto echec = [&](int32_t code) { return AfficherErreurInternet("CreateMime", code, Etat().resultatSmtp); };
  bool ok = false;
  const std::string lot = LireFichier(fichier, ok);
  if (!ok) return echec(-54);
  const std::string base64 = temporaire + "ORVOsv1.tmp";
  if (temporaire.empty() || !EcrireFichier(base64, Base64(lot))) return echec(-52);
  const std::string texte = LireFichier(base64, ok);
  if (!ok) return echec(-53);
  cheminMime = temporaire + "ORVOsv2.tmp";
  std::string message;
  if (!MessageLot(retour, destinataire, enveloppe, description, texte, message, identifiant)) return echec(-55);
  if (!EcrireFichier(cheminMime, message)) return echec(-55);
  return 0;
}

std::string CAFile() {
  const std::string ca = LireParametreTexte("Internet", "CAFile");
  return ca.empty() ? ca : velorand::workspace::localPath(ca);
}

}  // namespace
}  // namespace orvosv::internet

using namespace orvosv;
using namespace orvosv::internet;

extern "C" ORVOSV_API int32_t ORVOSV_INTERNETinit(void) try {
  auto& e = Etat();
  e.erreurServeur = false;
  // A previous run not closed: its connections end here.
  e.smtp = std::make_unique<ClientSmtp>();
  e.pop = std::make_unique<ClientPop3>();
  return 0;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_INTERNETinit");
}

extern "C" ORVOSV_API int32_t ORVOSV_INTERNETloginPOP(const char* compte) try {
  auto& e = Etat();
  e.erreurServeur = false;
  const std::string section = Texte(compte);
  auto& c = messagerie::ComptesCourants();
  c.serveurPop = LireParametreTexte(section, "Pop3Server");
  c.utilisateurPop = LireParametreTexte(section, "Pop3Login");
  c.motDePassePop = velorand::secret::LireMotDePasse(FichierParametres(), section, "Pop3Password");
  c.adresse = LireParametreTexte(section, "MailAddr");
  if (c.adresse.empty()) return AfficherErreurInternet("INTERNETsend", -41, 0);
  if (c.utilisateurPop.empty() || c.motDePassePop.empty())
    messagerie::DialogueConnexionMessagerie(c.utilisateurPop, c.motDePassePop);
  if (c.utilisateurPop == "CANCEL" || c.motDePassePop == "CANCEL") return -40;
  const char* nom = "INTERNETlogin";
  if (c.serveurPop.empty()) return AfficherErreurInternet(nom, -35, 0);
  if (c.utilisateurPop.empty()) return AfficherErreurInternet(nom, -13, 0);
  if (c.motDePassePop.empty()) return AfficherErreurInternet(nom, -14, 0);

  auto echec = [&](int32_t code) {
    if (code != kServeur) AfficherErreurInternet(nom, code, e.resultatPop);
    return code;
  };
  if (!e.pop) e.pop = std::make_unique<ClientPop3>();
  e.pop->Fermer();
  Serveur serveur;
  if (!LireServeur(c.serveurPop, 110, "pop3", "pop3s", 995, serveur) || !e.pop->Connecter(serveur, CAFile())) {
    e.resultatPop = -1;
    return echec(-17);
  }
  if (int32_t r = EtapePop("", -17, -18)) return echec(r);
  // STLS when the server offers it; away from the loopback address nothing
  // goes in clear.
  if (!e.pop->EnTls()) {
    bool stls = false;
    if (e.pop->Commande("CAPA")) {
      bool ok = false;
      std::string ligne, liste;
      if (!e.pop->LireReponse(ok, ligne)) return echec(-18);
      if (ok) {
        if (!e.pop->LireListe(liste)) return echec(-18);
        stls = ("\r\n" + liste).find("\r\nSTLS\r\n") != std::string::npos;
      }
    }
    if (stls) {
      if (int32_t r = EtapePop("STLS", -17, -18)) return echec(r);
      if (!e.pop->DemarrerTls()) {
        e.pop->Fermer();
        return echec(-17);
      }
    }
    if (!e.pop->EnTls() && !e.pop->PairLocal()) {
      e.pop->Fermer();
      return echec(-17);
    }
  }
  if (!UneLigne(c.utilisateurPop) || !UneLigne(c.motDePassePop)) return echec(-19);
  if (int32_t r = EtapePop("USER " + c.utilisateurPop, -19, -20)) return echec(r);
  if (int32_t r = EtapePop("PASS " + c.motDePassePop, -21, -22)) return echec(r);
  return 0;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_INTERNETloginPOP");
}

extern "C" ORVOSV_API int32_t ORVOSV_INTERNETreceive(const char* dossierIn, const char* dossierErr, const char* sujet) try {
  auto& e = Etat();
  const std::string temporaire = DossierTemporaire();
  e.erreurServeur = false;
  e.nombreMessages = 0;
  const char* nom = "INTERNETreceive";
  auto echec = [&](int32_t code) {
    if (code != kServeur) AfficherErreurInternet(nom, code, e.resultatPop);
    return code;
  };
  if (int32_t r = EtapePop("LIST", -57, -58)) return echec(r);
  Tracer("LIST Start");
  std::string liste;
  if (!e.pop->LireListe(liste)) {
    e.pop->Fermer();
    return echec(-58);
  }
  std::vector<long> numeros;
  std::size_t debut = 0;
  while (debut < liste.size()) {
    std::size_t fin = liste.find("\r\n", debut);
    if (fin == std::string::npos) fin = liste.size();
    long numero = 0, taille = 0;
    if (std::sscanf(liste.substr(debut, fin - debut).c_str(), "%ld %ld", &numero, &taille) == 2 && numero > 0) {
      numeros.push_back(numero);
      Tracer(std::to_string(numero) + " " + std::to_string(taille));
    }
    debut = fin + 2;
  }
  Tracer("LIST Complete");
  e.nombreMessages = static_cast<int>(numeros.size());
  if (temporaire.empty() && !numeros.empty())
    return messagerie::AfficherErreurWanadoo(nom, ftua::kRepertoireInvalide);
  const std::string in = Texte(dossierIn), err = Texte(dossierErr), motif = Texte(sujet);
  for (long numero : numeros) {
    if (int32_t r = EtapePop("RETR " + std::to_string(numero), -59, -60)) return echec(r);
    Tracer("RETR Start: " + std::to_string(numero));
    std::string message;
    if (!e.pop->LireListe(message)) {
      e.pop->Fermer();
      return echec(-60);
    }
    Tracer("RETR Complete");
    if (!EcrireFichier(temporaire + "ORVOsv3.tmp", message))
      return messagerie::AfficherErreurWanadoo(nom, ftua::kEnregistrement);
    int32_t fichiers = messagerie::DecoderMessagesRecus(temporaire, "ORVOsv3.tmp", in, err, motif, 0);
    if (fichiers < 0) return messagerie::AfficherErreurWanadoo(nom, fichiers);
    // A message that gave no file (another practitioner's) stays on the server.
    if (fichiers > 0)
      if (int32_t r = EtapePop("DELE " + std::to_string(numero), -63, -64)) return echec(r);
  }
  return 0;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_INTERNETreceive");
}

extern "C" ORVOSV_API int32_t ORVOSV_INTERNETlogoutPOP(void) try {
  auto& e = Etat();
  e.erreurServeur = false;
  // QUIT commits the deletions of the session.
  int32_t r = EtapePop("QUIT", -23, -24);
  if (e.pop) e.pop->Fermer();
  return r;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_INTERNETlogoutPOP");
}

extern "C" ORVOSV_API int32_t ORVOSV_INTERNETloginSMTP(const char* compte) try {
  auto& e = Etat();
  e.erreurServeur = false;
  const std::string section = Texte(compte);
  const char* nom = "INTERNETlogin";
  auto& c = messagerie::ComptesCourants();
  c.serveurSmtp = LireParametreTexte(section, "SmtpServer");
  e.domaine = LireParametreTexte(section, "Domain");
  if (c.serveurSmtp.empty()) return AfficherErreurInternet(nom, -12, 0);
  if (e.domaine.empty()) e.domaine = "localhost";
  e.portSmtp = LireParametre(section, "SMTPPort", 25);
  auto echec = [&](int32_t code) {
    if (code != kServeur) AfficherErreurInternet(nom, code, e.resultatSmtp);
    return code;
  };
  if (!e.smtp) e.smtp = std::make_unique<ClientSmtp>();
  e.smtp->Fermer();
  Serveur serveur;
  if (e.portSmtp <= 0 || e.portSmtp > 65535 ||
      !LireServeur(c.serveurSmtp, static_cast<uint16_t>(e.portSmtp), "smtp", "smtps", 465, serveur) ||
      !e.smtp->Connecter(serveur, CAFile())) {
    e.resultatSmtp = -1;
    return echec(-34);
  }
  if (int32_t r = EtapeSmtp("", -34, -37, 2)) return echec(r);

  if (LireParametre("Internet", "EHLO", 1) != 0) {
    if (!UneLigne(e.domaine) || e.domaine.find(' ') != std::string::npos) return echec(-38);
    ReponseSmtp reponse;
    if (int32_t r = EtapeSmtp("EHLO " + e.domaine, -38, -39, 2, &reponse)) return echec(r);
    e.smtp->NoterExtensions(reponse);
    Tracer("EHLO complete");
    if (!e.smtp->EnTls() && e.smtp->Offre("STARTTLS")) {
      if (int32_t r = EtapeSmtp("STARTTLS", -38, -39, 2)) return echec(r);
      if (!e.smtp->DemarrerTls()) {
        e.smtp->Fermer();
        return echec(-38);
      }
      if (int32_t r = EtapeSmtp("EHLO " + e.domaine, -38, -39, 2, &reponse)) return echec(r);
      e.smtp->NoterExtensions(reponse);
    }
  }
  // Away from the loopback address neither password nor lot goes in clear.
  if (!e.smtp->EnTls() && !e.smtp->PairLocal()) {
    e.smtp->Fermer();
    return echec(-38);
  }

  e.loginSmtp = LireParametre(section, "SMTPLogin", 0);
  if (e.loginSmtp == 1) {
    e.utilisateurSmtp = LireParametreTexte(section, "SMTPuser");
    // Stored sealed; the sealed text is the Base64 form AUTH LOGIN carries.
    e.motDePasseSmtp = velorand::secret::LireMotDePasse(FichierParametres(), section, "SMTPPassword");
    if (e.utilisateurSmtp.empty() || e.motDePasseSmtp.empty()) return AfficherErreurInternet(nom, -38, 0);
    if (!UneLigne(e.utilisateurSmtp) || !UneLigne(e.motDePasseSmtp)) return echec(-38);
    if (int32_t r = EtapeSmtp("auth login", -38, -38, 3)) return echec(r);
    if (int32_t r = EtapeSmtp(e.utilisateurSmtp, -38, -38, 3)) return echec(r);
    if (int32_t r = EtapeSmtp(e.motDePasseSmtp, -38, -38, 2)) return echec(r);
  }
  return 0;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_INTERNETloginSMTP");
}

extern "C" ORVOSV_API int32_t ORVOSV_INTERNETsend(const char*, const char* destinataire, const char* identifiant,
                                                  const char* description, const char* fichierLot) try {
  auto& e = Etat();
  e.erreurServeur = false;
  const std::string temporaire = DossierTemporaire();
  const char* nom = "INTERNETsend";
  auto echec = [&](int32_t code) {
    if (code != kServeur) AfficherErreurInternet(nom, code, e.resultatSmtp);
    return code;
  };
  const std::string retour = messagerie::ComptesCourants().adresse;
  const std::string dest = Texte(destinataire), enveloppe = Texte(identifiant), desc = Texte(description);
  IdentifiantEnvoye().clear();
  const std::string messageId = NouvelIdentifiantMessage(retour.substr(retour.find('@') + 1));
  std::string fichier = velorand::workspace::localPath(Texte(fichierLot));
  std::string copie;
  if (DescriptionCompressee(desc)) {
    if (!ZLIB_CompresserGZ(fichier, copie)) return echec(-54);
    fichier = copie;
  }
  // The message is built before the exchange starts, so that a lot that
  // cannot be read leaves the SMTP session usable.
  std::string cheminMime;
  int32_t code = CreateMime(retour, dest, enveloppe, desc, fichier, temporaire, cheminMime, messageId);
  if (!copie.empty()) {
    std::error_code ec;
    std::filesystem::remove(copie, ec);
  }
  if (code) return code;

  if (!AdresseValide(retour)) return echec(-42);
  std::string de = "MAIL FROM:<" + retour + ">";
  if (LireParametre("Internet", "ENVID", 1) != 0) de += " ENVID=" + Xtext(enveloppe);
  if (int32_t r = EtapeSmtp(de, -42, -43, 2, nullptr,
                            Ansi("Le serveur de messagerie a refusé l'adresse d'expédition ") + retour +
                                Ansi(" : le lot n'est pas parti.\nVérifiez l'adresse de messagerie du compte dans les "
                                     "paramètres internet de la transmission.")))
    return echec(r);
  if (!AdresseValide(dest)) return echec(-44);
  std::string pour = "RCPT TO:<" + dest + ">";
  if (LireParametre("Internet", "NOTIFY", 1) != 0) pour += " NOTIFY=FAILURE";
  if (int32_t r = EtapeSmtp(pour, -44, -45, 2, nullptr,
                            Ansi("Le serveur de messagerie a refusé l'adresse de l'organisme destinataire ") + dest +
                                Ansi(" : le lot n'est pas parti.\nVérifiez le domaine de messagerie du réseau dans les "
                                     "paramètres de transmission.")))
    return echec(r);
  if (int32_t r = EtapeSmtp("DATA", -46, -47, 3)) return echec(r);

  bool ok = false;
  const std::string message = LireFichier(cheminMime, ok);
  if (!ok) return echec(-48);
  if (!e.smtp->EnvoyerMessage(message)) {
    e.smtp->Fermer();
    e.resultatSmtp = -1;
    return echec(-49);
  }
  if (int32_t r = EtapeSmtp("", -49, -50, 2)) return echec(r);
  IdentifiantEnvoye() = messageId;
  return 0;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_INTERNETsend");
}

extern "C" ORVOSV_API int32_t ORVOSV_IdentifiantMessageEnvoye(char* tampon, int32_t taille) try {
  const std::string& id = IdentifiantEnvoye();
  if (!tampon || taille <= 0 || id.size() >= static_cast<std::size_t>(taille)) return -1;
  std::memcpy(tampon, id.c_str(), id.size() + 1);
  return static_cast<int32_t>(id.size());
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_IdentifiantMessageEnvoye");
}

extern "C" ORVOSV_API int32_t ORVOSV_INTERNETlogoutSMTP(void) try {
  auto& e = Etat();
  e.erreurServeur = false;
  int32_t r = EtapeSmtp("QUIT", -10, -11, 2);
  if (e.smtp) e.smtp->Fermer();
  return r;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_INTERNETlogoutSMTP");
}

extern "C" ORVOSV_API int32_t ORVOSV_INTERNETclose(void) try {
  auto& e = Etat();
  e.erreurServeur = false;
  // Without QUIT a POP3 server forgets the session's deletions.
  e.smtp.reset();
  e.pop.reset();
  std::fill(e.motDePasseSmtp.begin(), e.motDePasseSmtp.end(), '\0');
  e.motDePasseSmtp.clear();
  // No dial-up connection on this platform: nothing to hang up.
  return 0;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_INTERNETclose");
}
