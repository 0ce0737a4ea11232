#pragma once
// Saved entries (CCAM_Saisie, CCAM_SaisieLigne of the CCAM base): the acts of
// one entry line of the care sheet kept under a description per practitioner,
// recorded from the line's act slots and replayed into another line. Every
// write is one unit of work; every value is bound.

#include "common/montant.h"
#include "sheet/etat_feuille.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace velorand {

struct ContexteApplication;
namespace data {
class BasesDonnees;
}

namespace acts {

// The parts of an act text a saved entry can hold: the line lists 202 slots.
constexpr int MaxPartiesSaisie = 202;

// The columns of CCAM_SaisieLigne a saved line carries (all but id and idsaisie).
const QStringList& ColonnesLigneSaisie();
// One saved line, by those column names.
using LigneSaisie = QHash<QString, QVariant>;

struct SaisieEnregistree {
  qint64 id = 0;
  QString libelle;
};

// The practitioner's saved entries, in libelle order.
QList<SaisieEnregistree> SaisiesPraticien(data::BasesDonnees& b, qint32 idps);
// The lines of an entry in idligne order.
QList<LigneSaisie> LignesSaisie(data::BasesDonnees& b, qint64 idsaisie);
// The libelle of the entry; none when there is no such entry.
std::optional<QString> LibelleSaisie(data::BasesDonnees& b, qint64 idsaisie);

// The text of a saved line: the code alone for a CCAM line (regroupement not
// blank); else quantity above 1, code, coefficient ("." decimal) when above 0
// and not 1, "/" divisor when not 1: "2AMI1.5/2".
QString TexteLigneSaisie(const LigneSaisie& ligne);

// The date the line's reference lookups use: its own date, else the sheet's
// date, else today.
QDate DateLigneSaisie(ContexteApplication& ctx, int ligne);
// The sum of the amounts paid of the line's act slots (0 for an empty text).
Montant TotalLigne(ContexteApplication& ctx, int ligne);
// The description proposed for a recording: the text, and " (total)" when
// the total is not 0, without decimals only where they read ".00".
QString DescriptionProposee(const QString& texte, Montant total, QChar separateur = QLatin1Char(','));
// donneeforcee of a slot: "3" for justification 3, else the justification
// (or "N" when not forced) and five "O"/"N" flags.
QString CoderDonneeForcee(const sheet::prestation_facturee& p);

// Records `texte` (the line's text as the list window shows it) of entry line
// `ligne` for practitioner idps under `description`: part i of the text at
// its "+" signs goes with the line's slot i (typed text when none). The new
// entry's id; 0 when the text has more than MaxPartiesSaisie parts (said to
// the user) or is empty.
qint64 EnregistrerSaisie(ContexteApplication& ctx, qint32 idps, int ligne, const QString& texte,
                         const QString& description);

// Replays entry idsaisie onto entry line `ligne`: its acts replace the
// line's, in the lowest free slots, in idligne order; the line's text is
// rebuilt and the parser's picked prices emptied. ame: the AME box of the
// care-sheet form is ticked. With too few free slots for the entry (the
// line's own counted), says so and leaves the line as it was: false.
bool AppliquerSaisie(ContexteApplication& ctx, int ligne, qint64 idsaisie, bool ame);

// The entry and its lines, in one unit of work.
void SupprimerSaisie(data::BasesDonnees& b, qint64 idsaisie);

}  // namespace acts
}  // namespace velorand
