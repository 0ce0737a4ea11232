#include "maintenance/diagnostic/diag_mail.h"

#include "common/contexte.h"
#include "common/erreur.h"
#include "common/profil.h"
#include "common/texte_erreur_reseau.h"
#include "common/texte_ansi.h"
#include "transmission/reglages/base64.h"
#include "transmission/reglages/pinternet.h"

#include <velorand/secret.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTimer>

#include <deque>
#include <functional>

namespace velorand::maintenance::diag {

namespace {

QByteArray Nom(const QString& s) { return s.toLatin1(); }

struct Adresse {
  QString hote;
  quint16 port = 0;
  bool tls = false;
};

// "host", "host:port" or "scheme://host[:port]"; the TLS scheme or port asks
// for TLS from the start, as the transmission reads its servers.
Adresse LireAdresse(QString texte, quint16 portDefaut, const QString& schemaTls, quint16 portTls) {
  Adresse a;
  texte = texte.trimmed();
  const int schema = texte.indexOf(QStringLiteral("://"));
  if (schema >= 0) {
    a.tls = texte.left(schema).compare(schemaTls, Qt::CaseInsensitive) == 0;
    texte = texte.mid(schema + 3);
  }
  while (texte.endsWith(u'/')) texte.chop(1);
  a.hote = texte;
  a.port = a.tls ? portTls : portDefaut;
  if (texte.startsWith(u'[') && texte.contains(u']')) {
    // "[v6]" or "[v6]:port".
    const int fin = texte.indexOf(u']');
    a.hote = texte.mid(1, fin - 1);
    bool ok = false;
    const uint p = texte.mid(fin + 2).toUInt(&ok);
    if (texte.mid(fin + 1, 1) == QStringLiteral(":") && ok && p > 0 && p < 65536) a.port = static_cast<quint16>(p);
    if (a.port == portTls) a.tls = true;
    return a;
  }
  const int deuxPoints = texte.lastIndexOf(u':');
  if (deuxPoints > 0 && texte.count(u':') == 1) {
    bool ok = false;
    const uint p = texte.mid(deuxPoints + 1).toUInt(&ok);
    if (ok && p > 0 && p < 65536) {
      a.hote = texte.left(deuxPoints);
      a.port = static_cast<quint16>(p);
    }
  }
  if (a.port == portTls) a.tls = true;
  return a;
}

// One dialogue on one socket: commands written to the report (secrets
// masked) and sent, each reply read whole before the next command.
class Session {
 public:
  Session(EtatDiag& etat, QStringList secrets) : etat_(etat), secrets_(std::move(secrets)) {
    QObject::connect(&s_, &QSslSocket::readyRead, [this] { recu_ += s_.readAll(); });
  }
  ~Session() { Fermer(); }

  void Ligne(const QString& t) { EcrireRapport(etat_, false, t); }

  // Connected and greeted within `ms`; false (after the report's error line) otherwise.
  bool Connecter(const Adresse& a, const QString& hoteAffiche, int ms) {
    hote_ = hoteAffiche;
    if (a.tls)
      s_.connectToHostEncrypted(a.hote, a.port);
    else
      s_.connectToHost(a.hote, a.port);
    QByteArray accueil;
    if (!Reponse(ms, accueil, [](const QByteArray& r) { return r.indexOf('\n'); })) {
      if (s_.error() == QAbstractSocket::SslHandshakeFailedError || !s_.sslHandshakeErrors().isEmpty()) ErreurTls();
      Ligne(QStringLiteral("ERREUR : Impossible de se connecter au serveur ") + hoteAffiche);
      Fermer();
      return false;
    }
    dernier_ = accueil;
    return true;
  }

  // Bytes that answer nothing sent (a server talking out of turn): reported as late, and dropped.
  void Tardif() {
    Pomper();
    if (recu_.isEmpty() || !dettes_.empty()) return;
    EcrireRapport(etat_, false, QStringLiteral("(réponse tardive) ") + Masquer(depuisAnsi(recu_)), false);
    recu_.clear();
  }

  // At the end: whatever came and was not read is written as late.
  void Reste() {
    Pomper();
    if (!recu_.isEmpty())
      EcrireRapport(etat_, false, QStringLiteral("(réponse tardive) ") + Masquer(depuisAnsi(recu_)), false);
    recu_.clear();
  }

  // Writes `affiche` to the report and sends `commande`.
  void Envoyer(const QString& commande, const QString& affiche) {
    Tardif();
    Ligne(affiche);
    if (s_.state() == QAbstractSocket::ConnectedState) {
      s_.write(versAnsi(commande) + "\r\n");
      s_.flush();
    }
  }
  void Envoyer(const QString& commande) { Envoyer(commande, commande); }

  // A POP3 status line.
  bool LignePop(int ms, QByteArray& r) {
    return Reponse(ms, r, [](const QByteArray& b) { return b.indexOf('\n'); });
  }
  // A POP3 multi-line answer to its "." line, or the -ERR line.
  bool ListePop(int ms, QByteArray& r) {
    return Reponse(ms, r, [](const QByteArray& b) -> qsizetype {
      const qsizetype n = b.indexOf('\n');
      if (n < 0) return -1;
      if (!b.startsWith("+OK")) return n;
      if (b.mid(n + 1).startsWith(".\r\n") || b.mid(n + 1).startsWith(".\n")) return b.indexOf('\n', n + 1);
      const qsizetype fin = b.indexOf("\n.\r\n", n);
      if (fin >= 0) return fin + 3;
      const qsizetype fin2 = b.indexOf("\n.\n", n);
      return fin2 >= 0 ? fin2 + 2 : -1;
    });
  }
  // An SMTP reply: its lines up to the one whose code is followed by a blank.
  bool ReponseSmtp(int ms, QByteArray& r) {
    return Reponse(ms, r, [](const QByteArray& b) -> qsizetype {
      qsizetype debut = 0;
      for (;;) {
        const qsizetype n = b.indexOf('\n', debut);
        if (n < 0) return -1;
        const QByteArray l = b.mid(debut, n - debut);
        if (l.size() < 4 || l[3] != '-') return n;
        debut = n + 1;
      }
    });
  }

  bool DemarrerTls(int ms) {
    s_.startClientEncryption();
    Attendre(ms, [this] { return s_.isEncrypted(); });
    if (!s_.isEncrypted()) {
      ErreurTls();
      return false;
    }
    return true;
  }
  bool Chiffre() const { return s_.isEncrypted(); }
  bool Local() const { return s_.peerAddress().isLoopback(); }
  // Connected still: a close that came with the last reply is seen first.
  bool Connecte() {
    if (s_.state() == QAbstractSocket::ConnectedState) Attendre(20, [] { return false; });
    return s_.state() == QAbstractSocket::ConnectedState;
  }
  void Fermer() {
    s_.abort();
    recu_.clear();
  }
  const QByteArray& dernier() const { return dernier_; }

 private:
  void Pomper() {
    if (s_.bytesAvailable() > 0) recu_ += s_.readAll();
  }
  // The report's line for a secured connection that could not be made: the server and why, in French.
  void ErreurTls() {
    const QList<QSslError> certificat = s_.sslHandshakeErrors();
    const QString cause = !certificat.isEmpty()                               ? TexteErreurTls(certificat)
                          : s_.error() != QAbstractSocket::UnknownSocketError ? TexteErreurSocket(s_.error())
                                                                              : TexteErreurSocket(QAbstractSocket::SocketTimeoutError);
    Ligne(QStringLiteral("ERREUR : la connexion chiffrée (TLS) avec le serveur %1 n'a pas pu être établie : %2")
              .arg(hote_, cause));
  }
  void Attendre(int ms, const std::function<bool()>& fini) {
    QElapsedTimer t;
    t.start();
    while (!fini() && t.elapsed() < ms) {
      if (s_.state() == QAbstractSocket::UnconnectedState && s_.bytesAvailable() == 0) break;
      // The window's events run meanwhile; the window keeps its commands from starting another test.
      QEventLoop boucle;
      QTimer::singleShot(20, &boucle, &QEventLoop::quit);
      QObject::connect(&s_, &QSslSocket::readyRead, &boucle, &QEventLoop::quit);
      QObject::connect(&s_, &QSslSocket::disconnected, &boucle, &QEventLoop::quit);
      QObject::connect(&s_, &QSslSocket::encrypted, &boucle, &QEventLoop::quit);
      boucle.exec();
      Pomper();
    }
  }
  // Waits for a whole reply (`fin` gives the index of its last byte, -1 while
  // incomplete), takes it from the buffer and writes it to the report as
  // received. The servers answer in order: the replies still owed to commands
  // whose wait ran out come first, and are written as late, never taken for
  // this one. A reply that does not come in time is owed in turn.
  using Fin = std::function<qsizetype(const QByteArray&)>;
  bool Reponse(int ms, QByteArray& r, const Fin& fin) {
    r.clear();
    QElapsedTimer t;
    t.start();
    while (!dettes_.empty()) {
      const Fin due = dettes_.front();
      Attendre(ms - static_cast<int>(t.elapsed()), [&] { return due(recu_) >= 0; });
      const qsizetype n = due(recu_);
      if (n < 0) {
        dettes_.push_back(fin);
        return false;
      }
      EcrireRapport(etat_, false, QStringLiteral("(réponse tardive) ") + Masquer(depuisAnsi(recu_.left(n + 1))), false);
      recu_.remove(0, n + 1);
      dettes_.pop_front();
    }
    Attendre(ms - static_cast<int>(t.elapsed()), [&] { return fin(recu_) >= 0; });
    const qsizetype n = fin(recu_);
    if (n < 0) {
      dettes_.push_back(fin);
      return false;
    }
    r = recu_.left(n + 1);
    recu_.remove(0, n + 1);
    EcrireRapport(etat_, false, Masquer(depuisAnsi(r)), false);
    dernier_ = r;
    return true;
  }
  QString Masquer(QString texte) const {
    for (const QString& s : secrets_)
      if (s.size() >= 3) texte.replace(s, QStringLiteral("********"));
    return texte;
  }

  EtatDiag& etat_;
  QStringList secrets_;
  QSslSocket s_;
  QString hote_;  // as the report names it
  QByteArray recu_, dernier_;
  std::deque<Fin> dettes_;  // the ends of the replies still owed, oldest first
};

bool Ok(const QByteArray& r) { return r.startsWith("+OK"); }

// A reply without its surrounding blanks and final line ends, from its fifth character on.
QString SuiteDuStatut(const QByteArray& r) {
  QByteArray b = r;
  while (b.startsWith(' ')) b.remove(0, 1);
  while (b.endsWith(' ') || b.endsWith('\r') || b.endsWith('\n')) b.chop(1);
  return depuisAnsi(b.mid(4));
}

// The number a text begins with (blanks before it skipped), 0 when none.
int ChiffresEnTete(const QString& t) {
  qsizetype i = 0;
  while (i < t.size() && t[i] == u' ') ++i;
  qsizetype fin = i;
  while (fin < t.size() && t[fin].isDigit() && fin - i < 9) ++fin;
  return t.mid(i, fin - i).toInt();
}
int Code(const QByteArray& r) {
  // The code of the last line of a reply.
  const QList<QByteArray> lignes = r.trimmed().split('\n');
  const QByteArray l = lignes.isEmpty() ? QByteArray() : lignes.last().trimmed();
  bool ok = false;
  const int c = l.left(3).toInt(&ok);
  return ok ? c : 0;
}

}  // namespace

void CompteMail(ContexteApplication& ctx, const QString& identifiant, const QString& cle, const char* cleServeur,
                QString& fichier, QString& section) {
  fichier.clear();
  section.clear();
  const int protocole = ctx.transmission.protocoletransmission;
  QString prefixe;
  if (protocole == 1) {
    fichier = ctx.espace.profil(QStringLiteral("rss.ini"));
  } else if (protocole == 2 || protocole == 3) {
    fichier = ctx.espace.profil(QStringLiteral("orvosv32.ini"));
    if (protocole == 3) prefixe = QStringLiteral("WS_");
  } else {
    return;
  }
  section = prefixe + QStringLiteral("0") + identifiant + cle;
  if (protocole == 1 && LireTexte(fichier, Nom(section).constData(), cleServeur, {}, 256).trimmed().isEmpty())
    section = prefixe + QStringLiteral("8") + identifiant + cle;
}

bool DiagPOP(ContexteApplication& ctx, EtatDiag& etat, const QString& identifiant, const QString& cle,
             const DelaisDiag& delais) {
  QString fichier, section;
  CompteMail(ctx, identifiant, cle, "Pop3Server", fichier, section);
  const QByteArray s = Nom(section);
  QString hote, login, motdepasse;
  if (!fichier.isEmpty()) {
    hote = LireTexte(fichier, s.constData(), "Pop3Server", {}, 256);
    login = LireTexte(fichier, s.constData(), "Pop3Login", {}, 256);
    if (login.isEmpty()) login = LireTexte(fichier, s.constData(), "Pop3Login.Inactif", {}, 256);
    motdepasse = depuisAnsi(secret::LireMotDePasse(fichier.toStdString(), section.toStdString(), "Pop3Password",
                                                   ctx.espace.windows().toStdString()));
  }
  etat.etatdiag = -1;
  etat.nbmessagesdiag = 0;
  EcrireRapport(etat, true, QStringLiteral("Connexion au serveur : ") + hote);
  if (hote.trimmed().isEmpty()) {
    EcrireRapport(etat, false, QStringLiteral("ERREUR : serveur non défini"));
    return false;
  }
  Session d(etat, {motdepasse});
  if (!d.Connecter(LireAdresse(hote, 110, QStringLiteral("pop3s"), 995), hote, delais.connexion)) return false;
  etat.etatdiag = 0;
  QByteArray r;
  if (!d.Chiffre()) {
    d.Envoyer(QStringLiteral("CAPA"));
    bool stls = false;
    if (d.ListePop(delais.pop, r) && Ok(r))
      for (const QByteArray& l : r.split('\n'))
        if (l.trimmed().toUpper() == "STLS") stls = true;
    if (stls) {
      d.Envoyer(QStringLiteral("STLS"));
      if (!d.LignePop(delais.pop, r) || !Ok(r) || !d.DemarrerTls(delais.pop)) return false;
    } else if (!d.Local()) {
      d.Ligne(QStringLiteral("ERREUR : le serveur n'offre pas de connexion chiffrée (STLS) : l'identifiant et le mot "
                             "de passe ne sont pas envoyés"));
      return false;
    }
  }
  d.Envoyer(QStringLiteral("USER ") + login);
  if (!d.LignePop(delais.pop, r) || !Ok(r)) return false;
  etat.etatdiag = 1;
  d.Envoyer(QStringLiteral("PASS ") + motdepasse, QStringLiteral("PASS ********"));
  if (!d.LignePop(delais.pop, r) || !Ok(r)) return false;
  etat.etatdiag = 2;
  const bool reseauSante = ctx.transmission.protocoletransmission == 1;
  // The health network's server gives the count after PASS ("+OK 3 messages").
  if (reseauSante) etat.nbmessagesdiag = ChiffresEnTete(SuiteDuStatut(r));
  d.Envoyer(QStringLiteral("LIST"));
  if (!d.ListePop(delais.liste, r) || !Ok(r)) return false;
  etat.etatdiag = 3;
  // Elsewhere the LIST reply counts only when all of it after "+OK " is a
  // number: a reply that lists its messages on further lines gives none.
  if (!reseauSante) {
    bool nombre = false;
    const int n = SuiteDuStatut(r).toInt(&nombre);
    etat.nbmessagesdiag = nombre && n > 0 ? n : 0;
  }
  for (int i = 1; i <= etat.nbmessagesdiag; ++i) {
    etat.etatdiag = 3;
    d.Envoyer(QStringLiteral("RETR %1").arg(i));
    if (!d.ListePop(delais.pop, r) || !Ok(r)) return false;
    etat.etatdiag = 4;
  }
  d.Fermer();
  return true;
}

bool DiagSMTP(ContexteApplication& ctx, EtatDiag& etat, const QString& identifiant, const QString& cle,
              const DelaisDiag& delais) {
  QString fichier, section;
  CompteMail(ctx, identifiant, cle, "SmtpServer", fichier, section);
  const QByteArray s = Nom(section);
  const QString orvosv = ctx.espace.profil(QStringLiteral("orvosv32.ini"));
  const QByteArray sectionOrvosv = Nom(section);
  QString hote, retour;
  if (!fichier.isEmpty()) {
    hote = LireTexte(fichier, s.constData(), "SmtpServer", {}, 256);
    retour = LireTexte(fichier, s.constData(), "MailAddr", {}, 256);
  }
  const long port = LireEntier(orvosv, sectionOrvosv.constData(), "smtpport", 25);
  const bool ehlo = LireEntier(orvosv, "Internet", "EHLO", 1) != 0;
  const bool notify = LireEntier(orvosv, "Internet", "NOTIFY", 1) != 0;
  const bool envid = LireEntier(orvosv, "Internet", "ENVID", 1) != 0;
  QString domaine = LireTexte(orvosv, sectionOrvosv.constData(), "Domain", QStringLiteral("localhost"), 256).trimmed();
  if (domaine.isEmpty()) domaine = QStringLiteral("localhost");
  const QString destinataire =
      LireTexte(ctx.fichierinilocal, "ParamEnv", "diagdestinataire",
                QStringLiteral("99999@999.99.") + ctx.parametres.domainemessagerie, 256)
          .trimmed();

  etat.etatdiag = -1;
  EcrireRapport(etat, true, QStringLiteral("Connexion au serveur : ") + hote);
  if (hote.trimmed().isEmpty()) {
    EcrireRapport(etat, false, QStringLiteral("ERREUR : serveur non défini"));
    return false;
  }
  // Authentication: the stored values (the user in Base64, the password sealed, Base64 inside).
  const bool login = ctx.transmission.protocoletransmission == 2 &&
                     LireEntier(fichier, s.constData(), "smtplogin", 0) != 0;
  QString utilisateur64, motdepasse64;
  if (login) {
    utilisateur64 = LireTexte(fichier, s.constData(), "Smtpuser", {}, 256);
    motdepasse64 = depuisAnsi(secret::LireMotDePasse(fichier.toStdString(), section.toStdString(), "Smtppassword",
                                                     ctx.espace.windows().toStdString()));
  }
  QString motdepasse;
  if (login) {
    try {
      motdepasse = transmission::Base64DecodeTexte(ctx.dialogues, motdepasse64);
    } catch (const Erreur& e) {
      // Only the stored form is masked then; the report says why.
      EcrireRapport(etat, false, QStringLiteral("ERREUR : mot de passe SMTP illisible : ") + e.description());
    }
  }
  Session d(etat, {motdepasse64, motdepasse});
  auto ligne = [&](const QString& t) { d.Ligne(t); };
  const quint16 portDefaut = port > 0 && port < 65536 ? static_cast<quint16>(port) : 25;
  const Adresse adresse = LireAdresse(hote, portDefaut, QStringLiteral("smtps"), 465);
  if (!d.Connecter(adresse, hote, delais.connexion)) return false;
  etat.etatdiag = 0;
  QByteArray r;
  // Whatever the options, nothing leaves in clear away from the loopback
  // address: EHLO says whether STARTTLS is offered. Without it (on the
  // loopback address) that EHLO is the dialogue's own: a server refuses a second.
  bool ehloFait = false;
  QByteArray reponseEhlo;
  if (!d.Chiffre()) {
    etat.etatdiag = 10;
    d.Envoyer(QStringLiteral("EHLO ") + domaine);
    const bool repondu = d.ReponseSmtp(delais.smtp, reponseEhlo);
    if (repondu && Code(reponseEhlo) == 250 && reponseEhlo.toUpper().contains("STARTTLS")) {
      d.Envoyer(QStringLiteral("STARTTLS"));
      if (!d.ReponseSmtp(delais.smtp, r) || Code(r) != 220 || !d.DemarrerTls(delais.smtp)) return false;
    } else if (!d.Local()) {
      ligne(QStringLiteral("ERREUR : le serveur n'offre pas de connexion chiffrée (STARTTLS) : rien n'est envoyé"));
      return false;
    } else {
      ehloFait = true;
    }
  }

  bool resultat = true;
  auto commande = [&](const QString& c, const QString& affiche, int etatVise, const std::function<bool(const QByteArray&)>& bon) {
    d.Envoyer(c, affiche);
    if (d.ReponseSmtp(delais.smtp, r) && bon(r)) {
      etat.etatdiag = etatVise;
      return true;
    }
    return false;
  };
  auto positif = [](const QByteArray& rep) { return Code(rep) / 100 == 2; };
  auto encadre = [&](std::initializer_list<const char*> lignes) {
    ligne(QString());
    for (const char* l : lignes) ligne(QString::fromUtf8(l));
    ligne(QString());
    resultat = false;
  };

  QStringList connus;
  connus << transmission::LireServiceSanteFAI(ctx.fichierinilocal).smtp;
  for (const QString& h : LireTexte(ctx.fichierinilocal, "ParamEnv", "smtphelo", {}, 1000)
                              .split(QRegularExpression(QStringLiteral("[,; ]")), Qt::SkipEmptyParts))
    connus << h;
  bool connu = false;
  for (const QString& h : connus)
    if (!h.trimmed().isEmpty() && adresse.hote.compare(h.trimmed(), Qt::CaseInsensitive) == 0) connu = true;

  if (!connu) {
    if (ehlo) {
      auto avecDsn = [](const QByteArray& rep) { return Code(rep) == 250 && rep.toUpper().contains("DSN"); };
      etat.etatdiag = 10;
      bool dsn = false;
      if (ehloFait) {
        dsn = avecDsn(reponseEhlo);
        if (dsn) etat.etatdiag = 11;
      } else {
        dsn = commande(QStringLiteral("EHLO ") + domaine, QStringLiteral("EHLO ") + domaine, 11, avecDsn);
      }
      if (!dsn && notify)
        encadre({"*** ATTENTION *** Ce serveur ne supporte pas les avis de non remise (DSN - Delivery Status "
                 "Notification)"});
    }
    if (!d.Connecte()) {
      d.Fermer();
      return false;
    }
    if (login) {
      const char* avis = "*** ATTENTION *** Ce serveur ne supporte pas le login SMTP simple";
      etat.etatdiag = 20;
      if (!commande(QStringLiteral("AUTH LOGIN"), QStringLiteral("AUTH LOGIN"), 21,
                    [](const QByteArray& rep) { return Code(rep) == 334; }))
        encadre({avis});
      etat.etatdiag = 21;
      QString utilisateur;
      try {
        utilisateur = transmission::Base64DecodeTexte(ctx.dialogues, utilisateur64);
      } catch (const Erreur& e) {
        ligne(e.description());
      }
      // Not Base64: the decoder has said so; the stored value is shown, and sent as it is.
      if (utilisateur.isEmpty()) utilisateur = utilisateur64;
      if (!commande(utilisateur64, utilisateur, 22, [](const QByteArray& rep) { return Code(rep) == 334; }))
        encadre({avis});
      etat.etatdiag = 22;
      if (!commande(motdepasse64, QStringLiteral("********"), 23, [](const QByteArray& rep) { return Code(rep) == 235; }))
        encadre({avis});
    }
    etat.etatdiag = 11;
    const QString de = QStringLiteral("MAIL FROM: <") + retour + u'>';
    if (!commande(envid ? de + QStringLiteral(" ENVID=TEST") : de, envid ? de + QStringLiteral(" ENVID=TEST") : de, 12,
                  positif) &&
        envid) {
      encadre({"*** ATTENTION *** Vous n'êtes pas autorisé à envoyer des messages avec ce serveur",
               "*** ATTENTION *** ou ce serveur ne supporte pas l'option ENVID - Modifiez vos paramètres SMTP avancés"});
      etat.etatdiag = 11;
      if (!commande(de, de, 12, positif))
        encadre({"*** ERREUR *** Vous n'êtes pas autorisé à envoyer des messages avec ce serveur",
                 "*** ERREUR *** Vérifiez votre adresse de retour"});
    }
    if (!d.Connecte()) {
      ligne(QStringLiteral("Connexion Fermée"));
      return false;
    }
    etat.etatdiag = 11;
    const QString a = QStringLiteral("RCPT TO: <") + destinataire + u'>';
    const QString an = notify ? a + QStringLiteral(" NOTIFY=FAILURE") : a;
    if (!commande(an, an, 12, positif)) {
      if (notify)
        encadre({"*** ATTENTION *** Vous n'êtes pas autorisé à envoyer des messages vers le RSS avec ce serveur",
                 "*** ATTENTION *** ou ce serveur ne supporte pas l'option NOTIFY - Modifiez vos paramètres SMTP "
                 "avancés"});
      if (!d.Connecte()) {
        ligne(QStringLiteral("Connexion Fermée"));
        return false;
      }
      if (notify) {
        etat.etatdiag = 11;
        if (!commande(a, a, 12, positif))
          encadre({"*** ERREUR *** Vous n'êtes pas autorisé à envoyer des messages vers le RSS avec ce serveur"});
      }
    }
  } else {
    etat.etatdiag = 12;
    // The greeting already answered (the EHLO that looked for STARTTLS) takes the place of HELO.
    const bool salue = ehloFait ? Code(reponseEhlo) == 250
                                : commande(QStringLiteral("HELO localhost"), QStringLiteral("HELO localhost"), 13,
                                           [](const QByteArray& rep) { return Code(rep) == 250; });
    if (salue) etat.etatdiag = 13;
    if (!salue) encadre({"*** ERREUR *** Réponse du serveur incorrecte"});
    etat.etatdiag = 11;
    const QString de = QStringLiteral("MAIL FROM: <") + retour + u'>';
    if (!commande(de, de, 12, positif))
      encadre({"*** ERREUR *** Vous n'êtes pas autorisé à envoyer des messages avec ce serveur",
               "*** ERREUR *** Vérifiez votre adresse de retour"});
    etat.etatdiag = 11;
    const QString a = QStringLiteral("RCPT TO: <") + destinataire + u'>';
    if (!commande(a, a, 12, positif))
      encadre({"*** ERREUR *** Vous n'êtes pas autorisé à envoyer des messages vers le RSS avec ce serveur"});
  }
  if (d.Connecte()) {
    d.Reste();
    d.Fermer();
    return resultat;
  }
  d.Reste();
  ligne(QStringLiteral("Connexion Fermée"));
  return false;
}

}  // namespace velorand::maintenance::diag
