#pragma once
// The return of visit from the portable terminal: the beneficiaries it read
// unloaded into the patient base, the workstation invoices it secured (PdT)
// brought back, the invoices it made itself translated and stored. Each
// unload ends by erasing what it brought back from the terminal, and only
// after what it brought back is committed: a stop at any instant leaves
// every invoice stored or still on the terminal.

#include <QString>
#include <QtGlobal>

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::tla {

// What the last return of visit (or beneficiary unload) brought back.
struct CompteursRetourVisite {
  qint32 nbFsePdtSignees = 0, nbDrePdtSignees = 0;
  qint32 nbFsePdtPreSignees = 0, nbDrePdtPreSignees = 0;
  qint32 nbFseTlaSignees = 0;
  qint32 nbFsePdtARecharger = 0, nbDrePdtARecharger = 0;
  qint32 nbDonneesBeneficiaires = 0;
};
// The counters of the run, kept by the terminal area until the next return of visit.
CompteursRetourVisite& Compteurs();

// The summary box's text; `pdt1` and `pdt2`: the practitioner may use the
// PdT invoices (asked before the secured lines and before the lines to load again).
QString TexteResumeRetourVisite(const CompteursRetourVisite& c, bool pdt1, bool pdt2);

// The two commands of the preparation window's TLA tab. `identification`:
// the practitioner's invoicing number and key; `serie`: the connected
// terminal's serial number.
void TLA_RetourVisite(ContexteApplication& ctx, qint32 idps, const QString& identification, const QString& serie);
void TLA_DechargerBeneficiairesSeuls(ContexteApplication& ctx, qint32 idps, const QString& identification,
                                     const QString& serie);

// The three unloads, each with its erase of the terminal.
void TLA_DechargerDonneesBeneficiaires(ContexteApplication& ctx, const QString& identification);
void TLA_DechargerFacturesPdT(ContexteApplication& ctx, qint32 idps, const QString& identification,
                              const QString& serie);
void TLA_DechargerFacturesTLA(ContexteApplication& ctx, qint32 idps, const QString& identification,
                              const QString& serie);

// The recipient body and computer centre of a regime, fund and centre
// (empty both when refused, after the refusal's box).
void TLA_OrganismeDestinataire(ContexteApplication& ctx, qint32 regime, const QString& caisse, const QString& centre,
                               QString& destination, QString& centreinfo);

}  // namespace velorand::tla
