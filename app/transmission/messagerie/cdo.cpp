/*
 * Sends one lot file as a mail message whose body is the file in Base64, gzip-compressed first
 * when the description ends in /Z. EnvoyerMessageCDO reads and encodes the file, has MessageCDO
 * put the headers before it, then, by the account's mode, writes the result to a pickup folder or
 * hands it to EnvoyerSmtp. That function drives one SessionSmtp, in which a command goes out only
 * after the reply to the previous one was accepted. The failures checked here leave as an Erreur
 * raised by Refus, so a normal return means the message was dropped or accepted.
 */
#include "transmission/messagerie/cdo.h"

#include "common/contexte.h"
#include "common/erreur.h"
#include "common/fichiers.h"
#include "common/profil.h"
#include "common/texte_erreur_reseau.h"
#include "transmission/reglages/base64.h"
#include "velorand/secret.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTcpSocket>

#include <zlib.h>

namespace velorand::transmission::messagerie {

namespace {

// One header line: no line end may slip in from a setting or a subject.
QByteArray Entete(const char* nom, const QString& valeur) {
  // The value is reduced to Latin-1 and both line-end characters become spaces, so a subject
  // holding a line end and then "To: b" stays one line and adds no header.
  QByteArray v = valeur.toLatin1();
  v.replace('\r', ' ').replace('\n', ' ');
  return QByteArray(nom) + ": " + v + "\r\n";
}

[[noreturn]] void Refus(const QString& texte) { throw Erreur(numeros::ErreurInattendue, texte); }

QString DossierTravail(ContexteApplication& ctx) {
  const QString d = ctx.espace.racine + QStringLiteral("/tmp/");
  if (!QDir().mkpath(d)) Refus(QStringLiteral("Envoi CDO : impossible de créer le dossier temporaire %1.").arg(d));
  // mkpath also succeeds on an existing folder, so the owner-only rights are asked for at each
  // sending, before the lot's content is written there.
  QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return d;
}

void Ecrire(const QString& chemin, const QByteArray& octets) {
  try {
    EcrireFichierPourAutres(chemin, octets);
  } catch (const Erreur& e) {
    Refus(QStringLiteral("Envoi CDO : ") + e.description());
  }
}

// Bounded waits: a silent server ends the sending with an error, never hangs the run.
constexpr int kAttenteSmtpMs = 30000;

// One SMTP session over a plain connection: the settings give a server, not a
// mail client, so the dialogue is the program's own (EHLO, AUTH LOGIN when an
// account is given, MAIL, RCPT, DATA, QUIT).
class SessionSmtp {
 public:
  SessionSmtp(const QString& serveur, quint16 port) : serveur_(serveur) {
    // connectToHost only starts the connection; the wait below completes it. The server's 220
    // greeting must then be read before the first command, or each later reply would be matched to
    // the wrong step.
    socket_.connectToHost(serveur, port);
    if (!socket_.waitForConnected(kAttenteSmtpMs))
      Refus(QStringLiteral("Envoi CDO : connexion impossible au serveur SMTP %1:%2 (%3).")
                .arg(serveur)
                .arg(port)
                .arg(TexteErreurSocket(socket_.error())));
    Attendre(220, "connexion");
  }
  // Runs on an exception too; abort drops the socket at once, without waiting for the server.
  ~SessionSmtp() { socket_.abort(); }

  // The reply's code; the reply itself in `derniere_`.
  int Lire() {
    derniere_.clear();
    for (int lignes = 0; lignes < 1000; ++lignes) {
      // Data may arrive in pieces, so it waits until a whole line is buffered; the time limit
      // applies to each wait, not to the whole reply.
      while (!socket_.canReadLine())
        if (!socket_.waitForReadyRead(kAttenteSmtpMs))
          Refus(QStringLiteral("Envoi CDO : le serveur SMTP %1 ne répond plus (%2).")
                    .arg(serveur_, TexteErreurSocket(socket_.error())));
      const QByteArray l = socket_.readLine().trimmed();
      // The lines are joined by spaces: "250-AUTH LOGIN" then "250 OK" leave both in derniere_ and
      // return 250. A line whose first three characters are no number returns 0, which no step
      // here accepts.
      derniere_ += QString::fromLatin1(l) + u' ';
      // "250-..." continues, "250 ..." ends the reply.
      if (l.size() < 4 || l[3] != '-') return l.left(3).toInt();
    }
    Refus(QStringLiteral("Envoi CDO : réponse du serveur SMTP %1 trop longue.").arg(serveur_));
  }
  void Envoyer(const QByteArray& ligne) {
    socket_.write(ligne + "\r\n");
    if (!socket_.waitForBytesWritten(kAttenteSmtpMs))
      Refus(QStringLiteral("Envoi CDO : écriture impossible vers le serveur SMTP %1 (%2).")
                .arg(serveur_, TexteErreurSocket(socket_.error())));
  }
  // Zero for autre means that no second code is accepted. The error text is made of the step's
  // name and the server's reply, not of the command line, which for AUTH holds the account.
  void Attendre(int attendu, const char* etape, int autre = 0) {
    const int code = Lire();
    if (code != attendu && (autre == 0 || code != autre))
      Refus(QStringLiteral("Envoi CDO : le serveur SMTP %1 a refusé l'étape %2 : %3")
                .arg(serveur_, QLatin1String(etape), derniere_.trimmed()));
  }
  void Commande(const QByteArray& ligne, int attendu, const char* etape, int autre = 0) {
    Envoyer(ligne);
    Attendre(attendu, etape, autre);
  }
  const QString& derniere() const { return derniere_; }

 private:
  QTcpSocket socket_;
  QString serveur_;
  QString derniere_;
};

// Addresses go between angle brackets; nothing of a setting may end the command.
QByteArray Chemin(const QString& adresse) {
  QByteArray a = adresse.trimmed().toLatin1();
  a.replace('\r', "").replace('\n', "").replace('<', "").replace('>', "");
  return "<" + a + ">";
}

void EnvoyerSmtp(const QString& serveur, quint16 port, const QString& utilisateur, const QString& motDePasse,
                 const QString& expediteur, const QString& destinataire, const QByteArray& message) {
  SessionSmtp s(serveur, port);
  s.Commande("EHLO " + QSysInfo::machineHostName().toLatin1().replace(' ', '-') + ".local", 250, "EHLO");
  if (!utilisateur.isEmpty()) {
    // This must follow EHLO directly: derniere_ holds the abilities the server announced only
    // until the next command is answered. An empty account name skips the whole login.
    if (!s.derniere().contains(QLatin1String("AUTH"), Qt::CaseInsensitive) ||
        !s.derniere().contains(QLatin1String("LOGIN"), Qt::CaseInsensitive))
      Refus(QStringLiteral("Envoi CDO : le serveur SMTP %1 ne propose pas l'authentification par nom et mot de passe "
                           "(mode 3 de optionsmtplocaloudistant).")
                .arg(serveur));
    s.Commande("AUTH LOGIN", 334, "AUTH");
    // AUTH LOGIN asks for the name, then the password, each answered in Base64; 334 means go on
    // and 235 that the login is accepted.
    s.Commande(utilisateur.toUtf8().toBase64(), 334, "AUTH");
    s.Commande(motDePasse.toUtf8().toBase64(), 235, "AUTH");
  }
  s.Commande("MAIL FROM:" + Chemin(expediteur), 250, "MAIL FROM");
  // 251 is the standard's other acceptance: the recipient is not local and the server will
  // forward.
  s.Commande("RCPT TO:" + Chemin(destinataire), 250, "RCPT TO", 251);
  s.Commande("DATA", 354, "DATA");
  // Dot-stuffing: a line starting with "." gets one more.
  QByteArray corps = message;
  // The replacement that follows finds only dots after a line end, so a dot opening the message
  // needs its own test.
  if (corps.startsWith('.')) corps.prepend('.');
  corps.replace("\r\n.", "\r\n..");
  // The closing dot counts only when alone on its line: body, CR LF, dot, then the CR LF added by
  // Envoyer.
  if (!corps.endsWith("\r\n")) corps += "\r\n";
  s.Commande(corps + ".", 250, "DATA");
  // The 250 after the data has already settled the sending, so the reply to QUIT is not read.
  s.Envoyer("QUIT");
}

}  // namespace

QByteArray MessageCDO(const QString& expediteur, const QString& destinataire, const QString& sujet,
                      const QString& description, const QByteArray& base64) {
  QByteArray m;
  m += Entete("From", expediteur);
  m += Entete("To", destinataire);
  m += Entete("Subject", sujet);
  // The C locale keeps English day and month names whatever the workstation's language.
  m += Entete("Date", QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss t")));
  m += Entete("Content-Description", description);
  m += Entete("Content-Transfer-Encoding", QStringLiteral("BASE64"));
  m += Entete("Content-Type", QStringLiteral("Application/EDI-consent"));
  m += "\r\n";
  m += base64;
  m += "\r\n";
  return m;
}

QByteArray CompresserGZ(const QByteArray& octets) {
  z_stream z{};
  // 15 + 16: a gzip stream, as the service library writes it.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    Refus(QStringLiteral("Envoi CDO : la compression du lot n'a pas pu commencer."));
  // deflateBound gives the worst case for this size, with 64 bytes to spare, so a single deflate
  // call with Z_FINISH has room to end the stream; any result but Z_STREAM_END is refused.
  QByteArray sortie(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(octets.size()))) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(octets.constData()));
  z.avail_in = static_cast<uInt>(octets.size());
  z.next_out = reinterpret_cast<Bytef*>(sortie.data());
  z.avail_out = static_cast<uInt>(sortie.size());
  const int r = deflate(&z, Z_FINISH);
  // The length is read and the zlib state released before the result is tested, so the state does
  // not stay allocated when Refus throws.
  const qsizetype n = static_cast<qsizetype>(z.total_out);
  deflateEnd(&z);
  if (r != Z_STREAM_END) Refus(QStringLiteral("Envoi CDO : la compression du lot a échoué."));
  sortie.truncate(n);
  return sortie;
}

int EnvoyerMessageCDO(ContexteApplication& ctx, const QString& compte, const QString& adresse, const QString& sujet,
                      const QString& description, const QString& chemin) {
  const QString temp = DossierTravail(ctx);
  QFile lot(chemin);
  if (!lot.open(QIODevice::ReadOnly)) Refus(QStringLiteral("Envoi CDO : le fichier du lot %1 est introuvable.").arg(chemin));
  QByteArray octets = lot.readAll();
  lot.close();
  // Compression comes before Base64. The suffix tested here is also what the Content-Description
  // header carries, so header and body agree.
  if (description.endsWith(QLatin1String("/Z"))) octets = CompresserGZ(octets);
  Ecrire(temp + QStringLiteral("orvosv1.tmp"), octets);
  const QByteArray base64 = Base64Encode(octets).toLatin1();
  Ecrire(temp + QStringLiteral("orvosv2.tmp"), base64);

  const QString fichierCompte = ctx.espace.profil(QStringLiteral("orvosv32.ini"));
  const QByteArray section = compte.toLatin1();
  const long mode = LireEntier(fichierCompte, section.constData(), "optionsmtplocaloudistant", 2);
  const QString destinataire = LireTexte(ctx.fichierinilocal, "options", "destinatairecdo").trimmed();
  if (destinataire.isEmpty())
    Refus(QStringLiteral("Envoi CDO : aucun destinataire n'est paramétré ([options] destinatairecdo)."));
  const QByteArray message = MessageCDO(adresse, destinataire, sujet, description, base64);

  switch (mode) {
    case 1: {
      // The local mail service's pickup folder has no fixed place on Linux: it is a setting.
      const QString dossier = LireTexte(ctx.fichierinilocal, "options", "dossierdepotcdo").trimmed();
      if (dossier.isEmpty())
        Refus(QStringLiteral("Envoi CDO : aucun dossier de dépôt n'est paramétré ([options] dossierdepotcdo)."));
      const QString d = ctx.espace.chemin(dossier);
      if (!QDir().mkpath(d)) Refus(QStringLiteral("Envoi CDO : impossible de créer le dossier de dépôt %1.").arg(d));
      // A unique name: two messages of one second never overwrite each other.
      for (int i = 0; i < 1000; ++i) {
        // i is part of the name, so each turn tries another one even within the same millisecond.
        const QString nom = QDir(d).filePath(
            QStringLiteral("%1-%2.eml").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"))).arg(i));
        if (QFile::exists(nom)) continue;
        Ecrire(nom, message);
        return 0;
      }
      Refus(QStringLiteral("Envoi CDO : plus aucun nom libre dans le dossier de dépôt %1.").arg(d));
    }
    // Modes 2 and 3 differ only in the account: both strings stay empty in mode 2, and EnvoyerSmtp
    // then skips the login.
    case 2:
    case 3: {
      QString serveur = LireTexte(fichierCompte, section.constData(), "SmtpServer").trimmed();
      long port = LireEntier(fichierCompte, section.constData(), "smtpserverport", 25);
      // "host:port" in the server key, as the account window writes it, when no port key is set.
      const qsizetype deuxPoints = serveur.lastIndexOf(u':');
      // With "smtp:587" and no port key, the name becomes "smtp" and the port 587; with the key
      // set, the port is still cut off the name but the key wins. The raw text of the key is
      // tested because LireEntier gives 25 when it is missing. A suffix that is no number leaves
      // the name whole.
      if (deuxPoints > 0) {
        bool ok = false;
        const long p = serveur.mid(deuxPoints + 1).toLong(&ok);
        if (ok && LireTexte(fichierCompte, section.constData(), "smtpserverport").trimmed().isEmpty()) port = p;
        if (ok) serveur.truncate(deuxPoints);
      }
      if (serveur.isEmpty())
        Refus(QStringLiteral("Envoi CDO : aucun serveur SMTP n'est paramétré pour le compte %1 (SmtpServer).").arg(compte));
      // Checked before the cast to quint16, which would turn 65537 into 1.
      if (port < 1 || port > 65535)
        Refus(QStringLiteral("Envoi CDO : le port SMTP %1 du compte %2 n'est pas valide (smtpserverport).").arg(port).arg(compte));
      QString utilisateur, motDePasse;
      if (mode == 3) {
        // The account of mode 3 is a setting of the workstation, its password kept sealed.
        utilisateur = LireTexte(ctx.fichierinilocal, "options", "utilisateursmtpcdo").trimmed();
        motDePasse = QString::fromStdString(secret::LireMotDePasse(ctx.fichierinilocal.toStdString(), "options",
                                                                   "motdepassesmtpcdo", ctx.espace.windows().toStdString()));
        if (utilisateur.isEmpty() || motDePasse.isEmpty())
          Refus(QStringLiteral("Envoi CDO : le compte SMTP du mode 3 n'est pas paramétré ([options] utilisateursmtpcdo "
                               "et motdepassesmtpcdo)."));
      }
      EnvoyerSmtp(serveur, static_cast<quint16>(port), utilisateur, motDePasse, adresse, destinataire, message);
      return 0;
    }
    // Linux has no Windows-integrated login to hand over, and a mode nobody
    // knows would send with defaults nobody chose: both are refused with the
    // setting to change.
    case 4:
      Refus(QStringLiteral("Envoi CDO : l'authentification intégrée de Windows (mode 4 de optionsmtplocaloudistant) "
                           "n'existe pas sur ce système ; choisissez le mode 1, 2 ou 3."));
    default:
      Refus(QStringLiteral("Envoi CDO : le mode d'envoi %1 de optionsmtplocaloudistant est inconnu ; choisissez le "
                           "mode 1, 2 ou 3.")
                .arg(mode));
  }
}

}  // namespace velorand::transmission::messagerie
