/*
 * Sends an emitter's packed lot files one at a time over the chosen transport and records the
 * outcome in ENVOI_LOT. For each file EnvoyerLots reads its lots, works out recipient, content
 * description and subject with the helpers, commits a mark on the lots and sends. It then clears
 * the mark after a refusal, or records the lots as sent and clears it in the same update. A mark
 * found when a file is taken up therefore means an unconfirmed sending, and that file is held
 * back. A refusal, or a failure to record, stops the run; the files not reached stay packed.
 */
#include "transmission/messagerie/envoi_lots.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "common/profil.h"
#include "data/bases.h"
#include "transmission/envoi/envois_interrompus.h"
#include "transmission/envoi/teletransmission.h"
#include "transmission/etats_lot.h"
#include "transmission/messagerie/cdo.h"
#include "data/valeur_texte.h"

#include <QSqlQuery>
#include <QVariant>

namespace velorand::transmission::messagerie {

namespace {

// The sending units write the lot rows alone: a one-file commit.
const QStringList Envoi{QStringLiteral("envoi")};

QString Domaine(ContexteApplication& ctx) {
  // The setting in ctx.parametres wins over the INI key, and rss.fr is the last resort. The result
  // is trimmed because it is glued into a mail address.
  if (!ctx.parametres.domainemessagerie.trimmed().isEmpty()) return ctx.parametres.domainemessagerie.trimmed();
  return LireTexte(ctx.fichierinilocal, "general", "domainedefaut", QStringLiteral("rss.fr")).trimmed();
}

bool ModeTest(ContexteApplication& ctx) {
  return ctx.parametres.testRSS != 0 || LireEntier(ctx.fichierinilocal, "RSS", "test", 0) != 0;
}

QString CentreTest(ContexteApplication& ctx) {
  if (!ctx.transmission.centretestRSS.isEmpty()) return ctx.transmission.centretestRSS;
  return LireTexte(ctx.fichierinilocal, "RSS", "centretest", QStringLiteral("999"));
}

// Pads to five digits and never cuts: 42 gives 00042, 123456 stays 123456.
QString Cinq(qint64 n) { return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')); }

// One packed file of the emitter, with the values of its first selected row.
struct FichierPaquet {
  // bal and fichier are joined without a separator to make the path, so bal must bring its own.
  // regroupFic is read by position, counted from 0: 16 and 17 are the regime, 20 to 22 the caisse,
  // 23 the test or demo letter.
  QString bal, fichier, typeFlux, dreAdresse, dreDomaine, arlEmetteur, regroupFic;
  std::optional<int> typeFacture;
};

// A non-empty debutSujet is the mark of a started sending. envois holds the sendings already
// counted in NB_TRANS, so the journal prints envois + 1.
struct LotDuFichier {
  qint32 code = 0;
  QString prefixe, debutSujet, debutDest;
  QDateTime debutDate;
  qint64 factures = 0;
  int envois = 0;
};

QString TexteTransport(Transport t) {
  switch (t) {
    case Transport::Internet: return QStringLiteral("internet");
    case Transport::Wanadoo: return QStringLiteral("Wanadoo Santé");
    case Transport::RSS: return QStringLiteral("RSS");
  }
  return {};
}

// Logout comes before close. With CDO the messages did not pass through the library's SMTP
// session, so only its close is called.
void FermerApresEchec(ContexteApplication& ctx, Transport t, bool cdo) {
  BibliothequeSV& sv = ctx.orvosv32;
  switch (t) {
    case Transport::Internet:
      if (!cdo) sv.ORVOSV_INTERNETlogoutSMTP();
      sv.ORVOSV_INTERNETclose();
      break;
    case Transport::Wanadoo:
      sv.ORVOSV_WANADOOlogout();
      sv.ORVOSV_WANADOOclose();
      break;
    case Transport::RSS:
      sv.ORVOSV_RSSlogout();
      sv.ORVOSV_RSSclose();
      break;
  }
}

// One packed lot recorded sent (state 3, one more sending), its sending mark cleared. False when it was not packed.
// `identifiant`: the Message-ID the message left with (empty when unknown),
// the only thing a delivery report is believed on.
bool EnregistrerEnvoye(data::BasesDonnees& bd, qint32 code, const QDateTime& quand, const QString& sujet,
                       const QString& dest, const QString& identifiant) {
  // The condition on the packed state makes a second call for the same lot change no row, so
  // NB_TRANS is not counted twice. Setting the sent state and clearing the mark in one statement
  // keeps a lot from being both sent and marked.
  QSqlQuery u = bd.executer(
      QStringLiteral("UPDATE ENVOI_LOT SET ENV_ETAT = ?, ENV_DATE_ENVOI = ?, ENV_RSS_SUJET = ?, ENV_RSS_DEST = ?, "
                     "NB_TRANS = COALESCE(NB_TRANS, 0) + 1, ENV_DEBUT_ENVOI_SUJET = NULL, ENV_DEBUT_ENVOI_DEST = NULL, "
                     "ENV_DEBUT_ENVOI_DATE = NULL, ENV_MESSAGE_ID = ? WHERE ENV_CODE = ? AND ENV_ETAT = ?"),
      {static_cast<int>(EtatDuLot::Envoye), bd.valeurDateHeure(quand), sujet, dest,
       identifiant.isEmpty() ? QVariant() : QVariant(identifiant), code, static_cast<int>(EtatDuLot::Empaquete)});
  return u.numRowsAffected() > 0;
}

QString LigneEnvoi(ContexteApplication& ctx, Transport t, qint32 code, int envois, const QString& emetteur,
                   const QString& sujet, const QString& dest, const QString& description) {
  QString l = QStringLiteral("Envoi ");
  if (ctx.transmission.compressionenvoi == 1) l += QStringLiteral("compressé ");
  l += TexteTransport(t) + QStringLiteral(" lot=%1 Numéro envoi=%2 Praticien=%3").arg(code).arg(envois).arg(emetteur);
  // The sender is looked up by the current practitioner's idps, not by emetteur.
  if (t != Transport::Wanadoo)
    l += QStringLiteral(" from=") + AdresseMailPraticien(ctx, ctx.cartes.praticien.idpscourant);
  l += QStringLiteral(" Message=") + sujet + QStringLiteral(" Destinataire=") + dest + QStringLiteral(" Contenu=") +
       description + ctx.transmission.suffixecompression;
  return l;
}

}  // namespace

QString TexteEchecEnvoi(Transport transport, int code, const QString& adresse) {
  const QString envoi = transport == Transport::Wanadoo ? QStringLiteral("Erreur rencontrée pendant l'envoi Wanadoo Santé : ")
                        : transport == Transport::RSS   ? QStringLiteral("Erreur rencontrée pendant l'envoi RSS : ")
                                                        : QStringLiteral("Erreur rencontrée pendant l'envoi internet : ");
  QString cause;
  // The codes are grouped by what the user can check, and the number itself is added at the end in
  // every case. The address appears only in the first two groups, which concern the recipient.
  switch (code) {
    case -56:
      cause = QStringLiteral("le serveur de messagerie a refusé le lot pour ") + adresse +
              QStringLiteral(" (sa réponse a été affichée). Vérifiez le domaine de messagerie du réseau dans les "
                             "paramètres de transmission, puis le compte de messagerie.");
      break;
    case -44:
    case -45:
      cause = QStringLiteral("l'adresse de l'organisme destinataire ") + adresse +
              QStringLiteral(" n'a pas été acceptée. Vérifiez le domaine de messagerie du réseau dans les paramètres "
                             "de transmission.");
      break;
    case -41:
    case -42:
    case -43:
      cause = QStringLiteral("l'adresse d'expédition du compte n'a pas été acceptée. Vérifiez l'adresse de messagerie "
                             "dans les paramètres internet de la transmission.");
      break;
    case -12:
    case -34:
    case -37:
    case -38:
    case -39:
      cause = QStringLiteral("le serveur d'envoi (SMTP) n'a pas pu être joint ou a refusé la connexion. Vérifiez son "
                             "nom dans les paramètres internet et la connexion au réseau.");
      break;
    case -46:
    case -47:
    case -49:
    case -50:
      cause = QStringLiteral("la connexion au serveur d'envoi a été interrompue pendant l'envoi. Vérifiez la connexion "
                             "au réseau.");
      break;
    case -48:
    case -52:
    case -53:
    case -54:
    case -55:
      cause = QStringLiteral("le fichier du lot n'a pas pu être lu ou mis en forme pour l'envoi. Vérifiez l'espace "
                             "libre et les droits du dossier des boîtes aux lettres.");
      break;
    default: cause = QStringLiteral("la bibliothèque de messagerie a refusé l'envoi."); break;
  }
  return envoi + cause + QStringLiteral(" (code %1) Le lot n'est pas parti : il sera envoyé à la prochaine transmission.")
                             .arg(code);
}

QString AdresseCaisseDestinataire(const QString& regime, const QString& caisse, bool modeTest,
                                  const QString& centreTest, const QString& domaine) {
  // Regime 01 and caisse 349 give the mailbox 01349 at the host 349.01 followed by the domain. In
  // test mode the test centre replaces the caisse in both places and regime 08 is written as 01,
  // so centre 999 gives 01999 at 999.01 and the domain.
  if (modeTest) {
    if (regime == QLatin1String("08"))
      return QStringLiteral("01") + centreTest + QLatin1Char('@') + centreTest + QStringLiteral(".01.") + domaine;
    return regime + centreTest + QLatin1Char('@') + centreTest + QLatin1Char('.') + regime + QLatin1Char('.') + domaine;
  }
  return regime + caisse + QLatin1Char('@') + caisse + QLatin1Char('.') + regime + QLatin1Char('.') + domaine;
}

QString AdresseCaisseDestinataire(ContexteApplication& ctx, const QString& regime, const QString& caisse) {
  return AdresseCaisseDestinataire(regime, caisse, ModeTest(ctx), CentreTest(ctx), Domaine(ctx));
}

QString AdresseMailPraticien(ContexteApplication& ctx, qint32 idps) {
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("SELECT noidentfac, cleidentfac, noidentnat FROM praticien WHERE idps = ?"), {idps});
  // This text takes the place of the address when no practitioner has this idps; LigneEnvoi puts
  // it in the journal as is.
  if (!q.next()) return QStringLiteral("ERREUR!");
  const QString fac = data::texte(q.value(0)).trimmed() + data::texte(q.value(1)).trimmed();
  // The protocol picks the INI file and the section. With noidentfac 12345678 and cleidentfac 9,
  // protocol 3 reads WS_0123456789 and the default 0123456789, while protocol 1 uses noidentnat in
  // rss.ini.
  switch (ctx.transmission.protocoletransmission) {
    case 1:
      return LireTexte(ctx.espace.profil(QStringLiteral("rss.ini")),
                       (QStringLiteral("0") + data::texte(q.value(2)).trimmed()).toLatin1().constData(), "MailAddr");
    case 3:
      return LireTexte(ctx.espace.profil(QStringLiteral("orvosv32.ini")),
                       (QStringLiteral("WS_0") + fac).toLatin1().constData(), "MailAddr");
    default:
      return LireTexte(ctx.espace.profil(QStringLiteral("orvosv32.ini")),
                       (QStringLiteral("0") + fac).toLatin1().constData(), "MailAddr");
  }
}

QString MarqueurContenu(const QString& destinataire, const QString& regroupFic, const QString& typeFlux,
                        bool modeTest, bool fseReelle) {
  // Positions 2 to 4 are the caisse in the addresses built by AdresseCaisseDestinataire, so with
  // fseReelle set a file for 349 carries no TEST mark even in test mode. This must stay first, or
  // the letter and the flow type would decide.
  if (modeTest && fseReelle && destinataire.mid(2, 3) == QLatin1String("349")) return QStringLiteral("/");
  // The letter in the grouping text wins over the flow type: a T there gives TEST/ even with a
  // typeFlux of D. mid returns an empty string when the text has fewer than 24 characters, and
  // typeFlux then decides.
  const QString lettre = regroupFic.mid(23, 1).toUpper();
  if (lettre == QLatin1String("T")) return QStringLiteral("TEST/");
  if (lettre == QLatin1String("D")) return QStringLiteral("DEMO/");
  if (typeFlux == QLatin1String("D")) return QStringLiteral("DEMO/");
  if (typeFlux == QLatin1String("T")) return QStringLiteral("TEST/");
  return QStringLiteral("/");
}

QString SujetLot(const QString& prefixeLot, std::optional<int> typeFacture, const QString& prefixesujet,
                 const QString& emetteurSujet, const QDateTime& quand, qint64 codeLot, qint64 nbFactures) {
  // Lot 42 with 7 invoices ends the subject in 00042/00007, the lot number following the time
  // stamp with no separator.
  const QString reste = emetteurSujet + QLatin1Char('/') + quand.toString(QStringLiteral("yyyyMMddHHmmss")) +
                        Cinq(codeLot) + QLatin1Char('/') + Cinq(nbFactures);
  // The lot's own prefix wins, and only here is a slash added; prefixesujet must bring its own.
  // For a type other than 1, "SV131000/" gives "DR131000/", as right(7) keeps the digits and the
  // slash.
  if (!prefixeLot.isEmpty()) return prefixeLot + QLatin1Char('/') + reste;
  if (!typeFacture) return QStringLiteral("SV131000/") + reste;
  if (*typeFacture == 1) return prefixesujet + reste;
  return QStringLiteral("DR") + prefixesujet.right(7) + reste;
}

bool EnvoyerLots(ContexteApplication& ctx, Transport transport, const QString& emetteur, const QString& compte,
                 CompteursRun& run, const OptionsMessagerie& options) {
  data::BasesDonnees& bd = *ctx.bases;
  const PraticienCourant& p = ctx.cartes.praticien;
  const bool remplacement = p.moderemplacement != 0;
  const QString remplace = p.noidentfacremplace.trimmed() + p.cleidentfacremplace.trimmed();
  // In replacement mode the lots are looked up under the replaced practitioner's number and key,
  // while emetteur is still the one named in the journal.
  const QString emetteurSelection = remplacement ? remplace : emetteur;
  const bool cdo = transport == Transport::Internet && LireEntier(ctx.fichierinilocal, "options", "utiliserCDO", 0) == 1;
  const bool modeTest = ModeTest(ctx);
  const bool fseReelle = LireEntier(ctx.fichierinilocal, "RSS", "fsereelle", 0) != 0;

  // The emitter's packed files; a lot of another state or emitter that shares a name is not taken.
  QList<FichierPaquet> fichiers;
  {
    QSqlQuery q = bd.executer(
        QStringLiteral("SELECT DISTINCT ENV_NO_EMETTEUR, ENV_TYPE_FLUX, ENV_DRE_ADRESSE, ENV_DRE_DOMAINE, "
                       "ENV_TYPE_FACTURE, ENV_TYPE_EMETTEUR, ENV_ARL_EMETTEUR, ENV_NOM_PRAT, ENV_REGROUP_FIC, ENV_BAL, "
                       "ENV_FICHIER FROM ENVOI_LOT WHERE ENV_NO_EMETTEUR = ? AND ENV_ETAT = ? "
                       "ORDER BY ENV_BAL, ENV_FICHIER"),
        {emetteurSelection, static_cast<int>(EtatDuLot::Empaquete)});
    QString balPrec, fichierPrec;
    while (q.next()) {
      FichierPaquet f;
      f.bal = data::texte(q.value(9));
      f.fichier = data::texte(q.value(10));
      // DISTINCT works on all the columns, so one file can come back in several rows when its lots
      // differ in one of them. The sort puts these rows side by side, and comparing with the
      // previous one keeps the first.
      if (f.bal == balPrec && f.fichier == fichierPrec) continue;
      balPrec = f.bal;
      fichierPrec = f.fichier;
      f.typeFlux = data::texte(q.value(1));
      f.dreAdresse = data::texte(q.value(2));
      f.dreDomaine = data::texte(q.value(3));
      // A null stays an empty optional, not 0: a missing type is treated like type 1 for the
      // recipient, whereas 0 would take the DRE branch.
      if (!q.value(4).isNull()) f.typeFacture = q.value(4).toInt();
      f.arlEmetteur = data::texte(q.value(6));
      f.regroupFic = data::texte(q.value(8));
      fichiers << f;
    }
  }

  for (const FichierPaquet& f : fichiers) {
    QList<LotDuFichier> lots;
    {
      QSqlQuery q = bd.executer(
          QStringLiteral("SELECT ENV_CODE, ENV_PREFIXE_SUJET, NB_TRANS, ENV_NBRE_FSE, ENV_DEBUT_ENVOI_SUJET, "
                         "ENV_DEBUT_ENVOI_DEST, ENV_DEBUT_ENVOI_DATE FROM ENVOI_LOT WHERE ENV_BAL = ? AND "
                         "ENV_FICHIER = ? AND ENV_NO_EMETTEUR = ? AND ENV_ETAT = ? ORDER BY ENV_CODE"),
          {f.bal, f.fichier, emetteurSelection, static_cast<int>(EtatDuLot::Empaquete)});
      while (q.next()) {
        LotDuFichier l;
        l.code = q.value(0).toInt();
        l.prefixe = data::texte(q.value(1)).trimmed();
        l.envois = q.value(2).toInt();
        l.factures = q.value(3).toLongLong();
        l.debutSujet = data::texte(q.value(4));
        l.debutDest = data::texte(q.value(5));
        l.debutDate = data::BasesDonnees::lireDateHeure(q.value(6));
        lots << l;
      }
    }
    // The lots may have left the packed state since the file list was read.
    if (lots.isEmpty()) continue;

    // A sending that began in an earlier run and was never confirmed: the
    // message may or may not have left. Neither mailed again nor recorded
    // sent; the user decides in the outgoing mailbox.
    bool interrompu = false;
    // There is no break: each marked lot is reported, and one mark is enough to hold back the
    // whole file, since its lots leave in the same message.
    for (const LotDuFichier& l : lots) {
      if (l.debutSujet.isEmpty()) continue;
      interrompu = true;
      SignalerEnvoiInterrompu(ctx, {l.code, l.debutSujet, l.debutDest, l.debutDate}, &run);
    }
    if (interrompu) continue;

    // Recipient, kind and flow.
    QString dest, genre, flux;
    if (!f.typeFacture || *f.typeFacture == 1) {
      dest = AdresseCaisseDestinataire(ctx, f.regroupFic.mid(16, 2), f.regroupFic.mid(20, 3));
      genre = QStringLiteral("FSE");
      flux = QStringLiteral("B2");
    } else {
      dest = f.dreAdresse + QLatin1Char('@') + f.dreDomaine;
      genre = QStringLiteral("DRE");
      flux = QStringLiteral("DR");
    }
    QString description =
        genre + MarqueurContenu(dest, f.regroupFic, f.typeFlux, modeTest, fseReelle) + flux;

    const LotDuFichier& premier = lots.first();
    qint64 factures = 0;
    // One message carries the whole file, so its subject takes the code and prefix of the
    // lowest-numbered lot but the invoices of all of them: lots of 3 and 4 give 00007.
    for (const LotDuFichier& l : lots) factures += l.factures;

    // With "SV131000/", left(8).right(6) gives 131000, which is compared with the last six
    // characters of the lot's prefix. A difference only shows the message; the sending goes on.
    if (ctx.parametres.agrementencours == 1 && premier.prefixe.right(6) != run.prefixesujet.left(8).right(6))
      ctx.dialogues.message(QString(),
                            QStringLiteral("Attention : changement du sujet des messages, vérifier ORVOSV32.dll\r\n"
                                           "Sujet fourni par les SSV : ") +
                                premier.prefixe.right(6) + QStringLiteral("\r\nSujet défini dans ORVOSV32.DLL : ") +
                                run.prefixesujet.left(8).right(6));

    const QString emetteurSujet = remplacement ? QStringLiteral("00000") + remplace : f.arlEmetteur.trimmed();
    const QDateTime maintenant = QDateTime::currentDateTime();
    const QString sujet =
        SujetLot(premier.prefixe, f.typeFacture, run.prefixesujet, emetteurSujet, maintenant, premier.code, factures);

    // The overrides come before the mark, so the mark holds the recipient really used. Subject and
    // description are already built and do not follow a recipient changed here.
    if (LireEntier(ctx.fichierinilocal, "FORCAGE_DEBUG", "destinataire", 0) != 0 && options.saisir)
      dest = options.saisir(QStringLiteral("FORCAGE"),
                            QStringLiteral("FORCAGE : entrez le destinataire\r\n[Défaut : ") + dest + QLatin1Char(']'),
                            dest)
                 .value_or(QString());
    if (LireEntier(ctx.fichierinilocal, "FORCAGE_DEBUG", "typeflux", 0) != 0 && options.saisir)
      description = options.saisir(QStringLiteral("FORCAGE"),
                                   QStringLiteral("FORCAGE : entrez le type de flux\r\n[Défaut : ") + description +
                                       QLatin1Char(']'),
                                   description)
                        .value_or(QString());

    // Marked before it leaves, in a unit of its own.
    bd.enTransaction([&] {
      // Committed before the send call, so if the program stops between the two, the next run
      // finds the subject and reports the file instead of mailing it twice. The state condition
      // leaves alone a lot that is no longer packed.
      for (const LotDuFichier& l : lots)
        bd.executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_DEBUT_ENVOI_SUJET = ?, ENV_DEBUT_ENVOI_DEST = ?, "
                                   "ENV_DEBUT_ENVOI_DATE = ? WHERE ENV_CODE = ? AND ENV_ETAT = ?"),
                    {sujet, dest, bd.valeurDateHeure(maintenant), l.code, static_cast<int>(EtatDuLot::Empaquete)});
    }, Envoi);
    if (options.avantEnvoi) options.avantEnvoi(f.bal + f.fichier);

    const QString chemin = f.bal + f.fichier, adresse = dest.trimmed(),
                  contenu = description + ctx.transmission.suffixecompression;
    int code = 0;
    QString erreurCdo;
    switch (transport) {
      case Transport::Internet:
        if (cdo) {
          try {
            code = EnvoyerMessageCDO(ctx, compte, adresse, sujet, contenu, chemin);
          } catch (const Erreur& e) {
            erreurCdo = e.description();
            // Zero is read as sent further down, so an Erreur numbered 0 becomes -1.
            code = e.numero() != 0 ? e.numero() : -1;
          }
        } else {
          code = ctx.orvosv32.ORVOSV_INTERNETsend(compte, adresse, sujet, contenu, chemin);
        }
        break;
      case Transport::Wanadoo: code = ctx.orvosv32.ORVOSV_WANADOOsend(compte, adresse, sujet, contenu, chemin); break;
      case Transport::RSS: code = ctx.orvosv32.ORVOSV_RSSsend(compte, adresse, sujet, contenu, chemin); break;
    }
    if (code != 0) {
      // Refused: the message did not leave; the file goes again with a later run.
      bd.enTransaction([&] {
        // Clearing the mark is what lets a later run send the file again; left in place, it would
        // be taken for an interrupted sending.
        for (const LotDuFichier& l : lots) {
          bd.executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_DEBUT_ENVOI_SUJET = NULL, ENV_DEBUT_ENVOI_DEST = NULL, "
                                     "ENV_DEBUT_ENVOI_DATE = NULL WHERE ENV_CODE = ? AND ENV_ETAT = ?"),
                      {l.code, static_cast<int>(EtatDuLot::Empaquete)});
          // The CDO sender's own failures (a file it could not write, a server's refusal) are the user's to see.
          if (!erreurCdo.isEmpty()) {
            ErreurTraitement e;
            e.lot = l.code;
            e.libelle = QStringLiteral("L'envoi du lot par CDO a échoué");
            e.remarques = erreurCdo + QStringLiteral(" Le lot n'est pas parti : il sera envoyé à la prochaine "
                                                     "transmission.");
            CreerErreurTraitementUneFois(ctx, e, &run);
          }
        }
      }, Envoi);
      // The CDO text is preferred when there is one, as the code is then the Erreur's number and
      // not one of the library's.
      run.resultattransmission =
          erreurCdo.isEmpty() ? TexteEchecEnvoi(transport, code, adresse)
                              : QStringLiteral("Erreur rencontrée pendant l'envoi internet : ") + erreurCdo;
      EcrireJournal(ctx, run.resultattransmission);
      run.transmissionok = false;
      // The first refusal ends the run: the connection is closed and the files not yet reached
      // stay packed.
      FermerApresEchec(ctx, transport, cdo);
      EnregistrerResultatEnvoi(ctx, run);
      return false;
    }

    // A CDO message does not go through the library, so there is no identifier to ask for and
    // ENV_MESSAGE_ID becomes NULL.
    const QString identifiant = cdo ? QString() : ctx.orvosv32.IdentifiantMessageEnvoye();
    QStringList lignes;
    int pris = 0;
    try {
      bd.enTransaction([&] {
        // Both are reset inside the unit, so running it again would not count a lot or a line
        // twice.
        lignes.clear();
        pris = 0;
        const QDateTime quand = QDateTime::currentDateTime();
        for (const LotDuFichier& l : lots) {
          if (!EnregistrerEnvoye(bd, l.code, quand, sujet, dest, identifiant)) continue;
          ++pris;
          lignes << LigneEnvoi(ctx, transport, l.code, l.envois + 1, emetteur, sujet, dest, description);
        }
      }, Envoi);
    } catch (const Erreur& e) {
      // The message left but is not recorded: its lots keep their mark and show as an interrupted sending.
      // The run stops here: its connection is ended as after a refused message.
      FermerApresEchec(ctx, transport, cdo);
      run.resultattransmission = QStringLiteral("ERREUR programme : ") + e.description();
      run.transmissionok = false;
      EnregistrerResultatEnvoi(ctx, run);
      EcrireJournal(ctx, run.resultattransmission);
      return false;
    }
    // Counted and written to the journal only once the unit is committed, so a failed unit leaves
    // no line about a lot that is not recorded.
    run.nblotsenvoyes += pris;
    for (const QString& l : lignes) EcrireJournal(ctx, l);
  }

  // Also reached when there was no file, or when all of them were held back as interrupted. The
  // connection is not closed on this path.
  run.resultattransmission = QStringLiteral("Transmission effectuée correctement");
  run.transmissionok = true;
  EnregistrerResultatEnvoi(ctx, run);
  return true;
}

}  // namespace velorand::transmission::messagerie
