/*
 * Lists the codes 3118 of the SRT library and edits, for the selected one, nine flags and two
 * rates kept in two tables. ChargerCombo fills the list; a click on an entry has afficher read the
 * rows into the boxes. Edits then raise modifie_, and Apply checks the rates before misajour
 * writes both tables and the forcing flag in one transaction. chargement_ tells the code's own
 * filling of the boxes from the user's edits.
 */
#include "rules/parcours/regroupements.h"

#include "common/contexte.h"
#include "data/bases.h"
#include "common/conversions.h"
#include "common/gestion_erreur_sv.h"
#include "common/liaison_orvosv32.h"
#include "common/texte_ansi.h"
#include "rules/parcours/reglages_communs.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>

namespace velorand::rules::parcours {

namespace {
using G = GenreControle;

// Ties one compatibility box to its caption and to the prestaqual column it shows.
struct Drapeau {
  const char* caseNom;
  const char* legende;
  const char* colonne;
};
// The order is a contract: colonnes() names the columns in it, afficher reads the results by index
// and misajour binds the values in it. A row added here also needs the literal 9 changed in
// afficher and in the insert.
const Drapeau kDrapeaux[] = {
    {frmparregroup::kActeGratuit, "Acte gratuit", "actegratuit"},
    {frmparregroup::kDeplacementNonPrescrit, "Déplacement non prescrit", "deplanp"},
    {frmparregroup::kExigenceParticuliere, "Exigence particulière", "exigence"},
    {frmparregroup::kEntenteDirecte, "Entente directe", "entente"},
    {frmparregroup::kNonRembourse, "Non remboursé", "nonremb"},
    {frmparregroup::kDepassementAutorise, "Autorise le dépassement Autorisé DA", "da"},
    {frmparregroup::kDepassementMaitrise, "Autorise le dépassement Maîtrisé DM", "dm"},
    {frmparregroup::kCumulDepassementAutoriseEntente, "Autorise le cumul dépassement Autorisé + Entente directe", "daed"},
    {frmparregroup::kCumulDepassementMaitriseExigence, "Autorise le cumul dépassement Maîtrisé + exigence particulière (DM+DE)", "dmde"},
};
const char* const kTaux[] = {frmparregroup::kTauxMajorationCRPCEN, frmparregroup::kTauxRemboursementCRPCEN, frmparregroup::kTauxRemboursementAutres};

// Serves both the select and the insert, so that position i in either is box i of kDrapeaux.
QString colonnes() {
  QStringList c;
  for (const Drapeau& d : kDrapeaux) c << QLatin1String(d.colonne);
  return c.join(QStringLiteral(", "));
}
// An empty stored rate box: no rate (Null).
QVariant taux(const QString& t) {
  // The Null keeps the type double for the binding. A blank box therefore stays distinct from a
  // typed "0", which is a rate of zero.
  if (t.trimmed().isEmpty()) return QVariant(QMetaType(QMetaType::Double));
  return NZDouble(QVariant(t));
}
}  // namespace

std::optional<QList<QPair<QString, QString>>> RegroupementsSRT(ContexteApplication& ctx, const QDate& date) {
  BibliothequeSV& sv = ctx.orvosv32;
  // The input zone is begun before the query is put to the library. An error in either call gives
  // nullopt, which callers must keep apart from an empty list.
  if (GestionErreurSV(ctx, sv.ORVOSV_SRT_CommencerZoneEntree(), true) != 0) return std::nullopt;
  if (GestionErreurSV(ctx, sv.ORVOSV_SRT_ConsulterDonnee(QStringLiteral("TB13-1"), date.toString(QStringLiteral("yyyyMMdd"))),
                      true) != 0)
    return std::nullopt;
  QList<SSVbloc> groupes;
  RecupererStructures(sv, tailles::Regles, groupes);
  QList<QPair<QString, QString>> codes;
  for (const SSVbloc& g : groupes) {
    // A type of 0 or less ends the reading, while another positive type is only skipped: 3118, 20,
    // 3118, 0, 3118 gives two codes.
    if (g.typegroupe <= 0) break;
    if (g.typegroupe != 3118) continue;
    codes.append({depuisAnsi(g.champ.value(0)), depuisAnsi(g.champ.value(1))});
  }
  return codes;
}

ModeleFrmparregroup::ModeleFrmparregroup() : ModeleReglages({QStringLiteral("frmparregroup")}) {
  placer({N(frmparregroup::kCodesRegroupement), G::Liste, {}, {}, {}, QRect(120, 60, 2775, 3765)});
  placer({N(frmparregroup::kCadreCompatibilite), G::Cadre, {}, N("Compatibilité"), {}, QRect(3030, 90, 4995, 2505)});
  // The boxes are 240 high and 250 apart, so their tops run from 240 to 2240. The ninth ends at
  // 2480, just inside the frame's height of 2505.
  int haut = 240;
  for (const Drapeau& d : kDrapeaux) {
    placer({N(d.caseNom), G::Case, N(frmparregroup::kCadreCompatibilite), N(d.legende), {}, QRect(120, haut, 4755, 240)});
    haut += 250;
  }
  placer({N(frmparregroup::kCadreTaux), G::Cadre, {}, N("Taux de remboursement"), {}, QRect(3000, 2670, 4995, 1185)});
  placer({N("Label3"), G::Etiquette, N(frmparregroup::kCadreTaux), N("Taux de remboursement autre que CRPCEN (%)"), {},
           QRect(120, 285, 3700, 240)});
  placer({N(frmparregroup::kTauxRemboursementAutres), G::Texte, N(frmparregroup::kCadreTaux), {}, {}, QRect(3960, 240, 900, 285)});
  placer({N("Label2"), G::Etiquette, N(frmparregroup::kCadreTaux), N("Taux de remboursement pour la CRPCEN (%)"), {},
           QRect(120, 585, 3700, 240)});
  placer({N(frmparregroup::kTauxRemboursementCRPCEN), G::Texte, N(frmparregroup::kCadreTaux), {}, {}, QRect(3960, 540, 900, 285)});
  placer({N("Label1"), G::Etiquette, N(frmparregroup::kCadreTaux), N("Taux de majoration pour la CRPCEN (%)"), {},
           QRect(120, 885, 3700, 240)});
  placer({N(frmparregroup::kTauxMajorationCRPCEN), G::Texte, N(frmparregroup::kCadreTaux), {}, {}, QRect(3960, 840, 900, 285)});
  placer({N(frmparregroup::kAppliquer), G::Bouton, {}, N("&Appliquer"), {}, QRect(5640, 3960, 1155, 345)});
  placer({N(frmparregroup::kFermer), G::Bouton, {}, N("&Fermer"), {}, QRect(6900, 3960, 1155, 345)});
}

ControleurFrmparregroup::ControleurFrmparregroup(ContexteApplication& ctx) : ctx_(ctx) {
  m_.brancher(N(frmparregroup::kCodesRegroupement), Evenement::Click, [this] { afficher(); });
  // Shared by the flags and the rates. The guard matters because afficher sets these same boxes,
  // and showing a code must not count as editing it.
  auto modifier = [this] {
    if (!chargement_) modifie_ = true;
  };
  for (const Drapeau& d : kDrapeaux) m_.brancher(N(d.caseNom), Evenement::Click, modifier);
  for (const char* t : kTaux) m_.brancher(N(t), Evenement::Change, modifier);
  m_.brancher(N(frmparregroup::kAppliquer), Evenement::Click, [this] {
    // Apply does nothing, without a message, when no box was edited since the code was last shown
    // or when no code is selected.
    if (!modifie_ || code().isEmpty()) return;
    for (const char* t : kTaux) {
      QString v = m_.c(N(t)).texte;
      // An empty rate is accepted here and becomes Null in misajour.
      if (v.isEmpty()) continue;
      // The first point is turned into a comma in the box itself, before the numeric test: "12.5"
      // is shown and tested as "12,5".
      const qsizetype point = v.indexOf(u'.');
      if (point >= 0) {
        v[point] = u',';
        m_.definirTexte(N(t), v);
      }
      if (!EstNumerique(QVariant(v))) {
        Refuser(ctx_, N("Taux non numérique"));
        // One bad rate stops the whole save, flags included.
        return;
      }
    }
    misajour();
  });
}

// Takes the code back from the caption that ChargerCombo builds: "ABC (Label)" gives "ABC". This
// relies on codes of three characters. With no entry selected the result is empty, which callers
// take as nothing to do.
QString ControleurFrmparregroup::code() const {
  const EtatControle& l = m_.c(N(frmparregroup::kCodesRegroupement));
  if (l.index < 0 || l.index >= l.elements.size()) return {};
  return l.elements[l.index].left(3);
}

bool ControleurFrmparregroup::ChargerCombo() {
  const auto codes = RegroupementsSRT(ctx_, QDate::currentDate());
  // Leaves before the list is emptied, so a library error keeps the entries already there.
  if (!codes) return false;
  m_.viderListe(N(frmparregroup::kCodesRegroupement));
  for (const auto& [c, libelle] : *codes) m_.ajouterElement(N(frmparregroup::kCodesRegroupement), c + QStringLiteral(" (") + libelle + u')');
  return true;
}

void ControleurFrmparregroup::afficher() {
  const QString c = code();
  if (c.isEmpty()) return;
  chargement_ = true;
  modifie_ = false;
  data::BasesDonnees& b = *ctx_.bases;
  QSqlQuery q = b.executer(QStringLiteral("select %1 from prestaqual where codeprestation = ?").arg(colonnes()), {c});
  // A code may have no row yet. ligne is tested before q.value, which needs a current row, and the
  // nine boxes are then cleared.
  const bool ligne = q.next();
  for (int i = 0; i < 9; ++i)
    m_.definirValeur(N(kDrapeaux[i].caseNom), ligne && EstOui(q.value(i)) ? 1 : 0);
  q.finish();
  q = b.executer(QStringLiteral("select trtheorCRPCEN, trtheorRGA from prestadiv where codeprestation = ?"), {c});
  if (q.next()) {
    // The CRPCEN majoration is shown at 0 and never stored.
    m_.definirTexte(N(frmparregroup::kTauxMajorationCRPCEN), FormeDeuxDecimales(0.0));
    m_.definirTexte(N(frmparregroup::kTauxRemboursementCRPCEN), FormeDeuxDecimales(q.value(0)));
    m_.definirTexte(N(frmparregroup::kTauxRemboursementAutres), FormeDeuxDecimales(q.value(1)));
  } else {
    // Without a row the rates are left blank rather than shown as zero.
    for (const char* t : kTaux) m_.definirTexte(N(t), {});
  }
  chargement_ = false;
}

// Reads the boxes first, then updates or inserts in each table. The two tables are tested
// separately, because a code can have a row in one and none in the other.
void ControleurFrmparregroup::misajour() {
  const QString c = code();
  if (c.isEmpty()) return;
  QVariantList drapeaux;
  for (const Drapeau& d : kDrapeaux) drapeaux << (m_.estCoche(N(d.caseNom)) ? 1 : 0);
  const QVariant rga = taux(m_.c(N(frmparregroup::kTauxRemboursementAutres)).texte), crpcen = taux(m_.c(N(frmparregroup::kTauxRemboursementCRPCEN)).texte);
  data::BasesDonnees& b = *ctx_.bases;
  b.enTransaction(
      [&] {
        QSqlQuery q = b.executer(QStringLiteral("select codeprestation from prestaqual where codeprestation = ?"), {c});
        const bool qual = q.next();
        q.finish();
        if (qual) {
          // Builds "actegratuit = ?,deplanp = ?" and so on. The nine flags bind first and the code
          // last, for the where clause.
          QStringList affectations;
          for (const Drapeau& d : kDrapeaux) affectations << QLatin1String(d.colonne) + QStringLiteral(" = ?");
          b.executer(QStringLiteral("update prestaqual set %1 where codeprestation = ?").arg(affectations.join(u',')),
                     drapeaux + QVariantList{c});
        } else {
          // The single "?" takes the code and the nine repeated ones the flags, ten values in all,
          // which is why the code leads the list here.
          b.executer(QStringLiteral("insert into prestaqual (codeprestation, %1) values (?%2)")
                         .arg(colonnes(), QStringLiteral(", ?").repeated(9)),
                     QVariantList{c} + drapeaux);
        }
        q = b.executer(QStringLiteral("select codeprestation from prestadiv where codeprestation = ?"), {c});
        const bool div = q.next();
        q.finish();
        // Both statements put the RGA rate before the CRPCEN one, the reverse of the select in
        // afficher, so the bound values must follow them.
        if (div)
          b.executer(QStringLiteral("update prestadiv set trtheorRGA = ?, trtheorCRPCEN = ? where codeprestation = ?"),
                     {rga, crpcen, c});
        else
          b.executer(QStringLiteral("insert into prestadiv (codeprestation, trtheorRGA, trtheorCRPCEN) values (?, ?, ?)"),
                     {c, rga, crpcen});
        PoserForcage(b, "FORCAGEN");
      },
      {QStringLiteral("facturation")});
}

}  // namespace velorand::rules::parcours
