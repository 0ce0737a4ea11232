#pragma once
// The entry points of the CCAM reference windows as the rest of the program
// opens them. Each
// entry point sets the windows' context (ctx.actes.fenetresCCAM), opens the
// CCAM base and brings the index up to the installed reference before its
// window shows. The windows opened from the search window keep the search
// window's INI for their places.

#include "acts/fenetres_actes.h"

#include <QDate>
#include <QString>

class QWidget;

namespace velorand::acts {

// The search window CCAMrecherche, modal: the act chosen (an empty `acte`:
// none). Nothing is shown when the CCAM base does not open.
ActeChoisiCCAM CCAM_AfficherRecherche(ContexteApplication& ctx, const RechercheCCAM& recherche, QWidget* parent = nullptr);

// The act detail window CCAMdetail, modal: as the detailed entry's "Afficher
// le détail de cet acte" gives it (the main INI, the act's code, no change
// allowed, the entry's activity and phase, the fund, the first date).
void CCAM_AfficherDetail(ContexteApplication& ctx, const QString& fichierIni, const QString& code, bool modification,
                         const QString& activite, const QString& phase, const QString& caisse, const QDate& date,
                         QWidget* parent = nullptr);

// The re-indexing with the progress window CCAMreindex when progression is set.
bool CCAM_VerifierIndexationFenetre(ContexteApplication& ctx, bool forcer, bool progression, QWidget* parent = nullptr);

}  // namespace velorand::acts
