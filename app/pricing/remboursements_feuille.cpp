/*
 * Gathers the inputs of the reimbursement computation from the application context and runs it for
 * the whole sheet, for one NGAP act or for one CCAM work line. The three entry points at the end
 * share one path: stop without a database, build the parameters, attach the dated coverage, build
 * the services, then compute on ctx.feuille. The whole-sheet and single-act runs finish by copying
 * back to the context what the run changed in the parameters. Parameters and services live for one
 * call, and the services keep the address of the context.
 */
#include "pricing/remboursements_feuille.h"

#include "rules/complementaires/contrats.h"

#include "caresheet/appel_sts.h"
#include "rules/date_dernier_acte.h"
#include "common/conversions.h"
#include "common/contexte.h"
#include "common/journal.h"
#include "common/profil.h"
#include "pricing/taux_acte.h"

#include <algorithm>

namespace velorand::pricing {

namespace {

// Out-of-range indexes give an empty text. Situations count from 1 and entry 0 stands for none:
// with a situcps of size 3, situec 1 and 2 are read, while 0 and 3 give nothing. Fields count from
// 0.
QString Champ(const DonneesCPS& cps, int i) {
  if (cps.situec < 1 || cps.situec >= cps.situcps.size()) return {};
  const SSVbloc& s = cps.situcps[cps.situec];
  if (i < 0 || i >= s.champ.size()) return {};
  return DonneesCPS::champ(s, i).trimmed();
}

}  // namespace

ParametresRemboursement ParametresDepuisContexte(const ContexteApplication& ctx,
                                                 const caresheet::CasesFormulaire& cases) {
  ParametresRemboursement p;
  const cards::EtatCartes& cartes = ctx.cartes;
  const sheet::EtatFeuille& feuille = ctx.feuille;
  p.situec = cartes.cps.situec;
  p.convention = Champ(cartes.cps, 12);
  p.specialite = Champ(cartes.cps, 13);
  p.zone = Champ(cartes.cps, 14);
  p.categorie = cartes.praticien.categoriepraticien;
  p.benec = cartes.benec;
  // toInt gives 0 for an empty or non-numeric regime, so 0 also means unknown here.
  p.regime = cartes.vitale.assure.regime.trimmed().toInt();
  p.dispositionvitale = cartes.positions.dispositionvitale;
  p.codegestion = cartes.vitale.assure.codegestion;
  // benec counts from 1 but benef from 0. With no valid beneficiary the coverage and birth date
  // keep their defaults. The situation code is brought to exactly four characters: "100" becomes
  // "0100", and a longer code keeps its last four.
  if (cartes.benec >= 1 && cartes.benec <= cartes.vitale.benef.size()) {
    const BeneficiaireVitale& b = cartes.vitale.benef[cartes.benec - 1];
    // The rights the reading left at the sheet's latest act date.
    p.couverture = CouvertureCarte{b.codeALD.left(1), b.codeSituation.rightJustified(4, QLatin1Char('0')).right(4)};
    // yyyyMMdd as dd/MM/yyyy, written in place (two pricings a save).
    const QString& n = b.naissance;
    // A shorter text leaves the birth date unset; characters after the eighth are ignored.
    // "19800215" gives "15/02/1980". The string starts uninitialised, so all ten characters must
    // be written.
    if (n.size() >= 8) {
      const QChar* a = n.constData();
      p.dateNaissance = QString(10, Qt::Uninitialized);
      QChar* d = p.dateNaissance.data();
      const QChar texte[10] = {a[6], a[7], u'/', a[4], a[5], u'/', a[0], a[1], a[2], a[3]};
      std::copy(texte, texte + 10, d);
    }
  }
  // A card that was read cancels the degraded box, but not fsesansvitale. RendreAuContexte relies
  // on this flag to decide whether the typed coverage goes back.
  p.degrade = (cases.degradee && !cartes.vitalelue) || feuille.facfse.fsesansvitale;
  p.couverturesaisie = cartes.codecouverturesaisi;
  p.nouveauNe = cases.nouveauNe;
  p.prevention = cases.prevention;
  p.actserie = cases.actserie;
  p.caseAME = cases.caseAME;
  // Replaces the whole situation, so it must come before the single fields set below, which would
  // otherwise be lost. modedegrade there is the box alone, unlike p.degrade.
  p.situation = SituationDepuisFeuille(feuille.facfse);
  p.situation.modedegrade = cases.degradee;
  p.situation.modetla = cases.tla;
  p.situation.indexspeciaprescrip = cases.indexspeciaprescrip;
  p.situation.speciaprescrip = cases.speciaprescrip;
  p.situation.prescripteurspecialiste = feuille.formsoin.specialiteprescripteurliste;
  p.situation.prescripteurouvreratp = feuille.formsoin.specialiteprescripteurouvratp;
  p.situation.dateAlignementAMPI = ctx.parametres.datealignementAMPI;
  p.situation.alsacemoselle = cases.alsacemoselle;
  p.situation.medecinsncf100 = cases.medecinsncf100;
  p.situation.prescriptionsncf = cases.prescriptionsncf;
  p.situation.actserie = cases.actserie;
  p.situation.feuilledentaire = feuille.presenceactedentaire;
  p.situation.vitalelue = cartes.vitalelue;
  p.dateDernierActe = rules::DateDernierActe(feuille);
  p.fichierinilocal = ctx.fichierinilocal;
  p.suffixeeuro = ctx.parametres.suffixeeuro;
  p.pav.niveauPAV = static_cast<int>(LireEntier(ctx.fichierinilocal, "options", "niveauPAV", 1));
  p.pav.montantPAV =
      caresheet::MontantPAV(LireTexte(ctx.fichierinilocal, "options", "montantPAV", QStringLiteral("18,00")));
  // Needs p.couverture, so it stays after the beneficiary block.
  p.pav.situation = p.couverture.situation;
  p.utilisationSTS = cartes.praticien.utilisationSTS;
  // The contract applied to the sheet: the card's, the CMU forced or the AME
  // accepted on the form, as the rights display and the boxes leave it.
  p.numcontratcomplementaire = ctx.complementaires.contratcourant.numero;
  p.numcontratAME = LireTexte(ctx.fichierinilocal, "general", "contratAME", QStringLiteral("75500017"));
  return p;
}

namespace {

// Each act's coverage read at its dates. Once the test input boxes replaced
// the card's codes (a card of the oldest layout, whose codes are its fields)
// their answers stand; a card that cannot answer keeps the reading's codes.
void Dater(ParametresRemboursement& p, const CouvertureDatee& couverture) {
  if (!couverture) return;
  // The function keeps references to p and couverture: both must outlive the computation, and a
  // copy of p would still consult the first one.
  p.couvertureDatee = [&couverture, &p](const QDate& reference, const QDate& date, bool serie, CodesCouverture quoi) {
    // Tested at each call, not when the function is attached, so answers typed during a run apply
    // to the acts rated after them.
    if (p.saisiesTest) return p.couverture;
    return couverture(reference, date, serie, quoi).value_or(p.couverture);
  };
}

// What a run changed outside the sheet: the typed coverage of the degraded
// dialogs, and the card's fields the test input boxes replaced.
void RendreAuContexte(ContexteApplication& ctx, const ParametresRemboursement& p) {
  if (p.degrade) ctx.cartes.codecouverturesaisi = p.couverturesaisie;
  if (p.saisiesTest) {
    CarteVitale& v = ctx.cartes.vitale;
    // Padded to two digits: 1 is written back as "01", which ParametresDepuisContexte reads as 1
    // again.
    v.assure.regime = QStringLiteral("%1").arg(p.regime, 2, 10, QLatin1Char('0'));
    if (ctx.cartes.benec >= 1 && ctx.cartes.benec <= v.benef.size()) {
      v.benef[ctx.cartes.benec - 1].codeALD = p.couverture.ald;
      v.benef[ctx.cartes.benec - 1].codeSituation = p.couverture.situation;
    }
  }
}

}  // namespace

ServicesRemboursementFeuille::ServicesRemboursementFeuille(ContexteApplication& ctx,
                                                           const caresheet::CasesFormulaire& cases)
    : ServicesRemboursementFeuille(ctx, cases, caresheet::ReferentielCCAMDuProgramme(ctx)) {}

// Members are initialised in the order the class declares them, and ccam_ comes last because it is
// built from the reference and the rules. Both referentiel and ctx.bases must be non-null, as they
// are dereferenced here; the entry points below test ctx.bases first.
ServicesRemboursementFeuille::ServicesRemboursementFeuille(ContexteApplication& ctx,
                                                           const caresheet::CasesFormulaire& cases,
                                                           std::unique_ptr<caresheet::ReferentielCCAM> referentiel)
    : ctx_(&ctx),
      referentiel_(std::move(referentiel)),
      regles_(ctx.services.tarification.reglesCCAM ? ctx.services.tarification.reglesCCAM(ctx) : nullptr),
      ccam_{*referentiel_, regles_ ? static_cast<ReglesExonerationCCAM&>(*regles_) : sansRegles_, ctx.dialogues} {
  parcours_.situation = cases.situationparcours.isEmpty() ? QStringLiteral("NON DETERMINE") : cases.situationparcours;
  parcours_.regime = ctx.cartes.vitale.assure.regime.trimmed().toInt();
  parcours_.caisse = ctx.cartes.vitale.assure.caisse.trimmed().toInt();
  // ChargerT14 receives parcours_, so the situation, regime and caisse are filled before it. The
  // ceiling is assigned afterwards, so the context's value stands.
  t14_ = rules::parcours::ChargerT14(*ctx.bases, &parcours_);
  // Worked out once when the practitioner's options are loaded.
  parcours_.plafondmtm = ctx.parcours.plafondmtm;
  // The lambda refers to the database object itself, which must therefore outlive these services.
  data::BasesDonnees& bases = *ctx.bases;
  parcours_.acteSoumisMTM = [&bases](const QString& code) { return rules::parcours::ActeSoumisMTM(bases, code); };
}

// Uses the amount paid, base and rate the act holds at the time of the call, so they must be
// settled first. Services built without a context give a default Montant.
Montant ServicesRemboursementFeuille::PartComplementaire(const sheet::prestation_facturee& acte) {
  if (!ctx_) return {};
  return rules::complementaires::CalculPartComplementaire(*ctx_, ctx_->cartes.cps, acte.montantpaye, acte.baseremb,
                                                          acte.tauxremb, acte.presta);
}

// Without rules the sheet is left as it stands; BaseFacture and ExoFacture behave alike.
void ServicesRemboursementFeuille::PrixUnitaireFacture(sheet::EtatFeuille& etat) {
  if (regles_) regles_->PrixUnitaireFacture(etat);
}

void ServicesRemboursementFeuille::BaseFacture(sheet::EtatFeuille& etat) {
  if (regles_) regles_->BaseFacture(etat);
}

// Tarification, act 0, no window: the results go to the sheet at once.
void ServicesRemboursementFeuille::AppelerSTS(sheet::EtatFeuille&) {
  // The sheet argument is ignored: the call works from ctx_, whose feuille is the sheet the entry
  // points compute.
  if (!ctx_) return;
  qint32 acte = 0;
  caresheet::AppelerSTSFeuille(*ctx_, false, ctx_->complementaires.motifappelSTS, acte, false);
}

void ServicesRemboursementFeuille::ExoFacture(sheet::EtatFeuille& etat) {
  if (regles_) regles_->ExoFacture(etat);
}

// Both positions are indexes from 0. The inputs and T14 rows loaded by the constructor serve each
// act without another read.
void ServicesRemboursementFeuille::CalculerParcours(sheet::EtatFeuille& etat, const caresheet::ActeParcouru& pos) {
  if (!ctx_) return;
  rules::parcours::CalculerParcours(etat.facfse, etat.saisiefse.at(static_cast<std::size_t>(pos.ligne)),
                             etat.facfse.prest.at(static_cast<std::size_t>(pos.emplacement)), parcours_, t14_);
}

ResultatRemboursements CalculerRemboursementsFeuille(ContexteApplication& ctx, const caresheet::CasesFormulaire& cases,
                                                     const CouvertureDatee& couverture) {
  if (!ctx.bases) return {};
  ParametresRemboursement p = ParametresDepuisContexte(ctx, cases);
  Dater(p, couverture);
  ServicesRemboursementFeuille services(ctx, cases);
  const ResultatRemboursements r = CalculerRemboursements(ctx.feuille, *ctx.bases, p, services, ctx.dialogues);
  // Must follow the computation, since p receives the typed coverage and replaced card fields
  // while it runs.
  RendreAuContexte(ctx, p);
  return r;
}

std::optional<int> CalculerRemboursementActeFeuille(ContexteApplication& ctx, const caresheet::CasesFormulaire& cases,
                                                    SaisieDetaillee& detail, int numact, int ligne, int position,
                                                    const CouvertureDatee& couverture) {
  // nullopt therefore means either no database or an act where nothing was rated.
  if (!ctx.bases) return std::nullopt;
  ParametresRemboursement p = ParametresDepuisContexte(ctx, cases);
  Dater(p, couverture);
  ServicesRemboursementFeuille services(ctx, cases);
  const std::optional<int> r =
      CalculerRemboursementActe(ctx.feuille, *ctx.bases, p, services, detail, numact, ligne, position);
  RendreAuContexte(ctx, p);
  return r;
}

void CalculerTauxLigneCCAMFeuille(ContexteApplication& ctx, const caresheet::CasesFormulaire& cases,
                                  ServicesDetailCCAM& reference, SaisieDetaillee& detail, int w,
                                  const CouvertureDatee& couverture) {
  // Without a database the work lines stay untouched; results otherwise reach the caller through
  // detail.
  if (!ctx.bases) return;
  ParametresRemboursement p = ParametresDepuisContexte(ctx, cases);
  Dater(p, couverture);
  ServicesRemboursementFeuille services(ctx, cases);
  CalculerTauxLigneCCAM(ctx.feuille, *ctx.bases, p, services, reference, detail, w);
}

}  // namespace velorand::pricing
