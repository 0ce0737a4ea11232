#pragma once
// The program's binding to the service library liborvosv32.so: one member per
// export the program declares, named as the export. The library is loaded by
// name at the first call of any member and each export is looked up at its
// own first call; the library then stays loaded until the process ends.
//
// Texts cross as Windows-1252 bytes (QString here); group texts (BufferVB)
// and group fields stay raw bytes. An output buffer is refilled with `taille`
// blanks before each call and comes back `taille` bytes long: what the library
// wrote, its NUL, and the blanks left over. Results come back unchanged; hand
// them to GestionErreurSV.
//
// A missing library raises Erreur FichierIntrouvable (53), a library that
// cannot be loaded ChargementBibliotheque (48), a missing export
// PointEntreeIntrouvable (453): the call does not happen, and a later call
// tries again.

#include "common/interface_ssv.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <string>

namespace velorand {

// Sizes of the output buffers handed to ORVOSV_RecupStruct, by use.
namespace tailles {
// Card reading, signing a stored invoice, lots, XML import, key-word search of the detailed entry.
constexpr int Groupes = 64000;
// The second portable-terminal read.
constexpr int GroupesTLA = 65000;
// CCAM key-word lists.
constexpr int ListesCCAM = 100000;
// Reader configuration, SRT and STS versions, securing, terminal invoices, file formatting, ARL translation.
constexpr int Configuration = 32000;
// CCAM reference look-ups of prices and tables.
constexpr int Referentiel = 30000;
// CCAM rule checks, full SRT control, STS call, care-pathway and XML-import rules.
constexpr int Regles = 10000;
// Small SRT answers and labels, terminal identification.
constexpr int Petite = 1000;
}  // namespace tailles

class Dialogues;

class BibliothequeSV {
 public:
  static constexpr const char* kNomFichier = "liborvosv32.so";
  static constexpr int kNombreDeclarations = 89;

  // racine: the workspace root that the library must share with the program.
  // dossier: folder of the library file; empty loads it by bare name, so that
  // the system's search (the program's RUNPATH, $ORIGIN/../lib) finds it.
  explicit BibliothequeSV(std::string racine, std::string dossier = {});
  ~BibliothequeSV();
  BibliothequeSV(const BibliothequeSV&) = delete;
  BibliothequeSV& operator=(const BibliothequeSV&) = delete;

  // The library's boxes go through `dialogues` (the program's own boxes),
  // from its load on; they must outlive this object.
  void definirBoites(Dialogues* dialogues) { dialogues_ = dialogues; }

  bool chargee() const { return handle_ != nullptr; }

  // Frame.
  int ORVOSV_VersionNumber();
  int ORVOSV_VersionString(QByteArray& buffer, int taille);
  int ORVOSV_InitLIB();
  int ORVOSV_TermLIB();
  int ORVOSV_RecupStruct(int index, QByteArray& buffer, int taille);
  // The same into a caller's buffer of taille + 1 bytes, left as the library wrote it.
  int ORVOSV_RecupStruct(int index, char* buffer, int taille);

  // Cards and reader.
  int ORVOSV_LireCartePS(const QString& lecteurCPS, const QString& lecteurVitale, const QString& codePorteur);
  int ORVOSV_LireCarteVITALE(const QString& lecteurVitale, const QString& dateDuJour, const QString& datePrescription);
  int ORVOSV_LireDroitsVitale(const QString& lecteurCPS, const QString& lecteurVitale, const QString& codePorteur,
                              const QString& dateDuJour);
  int ORVOSV_LireConfiguration();
  int ORVOSV_LireDateLecteur(const QString& lecteur, QByteArray& buffer, int taille);
  int ORVOSV_MajDateLecteur(const QString& lecteur, const QString& dateHeure, int longueur);
  int ORVOSV_ChargerLecteur(const QString& argument1, const QString& argument2);
  int ORVOSV_ChargerApplication(const QString& lecteur, const QString& controle, const QString& nomAppli,
                                const QString& cheminFichier);
  int ORVOSV_TestPresenceCPS(const QString& lecteur);

  // Invoices, lots, files and acknowledgements.
  int ORVOSV_CommencerFSE();
  int ORVOSV_CompleterFSE(const QByteArray& texte, int longueur);
  int ORVOSV_TerminerFSE(const QString& lecteurCPS, const QString& lecteurVitale, const QString& codePorteur,
                         int typeDocument, int modeSecurisation);
  int ORVOSV_CommencerLot();
  int ORVOSV_CompleterLot(const QByteArray& texte, int longueur);
  int ORVOSV_TerminerLot(const QString& lecteurCPS, const QString& lecteurVitale, const QString& codePorteur);
  int ORVOSV_FormaterFichier(const QByteArray& texte1, int longueur1, const QByteArray& texte2, int longueur2,
                             const QByteArray& texte3, int longueur3);
  int ORVOSV_TraduireARL(const QByteArray& texte, int longueur);
  int ORVOSV_RecupererLot(QByteArray& buffer, int taille);  // declared, not exported by the library

  // File CRC, traces, self test.
  int ORVOSV_VerifCRCFichier(const QString& cheminFichier);
  int ORVOSV_CalculCRCFichier(const QString& cheminFichier);
  int ORVOSV_ActiverTrace();
  int ORVOSV_Test(int ignore);

  // Current group.
  int ORVOSV_DATABLOC_Creer(int type);
  int ORVOSV_DATABLOC_AjouterChamp(const QByteArray& texte);
  int ORVOSV_DATABLOC_AjouterChampBinaire(const QByteArray& octets, int lLongChamp);
  int ORVOSV_DATABLOC_RecupererBufferSSV(QByteArray& buffer, int taille);
  int ORVOSV_DATABLOC_RecupererBufferVB(QByteArray& buffer, int taille);
  // Bytes that are not one whole group are refused with -7, without a call.
  int ORVOSV_DATABLOC_ChargerBufferSSV(const QByteArray& octets);

  // SRT.
  int ORVOSV_SRT_InitLIB(int mode);
  int ORVOSV_SRT_TermLIB();
  int ORVOSV_SRT_LireVersion();
  int ORVOSV_SRT_SauvegarderReferentiel(const QString& description);
  int ORVOSV_SRT_RechercherParMotCle(const QString& motCle, int option);
  int ORVOSV_SRT_RechercherParFiltre(const QString& filtre);
  int ORVOSV_SRT_CommencerZoneEntree();
  int ORVOSV_SRT_AfficherZoneEntree();
  int ORVOSV_SRT_CompleterZoneEntree(const QByteArray& texte, int longueur);
  int ORVOSV_SRT_ConsulterDonnee(const QString& identifiant, const QString& date);
  int ORVOSV_SRT_ModifierDonnee(const QString& identifiant, const QString& dateEffet);
  int ORVOSV_SRT_AnnulerModification(const QString& identifiant);
  int ORVOSV_SRT_ControlerDonnees(const QString& controle, const QString& date);
  int ORVOSV_SRT_AppliquerRegle(const QString& regle);
  int ORVOSV_SRT_ControleComplet();

  // STS.
  int ORVOSV_STS_InitLIB();
  int ORVOSV_STS_TermLIB();
  int ORVOSV_STS_LireVersion();
  int ORVOSV_STS_CommencerZoneEntree();
  int ORVOSV_STS_AfficherZoneEntree();
  int ORVOSV_STS_CompleterZoneEntree(const QByteArray& texte, int longueur);
  int ORVOSV_STS_Assistance(const QString& motifAppel, int numeroActe);
  int ORVOSV_STS_Tarification(const QString& motifAppel);

  // Portable terminal.
  int ORVOSV_TLA_IdentifierTLA(const QString& lecteur, const QString& identification);
  int ORVOSV_TLA_ChargerDonneesTLA(const QString& lecteur);
  int ORVOSV_TLA_DechargerFseTLA(const QString& lecteurCPS, const QString& lecteurVitale, const QString& codePorteur,
                                 const QString& numeroFacturation);
  int ORVOSV_TLA_DechargerBeneficiaires(const QString& lecteurCPS, const QString& lecteurVitale,
                                        const QString& codePorteur, const QString& numeroFacturation);
  int ORVOSV_TLA_CommencerZoneEntree();
  int ORVOSV_TLA_CompleterZoneEntree(const QByteArray& texte, int longueur);
  int ORVOSV_TLA_EffacerTLA(const QString& lecteurCPS, const QString& lecteurVitale, const QString& codePorteur,
                            const QString& numeroFacturation, const QString& quoi);
  int ORVOSV_TLA_ChargerFacturesPdT(const QString& lecteur, const QString& emetteur);
  int ORVOSV_TLA_DechargerFacturesPdT(const QString& lecteurCPS, const QString& lecteurVitale,
                                      const QString& codePorteur, const QString& numeroFacturation);
  int ORVOSV_TLA_TraduireFSE();
  int ORVOSV_TLA_SecuriserFacture(const QString& lecteurCPS, const QString& lecteurVitale, const QString& codePorteur,
                                  const QString& situation, const QString& numeroFacturation);

  // Health-network mail.
  int ORVOSV_RSSinit();
  int ORVOSV_RSSlogin(const QString& compte);
  int ORVOSV_RSSsend(const QString& emetteur, const QString& destinataire, const QString& sujet,
                     const QString& description, const QString& fichierLot);
  int ORVOSV_RSSreceive(const QString& dossierIn, const QString& dossierErr, const QString& sujet);
  int ORVOSV_RSSlogout();
  int ORVOSV_RSSclose();

  // Internet mail.
  int ORVOSV_INTERNETinit();
  int ORVOSV_INTERNETloginSMTP(const QString& compte);
  int ORVOSV_INTERNETloginPOP(const QString& compte);
  // The Message-ID of the last lot message a server accepted (any
  // transport); empty when the last sending failed, or with a library
  // without the export.
  QString IdentifiantMessageEnvoye();
  int ORVOSV_INTERNETsend(const QString& compte, const QString& destinataire, const QString& identifiant,
                          const QString& description, const QString& fichierLot);
  int ORVOSV_INTERNETreceive(const QString& dossierIn, const QString& dossierErr, const QString& sujet);
  int ORVOSV_INTERNETlogoutSMTP();
  int ORVOSV_INTERNETlogoutPOP();
  int ORVOSV_INTERNETclose();

  // ISP health mail.
  int ORVOSV_WANADOOinit();
  int ORVOSV_WANADOOlogin(const QString& identifiant);
  int ORVOSV_WANADOOsend(const QString& compte, const QString& destinataire, const QString& sujet,
                         const QString& description, const QString& fichierLot);
  int ORVOSV_WANADOOreceive(const QString& dossierIn, const QString& dossierErr, const QString& sujet);
  int ORVOSV_WANADOOlogout();
  int ORVOSV_WANADOOclose();

  // Compression, declared under names the library does not export.
  int ORVOSV_ZLIB_Compresser(const QString& cheminSource, const QString& cheminDestination);
  int ORVOSV_ZLIB_Decompresser(const QString& cheminSource, const QString& cheminDestination);

 private:
  void preparerEnvironnement() const;
  void* bibliotheque();
  void* entree(int indice);

  std::string racine_;
  std::string dossier_;
  void* handle_ = nullptr;
  std::array<void*, kNombreDeclarations> adresses_{};
  Dialogues* dialogues_ = nullptr;
};

// The output groups of the last operation, read from index 0 until the
// library answers -4, each split by DecoupeBufferSSV. Returns 0, or the first
// other negative answer (the groups read before it are kept).
int RecupererStructures(BibliothequeSV& sv, int taille, QList<SSVbloc>& groupes);

// One output group's answer, as ORVOSV_RecupStruct into a buffer of `taille`
// blanks, with `texte` the buffer's bytes before its first NUL (all of them
// when none). The buffer is the thread's own, not made at each call.
int RecupererTexte(BibliothequeSV& sv, int index, int taille, QByteArray& texte);

}  // namespace velorand
