/*
 * Runs one exchange with the insurers from end to end and decides when it may start, by hand or on
 * a schedule. TransmettreMaintenant and VerifierEnvoiAutomatique each take the run guard, make
 * their own checks, dial up if needed, then hand over to LancerTeletransmission, which packs the
 * lots, calls the mail leg and processes what was received. The guard is a flag in ctx.scrutation,
 * held across dialogs and waits because these let other events run. The INI file links one run to
 * the next: the last sending time stored there decides whether the automatic sending is still due.
 */
#include "transmission/envoi/teletransmission.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "common/profil.h"
#include "common/versions.h"
#include "transmission/envoi/empaquetage.h"
#include "transmission/envoi/reception.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>

namespace velorand::transmission {

namespace {

// The main menu and OutBox get the outgoing mailbox wording; InBox and SignFSE get the incoming
// one.
QString TexteCorbeille(Appelant a) {
  return a == Appelant::MenuPrincipal || a == Appelant::OutBox
             ? QStringLiteral("Ce poste n'est pas configuré pour le transfert vers les caisses. La mise à jour de votre "
                              "corbeille départ est assurée par un autre poste du réseau.")
             : QStringLiteral("Ce poste n'est pas configuré pour le transfert vers les caisses. La mise à jour de votre "
                              "corbeille arrivée est assurée par un autre poste du réseau.");
}

// Tries the formats in order and keeps the first that parses; the first is the one this code
// writes itself. Empty or unreadable text gives an invalid QDateTime, which EnvoiAutomatiqueDu
// takes as "never sent".
QDateTime LireDateHeure(const QString& texte) {
  const QString t = texte.trimmed();
  for (const char* format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss"}) {
    const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(format));
    if (d.isValid()) return d;
  }
  return {};
}

// Lets the event loop run while waiting, without spinning.
void Attendre(int ms) {
  // processEvents returns as soon as nothing is pending, even before ms has passed, so the short
  // sleep below is what keeps a waiting loop from using a full core. The sleep is capped at 20 ms
  // so that timer ticks and window events are served promptly.
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
  QThread::msleep(static_cast<unsigned long>(std::min(ms, 20)));
}

}  // namespace

// Sets the flag without testing it, so guards must come from PrendreGardeTransmission: a second
// one built directly would clear the flag on its destruction while the first run is still going.
GardeTransmission::GardeTransmission(ContexteApplication& ctx) : ctx_(ctx) { ctx_.scrutation.transmissionencours = true; }

GardeTransmission::~GardeTransmission() { ctx_.scrutation.transmissionencours = false; }

std::unique_ptr<GardeTransmission> PrendreGardeTransmission(ContexteApplication& ctx) {
  if (ctx.scrutation.transmissionencours) return nullptr;
  return std::make_unique<GardeTransmission>(ctx);
}

QString TexteTransmissionEnCours() {
  return QStringLiteral("Une télétransmission est déjà en cours : attendez qu'elle soit terminée pour en lancer une "
                        "autre.");
}

QString TexteQueFaireLotRefuse() {
  return QStringLiteral("Que faire : menu Transmission > Corbeille Départ, cochez « Refusés / A traiter » et "
                        "sélectionnez le lot, puis :\r\n"
                        "- « Supprimer le lot » pour l'envoyer de nouveau : ses factures redeviennent « Signée » et la "
                        "préparation des feuilles de soins les met dans un nouveau lot ;\r\n"
                        "- ou « A traiter manuellement » pour les adresser sur papier à la caisse, puis « Traitement "
                        "manuel du lot » une fois les duplicata envoyés.\r\n"
                        "Le détail est dans Transmission > Erreurs de Traitement.");
}

// A library number up to 32269, including the 0 passed when the library is not loaded, gives "SV/"
// whatever the program version. Above that, only major 2 with a minor over 1 gets the 140601 form:
// 2.2 gives "SV140601/", while 2.1 and 3.0 give "SV140600/".
QString PrefixeSujet(int versionBibliotheque, int majeur, int mineur) {
  if (versionBibliotheque <= 32269) return QStringLiteral("SV/");
  return majeur == 2 && mineur > 1 ? QStringLiteral("SV140601/") : QStringLiteral("SV140600/");
}

void EnregistrerResultatEnvoi(ContexteApplication& ctx, const CompteursRun& run) {
  // This time is also what the automatic check compares with its hour. With sending set for 23:00,
  // a result recorded at 23:05 means nothing more is due that day, whereas one recorded at 22:00
  // leaves the 23:00 sending due.
  EcrireTexte(ctx.fichierinilocal, "ParamEnv", "dateheuredernierenvoi",
              QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
  EcrireTexte(ctx.fichierinilocal, "ParamEnv", "resultatdernierenvoi", run.resultattransmission.trimmed());
  EcrireTexte(ctx.fichierinilocal, "ParamEnv", "dernierenvoiok",
              run.transmissionok ? QStringLiteral("-1") : QStringLiteral("0"));
}

void LancerTeletransmission(ContexteApplication& ctx, bool interactif, JambeMessagerie& jambe,
                            const OptionsRun& options) {
  // Stays null when the caller already holds the guard, so the flag then outlives this function.
  // It is declared before fin and therefore destroyed after it: the log window is closed while the
  // run still counts as under way.
  std::unique_ptr<GardeTransmission> propre;
  if (!ctx.scrutation.transmissionencours) propre = PrendreGardeTransmission(ctx);
  // Every end of the run closes the log window (and the caller's guard goes with the caller).
  struct Fin {
    ContexteApplication& ctx;
    ~Fin() {
      if (ctx.miroirJournal)
        ctx.miroirJournal->AfficherLog(QString(), QStringLiteral("Velorand télétransmission"),
                                       QStringLiteral("Velorandlog"), false, false, ctx.fichierinilocal);
    }
  } fin{ctx};
  QElapsedTimer duree;
  // Example for the second taken off below: a run starting at 10:00:05.700 may store a refusal as
  // 10:00:05, which would look older than the run; comparing from 10:00:04.700 keeps it.
  duree.start();
  // The lots refused during this run are told at its end; the stored times keep whole seconds.
  const QDateTime debut = QDateTime::currentDateTime().addSecs(-1);
  CompteursRun t;
  const int protocole = static_cast<int>(LireEntier(ctx.fichierinilocal, "ParamEnv", "protocole", 1));
  ctx.transmission.protocoletransmission = protocole;
  // Checked before packing, so a bad setting leaves the lots as they were. A missing key reads as
  // 1 and passes.
  if (protocole != 1 && protocole != 2 && protocole != 3) {
    EcrireJournal(ctx, QStringLiteral("Transmission : le protocole de transmission n'est pas paramétré (%1).").arg(protocole));
    if (interactif)
      ctx.dialogues.message(QStringLiteral("Velorand"),
                            QStringLiteral("Le protocole de transmission n'est pas paramétré : aucune transmission n'a "
                                           "été faite.\r\nChoisissez-le dans le menu Paramètres/Transmission."),
                            Dialogues::Icone::Information);
    return;
  }
  EcrireJournal(ctx, QStringLiteral("Début de la transmission"));
  // Packing comes before the mail leg so that the lots packed now can leave in this same run.
  const ResultatEmpaquetage paquets = EmpaqueterLots(ctx, {interactif, {}});

  const VersionFichier programme = VersionProgramme();
  t.prefixesujet = PrefixeSujet(ctx.orvosv32.chargee() ? ctx.orvosv32.ORVOSV_VersionNumber() : 0, programme.majeur,
                                programme.mineur);
  // Any non-blank text in the key skips the mail leg, even "0". Protocol 1 has no such key. A
  // skipped leg does not end the run: the received files are still processed below.
  bool sauter = false;
  if (protocole == 2) sauter = !LireTexte(ctx.fichierinilocal, "Internet", "pasdelancementinternet").trimmed().isEmpty();
  if (protocole == 3) sauter = !LireTexte(ctx.fichierinilocal, "Wanadoo", "pasdelancementwanadoo").trimmed().isEmpty();
  if (!sauter) {
    // A failure of the leg is recorded as the run's result and the run goes on, so files already
    // received are still handled. Only Erreur is caught; another exception leaves the function,
    // and the destructors of fin and propre still do their work.
    try {
      jambe.Transferer(ctx, protocole, interactif, t);
    } catch (const Erreur& e) {
      EcrireJournal(ctx, QStringLiteral("ERREUR programme : ") + e.description());
      t.resultattransmission = e.description();
      t.transmissionok = false;
      EnregistrerResultatEnvoi(ctx, t);
    }
  }
  // The setting is in seconds and the timer in milliseconds: the default 360 gives 360000 ms. The
  // time covers packing and the mail leg, not the processing of received files below. Nothing is
  // purged here, only a request is stored.
  const long dureeMax = LireEntier(ctx.fichierinilocal, "Purge", "dureetrans", 360);
  if (duree.elapsed() > dureeMax * 1000) {
    EcrireTexte(ctx.fichierinilocal, "Purge", "purgeafaire", QStringLiteral("1"));
    EcrireJournal(ctx, QStringLiteral("Durée de transmission max dépassée ... proposition de purge"));
  }

  OptionsReception r;
  r.interactif = interactif;
  // The reception steps get a pointer to the counters the mail leg used, so t must outlive them;
  // the closing journal line and the summary read the same totals.
  r.run = &t;
  TraiterBALArrivee(ctx, r);
  TraiterBALErreurs(ctx, r);
  // New processing errors are announced whatever the protocol, by the
  // caller that can open their list; a failure, or a caller that cannot,
  // leaves them to the next announcement and the run goes on.
  try {
    if (options.signalerErreurs) options.signalerErreurs();
  } catch (const Erreur& e) {
    EcrireJournal(ctx, QStringLiteral("Signalement des erreurs de traitement en échec : ") + e.description());
    if (interactif) AfficheErreur(ctx, QStringLiteral("Signalement des erreurs de traitement"), e);
  }
  TraiterFichiersConventions(ctx, interactif, options.importerTable);
  EcrireJournal(ctx, QStringLiteral("Fin de la transmission : %1 lot(s) empaqueté(s), %2 lot(s) envoyé(s), %3 fichier(s) "
                                    "reçu(s) traité(s), %4 nouvelle(s) erreur(s) de traitement")
                         .arg(paquets.lots.size())
                         .arg(t.nblotsenvoyes)
                         .arg(t.fichiersrecus)
                         .arg(t.nouvelleserreurs));
  if (interactif) {
    QString texte = QStringLiteral("Lots envoyés : %1\r\nFichiers reçus traités : %2\r\nNouvelles erreurs de traitement : %3")
                        .arg(t.nblotsenvoyes)
                        .arg(t.fichiersrecus)
                        .arg(t.nouvelleserreurs);
    if (paquets.groupesEnEchec > 0)
      texte += QStringLiteral("\r\nLots non empaquetés (voir le journal) : %1 fichier(s)").arg(paquets.groupesEnEchec);
    // A refused lot is money the insurer will not pay: said first, and the
    // run's success said to be the exchange's, not the lot's.
    const QStringList refuses = LotsRefusesDepuis(ctx, debut);
    QString resultat = t.resultattransmission.trimmed();
    // The explanation is added only when there is both a result text and a refusal, since a
    // successful exchange shown beside refused lots would otherwise seem contradictory.
    if (!refuses.isEmpty() && !resultat.isEmpty())
      resultat += QStringLiteral(" : les envois et les réceptions ont abouti ; le refus vient de la caisse (ci-dessus).");
    // The refusal warning below is put in front of the text built so far, so this result line ends
    // up last in the box.
    if (!resultat.isEmpty()) texte += QStringLiteral("\r\n\r\n") + resultat;
    if (!refuses.isEmpty())
      texte = QStringLiteral("ATTENTION : la caisse a refusé %1 lot(s) : ses factures ne seront pas payées en l'état.\r\n- ")
                  .arg(refuses.size()) +
              refuses.join(QStringLiteral("\r\n- ")) + QStringLiteral("\r\n\r\n") + TexteQueFaireLotRefuse() +
              QStringLiteral("\r\n\r\n") + texte;
    ctx.dialogues.message(QStringLiteral("Transmission terminée"), texte,
                          refuses.isEmpty() ? Dialogues::Icone::Information : Dialogues::Icone::Exclamation);
  }
  if (options.actualites && LireEntier(ctx.fichierinilocal, "general", "encoursagrement", 0) == 1 &&
      LireEntier(ctx.fichierinilocal, "actualites", "aucune", 0) != 1)
    options.actualites();
}

void ConnexionRAS(ContexteApplication& ctx, QTimer* timerconnexion) {
  const QString& ini = ctx.fichierinilocal;
  // Any value other than 1 leaves at once, so the connection wait set in attenteconnexion is
  // ignored as well.
  if (LireEntier(ini, "ParamEnv", "RASconnexion", 0) != 1) return;
  const QString commande = LireTexte(ini, "ParamEnv", "chaineconnexion", {}, 1024).trimmed();
  if (!commande.isEmpty()) {
    // A program and its arguments, no shell; the text may hold a password: never written anywhere.
    QStringList morceaux = QProcess::splitCommand(commande);
    // An empty list, as from unusable text, gives an empty program name and is journalled like a
    // failed start. startDetached does not wait for the program to finish, hence the separate wait
    // for the connection further down.
    const QString programme = morceaux.isEmpty() ? QString() : morceaux.takeFirst();
    if (programme.isEmpty() || !QProcess::startDetached(programme, morceaux))
      EcrireJournal(ctx, QStringLiteral("Connexion : la commande de connexion [ParamEnv] chaineconnexion n'a pas pu "
                                        "être lancée."));
  } else if (!LireTexte(ini, "ParamEnv", "rasconnexionpass").isEmpty()) {
    EcrireJournal(ctx, QStringLiteral("Connexion : pas de connexion par modem sur ce système, la connexion réseau en "
                                      "place est utilisée."));
  }
  Ceder(10000);
  const int attente = static_cast<int>(LireEntier(ini, "ParamEnv", "attenteconnexion", 0));
  // Set before the timer starts, because its ticks count this value down and the loop below ends
  // when it reaches 0.
  ctx.scrutation.compteurattenteconnexion = attente;
  if (attente <= 0 || !timerconnexion) return;
  timerconnexion->start();
  // Bounded: a timer that stops ticking does not hold the run for ever.
  QElapsedTimer ecoule;
  // With attenteconnexion at 30, the loop ends when the ticks bring the counter to 0, or after 35
  // seconds at the latest.
  ecoule.start();
  while (ctx.scrutation.compteurattenteconnexion > 0 && ecoule.elapsed() < (attente + 5) * 1000LL) Attendre(50);
  timerconnexion->stop();
  // Clears what is left of the count when the time limit, not the ticks, ended the wait.
  ctx.scrutation.compteurattenteconnexion = 0;
}

bool TransmettreMaintenant(ContexteApplication& ctx, Appelant appelant, QTimer* timerconnexion, JambeMessagerie& jambe,
                           const OptionsRun& options, const std::function<void()>& avantRun) {
  // Taken before any box is shown: a dialog keeps the event loop running, and an automatic check
  // firing meanwhile must find the flag set. Each early return below releases it.
  std::unique_ptr<GardeTransmission> garde = PrendreGardeTransmission(ctx);
  if (!garde) {
    ctx.dialogues.message(QStringLiteral("Velorand"), TexteTransmissionEnCours(), Dialogues::Icone::Exclamation);
    return false;
  }
  if (LireEntier(ctx.fichierinilocal, "ParamEnv", "posteenvoi", 0) == 0) {
    ctx.dialogues.message(QStringLiteral("Velorand"), TexteCorbeille(appelant), Dialogues::Icone::Exclamation);
    return false;
  }
  if (appelant != Appelant::SignFSE &&
      ctx.dialogues.message(QStringLiteral("Velorand"),
                            QStringLiteral("Voulez-vous commencer maintenant la télétransmission des feuilles de soins et "
                                           "la récupération des accusés de réception ?"),
                            Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1) != Dialogues::Oui)
    return false;
  if (appelant != Appelant::InBox) ConnexionRAS(ctx, timerconnexion);
  if (avantRun) avantRun();
  LancerTeletransmission(ctx, true, jambe, options);
  // Tells that the run was launched, not that it succeeded: an unset protocol or a failed mail leg
  // also ends here.
  return true;
}

ReglagesEnvoiAuto LireReglagesEnvoiAuto(ContexteApplication& ctx) {
  const QString& ini = ctx.fichierinilocal;
  ReglagesEnvoiAuto r;
  r.envoiauto = LireEntier(ini, "ParamEnv", "envoiauto", 0) == 1;
  // "7:30" is accepted without a leading zero. Text that is not a time of day, such as "24:00",
  // falls back to 23:00 below rather than turning the sending off.
  const QTime h = QTime::fromString(LireTexte(ini, "ParamEnv", "heureenvoi", QStringLiteral("23:00")).trimmed(),
                                    QStringLiteral("H:mm"));
  r.heure = h.isValid() ? h : QTime(23, 0);
  // Index 0 reads envoiautojour1, and so on up to index 6 for envoiautojour7. A missing key counts
  // as 1, so days are on unless switched off.
  for (int i = 0; i < 7; ++i)
    r.jours[static_cast<size_t>(i)] =
        LireEntier(ini, "ParamEnv", QStringLiteral("envoiautojour%1").arg(i + 1).toLatin1().constData(), 1) != 0;
  r.dernier = LireDateHeure(LireTexte(ini, "ParamEnv", "dateheuredernierenvoi"));
  r.posteenvoi = LireEntier(ini, "ParamEnv", "posteenvoi", 0) != 0;
  return r;
}

bool EnvoiAutomatiqueDu(const ReglagesEnvoiAuto& r, const QDateTime& maintenant, bool runEnCours) {
  if (!r.envoiauto || !r.posteenvoi || runEnCours) return false;
  // dayOfWeek runs from 1 (Monday) to 7, hence the minus one. An invalid date would give 0 and
  // index -1, so maintenant must be valid; VerifierEnvoiAutomatique sees to that.
  if (!r.jours[static_cast<size_t>(maintenant.date().dayOfWeek() - 1)]) return false;
  // The moment is built from today's date, so a missed evening is not caught up the next morning:
  // with 23:00 set, a check at 08:00 waits for that day's 23:00. If the last sending was yesterday
  // at 23:01, the check at 23:00 today is due; once 23:00 is stored, the strict comparison below
  // makes it no longer due.
  const QDateTime moment(maintenant.date(), r.heure);
  if (maintenant < moment) return false;
  return !r.dernier.isValid() || r.dernier < moment;
}

bool VerifierEnvoiAutomatique(ContexteApplication& ctx, const std::function<bool()>& compteARebours,
                              QTimer* timerconnexion, JambeMessagerie& jambe, const OptionsRun& options,
                              const QDateTime& maintenant) {
  const QDateTime quand = maintenant.isValid() ? maintenant : QDateTime::currentDateTime();
  if (!EnvoiAutomatiqueDu(LireReglagesEnvoiAuto(ctx), quand, ctx.scrutation.transmissionencours)) return false;
  // Held through the countdown and the dial-up wait, both of which can let the user try to start a
  // manual run.
  std::unique_ptr<GardeTransmission> garde = PrendreGardeTransmission(ctx);
  if (!garde) return false;
  // Written first: a run that never writes its result (no mail account) must not start again every minute,
  // and a cancelled countdown stops sending for the day.
  EcrireTexte(ctx.fichierinilocal, "ParamEnv", "dateheuredernierenvoi", quand.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
  // Without a countdown function the sending starts straight away.
  if (compteARebours && !compteARebours()) {
    EcrireJournal(ctx, QStringLiteral("Envoi automatique annulé pour aujourd'hui"));
    return false;
  }
  ConnexionRAS(ctx, timerconnexion);
  // Not interactive: no summary box is shown, and the outcome is found in the journal.
  LancerTeletransmission(ctx, false, jambe, options);
  return true;
}

}  // namespace velorand::transmission
