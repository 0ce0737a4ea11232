/*
 * Shows the received acknowledgements as rows of seven text cells and opens the lot behind a row.
 * The filters of the shared model become a WHERE clause with bound values; the records read are
 * kept in the controller and turned into the model's rows. A changed filter only raises the reload
 * flag, and the next tick does the loading. The detail command works from the text of the first
 * cell, so the format of that cell matters beyond display.
 */
#include "transmission/boites/inbox.h"

#include "common/contexte.h"
#include "data/bases.h"
#include "transmission/arl_facture.h"

#include <cmath>

namespace velorand::transmission::boites {

QStringList CellulesAccuse(const QSqlRecord& r) {
  QStringList c;
  // The left join gives a null ENV_CODE when no lot matches. The cell is then "?" without a slash,
  // which is how Detail recognises a row with no lot to open.
  if (Champ(r, "ENV_CODE").isNull()) {
    c << QStringLiteral("?");
  } else {
    const qint64 arlno = Entier(r, "ENV_ARL_NO_LOT");
    // Lot 12 with ENV_ARL_NO_LOT 345 gives "12", its flow mark, then "/345"; when that number is
    // 0, the text of ENV_ARL_NO_LOT_DRE follows the slash instead.
    c << Texte(r, "ENV_CODE") + MarqueFlux(Texte(r, "ENV_REGROUP_FIC"), Texte(r, "ENV_TYPE_FLUX")) + u'/' +
             (arlno != 0 ? QString::number(arlno) : Texte(r, "ENV_ARL_NO_LOT_DRE"));
  }
  const QString prat = Texte(r, "ENV_NOM_PRAT");
  c << (prat.isEmpty() ? QStringLiteral("[Lot non trouvé]") : prat);
  c << TexteTypeTraitement(Texte(r, "ARL_TYPE_CODE_TRAIT")) << TexteCodeTraitement(Texte(r, "ARL_CODE_TRAIT"));
  c << CelluleDate(Champ(r, "REC_DATE_RECEPT")) << Texte(r, "REC_CHEMIN_FICHIER") << Texte(r, "ARL_LIBELLE_TRAIT").toLower();
  return c;
}

ControleurInBox::ControleurInBox(ContexteApplication& ctx, ModeleInBox& modele, VoisinsInBox voisins)
    : ctx_(ctx), m_(modele), v_(std::move(voisins)) {
  m_.lignes = {QStringList(7, QString())};
}

void ControleurInBox::LoadLot() {
  m_.lignes = {QStringList(7, QString())};
  TexteSQL clause;
  // With neither box ticked no condition is added, so the list is the same as with both ticked.
  if (m_.acceptes || m_.refuses) {
    QString c;
    if (m_.acceptes && m_.refuses)
      c = QStringLiteral("((ARL.ARL_CODE_TRAIT IS NULL) OR (ARL.ARL_CODE_TRAIT IS NOT NULL))");
    else
      c = m_.acceptes ? QStringLiteral("(ARL.ARL_CODE_TRAIT IS NULL)") : QStringLiteral("(ARL.ARL_CODE_TRAIT IS NOT NULL)");
    clause = AjouteCritere(clause, QStringLiteral("AND"), TexteSQL(c));
  }
  if (!m_.cPrat.isEmpty())
    clause = AjouteCritere(clause, QStringLiteral("AND"), FiltrePrefixe(QStringLiteral("ENVOI_LOT.ENV_NOM_PRAT"), m_.cPrat));
  if (!m_.cNoLot.isEmpty()) {
    const NumeroLotTape n = LireNumeroLot(m_.cNoLot);
    // A fractional number can match no lot, hence a condition that is always false. A whole number
    // other than 0 is compared with the three lot numbers; 0 leads to a comparison of the typed
    // text, plus ENV_CODE 0.
    if (n.n != std::floor(n.n))
      clause = AjouteCritere(clause, QStringLiteral("AND"), TexteSQL(QStringLiteral("(1 = 0)")));
    else if (n.n != 0)
      clause = AjouteCritere(clause, QStringLiteral("AND"),
                             TexteSQL(QStringLiteral("(ENVOI_LOT.ENV_CODE = ? OR ENVOI_LOT.ENV_ARL_NO_LOT = ? OR "
                                                     "ENVOI_LOT.ENV_ARL_NO_LOT_DRE = ?)"),
                                      {static_cast<qint64>(n.n), static_cast<qint64>(n.n), n.texte}));
    else
      clause = AjouteCritere(clause, QStringLiteral("AND"),
                             TexteSQL(QStringLiteral("(ENVOI_LOT.ENV_CODE = 0 OR ENVOI_LOT.ENV_ARL_NO_LOT_DRE = ?)"), {n.texte}));
  }
  clause = AjouteCritere(clause, QStringLiteral("AND"), std::nullopt);
  // Acknowledgements matched to no lot come first.
  TexteSQL sql(QStringLiteral("SELECT ENVOI_LOT.ENV_CODE, ENVOI_LOT.ENV_REGROUP_FIC, ENVOI_LOT.ENV_ARL_NO_LOT, "
                              "ENVOI_LOT.ENV_ARL_NO_LOT_DRE, ENVOI_LOT.ENV_NOM_PRAT, ENVOI_LOT.ENV_TYPE_FLUX, "
                              "ARL.ARL_TYPE_CODE_TRAIT, ARL.ARL_CODE_TRAIT, ARL.ARL_LIBELLE_TRAIT, "
                              "RECEPTION_ARL.REC_CHEMIN_FICHIER, RECEPTION_ARL.REC_DATE_RECEPT FROM (ARL LEFT JOIN ENVOI_LOT "
                              "ON ARL.ARL_CODE = ENVOI_LOT.ENV_CODE_ARL) LEFT JOIN RECEPTION_ARL ON "
                              "ARL.ARL_CODE_RECEPTION = RECEPTION_ARL.REC_CODE"),
               clause.valeurs);
  if (!clause.texte.isEmpty()) sql.texte += QStringLiteral(" WHERE") + clause.texte;
  sql.texte += QStringLiteral(" ORDER BY CASE WHEN ENVOI_LOT.ENV_CODE IS NULL THEN 0 ELSE 1 END, ENVOI_LOT.ENV_CODE, ARL.ARL_CODE");
  ChargerJeu(ctx_, jeu_, sql);
  QList<QStringList> lignes;
  for (int r = 1; r <= jeu_.taille(); ++r) lignes << CellulesAccuse(*jeu_.ligne(r));
  // The blank row set at the start stays when nothing was found, so the list has at least one row
  // while the title counts 0.
  if (!lignes.isEmpty()) m_.lignes = lignes;
  m_.selStartRow = 1;
  m_.titre = QStringLiteral("Corbeille arrivée [%1 accusé(s) de réception]").arg(jeu_.taille());
  // Cleared last: if the loading throws, a flag that was raised stays raised and the next tick
  // tries again.
  m_.bRecharger = false;
}

void ControleurInBox::Charger() {
  m_.bRecharger = true;
  LoadLot();
}

void ControleurInBox::Tick() {
  if (!m_.bRecharger) return;
  m_.selStartRow = 1;
  LoadLot();
}

void ControleurInBox::Detail() {
  // The selected row counts from 1, the list from 0.
  if (m_.selStartRow < 1 || m_.selStartRow > m_.lignes.size()) return;
  const QString cellule = m_.lignes[m_.selStartRow - 1].value(0);
  const qsizetype barre = cellule.indexOf(u'/');
  // The blank row and the "?" rows have no slash, so nothing opens for them. Otherwise the text
  // before the slash, flow mark included, is handed over.
  if (barre < 0 || !v_.ouvrirFacturesLot) return;
  v_.ouvrirFacturesLot(cellule.left(barre));
}

void ControleurInBox::Transmettre() {
  // The result is not looked at: the list is loaded again whether or not a transmission took
  // place.
  if (v_.transmettre) v_.transmettre();
  LoadLot();
}

}  // namespace velorand::transmission::boites
