#pragma once
// The one builder of an invoice's whole group series: the header set, then
// the acts the split gave that invoice, in entry order (act and travel sets,
// per-line state cleared at each line), the free-care supplements and the
// totals group 1910, with the size counters cleared first. The SRT full
// control, the formatting of the save and the complementary tarification
// input all build through it.

#include "caresheet/parcours_actes.h"
#include "common/montant.h"
#include "invoice/groups/feuille_a_facturer.h"
#include "invoice/groups/sources_entete.h"

#include <QList>
#include <QtGlobal>

#include <map>

namespace velorand {

class Dialogues;
class Erreur;

namespace invoice {

struct OptionsSerie {
  bool pourSTS = false;      // the complementary tarification input
  bool controleSRT = false;  // the SRT full control's variant of the CCAM set
  // Out, when given: the unit price each act's group 1610 carries, by slot.
  std::map<int, Decimal>* prixunitaires = nullptr;
};

// The size limits: the control refuses a series counting more than 499
// groups, the formatting one counting more than 500.
constexpr int LimiteGroupesControle = 499;
constexpr int LimiteGroupesFormatage = 500;

// Builds invoice `indexfse` of the split already made (its acts `actes`, in
// entry order) into chantier.fsessv, the free-care lines taken from
// feuille.parcours, what it marks of the sheet on chantier.marques: 1, or
// the first negative builder result. A value that
// cannot be formatted shows a message naming the act and gives -1.
qint16 ConstruireSerieFSE(const FeuilleAFacturer& feuille, ChantierFSE& chantier, ServicesEntete& services,
                          int indexfse, const QList<caresheet::ActeParcouru>& actes, const OptionsSerie& options);

// The box of a failure of the build (a value that cannot be formatted, a
// table that cannot be read); -1.
qint16 RefuserMiseEnForme(Dialogues& dialogues, const Erreur& e);

}  // namespace invoice
}  // namespace velorand
