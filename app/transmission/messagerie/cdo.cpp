#include "transmission/messagerie/cdo.h"

#include "common/contexte.h"
#include "common/erreur.h"
#include "common/profil.h"
#include "transmission/reglages/base64.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <zlib.h>

namespace velorand::transmission::messagerie {

namespace {

// One header line: no line end may slip in from a setting or a subject.
QByteArray Entete(const char* nom, const QString& valeur) {
  QByteArray v = valeur.toLatin1();
  v.replace('\r', ' ').replace('\n', ' ');
  return QByteArray(nom) + ": " + v + "\r\n";
}

[[noreturn]] void Refus(const QString& texte) { throw Erreur(numeros::ErreurInattendue, texte); }

QString DossierTravail(ContexteApplication& ctx) {
  const QString d = ctx.espace.racine + QStringLiteral("/tmp/");
  if (!QDir().mkpath(d)) Refus(QStringLiteral("Envoi CDO : impossible de créer le dossier temporaire %1.").arg(d));
  QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return d;
}

void Ecrire(const QString& chemin, const QByteArray& octets) {
  QSaveFile f(chemin);
  if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size() || !f.commit())
    Refus(QStringLiteral("Envoi CDO : impossible d'écrire le fichier %1.").arg(chemin));
}

}  // namespace

QByteArray MessageCDO(const QString& expediteur, const QString& destinataire, const QString& sujet,
                      const QString& description, const QByteArray& base64) {
  QByteArray m;
  m += Entete("From", expediteur);
  m += Entete("To", destinataire);
  m += Entete("Subject", sujet);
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
  QByteArray sortie(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(octets.size()))) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(octets.constData()));
  z.avail_in = static_cast<uInt>(octets.size());
  z.next_out = reinterpret_cast<Bytef*>(sortie.data());
  z.avail_out = static_cast<uInt>(sortie.size());
  const int r = deflate(&z, Z_FINISH);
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
      const QString dossier = LireTexte(ctx.fichierinilocal, "options", "dossierdepotcdo").trimmed();
      if (dossier.isEmpty())
        Refus(QStringLiteral("Envoi CDO : aucun dossier de dépôt n'est paramétré ([options] dossierdepotcdo)."));
      const QString d = ctx.espace.chemin(dossier);
      if (!QDir().mkpath(d)) Refus(QStringLiteral("Envoi CDO : impossible de créer le dossier de dépôt %1.").arg(d));
      // A unique name: two messages of one second never overwrite each other.
      for (int i = 0; i < 1000; ++i) {
        const QString nom = QDir(d).filePath(
            QStringLiteral("%1-%2.eml").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"))).arg(i));
        if (QFile::exists(nom)) continue;
        Ecrire(nom, message);
        return 0;
      }
      Refus(QStringLiteral("Envoi CDO : plus aucun nom libre dans le dossier de dépôt %1.").arg(d));
    }
    case 2:
    case 3:
      Refus(QStringLiteral("Envoi CDO : l'envoi SMTP direct (mode %1 de optionsmtplocaloudistant) n'est pas disponible "
                           "dans cette version ; utilisez l'envoi internet habituel ([options] utiliserCDO = 0).")
                .arg(mode));
    case 4:
      Refus(QStringLiteral("Envoi CDO : l'authentification intégrée de Windows (mode 4 de optionsmtplocaloudistant) "
                           "n'existe pas sur ce système ; choisissez le mode 1, 2 ou 3."));
    default:
      Refus(QStringLiteral("Envoi CDO : le mode d'envoi %1 de optionsmtplocaloudistant est inconnu.").arg(mode));
  }
}

}  // namespace velorand::transmission::messagerie
