// test-servers: postgres
// The imaging devices: the rules of a typed device, the save, and the
// window's controller (new device, list click, deletion), on a real base.
#include "records/fapprad.h"

#include "data/codes_praticien.h"
#include "records/tests/dossiers_test.h"
#include "velorand/utf8_qt.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>

using namespace velorand;
using namespace velorand::records;
using namespace velorand::records::test;

namespace {

// The engine is the test parameter, so every TEST_P below runs once per engine. GoogleTest builds
// a new fixture for each run, so no test sees the message boxes recorded by another.
class Appareils : public ::testing::TestWithParam<data::Moteur> {
 protected:
  ContexteDossiers t{GetParam()};
  // A fixed clock handed to ControlerAppareil: 16/12/2026 counts as today and is accepted,
  // 17/12/2026 as tomorrow and is refused, on whatever day the tests run.
  const QDateTime maintenant{QDate(2026, 12, 16), QTime(10, 0)};

  // The row counts checked below are absolute, so the table has to start empty.
  void SetUp() override { t.ctx.bases->executer(N("delete from appareils")); }
  // An empty string stands for "no box shown yet"; calling back() on an empty list would be
  // undefined behaviour.
  QString dernierMessage() const {
    return t.boites.questions().empty() ? QString() : t.boites.questions().back().texte;
  }
  int nombre() {
    QSqlQuery q = t.ctx.bases->executer(N("select count(*) from appareils"));
    q.next();
    return q.value(0).toInt();
  }
  // The label must be given as stored, not as typed: the device entered as "Scanner n°2" is found
  // under "SCANNER N 2". With no match the record comes back empty, which callers test with
  // isEmpty().
  QSqlRecord ligne(const QString& libelle) {
    QSqlQuery q = t.ctx.bases->executer(N("select * from appareils where libelle = ?"), {libelle});
    return q.next() ? q.record() : QSqlRecord();
  }
};

// An entry that passes every rule; each case then spoils or changes one part of it. The values are
// positional, so they must follow the field order of SaisieAppareil.
SaisieAppareil scanner() {
  return {N("Scanner n°2"), N("753"), N("19"), N("123456"), N("01/02/2020"), N("12"), N("PARIS"), {}};
}

TEST_P(Appareils, ReglesDansLeurOrdre) {
  // This stored device is what the duplicate cases collide with; without it they would be
  // accepted.
  ASSERT_EQ(EnregistrerAppareil(t.ctx, scanner(), true, {}), ResultatAppareil::Enregistre);
  struct Cas {
    const char* nom;
    std::function<void(SaisieAppareil&)> changer;
    const char* message;
  };
  // An empty message means the entry must be accepted. The duplicate rule compares folded labels,
  // hence "SCANNER N 2" collides with "Scanner n°2". The two punctuation cases stop at different
  // rules: "12/3" already fails the numeric test, while "12,3" gets through it and is refused by
  // the later rule on signs.
  const Cas cas[] = {
      {"sans nom", [](SaisieAppareil& s) { s.libelle.clear(); }, "Champ nom de l'appareil invalide"},
      {"Scanner n°2 une deuxième fois", [](SaisieAppareil&) {}, "Cet appareil a déjà été créé"},
      {"SCANNER N 2", [](SaisieAppareil& s) { s.libelle = N("SCANNER N 2"); }, "Cet appareil a déjà été créé"},
      {"une apostrophe", [](SaisieAppareil& s) { s.libelle = N("IRM d'Orsay"); }, ""},
      {"sans identification", [](SaisieAppareil& s) { s.identification.clear(); },
       "Identification de l'appareil invalide"},
      {"identification en lettres", [](SaisieAppareil& s) { s.identification = N("ABC"); },
       "Identification de l'appareil invalide (champ numérique)"},
      {"identification avec /", [](SaisieAppareil& s) { s.identification = N("12/3"); },
       "Identification de l'appareil invalide (champ numérique)"},
      {"identification avec ,", [](SaisieAppareil& s) { s.identification = N("12,3"); },
       "Identification appareil invalide (pas de / ni de , ni de . dans le numéro)"},
      {"discipline 35", [](SaisieAppareil& s) { s.discipline = N("35"); },
       "Champ discipline invalide (indiquer 035 ou 753 ou vide)"},
      {"puissance en lettres", [](SaisieAppareil& s) { s.Puissance = N("AB"); },
       "Champ classe/puissance invalide (doit être numérique)"},
      {"classe 7",
       [](SaisieAppareil& s) {
         // The range 1 to 6 belongs to discipline 035: 7 is refused here, 6 passes as the upper
         // bound, and the same 7 passes under 753.
         s.discipline = N("035");
         s.Puissance = N("7");
       },
       "Champ classe invalide (doit être compris entre 1 et 6)"},
      {"classe 6",
       [](SaisieAppareil& s) {
         s.discipline = N("035");
         s.Puissance = N("6");
       },
       ""},
      {"753 et 7", [](SaisieAppareil& s) { s.Puissance = N("7"); }, ""},
      {"zone", [](SaisieAppareil& s) { s.zoneimplantation = N("LYON"); },
       "Zone d'implantation invalide (indiquer PARIS, RP ou PROVINCE)"},
      {"mode", [](SaisieAppareil& s) { s.modetraitement = N("18"); }, "Champ mode de traitement invalide (indiquer 19)"},
      {"demain", [](SaisieAppareil& s) { s.Dateinstallation = N("17/12/2026"); }, "Date d'installation invalide"},
      {"aujourd'hui", [](SaisieAppareil& s) { s.Dateinstallation = N("16/12/2026"); }, ""},
      {"date en lettres", [](SaisieAppareil& s) { s.Dateinstallation = N("hier"); }, "Date d'installation invalide"},
      {"sans discipline, rien d'autre",
       [](SaisieAppareil& s) {
         // With no discipline, the power, date and treatment mode are not checked at all: "XX",
         // "hier" and an empty mode are accepted together.
         s.discipline.clear();
         s.Puissance = N("XX");
         s.Dateinstallation = N("hier");
         s.modetraitement.clear();
       },
       ""},
  };
  for (const Cas& c : cas) {
    SaisieAppareil s = scanner();
    // The case name decides the setup: names beginning with "Scanner" or "SCANNER" keep the stored
    // device's label so that they reach the duplicate rule. Renaming a case can therefore change
    // what it tests.
    if (QByteArray(c.nom).startsWith("Scanner") || QByteArray(c.nom).startsWith("SCANNER")) {
      c.changer(s);
    } else {
      // A label not in the base gets the entry past the duplicate rule, which would otherwise
      // answer before the rule under test. It is set before changer runs, so a case that sets or
      // clears the label itself still has the last word.
      s.libelle = N("IRM 1");
      c.changer(s);
    }
    // An accepted entry must also be silent, so the number of boxes is compared before and after.
    // The check stores nothing, which is why "IRM 1" can be accepted several times in a row.
    const std::size_t avant = t.boites.questions().size();
    EXPECT_EQ(ControlerAppareil(t.ctx, s, true, maintenant), *c.message == 0) << c.nom;
    if (*c.message != 0) EXPECT_EQ(dernierMessage(), N(c.message)) << c.nom;
    else EXPECT_EQ(t.boites.questions().size(), avant) << c.nom;
  }
}

TEST_P(Appareils, EnregistrementPlieEtDateNulle) {
  SaisieAppareil s = scanner();
  // Clearing the discipline lifts the date check, so the unreadable "hier" reaches the save and
  // has to end up as a null date rather than a refusal.
  s.discipline.clear();
  s.Dateinstallation = N("hier");
  // The identification is kept as text: the leading zeros of "00123" must come back unchanged.
  s.identification = N("00123");
  ASSERT_EQ(EnregistrerAppareil(t.ctx, s, true, {}), ResultatAppareil::Enregistre);
  const QSqlRecord r = ligne(N("SCANNER N 2"));
  ASSERT_FALSE(r.isEmpty());
  EXPECT_TRUE(r.value(N("Dateinstallation")).isNull());
  EXPECT_EQ(r.value(N("identification")).toString(), N("00123"));
  EXPECT_EQ(r.value(N("numeroordre")).toInt(), 0);
  // Offered by the detailed entry's list.
  QString texte;
  const auto liste = data::RemplitListeAppareils(*t.ctx.bases, r.value(N("ident")), texte);
  ASSERT_EQ(liste.size(), 1);
  EXPECT_EQ(texte, N("SCANNER N 2"));
  // A device gone before its save is said, nothing written.
  t.ctx.bases->executer(N("delete from appareils"));
  // The record r was read before the delete and still carries the old ident. The update finds no
  // row for it, and must not fall back to inserting one.
  EXPECT_EQ(EnregistrerAppareil(t.ctx, s, false, r.value(N("ident")).toInt()), ResultatAppareil::Disparu);
  EXPECT_EQ(nombre(), 0);
  // No ident on a device that is not new gives the same result, but with a message asking for a
  // choice in the list.
  EXPECT_EQ(EnregistrerAppareil(t.ctx, s, false, {}), ResultatAppareil::Disparu);
  EXPECT_EQ(dernierMessage(), N("Choisissez dans la liste l'appareil à enregistrer"));
}

// Letters become capitals, digits stay, and any other sign turns into one blank, so the length is
// kept. An accented letter counts as another sign: "île" gives " LE", not "ILE".
TEST(AidesSaisie, CapitalesEtChiffres) {
  EXPECT_EQ(CapitalesEtChiffres(N("paris")), N("PARIS"));
  EXPECT_EQ(CapitalesEtChiffres(N("île")), N(" LE"));
  EXPECT_EQ(CapitalesEtChiffres(N("12 kW-3")), N("12 KW 3"));
}

// Same base and helpers, but a separate suite for GoogleTest, which is why it has its own
// instantiation at the end.
class Fenetre : public Appareils {
 protected:
  // The values go through definirTexte as typed text would, so the model's own conversions apply:
  // "paris" in the zone box reads back as "PARIS".
  void remplir(ModeleFapprad& m, const SaisieAppareil& s) {
    m.definirTexte(N("libelle"), s.libelle);
    m.definirTexte(N("discipline"), s.discipline);
    m.definirTexte(N("modetraitement"), s.modetraitement);
    m.definirTexte(N("identification"), s.identification);
    m.definirTexte(N("Dateinstallation"), s.Dateinstallation);
    m.definirTexte(N("Puissance"), s.Puissance);
    m.definirTexte(N("zoneimplantation"), s.zoneimplantation);
  }
};

TEST_P(Fenetre, NouveauCliquerEnregistrerSupprimer) {
  t.ctx.bases->executer(N("insert into appareils (libelle, identification, numeroordre) values ('ANCIEN', '1', 7)"));
  // A row without a label is left out of List1 but still counted by nombre(), hence 3 rows after
  // one addition and 2 after the deletion.
  t.ctx.bases->executer(N("insert into appareils (libelle) values (NULL)"));
  ControleurFapprad c(t.ctx);
  ModeleFapprad& m = c.modele();
  c.Load();
  EXPECT_EQ(m.c(N("List1")).elements, QStringList{N("ANCIEN")});
  EXPECT_FALSE(m.c(N("Command2")).actif);
  // Right after opening, Nouveau leaves Enregistrer disabled: Ok makes the first one.
  m.cliquer(N("Command1"));
  EXPECT_TRUE(m.c(N("btok")).actif);
  EXPECT_FALSE(m.c(N("Command2")).actif);
  // Nouveau after a device was shown: no order number of the device before.
  m.definirIndex(N("List1"), 0);
  EXPECT_EQ(m.c(N("numeroordre")).texte, N("7"));
  m.cliquer(N("Command1"));
  EXPECT_TRUE(c.nouvelappareil());
  EXPECT_EQ(m.c(N("numeroordre")).texte, N("0"));
  SaisieAppareil s = scanner();
  s.zoneimplantation = N("paris");
  remplir(m, s);
  EXPECT_EQ(m.c(N("zoneimplantation")).texte, N("PARIS"));
  m.cliquer(N("Command2"));
  EXPECT_EQ(nombre(), 3);
  EXPECT_EQ(ligne(N("SCANNER N 2")).value(N("numeroordre")).toInt(), 0);
  EXPECT_FALSE(c.nouvelappareil());
  // Nouveau, then a click in the list: the shown device is updated, not added again.
  m.cliquer(N("Command1"));
  // Index 0 is still ANCIEN after the list has gained the scanner. Choosing it must clear the
  // new-device flag, otherwise the next save would insert a fourth row.
  m.definirIndex(N("List1"), 0);
  EXPECT_FALSE(c.nouvelappareil());
  m.definirTexte(N("identification"), N("999"));
  m.cliquer(N("Command2"));
  EXPECT_EQ(nombre(), 3);
  EXPECT_EQ(ligne(N("ANCIEN")).value(N("identification")).toString(), N("999"));
  // Deletion keeps the boxes; a save afterwards has no device and says so.
  m.definirIndex(N("List1"), static_cast<int>(m.c(N("List1")).elements.indexOf(N("ANCIEN"))));
  // The answer is queued before the click, because the deletion asks for confirmation while the
  // click is being handled.
  t.boites.repondre(Dialogues::Ok);
  m.cliquer(N("Command3"));
  EXPECT_EQ(nombre(), 2);
  EXPECT_EQ(m.c(N("libelle")).texte, N("ANCIEN"));
  // The boxes still show ANCIEN but nothing is selected any more. The save must go by the
  // selection and not by the text, or it would bring the deleted device back.
  EXPECT_EQ(m.c(N("List1")).index, -1);
  m.cliquer(N("Command2"));
  EXPECT_EQ(dernierMessage(), N("Choisissez dans la liste l'appareil à enregistrer"));
  EXPECT_EQ(nombre(), 2);
  // Supprimer without a selection.
  m.cliquer(N("Command3"));
  EXPECT_EQ(dernierMessage(), N("Choisissez un appareil à supprimer"));
}

// The key m moves the date one month on and stops at the last day of a shorter month: 31/01/2024
// gives 29/02/2024, 2024 being a leap year. A return of 0 means the key was used up; a digit is
// returned unchanged for the box to take.
TEST_P(Fenetre, ToucheDeDate) {
  ControleurFapprad c(t.ctx);
  c.Load();
  c.modele().definirTexte(N("Dateinstallation"), N("31/01/2024"));
  EXPECT_EQ(c.ToucheDate('m'), 0);
  EXPECT_EQ(c.modele().c(N("Dateinstallation")).texte, N("29/02/2024"));
  EXPECT_EQ(c.ToucheDate('5'), '5');
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Appareils, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);
INSTANTIATE_TEST_SUITE_P(Moteurs, Fenetre, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
