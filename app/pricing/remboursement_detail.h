#pragma once
// The reimbursement computation of the detailed act entry, act by act: one
// NGAP act of the opened line from its detail line (CalculerRemboursementActe),
// one CCAM work line (CalculerTauxLigneCCAM). The detailed entry owns the
// working data below; nothing reaches the act slots' entry values until it
// stores its lines, and the care sheet is then computed again as a whole.

#include "pricing/calcul_remboursements.h"

#include <QList>

namespace velorand {
struct SaisieDetaillee;
}

namespace velorand::pricing {

// The detailed entry's working data (SaisieDetaillee, its NGAP detail lines
// and CCAM work lines) is the acts area's, read here through the context.
// Detail line n is the act at position n - 1 of the opened line's prestfac;
// its working values replace the slot's while the detailed entry is open.

// The CCAM reference rules over the work lines, answered by the acts area.
class ServicesDetailCCAM {
 public:
  virtual ~ServicesDetailCCAM() = default;
  // CTRLCCAM_BaseLigne, rule C-Base: baseremb, baserembthAMO and
  // baserembhorsforfait of every work line (a forced base stays).
  virtual bool BaseLigne(SaisieDetaillee& detail, const QString& convention, const QDate& date) = 0;
  // CTRLCCAM_ExoFactureParametres, rule C-exofacture: the justification and
  // rate of every line whose exoneration is not forced.
  virtual bool ExoFactureParametres(SaisieDetaillee& detail, const QDate& date, const QString& indicateur,
                                    const QString& convention) = 0;
};

// Recomputes the NGAP act of detail line numact (from 1) at `position` of
// entry line `ligne`: price or travel base, rate and line coverage, the
// care-pathway deduction, AMO amount and complementary amount. Its status:
// the last rate status of the act, nullopt when nothing was rated.
std::optional<int> CalculerRemboursementActe(sheet::EtatFeuille& etat, data::BasesDonnees& bases,
                                             ParametresRemboursement& parametres, ServicesRemboursement& services,
                                             SaisieDetaillee& detail, int numact, int ligne, int position);

// Recomputes the bases of the CCAM work lines, then the AMO rate,
// justification and regroupement code of work line w (from 1).
void CalculerTauxLigneCCAM(sheet::EtatFeuille& etat, data::BasesDonnees& bases, ParametresRemboursement& parametres,
                           ServicesRemboursement& services, ServicesDetailCCAM& reference, SaisieDetaillee& detail,
                           int w);

}  // namespace velorand::pricing
