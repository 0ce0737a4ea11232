/*
 * Searches a directory table by the beginning of a post code and of a name, lists the rows found
 * in a grid and copies a clicked row into detail labels. A change in either box calls selection(),
 * which passes both texts to RechercherAnnuaire; that builds one query with bound values and
 * replaces the grid's rows in one go. Position is the shared contract: select list, header texts,
 * width keys and label indexes must follow the same column order. The window settings take a path
 * of their own, between the ini file and ReglagesAnnuaire.
 */
#include "records/annuairecsv.h"

#include "common/bureau.h"
#include "common/contexte.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "data/bases.h"
#include "data/motif.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>
#include <QUrl>

#include <algorithm>

namespace velorand::records {

namespace {
const char* const kCles[kColonnesAnnuaire] = {"col1width", "col2width", "col3width", "col4width",
                                              "col5width", "col6width", "col7width", "col8width",
                                              "col9width", "col10width", "col11width"};
}  // namespace

const QStringList& EntetesAnnuaire() {
  static const QStringList e{N("Civilité"), N("Nom  "),    N("Prénom"), N("Code Postal"), N("Commune"), N("Fonction"),
                             N("Service "), N("Caisse"), N("Téléphone"), N("e-mail"),   N("Fax")};
  return e;
}

// The quotes go first, then each character is translated, and the final % turns the text into a
// beginning: du?o_t gives du_o\_t%. The backslash is escaped too, since the queries declare it as
// their escape character. An empty text gives % alone.
QString PrefixeAnnuaire(QString texte) {
  EnleveQuotes(texte);
  QString r;
  for (QChar c : texte) {
    if (c == u'*') r += u'%';
    else if (c == u'?') r += u'_';
    else if (c == u'%' || c == u'_' || c == u'\\') r += u'\\' + QString(c);
    else r += c;
  }
  return r + u'%';
}

QVariant GrilleAnnuaire::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  // The tooltip gives the same text as the cell, so a value cut by a narrow column can still be
  // read.
  return lignes_[index.row()][static_cast<std::size_t>(index.column())];
}

QVariant GrilleAnnuaire::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  return EntetesAnnuaire().value(section);
}

void GrilleAnnuaire::remplacer(QList<std::array<QString, kColonnesAnnuaire>> lignes) {
  // The reset must enclose the assignment: the views drop their old indexes, which could point
  // past the end of a shorter list.
  beginResetModel();
  lignes_ = std::move(lignes);
  endResetModel();
}

bool RechercherAnnuaire(ContexteApplication& ctx, const QString& codePostal, const QString& nom,
                        GrilleAnnuaire& grille, const std::function<void(bool)>& sablier) {
  // With no criterion the condition list would stay empty and leave a where with nothing after it,
  // so the query must not be built.
  if (codePostal.isEmpty() && nom.isEmpty()) {
    if (sablier) sablier(false);
    grille.remplacer({});
    return false;
  }
  QStringList conditions;
  QVariantList valeurs;
  // On SQLite the text columns' own comparison keeps the engine from
  // reading an index for LIKE: the typed prefix is also given as a range.
  const bool plages = ctx.bases->moteur() == data::Moteur::SQLite;
  // Adds the condition of one box and its values together; the values must be appended in the
  // order of the question marks, as they are bound by position.
  const auto terme = [&](const QString& colonne, const QString& tape) {
    const QString like = PrefixeAnnuaire(tape);
    data::MotifLike m;
    QString texte = tape;
    EnleveQuotes(texte);
    // The range takes only the plain ASCII start: DUP*T gives DUP, and Né gives N. It may let
    // through more rows than asked for, as the LIKE beside it does the exact filtering. Where no
    // bounds come out, LIKE stands alone.
    for (const QChar c : texte) {
      if (c == u'*' || c == u'?' || c.unicode() > 0x7f) break;
      m.prefixe += c;
    }
    QString bas, haut;
    if (plages && m.bornes(bas, haut)) {
      conditions << N("(%1 >= ? and %1 < ? and %1 like ? escape '\\')").arg(colonne);
      valeurs << bas << haut << like;
    } else {
      conditions << colonne + N(" like ? escape '\\'");
      valeurs << like;
    }
  };
  if (!codePostal.isEmpty()) terme(N("\"code postal\""), codePostal);
  if (!nom.isEmpty()) terme(N("nom"), nom);
  // One row past the limit tells that more match.
  QSqlQuery q = ctx.bases->executer(
      N("select civilite, nom, prenom, \"code postal\", commune, fonction, service, caisse, telephone, email, fax "
        "from annuaireCSV where %1 order by \"code postal\", nom, prenom limit %2")
          .arg(conditions.join(N(" and ")))
          .arg(kLignesAnnuaireMax + 1),
      valeurs);
  if (sablier) sablier(true);
  QList<std::array<QString, kColonnesAnnuaire>> lignes;
  bool tronque = false;
  while (q.next()) {
    // Reached only with row 25 001, which is not kept; exactly 25 000 matches end the loop
    // normally and give no message.
    if (lignes.size() >= kLignesAnnuaireMax) {
      tronque = true;
      break;
    }
    std::array<QString, kColonnesAnnuaire> l;
    for (int i = 0; i < kColonnesAnnuaire; ++i) l[static_cast<std::size_t>(i)] = q.isNull(i) ? QString() : q.value(i).toString();
    lignes.append(std::move(l));
  }
  // The statement is released before the grid is refreshed and before a message box can keep the
  // user waiting.
  q.finish();
  grille.remplacer(std::move(lignes));
  if (sablier) sablier(false);
  if (tronque)
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          N("Toutes les lignes n'ont pu être chargées ... réduisez les critères de selection"));
  return true;
}

ReglagesAnnuaire LireReglagesAnnuaire(const QString& ini, int hauteurEcran, int largeurEcran) {
  ReglagesAnnuaire r;
  auto lire = [&](const char* cle, int defaut) { return static_cast<int>(LireEntier(ini, "annuaireCSV", cle, defaut)); };
  // The minimum applies to the default as well as to a stored value: a width of 5000 becomes 7455.
  r.largeur = std::max(lire("width", r.largeur), kLargeurMinAnnuaire);
  r.hauteur = std::max(lire("height", r.hauteur), kHauteurMinAnnuaire);
  r.haut = lire("top", 0);
  r.gauche = lire("left", 0);
  // The screen sizes must come in the unit of the stored places, twips, or the comparison means
  // nothing.
  if (r.haut > hauteurEcran) r.haut = 0;
  if (r.gauche > largeurEcran) r.gauche = 0;
  for (int i = 0; i < kColonnesAnnuaire; ++i)
    r.colonnes[static_cast<std::size_t>(i)] = lire(kCles[i], r.colonnes[static_cast<std::size_t>(i)]);
  return r;
}

void EcrireReglagesAnnuaire(const QString& ini, const ReglagesAnnuaire& r, bool normale) {
  // When not normal, the four keys are left untouched, so the last normal place and size survive
  // for the next reading.
  if (normale) {
    EcrireTexte(ini, "annuaireCSV", "width", QString::number(r.largeur));
    EcrireTexte(ini, "annuaireCSV", "height", QString::number(r.hauteur));
    EcrireTexte(ini, "annuaireCSV", "top", QString::number(r.haut));
    EcrireTexte(ini, "annuaireCSV", "left", QString::number(r.gauche));
  }
  for (int i = 0; i < kColonnesAnnuaire; ++i)
    EcrireTexte(ini, "annuaireCSV", kCles[i], QString::number(r.colonnes[static_cast<std::size_t>(i)]));
}

ModeleAnnuaire::ModeleAnnuaire() : ModeleFormulaire({N("annuairecsv")}) {
  using G = GenreControle;
  ajouter({N(annuaire::kCadreRecherche), G::Cadre, {}, N("Recherche")});
  ajouter({N("Label1"), G::Etiquette, N(annuaire::kCadreRecherche), N("Code postal :")});
  ajouter({N(annuaire::kCodePostal), G::Texte, N(annuaire::kCadreRecherche)});
  ajouter({N("Label2"), G::Etiquette, N(annuaire::kCadreRecherche), N("Nom :")});
  ajouter({N(annuaire::kNom), G::Texte, N(annuaire::kCadreRecherche)});
  ajouter({N(annuaire::kCadreCorrespondants), G::Cadre, {}, N("Correspondants")});
  // The array index is the grid's column number, which lets cliquerLigne() copy a row by position.
  for (int i = 0; i < kColonnesAnnuaire; ++i) ajouter({Indice(annuaire::kColonnesCorrespondant, i), G::Etiquette, N(annuaire::kCadreCorrespondants)});
}

ControleurAnnuaire::ControleurAnnuaire(ContexteApplication& ctx) : ctx_(ctx) {
  // The handlers keep this, so the controller must stay at the same address as long as its model
  // can raise events.
  m_.brancher(N(annuaire::kCodePostal), Evenement::Change, [this] { selection(); });
  m_.brancher(N(annuaire::kNom), Evenement::Change, [this] { selection(); });
  m_.brancher(N(annuaire::kColonnesCorrespondant), Evenement::Click, [this](const QString& nom) {
    // The handler is connected for the whole label array; a click on another element than the mail
    // address, or a context without a desktop, does nothing.
    if (nom != Indice(annuaire::kColonnesCorrespondant, 9) || ctx_.bureau == nullptr) return;
    // The desktop's answer is not looked at: a missing mail program is no error here.
    ctx_.bureau->OuvrirUrl(QUrl(N("mailto:") + m_.c(nom).texte));
  });
}

void ControleurAnnuaire::Load() {
  for (int i = 0; i < kColonnesAnnuaire; ++i) m_.definirTexte(Indice(annuaire::kColonnesCorrespondant, i), QString());
  selection();
}

// Runs the query again on the caller's thread at each change. The detail labels are not touched,
// so they keep the last clicked row until another click or Load().
void ControleurAnnuaire::selection() {
  RechercherAnnuaire(ctx_, m_.c(N(annuaire::kCodePostal)).texte, m_.c(N(annuaire::kNom)).texte, grille_, sablier);
}

// The row number refers to the grid's present content; one outside it leaves the labels as they
// are.
void ControleurAnnuaire::cliquerLigne(int ligne) {
  if (ligne < 0 || ligne >= grille_.rowCount()) return;
  const auto& l = grille_.ligne(ligne);
  for (int i = 0; i < kColonnesAnnuaire; ++i)
    m_.definirTexte(Indice(annuaire::kColonnesCorrespondant, i), l[static_cast<std::size_t>(i)]);
}

}  // namespace velorand::records
