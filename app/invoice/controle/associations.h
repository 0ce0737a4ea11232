#pragma once
// The tests that judge the acts of one entry line together: the line starts
// with an act that may head it, its acts are allowed together for the
// speciality (table prestaass), it holds no incompatible pair of
// majorations. Act codes and the speciality reach SQL as bound values.

#include <QString>

namespace velorand {

struct ContexteApplication;

namespace invoice {

class LecturesControle;

// The line does not start with a secondary act (prestations.Type "S").
bool PremierActePrincipal(ContexteApplication& ctx, int ligne);
bool PremierActePrincipal(ContexteApplication& ctx, int ligne, LecturesControle& lectures);
// 0 when the line's acts respect the allowed associations for the
// speciality and no care-pathway code stands beside an NGAP "L" act; -1
// otherwise.
int ControlerAssociationActes(ContexteApplication& ctx, int ligne, const QString& specialite);
int ControlerAssociationActes(ContexteApplication& ctx, int ligne, const QString& specialite,
                              LecturesControle& lectures);
// 0 when the line holds no incompatible pair of majorations, -1 otherwise.
int ControlerMajorationsIncompatibles(ContexteApplication& ctx, int ligne);

}  // namespace invoice
}  // namespace velorand
