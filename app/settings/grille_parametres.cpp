/*
 * Loads, checks, edits and saves the program parameters shown as a two-column grid. The constant
 * table kParametres gives each row its key, default and editing rules; InitialiserListeParametres
 * joins these with the values of the billing base. An edit in the view goes through setData and
 * ControlerValeurParametre and changes only the list in memory. The base is written by enregistrer
 * alone, for rows whose valeur differs from ancienneValeur, and that pair is what tells an unsaved
 * edit from a stored value.
 */
#include "settings/grille_parametres.h"

#include "common/contexte.h"
#include "common/erreur.h"
#include "common/saut_ligne.h"
#include "data/bases.h"
#include "data/codes_praticien.h"
#include "data/parametres.h"
#include "settings/titre_parametres.h"

#include <QDate>
#include <QSqlQuery>

#include <cmath>

namespace velorand::settings {

namespace {

// The fixed part of a row, copied into a ParametreGrille at loading. min and max count characters,
// not amounts: PMSS, with 1 and 8, takes one to eight digits. libelle is decoded as UTF-8; nom,
// defaut and prestation must stay plain ASCII or Latin-1.
struct Definition {
  const char* nom;
  const char* libelle;
  const char* defaut;
  const char* prestation;  // the default is this act's regulated price, `defaut` its fallback
  char type;
  bool obligatoire;
  qint16 min, max;
  bool majuscules;
};

// clang-format off
const Definition kParametres[] = {
    {"PMSS", "Plafond Mensuel de la Sécurité Sociale (en centimes d'€)", "294600", nullptr, 'N', true, 1, 8, false},
    {"TAUX_DA", "Taux Conventionnel du DA (en millièmes)", "1750", nullptr, 'N', true, 1, 5, false},
    {"TAUX_DM", "Taux Conventionnel du DM (en millièmes)", "1500", nullptr, 'N', true, 1, 5, false},
    {"VAL_CS", "Valeur de la CS en métropole (en centimes d'€)", "2300", "CS", 'N', false, 1, 7, false},
    {"VAL_MPC", "Valeur de la MPC en métropole (en centimes d'€)", "200", "MPC", 'N', false, 1, 7, false},
    {"VAL_MCS", "Valeur de la MCS en métropole (en centimes d'€)", "300", "MCS", 'N', false, 1, 7, false},
    {"VAL_MCC", "Valeur de la MCC en métropole (en centimes d'€)", "327", nullptr, 'N', false, 1, 7, false},
    {"VAL_MPC_HM", "Valeur de la MPC hors métropole (en centimes d'€)", "", nullptr, 'N', false, 1, 7, false},
    {"VAL_MCS_HM", "Valeur de la MCS hors métropole (en centimes d'€)", "", nullptr, 'N', false, 1, 7, false},
    {"VAL_MCC_HM", "Valeur de la MCC hors métropole (en centimes d'€)", "", nullptr, 'N', false, 1, 7, false},
    {"ACTE_HP", "Acte de référence pour le calcul du plafond hors parcours", "CS+MPC", nullptr, 'A', true, 1, 15, true},
    {"TAUX_UNCAM", "Taux UNCAM pour le calcul du plafond hors parcours (en millièmes)", "1000", nullptr, 'N', true, 4, 6, true},
};
// clang-format on

// The regulated price of an act in whole cents: for the current situation's
// speciality, zone and convention first, else the latest of any profile,
// else `repli` (also when the prices cannot be read).
QString prixActe(ContexteApplication& ctx, const QString& acte, const QString& repli) {
  const QString& suffixe = ctx.parametres.suffixeeuro;
  try {
    // situec of 1 or more means a situation is chosen, so its profile is used; otherwise any
    // profile will do. Both lookups ask for today's price and receive repli as well.
    const QString prix =
        ctx.cartes.cps.situec >= 1
            ? data::PrixPrestation(*ctx.bases, ctx.cartes.cps, suffixe, acte, repli, QDate::currentDate())
            : data::PrixPrestationTousProfils(*ctx.bases, suffixe, acte, repli, QDate::currentDate());
    return prix;
  } catch (const Erreur&) {
    // An Erreur from the lookup costs only the computed default, so the grid still opens. Other
    // exceptions are not caught here.
    return repli;
  }
}

// Accepts the ASCII digits only: "-5", "23,5" and the digits of other scripts fail. An empty text
// passes, which lets an optional numeric parameter be cleared.
bool chiffresSeuls(const QString& texte) {
  for (QChar c : texte)
    if (c < u'0' || c > u'9') return false;
  return true;
}

}  // namespace

QList<ParametreGrille> InitialiserListeParametres(ContexteApplication& ctx) {
  // Checked first because the base is dereferenced for every row below.
  if (!ctx.bases) throw Erreur(numeros::ErreurInattendue, QStringLiteral("La base de facturation n'est pas ouverte."));
  QList<ParametreGrille> liste;
  for (const Definition& d : kParametres) {
    ParametreGrille p;
    p.libelle = QString::fromUtf8(d.libelle);
    p.nom = QString::fromLatin1(d.nom);
    QString defaut = QString::fromLatin1(d.defaut);
    // Three rows replace their written default by an act's price: for VAL_CS the price of "CS" is
    // looked up, and "2300" remains only if that gives nothing.
    if (d.prestation)
      defaut = prixActe(ctx, QString::fromLatin1(d.prestation), defaut);
    p.valeur = data::LireParametre(*ctx.bases, p.nom, defaut);
    p.typeValeur = QChar::fromLatin1(d.type);
    p.modifiable = true;
    p.obligatoire = d.obligatoire;
    p.longueurMin = d.min;
    p.longueurMax = d.max;
    p.majuscules = d.majuscules;
    // Both values start equal, so a grid just loaded has nothing to save. A default shown for a
    // parameter absent from the base is therefore not offered for writing until the user changes
    // it.
    p.ancienneValeur = p.valeur;
    liste << p;
  }
  return liste;
}

// Applies the rules in a fixed order: digits, required, minimum length, maximum length; the first
// one broken decides the result. It changes neither the row nor the base: the caller stores
// r.valeur and shows r.message.
ControleParametre ControlerValeurParametre(const ParametreGrille& p, const QString& saisie) {
  ControleParametre r;
  QString texte = saisie.trimmed();
  // Done before the checks, so they see the text that will be stored: "cs+mpc" typed for ACTE_HP
  // becomes "CS+MPC".
  if (p.majuscules) texte = texte.toUpper();
  auto refuser = [&](const QString& message) {
    // A refusal goes back to the reference value, not to the last accepted edit. With 2300 loaded
    // and 2500 typed but not saved, typing "abc" next puts 2300 back.
    r.valeur = p.ancienneValeur;
    r.message = message;
    r.refuse = true;
    return r;
  };
  const bool numerique = p.typeValeur == u'N';
  if (numerique && !chiffresSeuls(texte)) return refuser(QStringLiteral("Ce paramètre doit contenir une valeur numérique."));
  if (p.obligatoire) {
    // Digits only by now: a number of 0 is a text of zeros.
    const bool nul = texte.isEmpty() || (numerique && texte.count(u'0') == texte.size());
    // For a required number, zeros count as missing: "000" is refused for TAUX_DA, while the
    // optional VAL_CS accepts "0".
    if (nul) return refuser(QStringLiteral("Ce paramètre est obligatoire."));
  }
  // An optional parameter left empty skips the minimum, so VAL_MPC_HM can be cleared. TAUX_UNCAM
  // needs four characters, so "999" is refused.
  if ((!texte.isEmpty() || p.obligatoire) && p.longueurMin > 0 && texte.size() < p.longueurMin)
    return refuser(QStringLiteral("La longueur de ce paramètre doit être supérieure à %1 caractère(s)").arg(p.longueurMin));
  if (p.longueurMax > 0 && texte.size() > p.longueurMax) {
    // Too long a text is cut, not refused: "123456789" for PMSS leaves "12345678" with a message,
    // and refuse stays false.
    r.valeur = texte.left(p.longueurMax);
    r.message = QStringLiteral("La longueur de ce paramètre est limitée à %1 caractère(s)").arg(p.longueurMax);
    return r;
  }
  r.valeur = texte;
  return r;
}

// Each changed row is asked about and written on its own, so an answer or a failure on one does
// not affect the others. After a No the two values still differ, and the next save asks again.
void EnregistrerParametresModifies(ContexteApplication& ctx, QList<ParametreGrille>& liste) {
  for (ParametreGrille& p : liste) {
    if (p.valeur == p.ancienneValeur) continue;
    const QString question = Lignes({QStringLiteral("Voulez-vous vraiment modifier le paramètre"),
                                     QStringLiteral("'") + p.libelle + QStringLiteral("' ?"), QString(),
                                     QStringLiteral("Ancienne valeur : ") + p.ancienneValeur,
                                     QStringLiteral("Nouvelle valeur : ") + p.valeur, QString(),
                                     QStringLiteral("Attention : une mise à jour incorrecte de ce paramètre peut "
                                                    "entrainer des ,"),
                                     QStringLiteral("incohérences ou des dysfonctionnements du logiciel...")});
    if (ctx.dialogues.message(kTitre, question, Dialogues::Icone::Exclamation, Dialogues::Boutons::OuiNon, 1) !=
        Dialogues::Oui)
      continue;
    // The write receives copies, so the row keeps its own name and value whatever the call does
    // with its arguments.
    QString nom = p.nom;
    QVariant valeur = p.valeur;
    // A base that is not open ends in the same message as a failed write. In both cases the
    // reference is not moved, so the change stays pending.
    if (ctx.bases && data::EcrireParametre(*ctx.bases, nom, valeur)) {
      p.ancienneValeur = p.valeur;
    } else {
      ctx.dialogues.message(kTitre,
                            QStringLiteral("Le paramètre '%1' n'a pas pu être enregistré dans la base de facturation.")
                                .arg(p.libelle),
                            Dialogues::Icone::Exclamation);
    }
  }
}

// The model starts with no rows; charger has to be called to fill it.
ModeleGrilleParametres::ModeleGrilleParametres(ContexteApplication& ctx, QObject* parent)
    : QAbstractTableModel(parent), ctx_(ctx) {}

// The list is replaced whole, so edits not yet saved are lost. The reset tells the views to drop
// their indexes and read everything again.
void ModeleGrilleParametres::charger() {
  beginResetModel();
  liste_ = InitialiserListeParametres(ctx_);
  endResetModel();
}

void ModeleGrilleParametres::enregistrer() {
  EnregistrerParametresModifies(ctx_, liste_);
  // An empty list is skipped because its last row would be -1, which gives no valid index.
  if (!liste_.isEmpty()) emit dataChanged(index(0, 1), index(static_cast<int>(liste_.size()) - 1, 1));
}

// A table has no child rows, so a valid parent must answer 0.
int ModeleGrilleParametres::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(liste_.size());
}

int ModeleGrilleParametres::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant ModeleGrilleParametres::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= liste_.size()) return {};
  // Display, editor and tooltip share one text: the editor opens on the current value, and the
  // tooltip shows in full a description the column cuts off.
  if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole) return {};
  const ParametreGrille& p = liste_[index.row()];
  return index.column() == 0 ? p.libelle : p.valeur;
}

QVariant ModeleGrilleParametres::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // An empty answer keeps the view from showing the row numbers Qt gives by default.
  if (orientation == Qt::Vertical) return {};
  return section == 0 ? QStringLiteral("Paramètre") : QStringLiteral("Valeur");
}

Qt::ItemFlags ModeleGrilleParametres::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // The description is enabled but not selectable, so only cells of the value column can be
  // selected.
  if (index.column() == 0) return Qt::ItemIsEnabled;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (liste_[index.row()].modifiable) f |= Qt::ItemIsEditable;
  return f;
}

// Stores an edit in the list only. It returns true even when the check refused the text, because
// the cell was then set back to its reference value and that counts as handled.
bool ModeleGrilleParametres::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.column() != 1 || index.row() >= liste_.size()) return false;
  ParametreGrille& p = liste_[index.row()];
  if (!p.modifiable) {
    ctx_.dialogues.message(kTitre, QStringLiteral("Ce paramètre n'est pas modifiable."), Dialogues::Icone::Information);
    return false;
  }
  const ControleParametre c = ControlerValeurParametre(p, value.toString());
  p.valeur = c.valeur;
  // Emitted before the message, so the cell already shows its final value while the box is open.
  emit dataChanged(index, index);
  if (!c.message.isEmpty()) ctx_.dialogues.message(kTitre, c.message, Dialogues::Icone::Information);
  return true;
}

}  // namespace velorand::settings
