#include "frame/structures.h"

#include "frame/bibliotheque_sv.h"
#include "frame/contexte.h"
#include "frame/erreurs.h"
#include "frame/parametres.h"
#include "orvosv32.h"
#include "traces/tracerbloc.h"

namespace orvosv {

void ViderStructuresSortie() {
  // Every operation empties the output first: the setting read here holds
  // for the groups it adds and hands out.
  auto& contexte = ContexteBibliotheque::Instance();
  contexte.StructuresSortie().RemoveAll();
  contexte.SetTraceSortie(TraceBlocsActive());
}

void AjouterStructureSortie(std::unique_ptr<DataBloc> bloc) {
  if (bloc) ContexteBibliotheque::Instance().StructuresSortie().Add(std::move(bloc));
}

bool AjouterZoneSortie(const void* zone, size_t taille) {
  auto& contexte = ContexteBibliotheque::Instance();
  DataBlocArray& sortie = contexte.StructuresSortie();
  const int32_t avant = sortie.GetCount();
  const bool entiere = sortie.AjouterZone(zone, taille);
  if (contexte.TraceSortie())
    for (int32_t i = avant; i < sortie.GetCount(); ++i) TracerBloc(*sortie.GetAt(i), "Bloc en sortie", false, true);
  return entiere;
}

int32_t ChargerStructuresSortie(uint16_t code, const void* zone, size_t taille, bool remplacer) {
  ErreurBibliothequeSV(code);
  if (taille == 0) {
    ViderStructuresSortie();
    return code;
  }
  if (remplacer) ViderStructuresSortie();
  const bool entier = AjouterZoneSortie(zone, taille);
  if (!entier && code == 0) return ErreurInterneSV(ORVOSV_ERR_TEXTE_STRUCTURE);
  return code;
}

int32_t TraiterSortieSV(const char* nomDll, uint16_t code, bool succes, void* zone, size_t taille) {
  int32_t resultat = code;
  if (!succes) {
    ErreurBibliothequeSV(code);
    ViderStructuresSortie();
  } else {
    ViderStructuresSortie();
    if (!AjouterZoneSortie(zone, taille) && code == 0) resultat = ErreurInterneSV(ORVOSV_ERR_TEXTE_STRUCTURE);
  }
  LibererZoneSV(nomDll, zone);
  return resultat;
}

void TracerZoneEntree(const char* message, const char* cle, const void* zone, size_t taille) {
  if (LireOption(cle, 0) == 0) return;
  ParcourirZone(zone, taille, [message](std::unique_ptr<DataBloc> bloc) { TracerBloc(*bloc, message, true); });
}

}  // namespace orvosv
