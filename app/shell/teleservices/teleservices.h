#pragma once
// The insurer's teleservice requests of the "Gestion" menu: the attending-doctor
// declaration and the reimbursement history hand the beneficiary chosen from
// the Vitale card read last, and the practitioner of the CPS, to an outside
// client of the program folder (OrvoDMT, OrvoHR) through an XML request file
// whose path is the client's only argument.

#include "common/contexte.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace velorand::shell::teleservices {

enum class Teleservice { DeclarationMedecinTraitant, HistoriqueRemboursements };

// The day 16 calendar years before `jour` (29 February gives 28 February in a
// year without it), as "yyyymmdd0000".
QString DateSeizeAns(const QDate& jour);

// Whether beneficiary b (1-based) whose birth field is `naissance` may use the
// teleservice on `jour`: number 1 always; the others by their age (16 and over
// for the declaration, 16 and under for the history), compared as texts.
bool BeneficiaireAdmis(Teleservice t, int b, const QString& naissance, const QDate& jour);

// The lines of the request for the chosen beneficiary, without their ends:
// 39 for the declaration, 37 for the history. Values are XML-escaped.
QStringList LignesRequete(const ContexteApplication& ctx, Teleservice t);

// Writes the request in UTF-8 with CR LF line ends, readable by its owner
// only, replacing any earlier file in one step. False with the reason.
bool EcrireRequete(const QString& chemin, const QStringList& lignes, QString* erreur);

// The request file and the client of a teleservice in the program folder.
QString FichierRequete(const ContexteApplication& ctx, Teleservice t);
QString ClientTeleservice(const ContexteApplication& ctx, Teleservice t);

// The menu commands: the checks, the request, the client started without
// waiting. Every refusal and failure is told in a box.
void DemanderTeleservice(ContexteApplication& ctx, Teleservice t);
inline void DeclarationMedecinTraitant(ContexteApplication& ctx) {
  DemanderTeleservice(ctx, Teleservice::DeclarationMedecinTraitant);
}
inline void HistoriqueRemboursements(ContexteApplication& ctx) {
  DemanderTeleservice(ctx, Teleservice::HistoriqueRemboursements);
}

}  // namespace velorand::shell::teleservices
