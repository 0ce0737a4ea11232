/*
 * Builds and shows the text report on the connected terminal. TLA_AfficherInformations identifies
 * the terminal, copies group 0, then fetches one group per stored practitioner and matches it with
 * table praticien. TexteRapportTLA turns these values into text without touching the library or
 * the database. Group 0 has to be copied before the loop, because the rights checks made in it
 * identify the terminal again.
 */
#include "tla/rapport_tla.h"

#include "common/contexte.h"
#include "common/gestion_erreur_sv.h"
#include "common/liaison_orvosv32.h"
#include "common/texte_ansi.h"
#include "data/bases.h"
#include "tla/registre_tla.h"
#include "tla/terminal_tla.h"

#include <QSqlQuery>

namespace velorand::tla {
namespace {

// QStringList::value gives an empty text past the end, so a group shorter than expected leaves
// blanks after its labels.
QString Champ(const QStringList& champs, int i) { return champs.value(i); }

}  // namespace

// The type is compared by its number, so "1" and " 1" both give the first label. An unlisted type
// such as "5" comes back unchanged, and the report then shows "5 (5)".
QString TLA_LibelleTypeFonctionnel(const QString& type) {
  switch (static_cast<int>(ValeurTLA(type))) {
    case 1: return QStringLiteral("Prescripteurs");
    case 2: return QStringLiteral("Auxilliaires Médicaux");
    case 3: return QStringLiteral("Prescripteurs & Auxilliaires Médicaux");
    case 4: return QStringLiteral("Pharmaciens");
    default: return type;
  }
}

QString TexteRapportTLA(const QStringList& t, const QList<std::optional<PraticienRapportTLA>>& praticiens,
                        int typeConnecte) {
  const QString fin = QStringLiteral("\r\n");
  // A header sent as "12" becomes "012" and the range reads [012000001-012999999].
  const QString nnn = QStringLiteral("%1").arg(static_cast<int>(ValeurTLA(Champ(t, 4))), 3, 10, QChar(u'0'));
  QString r = QStringLiteral("Informations sur le TLA : ") + fin;
  r += QStringLiteral("\tNuméro d'identification du TLA : ") + Champ(t, 0) + fin;
  r += QStringLiteral("\tNuméro de version du logiciel TLA : ") + Champ(t, 1) + fin;
  r += QStringLiteral("\tNuméro de série : ") + Champ(t, 2) + fin;
  r += QStringLiteral("\tType fonctionnel : ") + Champ(t, 3) + QStringLiteral(" (") +
       TLA_LibelleTypeFonctionnel(Champ(t, 3)) + QStringLiteral(")") + fin;
  r += QStringLiteral("\tTranche de numérotation FSE : [") + nnn + QStringLiteral("000001-") + nnn +
       QStringLiteral("999999]") + fin;
  r += QStringLiteral("\tNombre de praticiens mémorisés : ") + Champ(t, 5) + fin;
  for (int i = 0; i < praticiens.size(); ++i) {
    // A group that was not fetched is left out of the text but keeps its place in the list, so the
    // i + 1 printed further down remains the group number on the terminal.
    if (!praticiens[i]) continue;
    const PraticienRapportTLA& p = *praticiens[i];
    const QString ps = QStringLiteral(" (") + Champ(p.champs, 0) + Champ(p.champs, 1) + QStringLiteral(") : ");
    r += fin;
    if (p.trouve) {
      r += p.nomps + u' ' + p.prenomps + ps + fin;
      // Level 0 keeps this text. Level 2 depends on the terminal too: type 5 excludes the TLA
      // invoices, in line with TLA_RetourVisite, which does not unload them for that type.
      QString droits = QStringLiteral(" : Aucune");
      if (p.niveau == 1) droits = QStringLiteral(" : Toutes sauf fonctions PdT");
      if (p.niveau == 2)
        droits = typeConnecte == 5 ? QStringLiteral(" : Toutes sauf factures TLA") : QStringLiteral(" : Toutes");
      r += QStringLiteral("\tFonctions TLA autorisées ") + droits + fin;
    } else {
      r += QStringLiteral("Praticien ") + QString::number(i + 1) + ps + fin;
    }
    // Each pair gives a label and the index of its field in the practitioner group. The indexes
    // are positions in the group as the terminal sends it, not a running count.
    const std::pair<const char*, int> lignes[] = {
        {"Données bénéficiaires stockées", 2}, {"FSE créées sur le TLA", 3}, {"FSE PdT (Poste de Travail)", 4},
        {"FSE PdT sécurisées", 5}, {"FSE PdT partiellement sécurisées", 6}, {"DRE PdT", 8},
        {"DRE PdT sécurisées", 9}, {"DRE PdT partiellement sécurisées", 10}};
    for (const auto& [libelle, champ] : lignes)
      r += u'\t' + QString::fromUtf8(libelle) + QStringLiteral(" : ") + Champ(p.champs, champ) + fin;
  }
  return r;
}

// A form of 5000 by 4000 gives a text box of 4670 by 2875 and an OK button at 4020, 3070. Below
// 2000 the minimum is used instead, so the text box is never smaller than 1670 by 875.
DispositionFrmInfo DispositionInfo(int largeur, int hauteur) {
  DispositionFrmInfo d{};
  d.largeur = std::max(largeur, 2000);
  d.hauteur = std::max(hauteur, 2000);
  d.texteLargeur = d.largeur - 330;
  d.texteHauteur = d.hauteur - 1125;
  d.okGauche = d.texteLargeur - 650;
  d.okHaut = d.texteHauteur + 195;
  return d;
}

void TLA_AfficherInformations(ContexteApplication& ctx) {
  int code = 0;
  const std::optional<GroupeSV> g = IdentifierTLA(ctx, code);
  GestionErreurSV(ctx, code, true);
  if (!g) return;
  QStringList terminal;
  for (int i = 0; i < g->NombreDeChamps(); ++i) terminal << ChampTLA(*g, i);
  // Field 5 of group 0 is the number of practitioners, whose groups follow as 1 to n. An empty
  // field gives 0 and a report without practitioners.
  const int n = static_cast<int>(ValeurTLA(ChampTLA(*g, 5)));
  QList<std::optional<PraticienRapportTLA>> praticiens;
  // -1 means the type has not been asked yet.
  int typeConnecte = -1;
  for (int i = 1; i <= n; ++i) {
    // Each rights check identifies the terminal again: the next group is
    // read from the latest identification, which answers the same groups.
    QByteArray buffer(1000, ' ');
    if (ctx.orvosv32.ORVOSV_RecupStruct(i, buffer, 1000) <= 0) {
      // The empty entry holds the place of group i, so the practitioners after it keep their
      // numbers.
      praticiens << std::nullopt;
      continue;
    }
    // The buffer was filled with blanks before the fetch, so the text ends at the first NUL and
    // what follows is not part of the group.
    const int nul = buffer.indexOf('\0');
    GroupeSV gp;
    gp.Buffer(nul < 0 ? buffer : buffer.left(nul));
    PraticienRapportTLA p;
    for (int k = 0; k < gp.NombreDeChamps(); ++k) p.champs << ChampTLA(gp, k);
    // When several rows share the invoicing number and key, the order makes the lowest IdPS the
    // one reported on each run.
    QSqlQuery q = ctx.bases->executer(
        QStringLiteral("SELECT IdPS, nomps, prenomps FROM praticien WHERE noidentfac = ? AND cleidentfac = ? "
                       "ORDER BY IdPS"),
        {p.champs.value(0), p.champs.value(1)});
    if (q.next()) {
      p.trouve = true;
      p.nomps = q.value(1).toString();
      p.prenomps = q.value(2).toString();
      p.niveau = TLA_PraticienAutorise(ctx, q.value(0).toInt(), false, true);
      // The type matters for the text of level 2 alone, so it is asked at the first such
      // practitioner and then reused, which saves a terminal identification for each of the
      // others.
      if (p.niveau == 2 && typeConnecte < 0) typeConnecte = TLA_TypeConnecte(ctx);
    }
    praticiens << p;
  }
  const QString texte = TexteRapportTLA(terminal, praticiens, typeConnecte);
  // The window is supplied from outside; when none is set the report is built but not shown.
  if (const auto& fenetreInfo = ctx.services.tla.fenetreInfo) fenetreInfo(QStringLiteral("Informations sur le TLA connecté"), texte);
}

}  // namespace velorand::tla
