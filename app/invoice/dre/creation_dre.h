#pragma once
// CreerDRERectificationAnnulation: a transmitted DRE corrected or withdrawn
// by a new DRE. The DRE asked for is checked (stored, a DRE, transmitted, the
// PS-AMC convention of its complementary body allowing the operation), its
// unsigned groups are copied into memory, corrected in the rectification
// window (R), marked; on the final Yes the copy is written in one unit of
// work (header with its transmission state reset, the groups) and then
// signed. Stopping anywhere before that Yes, or a failure of the unit,
// leaves the bases as they were.

#include "invoice/dre/rectification_dre.h"

#include <QString>

#include <functional>
#include <optional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::invoice::dre {

struct ServicesDRE {
  // InitialiserFeuilleSoins: the care sheet in progress emptied.
  std::function<void()> initialiserFeuille;
  // An input box titled "Velorand" with an empty default; nullopt when cancelled.
  std::function<std::optional<QString>(const QString& invite)> saisie;
  // The rectification window, shown modally until the controller ends.
  std::function<void(ControleurDRErectification&)> fenetre;
  // The busy pointer on (true) and off around the signing.
  std::function<void(bool)> sablier;
};

// The DRE number read from the start of an answer ("12abc" gives 12, " 0123"
// gives 123); 0 when there is none or it is out of the invoice numbers' range.
qint32 NumeroDRESaisi(const QString& reponse);

// Reads the unsigned groups of stored invoice `numero` in storage order.
// False when a row cannot be split into a group.
bool LireGroupesNonSignes(ContexteApplication& ctx, qint32 numero, std::vector<SSVbloc>& groupes);

// The marks of the copy numbered `nouveau`: group 1321 fields 4 and 5 (A:
// 16 blanks and "2"; R: the reference on nine digits and 7 blanks, and
// "A"), and for R group 1110 field 1 renumbered.
void MarquerCopie(std::vector<SSVbloc>& groupes, bool rectification, qint32 reference, qint32 nouveau);

void CreerDRERectificationAnnulation(ContexteApplication& ctx, const ServicesDRE& services);

}  // namespace velorand::invoice::dre
