#pragma once
// The split of the sheet in entry into invoices: one FSE per coverage key
// (the line's ALD and situation codes, the act's care-pathway code), in the
// order the acts are met.

#include "caresheet/parcours_actes.h"
#include "sheet/etat_feuille.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace velorand {

class Dialogues;

namespace invoice {

struct ContexteConstructeurs;

// The most invoices one sheet may give.
constexpr int NombreFSEMaximum = 10;

// ExclusionParcours of the care-pathway rules, given a line's date.
using ExclusionParcoursFn = std::function<bool(const QString& date)>;

// `exclusion` asked once per date text within one walk of the acts (a count
// or a build): nothing a walk does changes what the pathway rules read (the
// sheet's dates and options, the cards, the exclusion rows), so a date met
// again gets the answer it had. Each walk makes its own.
class ExclusionParDate {
 public:
  // Room for a few dates made at once: a list grown one answer at a time
  // is made again at each new date.
  explicit ExclusionParDate(ExclusionParcoursFn exclusion) : exclusion_(std::move(exclusion)) { reponses_.reserve(8); }
  bool operator()(const QString& date);

 private:
  ExclusionParcoursFn exclusion_;
  QList<QPair<QString, bool>> reponses_;
};

// The care-pathway code of the act at (ligne, rang): the slot's codeT153 when
// the pathway exclusion holds at the line's date, else 0.
qint16 CodeT153ActeCourant(const sheet::EtatFeuille& feuille, int ligne, int rang,
                           const ExclusionParcoursFn& exclusion);

// The sheet's acts split into invoices, one per coverage key (the line's
// ALD and situation codes, the act's care-pathway code), the keys in the
// order the acts first meet them.
struct DecoupageFSE {
  QList<sheet::couverturefse> cles;      // the key of invoice i + 1 at i
  QList<caresheet::ActeParcouru> actes;  // every act, in entry order
  QList<int> fse;                        // the invoice (from 1) of each act
  // The acts of invoice `index` (from 1), in entry order.
  QList<caresheet::ActeParcouru> actesDeLaFSE(int index) const;
};

// The split, `exclusion` asked once per date; no bound on the keys. A
// position naming a slot outside the act slots raises Erreur.
DecoupageFSE DecouperFSE(const sheet::EtatFeuille& feuille, const ExclusionParcoursFn& exclusion);

// The acts whose key is `cle`, in entry order (the acts of the invoice that
// key was given).
QList<caresheet::ActeParcouru> ActesDeLaCle(const sheet::EtatFeuille& feuille, const sheet::couverturefse& cle,
                                            const ExclusionParcoursFn& exclusion);

// The split put on the sheet: facfse.couvfse 1 to nbfse and c.nbfse;
// c.indexfse is left on the last act's key, c.lignefse and c.rangprestfse on
// the last act. With two FSE or more, a prescription date that is not a date
// takes line 0's date, and with `afficher` the count is shown. Returns
// nbfse; -1 when the acts need more than NombreFSEMaximum invoices: a
// message gives the count, the list is left empty and nbfse is 0. decoupage
// (may be null) receives the split.
int CompterFSE(sheet::EtatFeuille& feuille, ContexteConstructeurs& c, const ExclusionParcoursFn& exclusion,
               Dialogues& dialogues, bool afficher, DecoupageFSE* decoupage = nullptr);

}  // namespace invoice
}  // namespace velorand
