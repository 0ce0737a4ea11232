/*
 * Forwards calls made on BibliothequeSV to a shared library opened at run time. A member asks
 * entree for its export's address; on first need entree opens the library through bibliotheque,
 * which sets the workspace variable before the load and registers the program's boxes after it.
 * Addresses found are kept in adresses_. Arguments are converted on the way in, and output members
 * lend the library a blank-filled buffer. The two free functions at the end fetch answers by index
 * through ORVOSV_RecupStruct, sharing one buffer per thread that must be all blanks again before
 * the next fetch.
 */
#include "common/liaison_orvosv32.h"

#include "common/dialogues.h"
#include "common/erreur.h"
#include "common/memoire_privee.h"
#include "common/texte_ansi.h"
#include "orvosv32.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <vector>

namespace velorand {
namespace {

// Every declaration of the program, in one list: the name looked up is the
// member's name.
#define VELORAND_DECLARATIONS(X)                                                                                   \
  X(ORVOSV_VersionNumber) X(ORVOSV_VersionString) X(ORVOSV_InitLIB) X(ORVOSV_TermLIB) X(ORVOSV_RecupStruct)          \
  X(ORVOSV_LireCartePS) X(ORVOSV_LireCarteVITALE) X(ORVOSV_LireDroitsVitale) X(ORVOSV_LireConfiguration)             \
  X(ORVOSV_LireDateLecteur) X(ORVOSV_MajDateLecteur) X(ORVOSV_ChargerLecteur) X(ORVOSV_ChargerApplication)           \
  X(ORVOSV_TestPresenceCPS) X(ORVOSV_CommencerFSE) X(ORVOSV_CompleterFSE) X(ORVOSV_TerminerFSE)                      \
  X(ORVOSV_CommencerLot) X(ORVOSV_CompleterLot) X(ORVOSV_TerminerLot) X(ORVOSV_FormaterFichier)                      \
  X(ORVOSV_TraduireARL) X(ORVOSV_RecupererLot) X(ORVOSV_VerifCRCFichier) X(ORVOSV_CalculCRCFichier)                  \
  X(ORVOSV_ActiverTrace) X(ORVOSV_Test) X(ORVOSV_DATABLOC_Creer) X(ORVOSV_DATABLOC_AjouterChamp)                     \
  X(ORVOSV_DATABLOC_AjouterChampBinaire) X(ORVOSV_DATABLOC_RecupererBufferSSV) X(ORVOSV_DATABLOC_RecupererBufferVB)  \
  X(ORVOSV_DATABLOC_ChargerBufferSSV) X(ORVOSV_SRT_InitLIB) X(ORVOSV_SRT_TermLIB) X(ORVOSV_SRT_LireVersion)          \
  X(ORVOSV_SRT_SauvegarderReferentiel) X(ORVOSV_SRT_RechercherParMotCle) X(ORVOSV_SRT_RechercherParFiltre)           \
  X(ORVOSV_SRT_CommencerZoneEntree) X(ORVOSV_SRT_AfficherZoneEntree) X(ORVOSV_SRT_CompleterZoneEntree)               \
  X(ORVOSV_SRT_ConsulterDonnee) X(ORVOSV_SRT_ModifierDonnee) X(ORVOSV_SRT_AnnulerModification)                       \
  X(ORVOSV_SRT_ControlerDonnees) X(ORVOSV_SRT_AppliquerRegle) X(ORVOSV_SRT_ControleComplet) X(ORVOSV_STS_InitLIB)    \
  X(ORVOSV_STS_TermLIB) X(ORVOSV_STS_LireVersion) X(ORVOSV_STS_CommencerZoneEntree) X(ORVOSV_STS_AfficherZoneEntree) \
  X(ORVOSV_STS_CompleterZoneEntree) X(ORVOSV_STS_Assistance) X(ORVOSV_STS_Tarification) X(ORVOSV_TLA_IdentifierTLA)  \
  X(ORVOSV_TLA_ChargerDonneesTLA) X(ORVOSV_TLA_DechargerFseTLA) X(ORVOSV_TLA_DechargerBeneficiaires)                 \
  X(ORVOSV_TLA_CommencerZoneEntree) X(ORVOSV_TLA_CompleterZoneEntree) X(ORVOSV_TLA_EffacerTLA)                       \
  X(ORVOSV_TLA_ChargerFacturesPdT) X(ORVOSV_TLA_DechargerFacturesPdT) X(ORVOSV_TLA_TraduireFSE)                      \
  X(ORVOSV_TLA_SecuriserFacture) X(ORVOSV_RSSinit) X(ORVOSV_RSSlogin) X(ORVOSV_RSSsend) X(ORVOSV_RSSreceive)         \
  X(ORVOSV_RSSlogout) X(ORVOSV_RSSclose) X(ORVOSV_INTERNETinit) X(ORVOSV_INTERNETloginSMTP)                          \
  X(ORVOSV_INTERNETloginPOP) X(ORVOSV_INTERNETsend) X(ORVOSV_INTERNETreceive) X(ORVOSV_INTERNETlogoutSMTP)           \
  X(ORVOSV_INTERNETlogoutPOP) X(ORVOSV_INTERNETclose) X(ORVOSV_WANADOOinit) X(ORVOSV_WANADOOlogin)                   \
  X(ORVOSV_WANADOOsend) X(ORVOSV_WANADOOreceive) X(ORVOSV_WANADOOlogout) X(ORVOSV_WANADOOclose)                      \
  X(ORVOSV_ZLIB_Compresser) X(ORVOSV_ZLIB_Decompresser)

// Expands the list into one I_ constant per declaration, numbered from 0 in list order, with
// NombreIndices falling just after the last. The values index both kNoms and adresses_, so a new
// name goes into the list and nowhere else in these two tables.
enum Indice {
#define VELORAND_INDICE(nom) I_##nom,
  VELORAND_DECLARATIONS(VELORAND_INDICE)
#undef VELORAND_INDICE
      NombreIndices
};
// adresses_ is sized in the header by kNombreDeclarations. Adding or removing a name without
// changing that constant stops the build here instead of letting entree index past the array.
static_assert(NombreIndices == BibliothequeSV::kNombreDeclarations);

// Built from the same list as Indice, so kNoms[I_x] is the text "x" that dlsym receives; writing
// either table by hand could pair an index with another function's name.
const char* const kNoms[] = {
#define VELORAND_NOM(nom) #nom,
    VELORAND_DECLARATIONS(VELORAND_NOM)
#undef VELORAND_NOM
};

// The three declared names that the library does not export.
using PfnRecupererLot = int32_t (*)(char*, int32_t);
using PfnZlib = int32_t (*)(const char*, const char*);

// Text argument: a NUL-terminated Windows-1252 copy that lives until the end
// of the call's full expression.
QByteArray ansi(const QString& texte) { return versAnsi(texte); }

// A length never reaches beyond the bytes actually given.
int32_t borne(int longueur, const QByteArray& texte) {
  // A negative length becomes 0 and one that is too large becomes the text's size: for 12 bytes,
  // 50 gives 12 and -1 gives 0. A shorter length passes unchanged and sends only the start of the
  // text.
  return static_cast<int32_t>(std::clamp<qsizetype>(longueur, 0, texte.size()));
}

// Output buffer: `taille` blanks and one more byte for the NUL the library may
// write just after them; back to `taille` bytes after the call.
template <typename Appel>
int avecTampon(QByteArray& tampon, int taille, Appel appel) {
  // A negative size counts as 0, so the allocation below stays valid and holds just the byte for
  // the NUL.
  const qsizetype n = std::max(taille, 0);
  // With taille 1000 this makes 1001 bytes: 0 to 999 are blanks and byte 1000 is the spare one.
  // Assigning a fresh array also drops whatever the caller's buffer held from an earlier call.
  tampon = QByteArray(n + 1, ' ');
  tampon[n] = '\0';
  const int resultat = appel(tampon.data());
  // Cuts off only the spare byte. The text is not trimmed, so the caller still sees its NUL and
  // the blanks behind it.
  tampon.truncate(n);
  return resultat;
}

// A length field of BufferSSV at `pos`: its size in bytes and the length it
// gives; false when it does not fit in the data.
bool lireLongueur(const QByteArray& o, qsizetype pos, qsizetype& taille, qint64& longueur) {
  // Also covers a group that ends where another field length was expected.
  if (pos >= o.size()) return false;
  const auto b = static_cast<unsigned char>(o[pos]);
  // Short form: a first byte below 0x80 is itself the length, so 0x05 means 5 bytes of data and
  // takes one byte.
  if (b < 0x80) {
    taille = 1;
    longueur = b;
    return true;
  }
  // Long form: the first byte less 0x80 tells how many bytes hold the length. 0x80 alone gives n =
  // 0, hence a length of 0 in one byte.
  const int n = b - 0x80;
  // Four length bytes at most keep the value below 2^32, which a qint64 holds without overflow.
  // The second test makes sure they are all present before the loop reads them.
  if (n > 4 || pos + 1 + n > o.size()) return false;
  longueur = 0;
  // Most significant byte first: 0x82 0x01 0x2C has n = 2 and gives 1 * 256 + 44 = 300, with
  // taille 3.
  for (int i = 0; i < n; ++i) longueur = longueur * 256 + static_cast<unsigned char>(o[pos + 1 + i]);
  taille = 1 + n;
  return true;
}

// True when the bytes start with one whole group: type, length, and fields
// that fill exactly that length, all inside the data.
bool groupeSSVEntier(const QByteArray& o) {
  qsizetype t = 0;
  qint64 l = 0;
  // The type fills bytes 0 and 1, so the group's length field starts at offset 2, and three bytes
  // are the least a group can have.
  if (o.size() < 3 || !lireLongueur(o, 2, t, l)) return false;
  const qint64 debut = 2 + t;
  const qint64 fin = debut + l;
  // fin is computed in 64 bits, so a huge announced length cannot wrap round and pass this test.
  // Bytes after fin are accepted: only the first group is checked.
  if (fin > o.size()) return false;
  qint64 pos = debut;
  // Fields carry a length but no type. For 00 01 05 02 41 42 01 43, debut is 3 and fin is 8; the
  // field at 3 leads to 6, the one at 6 leads to 8, and the group is whole. A group of length 0
  // skips the loop and is accepted.
  while (pos < fin) {
    qsizetype tc = 0;
    qint64 lc = 0;
    // The data is cut at fin so that a field's length bytes cannot be taken from what follows the
    // group.
    if (!lireLongueur(o.left(fin), pos, tc, lc)) return false;
    // tc is at least 1, so each turn moves forward and the loop ends even when every field is
    // empty.
    pos += tc + lc;
  }
  // A last field that runs over its group leaves pos beyond fin, which is refused here.
  return pos == fin;
}

}  // namespace

// Gives the export its exact type from the prototype in orvosv32.h. The leading :: is needed
// because inside a member the bare name would mean the member itself. decltype does not evaluate
// its operand, so the program needs no link to the symbol; the address comes from entree, which
// raises Erreur if it cannot find it.
#define APPEL(nom) reinterpret_cast<decltype(&::nom)>(entree(I_##nom))

// Only stores the two paths. Nothing is loaded here, so a missing library shows up at the first
// call and not at construction.
BibliothequeSV::BibliothequeSV(std::string racine, std::string dossier)
    : racine_(std::move(racine)), dossier_(std::move(dossier)) {}

namespace {

// The library keeps one host box for the process: the last object that set it.
const BibliothequeSV* proprietaireBoites = nullptr;

// Called by the library with the `donnees` pointer registered in bibliotheque, which is the
// Dialogues object; that object must therefore be alive whenever the library may show a box. The
// texts arrive as Windows-1252 bytes and are copied before the box opens.
int32_t BoiteHote(const char* titre, const char* texte, int32_t question, void* donnees) {
  auto* d = static_cast<Dialogues*>(donnees);
  const QString t = depuisAnsi(QByteArray(titre)), x = depuisAnsi(QByteArray(texte));
  // A question answers 1 for Oui and 0 for any other reply.
  if (question != 0)
    return d->message(t, x, Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1) == Dialogues::Oui ? 1 : 0;
  // A plain notice has no choice to report, so its result is always 0.
  d->message(t, x, Dialogues::Icone::Exclamation);
  return 0;
}

using PfnDefinirBoites = void (*)(ORVOSV_Boite_Fn, void*);

}  // namespace

// Withdraws the boxes but does not close the library. Since the library outlives this object, it
// would otherwise keep a Dialogues pointer that may soon be gone.
BibliothequeSV::~BibliothequeSV() {
  // If another object has registered its boxes since, the library now holds that object's pointer,
  // and clearing it here would take away boxes still in use.
  if (!handle_ || proprietaireBoites != this) return;
  if (auto definir = reinterpret_cast<PfnDefinirBoites>(dlsym(handle_, "ORVOSV_DefinirBoites"))) definir(nullptr, nullptr);
  proprietaireBoites = nullptr;
}

// The library finds its Windows folder (orvosv32.ini, sesam.ini) from the
// workspace root, which must be the program's.
void BibliothequeSV::preparerEnvironnement() const {
  // The final 1 replaces a value already in the environment. An empty root leaves the variable as
  // the process received it.
  if (!racine_.empty()) setenv("VELORAND_WORKSPACE", racine_.c_str(), 1);
}

// Loads the library once per object and returns the kept handle afterwards. handle_ stays null
// when a step up to dlopen fails, which is what lets a later call try again.
void* BibliothequeSV::bibliotheque() {
  if (handle_) return handle_;
  // Done before dlopen so that the variable is already in place for any code the library runs
  // while being loaded.
  preparerEnvironnement();
  // A name without a slash makes dlopen search its usual places; a name with a folder is opened at
  // that path only.
  const std::string chemin = dossier_.empty() ? std::string(kNomFichier) : dossier_ + "/" + kNomFichier;
  // With a known folder the file can be tested first, which tells a missing file from one that is
  // there but will not load. A bare name has no single path to test.
  if (!dossier_.empty() && !std::filesystem::exists(chemin))
    throw Erreur(numeros::FichierIntrouvable, QStringLiteral("Fichier introuvable : %1").arg(QString::fromStdString(chemin)));
  // Empties any earlier loader message, so that the one read after a failure belongs to this
  // dlopen.
  dlerror();
  // RTLD_NOW makes an unresolved function fail here, where it becomes an Erreur, and not in the
  // middle of a later call. RTLD_LOCAL keeps the library's symbols from serving other libraries
  // loaded after it.
  handle_ = dlopen(chemin.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    // dlerror may return null, and its text is overwritten by later loader calls, so it is copied
    // into `detail` at once.
    const char* cause = dlerror();
    const QString detail = QString::fromLocal8Bit(cause ? cause : "");
    // For a bare name the loader's message is the only sign left, so it is searched for the text
    // of a missing file; other causes go on to the loading error below.
    if (dossier_.empty() && detail.contains(QLatin1String("No such file")))
      throw Erreur(numeros::FichierIntrouvable, QStringLiteral("Fichier introuvable : %1").arg(QLatin1String(kNomFichier)));
    throw Erreur(numeros::ChargementBibliotheque,
                 QStringLiteral("Erreur de chargement de la bibliothèque %1 (%2)").arg(QString::fromStdString(chemin), detail));
  }
  // dialogues_ is handed over only at this moment: definirBoites has to be called before the first
  // member that loads the library. A library without ORVOSV_DefinirBoites is still accepted, and
  // no owner is recorded.
  if (dialogues_)
    if (auto definir = reinterpret_cast<PfnDefinirBoites>(dlsym(handle_, "ORVOSV_DefinirBoites"))) {
      definir(&BoiteHote, dialogues_);
      // Recorded together with the registration, because the destructor relies on it to know whose
      // boxes are in place.
      proprietaireBoites = this;
    }
  return handle_;
}

// Returns the address for an Indice value, looking it up at most once successfully per object. It
// never returns null: a failure to load or to find the name leaves by an Erreur.
void* BibliothequeSV::entree(int indice) {
  // A reference to the slot, so the assignment at the end fills the table itself.
  void*& adresse = adresses_[static_cast<std::size_t>(indice)];
  if (adresse) return adresse;
  void* h = bibliotheque();
  dlerror();
  void* trouve = dlsym(h, kNoms[indice]);
  if (!trouve)
    throw Erreur(numeros::PointEntreeIntrouvable, QStringLiteral("Point d'entrée %1 introuvable dans %2")
                                                      .arg(QLatin1String(kNoms[indice]), QLatin1String(kNomFichier)));
  // Stored only after the check; a failed lookup leaves the slot null and is attempted again next
  // time.
  adresse = trouve;
  return adresse;
}

// Frame.
int BibliothequeSV::ORVOSV_VersionNumber() { return APPEL(ORVOSV_VersionNumber)(); }
int BibliothequeSV::ORVOSV_VersionString(QByteArray& buffer, int taille) {
  // Looked up before avecTampon runs, so a missing library or export raises while the caller's
  // buffer is still untouched. The other members that fill a QByteArray keep the same order.
  auto f = APPEL(ORVOSV_VersionString);
  return avecTampon(buffer, taille, [&](char* p) { return f(p, taille); });
}
int BibliothequeSV::ORVOSV_InitLIB() { return APPEL(ORVOSV_InitLIB)(); }
int BibliothequeSV::ORVOSV_TermLIB() { return APPEL(ORVOSV_TermLIB)(); }
int BibliothequeSV::ORVOSV_RecupStruct(int index, QByteArray& buffer, int taille) {
  auto f = APPEL(ORVOSV_RecupStruct);
  return avecTampon(buffer, taille, [&](char* p) { return f(index, p, taille); });
}
// Adds no blanks, no NUL and no copy, unlike the overload above; the caller prepares the buffer.
// RecupererTexte and RecupererStructures use it to avoid a new allocation at each fetch.
int BibliothequeSV::ORVOSV_RecupStruct(int index, char* buffer, int taille) {
  return APPEL(ORVOSV_RecupStruct)(index, buffer, taille);
}

// Cards and reader.
int BibliothequeSV::ORVOSV_LireCartePS(const QString& lecteurCPS, const QString& lecteurVitale,
                                       const QString& codePorteur) {
  // The address is resolved before the arguments are converted, so nothing is converted when the
  // lookup raises. codePorteur goes through PinPourBibliotheque and not through ansi, here and in
  // the other members that take it; a new member should do the same.
  return APPEL(ORVOSV_LireCartePS)(ansi(lecteurCPS).constData(), ansi(lecteurVitale).constData(),
                                   PinPourBibliotheque(codePorteur).constData());
}
int BibliothequeSV::ORVOSV_LireCarteVITALE(const QString& lecteurVitale, const QString& dateDuJour,
                                           const QString& datePrescription) {
  return APPEL(ORVOSV_LireCarteVITALE)(ansi(lecteurVitale).constData(), ansi(dateDuJour).constData(),
                                       ansi(datePrescription).constData());
}
int BibliothequeSV::ORVOSV_LireDroitsVitale(const QString& lecteurCPS, const QString& lecteurVitale,
                                            const QString& codePorteur, const QString& dateDuJour) {
  return APPEL(ORVOSV_LireDroitsVitale)(ansi(lecteurCPS).constData(), ansi(lecteurVitale).constData(),
                                        PinPourBibliotheque(codePorteur).constData(), ansi(dateDuJour).constData());
}
int BibliothequeSV::ORVOSV_LireConfiguration() { return APPEL(ORVOSV_LireConfiguration)(); }
int BibliothequeSV::ORVOSV_LireDateLecteur(const QString& lecteur, QByteArray& buffer, int taille) {
  auto f = APPEL(ORVOSV_LireDateLecteur);
  // Converted outside the lambda into a local, which keeps the bytes alive while avecTampon makes
  // the call.
  const QByteArray l = ansi(lecteur);
  return avecTampon(buffer, taille, [&](char* p) { return f(l.constData(), p, taille); });
}
int BibliothequeSV::ORVOSV_MajDateLecteur(const QString& lecteur, const QString& dateHeure, int longueur) {
  return APPEL(ORVOSV_MajDateLecteur)(ansi(lecteur).constData(), ansi(dateHeure).constData(), longueur);
}
int BibliothequeSV::ORVOSV_ChargerLecteur(const QString& argument1, const QString& argument2) {
  return APPEL(ORVOSV_ChargerLecteur)(ansi(argument1).constData(), ansi(argument2).constData());
}
int BibliothequeSV::ORVOSV_ChargerApplication(const QString& lecteur, const QString& controle,
                                              const QString& nomAppli, const QString& cheminFichier) {
  return APPEL(ORVOSV_ChargerApplication)(ansi(lecteur).constData(), ansi(controle).constData(),
                                          ansi(nomAppli).constData(), ansi(cheminFichier).constData());
}
int BibliothequeSV::ORVOSV_TestPresenceCPS(const QString& lecteur) {
  return APPEL(ORVOSV_TestPresenceCPS)(ansi(lecteur).constData());
}

// Invoices, lots, files and acknowledgements.
int BibliothequeSV::ORVOSV_CommencerFSE() { return APPEL(ORVOSV_CommencerFSE)(); }
int BibliothequeSV::ORVOSV_CompleterFSE(const QByteArray& texte, int longueur) {
  // The raw bytes cross without conversion, together with a length held to their real size. The
  // other members taking a QByteArray and a length follow this pattern.
  return APPEL(ORVOSV_CompleterFSE)(texte.constData(), borne(longueur, texte));
}
int BibliothequeSV::ORVOSV_TerminerFSE(const QString& lecteurCPS, const QString& lecteurVitale,
                                       const QString& codePorteur, int typeDocument, int modeSecurisation) {
  return APPEL(ORVOSV_TerminerFSE)(ansi(lecteurCPS).constData(), ansi(lecteurVitale).constData(),
                                   PinPourBibliotheque(codePorteur).constData(), typeDocument, modeSecurisation);
}
int BibliothequeSV::ORVOSV_CommencerLot() { return APPEL(ORVOSV_CommencerLot)(); }
int BibliothequeSV::ORVOSV_CompleterLot(const QByteArray& texte, int longueur) {
  return APPEL(ORVOSV_CompleterLot)(texte.constData(), borne(longueur, texte));
}
int BibliothequeSV::ORVOSV_TerminerLot(const QString& lecteurCPS, const QString& lecteurVitale,
                                       const QString& codePorteur) {
  return APPEL(ORVOSV_TerminerLot)(ansi(lecteurCPS).constData(), ansi(lecteurVitale).constData(),
                                   PinPourBibliotheque(codePorteur).constData());
}
int BibliothequeSV::ORVOSV_FormaterFichier(const QByteArray& texte1, int longueur1, const QByteArray& texte2,
                                           int longueur2, const QByteArray& texte3, int longueur3) {
  // Each length is bounded by its own text, so keep the pairs together: a length checked against
  // another text could reach past the end.
  return APPEL(ORVOSV_FormaterFichier)(texte1.constData(), borne(longueur1, texte1), texte2.constData(),
                                       borne(longueur2, texte2), texte3.constData(), borne(longueur3, texte3));
}
int BibliothequeSV::ORVOSV_TraduireARL(const QByteArray& texte, int longueur) {
  return APPEL(ORVOSV_TraduireARL)(texte.constData(), borne(longueur, texte));
}
int BibliothequeSV::ORVOSV_RecupererLot(QByteArray& buffer, int taille) {
  // The function type is written out because this is one of the unexported names. With a library
  // that lacks it, entree raises before the buffer is refilled.
  auto f = reinterpret_cast<PfnRecupererLot>(entree(I_ORVOSV_RecupererLot));
  return avecTampon(buffer, taille, [&](char* p) { return f(p, taille); });
}

// File CRC, traces, self test.
int BibliothequeSV::ORVOSV_VerifCRCFichier(const QString& cheminFichier) {
  return APPEL(ORVOSV_VerifCRCFichier)(ansi(cheminFichier).constData());
}
int BibliothequeSV::ORVOSV_CalculCRCFichier(const QString& cheminFichier) {
  return APPEL(ORVOSV_CalculCRCFichier)(ansi(cheminFichier).constData());
}
int BibliothequeSV::ORVOSV_ActiverTrace() { return APPEL(ORVOSV_ActiverTrace)(); }
int BibliothequeSV::ORVOSV_Test(int ignore) { return APPEL(ORVOSV_Test)(ignore); }

// Current group.
int BibliothequeSV::ORVOSV_DATABLOC_Creer(int type) { return APPEL(ORVOSV_DATABLOC_Creer)(type); }
int BibliothequeSV::ORVOSV_DATABLOC_AjouterChamp(const QByteArray& texte) {
  // No length is passed, so the library has only the closing NUL to find the end. Bytes that may
  // themselves contain a NUL belong in ORVOSV_DATABLOC_AjouterChampBinaire, which sends a count.
  return APPEL(ORVOSV_DATABLOC_AjouterChamp)(texte.constData());
}
int BibliothequeSV::ORVOSV_DATABLOC_AjouterChampBinaire(const QByteArray& octets, int lLongChamp) {
  return APPEL(ORVOSV_DATABLOC_AjouterChampBinaire)(octets.constData(), borne(lLongChamp, octets));
}
int BibliothequeSV::ORVOSV_DATABLOC_RecupererBufferSSV(QByteArray& buffer, int taille) {
  auto f = APPEL(ORVOSV_DATABLOC_RecupererBufferSSV);
  return avecTampon(buffer, taille, [&](char* p) { return f(p, taille); });
}
int BibliothequeSV::ORVOSV_DATABLOC_RecupererBufferVB(QByteArray& buffer, int taille) {
  auto f = APPEL(ORVOSV_DATABLOC_RecupererBufferVB);
  return avecTampon(buffer, taille, [&](char* p) { return f(p, taille); });
}
int BibliothequeSV::ORVOSV_DATABLOC_ChargerBufferSSV(const QByteArray& octets) {
  // Resolved before the bytes are checked, so a missing library or export raises Erreur even for a
  // group that would be refused.
  auto f = APPEL(ORVOSV_DATABLOC_ChargerBufferSSV);
  // The library reads the group without measuring it.
  if (!groupeSSVEntier(octets)) return ORVOSV_ERR_TEXTE_STRUCTURE;
  // Only the pointer is handed over. The check above has shown that the lengths inside the group
  // stay within `octets`, which matters because the library follows them.
  return f(octets.constData());
}

// SRT.
int BibliothequeSV::ORVOSV_SRT_InitLIB(int mode) { return APPEL(ORVOSV_SRT_InitLIB)(mode); }
int BibliothequeSV::ORVOSV_SRT_TermLIB() { return APPEL(ORVOSV_SRT_TermLIB)(); }
int BibliothequeSV::ORVOSV_SRT_LireVersion() { return APPEL(ORVOSV_SRT_LireVersion)(); }
int BibliothequeSV::ORVOSV_SRT_SauvegarderReferentiel(const QString& description) {
  return APPEL(ORVOSV_SRT_SauvegarderReferentiel)(ansi(description).constData());
}
int BibliothequeSV::ORVOSV_SRT_RechercherParMotCle(const QString& motCle, int option) {
  return APPEL(ORVOSV_SRT_RechercherParMotCle)(ansi(motCle).constData(), option);
}
int BibliothequeSV::ORVOSV_SRT_RechercherParFiltre(const QString& filtre) {
  return APPEL(ORVOSV_SRT_RechercherParFiltre)(ansi(filtre).constData());
}
int BibliothequeSV::ORVOSV_SRT_CommencerZoneEntree() { return APPEL(ORVOSV_SRT_CommencerZoneEntree)(); }
int BibliothequeSV::ORVOSV_SRT_AfficherZoneEntree() { return APPEL(ORVOSV_SRT_AfficherZoneEntree)(); }
int BibliothequeSV::ORVOSV_SRT_CompleterZoneEntree(const QByteArray& texte, int longueur) {
  return APPEL(ORVOSV_SRT_CompleterZoneEntree)(texte.constData(), borne(longueur, texte));
}
int BibliothequeSV::ORVOSV_SRT_ConsulterDonnee(const QString& identifiant, const QString& date) {
  return APPEL(ORVOSV_SRT_ConsulterDonnee)(ansi(identifiant).constData(), ansi(date).constData());
}
int BibliothequeSV::ORVOSV_SRT_ModifierDonnee(const QString& identifiant, const QString& dateEffet) {
  return APPEL(ORVOSV_SRT_ModifierDonnee)(ansi(identifiant).constData(), ansi(dateEffet).constData());
}
int BibliothequeSV::ORVOSV_SRT_AnnulerModification(const QString& identifiant) {
  return APPEL(ORVOSV_SRT_AnnulerModification)(ansi(identifiant).constData());
}
int BibliothequeSV::ORVOSV_SRT_ControlerDonnees(const QString& controle, const QString& date) {
  return APPEL(ORVOSV_SRT_ControlerDonnees)(ansi(controle).constData(), ansi(date).constData());
}
int BibliothequeSV::ORVOSV_SRT_AppliquerRegle(const QString& regle) {
  return APPEL(ORVOSV_SRT_AppliquerRegle)(ansi(regle).constData());
}
int BibliothequeSV::ORVOSV_SRT_ControleComplet() { return APPEL(ORVOSV_SRT_ControleComplet)(); }

// STS.
int BibliothequeSV::ORVOSV_STS_InitLIB() { return APPEL(ORVOSV_STS_InitLIB)(); }
int BibliothequeSV::ORVOSV_STS_TermLIB() { return APPEL(ORVOSV_STS_TermLIB)(); }
int BibliothequeSV::ORVOSV_STS_LireVersion() { return APPEL(ORVOSV_STS_LireVersion)(); }
int BibliothequeSV::ORVOSV_STS_CommencerZoneEntree() { return APPEL(ORVOSV_STS_CommencerZoneEntree)(); }
int BibliothequeSV::ORVOSV_STS_AfficherZoneEntree() { return APPEL(ORVOSV_STS_AfficherZoneEntree)(); }
int BibliothequeSV::ORVOSV_STS_CompleterZoneEntree(const QByteArray& texte, int longueur) {
  return APPEL(ORVOSV_STS_CompleterZoneEntree)(texte.constData(), borne(longueur, texte));
}
int BibliothequeSV::ORVOSV_STS_Assistance(const QString& motifAppel, int numeroActe) {
  return APPEL(ORVOSV_STS_Assistance)(ansi(motifAppel).constData(), numeroActe);
}
int BibliothequeSV::ORVOSV_STS_Tarification(const QString& motifAppel) {
  return APPEL(ORVOSV_STS_Tarification)(ansi(motifAppel).constData());
}

// Portable terminal.
int BibliothequeSV::ORVOSV_TLA_IdentifierTLA(const QString& lecteur, const QString& identification) {
  return APPEL(ORVOSV_TLA_IdentifierTLA)(ansi(lecteur).constData(), ansi(identification).constData());
}
int BibliothequeSV::ORVOSV_TLA_ChargerDonneesTLA(const QString& lecteur) {
  return APPEL(ORVOSV_TLA_ChargerDonneesTLA)(ansi(lecteur).constData());
}
int BibliothequeSV::ORVOSV_TLA_DechargerFseTLA(const QString& lecteurCPS, const QString& lecteurVitale,
                                               const QString& codePorteur, const QString& numeroFacturation) {
  return APPEL(ORVOSV_TLA_DechargerFseTLA)(ansi(lecteurCPS).constData(), ansi(lecteurVitale).constData(),
                                           PinPourBibliotheque(codePorteur).constData(), ansi(numeroFacturation).constData());
}
int BibliothequeSV::ORVOSV_TLA_DechargerBeneficiaires(const QString& lecteurCPS, const QString& lecteurVitale,
                                                      const QString& codePorteur, const QString& numeroFacturation) {
  return APPEL(ORVOSV_TLA_DechargerBeneficiaires)(ansi(lecteurCPS).constData(), ansi(lecteurVitale).constData(),
                                                  PinPourBibliotheque(codePorteur).constData(), ansi(numeroFacturation).constData());
}
int BibliothequeSV::ORVOSV_TLA_CommencerZoneEntree() { return APPEL(ORVOSV_TLA_CommencerZoneEntree)(); }
int BibliothequeSV::ORVOSV_TLA_CompleterZoneEntree(const QByteArray& texte, int longueur) {
  return APPEL(ORVOSV_TLA_CompleterZoneEntree)(texte.constData(), borne(longueur, texte));
}
int BibliothequeSV::ORVOSV_TLA_EffacerTLA(const QString& lecteurCPS, const QString& lecteurVitale,
                                          const QString& codePorteur, const QString& numeroFacturation,
                                          const QString& quoi) {
  return APPEL(ORVOSV_TLA_EffacerTLA)(ansi(lecteurCPS).constData(), ansi(lecteurVitale).constData(),
                                      PinPourBibliotheque(codePorteur).constData(), ansi(numeroFacturation).constData(),
                                      ansi(quoi).constData());
}
int BibliothequeSV::ORVOSV_TLA_ChargerFacturesPdT(const QString& lecteur, const QString& emetteur) {
  return APPEL(ORVOSV_TLA_ChargerFacturesPdT)(ansi(lecteur).constData(), ansi(emetteur).constData());
}
int BibliothequeSV::ORVOSV_TLA_DechargerFacturesPdT(const QString& lecteurCPS, const QString& lecteurVitale,
                                                    const QString& codePorteur, const QString& numeroFacturation) {
  return APPEL(ORVOSV_TLA_DechargerFacturesPdT)(ansi(lecteurCPS).constData(), ansi(lecteurVitale).constData(),
                                                PinPourBibliotheque(codePorteur).constData(), ansi(numeroFacturation).constData());
}
int BibliothequeSV::ORVOSV_TLA_TraduireFSE() { return APPEL(ORVOSV_TLA_TraduireFSE)(); }
// `situation` comes before `numeroFacturation` here, whereas the other terminal members put the
// invoice number right after codePorteur. All are QString, so the compiler would not notice a
// swap.
int BibliothequeSV::ORVOSV_TLA_SecuriserFacture(const QString& lecteurCPS, const QString& lecteurVitale,
                                                const QString& codePorteur, const QString& situation,
                                                const QString& numeroFacturation) {
  return APPEL(ORVOSV_TLA_SecuriserFacture)(ansi(lecteurCPS).constData(), ansi(lecteurVitale).constData(),
                                            PinPourBibliotheque(codePorteur).constData(), ansi(situation).constData(),
                                            ansi(numeroFacturation).constData());
}

// Health-network mail.
int BibliothequeSV::ORVOSV_RSSinit() { return APPEL(ORVOSV_RSSinit)(); }
int BibliothequeSV::ORVOSV_RSSlogin(const QString& compte) { return APPEL(ORVOSV_RSSlogin)(ansi(compte).constData()); }
int BibliothequeSV::ORVOSV_RSSsend(const QString& emetteur, const QString& destinataire, const QString& sujet,
                                   const QString& description, const QString& fichierLot) {
  return APPEL(ORVOSV_RSSsend)(ansi(emetteur).constData(), ansi(destinataire).constData(), ansi(sujet).constData(),
                               ansi(description).constData(), ansi(fichierLot).constData());
}
int BibliothequeSV::ORVOSV_RSSreceive(const QString& dossierIn, const QString& dossierErr, const QString& sujet) {
  return APPEL(ORVOSV_RSSreceive)(ansi(dossierIn).constData(), ansi(dossierErr).constData(), ansi(sujet).constData());
}
int BibliothequeSV::ORVOSV_RSSlogout() { return APPEL(ORVOSV_RSSlogout)(); }
int BibliothequeSV::ORVOSV_RSSclose() { return APPEL(ORVOSV_RSSclose)(); }

// Internet mail.
int BibliothequeSV::ORVOSV_INTERNETinit() { return APPEL(ORVOSV_INTERNETinit)(); }
int BibliothequeSV::ORVOSV_INTERNETloginSMTP(const QString& compte) {
  return APPEL(ORVOSV_INTERNETloginSMTP)(ansi(compte).constData());
}
int BibliothequeSV::ORVOSV_INTERNETloginPOP(const QString& compte) {
  return APPEL(ORVOSV_INTERNETloginPOP)(ansi(compte).constData());
}
// Asks the library directly, outside the declaration list, so that a missing export gives an empty
// string and not an Erreur. Loading the library can still raise.
QString BibliothequeSV::IdentifiantMessageEnvoye() {
  using Pfn = int32_t (*)(char*, int32_t);
  // The address is not kept in adresses_: the lookup is repeated at each call.
  auto lire = reinterpret_cast<Pfn>(dlsym(bibliotheque(), "ORVOSV_IdentifiantMessageEnvoye"));
  if (!lire) return {};
  char tampon[1000];
  // The array is not initialised, so it is read only after a positive answer, which is taken to
  // mean that a NUL-terminated text was written.
  return lire(tampon, sizeof tampon) > 0 ? QString::fromLatin1(tampon) : QString();
}

// The third argument is `identifiant`, where the RSS and WANADOO sendings have `sujet`. With five
// QString in a row, only the order tells them apart.
int BibliothequeSV::ORVOSV_INTERNETsend(const QString& compte, const QString& destinataire, const QString& identifiant,
                                        const QString& description, const QString& fichierLot) {
  return APPEL(ORVOSV_INTERNETsend)(ansi(compte).constData(), ansi(destinataire).constData(),
                                    ansi(identifiant).constData(), ansi(description).constData(),
                                    ansi(fichierLot).constData());
}
int BibliothequeSV::ORVOSV_INTERNETreceive(const QString& dossierIn, const QString& dossierErr, const QString& sujet) {
  return APPEL(ORVOSV_INTERNETreceive)(ansi(dossierIn).constData(), ansi(dossierErr).constData(),
                                       ansi(sujet).constData());
}
int BibliothequeSV::ORVOSV_INTERNETlogoutSMTP() { return APPEL(ORVOSV_INTERNETlogoutSMTP)(); }
int BibliothequeSV::ORVOSV_INTERNETlogoutPOP() { return APPEL(ORVOSV_INTERNETlogoutPOP)(); }
int BibliothequeSV::ORVOSV_INTERNETclose() { return APPEL(ORVOSV_INTERNETclose)(); }

// ISP health mail.
int BibliothequeSV::ORVOSV_WANADOOinit() { return APPEL(ORVOSV_WANADOOinit)(); }
int BibliothequeSV::ORVOSV_WANADOOlogin(const QString& identifiant) {
  return APPEL(ORVOSV_WANADOOlogin)(ansi(identifiant).constData());
}
int BibliothequeSV::ORVOSV_WANADOOsend(const QString& compte, const QString& destinataire, const QString& sujet,
                                       const QString& description, const QString& fichierLot) {
  return APPEL(ORVOSV_WANADOOsend)(ansi(compte).constData(), ansi(destinataire).constData(), ansi(sujet).constData(),
                                   ansi(description).constData(), ansi(fichierLot).constData());
}
int BibliothequeSV::ORVOSV_WANADOOreceive(const QString& dossierIn, const QString& dossierErr, const QString& sujet) {
  return APPEL(ORVOSV_WANADOOreceive)(ansi(dossierIn).constData(), ansi(dossierErr).constData(),
                                      ansi(sujet).constData());
}
int BibliothequeSV::ORVOSV_WANADOOlogout() { return APPEL(ORVOSV_WANADOOlogout)(); }
int BibliothequeSV::ORVOSV_WANADOOclose() { return APPEL(ORVOSV_WANADOOclose)(); }

// Compression under the names the library does not export.
int BibliothequeSV::ORVOSV_ZLIB_Compresser(const QString& cheminSource, const QString& cheminDestination) {
  // Goes through entree like any other call, so with a library that lacks the name it raises
  // PointEntreeIntrouvable and no file is touched by this call.
  return reinterpret_cast<PfnZlib>(entree(I_ORVOSV_ZLIB_Compresser))(ansi(cheminSource).constData(),
                                                                    ansi(cheminDestination).constData());
}
int BibliothequeSV::ORVOSV_ZLIB_Decompresser(const QString& cheminSource, const QString& cheminDestination) {
  return reinterpret_cast<PfnZlib>(entree(I_ORVOSV_ZLIB_Decompresser))(ansi(cheminSource).constData(),
                                                                      ansi(cheminDestination).constData());
}

#undef APPEL

namespace {
// The end of what the library wrote into a buffer of blanks: one past its last
// byte that is not a blank (the text's closing NUL), 0 when none. The text
// itself may hold NUL bytes, so the end is found from the blanks after it.
qsizetype FinEcrite(const char* tampon, qsizetype taille) {
  // Compared with blanks from the end, a page then a line at a time (the C
  // library's compare, many bytes per step), then byte by byte.
  static const auto blancs = [] {
    // Filled once, at the first use, then shared by the later calls as the reference for both
    // block sizes.
    std::array<char, 4096> b;
    b.fill(' ');
    return b;
  }();
  // For 10000 bytes holding 20 characters and a NUL, the page steps go to 5904 then 1808, the
  // 64-byte steps stop at 80 because the block from 16 to 79 holds text, and the byte loop ends at
  // 21. Each size test comes first, so no block starts before the buffer.
  qsizetype fin = taille;
  while (fin >= 4096 && std::memcmp(tampon + fin - 4096, blancs.data(), 4096) == 0) fin -= 4096;
  while (fin >= 64 && std::memcmp(tampon + fin - 64, blancs.data(), 64) == 0) fin -= 64;
  while (fin > 0 && tampon[fin - 1] == ' ') --fin;
  return fin;
}

// One buffer of blanks for the fetches of this thread, at least n + 1 bytes,
// blanked again after each fetch: all blanks between two fetches, whatever
// ends one. It spares allocating and blanking a group's full size each time.
char* TamponBlanc(qsizetype n) {
  // One buffer per thread, so fetches in different threads do not meet. Within a thread the
  // pointer is good only until a larger request reallocates, and two fetches must not overlap.
  thread_local std::vector<char> tampon;
  // Blanks are written only when the buffer grows. Otherwise its content is taken as it is, which
  // holds only because Blanchir has cleaned up after the previous fetch.
  if (tampon.size() < static_cast<size_t>(n) + 1) tampon.assign(static_cast<size_t>(n) + 1, ' ');
  return tampon.data();
}

// Blanks again what the library wrote (up to `fin`) and the NUL put at `n`.
struct Blanchir {
  char* p;
  // Count of bytes to blank from the start. The callers begin with the whole size and lower it
  // once the written end is known.
  qsizetype fin = 0;
  qsizetype n;
  // Running in the destructor covers every way out: a normal return, an early return on an error
  // code, or an Erreur raised by the lookup.
  ~Blanchir() {
    std::memset(p, ' ', static_cast<size_t>(fin));
    // Restored apart because byte n lies outside the range that `fin` counts, yet a later, larger
    // fetch may need it blank.
    p[n] = ' ';
  }
};

}  // namespace

// `texte` is replaced whatever the result, even a negative one, so check the returned code before
// using it. If the library wrote nothing, `texte` is `n` blanks.
int RecupererTexte(BibliothequeSV& sv, int index, int taille, QByteArray& texte) {
  const qsizetype n = std::max(taille, 0);
  char* const p = TamponBlanc(n);
  // Every byte up to the last one that is not a blank is blanked again (all
  // of them if the call does not come back).
  Blanchir blanchir{p, n, n};
  // Ends the buffer even if the library fills all n bytes and writes no NUL.
  p[n] = '\0';
  const int resultat = sv.ORVOSV_RecupStruct(index, p, taille);
  // Lowers the cleaning from the full size to the part written, so a short answer in a large
  // buffer costs little to blank again.
  blanchir.fin = std::min(FinEcrite(p, n), n);
  const void* nul = std::memchr(p, '\0', static_cast<size_t>(n));
  // This constructor copies the bytes, which is necessary because blanchir wipes the buffer on
  // return. An answer of "AB", NUL and blanks gives the two bytes "AB".
  texte = QByteArray(p, nul ? static_cast<const char*>(nul) - p : n);
  return resultat;
}

// Adds to `groupes` without clearing it, so entries already there stay in front. A first answer of
// ORVOSV_ERR_STRUCTURE_ABSENTE returns 0 with nothing added.
int RecupererStructures(BibliothequeSV& sv, int taille, QList<SSVbloc>& groupes) {
  // Each text split from its own bytes only, not to the buffer's end.
  const qsizetype n = std::max(taille, 0);
  char* const p = TamponBlanc(n);
  // The library's answer normally ends the loop; the bound only keeps `index` from overflowing.
  // blanchir is declared inside, so the buffer is blank again before each new index.
  for (int index = 0; index < std::numeric_limits<int>::max(); ++index) {
    // Every byte up to the last one that is not a blank is blanked again
    // (all of them if the call does not come back).
    Blanchir blanchir{p, n, n};
    p[n] = '\0';  // where the NUL of a text of n characters falls
    const int resultat = sv.ORVOSV_RecupStruct(index, p, taille);
    blanchir.fin = std::min(FinEcrite(p, n), n);
    // Tested before the general error check: this negative code marks the end of the list and
    // counts as success.
    if (resultat == ORVOSV_ERR_STRUCTURE_ABSENTE) return 0;
    if (resultat < 0) return resultat;
    // The closing NUL is not part of the text.
    const qsizetype fin = blanchir.fin;
    // Removes one final NUL only. A group of 40 bytes and its NUL gives fin 41 and texte 40; NUL
    // bytes inside the group are kept, and so are its own trailing blanks, since the NUL follows
    // them.
    const qsizetype texte = fin > 0 && p[fin - 1] == '\0' ? fin - 1 : fin;
    // fromRawData makes a view of the thread's buffer, not a copy. It is valid only until blanchir
    // runs at the end of this turn, so the SSVbloc added here must not go on referring to those
    // bytes.
    groupes.append(DecoupeBufferSSV(QByteArray::fromRawData(p, texte)));
  }
  return 0;
}

}  // namespace velorand
