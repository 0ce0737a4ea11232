#include "invoice/groups/sources_entete.h"
#include "caresheet/regles_feuille.h"
#include "rules/parcours/exclusions.h"

#include "cards/rights/droits_complementaires.h"
#include "common/conversions.h"
#include "caresheet/formsoin/controles_formsoin.h"
#include "caresheet/formsoin/modele_formsoin.h"
#include "caresheet/regime_caisse_centre.h"
#include "common/contexte.h"
#include "common/gestion_erreur_sv.h"
#include "common/groupesv.h"
#include "common/profil.h"
#include "common/texte_ansi.h"

namespace velorand::invoice {
namespace {

int OptionChoisie(const ModeleFormsoin& m, const char* tableau, int dernier) {
  for (int i = 0; i <= dernier; ++i) {
    const QString nom = Indice(tableau, i);
    if (m.existe(nom) && m.c(nom).valeur != 0) return i;
  }
  return -1;
}

bool Coche(const ModeleFormsoin& m, const QString& nom) { return m.estCoche(nom); }
QString Texte(const ModeleFormsoin& m, const QString& nom) { return m.existe(nom) ? m.c(nom).texte : QString(); }

// Field `champ` of output group 0 of the last operation.
QString ChampSortie(BibliothequeSV& sv, int champ) {
  QByteArray tampon(tailles::Configuration, ' ');
  sv.ORVOSV_RecupStruct(0, tampon, tailles::Configuration);
  QByteArray texte = tampon.left(tampon.indexOf('\0') < 0 ? tampon.size() : tampon.indexOf('\0')).trimmed();
  GroupeSV g;
  g.Buffer(texte);
  return champ < g.NombreDeChamps() ? depuisAnsi(g.Champ(champ)) : QString();
}

}  // namespace

FormulaireFacture LireFormulaireFacture(const ModeleFormsoin& m) {
  FormulaireFacture f;
  f.mdfse = OptionChoisie(m, "mdfse", 5);
  f.signature140 = OptionChoisie(m, "signature140", 2);
  f.fsessvitale = Coche(m, QLatin1String(formsoin::kFseSansVitale));
  f.DRE = Coche(m, QLatin1String(formsoin::kDRE));
  f.dressfse = Coche(m, QLatin1String(formsoin::kDRESansFSE));
  f.tpcomp = Coche(m, QLatin1String(formsoin::kTiersPayantAMC));
  f.TopM = Coche(m, QLatin1String(formsoin::kTopMutualiste));
  if (m.existe(QLatin1String(formsoin::kTopMutualiste))) {
    const EtatControle& c = m.c(QLatin1String(formsoin::kTopMutualiste));
    f.legendeTopM = c.legende.isEmpty() ? c.texte : c.legende;
  }
  f.CheckSMG = Coche(m, QLatin1String(formsoin::kSoinsMedicauxGratuits));
  f.accidenttravail = Coche(m, QLatin1String(formsoin::kAccidentTravail));
  f.Check3 = Coche(m, QLatin1String(formsoin::kCentPourCentMedecinSNCF));
  f.CASAME = Coche(m, QLatin1String(formsoin::kAideMedicaleEtat));
  f.decavf = Coche(m, QLatin1String(formsoin::kAvanceFrais));
  f.actserie = Coche(m, QLatin1String(formsoin::kActesEnSerie));
  f.conventionreferentnew = Coche(m, QLatin1String(formsoin::kConventionReferent));
  f.regacc = Texte(m, QLatin1String(formsoin::kRegimeAccident));
  f.caisseacc = Texte(m, QLatin1String(formsoin::kCaisseAccident));
  f.centacc = Texte(m, QLatin1String(formsoin::kCentreAccident));
  if (m.existe(QLatin1String(formsoin::kNaturePiece))) {
    const EtatControle& c = m.c(QLatin1String(formsoin::kNaturePiece));
    f.indexCombonpj = c.index;
    if (c.index >= 0 && c.index < c.donnees.size()) f.donneeCombonpj = c.donnees[c.index].toInt();
  }
  f.datepj = Texte(m, QLatin1String(formsoin::kDatePiece));
  f.origpj = Texte(m, QLatin1String(formsoin::kOriginePiece));
  f.SMGMT = Texte(m, QLatin1String(formsoin::kMontantPriseEnChargeSMG));
  f.noadh = Texte(m, QLatin1String(formsoin::kNumeroAdherent));
  f.nomoriente = Texte(m, QLatin1String(formsoin::kNomOriente));
  f.prenomoriente = Texte(m, QLatin1String(formsoin::kPrenomOriente));
  f.listmt = Texte(m, QLatin1String(formsoin::kSituationParcours));
  return f;
}

ReglagesFacture LireReglagesFacture(const ContexteApplication& ctx) {
  ReglagesFacture r;
  r.transfertversoct = static_cast<int>(LireEntier(ctx.fichierinilocal, "options", "transfertversoct", 0));
  r.messagetp = static_cast<int>(LireEntier(ctx.fichierinilocal, "general", "messagetp", 1));
  r.encoursagrement = ctx.parametres.agrementencours;
  r.contratAME = ctx.complementaires.numcontratame;
  return r;
}

int ServicesEnteteContexte::LireVersionSRT(QString& version) {
  const int code = ctx_.orvosv32.ORVOSV_SRT_LireVersion();
  if (code == 0) version = ChampSortie(ctx_.orvosv32, 0);
  return code;
}

int ServicesEnteteContexte::LireVersionSTS(QString& identifiant, QString& version) {
  const int code = GestionErreurSV(ctx_, ctx_.orvosv32.ORVOSV_STS_LireVersion(), true);
  if (code == 0) {
    identifiant = ChampSortie(ctx_.orvosv32, 0);
    version = ChampSortie(ctx_.orvosv32, 1);
  }
  return code;
}

void ServicesEnteteContexte::ControlerRegimeCaisseCentre() { velorand::ControlerRegimeCaisseCentre(ctx_); }

QString ServicesEnteteContexte::NumeroComplementaireBenef() {
  if (ctx_.cartes.benec < 1) return {};
  rights::SourceDroits s{ctx_, formulaire_};
  const BeneficiaireVitale& b = ctx_.cartes.vitale.beneficiaire(ctx_.cartes.benec);
  return rights::NumeroComplementaireBenef(s, ctx_.cartes.benec, b.mutuelle, formulaire_.dateDernierActe());
}

bool ServicesEnteteContexte::ExclusionParcours(const QString& date) {
  QString d1 = date, d2 = date;
  return parcours::ExclusionParcours(ctx_, FeuilleEnSaisie(ctx_), d1, d2, formulaire_.ame());
}

}  // namespace velorand::invoice
