/*
 * Creates or updates an NGAP act from one form with two layouts, express and advanced. Leaving the
 * code box runs charger, which loads the act into charge_ and shows it with afficher; OK runs
 * enregistrer, which reads the form with lire, checks it against charge_, saves it and reloads the
 * care sheet's act entry. In between, the event handlers note in marques_ which groups of fields
 * were touched, and chargement_ keeps the form's own writes out of those marks. Load must come
 * first, as it sets the situation_ that loading, default rates and saving use.
 */
#include "acts/fenetres/creation_ngap.h"

#include "caresheet/saisie_actes.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/outils_texte.h"
#include "velorand/utf8_qt.h"

namespace velorand::acts {

namespace {

const QString kTitreNGAP = QStringLiteral("Création/Mise à jour express d'actes NGAP");

// Boxes each change of which marks the act as modified (mark M).
const QStringList& TextesM() {
  // These are wired to Change; tick boxes and options are wired to Click in the constructor. A
  // text box added to the form marks nothing until it is named here or gets a handler of its own,
  // as kTauxMajorationCRPCEN has.
  static const QStringList l{N(creationngap::kMajorationDJF), N(creationngap::kMajorationNuit), N(creationngap::kCoefficientMin), N(creationngap::kCoefficientMax), N(creationngap::kTauxRegimeGeneral), N(creationngap::kTauxCRPCEN),
                             N(creationngap::kAgeMinimumMois), N(creationngap::kAgeMinimumAnnees), N(creationngap::kAgeMaximumMois), N(creationngap::kAgeMaximumAnnees), N("Combonomenc"), N("Combogfg"),
                             N("Combogfd")};
  return l;
}

// Pairs each act type option with the letter kept in the record. afficher goes from letter to
// option and lire from option to letter, so one table keeps both in step: type 'K' ticks
// kIndemniteKilometrique, and that option read back gives 'K'.
const QList<std::pair<QString, QChar>>& OptionsType() {
  static const QList<std::pair<QString, QChar>> l{
      {N(creationngap::kActeSupport), u'A'}, {N(creationngap::kActeSecondaire), u'S'}, {N(creationngap::kIndemniteDeplacement), u'D'}, {N(creationngap::kIndemniteKilometrique), u'K'}};
  return l;
}

}  // namespace

// Pairs a tick box with its key in the record's divers. The constructor, afficher and lire loop
// over this table, so a pair added here is marked, shown and read with no other change, provided
// the box exists on the form. The list is a static built at the first call, so the reference stays
// valid.
const QList<std::pair<QString, QString>>& CasesDivers() {
  static const QList<std::pair<QString, QString>> l{{N(creationngap::kMaladie), N("actnatass")},
                                                    {N(creationngap::kMaternite), N("actnatasm")},
                                                    {N(creationngap::kAccidentTravail), N("actnatasat")},
                                                    {N(creationngap::kDeplacement), N("inddepl")},
                                                    {N(creationngap::kNuit), N("majnuit")}};
  return l;
}

// Does for the record's qualites what CasesDivers does for divers. The boxes come from three
// frames, those of compatibility, beneficiaries and overruns: the table follows the record, not
// the layout of the form.
const QList<std::pair<QString, QString>>& CasesQualites() {
  static const QList<std::pair<QString, QString>> l{
      {N(creationngap::kNonRembourse), N("nonremb")},        {N(creationngap::kEntentePrealable), N("entente")},        {N(creationngap::kExigenceParticuliere), N("exigence")},
      {N(creationngap::kDeplacementNonPrescrit), N("deplanp")},        {N(creationngap::kConjoint), N("conjoint")},        {N(creationngap::kConcubin), N("concubin")},
      {N(creationngap::kAssure), N("assure")},         {N(creationngap::kConjointVeuf), N("conjointveuf")},   {N(creationngap::kEnfant), N("enfant")},
      {N(creationngap::kAutreAyantDroit), N("autreayantdroit")}, {N(creationngap::kConjointDivorce), N("conjointdivorce")}, {N(creationngap::kConjointSepare), N("conjointsepare")},
      {N(creationngap::kCollateralAscendant), N("collateral")},     {N(creationngap::kDepassementAutorise), N("da")},             {N(creationngap::kDepassementMaitrise), N("dm")},
      {N(creationngap::kCumulDepassementAutoriseEntente), N("daed")},           {N(creationngap::kCumulDepassementMaitriseExigence), N("dmde")}};
  return l;
}

// The frames that Load hides and basculer switches together. Only the six outer frames are listed,
// not those nested in them; a new page left out of the list would not follow the change of layout.
const QStringList& ModeleCreationNGAP::Pages() {
  static const QStringList l{N(creationngap::kPageNatureAssurance), N(creationngap::kPageBeneficiaires), N(creationngap::kPageTaux), N(creationngap::kPageComplement), N(creationngap::kPageParcours), N(creationngap::kPageSMG)};
  return l;
}

// Builds the controls only; their values come later from afficher. The tables above, the handlers,
// afficher and lire reach a control by its name alone, so a name changed here has to change there
// too.
ModeleCreationNGAP::ModeleCreationNGAP() : ModeleFormulaire({QStringLiteral("Formcreateacte")}) {
  using G = GenreControle;
  auto etiquette = [this](const char* nom, const char* texte, const char* parent = "") {
    ajouter({N(nom), G::Etiquette, N(parent), N(texte)});
  };
  auto texte = [this](const char* nom, const char* parent = "") { ajouter({N(nom), G::Texte, N(parent)}); };
  auto cadre = [this](const char* nom, const char* legende, const char* parent = "") {
    ajouter({N(nom), G::Cadre, N(parent), N(legende)});
  };
  auto c = [this](const char* nom, const char* legende, const char* parent) {
    ajouter({N(nom), G::Case, N(parent), N(legende)});
  };
  etiquette("Label1", "Prestation");
  texte(creationngap::kPrestation);
  etiquette("Label2", "Libellé");
  texte(creationngap::kLibelle);
  etiquette("Label3", "Prix S.S.");
  texte(creationngap::kPrixSS);
  etiquette("Label6", "Début de validité");
  texte(creationngap::kDebutValidite);
  ajouter({N(creationngap::kConfigurationAvancee), G::Bouton, {}, N("Configuration avancée...")});
  // The advanced layout's pages.
  cadre(creationngap::kPageNatureAssurance, "Nature assurance / déplacements");
  cadre(creationngap::kCadreCompatibilite, "Compatibilité", creationngap::kPageNatureAssurance);
  c(creationngap::kMaladie, "Maladie", creationngap::kCadreCompatibilite);
  c(creationngap::kMaternite, "Maternité", creationngap::kCadreCompatibilite);
  c(creationngap::kAccidentTravail, "AT", creationngap::kCadreCompatibilite);
  c(creationngap::kDeplacement, "Déplacement", creationngap::kCadreCompatibilite);
  c(creationngap::kNuit, "Nuit", creationngap::kCadreCompatibilite);
  c(creationngap::kNonRembourse, "Non remboursé", creationngap::kCadreCompatibilite);
  c(creationngap::kEntentePrealable, "Entente préalable", creationngap::kCadreCompatibilite);
  c(creationngap::kExigenceParticuliere, "Exigence particulière", creationngap::kCadreCompatibilite);
  c(creationngap::kDeplacementNonPrescrit, "Déplacement non prescrit", creationngap::kCadreCompatibilite);
  etiquette("Label4", "D.J.F.", creationngap::kPageNatureAssurance);
  texte(creationngap::kMajorationDJF, creationngap::kPageNatureAssurance);
  etiquette("Label5", "Nuit", creationngap::kPageNatureAssurance);
  texte(creationngap::kMajorationNuit, creationngap::kPageNatureAssurance);
  cadre(creationngap::kPageBeneficiaires, "Bénéficiaires");
  cadre(creationngap::kCadreQualites, "Compatibilité bénéficiaire", creationngap::kPageBeneficiaires);
  c(creationngap::kConjoint, "Conjoint", creationngap::kCadreQualites);
  c(creationngap::kConcubin, "Concubin", creationngap::kCadreQualites);
  c(creationngap::kAssure, "Assuré", creationngap::kCadreQualites);
  c(creationngap::kConjointVeuf, "Conjoint veuf", creationngap::kCadreQualites);
  c(creationngap::kEnfant, "Enfant", creationngap::kCadreQualites);
  c(creationngap::kAutreAyantDroit, "Autre ayant droit", creationngap::kCadreQualites);
  c(creationngap::kConjointDivorce, "Conjoint divorcé", creationngap::kCadreQualites);
  c(creationngap::kConjointSepare, "Conjoint séparé", creationngap::kCadreQualites);
  c(creationngap::kCollateralAscendant, "Collatéral/ascendant", creationngap::kCadreQualites);
  cadre(creationngap::kCadreAges, "Age bénéficiaires", creationngap::kPageBeneficiaires);
  etiquette("Label11", "Age minimum : mois", creationngap::kCadreAges);
  texte(creationngap::kAgeMinimumMois, creationngap::kCadreAges);
  etiquette("Label12", "Années :", creationngap::kCadreAges);
  texte(creationngap::kAgeMinimumAnnees, creationngap::kCadreAges);
  etiquette("Label13", "Age maximum : mois", creationngap::kCadreAges);
  texte(creationngap::kAgeMaximumMois, creationngap::kCadreAges);
  etiquette("Label14", "Années :", creationngap::kCadreAges);
  texte(creationngap::kAgeMaximumAnnees, creationngap::kCadreAges);
  cadre(creationngap::kPageTaux, "Taux");
  etiquette("Label9", "Taux Régime général", creationngap::kPageTaux);
  texte(creationngap::kTauxRegimeGeneral, creationngap::kPageTaux);
  etiquette("Label10", "Taux CRPCEN", creationngap::kPageTaux);
  texte(creationngap::kTauxCRPCEN, creationngap::kPageTaux);
  etiquette("Label15", "Taux majoration CRPCEN", creationngap::kPageTaux);
  texte(creationngap::kTauxMajorationCRPCEN, creationngap::kPageTaux);
  c(creationngap::kRembourseACentPourCent, "Acte remboursé à 100%", creationngap::kPageTaux);
  cadre(creationngap::kPageComplement, "Complément acte");
  cadre(creationngap::kCadreCategorie, "Catégorie", creationngap::kPageComplement);
  etiquette("Label16", "Type de nomenclature", creationngap::kCadreCategorie);
  // The three combos have no constant: the same literal names are used in TextesM, afficher and
  // lire.
  ajouter({N("Combonomenc"), G::Combo, N(creationngap::kCadreCategorie)});
  etiquette("Label17", "Groupe fonctionnel", creationngap::kCadreCategorie);
  ajouter({N("Combogfg"), G::Combo, N(creationngap::kCadreCategorie)});
  ajouter({N("Combogfd"), G::Combo, N(creationngap::kCadreCategorie)});
  c(creationngap::kCodageAffine, "Codage affine", creationngap::kCadreCategorie);
  cadre(creationngap::kCadreTypeActe, "Type d'acte", creationngap::kPageComplement);
  // These legends are only displayed. The letters stored for the options are in OptionsType, which
  // has to name the same four controls.
  for (auto [nom, legende] : {std::pair{creationngap::kActeSupport, "Support"}, std::pair{creationngap::kActeSecondaire, "Secondaire"},
                              std::pair{creationngap::kIndemniteDeplacement, "Ind. déplacement"}, std::pair{creationngap::kIndemniteKilometrique, "Ind kilomètrique"}})
    ajouter({N(nom), G::Option, N(creationngap::kCadreTypeActe), N(legende)});
  cadre(creationngap::kCadrePrescription, "Prescription", creationngap::kPageComplement);
  ajouter({N(creationngap::kPrescriptionOui), G::Option, N(creationngap::kCadrePrescription), N("Oui")});
  ajouter({N(creationngap::kPrescriptionNon), G::Option, N(creationngap::kCadrePrescription), N("Non")});
  c(creationngap::kCoefficient, "Coefficient", creationngap::kPageComplement);
  etiquette("Label7", "Min", creationngap::kPageComplement);
  texte(creationngap::kCoefficientMin, creationngap::kPageComplement);
  etiquette("Label8", "Max", creationngap::kPageComplement);
  texte(creationngap::kCoefficientMax, creationngap::kPageComplement);
  cadre(creationngap::kPageParcours, "Parcours de soins");
  cadre(creationngap::kCadreParcours, "Parcours de soins", creationngap::kPageParcours);
  c(creationngap::kPermanenceSoins, "Prestation relative à la permanence des soins", creationngap::kCadreParcours);
  c(creationngap::kSansMajorationTicketModerateur, "Prestation non soumise à majoration du ticket modérateur", creationngap::kCadreParcours);
  cadre(creationngap::kCadreDepassements, "Dépassements", creationngap::kPageParcours);
  c(creationngap::kDepassementAutorise, "Autorise le dépassement Autorisé DA", creationngap::kCadreDepassements);
  c(creationngap::kDepassementMaitrise, "Autorise le dépassement Maîtrisé DM", creationngap::kCadreDepassements);
  c(creationngap::kCumulDepassementAutoriseEntente, "Autorise le cumul dépassement Autorisé + Entente directe", creationngap::kCadreDepassements);
  c(creationngap::kCumulDepassementMaitriseExigence, "Autorise le cumul dépassement Maîtrisé + exigence particulière (DM+DE)", creationngap::kCadreDepassements);
  cadre(creationngap::kPageSMG, "Soins Médicaux gratuits");
  // The literal name comes back where the click is wired, in afficher and in lire, so renaming the
  // box means changing all four places.
  c("Checksmg", "Prestation pouvant être facturée en SMG", creationngap::kPageSMG);
  c(creationngap::kSupplementSMGObligatoire, "Prestation soumise obligatoirement à un supplément dérogatoire SMG", creationngap::kPageSMG);
  ajouter({N(creationngap::kOK), G::Bouton, {}, N("&OK")});
  ajouter({N(creationngap::kAnnuler), G::Bouton, {}, N("&Annuler")});
  // Text1Change also removes digits, so "AB12" fits the limit but ends up as "AB".
  definirLongueurMax(N(creationngap::kPrestation), 4);
  definirLongueurMax(N(creationngap::kLibelle), 100);
  // Three characters allow up to 999, enough to give an age of several decades in months.
  for (const char* a : {creationngap::kAgeMinimumMois, creationngap::kAgeMinimumAnnees, creationngap::kAgeMaximumMois, creationngap::kAgeMaximumAnnees}) definirLongueurMax(N(a), 3);
}

// Wires the events to the methods; no act is loaded yet. The date comes from a function handed in,
// so the caller can decide which day counts as today when an act is loaded, checked and saved.
ControleurCreationNGAP::ControleurCreationNGAP(ContexteApplication& ctx, std::function<QDate()> aujourdhui)
    : ctx_(ctx), aujourdhui_(std::move(aujourdhui)) {
  m_.brancher(N(creationngap::kPrestation), Evenement::Change, [this] { Text1Change(); });
  // The act is loaded on leaving the box and not at each letter, because a code may have fewer
  // than 4 characters and only then is known to be complete.
  m_.brancher(N(creationngap::kPrestation), Evenement::LostFocus, [this] { charger(); });
  m_.brancher(N(creationngap::kOK), Evenement::Click, [this] { enregistrer(); });
  m_.brancher(N(creationngap::kAnnuler), Evenement::Click, [this] {
    if (fermer) fermer();
  });
  m_.brancher(N(creationngap::kConfigurationAvancee), Evenement::Click, [this] { basculer(); });
  for (const QString& t : TextesM())
    m_.brancher(t, Evenement::Change, [this] { marquer(&MarquesCreation::modification); });
  // Only the box names matter here; the keys serve afficher and lire. The braces copy both lists,
  // which Qt's implicit sharing keeps cheap.
  for (const auto& l : {CasesDivers(), CasesQualites()})
    for (const auto& [nom, colonne] : l) {
      // The four overrun boxes of the pathway page are M too.
      m_.brancher(nom, Evenement::Click, [this] { marquer(&MarquesCreation::modification); });
    }
  // These three are in neither table, so they are wired by name.
  for (const char* o : {creationngap::kPrescriptionOui, creationngap::kPrescriptionNon, creationngap::kCodageAffine})
    m_.brancher(N(o), Evenement::Click, [this] { marquer(&MarquesCreation::modification); });
  // The pathway, the CRPCEN increase rate and the SMG boxes each have a mark of their own.
  // EnregistrerActeNGAP receives them all and can tell these changes from a change to the act
  // itself.
  for (const char* p : {creationngap::kPermanenceSoins, creationngap::kSansMajorationTicketModerateur})
    m_.brancher(N(p), Evenement::Click, [this] { marquer(&MarquesCreation::parcours); });
  m_.brancher(N(creationngap::kTauxMajorationCRPCEN), Evenement::Change, [this] { marquer(&MarquesCreation::taux); });
  for (const char* z : {"Checksmg", creationngap::kSupplementSMGObligatoire})
    m_.brancher(N(z), Evenement::Click, [this] { marquer(&MarquesCreation::smg); });
  // This box drives both rates. Ticked, they become 100; unticked, they take the defaults for
  // situation_.categorie, not the values they had before the tick. The handler sets no mark
  // itself: the two rate boxes are in TextesM, and their Change does it.
  m_.brancher(N(creationngap::kRembourseACentPourCent), Evenement::Click, [this] {
    if (m_.estCoche(N(creationngap::kRembourseACentPourCent))) {
      m_.definirTexte(N(creationngap::kTauxRegimeGeneral), N("100"));
      m_.definirTexte(N(creationngap::kTauxCRPCEN), N("100"));
    } else {
      const auto [rga, crpcen] = TauxParDefaut(situation_.categorie);
      m_.definirTexte(N(creationngap::kTauxRegimeGeneral), rga);
      m_.definirTexte(N(creationngap::kTauxCRPCEN), crpcen);
    }
  });
  // A tick opens the minimum and maximum boxes, which afficher leaves disabled for an act without
  // a coefficient.
  m_.brancher(N(creationngap::kCoefficient), Evenement::Click, [this] {
    if (!m_.estCoche(N(creationngap::kCoefficient))) return;
    m_.activer(N(creationngap::kCoefficientMin), true);
    m_.activer(N(creationngap::kCoefficientMax), true);
    marquer(&MarquesCreation::modification);
  });
  m_.brancher(N(creationngap::kDebutValidite), Evenement::Change, [this] {
    const QString t = m_.c(N(creationngap::kDebutValidite)).texte;
    const QString f = FormateDateSaisie(QVariant(t));
    // Written only when the formatting changes something; otherwise a Change raised by this write
    // would call the handler without end.
    if (f != t) m_.definirTexte(N(creationngap::kDebutValidite), f);
    // The box is read again so that the colour reflects the formatted text. An invalid date only
    // turns red here and typing goes on, since a date half typed is normally not valid yet.
    m_.definirRouge(N(creationngap::kDebutValidite), !LireDateSaisie(m_.c(N(creationngap::kDebutValidite)).texte).isValid());
  });
}

void ControleurCreationNGAP::Load() {
  // Kept for the life of the window, so that loading, default rates and saving all work on the
  // same situation.
  situation_ = SituationCreationCourante(ctx_);
  // The window opens in the express layout, which matches the button's first caption.
  for (const QString& p : ModeleCreationNGAP::Pages()) m_.montrer(p, false);
  m_.donnerFocus(N(creationngap::kPrestation));
}

// The pointer to member lets one method serve all the marks, each handler naming its own. While
// chargement_ is set the call does nothing, so values written by the code do not pass for the
// user's changes.
void ControleurCreationNGAP::marquer(bool MarquesCreation::*marque) {
  if (!chargement_) marques_.*marque = true;
}

void ControleurCreationNGAP::Text1Change() {
  // Digits are refused, letters go in as capitals.
  const QString t = m_.c(N(creationngap::kPrestation)).texte;
  QString v;
  for (QChar ch : t)
    if (!ch.isDigit()) v += ch.toUpper();
  // "ab3c" becomes "ABC". The write is skipped when nothing changes, so a Change raised by it
  // finds a clean text and stops there.
  if (v != t) m_.definirTexte(N(creationngap::kPrestation), v);
}

// Only the visibility and the caption change. Hidden boxes keep their values and lire reads them
// all the same, so an express save also carries the advanced fields loaded with the act.
void ControleurCreationNGAP::basculer() {
  avance_ = !avance_;
  m_.definirTexte(N(creationngap::kConfigurationAvancee), avance_ ? N("Retour configuration express") : N("Configuration avancée..."));
  for (const QString& p : ModeleCreationNGAP::Pages()) m_.montrer(p, avance_);
}

// Loads the act whose code was typed and fills the form with it. The code is tested before
// anything is loaded, so a refused code leaves charge_ and the other fields as they were.
void ControleurCreationNGAP::charger() {
  // Set before the first write to the form, because the handlers of the boxes filled below call
  // marquer.
  chargement_ = true;
  const QString code = m_.c(N(creationngap::kPrestation)).texte.trimmed();
  if (code.isEmpty() && !annulation_) {
    ctx_.dialogues.message(kTitreNGAP, N("Vous devez entrer une prestation"));
    m_.donnerFocus(N(creationngap::kPrestation));
    return;
  }
  m_.definirTexte(N(creationngap::kPrestation), m_.c(N(creationngap::kPrestation)).texte.toUpper());
  // The first two letters decide, so "IFA" is refused just as "IF" is. The prefix is put in
  // capitals on its own because code was read before the box was.
  const QString debut = code.left(2).toUpper();
  if (debut == u"IK" || debut == u"IF" || debut == u"ID") {
    ctx_.dialogues.message(kTitreNGAP, N("Vous ne pouvez mettre à jour les tarifs de déplacement ici. Mettre à jour par "
                                     "tarifs SS et personnels"));
    m_.definirTexte(N(creationngap::kPrestation), QString());
    m_.donnerFocus(N(creationngap::kPrestation));
    return;
  }
  // Has to come before the load. lire() below then reads the box as unticked, and any default
  // rates its handler writes are replaced when afficher puts in the act's own.
  m_.definirValeur(N(creationngap::kRembourseACentPourCent), 0);
  // The current form goes along as the last argument. The result is kept in charge_ because
  // enregistrer checks the entry against it.
  charge_ = ChargerActeNGAP(*ctx_.bases, situation_, code, aujourdhui(), lire());
  // This message stops nothing: the record is shown as the load returned it.
  if (charge_.typeInvalide)
    ctx_.dialogues.message(kTitreNGAP, N("Type de prestation invalide ... changée en acte support"));
  afficher(charge_);
  // Cleared only after afficher, so that marks begin with what the user changes next.
  chargement_ = false;
}

// Copies the record into the controls and is the counterpart of lire: a field added to the record
// needs a line in both, or it is shown without being saved, or saved without being shown. It sets
// no flag itself and counts on charger having set chargement_.
void ControleurCreationNGAP::afficher(const ActeNGAPCharge& r) {
  const FicheActeNGAP& f = r.fiche;
  auto t = [this](const char* nom, const QString& v) { m_.definirTexte(N(nom), v); };
  auto v = [this](const QString& nom, bool b) { m_.definirValeur(nom, b ? 1 : 0); };
  t(creationngap::kDebutValidite, f.debut);
  t(creationngap::kPrixSS, f.prix);
  t(creationngap::kMajorationDJF, f.djf);
  t(creationngap::kMajorationNuit, f.nuit);
  t(creationngap::kLibelle, f.libelle);
  v(N(creationngap::kSansMajorationTicketModerateur), f.nonsoumisemtm);
  // Only the option whose letter matches is set. A type found in no pair leaves the options as
  // they are.
  for (const auto& [nom, type] : OptionsType())
    if (type == f.type) v(nom, true);
  // One loop serves the three combos, with pointers so that neither lists nor texts are copied.
  // The text is set after the list is rebuilt, so that the act's own value is what remains shown.
  for (auto [combo, liste, texte] : {std::tuple{"Combonomenc", &r.nomenclatures, &f.typenomenclature},
                                     std::tuple{"Combogfg", &r.groupesGeneraux, &f.groupefonctgeneral},
                                     std::tuple{"Combogfd", &r.groupesDetail, &f.groupefonctdetail}}) {
    m_.viderListe(N(combo));
    for (const QString& e : *liste) m_.ajouterElement(N(combo), e);
    t(combo, *texte);
  }
  v(N(creationngap::kCodageAffine), f.codageaffine);
  v(N("Checksmg"), f.smg);
  t(creationngap::kTauxRegimeGeneral, f.tauxRGA);
  t(creationngap::kTauxCRPCEN, f.tauxCRPCEN);
  // A key absent from the record gives false, so its box is unticked rather than left over from
  // the previous act.
  for (const auto& [nom, colonne] : CasesDivers()) v(nom, f.divers.value(colonne));
  // Writes only the option that applies. lire looks at kPrescriptionOui alone, so that option
  // decides what is saved.
  v(f.prescription ? N(creationngap::kPrescriptionOui) : N(creationngap::kPrescriptionNon), true);
  v(N(creationngap::kCoefficient), f.coefficient);
  // Set both ways here because the box's click handler only ever enables these two fields.
  m_.activer(N(creationngap::kCoefficientMin), f.coefficient);
  m_.activer(N(creationngap::kCoefficientMax), f.coefficient);
  t(creationngap::kCoefficientMin, f.coefmin);
  t(creationngap::kCoefficientMax, f.coefmax);
  v(N(creationngap::kSupplementSMGObligatoire), f.sdsmg);
  for (const auto& [nom, colonne] : CasesQualites()) v(nom, f.qualites.value(colonne));
  t(creationngap::kAgeMinimumMois, f.ageminm);
  t(creationngap::kAgeMinimumAnnees, f.agemina);
  t(creationngap::kAgeMaximumMois, f.agemaxm);
  t(creationngap::kAgeMaximumAnnees, f.agemaxa);
}

// Builds a new record from the controls, for charger as well as for enregistrer. Apart from the
// code, which is trimmed, texts are taken as typed: checking and normalising them is left to
// VerifierActeNGAP. Fields with no line here keep the defaults of FicheActeNGAP.
FicheActeNGAP ControleurCreationNGAP::lire() const {
  FicheActeNGAP f;
  auto t = [this](const char* nom) { return m_.c(N(nom)).texte; };
  f.code = t(creationngap::kPrestation).trimmed();
  f.libelle = t(creationngap::kLibelle);
  f.prix = t(creationngap::kPrixSS);
  f.djf = t(creationngap::kMajorationDJF);
  f.nuit = t(creationngap::kMajorationNuit);
  f.debut = t(creationngap::kDebutValidite);
  // With no option ticked, the type stays at the record's default.
  for (const auto& [nom, type] : OptionsType())
    if (m_.estCoche(nom)) f.type = type;
  f.typenomenclature = t("Combonomenc");
  f.groupefonctgeneral = t("Combogfg");
  f.groupefonctdetail = t("Combogfd");
  f.codageaffine = m_.estCoche(N(creationngap::kCodageAffine));
  f.nonsoumisemtm = m_.estCoche(N(creationngap::kSansMajorationTicketModerateur));
  // Each key of the table is written, ticked or not, so the record says false outright instead of
  // lacking the key.
  for (const auto& [nom, colonne] : CasesDivers()) f.divers[colonne] = m_.estCoche(nom);
  f.coefficient = m_.estCoche(N(creationngap::kCoefficient));
  f.coefmin = t(creationngap::kCoefficientMin);
  f.coefmax = t(creationngap::kCoefficientMax);
  f.prescription = m_.estCoche(N(creationngap::kPrescriptionOui));
  f.tauxRGA = t(creationngap::kTauxRegimeGeneral);
  f.tauxCRPCEN = t(creationngap::kTauxCRPCEN);
  f.centPourCent = m_.estCoche(N(creationngap::kRembourseACentPourCent));
  f.sdsmg = m_.estCoche(N(creationngap::kSupplementSMGObligatoire));
  f.smg = m_.estCoche(N("Checksmg"));
  for (const auto& [nom, colonne] : CasesQualites()) f.qualites[colonne] = m_.estCoche(nom);
  f.ageminm = t(creationngap::kAgeMinimumMois);
  f.agemina = t(creationngap::kAgeMinimumAnnees);
  f.agemaxm = t(creationngap::kAgeMaximumMois);
  f.agemaxa = t(creationngap::kAgeMaximumAnnees);
  return f;
}

void ControleurCreationNGAP::montrerNormalise(const FicheActeNGAP& f) {
  // The texts the checks normalised stay so, without marking a change.
  const bool avant = chargement_;
  // The former value is put back at the end instead of plain false, so a call made during a load
  // would not end that load's protection.
  chargement_ = true;
  // Lists the seven amounts, coefficients and rates to show again. A text that the checks come to
  // normalise has to be added here, or the form would differ from what is saved.
  for (auto [nom, v] : {std::pair{creationngap::kPrixSS, &f.prix}, std::pair{creationngap::kMajorationDJF, &f.djf}, std::pair{creationngap::kMajorationNuit, &f.nuit},
                        std::pair{creationngap::kCoefficientMin, &f.coefmin}, std::pair{creationngap::kCoefficientMax, &f.coefmax}, std::pair{creationngap::kTauxRegimeGeneral, &f.tauxRGA},
                        std::pair{creationngap::kTauxCRPCEN, &f.tauxCRPCEN}})
    m_.definirTexte(N(nom), *v);
  chargement_ = avant;
}

// Reads, checks, shows, saves, reloads and closes, in that order. An error stops it before the
// save, leaving the window open with the entry in place.
void ControleurCreationNGAP::enregistrer() {
  FicheActeNGAP f = lire();
  const QString erreur = VerifierActeNGAP(f, charge_, aujourdhui());
  // Done before the error is tested, so the user sees the normalised texts in both cases.
  montrerNormalise(f);
  if (!erreur.isEmpty()) {
    ctx_.dialogues.message(kTitreNGAP, erreur);
    return;
  }
  // Saves the same f that was checked, not a second reading of the form. marques_ tells the save
  // which groups of fields the user touched.
  EnregistrerActeNGAP(*ctx_.bases, situation_, f, marques_, aujourdhui());
  // The care sheet's parser finds the act at once.
  sheet::EtatSaisieActes& e = ctx_.feuille.saisieactes;
  // The entry state's own two control levels are passed back in, so the reload works with the
  // levels already in force.
  caresheet::ChargerSaisieActes(e, *ctx_.bases, situation_.suffixe, situation_.specialite, e.NiveauControleSaisie,
                     e.NiveauControleAnalyse, true);
  if (fermer) fermer();
}

}  // namespace velorand::acts
