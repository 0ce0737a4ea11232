#pragma once
// Whether the amount typed as paid now settles the care sheet: it decides
// between saving the sheet (En&registrer, "Enregistrer le rè&glement seul")
// and recording a partial payment (Règlement partiel).

#include "common/montant.h"

#include <QChar>
#include <QString>

#include <optional>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::caresheet {

// The typed amount as a number: the text itself when it reads as a number
// with the workstation's decimal separator; else its first "." taken as that
// separator (a leading "." as "0,"). None: not a number (empty included).
std::optional<Decimal> LireMontantRegle(const QString& texte, QChar separateurDecimal = QLatin1Char(','));

struct EtatReglement {
  bool montantInvalide = false;   // shown in red
  // None when the amount is not a number: the commands keep their states.
  std::optional<bool> regpar;     // "Règlement partiel"
  std::optional<bool> enregreg;   // "En&registrer" and the menu's enregregseul
};

// Compares the typed amount with what is still due on facfse (mtdu when an
// insurer pays directly, else mttotal, less montantdejaregle): settled
// within 0.009 either way.
EtatReglement AfficherMontantsRembourses(const ContexteApplication& ctx, const QString& montantregle, bool tpamo,
                                         bool tpcomp, QChar separateurDecimal = QLatin1Char(','));

}  // namespace velorand::caresheet
