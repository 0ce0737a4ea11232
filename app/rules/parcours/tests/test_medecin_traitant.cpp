// The patient's declared treating doctor: what the panel shows, what a save
// records under each option, over fresh SQLite bases with scripted answers.
#include "parcours_test.h"

#include "common/profil.h"
#include "rules/parcours/medecin_traitant.h"

#include <QSqlQuery>

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::parcours;
using namespace velorand::rules::parcours::test;

namespace {

// Starts each test with empty medtraitant and confrere tables, a new patient made current, and a
// card of eight fields where index 5 is the holder's surname and 6 the first name. The tests
// expect this holder as DUPONT/JEROME, so the code under test has to fold case and accents.
class MedecinTraitant : public ::testing::Test {
 protected:
  MedecinTraitant() {
    for (const char* t : {"medtraitant", "confrere"}) f.Executer(N("delete from %1").arg(QLatin1String(t)));
    f.Executer(N("insert into patient (nom, prenom) values ('MARTIN', 'Paul')"));
    // The row just inserted is found by its highest key, which is why this must directly follow
    // the insert.
    QSqlQuery q = f.ctx.bases->executer(N("select max(identifiant) from patient"));
    q.next();
    f.ctx.idpatientcourant = q.value(0).toInt();
    SSVbloc& b = f.ctx.cartes.cps.bloc1cps;
    b.typegroupe = 1;
    b.nbchamps = 8;
    b.champ = QList<QByteArray>(8);
    // Goes through QString so that the bytes end up Latin-1: the é of Jérôme is two bytes in the
    // UTF-8 source and must be one on the card.
    b.champ[5] = QString::fromUtf8("Dupont").toLatin1();
    b.champ[6] = QString::fromUtf8("Jérôme").toLatin1();
  }

  void Option(const char* cle, int valeur) {
    f.Ini(std::string(cle) + "=" + std::to_string(valeur) + "\n");
  }
  void Convention(const QString& c) {
    f.Executer(N("update patient set Convention = ? where identifiant = ?"), {c, f.ctx.idpatientcourant});
  }
  // Null and an empty text both come back equal to QString(), so tests can check that the field is
  // blank without caring which one is stored.
  QString Convention() {
    QSqlQuery q = f.ctx.bases->executer(N("select Convention from patient where identifiant = ?"),
                                        {f.ctx.idpatientcourant});
    q.next();
    return q.value(0).toString();
  }
  // A colleague and his declaration for the patient.
  void Declarer(const char* nom, const char* prenom, const char* convention = "TRT") {
    // Inserts a new colleague on every call, even for a name already present, so two calls with
    // the same doctor give two confrere rows and two declarations.
    f.Executer(N("insert into confrere (nom, prenom) values (?, ?)"), {N(nom), N(prenom)});
    QSqlQuery q = f.ctx.bases->executer(N("select max(identconfrere) from confrere"));
    q.next();
    f.Executer(N("insert into medtraitant (identgene, identconfrere, convention) values (?, ?, ?)"),
               {f.ctx.idpatientcourant, q.value(0), N(convention)});
  }
  // "NOM PRENOM" of every TRT declaration, in order.
  QStringList TRT() {
    // The inner join drops a declaration whose colleague is missing, and ordering by id makes the
    // list comparable entry by entry.
    QSqlQuery q = f.ctx.bases->executer(
        N("select confrere.nom, confrere.prenom from medtraitant inner join confrere on "
          "medtraitant.identconfrere = confrere.identconfrere where identgene = ? and medtraitant.convention = "
          "'TRT' order by medtraitant.id"),
        {f.ctx.idpatientcourant});
    QStringList r;
    while (q.next()) r << q.value(0).toString() + u' ' + q.value(1).toString();
    return r;
  }
  // Turns the callback that fired into a text: "moi" for the holder, "NOM|PRENOM" for another
  // doctor, "raz" for a reset. If none fires the text stays empty and matches none of these.
  QString Panneau() {
    QString vu;
    AfficherPanneauMedecinTraitant(f.ctx, f.ctx.cartes.cps,
                                   {[&] { vu = N("moi"); },
                                    [&](const QString& n, const QString& p) { vu = n + u'|' + p; },
                                    [&] { vu = N("raz"); }});
    return vu;
  }
  // Returns the questions since the start of the test, not since the last call, so the expected
  // counts grow as a test goes on.
  QStringList Questions() {
    QStringList r;
    for (const auto& q : f.dialogues.questions()) r << q.texte;
    return r;
  }

  FeuilleParcours f;
};

TEST_F(MedecinTraitant, Affichage) {
  EXPECT_EQ(Panneau(), N("raz"));
  Convention(N("DUPONT"));  // a surname alone: the holder whatever his first name
  EXPECT_EQ(Panneau(), N("moi"));
  Convention(N("DUPONT/JEROME"));
  Declarer("DURAND", "MARC");
  EXPECT_EQ(Panneau(), N("moi"));  // the patient row wins over medtraitant
  Convention(N("DURAND"));
  // Without a slash the whole field is the surname and the first name comes out empty, hence
  // nothing after the bar.
  EXPECT_EQ(Panneau(), N("DURAND|"));
  // Blanking the patient row is what lets the medtraitant declarations show; DURAND is still there
  // but D ARC was declared after him.
  Convention(QString());
  Declarer("D ARC", "JEANNE");
  EXPECT_EQ(Panneau(), N("D ARC|JEANNE"));  // the last TRT read
  // With no current patient the panel resets, although declarations still exist in the base.
  f.ctx.idpatientcourant = 0;
  EXPECT_EQ(Panneau(), N("raz"));
}

TEST_F(MedecinTraitant, JeSuisLeMedecinTraitant) {
  // Option 1 fills a blank field without a question and leaves a doctor already recorded, here
  // AUTRE/X, as he is.
  Option("optionjemt", 1);
  Convention(N("AUTRE/X"));
  ProposerMedecinTraitant(f.ctx, f.ctx.cartes.cps);
  EXPECT_EQ(Convention(), N("AUTRE/X"));
  Convention(QString());
  ProposerMedecinTraitant(f.ctx, f.ctx.cartes.cps);
  EXPECT_EQ(Convention(), N("DUPONT/JEROME"));
  EXPECT_TRUE(f.dialogues.questions().empty());
  // Without a card holder nothing is written.
  Convention(QString());
  // Clearing the surname is enough to leave no holder, even with the first name still in field 6.
  f.ctx.cartes.cps.bloc1cps.champ[5].clear();
  ProposerMedecinTraitant(f.ctx, f.ctx.cartes.cps);
  EXPECT_EQ(Convention(), QString());
  f.ctx.cartes.cps.bloc1cps.champ[5] = "Dupont";
  Convention(N("DUPONT/JEROME"));

  // Option 2: asked, then every other declaration asked row by row even after a No.
  Option("optionjemt", 2);
  Convention(N("AUTRE/X"));
  Declarer("DURAND", "MARC");
  Declarer("DUPONT", "JEROME");
  Declarer("PETIT", "LUC");
  // Answers are used in the order of the questions: No for the patient row, No for DURAND, Yes for
  // PETIT. DUPONT JEROME is the holder himself, so his declaration uses up no answer.
  f.dialogues.repondre(Dialogues::Non);
  f.dialogues.repondre(Dialogues::Non);
  f.dialogues.repondre(Dialogues::Oui);
  ProposerMedecinTraitant(f.ctx, f.ctx.cartes.cps);
  EXPECT_EQ(Questions(), QStringList({N("Voulez-vous remplacer le médecin traitant AUTRE/X par DUPONT JEROME ?"),
                                      N("Voulez-vous remplacer le médecin traitant DURAND MARC par DUPONT JEROME ?"),
                                      N("Voulez-vous remplacer le médecin traitant PETIT LUC par DUPONT JEROME ?")}));
  EXPECT_EQ(Convention(), N("AUTRE/X"));
  // DURAND stays because of his No. PETIT leaves the TRT list after the Yes, and the holder's own
  // declaration is no longer in it either.
  EXPECT_EQ(TRT(), QStringList({N("DURAND MARC")}));
}

TEST_F(MedecinTraitant, AutreMedecinOptions1Et2) {
  // Option 1 links to a colleague who already exists; option 2, tested next, creates him when he
  // is missing.
  Option("optionautmt", 1);
  MajMedecinTraitant(f.ctx, N("D'ARC"), N("Jeanne"));
  EXPECT_TRUE(TRT().isEmpty());  // not in confrere: nothing, no message
  EXPECT_TRUE(f.dialogues.questions().empty());
  Option("optionautmt", 2);
  // The blanks around the surname are dropped before storing, while the apostrophe and the
  // capitals are kept as typed.
  MajMedecinTraitant(f.ctx, N(" D'ARC "), N("Jeanne"));
  EXPECT_EQ(TRT(), QStringList({N("D'ARC Jeanne")}));  // stored as typed, found again through a bound value
  MajMedecinTraitant(f.ctx, N("D'ARC"), N("Jeanne"));
  MajMedecinTraitant(f.ctx, N("AUTRE"), N("X"));  // an existing declaration is never replaced here
  EXPECT_EQ(TRT(), QStringList({N("D'ARC Jeanne")}));
  QSqlQuery q = f.ctx.bases->executer(N("select count(*) from confrere"));
  q.next();
  // Two colleagues: D'ARC, created once and found again on the second call, and AUTRE, who is
  // added to confrere although the declaration is not moved to him.
  EXPECT_EQ(q.value(0).toInt(), 2);
}

TEST_F(MedecinTraitant, AutreMedecinOption3) {
  Option("optionautmt", 3);
  // Under option 3 the names are stored in capitals with the apostrophe turned into a blank, so
  // D'Arc becomes D ARC.
  MajMedecinTraitant(f.ctx, N("D'Arc"), N("Jeanne"));
  EXPECT_EQ(TRT(), QStringList({N("D ARC JEANNE")}));  // folded
  EXPECT_TRUE(f.dialogues.questions().empty());
  // The same doctor in other capitals: the replacement is asked, Yes reuses the folded row.
  f.dialogues.repondre(Dialogues::Oui);
  // The question depends on the names as typed, before folding: d'arc differs from the stored D
  // ARC and so is asked about, even though both fold to the same colleague.
  MajMedecinTraitant(f.ctx, N("d'arc"), N("jeanne"));
  EXPECT_EQ(Questions().value(0), N("Confirmez-vous le remplacement de Médecin Traitant : D ARC JEANNE par d'arc jeanne"));
  EXPECT_EQ(TRT(), QStringList({N("D ARC JEANNE")}));
  QSqlQuery q = f.ctx.bases->executer(N("select count(*) from medtraitant"));
  q.next();
  // Counts the whole table whatever the convention, so a replaced declaration left behind as a
  // second row would show here.
  EXPECT_EQ(q.value(0).toInt(), 1);
  // The same names as stored: nothing asked.
  MajMedecinTraitant(f.ctx, N("D ARC"), N("JEANNE"));
  // The count stays at the one question asked for d'arc.
  EXPECT_EQ(Questions().size(), 1);
  // No answered: unchanged.
  f.dialogues.repondre(Dialogues::Non);
  MajMedecinTraitant(f.ctx, N("Petit"), N("Luc"));
  EXPECT_EQ(TRT(), QStringList({N("D ARC JEANNE")}));
  // A doctor in the patient row: emptied on Yes.
  f.Executer(N("update medtraitant set convention = ''"));
  Convention(N("DUPONT/JEROME"));
  MajMedecinTraitant(f.ctx, N("DUPONT"), N("JEROME"));
  // Still two questions, d'arc and the refused Petit: the doctor given is the one in the patient
  // row, so there is nothing to replace.
  EXPECT_EQ(Questions().size(), 2);
  f.dialogues.repondre(Dialogues::Oui);
  MajMedecinTraitant(f.ctx, N("Petit"), N("Luc"));
  // The new doctor is recorded in medtraitant and the patient row is blanked. If it were left
  // filled, the panel would go on showing the old name, since that row wins.
  EXPECT_EQ(Convention(), QString());
  EXPECT_EQ(TRT(), QStringList({N("PETIT LUC")}));
}

// Checks that a replacement is all or nothing: when the new colleague cannot be inserted, the old
// declarations must still be in place.
TEST_F(MedecinTraitant, EchecEnCoursLaisseLesDeclarations) {
  Option("optionautmt", 3);
  Declarer("DURAND", "MARC");
  // Two identical declarations make a partial change visible, since losing just one of them would
  // already shorten the list.
  Declarer("DURAND", "MARC");
  // The prefix is an SQLite schema name and puts the trigger in the same base as confrere, as
  // SQLite requires. It aborts any insert into that table.
  f.Executer(N("create trigger patient.refus before insert on confrere begin select raise(abort, 'refus'); end"));
  f.dialogues.repondre(Dialogues::Oui);
  // The Yes lets the replacement start; Petit is unknown, so his insert hits the trigger and the
  // error has to reach the caller.
  EXPECT_ANY_THROW(MajMedecinTraitant(f.ctx, N("Petit"), N("Luc")));
  EXPECT_EQ(TRT(), QStringList({N("DURAND MARC"), N("DURAND MARC")}));
}

TEST_F(MedecinTraitant, PremierConfrereCle1) {
  // Calls the recording step directly, so no option is read and no question asked. The colleague
  // table is empty at this point, which makes this its first row.
  EnregistrerMedecinTraitant(*f.ctx.bases, f.ctx.idpatientcourant, N("Martin"), N(""));
  QSqlQuery q = f.ctx.bases->executer(N("select identconfrere, nom, prenom from confrere"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(1).toString(), N("MARTIN"));
  // The trailing blank is the separator that TRT() puts between surname and first name.
  EXPECT_EQ(TRT(), QStringList({N("MARTIN ")}));
}

}  // namespace
