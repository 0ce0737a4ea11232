#pragma once
// The reimbursement computation of the detailed act entry, act by act: one
// NGAP act of the opened line from its detail line (CalculerRemboursementActe),
// one CCAM work line (CalculerTauxLigneCCAM). The detailed entry owns the
// working data below; nothing reaches the act slots' entry values until it
// stores its lines, and the care sheet is then computed again as a whole.

#include "pricing/calcul_remboursements.h"

#include <QList>

namespace velorand::pricing {

// One NGAP act of the opened line (lignesDetail(n): the act at position
// n - 1 of the line's prestfac). Its working values replace the slot's while
// the detailed entry is open.
struct LigneDetail {
  int numprest = 0;  // the act slot
  QString complementp;
  QString qualifdep;
  Montant montantpaye;
  qint16 codjustif = 0;
  qint16 denombrement = 0;
};

// One CCAM work line (lignesCCAM(w)).
struct LigneCCAMDetail {
  QString presta;
  QString codjustifCCAM = QStringLiteral(" ");
  QString remboursementexceptionnelCCAM = QStringLiteral(" ");
  QString regroupementCCAM = QStringLiteral("    ");
  // (0) exoneration forced, (2) base forced, (3) unit price forced, (4) AMO amount forced.
  std::array<bool, 6> donneeforcee{};
  Montant baseremb, baserembthAMO, baserembhorsforfait;
  int tauxremb = 0;
};

// The detailed entry's working data.
struct SaisieDetaillee {
  int lignesaisiedetail = 0;          // the entry line opened
  QList<LigneDetail> lignesDetail;    // detail line n at index n - 1
  QList<LigneCCAMDetail> lignesCCAM;  // work line w at index w - 1
  QString datprest;                   // the care date typed in the detailed entry (dd/mm/yyyy)
  Decimal majorationdetail;           // the majoration of the act priced last
};

// The CCAM reference rules over the work lines; the least behaviour (this
// class) stands until the CCAM rules land: no rule runs (false), every line
// keeps its bases, rate and codes.
class ServicesDetailCCAM {
 public:
  virtual ~ServicesDetailCCAM() = default;
  // CTRLCCAM_BaseLigne, rule C-Base: baseremb, baserembthAMO and
  // baserembhorsforfait of every work line (a forced base stays).
  virtual bool BaseLigne(SaisieDetaillee&, const QString& /*convention*/, const QDate&) { return false; }
  // CTRLCCAM_ExoFactureParametres, rule C-exofacture: the justification, rate
  // and regroupement code of every line whose exoneration is not forced.
  virtual bool ExoFactureParametres(SaisieDetaillee&, const QDate&, const QString& /*texte*/,
                                    const QString& /*convention*/) {
    return false;
  }
};

// Recomputes the NGAP act of detail line numact (from 1) at `position` of
// entry line `ligne`: price or travel base, rate and line coverage, the
// care-pathway deduction, AMO amount and complementary amount. Its status:
// the last rate status of the act, nullopt when nothing was rated.
std::optional<int> CalculerRemboursementActe(EtatFeuille& etat, data::BasesDonnees& bases,
                                             ParametresRemboursement& parametres, ServicesRemboursement& services,
                                             SaisieDetaillee& detail, int numact, int ligne, int position);

// Recomputes the bases of the CCAM work lines, then the AMO rate,
// justification and regroupement code of work line w (from 1).
void CalculerTauxLigneCCAM(EtatFeuille& etat, data::BasesDonnees& bases, ParametresRemboursement& parametres,
                           ServicesRemboursement& services, ServicesDetailCCAM& reference, SaisieDetaillee& detail,
                           int w);

}  // namespace velorand::pricing
