/*
 * Builds the form over the convention rows of mutuelles4 and drives it through searching, viewing,
 * entering, changing and deleting. Two tables, kChamps and kDrapeaux, tie controls to columns, and
 * the layout, clearing, display, comparison and write code loops over them. A search fills the
 * list and numeros_ in step; showing a row rereads it from the database and takes the snapshot
 * montre_, which a save compares with the fields. Form_Load has to come first, because it sets
 * specialite_, without which a search finds nothing and a save writes nothing. creation_ decides
 * whether a save inserts the fields or works on the selected row.
 */
#include "rules/conventions/editeur_conventions.h"

#include "common/contexte.h"
#include "common/conversions.h"
#include "common/dialogues.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "data/bases.h"
#include "data/motif.h"
#include "rules/complementaires/contrats.h"
#include "rules/complementaires/conventions.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace velorand::rules::complementaires {

namespace {

using G = GenreControle;

// A text box of the convention frame and the column it shows.
struct Champ {
  // nom is the text box and label the caption control beside it; both sit inside kCadreConvention.
  const char* nom;
  // Also the key in the maps of etatChamps and valeursChamps, so a column must appear only once
  // across kChamps and kDrapeaux: a second insert would replace the first.
  const char* colonne;
  const char* label;
  const char* legende;
  QRect placeLabel, placeTexte;
  // Longest text the box accepts, handed to definirLongueurMax.
  int longueur;
  bool rogne;  // written trimmed
};

// A row added here gets its box and caption, and is cleared, shown, compared and written with the
// rest. The column must exist in mutuelles4, since its name goes straight into the insert and
// update statements.
const Champ kChamps[] = {
    {"AMC", "numcontrat", "Label2", "Numéro AMC", QRect(120, 240, 1150, 255), QRect(1320, 210, 1455, 285), 10, true},
    {"libAMC", "libelleorganisme", "Label3", "Libellé AMC", QRect(4200, 270, 950, 255), QRect(5190, 240, 3015, 285), 30,
     true},
    {"signataire", "identsignataire", "Label4", "Signataire", QRect(120, 630, 1400, 255), QRect(1560, 600, 1455, 285), 10,
     true},
    {"libsign", "libellesignataire", "Label5", "Libellé Signataire", QRect(3120, 630, 1300, 255),
     QRect(4440, 600, 3015, 285), 30, true},
    {"typconv", "typeconvention", "Label6", "Type de convention", QRect(120, 990, 1650, 255), QRect(1800, 960, 495, 285),
     2, true},
    {"critsec", "criteresecondaire", "Label7", "Critère secondaire", QRect(2400, 990, 1500, 255),
     QRect(3960, 960, 1095, 285), 9, false},
    {"oper", "oper", "Label8", "Opérateur règlement", QRect(5160, 990, 1650, 255), QRect(6840, 960, 1455, 285), 10, true},
    {"domaine", "domaine", "Label9", "Domaine ", QRect(120, 1350, 900, 255), QRect(1080, 1320, 2775, 285), 20, true},
    {"Routage", "Routage", "Label10", "Code routage", QRect(4100, 1350, 1250, 255), QRect(5400, 1320, 495, 285), 2, true},
    {"hote", "hote", "Label11", "Hote gestionnaire", QRect(5950, 1350, 1350, 255), QRect(7320, 1320, 615, 285), 3, true},
};

// A check box and its flag: ticked for `valeur` (or unless the flag is
// `valeur`), written `siCoche` or `sinon`.
struct Drapeau {
  const char* nom;
  const char* colonne;
  const char* legende;
  QRect place;
  bool tickedUnless;  // ticked unless the value is `valeur`; else ticked only for `valeur`
  // Compared exactly, case included, with the stored text: a lower-case "n" would not count as
  // "N".
  const char* valeur;
  // The pair written back by valeursChamps. The STS box says the opposite of its column, so ticked
  // writes "N" and clear writes "O".
  const char* siCoche;
  const char* sinon;
};

// As every reader reads them: anything but "N" accepts the DRE cancellation
// and rectification; only "1" groups or sets the paper attestation; only "N"
// switches the STS off.
const Drapeau kDrapeaux[] = {
    {fmajcomp::kAcceptationDREAnnulation, "dreannul", "Acceptation DRE annulation", QRect(240, 2040, 2800, 255), true, "N", "O", "N"},
    {fmajcomp::kAcceptationDRERectification, "dremodif", "Acceptation DRE rectification", QRect(240, 2400, 2800, 255), true, "N", "O", "N"},
    {fmajcomp::kConventionGroupee, "conventiongroupee", "Convention groupée", QRect(3240, 2040, 2600, 255), false, "1", "1", "0"},
    {fmajcomp::kAttestationPapier, "attestationpapier", "Usage de l'attestation=1", QRect(3240, 2400, 2600, 255), false, "1", "1", "0"},
    {fmajcomp::kDesactivationSTS, "activationsts", "Désactivation des STS pour ce contrat", QRect(6000, 2400, 3600, 255), false, "N", "N",
     "O"},
};

// Same order as kAccords: the index links an option button to the code stored in typeaccord.
const char* const kOptions[] = {fmajcomp::kAccordTiersPayant, fmajcomp::kAccordHorsTiersPayant, fmajcomp::kAccordTiersPayantEtHors};
// Index 2, the agreement for both cases, is stored as a single space and not as an empty text.
const char* const kAccords[] = {"T", "H", " "};

// Runs parallel to legendes and gauches in the model's constructor; a button added or moved here
// must be added or moved in all three, and the loop bound of 7 follows.
const char* const kBoutons[] = {"Nouveau", "modifier", "supprimer", "Valider", "annuler", fmajcomp::kAncienneTable, "fermer"};

QString Texte(const QSqlRecord& r, const char* colonne) { return NZChaine(r.value(QLatin1String(colonne))); }

// Null and 0 both mean a standard row, which majcomp copies instead of changing.
bool Standard(const QVariant& specialite) { return specialite.isNull() || NZEntier(specialite) == 0; }

}  // namespace

// Frames are placed before the controls that name them as parent, and each text box before its
// maximum length is set.
ModeleFmajcomp::ModeleFmajcomp() : ModeleReglages({QStringLiteral("fmajcomp")}) {
  placer({N("Label1"), G::Etiquette, {}, N("Sélection contrat"), {}, QRect(480, 240, 1400, 255)});
  placer({N(fmajcomp::kSelectionContrat), G::Texte, {}, {}, {}, QRect(1920, 210, 2055, 345)});
  placer({N(fmajcomp::kContrats), G::Liste, {}, {}, {}, QRect(120, 600, 10335, 3015)});
  placer({N(fmajcomp::kCadreConvention), G::Cadre, {}, N("Convention "), {}, QRect(120, 3720, 10335, 2775)});
  for (const Champ& c : kChamps) {
    placer({N(c.label), G::Etiquette, N(fmajcomp::kCadreConvention), N(c.legende), {}, c.placeLabel});
    placer({N(c.nom), G::Texte, N(fmajcomp::kCadreConvention), {}, {}, c.placeTexte});
    definirLongueurMax(N(c.nom), c.longueur);
  }
  // The contract type stays out of kChamps because it is stored as a number: afficher and
  // valeursChamps convert it on the way in and out.
  placer({N(fmajcomp::kLegendeTypeContrat), G::Etiquette, N(fmajcomp::kCadreConvention), N("Type de contrat"), {}, QRect(2880, 240, 850, 255), false});
  placer({N("typcontrat"), G::Texte, N(fmajcomp::kCadreConvention), {}, {}, QRect(3780, 210, 375, 285), false});
  definirLongueurMax(N("typcontrat"), 2);
  placer({N(fmajcomp::kLegendeCodeSTS), G::Etiquette, N(fmajcomp::kCadreConvention), N("Code STS"), {}, QRect(6000, 2070, 900, 255)});
  placer({N(fmajcomp::kCodeSTS), G::Combo, N(fmajcomp::kCadreConvention), {}, {}, QRect(6960, 2040, 735, 315)});
  placer({N(fmajcomp::kCadreAccordDRE), G::Cadre, N(fmajcomp::kCadreConvention), N("Type d'accord DRE"), {}, QRect(8400, 240, 1815, 1335)});
  placer({N(fmajcomp::kAccordTiersPayant), G::Option, N(fmajcomp::kCadreAccordDRE), N("Tiers Payant"), {}, QRect(120, 300, 1600, 255)});
  placer({N(fmajcomp::kAccordHorsTiersPayant), G::Option, N(fmajcomp::kCadreAccordDRE), N("Hors tiers payant"), {}, QRect(120, 660, 1600, 255)});
  placer({N(fmajcomp::kAccordTiersPayantEtHors), G::Option, N(fmajcomp::kCadreAccordDRE), N("TP et hors TP"), {}, QRect(120, 1020, 1600, 255), false});
  for (const Drapeau& d : kDrapeaux) placer({N(d.nom), G::Case, N(fmajcomp::kCadreConvention), N(d.legende), {}, d.place});
  // Captions and left edges in the order of kBoutons. Index 5, "Ancienne table", is the one wider
  // button.
  const char* const legendes[] = {"Nouveau", "Modifier", "Supprimer", "Valider", "Annuler", "Ancienne table", "Fermer"};
  const int gauches[] = {120, 1320, 3240, 5040, 6360, 7560, 9120};
  for (int i = 0; i < 7; ++i)
    placer({N(kBoutons[i]), G::Bouton, {}, N(legendes[i]), {}, QRect(gauches[i], 6600, i == 5 ? 1455 : 1095, 375)});
}

// The handlers capture this, so the controller must stay at the address where it was built. ctx
// and cps are kept by reference and must outlive it.
ControleurFmajcomp::ControleurFmajcomp(ContexteApplication& ctx, const DonneesCPS& cps) : ctx_(ctx), cps_(cps) {
  m_.brancher(N(fmajcomp::kSelectionContrat), Evenement::Change, [this] { rechercher(); });
  m_.brancher(N(fmajcomp::kContrats), Evenement::Click, [this] { afficher(); });
  m_.brancher(N("Nouveau"), Evenement::Click, [this] { nouveau(); });
  m_.brancher(N("modifier"), Evenement::Click, [this] { modifier(); });
  m_.brancher(N("supprimer"), Evenement::Click, [this] { supprimer(); });
  m_.brancher(N("Valider"), Evenement::Click, [this] { valider(); });
  m_.brancher(N("annuler"), Evenement::Click, [this] { annuler(); });
  m_.brancher(N("fermer"), Evenement::Click, [this] { fermer(); });
  // The function is looked up at the click and not at the wiring, so one given later through
  // DefinirAncienneTable is the one that runs.
  m_.brancher(N(fmajcomp::kAncienneTable), Evenement::Click, [this] {
    if (ancienneTable_) ancienneTable_();
  });
  m_.activer(N(fmajcomp::kAncienneTable), false);
}

// An empty function disables the button again.
void ControleurFmajcomp::DefinirAncienneTable(std::function<void()> ouvrir) {
  ancienneTable_ = std::move(ouvrir);
  m_.activer(N(fmajcomp::kAncienneTable), static_cast<bool>(ancienneTable_));
}

// Takes the speciality first, since the search filters on it, then lays out the list, fills the
// STS codes and ends with a search that shows the first rows.
bool ControleurFmajcomp::Form_Load() {
  specialite_ = SpecialiteCourante(cps_);
  if (!specialite_) {
    parcours::Refuser(ctx_, N("Aucune situation de facturation n'est en cours : lisez la carte du praticien pour mettre "
                              "à jour les conventions complémentaires de sa spécialité."));
    return false;
  }
  vue_.largeur = m_.place(N(fmajcomp::kContrats)).width();
  // A negative result leaves before the stored place, the STS codes and the search, so top_ and
  // left_ keep their 0.
  if (printing::InitialiserListe(ctx_, printing::DefinitionDe(ctx_, N("fmajcomp")), N("fmajcomp"), vue_) < 0) return true;
  contratcourant_ = false;
  top_ = static_cast<int>(LireEntier(ctx_.fichierinilocal, "fmajcomp", "top", 0));
  left_ = static_cast<int>(LireEntier(ctx_.fichierinilocal, "fmajcomp", "left", 0));
  // Emptied first so that a second load does not list the four codes twice.
  m_.viderListe(N(fmajcomp::kCodeSTS));
  for (const char* code : {"4", "8", "M", "R"}) m_.ajouterElement(N(fmajcomp::kCodeSTS), N(code));
  rechercher();
  return true;
}

// The place of a minimised or maximised window is not kept: it would be read back as the normal
// place at the next load.
void ControleurFmajcomp::Form_Unload(bool etatNormal, int top, int left) {
  if (!etatNormal) return;
  EcrireTexte(ctx_.fichierinilocal, "fmajcomp", "top", QString::number(top));
  EcrireTexte(ctx_.fichierinilocal, "fmajcomp", "left", QString::number(left));
}

// Empties the view, the numbers and the list control together, because the same index must mean
// the same row in all three. Returns 0 when there is no speciality or no database.
int ControleurFmajcomp::recherchecomp(const QString& texte) {
  vue_.elements.clear();
  numeros_.clear();
  m_.viderListe(N(fmajcomp::kContrats));
  if (!specialite_ || !ctx_.bases) return 0;
  // The typed text is a pattern ("*" any run, "?" any one character, "#" a
  // digit, [..] a class) matching the start of a column; it is bound, never
  // written into the statement. The LIKE may take more rows than the
  // pattern: the exact pattern chooses among them.
  static const char* const colonnes[] = {"numcontrat", "criteresecondaire", "identsignataire", "libellesignataire",
                                         "libelleorganisme"};
  // The added star turns the typed text into a prefix: "12" becomes "12*", which takes "1234" and
  // not "0123".
  const data::MotifLike motif = data::TraduireMotif(texte + u'*');
  QString sql = N("select * from mutuelles4 where specialite = ?");
  QVariantList valeurs{*specialite_};
  // An empty search adds no condition and lists the whole speciality. Otherwise each of the five
  // columns needs its own bound copy of the pattern, so the statement has six markers: one for the
  // speciality and five for the text.
  if (!texte.isEmpty()) {
    QStringList ou;
    for (const char* c : colonnes) {
      ou << N("upper(%1) like upper(?) escape '\\'").arg(QLatin1String(c));
      valeurs << motif.like;
    }
    sql += N(" and (") + ou.join(N(" or ")) + u')';
  }
  sql += N(" order by identsignataire, numcontrat, numero");
  QSqlQuery q = ctx_.bases->executer(sql, valeurs);
  // An empty search keeps the row at once; the loop below would reject a row whose five columns
  // are all Null.
  const auto garder = [&](const QSqlRecord& r) {
    if (texte.isEmpty()) return true;
    for (const char* c : colonnes)
      if (!r.value(QLatin1String(c)).isNull() && motif.correspond(r.value(QLatin1String(c)).toString())) return true;
    return false;
  };
  printing::RemplirListe(
      ctx_, printing::DefinitionDe(ctx_, N("fmajcomp")), N("fmajcomp"), vue_, q,
      [this](const QSqlRecord& r) {
        // Runs once for each row kept by garder, so numeros_ grows in step with the list. The text
        // added to the control is read from the last item of vue_.elements, which must already
        // hold this row.
        numeros_ << static_cast<qint32>(NZEntier(r.value(QStringLiteral("numero"))));
        m_.ajouterElement(N(fmajcomp::kContrats), vue_.elements.constLast().value(0));
      },
      garder);
  return static_cast<int>(numeros_.size());
}

// Every refresh of the list goes through here: the typed search, the load, and the end of a save
// or a deletion. With no row found, the fields are cleared so that they do not go on showing a row
// that is no longer listed.
void ControleurFmajcomp::rechercher() {
  if (recherchecomp(m_.c(N(fmajcomp::kSelectionContrat)).texte) > 0) {
    m_.definirIndex(N(fmajcomp::kContrats), 0);
    return;
  }
  razconv();
  etatSansLigne();
}

void ControleurFmajcomp::razconv() {
  for (const Champ& c : kChamps) m_.definirTexte(N(c.nom), {});
  m_.definirTexte(N("typcontrat"), {});
  // The fields start on the third option, the one valeursChamps writes as a space.
  m_.definirValeur(N(fmajcomp::kAccordTiersPayantEtHors), 1);
  for (const Drapeau& d : kDrapeaux) m_.definirValeur(N(d.nom), 0);
}

// Returns 0 for no selection, and the callers take 0 as "no row". The upper bound also covers an
// index left over from a longer list.
qint32 ControleurFmajcomp::numeroSelectionne() const {
  const EtatControle& l = m_.c(N(fmajcomp::kContrats));
  if (l.index < 0 || l.index >= numeros_.size()) return 0;
  return numeros_.at(l.index);
}

// Buttons are left out because each state sets its own, and the list and search box because they
// must stay usable while the fields are read-only.
void ControleurFmajcomp::activerChamps(bool actif) {
  for (const QString& nom : m_.noms()) {
    const GenreControle g = m_.c(nom).genre;
    if (g == G::Bouton || g == G::Etiquette || nom == QLatin1String(fmajcomp::kContrats) || nom == QLatin1String(fmajcomp::kSelectionContrat))
      continue;
    m_.activer(nom, actif);
  }
}

// The state in which a row is only read: the list is visible and the fields are locked until
// nouveau or modifier opens them.
void ControleurFmajcomp::etatConsultation() {
  m_.montrer(N(fmajcomp::kContrats), true);
  for (const char* b : {"Nouveau", "fermer", "modifier", "supprimer"}) m_.activer(N(b), true);
  for (const char* b : {"Valider", "annuler"}) m_.activer(N(b), false);
  activerChamps(false);
}

// No row to act on: what needs one stays disabled.
void ControleurFmajcomp::etatSansLigne() {
  // Creation mode ends here and the snapshot is emptied, so that no later comparison is made
  // against a row that is gone.
  creation_ = false;
  montre_.clear();
  m_.montrer(N(fmajcomp::kContrats), true);
  for (const char* b : {"Nouveau", "fermer"}) m_.activer(N(b), true);
  for (const char* b : {"modifier", "supprimer", "Valider"}) m_.activer(N(b), false);
}

// Leaves creation mode even when no row is selected; in that case the fields and buttons are not
// touched.
void ControleurFmajcomp::afficher() {
  creation_ = false;
  const qint32 numero = numeroSelectionne();
  if (numero == 0) return;
  // Read again by its number, because the list holds only the columns its definition asks for.
  QSqlQuery q = ctx_.bases->executer(N("select * from mutuelles4 where numero = ?"), {numero});
  if (q.next()) {
    const QSqlRecord r = q.record();
    for (const Champ& c : kChamps) m_.definirTexte(N(c.nom), Texte(r, c.colonne));
    m_.definirTexte(N(fmajcomp::kCodeSTS), Texte(r, "aiguillageSTS"));
    for (const Drapeau& d : kDrapeaux) {
      const QString v = Texte(r, d.colonne);
      // For example a Null dreannul differs from "N" and, with tickedUnless, ticks its box, while
      // a Null activationsts is not "N" and leaves the STS box clear.
      const bool egal = v == QLatin1String(d.valeur);
      m_.definirValeur(N(d.nom), (d.tickedUnless ? !egal : egal) ? 1 : 0);
    }
    const QString accord = Texte(r, "typeaccord");
    // Only "T" and "H" have an option of their own; anything else, a space or a Null included,
    // shows as the third.
    m_.definirValeur(N(accord == QLatin1String("T") ? fmajcomp::kAccordTiersPayant : accord == QLatin1String("H") ? fmajcomp::kAccordHorsTiersPayant : fmajcomp::kAccordTiersPayantEtHors),
                     1);
    m_.definirTexte(N("typcontrat"), QString::number(NZEntier(r.value(QStringLiteral("typecontrat")))));
    // Taken after all the fields are set, and from the controls, so that a later etatChamps gives
    // the same texts for whatever the user leaves alone.
    montre_ = etatChamps();
  }
  etatConsultation();
}

// The list is hidden while the fields no longer describe its selected row. The selection itself
// remains, so creation_ is what tells majcomp to insert.
void ControleurFmajcomp::nouveau() {
  m_.montrer(N(fmajcomp::kContrats), false);
  razconv();
  creation_ = true;
  activerChamps(true);
  for (const char* b : {"Nouveau", "modifier"}) m_.activer(N(b), false);
  for (const char* b : {"Valider", "annuler", "fermer"}) m_.activer(N(b), true);
}

// Works on the fields as afficher left them; montre_ remains the point of comparison for the save.
void ControleurFmajcomp::modifier() {
  if (numeroSelectionne() == 0) return;
  m_.montrer(N(fmajcomp::kContrats), false);
  creation_ = false;
  activerChamps(true);
  // Must follow activerChamps(true), which would open these four boxes again. They can be filled
  // in for a new row but not changed on an existing one.
  for (const char* c : {"signataire", "typconv", "critsec", "AMC"}) m_.activer(N(c), false);
  for (const char* b : {"Nouveau", "modifier", "supprimer"}) m_.activer(N(b), false);
  for (const char* b : {"Valider", "annuler", "fermer"}) m_.activer(N(b), true);
}

void ControleurFmajcomp::annuler() {
  m_.montrer(N(fmajcomp::kContrats), true);
  for (const char* b : {"Nouveau", "fermer"}) m_.activer(N(b), true);
  m_.activer(N("modifier"), numeroSelectionne() != 0);
  m_.activer(N("supprimer"), numeroSelectionne() != 0 && m_.c(N("supprimer")).actif);
  for (const char* b : {"Valider", "annuler"}) m_.activer(N(b), false);
}

// Compares the signatory shown in the form, not the row's number, so any row with the same
// signatory as the sheet's contract counts. Trailing spaces are cut from the sheet's value first:
// "ABC  " compares as "ABC".
bool ControleurFmajcomp::estContratDeLaFeuille() const {
  const FeuilleConventions& f = ctx_.services.regles.feuilleConventions;
  QString contrat = f.ContratFeuille ? f.ContratFeuille() : QString();
  while (contrat.endsWith(u' ')) contrat.chop(1);
  // No contract on the sheet: nothing of it can be changed.
  return !contrat.isEmpty() && m_.c(N("signataire")).texte == contrat;
}

bool ControleurFmajcomp::controlecomp() {
  // The capitals go back into the boxes and not only into the checked copy, because valeursChamps
  // reads the boxes again when the row is written.
  for (const char* c : {"typconv", "Routage"}) m_.definirTexte(N(c), m_.c(N(c)).texte.toUpper());
  Convention c;
  c.typeconvention = m_.c(N("typconv")).texte;
  c.Routage = m_.c(N("Routage")).texte;
  c.aiguillageSTS = m_.c(N(fmajcomp::kCodeSTS)).texte;
  c.attestationpapier = m_.estCoche(N(fmajcomp::kAttestationPapier)) ? N("1") : N("0");
  c.typeaccord = m_.c(N(fmajcomp::kAccordTiersPayantEtHors)).valeur == 1 ? N(" ") : N("T");
  // The same reversed sense as in kDrapeaux: ticked means "N", STS off.
  c.activationsts = m_.estCoche(N(fmajcomp::kDesactivationSTS)) ? N("N") : N("O");
  return ControlerConventionSaisie(ctx_.dialogues, c);
}

// Holds what the controls show, not what is stored: check boxes as their raw value and the
// agreement as an index from 0 to 2, empty when no option is set. It serves only for comparison;
// valeursChamps gives the values to write.
QHash<QString, QString> ControleurFmajcomp::etatChamps() const {
  QHash<QString, QString> e;
  for (const Champ& c : kChamps) e.insert(QLatin1String(c.colonne), m_.c(N(c.nom)).texte);
  e.insert(N("aiguillageSTS"), m_.c(N(fmajcomp::kCodeSTS)).texte);
  for (const Drapeau& d : kDrapeaux) e.insert(QLatin1String(d.colonne), QString::number(m_.c(N(d.nom)).valeur));
  QString accord;
  for (int i = 0; i < 3; ++i)
    if (m_.c(N(kOptions[i])).valeur == 1) accord = QString::number(i);
  e.insert(N("typeaccord"), accord);
  e.insert(N("typecontrat"), m_.c(N("typcontrat")).texte);
  return e;
}

// Must give the same keys as etatChamps, since majcomp looks up each column to write in that
// snapshot.
QHash<QString, QVariant> ControleurFmajcomp::valeursChamps() const {
  QHash<QString, QVariant> v;
  for (const Champ& c : kChamps) {
    const QString t = m_.c(N(c.nom)).texte;
    v.insert(QLatin1String(c.colonne), c.rogne ? t.trimmed() : t);
  }
  v.insert(N("aiguillageSTS"), m_.c(N(fmajcomp::kCodeSTS)).texte);
  for (const Drapeau& d : kDrapeaux)
    v.insert(QLatin1String(d.colonne), N(m_.estCoche(N(d.nom)) ? d.siCoche : d.sinon));
  // Stays a space when no option is set, the same code as the third option.
  QString accord = N(" ");
  for (int i = 0; i < 3; ++i)
    if (m_.c(N(kOptions[i])).valeur == 1) accord = N(kAccords[i]);
  v.insert(N("typeaccord"), accord);
  const double t = NombreEnTete(m_.c(N("typcontrat")).texte);
  // Keeps the number within a signed 16-bit range and drops decimals: 2.7 gives 2, while 40000 or
  // a result that is not finite gives 0.
  v.insert(N("typecontrat"), std::isfinite(t) && std::fabs(t) < 32768 ? static_cast<int>(t) : 0);
  return v;
}

// Three outcomes: creation inserts every field, a standard row is copied into a new row of the
// speciality, and any other row is updated in its changed columns only. The fields are expected to
// have passed controlecomp.
void ControleurFmajcomp::majcomp() {
  if (!specialite_) return;
  data::BasesDonnees& base = *ctx_.bases;
  const QHash<QString, QVariant> valeurs = valeursChamps();
  QStringList colonnes;
  QVariantList v;
  // Adds the speciality last, then one marker for each column. Column and value are always
  // appended together, because their positions pair them in the statement; the order in which the
  // hash is walked does not matter.
  auto inserer = [&] {
    colonnes << N("specialite");
    v << *specialite_;
    QStringList marques(colonnes.size(), N("?"));
    base.executer(N("insert into mutuelles4 (%1) values (%2)").arg(colonnes.join(u','), marques.join(u',')), v);
  };
  if (creation_) {
    for (auto it = valeurs.begin(); it != valeurs.end(); ++it) {
      colonnes << it.key();
      v << it.value();
    }
    inserer();
    return;
  }
  const qint32 numero = numeroSelectionne();
  if (numero == 0) return;
  // The stored row is read afresh: its speciality chooses between copy and update, and its values
  // fill the untouched columns of a copy.
  QSqlQuery q = base.executer(N("select * from mutuelles4 where numero = ?"), {numero});
  if (!q.next()) {
    ctx_.dialogues.message(parcours::kTitreReglages, N("MAJ et pas trouvé ???"));
    return;
  }
  const QSqlRecord r = q.record();
  // A field the user did not change keeps what is stored.
  const QHash<QString, QString> maintenant = etatChamps();
  // Compares form text with form text. A Null attestationpapier shows as an unticked box, "0"
  // before and "0" now, so it counts as untouched although the form would write "0".
  auto touche = [&](const QString& colonne) { return maintenant.value(colonne) != montre_.value(colonne); };
  if (Standard(r.value(QStringLiteral("specialite")))) {
    // A standard row stays as it is: the change becomes a row of the speciality.
    for (auto it = valeurs.begin(); it != valeurs.end(); ++it) {
      colonnes << it.key();
      // Untouched columns are copied from the stored value, Nulls included; only touched ones take
      // the form's value.
      v << (touche(it.key()) ? it.value() : r.value(it.key()));
    }
    inserer();
    return;
  }
  for (auto it = valeurs.begin(); it != valeurs.end(); ++it)
    if (touche(it.key())) {
      // With only domaine changed this gives "set domaine = ?", followed by two bound values, the
      // text and the numero.
      colonnes << it.key() + N(" = ?");
      v << it.value();
    }
  // A row stored under another speciality moves to the current one on saving, even when no field
  // was touched.
  if (NZEntier(r.value(QStringLiteral("specialite"))) != *specialite_) {
    colonnes << N("specialite = ?");
    v << *specialite_;
  }
  // With nothing changed there is no column to set, and an update without one would not be valid
  // SQL.
  if (colonnes.isEmpty()) return;
  // Bound last, to match the marker of the where clause after those of the set list.
  v << numero;
  base.executer(N("update mutuelles4 set %1 where numero = ?").arg(colonnes.join(N(", "))), v);
}

// Nothing is written unless controlecomp accepts the fields; after a refusal the form stays in
// entry so that the user can correct them.
void ControleurFmajcomp::valider() {
  if (!creation_ && numeroSelectionne() == 0) return;
  if (estContratDeLaFeuille()) contratcourant_ = true;
  if (!controlecomp()) return;
  majcomp();
  m_.montrer(N(fmajcomp::kContrats), true);
  for (const char* b : {"Nouveau", "fermer", "modifier"}) m_.activer(N(b), true);
  for (const char* b : {"Valider", "annuler"}) m_.activer(N(b), false);
  // Reloads the list after the write, so that rows and numeros_ include an inserted row and the
  // changed values.
  rechercher();
}

// The number is taken before the question, and it is this number that gets deleted. The contract
// of the open sheet is refused before anything is asked.
void ControleurFmajcomp::supprimer() {
  const qint32 numero = numeroSelectionne();
  if (numero == 0) return;
  if (estContratDeLaFeuille()) {
    ctx_.dialogues.message(parcours::kTitreReglages,
                           N("Le contrat à supprimer est en cours pour la feuille de soins : suppression impossible"));
    return;
  }
  if (ctx_.dialogues.message(N("ATTENTION"),
                             N("Confirmez-vous la suppression définitive de cette convention avec un organisme "
                               "complémentaire ?"),
                             Dialogues::Icone::Aucune, Dialogues::Boutons::OkAnnuler) != Dialogues::Ok)
    return;
  ctx_.bases->executer(N("delete from mutuelles4 where numero = ?"), {numero});
  // Rebuilds the list without the deleted row, and so drops its number from numeros_.
  rechercher();
}

void ControleurFmajcomp::fermer() {
  if (contratcourant_) {
    ctx_.dialogues.message(parcours::kTitreReglages, N("Vous avez modifié des éléments du contrat complémentaire en cours "
                                                       ": la feuille de soins va être annulée"));
    // The beneficiary goes before the new sheet asks, and the identity after
    // it whatever the answer: a kept sheet must not go on with the routing and
    // agreement of the convention just changed. What closing asks of the care
    // sheet (ctx.services.regles); not given: there is no sheet to reset.
    const FeuilleConventions f = ctx_.services.regles.feuilleConventions;
    // f is a copy, so the three functions stay those read above even if one of the calls replaces
    // the services in ctx_. Each is optional and tested by itself.
    if (f.OterBeneficiaire) f.OterBeneficiaire();
    if (f.NouvelleFeuille) f.NouvelleFeuille();
    if (f.RazIdentitePatient) f.RazIdentitePatient();
  }
  // Last on purpose: the window closes only after the sheet has been dealt with.
  if (fermeture) fermeture();
}

}  // namespace velorand::rules::complementaires
