/*
 * Checks the workstation: versions of the card libraries and reader software, the reader's date,
 * the number of files in the mailboxes and temporary folder, and the free space of four places.
 * Both tests gather their verdict in `ok` and carry on after a failure, so that one report shows
 * every problem found; only an unreadable reader date cuts the first one short.
 * ORVOSV_LireConfiguration must succeed before Groupe is called, because Groupe reads the output
 * of the last library operation. The clock and the disk measure come in as functions, and the
 * small helpers above the tests do the parsing, counting and rounding.
 */
#include "maintenance/diagnostic/diag_poste.h"

#include "common/contexte.h"
#include "common/fichiers.h"
#include "common/interface_ssv.h"
#include "common/liaison_orvosv32.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "tla/lecteur.h"
#include "transmission/envoi/boites.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <cmath>

namespace velorand::maintenance::diag {

namespace {


double Arrondi2(double v) { return std::round(v * 100.0) / 100.0; }

// The number at the start of a version field ("0550" gives 550), rounded.
int Version(const QByteArray& champ) {
  // The scan stops at the first character that is neither a digit nor a separator, and a separator
  // cannot come first. "3,18b" is cut to "3,18", read as 3.18 and rounded to 3. An empty field, or
  // one with two separators such as "1.2.3", does not convert and gives 0, which fails any
  // minimum.
  const QString t = depuisAnsi(champ).trimmed();
  int n = 0;
  while (n < t.size() && (t[n].isDigit() || ((t[n] == u'.' || t[n] == u',') && n > 0))) ++n;
  QString nombre = t.left(n);
  nombre.replace(u',', u'.');
  return static_cast<int>(std::lround(nombre.toDouble()));
}

// Checks the index against both the real list and the count the block declares, so a short answer
// gives an empty string and not a read past the end.
QString Champ(const SSVbloc& b, int i) {
  return i < b.champ.size() && i < b.nbchamps ? depuisAnsi(b.champ[i]).trimmed() : QString();
}

// The output group at `index` of the last operation; its type (negative: the library's answer).
int Groupe(ContexteApplication& ctx, int index, SSVbloc& bloc) {
  QByteArray tampon;
  const int type = ctx.orvosv32.ORVOSV_RecupStruct(index, tampon, tailles::Configuration);
  // On a negative answer `bloc` stays as the caller left it, and the value can go into the report
  // as an error code.
  if (type < 0) return type;
  bloc = DecoupeBufferSSV(tampon);
  return bloc.typegroupe;
}

QString Horodatage() {
  return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral("  ");
}

}  // namespace

// Adds to the counters without resetting them, which is what lets the recursion total a whole
// tree; the caller must start them at zero. The folder given is not counted itself: a root holding
// "a" and "a/b" with one file in each of the three gives 3 files and 2 folders.
void CompterFichiers(const QString& dossier, qint32& nbfichiers, qint32& nbdossiers) {
  const QFileInfo info(dossier);
  // exists() follows links and is false for a broken one, so isSymLink() is needed to have it
  // counted like a file and not like a missing path.
  if (!info.exists() && !info.isSymLink()) return;
  // A link to a folder also answers true to isDir(); the second test keeps it from being walked.
  if (!info.isDir() || info.isSymLink()) {
    --nbdossiers;
    return;
  }
  const QDir d(dossier);
  // Links to folders are not followed; hidden folders are not walked, as the system's listing hides them.
  const QFileInfoList sous = d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
  for (const QFileInfo& s : sous) {
    ++nbdossiers;
    CompterFichiers(s.filePath(), nbfichiers, nbdossiers);
  }
  // Hidden and system files are included here, although hidden folders are left out of the walk
  // above.
  nbfichiers += static_cast<qint32>(d.entryList(QDir::Files | QDir::Hidden | QDir::System).size());
}

bool MesureQStorageInfo(const QString& dossier, double& libre, double& total) {
  const QStorageInfo s(dossier);
  if (!s.isValid() || !s.isReady()) return false;
  // The space this user may write, which can be less than the free space of the disk when some is
  // reserved.
  libre = static_cast<double>(s.bytesAvailable());
  total = static_cast<double>(s.bytesTotal());
  return total > 0;
}

EspaceDisque MesurerEspace(const QString& dossier, const MesureDisque& mesure) {
  EspaceDisque e;
  // A folder that is missing is measured on the file system that would hold it.
  QString chemin = dossier;
  while (!chemin.isEmpty() && !QFileInfo::exists(chemin)) {
    const QString parent = QFileInfo(chemin).absolutePath();
    // At the root the parent is the path itself; without this stop the climb would not end. For a
    // missing "/a/b/c" where only "/a" exists, the loop goes through "/a/b" and stops on "/a".
    if (parent == chemin || parent == QFileInfo(chemin).absoluteFilePath()) break;
    chemin = parent;
  }
  double libre = 0, total = 0;
  // The order matters: the measure is called only if one was given and the path exists. Each
  // failure returns the zeros of a new EspaceDisque, which DiagDisque then treats as too little
  // space.
  if (chemin.isEmpty() || !QFileInfo::exists(chemin) || !mesure || !mesure(chemin, libre, total)) return e;
  // 1610612736 bytes become 1572864 KB, then 1536 MB, then 1.5 GB. Each unit starts from the
  // rounded one before it, so the last decimal may differ from a direct division.
  e.libreKo = std::round(libre / 1024.0);
  e.libreMo = Arrondi2(e.libreKo / 1024.0);
  e.libreGo = Arrondi2(e.libreMo / 1024.0);
  e.totalKo = std::round(total / 1024.0);
  e.totalMo = Arrondi2(e.totalKo / 1024.0);
  e.totalGo = Arrondi2(e.totalMo / 1024.0);
  return e;
}

QString NombreCourt(double valeur) {
  QString t = QString::number(Arrondi2(valeur), 'f', 2);
  // The zeros are removed only up to the point, so "100.00" becomes "100." and then "100", keeping
  // its own zeros; "1.50" becomes "1.5".
  if (t.contains(u'.')) {
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
  }
  // A tiny negative value rounds to zero but can keep its sign.
  if (t == QStringLiteral("-0")) t = QStringLiteral("0");
  return t.replace(u'.', u',');
}

bool DiagLecteur(ContexteApplication& ctx, const EtatDiag& etat, const Horloge& maintenant) {
  auto ligne = [&](const QString& t) { EcrireRapport(etat, false, t); };
  EcrireRapport(etat, true, QStringLiteral("Vérification du lecteur SESAM-Vitale"));
  bool ok = true;

  const int code = ctx.orvosv32.ORVOSV_LireConfiguration();
  // These zeros remain when the configuration cannot be read, so the three libraries are then also
  // listed as version 0 and marked incorrect.
  int versions[3] = {0, 0, 0};
  if (code != 0) {
    ligne(QStringLiteral("     Impossible de vérifier la version des API (erreur %1)").arg(code));
    ok = false;
  } else {
    SSVbloc g;
    const int type = Groupe(ctx, 0, g);
    // Group 60 carries the three library versions in its first fields, in the order of
    // kBibliotheques below. A missing field counts as version 0.
    if (type == 60) {
      for (int i = 0; i < 3; ++i) versions[i] = Version(i < g.champ.size() ? g.champ[i] : QByteArray());
    } else {
      ligne(QStringLiteral("     Impossible de vérifier la version des API (erreur %1)").arg(type));
      ok = false;
    }
  }
  static const char* const kBibliotheques[3] = {"SSV", "GALSS", "PSS"};
  // Same order as the names and as `versions`. A field "0320" is read as 320 and passes the 318
  // asked of the first library.
  static const int kMinimums[3] = {318, 310, 310};
  for (int i = 0; i < 3; ++i) {
    const bool bon = versions[i] >= kMinimums[i];
    ligne(QStringLiteral("     Bibliothèque %1 : %2").arg(QLatin1String(kBibliotheques[i])).arg(versions[i]) +
          (bon ? QStringLiteral(" (OK)") : QStringLiteral(" (Version incorrecte)")));
    ok = ok && bon;
  }

  SSVbloc lecteur;
  bool lecteurLu = false;
  if (code != 0) {
    ligne(QStringLiteral("     Impossible de vérifier la version du logiciel lecteur"));
    ok = false;
  } else if (Groupe(ctx, 1, lecteur) == 61) {
    lecteurLu = true;
  } else {
    ligne(QStringLiteral("     Impossible de vérifier la version du logiciel lecteur"));
    ok = false;
  }
  // The version is judged only for a reader with a single software that is not a TLA; the upper
  // case makes the prefix test ignore case.
  const bool unSeulLogiciel = Champ(lecteur, 4) == QStringLiteral("1") &&
                              !Champ(lecteur, 5).toUpper().startsWith(QStringLiteral("TLA"));
  if (!lecteurLu || unSeulLogiciel) {
    // Tests `lecteurLu` again because a group of another type may have filled `lecteur` with
    // fields that mean something else; the version is then 0 and fails.
    const int version = lecteurLu ? Version(lecteur.champ.value(6)) : 0;
    const bool bon = version >= 210;
    ligne(QStringLiteral("     Logiciel lecteur : %1").arg(version) +
          (bon ? QStringLiteral(" (OK)") : QStringLiteral(" (Version incorrecte)")));
    ok = ok && bon;
  } else {
    // `ok` is left alone here: nothing was measured, so the test can still pass and the check is
    // left to the user.
    ligne(QStringLiteral("     Logiciel lecteur : impossible de vérifier le logiciel lecteur"));
    ligne(QStringLiteral("                        sur un lecteur TLA ou multi-applicatif."));
    ligne(QStringLiteral("                        Vous devez vérifier manuellement les numéros de"));
    ligne(QStringLiteral("                        versions des logiciels installés dans le lecteur."));
  }

  ligne(QStringLiteral("Vérification de la date et de l'heure du lecteur"));
  // Taken once, so the date shown and the date compared below are the same even if midnight passes
  // during the call to the reader.
  const QDateTime ordinateur = maintenant ? maintenant() : QDateTime::currentDateTime();
  ligne(QStringLiteral("     Ordinateur : ") + tla::SpecDate(ordinateur.toString(QStringLiteral("yyyyMMddHHmm"))));
  QByteArray tampon(255, ' ');
  const int d = ctx.orvosv32.ORVOSV_LireDateLecteur(ctx.cartes.ressourcevitale, tampon, 255);
  if (d != 0) {
    ligne(QStringLiteral("     Impossible de vérifier la date et l'heure du lecteur"));
    return false;
  }
  // The answer ends at the first NUL if there is one; otherwise trimmed() removes the spaces the
  // buffer was filled with.
  const int nul = tampon.indexOf('\0');
  const QString reponse = depuisAnsi(nul < 0 ? tampon : tampon.left(nul)).trimmed();
  ligne(QStringLiteral("     Lecteur : ") + tla::SpecDate(reponse));
  // The dates alone are compared (YYYYMMDD): the time of day is shown, not judged.
  if (reponse.left(8) == ordinateur.toString(QStringLiteral("yyyyMMdd"))) {
    ligne(QStringLiteral("     (OK)"));
  } else {
    ligne(QStringLiteral("     Il y a trop une trop grande différence entre la date de votre lecteur et la date de "
                         "votre ordinateur."));
    ok = false;
  }
  return ok;
}

bool DiagDisque(ContexteApplication& ctx, const EtatDiag& etat, const MesureDisque& mesure) {
  auto date = [&](const QString& t) { EcrireRapport(etat, false, Horodatage() + t); };
  auto plain = [&](const QString& t) { EcrireRapport(etat, false, t); };
  auto blanc = [&] { EcrireRapport(etat, false, QStringLiteral(" ")); };
  EcrireRapport(etat, true, Horodatage() + QStringLiteral("Vérification du système de fichiers"));
  bool ok = true;

  const QString racine = transmission::RacineBAL(ctx);
  qint32 fichiers = 0, dossiers = 0;
  CompterFichiers(racine, fichiers, dossiers);
  blanc();
  date(QStringLiteral("Répertoire %1 : %2 fichier(s), %3 dossier(s)").arg(racine).arg(fichiers).arg(dossiers));
  const QFileInfoList boites = QDir(racine).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                                          QDir::System, QDir::Name);
  for (const QFileInfo& b : boites) {
    qint32 f = 0, n = 0;
    CompterFichiers(b.filePath(), f, n);
    // CompterFichiers gives -1 folder for a plain file, so a file lying directly in the root is
    // not listed as a mailbox.
    if (n != -1) date(QStringLiteral("    Boîte aux lettres %1 : %2 fichier(s)").arg(b.fileName()).arg(f));
  }

  const QString temp = RepertoireTemp();
  // The counters still hold the mailbox totals, and CompterFichiers would add to them.
  fichiers = dossiers = 0;
  CompterFichiers(temp, fichiers, dossiers);
  blanc();
  date(QStringLiteral("Répertoire temporaire %1 : %2 fichier(s), %3 dossier(s)").arg(temp).arg(fichiers).arg(dossiers));
  // Strict limits: exactly 1000 files and 50 folders still pass.
  if (fichiers > 1000 || dossiers > 50) {
    plain(QStringLiteral("    ATTENTION : le répertoire temporaire de Windows contient trop de fichiers"));
    plain(QStringLiteral("                ce qui risque de diminuer les performances du système."));
    plain(QStringLiteral("                Ce répertoire doit être nettoyé."));
    ok = false;
  }

  const QString base = ctx.espace.chemin(
      LireTexte(ctx.fichierinilocal, "general", "basefactu", QStringLiteral("c:\\Velorand\\bd\\sesam32.mdb"), 1000).trimmed());
  struct Bloc {
    QString entete, dossier;
    // In megabytes, since it is compared with `libreMo`.
    double minimum;
    int avertissement;  // 0 mailboxes, 1 base and temporary folder, 2 system disk
  };
  const Bloc blocs[] = {
      {QStringLiteral("Répertoire ") + racine, racine, 100, 0},
      {QStringLiteral("Répertoire des bases de données Velorand"), QFileInfo(base).absolutePath(), 100, 1},
      {QStringLiteral("Disque SYSTEME ") + ctx.espace.windows() + QStringLiteral(" "), ctx.espace.windows(), 200, 2},
      {QStringLiteral("Répertoire temporaire ") + temp, temp, 100, 1},
  };
  for (const Bloc& b : blocs) {
    blanc();
    date(b.entete);
    const EspaceDisque e = MesurerEspace(b.dossier, mesure);
    // The exact comparison works because Arrondi2 has already rounded to two decimals: a total of
    // 2047.9 MB gives 2.0 GB and takes the other branch, which prints a phrase instead of the
    // figure.
    if (e.totalGo != 2.0) {
      date(QStringLiteral("      Espace libre      : %1 Mo (%2 Go)").arg(NombreCourt(e.libreMo), NombreCourt(e.libreGo)));
      date(QStringLiteral("      Espace total      : %1 Mo (%2 Go)").arg(NombreCourt(e.totalMo), NombreCourt(e.totalGo)));
      // The total is 0 when the measure failed; the percentage is then left out to avoid a
      // division by zero.
      if (e.totalMo > 0)
        date(QStringLiteral("      Pourcentage libre : %1%").arg(std::lround(e.libreMo * 100.0 / e.totalMo)));
    } else {
      if (e.libreGo == 2.0)
        date(QStringLiteral("      Espace libre      : Supérieur à 2 Go"));
      else
        date(QStringLiteral("      Espace libre      : %1 Mo (%2 Go)").arg(NombreCourt(e.libreMo), NombreCourt(e.libreGo)));
      date(QStringLiteral("      Espace total      : Supérieur à 2 Go"));
    }
    // A place that could not be measured has 0 MB free and therefore fails too. With a minimum of
    // 100, 99.99 fails and 100 passes.
    if (e.libreMo < b.minimum) {
      ok = false;
      if (b.avertissement == 0) {
        plain(QStringLiteral("      ATTENTION : espace libre insuffisant"));
      } else if (b.avertissement == 1) {
        date(QStringLiteral("      ATTENTION : espace libre insuffisant"));
      } else {
        date(QStringLiteral("      ATTENTION : l'espace libre sur votre disque système est insuffisant"));
        date(QStringLiteral("                  ce qui risque de diminuer les performances du système."));
      }
    }
  }
  blanc();
  date(QStringLiteral("Fin vérification du système de fichiers"));
  return ok;
}

}  // namespace velorand::maintenance::diag
