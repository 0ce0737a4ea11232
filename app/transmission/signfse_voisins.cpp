/*
 * Supplies the preparation window with a practitioner's terminal level and with the text of the
 * acknowledgement view. For the view, one joined query reads the invoice, its lot and the
 * acknowledgement, and the columns found empty decide which lines are written. The stored
 * invoice's own description is then appended. An invoice that no longer exists ends the work early
 * with a message and a view marked as not found.
 */
#include "transmission/signfse_voisins.h"

#include "cards/lecture_cartes.h"
#include "common/contexte.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "common/saut_ligne.h"
#include "data/bases.h"
#include "data/parametres.h"
#include "invoice/description_facture.h"
#include "tla/terminal_tla.h"
#include "transmission/arl_facture.h"

#include <QSqlQuery>

namespace velorand::transmission {

int PraticienAutoriseTLA(ContexteApplication& ctx, qint32 idps) {
  return tla::TLA_PraticienAutorise(ctx, idps, false, false);
}

VueAccuseReception TexteAccuseReception(ContexteApplication& ctx, qint32& numero, std::optional<qint32> lot) {
  data::BasesDonnees& bd = *ctx.bases;
  // The lot counts only when numero is 0. If the lot holds no invoice, numero stays 0 and the
  // lookup below runs with 0.
  if (numero == 0 && lot) {
    QSqlQuery q = bd.executer(QStringLiteral("SELECT SDES_CODE FROM stockage_DES WHERE SDES_NO_LOT = ?"), {*lot});
    if (q.next()) numero = q.value(0).toInt();
  }
  VueAccuseReception vue;
  vue.titre = QStringLiteral("Accusé de réception");
  // The left joins keep the invoice's row when its lot or acknowledgement is absent. ENV_CODE
  // (position 6) and ARL_CODE (position 11) then come back null and serve as presence tests. The
  // columns are read by position, so a change in the SELECT order must be carried into every index
  // below.
  QSqlQuery f = bd.executer(
      QStringLiteral("SELECT d.SDES_NO_LOT, d.SDES_NOMPATIENT, d.SDES_PRENOMPATIENT, d.SDES_DATFSE, d.SDES_NOM_PRAT, "
                     "d.SDES_NO_EMETTEUR, e.ENV_CODE, e.ENV_ARL_NO_LOT, e.ENV_ARL_NO_LOT_DRE, e.ENV_DATE_ENVOI, "
                     "e.ENV_DATE_ARL, a.ARL_CODE, a.ARL_TYPE_CODE_TRAIT, a.ARL_CODE_TRAIT, a.ARL_LIBELLE_TRAIT "
                     "FROM stockage_DES d LEFT JOIN ENVOI_LOT e ON e.ENV_CODE = d.SDES_NO_LOT "
                     "LEFT JOIN ARL a ON a.ARL_CODE = e.ENV_CODE_ARL WHERE d.SDES_CODE = ?"),
      {numero});
  if (!f.next()) {
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("La facture numéro %1 n'existe plus dans votre base Velorand.").arg(numero),
                          Dialogues::Icone::Exclamation);
    // The title is already set here, but the text is empty and trouvee is still false.
    return vue;
  }
  vue.trouvee = true;
  auto texte = [&](int i) { return NZTexte(f.value(i)).toString().trimmed(); };
  auto dateHeure = [&](int i) {
    const QDateTime d = data::BasesDonnees::lireDateHeure(f.value(i));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QStringLiteral("-");
  };
  const QDate datfse = data::BasesDonnees::lireDate(f.value(3));
  QStringList lignes{QStringLiteral("Facture : %1").arg(numero),
                     QStringLiteral("Praticien : %1 (%2)").arg(texte(4), texte(5)),
                     QStringLiteral("Patient : %1 %2").arg(texte(1), texte(2)),
                     QStringLiteral("Date de la facture : %1")
                         .arg(datfse.isValid() ? datfse.toString(QStringLiteral("dd/MM/yyyy")) : QString())};
  // Three situations are told apart: no lot number on the invoice, a number whose ENVOI_LOT row is
  // gone, and a lot row that was found.
  if (NZZero(f.value(0)).toLongLong() == 0) {
    lignes << QStringLiteral("Lot : la facture n'est dans aucun lot.");
  } else if (f.value(6).isNull()) {
    lignes << QStringLiteral("Lot : le lot interne %1 n'existe plus.").arg(NZZero(f.value(0)).toLongLong());
  } else {
    // The first lot number wins when it is above 0, otherwise the DRE one is shown as text. With 0
    // and "123" the line shows 123.
    const QString numeroLot = NZZero(f.value(7)).toInt() > 0 ? QString::number(f.value(7).toInt()) : texte(8);
    lignes << QStringLiteral("Lot envoyé : %1 (lot interne %2)").arg(numeroLot).arg(f.value(6).toLongLong())
           << QStringLiteral("Date d'envoi : %1").arg(dateHeure(9));
    if (f.value(11).isNull())
      lignes << QStringLiteral("Accusé de réception : non reçu");
    else
      lignes << QStringLiteral("Accusé de réception reçu le : %1").arg(dateHeure(10))
             << QStringLiteral("Type de traitement : %1").arg(TexteTypeTraitement(texte(12)))
             << QStringLiteral("Code de traitement : %1").arg(TexteCodeTraitement(texte(13)))
             << QStringLiteral("Libellé : %1").arg(texte(14));
  }
  // Releases the result set before the description is built, which works on the same context.
  f.finish();
  const invoice::DescriptionFacture description = invoice::TexteFactureStockee(ctx, numero, false);
  vue.texte = Lignes(lignes);
  // The blank line is added only when a description follows, so the text does not end in empty
  // lines.
  if (!description.vide()) vue.texte += SautLigne() + SautLigne() + description.texte;
  vue.boutonerreurs = description.boutonerreurs;
  return vue;
}

}  // namespace velorand::transmission
