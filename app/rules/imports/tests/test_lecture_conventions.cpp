// The convention file's reading over the edge cases of the format: the
// header and the approval-base question, the filters on the practitioner's
// category and speciality, the value fixes, the deletion lines' look-up.
#include "imports_test.h"

#include "rules/imports/conventions_csv.h"

#include "common/journal.h"

#include <QFile>

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::complementaires;
using namespace velorand::rules::complementaires::test;

namespace {

// One file and what its reading must give. A list line may be shorter than the real one: only the
// leading cells it gives are compared.
struct Cas {
  const char* nom;
  QStringList lignes;
  int reponse;                // 0: no question expected; else the answer (Oui / Non)
  QList<QStringList> liste;   // expected list lines: Action, Signataire, Sélection, Lib. sig., Lib. org., Type
};

QString L(const std::map<int, const char*>& c, int champs = 22) { return LigneConv(c, champs); }

// Each case gets a new fixture, so the questions counted in f.dialogues come from that case alone.
class Lecture : public ::testing::TestWithParam<Cas> {
 protected:
  FichiersImport f;
};

TEST_P(Lecture, ListeAttendue) {
  const Cas& cas = GetParam();
  // An answer is prepared only when a question is expected; the count below then proves it was
  // asked once, however many lines could have raised it.
  if (cas.reponse) f.dialogues.repondre(static_cast<Dialogues::Reponse>(cas.reponse));
  QString fichier = f.Fichier(cas.lignes);
  const LectureConventions r = LireConventionsCSV(f.ctx, cards::CartesPourRegles(f.ctx.cartes), fichier, {});
  ASSERT_TRUE(r.lu);
  EXPECT_EQ(f.dialogues.questions().size(), cas.reponse ? 1u : 0u);
  ASSERT_EQ(r.liste.size(), cas.liste.size());
  // The convention reader keeps only the listed lines in lignes, so both sizes agree. The
  // regroupement reader differs: it keeps the filtered lines as well.
  ASSERT_EQ(r.lignes.size(), cas.liste.size());
  for (int i = 0; i < r.liste.size(); ++i) {
    EXPECT_EQ(r.liste[i].numero, i + 1);
    EXPECT_FALSE(r.liste[i].cochee);
    EXPECT_EQ(r.liste[i].colonnes.mid(0, cas.liste[i].size()), cas.liste[i]) << i;
  }
}

// The header's first cell holds text instead of an action code, which is what raises the question.
// Answered Oui, the header itself is listed as a creation with "code action" as its signatory.
const QString kEntete = N("\"code action\";\"categories\";\"specialite\";\"x\";\"y\";\"signataire\"");

// Some results are easy to misread. In AgrementOui the line's first field lands in column 6, so RO
// reaches column 9 and 75010 column 10, padded to 000075010. "C;;;;;SIGX" has only five separators
// and is left out, as is the deletion of ABSENT, which matches no row. Speciality "1" does not
// stand for "01", while category "123" passes because it contains the digit 1. RO pads to nine
// characters: the signatory 50510000 becomes 050510000, ten characters stay whole, and " RO" with
// its space pads nothing.
INSTANTIATE_TEST_SUITE_P(
    Cas, Lecture,
    ::testing::Values(
        Cas{"EnteteNon", {kEntete, L({{1, "C"}, {6, "SIG1"}, {10, "A"}, {7, "Lib"}, {13, "Org"}, {9, "RC"}})}, Dialogues::Non,
            {{N("Création"), N("SIG1"), N("A"), N("Lib"), N("Org"), N("RC")}}},
        Cas{"EnteteOui", {kEntete, L({{1, "M"}, {6, "SIG1"}})}, Dialogues::Oui,
            {{N("Création"), N("code action")}, {N("Modification"), N("SIG1")}}},
        Cas{"AgrementOui", {N("050510000;Lib;;RO;75010;"), N("12345;L2;")}, Dialogues::Oui,
            {{N("Création"), N("050510000"), N("000075010"), N("Lib")}, {N("Création"), N("12345"), N(""), N("L2")}}},
        Cas{"AgrementNon", {N("9;;;;;SIG9;"), L({{1, "I"}, {6, "SIG1"}})}, Dialogues::Non,
            {{N("9"), N("SIG9")}, {N("Sans changement"), N("SIG1")}}},
        Cas{"LignesVidesEtCinqSeparateurs",
            {L({{1, "C"}, {6, "A"}}), N(""), N("C;;;;;SIGX"), N(""), L({{1, "S"}, {6, "ABSENT"}}), L({{1, "C"}, {6, "B"}})}, 0,
            {{N("Création"), N("A")}, {N("Création"), N("B")}}},
        Cas{"Specialite",
            {L({{1, "C"}, {3, "12"}, {6, "S12"}}), L({{1, "C"}, {3, "01"}, {6, "S01"}}), L({{1, "C"}, {3, "1"}, {6, "S1"}})}, 0,
            {{N("Création"), N("S01")}}},
        Cas{"Categorie",
            {L({{1, "C"}, {2, "2345"}, {6, "C2345"}}), L({{1, "C"}, {2, "123"}, {6, "C123"}}), L({{1, "C"}, {2, ""}, {6, "CVIDE"}})}, 0,
            {{N("Création"), N("C123")}, {N("Création"), N("CVIDE")}}},
        Cas{"RegimeObligatoire",
            {L({{1, "C"}, {6, "50510000"}, {9, "RO"}, {10, "75010"}}), L({{1, "C"}, {6, "X"}, {9, " RO"}, {10, "75010"}}),
             L({{1, "C"}, {6, "Y"}, {9, "RO"}, {10, "1234567890"}})},
            0,
            {{N("Création"), N("050510000"), N("000075010"), N(""), N(""), N("RO")},
             {N("Création"), N("X"), N("75010"), N(""), N(""), N(" RO")},
             {N("Création"), N("Y"), N("1234567890")}}},
        Cas{"ActionInconnue", {L({{1, "X"}, {6, "SIGX"}})}, Dialogues::Non, {{N("X"), N("SIGX")}}}),
    [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

// Column 21 is padded to three characters when it holds a number, "5" giving "005"; "A1" and an
// empty value stay as they are.
TEST(LectureConventions, HoteEtDomaine) {
  FichiersImport f;
  QString fichier = f.Fichier({L({{1, "C"}, {6, "A"}, {21, "5"}, {22, "dom"}}), L({{1, "C"}, {6, "B"}, {21, "A1"}}), L({{1, "C"}, {6, "C"}}),
                               L({{1, "C"}, {6, "D"}, {21, "vingt-et-un"}}, 21)});
  const LectureConventions r = LireConventionsCSV(f.ctx, cards::CartesPourRegles(f.ctx.cartes), fichier, {});
  ASSERT_EQ(r.lignes.size(), 4);
  EXPECT_EQ(r.lignes[0].col(21), N("005"));
  EXPECT_EQ(r.lignes[0].col(22), N("dom"));
  EXPECT_EQ(r.lignes[1].col(21), N("A1"));
  EXPECT_EQ(r.lignes[2].col(21), QString());
  // 21 fields and no final ";": column 21 empty, the 21st field in column 22.
  EXPECT_EQ(r.lignes[3].col(21), QString());
  // Twenty-one fields joined make only 20 separators, so the first 20 columns are filled, column
  // 21 is left empty and the unfinished text falls into column 22.
  EXPECT_EQ(r.lignes[3].col(22), N("vingt-et-un"));
  EXPECT_EQ(r.lignes[0].ligneFichier, 1);
}

TEST(LectureConventions, GuillemetsPointVirguleEtAccents) {
  FichiersImport f;
  // The line holds seven separators, one of them inside the quotes. Columns 1 to 7 are therefore
  // ended by a ";" and the name after the last one goes to column 22.
  QString fichier = f.Fichier({N("C;;;;;\"SIG;1\";\"Mutuelle générale\"")});
  const LectureConventions r = LireConventionsCSV(f.ctx, cards::CartesPourRegles(f.ctx.cartes), fichier, {});
  ASSERT_EQ(r.lignes.size(), 1);
  // No escape: the ";" inside quotes separates.
  EXPECT_EQ(r.lignes[0].col(6), N("SIG"));
  EXPECT_EQ(r.lignes[0].col(7), N("1"));
  // The last field without a ";" after it goes to the last column.
  EXPECT_EQ(r.lignes[0].col(8), QString());
  EXPECT_EQ(r.lignes[0].col(22), N("Mutuelle générale"));
}

TEST(LectureConventions, SuppressionSeulementQuandLaLigneExiste) {
  FichiersImport f;
  f.Convention("SIG1", "11111111", "1", "01???????", "RO");
  f.Convention("SIG2", "22222222", "0", "", "RO", 19);  // another speciality
  QString fichier = f.Fichier({L({{1, "S"}, {6, "SIG1"}, {9, "RO"}, {10, "01???????"}}), L({{1, "S"}, {6, "SIG1"}, {8, "0"}}),
                               L({{1, "S"}, {6, "SIG2"}}), L({{1, "S"}, {6, "SIG1"}, {12, "11111111"}})});
  const LectureConventions r = LireConventionsCSV(f.ctx, cards::CartesPourRegles(f.ctx.cartes), fichier, {});
  ASSERT_EQ(r.liste.size(), 2);
  EXPECT_EQ(r.liste[0].colonnes[0], N("Suppression"));
  EXPECT_EQ(r.lignes[0].ligneFichier, 1);
  // Only two lines are kept, yet the second still carries its place in the file, 4, and not its
  // place in the list.
  EXPECT_EQ(r.lignes[1].ligneFichier, 4);
  // An apostrophe is part of the value.
  fichier = f.Fichier({L({{1, "S"}, {6, "SIG1' or '1'='1"}})});
  EXPECT_TRUE(LireConventionsCSV(f.ctx, cards::CartesPourRegles(f.ctx.cartes), fichier, {}).liste.isEmpty());
  // Without a situation the look-up cannot run: not shown; nor can the
  // filters: every other line is listed, to be written common to all specialities.
  f.ctx.cartes.cps.situec = 0;
  fichier = f.Fichier({L({{1, "S"}, {6, "SIG1"}}), L({{1, "C"}, {2, "9"}, {3, "12"}, {6, "AUTRE"}})});
  const LectureConventions sans = LireConventionsCSV(f.ctx, cards::CartesPourRegles(f.ctx.cartes), fichier, {});
  ASSERT_EQ(sans.liste.size(), 1);
  EXPECT_EQ(sans.liste[0].colonnes[1], N("AUTRE"));
}

// Covers the ways of having nothing to read, where lu stays false without an error, then a
// successful choice, then a path that exists but is no file.
TEST(LectureConventions, FichierAbsentOuAnnuleRienNeChange) {
  FichiersImport f;
  QString fichier = N("/nulle/part/conv.csv");
  EXPECT_FALSE(LireConventionsCSV(f.ctx, cards::CartesPourRegles(f.ctx.cartes), fichier, {}).lu);
  fichier.clear();
  QString nom, filtre;
  const CartesRegles cartes = cards::CartesPourRegles(f.ctx.cartes);
  // Returning an empty path stands for a cancelled dialog; the captured arguments show what the
  // dialog would have been given.
  EXPECT_FALSE(LireConventionsCSV(f.ctx, cartes, fichier, [&](const QString& n, const QString& ft) {
                 nom = n;
                 filtre = ft;
                 return QString();
               }).lu);
  EXPECT_EQ(nom, N("conv*.*"));
  EXPECT_EQ(filtre, N("Fichiers csv|*.csv"));
  EXPECT_TRUE(fichier.isEmpty());
  const QString choisi = f.Fichier({L({{1, "C"}, {6, "A"}})});
  const LectureConventions r =
      LireConventionsCSV(f.ctx, cartes, fichier, [&](const QString&, const QString&) { return choisi; });
  EXPECT_TRUE(r.lu);
  // The chosen path is written back, so the caller knows which file was read.
  EXPECT_EQ(fichier, choisi);
  EXPECT_EQ(r.liste.size(), 1);
  // A name that cannot be read (here a folder) is named in the error.
  fichier = QString::fromStdString(f.b.espace().path("bd"));
  try {
    LireConventionsCSV(f.ctx, cards::CartesPourRegles(f.ctx.cartes), fichier, {});
    ADD_FAILURE() << "no error";
  } catch (const Erreur& e) {
    EXPECT_TRUE(e.description().startsWith(N("Le fichier ") + fichier + N(" n'est pas importé : ce n'est pas un fichier ordinaire"))) << e.description().toStdString();
  }
}

// A line needs at least six separators. "C;;;;;A" has five, "C;;;" three and "C" none, so three
// are counted, while B, with its 21 separators, is the only one listed.
TEST(LectureConventions, LignesMalFormeesComptees) {
  FichiersImport f;
  QString fichier = f.Fichier({N("C;;;;;A"), N("C;;;"), L({{1, "C"}, {6, "B"}}), N("C")});
  const LectureConventions r = LireConventionsCSV(f.ctx, cards::CartesPourRegles(f.ctx.cartes), fichier, {});
  EXPECT_EQ(r.malformees, 3);
  EXPECT_EQ(r.liste.size(), 1);
  // One event-log line naming the file.
  QFile journal(CheminJournal(f.ctx.espace));
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  const QString texte = depuisAnsi(journal.readAll());
  // The three bad lines give a single log entry carrying their total, not one entry each.
  EXPECT_EQ(texte.count(N("ligne(s) de moins de six champs")), 1);
  EXPECT_TRUE(texte.contains(fichier + N(" : 3 ligne(s)")));
}

}  // namespace
