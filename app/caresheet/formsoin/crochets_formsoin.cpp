/*
 * Carries out the work behind the care-sheet form: act entry, pricing, totals, care pathway and
 * complementary mode. A base class does it without an act parser, and a derived class adds the
 * parser and the CCAM reference. A line's text in saisiefse is parsed into actesanalyses_, then
 * bound to the sheet by AffecterLignePrestations. Pricing comes before totals, and totals before
 * the display of the amounts, as each reads what the previous one left. The last pricing can be
 * kept with its inputs, so that a save does not price an unchanged sheet again.
 */
#include "caresheet/formsoin/crochets_formsoin.h"
#include "caresheet/regles_feuille.h"
#include "caresheet/formsoin/forme_parcours.h"

#include "caresheet/referentiel_ccam.h"
#include "cards/rights/droits_amo.h"
#include "rules/complementaires/contrats.h"
#include "rules/complementaires/mode_complementaire.h"
#include "caresheet/affectation.h"
#include "caresheet/appel_sts.h"
#include "caresheet/donnees_feuille.h"
#include "caresheet/edition_saisie.h"
#include "caresheet/etat_reglement.h"
#include "caresheet/formsoin/controles_formsoin.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/montant_local.h"
#include "data/codes_praticien.h"
#include "caresheet/formsoin/modele_formsoin.h"
#include "caresheet/tarification_feuille.h"
#include "common/contexte.h"
#include "data/bases.h"
#include "rules/parcours/smg.h"

#include <QSqlQuery>

#include <array>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

namespace velorand::caresheet {

void CrochetsFormsoinSansAnalyseur::ViderGroupesFSE() {
  if (ctx_.services.feuille.viderGroupesFSE) ctx_.services.feuille.viderGroupesFSE(ctx_);
}

// Computes the totals into the sheet without showing them; the derived class also fills the boxes.
void CrochetsFormsoinSansAnalyseur::CalculerTotauxFeuille() {
  EntreesTotaux e;
  e.tpamo = modele_.c(N(formsoin::kTiersPayantAMO)).valeur == 1;
  e.tpcomp = modele_.c(N(formsoin::kTiersPayantAMC)).valeur == 1;
  // The qualified name is needed: inside the class, the plain one would find this method and hide
  // the free function.
  velorand::caresheet::CalculerTotauxFeuille(ctx_, e);
}

// Without a parser no error can be found, so the answer is false. What remains is the background
// colour, which is left alone while the binding is suspended.
bool CrochetsFormsoinSansAnalyseur::AnalyserSaisiePresta(int rangee, int) {
  const EtatFormsoin& e = ctx_.feuille.formsoin;
  const QString nom = Indice(formsoin::kCodesActes, rangee);
  if (!e.affectationsuspendue && modele_.existe(nom)) modele_.definirFond(nom, e.param.couleurpp);
  return false;
}

void CrochetsFormsoinSansAnalyseur::AfficherSaisiePresta(int rangee, int ligne, bool garderFond) {
  const QString nom = Indice(formsoin::kCodesActes, rangee);
  if (!garderFond) modele_.definirFond(nom, ctx_.feuille.formsoin.param.couleurzs);
  modele_.definirTexte(nom, ctx_.feuille.saisiefse.at(ligne).prestasaisie);
}

void CrochetsFormsoinSansAnalyseur::SaisiePrestaTouche(int rangee, int ligne, QChar touche) {
  QString& texte = ctx_.feuille.saisiefse.at(ligne).prestasaisie;
  // Backspace on an empty text does nothing. Spaces, control characters and the apostrophe are
  // dropped and letters go to upper case: typing c, an apostrophe, then 2 gives "C2".
  if (touche == u'\b') texte.chop(1);
  else if (touche.unicode() > 32 && touche != u'\'') texte += touche.toUpper();
  AfficherSaisiePresta(rangee, ligne, true);
}

namespace {

// The care sheet as the complementary-mode choice sees it.
class FeuilleModeFormsoin : public rules::complementaires::FeuilleModeComplementaire {
 public:
  FeuilleModeFormsoin(ContexteApplication& ctx, ModeleFormsoin& modele, CrochetsFormsoinSansAnalyseur& crochets)
      : ctx_(ctx), modele_(modele), crochets_(crochets) {}
  int valeur(const char* nom) override {
    const QString n = QString::fromLatin1(nom);
    // A control the form does not have reads as 0, the same as an unticked box.
    return modele_.existe(n) ? modele_.c(n).valeur : 0;
  }
  void decocherTpcomp() override {
    if (modele_.existe(N(formsoin::kTiersPayantAMC))) modele_.definirValeur(N(formsoin::kTiersPayantAMC), 0);
  }
  QString droitsComplementairesOuverts() override {
    // With no callback set, the rights are reported as "N".
    return crochets_.droitsComplementairesOuverts ? crochets_.droitsComplementairesOuverts() : QStringLiteral("N");
  }
  QString nom() override { return beneficiaire() ? beneficiaire()->nomusuel.trimmed() : QString(); }
  QString prenom() override { return beneficiaire() ? beneficiaire()->prenom.trimmed() : QString(); }
  QString naissance() override { return beneficiaire() ? beneficiaire()->naissance : QString(); }
  void saisirContratManuel() override {
    if (crochets_.saisieContratManuel) crochets_.saisieContratManuel();
    else ctx_.complementaires.contratmanuel.clear();  // no window: as if cancelled
  }
  // The file's contract goes into the card data with the import's own filling
  // (ComplementaireCarteXML, with its periods), not here.
  void ecrireContratCarte(const QString&) override {}
  void RazDonneesFSE() override { cards::rights::RazDonneesFSE(ctx_, ctx_.feuille); }
  void CalculerRemboursements() override { crochets_.CalculerRemboursements(); }
  void CalculerTotauxFeuille() override { crochets_.CalculerTotauxFeuille(); }
  void AfficherMontantsRembourses() override { crochets_.AfficherMontantsRembourses(); }
  void AfficherDroitsPatient() override {
    if (crochets_.afficherDroitsPatient) crochets_.afficherDroitsPatient();
  }
  // Assistance on the last call's act, with the window.
  void AppelerSTS() override {
    qint32 acte = ctx_.feuille.sts.noprestationSTS;
    AppelerSTSFeuille(ctx_, true, ctx_.complementaires.motifappelSTS, acte, true);
  }
  bool alerteSTS() override { return ctx_.feuille.sts.erreursSTS; }

 private:
  const BeneficiaireVitale* beneficiaire() const {
    const cards::EtatCartes& c = ctx_.cartes;
    // The beneficiary's number starts at 1 and may be 0 or beyond the card's list. The null
    // pointer then makes the three identity readings above return empty texts.
    return c.benec >= 1 && c.benec <= c.vitale.benef.size() ? &c.vitale.beneficiaire(c.benec) : nullptr;
  }
  ContexteApplication& ctx_;
  ModeleFormsoin& modele_;
  CrochetsFormsoinSansAnalyseur& crochets_;
};

}  // namespace

// Runs the rules through an adapter that lets them read the form and start a pricing, then picks
// up their choice from ctx_.complementaires. Returns the convention number if there is one,
// otherwise the first line found for the current contract, and 0 without a beneficiary or a
// contract.
qint32 CrochetsFormsoinSansAnalyseur::ChoixModeComplementaire() {
  FeuilleModeFormsoin feuille(ctx_, modele_, *this);
  // An imported sheet gives its own contract and CMU attestation.
  rules::complementaires::ImportXmlComplementaire xml;
  xml.importxmlencours = ctx_.scrutation.importxmlencours;
  xml.contratcompxml = ctx_.feuille.xml.contratcompxml;
  xml.attcmuxml = ctx_.feuille.xml.attcmuxml;
  rules::complementaires::ChoixModeComplementaire(ctx_, FeuilleEnSaisie(ctx_), feuille, xml);
  if (ctx_.cartes.benec == 0) return 0;
  if (ctx_.complementaires.numeroconvention > 0) return ctx_.complementaires.numeroconvention;
  const QString contrat = ctx_.complementaires.contratcourant.numero.trimmed();
  return contrat.isEmpty() ? 0 : rules::complementaires::PremiereLigneContrat(ctx_, contrat);
}

void CrochetsFormsoinSansAnalyseur::RemplirListeParcours(bool) {
  FormeParcoursFormsoin forme(modele_);
  rules::parcours::RemplirListeParcours(ctx_, FeuilleEnSaisie(ctx_), forme, ctx_.parcours,
                                        0);  // the previous caption kept when still offered
}

void CrochetsFormsoinSansAnalyseur::ControlerParcours() {
  FormeParcoursFormsoin forme(modele_);
  rules::parcours::ControlerParcours(ctx_, FeuilleEnSaisie(ctx_), forme);
}

// While this is true, the Click handler of the situation box does nothing.
bool CrochetsFormsoinSansAnalyseur::selectionSituationEnCours() const { return ctx_.parcours.selectionsituation; }

void CrochetsFormsoinSansAnalyseur::RazParcoursFormsoin() { RazPanneauFormsoin(modele_); }

bool CrochetsFormsoinSansAnalyseur::AfficherMedecinTraitant() {
  return ctx_.bases && rules::parcours::AfficherMedecinTraitant(*ctx_.bases, ctx_.idpatientcourant, ctx_.cartes.cps);
}

// Without a database the answer is false and the two names are left as the caller passed them.
bool CrochetsFormsoinSansAnalyseur::ChargerMedecinTraitant(QString& nom, QString& prenom) {
  return ctx_.bases && rules::parcours::ChargerMedecinTraitant(*ctx_.bases, ctx_.idpatientcourant, nom, prenom);
}

void CrochetsFormsoinSansAnalyseur::ProposerMedecinTraitant() {
  rules::parcours::ProposerMedecinTraitant(ctx_, ctx_.cartes.cps);
}

void CrochetsFormsoinSansAnalyseur::MajMedecinTraitant() {
  const auto texte = [this](const char* nom) {
    return modele_.existe(QString::fromLatin1(nom)) ? modele_.c(QString::fromLatin1(nom)).texte : QString();
  };
  rules::parcours::MajMedecinTraitant(ctx_, texte(formsoin::kNomOriente), texte(formsoin::kPrenomOriente));
}

void CrochetsFormsoinSansAnalyseur::RazSMG() { rules::parcours::RazSMG(ctx_, ctx_.feuille); }

// ------------------------------------------------------------ wired hooks

CrochetsFormsoinFeuille::CrochetsFormsoinFeuille(ContexteApplication& ctx, ModeleFormsoin& modele,
                                                 std::unique_ptr<ReferentielCCAM> ccam)
    : CrochetsFormsoinSansAnalyseur(ctx, modele),
      ccam_(ccam ? std::move(ccam) : ReferentielCCAMDuProgramme(ctx)) {}

// Defined here and not in the class because tampon_ owns an EntreesTarification, a type completed
// in this file.
CrochetsFormsoinFeuille::~CrochetsFormsoinFeuille() = default;

void CrochetsFormsoinFeuille::AfficherAdresseAssure() {
  ModeleFormsoin& m = modele_;
  auto ecrire = [&m](int i, const QString& texte) {
    if (m.existe(Indice(formsoin::kTextesRecto, i))) m.definirTexte(Indice(formsoin::kTextesRecto, i), texte);
  };
  // Emptied before any early return, so that the address of the previous patient does not stay on
  // the sheet.
  for (int i = 4; i <= 7; ++i) ecrire(i, QString());
  if (ctx_.cartes.benec <= 0 || !ctx_.bases || ctx_.idpatientcourant <= 0) return;
  QSqlQuery q = ctx_.bases->executer(QStringLiteral("SELECT adresseassu, cpassu, villeassu, situassu, notesituassu "
                                                    "FROM patient WHERE identifiant = ?"),
                                     {ctx_.idpatientcourant});
  if (!q.next()) return;
  ecrire(4, q.value(0).toString());
  ecrire(5, q.value(1).toString());
  ecrire(6, q.value(2).toString());
  bool nombre = false;
  // The column is read as text and turned into a number: "3" ticks box 3, while an empty or
  // non-numeric value falls back to box 0. A number with no matching box ticks nothing.
  int situation = q.value(3).toString().trimmed().toInt(&nombre);
  if (!nombre) situation = 0;
  if (m.existe(Indice(formsoin::kCasesRecto, situation))) m.definirValeur(Indice(formsoin::kCasesRecto, situation), 1);
  // The note goes with situation 2 alone; for the others the text stays empty.
  if (situation == 2) ecrire(7, q.value(4).toString());
}

// Gathers what the parser needs. The lines and the CCAM reference are passed as raw pointers to
// the live data, still owned by the context and by this object, so the result is meant for
// immediate use.
EnvironnementSaisie CrochetsFormsoinFeuille::environnement() const {
  EnvironnementSaisie env;
  env.saisiefse = ctx_.feuille.saisiefse.data();
  env.nblignes = static_cast<int>(ctx_.feuille.saisiefse.size());
  env.datefds = modele_.existe(N(formsoin::kDateFeuille)) ? modele_.c(N(formsoin::kDateFeuille)).texte : QString();
  env.gestionCCAM = ctx_.cartes.praticien.gestionCCAM;
  env.SpecialiteCodesNumeriques = ctx_.feuille.SpecialiteCodesNumeriques;
  env.ccam = ccam_.get();
  return env;
}

// Runs one job on a parser made for it. Nothing is kept in the parser itself: the entry state
// lasts in ctx_.feuille.saisieactes. The messages are shown once the job is over, so no dialog
// opens in the middle of a parse.
void CrochetsFormsoinFeuille::analyser(const std::function<void(AnalyseurSaisie&)>& travail) {
  const EnvironnementSaisie env = environnement();
  AnalyseurSaisie analyseur(ctx_.feuille.saisieactes, env);
  travail(analyseur);
  for (const QString& m : analyseur.messages()) ctx_.dialogues.message(QStringLiteral("Velorand"), m);
}

void CrochetsFormsoinFeuille::redessiner(int rangee, int ligne) {
  const QString nom = Indice(formsoin::kCodesActes, rangee);
  if (modele_.existe(nom)) modele_.definirTexte(nom, ctx_.feuille.saisiefse.at(ligne).prestasaisie);
}

void CrochetsFormsoinFeuille::AfficherSaisiePresta(int rangee, int ligne, bool garderFond) {
  const QString nom = Indice(formsoin::kCodesActes, rangee);
  analyser([&](AnalyseurSaisie& a) { a.AfficherSaisiePresta(ctx_.feuille.saisiefse.at(ligne).prestasaisie, ligne); });
  if (!garderFond && modele_.existe(nom)) modele_.definirFond(nom, ctx_.feuille.formsoin.param.couleurzs);
  // The text is read back from the sheet after the parser has handled it.
  redessiner(rangee, ligne);
}

bool CrochetsFormsoinFeuille::AnalyserSaisiePresta(int rangee, int ligne) {
  bool erreurs = false;
  analyser([&](AnalyseurSaisie& a) {
    erreurs = a.AnalyserSaisiePresta(ctx_.feuille.saisiefse.at(ligne).prestasaisie, actesanalyses_, nbactesanalyses_,
                                     ligne);
  });
  // Remembers whose acts are in actesanalyses_. The array is shared by all lines, and
  // AffecterLignePrestations trusts this number to know whether it can use them.
  ligneanalysee_ = ligne;
  // While the binding is suspended the box is not redrawn (AnalyseSansAffichage).
  const QString nom = Indice(formsoin::kCodesActes, rangee);
  if (!ctx_.feuille.formsoin.affectationsuspendue && modele_.existe(nom)) {
    modele_.definirFond(nom, ctx_.feuille.formsoin.param.couleurpp);
    redessiner(rangee, ligne);
  }
  return erreurs;
}

void CrochetsFormsoinFeuille::AffecterLignePrestations(int ligne) {
  // The parsed acts must be this line's: a line closed elsewhere is parsed again, out of sight.
  if (ligne != ligneanalysee_) {
    analyser([&](AnalyseurSaisie& a) {
      QString& chaine = ctx_.feuille.saisiefse.at(ligne).prestasaisie;
      // The same two steps as for a line on screen, in the same order, but with no box redrawn.
      // The parser's error result is not used here.
      a.AfficherSaisiePresta(chaine, ligne);
      a.AnalyserSaisiePresta(chaine, actesanalyses_, nbactesanalyses_, ligne);
    });
    ligneanalysee_ = ligne;
  }
  const QList<ActeAnalyse> actes = ActesDesJetons(actesanalyses_, nbactesanalyses_);
  auto texte = [&](const char* nom) {
    const QString n = QString::fromLatin1(nom);
    return modele_.existe(n) ? modele_.c(n).texte : QString();
  };
  auto coche = [&](const char* nom) { return modele_.estCoche(QString::fromLatin1(nom)); };
  EntreesAffectation entrees;
  entrees.datefds = texte(formsoin::kDateFeuille);
  entrees.ame = coche(formsoin::kAideMedicaleEtat);
  entrees.concerneALD = coche(formsoin::kEnRapportALD);
  entrees.dateprescription = texte(formsoin::kDatePrescription);
  entrees.valeurActeSaisi = [this](const QString& code) {
    return ValeurActeSaisi(ctx_.feuille.saisieactes, code).versDouble();
  };
  // When the binding reports false, the pathway and the amounts are left as they were.
  if (!velorand::caresheet::AffecterLignePrestations(ctx_, ligne, actes, entrees, *ccam_)) return;
  // The acts bound change the pathway situations offered, and so the amounts:
  // the sheet is priced here, whoever binds the line (the draft reload and the
  // XML import included).
  if (ctx_.cartes.praticien.specialiteparcours) {
    // The list is refilled before the check, so that the check works on the situations now
    // offered, and both come before the pricing, which reads the situation shown.
    RemplirListeParcours(false);
    ControlerParcours();
    CalculerRemboursements();
    CalculerTotauxFeuille();
    AfficherMontantsRembourses();
  }
}

void CrochetsFormsoinFeuille::SaisiePrestaTouche(int rangee, int ligne, QChar touche) {
  int code = touche.unicode();
  // The keypad's minus stays a minus only after a date field's key-down
  // recorded it; in the act box it is the digit row's 6.
  const bool moinsPave = ctx_.feuille.MoinsPaveNumerique;
  analyser([&](AnalyseurSaisie& a) {
    velorand::caresheet::SaisiePrestaTouche(a, ctx_.feuille.saisieactes, code,
                                            ctx_.feuille.saisiefse.at(ligne).prestasaisie, ligne, moinsPave);
  });
  redessiner(rangee, ligne);
}

void CrochetsFormsoinFeuille::SaisiePrestaToucheSpeciale(int rangee, int ligne, int touche, int) {
  bool redessin = false;
  analyser([&](AnalyseurSaisie& a) {
    redessin = velorand::caresheet::SaisiePrestaToucheSpeciale(a, ctx_.feuille.saisieactes, touche,
                                                    ctx_.feuille.saisiefse.at(ligne).prestasaisie, ligne);
  });
  // Redrawn when the parser's key handling asks for it, so the other keys do not rewrite the box.
  if (redessin) redessiner(rangee, ligne);
}

namespace {

// Pairs a tick box with the field it fills. A new box needs one more row in the table below: the
// arrays and loops take their size from it.
struct CaseTarifee {
  const char* nom;
  bool CasesFormulaire::*champ;
};
constexpr CaseTarifee kCasesTarification[] = {
    {formsoin::kModeDegrade, &CasesFormulaire::degradee},
    {formsoin::kActeNouveauNe, &CasesFormulaire::nouveauNe},
    {formsoin::kPrevention, &CasesFormulaire::prevention},
    {formsoin::kActesEnSerie, &CasesFormulaire::actserie},
    {formsoin::kAideMedicaleEtat, &CasesFormulaire::caseAME},
    {formsoin::kAlsaceMoselle, &CasesFormulaire::alsacemoselle},
    {formsoin::kCentPourCentMedecinSNCF, &CasesFormulaire::medecinsncf100},
    {formsoin::kPrescriptionMedecinSNCF, &CasesFormulaire::prescriptionsncf},
    {formsoin::kModeTLA, &CasesFormulaire::tla},
};
constexpr std::size_t kNbCasesTarification = std::size(kCasesTarification);

// The boxes the pricing reads, found by name once for a model as long as its
// controls stay where they are (its generation): they are read some five
// times a save, and the look-ups by name were most of a reading.
struct CasesTrouvees {
  // Pointers into the model's own controls, null for one the form lacks. They hold as long as
  // those controls do not move.
  std::array<const EtatControle*, kNbCasesTarification> cases{};
  const EtatControle* specialite = nullptr;
  const EtatControle* situation = nullptr;
  const EtatControle* tpamo = nullptr;
  const EtatControle* tpcomp = nullptr;

  void trouver(const ModeleFormulaire& m) {
    // The names are converted once, at the first call, and shared by all later ones.
    static const auto noms = [] {
      std::array<QString, kNbCasesTarification> n;
      for (std::size_t i = 0; i < n.size(); ++i) n[i] = QString::fromLatin1(kCasesTarification[i].nom);
      return n;
    }();
    static const QString specialitePrescripteur = N(formsoin::kSpecialitePrescripteur);
    static const QString situationParcours = N(formsoin::kSituationParcours);
    static const QString tiersPayantAMO = N(formsoin::kTiersPayantAMO);
    static const QString tiersPayantAMC = N(formsoin::kTiersPayantAMC);
    for (std::size_t i = 0; i < cases.size(); ++i) cases[i] = m.trouver(noms[i]);
    specialite = m.trouver(specialitePrescripteur);
    situation = m.trouver(situationParcours);
    tpamo = m.trouver(tiersPayantAMO);
    tpcomp = m.trouver(tiersPayantAMC);
  }
};

// Looks the controls up afresh at each call, so the pointers are current; use the result at once
// and do not keep it.
CasesTrouvees Trouvees(const ModeleFormulaire& m) {
  CasesTrouvees t;
  t.trouver(m);
  return t;
}

// The value of a control the form must have (ModeleFormulaire::c's error otherwise).
int ValeurExigee(const ModeleFormulaire& m, const EtatControle* c, const char* nom) {
  // Both branches read the same control. The second is reached when the look-up found nothing, and
  // it is there to raise the model's error and not to let a missing box pass for an unticked one.
  return c ? c->valeur : m.c(N(nom)).valeur;
}

}  // namespace

// Reads the form into a plain value that can be compared and stored. A missing tick box counts as
// unticked.
CasesFormulaire CasesDuFormulaire(const ModeleFormulaire& modele) {
  const CasesTrouvees t = Trouvees(modele);
  CasesFormulaire cases;
  for (std::size_t i = 0; i < kNbCasesTarification; ++i)
    cases.*(kCasesTarification[i].champ) = t.cases[i] && t.cases[i]->valeur == 1;
  if (const EtatControle* s = t.specialite) {
    // The index is kept even when nothing is selected; the code is read if the index falls inside
    // the list's data.
    cases.indexspeciaprescrip = s->index;
    if (s->index >= 0 && s->index < s->donnees.size())
      cases.speciaprescrip = static_cast<int>(NZEntier(s->donnees.value(s->index)));
  }
  // A text without a selected entry is not taken as a situation.
  if (t.situation && t.situation->index >= 0) cases.situationparcours = t.situation->texte;
  return cases;
}

// Everything the pricing reads of the card and the form as it stands now
// (cheap ones first); the sheet (facfse, saisiefse) beside it: equal after the
// last pricing and now, pricing again would give the same sheet.
auto CrochetsFormsoinFeuille::entrees() const {
  const cards::EtatCartes& c = ctx_.cartes;
  // Mostly references, so comparing copies little; the result is valid while the context does not
  // change. The order must match EntreesTarification::Valeurs: two neighbours of the same type
  // swapped on one side would still compile. The comparison stops at the first difference, hence
  // the card in last place.
  return std::tuple<CasesFormulaire, int, int, const int&, const std::array<QDate, 2>&, const bool&, const bool&,
                    const bool&, const QString&, const QString&, const QString&, const QString&, const QString&,
                    const qint32&, const CarteVitale&>{
      CasesDuFormulaire(modele_), ValeurExigee(modele_, Trouvees(modele_).tpamo, formsoin::kTiersPayantAMO),
      ValeurExigee(modele_, Trouvees(modele_).tpcomp, formsoin::kTiersPayantAMC),
      c.benec, c.datesdernierelecture, c.vitalelue, c.relecturedroits, c.forcagecouverture,
      ctx_.complementaires.contratcourant.numero,
      c.codecouverturesaisi, c.forcageald, c.forcagesituation, c.regimealsacemoselle,
      ctx_.complementaires.numeroconvention, c.vitale};
}

// The same, kept by value, with the sheet and the amounts the pricing left in
// its act slots. Kept from one save to the next.
struct CrochetsFormsoinFeuille::EntreesTarification {
  using Valeurs = std::tuple<CasesFormulaire, int, int, int, std::array<QDate, 2>, bool, bool, bool, QString, QString,
                             QString, QString, QString, qint32, CarteVitale>;
  // Takes the references given by entrees() as a tuple of values: this is where the copy is made.
  EntreesTarification(Valeurs v, const facture& f, const std::array<lignesaisie, DerniereLigne + 1>& l)
      : valeurs(std::move(v)), facfse(f), saisiefse(l) {}
  Valeurs valeurs;
  facture facfse;
  std::array<lignesaisie, DerniereLigne + 1> saisiefse;
  // Taken after the last pricing, and kept since (GarderTampon).
  bool valide = false;
};

void CrochetsFormsoinFeuille::CalculerRemboursements() {
  // Marked stale before pricing starts, so that if the pricing does not reach its end, the old
  // copy cannot be taken for the new result.
  if (tampon_) tampon_->valide = false;
  const CasesFormulaire cases = CasesDuFormulaire(modele_);
  const TarificationFeuille& tarification = ctx_.services.feuille.tarification;
  // With no pricing service set, the sheet keeps its amounts and the flag is false.
  forcagebaseAMO_ = tarification ? tarification(ctx_, cases, sourceDroits) : false;
  if (!garderTampon_) return;
  if (!tampon_) {
    // The inputs are taken after the pricing, not before, because the pricing may change some of
    // them; the next comparison is made against the state it left.
    tampon_ = std::make_unique<EntreesTarification>(entrees(), ctx_.feuille.facfse, ctx_.feuille.saisiefse);
  } else {
    // Assigned into the existing object, which lets its containers use their storage again.
    tampon_->valeurs = entrees();
    tampon_->facfse = ctx_.feuille.facfse;
    tampon_->saisiefse = ctx_.feuille.saisiefse;
  }
  tampon_->valide = true;
}

// A unit price the last pricing read from the tariff is one of its outputs:
// a value put there since would be read afresh by pricing again (the
// invoice's build keeps the price it derives to its groups). The invoices' coverage keys are the
// split's, which the pricing never reads. Both compared as the pricing left
// them; on a reuse the unit prices are given back, the keys kept.
bool CrochetsFormsoinFeuille::reprendreTarification() {
  // The caller has checked that the copy exists and is valid. Returns true if the last pricing
  // still stands, with its unit prices back in place; otherwise the sheet is left as it was found.
  const facture& avant = tampon_->facfse;
  facture& f = ctx_.feuille.facfse;
  std::vector<std::pair<std::size_t, Decimal>> remis;
  for (std::size_t i = 0; i < f.prest.size(); ++i) {
    const prestation_facturee& a = avant.prest[i];
    // Only prices the pricing read from the tariff are put back. Any other changed price stays
    // different and makes the comparison below fail, as it should.
    if (!a.prixunitairelu || f.prest[i].prixunitaire == a.prixunitaire) continue;
    remis.emplace_back(i, f.prest[i].prixunitaire);
    // If the pricing left 25.00 and the invoice's build put 23.00, the line goes back to 25.00 for
    // the comparison and 23.00 is remembered. When all else is equal 25.00 stays; if not, 23.00 is
    // restored.
    f.prest[i].prixunitaire = a.prixunitaire;
  }
  const auto couvertures = f.couvfse;
  // Borrowed from the copy for the time of the comparison, so that the split's keys do not count
  // as a change. The sheet's own keys return right after, whatever the outcome.
  f.couvfse = avant.couvfse;
  const bool inchangees =
      tampon_->valeurs == entrees() && avant == f && tampon_->saisiefse == ctx_.feuille.saisiefse;
  f.couvfse = couvertures;
  if (inchangees) return true;
  // Undone so that the new pricing starts from the sheet as it stood.
  for (const auto& [i, prix] : remis) f.prest[i].prixunitaire = prix;
  return false;
}

void CrochetsFormsoinFeuille::RecalculerRemboursementsSiModifie() {
  // Skips the pricing alone; totals and display are left to the caller. With no valid copy the
  // sheet is priced in full.
  if (tampon_ && tampon_->valide && reprendreTarification()) return;
  CalculerRemboursements();
}

// Forgotten, its storage kept for the next save's (a copy of what changed only).
void CrochetsFormsoinFeuille::GarderTampon(bool garder) {
  // Turning it on does not make a copy: the next pricing does. Turning it off makes the present
  // copy unusable until a pricing is kept again.
  garderTampon_ = garder;
  if (!garder && tampon_) tampon_->valide = false;
}

namespace {
// Three short lines: the summary column is narrow.
QString PartsFeuille(const AffichageTotaux& a) {
  return QStringLiteral("AMO %1\nAMC %2\nPatient %3")
      .arg(MontantLocal(a.partamo), MontantLocal(a.partamc), MontantLocal(a.partpatient));
}
}  // namespace

void CrochetsFormsoinFeuille::CalculerTotauxFeuille() {
  // Shown some three times a save: the names made once.
  static const QString totalFeuille = N(formsoin::kTotalFeuille), soldeAPayer = N(formsoin::kSoldeAPayer),
                       totalTiersPayant = N(formsoin::kTotalTiersPayant), montantRegle = N(formsoin::kMontantRegle),
                       partsFeuille = N(formsoin::kPartsFeuille);
  EntreesTotaux e;
  const CasesTrouvees t = Trouvees(modele_);
  // The two third-party boxes are required here, unlike the display controls below, which may be
  // missing.
  e.tpamo = ValeurExigee(modele_, t.tpamo, formsoin::kTiersPayantAMO) == 1;
  e.tpcomp = ValeurExigee(modele_, t.tpcomp, formsoin::kTiersPayantAMC) == 1;
  e.utilisationSTS = ctx_.cartes.praticien.utilisationSTS;
  const AffichageTotaux a = velorand::caresheet::CalculerTotauxFeuille(ctx_, e);
  // Writes one amount, as a caption or as a text according to the kind of control, and skips a
  // control the form does not have.
  auto montrer = [&](const QString& n, const Montant& m, bool legende) {
    if (!modele_.existe(n)) return;
    // In the user's separator, as the payment entry reads the amount box back.
    if (legende) modele_.definirLegende(n, MontantLocal(m));
    else modele_.definirTexte(n, MontantLocal(m));
  };
  montrer(totalFeuille, a.totalfeuille, false);
  montrer(soldeAPayer, a.mtpaye, true);
  montrer(totalTiersPayant, a.tierspay, true);
  // Written as a text, so the Change handler of the amount box runs as if the sum had been typed.
  montrer(montantRegle, a.montantregle, false);
  // Below the amount to pay: the compulsory insurer's, the complementary's and the patient's shares.
  if (modele_.existe(partsFeuille))
    modele_.definirLegende(partsFeuille, a.totalfeuille.centimes() == 0 ? QString() : PartsFeuille(a));
}

void CrochetsFormsoinFeuille::AfficherMontantsRembourses() {
  const QString nom = N(formsoin::kMontantRegle);
  // No amount box means no payment panel to update.
  if (!modele_.existe(nom)) return;
  // The amount typed in the payments' currency: the balance brings what is
  // due into that currency, not the amount into the tariffs' one.
  const EtatReglement e = velorand::caresheet::AfficherMontantsRembourses(
      ctx_, modele_.c(nom).texte, modele_.c(N(formsoin::kTiersPayantAMO)).valeur == 1,
      modele_.c(N(formsoin::kTiersPayantAMC)).valeur == 1, SeparateurDecimalUtilisateur());
  modele_.definirRouge(nom, e.montantInvalide);
  // An unset value means that the rule has no opinion, and the button keeps its present state.
  if (e.enregreg) modele_.activer(N(formsoin::kBoutonEnregistrer), *e.enregreg);
  if (e.regpar) modele_.activer(N(formsoin::kReglementPartiel), *e.regpar);
}

void CrochetsFormsoinFeuille::ChargeListesSpecialites() {
  if (!ctx_.bases) return;
  const data::ListesSpecialites l = data::ChargeListesSpecialites(*ctx_.bases);
  const QString specialites = N(formsoin::kSpecialitePrescripteur);
  const QString prescripteurs = N(formsoin::kListePrescripteurs);
  modele_.viderListe(specialites);
  for (const data::ElementListe& e : l.specialites) modele_.ajouterElement(specialites, e.libelle, e.donnee);
  // Emptying the prescribers' list can raise the name box's Change handler, which would mark a new
  // prescriber. The flag is put back so that loading lists does not count as typing.
  const bool nouveau = ctx_.feuille.formsoin.nouveauprescripteur;
  modele_.viderListe(prescripteurs);
  ctx_.feuille.formsoin.nouveauprescripteur = nouveau;
  for (const data::ElementListe& e : l.prescripteurs) modele_.ajouterElement(prescripteurs, e.libelle, e.donnee);
}

IdentitePatient CrochetsFormsoinFeuille::identitePatient() {
  const QStringList& id = ctx_.cartes.identitepatient;
  // value() gives an empty text past the end of the list, so an identity with fewer than four
  // parts is accepted.
  return {id.value(0), id.value(1), id.value(2), id.value(3)};
}

}  // namespace velorand::caresheet
