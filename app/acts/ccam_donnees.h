#pragma once
// What the other CCAM data window asks of the SRT reference: the rows of its
// four tabs (general tables, one modifier, the regroupement codes, one
// unforeseen association), its two lists, and the change and cancellation
// of each changeable row.

#include "acts/ccam_detail.h"
#include "acts/ccam_saisie.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velorand {

struct ContexteApplication;

namespace acts {

struct ContexteDonneesCCAM {
  QDate date;
  QString reference;              // the reference date as typed (the holiday row's label)
  QString caisse;
  QString modificateur;           // the chosen modifier's code (tab 1)
  QStringList modificateurs;      // every modifier's code, in list order
  QString association;            // the chosen association's code (tab 3)
};

// The rows of tab 0 to 3; `ajouts`: tab 2 lists codes the user added.
QList<LigneDetailCCAM> LignesDonneesCCAM(ContexteApplication& ctx, int onglet, const ContexteDonneesCCAM& c,
                                         bool* ajouts = nullptr);

// A list of "code - label" entries of "TB11-3" or "TB02-2"; none when the question failed (shown).
std::optional<QStringList> ListeDonneesCCAM(ContexteApplication& ctx, const QString& table, const QDate& date);

// What the numeric dialog of a row gets: its label and value, and what the change sends.
struct SaisieDonneeCCAM {
  QString libelle;
  QString valeur;
  ModificationCCAM modification;
};
std::optional<SaisieDonneeCCAM> SaisieDonnee(const QString& table, const QString& valeur, const ContexteDonneesCCAM& c);

// The cancellation of a row's change ("TB11", "TB12" for both data); false
// for a table without cancellation or a failure (shown). Sets
// referentielCCAMmodifie on success. tousLesAjouts: every code added to "TB13-1".
bool AnnulerDonneeCCAM(ContexteApplication& ctx, const QString& table, const ContexteDonneesCCAM& c);

}  // namespace acts
}  // namespace velorand
