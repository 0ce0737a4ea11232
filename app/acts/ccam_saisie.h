#pragma once
// The changes of the SRT CCAM reference made from the CCAM windows' value
// dialogs: what each table sends, the checks of what is typed, the change
// itself (each step's failure shown; the first one stops it) and the
// regroupement codes offered.

#include "acts/ccam_detail.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace velorand {

struct ContexteApplication;

namespace acts {

// What a change of a table sends: its input groups in order and the type of the value group.
struct ModificationCCAM {
  QList<GroupeEntree> entree;
  qint32 typeValeur = 0;
};
// None for a table the dialogs do not change.
std::optional<ModificationCCAM> ModificationDetail(const QString& table, const GroupesDetailCCAM& g);

// "&Enregistrer" of the numeric dialog may be pressed: digits only, not empty,
// at most longueurMax, and a date of effect.
bool SaisieNumeriqueValide(const QString& valeur, int longueurMax, const QString& effet);
std::optional<QDate> DateEffet(const QString& effet);

// The change sent: true when the dialog may close (sent, or the value left as
// it was, or a table it does not change: no SRT call); referentielCCAMmodifie
// then set. False when a step failed (its message shown): nothing set.
bool EnregistrerValeurCCAM(ContexteApplication& ctx, const QString& table, const std::optional<ModificationCCAM>& m,
                           const QString& valeur, const QString& valeurOrigine, const QDate& effet);

// A new regroupement code (at most 3 characters, in capitals) with its label
// added to "TB13-1" from the date of effect: true when added (referentielCCAMmodifie
// set); false when a step failed (its message shown).
bool AjouterRegroupementCCAM(ContexteApplication& ctx, const QString& code, const QString& libelle, const QDate& effet);

// The regroupement codes of "TB13-1" at the date (code, label); none when the
// question failed (shown).
std::optional<QList<QPair<QString, QString>>> CodesRegroupementCCAM(ContexteApplication& ctx, const QDate& date);

// The leading number of a value text (1250 of "1250 millièmes (125.0%)").
QString NombreEnTete(const QString& texte);

}  // namespace acts
}  // namespace velorand
