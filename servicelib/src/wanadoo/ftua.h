#pragma once
// The health-mail layer of the ISP transport, over standard Internet mail:
// SMTP to send, POP3 to receive and delete (the mail client shared by the
// three transports, mail/canal.h: TLS whenever the server is not on the
// loopback address), MIME built and parsed with GMime. Every
// operation returns 0 or one of the negative codes of AfficherErreurWanadoo.
// Texts are Windows-1252 bytes.

#include <cstdint>
#include <memory>
#include <string>

namespace orvosv::ftua {

enum Code : int32_t {
  kFichierNonTrouve = -2,
  kOuvertureFichier = -3,
  kEnregistrement = -4,
  kHandleInvalide = -5,
  kParametreInvalide = -6,
  kRepertoireInvalide = -8,
  kPartieInvalide = -30,
  kServeurEnvoi = -35,
  kIdentificationSmtp = -36,
  kDestinataireInconnu = -37,
  kConnexionEchouee = -38,
  kServeurMessagerie = -45,
  kIdentificationPop = -46,
  kTransmission = -47,
  kDelai = -52,
  kCorpsMessage = -53,
  kErreurPop = -56,
  kPasBase64 = -57,
  kLectureId = -1007,
};

struct Compte {
  std::string serveurSmtp;  // "host", "host:port" or "smtp[s]://host[:port]"
  std::string serveurPop;   // "host", "host:port" or "pop3[s]://host[:port]"
  std::string utilisateur;
  std::string motDePasse;
  std::string adresse;      // return address
  std::string fichierCA;    // CA bundle for a practice's own server; empty: the system's
};

struct Connexion;
struct Message;
struct Suppresseur {
  void operator()(Connexion* c) const;
  void operator()(Message* m) const;
};
using ConnexionPtr = std::unique_ptr<Connexion, Suppresseur>;
using MessagePtr = std::unique_ptr<Message, Suppresseur>;

// The dial-up entries, separated by "\n": none on this platform.
int32_t Initialiser(std::string& entrees);

// Opens the account: the POP3 login is checked at once. `entree` is the
// dial-up entry (empty: the local network).
int32_t Connecter(const std::string& entree, const Compte& compte, ConnexionPtr& connexion);

// Sends the file as one message with one base64 part.
int32_t Envoyer(Connexion* connexion, const std::string& destinataire, const std::string& sujet,
                const std::string& fichier, const std::string& typeContenu, const std::string& description);

// Downloads every message of the mailbox into `dossier` as <prefixe>NNNNN.txt,
// each beside <prefixe>NNNNN.id naming it in the mailbox. Messages already
// downloaded there (same .id) are not downloaded again.
int32_t Recevoir(Connexion* connexion, const std::string& dossier, const std::string& prefixe, int& nombre);

// Marks the message named by an identity file for deletion; the deletions
// take effect at FinirSession (or Fermer), never before, so a broken session
// deletes nothing.
int32_t Effacer(Connexion* connexion, const std::string& cheminId);

// Ends the POP3 session of the receive, committing its deletions.
int32_t FinirSession(Connexion* connexion);

int32_t Fermer(ConnexionPtr& connexion);

// Parsing of a message file. `nombreParties` is 0 for a message without parts.
// `expediteur` is the bare address of the From header's only mailbox, empty
// when it names none or several.
int32_t AnalyserMessage(const std::string& chemin, MessagePtr& message, std::string& expediteur,
                        std::string& sujet, std::string& date, int& nombreParties);
// Part n (0 for a message without parts): its decoded content into `sortie`,
// its type and its content label. kPasBase64 when it is not base64 (type and
// label are given all the same, nothing is written); kCorpsMessage when its
// base64 text is damaged.
int32_t ExtrairePartie(Message* message, int n, const std::string& sortie, std::string& type, std::string& contenu);
void LibererMessage(MessagePtr& message);

}  // namespace orvosv::ftua
