/*
 * Finds packed lots that still carry a sending mark, tells the user once about each, and gives
 * them back for sending on request. Signalling leaves the mark in place; EnvoyerANouveau clears it
 * and closes the matching errors in the same unit. The error label ties these steps together,
 * since the once-only check and the closing both search for it. Journal lines are written after
 * the units, so they tell of finished changes.
 */
#include "transmission/envoi/envois_interrompus.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "common/profil.h"
#include "data/bases.h"
#include "transmission/etats_lot.h"

#include <QSqlQuery>
#include <QVariant>

namespace velorand::transmission {

namespace {

const QStringList Envoi{QStringLiteral("envoi")};

QString Quand(const QDateTime& d) {
  return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy à HH:mm:ss")) : QStringLiteral("(date inconnue)");
}

}  // namespace

// Stored errors are found again by this exact text; if it changed, those already written could no
// longer be closed by CloreErreursEnvoiInterrompu.
QString LibelleEnvoiInterrompu() { return QStringLiteral("Envoi interrompu : le lot n'est peut-être pas parti"); }

bool SignalerEnvoiInterrompu(ContexteApplication& ctx, const LotEnvoiInterrompu& l, CompteursRun* run) {
  ErreurTraitement e;
  e.lot = l.lot;
  e.libelle = LibelleEnvoiInterrompu();
  e.remarques =
      QStringLiteral("L'envoi de ce lot a commencé le %1 (message \"%2\" pour %3) et n'a pas été confirmé par le serveur "
                     "de messagerie : le programme s'est arrêté ou la connexion a été coupée pendant l'envoi. Vérifiez "
                     "dans les messages envoyés de votre messagerie, ou par l'accusé de réception de la caisse, si le "
                     "lot est parti. S'il n'est pas parti, envoyez-le à nouveau depuis la corbeille départ (bouton "
                     "\"Envoyer à nouveau le lot\"). Tant que vous ne l'avez pas fait, il n'est plus envoyé.")
          .arg(Quand(l.debut), l.sujet, l.destinataire);
  bool nouvelle = false;
  ctx.bases->enTransaction([&] { nouvelle = CreerErreurTraitementUneFois(ctx, e, run); }, Envoi);
  // Journalled only with a new error, so a lot met at each start-up does not fill the journal.
  if (nouvelle)
    EcrireJournal(ctx, QStringLiteral("Lot=%1 : envoi commencé le %2 et non confirmé (Message=%3 Destinataire=%4) : "
                                      "envoi interrompu, à envoyer à nouveau depuis la corbeille départ")
                           .arg(l.lot)
                           .arg(Quand(l.debut), l.sujet, l.destinataire));
  return nouvelle;
}

QList<qint32> ReleverEnvoisInterrompus(ContexteApplication& ctx) {
  QList<qint32> trouves;
  // Only the sending workstation sends: elsewhere a marked lot may be on its way right now.
  if (ctx.scrutation.transmissionencours || LireEntier(ctx.fichierinilocal, "ParamEnv", "posteenvoi", 0) == 0)
    return trouves;
  // The lots are read into a list first, and the query is gone before the units that write begin.
  QList<LotEnvoiInterrompu> lots;
  {
    QSqlQuery q = ctx.bases->executer(
        QStringLiteral("SELECT ENV_CODE, ENV_DEBUT_ENVOI_SUJET, ENV_DEBUT_ENVOI_DEST, ENV_DEBUT_ENVOI_DATE FROM "
                       "ENVOI_LOT WHERE ENV_ETAT = ? AND ENV_DEBUT_ENVOI_SUJET IS NOT NULL ORDER BY ENV_CODE"),
        {static_cast<int>(EtatDuLot::Empaquete)});
    while (q.next())
      lots << LotEnvoiInterrompu{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                                 data::BasesDonnees::lireDateHeure(q.value(3))};
  }
  for (const LotEnvoiInterrompu& l : lots) {
    // IS NOT NULL lets an empty subject through; it does not count as a mark here.
    if (l.sujet.isEmpty()) continue;
    SignalerEnvoiInterrompu(ctx, l);
    // Listed even when its error existed already: the result gives lots found, not errors written.
    trouves << l.lot;
  }
  return trouves;
}

// The lot number is compared as text. Errors already dealt with are left out, so they keep their
// first correction date.
void CloreErreursEnvoiInterrompu(ContexteApplication& ctx, qint32 lot, const QVariant& maintenant) {
  ctx.bases->executer(QStringLiteral("UPDATE ERREURS_RSP SET ERSP_CORRIGEE = -1, ERSP_DATE_CORR = ? WHERE ERSP_NO_LOT = ? "
                                     "AND ERSP_LIBELLE = ? AND ERSP_CORRIGEE = 0"),
                      {maintenant, QString::number(lot), LibelleEnvoiInterrompu()});
}

// Example: lots 12, 13 and 14 share a file and 13 has been acknowledged meanwhile. A call for 12
// gives back 12 and 14, and 13 is left alone.
bool EnvoyerANouveau(ContexteApplication& ctx, qint32 lot) {
  data::BasesDonnees& bd = *ctx.bases;
  QList<qint32> rendus;
  bd.enTransaction(
      [&] {
        // The unit may run more than once, so the list starts empty each time.
        rendus.clear();
        QSqlQuery q = bd.executer(QStringLiteral("SELECT ENV_ETAT, ENV_DEBUT_ENVOI_SUJET, ENV_BAL, ENV_FICHIER FROM "
                                                 "ENVOI_LOT WHERE ENV_CODE = ?"),
                                  {lot});
        // The state is read again inside the unit, since the lot may have moved on since the user
        // saw it; the answer is then false.
        if (!q.next() || !EnvoiInterrompu(q.value(0), q.value(1))) return;
        // The state stays the same; the rules are only asked whether this command may act on a
        // packed lot.
        if (!PassageLotPermis(Acteur::CommandeBoite, EtatDuLot::Empaquete, EtatDuLot::Empaquete)) return;
        // One message carried the whole file: its lots go again together.
        QSqlQuery f = bd.executer(QStringLiteral("SELECT ENV_CODE FROM ENVOI_LOT WHERE ENV_BAL = ? AND ENV_FICHIER = ? "
                                                 "AND ENV_ETAT = ? AND ENV_DEBUT_ENVOI_SUJET IS NOT NULL"),
                                  {q.value(2), q.value(3), static_cast<int>(EtatDuLot::Empaquete)});
        QList<qint32> fichier;
        while (f.next()) fichier << f.value(0).toInt();
        // Keeps the requested lot even if the file query misses it, as an SQL equality does when
        // the folder or file name is null.
        if (!fichier.contains(lot)) fichier << lot;
        const QVariant maintenant = bd.valeurDateHeure(QDateTime::currentDateTime());
        for (qint32 code : fichier) {
          // Conditioned on the mark: two clicks, or two workstations, give it back once.
          QSqlQuery u = bd.executer(
              QStringLiteral("UPDATE ENVOI_LOT SET ENV_DEBUT_ENVOI_SUJET = NULL, ENV_DEBUT_ENVOI_DEST = NULL, "
                             "ENV_DEBUT_ENVOI_DATE = NULL WHERE ENV_CODE = ? AND ENV_ETAT = ? AND "
                             "ENV_DEBUT_ENVOI_SUJET IS NOT NULL"),
              {code, static_cast<int>(EtatDuLot::Empaquete)});
          if (u.numRowsAffected() != 1) continue;
          rendus << code;
          CloreErreursEnvoiInterrompu(ctx, code, maintenant);
        }
      },
      Envoi);
  for (qint32 code : rendus)
    EcrireJournal(ctx, QStringLiteral("Corbeille départ : le lot %1, dont l'envoi avait été interrompu, sera envoyé à "
                                      "nouveau à la prochaine transmission")
                           .arg(code));
  return !rendus.isEmpty();
}

}  // namespace velorand::transmission
