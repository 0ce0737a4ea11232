#include "pricing/remboursements_feuille.h"

#include "cards/rights/droits_amo.h"
#include "caresheet/conversions.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/erreur.h"
#include "common/profil.h"
#include "pricing/taux_acte.h"

namespace velorand::pricing {

namespace {

QString Champ(const DonneesCPS& cps, int i) {
  if (cps.situec < 1 || cps.situec >= cps.situcps.size()) return {};
  const SSVbloc& s = cps.situcps[cps.situec];
  if (i < 0 || i >= s.champ.size()) return {};
  return DonneesCPS::champ(s, i).trimmed();
}

}  // namespace

ParametresRemboursement ParametresDepuisContexte(const ContexteApplication& ctx, const CasesFormulaire& cases) {
  ParametresRemboursement p;
  const EtatCartes& cartes = ctx.cartes;
  const EtatFeuille& feuille = ctx.feuille;
  p.situec = cartes.cps.situec;
  p.convention = Champ(cartes.cps, 12);
  p.specialite = Champ(cartes.cps, 13);
  p.zone = Champ(cartes.cps, 14);
  p.categorie = cartes.praticien.categoriepraticien;
  p.benec = cartes.benec;
  p.regime = cartes.vitale.assure.regime.trimmed().toInt();
  p.dispositionvitale = cartes.vitale.disposition;
  p.codegestion = cartes.vitale.assure.codegestion;
  if (cartes.benec >= 1 && cartes.benec <= cartes.vitale.benef.size()) {
    const BeneficiaireVitale& b = cartes.vitale.benef[cartes.benec - 1];
    // The rights the reading left at the sheet's latest act date.
    p.couverture = CouvertureCarte{b.codeALD.left(1), b.codeSituation.rightJustified(4, QLatin1Char('0')).right(4)};
    const QString n = b.naissance;
    if (n.size() >= 8) p.dateNaissance = n.mid(6, 2) + QLatin1Char('/') + n.mid(4, 2) + QLatin1Char('/') + n.left(4);
  }
  p.degrade = (cases.degradee && !cartes.vitalelue) || feuille.facfse.fsesansvitale;
  p.couverturesaisie = cartes.codecouverturesaisi;
  p.nouveauNe = cases.nouveauNe;
  p.prevention = cases.prevention;
  p.actserie = cases.actserie;
  p.caseAME = cases.caseAME;
  p.situation = SituationDepuisFeuille(feuille.facfse);
  p.situation.modedegrade = cases.degradee;
  p.situation.alsacemoselle = cases.alsacemoselle;
  p.situation.medecinsncf100 = cases.medecinsncf100;
  p.situation.prescriptionsncf = cases.prescriptionsncf;
  p.situation.actserie = cases.actserie;
  p.situation.feuilledentaire = feuille.presenceactedentaire;
  p.situation.vitalelue = cartes.vitalelue;
  // The latest act date of the sheet.
  for (int l = 0; l < NombreLignesUtilisees(feuille.saisiefse); ++l) {
    const QDate d = LireDateSaisie(feuille.saisiefse[static_cast<std::size_t>(l)].datesaisie);
    if (d.isValid() && (!p.dateDernierActe.isValid() || d > p.dateDernierActe)) p.dateDernierActe = d;
  }
  if (!p.dateDernierActe.isValid()) p.dateDernierActe = feuille.facfse.datfse;
  p.fichierinilocal = ctx.fichierinilocal;
  p.suffixeeuro = ctx.parametres.suffixeeuro;
  p.pav.niveauPAV = static_cast<int>(LireEntier(ctx.fichierinilocal, "options", "niveauPAV", 1));
  p.pav.montantPAV = MontantPAV(LireTexte(ctx.fichierinilocal, "options", "montantPAV", QStringLiteral("18,00")));
  p.pav.situation = p.couverture.situation;
  p.utilisationSTS = cartes.praticien.utilisationSTS;
  p.numcontratcomplementaire = cartes.numerocomplementaire;
  p.numcontratAME = LireTexte(ctx.fichierinilocal, "general", "contratAME", QStringLiteral("75500017"));
  return p;
}

void CouvertureDepuisDroits(ParametresRemboursement& p, ContexteApplication& ctx, droits::SourceDroits& source,
                            QString& erreur) {
  const int b = ctx.cartes.benec;
  if (b < 1 || b > ctx.cartes.vitale.benef.size()) return;
  const CouvertureCarte repli = p.couverture;
  p.couvertureDatee = [&ctx, &source, &erreur, b, repli](const QDate& reference, const QDate& date, bool serie) {
    try {
      // Copies of the card fields: a layout-0 re-read replaces the card data
      // and hands the refreshed field back through them.
      QString champSituation = ctx.cartes.vitale.beneficiaire(b).codeSituation;
      QDate ref = reference;
      const QString situation =
          serie ? droits::CodeSituationBenefSerie(source, b, champSituation, ref, date)
                : droits::CodeSituationBenef(source, b, champSituation, ref, date);
      QString champALD = ctx.cartes.vitale.beneficiaire(b).codeALD;
      ref = reference;
      const QString ald = serie ? droits::CodeALDBenefSerie(source, b, champALD, ref, date)
                                : droits::CodeALDBenef(source, b, champALD, ref, date);
      return CouvertureCarte{ald.left(1), situation.rightJustified(4, QLatin1Char('0')).right(4)};
    } catch (const Erreur& e) {
      if (erreur.isEmpty()) erreur = e.description();
      return repli;
    }
  };
}

namespace {

// The dated coverage of a run, and the fault of a card whose rights could
// not be read, told once the run has ended.
class CouvertureRun {
 public:
  CouvertureRun(ParametresRemboursement& p, ContexteApplication& ctx, droits::SourceDroits* source) : ctx_(ctx) {
    if (source) CouvertureDepuisDroits(p, ctx, *source, erreur_);
  }
  ~CouvertureRun() {
    if (!erreur_.isEmpty())
      ctx_.dialogues.message(QStringLiteral("Velorand"),
                             QStringLiteral("Les droits de la carte Vitale n'ont pas pu être lus à la date des "
                                            "actes ; la couverture lue sur la carte est appliquée.") +
                                 QStringLiteral("\r\n") + erreur_,
                             Dialogues::Icone::Exclamation);
  }

 private:
  ContexteApplication& ctx_;
  QString erreur_;
};

// What a run changed outside the sheet: the typed coverage of the degraded
// dialogs, and the card's fields the test input boxes replaced.
void RendreAuContexte(ContexteApplication& ctx, const ParametresRemboursement& p) {
  if (p.degrade) ctx.cartes.codecouverturesaisi = p.couverturesaisie;
  if (p.saisiesTest) {
    CarteVitale& v = ctx.cartes.vitale;
    v.assure.regime = QStringLiteral("%1").arg(p.regime, 2, 10, QLatin1Char('0'));
    if (ctx.cartes.benec >= 1 && ctx.cartes.benec <= v.benef.size()) {
      v.benef[ctx.cartes.benec - 1].codeALD = p.couverture.ald;
      v.benef[ctx.cartes.benec - 1].codeSituation = p.couverture.situation;
    }
  }
}

}  // namespace

ResultatRemboursements CalculerRemboursementsFeuille(ContexteApplication& ctx, const CasesFormulaire& cases,
                                                     std::array<bool, DernierEmplacement + 1>& marquesPAV,
                                                     droits::SourceDroits* source) {
  if (!ctx.bases) return {};
  ParametresRemboursement p = ParametresDepuisContexte(ctx, cases);
  const CouvertureRun couverture(p, ctx, source);
  ServicesRemboursementFeuille services(ctx.dialogues);
  const ResultatRemboursements r = CalculerRemboursements(ctx.feuille, *ctx.bases, p, services, marquesPAV, ctx.dialogues);
  RendreAuContexte(ctx, p);
  return r;
}

std::optional<int> CalculerRemboursementActeFeuille(ContexteApplication& ctx, const CasesFormulaire& cases,
                                                    SaisieDetaillee& detail, int numact, int ligne, int position,
                                                    droits::SourceDroits* source) {
  if (!ctx.bases) return std::nullopt;
  ParametresRemboursement p = ParametresDepuisContexte(ctx, cases);
  const CouvertureRun couverture(p, ctx, source);
  ServicesRemboursementFeuille services(ctx.dialogues);
  const std::optional<int> r =
      CalculerRemboursementActe(ctx.feuille, *ctx.bases, p, services, detail, numact, ligne, position);
  RendreAuContexte(ctx, p);
  return r;
}

void CalculerTauxLigneCCAMFeuille(ContexteApplication& ctx, const CasesFormulaire& cases,
                                  ServicesDetailCCAM& reference, SaisieDetaillee& detail, int w,
                                  droits::SourceDroits* source) {
  if (!ctx.bases) return;
  ParametresRemboursement p = ParametresDepuisContexte(ctx, cases);
  const CouvertureRun couverture(p, ctx, source);
  ServicesRemboursementFeuille services(ctx.dialogues);
  CalculerTauxLigneCCAM(ctx.feuille, *ctx.bases, p, services, reference, detail, w);
}

}  // namespace velorand::pricing
