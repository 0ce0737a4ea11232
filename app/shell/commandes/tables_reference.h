#pragma once
// The reference-table commands of the "Paramètres" menu: each entry opens the
// table editor or the reference update on one table, or a rule window,
// after the double warning where the table says so. The mode travels as an
// argument of its opener: each window keeps its own.

#include "common/contexte.h"

#include <QList>
#include <QString>

namespace velorand::shell::commandes {

enum class Avertissement { Aucun, Double, DoubleAvecPoints };
enum class Ouverture { Editeur, MiseAJour, MiseAJourPossedee, Conventions, SpecialitesExclues, SituationsExclues };

struct CommandeTable {
  const char* entree;
  Avertissement avertissement;
  Ouverture ouverture;
  int mode;  // editor or update mode; -1 for the rule windows
};

// Every entry that this table drives, in menu order.
const QList<CommandeTable>& CommandesTables();

// The windows these commands open, answered by their areas (the table editor
// frmpartab and the reference update majref of the settings, the rule windows
// fmajcomp, frmparspecia, frmparexclusitu of the care-pathway and
// complementary rules).
class FenetresTables {
 public:
  virtual ~FenetresTables() = default;
  virtual void frmpartab(int mode) = 0;
  // specialite: the current situation's speciality for update mode 17, else 0.
  virtual void majref(int mode, int specialite, bool possedee) = 0;
  virtual void fmajcomp() = 0;
  virtual void frmparspecia() = 0;
  virtual void frmparexclusitu() = 0;
  // The GIE import form of the complementary tables: mode 1 conventions, 2 AMC regroupements.
  virtual void frmimptab(int mode) = 0;
};

// The two warning boxes; true when both were answered Yes.
bool DoubleAvertissement(Dialogues& dialogues, bool avecPoints);

// Runs the command of that entry; false when the entry is not one of the table.
bool ExecuterCommandeTable(ContexteApplication& ctx, FenetresTables& fenetres, const QString& entree);

}  // namespace velorand::shell::commandes
