// The local CCAM index rebuilt from a small reference of the test's own, on
// SQLite and PostgreSQL: the version check and its question, the chapter
// tree, a failure that replaces nothing, the progress shown.
// test-servers: postgres
#include "acts/reindexation_ccam.h"

#include "acts/base_ccam.h"
#include "acts/tests/referentiel_test.h"
#include "data/bases.h"

#include <QSqlQuery>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;
using velorand::data::Moteur;

namespace {

// One character over the 255 a title may hold. It repeats a single letter, so the check on the
// overflow sees how many characters were moved and not which ones.
const std::string kLong(256, 'T');

// Chapters: 1 > 2 > 3, 1 > 4 (title "Os" under two parents: 5 under 2, 6 under 4),
// a 256-character title (7), two punctuation-only titles under 1 (8, 9).
const std::string kReferentiel =
    "version|V0200|58.00|202502011200|1|Réindexation|5.50\n"
    "chapitre|1|0|Actes du squelette|Notes du squelette\n"
    "chapitre|2|1|Membre supérieur|\n"
    "chapitre|3|2|Épaule|\n"
    "chapitre|4|1|Membre inférieur|\n"
    "chapitre|5|2|Os|Notes de l'os\n"
    "chapitre|6|4|Os|\n"
    "chapitre|7|0|" + kLong + "|\n"
    "chapitre|8|1|-- ! --|\n"
    "chapitre|9|1|é...è|\n"
    "acte|AAAA001|3|20200101||1|1|N|A|0|N||Court A|Long A|Notes A\n"
    "activite|AAAA001|1|Activité 1|1|ADE||N|N|0|*|0|0\n"
    "acte|AAAA002|3|20200101||1|1|N|A|0|N||Court A2|Long A2|\n"
    "activite|AAAA002|1|Activité 1|1|ADE||N|N|0|*|0|0\n"
    "acte|BBBB001|5|20200101||1|1|N|A|0|N||Court B|Long B|\n"
    "activite|BBBB001|1|Activité 1|1|ADE||N|N|0|*|0|0\n"
    "acte|BBBB002|6|20200101||1|1|N|A|0|N||Court B2|Long B2|\n"
    "activite|BBBB002|1|Activité 1|1|ADE||N|N|0|*|0|0\n"
    "acte|CCCC001|7|20200101||1|1|N|A|0|N||Court C|Long C|\n"
    "activite|CCCC001|1|Activité 1|1|ADE||N|N|0|*|0|0\n"
    "acte|DDDD001|8|20200101||1|1|N|A|0|N||Court D|Long D|\n"
    "activite|DDDD001|1|Activité 1|1|ADE||N|N|0|*|0|0\n"
    "acte|DDDD002|9|20200101||1|1|N|A|0|N||Court D2|Long D2|\n"
    "activite|DDDD002|1|Activité 1|1|ADE||N|N|0|*|0|0\n"
    // ended: no value today, left out
    "acte|EEEE001|3|20100101|20191231|1|1|N|A|0|N||Court E|Long E|\n"
    "activite|EEEE001|1|Activité 1|1|ADE||N|N|0|*|0|0\n"
    "motcle|OS\nmotcle|GENOU\nmotcle|" + std::string(60, 'M') + "\n";

// Each test runs once per engine, on a fresh CCAM base and the reference above. The tests then set
// the stored versions or an old act, queue the answers to the boxes, call CCAM_VerifierIndexation,
// and read back the tables, the parameters and the boxes shown. Boites() hands over only what was
// shown since its last call, so a test reads it after each check it wants to judge apart.
class Reindexation : public AvecReferentielCCAM, public ::testing::WithParamInterface<Moteur> {
 protected:
  // The order matters: the workspace first, then the bases on the engine under test, then the CCAM
  // base, whose tables the helpers below query. A failed ASSERT here ends SetUp and keeps the test
  // body from running on a base that did not open.
  void SetUp() override {
    AvecReferentielCCAM::SetUp();
    OuvrirBases(GetParam());
    ASSERT_TRUE(CCAM_OuvrirBase(*ctx, ctx->fichierinilocal));
    Referentiel(kReferentiel);
  }
  // Gives the first column of each row as text, in the order of the query. A query needs its own
  // "order by" when several rows are compared with a fixed list.
  QStringList Colonne(const QString& sql) {
    QStringList l;
    QSqlQuery q = ctx->bases->executer(sql);
    while (q.next()) l << q.value(0).toString();
    return l;
  }
  // A missing row would read as 0, because value(0) on an empty list is an empty string and
  // converts to 0.
  int Compter(const QString& table) { return Colonne(QStringLiteral("select count(*) from ") + table).value(0).toInt(); }
  QString Parametre(const char* nom) { return CCAM_LireParametre(*ctx, QString::fromLatin1(nom)); }
  // An index of another version, so that the reference counts as updated.
  void AncienIndex() {
    // The act ZZZZ999 is not in the reference, so it serves as a marker: still alone in CCAM_Acte,
    // the old index was kept; absent, it was replaced. The two versions written next differ from
    // V0200 and 58.00 in the reference's first line.
    ctx->bases->executer(QStringLiteral("insert into CCAM_Acte (acte, libelle, parent) values ('ZZZZ999', 'Ancien', 0)"));
    CCAM_EcrireParametre(*ctx, QStringLiteral("VersionReferentiel"), QStringLiteral("V0100"));
    CCAM_EcrireParametre(*ctx, QStringLiteral("VersionCCAM"), QStringLiteral("57.00"));
  }
};

// Both stored versions match the reference while CCAM_Acte is empty. The check goes by the
// versions and not by the content, so it returns true with no question, no progress and still no
// act.
TEST_P(Reindexation, DesVersionsEgalesNeDemandentRien) {
  CCAM_EcrireParametre(*ctx, QStringLiteral("VersionReferentiel"), QStringLiteral("V0200"));
  CCAM_EcrireParametre(*ctx, QStringLiteral("VersionCCAM"), QStringLiteral("58.00"));
  int vus = 0;
  SuiviReindexation suivi{[&](const QString&, int, int) { ++vus; }, {}};
  EXPECT_TRUE(CCAM_VerifierIndexation(*ctx, false, &suivi));
  EXPECT_TRUE(Boites().isEmpty());
  EXPECT_EQ(vus, 0);
  EXPECT_EQ(Compter(QStringLiteral("CCAM_Acte")), 0);
}

// A workspace whose CCAM base was never indexed is not told of an update of
// the reference that did not happen.
TEST_P(Reindexation, UneBaseJamaisIndexeeNeParlePasDeMiseAJour) {
  // The answer is queued before the check, since the box is shown and answered inside the call. A
  // refusal still returns true: it is a choice of the user and not a failure.
  boites.repondre(Dialogues::Non);
  EXPECT_TRUE(CCAM_VerifierIndexation(*ctx, false));
  const QStringList vues = Boites();
  ASSERT_EQ(vues.size(), 1);
  // A box is recorded as its title, a bar and its text. The argument true selects the wording for
  // a base that has no index yet; without it, as in the next test, the question speaks of an
  // update.
  EXPECT_EQ(vues[0], TitreGestionCCAM() + u'|' + QuestionReindexation(true));
  EXPECT_FALSE(vues[0].contains(QStringLiteral("a été mis à jour")));
  EXPECT_TRUE(vues[0].contains(QStringLiteral("pas encore été indexée")));
}

// The stored version stays at V0100 after a refusal. That difference is what makes the second
// check ask again, so a refusal must never write the new version.
TEST_P(Reindexation, RefuseeNeChangeRienEtRedemande) {
  AncienIndex();
  boites.repondre(Dialogues::Non);
  EXPECT_TRUE(CCAM_VerifierIndexation(*ctx, false));
  EXPECT_EQ(Boites(), QStringList{TitreGestionCCAM() + u'|' + QuestionReindexation()});
  EXPECT_EQ(Colonne(QStringLiteral("select acte from CCAM_Acte")), QStringList{"ZZZZ999"});
  EXPECT_EQ(Parametre("VersionReferentiel"), QStringLiteral("V0100"));
  boites.repondre(Dialogues::Non);
  EXPECT_TRUE(CCAM_VerifierIndexation(*ctx, false));
  EXPECT_EQ(Boites().size(), 1);
}

TEST_P(Reindexation, ReconstruitArbreActesEtMotsCles) {
  AncienIndex();
  boites.repondre(Dialogues::Oui);
  QStringList libelles;
  // The first callback of the tracking structure receives the label and two numbers, the second
  // takes nothing and is called as the work advances. Either may be left empty, as the other tests
  // do.
  SuiviReindexation suivi{[&](const QString& l, int, int) { libelles << l; }, {}};
  ASSERT_TRUE(CCAM_VerifierIndexation(*ctx, false, &suivi));
  EXPECT_EQ(Boites().size(), 1);  // the question only
  EXPECT_EQ(libelles.value(0), QStringLiteral("Préparation de l'indexation..."));
  // The total is 8 although 7 acts end up in the table: the ended act EEEE001 is counted in the
  // progress and dropped only when its values are looked at.
  EXPECT_TRUE(libelles.contains(QStringLiteral("Indexation de la CCAM en cours, acte 1/8")));
  EXPECT_EQ(libelles.last(), QStringLiteral("Indexation de la CCAM en cours, récupération de la liste des mots-clés"));

  // The three parameters come from the "version" line of the reference, and are the ones a later
  // check compares or shows.
  EXPECT_EQ(Parametre("VersionReferentiel"), QStringLiteral("V0200"));
  EXPECT_EQ(Parametre("VersionCCAM"), QStringLiteral("58.00"));
  EXPECT_EQ(Parametre("DateModification"), QStringLiteral("202502011200"));
  // The ended act is left out; the old index is gone.
  EXPECT_EQ(Colonne(QStringLiteral("select acte from CCAM_Acte order by acte")),
            (QStringList{"AAAA001", "AAAA002", "BBBB001", "BBBB002", "CCCC001", "DDDD001", "DDDD002"}));
  EXPECT_EQ(Colonne(QStringLiteral("select libelle_court || '|' || libelle || '|' || notes from CCAM_Acte where acte = 'AAAA001'")),
            QStringList{"Court A|Long A|Notes A"});
  // Two acts under one chapter: the chapters once; "Os" under two parents: two rows;
  // the punctuation-only titles under one parent: one row.
  EXPECT_EQ(Compter(QStringLiteral("CCAM_Arborescence")), 8);
  // Chapters 5 and 6 share the title "Os" but hang under 2 and 4. A chapter is matched by its
  // title within its parent, so merging by title alone would give 1 here.
  EXPECT_EQ(Colonne(QStringLiteral("select count(*) from CCAM_Arborescence where libelle = 'Os'")), QStringList{"2"});
  // The titles "-- ! --" and "é...è" both lose all their characters in the search form, accented
  // letters included. Under the same parent they become one row, which is why nine chapters give
  // the 8 rows counted above.
  EXPECT_EQ(Colonne(QStringLiteral("select count(*) from CCAM_Arborescence where libelle_recherche = ''")), QStringList{"1"});
  // Each act under its own deepest chapter, that chapter under its parents.
  EXPECT_EQ(Colonne(QStringLiteral("select p.libelle || '/' || c.libelle || '/' || c.niveau from CCAM_Acte a "
                                   "join CCAM_Arborescence c on c.id = a.parent join CCAM_Arborescence p on p.id = c.parent "
                                   "where a.acte in ('AAAA001', 'BBBB002') order by a.acte")),
            (QStringList{QStringLiteral("Membre supérieur/Épaule/3"), QStringLiteral("Membre inférieur/Os/3")}));
  // A top chapter has level 1 and parent 0. Its search form is the title without its spaces, while
  // the notes are kept as written.
  EXPECT_EQ(Colonne(QStringLiteral("select libelle_recherche || '|' || notes || '|' || niveau || '|' || parent from "
                                   "CCAM_Arborescence where libelle = 'Actes du squelette'")),
            QStringList{"Actesdusquelette|Notes du squelette|1|0"});
  // A 256-character title cut to 255, its last character becoming the notes.
  EXPECT_EQ(Colonne(QStringLiteral("select notes from CCAM_Arborescence where niveau = 1 and notes <> '' and "
                                   "libelle <> 'Actes du squelette'")),
            QStringList{"T"});
  // The 60-letter keyword is cut to 50 characters, and the order is that of the query, not of the
  // reference, where OS comes first.
  EXPECT_EQ(Colonne(QStringLiteral("select mc from CCAM_MotsCles order by mc")),
            (QStringList{"GENOU", QString(50, u'M'), "OS"}));

  // Done: the next check asks nothing.
  EXPECT_TRUE(CCAM_VerifierIndexation(*ctx, false));
  EXPECT_TRUE(Boites().isEmpty());
}

// Same versions as in the first test, but the forced check skips both the comparison and the
// question, and fills the empty table with the 7 current acts.
TEST_P(Reindexation, ForceeNeDemandeRien) {
  CCAM_EcrireParametre(*ctx, QStringLiteral("VersionReferentiel"), QStringLiteral("V0200"));
  CCAM_EcrireParametre(*ctx, QStringLiteral("VersionCCAM"), QStringLiteral("58.00"));
  EXPECT_TRUE(CCAM_VerifierIndexation(*ctx, true));
  EXPECT_TRUE(Boites().isEmpty());
  EXPECT_EQ(Compter(QStringLiteral("CCAM_Acte")), 7);
}

TEST_P(Reindexation, UnEchecEnCoursDeRouteNeRemplaceRien) {
  AncienIndex();
  boites.repondre(Dialogues::Oui);
  // The library closed while the third act is read.
  int cede = 0;
  // The library is closed from inside the rebuild, at the fourth call of the second callback. Some
  // acts have been read by then, so the checks below prove that partial work is not left in the
  // tables.
  SuiviReindexation suivi{{}, [&] {
                            if (++cede == 4) sv_.ORVOSV_SRT_TermLIB();
                          }};
  EXPECT_FALSE(CCAM_VerifierIndexation(*ctx, false, &suivi));
  const QStringList b = Boites();
  ASSERT_EQ(b.size(), 2);  // the question, then the library's message
  EXPECT_EQ(Colonne(QStringLiteral("select acte from CCAM_Acte")), QStringList{"ZZZZ999"});
  EXPECT_EQ(Parametre("VersionReferentiel"), QStringLiteral("V0100"));
  EXPECT_EQ(Parametre("VersionCCAM"), QStringLiteral("57.00"));
  // The next check asks again.
  ASSERT_EQ(sv_.ORVOSV_SRT_InitLIB(0), 0);
  boites.repondre(Dialogues::Non);
  EXPECT_TRUE(CCAM_VerifierIndexation(*ctx, false));
  EXPECT_EQ(Boites().size(), 1);
}

TEST_P(Reindexation, DesMotsClesIllisiblesSontDitsEtLaReconstructionContinue) {
  AncienIndex();
  boites.repondre(Dialogues::Oui);
  // The library closed just before the keyword table is read.
  SuiviReindexation suivi{[&](const QString& libelle, int, int) {
                            // The label is the only sign of the step about to start, so the
                            // closing depends on the words "mots-clés" in the last progress label.
                            if (libelle.contains(QStringLiteral("mots-clés"))) sv_.ORVOSV_SRT_TermLIB();
                          },
                          {}};
  EXPECT_TRUE(CCAM_VerifierIndexation(*ctx, false, &suivi));
  EXPECT_EQ(Boites().size(), 2);  // the question, then the library's message
  // Keywords are optional to the rebuild: the acts and both versions are written, CCAM_MotsCles
  // stays empty and the call returns true. As the versions now match, a later unforced check will
  // not ask again to fill the keywords.
  EXPECT_EQ(Compter(QStringLiteral("CCAM_Acte")), 7);
  EXPECT_EQ(Compter(QStringLiteral("CCAM_MotsCles")), 0);
  EXPECT_EQ(Parametre("VersionReferentiel"), QStringLiteral("V0200"));
  EXPECT_EQ(Parametre("VersionCCAM"), QStringLiteral("58.00"));
}

TEST_P(Reindexation, UnePanneDeBaseNeRemplaceRien) {
  AncienIndex();
  // The missing table makes a statement of the rebuild fail on the database side. The check is
  // forced, so the error is the only box; its beginning and end are compared, but not its middle.
  ctx->bases->executer(QStringLiteral("drop table CCAM_MotsCles"));
  EXPECT_FALSE(CCAM_VerifierIndexation(*ctx, true));
  const QStringList b = Boites();
  ASSERT_EQ(b.size(), 1);
  EXPECT_TRUE(b[0].startsWith(TitreGestionCCAM() + QStringLiteral("|Une erreur "))) << b[0].toStdString();
  EXPECT_TRUE(b[0].endsWith(QStringLiteral("\r\n\r\nL'indexation n'a pas été effectuée.")));
  // The old act and its version survive together. A version written without its acts would make
  // the next check believe the index is current.
  EXPECT_EQ(Colonne(QStringLiteral("select acte from CCAM_Acte")), QStringList{"ZZZZ999"});
  EXPECT_EQ(Parametre("VersionReferentiel"), QStringLiteral("V0100"));
}

TEST_P(Reindexation, UnReferentielIllisibleLeDit) {
  velorand::testing::writeFile(ws_.path("srt/test.srt"), "illisible\n");
  // The file has to be overwritten before the library is stopped and started, since it is the
  // restart that meets the unreadable content and returns 0xDF00. The forced check then shows that
  // code in its message as DF00.
  sv_.ORVOSV_SRT_TermLIB();
  EXPECT_EQ(sv_.ORVOSV_SRT_InitLIB(0), 0xDF00);
  EXPECT_FALSE(CCAM_VerifierIndexation(*ctx, true));
  const QStringList b = Boites();
  ASSERT_EQ(b.size(), 1);
  EXPECT_TRUE(b[0].startsWith(TitreGestionCCAM() +
                              QStringLiteral("|Erreur SESAM Vitale DF00 : Impossible de charger le référentiel CCAM\r\n")));
}

TEST_P(Reindexation, LaReconstructionDUnSecondPosteAttend) {
  AncienIndex();
  // Another workstation holds the index's lock in a unit of its own thread.
  std::promise<void> tenu;
  std::atomic<bool> fini{false};
  std::thread autre([&] {
    // The second workstation opens its own connection inside its thread, because a Qt database
    // connection may only be used from the thread that created it.
    auto b = data::BasesDonnees::ouvrir(parametres);
    b->enTransaction(
        [&] {
          if (b->moteur() == Moteur::PostgreSQL)
            b->executer(QStringLiteral("select pg_advisory_xact_lock(hashtext(?))"), {QStringLiteral("ccam_reindexation")});
          b->executer(QStringLiteral("update ccam_parametres set valeur = 'AUTRE' where parametre = 'VersionCCAM'"));
          // Signalled only once the locks are held. Earlier, the main thread could start its
          // rebuild first and the test would prove nothing.
          tenu.set_value();
          std::this_thread::sleep_for(std::chrono::milliseconds(800));
          // Set before the transaction ends, so a rebuild that really waited for the lock cannot
          // return while this is still false.
          fini = true;
        },
        {QStringLiteral("ccam")});
    b.reset();
  });
  tenu.get_future().wait();
  EXPECT_TRUE(CCAM_VerifierIndexation(*ctx, true));
  // Read before join(), which would itself wait for the thread and make this true in any case.
  EXPECT_TRUE(fini);
  autre.join();
  EXPECT_TRUE(Boites().isEmpty());
  // The rebuild ran after the other transaction and replaced its value 'AUTRE'. Had it run first,
  // that value would have remained.
  EXPECT_EQ(Parametre("VersionCCAM"), QStringLiteral("58.00"));
  EXPECT_EQ(Compter(QStringLiteral("CCAM_Acte")), 7);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Reindexation, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         data::test::nomMoteur);

TEST(TextesReindexation, Table) {
  EXPECT_EQ(CCAM_PremiereLigne(QStringLiteral("Titre\r\nnotes")), QStringLiteral("Titre"));
  EXPECT_EQ(CCAM_PremiereLigne(QStringLiteral("Titre\nnotes")), QStringLiteral("Titre"));
  EXPECT_EQ(CCAM_PremiereLigne(QString()), QString());
  // The search form keeps plain letters and digits and drops the rest: the apostrophe, the é, the
  // space and the brackets go, and case is kept.
  EXPECT_EQ(CCAM_LibelleRecherche(QStringLiteral("L'épaule (2)")), QStringLiteral("Lpaule2"));
  // Only leading line breaks are removed; the one at the end stays.
  EXPECT_EQ(CCAM_EnleverSautsDeLigne(QStringLiteral("\r\n\r\nNotes\r\n")), QStringLiteral("Notes\r\n"));
  EXPECT_EQ(CCAM_EnleverSautsDeLigne(QStringLiteral("\r\n")), QString());
  // A title followed only by a line break has empty notes.
  ArborescenceCCAM a;
  // The return value is the index in chapitres() of the deepest chapter of the path, here the
  // first one stored. An empty path has no such chapter and gives -1.
  EXPECT_EQ(a.enregistrer({QStringLiteral("Fin\r\n")}), 0);
  EXPECT_EQ(a.chapitres()[0].notes, QString());
  EXPECT_EQ(a.enregistrer({}), -1);
}

}  // namespace
