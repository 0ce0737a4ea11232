/*
 * Loads, checks and stores the transmission settings behind a dialog. Charger() fills reglages
 * from the local ini file and the shared context, and must run first because it also records the
 * starting protocol and automatic sending flag. The caller then edits reglages, and Ok() checks
 * it, writes it and updates the context. The protocol is not part of reglages: ChoisirProtocole()
 * changes it in the context at once, and Annuler() puts the recorded one back.
 */
#include "transmission/reglages/param_env.h"

#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/profil.h"
#include "transmission/constantes.h"
#include "transmission/envoi/reception.h"

#include <QList>
#include <QTime>

namespace velorand::transmission {

namespace {
// Charger() tests some keys for 1 and others for non-zero; these two values read back correctly
// either way.
QString Oui(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
}  // namespace

ControleurParamEnv::ControleurParamEnv(ContexteApplication& ctx, std::function<void(bool)> envoiAutoChange)
    : ctx_(ctx), envoiAutoChange_(std::move(envoiAutoChange)) {}

// The values are gathered in r and assigned in one go, so reglages does not pass through a
// half-read state.
void ControleurParamEnv::Charger() {
  const QString& ini = ctx_.fichierinilocal;
  ReglagesParamEnv r;
  r.posteenvoi = LireEntier(ini, "ParamEnv", "posteenvoi", 0) == 1;
  r.logfenetre = LireEntier(ini, "options", "logfenetre", 0) == 1;
  r.envoiauto = LireEntier(ini, "ParamEnv", "envoiauto", 0) == 1;
  r.heureenvoi = LireTexte(ini, "ParamEnv", "heureenvoi", QStringLiteral("23:00")).trimmed();
  // A missing day key reads as 1, so a day counts as chosen until stored otherwise. Keys are
  // numbered from 1: jours[0] comes from envoiautojour1.
  for (int i = 0; i < 7; ++i)
    r.jours[static_cast<size_t>(i)] =
        LireEntier(ini, "ParamEnv", QStringLiteral("envoiautojour%1").arg(i + 1).toLatin1().constData(), 1) != 0;
  r.compression = LireEntier(ini, "ParamEnv", "compression", 0) != 0;
  // This and the next value come from the context, not the file; Ok() writes them to both.
  r.delairetranssipasarl = ctx_.transmission.delaisansARL;
  r.nbmaxtranslot = ctx_.transmission.nbmaxtransmissions;
  r.test = LireEntier(ini, "RSS", "test", 0) != 0;
  r.fsereelle = LireEntier(ini, "RSS", "fsereelle", 0) != 0;
  r.rasconnexion = LireEntier(ini, "ParamEnv", "RASconnexion", 0) == 1;
  r.chaineconnexion = LireTexte(ini, "ParamEnv", "chaineconnexion", {}, 1024).trimmed();
  r.attenteconnexion = static_cast<int>(LireEntier(ini, "ParamEnv", "attenteconnexion", 0));
  r.domainesconfiance = LireTexte(ini, "ParamEnv", "domainesconfiance", {}, 4097).trimmed();
  r.serveurauthentification = LireTexte(ini, "ParamEnv", "serveurauthentification").trimmed();
  reglages = r;
  // The points of comparison: Annuler() restores the protocol, and Ok() uses the flag to see
  // whether automatic sending has changed.
  protocoleInitial_ = ctx_.transmission.protocoletransmission;
  envoiautoInitial_ = r.envoiauto;
}

// Takes effect on the shared context before OK is pressed. A number outside 0 to 4 is ignored and
// the current protocol stays.
void ControleurParamEnv::ChoisirProtocole(int p) {
  if (p >= 0 && p <= 4) ctx_.transmission.protocoletransmission = p;
}

int ControleurParamEnv::protocole() const { return ctx_.transmission.protocoletransmission; }

QString ControleurParamEnv::bParamINTRSS() const {
  switch (protocole()) {
    case 1: return QStringLiteral("Paramètres RSS");
    case 2: return QStringLiteral("Paramètres internet");
    case 3: return QStringLiteral("Paramètres Wanadoo Santé");
    case 4: return QStringLiteral("Paramètres Liberalis");
    default: return {};
  }
}

// True only for the answer Oui; any other result keeps the advanced window shut.
bool ControleurParamEnv::ConfirmerSmtpAvance() {
  return ctx_.dialogues.message(kTitre,
                                QStringLiteral("ATTENTION !!!!\n\rVous entrez dans une fonction de paramétrage avancé du "
                                               "logiciel.\n\rVoulez-vous vraiment modifier les paramètres SMTP ?"),
                                Dialogues::Icone::Exclamation, Dialogues::Boutons::OuiNon, 1) == Dialogues::Oui;
}

// Works in three stages: check, write, then update the context. A failure in the first two shows a
// message and returns false before the context is touched, except for the protocol, which
// ChoisirProtocole() has already set there.
bool ControleurParamEnv::Ok() {
  focus_.clear();
  const ReglagesParamEnv& r = reglages;
  // H takes one or two digits, so "7:05" passes and is stored as "07:05", while "24:00" is
  // refused. The hour is checked even when automatic sending is off.
  const QTime heure = QTime::fromString(r.heureenvoi.trimmed(), QStringLiteral("H:mm"));
  struct Controle {
    bool echec;
    QString message;
    const char* champ;
  };
  const Controle controles[] = {
      {!heure.isValid(),
       QStringLiteral("L'heure d'envoi automatique « %1 » est incorrecte : saisissez-la sous la forme hh:mm (par exemple "
                      "23:00).")
           .arg(r.heureenvoi),
       "heureenvoi"},
      {r.delairetranssipasarl < 2 || r.delairetranssipasarl > 10,
       QStringLiteral("Le délai avant de renvoyer un lot sans accusé de réception doit être de 2 à 10 jours."),
       "delairetranssipasarl"},
      {r.nbmaxtranslot < 2, QStringLiteral("Le nombre maximal d'envois d'un lot doit être au moins 2."), "nbmaxtranslot"},
      {r.attenteconnexion < 0, QStringLiteral("L'attente après la connexion doit être de 0 seconde ou plus."),
       "attenteconnexion"},
  };
  // Only the first failing check is reported, and focus_ keeps the name of its field. With a delay
  // of 1 and a negative wait, the message is about the delay.
  for (const Controle& k : controles) {
    if (!k.echec) continue;
    ctx_.dialogues.message(kTitre, k.message, Dialogues::Icone::Exclamation);
    focus_ = QString::fromLatin1(k.champ);
    return false;
  }

  const QString& ini = ctx_.fichierinilocal;
  const int p = protocole();
  struct Ecriture {
    const char* section;
    // Owns its bytes because the day keys are built at run time; the section names are literals,
    // so a pointer is enough.
    QByteArray cle;
    QString valeur;
  };
  QList<Ecriture> ecritures{
      {"ParamEnv", "protocole", QString::number(p)},
      {"ParamEnv", "posteenvoi", Oui(r.posteenvoi)},
      {"options", "logfenetre", Oui(r.logfenetre)},
      {"ParamEnv", "envoiauto", Oui(r.envoiauto)},
      {"ParamEnv", "heureenvoi", heure.toString(QStringLiteral("HH:mm"))},
  };
  for (int i = 0; i < 7; ++i)
    ecritures.append({"ParamEnv", QStringLiteral("envoiautojour%1").arg(i + 1).toLatin1(), Oui(r.jours[static_cast<size_t>(i)])});
  ecritures += QList<Ecriture>{
      {"ParamEnv", "compression", Oui(r.compression)},
      {"ParamEnv", "delairetranssipasarl", QString::number(r.delairetranssipasarl)},
      {"ParamEnv", "nbmaxtranslot", QString::number(r.nbmaxtranslot)},
      {"RSS", "test", Oui(r.test)},
      {"RSS", "fsereelle", Oui(r.fsereelle)},
      {"ParamEnv", "RASconnexion", Oui(r.rasconnexion)},
      {"ParamEnv", "chaineconnexion", r.chaineconnexion.trimmed()},
      {"ParamEnv", "attenteconnexion", QString::number(r.attenteconnexion)},
      {"ParamEnv", "domainesconfiance", r.domainesconfiance.trimmed()},
      {"ParamEnv", "serveurauthentification", r.serveurauthentification.trimmed()},
  };
  // The writes run in list order and stop at the first failure, with no rollback: if compression
  // fails, the twelve entries before it are already in the file.
  for (const Ecriture& e : ecritures) {
    if (EcrireTexte(ini, e.section, e.cle.constData(), e.valeur)) continue;
    ctx_.dialogues.message(kTitre,
                           QStringLiteral("Le paramètre %1 n'a pas pu être enregistré dans le fichier %2 (section [%3]) : "
                                          "ce paramètre et les suivants ne sont pas enregistrés.")
                               .arg(QString::fromLatin1(e.cle), ini, QString::fromLatin1(e.section)),
                           Dialogues::Icone::Critique);
    return false;
  }

  // The globals read at start-up follow what is now stored.
  EtatTransmission& t = ctx_.transmission;
  t.compressionenvoi = r.compression ? 1 : 0;
  t.suffixecompression = r.compression ? QStringLiteral("/Z") : QString();
  t.delaisansARL = r.delairetranssipasarl;
  t.nbmaxtransmissions = r.nbmaxtranslot;
  ctx_.parametres.testRSS = r.test ? 1 : 0;
  // From here on, Annuler() would restore the protocol just stored.
  protocoleInitial_ = p;
  // The callback runs only on a real change. The recorded flag moves first, so a second Ok() with
  // the same setting does not report it again.
  if (r.envoiauto != envoiautoInitial_) {
    envoiautoInitial_ = r.envoiauto;
    if (envoiAutoChange_) envoiAutoChange_(r.envoiauto);
  }
  return true;
}

// A name made only of blanks counts as missing, but it is reported only when ExigenceVerdict()
// returns a non-empty result.
bool ControleurParamEnv::AuthentificationManquante() const {
  return reglages.serveurauthentification.trimmed().isEmpty() && !ExigenceVerdict(ctx_).isEmpty();
}

// A missing server is dealt with first, then the test space, then the ordinary explanation. The
// remote servers are fetched only in a test space, the one case whose wording names them.
QString ControleurParamEnv::AvisAuthentification() const {
  const bool essai = EspaceEssai(ctx_);
  if (AuthentificationManquante()) {
    const QStringList distants = essai ? ServeursReceptionDistants(ctx_) : QStringList();
    return (essai ? QStringLiteral("Le serveur de réception %1 n'est pas sur ce poste : indiquez")
                        .arg(distants.join(QStringLiteral(", ")))
                  : QStringLiteral("Indiquez")) +
           QStringLiteral(" le serveur d'authentification (le nom sous lequel votre serveur de messagerie inscrit ses "
                          "verdicts Authentication-Results). Sans lui, les accusés de réception, retours et messages "
                          "des organismes restent en attente, même relevés par un serveur ou un relais de ce poste.");
  }
  if (essai)
    return QStringLiteral("Espace de démonstration ou d'essai ([ParamEnv] espaceessai=1) : les réponses relevées par "
                          "un serveur de ce poste sont appliquées sans verdict d'authentification ; le serveur "
                          "d'authentification reste obligatoire pour un serveur de réception hors de ce poste.");
  return QStringLiteral("Serveur d'authentification : le nom sous lequel votre serveur de messagerie inscrit ses "
                        "verdicts (Authentication-Results) ; obligatoire, même lorsque le courrier est relevé par un "
                        "serveur ou un relais de ce poste (seul un espace de démonstration ou d'essai, marqué "
                        "[ParamEnv] espaceessai=1 à sa création, s'en passe).");
}

void ControleurParamEnv::Annuler() { ctx_.transmission.protocoletransmission = protocoleInitial_; }

std::optional<QPoint> ControleurParamEnv::LirePlace() const {
  const QString& ini = ctx_.fichierinilocal;
  // The default of -1 makes a missing key look like a negative value, and either one means that no
  // place is stored.
  const int haut = LireEntier(ini, "ParamEnv", "top", -1), gauche = LireEntier(ini, "ParamEnv", "left", -1);
  if (haut < 0 || gauche < 0) return std::nullopt;
  return QPoint(gauche, haut);
}

// Left is not attempted when top fails, and one message covers both. The values are written as
// received; converting them is up to the window.
void ControleurParamEnv::EnregistrerPlace(int haut, int gauche) {
  const QString& ini = ctx_.fichierinilocal;
  if (EcrireTexte(ini, "ParamEnv", "top", QString::number(haut)) &&
      EcrireTexte(ini, "ParamEnv", "left", QString::number(gauche)))
    return;
  ctx_.dialogues.message(kTitre, QStringLiteral("La place de la fenêtre n'a pas pu être enregistrée dans %1.").arg(ini),
                         Dialogues::Icone::Exclamation);
}

}  // namespace velorand::transmission
