/*
 * Runs a menu entry by looking its name up in one static list and opening the window that the row
 * describes. ExecuterCommandeTable finds the row, asks the warnings if the row wants them, then
 * calls the matching FenetresTables method, passing the mode where that method takes one. Its
 * result says whether the entry belongs to the list, not whether a window was opened.
 */
#include "shell/commandes/tables_reference.h"

#include "settings/commandes_tarifs.h"

namespace velorand::shell::commandes {

namespace {
using A = Avertissement;
using O = Ouverture;
}  // namespace

// The list is built at the first call and lives until the program ends, so the reference may be
// kept. A mode has a meaning only together with its Ouverture: 13 is an editor mode for "majtypd"
// and an update mode for "imptarperso".
const QList<CommandeTable>& CommandesTables() {
  // The update entries of the AMC regroupements, of the correspondence table
  // and of the associated acts update their own tables (modes 21, 20, 16):
  // wired to modes 20, 19 and the acts editor they would load one reference
  // table's update into another table.
  static const QList<CommandeTable> table{
      {"partabspe", A::Double, O::Editeur, 0},
      {"organis", A::Double, O::Editeur, 1},
      {"organisf", A::Aucun, O::MiseAJour, 0},
      {"majtypd", A::Double, O::Editeur, 13},
      {"importtypd", A::Aucun, O::MiseAJourPossedee, 15},
      {"modregl", A::Aucun, O::Editeur, 2},
      {"banqmed", A::Aucun, O::Editeur, 3},
      {"majbp", A::Aucun, O::Editeur, 5},
      {"correspLbc", A::Aucun, O::Editeur, 19},
      {"majconv", A::Double, O::Conventions, -1},
      {"majmut", A::Double, O::Editeur, 4},
      {"impmut", A::Aucun, O::MiseAJour, 17},
      {"majtrmutM", A::Double, O::Editeur, 14},
      {"majtrmuti", A::Aucun, O::MiseAJour, 21},
      {"majtcmutM", A::Double, O::Editeur, 15},
      {"majtcmuti", A::Aucun, O::MiseAJour, 20},
      {"majtcsm", A::Double, O::Editeur, 16},
      {"parcoudimtau", A::Double, O::Editeur, 28},
      {"parcprestaexcl", A::Double, O::Editeur, 24},
      {"parcspeexcl", A::Double, O::SpecialitesExclues, -1},
      {"parcsituexcl", A::Double, O::SituationsExclues, -1},
      {"parcnatsoinexcl", A::Double, O::Editeur, 22},
      {"parcouads", A::Double, O::Editeur, 21},
      {"parcouurg", A::Double, O::Editeur, 27},
      {"mnucompmajocoor", A::Double, O::Editeur, 20},
      {"majcp", A::Aucun, O::Editeur, 6},
      {"majrefcp", A::Aucun, O::MiseAJour, 1},
      {"majcomp", A::Aucun, O::Editeur, 7},
      {"impcompcp", A::Aucun, O::MiseAJour, 2},
      {"aspom", A::Aucun, O::Editeur, 17},
      {"aspoi", A::Aucun, O::MiseAJour, 16},
      {"majepp", A::Double, O::Editeur, 9},
      {"majeppi", A::Aucun, O::MiseAJour, 4},
      {"majcompben", A::Double, O::Editeur, 10},
      {"impcoben", A::Aucun, O::MiseAJour, 3},
      {"mnu_numlot", A::DoubleAvecPoints, O::Editeur, 8},
      {"tbdivmt", A::DoubleAvecPoints, O::Editeur, 29},
      {"rcouvATM", A::Double, O::Editeur, 18},
      {"rcouvATI", A::Aucun, O::MiseAJour, 18},
      {"imptarss", A::Aucun, O::MiseAJour, 12},
      {"majtaur", A::Double, O::Editeur, 11},
      {"importbref", A::Aucun, O::MiseAJour, 5},
      {"mnuspecncf", A::Double, O::Editeur, 25},
      {"mnuprestasncf", A::Double, O::Editeur, 26},
      {"imptarperso", A::Aucun, O::MiseAJourPossedee, 13},
      {"majtnb", A::Double, O::Editeur, 12},
  };
  return table;
}

bool DoubleAvertissement(Dialogues& dialogues, bool avecPoints) {
  return settings::DoubleAvertissementTables(dialogues, avecPoints);
}

bool ExecuterCommandeTable(ContexteApplication& ctx, FenetresTables& fenetres, const QString& entree) {
  for (const CommandeTable& c : CommandesTables()) {
    if (entree != QLatin1String(c.entree)) continue;
    // Rows marked Aucun show no box. A refused warning still returns true: the entry was
    // recognised, and the caller must not take it for an unknown one.
    if (c.avertissement != A::Aucun && !DoubleAvertissement(ctx.dialogues, c.avertissement == A::DoubleAvecPoints))
      return true;
    switch (c.ouverture) {
      case O::Editeur:
        fenetres.frmpartab(c.mode);
        break;
      case O::MiseAJour:
      // Both kinds of update go through the same opener and differ by its last argument alone.
      case O::MiseAJourPossedee: {
        int specialite = 0;
        // Among the update rows, "impmut" is the one with mode 17. The situation index must be
        // above 0 and inside the list before it is used; otherwise, or when the field is not a
        // number, the speciality stays 0.
        if (c.mode == 17) {
          const int s = ctx.cartes.cps.situec;
          if (s > 0 && s < ctx.cartes.cps.situcps.size()) specialite = ctx.cartes.cps.situcps[s].champ.value(13).trimmed().toInt();
        }
        fenetres.majref(c.mode, specialite, c.ouverture == O::MiseAJourPossedee);
        break;
      }
      case O::Conventions:
        fenetres.fmajcomp();
        break;
      case O::SpecialitesExclues:
        fenetres.frmparspecia();
        break;
      case O::SituationsExclues:
        fenetres.frmparexclusitu();
        break;
    }
    return true;
  }
  // An entry that matches no row has asked no question and opened no window, so the caller can try
  // it elsewhere.
  return false;
}

}  // namespace velorand::shell::commandes
