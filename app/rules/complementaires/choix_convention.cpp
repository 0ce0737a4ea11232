/*
 * Holds the state behind a window where one agreement is picked from a list, apart from the
 * drawing itself. The constructor restores the layout from the local ini file, remplirlistecomp
 * filters the agreements into two parallel lists, numbers and cell texts, and cliquerLigne notes a
 * row counted from 1. ok and annuler then write the answer to ctx.complementaires, where the
 * caller finds it. Once ok, annuler or fermer has closed the choice, ok and annuler do nothing
 * more.
 */
#include "rules/complementaires/choix_convention.h"

#include "common/contexte.h"
#include "common/profil.h"
#include "rules/parcours/masques.h"

namespace velorand::rules::complementaires {

namespace {

// A counter rather than a flag, so that a nested display ending does not hide the outer one.
int g_visible = 0;

QByteArray CleColonne(int n) { return "col" + QByteArray::number(n) + "width"; }

}  // namespace

// An empty code means both kinds, "TP+HTP"; an unknown code gives a blank cell.
QString TexteAccord(const QString& typeaccord) {
  if (typeaccord.isEmpty()) return QStringLiteral("TP+HTP");
  if (typeaccord == QLatin1String("T")) return QStringLiteral("TP");
  if (typeaccord == QLatin1String("H")) return QStringLiteral("HTP");
  return {};
}

// Titles match cells by position, in the order remplirlistecomp builds them; "Libellé" occurs
// twice, so a title cannot serve as a key.
const QStringList& ChoixConvention::entetes() {
  static const QStringList e{
      QStringLiteral("Signataire"), QStringLiteral("Libellé"), QStringLiteral("TC"),     QStringLiteral("Accord"),
      QStringLiteral("Contrat"),    QStringLiteral("Libellé"), QStringLiteral("AS"),     QStringLiteral("RO"),
      QStringLiteral("DA"),         QStringLiteral("DM"),      QStringLiteral("AT"),     QStringLiteral("GR"),
      QStringLiteral("Crit.sec"),   QStringLiteral("AC"),      QStringLiteral("Hote"),   QStringLiteral("OPER"),
      QStringLiteral("Domaine")};
  return e;
}

const std::array<int, kColonnesChoixConvention>& ChoixConvention::largeursDessin() {
  static const std::array<int, kColonnesChoixConvention> l{1100, 2000, 400, 700, 1100, 2000, 400, 400, 400,
                                                           400,  400,  400, 1000, 400, 600,  1000, 1500};
  return l;
}

ChoixConvention::ChoixConvention(ContexteApplication& ctx) : ctx_(ctx) {
  const QString& ini = ctx.fichierinilocal;
  disposition_.top = static_cast<int>(LireEntier(ini, "choixconvention", "top", 2100));
  disposition_.left = static_cast<int>(LireEntier(ini, "choixconvention", "left", 2000));
  disposition_.width = static_cast<int>(LireEntier(ini, "choixconvention", "width", 9300));
  // A positive first width is the sign of a saved layout. The widths are then read from the file,
  // 0 for a missing key; otherwise the default ones apply.
  disposition_.colonnes = LireEntier(ini, "choixconvention", "col1width", 0) > 0;
  for (int n = 1; n <= kColonnesChoixConvention; ++n)
    disposition_.largeurs[static_cast<std::size_t>(n - 1)] =
        disposition_.colonnes ? static_cast<int>(LireEntier(ini, "choixconvention", CleColonne(n).constData(), 0))
                              : largeursDessin()[static_cast<std::size_t>(n - 1)];
}

int ChoixConvention::remplirlistecomp(const QList<Convention>& lignes, const QString& filtre) {
  numerosliste_.clear();
  lignes_.clear();
  for (const Convention& c : lignes) {
    // The filter is cut into its first two characters, the next three and its last four:
    // "011234567" gives 01, 123 and 4567. An empty filter keeps every agreement.
    if (!filtre.isEmpty() &&
        !parcours::CorrespondAMC(filtre.left(2), filtre.mid(2, 3), filtre.right(4), c.critere()))
      continue;
    numerosliste_ << c.numero;
    lignes_ << QStringList{c.identsignataire,  c.libellesignataire, c.typeconvention,   TexteAccord(c.typeaccord),
                           c.numcontrat,       c.libelleorganisme,  c.aiguillageSTS,    c.Routage,
                           c.dreannul,         c.dremodif,          c.attestationpapier, c.conventiongroupee,
                           c.criteresecondaire, c.activationsts,    c.hote,             c.oper,
                           c.domaine};
  }
  // A sole match becomes the chosen number at once, without a click.
  if (numerosliste_.size() == 1) ctx_.complementaires.numeroconventionchoisie = numerosliste_.first();
  return static_cast<int>(numerosliste_.size());
}

void ChoixConvention::cliquerLigne(int index) {
  // An index out of range leaves the earlier selection in place.
  if (index >= 1 && index <= nombreLignes()) ligneselectionnee_ = index;
}

// Without a selected row the earlier answer stays, such as the sole match set while filling.
void ChoixConvention::ok() {
  if (ferme_) return;
  EtatComplementaires& c = ctx_.complementaires;
  if (ligneselectionnee_ >= 1 && ligneselectionnee_ <= nombreLignes()) {
    c.numeroconventionchoisie = numerosliste_.at(ligneselectionnee_ - 1);
    // Cell 4 is the contract number; moving that column means changing this index.
    c.contratconventionchoisie = lignes_.at(ligneselectionnee_ - 1).at(4);
  }
  ferme_ = true;
}

void ChoixConvention::annuler() {
  if (ferme_) return;
  // Also withdraws a sole match set while filling.
  ctx_.complementaires.numeroconventionchoisie = 0;
  ctx_.complementaires.contratconventionchoisie.clear();
  ferme_ = true;
}

void ChoixConvention::fermer(bool etatNormal, const DispositionChoixConvention& d) {
  ferme_ = true;
  // A window not in its normal state has no layout worth keeping, so the saved one stays.
  if (!etatNormal) return;
  disposition_ = d;
  const QString& ini = ctx_.fichierinilocal;
  EcrireTexte(ini, "choixconvention", "top", QString::number(d.top));
  EcrireTexte(ini, "choixconvention", "left", QString::number(d.left));
  EcrireTexte(ini, "choixconvention", "Width", QString::number(d.width));
  for (int n = 1; n <= kColonnesChoixConvention; ++n)
    EcrireTexte(ini, "choixconvention", CleColonne(n).constData(),
                QString::number(d.largeurs[static_cast<std::size_t>(n - 1)]));
}

void MontrerChoixConvention(ChoixConvention& choix) {
  ++g_visible;
  // The destructor lowers the counter even if the window throws.
  struct Fin {
    ~Fin() { --g_visible; }
  } fin;
  const FenetreChoixConvention fenetre = choix.ctx().services.regles.fenetreChoixConvention;
  if (fenetre) fenetre(choix);
}

bool ChoixConventionVisible() { return g_visible > 0; }

}  // namespace velorand::rules::complementaires
