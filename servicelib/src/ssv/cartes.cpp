// Card and reader exports: the CPS and the Vitale card read through the SSV
// library, the reader's configuration, clock and application loading, and the
// CPS presence test through the CPS card library.

#include <cstdio>
#include <cstring>
#include <string>

#include "codec/databloc.h"
#include "frame/bibliotheque_sv.h"
#include "frame/contexte.h"
#include "frame/erreurs.h"
#include "frame/parametres.h"
#include "frame/structures.h"
#include "orvosv32.h"
#include "platform/messagebox.h"
#include "ssv/cps.h"
#include "ssv/curseur_attente.h"
#include "ssv/textes_fixes.h"
#include "traces/tracerbloc.h"
#include "velorand/workspace.h"

namespace orvosv {
namespace {


// The application's name: the given one, else the (at most) four characters
// before the last "." of the file's name, or before its end when it has none.
// Only the file's name counts: a short name never takes in a folder separator.
std::string NomApplication(const char* nom, const std::string& chemin) {
  // A name given by the caller is used whole, without the four-character limit; null and empty
  // both fall through to the file's name.
  if (nom && *nom) return nom;
  // Taken within the file name: a short name, or a dot in a folder's name,
  // would otherwise bring folder characters (a separator) into the name.
  const size_t separateur = chemin.find_last_of("/\\");
  const std::string fichier = separateur == std::string::npos ? chemin : chemin.substr(separateur + 1);
  const size_t point = fichier.rfind('.');
  const size_t fin = point == std::string::npos ? fichier.size() : point;
  // For "C:\appli\lecteur.bin" the file name is "lecteur.bin", fin is 7 and debut 3, giving
  // "teur". For "AB.bin" fin is 2, so debut stays at 0 instead of wrapping below zero, and the
  // name is "AB".
  const size_t debut = fin >= 4 ? fin - 4 : 0;
  return fichier.substr(debut, fin - debut);
}

// Appends to contenu without clearing it, so the caller passes an empty one. After a read error it
// may hold part of the file and must not be used; an empty file succeeds and adds nothing.
bool LireFichierBinaire(const std::string& chemin, Octets& contenu) {
  std::FILE* f = std::fopen(chemin.c_str(), "rb");
  if (!f) return false;
  char morceau[10000];
  size_t lus;
  while ((lus = std::fread(morceau, 1, sizeof morceau, f)) > 0) contenu.append(morceau, lus);
  // fread returns 0 both at the end of the file and on an error, and ferror tells them apart. It
  // has to be asked before fclose, after which the stream no longer exists.
  const bool erreur = std::ferror(f) != 0;
  std::fclose(f);
  return !erreur;
}

// Shared by the retired exports, which show the replacement to call and then return
// ORVOSV_FONCTION_OBSOLETE.
void BoiteObsolete(const char* texte) {
  platform::AfficherBoite(ContexteBibliotheque::NomApplication, texte);
}

}  // namespace
}  // namespace orvosv

using namespace orvosv;

extern "C" {

int32_t ORVOSV_LireCartePS(const char* lecteurCPS, const char* lecteurVitale, const char* codePorteur) try {
  // The wrapped arguments are named locals because the pointers taken from them below must stay
  // valid throughout the library call.
  const NomLecteur ps(lecteurCPS, "pLecteurCPS != NULL", "strlen(pLecteurCPS) <= LONG_RESSOURCE");
  const NomLecteur vitale(lecteurVitale, "pLecteurVitale != NULL", "strlen(pLecteurVitale) <= LONG_RESSOURCE");
  const CodePorteur code(codePorteur);
  ORVOSV_LIER_OU_RETOURNER(DllSSV, SSV_LireCartePS);
  // Null and 0 beforehand, so that TraiterSortieSV receives defined values even if the library
  // fails without setting them.
  void* zone = nullptr;
  size_t taille = 0;
  const uint16_t r = SSV_LireCartePS_(ps.c_str(), vitale.c_str(), code.ptr(), &zone, &taille);
  return TraiterSortieSV(DllSSV, r, r == 0, zone, taille);  // negatives already filtered
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_LireCartePS");
}

int32_t ORVOSV_LireCarteVITALE(const char* lecteurVitale, const char* dateDuJour, const char* datePrescription) try {
  const NomLecteur vitale(lecteurVitale, "pLecteurVitale != NULL", "strlen(pLecteurVitale) <= LONG_RESSOURCE");
  const TexteFixe<9> jour(dateDuJour, "pDateDuJour != NULL", "strlen(pDateDuJour) <= 9");
  const TexteFixe<9> prescription(datePrescription, "pDatePrescription != NULL", "strlen(pDatePrescription) <= 9");
  // The card is never read here: the two dates are put in a block just for the trace, the user is
  // told which function replaces this one, and the obsolete code is returned. The reader's name is
  // wrapped but not traced.
  DataBloc bloc(3);
  bloc.AddField(jour.c_str());
  bloc.AddField(prescription.c_str());
  TracerBloc(bloc, Ansi("Bloc en entrée").c_str(), false);
  BoiteObsolete(
      "La fonction SSV_LireVITALE n'existe plus dans cette version de ORVOSV32.DLL, utilisez la fonction "
      "ORVOSV_LireDroitsVitale.");
  return ErreurInterneSV(ORVOSV_FONCTION_OBSOLETE);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_LireCarteVITALE");
}

int32_t ORVOSV_LireDroitsVitale(const char* lecteurCPS, const char* lecteurVitale, const char* codePorteur,
                                const char* dateDuJour) try {
  const NomLecteur ps(lecteurCPS, "pLecteurCPS != NULL", "strlen(pLecteurCPS) <= LONG_RESSOURCE");
  const NomLecteur vitale(lecteurVitale, "pLecteurVitale != NULL", "strlen(pLecteurVitale) <= LONG_RESSOURCE");
  const CodePorteur code(codePorteur);
  // Looking at no more than 9 characters is enough to tell 8 from longer: "20240115" gives 8,
  // while a ten-character text gives 9 and is reported.
  if (!dateDuJour) RapportDiagnostic("pDateDuJour != NULL");
  else if (::strnlen(dateDuJour, 9) != 8) RapportDiagnostic("strlen(pDateDuJour) == 8");
  // No condition texts are passed, since null and the exact length were tested just above; a plain
  // maximum would not notice a date that is too short.
  const TexteFixe<8> jour(dateDuJour, nullptr, nullptr);
  ORVOSV_LIER_OU_RETOURNER(DllSSV, SSV_LireDroitsVitale);
  void* zone = nullptr;
  size_t taille = 0;
  const uint16_t r = SSV_LireDroitsVitale_(ps.c_str(), vitale.c_str(), code.ptr(), jour.c_str(), &zone, &taille);
  // With the warnings the rights read from the card still come back.
  return TraiterSortieSV(DllSSV, r, r == 0 || SV_EstAvertissementVitale(r), zone, taille);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_LireDroitsVitale");
}

int32_t ORVOSV_LireConfiguration(void) try {
  ORVOSV_LIER_OU_RETOURNER(DllSSV, SSV_LireConfig);
  void* zone = nullptr;
  size_t taille = 0;
  const uint16_t r = SSV_LireConfig_(&zone, &taille);
  return TraiterSortieSV(DllSSV, r, r == 0, zone, taille);  // negatives already filtered
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_LireConfiguration");
}

int32_t ORVOSV_LireDateLecteur(const char* lecteur, char* buffer, int32_t size) try {
  // SSV_LireDateLecteur receives no size, so the room must be checked here, before the call: 14 is
  // refused, 15 accepted.
  if (size < 15 || !buffer) return ErreurInterneSV(ORVOSV_ERR_TAILLE);
  ORVOSV_LIER_OU_RETOURNER(DllSSV, SSV_LireDateLecteur);
  return ErreurBibliothequeSV(SSV_LireDateLecteur_(lecteur, buffer));
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_LireDateLecteur");
}

int32_t ORVOSV_MajDateLecteur(const char* lecteur, const char* dateHeure, int32_t longueur) try {
  // The stated length must be exactly 12; the number of characters really present is measured
  // separately below.
  if (longueur != 12 || !dateHeure) return ErreurInterneSV(ORVOSV_ERR_TAILLE);
  char texte[13] = {};
  // The array is zeroed and one longer than the most that is copied, so the text is always
  // terminated, even if the caller's is not. strnlen stops the read at an earlier terminator:
  // "2401" copies 4 characters and leaves zeros after them.
  std::memcpy(texte, dateHeure, ::strnlen(dateHeure, 12));
  ORVOSV_LIER_OU_RETOURNER(DllSSV, SSV_MajDateLecteur);
  return ErreurBibliothequeSV(SSV_MajDateLecteur_(lecteur, texte));
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_MajDateLecteur");
}

// The parameters have no names because they are not used: no library call and no trace take place.
int32_t ORVOSV_ChargerLecteur(const char*, const char*) try {
  BoiteObsolete(
      "La fonction SSV_ChargerLecteur n'existe plus dans cette version de ORVOSV32.DLL, utilisez la fonction "
      "ORVOSV_ChargerApplication.");
  return ErreurInterneSV(ORVOSV_FONCTION_OBSOLETE);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_ChargerLecteur");
}

int32_t ORVOSV_ChargerApplication(const char* lecteur, const char* controle, const char* nomAppli,
                                  const char* cheminFichier) try {
  const std::string chemin = cheminFichier ? cheminFichier : "";
  const std::string nom = NomApplication(nomAppli, chemin);
  Octets contenu;
  {
    // The inner scope limits the wait cursor to the file reading, so it is gone before the
    // question is put to the user.
    CurseurAttente attente;
    // The file is opened through localPath, whereas the application's name was taken from the path
    // as the caller wrote it. An empty path or a failed read gives -1 before anything is traced or
    // asked.
    if (chemin.empty() || !LireFichierBinaire(velorand::workspace::localPath(chemin), contenu)) return -1;
  }
  DataBloc bloc(51);
  bloc.AddField(controle ? controle : "");
  bloc.AddField(Octets(nom));
  // Copied after the two text fields and before the contents, so the trace can show a placeholder
  // in place of the file's bytes. Copying later would put the whole binary in the trace.
  DataBloc copie = bloc;
  bloc.AddField(std::move(contenu));
  copie.AddField(Ansi("(Données binaires)").c_str());
  TracerBloc(copie, Ansi("Structure en entrée").c_str(), false);

  // Asked before the library is bound: a refusal returns 0 and leaves the reader untouched.
  if (!platform::DemanderOuiNon(TitreBoiteSV(),
                                "Voulez-vous commencer le chargement de l'application dans le lecteur ?"))
    return 0;

  ORVOSV_LIER_OU_RETOURNER(DllSSV, SSV_ChargerAppli);
  CurseurAttente attente;
  const Octets& octets = bloc.GetBuffer();
  // One block is sent, so both arrays have one element and must agree with the count of 1 passed
  // below. The pointer refers to the bytes of bloc, which must not change until the call returns.
  const void* zones[1] = {octets.data()};
  const size_t tailles[1] = {octets.size()};
  return ErreurBibliothequeSV(SSV_ChargerAppli_(lecteur, 1, zones, tailles));
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_ChargerApplication");
}

int32_t ORVOSV_TestPresenceCPS(const char* lecteur) try {
  int32_t erreur = 0;
  auto ouvrir = LierSV<CPS_OuvrirSession_Fn>(DllCPS, "CPS_OuvrirSession", erreur);
  auto fermer = LierSV<CPS_FermerSession_Fn>(DllCPS, "CPS_FermerSession", erreur);
  auto echangeLecteur = LierSV<CPS_Echange_Fn>(DllCPS, "CPS_EchangeLecteur", erreur);
  auto echangeCarte = LierSV<CPS_Echange_Fn>(DllCPS, "CPS_EchangeCarte", erreur);
  // Without the card library the reader cannot be queried.
  if (!ouvrir || !fermer || !echangeLecteur || !echangeCarte) return -1;

  uint32_t contexte = 0;
  unsigned short session = 0;
  unsigned char etat = 0;
  // Nothing is closed on this path because no session was opened. From here on there is no return
  // before fermer.
  if (ouvrir(lecteur, "ORVOSV32DLL", &contexte, &session, &etat) != 0) return -1;
  uint32_t valeur = 0;
  unsigned char buffer[50] = {};
  unsigned short longueur = sizeof buffer;
  // The answer starts as 1, card present, and is lowered by a failure: -1 when the reader exchange
  // fails, 0 when the reader answers but the card exchange does not succeed.
  int32_t resultat = 1;
  if (echangeLecteur(session, 0, contexte, &valeur, &longueur, buffer) != 0) {
    resultat = -1;
  } else {
    // The length is passed by address and may have been changed by the first exchange, so the full
    // 50 bytes are announced again.
    longueur = sizeof buffer;
    if (echangeCarte(session, 79, contexte, &valeur, &longueur, buffer) != 0) resultat = 0;
  }
  // Runs after either exchange fails as well as after success, so an opened session is closed. Its
  // own result does not alter the answer.
  fermer(session, contexte);
  return resultat;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_TestPresenceCPS");
}

}  // extern "C"
