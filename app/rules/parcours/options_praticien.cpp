/*
 * Runs the form where a practitioner states his access-to-care contract and his two possible
 * installation dates. The model places the controls; the controller connects the handlers, loads
 * the practitioner's row into the boxes and then reacts to ticks and typing. OK checks the dates
 * of the ticked cases, fills the answers, marks them valid and calls the closing hook.
 * CopierReponses is a separate step that carries the answers to the current practitioner in
 * memory.
 */
#include "rules/parcours/options_praticien.h"

#include "common/conversions.h"
#include "common/dialogues.h"
#include "common/outils_texte.h"
#include "common/touches_saisie.h"
#include "velorand/utf8_qt.h"

namespace velorand::rules::parcours {

namespace {
using G = GenreControle;

// Frame tops and heights, in the units of the rectangles given to placer. They repeat the model's
// figures, so a frame moved or resized there must be changed here too: 150 + 705 + 15 gives 870,
// and 870 + 915 + 15 gives 1800.
constexpr int kHautContrat = 150, kHauteurContrat = 705, kHautInstalleDessin = 870, kHauteurInstalle = 915,
              kHautZoneDessin = 1800;

bool estDate(const QString& t) { return LireDateSaisie(t.trimmed()).isValid(); }
// Gives an empty string for a Null value, which caseDate takes as "no date". Only a QDate is
// formatted; a column held as text is passed on trimmed, as stored.
QString texteDate(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return {};
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
  return v.toString().trimmed();
}
}  // namespace

// A control that names a frame as its parent is placed relative to that frame, which is why both
// installation frames use the same inner rectangles.
ModeleFormoptps1::ModeleFormoptps1() : ModeleReglages({QStringLiteral("Formoptps1")}) {
  // Wider than drawn: the zone's long caption showed cut.
  placer({N(formoptps1::kCadreContratAccesSoins), G::Cadre, {}, N("Contrat d'accès aux soins"), {}, QRect(150, 150, 6645, 705)});
  placer({N(formoptps1::kContratAccesSoins), G::Case, N(formoptps1::kCadreContratAccesSoins), N("J'ai signé le contrat d'accès aux soins"), {}, QRect(120, 300, 6400, 255)});
  placer({N(formoptps1::kCadreNouvellementInstalle), G::Cadre, {}, N("Généraliste nouvellement installé"), {}, QRect(150, 870, 6645, 915)});
  placer({N(formoptps1::kNouvellementInstalle), G::Case, N(formoptps1::kCadreNouvellementInstalle), N("Je suis dans le cas de généraliste nouvellement installé"), {},
           QRect(120, 270, 6400, 255)});
  placer({N(formoptps1::kLegendeDateInstallation), G::Etiquette, N(formoptps1::kCadreNouvellementInstalle), N("Date d'installation :"), {}, QRect(360, 585, 1600, 240)});
  placer({N(formoptps1::kDateInstallation), G::Texte, N(formoptps1::kCadreNouvellementInstalle), {}, {}, QRect(2040, 540, 1485, 285)});
  placer({N(formoptps1::kCadreZoneSousMedicalisee), G::Cadre, {}, N("Médecin installé en zone sous-médicalisée"), {}, QRect(150, 1800, 6645, 915)});
  placer({N(formoptps1::kZoneSousMedicalisee), G::Case, N(formoptps1::kCadreZoneSousMedicalisee), N("Je suis dans le cas d'installation en zone sous-médicalisée"), {},
           QRect(120, 270, 6400, 255)});
  placer({N(formoptps1::kLegendeDateInstallationZone), G::Etiquette, N(formoptps1::kCadreZoneSousMedicalisee), N("Date d'installation :"), {}, QRect(360, 585, 1600, 240)});
  placer({N(formoptps1::kDateInstallationZone), G::Texte, N(formoptps1::kCadreZoneSousMedicalisee), {}, {}, QRect(2040, 540, 1485, 285)});
  placer({N(formoptps1::kOK), G::Bouton, {}, N("OK"), {}, QRect(5490, 2790, 1335, 375)});
}

ControleurFormoptps1::ControleurFormoptps1(Dialogues& dialogues, const OptionsRowPraticien& row)
    : dialogues_(dialogues), hautInstalle_(kHautInstalleDessin), hautZone_(kHautZoneDessin) {
  // The date box and its caption follow the tick. Unticking hides the date without erasing it, so
  // ticking again brings back what was typed.
  m_.brancher(N(formoptps1::kNouvellementInstalle), Evenement::Click, [this] {
    const bool v = m_.estCoche(N(formoptps1::kNouvellementInstalle));
    m_.montrer(N(formoptps1::kDateInstallation), v);
    m_.montrer(N(formoptps1::kLegendeDateInstallation), v);
  });
  m_.brancher(N(formoptps1::kZoneSousMedicalisee), Evenement::Click, [this] {
    const bool v = m_.estCoche(N(formoptps1::kZoneSousMedicalisee));
    m_.montrer(N(formoptps1::kDateInstallationZone), v);
    m_.montrer(N(formoptps1::kLegendeDateInstallationZone), v);
  });
  // Connected before the load below, so a date put in by caseDate is formatted and checked like a
  // typed one.
  m_.brancher(N(formoptps1::kDateInstallation), Evenement::Change, [this] { dateChangee(N(formoptps1::kDateInstallation)); });
  m_.brancher(N(formoptps1::kDateInstallationZone), Evenement::Change, [this] { dateChangee(N(formoptps1::kDateInstallationZone)); });
  m_.brancher(N(formoptps1::kOK), Evenement::Click, [this] { ok(); });

  // Load.
  if (!row.optioncoordination.isNull() && row.optioncoordination.toString() == QLatin1String("O"))
    m_.definirValeur(N(formoptps1::kContratAccesSoins), 1);
  caseDate(N(formoptps1::kNouvellementInstalle), N(formoptps1::kDateInstallation), texteDate(row.datepreminstall));
  caseDate(N(formoptps1::kZoneSousMedicalisee), N(formoptps1::kDateInstallationZone), texteDate(row.dateinstallsm));
  // Without this flag both installation frames keep their drawn places.
  if (row.situation) {
    if (row.specialite == QLatin1String("01")) {
      m_.montrer(N(formoptps1::kCadreNouvellementInstalle), true);
      // The gap between frames becomes 50: 150 + 705 + 50 puts this one at 905, and 905 + 915 + 50
      // puts the zone frame at 1870.
      hautInstalle_ = kHautContrat + kHauteurContrat + 50;
      hautZone_ = hautInstalle_ + kHauteurInstalle + 50;
    } else {
      m_.montrer(N(formoptps1::kCadreNouvellementInstalle), false);
      // The hidden frame leaves no hole: the zone frame moves up to 905, the place the other would
      // have had.
      hautZone_ = kHautContrat + kHauteurContrat + 50;
    }
  }
}

// The stored date alone decides the tick: there is no separate flag in the row. An empty date
// hides the box and its caption; any other text ticks the case, even one that is not a valid date,
// which ok() will then refuse.
void ControleurFormoptps1::caseDate(const QString& caseNom, const QString& texte, const QString& date) {
  const QString label = caseNom == QLatin1String(formoptps1::kNouvellementInstalle) ? N(formoptps1::kLegendeDateInstallation) : N(formoptps1::kLegendeDateInstallationZone);
  if (date.isEmpty()) {
    m_.montrer(texte, false);
    m_.montrer(label, false);
    return;
  }
  m_.definirValeur(caseNom, 1);
  m_.definirTexte(texte, date);
}

// A name other than the two movable frames gets the top of the contract frame, which does not
// move.
int ControleurFormoptps1::haut(const QString& cadre) const {
  if (cadre == QLatin1String(formoptps1::kCadreNouvellementInstalle)) return hautInstalle_;
  if (cadre == QLatin1String(formoptps1::kCadreZoneSousMedicalisee)) return hautZone_;
  return kHautContrat;
}

// The colour is set only once the text is stable. A text that formatting changes is written back
// and the nested run does the rest, so this ends only because formatting an already formed date
// leaves it as it is.
void ControleurFormoptps1::dateChangee(const QString& nom) {
  const QString t = FormateDateSaisie(QVariant(m_.c(nom).texte));
  if (t != m_.c(nom).texte) {
    m_.definirTexte(nom, t);  // runs this handler again on the formed text
    return;
  }
  m_.definirRouge(nom, !estDate(t));
}

// The helper works out the whole new text for the key, and writing it back leads through
// dateChangee, which refreshes the colour.
void ControleurFormoptps1::touche(const QString& nom, int& code) {
  const QString t = ModifierDateTouche(m_.c(nom).texte, code);
  m_.definirTexte(nom, t);
}

void ControleurFormoptps1::ok() {
  const bool prem = m_.estCoche(N(formoptps1::kNouvellementInstalle)), sm = m_.estCoche(N(formoptps1::kZoneSousMedicalisee));
  // A date is required only for a ticked case, so a bad text left in a hidden box does not block
  // the user. On refusal the form stays open and the answers are not touched.
  if ((prem && !estDate(m_.c(N(formoptps1::kDateInstallation)).texte)) || (sm && !estDate(m_.c(N(formoptps1::kDateInstallationZone)).texte))) {
    dialogues_.message(QStringLiteral("Velorand"), N("Date d'installation invalide"));
    return;
  }
  reponses_.optioncoordination = m_.estCoche(N(formoptps1::kContratAccesSoins)) ? N("O") : N("N");
  // An unticked case answers with an empty date even if its box still holds one. Ten characters
  // are the length of dd/MM/yyyy.
  reponses_.datepreminstall = prem ? m_.c(N(formoptps1::kDateInstallation)).texte.trimmed().left(10) : QString();
  reponses_.dateinstallsm = sm ? m_.c(N(formoptps1::kDateInstallationZone)).texte.trimmed().left(10) : QString();
  // Set before closing, so that whatever the hook runs already sees the answers as accepted.
  valide_ = true;
  if (fermer) fermer();
}

// Copies without looking at whether the form was validated, and an empty date replaces the former
// one, so it is for accepted answers. Nothing is written to the database here.
void CopierReponses(const ReponsesOptionsPraticien& r, PraticienCourant& p) {
  p.optioncoordinationpraticien = r.optioncoordination;
  p.datepreminstallpraticien = r.datepreminstall;
  p.dateinstallsmpraticien = r.dateinstallsm;
}

}  // namespace velorand::rules::parcours
