/*
 * Lists the rows of T152 and edits, adds or deletes them through eight boxes. charget152 fills the
 * list, keeping each row's ident beside its caption, and afficher uses that ident to load the
 * boxes. Apply passes through controle, then misajour, which inserts or updates according to the
 * list's enabled state. Saving and deleting each run in a transaction with the forcing flag, and
 * the list is reloaded afterwards.
 */
#include "rules/parcours/situations_exclues.h"

#include "common/contexte.h"
#include "data/bases.h"
#include "common/conversions.h"
#include "common/outils_texte.h"
#include "rules/parcours/reglages_communs.h"
#include "data/valeur_texte.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>

#include <cmath>

namespace velorand::rules::parcours {

namespace {
using G = GenreControle;

// afficher fills these boxes by index, so its values must follow this order.
const char* const kBoites[] = {frmparexclusitu::kLibelle, frmparexclusitu::kRegime, frmparexclusitu::kCaisse, frmparexclusitu::kCentre, frmparexclusitu::kNIR, frmparexclusitu::kMutuelle, frmparexclusitu::kAgeMin, frmparexclusitu::kAgeMax};

// A Null shows as an empty box and a stored 0 as "0". Once saved again both are 0, since valeur()
// reads an empty box as 0.
QString nombre(const QVariant& v) { return v.isNull() ? QString() : QString::number(v.toLongLong()); }
// The leading digits of the box, a point as the decimal separator; empty: 0.
// The columns hold small whole numbers: beyond them, 0 as for no number.
qint64 valeur(const QString& t) {
  // The range is tested before the cast, because converting a double too large for the integer
  // type is undefined. "12.7" gives 12, and "40000" gives 0, not 32767.
  const double d = NombreEnTete(t);
  if (!std::isfinite(d) || std::fabs(d) > 32767.0) return 0;
  return static_cast<qint64>(std::trunc(d));
}
}  // namespace

ModeleFrmparexclusitu::ModeleFrmparexclusitu() : ModeleReglages({QStringLiteral("frmparexclusitu")}) {
  placer({N(frmparexclusitu::kSituations), G::Liste, {}, {}, {}, QRect(120, 120, 2805, 3180)});
  placer({N(frmparexclusitu::kCadreCriteres), G::Cadre, {}, N("Critères d'exclusion du parcours de soins"), {}, QRect(3030, 120, 4065, 3225)});
  // Describes one criterion: its label and text box, the caption, both places and the longest text
  // the box takes.
  struct Boite {
    const char* label;
    const char* texte;
    const char* legende;
    QRect placeLabel, placeTexte;
    int longueur;
  };
  // Plain digits typed in the numeric boxes reach 9999 at most (Centre, four characters), well
  // under the 32767 limit of valeur().
  const Boite boites[] = {
      {"Label8", frmparexclusitu::kLibelle, "Libellé", QRect(120, 300, 900, 240), QRect(1080, 270, 2865, 285), 30},
      {"Label1", frmparexclusitu::kRegime, "Régime", QRect(120, 735, 900, 240), QRect(1080, 705, 375, 285), 2},
      {"Label2", frmparexclusitu::kCaisse, "Caisse", QRect(1560, 735, 600, 240), QRect(2160, 705, 495, 285), 3},
      {"Label3", frmparexclusitu::kCentre, "Centre", QRect(2760, 735, 600, 240), QRect(3360, 705, 585, 285), 4},
      {"Label4", frmparexclusitu::kNIR, "NIR", QRect(120, 1170, 900, 240), QRect(1080, 1140, 1695, 285), 13},
      {"Label5", frmparexclusitu::kMutuelle, "Mutuelle", QRect(120, 1605, 900, 240), QRect(1080, 1575, 1095, 285), 8},
      {"Label6", frmparexclusitu::kAgeMin, "Age min", QRect(120, 2040, 900, 240), QRect(1080, 2010, 495, 285), 3},
      {"Label7", frmparexclusitu::kAgeMax, "Age max", QRect(120, 2475, 900, 240), QRect(1080, 2445, 495, 285), 3},
  };
  for (const Boite& b : boites) {
    placer({N(b.label), G::Etiquette, N(frmparexclusitu::kCadreCriteres), N(b.legende), {}, b.placeLabel});
    placer({N(b.texte), G::Texte, N(frmparexclusitu::kCadreCriteres), {}, {}, b.placeTexte});
    definirLongueurMax(N(b.texte), b.longueur);
  }
  placer({N(frmparexclusitu::kNouveau), G::Bouton, {}, N("Nouveau"), {}, QRect(150, 3540, 1215, 375)});
  placer({N(frmparexclusitu::kSupprimer), G::Bouton, {}, N("Supprimer"), {}, QRect(3030, 3540, 1215, 375)});
  placer({N(frmparexclusitu::kAppliquer), G::Bouton, {}, N("Appliquer"), {}, QRect(4380, 3540, 1215, 375)});
  placer({N(frmparexclusitu::kFermer), G::Bouton, {}, N("Fermer"), {}, QRect(5640, 3540, 1215, 375)});
}

ControleurFrmparexclusitu::ControleurFrmparexclusitu(ContexteApplication& ctx) : ctx_(ctx) {
  m_.brancher(N(frmparexclusitu::kSituations), Evenement::Click, [this] { afficher(); });
  m_.brancher(N(frmparexclusitu::kNouveau), Evenement::Click, [this] {
    // Disabling the list is itself the switch to new-row mode: nouvelleLigne() reads this state
    // and there is no other flag.
    m_.activer(N(frmparexclusitu::kSituations), false);
    for (const char* t : kBoites) m_.definirTexte(N(t), {});
  });
  m_.brancher(N(frmparexclusitu::kAppliquer), Evenement::Click, [this] {
    // An empty table still takes its first criterion in new-row mode.
    if (m_.c(N(frmparexclusitu::kSituations)).index < 0 && !nouvelleLigne()) return;
    if (controle()) {
      misajour();
      // The list is enabled only after misajour, which reads the same state to choose its
      // statement. Enabled earlier, it would make the new row overwrite the selected one. A
      // refused entry stays in new-row mode.
      if (nouvelleLigne()) m_.activer(N(frmparexclusitu::kSituations), true);
    }
    charget152();
  });
  m_.brancher(N(frmparexclusitu::kSupprimer), Evenement::Click, [this] {
    // In new-row mode the boxes no longer stand for the selected row, so nothing is deleted.
    if (m_.c(N(frmparexclusitu::kSituations)).index >= 0 && !nouvelleLigne()) supprimer();
    charget152();
  });
}

bool ControleurFrmparexclusitu::nouvelleLigne() const { return !m_.c(N(frmparexclusitu::kSituations)).actif; }

void ControleurFrmparexclusitu::charget152() {
  m_.viderListe(N(frmparexclusitu::kSituations));
  // Rows may share a libelle; ordering by ident as well keeps their places the same from one load
  // to the next.
  QSqlQuery q = ctx_.bases->executer(QStringLiteral("select ident, libelle from T152 order by libelle, ident"));
  while (q.next()) m_.ajouterElement(N(frmparexclusitu::kSituations), data::texte(q.value(1)).trimmed(), q.value(0));
  q.finish();
  if (!m_.c(N(frmparexclusitu::kSituations)).elements.isEmpty()) {
    // Going through -1 makes the step to 0 a change of selection whatever index the list had
    // before. An empty table skips both.
    m_.definirIndex(N(frmparexclusitu::kSituations), -1);
    m_.definirIndex(N(frmparexclusitu::kSituations), 0);
  }
}

void ControleurFrmparexclusitu::afficher() {
  const EtatControle& l = m_.c(N(frmparexclusitu::kSituations));
  if (l.index < 0 || l.index >= l.donnees.size()) return;
  QSqlQuery q = ctx_.bases->executer(
      QStringLiteral("select regime, caisse, centre, agemina, agemaxa, NIR, mutuelle, libelle from T152 where ident = ?"),
      {l.donnees[l.index]});
  // A row that has gone since the list was loaded leaves the boxes as they are.
  if (!q.next()) return;
  // Puts the columns in the order of kBoites: libelle is column 7 but box 0, and the two ages,
  // columns 3 and 4, come last.
  const QStringList valeurs{data::texte(q.value(7)), nombre(q.value(0)), nombre(q.value(1)), nombre(q.value(2)),
                            data::texte(q.value(5)), data::texte(q.value(6)), nombre(q.value(3)), nombre(q.value(4))};
  for (int i = 0; i < 8; ++i) m_.definirTexte(N(kBoites[i]), valeurs[i]);
}

// Only the label and the régime are required. It stops at the first refusal, so one box is shown
// at a time.
bool ControleurFrmparexclusitu::controle() {
  if (m_.c(N(frmparexclusitu::kLibelle)).texte.isEmpty()) {
    Refuser(ctx_, N("Libelle invalide"));
    return false;
  }
  const QString regime = m_.c(N(frmparexclusitu::kRegime)).texte;
  if (regime.trimmed().isEmpty() || !EstNumerique(QVariant(regime))) {
    Refuser(ctx_, N("Regime invalide"));
    return false;
  }
  return true;
}

void ControleurFrmparexclusitu::misajour() {
  const EtatControle& l = m_.c(N(frmparexclusitu::kSituations));
  const bool nouvelle = nouvelleLigne();
  // An update needs a selected entry to take its ident from; an insert does not.
  if (!nouvelle && (l.index < 0 || l.index >= l.donnees.size())) return;
  auto t = [this](const char* n) { return m_.c(N(n)).texte; };
  // The insert and the update name their columns in this same order, so one list serves both. The
  // update adds ident at the end for its where clause.
  const QVariantList valeurs{valeur(t(frmparexclusitu::kRegime)), valeur(t(frmparexclusitu::kCaisse)), valeur(t(frmparexclusitu::kCentre)), valeur(t(frmparexclusitu::kAgeMin)),
                             valeur(t(frmparexclusitu::kAgeMax)), t(frmparexclusitu::kNIR),         t(frmparexclusitu::kMutuelle),         t(frmparexclusitu::kLibelle)};
  const QVariant ident = nouvelle ? QVariant() : l.donnees[l.index];
  data::BasesDonnees& b = *ctx_.bases;
  b.enTransaction(
      [&] {
        if (nouvelle)
          b.executer(QStringLiteral("insert into T152 (regime, caisse, centre, agemina, agemaxa, NIR, mutuelle, libelle) "
                                    "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                     valeurs);
        else
          b.executer(QStringLiteral("update T152 set regime = ?, caisse = ?, centre = ?, agemina = ?, agemaxa = ?, "
                                    "NIR = ?, mutuelle = ?, libelle = ? where ident = ?"),
                     valeurs + QVariantList{ident});
        // Comes after the row's change and in the same transaction, so a failed flag does not
        // leave the change on its own.
        PoserForcage(b, "FORCAGET");
      },
      {QStringLiteral("facturation")});
}

// Deletes by the ident kept with the selected entry and does nothing without one. The list still
// shows the row until charget152 runs again.
void ControleurFrmparexclusitu::supprimer() {
  const EtatControle& l = m_.c(N(frmparexclusitu::kSituations));
  if (l.index < 0 || l.index >= l.donnees.size()) return;
  const QVariant ident = l.donnees[l.index];
  data::BasesDonnees& b = *ctx_.bases;
  b.enTransaction(
      [&] {
        b.executer(QStringLiteral("delete from T152 where ident = ?"), {ident});
        PoserForcage(b, "FORCAGET");
      },
      {QStringLiteral("facturation")});
}

}  // namespace velorand::rules::parcours
