#pragma once
// What the care sheet asks of the areas above it. The program builds them
// once (shell/programme) and checks that none is missing; a test sets on its
// own context those it needs.

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace velorand {
struct ContexteApplication;
namespace cards::rights {
struct SourceDroits;
}
}  // namespace velorand

namespace velorand::caresheet {

struct CasesFormulaire;
class ControleurMtCompManuel;
class ReferentielCCAM;


// With the accounting link ([general] lienlb2035 = 1) the banks are the
// accounting program's: its label shown, its code kept as the item's data.
struct BanqueLb2035 {
  QString libelle, code;
};
using LectureBanquesLb2035 = std::function<QList<BanqueLb2035>(ContexteApplication& ctx)>;

// The computation of every act of the sheet in entry (ctx.feuille) with the
// form's boxes, each act on the coverage `source` reads at its own dates
// (unset: the codes the card reading left, one coverage for the whole
// sheet). True when an AMO amount was found forced.
using TarificationFeuille = std::function<bool(ContexteApplication& ctx, const CasesFormulaire& cases,
                                               const std::function<cards::rights::SourceDroits()>& source)>;

// The CCAM reference for a context.
using FabriqueReferentielCCAM = std::function<std::unique_ptr<ReferentielCCAM>(ContexteApplication&)>;

// The complementary tarification call (AppelerSTS). assistance: the
// assistance mode, else the tarification; motif and noprestation in and out;
// afficher: the assistance window after each invoice's call instead of
// applying the results. AppelerSTS's result.
using AppelSTS = std::function<int(bool assistance, QString& motif, qint32& noprestation, bool afficher)>;

// The window MtCompManuel over its controller, modal.
using FenetreMtCompManuel = std::function<void(ControleurMtCompManuel&)>;

struct ServicesFeuille {
  // The accounting link's banks (payments). Unset: the program's own table.
  LectureBanquesLb2035 banquesLb2035;
  // The sheet's computation (pricing). Unset: the form computes nothing.
  TarificationFeuille tarification;
  // The CCAM reference of the acts area, asked by the sheet and the pricing.
  // Unset: a reference that knows no CCAM act and the local holidays.
  FabriqueReferentielCCAM referentielCCAM;
  // The complementary tarification over the form's group series (invoice),
  // given with the form's save. Unset: no call is made (0).
  AppelSTS appelSTS;
  // "Part complémentaire" without the tarification service opens
  // MtCompManuel (the program's windows). Unset: nothing shown or written.
  FenetreMtCompManuel fenetreMtCompManuel;
  // The invoice's group series emptied when the form loads (invoice), so that
  // nothing the check reads is left from another sheet. Unset: none to empty.
  std::function<void(ContexteApplication&)> viderGroupesFSE;
};

}  // namespace velorand::caresheet
