/*
 * Builds the speciality settings window and moves its entries between the controls and the tables
 * specialites and T18. Selecting a list row runs afficher, which loads that speciality; a user's
 * edit runs changement, which enables Apply. Apply runs controle, then enregistre if nothing was
 * refused, then afficher again so that the window shows what the database holds. The flag
 * chargement_ separates texts set by the code from the user's edits. Code 0 stands for all
 * specialities: it has T18 rows but no exclusion or ages.
 */
#include "rules/parcours/exclusions_metiers.h"

#include "common/contexte.h"
#include "data/bases.h"
#include "common/conversions.h"
#include "rules/parcours/reglages_communs.h"
#include "velorand/utf8_qt.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace velorand::rules::parcours {

namespace {
using G = GenreControle;

// The three leading spaces take the place of the two-digit code and space that start the other
// rows.
const QString kToutes = QStringLiteral("   Toutes spécialités");

// Null gives an empty text while 0 gives "0", so an age range starting at 0 stays distinct from no
// range.
QString texte(const QVariant& v) { return v.isNull() ? QString() : QString::number(v.toLongLong()); }
// A duration: a number as the workstation reads it (decimal comma, or point).
bool dureeValide(const QString& t) { return EstNumerique(QVariant(t)) && !t.trimmed().isEmpty(); }
// An age: whole years, the columns hold no fraction.
bool ageValide(const QString& t) {
  // One to three digits with optional blanks around them, hence 0 to 999; "12,5", "-1" and an
  // empty text are refused.
  static const QRegularExpression entier(QStringLiteral("^\\s*\\d{1,3}\\s*$"));
  return entier.match(t).hasMatch();
}
// Expects a text that ageValide accepted: toInt turns anything unreadable into 0, which would be
// stored as a real age.
QVariant age(const QString& t) { return t.trimmed().toInt(); }

// The first T18 row of the pair: its id, or Null.
QVariant ligneT18(data::BasesDonnees& b, int contexte, int code, QVariant* durval = nullptr) {
  // Ordering by id makes the choice stable: if the pair has several rows, reading and writing both
  // use the one with the lowest id.
  QSqlQuery q = b.executer(QStringLiteral("select id, durval from T18 where contexte = ? and specialite = ? order by id"),
                           {contexte, code});
  // Without a row durval is left untouched, so a caller may use it only after testing the returned
  // id.
  if (!q.next()) return {};
  if (durval) *durval = q.value(1);
  return q.value(0);
}

// Brings the T18 row of the pair in line with the entry: insert, update, delete, or nothing when
// there is neither row nor entry. An empty entry and "0" differ. Empty removes the row, and
// Installe in liste_parcours.cpp then falls back on the row of speciality 0; "0" keeps a row of
// its own that hides that fallback.
void ecrireT18(data::BasesDonnees& b, int contexte, int code, const QString& saisie) {
  // The row is looked up again at each write, inside the caller's transaction, rather than
  // remembered from the display.
  const QVariant id = ligneT18(b, contexte, code);
  const bool vide = saisie.trimmed().isEmpty();
  if (id.isNull()) {
    // No row and no entry: nothing is written, so the speciality goes on using the general
    // duration.
    if (!vide)
      b.executer(QStringLiteral("insert into T18 (contexte, specialite, durval) values (?, ?, ?)"),
                 {contexte, code, NZDouble(QVariant(saisie))});
  } else if (!vide) {
    b.executer(QStringLiteral("update T18 set durval = ? where id = ?"), {NZDouble(QVariant(saisie)), id});
  } else {
    // Clearing the box is how a user gives up a speciality's own duration.
    b.executer(QStringLiteral("delete from T18 where id = ?"), {id});
  }
}
}  // namespace

// Lays out the window. The third value of an entry names the frame that holds the control, and the
// rectangle of such a control is counted from that frame's corner, so moving a frame needs no
// change to its contents. afficher hides whole frames, which is why each group of entries has its
// own.
ModeleFrmparspecia::ModeleFrmparspecia() : ModeleReglages({QStringLiteral("frmparspecia")}) {
  placer({N(frmparspecia::kSpecialites), G::Liste, {}, {}, {}, QRect(90, 90, 2805, 3765)});
  placer({N(frmparspecia::kSpecialiteExclue), G::Case, {}, N("Spécialité exclue du parcours de soins"), {}, QRect(3210, 150, 3400, 255)});
  placer({N(frmparspecia::kCadreDurees), G::Cadre, {}, N("Durée de validité de contextes particuliers"), {}, QRect(3150, 510, 3555, 1665)});
  placer({N(frmparspecia::kLegendeZoneSousMedicalisee), G::Etiquette, N(frmparspecia::kCadreDurees), N("Médecin installé en zone sous-médicalisée"), {},
           QRect(120, 270, 3300, 240)});
  placer({N(frmparspecia::kDureeZoneSousMedicalisee), G::Texte, N(frmparspecia::kCadreDurees), {}, {}, QRect(120, 540, 900, 285)});
  placer({N(frmparspecia::kUniteZoneSousMedicalisee), G::Etiquette, N(frmparspecia::kCadreDurees), N("mois"), {}, QRect(1100, 585, 600, 240)});
  placer({N(frmparspecia::kLegendeNouvellementInstalle), G::Etiquette, N(frmparspecia::kCadreDurees), N("Généraliste nouvellement installé"), {}, QRect(120, 960, 3300, 240)});
  placer({N(frmparspecia::kDureeNouvellementInstalle), G::Texte, N(frmparspecia::kCadreDurees), {}, {}, QRect(120, 1230, 900, 285)});
  placer({N(frmparspecia::kUniteNouvellementInstalle), G::Etiquette, N(frmparspecia::kCadreDurees), N("mois"), {}, QRect(1100, 1275, 600, 240)});
  placer({N(frmparspecia::kCadreAccesDirect), G::Cadre, {}, N("Accès direct spécifique"), {}, QRect(3150, 2280, 3555, 735)});
  placer({N(frmparspecia::kAccesDirectCompatible), G::Case, N(frmparspecia::kCadreAccesDirect), N("Compatible : age min"), {}, QRect(120, 330, 1900, 255)});
  placer({N(frmparspecia::kAccesDirectAgeMin), G::Texte, N(frmparspecia::kCadreAccesDirect), {}, {}, QRect(2040, 300, 495, 285)});
  placer({N(frmparspecia::kLegendeAccesDirectAgeMax), G::Etiquette, N(frmparspecia::kCadreAccesDirect), N("max"), {}, QRect(2580, 345, 360, 240)});
  placer({N(frmparspecia::kAccesDirectAgeMax), G::Texte, N(frmparspecia::kCadreAccesDirect), {}, {}, QRect(2970, 300, 495, 285)});
  placer({N(frmparspecia::kCadreHorsAccesDirect), G::Cadre, {}, N("Hors Accès direct spécifique"), {}, QRect(3150, 3120, 3555, 735)});
  placer({N(frmparspecia::kHorsAccesDirectCompatible), G::Case, N(frmparspecia::kCadreHorsAccesDirect), N("Compatible : age min"), {}, QRect(120, 330, 1900, 255)});
  placer({N(frmparspecia::kHorsAccesDirectAgeMin), G::Texte, N(frmparspecia::kCadreHorsAccesDirect), {}, {}, QRect(2040, 300, 495, 285)});
  placer({N(frmparspecia::kLegendeHorsAccesDirectAgeMax), G::Etiquette, N(frmparspecia::kCadreHorsAccesDirect), N("max"), {}, QRect(2580, 345, 360, 240)});
  placer({N(frmparspecia::kHorsAccesDirectAgeMax), G::Texte, N(frmparspecia::kCadreHorsAccesDirect), {}, {}, QRect(2970, 300, 495, 285)});
  placer({N(frmparspecia::kAppliquer), G::Bouton, {}, N("Appliquer"), {}, QRect(3180, 3930, 1335, 375)});
  placer({N(frmparspecia::kFermer), G::Bouton, {}, N("Fermer"), {}, QRect(5250, 3930, 1335, 375)});
  // Durations may take six characters, as they can have decimals; ages take three, enough for the
  // 999 that controle fills in and the limit ageValide accepts.
  for (const char* t : {frmparspecia::kDureeNouvellementInstalle, frmparspecia::kDureeZoneSousMedicalisee}) definirLongueurMax(N(t), 6);
  for (const char* t : {frmparspecia::kAccesDirectAgeMin, frmparspecia::kAccesDirectAgeMax, frmparspecia::kHorsAccesDirectAgeMax, frmparspecia::kHorsAccesDirectAgeMin}) definirLongueurMax(N(t), 3);
}

// Wires the events. The handlers capture this, so the controller must stay at the same address for
// as long as its model can raise events.
ControleurFrmparspecia::ControleurFrmparspecia(ContexteApplication& ctx, const DonneesCPS& cps)
    : ctx_(ctx), specialiteCourante_(CodeSpecialiteSituation(cps)) {
  // Apply starts disabled; changement enables it at the first edit, and afficher disables it again
  // after each load.
  m_.activer(N(frmparspecia::kAppliquer), false);
  m_.brancher(N(frmparspecia::kSpecialites), Evenement::Click, [this] { afficher(); });
  for (const char* t : {frmparspecia::kDureeNouvellementInstalle, frmparspecia::kDureeZoneSousMedicalisee, frmparspecia::kAccesDirectAgeMin, frmparspecia::kAccesDirectAgeMax, frmparspecia::kHorsAccesDirectAgeMax, frmparspecia::kHorsAccesDirectAgeMin})
    m_.brancher(N(t), Evenement::Change, [this] { changement(); });
  for (const char* c : {frmparspecia::kSpecialiteExclue, frmparspecia::kAccesDirectCompatible, frmparspecia::kHorsAccesDirectCompatible}) m_.brancher(N(c), Evenement::Click, [this] { changement(); });
  // afficher runs after a refusal too: it reloads the stored values over the refused entries and
  // disables Apply.
  m_.brancher(N(frmparspecia::kAppliquer), Evenement::Click, [this] {
    if (codeSelectionne() < 0) return;
    if (controle()) enregistre();
    afficher();
  });
}

// Setting a text from the code must not count as an edit, or Apply would be enabled by merely
// selecting a speciality. afficher and controle therefore raise chargement_ while they write to
// the controls.
void ControleurFrmparspecia::changement() {
  if (!chargement_) m_.activer(N(frmparspecia::kAppliquer), true);
}

// Returns the code attached to the selected row, or -1 without a valid selection. 0 is a real
// answer, the row for all specialities, so callers must test for less than 0.
int ControleurFrmparspecia::codeSelectionne() const {
  const EtatControle& l = m_.c(N(frmparspecia::kSpecialites));
  if (l.index < 0 || l.index >= l.donnees.size()) return -1;
  return l.donnees[l.index].toInt();
}

// Row 0 is the entry for all specialities, and the table's rows follow in code order. Call it
// before relying on a selection, since the other methods do nothing while codeSelectionne returns
// -1.
bool ControleurFrmparspecia::chargespecia() {
  m_.viderListe(N(frmparspecia::kSpecialites));
  m_.ajouterElement(N(frmparspecia::kSpecialites), kToutes, 0);
  QSqlQuery q = ctx_.bases->executer(QStringLiteral("select code, libelle from specialites order by code"));
  const QString& courante = specialiteCourante_;
  int choisie = -1, n = 0;
  while (q.next()) {
    // Padded to two digits, 1 becoming "01", both for display and for the comparison with the
    // card's speciality, which is made on texts.
    const QString code = QString::number(q.value(0).toInt()).rightJustified(2, u'0');
    m_.ajouterElement(N(frmparspecia::kSpecialites), code + u' ' + q.value(1).toString().trimmed(), q.value(0).toInt());
    // Counted before the comparison because row 0 is already taken: the first speciality read is
    // row 1, so n is its index in the list.
    ++n;
    if (code == courante) choisie = n;
  }
  // n counts only rows from the table; the general row alone is not enough to keep the window
  // open.
  if (n == 0) {
    Refuser(ctx_, N("Aucune spécialité n'existe"));
    return false;
  }
  // A speciality missing from the table leaves choisie at -1, and nothing is preselected.
  if (choisie > 0) m_.definirIndex(N(frmparspecia::kSpecialites), choisie);
  return true;
}

// Loads the selected speciality into the controls. It also sets which controls are visible, and
// enregistre later reads the visibility of the first duration box to decide whether context 1 is
// written.
void ControleurFrmparspecia::afficher() {
  const int code = codeSelectionne();
  if (code < 0) return;
  // Raised before the first control is set and lowered after the last; an early return added in
  // between would leave every later edit ignored.
  chargement_ = true;
  m_.activer(N(frmparspecia::kAppliquer), false);
  data::BasesDonnees& b = *ctx_.bases;
  if (code == 0) {
    // Speciality 0 holds only the durations every speciality without its own reads.
    m_.montrer(N(frmparspecia::kSpecialiteExclue), false);
    m_.montrer(N(frmparspecia::kCadreDurees), true);
    m_.montrer(N(frmparspecia::kCadreAccesDirect), false);
    m_.montrer(N(frmparspecia::kCadreHorsAccesDirect), false);
    // The hidden controls are emptied as well, because controle reads them whether visible or not:
    // a box left ticked by the previous speciality would have its ages checked here.
    for (const char* c : {frmparspecia::kSpecialiteExclue, frmparspecia::kAccesDirectCompatible, frmparspecia::kHorsAccesDirectCompatible}) m_.definirValeur(N(c), 0);
    for (const char* t : {frmparspecia::kAccesDirectAgeMin, frmparspecia::kAccesDirectAgeMax, frmparspecia::kHorsAccesDirectAgeMax, frmparspecia::kHorsAccesDirectAgeMin}) m_.definirTexte(N(t), {});
  } else {
    // Everything is shown first, since the previous selection may have hidden frames; the
    // exclusion read below hides them again if needed.
    for (const char* c : {frmparspecia::kSpecialiteExclue, frmparspecia::kCadreDurees, frmparspecia::kCadreAccesDirect, frmparspecia::kCadreHorsAccesDirect}) m_.montrer(N(c), true);
    QSqlQuery q = b.executer(QStringLiteral("select excluparc, adsagemin, adsagemax, hadsagemin, hadsagemax "
                                            "from specialites where code = ?"),
                             {code});
    if (q.next()) {
      const bool exclue = NZEntier(q.value(0)) != 0;
      m_.definirValeur(N(frmparspecia::kSpecialiteExclue), exclue ? 1 : 0);
      // Exclusion only hides the frames. Their values are still loaded below, so an Apply writes
      // back what was stored instead of erasing it.
      if (exclue)
        for (const char* c : {frmparspecia::kCadreDurees, frmparspecia::kCadreAccesDirect, frmparspecia::kCadreHorsAccesDirect}) m_.montrer(N(c), false);
      // The minimum age alone tells whether the range exists: 0 with a null maximum ticks the box
      // and shows "0" and an empty maximum, whereas a null minimum hides any maximum.
      m_.definirValeur(N(frmparspecia::kAccesDirectCompatible), q.value(1).isNull() ? 0 : 1);
      m_.definirTexte(N(frmparspecia::kAccesDirectAgeMin), texte(q.value(1)));
      m_.definirTexte(N(frmparspecia::kAccesDirectAgeMax), q.value(1).isNull() ? QString() : texte(q.value(2)));
      m_.definirValeur(N(frmparspecia::kHorsAccesDirectCompatible), q.value(3).isNull() ? 0 : 1);
      m_.definirTexte(N(frmparspecia::kHorsAccesDirectAgeMin), texte(q.value(3)));
      m_.definirTexte(N(frmparspecia::kHorsAccesDirectAgeMax), q.value(3).isNull() ? QString() : texte(q.value(4)));
    }
  }
  // Context 1 belongs to general medicine, and to the durations of every speciality.
  const bool contexte1 = code == 1 || code == 0;
  for (const char* c : {frmparspecia::kLegendeNouvellementInstalle, frmparspecia::kUniteNouvellementInstalle, frmparspecia::kDureeNouvellementInstalle}) m_.montrer(N(c), contexte1);
  QVariant duree;
  // The id is tested before duree is used, because ligneT18 fills duree only when it finds a row.
  if (contexte1 && !ligneT18(b, 1, code, &duree).isNull())
    m_.definirTexte(N(frmparspecia::kDureeNouvellementInstalle), FormeDeuxDecimales(duree));
  else
    m_.definirTexte(N(frmparspecia::kDureeNouvellementInstalle), {});
  // Reset so that the value of context 1 can't be shown for context 2.
  duree = QVariant();
  m_.definirTexte(N(frmparspecia::kDureeZoneSousMedicalisee), ligneT18(b, 2, code, &duree).isNull() ? QString() : FormeDeuxDecimales(duree));
  chargement_ = false;
}

// Checks the entries and rewrites them in the form enregistre expects. The order matters:
// durations are checked before any control is changed, then each age range is either completed and
// checked or cleared. It returns false at the first refusal, with earlier rewrites left in the
// controls.
bool ControleurFrmparspecia::controle() {
  const QString t1 = m_.c(N(frmparspecia::kDureeNouvellementInstalle)).texte, t2 = m_.c(N(frmparspecia::kDureeZoneSousMedicalisee)).texte;
  // An empty duration is valid, as it asks ecrireT18 to delete the row.
  if ((!t1.trimmed().isEmpty() && !dureeValide(t1)) || (!t2.trimmed().isEmpty() && !dureeValide(t2))) {
    Refuser(ctx_, N("Entrez une durée valide pour le contexte particulier"));
    return false;
  }
  chargement_ = true;  // the normalised entries are no user's change
  // Lowers the flag on each of the returns below, including refusals; otherwise edits would no
  // longer enable Apply.
  struct Remise {
    bool& b;
    ~Remise() { b = false; }
  } remise{chargement_};
  if (m_.estCoche(N(frmparspecia::kAccesDirectCompatible))) {
    // A ticked box with empty ages means no limit: an empty minimum and a maximum of 15 become 0
    // to 15, and two empty boxes become 0 to 999.
    if (m_.c(N(frmparspecia::kAccesDirectAgeMin)).texte.trimmed().isEmpty()) m_.definirTexte(N(frmparspecia::kAccesDirectAgeMin), N("0"));
    if (m_.c(N(frmparspecia::kAccesDirectAgeMax)).texte.trimmed().isEmpty()) m_.definirTexte(N(frmparspecia::kAccesDirectAgeMax), N("999"));
    if (!ageValide(m_.c(N(frmparspecia::kAccesDirectAgeMin)).texte) || !ageValide(m_.c(N(frmparspecia::kAccesDirectAgeMax)).texte)) {
      Refuser(ctx_, N("Entrez un age valide"));
      return false;
    }
  } else {
    // An unticked range is cleared on screen, matching the nulls enregistre writes for it.
    m_.definirTexte(N(frmparspecia::kAccesDirectAgeMin), {});
    m_.definirTexte(N(frmparspecia::kAccesDirectAgeMax), {});
  }
  if (!m_.estCoche(N(frmparspecia::kHorsAccesDirectCompatible))) {
    m_.definirTexte(N(frmparspecia::kHorsAccesDirectAgeMax), {});
    m_.definirTexte(N(frmparspecia::kHorsAccesDirectAgeMin), {});
    return true;
  }
  if (m_.c(N(frmparspecia::kHorsAccesDirectAgeMin)).texte.trimmed().isEmpty()) m_.definirTexte(N(frmparspecia::kHorsAccesDirectAgeMin), N("0"));
  if (m_.c(N(frmparspecia::kHorsAccesDirectAgeMax)).texte.trimmed().isEmpty()) m_.definirTexte(N(frmparspecia::kHorsAccesDirectAgeMax), N("999"));
  if (!ageValide(m_.c(N(frmparspecia::kHorsAccesDirectAgeMax)).texte) || !ageValide(m_.c(N(frmparspecia::kHorsAccesDirectAgeMin)).texte)) {
    Refuser(ctx_, N("Entrez un age valide"));
    return false;
  }
  return true;
}

// Expects controle to have accepted the entries, since the texts are converted here without
// another check. The controls are read before the transaction starts, and the writes to both
// tables then succeed or fail together.
void ControleurFrmparspecia::enregistre() {
  const int code = codeSelectionne();
  if (code < 0) return;
  data::BasesDonnees& b = *ctx_.bases;
  const bool exclue = m_.estCoche(N(frmparspecia::kSpecialiteExclue));
  const bool ads = m_.estCoche(N(frmparspecia::kAccesDirectCompatible)), hads = m_.estCoche(N(frmparspecia::kHorsAccesDirectCompatible));
  // A null that still carries the integer type, so that an absent range is bound as a null number
  // and not as 0, which would be a valid age.
  const QVariant nul(QMetaType(QMetaType::Int));
  // The order must follow the columns of the update below: direct access minimum and maximum, then
  // the same outside it.
  const QVariantList ages{ads ? age(m_.c(N(frmparspecia::kAccesDirectAgeMin)).texte) : nul, ads ? age(m_.c(N(frmparspecia::kAccesDirectAgeMax)).texte) : nul,
                          hads ? age(m_.c(N(frmparspecia::kHorsAccesDirectAgeMin)).texte) : nul, hads ? age(m_.c(N(frmparspecia::kHorsAccesDirectAgeMax)).texte) : nul};
  const bool contexte1 = m_.c(N(frmparspecia::kDureeNouvellementInstalle)).visible;
  const QString t1 = m_.c(N(frmparspecia::kDureeNouvellementInstalle)).texte, t2 = m_.c(N(frmparspecia::kDureeZoneSousMedicalisee)).texte;
  b.enTransaction(
      [&] {
        // Code 0 has no ages or exclusion to store; only its durations are written.
        if (code != 0) {
          QSqlQuery q = b.executer(QStringLiteral("select excluparc from specialites where code = ?"), {code});
          if (q.next()) {
            const bool avant = NZEntier(q.value(0)) != 0;
            // Ends the read before the same table is updated.
            q.finish();
            // The exclusion is written only when it differs from the stored value, while the ages
            // are rewritten each time.
            if (avant != exclue)
              b.executer(QStringLiteral("update specialites set excluparc = ? where code = ?"), {exclue ? 1 : 0, code});
            b.executer(QStringLiteral("update specialites set adsagemin = ?, adsagemax = ?, hadsagemin = ?, "
                                      "hadsagemax = ? where code = ?"),
                       ages + QVariantList{code});
          }
        }
        // A hidden duration box is no order to delete: context 1 only where it is shown.
        if (contexte1) ecrireT18(b, 1, code, t1);
        // Context 2 applies to any speciality, and to code 0 as the general duration, so it is
        // written without a condition.
        ecrireT18(b, 2, code, t2);
        // Set inside the transaction, so the mark and the settings it accompanies are committed or
        // undone together.
        PoserForcage(b, "FORCAGET");
      },
      {QStringLiteral("facturation")});
}

}  // namespace velorand::rules::parcours
