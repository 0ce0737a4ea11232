#pragma once
// The CCAM base: opened once for the run (it is the attached ccam base of
// the program's connection), its parameters, the CCAM version box and a
// small text routine of the CCAM windows. The windows' context lives in
// ctx.actes.

#include <QString>

namespace velorand {

struct ContexteApplication;

namespace acts {

// True when the CCAM base answers. The first success is kept for the run:
// later calls answer true at once without reading anything. Otherwise the
// error box titled "Orvo - Gestion de la CCAM" (naming the base's path and
// [section/cle] of fichierIni when the base is missing) and false.
bool CCAM_OuvrirBase(ContexteApplication& ctx, const QString& fichierIni, const QString& section = QStringLiteral("general"),
                     const QString& cle = QStringLiteral("baseccam"));

// The path of the CCAM base as its settings give it: [section] cle of
// orvoccam.ini, else of fichierIni (default the program's folder's bd/CCAM.mdb),
// mapped into the workspace.
QString CheminBaseCCAM(ContexteApplication& ctx, const QString& fichierIni, const QString& section,
                       const QString& cle);

// The valeur of the ccam_parametres row; empty when none.
QString CCAM_LireParametre(ContexteApplication& ctx, const QString& nom);
// Writes the row (added when absent); true.
bool CCAM_EcrireParametre(ContexteApplication& ctx, const QString& nom, const QString& valeur);

// The text of the CCAM version box, from the SRT version group (a failure of
// the question is shown first; missing fields stay empty).
QString CCAM_TexteVersion(ContexteApplication& ctx);
// Shows it (information, "Orvo - Gestion de la CCAM").
void CCAM_AfficherVersion(ContexteApplication& ctx);

// The line break of the CCAM messages.
inline const QString kCRLF = QStringLiteral("\r\n");

// The text before its first blank, trimmed (the whole text trimmed without blank).
QString CCAM_PremierMot(const QString& texte);

// The title of the CCAM windows' own message boxes.
inline QString TitreGestionCCAM() { return QStringLiteral("Orvo - Gestion de la CCAM"); }

}  // namespace acts
}  // namespace velorand
