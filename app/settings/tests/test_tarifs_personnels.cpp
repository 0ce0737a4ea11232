// test-servers: postgres
// The two maintenance runs over the personal act list: the check of the acts
// using withdrawn codes (its corrections, questions, report and second pass)
// and the rebuild of the biology tariffs from tnb.
#include "velorand_dossiers.h"
#include "settings_test.h"

#include "common/bureau.h"
#include "common/tests/bureau_note.h"
#include "common/texte_ansi.h"
#include "settings/refupdate/tarifs_personnels.h"

#include <QDir>
#include <QFile>

using namespace velorand;
using namespace velorand::settings::refupdate;
using namespace velorand::settings::test;

namespace {

// The result is the corrected act, the marker <DELETE> when the row must go, or an empty string
// when nothing changes. Codes are compared whole between the plus signs and without regard to
// case: C+MTO loses its MTO part, while XMTO+C is left alone.
TEST(CorrectionActePersonnel, CodeParCode) {
  struct Cas {
    const char* acte;
    // With a bare MTO the flag does not change the outcome, only the wording of the report line.
    bool coef;
    const char* resultat;
    // A null pointer means that no line may be added to the report.
    const char* ligne;
  };
  const Cas cas[] = {
      {"C+MTO", false, "C", "L'acte X (C+MTO) doit être corrigé en C"},
      {"MTO", false, "<DELETE>", "L'acte X (MTO) doit être supprimé"},
      {"MTO", true, "<DELETE>", "L'acte X n'existe plus et doit être supprimé"},
      {"LCC", false, "KCC", "L'acte X (LCC) doit être corrigé en KCC"},
      {"LCS", false, "CS", "L'acte X (LCS) doit être corrigé en CS"},
      {"C+LCC", false, "C+KCC", "L'acte X (C+LCC) doit être corrigé en C+KCC"},
      {"mtn+hcs", false, "<DELETE>", "L'acte X (MTN+HCS) doit être supprimé"},
      {"AMI", false, "", nullptr},
      {"XMTO+C", false, "", nullptr},
      {"", false, "", nullptr},
  };
  for (const Cas& c : cas) {
    // The function adds to the list it is given, so each case starts with an empty one.
    QStringList lignes;
    EXPECT_EQ(CorrectionActePersonnel(QStringLiteral("x"), QString::fromLatin1(c.acte), c.coef, lignes),
              QString::fromLatin1(c.resultat))
        << c.acte;
    EXPECT_EQ(lignes, c.ligne ? QStringList{QString::fromUtf8(c.ligne)} : QStringList()) << c.acte;
  }
}

// Each test fills the personal act list, scripts the answers to the message boxes and runs the
// check. It then looks at three traces: the questions asked, the rows left in the table, and the
// addresses handed to the desktop. The first question offers the report and the second the
// correction.
class Verification : public ::testing::TestWithParam<data::Moteur> {
 protected:
  Verification() : poste(GetParam()) {
    // The check opens its report through the context, so the recording desktop must be in place
    // before a run.
    poste.ctx.bureau = &bureau;
    // The list is emptied so that the counts and row texts in the tests depend only on the rows
    // they insert.
    base().executer(QStringLiteral("delete from saisie_actesE"));
  }
  data::BasesDonnees& base() { return *poste.ctx.bases; }
  // The last three values are QVariant so that a test can store SQL Null, which an empty string
  // would not reproduce.
  void acte(const char* specialite, const char* saisi, const QVariant& acte, const QVariant& equiv, const QVariant& coef) {
    base().executer(QStringLiteral("insert into saisie_actesE (specialite, acte_saisi, acte, acte_equiv, coef_autorise) "
                                   "values (?, ?, ?, ?, ?)"),
                    {QString::fromLatin1(specialite), QString::fromLatin1(saisi), acte, equiv, coef});
  }
  QString lignes() {
    // Null is shown as "-", which keeps it distinct from an empty text. Specialities sort as text
    // within an act, so 1 comes before 10.
    QSqlQuery q = base().executer(QStringLiteral(
        "select specialite, acte_saisi, coalesce(acte, '-'), coalesce(acte_equiv, '-') from saisie_actesE "
        "order by acte_saisi, specialite"));
    QStringList l;
    while (q.next())
      l << q.value(0).toString() + u'/' + q.value(1).toString() + u'=' + q.value(2).toString() + u'/' + q.value(3).toString();
    return l.join(u' ');
  }
  QString dossier() const { return poste.ctx.espace.racine; }

  Poste poste;
  velorand::test::BureauNote bureau;
};

// The two messages differ by one word: "vos tarifs" when the list is empty, "les tarifs" when it
// has acts but none needs correcting.
TEST_P(Verification, RienACorriger) {
  poste.boites.limiter(2);
  VerifierTarifsPersonnels(poste.ctx, dossier());
  EXPECT_EQ(poste.boites.questions().back().texte,
            QStringLiteral("Aucune correction n'est nécessaire dans\r\nvos tarifs personnels Velorand."));
  acte("1", "AMI", QStringLiteral("AMI"), QVariant(), QVariant());
  VerifierTarifsPersonnels(poste.ctx, dossier());
  EXPECT_EQ(poste.boites.questions().back().texte,
            QStringLiteral("Aucune correction n'est nécessaire dans\r\nles tarifs personnels Velorand."));
}

// Nine rows give seven corrections: the two CM rows count as one, and AMI needs none. M and M2 are
// deleted, the others rewritten in both the act and its equivalent.
TEST_P(Verification, SeptActesLeRapportEtLaCorrection) {
  acte("1", "CM", QStringLiteral("C+MTO"), QStringLiteral("C+MTO"), 0);
  acte("10", "CM", QStringLiteral("C+MTO"), QStringLiteral("C+MTO"), 0);  // one line, one statement for both
  acte("1", "M", QStringLiteral("MTO"), QVariant(), QVariant());           // Null flag reads as false
  acte("1", "M2", QStringLiteral("MTO"), QStringLiteral("MTO"), -1);
  acte("1", "LCC", QStringLiteral("LCC"), QStringLiteral("LCC"), 0);
  acte("1", "CLCC", QStringLiteral("C+LCC"), QStringLiteral("C+LCC"), 0);
  acte("1", "O'K", QStringLiteral("LCS"), QStringLiteral("LCS"), 0);
  acte("1", "LK", QStringLiteral("LK"), QStringLiteral("LK"), 0);
  acte("1", "AMI", QStringLiteral("AMI"), QStringLiteral("AMI"), 0);
  poste.boites.repondre(Dialogues::Oui);
  poste.boites.repondre(Dialogues::Oui);
  poste.boites.limiter(3);
  VerifierTarifsPersonnels(poste.ctx, dossier());
  const auto& q = poste.boites.questions();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_TRUE(q[0].texte.contains(QStringLiteral("-  ...    (+ 2 correction(s))\r\n")));
  // The question shows only the first five lines and sums up the rest as "+ 2", so five and two
  // must add up to the seven announced at the end. The report file holds them all.
  EXPECT_EQ(q[0].texte.count(QStringLiteral("\r\n- L'acte")), 5);
  EXPECT_EQ(q[2].texte, QStringLiteral("Mise à jour terminée : \r\n7 tarif(s) personnel(s) ont été corrigés."));
  // M and M2 are missing because their rows were deleted. O'K shows that a quote in the typed code
  // does not break the statement.
  EXPECT_EQ(lignes(), QStringLiteral("1/AMI=AMI/AMI 1/CLCC=C+KCC/C+KCC 1/CM=C/C 10/CM=C/C 1/LCC=KCC/KCC 1/LK=K/K "
                                     "1/O'K=CS/CS"));
  // The report: Windows-1252, CR LF, every line; opened by the desktop's handler.
  const QString chemin = QDir(dossier()).filePath(kRapportCorrections);
  ASSERT_EQ(bureau.urls, QList<QUrl>{QUrl::fromLocalFile(chemin)});
  QFile f(chemin), attendu(QString::fromStdString(velorand::testing::dossierSource() + "/app/settings/tests/donnees/CorrectionsActesV2Bis.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  ASSERT_TRUE(attendu.open(QIODevice::ReadOnly));
  // The comparison is made on raw bytes, so a change of encoding or line ending fails even when
  // the text reads the same.
  EXPECT_EQ(f.readAll(), attendu.readAll());
}

// Refusing the report must not skip the question about the correction: both are asked, and neither
// the table nor the desktop is touched.
TEST_P(Verification, NonAuxDeuxQuestionsNeChangeRien) {
  acte("1", "CM", QStringLiteral("C+MTO"), QStringLiteral("C+MTO"), 0);
  const QString avant = lignes();
  poste.boites.repondre(Dialogues::Non);
  poste.boites.repondre(Dialogues::Non);
  poste.boites.limiter(2);
  VerifierTarifsPersonnels(poste.ctx, dossier());
  EXPECT_EQ(poste.boites.questions().size(), 2u);
  EXPECT_EQ(lignes(), avant);
  EXPECT_TRUE(bureau.urls.isEmpty());
}

// All the corrections form one unit. The trigger refuses only the row turning into K, that is LK,
// yet the CM row must also keep its old value.
TEST_P(Verification, UneInstructionRefuseeNeLaisseRienAMoitie) {
  if (GetParam() != data::Moteur::SQLite) GTEST_SKIP() << "the refusal is an SQLite trigger";
  acte("1", "CM", QStringLiteral("C+MTO"), QStringLiteral("C+MTO"), 0);
  acte("1", "LK", QStringLiteral("LK"), QStringLiteral("LK"), QVariant());
  base().executer(QStringLiteral("create trigger refus before update on saisie_actesE when new.acte = 'K' "
                                 "begin select raise(abort, 'refusé'); end"));
  // Taken after the trigger is created and before the run, this is the exact state that the
  // rollback has to restore.
  const QString avant = lignes();
  poste.boites.repondre(Dialogues::Non);
  poste.boites.repondre(Dialogues::Oui);
  poste.boites.limiter(3);
  VerifierTarifsPersonnels(poste.ctx, dossier());
  EXPECT_TRUE(poste.boites.questions().back().texte.startsWith(
      QStringLiteral("La correction des tarifs personnels a échoué ; rien n'a été modifié.")));
  EXPECT_EQ(lignes(), avant);
}

// The user accepts the report, but its folder does not exist. The run stops at the error message,
// without asking about the correction, and the act keeps its withdrawn code.
TEST_P(Verification, UnRapportImpossibleAEcrireEstDit) {
  acte("1", "CM", QStringLiteral("C+MTO"), QStringLiteral("C+MTO"), 0);
  const QString dossierAbsent = dossier() + QStringLiteral("/absent/ici");
  poste.boites.repondre(Dialogues::Oui);
  poste.boites.limiter(2);
  VerifierTarifsPersonnels(poste.ctx, dossierAbsent);
  EXPECT_EQ(poste.boites.questions().back().texte,
            QStringLiteral("Impossible d'écrire le fichier ") +
                QDir::toNativeSeparators(QDir(dossierAbsent).filePath(kRapportCorrections)));
  EXPECT_EQ(lignes(), QStringLiteral("1/CM=C+MTO/C+MTO"));
}

// ---------------------------------------------------------------- biology

class Biologie : public ::testing::TestWithParam<data::Moteur> {
 protected:
  // The table tnb is cut down to three codes with easy coefficients, and all acts starting with B
  // are removed, including B itself. Each test therefore chooses its own base price with prixB().
  // The suffix "e" directs the run to saisie_actesE.
  Biologie() : poste(GetParam()) {
    poste.ctx.parametres.suffixeeuro = QStringLiteral("e");
    base().executer(QStringLiteral("delete from saisie_actesE where acte_saisi like 'B%'"));
    base().executer(QStringLiteral("delete from tnb"));
    for (const auto& [code, coef] : {std::pair{12, 10.0}, std::pair{1104, 35.0}, std::pair{9105, 0.3}})
      base().executer(QStringLiteral("insert into tnb (code, coefficientb) values (?, ?)"), {code, coef});
  }
  data::BasesDonnees& base() { return *poste.ctx.bases; }
  void situation(const char* specialite) {
    SSVbloc s;
    // The list needs at least 14 entries for index 13, the speciality, to exist; the other fields
    // stay empty.
    s.champ = QList<QByteArray>(15);
    s.champ[13] = specialite;
    poste.ctx.cartes.cps.situcps[1] = s;
    // situec selects the entry of situcps in use, so it has to match the key filled just above.
    poste.ctx.cartes.cps.situec = 1;
  }
  void prixB(const char* specialite, double prix) {
    base().executer(QStringLiteral("insert into saisie_actesE (specialite, acte_saisi, acte, prix_acte) values (?, 'B', 'B', ?)"),
                    {QString::fromLatin1(specialite), prix});
  }
  QString actes() {
    // The patterns keep the generated acts, whose codes have a digit after the B, and leave out
    // the base row B, which prixB() inserts.
    QSqlQuery q = base().executer(QStringLiteral(
        "select specialite, acte_saisi, prix_acte from saisie_actesE where acte_saisi like 'B0%' or acte_saisi like 'B1%' "
        "or acte_saisi like 'B9%' order by specialite, acte_saisi"));
    QStringList l;
    while (q.next()) l << q.value(0).toString() + u'/' + q.value(1).toString() + u'=' + q.value(2).toString();
    return l.join(u' ');
  }
  Poste poste;
};

// Each price is the coefficient times the price of B, and a speciality's own B wins over the ALL
// one. At 0.2, the coefficients 10, 35 and 0.3 give 2, 7 and 0.06. The card's "01" has to match
// the speciality stored as "1", and code 12 is padded to B0012.
TEST_P(Biologie, LesTarifsDeLaSpecialiteAvecSonPrixDeB) {
  prixB("ALL", 0.27);
  prixB("1", 0.2);
  situation("01");
  MajTarifsBiologie(poste.ctx);
  EXPECT_EQ(actes(), QStringLiteral("1/B0012=2 1/B1104=7 1/B9105=0.06"));
  QSqlQuery q = base().executer(QStringLiteral("select acte, acte_equiv, coef_autorise from saisie_actesE where acte_saisi = 'B0012'"));
  ASSERT_TRUE(q.next());
  // Both the act and its equivalent are B; joining them checks the two columns at once.
  EXPECT_EQ(q.value(0).toString() + q.value(1).toString(), QStringLiteral("BB"));
  EXPECT_NE(q.value(2).toInt(), 0);
  // A second run changes nothing; a new price of B reprices.
  MajTarifsBiologie(poste.ctx);
  EXPECT_EQ(actes(), QStringLiteral("1/B0012=2 1/B1104=7 1/B9105=0.06"));
  // Another speciality without its own B takes the ALL one.
  situation("38");
  MajTarifsBiologie(poste.ctx);
  // At 0.27, the coefficient 0.3 gives 0.081, stored as 0.08 because prices are rounded to the
  // cent. The rows of speciality 1 stay, since a run only rewrites those of the current
  // speciality.
  EXPECT_EQ(actes(), QStringLiteral("1/B0012=2 1/B1104=7 1/B9105=0.06 38/B0012=2.7 38/B1104=9.45 38/B9105=0.08"));
  EXPECT_TRUE(poste.boites.questions().empty());
}

// The checks are met one at a time: first the practitioner, then the price of B, then the content
// of tnb. Each step supplies what the previous run lacked, so the next message can appear.
TEST_P(Biologie, SansPraticienNiPrixDeBNiTable) {
  prixB("ALL", 0.27);
  poste.boites.limiter(3);
  MajTarifsBiologie(poste.ctx);
  EXPECT_EQ(poste.boites.questions().back().texte,
            QStringLiteral("Aucun praticien en cours : la spécialité n'est pas connue."));
  situation("01");
  // Only the B row goes, so the speciality is now known but there is no price to multiply.
  base().executer(QStringLiteral("delete from saisie_actesE where acte_saisi = 'B'"));
  MajTarifsBiologie(poste.ctx);
  EXPECT_EQ(poste.boites.questions().back().texte, QStringLiteral("On ne connait pas le tarif de base de la prestation B"));
  prixB("ALL", 0.27);
  base().executer(QStringLiteral("delete from tnb"));
  MajTarifsBiologie(poste.ctx);
  EXPECT_EQ(poste.boites.questions().back().texte,
            QStringLiteral("La table nationale de biologie est vide ... faire d'abord une mise à jour"));
  // None of the three refused runs may leave a generated act behind.
  EXPECT_EQ(actes(), QString());
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Verification, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);
INSTANTIATE_TEST_SUITE_P(Moteurs, Biologie, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
