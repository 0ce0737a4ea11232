// The diagnostic tool without mail: the report writer, the file-system test
// on a real tree with the disk space injected, the reader test against the
// SSV stand-in, the window offscreen and the support archive.
#include "diag_test.h"

#include "common/erreur.h"
#include "common/sablier.h"
#include "common/sablier_qt.h"
#include "maintenance/diagnostic/diag_poste.h"
#include "maintenance/diagnostic/formdiag.h"
#include "maintenance/fenetres/formdiag_qt.h"
#include "velorand/utf8_qt.h"

#include <QProcess>
#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>

#include <tuple>

using namespace velorand;
using namespace velorand::maintenance;
using namespace velorand::maintenance::diag;
using velorand::maintenance::test::AvecDiag;

namespace {

// The lines without their time stamp ("dd/mm/yyyy hh:mm:ss  ").
QStringList SansHeure(QStringList lignes) {
  // The pattern is anchored at the start and takes in the two spaces after the time. A date
  // further along, as in "Lecteur : 05/03/2026 12:00", stays, and so does a line that has no
  // stamp.
  static const QRegularExpression heure(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d  "));
  for (QString& l : lignes) l.remove(heure);
  return lignes;
}

// Three writes to one path show the two flags. The first flag set to true starts the report
// afresh, so "ancien" is lost. The last argument set to false holds back the line end, so "fin"
// lands on the same line as "Début ".
TEST(RapportDiag, NouveauVideAjouteEtIgnoreLesErreurs) {
  velorand::testing::TempWorkspace ws;
  EtatDiag e;
  e.fichierrapport = QString::fromStdString(ws.path("r.log"));
  EcrireRapport(e, false, N("ancien"));
  EcrireRapport(e, true, N("Début "), false);
  EcrireRapport(e, false, N("fin"));
  QFile f(e.fichierrapport);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The report holds one byte per character here, E9 for "é", and ends its line with CR LF. The
  // literal is cut in two because "\xe9b" would be read as one longer hexadecimal escape.
  EXPECT_EQ(f.readAll(), QByteArray("D\xe9" "but fin\r\n"));
  // No path, no folder: nothing written, nothing raised.
  e.fichierrapport.clear();
  EcrireRapport(e, true, N("x"));
  // The missing folders are not created on the way, so the file cannot exist afterwards.
  e.fichierrapport = QString::fromStdString(ws.path("pas/de/dossier/r.log"));
  EcrireRapport(e, true, N("x"));
  EXPECT_FALSE(QFile::exists(e.fichierrapport));
}

TEST(CompterFichiers, ArbreFichierEtAbsent) {
  velorand::testing::TempWorkspace ws;
  const QString d = QString::fromStdString(ws.path("arbre"));
  QDir().mkpath(d + "/a/b");
  QDir().mkpath(d + "/.cache");
  // Opening for writing is enough to create an empty file, and the temporary QFile closes it at
  // once. The four files sit at three depths, one of them hidden.
  for (const char* f : {"/1", "/a/2", "/a/b/3", "/a/b/.4"}) QFile(d + f).open(QIODevice::WriteOnly);
  // The link points at a sibling already counted. Following it would count 2, 3 and .4 twice and
  // give 7 files instead of 4.
  ASSERT_TRUE(QFile::link(d + "/a", d + "/lien"));
  qint32 fichiers = 0, dossiers = 0;
  CompterFichiers(d, fichiers, dossiers);
  EXPECT_EQ(fichiers, 4);   // hidden files count
  EXPECT_EQ(dossiers, 2);   // a and a/b; the link is not followed, the hidden folder not walked
  qint32 f2 = 0, d2 = 0;
  CompterFichiers(d + "/1", f2, d2);
  // A path that is a plain file is told by a folder count of -1. An absent path leaves both counts
  // at zero, so a caller can tell the two cases apart.
  EXPECT_EQ(d2, -1);
  f2 = d2 = 0;
  CompterFichiers(d + "/absent", f2, d2);
  EXPECT_EQ(f2, 0);
  EXPECT_EQ(d2, 0);
}

// The short form uses a decimal comma whatever the C++ literal shows, drops useless zeros and puts
// no separator between thousands.
TEST(EspaceDisque, NombresCourts) {
  EXPECT_EQ(NombreCourt(1536), N("1536"));
  EXPECT_EQ(NombreCourt(1.5), N("1,5"));
  EXPECT_EQ(NombreCourt(0.25), N("0,25"));
  EXPECT_EQ(NombreCourt(0), N("0"));
}

class EssaiDiagDisque : public AvecDiag {
 protected:
  // Every folder 10 GB of 20 free, but those of the map.
  bool Mesure(const QString& dossier, double& libre, double& total) {
    // Both sides go through absolutePath, so a trailing slash on one of them does not hide a
    // match. An entry of {0, 0} returns false and so plays a file system that cannot be measured.
    for (auto it = espaces_.begin(); it != espaces_.end(); ++it)
      if (QDir(dossier).absolutePath() == QDir(it.key()).absolutePath()) {
        libre = it.value().first;
        total = it.value().second;
        return total > 0;
      }
    // 10 x 2^30 bytes is 10240 MB or 10 GB, half of the total, which gives the 50% expected in the
    // report.
    libre = 10.0 * (1 << 30);
    total = 20.0 * (1 << 30);
    return true;
  }
  bool Lancer(EtatDiag& e) {
    // The lambda reads espaces_ when the test calls it, so a test can change the map between two
    // runs without building anything again.
    return DiagDisque(*ctx_, e, [this](const QString& d, double& l, double& t) { return Mesure(d, l, t); });
  }
  QMap<QString, std::pair<double, double>> espaces_;
};

TEST_F(EssaiDiagDisque, SeuilsDuDossierTemporaire) {
  // The temporary folder is filled exactly to its limits: 1000 files in x, and 50 folders, which
  // are x and d1 to d49. Both values must still pass.
  Fichiers(temp_ + "/x", 1000);
  for (int i = 1; i < 50; ++i) QDir().mkpath(temp_ + "/d" + QString::number(i));
  Fichiers(racine_ + "0123456789", 2);
  Fichiers(racine_, 1, QStringLiteral("fichier_seul"));
  EtatDiag e = Etat(TestDisque);
  EXPECT_TRUE(Lancer(e)) << Lignes(e).join(u'\n').toStdString();
  const QStringList l = SansHeure(Lignes(e));
  EXPECT_EQ(l[0], N("Vérification du système de fichiers"));
  EXPECT_EQ(l[1], N(" "));
  // The root total goes down into the mailboxes: two files in 0123456789 plus the lone file beside
  // it make 3, with one folder.
  EXPECT_EQ(l[2], N("Répertoire ") + racine_ + N(" : 3 fichier(s), 1 dossier(s)"));
  EXPECT_EQ(l[3], N("    Boîte aux lettres 0123456789 : 2 fichier(s)"));  // the plain file is no mailbox
  EXPECT_TRUE(l.contains(N("Répertoire temporaire ") + temp_ + N("/ : 1000 fichier(s), 50 dossier(s)")))
      << l.join(u'\n').toStdString();
  EXPECT_TRUE(l.contains(N("      Espace libre      : 10240 Mo (10 Go)")));
  EXPECT_TRUE(l.contains(N("      Pourcentage libre : 50%")));
  EXPECT_EQ(l.last(), N("Fin vérification du système de fichiers"));

  // 1001 files, or 51 folders, fail; the report holds the last run only.
  Fichiers(temp_ + "/x", 1, QStringLiteral("en_plus"));
  EXPECT_FALSE(Lancer(e));
  EXPECT_EQ(Lignes(e).filter(N("Vérification du système")).size(), 1);
  EXPECT_TRUE(Lignes(e).contains(N("    ATTENTION : le répertoire temporaire de Windows contient trop de fichiers")));
  // Back to 1000 files, the run passes again. That leaves the folder count as the sole cause when
  // d50 brings it from 50 to 51.
  QFile::remove(temp_ + "/x/en_plus0");
  EXPECT_TRUE(Lancer(e));
  QDir().mkpath(temp_ + "/d50");
  EXPECT_FALSE(Lancer(e));
}

// The limits differ by folder: 150 MB fails on the system disk and passes on the mailbox root,
// while 250 MB is enough for the system disk.
TEST_F(EssaiDiagDisque, EspaceLibreParDisque) {
  const double mo = 1 << 20;
  // 150 MB free: too little for the system disk only.
  espaces_[ctx_->espace.windows()] = {150 * mo, 1000 * mo};
  EtatDiag e = Etat(TestDisque);
  EXPECT_FALSE(Lancer(e));
  QStringList l = SansHeure(Lignes(e));
  EXPECT_TRUE(l.contains(N("      ATTENTION : l'espace libre sur votre disque système est insuffisant")));
  // The other folders keep the default 10 GB, so a second warning would mean that the system limit
  // had been applied to one of them.
  EXPECT_EQ(l.filter(N("ATTENTION")).size(), 1) << l.join(u'\n').toStdString();
  espaces_[ctx_->espace.windows()] = {250 * mo, 1000 * mo};
  espaces_[racine_] = {150 * mo, 1000 * mo};
  EXPECT_TRUE(Lancer(e));
  espaces_.clear();

  // A total of exactly 2.00 GB: the older query's ceiling.
  espaces_[racine_] = {2048 * mo, 2048 * mo};
  // 2048 x 2^20 is 2^31 bytes. At that exact total the sizes give way to "Supérieur à 2 Go", and a
  // blank line follows where a percentage would otherwise stand.
  EXPECT_TRUE(Lancer(e));
  l = SansHeure(Lignes(e));
  // indexOf compares whole lines, so it finds the heading of the disk space block and not the
  // earlier line for the same folder that goes on with its file counts.
  const int i = l.indexOf(N("Répertoire ") + racine_);
  ASSERT_GE(i, 0);
  EXPECT_EQ(l[i + 1], N("      Espace libre      : Supérieur à 2 Go"));
  EXPECT_EQ(l[i + 2], N("      Espace total      : Supérieur à 2 Go"));
  EXPECT_EQ(l[i + 3], N(" "));

  // A file system that cannot be measured: zeros, no percentage, the warning.
  espaces_[racine_] = {0, 0};
  EXPECT_FALSE(Lancer(e));
  l = SansHeure(Lignes(e));
  const int j = l.indexOf(N("Répertoire ") + racine_);
  EXPECT_EQ(l[j + 1], N("      Espace libre      : 0 Mo (0 Go)"));
  EXPECT_EQ(l[j + 2], N("      Espace total      : 0 Mo (0 Go)"));
  EXPECT_EQ(l[j + 3], N("      ATTENTION : espace libre insuffisant"));
}

class EssaiDiagLecteur : public AvecDiag {
 protected:
  // The reader's clock is set first, then the test runs with the computer's clock injected. The
  // result therefore does not depend on the time at which the suite runs.
  bool Lancer(EtatDiag& e, const QDateTime& ordinateur, const QDateTime& lecteur) {
    // The date goes over as text with its length: yyyyMMddHHmm is 12 characters.
    EXPECT_EQ(ctx_->orvosv32.ORVOSV_MajDateLecteur(QStringLiteral("Log_SV"), lecteur.toString("yyyyMMddHHmm"), 12), 0);
    return DiagLecteur(*ctx_, e, [&] { return ordinateur; });
  }
};

TEST_F(EssaiDiagLecteur, VersionsEtHorloge) {
  EtatDiag e = Etat(TestLecteur);
  const QDateTime midi(QDate(2026, 3, 5), QTime(12, 0));
  ASSERT_TRUE(Lancer(e, midi, midi)) << Lignes(e).join(u'\n').toStdString();
  QStringList l = Lignes(e);
  EXPECT_EQ(l[0], N("Vérification du lecteur SESAM-Vitale"));
  EXPECT_EQ(l[1], N("     Bibliothèque SSV : 550 (OK)"));
  EXPECT_EQ(l[2], N("     Bibliothèque GALSS : 340 (OK)"));
  EXPECT_EQ(l[3], N("     Bibliothèque PSS : 330 (OK)"));
  EXPECT_EQ(l[4], N("     Logiciel lecteur : 300 (OK)"));
  EXPECT_TRUE(l.contains(N("     Ordinateur : 05/03/2026 12:00")));
  EXPECT_TRUE(l.contains(N("     Lecteur : 05/03/2026 12:00")));
  EXPECT_EQ(l.last(), N("     (OK)"));

  // The dates alone are compared: minutes or hours off on the same day pass;
  // one minute across midnight fails.
  EXPECT_TRUE(Lancer(e, midi, midi.addSecs(30 * 60)));
  EXPECT_TRUE(Lancer(e, midi, midi.addSecs(2 * 3600)));
  EXPECT_EQ(Lignes(e).last(), N("     (OK)"));
  // The computer stands at 6 March 00:00 and the reader at 5 March 23:59. One minute apart is
  // refused, where two hours apart on the same day was accepted just above.
  const QDateTime minuit(QDate(2026, 3, 6), QTime(0, 0));
  EXPECT_FALSE(Lancer(e, minuit, minuit.addSecs(-60)));
  EXPECT_TRUE(Lignes(e).contains(N("     Lecteur : 05/03/2026 23:59")));
  EXPECT_EQ(Lignes(e).last(),
            N("     Il y a trop une trop grande différence entre la date de votre lecteur et la date de votre ordinateur."));
}

// The reader software passes from version 210 on; 209 fails.
TEST_F(EssaiDiagLecteur, LogicielLecteurAuMinimum) {
  const QString galss = QString::fromStdString(ws_.path("etc/galss.ini"));
  const QDateTime midi(QDate(2026, 3, 5), QTime(12, 0));
  for (const auto& [version, ligne, bon] :
       {std::tuple{"0210", "     Logiciel lecteur : 210 (OK)", true},
        std::tuple{"0209", "     Logiciel lecteur : 209 (Version incorrecte)", false}}) {
    // The version is written on four digits and reported as a number, so "0210" comes out as 210.
    EcrireTexte(galss, "LECTEUR_DEMO", "VersionLogiciel", QString::fromLatin1(version));
    EtatDiag e = Etat(TestLecteur);
    EXPECT_EQ(Lancer(e, midi, midi), bon) << version;
    // value(4) gives an empty string when the report is too short, so the comparison fails cleanly
    // where an index would stop the program.
    EXPECT_EQ(Lignes(e).value(4), N(ligne)) << version;
  }
}

TEST_F(EssaiDiagLecteur, ConfigurationIllisible) {
  // The forced code is hexadecimal and the report prints it in decimal: 0400 becomes 1024.
  ASSERT_EQ(orvosv_test::LecteurDemo({"forcer", "SSV_LireConfig", "0400"}), 0);
  EtatDiag e = Etat(TestLecteur);
  EXPECT_FALSE(DiagLecteur(*ctx_, e));
  const QStringList l = Lignes(e);
  ASSERT_GE(l.size(), 6);
  EXPECT_EQ(l[1], N("     Impossible de vérifier la version des API (erreur 1024)"));
  EXPECT_EQ(l[2], N("     Bibliothèque SSV : 0 (Version incorrecte)"));
  EXPECT_EQ(l[5], N("     Impossible de vérifier la version du logiciel lecteur"));
}

// ---------------------------------------------------------------------------

class FenetreDiag : public AvecDiag {
 protected:
  // The base class runs first because it provides ctx_ and its database. The current practitioner,
  // 7, must match the inserted row: the windows take from it the number used in the report names,
  // 12345678 followed by the key 9.
  void SetUp() override {
    AvecDiag::SetUp();
    ctx_->transmission.protocoletransmission = 2;
    ctx_->cartes.praticien.idpscourant = 7;
    ctx_->bases->executer(QStringLiteral("INSERT INTO praticien (idps, nomps, noidentfac, cleidentfac, noidentnat, "
                                         "cleidentnat) VALUES (7, 'MARTIN', '12345678', '9', '99900011122', '3')"));
  }
};

TEST_F(FenetreDiag, IndicateursEtOrdreDuTestComplet) {
  QList<bool> resultats{true, false, true, true};
  CrochetsFormDiag c;
  // The hook stands in for the real tests. It reads resultats by reference, so changing an entry
  // changes the outcome of the next click.
  c.test = [&](EtatDiag& e, int i) {
    EcrireRapport(e, true, QStringLiteral("essai %1").arg(i));
    return resultats[i];
  };
  QString ouvert;
  c.ouvrirRapport = [&](const QString& chemin) { ouvert = chemin; };
  FormDiag f(*ctx_, nullptr, c);
  f.show();
  for (int i = 0; i < kNombreTests; ++i) EXPECT_EQ(f.modele().indicateur(i), N("orange"));
  // Opening the window must write no report; the folder may exist as long as it is empty.
  EXPECT_FALSE(QDir(DossierDiag(*ctx_)).exists() && !QDir(DossierDiag(*ctx_)).isEmpty());
  EXPECT_EQ(f.controleur().etat.identdiag, N("12345678"));

  qobject_cast<QPushButton*>(f.widget(Indice("btnTest", 3)))->click();
  EXPECT_EQ(f.modele().indicateur(3), N("vert"));
  EXPECT_TRUE(f.widget(Indice("vert", 3))->isVisible());
  resultats[3] = false;
  qobject_cast<QPushButton*>(f.widget(Indice("btnTest", 3)))->click();
  EXPECT_EQ(f.modele().indicateur(3), N("rouge"));
  // Clicking the indicator opens the report of that test. The hook records the path, so no outside
  // viewer is started.
  qobject_cast<QPushButton*>(f.widget(Indice("rouge", 3)))->click();
  EXPECT_EQ(ouvert, DossierDiag(*ctx_) + N("Diag123456789DISQUE.log"));

  // The single runs above are wiped from the list, which then holds the full run alone. Test 1
  // fails in it, and 2 and 3 still follow.
  f.controleur().ordre.clear();
  qobject_cast<QPushButton*>(f.widget(N("btnTestAll")))->click();
  EXPECT_EQ(f.controleur().ordre, (QList<int>{0, 1, 2, 3}));
  EXPECT_EQ(f.modele().indicateur(1), N("rouge"));
  EXPECT_EQ(f.modele().indicateur(0), N("vert"));
  for (int i = 0; i < kNombreTests; ++i) EXPECT_TRUE(f.widget(Indice("btnTest", i))->isEnabled());

  // Under the health network the reports carry the national identifier less its last character.
  ctx_->transmission.protocoletransmission = 1;
  // A new window is built because the identifier is checked as it stands at opening. 99900011122
  // loses its last character and gives 9990001112, then the key 3 makes 99900011123.
  FormDiag g(*ctx_, nullptr, c);
  EXPECT_EQ(g.controleur().etat.identdiag + g.controleur().etat.clediag, N("99900011123"));
}

// The hourglass while one test runs, the pointer back when it ends, a test
// that raises included.
TEST_F(FenetreDiag, SablierPendantUnTest) {
  InstallerSablierQt();
  Qt::CursorShape pendant = Qt::ArrowCursor;
  CrochetsFormDiag c;
  c.test = [&](EtatDiag&, int i) -> bool {
    // overrideCursor() is null when no cursor has been set, hence the check before its shape is
    // read.
    pendant = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
    if (i == TestLecteur) throw Erreur(5, N("lecteur absent"));
    return true;
  };
  FormDiag f(*ctx_, nullptr, c);
  f.show();
  for (int i : {TestDisque, TestLecteur}) {
    // Reset before each click, so that the hourglass seen is that of this run and not one left by
    // the previous test.
    pendant = Qt::ArrowCursor;
    qobject_cast<QPushButton*>(f.widget(Indice("btnTest", i)))->click();
    EXPECT_EQ(pendant, Qt::WaitCursor) << i;
    // Qt keeps override cursors on a stack. A null here shows that the hourglass was taken off,
    // even when the test left by an exception.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << i;
    EXPECT_TRUE(f.widget(Indice("btnTest", i))->isEnabled()) << i;
  }
  // The hourglass was installed for the whole process; it is taken out so that later tests do not
  // inherit it.
  Sablier::installer({});
}

TEST_F(FenetreDiag, LeVraiTestDisqueEtUneErreurLevee) {
  FormDiag f(*ctx_);
  // A protocol without mail settings: no server.
  ctx_->transmission.protocoletransmission = 0;
  EXPECT_FALSE(f.controleur().LancerTest(TestPOP));
  EtatDiag e = f.controleur().etat;
  // The path is set on a copy of the state, so reading the POP report leaves the controller as it
  // was.
  e.fichierrapport = FichierRapport(*ctx_, e, TestPOP);
  EXPECT_EQ(Lignes(e), (QStringList{N("Connexion au serveur : "), N("ERREUR : serveur non défini")}));
  ctx_->transmission.protocoletransmission = 2;

  // The real measure passes only where the disk of the workspace has room and can be measured.
  const EspaceDisque ici = MesurerEspace(racine_, MesureQStorageInfo);
  // The outcome depends on the machine's own disk, so a full or unmeasurable one skips the rest of
  // the test instead of failing it.
  if (ici.totalMo <= 0 || ici.libreMo < 200)
    GTEST_SKIP() << "Le disque de " << racine_.toStdString() << " n'a pas 200 Mo libres mesurables ici ("
                 << ici.libreMo << " Mo libres sur " << ici.totalMo << " Mo)";
  EXPECT_TRUE(f.controleur().LancerTest(TestDisque));
  EXPECT_EQ(f.modele().indicateur(TestDisque), N("vert"));
  // One file above the limit of 1000, on a disk that has just passed, so the change from green to
  // red comes from the temporary folder.
  Fichiers(temp_ + "/plein", 1001);
  EXPECT_FALSE(f.controleur().LancerTest(TestDisque));
  EXPECT_EQ(f.modele().indicateur(TestDisque), N("rouge"));
}

TEST_F(FenetreDiag, ArchiveDuSupport) {
  const QString etc = ctx_->espace.windows();
  velorand::testing::writeFile((etc + "/orvosv32.ini").toStdString(),
                               "[Options]\r\nrepdll=x\r\n[0123456789]\r\nPop3Password=$vs1$abc\r\nSmtppassword=c2VjcmV0\r\n"
                               "Smtpuser=dXNlcg==\r\n");
  // This file ends its lines with LF and the previous one with CR LF. The checks below rely on
  // that difference to tell which file a blanked password comes from.
  velorand::testing::writeFile((etc + "/rss.ini").toStdString(), "[0123456789]\nPop3Password=enclair\nPop3Server=x\n");
  EcrireTexte(ctx_->fichierinilocal, "general", "adressesupport", N("support@velorand.test"));
  Fichiers(racine_ + "0123456789/In", 2);
  QDir().mkpath(DossierDiag(*ctx_));
  // An archive left under another number, which the new run must clear away.
  velorand::testing::writeFile((DossierDiag(*ctx_) + "Diag999.zip").toStdString(), "ancienne");

  CrochetsFormDiag c;
  c.test = [](EtatDiag& e, int i) {
    EcrireRapport(e, true, QStringLiteral("essai %1").arg(i));
    return true;
  };
  FormDiag f(*ctx_, nullptr, c);
  // The answers are queued before the click because the dialogues open during it: No to the
  // mailboxes, then Ok to the closing message.
  boites_.repondre(Dialogues::Non);
  boites_.repondre(Dialogues::Ok);
  qobject_cast<QPushButton*>(f.widget(N("Command2")))->click();
  ASSERT_EQ(boites_.questions().size(), 2u);
  EXPECT_TRUE(boites_.questions()[0].texte.startsWith(N("Désirez-vous inclure le répertoire des boites aux lettres")));
  const QString archive = DossierDiag(*ctx_) + N("Diag123456789.zip");
  EXPECT_TRUE(boites_.questions()[1].texte.contains(QDir::toNativeSeparators(archive)));
  EXPECT_TRUE(boites_.questions()[1].texte.contains(N("Message électronique à 'support@velorand.test', ")));
  EXPECT_FALSE(QFile::exists(DossierDiag(*ctx_) + "Diag999.zip"));
  EXPECT_FALSE(QFile::exists(archive + ".tmp"));

  QProcess unzip;
  // The -Z1 option lists bare entry names, one per line, which the split below relies on. The
  // unzip program must be installed.
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
  ASSERT_TRUE(unzip.waitForFinished(30000));
  const QStringList entrees = QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  // No test was launched by hand, so the reports found here come from the run that the archive
  // button starts.
  for (const char* n : {"Diag/Diag123456789POP.log", "Diag/Diag123456789DISQUE.log", "etc/vlsoin.ini", "etc/orvosv32.ini",
                        "etc/rss.ini"})
    EXPECT_TRUE(entrees.contains(N(n))) << n << "\n" << entrees.join(u'\n').toStdString();
  EXPECT_TRUE(entrees.filter(N("BAL/")).isEmpty());
  QProcess p;
  // With -p both files come out one after the other on the same output, so one byte array serves
  // for all the checks.
  p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, QStringLiteral("etc/orvosv32.ini"), QStringLiteral("etc/rss.ini")});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QByteArray ini = p.readAllStandardOutput();
  EXPECT_TRUE(ini.contains("Pop3Password=\r\n")) << ini.toStdString();
  EXPECT_TRUE(ini.contains("Smtppassword=\r\n"));
  // The user name stays readable; what gets blanked is the value of the password keys, however
  // their capitals are written.
  EXPECT_TRUE(ini.contains("Smtpuser=dXNlcg==\r\n"));
  EXPECT_TRUE(ini.contains("Pop3Password=\n"));
  EXPECT_FALSE(ini.contains("enclair"));
  EXPECT_FALSE(ini.contains("c2VjcmV0"));
  // The originals are untouched.
  EXPECT_NE(velorand::testing::readFile((etc + "/rss.ini").toStdString()).find("enclair"), std::string::npos);

  // Yes: the mailboxes go in.
  boites_.repondre(Dialogues::Oui);
  boites_.repondre(Dialogues::Ok);
  // Called directly, without the button. The archive has the same name as before, so the mailbox
  // entry found below also shows that the old one was replaced.
  f.controleur().GenererDossierSupport();
  QProcess u2;
  u2.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
  ASSERT_TRUE(u2.waitForFinished(30000));
  EXPECT_TRUE(QString::fromUtf8(u2.readAllStandardOutput()).contains(N("BAL/0123456789/In/f1")));
}

}  // namespace
