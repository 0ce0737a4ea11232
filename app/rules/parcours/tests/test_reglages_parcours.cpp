// test-servers: postgres
// The care-pathway settings windows without a window, on both engines:
// frmparspecia over specialites and T18, frmparexclusitu over T152, and what
// the rules then read of them.
#include "parcours_test.h"

#include "rules/parcours/exclusions.h"
#include "rules/parcours/situations_exclues.h"
#include "rules/parcours/exclusions_metiers.h"

#include <QSqlQuery>

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::parcours;
using namespace velorand::rules::parcours::test;

namespace {

// Runs each test once per engine, on a sheet built for the engine given as parameter. A test sets
// up its rows, drives a window's controller through its named controls, then reads the tables
// back.
class Reglages : public ::testing::TestWithParam<data::Moteur> {
 protected:
  // Gives the first column of the first row, or a null QVariant when there is no row. A missing
  // row and a stored Null therefore look the same, and both read as 0 through toInt; use Lignes to
  // tell whether a row exists.
  QVariant Valeur(const QString& sql, const QVariantList& v = {}) {
    QSqlQuery q = f.ctx.bases->executer(sql, v);
    return q.next() ? q.value(0) : QVariant();
  }
  int Lignes(const QString& sql) {
    QSqlQuery q = f.ctx.bases->executer(sql);
    int n = 0;
    while (q.next()) ++n;
    return n;
  }
  // Empty when the parameter has no row. Tests delete that row first, so that a "1" read later can
  // come from nothing but the save under test.
  QString Forcage(const char* nom) {
    return Valeur(N("select valeur from parametres where nom = ?"), {N(nom)}).toString();
  }
  // Returns the messages shown since the previous call and moves vues_ past them. A test that
  // skips a call finds the older messages in its next check.
  QStringList Boites() {
    QStringList t;
    for (std::size_t i = vues_; i < f.dialogues.questions().size(); ++i) t << f.dialogues.questions()[i].texte;
    vues_ = f.dialogues.questions().size();
    return t;
  }
  // The list entry whose item data is `code`.
  static int Entree(const EtatControle& l, int code) { return static_cast<int>(l.donnees.indexOf(QVariant(code))); }

  FeuilleParcours f{GetParam()};
  std::size_t vues_ = 0;
};

TEST_P(Reglages, LesSpecialitesPreselectionnentLaSituationEtMontrentSesDurees) {
  f.Executer(N("delete from parametres where nom = 'FORCAGET'"));
  // Context 1 is the duration shown in Text1 and context 2 the one in Text2; 24.5 is displayed as
  // 24,50.
  f.Executer(N("insert into T18 (contexte, specialite, durval) values (1, 1, 36)"));
  f.Executer(N("insert into T18 (contexte, specialite, durval) values (2, 1, 24.5)"));
  ControleurFrmparspecia c(f.ctx, f.ctx.cartes.cps);
  auto& m = c.modele();
  ASSERT_TRUE(c.chargespecia());
  EXPECT_EQ(m.c(N("List1")).elements.value(0), N("   Toutes spécialités"));
  // The selected entry is the speciality of the card's situation, not the first line, which stands
  // for all specialities.
  EXPECT_TRUE(m.c(N("List1")).elements.value(m.c(N("List1")).index).startsWith(N("01 ")));
  EXPECT_TRUE(m.c(N("Text1")).visible);
  EXPECT_EQ(m.c(N("Text1")).texte, N("36,00"));
  EXPECT_EQ(m.c(N("Text2")).texte, N("24,50"));
  // The save button stays off until a value changes, and goes off again after a save.
  EXPECT_FALSE(m.c(N("Command2")).actif);
  m.definirTexte(N("Text2"), QString());
  EXPECT_TRUE(m.c(N("Command2")).actif);
  m.cliquer(N("Command2"));
  EXPECT_TRUE(Boites().isEmpty());
  // The emptied duration deletes its row; the other stays; FORCAGET on.
  EXPECT_EQ(Lignes(N("select * from T18 where contexte = 2 and specialite = 1")), 0);
  EXPECT_EQ(Lignes(N("select * from T18 where contexte = 1 and specialite = 1")), 1);
  EXPECT_EQ(Forcage("FORCAGET"), N("1"));
  EXPECT_FALSE(m.c(N("Command2")).actif);

  // Another speciality: the newly-installed duration is hidden.
  m.definirIndex(N("List1"), Entree(m.c(N("List1")), 5));
  EXPECT_FALSE(m.c(N("Text1")).visible);
  EXPECT_TRUE(m.c(N("Text2")).visible);
}

TEST_P(Reglages, SpecialiteExclusionEtTranchesDAge) {
  // Sets one age pair and leaves the other Null, to show that a filled pair ticks its box at load
  // and fills Text6 with the lower age and Text5 with the upper.
  f.Executer(N("update specialites set excluparc = 0, adsagemin = null, adsagemax = null, hadsagemin = 16, "
               "hadsagemax = 25 where code = 5"));
  ControleurFrmparspecia c(f.ctx, f.ctx.cartes.cps);
  auto& m = c.modele();
  ASSERT_TRUE(c.chargespecia());
  m.definirIndex(N("List1"), Entree(m.c(N("List1")), 5));
  EXPECT_TRUE(m.estCoche(N("Check3")));
  EXPECT_EQ(m.c(N("Text6")).texte, N("16"));
  EXPECT_EQ(m.c(N("Text5")).texte, N("25"));
  EXPECT_TRUE(SpecialiteConcerneeParcours(f.ctx, N("05")));

  // Ticked with both boxes empty: 0 and 999; unticked: Null; excluded: the frames hide.
  m.cliquer(N("Check1"));
  m.cliquer(N("Check2"));
  m.cliquer(N("Check3"));
  m.cliquer(N("Command2"));
  EXPECT_TRUE(Boites().isEmpty());
  EXPECT_EQ(Valeur(N("select adsagemin from specialites where code = 5")).toInt(), 0);
  EXPECT_EQ(Valeur(N("select adsagemax from specialites where code = 5")).toInt(), 999);
  EXPECT_TRUE(Valeur(N("select hadsagemin from specialites where code = 5")).isNull());
  EXPECT_TRUE(Valeur(N("select hadsagemax from specialites where code = 5")).isNull());
  // Compared with 0 and not with 1, since a true value may be stored as -1.
  EXPECT_NE(Valeur(N("select excluparc from specialites where code = 5")).toInt(), 0);
  EXPECT_FALSE(m.c(N("Frame2")).visible);
  // The rule now leaves the speciality out of the pathway.
  EXPECT_FALSE(SpecialiteConcerneeParcours(f.ctx, N("05")));
  // Removing the exclusion and saving brings the hidden frame back.
  m.cliquer(N("Check1"));
  m.cliquer(N("Command2"));
  EXPECT_TRUE(m.c(N("Frame2")).visible);
}

TEST_P(Reglages, DureesEtAgesFauxRefusesEtValeursStockeesMontrees) {
  // These stored values, 12 and ages 3 to 10, are what the boxes must show again after each
  // refusal.
  f.Executer(N("insert into T18 (contexte, specialite, durval) values (2, 1, 12)"));
  f.Executer(N("update specialites set adsagemin = 3, adsagemax = 10 where code = 1"));
  ControleurFrmparspecia c(f.ctx, f.ctx.cartes.cps);
  auto& m = c.modele();
  ASSERT_TRUE(c.chargespecia());
  struct Cas {
    const char* boite;
    const char* tape;
    const char* message;
  };
  // A comma is fine in a duration but not in an age, so 12,5 is refused in Text4. A trailing
  // letter is refused too: 1x is not read as 1.
  for (const Cas& k : {Cas{"Text2", "abc", "Entrez une durée valide pour le contexte particulier"},
                       Cas{"Text1", "1x", "Entrez une durée valide pour le contexte particulier"},
                       Cas{"Text3", "a", "Entrez un age valide"}, Cas{"Text4", "12,5", "Entrez un age valide"}}) {
    m.definirTexte(N(k.boite), N(k.tape));
    m.cliquer(N("Command2"));
    EXPECT_EQ(Boites(), QStringList{N(k.message)}) << k.tape;
    // A refusal reloads the boxes from the table, so each case of the loop starts from the stored
    // values and not from the previous wrong entry.
    EXPECT_EQ(m.c(N("Text2")).texte, N("12,00"));
    EXPECT_EQ(m.c(N("Text3")).texte, N("3"));
    EXPECT_EQ(m.c(N("Text4")).texte, N("10"));
  }
  EXPECT_EQ(Valeur(N("select durval from T18 where contexte = 2 and specialite = 1")).toDouble(), 12.0);
  // A decimal comma or point is a duration.
  m.definirTexte(N("Text2"), N("6.5"));
  m.cliquer(N("Command2"));
  EXPECT_TRUE(Boites().isEmpty());
  EXPECT_EQ(Valeur(N("select durval from T18 where contexte = 2 and specialite = 1")).toDouble(), 6.5);
}

TEST_P(Reglages, ToutesSpecialitesNeToucheQueLaSpecialiteZero) {
  // Speciality 0 is how T18 stores the line for all specialities. The two rows for speciality 5
  // are there to prove that saving that line does not spread to them.
  f.Executer(N("insert into T18 (contexte, specialite, durval) values (1, 0, 24)"));
  f.Executer(N("insert into T18 (contexte, specialite, durval) values (1, 5, 12)"));
  f.Executer(N("insert into T18 (contexte, specialite, durval) values (2, 5, 12)"));
  ControleurFrmparspecia c(f.ctx, f.ctx.cartes.cps);
  auto& m = c.modele();
  ASSERT_TRUE(c.chargespecia());
  m.definirIndex(N("List1"), 0);
  EXPECT_FALSE(m.c(N("Check1")).visible);
  EXPECT_TRUE(m.c(N("Text1")).visible);
  EXPECT_EQ(m.c(N("Text1")).texte, N("24,00"));
  m.definirTexte(N("Text2"), N("18"));
  m.cliquer(N("Command2"));
  // Text1 was shown but not edited, so saving must keep its 24.
  EXPECT_EQ(Valeur(N("select durval from T18 where contexte = 1 and specialite = 0")).toDouble(), 24.0);
  EXPECT_EQ(Valeur(N("select durval from T18 where contexte = 2 and specialite = 0")).toDouble(), 18.0);
  EXPECT_EQ(Lignes(N("select * from T18 where specialite = 5")), 2);
  // A speciality whose context-1 box is hidden keeps its context-1 row.
  m.definirIndex(N("List1"), Entree(m.c(N("List1")), 5));
  // Text1 is hidden for speciality 5. Since an emptied duration deletes its row, a save that took
  // the hidden box for an empty one would lose the context-1 row.
  m.definirTexte(N("Text2"), N("9"));
  m.cliquer(N("Command2"));
  EXPECT_EQ(Valeur(N("select durval from T18 where contexte = 1 and specialite = 5")).toDouble(), 12.0);
  EXPECT_EQ(Valeur(N("select durval from T18 where contexte = 2 and specialite = 5")).toDouble(), 9.0);
}

TEST_P(Reglages, SansSpecialiteLaFenetreSeFerme) {
  f.Executer(N("delete from specialites"));
  ControleurFrmparspecia c(f.ctx, f.ctx.cartes.cps);
  // False means there is nothing to show, so a caller must test the result before using the
  // controls; the other tests do so with ASSERT.
  EXPECT_FALSE(c.chargespecia());
  EXPECT_EQ(Boites(), QStringList{N("Aucune spécialité n'existe")});
}

TEST_P(Reglages, CriteresDExclusionAPartirDUneTableVide) {
  f.Executer(N("delete from parametres where nom = 'FORCAGET'"));
  f.Acte(0, "C");
  QString d1, d2;
  // The answer is true while no criterion applies and false once one excludes the beneficiary.
  // This first call proves that the later change comes from the row added through the window.
  EXPECT_TRUE(ExclusionParcours(f.ctx, f.sujet(), d1, d2, false));
  ControleurFrmparexclusitu c(f.ctx);
  auto& m = c.modele();
  c.charget152();
  EXPECT_TRUE(m.c(N("List1")).elements.isEmpty());
  // The first criterion through "Nouveau": regime 01, other numbers empty.
  m.cliquer(N("Command2"));
  // The list is locked while a new row is being typed, and unlocked by a successful save.
  EXPECT_FALSE(m.c(N("List1")).actif);
  m.definirTexte(N("Text8"), N("Régime agricole"));
  m.definirTexte(N("Text1"), N("01"));
  m.cliquer(N("Command3"));
  EXPECT_TRUE(Boites().isEmpty());
  EXPECT_TRUE(m.c(N("List1")).actif);
  EXPECT_EQ(m.c(N("List1")).elements, QStringList{N("Régime agricole")});
  // The regime is stored as a number, so 01 becomes 1, and that is also how Text1 shows it
  // afterwards.
  EXPECT_EQ(Valeur(N("select regime from T152")).toInt(), 1);
  // The boxes left blank read back as 0, and a 0 must not restrict the criterion: the rule below
  // still excludes on the regime alone.
  for (const char* col : {"caisse", "centre", "agemina", "agemaxa"})
    EXPECT_EQ(Valeur(N("select %1 from T152").arg(QLatin1String(col))).toInt(), 0) << col;
  EXPECT_EQ(Forcage("FORCAGET"), N("1"));
  // The rule now excludes the beneficiary (regime 01 of the fixture's card).
  EXPECT_FALSE(ExclusionParcours(f.ctx, f.sujet(), d1, d2, false));
  EXPECT_EQ(m.c(N("Text1")).texte, N("1"));
}

TEST_P(Reglages, CriteresDExclusionRefusModificationEtSuppression) {
  // B is inserted before A so that the list order expected below can come from sorting on the
  // label, not from the order of insertion.
  f.Executer(N("insert into T152 (libelle, regime, caisse, centre, agemina, agemaxa) values ('B crit', 2, 0, 0, 0, 0)"));
  f.Executer(N("insert into T152 (libelle, regime, caisse, centre, agemina, agemaxa) values ('A crit', 3, 0, 0, 0, 0)"));
  ControleurFrmparexclusitu c(f.ctx);
  auto& m = c.modele();
  c.charget152();
  EXPECT_EQ(m.c(N("List1")).elements, (QStringList{N("A crit"), N("B crit")}));
  EXPECT_EQ(m.c(N("Text8")).texte, N("A crit"));
  // New row with an empty label: refused, the first criterion shown, still in new-row mode.
  m.cliquer(N("Command2"));
  // Fills the regime but not the label, so the label check is the one that refuses.
  m.definirTexte(N("Text1"), N("4"));
  m.cliquer(N("Command3"));
  EXPECT_EQ(Boites(), QStringList{N("Libelle invalide")});
  EXPECT_FALSE(m.c(N("List1")).actif);
  EXPECT_EQ(m.c(N("Text8")).texte, N("A crit"));
  EXPECT_EQ(Lignes(N("select * from T152")), 2);
  // Reloads and unlocks the list by hand to leave new-row mode, so that the next Command3 works on
  // the criterion shown, A crit, instead of adding a row.
  c.charget152();
  m.activer(N("List1"), true);
  m.definirTexte(N("Text1"), N("x"));
  m.cliquer(N("Command3"));
  EXPECT_EQ(Boites(), QStringList{N("Regime invalide")});
  // Edit: the leading digits of the numeric boxes, the texts as typed.
  m.definirTexte(N("Text1"), N("12"));
  m.definirTexte(N("Text2"), N("75x"));
  m.definirTexte(N("Text4"), N("1??"));
  m.definirTexte(N("Text7"), N("6.9"));
  m.cliquer(N("Command3"));
  EXPECT_TRUE(Boites().isEmpty());
  EXPECT_EQ(Valeur(N("select caisse from T152 where libelle = 'A crit'")).toInt(), 75);
  EXPECT_EQ(Valeur(N("select agemaxa from T152 where libelle = 'A crit'")).toInt(), 6);
  EXPECT_EQ(Valeur(N("select NIR from T152 where libelle = 'A crit'")).toString(), N("1??"));
  // Deletion without a question; the new first entry shown.
  f.Executer(N("delete from parametres where nom = 'FORCAGET'"));
  // Deletes the selected criterion. The parameter was removed just before, so the "1" checked
  // below comes from the deletion and not from the earlier save.
  m.cliquer(N("Command4"));
  EXPECT_TRUE(Boites().isEmpty());
  EXPECT_EQ(m.c(N("List1")).elements, QStringList{N("B crit")});
  EXPECT_EQ(m.c(N("Text8")).texte, N("B crit"));
  EXPECT_EQ(Forcage("FORCAGET"), N("1"));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Reglages,
                         ::testing::Values(velorand::data::Moteur::SQLite, velorand::data::Moteur::PostgreSQL),
                         velorand::data::test::nomMoteur);

}  // namespace
