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

namespace velorand::parcours {

namespace {
using G = GenreControle;

struct Drapeau {
  const char* caseNom;
  const char* legende;
  const char* colonne;
};
const Drapeau kDrapeaux[] = {
    {"Check1", "Acte gratuit", "actegratuit"},
    {"Check2", "Déplacement non prescrit", "deplanp"},
    {"Check3", "Exigence particulière", "exigence"},
    {"Check4", "Entente directe", "entente"},
    {"Check5", "Non remboursé", "nonremb"},
    {"Check6", "Autorise le dépassement Autorisé DA", "da"},
    {"Check7", "Autorise le dépassement Maîtrisé DM", "dm"},
    {"Check8", "Autorise le cumul dépassement Autorisé + Entente directe", "daed"},
    {"Check9", "Autorise le cumul dépassement Maîtrisé + exigence particulière (DM+DE)", "dmde"},
};
const char* const kTaux[] = {"Text1", "Text2", "Text3"};

QString colonnes() {
  QStringList c;
  for (const Drapeau& d : kDrapeaux) c << QLatin1String(d.colonne);
  return c.join(QStringLiteral(", "));
}
// An empty stored rate box: no rate (Null).
QVariant taux(const QString& t) {
  if (t.trimmed().isEmpty()) return QVariant(QMetaType(QMetaType::Double));
  return NZDouble(QVariant(t));
}
}  // namespace

std::optional<QList<QPair<QString, QString>>> RegroupementsSRT(ContexteApplication& ctx, const QDate& date) {
  BibliothequeSV& sv = ctx.orvosv32;
  if (GestionErreurSV(ctx, sv.ORVOSV_SRT_CommencerZoneEntree(), true) != 0) return std::nullopt;
  if (GestionErreurSV(ctx, sv.ORVOSV_SRT_ConsulterDonnee(QStringLiteral("TB13-1"), date.toString(QStringLiteral("yyyyMMdd"))),
                      true) != 0)
    return std::nullopt;
  QList<SSVbloc> groupes;
  RecupererStructures(sv, tailles::Regles, groupes);
  QList<QPair<QString, QString>> codes;
  for (const SSVbloc& g : groupes) {
    if (g.typegroupe <= 0) break;
    if (g.typegroupe != 3118) continue;
    codes.append({depuisAnsi(g.champ.value(0)), depuisAnsi(g.champ.value(1))});
  }
  return codes;
}

ModeleFrmparregroup::ModeleFrmparregroup() : ModeleReglages({QStringLiteral("frmparregroup")}) {
  placer({N("List1"), G::Liste, {}, {}, {}, QRect(120, 60, 2775, 3765)});
  placer({N("Frame1"), G::Cadre, {}, N("Compatibilité"), {}, QRect(3030, 90, 4995, 2505)});
  int haut = 240;
  for (const Drapeau& d : kDrapeaux) {
    placer({N(d.caseNom), G::Case, N("Frame1"), N(d.legende), {}, QRect(120, haut, 4755, 240)});
    haut += 250;
  }
  placer({N("Frame2"), G::Cadre, {}, N("Taux de remboursement"), {}, QRect(3000, 2670, 4995, 1185)});
  placer({N("Label3"), G::Etiquette, N("Frame2"), N("Taux de remboursement autre que CRPCEN (%)"), {},
           QRect(120, 285, 3700, 240)});
  placer({N("Text3"), G::Texte, N("Frame2"), {}, {}, QRect(3960, 240, 900, 285)});
  placer({N("Label2"), G::Etiquette, N("Frame2"), N("Taux de remboursement pour la CRPCEN (%)"), {},
           QRect(120, 585, 3700, 240)});
  placer({N("Text2"), G::Texte, N("Frame2"), {}, {}, QRect(3960, 540, 900, 285)});
  placer({N("Label1"), G::Etiquette, N("Frame2"), N("Taux de majoration pour la CRPCEN (%)"), {},
           QRect(120, 885, 3700, 240)});
  placer({N("Text1"), G::Texte, N("Frame2"), {}, {}, QRect(3960, 840, 900, 285)});
  placer({N("Command3"), G::Bouton, {}, N("&Appliquer"), {}, QRect(5640, 3960, 1155, 345)});
  placer({N("Command1"), G::Bouton, {}, N("&Fermer"), {}, QRect(6900, 3960, 1155, 345)});
}

ControleurFrmparregroup::ControleurFrmparregroup(ContexteApplication& ctx) : ctx_(ctx) {
  m_.brancher(N("List1"), Evenement::Click, [this] { afficher(); });
  auto modifier = [this] {
    if (!chargement_) modifie_ = true;
  };
  for (const Drapeau& d : kDrapeaux) m_.brancher(N(d.caseNom), Evenement::Click, modifier);
  for (const char* t : kTaux) m_.brancher(N(t), Evenement::Change, modifier);
  m_.brancher(N("Command3"), Evenement::Click, [this] {
    if (!modifie_ || code().isEmpty()) return;
    for (const char* t : kTaux) {
      QString v = m_.c(N(t)).texte;
      if (v.isEmpty()) continue;
      const qsizetype point = v.indexOf(u'.');
      if (point >= 0) {
        v[point] = u',';
        m_.definirTexte(N(t), v);
      }
      if (!EstNumerique(QVariant(v))) {
        Refuser(ctx_, N("Taux non numérique"));
        return;
      }
    }
    misajour();
  });
}

QString ControleurFrmparregroup::code() const {
  const EtatControle& l = m_.c(N("List1"));
  if (l.index < 0 || l.index >= l.elements.size()) return {};
  return l.elements[l.index].left(3);
}

bool ControleurFrmparregroup::ChargerCombo() {
  const auto codes = RegroupementsSRT(ctx_, QDate::currentDate());
  if (!codes) return false;
  m_.viderListe(N("List1"));
  for (const auto& [c, libelle] : *codes) m_.ajouterElement(N("List1"), c + QStringLiteral(" (") + libelle + u')');
  return true;
}

void ControleurFrmparregroup::afficher() {
  const QString c = code();
  if (c.isEmpty()) return;
  chargement_ = true;
  modifie_ = false;
  data::BasesDonnees& b = *ctx_.bases;
  QSqlQuery q = b.executer(QStringLiteral("select %1 from prestaqual where codeprestation = ?").arg(colonnes()), {c});
  const bool ligne = q.next();
  for (int i = 0; i < 9; ++i)
    m_.definirValeur(N(kDrapeaux[i].caseNom), ligne && !q.value(i).isNull() && NZEntier(q.value(i)) != 0 ? 1 : 0);
  q.finish();
  q = b.executer(QStringLiteral("select trtheorCRPCEN, trtheorRGA from prestadiv where codeprestation = ?"), {c});
  if (q.next()) {
    // The CRPCEN majoration is shown at 0 and never stored.
    m_.definirTexte(N("Text1"), FormeDeuxDecimales(0.0));
    m_.definirTexte(N("Text2"), FormeDeuxDecimales(q.value(0)));
    m_.definirTexte(N("Text3"), FormeDeuxDecimales(q.value(1)));
  } else {
    for (const char* t : kTaux) m_.definirTexte(N(t), {});
  }
  chargement_ = false;
}

void ControleurFrmparregroup::misajour() {
  const QString c = code();
  if (c.isEmpty()) return;
  QVariantList drapeaux;
  for (const Drapeau& d : kDrapeaux) drapeaux << (m_.estCoche(N(d.caseNom)) ? 1 : 0);
  const QVariant rga = taux(m_.c(N("Text3")).texte), crpcen = taux(m_.c(N("Text2")).texte);
  data::BasesDonnees& b = *ctx_.bases;
  b.enTransaction(
      [&] {
        QSqlQuery q = b.executer(QStringLiteral("select codeprestation from prestaqual where codeprestation = ?"), {c});
        const bool qual = q.next();
        q.finish();
        if (qual) {
          QStringList affectations;
          for (const Drapeau& d : kDrapeaux) affectations << QLatin1String(d.colonne) + QStringLiteral(" = ?");
          b.executer(QStringLiteral("update prestaqual set %1 where codeprestation = ?").arg(affectations.join(u',')),
                     drapeaux + QVariantList{c});
        } else {
          b.executer(QStringLiteral("insert into prestaqual (codeprestation, %1) values (?%2)")
                         .arg(colonnes(), QStringLiteral(", ?").repeated(9)),
                     QVariantList{c} + drapeaux);
        }
        q = b.executer(QStringLiteral("select codeprestation from prestadiv where codeprestation = ?"), {c});
        const bool div = q.next();
        q.finish();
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

}  // namespace velorand::parcours
