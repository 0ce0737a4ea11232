/*
 * Gathers what a detail window shows of one stored invoice, and exports, displays or cancels that
 * invoice. FactureAVisualiser settles the invoice number; ChargerVisuArl then reads the row with
 * its lot, practitioner and acknowledgement in one joined query and ends by asking ErreursFacture
 * for the error lines. The exports and the series of boxes share LireGroupes, which rebuilds the
 * groups from stored blocks, and differ in the set they ask for. No state is kept between calls:
 * each one queries the database through ctx, and the one UPDATE here sets the cancellation flag.
 */
#include "transmission/boites/visuarl.h"

#include "common/contexte.h"
#include "common/fichiers.h"
#include "common/groupesv.h"
#include "common/outils_texte.h"
#include "common/saut_ligne.h"
#include "common/texte_ansi.h"
#include "data/bases.h"
#include "transmission/arl_facture.h"
#include "transmission/boites/commun.h"
#include "transmission/constantes.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace velorand::transmission::boites {

namespace {

struct Groupe {
  QString type;  // SSTS_TYPE for the STS groups
  GroupeSV g;
};

// The groups of an invoice: as built (signes false), as signed (true), or its STS groups.
QList<Groupe> LireGroupes(ContexteApplication& ctx, qint32 facture, std::optional<bool> signes) {
  // The test is on whether signes holds a value, not on the value: no value reads stockage_STS,
  // while false or true reads stockage_FSE with SFSE_SIGNEE at 0 or -1, the stored form of True.
  // The ORDER BY fixes the sequence on which the callers' "Groupe 1", "Groupe 2" numbering rests.
  QSqlQuery q = signes ? ctx.bases->executer(QStringLiteral("SELECT SFSE_SSVBLOC FROM stockage_FSE WHERE SFSE_CODE_STOCK = ? "
                                                            "AND SFSE_SIGNEE = ? ORDER BY SFSE_CODE"),
                                             {facture, *signes ? -1 : 0})
                       : ctx.bases->executer(QStringLiteral("SELECT SSTS_SSVBLOC, SSTS_TYPE FROM stockage_STS WHERE "
                                                            "SSTS_CODE_STOCK = ? ORDER BY SSTS_CODE"),
                                             {facture});
  QList<Groupe> groupes;
  while (q.next()) {
    Groupe g;
    g.g.Buffer(versAnsi(NZTexte(q.value(0)).toString()));
    // Column 1 exists in the STS query alone, so it is read only when signes is empty; an optional
    // holding false does not enter here.
    if (!signes) g.type = NZTexte(q.value(1)).toString();
    groupes << g;
  }
  return groupes;
}
}  // namespace

QString NullDonneSupprime(const QString& valeur) {
  // A value made of blanks is not empty and would pass through, hence the trim of ENV_FICHIER
  // before the call.
  return valeur.isEmpty() ? QStringLiteral("N'existe pas dans le répertoire BAL") : valeur;
}

qint32 FactureAVisualiser(ContexteApplication& ctx, qint32 numero, std::optional<qint32> lot) {
  // A given number wins over the lot. With neither, 0 goes back, a case for which ChargerVisuArl
  // has its own warning.
  if (numero != 0 || !lot) return numero;
  QSqlQuery q = ctx.bases->executer(QStringLiteral("SELECT SDES_CODE FROM stockage_DES WHERE SDES_NO_LOT = ? ORDER BY SDES_CODE"),
                                    {*lot});
  // The lowest SDES_CODE of the lot, or 0 when the lot holds no invoice.
  return q.next() ? q.value(0).toInt() : 0;
}

VueVisuArl ChargerVisuArl(ContexteApplication& ctx, qint32 no) {
  VueVisuArl v;
  // The LEFT JOINs keep the invoice row when its lot, practitioner or acknowledgement is missing;
  // inner joins would make an invoice that was not sent yet look as if it did not exist.
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("SELECT stockage_DES.SDES_CODE, stockage_DES.SDES_NO_LOT, stockage_DES.SDES_TYPE_FLUX, "
                     "stockage_DES.SDES_REGROUP_LOT, stockage_DES.SDES_NOMPATIENT, stockage_DES.SDES_PRENOMPATIENT, "
                     "stockage_DES.SDES_DATFSE, stockage_DES.SDES_ARL, ENVOI_LOT.ENV_CODE, ENVOI_LOT.ENV_ARL_NO_LOT, "
                     "ENVOI_LOT.ENV_ARL_NO_LOT_DRE, praticien.nomps, praticien.prenomps, ENVOI_LOT.ENV_DATE_ARL, "
                     "ENVOI_LOT.ENV_DATE_RECEPT_ARL, ENVOI_LOT.ENV_DATE_ENVOI, ENVOI_LOT.ENV_BAL, ENVOI_LOT.ENV_FICHIER, "
                     "ARL.ARL_TYPE_CODE_TRAIT, ARL.ARL_CODE_TRAIT, ARL.ARL_LIBELLE_TRAIT, RECEPTION_ARL.REC_CHEMIN_FICHIER "
                     "FROM (((stockage_DES LEFT JOIN ENVOI_LOT ON stockage_DES.SDES_NO_LOT = ENVOI_LOT.ENV_CODE) "
                     "LEFT JOIN praticien ON stockage_DES.SDES_CODE_PRATICIEN = praticien.idps) "
                     "LEFT JOIN ARL ON ENVOI_LOT.ENV_CODE_ARL = ARL.ARL_CODE) "
                     "LEFT JOIN RECEPTION_ARL ON ARL.ARL_CODE_RECEPTION = RECEPTION_ARL.REC_CODE "
                     "WHERE stockage_DES.SDES_CODE = ?"),
      {no});
  if (!q.next()) {
    ctx.dialogues.message(kTitre,
                          no != 0 ? QStringLiteral("Impossible d'afficher le détail de l'erreur de traitement :") + u'\r' +
                                        QStringLiteral("La feuille de soins numéro %1 n'existe pas dans votre base Velorand.").arg(no)
                                  : QStringLiteral("Il n'a a pas d'informations complémentaires à visualiser."),
                          Dialogues::Icone::Exclamation);
    return v;
  }
  const QSqlRecord r = q.record();
  v.trouvee = true;
  v.lot = static_cast<qint32>(Entier(r, "SDES_NO_LOT"));
  v.facture = static_cast<qint32>(Entier(r, "SDES_CODE"));
  // The flow type serves as the mark. If it is empty, the 21st character of SDES_REGROUP_LOT is
  // tried (mid counts from 0) and kept only if it is D or T in either case; a shorter text yields
  // no mark. Invoice 1523 with "t" at that place shows as "1523T" in c1.
  QString marque = Texte(r, "SDES_TYPE_FLUX");
  if (marque.isEmpty()) {
    const QString c = Texte(r, "SDES_REGROUP_LOT").mid(20, 1).toUpper();
    if (c == u"D" || c == u"T") marque = c;
  }
  v.c1 = QString::number(v.facture) + marque;
  v.c2 = Texte(r, "nomps").trimmed() + u' ' + Texte(r, "prenomps").trimmed();
  v.c3 = Texte(r, "SDES_NOMPATIENT").trimmed() + u' ' + Texte(r, "SDES_PRENOMPATIENT").trimmed();
  const QDate datfse = data::BasesDonnees::lireDate(Champ(r, "SDES_DATFSE"));
  v.c4 = datfse.isValid() ? datfse.toString(QStringLiteral("dd/MM/yyyy")) : QString();
  v.c5 = CelluleDate(Champ(r, "ENV_DATE_ENVOI"));
  v.c6 = CelluleDate(Champ(r, "ENV_DATE_ARL"));
  v.c7 = CelluleDate(Champ(r, "ENV_DATE_RECEPT_ARL"));
  // SDES_ARL on the invoice decides, not the presence of a joined ARL row. When it is not set, c9,
  // c11 and c13 stay empty.
  if (!Vrai(r, "SDES_ARL")) {
    v.sansAccuse = true;
    v.c8 = QStringLiteral("Pas d'Accusé de Réception reçu");
  } else {
    v.c8 = TexteTypeTraitement(Texte(r, "ARL_TYPE_CODE_TRAIT"));
    v.c13 = NullDonneSupprime(Texte(r, "REC_CHEMIN_FICHIER"));
    v.c9 = TexteCodeTraitement(Texte(r, "ARL_CODE_TRAIT"));
    v.c11 = Texte(r, "ARL_LIBELLE_TRAIT");
  }
  // No separator is added between the two parts, and the "N'existe pas" text takes the place of an
  // empty file name only, not of ENV_BAL.
  v.c10 = Texte(r, "ENV_BAL").trimmed() + NullDonneSupprime(Texte(r, "ENV_FICHIER").trimmed());
  const QString lotVelorand = QStringLiteral("(Lot Velorand: %1%2)").arg(Entier(r, "ENV_CODE")).arg(marque);
  const qint64 arlno = Entier(r, "ENV_ARL_NO_LOT");
  const QString dre = Texte(r, "ENV_ARL_NO_LOT_DRE");
  // The numeric lot number comes first, the DRE text only when that number is 0. Number 45 on lot
  // 812 with mark T gives "45   (Lot Velorand: 812T)"; with neither number, the bracket stands
  // alone.
  if (arlno != 0)
    v.c12 = QString::number(arlno) + QStringLiteral("   ") + lotVelorand;
  else if (!dre.isEmpty())
    v.c12 = dre + QStringLiteral("   ") + lotVelorand;
  else
    v.c12 = lotVelorand;
  // Releases the result set before ErreursFacture opens its own query; the fields needed have been
  // copied into v by now.
  q.finish();
  v.erreurs = ErreursFacture(ctx, no, v.lot);
  return v;
}

QStringList ErreursFacture(ContexteApplication& ctx, qint32 facture, qint32 lot) {
  // Without a lot the list is empty and no query runs, whatever the invoice number.
  if (lot == 0) return {};
  // Newest first; within one date the treated errors first (True is stored as -1).
  QSqlQuery q = facture != 0
                    ? ctx.bases->executer(QStringLiteral("SELECT * FROM ERREURS_RSP WHERE ERSP_NO_FSE = ? OR (ERSP_NO_LOT = ? "
                                                         "AND ERSP_NO_FSE = 0) ORDER BY ERSP_DATE_RSP DESC, ERSP_CORRIGEE, "
                                                         "ERSP_IDENT"),
                                          {facture, QString::number(lot)})
                    : ctx.bases->executer(QStringLiteral("SELECT * FROM ERREURS_RSP WHERE ERSP_NO_LOT = ? ORDER BY "
                                                         "ERSP_DATE_RSP DESC, ERSP_CORRIGEE, ERSP_IDENT"),
                                          {QString::number(lot)});
  QStringList l;
  while (q.next()) {
    const QSqlRecord r = q.record();
    l << CelluleDate(Champ(r, "ERSP_DATE_RSP")) + QStringLiteral(" : ") + Texte(r, "ERSP_LIBELLE") +
             (Vrai(r, "ERSP_CORRIGEE") ? QStringLiteral(" (Corrigée le ") + CelluleDate(Champ(r, "ERSP_DATE_CORR")) + u')'
                                       : QStringLiteral(" (Non corrigée)"));
  }
  return l;
}

void ExporterGroupesFacture(ContexteApplication& ctx, qint32 facture) {
  const QString chemin = RepertoireLog(ctx.espace) + QStringLiteral("VL_FACT_%1.txt").arg(facture);
  // The path is the same at each export of this invoice, so the old file goes first; if no group
  // is found, no earlier export is left to be mistaken for a current one.
  QFile::remove(chemin);
  const QList<Groupe> groupes = LireGroupes(ctx, facture, false);
  int32_t numero = 1;
  int k = 1;
  for (const Groupe& g : groupes) g.g.ExporterPourDebug(ctx, QStringLiteral("Groupe %1").arg(k++), chemin, numero);
  ctx.dialogues.message(kTitre, groupes.isEmpty() ? QStringLiteral("Aucun groupe n'a été trouvé pour la facture %1").arg(facture)
                                                  : QStringLiteral("La facture a été exportée dans le fichier ") + chemin,
                        Dialogues::Icone::Information);
}

// Takes the signed groups and writes one file per group, with the group type completing the name,
// whereas the other exports put all groups under one path.
void ExporterGroupesB2(ContexteApplication& ctx, qint32 facture) {
  QStringList fichiers;
  for (const Groupe& g : LireGroupes(ctx, facture, true)) {
    const QString chemin = RepertoireLog(ctx.espace) + QStringLiteral("VL_B2_%1_%2.txt").arg(facture).arg(g.g.TypeDeGroupe());
    QByteArray contenu;
    // Fields are indexed from 0 but labelled from 1, so Champ(0) appears under "Champ 1".
    for (int i = 0; i < g.g.NombreDeChamps(); ++i)
      contenu += "Champ " + QByteArray::number(i + 1) + "\r\n" + g.g.Champ(i) + "\r\n\r\n";
    // A failed write is reported and the loop goes on with the next group. The path joins the list
    // only after the write, so the closing message names no file that failed.
    try {
      EcrireFichierPourAutres(chemin, contenu);
      fichiers << chemin;
    } catch (const Erreur& e) {
      ctx.dialogues.message(kTitre, e.description(), Dialogues::Icone::Exclamation);
    }
  }
  ctx.dialogues.message(kTitre,
                        fichiers.isEmpty() ? QStringLiteral("Aucun groupe B2 n'a été trouvé pour la facture %1").arg(facture)
                                           : QStringLiteral("La facture a été exportée dans le(s) fichier(s) suivant(s) : ") +
                                                 SautLigne() + fichiers.join(SautLigne()),
                        Dialogues::Icone::Information);
}

void ExporterGroupesSTS(ContexteApplication& ctx, qint32 facture) {
  const QString chemin = RepertoireLog(ctx.espace) + QStringLiteral("VL_STS_%1.txt").arg(facture);
  QFile::remove(chemin);
  const QList<Groupe> groupes = LireGroupes(ctx, facture, std::nullopt);
  if (groupes.isEmpty()) {
    ctx.dialogues.message(kTitre, QStringLiteral("Aucun groupe STS n'a été stocké pour cette facture"), Dialogues::Icone::Information);
    return;
  }
  int32_t numero = 1;
  // Only "E" is labelled as input; any other type, an empty one included, is labelled as output.
  for (const Groupe& g : groupes)
    g.g.ExporterPourDebug(ctx,
                          g.type == u"E" ? QStringLiteral("Groupe en ENTREE des STS : ") : QStringLiteral("Groupe en SORTIE des STS : "),
                          chemin, numero);
  ctx.dialogues.message(kTitre, QStringLiteral("Les groupes STS de la facture ont été exportés dans le fichier ") + chemin,
                        Dialogues::Icone::Information);
}

void AfficherGroupes(ContexteApplication& ctx, qint32 facture, bool sts) {
  // The optional is spelled out because a bare false has no common type with nullopt. Holding
  // false, it selects the unsigned groups.
  const QList<Groupe> groupes = LireGroupes(ctx, facture, sts ? std::nullopt : std::optional<bool>(false));
  if (sts && groupes.isEmpty()) {
    ctx.dialogues.message(kTitre, QStringLiteral("Aucun groupe STS n'a été stocké pour cette facture"), Dialogues::Icone::Information);
    return;
  }
  int32_t numero = 1;
  int k = 1;
  for (const Groupe& g : groupes) {
    int style = 1 + 64;  // OK and Cancel, information icon
    QString titre = sts ? QStringLiteral("Facture %1, Groupe STS N°%2").arg(facture).arg(k)
                        : QStringLiteral("Facture %1, Groupe N°%2").arg(facture).arg(k);
    const QString message = sts ? (g.type == u"E" ? QStringLiteral("En ENTREE ") : QStringLiteral("En SORTIE "))
                                : QStringLiteral("Type ");
    // Cancel ends the whole series at once; any other answer moves on to the next group.
    if (g.g.AfficherPourDebug(ctx, message, style, titre, numero) == Dialogues::Annuler) return;
    ++k;
  }
}

bool AnnulerFacture(ContexteApplication& ctx, qint32 facture) {
  QSqlQuery q = ctx.bases->executer(QStringLiteral("UPDATE stockage_DES SET SDES_ANNULEE = -1 WHERE SDES_CODE = ?"), {facture});
  // Covers both 0, no such invoice, and the -1 Qt gives when the count is unknown. The caller then
  // gets false and no message is shown.
  if (q.numRowsAffected() < 1) return false;
  ctx.dialogues.message(kTitre, QStringLiteral("Cette facture a été annulée"), Dialogues::Icone::Information);
  return true;
}

}  // namespace velorand::transmission::boites
