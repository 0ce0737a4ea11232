// Invoice (FSE), lot, file and acknowledgement (ARL) exports over the SSV
// library. The FSE and lot families collect their input groups in their zone
// of the library context; the file and ARL exports take their groups as
// arguments.

#include <cstring>
#include <string>

#include "codec/tools.h"
#include "frame/bibliotheque_sv.h"
#include "frame/contexte.h"
#include "frame/erreurs.h"
#include "frame/parametres.h"
#include "frame/structures.h"
#include "frame/zones.h"
#include "orvosv32.h"
#include "ssv/textes_fixes.h"
#include "traces/tracerbloc.h"

namespace orvosv {
namespace {

// Given to CompleterZone as the test on group types for the lot zone. Types 150 and 160 pass it
// but do not reach the library as they are: ZoneEntreeLot folds them into its closing group.
bool TypeAccepteLot(uint16_t type) {
  switch (type) {
    case 6: case 7: case 8: case 15: case 86: case 87: case 88: case 150: case 160:
      return true;
    default:
      return false;
  }
}

// strnlen stops after 10 bytes, so a longer text needs no terminator within them: 10 characters
// pass, 9 fail, and so does a null. The length that the exports receive beside the text plays no
// part in this test.
bool TexteGroupeValide(const char* texte) { return texte && ::strnlen(texte, 10) >= 10; }

// The lot's input zone: every group but the 150 and 160, then one closing
// group (9 when the first of those met was a 150, 89 for a 160, else 0) whose
// only field gathers their second fields in zone order.
Octets ZoneEntreeLot(const DataBlocArray& zone) {
  Octets octets;
  Octets rassembles;
  uint16_t typeFinal = 0;
  for (int32_t i = 0; i < zone.GetCount(); ++i) {
    const DataBloc& bloc = *zone.GetAt(i);
    const uint16_t type = bloc.GetType();
    if (type == 150 || type == 160) {
      // The first 150 or 160 settles the closing type and later ones leave it alone. With types 6,
      // 160, 150 in the zone, group 6 is copied, typeFinal becomes 89 and stays 89 when the 150
      // comes.
      if (typeFinal == 0) typeFinal = type == 150 ? 9 : 89;
      // Fields count from 0, so this is the second one. A group with a single field adds no bytes,
      // yet it has already had its say on typeFinal.
      if (bloc.GetFieldsCount() > 1) rassembles += bloc.GetField(1);
    } else {
      bloc.AjouterBuffer(octets);
    }
  }
  // This group is appended for an empty zone too, or one without 150 and 160; it then has type 0
  // and one empty field. It has to come after the loop, once the second fields are gathered.
  DataBloc fin(typeFinal);
  fin.AddField(std::move(rassembles));
  fin.AjouterBuffer(octets);
  return octets;
}

}  // namespace
}  // namespace orvosv

using namespace orvosv;

extern "C" {

// The function try block, used on each export here, turns a C++ exception into a return value,
// since a C caller could not handle one crossing the boundary.
int32_t ORVOSV_CommencerFSE(void) try {
  return CommencerZone(Zone::FSE);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_CommencerFSE");
}

int32_t ORVOSV_CompleterFSE(const char* texte, int32_t longueur) try {
  return CompleterZone(Zone::FSE, texte, longueur, "Bloc ajouté à la FSE");
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_CompleterFSE");
}

int32_t ORVOSV_TerminerFSE(const char* lecteurCPS, const char* lecteurVitale, const char* codePorteur,
                           int32_t typeDocument, int32_t modeSecurisation) try {
  // The copies are locals because formater receives pointers into them. CodePorteur wipes its copy
  // when the export returns, early returns included.
  const NomLecteur ps(lecteurCPS, "pLecteurCPS != NULL", "strlen(pLecteurCPS) <= LONG_RESSOURCE");
  const NomLecteur vitale(lecteurVitale, "pLecteurVitale != NULL", "strlen(pLecteurVitale) <= LONG_RESSOURCE");
  const CodePorteur code(codePorteur);
  // The library takes both numbers as digit characters: 1 becomes '1' and 3 becomes '3'. This
  // holds for 0 to 9 only; 10 would give ':'.
  const char document = static_cast<char>('0' + typeDocument);
  const char mode = static_cast<char>('0' + modeSecurisation);

  auto& contexte = ContexteBibliotheque::Instance();
  const DataBlocArray* zone = contexte.GetZone(Zone::FSE);
  if (!zone) return ErreurInterneSV(ORVOSV_ERR_ORDRE_APPEL);
  const Octets& entree = zone->GetBuffer();
  // A constant text: converted once (never destroyed, as the library's end may still run).
  static const std::string* const titre = new std::string(Ansi("Bloc en entrée de ORVOSV_TerminerFSE"));
  TracerZoneEntree(titre->c_str(), "AffichageBlocsFSE", entree.data(),
                   entree.size());

  int32_t resultat;
  int32_t erreur = 0;
  // A failed binding goes through the else branch instead of returning, so that control still
  // reaches JeterZone.
  if (auto formater = LierSV<SSV_FormaterFactures_Fn>(DllSSV, "SSV_FormaterFactures", erreur)) {
    void* sortie = nullptr;
    size_t taille = 0;
    const uint16_t r = formater(ps.c_str(), vitale.c_str(), code.ptr(), document, mode, entree.data(), entree.size(),
                                &sortie, &taille);
    // An FSE produced unsecured (old reader) is a warning: its groups stay.
    resultat = TraiterSortieSV(DllSSV, r, r == 0 || r == SV_FSE_NON_SECURISEE, sortie, taille);
  } else {
    resultat = ErreurInterneSV(erreur);
  }
  // The next FSE starts from a new Commencer, whatever happened.
  contexte.JeterZone(Zone::FSE);
  return resultat;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_TerminerFSE");
}

int32_t ORVOSV_CommencerLot(void) try {
  return CommencerZone(Zone::Lot);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_CommencerLot");
}

int32_t ORVOSV_CompleterLot(const char* texte, int32_t longueur) try {
  return CompleterZone(Zone::Lot, texte, longueur, "Bloc ajouté au lot", TypeAccepteLot);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_CompleterLot");
}

int32_t ORVOSV_TerminerLot(const char* lecteurCPS, const char* lecteurVitale, const char* codePorteur) try {
  const NomLecteur ps(lecteurCPS, "pLecteurCPS != NULL", "strlen(pLecteurCPS) <= LONG_RESSOURCE");
  const NomLecteur vitale(lecteurVitale, "pLecteurVitale != NULL", "strlen(pLecteurVitale) <= LONG_RESSOURCE");
  const CodePorteur code(codePorteur);

  auto& contexte = ContexteBibliotheque::Instance();
  const DataBlocArray* zone = contexte.GetZone(Zone::Lot);
  if (!zone) return ErreurInterneSV(ORVOSV_ERR_ORDRE_APPEL);
  const Octets entree = ZoneEntreeLot(*zone);
  // A constant text: converted once (never destroyed, as the library's end may still run).
  static const std::string* const titre = new std::string(Ansi("Bloc en entrée de ORVOSV_TerminerLot"));
  TracerZoneEntree(titre->c_str(), "AffichageBlocsLot", entree.data(),
                   entree.size());

  int32_t resultat;
  int32_t erreur = 0;
  if (auto formater = LierSV<SSV_FormaterLot_Fn>(DllSSV, "SSV_FormaterLot", erreur)) {
    const void* zonesEntree[1] = {entree.data()};
    const size_t taillesEntree[1] = {entree.size()};
    // On entry the capacity of the two output arrays, on return the number of zones the library
    // reports. The arrays start as nulls and zeros, so an unfilled slot reads as a null zone.
    unsigned short nbSortie = SV_NB_ZONES_SORTIE_MAX;
    void* zonesSortie[SV_NB_ZONES_SORTIE_MAX] = {};
    size_t taillesSortie[SV_NB_ZONES_SORTIE_MAX] = {};
    const uint16_t r = formater(ps.c_str(), vitale.c_str(), code.ptr(), 1, zonesEntree, taillesEntree, &nbSortie,
                                zonesSortie, taillesSortie);
    // Never trust a count beyond the arrays handed over.
    const unsigned short n = nbSortie > SV_NB_ZONES_SORTIE_MAX ? static_cast<unsigned short>(SV_NB_ZONES_SORTIE_MAX) : nbSortie;
    // The list is emptied on failure as well, so that a caller does not find the groups of an
    // earlier call.
    if (r != 0) {
      resultat = ErreurBibliothequeSV(r);
      ViderStructuresSortie();
    } else {
      ViderStructuresSortie();
      // Here one output zone at most is accepted. With n at 2 the call fails and the list stays
      // empty; with n at 0 it succeeds, also with an empty list.
      if (n > 1) {
        resultat = ErreurInterneSV(ORVOSV_ERR_ZONES_MULTIPLES);
      } else {
        resultat = 0;
        if (n == 1 && !AjouterZoneSortie(zonesSortie[0], taillesSortie[0]))
          resultat = ErreurInterneSV(ORVOSV_ERR_TEXTE_STRUCTURE);
      }
    }
    // Each of the n zones goes back to the library whatever the outcome, refused ones included.
    // This comes after AjouterZoneSortie, which reads the first.
    for (unsigned short i = 0; i < n; ++i) LibererZoneSV(DllSSV, zonesSortie[i]);
  } else {
    resultat = ErreurInterneSV(erreur);
  }
  contexte.JeterZone(Zone::Lot);
  return resultat;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_TerminerLot");
}

int32_t ORVOSV_FormaterFichier(const char* texte1, int32_t longueur1, const char* texte2, int32_t longueur2,
                               const char* texte3, int32_t longueur3) try {
  if (!texte1 || !texte2 || !texte3) return ErreurInterneSV(ORVOSV_ERR_TEXTE_STRUCTURE);
  if (!TexteGroupeValide(texte1) || !TexteGroupeValide(texte2) || !TexteGroupeValide(texte3))
    return ErreurInterneSV(ORVOSV_ERR_TEXTE_STRUCTURE);
  Octets entree;
  LireBufferVB(texte1, longueur1)->AjouterBuffer(entree);
  LireBufferVB(texte2, longueur2)->AjouterBuffer(entree);
  LireBufferVB(texte3, longueur3)->AjouterBuffer(entree);
  const bool trace = TraceBlocsActive();
  const std::string titre = Ansi("Bloc en entrée");
  // The trace reads the groups back from the assembled bytes, so it shows what the library will
  // receive, and does so before a failed binding can end the call.
  ParcourirZone(entree.data(), entree.size(), [trace, &titre](std::unique_ptr<DataBloc> bloc) {
    TracerBloc(*bloc, titre.c_str(), false, trace);
  });

  ORVOSV_LIER_OU_RETOURNER(DllSSV, SSV_FormaterFichier);
  void* sortie = nullptr;
  size_t taille = 0;
  const uint16_t r = SSV_FormaterFichier_(entree.data(), entree.size(), &sortie, &taille);
  return TraiterSortieSV(DllSSV, r, r == 0, sortie, taille);  // negatives already filtered
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_FormaterFichier");
}

int32_t ORVOSV_TraduireARL(const char* texte, int32_t longueur) try {
  if (!TexteGroupeValide(texte)) return ErreurInterneSV(ORVOSV_ERR_TEXTE_STRUCTURE);
  const auto bloc = LireBufferVB(texte, longueur);
  Octets entree;
  bloc->AjouterBuffer(entree);
  TracerBloc(*bloc, Ansi("Bloc en entrée").c_str(), false);

  ORVOSV_LIER_OU_RETOURNER(DllSSV, SSV_TraduireARL);
  // The library accepts a list of zones; this export passes one, hence the count of 1 and the
  // arrays of one entry.
  const void* zones[1] = {entree.data()};
  const size_t tailles[1] = {entree.size()};
  void* sortie = nullptr;
  size_t taille = 0;
  const uint16_t r = SSV_TraduireARL_(1, zones, tailles, &sortie, &taille);
  return TraiterSortieSV(DllSSV, r, r == 0, sortie, taille);  // negatives already filtered
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_TraduireARL");
}

}  // extern "C"
