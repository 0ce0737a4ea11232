/*
 * Runs one mail leg over the practitioners to be served, through the session calls of
 * `ctx.orvosv32`. Transferer picks the leg by protocol number; the leg fills a Jambe with its own
 * lambdas and hands it to Parcourir, which decides when to skip, open, serve and close. A session
 * receives, processes what came in, then sends. The outcome travels in the shared CompteursRun:
 * Reussite and Echec write text and flag there and save them, so the last one called wins. The
 * lambdas capture locals by reference, so a Jambe must not outlive the function that built it.
 */
#include "transmission/messagerie/transferts.h"

#include "cards/cps/lecture_cps.h"
#include "common/bureau.h"
#include "common/contexte.h"
#include "common/journal.h"
#include "common/profil.h"
#include "data/bases.h"
#include "transmission/envoi/reception.h"
#include "data/valeur_texte.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

namespace velorand::transmission::messagerie {

namespace {

// Trimming makes a value of blanks count as empty, and an empty value is how the legs decide that
// a practitioner has no account. The Latin-1 bytes of the section name are a temporary that lives
// only until the call returns.
QString Compte(ContexteApplication& ctx, const QString& fichier, const QString& section, const char* cle) {
  return LireTexte(ctx.espace.profil(fichier), section.toLatin1().constData(), cle).trimmed();
}

// One stop of the run: the result recorded and saved.
bool Echec(ContexteApplication& ctx, CompteursRun& run, const QString& texte, bool journal = true) {
  // The constant false result lets a caller record the stop and leave in one `return Echec(...)`.
  // Called twice in a row, it saves and journals both texts, but only the second stays in `run`.
  run.resultattransmission = texte;
  run.transmissionok = false;
  EnregistrerResultatEnvoi(ctx, run);
  if (journal) EcrireJournal(ctx, texte);
  return false;
}

// There is no `interactif` parameter, so the box is asked for in unattended runs as well. The
// result is recorded without a journal line.
bool PraticienInvalide(ContexteApplication& ctx, CompteursRun& run) {
  ctx.dialogues.message(QStringLiteral("Velorand"),
                        QStringLiteral("Enregistrement PRATICIEN non valide (Champ noidentnat invalide)\r\n"
                                       "Télétransmission IMPOSSIBLE\r\nContactez le support technique Velorand"),
                        Dialogues::Icone::Critique);
  return Echec(ctx, run,
               QStringLiteral("Enregistrement PRATICIEN non valide (Champ noidentnat invalide), télétransmission "
                              "IMPOSSIBLE : contactez le support technique Velorand"),
               false);
}

// The In and Err folders of the emitter's mailbox.
struct DossiersReception {
  QString in, err;
};
// mkpath also creates missing parent folders and accepts a folder that already exists, so this can
// be repeated for each session. It comes before the reception, which is given both paths.
DossiersReception Dossiers(ContexteApplication& ctx, const QString& emetteur) {
  DossiersReception d{CheminsBALPraticien(ctx, emetteur, DossierBAL::In), CheminsBALPraticien(ctx, emetteur, DossierBAL::Err)};
  QDir().mkpath(d.in);
  QDir().mkpath(d.err);
  return d;
}

// Processing of every mailbox, with the journal lines of the Internet leg when asked.
void TraiterRecus(ContexteApplication& ctx, bool interactif, CompteursRun& run, const QString& emetteur, bool lignes) {
  // Both calls work on the caller's `run` through this pointer. Neither is given `emetteur`: it
  // appears only in the journal lines and does not narrow what is processed.
  OptionsReception r;
  r.interactif = interactif;
  r.run = &run;
  if (lignes) EcrireJournal(ctx, QStringLiteral("Traitement des ARL et RSP : no de cps = ") + emetteur);
  TraiterBALArrivee(ctx, r);
  if (lignes) EcrireJournal(ctx, QStringLiteral("Traitement des messages de service et des ANR : no de cps = ") + emetteur);
  TraiterBALErreurs(ctx, r);
}

// Called as soon as a reception is accepted, before anything is sent. A later sending failure
// therefore has to go through Echec, which replaces this text and puts the flag back to false.
void Reussite(ContexteApplication& ctx, CompteursRun& run) {
  run.resultattransmission = QStringLiteral("Transmission effectuée correctement");
  run.transmissionok = true;
  EnregistrerResultatEnvoi(ctx, run);
}

// The steps of a practitioner's open session that the one-login legs (Wanadoo
// Santé, health network) share: reception (`recevoir`: true when accepted),
// processing, sending, lots without acknowledgement, the recipients table.
// A failure ends the session with `fermer` first (the sender ends it itself).
bool ServirSession(ContexteApplication& ctx, bool interactif, CompteursRun& run, const OptionsMessagerie& options,
                   const QString& emetteur, const QString& compte, Transport transport, bool lignesTraitement,
                   const std::function<bool(const QString&, const QString&, const QString&)>& recevoir,
                   const std::function<void()>& fermer) {
  EcrireJournal(ctx, QStringLiteral("Réception des fichiers : no de cps = ") + emetteur);
  const DossiersReception d = Dossiers(ctx, emetteur);
  // The subject pattern is built as an argument, so in replacement mode its journal line is
  // written before the reception starts.
  if (!recevoir(d.in, d.err, MotifReception(ctx, emetteur))) {
    fermer();
    // This general text is journaled and saved first; the next one, which names the emitter, is
    // what remains as the result of the run.
    Echec(ctx, run, QStringLiteral("Erreur de récupération des ARL et RSP"));
    return Echec(ctx, run, QStringLiteral("Erreur de réception des fichiers : no de cps = ") + emetteur);
  }
  Reussite(ctx, run);
  TraiterRecus(ctx, interactif, run, emetteur, lignesTraitement);
  EcrireJournal(ctx, QStringLiteral("Envoi des fichiers : no de cps = ") + emetteur);
  // `fermer` is not called on this path, unlike after a failed reception, because EnvoyerLots has
  // already ended the session; calling it here would end it twice.
  if (!EnvoyerLots(ctx, transport, emetteur, compte, run, options))
    return Echec(ctx, run, QStringLiteral("Erreur d'envoi des fichiers : no de cps = ") + emetteur);
  TransTraiterLotsPraticienSansARL(ctx, emetteur, &run);
  TelechargerOrgadest(ctx);
  return true;
}

}  // namespace

// The rows are copied into a list before any session begins, so the legs don't walk a live query
// while they work. With `situationcourante` absent the default 1 applies, and the list holds at
// most the rows of the current `idps`.
QList<PraticienTransfert> PraticiensTransfert(ContexteApplication& ctx) {
  const bool courant = LireEntier(ctx.fichierinilocal, "ParamEnv", "situationcourante", 1) != 0;
  QSqlQuery q =
      courant ? ctx.bases->executer(QStringLiteral("SELECT * FROM praticien WHERE idps = ? AND noidentfac IS NOT NULL "
                                                   "AND cleidentfac IS NOT NULL ORDER BY idps"),
                                    {ctx.cartes.praticien.idpscourant})
              : ctx.bases->executer(QStringLiteral("SELECT * FROM praticien WHERE noidentfac IS NOT NULL AND "
                                                   "cleidentfac IS NOT NULL ORDER BY idps"));
  QList<PraticienTransfert> liste;
  while (q.next()) {
    const QSqlRecord r = q.record();
    PraticienTransfert p;
    p.idps = r.value(QStringLiteral("idps")).toInt();
    // Each part is trimmed before joining, since a padded column would leave a gap inside the
    // identifier: "12345678 " and "9" give "123456789".
    p.emetteur = data::texte(r.value(QStringLiteral("noidentfac"))).trimmed() + data::texte(r.value(QStringLiteral("cleidentfac"))).trimmed();
    // The null state is kept apart from the text, which is empty for a null and for a blank column
    // alike. Only a real null makes Parcourir stop the run.
    p.noidentnatNul = r.value(QStringLiteral("noidentnat")).isNull();
    p.noidentnat = data::texte(r.value(QStringLiteral("noidentnat"))).trimmed();
    p.nomps = data::texte(r.value(QStringLiteral("nomps"))).trimmed();
    p.prenomps = data::texte(r.value(QStringLiteral("prenomps"))).trimmed();
    liste << p;
  }
  return liste;
}

QString MotifReception(ContexteApplication& ctx, const QString& emetteur) {
  const PraticienCourant& p = ctx.cartes.praticien;
  QString ident = emetteur;
  // In replacement mode `emetteur` is dropped entirely from the pattern, while the folders and the
  // sending still use it.
  if (p.moderemplacement != 0) {
    ident = p.noidentfacremplace.trimmed() + p.cleidentfacremplace.trimmed();
    EcrireJournal(ctx, QStringLiteral("Réception des fichier du PS : ") + ident + QStringLiteral(" (Mode remplacement)"));
  }
  // With the emitter "123456789" the pattern is "SV/00000123456789".
  return QStringLiteral("SV/00000") + ident;
}

void TelechargerOrgadest(ContexteApplication& ctx) {
  // The request works once: the legs call this after each practitioner served, but the 0 written
  // at the end makes the following calls return here.
  if (LireEntier(ctx.fichierinilocal, "telechargement", "orgadest", 0) != 1) return;
  const QString adresse = LireTexte(ctx.fichierinilocal, "telechargement", "adresseorgadest").trimmed();
  const QUrl url(adresse);
  // Only web addresses reach the desktop, so a local path or another scheme in the settings is not
  // opened. The flag is cleared below even when nothing was opened.
  if (!adresse.isEmpty() && url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) &&
      ctx.bureau)
    ctx.bureau->OuvrirUrl(url);
  EcrireTexte(ctx.fichierinilocal, "telechargement", "orgadest", QStringLiteral("0"));
}

namespace {

// What sets one leg apart; the walk over the practitioners is the same for the three.
struct Jambe {
  // The account section of the practitioner; empty: no account, the practitioner takes no part.
  std::function<QString(const PraticienTransfert&)> compte;
  bool carte = false;  // the practitioner's card is asked for before the connection (unless pasdelecturecps)
  // Opens the run's one connection; false: the run stops (its result recorded).
  std::function<bool()> ouvrir;
  // One practitioner's session; false: the run stops (the connection already ended).
  std::function<bool(const PraticienTransfert&, const QString& compte)> servir;
  std::function<void()> fermer;      // after the last practitioner
  std::function<void()> abandonner;  // before an invalid practitioner row stops the run
  QString sansCompte;                // the box when no practitioner has an account
};

// Returns true when the walk reached its end and no card was refused. The connection is opened
// lazily, for the first practitioner who has an account and passes the card check, so a run with
// nobody to serve never connects.
bool Parcourir(ContexteApplication& ctx, bool interactif, CompteursRun& run, const Jambe& j) {
  bool ouverte = false, compteTrouve = false, resultat = true;
  const bool lireCps = j.carte && LireEntier(ctx.fichierinilocal, "ParamEnv", "pasdelecturecps", 0) == 0;
  for (const PraticienTransfert& p : PraticiensTransfert(ctx)) {
    // Tested before the account, so a null identifier stops the run even for a practitioner who
    // would have been skipped. Those already served keep what was done for them.
    if (p.noidentnatNul) {
      if (ouverte) j.abandonner();
      return PraticienInvalide(ctx, run);
    }
    const QString compte = j.compte(p);
    if (compte.isEmpty()) continue;
    compteTrouve = true;
    // A refused card costs only this practitioner's turn: the walk goes on and the final result is
    // false. As `compteTrouve` is already set, the missing-account box stays away.
    if (lireCps && !cards::cps::AttendCartePS(ctx, p.noidentnat, p.nomps + QLatin1Char(' ') + p.prenomps)) {
      resultat = false;
      continue;
    }
    if (!ouverte) {
      ouverte = true;
      if (!j.ouvrir()) return false;
    }
    // No closing here: a `servir` that returns false has already ended the connection, so `fermer`
    // is reserved for a walk that reached its end.
    if (!j.servir(p, compte)) return false;
  }
  if (ouverte) j.fermer();
  if (interactif && !compteTrouve)
    ctx.dialogues.message(QStringLiteral("Velorand"), j.sansCompte, Dialogues::Icone::Information);
  return resultat;
}

}  // namespace

bool TransfertInternet(ContexteApplication& ctx, bool interactif, CompteursRun& run, const OptionsMessagerie& options) {
  BibliothequeSV& sv = ctx.orvosv32;
  Jambe j;
  // The name from LoginRSS serves twice, as the section searched for "Pop3Login" and as the login
  // passed to the library. An empty setting turns it into "no account".
  j.compte = [&](const PraticienTransfert& p) {
    const QString compte = LoginRSS(p.emetteur);
    return Compte(ctx, QStringLiteral("orvosv32.ini"), compte, "Pop3Login").isEmpty() ? QString() : compte;
  };
  j.ouvrir = [&] {
    const int r = sv.ORVOSV_INTERNETinit();
    // Echec runs only when the code is not 0, and its false then becomes the result that stops the
    // walk.
    return r == 0 || Echec(ctx, run, QStringLiteral("Erreur rencontrée dans INTERNET_init : %1").arg(r));
  };
  // Closing is enough between practitioners, because `servir` logs out of its POP and SMTP
  // sessions itself.
  j.fermer = j.abandonner = [&] { sv.ORVOSV_INTERNETclose(); };
  j.sansCompte = QStringLiteral("L'accès à internet n'a pas été paramétré correctement. Les transferts n'ont pas été "
                                "effectués.");
  j.servir = [&](const PraticienTransfert& p, const QString& compte) {
    const QString& emetteur = p.emetteur;
    if (sv.ORVOSV_INTERNETloginPOP(compte) != 0) {
      sv.ORVOSV_INTERNETclose();
      return Echec(ctx, run, QStringLiteral("Erreur de connexion POP, login=") + compte);
    }
    EcrireJournal(ctx, QStringLiteral("Réception des fichiers : no de cps = ") + emetteur);
    {
      const DossiersReception d = Dossiers(ctx, emetteur);
      const int r = sv.ORVOSV_INTERNETreceive(d.in, d.err, MotifReception(ctx, emetteur));
      // Both 0 and -1 count as an accepted reception; any other code logs out, closes and stops
      // the run.
      if (r != 0 && r != -1) {
        sv.ORVOSV_INTERNETlogoutPOP();
        sv.ORVOSV_INTERNETclose();
        Echec(ctx, run, QStringLiteral("Erreur de récupération des ARL et RSP"));
        return Echec(ctx, run, QStringLiteral("Erreur de réception des fichiers : no de cps = ") + emetteur);
      }
      Reussite(ctx, run);
    }
    // The POP session ends before the received files are processed, so it is not held open during
    // that work or during the SMTP login.
    sv.ORVOSV_INTERNETlogoutPOP();
    TraiterRecus(ctx, interactif, run, emetteur, true);
    const bool cdo = LireEntier(ctx.fichierinilocal, "options", "utiliserCDO", 0) == 1;
    // With `utiliserCDO` at 1 the SMTP login is skipped and counts as successful; the logout after
    // sending is skipped under the same setting, which keeps the two paired.
    if ((cdo ? 0 : sv.ORVOSV_INTERNETloginSMTP(compte)) != 0) {
      sv.ORVOSV_INTERNETclose();
      return Echec(ctx, run, QStringLiteral("Erreur de connexion SMTP, login=") + compte);
    }
    EcrireJournal(ctx, QStringLiteral("Envoi des fichiers : no de cps = ") + emetteur);
    if (!EnvoyerLots(ctx, Transport::Internet, emetteur, compte, run, options))
      return Echec(ctx, run, QStringLiteral("Erreur d'envoi des fichiers : no de cps = ") + emetteur);
    TransTraiterLotsPraticienSansARL(ctx, emetteur, &run);
    if (LireEntier(ctx.fichierinilocal, "options", "utiliserCDO", 0) != 1) sv.ORVOSV_INTERNETlogoutSMTP();
    TelechargerOrgadest(ctx);
    return true;
  };
  return Parcourir(ctx, interactif, run, j);
}

bool TransfertWanadoo(ContexteApplication& ctx, bool interactif, CompteursRun& run, const OptionsMessagerie& options) {
  BibliothequeSV& sv = ctx.orvosv32;
  Jambe j;
  // The section tested and the login returned differ here: for the emitter "123456789" the setting
  // is looked up under "WS_0123456789", but the account passed on is LoginRSS of the emitter.
  j.compte = [&](const PraticienTransfert& p) {
    return Compte(ctx, QStringLiteral("orvosv32.ini"), QStringLiteral("WS_0") + p.emetteur, "Pop3Login").isEmpty()
               ? QString()
               : LoginRSS(p.emetteur);
  };
  j.carte = true;
  j.ouvrir = [&] {
    const int r = sv.ORVOSV_WANADOOinit();
    // -1001 is a cancellation by the user, not an error: the run still stops with that text
    // recorded, but without a journal line, and the box appears only in interactive runs.
    if (r == -1001) {
      if (interactif)
        ctx.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Transmission annulée par l'utilisateur."),
                              Dialogues::Icone::Exclamation);
      return Echec(ctx, run, QStringLiteral("Transmission annulée par l'utilisateur."), false);
    }
    return r == 0 || Echec(ctx, run, QStringLiteral("Erreur rencontrée dans WANADOOinit : %1").arg(r));
  };
  j.fermer = j.abandonner = [&] { sv.ORVOSV_WANADOOclose(); };
  j.sansCompte = QStringLiteral("L'accès à Wanadoo Santé n'a pas été paramétré correctement. Les transferts n'ont pas "
                                "été effectués.");
  j.servir = [&](const PraticienTransfert& p, const QString& compte) {
    if (sv.ORVOSV_WANADOOlogin(compte) != 0) {
      sv.ORVOSV_WANADOOclose();
      return Echec(ctx, run, QStringLiteral("Erreur de connexion, login=") + compte);
    }
    const bool servi = ServirSession(
        ctx, interactif, run, options, p.emetteur, compte, Transport::Wanadoo, false,
        [&](const QString& in, const QString& err, const QString& motif) {
          // Only 0 is a reception here.
          return sv.ORVOSV_WANADOOreceive(in, err, motif) == 0;
        },
        [&] {
          sv.ORVOSV_WANADOOlogout();
          sv.ORVOSV_WANADOOclose();
        });
    // Only a served practitioner is logged out here; after a failure the session has already been
    // ended. The connection stays open for the next login.
    if (servi) sv.ORVOSV_WANADOOlogout();
    return servi;
  };
  return Parcourir(ctx, interactif, run, j);
}

bool TransfertRSS(ContexteApplication& ctx, bool interactif, CompteursRun& run, const OptionsMessagerie& options) {
  BibliothequeSV& sv = ctx.orvosv32;
  // Ends both the login and the connection. It is shared by the failure paths and by `abandonner`,
  // while the normal end of the walk only closes, each served practitioner having been logged out
  // already.
  auto fermer = [&] {
    sv.ORVOSV_RSSlogout();
    sv.ORVOSV_RSSclose();
  };
  Jambe j;
  j.compte = [&](const PraticienTransfert& p) {
    // The "0" section, else the "8" one when the "0" one has neither login nor password; both needed.
    QString compte = QStringLiteral("0") + p.noidentnat;
    QString login = Compte(ctx, QStringLiteral("rss.ini"), compte, "Pop3Login"),
            motDePasse = Compte(ctx, QStringLiteral("rss.ini"), compte, "Pop3Password");
    // For identifier "1234" the section "01234" is read first, and "81234" only if both values are
    // empty. A "0" section holding just one of them is not completed from the "8" one: the
    // practitioner is skipped.
    if (login.isEmpty() && motDePasse.isEmpty()) {
      compte = QStringLiteral("8") + p.noidentnat;
      login = Compte(ctx, QStringLiteral("rss.ini"), compte, "Pop3Login");
      motDePasse = Compte(ctx, QStringLiteral("rss.ini"), compte, "Pop3Password");
    }
    return login.isEmpty() || motDePasse.isEmpty() ? QString() : compte;
  };
  j.carte = true;
  j.ouvrir = [&] {
    // -1: a session without network connection, in which the run goes on.
    const int r = sv.ORVOSV_RSSinit();
    if (r == 0 || r == -1) return true;
    fermer();
    return Echec(ctx, run, QStringLiteral("Erreur rencontrée dans RSS_init : %1").arg(r));
  };
  j.fermer = [&] { sv.ORVOSV_RSSclose(); };
  j.abandonner = fermer;
  j.sansCompte = QStringLiteral("L'accès au Réseau Santé Social n'a pas été paramétré correctement. Les transferts "
                                "n'ont pas été effectués.");
  j.servir = [&](const PraticienTransfert& p, const QString& compte) {
    if (sv.ORVOSV_RSSlogin(compte) != 0) {
      fermer();
      return Echec(ctx, run, QStringLiteral("Erreur de connexion RSS, login=") + compte);
    }
    const bool servi = ServirSession(
        ctx, interactif, run, options, p.emetteur, compte, Transport::RSS, true,
        [&](const QString& in, const QString& err, const QString& motif) {
          // -1: nothing received.
          const int r = sv.ORVOSV_RSSreceive(in, err, motif);
          // Accepting -1 lets a session with nothing to fetch go on to its sending step; treated
          // as a failure, it would stop the whole run.
          return r == 0 || r == -1;
        },
        fermer);
    if (servi) sv.ORVOSV_RSSlogout();
    return servi;
  };
  return Parcourir(ctx, interactif, run, j);
}

// The legs' boolean results are dropped, so the caller learns the outcome from `run`. A protocol
// other than 1, 2 or 3 leaves `run` untouched.
void JambeMessagerieReelle::Transferer(ContexteApplication& ctx, int protocole, bool interactif, CompteursRun& run) {
  try {
    switch (protocole) {
      case 1: TransfertRSS(ctx, interactif, run, options_); break;
      case 2: TransfertInternet(ctx, interactif, run, options_); break;
      case 3: TransfertWanadoo(ctx, interactif, run, options_); break;
      default: break;
    }
  } catch (...) {
    // A run-time error leaves no session open behind it.
    BibliothequeSV& sv = ctx.orvosv32;
    switch (protocole) {
      case 1:
        sv.ORVOSV_RSSlogout();
        sv.ORVOSV_RSSclose();
        break;
      case 2: sv.ORVOSV_INTERNETclose(); break;
      case 3: sv.ORVOSV_WANADOOclose(); break;
      default: break;
    }
    // The same exception goes on to the caller once the session calls are made; no result is
    // recorded in `run` here.
    throw;
  }
}

}  // namespace velorand::transmission::messagerie
