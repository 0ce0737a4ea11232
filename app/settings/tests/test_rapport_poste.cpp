// test-servers: postgres
// The workstation configuration report on a workspace with the stand-ins: a
// golden list reviewed by hand, then the lines that each setting changes; the
// reference-table versions and forcing rows on both engines.
#include "velorand_dossiers.h"
#include "poste_sesam.h"

#include "common/versions.h"
#include "settings/composants_sesam.h"
#include "settings/rapport_poste.h"

#include <QFile>

using namespace velorand;
using namespace velorand::settings;
using namespace velorand::settings::test;

namespace {

QString golden(const char* nom) {
  QFile f(QString::fromStdString(velorand::testing::dossierSource() + "/app/settings/tests/donnees/") + QLatin1String(nom));
  // The marker carries the file's name, so a comparison against a golden file that cannot be
  // opened fails with that name in its message.
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("#absent ") + QLatin1String(nom);
  return QString::fromUtf8(f.readAll());
}

// Nothing is cached here: rapport() and lignes() build the whole report again at each call, so a
// test can change a setting and ask once more, while a list kept in a variable stays as it was.
// neutre() puts @RACINE@ in place of the workspace folder, which keeps the expected texts
// independent of where the test runs.
class Rapport : public PosteSesam {
 protected:
  QStringList rapport() { return ConfigurationPoste(ctx); }
  void ecrire(const char* section, const char* cle, const QString& valeur) { EcrireTexte(ini, section, cle, valeur); }
  // The lines that begin with `debut`.
  QStringList lignes(const QString& debut) { return rapport().filter(QRegularExpression(u'^' + QRegularExpression::escape(debut))); }
};

TEST_F(Rapport, ListeDeReference) {
  b->executer(QStringLiteral("insert into praticien (idps, nomps, noidentfac, cleidentfac) values (7, 'DEMO', '99100001', '9')"));
  // Row 7 has a billing number; with a current practitioner who has one, the report raises no
  // message, which the end of this test checks.
  ctx.cartes.praticien.idpscourant = 7;
  b->executer(QStringLiteral("insert into parametres (nom, valeur) values ('FORCAGEU', ' 1 '), ('FORCAGEA', '2'), "
                             "('FORCAGEN', null)"));
  b->executer(QStringLiteral("insert into parametres (nom, valeur) values ('VER_CONVENTIONS', '2026.01')"));
  // join() puts no line end after the last line, so one is added to match a text file that ends
  // with a newline.
  const QString texte = neutre(rapport().join(u'\n') + u'\n');
  EXPECT_EQ(texte, golden("rapport.txt")) << texte.toStdString();
  EXPECT_TRUE(boites.questions().empty());
  // The tool library's line: the toolkit's major and two digits of its minor version.
  const QStringList qt = QString::fromLatin1(qVersion()).split(u'.');
  // The minor number is padded to two digits and the third number is dropped: a toolkit 6.5.3
  // gives "6.05".
  EXPECT_EQ(lignes(QStringLiteral("[SYS] Bibliothèque d'outils ")),
            QStringList{QStringLiteral("[SYS] Bibliothèque d'outils ORVOUTI32 version %1.%2 (32 bits)")
                            .arg(qt.value(0))
                            .arg(qt.value(1).toInt(), 2, 10, QLatin1Char('0'))});
}

TEST_F(Rapport, ModeAgrementEtTransmission) {
  // encoursagrement 0: no suffix, no [DBG], two empty lines between [SYS] and [INI].
  QStringList r = rapport();
  const VersionFichier v = VersionProgramme();
  // The expected line is built from VersionProgramme(), so a new program version does not break
  // the test. Each part takes at least two digits: 5, 4 and 12 give "05.04.12".
  EXPECT_EQ(r[0], QStringLiteral("[STR] Velorand version %1.%2.%3")
                      .arg(v.majeur, 2, 10, QLatin1Char('0'))
                      .arg(v.mineur, 2, 10, QLatin1Char('0'))
                      .arg(v.build, 2, 10, QLatin1Char('0')));
  EXPECT_FALSE(r[0].contains(QStringLiteral("Mode développement")));
  EXPECT_TRUE(r.filter(QStringLiteral("[DBG]")).isEmpty());
  const qsizetype debutIni = r.indexOf(QRegularExpression(QStringLiteral("\\[INI\\].*")));
  // indexOf gives -1 when no line matches, and the checks below read up to three lines before this
  // index, so the test must stop here if it is smaller than 3.
  ASSERT_GE(debutIni, 3);
  EXPECT_EQ(r[debutIni - 1], QString());
  EXPECT_EQ(r[debutIni - 2], QString());
  EXPECT_TRUE(r[debutIni - 3].startsWith(QStringLiteral("[SYS] Mode Centre de Santé")));
  // 1: the suffix and the 23 debug lines; 2: the suffix only.
  ecrire("general", "encoursagrement", QStringLiteral("1"));
  r = rapport();
  EXPECT_TRUE(r[0].endsWith(QStringLiteral(" [Mode développement - Ctrl+F12=Mode utilisateur]")));
  // Exactly 23 lines, with the first and the last checked below, fix the extent of the block
  // without listing it.
  EXPECT_EQ(r.filter(QStringLiteral("[DBG]")).size(), 23);
  EXPECT_EQ(r.filter(QStringLiteral("[DBG]")).first(), QStringLiteral("[DBG] vlsoin.ini/general/encoursagrement : 1"));
  EXPECT_EQ(r.filter(QStringLiteral("[DBG]")).last(), QStringLiteral("[DBG] orvosv32.ini/Options/DumpLast : 0"));
  ecrire("general", "encoursagrement", QStringLiteral("2"));
  r = rapport();
  EXPECT_TRUE(r[0].endsWith(QStringLiteral(" [Mode développement - Ctrl+F12=Mode utilisateur]")));
  EXPECT_TRUE(r.filter(QStringLiteral("[DBG]")).isEmpty());

  struct Cas {
    const char* protocole;
    const char* canal;
  };
  // The null row must come first: it stands for a key not written yet, and the later rows write
  // the key without removing it. An absent key gives the same channel as "1", used further down,
  // and "4" and "9" both give Liberalis.
  for (const Cas& c : {Cas{nullptr, "Réseau Santé Social"}, Cas{"0", "Xmodem"}, Cas{"4", "Liberalis"}, Cas{"9", "Liberalis"}}) {
    if (c.protocole) ecrire("ParamEnv", "protocole", QLatin1String(c.protocole));
    EXPECT_EQ(lignes(QStringLiteral("[SYS] Télétransmission")),
              QStringList{QStringLiteral("[SYS] Télétransmission par : ") + QString::fromUtf8(c.canal)})
        << c.canal;
  }
  // [RSS] test without centretest: centre 999 on the line, 0 in the debug block; the flag stored.
  ecrire("general", "encoursagrement", QStringLiteral("1"));
  ecrire("RSS", "test", QStringLiteral("1"));
  // The loop above left the protocol at "9"; without this line the report would name Liberalis.
  ecrire("ParamEnv", "protocole", QStringLiteral("1"));
  r = rapport();
  EXPECT_EQ(r.filter(QStringLiteral("[SYS] Télétransmission")),
            QStringList{QStringLiteral("[SYS] Télétransmission par : Réseau Santé Social (MODE TEST centre 999)")});
  EXPECT_TRUE(r.contains(QStringLiteral("[DBG] vlsoin.ini/RSS/centretest : 0")));
  // Building the report also has this effect on the context: the flag read from the INI is kept in
  // ctx.parametres.
  EXPECT_EQ(ctx.parametres.testRSS, 1);
}

TEST_F(Rapport, FichiersEtBases) {
  EXPECT_EQ(neutre(lignes(QStringLiteral("[INI] Fichier de paramétrage local")).join(u'|')),
            QStringLiteral("[INI] Fichier de paramétrage local : @RACINE@/etc/vlsoin.ini"));
  // An absolute path is shown as it stands. The value is changed in the context, not in an INI
  // file.
  ctx.parametres.nomfichierini = QStringLiteral("/srv/conf/site.ini");
  EXPECT_EQ(lignes(QStringLiteral("[INI] Fichier de paramétrage local")),
            QStringList{QStringLiteral("[INI] Fichier de paramétrage local : /srv/conf/site.ini")});
  // A relative name is placed under the workspace's etc folder, so "vls/site.ini" becomes
  // "@RACINE@/etc/vls/site.ini".
  ctx.parametres.nomfichierini = QStringLiteral("vls/site.ini");
  EXPECT_EQ(neutre(lignes(QStringLiteral("[INI] Fichier de paramétrage local")).join(u'|')),
            QStringLiteral("[INI] Fichier de paramétrage local : @RACINE@/etc/vls/site.ini"));
  // No orvoccam.ini and no baseccam: the program's folder.
  EXPECT_EQ(neutre(lignes(QStringLiteral("[BD] Base CCAM")).join(u'|')), QStringLiteral("[BD] Base CCAM : @RACINE@/bd/CCAM.mdb"));
  // Unlike the default, a configured value is printed as stored: not resolved against a folder,
  // its backslash kept.
  ecrire("general", "baseccam", QStringLiteral("bd\\ccam2.mdb"));
  EXPECT_EQ(lignes(QStringLiteral("[BD] Base CCAM")), QStringList{QStringLiteral("[BD] Base CCAM : bd\\ccam2.mdb")});
  // vlsoin.ini still holds bd\ccam2.mdb at this point, so the result shows that orvoccam.ini comes
  // first.
  EcrireTexte(ctx.espace.profil(QStringLiteral("orvoccam.ini")), "general", "baseccam", QStringLiteral("D:\\ccam.mdb"));
  EXPECT_EQ(lignes(QStringLiteral("[BD] Base CCAM")), QStringList{QStringLiteral("[BD] Base CCAM : D:\\ccam.mdb")});
  // An absent key: the label alone.
  EXPECT_EQ(lignes(QStringLiteral("[BD] Base détail")), QStringList{QStringLiteral("[BD] Base détail : bd\\detail.mdb")});
  // An empty value does not remove the line: its label stays, with the blank after the colon.
  ecrire("general", "basedetail", QString());
  EXPECT_EQ(lignes(QStringLiteral("[BD] Base détail")), QStringList{QStringLiteral("[BD] Base détail : ")});
}

TEST_F(Rapport, PraticienSansNumeroDeFacturation) {
  // The report is built once and then filtered, because lignes() would run it all again. The
  // missing number does not stop it: the lines that need the number are still there, without it.
  const QStringList r = rapport();
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].texte,
            QStringLiteral("Erreur grave : Impossible de récupérer l'identification de facturation du praticien en cours"));
  EXPECT_TRUE(r.contains(QStringLiteral("[BAL] Identification de facturation : ")));
  // The two slashes at the end enclose the empty billing number.
  EXPECT_EQ(neutre(r.filter(QStringLiteral("[BAL] Boite aux lettres praticien")).join(u'|')),
            QStringLiteral("[BAL] Boite aux lettres praticien : @RACINE@/Velorand/BAL//"));
}

TEST_F(Rapport, VersionsDesTablesEtForcages) {
  // A lambda and not a value: each call builds the report again and sees the row just deleted or
  // inserted.
  auto version = [&] { return lignes(QStringLiteral("[ORGADEST]")).join(u'|'); };
  // upper() removes the version row however its label is spelt, so the next check really meets a
  // table without one.
  b->executer(QStringLiteral("delete from orgadest where upper(libelle) = 'VERSION DE LA TABLE'"));
  EXPECT_EQ(version(), QStringLiteral("[ORGADEST] Version de la table : inconnue"));
  b->executer(QStringLiteral("insert into orgadest (regime, caisse, centre, libelle) values (1, 2, null, 'Version de la table')"));
  // The version is regime, caisse and centre joined by dots. A null centre leaves its place empty
  // but keeps the dot: 1, 2 and null give "1.2.".
  EXPECT_EQ(version(), QStringLiteral("[ORGADEST] Version de la table : 1.2."));
  // No forcing row: the report ends with its empty line.
  b->executer(QStringLiteral("delete from parametres where nom like 'FORCAGE%'"));
  QStringList r = rapport();
  EXPECT_EQ(r.last(), QString());
  EXPECT_EQ(r[r.size() - 2], QStringLiteral("[AMC] Table des regroupements : "));
  b->executer(QStringLiteral("insert into parametres (nom, valeur) values ('FORCAGEU', ' 1 '), ('FORCAGEA', 'x')"));
  r = rapport();
  // The rows were inserted U then A and come out sorted by name, with the blanks around the 1
  // removed.
  EXPECT_EQ(r.mid(r.size() - 2), (QStringList{QStringLiteral("FORCAGEA=x"), QStringLiteral("FORCAGEU=1")}));
}

TEST_F(Rapport, LecteurQuiNeRepondPasEtTerminal) {
  // Makes the demonstration reader answer F001 to this one function. The assertion stops the test
  // if the forcing itself fails, since the report would then describe a reader that answers.
  ASSERT_EQ(velorand::testing::lecteurDemo({"forcer", "SSV_LireConfig", "F001"}), 0);
  QStringList r = rapport();
  qsizetype i = r.indexOf(QStringLiteral("[SSV] (Pas de réponse du lecteur)"));
  ASSERT_GE(i, 0);
  EXPECT_EQ(r[i + 1], QString());
  // A silent reader costs only its own group: one line, an empty line, and the report goes on with
  // [SRT].
  EXPECT_TRUE(r[i + 2].startsWith(QStringLiteral("[SRT] Sesam.ini : ")));
  EXPECT_TRUE(r.filter(QStringLiteral("[TLA]")).isEmpty());
  // A terminal in use that does not answer: its line, then the [CPS] group.
  ctx.parametres.tlaactif = true;
  ASSERT_EQ(velorand::testing::lecteurDemo({"forcer", "SSV_IdentifierTLA", "F001"}), 0);
  r = rapport();
  i = r.indexOf(QStringLiteral("[TLA] (Pas de réponse du lecteur)"));
  // At least 1 and not 0, because the line before this one is read next.
  ASSERT_GE(i, 1);
  EXPECT_EQ(r[i - 1], QString());
  EXPECT_EQ(r[i + 1], QString());
  EXPECT_TRUE(r[i + 2].startsWith(QStringLiteral("[CPS] Version CPSW32.DLL : ")));
}

TEST_F(Rapport, BibliothequesDeCarte) {
  const QStringList r = lignes(QStringLiteral("[CPS]"));
  // The size is asserted because entries 1 and 2 are read below.
  ASSERT_EQ(r.size(), 3);
  // The stand-ins have no practitioner-card libraries of these two names: 0.0.0.
  EXPECT_EQ(r[1], QStringLiteral("[CPS] Version SSCASW32.DLL : 0.0.0"));
  EXPECT_EQ(r[2], QStringLiteral("[CPS] Version CPTABW32.DLL : 0.0.0"));
}

// Table C's queries on both engines, without a service library.
class TablesDuRapport : public ::testing::TestWithParam<data::Moteur> {};

TEST_P(TablesDuRapport, VersionsEtForcages) {
  // Each run opens its workstation on the engine given as parameter, so the same rows and the same
  // expected lines serve both.
  Poste poste(GetParam());
  poste.ctx.bases->executer(QStringLiteral("delete from orgadest where upper(libelle) = 'VERSION DE LA TABLE'"));
  // The label is written in mixed case on purpose: a plain comparison of texts is case-sensitive
  // by default in SQLite and in PostgreSQL, and the report has to find the row all the same.
  poste.ctx.bases->executer(
      QStringLiteral("insert into orgadest (regime, caisse, centre, libelle) values (1, 2, null, 'Version de la TABLE')"));
  poste.ctx.bases->executer(QStringLiteral("delete from parametres where nom like 'FORCAGE%'"));
  poste.ctx.bases->executer(QStringLiteral("insert into parametres (nom, valeur) values ('FORCAGEU', ' 1 '), "
                                           "('FORCAGEA', '2'), ('FORCAGEN', null), ('VER_CONVENTIONS', '7')"));
  const QStringList r = ConfigurationPoste(poste.ctx);
  const qsizetype i = r.indexOf(QStringLiteral("[ORGADEST] Version de la table : 1.2."));
  ASSERT_GE(i, 0);
  // Taking everything up to the end also proves what is missing: FORCAGEN, whose value is null,
  // gives no line. A reference table without a version row keeps its label, and the forcing rows
  // are sorted by name and trimmed.
  EXPECT_EQ(r.mid(i + 1), (QStringList{QString(), QStringLiteral("[AMC] Table des conventions : 7"),
                                       QStringLiteral("[AMC] Table des correspondances : "),
                                       QStringLiteral("[AMC] Table des regroupements : "), QString(),
                                       QStringLiteral("FORCAGEA=2"), QStringLiteral("FORCAGEU=1")}));
}

// Runs the test once per engine; the PostgreSQL run needs a server.
INSTANTIATE_TEST_SUITE_P(Moteurs, TablesDuRapport, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

// The component lines from what the components answered, case by case.
SSVbloc groupe(int32_t type, const QList<QByteArray>& champs) {
  SSVbloc g;
  g.typegroupe = type;
  // With no fields the list still gets one empty entry while nbchamps stays 0, so in that case the
  // two sizes differ.
  g.champ = champs.isEmpty() ? QList<QByteArray>{QByteArray()} : champs;
  g.nbchamps = static_cast<int32_t>(champs.size());
  return g;
}

TEST(LignesComposants, GroupesDesComposants) {
  // The order matters: groups 60 to 63 are looked for at the first four places, and the groups 64
  // that follow can be repeated.
  const QList<SSVbloc> config{groupe(60, {"0540", "123", "0110"}),
                              groupe(61, {"FAB", "TYPE", "SERIE", "07", "3", "EIX", "0300", "202601010000", "CK"}),
                              groupe(62, {"a", "b", "c", "d", "e", "f"}),
                              groupe(63, {"g", "h", "i", "j"}),
                              groupe(64, {"1", "SSV", "5.50"}),
                              groupe(64, {"2", "SRT"}),  // without its value: no line
                              groupe(64, {"3", "STS", "1.00"})};
  const QStringList l = LignesSSV(0, config);
  // An empty line, 3 lines for group 60, 9 for 61, 6 for 62, 4 for 63, another empty line, then
  // the 2 groups 64 that have a value: 26 in all. The indexes used below follow from this sum, for
  // example 12 for the last line of group 61 (1 + 3 + 9 - 1).
  ASSERT_EQ(l.size(), 1 + 3 + 9 + 6 + 4 + 1 + 2);
  EXPECT_EQ(l[0], QString());
  EXPECT_EQ(l[1], QStringLiteral("[SSV] Version SSV : 05.40"));
  // The expected texts fit the first two and the last two characters around a dot: "0540" gives
  // "05.40", and "123" gives "12.23", its 2 being used twice.
  EXPECT_EQ(l[2], QStringLiteral("[SSV] Version GALSS : 12.23"));
  EXPECT_EQ(l[12], QStringLiteral("[SSV] Checksum Logiciel Lecteur : CK"));
  EXPECT_EQ(l[18], QStringLiteral("[SSV] Numéro de version RUF: f"));
  EXPECT_EQ(l[23], QString());
  // The second field is the label and the third the value; the first one is not shown.
  EXPECT_EQ(l.mid(24), (QStringList{QStringLiteral("[SSV] SSV : 5.50"), QStringLiteral("[SSV] STS : 1.00")}));
  // Another group at a fixed index: that table only is left out.
  const QStringList sans60 = LignesSSV(0, {groupe(62, {}), config[1]});
  // Group 62 stands where 60 is expected. The empty line that opens the list goes away with the
  // lines of group 60.
  EXPECT_EQ(sans60.first(), QStringLiteral("[SSV] Constructeur Lecteur : FAB"));
  // A code other than 0 wins over the groups: config is full here, yet only the message comes out.
  EXPECT_EQ(LignesSSV(0xF001, config), QStringList{QStringLiteral("[SSV] (Pas de réponse du lecteur)")});

  const SSVbloc srt = groupe(3600, {"REF", "57.00", "202501010000", "1", "Commentaire", "R2", "5.50"});
  // The group's last field, 5.50, is printed first, the others follow in their order, and the
  // library version passed as argument closes the list.
  EXPECT_EQ(LignesSRT(0, {srt}, QStringLiteral("5.50.0")),
            (QStringList{QString(), QStringLiteral("[SRT] Version partie logicielle : 5.50"),
                         QStringLiteral("[SRT] Version Référentiel : REF"), QStringLiteral("[SRT] Version base CCAM : 57.00"),
                         QStringLiteral("[SRT] Date Modif Référentiel : 202501010000"),
                         QStringLiteral("[SRT] Variante Référentiel : 1"),
                         QStringLiteral("[SRT] Commentaire Référentiel : Commentaire"),
                         QStringLiteral("[SRT] Révision Référentiel : R2"), QStringLiteral("[SRT] Version SRTW32.DLL : 5.50.0")}));
  EXPECT_TRUE(LignesSRT(0, {groupe(3190, {"REF"})}, QStringLiteral("1.0.0")).isEmpty());
  // An error here gives no line at all, not even the empty one, where LignesSSV and LignesTLA give
  // a message.
  EXPECT_TRUE(LignesSRT(1, {srt}, QStringLiteral("1.0.0")).isEmpty());

  const QStringList sts = LignesSTS(0, {groupe(3780, {"A", "0100", "0001", "1", "Premier"}),
                                        groupe(3780, {"B", "0200", "0002", "2", "Second"})});
  // Each module opens with its own empty line, and the variant, fourth in the group, moves up to
  // follow the identification.
  EXPECT_EQ(sts, (QStringList{QString(), QStringLiteral("[STS] Identification module : A"), QStringLiteral("[STS] Variante : 1"),
                              QStringLiteral("[STS]     Version module : 0100"),
                              QStringLiteral("[STS]     Version Fichier Tables : 0001"),
                              QStringLiteral("[STS]     Commentaire : Premier"), QString(),
                              QStringLiteral("[STS] Identification module : B"), QStringLiteral("[STS] Variante : 2"),
                              QStringLiteral("[STS]     Version module : 0200"),
                              QStringLiteral("[STS]     Version Fichier Tables : 0002"),
                              QStringLiteral("[STS]     Commentaire : Second")}));
  EXPECT_TRUE(LignesSTS(3, {groupe(3780, {"A"})}).isEmpty());

  EXPECT_EQ(LignesTLA(0, {groupe(65, {"ID", "V1", "S1", "T", "E"})}).size(), 5);
  // The message comes alone; the empty lines seen around it in the report are not part of this
  // result.
  EXPECT_EQ(LignesTLA(2, {}), QStringList{QStringLiteral("[TLA] (Pas de réponse du lecteur)")});
}

TEST(LignesComposants, CleDuSesamIni) {
  DonneesCPS cps;
  EXPECT_EQ(CleSesamIni(cps, QStringLiteral("N")), QStringLiteral("sesamini"));  // no card read yet
  struct Cas {
    const char* convention;
    const char* coordination;
    const char* cle;
  };
  // Convention 1 gives sesamini even with coordination N, while 2 needs O for it. Convention 4 and
  // an empty one give sesamini2 in spite of O.
  const Cas cas[] = {{"1", "N", "sesamini"},  {"2", "O", "sesamini"},   {"3", "O", "sesamini"},
                     {"2", "N", "sesamini2"}, {"4", "O", "sesamini2"}, {"", "O", "sesamini2"}};
  for (const Cas& c : cas) {
    // QList(12) already holds twelve empty entries and << appends after them, so the convention is
    // the thirteenth field, at index 12.
    cps.situcps[1] = groupe(2, QList<QByteArray>(12) << QByteArray(c.convention));
    // Selects the entry just filled, situcps[1].
    cps.situec = 1;
    EXPECT_EQ(CleSesamIni(cps, QLatin1String(c.coordination)), QLatin1String(c.cle)) << c.convention << c.coordination;
  }
}

}  // namespace
