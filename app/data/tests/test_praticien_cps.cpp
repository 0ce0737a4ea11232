// test-servers: postgres
// The practitioner row made from the practitioner card: creation with its
// password asked twice, comparison and rewrite, refusal of a new card,
// convention options of a category-R practitioner; on both engines.
#include "bases_test.h"
#include "praticien_test.h"

#include "common/dialogues_scriptees.h"
#include "data/praticiens.h"

#include <QSqlRecord>

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

// The tests compare this with the shown text as a whole, so accents, the space that joins the two
// literals and the missing final full stop all count.
const QString kMessageMaj = QStringLiteral(
    "Certaines caractéristiques de votre carte CPS ont changé ou de nouvelles données sont prises en compte. "
    "Mise à jour des données");

// Googletest builds this fixture anew for each test and each engine, so scripted answers and
// counters start afresh. Within one test they add up from call to call, which is why later checks
// compare totals rather than the effect of the last call.
class PraticienCPS : public ::testing::TestWithParam<Moteur> {
 protected:
  // Only the path is worked out here. The tests that need a workstation option write the file
  // themselves, at the moment the option has to take effect.
  PraticienCPS() : b(GetParam()) {
    ini = QString::fromStdString(b.espace().path("etc/vlsoin.ini"));
  }
  // The situation number comes from the card itself, so a test changes a situation's fields and
  // never passes a number of its own. The tests then read the outcome from praticien and rs.
  ResultatPraticienCPS enregistrer(const DonneesCPS& carte) {
    return EnregistrerPraticienCPS(*b, boites, fenetres, ini, carte, carte.situec, centresante, praticien, rs);
  }
  qint64 lignes() { return compter(*b, QStringLiteral("select count(*) from praticien")); }

  BasesDeTest b;
  QString ini;
  DialoguesScriptees boites;
  FenetresScriptees fenetres;
  // Goes in and comes out: the category is set before a call, while the row's key and the
  // convention options are read after it.
  PraticienCourant praticien;
  bool centresante = false;  // the workstation's health-centre mode
  QSqlRecord rs;
};

}  // namespace

TEST_P(PraticienCPS, LaPremiereLectureCreeUneLignePuisUneZoneChangeeLaReecritUneFois) {
  DonneesCPS carte = cpsMedecin();
  // The first pair, abc and abd, differs and is thrown away; the second pair agrees and becomes
  // the password. Four answers therefore match the four prompts checked below.
  fenetres.reponses = {QStringLiteral("abc"), QStringLiteral("abd"), QStringLiteral("Secret"), QStringLiteral("Secret")};
  ASSERT_EQ(enregistrer(carte), ResultatPraticienCPS::Enregistre);
  // Two different answers ask both boxes again.
  EXPECT_EQ(fenetres.invites,
            QStringList({QStringLiteral("Entrez votre mot de passe pour les futures utilisations"),
                         QStringLiteral("Réentrez votre mot de passe pour confirmation"),
                         QStringLiteral("Entrez votre mot de passe pour les futures utilisations"),
                         QStringLiteral("Réentrez votre mot de passe pour confirmation")}));
  EXPECT_EQ(lignes(), 1);
  EXPECT_GT(praticien.idpscourant, 0);
  EXPECT_EQ(rs.value(QStringLiteral("IdPS")).toInt(), praticien.idpscourant);
  EXPECT_EQ(rs.value(QStringLiteral("typidentfacps")).toInt(), 0);
  EXPECT_EQ(rs.value(QStringLiteral("numerosituation")).toInt(), 1);
  EXPECT_EQ(rs.value(QStringLiteral("raisonsocstruc")).toString(), QStringLiteral("CABINET DE DEMONSTRATION"));
  EXPECT_EQ(rs.value(QStringLiteral("zonetarifaire")).toString(), QStringLiteral("24"));
  EXPECT_TRUE(rs.value(QStringLiteral("optioncoordination")).isNull());
  // Kept for the rewrite further down, which must leave this exact hash in the row.
  const QString motDePasse = rs.value(QStringLiteral("Password")).toString();
  // An Argon2 hash carries a random salt, so the stored text cannot be compared with a fixed
  // value. The prefix shows the kind of hash, and the verification shows that the second pair of
  // answers was the one kept.
  EXPECT_TRUE(motDePasse.startsWith(QLatin1String("$argon2id$"))) << motDePasse.toStdString();
  EXPECT_TRUE(VerifierMotDePasse(motDePasse, QStringLiteral("Secret")));
  EXPECT_TRUE(boites.questions().empty());
  const qint32 idps = praticien.idpscourant;

  // The same card again: no message, nothing written.
  PraticienCourant autre;
  // A blank practitioner replaces the one filled by the creation, so the key checked below can
  // only come from the row found for the card.
  praticien = autre;
  ASSERT_EQ(enregistrer(carte), ResultatPraticienCPS::Enregistre);
  EXPECT_EQ(praticien.idpscourant, idps);
  EXPECT_TRUE(boites.questions().empty());
  // Still the four prompts of the creation: a card that is already known asks for no password.
  EXPECT_EQ(fenetres.invites.size(), 4);
  EXPECT_EQ(fenetres.banquesRechargees, 1);

  // The tariff zone changed: one message, every card column rewritten in place.
  changerChamp(carte, 1, 14, QStringLiteral("25"));
  // Two fields now differ from the row, yet a single message is expected: the question is asked
  // per card, not per field.
  changerChamp(carte, 1, 7, QStringLiteral("Nouveau cabinet"));
  ASSERT_EQ(enregistrer(carte), ResultatPraticienCPS::Enregistre);
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].texte, kMessageMaj);
  EXPECT_EQ(boites.questions()[0].titre, QStringLiteral("Velorand"));
  EXPECT_EQ(lignes(), 1);
  EXPECT_EQ(praticien.idpscourant, idps);
  // One query ties the three facts to the same row: new zone, new name, and the password hash of
  // the creation left untouched by the rewrite.
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from praticien where zonetarifaire = '25' and "
                                       "raisonsocstruc = 'Nouveau cabinet' and Password = ?"), {motDePasse}), 1);
  // The row now matches the card, so the running total of messages stays at one.
  ASSERT_EQ(enregistrer(carte), ResultatPraticienCPS::Enregistre);
  EXPECT_EQ(boites.questions().size(), 1u);

  // Another situation of the same holder is another row.
  DonneesCPS seconde = carte;
  changerChamp(seconde, 1, 8, QStringLiteral("99100002"));
  // Two null strings are equal, so the pair is accepted at once and the boxes are not asked again.
  fenetres.reponses = {QString(), QString()};
  ASSERT_EQ(enregistrer(seconde), ResultatPraticienCPS::Enregistre);
  EXPECT_EQ(lignes(), 2);
  EXPECT_NE(praticien.idpscourant, idps);
  // Two empty answers: no password at all.
  EXPECT_TRUE(rs.value(QStringLiteral("Password")).isNull());
}

TEST_P(PraticienCPS, DesColonnesNullNeRelancentPasLEcritureMaisUneValeurChangeeSi) {
  DonneesCPS carte = cpsMedecin();
  fenetres.reponses = {QStringLiteral("x"), QStringLiteral("x")};
  ASSERT_EQ(enregistrer(carte), ResultatPraticienCPS::Enregistre);
  // Emptied behind the code's back, as in a row that was never fully filled in. The card still
  // holds values for these columns, but a Null does not count as a difference.
  b->executer(QStringLiteral("update praticien set zoneik = null, agrement3 = null, numerosituation = null"));
  ASSERT_EQ(enregistrer(carte), ResultatPraticienCPS::Enregistre);
  EXPECT_TRUE(boites.questions().empty());
  // Still Null after the call, which proves that the row was left alone and not silently
  // completed.
  EXPECT_TRUE(rs.value(QStringLiteral("zoneik")).isNull());
  // The situation number counts as a number: the character of code 2.
  b->executer(QStringLiteral("update praticien set numerosituation = 1"));
  // The field holds one byte of value 2, not the digit character. Against the stored 1 it is a
  // real difference, so this call has to rewrite.
  carte.situcps[1].champ[0] = QByteArray(1, '\x02');
  ASSERT_EQ(enregistrer(carte), ResultatPraticienCPS::Enregistre);
  EXPECT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(rs.value(QStringLiteral("numerosituation")).toInt(), 2);
  // The Null left alone earlier is filled now: once one value differs, the whole set of card
  // columns is written, not just the changed one.
  EXPECT_EQ(rs.value(QStringLiteral("zoneik")).toString(), QStringLiteral("01"));
}

TEST_P(PraticienCPS, UneNouvelleCarteEstRefuseeSiLePosteLInterditEtUneConnuePasse) {
  DonneesCPS carte = cpsMedecin();
  fenetres.reponses = {QStringLiteral("x"), QStringLiteral("x")};
  ASSERT_EQ(enregistrer(carte), ResultatPraticienCPS::Enregistre);
  // Written after the first card is registered, so that card has its row before the ban applies.
  // The next call already obeys the option.
  velorand::testing::writeFile(ini.toStdString(), "[options]\nempechernouvellecps=1\n");
  DonneesCPS nouvelle = carte;
  changerChamp(nouvelle, 1, 8, QStringLiteral("99100003"));
  EXPECT_EQ(enregistrer(nouvelle), ResultatPraticienCPS::Refuse);
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].texte, QStringLiteral("Cette CPS ou cette situation n'est pas autorisée."));
  EXPECT_EQ(lignes(), 1);
  // Only the two prompts of the first card: the refusal comes before a password is asked.
  EXPECT_EQ(fenetres.invites.size(), 2);
  // The ban is still in force here. It bears on cards without a row, so a known practitioner can
  // go on working.
  EXPECT_EQ(enregistrer(carte), ResultatPraticienCPS::Enregistre);

  // The option is cleared so that the health-centre mode alone has to cause the next refusal.
  velorand::testing::writeFile(ini.toStdString(), "");
  centresante = true;
  EXPECT_EQ(enregistrer(nouvelle), ResultatPraticienCPS::Refuse);
  EXPECT_EQ(lignes(), 1);
}

TEST_P(PraticienCPS, LaCategorieRDemandeSesOptionsJusquAuxTroisEnregistrees) {
  DonneesCPS carte = cpsMedecin();
  praticien.categoriepraticien = QStringLiteral("R");
  fenetres.reponses = {QStringLiteral("x"), QStringLiteral("x")};
  // Stands in for the user's input: the window receives the stored row and puts its answers into
  // the practitioner, from which they are then saved.
  fenetres.options = [](const OptionsRowPraticien& row, PraticienCourant& p) {
    EXPECT_EQ(row.specialite, QStringLiteral("01"));
    p.optioncoordinationpraticien = QStringLiteral("O");
    p.datepreminstallpraticien = QStringLiteral("15/03/2020");
    p.dateinstallsmpraticien = QString(10, QChar(0));  // never assigned: no date
  };
  ASSERT_EQ(enregistrer(carte), ResultatPraticienCPS::Enregistre);
  EXPECT_EQ(fenetres.optionsOuvertes, 1);
  EXPECT_EQ(rs.value(QStringLiteral("optioncoordination")).toString(), QStringLiteral("O"));
  EXPECT_EQ(BasesDonnees::lireDate(rs.value(QStringLiteral("datepreminstall"))), QDate(2020, 3, 15));
  // The unassigned date is stored as day zero of OLE dates, 30 December 1899, and not as Null. The
  // column thus counts as answered, and the next reading does not open the window.
  EXPECT_EQ(BasesDonnees::lireDate(rs.value(QStringLiteral("dateinstallsm"))), QDate(1899, 12, 30));
  EXPECT_EQ(rs.value(QStringLiteral("depcmu")).toInt(), 0);

  // All three stored: read back, the zero date as no date.
  PraticienCourant relu;
  relu.categoriepraticien = QStringLiteral("R");
  praticien = relu;
  ASSERT_EQ(enregistrer(carte), ResultatPraticienCPS::Enregistre);
  EXPECT_EQ(fenetres.optionsOuvertes, 1);
  EXPECT_EQ(praticien.optioncoordinationpraticien, QStringLiteral("O"));
  EXPECT_EQ(praticien.datepreminstallpraticien, QStringLiteral("15/03/2020"));
  EXPECT_EQ(praticien.dateinstallsmpraticien, QString());

  // One missing again: the window comes back, the stored zero date shown as no date; closed by its
  // box, nothing is stored, the row keeps its Null and the values come from the row (a Null as
  // empty), never from a former practitioner.
  b->executer(QStringLiteral("update praticien set optioncoordination = null"));
  // Without a callback the scripted window opens but gives no answer, as when the user closes it.
  fenetres.options = nullptr;
  OptionsRowPraticien vue;
  fenetres.vue = &vue;
  // Stale values planted on purpose. If the code kept them when the window is closed, N and 2001
  // would show up in the checks below.
  praticien.optioncoordinationpraticien = QStringLiteral("N");
  praticien.dateinstallsmpraticien = QStringLiteral("01/01/2001");
  ASSERT_EQ(enregistrer(carte), ResultatPraticienCPS::Enregistre);
  EXPECT_EQ(fenetres.optionsOuvertes, 2);
  EXPECT_EQ(vue.datepreminstall.toDate(), QDate(2020, 3, 15));
  EXPECT_TRUE(vue.dateinstallsm.isNull());
  fenetres.vue = nullptr;
  EXPECT_TRUE(rs.value(QStringLiteral("optioncoordination")).isNull());
  EXPECT_EQ(praticien.optioncoordinationpraticien, QString());
  EXPECT_EQ(praticien.datepreminstallpraticien, QStringLiteral("15/03/2020"));
  EXPECT_EQ(praticien.dateinstallsmpraticien, QString());
  // The option is still Null in the row, so each further reading opens the window until an answer
  // is stored.
  ASSERT_EQ(enregistrer(carte), ResultatPraticienCPS::Enregistre);
  EXPECT_EQ(fenetres.optionsOuvertes, 3);

  // Another category never sees it.
  praticien.categoriepraticien = QStringLiteral("M");
  // The option is missing again, so only the category can keep the window closed.
  b->executer(QStringLiteral("update praticien set optioncoordination = null"));
  ASSERT_EQ(enregistrer(carte), ResultatPraticienCPS::Enregistre);
  EXPECT_EQ(fenetres.optionsOuvertes, 3);
}

TEST_P(PraticienCPS, UneSituationCourteNEcritRien) {
  DonneesCPS carte = cpsMedecin();
  // Fifteen fields leave indexes 0 to 14, so the last one the code needs, index 15, is absent.
  carte.situcps[1].champ.resize(15);
  fenetres.reponses = {QStringLiteral("x"), QStringLiteral("x")};
  EXPECT_THROW(enregistrer(carte), Erreur);
  EXPECT_EQ(lignes(), 0);
  // The exception comes before the password boxes, so the user is not asked for a password that
  // could not be saved.
  EXPECT_TRUE(fenetres.invites.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Moteurs, PraticienCPS, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);
