#include "frame/zones.h"

#include <cstring>

#include "codec/tools.h"
#include "frame/parametres.h"
#include "frame/erreurs.h"
#include "orvosv32.h"
#include "traces/tracerbloc.h"

namespace orvosv {

int32_t CommencerZone(Zone zone) {
  // The zone before is emptied in place: its room serves the next groups,
  // unless it grew large.
  auto& contexte = ContexteBibliotheque::Instance();
  DataBlocArray* z = contexte.GetZone(zone);
  if (z && z->GetBuffer().capacity() <= (size_t{16} << 20))
    z->RemoveAll();
  else
    contexte.SetZone(zone, std::make_unique<DataBlocArray>());
  // The trace setting, read once for the zone's groups.
  contexte.SetTraceZone(zone, TraceBlocsActive());
  return 0;
}

int32_t CompleterZone(Zone zone, const char* texte, int32_t longueur, const char* titre,
                      bool (*typeAccepte)(uint16_t type)) {
  auto& contexte = ContexteBibliotheque::Instance();
  DataBlocArray* z = contexte.GetZone(zone);
  if (!z) return ErreurInterneSV(ORVOSV_ERR_ORDRE_APPEL);
  if (!texte || ::strnlen(texte, 10) < 10) return ErreurInterneSV(ORVOSV_ERR_TEXTE_STRUCTURE);
  const uint16_t type = LireTypeVB(texte);
  if (type == 0 || (typeAccepte && !typeAccepte(type))) return ErreurInterneSV(ORVOSV_ERR_TYPE_STRUCTURE);
  if (contexte.TraceZone(zone)) {
    auto bloc = LireBufferVB(texte, longueur);
    TracerBloc(*bloc, Ansi(titre).c_str(), false, true);
    z->Add(std::move(bloc));
  } else {
    // Straight from the text into the zone's bytes.
    z->AjouterTexteVB(texte, longueur);
  }
  return 0;
}

}  // namespace orvosv
