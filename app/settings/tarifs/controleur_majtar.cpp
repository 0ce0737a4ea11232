/*
 * Drives a tariff form with three tabs: act prices by speciality and zone, travel allowances, and
 * personal acts. The constructor connects the form's events to the methods, and charger fills the
 * lists and sets the starting state. On the first two tabs a read fills the boxes and a history of
 * periods, then moves the selection from the source lists (1 and 2) to the target lists (3 and 4),
 * which an update writes to. The personal tab works from list 1 or the all-specialities box.
 * Writes run through pendantPasse, which locks the commands, and each ends by putting the form
 * back into its choosing state.
 */
#include "settings/tarifs/controleur_majtar.h"

#include "caresheet/saisie_actes.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/outils_texte.h"
#include "data/bases.h"
#include "data/parametres.h"
#include "settings/catalogue_options.h"
#include "settings/tarifs/actes_personnels.h"
#include "settings/tarifs/deplacements.h"
#include "settings/tarifs/prix_actes.h"
#include "velorand/utf8_qt.h"

namespace velorand::settings::tarifs {

namespace {

QString dep(int i) { return Indice(majtar::kTarifsDeplacement, i); }
// An invalid date gives an empty text, so an unset date leaves its box blank.
QString date(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// The methods number the lists 1 to 4: source specialities, source zones, target specialities,
// target zones. Entry 0 is there so that the number can be used directly as the index.
const char* const kListes[] = {"", majtar::kSpecialites, majtar::kZones, majtar::kSpecialitesCibles, majtar::kZonesCibles};

const QString kConfirmerRemplacer = QStringLiteral("Etes vous sur de vouloir remplacer un (ou plusieurs) enregistrement(s) ?");
const QString kConfirmerSupprimer = QStringLiteral("Etes vous sur de vouloir supprimer un (ou plusieurs) enregistrement(s) ?");
const QString kDateInvalide = QStringLiteral("Veuillez Entrer une Date Valide .SVP");
const QString kMiseAJour = QStringLiteral("Mise à jour en cours, Patientez ....");
const QString kSuppression = QStringLiteral("Suppression en cours, Patientez ....");

// The commands of the act-price and travel tabs, by what they do.
struct BoutonsOnglet {
  const char* lire;
  const char* ecrire;
  const char* supprimer;
  const char* annuler;
};
// Indexed by tab number, 0 for act prices and 1 for travel. choisirOnglet and apresEcriture rely
// on that, so the rows must stay in this order.
const BoutonsOnglet kBoutons[2] = {{majtar::kLireTarifSS, majtar::kMajTarifSS, majtar::kSupprimerTarifSS, majtar::kAnnulerTarifSS},
                                   {majtar::kLireDeplacement, majtar::kMajDeplacement, majtar::kSupprimerDeplacement, majtar::kAnnulerDeplacement}};

}  // namespace

ModeleMajtar::ModeleMajtar() : ModeleFormulaire({QStringLiteral("majtar")}) {
  using G = GenreControle;
  for (int i = 1; i <= 3; ++i) ajouter({N("Frame") + QString::number(i), G::Cadre, {}, QStringLiteral("Tarifs")});
  for (int i = 1; i <= 15; ++i) ajouter({N("Text") + QString::number(i), G::Texte, {}, {}});
  for (int i = 0; i < 6; ++i) ajouter({dep(i), G::Texte, {}, {}});
  ajouter({N(majtar::kCoefficientAutorise), G::Case, {}, QStringLiteral("Coefficient autorisé")});
  ajouter({N(majtar::kToutesSpecialites), G::Case, {}, QStringLiteral("Toutes les Spécialités")});
  ajouter({N(majtar::kDesactiveDansListe), G::Case, {}, QStringLiteral("Désactivé dans la liste")});
  // The captions follow the numbers of the Command controls: entry i - 1 belongs to "Command" i.
  // Moving one entry puts a caption on the wrong button.
  const char* const boutons[] = {"&Mise à Jour", "&Supprimer", "&Lire tarif", "&Lire tarif", "&Mise à Jour",
                                 "&Supprimer",   "&Mise à Jour", "&Supprimer", "&Lire tarif", "&Annuler",
                                 "&Annuler",     "&Annuler",    "&Suivant",   "&Précédent", "..."};
  for (int i = 1; i <= 15; ++i)
    ajouter({N("Command") + QString::number(i), G::Bouton, {}, QString::fromUtf8(boutons[i - 1])});
  ajouter({N(majtar::kLegendeSpecialites), G::Etiquette, {}, QStringLiteral("Spécialités")});
  ajouter({N(majtar::kLegendeZones), G::Etiquette, {}, QStringLiteral("Zones tarifaires")});
  ajouter({N(majtar::kEtat), G::Etiquette, {}, {}});
  ajouter({N(majtar::kMinuterie), G::Minuterie, {}, {}});
  for (int i = 1; i <= 4; ++i) ajouter({N(kListes[i]), G::Invisible, {}, {}});
  ajouter({N(majtar::kListeActesPersonnels), G::Liste, {}, {}, {}, {}, false});
  for (const char* cache : {majtar::kSuivant, majtar::kPrecedent, majtar::kAncienPrix, majtar::kAncienPrixJusquau}) montrer(N(cache), false);
  // The same 10 characters that CodeActeSaisi keeps, so what is typed isn't cut silently when
  // stored.
  definirLongueurMax(N(majtar::kPrestationSaisie), 10);
  // The amounts read the French digit row; the dates step with + - m n y a too.
  for (const char* montant : {majtar::kTarifConvention, majtar::kMajorationNuit, majtar::kMajorationDJF,
                              majtar::kTarifAutorite, majtar::kPrixPersonnel})
    definirSaisie(N(montant), saisie::Chiffres);
  for (const char* date : {majtar::kDebutValidite, majtar::kFinValidite, majtar::kAncienPrixJusquau})
    definirSaisie(N(date), saisie::Date);
}

SituationTarifs LireSituationTarifs(const ContexteApplication& ctx) {
  SituationTarifs s;
  const DonneesCPS& cps = ctx.cartes.cps;
  // Index 0 is refused as well as anything past the end. The result then has presente left unset,
  // which the list initialisers test before using the other fields.
  if (cps.situec < 1 || cps.situec >= cps.situcps.size()) return s;
  const SSVbloc& g = cps.situcps[cps.situec];
  // Field 14 is the highest one read below, so at least 15 fields are needed.
  if (g.champ.size() <= 14) return s;
  s.presente = true;
  s.convention = DonneesCPS::champ(g, 12).trimmed();
  s.specialite = DonneesCPS::champ(g, 13).trimmed();
  s.zone = DonneesCPS::champ(g, 14).trimmed();
  return s;
}

// Any mode other than 1 is treated as 0. The handlers capture this, so the controller has to stay
// at the same address as long as the form can raise events.
ControleurMajtar::ControleurMajtar(ContexteApplication& ctx, int mode)
    : ctx_(ctx), mode_(mode == 1 ? 1 : 0), suffixe_(ctx.parametres.suffixeeuro) {
  auto b = [this](const char* nom, std::function<void()> f) { m_.brancher(N(nom), Evenement::Click, std::move(f)); };
  // Tab 0.
  b(majtar::kLireTarifSS, [this] {
    // The history buttons are hidden before the checks, so a refused read doesn't leave them
    // offering periods from an earlier one. lireTarifPrestation shows them again.
    m_.montrer(N(majtar::kSuivant), false);
    m_.montrer(N(majtar::kPrecedent), false);
    if (m_.c(N(majtar::kSpecialites)).index < 0) return message(QStringLiteral("Il faut séléctionner une Spécialité"));
    if (m_.c(N(majtar::kZones)).index < 0) return message(QStringLiteral("Il faut séléctionner une zone tarifaire"));
    if (t(majtar::kPrestation).isEmpty()) {
      message(QStringLiteral("Il faut sélectionner une prestation pour en lire le tarif"));
      return m_.donnerFocus(N(majtar::kPrestation));
    }
    lireTarifPrestation();
  });
  b(majtar::kMajTarifSS, [this] { majTarifPrestation(); });
  b(majtar::kSupprimerTarifSS, [this] { supprimerTarifPrestation(); });
  b(majtar::kAnnulerTarifSS, [this] { annulerTarifsSS(); });
  // While the update command is active a read is in progress of being edited, and typing another
  // act must not reactivate reading. Otherwise the read command follows the box: active with text,
  // inactive when empty.
  m_.brancher(N(majtar::kPrestation), Evenement::Change, [this] {
    if (!m_.c(N(majtar::kMajTarifSS)).actif) m_.activer(N(majtar::kLireTarifSS), !t(majtar::kPrestation).isEmpty());
  });
  // Tab 1.
  b(majtar::kLireDeplacement, [this] { lireTarifDeplacement(); });
  b(majtar::kMajDeplacement, [this] { majTarifDeplacement(); });
  b(majtar::kSupprimerDeplacement, [this] { supprimerTarifDeplacement(); });
  b(majtar::kAnnulerDeplacement, [this] { annulerDeplacement(); });
  // Tab 2.
  b(majtar::kLirePersonnel, [this] { lireTarifPersonnel(); });
  b(majtar::kOuvrirListeActes, [this] { listeActes(); });
  b(majtar::kMajPersonnel, [this] { majTarifPersonnel(); });
  b(majtar::kSupprimerPersonnel, [this] { supprimerTarifPersonnel(); });
  b(majtar::kAnnulerPersonnel, [this] { annulerTarifPersonnel(); });
  b(majtar::kToutesSpecialites, [this] { check2(); });
  b(majtar::kListeActesPersonnels, [this] {
    const EtatControle& l = m_.c(N(majtar::kListeActesPersonnels));
    if (l.index < 0) return;
    const QString ligne = l.elements[l.index];
    // Cuts the act code out of a line made by ListeActesPersonnels. In "K5 (12,5)" the mark is
    // found at 2 and left(3) gives "K5 " with its space, which CodeActeSaisi trims at lookup. A
    // line without the mark is taken whole.
    const qsizetype p = ligne.indexOf(QStringLiteral(" ("));
    m_.definirTexte(N(majtar::kPrestationSaisie), p >= 0 ? ligne.left(p + 1) : ligne);
    m_.montrer(N(majtar::kListeActesPersonnels), false);
    lireTarifPersonnel();
  });
  // History.
  b(majtar::kSuivant, [this] { suivant(-1); });
  b(majtar::kPrecedent, [this] { suivant(+1); });
  // A complete date typed as 8 or 6 digits becomes dd/mm/yyyy.
  for (const char* nom : {majtar::kDebutValidite, majtar::kFinValidite, majtar::kAncienPrixJusquau})
    m_.brancher(N(nom), Evenement::Change, [this, nom] {
      // The text is written back only if the formatting changed it, so a date already in its final
      // form doesn't set off another round of changes.
      const QString f = FormateDateSaisie(t(nom));
      if (f != t(nom)) m_.definirTexte(N(nom), f);
    });
}

// ---------------------------------------------------------------- small pieces

data::BasesDonnees& ControleurMajtar::bases() {
  if (!ctx_.bases) throw Erreur(91, QStringLiteral("La base de facturation n'est pas ouverte."));
  return *ctx_.bases;
}

QString ControleurMajtar::t(const char* nom) const { return m_.c(N(nom)).texte; }

void ControleurMajtar::message(const QString& texte) { ctx_.dialogues.message(QStringLiteral("Velorand"), texte); }

namespace {

QString Periode(const QDate& debut, const QDate& fin) {
  return QStringLiteral("du %1 au %2").arg(debut.toString(QStringLiteral("dd/MM/yyyy")), fin.toString(QStringLiteral("dd/MM/yyyy")));
}

// French takes the plural from 2 upwards: 1 gives "1 spécialité", 2 gives "2 spécialités", and 0
// would take the singular too.
QString Compte(qsizetype n, const char* singulier, const char* pluriel) {
  return QString::number(n) + u' ' + QString::fromUtf8(n > 1 ? pluriel : singulier);
}

}  // namespace

// No speciality or no zone chosen: said before the question, nothing written.
bool ControleurMajtar::ciblesChoisies(const QList<int>& specialites, const QList<int>& zones) {
  if (!specialites.isEmpty() && !zones.isEmpty()) return true;
  message(QStringLiteral("Rien n'est enregistré : choisissez au moins une spécialité et une zone tarifaire dans les "
                         "listes de droite."));
  return false;
}

bool ControleurMajtar::confirmer(const QString& texte) {
  return ctx_.dialogues.message(QStringLiteral("Velorand"), texte, Dialogues::Icone::Aucune,
                                Dialogues::Boutons::OuiNon) == Dialogues::Oui;
}

void ControleurMajtar::vider(std::initializer_list<const char*> noms) {
  for (const char* n : noms) m_.definirTexte(N(n), {});
}

// Tells the view that selections or front lists changed. The callback is optional, so the
// controller also works with no view attached.
void ControleurMajtar::dire() {
  if (listesChangees) listesChangees();
}

// List 2 holds a single choice, kept as the index of its control. The other lists allow several,
// kept as one flag per row in selections_. A row beyond the flags counts as not selected.
bool ControleurMajtar::selectionne(int liste, int i) const {
  if (liste == 2) return m_.c(N(majtar::kZones)).index == i && i >= 0;
  return i >= 0 && i < selections_[liste].size() && selections_[liste][i];
}

// Returns row numbers in ascending order, not codes. specialitesCibles and zonesCibles turn them
// into codes for the database.
QList<int> ControleurMajtar::selection(int liste) const {
  QList<int> s;
  const int n = static_cast<int>(m_.c(N(kListes[liste])).elements.size());
  for (int i = 0; i < n; ++i)
    if (selectionne(liste, i)) s << i;
  return s;
}

int ControleurMajtar::premierSelectionne(int liste) const {
  const QList<int> s = selection(liste);
  return s.isEmpty() ? -1 : s.first();
}

// For list 1 this clears the flags alone and leaves the index of its control where it was, so a
// test on that index says nothing about the flags.
void ControleurMajtar::deselectionner(int liste) {
  if (liste == 2) {
    m_.definirIndex(N(majtar::kZones), -1);
  } else {
    selections_[liste].fill(false);
  }
  dire();
}

void ControleurMajtar::selectionner(int liste, int i, bool oui) {
  // A row out of range is ignored without a message. Callers depend on it: premierSelectionne
  // returns -1 when nothing is selected and the value is passed on unchecked.
  if (i < 0 || i >= m_.c(N(kListes[liste])).elements.size()) return;
  if (liste == 2) {
    // In the single-choice list, deselecting a row that isn't the current one must leave the
    // current choice alone.
    if (oui) m_.definirIndex(N(majtar::kZones), i);
    else if (m_.c(N(majtar::kZones)).index == i) m_.definirIndex(N(majtar::kZones), -1);
  } else {
    // The flags are first brought to the length of the list, so the write on the next line stays
    // inside them even if rows were added since.
    selections_[liste].resize(m_.c(N(kListes[liste])).elements.size());
    selections_[liste][i] = oui;
  }
  dire();
}

// A click on a disabled or hidden list does nothing. In list 2 it selects and can't deselect, in
// the others it toggles the row, and in list 1 it also moves the index that the read commands
// check.
void ControleurMajtar::cliquerListe(int liste, int i) {
  const QString nom = N(kListes[liste]);
  if (!m_.c(nom).actif || !m_.c(nom).visible || i < 0 || i >= m_.c(nom).elements.size()) return;
  if (liste == 2) return selectionner(2, i, true);
  if (liste == 1) m_.definirIndex(nom, i);
  selectionner(liste, i, !selectionne(liste, i));
}

// Says which list stands in front on each side; 0 leaves that side as it was. So (1, 2) shows the
// sources, (3, 4) the targets, and (1, 0) changes just the left side.
void ControleurMajtar::devantListes(int gauche, int droite) {
  if (gauche) devantGauche_ = gauche;
  if (droite) devantDroite_ = droite;
  dire();
}

int ControleurMajtar::codeSpecialite(int i) const { return m_.c(N(majtar::kSpecialites)).donnees.value(i).toInt(); }
int ControleurMajtar::codeZone(int i) const { return m_.c(N(majtar::kZones)).donnees.value(i).toInt(); }

int ControleurMajtar::specialiteSituation() const { return static_cast<int>(NombreEnTete(situation_.specialite)); }

// Runs a database pass with the 15 commands disabled and a status text shown, so no second command
// can start from the form meanwhile. Each command gets back the state it had before the pass. For
// that reason callers must set new command states after this returns: set inside the pass, they
// would be overwritten.
void ControleurMajtar::pendantPasse(const QString& texte, const std::function<void()>& passe) {
  QList<bool> actifs;
  for (int i = 1; i <= 15; ++i) {
    actifs << m_.c(N("Command") + QString::number(i)).actif;
    m_.activer(N("Command") + QString::number(i), false);
  }
  m_.definirTexte(N(majtar::kEtat), texte);
  auto retablir = [&] {
    for (int i = 1; i <= 15; ++i) m_.activer(N("Command") + QString::number(i), actifs[i - 1]);
    m_.definirTexte(N(majtar::kEtat), {});
  };
  try {
    // If the pass throws, the commands and the status text are restored before the exception goes
    // on; without this the form would stay locked after a failed write.
    passe();
  } catch (...) {
    retablir();
    throw;
  }
  retablir();
}

void ControleurMajtar::montrerListesSource() {
  for (const char* l : {majtar::kSpecialites, majtar::kZones}) {
    m_.montrer(N(l), true);
    m_.activer(N(l), true);
  }
  devantListes(1, 2);
}

// The end of validity is left in place on purpose of the callers' next entry: only the six amounts
// and the start date are emptied.
void ControleurMajtar::viderDeplacements() {
  for (int k = 0; k < 6; ++k) m_.definirTexte(dep(k), {});
  vider({majtar::kDebutValidite});
}

QList<int> ControleurMajtar::specialitesCibles() const {
  QList<int> r;
  for (int s : selection(3)) r << codeSpecialite(s);
  return r;
}

QList<int> ControleurMajtar::zonesCibles() const {
  QList<int> r;
  for (int z : selection(4)) r << codeZone(z);
  return r;
}

bool ControleurMajtar::datesDansLOrdre(const QDate& debut, const QDate& fin) {
  // A period of a single day, with both dates equal, is accepted.
  if (fin >= debut) return true;
  message(QStringLiteral("la Date de Début de Validité doit etre Antérieure à la Date de Fin de Validité =") + t(majtar::kFinValidite));
  m_.donnerFocus(N(majtar::kDebutValidite));
  return false;
}

// The periods read earlier no longer match the table after a write, so the history is emptied and
// its position set to -1. Update and delete stay inactive until a new read. Must be called after
// pendantPasse, which would otherwise restore the old command states.
void ControleurMajtar::apresEcriture(int onglet) {
  historique_[onglet].clear();
  position_[onglet] = -1;
  const BoutonsOnglet& b = kBoutons[onglet];
  m_.activer(N(b.lire), true);
  m_.activer(N(b.ecrire), false);
  m_.activer(N(b.supprimer), false);
  m_.activer(N(b.annuler), true);
}

bool ControleurMajtar::lireDates(QDate& debut, QDate& fin) {
  debut = LireDateSaisie(t(majtar::kDebutValidite));
  fin = LireDateSaisie(t(majtar::kFinValidite));
  if (!debut.isValid() || !fin.isValid()) {
    message(kDateInvalide);
    // With both dates invalid the focus goes to the start date; it goes to the end date when that
    // is the sole one at fault.
    m_.donnerFocus(N(debut.isValid() ? majtar::kFinValidite : majtar::kDebutValidite));
    return false;
  }
  return true;
}

// The amounts come back in the order of the boxes given, and callers use them by position. It
// stops at the first box that can't be read, so after false the list is incomplete and must not be
// used.
bool ControleurMajtar::lireMontants(const QStringList& boites, QList<Decimal>& montants) {
  montants.clear();
  for (const QString& nom : boites) {
    // The converted text is written back to the box first, then parsed from there, so the user
    // sees exactly the text that was read.
    m_.definirTexte(nom, ConvertitSeparateurDecimal(m_.c(nom).texte));
    const std::optional<Decimal> v = LireMontant(m_.c(nom).texte);
    if (!v) {
      message(QStringLiteral("Montant non numerique"));
      m_.donnerFocus(nom);
      return false;
    }
    montants << *v;
  }
  return true;
}

// ---------------------------------------------------------------- opening

void ControleurMajtar::charger() {
  situation_ = LireSituationTarifs(ctx_);
  const QString legende = suffixe_.toUpper() == QLatin1String("E") ? QStringLiteral("Tarifs en euros")
                                                                    : QStringLiteral("Tarifs en francs");
  for (const char* f : {"Frame1", "Frame2", "Frame3"}) m_.definirLegende(N(f), legende);
  if (mode_ == 0) {
    onglet_ = 0;
    m_.activer(N(majtar::kLireTarifSS), false);
    m_.montrer(N(majtar::kSuivant), false);
    m_.montrer(N(majtar::kPrecedent), false);
  } else {
    onglet_ = 2;
    m_.montrer(N(majtar::kZones), false);
  }
  devantListes(1, 2);
  for (const char* c : {majtar::kMajTarifSS, majtar::kSupprimerTarifSS, majtar::kMajDeplacement, majtar::kSupprimerDeplacement, majtar::kAnnulerTarifSS, majtar::kAnnulerDeplacement, majtar::kAnnulerPersonnel})
    m_.activer(N(c), false);
  // The lists must be filled before the two initialisers, which return at once on an empty list.
  ChargerListesTarifs();
  initlist1();
  initlist2();
  if (mode_ == 1) {
    m_.montrer(N(majtar::kZones), false);
    m_.montrer(N(majtar::kZonesCibles), false);
    // The only tab of this mode is chosen as a click would: "Toutes les
    // Spécialités" is shown and the commands start from the choosing state.
    choisirOnglet(2);
  }
  // The form model hides these two boxes when it is built, so they are shown here, in both modes.
  m_.montrer(N(majtar::kAncienPrix), true);
  m_.montrer(N(majtar::kAncienPrixJusquau), true);
}

QString ControleurMajtar::effetTarifsSS() {
  QString aligner;
  // When NomTarifsSecu gives no name the parameter isn't read, aligner stays empty and the text
  // for the unaligned case is returned.
  if (QString nom = NomTarifsSecu(ctx_); !nom.isEmpty())
    aligner = data::LireParametre(bases(), nom, QStringLiteral("0")).trimmed();
  const QString base = QStringLiteral(
      "Ces tarifs sont les bases de remboursement de l'Assurance Maladie. Les feuilles de soins facturent vos tarifs "
      "personnels (Paramètres › Tarifs personnels)");
  if (aligner == QLatin1String("1"))
    return base + QStringLiteral(" : à la prochaine lecture de votre CPS, Velorand vous proposera d'aligner ceux qui "
                                 "diffèrent du nouveau tarif.");
  return base + QStringLiteral(", qui ne changent pas : modifiez-les vous-même, ou cochez « Aligner systématiquement "
                               "les tarifs sur les tarifs de la CPAM » dans les options pour que Velorand vous "
                               "propose de les aligner à chaque lecture de votre CPS.");
}

void ControleurMajtar::ChargerListesTarifs() {
  // The end date starts from the value of FinOuverte, so a user who types just a start date gets
  // that end.
  m_.definirTexte(N(majtar::kFinValidite), date(FinOuverte()));
  m_.viderListe(N(majtar::kSpecialites));
  m_.viderListe(N(majtar::kSpecialitesCibles));
  m_.montrer(N(majtar::kToutesSpecialites), false);
  // Lists 1 and 3 receive the same rows in the same order, and so do the zone lists 2 and 4 below.
  // montrerListesChoisies depends on this when it uses a row number of a source list in its target
  // list. The sort by code is needed by initlist1.
  QSqlQuery q = bases().executer(QStringLiteral("select code, libelle from specialites order by code"));
  int n = 0;
  while (q.next()) {
    const int code = q.value(0).toInt();
    // The code is padded to two digits for display, so 1 shows as "(01) ", while the number itself
    // is kept as the item's data.
    const QString texte = u'(' + QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0')) + QStringLiteral(") ") +
                          q.value(1).toString();
    m_.ajouterElement(N(majtar::kSpecialites), texte, code);
    m_.ajouterElement(N(majtar::kSpecialitesCibles), texte, code);
    ++n;
  }
  selections_[1] = QList<bool>(n, false);
  selections_[3] = QList<bool>(n, false);
  // Without specialities the method stops before filling the zones.
  if (n == 0) {
    message(QStringLiteral("Erreur !! Pas de spécialité dans la base !!!"));
    dire();
    return;
  }
  for (const char* l : {majtar::kZones, majtar::kZonesCibles}) {
    m_.viderListe(N(l));
    for (const ZoneTarif& z : kZonesTarifs) m_.ajouterElement(N(l), QString::fromUtf8(z.texte), z.code);
  }
  selections_[4] = QList<bool>(kZonesTarifs.size(), false);
  dire();
}

// Goes up the sorted codes to the first one not below the card's speciality. With codes 1, 3, 7
// and speciality 4 the index lands on 7, but the row isn't marked since the codes differ; with
// speciality 3 it lands on 3 and marks it. Beyond the highest code the index stays on the last
// row.
void ControleurMajtar::initlist1() {
  const qsizetype n = m_.c(N(majtar::kSpecialites)).elements.size();
  if (n == 0 || !situation_.presente) return;
  const int specialite = specialiteSituation();
  int i = 0;
  while (specialite > codeSpecialite(i) && i < n - 1) ++i;
  m_.definirIndex(N(majtar::kSpecialites), i);
  if (codeSpecialite(i) == specialite) selectionner(1, i, true);
}

void ControleurMajtar::initlist2() {
  const qsizetype n = m_.c(N(majtar::kZones)).elements.size();
  if (n == 0 || !situation_.presente) return;
  // The first zone is a default that remains if the convention below isn't a number.
  selectionner(2, 0, true);
  bool ok = false;
  const int convention = situation_.convention.toInt(&ok);
  if (!ok) return;
  // Zone codes combine the convention, times 100, with the zone number: convention 1 and zone 24
  // look for 124. If no code matches, the search ends on the last zone of the list.
  const int cible = convention * 100 + static_cast<int>(NombreEnTete(situation_.zone));
  int i = 0;
  while (codeZone(i) != cible && i < n - 1) ++i;
  selectionner(2, i, true);
}

// Puts a tab back into its choosing state: reading is possible, update, delete and cancel are not,
// and the boxes are emptied. A tab that isn't visible is ignored, and the current one stays.
void ControleurMajtar::choisirOnglet(int i) {
  if (!ongletVisible(i)) return;
  onglet_ = i;
  m_.definirValeur(N(majtar::kToutesSpecialites), 0);
  if (i < 2) {
    const BoutonsOnglet& b = kBoutons[i];
    m_.montrer(N(majtar::kToutesSpecialites), false);
    m_.montrer(N(majtar::kLegendeZones), true);
    m_.activer(N(b.lire), true);
    for (const char* c : {b.ecrire, b.supprimer, b.annuler}) m_.activer(N(c), false);
    montrerListesSource();
    // Old selections are cleared before the initialisers select the card's speciality and zone
    // again; the reverse order would leave nothing selected.
    for (int l = 1; l <= 4; ++l) deselectionner(l);
    if (i == 0)
      vider({majtar::kPrestation, majtar::kTarifConvention, majtar::kTarifAutorite, majtar::kMajorationNuit, majtar::kMajorationDJF, majtar::kDebutValidite});
    else
      viderDeplacements();
    initlist1();
    initlist2();
  } else {
    m_.montrer(N(majtar::kToutesSpecialites), true);
    m_.montrer(N(majtar::kLegendeZones), false);
    m_.activer(N(majtar::kLirePersonnel), true);
    m_.activer(N(majtar::kMajPersonnel), false);
    m_.definirLegende(N(majtar::kMajPersonnel), QStringLiteral("Mise à Jour"));
    m_.activer(N(majtar::kSupprimerPersonnel), false);
    m_.activer(N(majtar::kAnnulerPersonnel), false);
    deselectionner(1);
    // Here the card's speciality is marked only on an exact match, and the index of the list isn't
    // moved, unlike in initlist1.
    for (int k = 0; k < m_.c(N(majtar::kSpecialites)).elements.size(); ++k)
      if (situation_.presente && codeSpecialite(k) == specialiteSituation()) selectionner(1, k, true);
    devantListes(1, 0);
    for (const char* l : {majtar::kZones, majtar::kSpecialitesCibles, majtar::kZonesCibles}) m_.montrer(N(l), false);
    vider({majtar::kPrestationSaisie, majtar::kActeNormalise, majtar::kDebutValidite, majtar::kActeEquivalent, majtar::kPrixPersonnel, majtar::kCoefficient, majtar::kQuantite});
    m_.definirValeur(N(majtar::kCoefficientAutorise), 0);
    initlist2();
  }
}

// ---------------------------------------------------------------- tab 0: act prices

void ControleurMajtar::lireTarifPrestation() {
  vider({majtar::kTarifConvention, majtar::kMajorationNuit, majtar::kMajorationDJF});
  const int zone = codeZone(m_.c(N(majtar::kZones)).index);
  // With several specialities selected, each read replaces the history of the one before, so the
  // history ends up holding the last one read. The first speciality without this act stops the
  // loop with a message.
  for (int s : selection(1)) {
    historique_[0] = LirePrixActe(bases(), suffixe_, codeSpecialite(s), t(majtar::kPrestation), zone);
    // Position 0 is the latest period, the one shown first; -1 means that no period is loaded.
    position_[0] = historique_[0].isEmpty() ? -1 : 0;
    if (historique_[0].isEmpty()) {
      message(QStringLiteral("Cette prestation n'existe pas pour cette spécialité"));
      break;
    }
    montrerPeriode(0, historique_[0].first());
  }
  m_.activer(N(majtar::kMajTarifSS), true);
  // The two price boxes decide what is offered: with text in either one the command updates and
  // deletion is possible, with both empty it is captioned as a creation. The write itself is the
  // same in both cases.
  if (!t(majtar::kTarifAutorite).isEmpty() || !t(majtar::kTarifConvention).isEmpty()) {
    m_.definirLegende(N(majtar::kMajTarifSS), QStringLiteral("Mise à Jour"));
    m_.activer(N(majtar::kSupprimerTarifSS), true);
  } else {
    m_.definirLegende(N(majtar::kMajTarifSS), QStringLiteral("&Créer"));
  }
  m_.montrer(N(majtar::kSuivant), true);
  m_.montrer(N(majtar::kPrecedent), true);
  m_.activer(N(majtar::kLireTarifSS), false);
  m_.activer(N(majtar::kAnnulerTarifSS), true);
  montrerListesChoisies();
}

// After a read: the chosen zones and specialities shown in the lists of the target.
void ControleurMajtar::montrerListesChoisies() {
  for (const char* l : {majtar::kSpecialitesCibles, majtar::kZonesCibles}) {
    m_.montrer(N(l), true);
    m_.activer(N(l), true);
  }
  // The targets start as the key just read: old target selections are dropped, then the first
  // selected speciality and the current zone are marked. The user can add further rows before
  // updating, to copy the tariff to them.
  devantListes(3, 4);
  deselectionner(3);
  deselectionner(4);
  selectionner(3, premierSelectionne(1), true);
  selectionner(4, m_.c(N(majtar::kZones)).index, true);
}

// Dates, amounts, order of dates and targets are checked in turn, and the question is asked last.
// A failed check leaves the boxes as typed, whereas a refused question empties them.
void ControleurMajtar::majTarifPrestation() {
  QDate debut, fin;
  if (!lireDates(debut, fin)) return;
  QList<Decimal> mt;
  if (!lireMontants({N(majtar::kTarifConvention), N(majtar::kTarifAutorite), N(majtar::kMajorationNuit), N(majtar::kMajorationDJF)}, mt)) return;
  // Refused before the question: refused after it, the practitioner's zone would be
  // selected again and a delete would then work on that zone, not the one read.
  if (!datesDansLOrdre(debut, fin)) return;
  const QList<int> specialites = specialitesCibles(), zones = zonesCibles();
  if (!ciblesChoisies(specialites, zones)) return;
  if (!confirmer(kConfirmerRemplacer)) return refusTarifPrestation(false);
  const QString prestation = t(majtar::kPrestation);
  // If the write throws, pendantPasse passes the exception on and nothing below runs: no success
  // message, and the typed values stay in their boxes.
  pendantPasse(kMiseAJour, [&] {
    // The four amounts go by position in the order read above: convention, authorised, night, then
    // Sundays and holidays box. montrerPeriode shows a period in that same order, so both must
    // change together.
    MajPrixActe(bases(), suffixe_, specialites, zones, prestation, {mt[0], mt[1], mt[2], mt[3]}, debut, fin);
  });
  // What was written, once written.
  message(QStringLiteral("Tarif de %1 enregistré %2 pour %3 et %4.")
              .arg(prestation.trimmed(), Periode(debut, fin), Compte(specialites.size(), "spécialité", "spécialités"),
                   Compte(zones.size(), "zone tarifaire", "zones tarifaires")));
  apresEcriture(0);
  for (int l : {3, 4, 1, 2}) deselectionner(l);
  montrerListesSource();
  vider({majtar::kPrestation, majtar::kTarifConvention, majtar::kMajorationNuit, majtar::kMajorationDJF, majtar::kDebutValidite, majtar::kFinValidite, majtar::kTarifAutorite});
  // Done last, since the clearing above also removed the card's speciality and zone from the
  // source lists.
  initlist1();
  initlist2();
}

// After a refused deletion the card's speciality and zone are selected again. After a refused
// update nothing stays selected, and the user has to choose before the next read.
void ControleurMajtar::refusTarifPrestation(bool apresSuppression) {
  deselectionner(3);
  deselectionner(4);
  vider({majtar::kPrestation, majtar::kTarifAutorite, majtar::kTarifConvention, majtar::kMajorationNuit, majtar::kMajorationDJF, majtar::kDebutValidite});
  m_.activer(N(majtar::kMajTarifSS), false);
  m_.activer(N(majtar::kSupprimerTarifSS), false);
  m_.activer(N(majtar::kLireTarifSS), true);
  devantListes(1, 2);
  deselectionner(1);
  deselectionner(2);
  if (apresSuppression) {
    initlist1();
    initlist2();
  }
}

void ControleurMajtar::supprimerTarifPrestation() {
  if (!confirmer(kConfirmerSupprimer)) return refusTarifPrestation(true);
  const QDate debut = LireDateSaisie(t(majtar::kDebutValidite));
  if (!debut.isValid()) {
    message(kDateInvalide);
    return m_.donnerFocus(N(majtar::kDebutValidite));
  }
  const QList<int> specialites = specialitesCibles();
  // Deletion takes the zone from list 2, the one that was read, and not the zones marked in list
  // 4. The specialities do come from the targets. Together with the act and the start date they
  // identify what is removed.
  const int zone = codeZone(m_.c(N(majtar::kZones)).index);
  pendantPasse(kSuppression,
               [&] { SupprimerPrixActe(bases(), suffixe_, specialites, zone, t(majtar::kPrestation), debut); });
  // Comes after the pass, which has just restored the delete command to active.
  apresEcriture(0);
  deselectionner(3);
  deselectionner(2);
  vider({majtar::kPrestation, majtar::kTarifConvention, majtar::kMajorationNuit, majtar::kMajorationDJF, majtar::kDebutValidite, majtar::kFinValidite, majtar::kTarifAutorite});
}

void ControleurMajtar::annulerTarifsSS() {
  m_.montrer(N(majtar::kSuivant), false);
  m_.montrer(N(majtar::kPrecedent), false);
  for (int l = 1; l <= 4; ++l) deselectionner(l);
  vider({majtar::kPrestation, majtar::kTarifConvention, majtar::kMajorationNuit, majtar::kMajorationDJF, majtar::kDebutValidite, majtar::kTarifAutorite});
  initlist1();
  initlist2();
  // Reading is disabled too, as the act box is now empty. With the update command inactive, the
  // Change handler of that box enables reading as soon as an act is typed.
  for (const char* c : {majtar::kMajTarifSS, majtar::kSupprimerTarifSS, majtar::kLireTarifSS}) m_.activer(N(c), false);
  devantListes(1, 2);
}

// ---------------------------------------------------------------- tab 1: travel allowances

void ControleurMajtar::lireTarifDeplacement() {
  m_.montrer(N(majtar::kSuivant), false);
  m_.montrer(N(majtar::kPrecedent), false);
  if (m_.c(N(majtar::kSpecialites)).index < 0) return message(QStringLiteral("Il faut séléctionner une Spécialité"));
  if (m_.c(N(majtar::kZones)).index < 0) return message(QStringLiteral("Il faut séléctionner une zone tarifaire"));
  // Emptied before reading, so that a speciality and zone without a tariff show blank boxes and
  // not the amounts of the previous read.
  for (int k = 0; k < 6; ++k) m_.definirTexte(dep(k), {});
  const int zone = codeZone(m_.c(N(majtar::kZones)).index);
  // Becomes true once at least one selected speciality gives a period, and decides below whether
  // deletion is offered. Updating is offered either way, so a missing tariff can be created.
  bool lu = false;
  for (int s : selection(1)) {
    historique_[1] = LireDeplacement(bases(), suffixe_, codeSpecialite(s), zone);
    position_[1] = historique_[1].isEmpty() ? -1 : 0;
    if (!historique_[1].isEmpty()) {
      montrerPeriode(1, historique_[1].first());
      lu = true;
    }
  }
  m_.activer(N(majtar::kLireDeplacement), false);
  m_.activer(N(majtar::kMajDeplacement), true);
  m_.activer(N(majtar::kAnnulerDeplacement), true);
  m_.montrer(N(majtar::kSuivant), true);
  m_.montrer(N(majtar::kPrecedent), true);
  // As on the act-price tab: the key read is the target, and only a tariff read can be deleted.
  if (lu) m_.activer(N(majtar::kSupprimerDeplacement), true);
  montrerListesChoisies();
}

void ControleurMajtar::majTarifDeplacement() {
  QDate debut, fin;
  if (!lireDates(debut, fin)) return;
  QList<Decimal> mt;
  QStringList boites;
  // The boxes are read in the order 0 to 5, the order in which montrerPeriode fills them, so each
  // amount returns to the place it came from.
  for (int k = 0; k < 6; ++k) boites << dep(k);
  if (!lireMontants(boites, mt)) return;
  if (!datesDansLOrdre(debut, fin)) return;
  const QList<int> specialites = specialitesCibles(), zones = zonesCibles();
  if (!ciblesChoisies(specialites, zones)) return;
  if (!confirmer(kConfirmerRemplacer)) return refusDeplacement();
  pendantPasse(kMiseAJour, [&] { MajDeplacement(bases(), suffixe_, specialites, zones, mt, debut, fin); });
  message(QStringLiteral("Tarifs de déplacement enregistrés %1 pour %2 et %3.")
              .arg(Periode(debut, fin), Compte(specialites.size(), "spécialité", "spécialités"),
                   Compte(zones.size(), "zone tarifaire", "zones tarifaires")));
  apresEcriture(1);
  for (int l : {3, 4, 1, 2}) deselectionner(l);
  montrerListesSource();
  viderDeplacements();
}

// Serves a refused update and a refused deletion alike. The card's speciality and zone are not
// selected again, so the source lists end up without a selection.
void ControleurMajtar::refusDeplacement() {
  deselectionner(3);
  deselectionner(4);
  viderDeplacements();
  m_.activer(N(majtar::kMajDeplacement), false);
  m_.activer(N(majtar::kSupprimerDeplacement), false);
  m_.activer(N(majtar::kLireDeplacement), true);
  devantListes(1, 2);
  deselectionner(1);
  deselectionner(2);
}

void ControleurMajtar::supprimerTarifDeplacement() {
  if (!confirmer(kConfirmerSupprimer)) return refusDeplacement();
  const QDate debut = LireDateSaisie(t(majtar::kDebutValidite));
  if (!debut.isValid()) {
    message(kDateInvalide);
    return m_.donnerFocus(N(majtar::kDebutValidite));
  }
  const QList<int> specialites = specialitesCibles();
  // As for act prices, the zone is the one read in list 2, while the specialities come from the
  // target list.
  const int zone = codeZone(m_.c(N(majtar::kZones)).index);
  pendantPasse(kSuppression, [&] { SupprimerDeplacement(bases(), suffixe_, specialites, zone, debut); });
  apresEcriture(1);
  deselectionner(3);
  deselectionner(2);
  viderDeplacements();
}

void ControleurMajtar::annulerDeplacement() {
  for (int l = 1; l <= 4; ++l) deselectionner(l);
  viderDeplacements();
  // Unlike the cancel of the act-price tab, reading is possible at once: no act has to be typed
  // first, a speciality and a zone are enough.
  m_.activer(N(majtar::kLireDeplacement), true);
  m_.activer(N(majtar::kMajDeplacement), false);
  m_.activer(N(majtar::kSupprimerDeplacement), false);
  initlist1();
  initlist2();
  devantListes(1, 2);
}

// ---------------------------------------------------------------- history

void ControleurMajtar::suivant(int sens) {
  if (onglet_ > 1) return;
  const QList<PeriodeTarif>& h = historique_[onglet_];
  int& p = position_[onglet_];
  const QString fin = sens < 0 ? QStringLiteral("Pas de tarif suivant") : QStringLiteral("Pas de tarif précédent");
  if (h.isEmpty()) return message(fin);
  const int cible = p + sens;
  if (cible < 0 || cible >= h.size()) {
    // The position is held inside the list, and the boxes keep the period shown. With 3 periods
    // and position 2, +1 aims at 3, so the position stays 2 and the message appears; a later -1
    // then goes to 1.
    p = cible < 0 ? 0 : static_cast<int>(h.size()) - 1;
    return message(fin);
  }
  p = cible;
  montrerPeriode(onglet_, h[p]);
}

void ControleurMajtar::montrerPeriode(int tab, const PeriodeTarif& p) {
  if (tab == 0) {
    const char* const boites[] = {majtar::kTarifConvention, majtar::kTarifAutorite, majtar::kMajorationNuit, majtar::kMajorationDJF};  // prixconv, prixauto, majornuit, majordjf
    for (int i = 0; i < 4; ++i) m_.definirTexte(N(boites[i]), TexteMontant(p.montants.value(i)));
  } else {
    for (int i = 0; i < 6; ++i) m_.definirTexte(dep(i), TexteMontant(p.montants.value(i)));
  }
  m_.definirTexte(N(majtar::kDebutValidite), date(p.debut));
  m_.definirTexte(N(majtar::kFinValidite), date(p.fin));
}

// ---------------------------------------------------------------- tab 2: personal acts

void ControleurMajtar::lireTarifPersonnel() {
  // With the box ticked, no speciality is needed and the common row alone is looked up. Otherwise
  // the first selected speciality is used.
  const bool tous = m_.estCoche(N(majtar::kToutesSpecialites));
  if (m_.c(N(majtar::kSpecialites)).index < 0 && !tous) return message(QStringLiteral("Il faut séléctionner une Spécialité"));
  if (t(majtar::kPrestationSaisie).isEmpty()) {
    message(QStringLiteral("Il faut sélectionner une prestation pour en lire le tarif"));
    return m_.donnerFocus(N(majtar::kPrestationSaisie));
  }
  vider({majtar::kActeNormalise, majtar::kActeEquivalent, majtar::kPrixPersonnel, majtar::kCoefficient, majtar::kQuantite});
  m_.definirValeur(N(majtar::kCoefficientAutorise), 0);
  m_.definirValeur(N(majtar::kDesactiveDansListe), 0);
  auto remplir = [this](const ActePersonnel& a, bool ancien) {
    m_.definirTexte(N(majtar::kPrestationSaisie), a.acteSaisi);
    m_.definirTexte(N(majtar::kActeNormalise), a.acte);
    m_.definirValeur(N(majtar::kCoefficientAutorise), a.coefAutorise ? 1 : 0);
    m_.definirValeur(N(majtar::kDesactiveDansListe), a.pasListe ? 1 : 0);
    m_.definirTexte(N(majtar::kActeEquivalent), a.acteEquiv);
    // A price of zero or more gets a leading space, in the place of a sign. Even a price of 0
    // therefore leaves the box non-empty, which the test on it further down relies on.
    m_.definirTexte(N(majtar::kPrixPersonnel), a.prix ? (*a.prix >= 0 ? QStringLiteral(" ") : QString()) +
                                              Decimal::DepuisDouble(*a.prix).reduit().texte()
                                        : QString());
    m_.definirTexte(N(majtar::kCoefficient), a.complement);
    m_.definirTexte(N(majtar::kQuantite), a.qualif);
    if (ancien) {
      m_.definirTexte(N(majtar::kAncienPrix), TexteMontant(a.ancienPrix));
      m_.definirTexte(N(majtar::kAncienPrixJusquau), date(a.ancienPrixFin));
    }
  };
  if (tous) {
    const auto a = LireActePersonnel(bases(), suffixe_, {}, t(majtar::kPrestationSaisie));
    if (!a) message(QStringLiteral("Cette prestation n'existe pas, ou n'est pas commune à toutes les spécialités"));
    else
      remplir(*a, false);
  } else if (const int s = premierSelectionne(1); s >= 0) {
    // This read can return the common ALL row when the speciality has none of its own. Saving
    // afterwards with the speciality selected writes a row for that speciality and leaves the
    // common one as it was.
    const auto a = LireActePersonnel(bases(), suffixe_, QString::number(codeSpecialite(s)), t(majtar::kPrestationSaisie));
    if (!a)
      message(QStringLiteral("Cette prestation n'existe pas pour cette spécialité, ou n'est pas commune à toutes les "
                             "spécialités"));
    else
      remplir(*a, true);
  }
  m_.activer(N(majtar::kMajPersonnel), true);
  // The price box was emptied above and is filled only from a row that has a price, so text in it
  // stands for a tariff that was found. Without it the command is captioned as a creation and
  // deletion stays off.
  const bool lu = !t(majtar::kPrixPersonnel).isEmpty();
  m_.definirLegende(N(majtar::kMajPersonnel), lu ? QStringLiteral("Mise à Jour") : QStringLiteral("&Créer"));
  m_.activer(N(majtar::kSupprimerPersonnel), lu);
  m_.activer(N(majtar::kLirePersonnel), false);
  m_.activer(N(majtar::kAnnulerPersonnel), true);
  for (const char* l : {majtar::kZones, majtar::kZonesCibles}) {
    m_.montrer(N(l), false);
    m_.activer(N(l), false);
  }
  m_.montrer(N(majtar::kSpecialites), true);
  devantListes(1, 0);
  // With all specialities ticked the list is locked, so no single speciality can be added to the
  // choice.
  m_.activer(N(majtar::kSpecialites), !tous);
}

// Lists the acts of the first selected speciality alone, without the common ones. With no
// speciality or no act the method returns before showing the popup, so no empty list opens.
void ControleurMajtar::listeActes() {
  m_.viderListe(N(majtar::kListeActesPersonnels));
  const int s = premierSelectionne(1);
  if (s < 0) return;
  const QStringList lignes = ListeActesPersonnels(bases(), suffixe_, QString::number(codeSpecialite(s)));
  if (lignes.isEmpty()) return;
  for (const QString& l : lignes) m_.ajouterElement(N(majtar::kListeActesPersonnels), l);
  m_.montrer(N(majtar::kListeActesPersonnels), true);
}

void ControleurMajtar::majTarifPersonnel() {
  if (t(majtar::kPrestationSaisie).isEmpty()) return message(QStringLiteral("Veuillez saisir une prestation S V P"));
  if (t(majtar::kActeNormalise).isEmpty())
    return message(QStringLiteral("Veuillez saisir l' acte normalisé correspondant à la prestation"));
  const QDate finAncien = LireDateSaisie(t(majtar::kAncienPrixJusquau));
  // Text that isn't a date is refused, and so is an old price without an end date. An end date
  // without an old price is accepted.
  if (!t(majtar::kAncienPrixJusquau).isEmpty() && !finAncien.isValid())
    return message(QStringLiteral("Veuillez saisir une ancienne date valide SVP"));
  if (t(majtar::kAncienPrixJusquau).isEmpty() && !t(majtar::kAncienPrix).isEmpty())
    return message(QStringLiteral("Veuillez saisir une date de fin valide SVP"));
  ActePersonnel a;
  // An empty price stores 0 and an empty old price nothing; letters are refused.
  for (const char* nom : {majtar::kPrixPersonnel, majtar::kAncienPrix}) {
    // The separator is converted and shown first, then the box is read again. A blank box is
    // skipped, so its amount stays unset: the price becomes 0 after the loop and the old price is
    // stored as empty.
    m_.definirTexte(N(nom), ConvertitSeparateurDecimal(t(nom)));
    if (t(nom).trimmed().isEmpty()) continue;
    const std::optional<Decimal> v = LireMontant(t(nom));
    if (!v) {
      message(QStringLiteral("Montant non numerique"));
      return m_.donnerFocus(N(nom));
    }
    (QLatin1String(nom) == QLatin1String(majtar::kPrixPersonnel) ? a.prix : a.ancienPrix) = v->versDouble();
  }
  if (!a.prix) a.prix = 0.0;
  a.acteSaisi = t(majtar::kPrestationSaisie);
  a.acte = t(majtar::kActeNormalise);
  a.acteEquiv = t(majtar::kActeEquivalent);
  a.complement = t(majtar::kCoefficient);
  a.qualif = t(majtar::kQuantite);
  a.coefAutorise = m_.estCoche(N(majtar::kCoefficientAutorise));
  a.pasListe = m_.estCoche(N(majtar::kDesactiveDansListe));
  a.ancienPrixFin = finAncien;
  QStringList specialites;
  // On this tab the targets are the rows marked in list 1, not in list 3. One save can thus write
  // the same act for several specialities.
  for (int s : selection(1)) specialites << QString::number(codeSpecialite(s));
  const bool tous = m_.estCoche(N(majtar::kToutesSpecialites));
  if (!tous && specialites.isEmpty())
    return message(QStringLiteral("Rien n'est enregistré : choisissez au moins une spécialité dans la liste, ou cochez "
                                  "toutes les spécialités."));
  if (!confirmer(QStringLiteral("Etes vous sur de vouloir remplacer ou ajouter un enregistrement ?")))
    return refusTarifPersonnel();
  pendantPasse(tous ? QString() : kMiseAJour, [&] {
    // The order matters: writing the common row deletes all rows of the act, so rows for selected
    // specialities must come after it or they would be lost. Each call is a unit of work of its
    // own. check2 clears the selection when the box is ticked, so normally just one of the two
    // runs.
    if (tous) EcrireActeToutesSpecialites(bases(), suffixe_, a);
    if (!specialites.isEmpty()) EcrireActePersonnel(bases(), suffixe_, specialites, a);
  });
  message(QStringLiteral("Tarif personnel de %1 enregistré pour %2.")
              .arg(a.acteSaisi.trimmed(), tous ? QStringLiteral("toutes les spécialités")
                                               : Compte(specialites.size(), "spécialité", "spécialités")));
  vider({majtar::kPrestationSaisie, majtar::kActeNormalise, majtar::kActeEquivalent, majtar::kPrixPersonnel, majtar::kCoefficient, majtar::kQuantite, majtar::kAncienPrix, majtar::kAncienPrixJusquau});
  m_.definirValeur(N(majtar::kCoefficientAutorise), 0);
  m_.definirValeur(N(majtar::kDesactiveDansListe), 0);
  deselectionner(1);
  devantListes(1, 0);
  // The box is cleared and the speciality list, locked while it was ticked, is made usable again
  // for the next entry.
  if (tous) {
    m_.definirValeur(N(majtar::kToutesSpecialites), 0);
    m_.montrer(N(majtar::kSpecialites), true);
    m_.activer(N(majtar::kSpecialites), true);
  }
  m_.activer(N(majtar::kLirePersonnel), true);
  m_.activer(N(majtar::kAnnulerPersonnel), true);
  m_.activer(N(majtar::kMajPersonnel), false);
  m_.activer(N(majtar::kSupprimerPersonnel), false);
  initlist1();
}

void ControleurMajtar::supprimerTarifPersonnel() {
  if (!confirmer(QStringLiteral("Etes vous sur de vouloir supprimer un enregistrement?"))) return refusTarifPersonnel();
  // The act is kept in a variable because the box may be emptied before the deletions are done.
  const QString acte = t(majtar::kPrestationSaisie);
  if (m_.estCoche(N(majtar::kToutesSpecialites))) {
    // With the box ticked the common row is deleted, and rows of single specialities stay. If
    // there is none, the method stops here and the remaining boxes keep their text.
    bool fait = false;
    pendantPasse(kSuppression, [&] { fait = SupprimerActePersonnel(bases(), suffixe_, kToutesSpecialites, acte); });
    if (!fait) {
      message(QStringLiteral("Cette Prestation n'existe pas ou n'est pas commune à toutes les Spécialités"));
      vider({majtar::kPrestationSaisie});
      m_.definirValeur(N(majtar::kToutesSpecialites), 0);
      m_.activer(N(majtar::kSpecialitesCibles), true);
      return;
    }
  }
  m_.definirValeur(N(majtar::kToutesSpecialites), 0);
  // Also reached after the common row was deleted. Ticking the box clears the selection, so s is
  // then normally -1 and the method goes straight to emptying the form.
  const int s = premierSelectionne(1);
  if (s >= 0) {
    bool fait = false;
    pendantPasse(kSuppression, [&] {
      // Deletes the speciality's own row only. If the act on screen came from the common row,
      // nothing matches and the user is told it doesn't exist.
      fait = SupprimerActePersonnel(bases(), suffixe_, QString::number(codeSpecialite(s)), acte);
    });
    if (!fait) {
      message(QStringLiteral("Cette Prestation n'existe pas "));
      vider({majtar::kPrestationSaisie});
      selectionner(1, s, false);
      return;
    }
  }
  // If no speciality is selected, -1 is passed and selectionner ignores it.
  selectionner(1, premierSelectionne(1), false);
  vider({majtar::kPrestationSaisie, majtar::kActeNormalise, majtar::kActeEquivalent, majtar::kPrixPersonnel, majtar::kCoefficient, majtar::kQuantite});
  m_.definirValeur(N(majtar::kCoefficientAutorise), 0);
  m_.definirValeur(N(majtar::kToutesSpecialites), 0);
  m_.activer(N(majtar::kLirePersonnel), true);
  m_.activer(N(majtar::kAnnulerPersonnel), true);
  m_.activer(N(majtar::kMajPersonnel), false);
  m_.activer(N(majtar::kSupprimerPersonnel), false);
}

void ControleurMajtar::refusTarifPersonnel() {
  // The tick is tested before it is cleared, since it tells whether the speciality list was locked
  // and has to be shown and enabled again.
  if (m_.estCoche(N(majtar::kToutesSpecialites))) {
    m_.definirValeur(N(majtar::kToutesSpecialites), 0);
    m_.montrer(N(majtar::kSpecialites), true);
    m_.activer(N(majtar::kSpecialites), true);
  }
  deselectionner(3);
  vider({majtar::kDebutValidite, majtar::kPrestationSaisie});
  m_.definirValeur(N(majtar::kCoefficientAutorise), 0);
  vider({majtar::kActeNormalise, majtar::kActeEquivalent, majtar::kPrixPersonnel, majtar::kCoefficient, majtar::kQuantite, majtar::kAncienPrix, majtar::kAncienPrixJusquau});
  m_.activer(N(majtar::kMajPersonnel), false);
  m_.activer(N(majtar::kSupprimerPersonnel), false);
  m_.activer(N(majtar::kLirePersonnel), true);
  devantListes(1, 0);
  deselectionner(1);
}

void ControleurMajtar::annulerTarifPersonnel() {
  deselectionner(1);
  // Cancelling marks the card's speciality again, on an exact match, whereas a refused question
  // leaves nothing selected.
  for (int k = 0; k < m_.c(N(majtar::kSpecialites)).elements.size(); ++k)
    if (situation_.presente && codeSpecialite(k) == specialiteSituation()) selectionner(1, k, true);
  deselectionner(3);
  vider({majtar::kDebutValidite, majtar::kPrestationSaisie});
  m_.definirValeur(N(majtar::kCoefficientAutorise), 0);
  m_.definirValeur(N(majtar::kToutesSpecialites), 0);
  vider({majtar::kActeNormalise, majtar::kActeEquivalent, majtar::kPrixPersonnel, majtar::kCoefficient, majtar::kQuantite, majtar::kAncienPrix, majtar::kAncienPrixJusquau});
  m_.activer(N(majtar::kMajPersonnel), false);
  m_.definirLegende(N(majtar::kMajPersonnel), QStringLiteral("Mise à Jour"));
  m_.activer(N(majtar::kSupprimerPersonnel), false);
  m_.activer(N(majtar::kLirePersonnel), true);
  devantListes(1, 0);
  // The popup of acts may still be open from listeActes, so it is closed with the rest.
  m_.montrer(N(majtar::kListeActesPersonnels), false);
}

// Runs on a click of the all-specialities box. Ticking it locks the speciality lists and starts a
// new entry, ready to read; unticking it makes the list usable again but leaves the boxes as they
// are.
void ControleurMajtar::check2() {
  if (m_.estCoche(N(majtar::kToutesSpecialites))) {
    m_.activer(N(majtar::kSpecialites), false);
    // Clearing the marks matters for saving: majTarifPersonnel would also write a row for each
    // speciality still selected, beside the common one.
    deselectionner(1);
    m_.activer(N(majtar::kSpecialitesCibles), false);
    deselectionner(3);
    m_.montrer(N(majtar::kZones), false);
    m_.montrer(N(majtar::kZonesCibles), false);
    m_.activer(N(majtar::kLirePersonnel), true);
    for (const char* c : {majtar::kMajPersonnel, majtar::kSupprimerPersonnel, majtar::kAnnulerPersonnel}) m_.activer(N(c), false);
    vider({majtar::kPrestationSaisie, majtar::kActeNormalise, majtar::kActeEquivalent, majtar::kPrixPersonnel, majtar::kCoefficient, majtar::kQuantite});
    m_.definirValeur(N(majtar::kCoefficientAutorise), 0);
  } else {
    m_.montrer(N(majtar::kSpecialites), true);
    m_.activer(N(majtar::kSpecialites), true);
    devantListes(1, 0);
  }
}

// ---------------------------------------------------------------- keys, timer, closing

void ControleurMajtar::tic() { m_.montrer(N(majtar::kEtat), !m_.c(N(majtar::kEtat)).visible); }

void ControleurMajtar::fermer() {
  sheet::EtatSaisieActes& s = ctx_.feuille.saisieactes;
  // Reloads the act entry data of the care sheet, so that it works with the tariffs as edited
  // here. Nothing is done without an open base or while no speciality has been loaded there. The
  // speciality and both control levels are passed back unchanged.
  if (ctx_.bases && s.SpecialiteChargee != 0)
    caresheet::ChargerSaisieActes(s, *ctx_.bases, suffixe_, s.SpecialiteChargee, s.NiveauControleSaisie, s.NiveauControleAnalyse,
                       true);
}

}  // namespace velorand::settings::tarifs
