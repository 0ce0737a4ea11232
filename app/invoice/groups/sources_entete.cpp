/*
 * Collects what the header groups need from outside the sheet. The form reading is copied into a
 * FormulaireFacture and the settings files are read once into a ReglagesFacture, two plain values
 * that later steps use without going back to the form or the files. ServicesEnteteContexte answers
 * the remaining questions on demand, through the service library, the card data and the care-sheet
 * rules reached from the application context.
 */
#include "invoice/groups/sources_entete.h"
#include "caresheet/regles_feuille.h"
#include "rules/parcours/exclusions.h"

#include "cards/rights/droits_complementaires.h"
#include "common/conversions.h"
#include "caresheet/lecture_formsoin.h"
#include "caresheet/regime_caisse_centre.h"
#include "caresheet/utilitaires_feuille.h"
#include "common/contexte.h"
#include "common/gestion_erreur_sv.h"
#include "common/groupesv.h"
#include "common/profil.h"
#include "common/texte_ansi.h"

namespace velorand::invoice {
namespace {

// The first option of an array selected, -1 when none.
template <std::size_t N>
int OptionChoisie(const std::array<bool, N>& options) {
  // The lowest selected index wins if several options are set: {false, true, true} gives 1.
  for (std::size_t i = 0; i < N; ++i)
    if (options[i]) return static_cast<int>(i);
  return -1;
}

// Field `champ` of output group 0 of the last operation.
QString ChampSortie(BibliothequeSV& sv, int champ) {
  // Must follow the operation it reads directly, since the library hands out only its latest
  // output. The answer lands in a blank-filled buffer, so the text is cut at the first NUL, or
  // taken whole when there is none, then trimmed before being split into fields.
  QByteArray tampon(tailles::Configuration, ' ');
  sv.ORVOSV_RecupStruct(0, tampon, tailles::Configuration);
  QByteArray texte = tampon.left(tampon.indexOf('\0') < 0 ? tampon.size() : tampon.indexOf('\0')).trimmed();
  GroupeSV g;
  g.Buffer(texte);
  // A field the answer does not have gives an empty text instead of an access past the end.
  return champ < g.NombreDeChamps() ? depuisAnsi(g.Champ(champ)) : QString();
}

}  // namespace

// Takes a snapshot: a control changed after the reading does not show in the result. The two
// option arrays are reduced to the index of the selected option, the rest is copied as it stands.
FormulaireFacture LireFormulaireFacture(const caresheet::LectureFormsoin& l) {
  FormulaireFacture f;
  f.mdfse = OptionChoisie(l.modesFacturation);
  f.signature140 = OptionChoisie(l.modesSignature);
  f.fsessvitale = l.fseSansVitale;
  f.DRE = l.dre;
  f.dressfse = l.dreSansFSE;
  f.tpcomp = l.tiersPayantAMC;
  f.TopM = l.topMutualiste;
  f.legendeTopM = l.legendeTopMutualiste;
  f.CheckSMG = l.soinsMedicauxGratuits;
  f.accidenttravail = l.accidentTravail;
  f.Check3 = l.centPourCentMedecinSNCF;
  f.CASAME = l.aideMedicaleEtat;
  f.decavf = l.avanceFrais;
  f.actserie = l.actesEnSerie;
  f.conventionreferentnew = l.conventionReferent;
  f.regacc = l.regimeAccident;
  f.caisseacc = l.caisseAccident;
  f.centacc = l.centreAccident;
  f.indexCombonpj = l.indexNaturePiece;
  f.donneeCombonpj = l.donneeNaturePiece;
  f.datepj = l.datePiece;
  f.origpj = l.originePiece;
  f.SMGMT = l.montantPriseEnChargeSMG;
  f.noadh = l.numeroAdherent;
  f.nomoriente = l.nomOriente;
  f.prenomoriente = l.prenomOriente;
  f.listmt = l.situationParcours;
  return f;
}

ReglagesFacture LireReglagesFacture(const ContexteApplication& ctx) {
  const QString& ini = ctx.fichierinilocal;
  // Gives the integer of a key in the local INI, or the default passed when the key is missing;
  // defaults here must agree with the initial values of ReglagesFacture.
  const auto entier = [&ini](const char* section, const char* cle, long defaut) {
    return static_cast<int>(LireEntier(ini, section, cle, defaut));
  };
  ReglagesFacture r;
  r.transfertversoct = entier("options", "transfertversoct", 0);
  r.messagetp = entier("general", "messagetp", 1);
  // This value and contratAME come from the context, not from a file read here, so an INI edited
  // while the program runs does not change them.
  r.encoursagrement = ctx.parametres.agrementencours;
  r.contratAME = ctx.complementaires.numcontratame;
  r.devisetrans = entier("options", "devisetrans", 2);
  r.cartevirtuelle = entier("options", "cartevirtuelle", 0);
  r.niveauPAV = entier("options", "niveauPAV", 1);
  r.lbactsaisie = entier("options", "lbactsaisie", 0);
  r.ignoreactesparcours = entier("general", "ignoreactesparcours", 0);
  r.dateFeuilleLibre = caresheet::DateFeuilleLibre(ctx);
  r.opctou = entier("options", "opctou", 0);
  r.opcmd = entier("options", "opcmd", 0);
  r.montantenfranc = entier("options", "montantenfranc", 0);
  r.lienlb2035 = entier("general", "lienlb2035", 0);
  r.reglementapresvitale = entier("options", "reglementapresvitale", 0);
  r.stockergroupes = entier("STS", "stockergroupes", 1);
  r.opapfse = entier("options", "opapfse", 0);
  // A missing key leaves the optional without a value, which callers can tell apart from a message
  // present but empty.
  if (const auto fin = LireTexteSiPresent(ini, "general", "messagefin")) r.messagefin = fin->left(250);
  r.oprecu = entier("options", "oprecu", 2);
  r.sauvegarderecu = entier("options", "sauvegarderecu", 0);
  r.cheminsauvegarderecu = LireTexte(ini, "options", "cheminsauvegarderecu", QStringLiteral("factures")).left(250);
  r.noupatient = entier("options", "noupatient", 0);
  r.avecdre = entier("options", "avecdre", 0);
  r.tpmut = entier("options", "tpmut", 0);
  // The dump settings are in the service library's own INI file, located through the workspace,
  // not in the local INI used above.
  const QString orvosv = ctx.espace.profil(QStringLiteral("orvosv32.ini"));
  r.dumpAll = static_cast<int>(LireEntier(orvosv, "Options", "DumpAll", 0));
  r.dumpLast = static_cast<int>(LireEntier(orvosv, "Options", "DumpLast", 0));
  return r;
}

// The library's code is returned as it is, with no error display, unlike LireVersionSTS; version
// keeps its previous content unless the code is 0.
int ServicesEnteteContexte::LireVersionSRT(QString& version) {
  const int code = ctx_.orvosv32.ORVOSV_SRT_LireVersion();
  if (code == 0) version = ChampSortie(ctx_.orvosv32, 0);
  return code;
}

int ServicesEnteteContexte::LireVersionSTS(QString& identifiant, QString& version) {
  // The code tested and returned is the one that comes out of GestionErreurSV, so the caller has
  // no error left to show. Both texts stay untouched unless it is 0.
  const int code = GestionErreurSV(ctx_, ctx_.orvosv32.ORVOSV_STS_LireVersion(), true);
  if (code == 0) {
    identifiant = ChampSortie(ctx_.orvosv32, 0);
    version = ChampSortie(ctx_.orvosv32, 1);
  }
  return code;
}

void ServicesEnteteContexte::ControlerRegimeCaisseCentre(const QString& regime, const QString& caisse,
                                                        const QString& centre) {
  // The qualified name is needed: inside the class the bare name finds this method, which hides
  // the free function.
  velorand::caresheet::ControlerRegimeCaisseCentre(ctx_, regime, caisse, centre);
}

QString ServicesEnteteContexte::NumeroComplementaireBenef() {
  // Beneficiaries are numbered from 1; below that none is chosen, and the answer is empty without
  // touching the card data.
  if (ctx_.cartes.benec < 1) return {};
  cards::rights::SourceDroits s{ctx_, ctx_.feuille, formulaire_};
  const BeneficiaireVitale& b = ctx_.cartes.vitale.beneficiaire(ctx_.cartes.benec);
  return cards::rights::NumeroComplementaireBenef(s, ctx_.cartes.benec, b.mutuelle, formulaire_.dateDernierActe());
}

bool ServicesEnteteContexte::ExclusionParcours(const QString& date) {
  // The same date serves as both date arguments; separate copies keep the caller's text out of
  // reach of the call.
  QString d1 = date, d2 = date;
  return rules::parcours::ExclusionParcours(ctx_, caresheet::FeuilleEnSaisie(ctx_), d1, d2, formulaire_.ame());
}

}  // namespace velorand::invoice
