#pragma once
// What the main window's "Lire carte Vitale" does before the reading: the
// sheet's date brought to today, the no-reader message, the AME box
// cleared, the virtual card of a test set-up chosen, the series check.

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace velorand {

struct ContexteApplication;
class ModeleFormulaire;

namespace shell {

// An input box: the answer, none when cancelled.
using SaisieTexte =
    std::function<std::optional<QString>(const QString& titre, const QString& invite, const QString& defaut)>;

// The steps before the Vitale reading over the care-sheet form's controls
// (none: no form, those steps skipped). False: the command stops here, after
// its message.
bool AvantLectureVitaleCommande(ContexteApplication& ctx, ModeleFormulaire* formsoin, const QDate& aujourdhui,
                                const SaisieTexte& saisie);

// The virtual card file named by the test set-up's answer: written into the
// [testssv] keys of both SESAM-Vitale settings files and remembered as the
// next default. A name that is not a plain file name is refused with a
// French message and nothing is written. False when refused.
bool ChoisirCarteVirtuelle(ContexteApplication& ctx, const QString& nom);

}  // namespace shell
}  // namespace velorand
