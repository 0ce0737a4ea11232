#include "frame/zones.h"

#include <cstring>

#include "codec/tools.h"
#include "frame/erreurs.h"
#include "orvosv32.h"
#include "traces/tracerbloc.h"

namespace orvosv {

int32_t CommencerZone(Zone zone) {
  ContexteBibliotheque::Instance().SetZone(zone, std::make_unique<DataBlocArray>());
  return 0;
}

int32_t CompleterZone(Zone zone, const char* texte, int32_t longueur, const char* titre,
                      bool (*typeAccepte)(uint16_t type)) {
  DataBlocArray* z = ContexteBibliotheque::Instance().GetZone(zone);
  if (!z) return ErreurInterneSV(ORVOSV_ERR_ORDRE_APPEL);
  if (!texte || ::strnlen(texte, 10) < 10) return ErreurInterneSV(ORVOSV_ERR_TEXTE_STRUCTURE);
  const uint16_t type = LireTypeVB(texte);
  if (type == 0 || (typeAccepte && !typeAccepte(type))) return ErreurInterneSV(ORVOSV_ERR_TYPE_STRUCTURE);
  if (TraceBlocsActive()) {
    auto bloc = LireBufferVB(texte, longueur);
    TracerBloc(*bloc, titre, false, true);
    z->Add(std::move(bloc));
  } else {
    // Straight from the text into the zone's bytes.
    z->AjouterTexteVB(texte, longueur);
  }
  return 0;
}

}  // namespace orvosv
