/*
 * Takes in the files of a mailbox's In or Err folder, tells their kind from the name, and applies
 * them to lots, invoices, payments or opposition cards. TraiterDossiers hands each file to
 * TraiterFichier, which skips registered ones, checks the sender or asks the user, then opens one
 * unit that both registers the file and applies it. A file held back or failed is left without a
 * registration, so the next run tries it again. Other functions judge senders, purge registrations
 * whose file has gone, move on lots left without acknowledgement and pass convention files to an
 * importer.
 */
#include "transmission/envoi/reception.h"

#include "common/contexte.h"
#include "common/fichiers.h"
#include "common/gestion_erreur_sv.h"
#include "common/groupesv.h"
#include "common/interface_ssv.h"
#include "common/journal.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "data/bases.h"
#include "rules/conventions/reglages_import.h"
#include "transmission/constantes.h"
#include "transmission/envoi/boites.h"
#include "transmission/envoi/envois_interrompus.h"
#include "transmission/retours/tables_rsp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace velorand::transmission {

namespace {

constexpr int PasDARL = 0xFD00;  // "Pas d'ARL dans le fichier de retour."

// The file is left unregistered: its unit rolls back, it is read again later.
class NonEnregistre : public Erreur {
 public:
  // Thrown inside the unit to roll it back. TraiterFichier catches it without logging its text,
  // then leaves the file waiting.
  explicit NonEnregistre(const QString& texte) : Erreur(data::numeros::ErreurMoteur, texte) {}
};

// A return file naming invoices this base never transmitted: it waits.
class RetoursInconnus : public NonEnregistre {
 public:
  // Carries the invoice numbers out of the unit, because the error that names them can only be
  // written once the unit has rolled back.
  explicit RetoursInconnus(QStringList numeros)
      : NonEnregistre(QStringLiteral("factures inconnues")), factures(std::move(numeros)) {}
  QStringList factures;
};

// Throws when the file cannot be opened, so that an unreadable file is not registered as if it
// were empty.
QByteArray Lire(const QString& chemin) {
  QFile f(chemin);
  if (!f.open(QIODevice::ReadOnly)) throw NonEnregistre(QStringLiteral("Impossible de lire le fichier %1.").arg(chemin));
  return f.readAll();
}

// Works from the last @, in lower case. Text without an @ gives an empty domain, which DansDomaine
// and DomaineAccepte both turn down.
QString Domaine(const QString& adresse) {
  const qsizetype a = adresse.lastIndexOf(QLatin1Char('@'));
  return a < 0 ? QString() : adresse.mid(a + 1).trimmed().toLower();
}

// Commas and semicolons both separate, and blank entries are dropped: "a, ;b" gives a and b.
QStringList Liste(const QString& texte) {
  QStringList l;
  for (const QString& e : texte.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts))
    if (!e.trimmed().isEmpty()) l << e.trimmed();
  return l;
}

// The name under which the practice's mail server records its authentication
// verdicts; empty: it records none and none is required.
QString ServeurAuthentification(ContexteApplication& ctx) {
  return LireTexte(ctx.fichierinilocal, "ParamEnv", "serveurauthentification").trimmed();
}

// A received file is known by its mailbox and its name together. Once a row exists, TraiterFichier
// skips the file until a purge removes the row.
bool Enregistre(data::BasesDonnees& bd, const QString& boite, const QString& nom) {
  QSqlQuery q = bd.executer(
      QStringLiteral("SELECT count(*) FROM RECEPTION_ARL WHERE REC_CODEBAL = ? AND REC_NOM_FICHIER = ?"), {boite, nom});
  return q.next() && q.value(0).toInt() > 0;
}

// Called first in the unit, so that the rows stored from the file can carry the reception number.
// A later throw takes this row away too.
qint32 Enregistrer(data::BasesDonnees& bd, const QString& boite, const QString& nom, const QString& chemin) {
  // The engine's key: never reused after a purge, the value returns and the accounting hand-off carry.
  QSqlQuery q = bd.executer(QStringLiteral("INSERT INTO RECEPTION_ARL (REC_CODEBAL, REC_NOM_FICHIER, REC_CHEMIN_FICHIER, "
                                           "REC_DATE_RECEPT) VALUES (?, ?, ?, ?) RETURNING REC_CODE"),
                            {boite, nom, chemin, bd.valeurDateHeure(QDateTime::currentDateTime())});
  if (!q.next()) throw data::ErreurBase(data::numeros::ErreurMoteur, QStringLiteral("Numéro de réception non rendu"));
  return q.value(0).toInt();
}

// One processing error for a waiting file, written once whatever the runs.
void SignalerUneFois(ContexteApplication& ctx, const ErreurTraitement& e, CompteursRun& run) {
  data::BasesDonnees& bd = *ctx.bases;
  // Needs a unit of its own: it is called either before the file's unit has begun or after that
  // unit has rolled back.
  bd.enTransaction(
      [&] {
        // Unlike CreerErreurTraitementUneFois, this check also finds an error already dealt with,
        // so closing the error does not bring it back while the file waits. The label is searched
        // by its first 100 characters.
        QSqlQuery q = bd.executer(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_CODEBAL = ? AND "
                                                 "ERSP_NOM_FICHIER = ? AND ERSP_LIBELLE = ?"),
                                  {e.codebal, e.nomfichier, e.libelle.left(100)});
        if (q.next() && q.value(0).toInt() > 0) return;
        CreerErreurTraitement(ctx, e, &run);
      },
      {QStringLiteral("envoi")});
}

struct Lot {
  qint32 code = 0;
  std::optional<EtatDuLot> etat;
};

QList<Lot> LotsDuSujet(data::BasesDonnees& bd, const QString& sujet) {
  QList<Lot> lots;
  // Without this test, a notice that quotes no subject would match lots whose stored subject is
  // empty.
  if (sujet.trimmed().isEmpty()) return lots;
  QSqlQuery q = bd.executer(QStringLiteral("SELECT ENV_CODE, ENV_ETAT FROM ENVOI_LOT WHERE upper(ENV_RSS_SUJET) = ? "
                                           "ORDER BY ENV_CODE"),
                            {sujet.trimmed().toUpper()});
  while (q.next()) lots.append({q.value(0).toInt(), EtatLotDe(q.value(1))});
  return lots;
}

QString LibelleService(GenreFichier g) {
  switch (g) {
    case GenreFichier::MES: return QStringLiteral("Message de service : message rejeté par la messagerie");
    case GenreFichier::FIC: return QStringLiteral("Message de service : fichier rejeté, lot refusé");
    case GenreFichier::VIR: return QStringLiteral("Message de service : virus détecté dans le message");
    case GenreFichier::ARP: return QStringLiteral("Accusé de réception provisoire reçu");
    case GenreFichier::REM: return QStringLiteral("Message non remis à son destinataire");
    // Also a message whose part could not be read (damaged, or not base64), kept whole.
    default: return QStringLiteral("Message reçu non reconnu ou illisible, mis de côté");
  }
}

// What names a message the mail layer set aside unread: its subject, sender,
// part and why, in French; empty for a file that carries none of it.
QString RaisonMiseDeCote(const QByteArray& contenu) {
  // Without a reason key the file was not set aside by the mail layer, and the caller then keeps
  // its plain remark.
  const QString raison = ValeurIni(contenu, QStringLiteral("Velorand"), QStringLiteral("Raison"));
  if (raison.isEmpty()) return {};
  QString pourquoi;
  if (raison == QLatin1String("corps")) pourquoi = QStringLiteral("le corps du message est illisible");
  else if (raison == QLatin1String("base64")) pourquoi = QStringLiteral("la partie n'est pas codée en base64");
  else pourquoi = QStringLiteral("la partie est endommagée");
  const QString partie = ValeurIni(contenu, QStringLiteral("Velorand"), QStringLiteral("Partie"));
  QString r = QStringLiteral("Message « %1 » de %2")
                  .arg(ValeurIni(contenu, QStringLiteral("Velorand"), QStringLiteral("Sujet")),
                       ValeurIni(contenu, QStringLiteral("Velorand"), QStringLiteral("Emetteur")));
  // A missing or non-numeric part number reads as 0 and is left out of the sentence.
  if (partie.toInt() > 0) r += QStringLiteral(", partie ") + partie;
  return r + QStringLiteral(" : ") + pourquoi + QStringLiteral(".");
}

// Service messages and delivery reports: one processing error per lot they
// name (or one with no lot); ARP marks the provisional acknowledgement, FIC
// refuses the lot.
void AppliquerService(ContexteApplication& ctx, CompteursRun& run, GenreFichier genre, const QString& boite,
                      const QString& nom, const QString& chemin, const QByteArray& contenu) {
  // Runs inside the file's unit. The lots are found first, in a way that depends on the kind, then
  // each gets an error row and, for two kinds, an update.
  data::BasesDonnees& bd = *ctx.bases;
  QString sujet;
  QList<Lot> lots;
  if (genre == GenreFichier::REM) {
    // Only a report of failure matters. For any other action the function returns normally, so the
    // file is still registered and not read again.
    if (ValeurIni(contenu, QStringLiteral("Notif1"), QStringLiteral("Action")).trimmed().toUpper() !=
        QLatin1String("FAILED"))
      return;
    sujet = ValeurIni(contenu, QStringLiteral("Report"), QStringLiteral("MsgEnvID")).left(100);
    // Anyone can write a report quoting a subject: only the Message-ID of a
    // message this base sent (random, recorded at the sending) makes it one
    // of its own. Any other is registered and said in the journal only; a
    // report never sends a lot again by itself.
    const QString identifiant = ValeurIni(contenu, QStringLiteral("Report"), QStringLiteral("MessageID")).trimmed();
    if (!identifiant.isEmpty()) {
      QSqlQuery q = bd.executer(QStringLiteral("SELECT ENV_CODE, ENV_ETAT FROM ENVOI_LOT WHERE ENV_MESSAGE_ID = ? ORDER BY "
                                               "ENV_CODE"),
                                {identifiant.left(250)});
      while (q.next()) lots.append({q.value(0).toInt(), EtatLotDe(q.value(1))});
    }
    if (lots.isEmpty()) {
      EcrireJournal(ctx, QStringLiteral("Message non remis %1 ignoré : il ne renvoie aucun message envoyé par ce poste "
                                        "(sujet « %2 », Message-ID « %3 »)")
                             .arg(chemin, sujet, identifiant.left(250)));
      return;
    }
  } else {
    // A service notice is matched by the subject it answers, so it can reach several lots sent
    // under one subject.
    sujet = ValeurIni(contenu, QStringLiteral("Velorand"), QStringLiteral("InReplyTo")).left(100);
    lots = LotsDuSujet(bd, sujet);
  }
  ErreurTraitement e;
  e.libelle = LibelleService(genre);
  e.remarques = sujet.isEmpty() ? QString() : QStringLiteral("Message concerné : ") + sujet;
  if (genre == GenreFichier::XXX) {
    const QString pourquoi = RaisonMiseDeCote(contenu);
    if (!pourquoi.isEmpty()) e.remarques = pourquoi + (e.remarques.isEmpty() ? QString() : QStringLiteral(" ") + e.remarques);
  }
  e.codebal = boite;
  e.nomfichier = nom;
  e.cheminfichier = chemin;
  // A notice that matches no lot still gives one error, with lot 0, so that it does not pass
  // unseen.
  if (lots.isEmpty()) {
    CreerErreurTraitement(ctx, e, &run);
    return;
  }
  const QVariant maintenant = bd.valeurDateHeure(QDateTime::currentDateTime());
  for (const Lot& l : lots) {
    e.lot = l.code;
    CreerErreurTraitement(ctx, e, &run);
    // The mark is set only while the lot is at the sent state; in any other state the error row is
    // all the notice leaves.
    if (genre == GenreFichier::ARP && l.etat == EtatDuLot::Envoye) {
      bd.executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_ARL_PROV = -1 WHERE ENV_CODE = ?"), {l.code});
    } else if (genre == GenreFichier::FIC && PassageLotPermis(Acteur::TraitementARL, l.etat, EtatDuLot::Acquitte)) {
      // The lot ends acknowledged and refused, as with a refusing ARL, but ENV_CODE_ARL is not set
      // here. LotsRefusesDepuis has a separate wording for a refusal without ARL label.
      bd.executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_ETAT = ?, ENV_ACCEPTE = 0, ENV_DATE_ARL = ?, "
                                 "ENV_DATE_RECEPT_ARL = ? WHERE ENV_CODE = ?"),
                  {static_cast<int>(EtatDuLot::Acquitte), maintenant, maintenant, l.code});
      MarquerLotRefuse(ctx, l.code);
    }
  }
}

}  // namespace

// Selects on the date the answer was received here, not on the date the ARL bears, so an old
// answer that came in late is listed. The lower bound is included.
QStringList LotsRefusesDepuis(ContexteApplication& ctx, const QDateTime& depuis) {
  QStringList lots;
  if (!ctx.bases) return lots;
  data::BasesDonnees& bd = *ctx.bases;
  // The left join keeps lots refused by a service message, which may have no ARL row to join.
  QSqlQuery q = bd.executer(
      QStringLiteral("SELECT l.ENV_CODE, l.ENV_ARL_NO_LOT, l.ENV_ARL_NO_LOT_DRE, l.ENV_NBRE_FSE, a.ARL_TYPE_CODE_TRAIT, "
                     "a.ARL_CODE_TRAIT, a.ARL_LIBELLE_TRAIT FROM ENVOI_LOT l LEFT JOIN ARL a ON a.ARL_CODE = "
                     "l.ENV_CODE_ARL WHERE l.ENV_ETAT = ? AND l.ENV_ACCEPTE = 0 AND l.ENV_DATE_RECEPT_ARL >= ? ORDER BY "
                     "l.ENV_DATE_RECEPT_ARL, l.ENV_CODE"),
      {static_cast<int>(EtatDuLot::Acquitte), bd.valeurDateHeure(depuis)});
  while (q.next()) {
    // The numeric lot number is used when it is above 0, otherwise the textual one. With neither,
    // the bracketed part is left out.
    const QString transmis = q.value(1).toInt() > 0 ? q.value(1).toString() : q.value(2).toString().trimmed();
    QString t = QStringLiteral("lot N° %1").arg(q.value(0).toInt());
    if (!transmis.isEmpty()) t += QStringLiteral(" (n° transmis %1, %2 facture(s))").arg(transmis).arg(q.value(3).toInt());
    const QString libelle = q.value(6).toString().trimmed();
    t += libelle.isEmpty() ? QStringLiteral(" : refusé par un message de la caisse")
                           : QStringLiteral(" : %1 (type %2, code %3)")
                                 .arg(libelle, q.value(4).toString().trimmed(), q.value(5).toString().trimmed());
    lots << t;
  }
  return lots;
}

namespace {

// True (1) when the lot never had an acknowledgement, of an ARL, a service
// message or the user.
QString JamaisAcquitte() {
  // Both tests are needed: a refusal by service message sets the date without giving an ARL code.
  // The text goes straight into the select list of AppliquerARL.
  return QStringLiteral("CASE WHEN COALESCE(ENV_CODE_ARL, 0) = 0 AND ENV_DATE_ARL IS NULL THEN 1 ELSE 0 END");
}

// Keeps the first twelve digits, year to minute, and drops any seconds. Unreadable text gives the
// current time, so the caller always has a valid date to store.
QDateTime DateARL(const QString& texte) {
  const QDateTime d = QDateTime::fromString(texte.trimmed().left(12), QStringLiteral("yyyyMMddHHmm"));
  return d.isValid() ? d : QDateTime::currentDateTime();
}

// A processing error about received file `nom` of mailbox `boite`.
ErreurTraitement ErreurDuFichier(const QString& boite, const QString& nom, const QString& chemin, const QString& libelle,
                                 const QString& remarques) {
  ErreurTraitement e;
  e.libelle = libelle;
  e.remarques = remarques;
  e.codebal = boite;
  e.nomfichier = nom;
  e.cheminfichier = chemin;
  return e;
}

// The blocks of a translated acknowledgement file, each matched with the most
// recent lot of its emitter and number sent and not yet acknowledged.
void AppliquerARL(ContexteApplication& ctx, CompteursRun& run, qint32 reception, const QString& boite, const QString& nom,
                  const QString& chemin, const QByteArray& contenu) {
  // Works in passes: translate the file, collect its blocks, gather the verdicts for each lot,
  // then apply block by block. All of it lies in the caller's unit, so a throw undoes the
  // registration with everything else, whereas a plain return keeps it.
  data::BasesDonnees& bd = *ctx.bases;
  BibliothequeSV& sv = ctx.orvosv32;
  GroupeSV g30;
  g30.TypeDeGroupe(30);
  g30.AjouterChamp(contenu);
  const QByteArray texte = g30.Buffer();
  const int code = sv.ORVOSV_TraduireARL(texte, static_cast<int>(texte.size()));
  // For files that would read no better next time: it writes one error, and the callers then
  // return, which leaves the file registered. A failure worth another try throws instead.
  const auto illisible = [&](const QString& pourquoi) {
    CreerErreurTraitement(
        ctx,
        ErreurDuFichier(boite, nom, chemin,
                        QStringLiteral("Accusé de réception %1 illisible : aucun lot n'a été modifié").arg(nom),
                        QStringLiteral("Le fichier %1 %2. Aucun lot n'a changé d'état ; demandez à la caisse l'accusé "
                                       "de réception de vos lots en attente.")
                            .arg(chemin, pourquoi)),
        &run);
  };
  // This code says the file holds no acknowledgement, so reading it again would bring nothing. Any
  // other non-zero code makes the file wait.
  if (code == PasDARL) {
    EcrireJournal(ctx, QStringLiteral("Pas d'ARL dans le fichier de retour : ") + chemin);
    illisible(contenu.trimmed().isEmpty() ? QStringLiteral("est vide")
                                          : QStringLiteral("ne contient aucun accusé de réception que l'on sache lire"));
    return;
  }
  if (code != 0) {
    EcrireJournal(ctx, QStringLiteral("Traduction de l'ARL %1 impossible : %2").arg(chemin, MessageErreurSV(code)));
    throw NonEnregistre(MessageErreurSV(code));
  }
  QList<SSVbloc> blocs;
  QByteArray buffer;
  // Blocks are numbered from 0 until the library answers that there is none; 1000 is a ceiling
  // that ends the loop in any case.
  for (int i = 0; i < 1000; ++i) {
    const int r = sv.ORVOSV_RecupStruct(i, buffer, tailles::Configuration);
    if (r == StructureAbsente) break;
    // One unreadable block gives up the whole file. Applying the others would register the file,
    // and the missing block would not be read again.
    if (r < 0) throw NonEnregistre(MessageErreurSV(r));
    const qsizetype nul = buffer.indexOf('\0');
    blocs << DecoupeBufferSSV(nul < 0 ? buffer : buffer.left(nul));
  }
  if (blocs.isEmpty()) {
    illisible(QStringLiteral("ne nomme aucun lot"));
    return;
  }
  // A lot the file both accepts and refuses: neither is applied.
  auto champDe = [](const SSVbloc& b, int i) { return i < b.nbchamps ? depuisAnsi(b.champ[i]).trimmed() : QString(); };
  // The key is emitter, bar, lot number in capitals; the value is the set of verdicts seen, true
  // for accepted. Two refusals with different codes leave one element, but an acceptance and a
  // refusal leave two, which is the contradiction tested below. Accepted means an empty code in
  // field 3 or type 999 in field 2. The same rule sets accepte further down, and the two must stay
  // alike.
  QHash<QString, QSet<bool>> verdicts;
  for (const SSVbloc& b : blocs)
    verdicts[champDe(b, 1) + u'|' + champDe(b, 0).toUpper()].insert(champDe(b, 3).isEmpty() ||
                                                                   champDe(b, 2) == QLatin1String("999"));
  // Remembers the lots already reported, so that a contradiction spread over three blocks gives a
  // single error.
  QSet<QString> contradictoires;
  QStringList etrangers;  // blocks of emitters this mailbox does not receive for
  for (const SSVbloc& b : blocs) {
    // Unlike champDe this one does not trim, so the label is stored as received. A field the block
    // lacks reads as empty.
    auto champ = [&](int i) { return i < b.nbchamps ? depuisAnsi(b.champ[i]) : QString(); };
    const QString nolot = champ(0).trimmed(), emetteurBloc = champ(1).trimmed(), type = champ(2).trimmed(),
                  codetrait = champ(3).trimmed(), libelle = champ(4);
    // A foreign block is only noted here. The file's other blocks still apply, and one error after
    // the loop names all those left out.
    if (!EmetteurDeLaBoite(ctx, boite, emetteurBloc)) {
      etrangers << QStringLiteral("lot %1 de %2").arg(nolot.left(30), emetteurBloc.left(30));
      continue;
    }
    // Must be built exactly like the keys of verdicts above, or the contradiction would not be
    // found.
    const QString cleLot = emetteurBloc + u'|' + nolot.toUpper();
    if (verdicts.value(cleLot).size() > 1) {
      if (contradictoires.contains(cleLot)) continue;
      contradictoires.insert(cleLot);
      CreerErreurTraitement(
          ctx,
          ErreurDuFichier(
              boite, nom, chemin,
              QStringLiteral("Accusé de réception %1 contradictoire pour le lot %2 : non appliqué").arg(nom, nolot.left(30)),
              QStringLiteral("Le fichier %1 accepte et refuse à la fois le lot n° %2 de l'émetteur %3. Le lot reste en "
                             "attente de son accusé de réception ; vérifiez son sort auprès de la caisse.")
                  .arg(chemin, nolot.left(30), emetteurBloc.left(30))),
          &run);
      continue;
    }
    // Stored before a lot is looked for, so an acknowledgement that matches none still leaves its
    // ARL row.
    QSqlQuery a = bd.executer(QStringLiteral("INSERT INTO ARL (ARL_CODE_RECEPTION, ARL_NO_LOT, ARL_TYPE_CODE_TRAIT, "
                                             "ARL_CODE_TRAIT, ARL_LIBELLE_TRAIT) VALUES (?, ?, ?, ?, ?) RETURNING ARL_CODE"),
                              {reception, nolot, type, codetrait, libelle});
    if (!a.next()) throw data::ErreurBase(data::numeros::ErreurMoteur, QStringLiteral("Numéro d'ARL non rendu"));
    const qint32 arl = a.value(0).toInt();

    // toInt overwrites the first value: "000123" gives 123 and true, while "A12" or an empty
    // number gives false. The result chooses the column to search, ENV_ARL_NO_LOT for a number and
    // ENV_ARL_NO_LOT_DRE for other text.
    bool numerique = !nolot.isEmpty();
    const int numero = nolot.toInt(&numerique);
    // Candidates must have been sent at least once or have had a sending begun, since no answer
    // can concern a lot that never left. Newest come first, because a lot number may occur more
    // than once.
    QSqlQuery q = bd.executer(QStringLiteral("SELECT ENV_CODE, ENV_ETAT, ENV_NO_EMETTEUR, %1 FROM ENVOI_LOT WHERE %2 = ? AND "
                                             "(COALESCE(NB_TRANS, 0) >= 1 OR ENV_DEBUT_ENVOI_SUJET IS NOT NULL) ORDER BY ENV_CODE DESC")
                                  .arg(JamaisAcquitte(), numerique ? QStringLiteral("ENV_ARL_NO_LOT")
                                                                   : QStringLiteral("ENV_ARL_NO_LOT_DRE")),
                              {numerique ? QVariant(numero) : QVariant(nolot.toUpper())});
    // The most recent lot waiting for it (3 or 5); else, come late, the most
    // recent never acknowledged since sent again, deferred or given to the
    // hand; else one already processed by hand, which stays as it is.
    std::optional<Lot> lot, tardif, traite;
    // Stops at the first lot that is waiting, and on the way keeps the newest of each fallback. If
    // lot 40 was given to the hand and older lot 31 is still at sent, 40 is noted as late but 31
    // is taken.
    while (q.next() && !lot) {
      const QString emetteur = q.value(2).toString().trimmed();
      // A block that names no emitter is matched through the mailbox, that is, by the first 8
      // characters of the lot's emitter.
      const bool memeEmetteur = emetteurBloc.isEmpty() ? NumeroBAL(emetteur) == boite : emetteur == emetteurBloc;
      if (!memeEmetteur) continue;
      const Lot l{q.value(0).toInt(), EtatLotDe(q.value(1))};
      if (PassageLotPermis(Acteur::TraitementARL, l.etat, EtatDuLot::Acquitte))
        lot = l;
      else if (!tardif && q.value(3).toInt() != 0 && PassageLotPermis(Acteur::ARLTardif, l.etat, EtatDuLot::Acquitte))
        tardif = l;
      else if (!traite && l.etat == EtatDuLot::TraiteMain)
        traite = l;
    }
    // A late candidate is used only when no lot was waiting, even if it is the more recent of the
    // two.
    if (!lot) lot = tardif;
    ErreurTraitement e;
    e.remarques = libelle;
    e.codebal = boite;
    e.nomfichier = nom;
    e.cheminfichier = chemin;
    // The report is all that happens: the lot keeps its state, and its invoices are not touched.
    if (!lot && traite) {
      e.lot = traite->code;
      e.libelle = QStringLiteral("Accusé de réception reçu pour un lot déjà traité manuellement : le lot reste tel quel");
      e.remarques = QStringLiteral("Accusé de réception (type %1, code %2) %3").arg(type, codetrait, libelle.trimmed());
      CreerErreurTraitement(ctx, e, &run);
      continue;
    }
    // Only the journal tells of it; no processing error is written, and the remaining blocks still
    // apply.
    if (!lot) {
      EcrireJournal(ctx, QStringLiteral("ARL du lot %1 de %2 (%3) : aucun lot en attente d'accusé de réception")
                             .arg(nolot, emetteurBloc, chemin));
      continue;
    }
    // An empty code or type 999 accepts, as in the verdicts gathered above.
    const bool accepte = codetrait.isEmpty() || type == QLatin1String("999");
    const QVariant maintenant = bd.valeurDateHeure(QDateTime::currentDateTime());
    // An acknowledged lot has left: a sending of it that was never confirmed
    // (its mark and its "Envoi interrompu" error) ends here.
    bd.executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_ETAT = ?, ENV_ACCEPTE = ?, ENV_CODE_ARL = ?, ENV_DATE_ARL = ?, "
                               "ENV_DATE_RECEPT_ARL = ?, ENV_DEBUT_ENVOI_SUJET = NULL, ENV_DEBUT_ENVOI_DEST = NULL, "
                               "ENV_DEBUT_ENVOI_DATE = NULL WHERE ENV_CODE = ?"),
                {static_cast<int>(EtatDuLot::Acquitte), accepte ? -1 : 0, arl,
                 bd.valeurDateHeure(DateARL(champ(5))), maintenant, lot->code});
    CloreErreursEnvoiInterrompu(ctx, lot->code, maintenant);
    if (accepte) {
      bd.executer(QStringLiteral("UPDATE stockage_DES SET SDES_ARL = -1, SDES_DATE_ARL = ?, SDES_ACCEPTEE = -1 WHERE "
                                 "SDES_NO_LOT = ?"),
                  {maintenant, lot->code});
    } else {
      MarquerLotRefuse(ctx, lot->code);
      e.lot = lot->code;
      e.libelle = QStringLiteral("Lot refusé par l'ARL (type %1, code %2) %3").arg(type, codetrait, libelle.trimmed());
      CreerErreurTraitement(ctx, e, &run);
    }
    // The user was told to send paper duplicates of a lot given to the hand.
    if (accepte && lot->etat == EtatDuLot::ATraiterMain) {
      // lot->etat is still the state read before the update, which is how a lot that was given to
      // the hand can be recognised here.
      e.lot = lot->code;
      e.libelle = QStringLiteral("Accusé de réception reçu : la caisse a bien reçu ce lot, qui était à traiter manuellement");
      e.remarques = QStringLiteral("N'envoyez pas de duplicata papier des factures de ce lot.");
      CreerErreurTraitement(ctx, e, &run);
    }
  }
  // One error covers all the foreign blocks, with their list cut to 1000 characters.
  if (!etrangers.isEmpty()) {
    ErreurTraitement e;
    e.libelle = QStringLiteral("Accusé de réception d'un émetteur étranger à la boîte aux lettres %1 : non appliqué")
                    .arg(boite);
    e.remarques = QStringLiteral("Blocs ignorés : ") + etrangers.join(QStringLiteral(", ")).left(1000);
    e.codebal = boite;
    e.nomfichier = nom;
    e.cheminfichier = chemin;
    CreerErreurTraitement(ctx, e, &run);
  }
}

void AppliquerOPP(ContexteApplication& ctx, CompteursRun& run, const QString& boite, const QString& nom, const QString& chemin,
                  const QByteArray& contenu) {
  // The file's list replaces the whole table; it is not a set of changes to add.
  data::BasesDonnees& bd = *ctx.bases;
  const int crc = ctx.orvosv32.ORVOSV_VerifCRCFichier(chemin);
  // The failed check ends in a normal return, so the file is registered with its error and not
  // offered again, and the table keeps its content.
  if (crc != 0) {
    ErreurTraitement e;
    e.libelle = QStringLiteral("Liste d'opposition refusée : contrôle du fichier en échec (%1)").arg(crc);
    e.remarques = QStringLiteral("La liste des cartes Vitale en opposition n'a pas été modifiée.");
    e.codebal = boite;
    e.nomfichier = nom;
    e.cheminfichier = chemin;
    CreerErreurTraitement(ctx, e, &run);
    return;
  }
  const QStringList numeros = NumerosOpposition(contenu);
  bd.executer(QStringLiteral("DELETE FROM oppositionvitale"));
  for (const QString& n : numeros)
    bd.executerPreparee(QStringLiteral("INSERT INTO oppositionvitale (noserie) VALUES (?)"), {n});
  EcrireJournal(ctx, QStringLiteral("Liste d'opposition chargée : %1 carte(s), fichier %2").arg(numeros.size()).arg(chemin));
}

// A vouched-for opposition list that would take most cards out of the table
// (a forged or damaged one would), whatever its own length: loaded only once the user confirms it;
// otherwise it waits, said once. True when it may be applied.
bool ListeOppositionConfirmee(ContexteApplication& ctx, const OptionsReception& options, CompteursRun& run,
                              const QString& boite, const QString& nom, const QString& chemin) {
  if (ctx.orvosv32.ORVOSV_VerifCRCFichier(chemin) != 0) return true;  // refused when applied, table untouched
  const QStringList numeros = NumerosOpposition(Lire(chemin));
  const QSet<QString> nouvelle(numeros.begin(), numeros.end());
  // Worked example: of 1000 cards in the table, a list that takes out 500 passes, as twice 500 is
  // not above 1000, while 501 needs a confirmation. An empty table has nothing to lose and passes.
  qint64 table = 0, retirees = 0;
  QSqlQuery q = ctx.bases->executer(QStringLiteral("SELECT noserie FROM oppositionvitale"));
  while (q.next()) {
    ++table;
    // The list holds numbers padded to 20 digits by NumerosOpposition. The table must hold the
    // same form, or its cards would count as taken out.
    if (!nouvelle.contains(q.value(0).toString().trimmed())) ++retirees;
  }
  // Counted on the cards it takes out, not on its length: a list of the
  // table's size made of other cards empties it all the same.
  if (table == 0 || retirees * 2 <= table) return true;
  const QString constat = QStringLiteral("La liste d'opposition %1 retirerait %2 des %3 cartes Vitale en opposition "
                                         "(elle en compte %4)")
                              .arg(chemin)
                              .arg(retirees)
                              .arg(table)
                              .arg(numeros.size());
  // An unattended run skips the question. It ends like any answer but Oui: the file waits, with
  // one error.
  if (options.interactif &&
      ctx.dialogues.message(QStringLiteral("Velorand"), constat + QStringLiteral(".\r\n\r\nVoulez-vous la charger ?"),
                            Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1) == Dialogues::Oui)
    return true;
  ErreurTraitement e;
  e.libelle = QStringLiteral("Liste d'opposition en attente de confirmation");
  e.remarques = constat + QStringLiteral(" : elle n'a pas été chargée. Elle attend dans sa boîte aux lettres et sera "
                                         "proposée à nouveau lors de la prochaine réception faite depuis le programme.");
  e.codebal = boite;
  e.nomfichier = nom;
  e.cheminfichier = chemin;
  SignalerUneFois(ctx, e, run);
  return false;
}

// Appliquer copies the file to Conv and registers it; Attendre leaves it unregistered, so it comes
// back at the next run; EnregistrerSansTraiter registers it without a copy, so it is not offered
// again.
enum class IssueCNV { Appliquer, Attendre, EnregistrerSansTraiter };

// A received file whose sender is not vouched for waits, with one processing error.
void SignalerEnAttente(ContexteApplication& ctx, CompteursRun& run, const QString& boite, const QString& nom,
                       const QString& chemin, const QString& expediteur, const QString& raison) {
  // The sender is part of the label, and SignalerUneFois compares labels, so a different sender
  // gives a new error. The reason goes into the remarks and does not count in that comparison.
  ErreurTraitement e;
  e.libelle = expediteur.isEmpty() ? QStringLiteral("Fichier reçu en attente : expéditeur inconnu")
                                   : QStringLiteral("Fichier reçu en attente : expéditeur non reconnu ") + expediteur;
  e.remarques = QStringLiteral("Le fichier %1 n'a pas été traité : %2. Il attend dans sa boîte aux lettres ; il sera "
                               "traité lorsque son expéditeur sera reconnu.")
                    .arg(chemin, raison);
  e.codebal = boite;
  e.nomfichier = nom;
  e.cheminfichier = chemin;
  SignalerUneFois(ctx, e, run);
}

IssueCNV JugerCNV(ContexteApplication& ctx, CompteursRun& run, const QString& boite, const QString& dossier,
                  const QString& nom, bool interactif) {
  // The companion shares all but the first three letters of the name: CNV0042 goes with ETC0042.
  const QString etc = dossier + QStringLiteral("ETC") + nom.mid(3);
  QByteArray c;
  QFile f(etc);
  // A missing or unreadable companion leaves the bytes empty. The sender is then empty too, and
  // EmetteurCNVDeConfiance refuses it.
  if (f.open(QIODevice::ReadOnly)) c = f.readAll();
  const QString expediteur = ExpediteurCompagnon(c);
  // The key the automatic update settings write for this mailbox.
  const QString liste = rules::complementaires::LireEmetteursDeConfiance(ctx, boite);
  // Being on the trusted list is not enough: the companion must also show that the sender is
  // vouched for. If it does not, the file waits, and the user is not asked to overrule that.
  if (EmetteurCNVDeConfiance(expediteur, liste)) {
    const QString raison =
        RaisonExpediteurNonGaranti(c, expediteur, ServeurAuthentification(ctx), ExigenceVerdict(ctx));
    if (raison.isEmpty()) return IssueCNV::Appliquer;
    SignalerEnAttente(ctx, run, boite, nom, dossier + nom, expediteur, raison);
    return IssueCNV::Attendre;
  }
  // Nobody is there to answer, so the file stays for an interactive reception.
  if (!interactif) return IssueCNV::Attendre;
  const auto r = ctx.dialogues.message(
      QStringLiteral("Velorand"),
      QStringLiteral("L'expéditeur « %1 » du fichier normé %2 n'est pas déclaré parmi les expéditeurs de confiance."
                     "\r\n\r\nVoulez-vous conserver ce fichier pour le traiter lors d'une prochaine transmission ?")
          .arg(expediteur.isEmpty() ? QStringLiteral("inconnu") : expediteur, dossier + nom),
      Dialogues::Icone::Question, Dialogues::Boutons::OuiNon);
  // Only a clear Non registers the file and so sets it aside for good. Any other answer leaves it
  // for another run.
  return r == Dialogues::Non ? IssueCNV::EnregistrerSansTraiter : IssueCNV::Attendre;
}

// One received file. True when it was registered.
// An RSP file that failed: its unit is rolled back and it waits for the next
// reception; the user is told when there is one, and a processing error says
// it once, so that unattended runs do not leave it unnoticed.
void EchecRSP(ContexteApplication& ctx, const OptionsReception& options, CompteursRun& run, const QString& boite,
              const QString& nom, const QString& chemin, const Erreur& e) {
  const QString message = retours::MessageEchecRSP(e);
  EcrireJournal(ctx, QStringLiteral("%1 : %2").arg(chemin, message));
  if (options.interactif) ctx.dialogues.message(QStringLiteral("Velorand"), message, Dialogues::Icone::Exclamation);
  ErreurTraitement err;
  // The label holds the error's own description, so a file that later fails for another reason
  // gets a second error.
  err.libelle = QStringLiteral("Fichier %1 non traité : %2").arg(nom, e.description());
  err.remarques = message;
  err.codebal = boite;
  err.nomfichier = nom;
  err.cheminfichier = chemin;
  // The failure is already in the journal. A second one while recording it must not escape, or the
  // reception of the remaining files would stop.
  try {
    SignalerUneFois(ctx, err, run);
  } catch (const Erreur& e2) {
    EcrireJournal(ctx, QStringLiteral("Erreur de traitement du fichier %1 non enregistrée : %2").arg(chemin, e2.description()));
  }
}

// Returns true only when the file was registered by this call. The questions to the user come
// before the unit begins, so no transaction stays open while a box waits for an answer.
bool TraiterFichier(ContexteApplication& ctx, const OptionsReception& options, CompteursRun& run,
                    const QString& boite, const QString& dossier, const QString& nom) {
  data::BasesDonnees& bd = *ctx.bases;
  const GenreFichier genre = GenreDe(nom);
  // Companions are read along with the file they describe and are not registered themselves.
  if (genre == GenreFichier::Compagnon) return false;
  if (Enregistre(bd, boite, nom)) return false;
  const QString chemin = dossier + nom;

  if (ExpediteurControle(genre)) {
    const ControleExpediteur c = ControlerExpediteur(ctx, boite, chemin, genre);
    if (c.verdict == VerdictExpediteur::Attente) {
      SignalerEnAttente(ctx, run, boite, nom, chemin, c.expediteur, c.raison);
      return false;
    }
  }
  // Comes after the sender check, so the user is not asked about a list whose sender is held back.
  if (genre == GenreFichier::OPP && !ListeOppositionConfirmee(ctx, options, run, boite, nom, chemin)) return false;
  IssueCNV cnv = IssueCNV::Appliquer;
  if (genre == GenreFichier::CNV) {
    cnv = JugerCNV(ctx, run, boite, dossier, nom, options.interactif);
    if (cnv == IssueCNV::Attendre) return false;
  }

  // Set inside the unit and used after it, when the returns are handed to accounting.
  qint32 codeRSP = 0;
  try {
    // Registration and effects share this unit. Registered without being applied, a file would be
    // lost; applied without being registered, it would be applied twice.
    bd.enTransaction(
        [&] {
          const qint32 reception = Enregistrer(bd, boite, nom, chemin);
          switch (genre) {
            case GenreFichier::ARL: AppliquerARL(ctx, run, reception, boite, nom, chemin, Lire(chemin)); break;
            case GenreFichier::RSP: {
              EcrireJournal(ctx, QStringLiteral("Traitement du RSP : ") + chemin);
              QFile source(chemin);
              if (!source.open(QIODevice::ReadOnly))
                throw NonEnregistre(QStringLiteral("Impossible de lire le fichier %1.").arg(chemin));
              codeRSP = reception;
              // The unknown invoices are known only after the processing, so the throw below is
              // what undoes the rows already written.
              const retours::BilanRSP bilan = retours::TraiterFichierRSP(ctx, {boite, nom, chemin, reception}, source);
              // Payments are for what this workstation sent: anything else
              // is not an answer to it, and nothing of the file is kept.
              if (!bilan.facturesInconnues.isEmpty()) throw RetoursInconnus(bilan.facturesInconnues);
              break;
            }
            case GenreFichier::REM:
            case GenreFichier::MES:
            case GenreFichier::FIC:
            case GenreFichier::VIR:
            case GenreFichier::ARP:
            case GenreFichier::XXX: AppliquerService(ctx, run, genre, boite, nom, chemin, Lire(chemin)); break;
            case GenreFichier::OPP: AppliquerOPP(ctx, run, boite, nom, chemin, Lire(chemin)); break;
            case GenreFichier::CNV:
              // With EnregistrerSansTraiter nothing is copied, and the registration is the only
              // trace.
              if (cnv == IssueCNV::Appliquer) {
                const QString conv = CheminsBALPraticien(ctx, boite, DossierBAL::Conv);
                QDir().mkpath(conv);
                // QFile::copy does not overwrite. A copy left by an earlier try, which a rollback
                // does not remove, would otherwise make this one fail.
                QFile::remove(conv + nom);
                if (!QFile::copy(chemin, conv + nom))
                  throw NonEnregistre(QStringLiteral("Impossible de copier %1 dans %2.").arg(chemin, conv));
              }
              break;
            // Registered along with its error, so that the same unknown file is not reported at
            // every run.
            case GenreFichier::Inconnu: {
              ErreurTraitement e;
              e.libelle = QStringLiteral("Fichier reçu d'un type inconnu : ") + nom;
              e.codebal = boite;
              e.nomfichier = nom;
              e.cheminfichier = chemin;
              CreerErreurTraitement(ctx, e, &run);
              break;
            }
            case GenreFichier::Compagnon: break;
          }
        },
        {QStringLiteral("envoi"), QStringLiteral("facturation")});
  } catch (const RetoursInconnus& r) {
    // This handler has to stand before the one for NonEnregistre, its base class, which would
    // catch the exception first. The remark lists at most 20 numbers: 23 invoices give 20 and "et
    // 3 autres".
    const QStringList& f = r.factures;
    const QString liste = f.mid(0, 20).join(QStringLiteral(", ")) +
                          (f.size() > 20 ? QStringLiteral(" et %1 autres").arg(f.size() - 20) : QString());
    ErreurTraitement e;
    e.libelle = QStringLiteral("Fichier de retours en attente : factures non transmises par ce poste");
    e.remarques = QStringLiteral("Le fichier %1 règle ou rejette des factures que ce poste n'a pas transmises à cet "
                                 "organisme (n° %2) : aucun de ses retours n'a été enregistré. Il attend dans sa boîte "
                                 "aux lettres.")
                      .arg(chemin, liste);
    e.codebal = boite;
    e.nomfichier = nom;
    e.cheminfichier = chemin;
    EcrireJournal(ctx, e.remarques);
    try {
      SignalerUneFois(ctx, e, run);
    } catch (const Erreur& e2) {
      EcrireJournal(ctx, QStringLiteral("Erreur de traitement du fichier %1 non enregistrée : %2").arg(chemin, e2.description()));
    }
    return false;
  } catch (const NonEnregistre&) {
    return false;
  } catch (const Erreur& e) {
    // A failed return file also gets a processing error. The other kinds get a journal line and,
    // when the user is there, a box.
    if (genre == GenreFichier::RSP) {
      EchecRSP(ctx, options, run, boite, nom, chemin, e);
      return false;
    }
    EcrireJournal(ctx, QStringLiteral("Traitement du fichier reçu %1 en échec : %2").arg(chemin, e.description()));
    if (options.interactif) AfficheErreur(ctx, QStringLiteral("Traitement du fichier reçu ") + chemin, e);
    return false;
  }
  // Counted after the unit, so files rolled back do not add to the total.
  run.fichiersrecus += 1;
  if (genre == GenreFichier::RSP) {
    // The file stays registered and its rows stored whatever the accounting hand-off does.
    try {
      retours::TransfererRetoursLb2035(ctx, boite, codeRSP);
    } catch (const Erreur& e) {
      EcrireJournal(ctx, QStringLiteral("Transfert des retours de %1 vers la comptabilité en échec : %2")
                             .arg(chemin, e.description()));
      if (options.interactif) AfficheErreur(ctx, QStringLiteral("Transfert des retours vers la comptabilité"), e);
    }
  }
  return true;
}

// Returns the number of files registered in this pass, not the number found in the folders.
int TraiterDossiers(ContexteApplication& ctx, const OptionsReception& options, const QString& seule, DossierBAL quel) {
  int n = 0;
  CompteursRun propres;
  // Without counters from the caller, a local set takes their place and is dropped at the end.
  CompteursRun& run = options.run ? *options.run : propres;
  // An empty text stands for all the mailboxes. Otherwise the emitter, whatever its length, is cut
  // to the 8 characters that name its folder.
  const QStringList boites = seule.isEmpty() ? BoitesAuxLettres(ctx) : QStringList{NumeroBAL(seule)};
  for (const QString& boite : boites) {
    // Drops the registrations of files gone from disk; a later file using such a name again could
    // otherwise be taken for one already read.
    PurgerReceptionsFichiersAbsents(ctx, boite);
    const QString dossier = CheminsBALPraticien(ctx, boite, quel);
    // Hidden files are not asked for, which keeps the dot-named sender records out of the received
    // files. Names come sorted, so files of one kind follow each other.
    for (const QString& nom : QDir(dossier).entryList(QDir::Files, QDir::Name))
      if (TraiterFichier(ctx, options, run, boite, dossier, nom)) ++n;
  }
  return n;
}

}  // namespace

// Looks at the first three letters only, whatever their case: "arl0001" is an ARL. A shorter or
// unlisted prefix gives Inconnu.
GenreFichier GenreDe(const QString& nom) {
  const QString p = nom.left(3).toUpper();
  static const std::pair<const char*, GenreFichier> genres[] = {
      {"ARL", GenreFichier::ARL}, {"RSP", GenreFichier::RSP}, {"REM", GenreFichier::REM}, {"MES", GenreFichier::MES},
      {"FIC", GenreFichier::FIC}, {"VIR", GenreFichier::VIR}, {"OPP", GenreFichier::OPP}, {"ARP", GenreFichier::ARP},
      {"CNV", GenreFichier::CNV}, {"XXX", GenreFichier::XXX}, {"ETA", GenreFichier::Compagnon},
      {"ETR", GenreFichier::Compagnon}, {"ETC", GenreFichier::Compagnon}};
  for (const auto& [prefixe, genre] : genres)
    if (p == QLatin1String(prefixe)) return genre;
  return GenreFichier::Inconnu;
}

// Section and key are compared without regard to case. If the key comes twice, the last value
// wins, whereas SectionCompagnon keeps the first; a key not found gives an empty text.
QString ValeurIni(const QByteArray& contenu, const QString& section, const QString& cle) {
  QString courante;
  QString valeur;
  for (const QByteArray& brute : contenu.split('\n')) {
    const QString ligne = depuisAnsi(brute).trimmed();
    if (ligne.startsWith(QLatin1Char('[')) && ligne.endsWith(QLatin1Char(']'))) {
      courante = ligne.mid(1, ligne.size() - 2).trimmed();
      continue;
    }
    if (courante.compare(section, Qt::CaseInsensitive) != 0) continue;
    const qsizetype egal = ligne.indexOf(QLatin1Char('='));
    // A line with nothing before the = sign is passed over. Only the first = separates, so the
    // value may hold others.
    if (egal > 0 && ligne.left(egal).trimmed().compare(cle, Qt::CaseInsensitive) == 0)
      valeur = ligne.mid(egal + 1).trimmed();
  }
  return valeur;
}

// Keeps what lies between the first < and the > that follows: "Caisse <abc>" gives abc. Without
// such a pair, the whole text is returned trimmed.
QString AdresseNue(const QString& adresse) {
  const qsizetype debut = adresse.indexOf(QLatin1Char('<'));
  const qsizetype fin = adresse.indexOf(QLatin1Char('>'), debut + 1);
  if (debut >= 0 && fin > debut) return adresse.mid(debut + 1, fin - debut - 1).trimmed();
  return adresse.trimmed();
}

namespace {

// The keys (lower case, first value kept) of the section a companion opens with.
QMap<QString, QString> SectionCompagnon(const QByteArray& contenu, QString* section) {
  // Only the section the file opens with counts: the mail layers write it
  // from the parsed header, and the message text that may follow is never
  // read for a sender.
  QMap<QString, QString> cles;
  bool premiere = true;
  for (const QByteArray& brute : contenu.split('\n')) {
    const QString ligne = depuisAnsi(brute).trimmed();
    const bool titre = ligne.startsWith(QLatin1Char('[')) && ligne.endsWith(QLatin1Char(']'));
    if (premiere) {
      // The very first line has to be a section title. Even a blank line before it yields no keys,
      // so nothing further down can pass for the opening section.
      if (!titre) return {};
      if (section) *section = ligne.mid(1, ligne.size() - 2).trimmed();
      premiere = false;
      continue;
    }
    // A blank line ends the section as surely as a new title does, which is where message text may
    // begin.
    if (ligne.isEmpty() || titre) break;
    const qsizetype egal = ligne.indexOf(QLatin1Char('='));
    if (egal <= 0) continue;
    const QString cle = ligne.left(egal).trimmed().toLower();
    // A repeated key is ignored, so a line lower in the section cannot replace the first value.
    if (!cles.contains(cle)) cles.insert(cle, ligne.mid(egal + 1).trimmed());
  }
  return cles;
}

}  // namespace

// Two opening sections are known, each with its own key for the sender. Any other opening gives an
// empty text, which the callers treat as an unknown sender.
QString ExpediteurCompagnon(const QByteArray& contenu) {
  QString section;
  const QMap<QString, QString> cles = SectionCompagnon(contenu, &section);
  if (section.compare(QLatin1String("Velorand"), Qt::CaseInsensitive) == 0)
    return AdresseNue(cles.value(QStringLiteral("emetteur")));
  if (section.compare(QLatin1String("RSS_Message"), Qt::CaseInsensitive) == 0)
    return AdresseNue(cles.value(QStringLiteral("fromaddr")));
  return {};
}

namespace {

// `domaine` is `de` or one of its sub-domains.
bool DansDomaine(const QString& domaine, const QString& de) {
  // The dot in the comparison matters: a.example.com belongs to example.com, but badexample.com
  // does not. An empty reference domain contains nothing.
  const QString d = domaine.trimmed().toLower(), r = de.trimmed().toLower();
  return !r.isEmpty() && (d == r || d.endsWith(QLatin1Char('.') + r));
}

// A "method=result" of an Authentication-Results passing for `domaine`:
// DKIM by the signing domain (header.d, or header.i's domain), SPF by the
// envelope sender checked (smtp.mailfrom, an address or a domain).
bool VerdictPasse(const QString& resultat, const QString& domaine) {
  QString r = resultat;
  // Comments may hold spaces and = signs, which would upset the split into words below.
  r.remove(QRegularExpression(QStringLiteral("\\([^()]*\\)")));  // comments
  const QStringList mots = r.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (mots.isEmpty()) return false;
  const QString methode = mots[0].toLower();
  const bool dkim = methode == QLatin1String("dkim=pass"), spf = methode == QLatin1String("spf=pass");
  // A failed result, or any method other than these two, proves nothing here.
  if (!dkim && !spf) return false;
  // Each method counts only through its own properties, so an spf=pass followed by header.d does
  // not pass. The announced domain is the outer one in DansDomaine: for example.com, a verdict on
  // mail.example.com counts, but for mail.example.com one on example.com does not.
  for (const QString& m : mots.mid(1)) {
    const qsizetype egal = m.indexOf(QLatin1Char('='));
    if (egal <= 0) continue;
    const QString cle = m.left(egal).toLower();
    QString valeur = m.mid(egal + 1);
    if (valeur.size() >= 2 && valeur.startsWith(QLatin1Char('"')) && valeur.endsWith(QLatin1Char('"')))
      valeur = valeur.mid(1, valeur.size() - 2);
    // The value may be a full address or a bare domain; only the domain is compared.
    const QString d = valeur.contains(QLatin1Char('@')) ? Domaine(valeur) : valeur;
    if (dkim && (cle == QLatin1String("header.d") || cle == QLatin1String("header.i")) && DansDomaine(d, domaine))
      return true;
    if (spf && cle == QLatin1String("smtp.mailfrom") && DansDomaine(d, domaine)) return true;
  }
  return false;
}

}  // namespace

// An empty answer means the sender is vouched for; otherwise it is the reason, ready to show.
// First a Return-Path must exist, and its domain must be the announced sender's or lie under it.
// Then, if no authentication server is named, the answer depends on exigence: a text there
// refuses, an empty one accepts on the Return-Path alone. If a server is named, its own header
// must show DKIM or SPF passing.
QString RaisonExpediteurNonGaranti(const QByteArray& compagnon, const QString& expediteur, const QString& serveur,
                                   const QString& exigence) {
  const QMap<QString, QString> cles = SectionCompagnon(compagnon, nullptr);
  const QString retour = AdresseNue(cles.value(QStringLiteral("returnpath")));
  const QString domaine = Domaine(expediteur);
  if (retour.isEmpty())
    return QStringLiteral("le serveur de messagerie n'a noté aucun expéditeur d'enveloppe (Return-Path) pour "
                          "l'expéditeur annoncé %1")
        .arg(expediteur);
  if (!DansDomaine(Domaine(retour), domaine))
    return QStringLiteral("l'expéditeur d'enveloppe %1 noté par le serveur de messagerie (Return-Path) n'est pas du "
                          "domaine de l'expéditeur annoncé %2")
        .arg(retour, expediteur);
  const QString nom = serveur.trimmed();
  // Mail from outside this machine: the envelope sender is whatever the
  // sender wrote, and only the receiving server's own verdict vouches for it.
  if (nom.isEmpty() && !exigence.isEmpty())
    return QStringLiteral("%1 et aucun serveur d'authentification n'est indiqué : renseignez « Serveur "
                          "d'authentification » dans Paramètres de transmission ([ParamEnv] serveurauthentification), "
                          "le nom sous lequel votre serveur de messagerie inscrit ses verdicts (Authentication-Results), "
                          "pour que les réponses de l'expéditeur annoncé %2 (expéditeur d'enveloppe %3) soient "
                          "appliquées")
        .arg(exigence, expediteur, retour);
  if (nom.isEmpty()) return {};
  // Only the topmost header is the server's own (it writes it above the
  // message as received); any lower one, whatever name it bears, is text the
  // sender wrote. A topmost one of another name: the server wrote none.
  const QString ar = cles.value(QStringLiteral("authresults1"));
  const QStringList parties = ar.split(QLatin1Char(';'));
  // parties has at least one element even for an empty header, since split then returns one empty
  // part. Only the first word is the server's name; a version may follow it.
  const QString id = parties[0].simplified().section(QLatin1Char(' '), 0, 0);
  if (!ar.isEmpty() && id.compare(nom, Qt::CaseInsensitive) == 0) {
    // One passing method for the announced domain is enough.
    for (const QString& p : parties.mid(1))
      if (VerdictPasse(p, domaine)) return {};
    return QStringLiteral("ni DKIM ni SPF ne passent pour le domaine %1 selon le serveur %2 (expéditeur annoncé %3, "
                          "expéditeur d'enveloppe %4)")
        .arg(domaine, nom, expediteur, retour);
  }
  return QStringLiteral("le serveur %1 n'a noté aucun verdict d'authentification (Authentication-Results) pour "
                        "l'expéditeur annoncé %2, expéditeur d'enveloppe %3")
      .arg(nom, expediteur, retour);
}

namespace {

// For IPv4, ntohl puts the first octet on top, so the shift by 24 leaves it alone and any address
// beginning with 127 counts. For IPv6, the loopback address counts, and so does an IPv4 one mapped
// into IPv6, whose first octet is byte 12. Other families do not.
bool AdresseBouclageRecue(const sockaddr* a) {
  if (a->sa_family == AF_INET)
    return (ntohl(reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr) >> 24) == 127;
  if (a->sa_family == AF_INET6) {
    const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr;
    return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
  }
  return false;
}

// The host of a server text as the mail layer reads it; empty when unreadable.
QString HoteServeur(const QString& serveur) {
  QString reste = serveur.trimmed();
  while (reste.endsWith(QLatin1Char('/'))) reste.chop(1);
  if (const qsizetype s = reste.indexOf(QStringLiteral("://")); s >= 0) reste = reste.mid(s + 3);
  if (reste.startsWith(QLatin1Char('['))) {
    const qsizetype fin = reste.indexOf(QLatin1Char(']'));
    // A missing closing bracket gives an empty host, which ServeurReceptionDistant counts as away.
    return fin < 0 ? QString() : reste.mid(1, fin - 1);
  }
  return reste.section(QLatin1Char(':'), 0, 0);
}

}  // namespace

// True unless the host is known to be this machine. An unreadable name and a failed lookup both
// count as away.
bool ServeurReceptionDistant(const QString& serveur) {
  const QString hote = HoteServeur(serveur);
  if (hote.isEmpty()) return true;
  // Answers are kept as long as the process runs, under the host in lower case, so a change in
  // name resolution shows only after a restart.
  static QMutex verrou;
  static QHash<QString, bool> connus;
  {
    // The lock is released before the lookup, so a slow resolver does not block threads that ask
    // about known hosts. Two threads may look up the same new host; the later insert simply
    // replaces the earlier one.
    QMutexLocker l(&verrou);
    if (const auto i = connus.constFind(hote.toLower()); i != connus.constEnd()) return *i;
  }
  addrinfo indices{};
  indices.ai_family = AF_UNSPEC;
  indices.ai_socktype = SOCK_STREAM;
  addrinfo* liste = nullptr;
  bool distant = true;
  if (getaddrinfo(hote.toUtf8().constData(), nullptr, &indices, &liste) == 0 && liste) {
    // The host counts as local only if all its addresses are loopback ones; a single other address
    // makes it distant.
    distant = false;
    for (const addrinfo* a = liste; a; a = a->ai_next)
      if (!AdresseBouclageRecue(a->ai_addr)) distant = true;
    freeaddrinfo(liste);
  }
  // A failed lookup is kept as away too (the stricter answer): a slow
  // resolver is not asked again for every received file.
  QMutexLocker l(&verrou);
  connus.insert(hote.toLower(), distant);
  return distant;
}

// Only the value 1 counts. A missing key reads as 0, which leaves the stricter rule in force.
bool EspaceEssai(ContexteApplication& ctx) {
  return LireEntier(ctx.fichierinilocal, "ParamEnv", "espaceessai", 0) == 1;
}

// The answer is the reason a verdict is required, and an empty one means that none is. Outside a
// test workspace the list of servers changes nothing; inside one, a single distant server brings
// the requirement back.
QString ExigenceVerdict(bool espaceEssai, const QStringList& distants) {
  if (!espaceEssai)
    return QStringLiteral("le courrier de cet espace de travail vient d'un serveur de messagerie hors de ce poste, même "
                          "relevé par un serveur ou un relais de ce poste");
  if (!distants.isEmpty())
    return QStringLiteral("le serveur de réception %1 n'est pas sur ce poste").arg(distants.join(QStringLiteral(", ")));
  return {};
}

QString ExigenceVerdict(ContexteApplication& ctx) {
  // The servers are looked at only where their place can lift the requirement.
  const bool essai = EspaceEssai(ctx);
  return ExigenceVerdict(essai, essai ? ServeursReceptionDistants(ctx) : QStringList());
}

QStringList ServeursReceptionDistants(ContexteApplication& ctx) {
  QStringList distants;
  // Matches the key on any line, whatever section it stands in, so every pop3server entry of the
  // two profiles is examined.
  static const QRegularExpression cle(QStringLiteral("^\\s*pop3server\\s*=(.*)$"),
                                      QRegularExpression::CaseInsensitiveOption);
  for (const char* nom : {"orvosv32.ini", "rss.ini"}) {
    QFile f(ctx.espace.profil(QString::fromLatin1(nom)));
    // A profile that cannot be opened adds no server, and the other one is still read.
    if (!f.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& brute : f.readAll().split('\n')) {
      const QRegularExpressionMatch m = cle.match(depuisAnsi(brute).trimmed());
      if (!m.hasMatch()) continue;
      const QString serveur = m.captured(1).trimmed();
      // A server already listed is not looked up again, and the list holds it once.
      if (!serveur.isEmpty() && !distants.contains(serveur) && ServeurReceptionDistant(serveur)) distants << serveur;
    }
  }
  return distants;
}

// Sub-domains are accepted under the default domain only. If that is example.com, then
// a.example.com passes; in the sending and trusted lists a domain must be written out exactly.
bool DomaineAccepte(const QString& domaine, const QString& domaineDefaut, const QStringList& domainesEnvoi,
                    const QStringList& domainesConfiance) {
  const QString d = domaine.trimmed().toLower();
  // Tested first, because a destination without a domain puts an empty entry in the sending list,
  // and an empty sender domain would match it.
  if (d.isEmpty()) return false;
  const QString defaut = domaineDefaut.trimmed().toLower();
  if (!defaut.isEmpty() && (d == defaut || d.endsWith(QLatin1Char('.') + defaut))) return true;
  for (const QString& e : domainesEnvoi)
    if (d == e.trimmed().toLower()) return true;
  for (const QString& e : domainesConfiance)
    if (d == e.trimmed().toLower()) return true;
  return false;
}

// An entry that begins with @ accepts the whole domain but not its sub-domains; any other entry
// must be the full address. Case does not count, and an empty sender is refused at once.
bool EmetteurCNVDeConfiance(const QString& expediteur, const QString& liste) {
  const QString adresse = AdresseNue(expediteur).toLower();
  if (adresse.isEmpty()) return false;
  for (const QString& entree : Liste(liste)) {
    const QString e = entree.toLower();
    if (e.startsWith(QLatin1Char('@')) ? Domaine(adresse) == e.mid(1) : adresse == e) return true;
  }
  return false;
}

// The kinds left out go other ways: a REM must name the Message-ID of a message that was sent, a
// CNV is judged by JugerCNV, and XXX or unknown files only lead to error rows.
bool ExpediteurControle(GenreFichier genre) {
  switch (genre) {
    case GenreFichier::ARL:
    case GenreFichier::RSP:
    case GenreFichier::MES:
    case GenreFichier::FIC:
    case GenreFichier::VIR:
    case GenreFichier::ARP:
    case GenreFichier::OPP: return true;
    default: return false;
  }
}

// The record lies beside the file under a hidden name: ARL0007 goes with .ARL0007.expediteur. The
// leading dot keeps it out of the listing made by TraiterDossiers.
QString CheminFicheExpediteur(const QString& chemin) {
  const QFileInfo f(chemin);
  return f.path() + QStringLiteral("/.") + f.fileName() + QStringLiteral(".expediteur");
}

// The verdict starts as Attente, and a single path changes it to Applicable. On that path a recent
// enough record names a sender, the sender's domain is accepted, and the mail server's evidence
// bears it out. Every other way out gives its reason in raison, which ends up in the processing
// error.
ControleExpediteur ControlerExpediteur(ContexteApplication& ctx, const QString& boite, const QString& chemin,
                                       GenreFichier genre) {
  ControleExpediteur c;
  c.verdict = VerdictExpediteur::Attente;
  const QFileInfo fichier(chemin);
  // The companion names the sender when the mail layer wrote one (GenererETx
  // not 0); else its private record does. Whatever is older than the file
  // belongs to an earlier file of that name.
  QStringList temoins;
  // Only these two kinds have a companion of their own, ETA0007 for ARL0007 and ETR0007 for
  // RSP0007. It is tried first, and the other kinds rely on the hidden record alone.
  if (genre == GenreFichier::ARL || genre == GenreFichier::RSP)
    temoins << fichier.path() + QLatin1Char('/') + (genre == GenreFichier::ARL ? "ETA" : "ETR") + fichier.fileName().mid(3);
  temoins << CheminFicheExpediteur(chemin);
  QString temoin;
  for (const QString& t : temoins) {
    const QFileInfo info(t);
    // Equal times are accepted, since the file and its record can be written within one step of
    // the clock.
    if (info.isFile() && info.lastModified() >= fichier.lastModified()) {
      temoin = t;
      break;
    }
  }
  if (temoin.isEmpty()) {
    c.raison = temoins.size() > 1
                   ? QStringLiteral("ni son compagnon %1 ni la fiche d'expéditeur %2 de la messagerie ne sont présents "
                                    "(ou ils sont plus anciens que lui)")
                         .arg(temoins[0], temoins[1])
                   : QStringLiteral("la fiche d'expéditeur %1 de la messagerie est absente ou plus ancienne que lui")
                         .arg(temoins[0]);
    return c;
  }
  QFile f(temoin);
  if (!f.open(QIODevice::ReadOnly)) {
    c.raison = QStringLiteral("%1 ne peut pas être lu : %2").arg(temoin, TexteErreurFichier(f));
    return c;
  }
  // Only the opening section counts: a bound keeps a huge or damaged file from filling memory.
  const QByteArray texte = f.read(1 << 20);
  c.expediteur = ExpediteurCompagnon(texte);
  // An unnamed sender stops here, before any setting or lot is looked at.
  if (c.expediteur.isEmpty()) {
    c.raison = QStringLiteral("%1 ne nomme pas d'expéditeur").arg(temoin);
    return c;
  }
  // The workstation's own setting comes first, and the program's parameter only fills in when that
  // one is blank.
  QString defaut = LireTexte(ctx.fichierinilocal, "general", "domainedefaut").trimmed();
  if (defaut.isEmpty()) defaut = ctx.parametres.domainemessagerie;
  // The domains this mailbox's own lots were sent to. Lots of other mailboxes are passed over, so
  // writing to a domain from one mailbox does not make it accepted in another.
  QStringList envois;
  QSqlQuery q = ctx.bases->executer(QStringLiteral(
      "SELECT DISTINCT ENV_NO_EMETTEUR, ENV_RSS_DEST FROM ENVOI_LOT WHERE ENV_RSS_DEST IS NOT NULL AND ENV_RSS_DEST <> ''"));
  while (q.next())
    if (NumeroBAL(q.value(0).toString().trimmed()) == boite) envois << Domaine(AdresseNue(q.value(1).toString()));
  const QStringList confiance = Liste(LireTexte(ctx.fichierinilocal, "ParamEnv", "domainesconfiance", {}, 4097));
  if (DomaineAccepte(Domaine(c.expediteur), defaut, envois, confiance)) {
    // A From costs nothing to write: what the practice's server saw vouches for it.
    c.raison =
        RaisonExpediteurNonGaranti(texte, c.expediteur, ServeurAuthentification(ctx), ExigenceVerdict(ctx));
    if (c.raison.isEmpty()) c.verdict = VerdictExpediteur::Applicable;
    return c;
  }
  c.raison = QStringLiteral("le domaine de son expéditeur %1 n'est pas reconnu").arg(c.expediteur);
  return c;
}

// The 46-byte header gives the length of an entry as one digit at offset 37 and the number of
// entries in offsets 38 to 45; the entries follow end to end. With length 5 and count 3, they
// start at 46, 51 and 56. A header that is too short, or a length or count that is zero or
// unreadable, gives an empty list.
QStringList NumerosOpposition(const QByteArray& contenu) {
  QStringList numeros;
  constexpr int TailleEntete = 46;
  if (contenu.size() < TailleEntete) return numeros;
  const char l = contenu[37];
  const int longueur = (l >= '0' && l <= '9') ? l - '0' : 0;
  const long long nombre = contenu.mid(38, TailleEntete - 38).trimmed().toLongLong();
  if (longueur == 0 || nombre <= 0) return numeros;
  for (long long n = 0; n < nombre; ++n) {
    const qsizetype debut = TailleEntete + n * longueur;
    // When the header announces more entries than the file holds, reading ends with the last whole
    // one.
    if (debut + longueur > contenu.size()) break;
    const QByteArray e = contenu.mid(debut, longueur);
    QString chiffres;
    // An entry made only of digits and spaces is taken as text; any other is read as packed
    // digits. The hexadecimal bytes 12 34 5F give 12345, as half-bytes above 9 are skipped.
    const bool texte = std::all_of(e.begin(), e.end(), [](char c) { return (c >= '0' && c <= '9') || c == ' '; });
    if (texte) {
      chiffres = QString::fromLatin1(e).trimmed();
    } else {
      // Packed decimal: two digits a byte, F nibbles fill.
      for (char c : e)
        for (int demi : {(static_cast<unsigned char>(c) >> 4) & 0xF, static_cast<unsigned char>(c) & 0xF})
          if (demi <= 9) chiffres += QChar(u'0' + demi);
    }
    if (chiffres.isEmpty()) continue;
    // Brought to exactly 20 digits: 12345 gets fifteen zeros in front, and a longer number would
    // keep its last 20. Numbers must share one form to be compared with the table.
    numeros << chiffres.rightJustified(20, u'0').right(20);
  }
  // A number listed twice would otherwise be inserted twice and swell the count given to the user.
  numeros.removeDuplicates();
  return numeros;
}

// Deletes a registration only when its folder is there and the file is not. With the root or the
// folder missing, as when a drive is not mounted, the rows are kept: without them the files would
// be taken for new ones once the drive is back.
int SupprimerReceptionsFichiersAbsents(ContexteApplication& ctx, const QString& codebal) {
  data::BasesDonnees& bd = *ctx.bases;
  if (!QFileInfo(RacineBAL(ctx)).isDir()) {
    EcrireJournal(ctx, QStringLiteral("Purge : la racine des boites aux lettres %1 est introuvable, les réceptions "
                                      "ne sont pas vérifiées.")
                           .arg(RacineBAL(ctx)));
    return 0;
  }
  // An empty mailbox name checks the registrations of all mailboxes.
  QSqlQuery q = codebal.isEmpty()
                    ? bd.executer(QStringLiteral("SELECT REC_CODE, REC_CHEMIN_FICHIER FROM RECEPTION_ARL ORDER BY REC_CODE"))
                    : bd.executer(QStringLiteral("SELECT REC_CODE, REC_CHEMIN_FICHIER FROM RECEPTION_ARL WHERE "
                                                 "REC_CODEBAL = ? ORDER BY REC_CODE"),
                                  {codebal});
  QList<qint64> absents;
  // Remembers the missing folders, so that each is logged once however many rows point into it.
  QSet<QString> injoignables;
  while (q.next()) {
    const QString texte = q.value(1).toString().trimmed();
    // No path, or the marker an older purge left: nothing on disk to lose.
    if (texte.isEmpty() || texte == QLatin1String("#SUPPRIME#")) {
      absents << q.value(0).toLongLong();
      continue;
    }
    const QFileInfo f(ctx.espace.chemin(texte));
    if (f.exists()) continue;
    const QString dossier = f.absolutePath();
    if (!QFileInfo(dossier).isDir()) {
      if (!injoignables.contains(dossier)) {
        injoignables.insert(dossier);
        EcrireJournal(ctx, QStringLiteral("Purge : le dossier %1 est introuvable, ses réceptions sont gardées.").arg(dossier));
      }
      continue;
    }
    absents << q.value(0).toLongLong();
  }
  // The select is closed before rows are deleted from the table it was reading.
  q.finish();
  int n = 0;
  // Adds up the rows really deleted, so one that someone else removed meanwhile is not counted.
  for (qint64 code : absents)
    n += bd.executerPreparee(QStringLiteral("DELETE FROM RECEPTION_ARL WHERE REC_CODE = ?"), {code}).numRowsAffected();
  return n;
}

// A purge that fails is logged and goes no further, since TraiterDossiers calls this before
// reading each mailbox and must still read the files.
void PurgerReceptionsFichiersAbsents(ContexteApplication& ctx, const QString& noidentfac) {
  try {
    ctx.bases->enTransaction([&] { SupprimerReceptionsFichiersAbsents(ctx, NumeroBAL(noidentfac.trimmed())); },
                             {QStringLiteral("envoi")});
  } catch (const Erreur& e) {
    EcrireJournal(ctx, QStringLiteral("Purge des réceptions sans fichier de la boite %1 en échec : %2")
                           .arg(noidentfac.trimmed(), e.description()));
  }
}

int TraiterBALArrivee(ContexteApplication& ctx, const OptionsReception& options, const QString& boite) {
  return TraiterDossiers(ctx, options, boite, DossierBAL::In);
}

// Files in Err follow the same path as those in In. Registration goes by mailbox and name, not by
// folder, so a file already registered from In is skipped here.
int TraiterBALErreurs(ContexteApplication& ctx, const OptionsReception& options, const QString& boite) {
  return TraiterDossiers(ctx, options, boite, DossierBAL::Err);
}

// With a delay of 10 days and at most 3 sendings, a lot is left alone at 9 days. At 10 days it
// goes back to be sent if it was sent 1 or 2 times, and to the hand after 3. The limits themselves
// count: jours equal to delai is late, and envois equal to maximum is the end.
std::optional<EtatDuLot> EtatApresDelaiSansARL(int jours, int envois, int delai, int maximum) {
  if (jours < delai) return std::nullopt;
  return envois < maximum ? EtatDuLot::AEnvoyer : EtatDuLot::ATraiterMain;
}

int TransTraiterLotsPraticienSansARL(ContexteApplication& ctx, const QString& emetteur, CompteursRun* run) {
  data::BasesDonnees& bd = *ctx.bases;
  const int delai = ctx.transmission.delaisansARL, maximum = ctx.transmission.nbmaxtransmissions;
  int n = 0;
  bd.enTransaction(
      [&] {
        // Reset inside the unit, so that a second try does not add to the first one's count.
        n = 0;
        QSqlQuery q = bd.executer(QStringLiteral("SELECT ENV_CODE, ENV_DATE_ENVOI, NB_TRANS FROM ENVOI_LOT WHERE "
                                                 "ENV_NO_EMETTEUR = ? AND ENV_ETAT = ? ORDER BY ENV_CODE"),
                                  {emetteur.trimmed(), static_cast<int>(EtatDuLot::Envoye)});
        struct A {
          qint32 code;
          EtatDuLot vers;
        };
        // The moves are worked out first and written after the reading, so the updates do not
        // disturb the rows being read.
        QList<A> aDeplacer;
        while (q.next()) {
          const QDateTime envoi = data::BasesDonnees::lireDateHeure(q.value(1));
          // Without a readable sending date no delay can be counted, and the lot stays as it is.
          if (!envoi.isValid()) continue;
          // Counts calendar days, not spans of 24 hours: a lot sent at 23:50 is one day old at
          // 00:10.
          const int jours = static_cast<int>(envoi.date().daysTo(QDate::currentDate()));
          if (const auto vers = EtatApresDelaiSansARL(jours, q.value(2).toInt(), delai, maximum))
            aDeplacer.append({q.value(0).toInt(), *vers});
        }
        for (const A& a : aDeplacer) {
          // Conditioned on the state read: an acknowledgement applied meanwhile wins.
          QSqlQuery u = bd.executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_ETAT = ? WHERE ENV_CODE = ? AND ENV_ETAT = ?"),
                                    {static_cast<int>(a.vers), a.code, static_cast<int>(EtatDuLot::Envoye)});
          if (u.numRowsAffected() != 1) continue;
          ++n;
          // Only a lot given up has its invoices refused and an error written; one that goes back
          // to be sent is simply packed again later.
          if (a.vers == EtatDuLot::ATraiterMain) {
            MarquerLotRefuse(ctx, a.code);
            ErreurTraitement e;
            e.lot = a.code;
            e.libelle = QStringLiteral("Lot sans accusé de réception après %1 envois : à traiter manuellement").arg(maximum);
            e.codebal = NumeroBAL(emetteur);
            CreerErreurTraitement(ctx, e, run);
          }
        }
      },
      {QStringLiteral("envoi"), QStringLiteral("facturation")});
  return n;
}

// Answers 1 for conventions, 2 for groupings, 0 when the file cannot be opened, and otherwise
// minus the number of fields, so the caller can quote that number.
int GenreFichierNorme(const QString& chemin) {
  const QString nom = QFileInfo(chemin).fileName().toUpper();
  // A first letter C or R settles the kind without opening the file. Names beginning with CNV
  // would fall under C, although that prefix does not tell the two kinds apart, so they are judged
  // by the fields of their first line.
  if (!nom.startsWith(QLatin1String("CNV"))) {
    if (nom.startsWith(QLatin1Char('C'))) return 1;
    if (nom.startsWith(QLatin1Char('R'))) return 2;
  }
  QFile f(chemin);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  // An empty line still splits into one field, so an empty file gives -1 and stays distinct from
  // the 0 of an unreadable one.
  const int champs = static_cast<int>(f.readLine().trimmed().split(';').size());
  if (champs == 18 || champs == 19 || champs == 22 || champs == 23) return 1;
  if (champs == 10 || champs == 11) return 2;
  return -champs;
}

void TraiterFichiersConventions(ContexteApplication& ctx, bool interactif,
                                const std::function<int(const QString&, int)>& importer) {
  // The files of all mailboxes are gathered before the question, so the user answers once for the
  // lot.
  QStringList fichiers;
  for (const QString& boite : BoitesAuxLettres(ctx)) {
    const QString conv = CheminsBALPraticien(ctx, boite, DossierBAL::Conv);
    // Names ending in .old are files already imported and are not offered again.
    for (const QString& nom : QDir(conv).entryList(QDir::Files, QDir::Name))
      if (!nom.endsWith(QLatin1String(".old"), Qt::CaseInsensitive)) fichiers << conv + nom;
  }
  if (fichiers.isEmpty()) return;
  if (interactif &&
      ctx.dialogues.message(QStringLiteral("Velorand"),
                            QStringLiteral("Des fichiers normés (Conventions complémentaires) sont en attente de "
                                           "traitement.\r\n\r\nVoulez-vous les traiter maintenant ?"),
                            Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) != Dialogues::Oui)
    return;
  if (!interactif) return;  // the import window needs the user
  for (const QString& chemin : fichiers) {
    EcrireJournal(ctx, QStringLiteral("Traitement du fichier normé ") + chemin);
    const int genre = GenreFichierNorme(chemin);
    if (genre <= 0) {
      // Turns the negative answer back into a number of fields: -5 is shown as 5, and an
      // unreadable file as 0.
      const int champs = -genre;
      ctx.dialogues.message(QStringLiteral("Velorand"),
                            QStringLiteral("La structure du fichier de convention complémentaire\r\n%1\r\nsemble "
                                           "incorrecte (%2 champs).\r\n\r\nCe fichier va être ignoré.")
                                .arg(chemin)
                                .arg(champs),
                            Dialogues::Icone::Information);
      EcrireJournal(ctx, QStringLiteral("La structure du fichier de convention complémentaire %1 semble incorrecte (%2 "
                                        "champs). Ce fichier a été ignoré.")
                             .arg(chemin)
                             .arg(champs));
      // Ignored for this run only: the file is neither renamed nor removed, so it is met again
      // next time.
      continue;
    }
    EcrireJournal(ctx, (genre == 1 ? QStringLiteral("Traitement du fichier normé de conventions : ")
                                   : QStringLiteral("Traitement du fichier normé de regroupements : ")) +
                           chemin);
    // frmimptab, modal; without it (an unattended caller) the file waits.
    const int resultat = importer ? importer(chemin, genre) : 0;
    // Only a positive result retires the file. With 0, which is also the answer when there is no
    // importer, it stays for a later run.
    if (resultat > 0) {
      // An older .old file has to go first, since QFile::copy does not overwrite. The original is
      // removed only after the copy has succeeded, so one of the two always remains.
      QFile::remove(chemin + QStringLiteral(".old"));
      if (QFile::copy(chemin, chemin + QStringLiteral(".old"))) QFile::remove(chemin);
    }
  }
}

}  // namespace velorand::transmission
