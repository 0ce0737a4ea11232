// The regroupement file's reading: header, approval base, the ","-lists of
// categories and specialities, the criterion's padding, the numbering of
// the parsed lines, the deletion lines' look-up.
#include "imports_test.h"

#include "rules/imports/regroupements_csv.h"

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::complementaires;
using namespace velorand::rules::complementaires::test;

namespace {

class EssaiLectureRegroupements : public ::testing::Test {
 protected:
  LectureRegroupements Lire(const QStringList& lignes) {
    QString fichier = f.Fichier(lignes, "reg.csv");
    return LireRegroupementsCSV(f.ctx, cards::CartesPourRegles(f.ctx.cartes), fichier, {});
  }
  FichiersImport f;
};

TEST_F(EssaiLectureRegroupements, EnteteListesEtNumerotation) {
  const LectureRegroupements r = Lire({N("\"code action\";\"cat\""), N("C;2,3;;A1;OC1;RC;Lib;;SIG;OS"),
                                       N("C;1,2;;A2;OC2;RC;Lib;;SIG;OS"), N(""), N("C;;01,22;A3;OC3;RC;Lib;;SIG;OS"),
                                       N("C;;02;A4;OC4;RC;Lib;;SIG;OS"), N("code;;;A5;OC5;;;;;")});
  EXPECT_TRUE(f.dialogues.questions().empty());
  // Every line but the header and the empty one takes a number, listed or not.
  ASSERT_EQ(r.lignes.size(), 5);
  ASSERT_EQ(r.liste.size(), 3);
  EXPECT_EQ(r.liste[0].numero, 2);
  EXPECT_EQ(r.liste[0].colonnes, (QStringList{N("Création"), N("A2"), N(""), N("OC2"), N("OS")}));
  EXPECT_EQ(r.liste[1].numero, 3);
  // A header without its double quote is a data line.
  EXPECT_EQ(r.liste[2].numero, 5);
  EXPECT_EQ(r.liste[2].colonnes[0], N("code"));
}

TEST_F(EssaiLectureRegroupements, CritereRegimeObligatoireEtNeufChamps) {
  const LectureRegroupements r = Lire({N("M;;;123;OC; RO ;Lib;456;SIG;OS"), N("M;;;123;OC;RO;Lib;1234567890;SIG;OS"),
                                       N("C;;;124;OC;RC;Lib;456;OSFIN")});
  ASSERT_EQ(r.lignes.size(), 3);
  EXPECT_EQ(r.lignes[0].pos(8), N("000000456"));
  EXPECT_EQ(r.lignes[0].pos(6), N("RO"));
  EXPECT_EQ(r.liste[0].colonnes[0], N("Modification"));
  EXPECT_EQ(r.lignes[1].pos(8), N("1234567890"));
  // Nine fields and no final ";": no signatory, the ninth value as its label.
  EXPECT_EQ(r.lignes[2].pos(9), QString());
  EXPECT_EQ(r.lignes[2].pos(10), N("OSFIN"));
  EXPECT_EQ(r.lignes[2].pos(8), N("456"));
}

TEST_F(EssaiLectureRegroupements, BaseAgrement) {
  f.dialogues.repondre(Dialogues::Oui);
  LectureRegroupements r = Lire({N("123;OC;RC;Lib;;SIG;OS"), N("124;OC;RC;Lib;;SIG;OS")});
  ASSERT_EQ(f.dialogues.questions().size(), 1u);
  EXPECT_EQ(f.dialogues.questions()[0].texte, N("La table des regroupements semble une base d'agrément ... est-ce le cas ?"));
  ASSERT_EQ(r.liste.size(), 2);
  EXPECT_EQ(r.liste[1].colonnes[0], N("Création"));
  EXPECT_EQ(r.liste[1].colonnes[1], N("124"));
  f.dialogues.repondre(Dialogues::Non);
  r = Lire({N("1;;;A;OC;RC;Lib;;SIG;OS"), N("2;;;B;OC;RC;Lib;;SIG;OS")});
  EXPECT_EQ(f.dialogues.questions().size(), 2u);
  ASSERT_EQ(r.liste.size(), 2);
  EXPECT_EQ(r.liste[1].colonnes[0], N("2"));
}

// The approval-base question has Yes and No and no icon.
TEST_F(EssaiLectureRegroupements, LaQuestionDeBaseDAgrementNAPasDIcone) {
  f.dialogues.repondre(Dialogues::Non);
  Lire({N("123;OC;RC;Lib;;SIG;OS")});
  ASSERT_EQ(f.dialogues.questions().size(), 1u);
  EXPECT_EQ(f.dialogues.questions()[0].icone, Dialogues::Icone::Aucune);
  EXPECT_EQ(f.dialogues.questions()[0].boutons, Dialogues::Boutons::OuiNon);
}

TEST_F(EssaiLectureRegroupements, SuppressionSeulementQuandAMCEtCritereExistent) {
  f.Executer(N("insert into mutregroup (AMC, critsec, orgsignataire) values ('123', '000000456', 'AUTRE')"));
  const LectureRegroupements r = Lire({N("S;;;123;OC;RO;Lib;456;SIG;OS"), N("S;;;123;OC;RC;Lib;457;SIG;OS"),
                                       N("S;;;123' or '1'='1;OC;RC;Lib;;SIG;OS")});
  ASSERT_EQ(r.liste.size(), 1);
  EXPECT_EQ(r.liste[0].colonnes[0], N("Suppression"));
}

}  // namespace
