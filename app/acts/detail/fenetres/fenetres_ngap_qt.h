#pragma once
// The windows the detailed entry's rows open: the tooth chart Formdent over
// the grid and the act's extra data frmInfosCompPresta (kind 1 for an NGAP
// row, 2 for a CCAM row), modal over the open detailed entry window.

#include "sheet/etat_feuille.h"

#include <QString>

#include <optional>

class QWidget;

namespace velorand::caresheet {
struct LigneDetailNGAP;
}  // namespace velorand::caresheet

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::acts {

// The detailed entry window on screen (frmdetailCCAM), null when none is.
QWidget* FenetreDetailOuverte();
// Formdent at the left of presta(0) and the top of FrameNGAP: the tooth
// clicked; none when it was closed without one.
std::optional<QString> ChoisirDentDetail();
// frmInfosCompPresta of kind 1 over slot `ligne.emplacement` of `f`: true
// when OK stored the forcing (or its withdrawal) in `f`.
bool InfosCompPrestaNGAPQt(ContexteApplication& ctx, sheet::facture& f, caresheet::LigneDetailNGAP& ligne);
// frmInfosCompPresta of kind 2 over CCAM work line `w` (from 1) of the detailed
// entry: OK stores the AMO forcing (or its withdrawal) in that line.
void InfosCompPrestaCCAMQt(ContexteApplication& ctx, int w);

}  // namespace velorand::acts
