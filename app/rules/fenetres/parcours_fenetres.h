#pragma once
// The thin Qt windows of the care-pathway settings, each shown modally over
// its owner: Formoptps1 (the practitioner's options), frmparspecia (excluded
// specialities and particular contexts), frmparexclusitu (exclusion criteria),
// frmparregroup (CCAM regroupement codes) and frmimpconf (the import of the
// practice program's fellow doctors).

#include "data/fenetres_praticien.h"

class QWidget;

namespace velorand {
struct ContexteApplication;
struct DonneesCPS;
}  // namespace velorand

namespace velorand::rules {

namespace parcours {

// True when OK was pressed and accepted; `praticien` then holds the answers.
bool AfficherFormoptps1(ContexteApplication& ctx, const OptionsRowPraticien& row, PraticienCourant& praticien,
                        QWidget* proprietaire);
void AfficherFrmparspecia(ContexteApplication& ctx, const DonneesCPS& cps, QWidget* proprietaire);
void AfficherFrmparexclusitu(ContexteApplication& ctx, QWidget* proprietaire);
void AfficherFrmparregroup(ContexteApplication& ctx, QWidget* proprietaire);
void AfficherFrmimpconf(ContexteApplication& ctx, QWidget* proprietaire);

}  // namespace parcours
}  // namespace velorand::rules
