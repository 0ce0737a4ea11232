// The health-network mail transport: exports ORVOSV_RSS*.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "frame/erreurs.h"
#include "frame/parametres.h"
#include "mail/decodeur.h"
#include "orvosv32.h"
#include "platform/messagebox.h"
#include "rss/rssmail.h"
#include "velorand/ini.h"
#include "velorand/workspace.h"
#include "zlib/compression.h"

namespace orvosv::rss {
namespace {

// A received file (a part, a report) that cannot be written: distinct from
// -1 ("nothing received"), so that the transmission stops.
constexpr int32_t kFichierRecuImpossible = -3;

struct EtatRSS {
  Contexte* contexte = nullptr;
  Reseau* reseau = nullptr;
  Session* session = nullptr;
};

EtatRSS& Etat() {
  static EtatRSS etat;
  return etat;
}

std::string Chaine(const char* s) { return s ? std::string(s) : std::string{}; }

bool CommencePar(const std::string& s, const std::string& debut) { return s.compare(0, debut.size(), debut) == 0; }

std::string TexteConnexion(bool ligneVide) {
  std::string t = "Impossible d'accéder au Réseau Santé Social. ";
  if (ligneVide) t += "\n\n";
  return t +
         "Si vous venez d'installer Velorand et que c'est votre première tentative de connexion, \n"
         "vérifiez la configuration RSS de votre machine ainsi que le bon chargement de l'agent\n"
         "d'authentification RSS (présence de l'icone RSS dans la barre de taches de Windows)\n"
         "\n\nDans le cas contraire, réessayez dans quelques minutes.\n\nErreur ";
}

const char* TexteCode(int32_t code) {
  switch (code) {
    case 2: return "Context n'est pas renseigné";
    case 3: return "Context n'est pas valide";
    case 4: return "Erreur d'allocation mémoire.";
    case 5: return "L'argument n'est pas renseigné";
    case 6: return "L'argument n'est pas valide";
    case 7: return "La valeur n'est pas renseignée";
    case 8: return "La valeur n'est pas valide";
    case 9: return "Si le type de la valeur est un objet, la valeur n'a pas de contexte";
    case 10: return "Si le type de la valeur est un objet, le contexte de la valeur n'est pas valide";
    case 11: return "Si le type de la valeur est un objet, la valeur n'appartient pas à la classe désirée";
    case 12: return "Si le type de la valeur est une chaîne de caractères, la syntaxe de la valeur est incorrecte";
    case 13: return "Si le type de la valeur est une chaîne de caractères, la longueur de la valeur est incorrecte";
    case 14: return "La taille maximale de liste a été atteinte";
    case 15: return "L'index n'est pas renseignée";
    case 16: return "L'index n'est pas valide";
    case 17: return "La taille du buffer passé en paramètre est trop petit pour stocker la valeur";
    case 18: return "SMTP_server n'est pas renseigné ni en argument ni dans le fichier de configuration";
    case 19: return "POP3_server n'est pas renseigné ni en argument ni dans le fichier de configuration";
    case 20: return "POP3_username n'est pas renseigné ni en argument ni dans le fichier de configuration";
    case 21: return "POP3_password n'est pas renseigné ni en argument ni dans le fichier de configuration";
    case 24: return "session n'est pas renseigné";
    case 25: return "session n'est pas valide";
    case 26: return "message n'est pas renseigné";
    case 27: return "message n'est pas valide";
    case 28: return "L'attribut Date de message n'est pas renseigné";
    case 29: return "L'attribut Date de message n'est pas valide";
    case 30: return "L'attribut FromAddr de message n'est pas renseigné";
    case 31: return "L'attribut ToAddr de message n'est pas renseigné";
    case 32: return "L'attribut MIMEVersion de message n'est pas valide";
    case 33: return "L'attribut CntType de message n'est pas valide";
    case 34: return "L'attribut CntTransferEnc de message n'est pas valide";
    case 35: return "Le serveur SMTP a retourné une erreur";
    case 36: return "Le serveur POP3 a retourné une erreur";
    case 37: return "RSS_SMTP_ListInBox n'est pas été appelée précédemment ou a retournée une erreur.";
    case 38: return "La liste est vide, pas de message reçu en attente";
    case 39: return "seq_num n'est pas renseignée";
    case 40: return "seq_num n'est pas valide";
    case 1500: return "Ligne RTC occupée";
    default: return nullptr;
  }
}

int32_t AfficherErreurRSS(const std::string& fonction, int32_t code) {
  std::string texte = "Erreur dans la fonction " + fonction + " : ";
  std::string libelle;
  if (code == 22 || code == 23) libelle = TexteConnexion(code == 22);
  else if (const char* t = TexteCode(code)) libelle = t;
  if (!libelle.empty()) texte += libelle + " (" + std::to_string(code) + ")";
  else texte += std::to_string(code);
  platform::AfficherBoite(TitreBoiteSV(), Ansi(texte));
  return code;
}

void BoiteRapports(const std::string& texte) {
  platform::AfficherBoite(Ansi("ORVOSV - Récupération des rapports de remise"), texte);
}

bool Ecrire(const std::string& chemin, const std::string& octets) {
  return velorand::ini::writeFileAtomically(chemin, octets);
}

// The part's file to its received name; across file systems by a copy.
bool Deplacer(const std::string& source, const std::string& cible) {
  std::error_code ec;
  std::filesystem::rename(source, cible, ec);
  if (!ec) return true;
  std::filesystem::copy_file(source, cible, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return false;
  std::filesystem::remove(source, ec);
  return true;
}

// Lines that end with CR LF; a key line only when it has a value.
void Ligne(std::string& s, const std::string& cle, const std::string& valeur) {
  if (!valeur.empty()) s += cle + valeur + "\r\n";
}

std::string SectionMessage(const Message& m) {
  std::string s = "[RSS_Message]\r\n";
  Ligne(s, "Date=", m.date);
  Ligne(s, "InReplyTo=", m.inReplyTo);
  Ligne(s, "FromAddr=", m.expediteur);
  for (std::size_t i = 0; i < m.destinataires.size(); ++i)
    Ligne(s, "ToAddr" + std::to_string(i + 1) + "=", m.destinataires[i]);
  Ligne(s, "EnvelopeID=", m.enveloppe);
  Ligne(s, "Subject=", m.sujet);
  return s;
}

std::string TexteRapport(const Rapport& r) {
  std::string s = "\r\n[Report]\r\n";
  Ligne(s, "Date=", r.date);
  Ligne(s, "FromAddr=", r.expediteur);
  Ligne(s, "ToAddr=", r.destinataire);
  Ligne(s, "ReportID=", r.identifiant);
  Ligne(s, "Subject=", r.sujet);
  Ligne(s, "CntType=", r.typeContenu);
  Ligne(s, "MsgEnvID=", r.enveloppe);
  Ligne(s, "ReportingMTA=", r.mta);
  for (std::size_t i = 0; i < r.notifications.size(); ++i) {
    const auto& n = r.notifications[i];
    s += "\r\n[Notif" + std::to_string(i + 1) + "]\r\n";
    Ligne(s, "OriginalRecip=", n.destinataireOriginal);
    Ligne(s, "FinalRecip=", n.destinataireFinal);
    Ligne(s, "Action=", n.action);
    Ligne(s, "Status=", n.statut);
  }
  return s;
}

std::string SansBlancsFin(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// The companion path: the kind letters after the In folder replaced.
std::string Compagnon(const std::string& recu, const char* genre) {
  const std::size_t lettres = recu.size() - 8;
  return recu.substr(0, lettres) + genre + recu.substr(lettres + 3);
}

// 0: accepted (its files written); -1: not taken; kFichierRecuImpossible.
int32_t RecevoirMessageRSS(Session* session, const Entree& entree, const std::string& in, const std::string& err,
                           const std::string& motif) {
  const std::string& sujet = entree.sujet;
  if (sujet.size() < 2) return -1;
  const std::string queue = motif.size() >= 2 ? motif.substr(2) : std::string{};
  const bool pris = CommencePar(sujet.substr(2), queue) || CommencePar(sujet, "AR_") ||
                    CommencePar(sujet, "CONV" + queue) || CommencePar(sujet, "SV//");
  if (!pris) return -1;
  auto message = RSS_SMTP_FetchMessage(session, entree.numero);
  if (!message) {
    AfficherErreurRSS("RSS_SMTP_FetchMessage", 999);
    return -1;
  }
  const bool etx = LireOption("GenererETx", 1) != 0;
  for (int n = 1; PartieCorps* partie = RSS_Message_GetBody(*message, n); ++n) {
    const std::string& description = partie->description;
    const std::string recu = messagerie::NommerFichierRecu(description.empty() ? "XXX" : description, in, err);
    if (recu.empty() || !Deplacer(partie->chemin, recu)) {
      BoiteRapports(Ansi("Impossible de créer le fichier reçu ") + recu);
      return kFichierRecuImpossible;
    }
    partie->temporaire = false;
    if (description.empty()) continue;
    const std::string d = SansBlancsFin(description);
    if (d.size() >= 2 && d.compare(d.size() - 2, 2, "/Z") == 0) ZLIB_DecompresserGZ(recu);
    if (CommencePar(description, "ARL") || CommencePar(description, "RSP")) {
      if (etx) Ecrire(Compagnon(recu, description[0] == 'A' ? "ETA" : "ETR"), SectionMessage(*message));
    } else if (CommencePar(description, "SERVICE/FICHIER_NORME")) {
      const std::string etc = Compagnon(recu, "ETC");
      std::string texte;
      auto cle = [&](const std::string& k, const std::string& v) {
        if (!v.empty()) texte += k + "=" + v + "\r\n";
      };
      texte = "[Velorand]\r\n";
      cle("Emetteur", message->expediteur);
      cle("Sujet", entree.sujet);
      cle("Date", message->date);
      cle("Type", partie->type);
      cle("Contenu", partie->description);
      texte += "Disposition=\r\n";
      Ecrire(etc, texte + "\r\n\r\n" + SectionMessage(*message));
    } else if (CommencePar(description, "SERVICE") && !message->inReplyTo.empty()) {
      std::string octets;
      std::ifstream f(recu, std::ios::binary);
      octets.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
      if (!octets.empty() && octets.back() != '\n') octets += "\r\n";
      Ecrire(recu, octets + "[Velorand]\r\nInReplyTo=" + message->inReplyTo + "\r\n");
    }
  }
  RSS_Message_Destroy(message);
  return 0;
}

// 0: accepted, its REM file written; -1: not accepted (left on the server);
// kFichierRecuImpossible.
int32_t RecevoirRapportRSS(Session* session, const Entree& entree, const std::string& err, const std::string& motif) {
  auto rapport = RSS_SMTP_FetchReport(session, entree.numero);
  if (!rapport) {
    AfficherErreurRSS("RSS_SMTP_FetchReport", RSS_API_GetLastError(nullptr));
    return -1;
  }
  const std::string cle = motif.size() >= 3 ? motif.substr(3) : std::string{};
  const std::string& id = rapport->enveloppe;
  if (id.empty() || !(CommencePar(id, "SV140601/" + cle) || CommencePar(id, "DR140601/" + cle))) return -1;
  // Only an accepted report gets its file.
  const std::string rem = messagerie::NommerFichierRecu("REM", err, err);
  if (rem.empty() || !Ecrire(rem, TexteRapport(*rapport))) {
    BoiteRapports(Ansi("Impossible de créer le fichier de rapport ") + rem);
    return kFichierRecuImpossible;
  }
  return 0;
}

}  // namespace
}  // namespace orvosv::rss

using namespace orvosv;
using namespace orvosv::rss;

extern "C" ORVOSV_API int32_t ORVOSV_RSSinit(void) {
  auto& e = Etat();
  if (!e.contexte) {
    e.contexte = RSS_API_Initialize();
    if (!e.contexte) {
      int32_t code = RSS_API_GetLastError(nullptr);
      AfficherErreurRSS("RSS_API_Initialize", code);
      return code;
    }
  }
  if (!e.reseau) e.reseau = RSS_Network_Connect(e.contexte, 0);
  return e.reseau ? 0 : -1;
}

extern "C" ORVOSV_API int32_t ORVOSV_RSSlogin(const char* compte) {
  auto& e = Etat();
  // The previous practitioner's session ends first.
  if (e.session) RSS_SMTP_Logout(e.session);
  e.session = nullptr;
  Session* s = e.contexte ? RSS_SMTP_Login(e.contexte, Chaine(compte)) : nullptr;
  if (!s) {
    AfficherErreurRSS("RSS_SMTP_Login", e.contexte ? RSS_API_GetLastError(nullptr) : kContexteAbsent);
    return -2;
  }
  e.session = s;
  return 0;
}

extern "C" ORVOSV_API int32_t ORVOSV_RSSsend(const char* emetteur, const char* destinataire, const char* sujet,
                                             const char* description, const char* fichierLot) {
  auto& e = Etat();
  Contexte* c = e.contexte;
  // Never 0: a failed step is a failed send.
  auto echec = [&](const char* fonction, int32_t code) {
    if (code == 0) code = kArgumentInvalide;
    AfficherErreurRSS(fonction, code);
    return code;
  };
  auto derniere = [] { return RSS_API_GetLastError(nullptr); };
  if (!c) return echec("RSS_BodyPart_New", kContexteAbsent);
  const std::string sujetTexte = Chaine(sujet), desc = Chaine(description);
  std::string fichier = velorand::workspace::localPath(Chaine(fichierLot));
  std::string copie;
  if (DescriptionCompressee(desc)) {
    if (!ZLIB_CompresserGZ(fichier, copie)) return echec("RSS_BodyPart_SetPathName", 8);
    fichier = copie;
  }
  struct Nettoyage {
    std::string chemin;
    ~Nettoyage() {
      std::error_code ec;
      if (!chemin.empty()) std::filesystem::remove(chemin, ec);
    }
  } nettoyage{copie};

  auto partie = RSS_BodyPart_New(c);
  if (!partie) return echec("RSS_BodyPart_New", derniere());
  if (int32_t r = RSS_BodyPart_SetPathName(partie.get(), fichier)) return echec("RSS_BodyPart_SetPathName", r);
  if (int32_t r = RSS_BodyPart_SetCntType(partie.get(), "Application/EDI-consent"))
    return echec("RSS_BodyPart_SetCntType", r);
  if (int32_t r = RSS_BodyPart_SetCntDesc(partie.get(), desc)) return echec("RSS_BodyPart_SetCntDesc", r);
  auto de = RSS_SMTP_ResolveFromAddr(e.session, "IDPS=" + Chaine(emetteur));
  if (!de) return echec("RSS_SMTP_ResolveFromAddr", derniere());
  auto message = RSS_Message_New(c);
  if (!message) return echec("RSS_Message_New", derniere());
  int32_t resultat = 0;
  auto etape = [&](const char* fonction, int32_t r) {
    if (r && !resultat) resultat = echec(fonction, r);
    return r == 0;
  };
  // The date and time of the send, carried by the subject.
  const std::size_t position = CommencePar(sujetTexte, "SV/") ? 18 : 24;
  const std::string date = sujetTexte.size() >= position + 14 ? sujetTexte.substr(position, 14) : std::string{};
  (void)(etape("RSS_Message_SetDate", RSS_Message_SetDate(message.get(), date)) &&
         etape("RSS_Message_SetFromAddr", RSS_Message_SetFromAddr(message.get(), *de)) &&
         etape("RSS_Message_AddToAddr", RSS_Message_AddToAddr(message.get(), Chaine(destinataire))) &&
         etape("RSS_Message_SetSubject", RSS_Message_SetSubject(message.get(), sujetTexte)) &&
         etape("RSS_Message_SetEnvelopeID", RSS_Message_SetEnvelopeID(message.get(), sujetTexte)) &&
         etape("RSS_Message_SetNotifReq", RSS_Message_SetNotifReq(message.get(), kNotifEchec)) &&
         etape("RSS_Message_AddBody", RSS_Message_AddBody(message.get(), partie)) &&
         etape("RSS_SMTP_SendMail", RSS_SMTP_SendMail(e.session, message.get())));
  if (int32_t r = RSS_Message_Destroy(message)) AfficherErreurRSS("RSS_Message_Destroy", r);
  return resultat;
}

extern "C" ORVOSV_API int32_t ORVOSV_RSSreceive(const char* dossierIn, const char* dossierErr, const char* sujet) {
  auto& e = Etat();
  const std::string in = Chaine(dossierIn), err = Chaine(dossierErr), motif = Chaine(sujet);
  int32_t code = RSS_SMTP_ListInBox(e.session);
  if (code == kListeVide) return -1;
  if (code) return AfficherErreurRSS("RSS_SMTP_ListInBox", code);
  for (int n = 1;; ++n) {
    auto entree = RSS_SMTP_GetInBoxEntry(e.session, n);
    if (!entree) return 0;
    int32_t r = -1;
    if (entree->genre == kGenreMessage) r = RecevoirMessageRSS(e.session, *entree, in, err, motif);
    else if (entree->genre == kGenreRapport) r = RecevoirRapportRSS(e.session, *entree, err, motif);
    if (r == kFichierRecuImpossible) return r;
    if (r == 0) {
      if (int32_t d = RSS_SMTP_Delete(e.session, entree->numero)) return AfficherErreurRSS("RSS_SMTP_Delete", d);
    }
  }
}

extern "C" ORVOSV_API int32_t ORVOSV_RSSlogout(void) {
  auto& e = Etat();
  if (!e.session) return 0;
  // The session ends even when the server answers QUIT badly: its
  // connection is closed either way.
  int32_t code = RSS_SMTP_Logout(e.session);
  e.session = nullptr;
  if (code) return AfficherErreurRSS("RSS_SMTP_Logout", code);
  return 0;
}

extern "C" ORVOSV_API int32_t ORVOSV_RSSclose(void) {
  auto& e = Etat();
  if (e.reseau) {
    if (int32_t code = RSS_Network_Disconnect(e.reseau)) return AfficherErreurRSS("RSS_Network_Disconnect", code);
    e.reseau = nullptr;
  }
  if (e.contexte) {
    if (int32_t code = RSS_API_Finalize(e.contexte)) return AfficherErreurRSS("RSS_API_Finalize", code);
    e.contexte = nullptr;
  }
  return 0;
}

extern "C" ORVOSV_API int32_t ORVOSV_RSSVersionString(char*, int32_t size) {
  if (size > 0) return 0;
  return ErreurInterneSV(-1);
}
