#pragma once
// The complementary tarification service (STS): the call that sends each
// invoice of the care sheet as one input zone and reads the answer
// (AppelerSTS), the application of the answer to the card data and the sheet
// (AppliquerSortiesSTS), and the small routines over the group lists that the
// assistance window shares. The state is ctx.feuille.sts; group fields are numbered
// from 1 here (field n is champ[n - 1]).

#include "invoice/services_facturation.h"
#include "common/interface_ssv.h"
#include "invoice/groups/sources_entete.h"
#include "sheet/etat_feuille.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velorand {

struct ContexteApplication;

namespace invoice {

// Field n (from 1) of a group as text; empty past its fields.
QString ChampSTS(const SSVbloc& g, int n);
// Writes field n (from 1), growing the group with empty fields.
void EcrireChampSTS(SSVbloc& g, int n, const QString& valeur);
// A group of that number and fields.
SSVbloc GroupeSTS(int numero, const QStringList& champs);
// Val() of a field: the leading integer, 0 when there is none.
qint64 ValeurSTS(const QString& texte);
// The text is a whole number (blanks around allowed).
bool EstNombreSTS(const QString& texte);

// What the call reads besides the context.
struct ServicesAppelSTS {
  // The care-sheet form's controls as they stand at the call.
  std::function<FormulaireFacture()> formulaire;
  ServicesEntete* entete = nullptr;
  // The support prompts of [FORCAGE_DEBUG] (title "Velorand"): the answer,
  // nullopt when cancelled. None: the program's (ctx.services.facturation.saisieSTS), else the
  // value stays.
  std::function<std::optional<QString>(const QString& invite, const QString& valeur)> saisie;
  // The sheet's recomputation and totals, which the assistance window runs
  // when it closes by its button. None: not run.
  std::function<void()> calculerRemboursements;
  std::function<void()> calculerTotauxFeuille;
};

// 1 when the calls were made (whatever the service answered) or the sheet has
// no act; 0 without a beneficiary; -1 after " Trop de données dans la FSE";
// a group builder's negative code.
int AppelerSTS(ContexteApplication& ctx, ServicesAppelSTS& services, bool assistance, QString& motif,
               qint32& noprestation, bool afficher);

void AjouterEntreeSTS(ContexteApplication& ctx, const SSVbloc& groupe);
// A message group 3750 of the module's own and its error line.
void AjouterErreurSTS(ContexteApplication& ctx, const QString& code, const QString& libelle, const QString& complement);

// The assistance window over the call's services (its buttons call again),
// ctx.services.facturation.fenetreSTS. Without it the results are left as the
// call read them.
void AfficherFenetreSTS(ContexteApplication& ctx, ServicesAppelSTS& services);

// Gives the sheet's AppelerSTSFeuille this call over `services`
// (ctx.services.feuille.appelSTS; the services must outlive it or be replaced first).
void BrancherAppelSTS(ContexteApplication& ctx, ServicesAppelSTS services);

// The act slot (1 to 201) of act number n of the invoice last built, through
// corr_prest; 0 when n names no slot.
int EmplacementActeSTS(const ContexteApplication& ctx, qint64 n);

// Applies the output of the last call (three passes).
void AppliquerSortiesSTS(ContexteApplication& ctx);
void RangerChoixFormuleSTS(ContexteApplication& ctx, const SSVbloc& groupe);
bool ChoixFormuleSTSExiste(const ContexteApplication& ctx, qint64 noacte, const QString& code);
// The last output 3760 of that code and act (0: also an empty field 1); a
// group of number 0 when none.
SSVbloc RechercherFormuleSTS(const ContexteApplication& ctx, qint64 noacte, const QString& code);
// Position (from 1) of the first group of that number among positions 1 to
// nombre whose field indexchamp + 1 has the value `valeur` (any when 0); 0: none.
int RechercherGroupeSTS(const QList<SSVbloc>& liste, int nombre, int typegroupe, qint64 valeur, int indexchamp);
// Position of the first 3760 whose field indexcode + 1 is `code` and, unless
// valeur is 0, whose field indexvaleur + 1 has that value; 0: none.
int RechercherChoixSTS(const QList<SSVbloc>& liste, int nombre, qint64 valeur, int indexvaleur, const QString& code,
                       int indexcode);
// A 3790 describing `groupe`: its field count, then "ON" for each field.
SSVbloc CreerGroupe3790(const SSVbloc& groupe);
// Empties the AMC forcing lists of the acts whose amount is not forced,
// unless the user changed amounts in the window.
void ViderForcagesAMCSTS(ContexteApplication& ctx);

}  // namespace invoice
}  // namespace velorand
