#include "transmission/arl_facture.h"

#include "common/contexte.h"
#include "common/fichiers.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "common/programmes.h"
#include "common/texte_ansi.h"
#include "data/bases.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>

namespace velorand::transmission {

QString TexteTypeTraitement(const QString& type) {
  const QString t = type.trimmed();
  if (t.isEmpty() || t == QLatin1String("999")) return QStringLiteral("Accepté");
  static const QMap<QString, QString> textes{{QStringLiteral("1"), QStringLiteral("Structure lot incorrecte")},
                                             {QStringLiteral("2"), QStringLiteral("Contenu lot incorrect")},
                                             {QStringLiteral("3"), QStringLiteral("Carte PS en opposition")},
                                             {QStringLiteral("4"), QStringLiteral("Agrément du progiciel de santé")}};
  return textes.value(t);
}

QString TexteCodeTraitement(const QString& code) {
  const QString c = code.trimmed();
  if (c.isEmpty()) return QStringLiteral("Accepté");
  static const QMap<QString, QString> textes{
      {QStringLiteral("1001"), QStringLiteral("Structure lot incorrecte")},
      {QStringLiteral("1002"), QStringLiteral("Structure FSE incorrecte")},
      {QStringLiteral("2001"), QStringLiteral("Certificat lot incorrect")},
      {QStringLiteral("2002"), QStringLiteral("Contenu lot incorrect")},
      {QStringLiteral("2003"), QStringLiteral("Enregistrement fin de lot non intègre")},
      {QStringLiteral("2004"), QStringLiteral("Fin de lot incorrecte")},
      {QStringLiteral("2501"), QStringLiteral("FSE ou DRE avec chiffrement erroné")},
      {QStringLiteral("3001"), QStringLiteral("Contenu de FSE incorrect")},
      {QStringLiteral("3002"), QStringLiteral("CPS en opposition")},
      {QStringLiteral("4001"), QStringLiteral("Agrément logiciel non précisé")},
      {QStringLiteral("4002"), QStringLiteral("Progiciel de santé non agréé")},
      {QStringLiteral("4003"), QStringLiteral("Agrément logiciel périmé")},
      {QStringLiteral("4004"), QStringLiteral("Date de validité du logiciel non atteinte")},
      {QStringLiteral("4005"), QStringLiteral("TLA non homologué")},
      {QStringLiteral("4006"), QStringLiteral("Date de validité du TLA dépassée")},
      {QStringLiteral("4007"), QStringLiteral("Date de validité du TLA non atteinte")},
      {QStringLiteral("5001"), QStringLiteral("Lot créé depuis plus de 90 jours")},
      {QStringLiteral("5002"), QStringLiteral("Lot postdaté de plus de 2 jours")}};
  const auto it = textes.constFind(c);
  return it == textes.constEnd() ? QString() : c + QStringLiteral(" (") + *it + u')';
}

QString EcrireRapportARL(ContexteApplication& ctx, qint32 code) {
  data::BasesDonnees& bd = *ctx.bases;
  QSqlQuery f = bd.executer(
      QStringLiteral("SELECT d.SDES_CODE, d.SDES_NO_LOT, d.SDES_NOMPATIENT, d.SDES_PRENOMPATIENT, d.SDES_DATFSE, "
                     "d.SDES_NOM_PRAT, d.SDES_NO_EMETTEUR, d.SDES_DATE_ARL FROM stockage_DES d WHERE d.SDES_CODE = ?"),
      {code});
  if (!f.next()) {
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("Impossible d'imprimer le détail de l'accusé de réception :\rLa facture numéro "
                                         "%1 n'existe plus dans votre base Velorand.")
                              .arg(code));
    return {};
  }
  const QSqlRecord facture = f.record();
  QSqlQuery l = bd.executer(
      QStringLiteral("SELECT e.ENV_CODE, e.ENV_ARL_NO_LOT, e.ENV_ARL_NO_LOT_DRE, e.ENV_DATE_ENVOI, a.ARL_TYPE_CODE_TRAIT, "
                     "a.ARL_CODE_TRAIT, a.ARL_LIBELLE_TRAIT, e.ENV_DATE_ARL FROM ENVOI_LOT e JOIN ARL a ON a.ARL_CODE = "
                     "e.ENV_CODE_ARL WHERE e.ENV_CODE = ?"),
      {NZZero(facture.value(1))});
  if (!l.next()) {
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("Informations de la base de données insuffisantes pour imprimer le détail de "
                                         "l'accusé de réception."),
                          Dialogues::Icone::Exclamation);
    return {};
  }
  auto texte = [](const QVariant& v) { return NZTexte(v).toString().trimmed(); };
  auto dateHeure = [](const QVariant& v) {
    const QDateTime d = data::BasesDonnees::lireDateHeure(v);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
  };
  const QDate datfse = data::BasesDonnees::lireDate(facture.value(4));
  const QString numeroLot = NZZero(l.value(1)).toInt() > 0 ? QString::number(l.value(1).toInt()) : texte(l.value(2));
  const QStringList lignes{
      QStringLiteral("Détail de l'accusé de réception"),
      QString(),
      QStringLiteral("Praticien : %1 (%2)").arg(texte(facture.value(5)), texte(facture.value(6))),
      QStringLiteral("Facture : %1").arg(code),
      QStringLiteral("Patient : %1 %2").arg(texte(facture.value(2)), texte(facture.value(3))),
      QStringLiteral("Date de la facture : %1").arg(datfse.isValid() ? datfse.toString(QStringLiteral("dd/MM/yyyy")) : QString()),
      QStringLiteral("Lot envoyé : %1 (lot interne %2)").arg(numeroLot).arg(l.value(0).toInt()),
      QStringLiteral("Date d'envoi : %1").arg(dateHeure(l.value(3))),
      QStringLiteral("Accusé de réception reçu le : %1").arg(dateHeure(l.value(7))),
      QStringLiteral("Type de traitement : %1").arg(TexteTypeTraitement(texte(l.value(4)))),
      QStringLiteral("Code de traitement : %1").arg(TexteCodeTraitement(texte(l.value(5)))),
      QStringLiteral("Libellé : %1").arg(texte(l.value(6)))};
  QDir().mkpath(ctx.espace.log());
  const QString chemin = ctx.espace.log() + QStringLiteral("/ARL_%1.log").arg(code, 8, 10, QLatin1Char('0'));
  try {
    EcrireFichierPourAutres(chemin, versAnsi(lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
  } catch (const Erreur& e) {
    ctx.dialogues.message(QStringLiteral("Velorand"), e.description(), Dialogues::Icone::Exclamation);
    return {};
  }
  return chemin;
}

void ImprimerARL(ContexteApplication& ctx, qint32 code) {
  const QString chemin = EcrireRapportARL(ctx, code);
  if (chemin.isEmpty()) return;
  ExecuteFichier(ctx, LireTexte(ctx.fichierinilocal, "general", "editeurtexte"), chemin);
}

}  // namespace velorand::transmission
