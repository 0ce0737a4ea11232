/*
 * Assembles a text report about the workstation, one line at a time, by handing finished strings
 * to the caller's `ajouter`. Values that go through `ligne` are computed in a step of their own,
 * so a failure costs that line and the next ones still come. Some steps feed later ones: the
 * approval flag read at the start decides the version suffix and the debug table, and the billing
 * number found for one mailbox line is reused by the seven after it. The card components come
 * late, after `ceder` has run. The overload without callbacks gathers the same lines into a list.
 */
#include "settings/rapport_poste.h"

#include "common/contexte.h"
#include "common/erreur.h"
#include "common/fichiers.h"
#include "common/profil.h"
#include "common/versions.h"
#include "data/bases.h"
#include "data/parametres.h"
#include "settings/composants_sesam.h"
#include "transmission/envoi/boites.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>

namespace velorand::settings {

namespace {

// clang-format off
const QList<CleModeTest> kClesModeTest = {
    {false, "general", "encoursagrement", "1", "0"},
    {false, "general", "codepinlecteur", "1", "0"},
    {false, "general", "TestDAZE", "1", "0"},
    {false, "general", "simulTLA", "1", "0"},
    {false, "general", "toutTLA", "1", "0"},
    {false, "general", "cartevirtuelle", "1", "0"},
    {false, "general", "afficheconventionunique", "1", "0"},
    {false, "general", "Afficheerreurparcours", "1", "0"},
    {false, "general", "gestionparcours", "1", "1"},
    {false, "options", "LogErreurSV", "1", "0"},
    {false, "options", "cartevirtuelle", "1", "0"},
    {false, "RSS", "test", "1", "0"},
    {false, "RSS", "centretest", "349", "349"},
    {false, "FORCAGE_DEBUG", "typeflux", "0", "0"},
    {false, "FORCAGE_DEBUG", "forcage_type", "0", "0"},
    {false, "FORCAGE_DEBUG", "destinataire", "0", "0"},
    {false, "FORCAGE_DEBUG", "typeTLA", "0", "0"},
    {false, "FORCAGE_DEBUG", "agrementradio", "0", "0"},
    {false, "FORCAGE_DEBUG", "STSMotifAppel", "0", "0"},
    {false, "FORCAGE_DEBUG", "STSNoPresta", "0", "0"},
    {false, "FORCAGE_DEBUG", "entete_fichier", "0", "0"},
    {true, "Options", "DumpAll", "1", "0"},
    // The last exchange stays kept in user mode too, for support.
    {true, "Options", "DumpLast", "1", "1"},
};
// clang-format on

data::BasesDonnees& base(ContexteApplication& ctx) {
  // Raising here, rather than dereferencing an empty pointer, lets a report step that needs the
  // base drop out while the lines that need no base are still produced.
  if (!ctx.bases) throw Erreur(numeros::ErreurInattendue, QStringLiteral("La base de facturation n'est pas ouverte."));
  return *ctx.bases;
}

// The width is a minimum, not a limit: 7 gives "07", 12 gives "12" and 123 stays "123".
QString deuxChiffres(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Any value outside 0 to 3, negative ones included, falls to the last label, so the line never
// lacks a name.
QString canal(long protocole) {
  switch (protocole) {
    case 0: return QStringLiteral("Xmodem");
    case 1: return QStringLiteral("Réseau Santé Social");
    case 2: return QStringLiteral("Internet");
    case 3: return QStringLiteral("Wanadoo santé");
    default: return QStringLiteral("Liberalis");
  }
}

}  // namespace

// The reference is to a constant of the namespace, so callers may keep it and iterate it without a
// copy.
const QList<CleModeTest>& ClesModeTest() { return kClesModeTest; }

void ConfigurationPoste(ContexteApplication& ctx, const std::function<void(const QString&)>& ajouter,
                        const std::function<void()>& ceder) {
  const QString ini = ctx.fichierinilocal;
  const QString orvosv = ctx.espace.profil(QStringLiteral("orvosv32.ini"));
  const QString windows = RepertoireWindows(ctx.espace);
  const QString programme = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
  // The label is joined to the value inside the step and `ajouter` is called last: when `valeur`
  // raises, nothing has been emitted yet, so no label is left without its value. The lambdas
  // capture by reference, which holds because each one is run within this call.
  auto ligne = [&](const QString& libelle, const std::function<QString()>& valeur) {
    EtapeRapport([&] { ajouter(libelle + valeur()); });
  };
  // Read once for two different tests: any non-zero value adds the development suffix to the
  // version line, while only the value 1 opens the debug table further down.
  const long agrement = LireEntier(ini, "general", "encoursagrement", 0);

  // Table A: the program, the system, the debug keys. The version shows the three
  // numbers the main window shows (major, minor, build).
  ligne(QStringLiteral("[STR] Velorand version "), [&] {
    // Each number is padded to two digits, so version 5, 3, 12 reads "05.03.12".
    const VersionFichier v = VersionProgramme();
    return deuxChiffres(v.majeur) + QLatin1Char('.') + deuxChiffres(v.mineur) + QLatin1Char('.') +
           deuxChiffres(v.build) +
           (agrement != 0 ? QStringLiteral(" [Mode développement - Ctrl+F12=Mode utilisateur]") : QString());
  });
  // This line and the next two are fixed texts: nothing is read from the workstation for them, so
  // they change only by editing the code.
  ajouter(QStringLiteral("[STR] Cahier des charges SESAM-Vitale : ") + QStringLiteral(" - CdC 1.40.9"));
  ajouter(QStringLiteral("[STR] Socle Technique de Référence : 1.40.9.1"));
  ajouter(QStringLiteral("[STR] Type d'O.S. : 7 (Windows 32 bits)"));
  ajouter(QString());
  ligne(QStringLiteral("[SYS] Dossier Windows : "), [&] { return windows; });
  ligne(QStringLiteral("[SYS] Dossier Système : "), [&] { return RepertoireSysteme(ctx.espace); });
  ligne(QStringLiteral("[SYS] Dossier Temporaire : "), [&] { return RepertoireTemp(); });
  ligne(QStringLiteral("[SYS] Application : "), [&] { return programme; });
  EtapeRapport([&] {
    const QFileInfo f(programme);
    const QDateTime date = f.lastModified();
    // The date line is left out altogether when there is no application object, no file or no
    // valid date, rather than shown with an empty value.
    if (!programme.isEmpty() && f.exists() && date.isValid())
      ajouter(QStringLiteral("[SYS] Date de génération : ") + QLocale::system().toString(date, QLocale::ShortFormat));
  });
  if (LireEntier(ini, "general", "paslect", 0) != 0)
    ajouter(QStringLiteral("[SYS] Mode \"sans lecteur SESAM-Vitale\""));
  ligne(QStringLiteral("[SYS] Bibliothèque interne d'accès SESAM-Vitale : version "), [&] {
    // The digits are cut by position: the first two are the bit width, the third the major number,
    // the next two the minor. A value of 32140 therefore reads "1.40 (32 bits)".
    const QString n = QString::number(ctx.orvosv32.ORVOSV_VersionNumber());
    return n.mid(2, 1) + QLatin1Char('.') + n.mid(3, 2) + QStringLiteral(" (") + n.left(2) + QStringLiteral(" bits)");
  });
  // The tool library here is the Qt toolkit the program runs on (window list,
  // dates): its version number is major * 100 + minor, read at run time.
  ligne(QStringLiteral("[SYS] Bibliothèque d'outils ORVOUTI32 version "), [&] {
    const QStringList v = QString::fromLatin1(qVersion()).split(u'.');
    // Multiplying by 100 keeps two digits for the minor number: Qt 6.5 gives 605, shown as "6.05",
    // and 5.15 gives 515, shown as "5.15". A major number of two digits would not fit this cut.
    const QString n = QString::number(v.value(0).toInt() * 100 + v.value(1).toInt());
    return n.left(1) + QLatin1Char('.') + n.right(2) + QStringLiteral(" (32 bits)");
  });
  ligne(QStringLiteral("[SYS] Télétransmission par : "), [&] {
    // An absent key counts as 1, so the line then shows the label of case 1 and not that of case
    // 0.
    QString t = canal(LireEntier(ini, "ParamEnv", "protocole", 1));
    const long test = LireEntier(ini, "RSS", "test", 0);
    // This is a side effect on shared state: producing the line also refreshes the flag in the
    // context, so removing or skipping the step would leave the flag at its earlier value.
    ctx.parametres.testRSS = static_cast<qint32>(test);
    // The centre number is shown only in test mode; when its key is absent the line says 999,
    // which is not the 349 that the mode switch table holds.
    if (test != 0)
      t += QStringLiteral(" (MODE TEST centre ") + QString::number(LireEntier(ini, "RSS", "centretest", 999)) +
           QLatin1Char(')');
    return t;
  });
  ajouter(ctx.transmission.compressionenvoi != 0 ? QStringLiteral("[SYS] Compression des flux : Activée")
                                                 : QStringLiteral("[SYS] Compression des flux : Désactivée"));
  ajouter(ctx.parametres.modecentresante ? QStringLiteral("[SYS] Mode Centre de Santé : Activé")
                                         : QStringLiteral("[SYS] Mode Centre de Santé : Désactivé"));
  ajouter(QString());
  if (agrement == 1) {
    // Table D: each key read now, with 0 when absent; the labels name vlsoin.ini whatever the main INI's name.
    for (const CleModeTest& c : kClesModeTest) {
      const QString fichier = c.orvosv32 ? QStringLiteral("orvosv32.ini") : QStringLiteral("vlsoin.ini");
      // The value goes through a number, so a key holding text does not appear as typed. The file
      // name in the label is only for display; the file read is chosen in the lambda below.
      ligne(QStringLiteral("[DBG] %1/%2/%3 : ").arg(fichier, QLatin1String(c.section), QLatin1String(c.cle)),
            [&] { return QString::number(LireEntier(c.orvosv32 ? orvosv : ini, c.section, c.cle, 0)); });
    }
  }
  ajouter(QString());

  // Table B: the settings files, the bases, the mailboxes.
  auto texte = [&](const char* cle) { return LireTexte(ini, "general", cle, {}, 256); };
  ligne(QStringLiteral("[INI] Fichier de paramétrage général : "), [&] { return texte("velorandini"); });
  ligne(QStringLiteral("[INI] Fichier de paramétrage local : "), [&] {
    // A name beginning with "VLS" in any case is taken as a bare name and prefixed with the
    // Windows folder: "vlsoin.ini" becomes that folder, a slash, then "vlsoin.ini". Other names
    // are shown unchanged.
    const QString& nom = ctx.parametres.nomfichierini;
    return nom.left(3).toUpper() == QLatin1String("VLS") ? windows + QLatin1Char('/') + nom : nom;
  });
  ligne(QStringLiteral("[INI] Fichier de paramétrage ORVOSV32 : "), [&] { return orvosv; });
  ajouter(QString());
  ligne(QStringLiteral("[BD] Base facturation : "), [&] { return texte("basefactu"); });
  ligne(QStringLiteral("[BD] Base patients : "), [&] { return texte("basepatient"); });
  ligne(QStringLiteral("[BD] Base d'envoi : "), [&] { return texte("baseenvoi"); });
  ligne(QStringLiteral("[BD] Base CCAM : "), [&] {
    // Three sources are tried in order: the key in orvoccam.ini, the same key in the main INI,
    // then a default path under the root folder. An empty text in the first counts as absent.
    const QString ccam = LireTexte(ctx.espace.profil(QStringLiteral("orvoccam.ini")), "general", "baseccam", {}, 256);
    if (!ccam.isEmpty()) return ccam;
    return LireTexte(ini, "general", "baseccam", ctx.espace.racine + QStringLiteral("/bd/CCAM.mdb"), 256);
  });
  ligne(QStringLiteral("[BD] Base détail : "), [&] { return texte("basedetail"); });
  ajouter(QString());
  // Declared outside the step because the mailbox lines below need it. If the step fails it stays
  // empty, and those lines are then asked for with an empty number.
  QString facturation;
  ligne(QStringLiteral("[BAL] Identification de facturation : "), [&] {
    // Called only for its check: the returned reference is dropped, but a closed base raises here,
    // before the billing number is looked up.
    base(ctx);
    facturation = transmission::NoFacturationPraticienCourant(ctx);
    return facturation;
  });
  using transmission::DossierBAL;
  const std::pair<const char*, DossierBAL> boites[] = {
      {"[BAL] Boites aux lettres : ", DossierBAL::Racine},
      {"[BAL] Boite aux lettres praticien : ", DossierBAL::Praticien},
      {"[BAL] Boite aux lettres d'entrée : ", DossierBAL::In},
      {"[BAL] Boite aux lettres de sortie : ", DossierBAL::Out},
      {"[BAL] Boite aux lettres des erreurs : ", DossierBAL::Err},
      {"[BAL] Boite aux lettres des conventions : ", DossierBAL::Conv},
      {"[BAL] Boite aux lettres (divers) : ", DossierBAL::Div}};
  for (const auto& boite : boites)
    ligne(QString::fromUtf8(boite.first),
          [&] { return transmission::CheminsBALPraticien(ctx, facturation, boite.second); });

  // The SESAM-Vitale components, once what is there is painted.
  if (ceder) ceder();
  LignesComposantsSesam(ctx, ajouter);

  // Table C: the reference-table versions and the forcing parameters.
  ajouter(QString());
  EtapeRapport([&] {
    // The unknown version is the starting value, and the inner step replaces it only on success. A
    // failed query or a missing row therefore still gives a line, because the outer step adds
    // `version` in either case.
    QString version = QStringLiteral("[ORGADEST] Version de la table : inconnue");
    EtapeRapport([&] {
      QSqlQuery q = base(ctx).executer(QStringLiteral(
          "select regime, caisse, centre from orgadest where upper(libelle) = 'VERSION DE LA TABLE'"));
      if (!q.next()) return;
      // A Null column becomes an empty part and the dots stay, so the values 3, Null, 7 read
      // "3..7".
      auto nz = [&](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
      version = QStringLiteral("[ORGADEST] Version de la table : ") + nz(0) + QLatin1Char('.') + nz(1) +
                QLatin1Char('.') + nz(2);
    });
    ajouter(version);
  });
  ajouter(QString());
  const std::pair<const char*, const char*> amc[] = {{"[AMC] Table des conventions : ", "VER_CONVENTIONS"},
                                                     {"[AMC] Table des correspondances : ", "VER_CORRESPONDANCE"},
                                                     {"[AMC] Table des regroupements : ", "VER_REGROUPEMENTS"}};
  for (const auto& parametre : amc)
    ligne(QString::fromUtf8(parametre.first), [&] {
      QString n = QString::fromLatin1(parametre.second);
      return data::LireParametre(base(ctx), n, {});
    });
  ajouter(QString());
  EtapeRapport([&] {
    QSqlQuery q =
        base(ctx).executer(QStringLiteral("select nom, valeur from parametres where nom like 'FORCAGE%' order by nom"));
    // Parameters with a Null value are skipped, while an empty text still gives a line ending in
    // "=". A failure part-way keeps the lines already added.
    while (q.next())
      if (!q.value(1).isNull()) ajouter(q.value(0).toString() + QLatin1Char('=') + q.value(1).toString().trimmed());
  });
}

QStringList ConfigurationPoste(ContexteApplication& ctx) {
  QStringList lignes;
  // No `ceder` is passed, so the whole report is built without a pause; the callback runs during
  // the call only, which makes capturing the local list by reference valid.
  ConfigurationPoste(ctx, [&](const QString& l) { lignes << l; });
  return lignes;
}

}  // namespace velorand::settings
